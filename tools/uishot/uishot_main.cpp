// uishot: pictures of the user interface as PNG files.
//
//   uishot dialog MODULE ID [--out FILE]
//       a dialog template of a resource library, as it shows with no
//       procedure behind it (a child template is shown in a frame of its
//       size)
//   uishot sheet MODULE ID[,ID...] [--title TEXT] [--page N] [--out FILE]
//       a property sheet whose pages are the library's templates, page N
//       (from 0) in front
//
//   uishot properties PRINTER [--device] [--page N] [ACTION...] [--ok [--store]]
//                  [--controls] [--out FILE] [--box-out FILE]
//       the driver's document properties of the printer (with --device,
//       the printer's own properties, where --store has no place): page N
//       in front, the actions done in order on the window in front
//       (select:ID=TEXT picks the item of list ID whose text begins with
//       TEXT (the tab of a tab control, the row of a list view),
//       type:ID=TEXT types into field ID, click:ID clicks button ID,
//       file:ID=PATH clicks button ID and picks PATH in the file dialog it
//       opens, drop:ID opens the list of combo box ID, which the picture
//       then shows over the window; the
//       controls of a dialog inside the page count as the page's, a shown
//       one's first). A
//       click that opens a popup puts the popup in front: the actions after
//       it are done in the popup, and a click there may open the next popup
//       of a chain; a click that closes a popup (its OK or Cancel) gives the
//       actions left back to the window behind it. When the actions are
//       done, the window in front (the sheet with its page, or the topmost
//       popup) is pictured, --controls lists its controls, the popups still
//       open are closed as by Escape, then the sheet is closed with OK
//       (--ok, with --store the result becomes the printer's settings) or
//       Cancel. An action on a control that is missing, disabled or of the
//       wrong kind stops the run with the reason. --store without --ok is
//       refused: a cancelled sheet leaves nothing to store. A message box an
//       action brings up is named with its text; --box-out pictures it while
//       it is up (the last one, when several come up), and fails the run
//       when none comes up.
//
//   uishot wait [PRINTER] [--message ID] [--cancel] [--out FILE]
//       the wait dialog the driver shows while it waits for the device
//       (the printer's name as its caption, the model file's messages),
//       with --message the message of that id shown after the start, with
//       --cancel its Cancel button enabled (as while a sleeping device is
//       waited for)
//
//   uishot login PRINTER --items ITEM[,ITEM...] [--public] [--out FILE]
//       the middle-server login dialog as a print job opens it, for a
//       sample form of the items listed (each TYPE[.VARIANT][!][~]: the item
//       type 1 to 10, the entry style of a text or number item or the format
//       of a date item, "!" required, "~" disabled), stored for the printer
//       with its default answers; --public: the user chose the public user
//
//   uishot popup PRINTER blank|docname|secure|usersetting [--out FILE]
//       a popup a printing document opens: the blank page question, the
//       document name, the secure print User Setting of print time, or the
//       User Setting opened outside a sheet, for a sample secure print job
//       of the printer's default settings
//
//   uishot paper MODULE [NAME=VALUE...] [--out FILE]
//       the paper picture of the preview pane (244 x 226) for the default
//       document settings of QUARTEND.KPD beside the tool's driver folder,
//       with the settings named changed; MODULE is the image library
//
// MODULE is a library path (or a file name found in the driver folder
// beside the tool). The picture includes the window frame and caption the
// system would draw around the window.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_prsht.h"
#include "platform/win_resource.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "platform/win_user_draw.h"
#include "tools/uishot/login_shot.h"
#include "tools/uishot/paper_shot.h"
#include "tools/uishot/png_picture.h"
#include "tools/uishot/popup_shot.h"
#include "tools/uishot/properties_shot.h"
#include "tools/uishot/wait_shot.h"

