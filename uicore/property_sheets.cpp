/*
 * Builds and runs the printer driver's property sheets for a document and for the device, on top
 * of the common property sheet library. The host calls one callback with a reason. INIT creates a
 * session record, queries the device if asked, loads the page templates and adds the pages; the
 * later reasons find that record through UserData; DESTROY releases it. The page procedures live
 * in QUARTENU and are reached through small forwarders that also pass apply and page changes on to
 * the session. Settings are edited in the session's work copy and reach the caller or the printer
 * only on an OK result.
 */
#include "uicore/property_sheets.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/devmode_reset.h"
#include "common/excel_job_ctrl.h"
#include "common/module_path.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/safe_format.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_resource.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uicore/devmode_builder.h"
#include "uicore/printer_events.h"
#include "uicore/process_config.h"
#include "uicore/ui_proc_entries.h"

namespace {

// In milliseconds. With a broadcast the limit counts for each window in turn, so several slow
// windows can add up to more than five seconds.
constexpr UINT kBroadcastTimeout = 5000;
constexpr WORD kItemNameString = 64734;  // the host's string for an item of a page
constexpr WORD kItemIcon = 64000;
constexpr WORD kSheetIcon = 64062;
constexpr WORD kDeviceSheetTitle = 64717;
// Size of one row of the HelpSetups table, which is handled as raw bytes because no structure
// describes it here.
constexpr DWORD kHelpSetupBytes = 20;
// Ends with a backslash because Udc_GetPrinterAccessLevel appends the printer's key name directly.
constexpr LPCWSTR kPrintersKey = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";

typedef LONG(WINAPI* PFN_CommonPropertySheetUIW)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);
typedef void(WINAPI* PFN_Tab_ApplyMyTabManagement)(Cfg_DeviceConfig* config,
                                                   const DMode_DeviceOptionBlock* block);
typedef DWORD(WINAPI* PFN_XAPI_Sizeof)(void);
typedef int(WINAPI* PFN_Bidi_DocumentPropertySheets_Init)(HANDLE printer, LPCWSTR printerName,
                                                          LPVOID cache,
                                                          DMode_DeviceOptionBlock* block,
                                                          Ui_PageState* state, OEMDEV* oemdev);
// The three result words tell the caller whether anything came back that must be stored: one
// non-zero word is enough for RunDeviceQuery to save the block to the printer.
typedef int(WINAPI* PFN_Bidi_DevicePropertySheets_Init)(
    HANDLE printer, LPCWSTR printerName, LPVOID cache, DMode_DeviceOptionBlock* block,
    Ui_PageState* state, OEMDEV* oemdev, DWORD* result1, DWORD* result2, DWORD* result3);
typedef int(WINAPI* PFN_Bidi_WriteEntryPaperNameUpdateFlag)(HANDLE printer, LPCWSTR maker,
                                                            BYTE value);
typedef int(WINAPI* PFN_SetDispStringSingle)(HINSTANCE module, LPCSTR section, LPCSTR key,
                                             LPWSTR text, int reserved);

// The pages: id, procedure exported by QUARTENU, title section and key.
struct PageSpec {
  int Id;
  const char* Procedure;
};

// The forwarders: each calls the shared body with its page's procedure name.
INT_PTR ForwardToPage(const char* procedure, HWND dialog, UINT message, WPARAM wParam,
                      LPARAM lParam);
// A dialog procedure receives nothing that says which page it serves before the page is
// initialised, so each page gets a function of its own that carries the QUARTENU export name as a
// constant.
#define UDC_FORWARDER(name, procedure)                                             \
  INT_PTR CALLBACK name(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) { \
    return ForwardToPage(procedure, dialog, message, wParam, lParam);              \
  }
UDC_FORWARDER(Udc_MyTabPageProc, "Prc_DocMyTabProc")
UDC_FORWARDER(Udc_BasicPageProc, "Prc_DocPaper1Proc")
UDC_FORWARDER(Udc_LayoutPageProc, "Prc_DocPaper2Proc")
UDC_FORWARDER(Udc_FinishingPageProc, "Prc_DocFinishingProc_T2")
UDC_FORWARDER(Udc_CoverPageProc, "Prc_DocCoverPageProc_T3")
UDC_FORWARDER(Udc_OverlayPageProc, "Prc_DocWOProc")
UDC_FORWARDER(Udc_QualityPageProc, "Prc_DocQualityMonoProc")
UDC_FORWARDER(Udc_OtherPageProc, "Prc_DocOtherProc")
UDC_FORWARDER(Udc_ConfigurePageProc, "Prc_PrnDeviceOptionProc")
UDC_FORWARDER(Udc_SettingsPageProc, "Prc_PrnSettingsProc")
#undef UDC_FORWARDER

DLGPROC ForwarderOf(int id) {
  // An id without a case gives null, and AddPage stores that unchecked. A new page id therefore
  // needs a forwarder, a case here and, if it is to have a title, an entry in TitleOf.
  switch (id) {
    case UDC_PAGE_MYTAB:
      return Udc_MyTabPageProc;
    case UDC_PAGE_BASIC:
      return Udc_BasicPageProc;
    case UDC_PAGE_LAYOUT:
      return Udc_LayoutPageProc;
    case UDC_PAGE_FINISHING:
      return Udc_FinishingPageProc;
    case UDC_PAGE_COVER:
      return Udc_CoverPageProc;
    case UDC_PAGE_OVERLAY:
      return Udc_OverlayPageProc;
    case UDC_PAGE_QUALITY:
      return Udc_QualityPageProc;
    case UDC_PAGE_OTHER:
      return Udc_OtherPageProc;
    case UDC_PAGE_CONFIGURE:
      return Udc_ConfigurePageProc;
    case UDC_PAGE_SETTINGS:
      return Udc_SettingsPageProc;
    default:
      return nullptr;
  }
}

// The title section and key of a page id, in the library's numbering or
// QUARTENU's own; false for ids without a title.
bool TitleOf(int id, const char** section, const char** key) {
  struct Title {
    const char* section;
    const char* key;
    int ids[5];
  };
  // Several ids share one title, because the same page may carry the library's number or one of
  // QUARTENU's: 105, 196, 205 and 2531 all give Property_6 and Prop_Quality. The first row that
  // holds the id wins, so an id should stand in one row only.
  static const Title kTitles[] = {
      {"Property_1", "Prop_Basic", {100, 200}},
      {"Property_2", "Prop_Layout", {101, 201}},
      {"Property_10", "Prop_Configure", {102, 156, 207}},
      {"Property_4", "Prop_WatermarksForms", {104, 190, 204}},
      {"Property_6", "Prop_Quality", {105, 196, 205, 2531}},
      {"Property_11", "Prop_Settings", {107, 157, 208}},
      {"Property_12", "Prop_Finisher", {109, 110, 202}},
      {"Property_3", "Prop_CoverPage", {112, 113, 203, 2288}},
      {"Property_13", "Prop_Initialize", {161}},
      {"Property_Other", "Prop_Other", {187, 206}},
      {"Property_MT1", "Prop_MyTab1", {800}},
  };
  for (const Title& t : kTitles)
    for (int candidate : t.ids)
      if (candidate == id) {
        *section = t.section;
        *key = t.key;
        return true;
      }
  return false;
}

