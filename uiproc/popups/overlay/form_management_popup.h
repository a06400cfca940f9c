// The "Overlay Form File Management" popup (templates 127 and 194) of the
// Overlay Information popup: the forms kept on the printer that the driver
// offers (the host form list). Template 127 shows the forms the printer
// reports that the driver does not list yet beside the driver's list;
// template 194 (PrinterOverlay_MgrType TYPE2) the driver's list only. An
// editor below names the selected entry. Its procedure is
// OvlDlg_FormFileMgmtDlgProc (uiproc/framework/dialog_procs.h).
#pragma once

#include "platform/win_types.h"

#define OVL_FORMS_TEMPLATE 127
#define OVL_FORMS_DRIVER_ONLY_TEMPLATE 194
#define OVL_FORMS_AVAILABLE 1563
#define OVL_FORMS_ADD 1564
#define OVL_FORMS_ADD_ALL 1565
#define OVL_FORMS_REMOVE 1566
#define OVL_FORMS_DRIVER 1568
#define OVL_FORMS_NEW 1569
#define OVL_FORMS_FILE_NAME 1572
#define OVL_FORMS_FORM_NAME 1574
#define OVL_FORMS_LOCATION 1619
#define OVL_FORMS_LOCATION_STOP 1643
// Characters an edit takes: the file name's 40 and the form name's 31.
#define OVL_FORMS_FILE_NAME_LIMIT 40
#define OVL_FORMS_FORM_NAME_LIMIT 31
// MessageStr slots of the question before a removal.
#define OVL_FORMS_MSG_REMOVE_CAPTION 5
#define OVL_FORMS_MSG_REMOVE 6
#define OVL_FORMS_MSG_REMOVE_MORE 310
// Hint slots: the popup opened; the entry was checked.
#define OVL_FORMS_HINT_OPEN 2516
#define OVL_FORMS_HINT_CHECKED 2517

// Whether a form's file name may be kept: not empty, a name of its own
// (no folder in it: no "\", "/" or ":", not "." or ".."), and with the
// 8.3 rule a valid 8.3 name.
BOOL OvlDlg_IsFormFileNameAllowed(LPCWSTR name, BOOL shortNames);
