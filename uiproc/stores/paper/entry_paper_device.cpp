// The entry paper names the printer reports, and the trays that hold them.
#include <cctype>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "common/crypt/cipher.h"
#include "common/device_config.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/printer_names.h"
#include "common/tray_sections.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/devcomm/wait_dialog.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/paper_list_stores.h"
#include "uiproc/stores/paper/sheet_paper_ask.h"

namespace {

typedef int (*EntryStatusFn)(LPCSTR address, int* count, Bdc_EntryPaperNameRow* rows,
                             LPCSTR community);
using PrinterInfoFn = PFN_DDProc_GetPrinterInfo_MIB2;

constexpr uint16_t kWarningIcon = 32515;
constexpr int kAutomaticTray = 7;
constexpr int kTrayRecords = POP_ENTRY_PAPER_TRAY_RECORDS;
constexpr DWORD kAllDeviceInformation = 0x3FF;
constexpr int kCaptionSlot = 7;
constexpr int kFailedSlot = 154;  // the device was not reached or a request failed
constexpr int kNoDataSlot = 153;  // the device answered without data
constexpr size_t kCommunityBytes = 65;

// Compares two keyword fields without regard to case, each bounded by its own size because a full
// field may have no terminator. After the common part both must end together: "Tray1" against
// "TRAY1" matches, while "Tray1" against "Tray10" stops at index 5, where only the first has
// ended, and gives false.
bool SameKeyword(const CHAR* a, size_t aBytes, const CHAR* b, size_t bBytes) {
  size_t i = 0;
  // The casts to unsigned char are needed because tolower is undefined for negative char values.
  for (; i < aBytes && i < bBytes && a[i] && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  const bool aEnds = i == aBytes || !a[i];
  const bool bEnds = i == bBytes || !b[i];
  return aEnds && bEnds;
}

// The id of the first row of a model table whose keyword is the device's
// (case ignored); 0 when none is or the keyword is empty.
template <typename Row>
SHORT IdOf(const Row* rows, const CHAR (&keyword)[BDC_KEYWORD_BYTES]) {
  if (!keyword[0]) return 0;
  for (size_t i = 0; rows && rows[i].Head.Keyword[0]; ++i)
    if (SameKeyword(rows[i].Head.Keyword, sizeof rows[i].Head.Keyword, keyword, sizeof keyword))
      return static_cast<SHORT>(rows[i].Head.Value);
  return 0;
}

}  // namespace

// Builds a complete store from the printer's answer. Row 0 is kept for the choice of no entry
// paper and device[i] goes to rows[i + 1], so an entry's Number equals its row index: the third
// name becomes rows[3] with Number 3. The caller must supply POP_ENTRY_PAPER_ROWS rows, since all
// of them are cleared even when device is null.
void Pop_ConvertDeviceEntryPaperNames(const Bdc_EntryPaperNameRow* device, int count,
                                      Pop_EntryPaperRow* rows) {
  if (!rows) return;
  // Clears trays and warning marks too, so Pop_AssignEntryPaperTrays has to run after this and not
  // before.
  std::memset(rows, 0, sizeof(Pop_EntryPaperRow) * POP_ENTRY_PAPER_ROWS);
  rows[0].IconId = kWarningIcon;
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  for (int i = 0; device && i < count && i < POP_ENTRY_PAPER_CAPACITY; ++i) {
    const Bdc_EntryPaperNameRow& from = device[i];
    Pop_EntryPaperRow& row = rows[i + 1];
    row.IconId = kWarningIcon;
    row.Number = static_cast<SHORT>(i + 1);
    static_assert(sizeof row.Name == sizeof from.Name);
    std::memcpy(row.Name, from.Name, sizeof row.Name);
    // The number text is in the system code page; its field need not end
    // within it.
    const int room = static_cast<int>(std::size(row.NumberText)) - 1;
    // Counts at most room characters, and the cleared last element of NumberText ends the result.
    // An empty number leaves the field blank, as a conversion of length 0 writes nothing.
    int length = 0;
    while (length < room && from.Number[length]) ++length;
    MultiByteToWideChar(CP_ACP, 0, from.Number, length, row.NumberText, room);
    if (!c) continue;
    row.MediaType = IdOf(c->MediaType, from.MediaType);
    row.MediaWeight = IdOf(c->MediaWeightList, from.Weight);
    row.MediaColor = IdOf(c->MediaColorList, from.Colour);
    row.PrePunched = static_cast<BYTE>(IdOf(c->MediaPrePunchedList, from.PrePunched));
  }
}

// Links names to trays by text: a tray record whose PaperText is the row's name adds the InTray
// value found under the record's TrayName. A name loaded in two trays thus gets two values in
// Trays, in the order of the records. Rows from 1 to count are handled; row 0 names no paper and
// is left out.
void Pop_AssignEntryPaperTrays(const Bdc_TrayAnswerRow* trays, int trayCount,
                               Pop_EntryPaperRow* rows, int count) {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  if (!trays || !rows || !c || !c->InTray) return;
  for (int n = 1; n <= count && n <= POP_ENTRY_PAPER_CAPACITY; ++n) {
    Pop_EntryPaperRow& row = rows[n];
    // A zero marks a free slot, so new trays go after those already there, and a second call would
    // append rather than replace.
    size_t held = 0;
    while (held < std::size(row.Trays) && row.Trays[held]) ++held;
    for (int t = 0; t < trayCount; ++t) {
      const Bdc_TrayAnswerRow& record = trays[t];
      static_assert(sizeof record.PaperText == sizeof row.Name);
      // A row without a name is skipped, or it would match the records whose paper text is blank.
      // The comparison covers the whole field, case included.
      if (!row.Name[0] || std::memcmp(record.PaperText, row.Name, sizeof row.Name) != 0) continue;
      for (size_t i = 0; c->InTray[i].Head.Keyword[0] && held < std::size(row.Trays); ++i)
        if (SameKeyword(c->InTray[i].Head.Keyword, sizeof c->InTray[i].Head.Keyword,
                        record.TrayName, sizeof record.TrayName))
          row.Trays[held++] = static_cast<SHORT>(c->InTray[i].Head.Value);
    }
  }
}

namespace {

// The printer's SNMP read community, wiped when it goes.
struct Community {
  explicit Community(HANDLE printer) { Ui_GetSnmpReadCommunity(printer, text, sizeof text); }
  ~Community() { Crypt_Wipe(text, sizeof text); }
  Community(const Community&) = delete;
  Community& operator=(const Community&) = delete;
  CHAR text[kCommunityBytes] = {};
};

// Asks the printer at address for its names into rows 1..*count; 0 on
// success, else the message slot of the failure.
int AskEntryPaperNames(const void* context, LPCSTR address, LPCSTR community,
                       Pop_EntryPaperRow* rows, int* count) {
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  auto status = lib ? reinterpret_cast<EntryStatusFn>(lib->DDProc_EntryPaperNameStatus) : nullptr;
  if (!status || !context) return kFailedSlot;
  std::vector<Bdc_EntryPaperNameRow> answer(BDC_ENTRY_PAPER_ROOM);
  int reported = 0;
  {
    UiKit_WaitCursor cursor;
    if (!status(address, &reported, answer.data(), community)) return kFailedSlot;
  }
  // The store holds as many names as the answer can.
  *count = reported < 0                          ? 0
           : reported > POP_ENTRY_PAPER_CAPACITY ? POP_ENTRY_PAPER_CAPACITY
                                                 : reported;
  // Reached only after a successful answer, so a failure above leaves rows and *count as they
  // were.
  Pop_ConvertDeviceEntryPaperNames(answer.data(), *count, rows);
  return 0;
}

// Asks the printer for its names and trays into rows; 0 on success, else
// the message slot of the failure.
int AskDevice(HWND window, const void* context, WaitDialog* wait, Pop_EntryPaperRow* rows,
              int* count) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state || !Ui_GetDeviceConfig()) return kFailedSlot;
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR printerName[MAX_PATH] = {};
  Ui_GetPrinterName(printer, printerName, MAX_PATH);
  Prv_LoadPrinterAddress(window, context);
  int kind = 0;
  if (Bidi_GetDeviceAddress(1, Cfg_GetDeviceLibModule(), printerName, Ui_GetDeviceSettings(context),
                            &kind, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES) != 0)
    return kFailedSlot;
  // One byte more than is copied, and zeroed, so the address ends even when all the copied bytes
  // are in use.
  CHAR address[UI_PRINTER_ADDRESS_BYTES + 1] = {};
  std::memcpy(address, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES);
  // Started only once the address is known; the caller stops the dialog on each outcome.
  Bidi_WaitDialogStart(wait, window);
  const Community community(printer);
  int answered = 0;
  // A sleeping device is given time to wake up first.
  if (!Ui_AskAllDeviceInformation(address, community.text, &answered)) return kFailedSlot;
  if (answered == 0) return kNoDataSlot;
  // Names come before trays because the trays are matched against the names just placed in rows.
  if (const int failure = AskEntryPaperNames(context, address, community.text, rows, count))
    return failure;
  return Pop_AcquireEntryPaperTrays(window, context, address, rows, *count) ? 0 : kFailedSlot;
}

}  // namespace

