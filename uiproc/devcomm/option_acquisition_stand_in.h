// Stand-in for the device option acquisition of the device communication
// code, which is not built yet: the least the Configure page needs,
// replaced when that code is built.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_types.h"
#include "uiproc/devcomm/device_option_query.h"

// Asks the printer at the page state's address, over SNMP with its read
// community, for the installed options named in the query (through the
// device-dependent library; with its device information request, also for
// the trays, otherwise the tray count is set to 0). Non-zero when the
// device answered: the page state's reachable and from-device flags are
// then set. The encryption setting is not asked.
int Bidi_AcquireFromOptionTab(HWND page, HANDLE printer, void* answerCache,
                              DMode_DeviceOptionBlock* options, OEMDEV* settings,
                              Ui_PageState* state, Tab_DevOptionQuery* query);
// The same for the Refresh button; declined, options changed and
// authentication changed are cleared.
int Bidi_AcquireDeviceSettings(HWND page, HANDLE printer, void* answerCache,
                               DMode_DeviceOptionBlock* options, OEMDEV* settings,
                               Ui_PageState* state, Tab_DevOptionQuery* query, int* declined,
                               int* optionsChanged, int* authChanged);
