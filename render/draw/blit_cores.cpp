// The bit-block transfer cores behind DrvBitBlt, DrvStretchBlt, DrvCopyBits,
// DrvStretchBltROP and DrvGradientFill (see draw_entries.h): source-free
// raster operations fill the target rectangle with the brush; every other
// one sends the source as an image and lets the printer combine source,
// brush and page by the ROP3 and scale the image to its destination.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "render/device/gstate_cache.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/device/row_compression.h"
#include "render/draw/core_interface.h"
#include "render/draw/draw_entries.h"
#include "render/draw/images.h"
#include "render/draw/path_ops.h"

namespace {

OEMDEV* Settings(Rdr_Pdev* pdev) {
  return &Rdr_GetSettings(pdev)->DevMode.oemPrivate;
}

bool Monochrome(Rdr_Pdev* pdev) {
  return Settings(pdev)->nColorMode == 1;
}

// Print black of images: every grey other than white goes out black.
bool ImagePrintBlack(Rdr_Pdev* pdev) {
  const OEMDEV& s = *Settings(pdev);
  return s.bPrintBlack != 0 && s.nPrintBlack == 1 && pdev->dwHostDrawing == 0;
}

// Print black of gradient fills: not while an overlay form is made or
// printed under it.
bool GradientPrintBlack(Rdr_Pdev* pdev) {
  const OEMDEV& s = *Settings(pdev);
  if (s.bPrintBlack == 0 || pdev->dwHostDrawing != 0) return false;
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  const int overlay = config != nullptr ? config->Overlay_DlgType : 0;
  if (overlay == 1 && (s.bCreateForm != 0 || s.bOverlay != 0)) return false;
  if (overlay == 2 &&
      (s.nOverlay_Switch_op == 1 || s.nOverlay_Switch_op == 2 || s.nOverlay_Switch_op == 4))
    return false;
  return true;
}

bool SourceFree(BYTE rop3) {
  return (((rop3 >> 2) ^ rop3) & 0x33) == 0;
}

bool DeepSource(const SURFOBJ* source) {
  return source != nullptr &&
         (source->iBitmapFormat == BMF_16BPP || source->iBitmapFormat == BMF_24BPP ||
          source->iBitmapFormat == BMF_32BPP);
}

// An engine bitmap, locked, freed with the object. Bottom-up, as the JPEG
// encoder takes its rows: a whole reduced image is encoded from it without
// a copy.
class TempSurface {
 public:
  TempSurface(SIZEL size, ULONG format) {
    if (size.cx <= 0 || size.cy <= 0) return;
    bitmap_ = EngCreateBitmap(size, 0, format, 0, nullptr);
    if (bitmap_ != nullptr) surface_ = EngLockSurface(reinterpret_cast<HSURF>(bitmap_));
  }
  ~TempSurface() { Free(); }
  TempSurface(const TempSurface&) = delete;
  TempSurface& operator=(const TempSurface&) = delete;

  SURFOBJ* get() const { return surface_; }
  // False when the surface could not be deleted.
  bool Free() {
    if (surface_ != nullptr) EngUnlockSurface(surface_);
    surface_ = nullptr;
    bool ok = true;
    if (bitmap_ != nullptr) ok = EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_)) != FALSE;
    bitmap_ = nullptr;
    return ok;
  }

 private:
  HBITMAP bitmap_ = nullptr;
  SURFOBJ* surface_ = nullptr;
};

// The source area into an 8-bit surface of the source's size (grey, or
// black and white under print black), then sent as an image. -1 when the
// surface cannot be made, 0 when the conversion had nothing, else the
// image writer's answer.
int WriteConverted(Rdr_Pdev* pdev, CLIPOBJ* clip, SURFOBJ* source, LONG width, LONG height,
                   const POINTL* origin, const RECTL* destination, XLATEOBJ* xlate, bool printBlack,
                   int noJpeg, int noProbe) {
  TempSurface grey(source->sizlBitmap, BMF_8BPP);
  if (grey.get() == nullptr) return -1;
  const int converted =
      printBlack ? Draw_ConvertToBlackWhite8(pdev, source, width, height, origin, xlate, grey.get())
                 : Draw_ConvertToGray8(pdev, source, width, height, origin, xlate, grey.get());
  if (!converted) return 0;
  return Draw_WriteImage(pdev, clip, grey.get(), width, height, origin, destination, nullptr,
                         noJpeg, noProbe);
}

