/*
 * Encrypts and decrypts short secrets in the caller's own buffer with DES or AES-256, using keys
 * taken from a loaded model file or from data kept with the printer. Crypt_LoadKeyTables has to
 * succeed before a table key or the default material can be used. The tables are shared by the
 * process and published as a whole, so a cipher call works on one consistent set. The ...With
 * functions choose the cipher from a settings record, fetch the printer key where it applies and
 * pass the buffer to the DES or AES pair. Key copies and cipher contexts are wiped once used.
 */
#include "common/crypt/cipher.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/sha2.h>

#include <string.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "common/device_config.h"
#include "common/section_entries.h"
#include "platform/win_com.h"
#include "platform/win_spool.h"

namespace {

constexpr int32_t kEndRow = -1;
constexpr BYTE kDesPad = '+';
// "InitDataBackup" shorter than this (its lowest bit aside) holds too little
// to derive a key from.
constexpr DWORD kMinPrinterMaterial = 42;
// Larger values are not material this driver made.
constexpr DWORD kMaxPrinterMaterial = 4096;

// Filled by Crypt_LoadKeyTables and constant once published. SelectRow depends on the end row
// being the last element of each vector.
struct KeyTables {
  std::vector<Crypt_DesKeyRow> des;  // the end row last
  std::vector<Crypt_AesKeyRow> aes;  // the end row last
  BYTE defaultMaterial[CRYPT_KEY_MATERIAL_BYTES] = {};
  bool hasDefault = false;
};

std::mutex g_tablesLock;
std::shared_ptr<const KeyTables> g_tables;

// The lock covers only the copy of the pointer. A caller's copy keeps its tables alive even if a
// load or reset replaces g_tables while the caller is still reading them.
std::shared_ptr<const KeyTables> Tables() {
  std::lock_guard<std::mutex> lock(g_tablesLock);
  return g_tables;
}

// Reads every record of a records section up to and including its end row;
// false when the section is missing or has no end row.
template <typename Row>
bool ReadTable(Kpd_File* file, LPCSTR name, std::vector<Row>* rows) {
  Kpd_SectionHeader header = {};
  Kpd_Descriptor descriptor = {};
  if (!Cfg_OpenSection(file, name, &header, &descriptor)) return false;
  if (descriptor.Count <= 0 || !Kpd_CountFits(file, descriptor.Count, sizeof(Row))) return false;
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    DWORD at = cfg_entries::EntryOffset(file, descriptor, i);
    Row row = {};
    // Offset 0 counts as a failed lookup, and a short read fails the whole table, so a partly
    // filled row is never stored.
    if (at == 0 || Kpd_ReadAt(file, &row, sizeof row, at) != sizeof row) return false;
    rows->push_back(row);
    // Stopping here makes the end row the last element, which SelectRow takes as rows.back().
    // Records after it are not read.
    if (row.KeyId == kEndRow) return true;
  }
  return false;
}

// The default AES key material: the row "DefaultKey" of the settings section,
// exactly 20 characters.
bool ReadDefaultMaterial(Kpd_File* file, BYTE material[CRYPT_KEY_MATERIAL_BYTES]) {
  bool found = false;
  Cfg_ForEachValueRow(file, CRYPT_SETTINGS_SECTION, [&](const CHAR* name, const CHAR* value) {
    // A "DefaultKey" row of any other length is passed over like an unrelated row and leaves
    // material untouched. The 20 characters are copied without their NUL.
    if (!Kpd_KeywordEquals(name, "DefaultKey") || std::strlen(value) != CRYPT_KEY_MATERIAL_BYTES)
      return true;
    std::memcpy(material, value, CRYPT_KEY_MATERIAL_BYTES);
    found = true;
    return false;
  });
  return found;
}

// The row for (keyId, modelId): the first row of the key id, or with a
// model id the first row of that key id's run with that model id; the end
// row when there is no such row.
template <typename Row>
const Row& SelectRow(const std::vector<Row>& rows, int32_t keyId, int32_t modelId) {
  const Row& end = rows.back();
  // The end row is left out of the search and serves only as the fallback. With rows (1,0), (1,5),
  // (2,0) and the end row, (1,5) gives the second row, (2,0) the third, and both (1,7) and (3,0)
  // the end row.
  size_t count = rows.size() - 1;
  size_t first = count;
  for (size_t i = 0; i < count; ++i)
    if (rows[i].KeyId == keyId) {
      first = i;
      break;
    }
  if (first == count) return end;
  if (modelId == 0) return rows[first];
  // The search ends where the key id changes, so rows of one key id must be adjacent in the table;
  // a later separate group with the same id is not reached.
  for (size_t i = first; i < count && rows[i].KeyId == keyId; ++i)
    if (rows[i].ModelId == modelId) return rows[i];
  return end;
}

