// Drawing by an application on a printer DC: the shapes, paths and text
// that GDI hands to the printer's graphics driver through the DC's print
// session, in device pixels, with the DC's pen, brush, fill mode, font and
// text colour.
#include <cmath>

#include "platform/gdi_internal.h"
#include "platform/gdi_session.h"

namespace gdi {

namespace {

// Translates the DC's pen, brush and font into the records of the print session and sends paths
// and text there, with coordinates rounded to whole device pixels. SessionDrawPath converts pen
// and brush first, skips the parts that have nothing to paint, and replays the figures through
// SendPath before filling or stroking. Positions must arrive in device units already; pen widths
// and font sizes are scaled here.
LONG Round(double v) {
  return (LONG)std::lround(v);
}

Gdi_Pen SessionPen(const Dc& dc) {
  Gdi_Pen pen{GDI_PEN_NULL, 0, 0};
  auto* p = dc.s.pen.As<PenObj>();
  if (!p || p->kind() == PS_NULL) return pen;
  pen.style = GDI_PEN_SOLID;
  pen.color = RgbOf(dc, p->dcPen ? dc.s.dcPenColor : p->color);
  const bool cosmetic = p->extended && (p->style & PS_TYPE_MASK) != PS_GEOMETRIC;
  // Cosmetic pens stay one pixel wide at any resolution. Others scale but keep at least one pixel:
  // width 3 at scale 2 gives 6, width 0 gives 1.
  pen.width = cosmetic ? 1 : std::max<LONG>(1, Round(p->width * ScaleX(dc)));
  return pen;
}

Gdi_Brush SessionBrush(const Dc& dc) {
  Gdi_Brush brush{GDI_BRUSH_NULL, 0, 0, 0, nullptr};
  auto* b = dc.s.brush.As<BrushObj>();
  if (!b || b->style == BS_NULL) return brush;
  brush.color = RgbOf(dc, b->dcBrush ? dc.s.dcBrushColor : b->color);
  if (b->style == BS_HATCHED) {
    brush.style = GDI_BRUSH_HATCHED;
    brush.hatch = b->hatch;
    // The gaps between hatch lines take the DC's background colour.
    brush.background = RgbOf(dc, dc.s.bkColor);
  } else {
    brush.style = GDI_BRUSH_SOLID;
  }
  return brush;
}

// The figures of a path as the session's path calls.
bool SendPath(HDC session, const std::vector<PathPoint>& path) {
  // An opened path is closed on failure too, so the session is not left inside a half-built path.
  if (!Gdi_BeginPath(session)) return false;
  for (size_t i = 0; i < path.size(); ++i) {
    const PathPoint& p = path[i];
    const BYTE type = p.type & ~PT_CLOSEFIGURE;
    bool ok = true;
    if (type == PT_MOVETO) {
      ok = Gdi_MoveTo(session, Round(p.x), Round(p.y));
    } else if (type == PT_BEZIERTO && i + 2 < path.size()) {
      POINTL c[3];
      for (int k = 0; k < 3; ++k) c[k] = POINTL{Round(path[i + k].x), Round(path[i + k].y)};
      ok = Gdi_PolyBezierTo(session, c, 3);
      // The curve used three points; with the loop's own step, i moves on to the point after it.
      i += 2;
    } else {
      ok = Gdi_LineTo(session, Round(p.x), Round(p.y));
    }
    // Reads path[i] again instead of p, because after a curve i stands on its end point, which
    // carries the close flag.
    if (ok && (path[i].type & PT_CLOSEFIGURE)) ok = Gdi_CloseFigure(session);
    if (!ok) {
      Gdi_EndPath(session);
      return false;
    }
  }
  return Gdi_EndPath(session) != FALSE;
}

}  // namespace

// Nothing to paint counts as success. A failed fill returns before the outline is tried.
BOOL SessionDrawPath(Dc& dc, const std::vector<PathPoint>* fill,
                     const std::vector<PathPoint>* outline) {
  const Gdi_Pen pen = SessionPen(dc);
  const Gdi_Brush brush = SessionBrush(dc);
  Gdi_SetPolyFillMode(dc.session, dc.s.fillMode);
  const bool doFill = fill && !fill->empty() && brush.style != GDI_BRUSH_NULL;
  // Compares with the null style set by SessionPen, which also covers a DC without a pen.
  const bool doStroke = outline && !outline->empty() && pen.style != GDI_PEN_NULL;
  // One path filled and stroked when both are the same figures.
  if (doFill && doStroke && fill == outline) {
    // The shared case is recognised by pointer, not by content; two equal but separate paths are
    // sent one after the other, fill first, so the outline lies on top.
    Gdi_SetBrush(dc.session, &brush);
    Gdi_SetPen(dc.session, &pen);
    return SendPath(dc.session, *fill) && Gdi_StrokeAndFillPath(dc.session);
  }
  if (doFill) {
    Gdi_SetBrush(dc.session, &brush);
    if (!SendPath(dc.session, *fill) || !Gdi_FillPath(dc.session)) return FALSE;
  }
  if (doStroke) {
    Gdi_SetPen(dc.session, &pen);
    if (!SendPath(dc.session, *outline) || !Gdi_StrokePath(dc.session)) return FALSE;
  }
  return TRUE;
}

BOOL SessionTextOut(Dc& dc, double x, double y, LPCWSTR text, UINT count) {
  auto* font = dc.s.font.As<FontObj>();
  LOGFONTW lf{};
  if (font) {
    lf = font->lf;
  } else if (auto system = plat::LookupHandleAs<FontObj>(GetStockObject(SYSTEM_FONT))) {
    lf = system->lf;
  }
  const double sy = ScaleY(dc), sx = ScaleX(dc);
  // Scales a copy, so the font object keeps its logical size. The sign survives: height -12 at
  // scale 2.5 becomes -30, still a character height.
  lf.lfHeight = Round(lf.lfHeight * sy);
  lf.lfWidth = Round(lf.lfWidth * sx);
  if (!Gdi_SelectFont(dc.session, &lf)) return FALSE;
  Gdi_SetTextColor(dc.session, RgbOf(dc, dc.s.textColor));
  return Gdi_TextOut(dc.session, Round(x), Round(y), text, count);
}

}  // namespace gdi
