// Stand-ins of the rendering core: ordinary definitions of the functions
// whose bodies are not written yet, each doing the least its callers need.
// Each goes in the commit that builds it (the tree test StandIns fails
// while a stand-in and its real definition both exist).
//
// - DrvEscape: no escape is understood.
// - The sheet-feed rule: no side fed turned.
// - Rdr_GetPageExtent: the symmetric extent of the job's page geometry.
// - Rdr_GetZoomedPrintableSize: the page's printable size, never reduced.
#include <algorithm>

#include "platform/win_base.h"
#include "render/core/ddi_entries.h"
#include "render/core/driver_entry.h"
#include "render/core/page_ops.h"
#include "render/core/private_settings.h"
#include "render/device/pdev.h"
#include "render/draw/core_services.h"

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

// ---- escapes: none understood yet ----
ULONG WINAPI DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize,
                       PVOID out) {
  (void)escape;
  (void)inSize;
  (void)in;
  (void)outSize;
  (void)out;
  RecordOf(surface);
  return 0;
}

// ---- the sheet-feed rule ----

int Rdr_IsRotatedSide(int skip, int orientation, const BYTE* block) {
  (void)skip;
  (void)orientation;
  (void)block;
  return 0;
}

// ---- page extents ----

void Rdr_GetPageExtent(Rdr_Pdev* pdev, LONG* width, LONG* height) {
  const Rdr_PageGeometry& g = pdev->Geometry[2];
  const LONG mx = std::max(g.lOffsetXPx, g.lPhysWidthPx - g.lPrintWidthPx - g.lOffsetXPx);
  const LONG my = std::max(g.lOffsetYPx, g.lPhysHeightPx - g.lPrintHeightPx - g.lOffsetYPx);
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  const int nup = Rdr_GetNupMode(settings);
  if (nup == 1 || nup == 3 || Rdr_IsBookletMode(Rdr_GetPrivateSettings(settings))) {
    *width = g.lPhysHeightPx - 2 * my;
    *height = g.lPhysWidthPx - 2 * mx;
  } else {
    *width = g.lPhysWidthPx - 2 * mx;
    *height = g.lPhysHeightPx - 2 * my;
  }
}

void Rdr_GetZoomedPrintableSize(Rdr_Pdev* pdev, WORD* x, WORD* y) {
  *x = static_cast<WORD>(pdev->Geometry[2].lPrintWidthPx);
  *y = static_cast<WORD>(pdev->Geometry[2].lPrintHeightPx);
}
