#include "common/devmode_reset.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_spool.h"

namespace {

constexpr WORD kA4 = DMPAPER_A4;
constexpr SHORT kA4Width = 2100;  // tenths of a millimetre
constexpr SHORT kA4Length = 2970;
constexpr LONG kA4WidthIn = 827;  // hundredths of an inch until the model says otherwise
constexpr LONG kA4LengthIn = 1169;
constexpr SHORT kDefaultMargin = 43;
// Output paper "same as the document's paper".
constexpr SHORT kOutPaperFollowsDocument = 357;
constexpr SHORT kAutoTray = DMBIN_AUTO;
constexpr SHORT kPlainPaper = 257;
// Colour ids of the stamps and overlays: 1 is black for the stamps, 2 is
// black for device overlays (whose 1 is full colour, 0 the device's own).
constexpr SHORT kStampCyan = 7;
constexpr SHORT kStampBlack = 1;
constexpr BYTE kOverlayDeviceSetting = 0;
constexpr BYTE kOverlayBlack = 2;
constexpr BYTE kOverlayFullDensity = 100;  // percent

template <size_t N>
constexpr void SetText(CHAR (&field)[N], const char* text) {
  for (size_t i = 0; i < N; ++i) field[i] = 0;
  for (size_t i = 0; i < N && text[i]; ++i) field[i] = text[i];
}

constexpr OEMDEV BuildDefaultOemDev() {
  OEMDEV d{};
  d.dwSize = OEMDEV_SIZE;
  for (int i = 0; i < 4; ++i) d.szSignature[i] = OEMDEV_SIGNATURE[i];
  d.dwVersion = OEMDEV_VERSION;
  d.dwSize2 = OEMDEV_SIZE;
  SetText(d.szModelCode, OEMDEV_MODEL_CODE);
  SetText(d.szPDL, OEMDEV_PDL_NAME);

  d.nOrientation = DMORIENT_PORTRAIT;
  d.nPaperSize = kA4;
  d.sizPaper = {kA4Width, kA4Length};
  d.rcMargin = {kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
  d.sizInUserDefPaperMM = {kA4Width, kA4Length};
  d.sizInUserDefPaperIN = {kA4WidthIn, kA4LengthIn};
  d.nOutPaperSize = kOutPaperFollowsDocument;
  d.sizOutPaper = {kA4Width, kA4Length};
  d.sizOutUserDefPaperMM = {kA4Width, kA4Length};
  d.sizOutUserDefPaperIN = {kA4WidthIn, kA4LengthIn};
  d.bScaleAuto = 1;
  d.nScale = 100;
  d.nDefaultSource = kAutoTray;
  d.nMediaType = kPlainPaper;
  d.PTInfoAuto.nPaperType2 = kPlainPaper;
  d.nCopies = 1;
  d.nDuplex = 1;
  d.nNup = 1;
  d.ColorICM.nMethod = 1;
  d.ColorICM.nIntent = 2;
  d.nResoH = 600;
  d.nResoV = 600;
  d.nResoHV = 600;
  d.nBitsPixel = 24;
  d.nColorMode = 1;
  d.nJpegCompressRatio = 95;
  d.nChkBlankRatio = 75;
  // The tab image shift width starts at the least its range allows
  // (10.0 mm), so that a document never starts outside that range.
  d.nTABWidth_mm = 100;
  // Likewise the spine width (1.0 mm) and the crease positions: the first
  // at 7.0 mm, each next one 1.0 mm further, the least each may lie at
  // whatever the count, so that any count opens on positions in their
  // ranges. The inch values are the least whole thousandths at or above.
  d.nSpinWidth_mm = 10;
  d.nCrease_One_Pos_MM = 70;
  d.nCrease_One_Pos_IN = 276;
  d.nCrease_Two_Pos_MM = 80;
  d.nCrease_Two_Pos_IN = 315;
  d.nCrease_Tri_Pos_MM = 90;
  d.nCrease_Tri_Pos_IN = 355;
  d.nCrease_For_Pos_MM = 100;
  d.nCrease_For_Pos_IN = 394;
  // The slit positions start at the least their ranges allow (5.0 mm top
  // and bottom; the inch values the least whole thousandths at or above)
  // and the cover slit difference at none.
  d.nTopSlitPostionMM = 50;
  d.nTopSlitPostionIN = 197;
  d.nBottomSlitPostionMM = 50;
  d.nBottomSlitPostionIN = 197;
  // The lists whose values start at 1 start on their first choice: the
  // N-up border frames each page, the first per-page list and the first
  // header/footer setting of the device.
  d.bPageBorder = 1;
  d.CoverMFP.nPerPageList = 1;
  d.nHFE_DevSetting = 1;
  // Likewise the settings a ticked box or a chosen mode sends with the job,
  // so that what the popup shows is what prints: the first authentication
  // server, a booklet opening to the left (a portrait document; the pages
  // turn it for landscape), a blank perfect-binding cover, every page slit,
  // the first copy-protect string, the first device overlay of each side, a
  // host overlay form on every page, and the figures' colour matching and
  // screen following the printer ("Auto", the model's own first choice).
  d.nUserServerSetting = 1;
  d.nBookletOrder = 1;
  d.nCoverMode = 1;
  d.nSlit = 1;
  d.nFixedStamp = 1;
  d.DevOvlInfo.DevOvlSurface.nDevOvlNo = 1;
  d.DevOvlInfo.DevOvlBack.nDevOvlNo = 1;
  d.nOverlay = 2;
  // The device overlays print at full density (the popup takes 20 to 100).
  d.DevOvlInfo.DevOvlSurface.nDevOvlDensity = kOverlayFullDensity;
  d.DevOvlInfo.DevOvlBack.nDevOvlDensity = kOverlayFullDensity;
  d.ColorAdjustMFP.EachEtc.nMatchBalance = 1;
  d.ColorAdjustMFP.EachEtc.nScreenSmooth = 1;
  d.sizServerPaper = {kA4Width, kA4Length};

  // Colours of a colour model; a monochrome driver turns them black.
  d.nCPE_CP_Color = kStampCyan;
  d.nCPE_SS_Color = kStampCyan;
  d.DateTimePageNo.nDT_Color = kStampBlack;
  d.DateTimePageNo.nPN_PrintNumColor = kStampBlack;
  d.nHFE_TextColor = kStampBlack;
  d.DevOvlInfo.DevOvlSurface.nDevOvlColor = kOverlayDeviceSetting;
  d.DevOvlInfo.DevOvlBack.nDevOvlColor = kOverlayDeviceSetting;
  return d;
}

constexpr DMode_DeviceOptionBlock BuildDefaultDeviceOptionBlock() {
  DMode_DeviceOptionBlock b{};
  // The last tray row stays empty: the model's trays fill at most eleven.
  for (int i = 0; i < DMODE_TRAY_ROWS - 1; ++i) {
    DMode_TrayInfo& tray = b.TrayRows[i].TrayInfo;
    tray.nPaperSize = kA4;
    tray.nFeed = DMORIENT_PORTRAIT;
    tray.nMediaType = 256;
    tray.nWeight = 257;
    tray.nColor = 257;
    tray.nPaperProfile = -2;  // no paper profile (65534)
  }
  b.nAutoAcquisition = 1;
  b.nShowConstraintMsg = 1;
  b.nPreserveOutputMethod = 1;
  b.MT_MngOpen = 1;
  b.MT_MngEdit = 1;
  b.MT_MngGuide = 1;
  return b;
}

// Text of a fixed field equals text exactly: same characters, then a NUL
// inside the field.
template <size_t N>
bool FieldIs(const CHAR (&field)[N], const char* text) {
  size_t n = std::strlen(text);
  return n < N && std::memcmp(field, text, n) == 0 && field[n] == 0;
}

std::mutex& TemplateLock() {
  static std::mutex lock;
  return lock;
}

// The driver name of the printer's level-2 information, empty when it
// cannot be read.
std::u16string DriverNameOf(HANDLE printer) {
  DWORD needed = 0;
  if (GetPrinterW(printer, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      needed == 0)
    return {};
  std::vector<BYTE> record(needed);
  if (!GetPrinterW(printer, 2, record.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(record.data());
  return info->pDriverName ? std::u16string(info->pDriverName) : std::u16string();
}

bool EndsWithMono(const std::u16string& name) {
  static const std::u16string kMono = u"Mono";
  return name.size() >= kMono.size() &&
         name.compare(name.size() - kMono.size(), kMono.size(), kMono) == 0;
}

}  // namespace

OEMDEV DMode_DefaultOemDev = BuildDefaultOemDev();
DMode_DeviceOptionBlock DMode_DefaultDeviceOptionBlock = BuildDefaultDeviceOptionBlock();

// x, y and Y of each colour in 1/10,000, then the gammas and the dyes.
const COLORINFO DMode_DefaultColorInfo = {
    {6810, 3050, 0},
    {2260, 6550, 0},
    {1810, 500, 0},
    {2000, 2450, 65534},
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
    248,
};

DWORD DMode_ComputeChecksum(const OEMDEV* oemdev) {
  const auto* bytes = reinterpret_cast<const BYTE*>(oemdev);
  DWORD sum = 0;
  // The dwords are read a block at a time: a record is summed on every
  // build of a DEVMODE, and a step per dword is what the sum costs.
  constexpr size_t kBlock = 16;
  size_t i = 0;
  for (; i + kBlock <= OEMDEV_CHECKSUM_DWORDS; i += kBlock) {
    DWORD words[kBlock];
    std::memcpy(words, bytes + 4 * i, sizeof words);
    for (DWORD word : words) sum += word;
  }
  for (; i < OEMDEV_CHECKSUM_DWORDS; ++i) {
    DWORD word;
    std::memcpy(&word, bytes + 4 * i, sizeof(word));
    sum += word;
  }
  return sum;
}
static_assert(offsetof(OEMDEV, dwChecksum) == 4 * OEMDEV_CHECKSUM_DWORDS);

void DMode_StoreChecksum(OEMDEV* oemdev) {
  oemdev->dwChecksum = DMode_ComputeChecksum(oemdev);
}

bool DMode_HasOwnHeader(const OEMDEV* oemdev) {
  return oemdev->dwSize == OEMDEV_SIZE && oemdev->dwSize2 == OEMDEV_SIZE &&
         std::memcmp(oemdev->szSignature, OEMDEV_SIGNATURE, sizeof(oemdev->szSignature)) == 0 &&
         FieldIs(oemdev->szModelCode, OEMDEV_MODEL_CODE) && FieldIs(oemdev->szPDL, OEMDEV_PDL_NAME);
}

bool DMode_IsValidDevMode(const DEVMODEW* devmode, size_t bytes, bool checkDriverVersion) {
  if (!devmode || bytes < sizeof(DEVMODEW)) return false;
  if (devmode->dmSpecVersion != DMODE_SPEC_VERSION) return false;
  if (checkDriverVersion && devmode->dmDriverVersion != DMODE_DRIVER_VERSION) return false;
  if (devmode->dmSize != DMODE_PUBLIC_SIZE || devmode->dmDriverExtra != DMODE_DRIVER_EXTRA)
    return false;
  // Only now is the DEVMODE known to claim the driver's size; the buffer
  // must really hold it.
  if (bytes < DMODE_DRIVER_DEVMODE_SIZE) return false;
  const auto* whole = reinterpret_cast<const DMode_DriverDevMode*>(devmode);
  if (whole->dwSignature != DMODE_SIGNATURE) return false;
  const OEMDEV& oemdev = whole->oemPrivate;
  // The language name is compared as text: the bytes behind its NUL carry
  // other settings.
  if (oemdev.dwSize2 != OEMDEV_SIZE) return false;
  if (!FieldIs(oemdev.szModelCode, OEMDEV_MODEL_CODE) || !FieldIs(oemdev.szPDL, OEMDEV_PDL_NAME))
    return false;
  return oemdev.dwChecksum == DMode_ComputeChecksum(&oemdev);
}

void DMode_ReadPublicFields(const DEVMODEW* source, DEVMODEW* out) {
  std::memset(out, 0, sizeof *out);
  const size_t size = source->dmSize < sizeof *out ? source->dmSize : sizeof *out;
  std::memcpy(out, source, size);
  struct Field {
    DWORD flag;
    size_t end;
  };
#define DMODE_FIELD(flag, member) \
  { flag, offsetof(DEVMODEW, member) + sizeof(DEVMODEW::member) }
  static constexpr Field kFields[] = {
      DMODE_FIELD(DM_ORIENTATION, dmOrientation),
      DMODE_FIELD(DM_PAPERSIZE, dmPaperSize),
      DMODE_FIELD(DM_PAPERLENGTH, dmPaperLength),
      DMODE_FIELD(DM_PAPERWIDTH, dmPaperWidth),
      DMODE_FIELD(DM_SCALE, dmScale),
      DMODE_FIELD(DM_COPIES, dmCopies),
      DMODE_FIELD(DM_DEFAULTSOURCE, dmDefaultSource),
      DMODE_FIELD(DM_PRINTQUALITY, dmPrintQuality),
      DMODE_FIELD(DM_COLOR, dmColor),
      DMODE_FIELD(DM_DUPLEX, dmDuplex),
      DMODE_FIELD(DM_YRESOLUTION, dmYResolution),
      DMODE_FIELD(DM_TTOPTION, dmTTOption),
      DMODE_FIELD(DM_COLLATE, dmCollate),
      DMODE_FIELD(DM_FORMNAME, dmFormName),
      DMODE_FIELD(DM_LOGPIXELS, dmLogPixels),
      DMODE_FIELD(DM_BITSPERPEL, dmBitsPerPel),
      DMODE_FIELD(DM_PELSWIDTH, dmPelsWidth),
      DMODE_FIELD(DM_PELSHEIGHT, dmPelsHeight),
      DMODE_FIELD(DM_DISPLAYFREQUENCY, dmDisplayFrequency),
      DMODE_FIELD(DM_ICMMETHOD, dmICMMethod),
      DMODE_FIELD(DM_ICMINTENT, dmICMIntent),
      DMODE_FIELD(DM_MEDIATYPE, dmMediaType),
      DMODE_FIELD(DM_DITHERTYPE, dmDitherType),
      DMODE_FIELD(DM_PANNINGWIDTH, dmPanningWidth),
      DMODE_FIELD(DM_PANNINGHEIGHT, dmPanningHeight),
  };
#undef DMODE_FIELD
  for (const Field& field : kFields)
    if (field.end > size) out->dmFields &= ~field.flag;
}

void DMode_EditDefaultOemDev(void (*edit)(OEMDEV* oemdev, void* context), void* context) {
  if (!edit) return;
  std::lock_guard<std::mutex> hold(TemplateLock());
  edit(&DMode_DefaultOemDev, context);
}

void DMode_CopyDefaultOemDev(OEMDEV* destination) {
  if (!destination) return;
  std::lock_guard<std::mutex> hold(TemplateLock());
  std::memcpy(destination, &DMode_DefaultOemDev, sizeof(OEMDEV));
}

void DMode_RestoreDefaultOemDev(void) {
  static constexpr OEMDEV kBuiltIn = BuildDefaultOemDev();
  std::lock_guard<std::mutex> hold(TemplateLock());
  DMode_DefaultOemDev = kBuiltIn;
}

BOOL DMode_ResetDeviceSettings(DMode_DeviceSettings* settings) {
  if (!settings) return FALSE;
  std::memset(settings, 0, sizeof(*settings));
  settings->dwHead[0] = DMODE_DEVICE_SETTINGS_HEAD0;
  settings->dwHead[1] = DMODE_DEVICE_SETTINGS_HEAD1;
  settings->dwHead[2] = DMODE_DEVICE_SETTINGS_HEAD2;
  std::memcpy(&settings->ColorInfo, &DMode_DefaultColorInfo, sizeof(COLORINFO));
  std::memcpy(&settings->OptionBlock, &DMode_DefaultDeviceOptionBlock,
              sizeof(DMode_DeviceOptionBlock));
  return TRUE;
}

void DMode_ResetDeviceOptionBlock(DMode_DeviceOptionBlock* block) {
  if (block) std::memcpy(block, &DMode_DefaultDeviceOptionBlock, sizeof(*block));
}

bool DMode_IsMonoDriver(HANDLE printer, LPCWSTR printerName) {
  if (printer) return EndsWithMono(DriverNameOf(printer));
  if (!printerName) return false;
  HANDLE opened = nullptr;
  if (!OpenPrinterW(printerName, &opened, nullptr) || !opened) return false;
  bool mono = EndsWithMono(DriverNameOf(opened));
  ClosePrinter(opened);
  return mono;
}

void DMode_ApplyMonoDefaults(OEMDEV* oemdev, HANDLE printer, LPCWSTR printerName) {
  if (!oemdev || !DMode_IsMonoDriver(printer, printerName)) return;
  oemdev->nColorMode = 1;
  oemdev->nCPE_CP_Color = kStampBlack;
  oemdev->nCPE_SS_Color = kStampBlack;
  oemdev->DateTimePageNo.nDT_Color = kStampBlack;
  oemdev->DateTimePageNo.nPN_PrintNumColor = kStampBlack;
  oemdev->nHFE_TextColor = kStampBlack;
  oemdev->DevOvlInfo.DevOvlSurface.nDevOvlColor = kOverlayBlack;
  oemdev->DevOvlInfo.DevOvlBack.nDevOvlColor = kOverlayBlack;
}

BOOL DMode_ReadEasySetFirstOEMDev(HANDLE printer, OEMDEV* destination) {
  if (!printer || !destination) return FALSE;
  // Read into a buffer one byte larger than the record: a longer value then
  // answers ERROR_MORE_DATA instead of fitting by accident.
  std::vector<BYTE> value(sizeof(OEMDEV) + 1);
  DWORD type = 0, needed = 0;
  DWORD result = GetPrinterDataW(printer, DMODE_EASYSET_FIRST_VALUE, &type, value.data(),
                                 static_cast<DWORD>(value.size()), &needed);
  if (result != ERROR_SUCCESS || needed != sizeof(OEMDEV)) return FALSE;
  OEMDEV candidate;
  std::memcpy(&candidate, value.data(), sizeof(candidate));
  // A value of the right size written for another model or damaged in its
  // header is not taken for this driver's settings.
  if (!DMode_HasOwnHeader(&candidate)) return FALSE;
  std::memcpy(destination, &candidate, sizeof(candidate));
  return TRUE;
}

void DMode_ResetPrivateSettings(OEMDEV* oemdev, LPCWSTR printerName) {
  if (!oemdev) return;
  DMode_CopyDefaultOemDev(oemdev);
  DMode_ApplyMonoDefaults(oemdev, nullptr, printerName);
  if (!printerName) return;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printerName, &printer, nullptr) || !printer) return;
  DMode_ReadEasySetFirstOEMDev(printer, oemdev);
  ClosePrinter(printer);
}
