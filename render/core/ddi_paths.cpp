// The DDI entries that draw vector shapes (DrvPaint, DrvLineTo,
// DrvStrokePath, DrvFillPath, DrvStrokeAndFillPath), the prologue every
// drawing entry shares and the coverage rectangles of lines and paths.
//
// Each entry brings clip, brush, pen, raster operation and fill mode into
// the printer's graphics state through the drawing side's selection and the
// graphics-state cache, then writes the shape: a rectangle, one line, or the
// path through the path walker.
#include <algorithm>

#include "common/device_config.h"
#include "render/core/core_kit.h"
#include "render/core/coverage.h"
#include "render/core/ddi_drawing.h"
#include "render/core/ddi_entries.h"
#include "render/core/realised_brush.h"
#include "render/core/surface.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/draw/draw_entries.h"
#include "render/draw/path_walker.h"

namespace {

constexpr DWORD kPatCopy = 0xF0;
// The ROP3 of a background watermark drawn by the host: the pattern where
// the destination is white.
constexpr DWORD kWatermarkRop3 = 0xA8;
constexpr BYTE kFillNonZero = 0;
constexpr BYTE kFillEvenOdd = 1;

OEMDEV* SettingsOf(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

DWORD Rop3OfMix(ULONG mix) {
  const LONG code = Rdr_MixToRop3(static_cast<LONG>(mix & 0xFF), TRUE);
  return code < 0 ? kPatCopy : (static_cast<DWORD>(code) >> 16) & 0xFF;
}

bool Intersect(const RECTL& a, const RECTL& b, RECTL* out) {
  const RECTL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return false;
  *out = r;
  return true;
}

SHORT ToShort(LONG v) {
  return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767));
}

bool PenLeavesNoInk(const Rdr_Pdev* pdev) {
  return pdev->byPenKind == RDR_PEN_NULL || pdev->byPenWhite != 0;
}

// Fill mode of the path entries' options.
BYTE FillModeOf(FLONG options) {
  return options == FP_ALTERNATEMODE ? kFillEvenOdd : kFillNonZero;
}

// The ROP3 of a fill: the mix's, or the watermark's while the host draws a
// background watermark on a model that draws it as a pattern.
DWORD FillRop3(Rdr_Pdev* pdev, MIX mix) {
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  if (config != nullptr && config->Watermark_DrawType == 2 && pdev->dwHostDrawing != 0 &&
      SettingsOf(pdev)->WmkInfo.bBkGrnd != 0)
    return kWatermarkRop3;
  return Rdr_ForegroundRop3(mix);
}

// A transparent background for hatch brushes (GDI's background mix leaves
// the page) for one call: SetPatternTxMode written around the drawing,
// outside the graphics-state cache, which keeps the opaque mode.
class HatchTransparency {
 public:
  HatchTransparency(Rdr_Pdev* pdev, bool transparent) : pdev_(pdev), on_(transparent) {}
  void Begin() {
    if (on_) Xl_SetPatternTxMode(Rdr_OutputOf(pdev_), 1);
  }
  ~HatchTransparency() {
    if (on_) Xl_SetPatternTxMode(Rdr_OutputOf(pdev_), 0);
  }

 private:
  Rdr_Pdev* pdev_;
  bool on_;
};

bool IsTransparentHatch(MIX mix, BRUSHOBJ* brush) {
  return Rdr_IsTransparentHatch(Rdr_ForegroundRop3(mix), Rdr_BackgroundRop3(mix),
                                Draw_GetBrushKind(brush)) != 0;
}

// The prologue of the vector entries: the record, the drawn flag, the band
// and no-output tests, the entry's drawing switch (0: none) and the clip.
// The record to draw with, or null with the entry's answer in *answer.
Rdr_Pdev* BeginVectorEntry(SURFOBJ* target, CLIPOBJ* clip, DWORD drawingSwitch, int region,
                           BOOL* answer) {
  *answer = FALSE;
  Rdr_Pdev* pdev = Rdr_DrawingRecord(target);
  if (pdev == nullptr) return nullptr;
  if (Rdr_SkipsDrawing(pdev, true)) {
    *answer = TRUE;
    return nullptr;
  }
  if (drawingSwitch != 0 && (pdev->dwDrawingSwitches & drawingSwitch) == 0) return nullptr;
  return Draw_ApplyClip(pdev, clip, region) ? pdev : nullptr;
}

// NewPath, the path, PaintPath.
void PaintWalkedPath(Rdr_Pdev* pdev, PATHOBJ* path) {
  Xl_NewPath(Rdr_OutputOf(pdev));
  Rdr_WalkPath(pdev, path, FALSE);
  Draw_EmitPaintPath(pdev);
}

