// The glyph-mode program list reader on any text: the bytes are UTF-16
// characters, cut at the first NUL. Every kept name must be 1 to 15
// characters with its NUL, at most 50 of them, and the tokenizer must
// never step past the text's end.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win_base.h"
#include "uicore/app_name_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<WCHAR> text(size / 2 + 1, 0);
  std::memcpy(text.data(), data, size / 2 * 2);
  size_t length = 0;
  while (text[length]) ++length;

  size_t at = 0;
  WCHAR name[UDC_APP_LIST_TOKEN_CHARS];
  for (int consumed; (consumed = Udc_SplitNameList(text.data() + at, name)) > 0;) {
    at += static_cast<size_t>(consumed);
    if (at > length) __builtin_trap();
  }

  Udc_AppNameRow* rows = nullptr;
  const int count = Udc_ParseNameList(text.data(), &rows);
  if (count < 0 || count > UDC_APP_NAMES_MAX || (count > 0) != (rows != nullptr)) __builtin_trap();
  for (int i = 0; i < count; ++i) {
    size_t chars = 0;
    while (chars < UDC_APP_NAME_CHARS && rows[i].Name[chars]) ++chars;
    if (chars == 0 || chars >= UDC_APP_NAME_CHARS) __builtin_trap();
  }
  if (rows) GlobalFree(rows);
  return 0;
}
