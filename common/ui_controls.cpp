/*
 * Reaches dialog controls by id through one message sender, keeps edit fields and their up-downs
 * in step, and paints owner-drawn items. The show and enable helpers change a window first and
 * then hand it to Ui_UpDownFollowBuddy, which reads the resulting state back from the windows.
 * Painting works on the device context lent by the DRAWITEMSTRUCT; the background has to be filled
 * before pictures and text, which are laid over it. Pictures come from a library another loaded
 * module hands out, and without it the text still lands at its usual place.
 */
#include "common/ui_controls.h"

#include <cstring>
#include <vector>

#include "common/mytab_record.h"
#include "common/page_context.h"
#include "common/safe_format.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_resource.h"
#include "platform/win_shell.h"

namespace {

LRESULT Send(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessageW(dialog, id, message, wParam, lParam);
}
LPARAM TextParam(LPCWSTR text) {
  return reinterpret_cast<LPARAM>(text);
}

// The page state's My Tab record when it begins with its marker.
const BYTE* MyTabRecord(const Ui_PageState* state) {
  if (!state || !state->pMyTabRecord) return nullptr;
  const BYTE* record = static_cast<const BYTE*>(state->pMyTabRecord);
  // Reads four bytes whatever the record holds, so a pMyTabRecord that is not null must point at
  // that many readable bytes.
  return std::memcmp(record, UI_MYTAB_RECORD_MARKER, 4) == 0 ? record : nullptr;
}

// Draws the text of an owner-drawn item at x, y in the colour its state asks.
BOOL DrawItemText(const DRAWITEMSTRUCT* item, int x, int y, LPCWSTR text) {
  // No text counts as success, so an item with an icon alone does not look like a failed draw.
  if (!text) return TRUE;
  COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
  if (item->itemState & ODS_SELECTED) colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
  // Tested after the selection on purpose of order: an item both selected and disabled ends up
  // grey.
  if (item->itemState & ODS_DISABLED) colour = GetSysColor(COLOR_GRAYTEXT);
  const COLORREF oldColour = SetTextColor(item->hDC, colour);
  const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
  const BOOL drawn = TextOutW(item->hDC, x, y, text, lstrlenW(text));
  // The device context belongs to the control that asked for the drawing, so its mode and colour
  // go back as they were.
  SetBkMode(item->hDC, oldMode);
  SetTextColor(item->hDC, oldColour);
  return drawn;
}

// Half a dialog base unit, the margin of pictures and texts.
int HalfBaseUnit() {
  // The low word is the horizontal unit of the system font, not of the dialog's own font; a unit
  // of 8 gives a margin of 4 pixels.
  return LOWORD(GetDialogBaseUnits()) / 2;
}

// A bitmap of the image library; deleted with the object.
class LibraryBitmap {
 public:
  LibraryBitmap(HINSTANCE library, int id)
      : bitmap_(library && id ? LoadBitmapW(library, MAKEINTRESOURCEW(id)) : nullptr) {}
  ~LibraryBitmap() {
    if (bitmap_) DeleteObject(bitmap_);
  }
  // A copy would hold the same handle and delete the bitmap twice.
  LibraryBitmap(const LibraryBitmap&) = delete;
  LibraryBitmap& operator=(const LibraryBitmap&) = delete;
  HBITMAP get() const { return bitmap_; }

