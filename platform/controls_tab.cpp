// The tab control: items with text, image and parameter, the selection and
// focus, tab rows laid out from the font, hit testing and the display
// rectangle, TCN_SELCHANGING / TCN_SELCHANGE on the user's choice, and its
// painting (raised tabs over a raised panel, the selected tab in front).
#include "platform/commctrl_internal.h"
#include "platform/controls_dispatch.h"

namespace plat::wm {
namespace {

// An image of -1 means the tab has none; other values index the control's image list. The defaults
// here are also what an inserted tab keeps for fields its record's mask leaves out.
struct TabItem {
  std::u16string text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
};

// For sel and focus, -1 stands for no tab. The rects, rows and tabHeight are derived by Layout and
// go stale as soon as items, font or size change, so code that reads them calls Layout first.
struct TabState : ControlState {
  std::vector<TabItem> items;
  int sel = -1;
  int focus = -1;
  HIMAGELIST images = nullptr;
  HWND tooltips = nullptr;
  // Zero means not set. A positive cy replaces the computed tab height under any style, while cx
  // counts only with TCS_FIXEDWIDTH.
  SIZE fixed{0, 0};
  SIZE padding{6, 3};
  // A negative value selects the built-in least width of 42; zero is a real setting and removes
  // the minimum.
  int minWidth = -1;
  DWORD exStyle = 0;
  // Layout: each item's rectangle (unselected) and the number of rows.
  std::vector<RECT> rects;
  int rows = 1;
  int tabHeight = 0;
};

TabState* StateOfTab(HWND hwnd) {
  return StateOf<TabState>(Find(hwnd));
}

int TextWidth(HDC dc, const std::u16string& text) {
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), (int)text.size(), &r, DT_SINGLELINE | DT_CALCRECT);
  return r.right;
}

// Rebuilds all rectangles from scratch, measuring in a memory DC so that it also works outside
// painting. With a font height of 16, no images and the default padding, a tab is 16 + 6 + 2 = 24
// high; a text 40 wide gives 40 + 12 = 52, so the first rectangle is 2, 2, 54, 26 and the next
// starts at 54.
void Layout(HWND hwnd, TabState& s) {
  RECT client;
  GetClientRect(hwnd, &client);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  int imageW = 0, imageH = 0;
  if (s.images) ImageList_GetIconSize(s.images, &imageW, &imageH);
  s.tabHeight = std::max<int>(tm.tmHeight, imageH) + 2 * s.padding.cy + 2;
  if (s.fixed.cy > 0) s.tabHeight = s.fixed.cy;
  DWORD style = StyleOf(hwnd);
  bool multiline = style & TCS_MULTILINE;
  int minWidth = s.minWidth >= 0 ? s.minWidth : 42;
  s.rects.clear();
  s.rows = 1;
  int x = 2, row = 0;
  for (const TabItem& item : s.items) {
    int width = TextWidth(dc, item.text) + 2 * s.padding.cx;
    if (item.image >= 0 && s.images) width += imageW + 3;
    if (style & TCS_FIXEDWIDTH && s.fixed.cx > 0) width = s.fixed.cx;
    // The minimum is applied after the fixed width, so a fixed width of 30 still becomes 42 under
    // the default.
    width = std::max(width, minWidth);
    // The test for x > 2 keeps a tab wider than the whole client area in the row it starts,
    // instead of leaving an empty row before it. With client.right at 200 the limit is 198: a 52
    // wide tab at x = 150 would end at 202 and moves to the next row.
    if (multiline && x > 2 && x + width > client.right - 2) {
      ++row;
      x = 2;
    }
    s.rects.push_back(RECT{x, 2 + row * s.tabHeight, x + width, 2 + (row + 1) * s.tabHeight});
    x += width;
  }
  // Without items this still gives one row, so the panel keeps its place below an empty strip.
  s.rows = row + 1;
  // The control's font has to be out of the DC before the DC is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
}

// This is the bottom of the last row, valid only after Layout: one row of 24 gives 26.
int PanelTop(const TabState& s) {
  return 2 + s.rows * s.tabHeight;
}

