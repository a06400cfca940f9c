// Document events: what the driver does in the printing application's
// process around a job (GDI reports each event through DrvDocumentEvent).
// Here the print-time checks run, the rendering core's job record is read,
// data only this side has (host identifier, date, per-page list, the user's
// authentication settings, the overlay form file) is handed to the
// rendering core by private escapes on the application's printer DC, the
// per-user job store is kept, overlay form files are registered, and a job
// that fails a check is cancelled.
#pragma once

#include <string>

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_ddiui.h"
#include "platform/win_registry.h"
#include "platform/win_types.h"

// Answers 1 (DOCUMENTEVENT_SUCCESS) whatever the worker answered.
DLLEXPORT int WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, PVOID in,
                                      ULONG outSize, PVOID out);
// 1, -1, or the result of the last step it ran.
int Udc_DocumentEventWorker(HANDLE printer, HDC dc, int event, ULONG inSize, PVOID in,
                            ULONG outSize, PVOID out);

// The local date "YYYYMMDD" with escape 0x30011.
void Udc_SendJobDate(HDC dc);
void Udc_SendPerPageList(HANDLE printer, HDC dc);
void Udc_StoreJobAuthData(HANDLE printer, HDC dc);
void Udc_SendStoredJobAuthData(HANDLE printer, HDC dc);
void Udc_SendWatermarkDef(HANDLE printer, HDC dc);
// 1 to go on (also when QUARTENU has no check or the record cannot be had),
// 0 when the registered form files failed the check.
int Udc_CheckFormFiles(HANDLE printer, HDC dc);
bool Udc_IsFormCreateJob(HANDLE printer, HDC dc);
void Udc_ClearCopyProtectForRemoteJob(HDC dc, HANDLE printer);

// The per-user key of the printer, "Software\<maker>\<driver>\<printer>",
// with the maker from QUARTENU's GetCompanyName; opened or created. False
// when QUARTENU has no such entry or a name cannot be read.
bool Udc_OpenJobStoreKey(HANDLE printer, HKEY* key);

// ---- overlay form files ----
// The file lies in the printer's shared form folder (the folder compared
// without its drive).
bool Udc_IsSharedFormFolder(const DMode_DeviceOptionBlock* block, LPCWSTR path);
// Registers the chosen form file under the per-user key and then writes the
// file's header (through a temporary file renamed into place). 1 when
// registered and written.
int Udc_RegisterFormFile(HKEY key, LPCWSTR path, LPCWSTR formName, const OEMDEV* oemdev,
                         const DMode_DeviceOptionBlock* block, bool sharedFlag);
// The 224-byte header of a form file of these settings.
void Udc_BuildFormHeader(LPCWSTR formName, const OEMDEV* oemdev, BYTE (&header)[224]);
