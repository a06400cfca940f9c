// Coverage rectangles of the page and the blank-ratio measurement.
#include "render/core/coverage.h"
#include "render/core/core_kit.h"
#include "render/core/ddi_drawing.h"

#include <bit>
#include <cstring>

#include "platform/win_base.h"
#include "platform/win_user_draw.h"
#include "render/device/gstate_cache.h"
#include "render/device/pdev.h"
#include "render/device/spool_store.h"
#include "render/device/text_ops.h"

namespace {

// The block grows geometrically (a page of many small objects would
// otherwise copy the whole list for every rectangle): room for at least
// four rectangles, then the next power of two.
DWORD RoomFor(DWORD count) {
  // The capacity is not stored anywhere: Rdr_AddRectToList works it out again from the count, so
  // this rule must give the same answer for as long as a block lives. Counts 5 to 8 give 8, and 9
  // gives 16.
  return count <= 4 ? 4u : std::bit_ceil(count);
}

RECTL* List(Rdr_Pdev* pdev) {
  return static_cast<RECTL*>(Rdr_LiveOf(pdev)->pCoverage);
}

}  // namespace

// out must not be the same rectangle as a or b, since it is cleared before they are read.
// Rectangles that only touch along an edge do not overlap: the result is 0 and out is empty.
int Rdr_IntersectRect(RECTL* out, const RECTL* a, const RECTL* b) {
  if (out == nullptr || a == nullptr || b == nullptr) return 0;
  *out = RECTL{};
  RECT result{};
  const RECT ra{a->left, a->top, a->right, a->bottom};
  const RECT rb{b->left, b->top, b->right, b->bottom};
  const BOOL overlap = IntersectRect(&result, &ra, &rb);
  *out = RECTL{result.left, result.top, result.right, result.bottom};
  return overlap ? 1 : 0;
}

int Rdr_AddRectToList(Rdr_Pdev* pdev, const RECTL* rect) {
  if (pdev == nullptr || rect == nullptr || !Rdr_LineCoverageWanted(pdev)) return 0;
  // Without a list the count is taken as 0, whatever the record holds.
  const DWORD count = List(pdev) != nullptr ? pdev->dwCoverageCount : 0;
  // One more would wrap the count to 0.
  if (count == 0xFFFFFFFFu) return 0;
  RECTL* list = List(pdev);
  // The block is full exactly when the count equals its room: at 4, 8, 16 and so on. With 4
  // stored, RoomFor(5) gives a block of 8; with 5 to 7 stored, the room is 8 and nothing is
  // allocated.
  if (list == nullptr || count == RoomFor(count)) {
    const DWORD room = count == 0 ? RoomFor(1) : RoomFor(count + 1);
    auto* grown = static_cast<RECTL*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(room) * sizeof(RECTL)));
    // On failure the old block and its count are still intact; only the new rectangle is lost.
    if (grown == nullptr) return 0;
    if (list != nullptr) std::memcpy(grown, list, static_cast<size_t>(count) * sizeof(RECTL));
    GlobalFree(list);
    Rdr_SetSlot(pdev->pCoverage, Rdr_LiveOf(pdev)->pCoverage, grown);
    list = grown;
  }
  list[count] = *rect;
  pdev->dwCoverageCount = count + 1;
  return 1;
}

void Rdr_AddTextCoverageRect(Rdr_Pdev* pdev, BOOL wide, BOOL untestable, BOOL doubleByte,
                             const void* text, DWORD count, CLIPOBJ* clip, STROBJ* string) {
  if (pdev == nullptr || string == nullptr || !Rdr_LineCoverageWanted(pdev)) return;
  if (!Rdr_TextHasInk(wide, untestable, doubleByte, text, count)) return;
  if (Rdr_DrawingLeavesInk(pdev, 0) != 1) return;
  RECTL rect = string->rclBkGround;
  // The background is passed from the string itself, not from rect, because the output is cleared
  // before the inputs are read. Text wholly outside the clip bounds adds nothing.
  if (clip != nullptr && !Rdr_IntersectRect(&rect, &clip->rclBounds, &string->rclBkGround)) return;
  Rdr_AddRectToList(pdev, &rect);
}

