// The paint cycle of the window manager: each top-level window's surface,
// DCs of windows and of the screen, update regions, BeginPaint/EndPaint,
// the default erasing and control colours, painting a window tree and
// taking its picture.
#include <algorithm>
#include <cstring>

#include "platform/gdi_internal.h"
#include "platform/win_base.h"
#include "platform/win_user_draw.h"
#include "platform/window_internal.h"

namespace plat::wm {
namespace {

// The client area is the whole window rectangle moved to the origin: a `rect` of {10, 20, 110, 70}
// gives {0, 0, 100, 50}. No frame or caption is taken off, and the rest of the painting relies on
// that.
RECT ClientOf(const Window& w) {
  return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

// The top-level window of `hwnd` and where its client origin lies in that
// window's surface.
HWND SurfaceOrigin(HWND hwnd, POINT* origin) {
  std::lock_guard lock(Lock());
  *origin = POINT{0, 0};
  auto w = Find(hwnd);
  while (w && w->parent) {
    origin->x += w->rect.left;
    origin->y += w->rect.top;
    w = Find(w->parent);
  }
  return w ? w->hwnd : nullptr;
}

// The top-level window's surface, made or remade at the window's size.
std::shared_ptr<gdi::BitmapObj> SurfaceOf(HWND top) {
  bool fresh = false;
  std::shared_ptr<gdi::BitmapObj> surface;
  {
    std::lock_guard lock(Lock());
    auto w = Find(top);
    if (!w) return nullptr;
    // An empty window still gets a bitmap of one pixel by one, so DCs can be made for it.
    LONG width = std::max<LONG>(1, w->rect.right - w->rect.left);
    LONG height = std::max<LONG>(1, w->rect.bottom - w->rect.top);
    if (!w->surface || w->surface->width != width || w->surface->height != height) {
      w->surface = gdi::BitmapObj::Make(width, height, gdi::DisplayFormat());
      fresh = true;
    }
    surface = w->surface;
  }
  // Whatever was drawn is gone: everything needs painting again.
  if (fresh) InvalidateWhole(top);
  return surface;
}

// What a DC of `hwnd` may touch, in its client coordinates: its client
// area (its parent's with the class style CS_PARENTDC) within every
// ancestor's, less its visible children with WS_CLIPCHILDREN and the
// siblings above it with WS_CLIPSIBLINGS.
gdi::Region VisibleRegion(HWND hwnd, bool clipChildren) {
  std::lock_guard lock(Lock());
  auto w = Find(hwnd);
  if (!w) return gdi::Region();
  RECT own = ClientOf(*w);
  if (w->parent && w->cls && (w->cls->style & CS_PARENTDC))
    if (auto parent = Find(w->parent)) {
      // The parent's area in this window's coordinates: for a window at (10, 10) in a parent of
      // 100 by 50 it is {-10, -10, 90, 40}, so drawing may reach outside the window itself.
      own = ClientOf(*parent);
      OffsetRect(&own, -w->rect.left, -w->rect.top);
    }
  gdi::Region region(own);
  // `offset` turns coordinates of the ancestor reached so far into those of `hwnd`. It grows more
  // negative with each step up, and `region` stays in the coordinates of `hwnd` throughout.
  POINT offset{0, 0};
  for (auto child = w; child->parent;) {
    auto parent = Find(child->parent);
    if (!parent) break;
    offset.x -= child->rect.left;
    offset.y -= child->rect.top;
    RECT area = ClientOf(*parent);
    area.left += offset.x;
    area.right += offset.x;
    area.top += offset.y;
    area.bottom += offset.y;
    // A window of 200 by 200 at (10, 10) in a parent of 100 by 50 is cut to {0, 0, 90, 40} here.
    region = region.Intersect(gdi::Region(area));
    // Tested for every window on the way up, not just the first: a sibling that covers an ancestor
    // covers this window too.
    if (child->style & WS_CLIPSIBLINGS) {
      // Siblings earlier in the list lie above.
      for (HWND sibling : parent->children) {
        if (sibling == child->hwnd) break;
        auto s = Find(sibling);
        if (!s || !(s->style & WS_VISIBLE)) continue;
        // The sibling's rectangle is in the parent's client coordinates.
        RECT r = s->rect;
        region = region.Subtract(gdi::Region(
            RECT{r.left + offset.x, r.top + offset.y, r.right + offset.x, r.bottom + offset.y}));
      }
    }
    child = parent;
  }
  if (clipChildren || (w->style & WS_CLIPCHILDREN)) {
    for (HWND c : w->children) {
      auto child = Find(c);
      if (child && (child->style & WS_VISIBLE)) region = region.Subtract(gdi::Region(child->rect));
    }
  }
  return region;
}

// The DC draws on the top-level window's surface, shifted by `origin` and clipped to the visible
// region. `limit`, in client coordinates, narrows that further; null means no limit. `paintDc`
// marks a DC that ReleaseDC refuses, so whoever asks for one must free it through EndPaint or
// ReleaseHandle.
HDC WindowDc(HWND hwnd, const gdi::Region* limit, bool paintDc) {
  POINT origin;
  HWND top = SurfaceOrigin(hwnd, &origin);
  if (!top) return nullptr;
  auto surface = SurfaceOf(top);
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  gdi::Region visible = VisibleRegion(hwnd, false);
  if (limit) visible = visible.Intersect(*limit);
  return gdi::MakeWindowDc(hwnd, surface, origin, visible, paintDc);
}

// Adds `area` (client coordinates of `hwnd`) to the update region and, with `children`, hands it
// down the tree. The work for the children is gathered under the lock and done after it is
// released; each call looks its window up again and does nothing if it is gone.
void AddUpdate(HWND hwnd, const gdi::Region& area, bool erase, bool children) {
  std::vector<std::pair<HWND, gdi::Region>> next;
  {
    std::lock_guard lock(Lock());
    auto w = Find(hwnd);
    if (!w) return;
    gdi::Region part = area.Intersect(gdi::Region(ClientOf(*w)));
    if (part.Empty()) return;
    const RECT box = part.Bounds();
    // Most often the window is already wholly to be painted.
    const std::vector<RECT>& update = w->update.Rects();
    // Saves the union when the region is one rectangle that already holds the new part's bounds:
    // {0, 0, 100, 80} covers {10, 10, 20, 20}. A region of several rectangles takes the union even
    // if it happens to cover the part.
    const bool covered = update.size() == 1 && update[0].left <= box.left &&
                         update[0].top <= box.top && box.right <= update[0].right &&
                         box.bottom <= update[0].bottom;
    if (!covered) w->update = w->update.Union(part);
    // Added to, not replaced: a later invalidation without erasing does not cancel an erase
    // already due.
    w->eraseNeeded |= erase;
    // With WS_CLIPCHILDREN the window's drawing leaves its children's pixels alone, so they need
    // no repaint.
    if (!children || (w->style & WS_CLIPCHILDREN)) return;
    for (HWND c : w->children) {
      auto child = Find(c);
      if (!child || !(child->style & WS_VISIBLE)) continue;
      // A child beside the area gets none of it: a dialog that places its
      // controls one by one would otherwise offer every move to them all.
      const RECT& r = child->rect;
      // Right and bottom edges are exclusive, so a child that starts at x = 50 is not met by an
      // area that ends at 50.
      if (box.right <= r.left || r.right <= box.left || box.bottom <= r.top || r.bottom <= box.top)
        continue;
      gdi::Region inChild = part;
      // The part {10, 10, 50, 50} becomes {-20, -10, 20, 30} for a child at (30, 20); the child's
      // own call cuts off what lies outside its client area.
      inChild.Offset(-child->rect.left, -child->rect.top);
      next.emplace_back(c, inChild);
    }
  }
  for (auto& [child, region] : next) AddUpdate(child, region, erase, true);
}

// The counterpart of AddUpdate: takes `area` out of the update region, or empties it when `area`
// is null. Hidden children are included, unlike in AddUpdate.
void RemoveUpdate(HWND hwnd, const gdi::Region* area, bool children) {
  std::vector<std::pair<HWND, gdi::Region>> next;
  {
    std::lock_guard lock(Lock());
    auto w = Find(hwnd);
    if (!w) return;
    if (area)
      w->update = w->update.Subtract(*area);
    else
      w->update = gdi::Region();
    // The erase stays due as long as some part still waits for painting.
    if (w->update.Empty()) w->eraseNeeded = false;
    if (!children) return;
    for (HWND c : w->children) {
      gdi::Region inChild;
      if (area) {
        auto child = Find(c);
        if (!child) continue;
        inChild = *area;
        inChild.Offset(-child->rect.left, -child->rect.top);
      }
      // Without an area the region stays empty and unused: the loop below passes null on, which
      // empties the child's region as well.
      next.emplace_back(c, inChild);
    }
  }
  for (auto& [child, region] : next) RemoveUpdate(child, area ? &region : nullptr, true);
}

// Answers a copy, so the caller can work without holding the handle's object. An unknown handle
// gives an empty region, which adds nothing to an update region and takes nothing from it.
gdi::Region RegionOfHandle(HRGN handle) {
  auto r = plat::LookupHandleAs<gdi::RegionObj>(handle);
  return r ? r->region : gdi::Region();
}

// Takes the lock just for the question, so that PaintTree can send WM_PAINT without holding it.
bool HasUpdate(HWND hwnd) {
  std::lock_guard lock(Lock());
  auto w = Find(hwnd);
  return w && !w->update.Empty();
}

// Paints a window whose update region is not empty, then its visible
// children from the top of the z-order down, as the system hands out
// WM_PAINT: where siblings overlap without WS_CLIPSIBLINGS the lower one
// paints last (a dialog's group boxes and tab controls come first in its
// template and so lie behind the controls placed on them).
void PaintTree(HWND hwnd, bool force) {
  // A window painted earlier in the walk may have destroyed this one from its procedure.
  if (!IsWindow(hwnd)) return;
  if (!force && !(StyleOf(hwnd) & WS_VISIBLE)) return;
  if (HasUpdate(hwnd)) {
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    // BeginPaint empties the region, but a procedure may answer WM_PAINT without calling it.
    // Emptying the region here keeps the window from being painted again for the same damage.
    if (HasUpdate(hwnd)) RemoveUpdate(hwnd, nullptr, false);
  }
  std::vector<HWND> children;
  {
    std::lock_guard lock(Lock());
    auto w = Find(hwnd);
    if (!w) return;
    // A copy, because the procedures called below may create or destroy children and so change the
    // list.
    children = w->children;
  }
  // Reached even when this window had nothing to paint, since a child can have an update region of
  // its own.
  for (HWND child : children) PaintTree(child, false);
}

}  // namespace

// Goes straight to AddUpdate, so unlike InvalidateRect it leaves the counts in the window's paint
// record as they are.
void InvalidateWhole(HWND hwnd) {
  RECT client;
  if (!GetClientRect(hwnd, &client)) return;
  AddUpdate(hwnd, gdi::Region(client), true, true);
}

// AddUpdate cuts `rect` to the parent's client area and passes it on to the visible children it
// meets, unless the parent has WS_CLIPCHILDREN.
void InvalidateParentArea(HWND parent, const RECT& rect) {
  AddUpdate(parent, gdi::Region(rect), true, true);
}

LRESULT DefaultPaintMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    // The pair is enough for a window that draws nothing itself: BeginPaint empties the update
    // region and sends WM_ERASEBKGND if an erase is due, and EndPaint frees the DC.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETREDRAW: {
      // Off: changes are not painted; on again: the whole window repaints.
      {
        std::lock_guard lock(Lock());
        auto w = Find(hwnd);
        if (!w) return 0;
        w->redrawOff = wParam == FALSE;
      }
      // Must follow the change of `redrawOff`: InvalidateRect returns early while that is set.
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    // Answers 1 when the background was filled and 0 when there is no brush; BeginPaint turns a 0
    // into `fErase` TRUE, which leaves the erasing to the caller.
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      HBRUSH brush = nullptr;
      bool dialog;
      {
        std::lock_guard lock(Lock());
        auto w = Find(hwnd);
        if (!w) return 0;
        dialog = w->isDialog;
        brush = w->cls ? w->cls->background : nullptr;
      }
      if (dialog) {
        // A dialog's own procedure gets the first say in its background; the class brush is not
        // used for dialogs. The message is sent after the lock is released because the procedure
        // may call back into the manager.
        brush = reinterpret_cast<HBRUSH>(
            SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
        if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
      }
      if (!brush) return 0;
      RECT r;
      // The clip box bounds what the DC may touch. For the DC BeginPaint makes, that is the part
      // being repainted, not the whole client area.
      GetClipBox(dc, &r);
      FillRect(dc, &r, brush);
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      int back = COLOR_3DFACE;
      if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) back = COLOR_WINDOW;
      if (message == WM_CTLCOLORSCROLLBAR) back = COLOR_SCROLLBAR;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(back));
      // The background colour and the brush come from the same system colour, so the boxes behind
      // the text match the filled area around it. The brush belongs to the system and is not for
      // the caller to delete.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
    }
    default:
      return 0;
  }
}

}  // namespace plat::wm

