// Encryption of the secret values of the job header (passwords, PINs,
// middle-server answers) with the cipher and key the printer model expects.
// The model's MachineEncryption value picks the cipher: "AES" gives AES-256
// (written as upper-case hexadecimal text), any other value the DES cipher
// (written as raw bytes); without the value nothing is encrypted, and the
// placeholder engine then refuses to write the secret at all.
#pragma once

#include <cstdint>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "platform/win_types.h"

#define PJL_CIPHER_NONE 0
#define PJL_CIPHER_AES 1
#define PJL_CIPHER_DES 2

// The model's cipher: PJL_CIPHER_* from config's MachineEncryption (0 for a
// null config).
int Pjl_GetEncryptionMode(const Cfg_DeviceConfig* config);

// Encrypts the NUL-terminated value in buffer in place. bufferSize is the
// buffer's real size: the ciphertext must fit it whole (an AES result that
// would not fit is refused). The ciphertext length (a NUL follows when there
// is room); 0 for a null buffer or a refused encryption; the value's length
// when the model has no cipher. The second argument is not used.
DWORD Pjl_EncryptValue(HANDLE printer, DWORD unused, const DMode_DeviceOptionBlock* block,
                       const Cfg_DeviceOptionRow* list, BYTE* buffer, DWORD bufferSize);
// As Pjl_EncryptValue with an explicit configuration.
DWORD Pjl_EncryptValueWith(const Cfg_DeviceConfig* config, HANDLE printer,
                           const DMode_DeviceOptionBlock* block, const Cfg_DeviceOptionRow* list,
                           BYTE* buffer, DWORD bufferSize);

// Key selectors for the AES and DES ciphers: the template file's EncKeyID
// and ModelID, replaced by the row of the model key table whose model code
// is the connected machine ("OpMachine"), or the code its MachineInfo entry
// "EncryptionKey" names.
void Pjl_SelectModelKey(const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                        const Cfg_DeviceOptionRow* list, int32_t* keyId, int32_t* modelId);
void Pjl_SelectBitCipherKey(const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                            const Cfg_DeviceOptionRow* list, int32_t* keyId, int32_t* modelId);
