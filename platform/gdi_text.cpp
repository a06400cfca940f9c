// Fonts and text of the application's GDI: logical fonts realised as the
// engine's FreeType fonts for the DC's transform, their metrics, font
// enumeration, glyph indices, outlines and bitmaps, extents, and text
// output through EngTextOut (or into the DC's path as glyph outlines).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/engine_control.h"
#include "platform/engine_internal.h"
#include "platform/gdi_control.h"
#include "platform/gdi_internal.h"
#include "platform/win_base.h"

namespace gdi {

// Works on a copy of the selected font's LOGFONTW: scales it by the DC's transform, turns it with
// the world, optionally swaps in another face, then looks the result up in the font object's
// realised map and creates it on a miss. The map keeps the pointer, so callers here never free it.
// Null when there is no usable font object or the engine cannot make the font.
FONTOBJ* RealisedFont(Dc& dc, const WCHAR* face) {
  auto* font = dc.s.font.As<FontObj>();
  std::shared_ptr<Object> keep;
  if (!font) {
    // With no font selected the stock system font stands in; `keep` holds a reference to it until
    // this function returns, because `font` is only a raw pointer into it.
    HGDIOBJ system = GetStockObject(SYSTEM_FONT);
    keep = plat::LookupHandleAs<Object>(system);
    font = dynamic_cast<FontObj*>(keep.get());
    if (!font) return nullptr;
  }
  LOGFONTW lf = font->lf;
  Matrix m = ToDevice(dc);
  // These are the lengths of the transformed unit vectors, so a pure rotation leaves both at 1 and
  // only real scaling changes the font's size.
  double sy = std::hypot(m.m21, m.m22), sx = std::hypot(m.m11, m.m12);
  lf.lfHeight = (LONG)std::lround(lf.lfHeight * sy);
  // A height of 0 asks the font mapper for its default size, so a small font must not round down
  // to it. With lfHeight -3 and sy 0.1 the product rounds to 0 and is set to -1; the sign is kept
  // because negative means em height and positive means cell height.
  if (font->lf.lfHeight != 0 && lf.lfHeight == 0) lf.lfHeight = font->lf.lfHeight < 0 ? -1 : 1;
  lf.lfWidth = (LONG)std::lround(lf.lfWidth * sx);
  // A turning world transform turns the text with it.
  if (dc.s.graphicsMode == GM_ADVANCED && (m.m12 != 0 || m.m11 < 0)) {
    // Escapement counts tenths of a degree counter-clockwise while device y runs down, hence the
    // minus. With m11 = 0 and m12 = -1 the angle is a quarter turn, and 900 is added to what the
    // font already asks for.
    double turn = std::atan2(-m.m12, m.m11) * 1800 / M_PI;
    lf.lfEscapement += (LONG)std::lround(turn);
  }
  if (face) {
    // The linked face at the em height the selected one has, whatever the
    // height asked for measures in either.
    FONTOBJ* selected = RealisedFont(dc);
    eng::UncountedScope uncounted;
    const IFIMETRICS* ifi = selected ? FONTOBJ_pifi(selected) : nullptr;
    // Without the selected font's metrics there is no em height to match, so no linked font is
    // offered.
    if (!ifi) return nullptr;
    // A negative height asks for an em height. At 1/128 pixel per unit and 2048 units per em this
    // gives -16; the lower bound of 1 keeps it from becoming 0, the default size.
    lf.lfHeight = -std::max(1L, (long)std::lround(FontScale(selected) * ifi->fwdUnitsPerEm));
    // Width 0 leaves the linked face its natural proportions instead of forcing the selected
    // font's average width on it.
    lf.lfWidth = 0;
    size_t n = std::min<size_t>(std::char_traits<char16_t>::length(face), LF_FACESIZE - 1);
    // The whole array is cleared, not just terminated, because the cache key below takes in its
    // raw bytes: leftovers of a longer old name would make equal fonts look different.
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
    std::copy_n(face, n, lf.lfFaceName);
  }
  // The key is the bytes of the adjusted LOGFONTW followed by the resolution, so one font object
  // holds a realisation for each size, angle, linked face and dpi it has been used with.
  std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
  key += std::to_string(dc.dpi);
  // Taken only now because the recursive call for a linked face locks the same mutex itself. It
  // stays held while the font is created, so two threads cannot realise the same key twice.
  std::lock_guard lock(font->mutex);
  auto it = font->realised.find(key);
  if (it != font->realised.end()) return it->second;
  FONTOBJ* fo = Fnt_CreateFont(&lf, dc.dpi);
  // A failure is not remembered; the next call with the same key tries again.
  if (fo) font->realised[key] = fo;
  return fo;
}

// Pixels per font unit at right angles to the baseline: the area of the transformed unit square
// divided by its base length, which a slant does not change. With eM11 = 0.01, eM22 = 0.02 and no
// cross terms, 0.0002 / 0.01 gives 0.02. The answer is 0 for a null font, one without a transform,
// or a baseline of no length.
double FontScale(FONTOBJ* font) {
  eng::UncountedScope uncounted;
  XFORML m{};
  if (!font || !eng::GetXform(FONTOBJ_pxoGetXform(font), &m)) return 0;
  double kx = std::hypot(m.eM11, m.eM12);
  double det = std::fabs((double)m.eM11 * m.eM22 - (double)m.eM12 * m.eM21);
  return kx > 0 ? det / kx : 0;
}

}  // namespace gdi

using namespace gdi;

