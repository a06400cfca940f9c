// The page context every property page and popup of a sheet receives, and
// the accessors through which they reach the sheet record
// (common/sheet_record.h) and the page state it holds (common/page_state.h).
// The page context is the page's PROPSHEETPAGE, which the sheet keeps in the
// page's DWL_USER slot; its lParam points to the sheet record. Popups keep
// their opener's context in their own DWL_USER. QUARTENU and QUARTEND both
// build these accessors.
//
// Every accessor takes the context as a pointer (possibly null) and never
// fails: a null context gives null, 0, -1 or the value named below.
#pragma once

#include "common/custom_paper.h"
#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_state.h"
#include "platform/win_prsht.h"
#include "platform/win_types.h"

// Where each paper pin of the page state goes in the private settings: the
// fields the paper picture draws, in the order of Ui_PageState::PaperPins
// (nOrientation, nPaperSize, nOutPaperSize, bNup, nNup, bLayout,
// nLayoutMode, nDuplex, nBinding, bStaple, nStapleMode, bPunch, nPunchNum,
// the four user-defined paper sizes, nPageLayout).
struct Ui_PaperPinField {
  size_t Offset;
  size_t Size;
};
const Ui_PaperPinField* Ui_GetPaperPinFields(void);

// The page's PROPSHEETPAGE; its lParam is the sheet record.
typedef PROPSHEETPAGEW Ui_PageContext;
struct Udc_Session;
struct Udc_SessionTrayBlock;
struct Udc_WorkDevMode;

// The dialog's DWL_USER value; this thread's stand-by context when it is 0
// (messages that reach a page before the sheet set it up). The stand-by
// context leads to a zero-filled stand-by sheet record without a work
// record; each thread has its own, so sheets on two threads share nothing.
const Ui_PageContext* Ui_GetPageContext(HWND window);
// The sheet record of a context (null for a null context or lParam).
Udc_Session* Ui_GetSession(const void* context);

int Ui_IsNativeSession(const void* context);     // the record's first byte is 0
int Ui_GetPluginHostKind(const void* context);   // the record's second byte
int Ui_GetSessionModeByte(const void* context);  // 1 in the device sheet
OEMDEV* Ui_GetPrivateDevMode(const void* context);
HANDLE Ui_GetPrinterHandle(const void* context);  // INVALID_HANDLE_VALUE for null
int Ui_CanChangeSettings(const void* context);    // 1 for null
int Ui_CanChangeDeviceSettings(const void* context);
Udc_WorkDevMode* Ui_GetDevModeRecord(const void* context);
int Ui_GetSessionReadyFlag(const void* context);
int Ui_GetHostItem419State(const void* context);
Ui_PageState* Ui_GetPageState(const void* context);
OEMDEV* Ui_GetPopupBackupDevMode(const void* context);
DMode_DeviceOptionBlock* Ui_GetDeviceSettings(const void* context);
Udc_SessionTrayBlock* Ui_GetSessionTrayTable(const void* context);
OEMDEV* Ui_GetPreviewSnapshot(const void* context);
int Ui_IsPopupOpen(const void* context);
// True for document properties (modes 0 and 1) and for a null context.
int Ui_IsJobSettingsSheet(const void* context);
void* Ui_NullResult(const void* context);

// Stores the popup-open flag; a non-zero value then retakes the snapshot.
void Ui_SetPopupOpen(const void* context, DWORD value);
// Copies the private settings into the preview snapshot.
void Ui_TakePreviewSnapshot(const void* context);
// The sheet's default device-option block: printer data "DefaultDevOption"
// when it is exactly a block, else the built-in default block.
DMode_DeviceOptionBlock* Ui_LoadDefaultDevOptions(const void* context);
// Printer data "DefaultOEMDEV" when it is exactly one OEMDEV; copied to
// destination when one is given. 1 read.
int Ui_ReadDefaultOemDevMode(HANDLE printer, OEMDEV* destination);
// Fills the page state's printer address from the device settings: kind 0
// from the printer's port, kind 2 the stored address, other kinds leave it.
void Prv_LoadPrinterAddress(HWND dialog, const void* context);
// The driver's own web-service account (printer data "CrossAPIDrvUserPass")
// decoded into the caller's buffer; the caller wipes it after use. The decoded length, 0 when there
// is none.
DWORD Ui_ReadDriverAccount(const void* context, BYTE* buffer, DWORD capacity);

// Operations on a plug-in host's items: every sheet of this system is
// native, so they do nothing; those with a result answer 0.
int Ui_PushOptionsToHost(const void* context);
int Ui_StoreFreeMemory(const void* context);
int Ui_NotifyHostItemChanged(const void* context, int item);
int Ui_SetHostItemValue(const void* context, int item, int value);
int Ui_SetHostItemValueEx(const void* context, int item, int value, int extra);
int Ui_SetHostItemValueById(const void* context, int id, int value);
int Ui_SetHostItemToLast(const void* context, int item);
int Ui_SetHostItemChecked(const void* context, int item, int checked);
void Ui_MarkSessionChanged(const void* context);
int Ui_ValidatePosterForHost(const void* context);
int Ui_ValidateBookletForHost(const void* context);
