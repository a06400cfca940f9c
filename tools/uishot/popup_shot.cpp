/*
 * Opens one of four print-time popups on the printer's default settings, altered to suit, and lets
 * a caller's function picture it. Uishot_PrintPopup loads both driver libraries and the start-up
 * data, prepares the settings, and then blocks in the popup call while Take, the idle handler,
 * takes the picture and later ends the popup. A Shot on the stack carries the result back.
 */
#include "tools/uishot/popup_shot.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/device_settings_data.h"
#include "common/devmode_reset.h"
#include "common/oemdev.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/print_time_popups.h"
#include "uiproc/startup/startup_loader.h"

namespace {

struct Shot {
  const std::function<int(HWND)>* picture;
  int result = 1;
  bool taken = false;
};

// The first call takes the picture and returns TRUE, so the popup stays open; the next one ends
// it.
BOOL Take(HWND dialog, void* context) {
  auto* shot = static_cast<Shot*>(context);
  if (shot->taken) {
    // The blank page question ends only with Yes or No.
    if (HWND no = GetDlgItem(dialog, IDNO)) Plat_UserClick(no);
    return FALSE;
  }
  shot->taken = true;
  shot->result = (*shot->picture)(dialog);
  return TRUE;
}

}  // namespace

// These names must match the choices in Uishot_PrintPopup, where any other name opens the User
// Setting.
bool Uishot_IsPrintPopup(const std::string& which) {
  return which == "blank" || which == "docname" || which == "secure" || which == "usersetting";
}

int Uishot_PrintPopup(const Uishot_PopupRun& run, const std::function<int(HWND)>& picture) {
  HMODULE templates = LoadLibraryW((run.driverDir + u"QUARTENS.DLL").c_str());
  HMODULE images = LoadLibraryW((run.driverDir + u"QUARTENR.DLL").c_str());
  if (!templates || !images) {
    std::fprintf(stderr, "uishot: the driver folder lacks QUARTENS.DLL or QUARTENR.DLL\n");
    // Either library may have loaded without the other, so each is released separately.
    if (templates) FreeLibrary(templates);
    if (images) FreeLibrary(images);
    return 1;
  }
  // The library's start-up load of the model file beside it.
  Ui_AllocMessagePool();
  Ui_AllocTooltipPool();
  Ui_AllocHintPool();
  Kpd_LoadUiConfig(templates);
  Ui_SetDialogLibInstance(templates);
  Ui_SetImageLibInstance(images);
  int rc = 1;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(run.printer.c_str()), &printer, nullptr)) {
    std::fprintf(stderr, "uishot: no printer of that name\n");
  } else {
    OEMDEV settings;
    DMode_CopyDefaultOemDev(&settings);
    auto device = std::make_unique<DMode_DeviceSettings>();
    // Without stored device settings the popup works from zeroed ones.
    if (!DMode_ReadDeviceSettingsData(printer, device.get()))
      std::memset(device.get(), 0, sizeof *device);
    DMode_DeviceOptionBlock& options = device->OptionBlock;
    // A secure print job without its ID, whose device does not ask for it.
    settings.nOutputMethod = 3;
    settings.szSecurePrintID[0] = 0;
    options.nEMFSpool = 0;
    options.nPopupUserSettingDlg = 0;
    settings.nChkBlankRatio = 50;
    // 21 characters and the terminating zero; the count must change with the text.
    std::memcpy(settings.szDocName, u"Quarterly report.docx", 22 * sizeof(char16_t));
    Shot shot{&picture};
    // The handler points at the local shot, so it is removed as soon as the popup call returns.
    Plat_SetDialogIdleHandler(Take, &shot);
    if (run.which == "blank")
      Popup_ChkBlankRatioDlg(printer, &settings, u"2,5,11,12");
    else if (run.which == "docname")
      Popup_FileNameSettingDlg(printer, &settings);
    else if (run.which == "secure")
      Popup_UserSettingSecurityDlg(printer, &settings, &options);
    else
      Popup_UserSettingDlgT2(printer, &settings, &options);
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    if (!shot.taken)
      std::fprintf(stderr, "uishot: the popup did not open\n");
    else
      rc = shot.result;
    ClosePrinter(printer);
  }
  // Undoes the setup once the popup is gone; the libraries go last, after everything registered or
  // loaded from them.
  Ui_SetDialogLibInstance(nullptr);
  Ui_SetImageLibInstance(nullptr);
  Ui_FreeStartupLoad();
  Ui_FreeHintPool();
  Ui_FreeTooltipPool();
  Ui_FreeMessagePool();
  FreeLibrary(images);
  FreeLibrary(templates);
  return rc;
}
