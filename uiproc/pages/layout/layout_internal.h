// What the Layout page's setup (layout_page.cpp) and its control handlers
// (layout_handlers.cpp) share: the settings, the lists, the stores and the
// page's description.
#pragma once

#include "common/device_config.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "uiproc/pages/page_chain.h"

// The normalisers the page runs when it becomes active: poster, booklet,
// feed code, N-up order, binding edge and binding position.
#define TAB_LAYOUT_NORMALISERS 63u

extern const Tab_PageDesc kLayoutDesc;

OEMDEV* Tab_LayoutSettings(const void* context);
const Cfg_DeviceConfig* Tab_LayoutConfig(void);
HWND Tab_LayoutToolWnd(const void* context);
// True while My Tab routes a refresh to the page (its record's popup bit):
// the lists and the chapter text are left as they are.
bool Tab_LayoutPopupRouting(HWND page, const void* context);

// ---- lists: 1025 N-up, 1286 two-sided, 1046 binding edge, 1031 combination ----
// Empties the list and fills it with the rows the model offers now, each
// item's data its row.
void Tab_LayoutFillList(HWND page, const void* context, int listId);
// Selects the item of the stored value; the binding edge list takes the
// selected (or first) item's value when none matches.
void Tab_LayoutSelectList(HWND page, const void* context, int listId);

// ---- stores and shows of the check boxes and lists ----
// Stores the control's value; false when a list has no selection that can
// be stored. withHostItems: the N-up check box also tells a plug-in host.
bool Tab_LayoutStore(HWND page, const void* context, int controlId, bool withHostItems = false);
// Shows the stored value in the control.
void Tab_LayoutShow(HWND page, const void* context, int controlId);

// WM_COMMAND (layout_handlers.cpp).
INT_PTR Tab_LayoutCommand(HWND page, const void* context, WPARAM wParam, LPARAM lParam);
