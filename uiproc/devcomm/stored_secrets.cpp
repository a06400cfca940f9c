/*
 * Gives a printer its own key material when the key id is 0, and encodes the device's key text
 * before it enters the device settings.
 */
#include "uiproc/devcomm/stored_secrets.h"

#include <algorithm>
#include <cstring>

#include "common/crypt/library_cipher.h"

void WINAPI SetUIAesKeyInfo(HANDLE printer) {
  if (Crypt_GetEncKeyId() != 0) return;
  Crypt_MakePrinterKeyMaterial(printer);
}

DWORD Crypt_StoreEncryptedKey(HANDLE printer, const CHAR* keyText, DWORD length, int kind,
                              DMode_DeviceOptionBlock* block) {
  if (!block) return 0;
  BYTE buffer[sizeof block->szEncryptionKey] = {};
  static_assert(sizeof buffer == CRYPT_DEVICE_KEY_TEXT_BYTES + 1);
  if (keyText) {
    size_t n = strnlen(keyText, std::min<size_t>(length, CRYPT_DEVICE_KEY_TEXT_BYTES));
    std::memcpy(buffer, keyText, n);
  }
  // All 73 bytes go in, zero padding included, and the result comes back in the same buffer; a
  // length beyond it counts as a failure.
  DWORD encoded = Crypt_EncryptSecret(printer, buffer, sizeof buffer);
  if (encoded > sizeof buffer) encoded = 0;
  if (encoded > 0) {
    std::memcpy(block->szEncryptionKey, buffer, encoded);
    std::memset(block->szEncryptionKey + encoded, 0, sizeof block->szEncryptionKey - encoded);
    block->nEncryptionKeyLen = static_cast<WORD>(encoded);
  }
  block->nEncryptionKey = kind == CRYPT_KEY_KIND_USER_DEFINED && encoded > 0 ? 1 : 0;
  // After a failed encoding the buffer may still hold the plain key, so both outcomes pass through
  // here.
  Crypt_Wipe(buffer, sizeof buffer);
  return encoded;
}
