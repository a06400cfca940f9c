// The printer's Settings page (template 208, page id 157): the driver-wide
// switches of the device option block (EMF spooling, constraint messages,
// the server's forms, first-sheet settings, hardened security, preserved
// output method, the shared overlay folder) and the buttons of the User
// Authentication, Secure Print, My Tab and Custom Paper popups. The
// switches reach the printer with the device settings when the sheet is
// applied; the page itself then writes the user's output method value and
// the shared My Tab arrangement.
#include <cstring>
#include <memory>

#include "common/auth/auth_store.h"
#include "common/device_config.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/sheet_record.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "platform/win_prsht.h"
#include "platform/win_spool.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/device_paper_block.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/page_items.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/pages/page_chain.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/pages/settings_page.h"
#include "uiproc/popups/mytab_setting_popup.h"
#include "uiproc/stores/mytab/mytab_store.h"

namespace {

// The check boxes and the 16-bit fields of the option block they edit.
struct SettingBox {
  // Also the key by which BoxOf finds the entry when a box is clicked.
  int ControlId;
  // A pointer to member, so each helper works on whichever option block is current.
  SHORT DMode_DeviceOptionBlock::*Field;
};
// OnRefresh, OnValidate and the click handlers all work from this table. OnCommand and
// RunSharedFormChange dereference BoxOf without a test, so each box they name must have an entry
// here.
constexpr SettingBox kBoxes[] = {
    {TAB_SETTINGS_EMF_SPOOL, &DMode_DeviceOptionBlock::nEMFSpool},
    {TAB_SETTINGS_SHOW_CONSTRAINTS, &DMode_DeviceOptionBlock::nShowConstraintMsg},
    {TAB_SETTINGS_SERVER_FORMS, &DMode_DeviceOptionBlock::nUseServerForms},
    {TAB_SETTINGS_FIRST_SHEET_ALL, &DMode_DeviceOptionBlock::nFirstSheetAll},
    {TAB_SETTINGS_HARD_SECURITY, &DMode_DeviceOptionBlock::nHardSecurity},
    {TAB_SETTINGS_SHARED_FORM, &DMode_DeviceOptionBlock::nSharedForm},
    {TAB_SETTINGS_PRESERVE_OUTPUT, &DMode_DeviceOptionBlock::nPreserveOutputMethod},
};

// Pairs of control id and help topic, passed on without a count, so the {0, 0} pair has to stay
// last.
constexpr Tab_HelpPair kHelp[] = {
    {1083, 8010},
    {TAB_SETTINGS_EMF_SPOOL, 8040},
    {TAB_SETTINGS_SHOW_CONSTRAINTS, 8050},
    {TAB_SETTINGS_SERVER_FORMS, 8060},
    {TAB_SETTINGS_MYTAB, 8200},
    {TAB_SETTINGS_CUSTOM_PAPER, 8070},
    {1200, -1},
    {TAB_SETTINGS_SUMMARY, -1},
    {TAB_SETTINGS_FIRST_SHEET_ALL, 8075},
    {TAB_SETTINGS_HARD_SECURITY, 8080},
    {TAB_SETTINGS_SHARED_FORM, 8089},
    {TAB_SETTINGS_SHARED_FOLDER, 8091},
    {TAB_SETTINGS_PRESERVE_OUTPUT, 8215},
    {TAB_SETTINGS_USER_AUTH, 8096},
    {TAB_SETTINGS_SECURE_PRINT, 8214},
    {1015, -1},
    {1016, -1},
    {0, 0},
};

// Given to the page descriptor, whereas the Quality page walks its own list. The closing 0 ends
// it, so new ids go before that.
constexpr int kNoPermission[] = {TAB_SETTINGS_EMF_SPOOL,
                                 TAB_SETTINGS_SHOW_CONSTRAINTS,
                                 TAB_SETTINGS_SERVER_FORMS,
                                 TAB_SETTINGS_MYTAB,
                                 TAB_SETTINGS_CUSTOM_PAPER,
                                 TAB_SETTINGS_SECURE_PRINT,
                                 TAB_SETTINGS_SHARED_FORM,
                                 TAB_SETTINGS_SHARED_FOLDER,
                                 TAB_SETTINGS_PRESERVE_OUTPUT,
                                 TAB_SETTINGS_USER_AUTH,
                                 0};

// With no model loaded, an all-zero configuration is returned, so each feature test below reads as
// off and no caller needs a null test.
const Cfg_DeviceConfig& Model() {
  static const Cfg_DeviceConfig kNone = {};
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? *config : kNone;
}

HWND ToolWnd(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_SETTINGS);
}

