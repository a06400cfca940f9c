/*
 * Keeps one DWORD switch per printer and user in the registry, with the device configuration's
 * value as the fallback, and compares the name of the running program. Readers and writer first
 * build the key path from the printer and driver names, then open the key, use the value and close
 * the key. Only Ui_ReadExcelJobCtrlCreate passes TRUE to the open call, so it runs before a write
 * to a printer whose key may not exist yet.
 */
#include "common/excel_job_ctrl.h"

#include <string>

#include "common/printer_names.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"

namespace {

constexpr DWORD kNameChars = 260;
constexpr WCHAR kValueName[] = u"ExcelJobCtrl";

// "Software\<maker>\<driver>\<printer>" of the printer; false when a name
// cannot be read.
bool PrinterKeyPath(HANDLE printer, LPCWSTR makerName, std::u16string* path) {
  if (!printer || !makerName) return false;
  WCHAR printerName[kNameChars];
  WCHAR driverName[kNameChars];
  if (!Ui_GetPrinterName(printer, printerName, kNameChars) ||
      !Ui_GetDriverName(printer, driverName, kNameChars))
    return false;
  return Cfg_BuildPrinterKeyPath(makerName, driverName, printerName, path);
}

bool QueryDword(HKEY key, DWORD* value) {
  DWORD type = 0, stored = 0, bytes = sizeof stored;
  LONG result =
      RegQueryValueExW(key, kValueName, nullptr, &type, reinterpret_cast<LPBYTE>(&stored), &bytes);
  // The output is written only after the type and size have passed, so a default that the caller
  // put there survives a failed read.
  if (result != ERROR_SUCCESS || type != REG_DWORD || bytes != sizeof stored) return false;
  if (value) *value = stored;
  return true;
}

}  // namespace

DWORD Ui_GetModelExcelJobCtrl(const Cfg_DeviceConfig* config) {
  return config ? static_cast<DWORD>(config->ExcelJobCtrlDefault) : 0;
}

BOOL Ui_ReadExcelJobCtrl(HANDLE printer, DWORD* value, LPCWSTR makerName,
                         const Cfg_DeviceConfig* config) {
  if (!value) return FALSE;
  *value = Ui_GetModelExcelJobCtrl(config);
  std::u16string path;
  if (!PrinterKeyPath(printer, makerName, &path)) return FALSE;
  HKEY key = nullptr;
  if (Cfg_OpenUserRegKey(FALSE, path.c_str(), &key) != ERROR_SUCCESS) return FALSE;
  const bool read = QueryDword(key, value);
  RegCloseKey(key);
  return read ? TRUE : FALSE;
}

DWORD Ui_GetExcelJobCtrl(HANDLE printer, LPCWSTR makerName, const Cfg_DeviceConfig* config) {
  DWORD value = 0;
  // A failed read still leaves the model's default in value, so the result needs no check.
  Ui_ReadExcelJobCtrl(printer, &value, makerName, config);
  return value;
}

BOOL Ui_ReadExcelJobCtrlCreate(HANDLE printer, LPVOID reserved, LPCWSTR makerName) {
  (void)reserved;
  std::u16string path;
  if (!PrinterKeyPath(printer, makerName, &path)) return FALSE;
  HKEY key = nullptr;
  if (Cfg_OpenUserRegKey(TRUE, path.c_str(), &key) != ERROR_SUCCESS) return FALSE;
  const bool present = QueryDword(key, nullptr);
  RegCloseKey(key);
  return present ? TRUE : FALSE;
}

BOOL Ui_WriteExcelJobCtrl(HANDLE printer, DWORD value, LPCWSTR makerName) {
  std::u16string path;
  if (!PrinterKeyPath(printer, makerName, &path)) return FALSE;
  HKEY key = nullptr;
  if (Cfg_OpenUserRegKey(FALSE, path.c_str(), &key) != ERROR_SUCCESS) return FALSE;
  LONG result = RegSetValueExW(key, kValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                               sizeof value);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? TRUE : FALSE;
}

DWORD Ui_ReadDefaultExcelJobCtrl(HANDLE printer, LPVOID reserved, const Cfg_DeviceConfig* config) {
  (void)reserved;
  DWORD type = 0, stored = 0, needed = 0;
  // Any nonzero number comes back as 1, so a stored 5 gives 1. A null printer, a failed call or a
  // size other than four bytes falls through to the model's default.
  if (printer &&
      GetPrinterDataW(printer, u"DefaultExcelJobCtrl", &type, reinterpret_cast<LPBYTE>(&stored),
                      sizeof stored, &needed) == ERROR_SUCCESS &&
      needed == sizeof stored)
    return stored != 0 ? 1 : 0;
  return Ui_GetModelExcelJobCtrl(config);
}

bool Ui_IsHostProcess(LPCWSTR fileName) {
  WCHAR path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // GetModuleFileNameW returns the buffer size when it cuts the path off, so a length of MAX_PATH
  // means that the end of the name is missing.
  if (!fileName || length == 0 || length >= MAX_PATH) return false;
  DWORD nameStart = 0;
  // Ends just after the last separator: for C:\Office\EXCEL.EXE nameStart goes 2, 3, 10, and
  // EXCEL.EXE is compared.
  for (DWORD i = 0; i < length; ++i)
    if (path[i] == u'/' || path[i] == u'\\' || path[i] == u':') nameStart = i + 1;
  return lstrcmpiW(path + nameStart, fileName) == 0;
}

bool UiKit_IsHostExcel(void) {
  return Ui_IsHostProcess(u"EXCEL.EXE");
}
