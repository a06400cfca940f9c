// The checks a document sheet runs when its pages are first shown: a user
// setting the printer will ask for at print time but that is incomplete,
// a user the printer's authentication needs but that is missing, the
// printer's entry paper names or paper profiles, and its postcard feeder.
// Each runs once per sheet, whichever page comes first. They live with the
// pages: they open a popup, mark the Easy Set bar and fill the popups'
// paper stores.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

// The private message the first show posts to its page; its answer redraws
// the sheet's frame for a printer on USB.
#define AUTH_FIRST_SHOW_POSTED 33268

// Steps of the first show (bits of the page state's dwFirstShowSteps).
enum Ui_FirstShowStep : DWORD {
  UI_FIRST_SHOW_POSTED = 1u << 0,
  UI_FIRST_SHOW_USER_SETTING = 1u << 1,
  UI_FIRST_SHOW_AUTH_WARNING = 1u << 2,
  UI_FIRST_SHOW_PAPERS = 1u << 3,
  UI_FIRST_SHOW_POSTCARD = 1u << 4,
  UI_FIRST_SHOW_DONE = 1u << 5,
};

// Popup-mode bits the user setting popup runs with when the first show
// opens it.
#define UI_POPUP_MODE_FIRST_SHOW 0x8u
#define UI_POPUP_MODE_PRINT_TIME 0x10u

// Chained into every document page procedure: on WM_INITDIALOG the
// first-show checks, on AUTH_FIRST_SHOW_POSTED their deferred part, on
// POP_SHEET_PAPER_ANSWERED the printer's answer to the sheet's ask, and on
// WM_DESTROY of the page that asked the answer is dropped. The result means
// nothing to the page.
LRESULT Auth_FirstShowHook(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
void Auth_OnFirstShow(HWND page, const void* context);
void Auth_OnFirstShowPosted(HWND page);
// The answer of the sheet's ask that page started: taken into the store
// (sheet_paper_ask.h), the lists of the stores on the sheet's current page
// refilled; while a popup is open it waits, looked at again on a timer.
void Auth_OnSheetPaperAnswer(HWND page);

// Whether the secure print data the printer will ask for is incomplete:
// the user setting check of the first show, for the sheet's settings.
bool Auth_IsUserSettingIncomplete(const void* context);
// Whether the printer authenticates users and the sheet has no user for it.
bool Auth_IsAuthenticationUserMissing(const void* context);
