// DrvEnablePDEV, DrvCompletePDEV, DrvResetPDEV, DrvDisablePDEV, DrvStartDoc
// and DrvEndDoc.
#include "render/core/pdev_lifecycle.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_resource.h"
#include "platform/win_spool.h"
#include "render/core/core_kit.h"
#include "render/core/coverage.h"
#include "render/core/ddi_entries.h"
#include "render/core/device_caps.h"
#include "render/core/job_sequence.h"
#include "render/core/page_geometry.h"
#include "render/core/page_steps.h"
#include "render/core/phase_settings.h"
#include "render/core/private_escapes.h"
#include "render/core/settings_copy.h"
#include "render/device/output_sink.h"
#include "render/device/pdev.h"
#include "render/device/printer_info.h"
#include "render/device/render_config.h"
#include "render/draw/draw_entries.h"
#include "render/pjl/command_templates.h"

namespace {

// DrvStartDoc cuts the document name at this character, so a name of several lines is kept as its
// first line only.
constexpr WCHAR kLineFeed = 10;

// Checks an engine handle at the start of the Drv entry points that are given one. A refused
// handle leaves ERROR_INVALID_PARAMETER as the last error, so callers only need to test for null
// and return.
Rdr_Pdev* ValidPdev(DHPDEV pdev) {
  if (!Rdr_IsValidPdev(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<Rdr_Pdev*>(pdev);
}

// A null surface is turned into a null handle and goes through the same check, so the document
// entries need no test of their own before reading dhpdev.
Rdr_Pdev* ValidSurfacePdev(SURFOBJ* surface) {
  return ValidPdev(surface != nullptr ? surface->dhpdev : nullptr);
}

// The folder of the driver's own file, as the spooler names it, followed by
// the font resource module's name.
bool FontModulePath(HANDLE printer, std::u16string* path) {
  // The first call passes no buffer and is expected to fail; only the size it reports counts,
  // which is why its result is not looked at and needed is tested instead.
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
  if (!buffer) return false;
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer.get(), needed, &needed)) return false;
  const DRIVER_INFO_2W* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.get());
  if (info->pDriverPath == nullptr) return false;
  // The name lies inside the spooler's buffer, so it is copied before that buffer is released on
  // return.
  std::u16string driverPath(info->pDriverPath);
  size_t cut = driverPath.find_last_of(u'\\');
  path->assign(cut == std::u16string::npos ? std::u16string() : driverPath.substr(0, cut + 1));
  path->append(RDR_FONT_MODULE_NAME);
  return true;
}

// What the device block holds that is not memory of the record.
void ReleaseDeviceBlock(Rdr_Pdev* pdev) {
  // Each handle is cleared once released, so a second call does nothing. That happens when
  // Rdr_InitDeviceBlock fails at the palette: it releases here itself, and DrvEnablePDEV then
  // comes back through DiscardPdev.
  if (static_cast<HPALETTE>(pdev->hPalette) != nullptr) EngDeletePalette(pdev->hPalette);
  pdev->hPalette = nullptr;
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  if (live->hFontModule != nullptr) EngFreeModule(live->hFontModule);
  // The font module is held both in the record's slot and in the live block; Rdr_SetSlot is given
  // both, so that neither keeps the freed module.
  Rdr_SetSlot(pdev->hFontModule, live->hFontModule, static_cast<void*>(nullptr));
}

// Undoes a half-built DrvEnablePDEV. The handles go first because they are read from the record,
// then the record, then the hold on the configuration taken by Rdr_AcquireConfig. After this call
// the failure path must not release the configuration again.
void DiscardPdev(Rdr_Pdev* pdev) {
  ReleaseDeviceBlock(pdev);
  Rdr_FreePdev(pdev);
  Rdr_ReleaseConfig();
}

bool TextEmpty(const WCHAR* text) {
  return text[0] == 0;
}

// One per-user value of the reset. The subkey is created with the empty
// value when it is missing; then the value is read into the field.
struct UserValue {
  // Appended to the printer's key path as it stands, so it has to begin with a backslash.
  const char16_t* subKey;
  const char16_t* valueName;
};

