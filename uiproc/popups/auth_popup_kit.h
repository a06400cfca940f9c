// What the authentication and user-setting popups share: they run either
// from a property sheet (their parameter is the page context) or at print
// time from an export the user-interface core binds by name (their
// parameter is a Ui_PopupParam block of kind AUTH_POPUP_PARAM_KIND). The
// kit gives both modes the same view: the private settings, the device
// options, the printer, the job's device answer cache and the copy of the
// private settings that Cancel puts back.
//
// Passwords go between their encoded fields and the password edits through
// Tab_ShowStoredSecret and Tab_StoreSecretFromEdit (account_secrets.h),
// whose clear-text buffers are wiped.
#pragma once

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "common/disp_string_catalogue.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "uiproc/framework/popup_param.h"

#define AUTH_POPUP_PARAM_KIND 1
// The items of a print-time block: private settings, device options, a
// pointer to the printer handle, the device answer cache (may be missing).
#define AUTH_POPUP_ITEM_SETTINGS 0
#define AUTH_POPUP_ITEM_OPTIONS 1
#define AUTH_POPUP_ITEM_PRINTER 2
#define AUTH_POPUP_ITEM_CACHE 3
#define AUTH_POPUP_ITEMS 4
// A print-time export that cannot get its work block.
#define AUTH_POPUP_RESULT_NO_MEMORY 5

// The print-time work block: the parameter block (its data is the work
// block itself), the printer handle its item points at, the copy for
// Cancel and the popup's tooltip window.
struct Auth_PopupWork {
  Ui_PopupParam Param;
  HANDLE Printer;
  HWND ToolWindow;
  OEMDEV Backup;
};

// A popup's view of its parameter.
struct Auth_PopupTarget {
  const void* Context;   // the page context in a sheet; null at print time
  Ui_PopupParam* Param;  // the print-time block; null in a sheet
  OEMDEV* Settings;
  DMode_DeviceOptionBlock* Options;
  HANDLE Printer;
  void* AnswerCache;  // an XAPICom, or null
  OEMDEV* Backup;     // the sheet's popup backup or the work block's copy
  bool PrintTime;
};

// A zero-filled work block (GlobalAlloc) whose block carries the four
// items; the printer handle is kept in the block. Null when memory fails.
Auth_PopupWork* Auth_NewPopupWork(OEMDEV* settings, DMode_DeviceOptionBlock* options,
                                  HANDLE printer, void* answerCache);
// Wipes the block (the copy holds encoded passwords) and frees it.
void Auth_FreePopupWork(Auth_PopupWork* work);

// The view of a parameter: a block of kind AUTH_POPUP_PARAM_KIND, else a
// page context. Missing pieces are null (the printer INVALID_HANDLE_VALUE).
Auth_PopupTarget Auth_GetPopupTarget(LPARAM param);
// The same for a popup window, from the parameter kept at its opening.
Auth_PopupTarget Auth_GetPopupTargetOf(HWND dialog);
// At WM_INITDIALOG: keeps the parameter with the window (DWLP_USER) and, at
// print time, marks the window as a popup. The view.
Auth_PopupTarget Auth_BeginPopup(HWND dialog, LPARAM param);

// Copies the private settings into the backup, and back; nothing when
// either is missing.
void Auth_TakePopupBackup(const Auth_PopupTarget& target);
void Auth_RestorePopupBackup(const Auth_PopupTarget& target);

// The popup's tooltip window: the work block's at print time, the window's
// user data in a sheet.
void Auth_SetToolWindow(HWND dialog, const Auth_PopupTarget& target, HWND tool);
HWND Auth_GetToolWindow(HWND dialog, const Auth_PopupTarget& target);

// Sends PSM_CHANGED to the popup's owner (its parent without one).
void Auth_NotifyChanged(HWND dialog);
// Moves the dialog to the centre of the desktop, keeping its size.
void Auth_CenterOnDesktop(HWND dialog);
// Copies the edit's text (at most chars characters) into a zero-filled
// field of capacity characters.
void Auth_StoreEditText(HWND dialog, int editId, WCHAR* field, size_t capacity, int chars);

// The loaded model's switches (all off when it cannot be read).
const Cfg_DeviceConfig& Auth_Config(void);
// The rows of a display-string table of the model, or null.
const Cfg_DispStringRow* Auth_DispStringRows(const char* section);
// The common items' and the popup's own display strings on the dialog's
// controls and caption.
void Auth_RelabelPopup(HWND dialog, int dialogId, const char* section);
