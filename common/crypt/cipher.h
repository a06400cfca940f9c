// The secret encodings shared by every library that stores or sends
// secrets: DES in ECB mode over a "+"-padded 64-byte text, AES-256 in CBC
// mode with its key and IV derived from 20 bytes of key material, and
// SHA-256. The primitives come from Nettle; this file only keys, pads and
// chains them.
//
// Key material is product data, never code: the DES key table, the AES
// key-material table and the default AES key material are read from the
// model's description file (sections CipherKeyDES, CipherKeyAES and
// CipherSettings) with Crypt_LoadKeyTables. Until a file has provided them,
// every operation that needs a table key refuses (answers 0) rather than
// fall back to a key of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/kpd_reader.h"
#include "platform/win_types.h"

#define CRYPT_MODE_NONE 0
#define CRYPT_MODE_DES 1
#define CRYPT_MODE_AES 2

// The DES cipher always encrypts a 64-byte padded text into 72 bytes.
#define CRYPT_DES_TEXT_BYTES 64
#define CRYPT_DES_OUTPUT_BYTES 72
#define CRYPT_AES_BLOCK 16
#define CRYPT_KEY_MATERIAL_BYTES 20
#define CRYPT_SHA256_BYTES 32
// A derived per-printer key: 20 hexadecimal digits and a NUL.
#define CRYPT_PRINTER_KEY_SIZE 21
// The per-printer key material: four GUIDs in their memory form.
#define CRYPT_PRINTER_MATERIAL_BYTES 64

#define CRYPT_DES_SECTION "CipherKeyDES"
#define CRYPT_AES_SECTION "CipherKeyAES"
#define CRYPT_SETTINGS_SECTION "CipherSettings"
#define CRYPT_PRINTER_MATERIAL_VALUE u"InitDataBackup"

#pragma pack(push, 1)
// Table rows as the model file stores them; a key id of -1 marks the end
// row, whose key is the fallback of a failed selection.
struct Crypt_DesKeyRow {
  int32_t KeyId;    // 0
  int32_t ModelId;  // 4
  BYTE Key[8];      // 8: stored in reverse byte order
};
struct Crypt_AesKeyRow {
  int32_t KeyId;      // 0
  int32_t ModelId;    // 4
  BYTE Material[20];  // 8: stored interleaved: m0, m10, m1, m11, ... m9, m19
};
#pragma pack(pop)
static_assert(sizeof(Crypt_DesKeyRow) == 16);
static_assert(sizeof(Crypt_AesKeyRow) == 28);

// The cipher choice of one library (its UI_Encryption section).
struct Crypt_Settings {
  int Mode;       // CRYPT_MODE_*
  int32_t KeyId;  // 0 selects the per-printer key material
  int32_t ModelId;
};

// ---- key tables ----
// Reads the key tables and the default key material from an open model file
// and makes them the process's tables (replacing earlier ones). 1 when both
// tables, each with its end row, were read; otherwise 0 and the earlier
// tables stay.
int Crypt_LoadKeyTables(Kpd_File* file);
// 1 once tables are loaded.
int Crypt_HasKeyTables(void);
// Forgets the tables (tests).
void Crypt_ResetKeyTables(void);

// ---- primitives ----
// Clears memory that held a secret, key or key schedule; the compiler may
// not drop it as a dead store.
void Crypt_Wipe(void* data, size_t size);
BYTE* Crypt_Sha256(const void* data, size_t length, BYTE digest[CRYPT_SHA256_BYTES]);

// Pads the text in buffer with "+" to 64 bytes and encrypts those 64 bytes
// (and a full padding block) into 72 bytes. 72, or 0 when capacity is below
// 73 or no key table is loaded.
DWORD Crypt_EncryptDes(BYTE* buffer, DWORD capacity, int32_t keyId, int32_t modelId);
// Decrypts the whole blocks of length bytes in place and cuts the text at
// its padding and at its first "+". The text length; 0 for length 0 or
// without a key table.
DWORD Crypt_DecryptDes(BYTE* buffer, DWORD capacity, DWORD length, int32_t keyId, int32_t modelId);

// Encrypts the NUL-terminated text in buffer in place. The output always
// grows to the next whole block (1 to 16 bytes added) and is refused (0,
// buffer untouched) when it would not fit in capacity. material is 20 bytes
// or null; it is used only for key id 0, where null means the default key
// material.
DWORD Crypt_EncryptAes(const BYTE* material, BYTE* buffer, DWORD capacity, int32_t keyId,
                       int32_t modelId);
// Decrypts length bytes in place (whole blocks only) and removes the
// padding. The text length, NUL-terminated when shorter than capacity; 0
// with the bytes cleared when the padding is impossible.
DWORD Crypt_DecryptAes(BYTE* buffer, DWORD length, DWORD capacity, const BYTE* material,
                       int32_t keyId, int32_t modelId);

// ---- per-printer key and stored secrets ----
// The key derived from the printer data "InitDataBackup" (only for key id
// 0): 1 with the 20 digits and a NUL in key, else 0. Only binary material
// of 42 bytes or more gives a key: byte i plus byte n-1-i, i = 0 to 9, as
// upper-case hexadecimal.
int Crypt_GetPrinterKey(HANDLE printer, int32_t keyId, CHAR key[CRYPT_PRINTER_KEY_SIZE]);
// Makes the printer's key material (four fresh GUIDs, 64 bytes, printer data
// "InitDataBackup") unless the printer already has material that gives a
// key: replacing it would make every secret stored under it undecodable.
// 1 when the printer has usable material afterwards.
int Crypt_MakePrinterKeyMaterial(HANDLE printer);
// Decodes a stored secret in place with the settings' cipher (mode 0 leaves
// the text). The clear length; a NUL follows it when it is shorter than
// capacity. A null buffer gives 0.
DWORD Crypt_DecryptSecretWith(const Crypt_Settings* settings, HANDLE printer, BYTE* buffer,
                              DWORD length, DWORD capacity);
// The middle-server texts: AES whenever the settings' mode is not 0 (mode 1
// uses key id 1, model id 0 and no printer key), the text as it is in mode
// 0. Same results as Crypt_DecryptSecretWith.
DWORD Crypt_DecryptAesTextWith(const Crypt_Settings* settings, HANDLE printer, BYTE* buffer,
                               DWORD length, DWORD capacity);
DWORD Crypt_EncryptAesTextWith(const Crypt_Settings* settings, HANDLE printer, BYTE* buffer,
                               DWORD capacity);
// Encodes a text in place the same way (the stores' side; tests use it to
// make stored secrets). The encoded length, 0 on failure.
DWORD Crypt_EncryptSecretWith(const Crypt_Settings* settings, HANDLE printer, BYTE* buffer,
                              DWORD capacity);