 private:
  HBITMAP bitmap_;
};

// Blits a cell of the strips: the mask with SRCAND, then the image with
// SRCINVERT (SRCAND when there is no mask), in black on white.
void DrawCell(HDC dc, int x, int y, int width, int height, HBITMAP image, HBITMAP mask,
              int sourceY) {
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  // A monochrome bitmap takes its colours from the target: 0 bits turn into the text colour, 1
  // bits into the background colour. With black and white set here, a white mask pixel leaves the
  // target as it is under SRCAND and a black one clears it to 0. SRCINVERT then puts the image's
  // colour on the cleared pixels, while black image pixels leave the rest unchanged.
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  HGDIOBJ old = nullptr;
  if (mask) {
    old = SelectObject(memory, mask);
    BitBlt(dc, x, y, width, height, memory, 0, sourceY, SRCAND);
  }
  if (image) {
    HGDIOBJ previous = SelectObject(memory, image);
    // Keeps the bitmap the memory context was created with. After a mask, the second SelectObject
    // returns the mask, which must not be taken for it.
    if (!old) old = previous;
    BitBlt(dc, x, y, width, height, memory, 0, sourceY, mask ? SRCINVERT : SRCAND);
  }
  // Deselects the caller's bitmaps, since a bitmap still selected into a context cannot be deleted
  // by ~LibraryBitmap.
  if (old) SelectObject(memory, old);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  DeleteDC(memory);
}

// The top of a line of text centred in the item.
int CentredTextTop(const DRAWITEMSTRUCT* item) {
  TEXTMETRICW metrics = {};
  GetTextMetricsW(item->hDC, &metrics);
  // Uses the font now selected in the context. An item from 100 to 120 with text 16 high gives 100
  // + (20 - 16) / 2 = 102.
  return item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - metrics.tmHeight) / 2;
}

BOOL DrawIconAndText(const DRAWITEMSTRUCT* item, HICON icon, LPCWSTR text) {
  if (!item) return FALSE;
  const int size = item->rcItem.bottom - item->rcItem.top;
  if (icon)
    DrawIconEx(item->hDC, item->rcItem.left, item->rcItem.top, icon, size, size, 0, nullptr,
               DI_NORMAL);
  // The indent is 4 only for a combo's edit field without an icon. List entries without an icon
  // keep 20, so their text lines up with entries that have one.
  const int indent = !icon && (item->itemState & ODS_COMBOBOXEDIT) ? 4 : 20;
  return DrawItemText(item, item->rcItem.left + indent, item->rcItem.top + 1, text);
}

}  // namespace