using namespace plat::wm;

// ---- DCs ----

PLATAPI HDC WINAPI GetDC(HWND hwnd) {
  // No window means the screen: a DC on the screen's own surface with all of it visible, without
  // the origin and clipping work of WindowDc.
  if (!hwnd) {
    auto dc = std::make_shared<gdi::Dc>();
    dc->kind = gdi::Dc::Kind::Screen;
    dc->surface = gdi::ScreenSurface();
    if (!dc->surface) return nullptr;
    dc->visible = gdi::Region(RECT{0, 0, dc->surface->width, dc->surface->height});
    dc->hasVisible = true;
    return gdi::AddDc(dc);
  }
  if (!Need(hwnd)) return nullptr;
  return WindowDc(hwnd, nullptr, false);
}

// The client area is the whole window here, so both kinds of DC cover the same pixels.
PLATAPI HDC WINAPI GetWindowDC(HWND hwnd) {
  return GetDC(hwnd);
}

PLATAPI HDC WINAPI GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  if (!hwnd) return GetDC(nullptr);
  if (!Need(hwnd)) return nullptr;
  gdi::Region limit;
  bool limited = false;
  if (clip && (flags & 0x80 /* DCX_INTERSECTRGN */)) {
    // A handle that names no region limits the DC to nothing, as opposed to no limit at all.
    limit = RegionOfHandle(clip);
    limited = true;
  }
  HDC dc = WindowDc(hwnd, limited ? &limit : nullptr, false);
  if (dc && (flags & DCX_CLIPCHILDREN)) {
    auto d = gdi::DcOf(dc);
    // WindowDc takes the children out just for a window that has the style; the flag asks for it
    // on this one DC.
    d->visible = d->visible.Intersect(VisibleRegion(hwnd, true));
  }
  return dc;
}

