// Painting of the built-in controls: push buttons, check boxes, radio
// buttons and group boxes, statics (text, icons, bitmaps, frames and etched
// lines), edits, list boxes, combo boxes and scroll bars, in the system's
// colours; disabled controls draw their text in COLOR_GRAYTEXT; owner-drawn
// ones ask their parent with WM_DRAWITEM, and a push button lets its parent
// draw its content over the face (NM_CUSTOMDRAW, CDDS_PREPAINT).
#include <algorithm>
#include <cstring>

#include "platform/commctrl_internal.h"
#include "platform/controls_internal.h"
#include "platform/win_user_draw.h"

namespace plat::wm {

// The control itself answers WM_GETFONT; a null answer stands for the system font, so callers can
// select the result without a check. The handle is borrowed and must not be deleted by the caller.
HFONT ControlFont(HWND hwnd) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Measures in a throwaway memory DC, so no window or paint cycle is needed. The old font goes back
// before DeleteDC so that the caller's font is no longer selected anywhere. The result is above
// zero even when the metrics fail (16 then), which lets PaintEdit divide by it.
int FontHeight(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

// Pairs BeginPaint with the destructor's EndPaint for one WM_PAINT. The painters construct it
// before they test their state, so a control without state still has its update region validated
// and is not asked to paint again and again.
ControlPainter::ControlPainter(HWND hwnd) : hwnd_(hwnd) {
  dc_ = BeginPaint(hwnd, &ps_);
  GetClientRect(hwnd, &client_);
  if (dc_) old_ = SelectObject(dc_, ControlFont(hwnd));
}

// The former font must return to the DC before EndPaint, which gives the DC up. EndPaint runs even
// when BeginPaint gave no DC.
ControlPainter::~ControlPainter() {
  if (dc_) SelectObject(dc_, old_);
  EndPaint(hwnd_, &ps_);
}

// The parent may set text and background colours on `dc` while it handles the message, and these
// stay in force after the call. A painter that wants its own text colour must therefore set it
// afterwards. Without a parent, or when the parent answers null, the default handling supplies the
// brush. The caller does not own the brush and must not delete it.
HBRUSH ParentColors(HWND hwnd, HDC dc, UINT message) {
  HWND parent = GetParent(hwnd);
  HBRUSH brush = nullptr;
  if (parent)
    brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(hwnd)));
  if (!brush)
    brush = reinterpret_cast<HBRUSH>(DefaultPaintMessage(
        hwnd, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  return brush;
}

namespace {

bool Enabled(HWND hwnd) {
  return IsWindowEnabled(hwnd) != FALSE;
}

bool InDialog(HWND hwnd) {
  // One lock spans both lookups and the read of the flag, so the window and its parent are seen in
  // the same state.
  std::lock_guard lock(Lock());
  auto w = Find(hwnd);
  auto parent = w && w->parent ? Find(w->parent) : nullptr;
  return parent && parent->isDialog;
}

// A control's border: sunken with WS_EX_CLIENTEDGE (or WS_BORDER in a
// dialog), a line with WS_BORDER elsewhere. Answers the area inside.
RECT Border(HWND hwnd, HDC dc, RECT r) {
  DWORD style = StyleOf(hwnd);
  DWORD ex = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
  // The order of the tests decides when styles are combined: a client edge wins over WS_BORDER,
  // and WS_BORDER over a static edge. BF_ADJUST makes DrawEdge shrink `r` by the edge it drew; the
  // FrameRect branch has to shrink it by hand. With none of the styles `r` comes back unchanged.
  if ((ex & WS_EX_CLIENTEDGE) || ((style & WS_BORDER) && InDialog(hwnd))) {
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  } else if (style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  } else if (ex & WS_EX_STATICEDGE) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  return r;
}

void DrawItemOf(HWND hwnd, UINT type, UINT item, UINT action, UINT state, HDC dc, RECT r,
                ULONG_PTR data) {
  HWND parent = GetParent(hwnd);
  // Without a parent there is nobody to draw the item, and nothing is painted.
  if (!parent) return;
  DRAWITEMSTRUCT dis{type, (UINT)GetDlgCtrlID(hwnd), item, action, state, hwnd, dc, r, data};
  // The owner may change the font, colours or clipping of the shared DC. Saving and restoring
  // around the message keeps that from leaking into the next row or the rest of the control. `dis`
  // lives on the stack, which is enough because SendMessageW returns after the owner has drawn.
  int saved = SaveDC(dc);
  SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  RestoreDC(dc, saved);
}

// A vertical scroll bar along the right edge of `r`; answers what is left.
RECT VerticalScrollBar(HDC dc, RECT r, int first, int visible, int total) {
  // The bar is cut from the right of `r`: with a right edge at 200 and a bar 17 wide it covers 183
  // to 200, and the caller goes on with a right edge of 183.
  RECT bar{r.right - GetSystemMetrics(SM_CXVSCROLL), r.top, r.right, r.bottom};
  DrawScrollBarAt(dc, bar, true, first, visible, total);
  r.right = bar.left;
  return r;
}

// The two arrows at the ends of a bar, greyed unless `active`; answers the
// length each takes along the bar.
LONG DrawScrollArrows(HDC dc, const RECT& bar, bool vertical, bool active) {
  LONG thick = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  LONG length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  // Each arrow is square unless the bar is too short for two. A bar 17 thick and 20 long gets
  // arrows of 10, so they never overlap and the callers' track, length less two buttons, cannot go
  // negative.
  LONG button = std::min(thick, length / 2);
  RECT first = vertical ? RECT{bar.left, bar.top, bar.right, bar.top + button}
                        : RECT{bar.left, bar.top, bar.left + button, bar.bottom};
  RECT last = vertical ? RECT{bar.left, bar.bottom - button, bar.right, bar.bottom}
                       : RECT{bar.right - button, bar.top, bar.right, bar.bottom};
  DrawFrameControl(dc, &first, DFC_SCROLL,
                   (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | (active ? 0 : DFCS_INACTIVE));
  DrawFrameControl(dc, &last, DFC_SCROLL,
                   (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | (active ? 0 : DFCS_INACTIVE));
  return button;
}

// The thumb, `size` long, `at` from the bar's start.
void DrawScrollThumb(HDC dc, const RECT& bar, bool vertical, LONG at, LONG size) {
  RECT thumb = vertical ? RECT{bar.left, bar.top + at, bar.right, bar.top + at + size}
                        : RECT{bar.left + at, bar.top, bar.left + at + size, bar.bottom};
  // BF_MIDDLE fills the inside as well as the edge, so the thumb covers the track colour beneath
  // it.
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

}  // namespace

// A bar showing `visible` of `total` lines (or pixels) from `first`: its
// two arrows and, when not all fit, its thumb.
void DrawScrollBarAt(HDC dc, const RECT& bar, bool vertical, int first, int visible, int total) {
  FillRect(dc, &bar, GetSysColorBrush(COLOR_SCROLLBAR));
  LONG length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  // When everything fits, the arrows are greyed and no thumb is drawn. It also means that total -
  // visible is at least 1 wherever the thumb is computed.
  bool active = total > visible;
  LONG button = DrawScrollArrows(dc, bar, vertical, active);
  LONG track = length - 2 * button;
  if (active && track > 8) {
    // The thumb takes the visible share of the track, but at least 8 pixels. A bar 200 long and 17
    // thick has a track of 166; 10 of 40 lines give 166 * 10 / 40 = 41. The 64-bit product keeps
    // large totals from overflowing.
    LONG thumb = std::max<LONG>(8, (LONG)((long long)track * visible / std::max(1, total)));
    // The free part of the track is spread over the possible first lines, so `first` must lie
    // between 0 and total - visible. In the same example the last position, 30, gives 17 + 125 *
    // 30 / 30 = 142, and the thumb ends at 183, where the lower arrow begins.
    LONG pos = button + (LONG)((long long)(track - thumb) * first / std::max(1, total - visible));
    DrawScrollThumb(dc, bar, vertical, pos, thumb);
  }
}

// ---- buttons ----

void PaintButton(HWND hwnd) {
  // The branches run in order and each ends the painting: owner-drawn, push-like, group box, and
  // lastly check boxes and radio buttons. The state is looked up before painting starts but tested
  // after the painter exists.
  auto w = Find(hwnd);
  auto* s = StateOf<ButtonState>(w);
  ControlPainter p(hwnd);
  HDC dc = p.dc();
  if (!s || !dc) return;
  DWORD style = StyleOf(hwnd);
  DWORD type = style & BS_TYPEMASK;
  RECT r = p.client();
  bool enabled = Enabled(hwnd);
  bool focused = GetFocus() == hwnd;
  std::u16string text = TextOf(hwnd);
  // The owner gets the bare client area: this branch comes before the parent is asked for colours
  // and before any fill.
  if (type == BS_OWNERDRAW) {
    UINT state = ((s->state & BST_PUSHED) ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) |
                 (enabled ? 0 : ODS_DISABLED);
    DrawItemOf(hwnd, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, dc, r, 0);
    return;
  }
  SetBkMode(dc, TRANSPARENT);
  UINT textFormat = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  // BS_PUSHLIKE brings check boxes and radio buttons in here as well, so they get a push button's
  // face instead of a mark.
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE)) {
    HBRUSH brush = ParentColors(hwnd, dc, WM_CTLCOLORBTN);
    FillRect(dc, &r, brush);
    // A push-like button stays down while it is checked, not just while the mouse or a key holds
    // it. The indeterminate state does not press it.
    bool pushed = (s->state & BST_PUSHED) || ((style & BS_PUSHLIKE) && s->check == BST_CHECKED);
    // The dark frame of a default button takes one pixel on each side, and the face is drawn
    // inside it. Shrinking `r` here also moves the content area derived from it below.
    if (type == BS_DEFPUSHBUTTON) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&r, -1, -1);
    }
    RECT face = r;
    DrawFrameControl(
        dc, &face, DFC_BUTTON,
        DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | ((style & BS_FLAT) ? DFCS_FLAT : 0));
    RECT inside = r;
    // The content keeps clear of the face's edges and shifts with a pressed face. A client area of
    // 80 by 24 gives 3,3 to 77,21, and 4,4 to 78,22 when pushed.
    InflateRect(&inside, -3, -3);
    if (pushed) OffsetRect(&inside, 1, 1);
    // The face is drawn; the parent may draw the content itself.
    NMCUSTOMDRAW custom{};
    custom.dwDrawStage = CDDS_PREPAINT;
    custom.hdc = dc;
    custom.rc = p.client();
    custom.dwItemSpec = static_cast<DWORD_PTR>(GetDlgCtrlID(hwnd));
    custom.uItemState =
        (pushed ? CDIS_SELECTED : 0) | (focused ? CDIS_FOCUS : 0) | (enabled ? 0 : CDIS_DISABLED);
    // The message goes out after the face is drawn and before the content, so the parent can paint
    // over the face. CDRF_SKIPDEFAULT leaves everything else to the parent, including the focus
    // rectangle. `hdr` is the first member, so its address also leads the parent to the DC,
    // rectangle and state.
    if (NotifyParentOf(hwnd, NM_CUSTOMDRAW, &custom.hdr) & CDRF_SKIPDEFAULT) return;
    // The style alone is not enough: until an image has been set, the button shows its text.
    if ((style & (BS_ICON | BS_BITMAP)) && s->image) {
      if (style & BS_ICON) {
        DrawIconEx(dc, inside.left + (inside.right - inside.left - 16) / 2,
                   inside.top + (inside.bottom - inside.top - 16) / 2, static_cast<HICON>(s->image),
                   16, 16, 0, nullptr, DI_NORMAL);
      } else {
        BITMAP bm{};
        if (GetObjectW(s->image, sizeof bm, &bm)) {
          HDC source = CreateCompatibleDC(dc);
          HGDIOBJ old = SelectObject(source, s->image);
          BitBlt(dc, inside.left + (inside.right - inside.left - bm.bmWidth) / 2,
                 inside.top + (inside.bottom - inside.top - bm.bmHeight) / 2, bm.bmWidth,
                 bm.bmHeight, source, 0, 0, SRCCOPY);
          // The image must be selected out before the memory DC goes, since a bitmap can be
          // selected into just one DC at a time and is needed again for the next paint.
          SelectObject(source, old);
          DeleteDC(source);
        }
      }
    } else {
      SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      UINT align = DT_CENTER;
      // BS_CENTER is the combination of BS_LEFT and BS_RIGHT, so the masked value has to be
      // compared as a whole. Neither bit or both bits leave the text centred.
      if ((style & BS_CENTER) == BS_LEFT) align = DT_LEFT;
      if ((style & BS_CENTER) == BS_RIGHT) align = DT_RIGHT;
      DrawTextW(dc, text.c_str(), (int)text.size(), &inside, textFormat | align);
    }
    if (focused) DrawFocusRect(dc, &inside);
    return;
  }
  HBRUSH brush = ParentColors(hwnd, dc, WM_CTLCOLORSTATIC);
  // The area within the frame is not filled, so a group box does not wipe out what lies inside it;
  // just the strip behind the caption gets the background brush.
  if (type == BS_GROUPBOX) {
    // The frame runs through the middle of the caption, which sits on the
    // background.
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // With a text height of 16 the top line runs 8 pixels below the top of the control, level with
    // the middle of the caption.
    RECT frame{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      RECT caption{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
      // DT_CALCRECT draws nothing and shrinks `caption` to the size of the text. The fill below
      // then interrupts the frame just there, one pixel to the left and two to the right; it has
      // to come after the frame and before the text.
      DrawTextW(dc, text.c_str(), (int)text.size(), &caption, DT_SINGLELINE | DT_CALCRECT);
      caption.right += 2;
      RECT back = caption;
      back.left -= 1;
      FillRect(dc, &back, brush);
      SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      DrawTextW(dc, text.c_str(), (int)text.size(), &caption, DT_SINGLELINE);
    }
    return;
  }
  FillRect(dc, &r, brush);
  // Check boxes and radio buttons: a 13-pixel mark, then the text.
  const LONG box = 13;
  bool right = style & BS_LEFTTEXT;
  LONG top = r.top + (r.bottom - r.top - box) / 2;
  RECT mark = right ? RECT{r.right - box, top, r.right, top + box}
                    : RECT{r.left, top, r.left + box, top + box};
  bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  // DFCS_CHECKED is set for any non-zero check, so an indeterminate box carries both the checked
  // and the three-state flag. It is also given the inactive look below, even when the control is
  // enabled.
  UINT state = (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (s->check ? DFCS_CHECKED : 0) |
               (s->check == BST_INDETERMINATE ? DFCS_BUTTON3STATE : 0) |
               ((s->state & BST_PUSHED) ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE) |
               ((style & BS_FLAT) ? DFCS_FLAT : 0);
  if (s->check == BST_INDETERMINATE) state |= DFCS_INACTIVE;
  DrawFrameControl(dc, &mark, DFC_BUTTON, state);
  // The text starts 4 pixels from the mark: in a control 100 wide it runs from 17 to 100, or from
  // 0 to 83 when BS_LEFTTEXT puts the mark on the right.
  RECT label = right ? RECT{r.left, r.top, mark.left - 4, r.bottom}
                     : RECT{mark.right + 4, r.top, r.right, r.bottom};
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  DrawTextW(dc, text.c_str(), (int)text.size(), &label, textFormat | DT_LEFT);
  // The focus rectangle hugs the text, not the whole label, so the text is measured again with the
  // format it was drawn with. For a label 20 high and text 16 high it runs from 1 to 19. Its width
  // is held to the label when the text is longer.
  if (focused && !text.empty()) {
    RECT extent = label;
    DrawTextW(dc, text.c_str(), (int)text.size(), &extent, textFormat | DT_CALCRECT);
    LONG height = extent.bottom - extent.top;
    RECT focus{label.left - 1, label.top + (label.bottom - label.top - height) / 2 - 1,
               std::min(extent.right, label.right) + 1,
               label.top + (label.bottom - label.top - height) / 2 + height + 1};
    DrawFocusRect(dc, &focus);
  }
}

// ---- statics ----

void PaintStatic(HWND hwnd) {
  auto w = Find(hwnd);
  auto* s = StateOf<StaticState>(w);
  ControlPainter p(hwnd);
  HDC dc = p.dc();
  if (!s || !dc) return;
  DWORD style = StyleOf(hwnd);
  DWORD type = style & SS_TYPEMASK;
  RECT r = p.client();
  // The shapes in this switch return without asking the parent for colours; they use system
  // colours or, for SS_OWNERDRAW, leave the drawing to the parent. Icons, bitmaps and text go on
  // below on the parent's brush.
  switch (type) {
    case SS_OWNERDRAW:
      DrawItemOf(hwnd, ODT_STATIC, 0, ODA_DRAWENTIRE, Enabled(hwnd) ? 0 : ODS_DISABLED, dc, r, 0);
      return;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
      int colour = type == SS_BLACKRECT  ? COLOR_WINDOWFRAME
                   : type == SS_GRAYRECT ? COLOR_BTNSHADOW
                                         : COLOR_WINDOW;
      FillRect(dc, &r, GetSysColorBrush(colour));
      return;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      int colour = type == SS_BLACKFRAME  ? COLOR_WINDOWFRAME
                   : type == SS_GRAYFRAME ? COLOR_BTNSHADOW
                                          : COLOR_WINDOW;
      FrameRect(dc, &r, GetSysColorBrush(colour));
      return;
    }
    case SS_ETCHEDHORZ:
      DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
      return;
    case SS_ETCHEDVERT:
      DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT);
      return;
    case SS_ETCHEDFRAME:
      DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
      return;
  }
  HBRUSH brush = ParentColors(hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &r, brush);
  if (style & SS_SUNKEN) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  if (type == SS_ICON) {
    HICON icon = static_cast<HICON>(s->icon ? s->icon : s->image);
    // The resource is loaded at the first paint that needs it and kept in the state, so later
    // paints reuse it. LR_SHARED leaves the icon in the system's ownership, and it must not be
    // destroyed with the control.
    if (!icon && s->resourceId) {
      auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
      icon = static_cast<HICON>(
          LoadImageW(instance, MAKEINTRESOURCEW(s->resourceId), IMAGE_ICON, 0, 0, LR_SHARED));
      s->icon = icon;
    }
    if (icon) {
      int size = (style & SS_REALSIZEIMAGE) ? 0 : std::min(r.right - r.left, r.bottom - r.top);
      int x = (style & SS_CENTERIMAGE) ? (r.right - r.left - size) / 2 : 0;
      DrawIconEx(dc, x, (style & SS_CENTERIMAGE) ? (r.bottom - r.top - size) / 2 : 0, icon, size,
                 size, 0, nullptr, DI_NORMAL);
    }
    return;
  }
  if (type == SS_BITMAP) {
    HBITMAP bitmap = static_cast<HBITMAP>(s->image);
    // LoadBitmapW creates a new bitmap with each call, so the handle is stored in `image`;
    // otherwise every paint would create another one.
    if (!bitmap && s->resourceId) {
      auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
      bitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(s->resourceId));
      s->image = bitmap;
    }
    BITMAP bm{};
    if (bitmap && GetObjectW(bitmap, sizeof bm, &bm)) {
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, bitmap);
      // The offset goes negative for a bitmap larger than the control: 48 in 32 gives -8, so the
      // middle of the picture shows and both sides are cut off equally.
      int x = (style & SS_CENTERIMAGE) ? (r.right - r.left - bm.bmWidth) / 2 : 0;
      int y = (style & SS_CENTERIMAGE) ? (r.bottom - r.top - bm.bmHeight) / 2 : 0;
      BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
    }
    return;
  }
  std::u16string text = TextOf(hwnd);
  UINT format = DT_EXPANDTABS;
  switch (type) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
      format |= DT_SINGLELINE;
      break;
    default:
      format |= DT_WORDBREAK;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER works just with DT_SINGLELINE, so word breaking chosen above has to be taken out
  // again for centred text.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS:
      format |= DT_END_ELLIPSIS;
      break;
    case SS_PATHELLIPSIS:
      format |= DT_PATH_ELLIPSIS;
      break;
    case SS_WORDELLIPSIS:
      format |= DT_WORD_ELLIPSIS;
      break;
  }
  SetBkMode(dc, TRANSPARENT);
  // This must follow ParentColors to override the parent's choice. An enabled static keeps
  // whatever text colour the parent set.
  if (!Enabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, text.c_str(), (int)text.size(), &r, format);
}

