// DDI entries whose full bodies belong to the drawing, device-font and
// escape code that is not built yet. Until then they keep the engine's
// contract with the least work: a valid record is required, drawing is left
// to the engine's own functions, no device fonts are offered and no escape
// is understood. The bodies are
// weak: the owner's definition replaces each one as soon as it is built in.
#include "platform/win_base.h"
#include "render/core/ddi_entries.h"
#include "render/core/driver_entry.h"
#include "render/device/pdev.h"

namespace {

Rdr_Pdev* RecordOf(DHPDEV dhpdev) {
  if (!Rdr_IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<Rdr_Pdev*>(dhpdev);
}

Rdr_Pdev* RecordOf(SURFOBJ* surface) {
  return RecordOf(surface != nullptr ? surface->dhpdev : nullptr);
}

}  // namespace

// ---- drawing: the engine draws ----
__attribute__((weak)) BOOL WINAPI DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask,
                                            CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* targetRect,
                                            POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush,
                                            POINTL* brushOrigin, ROP4 rop4) {
  return EngBitBlt(target, source, mask, clip, xlate, targetRect, sourcePoint, maskPoint, brush,
                   brushOrigin, rop4);
}

__attribute__((weak)) BOOL WINAPI DrvStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask,
                                                CLIPOBJ* clip, XLATEOBJ* xlate,
                                                COLORADJUSTMENT* colorAdjust,
                                                POINTL* halftoneOrigin, RECTL* targetRect,
                                                RECTL* sourceRect, POINTL* maskPoint, ULONG mode) {
  return EngStretchBlt(target, source, mask, clip, xlate, colorAdjust, halftoneOrigin, targetRect,
                       sourceRect, maskPoint, mode);
}

__attribute__((weak)) BOOL WINAPI DrvCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip,
                                              XLATEOBJ* xlate, RECTL* targetRect,
                                              POINTL* sourcePoint) {
  return EngCopyBits(target, source, clip, xlate, targetRect, sourcePoint);
}

__attribute__((weak)) BOOL WINAPI DrvGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate,
                                                  TRIVERTEX* vertices, ULONG vertexCount,
                                                  PVOID mesh, ULONG meshCount, RECTL* extents,
                                                  POINTL* ditherOrigin, ULONG mode) {
  return EngGradientFill(target, clip, xlate, vertices, vertexCount, mesh, meshCount, extents,
                         ditherOrigin, mode);
}

__attribute__((weak)) BOOL WINAPI DrvStretchBltROP(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask,
                                                   CLIPOBJ* clip, XLATEOBJ* xlate,
                                                   COLORADJUSTMENT* colorAdjust,
                                                   POINTL* halftoneOrigin, RECTL* targetRect,
                                                   RECTL* sourceRect, POINTL* maskPoint, ULONG mode,
                                                   BRUSHOBJ* brush, DWORD rop4) {
  return EngStretchBltROP(target, source, mask, clip, xlate, colorAdjust, halftoneOrigin,
                          targetRect, sourceRect, maskPoint, mode, brush, rop4);
}

__attribute__((weak)) BOOL WINAPI DrvTextOut(SURFOBJ* target, STROBJ* string, FONTOBJ* font,
                                             CLIPOBJ* clip, RECTL* extraRects, RECTL* opaqueRect,
                                             BRUSHOBJ* foreBrush, BRUSHOBJ* opaqueBrush,
                                             POINTL* brushOrigin, MIX mix) {
  return EngTextOut(target, string, font, clip, extraRects, opaqueRect, foreBrush, opaqueBrush,
                    brushOrigin, mix);
}

__attribute__((weak)) BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target,
                                                  SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* xlate,
                                                  ULONG hatch) {
  (void)brush;
  (void)target;
  (void)pattern;
  (void)mask;
  (void)xlate;
  (void)hatch;
  return FALSE;
}

__attribute__((weak)) BOOL WINAPI DrvPaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush,
                                           POINTL* brushOrigin, MIX mix) {
  return EngPaint(target, clip, brush, brushOrigin, mix);
}

__attribute__((weak)) BOOL WINAPI DrvFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip,
                                              BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix,
                                              FLONG options) {
  return EngFillPath(target, path, clip, brush, brushOrigin, mix, options);
}

__attribute__((weak)) BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ* target, PATHOBJ* path,
                                                       CLIPOBJ* clip, XFORMOBJ* xform,
                                                       BRUSHOBJ* strokeBrush, LINEATTRS* lineAttrs,
                                                       BRUSHOBJ* fillBrush, POINTL* brushOrigin,
                                                       MIX fillMix, FLONG options) {
  return EngStrokeAndFillPath(target, path, clip, xform, strokeBrush, lineAttrs, fillBrush,
                              brushOrigin, fillMix, options);
}

__attribute__((weak)) BOOL WINAPI DrvLineTo(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush,
                                            LONG x1, LONG y1, LONG x2, LONG y2, RECTL* bounds,
                                            MIX mix) {
  return EngLineTo(target, clip, brush, x1, y1, x2, y2, bounds, mix);
}

__attribute__((weak)) BOOL WINAPI DrvStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip,
                                                XFORMOBJ* xform, BRUSHOBJ* brush,
                                                POINTL* brushOrigin, LINEATTRS* lineAttrs,
                                                MIX mix) {
  return EngStrokePath(target, path, clip, xform, brush, brushOrigin, lineAttrs, mix);
}

// ---- fonts: no device fonts yet ----
__attribute__((weak)) ULONG WINAPI DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* font) {
  (void)dhpdev;
  (void)font;
  return FO_GLYPHBITS;
}

__attribute__((weak)) PIFIMETRICS WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR file, ULONG face,
                                                      ULONG_PTR* id) {
  (void)file;
  (void)face;
  if (id != nullptr) *id = 0;
  RecordOf(dhpdev);
  return nullptr;
}

__attribute__((weak)) PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR file, ULONG face,
                                                    ULONG mode, ULONG_PTR* id) {
  (void)file;
  (void)face;
  (void)mode;
  if (id != nullptr) *id = 0;
  RecordOf(dhpdev);
  return nullptr;
}

__attribute__((weak)) LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* font, ULONG mode,
                                                   HGLYPH glyph, GLYPHDATA* glyphData, PVOID buffer,
                                                   ULONG size) {
  (void)font;
  (void)mode;
  (void)glyph;
  (void)glyphData;
  (void)buffer;
  (void)size;
  RecordOf(dhpdev);
  return static_cast<LONG>(FD_ERROR);
}

__attribute__((weak)) void WINAPI DrvDestroyFont(FONTOBJ* font) {
  (void)font;
}

__attribute__((weak)) LONG WINAPI DrvQueryTrueTypeOutline(DHPDEV dhpdev, FONTOBJ* font,
                                                          HGLYPH glyph, BOOL metricsOnly,
                                                          GLYPHDATA* glyphData, ULONG size,
                                                          TTPOLYGONHEADER* polygons) {
  (void)font;
  (void)glyph;
  (void)metricsOnly;
  (void)glyphData;
  (void)size;
  (void)polygons;
  return RecordOf(dhpdev) != nullptr ? 0 : static_cast<LONG>(FD_ERROR);
}

// ---- escapes: none understood yet ----
__attribute__((weak)) ULONG WINAPI DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in,
                                             ULONG outSize, PVOID out) {
  (void)escape;
  (void)inSize;
  (void)in;
  (void)outSize;
  (void)out;
  RecordOf(surface);
  return 0;
}
