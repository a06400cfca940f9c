/*
 * Works on rows that pair an icon control's id with its recorded rectangle, bitmap ids, shown flag
 * and tooltip window. UiKit_StoreStopIconRects must run while the controls still lie at their
 * template places, because hiding an icon shrinks it to nothing and a later recording would keep
 * that. UiKit_PlaceStopIcon then picks the rectangle and hands over to
 * UiKit_DrawMaskedBitmapInControl, which hides the control or moves, enables and draws it. The
 * tooltip functions all end in AddTool, which sets the tip timing and registers one tool for a
 * window and a rectangle. The rectangle helpers at the end supply the client coordinates both
 * halves work in.
 */
#include "uiproc/framework/stop_icons.h"

#include <algorithm>

#include <string>
#include <vector>

#include "common/oemdev.h"
#include "common/page_context.h"
#include "common/safe_format.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/framework/upper_services.h"

namespace {

// Room for a formatted view tip: the slot's text and the title.
constexpr int kViewTipFormatExtra = 32;
constexpr int kViewTipScratchChars = 322;

// The walk ends at the row with control id 0, so a table must carry that terminator. With
// duplicate ids the first row wins.
UiKit_StopIconRow* FirstRow(UiKit_StopIconRow* table, int controlId) {
  if (!table || controlId == 0) return nullptr;
  for (UiKit_StopIconRow* row = table; row->ControlId; ++row)
    if (row->ControlId == controlId) return row;
  return nullptr;
}

// Adds (or replaces) a subclassing tool of window, id toolId, over rect,
// after the kit's tip settings; "\n" pairs of the text become line feeds.
void AddTool(HWND tooltip, HWND window, UINT_PTR toolId, const RECT& rect, LPCWSTR text) {
  // The line breaks are expanded in place, so the work is done on a copy and the caller's text
  // stays as it was. A null text becomes an empty one.
  std::u16string shown = text ? text : u"";
  UiKit_ExpandLineBreaks(shown.data());
  // A tooltip control breaks lines at line feeds only once a maximum width is set; without this
  // the tip would be a single line.
  SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, UI_TIP_MAX_WIDTH);
  SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, UI_TIP_INITIAL_DELAY);
  SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, UI_TIP_AUTOPOP_DELAY);
  TOOLINFOW tool{};
  // The record of the version that carries lParam, as the system's
  // controls of every version accept it.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  // With TTF_SUBCLASS the tooltip watches the window's mouse messages itself, so no caller has to
  // relay them. TTF_IDISHWND is not set, so uId is a plain number and rect, in the window's client
  // coordinates, bounds the tool.
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = window;
  tool.uId = toolId;
  tool.rect = rect;
  // The control copies the text while the message is handled, so the local string may go when this
  // function returns.
  tool.lpszText = shown.data();
  SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// A rectangle's tool id: its four corners, 16 bits each, so that a tip
// given again for the same rectangle replaces the one before.
UINT_PTR RectToolId(int left, int top, int right, int bottom) {
  // The cast to 16 bits keeps a negative corner from spreading into its neighbours: -1 becomes
  // 0xFFFF. Corners (10, 20, 110, 40) give 0x0028006E0014000A. The shifts by 32 and 48 need a
  // 64-bit UINT_PTR.
  auto part = [](int v, int shift) {
    return static_cast<UINT_PTR>(static_cast<uint16_t>(v)) << shift;
  };
  return part(left, 0) | part(top, 16) | part(right, 32) | part(bottom, 48);
}

// Makes a new tooltip window for the row, owned by its icon control.
HWND RemakeRowTip(HWND control, UiKit_StopIconRow& row) {
  // The system destroys an owned window together with its owner, so the handle kept from an
  // earlier dialog may be dead already; hence the IsWindow test.
  if (row.ToolWindow && IsWindow(row.ToolWindow)) DestroyWindow(row.ToolWindow);
  row.ToolWindow = UiKit_CreateToolTipWnd(control);
  return row.ToolWindow;
}

}  // namespace

// ---- exports ----

DLLEXPORT void WINAPI StoreStopIconRectExp(HWND dialog) {
  UiKit_StoreStopIconRects(dialog, UiKit_GetStopIconTable());
}

