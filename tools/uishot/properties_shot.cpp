#include "tools/uishot/properties_shot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/devmode_records.h"
#include "platform/win_base.h"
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

// What the user does once the sheet waits for the first time.
struct Session {
  const Uishot_PropertiesRun* run;
  bool acted = false;
  bool failed = false;
};

bool Act(HWND page, const Uishot_Action& action) {
  HWND control = GetDlgItem(page, action.control);
  if (!control) {
    std::fprintf(stderr, "uishot: the page has no control %d\n", action.control);
    return false;
  }
  switch (action.kind) {
    case Uishot_Action::kClick:
      if (Plat_UserClick(control)) return true;
      break;
    case Uishot_Action::kType:
      if (Plat_UserType(control, action.text.c_str()) >= 0) return true;
      break;
    case Uishot_Action::kSelect: {
      const int count = static_cast<int>(SendMessageW(control, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        WCHAR text[256] = {};
        SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        if (std::u16string(text).rfind(action.text, 0) == 0) return Plat_UserSelect(control, i);
      }
      std::fprintf(stderr, "uishot: list %d has no item \"%s\"\n", action.control,
                   Narrow(action.text).c_str());
      return false;
    }
  }
  std::fprintf(stderr, "uishot: control %d refused the action\n", action.control);
  return false;
}

bool Picture(HWND sheet, const std::string& out) {
  HBITMAP client = Plat_CaptureWindow(sheet);
  if (!client) return false;
  WCHAR title[256] = {};
  GetWindowTextW(sheet, title, 256);
  HBITMAP framed = Uishot_Frame(client, title, true);
  DeleteObject(client);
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

BOOL WhenIdle(HWND dialog, void* user) {
  auto* session = static_cast<Session*>(user);
  // A popup the actions opened: the user closes it.
  if (session->acted) return FALSE;
  HWND sheet = GetAncestor(dialog, GA_ROOT);
  if (!SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)) return FALSE;
  session->acted = true;
  const Uishot_PropertiesRun& run = *session->run;
  SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(run.page), 0);
  HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  for (const Uishot_Action& action : run.actions)
    if (!page || !Act(page, action)) {
      session->failed = true;
      break;
    }
  Plat_PumpMessages();
  if (!session->failed && !run.out.empty() && !Picture(sheet, run.out)) session->failed = true;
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
  if (equals == std::string::npos) return false;
  if (kind == "select") {
    action->kind = Uishot_Action::kSelect;
    return true;
  }
  if (kind == "type") {
    action->kind = Uishot_Action::kType;
    return true;
  }
  return false;
}

int Uishot_DocumentProperties(const Uishot_PropertiesRun& run) {
  HANDLE printer = nullptr;
  std::u16string name = run.printer;
  if (!OpenPrinterW(name.c_str(), &printer, nullptr)) {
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
  Session session{&run};
  Plat_SetDialogIdleHandler(WhenIdle, &session);
  const LONG answer =
      properties(nullptr, printer, name.data(), &out->dmPublic, const_cast<DEVMODEW*>(stored),
                 DM_PROMPT | DM_COPY | (stored ? DM_MODIFY : 0));
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  int rc = 0;
  if (session.failed || !session.acted) {
    if (!session.acted) std::fprintf(stderr, "uishot: the sheet did not open\n");
    rc = 1;
  } else if (run.ok) {
    std::printf("document properties: %s\n", answer == CPSUI_OK ? "OK" : "not accepted");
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
