/*
 * Runs the system's Open or Save As dialog with an added child dialog and, on import, decides
 * whether the picked file may be taken. EasySet_RunFileDialog hands the caller's request over as
 * custom data; the hook keeps the OPENFILENAMEW pointer it gets at WM_INITDIALOG in its window,
 * and the later handlers reach the request through it. On import a selection change loads the
 * file's name and comment into the fields, and pressing Open reads them back into the request and
 * runs the checks. The request carries the results to the caller, so it must outlive the call.
 */
#include "uiproc/popups/easyset/easyset_file_dialog.h"

#include <cstring>
#include <string>

#include "common/disp_string_catalogue.h"
#include "common/printer_names.h"
#include "common/safe_format.h"
#include "common/system_queries.h"
#include "platform/win_base.h"
#include "platform/win_commdlg.h"
#include "platform/win_memory.h"
#include "platform/win_resource.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/preset_store.h"
#include "uiproc/easyset/settings_header.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/file_dialog_setup.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"

namespace {

constexpr int kFilterChars = 261;  // the filter text read, without its NUL
constexpr int kFilterSplitChars = 260;
constexpr WCHAR kDefaultExtension[] = u"ZSF";
constexpr int kMessageChars = 600;

// Help while the fields take what the user types (import) and while they
// only show the preset's (export).
constexpr Tab_HelpPair kImportHelp[] = {{EASYSET_FILE_NAME_LABEL, 9660},
                                        {EASYSET_FILE_NAME_EDIT, 9660},
                                        {EASYSET_FILE_COMMENT_LABEL, 9661},
                                        {EASYSET_FILE_COMMENT_EDIT, 9661},
                                        {0, 0}};
constexpr Tab_HelpPair kExportHelp[] = {{EASYSET_FILE_NAME_LABEL, 9670},
                                        {EASYSET_FILE_NAME_EDIT, 9670},
                                        {EASYSET_FILE_COMMENT_LABEL, 9671},
                                        {EASYSET_FILE_COMMENT_EDIT, 9671},
                                        {0, 0}};

const Cfg_DispStringRow* TableOf(const char* section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

const char* SectionOf(bool import) {
  return import ? "Dlg_ImportEasySet" : "Dlg_ExportEasySet";
}

// The window data holds the pointer that came with WM_INITDIALOG. Before that message it is null,
// so RequestOf answers null and the handlers have to allow for it.
const OPENFILENAMEW* DialogOf(HWND hook) {
  return reinterpret_cast<const OPENFILENAMEW*>(GetWindowLongPtrW(hook, DWLP_USER));
}

EasySet_FileDialogRequest* RequestOf(HWND hook) {
  const OPENFILENAMEW* ofn = DialogOf(hook);
  return ofn ? reinterpret_cast<EasySet_FileDialogRequest*>(ofn->lCustData) : nullptr;
}

bool IsImport(const EasySet_FileDialogRequest* request) {
  return request && request->Mode == EASYSET_FILE_IMPORT;
}

// Copies a text into a fixed field, cut and terminated.
template <size_t N>
void PutText(WCHAR (&field)[N], LPCWSTR text) {
  std::memset(field, 0, sizeof field);
  if (text) lstrcpynW(field, text, static_cast<int>(N));
}

RECT RectIn(HWND window, HWND parent) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The labels start where the file-type label starts; the fields end where
// the file-type list ends.
void LineUp(HWND hook, HWND host) {
  HWND typeLabel = GetDlgItem(host, stc2);
  HWND typeList = GetDlgItem(host, cmb1);
  if (!typeLabel || !typeList) return;
  // Both rectangles are measured in the hook's coordinates although the two controls belong to the
  // host, so they can be used directly to place the hook's own children.
  const RECT labelAt = RectIn(typeLabel, hook);
  const RECT listAt = RectIn(typeList, hook);
  for (int id : {EASYSET_FILE_NAME_LABEL, EASYSET_FILE_COMMENT_LABEL}) {
    HWND label = GetDlgItem(hook, id);
    if (!label) continue;
    const RECT own = RectIn(label, hook);
    MoveWindow(label, labelAt.left, own.top, own.right - own.left, own.bottom - own.top, TRUE);
  }
  for (int id : {EASYSET_FILE_NAME_EDIT, EASYSET_FILE_COMMENT_EDIT}) {
    HWND edit = GetDlgItem(hook, id);
    if (!edit) continue;
    const RECT own = RectIn(edit, hook);
    // A list that ends at or left of the field would give a width of zero or less, so the field
    // then keeps its size. With the field at 80 and the list ending at 300, the width becomes 220.
    if (listAt.right > own.left)
      MoveWindow(edit, own.left, own.top, listAt.right - own.left, own.bottom - own.top, TRUE);
  }
}

bool IsFile(LPCWSTR path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file the dialog has selected or the user typed: as the dialog
// answers it when that is a file, else with the default extension when
// that one is. Empty when there is none.
std::u16string CurrentFilePath(HWND hook) {
  WCHAR path[EASYSET_FILE_PATH_CHARS] = {};
  const LRESULT n = SendMessageW(GetParent(hook), CDM_GETFILEPATH, EASYSET_FILE_PATH_CHARS,
                                 reinterpret_cast<LPARAM>(path));
  // CDM_GETFILEPATH answers the number of characters needed with the final zero, or a negative
  // value on failure; more than the buffer holds means the path was not delivered whole.
  if (n <= 0 || n > EASYSET_FILE_PATH_CHARS || !path[0]) return u"";
  if (IsFile(path)) return path;
  const OPENFILENAMEW* ofn = DialogOf(hook);
  const LPCWSTR extension = ofn ? ofn->lpstrDefExt : nullptr;
  if (!extension || !*extension) return u"";
  std::u16string withExtension = std::u16string(path) + u"." + extension;
  // The length must stay below 260 so that the path and its final zero fit the fixed path buffers.
  // A typed "duplex", say, is looked up as "duplex.ZSF" in the same folder.
  if (withExtension.size() >= EASYSET_FILE_PATH_CHARS || !IsFile(withExtension.c_str())) return u"";
  return withExtension;
}

UINT_PTR OnInitDialog(HWND hook, LPARAM lParam) {
  SetWindowLongPtrW(hook, DWLP_USER, lParam);
  const EasySet_FileDialogRequest* request = RequestOf(hook);
  const bool import = IsImport(request);
  ReplaceDlgDispStringCmnItem(hook, TableOf("Property_0"), EASYSET_FILE_TEMPLATE, 0);
  if (const Cfg_DispStringRow* table = TableOf(SectionOf(import)))
    ReplaceDlgDispString(hook, table);
  LineUp(hook, GetParent(hook));
  // Export shows what the caller put in the request. The read-only style set here is also what the
  // help handler looks at to tell the two modes apart.
  if (request && !import) {
    SendDlgItemMessageW(hook, EASYSET_FILE_NAME_EDIT, EM_SETREADONLY, TRUE, 0);
    SendDlgItemMessageW(hook, EASYSET_FILE_COMMENT_EDIT, EM_SETREADONLY, TRUE, 0);
    // The request's fields may be full to the last character without a final zero, so they are
    // copied into zeroed buffers one character longer: 33 for the 32 of Name.
    WCHAR name[sizeof(request->Name) / sizeof(WCHAR) + 1] = {};
    WCHAR comment[sizeof(request->Comment) / sizeof(WCHAR) + 1] = {};
    std::memcpy(name, request->Name, sizeof request->Name);
    std::memcpy(comment, request->Comment, sizeof request->Comment);
    SetDlgItemTextW(hook, EASYSET_FILE_NAME_EDIT, name);
    SetDlgItemTextW(hook, EASYSET_FILE_COMMENT_EDIT, comment);
  }
  SendDlgItemMessageW(hook, EASYSET_FILE_NAME_EDIT, EM_LIMITTEXT, EASYSET_FILE_NAME_LIMIT, 0);
  SendDlgItemMessageW(hook, EASYSET_FILE_COMMENT_EDIT, EM_LIMITTEXT, EASYSET_FILE_COMMENT_LIMIT, 0);
  return 1;
}

// Runs for each selection change of an import. It replaces whatever the user had typed, and a
// folder or a file whose header does not read empties both fields, so the name of an earlier file
// does not stay behind.
void ShowFileNames(HWND hook) {
  const std::u16string path = CurrentFilePath(hook);
  SetFile_Header header = {};
  if (!path.empty() && EasySet_ReadFileHeader(path.c_str(), &header)) {
    WCHAR name[sizeof(header.Name) / sizeof(WCHAR) + 1] = {};
    WCHAR comment[sizeof(header.Comment) / sizeof(WCHAR) + 1] = {};
    std::memcpy(name, header.Name, sizeof header.Name);
    std::memcpy(comment, header.Comment, sizeof header.Comment);
    SetDlgItemTextW(hook, EASYSET_FILE_NAME_EDIT, name);
    SetDlgItemTextW(hook, EASYSET_FILE_COMMENT_EDIT, comment);
  } else {
    SetDlgItemTextW(hook, EASYSET_FILE_NAME_EDIT, u"");
    SetDlgItemTextW(hook, EASYSET_FILE_COMMENT_EDIT, u"");
  }
}

// The message of slot, its "%s" fields filled by the texts, in a box
// captioned with the file dialog's title. The user's answer.
int Tell(HWND hook, int slot, UINT type, LPCWSTR text1 = nullptr, LPCWSTR text2 = nullptr) {
  HWND host = GetParent(hook);
  WCHAR caption[EASYSET_FILE_PATH_CHARS] = {};
  GetWindowTextW(host, caption, EASYSET_FILE_PATH_CHARS);
  WCHAR format[UI_POOL_SLOT_CHARS] = {};
  Ui_GetMessageText(slot, format, UI_POOL_SLOT_CHARS);
  WCHAR text[kMessageChars] = {};
  Ui_SafeFormat(text, kMessageChars, format,
                {Ui_FormatArg::Str(text1 ? text1 : u""), Ui_FormatArg::Str(text2 ? text2 : u"")});
  return MessageBoxW(host, text, caption, type);
}

// Whether a private preset of the Edit list is named exactly name.
bool PrivateNameTaken(HWND editDialog, LPCWSTR name) {
  HWND list = editDialog ? GetDlgItem(editDialog, EASYSET_EDIT_LIST) : nullptr;
  if (!list) return false;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // The item data is read as a pointer to a pointer, because the row's record starts with its
    // preset pointer. Rows without data or with an error answer are skipped.
    const LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    if (data == 0 || data == LB_ERR) continue;
    const auto* entry = *reinterpret_cast<EasySet_Preset* const*>(data);
    if (!entry || entry->Scope != EASYSET_SCOPE_PRIVATE) continue;
    WCHAR own[sizeof(entry->Header.Name) / sizeof(WCHAR) + 1] = {};
    std::memcpy(own, entry->Header.Name, sizeof entry->Header.Name);
    if (lstrcmpW(own, name) == 0) return true;
  }
  return false;
}

// A header field as a terminated text.
template <size_t N>
std::u16string TextOf(const WCHAR (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::u16string(field, n);
}

// The checks of an imported file when the user presses Open: TRUE to let
// the dialog close.
bool AcceptImport(HWND hook, EasySet_FileDialogRequest* request) {
  // The typed texts go into the request before the checks, so the caller finds them there even
  // when a check fails and the user then cancels.
  GetDlgItemTextW(hook, EASYSET_FILE_NAME_EDIT, request->Name,
                  static_cast<int>(std::size(request->Name)));
  GetDlgItemTextW(hook, EASYSET_FILE_COMMENT_EDIT, request->Comment,
                  static_cast<int>(std::size(request->Comment)));

  const OPENFILENAMEW* ofn = DialogOf(hook);
  std::u16string path = ofn && ofn->lpstrFile ? ofn->lpstrFile : u"";
  if (path.empty()) path = CurrentFilePath(hook);
  SetFile_Header header = {};
  if (path.empty() || !EasySet_ReadFileHeader(path.c_str(), &header)) {
    Tell(hook, EASYSET_MSG_FILE_UNREADABLE, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (EasySet_IsBlankName(request->Name)) {
    Tell(hook, EASYSET_MSG_NAME_EMPTY, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (PrivateNameTaken(request->EditDialog, request->Name)) {
    Tell(hook, EASYSET_MSG_NAME_TAKEN, MB_OK | MB_ICONWARNING);
    return false;
  }
  const std::u16string language = TextOf(header.Language);
  // The language tag is compared without regard to case, while the system and the driver version
  // below are compared with case.
  if (header.Version != SETFILE_HEADER_VERSION ||
      lstrcmpiW(language.c_str(), Ui_GetLanguageTag()) != 0) {
    Tell(hook, EASYSET_MSG_FILE_UNREADABLE, MB_OK | MB_ICONWARNING);
    return false;
  }
  WCHAR driver[UI_DRIVER_NAME_CHARS] = {};
  Ui_GetDriverName(request->Printer, driver, UI_DRIVER_NAME_CHARS);
  const std::u16string model = TextOf(header.Model);
  if (!EasySet_IsModelOfDriver(model.c_str(), driver)) {
    Tell(hook, EASYSET_MSG_OTHER_MODEL, MB_OK | MB_ICONWARNING, model.c_str(), driver);
    return false;
  }
  const LPCWSTR environment = Ui_GetDriverEnvironment(request->Printer);
  const std::u16string system = TextOf(header.System);
  if (lstrcmpW(system.c_str(), environment ? environment : u"") != 0) {
    Tell(hook, EASYSET_MSG_OTHER_SYSTEM, MB_OK | MB_ICONWARNING, system.c_str(), environment);
    return false;
  }
  const std::u16string version = TextOf(header.DriverVersion);
  // This question comes after the checks that cannot be overridden, so the user is not asked about
  // a file that would be refused anyway. No is the default button, so pressing Enter at once keeps
  // the file dialog open.
  if (lstrcmpW(version.c_str(), SETFILE_DRIVER_VERSION_TEXT) != 0)
    return Tell(hook, EASYSET_MSG_OTHER_VERSION, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                version.c_str(), SETFILE_DRIVER_VERSION_TEXT) == IDYES;
  return true;
}

UINT_PTR OnNotify(HWND hook, const OFNOTIFYW* notify) {
  EasySet_FileDialogRequest* request = RequestOf(hook);
  if (!notify || !IsImport(request)) return 0;
  if (notify->hdr.code == CDN_SELCHANGE) {
    ShowFileNames(hook);
  } else if (notify->hdr.code == CDN_FILEOK) {
    const bool accepted = AcceptImport(hook, request);
    // The common dialog takes its answer to CDN_FILEOK from DWLP_MSGRESULT when the hook returns
    // nonzero: 1 keeps it open, 0 lets it close.
    SetWindowLongPtrW(hook, DWLP_MSGRESULT, accepted ? 0 : 1);
    return 1;
  }
  return 0;
}

}  // namespace

int EasySet_SplitFilterText(LPWSTR text, int maximum) {
  if (!text) return 0;
  // Measured first, since the zeros put in below would end the text for lstrlenW. "Set|*.ZSF|" has
  // 10 characters; positions 3 and 9 become zero, and together with the text's own end the list
  // closes with the two zeros the system expects.
  const int length = lstrlenW(text);
  const int end = length < maximum ? length : maximum;
  for (int i = 0; i < end; ++i)
    if (text[i] == u'|') text[i] = 0;
  return length;
}

UINT_PTR CALLBACK EasySet_FileDlgHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(hook, lParam);
    case WM_SHOWWINDOW: {
      const EasySet_FileDialogRequest* request = RequestOf(hook);
      // Without an owner window nothing ties the dialog to the front, so it could open behind
      // other windows; it is raised when it is shown.
      if (wParam && request && !request->Owner) {
        HWND host = GetParent(hook);
        SetWindowPos(host, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(host);
      }
      return 0;
    }
    case WM_NOTIFY:
      return OnNotify(hook, reinterpret_cast<const OFNOTIFYW*>(lParam));
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_UPDATE) {
        const int id = LOWORD(wParam);
        if (id == EASYSET_FILE_NAME_EDIT || id == EASYSET_FILE_COMMENT_EDIT)
          UiKit_OnEditFieldUpdate(
              hook, nullptr, id, FALSE, 0, 0,
              id == EASYSET_FILE_NAME_EDIT ? EASYSET_FILE_NAME_LIMIT : EASYSET_FILE_COMMENT_LIMIT);
      }
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU: {
      const LONG_PTR style = GetWindowLongPtrW(GetDlgItem(hook, EASYSET_FILE_NAME_EDIT), GWL_STYLE);
      return Ui_AnswerContextHelp(message, wParam, lParam,
                                  (style & ES_READONLY) ? kExportHelp : kImportHelp);
    }
  }
  return 0;
}

int EasySet_RunFileDialog(EasySet_FileDialogRequest* request) {
  Ui_EnsureDialogTexts();
  if (!request) return 0;
  const bool import = IsImport(request);
  const Cfg_DispStringRow* table = TableOf(SectionOf(import));
  WCHAR filter[kFilterChars + 1] = {};
  if (table)
    Ui_GetDisplayString(table, import ? "ImportEasyFile_Filter" : "ExportEasyFile_Filter", filter,
                        kFilterChars + 1);
  EasySet_SplitFilterText(filter, kFilterSplitChars);
  // The first row of the section holds the title. Without one, the null pointer lets the system
  // use its own title.
  const LPCWSTR title = table && table[0].Text[0] ? table[0].Text : nullptr;
  OPENFILENAMEW ofn{};
  const HGLOBAL templateBlock =
      UiKit_BeginFileDialog(&ofn, request->Owner, import, EasySet_FileDlgHookProc,
                            reinterpret_cast<LPARAM>(request), EASYSET_FILE_TEMPLATE);
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = request->Path;
  ofn.nMaxFile = EASYSET_FILE_PATH_CHARS;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = kDefaultExtension;
  // The call returns when the dialog has closed. The dialog uses the filter, the request and the
  // template until then, so the template block is given back afterwards.
  const int result = (import ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn)) ? 1 : 0;
  UiKit_EndFileDialog(templateBlock);
  return result;
}
