// Small services the device chains and the pages share: the driver's own
// web-service account as the printer keeps it, the kind of the device's
// print-encryption key, and the printer's per-user key with the flag that
// asks the next document sheet to reload the entry paper names.
#pragma once

#include "platform/win_registry.h"
#include "platform/win_types.h"

// Printer data "CrossAPIDrvUserPass": the encoded account in the first 74
// bytes, its 16-bit encoded length at 74.
#define XAPI_DRIVER_ACCOUNT_BYTES 76
#define XAPI_DRIVER_ACCOUNT_VALUE u"CrossAPIDrvUserPass"

// Reads the stored record; 1 when the printer holds exactly one record.
int XAPI_ReadDriverAccount(HANDLE printer, BYTE record[XAPI_DRIVER_ACCOUNT_BYTES]);
// Writes the record; 1 when written.
int XAPI_WriteDriverAccount(HANDLE printer, const BYTE record[XAPI_DRIVER_ACCOUNT_BYTES]);

// The kind of a device key: 1 "FactoryDefault", 2 "UserDefined", 3
// "Unidentified" (case ignored), else 0.
int XAPI_GetEncryptionKind(LPCSTR kind);

// Opens (creating it when missing) the calling user's key of the printer,
// "Software\<maker>\<driver>\<printer>". 1 with the key in *key, which the
// caller closes; 0 otherwise.
int Auth_OpenPrinterUserKey(HANDLE printer, HKEY* key);

// "EntryPaperNameUpdateFlag" under that key (REG_DWORD, its low byte the
// flag), written 1 by the user-interface core whenever it opens a document
// sheet. maker: the maker name of the key, null for the model's. 1 when
// read or written.
int Bidi_ReadEntryPaperNameUpdateFlag(HANDLE printer, LPCWSTR maker, BYTE* flag);
DLLEXPORT int WINAPI Bidi_WriteEntryPaperNameUpdateFlag(HANDLE printer, LPCWSTR maker, BYTE value);
