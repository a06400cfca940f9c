// Stand-ins for services whose owners are not built yet (see
// pending_services.h). Rdr_InitRenderSettings is complete; the others do
// the least their callers rely on and write nothing. All are weak: the
// owner's definition replaces each one as soon as it is built in.
#include "render/core/pending_services.h"

#include <cstring>

#include "render/core/output_sink.h"

namespace {

// Values every new record starts with.
constexpr DWORD kOutBufferSize = 512;
constexpr DWORD kSurfaceKindDevice = 2;
constexpr DWORD kPaletteKindRgb = 2;
constexpr DWORD kTransferSwitches = 0x49;
constexpr DWORD kImageSwitches = 0x2002;
constexpr DWORD kDrawingSwitches = 0x73FF3;

}  // namespace

__attribute__((weak)) int Rdr_InitRenderSettings(Rdr_Pdev* pdev, Udc_WorkDevMode* settings) {
  BYTE* base = reinterpret_cast<BYTE*>(pdev);
  std::memset(base + offsetof(Rdr_Pdev, nOrientation), 0,
              offsetof(Rdr_Pdev, szPrinterName) - offsetof(Rdr_Pdev, nOrientation));
  const OEMDEV& oemdev = settings->DevMode.oemPrivate;
  pdev->nOrientation = static_cast<WORD>(oemdev.nOrientation);
  pdev->nResoH = oemdev.nResoH;
  pdev->nResoV = oemdev.nResoV;
  pdev->nResoHV = oemdev.nResoHV;
  std::memcpy(&pdev->DeviceHeadCopy, &settings->DevSettings, sizeof pdev->DeviceHeadCopy);
  // The colour adjustment rides in the last 24 bytes of the device settings.
  std::memcpy(&pdev->ColorAdjustCopy,
              reinterpret_cast<const BYTE*>(&settings->DevSettings) + sizeof(DMode_DeviceSettings) -
                  sizeof(COLORADJUSTMENT),
              sizeof pdev->ColorAdjustCopy);
  pdev->nCopies = static_cast<WORD>(oemdev.nCopies);
  pdev->dwOutBufferSize = kOutBufferSize;
  pdev->dwSurfaceKind = kSurfaceKindDevice;
  pdev->dwPaletteKind = kPaletteKindRgb;
  pdev->dwTransferSwitches = kTransferSwitches;
  pdev->dwImageSwitches = kImageSwitches;
  pdev->dwDrawingSwitches = kDrawingSwitches;
  pdev->dwRender22792 = 1;
  return 1;
}

__attribute__((weak)) int Rdr_PhaseSettings(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, int phase) {
  (void)pdev;
  (void)settings;
  (void)phase;
  return 1;
}

__attribute__((weak)) int Draw_FontTablePhase(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, int phase) {
  (void)pdev;
  (void)settings;
  (void)phase;
  return 1;
}

__attribute__((weak)) void Rdr_MergePublicFields(Udc_WorkDevMode* settings, const DEVMODEW* devmode, HANDLE printer,
                                                 LPCWSTR printerName) {
  (void)settings;
  (void)devmode;
  (void)printer;
  (void)printerName;
}

// The output sink's own flush replaces this one when it is built in.
__attribute__((weak)) BOOL Rdr_FlushOutput(Rdr_Pdev* pdev) {
  (void)pdev;
  return TRUE;
}

// The PJL writer's own header and trailer replace these when built in.
__attribute__((weak)) void Pjl_WriteJobHeader(Rdr_Pdev* pdev) { (void)pdev; }

__attribute__((weak)) void Pjl_WriteJobTrailer(Rdr_Pdev* pdev) { (void)pdev; }
