// The printer's web page address of any stored printer address: the 64
// bytes of the page state, terminated or not. Whatever the bytes, either
// nothing is built, or "http://HOST/" whose host holds only what a host
// name or an IP literal holds, so the shell can open nothing else.
//
// The input: the first byte is the room of the caller's buffer (1 to 256
// characters), the rest the address bytes (at most 64 are used).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/page_context.h"
#include "uiproc/framework/preview_pane.h"

namespace {

bool AllowedInHost(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'-' || c == u'.' || c == u':';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int capacity = 1 + data[0];
  CHAR address[UI_PRINTER_ADDRESS_BYTES];
  std::memset(address, 0, sizeof address);
  std::memcpy(address, data + 1, std::min<size_t>(size - 1, sizeof address));
  std::vector<WCHAR> url(static_cast<size_t>(capacity) + 1, 0x7777);
  const BOOL built = Prv_BuildPrinterWebAddress(address, url.data(), capacity);
  if (url[static_cast<size_t>(capacity)] != 0x7777) __builtin_trap();  // wrote past the room
  std::u16string text(url.data(), std::char_traits<char16_t>::length(url.data()));
  if (!built) {
    if (!text.empty()) __builtin_trap();
    return 0;
  }
  if (text.rfind(u"http://", 0) != 0 || text.back() != u'/') __builtin_trap();
  std::u16string host = text.substr(7, text.size() - 8);
  if (!host.empty() && host.front() == u'[') {
    if (host.back() != u']') __builtin_trap();
    host = host.substr(1, host.size() - 2);
  }
  if (host.empty()) __builtin_trap();
  for (char16_t c : host)
    if (!AllowedInHost(c)) __builtin_trap();
  return 0;
}
