// The stored-secret encoding of the library that carries this copy of
// common/ (each deliverable links its own): the cipher settings read from
// the model's UI_Encryption section while the library loads, and the
// operations the stores, dialogs and job header use to encode and decode
// secrets under them.
//
// The settings pick a reversible encoding with key material that ships with
// the driver or lives beside the secrets in printer data; it keeps secrets
// out of plain sight in the registry, printer data and settings files, and
// peers of the driver decode it, so its form cannot change.
#pragma once

#include "common/crypt/cipher.h"

#define CRYPT_CONFIG_SECTION "UI_Encryption"

// Section UI_Encryption, rows compared by their whole name ignoring case:
// "Encryption" AES gives mode 2, DES mode 1, any other value 0; "EncKeyID"
// and "ModelID" the value's leading decimal number (0 without one). A
// missing section or row keeps its default: mode 0, key id 1, model id 0.
void Crypt_LoadEncryptionConfig(Kpd_File* file);
// Back to the defaults.
void Crypt_ResetEncryptionConfig(void);
int Crypt_GetEncryptionMode(void);
int32_t Crypt_GetEncKeyId(void);
int32_t Crypt_GetModelId(void);
Crypt_Settings Crypt_GetEncryptionSettings(void);

// Encodes the NUL-terminated 8-bit text in buffer in place: mode 1 DES, mode
// 2 AES with the printer's own key (key id 0; the default key when the
// printer has none), mode 0 leaves the text. The encoded length (a NUL
// follows when there is room), 0 for a null buffer or when the result does
// not fit capacity.
DWORD Crypt_EncryptSecret(HANDLE printer, BYTE* buffer, DWORD capacity);
// Decodes length stored bytes in place; the clear length, NUL-terminated
// when shorter than capacity.
DWORD Crypt_DecryptSecret(HANDLE printer, BYTE* buffer, DWORD length, DWORD capacity);
// The middle-server texts: AES whenever the mode is not 0 (mode 1 uses the
// AES table row of key id 1, model id 0, never the printer's key); mode 0
// leaves the text. Same results as the two above.
DWORD Crypt_EncryptAesText(HANDLE printer, BYTE* buffer, DWORD capacity);
DWORD Crypt_DecryptAesText(HANDLE printer, BYTE* buffer, DWORD length, DWORD capacity);
