#include "ddproc/printer_address.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/crypt/cipher.h"
#include "common/device_address.h"
#include "ddproc/bdc_conversion.h"
#include "ddproc/dialog_hook.h"
#include "ddproc/mib_requests.h"
#include "ddproc/module_state.h"
#include "ddproc/snmp_client.h"
#include "platform/win_base.h"
#include "platform/win_mmsystem.h"

namespace {

// Operations of the user-interface library's wait dialog.
constexpr int32_t kSetMessage = 1;
constexpr int32_t kShowMessage = 2;
constexpr int32_t kEnableCancel = 3;
constexpr int32_t kCancelled = 5;
// How often Cancel is looked at when the request names no interval.
constexpr DWORD kDefaultPollMs = 500;

typedef int32_t(WINAPI* PFN_OperateWaitDialog)(void* object, int32_t operation, int32_t value);

// The user-interface library, loaded for its wait dialog while the request
// waits (it is loaded already: the load only counts).
class WaitDialogLink {
 public:
  explicit WaitDialogLink(uint32_t slot) {
    // The request's 4-byte slot holds the handle the user-interface
    // library gave its dialog; it takes the handle back in the object's
    // place.
    object_ = reinterpret_cast<void*>(static_cast<uintptr_t>(slot));
    WCHAR path[DDPROC_PATH_CHARS] = {};
    DDProc_GetSiblingDllPath(path, DDPROC_OWN_FILE_NAME, DDPROC_UI_LIB_FILE_NAME);
    library_ = LoadLibraryW(path);
    if (library_)
      operate_ =
          reinterpret_cast<PFN_OperateWaitDialog>(GetProcAddress(library_, "OperateWaitDialog"));
  }
  ~WaitDialogLink() {
    if (library_) FreeLibrary(library_);
  }
  WaitDialogLink(const WaitDialogLink&) = delete;
  WaitDialogLink& operator=(const WaitDialogLink&) = delete;

  // Whether a dialog is named and its function found.
  bool Linked() const { return operate_ && object_; }
  // 0 without the dialog's function.
  int32_t Operate(int32_t operation, int32_t value) {
    return operate_ ? operate_(object_, operation, value) : 0;
  }

 private:
  HMODULE library_ = nullptr;
  PFN_OperateWaitDialog operate_ = nullptr;
  void* object_ = nullptr;
};

// Spends one poll interval of the wait asking the device's agent port, and
// tells what the port did: the look ends as soon as it answers or refuses.
// What a silent look leaves of the interval is slept, so that the looks at
// Cancel keep their pace.
Mib_AgentReply WatchWithin(LPCSTR address, LPCSTR community, DWORD interval) {
  const DWORD started = timeGetTime();
  const INT longest = static_cast<INT>(std::min<DWORD>(interval, INT32_MAX));
  const Mib_AgentReply reply = Mib_AskAgent(address, community, longest);
  if (reply != Mib_AgentReply::kSilent) return reply;
  const DWORD spent = timeGetTime() - started;
  if (spent < interval) Sleep(interval - spent);
  return reply;
}

// One device information request on a thread of its own, for the caller to
// look at Cancel while the device status library waits for a printer that
// does not answer. The thread works on copies and holds this library
// loaded until it has left its code: a request the user cancelled goes on
// to its end unwatched, and its answer is dropped.
struct Question {
  Question() = default;
  Question(const Question&) = delete;
  Question& operator=(const Question&) = delete;
  ~Question() {
    Crypt_Wipe(community.data(), community.size());
    if (done) CloseHandle(done);
  }

