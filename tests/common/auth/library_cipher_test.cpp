// The library's stored-secret encoding: its settings from the model file,
// the stored forms of each mode, the printer's own key material, and an
// outside check of the AES keying against Nettle used directly.
#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/sha2.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/common/auth/auth_fixture.h"

namespace auth_test {
namespace {

class LibraryCipherTest : public AuthTest {
 protected:
  // Encodes text with the library settings into a buffer of capacity bytes.
  static std::vector<BYTE> Encoded(HANDLE printer, const std::string& text, DWORD capacity,
                                   DWORD* length, bool aesText = false) {
    std::vector<BYTE> buffer(capacity, 0);
    std::memcpy(buffer.data(), text.data(), std::min<size_t>(text.size(), capacity - 1));
    *length = aesText ? Crypt_EncryptAesText(printer, buffer.data(), capacity)
                      : Crypt_EncryptSecret(printer, buffer.data(), capacity);
    return buffer;
  }
  static std::string Decoded(HANDLE printer, std::vector<BYTE> buffer, DWORD length,
                             bool aesText = false) {
    DWORD capacity = static_cast<DWORD>(buffer.size());
    DWORD clear = aesText ? Crypt_DecryptAesText(printer, buffer.data(), length, capacity)
                          : Crypt_DecryptSecret(printer, buffer.data(), length, capacity);
    return std::string(reinterpret_cast<const char*>(buffer.data()), clear);
  }
};

struct ConfigCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> rows;
  int mode;
  int32_t keyId;
  int32_t modelId;
};

TEST_F(LibraryCipherTest, settings_come_from_whole_names_and_values) {
  const ConfigCase cases[] = {
      {"no rows", {}, 0, 1, 0},
      {"AES any case", {{"encryption", "aes"}}, 2, 1, 0},
      {"DES with selectors",
       {{"ENCRYPTION", "Des"}, {"EncKeyId", "7"}, {"MODELID", "12"}},
       1,
       7,
       12},
      {"value longer than AES", {{"Encryption", "AES256"}}, 0, 1, 0},
      {"name longer", {{"EncryptionMode", "AES"}, {"EncKeyIDs", "9"}}, 0, 1, 0},
      {"name shorter", {{"Encrypt", "AES"}, {"ModelI", "9"}}, 0, 1, 0},
      {"leading number only", {{"EncKeyID", "12abc"}, {"ModelID", "x5"}}, 0, 12, 0},
      {"signed number", {{"EncKeyID", " -1"}}, 0, -1, 0},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.what);
    UseCipher({{"Encryption", "DES"}, {"EncKeyID", "55"}});  // earlier settings do not linger
    UseCipher(c.rows);
    EXPECT_EQ(Crypt_GetEncryptionMode(), c.mode);
    EXPECT_EQ(Crypt_GetEncKeyId(), c.keyId);
    EXPECT_EQ(Crypt_GetModelId(), c.modelId);
  }
  Crypt_LoadEncryptionConfig(nullptr);
  EXPECT_EQ(Crypt_GetEncryptionMode(), 0);
  EXPECT_EQ(Crypt_GetEncKeyId(), 1);
}

struct FormCase {
  const char* what;
  const char* mode;  // nullptr: no UI_Encryption section
  std::string text;
  DWORD capacity;
  DWORD encoded;
  std::string decoded;
};

// The stored forms: mode 0 keeps the text, DES always gives 72 bytes of a
// "+"-padded 64-byte text, AES grows to the next whole block and is refused
// when that does not fit.
TEST_F(LibraryCipherTest, stored_forms_of_each_mode) {
  const FormCase cases[] = {
      {"none", nullptr, "s3cret", 81, 6, "s3cret"},
      {"DES", "DES", "abc", 81, 72, "abc"},
      {"DES cuts at a plus", "DES", "ab+cd", 81, 72, "ab"},
      {"DES keeps 64 bytes", "DES", std::string(70, 'q'), 81, 72, std::string(64, 'q')},
      {"DES empty", "DES", "", 81, 72, ""},
      {"DES capacity 72", "DES", "abc", 72, 0, ""},
      {"AES 63 bytes", "AES", std::string(63, 'p'), 73, 64, std::string(63, 'p')},
      {"AES 64 bytes", "AES", std::string(64, 'p'), 73, 0, ""},
      {"AES 79 bytes", "AES", std::string(79, 'p'), 81, 80, std::string(79, 'p')},
      {"AES empty", "AES", "", 73, 16, ""},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.mode)
      UseCipher(c.mode, 1);
    else
      UseCipher({});
    DWORD length = 0;
    std::vector<BYTE> buffer = Encoded(printer(), c.text, c.capacity, &length);
    ASSERT_EQ(length, c.encoded);
    if (length == 0) continue;
    if (c.mode && !c.text.empty()) {
      const std::string head = c.text.substr(0, std::min<size_t>(c.text.size(), 3));
      const auto end = buffer.begin() + length;
      EXPECT_EQ(std::search(buffer.begin(), end, head.begin(), head.end()), end)
          << "text in the clear";
    }
    EXPECT_EQ(Decoded(printer(), buffer, length), c.decoded);
  }
}

