// The header control of list views: items (text, width, format, image,
// parameter, order), its layout, hit testing, HDN_ITEMCLICKW on a click of
// a button header, and its painting.
#include "platform/commctrl_internal.h"

namespace plat::wm {
namespace {

// Keeps and draws the row of column headings of a list view. HeaderProc makes a HeaderState on
// WM_NCCREATE and then answers messages from it. Items stay in index order while a separate list
// gives their display order; painting, hit testing and item rectangles walk that list, adding up
// widths from minus the scroll origin. Inserting, deleting or changing an item invalidates the
// window and leaves the drawing to Paint, and a click is passed to the parent through
// NotifyParentOf.
struct HeaderItem {
  std::u16string text;
  int width = 50;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM param = 0;
  int image = -1;
  HBITMAP bitmap = nullptr;
};

// order holds each index of items exactly once; insertion and deletion renumber it to keep that
// true.
struct HeaderState : ControlState {
  std::vector<HeaderItem> items;
  std::vector<int> order;  // display position -> item
  HIMAGELIST images = nullptr;
  int bitmapMargin = 6;
  int origin = 0;  // how far its list view has scrolled its columns left
};

HeaderState* StateOfHeader(HWND hwnd) {
  return StateOf<HeaderState>(Find(hwnd));
}

RECT ItemRect(HWND hwnd, const HeaderState& s, int index) {
  RECT client;
  GetClientRect(hwnd, &client);
  // With widths 50 and 80, order {1, 0} and origin 10, item 1 spans -10 to 70 and item 0 spans 70
  // to 120. An index not in the order gives an empty rectangle.
  int x = -s.origin;
  for (int item : s.order) {
    int w = s.items[(size_t)item].width;
    if (item == index) return RECT{x, 0, x + w, client.bottom};
    x += w;
  }
  return RECT{0, 0, 0, 0};
}

int Height(HWND hwnd) {
  return FontHeight(ControlFont(hwnd)) + 6;
}

// Touches only the fields named in the mask. Text is copied, so the caller's buffer need not
// outlive the call, and a negative width becomes 0.
void Store(HeaderItem& item, const HDITEMW& hd) {
  if (hd.mask & HDI_TEXT) item.text = RecordText(hd.pszText);
  if (hd.mask & HDI_WIDTH) item.width = std::max(0, hd.cxy);
  if (hd.mask & HDI_FORMAT) item.fmt = hd.fmt;
  if (hd.mask & HDI_LPARAM) item.param = hd.lParam;
  if (hd.mask & HDI_IMAGE) item.image = hd.iImage;
  if (hd.mask & HDI_BITMAP) item.bitmap = hd.hbm;
}

void Paint(HWND hwnd, HeaderState& s) {
  ControlPainter p(hwnd);
  HDC dc = p.dc();
  if (!dc) return;
  RECT client = p.client();
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  int x = -s.origin;
  int imageW = 0, imageH = 0;
  if (s.images) ImageList_GetIconSize(s.images, &imageW, &imageH);
  for (int index : s.order) {
    const HeaderItem& item = s.items[(size_t)index];
    RECT r{x, 0, x + item.width, client.bottom};
    x += item.width;
    RECT edge = r;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_SOFT);
    // The label rectangle shrinks as parts are placed. A 16-pixel image on the left with the
    // margin of 6 moves the text start from 6 to 28 pixels from the column's left edge.
    RECT label{r.left + 6, r.top, r.right - 6, r.bottom};
    if ((item.fmt & HDF_IMAGE) && s.images && item.image >= 0) {
      int iy = r.top + (r.bottom - r.top - imageH) / 2;
      if (item.fmt & HDF_BITMAP_ON_RIGHT) {
        ImageList_Draw(s.images, item.image, dc, label.right - imageW, iy, ILD_TRANSPARENT);
        label.right -= imageW + s.bitmapMargin;
      } else {
        ImageList_Draw(s.images, item.image, dc, label.left, iy, ILD_TRANSPARENT);
        label.left += imageW + s.bitmapMargin;
      }
    }
    if (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) {
      // The arrow is 9 wide and 8 high, with 3 pixels left before the text: in a column from 0 to
      // 100 without an image it spans 85 to 94 and the text ends at 82.
      RECT arrow{label.right - 9, r.top + (r.bottom - r.top) / 2 - 4, label.right,
                 r.top + (r.bottom - r.top) / 2 + 4};
      DrawFrameControl(
          dc, &arrow, DFC_SCROLL,
          (item.fmt & HDF_SORTUP) ? DFCS_SCROLLUP | DFCS_FLAT : DFCS_SCROLLDOWN | DFCS_FLAT);
      label.right -= 12;
    }
    UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                 : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                              : DT_LEFT;
    DrawTextW(dc, item.text.c_str(), (int)item.text.size(), &label,
              align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  if (x < client.right) {
    RECT rest{x, 0, client.right, client.bottom};
    DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
}

}  // namespace

void HeaderScrollTo(HWND header, int x) {
  HeaderState* s = StateOfHeader(header);
  if (!s || s->origin == x) return;
  s->origin = x;
  InvalidateRect(header, nullptr, TRUE);
}

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    Attach<HeaderState>(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  HeaderState* s = StateOfHeader(hwnd);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  // An item index for the item messages, but a display position for HDM_ORDERTOINDEX and a margin
  // for HDM_SETBITMAPMARGIN.
  int index = static_cast<int>(wParam);
  switch (message) {
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!(StyleOf(hwnd) & HDS_BUTTONS)) return 0;
      // The casts to SHORT keep coordinates left of or above the client area negative.
      POINT p{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
      for (int i = 0; i < (int)s->items.size(); ++i) {
        RECT r = ItemRect(hwnd, *s, i);
        // PtInRect leaves out the right and bottom edges, so a point on the border between two
        // columns belongs to the right one only.
        if (!PtInRect(&r, p)) continue;
        NMHEADERW nm{};
        nm.iItem = i;
        nm.iButton = 0;
        NotifyParentOf(hwnd, HDN_ITEMCLICKW, &nm.hdr);
        break;
      }
      return 0;
    }
    case HDM_GETITEMCOUNT:
      return (LRESULT)s->items.size();
    case HDM_INSERTITEMW: {
      auto* hd = reinterpret_cast<const HDITEMW*>(lParam);
      if (!hd || index < 0) return -1;
      index = std::min(index, (int)s->items.size());
      HeaderItem item;
      Store(item, *hd);
      s->items.insert(s->items.begin() + index, item);
      // Existing indices at or after the new one move up before it is placed. Inserting at 1 with
      // order {1, 0} gives {2, 0}, then {2, 0, 1} when no position is asked for.
      for (int& o : s->order)
        if (o >= index) ++o;
      int position = (hd->mask & HDI_ORDER) ? std::clamp(hd->iOrder, 0, (int)s->order.size())
                                            : (int)s->order.size();
      s->order.insert(s->order.begin() + position, index);
      InvalidateRect(hwnd, nullptr, TRUE);
      return index;
    }
    case HDM_DELETEITEM:
      if (index < 0 || index >= (int)s->items.size()) return FALSE;
      s->items.erase(s->items.begin() + index);
      s->order.erase(std::remove(s->order.begin(), s->order.end(), index), s->order.end());
      // Closes the gap: deleting item 1 from {2, 0, 1} leaves {2, 0}, which becomes {1, 0}.
      for (int& o : s->order)
        if (o > index) --o;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case HDM_GETITEMW:
    case HDM_SETITEMW: {
      auto* hd = reinterpret_cast<HDITEMW*>(lParam);
      if (!hd || index < 0 || index >= (int)s->items.size()) return FALSE;
      HeaderItem& item = s->items[(size_t)index];
      if (message == HDM_SETITEMW) {
        Store(item, *hd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      if (hd->mask & HDI_TEXT) CopyText(item.text, hd->pszText, hd->cchTextMax);
      if (hd->mask & HDI_WIDTH) hd->cxy = item.width;
      if (hd->mask & HDI_FORMAT) hd->fmt = item.fmt;
      if (hd->mask & HDI_LPARAM) hd->lParam = item.param;
      if (hd->mask & HDI_IMAGE) hd->iImage = item.image;
      if (hd->mask & HDI_BITMAP) hd->hbm = item.bitmap;
      if (hd->mask & HDI_ORDER)
        hd->iOrder = (int)(std::find(s->order.begin(), s->order.end(), index) - s->order.begin());
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || index < 0 || index >= (int)s->items.size()) return FALSE;
      *r = ItemRect(hwnd, *s, index);
      return TRUE;
    }
    case HDM_LAYOUT: {
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (!layout || !layout->prc || !layout->pwpos) return FALSE;
      int height = (StyleOf(hwnd) & HDS_HIDDEN) ? 0 : Height(hwnd);
      // The header takes the top strip of the caller's rectangle and the rest is handed back: with
      // a height of 20, a rectangle from 0 to 100 comes back as 20 to 100.
      RECT& r = *layout->prc;
      *layout->pwpos = WINDOWPOS{hwnd, nullptr, r.left, r.top, r.right - r.left, height, 0};
      r.top += height;
      return TRUE;
    }
    case HDM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      s->images = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s->images);
    case HDM_ORDERTOINDEX:
      return index >= 0 && index < (int)s->order.size() ? s->order[(size_t)index] : index;
    case HDM_SETBITMAPMARGIN: {
      int old = s->bitmapMargin;
      s->bitmapMargin = index;
      return old;
    }
    case HDM_GETBITMAPMARGIN:
      return s->bitmapMargin;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace plat::wm
