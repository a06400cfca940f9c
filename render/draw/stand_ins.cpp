// Stand-ins of the drawing side: ordinary definitions of the functions the
// rendering core calls whose bodies are not written yet. Each goes in the
// commit that builds it (the tree test StandIns fails while a stand-in and
// its real definition both exist).
//
// - Drawing cores: text is not drawn; a bit-block transfer fills source-free
//   raster operations with a rectangle and sends other sources as an image;
//   a stretch sends the source area as an uncompressed 24-bit image.
// - Pixel conversion: grey levels and black and white from RGB components.
// - Draw_ComposeOverlayPage: no copy-protect pattern is built (tile size
//   stays 0, so no page is tiled).
#include <cstring>
#include <vector>

#include "common/devmode_records.h"
#include "render/device/gstate_cache.h"
#include "render/device/image_ops.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/draw/draw_entries.h"

namespace {

BYTE Grey(const BYTE rgb[3]) {
  return static_cast<BYTE>((rgb[0] * 30 + rgb[1] * 59 + rgb[2] * 11) / 100);
}

void Split(ULONG color, BYTE rgb[3]) {
  rgb[0] = static_cast<BYTE>(color);
  rgb[1] = static_cast<BYTE>(color >> 8);
  rgb[2] = static_cast<BYTE>(color >> 16);
}

// An uncompressed 24-bit image of the source area into the rectangle.
void WriteImage(Rdr_Pdev* pdev, SURFOBJ* source, LONG width, LONG height, const POINTL* origin,
                const RECTL* destination, XLATEOBJ* xlate) {
  if (source == nullptr || source->pvScan0 == nullptr || width < 1 || height < 1) return;
  const LONG x0 = origin != nullptr ? origin->x : 0, y0 = origin != nullptr ? origin->y : 0;
  if (x0 < 0 || y0 < 0 || x0 + width > source->sizlBitmap.cx || y0 + height > source->sizlBitmap.cy)
    return;
  const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  std::vector<BYTE> rows(static_cast<size_t>(rowBytes) * height);
  for (LONG y = 0; y < height; ++y) {
    const BYTE* line =
        static_cast<const BYTE*>(source->pvScan0) + static_cast<ptrdiff_t>(y0 + y) * source->lDelta;
    for (LONG x = 0; x < width; ++x) {
      const LONG sx = x0 + x;
      ULONG v = 0;
      switch (source->iBitmapFormat) {
        case BMF_1BPP:
          v = (line[sx / 8] >> (7 - sx % 8)) & 1;
          break;
        case BMF_4BPP:
          v = sx % 2 ? line[sx / 2] & 0x0F : line[sx / 2] >> 4;
          break;
        case BMF_8BPP:
          v = line[sx];
          break;
        case BMF_16BPP:
          v = line[2 * sx] | (line[2 * sx + 1] << 8);
          break;
        case BMF_24BPP:
          v = line[3 * sx] | (line[3 * sx + 1] << 8) | (line[3 * sx + 2] << 16);
          break;
        case BMF_32BPP:
          v = line[4 * sx] | (line[4 * sx + 1] << 8) | (line[4 * sx + 2] << 16);
          break;
        default:
          return;
      }
      Split(xlate != nullptr ? XLATEOBJ_iXlate(xlate, v) : v,
            &rows[static_cast<size_t>(y) * rowBytes + 3 * x]);
    }
  }
  Xl_SetCursor(Rdr_OutputOf(pdev), destination->left, destination->top);
  if (!Xl_BeginImage(pdev, width, height, RDR_BMF_24BPP, XL_DIRECT_PIXEL, destination)) return;
  Xl_ReadImageBlock(pdev, rows.data(), 0, height, static_cast<DWORD>(rows.size()), 0);
  Xl_EndImage(pdev);
}

int Convert(SURFOBJ* source, LONG width, LONG height, const POINTL* origin, XLATEOBJ* xlate,
            SURFOBJ* target, bool blackWhite) {
  LONG x0 = origin != nullptr ? origin->x : 0, y0 = origin != nullptr ? origin->y : 0;
  if (x0 < 0) width += x0, x0 = 0;
  if (y0 < 0) height += y0, y0 = 0;
  if (width > source->sizlBitmap.cx - x0) width = source->sizlBitmap.cx - x0;
  if (height > source->sizlBitmap.cy - y0) height = source->sizlBitmap.cy - y0;
  if (width < 1 || height < 1 || target->iBitmapFormat != BMF_8BPP) return 0;
  const ULONG format = source->iBitmapFormat;
  const size_t pixel = format == BMF_16BPP ? 2 : format == BMF_24BPP ? 3 : 4;
  for (LONG y = y0; y < y0 + height; ++y) {
    const BYTE* in =
        static_cast<const BYTE*>(source->pvScan0) + static_cast<ptrdiff_t>(y) * source->lDelta;
    BYTE* out = static_cast<BYTE*>(target->pvScan0) + static_cast<ptrdiff_t>(y) * target->lDelta;
    for (LONG x = x0; x < x0 + width; ++x) {
      ULONG v = 0;
      std::memcpy(&v, in + x * pixel, pixel);
      BYTE rgb[3];
      if (xlate != nullptr)
        Split(XLATEOBJ_iXlate(xlate, v), rgb);
      else if (format == BMF_16BPP)
        rgb[0] = static_cast<BYTE>((v & 0x1F) << 3),
        rgb[1] = static_cast<BYTE>(((v >> 5) & 0x1F) << 3),
        rgb[2] = static_cast<BYTE>(((v >> 10) & 0x1F) << 3);
      else
        Split(v, rgb);
      const BYTE grey = Grey(rgb);
      out[x] = blackWhite ? (grey == 255 ? 255 : 0) : grey;
    }
  }
  return 1;
}

}  // namespace

