// The record test, wide copies, configuration values, option tests and the
// sheet layout table of the rendering core.
#include "render/core/core_kit.h"

#include <cstring>

#include "render/device/inserted_sheets.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"

namespace {

// Reads a field of a record that may not be ours without assuming alignment.
template <typename T>
T ReadAt(const void* base, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const BYTE*>(base) + offset, sizeof value);
  return value;
}

// Modes 7 to 9 are posters, which spread a page over sheets and so do not count as N-up. Mode 0
// with bNup set does count here, although Rdr_GetNupMode gives 0 for it.
bool NupOn(const OEMDEV* oemdev) {
  return oemdev->bNup != 0 && oemdev->nNup != 7 && oemdev->nNup != 8 && oemdev->nNup != 9;
}

// Indexed by the N-up mode 0..5; the last row is booklet.
constexpr Rdr_SheetLayout kSheetLayouts[7] = {
    {1, 1, 2, 1, 1, 1, 1}, {2, 2, 1, 2, 1, 1, 2},  {4, 1, 2, 2, 2, 2, 2}, {6, 2, 1, 3, 2, 2, 3},
    {9, 1, 2, 3, 3, 3, 3}, {16, 1, 2, 4, 4, 4, 4}, {2, 2, 1, 2, 1, 1, 2},
};
// Lies outside the modes 0..5, so no N-up mode can select it; only the booklet test does. Its
// values equal those of mode 1, two pages side by side.
constexpr int kBookletRow = 6;

// N-up mode values that turn the page on its sheet.
constexpr int kNup2 = 1;
// Modes 1 and 3 are the rows with 2 and 6 pages per sheet. In both, as in the booklet row, the
// sheet orientation is the opposite of the page's. A change to those table columns has to be
// matched here.
constexpr int kNup6 = 3;

OEMDEV* SettingsOf(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

}  // namespace

// Apart from null, any pointer is read at three offsets, so it must point to readable memory
// reaching to the second mark, even when it turns out to be no record.
BOOL Rdr_IsValidPdev(const void* pdev) {
  if (pdev == nullptr) return FALSE;
  return ReadAt<WORD>(pdev, offsetof(Rdr_Pdev, wMark)) == RDR_PDEV_MARK &&
                 ReadAt<DWORD>(pdev, offsetof(Rdr_Pdev, dwSize)) == RDR_PDEV_SIZE &&
                 ReadAt<WORD>(pdev, offsetof(Rdr_Pdev, wMark2)) == RDR_PDEV_MARK
             ? TRUE
             : FALSE;
}