// ---- edits ----

namespace {

// The lines of a multi-line edit whose text holds tabs: a line with a tab
// puts each piece at the edit's next stop (dialog units) and is not
// wrapped; the others are drawn as without tabs.
void PaintTabbedLines(HDC dc, const std::u16string& text, RECT r, UINT format,
                      const std::vector<int>& tabStops) {
  std::vector<INT> stops;
  // Horizontal dialog units are quarters of the base unit: a stop of 4 becomes kBaseUnitX pixels
  // and one of 32 eight times that. With no stops at all, TabbedTextOutW falls back to its own
  // spacing.
  for (int stop : tabStops) stops.push_back(stop * kBaseUnitX / 4);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  int save = SaveDC(dc);
  // TabbedTextOutW takes no rectangle to clip to, so the region keeps long tabbed lines out of the
  // border and the scroll bar.
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  LONG y = r.top;
  // The test is `<=` so that an empty last line is visited too. For "a\n" the passes start at 0
  // and 2; the second finds no newline, `end` is held to the size 2, and `start` becomes 3, which
  // ends the loop.
  for (size_t start = 0; start <= text.size() && y < r.bottom;) {
    size_t end = std::min(text.find(u'\n', start), text.size());
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    if (line.find(u'\t') != std::u16string::npos) {
      TabbedTextOutW(dc, r.left, y, line.c_str(), (int)line.size(), (int)stops.size(), stops.data(),
                     r.left);
      y += tm.tmHeight;
    } else {
      RECT part{r.left, y, r.right, r.bottom};
      // DrawTextW answers the height it used, so a line wrapped into several rows moves the next
      // one down by all of them.
      y += DrawTextW(dc, line.c_str(), (int)line.size(), &part, format);
    }
    start = end + 1;
  }
  RestoreDC(dc, save);
}

}  // namespace

