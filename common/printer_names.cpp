/*
 * Queries the spooler for a level 1 record, held in a local buffer, and copies the name out of it
 * into storage that outlives the call.
 */
#include "common/printer_names.h"

#include <vector>

#include "common/spool_query.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"

namespace {

void CopyName(LPCWSTR name, LPWSTR destination, DWORD size) {
  // The count is a signed int, so a size such as 0x80000000 would turn negative without the cap.
  lstrcpynW(destination, name ? name : u"",
            static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
}

}  // namespace

BOOL Ui_GetPrinterName(HANDLE printer, LPWSTR destination, DWORD size) {
  if (!destination || size == 0) return FALSE;
  std::vector<BYTE> record;
  if (!Spl_ReadRecord([&](LPBYTE data, DWORD bytes,
                          LPDWORD needed) { return GetPrinterW(printer, 1, data, bytes, needed); },
                      &record))
    return FALSE;
  // pName points into record, so the copy must come before record is destroyed.
  CopyName(reinterpret_cast<const PRINTER_INFO_1W*>(record.data())->pName, destination, size);
  return TRUE;
}

BOOL Ui_GetDriverName(HANDLE printer, LPWSTR destination, DWORD size) {
  if (!destination || size == 0) return FALSE;
  destination[0] = 0;
  std::vector<BYTE> record;
  if (!Spl_ReadRecord(
          [&](LPBYTE data, DWORD bytes, LPDWORD needed) {
            // The null environment selects the driver for the current platform.
            return GetPrinterDriverW(printer, nullptr, 1, data, bytes, needed);
          },
          &record))
    return FALSE;
  CopyName(reinterpret_cast<const DRIVER_INFO_1W*>(record.data())->pName, destination, size);
  return TRUE;
}

LPCWSTR Ui_GetDriverNameCached(HANDLE printer) {
  static WCHAR name[UI_DRIVER_NAME_CHARS];
  name[0] = 0;
  // The result can be ignored because a failure leaves name cleared.
  Ui_GetDriverName(printer, name, UI_DRIVER_NAME_CHARS);
  return name;
}
