/*
 * Holds one library's cipher choice, read from its model file, and applies it to the secrets the
 * library encodes or decodes. Crypt_LoadEncryptionConfig sets the mode, key id and model id; the
 * wrappers copy them into a Crypt_Settings and call the matching ...With function. Key tables are
 * loaded separately with Crypt_LoadKeyTables.
 */
#include "common/crypt/library_cipher.h"

#include <atomic>

#include "common/device_config.h"

namespace {

// Written while the library loads its model; the rendering threads of a
// library that loads its model again read them meanwhile.
std::atomic<int> g_mode{CRYPT_MODE_NONE};
// Starts at 1, a table key; the per-printer key needs an explicit "EncKeyID" of 0.
std::atomic<int32_t> g_keyId{1};
std::atomic<int32_t> g_modelId{0};

}  // namespace

void Crypt_LoadEncryptionConfig(Kpd_File* file) {
  // Resetting first means that a null file or an absent row leaves the default, not a value from
  // an earlier model.
  Crypt_ResetEncryptionConfig();
  if (!file) return;
  Cfg_ForEachValueRow(file, CRYPT_CONFIG_SECTION, [](const CHAR* name, const CHAR* value) {
    if (Kpd_KeywordEquals(name, "Encryption"))
      g_mode = Kpd_KeywordEquals(value, "AES")   ? CRYPT_MODE_AES
               : Kpd_KeywordEquals(value, "DES") ? CRYPT_MODE_DES
                                                 : CRYPT_MODE_NONE;
    else if (Kpd_KeywordEquals(name, "EncKeyID"))
      g_keyId = Kpd_ParseInt(value);
    else if (Kpd_KeywordEquals(name, "ModelID"))
      g_modelId = Kpd_ParseInt(value);
    // No row ends the walk, so a repeated name takes its last value.
    return true;
  });
}

void Crypt_ResetEncryptionConfig(void) {
  g_mode = CRYPT_MODE_NONE;
  g_keyId = 1;
  g_modelId = 0;
}

int Crypt_GetEncryptionMode(void) {
  return g_mode;
}
int32_t Crypt_GetEncKeyId(void) {
  return g_keyId;
}
int32_t Crypt_GetModelId(void) {
  return g_modelId;
}
Crypt_Settings Crypt_GetEncryptionSettings(void) {
  return {g_mode, g_keyId, g_modelId};
}

DWORD Crypt_EncryptSecret(HANDLE printer, BYTE* buffer, DWORD capacity) {
  // The local copy keeps the choice fixed for the whole call, even if another thread loads a model
  // meanwhile.
  const Crypt_Settings settings = Crypt_GetEncryptionSettings();
  return Crypt_EncryptSecretWith(&settings, printer, buffer, capacity);
}

DWORD Crypt_DecryptSecret(HANDLE printer, BYTE* buffer, DWORD length, DWORD capacity) {
  const Crypt_Settings settings = Crypt_GetEncryptionSettings();
  return Crypt_DecryptSecretWith(&settings, printer, buffer, length, capacity);
}

DWORD Crypt_EncryptAesText(HANDLE printer, BYTE* buffer, DWORD capacity) {
  const Crypt_Settings settings = Crypt_GetEncryptionSettings();
  return Crypt_EncryptAesTextWith(&settings, printer, buffer, capacity);
}

DWORD Crypt_DecryptAesText(HANDLE printer, BYTE* buffer, DWORD length, DWORD capacity) {
  const Crypt_Settings settings = Crypt_GetEncryptionSettings();
  return Crypt_DecryptAesTextWith(&settings, printer, buffer, length, capacity);
}
