// PDEV phase settings: the render-settings block and the work of each
// lifecycle phase.
#include "render/core/phase_settings.h"

#include <cstring>

#include "common/user_registry.h"
#include "common/watermark_store.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "render/device/gstate_cache.h"
#include "render/device/pclxl_writer.h"
#include "render/device/printer_info.h"
#include "render/device/render_config.h"
#include "render/device/template_text.h"
#include "render/device/text_ops.h"
#include "render/draw/path_walker.h"
#include "render/pjl/command_templates.h"

namespace {

constexpr DWORD kOutBufferSize = 512;
constexpr DWORD kSurfaceKindDevice = 2;
constexpr DWORD kPaletteKindRgb = 2;
constexpr DWORD kTransferSwitches = 0x49;
constexpr DWORD kImageSwitches = 0x2002;
constexpr DWORD kDrawingSwitches = 0x73FF3;
constexpr LONG kCellScaleOne = 1000000;
constexpr DWORD kCustomPaperDataSize = 2904;

template <typename T>
T* LiveAs(void* p) {
  return static_cast<T*>(p);
}

bool EqualsIgnoreCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
    if (x == 0) return true;
  }
  return true;
}

size_t BoundedLength(const char* text, size_t max) {
  size_t n = 0;
  while (n < max && text[n] != 0) ++n;
  return n;
}

// State reset A, step 1: the graphics-state cache and the page text state.
// The cache's value slots and blank pattern list go with it (their private
// copies freed). The fill and clip modes are unset like every other value:
// a record made by a reset inside an N-up sheet draws on that sheet without
// a BeginPage, where the printer still has the modes its last page left.
void ResetGraphicsAndTextState(Rdr_Pdev* pdev, const OEMDEV& oemdev) {
  pdev->nJobResoH = static_cast<WORD>(oemdev.nResoH);
  pdev->nJobResoV = static_cast<WORD>(oemdev.nResoV);
  Rdr_ResetPageTextState(pdev);
  Rdr_ResetGraphicsStateCache(pdev);
  // The record's setup value: above every ROP3 byte, it acts as unset.
  pdev->dwLastRop3 = RDR_GS_SETUP_ROP;
  pdev->dwPageState1 = 0;
  pdev->dwPageState2 = 0;
  pdev->wPageState3 = 0;
}

// State reset A, step 3: what the value slots leave behind. The
// palette-has-colour flag keeps the value it had before the reset.
void ResetValueSlots(Rdr_Pdev* pdev, BYTE paletteHasColor) {
  pdev->byPaletteHasColor = paletteHasColor;
  pdev->byBrushWhite = 0;
  pdev->byPenWhite = 0;
  pdev->byValueCacheSpare = 0;
  pdev->dwDrawn = 0;
  pdev->dwDownloadBytes = 0;
  pdev->dwFontMemory = 0;
}

void StateResetA(Rdr_Pdev* pdev, Udc_WorkDevMode* settings) {
  const OEMDEV& oemdev = settings->DevMode.oemPrivate;
  const BYTE paletteHasColor = pdev->byPaletteHasColor;
  ResetGraphicsAndTextState(pdev, oemdev);
  Rdr_ResetFontTable(pdev, TRUE);
  ResetValueSlots(pdev, paletteHasColor);
  pdev->dwFontMemory = Rdr_FindFontMemorySize(Rdr_GetConfig(), Rdr_GetDeviceOptionList(),
                                              &settings->DevSettings.OptionBlock);
  pdev->dwClipIdentity = 0;
  std::memset(pdev->ClipBounds, 0, sizeof pdev->ClipBounds);
  std::memset(pdev->ClipKinds, 0, sizeof pdev->ClipKinds);
  pdev->dwHostDrawing = 0;
  Rdr_SetCompression(pdev, &oemdev);
  pdev->hOverlayFile = -1;
  pdev->dwPhaseSpare1 = 0;
  pdev->wPhaseSpare2 = 0;
}

void StateReleaseB(Rdr_Pdev* pdev) {
  if (Rdr_LiveOf(pdev)->pFontTable != nullptr) Rdr_ResetFontTable(pdev, FALSE);
  Rdr_FreePathCache(pdev);
  // The cache's private copies go with the state they describe.
  Rdr_ResetGraphicsStateCache(pdev);
}