namespace {

int Usage() {
  std::fprintf(
      stderr,
      "usage: uishot dialog MODULE ID [--out FILE]\n"
      "       uishot sheet MODULE ID[,ID...] [--title TEXT] [--page N] [--out FILE]\n"
      "       uishot properties PRINTER [--device] [--page N] [ACTION...] [--ok [--store]]\n"
      "                         [--controls] [--out FILE] [--box-out FILE]\n"
      "         ACTION: select:ID=TEXT, type:ID=TEXT, click:ID, file:ID=PATH or drop:ID,\n"
      "         done on the window in front (a click that opens a popup puts it in\n"
      "         front); the window in front at the end is pictured\n"
      "       uishot wait [PRINTER] [--message ID] [--cancel] [--out FILE]\n"
      "       uishot login PRINTER --items ITEM[,ITEM...] [--public] [--out FILE]\n"
      "         ITEM: TYPE[.VARIANT][!][~] (type 1 to 10; ! required, ~ disabled)\n"
      "       uishot popup PRINTER blank|docname|secure|usersetting [--out FILE]\n"
      "       uishot paper MODULE [NAME=VALUE...] [--out FILE]\n"
      "       uishot --help   what each form does, and how to change the settings\n"
      "                       the main job prints with\n");
  return 2;
}

// The whole story, for --help: what each form pictures and how a change
// made in the sheet reaches the main job.
int Help() {
  std::fputs(
      "uishot renders the driver's windows to PNG pictures, as a user would see them.\n"
      "\n"
      "uishot properties PRINTER [--device] [--page N] [ACTION...] [--ok [--store]]\n"
      "                  [--controls] [--out FILE] [--box-out FILE]\n"
      "  Opens the document properties of PRINTER (--device: the printer's own\n"
      "  properties) with page N (from 0) in front, does the actions in order on\n"
      "  the window in front, and pictures the window in front at the end:\n"
      "    select:ID=TEXT  picks the item of list ID (a tab of a tab control, a row\n"
      "                    of a list view) whose text begins with TEXT\n"
      "    type:ID=TEXT    types TEXT into field ID\n"
      "    click:ID        clicks button ID; a popup it opens comes in front, and\n"
      "                    the popup's OK or Cancel hands the actions left back\n"
      "    file:ID=PATH    clicks button ID and picks PATH in the file dialog\n"
      "    drop:ID         opens the list of combo box ID: the picture shows it open\n"
      "                    over the window (an action after it closes it again)\n"
      "  --controls lists the controls of the window in front (their ids).\n"
      "  A message box an action brings up (a question, a warning) is named with\n"
      "  its text and answered by its default button. --box-out FILE pictures it\n"
      "  as it shows while it is up (the last one, when several come up); the run\n"
      "  fails when none comes up. For example the question after a long paper:\n"
      "    uishot properties \"Office Colour MFP\" --page 1 select:1000=Custom \\\n"
      "      type:1336=100.0 type:1337=600.0 click:1 --box-out question.png\n"
      "  Without --ok the sheet is closed with Cancel: whatever the actions chose\n"
      "  is forgotten and the picture is all that is left.\n"
      "  --ok     closes the sheet with OK, as the user accepts the settings, and\n"
      "           says whether the driver took them.\n"
      "  --store  (with --ok, document properties only) keeps the accepted\n"
      "           settings as the printer's own document settings. The main job\n"
      "           (mainjob, scripts/run-main-job.sh) prints with the printer's\n"
      "           settings: this is how to change what it prints. For example\n"
      "             uishot properties \"Office Colour MFP\" --page 1 select:1000=A3 \\\n"
      "               --ok --store --out basics.png\n"
      "           makes the next main job print on A3 (scripts/basics-job.sh does\n"
      "           the same with copies and landscape too).\n"
      "\n"
      "uishot dialog MODULE ID [--out FILE]\n"
      "  A dialog template of a resource library, with no procedure behind it.\n"
      "uishot sheet MODULE ID[,ID...] [--title TEXT] [--page N] [--out FILE]\n"
      "  A property sheet whose pages are the library's templates.\n"
      "uishot wait [PRINTER] [--message ID] [--cancel] [--out FILE]\n"
      "  The wait dialog the driver shows while it waits for the device.\n"
      "uishot login PRINTER --items ITEM[,ITEM...] [--public] [--out FILE]\n"
      "  The middle-server login dialog for a sample form (ITEM: TYPE[.VARIANT][!][~],\n"
      "  type 1 to 10, ! required, ~ disabled).\n"
      "uishot popup PRINTER blank|docname|secure|usersetting [--out FILE]\n"
      "  A popup a printing document opens.\n"
      "uishot paper MODULE [NAME=VALUE...] [--out FILE]\n"
      "  The paper picture of the preview pane for the settings named.\n"
      "\n"
      "MODULE is a library path, or a file name found in the driver folder beside\n"
      "the tool. The printers and their settings live in the state root\n"
      "($QUARTEN_ROOT, by default ~/.local/state/quarten).\n",
      stdout);
  return 0;
}

std::u16string Wide(const std::string& s) {
  std::u16string out;
  int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), (int)s.size(), nullptr, 0);
  out.resize((size_t)std::max(n, 0));
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), (int)s.size(), out.data(), n);
  return out;
}

