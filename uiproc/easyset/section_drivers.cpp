/*
 * Runs the section functions over one settings text and one record, in an order fixed here, and
 * gathers their results into a single outcome. The two drivers differ in where the restore flags
 * come from: a settings file gets flags that are all set, a preset gets those of the record's
 * binary header, so that header must be filled in before the preset driver is called. Parsing a
 * stored preset builds on the preset driver: it allocates the record, reads into a scratch copy of
 * the settings and commits that copy only on full success. The free functions release what such a
 * read left in the record.
 */
#include "uiproc/easyset/section_drivers.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/crypt/cipher.h"
#include "common/devmode_reset.h"
#include "common/inter_sheet_list.h"
#include "common/printer_names.h"
#include "platform/win_base.h"
#include "uiproc/easyset/list_sections.h"
#include "uiproc/easyset/oemdev_section.h"
#include "uiproc/easyset/settings_header.h"

namespace {

// Collects the sections' results: every section runs, the last failure's
// error is the driver's.
struct Results {
  SetFile_Outcome outcome;
  void operator()(BOOL ok) { outcome.Note(ok); }
};

// The header's restore flags, copied out of the packed header.
struct Flags {
  BYTE values[SETFILE_RESTORE_FLAG_COUNT];
};
// The flags are not part of a settings text, so on a read they are whatever the caller put into
// the header beforehand. SetFile_ParsePresetBlob copies the stored header into the record for this
// reason before it calls the driver.
Flags FlagsOf(const SetFile_Header& header) {
  Flags flags;
  std::memcpy(flags.values, header.RestoreFlags, sizeof flags.values);
  return flags;
}

BOOL Failed(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The sections that presets and settings files share after the OEMDEV
// section, in order.
void MoveLists(SetFile_Text* text, EasySet_Record* record, int direction, const BYTE* flags,
               Results* results) {
  (*results)(SetFile_PerPageListsSection(text, record, direction, flags));
  (*results)(SetFile_OverlaySection(text, record, direction, flags));
  (*results)(SetFile_WatermarkSection(text, record, direction, flags, 0));
  (*results)(SetFile_WatermarkSection(text, record, direction, flags, 1));
  (*results)(SetFile_WatermarkOrderSection(text, record, direction, flags));
  (*results)(SetFile_ColorProfileSection(text, record, direction, flags));
}

// A record without settings fails here as one section's result, so the caller still moves the
// other sections.
BOOL MoveOEMDev(SetFile_Text* text, EasySet_Record* record, int direction, int mode,
                const BYTE* flags, const Cfg_FixSettingList* fixed) {
  if (!record->pSettings) return Failed(ERROR_INVALID_PARAMETER);
  return SetFile_OEMDevSection(text, record->pSettings, direction, mode, flags, fixed);
}

// The rows must be one GlobalAlloc block. Clearing the pointer and the count makes a second call
// on the same record do nothing.
template <typename Rows>
void FreeRows(Rows** rows, DWORD* count) {
  if (*rows) GlobalFree(*rows);
  *rows = nullptr;
  *count = 0;
}

void FreeProfiles(Cfg_ProfileEntry** list, DWORD* count) {
  Cfg_FreeProfileList(*list);
  *list = nullptr;
  *count = 0;
}

}  // namespace

BOOL SetFile_AllSections(int direction, SetFile_Text* text, HANDLE printer,
                         EasySet_Record* record) {
  if (!text || !record || (direction != SETFILE_READ && direction != SETFILE_WRITE))
    return Failed(ERROR_INVALID_PARAMETER);
  // One byte per flag, each set to 1: the sections filter nothing, whatever the flags in the
  // record's own header say.
  BYTE all[SETFILE_RESTORE_FLAG_COUNT];
  std::memset(all, 1, sizeof all);
  Results results;
  results(SetFile_DriverInfoSection(direction, text, nullptr, &record->Header, nullptr));
  results(MoveOEMDev(text, record, direction, SETFILE_MODE_SETTINGS, all, nullptr));
  results(SetFile_ExcelJobCtrlSection(text, record, direction));
  MoveLists(text, record, direction, all, &results);
  results(SetFile_DeviceOptionSection(text, record, direction));
  results(SetFile_TrayTableSection(text, record, direction));
  results(SetFile_AcquisitionSection(text, record, direction, printer));
  results(SetFile_InitialSettingSection(text, record, direction));
  results(SetFile_LanternixSection(text, record, direction));
  results(SetFile_CustomPaperSection(text, record, direction));
  return results.outcome.Finish();
}

BOOL SetFile_PresetSections(EasySet_Record* record, int direction, SetFile_Text* text) {
  if (!text || !record || (direction != SETFILE_READ && direction != SETFILE_WRITE))
    return Failed(ERROR_INVALID_PARAMETER);
  const Flags flags = FlagsOf(record->Header);
  Results results;
  results(SetFile_DriverInfoSection(direction, text, nullptr, &record->Header, nullptr));
  results(
      MoveOEMDev(text, record, direction, SETFILE_MODE_PRESET, flags.values, record->pFixSettings));
  MoveLists(text, record, direction, flags.values, &results);
  return results.outcome.Finish();
}

BOOL SetFile_WritePresetSections(SetFile_Text* text, EasySet_Record* record) {
  return SetFile_PresetSections(record, SETFILE_WRITE, text);
}

EasySet_Record* SetFile_ParsePresetBlob(HANDLE printer, const EasySet_Preset* preset,
                                        OEMDEV* settings) {
  if (!preset || !settings) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // GPTR zero-fills the block, so every list pointer and count starts as null or 0.
  // SetFile_FreeRecord relies on this when a read fails before some lists were filled.
  auto* record = static_cast<EasySet_Record*>(GlobalAlloc(GPTR, sizeof(EasySet_Record)));
  if (!record) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memcpy(&record->Header, &preset->Header, sizeof record->Header);
  SetFile_Text* text =
      preset->pText ? SetFile_ParseBuffer(preset->pText, preset->Header.TextSize) : nullptr;
  if (!text) {
    // The error is fetched before GlobalFree, which may change it. No section has run yet, so the
    // record holds no lists and freeing the block alone is enough.
    const DWORD error = preset->pText ? GetLastError() : ERROR_INVALID_PARAMETER;
    GlobalFree(record);
    SetLastError(error);
    return nullptr;
  }
  // The settings are read into a copy, taken over only when the whole
  // preset was read: a preset that fails half way brings nothing.
  std::unique_ptr<OEMDEV> scratch(new (std::nothrow) OEMDEV);
  BOOL read = FALSE;
  DWORD error = ERROR_NOT_ENOUGH_MEMORY;
  if (scratch) {
    // Starting from the current settings means that whatever the sections leave alone keeps its
    // present value after the copy back.
    std::memcpy(scratch.get(), settings, sizeof(OEMDEV));
    record->pSettings = scratch.get();
    read = SetFile_PresetSections(record, SETFILE_READ, text);
    if (!read) error = GetLastError();
  }
  // The scratch copy dies when this function returns, so the record must point at the caller's
  // settings again before it is handed out.
  record->pSettings = settings;
  if (read) std::memcpy(settings, scratch.get(), sizeof(OEMDEV));
  SetFile_Free(text);

  // This runs after the copy back, so that it also corrects colour settings the preset has just
  // brought. The calls may change the last error, which is why the read's error waits in a local
  // variable until the end.
  WCHAR printerName[260] = {};
  Ui_GetPrinterName(printer, printerName, 260);
  DMode_ApplyMonoDefaults(settings, printer, printerName);
  if (!read) {
    // Sections that succeeded before or after the failing one may have put lists into the record,
    // so a plain GlobalFree would leak them.
    SetFile_FreeRecord(record);
    SetLastError(error);
    return nullptr;
  }
  return record;
}

void SetFile_FreeRecordLists(EasySet_Record* record) {
  if (!record) return;
  // The loop variable is a reference, so the assignment clears the record's own array slot and not
  // a copy of it.
  for (Pop_PerPageList*& list : record->pPerPageLists) {
    Cfg_FreeInterSheetList(list);
    list = nullptr;
  }
  FreeRows(&record->pForms, &record->nForms);
  FreeRows(&record->pSharedWatermarks, &record->nSharedWatermarks);
  FreeRows(&record->pPrivateWatermarks, &record->nPrivateWatermarks);
  FreeRows(&record->pWatermarkOrder, &record->nWatermarkOrder);
  FreeProfiles(&record->pRgbSourceProfiles, &record->nRgbSourceProfiles);
  FreeProfiles(&record->pSimulationProfiles, &record->nSimulationProfiles);
  FreeProfiles(&record->pDestinationProfiles, &record->nDestinationProfiles);
  Crypt_Wipe(&record->Secrets, sizeof record->Secrets);
}

void SetFile_FreeRecord(EasySet_Record* record) {
  if (!record) return;
  // The lists are reached through the record and the secrets lie inside it, so both must be dealt
  // with before the block is freed.
  SetFile_FreeRecordLists(record);
  GlobalFree(record);
}