// The count is cleared together with the pointer, so the next rectangle starts a new block of
// four.
void Rdr_ResetCoverageRects(Rdr_Pdev* pdev) {
  if (pdev == nullptr) return;
  GlobalFree(List(pdev));
  Rdr_SetSlot(pdev->pCoverage, Rdr_LiveOf(pdev)->pCoverage, static_cast<RECTL*>(nullptr));
  pdev->dwCoverageCount = 0;
}

// Paints the collected rectangles into a one-bit picture of the page and counts the set bits, so
// overlapping rectangles count once. Returns 1 also when there is nothing to measure; in that
// early case the list is kept.
int Rdr_MeasurePageCoverage(SURFOBJ* surface) {
  if (surface == nullptr || !Rdr_IsValidPdev(surface->dhpdev)) return 1;
  auto* pdev = static_cast<Rdr_Pdev*>(surface->dhpdev);
  auto* parts = static_cast<Spl_Part*>(Rdr_LiveOf(pdev)->pPageParts);
  if (!Rdr_LineCoverageWanted(pdev) || parts == nullptr || pdev->dwPagePartCount == 0) return 1;
  // The last part in the list is the one that receives the fraction.
  Spl_Part& page = parts[pdev->dwPagePartCount - 1];

  const LONG width = static_cast<LONG>(pdev->ulHorzRes);
  const LONG height = static_cast<LONG>(pdev->ulVertRes);
  HBITMAP bitmap = width > 0 && height > 0
                       ? EngCreateBitmap(SIZEL{width, height}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr)
                       : nullptr;
  SURFOBJ* picture = bitmap != nullptr ? EngLockSurface(reinterpret_cast<HSURF>(bitmap)) : nullptr;
  if (picture == nullptr || picture->pvScan0 == nullptr) {
    // Unmeasured, the page would read as wholly blank and be dropped:
    // it counts as covered instead.
    const float whole = 1.0f;
    std::memcpy(&page.Info[RDR_INFO_COVERED_FRACTION], &whole, sizeof whole);
    if (picture != nullptr) EngUnlockSurface(picture);
    if (bitmap != nullptr) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
    Rdr_ResetCoverageRects(pdev);
    return 0;
  }

  BRUSHOBJ ink{};
  ink.iSolidColor = 0xFFFFFF;
  const RECTL* list = List(pdev);
  const RECTL whole{0, 0, width, height};
  for (DWORD i = 0; list != nullptr && i < pdev->dwCoverageCount; ++i) {
    // Cut to the page first: a rectangle reaching past it covers nothing
    // there, and the row padding must stay clear for the count.
    RECTL r;
    if (!Rdr_IntersectRect(&r, &list[i], &whole)) continue;
    // As a ROP4, 0xFFFF sets every bit of the target whatever the brush holds, so each covered
    // pixel becomes a 1.
    EngBitBlt(picture, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, &ink, nullptr,
              0xFFFF);
  }

  // Rows are padded to whole 32-bit words: a width of 4961 takes 156 words, 624 bytes, with 31
  // padding bits that are counted too and must therefore be 0.
  const size_t rowBytes = (static_cast<size_t>(width) + 31) / 32 * 4;
  uint64_t covered = 0;
  for (LONG y = 0; y < height; ++y) {
    const BYTE* row =
        static_cast<const BYTE*>(picture->pvScan0) + static_cast<ptrdiff_t>(y) * picture->lDelta;
    for (size_t x = 0; x < rowBytes; ++x) covered += static_cast<unsigned>(std::popcount(row[x]));
  }

  const OEMDEV* oemdev = &Rdr_GetSettings(pdev)->DevMode.oemPrivate;
  // With bStopBlankPaper set and no ink recorded in dwInkMask, the measured fraction is not stored
  // and the part keeps the value it had.
  if (!(oemdev->bStopBlankPaper != 0 && pdev->dwInkMask == 0)) {
    // The product is formed in double because it can pass the range of LONG: 60000 by 60000 is
    // 3,600,000,000.
    const float fraction =
        static_cast<float>(static_cast<double>(covered) / (static_cast<double>(width) * height));
    std::memcpy(&page.Info[RDR_INFO_COVERED_FRACTION], &fraction, sizeof fraction);
  }

  EngUnlockSurface(picture);
  // A failed delete makes the result 0, but by then the fraction has been dealt with, and the list
  // is still freed for the next page.
  const BOOL deleted = EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  Rdr_ResetCoverageRects(pdev);
  return deleted ? 1 : 0;
}
