// The list view: items with texts per column, images, states and
// parameters; columns mirrored into its header; selection and focus with
// LVN_ITEMCHANGING (a TRUE answer refuses) and LVN_ITEMCHANGED; sorting,
// finding and hit testing; clicks and keys as the user makes them; and its
// painting in report view with custom drawing (NM_CUSTOMDRAW) or owner
// drawing (WM_DRAWITEM). Other views show as one column. Rows that do not
// fit the height bring a vertical scroll bar, columns that do not fit the
// width a horizontal one (none with LVS_NOSCROLL).
#include "platform/commctrl_internal.h"
#include "platform/controls_dispatch.h"

namespace plat::wm {
namespace {

// One row. `texts` and `callback` are kept the same length: SetText grows both, and inserting or
// deleting a column shifts both. A row can hold fewer entries than there are columns; ItemText
// reads the missing ones as empty.
struct LvItem {
  std::vector<std::u16string> texts;  // by column
  std::vector<bool> callback;         // texts asked for with LVN_GETDISPINFOW
  int image = -1;
  LPARAM param = 0;
  // LVIS_* bits. Bits 12 to 15 hold the state image index, which the check boxes use: 2 is
  // checked, any other value shows as unchecked.
  UINT state = 0;
  // Counted in steps, not pixels: Paint moves column 0 right by the small image's width, or at
  // least 16 pixels, for each step.
  int indent = 0;
};

// The view's own record of a column and the source for the header, which gets text, width and
// justification through SyncHeaderItem. Cells are matched to columns by position in the vector;
// `subItem` is kept to be read back and does not choose a cell's text.
struct LvColumn {
  std::u16string text;
  int width = 50;
  int fmt = LVCFMT_LEFT;
  int subItem = 0;
  int image = -1;
};

// Held by the window record. A notification runs the parent's code, which may delete rows or
// destroy the window, so a pointer or reference into this state may be stale afterwards. That is
// why the code looks the state up again with StateOfList after calling out.
struct ListViewState : ControlState {
  std::vector<LvItem> items;
  std::vector<LvColumn> columns;
  HWND header = nullptr;
  // Set by LVM_SETIMAGELIST, which hands the previous list back to the caller; nothing here
  // destroys them. `small` is the one that counts for row height and painting. Check boxes are
  // drawn as frame controls, not from `stateImages`.
  HIMAGELIST normal = nullptr, small = nullptr, stateImages = nullptr;
  DWORD exStyle = 0;
  // CLR_DEFAULT stands for a system colour looked up when it is needed, so a change of the system
  // colours shows at the next paint. CLR_NONE means that nothing is filled.
  COLORREF back = CLR_DEFAULT, text = CLR_DEFAULT, textBack = CLR_NONE;
  int top = 0;   // the first row shown
  int left = 0;  // how far the columns are scrolled, in pixels
  // The selection mark's row, -1 for none. Inserting and deleting rows shift it so that it stays
  // on the same row.
  int mark = -1;
};

// Null when the window is gone or its control state is of another type. The pointer is borrowed
// from the window record and gives no ownership.
ListViewState* StateOfList(HWND hwnd) {
  return StateOf<ListViewState>(Find(hwnd));
}

// Read from the style at every call, so a switch of view takes effect without any cached flag to
// update.
bool Report(HWND hwnd) {
  return (StyleOf(hwnd) & LVS_TYPEMASK) == LVS_REPORT;
}

// The client area less the border, and where rows start (below the header).
RECT Area(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  DWORD ex = (DWORD)GetWindowLongW(hwnd, GWL_EXSTYLE);
  // Either kind of border takes two pixels on each side: a client area of 200 by 100 becomes 2, 2
  // to 198, 98. Paint tests the same two styles before it draws the edge, so the two must change
  // together.
  if ((ex & WS_EX_CLIENTEDGE) || (StyleOf(hwnd) & WS_BORDER)) InflateRect(&r, -2, -2);
  return r;
}

int HeaderHeight(HWND hwnd, const ListViewState& s) {
  // The header's own style says whether it shows: the view may be hidden
  // while it is filled.
  if (!Report(hwnd) || !s.header || !(StyleOf(s.header) & WS_VISIBLE)) return 0;
  RECT r;
  GetClientRect(s.header, &r);
  // A client rectangle starts at 0, so its bottom is the height.
  return r.bottom;
}

// The taller of the font's line plus 4 pixels and the small image plus 1: a 13-pixel font with
// 16-pixel images gives 17 either way. PerPage, HitItem and LVM_SCROLL divide by this, so it must
// stay above zero.
int RowHeight(HWND hwnd, const ListViewState& s) {
  int h = FontHeight(ControlFont(hwnd)) + 4;
  int cx = 0, cy = 0;
  if (s.small && ImageList_GetIconSize(s.small, &cx, &cy)) h = std::max(h, cy + 1);
  return h;
}

// The columns' width in report view; 0 in the other views, which show one
// column as wide as the view.
int ContentWidth(HWND hwnd, const ListViewState& s) {
  if (!Report(hwnd)) return 0;
  int width = 0;
  for (const LvColumn& c : s.columns) width += c.width;
  return width;
}

struct Bars {
  bool vertical = false, horizontal = false;
};

// The scroll bars the view needs: the vertical one when its rows are
// higher than the room below the header, the horizontal one when its
// columns are wider than the view; each takes room from the other.
Bars NeededBars(HWND hwnd, const ListViewState& s) {
  Bars b;
  if (StyleOf(hwnd) & LVS_NOSCROLL) return b;
  RECT area = Area(hwnd);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top - HeaderHeight(hwnd, s);
  // Widened before multiplying, since a long list times the row height can pass the range of int.
  const long long rows = (long long)s.items.size() * RowHeight(hwnd, s);
  const int columns = ContentWidth(hwnd, s);
  // The second pass lets the horizontal bar found in the first take room from the rows. With
  // 17-pixel bars, a room of 200 by 100, rows 95 high and columns 210 wide, the first pass finds
  // the horizontal bar alone; the second sees 95 > 83 and adds the vertical one. A third pass
  // could change nothing: if the second adds the horizontal bar's demand, the vertical answer was
  // already settled.
  for (int pass = 0; pass < 2; ++pass) {
    b.vertical = rows > height - (b.horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    b.horizontal = columns > width - (b.vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  }
  return b;
}

// Where rows show: below the header, beside and above the scroll bars.
RECT RowsArea(HWND hwnd, const ListViewState& s) {
  RECT r = Area(hwnd);
  r.top += HeaderHeight(hwnd, s);
  Bars b = NeededBars(hwnd, s);
  if (b.vertical) r.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (b.horizontal) r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A view smaller than its header and bars gives an empty rectangle instead of one turned inside
  // out, so the widths and heights taken from it are not negative.
  r.right = std::max(r.left, r.right);
  r.bottom = std::max(r.top, r.bottom);
  return r;
}

// The row's place in client coordinates, whether or not it is in sight: rows above `top` come out
// above the rows area. With rows starting at y 22, 17 high, and `top` at 3, row 5 starts at 22 + 2
// * 17 = 56. The index is not checked against the item count.
RECT RowRect(HWND hwnd, const ListViewState& s, int index) {
  RECT rows = RowsArea(hwnd, s);
  int h = RowHeight(hwnd, s);
  int y = rows.top + (index - s.top) * h;
  int width = ContentWidth(hwnd, s);
  // ContentWidth is 0 outside report view and without columns; the row then spans the visible
  // width, so that it can still be drawn and hit.
  if (!Report(hwnd) || s.columns.empty()) width = rows.right - rows.left;
  int x = rows.left - s.left;
  return RECT{x, y, x + width, y + h};
}

// Adds up the widths of the columns before this one, starting from the scrolled left edge of the
// row. With widths 50 and 80, column 1 runs from 50 to 130. A column that does not exist starts
// after the last one and gets the row's width, so column 0 of a view without columns is the whole
// row.
RECT ColumnRect(HWND hwnd, const ListViewState& s, int index, int column) {
  RECT row = RowRect(hwnd, s, index);
  int x = row.left;
  for (int c = 0; c < column && c < (int)s.columns.size(); ++c) x += s.columns[(size_t)c].width;
  int w = column < (int)s.columns.size() ? s.columns[(size_t)column].width : row.right - row.left;
  return RECT{x, row.top, x + w, row.bottom};
}

// The rows that show whole.
int PerPage(HWND hwnd, const ListViewState& s) {
  RECT rows = RowsArea(hwnd, s);
  // At least 1, even when not one row fits, so that paging with the keys or the scroll bar still
  // moves. A room of 100 pixels with rows of 17 gives 5.
  return std::max(1, (int)(rows.bottom - rows.top) / RowHeight(hwnd, s));
}

// The text of one cell, stored or asked from the parent. The row index must be valid; a column
// past the stored texts reads as empty. Because the parent may be called, callers look the state
// up again before using it further.
std::u16string ItemText(HWND hwnd, ListViewState& s, int index, int column) {
  LvItem& item = s.items[(size_t)index];
  if ((size_t)column < item.callback.size() && item.callback[(size_t)column]) {
    NMLVDISPINFOW info{};
    WCHAR buffer[260] = {};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = index;
    info.item.iSubItem = column;
    // The parent may write into this buffer or point pszText at a string of its own. Both work,
    // because the result is copied from wherever pszText points when the notification returns.
    // `item` is not touched after that call, since the parent may have changed the rows.
    info.item.pszText = buffer;
    info.item.cchTextMax = 260;
    info.item.lParam = item.param;
    NotifyParentOf(hwnd, LVN_GETDISPINFOW, &info.hdr);
    return info.item.pszText ? std::u16string(plat::View(info.item.pszText)) : std::u16string();
  }
  return (size_t)column < item.texts.size() ? item.texts[(size_t)column] : std::u16string();
}

// Stores a cell's text, growing both vectors together when the column lies past their end; columns
// skipped on the way get empty texts. A negative column is ignored.
void SetText(LvItem& item, int column, LPCWSTR text) {
  if (column < 0) return;
  if (item.texts.size() <= (size_t)column) {
    item.texts.resize((size_t)column + 1);
    item.callback.resize((size_t)column + 1, false);
  }
  // LPSTR_TEXTCALLBACKW is a marker pointer, not a string, so the pointer itself is compared.
  // Setting an ordinary text later clears the flag again.
  item.callback[(size_t)column] = text == LPSTR_TEXTCALLBACKW;
  item.texts[(size_t)column] = RecordText(text);
}

// Changes an item's state with the notifications around it; FALSE when
// the parent refused.
bool ChangeState(HWND hwnd, int index, UINT state, UINT mask) {
  ListViewState* s = StateOfList(hwnd);
  if (!s || index < 0 || index >= (int)s->items.size()) return false;
  UINT old = s->items[(size_t)index].state;
  // Bits outside the mask keep their old value. With selected and focused set (3), a mask of
  // LVIS_SELECTED (2) and a state of 0 leave focused (1).
  UINT next = (old & ~mask) | (state & mask);
  // Nothing to change counts as success and sends no notification, so callers can ask for a state
  // without testing for it first.
  if (next == old) return true;
  NMLISTVIEW nm{};
  nm.iItem = index;
  nm.uNewState = next;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = s->items[(size_t)index].param;
  // Sent before anything is stored, so a refusal leaves the item as it was. The record carries the
  // whole old and new state, not just the masked bits.
  if (NotifyParentOf(hwnd, LVN_ITEMCHANGING, &nm.hdr)) return false;
  // The parent may have destroyed the window or removed rows while it was asked, so both the state
  // and the index are tested again before the write.
  s = StateOfList(hwnd);
  if (!s || index >= (int)s->items.size()) return false;
  s->items[(size_t)index].state = next;
  InvalidateRect(hwnd, nullptr, TRUE);
  // Sent after the new state is stored, so a parent that reads the item back in its handler sees
  // the change.
  NotifyParentOf(hwnd, LVN_ITEMCHANGED, &nm.hdr);
  return true;
}

// Selection and focus move to one item, as a click or a key does.
void SelectOnly(HWND hwnd, int index) {
  // The other rows lose selection and focus before the target gains them, so the parent hears of
  // the losses first. Each change goes through ChangeState and can be refused on its own; a
  // refusal does not stop the rest. An index of -1 clears the whole list.
  ListViewState* s = StateOfList(hwnd);
  if (!s) return;
  for (int i = 0; i < (int)s->items.size(); ++i) {
    if (i == index) continue;
    s = StateOfList(hwnd);
    if (!s || i >= (int)s->items.size()) return;
    if (s->items[(size_t)i].state & (LVIS_SELECTED | LVIS_FOCUSED))
      ChangeState(hwnd, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
  if (index >= 0)
    ChangeState(hwnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // A click on empty space (-1) leaves the mark where it was.
  if ((s = StateOfList(hwnd)) && index >= 0) s->mark = index;
}

// Sends one column's text, width and justification to the header. Header items and columns share
// their index, so each insertion or deletion of a column must be made in both.
void SyncHeaderItem(const ListViewState& s, int column, bool insert) {
  if (!s.header) return;
  const LvColumn& c = s.columns[(size_t)column];
  HDITEMW hd{};
  hd.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  // HDITEMW has one pointer for both reading and writing texts, hence the cast; setting or
  // inserting an item does not write through it.
  hd.pszText = const_cast<LPWSTR>(c.text.c_str());
  hd.cxy = c.width;
  // The justification bits have the same values for list view columns and header items; the other
  // column format bits are masked off.
  hd.fmt = (c.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
  SendMessageW(s.header, insert ? HDM_INSERTITEMW : HDM_SETITEMW, (WPARAM)column,
               reinterpret_cast<LPARAM>(&hd));
}

// After a change of the rows, the columns, the font or the view's size:
// the top row and the columns' scroll stay within what there is to show,
// the scroll bars come and go (with their styles and ranges, as
// GetScrollInfo reads them) and the header follows the columns.
void Layout(HWND hwnd, ListViewState& s) {
  RECT area = Area(hwnd);
  if (s.header) {
    // Shown or hidden before anything is measured, because HeaderHeight, and through it NeededBars
    // and RowsArea, goes by the header's WS_VISIBLE style.
    ShowWindow(s.header,
               Report(hwnd) && !(StyleOf(hwnd) & LVS_NOCOLUMNHEADER) ? SW_SHOWNA : SW_HIDE);
    WINDOWPOS pos{};
    // HDM_LAYOUT fills `pos` with the header's place and may shrink the rectangle it is given, so
    // it gets a copy and `area` stays whole.
    RECT room = area;
    HDLAYOUT layout{&room, &pos};
    SendMessageW(s.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    // Its height first (the rows start below it), then its width, which
    // stops at the vertical bar.
    SetWindowPos(s.header, nullptr, pos.x, pos.y, pos.cx, pos.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (NeededBars(hwnd, s).vertical)
      SetWindowPos(s.header, nullptr, pos.x, pos.y,
                   std::max(0, pos.cx - GetSystemMetrics(SM_CXVSCROLL)), pos.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Bars b = NeededBars(hwnd, s);
  RECT rows = RowsArea(hwnd, s);
  const int count = (int)s.items.size(), page = PerPage(hwnd, s);
  const int content = ContentWidth(hwnd, s), visible = rows.right - rows.left;
  // The last page stays full: 10 rows with 4 to a page allow a top row of 6 at most. When the rows
  // all fit, the limit is 0, so a list that has shrunk goes back to its start.
  s.top = std::clamp(s.top, 0, std::max(0, count - page));
  s.left = b.horizontal ? std::clamp(s.left, 0, std::max(0, content - visible)) : 0;
  // Written straight into the window record. SetWindowLongW would send WM_STYLECHANGED, which this
  // control answers with another layout.
  if (auto w = Find(hwnd)) {
    w->style &= ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL);
    if (b.vertical) w->style |= WS_VSCROLL;
    if (b.horizontal) w->style |= WS_HSCROLL;
  }
  // Ranges follow the scroll bar convention, where the furthest position is maximum - page + 1.
  // Ten rows with 4 to a page give a range of 0 to 9 and a last position of 6, the same limit as
  // the clamp above. Without a bar the range is empty.
  SCROLLINFO v{sizeof v,
               SIF_RANGE | SIF_PAGE | SIF_POS,
               0,
               b.vertical ? count - 1 : 0,
               b.vertical ? (UINT)page : 0,
               b.vertical ? s.top : 0,
               0};
  SetScrollInfo(hwnd, SB_VERT, &v, FALSE);
  // The same arithmetic in pixels: columns 300 wide in a view of 200 give a range of 0 to 299 and
  // a last position of 100.
  SCROLLINFO h{sizeof h,
               SIF_RANGE | SIF_PAGE | SIF_POS,
               0,
               b.horizontal ? content - 1 : 0,
               b.horizontal ? (UINT)visible : 0,
               s.left,
               0};
  SetScrollInfo(hwnd, SB_HORZ, &h, FALSE);
  // Last, once `left` has its final value, so that the titles stay above their columns.
  if (s.header) HeaderScrollTo(s.header, s.left);
}

// What shows has changed: laid out again and painted.
void Changed(HWND hwnd) {
  // Looks the state up itself, so it can be called after a notification that may have ended the
  // window; the layout is then skipped.
  if (ListViewState* s = StateOfList(hwnd)) Layout(hwnd, *s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The rows scroll to start at `top`, the columns to start `left` pixels in
// (each kept within what there is to show).
void ScrollTo(HWND hwnd, ListViewState& s, int top, int left) {
  // Stored as given, even when out of range: the layout run by Changed clamps both. Callers can
  // therefore pass a position such as -1 or the item count.
  s.top = top;
  s.left = left;
  Changed(hwnd);
}

// The bare width of the text in the control's font, without the margins Paint leaves; callers that
// size a column add those. The DC's former font is put back before the DC is released.
int TextWidth(HWND hwnd, const std::u16string& text) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cx;
}

// The row under a point, or -1 when the point is outside the rows area, below the last row or
// right of the last column. With rows starting at y 22, 17 high, and `top` at 3, y 60 gives 3 + 38
// / 17 = 5. A row showing only in part at the bottom counts too.
int HitItem(HWND hwnd, ListViewState& s, POINT p) {
  RECT rows = RowsArea(hwnd, s);
  if (!PtInRect(&rows, p)) return -1;
  int index = s.top + (p.y - rows.top) / RowHeight(hwnd, s);
  if (index >= (int)s.items.size()) return -1;
  RECT row = RowRect(hwnd, s, index);
  return p.x < row.right ? index : -1;
}

// Sends one stage of custom drawing to the parent and returns its CDRF_* answer, by which Paint
// decides what to draw and which later stages to send. `text` and `back` go both ways: the
// parent's changes are copied back through them. A null pointer sends CLR_DEFAULT and drops what
// the parent sets.
LRESULT CustomDraw(HWND hwnd, HDC dc, DWORD stage, RECT r, DWORD_PTR item, UINT state, LPARAM param,
                   int subItem, COLORREF* text, COLORREF* back) {
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = stage;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = r;
  cd.nmcd.dwItemSpec = item;
  cd.nmcd.uItemState = state;
  cd.nmcd.lItemlParam = param;
  cd.iSubItem = subItem;
  cd.clrText = text ? *text : CLR_DEFAULT;
  cd.clrTextBk = back ? *back : CLR_DEFAULT;
  LRESULT result = NotifyParentOf(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  if (text) *text = cd.clrText;
  if (back) *back = cd.clrTextBk;
  return result;
}

// Draws from the back forward: background, border, scroll bars, then the rows from `top` down
// under a clip. The parent can be called several times per row, so the state is looked up again
// after such calls and the row is given up when it no longer exists. `p` ends the paint on each
// way out, early returns included.
void Paint(HWND hwnd) {
  ControlPainter p(hwnd);
  HDC dc = p.dc();
  ListViewState* s = StateOfList(hwnd);
  if (!dc || !s) return;
  RECT client = p.client();
  COLORREF back = s->back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->back;
  if (back != CLR_NONE) {
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
  }
  DWORD ex = (DWORD)GetWindowLongW(hwnd, GWL_EXSTYLE);
  if ((ex & WS_EX_CLIENTEDGE) || (StyleOf(hwnd) & WS_BORDER)) {
    RECT edge = client;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  }
  // The scroll bars beside and below the rows, the corner between them
  // blank.
  RECT inside = Area(hwnd);
  RECT area = RowsArea(hwnd, *s);
  const int rowCount = (int)s->items.size();
  // A gap between the inner area and the rows area means a bar is needed there; this avoids
  // working out NeededBars once more. The vertical bar starts at the top of the inner area, beside
  // the header, which Layout has narrowed to make room.
  if (area.right < inside.right)
    DrawScrollBarAt(dc, RECT{area.right, inside.top, inside.right, area.bottom}, true, s->top,
                    PerPage(hwnd, *s), rowCount);
  if (area.bottom < inside.bottom)
    DrawScrollBarAt(dc, RECT{inside.left, area.bottom, area.right, inside.bottom}, false, s->left,
                    area.right - area.left, ContentWidth(hwnd, *s));
  if (area.right < inside.right && area.bottom < inside.bottom) {
    RECT corner{area.right, area.bottom, inside.right, inside.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  // Keeps rows that show in part, and columns scrolled sideways, from painting over the header,
  // the border and the bars. What the parent draws on this DC falls under the same clip.
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  bool focused = GetFocus() == hwnd;
  bool enabled = IsWindowEnabled(hwnd);
  bool ownerDraw = (StyleOf(hwnd) & LVS_OWNERDRAWFIXED) && Report(hwnd);
  // The answer to this first stage decides whether rows are announced (CDRF_NOTIFYITEMDRAW) and
  // whether a closing stage is sent. An owner-drawn view skips custom drawing altogether.
  LRESULT pre =
      ownerDraw ? 0 : CustomDraw(hwnd, dc, CDDS_PREPAINT, client, 0, 0, 0, 0, nullptr, nullptr);
  SetBkMode(dc, TRANSPARENT);
  // At least one, so that a report view without columns still shows the text of column 0.
  int columns = Report(hwnd) ? std::max<int>(1, (int)s->columns.size()) : 1;
  int imageW = 0, imageH = 0;
  if (s->small) ImageList_GetIconSize(s->small, &imageW, &imageH);
  // Ends at the first row that starts below the area, so the last row drawn may show in part. `s`
  // is part of the test because the body looks it up anew after calling the parent.
  for (int i = s->top; s && i < (int)s->items.size(); ++i) {
    RECT row = RowRect(hwnd, *s, i);
    if (row.top >= area.bottom) break;
    // Copied before the parent is called, so the row is painted with one consistent state even if
    // a handler changes the item midway.
    const UINT state = s->items[(size_t)i].state;
    LPARAM param = s->items[(size_t)i].param;
    bool selected = state & LVIS_SELECTED;
    // Without the focus a selection stays hidden unless the style LVS_SHOWSELALWAYS asks for it;
    // it then shows in the quieter button colour.
    bool showSelection = selected && (focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS));
    if (ownerDraw) {
      DRAWITEMSTRUCT dis{ODT_LISTVIEW,
                         (UINT)GetDlgCtrlID(hwnd),
                         (UINT)i,
                         ODA_DRAWENTIRE,
                         (UINT)((selected ? ODS_SELECTED : 0) |
                                ((state & LVIS_FOCUSED) && focused ? ODS_FOCUS : 0) |
                                (enabled ? 0 : ODS_DISABLED)),
                         hwnd,
                         dc,
                         row,
                         (ULONG_PTR)param};
      // Whatever font, colours or clip the parent leaves on the DC is undone before the next row.
      int saved = SaveDC(dc);
      SendMessageW(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      RestoreDC(dc, saved);
      s = StateOfList(hwnd);
      continue;
    }
    // With the focus, a shown selection uses the highlight pair; without it, ordinary window text
    // on the button face. A disabled view turns the text grey in either case.
    COLORREF text = showSelection
                        ? GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)
                        : (s->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s->text);
    if (!enabled) text = GetSysColor(COLOR_GRAYTEXT);
    COLORREF textBack =
        showSelection ? GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : s->textBack;
    // Reports the item's real state, even when the view lacks the focus and shows no selection.
    UINT cdState = (selected ? CDIS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
    LRESULT itemResult = CDRF_DODEFAULT;
    int saved = SaveDC(dc);
    // Colours the parent sets here become the starting colours of the row's cells.
    if (pre & CDRF_NOTIFYITEMDRAW) {
      itemResult = CustomDraw(hwnd, dc, CDDS_ITEMPREPAINT, row, (DWORD_PTR)i, cdState, param, 0,
                              &text, &textBack);
      if (!(s = StateOfList(hwnd)) || i >= (int)s->items.size()) {
        RestoreDC(dc, saved);
        break;
      }
    }
    // With CDRF_SKIPDEFAULT the parent has drawn the row itself, so the cells, the grid and the
    // focus rectangle are left out. The post-paint stage below is still sent if asked for.
    if (!(itemResult & CDRF_SKIPDEFAULT)) {
      bool fullRow = s->exStyle & LVS_EX_FULLROWSELECT;
      for (int c = 0; c < columns; ++c) {
        RECT cell = Report(hwnd) ? ColumnRect(hwnd, *s, i, c) : row;
        COLORREF cellText = text, cellBack = textBack;
        // Without full-row selection the highlight belongs to column 0; the cells after it return
        // to the view's own colours.
        if (c > 0 && !fullRow && showSelection) {
          cellText = s->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s->text;
          cellBack = s->textBack;
        }
        // The parent may set other colours for a single cell, since `cellText` and `cellBack` are
        // fresh copies for each column. If the state is gone, the break leaves `s` null, which the
        // steps after the loop test for.
        if (itemResult & CDRF_NOTIFYSUBITEMDRAW) {
          LRESULT sub = CustomDraw(hwnd, dc, CDDS_ITEMPREPAINT | CDDS_SUBITEM, cell, (DWORD_PTR)i,
                                   cdState, param, c, &cellText, &cellBack);
          if (!(s = StateOfList(hwnd)) || i >= (int)s->items.size()) break;
          if (sub & CDRF_SKIPDEFAULT) continue;
        }
        RECT label = cell;
        if (c == 0) {
          // An indent of 2 with 16-pixel images, or with none, moves the content 32 pixels.
          label.left += s->items[(size_t)i].indent * std::max(imageW, 16);
          if (s->exStyle & LVS_EX_CHECKBOXES) {
            // A 13-pixel square set 2 pixels in and centred in height: in a row 17 high it runs
            // from 2 to 15 below the row's top.
            RECT box{label.left + 2, label.top + (label.bottom - label.top - 13) / 2,
                     label.left + 15, label.top + (label.bottom - label.top - 13) / 2 + 13};
            bool checked = ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
            DrawFrameControl(dc, &box, DFC_BUTTON,
                             DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? DFCS_CHECKED : 0));
            // The 2 pixels before the box, its 13, and 2 after it. The click test in InputMessage
            // and LVM_GETITEMRECT count on the same 17 pixels.
            label.left += 17;
          }
          if (s->small && s->items[(size_t)i].image >= 0) {
            ImageList_Draw(s->small, s->items[(size_t)i].image, dc, label.left + 2,
                           label.top + (label.bottom - label.top - imageH) / 2, ILD_TRANSPARENT);
            label.left += imageW + 4;
          }
        }
        std::u16string content = ItemText(hwnd, *s, i, c);
        // ItemText may have asked the parent for the text, so the row is checked again before its
        // fields are used.
        if (!(s = StateOfList(hwnd)) || i >= (int)s->items.size()) break;
        RECT fill = label;
        // The highlight covers just the text with 6 pixels on each side, and stops at the end of
        // the cell.
        if (c == 0 && !fullRow && showSelection) {
          SIZE extent{};
          GetTextExtentPoint32W(dc, content.c_str(), (int)content.size(), &extent);
          fill.right = std::min(fill.right, fill.left + extent.cx + 12);
        }
        // CLR_NONE and CLR_DEFAULT both leave the view's background showing. When a selection
        // shows without full-row select, the cells after the first are not filled either.
        if (cellBack != CLR_NONE && cellBack != CLR_DEFAULT &&
            (c == 0 || fullRow || !showSelection)) {
          HBRUSH b = CreateSolidBrush(cellBack);
          FillRect(dc, &fill, b);
          DeleteObject(b);
        }
        // The colour may come back from the parent as CLR_DEFAULT, which has to be turned into a
        // real colour before it is set.
        SetTextColor(dc, cellText == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : cellText);
        // Six pixels of margin on each side; the autosizing of columns adds 12 for them, so the
        // two must agree.
        RECT t{label.left + 6, label.top, label.right - 6, label.bottom};
        int fmt = c < (int)s->columns.size() ? s->columns[(size_t)c].fmt : LVCFMT_LEFT;
        UINT align = (fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? DT_RIGHT
                     : (fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER
                                                                   : DT_LEFT;
        // DT_NOPREFIX keeps an ampersand in an item's text as it is instead of underlining the
        // next letter.
        DrawTextW(dc, content.c_str(), (int)content.size(), &t,
                  align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
      // The grid is drawn row by row, on the last pixel line of the row and the last pixel column
      // of each column, so the space below the last row has none.
      if (s && (s->exStyle & LVS_EX_GRIDLINES)) {
        RECT line{row.left, row.bottom - 1, row.right, row.bottom};
        FillRect(dc, &line, GetSysColorBrush(COLOR_3DLIGHT));
        int x = row.left;
        for (const LvColumn& c : s->columns) {
          x += c.width;
          RECT v{x - 1, row.top, x, row.bottom};
          FillRect(dc, &v, GetSysColorBrush(COLOR_3DLIGHT));
        }
      }
      if (s && focused && (state & LVIS_FOCUSED)) DrawFocusRect(dc, &row);
    }
    if (s && (itemResult & CDRF_NOTIFYPOSTPAINT))
      CustomDraw(hwnd, dc, CDDS_ITEMPOSTPAINT, row, (DWORD_PTR)i, cdState, param, 0, nullptr,
                 nullptr);
    RestoreDC(dc, saved);
    // The post-paint stage may have changed the view too; the loop's test needs a current pointer.
    s = StateOfList(hwnd);
  }
  if (pre & CDRF_NOTIFYPOSTPAINT)
    CustomDraw(hwnd, dc, CDDS_POSTPAINT, client, 0, 0, 0, 0, nullptr, nullptr);
}

// Puts a row in at `at`, which must lie between 0 and the item count. A mark at or after that
// place moves down with its row: a mark on 3 becomes 4 when a row goes in at 3.
void Insert(HWND hwnd, ListViewState& s, int at, LvItem item) {
  s.items.insert(s.items.begin() + at, std::move(item));
  if (s.mark >= at) ++s.mark;
  Changed(hwnd);
}

// Walks the rows until one must come after the new text, and returns its index or the count. It
// expects the rows to be in order already. Equal texts do not stop the walk, so a new row goes
// after its equals. Texts are folded before they are compared, and the stored text of column 0 is
// used without asking the parent.
int SortedPosition(HWND hwnd, ListViewState& s, const std::u16string& text) {
  bool descending = StyleOf(hwnd) & LVS_SORTDESCENDING;
  std::u16string key = Fold(text);
  int i = 0;
  for (; i < (int)s.items.size(); ++i) {
    std::u16string other =
        Fold(s.items[(size_t)i].texts.empty() ? u"" : s.items[(size_t)i].texts[0]);
    if (descending ? key > other : key < other) break;
  }
  return i;
}

}  // namespace

// The user clicks an item (-1: empty space), as a mouse click does.
bool ListViewUserSelect(HWND hwnd, int index) {
  // Used by the mouse handling below for its clicks. -1 is allowed and clears the selection; an
  // index outside the list changes nothing and returns false.
  ListViewState* s = StateOfList(hwnd);
  if (!s || index < -1 || index >= (int)s->items.size()) return false;
  // Focus comes first, then selection, then scrolling, and the click is reported last, so a parent
  // handling NM_CLICK finds the selection already moved.
  SetFocus(hwnd);
  SelectOnly(hwnd, index);
  // A row clicked where it shows only in part comes wholly into sight.
  if (index >= 0) SendMessageW(hwnd, LVM_ENSUREVISIBLE, (WPARAM)index, FALSE);
  NMITEMACTIVATE click{};
  click.iItem = index;
  NotifyParentOf(hwnd, NM_CLICK, &click.hdr);
  return true;
}

namespace {

// A click or drag on one of the view's scroll bars: a line is a row down
// the view and a few pixels across it; a page what shows.
void Scroll(HWND hwnd, ListViewState& s, bool vertical, int code) {
  // The step is in rows down the view and in pixels across it, as `top` and `left` are.
  const int line = vertical ? 1 : 16;
  RECT rows = RowsArea(hwnd, s);
  const int page = vertical ? PerPage(hwnd, s) : std::max(1, (int)(rows.right - rows.left));
  int at = vertical ? s.top : s.left;
  switch (code) {
    case SB_LINEUP:
      at -= line;
      break;
    case SB_LINEDOWN:
      at += line;
      break;
    case SB_PAGEUP:
      at -= page;
      break;
    case SB_PAGEDOWN:
      at += page;
      break;
    case SB_TOP:
      at = 0;
      break;
    case SB_BOTTOM:
      // Past the last valid position on purpose; the layout brings it back to the last full page.
      at = vertical ? (int)s.items.size() : ContentWidth(hwnd, s);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The thumb's position is read from the scroll information, as the message itself carries
      // just 16 bits of it and a long list needs more.
      SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      GetScrollInfo(hwnd, vertical ? SB_VERT : SB_HORZ, &info);
      at = info.nTrackPos;
      break;
    }
    // Codes that do not move the view, such as the end of a drag, cause no new layout.
    default:
      return;
  }
  // The direction not being scrolled keeps its present position.
  ScrollTo(hwnd, s, vertical ? at : s.top, vertical ? s.left : at);
}

// The window's own messages: creation with its header, font, size and
// style, focus, painting and the header's clicks.
Answer WindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ListViewState* s) {
  switch (message) {
    case WM_CREATE: {
      // HDS_BUTTONS makes the titles clickable; LVS_NOSORTHEADER takes that away. The header
      // starts hidden and without a size, and Layout gives it both.
      DWORD headerStyle =
          WS_CHILD | HDS_HORZ | ((StyleOf(hwnd) & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
      HWND header = CreateWindowExW(0, WC_HEADERW, u"", headerStyle, 0, 0, 0, 0, hwnd, nullptr,
                                    nullptr, nullptr);
      // Creating the child window runs other window procedures, so the state is looked up again
      // before the header is stored in it.
      if ((s = StateOfList(hwnd))) {
        s->header = header;
        Layout(hwnd, *s);
      }
      return 0;
    }
    case WM_SETFONT:
      // The default handling has to store the font first: the layout in Changed measures rows with
      // the control's current font. The header gets the same font before that layout asks it for
      // its height.
      DefWindowProcW(hwnd, message, wParam, lParam);
      if (s->header) SendMessageW(s->header, WM_SETFONT, wParam, lParam);
      Changed(hwnd);
      return 0;
    case WM_SIZE:
    // A style change can switch the view type, the border, the header or LVS_NOSCROLL, each of
    // which moves the rows just as a new size does.
    case WM_STYLECHANGED:
      Changed(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_VSCROLL:
    case WM_HSCROLL:
      Scroll(hwnd, *s, message == WM_VSCROLL, LOWORD(wParam));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The selection's colours and the focus rectangle depend on the focus, so the view is
      // repainted when it comes or goes.
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyCode(hwnd, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return 0x0001 | 0x0004;  // arrows and characters
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      // A click on a title is passed on as LVN_COLUMNCLICK, with the column in iSubItem and -1 as
      // the item. The view does not sort by itself; the parent can answer with LVM_SORTITEMS.
      if (hdr && hdr->hwndFrom == s->header && hdr->code == HDN_ITEMCLICKW) {
        NMLISTVIEW nm{};
        nm.iItem = -1;
        nm.iSubItem = reinterpret_cast<NMHEADERW*>(lParam)->iItem;
        NotifyParentOf(hwnd, LVN_COLUMNCLICK, &nm.hdr);
      }
      return 0;
    }
  }
  return std::nullopt;
}

// Clicks and keys as the user makes them.
Answer InputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ListViewState* s) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The signed casts keep coordinates left of or above the client area negative instead of
      // turning them into large numbers.
      POINT p{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
      // The scroll bars take their own clicks.
      RECT rows = RowsArea(hwnd, *s), inside = Area(hwnd);
      // Returning here keeps a press on a bar from moving the focus or clearing the selection, as
      // a miss in HitItem otherwise would.
      if (PtInRect(&inside, p) && (p.x >= rows.right || p.y >= rows.bottom)) return 0;
      int hit = HitItem(hwnd, *s, p);
      // A press on the box toggles it and leaves selection and focus alone. The second press of a
      // double click arrives as the other message and does not toggle; it selects the row.
      if (message == WM_LBUTTONDOWN && hit >= 0 && (s->exStyle & LVS_EX_CHECKBOXES)) {
        RECT cell = ColumnRect(hwnd, *s, hit, 0);
        int left = cell.left + s->items[(size_t)hit].indent * 16;
        if (p.x >= left && p.x < left + 17) {
          UINT checked = ((s->items[(size_t)hit].state & LVIS_STATEIMAGEMASK) >> 12) == 2;
          // Checked (2) becomes 1, and anything else becomes 2. The mask covers the state image
          // bits alone, so the selection is kept, and the parent can refuse the change like any
          // other.
          ChangeState(hwnd, hit, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
          return 0;
        }
      }
      ListViewUserSelect(hwnd, hit);
      // Reported after the selection has moved: first the double click, then the activation that
      // the Return key also sends.
      if (message == WM_LBUTTONDBLCLK && hit >= 0) {
        NMITEMACTIVATE activate{};
        activate.iItem = hit;
        NotifyParentOf(hwnd, NM_DBLCLK, &activate.hdr);
        NotifyParentOf(hwnd, LVN_ITEMACTIVATE, &activate.hdr);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN kd{};
      kd.wVKey = static_cast<WORD>(wParam);
      // The parent hears of the key before the view acts on it, and may change the list in answer,
      // hence the fresh lookup below.
      NotifyParentOf(hwnd, LVN_KEYDOWN, &kd.hdr);
      s = StateOfList(hwnd);
      if (!s || s->items.empty()) return 0;
      // Stays -1 when no row has the focus. Down then gives min(count - 1, 0), so the first row;
      // Up and Page Up land there as well.
      int focus = -1;
      for (int i = 0; i < (int)s->items.size(); ++i)
        if (s->items[(size_t)i].state & LVIS_FOCUSED) focus = i;
      int count = (int)s->items.size(), next = focus;
      switch (wParam) {
        case VK_DOWN:
          next = std::min(count - 1, focus + 1);
          break;
        case VK_UP:
          next = std::max(0, focus - 1);
          break;
        case VK_HOME:
          next = 0;
          break;
        case VK_END:
          next = count - 1;
          break;
        case VK_NEXT:
          // With the focus on row 2 and 5 rows to a page this goes to row 7, or to the last row if
          // there are fewer.
          next = std::min(count - 1, focus + PerPage(hwnd, *s));
          break;
        case VK_PRIOR:
          next = std::max(0, focus - PerPage(hwnd, *s));
          break;
        case VK_SPACE:
          if (focus >= 0 && (s->exStyle & LVS_EX_CHECKBOXES)) {
            UINT checked = ((s->items[(size_t)focus].state & LVIS_STATEIMAGEMASK) >> 12) == 2;
            ChangeState(hwnd, focus, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
          }
          return 0;
        case VK_RETURN: {
          NMITEMACTIVATE activate{};
          // NM_RETURN is sent even without a focused row, with -1 as its item; the activation
          // needs a real one.
          activate.iItem = focus;
          NotifyParentOf(hwnd, NM_RETURN, &activate.hdr);
          if (focus >= 0) NotifyParentOf(hwnd, LVN_ITEMACTIVATE, &activate.hdr);
          return 0;
        }
      }
      // Keys without a case above, and moves against either end of the list, leave `next` equal to
      // `focus` and so send no change notifications. Shift and Ctrl are not looked at: a move
      // leaves a single row selected, unless the parent refuses.
      if (next != focus && next >= 0) {
        SelectOnly(hwnd, next);
        SendMessageW(hwnd, LVM_ENSUREVISIBLE, (WPARAM)next, FALSE);
      }
      return 0;
    }
  }
  return std::nullopt;
}

// Items: their count, inserting, setting and reading them and their
// texts, deleting them.
Answer ItemMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ListViewState* s) {
  int index = static_cast<int>(wParam);
  auto* item = reinterpret_cast<LVITEMW*>(lParam);
  switch (message) {
    case LVM_GETITEMCOUNT:
      return (LRESULT)s->items.size();
    case LVM_SETITEMCOUNT:
      // Only a view with LVS_OWNERDATA gets its rows from this count. For others the number is a
      // hint about what is to come and adds nothing.
      if (StyleOf(hwnd) & LVS_OWNERDATA) s->items.resize(wParam);
      Changed(hwnd);
      return TRUE;
    case LVM_INSERTITEMW: {
      if (!item || item->iItem < 0 || item->iSubItem != 0) return -1;
      LvItem entry;
      if (item->mask & LVIF_TEXT) SetText(entry, 0, item->pszText);
      if (item->mask & LVIF_IMAGE) entry.image = item->iImage;
      if (item->mask & LVIF_PARAM) entry.param = item->lParam;
      // The first state is stored directly, so a new row does not go through LVN_ITEMCHANGING or
      // LVN_ITEMCHANGED.
      if (item->mask & LVIF_STATE) entry.state = item->state & item->stateMask;
      if (item->mask & LVIF_INDENT) entry.indent = item->iIndent;
      // An index past the end appends: 99 in a list of 3 rows becomes 3. With a sort style the
      // text decides instead, so the caller must use the returned index and not the one it asked
      // for.
      int at = std::min(item->iItem, (int)s->items.size());
      if (StyleOf(hwnd) & (LVS_SORTASCENDING | LVS_SORTDESCENDING))
        at = SortedPosition(hwnd, *s, entry.texts.empty() ? u"" : entry.texts[0]);
      Insert(hwnd, *s, at, entry);
      NMLISTVIEW nm{};
      nm.iItem = at;
      NotifyParentOf(hwnd, LVN_INSERTITEM, &nm.hdr);
      return at;
    }
    case LVM_SETITEMW:
    case LVM_GETITEMW: {
      if (!item || item->iItem < 0 || item->iItem >= (int)s->items.size()) return FALSE;
      LvItem& entry = s->items[(size_t)item->iItem];
      if (message == LVM_GETITEMW) {
        if (item->mask & LVIF_TEXT)
          CopyText(ItemText(hwnd, *s, item->iItem, item->iSubItem), item->pszText,
                   item->cchTextMax);
        if ((s = StateOfList(hwnd)) == nullptr) return FALSE;
        LvItem& again = s->items[(size_t)item->iItem];
        if (item->mask & LVIF_IMAGE) item->iImage = again.image;
        if (item->mask & LVIF_PARAM) item->lParam = again.param;
        // Only the bits the caller named in stateMask are reported.
        if (item->mask & LVIF_STATE) item->state = again.state & item->stateMask;
        if (item->mask & LVIF_INDENT) item->iIndent = again.indent;
        return TRUE;
      }
      if (item->mask & LVIF_TEXT) SetText(entry, item->iSubItem, item->pszText);
      // Image, parameter and indent belong to the row and not to a cell, so they are taken with
      // sub-item 0 and ignored for the others.
      if (item->iSubItem == 0) {
        if (item->mask & LVIF_IMAGE) entry.image = item->iImage;
        if (item->mask & LVIF_PARAM) entry.param = item->lParam;
        if (item->mask & LVIF_INDENT) entry.indent = item->iIndent;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      // State comes last and goes through ChangeState. If the parent refuses, the answer is FALSE,
      // though the texts and other fields set above stay changed.
      if (item->mask & LVIF_STATE)
        return ChangeState(hwnd, item->iItem, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_SETITEMTEXTW:
      if (!item || index < 0 || index >= (int)s->items.size()) return FALSE;
      SetText(s->items[(size_t)index], item->iSubItem, item->pszText);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETITEMTEXTW: {
      if (!item || index < 0 || index >= (int)s->items.size()) return 0;
      std::u16string text = ItemText(hwnd, *s, index, item->iSubItem);
      CopyText(text, item->pszText, item->cchTextMax);
      // The number of characters that fit, without the closing zero: a text of 9 with room for 5
      // gives 4, and no room gives 0.
      return (LRESULT)std::min<size_t>(text.size(),
                                       item->cchTextMax > 0 ? (size_t)item->cchTextMax - 1 : 0);
    }
    case LVM_DELETEITEM: {
      if (index < 0 || index >= (int)s->items.size()) return FALSE;
      NMLISTVIEW nm{};
      nm.iItem = index;
      nm.lParam = s->items[(size_t)index].param;
      // Sent while the row still exists, so that the parent can release what the item's parameter
      // refers to. Its handler may change the list, so the index is tested again before the erase.
      NotifyParentOf(hwnd, LVN_DELETEITEM, &nm.hdr);
      if (!(s = StateOfList(hwnd)) || index >= (int)s->items.size()) return FALSE;
      s->items.erase(s->items.begin() + index);
      // Deleting row 3 turns a mark on 5 into 4; deleting the marked row itself leaves no mark.
      if (s->mark == index)
        s->mark = -1;
      else if (s->mark > index)
        --s->mark;
      Changed(hwnd);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW all{};
      all.iItem = -1;
      // A TRUE answer spares the parent one notification per item.
      bool quiet = NotifyParentOf(hwnd, LVN_DELETEALLITEMS, &all.hdr) != 0;
      // Rows go one at a time from the front, so each notification names item 0 and matches the
      // list as it stands. The state is fetched anew each time round, because the parent is called
      // in between.
      while ((s = StateOfList(hwnd)) && !s->items.empty()) {
        if (!quiet) {
          NMLISTVIEW nm{};
          nm.iItem = 0;
          nm.lParam = s->items[0].param;
          NotifyParentOf(hwnd, LVN_DELETEITEM, &nm.hdr);
          if (!(s = StateOfList(hwnd)) || s->items.empty()) break;
        }
        s->items.erase(s->items.begin());
      }
      if (s) {
        s->top = 0;
        s->mark = -1;
      }
      Changed(hwnd);
      return TRUE;
    }
  }
  return std::nullopt;
}

// Item states, selection and focus, the selection mark.
Answer SelectionMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ListViewState* s) {
  int index = static_cast<int>(wParam);
  auto* item = reinterpret_cast<LVITEMW*>(lParam);
  switch (message) {
    case LVM_GETNEXTITEM: {
      UINT flags = (UINT)LOWORD(lParam);
      bool above = flags & LVNI_ABOVE;
      int count = (int)s->items.size();
      // The search leaves out the starting row. Starting from -1 finds the first match, and
      // passing each result back in walks through the rest. With LVNI_ABOVE it runs towards the
      // start of the list.
      for (int i = above ? index - 1 : index + 1; i >= 0 && i < count; above ? --i : ++i) {
        UINT st = s->items[(size_t)i].state;
        // The flags add up: with both given, a row must be selected and focused to match.
        if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
        return i;
      }
      return -1;
    }
    case LVM_SETITEMSTATE: {
      if (!item) return FALSE;
      // -1 means each row in turn. A refusal does not stop the loop, but makes the answer FALSE.
      if (index == -1) {
        bool ok = true;
        for (int i = 0; (s = StateOfList(hwnd)) && i < (int)s->items.size(); ++i)
          ok &= ChangeState(hwnd, i, item->state, item->stateMask);
        return ok;
      }
      if (index < 0 || index >= (int)s->items.size()) return FALSE;
      // One focused item at a time; one selected item in a single-selection
      // list.
      if ((item->stateMask & item->state & LVIS_FOCUSED))
        for (int i = 0; (s = StateOfList(hwnd)) && i < (int)s->items.size(); ++i)
          if (i != index && (s->items[(size_t)i].state & LVIS_FOCUSED))
            ChangeState(hwnd, i, 0, LVIS_FOCUSED);
      // The former selection is cleared before the new one is set, so the parent hears of the loss
      // first, as in SelectOnly. Taking bits away needs no such clearing, which is why both mask
      // and state are tested.
      if ((StyleOf(hwnd) & LVS_SINGLESEL) && (item->stateMask & item->state & LVIS_SELECTED))
        for (int i = 0; (s = StateOfList(hwnd)) && i < (int)s->items.size(); ++i)
          if (i != index && (s->items[(size_t)i].state & LVIS_SELECTED))
            ChangeState(hwnd, i, 0, LVIS_SELECTED);
      return ChangeState(hwnd, index, item->state, item->stateMask);
    }
    case LVM_GETITEMSTATE:
      if (index < 0 || index >= (int)s->items.size()) return 0;
      return s->items[(size_t)index].state & (UINT)lParam;
    case LVM_GETSELECTEDCOUNT: {
      int n = 0;
      for (const LvItem& i : s->items) n += (i.state & LVIS_SELECTED) ? 1 : 0;
      return n;
    }
    case LVM_GETSELECTIONMARK:
      return s->mark;
    case LVM_SETSELECTIONMARK: {
      int old = s->mark;
      s->mark = (int)lParam;
      return old;
    }
  }
  return std::nullopt;
}

// Columns, mirrored into the header: inserting, setting and reading,
// deleting, widths and their order.
Answer ColumnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ListViewState* s) {
  int index = static_cast<int>(wParam);
  switch (message) {
    case LVM_INSERTCOLUMNW: {
      auto* col = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!col || index < 0) return -1;
      // An index past the end appends the column. Fields the mask leaves out keep the defaults of
      // LvColumn, such as a width of 50.
      index = std::min(index, (int)s->columns.size());
      LvColumn c;
      if (col->mask & LVCF_TEXT) c.text = RecordText(col->pszText);
      if (col->mask & LVCF_WIDTH) c.width = std::max(0, col->cx);
      if (col->mask & LVCF_FMT) c.fmt = col->fmt;
      c.subItem = (col->mask & LVCF_SUBITEM) ? col->iSubItem : index;
      if (col->mask & LVCF_IMAGE) c.image = col->iImage;
      s->columns.insert(s->columns.begin() + index, c);
      // Item texts move with their column.
      for (LvItem& it : s->items)
        if ((size_t)index < it.texts.size()) {
          // An empty text goes in at the new column, so later texts stay under their own titles: a
          // row with "a" and "b" becomes "", "a", "b" for index 0. Rows with no text at or after
          // the index need no change.
          it.texts.insert(it.texts.begin() + index, std::u16string());
          it.callback.insert(it.callback.begin() + index, false);
        }
      // The header must have the new item before the layout runs, since that positions and scrolls
      // the header to match the columns.
      SyncHeaderItem(*s, index, true);
      Changed(hwnd);
      return index;
    }
    case LVM_SETCOLUMNW:
    case LVM_GETCOLUMNW: {
      auto* col = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!col || index < 0 || index >= (int)s->columns.size()) return FALSE;
      LvColumn& c = s->columns[(size_t)index];
      if (message == LVM_GETCOLUMNW) {
        if (col->mask & LVCF_TEXT) CopyText(c.text, col->pszText, col->cchTextMax);
        if (col->mask & LVCF_WIDTH) col->cx = c.width;
        if (col->mask & LVCF_FMT) col->fmt = c.fmt;
        if (col->mask & LVCF_SUBITEM) col->iSubItem = c.subItem;
        if (col->mask & LVCF_IMAGE) col->iImage = c.image;
        // Columns show in the order of the vector, so a column's place is its index.
        if (col->mask & LVCF_ORDER) col->iOrder = index;
        return TRUE;
      }
      if (col->mask & LVCF_TEXT) c.text = RecordText(col->pszText);
      if (col->mask & LVCF_WIDTH) c.width = std::max(0, col->cx);
      if (col->mask & LVCF_FMT) c.fmt = col->fmt;
      if (col->mask & LVCF_SUBITEM) c.subItem = col->iSubItem;
      if (col->mask & LVCF_IMAGE) c.image = col->iImage;
      SyncHeaderItem(*s, index, false);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETECOLUMN:
      if (index < 0 || index >= (int)s->columns.size()) return FALSE;
      s->columns.erase(s->columns.begin() + index);
      for (LvItem& it : s->items)
        if ((size_t)index < it.texts.size()) {
          it.texts.erase(it.texts.begin() + index);
          it.callback.erase(it.callback.begin() + index);
        }
      // The header drops the item at the same index, which keeps the two lists in step before the
      // layout.
      if (s->header) SendMessageW(s->header, HDM_DELETEITEM, (WPARAM)index, 0);
      Changed(hwnd);
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      if (index < 0 || index >= (int)s->columns.size()) return Report(hwnd) ? 0 : 100;
      return s->columns[(size_t)index].width;
    case LVM_SETCOLUMNWIDTH: {
      if (index < 0 || index >= (int)s->columns.size()) return FALSE;
      // The low word is read as signed because the two autosize requests are negative: 0xFFFF
      // becomes -1, which is LVSCW_AUTOSIZE.
      int width = (int)(SHORT)LOWORD(lParam);
      if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        // Column 0 also holds each row's indent and small image.
        int imageW = 0, imageH = 0;
        if (index == 0 && s->small) ImageList_GetIconSize(s->small, &imageW, &imageH);
        int widest = 0;
        for (int i = 0; i < (int)s->items.size(); ++i) {
          int lead = 0;
          if (index == 0) {
            lead = s->items[(size_t)i].indent * std::max(imageW, 16);
            if (s->small && s->items[(size_t)i].image >= 0) lead += imageW + 4;
          }
          // Reading a text can call the parent, so the state is looked up again before the next
          // row. The lead room matches what Paint puts before the text: indent steps, then the
          // image and 4 pixels.
          widest = std::max(widest, lead + TextWidth(hwnd, ItemText(hwnd, *s, i, index)));
          if (!(s = StateOfList(hwnd))) return FALSE;
        }
        // The 6-pixel margins Paint leaves on each side of a text. A lead of 20 and a text of 60
        // make a column of 92.
        widest += 12;
        // With no rows to measure, column 0 still keeps room for a small image, the same 20 pixels
        // LVM_GETITEMRECT counts for it.
        if (index == 0 && s->small && s->items.empty()) widest += 20;
        if (width == LVSCW_AUTOSIZE_USEHEADER) {
          widest = std::max(widest, TextWidth(hwnd, s->columns[(size_t)index].text) + 12);
          if (index == (int)s->columns.size() - 1) {
            // The last column fills what is left of the view.
            RECT rows = RowsArea(hwnd, *s);
            int used = 0;
            for (int c = 0; c < index; ++c) used += s->columns[(size_t)c].width;
            // With 300 pixels of view and 180 used by the other columns, the last one becomes at
            // least 120 wide.
            widest = std::max(widest, (int)(rows.right - rows.left) - used);
          }
        }
        width = widest;
      }
      // Other negative widths end up as 0, so ContentWidth and ColumnRect do not have to deal with
      // columns that run backwards.
      s->columns[(size_t)index].width = std::max(0, width);
      SyncHeaderItem(*s, index, false);
      Changed(hwnd);
      return TRUE;
    }
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(s->header);
    case LVM_SETCOLUMNORDERARRAY:
    case LVM_GETCOLUMNORDERARRAY: {
      auto* order = reinterpret_cast<int*>(lParam);
      if (!order || (size_t)wParam != s->columns.size()) return FALSE;
      if (message == LVM_GETCOLUMNORDERARRAY)
        for (size_t i = 0; i < s->columns.size(); ++i) order[i] = (int)i;
      return TRUE;
    }
  }
  return std::nullopt;
}

// Image lists, extended styles, colours and redrawing.
Answer AppearanceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ListViewState* s) {
  switch (message) {
    case LVM_SETIMAGELIST: {
      // Values other than LVSIL_SMALL and LVSIL_STATE choose the normal list, here and when
      // reading.
      HIMAGELIST* slot = wParam == LVSIL_SMALL   ? &s->small
                         : wParam == LVSIL_STATE ? &s->stateImages
                                                 : &s->normal;
      HIMAGELIST old = *slot;
      *slot = reinterpret_cast<HIMAGELIST>(lParam);
      // A new small image list can change the row height, and with it the page and the bars, so a
      // repaint alone would not do.
      Changed(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL   ? s->small
                                       : wParam == LVSIL_STATE ? s->stateImages
                                                               : s->normal);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = s->exStyle;
      // A mask of 0 means that all bits are replaced. Otherwise just the masked ones change: a
      // mask of LVS_EX_CHECKBOXES with a value of 0 turns the boxes off and keeps the rest.
      DWORD mask = wParam ? (DWORD)wParam : 0xFFFFFFFF;
      s->exStyle = (s->exStyle & ~mask) | ((DWORD)lParam & mask);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->exStyle;
    case LVM_SETBKCOLOR:
      s->back = (COLORREF)lParam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETBKCOLOR:
      return s->back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->back;
    case LVM_SETTEXTCOLOR:
      s->text = (COLORREF)lParam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETTEXTCOLOR:
      return s->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s->text;
    case LVM_SETTEXTBKCOLOR:
      s->textBack = (COLORREF)lParam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETTEXTBKCOLOR:
      return s->textBack;
    // The whole view is repainted; the range of rows in the message is not used.
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_ARRANGE:
      return TRUE;
  }
  return std::nullopt;
}

// Where items lie and what shows: their rectangles, hit tests, scrolling,
// the view's size and the width of a string.
Answer GeometryMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ListViewState* s) {
  int index = static_cast<int>(wParam);
  switch (message) {
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || index < 0 || index >= (int)s->items.size()) return FALSE;
      // The caller passes the wanted part in the rectangle's left field, so it must be read before
      // the answer overwrites it.
      int code = r->left;
      RECT row = RowRect(hwnd, *s, index);
      RECT first = Report(hwnd) ? ColumnRect(hwnd, *s, index, 0) : row;
      // Room for a 16-pixel image and the 4 pixels Paint leaves with it.
      int icon = s->small ? 20 : 0;
      int left = first.left + s->items[(size_t)index].indent * 16 +
                 ((s->exStyle & LVS_EX_CHECKBOXES) ? 17 : 0);
      switch (code) {
        case LVIR_ICON:
          *r = RECT{left, row.top, left + icon, row.bottom};
          break;
        case LVIR_LABEL:
          *r = RECT{left + icon, row.top, first.right, row.bottom};
          break;
        case LVIR_SELECTBOUNDS:
          *r = RECT{left, row.top, (s->exStyle & LVS_EX_FULLROWSELECT) ? row.right : first.right,
                    row.bottom};
          break;
        // LVIR_BOUNDS ends up here and gets the whole row, across its columns.
        default:
          *r = row;
      }
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // Here the rectangle brings in two values: the column in `top` and the wanted part in
      // `left`. Column 0 is accepted even when the view has no columns.
      if (!r || index < 0 || index >= (int)s->items.size() || r->top < 0 ||
          r->top >= std::max<int>(1, (int)s->columns.size()))
        return FALSE;
      *r = r->top == 0 && r->left == LVIR_BOUNDS ? RowRect(hwnd, *s, index)
                                                 : ColumnRect(hwnd, *s, index, r->top);
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      int hit = HitItem(hwnd, *s, info->pt);
      info->iItem = hit;
      info->iSubItem = 0;
      info->flags = hit < 0 ? LVHT_NOWHERE : LVHT_ONITEMLABEL;
      // The cells do not overlap, as their right edge is left out: with widths 50 and 80 and no
      // scrolling or border, x 50 belongs to column 1. Plain LVM_HITTEST reports sub-item 0.
      if (hit >= 0 && message == LVM_SUBITEMHITTEST)
        for (int c = 0; c < (int)s->columns.size(); ++c) {
          RECT cell = ColumnRect(hwnd, *s, hit, c);
          if (info->pt.x >= cell.left && info->pt.x < cell.right) info->iSubItem = c;
        }
      return hit;
    }
    case LVM_ENSUREVISIBLE: {
      if (index < 0 || index >= (int)s->items.size()) return FALSE;
      // A row partly in sight at the bottom will do when the caller says so.
      RECT rows = RowsArea(hwnd, *s);
      const int below = (index - s->top) * RowHeight(hwnd, *s);
      // In a room of 100 pixels with rows of 17, the sixth row starts at 85 and so counts as
      // partly in sight, though only 5 rows show whole.
      if (lParam && index >= s->top && below < rows.bottom - rows.top) return TRUE;
      int page = PerPage(hwnd, *s), top = s->top;
      // Scrolls the least that brings the row wholly into sight: a row above becomes the top one,
      // a row below the last. With `top` at 0 and 5 rows to a page, row 7 gives a top of 3,
      // showing rows 3 to 7.
      if (index < top) top = index;
      if (index >= top + page) top = index - page + 1;
      if (top != s->top) ScrollTo(hwnd, *s, top, s->left);
      return TRUE;
    }
    case LVM_SCROLL: {
      // dx in pixels; dy in pixels, whole rows in report view.
      const int rows = (int)lParam / RowHeight(hwnd, *s);
      // The division above drops part rows: with rows of 17 pixels, 40 scrolls by 2 rows and -10
      // by none. The sideways distance is used pixel by pixel.
      ScrollTo(hwnd, *s, s->top + rows, s->left + (int)wParam);
      return TRUE;
    }
    case LVM_GETTOPINDEX:
      return s->top;
    case LVM_GETCOUNTPERPAGE:
      return PerPage(hwnd, *s);
    case LVM_GETSTRINGWIDTHW:
      return TextWidth(hwnd, std::u16string(plat::View(reinterpret_cast<LPCWSTR>(lParam))));
    case LVM_GETVIEWRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      RECT area = Area(hwnd);
      int width = 0;
      for (const LvColumn& c : s->columns) width += c.width;
      *r = RECT{0, 0, std::max<LONG>(width, area.right - area.left),
                (LONG)s->items.size() * RowHeight(hwnd, *s)};
      return TRUE;
    }
    case LVM_GETORIGIN:
      if (auto* p = reinterpret_cast<POINT*>(lParam)) *p = POINT{0, 0};
      return Report(hwnd) ? FALSE : TRUE;
    case LVM_GETITEMSPACING:
      return MAKELONG(16, RowHeight(hwnd, *s));
  }
  return std::nullopt;
}

// Sorting with the caller's comparison, and finding items.
Answer SortFindMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ListViewState* s) {
  int index = static_cast<int>(wParam);
  switch (message) {
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (!compare) return FALSE;
      // The sort works on copies, so the list stays in its old order while the caller's comparison
      // runs. LVM_SORTITEMSEX depends on this: its comparison gets old indexes and may look those
      // rows up in the view.
      std::vector<std::pair<int, LvItem>> indexed;
      for (int i = 0; i < (int)s->items.size(); ++i) indexed.emplace_back(i, s->items[(size_t)i]);
      LPARAM sortParam = (LPARAM)wParam;
      bool byIndex = message == LVM_SORTITEMSEX;
      // Stable, so rows the comparison calls equal keep their former order. This lets a caller
      // sort by one column and then by another.
      std::stable_sort(indexed.begin(), indexed.end(), [&](const auto& a, const auto& b) {
        return byIndex ? compare(a.first, b.first, sortParam) < 0
                       : compare(a.second.param, b.second.param, sortParam) < 0;
      });
      // The comparison is the caller's code; if the window went away or the number of rows changed
      // meanwhile, the result is dropped.
      if (!(s = StateOfList(hwnd)) || s->items.size() != indexed.size()) return FALSE;
      // Whole rows are written back, so selection, focus, image and texts move with their item.
      for (size_t i = 0; i < indexed.size(); ++i) s->items[i] = indexed[i].second;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_FINDITEMW: {
      auto* find = reinterpret_cast<const LVFINDINFOW*>(lParam);
      if (!find) return -1;
      int count = (int)s->items.size();
      // The search begins after the given row, and -1 begins at the first. With 5 rows and an
      // index of 2, LVFI_WRAP visits 3, 4, 0, 1, 2; without it the search ends after 4.
      int start = index + 1;
      for (int k = 0; k < count; ++k) {
        int i = start + k;
        if (i >= count) {
          if (!(find->flags & LVFI_WRAP)) break;
          i -= count;
        }
        // A search by parameter takes precedence over one by text. With none of the flags tested
        // here, no row matches and the answer is -1.
        if (find->flags & LVFI_PARAM) {
          if (s->items[(size_t)i].param == find->lParam) return i;
          continue;
        }
        if (find->flags & (LVFI_STRING | LVFI_PARTIAL)) {
          std::u16string text = Fold(ItemText(hwnd, *s, i, 0)),
                         key = Fold(std::u16string(plat::View(find->psz)));
          if (!(s = StateOfList(hwnd))) return -1;
          // LVFI_PARTIAL accepts a text that begins with the key, so "Ab" finds "abc"; otherwise
          // the folded texts must be equal.
          bool match =
              (find->flags & LVFI_PARTIAL) ? text.compare(0, key.size(), key) == 0 : text == key;
          if (match) return i;
        }
      }
      return -1;
    }
  }
  return std::nullopt;
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // No message has a case in two of these groups, so their order does not change an answer. A new
  // message belongs in the group that fits it, with std::nullopt left as the reply for what a
  // group does not handle.
  return ControlProc<ListViewState, WindowMessage, InputMessage, ItemMessage, SelectionMessage,
                     ColumnMessage, AppearanceMessage, GeometryMessage, SortFindMessage>(
      hwnd, message, wParam, lParam);
}

}  // namespace plat::wm