void DesKeyOf(const Crypt_DesKeyRow& row, BYTE key[8]) {
  for (int i = 0; i < 8; ++i) key[i] = row.Key[7 - i];
}

void AesMaterialOf(const Crypt_AesKeyRow& row, BYTE material[CRYPT_KEY_MATERIAL_BYTES]) {
  // Even positions form the half that AesKeyAndIv hashes into the key, odd positions the half it
  // hashes into the IV. For k = 1, Material[2] goes to material[1] and Material[3] to
  // material[11].
  for (int k = 0; k < 10; ++k) {
    material[k] = row.Material[2 * k];
    material[10 + k] = row.Material[2 * k + 1];
  }
}

// Key and IV of AES from 20 bytes of material: SHA-256 of each half.
void AesKeyAndIv(const BYTE material[CRYPT_KEY_MATERIAL_BYTES], aes256_ctx* context, bool encrypt,
                 BYTE iv[CRYPT_AES_BLOCK]) {
  BYTE key[CRYPT_SHA256_BYTES];
  BYTE second[CRYPT_SHA256_BYTES];
  // The first digest is used whole as the 32-byte AES-256 key; of the second only the first 16
  // bytes become the IV. Both follow from the material alone, so no IV has to be stored beside the
  // encrypted text, and a change to this derivation makes existing secrets undecodable.
  Crypt_Sha256(material, 10, key);
  Crypt_Sha256(material + 10, 10, second);
  if (encrypt)
    aes256_set_encrypt_key(context, key);
  else
    aes256_set_decrypt_key(context, key);
  std::memcpy(iv, second, CRYPT_AES_BLOCK);
  Crypt_Wipe(key, sizeof key);
  Crypt_Wipe(second, sizeof second);
}

// The material for an AES call; false when none can be had.
bool AesMaterial(const KeyTables* tables, const BYTE* given, int32_t keyId, int32_t modelId,
                 BYTE material[CRYPT_KEY_MATERIAL_BYTES]) {
  // A key id other than 0 reads the table and ignores given. Id 0 takes given first and the
  // default material second.
  if (keyId != 0) {
    if (!tables || tables->aes.empty()) return false;
    AesMaterialOf(SelectRow(tables->aes, keyId, modelId), material);
    return true;
  }
  if (given) {
    std::memcpy(material, given, CRYPT_KEY_MATERIAL_BYTES);
    return true;
  }
  if (!tables || !tables->hasDefault) return false;
  std::memcpy(material, tables->defaultMaterial, CRYPT_KEY_MATERIAL_BYTES);
  return true;
}

bool DesContext(int32_t keyId, int32_t modelId, des_ctx* context) {
  std::shared_ptr<const KeyTables> tables = Tables();
  // DES has no per-printer key: key id 0 is looked up in the table like any other id and ends at
  // the end row when it is not listed.
  if (!tables || tables->des.empty()) return false;
  BYTE key[8];
  DesKeyOf(SelectRow(tables->des, keyId, modelId), key);
  des_set_key(context, key);  // weak keys are the table's business; the schedule is still made
  Crypt_Wipe(key, sizeof key);
  return true;
}

}  // namespace

int Crypt_LoadKeyTables(Kpd_File* file) {
  if (!file) return 0;
  // The new set is built aside and published only after both tables were read, so a failure leaves
  // g_tables as it was. Missing default material is no failure; it only makes AES calls that need
  // it return 0.
  auto tables = std::make_shared<KeyTables>();
  if (!ReadTable(file, CRYPT_DES_SECTION, &tables->des) ||
      !ReadTable(file, CRYPT_AES_SECTION, &tables->aes))
    return 0;
  tables->hasDefault = ReadDefaultMaterial(file, tables->defaultMaterial);
  std::lock_guard<std::mutex> lock(g_tablesLock);
  g_tables = std::move(tables);
  return 1;
}

int Crypt_HasKeyTables(void) {
  return Tables() ? 1 : 0;
}

void Crypt_ResetKeyTables(void) {
  std::lock_guard<std::mutex> lock(g_tablesLock);
  g_tables.reset();
}

BYTE* Crypt_Sha256(const void* data, size_t length, BYTE digest[CRYPT_SHA256_BYTES]) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, length, static_cast<const uint8_t*>(data));
  sha256_digest(&context, CRYPT_SHA256_BYTES, digest);
  return digest;
}

