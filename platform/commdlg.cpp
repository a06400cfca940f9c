// The common dialogs: file dialogs that run their hook and template as the
// system's do, answered by the scripted user; the colour dialog.
#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/internal.h"
#include "platform/win_base.h"
#include "platform/win_commdlg.h"
#include "platform/win_resource.h"
#include "platform/win_user_control.h"
#include "platform/win_user_draw.h"
#include "platform/window_internal.h"

namespace {

using plat::wm::EmptyTemplate;

struct Shown {
  int kind;
  HWND owner;
  DWORD flags;
  std::u16string title;
  std::u16string result;
  COLORREF colour;
  bool ok;
  DWORD structSize = 0;
  std::u16string defExt{};
  std::u16string filter{};  // the list with its zero characters, up to its empty text
  DWORD filterIndex = 0;
  DWORD maxFile = 0;
  WORD templateId = 0;
};

// The filter list as given: pairs of texts, each with its zero, up to and
// with the empty text that ends it.
std::u16string FilterOf(LPCWSTR filter) {
  if (!filter) return u"";
  std::u16string list;
  for (LPCWSTR f = filter; *f;) {
    std::u16string_view text = plat::View(f);
    list.append(text);
    list.push_back(0);
    f += text.size() + 1;
  }
  list.push_back(0);
  return list;
}

// What the user typed into a field of the caller's child dialog.
struct Typed {
  int control;
  std::u16string text;
};

// One try of the scripted user: a path (none for Cancel) and the fields
// typed before it.
struct Try {
  std::optional<std::u16string> path;
  std::vector<Typed> fields;
};

struct Script {
  std::mutex mutex;
  std::deque<Try> paths;
  std::vector<Typed> fields;  // for the next try pushed
  std::deque<COLORREF> colours;
  std::deque<Shown> shown;  // a deque keeps the texts in place
};
Script& S() {
  static auto* script = new Script;
  return *script;
}

thread_local DWORD t_error = 0;

BOOL Fail(DWORD error) {
  t_error = error;
  return FALSE;
}

void Record(Shown shown) {
  std::lock_guard lock(S().mutex);
  S().shown.push_back(std::move(shown));
}

// ---- the file dialog ----

struct FileDialog {
  OPENFILENAMEW* ofn;
  bool save;
  std::u16string path;  // as the user typed or picked it
  std::u16string defExt{};
  HWND host = nullptr;
  HWND child = nullptr;
};

// Copies `text` for a CDM_GET* request: the characters needed with the
// terminator, or the text itself when the buffer holds it.
LRESULT Answer(const std::u16string& text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (out && size > text.size()) {
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
  }
  return static_cast<LRESULT>(text.size() + 1);
}

size_t NameStart(const std::u16string& path) {
  size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? 0 : slash + 1;
}

INT_PTR CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* d = reinterpret_cast<FileDialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_INITDIALOG) return TRUE;
  if (!d || message < CDM_FIRST || message > CDM_SETDEFEXT) return FALSE;
  LRESULT result = 0;
  switch (message) {
    case CDM_GETFILEPATH:
      result = d->path.empty() ? -1 : Answer(d->path, wParam, lParam);
      break;
    case CDM_GETSPEC:
      result = Answer(d->path.substr(NameStart(d->path)), wParam, lParam);
      break;
    case CDM_GETFOLDERPATH: {
      size_t start = NameStart(d->path);
      result = Answer(d->path.substr(0, start ? start - 1 : 0), wParam, lParam);
      break;
    }
    case CDM_SETCONTROLTEXT:
      result = SetDlgItemTextW(hwnd, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam));
      break;
    case CDM_HIDECONTROL:
      result = ShowWindow(GetDlgItem(hwnd, static_cast<int>(wParam)), SW_HIDE);
      break;
    case CDM_SETDEFEXT:
      d->defExt = std::u16string(plat::View(reinterpret_cast<LPCWSTR>(lParam)));
      result = TRUE;
      break;
    default:
      result = -1;
  }
  SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