void AddPage(Udc_Session* session, int id) {
  // A full table drops the page without telling the caller, so PageCount stays within the fixed
  // array.
  if (session->PageCount >= UDC_SESSION_MAX_PAGES) return;
  Udc_PageEntry& row = session->Pages[session->PageCount++];
  row.DlgProc = ForwarderOf(id);
  row.TemplateId = id;
  // Instance and Flags are filled in later by OpenSheet, once the template library is loaded, and
  // the empty title stays if Udc_SetPageTitles finds no text.
  row.Instance = nullptr;
  row.IconId = 0;
  row.Flags = 0;
  row.Title[0] = 0;
}

bool ReadPrinterInfo(HANDLE printer, DWORD level, std::unique_ptr<BYTE[]>* record) {
  DWORD needed = 0;
  // The first call passes no buffer and is expected to fail with ERROR_INSUFFICIENT_BUFFER, which
  // is how the needed size is learned. Success or another error here means there is no size to
  // work with, so the answer is false.
  if (GetPrinterW(printer, level, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
    return false;
  // The strings and the DEVMODE of the record lie inside this same buffer, so pointers taken from
  // it are good only while the caller keeps the record.
  record->reset(new (std::nothrow) BYTE[needed]);
  return *record && GetPrinterW(printer, level, record->get(), needed, &needed);
}

// "\explorer.exe" in the Windows folder is the running program.
bool RunningInExplorer() {
  WCHAR folder[MAX_PATH] = {};
  WCHAR program[MAX_PATH] = {};
  UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
  // The appended name has 13 characters and a terminator, so 14 more must fit: a folder of 245
  // characters passes, while 246 is turned down.
  if (n == 0 || n + 14 >= MAX_PATH) return false;
  lstrcatW(folder, u"\\explorer.exe");
  // A null module asks for the path of the program that hosts this library, not of the library
  // itself. The comparison below ignores case, as Windows paths do.
  if (!GetModuleFileNameW(nullptr, program, MAX_PATH)) return false;
  return lstrcmpiW(folder, program) == 0;
}

void Broadcast(LPCWSTR printerName) {
  DWORD_PTR answer = 0;
  // The timed form is used because a plain broadcast would wait for a window that no longer
  // answers; hung windows are skipped. The answer is not used.
  SendMessageTimeoutW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(printerName),
                      SMTO_ABORTIFHUNG, kBroadcastTimeout, &answer);
}

// Stores the device settings and announces the change.
void StoreDeviceSettings(Udc_Session* session) {
  // The data is written before the broadcast, so a program that reads the settings again on the
  // message finds the new ones.
  Udc_WritePrivateDevModeData(session->hPrinter, session->Work);
  Broadcast(session->PrinterName);
}

Udc_Session* SessionOf(const PROPSHEETUI_INFO* info) {
  // The marks are checked on each callback, since UserData holds a session only after OpenSheet
  // has succeeded.
  auto* session = reinterpret_cast<Udc_Session*>(info ? info->UserData : 0);
  return Udc_IsValidSession(session) ? session : nullptr;
}

// Device sheet: the printer gets its first default DEVMODE, and its first
// initialisation when it never had one.
void PrepareDevicePrinter(Udc_Session* session) {
  std::unique_ptr<BYTE[]> record;
  const bool old = Udc_GetWindowsVersionCode() < 500;
  // Level 8 holds nothing but the global default DEVMODE. Version codes below 500 use level 2
  // instead, where the DEVMODE is one field of the full printer record.
  const DWORD level = old ? 2 : 8;
  if (ReadPrinterInfo(session->hPrinter, level, &record)) {
    DEVMODEW* current = old ? reinterpret_cast<PRINTER_INFO_2W*>(record.get())->pDevMode
                            : reinterpret_cast<PRINTER_INFO_8W*>(record.get())->pDevMode;
    // Only a printer without a DEVMODE is given one; existing defaults are left as they are.
    if (!current) {
      if (old) {
        auto* info = reinterpret_cast<PRINTER_INFO_2W*>(record.get());
        // Level 2 writes the whole record back, so the one just read is reused with only pDevMode
        // replaced. A record filled from scratch would overwrite the port, the driver name and the
        // other fields.
        info->pDevMode = &session->Work->DevMode.dmPublic;
        SetPrinterW(session->hPrinter, 2, record.get(), 0);
      } else {
        PRINTER_INFO_8W info = {&session->Work->DevMode.dmPublic};
        SetPrinterW(session->hPrinter, 8, reinterpret_cast<LPBYTE>(&info), 0);
      }
    }
  }
  // The mark is set after the initialisation, so it runs once per printer and later openings of
  // the sheet skip it.
  if (!Udc_IsPrinterInitialized(session->PrinterName)) {
    _UduPrinterEventInitialize(session->PrinterName);
    Udc_SetPrinterInitialized(session->PrinterName, 1);
  }
}

void RunDeviceQuery(Udc_Session* session, bool document) {
  DMode_DeviceOptionBlock& live = session->Work->DevSettings.OptionBlock;
  // The device is asked only when automatic acquisition is switched on in the option block;
  // otherwise Trays also keeps its earlier content.
  if (!live.nAutoAcquisition) return;
  Udc_SessionTrayBlock& trays = session->Trays;
  // Cleared before the query, so that QueryDone is 0 when an export is missing or the query fails.
  std::memset(&trays, 0, sizeof trays);
  // The query works on a copy, so a failed or partial answer leaves the session's option block
  // untouched. The copy replaces the live block only after result 0.
  auto copy = std::make_unique<DMode_DeviceOptionBlock>(live);
  Ui_PageState* state = &session->PageState;
  OEMDEV* oemdev = &session->Work->DevMode.oemPrivate;
  int result = -1;
  DWORD words[3] = {};
  if (document) {
    auto init = reinterpret_cast<PFN_Bidi_DocumentPropertySheets_Init>(
        Udc_GetUiProcExport(UDC_BIDI_DOCUMENT_PROPERTY_SHEETS_INIT));
    if (!init) return;
    Udc_ProcessConfig* process = Udc_GetProcessConfig();
    // The lock lets one document query run at a time in the process. When it could not be set up,
    // the query runs without it. Nothing may return between enter and leave, or the next document
    // sheet would wait forever.
    if (process->DeviceQueryLockReady) EnterCriticalSection(&process->DeviceQueryLock);
    result = init(session->hPrinter, session->PrinterName, state->pAnswerCache, copy.get(), state,
                  oemdev);
    if (process->DeviceQueryLockReady) LeaveCriticalSection(&process->DeviceQueryLock);
  } else {
    auto init = reinterpret_cast<PFN_Bidi_DevicePropertySheets_Init>(
        Udc_GetUiProcExport(UDC_BIDI_DEVICE_PROPERTY_SHEETS_INIT));
    if (!init) return;
    result = init(session->hPrinter, session->PrinterName, state->pAnswerCache, copy.get(), state,
                  oemdev, &words[0], &words[1], &words[2]);
  }
  // Zero means success. The initial -1 is never mistaken for an answer.
  if (result != 0) return;
  trays.QueryDone = 1;
  // The device may report more options than the session has room for, so the count is cut to the
  // size of ValueIndexes before the copy loop uses it.
  trays.OptionCount = copy->nDeviceOptionCount < UDC_SESSION_OPTION_VALUES
                          ? copy->nDeviceOptionCount
                          : UDC_SESSION_OPTION_VALUES;
  for (DWORD i = 0; i < trays.OptionCount; ++i) trays.ValueIndexes[i] = copy->nOptionValue[i];
  // Takes the first UDC_SESSION_TRAY_BYTES bytes of the option block as they lie, so the tray data
  // must stay at the start of that structure and the layout of Trays must match it.
  std::memcpy(trays.Trays, copy.get(), UDC_SESSION_TRAY_BYTES);
  // A document sheet takes the answer into its own work copy and stores nothing. The device sheet
  // takes it over only when one of the three words is non-zero, and then also saves it and
  // announces it, before the user has pressed OK.
  if (document) {
    live = *copy;
  } else if (words[0] || words[1] || words[2]) {
    live = *copy;
    Udc_UpdatePublicDevMode(session->Work, session->hPrinter, session->PrinterName);
    StoreDeviceSettings(session);
  }
}

// Adds the pages to the host; false when it refuses one.
bool AddPages(Udc_Session* session, HINSTANCE templates) {
  for (int i = 0; i < session->PageCount; ++i) {
    const Udc_PageEntry& row = session->Pages[i];
    PROPSHEETPAGEW page = {};
    page.dwSize = sizeof page;
    if (row.Flags & UDC_PAGE_HAS_HELP) page.dwFlags |= PSP_HASHELP;
    if (row.Flags & UDC_PAGE_USE_ICON) {
      page.dwFlags |= PSP_USEICONID;
      page.pszIcon = MAKEINTRESOURCEW(row.IconId);
    }
    // The row's own instance is used when OpenSheet has marked it; otherwise the template comes
    // from the library passed in.
    page.hInstance = (row.Flags & UDC_PAGE_USE_INSTANCE) ? row.Instance : templates;
    page.pszTemplate = MAKEINTRESOURCEW(row.TemplateId);
    page.pfnDlgProc = row.DlgProc;
    // Gives the page its session; ForwardToPage keeps what arrives with WM_INITDIALOG in the
    // dialog's user data.
    page.lParam = reinterpret_cast<LPARAM>(session);
    // Without a title the flag stays off, and the tab shows the caption of the dialog template.
    if (row.Title[0]) {
      page.dwFlags |= PSP_USETITLE;
      page.pszTitle = row.Title;
    }
    // This page has an icon handle instead of an icon id. Both share one union in PROPSHEETPAGEW,
    // so the id flag must be taken off when the handle flag is set, or the handle would be read as
    // a resource id.
    if (row.TemplateId == UDC_PAGE_MYTAB && templates) {
      page.dwFlags |= PSP_USEHICON;
      page.dwFlags &= ~static_cast<DWORD>(PSP_USEICONID);
      page.hIcon = LoadIconW(templates, MAKEINTRESOURCEW(UDC_MYTAB_PAGE_ICON));
    }
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
    LONG_PTR added =
        handle ? session->pfnComPropSheet(session->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                          reinterpret_cast<LPARAM>(handle), 0)
               : 0;
    // Once the host accepts a page it owns the handle. A page it refuses is still ours and is
    // destroyed here; the pages added before it stay with the host.
    if (!added) {
      if (handle) DestroyPropertySheetPage(handle);
      return false;
    }
    // Kept is the handle the host returned, not the one just created, because the host expects its
    // own handle in later calls such as the CPSFUNC_SET_RESULT sent by ForwardToPage.
    session->CompstuiPages[i].Page = reinterpret_cast<HPROPSHEETPAGE>(added);
  }
  return true;
}

// The template library each sheet loaded, by record.
HINSTANCE& TemplatesOf(Udc_Session* session) {
  // OpenSheet writes the same handle into each row, so the first row can stand for the sheet. It
  // is meaningful only while that row carries UDC_PAGE_USE_INSTANCE.
  return session->Pages[0].Instance;
}

// What reason INIT does for both sheets once the record exists.
LONG OpenSheet(PPROPSHEETUI_INFO info, Udc_Session* session, bool document) {
  // Runs before the query, so a device sheet has its default DEVMODE and its first initialisation
  // before device data is merged and stored.
  if (!document) PrepareDevicePrinter(session);
  Udc_LoadUiProcLibrary();
  WCHAR path[MAX_PATH] = {};
  HINSTANCE templates = nullptr;
  if (Cfg_BuildSiblingPath(Udc_GetModuleInstance(), UDC_DIALOG_LIBRARY, path, MAX_PATH))
    templates = Udc_LoadDlgTemplateLibrary(path);
  // The instance and its flag are set together; CloseSheet looks at the flag of the first row to
  // decide whether there is a library to free.
  if (templates)
    for (int i = 0; i < session->PageCount; ++i) {
      session->Pages[i].Instance = templates;
      session->Pages[i].Flags |= UDC_PAGE_USE_INSTANCE;
    }
  // The driver's web-service account stays encoded in printer data; pages
  // decode it where they use it.
  BYTE probe[4] = {};
  DWORD type = 0, needed = 0;
  // Only the presence of the value matters, so four bytes are enough. A stored value of 40 bytes
  // answers ERROR_MORE_DATA with needed 40 and counts as stored, while an empty one gives needed 0
  // and does not.
  const DWORD status = GetPrinterDataW(session->hPrinter, u"CrossAPIDrvUserPass", &type, probe,
                                       sizeof probe, &needed);
  session->PageState.bDriverAccountStored =
      (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) && needed > 0;
  RunDeviceQuery(session, document);
  if (document)
    if (auto write = Udc_FindUiProcExportAs<PFN_Bidi_WriteEntryPaperNameUpdateFlag>(
            "Bidi_WriteEntryPaperNameUpdateFlag"))
      write(session->hPrinter, nullptr, 1);
  // The host's function and handle must be in the session before AddPages, which calls through
  // them.
  session->pfnComPropSheet = info->pfnComPropSheet;
  session->hComPropSheet = info->hComPropSheet;
  // UserData has not been set at this point, so the host never gets a pointer to the session
  // destroyed here.
  if (!AddPages(session, templates)) {
    if (templates) Udc_FreeDlgTemplateLibrary(templates);
    Udc_DestroyUiSession(session);
    return -1;
  }
  info->Result = 0;
  // From here on the session belongs to the host's callbacks and is released by CloseSheet on the
  // DESTROY reason.
  info->UserData = reinterpret_cast<ULONG_PTR>(session);
  return 1;
}

LONG GetInfoHeader(Udc_Session* session, LPARAM lParam) {
  auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
  if (!header) return -1;
  // Takes away the Apply button, so changes are accepted with OK only, and lets the host add its
  // own "Properties" wording to the title.
  header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
  // The host accepts a string resource id in place of a pointer; the id is looked up in the
  // instance given by hInst, as is the icon below.
  header->pTitle = session->SheetMode == UDC_MODE_PRINTER
                       ? reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(kDeviceSheetTitle))
                       : const_cast<LPWSTR>(u"");
  header->hInst = Udc_GetModuleInstance();
  header->IconID = kSheetIcon;
  return 1;
}

