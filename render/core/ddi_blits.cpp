// The DDI entries that move pixels and draw text (DrvTextOut, DrvBitBlt,
// DrvCopyBits, DrvStretchBlt, DrvStretchBltROP, DrvGradientFill).
//
// Each entry hands its call to a drawing core when the driver draws it, or
// back to the engine's own function. Masked stretches and gradient fills are
// first drawn by the engine into a temporary bitmap, which then goes out as
// an image; stretches into an inverted rectangle are sent from a mirrored
// copy of the source, so that the printer receives the picture as it is to
// appear.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "render/core/ddi_drawing.h"
#include "render/core/ddi_entries.h"
#include "render/core/draw_bitmaps.h"
#include "render/core/surface.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/draw/draw_entries.h"

namespace {

constexpr ULONG kWhite = 0xFFFFFF;
constexpr ROP4 kSourceCopy = 0xCCCC;
constexpr ROP4 kSourceCopyRop3 = 0xCC;
constexpr DWORD kPowerPointVersionKept = 12;
constexpr char16_t kPowerPoint[] = u"POWERPNT.EXE";

OEMDEV* SettingsOf(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

HDEV EngineDevice(const Rdr_Pdev* pdev) {
  return static_cast<HDEV>(static_cast<HANDLE>(pdev->hEngineDevice));
}

RECTL Ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

// The first 15 characters of the application name, ASCII case ignored.
bool IsPowerPoint(const WCHAR* name) {
  for (size_t i = 0; i < 15; ++i) {
    char16_t a = name[i], b = kPowerPoint[i];
    if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - u'a' + u'A');
    if (a != b) return false;
    if (a == 0) return true;
  }
  return true;
}

// PowerPoint paints a white (or black, or all-ones) rectangle over every
// page before its content; on request that first fill is dropped so that a
// background watermark stays visible. Version 12 does not need it.
bool DropsPresentationBackground(Rdr_Pdev* pdev, BRUSHOBJ* brush, ROP4 rop4) {
  const OEMDEV* oemdev = SettingsOf(pdev);
  if (oemdev->bPPTRmvWhiteBkg == 0 || !IsPowerPoint(oemdev->wszAppName) ||
      oemdev->dwAppVersion == kPowerPointVersionKept)
    return false;
  if (brush == nullptr || brush->iSolidColor == 0xFFFFFFFF) return false;
  const BYTE rop3 = static_cast<BYTE>(rop4 & 0xFF);
  const ULONG color = brush->iSolidColor;
  return (rop3 == 0xF0 && color == kWhite) || (rop3 == 0x0F && color == 0) || rop3 == 0xFF;
}

// The colour adjustment and mode the engine's stretch gets: the record's
// adjustment unless the caller's is to be kept (or the caller's own is
// wanted by the entry), HALFTONE unless the caller's mode is to be kept.
struct StretchSetup {
  COLORADJUSTMENT own;
  COLORADJUSTMENT* adjust;
  ULONG mode;
};
StretchSetup EngineStretchSetup(Rdr_Pdev* pdev, COLORADJUSTMENT* callerAdjust, ULONG callerMode,
                                bool callerAdjustWanted) {
  StretchSetup s{};
  s.own = pdev->ColorAdjust;
  s.adjust = &s.own;
  const DWORD xfer = pdev->dwTransferSwitches;
  if (callerAdjust != nullptr && (callerAdjustWanted || (xfer & RDR_XFER_CALLER_ADJUSTMENT) != 0))
    s.adjust = callerAdjust;
  s.mode = (xfer & RDR_XFER_CALLER_MODE) != 0 ? callerMode : HALFTONE;
  return s;
}

// The source of a stretch into a rectangle that may be inverted: the target
// rectangle put in order, and the source (with its rectangle) mirrored where
// the target was inverted against the source rectangle. When the mirrored
// copy cannot be made, the source is used as it is.
class StretchSource {
 public:
  StretchSource(SURFOBJ* source, const RECTL& target, const RECTL& sourceRect)
      : surface_(source), target_(target), source_(sourceRect) {
    ULONG flags = 0;
    if (target_.left > target_.right) flags ^= RDR_MIRROR_HORIZONTAL;
    if (target_.top > target_.bottom) flags ^= RDR_MIRROR_VERTICAL;
    if (source_.left > source_.right) flags ^= RDR_MIRROR_HORIZONTAL;
    if (source_.top > source_.bottom) flags ^= RDR_MIRROR_VERTICAL;
    target_ = Ordered(target_);
    source_ = Ordered(source_);
    if (flags != 0 && source != nullptr) Mirror(source, flags);
  }
  ~StretchSource() {
    if (locked_ != nullptr) EngUnlockSurface(locked_);
    if (bitmap_ != nullptr) EngDeleteSurface(bitmap_);
    if (bits_ != nullptr) EngFreeMem(bits_);
  }
  StretchSource(const StretchSource&) = delete;
  StretchSource& operator=(const StretchSource&) = delete;

