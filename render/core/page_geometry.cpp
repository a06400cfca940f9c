// Page geometry, band settings and default fonts of a device record.
#include "render/core/page_geometry.h"

#include <cstring>
#include <utility>

#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "render/core/private_settings.h"
#include "render/device/render_config.h"

namespace {

// Output methods that store the job on the device's disk: with the disk
// store switch on, they print full bleed like nFullBleed does.
constexpr int kOutputMethodStoreA = 15;
constexpr int kOutputMethodStoreB = 16;

bool IsFullBleed(const Cfg_DeviceConfig* config, const OEMDEV& oemdev) {
  if (config == nullptr || config->FullBleed == 0) return false;
  if (oemdev.nFullBleed != 0) return true;
  return (oemdev.nOutputMethod == kOutputMethodStoreA ||
          oemdev.nOutputMethod == kOutputMethodStoreB) &&
         oemdev.bHDDSave == 1;
}

// Tenths of a millimetre to pixels the way the model's margins are
// converted: through thousandths of an inch, integer division at each step.
LONG MarginToPixels(uint32_t tenthMm, int resolution) {
  int64_t thousandths = (static_cast<int64_t>(tenthMm) * 1000 + 127) / 254;
  return static_cast<LONG>(thousandths * resolution / 1000);
}

// Extent in tenths of a millimetre at a resolution; a negative extent (a
// user size the merge kept unclamped) gives 0 rather than wrapping.
LONG ExtentToPixels(LONG tenthMm, int resolution) {
  if (tenthMm <= 0 || resolution <= 0) return 0;
  return static_cast<LONG>(static_cast<uint64_t>(tenthMm) * static_cast<uint64_t>(resolution) /
                           254u);
}

}  // namespace

void Rdr_ComputePageGeometry(Rdr_PageGeometry* out, BYTE* extra, const Udc_WorkDevMode* settings,
                             int orientation) {
  const OEMDEV& oemdev = settings->DevMode.oemPrivate;
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  const bool portrait = orientation == RDR_ORIENT_PORTRAIT;
  const bool fullBleed = IsFullBleed(config, oemdev);
  const int resoH = oemdev.nResoH;
  const int resoV = oemdev.nResoV;

  LONG margin[4] = {oemdev.rcMargin.left, oemdev.rcMargin.top, oemdev.rcMargin.right,
                    oemdev.rcMargin.bottom};
  if (fullBleed) std::memset(margin, 0, sizeof margin);
  // Printable extents of the portrait page; a landscape page is the same
  // paper turned, so the two are exchanged.
  LONG width = oemdev.sizPaper.cx;
  LONG height = oemdev.sizPaper.cy;
  LONG printWidth = width - margin[0] - margin[2];
  LONG printHeight = height - margin[1] - margin[3];
  if (!portrait) {
    std::swap(width, height);
    std::swap(printWidth, printHeight);
  }

  // Pixel margins, left, top, right, bottom, of the portrait page.
  LONG px[4] = {0, 0, 0, 0};
  const Cfg_PaperSizeRow* row =
      config != nullptr ? Rdr_FindPaperRow(config, oemdev.nPaperSize) : nullptr;
  if (row != nullptr && !fullBleed) {
    if (row->ResolutionMarginFlag != 0) {
      for (const Cfg_PaperResolutionMargin& entry : row->ResolutionMargins) {
        if (entry.Resolution != 0 && static_cast<int>(entry.Resolution) == resoH) {
          for (int i = 0; i < 4; ++i) px[i] = static_cast<LONG>(entry.Margins[i]);
          break;
        }
      }
    } else if (row->MarginFlag != 0) {
      for (int i = 0; i < 4; ++i) px[i] = MarginToPixels(row->Margins[i], resoH);
    }
  }

  LONG physWidth = 0;
  LONG physHeight = 0;
  bool listed = false;
  // A row lists the pixels of its own sheet. The user paper's row carries
  // those of its smallest size, which a user size is not: its sheet is
  // converted from the size chosen.
  if (row != nullptr && !Cfg_IsUserDefinedPaperId(oemdev.nPaperSize)) {
    uint32_t count =
        row->ResolutionCount < CFG_PAPER_RESOLUTIONS ? row->ResolutionCount : CFG_PAPER_RESOLUTIONS;
    for (uint32_t i = 0; i < count; ++i) {
      if (static_cast<int>(row->Resolutions[i].Resolution) == resoH) {
        physWidth = static_cast<LONG>(row->Resolutions[i].ValueA);
        physHeight = static_cast<LONG>(row->Resolutions[i].ValueB);
        if (!portrait) std::swap(physWidth, physHeight);
        listed = true;
        break;
      }
    }
  }
  if (!listed) {
    // A landscape page is the portrait page turned: its width runs along the
    // device's vertical resolution.
    physWidth = ExtentToPixels(width, portrait ? resoH : resoV);
    physHeight = ExtentToPixels(height, portrait ? resoV : resoH);
  }

  out->lPaperWidth = width;
  out->lPaperHeight = height;
  out->lPrintableWidth = printWidth;
  out->lPrintableHeight = printHeight;
  out->lPhysWidthPx = physWidth;
  out->lPhysHeightPx = physHeight;
  if (portrait) {
    out->lPrintWidthPx = physWidth - px[0] - px[2];
    out->lPrintHeightPx = physHeight - px[1] - px[3];
    out->lOffsetXPx = px[0];
    out->lOffsetYPx = px[1];
  } else {
    // Which edge leads depends on the way the device turns landscape pages.
    const bool turned270 = oemdev.byLandscapeRotation != 0;
    out->lPrintWidthPx = physWidth - px[1] - px[3];
    out->lPrintHeightPx = physHeight - px[0] - px[2];
    out->lOffsetXPx = turned270 ? px[1] : px[3];
    out->lOffsetYPx = turned270 ? px[2] : px[0];
  }
  if (extra != nullptr) std::memset(extra, 0, sizeof(Rdr_Pdev::GeometryExtra));
}

