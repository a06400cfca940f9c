// What the driver's common file dialogs (settings files, overlay form files)
// set up alike: the structure size of the running system, the owner, the
// explorer-style hook with its data, the flags of an open or a save dialog,
// and the dialog library's template below the standard controls.
#pragma once
#include "platform/win_commdlg.h"
#include "platform/win_types.h"

// Fills those members of ofn (zero-filled by the caller); the caller adds
// the filter, file buffer, title and extension. On Windows 9x the template
// goes as a handle to a copy rewritten to the GUI font: the block returned
// (null elsewhere, or when the template cannot be loaded) is freed with
// UiKit_EndFileDialog once the dialog has closed.
HGLOBAL UiKit_BeginFileDialog(OPENFILENAMEW* ofn, HWND owner, bool open, LPOFNHOOKPROC hook,
                              LPARAM data, UINT templateId);
void UiKit_EndFileDialog(HGLOBAL templateBlock);
