// Temporary file names.
#pragma once

#include "platform/win_types.h"

#define ERROR_BUFFER_OVERFLOW 111L

// A new file in folder named from the first three characters of prefix and
// four hexadecimal digits ("<prefix>XXXX.tmp"), created empty (never over a
// file or link already there); its path, at most MAX_PATH characters with
// the NUL, in tempFileName. Answers the number in the name; 0 with the
// error when no file could be made. A nonzero unique only builds the name.
PLATAPI UINT WINAPI GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique,
                                     LPWSTR tempFileName);
