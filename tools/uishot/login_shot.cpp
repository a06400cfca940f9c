/*
 * Builds a made-up login form from the requested items, stores it for the printer and opens the
 * login dialog on it, so that a caller's function can picture the window. Uishot_ParseLoginItem
 * turns one piece of text into an item, and Uishot_LoginDialog has SampleItem fill one form entry
 * for each item it stores. The dialog call returns only once the dialog has closed, so the picture
 * is taken from inside it: TakeLogin runs as the idle handler and passes the result back through a
 * Shot on the caller's stack. The messages, the dialog library and the start-up load must be in
 * place before the dialog opens, and are given back after it.
 */
#include "tools/uishot/login_shot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/auth/middle_server.h"
#include "common/devmode_reset.h"
#include "common/oemdev.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/devcomm/middle_server_answers.h"
#include "uiproc/devcomm/middle_server_dialog.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/startup/startup_loader.h"

namespace {

// Copies at most N - 1 characters and leaves the last byte as it was, so a text that fills the
// field ends properly only if that byte is already zero. "Print" put into a field of 4 becomes
// "Pri".
template <size_t N>
void Put(CHAR (&field)[N], const char* text) {
  std::strncpy(field, text, N - 1);
}

// A sample item of each kind, as a device's middle server describes it.
void SampleItem(const Uishot_LoginItem& wanted, int index, MiddleServerFormItem* item) {
  // Indexed by the item type itself, so the empty entry at 0 is only there to make type 1 land on
  // "Employee number".
  static const char* const kLabels[] = {
      "",        "Employee number", "Copies to charge", "Colour print", "Print date", "Notice",
      "Project", "Cost table",      "Separator",        "User name",    "Password"};
  item->nType = static_cast<BYTE>(wanted.type);
  // An item need not come from the parser, so the range is checked again before the table is read.
  Put(item->szLabel, wanted.type >= 1 && wanted.type <= 10 ? kLabels[wanted.type] : "Item");
  // The index keeps the keys of a form distinct: the third item gets "key2".
  std::snprintf(item->szKey, sizeof item->szKey, "key%d", index);
  item->nVisibility = 1;
  // Required wins when an item is marked both required and disabled.
  item->nInputMode = wanted.required ? 3 : wanted.disabled ? 4 : 1;
  switch (wanted.type) {
    case MS_ITEM_TYPE_TEXT:
      Put(item->Text.szDefault, "A-1024");
      item->Text.nEntryStyle = static_cast<BYTE>(wanted.variant ? wanted.variant : 1);
      item->Text.nCharClass = 2;
      break;
    case MS_ITEM_TYPE_NUMBER:
      item->Number.nDefault = 3;
      item->Number.nEntryStyle = static_cast<BYTE>(wanted.variant ? wanted.variant : 1);
      item->Number.nMinimum = 1;
      item->Number.nMaximum = 99;
      break;
    case MS_ITEM_TYPE_CHOICE:
      item->Choice.nDefault = 1;
      Put(item->Choice.szFirst, "Yes");
      Put(item->Choice.szSecond, "No");
      break;
    case MS_ITEM_TYPE_DATE_TIME:
      item->nDateFormat = static_cast<BYTE>(wanted.variant ? wanted.variant : 4);
      item->Date.nYear = 2026;
      Put(item->Date.szMonth, "12");
      Put(item->Date.szDay, "17");
      Put(item->Date.szHour, "9");
      Put(item->Date.szMinute, "30");
      Put(item->Date.szZoneHours, "+1");
      Put(item->Date.szZoneMinutes, "0");
      break;
    case MS_ITEM_TYPE_NOTE:
      Put(item->szNote, "Jobs are held until you log in at the printer.");
      break;
    case MS_ITEM_TYPE_LIST: {
      static const char* const kEntries[][2] = {{"P-100", "Annual report"},
                                                {"P-200", "Product launch"},
                                                {"P-300", "Training"},
                                                {"P-400", "Internal"}};
      item->List.nCount = 4;
      for (int i = 0; i < 4; ++i) {
        Put(item->List.Entries[i].szKey, kEntries[i][0]);
        Put(item->List.Entries[i].szText, kEntries[i][1]);
      }
      // No entry has the key "none", so variant 1 gives a list whose default matches nothing;
      // otherwise the second entry is the default.
      Put(item->List.szDefaultKey, wanted.variant == 1 ? "none" : "P-200");
      break;
    }
    case MS_ITEM_TYPE_USER_NAME:
      Put(item->User.szDefault, "alice");
      break;
    default:
      break;
  }
}

struct Shot {
  const std::function<int(HWND)>* picture;
  int result = 1;
  bool taken = false;
};

// Called while the dialog waits for input. Only the first call takes a picture; a further call
// just repeats the cancel.
BOOL TakeLogin(HWND dialog, void* context) {
  auto* shot = static_cast<Shot*>(context);
  if (shot->taken) return FALSE;
  shot->taken = true;
  shot->result = (*shot->picture)(dialog);
  return FALSE;  // cancelled as by Escape
}

}  // namespace

