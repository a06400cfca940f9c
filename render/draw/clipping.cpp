// Clipping (see clipping.h).
#include "render/draw/clipping.h"

#include <cstring>

#include "common/paper_lookup.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/paper_resolution.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/draw/core_interface.h"
#include "render/draw/draw_entries.h"
#include "render/draw/path_ops.h"
#include "render/draw/path_walker.h"

namespace {

// Clip modes: non-zero winding for paths, even-odd for rectangles.
constexpr BYTE kClipNonZero = 0;
// Even-odd and non-zero winding agree on a single rectangle; they part only where a path overlaps
// itself or nests.
constexpr BYTE kClipEvenOdd = 1;

OEMDEV* PrivateSettings(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

// With either layout on, the extent comes from PageExtent, and neither shortcut that spares a
// printable rectangle applies.
bool NupOrBooklet(Rdr_Pdev* pdev) {
  return Draw_Core().NupMode(Rdr_GetSettings(pdev)) != 0 ||
         Draw_Core().IsBookletMode(PrivateSettings(pdev));
}

// The page comes out on its own paper: a user paper, or an output paper of
// the page's size.
bool PageIsItsPaper(Rdr_Pdev* pdev) {
  const OEMDEV* oemdev = PrivateSettings(pdev);
  if (Cfg_IsUserDefinedPaperId(oemdev->nPaperSize)) return true;
  DWORD size[2] = {0, 0};
  // A failed size lookup counts as no match, so callers write the printable rectangle instead of
  // relying on the page itself.
  if (!Rdr_GetPaperSize(Rdr_GetConfig(), oemdev, size, nullptr)) return false;
  const Rdr_PageGeometry& page = pdev->Geometry[2];
  const auto w = static_cast<DWORD>(page.lPaperWidth), h = static_cast<DWORD>(page.lPaperHeight);
  // The job's page geometry is turned for landscape pages; the paper is not.
  return (size[0] == w && size[1] == h) || (size[0] == h && size[1] == w);
}

bool PosterNup(const OEMDEV* oemdev) {
  return oemdev->bNup != 0 && (oemdev->nNup == 7 || oemdev->nNup == 8 || oemdev->nNup == 9);
}

// Brings a coordinate into the uint16 range of the page boxes: -5 becomes 0 and 70000 becomes
// 65535, where a bare cast would wrap 70000 to 4464.
WORD Clamp16(LONG v) {
  return static_cast<WORD>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v);
}

}  // namespace

void Draw_GetPrintableExtent(Rdr_Pdev* pdev, LONG* width, LONG* height) {
  const OEMDEV* oemdev = PrivateSettings(pdev);
  if (NupOrBooklet(pdev)) {
    Draw_Core().PageExtent(pdev, width, height);
    if (oemdev->bScaleAuto == 0) {
      const LONG fit = Draw_Core().FitScale(pdev);
      // The fixed zoom as a whole percentage of the fitting scale. With nScale 50 and fit 80, d is
      // 62 (62.5 cut off), and a width of 4960 becomes 4960 * 100 / 62 = 8000: the smaller the
      // zoom, the larger the extent.
      const LONG d = fit != 0 ? oemdev->nScale * 100 / fit : 0;
      // A zoom of 0 would divide by zero; the page then stays unscaled.
      if (d > 0) {
        *width = *width * 100 / d;
        *height = *height * 100 / d;
      }
    }
    return;
  }
  WORD x = 0, y = 0;
  Draw_Core().ZoomedPrintableSize(pdev, &x, &y);
  *width = x;
  *height = y;
}

void Draw_ForgetClipPath(Rdr_Pdev* pdev) {
  Rdr_FreePathCache(pdev);
}

void Draw_IntersectPrintableRect(Rdr_Pdev* pdev, BYTE region) {
  if (!NupOrBooklet(pdev) && PageIsItsPaper(pdev) && PrivateSettings(pdev)->bScaleAuto != 0) return;
  LONG width = 0, height = 0;
  Draw_GetPrintableExtent(pdev, &width, &height);
  const WORD box[4] = {0, 0, Clamp16(width), Clamp16(height)};
  // The rectangle has to be the current path before the next call, because SetClipIntersect takes
  // its shape from that path.
  Draw_WritePageRectanglePath(pdev, 2, box, FALSE);
  Xl_SetClipIntersect(Rdr_OutputOf(pdev), region);
}

void Draw_ClipToRectangle(Rdr_Pdev* pdev, BYTE region, LONG left, LONG top, LONG right,
                          LONG bottom) {
  Xl_SetClipRectangle(Rdr_OutputOf(pdev), static_cast<SHORT>(left), static_cast<SHORT>(top),
                      static_cast<SHORT>(right), static_cast<SHORT>(bottom), region);
  // The clip is now narrower than the printable area, so the flag drops and the next
  // Draw_ResetClipToPrintable writes the page clip again.
  pdev->dwPageClipState = 0;
  Draw_IntersectPrintableRect(pdev, region);
}