LRESULT Ui_LimitText(HWND d, int id, int maximum) {
  return Send(d, id, EM_LIMITTEXT, static_cast<WPARAM>(maximum));
}
// Use the returned index for Ui_ComboSetItemData: a sorting combo may place the entry anywhere,
// not just at the end.
LRESULT Ui_ComboAddString(HWND d, int id, WPARAM unused, LPCWSTR text) {
  return Send(d, id, CB_ADDSTRING, unused, TextParam(text));
}
// An index of -1 appends, and the entry stays where it is put even in a sorting combo.
LRESULT Ui_ComboInsertString(HWND d, int id, int index, LPCWSTR text) {
  return Send(d, id, CB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(text));
}
LRESULT Ui_ComboSetItemData(HWND d, int id, int index, LPARAM data) {
  return Send(d, id, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}
// An index of -1 clears the selection and returns CB_ERR although nothing failed. The combo sends
// no CBN_SELCHANGE for this message, so dependent controls have to be refreshed by the caller.
LRESULT Ui_ComboSetCurSel(HWND d, int id, int index) {
  return Send(d, id, CB_SETCURSEL, static_cast<WPARAM>(index));
}
// CB_ERR (-1) means no selection; 0 can be the first entry or a control the template lacks.
LRESULT Ui_ComboGetCurSel(HWND d, int id) {
  return Send(d, id, CB_GETCURSEL);
}
LRESULT Ui_ComboGetCount(HWND d, int id) {
  return Send(d, id, CB_GETCOUNT);
}
LRESULT Ui_ComboGetItemData(HWND d, int id, int index) {
  return Send(d, id, CB_GETITEMDATA, static_cast<WPARAM>(index));
}
LRESULT Ui_ComboResetContent(HWND d, int id) {
  return Send(d, id, CB_RESETCONTENT);
}
// Checking a radio button this way does not clear the others of its group; each needs its own
// call.
LRESULT Ui_ButtonSetCheck(HWND d, int id, WPARAM state) {
  return Send(d, id, BM_SETCHECK, state);
}
LRESULT Ui_ButtonGetCheck(HWND d, int id) {
  return Send(d, id, BM_GETCHECK);
}
LRESULT Ui_ListAddString(HWND d, int id, LPCWSTR text) {
  return Send(d, id, LB_ADDSTRING, 0, TextParam(text));
}
LRESULT Ui_ListInsertString(HWND d, int id, int index, LPCWSTR text) {
  return Send(d, id, LB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(text));
}
LRESULT Ui_ListSetItemData(HWND d, int id, int index, LPARAM data) {
  return Send(d, id, LB_SETITEMDATA, static_cast<WPARAM>(index), data);
}
LRESULT Ui_ListSetCurSel(HWND d, int id, int index) {
  return Send(d, id, LB_SETCURSEL, static_cast<WPARAM>(index));
}
LRESULT Ui_ListGetCurSel(HWND d, int id) {
  return Send(d, id, LB_GETCURSEL);
}
LRESULT Ui_ListGetCount(HWND d, int id) {
  return Send(d, id, LB_GETCOUNT);
}
LRESULT Ui_ListGetItemData(HWND d, int id, int index) {
  return Send(d, id, LB_GETITEMDATA, static_cast<WPARAM>(index));
}
// The message carries no buffer size, so the buffer must already hold the entry's text and its
// terminating null.
LRESULT Ui_ListGetText(HWND d, int id, int index, LPWSTR buffer) {
  return Send(d, id, LB_GETTEXT, static_cast<WPARAM>(index), TextParam(buffer));
}
LRESULT Ui_ListResetContent(HWND d, int id) {
  return Send(d, id, LB_RESETCONTENT);
}
// TRUE redraws the thumb at once. The trackbar keeps the position within its range and sends no
// scroll message to the dialog.
LRESULT Ui_TrackbarSetPos(HWND d, int id, int position) {
  return Send(d, id, TBM_SETPOS, TRUE, position);
}
void Ui_UpDownSetBuddy(HWND d, int id, int buddyId) {
  Send(d, id, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(d, buddyId)));
}
void Ui_UpDownSetBase(HWND d, int id, int base) {
  if (Send(d, id, UDM_GETBASE) != base) Send(d, id, UDM_SETBASE, static_cast<WPARAM>(base));
}
// The upper end goes in the low word and the lower end in the high word, each cut to 16 bits: a
// maximum of 99 and a minimum of 1 travel as 0x00010063.
void Ui_UpDownSetRange(HWND d, int id, int maximum, int minimum) {
  Send(d, id, UDM_SETRANGE, 0, MAKELPARAM(maximum, minimum));
}
int Ui_UpDownSetPos(HWND d, int id, int position) {
  const LRESULT previous = Send(d, id, UDM_SETPOS, 0, MAKELPARAM(position, 0));
  // The cast restores the sign: a previous position of -5 arrives as 0xFFFB and comes back as -5.
  return static_cast<int16_t>(previous & 0xFFFF);
}
int Ui_UpDownGetPos(HWND d, int id) {
  return static_cast<int>(Send(d, id, UDM_GETPOS) & 0xFFFF);
}

void Ui_FocusControl(HWND d, int id) {
  // Lets the dialog move the focus, with TRUE saying that wParam is a window handle. Unlike a bare
  // SetFocus, this also updates the default button and selects the text of an edit.
  SendMessageW(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, id)), TRUE);
}
void Ui_MoveFocusTo(HWND d, int id) {
  HWND control = GetDlgItem(d, id);
  // A control that already has the focus is left alone, so the caret and selection of an edit in
  // use survive.
  if (!control || GetFocus() != control) Ui_FocusControl(d, id);
}
namespace {
bool IsUpDown(HWND window) {
  WCHAR name[32] = {};
  return GetClassNameW(window, name, 32) > 0 && lstrcmpiW(name, UPDOWN_CLASSW) == 0;
}
// Reads the window's own style bit; IsWindowVisible would also answer no while a parent is hidden.
bool Shown(HWND window) {
  return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}
}  // namespace