// Tries to open the key first and creates it only when that fails, so created is true just for a
// key that was missing and still needs its first value. A null return means neither worked;
// otherwise the caller closes the key.
HKEY OpenOrCreate(const std::u16string& path, bool* created) {
  HKEY key = nullptr;
  *created = false;
  if (Cfg_OpenUserRegKey(FALSE, path.c_str(), &key) == ERROR_SUCCESS) return key;
  if (Cfg_OpenUserRegKey(TRUE, path.c_str(), &key) != ERROR_SUCCESS) return nullptr;
  *created = true;
  return key;
}

// Leaves nOutputMethod alone when the key can be neither opened nor created. In all other cases
// the field ends up with the stored value or with 0.
void ReadOutputMethod(const std::u16string& base, OEMDEV* oemdev) {
  bool created = false;
  HKEY key = OpenOrCreate(base + u"\\OutputMethod", &created);
  if (key == nullptr) return;
  const DWORD zero = 0;
  if (created) {
    oemdev->nOutputMethod = 0;
    RegSetValueExW(key, u"OutputMethodValue", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero),
                   sizeof zero);
  }
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExW(key, u"OutputMethodValue", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                       &size) == ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof value) {
    // Only the low byte fits the field, so a stored 0x102 is read as 2.
    oemdev->nOutputMethod = static_cast<BYTE>(value & 0xFF);
  } else {
    // A value that is missing, of another type or of another size counts as 0, and 0 is written
    // back so that the next read finds a well-formed value.
    oemdev->nOutputMethod = 0;
    RegSetValueExW(key, u"OutputMethodValue", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero),
                   sizeof zero);
  }
  RegCloseKey(key);
}

// A text value into a field of `bytes` bytes; at most bytes - 2 are kept so
// that the field always ends with a NUL, whatever the registry holds.
void ReadTextValue(const std::u16string& base, const UserValue& name, WCHAR* field, DWORD bytes) {
  bool created = false;
  HKEY key = OpenOrCreate(base + name.subKey, &created);
  // Without a key the field keeps what the settings already hold.
  if (key == nullptr) return;
  if (created) {
    std::memset(field, 0, bytes);
    const WCHAR empty = 0;
    RegSetValueExW(key, name.valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(&empty),
                   sizeof empty);
  }
  WCHAR buffer[64] = {};
  DWORD type = 0;
  // One character less than the buffer is offered, 126 of 128 bytes, so the text in the zeroed
  // buffer stays terminated even if the stored value has no NUL. A longer value makes the query
  // fail, and the field is then not touched by the copy below.
  DWORD size = sizeof buffer - sizeof(WCHAR);
  if (RegQueryValueExW(key, name.valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                       &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    std::memset(field, 0, bytes);
    // The field was zeroed just before, so the last character left out of the copy is its NUL. For
    // a field of 40 bytes, a value of 50 bytes is cut to 38, and one of 10 bytes is copied whole.
    // The field must hold at least one character, or the subtraction would wrap.
    std::memcpy(field, buffer, size < bytes - sizeof(WCHAR) ? size : bytes - sizeof(WCHAR));
  }
  RegCloseKey(key);
}

}  // namespace

