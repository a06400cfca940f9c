/*
 * Puts each question to Windows afresh and caches nothing. The spooler questions go through
 * Spl_ReadRecord, which sizes a byte vector and fills it with the record and the strings the
 * record points to, so the vector has to stay in scope while the answer is read. Failures are
 * folded into ordinary return values, and a caller cannot tell them from a real negative answer.
 */
#include "common/system_queries.h"

#include <iterator>
#include <string>
#include <vector>

#include "common/spool_query.h"
#include "platform/win_base.h"
#include "platform/win_locale.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"

namespace {

constexpr LPCWSTR kPrintersKey = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
constexpr DWORD kPrinterNameChars = 259;

bool Version(OSVERSIONINFOW* info) {
  *info = {};
  // GetVersionExW fails unless the structure's size is set beforehand, so this must follow the
  // clearing.
  info->dwOSVersionInfoSize = sizeof *info;
  return GetVersionExW(info) != FALSE;
}

// The result points into *record and is valid only as long as the caller keeps that vector alive
// and unchanged.
const PRINTER_INFO_2W* PrinterInfo2(HANDLE printer, std::vector<BYTE>* record) {
  if (!printer ||
      !Spl_ReadRecord([&](LPBYTE data, DWORD bytes,
                          LPDWORD needed) { return GetPrinterW(printer, 2, data, bytes, needed); },
                      record))
    return nullptr;
  return reinterpret_cast<const PRINTER_INFO_2W*>(record->data());
}

}  // namespace

int Ui_GetWindowsVersionCode(void) {
  OSVERSIONINFOW info;
  if (!Version(&info) || info.dwPlatformId != VER_PLATFORM_WIN32_NT || info.dwMajorVersion < 4)
    return UI_WINDOWS_9X;
  if (info.dwMajorVersion == 4) return UI_WINDOWS_NT4;
  // The minor version is added to the code for 2000, which relies on the three constants being
  // consecutive: 5.1 gives 1 + 1 = 2, UI_WINDOWS_XP.
  if (info.dwMajorVersion == 5 && info.dwMinorVersion <= 2)
    return UI_WINDOWS_2000 + static_cast<int>(info.dwMinorVersion);
  return UI_WINDOWS_LATER;
}

BOOL Ui_IsVistaOrLater(void) {
  OSVERSIONINFOW info;
  return Version(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion > 5;
}

int Ui_GetUserCountryCode(void) {
  WCHAR text[16] = {};
  if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text,
                      static_cast<int>(std::size(text))))
    return 0;
  return _wtoi(text);
}

int Ui_UsesUsMeasure(void) {
  WCHAR text[4] = {};
  if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, text,
                      static_cast<int>(std::size(text))))
    return 0;
  // Windows gives this setting as text, "1" for US units and "0" for metric.
  return text[0] == u'1' && text[1] == 0 ? 1 : 0;
}

LPCWSTR Ui_GetDriverEnvironment(HANDLE printer) {
  std::vector<BYTE> record;
  if (!printer || !Spl_ReadRecord(
                      [&](LPBYTE data, DWORD bytes, LPDWORD needed) {
                        return GetPrinterDriverW(printer, nullptr, 2, data, bytes, needed);
                      },
                      &record))
    return nullptr;
  switch (reinterpret_cast<const DRIVER_INFO_2W*>(record.data())->cVersion) {
    case 2:
      return u"Windows NT x86 Version-2";
    case 3:
      return u"Windows NT x86 Version-3";
    default:
      return nullptr;
  }
}

int Ui_IsClientPrinter(HANDLE printer) {
  std::vector<BYTE> record;
  const PRINTER_INFO_2W* info = PrinterInfo2(printer, &record);
  if (!info) return 0;
  std::u16string key = kPrintersKey;
  DWORD taken = 0;
  // A registry key name cannot hold a backslash, so \\server\laser is looked up as ,,server,laser.
  // A null name leaves the bare printers key.
  for (LPCWSTR p = info->pPrinterName ? info->pPrinterName : u""; *p && taken < kPrinterNameChars;
       ++p, ++taken)
    key += *p == u'\\' ? u',' : *p;
  HKEY opened = nullptr;
  const LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened);
  if (status == ERROR_SUCCESS) RegCloseKey(opened);
  // Only a missing key marks a connection. Another failure, such as denied access, says nothing
  // about the key's existence and counts as local.
  return status == ERROR_FILE_NOT_FOUND ? 1 : 0;
}

int Ui_IsPrinterRawOnly(HANDLE printer) {
  std::vector<BYTE> record;
  const PRINTER_INFO_2W* info = PrinterInfo2(printer, &record);
  return info && (info->Attributes & PRINTER_ATTRIBUTE_RAW_ONLY) ? 1 : 0;
}

int Ui_CanAdministerPrinter(LPCWSTR printerName) {
  if (!printerName) return 0;
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW rights = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  // The spooler checks the requested right while opening, so success is itself the answer and the
  // handle has no further use.
  if (!OpenPrinterW(printerName, &admin, &rights)) return 0;
  ClosePrinter(admin);
  return 1;
}