namespace {

// ---- metrics of a realised font, device pixels ----

struct Metrics {
  double k = 0;   // pixels per font unit, across the baseline
  double kx = 0;  // along the baseline
  LONG ascent = 0;
  // Counted downwards from the baseline as a positive number, so ascent + descent is the cell
  // height.
  LONG descent = 0;
  LONG em = 0;
  LONG externalLeading = 0;
  LONG aveWidth = 0;
  LONG maxWidth = 0;
  double ux = 1, uy = 0;  // baseline direction
  // Points at the engine's own record for the font; nothing here copies or frees it.
  const IFIMETRICS* ifi = nullptr;
};

// Turns the font's design metrics into whole device pixels using its transform. Returns false,
// with `out` untouched, when the font has no metrics or no transform; the callers then fail too.
bool MetricsOf(FONTOBJ* fo, Metrics* out) {
  eng::UncountedScope uncounted;
  const IFIMETRICS* ifi = FONTOBJ_pifi(fo);
  XFORML m{};
  if (!ifi || !eng::GetXform(FONTOBJ_pxoGetXform(fo), &m)) return false;
  out->ifi = ifi;
  out->kx = std::hypot(m.eM11, m.eM12);
  out->k = FontScale(fo);
  // Divides the transformed x axis by its length to get a unit vector; a baseline of no length
  // falls back to horizontal.
  out->ux = out->kx > 0 ? m.eM11 / out->kx : 1;
  out->uy = out->kx > 0 ? m.eM12 / out->kx : 0;
  double k = out->k;
  out->ascent = (LONG)std::lround(ifi->fwdWinAscender * k);
  out->descent = (LONG)std::lround(ifi->fwdWinDescender * k);
  out->em = (LONG)std::lround(ifi->fwdUnitsPerEm * k);
  // The external leading is what remains of the line gap once the Windows cell has used up its
  // excess over the Mac ascent and descent. The Mac descender is negative below the baseline, so
  // subtracting it adds its depth. A gap of 100 with cells of 1900 + 500 and 1800 + 400 gives 100
  // - 200 = -100, which is then clamped to 0.
  double gap = ifi->fwdMacLineGap - ((ifi->fwdWinAscender + ifi->fwdWinDescender) -
                                     (ifi->fwdMacAscender - ifi->fwdMacDescender));
  out->externalLeading = std::max(0L, (long)std::lround(gap * k));
  // Multiplying by k and then by kx / k applies the scale along the baseline, so a font stretched
  // by lfWidth reports stretched widths. The fallback of 1 avoids a division by zero.
  double widthRatio = k > 0 ? out->kx / k : 1;
  out->aveWidth = (LONG)std::lround(ifi->fwdAveCharWidth * k * widthRatio);
  out->maxWidth = (LONG)std::lround(ifi->fwdMaxCharInc * k * widthRatio);
  return true;
}

struct GlyphInfo {
  // The glyph really loaded, which is 0 when the one asked for could not be.
  HGLYPH hg = 0;
  double advance = 0;  // pixels along the baseline
  // Null only when glyph 0 could not be loaded either; the advance is then 0.
  const GLYPHDATA* data = nullptr;
};

// Loads one glyph in the form `mode` names and falls back to glyph 0, the missing-glyph box, when
// the engine does not deliver it.
GlyphInfo LoadGlyphInfo(FONTOBJ* fo, HGLYPH hg, ULONG mode) {
  eng::UncountedScope uncounted;
  GlyphInfo g;
  g.hg = hg;
  PVOID data = nullptr;
  if (FONTOBJ_cGetGlyphs(fo, mode, 1, &hg, &data) != 1) {
    hg = 0;
    g.hg = 0;
    if (FONTOBJ_cGetGlyphs(fo, mode, 1, &hg, &data) != 1) return g;
  }
  g.data = static_cast<const GLYPHDATA*>(data);
  // fxD is 28.4 fixed point, sixteen units to the pixel: 168 is an advance of 10.5 pixels.
  g.advance = g.data->fxD / 16.0;
  return g;
}

// One glyph for each UTF-16 unit of the text. With `indexes` the units already are glyph numbers
// and are copied through; otherwise characters the font lacks, reported as 0xFFFF, become glyph 0.
std::vector<HGLYPH> GlyphsOf(FONTOBJ* fo, LPCWSTR text, size_t count, bool indexes) {
  std::vector<HGLYPH> glyphs(count);
  if (indexes) {
    for (size_t i = 0; i < count; ++i) glyphs[i] = text[i];
  } else if (count) {
    Fnt_GetGlyphIndices(fo, text, (ULONG)count, glyphs.data());
    for (HGLYPH& g : glyphs)
      if (g == 0xFFFF) g = 0;
  }
  return glyphs;
}

// The glyphs of a run of text, each with the font that has it.
struct RunGlyphs {
  // Runs in step with `fonts`: glyph i is a number in fonts[i] and means nothing in another font.
  std::vector<HGLYPH> glyphs;
  std::vector<FONTOBJ*> fonts;
};

// The glyphs of text in the DC's font `fo`. On a DC that draws into pixels
// a character the font lacks comes from the font linked to it for that
// character (the same font from another face that has it), as the
// system's font linking does: it is drawn and measured as itself, not as
// the font's missing-glyph box. The text of a print session reaches the
// driver in the selected font alone.
RunGlyphs TextGlyphs(Dc& dc, FONTOBJ* fo, LPCWSTR text, size_t count, bool indexes) {
  RunGlyphs run;
  run.fonts.assign(count, fo);
  // Glyph indices belong to the selected font, and a session draws in that font alone, so neither
  // looks for linked fonts.
  if (indexes || dc.session) {
    run.glyphs = GlyphsOf(fo, text, count, indexes);
    return run;
  }
  run.glyphs.resize(count);
  // Asks the engine directly instead of through GlyphsOf, which would replace the 0xFFFF marks
  // that the loop below looks for.
  if (count) Fnt_GetGlyphIndices(fo, text, (ULONG)count, run.glyphs.data());
  for (size_t i = 0; i < count; ++i) {
    if (run.glyphs[i] != 0xFFFF) continue;
    // Glyph 0 of the selected font stays in place if one of the linking steps below fails.
    run.glyphs[i] = 0;
    WCHAR family[LF_FACESIZE];
    if (!Fnt_GetLinkedFamily(fo, text[i], family, LF_FACESIZE)) continue;
    FONTOBJ* linked = RealisedFont(dc, family);
    HGLYPH hg = 0xFFFF;
    // The linked font is used only if it really has the character; an index of 0xFFFF must not
    // reach the drawing code.
    if (!linked || Fnt_GetGlyphIndices(linked, &text[i], 1, &hg) != 1 || hg == 0xFFFF) continue;
    run.glyphs[i] = hg;
    run.fonts[i] = linked;
  }
  return run;
}

// The advances of a run of text in device pixels along the baseline, the
// character extra included.
std::vector<double> Advances(Dc& dc, const RunGlyphs& run) {
  std::vector<double> out;
  // The extra is kept in logical units, so it is scaled to device pixels before being added to
  // each advance, the last one included.
  double extra = dc.s.charExtra * ScaleX(dc);
  for (size_t i = 0; i < run.glyphs.size(); ++i)
    out.push_back(LoadGlyphInfo(run.fonts[i], run.glyphs[i], FO_HGLYPHS).advance + extra);
  return out;
}

// Divides a device length by the DC's horizontal scale and rounds; with a scale of 0 the device
// value is returned as it is. 15 pixels at 2 pixels per unit give 8, as halves round away from
// zero.
LONG ToLogicalX(const Dc& dc, double device) {
  double s = ScaleX(dc);
  return (LONG)std::lround(s > 0 ? device / s : device);
}
LONG ToLogicalY(const Dc& dc, double device) {
  double s = ScaleY(dc);
  return (LONG)std::lround(s > 0 ? device / s : device);
}

void FillTextMetrics(const Dc& dc, const Metrics& m, const LOGFONTW& lf, TEXTMETRICW* tm) {
  *tm = TEXTMETRICW{};
  tm->tmAscent = ToLogicalY(dc, m.ascent);
  tm->tmDescent = ToLogicalY(dc, m.descent);
  // Summed from the rounded parts so that height = ascent + descent holds exactly. At 2 pixels per
  // unit, 5 and 3 pixels become 3 and 2, and the height is 5 where rounding the sum would give 4.
  tm->tmHeight = tm->tmAscent + tm->tmDescent;
  // The part of the cell height beyond the em square.
  tm->tmInternalLeading = ToLogicalY(dc, m.ascent + m.descent - m.em);
  tm->tmExternalLeading = ToLogicalY(dc, m.externalLeading);
  tm->tmAveCharWidth = ToLogicalX(dc, m.aveWidth);
  tm->tmMaxCharWidth = ToLogicalX(dc, m.maxWidth);
  tm->tmWeight = m.ifi->usWinWeight;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = (LONG)dc.dpi;
  tm->tmDigitizedAspectY = (LONG)dc.dpi;
  tm->tmFirstChar = m.ifi->wcFirstChar;
  tm->tmLastChar = m.ifi->wcLastChar;
  tm->tmDefaultChar = m.ifi->wcDefaultChar;
  tm->tmBreakChar = m.ifi->wcBreakChar;
  tm->tmItalic = (m.ifi->fsSelection & FM_SEL_ITALIC) ? 1 : 0;
  // Underline and strike-out come from the logical font, since TextRun draws them as bars of its
  // own and they are no property of the face.
  tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  // The "fixed pitch" bit set means a variable pitch, as on the system.
  bool variable = (m.ifi->jWinPitchAndFamily & 3) != FIXED_PITCH;
  // Keeps the family bits of the high nibble and rebuilds the low ones as TrueType flags.
  tm->tmPitchAndFamily = (BYTE)((m.ifi->jWinPitchAndFamily & 0xF0) | TMPF_TRUETYPE | TMPF_VECTOR |
                                (variable ? TMPF_FIXED_PITCH : 0));
  tm->tmCharSet = m.ifi->jWinCharSet;
}

// With no font selected this is an all-zero LOGFONTW. Its empty face name makes GetTextFaceW fall
// back to the name of the realised font.
const LOGFONTW& LogFontOf(const Dc& dc) {
  static const LOGFONTW empty{};
  auto* f = dc.s.font.As<FontObj>();
  return f ? f->lf : empty;
}

// ---- text output ----

struct Placed {
  // These positions include dc.origin, while the start and end points below do not. Code that
  // mixes the two has to add or subtract the origin.
  std::vector<GLYPHPOS> glyphs;   // surface coordinates
  std::vector<FONTOBJ*> fonts;    // the font of each glyph
  double startX = 0, startY = 0;  // baseline start, device
  double width = 0;               // along the baseline
  // Where the pen stands after the last advance; end minus start is how far TA_UPDATECP moves the
  // current position.
  double endX = 0, endY = 0;
};

// Places a run: alignment from the reference point, advances from the font
// or from `dx` (logical units).
Placed Place(Dc& dc, const Metrics& m, double refX, double refY, const RunGlyphs& run,
             const INT* dx, bool pdy) {
  // First collects an advance vector per glyph, then shifts the start for the alignment flags,
  // then walks the pen along to fix each glyph's position.
  const std::vector<HGLYPH>& glyphs = run.glyphs;
  Placed p;
  p.fonts = run.fonts;
  std::vector<double> ax, ay;
  if (dx) {
    Matrix t = ToDevice(dc);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      // With `pdy` the array holds x, y pairs, so it must have twice as many entries as there are
      // glyphs: in {10, 0, 12, 3} the second glyph advances by (12, 3).
      double lx = dx[pdy ? 2 * i : i], ly = pdy ? dx[2 * i + 1] : 0;
      // Advances are vectors in logical space.
      ax.push_back(lx * t.m11 + ly * t.m21);
      ay.push_back(lx * t.m12 + ly * t.m22);
      if (!pdy) {
        // A plain advance has only a length: its transformed length is laid along the font's own
        // baseline, so text turned by lfEscapement keeps its spacing. The sign is put back
        // afterwards: -5 at scale 2 on a horizontal baseline gives -10.
        double len = std::hypot(ax.back(), ay.back());
        ax.back() = len * m.ux * (lx < 0 ? -1 : 1);
        ay.back() = len * m.uy * (lx < 0 ? -1 : 1);
      }
    }
  } else {
    for (double a : Advances(dc, run)) {
      ax.push_back(a * m.ux);
      ay.push_back(a * m.uy);
    }
  }
  double totalX = 0, totalY = 0;
  for (size_t i = 0; i < ax.size(); ++i) {
    totalX += ax[i];
    totalY += ay[i];
  }
  p.width = std::hypot(totalX, totalY);
  UINT align = dc.s.textAlign;
  double sx = refX, sy = refY;
  // TA_CENTER contains the bit of TA_RIGHT, so it has to be compared in full and tested first;
  // otherwise centred text would be taken for right-aligned.
  if ((align & TA_CENTER) == TA_CENTER) {
    sx -= totalX / 2;
    sy -= totalY / 2;
  } else if (align & TA_RIGHT) {
    sx -= totalX;
    sy -= totalY;
  }
  // Up, towards the ascent: the baseline direction turned a quarter.
  double upX = m.uy, upY = -m.ux;
  // TA_BASELINE contains the bit of TA_BOTTOM and is therefore tested first. The branch is empty
  // because the reference point already lies on the baseline.
  if ((align & TA_BASELINE) == TA_BASELINE) {
  } else if (align & TA_BOTTOM) {
    sx += upX * m.descent;
    sy += upY * m.descent;
  } else {
    // Default top alignment: the baseline lies one ascent below the reference point. For
    // horizontal text at y = 100 with an ascent of 12 it is at 112.
    sx -= upX * m.ascent;
    sy -= upY * m.ascent;
  }
  p.startX = sx;
  p.startY = sy;
  // The pen keeps its fractions and only the glyph positions are rounded, so errors do not add up:
  // advances of 10.4 from 0 put glyphs at 0, 10, 21 and 31, not 0, 10, 20 and 30.
  double px = sx, py = sy;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    GLYPHPOS gp{};
    gp.hg = glyphs[i];
    gp.ptl = POINTL{(LONG)std::lround(px) + dc.origin.x, (LONG)std::lround(py) + dc.origin.y};
    p.glyphs.push_back(gp);
    px += ax[i];
    py += ay[i];
  }
  p.endX = px;
  p.endY = py;
  return p;
}

