/*
 * Settings are built by Udc_BuildDevMode, which each kind of question calls with flags and an
 * output room of its own. Document property calls with valid arguments and a nonzero mode go
 * through DrvDocumentPropertySheets: without sheet information it builds the settings at once,
 * with it the property sheet runs. DrvDocumentProperties packs its arguments into one header that
 * serves either path. Nothing is kept in memory between calls; the preset state that steers the
 * driver default lives in the printer's own data.
 */
#include "uicore/devmode_exports.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/devmode_reset.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "uicore/devmode_builder.h"
#include "uicore/process_config.h"
#include "uicore/property_sheets.h"
#include "uicore/ui_proc_entries.h"

namespace {

constexpr BYTE kConsumedMarker = 0;

// Whether printer data "SetEasySetPreset" reads as a nonzero DWORD: the
// presets were installed already.
bool PresetsInstalled(HANDLE printer) {
  DWORD type = 0, value = 0, needed = 0;
  return GetPrinterDataW(printer, u"SetEasySetPreset", &type, reinterpret_cast<LPBYTE>(&value),
                         sizeof value, &needed) == ERROR_SUCCESS &&
         needed == sizeof value && value != 0;
}

// Only the first driver default takes the preset's settings: a whole
// private part left by the preset installation becomes one zero byte.
void ConsumeFirstEasySetSettings(LPWSTR printerName) {
  HANDLE printer = nullptr;
  // Writing printer data needs administer access, which the caller's handle was not opened with,
  // so a second handle is opened here. When the user lacks that right the open fails and the
  // preset value stays as it is.
  PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(printerName, &printer, &admin)) return;
  DWORD type = 0, needed = 0;
  DWORD result = GetPrinterDataW(printer, DMODE_EASYSET_FIRST_VALUE, &type, nullptr, 0, &needed);
  // The query passes no buffer, so ERROR_MORE_DATA is the normal answer for a value that exists.
  // Once the value has shrunk to one byte its size no longer equals sizeof(OEMDEV), and later
  // calls leave it alone.
  if ((result == ERROR_SUCCESS || result == ERROR_MORE_DATA) && needed == sizeof(OEMDEV)) {
    BYTE marker = kConsumedMarker;
    SetPrinterDataW(printer, DMODE_EASYSET_FIRST_VALUE, REG_BINARY, &marker, sizeof marker);
  }
  ClosePrinter(printer);
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

DLLEXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, DEVMODEW* input, DEVMODEW* output,
                                        LONG* size, DWORD mode) {
  if (mode == CDM_CONVERT) {
    if (!input || !output || !size) return Fail(ERROR_INVALID_PARAMETER);
    // The comparison is signed, so a negative size counts as too small as well. The caller gets
    // the needed size back and can call again with a larger buffer.
    if (*size < static_cast<LONG>(UDC_DEVMODE_SIZE)) {
      *size = UDC_DEVMODE_SIZE;
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    HANDLE printer = nullptr;
    if (!OpenPrinterW(printerName, &printer, nullptr)) return Fail(ERROR_INVALID_PARAMETER);
    Udc_BuildDevMode(output, input, printer, printerName, UDC_BUILD_COPY | UDC_BUILD_MERGE,
                     static_cast<DWORD>(*size));
    ClosePrinter(printer);
    *size = UDC_DEVMODE_SIZE;
    return TRUE;
  }
  if (mode == CDM_DRIVER_DEFAULT) {
    if (!size) return Fail(ERROR_INVALID_PARAMETER);
    // A null output is treated as a size question: it gets the same answer as a short buffer, not
    // ERROR_INVALID_PARAMETER.
    if (*size < static_cast<LONG>(UDC_DEVMODE_SIZE) || !output) {
      *size = UDC_DEVMODE_SIZE;
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    HANDLE printer = nullptr;
    if (!OpenPrinterW(printerName, &printer, nullptr)) return Fail(ERROR_INVALID_PARAMETER);
    // The order matters: presets are installed before the build and the first one's settings are
    // consumed after it, so that this build can still use them.
    if (!PresetsInstalled(printer)) {
      if (auto install = Udc_FindUiProcExportAs<PFN_SetEasySetPreset>("SetEasySetPreset"))
        install(printerName);
    }
    Udc_BuildDevMode(output, nullptr, printer, printerName, UDC_BUILD_COPY,
                     static_cast<DWORD>(*size));
    ConsumeFirstEasySetSettings(printerName);
    ClosePrinter(printer);
    *size = UDC_DEVMODE_SIZE;
    return TRUE;
  }
  return Fail(ERROR_INVALID_PARAMETER);
}

DLLEXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability,
                                             LPVOID output, DEVMODEW* devmode) {
  // The whole bit makes the builder write a full work record without looking at any room, so the
  // output here must be a Udc_WorkDevMode and not just a DEVMODE.
  std::unique_ptr<Udc_WorkDevMode> work(new (std::nothrow) Udc_WorkDevMode());
  if (!work) return static_cast<DWORD>(-1);
  if (!Udc_BuildDevMode(reinterpret_cast<DEVMODEW*>(work.get()), devmode, printer, deviceName,
                        UDC_BUILD_WHOLE | UDC_BUILD_MERGE))
    return static_cast<DWORD>(-1);
  work->DevMode.oemPrivate.hPrinter = Udc_HandleSlot(printer);
  auto query = Udc_FindUiProcExportAs<PFN_Prc_DeviceCapabilities>("Prc_DeviceCapabilities");
  if (!query) return static_cast<DWORD>(-1);
  return static_cast<DWORD>(query(&work->DevMode.dmPublic, &work->DevMode.oemPrivate,
                                  &work->DevSettings, nullptr, capability, output, printer));
}

LONG Udc_DocumentPropertiesNoSheet(HANDLE printer, LPWSTR printerName, DEVMODEW* output,
                                   DEVMODEW* input, DWORD mode, DWORD* outputSize) {
  // A caller that does not say how much the output holds gives what the
  // size question answered, as the interface asks of it.
  const DWORD room = outputSize && *outputSize ? *outputSize : UDC_DEVMODE_SIZE;
  // The room was taken from *outputSize before this line overwrites it. A caller that passes 220
  // gets a build limited to 220 bytes, yet reads back 11,640.
  if (outputSize) *outputSize = UDC_DEVMODE_SIZE;
  if (mode == 0 || !output) return UDC_DEVMODE_SIZE;
  if (mode & (DM_UPDATE | DM_COPY))
    Udc_BuildDevMode(output, input, printer, printerName, UDC_BUILD_COPY | UDC_BUILD_MERGE, room);
  return 1;
}

DLLEXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (info) return Udc_DocumentPropertySheetsWithInfo(info, lParam);
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam);
  if (!header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  DWORD outputSize = header->cbOut;
  const LONG result =
      Udc_DocumentPropertiesNoSheet(header->hPrinter, header->pszPrinterName, header->pdmOut,
                                    header->pdmIn, header->fMode, &outputSize);
  header->cbOut = outputSize;
  return result;
}

