// The window manager's drawing helpers and system settings: system colours
// and metrics, rectangles, filled and framed rectangles, focus rectangles,
// 3-D edges and frame controls, text in a rectangle (DrawTextW), tabbed
// text, the keyboard state and the cursor.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/gdi_internal.h"
#include "platform/win_base.h"
#include "platform/win_user_control.h"
#include "platform/win_user_draw.h"

namespace {

// ---- system colours ----

constexpr int kColorCount = 31;

// The colour table and the brushes made from it, both indexed by COLOR_ value and guarded by one
// mutex. A colour and its brush must change together, as SetSysColors does, or GetSysColor and the
// brush would disagree.
struct SysColors {
  std::mutex mutex;
  COLORREF colors[kColorCount] = {
      RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
      RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
      RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
      RGB(171, 171, 171), RGB(51, 153, 255),  RGB(255, 255, 255), RGB(240, 240, 240),
      RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
      RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 102, 204),   RGB(185, 209, 234),
      RGB(215, 228, 242), RGB(51, 153, 255),  RGB(240, 240, 240)};
  // A slot is null until GetSysColorBrush first needs it. After that it keeps the same handle, so
  // a handle a caller has stored still matches its index after a colour change.
  HBRUSH brushes[kColorCount] = {};
};

// Created on the first call and never deleted, so the table stays usable for calls made while
// other static objects are being destroyed at exit.
SysColors& Colors() {
  static auto* colors = new SysColors;
  return *colors;
}

// Values 1 to 31 become system brushes, so (HBRUSH)6 gives GetSysColorBrush(5). Null and larger
// values pass through unchanged. The lookup takes the colour mutex, so a caller must not hold it
// already.
HBRUSH BrushOf(HBRUSH brush) {
  // (COLOR_x + 1) in place of a brush names a system colour.
  auto value = reinterpret_cast<uintptr_t>(brush);
  // The offset of one keeps colour index 0 distinct from a null brush.
  if (value > 0 && value <= (uintptr_t)kColorCount) return GetSysColorBrush((int)value - 1);
  return brush;
}

// ---- keyboard and cursor ----

struct Input {
  std::mutex mutex;
  // A key that has no entry counts as up, which is why clearing the map releases every key.
  std::map<int, bool> down;
  HCURSOR cursor = nullptr;
  // A signed count moved by ShowCursor. It has no lower limit and can go below zero.
  int shown = 0;
  POINT position{0, 0};
};

Input& In() {
  static auto* input = new Input;
  return *input;
}

}  // namespace

// An index outside the table answers 0, which is also the value of black, so the result alone
// can't tell a caller that the index was bad.
PLATAPI DWORD WINAPI GetSysColor(int index) {
  if (index < 0 || index >= kColorCount) return 0;
  std::lock_guard lock(Colors().mutex);
  return Colors().colors[index];
}

// Makes the brush on first use and returns the same handle afterwards. The lock is held from the
// test to the store, so two threads can't each create a brush for one slot.
PLATAPI HBRUSH WINAPI GetSysColorBrush(int index) {
  if (index < 0 || index >= kColorCount) return nullptr;
  std::lock_guard lock(Colors().mutex);
  HBRUSH& brush = Colors().brushes[index];
  if (!brush) {
    auto b = std::make_shared<gdi::BrushObj>();
    b->type = OBJ_BRUSH;
    b->stock = true;
    b->style = BS_SOLID;
    // Reads the table directly because GetSysColor would lock the same non-recursive mutex again
    // and hang.
    b->color = Colors().colors[index];
    brush = gdi::AddObject(b);
  }
  return brush;
}

// Entries are applied one at a time, each under its own lock, so another thread may see some of
// the new colours before the rest. An index out of range is skipped and the call still returns
// TRUE. If an index occurs twice, the later colour wins.
PLATAPI BOOL WINAPI SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  if (count < 0 || (count && (!indexes || !colors))) return FALSE;
  for (int i = 0; i < count; ++i) {
    int index = indexes[i];
    if (index < 0 || index >= kColorCount) continue;
    // Fetched before the lock is taken, since GetSysColorBrush locks the same mutex itself. If the
    // slot was empty, this creates the brush with the old colour, and the update below corrects
    // it.
    HBRUSH brush = GetSysColorBrush(index);
    std::lock_guard lock(Colors().mutex);
    // Keeps the 24 bits of red, green and blue and drops the high byte of the COLORREF, so
    // 0x02FF0000 is stored as 0x00FF0000.
    Colors().colors[index] = colors[i] & 0xFFFFFF;
    // Changes the brush object in place instead of replacing the handle, so handles given out
    // earlier now refer to the new colour.
    if (auto b = plat::LookupHandleAs<gdi::BrushObj>(brush)) b->color = colors[i] & 0xFFFFFF;
  }
  return TRUE;
}

