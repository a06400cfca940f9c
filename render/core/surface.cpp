/*
 * Lays the printed page out in bands, makes the one surface the bands share, and answers the
 * engine's surface, page and band calls. Rdr_CreateSurface fills the band table through
 * Rdr_LayoutBands and sets dwBanding, which decides where the work of a page happens. With 0,
 * DrvStartPage starts the page and DrvSendPage ends it; with 1, DrvStartBanding selects band 0 and
 * repeated DrvNextBand calls start the page, step through the table and end it. The current band
 * and its origin are kept in the device record between calls.
 */
#include "render/core/surface.h"

#include <algorithm>
#include <cstring>

#include "common/devmode_records.h"
#include "platform/win_base.h"
#include "render/core/core_kit.h"
#include "render/core/coverage.h"
#include "render/core/ddi_entries.h"
#include "render/core/job_sequence.h"
#include "render/core/page_steps.h"
#include "render/core/phase_settings.h"
#include "render/device/output_sink.h"
#include "render/device/pdev.h"
#include "render/draw/draw_entries.h"

namespace {

Rdr_Pdev* SurfacePdev(SURFOBJ* surface) {
  void* record = surface != nullptr ? surface->dhpdev : nullptr;
  if (!Rdr_IsValidPdev(record)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<Rdr_Pdev*>(record);
}

// Rounds up, so 7 by 3 gives 3. A dividend of zero or less gives 0 and a divisor of zero or less
// counts as 1; the sum is made in 64 bits so that it cannot overflow.
LONG CeilDiv(LONG a, LONG b) {
  if (a <= 0) return 0;
  if (b <= 0) b = 1;
  return static_cast<LONG>((static_cast<int64_t>(a) + b - 1) / b);
}

// The band size and the band count of one candidate; nothing made.
HSURF MakeSurface(Rdr_Pdev* pdev, SIZEL size, LONG stride) {
  if (pdev->dwSurfaceKind == RDR_SURFACE_BITMAP)
    return reinterpret_cast<HSURF>(EngCreateBitmap(size, stride, BMF_24BPP, BMF_TOPDOWN, nullptr));
  return EngCreateDeviceSurface(static_cast<DHSURF>(pdev), size, BMF_24BPP);
}

// Moves the current band and its origin together. The index is not checked, so the caller must
// pass one inside the table.
void SetBandOrigin(Rdr_Pdev* pdev, DWORD band, POINTL* origin) {
  pdev->dwCurrentBand = band;
  pdev->lBandOriginX = pdev->Bands[band].x;
  pdev->lBandOriginY = pdev->Bands[band].y;
  if (origin != nullptr) *origin = {pdev->lBandOriginX, pdev->lBandOriginY};
}

}  // namespace

// Divides a by b rounding up, then rounds the result up to a multiple of c: 100, 3 and 8 give 34,
// then 40. A result past the LONG range is cut to 0x7FFFFFFF, which need not be a multiple of c.
LONG Rdr_RoundUpDiv(LONG a, LONG b, LONG c) {
  if (c <= 0) c = 1;
  const int64_t parts = CeilDiv(CeilDiv(a, b), c);
  return static_cast<LONG>(std::min<int64_t>(parts * c, 0x7FFFFFFF));
}

// The alignment applies to bytes, three to a pixel, and the result is turned back into whole
// pixels. For 101 pixels, one part and an alignment of 4, 303 bytes become 304, which is again 101
// pixels.
LONG Rdr_RoundUpDivPixels(LONG a, LONG b, LONG c) {
  const int64_t triple = std::min<int64_t>(3 * static_cast<int64_t>(a), 0x7FFFFFFF);
  return Rdr_RoundUpDiv(static_cast<LONG>(triple), b, c) / 3;
}

// The count is a request, not the outcome: alignment can make the bands larger and so fewer. With
// a height of 100, a count of 8 and a height alignment of 32, each band grows from 13 rows to 32
// and 4 bands cover the page.
void Rdr_LayoutBands(Rdr_Pdev* pdev, DWORD count, SIZEL* size, LONG* stride) {
  const LONG n = static_cast<LONG>(std::clamp<DWORD>(count, 1, RDR_BAND_MAX));
  const LONG width = std::max<LONG>(pdev->Geometry[1].lPrintWidthPx, 0);
  const LONG height = std::max<LONG>(pdev->Geometry[1].lPrintHeightPx, 0);
  const LONG wAlign = static_cast<LONG>(pdev->BandSettings.dwWidthAlign);
  const LONG hAlign = static_cast<LONG>(pdev->BandSettings.dwHeightAlign);
  const DWORD order = pdev->BandSettings.dwBandOrder;
  const bool horizontal = (order & 1u) != 0;
  const LONG tripleWidth =
      static_cast<LONG>(std::min<int64_t>(3 * static_cast<int64_t>(width), 0x7FFFFFFF));

  SIZEL band{};
  LONG rowStride = 0;
  if (horizontal) {
    band = {width, Rdr_RoundUpDiv(height, n, hAlign)};
    rowStride = Rdr_RoundUpDiv(tripleWidth, 1, wAlign);
  } else {
    band = {Rdr_RoundUpDivPixels(width, n, wAlign), Rdr_RoundUpDiv(height, 1, hAlign)};
    rowStride = Rdr_RoundUpDiv(tripleWidth, n, wAlign);
  }
  const LONG step = horizontal ? band.cy : band.cx;

  Rdr_BandEntry& whole = pdev->WholePageBand;
  std::memset(&whole, 0, sizeof whole);
  whole.lAlignedWidth = Rdr_RoundUpDivPixels(width, 1, wAlign);
  whole.lAlignedHeight = Rdr_RoundUpDiv(height, 1, hAlign);
  whole.lWidth = width;
  whole.lHeight = height;
  whole.lStride = rowStride;

  const LONG extent = horizontal ? height : width;
  // An empty page has a step of 0 and still gets one band, so the table always has an entry 0.
  const LONG bands = std::clamp<LONG>(step > 0 ? CeilDiv(extent, step) : 1, 1, RDR_BAND_MAX);
  std::memset(pdev->Bands, 0, sizeof pdev->Bands);
  // In the other orders the table runs from the far edge. For 4 bands of 32 rows on a height of
  // 100, entry 0 then starts at row 96 and holds the last 4 rows.
  const bool fromNearEdge = order == RDR_BAND_ORDER_TOP_DOWN || order == RDR_BAND_ORDER_LEFT_RIGHT;
  for (LONG i = 0; i < bands; ++i) {
    // Position of the band counted from the near edge; the last one there
    // holds the remainder.
    const LONG slot = fromNearEdge ? i : bands - 1 - i;
    const LONG length = slot == bands - 1 ? std::max<LONG>(extent - (bands - 1) * step, 0) : step;
    Rdr_BandEntry& entry = pdev->Bands[i];
    if (horizontal) {
      entry.y = slot * step;
      entry.lAlignedWidth = whole.lAlignedWidth;
      entry.lWidth = width;
      // The aligned height stays a full step even for the band with the remainder, because all
      // bands are drawn into a surface of the same size; lHeight tells how much of it belongs to
      // the page.
      entry.lAlignedHeight = step;
      entry.lHeight = length;
    } else {
      entry.x = slot * step;
      entry.lAlignedHeight = whole.lAlignedHeight;
      entry.lHeight = height;
      entry.lAlignedWidth = step;
      entry.lWidth = length;
    }
    entry.lStride = rowStride;
    entry.dwFlags = RDR_BAND_DRAWN;
  }
  DWORD total = static_cast<DWORD>(bands);
  if ((pdev->dwImageSwitches & 1u) != 0) {
    if (total == 1) {
      pdev->Bands[0].dwFlags |= RDR_BAND_WHOLE_PAGE;
    } else {
      // Nothing is drawn into it (bit 0 clear): it is there for whoever
      // needs the whole page once the bands are done.
      pdev->Bands[total] = whole;
      pdev->Bands[total].dwFlags = RDR_BAND_WHOLE_PAGE;
      ++total;
    }
  }
  // The extra whole-page entry is counted too, so DrvNextBand hands it out after the drawn bands,
  // at origin 0, 0.
  pdev->dwBandCount = total;
  if (size != nullptr) *size = band;
  if (stride != nullptr) *stride = rowStride;
}

BOOL Rdr_CreateSurface(Rdr_Pdev* pdev) {
  if ((pdev->dwSurfaceKind != RDR_SURFACE_BITMAP && pdev->dwSurfaceKind != RDR_SURFACE_DEVICE) ||
      (pdev->dwPaletteKind != 2 && pdev->dwPaletteKind != 3)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  const DWORD first = std::max<DWORD>(pdev->BandSettings.dwMinBands, 1);
  const DWORD last = std::min<DWORD>(pdev->BandSettings.dwMaxBands, RDR_BAND_MAX);
  HSURF surface = nullptr;
  SIZEL size{};
  LONG stride = 0;
  // Tries the fewest bands first and adds one after each failure, since more bands mean a smaller
  // surface: limits of 2 and 4 try 2, 3 and 4. A minimum above the maximum gives one try with the
  // maximum. Each try lays the table out anew, so it matches the surface that was made.
  for (DWORD n = first < last ? first : last; surface == nullptr; ++n) {
    Rdr_LayoutBands(pdev, n, &size, &stride);
    surface = MakeSurface(pdev, size, stride);
    if (n >= last) break;
  }
  if (surface == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (!EngAssociateSurface(surface, pdev->hEngineDevice, RDR_SURFACE_HOOKS)) {
    EngDeleteSurface(surface);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Banding is left out only when the table has a single entry and bit 0 of the banding setting
  // does not ask for it.
  if (pdev->dwBandCount == 1 && (pdev->BandSettings.dwBanding & 1u) == 0) {
    pdev->dwBanding = 0;
  } else {
    if (!EngMarkBandingSurface(surface)) {
      EngDeleteSurface(surface);
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    pdev->dwBanding = 1;
  }
  pdev->BandBitmap[0] = pdev->dwPaletteKind;
  pdev->BandBitmap[1] = 0;
  pdev->BandBitmap[2] = static_cast<DWORD>(size.cx);
  pdev->BandBitmap[3] = static_cast<DWORD>(size.cy);
  pdev->BandBitmap[4] = static_cast<DWORD>(stride);
  pdev->BandBitmap[5] = static_cast<DWORD>(size.cy);
  // From here on the record owns the surface. The failures above delete it themselves, while a
  // failed output buffer leaves it to the caller's Rdr_ReleaseSurface.
  pdev->hSurface = surface;
  if (!Rdr_AllocOutputBuffer(pdev)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

// The handle is cleared once deleted, so a second call does not delete the surface again.
void Rdr_ReleaseSurface(Rdr_Pdev* pdev) {
  HSURF surface = pdev->hSurface;
  if (surface != nullptr) EngDeleteSurface(surface);
  pdev->hSurface = nullptr;
  Rdr_FreeOutputBuffer(pdev);
}

void Rdr_EraseBand(Rdr_Pdev* pdev, SURFOBJ* surface) {
  if (pdev->dwSurfaceKind != RDR_SURFACE_BITMAP || surface == nullptr) return;
  // The width comes from the stride, not from the band width, so the padding columns are erased
  // too: a stride of 304 bytes gives 101 pixels.
  RECTL band{0, 0, static_cast<LONG>(pdev->BandBitmap[4] / 3),
             static_cast<LONG>(pdev->BandBitmap[5])};
  EngEraseSurface(surface, &band, 0xFFFFFFFFu);
}

// Answers 0 for the extra whole-page entry, which lacks the drawn flag, and for the index past the
// end that DrvNextBand leaves when a page is done.
int Rdr_IsBandFlagged(Rdr_Pdev* pdev) {
  const DWORD band = pdev->dwCurrentBand;
  if (band >= pdev->dwBandCount || band >= RDR_BAND_ENTRIES) return 0;
  return (pdev->Bands[band].dwFlags & RDR_BAND_DRAWN) != 0 ? 1 : 0;
}

PVOID Rdr_NoteBandBits(Rdr_Pdev* pdev, SURFOBJ* surface) {
  if (pdev->dwSurfaceKind != RDR_SURFACE_BITMAP || surface == nullptr || !Rdr_IsBandFlagged(pdev))
    return nullptr;
  return surface->pvBits;
}

// ---- DDI entries ----

HSURF WINAPI DrvEnableSurface(DHPDEV dhpdev) {
  if (!Rdr_IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* pdev = static_cast<Rdr_Pdev*>(dhpdev);
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  // The steps run in this order and stop at the first failure; the release below copes with a
  // surface or buffer that was never made.
  if (!Rdr_CreateSurface(pdev) || !Rdr_PhaseSettings(pdev, settings, RDR_PHASE_SURFACE_ENABLED) ||
      !Draw_FontTablePhase(pdev, settings, RDR_PHASE_SURFACE_ENABLED)) {
    Rdr_ReleaseSurface(pdev);
    // Whatever went wrong on the way, the engine is told memory ran out.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return pdev->hSurface;
}

void WINAPI DrvDisableSurface(DHPDEV dhpdev) {
  if (!Rdr_IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  auto* pdev = static_cast<Rdr_Pdev*>(dhpdev);
  Rdr_ReleaseSurface(pdev);
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  Rdr_PhaseSettings(pdev, settings, RDR_PHASE_SURFACE_DISABLED);
  Draw_FontTablePhase(pdev, settings, RDR_PHASE_SURFACE_DISABLED);
}

BOOL WINAPI DrvStartPage(SURFOBJ* surface) {
  Rdr_Pdev* pdev = SurfacePdev(surface);
  if (pdev == nullptr) return FALSE;
  Rdr_CountPage(pdev);
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  Rdr_PhaseSettings(pdev, settings, RDR_PHASE_START_PAGE);
  Draw_FontTablePhase(pdev, settings, RDR_PHASE_START_PAGE);
  // With banding these steps wait for DrvStartBanding and the first DrvNextBand.
  if (pdev->dwBanding == 0) {
    if (pdev->dwDocPages == 1) Rdr_JobStartStep(pdev);
    Rdr_PageStartStep(pdev);
    SetBandOrigin(pdev, 0, nullptr);
    Rdr_EraseBand(pdev, surface);
  }
  return TRUE;
}

BOOL WINAPI DrvSendPage(SURFOBJ* surface) {
  Rdr_Pdev* pdev = SurfacePdev(surface);
  if (pdev == nullptr) return FALSE;
  if (pdev->dwBanding == 0) {
    Rdr_NoteBandBits(pdev, surface);
    Rdr_EraseBand(pdev, surface);
    Rdr_PageEndStep(pdev);
    Rdr_FlushOutput(pdev);
  }
  // The page's held part exists now; its covered fraction goes with it.
  Rdr_MeasurePageCoverage(surface);
  return TRUE;
}

BOOL WINAPI DrvStartBanding(SURFOBJ* surface, POINTL* origin) {
  Rdr_Pdev* pdev = SurfacePdev(surface);
  if (pdev == nullptr) return FALSE;
  // Going back to band 0 is what makes the next DrvNextBand start a page.
  SetBandOrigin(pdev, 0, origin);
  Rdr_EraseBand(pdev, surface);
  return TRUE;
}

// Finishes the current band and moves to the next. With 3 bands, the first call starts the page
// and answers band 1, the second answers band 2, and the third ends the page and answers -1, -1.
BOOL WINAPI DrvNextBand(SURFOBJ* surface, POINTL* origin) {
  Rdr_Pdev* pdev = SurfacePdev(surface);
  if (pdev == nullptr) return FALSE;
  const DWORD count = std::min<DWORD>(pdev->dwBandCount, RDR_BAND_ENTRIES);
  if (pdev->dwCurrentBand >= count) {
    // The page is already done: asking again starts nothing and ends nothing.
    if (origin != nullptr) *origin = {-1, -1};
    return TRUE;
  }
  if (pdev->dwCurrentBand == 0) {
    // Band 0 can be finished more than once while the page count is still 1; the state bit keeps
    // the job from being started twice.
    if (pdev->dwDocPages == 1 && (pdev->dwOutputState & RDR_STATE_JOB_BEGUN) == 0)
      Rdr_JobStartStep(pdev);
    Rdr_PageStartStep(pdev);
  }
  Rdr_NoteBandBits(pdev, surface);
  // The bands share one surface, so it must be erased before the engine draws the next band into
  // it.
  Rdr_EraseBand(pdev, surface);
  const DWORD next = pdev->dwCurrentBand + 1;
  if (next >= count) {
    Rdr_PageEndStep(pdev);
    Rdr_FlushOutput(pdev);
    // An index equal to the count marks the page as done, which the test at the top relies on.
    pdev->dwCurrentBand = next;
    if (origin != nullptr) *origin = {-1, -1};
  } else {
    SetBandOrigin(pdev, next, origin);
  }
  return TRUE;
}