std::string Narrow(const std::u16string& s) {
  std::string out;
  int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), (int)s.size(), nullptr, 0, nullptr, nullptr);
  out.resize((size_t)std::max(n, 0));
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, s.c_str(), (int)s.size(), out.data(), n, nullptr, nullptr);
  return out;
}

// A file of the driver folder beside the tool.
std::u16string BesideTool(const std::u16string& file) {
  WCHAR self[1024];
  DWORD n = GetModuleFileNameW(nullptr, self, 1024);
  std::u16string path(self, n);
  size_t slash = path.find_last_of(u'/');
  if (slash == std::u16string::npos) return file;
  return path.substr(0, slash) + u"/../driver/" + file;
}

// A library found by path, else in the driver folder beside the tool.
HMODULE LoadModule(const std::string& name) {
  std::u16string wide = Wide(name);
  HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module || name.find('/') != std::string::npos) return module;
  WCHAR self[1024];
  DWORD n = GetModuleFileNameW(nullptr, self, 1024);
  std::u16string path(self, n);
  size_t slash = path.find_last_of(u'/');
  if (slash == std::u16string::npos) return nullptr;
  path = path.substr(0, slash) + u"/../driver/" + wide;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

bool Number(const std::string& text, int* value) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end || v < 0 || v > 0xFFFF) return false;
  *value = (int)v;
  return true;
}

