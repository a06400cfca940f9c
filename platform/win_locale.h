// Locale information: only what the driver asks of the user's locale.
#pragma once

#include "platform/win_types.h"

typedef DWORD LCID;
typedef DWORD LCTYPE;

#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
// The telephone country code of the locale, as decimal text ("1", "81").
#define LOCALE_ICOUNTRY 0x00000005
// The measurement system of the locale: "0" metric, "1" US.
#define LOCALE_IMEASURE 0x0000000D

// Answers the item as text with its NUL and returns the characters written
// (NUL included); with size 0 returns the characters needed. 0 with
// ERROR_INSUFFICIENT_BUFFER when the buffer is short, ERROR_INVALID_FLAGS
// for an item this stand-in does not know, ERROR_INVALID_PARAMETER for
// another locale or a null buffer with a non-zero size.
PLATAPI int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);

// Control for tests and tools: the country number of the user's default
// locale (default 1).
PLATAPI void Plat_SetUserCountry(int country);

// Control for tests and tools: whether the user's default locale measures in
// US units (default: metric).
PLATAPI void Plat_SetUserMeasure(int usMeasure);