DLLEXPORT void WINAPI ReqDrawStopInfoIconExp(HWND dialog, int controlId,
                                             const DRAWITEMSTRUCT* item) {
  UiKit_PlaceStopIcon(dialog, controlId, item, UiKit_GetStopIconTable());
}

DLLEXPORT HWND WINAPI CreateToolWnd(HWND dialog) {
  Ui_EnsureDialogTexts();
  // The icons' own tooltip windows stay in their rows. The window answered below is a separate one
  // that no row records here.
  UiKit_CreateStopIconTips(dialog);
  return UiKit_CreateToolTipWnd(dialog);
}

// ---- icons ----

void UiKit_StoreStopIconRects(HWND dialog, UiKit_StopIconRow* table) {
  if (!table) return;
  // Rows whose control belongs to another dialog keep the rectangle they had.
  for (UiKit_StopIconRow* row = table; row->ControlId; ++row)
    if (UiKit_HasControl(dialog, row->ControlId))
      UiKit_GetControlRectInDialog(dialog, row->ControlId, &row->Rect);
}

void UiKit_PlaceStopIcon(HWND dialog, int controlId, const DRAWITEMSTRUCT* item,
                         UiKit_StopIconRow* table) {
  UiKit_StopIconRow* row = FirstRow(table, controlId);
  if (!row || !UiKit_HasControl(dialog, controlId)) return;
  // The recorded rectangle is the default; a place from My Tab replaces it, and is asked for only
  // when the icon is shown. A place of left 10, top 20, width 15 and height 15 becomes the
  // rectangle (10, 20, 25, 35).
  RECT rect = row->Rect;
  Tab_ControlPlace place{};
  if (row->Shown && Ui_MyTabControlPlace(dialog, controlId, &place))
    rect = RECT{place.Left, place.Top, place.Left + place.Width, place.Top + place.Height};
  UiKit_DrawMaskedBitmapInControl(dialog, controlId, item, &rect, row->Shown ? TRUE : FALSE,
                                  row->ImageId, row->MaskId);
}

void UiKit_DrawStopIcon(HWND, const DRAWITEMSTRUCT* item, const UiKit_StopIconRow* row) {
  if (!item || !row || !item->hwndItem) return;
  // The drawing goes to the control's own DC and not to the item's hDC, so an item the kit filled
  // in itself, which has no DC, works as well.
  HDC dc = GetDC(item->hwndItem);
  if (!dc) return;
  RECT client{};
  GetClientRect(item->hwndItem, &client);
  Prv_DrawMaskedBitmap(dc, row->ImageId, row->MaskId, client.left, client.top);
  ReleaseDC(item->hwndItem, dc);
}

void UiKit_DrawMaskedBitmapInControl(HWND dialog, int controlId, const DRAWITEMSTRUCT* item,
                                     const RECT* rect, BOOL show, int imageId, int maskId) {
  HWND control = dialog ? GetDlgItem(dialog, controlId) : nullptr;
  if (!control) return;
  // A null rectangle counts as hidden. The control is disabled besides being shrunk, so that it
  // takes no input while out of sight.
  if (!show || !rect) {
    MoveWindow(control, 0, 0, 0, 0, TRUE);
    EnableWindow(control, FALSE);
    return;
  }
  // An icon whose place runs over the dialog's edge would show cut: it
  // moves back inside, keeping its size.
  RECT place = *rect;
  RECT client{};
  if (GetClientRect(dialog, &client)) {
    // In a client area of 200 x 100, a place of (190, 90, 205, 105) has width and height 15 and
    // moves to (185, 85, 200, 100). The left and top limits are applied last, so an icon larger
    // than the dialog starts at the left top edge and runs over the right or bottom one.
    const LONG width = place.right - place.left, height = place.bottom - place.top;
    if (place.right > client.right) place.left = client.right - width;
    if (place.bottom > client.bottom) place.top = client.bottom - height;
    place.left = std::max(place.left, client.left);
    place.top = std::max(place.top, client.top);
    place.right = place.left + width;
    place.bottom = place.top + height;
  }
  // The move comes before the drawing, because the drawing reads the control's client area and a
  // repaint after it could wipe the marks.
  MoveWindow(control, place.left, place.top, place.right - place.left, place.bottom - place.top,
             TRUE);
  Ui_EnableWindowIfVisible(control, TRUE);
  // Declared outside the block below because item may point at it until the drawing is done.
  DRAWITEMSTRUCT own{};
  if (!item) {
    own.CtlType = ODT_BUTTON;
    own.CtlID = static_cast<UINT>(controlId);
    own.hwndItem = control;
    GetClientRect(control, &own.rcItem);
    item = &own;
  }
  // UiKit_DrawStopIcon takes a table row, so a temporary one carries the two bitmap ids; the
  // drawing reads nothing else of it. Its text array alone puts 8,192 bytes on the stack.
  UiKit_StopIconRow pair{};
  pair.ImageId = static_cast<uint16_t>(imageId);
  pair.MaskId = static_cast<uint16_t>(maskId);
  UiKit_DrawStopIcon(dialog, item, &pair);
}