INT_PTR CALLBACK Quiet(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

LRESULT CALLBACK Host(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::u16string TextOf(HWND hwnd) {
  WCHAR buffer[512];
  int n = GetWindowTextW(hwnd, buffer, 512);
  return std::u16string(buffer, (size_t)std::max(n, 0));
}

// Frames and writes the picture of a top-level window.
int Write(HWND window, const std::string& out) {
  HBITMAP client = Plat_CaptureWindow(window);
  if (!client) {
    std::fprintf(stderr, "uishot: no picture of the window\n");
    return 1;
  }
  DWORD style = (DWORD)GetWindowLongW(window, GWL_STYLE);
  // A greyed Close item of the system menu greys the caption's Close box.
  HMENU menu = GetSystemMenu(window, FALSE);
  const bool closeEnabled =
      !menu || (GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
  HBITMAP framed =
      Uishot_Frame(client, TextOf(window), (style & WS_CAPTION) == WS_CAPTION, closeEnabled);
  DeleteObject(client);
  std::string error;
  BITMAP bm{};
  GetObjectW(framed, sizeof bm, &bm);
  bool ok = framed && Uishot_WritePng(framed, out, error);
  if (framed) DeleteObject(framed);
  if (!ok) {
    std::fprintf(stderr, "uishot: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s (%d x %d)\n", out.c_str(), (int)bm.bmWidth, (int)bm.bmHeight);
  return 0;
}

int Dialog(HMODULE module, int id, const std::string& out) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
  if (!found) {
    std::fprintf(stderr, "uishot: the library has no dialog %d\n", id);
    return 1;
  }
  const auto* t = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
  if (!t || SizeofResource(module, found) < 18) {
    std::fprintf(stderr, "uishot: dialog %d is cut short\n", id);
    return 1;
  }
  DWORD style = t[0] == 1 && t[1] == 0xFFFF ? *reinterpret_cast<const DWORD*>(t + 6)
                                            : *reinterpret_cast<const DWORD*>(t);
  HWND parent = nullptr;
  if (style & WS_CHILD) {
    // A page or an embedded dialog: shown in a plain window of its size.
    WNDCLASSW wc{};
    wc.lpfnWndProc = Host;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    wc.lpszClassName = u"UishotHost";
    RegisterClassW(&wc);
    parent = CreateWindowExW(0, u"UishotHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                             nullptr, nullptr, nullptr);
  }
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(id), parent, Quiet, 0);
  if (!dialog) {
    std::fprintf(stderr, "uishot: dialog %d cannot be created (error %u)\n", id,
                 (unsigned)GetLastError());
    return 1;
  }
  ShowWindow(dialog, SW_SHOWNA);
  HWND picture = dialog;
  if (parent) {
    RECT r;
    GetWindowRect(dialog, &r);
    SetWindowPos(parent, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    picture = parent;
  }
  std::string file = out.empty() ? "dialog" + std::to_string(id) + ".png" : out;
  int rc = Write(picture, file);
  DestroyWindow(parent ? parent : dialog);
  return rc;
}

// The sheet is modal: its picture is taken the first time it waits for
// the user, then it is cancelled.
struct SheetShot {
  std::string out;
  int result = 1;
  bool taken = false;
};

SheetShot* g_shot = nullptr;

BOOL TakeSheet(HWND dialog, void*) {
  if (!g_shot || g_shot->taken) return FALSE;
  g_shot->taken = true;
  HWND top = GetAncestor(dialog, GA_ROOT);
  g_shot->result = Write(top, g_shot->out);
  return FALSE;
}

int Sheet(HMODULE module, const std::vector<int>& ids, const std::u16string& title, int page,
          const std::string& out) {
  std::vector<HPROPSHEETPAGE> pages;
  for (int id : ids) {
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.hInstance = module;
    psp.pszTemplate = MAKEINTRESOURCEW(id);
    psp.pfnDlgProc = Quiet;
    HPROPSHEETPAGE h = CreatePropertySheetPageW(&psp);
    if (!h) {
      std::fprintf(stderr, "uishot: page %d cannot be made\n", id);
      return 1;
    }
    pages.push_back(h);
  }
  PROPSHEETHEADERW psh{};
  psh.dwSize = sizeof psh;
  psh.dwFlags = PSH_NOAPPLYNOW | PSH_PROPTITLE;
  psh.pszCaption = title.c_str();
  psh.nPages = (UINT)pages.size();
  psh.nStartPage = (UINT)page;
  psh.phpage = pages.data();
  SheetShot shot;
  shot.out = out.empty() ? "sheet.png" : out;
  g_shot = &shot;
  Plat_SetDialogIdleHandler(TakeSheet, nullptr);
  INT_PTR ended = PropertySheetW(&psh);
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  g_shot = nullptr;
  if (ended < 0 && !shot.taken) {
    std::fprintf(stderr, "uishot: the sheet cannot be shown (error %u)\n",
                 (unsigned)GetLastError());
    return 1;
  }
  return shot.result;
}

}  // namespace

int Paper(int argc, char** argv) {
  HMODULE images = LoadModule(argv[2]);
  if (!images) {
    std::fprintf(stderr, "uishot: cannot load %s\n", argv[2]);
    return 1;
  }
  std::vector<std::string> settings;
  std::string out = "paper.png";
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc)
      out = argv[++i];
    else
      settings.push_back(arg);
  }
  int rc = Uishot_PaperPicture(images, BesideTool(u"QUARTEND.KPD"), settings, 244, 226, out);
  FreeLibrary(images);
  return rc;
}

int Properties(int argc, char** argv) {
  Uishot_PropertiesRun run;
  run.printer = Wide(argv[2]);
  run.coreLibrary = Narrow(BesideTool(u"QUARTENC.DLL"));
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    Uishot_Action action{};
    if (arg == "--out" && i + 1 < argc)
      run.out = argv[++i];
    else if (arg == "--box-out" && i + 1 < argc)
      run.boxOut = argv[++i];
    else if (arg == "--page" && i + 1 < argc && Number(argv[i + 1], &run.page))
      ++i;
    else if (arg == "--ok")
      run.ok = true;
    else if (arg == "--store")
      run.store = true;
    else if (arg == "--controls")
      run.controls = true;
    else if (arg == "--device")
      run.device = true;
    else if (Uishot_ParseAction(arg, &action))
      run.actions.push_back(action);
    else
      return Usage();
  }
  // --store keeps what OK accepts: without --ok the sheet is cancelled.
  if (run.store && !run.ok) {
    std::fputs(
        "uishot: --store needs --ok: it keeps the settings the sheet accepts with OK, and\n"
        "without --ok the sheet is cancelled, so there would be nothing to store\n",
        stderr);
    return 2;
  }
  // What --store keeps are document settings.
  if (run.device && run.store) return Usage();
  return Uishot_DocumentProperties(run);
}