// Fills the device part of a record whose settings are already built. On FALSE the caller still
// has to discard the record; whatever was loaded by then is either released here or still noted in
// the record for DiscardPdev.
BOOL Rdr_InitDeviceBlock(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, HANDLE printer,
                         HDEV engineDevice, LPCWSTR printerName, LPCWSTR logicalAddress) {
  (void)engineDevice;
  BYTE* base = reinterpret_cast<BYTE*>(pdev);
  // Clears from szPrinterName up to the job state. Fields before the name and from
  // RDR_JOB_STATE_OFFSET on keep their contents, so a field placed between the two loses what was
  // stored in it earlier.
  std::memset(base + offsetof(Rdr_Pdev, szPrinterName), 0,
              RDR_JOB_STATE_OFFSET - offsetof(Rdr_Pdev, szPrinterName));
  Rdr_WStrCopyN(pdev->szPrinterName, printerName, RDR_TEXT_CHARS);
  Rdr_WStrCopyN(pdev->szPort, logicalAddress, RDR_TEXT_CHARS);

  const int orientation = static_cast<int>(pdev->nOrientation);
  Rdr_ComputePageGeometry(&pdev->Geometry[0], pdev->GeometryExtra, settings, orientation);
  // All three geometry entries start out equal; the computation is done once and copied.
  pdev->Geometry[1] = pdev->Geometry[0];
  pdev->Geometry[2] = pdev->Geometry[0];
  Rdr_FillBandSettings(&pdev->BandSettings, settings, orientation);
  Rdr_FillDefaultFonts(&pdev->lfDefault, &pdev->lfVariable, &pdev->lfFixed, settings);

  pdev->hPrinter = printer;
  // The engine's handle is not taken from the parameter; DrvCompletePDEV stores it later.
  pdev->hEngineDevice = nullptr;
  pdev->hPalette = nullptr;
  pdev->hSurface = nullptr;
  // Set to null before the load below, so that a failure on the way leaves nothing for
  // ReleaseDeviceBlock to free.
  Rdr_SetSlot(pdev->hFontModule, Rdr_LiveOf(pdev)->hFontModule, static_cast<void*>(nullptr));

  if ((pdev->dwTransferSwitches & RDR_XFER_LOAD_FONT_MODULE) != 0) {
    std::u16string path;
    if (!FontModulePath(printer, &path)) return FALSE;
    HANDLE module = EngLoadModule(const_cast<LPWSTR>(path.c_str()));
    if (module == nullptr) return FALSE;
    Rdr_SetSlot(pdev->hFontModule, Rdr_LiveOf(pdev)->hFontModule, module);
  }

  Rdr_SetSlot(pdev->pSelf, Rdr_LiveOf(pdev)->pSelf, pdev);
  if (!Rdr_CreateDefaultPalette(pdev)) {
    ReleaseDeviceBlock(pdev);
    return FALSE;
  }

  pdev->dwCapsOrientation = static_cast<DWORD>(orientation);
  pdev->nDevResoH = pdev->nResoH;
  pdev->nDevResoV = pdev->nResoV;
  pdev->nDevResoHV = pdev->nResoHV;
  pdev->nDevCopies = pdev->nCopies;
  Rdr_FillColorHead(pdev);
  return TRUE;
}

// Called at the end of a document so that the next one does not continue on the sheet the last one
// was on.
void Rdr_ResetSheetPosition(Rdr_Pdev* pdev) {
  pdev->wSheetPosition = 0;
  pdev->dwSheetBegun = 0;
}

// Refreshes the output method and box values from the user's registry key, whose path is built
// from the driver name and the printer name. If either the name or the path cannot be had, the
// settings and their checksum stay as they were.
void Rdr_ReadUserOutputValues(Rdr_Pdev* pdev) {
  WCHAR driverName[RDR_TEXT_CHARS] = {};
  if (!Rdr_GetPrinterInfo(pdev->hPrinter, 0, driverName, sizeof driverName, RDR_INFO_DRIVER_NAME))
    return;
  std::u16string path;
  if (!Cfg_BuildPrinterKeyPath(RDR_RESET_MAKER_NAME, driverName, pdev->szPrinterName, &path))
    return;
  OEMDEV* oemdev = &pdev->Settings.DevMode.oemPrivate;
  ReadOutputMethod(path, oemdev);
  ReadTextValue(path, {u"\\BoxFileName", u"BoxFileNameValue"}, oemdev->szBoxFileName,
                sizeof oemdev->szBoxFileName);
  ReadTextValue(path, {u"\\BoxNumber", u"BoxNumberValue"}, oemdev->szBoxNumber,
                sizeof oemdev->szBoxNumber);
  // The record is handed to the user-interface side, which checks the sum.
  DMode_StoreChecksum(oemdev);
}