// Fixed answers for a 1280 by 1024 screen. Several are repeated elsewhere and must be changed
// together: the screen size in SetCursorPos and the work area, and the scroll bar, caption and
// menu sizes in SystemParametersInfoW. An unknown index gives 0, the same as a metric whose value
// is 0.
PLATAPI int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN:
      return 1280;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return 1024;
    case SM_CYFULLSCREEN:
      // Equals the work area height of 984 less a caption of 22.
      return 962;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
    case SM_CYSMCAPTION:
      return 22;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return 19;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 13;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      return 75;
    case SM_CXMIN:
      return 136;
    case SM_CYMIN:
      return 39;
    case SM_CXSIZE:
      return 36;
    case SM_CYSIZE:
      return 22;
    case SM_CXMAXIMIZED:
      // Equals the screen width plus a sizing frame of 4 on each side: 1280 + 2 * 4.
      return 1288;
    case SM_CYMAXIMIZED:
      return 1002;
    case SM_MOUSEPRESENT:
    case SM_CMONITORS:
      return 1;
    case SM_SWAPBUTTON:
      return 0;
  }
  return 0;
}

namespace {

LOGFONTW UiFont() {
  LOGFONTW lf{};
  // A negative height asks for a character height of 11 units; a positive one would ask for a cell
  // height, which includes internal leading.
  lf.lfHeight = -11;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::u16string face = u"Tahoma";
  // The copy leaves out the terminating zero; the zeroed structure above supplies it.
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return lf;
}

}  // namespace

// Each supported action writes its answer through pvParam and returns TRUE. A null pointer, a size
// that doesn't fit or an unknown action leaves the switch and reaches the shared failure exit,
// with ERROR_INVALID_PARAMETER as the last error.
PLATAPI BOOL WINAPI SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT) {
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pvParam) break;
      *static_cast<RECT*>(pvParam) = RECT{0, 0, 1280, 984};
      return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICSW*>(pvParam);
      // The size comes from the caller's own cbSize field, which must therefore be set before the
      // call. uiParam may be 0, but otherwise it has to agree with cbSize.
      UINT size = m ? m->cbSize : 0;
      // Callers of older systems leave out the last field.
      if (!m || (size != sizeof(NONCLIENTMETRICSW) && size != sizeof(NONCLIENTMETRICSW) - 4) ||
          (uiParam != 0 && uiParam != size))
        break;
      // Built in full in a local structure, so the code that fills the fields needn't care which
      // of the two sizes the caller has.
      NONCLIENTMETRICSW n{};
      n.cbSize = size;
      n.iBorderWidth = 1;
      n.iScrollWidth = n.iScrollHeight = 17;
      n.iCaptionWidth = n.iCaptionHeight = 22;
      n.lfCaptionFont = UiFont();
      n.lfCaptionFont.lfWeight = FW_BOLD;
      n.iSmCaptionWidth = n.iSmCaptionHeight = 22;
      n.lfSmCaptionFont = UiFont();
      n.iMenuWidth = n.iMenuHeight = 19;
      n.lfMenuFont = n.lfStatusFont = n.lfMessageFont = UiFont();
      // Copies only as many bytes as the caller declared. With the shorter size the last 4 bytes
      // stay behind and nothing is written past the caller's structure.
      std::memcpy(m, &n, size);
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
      if (!pvParam) break;
      *static_cast<LOGFONTW*>(pvParam) = UiFont();
      return TRUE;
    case SPI_GETKEYBOARDCUES:
    case SPI_GETFLATMENU:
      if (!pvParam) break;
      *static_cast<BOOL*>(pvParam) = action == SPI_GETKEYBOARDCUES ? TRUE : FALSE;
      return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// ---- rectangles ----

PLATAPI BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

PLATAPI BOOL WINAPI SetRectEmpty(LPRECT rect) {
  return SetRect(rect, 0, 0, 0, 0);
}

PLATAPI BOOL WINAPI CopyRect(LPRECT dest, const RECT* source) {
  if (!dest || !source) return FALSE;
  *dest = *source;
  return TRUE;
}

// Negative amounts shrink the rectangle: {0, 0, 10, 10} with -1, -1 becomes {1, 1, 9, 9}.
// Shrinking by more than half a side makes the edges cross, which IsRectEmpty then reports as
// empty.
PLATAPI BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

PLATAPI BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

