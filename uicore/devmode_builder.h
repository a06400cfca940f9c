// The DEVMODE builder of the user-interface core. Every entry point that
// needs the driver's settings builds them the same way: it starts from what
// the printer has stored (its default DEVMODE and the device settings in
// printer data), merges what the caller handed in, lets QUARTENU complete
// the result and copies as much of it to the caller as the caller asked
// for and has room for.
#pragma once

#include <cstddef>

#include "common/devmode_records.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// Builder flags; several may be combined.
#define UDC_BUILD_STORE 0x0001u  // store the device settings, announce the change
#define UDC_BUILD_COPY 0x0002u   // copy the DEVMODE to the output
#define UDC_BUILD_MERGE 0x0008u  // merge the caller's input DEVMODE
#define UDC_BUILD_WHOLE 0x1000u  // copy the whole work record to the output
#define UDC_BUILD_MERGE_TOO 0x2000u
#define UDC_BUILD_MERGE_BITS (UDC_BUILD_MERGE | UDC_BUILD_MERGE_TOO)

// Flags 0: the size of the work record, UDC_WORK_DEVMODE_SIZE, and nothing
// else. Otherwise builds a work record and hands it out; 0 when it cannot
// be allocated, else 1.
//
// outputRoom is how many bytes the output holds, as its caller said; the
// output's own header is never read, since it holds whatever the buffer
// held before. The private part is copied only when the room holds the
// driver's whole DEVMODE, only the 220 public bytes when it holds those,
// nothing otherwise. The whole bit needs no room: its output is always a
// work record.
//
// The input is read only as far as it declares (dmSize, and dmDriverExtra
// for a DEVMODE of this driver); fields beyond a short public part count as
// not given.
DWORD Udc_BuildDevMode(DEVMODEW* output, const DEVMODEW* input, HANDLE printer, LPCWSTR printerName,
                       DWORD flags, DWORD outputRoom = 0);

// Resets a buffer of at least a work record to the driver defaults: the
// public header and its rules, the printer handle, then QUARTENU's document
// and device resets. The result of QUARTENU's resets; 0 when QUARTENU or
// Prc_ResetDocDMode is missing. Exported: the rendering core calls it when
// it cannot read the printer's settings itself.
DLLEXPORT BOOL WINAPI _UdcResetSelfDMode(Udc_WorkDevMode* work, HANDLE printer,
                                         LPCWSTR printerName);

// Fills a work record from the printer: its default DEVMODE and the device
// settings of printer data, or the driver's defaults when either is missing,
// short or foreign. Always succeeds.
void Udc_ReadPrinterDevMode(Udc_WorkDevMode* work, HANDLE printer, LPCWSTR printerName);

// 1 when the DEVMODE is one of this driver's: spec version 0x401, driver
// version that of QUARTENU, sizes 220 and 11,420, the signature, the
// private size word, model "KT601", PDL "PCLXL" and a matching checksum,
// tested in this order; nothing is read past the declared size.
int Udc_ValidateDevMode(const DEVMODEW* devmode);

// Stores the printer handle in the private part, lets QUARTENU normalise
// the settings, then applies the collate and spreadsheet rules.
void Udc_NormalizeDevMode(DMode_DriverDevMode* devmode, HANDLE printer, LPCWSTR printerName);
// Rewrites the public header, applies the two rules, stores the printer
// handle and lets QUARTENU derive the public fields from the private part.
void Udc_UpdatePublicDevMode(Udc_WorkDevMode* work, HANDLE printer, LPCWSTR printerName);

// The public-field rules: on a model whose maximum copies is 1, DM_COLLATE
// with collate off; in EXCEL.EXE with the user's ExcelJobCtrl 1, no
// DM_DUPLEX.
void Udc_ApplyPublicRules(DEVMODEW* devmode, HANDLE printer);

// Writes the public header of a new DEVMODE: versions, sizes and the
// default dmFields.
void Udc_WritePublicHeader(DEVMODEW* devmode);

// The running program into the private part: its file name (at most 15
// characters) and its major product version (0 without a version block).
void Udc_StoreAppInfo(OEMDEV* oemdev);

// Stores the work record's device settings as "Private DevMode01".."08";
// FALSE at the first piece that cannot be written.
BOOL Udc_WritePrivateDevModeData(HANDLE printer, const Udc_WorkDevMode* work);

// The printer handle as the 32-bit slot of the private part.
DWORD Udc_HandleSlot(HANDLE printer);