// The cell of the run (ascent to descent along its width) as a path.
std::vector<PathPoint> CellPath(const Placed& p, const Metrics& m) {
  // The corners go from the start of the ascent line along the run and back on the descent line.
  // Using the baseline's normal makes the cell turn with rotated text. The coordinates leave out
  // dc.origin.
  double upX = m.uy, upY = -m.ux;
  double ex = p.endX, ey = p.endY;
  std::vector<PathPoint> path;
  AddFigure(path,
            {{p.startX + upX * m.ascent, p.startY + upY * m.ascent},
             {ex + upX * m.ascent, ey + upY * m.ascent},
             {ex - upX * m.descent, ey - upY * m.descent},
             {p.startX - upX * m.descent, p.startY - upY * m.descent}},
            true);
  return path;
}

// Adds the glyph outlines of a placed run to the DC's path.
void AddOutlines(Dc& dc, const Placed& p) {
  eng::UncountedScope uncounted;
  for (size_t i = 0; i < p.glyphs.size(); ++i) {
    const GLYPHPOS& g = p.glyphs[i];
    HGLYPH hg = g.hg;
    PVOID data = nullptr;
    // A glyph without an outline to offer is skipped; its advance is already part of the later
    // glyphs' positions.
    if (FONTOBJ_cGetGlyphs(p.fonts[i], FO_PATHOBJ, 1, &hg, &data) != 1) continue;
    PATHOBJ* outline = static_cast<GLYPHDATA*>(data)->gdf.ppo;
    if (!outline) continue;
    // Takes back the origin that Place added, because the DC's path is kept without it.
    double ox = g.ptl.x - dc.origin.x, oy = g.ptl.y - dc.origin.y;
    // The read position belongs to the path object, so it is rewound before reading in case the
    // outline was read before.
    PATHOBJ_vEnumStart(outline);
    PATHDATA pd{};
    BOOL more;
    do {
      more = PATHOBJ_bEnum(outline, &pd);
      for (ULONG i = 0; i < pd.count; ++i) {
        BYTE type = PT_LINETO;
        // The first point of a subpath is a move even when the record carries curves; its
        // remaining points are control and end points.
        if (i == 0 && (pd.flags & PD_BEGINSUBPATH))
          type = PT_MOVETO;
        else if (pd.flags & PD_BEZIERS)
          type = PT_BEZIERTO;
        // 28.4 fixed point to pixels. The outline's y already runs down like the device's, so it
        // is added without a flip.
        dc.path.push_back(PathPoint{ox + pd.pptfx[i].x / 16.0, oy + pd.pptfx[i].y / 16.0, type});
      }
      // The close flag goes on the last point added; the test of pd.count makes sure this record
      // has added one.
      if (pd.count && (pd.flags & PD_CLOSEFIGURE)) dc.path.back().type |= PT_CLOSEFIGURE;
    } while (more);
  }
}