// A null pointer, a zero width or height, and crossed edges all count as empty.
PLATAPI BOOL WINAPI IsRectEmpty(const RECT* rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

// Compares edges, not areas, so two empty rectangles at different places are unequal.
PLATAPI BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

PLATAPI BOOL WINAPI IntersectRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  // The overlap runs from the larger left and top to the smaller right and bottom: {0, 0, 10, 10}
  // and {5, 5, 20, 20} give {5, 5, 10, 10}. It is built in a local, so dest may be the same
  // rectangle as a or b.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that merely touch share an edge but no pixel, so equal values count as no overlap.
  // dest is then zeroed rather than left as it was.
  if (r.left >= r.right || r.top >= r.bottom) {
    *dest = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dest = r;
  return TRUE;
}

// Gives the smallest rectangle that holds both. An empty input is ignored, because otherwise {0,
// 0, 0, 0} would stretch the result to the origin.
PLATAPI BOOL WINAPI UnionRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  if (IsRectEmpty(a)) {
    *dest = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
  } else if (IsRectEmpty(b)) {
    *dest = *a;
  } else {
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(dest);
}

// Cuts b out of a when b spans a's full height or full width and reaches one of its edges. {0, 0,
// 10, 10} less {6, 0, 20, 10} overlaps in {6, 0, 10, 10}, so right moves to 6 and {0, 0, 6, 10} is
// left. A corner or a hole in the middle leaves a whole.
PLATAPI BOOL WINAPI SubtractRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  RECT r = *a;
  RECT overlap;
  if (IntersectRect(&overlap, a, b)) {
    // Only a cut that leaves a rectangle changes it.
    if (overlap.top == r.top && overlap.bottom == r.bottom) {
      // When b covers a completely both sides match. This branch then moves left onto the right
      // edge, so the width is zero and the function returns FALSE.
      if (overlap.left == r.left)
        r.left = overlap.right;
      else if (overlap.right == r.right)
        r.right = overlap.left;
    } else if (overlap.left == r.left && overlap.right == r.right) {
      if (overlap.top == r.top)
        r.top = overlap.bottom;
      else if (overlap.bottom == r.bottom)
        r.bottom = overlap.top;
    }
  }
  *dest = r;
  return !IsRectEmpty(dest);
}

// Left and top are inside, right and bottom are outside, so a point on the border between two
// adjoining rectangles belongs to just one of them.
PLATAPI BOOL WINAPI PtInRect(const RECT* rect, POINT p) {
  return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

// ---- filled and framed rectangles ----

PLATAPI int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  // Has to come before the null test and SelectObject, since a small colour number isn't a real
  // brush handle.
  brush = BrushOf(brush);
  if (!gdi::DcOf(dc) || !brush) return 0;
  HGDIOBJ old = SelectObject(dc, brush);
  if (!old) return 0;
  BOOL ok = PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                   PATCOPY);
  // Puts the caller's brush back, so the brush used here is no longer selected and its owner can
  // delete it. DrawTextW relies on this for its underline brush.
  SelectObject(dc, old);
  return ok;
}

// Draws the frame as four strips one pixel thick, inside the rectangle. An empty rectangle counts
// as success with nothing drawn, while a null one returns 0.
PLATAPI int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect || IsRectEmpty(rect)) return rect ? 1 : 0;
  brush = BrushOf(brush);
  const RECT& r = *rect;
  // The strips overlap at the corners. That does no harm with FillRect, which overwrites, but it
  // would with an inverting operation, so DrawFocusRect divides its sides differently.
  RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                   {r.left, r.bottom - 1, r.right, r.bottom},
                   {r.left, r.top, r.left + 1, r.bottom},
                   {r.right - 1, r.top, r.right, r.bottom}};
  for (const RECT& side : sides)
    if (!FillRect(dc, &side, brush)) return 0;
  return 1;
}

// Inverting the same rectangle a second time brings back the original pixels.
PLATAPI BOOL WINAPI InvertRect(HDC dc, const RECT* rect) {
  if (!rect) return FALSE;
  return PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                DSTINVERT);
}

// PATINVERT combines by exclusive or, so drawing the same rectangle again removes the frame. That
// works only if each pixel is touched once per call, which the size tests below ensure.
PLATAPI BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect) {
  if (!rect || !gdi::DcOf(dc)) return FALSE;
  // Every other pixel of the frame inverted: a checkered pattern brush
  // whose set bits are white, applied with PATINVERT.
  static const WORD kDots[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBITMAP cell = CreateBitmap(8, 8, 1, 1, kDots);
  HBRUSH brush = CreatePatternBrush(cell);
  // A monochrome pattern brush paints clear bits in the text colour and set bits in the background
  // colour. Black leaves a pixel alone under exclusive or and white inverts it, so both colours
  // must be set here whatever the caller had chosen.
  COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, brush);
  const RECT& r = *rect;
  LONG w = r.right - r.left, h = r.bottom - r.top;
  if (w > 0 && h > 0) {
    PatBlt(dc, r.left, r.top, w, 1, PATINVERT);
    // With a height of 1 the top and bottom rows are the same row, and a second inversion would
    // erase the first.
    if (h > 1) PatBlt(dc, r.left, r.bottom - 1, w, 1, PATINVERT);
    // The sides leave out the rows already drawn. At a height of 5 they cover the 3 rows between
    // top and bottom; at 2 or less there are none.
    if (h > 2) {
      PatBlt(dc, r.left, r.top + 1, 1, h - 2, PATINVERT);
      if (w > 1) PatBlt(dc, r.right - 1, r.top + 1, 1, h - 2, PATINVERT);
    }
  }
  // The brush must be out of the device context before it is deleted below.
  SelectObject(dc, old);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  DeleteObject(brush);
  DeleteObject(cell);
  return TRUE;
}

// ---- edges and frame controls ----

