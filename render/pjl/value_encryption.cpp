/*
 * Turns a secret value into ciphertext inside the caller's own buffer, with the cipher taken from
 * the model configuration. The machine chosen in the job's options gives a keyword, which that
 * machine's info row may replace, and the keyword then looks up the key and model ids. For AES, a
 * key carried in the option block takes precedence over the id found this way. Without a cipher
 * the buffer keeps its text and only its length is reported.
 */
#include "render/pjl/value_encryption.h"

#include <cstring>

#include "common/crypt/library_cipher.h"
#include "common/kpd_reader.h"
#include "render/device/host_copies.h"
#include "render/device/render_config.h"
#include "render/pjl/command_templates.h"

namespace {

constexpr char kMachineOption[] = "OpMachine";
constexpr char kEncryptionKeyItem[] = "EncryptionKey";
constexpr size_t kEncryptionKeyItemLength = sizeof kEncryptionKeyItem - 1;
constexpr DWORD kDeviceKeySize = 73;

// The keyword of the value chosen for the first "OpMachine" option, empty
// when there is none.
void MachineKeyword(const DMode_DeviceOptionBlock* block, const Cfg_DeviceOptionRow* list,
                    CHAR (&keyword)[CFG_KEYWORD_SIZE + 1]) {
  keyword[0] = 0;
  if (!block || !list) return;
  // The row's position in the list is also its index in nOptionValue, so both must keep the same
  // order.
  for (size_t i = 0; i < DMODE_DEVICE_OPTIONS_MAX && list[i].Keyword[0]; ++i) {
    CHAR name[CFG_KEYWORD_SIZE + 1];
    Kpd_CopyField(name, list[i].Keyword, CFG_KEYWORD_SIZE);
    if (!Kpd_KeywordEquals(name, kMachineOption)) continue;
    const DWORD current = block->nOptionValue[i];
    // Walking up to the empty terminator row keeps an out-of-range choice from being read: value 5
    // in a list of three leaves the keyword empty.
    for (DWORD j = 0; list[i].Values && list[i].Values[j].Head.Keyword[0]; ++j)
      if (j == current) Kpd_CopyField(keyword, list[i].Values[j].Head.Keyword, CFG_KEYWORD_SIZE);
    return;
  }
}

// A machine may name the model code its keys are filed under.
void ApplyMachineInfo(const Cfg_DeviceConfig* config, CHAR (&keyword)[CFG_KEYWORD_SIZE + 1]) {
  if (!config || !config->MachineInfo || !keyword[0]) return;
  for (uint32_t r = 0; r < config->MachineInfoCount; ++r) {
    const Cfg_MachineInfoRow& row = config->MachineInfo[r];
    CHAR name[sizeof row.Name + 1];
    Kpd_CopyField(name, row.Name, sizeof row.Name);
    if (!Kpd_KeywordEquals(name, keyword)) continue;
    // Only the first 13 characters of an item's key are compared, so "EncryptionKey" with any
    // suffix matches too, and the first match wins.
    for (uint32_t i = 0; row.Items && i < row.ItemCount && row.Items[i].Key[0]; ++i) {
      CHAR head[kEncryptionKeyItemLength + 1] = {};
      std::memcpy(head, row.Items[i].Key, kEncryptionKeyItemLength);
      if (!Kpd_KeywordEquals(head, kEncryptionKeyItem)) continue;
      Kpd_CopyField(keyword, row.Items[i].Value, CFG_KEYWORD_SIZE);
      return;
    }
    // The first row with the machine's name settles it; without such an item the keyword stays the
    // machine's own.
    return;
  }
}

void SelectKey(int cipher, const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
               const Cfg_DeviceOptionRow* list, int32_t* keyId, int32_t* modelId) {
  // The template's ids are loaded first, so they stand when no machine keyword is found and the
  // lookup is skipped.
  int32_t key = Pjl_GetEncKeyId();
  int32_t model = Pjl_GetModelId();
  CHAR keyword[CFG_KEYWORD_SIZE + 1];
  MachineKeyword(block, list, keyword);
  ApplyMachineInfo(config, keyword);
  if (keyword[0]) Pjl_FindModelKey(cipher, keyword, &key, &model);
  if (keyId) *keyId = key;
  if (modelId) *modelId = model;
}

}  // namespace

