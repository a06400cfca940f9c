#include "uiproc/stores/paper/sheet_paper_ask.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "common/bdc_records.h"
#include "common/crypt/cipher.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/printer_names.h"
#include "platform/win_base.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/paper_list_stores.h"
#include "uiproc/stores/paper/paper_profile_store.h"

namespace {

using PrinterInfoFn = PFN_DDProc_GetPrinterInfo_MIB2;
typedef int (*ProfileStatusFn)(LPCSTR address, int* count, Bdc_PaperProfileRow* rows,
                               LPCSTR community);
typedef int (*EntryStatusFn)(LPCSTR address, int* count, Bdc_EntryPaperNameRow* rows,
                             LPCSTR community);

constexpr DWORD kAllDeviceInformation = 0x3FF;
constexpr size_t kCommunityBytes = 65;

// One ask. What the thread reads is set before it starts and never
// changes; what it writes (the answer) is read on the page's thread only
// after done was set, both under the mutex.
struct Ask {
  Ask() = default;
  Ask(const Ask&) = delete;
  Ask& operator=(const Ask&) = delete;
  ~Ask() { Crypt_Wipe(community, sizeof community); }

  Pop_SheetPaperAskKind kind = POP_SHEET_ASK_PAPER_PROFILES;
  HWND page = nullptr;
  CHAR address[UI_PRINTER_ADDRESS_BYTES + 1] = {};
  CHAR community[kCommunityBytes] = {};
  PrinterInfoFn info = nullptr;
  ProfileStatusFn profiles = nullptr;
  EntryStatusFn entryNames = nullptr;
  // The libraries the thread holds loaded until it ends: this one and the
  // device library (null where the code is no library of its own).
  HMODULE self = nullptr;
  HMODULE deviceLib = nullptr;

  std::mutex mutex;
  bool done = false;
  bool dropped = false;
  // The answer: success, the rows the device reported (cut to the store)
  // and, for entry paper names, the trays holding them.
  bool answered = false;
  int count = 0;
  std::vector<Bdc_PaperProfileRow> profileRows;
  std::vector<Bdc_EntryPaperNameRow> entryRows;
  Bdc_TrayAnswerRow trays[POP_ENTRY_PAPER_TRAY_RECORDS] = {};
};

using AskRef = std::shared_ptr<Ask>;

AskRef* Held(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  return state ? static_cast<AskRef*>(state->pSheetPaperAsk) : nullptr;
}

void Release(Ui_PageState* state) {
  delete static_cast<AskRef*>(state->pSheetPaperAsk);
  state->pSheetPaperAsk = nullptr;
}

// The device asked plainly, once: its information first (whether it
// answers with data), then its profiles.
bool AskProfiles(Ask& ask) {
  int answered = 0;
  if (!ask.info(kAllDeviceInformation, 0, ask.address, &answered, 0, nullptr, 0, nullptr,
                ask.community, nullptr) ||
      answered == 0)
    return false;
  ask.profileRows.resize(BDC_PAPER_PROFILE_ROOM);
  int count = 0;
  if (!ask.profiles(ask.address, &count, ask.profileRows.data(), ask.community)) return false;
  ask.count = std::clamp(count, 0, POP_PAPER_PROFILE_CAPACITY);
  return true;
}

// The names, then the trays that hold them.
bool AskEntryNames(Ask& ask) {
  ask.entryRows.resize(BDC_ENTRY_PAPER_ROOM);
  int count = 0;
  if (!ask.entryNames(ask.address, &count, ask.entryRows.data(), ask.community)) return false;
  ask.count = std::clamp(count, 0, POP_ENTRY_PAPER_CAPACITY);
  if (ask.count == 0) return true;
  int answered = 0;
  return ask.info(kAllDeviceInformation, 0, ask.address, &answered, 0, nullptr,
                  POP_ENTRY_PAPER_TRAY_RECORDS, ask.trays, ask.community, nullptr) &&
         answered != 0;
}

DWORD WINAPI RunAsk(LPVOID parameter) {
  HMODULE self = nullptr;
  {
    std::unique_ptr<AskRef> mine(static_cast<AskRef*>(parameter));
    AskRef ask = std::move(*mine);
    mine.reset();
    self = ask->self;
    HMODULE deviceLib = ask->deviceLib;
    const bool answered =
        ask->kind == POP_SHEET_ASK_PAPER_PROFILES ? AskProfiles(*ask) : AskEntryNames(*ask);
    bool post = false;
    {
      std::lock_guard lock(ask->mutex);
      ask->answered = answered;
      ask->done = true;
      post = !ask->dropped;
    }
    // A page gone since finds no ask to take, and a closed window takes no
    // message.
    if (post) PostMessageW(ask->page, POP_SHEET_PAPER_ANSWERED, 0, 0);
    ask.reset();
    if (deviceLib) FreeLibrary(deviceLib);
  }
  if (self) FreeLibraryAndExitThread(self, 0);
  return 0;
}

// The device's profiles become the store, unless it got rows meanwhile.
int KeepProfiles(const void* context, const Ask& ask) {
  Ui_PageState* state = Ui_GetPageState(context);
  Pop_PaperProfileRow* store = Pop_GetPaperProfileRows(context);
  if (!state || !store || Pop_GetPaperProfileCount(context) != 0) return 0;
  std::vector<Pop_PaperProfileRow> rows(UI_PAPER_PROFILE_ROWS);
  Pop_ResetPaperProfileStore(rows.data());
  Pop_ConvertDeviceProfiles(ask.profileRows.data(), ask.count, rows.data());
  std::memcpy(store, rows.data(), sizeof(Pop_PaperProfileRow) * UI_PAPER_PROFILE_ROWS);
  state->nPaperProfiles = static_cast<DWORD>(ask.count);
  Pop_ForgetPaperProfileAskFailure(context);
  Pop_SavePaperProfiles(context);
  return 1;
}

// The device's names with their trays become the store and are offered,
// unless the store got rows meanwhile.
int KeepEntryNames(const void* context, Ask& ask) {
  Ui_PageState* state = Ui_GetPageState(context);
  Pop_EntryPaperRow* store = Pop_GetEntryPaperRows(context);
  if (!state || !store || Pop_GetEntryPaperCount(context) != 0) return 0;
  std::unique_ptr<Pop_EntryPaperRow[]> rows(new (std::nothrow)
                                                Pop_EntryPaperRow[POP_ENTRY_PAPER_ROWS]);
  if (!rows) return 0;
  Pop_ConvertDeviceEntryPaperNames(ask.entryRows.data(), ask.count, rows.get());
  Pop_AssignEntryPaperTrays(ask.trays, POP_ENTRY_PAPER_TRAY_RECORDS, rows.get(), ask.count);
  std::memcpy(store, rows.get(), sizeof(Pop_EntryPaperRow) * POP_ENTRY_PAPER_ROWS);
  state->nEntryPaperNames = static_cast<DWORD>(ask.count);
  Pop_ForgetPaperProfileAskFailure(context);
  if (Pop_SaveEntryPaperNames(context)) Pop_ReloadEntryPaperNames(context);
  return 1;
}

}  // namespace

