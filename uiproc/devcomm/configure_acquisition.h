// The acquisition of the printer's Configure page: the page names the
// model's options and trays in its query record, and this asks the device
// for them (through a status job for a USB printer, through the device
// status library for a network printer), then through the device's web
// service takes its authentication modes into the device options and
// fetches its print-encryption setting. The page applies the answers.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_state.h"
#include "platform/win_types.h"
#include "uiproc/devcomm/device_option_query.h"

// Message slots of the message pool the Configure acquisition shows.
#define BIDI_MSG_NO_STATUS_LIB 152  // neither USB nor the device status library
#define BIDI_MSG_NOT_SUPPORTED 153  // the model is not supported, or no answer
#define BIDI_MSG_GATE_NO_BIDI 290   // USB printer without bidirectional support
#define BIDI_MSG_GATE_OFFLINE 291   // USB printer offline
#define BIDI_MSG_GATE_PAUSED 292    // USB printer paused
#define BIDI_MSG_GATE_JOBS 293      // USB printer with jobs in its queue
#define BIDI_MSG_OTHER_MACHINE 438  // the device is another machine: reset?

// The Refresh button: asks the device for the query's options, trays and
// encryption setting under the wait dialog and shows at most one message
// (the question whether to take the settings of another machine included).
// 1 when the device answered. *keptOld: the user chose to keep the old
// settings of another machine (nothing is to be applied); *optionsReset:
// the block was reset to the model's defaults; *featuresChanged: the
// device's authentication modes changed the block. Each out may be null.
int Bidi_AcquireDeviceSettings(HWND page, HANDLE printer, void* answerCache,
                               DMode_DeviceOptionBlock* options, OEMDEV* settings,
                               Ui_PageState* state, Tab_DevOptionQuery* query, int* keptOld,
                               int* optionsReset, int* featuresChanged);
// The same when the page is shown, without messages and without the check
// of the machine.
int Bidi_AcquireFromOptionTab(HWND page, HANDLE printer, void* answerCache,
                              DMode_DeviceOptionBlock* options, OEMDEV* settings,
                              Ui_PageState* state, Tab_DevOptionQuery* query);
int Bidi_RefreshFromOptionTab(HWND page, HANDLE printer, void* answerCache,
                              DMode_DeviceOptionBlock* options, OEMDEV* settings,
                              Ui_PageState* state, Tab_DevOptionQuery* query);

// The web-service interface version of the machine the answered options
// name ("OpMachine" and "OpMachinePhase"); 0 without an "OpMachine" row.
double Bidi_GetMachineApiVersion(DWORD count, const MibOptionAnswerRow* rows);
// The value keyword of the block's "OpMachine" option; null when the model
// has none.
LPCSTR Bidi_FindMachineOption(const DMode_DeviceOptionBlock* block);
// 0 when the device answered another "OpMachine" than the block holds,
// else 1 (also without rows, without the option, or when the device named
// no machine).
int Bidi_IsMachineChanged(const Tab_DevOptionQuery* query, const DMode_DeviceOptionBlock* block);
