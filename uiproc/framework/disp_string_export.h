// Single display texts looked up by other libraries through QUARTENU.
#pragma once

#include "common/page_context.h"
#include "platform/win_types.h"

// The text of key in section of QUARTEND.KPD beside module into text
// (290 units). 1 when found; 0 for a missing file, section or key (text
// untouched). reserved has no effect.
DLLEXPORT int WINAPI SetDispStringSingle(HINSTANCE module, LPCSTR sectionName, LPCSTR key,
                                         LPWSTR text, int reserved);

struct Cfg_DispStringRow;

// Relabels a dialog from a display-string table (ended by a row whose first
// control id is 0): for each row with a text, each of its control ids up to
// the first 0 (-1 is skipped) gets the text; row 0 names the dialog itself.
// Returns 1.
DLLEXPORT int WINAPI ReplaceDlgDispString(HWND dialog, const Cfg_DispStringRow* table);
// The same for the items every dialog shares: first the fixed list of
// controls that lose WS_TABSTOP, then the table without rows 1 to 5, row 0
// relabelling controls like the others (never the dialog's caption).
// dialogId and reserved are not read. Returns 1.
DLLEXPORT int WINAPI ReplaceDlgDispStringCmnItem(HWND dialog, const Cfg_DispStringRow* table,
                                                 int dialogId, int reserved);
// The text of the first row whose key is exactly key, cut to capacity - 1
// characters. 1; 0 when no row has that key (destination untouched).
int Ui_GetDisplayString(const Cfg_DispStringRow* table, LPCSTR key, LPWSTR destination,
                        int capacity);
// Labels control controlId with value formatted by the text of the first
// row whose key begins with the first keyLength characters of key: "%d"
// (plain) or "+%d" when that text is empty. Nothing without such a row.
// The row's text is data: only its integer fields take the value.
void Ui_SetDlgItemFormatted(HWND dialog, const Ui_PageContext* context, LPCSTR key, int keyLength,
                            const Cfg_DispStringRow* table, int value, int controlId, BOOL plain);
