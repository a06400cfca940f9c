// The decimal readers of the dialogs on any text: the bytes are UTF-16
// characters, cut at the first NUL. Every reading must either be refused
// with 0 or give a value that formats back to a text the reader takes again
// as the same value.
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/decimal_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<WCHAR> text(size / 2 + 1, 0);
  std::memcpy(text.data(), data, size / 2 * 2);
  for (int decimals = 0; decimals <= 4; ++decimals) {
    LONG value = 12345;
    const BOOL ok = Ui_ParseDecimal(text.data(), decimals, &value);
    if (!ok) {
      if (value != 0) __builtin_trap();
      continue;
    }
    if (decimals < 1) continue;
    WCHAR again[32];
    BOOL(*const format[])
    (LONG, LPWSTR, int) = {nullptr, Ui_FormatTenths, Ui_FormatHundredths, Ui_FormatThousandths,
                           Ui_FormatTenThousandths};
    if (!format[decimals](value, again, 32)) __builtin_trap();
    LONG back = 0;
    if (!Ui_ParseDecimal(again, decimals, &back) || back != value) __builtin_trap();
  }
  LONG tenths = 0, whole = 0, last = 0;
  Ui_ParseTenths(text.data(), &tenths);
  Ui_ParseThousandthsSplit(text.data(), &whole, &last);
  if (last <= -10 || last >= 10) __builtin_trap();
  return 0;
}
