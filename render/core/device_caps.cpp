// GDIINFO, DEVINFO, the default palette and the device colour data.
#include "render/core/device_caps.h"

#include <algorithm>
#include <cstring>

#include "render/device/host_copies.h"
#include "render/device/render_config.h"

namespace {

// Reported for the one-bit mode; every other bit depth reports kTrueColors.
constexpr ULONG kMonoColors = 256;
constexpr ULONG kTrueColors = 0xFFFFFF;
constexpr ULONG kStylesPerInch = 50;
// CustomPaperType values whose models cannot print across the whole width.
constexpr int kLimitedWidthA = 2;
constexpr int kLimitedWidthB = 3;

// Used when the record brings no head of its own. The first group fills dwHead and the second
// ciDevice, so the order of the values must follow the struct.
const Rdr_DeviceColorHead kBuiltInColorHead = {{2, 7, 0},
                                               {{6810, 3050, 0},
                                                {2260, 6550, 0},
                                                {1810, 500, 0},
                                                {2000, 2450, 0},
                                                {5210, 2100, 0},
                                                {4750, 5100, 0},
                                                {3324, 3474, 10000},
                                                10000,
                                                10000,
                                                10000,
                                                1422,
                                                952,
                                                787,
                                                495,
                                                324,
                                                248}};

const COLORADJUSTMENT kBuiltInColorAdjust = {24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};

// Copies a record into a caller buffer of `size` bytes under the engine's
// rule: the whole buffer is cleared, then no more than either side holds.
void CopyOut(void* destination, ULONG size, const void* record, size_t recordSize) {
  // A null or empty buffer is left alone without an error, so the fill routines still finish their
  // work on the record.
  if (destination == nullptr || size == 0) return;
  std::memset(destination, 0, size);
  // With the 304-byte GDIINFO, a 400-byte buffer ends in 96 zero bytes, and a 200-byte buffer gets
  // the first 200 bytes of the record.
  std::memcpy(destination, record, std::min<size_t>(size, recordSize));
}

// Thousandths of an inch of a length in tenths of a millimetre, scaled to
// pixels; the same integer steps as the page geometry's margins.
ULONG TenthMmToPixels(LONG tenthMm, ULONG dpi) {
  // Adding 127, half of 254, rounds to the nearest thousandth, while the pixel step below cuts
  // off. 2100 tenths of a millimetre give 8268 thousandths, and at 600 dpi 4960 pixels (4960.8
  // before the cut).
  int64_t thousandths = (static_cast<int64_t>(tenthMm) * 1000 + 127) / 254;
  return static_cast<ULONG>(thousandths * static_cast<int64_t>(dpi) / 1000);
}

}  // namespace