bool Intersect(RECTL* out, const RECTL& a, const RECTL& b) {
  out->left = std::max(a.left, b.left);
  out->top = std::max(a.top, b.top);
  out->right = std::min(a.right, b.right);
  out->bottom = std::min(a.bottom, b.bottom);
  return out->left < out->right && out->top < out->bottom;
}

}  // namespace

BOOL Draw_BitBltCore(Rdr_Pdev* pdev, SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                     XLATEOBJ* xlate, RECTL* targetRect, POINTL* sourceOrigin, POINTL* maskOrigin,
                     BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
  (void)target;
  (void)mask;
  (void)maskOrigin;
  if (pdev == nullptr) return FALSE;
  const BYTE rop3 = static_cast<BYTE>(rop4);
  const bool mono = Monochrome(pdev);
  const bool printBlack = ImagePrintBlack(pdev);
  const bool sourceFree = SourceFree(rop3);

  Draw_ApplyClip(pdev, clip, 0);
  Draw_Core().IsDrawableBrush(pdev, brush);
  Draw_SelectBrush(
      pdev, brush, brushOrigin,
      sourceFree && targetRect != nullptr && printBlack ? DRAW_ROLE_FILL : DRAW_ROLE_PLAIN);
  Xl_SetRopOpaque(pdev, rop3);
  Xl_SetFillModeCached(pdev, 0);
  if (targetRect == nullptr) return TRUE;

  if (sourceFree) {
    Draw_SelectPen(pdev, nullptr, nullptr, nullptr, DRAW_ROLE_PLAIN);
    const SHORT box[4] = {static_cast<SHORT>(targetRect->left), static_cast<SHORT>(targetRect->top),
                          static_cast<SHORT>(targetRect->right),
                          static_cast<SHORT>(targetRect->bottom)};
    Draw_WriteRectangle(pdev, 2, box);
    Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
    const OEMDEV& s = settings->DevMode.oemPrivate;
    if (settings->DevSettings.OptionBlock.nEMFSpool == 0 && s.bCreateForm == 0 &&
        s.nOverlay_Switch_op != 1 && s.bChkBlankRatio != 0 && Rdr_DrawingLeavesInk(pdev, 0)) {
      RECTL rect = *targetRect;
      if (clip == nullptr || Intersect(&rect, *targetRect, clip->rclBounds))
        Draw_Core().AddRectToList(pdev, &rect);
    }
    return TRUE;
  }

  if (source == nullptr) return TRUE;
  const LONG width = targetRect->right - targetRect->left;
  const LONG height = targetRect->bottom - targetRect->top;
  if (mono && DeepSource(source)) {
    return WriteConverted(pdev, clip, source, width, height, sourceOrigin, targetRect, xlate,
                          printBlack, 1, 0) < 0
               ? FALSE
               : TRUE;
  }
  Draw_WriteImage(pdev, clip, source, width, height, sourceOrigin, targetRect, xlate, 1, 0);
  return TRUE;
}