void Rdr_FillBandSettings(Rdr_BandSettings* out, const Udc_WorkDevMode* settings, int orientation) {
  std::memset(out, 0, sizeof *out);
  out->dwMinBands = 1;
  out->dwMaxBands = 1;
  out->dwWidthAlign = 4;
  out->dwHeightAlign = 1;
  if (orientation == RDR_ORIENT_PORTRAIT) {
    out->dwBandOrder = RDR_BAND_ORDER_PORTRAIT;
  } else {
    out->dwBandOrder = settings->DevMode.oemPrivate.byLandscapeRotation == 1
                           ? RDR_BAND_ORDER_LANDSCAPE_270
                           : RDR_BAND_ORDER_LANDSCAPE_90;
  }
  out->dwBanding = 0;
}

namespace {

void FillFont(LOGFONTW* font, LONG height, BYTE charSet, BYTE pitchAndFamily,
              const char16_t* face) {
  std::memset(font, 0, sizeof *font);
  font->lfHeight = height;
  font->lfWeight = 400;
  font->lfCharSet = charSet;
  font->lfOutPrecision = 2;
  font->lfClipPrecision = 1;
  font->lfQuality = 0;
  font->lfPitchAndFamily = pitchAndFamily;
  for (size_t i = 0; i + 1 < LF_FACESIZE && face[i] != 0; ++i) font->lfFaceName[i] = face[i];
}

}  // namespace

void Rdr_FillDefaultFonts(LOGFONTW* defaultFont, LOGFONTW* variableFont, LOGFONTW* fixedFont,
                          const Udc_WorkDevMode* settings) {
  // Twelve points at the horizontal resolution.
  const LONG height = -((static_cast<LONG>(settings->DevMode.oemPrivate.nResoH) * 12 + 71) / 72);
  FillFont(defaultFont, height, SHIFTJIS_CHARSET, FIXED_PITCH | FF_ROMAN,
           u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
  FillFont(variableFont, height, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"Helvetica");
  FillFont(fixedFont, height, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, u"Courier");
}
