// The popups the user-interface core opens while a document prints, in the
// printing application's process: the secure print User Setting at the
// start of a document, the document name once it has started and the blank
// page question at its end. Each takes the job's own settings and answers
// whether the job goes on; none of them offers its messages to the model
// hook. The User Setting of template 132 can also be opened from outside a
// sheet (Popup_UserSettingDlgT2), which no shipped caller does.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

// The secure print User Setting (template 199) over the active window: 1
// when the user confirmed (the ID and the encoded password are in the
// settings), 2 when the user cancelled or when the job cannot ask for its
// ID at all (EMF spooling without a stored ID: a warning is shown instead).
DLLEXPORT int WINAPI Popup_UserSettingSecurityDlg(HANDLE printer, OEMDEV* settings,
                                                  DMode_DeviceOptionBlock* options);
// Template 132 outside a sheet: 1 OK, 2 Cancel (the settings as they were).
DLLEXPORT int WINAPI Popup_UserSettingDlgT2(HANDLE printer, OEMDEV* settings,
                                            DMode_DeviceOptionBlock* options);
// The document name (template 3362): 1 OK (the typed name in the settings'
// szDocName, or the old one when the user emptied the field), 2 Cancel.
DLLEXPORT int WINAPI Popup_FileNameSettingDlg(HANDLE printer, OEMDEV* settings);
// The blank page question (template 3229) with the blank pages, numbers
// separated by commas: IDYES (6) prints, IDNO (7) cancels the job.
DLLEXPORT int WINAPI Popup_ChkBlankRatioDlg(HANDLE printer, OEMDEV* settings, LPCWSTR pages);

// Whether the job would print secure without what the device needs: the
// model and device ask the user at print time, secure print is fixed or
// chosen, and the ID (when the model has one) or, in the mode that needs
// it, the password is empty.
bool Auth_IsSecurePrintDataMissing(HANDLE printer, const DMode_DeviceOptionBlock* options,
                                   const OEMDEV* settings);
