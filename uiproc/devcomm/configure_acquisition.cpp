/*
 * Runs one acquisition from the address gate to the closing message. Acquire resets the page
 * state, rebuilds the query from the option block and has AskUsb or AskNetwork fill its rows. For
 * a network printer AskWebService then picks the interface version from those rows and opens a
 * session through the answer cache. The entry points share this path and differ in the reporting
 * flag, which turns on the messages and the question about another machine. The steps write into
 * one Message, where a later text replaces an earlier one, and it is shown after the wait dialog
 * has stopped.
 */
#include "uiproc/devcomm/configure_acquisition.h"

#include <strings.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "common/auth/auth_features.h"
#include "common/bdc_records.h"
#include "common/crypt/cipher.h"
#include "common/devmode_reset.h"
#include "common/mib_records.h"
#include "common/printer_names.h"
#include "common/usb_status_table.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/devcomm/device_chain_steps.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/devcomm/init_chain.h"
#include "uiproc/devcomm/interface_version.h"
#include "uiproc/devcomm/page_fetches.h"
#include "uiproc/devcomm/wait_dialog.h"
#include "uiproc/devcomm/web_service_client.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/string_pool.h"

// The device library fills the query's tray rows as its own tray answer
// rows, and the encryption answer as the web service's setting.
static_assert(sizeof(Tab_TrayQueryRow) == sizeof(Bdc_TrayAnswerRow) &&
              offsetof(Tab_TrayQueryRow, CustomPaper) ==
                  offsetof(Bdc_TrayAnswerRow, CustomPaperName) &&
              offsetof(Tab_TrayQueryRow, WeightUnit) == offsetof(Bdc_TrayAnswerRow, WeightUnit));
static_assert(sizeof(Tab_EncryptionAnswer) == sizeof(XapiEncryptionSetting) &&
              offsetof(Tab_EncryptionAnswer, Key) == offsetof(XapiEncryptionSetting, szKey));

namespace {

// The library's entry points are cast to these types without any check, so each signature must
// match the library's own.
typedef UsbStatusTable* (*GetStatusUsbFn)(HANDLE printer);
using DeleteStatusUsbFn = PFN_DDProc_DeletePrinterStatus_USB;
typedef int (*IsSupportModelUsbFn)(HANDLE printer, const UsbStatusTable* table);
typedef int (*OptionRequestUsbFn)(HANDLE printer, const UsbStatusTable* table, int count,
                                  MibOptionAnswerRow* rows);
typedef int (*TrayStatusUsbFn)(HANDLE printer, const UsbStatusTable* table, int count,
                               Bdc_TrayAnswerRow* rows);
typedef int (*IsEnableBdcLibFn)(void);
using PrinterInfoFn = PFN_DDProc_GetPrinterInfo_MIB2;

// Options, paper and trays asked of the device.
constexpr DWORD kInfoRequest = 887;
constexpr uint32_t kWakePollMilliseconds = 500;
constexpr uint32_t kWakeMessage = 550;
constexpr DWORD kCommunityBytes = 65;
constexpr char kMachineOption[] = "OpMachine";
constexpr char kPhaseOption[] = "OpMachinePhase";
// Names that agree in their first 31 characters count as the same machine, even if the 32nd
// differs.
constexpr size_t kMachineCompareChars = 31;

// The text of a fixed-size field that need not end in a NUL.
template <size_t N>
void FieldText(const CHAR (&field)[N], CHAR (&out)[N + 1]) {
  // The output is one character longer than the field, so a field filled to its last byte still
  // ends in a NUL.
  std::memset(out, 0, N + 1);
  std::memcpy(out, field, N);
}

// The answered value of the row named option (over the 32 characters of
// the name, case ignored); null when there is no such row.
const CHAR* AnswerOf(DWORD count, const MibOptionAnswerRow* rows, const char* option,
                     CHAR (&out)[MIB_NAME_BYTES + 1]) {
  // The row pointer is tested in the loop condition, so null rows with a nonzero count give no
  // match.
  for (DWORD i = 0; rows && i < count; ++i) {
    CHAR name[MIB_NAME_BYTES + 1];
    FieldText(rows[i].OptionName, name);
    // The first matching row wins, even when its answer is empty; callers that need a value test
    // for that themselves.
    if (strncasecmp(name, option, MIB_NAME_BYTES) == 0) {
      FieldText(rows[i].Answer, out);
      return out;
    }
  }
  return nullptr;
}

// What the acquisition tells the user at the end (at most one message).
struct Message {
  // A text of 0 means that there is nothing to show.
  int caption = 0;
  int text = 0;
  UINT icon = MB_ICONWARNING;
  void Set(int c, int t, UINT i = MB_ICONWARNING) {
    caption = c;
    text = t;
    icon = i;
  }
};

int GateMessage(int gate) {
  switch (gate) {
    case BIDI_GATE_USB_NO_BIDI:
      return BIDI_MSG_GATE_NO_BIDI;
    case BIDI_GATE_USB_OFFLINE:
      return BIDI_MSG_GATE_OFFLINE;
    case BIDI_GATE_USB_PAUSED:
      return BIDI_MSG_GATE_PAUSED;
    case BIDI_GATE_USB_BUSY:
      return BIDI_MSG_GATE_JOBS;
  }
  // Every gate code without a case of its own ends here, so a new code still gives a message.
  return BIDI_MSG_NOT_REACHED;
}

// The model's default option block: the printer's stored defaults, else
// the compiled-in ones.
void LoadDefaultBlock(HANDLE printer, DMode_DeviceOptionBlock* out) {
  DWORD type = 0, needed = 0;
  // A stored value counts only when its length is exactly that of the block. Anything shorter
  // falls through to the reset, though the call itself succeeded.
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"DefaultDevOption"), &type,
                      reinterpret_cast<BYTE*>(out), sizeof *out, &needed) == ERROR_SUCCESS &&
      needed == sizeof *out)
    return;
  DMode_ResetDeviceOptionBlock(out);
}

