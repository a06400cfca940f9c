// What the deployment exports share: their result codes, the ANSI
// arguments, the user's DEVMODE and the private settings inside it, the
// printer's device option block in its eight printer-data pieces, the
// check of a settings file's header against this driver, and the storing
// of a DEVMODE as the user's and the printer's default.
//
// The exports are called by deployment tools outside the driver; they show
// nothing and answer one of the codes below.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"
#include "uiproc/easyset/settings_header.h"

#define SPRINST_OK 0
#define SPRINST_ERR_PRINTER 1        // the printer cannot be opened
#define SPRINST_ERR_DEVMODE 2        // no DEVMODE, or one without private settings
#define SPRINST_ERR_STORE 3          // a DEVMODE or authentication store write failed
#define SPRINST_ERR_DEVICE_READ 4    // the device settings cannot be read
#define SPRINST_ERR_DEVICE_WRITE 5   // the device settings cannot be written
#define SPRINST_ERR_MEMORY 6         // memory exhausted
#define SPRINST_ERR_FILE_READ 7      // the file cannot be read or parsed
#define SPRINST_ERR_FILE_WRITE 8     // the settings file cannot be written
#define SPRINST_ERR_DEFAULT_WRITE 9  // a default printer-data value cannot be written
#define SPRINST_ERR_MODEL 10         // the file was made for another model
#define SPRINST_ERR_LANGUAGE 11      // the file was made for another language
#define SPRINST_ERR_VERSION 13       // the file's header version is not 1
#define SPRINST_ERR_FIX_WRITE 15     // the fixed-setting list cannot be written

// Characters of a converted argument, its terminator included.
#define SPRINST_NAME_CHARS 260

// The private settings inside a DEVMODE's driver-extra bytes: the first
// byte position behind the public part where the dwords 11,408, "SPLX" and
// 1 stand and the whole record fits inside the driver-extra bytes. Null
// DEVMODE: null with ERROR_INVALID_PARAMETER; 12 or fewer driver-extra
// bytes: null; no such position: null with ERROR_INVALID_DATA.
DLLEXPORT OEMDEV* WINAPI FindOEMDevPtr(DEVMODEW* devmode);

// An ANSI argument (system ANSI code page) into destination; FALSE for a
// null or empty argument or one longer than SPRINST_NAME_CHARS - 1.
BOOL SPRINST_ToWide(LPCSTR text, WCHAR (&destination)[SPRINST_NAME_CHARS]);

// The user's DEVMODE of the printer through DocumentPropertiesW (the size,
// then the DEVMODE), in a new zero-filled block freed with LocalFree, and
// the private settings in it. SPRINST_OK, SPRINST_ERR_DEVMODE (size 0 or
// less, the call fails, no private settings) or SPRINST_ERR_MEMORY; on
// failure nothing is left allocated.
int SPRINST_GetUserDevMode(HANDLE printer, LPWSTR printerName, DEVMODEW** devmode,
                           OEMDEV** settings);

// The device option block of the printer's device settings ("Private
// DevMode01" to "08"). SPRINST_OK with the block; SPRINST_OK with the
// model's default block when the printer has no device settings;
// SPRINST_ERR_DEVICE_READ (block untouched) for any other failure.
int SPRINST_ReadDeviceOptions(HANDLE printer, DMode_DeviceOptionBlock* block);
// Reads the printer's whole device settings, replaces their option block
// and writes the eight pieces back. SPRINST_OK, or SPRINST_ERR_DEVICE_WRITE
// when the read or a write fails (pieces written before stay).
int SPRINST_WriteDeviceOptions(HANDLE printer, const DMode_DeviceOptionBlock* block);

// A settings file's header against this driver: SPRINST_ERR_VERSION when
// its version is not 1, SPRINST_ERR_MODEL when its model differs from the
// driver name (case-sensitive), SPRINST_ERR_LANGUAGE when its language tag
// differs from the model's (without regard to case), else SPRINST_OK.
int SetFile_CheckModelVersion(const SetFile_Header* header, LPCWSTR driverName);

// Stores the settings' checksum, then the DEVMODE as the user's default
// (SetPrinterW level 9) and, with full access, as the printer's (level 8).
// SPRINST_OK or SPRINST_ERR_STORE.
int SPRINST_StoreDevModes(HANDLE printer, DEVMODEW* devmode, OEMDEV* settings, BOOL fullAccess);
