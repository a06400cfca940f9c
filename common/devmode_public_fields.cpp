/*
 * Copies private print settings one way into the public DEVMODE, leaving the private side
 * unchanged. If either structure is null, nothing is written.
 */
#include "common/devmode_public_fields.h"

#include "platform/win_base.h"

void DMode_FillPublicFields(DEVMODEW* devmode, const OEMDEV* oemdev, LPCWSTR printerName) {
  if (!devmode || !oemdev) return;
  if (printerName) lstrcpynW(devmode->dmDeviceName, printerName, CCHDEVICENAME);
  devmode->dmOrientation = oemdev->nOrientation;
  devmode->dmPaperSize = oemdev->nPaperSize;
  devmode->dmPaperLength = oemdev->sizPaper.cy;
  devmode->dmPaperWidth = oemdev->sizPaper.cx;
  devmode->dmCopies = static_cast<SHORT>(oemdev->nCopies);
  devmode->dmDefaultSource = oemdev->nDefaultSource;
  devmode->dmPrintQuality = oemdev->nResoH;
  devmode->dmYResolution = oemdev->nResoV;
  // Any other nTTFont keeps the earlier dmTTOption.
  if (oemdev->nTTFont == 0) devmode->dmTTOption = DMTT_SUBDEV;
  if (oemdev->nTTFont == 1) devmode->dmTTOption = DMTT_DOWNLOAD;
  // Going through WORD prevents sign extension: an id of -2 becomes 65534, not 4294967294.
  devmode->dmMediaType = static_cast<DWORD>(static_cast<WORD>(oemdev->nMediaType));
  devmode->dmICMMethod = oemdev->ColorICM.nMethod;
  devmode->dmICMIntent = oemdev->ColorICM.nIntent;
  devmode->dmFields |= DM_COLLATE;
  // One-sided, and the bound layouts that always print on both sides; the
  // other two-sided kinds depend on how the sheet is fed.
  if (oemdev->nDuplex == 1) {
    // With nDuplex 2 and bMusenToji 0, neither branch runs and dmDuplex keeps its earlier value.
    devmode->dmDuplex = DMDUP_SIMPLEX;
  } else if (oemdev->nDuplex == 3 || oemdev->nDuplex == 4 || oemdev->bMusenToji) {
    devmode->dmDuplex = DMDUP_VERTICAL;
  }
}
