// The tree view: items under parents in order (first, last, sorted or
// after a sibling), expanded or collapsed with TVN_ITEMEXPANDING (a TRUE
// answer refuses) and TVN_ITEMEXPANDED, selected with TVN_SELCHANGING (a
// TRUE answer refuses) and TVN_SELCHANGED, deleted with TVN_DELETEITEM;
// navigation, hit testing, clicks and keys; and its painting with lines,
// buttons, check boxes and images.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/commctrl_internal.h"
#include "platform/controls_dispatch.h"

namespace plat::wm {
namespace {

// Keeps a tree of items by handle and turns it into rows. A map owns the nodes, while the root and
// child vectors hold only handles and give the order; a depth-first walk through expanded nodes
// yields the row list that painting, hit testing, keys and rectangles share. Message handlers
// change nodes directly, or go through Select, Expand and DeleteTree when the parent window has to
// be told. A parent can change the tree or destroy the window while it answers a notice, which is
// why state and handles are looked up again after one.
struct Node {
  HTREEITEM parent = nullptr;
  std::vector<HTREEITEM> children;
  std::u16string text;
  bool callbackText = false;
  int image = 0;
  int selectedImage = 0;
  UINT state = 0;
  LPARAM param = 0;
  int childrenFlag = 0;  // cChildren as given (1: has children, I_CHILDRENCALLBACK)
};

// The handles in roots, in the children vectors, in selected and in firstVisible are keys into
// nodes, not pointers to follow. Whatever removes a node has to take its handle out of all of
// these, as DeleteTree does.
struct TreeState : ControlState {
  std::map<HTREEITEM, Node> nodes;
  std::vector<HTREEITEM> roots;
  // Counts up with each insertion and never goes back, so the handle of a deleted item is not
  // given out again.
  uintptr_t next = 1;
  HTREEITEM selected = nullptr;
  // The item drawn in the top row. It is kept as a handle rather than an index, so it still names
  // the same item when rows above it come or go.
  HTREEITEM firstVisible = nullptr;
  int indent = 19;
  HIMAGELIST normal = nullptr, stateImages = nullptr;
  // CLR_DEFAULT means no colour was set, and painting then takes the system's window colours.
  COLORREF back = CLR_DEFAULT, text = CLR_DEFAULT;
};

// Null when the window has no tree state. The result holds only until the next notice to the
// parent, which may destroy the window.
TreeState* StateOfTree(HWND hwnd) {
  return StateOf<TreeState>(Find(hwnd));
}

bool IsRoot(HTREEITEM h) {
  return h == nullptr || h == TVI_ROOT;
}

// The parent must be a root value or a handle already in nodes, because the map's operator[] would
// create an empty node for an unknown one. The reference stays valid while other nodes are
// inserted, since std::map does not move its elements.
std::vector<HTREEITEM>& SiblingsOf(TreeState& s, HTREEITEM parent) {
  return IsRoot(parent) ? s.roots : s.nodes[parent].children;
}

// The visible items in display order, with their depth.
void Visible(TreeState& s, const std::vector<HTREEITEM>& level, int depth,
             std::vector<std::pair<HTREEITEM, int>>& out) {
  for (HTREEITEM h : level) {
    out.emplace_back(h, depth);
    const Node& n = s.nodes[h];
    // A node may carry the expanded bit and still have no children, so both are tested. With A
    // expanded over B, and C after A, the rows come out as (A,0), (B,1), (C,0).
    if ((n.state & TVIS_EXPANDED) && !n.children.empty()) Visible(s, n.children, depth + 1, out);
  }
}

std::vector<std::pair<HTREEITEM, int>> VisibleItems(TreeState& s) {
  std::vector<std::pair<HTREEITEM, int>> out;
  Visible(s, s.roots, 0, out);
  return out;
}

// The taller of text and image decides, with the same height for every row, which lets row
// positions be found by multiplying and dividing. A font height of 13 gives 16; with 16-pixel
// images the result is max(16, 17) = 17.
int RowHeight(HWND hwnd, const TreeState& s) {
  int h = FontHeight(ControlFont(hwnd)) + 3;
  int cx, cy;
  if (s.normal && ImageList_GetIconSize(s.normal, &cx, &cy)) h = std::max(h, cy + 1);
  return h;
}

RECT Area(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  DWORD ex = (DWORD)GetWindowLongW(hwnd, GWL_EXSTYLE);
  // The border is drawn inside the client area by Paint, so rows and hit tests must start two
  // pixels in on each side.
  if ((ex & WS_EX_CLIENTEDGE) || (StyleOf(hwnd) & WS_BORDER)) InflateRect(&r, -2, -2);
  return r;
}

// Falls back to row 0 when firstVisible is null or hidden under a collapsed parent, so the view
// then starts at the top instead of showing nothing.
int FirstIndex(TreeState& s, const std::vector<std::pair<HTREEITEM, int>>& visible) {
  for (size_t i = 0; i < visible.size(); ++i)
    if (visible[i].first == s.firstVisible) return (int)i;
  return 0;
}

// A nonzero childrenFlag counts even while no child exists. That lets an item show a button and be
// expanded, and the parent can insert the children while it handles TVN_ITEMEXPANDING.
bool HasChildren(const Node& n) {
  return !n.children.empty() || n.childrenFlag != 0;
}

// The extra column before the root items that makes room for their lines and buttons. An item
// starts at area.left + Lead + depth * indent: with left 2, indent 19 and depth 1 that is 2 + 19 +
// 19 = 40, or 21 without TVS_LINESATROOT.
int Lead(HWND hwnd, const TreeState& s) {
  return (StyleOf(hwnd) & TVS_LINESATROOT) ? s.indent : 0;
}

// Gives the stored text, or asks the parent for it with TVN_GETDISPINFO. The parent may change the
// tree or close the window while answering, so a caller must fetch its state again before using
// it.
std::u16string TextOfNode(HWND hwnd, HTREEITEM h, const Node& n) {
  if (!n.callbackText) return n.text;
  struct {
    NMHDR hdr;
    TVITEMW item;
  } info{};
  WCHAR buffer[260] = {};
  info.item.mask = TVIF_TEXT;
  info.item.hItem = h;
  info.item.pszText = buffer;
  info.item.cchTextMax = 260;
  info.item.lParam = n.param;
  NotifyParentOf(hwnd, TVN_GETDISPINFOW, &info.hdr);
  // The parent may fill the buffer or point pszText at its own string, so the text is read through
  // the pointer and not from the buffer.
  return info.item.pszText ? std::u16string(plat::View(info.item.pszText)) : std::u16string();
}

void FillItem(const Node& n, HTREEITEM h, TVITEMW* item) {
  item->hItem = h;
  item->state = n.state;
  item->lParam = n.param;
  item->iImage = n.image;
  item->iSelectedImage = n.selectedImage;
  item->cChildren = n.children.empty() ? n.childrenFlag : 1;
}

// Sends a tree notice with the old and new items filled in from their nodes. A null or unknown
// handle leaves its half zeroed, so deleted items are harmless here. The result is the parent's
// answer, which Select and Expand take as a refusal when it is nonzero.
LRESULT Notify(HWND hwnd, UINT code, UINT action, HTREEITEM oldItem, HTREEITEM newItem) {
  TreeState* s = StateOfTree(hwnd);
  if (!s) return 0;
  NMTREEVIEWW nm{};
  nm.action = action;
  if (oldItem && s->nodes.count(oldItem)) FillItem(s->nodes[oldItem], oldItem, &nm.itemOld);
  if (newItem && s->nodes.count(newItem)) FillItem(s->nodes[newItem], newItem, &nm.itemNew);
  nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  return NotifyParentOf(hwnd, code, &nm.hdr);
}

// Moves the selection, or clears it when h is null. Choosing the item already selected succeeds
// without any notice. False means an unknown item, a refusal by the parent, or a window that went
// away during the first notice.
bool Select(HWND hwnd, HTREEITEM h, UINT action) {
  TreeState* s = StateOfTree(hwnd);
  if (!s || (h && !s->nodes.count(h))) return false;
  HTREEITEM old = s->selected;
  if (old == h) return true;
  if (Notify(hwnd, TVN_SELCHANGINGW, action, old, h)) return false;
  if (!(s = StateOfTree(hwnd))) return false;
  // Either item may have been deleted during TVN_SELCHANGING, so both are looked up again. If the
  // new one is gone the selection becomes empty, and TVN_SELCHANGED reports that.
  if (old && s->nodes.count(old)) s->nodes[old].state &= ~(UINT)TVIS_SELECTED;
  s->selected = h && s->nodes.count(h) ? h : nullptr;
  if (s->selected) s->nodes[s->selected].state |= TVIS_SELECTED;
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, TVN_SELCHANGEDW, action, old, s->selected);
  return true;
}

// Expands, collapses or toggles one item, returning true only when its state really changed. An
// item already in the wanted state, or one without children, returns false and sends no notice.
bool Expand(HWND hwnd, HTREEITEM h, UINT how) {
  TreeState* s = StateOfTree(hwnd);
  if (!s || !s->nodes.count(h)) return false;
  Node& n = s->nodes[h];
  bool expanded = n.state & TVIS_EXPANDED;
  // Only the low two bits choose the action; higher flag bits are dropped. A toggle is turned into
  // a plain expand or collapse, so the parent sees one of those two in the notice's action.
  UINT code = how & 3;
  bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !expanded);
  if (code != TVE_EXPAND && code != TVE_COLLAPSE && code != TVE_TOGGLE) return false;
  if (expand == expanded || !HasChildren(n)) return false;
  UINT action = expand ? TVE_EXPAND : TVE_COLLAPSE;
  if (Notify(hwnd, TVN_ITEMEXPANDINGW, action, nullptr, h)) return false;
  // The parent may have added children or deleted the item while answering, so the earlier node
  // reference is not used past this point.
  if (!(s = StateOfTree(hwnd)) || !s->nodes.count(h)) return false;
  if (expand)
    s->nodes[h].state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else
    s->nodes[h].state &= ~(UINT)TVIS_EXPANDED;
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, TVN_ITEMEXPANDEDW, action, nullptr, h);
  return true;
}