void AddControl(HWND host, const char16_t* cls, const char16_t* text, DWORD style, int id,
                RECT units) {
  MapDialogRect(host, &units);
  HWND c = CreateWindowExW(0, cls, text, style | WS_CHILD | WS_VISIBLE, units.left, units.top,
                           units.right - units.left, units.bottom - units.top, host,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  SendMessageW(c, WM_SETFONT, SendMessageW(host, WM_GETFONT, 0, 0), FALSE);
}

// The standard part: a list, the file name, the file types, OK and Cancel.
HWND MakeHost(FileDialog& d) {
  const OPENFILENAMEW& o = *d.ofn;
  EmptyTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 280, 164, true);
  HWND host = CreateDialogIndirectParamW(nullptr, t.get(), o.hwndOwner, HostProc, 0);
  if (!host) return nullptr;
  SetWindowLongPtrW(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&d));
  SetWindowTextW(host, o.lpstrTitle ? o.lpstrTitle : d.save ? u"Save As" : u"Open");
  AddControl(host, u"ListBox", u"", WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, lst1,
             RECT{7, 7, 273, 108});
  AddControl(host, u"Static", u"File &name:", SS_LEFT, stc3, RECT{7, 118, 60, 126});
  AddControl(host, u"Edit", u"", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, edt1,
             RECT{62, 116, 214, 128});
  AddControl(host, u"Static", u"Files of &type:", SS_LEFT, stc2, RECT{7, 136, 60, 144});
  AddControl(host, u"ComboBox", u"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, cmb1,
             RECT{62, 134, 214, 234});
  AddControl(host, u"Button", d.save ? u"&Save" : u"&Open", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK,
             RECT{222, 116, 273, 130});
  AddControl(host, u"Button", u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL,
             RECT{222, 134, 273, 148});
  // The filter's descriptions, the current one selected.
  HWND types = GetDlgItem(host, cmb1);
  for (LPCWSTR f = o.lpstrFilter; f && *f;) {
    std::u16string_view description = plat::View(f);
    f += description.size() + 1;
    std::u16string_view pattern = plat::View(f);
    f += pattern.size() + 1;
    std::u16string item(description);
    SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendMessageW(types, CB_SETCURSEL, o.nFilterIndex ? o.nFilterIndex - 1 : 0, 0);
  return host;
}

// The procedure of the caller's child dialog: the caller's hook, called
// through its own type (it answers UINT_PTR where a dialog procedure
// answers INT_PTR; a call through another type is undefined). The child's
// parent, or its owner when its template is not a child's, is the standard
// part, which knows the dialog.
INT_PTR CALLBACK ChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND host = GetAncestor(child, GA_PARENT);
  if (!host) host = GetWindow(child, GW_OWNER);
  auto* d = host ? reinterpret_cast<FileDialog*>(GetWindowLongPtrW(host, GWLP_USERDATA)) : nullptr;
  if (!d || d->host != host) return FALSE;
  return static_cast<INT_PTR>(d->ofn->lpfnHook(child, message, wParam, lParam));
}

// The caller's child dialog under the standard part; false when its
// template cannot be had.
bool MakeChild(FileDialog& d) {
  const OPENFILENAMEW& o = *d.ofn;
  DLGPROC hook = ChildProc;
  LPARAM param = reinterpret_cast<LPARAM>(d.ofn);
  if (o.Flags & OFN_ENABLETEMPLATEHANDLE) {
    d.child = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(o.hInstance),
                                         d.host, hook, param);
  } else if (o.Flags & OFN_ENABLETEMPLATE) {
    if (!FindResourceW(o.hInstance, o.lpTemplateName, RT_DIALOG)) return false;
    d.child = CreateDialogParamW(o.hInstance, o.lpTemplateName, d.host, hook, param);
  } else {
    EmptyTemplate t(WS_CHILD | DS_CONTROL | DS_3DLOOK, 0, 0, false);
    d.child = CreateDialogIndirectParamW(nullptr, t.get(), d.host, hook, param);
  }
  if (!d.child) return false;
  RECT host, child;
  GetClientRect(d.host, &host);
  GetWindowRect(d.child, &child);
  SetWindowPos(d.child, nullptr, 0, host.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(d.child, SW_SHOWNA);
  RECT outer;
  GetWindowRect(d.host, &outer);
  SetWindowPos(d.host, nullptr, 0, 0, outer.right - outer.left,
               outer.bottom - outer.top + (child.bottom - child.top), SWP_NOMOVE | SWP_NOZORDER);
  return true;
}