// Frees DCs from GetDC and its relatives. A paint DC, a DC of another kind or an unknown handle is
// left alone and answered with 0.
PLATAPI int WINAPI ReleaseDC(HWND hwnd, HDC handle) {
  (void)hwnd;
  auto dc = plat::LookupHandleAs<gdi::Dc>(handle);
  if (!dc || (dc->kind != gdi::Dc::Kind::Window && dc->kind != gdi::Dc::Kind::Screen) ||
      dc->paintDc)
    return 0;
  plat::ReleaseHandle(handle);
  return 1;
}

PLATAPI HWND WINAPI WindowFromDC(HDC handle) {
  auto dc = plat::LookupHandleAs<gdi::Dc>(handle);
  return dc ? dc->hwnd : nullptr;
}

// ---- the paint cycle ----

PLATAPI HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  // Takes over the window's update region, makes a DC clipped to it and has the background erased.
  // EndPaint must follow to free the DC.
  if (!paint) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  *paint = PAINTSTRUCT{};
  auto w = Need(hwnd);
  if (!w) return nullptr;
  gdi::Region update;
  bool erase;
  {
    std::lock_guard lock(Lock());
    // What is left to paint lies in the window as it is now: a window made
    // smaller since, or one that draws with its parent's clipping
    // (CS_PARENTDC), paints within its own area all the same.
    update = w->update.Intersect(gdi::Region(ClientOf(*w)));
    erase = w->eraseNeeded;
    // Cleared once `update` holds a copy. HasUpdate then answers false, which is how PaintTree
    // learns that the procedure has painted.
    w->update = gdi::Region();
    w->eraseNeeded = false;
    ++w->paint.validations;
  }
  HDC dc = WindowDc(hwnd, &update, true);
  if (!dc) return nullptr;
  paint->hdc = dc;
  // The bounding box can be larger than what needs painting: {0, 0, 10, 10} and {90, 90, 100, 100}
  // give {0, 0, 100, 100}, while the DC is still clipped to the two small parts.
  paint->rcPaint = update.Bounds();
  // TRUE tells the caller that an erase was due and the procedure answered 0, so the background is
  // still to be drawn.
  paint->fErase =
      erase ? (SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0) : FALSE;
  return dc;
}