// Deletes an item and everything below it, children first, so the parent gets TVN_DELETEITEM for a
// child before that of the item above it.
void DeleteTree(HWND hwnd, HTREEITEM h) {
  TreeState* s = StateOfTree(hwnd);
  if (!s || !s->nodes.count(h)) return;
  // A copy is walked because each recursive call erases its handle from the original vector, which
  // would invalidate the loop's iterators.
  std::vector<HTREEITEM> children = s->nodes[h].children;
  for (HTREEITEM c : children) DeleteTree(hwnd, c);
  // Sent while the node still exists, so the parent receives its lParam and can free whatever it
  // attached to the item.
  Notify(hwnd, TVN_DELETEITEMW, 0, h, nullptr);
  if (!(s = StateOfTree(hwnd)) || !s->nodes.count(h)) return;
  auto& siblings = SiblingsOf(*s, s->nodes[h].parent);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), h), siblings.end());
  // The selection is simply dropped, without selection notices. A cleared firstVisible is given a
  // new value by TVM_DELETEITEM once the whole deletion is done.
  if (s->selected == h) s->selected = nullptr;
  if (s->firstVisible == h) s->firstVisible = nullptr;
  s->nodes.erase(h);
}

// Only the sign of step matters: negative asks for a sibling before the item, anything else for
// one after it.
bool HasSibling(TreeState& s, HTREEITEM item, int step) {
  auto& level = SiblingsOf(s, s.nodes[item].parent);
  auto at = std::find(level.begin(), level.end(), item);
  if (at == level.end()) return false;
  return step < 0 ? at != level.begin() : at + 1 != level.end();
}