LONG CloseSheet(Udc_Session* session) {
  // Needs the printer name from the session, so it comes before the session is destroyed.
  if (session->SheetMode == UDC_MODE_PRINTER) Udc_StoreIPAddress(session->PrinterName);
  // The handle is read out first because the rows that hold it disappear with the session's heap.
  HINSTANCE templates =
      (session->Pages[0].Flags & UDC_PAGE_USE_INSTANCE) ? TemplatesOf(session) : nullptr;
  Udc_DestroyUiSession(session);
  if (templates) Udc_FreeDlgTemplateLibrary(templates);
  return 1;
}

INT_PTR ForwardToPage(const char* procedure, HWND dialog, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  // Looked up for each message. When QUARTENU or the export is missing, each message to the page
  // is answered with 1 and nothing else happens.
  auto page = Udc_FindUiProcExportAs<DLGPROC>(procedure);
  if (!page) return 1;
  // Stored before the page's own procedure runs, so the value is already in the dialog while the
  // page initialises. The session lookup for notifications further down goes through the dialog as
  // well.
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  const INT_PTR result = page(dialog, message, wParam, lParam);
  if (message != WM_NOTIFY || !lParam) return result;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // The page has handled the notification by now, so its edits are in before the session is used.
  // A dialog without a valid session just returns the page's answer.
  Udc_Session* session = Ui_GetSession(Ui_GetPageContext(dialog));
  if (!Udc_IsValidSession(session)) return result;
  // Reports OK to the host through the first page's handle, whichever page was applied. That
  // result comes back to the sheet callback as the SET_RESULT reason, where the settings are
  // written out.
  if (header->code == PSN_APPLY) {
    if (session->PageCount > 0 && session->pfnComPropSheet)
      session->pfnComPropSheet(session->hComPropSheet, CPSFUNC_SET_RESULT,
                               reinterpret_cast<LPARAM>(session->CompstuiPages[0].Page), CPSUI_OK);
  } else if (header->code == PSN_KILLACTIVE) {
    // When the user leaves a page, the public DEVMODE fields are brought in line with the driver's
    // own settings, so the next page starts from matching values.
    Udc_UpdatePublicDevMode(session->Work, session->hPrinter, session->PrinterName);
  }
  return result;
}

}  // namespace