// Writes the question sent with the printer information request: one record per model tray,
// holding only its keyword, with the paper text left blank for the answer. With InTray values 7, 1
// and 2 in that order, records 0 and 1 name the second and third tray, as the tray of value 7 is
// passed over without using up a record.
void Pop_PrepareEntryPaperTrayRecords(Bdc_TrayAnswerRow* trays) {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  if (!trays) return;
  std::memset(trays, 0, sizeof(Bdc_TrayAnswerRow) * POP_ENTRY_PAPER_TRAY_RECORDS);
  int used = 0;
  for (size_t i = 0;
       c && c->InTray && c->InTray[i].Head.Keyword[0] && used < POP_ENTRY_PAPER_TRAY_RECORDS; ++i) {
    if (c->InTray[i].Head.Value == kAutomaticTray) continue;
    lstrcpynA(trays[used++].TrayName, c->InTray[i].Head.Keyword, sizeof trays[0].TrayName);
  }
}

// Fetches what paper each tray holds and adds the trays to rows, which must already contain the
// names. Rows are changed only after a usable answer, so on a result of 0 they are as they were.
int Pop_AcquireEntryPaperTrays(HWND, const void* context, LPCSTR address, Pop_EntryPaperRow* rows,
                               int count) {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  auto info = lib ? reinterpret_cast<PrinterInfoFn>(lib->DDProc_GetPrinterInfo_MIB2) : nullptr;
  if (!c || !info || !context || !rows) return 0;
  Bdc_TrayAnswerRow trays[POP_ENTRY_PAPER_TRAY_RECORDS] = {};
  Pop_PrepareEntryPaperTrayRecords(trays);
  const Community community(Ui_GetPrinterHandle(context));
  int answered = 0;
  // A sleeping device is given time to wake up first; no wait dialog is
  // named, the device library waits without one.
  if (c->SNMP_MIBResendTime != 0) {
    Bdc_WaitRequest resend = {};
    resend.Seconds = static_cast<uint32_t>(c->SNMP_MIBResendTime);
    resend.Enabled = c->SNMP_MIBResend ? 1 : 0;
    resend.PollMilliseconds = 500;
    resend.MessageId = 550;
    if (!info(kAllDeviceInformation, 0, address, &answered, 0, nullptr, kTrayRecords, trays,
              community.text, &resend))
      return 0;
  }
  // Reset so that the test below sees the count of the second request and not one left by the
  // first.
  answered = 0;
  if (!info(kAllDeviceInformation, 0, address, &answered, 0, nullptr, kTrayRecords, trays,
            community.text, nullptr) ||
      answered == 0)
    return 0;
  // All records are passed, used or not: one with blank paper text cannot match, since unnamed
  // rows are skipped.
  Pop_AssignEntryPaperTrays(trays, kTrayRecords, rows, count);
  return 1;
}