// Builds the record in a fixed order: configuration, printer name, settings copy, then the steps
// that read those settings. A successful call keeps its hold on the configuration until
// DrvDisablePDEV gives it back; each failing path gives it back before returning null.
DHPDEV WINAPI DrvEnablePDEV(DEVMODEW* devmode, LPWSTR logicalAddress, ULONG patternCount,
                            HSURF* patternHandles, ULONG capsSize, ULONG* caps, ULONG infoSize,
                            DEVINFO* info, HDEV engineDevice, LPWSTR deviceName, HANDLE printer) {
  (void)deviceName;
  if (!Rdr_AcquireConfig()) return nullptr;
  WCHAR printerName[RDR_TEXT_CHARS] = {};
  if (!Rdr_GetPrinterInfo(printer, 0, printerName, sizeof printerName, RDR_INFO_PRINTER_NAME)) {
    Rdr_ReleaseConfig();
    return nullptr;
  }
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  if (pdev == nullptr) {
    Rdr_ReleaseConfig();
    return nullptr;
  }
  if (Rdr_BuildSettingsCopy(&pdev->Settings, devmode, printer, printerName, RDR_SETTINGS_FOR_PDEV,
                            1) == 0) {
    DiscardPdev(pdev);
    return nullptr;
  }
  pdev->wMark = RDR_PDEV_MARK;
  pdev->dwSize = RDR_PDEV_SIZE;
  // The settings in use are the record's own copy, so they live exactly as long as the record.
  Rdr_SetSlot(pdev->pSettingsInUse, Rdr_LiveOf(pdev)->pSettingsInUse, &pdev->Settings);
  pdev->wMark2 = RDR_PDEV_MARK;

  Udc_WorkDevMode* settings = &pdev->Settings;
  // The chain stops at the first step that fails, and later steps do not run. Keep the order: the
  // device block reads values from the record that must be in place by then.
  if (!Rdr_InitRenderSettings(pdev, settings) ||
      !Rdr_InitDeviceBlock(pdev, settings, printer, engineDevice, printerName, logicalAddress) ||
      !Rdr_PhaseSettings(pdev, settings, RDR_PHASE_CREATE) ||
      !Draw_FontTablePhase(pdev, settings, RDR_PHASE_CREATE)) {
    // No job is printed from a missing or damaged PJL template file: the
    // device record is refused with the reason as the last error.
    const DWORD error = GetLastError();
    // Freeing may change the last error, so it was saved above and is put back afterwards.
    DiscardPdev(pdev);
    SetLastError(error);
    return nullptr;
  }

  Draw_ClearFontCaps(reinterpret_cast<BYTE*>(pdev) + offsetof(Rdr_Pdev, cDeviceFonts));
  // The minimum is applied before the room is worked out: a size of 0 becomes 1024 and leaves 1016
  // for data. It also keeps the subtraction of 8 from wrapping.
  if (pdev->dwInfoSize < 1024) pdev->dwInfoSize = 1024;
  pdev->dwInfo1 = 0;
  pdev->dwInfo2 = 0;
  pdev->dwInfoRoom = pdev->dwInfoSize - 8;

  Rdr_FillDeviceCaps(pdev, capsSize, caps);
  Rdr_FillDeviceInfo(pdev, infoSize, info);
  // The driver offers no standard fill patterns.
  if (patternHandles != nullptr && patternCount != 0)
    std::memset(patternHandles, 0, patternCount * sizeof(HSURF));
  return pdev;
}

// The engine calls this once its own device handle exists, after DrvEnablePDEV has returned.
void WINAPI DrvCompletePDEV(DHPDEV dhpdev, HDEV engineDevice) {
  Rdr_Pdev* pdev = ValidPdev(dhpdev);
  if (pdev == nullptr) return;
  pdev->hEngineDevice = engineDevice;
}