// Shared body of TextOutW and ExtTextOutW. It realises the font, finds and places the glyphs and
// moves the current position if asked. Then an open path takes the outlines, a print session gets
// the characters, and otherwise the text is drawn into pixels: opaque rectangle, clip, cell
// background, glyphs.
BOOL TextRun(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
             const INT* dx) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (count && !text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A session is handed characters, so a run made of glyph numbers cannot be passed on.
  if (dc->session && (options & ETO_GLYPH_INDEX)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  FONTOBJ* fo = RealisedFont(*dc);
  Metrics m;
  if (!fo || !MetricsOf(fo, &m)) return FALSE;
  // With TA_UPDATECP the run starts at the current position and the caller's x and y are ignored.
  bool updateCp = dc->s.textAlign & TA_UPDATECP;
  double refX, refY;
  if (updateCp)
    DevicePointF(*dc, dc->s.current.x, dc->s.current.y, &refX, &refY);
  else
    DevicePointF(*dc, x, y, &refX, &refY);
  // Starts the run on a whole pixel, so the fraction left by the transform does not change how the
  // glyphs round against each other.
  refX = std::round(refX);
  refY = std::round(refY);
  const RunGlyphs glyphs = TextGlyphs(*dc, fo, text, count, options & ETO_GLYPH_INDEX);
  Placed p = Place(*dc, m, refX, refY, glyphs, dx, options & ETO_PDY);
  if (updateCp) {
    Matrix inverse;
    // A transform that cannot be inverted leaves the current position where it was.
    if (ToDevice(*dc).Invert(&inverse)) {
      double lx, ly;
      // The current position moves by the run's advance whatever the
      // alignment.
      inverse.Apply(refX + (p.endX - p.startX), refY + (p.endY - p.startY), &lx, &ly);
      dc->s.current = POINT{(LONG)std::lround(lx), (LONG)std::lround(ly)};
    }
  }
  // Checked before the session, so that text between BeginPath and EndPath becomes outlines on a
  // session's DC as well.
  if (dc->inPath) {
    AddOutlines(*dc, p);
    return TRUE;
  }
  if (dc->session) return SessionTextOut(*dc, p.startX, p.startY, text, count);
  Drawing d(*dc);
  // With nothing to draw on the call still succeeds; the current position has already moved by
  // then.
  if (!d.ok()) return TRUE;
  RECT deviceRect{};
  if (rect) deviceRect = DeviceRect(*dc, *rect);
  // The rectangle is filled before the clip is narrowed and before the text, which goes on top of
  // it.
  if ((options & ETO_OPAQUE) && rect)
    d.FillRects({deviceRect}, d.Solid(PixelOn(*dc, dc->s.bkColor)), 0xF0);
  // When the clip leaves nothing of the rectangle, no text can show and the call is done.
  if ((options & ETO_CLIPPED) && rect && !d.LimitTo(deviceRect)) return TRUE;
  if (dc->s.bkMode == OPAQUE && count) {
    auto cell = CreateSolidBrush(dc->s.bkColor);
    auto brush = ObjectOf<BrushObj>(cell);
    int rop2 = dc->s.rop2;
    // The background has to replace what is there, so the DC's own raster operation is set aside
    // for this fill and restored after it.
    dc->s.rop2 = R2_COPYPEN;
    d.Fill(CellPath(p, m), brush.get());
    dc->s.rop2 = rop2;
    DeleteObject(cell);
  }
  // An empty run ends here, after the rectangle: ETO_OPAQUE with no text is a common way of
  // filling one.
  if (!count) return TRUE;
  // Underline and strike-out: bars along a horizontal baseline.
  std::vector<RECTL> extra;
  const LOGFONTW& lf = LogFontOf(*dc);
  // The bars are axis-aligned rectangles, so they are made only for a baseline without slope.
  if ((lf.lfUnderline || lf.lfStrikeOut) && m.uy == 0) {
    LONG x0 = (LONG)std::lround(std::min(p.startX, p.endX)) + dc->origin.x;
    LONG x1 = (LONG)std::lround(std::max(p.startX, p.endX)) + dc->origin.x;
    LONG base = (LONG)std::lround(p.startY) + dc->origin.y;
    auto bar = [&](FWORD position, FWORD size) {
      // At least one pixel, so that the bar does not vanish at small sizes. The position counts
      // upwards from the baseline: at k = 0.01, size 100 and position -150 the bar is 1 pixel
      // thick and starts 2 pixels below the baseline.
      LONG thick = std::max(1L, (long)std::lround(size * m.k));
      LONG top = base - (LONG)std::lround(position * m.k) - thick / 2;
      extra.push_back(RECTL{x0, top, x1, top + thick});
    };
    if (lf.lfUnderline) bar(m.ifi->fwdUnderscorePosition, m.ifi->fwdUnderscoreSize);
    if (lf.lfStrikeOut) bar(m.ifi->fwdStrikeoutPosition, m.ifi->fwdStrikeoutSize);
    // EngTextOut takes the extra rectangles without a count; an empty one ends the list.
    extra.push_back(RECTL{0, 0, 0, 0});
  }
  BRUSHOBJ* fore = d.Solid(PixelOn(*dc, dc->s.textColor));
  POINTL origin = d.BrushOrigin();
  eng::UncountedScope uncounted;
  // The glyphs of each font (the selected one, then those linked to it) go
  // out as a string of their own; the underline and strike-out with the
  // first.
  std::vector<FONTOBJ*> fonts;
  // Lists each font once, in order of first use along the run.
  for (FONTOBJ* font : p.fonts)
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
  // One failed string makes the result FALSE, but the remaining fonts are still drawn.
  BOOL drawn = TRUE;
  for (FONTOBJ* font : fonts) {
    std::vector<GLYPHPOS> own;
    // Each glyph carries its own absolute position, so splitting the run by font does not move it.
    for (size_t i = 0; i < p.glyphs.size(); ++i)
      if (p.fonts[i] == font) own.push_back(p.glyphs[i]);
    STROBJ so{};
    so.cGlyphs = (ULONG)own.size();
    so.flAccel = (options & ETO_GLYPH_INDEX) ? SO_GLYPHINDEX_TEXTOUT : 0;
    so.pgp = own.data();
    // The original text matches the glyphs one to one only when a single font supplies them all;
    // otherwise it is left out.
    so.pwszOrg = fonts.size() == 1 ? const_cast<LPWSTR>(text) : nullptr;
    RECTL* bars = font == fonts.front() && !extra.empty() ? extra.data() : nullptr;
    if (!EngTextOut(d.so(), &so, font, d.clip(), bars, nullptr, fore, nullptr, &origin,
                    R2_COPYPEN | (R2_COPYPEN << 8)))
      drawn = FALSE;
  }
  return drawn;
}

}  // namespace

PLATAPI BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  // Refused before the cast, which would turn -1 into a count of over four thousand million.
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TextRun(dc, x, y, 0, nullptr, text, (UINT)count, nullptr);
}

PLATAPI BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                                UINT count, const INT* dx) {
  return TextRun(dc, x, y, options, rect, text, count, dx);
}

// ---- metrics ----

PLATAPI BOOL WINAPI GetTextMetricsW(HDC handle, LPTEXTMETRICW metrics) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (!metrics) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FONTOBJ* fo = RealisedFont(*dc);
  Metrics m;
  if (!fo || !MetricsOf(fo, &m)) return FALSE;
  FillTextMetrics(*dc, m, LogFontOf(*dc), metrics);
  return TRUE;
}