namespace {

// Fills from x0, y0 up to but not including x1, y1. color is a COLOR_ index, not a COLORREF.
void Line(HDC dc, int color, LONG x0, LONG y0, LONG x1, LONG y1) {
  RECT r{x0, y0, x1, y1};
  FillRect(dc, &r, GetSysColorBrush(color));
}

// One ring of an edge: top-left and bottom-right colours.
void Ring(HDC dc, RECT& r, int topLeft, int bottomRight, UINT flags) {
  // Bottom and right are drawn after top and left, so the bottom-right colour takes the two
  // corners where both colours meet.
  if (flags & BF_TOP) Line(dc, topLeft, r.left, r.top, r.right, r.top + 1);
  if (flags & BF_LEFT) Line(dc, topLeft, r.left, r.top, r.left + 1, r.bottom);
  if (flags & BF_BOTTOM) Line(dc, bottomRight, r.left, r.bottom - 1, r.right, r.bottom);
  if (flags & BF_RIGHT) Line(dc, bottomRight, r.right - 1, r.top, r.right, r.bottom);
  // Moves in only the sides that were drawn, after all four strips have used the old bounds. The
  // next ring then nests inside this one: {0, 0, 20, 10} with BF_RECT becomes {1, 1, 19, 9}.
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_BOTTOM) --r.bottom;
  if (flags & BF_RIGHT) --r.right;
}

}  // namespace