  SURFOBJ* surface() const { return surface_; }
  RECTL* target() { return &target_; }
  POINTL* origin() {
    origin_ = POINTL{source_.left, source_.top};
    return &origin_;
  }
  LONG width() const { return source_.right - source_.left; }
  LONG height() const { return source_.bottom - source_.top; }

 private:
  void Mirror(SURFOBJ* source, ULONG flags) {
    const SIZEL size = source->sizlBitmap;
    bits_ = Rdr_MirrorBits(static_cast<const BYTE*>(source->pvScan0), size.cx, size.cy,
                           source->iBitmapFormat, source->lDelta, flags);
    if (bits_ == nullptr) return;
    const LONG stride = source->lDelta < 0 ? -source->lDelta : source->lDelta;
    HBITMAP bitmap = EngCreateBitmap(size, stride, source->iBitmapFormat, 0, bits_);
    if (bitmap == nullptr) return;
    bitmap_ = reinterpret_cast<HSURF>(bitmap);
    locked_ = EngLockSurface(bitmap_);
    if (locked_ == nullptr) return;
    surface_ = locked_;
    // The same part of the picture lies mirrored in the copy.
    if (flags & RDR_MIRROR_HORIZONTAL) {
      const LONG w = width();
      source_.left = size.cx - source_.left - w;
      source_.right = source_.left + w;
    }
    if (flags & RDR_MIRROR_VERTICAL) {
      const LONG h = height();
      source_.top = size.cy - source_.top - h;
      source_.bottom = source_.top + h;
    }
  }

  SURFOBJ* surface_;
  RECTL target_;
  RECTL source_;
  POINTL origin_{};
  BYTE* bits_ = nullptr;
  HSURF bitmap_ = nullptr;
  SURFOBJ* locked_ = nullptr;
};

// A stretch the driver draws: the source area, mirrored where the target
// rectangle is inverted, into the target rectangle put in order.
BOOL StretchMirrored(Rdr_Pdev* pdev, CLIPOBJ* clip, SURFOBJ* source, XLATEOBJ* xlate,
                     COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin, RECTL* targetRect,
                     RECTL* sourceRect, POINTL* maskPoint, BRUSHOBJ* brush, ROP4 rop4) {
  if (source == nullptr || targetRect == nullptr || sourceRect == nullptr) return FALSE;
  StretchSource from(source, *targetRect, *sourceRect);
  return Draw_StretchBltCore(pdev, clip, from.surface(), from.width(), from.height(), from.origin(),
                             from.target(), xlate, colorAdjust, halftoneOrigin, maskPoint, brush,
                             rop4, 0, 0);
}

// Shifts a clip object's bounds, and back when it goes out of scope.
class ClipShift {
 public:
  ClipShift(CLIPOBJ* clip, LONG dx, LONG dy) : clip_(clip), dx_(dx), dy_(dy) { Move(1); }
  ~ClipShift() { Move(-1); }
  ClipShift(const ClipShift&) = delete;
  ClipShift& operator=(const ClipShift&) = delete;

 private:
  void Move(LONG sign) {
    if (clip_ == nullptr) return;
    clip_->rclBounds.left += sign * dx_;
    clip_->rclBounds.right += sign * dx_;
    clip_->rclBounds.top += sign * dy_;
    clip_->rclBounds.bottom += sign * dy_;
  }
  CLIPOBJ* clip_;
  LONG dx_, dy_;
};

// A temporary bitmap released when it goes out of scope.
class TempBitmap {
 public:
  TempBitmap(Rdr_Pdev* pdev, LONG width, LONG height, ULONG format)
      : surface_(Rdr_CreateTempBitmap(EngineDevice(pdev), &handle_, width, height, format)) {
    if (surface_ != nullptr) {
      RECTL whole{0, 0, width, height};
      EngEraseSurface(surface_, &whole, kWhite);
    }
  }
  ~TempBitmap() { Rdr_ReleaseTempBitmap(surface_, handle_); }
  TempBitmap(const TempBitmap&) = delete;
  TempBitmap& operator=(const TempBitmap&) = delete;
  SURFOBJ* surface() const { return surface_; }

