// The printer page "Configure" (template 207): the installed options of the
// printer with a value list for the selected one, the trays the device
// reported, the acquisition of both from the device, the print encryption
// key, the Lanternix web connection and the button that opens the device's
// web page. Everything it edits lives in the device option block of the
// sheet; on apply it also writes the per-user authentication values and
// the driver account.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"
#include "uiproc/devcomm/device_option_query.h"

// Controls of template 207.
#define TAB_CFG_OPTION_LIST 1078
#define TAB_CFG_VALUE_LABEL 1079
#define TAB_CFG_VALUE_LIST 1081
#define TAB_CFG_TRAY_LIST 1844
#define TAB_CFG_TRAY_GROUP 1845
#define TAB_CFG_MEDIA_TYPE 1847
#define TAB_CFG_REFRESH 1062
#define TAB_CFG_ACQUISITION 1858
#define TAB_CFG_KEY_CHECK 2187
#define TAB_CFG_KEY_EDIT 2188
#define TAB_CFG_LANTERNIX 1841
#define TAB_CFG_START_UP 1842
#define TAB_CFG_START_UP_ANY 1103  // Start Up whatever the Lanternix list says
#define TAB_CFG_CONSUMABLES 1101
#define TAB_CFG_SUMMARY 1104
// The key's length in characters.
#define TAB_CFG_KEY_CHARS 20

// The device's answers applied to the page and the option block: the
// option values (with PSM_CHANGED when one changed and the lists refilled)
// and the encryption setting. The query is left to the caller.
void Tab_ApplyOptionAnswers(HWND page, const void* context, const Tab_DevOptionQuery* query);
void Tab_ApplyEncryptionAnswer(HWND page, const void* context, const Tab_DevOptionQuery* query);
// The trays' answers: each answered keyword looked up in the model's media
// lists and its value stored in the tray's settings (an empty keyword takes
// the default settings' value), with the paper name or profile and the
// weight unit. With customPapers, on a model that keeps the device's custom
// papers, those are asked of the device first and each tray's paper is
// noted in the register; unless they wait for Apply (the page state's
// pending flag) the register and the printer's custom-paper record are
// written at once.
void Tab_ApplyTrayAnswers(HWND page, const void* context, const Tab_DevOptionQuery* query,
                          BOOL customPapers);