void ReadCustomPaperData(Rdr_Pdev* pdev) {
  std::memset(pdev->CustomPaperData, 0, sizeof pdev->CustomPaperData);
  BYTE value[kCustomPaperDataSize] = {};
  DWORD needed = 0;
  // A value of another size is not the record: it stays zero.
  if (Rdr_GetPrinterDataValue(pdev->hPrinter, 0, u"CustomPaperData", value, sizeof value,
                              &needed) &&
      needed <= sizeof value)
    std::memcpy(pdev->CustomPaperData, value, needed);
}

// The driver name of the printer the record prints to (empty when it cannot
// be had).
void DriverNameOf(Rdr_Pdev* pdev, WCHAR* name, DWORD chars) {
  name[0] = 0;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
  if (!OpenPrinterW(pdev->szPrinterName, &printer, &access)) return;
  Rdr_GetPrinterInfo(printer, 0, name, chars * sizeof(WCHAR), RDR_INFO_DRIVER_NAME);
  ClosePrinter(printer);
  name[chars - 1] = 0;
}

template <typename T>
void FreeList(Rdr_PtrSlot& slot, T*& live, DWORD& count) {
  GlobalFree(live);
  Rdr_SetSlot(slot, live, static_cast<T*>(nullptr));
  count = 0;
}

// Copies at most max records of a read block into a list block of max
// records, sets the slot and count, frees the read block.
template <typename Record>
void KeepList(Rdr_PtrSlot& slot, void*& live, DWORD& count, Record* read, DWORD n, DWORD max) {
  count = 0;
  void* list = GlobalAlloc(GPTR, static_cast<size_t>(max) * sizeof(Record));
  if (list != nullptr) {
    DWORD keep = n < max ? n : max;
    if (keep != 0) std::memcpy(list, read, static_cast<size_t>(keep) * sizeof(Record));
    Rdr_SetSlot(slot, live, list);
    count = keep;
  }
  GlobalFree(read);
}

}  // namespace

int Rdr_InitRenderSettings(Rdr_Pdev* pdev, Udc_WorkDevMode* settings) {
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
  pdev->dwRenderSpare2 = 1;
  return 1;
}

int Rdr_PhaseSettings(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, int phase) {
  switch (phase) {
    case RDR_PHASE_CREATE: {
      // No record is made without whole command templates: a job framed
      // from a missing or damaged file would lose its start or its end.
      if (const DWORD problem = Pjl_LoadCommandTemplates(pdev); problem != 0) {
        SetLastError(problem);
        return 0;
      }
      StateResetA(pdev, settings);
      Rdr_FreePathCache(pdev);
      pdev->lCellScaleY = kCellScaleOne;
      pdev->dwSheetBreak = 0;
      pdev->dwHostTabCounter = 0;
      Rdr_LoadWatermarkLists(pdev);
      Tab_WatermarkRecord found;
      if (Rdr_LiveOf(pdev)->pWmkOrder != nullptr && Rdr_SelectWatermark(pdev, settings, &found)) {
        Tab_WatermarkRecord& own = settings->DevMode.oemPrivate.WmkInfo;
        if (!Wmk_SameText(found.szWmkTitle, own.szWmkTitle, 32) ||
            !Wmk_SameText(found.szWmkStr, own.szWmkStr, 129))
          std::memcpy(&own, &found, sizeof own);
      }
      pdev->dwNoOutput = 0;
      pdev->dwDiscard = 0;
      ReadCustomPaperData(pdev);
      Rdr_PdevLive* live = Rdr_LiveOf(pdev);
      auto* commands = static_cast<Rdr_ColorSettingCommand*>(live->pColorCommands);
      Rdr_LoadColorSettingCommands(&commands);
      Rdr_SetSlot(pdev->pColorCommands, live->pColorCommands, commands);
      break;
    }
    case RDR_PHASE_SURFACE_ENABLED:
      StateResetA(pdev, settings);
      break;
    case RDR_PHASE_RELEASE: {
      StateReleaseB(pdev);
      Rdr_FreeWatermarkLists(pdev);
      pdev->dwNoOutput = 0;
      pdev->dwDiscard = 0;
      Pjl_FreeCommandTemplates(pdev);
      Rdr_PdevLive* live = Rdr_LiveOf(pdev);
      auto* commands = static_cast<Rdr_ColorSettingCommand*>(live->pColorCommands);
      Rdr_FreeColorSettingCommands(&commands);
      Rdr_SetSlot(pdev->pColorCommands, live->pColorCommands, commands);
      break;
    }
    case RDR_PHASE_SURFACE_DISABLED:
      StateReleaseB(pdev);
      break;
    default:  // the end of a document and the start of a page change nothing here
      break;
  }
  return 1;
}