// With `out` null the return value is the size needed, names included. A buffer that holds the
// structure but not all the names receives as much as fits, while otmSize still gives the full
// size.
PLATAPI UINT WINAPI GetOutlineTextMetricsW(HDC handle, UINT size, OUTLINETEXTMETRICW* out) {
  auto dc = DcOf(handle);
  if (!dc) return 0;
  FONTOBJ* fo = RealisedFont(*dc);
  Metrics m;
  if (!fo || !MetricsOf(fo, &m)) return 0;
  const IFIMETRICS* ifi = m.ifi;
  // The names are found by byte offsets from the start of the metrics record.
  auto name = [&](PTRDIFF offset) {
    return std::u16string(
        reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + offset));
  };
  std::u16string family = name(ifi->dpwszFamilyName), face = name(ifi->dpwszFaceName),
                 style = name(ifi->dpwszStyleName), full = name(ifi->dpwszUniqueName);
  // The 4 counts the terminators of the four names.
  size_t needed = sizeof(OUTLINETEXTMETRICW) +
                  (family.size() + face.size() + style.size() + full.size() + 4) * sizeof(WCHAR);
  if (!out) return (UINT)needed;
  if (size < sizeof(OUTLINETEXTMETRICW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Built complete in a buffer of its own, so the caller's size matters only for the final copy.
  std::vector<BYTE> record(needed, 0);
  auto* o = reinterpret_cast<OUTLINETEXTMETRICW*>(record.data());
  o->otmSize = (UINT)needed;
  FillTextMetrics(*dc, m, LogFontOf(*dc), &o->otmTextMetrics);
  std::memcpy(&o->otmPanoseNumber, &ifi->panose, sizeof(PANOSE));
  o->otmfsSelection = ifi->fsSelection;
  o->otmfsType = ifi->fsType;
  o->otmsCharSlopeRise = ifi->ptlCaret.y;
  o->otmsCharSlopeRun = ifi->ptlCaret.x;
  o->otmItalicAngle = ifi->lItalicAngle;
  o->otmEMSquare = (UINT)ifi->fwdUnitsPerEm;
  auto y = [&](double units) { return (int)ToLogicalY(*dc, units * m.k); };
  auto x = [&](double units) { return (int)ToLogicalX(*dc, units * m.k); };
  o->otmAscent = y(ifi->fwdTypoAscender);
  o->otmDescent = y(ifi->fwdTypoDescender);
  // The field is unsigned, so a negative value is clamped to 0 instead of wrapping to a huge one.
  o->otmLineGap = (UINT)std::max(0, y(ifi->fwdTypoLineGap));
  o->otmsCapEmHeight = (UINT)std::max(0, y(ifi->fwdCapHeight));
  o->otmsXHeight = (UINT)std::max(0, y(ifi->fwdXHeight));
  o->otmrcFontBox = RECT{x(ifi->rclFontBox.left), y(ifi->rclFontBox.top), x(ifi->rclFontBox.right),
                         y(ifi->rclFontBox.bottom)};
  o->otmMacAscent = y(ifi->fwdMacAscender);
  o->otmMacDescent = y(ifi->fwdMacDescender);
  o->otmMacLineGap = (UINT)std::max(0, y(ifi->fwdMacLineGap));
  o->otmusMinimumPPEM = (UINT)ifi->fwdLowestPPEm;
  o->otmptSubscriptSize = POINT{x(ifi->fwdSubscriptXSize), y(ifi->fwdSubscriptYSize)};
  o->otmptSubscriptOffset = POINT{x(ifi->fwdSubscriptXOffset), y(ifi->fwdSubscriptYOffset)};
  o->otmptSuperscriptSize = POINT{x(ifi->fwdSuperscriptXSize), y(ifi->fwdSuperscriptYSize)};
  o->otmptSuperscriptOffset = POINT{x(ifi->fwdSuperscriptXOffset), y(ifi->fwdSuperscriptYOffset)};
  // Never reported as 0, so an application that draws the bar itself gets a visible one.
  o->otmsStrikeoutSize = (UINT)std::max(1, y(ifi->fwdStrikeoutSize));
  o->otmsStrikeoutPosition = y(ifi->fwdStrikeoutPosition);
  o->otmsUnderscoreSize = std::max(1, y(ifi->fwdUnderscoreSize));
  o->otmsUnderscorePosition = y(ifi->fwdUnderscorePosition);
  // The names follow the structure one after another, and its name fields hold byte offsets from
  // its start, not addresses. `put` moves `at` on past each terminator: a five-letter name takes
  // 12 bytes.
  size_t at = sizeof(OUTLINETEXTMETRICW);
  auto put = [&](const std::u16string& text, char** field) {
    *field = reinterpret_cast<char*>(at);
    std::memcpy(record.data() + at, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    at += (text.size() + 1) * sizeof(WCHAR);
  };
  put(family, &o->otmpFamilyName);
  put(face, &o->otmpFaceName);
  put(style, &o->otmpStyleName);
  put(full, &o->otmpFullName);
  size_t n = std::min<size_t>(size, needed);
  std::memcpy(out, record.data(), n);
  return (UINT)n;
}

// A null buffer asks for the length with the terminator; otherwise the count returned leaves it
// out. With a count of 4 the name "Arial" is cut to "Ari" and 3 is returned.
PLATAPI int WINAPI GetTextFaceW(HDC handle, int count, LPWSTR face) {
  auto dc = DcOf(handle);
  if (!dc) return 0;
  std::u16string name(LogFontOf(*dc).lfFaceName);
  // A logical font may leave the face to the mapper; the family name of the font really chosen is
  // given instead.
  if (name.empty()) {
    FONTOBJ* fo = RealisedFont(*dc);
    Metrics m;
    if (fo && MetricsOf(fo, &m))
      name = reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(m.ifi) +
                                               m.ifi->dpwszFamilyName);
  }
  if (!face) return (int)name.size() + 1;
  if (count <= 0) return 0;
  int n = std::min<int>((int)name.size(), count - 1);
  std::copy_n(name.begin(), n, face);
  face[n] = 0;
  return n;
}

// No language features are reported: 0 for a valid DC, GDI_ERROR otherwise.
PLATAPI DWORD WINAPI GetFontLanguageInfo(HDC handle) {
  return DcOf(handle) ? 0 : GDI_ERROR;
}

// Measures with the same glyphs and linked fonts that TextRun draws with. `size` covers the whole
// text even when only part of it fits in maxExtent.
PLATAPI BOOL WINAPI GetTextExtentExPointW(HDC handle, LPCWSTR text, int count, int maxExtent,
                                          LPINT fit, LPINT dx, LPSIZE size) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (count < 0 || (count && !text) || !size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FONTOBJ* fo = RealisedFont(*dc);
  Metrics m;
  if (!fo || !MetricsOf(fo, &m)) return FALSE;
  auto advances = Advances(*dc, TextGlyphs(*dc, fo, text, (size_t)count, false));
  double sum = 0;
  int fitted = 0;
  for (int i = 0; i < count; ++i) {
    // The running sum stays in fractions of a pixel and is rounded only for reporting: advances of
    // 10.4 at scale 1 give 10, 21 and 31.
    sum += advances[(size_t)i];
    LONG logical = ToLogicalX(*dc, sum);
    if (dx) dx[i] = logical;
    // A negative maxExtent means no limit, which is how the two simpler extent calls use this
    // function.
    if (maxExtent < 0 || logical <= maxExtent) fitted = i + 1;
  }
  if (fit) *fit = fitted;
  size->cx = ToLogicalX(*dc, sum);
  size->cy = ToLogicalY(*dc, m.ascent + m.descent);
  return TRUE;
}

PLATAPI BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentExPointW(dc, text, count, -1, nullptr, nullptr, size);
}

PLATAPI BOOL WINAPI GetTextExtentPointW(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentExPointW(dc, text, count, -1, nullptr, nullptr, size);
}

