/*
 * Gives popups one way to reach their settings, whether they were opened from a property sheet or
 * at print time. A print-time caller first builds a work block and frees it after the popup; a
 * sheet passes its page context instead. Auth_BeginPopup keeps that parameter with the window, and
 * later handlers rebuild the same view from it through Auth_GetPopupTargetOf. The view only points
 * at settings owned elsewhere, so edits through it take effect at once, and a backup has to be
 * taken before editing if Cancel is to undo them. The remaining functions are small helpers for
 * dialogs and display strings.
 */
#include "uiproc/popups/auth_popup_kit.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "common/crypt/cipher.h"
#include "common/page_context.h"
#include "platform/win_base.h"
#include "platform/win_memory.h"
#include "platform/win_prsht.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/loaded_config.h"

namespace {

constexpr DWORD kWorkDataId = 1;

// Null in a sheet, where there is no parameter block.
Auth_PopupWork* WorkOf(const Auth_PopupTarget& target) {
  return target.Param
             ? static_cast<Auth_PopupWork*>(Ui_PopupParamGetData(target.Param, kWorkDataId))
             : nullptr;
}

}  // namespace

Auth_PopupWork* Auth_NewPopupWork(OEMDEV* settings, DMode_DeviceOptionBlock* options,
                                  HANDLE printer, void* answerCache) {
  // GMEM_FIXED makes the returned handle a plain pointer, so no locking is needed.
  auto* work =
      static_cast<Auth_PopupWork*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(Auth_PopupWork)));
  if (!work) return nullptr;
  // No constructor runs on this memory and it is wiped as raw bytes, so the type must stay
  // trivial.
  static_assert(std::is_trivial_v<Auth_PopupWork>);
  work->Printer = printer;
  Ui_PopupParamInit(&work->Param, AUTH_POPUP_PARAM_KIND, AUTH_POPUP_ITEMS);
  // The block stores its own address, so WorkOf can get from the parameter block back to the
  // backup and the tooltip window.
  Ui_PopupParamSetData(&work->Param, kWorkDataId, work);
  Ui_PopupParamSetItem(&work->Param, AUTH_POPUP_ITEM_SETTINGS, settings);
  Ui_PopupParamSetItem(&work->Param, AUTH_POPUP_ITEM_OPTIONS, options);
  // Points into the work block itself and so is valid only until Auth_FreePopupWork.
  Ui_PopupParamSetItem(&work->Param, AUTH_POPUP_ITEM_PRINTER, &work->Printer);
  Ui_PopupParamSetItem(&work->Param, AUTH_POPUP_ITEM_CACHE, answerCache);
  return work;
}

void Auth_FreePopupWork(Auth_PopupWork* work) {
  if (!work) return;
  // Wiping must come before the release, since the memory may be reused afterwards. The settings,
  // options and cache the items point at belong to the caller and are not freed.
  Crypt_Wipe(work, sizeof *work);
  GlobalFree(work);
}

Auth_PopupTarget Auth_GetPopupTarget(LPARAM param) {
  Auth_PopupTarget target = {};
  target.Printer = INVALID_HANDLE_VALUE;
  void* pointer = reinterpret_cast<void*>(param);
  // The kind check alone tells the two modes apart: whatever does not pass it is treated as a page
  // context.
  if (Ui_PopupParam* block = Ui_PopupParamCheck(pointer, AUTH_POPUP_PARAM_KIND)) {
    target.Param = block;
    target.PrintTime = true;
    target.Settings = static_cast<OEMDEV*>(Ui_PopupParamGetItem(block, AUTH_POPUP_ITEM_SETTINGS));
    target.Options =
        static_cast<DMode_DeviceOptionBlock*>(Ui_PopupParamGetItem(block, AUTH_POPUP_ITEM_OPTIONS));
    if (const auto* printer =
            static_cast<const HANDLE*>(Ui_PopupParamGetItem(block, AUTH_POPUP_ITEM_PRINTER)))
      target.Printer = *printer;
    target.AnswerCache = Ui_PopupParamGetItem(block, AUTH_POPUP_ITEM_CACHE);
    if (Auth_PopupWork* work = WorkOf(target)) target.Backup = &work->Backup;
    return target;
  }
  const void* context = pointer;
  target.Context = context;
  target.Settings = Ui_GetPrivateDevMode(context);
  target.Options = Ui_GetDeviceSettings(context);
  target.Printer = Ui_GetPrinterHandle(context);
  if (const Ui_PageState* state = Ui_GetPageState(context))
    target.AnswerCache = state->pAnswerCache;
  target.Backup = Ui_GetPopupBackupDevMode(context);
  return target;
}