// Reads the type, then an optional variant, then the marks, and writes to item only when the whole
// text is valid. "1.2!" gives type 1, variant 2, required; "11" and "1.10" are out of range.
bool Uishot_ParseLoginItem(const std::string& text, Uishot_LoginItem* item) {
  Uishot_LoginItem parsed;
  char* end = nullptr;
  const long type = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || type < 1 || type > 10) return false;
  parsed.type = static_cast<int>(type);
  if (*end == '.') {
    const char* start = end + 1;
    const long variant = std::strtol(start, &end, 10);
    // A dot must be followed by a digit, so "4." is refused.
    if (end == start || variant < 0 || variant > 9) return false;
    parsed.variant = static_cast<int>(variant);
  }
  // The marks may come in either order and may repeat.
  for (; *end; ++end) {
    if (*end == '!')
      parsed.required = true;
    else if (*end == '~')
      parsed.disabled = true;
    else
      return false;
  }
  *item = parsed;
  return true;
}

int Uishot_LoginDialog(const Uishot_LoginRun& run, const std::function<int(HWND)>& picture) {
  HMODULE templates = LoadLibraryW((run.driverDir + u"QUARTENS.DLL").c_str());
  if (!templates) {
    std::fprintf(stderr, "uishot: the driver folder lacks QUARTENS.DLL\n");
    return 1;
  }
  // The library's start-up load of the model file beside it: messages,
  // display strings, the model's switches and the secret encoding.
  Ui_AllocMessagePool();
  Kpd_LoadUiConfig(templates);
  Ui_SetDialogLibInstance(templates);
  int rc = 1;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(run.printer.c_str()), &printer, nullptr)) {
    std::fprintf(stderr, "uishot: no printer of that name\n");
  } else {
    auto form = std::make_unique<MiddleServerForm>();
    Put(form->szFormId, "form-1");
    Put(form->szSettingId, "setting-1");
    form->nCount = static_cast<WORD>(run.items.size());
    for (size_t i = 0; i < run.items.size() && i < MS_FORM_MAX_ITEMS; ++i)
      SampleItem(run.items[i], static_cast<int>(i), &form->Items[i]);
    // As the device query chain keeps a fetched form.
    Auth_WriteControlInfo(printer, 7, form.get());
    Auth_WriteRenewalFlag(printer, nullptr, 7);
    Auth_CacheMiddleServerForm(printer, nullptr, form.get());
    OEMDEV settings;
    DMode_CopyDefaultOemDev(&settings);
    // Kind 0 is the public user.
    settings.byUserKind = run.publicUser ? 0 : 1;
    DMode_DeviceOptionBlock options{};
    LPVOID cache = XAPICom_Create();
    Shot shot{&picture};
    // Set before the popup call, which blocks until the dialog closes, and cleared right after it
    // because the handler holds a pointer to the local shot.
    Plat_SetDialogIdleHandler(TakeLogin, &shot);
    Popup_MiddleServerAuthenticDlg(printer, &settings, &options, cache);
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    XAPICom_Delete(cache);
    // taken separates a dialog that never opened from a picture function that itself reported
    // failure; without a picture rc stays 1.
    if (!shot.taken)
      std::fprintf(stderr, "uishot: the login dialog did not open\n");
    else
      rc = shot.result;
    ClosePrinter(printer);
  }
  // Reached whether or not the printer opened. The library is unregistered and the loaded data
  // freed before the library itself goes.
  Ui_SetDialogLibInstance(nullptr);
  Ui_FreeStartupLoad();
  Ui_FreeMessagePool();
  FreeLibrary(templates);
  return rc;
}
