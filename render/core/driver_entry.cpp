// The DDI table, the record test and the shared helpers of the rendering
// core.
#include "render/core/driver_entry.h"

#include <cstring>

#include "common/devmode_records.h"
#include "platform/win_base.h"
#include "render/core/ddi_entries.h"
#include "render/core/job_sequence.h"
#include "render/core/page_sequence.h"
#include "render/core/phase_settings.h"
#include "render/core/private_settings.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/draw/core_services.h"
#include "render/pjl/job_header.h"

namespace {

template <typename F>
PFN Entry(F function) {
  return reinterpret_cast<PFN>(function);
}

// The order is fixed: the engine and the tools that read the table rely on it.
const DRVFN kDdiTable[RDR_DDI_ENTRIES] = {
    {INDEX_DrvDisableDriver, Entry(DrvDisableDriver)},
    {INDEX_DrvEnablePDEV, Entry(DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, Entry(DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, Entry(DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Entry(DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Entry(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Entry(DrvDisableSurface)},
    {INDEX_DrvBitBlt, Entry(DrvBitBlt)},
    {INDEX_DrvStretchBlt, Entry(DrvStretchBlt)},
    {INDEX_DrvCopyBits, Entry(DrvCopyBits)},
    {INDEX_DrvGradientFill, Entry(DrvGradientFill)},
    {INDEX_DrvStretchBltROP, Entry(DrvStretchBltROP)},
    {INDEX_DrvTextOut, Entry(DrvTextOut)},
    {INDEX_DrvGetGlyphMode, Entry(DrvGetGlyphMode)},
    {INDEX_DrvRealizeBrush, Entry(DrvRealizeBrush)},
    {INDEX_DrvPaint, Entry(DrvPaint)},
    {INDEX_DrvFillPath, Entry(DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Entry(DrvStrokeAndFillPath)},
    {INDEX_DrvLineTo, Entry(DrvLineTo)},
    {INDEX_DrvStrokePath, Entry(DrvStrokePath)},
    {INDEX_DrvStartDoc, Entry(DrvStartDoc)},
    {INDEX_DrvStartPage, Entry(DrvStartPage)},
    {INDEX_DrvSendPage, Entry(DrvSendPage)},
    {INDEX_DrvEndDoc, Entry(DrvEndDoc)},
    {INDEX_DrvStartBanding, Entry(DrvStartBanding)},
    {INDEX_DrvNextBand, Entry(DrvNextBand)},
    {INDEX_DrvQueryFont, Entry(DrvQueryFont)},
    {INDEX_DrvQueryFontTree, Entry(DrvQueryFontTree)},
    {INDEX_DrvQueryFontData, Entry(DrvQueryFontData)},
    {INDEX_DrvDestroyFont, Entry(DrvDestroyFont)},
    {INDEX_DrvQueryTrueTypeOutline, Entry(DrvQueryTrueTypeOutline)},
    {INDEX_DrvEscape, Entry(DrvEscape)},
};

// Reads a field of a record that may not be ours without assuming alignment.
template <typename T>
T ReadAt(const void* base, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const BYTE*>(base) + offset, sizeof value);
  return value;
}

bool NupOn(const OEMDEV* oemdev) {
  return oemdev->bNup != 0 && oemdev->nNup != 7 && oemdev->nNup != 8 && oemdev->nNup != 9;
}

}  // namespace

DLLEXPORT ULONG WINAPI QueryFunctionTblPtr(DRVFN* table, ULONG count) {
  if (table == nullptr) return RDR_DDI_ENTRIES;
  if (count < RDR_DDI_ENTRIES) {
    SetLastError(ERROR_BAD_DRIVER_LEVEL);
    return 0;
  }
  std::memcpy(table, kDdiTable, sizeof kDdiTable);
  return RDR_DDI_ENTRIES;
}

DLLEXPORT ULONG WINAPI SetChildInfo(ULONG_PTR info) {
  (void)info;
  return 0;
}

const DRVFN* Rdr_GetDdiTable(void) {
  return kDdiTable;
}

void WINAPI DrvDisableDriver(void) {}

BOOL Rdr_IsValidPdev(const void* pdev) {
  if (pdev == nullptr) return FALSE;
  return ReadAt<WORD>(pdev, offsetof(Rdr_Pdev, wMark)) == RDR_PDEV_MARK &&
                 ReadAt<DWORD>(pdev, offsetof(Rdr_Pdev, dwSize)) == RDR_PDEV_SIZE &&
                 ReadAt<WORD>(pdev, offsetof(Rdr_Pdev, wMark2)) == RDR_PDEV_MARK
             ? TRUE
             : FALSE;
}

LPWSTR Rdr_WStrNCpy(LPWSTR dst, LPCWSTR src, size_t n) {
  size_t i = 0;
  for (; i < n && src[i] != 0; ++i) dst[i] = src[i];
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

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

OEMDEV* Rdr_GetPrivateSettings(Udc_WorkDevMode* settings) {
  return &settings->DevMode.oemPrivate;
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

int Rdr_IsBookletMode(const OEMDEV* oemdev) {
  return (oemdev->nDuplex == 3 || oemdev->nDuplex == 4) &&
         Rdr_GetConfigValue(RDR_CFG_BOOKLET_PRINT) != 0;
}

int Rdr_IsSheetLayout(const OEMDEV* oemdev) {
  return NupOn(oemdev) || Rdr_IsBookletMode(oemdev);
}

int Rdr_IsOhpInterleave(const OEMDEV* oemdev) {
  return oemdev->bOHP != 0 && Rdr_GetConfigValue(RDR_CFG_OHP_PRINT) != 0;
}

int Rdr_IsFrontCover(const OEMDEV* oemdev) {
  return oemdev->bFrontCover != 0 && Rdr_GetConfigValue(RDR_CFG_FRONT_COVER_PRINT) != 0;
}

int Rdr_IsBackCover(const OEMDEV* oemdev) {
  return oemdev->bBackCover != 0 && Rdr_GetConfigValue(RDR_CFG_BACK_COVER_PRINT) != 0;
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

void Rdr_WriteJobHeader(Rdr_Pdev* pdev) {
  pdev->wPageCopyOverride = 0;
  Pjl_WriteJobHeader(pdev);
}

void Rdr_WriteJobTrailer(Rdr_Pdev* pdev) {
  Pjl_WriteJobTrailer(pdev);
}