// The update region was already emptied by BeginPaint, so what is left is to free the DC. A DC
// from GetDC put into `paint` is not freed.
PLATAPI BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  (void)hwnd;
  if (!paint) return FALSE;
  auto dc = plat::LookupHandleAs<gdi::Dc>(paint->hdc);
  if (dc && dc->paintDc) plat::ReleaseHandle(paint->hdc);
  return TRUE;
}

PLATAPI BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    EnumWindows(
        [](HWND top, LPARAM e) -> BOOL {
          InvalidateRect(top, nullptr, static_cast<BOOL>(e));
          return TRUE;
        },
        erase);
    return TRUE;
  }
  auto w = Need(hwnd);
  if (!w) return FALSE;
  RECT client;
  GetClientRect(hwnd, &client);
  RECT area = rect ? *rect : client;
  {
    std::lock_guard lock(Lock());
    // While WM_SETREDRAW has drawing off, the call succeeds but neither the update region nor the
    // record changes.
    if (w->redrawOff) return TRUE;
    ++w->paint.invalidations;
    w->paint.lastErase = erase ? TRUE : FALSE;
    // Recorded as the caller gave it, before the edges are put in order below.
    w->paint.lastRect = area;
  }
  // Edges given the wrong way round are swapped: {50, 40, 10, 20} marks {10, 20, 50, 40}.
  AddUpdate(hwnd,
            gdi::Region(RECT{std::min(area.left, area.right), std::min(area.top, area.bottom),
                             std::max(area.left, area.right), std::max(area.top, area.bottom)}),
            erase, true);
  return TRUE;
}