namespace {

// Calls `fn` for each character from first to last, both included, with its offset from `first`;
// output arrays therefore need last - first + 1 entries. Only the selected font is asked: a
// character it lacks is measured as glyph 0.
template <typename Fn>
BOOL EachChar(HDC handle, UINT first, UINT last, Fn fn) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (last < first || last - first > 0xFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FONTOBJ* fo = RealisedFont(*dc);
  if (!fo) return FALSE;
  for (UINT c = first; c <= last; ++c) {
    WCHAR ch = (WCHAR)c;
    auto glyphs = GlyphsOf(fo, &ch, 1, false);
    fn(*dc, c - first, LoadGlyphInfo(fo, glyphs[0], FO_HGLYPHS));
  }
  return TRUE;
}

}  // namespace

PLATAPI BOOL WINAPI GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* widths) {
  if (!widths) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return EachChar(dc, first, last, [&](Dc& d, UINT i, const GlyphInfo& g) {
    if (!g.data) {
      widths[i] = ABC{0, 0, 0};
      return;
    }
    // fxA and fxAB are the left and right edges of the ink along the baseline, in sixteenths of a
    // pixel.
    double a = g.data->fxA / 16.0, ab = g.data->fxAB / 16.0, adv = g.advance;
    if (ab <= a) ab = a = 0;  // no ink
    widths[i].abcA = ToLogicalX(d, a);
    widths[i].abcB = (UINT)std::max(0L, (long)ToLogicalX(d, ab - a));
    // Taken from the rounded values so that A + B + C equals the rounded advance. With edges at
    // 0.6 and 8.4 and an advance of 9.5 at scale 1, A is 1, B is 8 and C is 10 - 1 - 8 = 1.
    widths[i].abcC = ToLogicalX(d, adv) - widths[i].abcA - (int)widths[i].abcB;
  });
}

PLATAPI BOOL WINAPI GetCharWidth32W(HDC dc, UINT first, UINT last, LPINT widths) {
  if (!widths) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return EachChar(dc, first, last,
                  [&](Dc& d, UINT i, const GlyphInfo& g) { widths[i] = ToLogicalX(d, g.advance); });
}

PLATAPI BOOL WINAPI GetCharWidthW(HDC dc, UINT first, UINT last, LPINT widths) {
  return GetCharWidth32W(dc, first, last, widths);
}

PLATAPI DWORD WINAPI GetGlyphIndicesW(HDC handle, LPCWSTR text, int count, LPWORD glyphs,
                                      DWORD flags) {
  auto dc = DcOf(handle);
  if (!dc) return GDI_ERROR;
  if (count < 0 || (count && (!text || !glyphs))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return GDI_ERROR;
  }
  FONTOBJ* fo = RealisedFont(*dc);
  if (!fo) return GDI_ERROR;
  std::vector<HGLYPH> found((size_t)count);
  // No linked fonts here: the caller gets bare numbers, which hold only for the selected font.
  if (count) Fnt_GetGlyphIndices(fo, text, (ULONG)count, found.data());
  for (int i = 0; i < count; ++i) {
    HGLYPH g = found[(size_t)i];
    glyphs[i] = g == 0xFFFF ? ((flags & GGI_MARK_NONEXISTING_GLYPHS) ? 0xFFFF : 0) : (WORD)g;
  }
  return (DWORD)count;
}

PLATAPI DWORD WINAPI GetFontData(HDC handle, DWORD table, DWORD offset, LPVOID buffer, DWORD size) {
  auto dc = DcOf(handle);
  if (!dc) return GDI_ERROR;
  FONTOBJ* fo = RealisedFont(*dc);
  if (!fo) return GDI_ERROR;
  // A size of 0 drops the buffer, the GDI way of asking how long the data is.
  return Fnt_GetFontData(fo, table, offset, size ? buffer : nullptr, size);
}

// ---- glyph outlines and bitmaps ----