BOOL Draw_TextOutCore(SURFOBJ* target, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                      RECTL* extraRects, RECTL* opaqueRect, BRUSHOBJ* foreBrush,
                      BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix) {
  (void)target;
  (void)string;
  (void)font;
  (void)clip;
  (void)extraRects;
  (void)opaqueRect;
  (void)foreBrush;
  (void)opaqueBrush;
  (void)brushOrigin;
  (void)mix;
  return TRUE;
}

BOOL Draw_BitBltCore(Rdr_Pdev* pdev, SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                     XLATEOBJ* xlate, RECTL* targetRect, POINTL* sourceOrigin, POINTL* maskOrigin,
                     BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
  (void)target;
  (void)mask;
  (void)maskOrigin;
  const BYTE rop3 = static_cast<BYTE>(rop4);
  Draw_ApplyClip(pdev, clip, 0);
  Draw_SelectBrush(pdev, brush, brushOrigin, DRAW_ROLE_PLAIN);
  Xl_SetRopOpaque(pdev, rop3);
  Xl_SetFillModeCached(pdev, 0);
  const bool sourceFree = ((rop3 >> 2) ^ rop3) & 0x33 ? false : true;
  if (targetRect == nullptr) return TRUE;
  if (sourceFree) {
    Draw_SelectPen(pdev, nullptr, nullptr, nullptr, DRAW_ROLE_PLAIN);
    const SHORT box[4] = {static_cast<SHORT>(targetRect->left), static_cast<SHORT>(targetRect->top),
                          static_cast<SHORT>(targetRect->right),
                          static_cast<SHORT>(targetRect->bottom)};
    Draw_EmitRectangle(pdev, 2, box, 0);
    return TRUE;
  }
  WriteImage(pdev, source, targetRect->right - targetRect->left,
             targetRect->bottom - targetRect->top, sourceOrigin, targetRect, xlate);
  return TRUE;
}

BOOL Draw_StretchBltCore(Rdr_Pdev* pdev, CLIPOBJ* clip, SURFOBJ* source, LONG width, LONG height,
                         POINTL* sourceOrigin, RECTL* destRect, XLATEOBJ* xlate,
                         COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin, POINTL* maskOrigin,
                         BRUSHOBJ* brush, ROP4 rop4, int noClip, int gradient) {
  (void)colorAdjust;
  (void)halftoneOrigin;
  (void)maskOrigin;
  (void)gradient;
  if (!noClip) Draw_ApplyClip(pdev, clip, 0);
  Draw_SelectBrush(pdev, brush, nullptr, DRAW_ROLE_PLAIN);
  Xl_SetRopOpaque(pdev, static_cast<BYTE>(rop4));
  Draw_SelectPen(pdev, nullptr, nullptr, nullptr, DRAW_ROLE_PLAIN);
  Xl_SetFillModeCached(pdev, 0);
  if (destRect == nullptr) return TRUE;
  RECTL destination = *destRect;
  if (destination.right < destination.left) std::swap(destination.left, destination.right);
  if (destination.bottom < destination.top) std::swap(destination.top, destination.bottom);
  WriteImage(pdev, source, width, height, sourceOrigin, &destination, xlate);
  return TRUE;
}

int Draw_ConvertToGray8(Rdr_Pdev* pdev, SURFOBJ* source, LONG width, LONG height,
                        const POINTL* origin, XLATEOBJ* xlate, SURFOBJ* target) {
  (void)pdev;
  return Convert(source, width, height, origin, xlate, target, false);
}

int Draw_ConvertToBlackWhite8(Rdr_Pdev* pdev, SURFOBJ* source, LONG width, LONG height,
                              const POINTL* origin, XLATEOBJ* xlate, SURFOBJ* target) {
  (void)pdev;
  return Convert(source, width, height, origin, xlate, target, true);
}

int Draw_ComposeOverlayPage(Rdr_Pdev* pdev, OEMDEV* privateSettings) {
  (void)pdev;
  (void)privateSettings;
  return 0;
}