void AddPathCoverage(Rdr_Pdev* pdev, PATHOBJ* path, CLIPOBJ* clip, bool stroke) {
  if (!Rdr_LineCoverageWanted(pdev)) return;
  if (stroke ? PenLeavesNoInk(pdev) : Rdr_DrawingLeavesInk(pdev, 0) == 0) return;
  RECTL rect;
  if (Rdr_PathCoverageRect(path, clip, &rect)) Rdr_AddRectToList(pdev, &rect);
}

}  // namespace

// ---- shared by the drawing entries ----

Rdr_Pdev* Rdr_DrawingRecord(SURFOBJ* target) {
  void* record = target != nullptr ? target->dhpdev : nullptr;
  return Rdr_IsValidPdev(record) ? static_cast<Rdr_Pdev*>(record) : nullptr;
}

bool Rdr_SkipsDrawing(Rdr_Pdev* pdev, bool bandTest) {
  pdev->dwDrawn = 1;
  if (bandTest && Rdr_IsBandFlagged(pdev) == 0) return true;
  return pdev->dwNoOutput != 0;
}

DWORD Rdr_ForegroundRop3(MIX mix) {
  return Rop3OfMix(mix & 0xFF);
}

DWORD Rdr_BackgroundRop3(MIX mix) {
  return Rop3OfMix((mix >> 8) & 0xFF);
}

bool Rdr_LineCoverageWanted(Rdr_Pdev* pdev) {
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  const OEMDEV* oemdev = Rdr_GetPrivateSettings(settings);
  return settings->DevSettings.OptionBlock.nEMFSpool == 0 && oemdev->bCreateForm == 0 &&
         oemdev->nOverlay_Switch_op != 1 && oemdev->nOverlay_Switch_op != 4 &&
         oemdev->bChkBlankRatio != 0;
}

RECTL Rdr_PixelBounds(const RECTFX& bounds) {
  return RECTL{bounds.xLeft >> 4, bounds.yTop >> 4, (bounds.xRight + 15) >> 4,
               (bounds.yBottom + 15) >> 4};
}

bool Rdr_LineCoverageRect(CLIPOBJ* clip, const RECTL* bounds, LONG x1, LONG y1, LONG x2, LONG y2,
                          RECTL* out) {
  RECTL rect;
  if (clip != nullptr) {
    rect = clip->rclBounds;
    if (bounds != nullptr && !Intersect(rect, *bounds, &rect)) return false;
  } else if (bounds != nullptr) {
    rect = *bounds;
  } else {
    return false;
  }
  if (x1 != x2 && y1 != y2) {
    const RECTL box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (!Intersect(rect, box, &rect)) return false;
  }
  if (rect.left >= rect.right || rect.top >= rect.bottom) return false;
  *out = rect;
  return true;
}

bool Rdr_PathCoverageRect(PATHOBJ* path, CLIPOBJ* clip, RECTL* out) {
  RECTFX bounds{};
  PATHOBJ_vGetBounds(path, &bounds);
  RECTL rect = Rdr_PixelBounds(bounds);
  if (clip != nullptr && !Intersect(rect, clip->rclBounds, &rect)) return false;
  if (rect.left >= rect.right || rect.top >= rect.bottom) return false;
  *out = rect;
  return true;
}

// ---- entries ----

BOOL WINAPI DrvPaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin,
                     MIX mix) {
  BOOL answer;
  Rdr_Pdev* pdev = BeginVectorEntry(target, clip, 0, 1, &answer);
  if (pdev == nullptr) return answer;
  Rdr_IsDrawableBrush(pdev, brush);
  Draw_SelectBrush(pdev, brush, brushOrigin, DRAW_ROLE_FILL);
  Xl_SetRopOpaque(pdev, Rdr_ForegroundRop3(mix));
  Draw_SelectPen(pdev, nullptr, nullptr, nullptr, DRAW_ROLE_PLAIN);
  Xl_SetFillModeCached(pdev, kFillNonZero);
  if (clip == nullptr) return TRUE;
  // A complex region is in force as the clip path: the rectangle of its
  // bounds paints exactly the region.
  const RECTL& b = clip->rclBounds;
  const SHORT box[4] = {ToShort(b.left), ToShort(b.top), ToShort(b.right), ToShort(b.bottom)};
  Draw_EmitRectangle(pdev, 2, box, 0);
  if (clip->iDComplexity == DC_COMPLEX && Rdr_DrawingLeavesInk(pdev, 0) != 0) {
    RECTL rect = b;
    Rdr_AddRectToList(pdev, &rect);
  }
  return TRUE;
}