PLATAPI DWORD WINAPI GetGlyphOutlineW(HDC handle, UINT ch, UINT format, GLYPHMETRICS* metrics,
                                      DWORD size, LPVOID buffer, const MAT2* matrix) {
  auto dc = DcOf(handle);
  if (!dc) return GDI_ERROR;
  // Strips the modifier flags to leave the bare format. GGO_UNHINTED is accepted but changes
  // nothing below.
  UINT kind = format & ~(UINT)(GGO_GLYPH_INDEX | GGO_UNHINTED);
  if (!metrics || !matrix || kind > GGO_GRAY8_BITMAP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return GDI_ERROR;
  }
  // FIXED pairs a whole part with a fraction; only the exact identity matrix is supported.
  bool identity = matrix->eM11.value == 1 && matrix->eM11.fract == 0 && matrix->eM22.value == 1 &&
                  matrix->eM22.fract == 0 && matrix->eM12.value == 0 && matrix->eM12.fract == 0 &&
                  matrix->eM21.value == 0 && matrix->eM21.fract == 0;
  if (!identity) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return GDI_ERROR;
  }
  FONTOBJ* fo = RealisedFont(*dc);
  if (!fo) return GDI_ERROR;
  HGLYPH hg;
  if (format & GGO_GLYPH_INDEX) {
    hg = ch;
  } else {
    WCHAR c = (WCHAR)ch;
    hg = GlyphsOf(fo, &c, 1, false)[0];
  }
  eng::UncountedScope uncounted;
  PVOID data = nullptr;
  if (FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, &data) != 1) return GDI_ERROR;
  const GLYPHDATA* gd = static_cast<const GLYPHDATA*>(data);
  const GLYPHBITS* gb = gd->gdf.pgb;
  // A glyph without ink, such as a space, may have no bitmap or an empty one; its black box is
  // then reported as 1 by 1.
  LONG cx = gb ? gb->sizlBitmap.cx : 0, cy = gb ? gb->sizlBitmap.cy : 0;
  bool blank = cx == 0 || cy == 0;
  metrics->gmBlackBoxX = blank ? 1 : (UINT)cx;
  metrics->gmBlackBoxY = blank ? 1 : (UINT)cy;
  // The engine's y runs down and GLYPHMETRICS' y runs up, hence the sign changes here and in
  // gmCellIncY.
  metrics->gmptGlyphOrigin = blank ? POINT{0, 0} : POINT{gb->ptlOrigin.x, -gb->ptlOrigin.y};
  // The high part of the advance is in sixteenths of a pixel: 160 is 10 pixels.
  metrics->gmCellIncX = (SHORT)std::lround(gd->ptqD.x.HighPart / 16.0);
  metrics->gmCellIncY = (SHORT)-std::lround(gd->ptqD.y.HighPart / 16.0);
  // The metrics are filled in by now, so size queries and the other formats deliver them too.
  if (kind == GGO_METRICS) return 0;

  std::vector<BYTE> out;
  if (kind == GGO_BITMAP || kind >= GGO_GRAY2_BITMAP) {
    if (!blank) {
      bool mono = kind == GGO_BITMAP;
      // Rows are padded to four bytes: a width of 33 takes 8 bytes as a 1-bit bitmap and 36 as a
      // grey one.
      size_t stride = mono ? ((size_t)cx + 31) / 32 * 4 : ((size_t)cx + 3) & ~(size_t)3;
      // The highest level of each grey format. The source has one bit per pixel, so the output
      // holds only 0 and this value.
      BYTE top = kind == GGO_GRAY2_BITMAP ? 4 : kind == GGO_GRAY4_BITMAP ? 16 : 64;
      out.assign(stride * (size_t)cy, 0);
      // The engine's rows are padded to whole bytes only, so a width of 33 is 5 bytes there and
      // the rows cannot be copied as blocks.
      size_t rowBytes = ((size_t)cx + 7) / 8;
      for (LONG yy = 0; yy < cy; ++yy)
        for (LONG xx = 0; xx < cx; ++xx) {
          bool set = gb->aj[(size_t)yy * rowBytes + (size_t)xx / 8] & (0x80 >> (xx & 7));
          if (!set) continue;
          if (mono)
            out[stride * (size_t)yy + (size_t)xx / 8] |= (BYTE)(0x80 >> (xx & 7));
          else
            out[stride * (size_t)yy + (size_t)xx] = top;
        }
    }
  } else {
    // Outlines: each figure a TTPOLYGONHEADER and its curves, 16.16 with y
    // up from the glyph origin.
    PVOID pathData = nullptr;
    if (FONTOBJ_cGetGlyphs(fo, FO_PATHOBJ, 1, &hg, &pathData) != 1) return GDI_ERROR;
    PATHOBJ* outline = static_cast<GLYPHDATA*>(pathData)->gdf.ppo;
    auto fixed = [](LONG v, bool flip) {
      // From sixteenths to 65536ths is a factor of 4096. 24 (1.5 pixels) becomes 98304, split into
      // 1 and 0x8000; -24 gives -2 and 0x8000, since the fraction counts upwards from the whole
      // part.
      LONG f = (flip ? -v : v) * 4096;
      FIXED r;
      r.value = (SHORT)(f >> 16);
      r.fract = (WORD)(f & 0xFFFF);
      return r;
    };
    auto point = [&](POINTFIX p) { return POINTFX{fixed(p.x, false), fixed(p.y, true)}; };
    auto append = [&](const void* bytes, size_t n) {
      out.insert(out.end(), static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + n);
    };
    // An offset and not a pointer, because `out` may move in memory as it grows.
    size_t header = 0;
    POINTFIX last{0, 0};
    auto curve = [&](WORD type, const std::vector<POINTFX>& points) {
      WORD head[2] = {type, (WORD)points.size()};
      append(head, sizeof head);
      append(points.data(), points.size() * sizeof(POINTFX));
    };
    // A figure's size is known only once its curves are written, so it is patched into the header
    // afterwards; it includes the header itself.
    auto finish = [&]() {
      DWORD cb = (DWORD)(out.size() - header);
      std::memcpy(out.data() + header, &cb, sizeof cb);
    };
    bool open = false;
    if (outline) {
      PATHOBJ_vEnumStart(outline);
      PATHDATA pd{};
      BOOL more;
      do {
        more = PATHOBJ_bEnum(outline, &pd);
        ULONG i = 0;
        if (pd.count && (pd.flags & PD_BEGINSUBPATH)) {
          // The start of a new figure is what ends the previous one.
          if (open) finish();
          header = out.size();
          TTPOLYGONHEADER h{0, TT_POLYGON_TYPE, point(pd.pptfx[0])};
          append(&h, sizeof h);
          open = true;
          last = pd.pptfx[0];
          // The first point is stored in the header as the figure's start and must not be repeated
          // in its curves.
          i = 1;
        }
        if (pd.flags & PD_BEZIERS) {
          for (; i + 2 < pd.count; i += 3) {
            POINTFIX c1 = pd.pptfx[i], c2 = pd.pptfx[i + 1], end = pd.pptfx[i + 2];
            if (kind == GGO_BEZIER) {
              curve(TT_PRIM_CSPLINE, {point(c1), point(c2), point(end)});
            } else {
              // The engine's cubic of a quadratic segment: its control
              // point is half a step beyond the first cubic control.
              POINTFIX q{last.x + (c1.x - last.x) * 3 / 2, last.y + (c1.y - last.y) * 3 / 2};
              // The 3 / 2 undoes the raising of a quadratic to a cubic: from last.x = 0, a first
              // control at 20 gives back the quadratic control at 30. The second cubic control is
              // not needed.
              curve(TT_PRIM_QSPLINE, {point(q), point(end)});
            }
            last = end;
          }
        } else if (i < pd.count) {
          std::vector<POINTFX> points;
          for (; i < pd.count; ++i) points.push_back(point(pd.pptfx[i]));
          last = pd.pptfx[pd.count - 1];
          curve(TT_PRIM_LINE, points);
        }
      } while (more);
      // The last figure has no successor to finish it.
      if (open) finish();
    }
  }
  // Without a buffer the caller learns the size needed, which is 0 for a bitmap without ink.
  if (!buffer || size == 0) return (DWORD)out.size();
  if (size < out.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return GDI_ERROR;
  }
  if (!out.empty()) std::memcpy(buffer, out.data(), out.size());
  return (DWORD)out.size();
}

// ---- enumeration ----

namespace {

struct ExtraFamily {
  std::u16string name;
  BYTE charSet;
  DWORD type;
};

// A static inside a function is set up on first use, so families can also be added while other
// static objects are being initialised.
std::mutex& ExtraMutex() {
  static std::mutex m;
  return m;
}
std::vector<ExtraFamily>& Extras() {
  static std::vector<ExtraFamily> extras;
  return extras;
}
// Changes with every change of the added families (under ExtraMutex).
ULONGLONG& ExtrasGeneration() {
  static ULONGLONG generation = 0;
  return generation;
}

struct Entry {
  std::u16string name;
  BYTE charSet;
  DWORD type;
  BYTE pitchAndFamily;
};

// Builds the list afresh: the engine's families first, then the added ones.
std::vector<Entry> Catalogue() {
  std::vector<Entry> entries;
  ULONG n = Fnt_GetFamilies(nullptr, 0);
  std::vector<FNT_FAMILYINFO> families(n);
  if (n) n = Fnt_GetFamilies(families.data(), n);
  for (ULONG i = 0; i < n; ++i) {
    const FNT_FAMILYINFO& f = families[i];
    BYTE pitch =
        (BYTE)((f.fixedPitch ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH) | (f.fixedPitch ? 0
                                                                            : f.serif    ? FF_ROMAN
                                                                                      : FF_SWISS));
    std::u16string name(f.name);
    entries.push_back(Entry{name, f.charSet, TRUETYPE_FONTTYPE, pitch});
    // A Japanese family gives three entries: under its own character set, as ANSI for its Latin
    // letters, and with the "@" prefix that Windows uses for vertical writing.
    if (f.charSet == SHIFTJIS_CHARSET) {
      entries.push_back(Entry{name, ANSI_CHARSET, TRUETYPE_FONTTYPE, pitch});
      entries.push_back(Entry{u"@" + name, SHIFTJIS_CHARSET, TRUETYPE_FONTTYPE, pitch});
    }
  }
  std::lock_guard lock(ExtraMutex());
  for (const ExtraFamily& e : Extras())
    entries.push_back(Entry{e.name, e.charSet, e.type, VARIABLE_PITCH | FF_DONTCARE});
  return entries;
}

// The metrics of one family as enumeration reports them (at the default
// size of a screen DC).
bool Describe(const Entry& e, ENUMLOGFONTEXW* elf, NEWTEXTMETRICEXW* ntm) {
  *elf = ENUMLOGFONTEXW{};
  *ntm = NEWTEXTMETRICEXW{};
  LOGFONTW lf{};
  lf.lfHeight = -16;
  lf.lfCharSet = e.charSet;
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = e.pitchAndFamily;
  std::copy_n(e.name.begin(), std::min<size_t>(e.name.size(), LF_FACESIZE - 1), lf.lfFaceName);
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectW(&lf);
  // The old font is put back before the new one is deleted, since GDI objects must not be deleted
  // while selected.
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  bool ok = GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  if (!ok) return false;
  // What is reported is the measured cell height, as a positive number, in place of the -16 asked
  // for.
  lf.lfHeight = tm.tmHeight;
  lf.lfWidth = tm.tmAveCharWidth;
  lf.lfOutPrecision = 3;  // OUT_STROKE_PRECIS
  lf.lfClipPrecision = 2;
  lf.lfQuality = 1;
  elf->elfLogFont = lf;
  std::copy_n(lf.lfFaceName, LF_FACESIZE, elf->elfFullName);
  const char16_t* style = u"Regular";
  std::copy_n(style, 8, elf->elfStyle);
  const char16_t* script = e.charSet == SHIFTJIS_CHARSET ? u"Japanese" : u"Western";
  std::copy_n(script, std::char_traits<char16_t>::length(script) + 1, elf->elfScript);
  // NEWTEXTMETRICW begins with the fields of TEXTMETRICW, so one copy fills them; the character
  // set is then overwritten with the entry's own, which may differ from the font's.
  std::memcpy(&ntm->ntmTm, &tm, sizeof tm);
  ntm->ntmTm.tmCharSet = e.charSet;
  ntm->ntmTm.ntmFlags = NTM_REGULAR;
  ntm->ntmTm.ntmSizeEM = 2048;
  ntm->ntmTm.ntmCellHeight = (UINT)tm.tmHeight;
  ntm->ntmTm.ntmAvgWidth = (UINT)tm.tmAveCharWidth;
  // Code page bits of the font signature: bit 0 is Latin 1, bit 17 Japanese.
  ntm->ntmFontSig.fsCsb[0] = e.charSet == SHIFTJIS_CHARSET ? (1u << 17) | 1u : 1u;
  if (e.type != TRUETYPE_FONTTYPE) ntm->ntmTm.tmPitchAndFamily &= ~(BYTE)(TMPF_TRUETYPE);
  if (e.type == DEVICE_FONTTYPE) ntm->ntmTm.tmPitchAndFamily |= TMPF_DEVICE;
  return true;
}

// What enumeration reports of an entry.
struct Description {
  // False when the font could not be measured. That result is cached as well, and Enumerate passes
  // over the entry.
  bool ok = false;
  ENUMLOGFONTEXW elf{};
  NEWTEXTMETRICEXW ntm{};
};

// The catalogue as enumeration last built it, for the faces and the added
// families it was built from; each entry is described when first reported.
// Building it reads the font files, and describing an entry realises its
// font, so both are kept until the faces or the added families change.
struct EnumerationCache {
  ULONGLONG faces = 0;
  ULONGLONG extras = 0;
  // Shared, so an enumeration in progress keeps its list when a newer one takes its place here.
  std::shared_ptr<const std::vector<Entry>> entries;
  // Runs in step with `entries`; null until an entry is first reported.
  std::vector<std::shared_ptr<const Description>> described;
};
std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}
EnumerationCache& Cache() {
  static EnumerationCache cache;
  return cache;
}

