// Stand-in for the device address gate of the device communication code,
// which is not built yet: the least its callers need, replaced when that
// code is built.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_types.h"

// 0 when the printer's device address is known: *kind 0 (a network
// connection; the stand-in knows no USB printers) and the address (the one
// stored in the settings when they name one, else the port's), cut to
// size - 1 characters, in address. 1 when no address is known.
int Bidi_GetDeviceAddress(int mode, const void* functions, LPCWSTR printerName,
                          const DMode_DeviceOptionBlock* settings, int* kind, LPSTR address,
                          DWORD size);