BOOL UiKit_IsStopIconHidden(HWND, int controlId) {
  const UiKit_StopIconRow* row = UiKit_FindStopIconRow(controlId);
  return !row || !row->Shown;
}

// ---- tooltips ----

HWND UiKit_CreateToolTipWnd(HWND owner) {
  // This registers the tooltip window class, which must exist before CreateWindowExW names it.
  // Repeating the call for later tooltips does no harm.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                         GetImgResInst(), nullptr);
}

HWND UiKit_CreateStopIconTip(HWND dialog, int controlId, UiKit_StopIconRow* table) {
  UiKit_StopIconRow* row = FirstRow(table, controlId);
  HWND control = row && dialog ? GetDlgItem(dialog, controlId) : nullptr;
  return control ? RemakeRowTip(control, *row) : nullptr;
}

void UiKit_CreateStopIconTips(HWND dialog) {
  if (!dialog) return;
  // Each row is handled directly, so two rows with the same control id both get a tooltip window,
  // while UiKit_CreateStopIconTip reaches only the first of them.
  for (UiKit_StopIconRow* row = UiKit_GetStopIconTable(); row->ControlId; ++row)
    if (HWND control = GetDlgItem(dialog, row->ControlId)) RemakeRowTip(control, *row);
}

void UiKit_AddRowToolTip(HWND dialog, HWND tooltip, LPCWSTR text, UiKit_StopIconRow* table,
                         int row) {
  if (!tooltip || !table || row < 0) return;
  // Makes sure the index does not lie past the terminator before table[row] is read. With three
  // rows and the terminator at index 3, row 5 stops here at i = 3; row 3 passes and is turned away
  // below by its control id 0.
  for (int i = 0; i < row; ++i)
    if (!table[i].ControlId) return;
  const int controlId = table[row].ControlId;
  HWND control = controlId && dialog ? GetDlgItem(dialog, controlId) : nullptr;
  if (!control) return;
  RECT client{};
  GetClientRect(control, &client);
  AddTool(tooltip, control, static_cast<UINT_PTR>(controlId), client, text);
}

void UiKit_AddRectToolTip(HWND window, HWND tooltip, LPCWSTR text, int left, int top, int right,
                          int bottom) {
  if (!tooltip || !window) return;
  AddTool(tooltip, window, RectToolId(left, top, right, bottom), RECT{left, top, right, bottom},
          text);
}

void UiKit_SetToolTipFromPool(HWND window, HWND tooltip, int slot) {
  if (!tooltip || !window || slot == -1) return;
  RECT client{};
  GetClientRect(window, &client);
  const std::u16string text = Ui_GetPoolSlotText(Ui_GetTooltipPool(), slot);
  // The fixed tool id 0 gives the window a single pool tip, whichever slot is asked for.
  AddTool(tooltip, window, 0, client, text.c_str());
}

