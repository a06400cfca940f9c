// The checks a job passes at document start and end, in the printing
// application: user authentication with the device, the secure-print
// popup, the document-name popup, the blank-page check, the user's stored
// authentication settings handed to the rendering core, and the print
// notification. Each check fetches the rendering core's job record, loads
// QUARTENU for its own duration, calls QUARTENU's popup or device entry and
// hands changed settings back to the rendering core by escape.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

// Check results as the document events read them.
#define UDC_CHECK_GO_ON 1
#define UDC_CHECK_REFUSED 2
#define UDC_CHECK_NO_UI_PROC 5
#define UDC_CHECK_NO_RECORD (-1)

// Whether the settings make an overlay form (such a job skips the blank-page
// check; the document events register its form).
bool Udc_IsFormJobSettings(const OEMDEV* oemdev);
// No user password for the job: none given by the Authentication dialog
// of this document (`givenAtPrint`) nor in the user's store.
bool Udc_IsUserPasswordMissing(HANDLE printer, bool givenAtPrint);

// `userPasswordGiven`: whether the Authentication dialog gave the job a user
// password (the job record copies never show it).
int Udc_UserAuthAtPrint(HANDLE printer, HDC dc, LPVOID cache, LPSTR errorText, int errorSize,
                        bool* userPasswordGiven);
int Udc_AuthPopupAtPrint(LPSTR errorText, LPVOID cache, HINSTANCE uiProc, HANDLE printer,
                         LPCWSTR maker, OEMDEV* oemdev, DMode_DeviceOptionBlock* block);
// The device's address as ANSI text ("" when unknown), at most size - 1
// characters.
void Udc_GetAuthDeviceAddress(HANDLE printer, const DMode_DeviceOptionBlock* block, LPSTR buffer,
                              DWORD size);
int Udc_ShowAuthPopup(HANDLE printer, OEMDEV* oemdev, DMode_DeviceOptionBlock* block,
                      HINSTANCE uiProc, int middleServer, LPVOID cache);
// `userPasswordGiven`: what Udc_UserAuthAtPrint reported for this document.
int Udc_SecurityPopupAtPrint(HDC dc, HANDLE printer, bool userPasswordGiven);
int Udc_SendUserAuthRecord(HANDLE printer, HDC dc);
int Udc_FileNamePopupAtPrint(HDC dc, HANDLE printer);
int Udc_BlankPageCheck(HDC dc, HANDLE printer);
void Udc_NotifyPrintStart(HANDLE printer);

// The popup callers: 2 when the export is missing.
int Udc_CallSecurityPopup(HINSTANCE uiProc, HANDLE printer, OEMDEV* oemdev,
                          DMode_DeviceOptionBlock* block);
int Udc_CallFileNamePopup(HINSTANCE uiProc, HANDLE printer, OEMDEV* oemdev);
// IDYES when the export is missing: the job is kept.
int Udc_CallBlankRatioPopup(HINSTANCE uiProc, HANDLE printer, OEMDEV* oemdev, LPCWSTR pages);

// QUARTENU loaded beside this library for one check; null when it cannot
// be loaded.
HINSTANCE Udc_LoadUiProcForCheck(void);