void Ui_UpDownFollowBuddy(HWND window) {
  HWND parent = window ? GetParent(window) : nullptr;
  if (!parent) return;
  if (IsUpDown(window)) {
    // An up-down enabled on its own stays disabled beside a disabled or
    // hidden buddy.
    HWND buddy = reinterpret_cast<HWND>(SendMessageW(window, UDM_GETBUDDY, 0, 0));
    // This branch can only take the enabled state away. An up-down that is disabled, or has no
    // buddy, stays as it is.
    if (buddy && IsWindowEnabled(window) && (!Shown(buddy) || !IsWindowEnabled(buddy)))
      EnableWindow(window, FALSE);
    return;
  }
  const bool shown = Shown(window);
  const bool enabled = shown && IsWindowEnabled(window);
  // Buddies are looked for among the children of the same parent, so an up-down placed under
  // another window is not found.
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == window || !IsUpDown(child)) continue;
    if (reinterpret_cast<HWND>(SendMessageW(child, UDM_GETBUDDY, 0, 0)) != window) continue;
    // Hidden with its buddy; shown again by whoever shows it.
    if (!shown && Shown(child)) ShowWindow(child, SW_HIDE);
    // An up-down hidden just above, or hidden on its own, is disabled here. When a hidden pair is
    // shown again through Ui_ShowWindowEnabled, either may come first: the second call finds both
    // visible and leaves both enabled.
    EnableWindow(child, enabled && Shown(child) ? TRUE : FALSE);
  }
}
void Ui_ShowWindowEnabled(HWND window, BOOL show) {
  if (!window) return;
  ShowWindow(window, show ? SW_SHOW : SW_HIDE);
  EnableWindow(window, show);
  // Has to come last, because it reads the visibility and enabled state that the two calls above
  // have just set.
  Ui_UpDownFollowBuddy(window);
}
void Ui_ShowControl(HWND d, int id, BOOL show) {
  Ui_ShowWindowEnabled(GetDlgItem(d, id), show);
}
void Ui_EnableWindowIfVisible(HWND window, BOOL enable) {
  if (!window) return;
  if (!enable) {
    EnableWindow(window, FALSE);
    Ui_UpDownFollowBuddy(window);
    return;
  }
  // The control's own visibility: a page refreshed before the sheet shows
  // it (its first PSN_SETACTIVE) still enables its shown controls.
  const BOOL shown = (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) ? TRUE : FALSE;
  EnableWindow(window, shown);
  Ui_UpDownFollowBuddy(window);
}
void Ui_EnableControl(HWND d, int id, BOOL enable) {
  Ui_EnableWindowIfVisible(GetDlgItem(d, id), enable);
}
BOOL Ui_IsKeyDown(int virtualKey) {
  // The high bit means down. GetKeyState tells the state as of the last input message this thread
  // took from its queue, which suits code answering a key message.
  return (GetKeyState(virtualKey) & 0x8000) ? TRUE : FALSE;
}
BOOL Ui_IsEnterKeyDown(void) {
  return Ui_IsKeyDown(VK_RETURN);
}
BOOL Ui_AllowEnterKey(HWND, const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state || !Ui_IsEnterKeyDown()) return TRUE;
  // The Enter-key flag is set while a popup runs, and the popup clears the
  // marker meanwhile: the record counts whatever its marker.
  const auto* record = static_cast<const Tab_MyTabRecord*>(state->pMyTabRecord);
  return record && record->bPopupOpen ? FALSE : TRUE;
}

