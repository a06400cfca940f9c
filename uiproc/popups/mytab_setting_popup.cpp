/*
 * Edits four management switches of the device settings through check boxes. The opener passes the
 * page context as the dialog's lParam; WM_INITDIALOG keeps it in DWLP_USER and ticks the boxes
 * from the device block, and OK fetches it again to write the boxes back to the block. The block
 * is not written before OK, so Cancel has nothing to restore. Clicks in between only recompute
 * which boxes are enabled, and the sheet is told after the dialog has closed with IDOK.
 */
#include "uiproc/popups/mytab_setting_popup.h"

#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_prsht.h"
#include "platform/win_shell.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/module_instances.h"

namespace {

constexpr DWORD kHelpContext = 8201;
// {control, help id} pairs for the context help, ended by a zero pair.
constexpr DWORD kHelpTable[] = {TAB_MYTAB_SETTING_SHOW,
                                8202,
                                TAB_MYTAB_SETTING_SHARE,
                                8203,
                                TAB_MYTAB_SETTING_LOCK,
                                8204,
                                TAB_MYTAB_SETTING_GUIDE,
                                8205,
                                0,
                                0};

// Null when the model has no such table. The section's own texts are then skipped, while the
// common ones are passed on as they come.
const Cfg_DispStringRow* TableOf(const char* section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

bool Checked(HWND dialog, int id) {
  return Ui_ButtonGetCheck(dialog, id) == BST_CHECKED;
}

void SetCheck(HWND dialog, int id, bool on) {
  Ui_ButtonSetCheck(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void Init(HWND dialog, LPARAM lParam) {
  const void* context = reinterpret_cast<const void*>(lParam);
  ReplaceDlgDispStringCmnItem(dialog, TableOf("Property_0"), TAB_MYTAB_SETTING_TEMPLATE, 0);
  if (const Cfg_DispStringRow* table = TableOf("Dlg_MyTab_Management"))
    ReplaceDlgDispString(dialog, table);
  // Store reads the context back from here; the lParam comes with WM_INITDIALOG alone.
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  if (const DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context)) {
    SetCheck(dialog, TAB_MYTAB_SETTING_SHOW, device->MT_MngOpen != 0);
    SetCheck(dialog, TAB_MYTAB_SETTING_SHARE, device->MT_MngShare != 0);
    // The lock box is the inverse of its field: MT_MngEdit 0 ticks it, and Store writes 0 for a
    // ticked box. Both places must keep the inversion.
    SetCheck(dialog, TAB_MYTAB_SETTING_LOCK, device->MT_MngEdit == 0);
    SetCheck(dialog, TAB_MYTAB_SETTING_GUIDE, device->MT_MngGuide != 0);
  }
  // Comes after the ticks because the rule reads the boxes, not the device block. It also runs
  // when there are no device settings.
  Tab_MyTabSettingEnableControls(dialog);
}

// A box that is greyed out keeps its last state, and that state is stored.
void Store(HWND dialog) {
  const void* context = reinterpret_cast<const void*>(GetWindowLongPtrW(dialog, DWLP_USER));
  DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
  if (!device) return;
  device->MT_MngOpen = Checked(dialog, TAB_MYTAB_SETTING_SHOW) ? 1 : 0;
  device->MT_MngShare = Checked(dialog, TAB_MYTAB_SETTING_SHARE) ? 1 : 0;
  device->MT_MngEdit = Checked(dialog, TAB_MYTAB_SETTING_LOCK) ? 0 : 1;
  device->MT_MngGuide = Checked(dialog, TAB_MYTAB_SETTING_GUIDE) ? 1 : 0;
}

}  // namespace

// The rule also runs in WM_INITDIALOG, before the popup is visible: the
// boxes are enabled as such, not only while they show.
void Tab_MyTabSettingEnableControls(HWND dialog) {
  // With show ticked, share ticked and lock clear, share and lock are enabled and guide is greyed.
  // Clearing show greys the three others but leaves their ticks.
  auto enable = [dialog](int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on); };
  const bool shown = Checked(dialog, TAB_MYTAB_SETTING_SHOW);
  enable(TAB_MYTAB_SETTING_SHARE, shown);
  enable(TAB_MYTAB_SETTING_LOCK, shown);
  enable(TAB_MYTAB_SETTING_GUIDE, shown && !Checked(dialog, TAB_MYTAB_SETTING_SHARE) &&
                                      !Checked(dialog, TAB_MYTAB_SETTING_LOCK));
}

INT_PTR CALLBACK Tab_MyTabSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Init(dialog, lParam);
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case TAB_MYTAB_SETTING_SHOW:
        case TAB_MYTAB_SETTING_SHARE:
        case TAB_MYTAB_SETTING_LOCK:
          // The guide box has no case here because no other box depends on it; its state is read
          // at OK.
          if (HIWORD(wParam) == BN_CLICKED) Tab_MyTabSettingEnableControls(dialog);
          return 1;
        case IDOK:
          Store(dialog);
          EndDialog(dialog, IDOK);
          return 1;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return 1;
        case TAB_MYTAB_SETTING_HELP:
          Ui_ShowHelp(dialog, HELP_CONTEXT, kHelpContext);
          return 1;
      }
      return 0;
    case WM_CONTEXTMENU:
      return Ui_AnswerContextHelp(message, wParam, lParam, kHelpTable);
  }
  return 0;
}

INT_PTR Tab_OpenMyTabSetting(HWND page, const void* context) {
  const INT_PTR result = MyDialogBox(Ui_GetDialogLibInstance(), page, TAB_MYTAB_SETTING_TEMPLATE,
                                     Tab_MyTabSettingDlgProc, reinterpret_cast<LPARAM>(context));
  // Sent on OK even when no box was altered, since Store does not compare. Cancel and a failed
  // dialog (-1) send nothing.
  if (result == IDOK) SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
  return result;
}