// Yes to another machine: the trays, the key and the options become the
// model's defaults; the other settings of the block stay.
void ResetToDefaults(HANDLE printer, DMode_DeviceOptionBlock* block) {
  auto defaults = std::make_unique<DMode_DeviceOptionBlock>();
  LoadDefaultBlock(printer, defaults.get());
  std::memcpy(block->TrayRows, defaults->TrayRows, sizeof block->TrayRows);
  block->nEncryptionKey = defaults->nEncryptionKey;
  std::memcpy(block->szEncryptionKey, defaults->szEncryptionKey, sizeof block->szEncryptionKey);
  block->nEncryptionKeyLen = defaults->nEncryptionKeyLen;
  // The count and the values are taken together, because the count tells how many of the values
  // are in use.
  block->nDeviceOptionCount = defaults->nDeviceOptionCount;
  std::memcpy(block->nOptionValue, defaults->nOptionValue, sizeof block->nOptionValue);
  // The temporary block holds a copy of the encryption key, so it is wiped before its memory is
  // freed.
  Crypt_Wipe(defaults.get(), sizeof *defaults);
}

// What the steps of one acquisition share. The entry points fill the first eight fields by
// position, so their order must not change without changing those initializers; the last three
// start at 0 and carry results back.
struct Acquisition {
  HWND page;
  HANDLE printer;
  XAPICom* cache;
  DMode_DeviceOptionBlock* block;
  OEMDEV* settings;
  Ui_PageState* state;
  Tab_DevOptionQuery* query;
  bool reporting;  // the Refresh button: messages and the machine check
  int keptOld = 0, optionsReset = 0, featuresChanged = 0;
};

// Asks a USB printer through its status job. 1 when it answered.
bool AskUsb(Acquisition& a, const Cfg_DeviceLibFunctions& lib, Message& message) {
  auto getStatus = reinterpret_cast<GetStatusUsbFn>(lib.DDProc_GetPrinterStatus_USB);
  auto deleteStatus = reinterpret_cast<DeleteStatusUsbFn>(lib.DDProc_DeletePrinterStatus_USB);
  auto isSupported = reinterpret_cast<IsSupportModelUsbFn>(lib.DDProc_IsSupportModel_USB);
  auto options = reinterpret_cast<OptionRequestUsbFn>(lib.DDProc_OptionRequest_USB);
  auto trays = reinterpret_cast<TrayStatusUsbFn>(lib.DDProc_InputTrayStatus_USB);
  if (a.state->pUsbStatus && deleteStatus)
    deleteStatus(static_cast<UsbStatusTable*>(a.state->pUsbStatus));
  // Cleared before the new request, so that a failed one leaves no pointer to the status just
  // deleted.
  a.state->pUsbStatus = nullptr;
  UsbStatusTable* status = getStatus ? getStatus(a.printer) : nullptr;
  if (!status) {
    message.Set(BIDI_MSG_CAPTION_WARNING, BIDI_MSG_NOT_REACHED);
    return false;
  }
  // The page state takes the status before the checks below. It therefore stays there when they
  // fail, and the next USB acquisition deletes it.
  a.state->pUsbStatus = status;
  if (!isSupported || !isSupported(a.printer, status)) {
    message.Set(BIDI_MSG_CAPTION_WARNING, BIDI_MSG_NOT_SUPPORTED);
    return false;
  }
  const Tab_DevOptionQuery& q = *a.query;
  // A group without rows is not asked for, and its missing library function does no harm; with
  // rows, a missing function counts as no answer.
  if ((q.nOptions &&
       (!options || !options(a.printer, status, static_cast<int>(q.nOptions), q.pOptions))) ||
      (q.nTrays && (!trays || !trays(a.printer, status, static_cast<int>(q.nTrays),
                                     reinterpret_cast<Bdc_TrayAnswerRow*>(q.pTrays))))) {
    message.Set(BIDI_MSG_CAPTION_WARNING, BIDI_MSG_NOT_REACHED);
    return false;
  }
  return true;
}