// Takes client coordinates and needs current rectangles. The selected tab is grown by 2 on each
// side to match how Paint draws it. PtInRect leaves out the right and bottom edges, so a point on
// the border of two unselected neighbours belongs to one of them only.
int HitTest(const TabState& s, POINT p) {
  for (size_t i = 0; i < s.rects.size(); ++i) {
    RECT r = s.rects[i];
    if ((int)i == s.sel) InflateRect(&r, 2, 2);
    if (PtInRect(&r, p)) return (int)i;
  }
  return -1;
}

}  // namespace

// The user's choice of a tab: asked of the parent, then made and reported.
bool TabUserSelect(HWND hwnd, int index) {
  TabState* s = StateOfTab(hwnd);
  // False means there is no control state or no such tab. A choice that changes nothing, or that
  // the parent refuses, still returns true.
  if (!s || index < 0 || index >= (int)s->items.size()) return false;
  // Choosing the current tab again sends no notification.
  if (index == s->sel) return true;
  if (NotifyCode(hwnd, TCN_SELCHANGING)) return true;  // the parent keeps the tab
  // The parent's handler can destroy the control or delete tabs while it runs, so the state is
  // looked up anew and the index checked again before either is used.
  s = StateOfTab(hwnd);
  if (!s || index >= (int)s->items.size()) return true;
  // The selection is stored before TCN_SELCHANGE goes out, so a parent that asks for TCM_GETCURSEL
  // in its handler gets the new tab.
  s->sel = s->focus = index;
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyCode(hwnd, TCN_SELCHANGE);
  return true;
}