// Moves a job from the old record to the new one when the device mode changes. The old record must
// be brought to rest first, with its page ended and its output flushed, before its state is
// copied. The old record is not freed here; that is left to DrvDisablePDEV.
BOOL WINAPI DrvResetPDEV(DHPDEV oldDhpdev, DHPDEV newDhpdev) {
  Rdr_Pdev* oldPdev = ValidPdev(oldDhpdev);
  Rdr_Pdev* newPdev = ValidPdev(newDhpdev);
  if (oldPdev == nullptr || newPdev == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((oldPdev->dwOutputState & RDR_STATE_PAGE_BEGUN) != 0) Rdr_PageEndStep(oldPdev);
  // Asked before the carry, which hands the document job id on.
  const bool documentOpenInOldOnly = oldPdev->dwDocJobId != 0 && newPdev->dwDocJobId == 0;
  // A job under way ends with the command templates it started with, not
  // with what the file holds now.
  if (oldPdev->dwDocJobId != 0 || (oldPdev->dwOutputState & RDR_STATE_JOB_BEGUN) != 0)
    Pjl_TakeJobTemplates(newPdev, oldPdev);
  Rdr_CarryJobState(oldPdev, newPdev);

  // A reset inside a document must not lose the job's secure-print values.
  if (documentOpenInOldOnly) {
    const OEMDEV& from = oldPdev->Settings.DevMode.oemPrivate;
    OEMDEV& to = newPdev->Settings.DevMode.oemPrivate;
    std::memcpy(to.szSecurePrintID, from.szSecurePrintID, sizeof to.szSecurePrintID);
    std::memcpy(to.bySecurePrintPass, from.bySecurePrintPass, sizeof to.bySecurePrintPass);
    to.nSecurePrintPassLen = from.nSecurePrintPassLen;
    const DWORD given = Rdr_LiveOf(oldPdev)->dwJobSecrets;
    // Only the two masked flags are handed on, and they are added to those the new record already
    // has.
    Rdr_LiveOf(newPdev)->dwJobSecrets |= given & (RDR_SECRET_SECURE_PRINT | RDR_GIVEN_USER_SETTING);
    // The output method the User Setting dialog set for this document.
    if ((given & RDR_GIVEN_USER_SETTING) != 0) to.nOutputMethod = from.nOutputMethod;
  }
  Rdr_FlushOutput(oldPdev);

  // Copied after the page end and the flush, so that what those steps changed in the state, a stop
  // included, goes along with the error that caused it.
  newPdev->dwOutputState = oldPdev->dwOutputState;
  Rdr_LiveOf(newPdev)->dwStopError = Rdr_LiveOf(oldPdev)->dwStopError;
  newPdev->dwJobPageNumber = oldPdev->dwJobPageNumber;
  newPdev->dwRecordPages = oldPdev->dwRecordPages;
  // Empty texts are not carried, here and below, so the new record keeps its own where the old one
  // has none. The job id follows the same rule with 0.
  if (!TextEmpty(oldPdev->szPort))
    std::memcpy(newPdev->szPort, oldPdev->szPort, sizeof newPdev->szPort);
  if (!TextEmpty(oldPdev->szDocName))
    std::memcpy(newPdev->szDocName, oldPdev->szDocName, sizeof newPdev->szDocName);
  if (!TextEmpty(oldPdev->szReservedText)) {
    std::memcpy(newPdev->szReservedText, oldPdev->szReservedText, sizeof newPdev->szReservedText);
  }
  if (oldPdev->dwJobId != 0) newPdev->dwJobId = oldPdev->dwJobId;
  std::memcpy(newPdev->AuthRecord, oldPdev->AuthRecord, sizeof newPdev->AuthRecord);
  // The per-page list moves: only one record may free it.
  Rdr_PdevLive* oldLive = Rdr_LiveOf(oldPdev);
  Rdr_SetSlot(newPdev->pPerPageList, Rdr_LiveOf(newPdev)->pPerPageList, oldLive->pPerPageList);
  Rdr_SetSlot(oldPdev->pPerPageList, oldLive->pPerPageList, static_cast<void*>(nullptr));

  Rdr_ReadUserOutputValues(newPdev);
  return TRUE;
}

// The release phases run first because they still need the record and its settings. Nothing may
// touch the record after Rdr_FreePdev, and the last line gives back the configuration that
// DrvEnablePDEV acquired.
void WINAPI DrvDisablePDEV(DHPDEV dhpdev) {
  Rdr_Pdev* pdev = ValidPdev(dhpdev);
  if (pdev == nullptr) return;
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  Rdr_PhaseSettings(pdev, settings, RDR_PHASE_RELEASE);
  Draw_FontTablePhase(pdev, settings, RDR_PHASE_RELEASE);
  ReleaseDeviceBlock(pdev);
  Rdr_ResetCoverageRects(pdev);
  // 0 is never a file handle; -1 marks none. Cleared so that nothing closes
  // it twice.
  HANDLE overlay = reinterpret_cast<HANDLE>(static_cast<intptr_t>(pdev->hOverlayFile));
  if (pdev->hOverlayFile != -1 && pdev->hOverlayFile != 0) CloseHandle(overlay);
  pdev->hOverlayFile = -1;
  // A per-page list the host did not free goes with the record.
  Rdr_FreePerPageList(pdev);
  // Read before the slot is cleared, since it is the pointer that gets freed; the handle itself
  // serves only when no self pointer was set.
  Rdr_Pdev* self = Rdr_LiveOf(pdev)->pSelf;
  Rdr_SetSlot(pdev->pSelf, Rdr_LiveOf(pdev)->pSelf, static_cast<Rdr_Pdev*>(nullptr));
  Rdr_FreePdev(self != nullptr ? self : pdev);
  Rdr_ReleaseConfig();
}

BOOL WINAPI DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId) {
  Rdr_Pdev* pdev = ValidSurfacePdev(surface);
  if (pdev == nullptr) return FALSE;
  Rdr_WStrCopyN(pdev->szDocName, documentName, RDR_TEXT_CHARS);
  for (WCHAR& c : pdev->szDocName) {
    if (c == kLineFeed) {
      // A name of "Report", a line feed and "Page 1" is left as "Report"; what follows the NUL is
      // no longer read as text.
      c = 0;
      break;
    }
    if (c == 0) break;
  }
  // An id of 0 does not wipe an earlier document id, which DrvResetPDEV tests to see whether a
  // document is open. dwJobId below takes the id as given, 0 included.
  if (jobId != 0) pdev->dwDocJobId = jobId;
  pdev->dwJobId = jobId;
  return TRUE;
}

