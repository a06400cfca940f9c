// How the user changes the My Tab arrangement: the Edit My Tab popup and
// the context menu of an item, and the icon buttons they draw.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/device_config.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_memory.h"
#include "platform/win_shell.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/popups/mytab/mytab_edit_popup.h"
#include "uiproc/popups/mytab/mytab_menu.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/stores/mytab/mytab_store.h"

namespace {

using tab_mytab::ContextOf;
using tab_mytab::RecordOf;
using tab_mytab::TableOf;

// The hooks of the page that opened the popup, kept in its GWLP_USERDATA.
const Tab_MyTabPageHooks* HooksOf(HWND dialog) {
  // Null until WM_INITDIALOG has stored the pointer, and messages do arrive before that, so
  // callers test it. The popup keeps only the pointer; the hooks must stay alive until the dialog
  // has closed.
  return reinterpret_cast<const Tab_MyTabPageHooks*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

// What Tab_OpenEditMyTab hands the popup's WM_INITDIALOG: the page
// context first, where the framework's dialog runner looks for it.
struct OpenRequest {
  // Has to remain the first member: the pointer to the whole request is what goes out as the
  // dialog parameter, and it is then also a valid pointer to this part.
  Ui_EasySetOptionParam Launch;
  const Tab_MyTabPageHooks* Hooks;
};

// A null result means there is no help table, either because the hooks are not stored yet or
// because the page supplies none.
const Tab_HelpPair* PageHelp(HWND dialog) {
  const Tab_MyTabPageHooks* hooks = HooksOf(dialog);
  return hooks ? hooks->Help : nullptr;
}

// The popup's controls after their move into the statics.
HWND Control(HWND dialog, int id) {
  // GetDlgItem finds direct children only. The dialog is tried first and then the two frames, so
  // the same call works before and after ReparentKeepPosition has moved a control. Code for the
  // lists must go through here, since a plain GetDlgItem on the dialog no longer finds them.
  if (HWND w = GetDlgItem(dialog, id)) return w;
  for (int frame : {TAB_EDIT_ITEM_FRAME, TAB_EDIT_COLUMN_FRAME})
    if (HWND f = GetDlgItem(dialog, frame))
      if (HWND w = GetDlgItem(f, id)) return w;
  return nullptr;
}

// The display-string sections of the standard pages, in My Tab's page
// order (Basics, Layout, Finish, Quality, Cover Page, Overlay, Other).
const char* const kPageSections[TAB_MYTAB_PAGE_COUNT] = {
    "Property_1", "Property_2", "Property_12",   "Property_6",
    "Property_3", "Property_4", "Property_Other"};

// A page that brings its own strings wins over the standard section of the same index. The index
// must lie between 0 and TAB_MYTAB_PAGE_COUNT - 1, as it is used on both arrays unchecked.
const Cfg_DispStringRow* PageStrings(const Tab_MyTabPageRow* pages, int index) {
  if (pages && pages[index].DisplayStrings) return pages[index].DisplayStrings;
  return TableOf(kPageSections[index]);
}

// Both parts must be empty. A row with a key but no control id, or with an id but no key, is an
// ordinary row, and the search goes on past it.
bool RowEnd(const Cfg_DispStringRow* row) {
  return !row->ControlIds[0] && !row->Key[0];
}

// The row of the standard pages' tables whose first id is id, and the next
// row of its table.
const Cfg_DispStringRow* FindRow(const Tab_MyTabPageRow* pages, int id) {
  // The result points into the string table itself, not to a copy; Tab_GetMyTabItemLabel relies on
  // that when it reads the rows that follow it.
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // With the type 3 date dialog the date item is named by the row of 2338.
  if (id == 2629 && config && config->DateTimePage_DlgType == 3) id = 2338;
  // Pages are searched in My Tab's order and the first hit wins, so an id that occurs on two pages
  // takes its text from the earlier one. Only a row's first control id is compared.
  for (int p = 0; p < TAB_MYTAB_PAGE_COUNT; ++p)
    for (const Cfg_DispStringRow* row = PageStrings(pages, p); row && !RowEnd(row); ++row)
      if (row->ControlIds[0] == id) return row;
  return nullptr;
}

// Labels in a list box have no mnemonic, so every ampersand is dropped: "&Staple" becomes
// "Staple". The length limit also ends the loop for a text that fills its field without a closing
// zero.
std::u16string WithoutAmpersand(const WCHAR* text) {
  std::u16string out;
  for (size_t i = 0; i < CFG_DISP_TEXT_CHARS && text[i]; ++i)
    if (text[i] != u'&') out += text[i];
  return out;
}

// The visible text is the label and the item data is the id; moving and storing work from the id.
// An id without a label adds no row.
void AddItem(HWND dialog, int listId, int itemId) {
  WCHAR label[260] = {};
  const Tab_MyTabPageHooks* hooks = HooksOf(dialog);
  if (!Tab_GetMyTabItemLabel(hooks ? hooks->Pages : nullptr, itemId, label,
                             static_cast<int>(std::size(label))))
    return;
  // The index is taken from the reply instead of being assumed to be the last, because a sorted
  // list box may put the string elsewhere. A negative reply is an error, and then there is no row
  // to attach the id to.
  const LRESULT index =
      SendMessageW(Control(dialog, listId), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
  if (index >= 0) SendMessageW(Control(dialog, listId), LB_SETITEMDATA, index, itemId);
}

int Count(HWND dialog, int listId) {
  return static_cast<int>(SendMessageW(Control(dialog, listId), LB_GETCOUNT, 0, 0));
}
// Gives -1 when no row is selected; MoveItem uses that to turn a command for a list without a
// selection into no action.
int Selection(HWND dialog, int listId) {
  return static_cast<int>(SendMessageW(Control(dialog, listId), LB_GETCURSEL, 0, 0));
}
int ItemData(HWND dialog, int listId, int index) {
  return static_cast<int>(SendMessageW(Control(dialog, listId), LB_GETITEMDATA, index, 0));
}
// Compares ids, not labels, so that two items with the same wording still count as different.
bool Contains(HWND dialog, int listId, int itemId) {
  for (int i = 0, n = Count(dialog, listId); i < n; ++i)
    if (ItemData(dialog, listId, i) == itemId) return true;
  return false;
}

// The item table's pages: the group ids in table order.
std::vector<int32_t> TablePages(const int32_t* table) {
  // In the item table a page is its group id, then its items, then -2, and the table ends with 0.
  // Each item is its own id, further control ids, then -1. For {10, 1018, 1145, -1, 1021, -1, -2,
  // 20, 1204, -1, -2, 0} this returns 10 and 20: after 10 the inner loop runs to -2 and the outer
  // step lands on 20. A null table gives no pages.
  std::vector<int32_t> pages;
  for (const int32_t* v = table; v && *v; ++v) {
    pages.push_back(*v);
    while (*v != -2) ++v;
  }
  return pages;
}

// Loaded without LR_SHARED, so each call creates a new icon that belongs to the caller; the
// drawing functions destroy theirs straight after use. Null when the icon cannot be loaded.
HICON Icon(int id) {
  return static_cast<HICON>(
      LoadImageW(Ui_GetDialogLibInstance(), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
}

// ---- the popup's lists ----

void FillItemList(HWND dialog, const Tab_MyTabRecord* record) {
  // Emptied before the checks below, so the list ends up blank if no page tab is selected.
  SendMessageW(Control(dialog, TAB_EDIT_ITEM_LIST), LB_RESETCONTENT, 0, 0);
  const int tab =
      static_cast<int>(SendMessageW(Control(dialog, TAB_EDIT_PAGE_TABS), TCM_GETCURSEL, 0, 0));
  const std::vector<int32_t> pages = TablePages(static_cast<const int32_t*>(record->pItemTable));
  // Also protects the walk that follows: a null table yields no pages, and the function leaves
  // before reading through the pointer.
  if (tab < 0 || static_cast<size_t>(tab) >= pages.size()) return;
  const int32_t* v = static_cast<const int32_t*>(record->pItemTable);
  // Steps from group id to group id: the inner loop stops on a page's -2 and one more step reaches
  // the next group id or the final 0.
  while (*v && *v != pages[static_cast<size_t>(tab)]) {
    while (*v != -2) ++v;
    ++v;
  }
  if (!*v) return;
  // Only the first id of each item is listed. In 10, 1018, 1145, -1, 1021, -1, -2 the loop starts
  // at 1018, skips over 1145 to the -1, steps to 1021 and ends at the -2.
  for (++v; *v != -2; ++v) {
    AddItem(dialog, TAB_EDIT_ITEM_LIST, *v);
    while (*v != -1) ++v;
  }
}

// The first call also builds the tabs and fills the item list. Later calls, such as the one from
// RestoreDefaults, only replace the two columns; they do not read the record's item table, so a
// temporary record will do.
void FillLists(HWND dialog, const Tab_MyTabRecord* record, bool firstTime) {
  if (firstTime) {
    HWND tabs = GetDlgItem(dialog, TAB_EDIT_COLUMN_TABS);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
    HICON icon = Icon(920);
    int image = -1;
    if (images && icon) image = ImageList_AddIcon(images, icon);
    // The tab control does not take ownership of the list. WM_DESTROY takes it back from the
    // control and destroys it there.
    if (images) SendMessageW(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    WCHAR title[CFG_DISP_TEXT_CHARS + 1] = u"My Tab";
    Ui_GetDisplayString(TableOf("Property_MT1"), "Prop_MyTab1", title,
                        static_cast<int>(std::size(title)));
    TCITEMW tab = {};
    // The image flag is set only if the icon really got into the list; otherwise the tab shows its
    // text alone.
    tab.mask = TCIF_TEXT | (image >= 0 ? TCIF_IMAGE : 0u);
    tab.pszText = title;
    tab.iImage = image;
    SendMessageW(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&tab));
  }
  SendMessageW(Control(dialog, TAB_EDIT_LEFT_LIST), LB_RESETCONTENT, 0, 0);
  SendMessageW(Control(dialog, TAB_EDIT_RIGHT_LIST), LB_RESETCONTENT, 0, 0);
  // The arrangement is one sequence of ids ended by 0, with a break between the columns. For
  // {1018, TAB_MYTAB_COLUMN_BREAK, 1204, 0}, 1018 goes left and 1204 right; without a break
  // everything lands in the left column.
  int list = TAB_EDIT_LEFT_LIST;
  for (const int32_t* v = static_cast<const int32_t*>(record->pArrangement); v && *v; ++v) {
    if (*v == TAB_MYTAB_COLUMN_BREAK)
      list = TAB_EDIT_RIGHT_LIST;
    else
      AddItem(dialog, list, *v);
  }
  // Each row of the item list shows in which column its item sits, so a change of the columns must
  // repaint it even though its own contents are the same.
  InvalidateRect(Control(dialog, TAB_EDIT_ITEM_LIST), nullptr, TRUE);
  if (!firstTime) return;
  HWND pageTabs = GetDlgItem(dialog, TAB_EDIT_PAGE_TABS);
  // Tabs are inserted in the order of TablePages because FillItemList uses the selected tab's
  // number as an index into that same sequence. A group without a string still gets a tab, with an
  // empty name, or the numbers of those after it would shift.
  int n = 0;
  for (int32_t group : TablePages(static_cast<const int32_t*>(record->pItemTable))) {
    WCHAR name[CFG_DISP_TEXT_CHARS + 1] = {};
    const Tab_MyTabPageHooks* hooks = HooksOf(dialog);
    if (const Cfg_DispStringRow* row = FindRow(hooks ? hooks->Pages : nullptr, group))
      std::u16string(row->Text, std::char_traits<char16_t>::length(row->Text))
          .copy(name, CFG_DISP_TEXT_CHARS);
    TCITEMW tab = {};
    tab.mask = TCIF_TEXT;
    tab.pszText = name;
    SendMessageW(pageTabs, TCM_INSERTITEMW, static_cast<WPARAM>(n++),
                 reinterpret_cast<LPARAM>(&tab));
  }
  // Comes last because it asks the page tabs for their selection, and they have none to report
  // before they exist.
  FillItemList(dialog, record);
}

// Moves the selection of source to target (step within one list); 1 when
// something moved.
int MoveItem(HWND dialog, int source, int target, int step) {
  // Four cases share this function. From the item list an entry is copied, since that list always
  // shows the whole page; within a column it is shifted by step; from one column to the other it
  // goes to the end; and with the item list as target it is simply removed. A return of 0 means
  // that nothing changed in the columns.
  const int selection = Selection(dialog, source);
  if (selection < 0) return 0;
  const int newIndex = selection + step;
  // Stops the first row from moving up and the last from moving down. For other moves step is 0
  // and the new index is not used.
  if (source == target && (newIndex < 0 || newIndex >= Count(dialog, source))) return 0;
  WCHAR text[260] = {};
  // LB_GETTEXT is given no buffer size, so the length is checked first. Up to 259 characters fit,
  // together with the closing zero.
  if (SendMessageW(Control(dialog, source), LB_GETTEXTLEN, selection, 0) >= 260) return 0;
  if (SendMessageW(Control(dialog, source), LB_GETTEXT, selection, reinterpret_cast<LPARAM>(text)) <
      0)
    return 0;
  // Must be read before the row is deleted, as the id goes away with it.
  const int itemId = ItemData(dialog, source, selection);
  int inserted = -1;
  if (source == TAB_EDIT_ITEM_LIST) {
    // The selection moves on even when the item turns out to be placed already, so pressing Add
    // repeatedly walks down the list.
    SendMessageW(Control(dialog, source), LB_SETCURSEL, selection + 1, 0);
    // Both columns are checked whatever the target is, which keeps an item from appearing twice in
    // the arrangement.
    if (Contains(dialog, TAB_EDIT_LEFT_LIST, itemId) ||
        Contains(dialog, TAB_EDIT_RIGHT_LIST, itemId))
      return 0;
    inserted = static_cast<int>(
        SendMessageW(Control(dialog, target), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  } else {
    // Deleting first makes the new index right in both directions. In A, B, C, moving B down gives
    // index 2: the list becomes A, C and B is inserted at 2, giving A, C, B. When the item is only
    // removed, the row that moved up is selected, or the new last row if the deleted one was at
    // the end.
    SendMessageW(Control(dialog, source), LB_DELETESTRING, selection, 0);
    if (target == source)
      inserted = static_cast<int>(SendMessageW(Control(dialog, target), LB_INSERTSTRING, newIndex,
                                               reinterpret_cast<LPARAM>(text)));
    else if (target != TAB_EDIT_ITEM_LIST)
      inserted = static_cast<int>(
          SendMessageW(Control(dialog, target), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    else
      SendMessageW(Control(dialog, source), LB_SETCURSEL,
                   std::min(selection, Count(dialog, source) - 1), 0);
  }
  // Stays -1 for a plain removal, which has no new row to label and select.
  if (inserted >= 0) {
    SendMessageW(Control(dialog, target), LB_SETITEMDATA, inserted, itemId);
    SendMessageW(Control(dialog, target), LB_SETCURSEL, inserted, 0);
    // LB_SETCURSEL sends no notification, so the popup is told by hand; its handler then clears
    // the selection of the other column. Moves that start in a column do not need this.
    if (source == TAB_EDIT_ITEM_LIST)
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(target, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, target)));
  }
  InvalidateRect(Control(dialog, TAB_EDIT_ITEM_LIST), nullptr, TRUE);
  return 1;
}

// Run on OK only. Until then every change lives in the two list boxes, which is why Cancel has
// nothing to undo.
void StoreLists(HWND dialog, const void* context) {
  Tab_MyTabRecord* record = RecordOf(context);
  const size_t capacity = Tab_MyTabArrangementCapacity(record);
  // Less than two entries cannot hold even one id and the zero that ends the sequence.
  if (capacity < 2) return;
  Tab_MyTabColumns columns;
  for (int i = 0, n = Count(dialog, TAB_EDIT_LEFT_LIST); i < n; ++i)
    columns.Left.push_back(ItemData(dialog, TAB_EDIT_LEFT_LIST, i));
  for (int i = 0, n = Count(dialog, TAB_EDIT_RIGHT_LIST); i < n; ++i)
    columns.Right.push_back(ItemData(dialog, TAB_EDIT_RIGHT_LIST, i));
  // The order of the rows becomes the order of the arrangement. The record has to be written
  // before the save, which is given only the context and not the columns.
  Tab_WriteMyTabArrangement(columns, static_cast<int32_t*>(record->pArrangement), capacity);
  Tab_SaveMyTabArrangement(context);
}

void RestoreDefaults(HWND dialog, const void* context) {
  // Both hooks are required: without the second one, what the first builds could not be released.
  const Tab_MyTabPageHooks* hooks = HooksOf(dialog);
  if (!hooks || !hooks->BuildItemTable || !hooks->FreeItems) return;
  // The defaults go into a separate record, so the user's own arrangement is untouched until OK
  // stores the lists.
  Tab_MyTabRecord temporary = {};
  if (hooks->BuildItemTable(context, &temporary)) {
    Tab_LoadMyTabDefaults(context, &temporary);
    FillLists(dialog, &temporary, false);
  }
  // Called whether or not the build succeeded, so that a table built only in part is released too.
  // The lists hold copies of the labels and ids and do not need the record any more.
  hooks->FreeItems(&temporary);
}

void DrawListItem(HWND dialog, const DRAWITEMSTRUCT* item) {
  // A pure focus change draws only the focus rectangle and must not repaint the row.
  if (item->itemAction & ODA_FOCUS) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  Ui_FillItemBackground(item, 0);
  // An empty list box asks for item -1 to be drawn when it has the focus; there is no text to
  // fetch then, only a background.
  if (static_cast<int>(item->itemID) < 0) return;
  WCHAR text[260] = {};
  // The buffer matches the 260 characters AddItem uses for a label, so each text it added fits.
  SendMessageW(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  const bool selected = item->itemState & ODS_SELECTED;
  const bool disabled = item->itemState & ODS_DISABLED;
  // Selection takes precedence over the disabled state, because grey text would be hard to read on
  // the highlight colour.
  SetTextColor(item->hDC, GetSysColor(selected   ? COLOR_HIGHLIGHTTEXT
                                      : disabled ? COLOR_GRAYTEXT
                                                 : COLOR_WINDOWTEXT));
  SetBkMode(item->hDC, TRANSPARENT);
  int icon = 0;
  // The columns are searched by label for the whole string, starting at the top (-1). Icon 925
  // marks an item in the left column and 926 one in the right; an item in neither gets no icon.
  if (SendMessageW(Control(dialog, TAB_EDIT_LEFT_LIST), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(text)) >= 0)
    icon = 925;
  else if (SendMessageW(Control(dialog, TAB_EDIT_RIGHT_LIST), LB_FINDSTRINGEXACT,
                        static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) >= 0)
    icon = 926;
  // The low word is the average character width of the system font, and the horizontal offsets are
  // derived from it. With 8, the icon starts 4 pixels in and the text at 8 + 16 = 24.
  const int base = LOWORD(GetDialogBaseUnits());
  const int height = item->rcItem.bottom - item->rcItem.top;
  if (icon)
    if (HICON h = Icon(icon)) {
      DrawIconEx(item->hDC, item->rcItem.left + base / 2, item->rcItem.top + (height - 16) / 2 + 2,
                 h, 16, 16, 0, nullptr, DI_NORMAL);
      DestroyIcon(h);
    }
  RECT r = item->rcItem;
  // The width is rounded up to an even number (7 becomes 8), and the room for the icon is kept for
  // rows without one as well, so that all labels line up.
  r.left += ((base + 1) & ~1) + 16;
  DrawTextW(item->hDC, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// The statics 851 and 852 hold the lists: what the lists tell their parent
// goes on to the popup, and 852 shows the column labels on its own
// background.
LRESULT CALLBACK TitleColorProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  // The frame's previous procedure is kept in the frame's own user data. WM_INITDIALOG sets the
  // new procedure first and stores the old one right after, hence the null check at the end.
  const auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(frame, GWLP_USERDATA));
  switch (message) {
    case WM_CTLCOLORSTATIC: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      // Only these two labels get the button face background; other statics go on to the frame's
      // old procedure.
      if (id == 823 || id == 825) {
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    }
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_NOTIFY:
      // The controls send these to their direct parent, which is now the frame. Passing them on,
      // with the popup's reply handed back, is what lets the popup draw the item list and see
      // selection changes.
      return SendMessageW(GetParent(frame), message, wParam, lParam);
  }
  return old ? CallWindowProcW(old, frame, message, wParam, lParam) : 0;
}

// Does nothing if the control or the new parent does not exist.
void ReparentKeepPosition(HWND dialog, int id, int parentId) {
  HWND control = GetDlgItem(dialog, id);
  HWND parent = GetDlgItem(dialog, parentId);
  if (!control || !parent) return;
  RECT r = {};
  // A child's position is relative to its parent, so the place on the screen is noted before the
  // parent changes. With a control at (120, 80) on the screen and the parent's client area
  // starting at (100, 50), the mapping gives (20, 30) and the control stays where it was.
  GetWindowRect(control, &r);
  SetParent(control, parent);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
}

}  // namespace

// ---- labels ----

int Tab_GetMyTabItemLabel(const Tab_MyTabPageRow* pages, int itemId, LPWSTR text, int capacity) {
  if (!text || capacity < 1) return 0;
  // The caller's text is empty whenever the function returns 0, which happens for an id with no
  // row or with an empty text.
  text[0] = 0;
  const Cfg_DispStringRow* row = FindRow(pages, itemId);
  if (!row) return 0;
  std::u16string label = WithoutAmpersand(row->Text);
  if (label.empty()) return 0;
  // The text of this item is a wsprintf format that takes the smallest and the largest zoom, so
  // the label shows the limits in force.
  if (itemId == 1178) {
    WCHAR formatted[512] = {};
    wsprintfW(formatted, label.c_str(), UiKit_GetZoomMin(), UiKit_GetZoomMax());
    label = formatted;
  } else if (itemId == 2113 || itemId == 2629) {
    // These items name several controls at once: 2113 adds the text of 2114, and 2629 adds those
    // of 2113 and 2114. Texts "Date" and "Time" for 2113 and 2114 give the label "Date, Time".
    const int want = itemId == 2113 ? 1 : 2;
    const Cfg_DispStringRow* next = row + 1;
    static const int kFollowing[2][2] = {{2114, 0}, {2113, 2114}};
    // The extra texts are added only if the expected rows follow directly in the table, all or
    // none. Once a check fails the rest is skipped, so nothing is read beyond the table's end row.
    bool all = true;
    for (int i = 0; i < want; ++i)
      all = all && !RowEnd(next + i) && next[i].ControlIds[0] == kFollowing[want - 1][i];
    if (all)
      for (int i = 0; i < want; ++i) label += u", " + WithoutAmpersand(next[i].Text);
  }
  // A label that is too long is cut and still reported as found; a capacity of 260 keeps 259
  // characters and the closing zero.
  const size_t n = std::min(label.size(), static_cast<size_t>(capacity - 1));
  label.copy(text, n);
  text[n] = 0;
  return 1;
}

// ---- icon buttons ----

void Tab_DrawOwnerIconButton(HWND dialog, int controlId, const DRAWITEMSTRUCT* item, int iconId) {
  // Draws the whole button for WM_DRAWITEM: frame, icon, caption and focus. Anything other than a
  // button is ignored.
  if (!item || item->CtlType != ODT_BUTTON) return;
  HWND button = GetDlgItem(dialog, controlId);
  RECT r = item->rcItem;
  DrawFrameControl(item->hDC, &r, DFC_BUTTON,
                   DFCS_BUTTONPUSH | ((item->itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
  WCHAR text[261] = {};
  if (button) GetWindowTextW(button, text, 261);
  RECT textRect = {r.left + 3, r.top + 3, r.right - 2, r.bottom - 2};
  // With icon id 0, as for the Delete button, the caption is centred over the full width. Space
  // for the icon is taken off only once it has really been loaded.
  if (iconId)
    if (HICON icon = Icon(iconId)) {
      DrawIconEx(item->hDC, textRect.left, textRect.top + (textRect.bottom - textRect.top - 16) / 2,
                 icon, 16, 16, 0, nullptr, DI_NORMAL);
      DestroyIcon(icon);
      textRect.left += 16;
    }
  SetBkMode(item->hDC, TRANSPARENT);
  // The window manager keeps no keyboard-cue state: mnemonics show.
  const UINT format = DT_CENTER | DT_SINGLELINE | DT_VCENTER;
  DrawTextW(item->hDC, text, -1, &textRect, format);
  if (item->itemState & ODS_FOCUS) {
    RECT focus = r;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(item->hDC, &focus);
  }
}

// The counterpart for buttons that report custom drawing: no frame is drawn here. The icon stands
// x pixels from the left edge; a negative y centres it vertically, so in a button 23 high an icon
// of 16 starts 3 pixels down.
void Tab_DrawIconButton(const NMCUSTOMDRAW* draw, int x, int y, int iconId) {
  if (!draw) return;
  const RECT& r = draw->rc;
  if (HICON icon = Icon(iconId)) {
    ICONINFO info = {};
    int height = 16;
    if (GetIconInfo(icon, &info)) {
      BITMAP bm = {};
      if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bm, &bm)) height = bm.bmHeight;
      // GetIconInfo hands out copies of both bitmaps that belong to the caller. Without these
      // calls every repaint would use up two GDI objects.
      if (info.hbmColor) DeleteObject(info.hbmColor);
      if (info.hbmMask) DeleteObject(info.hbmMask);
    }
    DrawIconEx(draw->hdc, r.left + x, y >= 0 ? y : r.top + (r.bottom - r.top - height) / 2, icon,
               16, 16, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
  WCHAR text[261] = {};
  HWND button = draw->hdr.hwndFrom;
  if (button) GetWindowTextW(button, text, 261);
  // The 19 pixels are the margin of 3 and the icon's 16, the same text position as in
  // Tab_DrawOwnerIconButton.
  RECT textRect = {r.left + 19, r.top + 3, r.right - 2, r.bottom - 2};
  SetBkMode(draw->hdc, TRANSPARENT);
  // The window manager keeps no keyboard-cue state: mnemonics show.
  const UINT format = DT_CENTER | DT_SINGLELINE | DT_VCENTER;
  DrawTextW(draw->hdc, text, -1, &textRect, format);
  if (draw->uItemState & CDIS_FOCUS) {
    RECT focus = r;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(draw->hdc, &focus);
  }
}

// ---- the popup ----

int Tab_OpenEditMyTab(HWND page, const void* context, const Tab_MyTabPageHooks* hooks) {
  if (!hooks) return 0;
  if (!context) context = ContextOf(page);
  // The request lives on this function's stack. That is enough because the dialog is modal: the
  // call below comes back only after the popup has closed.
  OpenRequest request = {{context, nullptr}, hooks};
  const INT_PTR result = MyDialogBox(Ui_GetDialogLibInstance(), page, TAB_MYTAB_EDIT_TEMPLATE,
                                     Tab_EditMyTabDlgProc, reinterpret_cast<LPARAM>(&request));
  // Cancel and a dialog that could not be created both give 0, so 1 tells the page that the lists
  // were stored.
  return result == IDOK ? 1 : 0;
}

INT_PTR CALLBACK Tab_EditMyTabDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const void* context = ContextOf(dialog);
  switch (message) {
    case WM_INITDIALOG: {
      const auto* request = reinterpret_cast<const OpenRequest*>(lParam);
      if (!request) return 0;
      // Taken from the request, since the value read at the top of the function dates from before
      // the context was stored in the window.
      context = request->Launch.pPageContext;
      SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
      // Must be set before FillLists runs, because AddItem and the page tabs get their labels
      // through HooksOf.
      SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(request->Hooks));
      ReplaceDlgDispStringCmnItem(dialog, TableOf("Property_0"), TAB_MYTAB_EDIT_TEMPLATE, 0);
      if (const Cfg_DispStringRow* table = TableOf("Dlg_MyTab_Setting"))
        ReplaceDlgDispString(dialog, table);
      if (Ui_GetWindowsVersionCode() > UI_WINDOWS_2000)
        for (int id : {TAB_EDIT_ADD_LEFT, TAB_EDIT_ADD_RIGHT, TAB_EDIT_UP, TAB_EDIT_DOWN,
                       TAB_EDIT_OTHER_COLUMN})
          if (HWND button = GetDlgItem(dialog, id)) {
            const LONG style = GetWindowLongW(button, GWL_STYLE);
            // The low four bits of the style hold the button type. Changing it to a push button
            // moves the drawing of these five from WM_DRAWITEM to the custom draw notification;
            // Delete is not among them and keeps its type.
            SetWindowLongW(button, GWL_STYLE, (style & ~0xF) | BS_PUSHBUTTON);
          }
      // The frames get their forwarding procedure before any control is moved into them, so that
      // no message of a moved list is lost. The inner call returns the old procedure and the outer
      // one stores it in the frame.
      for (int id : {TAB_EDIT_ITEM_FRAME, TAB_EDIT_COLUMN_FRAME})
        if (HWND frame = GetDlgItem(dialog, id))
          SetWindowLongPtrW(
              frame, GWLP_USERDATA,
              SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TitleColorProc)));
      // From here on the moved controls are reached through Control.
      ReparentKeepPosition(dialog, TAB_EDIT_ITEM_LIST, TAB_EDIT_ITEM_FRAME);
      for (int id : {826, 825, 824, 823, 845, 846})
        ReparentKeepPosition(dialog, id, TAB_EDIT_COLUMN_FRAME);
      if (const Tab_MyTabRecord* record = RecordOf(context)) FillLists(dialog, record, true);
      // Returning 0 tells the dialog manager not to set the default focus.
      return 0;
    }
    case WM_MEASUREITEM: {
      // Can arrive while the controls are being created, before WM_INITDIALOG, so it uses nothing
      // but the message itself.
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure && measure->CtlID == TAB_EDIT_ITEM_LIST) {
        measure->itemHeight = 13;
        return 1;
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      // The list's drawing requests come by way of TitleColorProc, as its parent is the frame;
      // those of the buttons come directly.
      if (item->CtlID == TAB_EDIT_ITEM_LIST) {
        DrawListItem(dialog, item);
        return 1;
      }
      static const struct {
        int id, icon;
      } kIcons[] = {{TAB_EDIT_ADD_LEFT, 922}, {TAB_EDIT_ADD_RIGHT, 922},    {TAB_EDIT_DOWN, 922},
                    {TAB_EDIT_UP, 921},       {TAB_EDIT_OTHER_COLUMN, 923}, {TAB_EDIT_DELETE, 0}};
      for (const auto& k : kIcons)
        if (static_cast<int>(item->CtlID) == k.id)
          Tab_DrawOwnerIconButton(dialog, k.id, item, k.icon);
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header) return 0;
      if (header->idFrom == TAB_EDIT_PAGE_TABS &&
          header->code == static_cast<UINT>(TCN_SELCHANGE)) {
        // Looked up anew for each tab change, and without a record the list is left as it is.
        if (const Tab_MyTabRecord* record = RecordOf(context)) FillItemList(dialog, record);
        return 0;
      }
      if (header->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
        const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
        static const struct {
          int id, icon;
        } kIcons[] = {{TAB_EDIT_ADD_LEFT, 922},
                      {TAB_EDIT_ADD_RIGHT, 922},
                      {TAB_EDIT_DOWN, 922},
                      {TAB_EDIT_UP, 921},
                      {TAB_EDIT_OTHER_COLUMN, 923}};
        for (const auto& k : kIcons)
          if (static_cast<int>(header->idFrom) == k.id && draw->dwDrawStage == CDDS_PREPAINT) {
            Tab_DrawIconButton(draw, 5, -1, k.icon);
            // The return value of a dialog procedure only says that the message was handled; the
            // actual answer goes into this slot. It stops the button from painting its own caption
            // over the one just drawn.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, CDRF_SKIPDEFAULT);
            return 1;
          }
      }
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case TAB_EDIT_ADD_LEFT:
          MoveItem(dialog, TAB_EDIT_ITEM_LIST, TAB_EDIT_LEFT_LIST, 0);
          return 1;
        case TAB_EDIT_ADD_RIGHT:
          MoveItem(dialog, TAB_EDIT_ITEM_LIST, TAB_EDIT_RIGHT_LIST, 0);
          return 1;
        case TAB_EDIT_DELETE:
          // Both columns are tried, and the one without a selection does nothing. The list
          // notifications below keep at most one column selected, so a single item is removed.
          MoveItem(dialog, TAB_EDIT_LEFT_LIST, TAB_EDIT_ITEM_LIST, 0);
          MoveItem(dialog, TAB_EDIT_RIGHT_LIST, TAB_EDIT_ITEM_LIST, 0);
          return 1;
        case TAB_EDIT_UP:
        case TAB_EDIT_DOWN: {
          const int step = id == TAB_EDIT_UP ? -1 : 1;
          MoveItem(dialog, TAB_EDIT_LEFT_LIST, TAB_EDIT_LEFT_LIST, step);
          MoveItem(dialog, TAB_EDIT_RIGHT_LIST, TAB_EDIT_RIGHT_LIST, step);
          return 1;
        }
        case TAB_EDIT_OTHER_COLUMN:
          // An if and else rather than two calls: after a move to the right the item is selected
          // there, and a second call would send it straight back.
          if (Selection(dialog, TAB_EDIT_LEFT_LIST) >= 0) {
            MoveItem(dialog, TAB_EDIT_LEFT_LIST, TAB_EDIT_RIGHT_LIST, 0);
            SetFocus(Control(dialog, TAB_EDIT_RIGHT_LIST));
          } else if (MoveItem(dialog, TAB_EDIT_RIGHT_LIST, TAB_EDIT_LEFT_LIST, 0)) {
            SetFocus(Control(dialog, TAB_EDIT_LEFT_LIST));
          }
          return 1;
        case TAB_EDIT_LEFT_LIST:
        case TAB_EDIT_RIGHT_LIST: {
          const int other = id == TAB_EDIT_LEFT_LIST ? TAB_EDIT_RIGHT_LIST : TAB_EDIT_LEFT_LIST;
          // A column reached with the keyboard may have no selection; the row with the caret is
          // then selected so that the buttons have something to act on.
          if (code == LBN_SETFOCUS && Selection(dialog, id) < 0) {
            const LRESULT caret = SendMessageW(Control(dialog, id), LB_GETCARETINDEX, 0, 0);
            if (caret >= 0) SendMessageW(Control(dialog, id), LB_SETCURSEL, caret, 0);
          }
          // Selecting in one column clears the other, which Delete, Up and Down depend on.
          // LB_SETCURSEL sends no notification, so the two lists do not set each other off.
          if (code == LBN_SETFOCUS || code == LBN_SELCHANGE)
            SendMessageW(Control(dialog, other), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
          return 1;
        }
        case TAB_MYTAB_DEFAULT:
          // Changes only what the lists show; the defaults take effect with OK.
          RestoreDefaults(dialog, context);
          return 1;
        case IDOK:
          // Has to happen before the dialog ends, because the arrangement is read out of the list
          // boxes.
          StoreLists(dialog, context);
          EndDialog(dialog, IDOK);
          return 1;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return 1;
        case 9:
          Ui_ShowHelp(dialog, HELP_CONTEXT, 210);
          return 1;
      }
      return 0;
    }
    case WM_HELP:
      return Ui_AnswerContextHelp(message, wParam, lParam, PageHelp(dialog));
    case WM_CONTEXTMENU: {
      HWND target = reinterpret_cast<HWND>(wParam);
      // The coordinates are signed: on a monitor to the left of or above the main one they are
      // negative, and without the casts they would turn into large positive numbers.
      const POINT point = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      if (GetDlgCtrlID(target) == TAB_EDIT_COLUMN_TABS || target == dialog) {
        // When the click is reported for the tab control or the dialog itself, the control under
        // the pointer is looked up by position. The frame comes last because it surrounds the
        // other four and would otherwise always win.
        for (int id : {823, 845, 825, 846, TAB_EDIT_COLUMN_FRAME}) {
          HWND w = Control(dialog, id);
          RECT r = {};
          if (w && GetWindowRect(w, &r) && PtInRect(&r, point)) {
            target = w;
            break;
          }
        }
      }
      Ui_ShowHelp(target, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(PageHelp(dialog)));
      return 1;
    }
    case WM_CTLCOLORSTATIC:
      // Statics show the popup's own background (a null brush would leave
      // whatever was under them).
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_DESTROY: {
      HWND tabs = GetDlgItem(dialog, TAB_EDIT_COLUMN_TABS);
      // Setting no image list returns the previous one. The tab control still exists at this
      // point, since a window gets WM_DESTROY before its children are destroyed.
      auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(tabs, TCM_SETIMAGELIST, 0, 0));
      if (images) ImageList_Destroy(images);
      return 0;
    }
  }
  return 0;
}

// ---- the context menu ----

int Tab_TrackMyTabMenu(HWND window, HWND control, POINT screenPoint) {
  // Returns 0 if no menu was shown for the control and 1 as soon as one was, even if the user
  // chose nothing.
  const void* context = ContextOf(window);
  Tab_MyTabRecord* record = RecordOf(context);
  if (!record || !record->pItemTable) return 0;
  // The right to edit is asked for only where the record carries access data; without it the menu
  // is open to everyone.
  if (record->pAccess && !Tab_CanEditMyTab(context)) return 0;
  const int controlId = control ? GetDlgCtrlID(control) : 0;
  if (!controlId) return 0;
  int32_t itemId = 0;
  // Finds the item a control belongs to. With 10, 1018, 1145, -1, 1021, -1, -2, 0 and control
  // 1145, item points at 1018 when 1145 matches, so the item is 1018. If the page has no match,
  // the step over -2 reaches the next group id or the 0.
  for (const int32_t* v = static_cast<const int32_t*>(record->pItemTable); *v && !itemId;) {
    ++v;  // the page's group id
    while (*v != -2 && !itemId) {
      const int32_t* item = v;
      while (*v != -1) {
        if (*v == controlId) itemId = *item;
        ++v;
      }
      ++v;
    }
    if (!itemId) ++v;
  }
  if (!itemId) return 0;

  HMENU menu = LoadMenuW(Ui_GetDialogLibInstance(), MAKEINTRESOURCEW(TAB_MYTAB_MENU));
  HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
  if (!popup) {
    if (menu) DestroyMenu(menu);
    return 0;
  }
  const Cfg_DispStringRow* strings = TableOf("MyTab_Right_Menu");
  auto setText = [&](UINT item, BOOL byPosition, const char* key, HMENU in) {
    WCHAR text[CFG_DISP_TEXT_CHARS + 1] = {};
    // If there is no string for the key, the entry keeps the text it has in the menu resource.
    if (!strings || !Ui_GetDisplayString(strings, key, text, static_cast<int>(std::size(text))) ||
        !text[0])
      return;
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    SetMenuItemInfoW(in, item, byPosition, &info);
  };
  // The positions 0 and 2 are those of the untouched resource. The submenu must be fetched and the
  // texts set before the separator at position 1 is removed, since that shifts what follows.
  HMENU commands = GetSubMenu(popup, 2);
  setText(0, TRUE, "MRM_Help", popup);
  setText(2, TRUE, "MRM_MyTab", popup);
  if (commands) {
    setText(TAB_MENU_LEFT, FALSE, "MRM_AddLeft", commands);
    setText(TAB_MENU_RIGHT, FALSE, "MRM_AddRight", commands);
    setText(TAB_MENU_UP, FALSE, "MRM_Up", commands);
    setText(TAB_MENU_DOWN, FALSE, "MRM_Down", commands);
    setText(TAB_MENU_DELETE, FALSE, "MRM_Delete", commands);
  }
  if (Ui_GetWindowsVersionCode() >= UI_WINDOWS_LATER) {
    RemoveMenu(popup, 1, MF_BYPOSITION);  // the separator
    RemoveMenu(popup, TAB_MENU_HELP, MF_BYCOMMAND);
  }
  // Without the marker in the record the menu offers only the two commands that add an item.
  if (record->Marker != TAB_MYTAB_MARKER && commands)
    for (UINT id : {TAB_MENU_UP, TAB_MENU_DOWN, TAB_MENU_DELETE})
      RemoveMenu(commands, id, MF_BYCOMMAND);
  // Both coordinates are -1 when the menu is opened from the keyboard. It is then placed half the
  // control's height in from its top left corner: for a control from (100, 200) to (180, 220) that
  // is (110, 210).
  if (screenPoint.x == -1 && screenPoint.y == -1) {
    RECT r = {};
    GetWindowRect(control, &r);
    screenPoint = {r.left + (r.bottom - r.top) / 2, r.top + (r.bottom - r.top) / 2};
  }
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(popup, TPM_RETURNCMD, screenPoint.x, screenPoint.y, 0, control, nullptr));
  // With TPM_RETURNCMD the choice is already in hand as a return value, 0 for none, and no
  // WM_COMMAND is sent, so the menu can go before the choice is carried out.
  DestroyMenu(menu);
  if (!chosen) return 1;
  if (chosen == TAB_MENU_HELP) {
    // The menu command is turned into the same message that F1 would send, so the page's own
    // WM_HELP code answers it.
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = controlId;
    info.hItemHandle = control;
    SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    return 1;
  }
  // Fetched again because the menu ran its own message loop in the meantime.
  record = RecordOf(context);
  const size_t capacity = Tab_MyTabArrangementCapacity(record);
  if (capacity < 2) return 1;
  Tab_MyTabColumns columns;
  // The size is passed in bytes here but in entries when writing: a capacity of 64 becomes 256
  // bytes.
  Tab_ParseMyTabArrangement(record->pArrangement, capacity * sizeof(int32_t), &columns);
  auto find = [&](std::vector<int32_t>& column) {
    return std::find(column.begin(), column.end(), itemId);
  };
  bool changed = false;
  switch (chosen) {
    case TAB_MENU_LEFT:
    case TAB_MENU_RIGHT: {
      auto& to = chosen == TAB_MENU_LEFT ? columns.Left : columns.Right;
      auto& from = chosen == TAB_MENU_LEFT ? columns.Right : columns.Left;
      // An item already in the chosen column keeps its place. Otherwise it leaves the other
      // column, if it was there, and joins the end of this one, so it stays in one column only.
      if (find(to) != to.end()) break;
      if (auto at = find(from); at != from.end()) from.erase(at);
      to.push_back(itemId);
      changed = true;
      break;
    }
    case TAB_MENU_UP:
    case TAB_MENU_DOWN:
      // The item trades places with its neighbour: in {1018, 1021}, moving 1021 up gives {1021,
      // 1018}. At the end of a column nothing changes, and an item does not pass from one column
      // to the other.
      for (auto* column : {&columns.Left, &columns.Right}) {
        auto at = find(*column);
        if (at == column->end()) continue;
        if (chosen == TAB_MENU_UP && at != column->begin()) {
          std::iter_swap(at, at - 1);
          changed = true;
        } else if (chosen == TAB_MENU_DOWN && at + 1 != column->end()) {
          std::iter_swap(at, at + 1);
          changed = true;
        }
      }
      break;
    case TAB_MENU_DELETE:
      // The menu does not know which column holds the item, so both are searched.
      for (auto* column : {&columns.Left, &columns.Right})
        if (auto at = find(*column); at != column->end()) {
          column->erase(at);
          changed = true;
        }
      break;
  }
  // Nothing is written or saved if the choice had no effect. The page is not rebuilt here; the
  // flag in the record only notes that a rebuild is due.
  if (changed) {
    Tab_WriteMyTabArrangement(columns, static_cast<int32_t*>(record->pArrangement), capacity);
    Tab_SaveMyTabArrangement(context);
    record->Flags |= TAB_MYTAB_REBUILD_PENDING;
  }
  return 1;
}