DWORD Crypt_EncryptDes(BYTE* buffer, DWORD capacity, int32_t keyId, int32_t modelId) {
  // The capacity must exceed 72 to leave room for the NUL written after the encrypted bytes.
  if (!buffer || capacity <= CRYPT_DES_OUTPUT_BYTES) return 0;
  des_ctx context;
  if (!DesContext(keyId, modelId, &context)) return 0;
  // Text beyond 64 bytes is dropped. For "abc", n is 3 and 61 "+" bytes follow, the first one
  // replacing the NUL; decryption finds the end of the text by that "+".
  size_t n = strnlen(reinterpret_cast<const char*>(buffer), CRYPT_DES_TEXT_BYTES);
  std::memset(buffer + n, kDesPad, CRYPT_DES_TEXT_BYTES - n);
  // A full block of PKCS #5 padding follows the 64 bytes.
  std::memset(buffer + CRYPT_DES_TEXT_BYTES, 8, CRYPT_DES_OUTPUT_BYTES - CRYPT_DES_TEXT_BYTES);
  des_encrypt(&context, CRYPT_DES_OUTPUT_BYTES, buffer, buffer);
  Crypt_Wipe(&context, sizeof context);
  if (capacity > CRYPT_DES_OUTPUT_BYTES) buffer[CRYPT_DES_OUTPUT_BYTES] = 0;
  return CRYPT_DES_OUTPUT_BYTES;
}

DWORD Crypt_DecryptDes(BYTE* buffer, DWORD capacity, DWORD length, int32_t keyId, int32_t modelId) {
  if (!buffer || length == 0 || capacity == 0) return 0;
  DWORD limit = length < capacity ? length : capacity;
  // Only whole blocks are decrypted: length 75 with capacity 100 gives 9 blocks, 72 bytes. The
  // check for zero blocks also makes sure that buffer[bytes - 1] below exists.
  DWORD blocks = limit / DES_BLOCK_SIZE;
  if (blocks == 0) return 0;
  des_ctx context;
  if (!DesContext(keyId, modelId, &context)) return 0;
  DWORD bytes = blocks * DES_BLOCK_SIZE;
  des_decrypt(&context, bytes, buffer, buffer);
  Crypt_Wipe(&context, sizeof context);
  BYTE pad = buffer[bytes - 1];
  // For the usual 72 bytes the last byte is 8, so a NUL goes to buffer[64]. This ends the scan
  // below for a text that fills all 64 bytes and has no "+" after it.
  if (pad >= 1 && pad <= 8) buffer[bytes - pad] = 0;
  DWORD text = 0;
  while (text < capacity && buffer[text] != 0 && buffer[text] != kDesPad) ++text;
  // Clears everything up to capacity, not just the decrypted blocks: padding, leftover encrypted
  // bytes and whatever the caller had there.
  std::memset(buffer + text, 0, capacity - text);
  return text;
}

DWORD Crypt_EncryptAes(const BYTE* material, BYTE* buffer, DWORD capacity, int32_t keyId,
                       int32_t modelId) {
  if (!buffer) return 0;
  // Without a NUL inside capacity, n equals capacity, out becomes larger than capacity and the
  // call is refused before the buffer changes.
  size_t n = strnlen(reinterpret_cast<const char*>(buffer), capacity);
  // Rounds up to the next block even for an exact multiple, so there is always padding to remove:
  // 5 bytes become 16, and 16 become 32.
  size_t out = CRYPT_AES_BLOCK * (n / CRYPT_AES_BLOCK + 1);
  if (out > capacity) return 0;
  BYTE key[CRYPT_KEY_MATERIAL_BYTES];
  // The temporary pointer from Tables() lives until this call ends, which is long enough because
  // the material is copied into key.
  if (!AesMaterial(Tables().get(), material, keyId, modelId, key)) return 0;
  aes256_ctx context;
  BYTE iv[CRYPT_AES_BLOCK];
  AesKeyAndIv(key, &context, true, iv);
  Crypt_Wipe(key, sizeof key);
  // Each padding byte holds the padding length minus one, unlike PKCS padding. For n = 5, eleven
  // bytes of value 10 are written; Crypt_DecryptAes adds the one back, so both sides must change
  // together.
  std::memset(buffer + n, static_cast<int>(out - n - 1), out - n);
  cbc_encrypt(&context, reinterpret_cast<nettle_cipher_func*>(aes256_encrypt), CRYPT_AES_BLOCK, iv,
              out, buffer, buffer);
  Crypt_Wipe(&context, sizeof context);
  Crypt_Wipe(iv, sizeof iv);
  if (out < capacity) buffer[out] = 0;
  return static_cast<DWORD>(out);
}