void Ui_FillItemBackground(const DRAWITEMSTRUCT* item, int inflate) {
  if (!item) return;
  RECT r = item->rcItem;
  InflateRect(&r, inflate, inflate);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  // Disabled list box items keep the window colour and show their state by grey text alone; other
  // controls, such as combos, also get a grey or inactive-caption background.
  const bool greyed = (item->itemState & ODS_DISABLED) && item->CtlType != ODT_LISTBOX;
  int colour = selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  if (greyed) colour = selected ? COLOR_INACTIVECAPTION : COLOR_BTNFACE;
  HBRUSH brush = CreateSolidBrush(GetSysColor(colour));
  FillRect(item->hDC, &r, brush);
  DeleteObject(brush);
}
void Ui_DrawItemFocus(const DRAWITEMSTRUCT* item, int inflate) {
  if (!item) return;
  RECT r = item->rcItem;
  InflateRect(&r, inflate, inflate);
  // DrawFocusRect inverts pixels, so a second call with the same rectangle removes the frame. The
  // background must be painted before it, not after.
  DrawFocusRect(item->hDC, &r);
}
BOOL Ui_DrawIconTextItemEx(const DRAWITEMSTRUCT* item, int systemIconId, LPCWSTR text) {
  HICON icon = systemIconId ? LoadIconW(nullptr, MAKEINTRESOURCEW(systemIconId)) : nullptr;
  return DrawIconAndText(item, icon, text);
}
void Ui_DrawIconTextItem(const DRAWITEMSTRUCT* item, int systemIconId, LPCWSTR text) {
  Ui_DrawIconTextItemEx(item, systemIconId, text);
}
void Ui_DrawModuleIconTextItem(const DRAWITEMSTRUCT* item, HINSTANCE module, int iconId,
                               LPCWSTR text) {
  // LoadIconW returns a shared icon, which must not be destroyed after the drawing.
  HICON icon = iconId ? LoadIconW(module, MAKEINTRESOURCEW(iconId)) : nullptr;
  DrawIconAndText(item, icon, text);
}

