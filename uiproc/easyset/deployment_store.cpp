/*
 * Gives the deployment exports their access to a printer's stored settings: the user's DEVMODE,
 * the private record inside it and the device option block. SPRINST_GetUserDevMode returns the
 * record as a pointer into the DEVMODE block, so the two share one allocation, and
 * SPRINST_StoreDevModes takes the same pair back. The option block travels separately, through the
 * whole device settings record, which is read into a temporary block for each call.
 */
#include "uiproc/easyset/deployment_store.h"

#include <cstring>
#include <iterator>

#include "common/device_settings_data.h"
#include "common/devmode_reset.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "uiproc/framework/host_queries.h"

namespace {

constexpr DWORD kHeaderDwords[3] = {OEMDEV_SIZE, 0x584C5053u /* "SPLX" */, OEMDEV_VERSION};

// The a field may fill all its aChars without a terminator; b must have one. With aChars 4 and a
// holding ABCD, b "ABCD" matches because b[4] is 0, while "ABCDE" does not. Only the letters a to
// z are folded.
bool SameText(const WCHAR* a, size_t aChars, const WCHAR* b, bool ignoreCase) {
  size_t i = 0;
  for (; i < aChars && a[i]; ++i) {
    if (!b[i]) return false;
    WCHAR x = a[i], y = b[i];
    if (ignoreCase) {
      if (x >= u'a' && x <= u'z') x = static_cast<WCHAR>(x - u'a' + u'A');
      if (y >= u'a' && y <= u'z') y = static_cast<WCHAR>(y - u'a' + u'A');
    }
    if (x != y) return false;
  }
  return b[i] == 0;
}

}  // namespace

DLLEXPORT OEMDEV* WINAPI FindOEMDevPtr(DEVMODEW* devmode) {
  if (!devmode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const DWORD extra = devmode->dmDriverExtra;
  if (extra <= 12) return nullptr;
  auto* start = reinterpret_cast<BYTE*>(devmode) + devmode->dmSize;
  // Every position where the whole record fits: a record that runs past
  // the driver-extra bytes would be read and written beyond the DEVMODE.
  for (DWORD i = 0; i + OEMDEV_SIZE <= extra; ++i) {
    DWORD head[3];
    // Copied out because i advances by single bytes, so the position need not be aligned for a
    // DWORD.
    std::memcpy(head, start + i, sizeof head);
    if (std::memcmp(head, kHeaderDwords, sizeof head) == 0)
      return reinterpret_cast<OEMDEV*>(start + i);
  }
  SetLastError(ERROR_INVALID_DATA);
  return nullptr;
}

BOOL SPRINST_ToWide(LPCSTR text, WCHAR (&destination)[SPRINST_NAME_CHARS]) {
  destination[0] = 0;
  if (!text || !text[0]) return FALSE;
  // The length -1 makes the terminator part of the conversion, so 259 characters fit and 260 fail.
  // A failed call may leave partial text, hence the clearing below.
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, destination, SPRINST_NAME_CHARS);
  if (n <= 0) {
    destination[0] = 0;
    return FALSE;
  }
  return TRUE;
}

int SPRINST_GetUserDevMode(HANDLE printer, LPWSTR printerName, DEVMODEW** devmode,
                           OEMDEV** settings) {
  *devmode = nullptr;
  *settings = nullptr;
  const LONG size = DocumentPropertiesW(nullptr, printer, printerName, nullptr, nullptr, 0);
  if (size <= 0) return SPRINST_ERR_DEVMODE;
  auto* block = static_cast<DEVMODEW*>(LocalAlloc(LPTR, static_cast<SIZE_T>(size)));
  if (!block) return SPRINST_ERR_MEMORY;
  OEMDEV* found = nullptr;
  // The order matters: the sizes inside the filled block are checked against the allocation before
  // FindOEMDevPtr searches by those same sizes.
  if (DocumentPropertiesW(nullptr, printer, printerName, block, nullptr, DM_OUT_BUFFER) < 0 ||
      block->dmSize + static_cast<DWORD>(block->dmDriverExtra) > static_cast<DWORD>(size) ||
      !(found = FindOEMDevPtr(block))) {
    LocalFree(block);
    return SPRINST_ERR_DEVMODE;
  }
  *devmode = block;
  *settings = found;
  return SPRINST_OK;
}

int SPRINST_ReadDeviceOptions(HANDLE printer, DMode_DeviceOptionBlock* block) {
  auto* settings =
      static_cast<DMode_DeviceSettings*>(LocalAlloc(LPTR, sizeof(DMode_DeviceSettings)));
  if (!settings) return SPRINST_ERR_MEMORY;
  int code = SPRINST_OK;
  // The error code is taken directly after the failed read, before LocalFree can change it.
  if (DMode_ReadDeviceSettingsData(printer, settings))
    *block = settings->OptionBlock;
  else if (GetLastError() == ERROR_FILE_NOT_FOUND)
    *block = DMode_DefaultDeviceOptionBlock;
  else
    code = SPRINST_ERR_DEVICE_READ;
  LocalFree(settings);
  return code;
}

int SPRINST_WriteDeviceOptions(HANDLE printer, const DMode_DeviceOptionBlock* block) {
  auto* settings =
      static_cast<DMode_DeviceSettings*>(LocalAlloc(LPTR, sizeof(DMode_DeviceSettings)));
  if (!settings) return SPRINST_ERR_MEMORY;
  int code = SPRINST_ERR_DEVICE_WRITE;
  // Reading first keeps everything outside the option block as it was. Unlike
  // SPRINST_ReadDeviceOptions, a printer without device settings is an error here, as there is
  // nothing to put the block into.
  if (DMode_ReadDeviceSettingsData(printer, settings)) {
    settings->OptionBlock = *block;
    if (DMode_WriteDeviceSettingsData(printer, settings, DMODE_DEVICE_SETTINGS_PIECE_SIZE))
      code = SPRINST_OK;
  }
  LocalFree(settings);
  return code;
}

int SetFile_CheckModelVersion(const SetFile_Header* header, LPCWSTR driverName) {
  if (header->Version != SETFILE_HEADER_VERSION) return SPRINST_ERR_VERSION;
  if (!driverName || !SameText(header->Model, std::size(header->Model), driverName, false))
    return SPRINST_ERR_MODEL;
  const LPCWSTR language = Ui_GetLanguageTag();
  if (!SameText(header->Language, std::size(header->Language), language ? language : u"", true))
    return SPRINST_ERR_LANGUAGE;
  return SPRINST_OK;
}

int SPRINST_StoreDevModes(HANDLE printer, DEVMODEW* devmode, OEMDEV* settings, BOOL fullAccess) {
  // The checksum goes in after the last change to the settings, and they must lie inside devmode,
  // or the stored copy would lack it. When the level 8 call fails, the user's default written just
  // before stays changed.
  DMode_StoreChecksum(settings);
  PRINTER_INFO_9W user = {devmode};
  if (!SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&user), 0)) return SPRINST_ERR_STORE;
  if (!fullAccess) return SPRINST_OK;
  PRINTER_INFO_8W global = {devmode};
  return SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&global), 0) ? SPRINST_OK
                                                                       : SPRINST_ERR_STORE;
}