namespace {

// Lays out first, so that there is one rectangle for each item when they are indexed below. The
// panel goes down before the tabs, because the selected tab has to cover part of its top edge.
void Paint(HWND hwnd, TabState& s) {
  Layout(hwnd, s);
  ControlPainter p(hwnd);
  HDC dc = p.dc();
  if (!dc) return;
  RECT client = p.client();
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT panel{0, PanelTop(s), client.right, client.bottom};
  DrawEdge(dc, &panel, EDGE_RAISED, BF_RECT | BF_SOFT);
  bool enabled = IsWindowEnabled(hwnd);
  bool focused = GetFocus() == hwnd;
  bool ownerDraw = StyleOf(hwnd) & TCS_OWNERDRAWFIXED;
  int imageW = 0, imageH = 0;
  if (s.images) ImageList_GetIconSize(s.images, &imageW, &imageH);
  SetBkMode(dc, TRANSPARENT);
  // The selected tab is drawn last, larger, and open towards the panel.
  std::vector<int> order;
  // With four tabs and sel = 1 the order becomes 0, 2, 3, 1.
  for (int i = 0; i < (int)s.items.size(); ++i)
    if (i != s.sel) order.push_back(i);
  if (s.sel >= 0 && s.sel < (int)s.items.size()) order.push_back(s.sel);
  for (int i : order) {
    RECT r = s.rects[(size_t)i];
    bool selected = i == s.sel;
    if (selected) {
      r.left -= 2;
      r.right += 2;
      r.top -= 2;
      r.bottom += 2;  // over both lines of the panel's top edge
    }
    RECT face = r;
    // For the selected tab this fill wipes out the panel edge beneath it when it stands in the
    // last row; the edge drawn next has no bottom side, which leaves the tab open to the panel.
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &face, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
    RECT inside{r.left + 2, r.top + 2, r.right - 2, r.bottom};
    const TabItem& item = s.items[(size_t)i];
    if (ownerDraw) {
      // The frame is already drawn; the parent fills only the inside. The structure lives on this
      // stack frame, so it is valid just for the duration of the SendMessageW call. Text, image
      // and focus rectangle below are skipped for such tabs.
      DRAWITEMSTRUCT dis{101 /* ODT_TAB */,
                         (UINT)GetDlgCtrlID(hwnd),
                         (UINT)i,
                         ODA_DRAWENTIRE,
                         (UINT)(selected ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED),
                         hwnd,
                         dc,
                         inside,
                         (ULONG_PTR)item.param};
      SendMessageW(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    RECT label = inside;
    if (item.image >= 0 && s.images) {
      int textW = 0;
      {
        RECT t{0, 0, 0, 0};
        DrawTextW(dc, item.text.c_str(), (int)item.text.size(), &t, DT_SINGLELINE | DT_CALCRECT);
        textW = t.right;
      }
      // Image, gap and text are centred as one block. If inside starts at 4 and is 60 wide, an
      // image of 16 and a text of 21 make 40, so the image goes to 4 + 10 = 14 and the text to 33.
      int total = imageW + 3 + textW;
      int x = inside.left + (inside.right - inside.left - total) / 2;
      ImageList_Draw(s.images, item.image, dc, x,
                     inside.top + (inside.bottom - inside.top - imageH) / 2, ILD_TRANSPARENT);
      label.left = x + imageW + 3;
      label.right = label.left + textW;
    }
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // Beside an image the label already starts at its computed place, so it is drawn from the
    // left; a text alone is centred over the whole inside.
    DrawTextW(dc, item.text.c_str(), (int)item.text.size(), &label,
              DT_SINGLELINE | DT_VCENTER | ((item.image >= 0 && s.images) ? DT_LEFT : DT_CENTER));
    if (selected && focused) {
      RECT focus = inside;
      InflateRect(&focus, -1, -1);
      DrawFocusRect(dc, &focus);
    }
  }
}

// The window's own messages: painting, font, size, focus and the dialog
// code.
Answer WindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TabState* s) {
  switch (message) {
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_SETFONT:
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      // No layout is done here: the repaint this requests runs Layout with the new font or size.
      // The default procedure still gets the message.
      InvalidateRect(hwnd, nullptr, TRUE);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
      // Without this answer a dialog would use the arrow keys to move between its controls, and
      // they would not arrive as WM_KEYDOWN below.
      return 0x0001 /* DLGC_WANTARROWS */;
  }
  return std::nullopt;
}

// Clicks and keys as the user makes them.
Answer InputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TabState* s) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      // Changes to items or font only request a repaint, so the rectangles may be out of date when
      // the click arrives.
      Layout(hwnd, *s);
      // The SHORT casts keep negative coordinates negative.
      POINT p{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
      int hit = HitTest(*s, p);
      if (hit < 0) return 0;
      // Focus moves first, then the parent hears of the click, then the tab changes. Both earlier
      // steps can run the parent's code, so s is not touched after them; TabUserSelect looks up
      // the state and checks the index itself.
      if (!(StyleOf(hwnd) & TCS_FOCUSNEVER)) SetFocus(hwnd);
      NotifyCode(hwnd, NM_CLICK);
      TabUserSelect(hwnd, hit);
      return 0;
    }
    case WM_KEYDOWN: {
      NMTCKEYDOWN kd{};
      kd.wVKey = static_cast<WORD>(wParam);
      NotifyParentOf(hwnd, TCN_KEYDOWN, &kd.hdr);
      // The parent has just seen the key and may have destroyed the control.
      s = StateOfTab(hwnd);
      if (!s) return 0;
      int next = s->sel;
      // The arrows stop at the ends instead of wrapping round. With no selection either arrow
      // leads to tab 0; with no items, right stays at -1 and left asks for 0, which TabUserSelect
      // turns down.
      if (wParam == VK_LEFT) next = std::max(0, s->sel - 1);
      if (wParam == VK_RIGHT) next = std::min((int)s->items.size() - 1, s->sel + 1);
      if (next != s->sel) TabUserSelect(hwnd, next);
      return 0;
    }
  }
  return std::nullopt;
}