// The dotted lines of a row at `depth` whose item starts at `x`: across to
// the item, up to the sibling above or the parent, down to the next
// sibling, and down through the row for every ancestor with a sibling
// still to come.
void DrawLines(HWND hwnd, HDC dc, TreeState& s, HTREEITEM item, int depth, int x, LONG y, int h) {
  COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  RECT area = Area(hwnd);
  LONG mid = y + h / 2;
  auto vertical = [&](int at, LONG from, LONG to) {
    if (at < area.left) return;
    // Starts on a pixel where the row and column add up to an even number and then takes every
    // second one. From 5 at column 2, the sum 7 is odd, so dots fall on 6, 8 and so on. Pieces
    // drawn for different rows therefore join without a break in the pattern.
    for (LONG v = from + ((from + at) & 1); v < to; v += 2) SetPixel(dc, at, v, grey);
  };
  // The line column lies half an indent left of the item, which is also where Paint centres the
  // button. For a root item without TVS_LINESATROOT it falls left of the area, and no lines are
  // drawn for the item itself.
  int own = x - s.indent / 2;
  if (own >= area.left) {
    for (int u = own + ((own + mid) & 1); u < x; u += 2) SetPixel(dc, u, mid, grey);
    // A child always has its parent above it to join; a root item needs a sibling before it.
    bool above = !IsRoot(s.nodes[item].parent) || HasSibling(s, item, -1);
    if (above) vertical(own, y, mid);
    if (HasSibling(s, item, +1)) vertical(own, mid, y + h);
  }
  HTREEITEM up = s.nodes[item].parent;
  // Walks from the parent up to the root, moving one indent left each time. At depth 2 with indent
  // 19, the parent's column is own - 19 and the root's is own - 38; a column stays blank when that
  // ancestor is the last of its siblings.
  for (int d = depth - 1; d >= 0 && !IsRoot(up); --d) {
    if (HasSibling(s, up, +1)) vertical(own - (depth - d) * s.indent, y, y + h);
    up = s.nodes[up].parent;
  }
}