// The current catalogue. The generations are read before the catalogue is
// built, so a change that races with the building is seen by the next call.
std::shared_ptr<const std::vector<Entry>> CurrentCatalogue() {
  const ULONGLONG faces = Fnt_GetFamiliesGeneration();
  ULONGLONG extras;
  {
    std::lock_guard lock(ExtraMutex());
    extras = ExtrasGeneration();
  }
  {
    std::lock_guard lock(CacheMutex());
    EnumerationCache& cache = Cache();
    if (cache.entries && cache.faces == faces && cache.extras == extras) return cache.entries;
  }
  // Built without the cache lock. Two threads may both build a list; the last one stored stays,
  // and each caller still gets a complete one.
  auto entries = std::make_shared<const std::vector<Entry>>(Catalogue());
  std::lock_guard lock(CacheMutex());
  EnumerationCache& cache = Cache();
  cache.faces = faces;
  cache.extras = extras;
  cache.entries = entries;
  // Descriptions are found by index, so they have to be dropped together with the list they belong
  // to.
  cache.described.assign(entries->size(), nullptr);
  return entries;
}

// The description of entry `index` of `entries`, described once per
// catalogue (outside the lock: realising a font takes the engine's own).
std::shared_ptr<const Description> DescriptionOf(
    const std::shared_ptr<const std::vector<Entry>>& entries, size_t index) {
  {
    std::lock_guard lock(CacheMutex());
    EnumerationCache& cache = Cache();
    // The list is compared by identity: once the cache holds another list, the same index may
    // stand for another family.
    if (cache.entries == entries && cache.described[index]) return cache.described[index];
  }
  auto description = std::make_shared<Description>();
  description->ok = Describe((*entries)[index], &description->elf, &description->ntm);
  std::lock_guard lock(CacheMutex());
  EnumerationCache& cache = Cache();
  if (cache.entries == entries) cache.described[index] = description;
  return description;
}

// Reports each matching entry to `proc` and returns its last answer, or 1 when nothing matched. An
// empty face matches all names and DEFAULT_CHARSET all character sets.
int Enumerate(HDC handle, const std::u16string& face, BYTE charSet, bool onePerName,
              FONTENUMPROCW proc, LPARAM lParam) {
  if (!DcOf(handle)) return 0;
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int result = 1;
  std::vector<std::u16string> seen;
  const std::shared_ptr<const std::vector<Entry>> entries = CurrentCatalogue();
  for (size_t i = 0; i < entries->size(); ++i) {
    const Entry& e = (*entries)[i];
    if (!face.empty() && !plat::EqualsNoCase(e.name, face)) continue;
    if (charSet != DEFAULT_CHARSET && e.charSet != charSet) continue;
    // Only the first matching entry of a name is reported, so the ANSI twin of a Japanese family
    // is left out, while its "@" form has a name of its own and is kept.
    if (onePerName) {
      bool dup = false;
      for (auto& s : seen) dup |= plat::EqualsNoCase(s, e.name);
      if (dup) continue;
      seen.push_back(e.name);
    }
    const std::shared_ptr<const Description> description = DescriptionOf(entries, i);
    if (!description->ok) continue;
    // The callback gets copies of its own, as each call described afresh.
    ENUMLOGFONTEXW elf = description->elf;
    NEWTEXTMETRICEXW ntm = description->ntm;
    // No lock is held during the callback, so it may enumerate again or add families; this loop
    // goes on with the list it started with.
    result = proc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&ntm), e.type, lParam);
    if (result == 0) break;
  }
  return result;
}

}  // namespace

// The name must leave room for its terminator in LF_FACESIZE units. Repeated names are not
// filtered here.
PLATAPI BOOL Plat_AddFontFamily(LPCWSTR name, BYTE charSet, DWORD fontType) {
  if (!name || !*name || plat::View(name).size() >= LF_FACESIZE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(ExtraMutex());
  Extras().push_back(ExtraFamily{std::u16string(name), charSet, fontType});
  // Marks the cached catalogue as outdated; it is rebuilt at the next enumeration.
  ++ExtrasGeneration();
  return TRUE;
}

PLATAPI void Plat_ClearFontFamilies(void) {
  std::lock_guard lock(ExtraMutex());
  Extras().clear();
  ++ExtrasGeneration();
}

PLATAPI int WINAPI EnumFontFamiliesExW(HDC dc, LPLOGFONTW font, FONTENUMPROCW proc, LPARAM lParam,
                                       DWORD) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string face(font->lfFaceName,
                      std::char_traits<char16_t>::length(font->lfFaceName) < LF_FACESIZE
                          ? std::char_traits<char16_t>::length(font->lfFaceName)
                          : LF_FACESIZE);
  // Names are not merged here, so a family with several character sets is reported once for each.
  return Enumerate(dc, face, font->lfCharSet, false, proc, lParam);
}

PLATAPI int WINAPI EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam) {
  // Takes no character set, so all of them match and each name is reported once.
  return Enumerate(dc, std::u16string(plat::View(family)), DEFAULT_CHARSET, true, proc, lParam);
}

PLATAPI int WINAPI EnumFontsW(HDC dc, LPCWSTR face, FONTENUMPROCW proc, LPARAM lParam) {
  return Enumerate(dc, std::u16string(plat::View(face)), DEFAULT_CHARSET, true, proc, lParam);
}