  DWORD flags = 0;
  int skipModelCheck = 0;
  std::string address, community;
  bool withOptions = false, withTrays = false;
  std::vector<MibOptionAnswerRow> options;
  std::vector<Bdc_TrayAnswerRow> trays;
  Bdc_WaitRequest wait = {};
  HMODULE self = nullptr;
  HANDLE done = nullptr;  // set once the answer below is written
  int answer = 0;
  int supported = 0;
  DWORD error = 0;
};
using QuestionRef = std::shared_ptr<Question>;

DWORD WINAPI AskOnThread(LPVOID parameter) {
  HMODULE self = nullptr;
  {
    std::unique_ptr<QuestionRef> mine(static_cast<QuestionRef*>(parameter));
    QuestionRef q = std::move(*mine);
    mine.reset();
    self = q->self;
    q->answer = Bdc_GetPrinterInfo(
        q->flags, q->skipModelCheck, q->address.c_str(), &q->supported,
        static_cast<int>(q->options.size()), q->withOptions ? q->options.data() : nullptr,
        static_cast<int>(q->trays.size()), q->withTrays ? q->trays.data() : nullptr,
        q->community.c_str(), &q->wait);
    q->error = GetLastError();
    SetEvent(q->done);
  }
  if (self) FreeLibraryAndExitThread(self, 0);
  return 0;
}

// The arguments of one device information request.
struct InfoArgs {
  DWORD flags;
  int skipModelCheck;
  LPCSTR address;
  int* supported;
  int optionCount;
  MibOptionAnswerRow* options;
  int trayCount;
  Bdc_TrayAnswerRow* trays;
  LPCSTR community;
};

int AskDirectly(const InfoArgs& a, const Bdc_WaitRequest* wait) {
  return Bdc_GetPrinterInfo(a.flags, a.skipModelCheck, a.address, a.supported, a.optionCount,
                            a.options, a.trayCount, a.trays, a.community, wait);
}

// The request with the wait dialog's Cancel working: while it runs, Cancel
// is looked at every poll interval (turned on at the first look when it is
// not on yet). A request that ends within its first interval shows nothing
// of the dialog. Cancelled: 0, with *cancelled set. Without the dialog, or
// a thread, the request is asked here.
int AskWatched(const InfoArgs& a, Bdc_WaitRequest* wait, WaitDialogLink& dialog, bool* cancelOn,
               bool* cancelled) {
  if (!dialog.Linked() || !a.address) return AskDirectly(a, wait);
  auto q = std::make_shared<Question>();
  try {
    q->flags = a.flags;
    q->skipModelCheck = a.skipModelCheck;
    q->address = a.address;
    q->community = a.community ? a.community : "";
    q->withOptions = a.options != nullptr;
    q->withTrays = a.trays != nullptr;
    if (a.options && a.optionCount > 0) q->options.assign(a.options, a.options + a.optionCount);
    if (a.trays && a.trayCount > 0) q->trays.assign(a.trays, a.trays + a.trayCount);
  } catch (const std::bad_alloc&) {
    return AskDirectly(a, wait);
  }
  q->wait = *wait;
  q->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!q->done) return AskDirectly(a, wait);
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCWSTR>(&AskOnThread), &q->self);
  auto* theirs = new QuestionRef(q);
  HANDLE thread = CreateThread(nullptr, 0, AskOnThread, theirs, 0, nullptr);
  if (!thread) {
    delete theirs;
    if (q->self) FreeLibrary(q->self);
    return AskDirectly(a, wait);
  }
  CloseHandle(thread);
  const DWORD interval = wait->PollMilliseconds ? wait->PollMilliseconds : kDefaultPollMs;
  while (WaitForSingleObject(q->done, interval) == WAIT_TIMEOUT) {
    if (!*cancelOn) {
      dialog.Operate(kEnableCancel, 1);
      *cancelOn = true;
    }
    if (dialog.Operate(kCancelled, 0) == 1) {
      *cancelled = true;
      return 0;
    }
  }
  // The thread wrote its answer before it set the event.
  if (a.supported) *a.supported = q->supported;
  if (a.options) std::copy(q->options.begin(), q->options.end(), a.options);
  if (a.trays) std::copy(q->trays.begin(), q->trays.end(), a.trays);
  SetLastError(q->error);
  return q->answer;
}

}  // namespace

