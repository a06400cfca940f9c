/*
 * Finds how the printer is connected, asks over that path whether the postcard feeder is there,
 * and returns the result of the paper check. The steps pass their findings on through the page
 * state, so their order matters.
 */
#include "uiproc/devcomm/postcard_status.h"

#include <cstring>

#include "common/page_context.h"
#include "common/printer_names.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/settings_normalizers.h"

int UiKit_AcquirePostcardUnitStatus(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  OEMDEV* oemdev = Ui_GetPrivateDevMode(context);
  if (!state || !oemdev) return 0;
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR name[MAX_PATH] = {};
  Ui_GetPrinterName(printer, name, MAX_PATH);
  int kind = 0;
  if (Bidi_GetDeviceAddress(1, Cfg_GetDeviceLibModule(), name, Ui_GetDeviceSettings(context), &kind,
                            state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES) != 0) {
    state->bPostcardOk = 0;
    state->nPostcardMessage = UI_POSTCARD_MSG_NO_ANSWER;
    oemdev->bFullBleed_PostCard = 0;
    return 0;
  }
  // Any kind other than 0 means USB and is stored as 1.
  state->bUsbConnection = kind != 0 ? 1 : 0;
  if (kind != 0) {
    Ui_ReadPostcardUnitUsb(state, printer, oemdev);
  } else {
    CHAR community[65] = {};
    Ui_GetSnmpReadCommunity(printer, community, sizeof community);
    Ui_ReadPostcardUnitNetwork(state, state->szPrinterAddress, oemdev, community);
    std::memset(community, 0, sizeof community);
  }
  // The reader chosen above decides bPostcardOk; without a feeder the paper check is skipped.
  return state->bPostcardOk ? UiKit_CheckPostcardUnitPaper(context, state) : 0;
}