PLATAPI BOOL WINAPI InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (!region) return InvalidateRect(hwnd, nullptr, erase);
  auto w = Need(hwnd);
  if (!w) return FALSE;
  gdi::Region area = RegionOfHandle(region);
  {
    std::lock_guard lock(Lock());
    ++w->paint.invalidations;
    w->paint.lastErase = erase ? TRUE : FALSE;
    w->paint.lastRect = area.Bounds();
  }
  AddUpdate(hwnd, area, erase, true);
  return TRUE;
}

// Affects this window alone; its children keep their update regions. Without a window it succeeds
// and changes nothing.
PLATAPI BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
  if (!hwnd) return TRUE;
  auto w = Need(hwnd);
  if (!w) return FALSE;
  {
    std::lock_guard lock(Lock());
    ++w->paint.validations;
  }
  if (rect) {
    gdi::Region area(*rect);
    RemoveUpdate(hwnd, &area, false);
  } else {
    RemoveUpdate(hwnd, nullptr, false);
  }
  return TRUE;
}

PLATAPI BOOL WINAPI ValidateRgn(HWND hwnd, HRGN region) {
  if (!region) return ValidateRect(hwnd, nullptr);
  auto w = Need(hwnd);
  if (!w) return FALSE;
  gdi::Region area = RegionOfHandle(region);
  {
    std::lock_guard lock(Lock());
    ++w->paint.validations;
  }
  RemoveUpdate(hwnd, &area, false);
  return TRUE;
}