DWORD Rdr_FindFontMemorySize(const Cfg_DeviceConfig* config, const Cfg_DeviceOptionRow* options,
                             const DMode_DeviceOptionBlock* block) {
  if (config == nullptr || options == nullptr || block == nullptr ||
      config->MachineInfo == nullptr || config->MachineInfoCount == 0)
    return 0;
  // The keyword of the value the block has chosen for "OpMachine".
  const char* chosen = nullptr;
  for (const Cfg_DeviceOptionRow* option = options; option->Keyword[0] != 0; ++option) {
    if (!EqualsIgnoreCase(option->Keyword, "OpMachine", sizeof option->Keyword)) continue;
    if (option->Index < 0 || option->Index >= DMODE_DEVICE_OPTIONS_MAX || option->Values == nullptr)
      continue;
    const DWORD position = block->nOptionValue[option->Index];
    for (const Cfg_TextRow* value = option->Values; value->Head.Keyword[0] != 0; ++value)
      if (static_cast<DWORD>(value->Head.Value) == position) {
        chosen = value->Head.Keyword;
        break;
      }
    if (chosen != nullptr) break;
  }
  if (chosen == nullptr) return 0;
  const size_t chosenLength = BoundedLength(chosen, CFG_KEYWORD_SIZE);
  DWORD size = 0;
  for (uint32_t r = 0; r < config->MachineInfoCount; ++r) {
    const Cfg_MachineInfoRow& row = config->MachineInfo[r];
    const size_t nameLength = BoundedLength(row.Name, sizeof row.Name);
    // The names match over the shorter of the two lengths.
    const size_t shorter = nameLength < chosenLength ? nameLength : chosenLength;
    if (!EqualsIgnoreCase(row.Name, chosen, shorter) || row.Items == nullptr) continue;
    for (uint32_t i = 0; i < row.ItemCount; ++i) {
      const Cfg_MachineInfoItem& item = row.Items[i];
      if (BoundedLength(item.Key, sizeof item.Key) < 14 ||
          !EqualsIgnoreCase(item.Key, "FontMemorySize", 14))
        continue;
      char value[sizeof item.Value + 1] = {};
      std::memcpy(value, item.Value, sizeof item.Value);
      size = static_cast<DWORD>(Rdr_DecimalToInt(value));
    }
  }
  return size;
}

void Rdr_SetCompression(Rdr_Pdev* pdev, const OEMDEV* oemdev) {
  switch (oemdev->nCompressMode) {
    case 0:
      pdev->lCompression = 0;
      break;
    case 2:
      pdev->lCompression = 1;
      break;
    case 3:
      pdev->lCompression = 3;
      break;
    case 4:
    case 5:
      pdev->lCompression = 2;
      break;
    default:
      pdev->lCompression = -1;
      break;
  }
  if (pdev->lCompression == 2) {
    switch (oemdev->nJpegSamplingRate) {
      case 0:
        pdev->dwJpegSampling = 2;
        break;
      case 1:
        pdev->dwJpegSampling = 1;
        break;
      default:
        pdev->dwJpegSampling = 0;
        break;
    }
    pdev->dwJpegQuality = oemdev->nJpegCompressRatio;
  } else {
    pdev->dwJpegSampling = 0;
    pdev->dwJpegQuality = 0;
  }
}