// PSM_CHANGED tells the property sheet that this page has unsaved changes, which enables its Apply
// button. The page's parent must therefore be the sheet itself.
void Changed(HWND page) {
  SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

bool Ticked(HWND page, int id) {
  return Ui_ButtonGetCheck(page, id) == BST_CHECKED;
}

const SettingBox* BoxOf(int id) {
  for (const SettingBox& box : kBoxes)
    if (box.ControlId == id) return &box;
  return nullptr;
}

void ShowBox(HWND page, DMode_DeviceOptionBlock* block, const SettingBox& box) {
  Ui_ButtonSetCheck(page, box.ControlId, block->*box.Field ? BST_CHECKED : BST_UNCHECKED);
}

// The My Tab open level of the user's class: a client connection, an
// administrator (the printer opens for administration) or a user.
int MyTabOpenLevel(const void* context) {
  // The client test comes first, so an administrator on a client connection still gets the client
  // level. Otherwise the printer is opened for administration: success gives MyTab_Open, and
  // failure, including a name that cannot be read, gives MyTab_Open_User.
  const Cfg_DeviceConfig& c = Model();
  HANDLE printer = Ui_GetPrinterHandle(context);
  if (Ui_IsClientPrinter(printer)) return c.MyTab_Open_Client;
  WCHAR name[260] = {};
  HANDLE admin = nullptr;
  // The access is requested in a fresh open, because the handle the page already holds says
  // nothing about whether administration would be granted.
  PRINTER_DEFAULTSW rights = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  if (Ui_GetPrinterName(printer, name, 260) && OpenPrinterW(name, &admin, &rights)) {
    // The open was only a test of rights, so the handle is closed at once.
    ClosePrinter(admin);
    return c.MyTab_Open;
  }
  return c.MyTab_Open_User;
}

// The output method preservation as the page found it, kept on the page
// window until the sheet is applied.
void RememberPreserve(HWND page, SHORT value) {
  // Takes the window's user data slot for itself, so nothing else on this page may store a value
  // there. The SHORT is widened on the way in and cut back by RememberedPreserve without loss.
  SetWindowLongPtrW(page, GWLP_USERDATA, value);
}
SHORT RememberedPreserve(HWND page) {
  return static_cast<SHORT>(GetWindowLongPtrW(page, GWLP_USERDATA));
}

// The enable states are set while the page may not be visible yet (the
// sheet shows it after its set-up): a hidden control stays hidden by
// Ui_ShowControl, not by this.
void Enable(HWND page, int id, bool on) {
  if (HWND control = GetDlgItem(page, id)) EnableWindow(control, on ? TRUE : FALSE);
}

// ---- the parts of the page ----

void UpdateControls(HWND page, const void* context) {
  // Runs after each box change as well as for the page as a whole, so it works out the states from
  // the option block rather than from the check boxes.
  const Cfg_DeviceConfig& c = Model();
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!block) return;
  const bool native = Ui_IsNativeSession(context) != 0;
  if (native) {
    Ui_ShowControl(page, TAB_SETTINGS_EMF_STOP, c.EMFSpool ? TRUE : FALSE);
    Ui_ShowControl(page, TAB_SETTINGS_EMF_SPOOL, c.EMFSpool ? TRUE : FALSE);
    if (c.EMFSpool) {
      // The name starts as an empty string, so a failed lookup still passes a terminated string to
      // the rights test.
      WCHAR name[260] = {};
      Ui_GetPrinterName(Ui_GetPrinterHandle(context), name, 260);
      Enable(page, TAB_SETTINGS_EMF_SPOOL, Ui_CanAdministerPrinter(name) != 0);
    }
  } else {
    Ui_ShowControl(page, TAB_SETTINGS_EMF_SPOOL, FALSE);
  }
  if (block->nPreserveOutputMethod) {
    Enable(page, TAB_SETTINGS_SECURE_PRINT, true);
    // All the conditions must hold: a native session, a client printer, a system older than Vista
    // and a secure print setting fixed by model and options. If one fails, the spool box is
    // enabled.
    const bool fixed = native && Ui_IsClientPrinter(Ui_GetPrinterHandle(context)) &&
                       !Ui_IsVistaOrLater() &&
                       Cfg_IsFixSecurePrint(&c, block, Ui_GetDeviceOptionList());
    Enable(page, TAB_SETTINGS_EMF_SPOOL, !fixed);
  }
  // The folder can be chosen only while the shared form is on, in step with RunSharedFormChange,
  // which asks for a folder when the box is ticked.
  Enable(page, TAB_SETTINGS_SHARED_FOLDER, block->nSharedForm != 0);
}

