// The sibling libraries that the user-interface library keeps loaded: the
// image-and-string library QUARTENR and the dialog-template library
// QUARTENS, and how sibling files are found from the library's own path.
#pragma once

#include "platform/win_types.h"

// Keeps the library's own instance for resource and file lookups. Until it
// is set, the loaded QUARTENU.DLL stands for it.
void Ui_SetModuleInstance(HINSTANCE instance);
// The instance given to Ui_SetModuleInstance, else the loaded QUARTENU.DLL,
// else null.
HINSTANCE Ui_GetModuleInstance(void);

#define UI_IMAGE_LIB_FILE_NAME u"QUARTENR.DLL"
#define UI_DIALOG_LIB_FILE_NAME u"QUARTENS.DLL"

// Instance of QUARTENR, null when it did not load.
void Ui_SetImageLibInstance(HINSTANCE instance);
// Instance of QUARTENS, null when it did not load; dialogs and pages take
// their templates from it.
void Ui_SetDialogLibInstance(HINSTANCE instance);
HINSTANCE Ui_GetDialogLibInstance(void);

// The instance of QUARTENR, 0 when it is not loaded.
DLLEXPORT HINSTANCE WINAPI GetImgResInst(void);

// The full path of instance's own file with its last 12 characters (the
// length of the library's own file name, "QUARTENU.DLL") replaced by
// fileName. FALSE, with an empty destination, when the path is unknown or
// shorter than 12 characters, or the result does not fit capacity units.
BOOL Ui_ReplaceOwnFileName(HINSTANCE instance, LPCWSTR fileName, LPWSTR destination,
                           DWORD capacity);
