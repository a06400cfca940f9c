#include "uiproc/framework/paper_units.h"

#include <algorithm>

#include "common/paper_lookup.h"
#include "platform/win_base.h"
#include "uiproc/framework/loaded_config.h"

namespace {

struct PaperArea {
  LONG width = 0;
  LONG length = 0;
  LONG margins[4] = {};  // left, top, right, bottom
};

void CustomMargins(const Cfg_DeviceConfig* config, PaperArea* area) {
  Cfg_GetCustomPaperMargins(config, &area->margins[0], &area->margins[1], &area->margins[2],
                            &area->margins[3]);
}

// Size and margins of a paper id for the document side, or for the output
// side when output is set.
bool PaperExtentAndMargins(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, int paperId,
                           bool output, PaperArea* area) {
  if (paperId == CFG_PAPER_ID_USER) {
    const OemDev_Size16& size = output ? oemdev->sizOutUserDefPaperMM : oemdev->sizInUserDefPaperMM;
    area->width = size.cx;
    area->length = size.cy;
    CustomMargins(config, area);
    return true;
  }
  if (Cfg_IsCustomPaperId(paperId) || Cfg_IsFormPaperId(paperId)) {
    const OemDev_Size16& size = output ? oemdev->sizOutPaper : oemdev->sizServerPaper;
    area->width = size.cx;
    area->length = size.cy;
    CustomMargins(config, area);
    return true;
  }
  const Cfg_PaperSizeRow* row = Cfg_FindPaperSize(config, paperId);
  if (!row) return false;
  area->width = static_cast<LONG>(row->Width);
  area->length = static_cast<LONG>(row->Length);
  for (int i = 0; i < 4; ++i) area->margins[i] = static_cast<LONG>(row->Margins[i]);
  return true;
}

bool LayoutOutPaper(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, PaperArea* area) {
  Cfg_PaperDescriptor descriptor{};
  CHAR name[CFG_OUT_PAPER_NAME_SIZE];
  CHAR text[CFG_OUT_PAPER_TEXT_SIZE];
  int id = 0;
  if (!DMode_QueryOutPaperInfo(config, oemdev, name, &id, &descriptor, text)) return false;
  area->width = static_cast<LONG>(descriptor.Width);
  area->length = static_cast<LONG>(descriptor.Length);
  for (int i = 0; i < 4; ++i) area->margins[i] = static_cast<LONG>(descriptor.Margins[i]);
  return true;
}

bool HalvesLayout(const OEMDEV* oemdev) {
  return oemdev->bLayout && oemdev->nLayoutMode == 7;
}

void Halve(PaperArea* area) {
  area->width /= 2;
  area->length /= 2;
}

}  // namespace

void Ui_GetUserPaperRangeAll(const Cfg_DeviceConfig* config, SIZE* minimum, SIZE* maximum) {
  LONG minW = 0, minL = 0, maxW = 0, maxL = 0;
  if (config) {
    minW = config->UserPaperWidthMin;
    maxW = config->UserPaperWidthMax;
    minL = config->UserPaperLengthMin;
    maxL = config->UserPaperLengthMax;
    auto widen = [&](LONG wMin, LONG wMax, LONG lMin, LONG lMax) {
      minW = std::min(minW, wMin);
      maxW = std::max(maxW, wMax);
      minL = std::min(minL, lMin);
      maxL = std::max(maxL, lMax);
    };
    if (config->UseLongLengthPaper)
      widen(config->UserLongLengthPaperWidthMin, config->UserLongLengthPaperWidthMax,
            config->UserLongLengthPaperLengthMin, config->UserLongLengthPaperLengthMax);
    if (config->UseLargeCustomPaper)
      widen(config->UserLargePaperWidthMin, config->UserLargePaperWidthMax,
            config->UserLargePaperLengthMin, config->UserLargePaperLengthMax);
    minW = std::max<LONG>(minW, config->UserPaperMinWidth);
    minL = std::max<LONG>(minL, config->UserPaperMinLength);
    maxW = std::min<LONG>(maxW, config->UserPaperMaxWidth);
    maxL = std::min<LONG>(maxL, config->UserPaperMaxLength);
  }
  if (minimum) *minimum = SIZE{minW, minL};
  if (maximum) *maximum = SIZE{maxW, maxL};
}

int Ui_GetFitZoomPercent(const DEVMODEW* devmode, const OEMDEV* oemdev, const void* context) {
  (void)devmode;
  (void)context;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!oemdev) return 100;
  PaperArea document;
  if (!PaperExtentAndMargins(config, oemdev, oemdev->nPaperSize, false, &document)) return 100;

  PaperArea out;
  const int code = oemdev->nOutPaperSize;
  const bool profile = code == CFG_OUT_PAPER_PROFILE && oemdev->InTrayPPFValue.nPPFIndex != 0;
  if (code == CFG_OUT_PAPER_ALIAS) return 100;
  if (profile) {
    const LONG p1 = oemdev->InTrayPPFValue.szPPFPaperSize.cx / 100;
    const LONG p2 = oemdev->InTrayPPFValue.szPPFPaperSize.cy / 100;
    CustomMargins(config, &out);
    const bool bookletByDevice =
        !(config && config->BookletPrint) && (oemdev->nDuplex == 3 || oemdev->nDuplex == 4);
    if (bookletByDevice || (oemdev->bLayout && oemdev->nLayoutMode != 7) || oemdev->bMusenToji) {
      out.width = p2 / 2;
      out.length = p1;
    } else if (HalvesLayout(oemdev)) {
      out.width = p1 / 2;
      out.length = p2 / 2;
    } else {
      out.width = p1;
      out.length = p2;
    }
  } else if (code == CFG_OUT_PAPER_AS_DOCUMENT || code == CFG_OUT_PAPER_AS_DOCUMENT2 ||
             code == CFG_OUT_PAPER_PROFILE) {
    if (!LayoutOutPaper(config, oemdev, &out)) {
      if (!HalvesLayout(oemdev)) return 100;
      out = document;
      Halve(&out);
    }
  } else if (!LayoutOutPaper(config, oemdev, &out)) {
    if (!PaperExtentAndMargins(config, oemdev, code, true, &out)) return 100;
    if (HalvesLayout(oemdev)) Halve(&out);
  }

  const LONG docWidth = document.width - document.margins[2] - document.margins[0];
  const LONG docLength = document.length - document.margins[1] - document.margins[3];
  const LONG outWidth = out.width - out.margins[2] - out.margins[0];
  const LONG outLength = out.length - out.margins[3] - out.margins[1];
  // A paper without a printable part (zero or negative sizes) has no zoom
  // that fits it.
  if (docWidth <= 0 || docLength <= 0 || outWidth <= 0 || outLength <= 0) return 100;
  return std::min(MulDiv(outWidth, 100, docWidth), MulDiv(outLength, 100, docLength));
}
