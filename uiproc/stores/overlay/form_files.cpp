/*
 * Checks at the start of a print job that the selected form files can be read, and runs the open
 * or save dialog for a form file. The check opens the form store for its values and reads each
 * selected file's header. GetFormFileName passes the request through the dialog's custom data to
 * the hook, which shows the name of a picked file on import and copies the typed name into the
 * request on create. The chosen path comes back in the request's Path, and its folder is
 * remembered for next time unless the request still asks for the shared folder.
 */
#include "uiproc/stores/overlay/form_files.h"

#include <cstring>
#include <string>

#include "common/disp_string_catalogue.h"
#include "common/printer_names.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_commdlg.h"
#include "platform/win_memory.h"
#include "platform/win_resource.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/file_dialog_setup.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/stores/overlay/form_file_header.h"
#include "uiproc/stores/overlay/form_store.h"

namespace {

constexpr DWORD kPathChars = FORM_PARAMS_PATH_CHARS;
constexpr int32_t kOverlayFiles = 1;
constexpr int32_t kOverlaySwitch = 2;
constexpr SHORT kSwitchHostPrint = 2;

// Help while the form-name field takes a name, and while it only shows one.
constexpr Tab_HelpPair kCreateHelp[] = {
    {TAB_FORM_NAME_LABEL, 4180}, {TAB_FORM_NAME_EDIT, 4180}, {0, 0}};
constexpr Tab_HelpPair kImportHelp[] = {
    {TAB_FORM_NAME_LABEL, 4170}, {TAB_FORM_NAME_EDIT, 4170}, {0, 0}};

// Folds a to z only, by the distance of 32 between the cases; other letters compare as they are.
char16_t Upper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// The folder of a path with its trailing backslash ("C:\Forms\"); empty
// when the path has no folder.
std::u16string FolderOf(LPCWSTR path) {
  const std::u16string p = path ? path : u"";
  const size_t slash = p.rfind(u'\\');
  return slash == std::u16string::npos ? u"" : p.substr(0, slash + 1);
}

// Gives a folder the ending that FolderOf leaves, so the two can be compared: "D:\Share" becomes
// "D:\Share\"; empty stays empty.
std::u16string WithSlash(LPCWSTR folder) {
  std::u16string f = folder ? folder : u"";
  if (!f.empty() && f.back() != u'\\') f += u'\\';
  return f;
}

bool SameNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

const Cfg_DispStringRow* TableOf(const char* section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

// The request the dialog runs for (its custom data).
Tab_FormFileRequest* RequestOf(HWND hook) {
  // OnInitDialog stores this pointer; a message that comes before it finds 0 here and gets no
  // request.
  const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(GetWindowLongPtrW(hook, DWLP_USER));
  return ofn ? reinterpret_cast<Tab_FormFileRequest*>(ofn->lCustData) : nullptr;
}

bool IsImport(const Tab_FormFileRequest* request) {
  return request && request->Mode == TAB_FORM_REQUEST_IMPORT;
}

// GetWindowRect answers in screen coordinates; mapping both corners from the screen gives the
// place inside parent that MoveWindow expects for a child.
RECT RectIn(HWND window, HWND parent) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Lines the form-name label and field up with the file-type label and list
// of the standard dialog: the label under the label, the field under the
// list, ending where the list ends.
void LineUp(HWND hook, HWND host) {
  HWND typeLabel = GetDlgItem(host, stc2);
  HWND typeList = GetDlgItem(host, cmb1);
  HWND label = GetDlgItem(hook, TAB_FORM_NAME_LABEL);
  HWND edit = GetDlgItem(hook, TAB_FORM_NAME_EDIT);
  // Without one of the four controls the template's own layout stays.
  if (!typeLabel || !typeList || !label || !edit) return;
  const RECT labelAt = RectIn(typeLabel, hook);
  const RECT listAt = RectIn(typeList, hook);
  const RECT ownLabel = RectIn(label, hook);
  const RECT ownEdit = RectIn(edit, hook);
  MoveWindow(label, labelAt.left, ownLabel.top, ownLabel.right - ownLabel.left,
             ownLabel.bottom - ownLabel.top, TRUE);
  MoveWindow(edit, listAt.left, ownEdit.top, listAt.right - listAt.left,
             ownEdit.bottom - ownEdit.top, TRUE);
}

// Uses the screen without the taskbar: in a work area of 1920 by 1040 at 0, 0, a window of 600 by
// 400 goes to 660, 320.
void CentreInWorkArea(HWND window) {
  RECT area{}, r{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) || !GetWindowRect(window, &r)) return;
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(window, nullptr, area.left + (area.right - area.left - w) / 2,
               area.top + (area.bottom - area.top - h) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT_PTR OnInitDialog(HWND hook, LPARAM lParam) {
  SetWindowLongPtrW(hook, DWLP_USER, lParam);
  const Tab_FormFileRequest* request = RequestOf(hook);
  // The hook dialog is a child of the real file dialog, so the parent is the window to place.
  HWND host = GetParent(hook);
  ReplaceDlgDispStringCmnItem(hook, TableOf("Property_0"), TAB_FORM_FILE_TEMPLATE, 0);
  if (const Cfg_DispStringRow* table = TableOf("Dlg_CreateOvlForm"))
    ReplaceDlgDispString(hook, table);
  LineUp(hook, host);
  SendDlgItemMessageW(hook, TAB_FORM_NAME_EDIT, EM_LIMITTEXT, TAB_FORM_NAME_LIMIT, 0);
  // On import the name comes from the file and can't be edited; the disabled field also tells the
  // help code which mode it is in.
  if (IsImport(request)) {
    EnableWindow(GetDlgItem(hook, TAB_FORM_NAME_LABEL), FALSE);
    EnableWindow(GetDlgItem(hook, TAB_FORM_NAME_EDIT), FALSE);
  } else {
    Ui_CenterOnDesktop(host);
  }
  // Without an owner window the dialog could open behind others, so it is topmost until
  // WM_SHOWWINDOW takes that off again.
  if (request && !request->Owner) {
    SetWindowPos(host, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CentreInWorkArea(host);
  }
  return 1;
}

UINT_PTR OnNotify(HWND hook, const OFNOTIFYW* notify) {
  Tab_FormFileRequest* request = RequestOf(hook);
  if (!notify || !request) return 0;
  if (notify->hdr.code == CDN_SELCHANGE && IsImport(request)) {
    WCHAR path[kPathChars] = {};
    // The answer is the length needed with its ending zero, negative on an error; above kPathChars
    // the path did not fit and is not used.
    const LRESULT n =
        SendMessageW(GetParent(hook), CDM_GETFILEPATH, kPathChars, reinterpret_cast<LPARAM>(path));
    BYTE header[FORM_HEADER_SIZE_V2];
    if (n > 0 && n <= static_cast<LRESULT>(kPathChars) && Tab_ReadFormFileHeader(path, header)) {
      WCHAR name[FORM_NAME_CHARS] = {};
      Tab_GetFormFileHeaderName(reinterpret_cast<const Form_FileHeader*>(header), name,
                                FORM_NAME_CHARS);
      SetDlgItemTextW(hook, TAB_FORM_NAME_EDIT, name);
    }
  } else if (notify->hdr.code == CDN_FILEOK && !IsImport(request)) {
    // The field must be read here, while the dialog still exists. Returning 0 afterwards lets the
    // dialog accept the file.
    GetDlgItemTextW(hook, TAB_FORM_NAME_EDIT, request->FormName, FORM_PARAMS_NAME_CHARS);
  }
  return 0;
}

// The folder the dialog starts in.
std::u16string InitialFolder(const Tab_FormFileRequest* request) {
  // A path already in the request wins, then the shared folder, then the folder remembered for
  // this printer. The copies are one zero longer than their fields, so a field filled to its last
  // character still ends.
  if (request->Path[0]) {
    WCHAR path[kPathChars + 1] = {};
    std::memcpy(path, request->Path, sizeof request->Path);
    return FolderOf(path);
  }
  if (request->SharedFolder == 1) {
    WCHAR shared[kPathChars + 1] = {};
    std::memcpy(shared, request->SharedFolderPath, sizeof request->SharedFolderPath);
    return shared;
  }
  WCHAR remembered[TAB_FORM_FOLDER_CHARS] = {};
  Tab_ReadFormInitialDir(request->MakerName, request->PrinterName, request->DriverName, remembered,
                         TAB_FORM_FOLDER_CHARS);
  return remembered;
}

}  // namespace

// ---- print-time check ----

DLLEXPORT int WINAPI CheckFormFile(OEMDEV*, HANDLE printer, OEMDEV* oemdev,
                                   DMode_DeviceOptionBlock* block) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!config || !oemdev) return 1;
  // Only two cases call for a check: the file type with overlay switched on, and the switch type
  // when its choice is kSwitchHostPrint. Any other job passes unchecked.
  const bool printsForm =
      (config->Overlay_DlgType == kOverlayFiles && oemdev->bOverlay) ||
      (config->Overlay_DlgType == kOverlaySwitch && oemdev->nOverlay_Switch_op == kSwitchHostPrint);
  if (!printsForm) return 1;
  const bool sharingModel = config->Overlay_Shared != 0;
  const bool sharingOn = sharingModel && block && block->nSharedForm != 0;

  auto fail = [] {
    Ui_MessageBoxPool(GetActiveWindow(), TAB_FORM_MSG_CAPTION, TAB_FORM_MSG_CHECK_FAILED,
                      TAB_FORM_MSG_CHECK_FAILED_MORE, MB_OK | MB_ICONINFORMATION, 0, 0);
    return 0;
  };
  WCHAR printerName[MAX_PATH + 1] = {}, driverName[MAX_PATH + 1] = {};
  if (!Ui_GetPrinterName(printer, printerName, MAX_PATH + 1) ||
      !Ui_GetDriverName(printer, driverName, MAX_PATH + 1))
    return fail();
  // Only the values are opened, not the list of registered files, so the headers of unselected
  // files are not read.
  Tab_FormStore* store = Tab_FormStore_OpenValues(Cfg_GetMakerName(), printerName, driverName);
  if (!store) return fail();

  const int32_t first = oemdev->nFormListPos;
  // nFormListPos2p counts only when switched on and different, so one file is not checked twice.
  const bool second = oemdev->bEnable2p && oemdev->nFormListPos2p != oemdev->nFormListPos;
  const int32_t positions[2] = {first, oemdev->nFormListPos2p};
  const int used = second ? 2 : 1;
  bool ok = true;
  if (sharingModel && !sharingOn) {
    // The shared folder is switched off: a job may not use its files.
    const DWORD shared = Tab_FormStore_ReadCount(store, TAB_FORM_SHARED_COUNT_VALUE);
    // Positions count from 0 with the shared files first: with 3 shared files, 0 to 2 are shared
    // and refused, and 3 is the first registered one.
    for (int i = 0; i < used && ok; ++i)
      ok = !(positions[i] >= 0 && static_cast<DWORD>(positions[i]) < shared);
  }
  // Every selected file must be there and read as a form file, wherever
  // it lies: a file gone now would only fail later, in the middle of the
  // job.
  for (int i = 0; i < used && ok; ++i) {
    WCHAR path[TAB_FORM_VALUE_BYTES / sizeof(WCHAR) + 1] = {};
    BYTE header[FORM_HEADER_SIZE_V2];
    // The values are numbered from 1, so position 0 reads value 1; a negative position fails
    // before the cast.
    ok = positions[i] >= 0 &&
         Tab_FormStore_ReadForm(store, static_cast<DWORD>(positions[i]) + 1, path,
                                TAB_FORM_VALUE_BYTES / sizeof(WCHAR) + 1) &&
         path[0] != 0 && Tab_ReadFormFileHeader(path, header);
  }
  // Closed before fail, whose message box waits for the user.
  Tab_FormStore_Close(store);
  return ok ? 1 : fail();
}

// ---- the dialog ----

UINT_PTR CALLBACK Tab_FormFileDlgHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(hook, lParam);
    case WM_SHOWWINDOW: {
      const Tab_FormFileRequest* request = RequestOf(hook);
      // Shown now: topmost is taken off and the window is brought to the front once, so it does
      // not cover others for good.
      if (wParam && request && !request->Owner) {
        HWND host = GetParent(hook);
        SetWindowPos(host, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow(host);
      }
      return 0;
    }
    case WM_NOTIFY:
      return OnNotify(hook, reinterpret_cast<const OFNOTIFYW*>(lParam));
    case WM_HELP:
    case WM_CONTEXTMENU: {
      const bool taking = IsWindowEnabled(GetDlgItem(hook, TAB_FORM_NAME_EDIT)) != FALSE;
      return Ui_AnswerContextHelp(message, wParam, lParam, taking ? kCreateHelp : kImportHelp);
    }
  }
  return 0;
}