int Pop_StartSheetPaperAsk(HWND page, const void* context, Pop_SheetPaperAskKind kind) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state || !page || state->pSheetPaperAsk || Pop_IsPaperProfileAskResting(context)) return 0;
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR printerName[MAX_PATH] = {};
  Ui_GetPrinterName(printer, printerName, MAX_PATH);
  if (kind == POP_SHEET_ASK_ENTRY_PAPER_NAMES) Prv_LoadPrinterAddress(page, context);
  int usb = 0;
  if (Bidi_GetDeviceAddress(1, Cfg_GetDeviceLibModule(), printerName, Ui_GetDeviceSettings(context),
                            &usb, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES) != 0)
    return 0;
  auto ask = std::make_shared<Ask>();
  std::memcpy(ask->address, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES);
  // A printer on a local port (USB) has no network address to ask: only a
  // user's ask goes to it.
  if (usb != 0 || !ask->address[0]) return 0;
  ask->kind = kind;
  ask->page = page;
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  if (lib) {
    ask->info = reinterpret_cast<PrinterInfoFn>(lib->DDProc_GetPrinterInfo_MIB2);
    ask->profiles = reinterpret_cast<ProfileStatusFn>(lib->DDProc_PaperProFileStatus);
    ask->entryNames = reinterpret_cast<EntryStatusFn>(lib->DDProc_EntryPaperNameStatus);
  }
  const bool entries =
      kind == POP_SHEET_ASK_PAPER_PROFILES ? ask->profiles != nullptr : ask->entryNames != nullptr;
  if (!ask->info || !entries) {
    Pop_RememberPaperProfileAskFailure(context);
    return 0;
  }
  Ui_GetSnmpReadCommunity(printer, ask->community, sizeof ask->community);
  if (kind == POP_SHEET_ASK_ENTRY_PAPER_NAMES) Pop_PrepareEntryPaperTrayRecords(ask->trays);
  // Each reference is the thread's to let go; a program that holds this
  // code itself has none to take.
  const DWORD byAddress = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  GetModuleHandleExW(byAddress, reinterpret_cast<LPCWSTR>(&RunAsk), &ask->self);
  GetModuleHandleExW(byAddress, reinterpret_cast<LPCWSTR>(ask->info), &ask->deviceLib);
  auto* theirs = new AskRef(ask);
  HANDLE thread = CreateThread(nullptr, 0, RunAsk, theirs, 0, nullptr);
  if (!thread) {
    delete theirs;
    if (ask->deviceLib) FreeLibrary(ask->deviceLib);
    if (ask->self) FreeLibrary(ask->self);
    return 0;
  }
  CloseHandle(thread);
  state->pSheetPaperAsk = new AskRef(std::move(ask));
  // Until its answer comes the ask counts as one that failed: a sheet
  // closed before a silent printer's ask ends, or another sheet opened
  // meanwhile, leaves the printer resting for the span as a failed ask does.
  Pop_RememberPaperProfileAskFailure(context);
  return 1;
}

HWND Pop_GetSheetPaperAskPage(const void* context) {
  const AskRef* held = Held(context);
  return held ? (*held)->page : nullptr;
}

int Pop_TakeSheetPaperAnswer(const void* context) {
  AskRef* held = Held(context);
  if (!held) return 0;
  AskRef ask = *held;
  bool answered = false;
  {
    std::lock_guard lock(ask->mutex);
    if (!ask->done) return 0;
    answered = ask->answered;
  }
  Release(Ui_GetPageState(context));
  if (!answered) {
    Pop_RememberPaperProfileAskFailure(context);
    return 0;
  }
  return ask->kind == POP_SHEET_ASK_PAPER_PROFILES ? KeepProfiles(context, *ask)
                                                   : KeepEntryNames(context, *ask);
}

void Pop_DropSheetPaperAsk(const void* context) {
  AskRef* held = Held(context);
  if (!held) return;
  {
    std::lock_guard lock((*held)->mutex);
    (*held)->dropped = true;
  }
  Release(Ui_GetPageState(context));
}