BOOL Udc_IsValidSession(const Udc_Session* session) {
  return Udc_HasSessionMarks(session) ? TRUE : FALSE;
}

int Udc_GetPrinterAccessLevel(HANDLE printer, LPCWSTR printerName) {
  std::u16string key = kPrintersKey;
  // A registry key name cannot hold a backslash, so the spooler's comma form is built:
  // \\server\printer becomes ,,server,printer.
  for (const char16_t* p = printerName ? printerName : u""; *p; ++p) key += *p == u'\\' ? u',' : *p;
  HKEY opened = nullptr;
  // A printer installed on this machine has a key here. When the key cannot be opened, the printer
  // is taken as a connection to another machine, and administration rights are not tested at all.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return UDC_ACCESS_CONNECTION;
  RegCloseKey(opened);
  (void)printer;
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW rights = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  // Asking for administration access is the test itself: the open fails for a user without that
  // right. The handle serves no other purpose and is closed at once.
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &admin, &rights)) return UDC_ACCESS_USER;
  ClosePrinter(admin);
  return UDC_ACCESS_ADMINISTRATOR;
}

void Udc_SetPageTitles(Udc_PageEntry* rows, int count) {
  if (!rows || count <= 0) return;
  HINSTANCE library = Udc_LoadUiProcLibrary();
  auto lookup = Udc_FindUiProcExportAs<PFN_SetDispStringSingle>("SetDispStringSingle");
  // Without the library or its lookup, the rows keep their empty titles and AddPages falls back to
  // the template captions.
  if (!library || !lookup) return;
  for (int i = 0; i < count; ++i) {
    const char* section = nullptr;
    const char* key = nullptr;
    if (!TitleOf(rows[i].TemplateId, &section, &key)) continue;
    WCHAR text[290] = {};
    if (!lookup(library, section, key, text, 0)) continue;
    // Copies at most UDC_PAGE_TITLE_CHARS characters including the terminator, so a longer text is
    // cut but still terminated.
    lstrcpynW(rows[i].Title, text, UDC_PAGE_TITLE_CHARS);
  }
}