// Independent keying: AES-256-CBC with the key SHA-256 of material bytes 0
// to 9 and the IV the first 16 bytes of SHA-256 of bytes 10 to 19, where
// the material is the printer's key: byte i plus byte n-1-i of its
// "InitDataBackup", i = 0 to 9, in upper-case hexadecimal.
TEST_F(LibraryCipherTest, aes_keying_matches_an_outside_computation) {
  UseCipher("AES", 0);
  BYTE backup[64];
  for (int i = 0; i < 64; ++i) backup[i] = static_cast<BYTE>(i * i + 3);
  ASSERT_EQ(
      SetPrinterDataW(printer(), CRYPT_PRINTER_MATERIAL_VALUE, REG_BINARY, backup, sizeof backup),
      static_cast<DWORD>(ERROR_SUCCESS));
  std::string material;
  for (int i = 0; i < 10; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<BYTE>(backup[i] + backup[63 - i]));
    material += digits;
  }
  CHAR key[CRYPT_PRINTER_KEY_SIZE];
  ASSERT_EQ(Crypt_GetPrinterKey(printer(), 0, key), 1);
  EXPECT_EQ(std::string(key), material);

  for (const std::string text : {"", "hello", "sixteen byte txt"}) {
    SCOPED_TRACE(text);
    DWORD length = 0;
    std::vector<BYTE> buffer = Encoded(printer(), text, 81, &length);
    ASSERT_EQ(length, 16 * (text.size() / 16 + 1));

    uint8_t aesKey[SHA256_DIGEST_SIZE], ivDigest[SHA256_DIGEST_SIZE];
    sha256_ctx hash;
    sha256_init(&hash);
    sha256_update(&hash, 10, reinterpret_cast<const uint8_t*>(material.data()));
    sha256_digest(&hash, sizeof aesKey, aesKey);
    sha256_init(&hash);
    sha256_update(&hash, 10, reinterpret_cast<const uint8_t*>(material.data() + 10));
    sha256_digest(&hash, sizeof ivDigest, ivDigest);
    aes256_ctx context;
    aes256_set_decrypt_key(&context, aesKey);
    uint8_t iv[AES_BLOCK_SIZE];
    std::memcpy(iv, ivDigest, sizeof iv);
    std::vector<uint8_t> plain(length);
    cbc_decrypt(&context, reinterpret_cast<nettle_cipher_func*>(aes256_decrypt), AES_BLOCK_SIZE, iv,
                length, plain.data(), buffer.data());
    const size_t pad = length - text.size();
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + static_cast<long>(text.size())), text);
    for (size_t i = text.size(); i < length; ++i)
      EXPECT_EQ(plain[i], pad - 1) << "padding byte " << i;
  }
}

// Row selection: selectors with no row take the table's end row, and the
// middle-server texts use AES (key id 1, model id 0) even when secrets use
// DES.
TEST_F(LibraryCipherTest, unmatched_selectors_take_the_end_row_and_texts_stay_aes) {
  auto des = [](int32_t keyId, int32_t modelId) {
    BYTE buffer[81] = "same text";
    EXPECT_EQ(Crypt_EncryptDes(buffer, sizeof buffer, keyId, modelId), 72u);
    return std::string(reinterpret_cast<char*>(buffer), 72);
  };
  auto aes = [](int32_t keyId, int32_t modelId) {
    BYTE buffer[81] = "same text";
    EXPECT_EQ(Crypt_EncryptAes(nullptr, buffer, sizeof buffer, keyId, modelId), 16u);
    return std::string(reinterpret_cast<char*>(buffer), 16);
  };
  auto stored = [this](bool aesText) {
    DWORD length = 0;
    std::vector<BYTE> buffer = Encoded(printer(), "same text", 81, &length, aesText);
    return std::string(buffer.begin(), buffer.begin() + length);
  };
  const std::string desEnd = des(-7, 0);
  const std::string aesEnd = aes(-7, 0);
  UseCipher("DES", 0);
  EXPECT_EQ(stored(false), desEnd);
  UseCipher("DES", 3, 7);
  EXPECT_EQ(stored(false), desEnd);
  EXPECT_NE(des(3, 0), desEnd);
  EXPECT_EQ(stored(true), aes(1, 0));
  UseCipher("AES", 3, 7);
  EXPECT_EQ(stored(false), aesEnd);
  EXPECT_EQ(stored(true), aesEnd);
}