// No terminator is written when src has n characters or more: with n = 4, "AB" gives A, B and two
// NULs, but "ABCD" fills the field with no NUL.
LPWSTR Rdr_WStrNCpy(LPWSTR dst, LPCWSTR src, size_t n) {
  size_t i = 0;
  for (; i < n && src[i] != 0; ++i) dst[i] = src[i];
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

// Unlike Rdr_WStrNCpy, this ends the text whenever n is not 0 and does not pad: with n = 4,
// "ABCDE" becomes "ABC", while "A" leaves the third character as it was.
LPWSTR Rdr_WStrCopyN(LPWSTR dst, LPCWSTR src, size_t n) {
  if (dst == nullptr || n == 0) return dst;
  dst[n - 1] = 0;
  size_t i = 0;
  if (src != nullptr) {
    for (; i + 1 < n && src[i] != 0; ++i) dst[i] = src[i];
  }
  dst[i] = 0;
  return dst;
}

BYTE* Rdr_GetJobState(Rdr_Pdev* pdev) {
  return reinterpret_cast<BYTE*>(pdev) + RDR_JOB_STATE_OFFSET;
}

int Rdr_GetConfigValue(int index) {
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  if (config == nullptr) return 0;
  switch (index) {
    case RDR_CFG_BOOKLET_PRINT:
      return config->BookletPrint;
    case RDR_CFG_IMAGE_SHIFT_PRINT:
      return config->ImageShiftPrint;
    case RDR_CFG_FRONT_COVER_PRINT:
      return config->FCoverPrint;
    case RDR_CFG_BACK_COVER_PRINT:
      return config->BCoverPrint;
    case RDR_CFG_OHP_PRINT:
      return config->OHPPrint;
    case RDR_CFG_SEPARATE_PAGE_DRIVER:
      return config->SeparatePagePrint_Driver;
    case RDR_CFG_ACCOUNT_TRACK:
      return config->AccountTrackSetting;
    case RDR_CFG_MULTI_DEPARTMENT:
      return config->MultiDepartmentMng;
    case RDR_CFG_SEPARATE_PAGE:
      return config->SeparatePagePrint;
    default:
      return 1;
  }
}

// Without a configuration record Rdr_GetConfigValue answers 0, so booklet is off whatever nDuplex
// says.
int Rdr_IsBookletMode(const OEMDEV* oemdev) {
  return (oemdev->nDuplex == 3 || oemdev->nDuplex == 4) &&
         Rdr_GetConfigValue(RDR_CFG_BOOKLET_PRINT) != 0;
}

int Rdr_IsSheetLayout(const OEMDEV* oemdev) {
  return NupOn(oemdev) || Rdr_IsBookletMode(oemdev);
}

// The core writes the slip sheets exactly when the job header does not ask
// the printer for them.
int Rdr_IsOhpInterleave(const OEMDEV* oemdev) {
  // Two conditions must hold: the settings ask for the sheet, and it falls to the driver to write
  // it. The two cover tests below follow the same pattern.
  return Rdr_IsSheetAsked(oemdev, RDR_INSERT_OHP_SLIP) &&
                 Rdr_DriverWritesSheet(Rdr_GetConfig(), oemdev, RDR_INSERT_OHP_SLIP)
             ? 1
             : 0;
}

// The core writes the cover sheet exactly when the job header does not ask
// the printer for it.
int Rdr_IsFrontCover(const OEMDEV* oemdev) {
  return Rdr_IsSheetAsked(oemdev, RDR_INSERT_FRONT_COVER) &&
                 Rdr_DriverWritesSheet(Rdr_GetConfig(), oemdev, RDR_INSERT_FRONT_COVER)
             ? 1
             : 0;
}

int Rdr_IsBackCover(const OEMDEV* oemdev) {
  return Rdr_IsSheetAsked(oemdev, RDR_INSERT_BACK_COVER) &&
                 Rdr_DriverWritesSheet(Rdr_GetConfig(), oemdev, RDR_INSERT_BACK_COVER)
             ? 1
             : 0;
}

// A cover with mode 0 can still pass Rdr_IsFrontCover or Rdr_IsBackCover, but it does not count
// here.
int Rdr_HasDriverCovers(const OEMDEV* oemdev) {
  return (Rdr_IsFrontCover(oemdev) && oemdev->nFrontCoverMode != 0) ||
                 (Rdr_IsBackCover(oemdev) && oemdev->nBackCoverMode != 0)
             ? 1
             : 0;
}

int Rdr_IsImageShift(const OEMDEV* oemdev) {
  return oemdev->bImgShift != 0 && Rdr_GetConfigValue(RDR_CFG_IMAGE_SHIFT_PRINT) != 0;
}

int Rdr_IsDriverRotate180(int flag) {
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  return config != nullptr && config->Rotate180 == 1 && flag != 0;
}

int Rdr_AlwaysTrue(void) {
  return 1;
}

int Rdr_AlwaysTrueFor(Rdr_Pdev* pdev, const void* pageInfo) {
  (void)pdev;
  (void)pageInfo;
  return 1;
}

// Overlay_DlgType decides which setting is looked at: bCreateForm for 1, nOverlay_Switch_op (1 or
// 4) for 2. With another type, or no configuration, the answer is 0.
int Rdr_IsFormCreation(const OEMDEV* oemdev) {
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  if (config == nullptr) return 0;
  if (config->Overlay_DlgType == 1) return oemdev->bCreateForm != 0 ? 1 : 0;
  if (config->Overlay_DlgType == 2)
    return oemdev->nOverlay_Switch_op == 1 || oemdev->nOverlay_Switch_op == 4 ? 1 : 0;
  return 0;
}

int Rdr_GetNupMode(const Udc_WorkDevMode* settings) {
  if (!settings) return 0;
  const OEMDEV& o = settings->DevMode.oemPrivate;
  if (!o.bNup) return 0;
  // Only the poster modes are folded to 0; other values pass unchecked, so a caller that uses the
  // mode as an index must test its range, as Rdr_GetSheetLayout does.
  return o.nNup >= 7 && o.nNup <= 9 ? 0 : o.nNup;
}

// ---- the sheet layout of the settings in use ----

const Rdr_SheetLayout* Rdr_GetSheetLayout(Rdr_Pdev* pdev) {
  // Booklet is tested first and so wins over an N-up mode set at the same time.
  if (Rdr_IsBookletMode(SettingsOf(pdev))) return &kSheetLayouts[kBookletRow];
  const int mode = Rdr_GetNupMode(Rdr_GetSettings(pdev));
  // A mode without a row of its own falls back to row 0, one page per sheet.
  return &kSheetLayouts[mode >= 0 && mode <= 5 ? mode : 0];
}

// The sheet can lie differently from its pages: in mode 1, portrait pages (1) give a landscape
// sheet (2) and landscape pages a portrait one. In mode 2, four pages, both stay the same.
int Rdr_GetSheetOrientation(Rdr_Pdev* pdev) {
  const OEMDEV* oemdev = SettingsOf(pdev);
  if (!Rdr_IsSheetLayout(oemdev)) return oemdev->nOrientation;
  const Rdr_SheetLayout* row = Rdr_GetSheetLayout(pdev);
  return oemdev->nOrientation == 1 ? row->nSheetOrientationPortrait
                                   : row->nSheetOrientationLandscape;
}

// For the turning modes and booklet, orientation 1 becomes 2 and any other value becomes 1; in the
// remaining modes the setting is returned unchanged.
int Rdr_GetPageOrientation(Rdr_Pdev* pdev) {
  const OEMDEV* oemdev = SettingsOf(pdev);
  const int mode = Rdr_GetNupMode(Rdr_GetSettings(pdev));
  if (mode == kNup2 || mode == kNup6 || Rdr_IsBookletMode(oemdev))
    return oemdev->nOrientation == 1 ? 2 : 1;
  return oemdev->nOrientation;
}