// Draws the outer ring, then the inner ring in what the first one left, then the optional middle.
// EDGE_RAISED has both rings, so {0, 0, 20, 20} leaves {2, 2, 18, 18}.
PLATAPI BOOL WINAPI DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  if (!rect || !gdi::DcOf(dc)) return FALSE;
  // Works on a copy that shrinks ring by ring. The caller's rectangle is changed only with
  // BF_ADJUST.
  RECT r = *rect;
  if (flags & (BF_FLAT | BF_MONO)) {
    // BF_MONO is tested first here and below, so it wins when both flags are given.
    int color = (flags & BF_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW;
    if (edge & BDR_OUTER) Ring(dc, r, color, color, flags);
    if (edge & BDR_INNER) {
      int inner = (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE;
      Ring(dc, r, inner, inner, flags);
    }
  } else {
    // BF_SOFT swaps the top-left colours of the outer and inner borders.
    bool soft = flags & BF_SOFT;
    // If both a raised and a sunken bit are set for one border, the raised one is used. The outer
    // and inner borders choose independently.
    if (edge & BDR_RAISEDOUTER)
      Ring(dc, r, soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW, flags);
    else if (edge & BDR_SUNKENOUTER)
      Ring(dc, r, soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, flags);
    if (edge & BDR_RAISEDINNER)
      Ring(dc, r, soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, flags);
    else if (edge & BDR_SUNKENINNER)
      Ring(dc, r, soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT, flags);
  }
  // r has already been reduced by the rings, so this fill doesn't paint over them.
  if (flags & BF_MIDDLE)
    FillRect(dc, &r, GetSysColorBrush((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

namespace {

// A filled triangle pointing in a direction, centred in the rectangle.
void Arrow(HDC dc, const RECT& r, int direction, int color) {
  LONG w = r.right - r.left, h = r.bottom - r.top;
  // A quarter of the smaller side, but at least 2 so that a tiny button still shows a shape. For
  // 17 by 17 at the origin the size is 4 and the centre is 8, 8, so the down arrow has its base
  // from 4, 6 to 12, 6 and its tip at 8, 11.
  LONG size = std::max<LONG>(2, std::min(w, h) / 4);
  LONG cx = r.left + w / 2, cy = r.top + h / 2;
  POINT p[3];
  switch (direction) {
    case 0:  // up
      p[0] = {cx - size, cy + size / 2};
      p[1] = {cx + size, cy + size / 2};
      p[2] = {cx, cy - size / 2 - 1};
      break;
    case 1:  // down
      p[0] = {cx - size, cy - size / 2};
      p[1] = {cx + size, cy - size / 2};
      p[2] = {cx, cy + size / 2 + 1};
      break;
    case 2:  // left
      p[0] = {cx + size / 2, cy - size};
      p[1] = {cx + size / 2, cy + size};
      p[2] = {cx - size / 2 - 1, cy};
      break;
    default:  // right
      p[0] = {cx - size / 2, cy - size};
      p[1] = {cx - size / 2, cy + size};
      p[2] = {cx + size / 2 + 1, cy};
      break;
  }
  // Without a pen only the fill shows, so the triangle has no outline in whatever pen the caller
  // had selected.
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ brush = SelectObject(dc, GetSysColorBrush(color));
  Polygon(dc, p, 3);
  // The system brush is deselected but not deleted, because it belongs to the shared colour table.
  SelectObject(dc, brush);
  SelectObject(dc, pen);
}

void CheckMark(HDC dc, const RECT& r, int color) {
  LONG w = r.right - r.left, h = r.bottom - r.top;
  // Places the three corners at tenths of the box so that the mark scales with it. In a 20 by 20
  // box at the origin they are 4, 10, then 8, 14, then 16, 6.
  POINT mark[3] = {{r.left + w * 2 / 10, r.top + h * 5 / 10},
                   {r.left + w * 4 / 10, r.top + h * 7 / 10},
                   {r.left + w * 8 / 10, r.top + h * 3 / 10}};
  // The stroke is a sixth of the width but at least 2: a width of 20 gives 3.
  HPEN pen = CreatePen(PS_SOLID, std::max<LONG>(2, w / 6), GetSysColor(color));
  HGDIOBJ old = SelectObject(dc, pen);
  Polyline(dc, mark, 3);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

// Picks the control by type, and its look by the kind and flags in state. Drawing uses a copy, so
// the caller's rectangle is left unchanged. An unknown type fails with ERROR_INVALID_PARAMETER.
PLATAPI BOOL WINAPI DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
  if (!rect || !gdi::DcOf(dc)) return FALSE;
  RECT r = *rect;
  bool inactive = state & DFCS_INACTIVE, pushed = state & DFCS_PUSHED,
       checked = state & DFCS_CHECKED, flat = state & (DFCS_FLAT | DFCS_MONO);
  switch (type) {
    case DFC_BUTTON: {
      // The low five bits say which button it is; the pushed, checked, inactive and flat flags lie
      // above them.
      UINT kind = state & 0x1F;
      if (kind & DFCS_BUTTONPUSH) {
        // A checked push button looks the same as one being pressed.
        UINT edge = (pushed || checked) ? EDGE_SUNKEN : EDGE_RAISED;
        DrawEdge(dc, &r, edge, BF_RECT | BF_MIDDLE | BF_SOFT | (flat ? BF_FLAT : 0));
        return TRUE;
      }
      // Check boxes and radio buttons: a square of the smaller side.
      LONG side = std::min(r.right - r.left, r.bottom - r.top);
      // The box sits at the left and is centred vertically: {0, 0, 13, 30} has a side of 13 and
      // gives {0, 8, 13, 21}.
      RECT box{r.left, r.top + (r.bottom - r.top - side) / 2, r.left + side,
               r.top + (r.bottom - r.top - side) / 2 + side};
      int fill = (inactive || pushed) ? COLOR_BTNFACE : COLOR_WINDOW;
      int mark = inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
      if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE)) {
        // Keeps the caller's pen and brush. The later SelectObject calls return only brushes
        // chosen here, so their results are ignored and this pair is what gets restored.
        HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
        HGDIOBJ brush = SelectObject(dc, GetSysColorBrush(COLOR_BTNSHADOW));
        Ellipse(dc, box.left, box.top, box.right + 1, box.bottom + 1);
        SelectObject(dc, GetSysColorBrush(fill));
        // The second ellipse is one unit smaller on each side, which leaves the shadow colour
        // showing as a ring.
        Ellipse(dc, box.left + 1, box.top + 1, box.right, box.bottom);
        if (checked) {
          // The dot's inset is three tenths of the side, but at least 3: a side of 13 gives 3 and
          // a side of 20 gives 6.
          LONG in = std::max<LONG>(3, side * 3 / 10);
          SelectObject(dc, GetSysColorBrush(mark));
          Ellipse(dc, box.left + in, box.top + in, box.right - in + 1, box.bottom - in + 1);
        }
        SelectObject(dc, brush);
        SelectObject(dc, pen);
        return TRUE;
      }
      if (flat) {
        FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
        // Steps inside the frame just drawn, so the fill doesn't cover it. The branch below gets
        // the same effect from BF_ADJUST.
        InflateRect(&box, -1, -1);
        FillRect(dc, &box, GetSysColorBrush(fill));
      } else {
        DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        FillRect(dc, &box, GetSysColorBrush(fill));
      }
      if (checked) CheckMark(dc, box, mark);
      return TRUE;
    }
    case DFC_SCROLL: {
      UINT kind = state & 0x1F;
      DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED,
               BF_RECT | BF_MIDDLE | (flat ? BF_FLAT : 0));
      // The first four scroll kinds have the order up, down, left, right that Arrow expects. A
      // combo box button takes the down arrow, and a higher value is held at 3, the right arrow.
      int direction = kind == DFCS_SCROLLCOMBOBOX ? 1 : (int)std::min<UINT>(kind, 3);
      Arrow(dc, r, direction, inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
      return TRUE;
    }
    case DFC_CAPTION: {
      DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
      HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
      HGDIOBJ old = SelectObject(dc, pen);
      // The cross is inset by a quarter of the width on both axes. At 20 by 20 from the origin it
      // runs from 5, 5 to 15, 15 and from 15, 5 to 5, 15.
      LONG in = (r.right - r.left) / 4;
      MoveToEx(dc, r.left + in, r.top + in, nullptr);
      LineTo(dc, r.right - in, r.bottom - in);
      MoveToEx(dc, r.right - in, r.top + in, nullptr);
      LineTo(dc, r.left + in, r.bottom - in);
      SelectObject(dc, old);
      DeleteObject(pen);
      return TRUE;
    }
    case DFC_MENU:
      if (checked || (state & 0x1F) == 1) CheckMark(dc, r, COLOR_MENUTEXT);
      return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// ---- text in a rectangle ----

namespace {

// One output line of DrawTextW. underline counts within this line's text, so it must be shifted or
// dropped whenever the text is split or cut.
struct TextLine {
  std::u16string text;
  int underline = -1;  // index of the prefixed character
};

// Measures the runs between tabs separately and adds them up. With a tabWidth of 0 a tab adds no
// width.
int TextWidth(HDC dc, const std::u16string& text, int tabWidth) {
  int width = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The loop goes one past the end so that the last run, which no tab follows, is measured too.
    if (i == text.size() || text[i] == u'\t') {
      SIZE s{};
      if (i > start) GetTextExtentPoint32W(dc, text.c_str() + start, (int)(i - start), &s);
      width += s.cx;
      // Moves to the next stop even from a position exactly on one: with stops every 40, a width
      // of 25 becomes 40 and a width of 40 becomes 80.
      if (i < text.size() && tabWidth > 0) width = (width / tabWidth + 1) * tabWidth;
      start = i + 1;
    }
  }
  return width;
}

// Drops "&" prefixes ("&&" stays one "&"); answers the index of the
// character that follows a single "&".
std::u16string StripPrefix(const std::u16string& text, int* underline) {
  std::u16string out;
  *underline = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      // The index refers to the output, where the "&" is gone: "Save &As" becomes "Save As" with
      // 5. With several prefixes the last one wins.
      if (text[i + 1] != u'&') *underline = (int)out.size();
      // Takes the character after the "&" in the same step, so the second half of "&&" isn't read
      // as a new prefix.
      out.push_back(text[++i]);
      continue;
    }
    // Only a "&" at the very end gets this far, and it is dropped.
    if (text[i] == u'&') continue;
    out.push_back(text[i]);
  }
  return out;
}

// Removes one character at a time and measures again until the text and its dots fit. Text that
// fits already is returned unchanged, which DrawTextW uses to detect a cut.
std::u16string Ellipsize(HDC dc, const std::u16string& text, int width, int tabWidth, bool path) {
  if (TextWidth(dc, text, tabWidth) <= width) return text;
  const std::u16string dots = u"...";
  if (path) {
    // For a path the part from the last slash on is kept and the dots go before it, as in
    // "C:\d...\file.txt". If no character of the head can stay, the whole text is cut at its end
    // instead.
    size_t slash = text.find_last_of(u"\\/");
    if (slash != std::u16string::npos) {
      std::u16string tail = text.substr(slash);
      std::u16string head = text.substr(0, slash);
      while (!head.empty() && TextWidth(dc, head + dots + tail, tabWidth) > width) head.pop_back();
      if (!head.empty()) return head + dots + tail;
    }
  }
  std::u16string cut = text;
  while (!cut.empty() && TextWidth(dc, cut + dots, tabWidth) > width) cut.pop_back();
  // If not even the dots fit, they are returned alone and are wider than the limit.
  return cut + dots;
}

}  // namespace

// Turns the text into paragraphs, the paragraphs into lines, and shortens the lines if asked. Then
// it either measures them for DT_CALCRECT or draws them. The result is the text height, or 0 on
// failure.
PLATAPI int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!gdi::DcOf(dc)) return 0;
  if (!rect || (!text && count != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string all =
      count < 0 ? std::u16string(plat::View(text)) : std::u16string(text, (size_t)count);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  int tabChars = (format & DT_TABSTOP) ? (int)((format >> 8) & 0xFF) : 8;
  // With 8 characters and an average width of 6 the stops are 48 apart. Without DT_EXPANDTABS the
  // value 0 turns tab handling off.
  int tabWidth = (format & DT_EXPANDTABS) ? tabChars * std::max<LONG>(1, tm.tmAveCharWidth) : 0;
  // With DT_TABSTOP the second byte holds the tab size and shares its bits with other flags. A
  // size of 4 is 0x400, which the tests further down would otherwise take for DT_CALCRECT.
  if (format & DT_TABSTOP) format &= 0xFFFF00FF;
  int width = rect->right - rect->left;
  bool singleLine = format & DT_SINGLELINE;

  // Split into lines: at line ends, then at spaces with DT_WORDBREAK.
  std::vector<std::u16string> paragraphs;
  if (singleLine) {
    std::u16string one = all;
    for (char16_t& c : one)
      if (c == u'\r' || c == u'\n') c = u' ';
    paragraphs.push_back(one);
  } else {
    std::u16string current;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] == u'\r' || all[i] == u'\n') {
        paragraphs.push_back(current);
        current.clear();
        // A carriage return and line feed pair ends one line, not two.
        if (all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') ++i;
        continue;
      }
      current.push_back(all[i]);
    }
    // Added even when empty, so empty text still gives one line and text ending in a line break
    // gives an empty last line.
    paragraphs.push_back(current);
  }
  std::vector<TextLine> lines;
  bool prefix = !(format & DT_NOPREFIX);
  for (const std::u16string& p : paragraphs) {
    TextLine whole;
    whole.text = p;
    // Prefixes go before any measuring, so a "&" that won't be shown doesn't take up width.
    if (prefix) whole.text = StripPrefix(p, &whole.underline);
    if (!(format & DT_WORDBREAK) || singleLine || TextWidth(dc, whole.text, tabWidth) <= width) {
      lines.push_back(whole);
      continue;
    }
    // Word breaking keeps as many words as fit on each line; a word longer
    // than the line stays whole.
    size_t at = 0;
    int base = 0;
    while (at < whole.text.size()) {
      size_t end = at, lastBreak = std::u16string::npos;
      while (end < whole.text.size()) {
        // The search starts one past the last accepted end, so it skips the space found before and
        // each candidate is longer than the last. That also guarantees that every pass of the
        // outer loop moves forward.
        size_t next = whole.text.find(u' ', end + 1);
        size_t candidate = next == std::u16string::npos ? whole.text.size() : next;
        // Stops only once a word has been accepted for this line. For "one two three" the
        // candidates end at 3, 7 and 13; if 13 is too wide the line is "one two" and the next
        // begins at "three".
        if (TextWidth(dc, whole.text.substr(at, candidate - at), tabWidth) > width &&
            lastBreak != std::u16string::npos)
          break;
        lastBreak = candidate;
        end = candidate;
      }
      TextLine line;
      line.text = whole.text.substr(at, end - at);
      // The mark goes to the line that holds its character and is counted from that line's start.
      // The spaces skipped at a break belong to no line.
      if (whole.underline >= (int)at && whole.underline < (int)end)
        line.underline = whole.underline - (int)at;
      lines.push_back(line);
      base = (int)end;
      at = end;
      while (at < whole.text.size() && whole.text[at] == u' ') ++at;
    }
    (void)base;
  }
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
    for (TextLine& line : lines) {
      std::u16string cut = Ellipsize(dc, line.text, width, tabWidth, format & DT_PATH_ELLIPSIS);
      // After a cut at the end the last three characters are the dots, so a mark there or beyond
      // has lost its character. With "abc..." any index from 3 up is dropped.
      if (cut != line.text && line.underline >= (int)cut.size() - 3) line.underline = -1;
      line.text = cut;
    }

  int height = (int)lines.size() * lineHeight;
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& line : lines)
      widest = std::max(widest, TextWidth(dc, line.text, tabWidth));
    // Wrapped text keeps the caller's width unless a single long word sticks out. Otherwise the
    // right edge follows the widest line, which can narrow the rectangle as well as widen it.
    if (!(format & DT_WORDBREAK) || singleLine || widest > width) rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  // Vertical placement applies only to single-line text. In a rectangle 40 high with lines of 16,
  // DT_VCENTER starts 12 below the top and DT_BOTTOM starts 24 below it.
  int top = rect->top;
  if (singleLine && (format & DT_VCENTER))
    top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  else if (singleLine && (format & DT_BOTTOM))
    top = rect->bottom - lineHeight;
  // The positions below are top left corners, so the caller's alignment is set aside here and
  // restored at the end.
  UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    int lineWidth = TextWidth(dc, line.text, tabWidth);
    int x = rect->left;
    // A line wider than the rectangle gets a negative offset and sticks out on both sides.
    if (format & DT_CENTER)
      x = rect->left + (width - lineWidth) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - lineWidth;
    int y = top + (int)i * lineHeight;
    if (!(format & DT_PREFIXONLY)) {
      // Passes x as the tab origin and tabWidth as the only stop, so the stops fall where
      // TextWidth put them when the line was measured.
      if (tabWidth > 0 && line.text.find(u'\t') != std::u16string::npos) {
        TabbedTextOutW(dc, x, y, line.text.c_str(), (int)line.text.size(), 1, &tabWidth, x);
      } else if (format & DT_NOCLIP) {
        ExtTextOutW(dc, x, y, 0, nullptr, line.text.c_str(), (UINT)line.text.size(), nullptr);
      } else {
        ExtTextOutW(dc, x, y, ETO_CLIPPED, rect, line.text.c_str(), (UINT)line.text.size(),
                    nullptr);
      }
    }
    // Stands apart from the text output, so DT_PREFIXONLY still draws the mark without its text
    // and DT_HIDEPREFIX does the reverse.
    if (line.underline >= 0 && !(format & DT_HIDEPREFIX)) {
      SIZE before{}, mark{};
      GetTextExtentPoint32W(dc, line.text.c_str(), line.underline, &before);
      GetTextExtentPoint32W(dc, line.text.c_str() + line.underline, 1, &mark);
      HBRUSH ink = CreateSolidBrush(GetTextColor(dc));
      // A bar one pixel high, starting one pixel below the ascent: an ascent of 12 puts it from y
      // + 13 to y + 14.
      RECT bar{x + before.cx, y + tm.tmAscent + 1, x + before.cx + mark.cx, y + tm.tmAscent + 2};
      FillRect(dc, &bar, ink);
      DeleteObject(ink);
    }
  }
  SetTextAlign(dc, oldAlign);
  // For centred or bottom text the answer is the distance from the rectangle's top to the bottom
  // of the text. In the example of height 40 and lines of 16, centring returns 12 + 16 = 28.
  if (singleLine && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + height;
  return height;
}