BOOL WINAPI DrvLineTo(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2,
                      LONG y2, RECTL* bounds, MIX mix) {
  BOOL answer;
  Rdr_Pdev* pdev = BeginVectorEntry(target, clip, RDR_DRAW_LINETO, 0, &answer);
  if (pdev == nullptr) return answer;
  Draw_SelectBrush(pdev, nullptr, nullptr, DRAW_ROLE_PLAIN);
  Xl_SetRopOpaque(pdev, Rdr_ForegroundRop3(mix));
  // A cosmetic one-pixel solid line.
  LINEATTRS line{};
  line.fl = LA_ALTERNATE;
  line.iJoin = JOIN_BEVEL;
  line.iEndCap = ENDCAP_BUTT;
  line.elWidth.l = 1;
  Draw_SelectPen(pdev, &line, brush, nullptr, DRAW_ROLE_PLAIN);
  Xl_SetFillModeCached(pdev, kFillNonZero);
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  Xl_NewPath(out);
  Xl_SetCursor(out, static_cast<SHORT>(x1), static_cast<SHORT>(y1));
  const SHORT end[2] = {static_cast<SHORT>(x2), static_cast<SHORT>(y2)};
  Draw_EmitLinePath(pdev, 1, end);
  Draw_EmitPaintPath(pdev);
  if (Rdr_LineCoverageWanted(pdev) && !PenLeavesNoInk(pdev)) {
    RECTL rect;
    if (Rdr_LineCoverageRect(clip, bounds, x1, y1, x2, y2, &rect)) Rdr_AddRectToList(pdev, &rect);
  }
  return TRUE;
}

BOOL WINAPI DrvStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                          BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* lineAttrs, MIX mix) {
  (void)brushOrigin;
  BOOL answer;
  Rdr_Pdev* pdev = BeginVectorEntry(target, clip, RDR_DRAW_PATHS, 0, &answer);
  if (pdev == nullptr) return answer;
  HatchTransparency transparency(pdev, IsTransparentHatch(mix, brush));
  Draw_SelectBrush(pdev, nullptr, nullptr, DRAW_ROLE_PLAIN);
  Xl_SetRopOpaque(pdev, Rdr_ForegroundRop3(mix));
  transparency.Begin();
  Draw_SelectPen(pdev, lineAttrs, brush, xform, DRAW_ROLE_PLAIN);
  Xl_SetFillModeCached(pdev, kFillNonZero);
  PaintWalkedPath(pdev, path);
  AddPathCoverage(pdev, path, clip, true);
  return TRUE;
}

BOOL WINAPI DrvFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                        POINTL* brushOrigin, MIX mix, FLONG options) {
  BOOL answer;
  Rdr_Pdev* pdev = BeginVectorEntry(target, clip, RDR_DRAW_PATHS, 0, &answer);
  if (pdev == nullptr) return answer;
  HatchTransparency transparency(pdev, IsTransparentHatch(mix, brush));
  Rdr_IsDrawableBrush(pdev, brush);
  Draw_SelectBrush(pdev, brush, brushOrigin, DRAW_ROLE_FILL);
  Xl_SetRopOpaque(pdev, FillRop3(pdev, mix));
  transparency.Begin();
  Draw_SelectPen(pdev, nullptr, nullptr, nullptr, DRAW_ROLE_PLAIN);
  Xl_SetFillModeCached(pdev, FillModeOf(options));
  PaintWalkedPath(pdev, path);
  AddPathCoverage(pdev, path, clip, false);
  return TRUE;
}

BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                 BRUSHOBJ* strokeBrush, LINEATTRS* lineAttrs, BRUSHOBJ* fillBrush,
                                 POINTL* brushOrigin, MIX fillMix, FLONG options) {
  Rdr_Pdev* pdev = Rdr_DrawingRecord(target);
  if (pdev == nullptr)
    return EngStrokeAndFillPath(target, path, clip, xform, strokeBrush, lineAttrs, fillBrush,
                                brushOrigin, fillMix, options);
  if (Rdr_SkipsDrawing(pdev, true)) return TRUE;
  if ((pdev->dwDrawingSwitches & RDR_DRAW_PATHS) == 0)
    return EngStrokeAndFillPath(target, path, clip, xform, strokeBrush, lineAttrs, fillBrush,
                                brushOrigin, fillMix, options);
  if (!Draw_ApplyClip(pdev, clip, 0)) return FALSE;
  HatchTransparency transparency(
      pdev, IsTransparentHatch(fillMix, strokeBrush) || IsTransparentHatch(fillMix, fillBrush));
  Rdr_IsDrawableBrush(pdev, strokeBrush);
  Draw_SelectPen(pdev, lineAttrs, strokeBrush, xform, DRAW_ROLE_PLAIN);
  Rdr_IsDrawableBrush(pdev, fillBrush);
  Draw_SelectBrush(pdev, fillBrush, brushOrigin, DRAW_ROLE_FILL);
  Draw_SelectPen(pdev, lineAttrs, strokeBrush, xform, DRAW_ROLE_FILL);
  Xl_SetRopOpaque(pdev, Rdr_ForegroundRop3(fillMix));
  transparency.Begin();
  Xl_SetFillModeCached(pdev, FillModeOf(options));
  PaintWalkedPath(pdev, path);
  AddPathCoverage(pdev, path, clip, false);
  return TRUE;
}