int Wait(int argc, char** argv) {
  Uishot_WaitRun run;
  std::string out = "wait.png";
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (arg == "--message" && i + 1 < argc && Number(argv[i + 1], &run.message))
      ++i;
    else if (arg == "--cancel")
      run.cancel = true;
    else if (arg[0] != '-' && run.printer.empty())
      run.printer = Wide(arg);
    else
      return Usage();
  }
  run.driverDir = BesideTool(u"");
  return Uishot_WaitDialog(run, [&out](HWND dialog) { return Write(dialog, out); });
}

int Login(int argc, char** argv) {
  Uishot_LoginRun run;
  run.printer = Wide(argv[2]);
  std::string out = "login.png";
  bool listed = false;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--public") {
      run.publicUser = true;
    } else if (arg == "--items" && i + 1 < argc) {
      listed = true;
      const std::string list = argv[++i];
      for (size_t start = 0; start < list.size();) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        Uishot_LoginItem item;
        if (!Uishot_ParseLoginItem(list.substr(start, comma - start), &item)) return Usage();
        run.items.push_back(item);
        start = comma + 1;
      }
    } else {
      return Usage();
    }
  }
  if (!listed) return Usage();
  run.driverDir = BesideTool(u"");
  return Uishot_LoginDialog(run, [&out](HWND dialog) { return Write(dialog, out); });
}

int Popup(int argc, char** argv) {
  Uishot_PopupRun run;
  run.printer = Wide(argv[2]);
  run.which = argv[3];
  if (!Uishot_IsPrintPopup(run.which)) return Usage();
  std::string out = run.which + ".png";
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc)
      out = argv[++i];
    else
      return Usage();
  }
  run.driverDir = BesideTool(u"");
  return Uishot_PrintPopup(run, [&out](HWND dialog) { return Write(dialog, out); });
}

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))
    return Help();
  if (argc >= 4 && std::string(argv[1]) == "popup") return Popup(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "wait") return Wait(argc, argv);
  if (argc >= 3 && std::string(argv[1]) == "login") return Login(argc, argv);
  if (argc >= 3 && std::string(argv[1]) == "paper") return Paper(argc, argv);
  if (argc >= 3 && std::string(argv[1]) == "properties") return Properties(argc, argv);
  if (argc < 4) return Usage();
  std::string mode = argv[1];
  std::string out, titleText = "Properties";
  int page = 0;
  for (int i = 4; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (arg == "--title" && i + 1 < argc)
      titleText = argv[++i];
    else if (arg == "--page" && i + 1 < argc && Number(argv[i + 1], &page))
      ++i;
    else
      return Usage();
  }
  HMODULE module = LoadModule(argv[2]);
  if (!module) {
    std::fprintf(stderr, "uishot: cannot load %s\n", argv[2]);
    return 1;
  }
  std::vector<int> ids;
  std::string list = argv[3];
  for (size_t start = 0; start <= list.size();) {
    size_t comma = list.find(',', start);
    std::string item =
        list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int id;
    if (!Number(item, &id)) return Usage();
    ids.push_back(id);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  int rc;
  if (mode == "dialog" && ids.size() == 1)
    rc = Dialog(module, ids[0], out);
  else if (mode == "sheet")
    rc = Sheet(module, ids, Wide(titleText), page, out);
  else
    rc = Usage();
  FreeLibrary(module);
  return rc;
}
