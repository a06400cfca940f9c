// The printer's network address for the user-interface library, and the
// device information request that waits for a sleeping device.
#pragma once

#include "common/bdc_records.h"
#include "common/devmode_records.h"
#include "common/mib_records.h"
#include "platform/win_types.h"

// The address typed into the settings when they say so, else the address
// of the printer's port. 1 with the address in buffer; 0 without a settings
// block or an address, or when the typed address does not fit (its length
// with the NUL then in *needed).
DLLEXPORT int DDProc_GetPrinterIPAddress(LPCWSTR printerName,
                                         const DMode_DeviceOptionBlock* settings, LPSTR buffer,
                                         DWORD size, DWORD* needed);

// The device information request (Bdc_GetPrinterInfo). With a wait request
// whose wait flag is set, a device that does not answer is given the
// request's seconds to wake up, the wait dialog telling the user and
// offering Cancel; then it is asked once more unless the user cancelled.
// Each poll interval of the wait asks the device's SNMP agent port
// (Mib_AskAgent): when it answers, the wait ends there and the device is
// asked again at once (wait->Status 0); when it refuses, the wait ends
// there and the device is not asked again, the answer being the failed
// first one with the last error SNMP_ERROR_REFUSED. When the request names
// a wait dialog, each question runs on a thread of its own while Cancel is
// looked at every poll interval, so that Cancel also ends the wait of the
// device status library for a printer that does not answer: Cancel is
// turned on once a question outlasts its first interval, and off again
// after the second question. wait->Status: BDC_WAIT_CANCELLED, or
// BDC_WAIT_TIMED_OUT after a wait that ran out or met a refusal.
DLLEXPORT int DDProc_GetPrinterInfo_MIB2(DWORD flags, int skipModelCheck, LPCSTR address,
                                         int* supported, int optionCount,
                                         MibOptionAnswerRow* options, int trayCount,
                                         Bdc_TrayAnswerRow* trays, LPCSTR community,
                                         Bdc_WaitRequest* wait);