namespace {

// The position of each tab-separated piece: default stops every eight
// average characters, one value for stops at that spacing, else the list.
int NextStop(int x, int origin, int tabs, const INT* stops, int average) {
  // Stops are counted from origin, not from where the text starts.
  int rel = x - origin;
  if (tabs <= 0 || !stops) {
    int step = 8 * std::max(1, average);
    return origin + (rel / step + 1) * step;
  }
  if (tabs == 1) {
    // The lower limit of 1 prevents a division by zero and ignores a negative spacing.
    int step = std::max(1, stops[0]);
    return origin + (rel / step + 1) * step;
  }
  // Takes the first entry beyond the current position, so the list must be in ascending order. A
  // negative entry is used by its size. Past the last stop x comes back unchanged and the next
  // piece follows directly.
  for (int i = 0; i < tabs; ++i)
    if (std::abs(stops[i]) > rel) return origin + std::abs(stops[i]);
  return x;
}

// Measuring and drawing share this loop, so both advance in the same way. The width returned is
// counted from x and includes a tab at the end of the text.
LONG Tabbed(HDC dc, int x, int y, LPCWSTR text, int count, int tabs, const INT* stops, int origin,
            bool draw) {
  TEXTMETRICW tm{};
  if (!GetTextMetricsW(dc, &tm)) return 0;
  int pen = x;
  int start = 0;
  for (int i = 0; i <= count; ++i) {
    // At i == count there is no tab, but the last piece still has to be handled.
    if (i < count && text[i] != u'\t') continue;
    SIZE s{};
    if (i > start) {
      GetTextExtentPoint32W(dc, text + start, i - start, &s);
      if (draw) TextOutW(dc, pen, y, text + start, i - start);
    }
    pen += s.cx;
    if (i < count) pen = NextStop(pen, origin, tabs, stops, tm.tmAveCharWidth);
    start = i + 1;
  }
  // Width in the low word and height in the high word, so each has only 16 bits.
  return MAKELONG(pen - x, tm.tmHeight);
}

}  // namespace