// Items: their count, inserting, setting and reading, deleting them, the
// extra bytes they carry.
Answer ItemMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TabState* s) {
  int index = static_cast<int>(wParam);
  switch (message) {
    case TCM_GETITEMCOUNT:
      return (LRESULT)s->items.size();
    case TCM_INSERTITEMW: {
      auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item || index < 0) return -1;
      // An index past the end appends: 10 with three tabs becomes 3, and that real position is
      // what the message returns.
      index = std::min(index, (int)s->items.size());
      TabItem t;
      if (item->mask & TCIF_TEXT) t.text = RecordText(item->pszText);
      if (item->mask & TCIF_IMAGE) t.image = item->iImage;
      if (item->mask & TCIF_PARAM) t.param = item->lParam;
      if (item->mask & TCIF_STATE) t.state = item->dwState & item->dwStateMask;
      s->items.insert(s->items.begin() + index, t);
      // The first tab becomes selected by itself, without a notification. Otherwise the selection
      // follows its tab: with sel = 2, inserting at 1 makes it 3.
      if (s->items.size() == 1)
        s->sel = s->focus = 0;
      else if (s->sel >= index)
        ++s->sel;
      InvalidateRect(hwnd, nullptr, TRUE);
      return index;
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      auto* item = reinterpret_cast<TCITEMW*>(lParam);
      if (!item || index < 0 || index >= (int)s->items.size()) return FALSE;
      TabItem& t = s->items[(size_t)index];
      if (message == TCM_GETITEMW) {
        if (item->mask & TCIF_TEXT) CopyText(t.text, item->pszText, item->cchTextMax);
        if (item->mask & TCIF_IMAGE) item->iImage = t.image;
        if (item->mask & TCIF_PARAM) item->lParam = t.param;
        if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
        return TRUE;
      }
      if (item->mask & TCIF_TEXT) t.text = RecordText(item->pszText);
      if (item->mask & TCIF_IMAGE) t.image = item->iImage;
      if (item->mask & TCIF_PARAM) t.param = item->lParam;
      // Only bits named in the mask change: a state of 1 with mask 2 and new value 2 becomes 3.
      if (item->mask & TCIF_STATE)
        t.state = (t.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (index < 0 || index >= (int)s->items.size()) return FALSE;
      s->items.erase(s->items.begin() + index);
      // Deleting the selected tab leaves none selected and does not tell the parent. Deleting an
      // earlier one shifts the index: sel = 3 becomes 2 when tab 1 goes.
      if (s->sel == index)
        s->sel = -1;
      else if (s->sel > index)
        --s->sel;
      // When the last item goes, this yields -1, the value for no focus.
      if (s->focus >= (int)s->items.size()) s->focus = (int)s->items.size() - 1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TCM_DELETEALLITEMS:
      s->items.clear();
      s->sel = s->focus = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TCM_SETITEMEXTRA:
      return s->items.empty() ? TRUE : FALSE;
  }
  return std::nullopt;
}

// The selection and focus, highlighted items.
Answer SelectionMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TabState* s) {
  int index = static_cast<int>(wParam);
  switch (message) {
    case TCM_GETCURSEL:
      return s->sel;
    case TCM_SETCURSEL: {
      // An index out of range, -1 included, leaves the selection as it was.
      if (index < 0 || index >= (int)s->items.size()) return -1;
      int old = s->sel;
      // A selection set by the program sends neither TCN_SELCHANGING nor TCN_SELCHANGE, unlike the
      // user's choice in TabUserSelect.
      s->sel = s->focus = index;
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case TCM_GETCURFOCUS:
      return s->focus;
    case TCM_SETCURFOCUS:
      if (index < 0 || index >= (int)s->items.size()) return 0;
      // With buttons the focus can move without selecting. For ordinary tabs the two go together,
      // so this takes the user's path, with its notifications and the parent's right to refuse.
      if (StyleOf(hwnd) & TCS_BUTTONS) {
        s->focus = index;
        InvalidateRect(hwnd, nullptr, TRUE);
      } else {
        TabUserSelect(hwnd, index);
      }
      return 0;
    case TCM_DESELECTALL:
      return 0;
    case TCM_HIGHLIGHTITEM:
      if (index < 0 || index >= (int)s->items.size()) return FALSE;
      if (LOWORD(lParam))
        s->items[(size_t)index].state |= TCIS_HIGHLIGHTED;
      else
        s->items[(size_t)index].state &= ~(DWORD)TCIS_HIGHLIGHTED;
      return TRUE;
  }
  return std::nullopt;
}

// Where tabs lie: their rectangles, hit tests, the display rectangle,
// the tabs' size, padding and least width, the rows.
Answer GeometryMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TabState* s) {
  int index = static_cast<int>(wParam);
  switch (message) {
    case TCM_GETITEMRECT: {
      Layout(hwnd, *s);
      auto* r = reinterpret_cast<RECT*>(lParam);
      // The rectangle handed out is the unselected one, even for the selected tab that Paint draws
      // 2 larger on each side.
      if (!r || index < 0 || index >= (int)s->rects.size()) return FALSE;
      *r = s->rects[(size_t)index];
      return TRUE;
    }
    case TCM_HITTEST: {
      Layout(hwnd, *s);
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!info) return -1;
      int hit = HitTest(*s, info->pt);
      info->flags = hit < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
      return hit;
    }
    case TCM_ADJUSTRECT: {
      Layout(hwnd, *s);
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      int top = PanelTop(*s);
      // The two branches are exact inverses. With one row of 24, PanelTop is 26, so a window
      // rectangle of 0, 0, 300, 200 gives the display rectangle 4, 28, 296, 196, and back again.
      if (wParam) {  // display rectangle to window rectangle
        r->left -= 4;
        r->right += 4;
        r->top -= top + 2;
        r->bottom += 4;
      } else {
        r->left += 4;
        r->right -= 4;
        r->top += top + 2;
        r->bottom -= 4;
      }
      return 0;
    }
    case TCM_SETITEMSIZE: {
      SIZE old = s->fixed;
      s->fixed = SIZE{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
      InvalidateRect(hwnd, nullptr, TRUE);
      // The previous size goes back packed as it came in, width in the low word and height in the
      // high word.
      return MAKELONG(old.cx, old.cy);
    }
    case TCM_SETPADDING:
      s->padding = SIZE{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TCM_SETMINTABWIDTH: {
      int old = s->minWidth;
      s->minWidth = static_cast<int>(lParam);
      return old;
    }
    case TCM_GETROWCOUNT:
      Layout(hwnd, *s);
      return s->rows;
  }
  return std::nullopt;
}

// The image list, tooltips and extended styles.
Answer AppearanceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TabState* s) {
  int index = static_cast<int>(wParam);
  switch (message) {
    case TCM_SETIMAGELIST: {
      // The previous list is returned to the caller and not destroyed here.
      HIMAGELIST old = s->images;
      s->images = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s->images);
    case TCM_REMOVEIMAGE:
      // Keeps the tabs in step with a list that closes up after a removal: when image 3 goes, tabs
      // showing 3 lose their image and those showing 5 now refer to 4.
      for (TabItem& t : s->items) {
        if (t.image == index)
          t.image = -1;
        else if (t.image > index)
          --t.image;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TCM_SETTOOLTIPS:
      s->tooltips = reinterpret_cast<HWND>(wParam);
      return 0;
    case TCM_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(s->tooltips);
    case TCM_SETEXTENDEDSTYLE: {
      DWORD old = s->exStyle;
      // A mask of zero means all bits are replaced. From a style of 1, a new value of 2 gives 3
      // with mask 2, but 2 with mask 0.
      DWORD mask = wParam ? (DWORD)wParam : 0xFFFFFFFF;
      s->exStyle = (s->exStyle & ~mask) | ((DWORD)lParam & mask);
      return old;
    }
    case TCM_GETEXTENDEDSTYLE:
      return s->exStyle;
  }
  return std::nullopt;
}

}  // namespace

LRESULT CALLBACK TabControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Each message is a case in just one of these handlers, and the others return nullopt for it, so
  // the order of the list does not decide which one answers.
  return ControlProc<TabState, WindowMessage, InputMessage, ItemMessage, SelectionMessage,
                     GeometryMessage, AppearanceMessage>(hwnd, message, wParam, lParam);
}

}  // namespace plat::wm