void OnInit(HWND page, const void* context) {
  const Cfg_DeviceConfig& c = Model();
  const bool native = Ui_IsNativeSession(context) != 0;
  // Visibility is gathered in one table and applied in one loop. A box and its stop icon carry the
  // same condition, so they appear and vanish together. The My Tab row opens the printer only when
  // the model manages My Tab, because the first test fails otherwise.
  struct Shown {
    int id;
    bool shown;
  } const shown[] = {
      {TAB_SETTINGS_EMF_SPOOL, native && c.EMFSpool},
      {TAB_SETTINGS_EMF_STOP, native && c.EMFSpool},
      {TAB_SETTINGS_SERVER_FORMS, Ui_GetSessionReadyFlag(context) == 0},
      {TAB_SETTINGS_FIRST_SHEET_ALL, c.FirstSheetAll != 0},
      {TAB_SETTINGS_HARD_SECURITY, c.HardSecurityMode != 0},
      {TAB_SETTINGS_SECURE_PRINT,
       c.FixSecurePrint != 0 || c.PopupUserSettingDlg != 0 || c.SecurePrintModeChoice != 0},
      {TAB_SETTINGS_CUSTOM_PAPER, native},
      {TAB_SETTINGS_HIDDEN_STOP, false},
      {TAB_SETTINGS_SHARED_STOP, c.Overlay_Shared != 0},
      {TAB_SETTINGS_SHARED_FORM, c.Overlay_Shared != 0},
      {TAB_SETTINGS_SHARED_FOLDER, c.Overlay_Shared != 0},
      {TAB_SETTINGS_MYTAB, c.MyTab_Management != 0 && MyTabOpenLevel(context) == 1},
      {TAB_SETTINGS_PRESERVE_STOP, c.OutputMethodPreserve != 0},
      {TAB_SETTINGS_PRESERVE_OUTPUT, c.OutputMethodPreserve != 0},
  };
  for (const Shown& s : shown) Ui_ShowControl(page, s.id, s.shown ? TRUE : FALSE);
  // Reading from the printer is done once per opening of the page: the flag in the page state
  // blocks a second read until OnDestroy clears it.
  if (c.SetCustomPaper_Device)
    if (Ui_PageState* state = Ui_GetPageState(context); state && !state->bCustomPaperLoaded) {
      Ui_ReadCustomPaperData(Ui_GetPrinterHandle(context), Ui_GetCustomPaperBlock());
      state->bCustomPaperLoaded = TRUE;
    }
  Tab_GetSharedMyTabArrangement(context, 1, nullptr);
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  // Must be taken before the user can tick anything, since OnApply compares against it to see
  // whether the preservation was switched. Without an option block it is recorded as 0.
  RememberPreserve(page, block ? block->nPreserveOutputMethod : 0);
}

// Puts the option block's values back into the boxes. The test for a missing block comes after the
// overlay check, which works on the settings record instead.
void OnRefresh(HWND page, const void* context) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (Udc_WorkDevMode* work = Ui_GetDevModeRecord(context))
    Ui_CheckOverlayShare(&work->DevSettings);
  if (!block) return;
  for (const SettingBox& box : kBoxes) {
    // The same flag makes OnInit hide this box, so there is nothing to show.
    if (box.ControlId == TAB_SETTINGS_SERVER_FORMS && Ui_GetSessionReadyFlag(context)) continue;
    ShowBox(page, block, box);
  }
  Tab_GetSharedMyTabArrangement(context, 1, nullptr);
}

