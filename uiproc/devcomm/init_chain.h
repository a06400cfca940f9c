// The device query chains the user-interface core runs at the printer's
// initialisation and whenever a document or printer property sheet opens:
// find the device, acquire its installed options and trays (a wake-up pass,
// then the data pass), then through the device's web service take its
// authentication modes into the options and fetch what the caller needs
// (the print-encryption key, the header/footer setting, the overlay list).
// Results go into the records the caller hands in, never to a dialog; a
// device that does not answer leaves them as they were.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_state.h"
#include "platform/win_types.h"
#include "uiproc/devcomm/web_service_client.h"

// The web-service step of the printer event failed.
#define BIDI_INIT_WEB_SERVICE_FAILED 15

// At the printer's initialisation, without a user interface. 0 when done
// or not wanted (automatic acquisition off, a USB printer), a gate result
// 1 to 8, the wake-up acquisition's result 9 to 14, or
// BIDI_INIT_WEB_SERVICE_FAILED.
DLLEXPORT int WINAPI Bidi_PrnterEvent_Initialize(HANDLE printer, LPCWSTR printerName, LPVOID cache,
                                                 OEMDEV* oemdev, DMode_DeviceOptionBlock* block);
// While a document sheet is built: also fetches the header/footer setting
// and the overlay list into the sheet's buffers when the settings use them.
// The gate's or the wake-up acquisition's result, else 0. A network printer
// that was not reached is kept as silent (printer_rest.h); while it rests
// the export asks it nothing and answers BIDI_ACQUIRE_NOT_REACHED at once.
DLLEXPORT int WINAPI Bidi_DocumentPropertySheets_Init(HANDLE printer, LPCWSTR printerName,
                                                      LPVOID cache, DMode_DeviceOptionBlock* block,
                                                      Ui_PageState* state, OEMDEV* oemdev);
// While a printer sheet is built: also fetches the print-encryption key.
// The out flags (each may be null) say whether options (or the
// authentication modes), trays or the key changed.
DLLEXPORT int WINAPI Bidi_DevicePropertySheets_Init(HANDLE printer, LPCWSTR printerName,
                                                    LPVOID cache, DMode_DeviceOptionBlock* block,
                                                    Ui_PageState* state, OEMDEV* oemdev,
                                                    DWORD* optionsChanged, DWORD* traysChanged,
                                                    DWORD* keyStored);

// The web-service parts of the three: 1 on success.
int Bidi_InitChainNoUI(HANDLE printer, LPVOID cache, OEMDEV* oemdev, DMode_DeviceOptionBlock* block,
                       double version, LPCSTR address);
void Bidi_InitChainSheets(HANDLE printer, LPVOID cache, OEMDEV* oemdev,
                          DMode_DeviceOptionBlock* block, Ui_PageState* state, double version,
                          LPCSTR address, const CHAR* driverPassword);
void Bidi_InitChainDevice(HANDLE printer, LPVOID cache, OEMDEV* oemdev,
                          DMode_DeviceOptionBlock* block, Ui_PageState* state, double version,
                          LPCSTR address, const CHAR* driverPassword, int* authMapped,
                          int* keyStored);

// The once-per-sheet work before a login: the user's stored authentication
// settings into oemdev, and the stored middle-server answers copied where
// the login reads them.
void Bidi_PrepareSheetLogin(HANDLE printer, OEMDEV* oemdev, const DMode_DeviceOptionBlock* block,
                            Ui_PageState* state);
// After the work: when the store's update count moved on, or its reset flag
// went from 0 (resetBefore) to 1, the sheet reads the answers again.
void Bidi_RefreshSheetAnswers(HANDLE printer, Ui_PageState* state, DWORD resetBefore);
// The sheet's driver password in code page 1252 (the one typed in the
// sheet, else the printer's), cut to size - 1 bytes.
void Bidi_SheetDriverPassword(HANDLE printer, const Ui_PageState* state, CHAR* out, DWORD size);