int Pjl_GetEncryptionMode(const Cfg_DeviceConfig* config) {
  if (!config) return PJL_CIPHER_NONE;
  if (config->MachineEncryption == 1) return PJL_CIPHER_AES;
  return config->MachineEncryption == 0 ? PJL_CIPHER_NONE : PJL_CIPHER_DES;
}

void Pjl_SelectModelKey(const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                        const Cfg_DeviceOptionRow* list, int32_t* keyId, int32_t* modelId) {
  SelectKey(PJL_CIPHER_AES, config, block, list, keyId, modelId);
}

void Pjl_SelectBitCipherKey(const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                            const Cfg_DeviceOptionRow* list, int32_t* keyId, int32_t* modelId) {
  SelectKey(PJL_CIPHER_DES, config, block, list, keyId, modelId);
}

DWORD Pjl_EncryptValue(HANDLE printer, DWORD unused, const DMode_DeviceOptionBlock* block,
                       const Cfg_DeviceOptionRow* list, BYTE* buffer, DWORD bufferSize) {
  (void)unused;
  return Pjl_EncryptValueWith(Rdr_GetConfig(), printer, block, list, buffer, bufferSize);
}

DWORD Pjl_EncryptValueWith(const Cfg_DeviceConfig* config, HANDLE printer,
                           const DMode_DeviceOptionBlock* block, const Cfg_DeviceOptionRow* list,
                           BYTE* buffer, DWORD bufferSize) {
  if (!buffer || bufferSize == 0) return 0;
  DWORD result = 0;
  int32_t keyId = 0;
  int32_t modelId = 0;
  // A null config yields PJL_CIPHER_NONE, so the AES case can dereference config without a check
  // of its own.
  switch (Pjl_GetEncryptionMode(config)) {
    case PJL_CIPHER_AES: {
      Pjl_SelectModelKey(config, block, list, &keyId, &modelId);
      // The device's own print-encryption key wins over the model's table.
      BYTE deviceKey[kDeviceKeySize] = {};
      bool useDeviceKey = false;
      if (config->EncryptionKey && block && block->nEncryptionKey != 0 &&
          block->nEncryptionKeyLen > 0) {
        // Decryption works on this local copy, leaving the option block as it was. All 73 bytes
        // are copied, while the length passed on is capped: a stored length of 100 becomes 73.
        std::memcpy(deviceKey, block->szEncryptionKey, kDeviceKeySize);
        DWORD length =
            block->nEncryptionKeyLen < kDeviceKeySize ? block->nEncryptionKeyLen : kDeviceKeySize;
        // A failed decryption or an empty result falls back to the key id selected above.
        useDeviceKey = Crypt_DecryptSecret(printer, deviceKey, length, kDeviceKeySize) > 0 &&
                       deviceKey[0] != 0;
      }
      // With a device key the key id is passed as 0, but the selected model id still goes along.
      result = Crypt_EncryptAes(useDeviceKey ? deviceKey : nullptr, buffer, bufferSize,
                                useDeviceKey ? 0 : keyId, modelId);
      std::memset(deviceKey, 0, sizeof deviceKey);
      break;
    }
    case PJL_CIPHER_DES:
      Pjl_SelectBitCipherKey(config, block, list, &keyId, &modelId);
      result = Crypt_EncryptDes(buffer, bufferSize, keyId, modelId);
      break;
    default:
      // The count stops at bufferSize when the text has no NUL.
      result = static_cast<DWORD>(strnlen(reinterpret_cast<const char*>(buffer), bufferSize));
      break;
  }
  // A result that fills the buffer, such as 16 bytes in 16, gets no NUL, so callers must go by the
  // returned length.
  if (result > 0 && result < bufferSize) buffer[result] = 0;
  return result;
}
