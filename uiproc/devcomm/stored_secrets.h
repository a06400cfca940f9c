// The user-interface library's side of the stored secrets: the export that
// gives a printer its own key material at the printer's initialisation, and
// the store of the device's print-encryption key in the device settings.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_types.h"

// Key kinds the device reports for its print-encryption key.
#define CRYPT_KEY_KIND_FACTORY_DEFAULT 1
#define CRYPT_KEY_KIND_USER_DEFINED 2
// The device's key text: at most this many bytes are taken.
#define CRYPT_DEVICE_KEY_TEXT_BYTES 72

// Called by the user-interface core once at the printer's initialisation
// event: with key id 0 the printer gets its own key material, unless it has
// usable material already. Nothing otherwise.
DLLEXPORT void WINAPI SetUIAesKeyInfo(HANDLE printer);

// Encodes the device's key text (at most 72 bytes of keyText, ending at its
// NUL or at length) and stores it with its length in the block; the
// user-defined flag is 1 when kind is CRYPT_KEY_KIND_USER_DEFINED and the
// key was stored, else 0. The stored encoded length, 0 when nothing was
// stored (the block's earlier key then stays).
DWORD Crypt_StoreEncryptedKey(HANDLE printer, const CHAR* keyText, DWORD length, int kind,
                              DMode_DeviceOptionBlock* block);
