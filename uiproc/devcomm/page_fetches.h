// The device fetches a sheet makes while it is open: the authentication
// refresh of a document page, the check of entered credentials, the
// device's file list for copy protection, its header/footer setting and
// overlay list, and the device data an Easy Set preset needs. Each runs on
// the caller's thread beside the wait dialog and shows at most one message,
// after the wait dialog has stopped.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_state.h"
#include "platform/win_types.h"

// Message slots of the message pool: captions and texts.
#define BIDI_MSG_CAPTION_WARNING 7
#define BIDI_MSG_CAPTION_INFORMATION 8
#define BIDI_MSG_NOT_REACHED 154
#define BIDI_MSG_LOGIN_FAILED 441
#define BIDI_MSG_DRIVER_PASSWORD 447

// The device's file list (388 bytes) into fileList. The plain variant shows
// only the login and driver-password messages; the reporting one also
// tells when the device could not be reached or refused the request. 1
// when fetched.
int Bidi_FetchFileInfo6(HWND window, HANDLE printer, void* answerCache,
                        DMode_DeviceOptionBlock* options, OEMDEV* settings, Ui_PageState* state,
                        void* fileList);
int Bidi_FetchFileInfo6Reported(HWND window, HANDLE printer, void* answerCache,
                                DMode_DeviceOptionBlock* options, OEMDEV* settings,
                                Ui_PageState* state, void* fileList);
// The device's header/footer setting into the sheet's answer buffer
// (cleared first; at least XAPI_Sizeof_HeaderFooter bytes, else nothing is
// asked); sets the sheet's fetched flag. 1 when fetched.
int Bidi_FetchHeaderFooter(HWND window, HANDLE printer, void* answerCache,
                           DMode_DeviceOptionBlock* options, OEMDEV* settings, Ui_PageState* state);
int Bidi_FetchHeaderFooterReported(HWND window, HANDLE printer, void* answerCache,
                                   DMode_DeviceOptionBlock* options, OEMDEV* settings,
                                   Ui_PageState* state);
// The device's overlay list into the sheet's overlay buffer, likewise.
int Bidi_FetchOverlayList(HWND window, HANDLE printer, void* answerCache,
                          DMode_DeviceOptionBlock* options, OEMDEV* settings, Ui_PageState* state);
int Bidi_FetchOverlayListReported(HWND window, HANDLE printer, void* answerCache,
                                  DMode_DeviceOptionBlock* options, OEMDEV* settings,
                                  Ui_PageState* state);

// Asks the device again for its authentication modes (the cache is
// emptied first) and brings the sheet's middle-server bookkeeping up to
// date. Nothing happens when the device has no address.
void Bidi_RefreshDeviceAuth(HWND window, HANDLE printer, void* answerCache,
                            DMode_DeviceOptionBlock* options, Ui_PageState* state,
                            OEMDEV* settings);
// Has the device verify the credentials in settings; the device's error
// text into errorText (size - 1). The device's result code (0 accepted);
// BIDI_VERIFY_NO_SESSION when the device could not be asked: no network
// address, no session, or an answer that carries no code of its own.
#define BIDI_VERIFY_NO_SESSION 1
int Bidi_VerifyLogin(HWND window, HANDLE printer, void* answerCache,
                     DMode_DeviceOptionBlock* options, OEMDEV* settings, LPSTR errorText, int size,
                     int middleServer);
// Fetches the header/footer setting and the overlay list when the settings
// of a preset use them. 0 when the device could not be reached or a request
// failed, else 1.
int Bidi_ApplyEasySetDeviceData(HWND window, HANDLE printer, LPCWSTR printerName, void* answerCache,
                                DMode_DeviceOptionBlock* options, OEMDEV* settings,
                                Ui_PageState* state);