// Asks a network printer through the device status library: a first query
// that waits for a sleeping device when the model says so, then the data
// query. 1 when it answered.
bool AskNetwork(Acquisition& a, const Cfg_DeviceLibFunctions& lib, LPCSTR address,
                WaitDialog* dialog, Message& message) {
  auto info = reinterpret_cast<PrinterInfoFn>(lib.DDProc_GetPrinterInfo_MIB2);
  if (!info) {
    message.Set(BIDI_MSG_CAPTION_WARNING, BIDI_MSG_NOT_REACHED);
    return false;
  }
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  CHAR community[kCommunityBytes] = {};
  Ui_GetSnmpReadCommunity(a.printer, community, sizeof community);
  const Tab_DevOptionQuery& q = *a.query;
  // Both queries send the same request and fill the same rows; they differ in the wait record and
  // in where the answered flag goes.
  auto ask = [&](Bdc_WaitRequest* wait, int* answered) {
    return info(kInfoRequest, 0, address, answered, static_cast<int>(q.nOptions), q.pOptions,
                static_cast<int>(q.nTrays), reinterpret_cast<Bdc_TrayAnswerRow*>(q.pTrays),
                community, wait);
  };
  bool ok = true;
  if (config && config->SNMP_MIBResendTime) {
    Bdc_WaitRequest wait = {};
    wait.Seconds = static_cast<uint32_t>(config->SNMP_MIBResendTime);
    wait.Enabled = config->SNMP_MIBResend ? 1 : 0;
    wait.WaitDialog = Bidi_WaitDialogHandle(dialog);
    wait.PollMilliseconds = kWakePollMilliseconds;
    wait.MessageId = kWakeMessage;
    // This flag is separate from the one below and is not read: the first query counts by its
    // return value alone, and a failure there skips the data query.
    int answered = 0;
    ok = ask(&wait, &answered) != 0;
  }
  int answered = 0;
  if (ok) {
    XAPI_AccessWarmUp();
    ok = ask(nullptr, &answered) != 0;
  }
  // Wiped before the result is examined, so that each return below leaves no community name on the
  // stack.
  Crypt_Wipe(community, sizeof community);
  if (!ok) {
    message.Set(BIDI_MSG_CAPTION_WARNING, BIDI_MSG_NOT_REACHED);
    return false;
  }
  // The call worked but the flag stayed 0, which is reported as an unsupported model and not as an
  // unreachable device.
  if (!answered) {
    message.Set(BIDI_MSG_CAPTION_WARNING, BIDI_MSG_NOT_SUPPORTED);
    return false;
  }
  return true;
}