 private:
  HSURF handle_ = nullptr;
  SURFOBJ* surface_;
};

// The gradient's shapes as the current path: each triangle a closed
// subpath, each rectangle a rectangle path.
void WriteGradientShapes(Rdr_Pdev* pdev, const TRIVERTEX* vertices, ULONG vertexCount,
                         const void* mesh, ULONG meshCount, ULONG mode) {
  auto point = [](const TRIVERTEX& v, SHORT* xy) {
    xy[0] = static_cast<SHORT>(v.x);
    xy[1] = static_cast<SHORT>(v.y);
  };
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  for (ULONG m = 0; m < meshCount; ++m) {
    if (mode == GRADIENT_FILL_TRIANGLE) {
      const GRADIENT_TRIANGLE& t = static_cast<const GRADIENT_TRIANGLE*>(mesh)[m];
      if (t.Vertex1 >= vertexCount || t.Vertex2 >= vertexCount || t.Vertex3 >= vertexCount)
        continue;
      SHORT start[2], rest[4];
      point(vertices[t.Vertex1], start);
      point(vertices[t.Vertex2], rest);
      point(vertices[t.Vertex3], rest + 2);
      Xl_SetCursor(out, start[0], start[1]);
      Draw_EmitLinePath(pdev, 2, rest);
      Draw_EmitCloseSubPath(pdev);
    } else {
      const GRADIENT_RECT& g = static_cast<const GRADIENT_RECT*>(mesh)[m];
      if (g.UpperLeft >= vertexCount || g.LowerRight >= vertexCount) continue;
      const TRIVERTEX& a = vertices[g.UpperLeft];
      const TRIVERTEX& b = vertices[g.LowerRight];
      const RECTL r = Ordered(RECTL{a.x, a.y, b.x, b.y});
      const SHORT box[4] = {static_cast<SHORT>(r.left), static_cast<SHORT>(r.top),
                            static_cast<SHORT>(r.right), static_cast<SHORT>(r.bottom)};
      Draw_EmitRectangle(pdev, 2, box, 1);
    }
  }
}

void ShiftVertices(TRIVERTEX* vertices, ULONG count, LONG dx, LONG dy) {
  for (ULONG i = 0; i < count; ++i) {
    vertices[i].x += dx;
    vertices[i].y += dy;
  }
}

}  // namespace

BOOL WINAPI DrvTextOut(SURFOBJ* target, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                       RECTL* extraRects, RECTL* opaqueRect, BRUSHOBJ* foreBrush,
                       BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix) {
  Rdr_Pdev* pdev = Rdr_DrawingRecord(target);
  if (pdev == nullptr)
    return EngTextOut(target, string, font, clip, extraRects, opaqueRect, foreBrush, opaqueBrush,
                      brushOrigin, mix);
  // Text is drawn in every band: the text code places it on the page.
  if (Rdr_SkipsDrawing(pdev, false)) return TRUE;
  return Draw_TextOutCore(target, string, font, clip, extraRects, opaqueRect, foreBrush,
                          opaqueBrush, brushOrigin, mix);
}

BOOL WINAPI DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                      XLATEOBJ* xlate, RECTL* targetRect, POINTL* sourcePoint, POINTL* maskPoint,
                      BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
  Rdr_Pdev* pdev = Rdr_DrawingRecord(target);
  if (pdev == nullptr)
    return EngBitBlt(target, source, mask, clip, xlate, targetRect, sourcePoint, maskPoint, brush,
                     brushOrigin, rop4);
  if (pdev->dwDrawn == 0) {
    pdev->dwDrawn = 1;
    if (DropsPresentationBackground(pdev, brush, rop4)) return TRUE;
  }
  if (Rdr_SkipsDrawing(pdev, true)) return TRUE;
  if ((pdev->dwDrawingSwitches & RDR_DRAW_BITBLT) == 0) return FALSE;
  return Draw_BitBltCore(pdev, target, source, mask, clip, xlate, targetRect, sourcePoint,
                         maskPoint, brush, brushOrigin, rop4);
}

