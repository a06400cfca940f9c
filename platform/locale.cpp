// The user's default locale, reduced to its country number.
#include <atomic>

#include "platform/win_base.h"
#include "platform/win_locale.h"

namespace {
std::atomic<int> g_userCountry{1};
std::atomic<int> g_userMeasure{0};
}  // namespace

PLATAPI void Plat_SetUserCountry(int country) {
  g_userCountry.store(country);
}

PLATAPI void Plat_SetUserMeasure(int usMeasure) {
  // Any nonzero argument is stored as 1, so LOCALE_IMEASURE reads back as "0" or "1".
  g_userMeasure.store(usMeasure ? 1 : 0);
}

PLATAPI int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
  if ((locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT) || size < 0 ||
      (size > 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (type != LOCALE_ICOUNTRY && type != LOCALE_IMEASURE) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // Decimal text of the number, built backwards.
  WCHAR digits[16];
  int n = 0;
  // Wider than int, so that negating the lowest int below cannot overflow.
  long long value = type == LOCALE_IMEASURE ? g_userMeasure.load() : g_userCountry.load();
  bool negative = value < 0;
  if (negative) value = -value;
  // The body runs before the test, so zero still yields the digit "0".
  do {
    digits[n++] = static_cast<WCHAR>(u'0' + value % 10);
    value /= 10;
  } while (value && n < 15);
  // Counts the sign and the terminating null: -49 has n = 2 and needs 4.
  int needed = n + (negative ? 1 : 0) + 1;
  if (size == 0) return needed;
  // Checked before the first write, so a short buffer is left untouched.
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  int out = 0;
  if (negative) data[out++] = u'-';
  while (n) data[out++] = digits[--n];
  data[out] = 0;
  return needed;
}
