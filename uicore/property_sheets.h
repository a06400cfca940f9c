// The document and device property sheets: the sheet record of one open
// sheet, the pages it shows (their procedures live in QUARTENU and are
// looked up by name on every message), the reasons of the common property
// sheet UI and the printer properties entry.
#pragma once

#include "common/sheet_record.h"
#include "platform/win_compstui.h"
#include "platform/win_ddiui.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// The ten pages the sheets know.
#define UDC_PAGE_MYTAB 800
#define UDC_PAGE_BASIC 200
#define UDC_PAGE_LAYOUT 201
#define UDC_PAGE_FINISHING 202
#define UDC_PAGE_COVER 203
#define UDC_PAGE_OVERLAY 204
#define UDC_PAGE_QUALITY 205
#define UDC_PAGE_OTHER 206
#define UDC_PAGE_CONFIGURE 207
#define UDC_PAGE_SETTINGS 208
#define UDC_MYTAB_PAGE_ICON 920

// Printer access levels of the My Tab switches.
#define UDC_ACCESS_ADMINISTRATOR 0
#define UDC_ACCESS_USER 1
#define UDC_ACCESS_CONNECTION 2

// A new sheet record: the document sheet from its header, or the device
// sheet from its header (the other null). Null when it cannot be made.
Udc_Session* Udc_CreateUiSession(DOCUMENTPROPERTYHEADER* document, DEVICEPROPERTYHEADER* device);
// Frees the page state's buffers and cache and the record's heaps.
void Udc_DestroyUiSession(Udc_Session* session);
// The three marks of a live record.
BOOL Udc_IsValidSession(const Udc_Session* session);

// Chooses the pages of the sheet and their titles.
void Udc_BuildPageTable(Udc_Session* session, LPCWSTR printerName, int mode);
// The title of each row from the model's display texts, at most 47 characters.
void Udc_SetPageTitles(Udc_PageEntry* rows, int count);
// The printer's access level for the My Tab switches.
int Udc_GetPrinterAccessLevel(HANDLE printer, LPCWSTR printerName);

// Clears the page-state fields the sheet owns and, with allocate, makes the
// device answer buffers and cache; without, frees them.
void Udc_ResetPageState(Udc_Session* session, int mode, bool allocate);

// The option tables, sized for the pages and the extra capacities.
int Udc_InitOptItemTables(Udc_Session* session);
// Adds an option item; false (with the status set) when its table is full.
bool Udc_AddOptItem(Udc_Session* session, BYTE level, LPCWSTR name, ULONG_PTR iconId, BYTE dmPubId);
// The error box of a table status other than 0 and 256.
void Udc_ReportOptionTableError(const Udc_Session* session);

// Loads "compstui.dll" and runs CommonPropertySheetUIW; -1 when the library
// or its entry is missing.
LONG Udc_CallCommonPropertySheetUI(HWND window, PFNPROPSHEETUI callback, LPARAM lParam,
                                   DWORD* result);

// DrvDocumentPropertySheets called by the common property sheet UI, with
// its sheet information. -1 on failure.
LONG Udc_DocumentPropertySheetsWithInfo(PPROPSHEETUI_INFO info, LPARAM lParam);

DLLEXPORT LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam);
// Shows the device sheet; TRUE when it reported a non-zero result.
DLLEXPORT BOOL WINAPI PrinterProperties(HWND window, HANDLE printer);