void Udc_BuildPageTable(Udc_Session* session, LPCWSTR printerName, int mode) {
  if (!session) return;
  // Starts the table over, so a second call replaces the rows instead of adding to them. For a
  // document sheet session->Work must already be set, because its option block is passed on below.
  session->PageCount = 0;
  session->PageState.bMyTabShown = 0;
  session->PageState.bMyTabOnly = 0;
  if (mode == UDC_MODE_PRINTER) {
    AddPage(session, UDC_PAGE_CONFIGURE);
    AddPage(session, UDC_PAGE_SETTINGS);
  } else {
    BYTE myTab = 0;
    if (Cfg_DeviceConfig* config = Udc_GetProcessConfig()->DeviceConfig) {
      const int level = Udc_GetPrinterAccessLevel(session->hPrinter, printerName);
      // The level is put into the configuration before Tab_ApplyMyTabManagement receives it, and
      // the open settings are read only afterwards, so changes made by that call take effect.
      config->MyTab_AccessLevel = static_cast<uint8_t>(level);
      if (auto apply =
              Udc_FindUiProcExportAs<PFN_Tab_ApplyMyTabManagement>("Tab_ApplyMyTabManagement"))
        apply(config, &session->Work->DevSettings.OptionBlock);
      // Each access level has its own setting: administrator, user of a local printer, and user of
      // a connection.
      myTab = level == UDC_ACCESS_ADMINISTRATOR ? config->MyTab_Open
              : level == UDC_ACCESS_USER        ? config->MyTab_Open_User
                                                : config->MyTab_Open_Client;
    }
    // Value 1 shows the page in front of the ordinary ones, 2 shows it alone, and other values
    // hide it. With 2 the table ends up with one row; without a device configuration the value
    // stays 0 and only the ordinary pages appear.
    const bool shown = myTab == 1 || myTab == 2;
    const bool only = myTab == 2;
    session->PageState.bMyTabShown = shown;
    session->PageState.bMyTabOnly = only;
    if (shown) AddPage(session, UDC_PAGE_MYTAB);
    if (!only)
      for (int id = UDC_PAGE_BASIC; id <= UDC_PAGE_OTHER; ++id) AddPage(session, id);
  }
  Udc_SetPageTitles(session->Pages, session->PageCount);
  for (int i = 0; i < session->PageCount; ++i) session->Pages[i].Flags |= UDC_PAGE_HAS_HELP;
  lstrcpynW(session->HelpFileName, UDC_HELP_FILE_NAME, MAX_PATH);
  session->FlagByte = 0;
}

void Udc_ResetPageState(Udc_Session* session, int mode, bool allocate) {
  if (!session) return;
  Ui_PageState& state = session->PageState;
  // The two buffers come from the session's heap, but the answer cache was made by QUARTENU and
  // has to go back through its delete export. With allocate true nothing is freed, so the call
  // expects a session that holds no answers yet.
  if (!allocate) {
    if (state.pHeaderFooterAnswer) HeapFree(session->Heap, 0, state.pHeaderFooterAnswer);
    if (state.pOverlayListAnswer) HeapFree(session->Heap, 0, state.pOverlayListAnswer);
    if (state.pAnswerCache)
      if (auto remove =
              reinterpret_cast<PFN_XAPICom_Delete>(Udc_GetUiProcExport(UDC_XAPICOM_DELETE)))
        remove(state.pAnswerCache);
  }
  // Udc_BuildPageTable has already set the two My Tab values when a new session gets here, so they
  // must come through the reset unchanged.
  const DWORD shown = state.bMyTabShown, only = state.bMyTabOnly;
  const DWORD excel = state.nExcelJobCtrl, account = state.bDriverAccountStored;
  std::memset(&session->PreviewSnapshot, 0, sizeof session->PreviewSnapshot);
  session->PopupOpen = 0;
  std::memset(&session->PopupBackup, 0, sizeof session->PopupBackup);
  session->HostNotify = 0;
  session->Changed = 0;
  // True for the sheets that edit a printer's defaults, and false for the settings of a single
  // document.
  session->DefaultsFlag = mode == UDC_MODE_DOCUMENT_DEFAULTS || mode == UDC_MODE_PRINTER;
  state.cbHeaderFooterAnswer = 0;
  state.pHeaderFooterAnswer = nullptr;
  state.cbOverlayListAnswer = 0;
  state.pOverlayListAnswer = nullptr;
  state.pAnswerCache = nullptr;
  state.bMyTabShown = shown;
  state.bMyTabOnly = only;
  state.nExcelJobCtrl = excel;
  state.bDriverAccountStored = account;
  // The freeing call ends here with the pointers cleared, so a second one has nothing left to
  // release.
  if (!allocate) return;
  // QUARTENU tells the size of its own answer structures, so they can grow without a change here.
  // A missing export or a failed allocation leaves size 0 and a null buffer; a reported size of 0
  // still gives a valid one-byte buffer.
  auto sized = [&](const char* name, DWORD* size, BYTE** buffer) {
    auto sizeOf = Udc_FindUiProcExportAs<PFN_XAPI_Sizeof>(name);
    if (!sizeOf) return;
    const DWORD bytes = sizeOf();
    *buffer = static_cast<BYTE*>(HeapAlloc(session->Heap, HEAP_ZERO_MEMORY, bytes ? bytes : 1));
    *size = *buffer ? bytes : 0;
  };
  sized("XAPI_Sizeof_HeaderFooter", &state.cbHeaderFooterAnswer, &state.pHeaderFooterAnswer);
  sized("XAPI_Sizeof_OverlayList", &state.cbOverlayListAnswer, &state.pOverlayListAnswer);
  if (auto create = reinterpret_cast<PFN_XAPICom_Create>(Udc_GetUiProcExport(UDC_XAPICOM_CREATE)))
    state.pAnswerCache = create();
}

