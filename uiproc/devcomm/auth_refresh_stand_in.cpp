// Stand-in for the authentication refresh: the address gate and the copy
// of the address, without the device session.
#include "uiproc/devcomm/auth_refresh_stand_in.h"

#include <cstring>

#include "common/printer_names.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/framework/device_lib_binding.h"

void Bidi_RefreshDeviceAuth(HWND, HANDLE printer, void*, DMode_DeviceOptionBlock* options,
                            Ui_PageState* state, OEMDEV*) {
  if (!state) return;
  WCHAR name[MAX_PATH] = {};
  Ui_GetPrinterName(printer, name, MAX_PATH);
  CHAR address[UI_PRINTER_ADDRESS_BYTES] = {};
  int kind = 0;
  if (Bidi_GetDeviceAddress(1, Cfg_GetDeviceLibModule(), name, options, &kind, address,
                            UI_PRINTER_ADDRESS_BYTES) != 0 ||
      kind != 0)
    return;
  std::memcpy(state->szPrinterAddress, address, UI_PRINTER_ADDRESS_BYTES);
}
