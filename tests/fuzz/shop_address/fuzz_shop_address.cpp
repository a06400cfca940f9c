// The consumables shop address of any model text. The input is the text of
// the model's shop entry (at most the 255 characters the start-up state
// keeps). Whatever it holds, the check reads nothing past its end, and the
// Order on-line button opens exactly one address: the text itself when it
// is an http or https address of at most 256 characters without blanks or
// control characters, otherwise the built-in address.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win_shell.h"
#include "uiproc/popups/consumables_popup.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"

namespace {

bool Opens(const std::u16string& url) {
  if (url.size() > TAB_SHOP_ADDRESS_MAX_CHARS) return false;
  for (char16_t c : url)
    if (c <= u' ' || c == 0x7F) return false;
  std::u16string head = url.substr(0, 8);
  for (char16_t& c : head)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return (head.rfind(u"http://", 0) == 0 && url.size() > 7) ||
         (head.rfind(u"https://", 0) == 0 && url.size() > 8);
}

std::u16string Widened(const std::string& text) {
  std::u16string wide;
  for (unsigned char c : text) wide += static_cast<char16_t>(c);
  return wide;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text as the start-up state holds it: up to the first NUL, at most
  // 255 characters; handed to the check in a buffer of exactly its size.
  const size_t length = std::min<size_t>(strnlen(reinterpret_cast<const char*>(data), size),
                                         UI_SHOP_ADDRESS_BYTES - 1);
  const std::string text(reinterpret_cast<const char*>(data), length);
  std::vector<char> exact(text.begin(), text.end());
  exact.push_back(0);
  const BOOL accepted = Tab_IsShopAddress(exact.data());

  Ui_StartupState& state = Ui_StartupStateOf();
  std::memset(state.ShopAddress, 0, sizeof state.ShopAddress);
  std::memcpy(state.ShopAddress, text.data(), text.size());
  Plat_ClearShellCalls();
  if (Tab_ConsumablesOpenShop(nullptr) != 1) __builtin_trap();
  PLAT_SHELLCALL call = {};
  if (Plat_GetShellCallCount() != 1 || !Plat_GetShellCall(0, &call)) __builtin_trap();
  const std::u16string opened(call.file);
  if (!Opens(opened)) __builtin_trap();
  // A refused text gives the built-in address; an accepted ASCII text is
  // opened as it stands (other bytes go through the ANSI code page, so only
  // the rules above are checked for them).
  const std::u16string builtIn = Widened(UI_DEFAULT_SHOP_ADDRESS);
  if (!accepted && opened != builtIn) __builtin_trap();
  if (accepted) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && opened != Widened(text)) __builtin_trap();
  }
  Plat_ClearShellCalls();
  return 0;
}