LONG Udc_DocumentPropertiesPrompt(HWND window, DOCUMENTPROPERTYHEADER* header) {
  DWORD result = 0;
  // DrvDocumentPropertySheets is handed over as the callback. The common UI calls it with sheet
  // information, so it takes its other branch and does not come back to the path without a sheet.
  const LONG shown = Udc_CallCommonPropertySheetUI(window, DrvDocumentPropertySheets,
                                                   reinterpret_cast<LPARAM>(header), &result);
  return shown >= 0 ? static_cast<LONG>(result) : -1;
}

DLLEXPORT LONG WINAPI DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                            DEVMODEW* output, DEVMODEW* input, DWORD mode) {
  if (mode == 0) return UDC_DEVMODE_SIZE;
  if (((mode & DM_COPY) && !output) || ((mode & DM_MODIFY) && !input)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // The header takes the input before the output, the reverse of this function's parameters. cbOut
  // is 0 because this interface has no output size, so the path without a sheet assumes room for
  // 11,640 bytes.
  DOCUMENTPROPERTYHEADER header = {sizeof header, 0, printer, deviceName, input, output, 0, mode};
  if (mode & DM_PROMPT) return Udc_DocumentPropertiesPrompt(window, &header);
  return DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header));
}

DLLEXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                                    DEVMODEW* output, DEVMODEW* input) {
  return DrvDocumentProperties(window, printer, deviceName, output, input,
                               DM_ADVANCED | DM_PROMPT | DM_COPY);
}
