// Initialisation files: the profile-string reader.
#pragma once

#include "platform/win_types.h"

// Reads key of section from an initialisation file ("[section]" lines,
// "key=value" lines; names without regard to case, blanks around names and
// values and one pair of quotes around a value dropped; ";" starts a
// comment line). A file name without a folder is looked for in the Windows
// folder. Text is UTF-16 with its byte-order mark, UTF-8 with its mark, or
// the ANSI code page. A missing file, section or key copies the default
// (NULL: empty; trailing blanks dropped). A NULL section lists the section
// names, a NULL key the keys of the section, each terminated, the list
// ending with a second NUL. Answers the characters copied without the
// terminator; a value cut to fit answers size - 1, a cut list size - 2.
PLATAPI DWORD WINAPI GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue,
                                              LPWSTR returned, DWORD size, LPCWSTR fileName);