BOOL Draw_StretchBltCore(Rdr_Pdev* pdev, CLIPOBJ* clip, SURFOBJ* source, LONG width, LONG height,
                         POINTL* sourceOrigin, RECTL* destRect, XLATEOBJ* xlate,
                         COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin, POINTL* maskOrigin,
                         BRUSHOBJ* brush, ROP4 rop4, int noClip, int gradient) {
  (void)maskOrigin;
  if (pdev == nullptr) return FALSE;
  const bool mono = Monochrome(pdev);
  const bool printBlack = gradient ? GradientPrintBlack(pdev) : ImagePrintBlack(pdev);

  if (!noClip) Draw_ApplyClip(pdev, clip, 0);
  Draw_SelectBrush(pdev, brush, nullptr, DRAW_ROLE_PLAIN);
  Xl_SetRopOpaque(pdev, static_cast<BYTE>(rop4));
  Draw_SelectPen(pdev, nullptr, nullptr, nullptr, DRAW_ROLE_PLAIN);
  Xl_SetFillModeCached(pdev, 0);
  if (destRect == nullptr || source == nullptr) return TRUE;

  // Destination extents and the normalised rectangle.
  const bool jpegAlways = Settings(pdev)->nCompressMode == RDR_COMPRESS_MODE_JPEG_ALWAYS;
  LONG destWidth = destRect->right - destRect->left;
  LONG destHeight = destRect->bottom - destRect->top;
  if (jpegAlways) destWidth = std::labs(destWidth), destHeight = std::labs(destHeight);
  RECTL destination = *destRect;
  bool flipped = false, upsideDown = false;
  if (destination.right < destination.left) {
    std::swap(destination.left, destination.right);
    flipped = true;
  }
  if (destination.bottom < destination.top) {
    std::swap(destination.top, destination.bottom);
    flipped = upsideDown = true;
  }

  POINTL origin = sourceOrigin != nullptr ? *sourceOrigin : POINTL{0, 0};
  // The source read upside down: a view whose rows run from the area's last
  // row up.
  SURFOBJ view;
  SURFOBJ* current = source;
  if (upsideDown) {
    LONG y0 = std::max<LONG>(origin.y, 0);
    const LONG rows = std::min(height - (y0 - origin.y), source->sizlBitmap.cy - y0);
    if (rows <= 0 || source->pvScan0 == nullptr) return TRUE;
    view = *source;
    view.pvScan0 = static_cast<BYTE*>(source->pvScan0) +
                   static_cast<ptrdiff_t>(y0 + rows - 1) * source->lDelta;
    view.lDelta = -source->lDelta;
    view.sizlBitmap.cy = rows;
    view.pvBits = view.lDelta < 0 ? static_cast<BYTE*>(view.pvScan0) +
                                        static_cast<ptrdiff_t>(rows - 1) * view.lDelta
                                  : view.pvScan0;
    current = &view;
    origin.y = 0;
    height = rows;
  }

  // Very large JPEG sources are reduced first, and a reduction of the image
  // copies the source area at its own size: the printer scales.
  const bool reduce =
      jpegAlways && pdev->lCompression == XL_COMPRESS_JPEG && width >= 1024 && height >= 1024;
  SIZEL size = {width, height};
  if (reduce) {
    if (width >= 2048 || height >= 2048) {
      size = {width / 2, height / 2};
    } else if (width >= height) {
      size = {1024, static_cast<LONG>(static_cast<int64_t>(height) * 1024 / width)};
    } else {
      size = {static_cast<LONG>(static_cast<int64_t>(width) * 1024 / height), 1024};
    }
  }
  const bool enlarging =
      static_cast<int64_t>(destWidth) * destHeight >= static_cast<int64_t>(width) * height ||
      flipped;
  std::unique_ptr<TempSurface> copy;
  if (!enlarging || reduce) {
    copy = std::make_unique<TempSurface>(size, current->iBitmapFormat);
    if (copy->get() == nullptr) return FALSE;
    RECTL to = {0, 0, size.cx, size.cy};
    RECTL from = {origin.x, origin.y, origin.x + width, origin.y + height};
    if (!EngStretchBlt(copy->get(), current, nullptr, nullptr, nullptr, colorAdjust, halftoneOrigin,
                       &to, &from, nullptr, COLORONCOLOR))
      return FALSE;
    current = copy->get();
    origin = {0, 0};
  }

  if (mono && DeepSource(current)) {
    if (WriteConverted(pdev, clip, current, width, height, &origin, &destination, xlate, printBlack,
                       0, gradient) < 0)
      return FALSE;
  } else {
    Draw_WriteImage(pdev, clip, current, width, height, &origin, &destination, xlate, 0, gradient);
  }
  return copy == nullptr || copy->Free() ? TRUE : FALSE;
}