Auth_PopupTarget Auth_GetPopupTargetOf(HWND dialog) {
  return Auth_GetPopupTarget(static_cast<LPARAM>(GetWindowLongPtrW(dialog, DWLP_USER)));
}

Auth_PopupTarget Auth_BeginPopup(HWND dialog, LPARAM param) {
  // Has to happen before any call of Auth_GetPopupTargetOf, which reads the parameter from this
  // slot.
  SetWindowLongPtrW(dialog, DWLP_USER, param);
  const Auth_PopupTarget target = Auth_GetPopupTarget(param);
  if (target.PrintTime) Ui_MarkPopupWindow(dialog);
  return target;
}

void Auth_TakePopupBackup(const Auth_PopupTarget& target) {
  // The inequality test avoids a memcpy of a block onto itself, which is undefined.
  if (target.Settings && target.Backup && target.Settings != target.Backup)
    std::memcpy(target.Backup, target.Settings, sizeof(OEMDEV));
}

// Needs an earlier Auth_TakePopupBackup: a new work block's backup is all zeros, and restoring
// that would clear the settings.
void Auth_RestorePopupBackup(const Auth_PopupTarget& target) {
  if (target.Settings && target.Backup && target.Settings != target.Backup)
    std::memcpy(target.Settings, target.Backup, sizeof(OEMDEV));
}

// Setter and getter choose the place by the same mode flag, so both must be given a view of the
// same popup.
void Auth_SetToolWindow(HWND dialog, const Auth_PopupTarget& target, HWND tool) {
  if (target.PrintTime) {
    if (Auth_PopupWork* work = WorkOf(target)) work->ToolWindow = tool;
    return;
  }
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tool));
}

HWND Auth_GetToolWindow(HWND dialog, const Auth_PopupTarget& target) {
  if (target.PrintTime) {
    const Auth_PopupWork* work = WorkOf(target);
    return work ? work->ToolWindow : nullptr;
  }
  return reinterpret_cast<HWND>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

void Auth_NotifyChanged(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  SendMessageW(owner ? owner : GetParent(dialog), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog), 0);
}

void Auth_CenterOnDesktop(HWND dialog) {
  RECT desktop = {}, window = {};
  if (!GetWindowRect(GetDesktopWindow(), &desktop) || !GetWindowRect(dialog, &window)) return;
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  // On a 1920 by 1080 desktop a 400 by 300 dialog goes to 760, 390. One 2200 wide would get x =
  // -140, which the clamp below raises to the desktop's left edge so its top left corner stays
  // visible.
  const int x = desktop.left + (desktop.right - desktop.left - width) / 2;
  const int y = desktop.top + (desktop.bottom - desktop.top - height) / 2;
  SetWindowPos(dialog, nullptr, std::max<int>(x, desktop.left), std::max<int>(y, desktop.top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Auth_StoreEditText(HWND dialog, int editId, WCHAR* field, size_t capacity, int chars) {
  if (!field || capacity == 0) return;
  // Clearing the whole field first leaves no tail of a longer old text.
  std::memset(field, 0, capacity * sizeof(WCHAR));
  // One character is reserved for the terminator: capacity 9 with chars 8 allows 8, while capacity
  // 5 with chars 8 allows only 4.
  const int limit = std::min<int>(chars, static_cast<int>(capacity) - 1);
  if (limit <= 0) return;
  WCHAR text[256] = {};
  // The size passed counts the terminator, hence the extra one. The local buffer caps the text at
  // 255 characters, however large the field is.
  const int read = GetDlgItemTextW(dialog, editId, text, std::min<int>(limit + 1, 256));
  if (read > 0)
    std::memcpy(field, text, static_cast<size_t>(std::min(read, limit)) * sizeof(WCHAR));
}

const Cfg_DeviceConfig& Auth_Config(void) {
  static const Cfg_DeviceConfig kNone = {};
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? *config : kNone;
}

const Cfg_DispStringRow* Auth_DispStringRows(const char* section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

void Auth_RelabelPopup(HWND dialog, int dialogId, const char* section) {
  // Common strings go first, so the popup's own table can override them; a missing section leaves
  // just the common ones.
  ReplaceDlgDispStringCmnItem(dialog, Auth_DispStringRows("Property_0"), dialogId, 0);
  if (const Cfg_DispStringRow* rows = Auth_DispStringRows(section))
    ReplaceDlgDispString(dialog, rows);
}
