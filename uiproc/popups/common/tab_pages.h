// Popups that show their settings on pages behind a tab control. The
// popup's template holds the tab control and a hidden placeholder whose
// rectangle every page takes; the pages are modeless child dialogs of the
// popup (not of the tab control) made from their own templates with the
// page context as parameter. Each tab item carries its page window as its
// parameter. Exactly one page is visible and enabled at a time; hidden
// pages are disabled too, so their controls never take the keyboard.
//
// How a popup uses it: it lists its pages in a Pop_TabPage table, calls
// Pop_CreateTabPages while it initialises, and routes WM_NOTIFY of its tab
// control with Pop_RouteTabNotify, choosing the leave step (a page that
// may refuse, or one that is simply hidden) and the show step. A page
// answers POP_PAGE_SHOWN by reloading its controls from the settings, and
// POP_PAGE_CHECK (asked before it is left when the popup lets pages refuse)
// with a non-zero DWLP_MSGRESULT to stay, after telling the user why.
#pragma once

#include <cstdint>

#include "common/disp_strings.h"
#include "platform/win_commctrl.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_uxtheme.h"

// Sent to the page that becomes visible (once after creation and on every
// tab change), before it is shown; its answer is not used.
#define POP_PAGE_SHOWN (WM_APP + 1001)
// Sent to the page about to be left; the page's DWLP_MSGRESULT non-zero
// keeps it.
#define POP_PAGE_CHECK (WM_APP + 1002)
// What a themed page asks of the theme library: dialog texture enabled,
// with the tab control's texture.
#define POP_PAGE_THEME_FLAGS ETDT_ENABLETAB

// One page of a tabbed popup.
struct Pop_TabPage {
  int32_t TemplateId;  // a child dialog of the dialog-template library
  DLGPROC Proc;
  LPCSTR Key;   // display-string key of the tab's text
  HWND Window;  // set when the page is made; null when it could not be
};

// Makes the pages in table order inside the popup over the placeholder,
// themed from Windows XP on when the theme library has its entry, inserts
// one tab per page labelled from the first row of table whose key is the
// page's and whose control list is not empty (no text when none), selects
// tab first and shows and enables its page (POP_PAGE_SHOWN sent first);
// every other page is hidden and disabled. A page that cannot be made is
// skipped: its tab carries no page. Each page carries its template id as
// its window id from its first message on, so that the constraint pass
// finds the items of its controls.
void Pop_CreateTabPages(HWND popup, const void* context, int tabId, int placeholderId,
                        Pop_TabPage* pages, int count, int first, const Cfg_DispStringRow* table);

// The page of the selected tab; null when none is selected or the tab
// carries no page.
HWND Pop_CurrentTabPage(HWND tab);

// Leave steps (TCN_SELCHANGING). The refusing one asks the page
// (POP_PAGE_CHECK): when it refuses, the popup's DWLP_MSGRESULT is 1 and 1
// is returned (the tab stays); else the page is hidden and disabled and 0
// is returned. The plain one hides and disables the page and returns 0.
int StampDlg_TabPageChanging(const NMHDR* notification, HWND popup);
int ColorDlg_HideCurrentTabPage(const NMHDR* notification);
// Show step (TCN_SELCHANGE): POP_PAGE_SHOWN to the new page, then it is
// shown and enabled and the tab control takes the keyboard focus. 0.
int ColorDlg_ShowCurrentTabPage(const NMHDR* notification);

enum Pop_TabLeave { POP_TAB_LEAVE_ASK, POP_TAB_LEAVE_HIDE };
// WM_NOTIFY of a tabbed popup: a notification of its tab control goes to
// the leave step or the show step; *handled is set for those. Their result.
INT_PTR Pop_RouteTabNotify(HWND popup, int tabId, LPARAM lParam, Pop_TabLeave leave, BOOL* handled);