void Rdr_ResetFontTable(Rdr_Pdev* pdev, BOOL reallocate) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  auto* groups = LiveAs<Rdr_FontGroup>(live->pFontTable);
  if (groups != nullptr) {
    // The table has RDR_FONT_GROUPS groups, or as many as are in use once
    // it has grown past them; every group is released.
    const int groupCount =
        pdev->wFontGroupCount > RDR_FONT_GROUPS ? pdev->wFontGroupCount : RDR_FONT_GROUPS;
    for (int g = 0; g < groupCount; ++g) {
      Rdr_FontGroup& group = groups[g];
      if (group.ppBlocks != nullptr) {
        for (WORD b = 0; b < group.wBlockCount; ++b) GlobalFree(group.ppBlocks[b]);
        GlobalFree(group.ppBlocks);
      }
    }
    GlobalFree(groups);
    Rdr_SetSlot(pdev->pFontTable, live->pFontTable, static_cast<void*>(nullptr));
  }
  pdev->wFontGroupCount = 0;
  void* table = nullptr;
  if (reallocate) {
    table = GlobalAlloc(GPTR, RDR_FONT_GROUPS * sizeof(Rdr_FontGroup));
    if (table == nullptr) return;
    Rdr_SetSlot(pdev->pFontTable, live->pFontTable, table);
  }
  pdev->wFontSearch1 = 0xFFFF;
  pdev->wFontSearch2 = 0xFFFF;
  pdev->wFontCount2 = 0;
  Rdr_ResetTextState(pdev);
}

// ---- watermarks ----

void Rdr_LoadWatermarkLists(Rdr_Pdev* pdev) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  WCHAR driver[RDR_TEXT_CHARS];
  DriverNameOf(pdev, driver, RDR_TEXT_CHARS);
  LPCWSTR vendor = Rdr_GetVendorName();
  if (live->pSharedWmks == nullptr) {
    Tab_WatermarkRecord* read = nullptr;
    DWORD n = Wmk_ReadSharedWatermarks(pdev->hPrinter, &read);
    KeepList(pdev->pSharedWmks, live->pSharedWmks, pdev->dwSharedWmkCount, read, n,
             RDR_SHARED_WMK_MAX);
  }
  if (live->pUserWmks == nullptr) {
    Tab_WatermarkRecord* read = nullptr;
    DWORD n = Wmk_ReadUserWatermarks(vendor, pdev->szPrinterName, driver, &read);
    KeepList(pdev->pUserWmks, live->pUserWmks, pdev->dwUserWmkCount, read, n, RDR_USER_WMK_MAX);
  }
  if (live->pWmkOrder == nullptr) {
    Tab_WatermarkOrder* read = nullptr;
    DWORD n = Wmk_BuildWatermarkOrder(
        vendor, pdev->szPrinterName, driver, LiveAs<Tab_WatermarkRecord>(live->pSharedWmks),
        pdev->dwSharedWmkCount, LiveAs<Tab_WatermarkRecord>(live->pUserWmks), pdev->dwUserWmkCount,
        &read);
    KeepList(pdev->pWmkOrder, live->pWmkOrder, pdev->dwWmkOrderCount, read, n, RDR_WMK_ORDER_MAX);
  }
}

void Rdr_FreeWatermarkLists(Rdr_Pdev* pdev) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  FreeList(pdev->pSharedWmks, live->pSharedWmks, pdev->dwSharedWmkCount);
  FreeList(pdev->pUserWmks, live->pUserWmks, pdev->dwUserWmkCount);
  FreeList(pdev->pWmkOrder, live->pWmkOrder, pdev->dwWmkOrderCount);
}

int Rdr_SelectWatermark(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, Tab_WatermarkRecord* out) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  OEMDEV& oemdev = settings->DevMode.oemPrivate;
  const DWORD orderCount = live->pWmkOrder != nullptr ? pdev->dwWmkOrderCount : 0;
  if (oemdev.wWmkListPos >= orderCount) oemdev.wWmkListPos = 0;
  if (orderCount == 0) return 0;
  const Tab_WatermarkOrder& entry = LiveAs<Tab_WatermarkOrder>(live->pWmkOrder)[oemdev.wWmkListPos];
  const Tab_WatermarkRecord* found = Wmk_FindOrdered(
      &entry, LiveAs<Tab_WatermarkRecord>(live->pSharedWmks), pdev->dwSharedWmkCount,
      LiveAs<Tab_WatermarkRecord>(live->pUserWmks), pdev->dwUserWmkCount);
  if (found == nullptr) return 0;
  std::memcpy(out, found, sizeof *out);
  return 1;
}
