#include "uiproc/framework/host_queries.h"

#include <string>

#include "common/printer_names.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "uiproc/framework/loaded_config.h"

namespace {

constexpr DWORD kNameChars = 260;

DWORD ModelDefault() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? static_cast<DWORD>(config->ExcelJobCtrlDefault) : 0;
}

bool ReadStored(HANDLE printer, LPCWSTR makerName, DWORD* value) {
  WCHAR printerName[kNameChars];
  WCHAR driverName[kNameChars];
  if (!Ui_GetPrinterName(printer, printerName, kNameChars) ||
      !Ui_GetDriverName(printer, driverName, kNameChars))
    return false;
  return Cfg_ReadExcelJobCtrl(makerName, driverName, printerName, value);
}

}  // namespace

DWORD Ui_GetExcelJobCtrl(HANDLE printer, LPCWSTR makerName) {
  DWORD value = 0;
  if (printer && makerName && ReadStored(printer, makerName, &value)) return value;
  return ModelDefault();
}

bool UiKit_IsHostExcel(void) {
  WCHAR path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  DWORD nameStart = 0;
  for (DWORD i = 0; i < length; ++i)
    if (path[i] == u'/' || path[i] == u'\\' || path[i] == u':') nameStart = i + 1;
  return lstrcmpiW(path + nameStart, u"EXCEL.EXE") == 0;
}

int Ui_GetWindowsVersionCode(void) {
  return 4;
}
