/*
 * Shows the driver's wait dialog outside a print job and hands its window to a callback. The two
 * resource libraries and the model file must be in place and the message pool filled before the
 * dialog starts. Teardown goes the other way: dialog, printer, pool, instances, then the modules
 * themselves.
 */
#include "tools/uishot/wait_shot.h"

#include <cstdio>

#include "common/kpd_reader.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "uiproc/devcomm/wait_dialog.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"

int Uishot_WaitDialog(const Uishot_WaitRun& run, const std::function<int(HWND)>& picture) {
  // The file names are appended as they are, so driverDir has to end with a separator.
  HMODULE templates = LoadLibraryW((run.driverDir + u"QUARTENS.DLL").c_str());
  HMODULE images = LoadLibraryW((run.driverDir + u"QUARTENR.DLL").c_str());
  Kpd_File* model = Kpd_OpenFileW((run.driverDir + u"QUARTEND.KPD").c_str());
  // Stays 1 on each failure path; only the answer of picture replaces it.
  int rc = 1;
  // One missing file is enough to fail, and whatever did load is still released at the end.
  if (!templates || !images || !model) {
    std::fprintf(stderr,
                 "uishot: the driver folder lacks QUARTENS.DLL, QUARTENR.DLL or QUARTEND.KPD\n");
  } else {
    Ui_SetDialogLibInstance(templates);
    Ui_SetImageLibInstance(images);
    Ui_AllocMessagePool();
    if (auto* pool = static_cast<WCHAR*>(GlobalLock(Ui_GetMessagePool()))) {
      Kpd_LoadStringPool(model, "MessageStr", pool, UI_POOL_SLOT_CHARS);
      GlobalUnlock(Ui_GetMessagePool());
    }
    HANDLE printer = nullptr;
    if (!run.printer.empty() && !OpenPrinterW(run.printer.c_str(), &printer, nullptr)) {
      std::fprintf(stderr, "uishot: no printer of that name\n");
    } else {
      WaitDialog wait;
      if (printer)
        Bidi_WaitDialogInit(&wait, printer, BIDI_WAIT_MESSAGE, BIDI_WAIT_ANIMATION);
      else
        Bidi_WaitDialogSetup(&wait, u"", BIDI_WAIT_MESSAGE, BIDI_WAIT_ANIMATION);
      Bidi_WaitDialogStart(&wait, nullptr);
      HWND dialog = wait.Dialog.load();
      if (!dialog) {
        std::fprintf(stderr, "uishot: the wait dialog did not show\n");
      } else {
        if (run.message) OperateWaitDialog(&wait, BIDI_WAIT_SET_MESSAGE, run.message);
        if (run.cancel) OperateWaitDialog(&wait, BIDI_WAIT_ENABLE_CANCEL, 1);
        rc = picture(dialog);
      }
      Bidi_WaitDialogStop(&wait);
      Bidi_WaitDialogTerm(&wait);
      if (printer) ClosePrinter(printer);
    }
    Ui_FreeMessagePool();
    // The instances are cleared before FreeLibrary below, so the framework keeps no handle to an
    // unloaded module.
    Ui_SetDialogLibInstance(nullptr);
    Ui_SetImageLibInstance(nullptr);
  }
  if (model) Kpd_CloseFile(model);
  if (images) FreeLibrary(images);
  if (templates) FreeLibrary(templates);
  return rc;
}