int Udc_InitOptItemTables(Udc_Session* session) {
  if (!session) return 0;
  Udc_OptionTables& t = session->OptionTables;
  std::memset(&t, 0, sizeof t);
  const int32_t* extra = session->ExtraCapacity;
  // Items, types and parameters get one row per page plus the extra capacity, so the page table
  // must be built first. A device sheet with two pages and no extras gets room for two items.
  t.Capacity[UDC_TABLE_ITEMS] = session->PageCount + extra[0];
  t.Capacity[UDC_TABLE_TYPES] = session->PageCount + extra[1];
  t.Capacity[UDC_TABLE_PARAMS] = session->PageCount + extra[2];
  t.Capacity[UDC_TABLE_TEXTS] = extra[3];
  t.TextChars = extra[4];
  t.Capacity[UDC_TABLE_HELP_SETUPS] = extra[5];
  t.Capacity[UDC_TABLE_EXT_CHECKBOXES] = extra[6];
  t.Capacity[UDC_TABLE_EXT_PUSHES] = extra[7];
  for (int32_t c : t.Capacity)
    if (c < 0) return 0;
  if (t.TextChars < 0) return 0;
  // The order must follow the UDC_TABLE_ ids, since the offsets computed from it are read back by
  // those ids. One row of the text table is a whole buffer of TextChars characters.
  const size_t sizes[] = {sizeof(OPTITEM),  sizeof(OPTTYPE),
                          sizeof(OPTPARAM), sizeof(WCHAR) * static_cast<size_t>(t.TextChars),
                          kHelpSetupBytes,  sizeof(EXTCHKBOX),
                          sizeof(EXTPUSH)};
  size_t offsets[UDC_OPTION_TABLE_COUNT] = {};
  size_t total = 0;
  for (int i = 0; i < UDC_OPTION_TABLE_COUNT; ++i) {
    // Rounds each table's start up to a multiple of 16, so the structures are aligned whatever
    // precedes them: a running total of 20 becomes 32, and 32 stays 32.
    total = (total + 15) & ~size_t{15};
    offsets[i] = total;
    total += sizes[i] * static_cast<size_t>(t.Capacity[i]);
  }
  // All tables share one block in a heap of their own, so destroying that heap frees them
  // together. The size is at least 1, even when all capacities are zero. After a failure the heap
  // may remain in the session, and the caller has to destroy the session.
  session->OptionHeap = HeapCreate(0, total ? total : 1, 0);
  if (!session->OptionHeap) return 0;
  BYTE* block =
      static_cast<BYTE*>(HeapAlloc(session->OptionHeap, HEAP_ZERO_MEMORY, total ? total : 1));
  if (!block) return 0;
  t.Items = reinterpret_cast<OPTITEM*>(block + offsets[UDC_TABLE_ITEMS]);
  t.Types = reinterpret_cast<OPTTYPE*>(block + offsets[UDC_TABLE_TYPES]);
  t.Params = reinterpret_cast<OPTPARAM*>(block + offsets[UDC_TABLE_PARAMS]);
  t.Texts = reinterpret_cast<WCHAR*>(block + offsets[UDC_TABLE_TEXTS]);
  t.HelpSetups = block + offsets[UDC_TABLE_HELP_SETUPS];
  t.ExtCheckBoxes = reinterpret_cast<EXTCHKBOX*>(block + offsets[UDC_TABLE_EXT_CHECKBOXES]);
  t.ExtPushes = reinterpret_cast<EXTPUSH*>(block + offsets[UDC_TABLE_EXT_PUSHES]);
  return 1;
}

bool Udc_AddOptItem(Udc_Session* session, BYTE level, LPCWSTR name, ULONG_PTR iconId,
                    BYTE dmPubId) {
  if (!session || session->OptionTableStatus != UDC_OPTION_TABLES_BUILDING) return false;
  Udc_OptionTables& t = session->OptionTables;
  int32_t& count = t.Count[UDC_TABLE_ITEMS];
  // Noted before the capacity test, so an overflow message can show how many rows were wanted.
  t.Asked[UDC_TABLE_ITEMS] = count + 1;
  if (count >= t.Capacity[UDC_TABLE_ITEMS] || !t.Items) {
    // Status 1 stands for the item table. It also ends the building state, so further calls fail
    // at the first test and the first error is kept.
    session->OptionTableStatus = 1;
    return false;
  }
  OPTITEM& item = t.Items[count++];
  item.cbSize = sizeof item;
  item.Level = level;
  // The count has already been raised, so this is the item's own position: the third item gets 2.
  item.DlgPageIdx = static_cast<BYTE>(count - 1);
  // A name given by resource id is kept as the id; a text goes to the text
  // table, which has no room in this system, so an empty name is kept.
  item.pName = IS_INTRESOURCE(name) ? const_cast<LPWSTR>(name) : const_cast<LPWSTR>(u"");
  item.Sel = static_cast<LONG>(iconId);
  item.DMPubID = dmPubId;
  return true;
}

void Udc_ReportOptionTableError(const Udc_Session* session) {
  if (!session) return;
  const DWORD status = session->OptionTableStatus;
  // These two states are not errors, so there is nothing to show.
  if (status == UDC_OPTION_TABLES_BUILDING || status == UDC_OPTION_TABLES_COMPLETE) return;
  static const char16_t* const kTexts[] = {
      u"ItemTable OverFlow!!\n( %d )",         u"TypeTable OverFlow!!\n( %d )",
      u"ParamTable OverFlow!!\n( %d )",        u"TextTable OverFlow!!\n( %d )",
      u"HTSetupTable OverFlow!!\n( %d )",      u"ExtCheckBoxTable OverFlow!!\n( %d )",
      u"ExtPushButtonTable OverFlow!!\n( %d )"};
  WCHAR text[128] = {};
  // Statuses 1 to 7 name a table, one higher than its index. With a capacity of 2, a third item
  // leaves status 1 and Asked[0] at 3, and the text is the ItemTable one with 3 in the brackets.
  if (status >= 1 && status <= 7) {
    Ui_SafeFormat(text, 128, kTexts[status - 1],
                  {Ui_FormatArg::Int(session->OptionTables.Asked[status - 1])});
  } else if (status == 8) {
    lstrcpynW(text, u"NotEqual AddParam!!\n", 128);
  } else if (status == 9) {
    lstrcpynW(text, u"Invalid Parameter!!\n", 128);
  } else {
    Ui_SafeFormat(text, 128, u"Internal Error!!\n( %d )",
                  {Ui_FormatArg::Int(static_cast<long long>(status))});
  }
  MessageBeep(MB_ICONERROR);
  // Waits until the user closes the box. It has no owner window, so it is brought to the front
  // explicitly.
  MessageBoxW(nullptr, text, u"TreeViewMakeError", MB_SETFOREGROUND | MB_ICONERROR);
}