// The printer's key material is made once; secrets stored under it keep
// decoding, while one stored under the default key before it existed does
// not decode under it.
TEST_F(LibraryCipherTest, printer_key_material_is_made_once) {
  UseCipher("AES", 0);
  DWORD length = 0;
  const std::vector<BYTE> underDefault = Encoded(printer(), "before", 81, &length);
  ASSERT_EQ(length, 16u);

  ASSERT_EQ(Crypt_MakePrinterKeyMaterial(printer()), 1);
  DWORD type = 0;
  BYTE material[128] = {};
  DWORD needed = 0;
  ASSERT_EQ(GetPrinterDataW(printer(), CRYPT_PRINTER_MATERIAL_VALUE, &type, material,
                            sizeof material, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(needed, static_cast<DWORD>(CRYPT_PRINTER_MATERIAL_BYTES));
  EXPECT_NE(Decoded(printer(), underDefault, 16), "before");

  const std::vector<BYTE> underPrinter = Encoded(printer(), "after", 81, &length);
  ASSERT_EQ(Crypt_MakePrinterKeyMaterial(printer()), 1);
  BYTE again[128] = {};
  ASSERT_EQ(
      GetPrinterDataW(printer(), CRYPT_PRINTER_MATERIAL_VALUE, &type, again, sizeof again, &needed),
      static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(std::memcmp(material, again, CRYPT_PRINTER_MATERIAL_BYTES), 0);
  EXPECT_EQ(Decoded(printer(), underPrinter, 16), "after");

  // Another printer gets material of its own.
  HANDLE other = AddTestPrinter(u"Second MFP");
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(Crypt_MakePrinterKeyMaterial(other), 1);
  ASSERT_EQ(
      GetPrinterDataW(other, CRYPT_PRINTER_MATERIAL_VALUE, &type, again, sizeof again, &needed),
      static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_NE(std::memcmp(material, again, CRYPT_PRINTER_MATERIAL_BYTES), 0);
}

struct MaterialCase {
  const char* what;
  DWORD type;
  DWORD size;
  bool givesKey;
};

// Only binary material of 42 bytes or more gives a key; anything else is
// replaced by fresh material.
TEST_F(LibraryCipherTest, unusable_material_gives_no_key_and_is_replaced) {
  const MaterialCase cases[] = {
      {"41 bytes", REG_BINARY, 41, false},
      {"42 bytes", REG_BINARY, 42, true},
      {"text", REG_SZ, 64, false},
      {"number", REG_DWORD, 4, false},
  };
  for (const MaterialCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> stored(c.size, 0x5A);
    ASSERT_EQ(
        SetPrinterDataW(printer(), CRYPT_PRINTER_MATERIAL_VALUE, c.type, stored.data(), c.size),
        static_cast<DWORD>(ERROR_SUCCESS));
    CHAR key[CRYPT_PRINTER_KEY_SIZE] = "x";
    EXPECT_EQ(Crypt_GetPrinterKey(printer(), 0, key), c.givesKey ? 1 : 0);
    EXPECT_EQ(std::string(key), c.givesKey ? "B4B4B4B4B4B4B4B4B4B4" : "");
    EXPECT_EQ(Crypt_GetPrinterKey(printer(), 1, key), 0);
    ASSERT_EQ(Crypt_MakePrinterKeyMaterial(printer()), 1);
    DWORD type = 0, needed = 0;
    BYTE back[128];
    ASSERT_EQ(
        GetPrinterDataW(printer(), CRYPT_PRINTER_MATERIAL_VALUE, &type, back, sizeof back, &needed),
        static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(needed, c.givesKey ? c.size : static_cast<DWORD>(CRYPT_PRINTER_MATERIAL_BYTES));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  }
}

}  // namespace
}  // namespace auth_test