LRESULT Notify(FileDialog& d, UINT code) {
  if (!d.child || !IsWindow(d.child)) return 0;
  OFNOTIFYW n{{d.host, 0, code}, d.ofn, d.ofn->lpstrFile};
  return SendMessageW(d.child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

std::optional<Try> NextTry() {
  std::lock_guard lock(S().mutex);
  if (S().paths.empty()) return std::nullopt;
  auto next = S().paths.front();
  S().paths.pop_front();
  return next;
}

// Whether the user goes on with `path` after the overwrite question.
bool Confirmed(const FileDialog& d, const std::u16string& path) {
  if (!d.save || !(d.ofn->Flags & OFN_OVERWRITEPROMPT)) return true;
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  std::u16string text = path + u" already exists.\nDo you want to replace it?";
  WCHAR title[256] = {};
  GetWindowTextW(d.host, title, 256);
  return MessageBoxW(d.host, text.c_str(), title, MB_YESNO | MB_ICONWARNING) == IDYES;
}

// The file a typed name stands for: a name without an extension gets the
// default one, unless (opening) a file of the name as typed exists.
std::u16string Resolved(const FileDialog& d, const std::u16string& typed) {
  if (d.defExt.empty() || typed.find(u'.', NameStart(typed)) != std::u16string::npos) return typed;
  if (!d.save) {
    DWORD attributes = GetFileAttributesW(typed.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return typed;
  }
  return typed + u"." + d.defExt;
}

// Puts the chosen file into the caller's buffers (which hold it).
void TakeFile(OPENFILENAMEW& o, const std::u16string& path) {
  std::copy(path.begin(), path.end(), o.lpstrFile);
  o.lpstrFile[path.size()] = 0;
  const size_t start = NameStart(path);
  const size_t dot = path.find_last_of(u'.');
  o.nFileOffset = static_cast<WORD>(start);
  o.nFileExtension = static_cast<WORD>(dot == std::u16string::npos || dot < start ? 0 : dot + 1);
  if (o.lpstrFileTitle && o.nMaxFileTitle) {
    std::u16string name = path.substr(start);
    size_t n = std::min<size_t>(name.size(), o.nMaxFileTitle - 1);
    std::copy_n(name.begin(), n, o.lpstrFileTitle);
    o.lpstrFileTitle[n] = 0;
  }
}

BOOL RunFileDialog(LPOPENFILENAMEW ofn, bool save) {
  t_error = 0;
  if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEW) &&
               ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W))
    return Fail(CDERR_STRUCTSIZE);
  FileDialog d{ofn, save, u"", ofn->lpstrDefExt ? ofn->lpstrDefExt : u""};
  Shown shown{
      save ? 2 : 1, ofn->hwndOwner, ofn->Flags, ofn->lpstrTitle ? ofn->lpstrTitle : u"", u"", 0,
      false};
  shown.structSize = ofn->lStructSize;
  shown.defExt = d.defExt;
  shown.filter = FilterOf(ofn->lpstrFilter);
  shown.filterIndex = ofn->nFilterIndex;
  shown.maxFile = ofn->nMaxFile;
  if ((ofn->Flags & OFN_ENABLETEMPLATE) && IS_INTRESOURCE(ofn->lpTemplateName))
    shown.templateId = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(ofn->lpTemplateName));
  d.host = MakeHost(d);
  if (!d.host) return Fail(CDERR_DIALOGFAILURE);
  if ((ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook && !MakeChild(d)) {
    DestroyWindow(d.host);
    return Fail((ofn->Flags & OFN_ENABLETEMPLATE) ? CDERR_FINDRESFAILURE : CDERR_DIALOGFAILURE);
  }
  ShowWindow(d.host, SW_SHOW);
  // The user starts in the file name box, whatever the child dialog's
  // first field is.
  if (HWND name = GetDlgItem(d.host, edt1)) SetFocus(name);
  Notify(d, CDN_INITDONE);
  // The caller's buffer as it came: a dialog that ends without a file
  // leaves it so, whatever the refused tries put there.
  std::u16string given;
  if (ofn->lpstrFile && ofn->nMaxFile) given.assign(ofn->lpstrFile, ofn->nMaxFile);
  bool ok = false;
  while (IsWindow(d.host)) {
    auto next = NextTry();
    if (!next || !next->path) break;  // Cancel
    d.path = *next->path;
    const std::u16string chosen = Resolved(d, d.path);
    const size_t start = NameStart(d.path);
    SetDlgItemTextW(d.host, edt1, d.path.substr(start).c_str());
    Notify(d, CDN_SELCHANGE);
    // The fields the user filled in before pressing OK.
    for (const Typed& field : next->fields)
      if (HWND control = d.child ? GetDlgItem(d.child, field.control) : nullptr)
        Plat_UserType(control, field.text.c_str());
    // The file buffer holds the chosen file before the hook hears OK.
    if (!ofn->lpstrFile || ofn->nMaxFile <= chosen.size()) {
      if (ofn->lpstrFile && ofn->nMaxFile >= 2)
        *reinterpret_cast<WORD*>(ofn->lpstrFile) = static_cast<WORD>(chosen.size() + 1);
      t_error = FNERR_BUFFERTOOSMALL;
      given.clear();
      break;
    }
    // A name the file system refuses is refused here, as the system's
    // dialog does, before the caller hears of it.
    if (!plat::NamesValid(chosen)) {
      WCHAR title[256] = {};
      GetWindowTextW(d.host, title, 256);
      MessageBoxW(d.host, (chosen + u"\nThe file name is not valid.").c_str(), title,
                  MB_OK | MB_ICONWARNING);
      continue;
    }
    TakeFile(*ofn, chosen);
    if (Notify(d, CDN_FILEOK) != 0 || !Confirmed(d, chosen)) continue;  // stays open
    ok = true;
    shown.result = chosen;
    break;
  }
  if (IsWindow(d.host)) DestroyWindow(d.host);
  if (!ok && !given.empty()) std::copy(given.begin(), given.end(), ofn->lpstrFile);
  shown.ok = ok;
  Record(std::move(shown));
  return ok ? TRUE : FALSE;
}

}  // namespace