DWORD Crypt_DecryptAes(BYTE* buffer, DWORD length, DWORD capacity, const BYTE* material,
                       int32_t keyId, int32_t modelId) {
  if (!buffer || length == 0) return 0;
  DWORD limit = length < capacity ? length : capacity;
  DWORD bytes = limit / CRYPT_AES_BLOCK * CRYPT_AES_BLOCK;
  if (bytes == 0) return 0;
  BYTE key[CRYPT_KEY_MATERIAL_BYTES];
  if (!AesMaterial(Tables().get(), material, keyId, modelId, key)) return 0;
  aes256_ctx context;
  BYTE iv[CRYPT_AES_BLOCK];
  AesKeyAndIv(key, &context, false, iv);
  Crypt_Wipe(key, sizeof key);
  cbc_decrypt(&context, reinterpret_cast<nettle_cipher_func*>(aes256_decrypt), CRYPT_AES_BLOCK, iv,
              bytes, buffer, buffer);
  Crypt_Wipe(&context, sizeof context);
  Crypt_Wipe(iv, sizeof iv);
  DWORD pad = buffer[bytes - 1];
  // Padding that would cover all decrypted bytes is refused. An encrypted empty text (16 bytes,
  // last byte 15) ends here too, so its result is the same 0 as a failure.
  if (pad + 1 >= bytes) {
    Crypt_Wipe(buffer, bytes);
    return 0;
  }
  // With 16 bytes and a last byte of 10, the text length is 16 - 10 - 1 = 5.
  DWORD text = bytes - pad - 1;
  std::memset(buffer + text, 0, pad + 1);
  if (text < capacity) buffer[text] = 0;
  return text;
}

namespace {

// Reads "InitDataBackup" when it is binary material long enough to derive a
// key from (at least 42 bytes, at most kMaxPrinterMaterial).
bool ReadPrinterMaterial(HANDLE printer, std::vector<BYTE>* data) {
  DWORD type = 0;
  DWORD needed = 0;
  // Asks only for type and size. The return value is not needed, as the checks on type and needed
  // decide.
  GetPrinterDataW(printer, CRYPT_PRINTER_MATERIAL_VALUE, &type, nullptr, 0, &needed);
  // Clearing the lowest bit and comparing with 41 sets the minimum at 42: 41 becomes 40 and fails,
  // 42 and 43 both count as 42 and pass.
  if (type != REG_BINARY || (needed & ~1u) < kMinPrinterMaterial - 1 ||
      needed > kMaxPrinterMaterial)
    return false;
  data->assign(needed, 0);
  DWORD got = 0;
  // Type and size are checked again because the value can change between the two calls.
  if (GetPrinterDataW(printer, CRYPT_PRINTER_MATERIAL_VALUE, &type, data->data(), needed, &got) !=
          ERROR_SUCCESS ||
      type != REG_BINARY || (got & ~1u) < kMinPrinterMaterial - 1 || got > needed) {
    Crypt_Wipe(data->data(), data->size());
    return false;
  }
  // The size must be the count really read, since Crypt_GetPrinterKey also takes bytes from the
  // end; left-over zero fill there would change the key.
  data->resize(got);
  return true;
}

}  // namespace

void Crypt_Wipe(void* data, size_t size) {
  if (data && size) explicit_bzero(data, size);
}

int Crypt_GetPrinterKey(HANDLE printer, int32_t keyId, CHAR key[CRYPT_PRINTER_KEY_SIZE]) {
  if (!key) return 0;
  key[0] = 0;
  if (keyId != 0 || !printer) return 0;
  std::vector<BYTE> data;
  if (!ReadPrinterMaterial(printer, &data)) return 0;
  static const char kHex[] = "0123456789ABCDEF";
  const size_t n = data.size();
  for (size_t i = 0; i < 10; ++i) {
    // The sum keeps only its low 8 bits: 0xF0 + 0x20 = 0x110 becomes 0x10 and gives the digits
    // "10". With at least 42 bytes, the ten from the front and the ten from the back never
    // overlap.
    BYTE sum = static_cast<BYTE>(data[i] + data[n - 1 - i]);
    key[2 * i] = kHex[sum >> 4];
    key[2 * i + 1] = kHex[sum & 15];
  }
  key[20] = 0;
  Crypt_Wipe(data.data(), n);
  return 1;
}