DLLEXPORT int WINAPI GetFormFileName(Tab_FormFileRequest* request) {
  Ui_EnsureDialogTexts();
  if (!request) return 0;
  WCHAR filter[kPathChars] = {};
  lstrcpynW(filter, u"Form file(*.ZFO)|*.ZFO||", kPathChars);
  // The bars become zeros, giving the list of zero-ended strings the dialog expects: text, pattern
  // and a closing empty string.
  for (WCHAR* c = filter; *c; ++c)
    if (*c == u'|') *c = 0;
  const std::u16string initial = InitialFolder(request);
  const bool import = request->Mode == TAB_FORM_REQUEST_IMPORT;
  const WCHAR* title = Ui_GetLabel(import ? "Dlg_ImportOvlForm" : "Dlg_CreateOvlForm");
  OPENFILENAMEW ofn{};
  // ofn keeps pointers to filter, initial and the request, so these must live until the dialog is
  // done; UiKit_EndFileDialog at the end must be reached on every path after this call.
  const HGLOBAL templateBlock =
      UiKit_BeginFileDialog(&ofn, request->Owner, import, Tab_FormFileDlgHookProc,
                            reinterpret_cast<LPARAM>(request), TAB_FORM_FILE_TEMPLATE);
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = request->Path;
  ofn.nMaxFile = kPathChars;
  ofn.lpstrInitialDir = initial.c_str();
  ofn.lpstrTitle = title    ? title
                   : import ? u"Import Overlay Form File"
                            : u"Create New Overlay Form File";
  ofn.lpstrDefExt = u"ZFO";

  int result = 0;
  if (import) {
    result = GetOpenFileNameW(&ofn) ? 1 : 0;
  } else if (request->SharedFolder != 1) {
    result = GetSaveFileNameW(&ofn) ? 1 : 0;
  } else {
    WCHAR sharedText[kPathChars + 1] = {};
    std::memcpy(sharedText, request->SharedFolderPath, sizeof request->SharedFolderPath);
    const std::u16string shared = WithSlash(sharedText);
    // Each round that is accepted fills Path afresh. A cancel ends the loop with result still 0,
    // and so does a folder that can't be compared.
    while (GetSaveFileNameW(&ofn)) {
      const std::u16string chosen = FolderOf(request->Path);
      if (chosen.empty() || shared.empty()) break;
      if (SameNoCase(chosen, shared)) {
        result = 1;
        break;
      }
      // Another folder: the file will not be shared. Yes takes it, No asks
      // again.
      if (Ui_MessageBoxPool(request->Owner, TAB_FORM_MSG_CAPTION, TAB_FORM_MSG_NOT_SHARED_FOLDER, 0,
                            MB_ICONINFORMATION | MB_YESNO, 0, 0) == IDYES) {
        // From here the file counts as an ordinary one, which also makes its folder the remembered
        // one below.
        request->SharedFolder = 0;
        result = 1;
        break;
      }
    }
  }
  if (result && request->SharedFolder != 1) {
    std::u16string folder = FolderOf(request->Path);
    // "C:\Forms\" is remembered as "C:\Forms"; a drive root keeps its slash.
    if (folder.size() > 3) folder.pop_back();
    if (!folder.empty())
      Tab_WriteFormInitialDir(request->MakerName, request->PrinterName, request->DriverName,
                              folder.c_str());
  }
  UiKit_EndFileDialog(templateBlock);
  return result;
}