Udc_Session* Udc_CreateUiSession(DOCUMENTPROPERTYHEADER* document, DEVICEPROPERTYHEADER* device) {
  // One header is enough and decides the kind of sheet; if both are given, the document header is
  // used.
  if (!document && !device) return nullptr;
  // The session lives inside the heap it owns, together with the answer buffers allocated later,
  // so destroying the heap releases the record too. A maximum size of 0 lets the heap grow.
  HANDLE heap = HeapCreate(0, sizeof(Udc_Session), 0);
  if (!heap) return nullptr;
  auto* session = static_cast<Udc_Session*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(Udc_Session)));
  if (!session) {
    HeapDestroy(heap);
    return nullptr;
  }
  // These marks identify a live session. They are set first because Udc_DestroyUiSession ignores a
  // record without them, and the error paths below depend on it.
  session->Self = session;
  session->Size = sizeof(Udc_Session);
  session->SelfEnd = session;
  session->Heap = heap;

  // Without a given name the spooler is asked through the level 1 record, as happens for
  // PrinterProperties, which passes none. If that fails too, the name stays empty.
  auto nameFrom = [&](HANDLE printer, LPCWSTR given) {
    if (given && *given) {
      lstrcpynW(session->PrinterName, given, MAX_PATH);
      return;
    }
    std::unique_ptr<BYTE[]> record;
    if (ReadPrinterInfo(printer, 1, &record)) {
      auto* info = reinterpret_cast<PRINTER_INFO_1W*>(record.get());
      if (info->pName) lstrcpynW(session->PrinterName, info->pName, MAX_PATH);
    }
  };
  if (document) {
    session->hPrinter = document->hPrinter;
    nameFrom(document->hPrinter, document->pszPrinterName);
    const DWORD mode = document->fMode;
    // DM_ADVANCED is tested first and wins when both flags are set.
    session->SheetMode = (mode & DM_ADVANCED)       ? UDC_MODE_ADVANCED_DOCUMENT
                         : (mode & DM_USER_DEFAULT) ? UDC_MODE_DOCUMENT_DEFAULTS
                                                    : UDC_MODE_DOCUMENT;
    // For version code 103 a request from Explorer that has the same input and output pointer and
    // no output size is taken as editing the defaults. The change matters later: only in defaults
    // mode can an OK result store the settings to the printer.
    if (Udc_GetWindowsVersionCode() == 103 && session->SheetMode == UDC_MODE_DOCUMENT &&
        document->pdmIn == document->pdmOut && document->cbOut == 0 && RunningInExplorer())
      session->SheetMode = UDC_MODE_DOCUMENT_DEFAULTS;
    session->MayChange = (mode & DM_NOPERMISSION) ? 0 : 1;
    session->RequestFlags = mode;
  } else {
    session->hPrinter = device->hPrinter;
    nameFrom(device->hPrinter, device->pszPrinterName);
    session->SheetMode = UDC_MODE_PRINTER;
    session->MayChange = (device->Flags & DPS_NOPERMISSION) ? 0 : 1;
    session->RequestFlags = 0;
  }
  session->LayoutWord =
      session->SheetMode == UDC_MODE_PRINTER ? UDC_LAYOUT_DEVICE : UDC_LAYOUT_DOCUMENT;

  const DEVMODEW* input = document ? document->pdmIn : nullptr;
  // With an input DEVMODE the caller's values are merged into the full build; without one the
  // build stands alone.
  const DWORD flags = input ? UDC_BUILD_WHOLE | UDC_BUILD_MERGE : UDC_BUILD_WHOLE;
  if (!Udc_BuildDevMode(reinterpret_cast<DEVMODEW*>(&session->WorkCopy), input, session->hPrinter,
                        session->PrinterName, flags)) {
    // Only the session's heap exists so far, so destroying it is enough. Later failures go through
    // Udc_DestroyUiSession, because the option heap and the answer cache lie outside this heap.
    HeapDestroy(heap);
    return nullptr;
  }
  // The snapshot is taken before the device query and the pages can alter the work copy.
  session->InitialCopy = session->WorkCopy;
  // Points into the record itself, as Self does, so a session must not be copied or moved to
  // another address.
  session->Work = &session->WorkCopy;
  session->Initial = &session->InitialCopy;

  // The order counts: the table needs Work, the option tables need the page count, and the reset
  // keeps the page flags set here.
  Udc_BuildPageTable(session, session->PrinterName, session->SheetMode);
  if (session->PageCount > UDC_SESSION_MAX_PAGES) session->PageCount = UDC_SESSION_MAX_PAGES;
  if (!Udc_InitOptItemTables(session)) {
    Udc_DestroyUiSession(session);
    return nullptr;
  }
  Udc_ResetPageState(session, session->SheetMode, true);

  // ExcelJobCtrl: the user's value for this printer, else the model's
  // default, with the user's key made ready for a later write.
  Udc_ProcessConfig* process = Udc_GetProcessConfig();
  DWORD excel = 0;
  if (!Ui_ReadExcelJobCtrl(session->hPrinter, &excel, process->MakerName, process->DeviceConfig))
    Ui_ReadExcelJobCtrlCreate(session->hPrinter, nullptr, process->MakerName);
  session->PageState.nExcelJobCtrl = excel;

  WCHAR folder[MAX_PATH] = {};
  DWORD needed = 0;
  // The buffer size is given in bytes here, while lstrcpynW counts characters. If the call fails,
  // HelpFilePath stays empty.
  if (GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder),
                                 sizeof folder, &needed)) {
    std::u16string path = folder;
    // Drivers of version 3 are installed in the subfolder 3 of the driver directory, and the help
    // file is expected there.
    path += u"\\3\\";
    path += session->HelpFileName;
    lstrcpynW(session->HelpFilePath, path.c_str(), MAX_PATH);
  }

  for (int i = 0; i < session->PageCount; ++i) {
    // One item per page, added in page order, so Items[i] below belongs to page i. The ids passed
    // on are 100, 101 and so on.
    if (!Udc_AddOptItem(session, 1, MAKEINTRESOURCEW(kItemNameString), kItemIcon,
                        static_cast<BYTE>(100 + i))) {
      // The report reads the status and the asked counts from the session, so it comes before the
      // destroy.
      Udc_ReportOptionTableError(session);
      Udc_DestroyUiSession(session);
      return nullptr;
    }
    Udc_CompstuiPageRow& row = session->CompstuiPages[i];
    const Udc_PageEntry& page = session->Pages[i];
    row.DlgPage.cbSize = sizeof row.DlgPage;
    row.DlgPage.DlgProc = page.DlgProc;
    // The rows hold pointers into the session for title, help path, item and page, so they are
    // good only as long as the session lives.
    row.DlgPage.pTabName = session->Pages[i].Title;
    row.DlgPage.IconID = kItemIcon;
    row.DlgPage.DlgTemplateID = static_cast<WORD>(page.TemplateId);
    row.Sheet.cbSize = sizeof row.Sheet;
    row.Sheet.hInstCaller = Udc_GetModuleInstance();
    row.Sheet.UserData = reinterpret_cast<ULONG_PTR>(session);
    row.Sheet.pHelpFile = session->HelpFilePath;
    row.Sheet.pOptItem = &session->OptionTables.Items[i];
    row.Sheet.cOptItem = 1;
    row.Sheet.pDlgPage = &row.DlgPage;
    row.Sheet.cDlgPage = 1;
    row.Sheet.IconID = kItemIcon;
  }
  // Closes the tables: Udc_AddOptItem refuses more rows from now on.
  session->OptionTableStatus = UDC_OPTION_TABLES_COMPLETE;
  return session;
}