// Reports the update region's bounds without emptying it, so the window still gets painted later.
// With `erase` it has a due background erased now, through a temporary DC.
PLATAPI BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  auto w = Need(hwnd);
  if (!w) return FALSE;
  RECT bounds;
  bool empty, needsErase;
  {
    std::lock_guard lock(Lock());
    bounds = w->update.Bounds();
    empty = w->update.Empty();
    needsErase = w->eraseNeeded;
  }
  if (rect) *rect = bounds;
  if (!empty && erase && needsErase) {
    HDC dc = WindowDc(hwnd, &w->update, true);
    if (dc) {
      SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      // ReleaseDC would refuse this DC because it was made as a paint DC.
      plat::ReleaseHandle(dc);
      std::lock_guard lock(Lock());
      // Otherwise BeginPaint would erase the same background again.
      w->eraseNeeded = false;
    }
  }
  return empty ? FALSE : TRUE;
}

PLATAPI int WINAPI GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  auto w = Need(hwnd);
  if (!w) return ERROR;
  auto r = plat::LookupHandleAs<gdi::RegionObj>(region);
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  {
    std::lock_guard lock(Lock());
    r->region = w->update;
  }
  // Called for its erasing; the region was copied first, so what the procedure does while erasing
  // does not alter the answer.
  GetUpdateRect(hwnd, nullptr, erase);
  return r->region.Complexity();
}

