// Device capabilities: what the model, the driver's paper list and the
// DEVMODE say about the printer, for the platform's capability query. The
// model-specific library QUARTEND answers first when it provides
// DDProc_DeviceCapabilities (bins, bin names, duplex, stapler).
#pragma once

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "platform/win_devcaps.h"
#include "platform/win_types.h"

// The answer to capability `index` (a DC_ value); -1 when the capability is
// not supported or the question fails (also for a null DEVMODE or private
// part). List queries answer their count with a null output. With an
// output they write at most the count this thread was last told for the
// same index (the caller sized its buffer by it), or the current count when
// it never asked, and answer the number of entries written: a caller that
// gets another number than it was told asks again.
DLLEXPORT LONG WINAPI Prc_DeviceCapabilities(DEVMODEW* devmode, OEMDEV* oemdev,
                                             DMode_DeviceSettings* settings, LPVOID context,
                                             WORD index, LPVOID output, HANDLE printer);
typedef LONG(WINAPI* PFN_Prc_DeviceCapabilities)(DEVMODEW*, OEMDEV*, DMode_DeviceSettings*, LPVOID,
                                                 WORD, LPVOID, HANDLE);

// The export of QUARTEND asked first: nonzero when it answered, the answer
// in *result (preset to -1). Exactly the export's type: a call through a
// pointer of any other type is undefined, however alike the arguments.
typedef BOOL(WINAPI* PFN_DDProc_DeviceCapabilities)(const Cfg_DeviceConfig* config,
                                                    const Cfg_DeviceOptionRow* optionList,
                                                    OEMDEV* oemdev,
                                                    const DMode_DeviceOptionBlock* block,
                                                    WORD index, LPVOID output, LONG* result);

// The same question with the room of the output given in entries of the
// capability (-1: unlimited); the export passes the count it last answered.
LONG DMode_QueryDeviceCaps(const Cfg_DeviceConfig* config, const Cfg_DeviceOptionRow* optionList,
                           DEVMODEW* devmode, OEMDEV* oemdev, DMode_DeviceSettings* settings,
                           WORD index, LPVOID output, LONG capacity, HANDLE printer);