// A tick of a box: the field is stored and checked; a refusal puts the
// field (or, with wholeBlock and result 100, the whole option block) back.
INT_PTR RunBoxChange(HWND page, const void* context, const SettingBox& box, bool wholeBlock) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!block) return 1;
  // The old value and, if asked for, the whole block are kept before the new value goes in. The
  // constraint pass is given only the control id, so the field must already hold the new value
  // when it runs.
  const SHORT old = block->*box.Field;
  std::unique_ptr<DMode_DeviceOptionBlock> copy;
  if (wholeBlock) copy = std::make_unique<DMode_DeviceOptionBlock>(*block);
  block->*box.Field = Ticked(page, box.ControlId) ? 1 : 0;
  const int32_t result = DoConstraints(0, page, ToolWnd(context), box.ControlId, -1, 0);
  // Suppose nEMFSpool goes from 0 to 1. A refusal of 100 restores the whole block, undoing
  // anything else altered in it during the pass. Any other refusal puts only nEMFSpool back to 0.
  // The box is then redrawn to match.
  if (Tab_IsRefusal(result)) {
    if (copy && result == 100)
      *block = *copy;
    else
      block->*box.Field = old;
    ShowBox(page, block, box);
  }
  DispHintControl(page, context, TAB_PAGE_SETTINGS);
  // Compares after a possible restoration, so a refused tick does not mark the sheet as changed.
  if (block->*box.Field != old) Changed(page);
  UpdateControls(page, context);
  return 1;
}

// "shared form": ticking it first asks for the folder; without one the box
// goes off again and nothing is checked.
INT_PTR RunSharedFormChange(HWND page, const void* context) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!block) return 1;
  const SettingBox& box = *BoxOf(TAB_SETTINGS_SHARED_FORM);
  // The tests run left to right, so the folder dialog opens only when the box goes from off to on.
  // Unticking, or a click while the field is already set, goes straight to RunBoxChange.
  if (!block->nSharedForm && Ticked(page, TAB_SETTINGS_SHARED_FORM) &&
      UiKit_OpenOverlaySharedFolder(page, reinterpret_cast<LPARAM>(context)) != 1) {
    block->nSharedForm = 0;
    ShowBox(page, block, box);
    UpdateControls(page, context);
    return 1;
  }
  return RunBoxChange(page, context, box, true);
}

INT_PTR RunSharedFolder(HWND page, const void* context) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!block) return 1;
  // The copy takes sizeof before, that is 260 wide characters, from the block, so the two arrays
  // have to keep the same length.
  WCHAR before[260];
  std::memcpy(before, block->szSharedFolder, sizeof before);
  if (UiKit_OpenOverlaySharedFolder(page, reinterpret_cast<LPARAM>(context)) == 1)
    DoConstraints(0, page, ToolWnd(context), 0, -1, 0);
  // The folder itself decides whether the sheet is changed, not the dialog's result, so confirming
  // the same folder leaves the sheet as it was. The comparison covers the whole buffer, including
  // what follows the terminator.
  if (std::memcmp(before, block->szSharedFolder, sizeof before) != 0) Changed(page);
  return 1;
}

// For popups that report acceptance with 1. Any other result leaves the sheet unmarked, and the
// command counts as handled either way.
INT_PTR RunPopup(HWND page, const void* context, INT_PTR (*launcher)(HWND, LPARAM)) {
  if (launcher(page, reinterpret_cast<LPARAM>(context)) == 1) Changed(page);
  return 1;
}

INT_PTR OnCommand(HWND page, const void* context, WPARAM wParam, LPARAM) {
  if (HIWORD(wParam) != BN_CLICKED) return 0;
  switch (const int id = LOWORD(wParam)) {
    // For these boxes a refusal undoes just the one field, so no copy of the block is made.
    case TAB_SETTINGS_SHOW_CONSTRAINTS:
    case TAB_SETTINGS_SERVER_FORMS:
    case TAB_SETTINGS_FIRST_SHEET_ALL:
    case TAB_SETTINGS_HARD_SECURITY:
      return RunBoxChange(page, context, *BoxOf(id), false);
    // These two ask for a copy of the whole block, so that a refusal of 100 can undo more than the
    // box's own field.
    case TAB_SETTINGS_EMF_SPOOL:
    case TAB_SETTINGS_PRESERVE_OUTPUT:
      return RunBoxChange(page, context, *BoxOf(id), true);
    case TAB_SETTINGS_SHARED_FORM:
      return RunSharedFormChange(page, context);
    case TAB_SETTINGS_SHARED_FOLDER:
      return RunSharedFolder(page, context);
    case TAB_SETTINGS_USER_AUTH:
      return RunPopup(page, context, UiKit_OpenUserAuthenticationSettings);
    case TAB_SETTINGS_SECURE_PRINT:
      return RunPopup(page, context, UiKit_OpenSecurePrintSetting);
    case TAB_SETTINGS_CUSTOM_PAPER:
      return RunPopup(page, context, UiKit_OpenCustomPaperSetting);
    case TAB_SETTINGS_MYTAB:
      // The one case that passes on the result of the function it calls instead of a fixed 1.
      return Tab_OpenMyTabSetting(page, context);
  }
  return 0;
}