PLATAPI BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) {
  return RunFileDialog(ofn, false);
}

PLATAPI BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) {
  return RunFileDialog(ofn, true);
}

PLATAPI BOOL WINAPI ChooseColorW(LPCHOOSECOLORW cc) {
  t_error = 0;
  if (!cc || cc->lStructSize != sizeof(CHOOSECOLORW)) return Fail(CDERR_STRUCTSIZE);
  COLORREF pick = 0xFFFFFFFF;
  {
    std::lock_guard lock(S().mutex);
    if (!S().colours.empty()) {
      pick = S().colours.front();
      S().colours.pop_front();
    }
  }
  bool ok = pick != 0xFFFFFFFF;
  Shown shown{3, cc->hwndOwner, cc->Flags, u"", u"", cc->rgbResult, ok};
  if (ok) cc->rgbResult = pick & 0x00FFFFFF;
  Record(std::move(shown));
  return ok ? TRUE : FALSE;
}

PLATAPI DWORD WINAPI CommDlgExtendedError(void) {
  return t_error;
}

PLATAPI void Plat_PushFileDialogAnswer(LPCWSTR path) {
  std::lock_guard lock(S().mutex);
  Try next{path ? std::optional<std::u16string>(std::u16string(plat::View(path))) : std::nullopt,
           std::move(S().fields)};
  S().fields.clear();
  S().paths.push_back(std::move(next));
}

PLATAPI void Plat_PushFileDialogField(int control, LPCWSTR text) {
  std::lock_guard lock(S().mutex);
  S().fields.push_back(Typed{control, text ? std::u16string(plat::View(text)) : u""});
}

PLATAPI void Plat_PushColorAnswer(COLORREF colour) {
  std::lock_guard lock(S().mutex);
  S().colours.push_back(colour);
}

PLATAPI int Plat_GetCommonDialogCount(void) {
  std::lock_guard lock(S().mutex);
  return static_cast<int>(S().shown.size());
}

PLATAPI BOOL Plat_GetCommonDialog(int index, PLAT_COMMONDIALOG* dialog) {
  std::lock_guard lock(S().mutex);
  if (!dialog || index < 0 || static_cast<size_t>(index) >= S().shown.size()) return FALSE;
  const Shown& s = S().shown[static_cast<size_t>(index)];
  *dialog = PLAT_COMMONDIALOG{s.kind,
                              s.owner,
                              s.flags,
                              s.title.c_str(),
                              s.result.c_str(),
                              s.colour,
                              s.ok ? TRUE : FALSE,
                              s.structSize,
                              s.defExt.c_str(),
                              s.filter.c_str(),
                              static_cast<DWORD>(s.filter.size()),
                              s.filterIndex,
                              s.maxFile,
                              s.templateId};
  return TRUE;
}

PLATAPI void Plat_ClearCommonDialogs(void) {
  std::lock_guard lock(S().mutex);
  S().paths.clear();
  S().fields.clear();
  S().colours.clear();
  S().shown.clear();
}
