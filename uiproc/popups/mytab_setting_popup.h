// The My Tab Setting popup (template 861) of the printer's Settings page:
// the administrator's four My Tab management switches.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

#define TAB_MYTAB_SETTING_TEMPLATE 861
#define TAB_MYTAB_SETTING_SHOW 862   // MT_MngOpen
#define TAB_MYTAB_SETTING_SHARE 863  // MT_MngShare
#define TAB_MYTAB_SETTING_LOCK 864   // not MT_MngEdit: users may not edit
#define TAB_MYTAB_SETTING_GUIDE 865  // MT_MngGuide
#define TAB_MYTAB_SETTING_HELP 9

// Runs the popup over the Settings page; on OK the sheet is told of the
// change (PSM_CHANGED with the page). The dialog's result: 1 OK, 2 Cancel,
// -1 when it could not be shown.
INT_PTR Tab_OpenMyTabSetting(HWND page, const void* context);
// The popup's procedure (no common page chain); its WM_INITDIALOG lParam is
// the page context.
INT_PTR CALLBACK Tab_MyTabSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 863 and 864 follow 862; 865 only while 862 is ticked and neither 863 nor
// 864 is.
void Tab_MyTabSettingEnableControls(HWND dialog);