PLATAPI LONG WINAPI TabbedTextOutW(HDC dc, int x, int y, LPCWSTR text, int count, int tabs,
                                   const INT* tabStops, int tabOrigin) {
  if (!gdi::DcOf(dc) || (count && !text) || count < 0) return 0;
  return Tabbed(dc, x, y, text, count, tabs, tabStops, tabOrigin, true);
}

// Measures from 0 with the origin at 0. The result matches TabbedTextOutW when that is called with
// tabOrigin equal to x.
PLATAPI DWORD WINAPI GetTabbedTextExtentW(HDC dc, LPCWSTR text, int count, int tabs,
                                          const INT* tabStops) {
  if (!gdi::DcOf(dc) || (count && !text) || count < 0) return 0;
  return (DWORD)Tabbed(dc, 0, 0, text, count, tabs, tabStops, 0, false);
}

// ---- keyboard and cursor ----

PLATAPI SHORT WINAPI GetKeyState(int key) {
  std::lock_guard lock(In().mutex);
  // Uses find, because indexing the map would add an entry for each key that is merely asked
  // about. The mutex must already be held.
  auto down = [&](int k) {
    auto it = In().down.find(k);
    return it != In().down.end() && it->second;
  };
  bool pressed = down(key);
  // The general key is down if it was set itself or if either side is down. It doesn't work the
  // other way: setting VK_SHIFT leaves VK_LSHIFT up.
  if (key == VK_SHIFT) pressed |= down(VK_LSHIFT) || down(VK_RSHIFT);
  if (key == VK_CONTROL) pressed |= down(VK_LCONTROL) || down(VK_RCONTROL);
  if (key == VK_MENU) pressed |= down(VK_LMENU) || down(VK_RMENU);
  // Only the high bit is ever set, which makes the SHORT negative. The low bit, the toggle state
  // in Win32, stays 0.
  return pressed ? (SHORT)0x8000 : 0;
}