void Paint(HWND hwnd) {
  ControlPainter p(hwnd);
  HDC dc = p.dc();
  TreeState* s = StateOfTree(hwnd);
  if (!dc || !s) return;
  RECT client = p.client();
  HBRUSH back = CreateSolidBrush(s->back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->back);
  FillRect(dc, &client, back);
  DeleteObject(back);
  DWORD ex = (DWORD)GetWindowLongW(hwnd, GWL_EXSTYLE);
  if ((ex & WS_EX_CLIENTEDGE) || (StyleOf(hwnd) & WS_BORDER)) {
    RECT edge = client;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  }
  RECT area = Area(hwnd);
  // Keeps the rows off the border just drawn, and cuts the last row when only part of it fits.
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  DWORD style = StyleOf(hwnd);
  bool focused = GetFocus() == hwnd, enabled = IsWindowEnabled(hwnd);
  int h = RowHeight(hwnd, *s);
  auto visible = VisibleItems(*s);
  int first = FirstIndex(*s, visible);
  int imageW = 0, imageH = 0;
  if (s->normal) ImageList_GetIconSize(s->normal, &imageW, &imageH);
  SetBkMode(dc, TRANSPARENT);
  for (int i = first; i < (int)visible.size(); ++i) {
    LONG y = area.top + (i - first) * h;
    if (y >= area.bottom) break;
    HTREEITEM item = visible[(size_t)i].first;
    const Node& n = s->nodes[item];
    int x = area.left + Lead(hwnd, *s) + visible[(size_t)i].second * s->indent;
    LONG mid = y + h / 2;
    if (style & TVS_HASLINES) DrawLines(hwnd, dc, *s, item, visible[(size_t)i].second, x, y, h);
    // The test on x leaves out root items without TVS_LINESATROOT, which start at the area's left
    // edge and have no column for a button.
    if ((style & TVS_HASBUTTONS) && HasChildren(n) && x > area.left) {
      // Nine pixels square around the line column. It is painted after DrawLines so that its
      // filled background covers the dots behind it.
      RECT button{x - s->indent / 2 - 4, mid - 4, x - s->indent / 2 + 5, mid + 5};
      FillRect(dc, &button, GetSysColorBrush(COLOR_WINDOW));
      FrameRect(dc, &button, GetSysColorBrush(COLOR_BTNSHADOW));
      RECT minus{button.left + 2, mid, button.right - 2, mid + 1};
      FillRect(dc, &minus, GetSysColorBrush(COLOR_WINDOWTEXT));
      if (!(n.state & TVIS_EXPANDED)) {
        RECT plus{x - s->indent / 2, button.top + 2, x - s->indent / 2 + 1, button.bottom - 2};
        FillRect(dc, &plus, GetSysColorBrush(COLOR_WINDOWTEXT));
      }
    }
    if (style & TVS_CHECKBOXES) {
      RECT box{x + 1, mid - 6, x + 14, mid + 7};
      // The state image index sits in the bits from 12 up, and index 2 means checked: 0x2000 >> 12
      // is 2.
      bool checked = ((n.state & TVIS_STATEIMAGEMASK) >> 12) == 2;
      DrawFrameControl(dc, &box, DFC_BUTTON,
                       DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? DFCS_CHECKED : 0));
      x += 16;
    }
    if (s->normal) {
      int image = (n.state & TVIS_SELECTED) ? n.selectedImage : n.image;
      if (image >= 0)
        ImageList_Draw(s->normal, image, dc, x + 1, mid - imageH / 2, ILD_TRANSPARENT);
      x += imageW + 3;
    }
    std::u16string text = TextOfNode(hwnd, item, n);
    // Fetching the text may have sent a notice to the parent, so the state is looked up again and
    // painting stops if the window has lost it.
    if (!(s = StateOfTree(hwnd))) return;
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &extent);
    RECT label{x, y, x + extent.cx + 4, y + h};
    if (style & TVS_FULLROWSELECT) label.right = area.right;
    bool selected = item == s->selected;
    bool show = selected && (focused || (style & TVS_SHOWSELALWAYS));
    if (show) FillRect(dc, &label, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    // The order matters: a disabled control is grey even for its selected item, the highlight
    // colour comes next, and the control's own text colour applies only to what is left.
    SetTextColor(dc, !enabled                 ? GetSysColor(COLOR_GRAYTEXT)
                     : show && focused        ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                     : s->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT)
                                              : s->text);
    TextOutW(dc, label.left + 2, y + (h - extent.cy) / 2, text.c_str(), (int)text.size());
    if (selected && focused) DrawFocusRect(dc, &label);
  }
}

