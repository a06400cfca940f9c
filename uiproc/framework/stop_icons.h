// Stop and information icons beside the controls of the pages and popups,
// and the tooltips of the dialog kit. The constraint pass decides which
// icons show and writes their texts into the stop-icon table
// (stop_icon_table.h); this kit records where each icon control lies,
// moves it into place or out of sight, draws it and gives it its tooltip.
// The same tooltip helpers serve the pages' own tips (ToolChipStr), the
// preview pane's tips (ViewTipsStr) and the tooltip window every dialog
// makes at WM_INITDIALOG with CreateToolWnd.
//
// The stop-icon table belongs to the thread that runs the sheet's dialogs
// (stop_icon_table.h): the exports below work on the calling thread's.
#pragma once

#include <cstdint>

#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/stop_icon_table.h"

// Tooltips of the kit: the widest tip, the delays, and the tool record size
// of the version with lParam.
#define UI_TIP_MAX_WIDTH 1024
#define UI_TIP_INITIAL_DELAY 0
#define UI_TIP_AUTOPOP_DELAY 30000
// The preview area, whose rectangle the view tips cover.
#define UI_PREVIEW_AREA_CONTROL 1123
// ViewTipsStr slots that are formats filled with the watermark title.
#define UI_VIEW_TIP_WATERMARK 151
#define UI_VIEW_TIP_WATERMARK_2 152

// ---- exports (QUARTEND binds these by name) ----
// At WM_INITDIALOG, once the controls are in place and before the first
// constraint pass: records where each icon control of the dialog lies.
DLLEXPORT void WINAPI StoreStopIconRectExp(HWND dialog);
// From WM_DRAWITEM of an icon control (item set) and after a constraint
// pass (item null): shows and draws the icon, or moves it out of sight.
DLLEXPORT void WINAPI ReqDrawStopInfoIconExp(HWND dialog, int controlId,
                                             const DRAWITEMSTRUCT* item);
// Remakes the tooltips of the dialog's icons and answers a new tooltip
// window owned by the dialog, for its own tips and the constraint pass.
DLLEXPORT HWND WINAPI CreateToolWnd(HWND dialog);
typedef void(WINAPI* PFN_StoreStopIconRectExp)(HWND dialog);
typedef void(WINAPI* PFN_ReqDrawStopInfoIconExp)(HWND dialog, int controlId,
                                                 const DRAWITEMSTRUCT* item);
typedef HWND(WINAPI* PFN_CreateToolWnd)(HWND dialog);

// ---- icons ----
// For every row whose control the dialog has: its window rectangle in the
// dialog's client coordinates.
void UiKit_StoreStopIconRects(HWND dialog, UiKit_StopIconRow* table);
// The row of controlId (when the dialog has the control): shown flag set,
// the control moves to its rectangle (the recorded one, or where My Tab
// shows it when My Tab hosts it), is enabled as far as it is visible and
// is drawn; clear, it moves to (0, 0, 0, 0) and is disabled. Without an
// item the kit makes one (button, the id, the control, its client area).
void UiKit_PlaceStopIcon(HWND dialog, int controlId, const DRAWITEMSTRUCT* item,
                         UiKit_StopIconRow* table);
// The row's image and mask bitmaps over the control's client area (mask
// with SRCAND, image with SRCINVERT) on the control's own DC. Nothing when
// either bitmap is missing.
void UiKit_DrawStopIcon(HWND dialog, const DRAWITEMSTRUCT* item, const UiKit_StopIconRow* row);
// The same for one control outside the table: show 0 moves it to
// (0, 0, 0, 0) and disables it; else it moves to rect, is enabled as far as
// visible and shows the pair.
void UiKit_DrawMaskedBitmapInControl(HWND dialog, int controlId, const DRAWITEMSTRUCT* item,
                                     const RECT* rect, BOOL show, int imageId, int maskId);
// True when controlId's row has its shown flag clear, and when no row has
// that id (of the calling thread's table).
BOOL UiKit_IsStopIconHidden(HWND dialog, int controlId);

// ---- tooltips ----
// A tooltip window ("tooltips_class32", always tip, no prefix) owned by
// owner, after initialising the common controls.
HWND UiKit_CreateToolTipWnd(HWND owner);
// Destroys the row's previous tooltip window and makes one owned by the
// icon control; null when no row has the id or the control is missing.
HWND UiKit_CreateStopIconTip(HWND dialog, int controlId, UiKit_StopIconRow* table);
// The same for every row whose control the dialog has (calling thread's
// table).
void UiKit_CreateStopIconTips(HWND dialog);
// A subclassing tool for the icon control of table[row] over its client
// area, with text. Nothing without a tooltip window.
void UiKit_AddRowToolTip(HWND dialog, HWND tooltip, LPCWSTR text, UiKit_StopIconRow* table,
                         int row);
// A subclassing tool for window over the given rectangle.
void UiKit_AddRectToolTip(HWND window, HWND tooltip, LPCWSTR text, int left, int top, int right,
                          int bottom);
// A tool over the window's whole client area with ToolChipStr's slot;
// slot -1 adds nothing. Nothing without a tooltip window.
void UiKit_SetToolTipFromPool(HWND window, HWND tooltip, int slot);
// A tool over a rectangle of the preview area (control 1123; the offsets
// from its left top) whose text is the ViewTipsStr slots one per line;
// slots 151 and 152 are formats filled with the watermark title of the
// dialog's private settings.
void UiKit_SetViewTip(HWND dialog, HWND tooltip, int left, int top, int right, int bottom,
                      const int* slots, int count);

// ---- rectangles ----
void UiKit_ClientToScreenRect(HWND window, RECT* rect);
void UiKit_ScreenToClientRect(HWND window, RECT* rect);
// The window's client rectangle in its parent's client coordinates.
void UiKit_GetRectInParent(HWND window, RECT* rect);
// The same into four 32-bit values: left, top, right, bottom.
void UiKit_MapRectToParent(HWND window, int32_t* record);
// The control's window rectangle in the dialog's client coordinates;
// nothing when the dialog has no such control.
void UiKit_GetControlRectInDialog(HWND dialog, int controlId, RECT* rect);
