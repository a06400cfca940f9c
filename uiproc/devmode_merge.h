// Keeping the public DEVMODE and the private settings consistent: the merge
// of an application's public fields into the private part, and the public
// fields completed from the private part. Exports of QUARTENU, bound by name
// by the printer-interface library.
#pragma once

#include "common/device_config.h"
#include "common/devmode_binding.h"
#include "common/devmode_records.h"
#include "platform/win_types.h"

// Takes the public fields that source marks in dmFields into the private
// part, each only when the model offers its value (orientation, paper, media
// type, copies, default source, resolution, duplex, collate), normalises the
// sheet-relative codes and completes destination's public fields. The
// caller's device-option block is read only (the merge works on a copy).
DLLEXPORT void WINAPI Prc_MergeDMode(DEVMODEW* destination, OEMDEV* destinationOemDev,
                                     LPVOID context, const DEVMODEW* source, LPCWSTR printerName,
                                     const DMode_DeviceOptionBlock* sourceBlock);
// Rewrites the public fields from the private settings. The form name is
// the paper list's name of the paper, written only when both the device
// settings and the context are given; a paper in no list clears it and its
// dmFields bit.
DLLEXPORT void WINAPI Prc_UpdateCmnDModeArea(DEVMODEW* devmode, const OEMDEV* oemdev,
                                             const DMode_DeviceSettings* settings, LPVOID context,
                                             LPCWSTR printerName);

// Prc_UpdateCmnDModeArea on the sheet's own records: its public DEVMODE
// from its private settings and device settings, for the sheet's printer.
void Prc_UpdateSheetCmnDModeArea(const void* context);

typedef void(WINAPI* PFN_Prc_MergeDMode)(DEVMODEW*, OEMDEV*, LPVOID, const DEVMODEW*, LPCWSTR,
                                         const DMode_DeviceOptionBlock*);
typedef void(WINAPI* PFN_Prc_UpdateCmnDModeArea)(DEVMODEW*, const OEMDEV*,
                                                 const DMode_DeviceSettings*, LPVOID, LPCWSTR);