// Finds the item at a client point, taking the same row list and x positions as Paint. The flags
// depend on x alone: within one indent left of the item counts as the button, whether or not one
// is drawn, and anything to the right counts as the label.
HTREEITEM Hit(HWND hwnd, TreeState& s, POINT p, UINT* flags) {
  RECT area = Area(hwnd);
  auto visible = VisibleItems(s);
  int first = FirstIndex(s, visible);
  int row = (p.y - area.top) / RowHeight(hwnd, s);
  *flags = TVHT_NOWHERE;
  // Division rounds toward zero, so a point 5 pixels above the area would give -5 / 16 = 0 and hit
  // the first row; the test on p.y prevents that.
  if (p.y < area.top || row < 0 || first + row >= (int)visible.size()) return nullptr;
  auto [item, depth] = visible[static_cast<size_t>(first) + static_cast<size_t>(row)];
  int x = area.left + Lead(hwnd, s) + depth * s.indent;
  if (p.x < x - s.indent && p.x >= 0)
    *flags = TVHT_ONITEMINDENT;
  else if (p.x < x)
    *flags = TVHT_ONITEMBUTTON;
  else
    *flags = TVHT_ONITEMLABEL;
  return item;
}

}  // namespace

// The user clicks an item (selects it, as a mouse click does).
bool TreeViewUserSelect(HWND hwnd, HTREEITEM item) {
  TreeState* s = StateOfTree(hwnd);
  if (!s || !s->nodes.count(item)) return false;
  SetFocus(hwnd);
  NotifyCode(hwnd, NM_CLICK);
  return Select(hwnd, item, TVC_BYMOUSE);
}

namespace {

// The window's own messages: painting, focus, font and the dialog code.
Answer WindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TreeState*) {
  switch (message) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETFONT:
      InvalidateRect(hwnd, nullptr, TRUE);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
      return 0x0001 | 0x0004;
  }
  return std::nullopt;
}

// Clicks and keys as the user makes them.
Answer InputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TreeState* s) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The coordinates are signed, since they can be negative while the mouse is captured;
      // without the SHORT casts -1 would read as 65535.
      POINT p{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
      UINT flags;
      HTREEITEM hit = Hit(hwnd, *s, p, &flags);
      if (!hit) return 0;
      // A double click toggles the item wherever in the row it falls, while a single click does so
      // only in the button column. Expand does nothing for an item without children.
      if (flags == TVHT_ONITEMBUTTON || message == WM_LBUTTONDBLCLK) {
        Expand(hwnd, hit, TVE_TOGGLE);
        return 0;
      }
      TreeViewUserSelect(hwnd, hit);
      return 0;
    }
    case WM_KEYDOWN: {
      NMTVKEYDOWN kd{};
      kd.wVKey = static_cast<WORD>(wParam);
      NotifyParentOf(hwnd, TVN_KEYDOWN, &kd.hdr);
      // The parent hears of the key before it acts and may change the tree, so the row list is
      // built only afterwards.
      if (!(s = StateOfTree(hwnd))) return 0;
      auto visible = VisibleItems(*s);
      // Stays -1 when nothing is selected or the selection is hidden under a collapsed parent.
      // VK_DOWN then goes to row -1 + 1 = 0, while up, left, right and space do nothing.
      int at = -1;
      for (size_t i = 0; i < visible.size(); ++i)
        if (visible[i].first == s->selected) at = (int)i;
      HTREEITEM target = nullptr;
      if (wParam == VK_DOWN && at + 1 < (int)visible.size())
        target = visible[static_cast<size_t>(at) + 1].first;
      if (wParam == VK_UP && at > 0) target = visible[(size_t)(at - 1)].first;
      if (wParam == VK_HOME && !visible.empty()) target = visible.front().first;
      if (wParam == VK_END && !visible.empty()) target = visible.back().first;
      if (at >= 0 && (wParam == VK_RIGHT || wParam == VK_LEFT)) {
        HTREEITEM item = s->selected;
        const Node& n = s->nodes[item];
        // Right first opens a closed item and on the next press moves to its first child; left
        // first closes an open item and then moves to its parent. The branches that call Expand
        // leave target null, so one press never both expands and selects.
        if (wParam == VK_RIGHT && !(n.state & TVIS_EXPANDED))
          Expand(hwnd, item, TVE_EXPAND);
        else if (wParam == VK_RIGHT && !n.children.empty())
          target = n.children.front();
        else if (wParam == VK_LEFT && (n.state & TVIS_EXPANDED))
          Expand(hwnd, item, TVE_COLLAPSE);
        else if (wParam == VK_LEFT && n.parent)
          target = n.parent;
      }
      if (wParam == VK_SPACE && at >= 0 && (StyleOf(hwnd) & TVS_CHECKBOXES)) {
        Node& n = s->nodes[s->selected];
        bool checked = ((n.state & TVIS_STATEIMAGEMASK) >> 12) == 2;
        // Replaces only the state image bits: checked goes to index 1, and any other index,
        // including 0, goes to 2. The selected and expanded bits are kept.
        n.state = (n.state & ~(UINT)TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(checked ? 1 : 2);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      if (target) Select(hwnd, target, TVC_BYKEYBOARD);
      return 0;
    }
  }
  return std::nullopt;
}