PLATAPI SHORT WINAPI GetAsyncKeyState(int key) {
  return GetKeyState(key);
}

// Feeds the table that GetKeyState reads. Any nonzero value counts as down.
PLATAPI void Plat_SetKeyState(int key, BOOL down) {
  std::lock_guard lock(In().mutex);
  In().down[key] = down != FALSE;
}

PLATAPI void Plat_ClearKeyStates(void) {
  std::lock_guard lock(In().mutex);
  In().down.clear();
}

// Returns the previous cursor so that a caller can put it back later. Neither handle is destroyed
// here.
PLATAPI HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  std::lock_guard lock(In().mutex);
  HCURSOR old = In().cursor;
  In().cursor = cursor;
  return old;
}

PLATAPI HCURSOR WINAPI GetCursor(void) {
  std::lock_guard lock(In().mutex);
  return In().cursor;
}

// Returns the count after the change. It starts at 0, so a first call to hide gives -1, and each
// hide needs one show to undo it.
PLATAPI int WINAPI ShowCursor(BOOL show) {
  std::lock_guard lock(In().mutex);
  return show ? ++In().shown : --In().shown;
}

PLATAPI BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard lock(In().mutex);
  *point = In().position;
  return TRUE;
}

PLATAPI BOOL WINAPI SetCursorPos(int x, int y) {
  std::lock_guard lock(In().mutex);
  // Keeps the position on the 1280 by 1024 screen: 2000, -5 is stored as 1279, 0.
  In().position = POINT{std::clamp(x, 0, 1279), std::clamp(y, 0, 1023)};
  return TRUE;
}