int Crypt_MakePrinterKeyMaterial(HANDLE printer) {
  if (!printer) return 0;
  std::vector<BYTE> existing;
  if (ReadPrinterMaterial(printer, &existing)) {
    // Material that already gives a key stays: every secret stored under it
    // must keep decoding.
    Crypt_Wipe(existing.data(), existing.size());
    return 1;
  }
  GUID guids[CRYPT_PRINTER_MATERIAL_BYTES / sizeof(GUID)];
  // All GUIDs are made before anything is stored, so a failure here leaves the printer data
  // unchanged.
  for (GUID& guid : guids)
    if (CoCreateGuid(&guid) != S_OK) {
      Crypt_Wipe(guids, sizeof guids);
      return 0;
    }
  DWORD status = SetPrinterDataW(printer, CRYPT_PRINTER_MATERIAL_VALUE, REG_BINARY,
                                 reinterpret_cast<BYTE*>(guids), sizeof guids);
  Crypt_Wipe(guids, sizeof guids);
  return status == ERROR_SUCCESS ? 1 : 0;
}

DWORD Crypt_DecryptSecretWith(const Crypt_Settings* settings, HANDLE printer, BYTE* buffer,
                              DWORD length, DWORD capacity) {
  if (!buffer || !settings) return 0;
  DWORD result = 0;
  if (settings->Mode == CRYPT_MODE_DES) {
    result = Crypt_DecryptDes(buffer, capacity, length, settings->KeyId, settings->ModelId);
  } else if (settings->Mode == CRYPT_MODE_AES) {
    CHAR key[CRYPT_PRINTER_KEY_SIZE];
    // False for a key id other than 0 or when the printer has no usable material. The null then
    // passed on leads to the table row or the default material. The 20 digits serve directly as
    // the 20 bytes of material, without the NUL.
    bool own = Crypt_GetPrinterKey(printer, settings->KeyId, key) != 0;
    result = Crypt_DecryptAes(buffer, length, capacity,
                              own ? reinterpret_cast<const BYTE*>(key) : nullptr, settings->KeyId,
                              settings->ModelId);
    Crypt_Wipe(key, sizeof key);
  } else {
    result = static_cast<DWORD>(strnlen(reinterpret_cast<const char*>(buffer), capacity));
  }
  if (result > 0 && result < capacity) buffer[result] = 0;
  return result;
}

DWORD Crypt_EncryptSecretWith(const Crypt_Settings* settings, HANDLE printer, BYTE* buffer,
                              DWORD capacity) {
  if (!buffer || !settings) return 0;
  DWORD result = 0;
  if (settings->Mode == CRYPT_MODE_DES) {
    result = Crypt_EncryptDes(buffer, capacity, settings->KeyId, settings->ModelId);
  } else if (settings->Mode == CRYPT_MODE_AES) {
    CHAR key[CRYPT_PRINTER_KEY_SIZE];
    // Must choose the key exactly as Crypt_DecryptSecretWith does. A text encoded before the
    // printer had material used the default material, and no longer decodes once the printer has
    // its own.
    bool own = Crypt_GetPrinterKey(printer, settings->KeyId, key) != 0;
    result = Crypt_EncryptAes(own ? reinterpret_cast<const BYTE*>(key) : nullptr, buffer, capacity,
                              settings->KeyId, settings->ModelId);
    Crypt_Wipe(key, sizeof key);
  } else {
    result = static_cast<DWORD>(strnlen(reinterpret_cast<const char*>(buffer), capacity));
  }
  if (result > 0 && result < capacity) buffer[result] = 0;
  return result;
}

namespace {

// The AES settings the middle-server texts use under a settings record.
Crypt_Settings AesTextSettings(const Crypt_Settings* settings) {
  // The fixed ids replace the record's own KeyId and ModelId, which in this mode select a DES row.
  if (settings->Mode == CRYPT_MODE_DES) return {CRYPT_MODE_AES, 1, 0};
  return *settings;
}

}  // namespace

DWORD Crypt_DecryptAesTextWith(const Crypt_Settings* settings, HANDLE printer, BYTE* buffer,
                               DWORD length, DWORD capacity) {
  if (!settings) return 0;
  Crypt_Settings aes = AesTextSettings(settings);
  // Tests the caller's mode because aes.Mode already reads AES at this point.
  return Crypt_DecryptSecretWith(&aes, settings->Mode == CRYPT_MODE_DES ? nullptr : printer, buffer,
                                 length, capacity);
}

DWORD Crypt_EncryptAesTextWith(const Crypt_Settings* settings, HANDLE printer, BYTE* buffer,
                               DWORD capacity) {
  if (!settings) return 0;
  Crypt_Settings aes = AesTextSettings(settings);
  return Crypt_EncryptSecretWith(&aes, settings->Mode == CRYPT_MODE_DES ? nullptr : printer, buffer,
                                 capacity);
}
