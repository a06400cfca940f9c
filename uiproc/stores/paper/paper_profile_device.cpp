// The user's ask of the printer for its paper profiles (the Refresh of the
// profile popups): it waits for a printer that sleeps, with the wait
// dialog's Cancel, and tells the user what went wrong.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/bdc_records.h"
#include "common/crypt/cipher.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/printer_names.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/devcomm/wait_dialog.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/stores/paper/paper_profile_store.h"
#include "uiproc/stores/paper/sheet_paper_ask.h"

namespace {

typedef int (*ProfileStatusFn)(LPCSTR address, int* count, Bdc_PaperProfileRow* rows,
                               LPCSTR community);

constexpr int kCaptionSlot = 7;
constexpr int kFailedSlot = 154;  // the device was not reached or a request failed
constexpr int kNoDataSlot = 153;  // the device answered without data
constexpr size_t kCommunityBytes = 65;

// Asks the device for its profiles into rows, giving a printer that sleeps
// time to wake up; 0 on success, else the message slot that tells why not.
int AskDeviceProfiles(HWND window, const void* context, BOOL showMessages, WaitDialog* wait,
                      Pop_PaperProfileRow* rows, int* fetched) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state || !rows) return kFailedSlot;
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR printerName[MAX_PATH] = {};
  Ui_GetPrinterName(printer, printerName, MAX_PATH);
  int kind = 0;
  if (Bidi_GetDeviceAddress(1, Cfg_GetDeviceLibModule(), printerName, Ui_GetDeviceSettings(context),
                            &kind, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES) != 0)
    return kFailedSlot;
  CHAR address[UI_PRINTER_ADDRESS_BYTES + 1] = {};
  std::memcpy(address, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES);
  if (showMessages) Bidi_WaitDialogStart(wait, window);
  CHAR community[kCommunityBytes] = {};
  struct Wipe {
    CHAR* text;
    ~Wipe() { Crypt_Wipe(text, kCommunityBytes); }
  } wipe{community};
  Ui_GetSnmpReadCommunity(printer, community, sizeof community);
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  auto status = lib ? reinterpret_cast<ProfileStatusFn>(lib->DDProc_PaperProFileStatus) : nullptr;
  if (!status) return kFailedSlot;
  int answered = 0;
  // A sleeping device is given time to wake up first, with the wait
  // dialog's Cancel.
  if (!Ui_AskDeviceInformation(address, community, &answered, TRUE,
                               showMessages ? Bidi_WaitDialogHandle(wait) : 0))
    return kFailedSlot;
  if (answered == 0) return kNoDataSlot;
  std::vector<Bdc_PaperProfileRow> answer(BDC_PAPER_PROFILE_ROOM);
  int count = 0;
  {
    UiKit_WaitCursor cursor;
    if (!status(address, &count, answer.data(), community)) return kFailedSlot;
  }
  // The store holds as many profiles as the device's answer can.
  count = std::clamp(count, 0, POP_PAPER_PROFILE_CAPACITY);
  Pop_ConvertDeviceProfiles(answer.data(), count, rows);
  *fetched = count;
  return 0;
}

}  // namespace

// The answer goes to rows of its own: the store keeps the profiles it has
// unless the device's arrive (a failed fetch saved afterwards would
// otherwise leave the user's stored list empty). A printer that answered is
// no longer remembered as away. The sheet's own ask, when it still runs,
// is superseded: its answer is dropped, the user's is the one kept.
int Pop_AcquirePaperProfiles(HWND window, const void* context, BOOL showMessages) {
  Ui_PageState* state = Ui_GetPageState(context);
  Pop_PaperProfileRow* rows = Pop_GetPaperProfileRows(context);
  if (!state || !rows) return 0;
  Pop_DropSheetPaperAsk(context);
  std::vector<Pop_PaperProfileRow> fetched(UI_PAPER_PROFILE_ROWS);
  Pop_ResetPaperProfileStore(fetched.data());
  int count = 0;
  WaitDialog wait;
  Bidi_WaitDialogInit(&wait, Ui_GetPrinterHandle(context), BIDI_WAIT_MESSAGE, BIDI_WAIT_ANIMATION);
  const int failure =
      AskDeviceProfiles(window, context, showMessages, &wait, fetched.data(), &count);
  if (failure == 0) {
    std::memcpy(rows, fetched.data(), sizeof(Pop_PaperProfileRow) * UI_PAPER_PROFILE_ROWS);
    state->nPaperProfiles = static_cast<DWORD>(count);
    Pop_ForgetPaperProfileAskFailure(context);
  }
  Bidi_WaitDialogStop(&wait);
  if (showMessages && failure > 0)
    Ui_MessageBoxPool(window, kCaptionSlot, failure, 0, MB_ICONWARNING, 0, 0);
  return failure == 0 ? 1 : 0;
}
