// The list of the printer's overlays (popup 3141), opened from the
// "Printer Overlay" popup for one side: the 100 overlays with what the
// printer reports of each, in the user's order, sortable by any column
// (ascending, descending, back to the opening order). OK hands the picked
// overlay to the opener through the page state and keeps the list's order
// for the user (the number lists of the opener follow it).
#include <cstring>

#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/overlay/device_overlay_popups.h"
#include "uiproc/stores/overlay/device_overlay_entry.h"
#include "uiproc/stores/overlay/device_overlay_order.h"

namespace {

constexpr int kList = OVL_DEVFILE_LIST;
constexpr int kColumns = OVL_DEVFILE_COLUMNS;
constexpr int kTextChars = 128;
constexpr int kIconAscending = 1092;
constexpr int kIconDescending = 1091;

// Two lists share the array: pairs of control and help number ended by 0, 0, then single control
// numbers ended by one 0. Both end marks must stay when a control is added.
const int32_t kHelpTable[] = {3142, 13490, 3143, 13490, 0, 0,
                              // may not change settings
                              3142, 3143, 0};

// One list column: the key of its title among the popup's display strings, its text alignment and
// its starting width in pixels.
struct Column {
  LPCSTR Key;
  int Format;
  int Width;
};
// The position in this table is the column index used everywhere else: CellText picks the field by
// it and column 0 must stay the number. A column moved here has to move in CellText too.
const Column kColumnTable[kColumns] = {
    {"DevOvlDevListNO", LVCFMT_CENTER, 35},   {"DevOvlDevListName", LVCFMT_LEFT, 100},
    {"DevOvlDevListPaper", LVCFMT_LEFT, 100}, {"DevOvlDevListOrientation", LVCFMT_LEFT, 100},
    {"DevOvlDevListColor", LVCFMT_LEFT, 80},  {"DevOvlDevListResolution", LVCFMT_LEFT, 80},
    {"DevOvlDevListDate", LVCFMT_LEFT, 100},
};

// The values take part in arithmetic: ColumnClicked steps through them with (Sort + 1) % 3, so 0,
// 1, 2 must stay consecutive and in this order.
enum SortState { kUnsorted = 0, kAscending = 1, kDescending = 2 };

// The popup's working state (one popup is open at a time).
struct PopupState {
  HWND Hints;
  // Column of the last sort. It is 0 after Prepare with Sort unsorted, so a first click on the
  // number column steps to ascending just as a first click on another column does.
  int SortColumn;
  int Sort;
  // Row at which number n stood when the popup opened, at n - 1: the
  // unsorted order.
  int Position[DEVOVL_ORDER_COUNT];
  // The list's own window procedure, which the subclass ListProc passes messages on to and which
  // is put back when the popup is destroyed.
  WNDPROC ListProc;
  // Owned by the popup: it is taken off the header and destroyed in WM_DESTROY.
  HIMAGELIST HeaderImages;
};
// The settings when the popup opened. The popup is opened from the
// "Printer Overlay" popup, whose backup the pattern's record holds: this
// one keeps its own.
OEMDEV g_backup;
// File-wide because ListProc and CompareRows are called by the system and the list, which hand
// them no popup state.
PopupState g_popup;

// Null when the table is not found; MakeColumns then leaves the titles empty.
const Cfg_DispStringRow* Strings() {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_DevOvlDevFile", 0);
  return table ? table->Rows : nullptr;
}

// Text of columns 1 to 6, the date being the default case. Column 0 is not served here, since Fill
// formats the number itself. The pointer refers into the entry and is not to be freed.
LPCWSTR CellText(const Tab_DevOvlEntry& e, int column) {
  switch (column) {
    case 1:
      return e.szName;
    case 2:
      return e.szPaper;
    case 3:
      return e.szOrientation;
    case 4:
      return e.szColor;
    case 5:
      return e.szResolution;
    default:
      return e.szDate;
  }
}

// Column 0 inserts the row and the other columns only set text in it, so a row's column 0 has to
// be written first. The parameter is stored with column 0 and ignored for the rest.
void SetCell(HWND view, int row, int column, LPCWSTR text, LPARAM param) {
  LVITEMW item = {};
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<LPWSTR>(text);
  if (column == 0) {
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.lParam = param;
    SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  } else {
    item.mask = LVIF_TEXT;
    SendMessageW(view, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
}

void GetCell(HWND view, int row, int column, LPWSTR text, int chars) {
  // Emptied first, so that a failed read leaves an empty string and not whatever the caller's
  // buffer held.
  text[0] = 0;
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = chars;
  SendMessageW(view, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The overlay number a row shows ("%4d": its digits read as a decimal
// number); 0 when the text holds none.
int RowNumber(HWND view, int row) {
  WCHAR text[16];
  GetCell(view, row, 0, text, 16);
  // Characters other than digits are skipped, which drops the padding: for "  42" the blanks leave
  // n at 0, then 4 gives 4 and 2 gives 4 * 10 + 2 = 42.
  int n = 0;
  for (const WCHAR* c = text; *c; ++c)
    if (*c >= u'0' && *c <= u'9') n = n * 10 + (*c - u'0');
  return n;
}

int RowCount(HWND view) {
  const LRESULT n = SendMessageW(view, LVM_GETITEMCOUNT, 0, 0);
  return n > 0 ? static_cast<int>(n) : 0;
}

void MakeColumns(HWND view) {
  const Cfg_DispStringRow* strings = Strings();
  for (int i = 0; i < kColumns; ++i) {
    WCHAR title[kTextChars] = {};
    if (strings) Ui_GetDisplayString(strings, kColumnTable[i].Key, title, kTextChars);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = kColumnTable[i].Format;
    column.cx = kColumnTable[i].Width;
    column.pszText = title;
    SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(&column));
  }
}

// The header's sort marks: ascending (image 0) and descending (image 1).
void SetHeaderImages(HWND view) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
  if (!header) return;
  if (auto old = reinterpret_cast<HIMAGELIST>(SendMessageW(header, HDM_GETIMAGELIST, 0, 0)))
    ImageList_Destroy(old);
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
  const HINSTANCE library = GetImgResInst();
  // The order of the icons fixes their image index: the ascending one is added first and becomes
  // 0, the descending one 1, as MarkColumn expects.
  for (int id : {kIconAscending, kIconDescending}) {
    auto icon = static_cast<HICON>(
        library ? LoadImageW(library, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0) : nullptr);
    if (images && icon) ImageList_AddIcon(images, icon);
  }
  g_popup.HeaderImages = images;
  SendMessageW(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
}

void MarkColumn(HWND view, int column, int sort) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
  if (!header) return;
  HDITEMW item = {};
  item.mask = HDI_FORMAT;
  // The present format is read first because writing it back replaces all of it; only the image
  // bits are changed, so the title's alignment survives.
  SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
  item.fmt &= ~(HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
  if (sort != kUnsorted) {
    item.mask |= HDI_IMAGE;
    item.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
    item.iImage = sort == kAscending ? 0 : 1;
  }
  SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
}

// The list paints whole rows: what is invalid is widened to the client's
// width before the list paints.
LRESULT CALLBACK ListProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    RECT update{};
    // FALSE in both calls leaves the background unerased. The wider area is added to the update
    // region before the old procedure starts painting, so that one paint covers it all.
    if (GetUpdateRect(view, &update, FALSE)) {
      RECT client{};
      GetClientRect(view, &client);
      update.left = client.left;
      update.right = client.right;
      InvalidateRect(view, &update, FALSE);
    }
  }
  return g_popup.ListProc ? CallWindowProcW(g_popup.ListProc, view, message, wParam, lParam)
                          : DefWindowProcW(view, message, wParam, lParam);
}

// Adds the rows in the user's order and notes where each number stands. Numbers count from 1 while
// the table and Position count from 0, hence n - 1; this relies on the loaded numbers lying in 1
// to DEVOVL_ORDER_COUNT. With an order beginning 3, 1, 2, row 0 shows overlay 3 and Position[2]
// becomes 0.
void Fill(HWND popup, const void* context) {
  HWND view = GetDlgItem(popup, kList);
  const Tab_DevOvlEntry* table = Tab_DevOvlTableOf(context);
  DevOvl_OrderList order{};
  DevOvl_LoadOrder(context, &order);
  const Ui_PageState* state = Ui_GetPageState(context);
  // 0 stands for no choice: it matches no overlay number, so no row is selected.
  const int chosen = state ? state->nDevOvlChosen : 0;
  int chosenRow = -1;
  for (int j = 0; j < DEVOVL_ORDER_COUNT; ++j) {
    const int n = static_cast<int>(order.Numbers[j]);
    WCHAR number[16];
    wsprintfW(number, u"%4d", n);
    // The parameter is the row's own index, which is how CompareRows finds the row again.
    SetCell(view, j, 0, number, j);
    // Without a table the rows still appear, with their numbers only.
    for (int c = 1; table && c < kColumns; ++c) SetCell(view, j, c, CellText(table[n - 1], c), 0);
    g_popup.Position[n - 1] = j;
    if (n == chosen) chosenRow = j;
  }
  if (chosenRow >= 0) {
    LVITEMW item = {};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(chosenRow),
                 reinterpret_cast<LPARAM>(&item));
    SendMessageW(view, LVM_ENSUREVISIBLE, static_cast<WPARAM>(chosenRow), FALSE);
  }
  // For the last column this setting stretches the width over what is left of the list.
  SendMessageW(view, LVM_SETCOLUMNWIDTH, kColumns - 1, LVSCW_AUTOSIZE_USEHEADER);
}

HWND Hints(HWND, const void*) {
  return g_popup.Hints;
}

// The order matters: the state is cleared before anything is stored in it, the settings are copied
// before DoConstraints runs, so that Cancel goes back to what stood before the check, and the
// columns exist before Fill sets text in them.
void Prepare(HWND popup, const void* context) {
  g_popup = {};
  if (const OEMDEV* s = Ui_GetPrivateDevMode(context)) std::memcpy(&g_backup, s, sizeof g_backup);
  g_popup.Hints = CreateToolWnd(popup);
  HWND view = GetDlgItem(popup, kList);
  g_popup.ListProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
  MakeColumns(view);
  SetHeaderImages(view);
  Fill(popup, context);
  DoConstraints(0, popup, g_popup.Hints, 0, -1, 0);
}

// Two rows by their parameters (their indexes when the sort began).
int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM list) {
  HWND view = reinterpret_cast<HWND>(list);
  const int a = static_cast<int>(first), b = static_cast<int>(second);
  if (g_popup.Sort == kUnsorted) {
    const int na = RowNumber(view, a), nb = RowNumber(view, b);
    // A number outside the range has no entry in Position, so the row's present index serves
    // instead.
    const int pa = na >= 1 && na <= DEVOVL_ORDER_COUNT ? g_popup.Position[na - 1] : a;
    const int pb = nb >= 1 && nb <= DEVOVL_ORDER_COUNT ? g_popup.Position[nb - 1] : b;
    return pa > pb ? 1 : -1;
  }
  WCHAR ta[kTextChars + 1], tb[kTextChars + 1];
  GetCell(view, a, g_popup.SortColumn, ta, kTextChars + 1);
  GetCell(view, b, g_popup.SortColumn, tb, kTextChars + 1);
  int result = lstrcmpW(ta, tb);
  // Equal cells are ordered by number. Comparing these as text works because "%4d" pads them to
  // one width: "   9" comes before "  10", where "9" would come after "10".
  if (result == 0) {
    GetCell(view, a, 0, ta, kTextChars + 1);
    GetCell(view, b, 0, tb, kTextChars + 1);
    result = lstrcmpW(ta, tb);
  }
  result = result < 0 ? -1 : result > 0 ? 1 : 0;
  // The tie-break is turned round as well: of two rows with the same paper, numbers 3 and 7 stand
  // as 3, 7 when ascending and as 7, 3 when descending.
  return g_popup.Sort == kDescending ? -result : result;
}

// Repeated clicks on one column go from ascending to descending to the opening order, as (2 + 1) %
// 3 is 0; a click on another column starts at ascending whatever the old column's state was.
INT_PTR ColumnClicked(HWND popup, int column) {
  if (column < 0 || column >= kColumns) return 0;
  HWND view = GetDlgItem(popup, kList);
  // The old mark is removed while SortColumn still names the column that carries it.
  MarkColumn(view, g_popup.SortColumn, kUnsorted);
  if (column == g_popup.SortColumn) {
    g_popup.Sort = (g_popup.Sort + 1) % 3;
  } else {
    g_popup.SortColumn = column;
    g_popup.Sort = kAscending;
  }
  MarkColumn(view, column, g_popup.Sort);
  // CompareRows reads SortColumn and Sort from g_popup, so both must be set by now. The list
  // itself is passed as the sort value, which arrives as the third argument of the comparison.
  SendMessageW(view, LVM_SORTITEMS, reinterpret_cast<WPARAM>(view),
               reinterpret_cast<LPARAM>(CompareRows));
  // The rows have moved but kept their old parameters. They are numbered afresh so that parameter
  // and index agree again for the next sort.
  for (int i = 0, n = RowCount(view); i < n; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    item.lParam = i;
    SendMessageW(view, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // The selection moves with its row, possibly out of view, so the first selected row is scrolled
  // back into sight.
  const LRESULT first = SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  if (first >= 0) SendMessageW(view, LVM_ENSUREVISIBLE, static_cast<WPARAM>(first), FALSE);
  return 1;
}

// OK: the order of the rows is kept for the user (a failed write keeps
// the old one) and the last selected row's number is the one picked.
BOOL OkCheck(HWND popup, const void* context) {
  HWND view = GetDlgItem(popup, kList);
  DevOvl_OrderList order{};
  // Gives every slot a starting value; slots without a row in the list keep it.
  DevOvl_NaturalOrder(&order);
  Ui_PageState* state = Ui_GetPageState(context);
  for (int i = 0, n = RowCount(view); i < n && i < DEVOVL_ORDER_COUNT; ++i) {
    // Rows are taken as they stand, so a sorted list becomes the user's order.
    order.Numbers[i] = static_cast<uint32_t>(RowNumber(view, i));
    const UINT selected = static_cast<UINT>(
        SendMessageW(view, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED));
    // With no row selected the earlier choice stays as it was.
    if (state && (selected & LVIS_SELECTED)) state->nDevOvlChosen = RowNumber(view, i);
  }
  // What the list shows is written only when it is a whole order.
  DevOvl_OrderList checked{};
  if (DevOvl_ParseOrder(reinterpret_cast<const BYTE*>(&order), sizeof order, &checked))
    DevOvl_WriteOrder(context, &checked);
  // Nothing here holds the popup open, not even an order that was not written.
  return TRUE;
}

// Rows fill from the label's left edge to the client's right edge, the
// selected one in the highlight colours; each column's text clipped to
// its column.
void DrawRow(HWND popup, const DRAWITEMSTRUCT* item) {
  HWND view = item->hwndItem;
  const bool focus = (item->itemState & ODS_FOCUS) && GetFocus() == view;
  // An item number of -1 means the list is empty: there is no row to draw, only the focus to show.
  if (item->itemID == static_cast<UINT>(-1)) {
    if (focus) DrawFocusRect(item->hDC, &item->rcItem);
    return;
  }
  const bool selected = item->itemState & ODS_SELECTED;
  RECT client{};
  GetClientRect(view, &client);
  RECT label{};
  // LVM_GETITEMRECT reads the wanted part from the left member before it overwrites the rectangle.
  label.left = LVIR_LABEL;
  SendMessageW(view, LVM_GETITEMRECT, item->itemID, reinterpret_cast<LPARAM>(&label));
  RECT row = item->rcItem;
  row.left = label.left + 1;
  row.right = client.right - 1;
  COLORREF back = static_cast<COLORREF>(SendMessageW(view, LVM_GETTEXTBKCOLOR, 0, 0));
  // These two values are markers and not colours a brush could be made from, so the window colour
  // takes their place.
  if (back == CLR_NONE || back == CLR_DEFAULT) back = GetSysColor(COLOR_WINDOW);
  HBRUSH brush = selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : CreateSolidBrush(back);
  FillRect(item->hDC, &row, brush);
  // Only the brush created here is deleted; the highlight brush belongs to the system.
  if (!selected) DeleteObject(brush);
  SetBkMode(item->hDC, TRANSPARENT);
  SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  int left = item->rcItem.left;
  for (int c = 0; c < kColumns; ++c) {
    const int width = static_cast<int>(SendMessageW(view, LVM_GETCOLUMNWIDTH, c, 0));
    RECT cell = {left, item->rcItem.top, left + width, item->rcItem.bottom};
    // Only the cell's own edge moves to the label. The running left still advances by the full
    // width, so with widths 35 and 100 and a row starting at 0 the second cell spans 35 to 135.
    if (c == 0) cell.left = label.left;
    left += width;
    WCHAR text[kTextChars + 1];
    GetCell(view, static_cast<int>(item->itemID), c, text, kTextChars + 1);
    RECT inner = cell;
    inner.left += c == 0 ? 1 : 3;
    inner.top += 2;
    ExtTextOutW(item->hDC, inner.left, inner.top, ETO_CLIPPED, &cell, text, lstrlenW(text),
                nullptr);
  }
  if (focus) DrawFocusRect(item->hDC, &row);
  (void)popup;
}

// Messages left with handled untouched and a result of 0 go on to the shared popup pattern, OK
// among them.
INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL || HIWORD(wParam) != BN_CLICKED) return 0;
      // Cancel puts back the settings copied in Prepare. The picked overlay and the order need no
      // undoing, because only OkCheck writes them.
      if (OEMDEV* s = Ui_GetPrivateDevMode(Pop_Context(popup)))
        std::memcpy(s, &g_backup, sizeof g_backup);
      EndDialog(popup, IDCANCEL);
      *handled = TRUE;
      return 1;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header || header->idFrom != static_cast<UINT_PTR>(kList) ||
          header->code != LVN_COLUMNCLICK)
        return 0;
      *handled = TRUE;
      // The wider structure may be read only because the code was tested above: LVN_COLUMNCLICK
      // sends an NMLISTVIEW, with the clicked column in iSubItem.
      return ColumnClicked(popup, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != static_cast<UINT>(kList)) return 0;
      DrawRow(popup, item);
      *handled = TRUE;
      return 1;
    }
    // An owner-drawn list asks for its row height while it is being created, before WM_INITDIALOG,
    // so nothing here may depend on g_popup.
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != static_cast<UINT>(kList)) return 0;
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    // The child windows still exist at this point. The old procedure is put back before g_popup
    // forgets it, and the header lets go of the images before they are destroyed, so neither
    // window is left with something that is gone.
    case WM_DESTROY: {
      HWND view = GetDlgItem(popup, kList);
      if (view && g_popup.ListProc)
        SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_popup.ListProc));
      if (HWND header =
              view ? reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0)) : nullptr)
        SendMessageW(header, HDM_SETIMAGELIST, 0, 0);
      if (g_popup.HeaderImages) ImageList_Destroy(g_popup.HeaderImages);
      if (g_popup.Hints) DestroyWindow(g_popup.Hints);
      g_popup = {};
      return 0;
    }
  }
  return 0;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = OVL_DEVFILE_TEMPLATE;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_DevOvlDevFile";
  d.HelpContext = 13480;
  // POP_NO_BACKUP belongs with g_backup: this popup saves and restores the settings itself, in
  // Prepare and on Cancel.
  d.Flags = POP_NO_COMMON_HOOK | POP_NO_DEFAULT | POP_NO_BACKUP;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK OvlDlg_DevOvlDevFileDlgProc(HWND popup, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