// The web-service part: the device's authentication modes into the block
// and its encryption setting into the query.
void AskWebService(Acquisition& a, LPCSTR address, Message& message) {
  // Without this the session would be filled from answers kept by an earlier acquisition, and a
  // change made on the device would go unnoticed.
  XAPICom_Clear(a.cache);
  // The version comes from the rows the device has just answered, not from the block, so this must
  // run after the options query.
  const double version = Bidi_GetMachineApiVersion(a.query->nOptions, a.query->pOptions);
  if (version == 0) return;
  XapiSession* s = XAPI_SessionOpen(version, a.cache, address);
  if (!s) return;
  if (XAPI_SyncMiddleServer(s, a.cache, a.printer)) {
    a.query->bOptionsChanged = XAPI_MapAuthToFeatures(s, a.block, &a.featuresChanged) ? 1 : 0;
    const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
    if (config && config->EncryptionKey && a.query->pEncryption) {
      // Worked out after the modes were mapped into the block, since the test reads the block.
      const int answers = Auth_IsInternalServerAuth(config, a.block, Ui_GetDeviceOptionList()) != 0;
      Bidi_PrepareSheetLogin(a.printer, a.settings, a.block, a.state);
      XapiEncryptionSetting setting = {};
      int fetched = 0;
      if (Bidi_UsesDriverAccount(s)) {
        CHAR password[BIDI_DRIVER_PASSWORD_BYTES] = {};
        Bidi_SheetDriverPassword(a.printer, a.state, password, sizeof password);
        fetched = Bidi_SessionGetEncKeyForDriver(s, password, &setting);
        Crypt_Wipe(password, sizeof password);
        // Only a password mismatch gets a message here; after any other failure the encryption
        // setting is simply left unanswered.
        if (!fetched && strcasecmp(s->pLastError, XAPI_DETAIL_PASSWORD_MISMATCH) == 0)
          message.Set(BIDI_MSG_CAPTION_INFORMATION, BIDI_MSG_DRIVER_PASSWORD, MB_ICONINFORMATION);
      } else if (!Bidi_SessionLoginJob(0, s, a.printer, a.settings, a.block, answers)) {
        message.Set(BIDI_MSG_CAPTION_INFORMATION, BIDI_MSG_LOGIN_FAILED, MB_ICONINFORMATION);
      } else {
        fetched = XAPI_SessionGetEncryptionSetting(s, nullptr, &setting);
      }
      if (fetched) {
        // A plain byte copy, which relies on the equal layouts asserted at the top. The flag is
        // set after it, so the page sees bEncAnswer only with a complete setting.
        std::memcpy(a.query->pEncryption, &setting, sizeof setting);
        a.query->bEncAnswer = 1;
      }
      // The setting holds the key, so the local copy is wiped whether or not it was fetched.
      Crypt_Wipe(&setting, sizeof setting);
    }
  }
  XAPI_Cleanup(s);
}

// The acquisition both buttons share. 1 when the device answered.
int Acquire(Acquisition& a) {
  Ui_PageState* state = a.state;
  // Cleared before the first step that can fail, so that an early end leaves no result or address
  // from the previous run.
  state->bDeviceReachable = 0;  // the device can be asked: USB, or the status library
  state->bOptionsFromDevice = 0;
  a.query->bEncAnswer = 0;
  std::memset(state->szPrinterAddress, 0, sizeof state->szPrinterAddress);
  WaitDialog dialog;
  Bidi_WaitDialogInit(&dialog, a.printer, BIDI_WAIT_MESSAGE, BIDI_WAIT_ANIMATION);
  Message message;
  bool started = false;
  int result = 0;
  WCHAR name[MAX_PATH] = {};
  Ui_GetPrinterName(a.printer, name, MAX_PATH);
  CHAR address[BIDI_ADDRESS_MOST_CHARS + 1] = {};
  int usb = 0;
  const int gate = Bidi_GetDeviceAddress(1, Cfg_GetDeviceLibModule(), name, a.block, &usb, address,
                                         sizeof address);
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  if (gate != BIDI_GATE_OK) {
    message.Set(BIDI_MSG_CAPTION_WARNING, GateMessage(gate));
  } else {
    state->nAddressKind = usb;
    // Copies at most one byte less than the field holds; the zero fill above supplies the ending
    // NUL.
    std::memcpy(state->szPrinterAddress, address,
                strnlen(address, sizeof state->szPrinterAddress - 1));
    auto bdcUsable = lib ? reinterpret_cast<IsEnableBdcLibFn>(lib->DDProc_IsEnableBdcLib) : nullptr;
    // A USB printer needs just the function table, while a network printer also needs the library
    // to report itself usable.
    if (!lib || (!usb && !(bdcUsable && bdcUsable()))) {
      message.Set(BIDI_MSG_CAPTION_WARNING, BIDI_MSG_NO_STATUS_LIB);
    } else {
      state->bDeviceReachable = 1;
      // The rows of an earlier acquisition are released before the query is built anew from the
      // block. If building fails, the result is 0 and no message is set.
      Tab_FreeDevOptionQuery(a.query);
      if (Tab_InitDevOptionQuery(a.query, a.block)) {
        Bidi_WaitDialogStart(&dialog, a.page);
        started = true;
        const bool answered =
            usb ? AskUsb(a, *lib, message) : AskNetwork(a, *lib, address, &dialog, message);
        if (answered) {
          state->bOptionsFromDevice = 1;
          result = 1;
          // Bidi_IsMachineChanged returns 0 for a different machine, so the negation leads to the
          // question. Automatic acquisition skips it.
          if (a.reporting && !a.block->nAutoAcquisition &&
              !Bidi_IsMachineChanged(a.query, a.block)) {
            // The wait dialog is taken down while the question is open and started again only
            // after Yes.
            Bidi_WaitDialogStop(&dialog);
            if (Ui_MessageBoxPool(a.page, BIDI_MSG_CAPTION_INFORMATION, BIDI_MSG_OTHER_MACHINE, 0,
                                  MB_ICONQUESTION | MB_YESNO, 0, 0) == IDNO) {
              a.keptOld = 1;
              // The dialog is already stopped, and clearing this keeps the common stop below from
              // running a second time.
              started = false;
            } else {
              ResetToDefaults(a.printer, a.block);
              a.optionsReset = 1;
              Bidi_WaitDialogStart(&dialog, a.page);
            }
          }
          // Skipped after No, so the block keeps its authentication modes. The result is already 1
          // here, so a web-service failure does not undo the answered options and trays.
          if (!a.keptOld && !usb) AskWebService(a, address, message);
        }
      }
    }
  }
  if (started) Bidi_WaitDialogStop(&dialog);
  if (a.reporting && message.text)
    Ui_MessageBoxPool(a.page, message.caption, message.text, 0, message.icon | MB_OK, 0, 0);
  Bidi_WaitDialogTerm(&dialog);
  return result;
}

}  // namespace