// Builds the record in a local GDIINFO and copies it out last, so the size of the caller's buffer
// never affects the values. Orientation, resolutions, Geometry[2] and the colour head must already
// be set in pdev.
void Rdr_FillDeviceCaps(Rdr_Pdev* pdev, ULONG capsSize, void* caps) {
  const OEMDEV& oemdev = pdev->Settings.DevMode.oemPrivate;
  const Rdr_PageGeometry& page = pdev->Geometry[2];
  GDIINFO info;
  std::memset(&info, 0, sizeof info);
  const bool portrait = pdev->dwCapsOrientation == 1;
  info.ulVersion = RDR_GDIINFO_VERSION;
  info.ulTechnology = DT_RASPRINTER;
  // The axes swap with the orientation: a device of 600 by 1200 dpi reports X 600 and Y 1200 in
  // portrait, X 1200 and Y 600 otherwise.
  info.ulLogPixelsX = static_cast<ULONG>(portrait ? pdev->nDevResoH : pdev->nDevResoV);
  info.ulLogPixelsY = static_cast<ULONG>(portrait ? pdev->nDevResoV : pdev->nDevResoH);
  info.ulAspectX = info.ulLogPixelsX;
  info.ulAspectY = info.ulLogPixelsY;
  info.ulAspectXY = static_cast<ULONG>(pdev->nDevResoHV);
  info.cPlanes = 1;
  // Depth, colour count and halftone format change together; any value other than 1 is reported as
  // 24 bits.
  if (oemdev.nBitsPixel == 1) {
    info.cBitsPixel = 1;
    info.ulNumColors = kMonoColors;
    info.ulHTOutputFormat = HT_FORMAT_1BPP;
  } else {
    info.cBitsPixel = 24;
    info.ulNumColors = kTrueColors;
    info.ulHTOutputFormat = HT_FORMAT_24BPP;
  }
  info.flTextCaps = RDR_TEXT_CAPS;
  info.xStyleStep = 1;
  info.yStyleStep = 1;
  // Integer division: 600 dpi gives 12 pixels per style unit.
  info.denStyleStep = static_cast<LONG>(info.ulLogPixelsX / kStylesPerInch);
  // The page geometry counts tenths of a millimetre and GDIINFO whole ones; the remainder is
  // dropped, so 2099 becomes 209.
  info.ulHorzSize = static_cast<ULONG>(page.lPrintableWidth / 10);
  info.ulVertSize = static_cast<ULONG>(page.lPrintableHeight / 10);
  info.ulHorzRes = static_cast<ULONG>(page.lPrintWidthPx);
  info.ulVertRes = static_cast<ULONG>(page.lPrintHeightPx);
  info.szlPhysSize.cx = page.lPhysWidthPx;
  info.szlPhysSize.cy = page.lPhysHeightPx;
  info.ptlPhysOffset.x = page.lOffsetXPx;
  info.ptlPhysOffset.y = page.lOffsetYPx;
  info.ciDevice = pdev->DeviceColorHead.ciDevice;
  // 7 and 0 with the built-in head. Rdr_FillColorHead has to run before this routine, or these
  // fields and ciDevice are not the intended ones.
  info.ulHTPatternSize = pdev->DeviceColorHead.dwHead[1];
  info.ulDevicePelsDPI = pdev->DeviceColorHead.dwHead[2];
  info.ulPrimaryOrder = PRIMARY_ORDER_ABC;
  info.flHTFlags = HT_FLAG_HAS_BLACK_DYE;

  Cfg_DeviceConfig* config = Rdr_GetConfig();
  if (config != nullptr &&
      (config->CustomPaperType == kLimitedWidthA || config->CustomPaperType == kLimitedWidthB)) {
    // Gets the job's options before PrintableWidth is read below; keep this order.
    Rdr_ApplyPrintableWidth(config, &pdev->Settings.DevSettings.OptionBlock,
                            Rdr_GetDeviceOptionList());
    const LONG limit = config->PrintableWidth;
    // A model without a width of its own has no limit.
    if (limit > 0) {
      const ULONG limitedRes = TenthMmToPixels(limit, info.ulLogPixelsX);
      // The limit runs across the paper, so it cuts the horizontal values in portrait and the
      // vertical ones otherwise. It only ever narrows: a limit equal to or above the page's own
      // extent changes nothing. Physical size and offsets stay those of the page.
      if (portrait && limit < page.lPrintableWidth) {
        info.ulHorzSize = static_cast<ULONG>(limit / 10);
        info.ulHorzRes = limitedRes;
      } else if (!portrait && limit < page.lPrintableHeight) {
        info.ulVertSize = static_cast<ULONG>(limit / 10);
        info.ulVertRes = limitedRes;
      }
    }
  }
  // Stored after the limit was applied, so that the record agrees with what the engine is told.
  pdev->ulHorzRes = info.ulHorzRes;
  pdev->ulVertRes = info.ulVertRes;
  CopyOut(caps, capsSize, &info, sizeof info);
}

// Copies fonts, font count and palette handle from the record, so those must be in place before
// the call.
void Rdr_FillDeviceInfo(Rdr_Pdev* pdev, ULONG infoSize, void* out) {
  DEVINFO info;
  std::memset(&info, 0, sizeof info);
  info.flGraphicsCaps = RDR_GRAPHICS_CAPS;
  if ((pdev->dwCapsSwitches & RDR_CAPS_HORIZ_STRIKE) != 0) info.flGraphicsCaps |= GCAPS_HORIZSTRIKE;
  // Without EMF spooling the engine is asked not to journal the drawing calls.
  if (pdev->Settings.DevSettings.OptionBlock.nEMFSpool == 0)
    info.flGraphicsCaps |= GCAPS_DONTJOURNAL;
  info.lfDefaultFont = pdev->lfDefault;
  info.lfAnsiVarFont = pdev->lfVariable;
  info.lfAnsiFixFont = pdev->lfFixed;
  info.cFonts = pdev->cDeviceFonts;
  info.iDitherFormat = RDR_DITHER_FORMAT;
  // Only the handle is passed on; Rdr_CreateDefaultPalette has to succeed first for it to name a
  // palette.
  info.hpalDefault.value = pdev->hPalette.value;
  CopyOut(out, infoSize, &info, sizeof info);
}

// PAL_RGB and PAL_BGR fix the channel order by themselves, so no colour entries or masks are
// passed. On failure hPalette keeps its old value.
BOOL Rdr_CreateDefaultPalette(Rdr_Pdev* pdev) {
  HPALETTE palette =
      EngCreatePalette(pdev->dwPaletteKind == 2 ? PAL_RGB : PAL_BGR, 0, nullptr, 0, 0, 0);
  if (palette == nullptr) return FALSE;
  pdev->hPalette = palette;
  return TRUE;
}

void Rdr_FillColorHead(Rdr_Pdev* pdev) {
  // Head and adjustment switch together, so one never comes from the settings while the other is
  // built in.
  if (pdev->dwTableKind2 != 0) {
    pdev->DeviceColorHead = pdev->DeviceHeadCopy;
    pdev->ColorAdjust = pdev->ColorAdjustCopy;
  } else {
    pdev->DeviceColorHead = kBuiltInColorHead;
    pdev->ColorAdjust = kBuiltInColorAdjust;
  }
}
