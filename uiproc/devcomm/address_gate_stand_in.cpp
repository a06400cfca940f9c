// Stand-in for the device address gate: the address of the printer's port.
#include "uiproc/devcomm/address_gate_stand_in.h"

#include "common/device_address.h"

int Bidi_GetDeviceAddress(int, const void*, LPCWSTR printerName, const DMode_DeviceOptionBlock*,
                          int* kind, LPSTR address, DWORD size) {
  if (!printerName || !kind || !address || size == 0) return 1;
  address[0] = 0;
  DWORD length = 0;
  if (!Bidi_GetPrinterPortAddress(printerName, address, size, &length) || address[0] == 0) return 1;
  *kind = 0;
  return 0;
}