void Ui_CenterUnderTrackbarThumb(HWND d, const void*, int trackbarId, int controlId) {
  HWND control = GetDlgItem(d, controlId);
  if (!GetDlgItem(d, trackbarId) || !control) return;
  // The thumb is measured at 0, and the trackbar stays there; a caller that wants another position
  // sets it afterwards.
  Ui_TrackbarSetPos(d, trackbarId, 0);
  RECT thumb = {}, channel = {};
  Send(d, trackbarId, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  Send(d, trackbarId, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  // The thumb's rectangle is in the trackbar's client co-ordinates.
  POINT origin = {0, 0};
  MapWindowPoints(GetDlgItem(d, trackbarId), d, &origin, 1);
  RECT placed = {};
  GetWindowRect(control, &placed);
  MapWindowPoints(nullptr, d, reinterpret_cast<LPPOINT>(&placed), 2);
  const int width = placed.right - placed.left;
  // With the trackbar at x 20 and a thumb from 10 to 21, the centre is 20 + 10 + 12 / 2 = 36. A
  // control 41 wide then starts at 36 - 21 = 15.
  const int centre = origin.x + thumb.left + (thumb.right - thumb.left + 1) / 2;
  // FALSE repaints neither the old nor the new place of the control.
  MoveWindow(control, centre - (width + 1) / 2, placed.top, width, placed.bottom - placed.top,
             FALSE);
}

void Ui_ValidateControlArea(const void* pageState, HWND d, int controlId) {
  HWND control = GetDlgItem(d, controlId);
  if (!d || !control) return;
  HWND target = d;
  if (MyTabRecord(static_cast<const Ui_PageState*>(pageState))) target = GetAncestor(d, GA_ROOT);
  if (!target) return;
  RECT r = {};
  GetWindowRect(control, &r);
  // The rectangle must be in the client co-ordinates of the window being validated, hence the
  // mapping to target and not to the dialog.
  MapWindowPoints(nullptr, target, reinterpret_cast<LPPOINT>(&r), 2);
  ValidateRect(target, &r);
}

BOOL Ui_HitTestControlList(HWND d, HWND target, POINT screenPoint, const int* ids) {
  if (!d || !target || !ids) return FALSE;
  // 0 selects the test by position below. A disabled control gets no mouse input and the dialog is
  // the target instead, so its rectangle is the way to find it. A target whose own id is 0 is
  // tested by position too.
  const int targetId = target == d ? 0 : GetDlgCtrlID(target);
  POINT client = screenPoint;
  ScreenToClient(d, &client);
  for (const int* id = ids; *id > 0; ++id) {
    if (targetId != 0) {
      if (targetId == *id) return TRUE;
      continue;
    }
    HWND control = GetDlgItem(d, *id);
    if (!control) continue;
    RECT r = {};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, d, reinterpret_cast<LPPOINT>(&r), 2);
    // PtInRect leaves out the right and bottom edges: a control from 10 to 20 contains 19 but not
    // 20.
    if (PtInRect(&r, client)) return TRUE;
  }
  return FALSE;
}

void Ui_FormatControlText(HWND d, int id, int a, int b) {
  HWND control = GetDlgItem(d, id);
  if (!control) return;
  WCHAR format[64] = {};
  GetWindowTextW(control, format, 64);
  WCHAR text[64] = {};
  // The control's text is its own format, so the numbers go in once: "%d - %d" with 1 and 99
  // becomes "1 - 99", and a later call finds no place left for new numbers.
  Ui_SafeFormat(text, 64, format, {Ui_FormatArg::Int(a), Ui_FormatArg::Int(b)});
  SetWindowTextW(control, text);
}

void Ui_GetBitmapSize(HBITMAP bitmap, int* width, int* height) {
  BITMAP info = {};
  // GetObjectW returns the number of bytes it stored, so a handle of another kind of object fails
  // the comparison and yields 0 by 0.
  const bool whole = bitmap && GetObjectW(bitmap, sizeof info, &info) == sizeof info;
  if (width) *width = whole ? info.bmWidth : 0;
  if (height) *height = whole ? info.bmHeight : 0;
}

HPALETTE Ui_CreateDibPalette(const BITMAPINFOHEADER* header) {
  if (!header) return nullptr;
  int entries = 0;
  if (header->biBitCount == 1) entries = 2;
  if (header->biBitCount == 4) entries = 16;
  if (header->biBitCount == 8) entries = 256;
  // LOGPALETTE already contains one entry, so the block has one to spare: 256 colours take 8 + 4 *
  // 256 = 1032 bytes.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (entries ? entries : 1));
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(entries);
  // The table is taken to start 40 bytes in and to be full length, as biClrUsed is not consulted;
  // the caller must supply all 2, 16 or 256 colours.
  const auto* colours =
      reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + 40);
  for (int i = 0; i < entries; ++i) {
    palette->palPalEntry[i].peRed = colours[i].rgbRed;
    palette->palPalEntry[i].peGreen = colours[i].rgbGreen;
    palette->palPalEntry[i].peBlue = colours[i].rgbBlue;
    palette->palPalEntry[i].peFlags = 0;
  }
  // The caller owns the palette and releases it with DeleteObject.
  return CreatePalette(palette);
}

HINSTANCE Ui_GetImageLibrary(void) {
  // Finds the module without loading it or adding a reference, so there is nothing to free.
  HMODULE ui = GetModuleHandleW(u"QUARTENU.DLL");
  if (!ui) return nullptr;
  using ImageLibraryQuery = HINSTANCE(WINAPI*)(void);
  auto query = reinterpret_cast<ImageLibraryQuery>(GetProcAddress(ui, "GetImgResInst"));
  return query ? query() : nullptr;
}

