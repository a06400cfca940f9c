// The shapes of the QUARTENU exports that the user-interface core looks up
// by name at each use (Udc_FindUiProcExport). QUARTENU defines them; the
// core only calls them through these pointers.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

typedef DWORD(WINAPI* PFN_Prc_GetDriverVersion)(void);
typedef BOOL(WINAPI* PFN_Prc_ResetDocDMode)(DEVMODEW*, OEMDEV*, LPVOID, LPCWSTR);
typedef BOOL(WINAPI* PFN_Prc_ResetDevDMode)(DMode_DeviceSettings*, LPVOID, LPCWSTR);
typedef void(WINAPI* PFN_Prc_NormalizeDMode)(DEVMODEW*, OEMDEV*, LPVOID, LPCWSTR);
typedef void(WINAPI* PFN_Prc_MergeDMode)(DEVMODEW*, OEMDEV*, LPVOID, const DEVMODEW*, LPCWSTR,
                                         const DMode_DeviceOptionBlock*);
typedef void(WINAPI* PFN_Prc_UpdateCmnDModeArea)(DEVMODEW*, const OEMDEV*,
                                                 const DMode_DeviceSettings*, LPVOID, LPCWSTR);
typedef LONG(WINAPI* PFN_Prc_DeviceCapabilities)(DEVMODEW*, OEMDEV*, DMode_DeviceSettings*, LPVOID,
                                                 WORD, LPVOID, HANDLE);
// Installs the model's Easy Set presets once.
typedef BOOL(WINAPI* PFN_SetEasySetPreset)(LPCWSTR printerName);
// Registers the model's default watermarks.
typedef BOOL(WINAPI* PFN_Prc_RegDefWMarkW)(LPCWSTR printerName);
// Stores the printer's key material unless the model configures its key.
typedef void(WINAPI* PFN_SetUIAesKeyInfo)(HANDLE printer);
// The device answer cache of the device query chain.
typedef LPVOID(WINAPI* PFN_XAPICom_Create)(void);
typedef int(WINAPI* PFN_XAPICom_Delete)(LPVOID cache);
// The device query chain without UI at printer initialisation; 0 on success.
typedef int(WINAPI* PFN_Bidi_PrnterEvent_Initialize)(HANDLE printer, LPCWSTR printerName,
                                                     LPVOID cache, OEMDEV* oemdev,
                                                     DMode_DeviceOptionBlock* block);

// ---- print time ----
struct Udc_FormFileNameParams;
// The maker name that leads the per-user keys.
typedef void(WINAPI* PFN_GetCompanyName)(LPWSTR destination, int capacity);
// Checks the registered overlay form files against the disk and tells the
// user; 0 refuses the job.
typedef int(WINAPI* PFN_CheckFormFile)(OEMDEV* oemdev, HANDLE printer, OEMDEV* job,
                                       DMode_DeviceOptionBlock* block);
// Lets the user choose the form file; 0 when the user cancelled.
typedef int(WINAPI* PFN_GetFormFileName)(Udc_FormFileNameParams* params);
// 2 refuses an envelope job the fusing unit cannot take.
typedef int(WINAPI* PFN_CheckEnvelopeFusingUnitDepend)(DMode_DeviceOptionBlock* block,
                                                       OEMDEV* oemdev, int flags);
// The print-start device queries; 0 on success unless said otherwise.
typedef int(WINAPI* PFN_Bidi_PrintStart_GetAuthCapability)(HANDLE printer, LPCWSTR printerName,
                                                           LPVOID cache,
                                                           DMode_DeviceOptionBlock* block,
                                                           LPSTR errorText, int size);
// Nonzero when the device answers; the code of its authentication type
// (None 1, Server 2, Device 3, MiddleServer 4, else 0) into *authType.
typedef int(WINAPI* PFN_Bidi_PrintStart_IsCommunicate)(HANDLE printer,
                                                       DMode_DeviceOptionBlock* block, LPVOID cache,
                                                       LPCSTR address, WORD* authType);
typedef int(WINAPI* PFN_Bidi_PrintStart_VerifyAndEncryptKey)(HANDLE printer, LPCSTR address,
                                                             LPVOID cache, OEMDEV* oemdev,
                                                             DMode_DeviceOptionBlock* block,
                                                             LPSTR errorText, int size,
                                                             int middleServer);
typedef int(WINAPI* PFN_Bidi_PrintStart_GetEncryptionKey)(HANDLE printer, LPCSTR address,
                                                          LPVOID cache, OEMDEV* oemdev,
                                                          DMode_DeviceOptionBlock* block);
// The print-time popups: IDOK (1) when confirmed, IDCANCEL (2) when not.
typedef int(WINAPI* PFN_Popup_AuthenticDlg)(HANDLE printer, OEMDEV* oemdev,
                                            DMode_DeviceOptionBlock* block, LPVOID cache);
typedef int(WINAPI* PFN_Popup_UserSettingSecurityDlg)(HANDLE printer, OEMDEV* oemdev,
                                                      DMode_DeviceOptionBlock* block);
typedef int(WINAPI* PFN_Popup_FileNameSettingDlg)(HANDLE printer, OEMDEV* oemdev);
// The blank-page question: IDYES (6) prints, IDNO (7) cancels the job.
typedef int(WINAPI* PFN_Popup_ChkBlankRatioDlg)(HANDLE printer, OEMDEV* oemdev, LPCWSTR pages);
// The print notification library's entry.
struct PRINTER_INFO_1A;
typedef BOOL(WINAPI* PFN_BdcSetNotifyPrint)(PRINTER_INFO_1A* info, LPCSTR hostId,
                                            LPCSTR printerName);
