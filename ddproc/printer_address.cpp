#include "ddproc/printer_address.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

  // 0 without the dialog's function.
  int32_t Operate(int32_t operation, int32_t value) {
    return operate_ ? operate_(object_, operation, value) : 0;
  }

 private:
  HMODULE library_ = nullptr;
  PFN_OperateWaitDialog operate_ = nullptr;
  void* object_ = nullptr;
};

// Spends one poll interval of the wait asking the device's agent port;
// true as soon as the port refuses. What the ask leaves of the interval is
// slept, so that the looks at Cancel keep their pace.
bool RefusesWithin(LPCSTR address, LPCSTR community, DWORD interval) {
  const DWORD started = timeGetTime();
  const INT longest = static_cast<INT>(std::min<DWORD>(interval, INT32_MAX));
  if (Mib_IsAgentRefusing(address, community, longest)) return true;
  const DWORD spent = timeGetTime() - started;
  if (spent < interval) Sleep(interval - spent);
  return false;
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
  const int answer = Bdc_GetPrinterInfo(flags, skipModelCheck, address, supported, optionCount,
                                        options, trayCount, trays, community, wait);
  if (!wait || !wait->Enabled || answer == 1) return answer;

  WaitDialogLink dialog(wait->WaitDialog);
  dialog.Operate(kSetMessage, static_cast<int32_t>(wait->MessageId));
  dialog.Operate(kEnableCancel, 1);
  // The deadline on the multimedia timer; one that would wrap around, or no
  // seconds at all, is no wait.
  const int32_t seconds = static_cast<int32_t>(wait->Seconds);
  const uint64_t now = timeGetTime();
  const uint64_t deadline = seconds > 0 ? now + static_cast<uint64_t>(seconds) * 1000 : now;
  const bool waits = deadline > now && deadline <= UINT32_MAX;
  wait->Status = BDC_WAIT_TIMED_OUT;
  // The first interval listens at the device's agent port instead of
  // sleeping: a port that refuses belongs to a device that is up and does
  // not answer there, which no wait changes.
  bool first = true;
  bool refused = false;
  while (waits && timeGetTime() < deadline) {
    if (dialog.Operate(kCancelled, 0) == 1) {
      wait->Status = BDC_WAIT_CANCELLED;
      break;
    }
    if (!first) {
      Sleep(wait->PollMilliseconds);
    } else if (RefusesWithin(address, community, wait->PollMilliseconds)) {
      refused = true;
      break;
    }
    first = false;
  }
  if (wait->Status == BDC_WAIT_CANCELLED) return answer;
  // Not asked again: the answer stays the first one, a failure.
  if (refused) {
    SetLastError(SNMP_ERROR_REFUSED);
    return answer;
  }
  dialog.Operate(kEnableCancel, 0);
  dialog.Operate(kShowMessage, 0);
  return Bdc_GetPrinterInfo(flags, skipModelCheck, address, supported, optionCount, options,
                            trayCount, trays, community, wait);
}