int Bidi_AcquireDeviceSettings(HWND page, HANDLE printer, void* answerCache,
                               DMode_DeviceOptionBlock* options, OEMDEV* settings,
                               Ui_PageState* state, Tab_DevOptionQuery* query, int* keptOld,
                               int* optionsReset, int* featuresChanged) {
  // Set before the arguments are checked, so the caller reads zeros even when the call is refused.
  for (int* flag : {keptOld, optionsReset, featuresChanged})
    if (flag) *flag = 0;
  if (!options || !state || !query) return 0;
  Acquisition a{page,  printer, static_cast<XAPICom*>(answerCache), options, settings, state,
                query, true};
  const int result = Acquire(a);
  if (keptOld) *keptOld = a.keptOld;
  if (optionsReset) *optionsReset = a.optionsReset;
  if (featuresChanged) *featuresChanged = a.featuresChanged;
  return result;
}

int Bidi_AcquireFromOptionTab(HWND page, HANDLE printer, void* answerCache,
                              DMode_DeviceOptionBlock* options, OEMDEV* settings,
                              Ui_PageState* state, Tab_DevOptionQuery* query) {
  if (!options || !state || !query) return 0;
  Acquisition a{page,  printer, static_cast<XAPICom*>(answerCache), options, settings, state,
                query, false};
  return Acquire(a);
}

int Bidi_RefreshFromOptionTab(HWND page, HANDLE printer, void* answerCache,
                              DMode_DeviceOptionBlock* options, OEMDEV* settings,
                              Ui_PageState* state, Tab_DevOptionQuery* query) {
  return Bidi_AcquireFromOptionTab(page, printer, answerCache, options, settings, state, query);
}

double Bidi_GetMachineApiVersion(DWORD count, const MibOptionAnswerRow* rows) {
  CHAR machine[MIB_NAME_BYTES + 1], phase[MIB_NAME_BYTES + 1];
  if (!AnswerOf(count, rows, kMachineOption, machine)) return 0;
  const CHAR* phaseAnswer = AnswerOf(count, rows, kPhaseOption, phase);
  // An empty phase is passed as null, the same as a missing row.
  return XAPI_LookupApiVersion(Ui_GetDeviceConfig(), Ui_GetDeviceOptionList(), machine,
                               phaseAnswer && phaseAnswer[0] ? phaseAnswer : nullptr);
}

LPCSTR Bidi_FindMachineOption(const DMode_DeviceOptionBlock* block) {
  return XAPI_GetCurrentMachine(block, Ui_GetDeviceOptionList());
}

int Bidi_IsMachineChanged(const Tab_DevOptionQuery* query, const DMode_DeviceOptionBlock* block) {
  if (!query || !query->pOptions) return 1;
  CHAR answered[MIB_NAME_BYTES + 1];
  // The tests run from the answer to the block, and each missing piece gives 1, so the user is
  // questioned only when both names are known.
  if (!AnswerOf(query->nOptions, query->pOptions, kMachineOption, answered) || !answered[0])
    return 1;
  const LPCSTR current = Bidi_FindMachineOption(block);
  if (!current) return 1;
  // For example, an answered "A" against "B" in the block compares unequal and gives 0; "A"
  // against "A" gives 1. Unlike the machine option's name, its value is compared with case.
  return std::strncmp(answered, current, kMachineCompareChars) != 0 ? 0 : 1;
}
