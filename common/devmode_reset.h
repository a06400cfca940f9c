// The driver's own DEVMODE: the checksum of its private part, the test that
// tells the driver's DEVMODE from any other, the compiled-in default records
// and the resets that copy them.
//
// Every library applies the same test and checksum, so they live here with
// the templates; the exports of the user-interface procedure library
// (Prc_ResetDocDMode, Prc_ResetDevDMode, ...) are thin wrappers over these.
#pragma once

#include <cstddef>

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_devmode.h"
#include "platform/win_gdi_types.h"
#include "platform/win_types.h"

// Printer-data value of the first preset: a whole OEMDEV that replaces the
// model defaults at every document reset while it is there.
#define DMODE_EASYSET_FIRST_VALUE u"EasySetFirstOEMDev"
// The three head values of the device settings, written by every reset.
#define DMODE_DEVICE_SETTINGS_HEAD0 2u
#define DMODE_DEVICE_SETTINGS_HEAD1 7u
#define DMODE_DEVICE_SETTINGS_HEAD2 0u

// ---- checksum and validity ----

// 32-bit sum of the OEMDEV_CHECKSUM_DWORDS dwords in front of the checksum
// (header and printer-handle slot included), wrapping modulo 2^32.
DWORD DMode_ComputeChecksum(const OEMDEV* oemdev);
// Stores DMode_ComputeChecksum in the record's checksum dword.
void DMode_StoreChecksum(OEMDEV* oemdev);

// Whether the private header names this driver's record: both size fields,
// the signature, the model code and the language name (texts compared
// exactly, case included). The checksum is not part of this.
bool DMode_HasOwnHeader(const OEMDEV* oemdev);

// The validity test every library applies before it trusts a DEVMODE.
// `bytes` is how much of the caller's buffer can be read from `devmode`; a
// DEVMODE of any other size, another driver's, or a buffer shorter than the
// driver's DEVMODE fails without anything being read past it.
// checkDriverVersion: the printer-interface side also requires
// dmDriverVersion to equal DMODE_DRIVER_VERSION; the rendering side does not.
bool DMode_IsValidDevMode(const DEVMODEW* devmode, size_t bytes, bool checkDriverVersion);

// The public fields of an application's DEVMODE as far as its dmSize holds
// them (an older layout ends early): copied into *out, the rest zero, and
// the dmFields bits of fields it does not hold cleared. Nothing is read
// past dmSize bytes.
void DMode_ReadPublicFields(const DEVMODEW* source, DEVMODEW* out);

// ---- compiled-in defaults ----

// The default private settings: this driver's header, printer-handle slot 0,
// checksum 0 and the model-independent defaults. The model defaults are
// written into it once at load, and each document reset refreshes its
// paper fields (DMode_EditDefaultOemDev) before copying it.
extern OEMDEV DMode_DefaultOemDev;
// The default device-option block: tray rows 0 to 10 hold A4 portrait plain
// paper, and the switches that are on by default.
extern DMode_DeviceOptionBlock DMode_DefaultDeviceOptionBlock;
// Chromaticities, gammas and dyes of the device.
extern const COLORINFO DMode_DefaultColorInfo;

// Runs edit on the default private settings while no reset copies them, so
// that a copy never sees half of a change. Writers of the template after
// load go through here.
void DMode_EditDefaultOemDev(void (*edit)(OEMDEV* oemdev, void* context), void* context);
// Copies the default private settings, whole, into destination.
void DMode_CopyDefaultOemDev(OEMDEV* destination);
// Puts the compiled-in defaults back into the template, as a fresh load of
// the library finds them, before another model's defaults are written in.
void DMode_RestoreDefaultOemDev(void);

// ---- resets ----

// Zeroes the 8,100-byte record, writes the head values 2, 7, 0, the default
// COLORINFO and the default device-option block. FALSE for a null record.
BOOL DMode_ResetDeviceSettings(DMode_DeviceSettings* settings);
// Copies the default device-option block; a null block is left alone.
void DMode_ResetDeviceOptionBlock(DMode_DeviceOptionBlock* block);

// Whether the printer's driver is a monochrome driver: its name ends with
// "Mono", case included. Uses printer when given, else opens printerName
// (and closes it again). A printer that cannot be opened or read: no.
bool DMode_IsMonoDriver(HANDLE printer, LPCWSTR printerName);
// On a monochrome driver, makes every colour choice of the record black:
// colour mode, copy-protect and stamp colours, header/footer text and
// device-overlay colours. Otherwise changes nothing.
void DMode_ApplyMonoDefaults(OEMDEV* oemdev, HANDLE printer, LPCWSTR printerName);
// Reads printer data "EasySetFirstOEMDev" into destination. TRUE only when
// the value holds exactly one OEMDEV that carries this driver's header; any
// other value (other size, another model's, a consumed one-byte marker)
// counts as absent and leaves destination as it was.
BOOL DMode_ReadEasySetFirstOEMDev(HANDLE printer, OEMDEV* destination);

// The private part of a document reset: a copy of the default private
// settings (printer-handle slot 0), the monochrome values when the printer's
// driver asks for them, then the printer's first preset when it has one.
void DMode_ResetPrivateSettings(OEMDEV* oemdev, LPCWSTR printerName);