void Ui_DrawBitmapTextItem(const DRAWITEMSTRUCT* item, int systemIconId, int imageId, int maskId,
                           int strip, LPCWSTR text, int size, int sourceWidth) {
  if (!item || size <= 0) return;
  const int half = HalfBaseUnit();
  const int height = item->rcItem.bottom - item->rcItem.top;
  const int top = item->rcItem.top + (height - size) / 2;
  const bool iconColumn = systemIconId != UI_NO_ICON_COLUMN;
  // With a half unit of 4 the icon column takes 20 pixels. A picture 32 wide then starts 24 from
  // the item's left and the text 60; without the column they start at 4 and 40.
  const int column = iconColumn ? half + 16 : 0;
  if (iconColumn && systemIconId) {
    if (HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(systemIconId)))
      DrawIconEx(item->hDC, item->rcItem.left + half, top, icon, size, size, 0, nullptr, DI_NORMAL);
  }
  HINSTANCE library = Ui_GetImageLibrary();
  LibraryBitmap image(library, imageId), mask(library, maskId);
  // One bitmap is enough here. The cells lie below each other, counted from 0, so strip 2 of size
  // 16 starts at row 32.
  if (image.get() || mask.get())
    DrawCell(item->hDC, item->rcItem.left + half + column, top, sourceWidth, size, image.get(),
             mask.get(), strip * size);
  DrawItemText(item, item->rcItem.left + column + sourceWidth + 2 * half, CentredTextTop(item),
               text);
}

void Ui_DrawBitmapItem32(const DRAWITEMSTRUCT* item, int imageId, int maskId, int strip,
                         LPCWSTR text) {
  Ui_DrawBitmapTextItem(item, UI_NO_ICON_COLUMN, imageId, maskId, strip, text, 32, 32);
}

void Ui_DrawBitmap32TextItem(const DRAWITEMSTRUCT* item, int imageId, int maskId, int strip,
                             LPCWSTR text, int overlayImageId, int overlayMaskId) {
  if (!item) return;
  const int half = HalfBaseUnit();
  const int top = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - 32) / 2;
  const int left = item->rcItem.left + half;
  HINSTANCE library = Ui_GetImageLibrary();
  LibraryBitmap image(library, imageId), mask(library, maskId);
  if (image.get() && mask.get()) {
    DrawCell(item->hDC, left, top, 32, 32, image.get(), mask.get(), strip * 32);
    if (overlayImageId && overlayMaskId) {
      LibraryBitmap overlay(library, overlayImageId), overlayMask(library, overlayMaskId);
      if (overlay.get() && overlayMask.get())
        DrawCell(item->hDC, left, top, 32, 32, overlay.get(), overlayMask.get(), 0);
    }
  }
  // The text keeps its indent even when no picture was drawn, so the items of a list stay aligned.
  DrawItemText(item, item->rcItem.left + 2 * half + 32, CentredTextTop(item), text);
}

void Ui_CenterOnDesktop(HWND window) {
  if (!window) return;
  RECT desktop = {}, placed = {};
  GetClientRect(GetDesktopWindow(), &desktop);
  GetWindowRect(window, &placed);
  const int width = placed.right - placed.left;
  const int height = placed.bottom - placed.top;
  // On a desktop 1920 wide, a window 401 wide goes to 960 - 200 = 760.
  const int x = (desktop.left + desktop.right) / 2 - width / 2;
  const int y = (desktop.top + desktop.bottom) / 2 - height / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL Ui_OpenUrl(HWND window, LPCWSTR target) {
  HINSTANCE result = ShellExecuteW(window, u"open", target, nullptr, nullptr, SW_SHOWNORMAL);
  // The result is a status number in the shape of a handle; values up to 32 are error codes, such
  // as 2 for a file not found.
  return reinterpret_cast<INT_PTR>(result) > 32 ? TRUE : FALSE;
}