// Decides whether the printer's list differs from the stored one by comparing counts, names and
// media ids row by row. Number texts and trays do not take part, so a paper that only moved to
// another tray does not count as a change.
bool Pop_EntryPaperListChanged(const Pop_EntryPaperRow* fresh, const Pop_EntryPaperRow* old,
                               int freshCount, int oldCount) {
  if (freshCount != oldCount) return true;
  if (!fresh || !old) return freshCount != 0;
  for (int n = 1; n <= freshCount && n <= POP_ENTRY_PAPER_CAPACITY; ++n) {
    const Pop_EntryPaperRow& a = fresh[n];
    const Pop_EntryPaperRow& b = old[n];
    // _wcsnicmp stops at the field's size, as a name may fill it without a terminator, and ignores
    // case, so "Plain" and "PLAIN" are the same name.
    if (_wcsnicmp(a.Name, b.Name, std::size(a.Name)) != 0 || a.MediaType != b.MediaType ||
        a.MediaWeight != b.MediaWeight || a.MediaColor != b.MediaColor ||
        a.PrePunched != b.PrePunched)
      return true;
  }
  return false;
}

int Pop_RefreshEntryPaperNames(HWND window, const void* context, LPCSTR address) {
  Ui_PageState* state = Ui_GetPageState(context);
  Pop_EntryPaperRow* store = Pop_GetEntryPaperRows(context);
  if (!state || !store) return 0;
  std::unique_ptr<Pop_EntryPaperRow[]> rows(new (std::nothrow)
                                                Pop_EntryPaperRow[POP_ENTRY_PAPER_ROWS]);
  if (!rows) return 0;
  int count = 0;
  {
    const Community community(Ui_GetPrinterHandle(context));
    if (AskEntryPaperNames(context, address, community.text, rows.get(), &count) != 0) return 0;
  }
  if (!Pop_EntryPaperListChanged(rows.get(), store, count, Pop_GetEntryPaperCount(context)))
    return 1;
  // Entry numbers are row positions: the store changes only with the trays
  // of its new rows, so a failure leaves the old rows with their trays.
  if (!Pop_AcquireEntryPaperTrays(window, context, address, rows.get(), count)) return 0;
  // Copied in place, so row pointers held as list item data stay valid, though the contents behind
  // them change.
  std::memcpy(store, rows.get(), sizeof(Pop_EntryPaperRow) * POP_ENTRY_PAPER_ROWS);
  state->nEntryPaperNames = static_cast<DWORD>(count);
  // The rows in memory are already replaced here, so a failed save is reported with the new names
  // in use.
  return Pop_SaveEntryPaperNames(context);
}

