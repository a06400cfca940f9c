/*
 * Keeps the printer's device settings record in the spooler's printer data as numbered pieces and
 * joins them again. One helper names the pieces for both directions, so they agree on where each
 * part lies. The reader expects eight pieces of fixed size, the layout the writer gives for a
 * limit of 1024; it does not accept the single value or pieces of another size. It collects them
 * in its own buffer and fills the caller's record only when all have arrived.
 */
#include "common/device_settings_data.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/win_base.h"
#include "platform/win_spool.h"

namespace {

// "Private DevMode" followed by the piece number in two digits.
void PieceName(DWORD piece, WCHAR (&name)[32]) {
  const WCHAR* base = DMODE_DEVICE_SETTINGS_VALUE;
  size_t n = 0;
  // Stopping at 28 leaves room in the 32 characters for two digits and the NUL.
  while (base[n] && n < 28) {
    name[n] = base[n];
    ++n;
  }
  name[n++] = static_cast<WCHAR>(u'0' + piece / 10 % 10);
  name[n++] = static_cast<WCHAR>(u'0' + piece % 10);
  name[n] = 0;
}

}  // namespace

BOOL DMode_ReadDeviceSettingsData(HANDLE printer, DMode_DeviceSettings* settings) {
  if (!printer || !settings) return FALSE;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[DMODE_DEVICE_SETTINGS_SIZE]);
  if (!buffer) return FALSE;
  DWORD total = 0;
  for (DWORD piece = 1; piece <= DMODE_DEVICE_SETTINGS_PIECES; ++piece) {
    // Full pieces until the last: after seven, 7168 bytes are in and 8100 - 7168 = 932 remain.
    const DWORD want =
        std::min(DMODE_DEVICE_SETTINGS_PIECE_SIZE, DMODE_DEVICE_SETTINGS_SIZE - total);
    WCHAR name[32];
    PieceName(piece, name);
    DWORD type = 0, needed = 0;
    const DWORD result =
        want == 0 ? ERROR_INVALID_DATA
                  : GetPrinterDataW(printer, name, &type, buffer.get() + total, want, &needed);
    if (result != ERROR_SUCCESS || needed != want) {
      // GetPrinterDataW returns its error as the result, so it is passed on as the last error
      // here.
      SetLastError(result != ERROR_SUCCESS ? result : ERROR_INVALID_DATA);
      return FALSE;
    }
    total += needed;
  }
  if (total != DMODE_DEVICE_SETTINGS_SIZE) return FALSE;
  std::memcpy(settings, buffer.get(), DMODE_DEVICE_SETTINGS_SIZE);
  return TRUE;
}

BOOL DMode_WriteDeviceSettingsData(HANDLE printer, const DMode_DeviceSettings* settings,
                                   DWORD limit) {
  if (!printer || !settings) return FALSE;
  auto* bytes = const_cast<BYTE*>(reinterpret_cast<const BYTE*>(settings));
  const DWORD total = sizeof(DMode_DeviceSettings);
  if (limit == 0 || limit % 8 != 0)
    return SetPrinterDataW(printer, DMODE_DEVICE_SETTINGS_VALUE, REG_BINARY, bytes, total) ==
                   ERROR_SUCCESS
               ? TRUE
               : FALSE;
  // Rounds up: for 8100 bytes and a limit of 1024, 9123 / 1024 gives 8 pieces.
  const DWORD pieces = static_cast<DWORD>((static_cast<uint64_t>(total) + limit - 1) / limit);
  for (DWORD n = 0; n < pieces; ++n) {
    WCHAR name[32];
    PieceName(n + 1, name);
    const DWORD offset = n * limit;
    const DWORD size = std::min(limit, total - offset);
    if (SetPrinterDataW(printer, name, REG_BINARY, bytes + offset, size) != ERROR_SUCCESS)
      return FALSE;
  }
  return TRUE;
}
