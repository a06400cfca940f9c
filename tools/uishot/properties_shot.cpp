#include "tools/uishot/properties_shot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "common/devmode_records.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_commdlg.h"
#include "platform/win_compstui.h"
#include "platform/win_devmode.h"
#include "platform/win_gdi.h"
#include "platform/win_prsht.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tools/uishot/png_picture.h"

namespace {

std::u16string Wide(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// The user at work. The actions are done in order on the window in front:
// the page of the sheet, or the popup an action opened (a popup runs a
// modal loop of its own, so the click that opens it returns only when it
// closes). When the actions are done, the window in front is pictured and
// closed: a popup as by Escape, the sheet by OK or Cancel. A popup that an
// action closes hands the remaining actions back to the window behind it.
struct Session {
  const Uishot_PropertiesRun* run = nullptr;
  HWND sheet = nullptr;  // set when the sheet waits for the first time
  size_t next = 0;       // the next action to do
  bool done = false;     // the window in front has been pictured
  bool failed = false;
  bool boxPictured = false;  // a message box has been pictured (--box-out)
  std::vector<HWND> popups;  // the popups that have had their turn
};

std::u16string TitleOf(HWND window) {
  WCHAR title[256] = {};
  GetWindowTextW(window, title, 256);
  return title;
}

std::u16string ClassOf(HWND window) {
  WCHAR name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

bool Is(const std::u16string& cls, const char16_t* name) {
  if (cls.size() != std::char_traits<char16_t>::length(name)) return false;
  for (size_t i = 0; i < cls.size(); ++i) {
    char16_t a = cls[i], b = name[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
    if (a != b) return false;
  }
  return true;
}

HWND TabsOf(HWND sheet) {
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
}

// The index of the page in front and its title (its tab's text).
int CurrentPageIndex(HWND sheet) {
  HWND tabs = TabsOf(sheet);
  return tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0)) : -1;
}

std::u16string PageTitle(HWND sheet, int index) {
  WCHAR text[128] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 128;
  HWND tabs = TabsOf(sheet);
  if (tabs && index >= 0)
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return text;
}

// A dialog shown as a part of another window (not a control).
bool IsDialogInside(HWND window) {
  return Is(ClassOf(window), u"#32770");
}

// "page 1 "Basic"" or "popup "Staple Setting"", for the messages.
std::string WindowName(HWND front, HWND sheet) {
  if (GetAncestor(front, GA_ROOT) == sheet) {
    const int index = CurrentPageIndex(sheet);
    return "page " + std::to_string(index) + " \"" + Narrow(PageTitle(sheet, index)) + "\"";
  }
  return "popup \"" + Narrow(TitleOf(GetAncestor(front, GA_ROOT))) + "\"";
}

// What a control is called in the messages: its kind, id and text.
std::string ControlName(HWND control, int id) {
  const std::u16string cls = ClassOf(control);
  const char* kind = Is(cls, u"ComboBox") || Is(cls, u"ListBox") ? "list"
                     : Is(cls, u"Button")                        ? "button"
                     : Is(cls, u"Edit")                          ? "field"
                                                                 : "control";
  std::string name = std::string(kind) + " " + std::to_string(id);
  const std::u16string text = TitleOf(control);
  if (!text.empty() && !Is(cls, u"Edit")) name += " \"" + Narrow(text) + "\"";
  return name;
}

// The tab whose text begins with the action's text, picked as by a click:
// the popup may keep the tab it shows (a page that refuses to be left).
bool SelectTab(HWND control, const Uishot_Action& action, const std::string& name) {
  const int count = static_cast<int>(SendMessageW(control, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR text[128] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(control, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    if (std::u16string(text).rfind(action.text, 0) != 0) continue;
    if (!Plat_UserSelect(control, i)) return false;
    if (SendMessageW(control, TCM_GETCURSEL, 0, 0) != i)
      std::fprintf(stderr, "uishot: %s kept its tab instead of \"%s\"\n", name.c_str(),
                   Narrow(text).c_str());
    return true;
  }
  std::fprintf(stderr, "uishot: %s has no tab \"%s\"\n", name.c_str(), Narrow(action.text).c_str());
  return false;
}

// The row of a list view whose first column begins with the action's text,
// picked as by a click.
bool SelectRow(HWND control, const Uishot_Action& action, const std::string& name) {
  const int count = static_cast<int>(SendMessageW(control, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR text[260] = {};
    LVITEMW item{};
    item.pszText = text;
    item.cchTextMax = 260;
    SendMessageW(control, LVM_GETITEMTEXTW, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(&item));
    if (std::u16string(text).rfind(action.text, 0) != 0) continue;
    if (Plat_UserSelect(control, i)) {
      // The row the user picked is in sight (the rows below it too, for the
      // picture of a long list).
      SendMessageW(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), FALSE);
      return true;
    }
    std::fprintf(stderr, "uishot: %s refused row %d \"%s\"\n", name.c_str(), i,
                 Narrow(text).c_str());
    return false;
  }
  std::fprintf(stderr, "uishot: %s has no row \"%s\"\n", name.c_str(), Narrow(action.text).c_str());
  return false;
}

bool Select(HWND control, const Uishot_Action& action, const std::string& name) {
  const std::u16string cls = ClassOf(control);
  if (Is(cls, u"SysTabControl32")) return SelectTab(control, action, name);
  if (Is(cls, u"SysListView32")) return SelectRow(control, action, name);
  const bool combo = Is(cls, u"ComboBox");
  if (!combo && !Is(cls, u"ListBox")) {
    std::fprintf(stderr, "uishot: %s is not a list\n", name.c_str());
    return false;
  }
  const int count =
      static_cast<int>(SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const UINT lengthMessage = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const LRESULT length = SendMessageW(control, lengthMessage, static_cast<WPARAM>(i), 0);
    if (length < 0) continue;
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    if (text.rfind(action.text, 0) != 0) continue;
    if (Plat_UserSelect(control, i)) return true;
    std::fprintf(stderr, "uishot: %s refused item %d \"%s\"\n", name.c_str(), i,
                 Narrow(text).c_str());
    return false;
  }
  std::fprintf(stderr, "uishot: %s has no item \"%s\"\n", name.c_str(),
               Narrow(action.text).c_str());
  return false;
}

// The list of a combo box opened as by F4, to be pictured open.
bool Drop(HWND control, const std::string& name) {
  constexpr int kF4 = 0x73;  // the virtual key F4
  const bool combo = Is(ClassOf(control), u"ComboBox");
  const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  if (!combo || (style & 3) == CBS_SIMPLE) {
    std::fprintf(stderr, "uishot: %s has no list that drops down\n", name.c_str());
    return false;
  }
  if (Plat_UserKey(control, kF4) && SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0)) return true;
  std::fprintf(stderr, "uishot: %s did not open its list\n", name.c_str());
  return false;
}

// The control of the window with the id, among its own controls first,
// then among those of the dialogs inside it.
HWND FindControl(HWND window, int id) {
  if (HWND control = GetDlgItem(window, id)) return control;
  // A shown page first: the pages behind a tab control hold the same ids.
  for (bool shown : {true, false})
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (IsDialogInside(child) && (IsWindowVisible(child) != FALSE) == shown)
        if (HWND control = FindControl(child, id)) return control;
  return nullptr;
}

bool Act(HWND front, HWND sheet, const Uishot_Action& action) {
  HWND control = FindControl(front, action.control);
  if (!control) {
    std::fprintf(stderr, "uishot: the %s has no control %d\n", WindowName(front, sheet).c_str(),
                 action.control);
    return false;
  }
  const std::string name = ControlName(control, action.control);
  if (!IsWindowEnabled(control)) {
    std::fprintf(stderr, "uishot: %s of the %s is disabled\n", name.c_str(),
                 WindowName(front, sheet).c_str());
    return false;
  }
  switch (action.kind) {
    case Uishot_Action::kClick:
      if (Plat_UserClick(control)) return true;
      break;
    case Uishot_Action::kType:
      if (Plat_UserType(control, action.text.c_str()) >= 0) return true;
      break;
    case Uishot_Action::kSelect:
      return Select(control, action, name);
    case Uishot_Action::kFile:
      // The user picks the file in the dialog the click opens.
      Plat_PushFileDialogAnswer(action.text.c_str());
      if (Plat_UserClick(control)) return true;
      break;
    case Uishot_Action::kDrop:
      return Drop(control, name);
  }
  std::fprintf(stderr, "uishot: %s refused the action\n", name.c_str());
  return false;
}

// The open lists that drop from the combo boxes of the window, each a
// window of its own above it.
BOOL CALLBACK CollectOpenList(HWND list, LPARAM lParam) {
  auto* found = reinterpret_cast<std::pair<HWND, std::vector<HWND>>*>(lParam);
  HWND owner = GetWindow(list, GW_OWNER);
  if (Is(ClassOf(list), u"ComboLBox") && IsWindowVisible(list) && owner &&
      GetAncestor(owner, GA_ROOT) == found->first)
    found->second.push_back(list);
  return TRUE;
}

bool Picture(HWND window, const std::string& out, bool closeEnabled = true) {
  HBITMAP client = Plat_CaptureWindow(window);
  if (!client) {
    std::fprintf(stderr, "uishot: no picture of the window\n");
    return false;
  }
  // A list a drop action opened shows where it lies, over the window and
  // below it.
  std::pair<HWND, std::vector<HWND>> lists{window, {}};
  EnumWindows(CollectOpenList, reinterpret_cast<LPARAM>(&lists));
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::vector<Uishot_Piece> above;
  for (HWND list : lists.second) {
    Uishot_Piece piece{Plat_CaptureWindow(list), {}, {}};
    if (!piece.client) continue;
    RECT frame, inner;
    GetWindowRect(list, &frame);
    GetClientRect(list, &inner);
    POINT at{0, 0};
    ClientToScreen(list, &at);
    piece.frameRect = RECT{frame.left - origin.x, frame.top - origin.y, frame.right - origin.x,
                           frame.bottom - origin.y};
    piece.clientRect = RECT{at.x - origin.x, at.y - origin.y, at.x - origin.x + inner.right,
                            at.y - origin.y + inner.bottom};
    above.push_back(piece);
  }
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  HBITMAP framed = Uishot_Frame(client, TitleOf(window), (style & WS_CAPTION) == WS_CAPTION,
                                closeEnabled, above);
  DeleteObject(client);
  for (const Uishot_Piece& piece : above) DeleteObject(piece.client);
  std::string error;
  BITMAP bm{};
  GetObjectW(framed, sizeof bm, &bm);
  const bool ok = framed && Uishot_WritePng(framed, out, error);
  if (framed) DeleteObject(framed);
  if (!ok) {
    std::fprintf(stderr, "uishot: %s\n", error.c_str());
    return false;
  }
  std::printf("wrote %s (%d x %d)\n", out.c_str(), static_cast<int>(bm.bmWidth),
              static_cast<int>(bm.bmHeight));
  return true;
}

// The text of a list box's selected item; empty when none is selected.
std::u16string SelectedItemText(HWND list) {
  const LRESULT at = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (at < 0) return {};
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
  if (length < 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// The controls of the window in front, one a line: id, kind, state, text
// (a list's selected item).
// The controls of a dialog inside it (a page hosting a part of its own)
// are its controls too.
void ListControls(HWND front) {
  for (HWND child = GetWindow(front, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsDialogInside(child)) {
      ListControls(child);
      continue;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    const std::u16string cls = ClassOf(child);
    std::string kind = Narrow(cls);
    if (Is(cls, u"Button")) {
      switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
          kind = "push-button";
          break;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
          kind = "check-box";
          break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
          kind = "radio-button";
          break;
        case BS_GROUPBOX:
          kind = "group-box";
          break;
        case BS_OWNERDRAW:
          kind = "owner-drawn-button";
          break;
        default:
          break;
      }
    }
    const char* tick = "";
    if (kind == "check-box" || kind == "radio-button") {
      const LRESULT state = SendMessageW(child, BM_GETCHECK, 0, 0);
      tick = state == BST_CHECKED ? " checked" : state == BST_INDETERMINATE ? " greyed" : "";
    }
    // A list box has no text of its own: its selected item stands for it,
    // as a drop list shows its selected item.
    std::u16string text = TitleOf(child);
    if (Is(cls, u"ListBox")) text = SelectedItemText(child);
    std::printf("control %d %s %s %s%s \"%s\"\n", GetDlgCtrlID(child), kind.c_str(),
                IsWindowEnabled(child) ? "enabled" : "disabled",
                IsWindowVisible(child) ? "visible" : "hidden", tick, Narrow(text).c_str());
  }
}

// The page in front of the sheet.
HWND CurrentPage(HWND sheet) {
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// The actions from the next one on, done on `window` (the sheet, or a
// popup) until they are all done or the window closes. Then the window in
// front is pictured.
void Work(Session* session, HWND window) {
  const Uishot_PropertiesRun& run = *session->run;
  const bool isSheet = window == session->sheet;
  while (session->next < run.actions.size() && !session->done && !session->failed) {
    HWND front = isSheet ? CurrentPage(window) : window;
    if (!front) {
      std::fprintf(stderr, "uishot: the sheet has no page in front\n");
      session->failed = true;
      return;
    }
    const Uishot_Action& action = run.actions[session->next++];
    if (!Act(front, session->sheet, action)) {
      session->failed = true;
      return;
    }
    Plat_PumpMessages();
    // A popup the action closed: what remains is for the window behind.
    if (!isSheet && !IsWindowVisible(window)) return;
  }
  if (session->done || session->failed) return;
  session->done = true;
  HWND front = isSheet ? CurrentPage(window) : window;
  std::string level;
  if (!isSheet) {
    // How many popups are open, this one included: 2 for the second of a chain.
    int open = 0;
    for (HWND popup : session->popups) open += IsWindow(popup) && IsWindowVisible(popup);
    level = " (level " + std::to_string(open) + ")";
  }
  std::printf("in front: %s%s\n", WindowName(front, session->sheet).c_str(), level.c_str());
  if (run.controls) ListControls(front);
  if (!run.out.empty() && !Picture(window, run.out)) session->failed = true;
}

// A message box an action brought up: its text, and with --box-out its
// picture, taken while it is up (the last box's, when several come up).
void ShowMessageBox(const PLAT_MESSAGEBOX* box, void* user) {
  std::printf("message box \"%s\": %s\n", Narrow(box->caption ? box->caption : u"").c_str(),
              Narrow(box->text ? box->text : u"").c_str());
  auto* session = static_cast<Session*>(user);
  const std::string& out = session->run->boxOut;
  if (out.empty()) return;
  if (!box->window) {
    std::fprintf(stderr, "uishot: the message box has no window\n");
    session->failed = true;
    return;
  }
  // A box without Cancel cannot be closed from its caption.
  const UINT close = GetMenuState(GetSystemMenu(box->window, FALSE), SC_CLOSE, MF_BYCOMMAND);
  const bool closeEnabled = (close & (MF_GRAYED | MF_DISABLED)) == 0;
  if (Picture(box->window, out, closeEnabled))
    session->boxPictured = true;
  else
    session->failed = true;
}

BOOL WhenIdle(HWND dialog, void* user) {
  auto* session = static_cast<Session*>(user);
  if (session->sheet) {
    // A popup an action opened: it gets the actions left, once.
    for (HWND seen : session->popups)
      if (seen == dialog) return FALSE;  // done with: closed as by Escape
    session->popups.push_back(dialog);
    Work(session, dialog);
    // Ended by an action: its loop stops by itself.
    return !IsWindowVisible(dialog);
  }
  HWND sheet = GetAncestor(dialog, GA_ROOT);
  if (!SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)) return FALSE;
  session->sheet = sheet;
  const Uishot_PropertiesRun& run = *session->run;
  HWND tabs = TabsOf(sheet);
  const int pages = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  if (run.page >= pages) {
    std::fprintf(stderr, "uishot: the sheet has no page %d (its pages are 0 to %d)\n", run.page,
                 pages - 1);
    session->failed = true;
  } else {
    SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(run.page), 0);
    Plat_PumpMessages();
    Work(session, sheet);
  }
  SendMessageW(sheet, PSM_PRESSBUTTON, run.ok && !session->failed ? PSBTN_OK : PSBTN_CANCEL, 0);
  return TRUE;
}

std::vector<BYTE> PrinterInfo(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) buffer.clear();
  return buffer;
}

}  // namespace

bool Uishot_ParseAction(const std::string& text, Uishot_Action* action) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const std::string kind = text.substr(0, colon);
  std::string rest = text.substr(colon + 1);
  const size_t equals = rest.find('=');
  const std::string id = rest.substr(0, equals);
  char* end = nullptr;
  const long control = std::strtol(id.c_str(), &end, 10);
  if (id.empty() || *end || control <= 0 || control > 0xFFFF) return false;
  action->control = static_cast<int>(control);
  action->text = equals == std::string::npos ? u"" : Wide(rest.substr(equals + 1));
  if (kind == "click" && equals == std::string::npos) {
    action->kind = Uishot_Action::kClick;
    return true;
  }
  if (kind == "drop" && equals == std::string::npos) {
    action->kind = Uishot_Action::kDrop;
    return true;
  }
  if (equals == std::string::npos) return false;
  if (kind == "select") {
    action->kind = Uishot_Action::kSelect;
    return true;
  }
  if (kind == "type") {
    action->kind = Uishot_Action::kType;
    return true;
  }
  if (kind == "file") {
    action->kind = Uishot_Action::kFile;
    return true;
  }
  return false;
}

int Uishot_DocumentProperties(const Uishot_PropertiesRun& run) {
  HANDLE printer = nullptr;
  std::u16string name = run.printer;
  // The spooler hands the printer's own sheet a handle with the right to
  // administer the printer when the user has it, else a plain one and the
  // sheet is told the settings cannot be changed.
  PRINTER_DEFAULTSW administer = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  bool mayAdminister = run.device && OpenPrinterW(name.c_str(), &printer, &administer);
  if (!mayAdminister && !OpenPrinterW(name.c_str(), &printer, nullptr)) {
    std::fprintf(stderr, "uishot: no printer \"%s\"\n", Narrow(name).c_str());
    return 1;
  }
  HMODULE core = LoadLibraryW(Wide(run.coreLibrary).c_str());
  auto properties =
      core ? reinterpret_cast<LONG(WINAPI*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD)>(
                 GetProcAddress(core, "DrvDocumentProperties"))
           : nullptr;
  if (!properties) {
    std::fprintf(stderr, "uishot: cannot load %s\n", run.coreLibrary.c_str());
    if (core) FreeLibrary(core);
    ClosePrinter(printer);
    return 1;
  }
  std::vector<BYTE> info = PrinterInfo(printer);
  const DEVMODEW* stored =
      info.empty() ? nullptr : reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
  auto out = std::make_unique<DMode_DriverDevMode>();
  Session session;
  session.run = &run;
  Plat_SetDialogIdleHandler(WhenIdle, &session);
  Plat_SetMessageBoxHook(ShowMessageBox, &session);
  LONG answer = CPSUI_CANCEL;
  if (run.device) {
    // The printer's own properties: the sheet the spooler opens for them.
    auto sheets = reinterpret_cast<LONG(WINAPI*)(PPROPSHEETUI_INFO, LPARAM)>(
        GetProcAddress(core, "DrvDevicePropertySheets"));
    DEVICEPROPERTYHEADER header = {sizeof header,
                                   static_cast<WORD>(mayAdminister ? 0 : DPS_NOPERMISSION), printer,
                                   name.data()};
    DWORD result = 0;
    if (sheets)
      answer = CommonPropertySheetUIW(nullptr, reinterpret_cast<PFNPROPSHEETUI>(sheets),
                                      reinterpret_cast<LPARAM>(&header), &result) < 0
                   ? CPSUI_CANCEL
                   : static_cast<LONG>(result);
  } else {
    answer =
        properties(nullptr, printer, name.data(), &out->dmPublic, const_cast<DEVMODEW*>(stored),
                   DM_PROMPT | DM_COPY | (stored ? DM_MODIFY : 0));
  }
  Plat_SetMessageBoxHook(nullptr, nullptr);
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  int rc = 0;
  if (session.failed || !session.sheet) {
    if (!session.sheet) std::fprintf(stderr, "uishot: the sheet did not open\n");
    rc = 1;
  } else if (!run.boxOut.empty() && !session.boxPictured) {
    std::fprintf(stderr, "uishot: no message box came up\n");
    rc = 1;
  } else if (run.ok) {
    std::printf("%s properties: %s\n", run.device ? "printer" : "document",
                answer == CPSUI_OK ? "OK" : "not accepted");
    if (answer != CPSUI_OK) rc = 1;
  }
  if (rc == 0 && run.ok && run.store) {
    // The printer's own settings from now on, as the spooler keeps them.
    PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE admin = nullptr;
    rc = 1;
    if (OpenPrinterW(name.c_str(), &admin, &access)) {
      info = PrinterInfo(admin);
      if (!info.empty()) {
        reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = &out->dmPublic;
        if (SetPrinterW(admin, 2, info.data(), 0)) {
          std::printf("stored as the settings of \"%s\"\n", Narrow(name).c_str());
          rc = 0;
        }
      }
      ClosePrinter(admin);
    }
    if (rc)
      std::fprintf(stderr, "uishot: the settings cannot be stored (error %u)\n",
                   static_cast<unsigned>(GetLastError()));
  }
  FreeLibrary(core);
  ClosePrinter(printer);
  return rc;
}
