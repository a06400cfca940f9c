// Paths of the files that ship beside a library: the model files are found
// in the folder of the library that reads them, never in the working folder.
#pragma once

#include "platform/win_types.h"

// Drive and folder of module's own file followed by fileName, into
// destination (capacity units, NUL included). FALSE when the module path is
// unknown or the result does not fit; destination is then empty.
BOOL Cfg_BuildSiblingPath(HMODULE module, LPCWSTR fileName, LPWSTR destination, DWORD capacity);
