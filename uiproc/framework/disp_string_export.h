// Single display texts looked up by other libraries through QUARTENU.
#pragma once

#include "platform/win_types.h"

// The text of key in section of QUARTEND.KPD beside module into text
// (290 units). 1 when found; 0 for a missing file, section or key (text
// untouched). reserved has no effect.
DLLEXPORT int WINAPI SetDispStringSingle(HINSTANCE module, LPCSTR sectionName, LPCSTR key,
                                         LPWSTR text, int reserved);