void Udc_DestroyUiSession(Udc_Session* session) {
  if (!Udc_IsValidSession(session)) return;
  // Comes first, while the session's heap and the delete export can still be used on the answers.
  Udc_ResetPageState(session, session->SheetMode, false);
  // Both handles are copied out because the record that holds them vanishes with the second heap.
  HANDLE optionHeap = session->OptionHeap;
  HANDLE heap = session->Heap;
  session->Self = nullptr;
  session->SelfEnd = nullptr;
  if (optionHeap) HeapDestroy(optionHeap);
  HeapDestroy(heap);
}

LONG Udc_CallCommonPropertySheetUI(HWND window, PFNPROPSHEETUI callback, LPARAM lParam,
                                   DWORD* result) {
  HMODULE library = LoadLibraryW(u"compstui.dll");
  // A negative answer means no sheet was shown; it is also returned when the export is missing.
  if (!library) return -1;
  auto run = reinterpret_cast<PFN_CommonPropertySheetUIW>(
      GetProcAddress(library, "CommonPropertySheetUIW"));
  LONG answer = -1;
  if (run) answer = run(window, callback, lParam, result);
  // The call returns only after the sheet has closed, so the library is no longer in use here.
  FreeLibrary(library);
  return answer;
}

LONG Udc_DocumentPropertySheetsWithInfo(PPROPSHEETUI_INFO info, LPARAM lParam) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      // lParamInit is the header the sheet was opened with and comes with each reason, while
      // lParam changes its meaning: the info header to fill for one reason, the result record for
      // another.
      auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
      if (!header) return -1;
      Udc_Session* session = Udc_CreateUiSession(header, nullptr);
      if (!session) return -1;
      return OpenSheet(info, session, true);
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      Udc_Session* session = SessionOf(info);
      return session ? GetInfoHeader(session, lParam) : -1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      Udc_Session* session = SessionOf(info);
      auto* result = reinterpret_cast<SETRESULT_INFO*>(lParam);
      if (!session || !result) return -1;
      auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
      // The caller's DEVMODE is written only after OK and only when it asked for output with
      // DM_UPDATE or DM_COPY. After a cancel it stays as it was.
      if (result->Result == CPSUI_OK && header && header->pdmOut &&
          (header->fMode & (DM_UPDATE | DM_COPY))) {
        // The public fields are refreshed from the driver's settings once more, so both parts
        // copied below agree.
        Udc_UpdatePublicDevMode(session->Work, session->hPrinter, session->PrinterName);
        auto* out = reinterpret_cast<DMode_DriverDevMode*>(header->pdmOut);
        const DMode_DriverDevMode& work = session->Work->DevMode;
        std::memcpy(&out->dmPublic, &work.dmPublic, sizeof work.dmPublic);
        std::memcpy(&out->oemPrivate, &work.oemPrivate, sizeof work.oemPrivate);
        out->dwSignature = work.dwSignature;
        out->dwTail = work.dwTail;
        // Settings for one document go back to the caller only. Storing them to the printer needs
        // defaults mode, bit 0 of FlagByte, which Udc_BuildPageTable starts at 0, and a caller
        // allowed to make changes.
        if (session->SheetMode == UDC_MODE_DOCUMENT_DEFAULTS && (session->FlagByte & 1) &&
            session->MayChange)
          StoreDeviceSettings(session);
        // Comes last because it works on the output's private part, which the copy above has just
        // replaced.
        DMode_StoreChecksum(&out->oemPrivate);
      }
      info->Result = static_cast<ULONG_PTR>(result->Result);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY: {
      Udc_Session* session = SessionOf(info);
      return session ? CloseSheet(session) : -1;
    }
    default:
      return -1;
  }
}

DLLEXPORT LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (!info) return -1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
      if (!header) return -1;
      Udc_Session* session = Udc_CreateUiSession(nullptr, header);
      if (!session) return -1;
      return OpenSheet(info, session, false);
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      Udc_Session* session = SessionOf(info);
      return session ? GetInfoHeader(session, lParam) : -1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      Udc_Session* session = SessionOf(info);
      auto* result = reinterpret_cast<SETRESULT_INFO*>(lParam);
      if (!session || !result) return -1;
      // There is no DEVMODE to hand back here: after OK the settings go straight to the printer
      // and other programs are told.
      if (result->Result == CPSUI_OK) {
        Udc_UpdatePublicDevMode(session->Work, session->hPrinter, session->PrinterName);
        StoreDeviceSettings(session);
        // Level 7 concerns the printer's entry in the directory service; this action asks for the
        // published properties to be brought up to date.
        PRINTER_INFO_7W publish = {nullptr, DSPRINT_UPDATE};
        SetPrinterW(session->hPrinter, 7, reinterpret_cast<LPBYTE>(&publish), 0);
      }
      info->Result = static_cast<ULONG_PTR>(result->Result);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY: {
      Udc_Session* session = SessionOf(info);
      return session ? CloseSheet(session) : -1;
    }
    default:
      return -1;
  }
}

DLLEXPORT BOOL WINAPI PrinterProperties(HWND window, HANDLE printer) {
  // The header can live on the stack because the sheet has closed before this function returns.
  // The missing name is looked up by Udc_CreateUiSession.
  DEVICEPROPERTYHEADER header = {sizeof header, 0, printer, nullptr};
  // The user may change the printer's settings when the printer opens for
  // administration; nothing is written to find out.
  WCHAR name[MAX_PATH] = {};
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW rights = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  // A printer whose name cannot be read counts as one without permission, and the session then
  // gets MayChange 0.
  if (!Ui_GetPrinterName(printer, name, MAX_PATH) || !OpenPrinterW(name, &admin, &rights))
    header.Flags |= DPS_NOPERMISSION;
  else
    ClosePrinter(admin);
  DWORD result = 0;
  const LONG shown = Udc_CallCommonPropertySheetUI(window, DrvDevicePropertySheets,
                                                   reinterpret_cast<LPARAM>(&header), &result);
  // A cancelled sheet gives result 0 and therefore FALSE, the same answer as a sheet that could
  // not be shown.
  return shown >= 0 && result != 0 ? TRUE : FALSE;
}