// Items: inserting and deleting them, setting and reading them and their
// states, their count, sorting children.
Answer ItemMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TreeState* s) {
  auto handle = reinterpret_cast<HTREEITEM>(lParam);
  switch (message) {
    case TVM_INSERTITEMW: {
      auto* ins = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
      if (!ins || (!IsRoot(ins->hParent) && !s->nodes.count(ins->hParent))) return 0;
      const TVITEMW& item = ins->item;
      Node n;
      // Both root values are stored as null, so walks up the tree can stop at a null parent.
      n.parent = IsRoot(ins->hParent) ? nullptr : ins->hParent;
      if (item.mask & TVIF_TEXT) {
        n.callbackText = item.pszText == LPSTR_TEXTCALLBACKW;
        n.text = RecordText(item.pszText);
      }
      if (item.mask & TVIF_IMAGE) n.image = item.iImage;
      if (item.mask & TVIF_SELECTEDIMAGE) n.selectedImage = item.iSelectedImage;
      // The selected bit is stripped because selection must go through Select, which keeps it in
      // step with the selected field.
      if (item.mask & TVIF_STATE) n.state = item.state & item.stateMask & ~(UINT)TVIS_SELECTED;
      if (item.mask & TVIF_PARAM) n.param = item.lParam;
      if (item.mask & TVIF_CHILDREN) n.childrenFlag = item.cChildren;
      // The counter starts at 1, so the first handle is 16 and none of them is null.
      auto handleOf = reinterpret_cast<HTREEITEM>(s->next++ * 16);
      auto& siblings = SiblingsOf(*s, n.parent);
      // Stays at the end for TVI_LAST, for a null hInsertAfter and for a sibling not found under
      // this parent.
      auto at = siblings.end();
      if (ins->hInsertAfter == TVI_FIRST) {
        at = siblings.begin();
      } else if (ins->hInsertAfter == TVI_SORT) {
        std::u16string key = Fold(n.text);
        // Goes before the first sibling with a greater folded text, so equal texts keep their
        // order of insertion. This gives a sorted level only if the siblings are sorted already.
        at = std::find_if(siblings.begin(), siblings.end(),
                          [&](HTREEITEM h) { return Fold(s->nodes[h].text) > key; });
      } else if (ins->hInsertAfter != TVI_LAST && ins->hInsertAfter) {
        auto after = std::find(siblings.begin(), siblings.end(), ins->hInsertAfter);
        if (after != siblings.end()) at = after + 1;
      }
      siblings.insert(at, handleOf);
      s->nodes[handleOf] = n;
      if (!s->firstVisible) s->firstVisible = handleOf;
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(handleOf);
    }
    case TVM_DELETEITEM:
      if (IsRoot(handle)) {
        // DeleteTree erases from the real root vector, so the loop runs over a copy.
        std::vector<HTREEITEM> roots = s->roots;
        for (HTREEITEM h : roots) DeleteTree(hwnd, h);
      } else {
        if (!s->nodes.count(handle)) return FALSE;
        DeleteTree(hwnd, handle);
      }
      // Deleting may have removed the top row's item and the notices may have closed the window,
      // so the state is fetched again before a new top item is chosen.
      if ((s = StateOfTree(hwnd)) && !s->firstVisible && !s->roots.empty())
        s->firstVisible = s->roots.front();
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TVM_GETITEMW:
    case TVM_SETITEMW: {
      auto* item = reinterpret_cast<TVITEMW*>(lParam);
      if (!item || !s->nodes.count(item->hItem)) return FALSE;
      Node& n = s->nodes[item->hItem];
      if (message == TVM_GETITEMW) {
        if (item->mask & TVIF_TEXT)
          CopyText(TextOfNode(hwnd, item->hItem, n), item->pszText, item->cchTextMax);
        if (!(s = StateOfTree(hwnd)) || !s->nodes.count(item->hItem)) return FALSE;
        // Reading the text may have called the parent, so the remaining fields come from a fresh
        // lookup and not from n.
        const Node& again = s->nodes[item->hItem];
        if (item->mask & TVIF_IMAGE) item->iImage = again.image;
        if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = again.selectedImage;
        if (item->mask & TVIF_STATE) item->state = again.state & item->stateMask;
        if (item->mask & TVIF_PARAM) item->lParam = again.param;
        if (item->mask & TVIF_CHILDREN)
          item->cChildren = again.children.empty() ? again.childrenFlag : 1;
        return TRUE;
      }
      if (item->mask & TVIF_TEXT) {
        n.callbackText = item->pszText == LPSTR_TEXTCALLBACKW;
        n.text = RecordText(item->pszText);
      }
      if (item->mask & TVIF_IMAGE) n.image = item->iImage;
      if (item->mask & TVIF_SELECTEDIMAGE) n.selectedImage = item->iSelectedImage;
      if (item->mask & TVIF_PARAM) n.param = item->lParam;
      if (item->mask & TVIF_CHILDREN) n.childrenFlag = item->cChildren;
      if (item->mask & TVIF_STATE) {
        // Selected and expanded cannot be set this way; they change through Select and Expand,
        // which notify the parent. A stateMask of 0xF022 is cut to 0xF000, so only the state image
        // changes.
        UINT mask = item->stateMask & ~(UINT)(TVIS_SELECTED | TVIS_EXPANDED);
        n.state = (n.state & ~mask) | (item->state & mask);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TVM_GETITEMSTATE:
      if (!s->nodes.count(reinterpret_cast<HTREEITEM>(wParam))) return 0;
      return s->nodes[reinterpret_cast<HTREEITEM>(wParam)].state & (UINT)lParam;
    case TVM_GETCOUNT:
      return (LRESULT)s->nodes.size();
    case TVM_SORTCHILDREN: {
      auto& siblings = SiblingsOf(*s, handle);
      // Sorts one level by folded stored text; equal texts keep their order. Subtrees follow their
      // parents because only handles move.
      std::stable_sort(siblings.begin(), siblings.end(), [&](HTREEITEM a, HTREEITEM b) {
        return Fold(s->nodes[a].text) < Fold(s->nodes[b].text);
      });
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
  }
  return std::nullopt;
}

// Expanding, the items next to an item, selecting and making an item
// visible.
Answer NavigationMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TreeState* s) {
  auto handle = reinterpret_cast<HTREEITEM>(lParam);
  switch (message) {
    case TVM_EXPAND:
      return Expand(hwnd, handle, (UINT)wParam) ? TRUE : FALSE;
    case TVM_GETNEXTITEM: {
      auto visible = VisibleItems(*s);
      auto indexOf = [&](HTREEITEM h) {
        for (size_t i = 0; i < visible.size(); ++i)
          if (visible[i].first == h) return (int)i;
        return -1;
      };
      // These requests do not concern a particular item, so they are answered before lParam is
      // checked as a handle.
      switch (wParam) {
        case TVGN_ROOT:
          return reinterpret_cast<LRESULT>(s->roots.empty() ? nullptr : s->roots.front());
        case TVGN_CARET:
          return reinterpret_cast<LRESULT>(s->selected);
        case TVGN_FIRSTVISIBLE:
          return reinterpret_cast<LRESULT>(
              visible.empty() ? nullptr : visible[(size_t)FirstIndex(*s, visible)].first);
        // The last row of the expanded tree, even if it lies below the window's bottom edge.
        case TVGN_LASTVISIBLE:
          return reinterpret_cast<LRESULT>(visible.empty() ? nullptr : visible.back().first);
        case TVGN_DROPHILITE:
          return 0;
      }
      if (!s->nodes.count(handle)) return 0;
      const Node& n = s->nodes[handle];
      auto& siblings = SiblingsOf(*s, n.parent);
      auto it = std::find(siblings.begin(), siblings.end(), handle);
      switch (wParam) {
        case TVGN_NEXT:
          return reinterpret_cast<LRESULT>(
              it != siblings.end() && it + 1 != siblings.end() ? *(it + 1) : nullptr);
        case TVGN_PREVIOUS:
          return reinterpret_cast<LRESULT>(
              it != siblings.begin() && it != siblings.end() ? *(it - 1) : nullptr);
        case TVGN_PARENT:
          return reinterpret_cast<LRESULT>(n.parent);
        case TVGN_CHILD:
          return reinterpret_cast<LRESULT>(n.children.empty() ? nullptr : n.children.front());
        // Next and previous visible follow the display order across levels, so the row after an
        // expanded item is its first child. An item under a collapsed parent has index -1 and gets
        // null.
        case TVGN_NEXTVISIBLE: {
          int i = indexOf(handle);
          return reinterpret_cast<LRESULT>(
              i >= 0 && i + 1 < (int)visible.size() ? visible[(size_t)i + 1].first : nullptr);
        }
        case TVGN_PREVIOUSVISIBLE: {
          int i = indexOf(handle);
          return reinterpret_cast<LRESULT>(i > 0 ? visible[(size_t)i - 1].first : nullptr);
        }
      }
      return 0;
    }
    case TVM_SELECTITEM:
      if (wParam == TVGN_CARET) return Select(hwnd, handle, TVC_UNKNOWN) ? TRUE : FALSE;
      if (wParam == TVGN_FIRSTVISIBLE && s->nodes.count(handle)) {
        s->firstVisible = handle;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      return wParam == TVGN_DROPHILITE ? TRUE : FALSE;
    case TVM_ENSUREVISIBLE: {
      if (!s->nodes.count(handle)) return FALSE;
      // Opens closed ancestors from the nearest one upwards. Each goes through Expand, so the
      // parent is notified and may refuse.
      for (HTREEITEM p = s->nodes[handle].parent; p; p = s->nodes[p].parent)
        if (!(s->nodes[p].state & TVIS_EXPANDED)) Expand(hwnd, p, TVE_EXPAND);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
  }
  return std::nullopt;
}

// The indent, image lists and colours.
Answer AppearanceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TreeState* s) {
  switch (message) {
    case TVM_GETINDENT:
      return s->indent;
    case TVM_SETINDENT:
      // A smaller value is raised to 8, so asking for 3 gives 8; the button and line positions are
      // derived from half of this.
      s->indent = std::max(8, (int)wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TVM_SETIMAGELIST: {
      HIMAGELIST& slot = wParam == TVSIL_STATE ? s->stateImages : s->normal;
      // The previous list goes back to the caller, and nothing here destroys it. A null list takes
      // the images away, and the row height then depends on the font alone.
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s->stateImages : s->normal);
    case TVM_SETBKCOLOR: {
      COLORREF old = s->back;
      s->back = (COLORREF)lParam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return old == CLR_DEFAULT ? -1 : (LRESULT)old;
    }
    case TVM_SETTEXTCOLOR: {
      COLORREF old = s->text;
      s->text = (COLORREF)lParam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return old == CLR_DEFAULT ? -1 : (LRESULT)old;
    }
  }
  return std::nullopt;
}

// Where items lie: how many rows show, their rectangles, hit tests.
Answer GeometryMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TreeState* s) {
  switch (message) {
    case TVM_GETVISIBLECOUNT: {
      RECT area = Area(hwnd);
      // Counts whole rows only, but at least one: a height of 100 with rows of 16 gives 6.
      return std::max<LONG>(1, (area.bottom - area.top) / RowHeight(hwnd, *s));
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      // The caller puts the item's handle where the rectangle goes.
      HTREEITEM item;
      // The handle must be read out before the rectangle is written, since both use the same
      // memory.
      std::memcpy(&item, r, sizeof(HTREEITEM));
      auto visible = VisibleItems(*s);
      int first = FirstIndex(*s, visible);
      for (size_t i = 0; i < visible.size(); ++i) {
        if (visible[i].first != item) continue;
        RECT area = Area(hwnd);
        // Items above the top row get a position above the area and still return TRUE: row 1 with
        // first 3 and a height of 16 lies 32 pixels above area.top. FALSE means the item is
        // unknown or hidden under a collapsed parent.
        LONG y = area.top + ((LONG)i - first) * RowHeight(hwnd, *s);
        if (wParam) {
          int x = area.left + Lead(hwnd, *s) + visible[i].second * s->indent;
          *r = RECT{x, y, area.right, y + RowHeight(hwnd, *s)};
        } else {
          *r = RECT{area.left, y, area.right, y + RowHeight(hwnd, *s)};
        }
        return TRUE;
      }
      return FALSE;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      info->hItem = Hit(hwnd, *s, info->pt, &info->flags);
      return reinterpret_cast<LRESULT>(info->hItem);
    }
  }
  return std::nullopt;
}

}  // namespace

// The handlers take separate sets of messages and return nullopt for those they do not know. All
// but WindowMessage use the state pointer without a test, so they must be called with a live
// state.
LRESULT CALLBACK TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<TreeState, WindowMessage, InputMessage, ItemMessage, NavigationMessage,
                     AppearanceMessage, GeometryMessage>(hwnd, message, wParam, lParam);
}

}  // namespace plat::wm
