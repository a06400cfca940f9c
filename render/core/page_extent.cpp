// Page extent, zoomed printable size and the guarded setting copy.
#include "render/core/page_extent.h"

#include <algorithm>
#include <cstdint>

#include "common/device_config.h"
#include "common/device_options.h"
#include "render/core/core_kit.h"
#include "render/core/page_placement.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"

namespace {

// The job's page geometry (the record's working copy).
const Rdr_PageGeometry& PageOf(const Rdr_Pdev* pdev) {
  return pdev->Geometry[2];
}

}  // namespace

void Rdr_GetPageExtent(Rdr_Pdev* pdev, LONG* width, LONG* height) {
  const Rdr_PageGeometry& g = PageOf(pdev);
  // The larger margin is taken off both sides, which keeps the extent centred on the sheet. With a
  // physical width of 5000, a print width of 4800 and an offset of 120, the margins are 120 and
  // 80, so the width becomes 5000 - 240 = 4760.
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
  *x = 0;
  *y = 0;
  const OEMDEV* o = Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
  Rdr_PageGeometry paper{};
  Rdr_GetPrintableMetrics(pdev, o->nOrientation, &paper);
  const Rdr_PageGeometry& page = PageOf(pdev);
  const auto printable = [&] {
    *x = static_cast<WORD>(page.lPrintWidthPx);
    *y = static_cast<WORD>(page.lPrintHeightPx);
  };
  // A page or paper without a printable area has nothing to reduce.
  if (page.lPrintWidthPx <= 0 || page.lPrintHeightPx <= 0 || page.lPrintableWidth <= 0 ||
      page.lPrintableHeight <= 0 || o->nScale <= 0) {
    printable();
    return;
  }
  // p is the paper to page ratio of the tighter axis in ten-thousandths, rounded down: 4800 over
  // 6600 pixels gives 7272.
  const int64_t p = std::min(int64_t{paper.lPrintWidthPx} * 10000 / page.lPrintWidthPx * 100,
                             int64_t{paper.lPrintHeightPx} * 10000 / page.lPrintHeightPx * 100) /
                    100;
  // q is the same kind of ratio as a whole percentage, rounded to nearest, so that it compares
  // directly with nScale: 2000 over 3000 gives 67. It only decides whether to reduce; the size
  // itself comes from the finer p.
  const int64_t q = std::min(
      (int64_t{paper.lPrintableWidth} * 100 + page.lPrintableWidth / 2) / page.lPrintableWidth,
      (int64_t{paper.lPrintableHeight} * 100 + page.lPrintableHeight / 2) / page.lPrintableHeight);
  bool reduce = o->bScaleAuto == 0 && q < o->nScale;
  if (reduce) {
    // Booklet cases reduce only where the model prints booklets itself.
    const Cfg_DeviceConfig* config = Rdr_GetConfig();
    const bool bookletDuplex = o->nDuplex == 3 || o->nDuplex == 4;
    const bool bookletCase = config != nullptr && config->BookletCentering != 0
                                 ? bookletDuplex || o->bMusenToji == 1
                                 : bookletDuplex;
    if (bookletCase) reduce = config != nullptr && config->BookletPrint != 0;
  }
  if (!reduce) {
    printable();
    return;
  }
  // The fitted size is divided by the zoom, giving a size that fits the paper once the zoom is
  // applied. For a page of 6600, p 7272 and zoom 80, the fitted 4799 becomes 4799 * 10000 / 8000 =
  // 5998.
  const int64_t zoom = int64_t{o->nScale} * 100;
  *x = static_cast<WORD>(static_cast<WORD>(page.lPrintWidthPx * p / 10000) * 10000 / zoom);
  *y = static_cast<WORD>(static_cast<WORD>(page.lPrintHeightPx * p / 10000) * 10000 / zoom);
}

int Rdr_CopyUnlessFixed(BYTE* destination, const BYTE* source, int kind, HANDLE printer) {
  Cfg_FixSettingList list{};
  DWORD mask = 0;
  // If the list cannot be read, mask stays 0 and nothing is forbidden.
  if (Cfg_ReadFixSetting(printer, &list)) {
    if (Cfg_FixSettingHasItem(&list, "OutputMethod")) mask |= 1u;
    if (Cfg_FixSettingHasItem(&list, "SelectColor")) mask |= 2u;
  }
  if (destination == nullptr || source == nullptr) return 0;
  if (kind != RDR_FIXED_OUTPUT_METHOD && kind != RDR_FIXED_SELECT_COLOR) return 0;
  // Kind 1 tests bit 0 and kind 2 bit 1, matching the mask built above; the kind check before it
  // keeps the shift in range.
  if ((mask & (1u << (kind - 1))) != 0) return 0;
  *destination = *source;
  return 1;
}