DLLEXPORT int DDProc_GetPrinterIPAddress(LPCWSTR printerName,
                                         const DMode_DeviceOptionBlock* settings, LPSTR buffer,
                                         DWORD size, DWORD* needed) {
  if (!settings) return 0;
  if (settings->byFixedAddress == 0)
    return Bidi_GetPrinterPortAddress(printerName, buffer, size, needed) ? 1 : 0;
  // The typed address; its field need not hold a NUL.
  constexpr size_t kChars = sizeof settings->szFixedAddress / sizeof(WCHAR);
  WCHAR typed[kChars + 1] = {};
  std::memcpy(typed, settings->szFixedAddress, sizeof settings->szFixedAddress);
  if (!typed[0]) return 0;
  const int length = WideCharToMultiByte(CP_ACP, 0, typed, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return 0;
  if (!buffer || static_cast<DWORD>(length) > size) {
    if (needed) *needed = static_cast<DWORD>(length);
    return 0;
  }
  return WideCharToMultiByte(CP_ACP, 0, typed, -1, buffer, static_cast<int>(size), nullptr,
                             nullptr) > 0
             ? 1
             : 0;
}

DLLEXPORT int DDProc_GetPrinterInfo_MIB2(DWORD flags, int skipModelCheck, LPCSTR address,
                                         int* supported, int optionCount,
                                         MibOptionAnswerRow* options, int trayCount,
                                         Bdc_TrayAnswerRow* trays, LPCSTR community,
                                         Bdc_WaitRequest* wait) {
  const InfoArgs args = {flags,   skipModelCheck, address, supported, optionCount,
                         options, trayCount,      trays,   community};
  if (!wait || !wait->Enabled) return AskDirectly(args, wait);

  WaitDialogLink dialog(wait->WaitDialog);
  bool cancelOn = false;
  bool cancelled = false;
  const int answer = AskWatched(args, wait, dialog, &cancelOn, &cancelled);
  if (cancelled) {
    wait->Status = BDC_WAIT_CANCELLED;
    return 0;
  }
  if (answer == 1) {
    if (cancelOn) dialog.Operate(kEnableCancel, 0);
    return answer;
  }

  dialog.Operate(kSetMessage, static_cast<int32_t>(wait->MessageId));
  dialog.Operate(kEnableCancel, 1);
  cancelOn = true;
  // The deadline on the multimedia timer; one that would wrap around, or no
  // seconds at all, is no wait.
  const int32_t seconds = static_cast<int32_t>(wait->Seconds);
  const uint64_t now = timeGetTime();
  const uint64_t deadline = seconds > 0 ? now + static_cast<uint64_t>(seconds) * 1000 : now;
  const bool waits = deadline > now && deadline <= UINT32_MAX;
  wait->Status = BDC_WAIT_TIMED_OUT;
  // Each interval listens at the device's agent port instead of sleeping: a
  // device that answers there is awake and is asked again at once; a port
  // that refuses belongs to a device that is up and does not answer there,
  // which no wait changes.
  bool refused = false;
  while (waits && timeGetTime() < deadline) {
    if (dialog.Operate(kCancelled, 0) == 1) {
      wait->Status = BDC_WAIT_CANCELLED;
      return answer;
    }
    const Mib_AgentReply reply = WatchWithin(address, community, wait->PollMilliseconds);
    if (reply == Mib_AgentReply::kRefused) {
      refused = true;
      break;
    }
    if (reply == Mib_AgentReply::kAnswered) {
      wait->Status = 0;
      break;
    }
  }
  // Not asked again: the answer stays the first one, a failure.
  if (refused) {
    SetLastError(SNMP_ERROR_REFUSED);
    return answer;
  }
  dialog.Operate(kShowMessage, 0);
  const int again = AskWatched(args, wait, dialog, &cancelOn, &cancelled);
  if (cancelled) {
    wait->Status = BDC_WAIT_CANCELLED;
    return 0;
  }
  const DWORD error = GetLastError();
  dialog.Operate(kEnableCancel, 0);
  SetLastError(error);
  return again;
}