int Pop_RefreshEntryPaperNamesFromDevice(HWND window, const void* context, BOOL showMessage) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return 0;
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR printerName[MAX_PATH] = {};
  Ui_GetPrinterName(printer, printerName, MAX_PATH);
  Prv_LoadPrinterAddress(window, context);
  int kind = 0;
  int result = 0;
  if (Bidi_GetDeviceAddress(1, Cfg_GetDeviceLibModule(), printerName, Ui_GetDeviceSettings(context),
                            &kind, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES) == 0) {
    CHAR address[UI_PRINTER_ADDRESS_BYTES + 1] = {};
    std::memcpy(address, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES);
    UiKit_WaitCursor cursor;
    result = Pop_RefreshEntryPaperNames(window, context, address);
  }
  if (!result && showMessage)
    Ui_MessageBoxPool(window, kCaptionSlot, kFailedSlot, 0, MB_ICONWARNING, 0, 0);
  return result;
}

int Pop_AcquireEntryPaperNames(HWND window, const void* context, BOOL showMessages) {
  Ui_PageState* state = Ui_GetPageState(context);
  Pop_EntryPaperRow* store = Pop_GetEntryPaperRows(context);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!state || !store || !settings) return 0;
  // The user's answer is the one kept: a sheet's own ask still under way
  // is dropped.
  Pop_DropSheetPaperAsk(context);
  UiKit_WaitCursor cursor;
  WaitDialog wait;
  Bidi_WaitDialogInit(&wait, Ui_GetPrinterHandle(context), BIDI_WAIT_MESSAGE, BIDI_WAIT_ANIMATION);
  // The answer goes to rows of its own: the store stays as it was unless
  // the names and their trays both arrive.
  std::unique_ptr<Pop_EntryPaperRow[]> rows(new (std::nothrow)
                                                Pop_EntryPaperRow[POP_ENTRY_PAPER_ROWS]);
  int count = 0;
  const int failure = rows ? AskDevice(window, context, &wait, rows.get(), &count) : kFailedSlot;
  // Stopped before any message box and on failure too, including the case where it was never
  // started.
  Bidi_WaitDialogStop(&wait);
  if (failure == 0) {
    std::memcpy(store, rows.get(), sizeof(Pop_EntryPaperRow) * POP_ENTRY_PAPER_ROWS);
    state->nEntryPaperNames = static_cast<DWORD>(count);
    // All bits go first because Pop_SetEntryMaskRange only sets them: 10 names give the bytes FF
    // C0 and zeros after them, which offers every new name.
    std::memset(settings->byEntryNameMask, 0, sizeof settings->byEntryNameMask);
    Pop_SetEntryMaskRange(settings->byEntryNameMask, count);
    // Must follow the new mask, which it tests each per-page entry against.
    Pop_ClearUnlistedPerPageEntries(context);
    return 1;
  }
  if (showMessages) Ui_MessageBoxPool(window, kCaptionSlot, failure, 0, MB_ICONWARNING, 0, 0);
  return 0;
}
