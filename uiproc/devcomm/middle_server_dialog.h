// The middle-server login dialog: started from a document page's
// user-authentication button or at print time, it shows the form the
// device's middle server asked for, fills it from the stored answers,
// checks what the user typed and stores the answers, encoded, as the
// current job's answers ("InterimUITmp").
#pragma once

#include <memory>

#include "common/auth/middle_server.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_state.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "uiproc/devcomm/middle_server_answers.h"

// Message slots of the message pool.
#define MS_MSG_CHECK_CAPTION 1
#define MS_MSG_WARNING_CAPTION 7
#define MS_MSG_VERIFY_CAPTION 8
#define MS_MSG_CHECK_FAILED 432
#define MS_MSG_NO_FORM 439
#define MS_MSG_FORM_REFUSED 440

// Results of the print-time export besides IDOK and IDCANCEL.
#define MS_RESULT_NO_MEMORY 5

// What one dialog works on; its window data.
struct Auth_MiddleServerDlg {
  HANDLE hPrinter;
  OEMDEV* pSettings;    // the caller's, edited in place
  OEMDEV SettingsCopy;  // for Cancel
  const MiddleServerForm* pForm;
  DWORD nRenewal;
  InterimUIRecord* pAnswers;    // the sheet's copy, or the print job's record
  InterimUIRecord AnswersCopy;  // for Cancel
  DMode_DeviceOptionBlock* pOptions;
  Ui_PageState* pState;  // the sheet's, or the print job's stand-in
  BOOL bFormMissing;
  Auth_ItemNode* pItems;
  BOOL bPrintTime;  // no property sheet
};

// The authentication kind of the device options: "DevUserAuthentic_Engin"
// 1, "DevUserAuthentic_GeneralSV" 2, "DevUserAuthentic_InterSV" 3 when the
// model allows middle-server authentication, else 0.
int Auth_GetAuthKind(const DMode_DeviceOptionBlock* options);

// The first answer of that type whose key equals the item's (32 bytes),
// or null.
InterimUIAnswer* Auth_FindAnswer(InterimUIRecord* answers, BYTE type, const CHAR* key);

// The middle-server login from a property sheet (its page context, the
// page as parent; state null: the sheet's page state) or at print time (no
// context, a sheet-state record of its own). 1 when the user confirmed the
// dialog, 2 otherwise.
int Auth_MiddleServerEntry(const void* context, HWND parent, OEMDEV* settings,
                           DMode_DeviceOptionBlock* options, HANDLE printer, void* answerCache,
                           Ui_PageState* state);
// Shows the dialog of the form; 1 OK, 2 Cancel or failure.
int Auth_RunMiddleServerDlg(const void* context, HWND parent, HANDLE printer, DWORD renewal,
                            OEMDEV* settings, DMode_DeviceOptionBlock* options,
                            const MiddleServerForm* form, BOOL formMissing, Ui_PageState* state);

INT_PTR CALLBACK Auth_MiddleServerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Checks the entries as OK does (nothing when "Public user" is checked);
// the first failure moves the focus and shows its warning. TRUE when all
// passed.
BOOL Auth_CheckMiddleServerEntries(HWND dialog, Auth_MiddleServerDlg* dlg);
// Puts the dialog's entries, encoded, into the answers record and sets the
// user type.
void Auth_CollectAnswers(HWND dialog, Auth_MiddleServerDlg* dlg);

// The print-time entry, bound by name by the user-interface core when the
// device asks for middle-server authentication: IDOK, IDCANCEL (the job is
// cancelled) or MS_RESULT_NO_MEMORY.
DLLEXPORT int WINAPI Popup_MiddleServerAuthenticDlg(HANDLE printer, OEMDEV* settings,
                                                    DMode_DeviceOptionBlock* options,
                                                    LPVOID answerCache);
// The document-event hook of printer DC creation: nothing to do, always 1.
DLLEXPORT int WINAPI Bidi_DocumentEvent_CreateDC(DWORD first, DWORD second, DWORD third);
