// Stand-in for the device address gate: the stored address, else the
// address of the printer's port.
#include "uiproc/devcomm/address_gate_stand_in.h"

#include <cstring>

#include "common/device_address.h"
#include "platform/win_base.h"

int Bidi_GetDeviceAddress(int, const void*, LPCWSTR printerName,
                          const DMode_DeviceOptionBlock* settings, int* kind, LPSTR address,
                          DWORD size) {
  if (!printerName || !kind || !address || size == 0) return 1;
  address[0] = 0;
  // An address the user stored for the printer comes first.
  if (settings && settings->byFixedAddress && settings->szFixedAddress[0]) {
    WCHAR stored[64 + 1] = {};
    std::memcpy(stored, settings->szFixedAddress, sizeof settings->szFixedAddress);
    if (!WideCharToMultiByte(CP_ACP, 0, stored, -1, address, static_cast<int>(size), nullptr,
                             nullptr))
      return 1;
    address[size - 1] = 0;
    *kind = 0;
    return 0;
  }
  DWORD length = 0;
  if (!Bidi_GetPrinterPortAddress(printerName, address, size, &length) || address[0] == 0) return 1;
  *kind = 0;
  return 0;
}