BOOL WINAPI DrvCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                        RECTL* targetRect, POINTL* sourcePoint) {
  // The device surface has no pixels to copy from: what is read from it is
  // white.
  if (source != nullptr && source->iType != STYPE_BITMAP && target != nullptr &&
      targetRect != nullptr)
    EngEraseSurface(target, targetRect, xlate != nullptr ? XLATEOBJ_iXlate(xlate, kWhite) : kWhite);
  if (target == nullptr || target->iType != STYPE_DEVICE) return FALSE;
  Rdr_Pdev* pdev = Rdr_DrawingRecord(target);
  if (pdev == nullptr) return EngCopyBits(target, source, clip, xlate, targetRect, sourcePoint);
  if (Rdr_SkipsDrawing(pdev, true)) return TRUE;
  if (targetRect != nullptr && sourcePoint != nullptr && source != nullptr) {
    const LONG tw = targetRect->right - targetRect->left;
    const LONG th = targetRect->bottom - targetRect->top;
    if (pdev->dwImageSwitches & RDR_IMAGE_STRETCH) {
      const LONG sw = source->sizlBitmap.cx, sh = source->sizlBitmap.cy;
      const bool whole = static_cast<int64_t>(sw) * sh == static_cast<int64_t>(tw) * th;
      return Draw_StretchBltCore(pdev, clip, source, whole ? sw : tw, whole ? sh : th, sourcePoint,
                                 targetRect, xlate, nullptr, nullptr, nullptr, nullptr, kSourceCopy,
                                 0, 0);
    }
    COLORADJUSTMENT adjust = pdev->ColorAdjust;
    POINTL halftone{0, 0};
    RECTL sourceRect{sourcePoint->x, sourcePoint->y, sourcePoint->x + tw, sourcePoint->y + th};
    return EngStretchBlt(target, source, nullptr, clip, xlate, &adjust, &halftone, targetRect,
                         &sourceRect, nullptr, HALFTONE);
  }
  if (pdev->dwSurfaceKind == RDR_SURFACE_DEVICE) return TRUE;
  return EngCopyBits(target, source, clip, xlate, targetRect, sourcePoint);
}

BOOL WINAPI DrvStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                          XLATEOBJ* xlate, COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin,
                          RECTL* targetRect, RECTL* sourceRect, POINTL* maskPoint, ULONG mode) {
  Rdr_Pdev* pdev = Rdr_DrawingRecord(target);
  if (pdev == nullptr)
    return EngStretchBlt(target, source, mask, clip, xlate, colorAdjust, halftoneOrigin, targetRect,
                         sourceRect, maskPoint, mode);
  if (Rdr_SkipsDrawing(pdev, true)) return TRUE;
  if ((pdev->dwImageSwitches & RDR_IMAGE_STRETCH) == 0) {
    StretchSetup s = EngineStretchSetup(pdev, colorAdjust, mode, false);
    return EngStretchBlt(target, source, mask, clip, xlate, s.adjust, halftoneOrigin, targetRect,
                         sourceRect, maskPoint, s.mode);
  }
  return StretchMirrored(pdev, clip, source, xlate, colorAdjust, halftoneOrigin, targetRect,
                         sourceRect, maskPoint, nullptr, kSourceCopy);
}

