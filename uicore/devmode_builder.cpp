/*
 * Builds the driver's DEVMODE for a printer and hands it to a caller in the size the caller has
 * room for. Udc_BuildDevMode is the main path: it starts from the printer's stored settings or a
 * reset, merges the caller's input when asked, then stores and copies out as the flags say. Much
 * of the field work is done by entries looked up by name through Udc_FindUiProcExportAs, each
 * tested before it is called. Edits to the private part are followed by DMode_StoreChecksum, and
 * that order has to be kept when steps are added.
 */
#include "uicore/devmode_builder.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/device_options.h"
#include "common/device_settings_data.h"
#include "common/devmode_reset.h"
#include "common/excel_job_ctrl.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "platform/win_version.h"
#include "uicore/process_config.h"
#include "uicore/ui_proc_entries.h"

namespace {

constexpr BYTE kOutputSecurePrint = 3;
constexpr UINT kBroadcastTimeout = 5000;

// Udc_WritePublicHeader stamps this value and Udc_ValidateDevMode compares against it, so both
// must keep using the same source.
DWORD DriverVersion() {
  auto version = Udc_FindUiProcExportAs<PFN_Prc_GetDriverVersion>("Prc_GetDriverVersion");
  return version ? version() : DMODE_DRIVER_VERSION;
}

// Where each public field ends: a field whose end lies beyond a short
// DEVMODE's dmSize is not there, whatever dmFields says.
struct FieldEnd {
  DWORD bit;
  size_t end;
};
constexpr FieldEnd kFieldEnds[] = {
    {DM_ORIENTATION, offsetof(DEVMODEW, dmOrientation) + 2},
    {DM_PAPERSIZE, offsetof(DEVMODEW, dmPaperSize) + 2},
    {DM_PAPERLENGTH, offsetof(DEVMODEW, dmPaperLength) + 2},
    {DM_PAPERWIDTH, offsetof(DEVMODEW, dmPaperWidth) + 2},
    {DM_SCALE, offsetof(DEVMODEW, dmScale) + 2},
    {DM_COPIES, offsetof(DEVMODEW, dmCopies) + 2},
    {DM_DEFAULTSOURCE, offsetof(DEVMODEW, dmDefaultSource) + 2},
    {DM_PRINTQUALITY, offsetof(DEVMODEW, dmPrintQuality) + 2},
    {DM_COLOR, offsetof(DEVMODEW, dmColor) + 2},
    {DM_DUPLEX, offsetof(DEVMODEW, dmDuplex) + 2},
    {DM_YRESOLUTION, offsetof(DEVMODEW, dmYResolution) + 2},
    {DM_TTOPTION, offsetof(DEVMODEW, dmTTOption) + 2},
    {DM_COLLATE, offsetof(DEVMODEW, dmCollate) + 2},
    {DM_FORMNAME, offsetof(DEVMODEW, dmFormName) + sizeof(DEVMODEW::dmFormName)},
    {DM_LOGPIXELS, offsetof(DEVMODEW, dmLogPixels) + 2},
    {DM_BITSPERPEL, offsetof(DEVMODEW, dmBitsPerPel) + 4},
    {DM_NUP, offsetof(DEVMODEW, dmNup) + 4},
    {DM_ICMMETHOD, offsetof(DEVMODEW, dmICMMethod) + 4},
    {DM_MEDIATYPE, offsetof(DEVMODEW, dmMediaType) + 4},
    {DM_DITHERTYPE, offsetof(DEVMODEW, dmDitherType) + 4},
};

// The public part of an input as far as it declares it, zero behind, with
// the dmFields bits of fields it does not hold cleared. False for an input
// too short to carry dmFields.
bool CopyDeclaredPublic(const DEVMODEW* input, DEVMODEW* copy) {
  std::memset(copy, 0, sizeof *copy);
  WORD declared = 0;
  // dmSize is read alone first, because the input may be shorter than a whole DEVMODEW and nothing
  // behind its declared end may be touched.
  std::memcpy(&declared, reinterpret_cast<const BYTE*>(input) + offsetof(DEVMODEW, dmSize),
              sizeof declared);
  if (declared < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return false;
  const size_t bytes = declared < sizeof(DEVMODEW) ? declared : sizeof(DEVMODEW);
  std::memcpy(copy, input, bytes);
  // With a dmSize of 96, for example, dmDuplex ends at 96 and keeps its bit, while dmYResolution
  // ends at 98 and loses it, as do the fields behind it.
  for (const FieldEnd& field : kFieldEnds)
    if (field.end > bytes) copy->dmFields &= ~field.bit;
  return true;
}

// The bytes a DEVMODE's header declares (dmSize + dmDriverExtra).
DWORD DeclaredRoom(const DEVMODEW* output) {
  WORD size = 0, extra = 0;
  std::memcpy(&size, reinterpret_cast<const BYTE*>(output) + offsetof(DEVMODEW, dmSize), 2);
  std::memcpy(&extra, reinterpret_cast<const BYTE*>(output) + offsetof(DEVMODEW, dmDriverExtra), 2);
  // Widened before adding, so two large WORD values cannot wrap around.
  return static_cast<DWORD>(size) + extra;
}

// The copy of the printer's default DEVMODE, at most the driver's size.
bool CopyStoredDevMode(HANDLE printer, DMode_DriverDevMode* destination) {
  if (!printer) return false;
  // The printer's own DEVMODE alone (level 8), in a buffer with room for
  // this driver's whole DEVMODE: a larger one is asked for again at the
  // size the first call answers.
  std::vector<BYTE> buffer(sizeof(PRINTER_INFO_8W) + sizeof(DMode_DriverDevMode) + 64);
  DWORD needed = 0;
  if (!GetPrinterW(printer, 8, buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return false;
    buffer.resize(needed);
    if (!GetPrinterW(printer, 8, buffer.data(), needed, &needed)) return false;
  }
  if (needed == 0 || needed > buffer.size()) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_8W*>(buffer.data());
  const auto* stored = reinterpret_cast<const BYTE*>(info->pDevMode);
  const BYTE* end = buffer.data() + needed;
  // The stored DEVMODE must lie inside the filled part of the buffer at least up to dmFields,
  // since DeclaredRoom reads dmSize and dmDriverExtra, which stand just before it.
  if (!stored || stored < buffer.data() || stored + offsetof(DEVMODEW, dmFields) > end)
    return false;
  // The length is the smallest of three: what the header declares, what the destination holds and
  // what is left of the buffer. A shorter record leaves the rest of the destination as it was,
  // which is zero because Udc_ReadPrinterDevMode clears it first.
  size_t bytes = DeclaredRoom(info->pDevMode);
  if (bytes > sizeof *destination) bytes = sizeof *destination;
  if (bytes > static_cast<size_t>(end - stored)) bytes = static_cast<size_t>(end - stored);
  std::memcpy(destination, stored, bytes);
  return true;
}

void CopyPrivateAndTail(DMode_DriverDevMode* destination, const DMode_DriverDevMode* source) {
  // One copy runs across oemPrivate, dwSignature and dwTail, so the three must stay adjacent and
  // in this order.
  std::memcpy(&destination->oemPrivate, &source->oemPrivate,
              sizeof source->oemPrivate + sizeof source->dwSignature + sizeof source->dwTail);
}

}  // namespace

DWORD Udc_HandleSlot(HANDLE printer) {
  // Keeps only the low 32 bits of the handle, the width of the slot in the private part.
  return static_cast<DWORD>(reinterpret_cast<uintptr_t>(printer));
}

void Udc_WritePublicHeader(DEVMODEW* devmode) {
  devmode->dmSpecVersion = DMODE_SPEC_VERSION;
  devmode->dmDriverVersion = static_cast<WORD>(DriverVersion());
  devmode->dmSize = DMODE_PUBLIC_SIZE;
  devmode->dmDriverExtra = DMODE_DRIVER_EXTRA;
  // Replaces the whole field mask, so Udc_ApplyPublicRules, which sets and clears single bits, has
  // to run after this.
  devmode->dmFields = DMODE_DEFAULT_FIELDS;
}

void Udc_ApplyPublicRules(DEVMODEW* devmode, HANDLE printer) {
  const Udc_ProcessConfig* process = Udc_GetProcessConfig();
  const Cfg_DeviceConfig* config = process->DeviceConfig;
  // A device limited to one copy has nothing to collate: the field is marked present with the
  // value 0.
  if (config && config->CopiesMax == 1) {
    devmode->dmFields |= DM_COLLATE;
    devmode->dmCollate = 0;
  }
  // Only the dmFields bit goes; the value in dmDuplex stays as it was.
  if (UiKit_IsHostExcel() && Ui_GetExcelJobCtrl(printer, process->MakerName, config) == 1)
    devmode->dmFields &= ~static_cast<DWORD>(DM_DUPLEX);
}

int Udc_ValidateDevMode(const DEVMODEW* devmode) {
  if (!devmode) return 0;
  // The header first: only a DEVMODE that declares the driver's sizes is
  // read as far as its private part.
  if (devmode->dmSpecVersion != DMODE_SPEC_VERSION) return 0;
  if (devmode->dmDriverVersion != DriverVersion()) return 0;
  if (devmode->dmSize != DMODE_PUBLIC_SIZE || devmode->dmDriverExtra != DMODE_DRIVER_EXTRA)
    return 0;
  // The header checks above have fixed both sizes by now, so the room passed on equals
  // DMODE_PUBLIC_SIZE plus DMODE_DRIVER_EXTRA.
  return DMode_IsValidDevMode(devmode, DeclaredRoom(devmode), false) ? 1 : 0;
}

void Udc_NormalizeDevMode(DMode_DriverDevMode* devmode, HANDLE printer, LPCWSTR printerName) {
  devmode->oemPrivate.hPrinter = Udc_HandleSlot(printer);
  if (auto normalize = Udc_FindUiProcExportAs<PFN_Prc_NormalizeDMode>("Prc_NormalizeDMode"))
    normalize(&devmode->dmPublic, &devmode->oemPrivate, nullptr, printerName);
  // Applied after the export, which may have changed the public fields, and also when there is no
  // such export.
  Udc_ApplyPublicRules(&devmode->dmPublic, printer);
}

void Udc_UpdatePublicDevMode(Udc_WorkDevMode* work, HANDLE printer, LPCWSTR printerName) {
  if (!work) return;
  // Unlike _UdcResetSelfDMode, this does not clear the public part first: fields outside the
  // header keep their values.
  Udc_WritePublicHeader(&work->DevMode.dmPublic);
  Udc_ApplyPublicRules(&work->DevMode.dmPublic, printer);
  work->DevMode.oemPrivate.hPrinter = Udc_HandleSlot(printer);
  if (auto update = Udc_FindUiProcExportAs<PFN_Prc_UpdateCmnDModeArea>("Prc_UpdateCmnDModeArea"))
    update(&work->DevMode.dmPublic, &work->DevMode.oemPrivate, &work->DevSettings, nullptr,
           printerName);
}

DLLEXPORT BOOL WINAPI _UdcResetSelfDMode(Udc_WorkDevMode* work, HANDLE printer,
                                         LPCWSTR printerName) {
  if (!work) return FALSE;
  DEVMODEW& pub = work->DevMode.dmPublic;
  std::memset(&pub, 0, sizeof pub);
  Udc_WritePublicHeader(&pub);
  Udc_ApplyPublicRules(&pub, printer);
  work->DevMode.oemPrivate.hPrinter = Udc_HandleSlot(printer);
  auto resetDoc = Udc_FindUiProcExportAs<PFN_Prc_ResetDocDMode>("Prc_ResetDocDMode");
  if (!resetDoc) return FALSE;
  BOOL result = resetDoc(&pub, &work->DevMode.oemPrivate, nullptr, printerName);
  // The device settings are reset only once the document part has succeeded; either export missing
  // makes the result FALSE. The public part has already been rewritten by then.
  if (result) {
    auto resetDev = Udc_FindUiProcExportAs<PFN_Prc_ResetDevDMode>("Prc_ResetDevDMode");
    result = resetDev ? resetDev(&work->DevSettings, nullptr, printerName) : FALSE;
  }
  return result;
}

void Udc_ReadPrinterDevMode(Udc_WorkDevMode* work, HANDLE printer, LPCWSTR printerName) {
  std::memset(&work->DevMode, 0, sizeof work->DevMode);
  // All three steps must succeed for the stored data to count. A valid DEVMODE whose device
  // settings cannot be read is discarded too, so the two halves of work come from the same source.
  const bool stored = CopyStoredDevMode(printer, &work->DevMode) &&
                      Udc_ValidateDevMode(&work->DevMode.dmPublic) &&
                      DMode_ReadDeviceSettingsData(printer, &work->DevSettings);
  if (stored) return;
  _UdcResetSelfDMode(work, printer, printerName);
  // _UdcResetSelfDMode writes neither signature nor checksum itself, so both are added here.
  work->DevMode.dwSignature = DMODE_SIGNATURE;
  DMode_StoreChecksum(&work->DevMode.oemPrivate);
}

BOOL Udc_WritePrivateDevModeData(HANDLE printer, const Udc_WorkDevMode* work) {
  if (!work) return FALSE;
  return DMode_WriteDeviceSettingsData(printer, &work->DevSettings,
                                       DMODE_DEVICE_SETTINGS_PIECE_SIZE);
}

void Udc_StoreAppInfo(OEMDEV* oemdev) {
  std::memset(oemdev->wszAppName, 0, sizeof oemdev->wszAppName);
  oemdev->dwAppVersion = 0;
  WCHAR path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut off; name and version then stay zero.
  if (length == 0 || length >= MAX_PATH) return;
  DWORD nameStart = 0;
  // Ends just behind the last separator: C:\Apps\edit.exe gives 8, so the name is edit.exe.
  for (DWORD i = 0; i < length; ++i)
    if (path[i] == u'/' || path[i] == u'\\' || path[i] == u':') nameStart = i + 1;
  WCHAR name[16] = {};
  // Keeps at most 15 characters and the NUL, the same limit as the rows of the program-name list.
  // A name such as verylongprogram.exe is stored as verylongprogram.
  lstrcpynW(name, path + nameStart, 16);
  std::memcpy(oemdev->wszAppName, name, sizeof name);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return;
  std::vector<BYTE> block(size);
  LPVOID value = nullptr;
  UINT valueLength = 0;
  if (!GetFileVersionInfoW(path, handle, size, block.data()) ||
      !VerQueryValueW(block.data(), u"\\", &value, &valueLength) ||
      valueLength < sizeof(VS_FIXEDFILEINFO))
    return;
  VS_FIXEDFILEINFO info;
  std::memcpy(&info, value, sizeof info);
  // The high word is the major product version: 0x00100002 gives 16. The earlier returns leave 0
  // but keep the name already stored.
  oemdev->dwAppVersion = info.dwProductVersionMS >> 16;
}

DWORD Udc_BuildDevMode(DEVMODEW* output, const DEVMODEW* input, HANDLE printer, LPCWSTR printerName,
                       DWORD flags, DWORD outputRoom) {
  // Flags of 0 only ask for the size; neither the printer nor the buffers are touched.
  if (flags == 0) return UDC_WORK_DEVMODE_SIZE;
  std::unique_ptr<Udc_WorkDevMode> work(new (std::nothrow) Udc_WorkDevMode());
  if (!work) return 0;
  Udc_ReadPrinterDevMode(work.get(), printer, printerName);

  const bool merge = (flags & UDC_BUILD_MERGE_BITS) != 0 && input;
  if (merge) {
    // An input that fails validation loses only its private part. Its public fields can still be
    // merged below, which lets a plain or shorter DEVMODE take part.
    if (Udc_ValidateDevMode(input))
      CopyPrivateAndTail(&work->DevMode, reinterpret_cast<const DMode_DriverDevMode*>(input));
    Udc_NormalizeDevMode(&work->DevMode, printer, printerName);
    DEVMODEW source;
    if (CopyDeclaredPublic(input, &source)) {
      if (auto mergeFn = Udc_FindUiProcExportAs<PFN_Prc_MergeDMode>("Prc_MergeDMode"))
        mergeFn(&work->DevMode.dmPublic, &work->DevMode.oemPrivate, nullptr, &source, printerName,
                &work->DevSettings.OptionBlock);
    }
    // The merge rewrites the public fields from the input; the rules hold
    // for every DEVMODE handed out, so they are applied once more.
    Udc_ApplyPublicRules(&work->DevMode.dmPublic, printer);
  } else {
    // Also taken when a merge was asked for without an input.
    Udc_NormalizeDevMode(&work->DevMode, printer, printerName);
  }
  // Written before the copies below, so the checksum goes out together with the private part it
  // belongs to.
  DMode_StoreChecksum(&work->DevMode.oemPrivate);

  if (flags & UDC_BUILD_STORE) {
    // Stores the device settings of work and not its DEVMODE. The broadcast follows the write, so
    // a window that rereads the settings on the message finds the new ones.
    Udc_WritePrivateDevModeData(printer, work.get());
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(printerName),
                        SMTO_ABORTIFHUNG, kBroadcastTimeout, &answer);
  }

  // Steps 8 and 9 write into the private part: only where one was handed out.
  bool privateOut = false;
  // The room is what the caller said; the output's own header is whatever
  // the buffer held before and is never read.
  if (output && (flags & UDC_BUILD_COPY) && outputRoom >= sizeof(DEVMODEW)) {
    std::memcpy(output, &work->DevMode.dmPublic, sizeof(DEVMODEW));
    // Room for the public part but not for the whole driver DEVMODE gets the public part alone,
    // and privateOut stays false.
    if (outputRoom >= DMODE_DRIVER_DEVMODE_SIZE) {
      auto* whole = reinterpret_cast<DMode_DriverDevMode*>(output);
      std::memset(whole->reserved_0x00DC, 0, sizeof whole->reserved_0x00DC);
      CopyPrivateAndTail(whole, &work->DevMode);
      privateOut = true;
    }
  }
  // Hands out the device settings as well. With both copy flags set, this overwrites what the
  // first copy wrote.
  if (output && (flags & UDC_BUILD_WHOLE)) {
    std::memcpy(output, work.get(), sizeof *work);
    privateOut = true;
  }
  // These edits go into the caller's copy and not into work, so they are never part of what was
  // stored above.
  if (privateOut) {
    const Udc_ProcessConfig* process = Udc_GetProcessConfig();
    auto* devmode = reinterpret_cast<DMode_DriverDevMode*>(output);
    OEMDEV& oemdev = devmode->oemPrivate;
    if (Cfg_IsFixSecurePrintActive(process->DeviceConfig, &work->DevSettings.OptionBlock,
                                   process->DeviceOptionList, printer))
      oemdev.nOutputMethod = kOutputSecurePrint;
    // Has to come before the glyph check, which reads the program name from this same output.
    Udc_StoreAppInfo(&oemdev);
    // Fills the user half on the first call for this list; later calls return at once, whichever
    // printer they name.
    Udc_LoadUserGlyphModeApps(printer, process->MakerName, process->AppNames);
    oemdev.bChkPclGlyphApp = Udc_IsGlyphModeApp(devmode, process->AppNames) ? 1 : 0;
    // The output method, program name, version and glyph flag changed after the copy, so the
    // checksum copied along no longer fits and is computed again as the last step.
    DMode_StoreChecksum(&oemdev);
  }
  return 1;
}