BOOL WINAPI DrvEndDoc(SURFOBJ* surface, FLONG flags) {
  Rdr_Pdev* pdev = ValidSurfacePdev(surface);
  if (pdev == nullptr) return FALSE;
  const bool abort = (flags & ED_ABORTDOC) != 0;
  // Set before the job end step and the flush, so that both run with the stop already recorded.
  if (abort) pdev->dwOutputState |= RDR_STATE_STOPPED;
  pdev->byJobStarted = 0;
  pdev->dwDocJobId = 0;
  // The next document asks for its own.
  Rdr_LiveOf(pdev)->dwJobSecrets = 0;
  // A document that never began a job has nothing to close.
  if ((pdev->dwOutputState & RDR_STATE_JOB_BEGUN) != 0) Rdr_JobEndStep(pdev);
  const bool flushed = Rdr_FlushOutput(pdev) != FALSE;
  // Output lost to a failed write (not to an abort) is reported to the
  // caller instead of passing for a printed job.
  const bool lost = !abort && (!flushed || (pdev->dwOutputState & RDR_STATE_STOPPED) != 0);
  // Must be asked before the output state is cleared below. An aborted document is never counted
  // as lost, even if its flush fails, and ends with TRUE.
  const DWORD lostError = lost ? Rdr_OutputStopError(pdev) : 0;
  pdev->dwDocPages = 0;
  pdev->dwJobPageNumber = 0;
  pdev->dwOutputState = 0;
  Rdr_ResetSheetPosition(pdev);
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  Rdr_PhaseSettings(pdev, settings, RDR_PHASE_END_DOC);
  Draw_FontTablePhase(pdev, settings, RDR_PHASE_END_DOC);
  if (!lost) return TRUE;
  // Set last, since the end-of-document phases above could change the last error. When no reason
  // was recorded, a general write fault is reported.
  SetLastError(lostError != 0 ? lostError : ERROR_WRITE_FAULT);
  return FALSE;
}