PLATAPI int WINAPI ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip,
                                  HRGN updateRegion, LPRECT update, UINT flags) {
  auto w = Need(hwnd);
  if (!w) return ERROR;
  RECT client;
  GetClientRect(hwnd, &client);
  gdi::Region area(client);
  if (scroll) area = area.Intersect(gdi::Region(*scroll));
  gdi::Region visible = clip ? area.Intersect(gdi::Region(*clip)) : area;
  gdi::Region moved = area;
  moved.Offset(dx, dy);
  // What the moved content no longer covers. In a client area of 100 by 100 scrolled by dy = -20,
  // the content lands on {0, -20, 100, 80} and {0, 80, 100, 100} is uncovered.
  gdi::Region uncovered = visible.Subtract(moved.Intersect(visible));
  if (dx == 0 && dy == 0) uncovered = gdi::Region();
  if ((flags & SW_SCROLLCHILDREN) && (dx || dy)) {
    std::vector<std::pair<HWND, RECT>> children;
    {
      std::lock_guard lock(Lock());
      // Positions are copied first because SetWindowPos below changes the records and may run
      // window procedures, which must not happen under the lock.
      for (HWND c : w->children)
        if (auto child = Find(c)) children.emplace_back(c, child->rect);
    }
    for (auto& [child, r] : children) {
      RECT meet;
      // With a scroll rectangle, just the children that touch it move along.
      if (scroll && !IntersectRect(&meet, &r, scroll)) continue;
      SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (dx || dy) {
    // Nothing is copied: what was drawn in the area is drawn again.
    if (flags & SW_INVALIDATE) {
      std::lock_guard lock(Lock());
      ++w->paint.invalidations;
      w->paint.lastErase = (flags & SW_ERASE) ? TRUE : FALSE;
      w->paint.lastRect = uncovered.Bounds();
    }
    // The whole visible part is marked, while the record, `update` and the returned complexity
    // describe the uncovered strip, as they would after a scroll that copies pixels.
    AddUpdate(hwnd, visible, true, true);
  }
  if (updateRegion) {
    if (auto r = plat::LookupHandleAs<gdi::RegionObj>(updateRegion)) r->region = uncovered;
  }
  if (update) *update = uncovered.Empty() ? RECT{0, 0, 0, 0} : uncovered.Bounds();
  return uncovered.Complexity();
}

PLATAPI BOOL WINAPI ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  // Children move when the whole client area scrolls; given a rectangle, they stay where they are.
  UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != ERROR ? TRUE
                                                                                      : FALSE;
}

PLATAPI BOOL WINAPI UpdateWindow(HWND hwnd) {
  auto w = Need(hwnd);
  if (!w) return FALSE;
  {
    std::lock_guard lock(Lock());
    ++w->paint.updates;
  }
  // Paints before returning, this window even if it is hidden, then its visible children. The lock
  // is released by then since PaintTree runs window procedures.
  PaintTree(hwnd, true);
  return TRUE;
}

PLATAPI BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  if (!hwnd) {
    // The desktop: every top-level window.
    std::vector<HWND> tops;
    // The windows are listed first and redrawn after, since painting them may create or destroy
    // top-level windows.
    EnumWindows(
        [](HWND top, LPARAM list) -> BOOL {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(top);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    for (HWND top : tops) RedrawWindow(top, nullptr, nullptr, flags);
    return TRUE;
  }
  auto w = Need(hwnd);
  if (!w) return FALSE;
  RECT client;
  GetClientRect(hwnd, &client);
  // A region takes precedence over a rectangle; with neither, the whole client area is meant.
  gdi::Region area = region ? RegionOfHandle(region) : gdi::Region(rect ? *rect : client);
  bool children = (flags & RDW_ALLCHILDREN) ||
                  (!(flags & RDW_NOCHILDREN) && !(StyleOf(hwnd) & WS_CLIPCHILDREN));
  if (flags & RDW_INVALIDATE) {
    {
      std::lock_guard lock(Lock());
      ++w->paint.invalidations;
      w->paint.lastErase = (flags & RDW_ERASE) ? TRUE : FALSE;
      w->paint.lastRect = area.Bounds();
    }
    if (children) {
      AddUpdate(hwnd, area, flags & RDW_ERASE, true);
    } else {
      AddUpdate(hwnd, area, flags & RDW_ERASE, false);
    }
  }
  // Runs after the invalidation, so with both flags the area ends up validated.
  if (flags & RDW_VALIDATE) RemoveUpdate(hwnd, &area, children);
  if (flags & RDW_UPDATENOW) {
    std::lock_guard lock(Lock());
    ++w->paint.updates;
  }
  if (flags & RDW_UPDATENOW) PaintTree(hwnd, true);
  return TRUE;
}

PLATAPI BOOL Plat_GetPaintRecord(HWND hwnd, PLAT_PAINTRECORD* record) {
  std::lock_guard lock(Lock());
  auto w = Need(hwnd);
  if (!w || !record) return FALSE;
  *record = w->paint;
  return TRUE;
}

// ---- pictures ----

PLATAPI HBITMAP Plat_CaptureWindow(HWND hwnd) {
  auto w = Need(hwnd);
  if (!w) return nullptr;
  POINT origin;
  HWND top = SurfaceOrigin(hwnd, &origin);
  // Fetched before painting: if the size has changed, the surface is remade and the window marked,
  // and PaintTree then draws on the new one.
  auto surface = SurfaceOf(top);
  if (!surface) return nullptr;
  // Starts at the top-level window, because the captured area may also show what its ancestors and
  // siblings drew on the shared surface.
  PaintTree(top, true);
  RECT client;
  GetClientRect(hwnd, &client);
  LONG width = std::max<LONG>(1, client.right), height = std::max<LONG>(1, client.bottom);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top down, the order in which the loop writes
  // them.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!picture) return nullptr;
  auto* out = static_cast<BYTE*>(bits);
  for (LONG y = 0; y < height; ++y) {
    LONG sy = origin.y + y;
    for (LONG x = 0; x < width; ++x) {
      LONG sx = origin.x + x;
      DWORD pixel = 0;
      // A child may reach past its top-level window. Pixels there have no source and stay 0, which
      // becomes opaque black.
      if (sx >= 0 && sy >= 0 && sx < surface->width && sy < surface->height)
        std::memcpy(&pixel, surface->Row(sy) + 4 * sx, 4);
      pixel |= 0xFF000000;  // opaque
      // Rows of 32-bit pixels need no padding, so row `y` starts at y * width * 4.
      std::memcpy(out + (size_t)y * width * 4 + (size_t)x * 4, &pixel, 4);
    }
  }
  return picture;
}