BOOL WINAPI DrvStretchBltROP(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                             XLATEOBJ* xlate, COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin,
                             RECTL* targetRect, RECTL* sourceRect, POINTL* maskPoint, ULONG mode,
                             BRUSHOBJ* brush, DWORD rop4) {
  Rdr_Pdev* pdev = Rdr_DrawingRecord(target);
  if (pdev == nullptr)
    return EngStretchBltROP(target, source, mask, clip, xlate, colorAdjust, halftoneOrigin,
                            targetRect, sourceRect, maskPoint, mode, brush, rop4);
  if (Rdr_SkipsDrawing(pdev, true)) return TRUE;
  const bool driverDraws = (pdev->dwImageSwitches & RDR_IMAGE_STRETCH_ROP) != 0;
  POINTL halftone{0, 0};
  if (halftoneOrigin != nullptr) Rdr_ToBandOrigin(pdev, &halftone, halftoneOrigin);

  if (mask != nullptr && targetRect != nullptr) {
    // The engine applies the mask into a white bitmap of the target's size,
    // which then goes out as an image.
    const RECTL area = Ordered(*targetRect);
    TempBitmap bitmap(pdev, area.right - area.left, area.bottom - area.top, BMF_24BPP);
    if (bitmap.surface() == nullptr) return FALSE;
    StretchSetup s = EngineStretchSetup(pdev, colorAdjust, HALFTONE, driverDraws);
    RECTL shifted{targetRect->left - area.left, targetRect->top - area.top,
                  targetRect->right - area.left, targetRect->bottom - area.top};
    BOOL drawn;
    {
      ClipShift shift(clip, -area.left, -area.top);
      drawn = EngStretchBltROP(bitmap.surface(), source, mask, clip, xlate, s.adjust, &halftone,
                               &shifted, sourceRect, maskPoint, HALFTONE, brush, rop4);
    }
    if (drawn) {
      RECTL destination = area;
      POINTL origin{0, 0};
      // The bitmap holds the device's own colours: no translation.
      Draw_StretchBltCore(pdev, clip, bitmap.surface(), area.right - area.left,
                          area.bottom - area.top, &origin, &destination, nullptr, nullptr, nullptr,
                          nullptr, nullptr, kSourceCopyRop3, 0, 0);
    }
    return drawn;
  }
  if (!driverDraws) {
    StretchSetup s = EngineStretchSetup(pdev, colorAdjust, mode, false);
    return EngStretchBltROP(target, source, mask, clip, xlate, s.adjust, &halftone, targetRect,
                            sourceRect, maskPoint, s.mode, brush, rop4);
  }
  return StretchMirrored(pdev, clip, source, xlate, colorAdjust, halftoneOrigin, targetRect,
                         sourceRect, maskPoint, brush, rop4);
}

BOOL WINAPI DrvGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices,
                            ULONG vertexCount, PVOID mesh, ULONG meshCount, RECTL* extents,
                            POINTL* ditherOrigin, ULONG mode) {
  Rdr_Pdev* pdev = Rdr_DrawingRecord(target);
  if (pdev == nullptr)
    return EngGradientFill(target, clip, xlate, vertices, vertexCount, mesh, meshCount, extents,
                           ditherOrigin, mode);
  if (Rdr_SkipsDrawing(pdev, true)) return TRUE;
  if (ditherOrigin == nullptr || extents == nullptr || vertices == nullptr || mesh == nullptr)
    return EngGradientFill(target, clip, xlate, vertices, vertexCount, mesh, meshCount, extents,
                           nullptr, mode);

  // The engine draws the gradient into a white bitmap of the extents' size.
  const RECTL area = Ordered(*extents);
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  TempBitmap bitmap(pdev, width, height, BMF_32BPP);
  if (bitmap.surface() == nullptr) return FALSE;
  POINTL dither{0, 0};
  Rdr_ToBandOrigin(pdev, &dither, ditherOrigin);
  RECTL shifted{0, 0, width, height};
  BOOL drawn;
  {
    ClipShift shift(clip, -area.left, -area.top);
    ShiftVertices(vertices, vertexCount, -area.left, -area.top);
    drawn = EngGradientFill(bitmap.surface(), clip, xlate, vertices, vertexCount, mesh, meshCount,
                            &shifted, &dither, mode);
    ShiftVertices(vertices, vertexCount, area.left, area.top);
  }
  if (!drawn) return FALSE;

  // The gradient's shapes become the clip through which the bitmap is sent.
  const SIZEL size = bitmap.surface()->sizlBitmap;
  const bool whole =
      static_cast<int64_t>(size.cx) * size.cy == static_cast<int64_t>(width) * height;
  Draw_ResetClipToPrintable(pdev);
  Xl_SetClipModeCached(pdev, 0);
  Xl_NewPath(Rdr_OutputOf(pdev));
  WriteGradientShapes(pdev, vertices, vertexCount, mesh, meshCount, mode);
  Draw_ReplaceClipWithPageRect(pdev, 0);
  RECTL destination = area;
  POINTL origin{0, 0};
  Draw_StretchBltCore(pdev, clip, bitmap.surface(), whole ? size.cx : width,
                      whole ? size.cy : height, &origin, &destination, xlate, nullptr, nullptr,
                      nullptr, nullptr, kSourceCopyRop3, 1, 1);
  // The printer's clip is now the gradient's: the next clip is sent anew.
  pdev->dwClipIdentity = 0;
  std::memset(pdev->ClipKinds, 0, sizeof pdev->ClipKinds);
  return drawn;
}
