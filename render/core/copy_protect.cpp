// Copy-protect tiling.
#include "render/core/copy_protect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/device_config.h"
#include "platform/win_base.h"
#include "platform/win_resource.h"
#include "platform/win_user_draw.h"
#include "render/core/page_placement.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/draw/draw_entries.h"

namespace {

// Values beyond the 16-bit range stop at its ends instead of wrapping: 40000 becomes 32767, where
// a bare cast would give -25536.
SHORT ToShort(LONG v) {
  return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767));
}

}  // namespace

int Rdr_TileCopyProtect(Rdr_Pdev* pdev, int atBegin) {
  if (pdev == nullptr) return 0;
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  OEMDEV* o = Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
  if (config == nullptr || config->CopyProtect != RDR_COPY_PROTECT_BY_DRIVER ||
      o->bCopyProtect == 0)
    return 0;
  // The two features keep separate placement settings; bCompositeMethod decides which one counts.
  // The value is compared directly with atBegin, so of the calls with 1 and 0 at most one goes on
  // to draw.
  const int placement = o->bCompositeMethod != 0 ? o->nCPE_CP_Placement : o->nCPE_SS_Placement;
  if (placement != atBegin) return 0;
  if (pdev->dwBlankPage != 0) return 0;
  // A width of 0 means no tile is known yet. The sizes are read only after this call, so that a
  // tile it records is used on the same sheet.
  if (pdev->dwTileWidth == 0) Draw_ComposeOverlayPage(pdev, o);
  const LONG tileWidth = static_cast<LONG>(pdev->dwTileWidth);
  const LONG tileHeight = static_cast<LONG>(pdev->dwTileHeight);
  // This also protects the loops below, which would never end with a step of 0.
  if (tileWidth <= 0 || tileHeight <= 0) return 0;

  // The sheet as it was begun: the orientation latched at BeginPage.
  const int orientation = (pdev->bySheetOrientation & 1) == 0 ? 1 : 2;
  Rdr_PageGeometry paper{};
  Rdr_GetPrintableMetrics(pdev, orientation, &paper);
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  const auto* name = reinterpret_cast<const BYTE*>(RDR_COPY_PROTECT_STREAM);
  const WORD nameLength = static_cast<WORD>(std::strlen(RDR_COPY_PROTECT_STREAM));
  // Tiles start at the printable offset and go on while their origin lies below the bound: with an
  // offset of 100, a tile width of 600 and a bound of 1500, x takes 100, 700 and 1300.
  for (LONG y = paper.lOffsetYPx; y < paper.lPrintHeightPx; y += tileHeight) {
    for (LONG x = paper.lOffsetXPx; x < paper.lPrintWidthPx; x += tileWidth) {
      // Each tile changes the matrix, origin and clip inside its own saved graphics state, so the
      // tiles do not add up their origins and the page's state is back afterwards.
      Xl_PushGS(out);
      Xl_SetPageDefaultCTM(out);
      Xl_SetPageOrigin(out, ToShort(x), ToShort(y));
      Xl_SetClipRectangle(out, 0, 0, ToShort(paper.lPrintWidthPx), ToShort(paper.lPrintHeightPx),
                          0);
      Xl_ExecStream(out, name, nameLength);
      Xl_PopGS(pdev);
    }
  }
  return 1;
}