// Stores the boxes as exactly 0 or 1 without a constraint pass, which RunBoxChange already ran at
// each click. The result is 0 on every path.
int OnValidate(HWND page, const void* context) {
  if (DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context))
    for (const SettingBox& box : kBoxes) block->*box.Field = Ticked(page, box.ControlId) ? 1 : 0;
  return 0;
}

void OnApply(HWND page, const void* context) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  // Acts only if the preservation differs from the remembered value, so applying other changes
  // leaves the stored output method alone.
  if (block && settings && block->nPreserveOutputMethod != RememberedPreserve(page)) {
    HANDLE printer = Ui_GetPrinterHandle(context);
    // Switched on, the current output method is written to the user's value. Switched off, the
    // stored value is read back into the settings, and if it cannot be read the settings keep
    // their method.
    if (block->nPreserveOutputMethod) {
      Auth_WriteOutputMethodValue(printer, nullptr, settings->nOutputMethod);
    } else {
      BYTE value = 0;
      if (Auth_ReadOutputMethodValue(printer, nullptr, &value, 1)) settings->nOutputMethod = value;
    }
    // Applied once: a second Apply finds nothing to do.
    RememberPreserve(page, block->nPreserveOutputMethod);
  }
  // Stands outside the test above, so it runs at every Apply, even when the preservation has not
  // changed.
  Tab_SyncSharedMyTabArrangement(context, TRUE);
}

// The stop icons that the shared drawing paints for this page. kItems takes the length with
// std::size, so the array needs no closing 0.
constexpr int kDrawnStops[] = {TAB_SETTINGS_EMF_STOP, TAB_SETTINGS_SHARED_STOP,
                               TAB_SETTINGS_HIDDEN_STOP};
constexpr Ui_PageItems kItems = {
    TAB_PAGE_SETTINGS,     1015, 0, TAB_SETTINGS_SUMMARY, false, nullptr, kDrawnStops,
    std::size(kDrawnStops)};

INT_PTR OnDrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  return Ui_DrawPageItem(page, context, item, kItems) ? 1 : 0;
}

// Clears the flag that OnInit sets, so the next opening of the page reads the custom papers from
// the printer again.
void OnDestroy(HWND, const void* context) {
  if (!Model().SetCustomPaper_Device) return;
  if (Ui_PageState* state = Ui_GetPageState(context)) state->bCustomPaperLoaded = FALSE;
}

// Starts from a zeroed descriptor, so callbacks the page does not use, such as item measuring,
// stay null.
Tab_PageDesc MakeSettingsDesc() {
  Tab_PageDesc desc = {};
  desc.Kind = TAB_KIND_SETTINGS;
  desc.DisplaySection = "Property_11";
  desc.HelpTable = kHelp;
  desc.HelpContext = 8000;
  desc.NoPermissionIds = kNoPermission;
  desc.OnInit = OnInit;
  desc.OnCommand = OnCommand;
  desc.OnRefresh = OnRefresh;
  desc.UpdateControls = UpdateControls;
  desc.OnValidate = OnValidate;
  desc.OnApply = OnApply;
  desc.OnDrawItem = OnDrawItem;
  desc.OnDestroy = OnDestroy;
  return desc;
}
const Tab_PageDesc kSettingsDesc = MakeSettingsDesc();

}  // namespace

// Hands each message to the shared page runner, which reaches the handlers above through the
// descriptor.
DLLEXPORT INT_PTR CALLBACK Prc_PrnSettingsProc(HWND page, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  return Tab_RunPageProc(&kSettingsDesc, page, message, wParam, lParam);
}