void UiKit_SetViewTip(HWND dialog, HWND tooltip, int left, int top, int right, int bottom,
                      const int* slots, int count) {
  if (!dialog || !tooltip || !slots || count <= 0 ||
      !UiKit_HasControl(dialog, UI_PREVIEW_AREA_CONTROL))
    return;
  RECT area{};
  UiKit_GetControlRectInDialog(dialog, UI_PREVIEW_AREA_CONTROL, &area);
  // One whole slot is reserved per line, and 32 characters more for each line that takes the
  // title.
  size_t capacity = static_cast<size_t>(count) * UI_POOL_SLOT_CHARS;
  for (int i = 0; i < count; ++i)
    if (slots[i] == UI_VIEW_TIP_WATERMARK || slots[i] == UI_VIEW_TIP_WATERMARK_2)
      capacity += kViewTipFormatExtra;
  std::vector<WCHAR> text(capacity, 0);
  const OEMDEV* settings = Ui_GetPrivateDevMode(Ui_GetPageContext(dialog));
  for (int i = 0; i < count; ++i) {
    std::u16string line = Ui_GetPoolSlotText(Ui_GetViewTipPool(), slots[i]);
    if (slots[i] == UI_VIEW_TIP_WATERMARK || slots[i] == UI_VIEW_TIP_WATERMARK_2) {
      // At most 32 characters are copied, so the last element stays 0 and ends the title even when
      // the setting fills its field. Without private settings the title is empty.
      WCHAR title[33] = {};
      if (settings)
        for (int c = 0; c < 32 && settings->WmkInfo.szWmkTitle[c]; ++c)
          title[c] = settings->WmkInfo.szWmkTitle[c];
      WCHAR scratch[kViewTipScratchChars] = {};
      Ui_SafeFormat(scratch, kViewTipScratchChars, line.c_str(), {Ui_FormatArg::Str(title)});
      line = scratch;
    }
    UiKit_AppendLine(text.data(), static_cast<int>(capacity), line.c_str());
  }
  // The offsets are moved into the dialog's client coordinates: with the preview area at left 100,
  // an offset of 10 becomes 110. The dialog is the tool's window, not the preview control.
  UiKit_AddRectToolTip(dialog, tooltip, text.data(), area.left + left, area.top + top,
                       area.left + right, area.top + bottom);
}

// ---- rectangles ----

void UiKit_ClientToScreenRect(HWND window, RECT* rect) {
  if (!rect) return;
  // A RECT is laid out as two POINTs in a row, left/top and right/bottom, so each corner is
  // converted in place.
  ClientToScreen(window, reinterpret_cast<POINT*>(&rect->left));
  ClientToScreen(window, reinterpret_cast<POINT*>(&rect->right));
}

void UiKit_ScreenToClientRect(HWND window, RECT* rect) {
  if (!rect) return;
  ScreenToClient(window, reinterpret_cast<POINT*>(&rect->left));
  ScreenToClient(window, reinterpret_cast<POINT*>(&rect->right));
}

void UiKit_GetRectInParent(HWND window, RECT* rect) {
  if (!rect) return;
  *rect = RECT{};
  if (!window) return;
  GetClientRect(window, rect);
  UiKit_ClientToScreenRect(window, rect);
  // Without a parent the rectangle stays in screen coordinates. For an owned popup GetParent
  // answers the owner, and the result is relative to that.
  if (HWND parent = GetParent(window)) UiKit_ScreenToClientRect(parent, rect);
}

void UiKit_MapRectToParent(HWND window, int32_t* record) {
  // A null window writes four zeros, since UiKit_GetRectInParent clears the rectangle first.
  if (!record) return;
  RECT rect{};
  UiKit_GetRectInParent(window, &rect);
  record[0] = rect.left;
  record[1] = rect.top;
  record[2] = rect.right;
  record[3] = rect.bottom;
}

void UiKit_GetControlRectInDialog(HWND dialog, int controlId, RECT* rect) {
  HWND control = dialog && rect ? GetDlgItem(dialog, controlId) : nullptr;
  if (!control) return;
  // This is the outer rectangle with the borders, unlike UiKit_GetRectInParent, which measures the
  // client area. When the control is missing the caller's rectangle is left untouched.
  GetWindowRect(control, rect);
  UiKit_ScreenToClientRect(dialog, rect);
}