void PaintEdit(HWND hwnd) {
  // The steps build on each other: the parent's brush fills the whole client area, the border is
  // drawn over it and shrinks the rectangle, and the text goes into what is left after a small
  // margin.
  auto w = Find(hwnd);
  auto* s = StateOf<EditState>(w);
  ControlPainter p(hwnd);
  HDC dc = p.dc();
  if (!s || !dc) return;
  DWORD style = StyleOf(hwnd);
  bool enabled = Enabled(hwnd);
  bool readOnly = style & ES_READONLY;
  // A disabled or read-only edit asks for a static's colours, so the parent sees it under a
  // different message than an editable one.
  HBRUSH brush =
      ParentColors(hwnd, dc, (enabled && !readOnly) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  RECT r = p.client();
  FillRect(dc, &r, brush);
  r = Border(hwnd, dc, r);
  InflateRect(&r, -2, -1);
  std::u16string text = TextOf(hwnd);
  // The mask replaces the text before anything is measured, so the selection's offsets and widths
  // below match the characters on screen.
  if (s->passwordChar) text.assign(text.size(), s->passwordChar);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  UINT align = (style & ES_CENTER) ? DT_CENTER : (style & ES_RIGHT) ? DT_RIGHT : DT_LEFT;
  if (style & ES_MULTILINE) {
    UINT format = align | DT_NOPREFIX |
                  ((style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL) ? 0 : DT_WORDBREAK);
    if (style & WS_VSCROLL) {
      int lines = (int)std::count(text.begin(), text.end(), u'\n') + 1;
      // The text area is narrowed before the text is drawn, so lines wrap ahead of the bar. An
      // edit lower than one line still counts as showing one.
      r = VerticalScrollBar(
          dc, r, 0, std::max(1, (int)((r.bottom - r.top) / FontHeight(ControlFont(hwnd)))), lines);
    }
    if (text.find(u'\t') == std::u16string::npos) {
      DrawTextW(dc, text.c_str(), (int)text.size(), &r, format);
      return;
    }
    PaintTabbedLines(dc, text, r, format, s->tabStops);
    return;
  }
  // A single line: the selection shows highlighted while the edit has the
  // focus (or always with ES_NOHIDESEL).
  size_t a = std::min(s->selStart, text.size()), b = std::min(s->selEnd, text.size());
  bool showSelection = a < b && (GetFocus() == hwnd || (style & ES_NOHIDESEL));
  RECT line = r;
  DrawTextW(dc, text.c_str(), (int)text.size(), &line, align | DT_SINGLELINE | DT_NOPREFIX);
  // The highlight is placed by measuring from the left edge, which holds for left-aligned text
  // alone. With `r.left` at 4, 30 pixels before the selection and 20 in it, the mark covers 34 to
  // 54. The selected part is drawn a second time over the plain text.
  if (showSelection && align == DT_LEFT) {
    SIZE before{}, selected{};
    GetTextExtentPoint32W(dc, text.c_str(), (int)a, &before);
    GetTextExtentPoint32W(dc, text.c_str() + a, (int)(b - a), &selected);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT mark{r.left + before.cx, r.top, r.left + before.cx + selected.cx, r.top + tm.tmHeight};
    // A selection running past the edge is cut at the text area; ETO_CLIPPED then holds the glyphs
    // to the same rectangle.
    IntersectRect(&mark, &mark, &r);
    FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    ExtTextOutW(dc, r.left + before.cx, r.top, ETO_CLIPPED, &mark, text.c_str() + a, (UINT)(b - a),
                nullptr);
  }
}

// ---- list boxes ----

namespace {

// The rows of an item list from `top`, each `itemHeight` high, in `area`.
void PaintItems(HWND hwnd, HDC dc, const ItemList& list, RECT area, UINT type, bool focused,
                DWORD style) {
  bool enabled = Enabled(hwnd);
  // A height of at least 1 makes each row lie below the one before, so the loop reaches the bottom
  // of the area and stops.
  int height = std::max(1, list.itemHeight);
  std::vector<INT> tabs;
  for (int stop : list.tabStops) tabs.push_back(stop * kBaseUnitX / 4);
  int save = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  for (int i = std::max(0, list.top); i < list.count(); ++i) {
    LONG y = area.top + (i - list.top) * height;
    // A row that starts inside the area is drawn even if it does not fit, and the clip region cuts
    // it. With an area 50 high and rows of 16 they start at 0, 16, 32 and 48, the fourth showing 2
    // pixels.
    if (y >= area.bottom) break;
    RECT row{area.left, y, area.right, y + height};
    bool selected = i == list.sel;
    // The owner draws the whole row, highlight and focus included, and learns of them through the
    // state flags. Focus is reported for the selected row alone.
    if (list.ownerDraw) {
      UINT state = (selected ? ODS_SELECTED : 0) | (selected && focused ? ODS_FOCUS : 0) |
                   (enabled ? 0 : ODS_DISABLED);
      DrawItemOf(hwnd, type, (UINT)i, ODA_DRAWENTIRE, state, dc, row,
                 (ULONG_PTR)list.items[(size_t)i].data);
      continue;
    }
    if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    const std::u16string& text = list.items[(size_t)i].text;
    // `style` is read as list box style bits. The combo painters pass 0 here, since their own
    // style bits have other meanings.
    if ((style & LBS_USETABSTOPS) && text.find(u'\t') != std::u16string::npos)
      TabbedTextOutW(dc, row.left + 2, row.top, text.c_str(), (int)text.size(), (int)tabs.size(),
                     tabs.empty() ? nullptr : tabs.data(), row.left + 2);
    else
      TextOutW(dc, row.left + 2, row.top, text.c_str(), (int)text.size());
    if (selected && focused) DrawFocusRect(dc, &row);
  }
  RestoreDC(dc, save);
}

}  // namespace

void PaintListBox(HWND hwnd) {
  auto w = Find(hwnd);
  auto* s = StateOf<ListBoxState>(w);
  ControlPainter p(hwnd);
  HDC dc = p.dc();
  if (!s || !dc) return;
  DWORD style = StyleOf(hwnd);
  HBRUSH brush = ParentColors(hwnd, dc, WM_CTLCOLORLISTBOX);
  RECT r = p.client();
  FillRect(dc, &r, brush);
  r = Border(hwnd, dc, r);
  // Just whole rows count as visible, so a list whose last item is cut off still gets its scroll
  // bar. The height is guarded against zero before dividing.
  int visible = std::max(1, (int)((r.bottom - r.top) / std::max(1, s->itemHeight)));
  // The bar shows when the items overflow, or always (inactive) with
  // LBS_DISABLENOSCROLL.
  if ((style & WS_VSCROLL) && (s->count() > visible || (style & LBS_DISABLENOSCROLL)))
    r = VerticalScrollBar(dc, r, s->top, visible, s->count());
  PaintItems(hwnd, dc, *s, r, ODT_LISTBOX, GetFocus() == hwnd, style);
}

// ---- combo boxes ----

void PaintComboBox(HWND hwnd) {
  auto w = Find(hwnd);
  auto* s = StateOf<ComboState>(w);
  ControlPainter p(hwnd);
  HDC dc = p.dc();
  if (!s || !dc) return;
  DWORD style = StyleOf(hwnd);
  // The low two bits hold the combo's type as a number, not as separate flags, so it is compared
  // with == throughout.
  DWORD type = style & 3;
  bool enabled = Enabled(hwnd);
  bool focused = GetFocus() == hwnd;
  RECT client = p.client();
  // The selection field: the edit height plus its sunken border.
  RECT field{client.left, client.top, client.right, client.top + s->editHeight + 6};
  if (type == CBS_SIMPLE) field.bottom = std::min(field.bottom, client.bottom);
  HBRUSH brush =
      ParentColors(hwnd, dc,
                   enabled ? (type == CBS_DROPDOWNLIST ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT)
                           : WM_CTLCOLORSTATIC);
  FillRect(dc, &field, brush);
  RECT inside = field;
  DrawEdge(dc, &inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (type != CBS_SIMPLE) {
    int button = GetSystemMetrics(SM_CXVSCROLL);
    RECT arrow{inside.right - button, inside.top, inside.right, inside.bottom};
    DrawFrameControl(
        dc, &arrow, DFC_SCROLL,
        DFCS_SCROLLCOMBOBOX | (enabled ? 0 : DFCS_INACTIVE) | (s->dropped ? DFCS_PUSHED : 0));
    inside.right = arrow.left;
  }
  RECT item = inside;
  InflateRect(&item, -1, -1);
  // The highlight marks a closed drop-down list that has the focus; it goes away while the list is
  // dropped.
  bool highlight = type == CBS_DROPDOWNLIST && focused && !s->dropped;
  if (s->ownerDraw && type == CBS_DROPDOWNLIST) {
    UINT state = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) |
                 (enabled ? 0 : ODS_DISABLED);
    // The owner draws inside the field only: a long text stops short of the
    // arrow button.
    int save = SaveDC(dc);
    IntersectClipRect(dc, item.left, item.top, item.right, item.bottom);
    // The owner is also asked when nothing is selected: a `sel` of -1 arrives as the largest UINT,
    // with item data 0, so the owner must check the item number before using it.
    DrawItemOf(hwnd, ODT_COMBOBOX, (UINT)s->sel, ODA_DRAWENTIRE, state, dc, item,
               s->valid(s->sel) ? (ULONG_PTR)s->items[(size_t)s->sel].data : 0);
    RestoreDC(dc, save);
  } else {
    if (highlight) FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled    ? COLOR_GRAYTEXT
                                 : highlight ? COLOR_HIGHLIGHTTEXT
                                             : COLOR_WINDOWTEXT));
    std::u16string text = TextOf(hwnd);
    RECT t = item;
    t.left += 1;
    DrawTextW(dc, text.c_str(), (int)text.size(), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (highlight) DrawFocusRect(dc, &item);
  }
  // A simple combo's list lies below the field; the others' drops in a
  // window of its own.
  if (type == CBS_SIMPLE) {
    int rows = std::max(1, std::min(s->count(), 8));
    RECT list{client.left, field.bottom, client.right,
              type == CBS_SIMPLE ? client.bottom : field.bottom + rows * s->itemHeight + 2};
    FillRect(dc, &list, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &list, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&list, -1, -1);
    if (s->count() > rows) list = VerticalScrollBar(dc, list, s->top, rows, s->count());
    PaintItems(hwnd, dc, *s, list, ODT_COMBOBOX, false, 0);
  }
}