void Draw_ClipToPageRectangle(Rdr_Pdev* pdev, BYTE region, LONG left, LONG top, LONG right,
                              LONG bottom) {
  Xl_SetClipRectangleUnsigned(Rdr_OutputOf(pdev), Clamp16(left), Clamp16(top), Clamp16(right),
                              Clamp16(bottom), region);
  pdev->dwPageClipState = 0;
  Draw_IntersectPrintableRect(pdev, region);
}

// SetClipReplace turns the current path into the clip, so the caller must have built that path
// beforehand.
void Draw_ReplaceClipWithPageRect(Rdr_Pdev* pdev, BYTE region) {
  Xl_SetClipReplace(Rdr_OutputOf(pdev), region);
  pdev->dwPageClipState = 0;
  Draw_IntersectPrintableRect(pdev, region);
}

void Draw_ResetClipToPrintable(Rdr_Pdev* pdev) {
  // A non-zero flag means the printable clip is already in force. Code that sets another clip must
  // clear the flag, or this return leaves that clip standing.
  if (pdev->dwPageClipState != 0) return;
  const OEMDEV* oemdev = PrivateSettings(pdev);
  if (!NupOrBooklet(pdev) && PageIsItsPaper(pdev) && !PosterNup(oemdev) &&
      oemdev->bScaleAuto != 0) {
    Xl_SetClipToPage(Rdr_OutputOf(pdev));
    pdev->dwPageClipState = 1;
    return;
  }
  LONG width = 0, height = 0;
  Draw_GetPrintableExtent(pdev, &width, &height);
  Draw_ClipToPageRectangle(pdev, 0, 0, 0, width, height);
  // Set only after the call above, which clears the flag itself.
  pdev->dwPageClipState = 1;
}

int Draw_ApplyClip(Rdr_Pdev* pdev, CLIPOBJ* clip, int region) {
  (void)region;
  // The host's index-tab text is placed on the sheet as it is.
  if (pdev->dwInsertedSheet != 0) return 1;
  if (clip == nullptr) {
    pdev->dwClipIdentity = 0;
    // DC_RECT is not 0, so zeroed kinds match no rectangle and the next rectangle clip is written
    // even if its bounds are the old ones.
    std::memset(pdev->ClipKinds, 0, sizeof pdev->ClipKinds);
  } else {
    const BYTE kinds[4] = {clip->iDComplexity, clip->iFComplexity, clip->iMode, clip->fjOptions};
    const LONG bounds[4] = {clip->rclBounds.left, clip->rclBounds.top, clip->rclBounds.right,
                            clip->rclBounds.bottom};
    // Only rectangles are skipped as repeats; a complex clip is walked again on each call, even
    // with an unchanged iUniq.
    if (clip->iUniq == pdev->dwClipIdentity && clip->iDComplexity == DC_RECT &&
        std::memcmp(kinds, pdev->ClipKinds, sizeof kinds) == 0 &&
        std::memcmp(bounds, pdev->ClipBounds, sizeof bounds) == 0)
      return 1;
    if (clip->iUniq != 0) {
      pdev->dwClipIdentity = clip->iUniq;
      std::memcpy(pdev->ClipKinds, kinds, sizeof kinds);
      // Bounds left from an earlier rectangle do no harm after another kind of clip is recorded,
      // since the kinds then differ and the test above fails first.
      if (clip->iDComplexity == DC_RECT) std::memcpy(pdev->ClipBounds, bounds, sizeof bounds);
    }
    if (clip->iDComplexity == DC_RECT) {
      // This page clip is what remains when the watermark case below skips the rectangle;
      // otherwise Draw_ClipToRectangle replaces it.
      Draw_ResetClipToPrintable(pdev);
      Xl_SetClipModeCached(pdev, kClipEvenOdd);
      // The host's watermark at a fixed zoom keeps the page clip.
      if (!(pdev->dwHostDrawing != 0 && PrivateSettings(pdev)->bScaleAuto == 0))
        Draw_ClipToRectangle(pdev, 0, bounds[0], bounds[1], bounds[2], bounds[3]);
      Draw_ForgetClipPath(pdev);
      return 1;
    }
    if (clip->iDComplexity == DC_COMPLEX) {
      // The path belongs to the driver once handed out, hence EngDeletePath after the walk.
      PATHOBJ* path = CLIPOBJ_ppoGetPath(clip);
      if (path != nullptr) {
        Rdr_WalkPath(pdev, path, TRUE);
        EngDeletePath(path);
      }
      return 1;
    }
  }
  // Reached without a clip object and for complexities other than DC_RECT and DC_COMPLEX, such as
  // DC_TRIVIAL: the whole printable area is open to drawing.
  Draw_ResetClipToPrintable(pdev);
  Xl_SetClipModeCached(pdev, kClipNonZero);
  Draw_ForgetClipPath(pdev);
  return 1;
}