void PaintComboList(HWND list, HWND combo) {
  // The items, font and enabled state belong to the combo, while the DC and client area are those
  // of the list window. Without combo state the background and frame are still drawn.
  auto w = Find(combo);
  auto* s = StateOf<ComboState>(w);
  ControlPainter p(list);
  HDC dc = p.dc();
  if (!dc) return;
  RECT r = p.client();
  // The list asks its combo for its colours, which asks the combo's parent.
  HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(
      combo, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(list)));
  FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  if (!s) return;
  InflateRect(&r, -1, -1);
  // The painter selected the list window's font, but rows are drawn in the combo's. The painter's
  // destructor still puts back the object that was there first.
  SelectObject(dc, ControlFont(combo));
  int rows = std::max(1, (int)(r.bottom - r.top) / std::max(1, s->itemHeight));
  if (s->count() > rows) r = VerticalScrollBar(dc, r, s->top, rows, s->count());
  // Passing the combo makes WM_DRAWITEM go to the combo's parent with the combo's ID, not to the
  // list's.
  PaintItems(combo, dc, *s, r, ODT_COMBOBOX, false, 0);
}

// ---- scroll bars ----

void PaintScrollBar(HWND hwnd) {
  auto w = Find(hwnd);
  auto* s = StateOf<ScrollState>(w);
  ControlPainter p(hwnd);
  HDC dc = p.dc();
  if (!s || !dc) return;
  RECT r = p.client();
  bool vertical = StyleOf(hwnd) & SBS_VERT;
  FillRect(dc, &r, ParentColors(hwnd, dc, WM_CTLCOLORSCROLLBAR));
  LONG length = vertical ? r.bottom - r.top : r.right - r.left;
  LONG thick = vertical ? r.right - r.left : r.bottom - r.top;
  // Both ends of the range count, so 0 to 99 is 100 positions. The 64-bit sum copes with a range
  // spanning nearly all of int.
  long long span = (long long)s->max - s->min + 1;
  // A page that covers the whole range leaves nothing to scroll, so the bar is drawn greyed and
  // without a thumb, as it is when disabled.
  bool active = span > 1 && Enabled(hwnd) && (long long)s->page < span;
  LONG button = DrawScrollArrows(dc, r, vertical, active);
  LONG track = length - 2 * button;
  if (active && track > thick) {
    // A square thumb, or one as long as the page is in the range.
    LONG size = s->page ? std::max<LONG>(8, (LONG)(track * (long long)s->page / span)) : thick;
    size = std::min(size, track);
    // With a page set, the last reachable position is max - page + 1. For 0 to 99, a page of 10
    // and a track of 166 between arrows of 17, the size is 16 and there are 90 steps; position 90
    // puts the thumb at 17 + 150 = 167, ending at 183 against the far arrow.
    long long steps = std::max(1LL, span - 1 - std::max(0LL, (long long)s->page - 1));
    LONG pos = button + (LONG)((track - size) * ((long long)s->pos - s->min) / steps);
    DrawScrollThumb(dc, r, vertical, pos, size);
  }
}

}  // namespace plat::wm
