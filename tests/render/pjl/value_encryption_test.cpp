// The value ciphers: mode from the model, key selection through the machine
// option and MachineInfo, the device's own key, and the cipher forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "platform/win_spool.h"
#include "render/device/host_copies.h"
#include "render/pjl/command_templates.h"
#include "render/pjl/value_encryption.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

// Follows a job value from its clear text to cipher bytes: the model's MachineEncryption picks no
// cipher, AES or DES, and the key comes from the command file, from the machine chosen in the
// option block, or from a stored device key. The fixture loads a command image with file-wide
// selectors 7 and 2 and points the option block at OpMachineB. The first tests vary the block and
// a local model before they call the Pjl functions. The later ones call the Crypt functions
// directly and compare encoded lengths and round trips.
class ValueEncryptionTest : public PjlTest {
 protected:
  void SetUp() override {
    PjlTest::SetUp();
    TemplateImage image = StartCommands({{"G", {{"R", "\"x\""}}}});
    image.encryption = {{"EncKeyID", "7"}, {"ModelID", "2"}};
    // A row holds a machine name and the two selectors read back below. OpMachineB has 11 in the
    // AES list and 101 in the DES list, so a lookup in the wrong list shows up as a wrong key.
    image.aesModels = {{"OpMachineB", 11, 0}, {"QM-X900", 12, 0}};
    image.desModels = {{"OpMachineB", 101, 1}};
    Load(image);

    std::strcpy(values_[0].Head.Keyword, "OpMachineA");
    std::strcpy(values_[1].Head.Keyword, "OpMachineB");
    std::strcpy(options_[0].Keyword, "OpMachine");
    options_[0].Values = values_;
    block_.nDeviceOptionCount = 1;
    block_.nOptionValue[0] = 1;  // OpMachineB
  }

  DMode_DeviceOptionBlock block_{};
  // The last row of both arrays stays zeroed, so an empty keyword follows the filled ones.
  Cfg_TextRow values_[3]{};
  Cfg_DeviceOptionRow options_[2]{};
};

TEST_F(ValueEncryptionTest, machine_encryption_value_picks_the_cipher) {
  Cfg_DeviceConfig model{};
  const struct {
    uint8_t stored;
    int mode;
  } cases[] = {{0, PJL_CIPHER_NONE}, {1, PJL_CIPHER_AES}, {2, PJL_CIPHER_DES}};
  for (const auto& c : cases) {
    model.MachineEncryption = c.stored;
    EXPECT_EQ(Pjl_GetEncryptionMode(&model), c.mode);
  }
  EXPECT_EQ(Pjl_GetEncryptionMode(nullptr), PJL_CIPHER_NONE);

  BYTE plain[32] = "1234";
  model.MachineEncryption = 0;
  // Without a cipher the result is the text length, 4 for "1234", not the 32 bytes of the buffer.
  // A null buffer gives 0 whatever capacity is passed.
  EXPECT_EQ(Pjl_EncryptValueWith(&model, nullptr, nullptr, nullptr, plain, sizeof plain), 4u);
  EXPECT_STREQ(reinterpret_cast<char*>(plain), "1234");
  EXPECT_EQ(Pjl_EncryptValueWith(&model, nullptr, nullptr, nullptr, nullptr, 32), 0u);
}

TEST_F(ValueEncryptionTest, key_selectors_follow_the_machine_and_its_info) {
  Cfg_DeviceConfig model{};
  int32_t key = 0, id = 0;

  Pjl_SelectModelKey(&model, nullptr, nullptr, &key, &id);
  EXPECT_EQ(key, 7);
  EXPECT_EQ(id, 2);

  // Option 0 has value index 1, which leads to values_[1], OpMachineB, and so to 11 in its AES row
  // instead of the file's 7.
  Pjl_SelectModelKey(&model, &block_, options_, &key, &id);
  EXPECT_EQ(key, 11);
  Pjl_SelectBitCipherKey(&model, &block_, options_, &key, &id);
  EXPECT_EQ(key, 101);
  EXPECT_EQ(id, 1);

  // A machine whose info names another model code uses that code's keys.
  Cfg_MachineInfoItem items[3]{};
  std::strcpy(items[0].Key, "PrintRate");
  std::strcpy(items[0].Value, "55");
  std::strcpy(items[1].Key, "EncryptionKeyModel");
  std::strcpy(items[1].Value, "QM-X900");
  Cfg_MachineInfoRow info{};
  // The name is in lower case on purpose: the row must still match the option keyword OpMachineB.
  std::strcpy(info.Name, "opmachineb");
  // The count takes in the zeroed third item, and the wanted key comes second, so the search has
  // to pass an unrelated item and cope with an empty one.
  info.ItemCount = 3;
  info.Items = items;
  model.MachineInfo = &info;
  model.MachineInfoCount = 1;
  Pjl_SelectModelKey(&model, &block_, options_, &key, &id);
  EXPECT_EQ(key, 12);

  // A machine without a row keeps the file's selectors.
  block_.nOptionValue[0] = 0;
  // Index 0 is OpMachineA, which is in neither model list.
  Pjl_SelectModelKey(&model, &block_, options_, &key, &id);
  EXPECT_EQ(key, 7);
}

TEST_F(ValueEncryptionTest, device_key_replaces_the_table_key_when_present) {
  Cfg_DeviceConfig model{};
  model.MachineEncryption = 1;
  // The device key is tried with this flag and the block's nEncryptionKey both set; the second
  // case below turns it off through the stored length alone.
  model.EncryptionKey = 1;
  // Store the device's key as the stores keep it.
  const char deviceKey[] = "DEVICEKEY-0123456789";
  BYTE stored[73] = {};
  std::memcpy(stored, deviceKey, sizeof deviceKey - 1);
  // The secret is encrypted in place, so the 20 clear characters are replaced by the stored form,
  // and the returned length is what the block has to carry.
  DWORD storedLength = Crypt_EncryptSecret(nullptr, stored, sizeof stored);
  block_.nEncryptionKey = 1;
  std::memcpy(block_.szEncryptionKey, stored, sizeof stored);

  const struct {
    WORD storedLength;
    bool deviceKeyUsed;
  } cases[] = {{static_cast<WORD>(storedLength), true}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedLength);
    block_.nEncryptionKeyLen = c.storedLength;
    BYTE value[64] = "PIN-4711";
    DWORD n = Pjl_EncryptValueWith(&model, nullptr, &block_, options_, value, sizeof value);
    // Eight characters pad to one 16-byte block under either key, so the length cannot tell which
    // key was used; only decoding with the expected one can.
    ASSERT_EQ(n, 16u);
    // Decryption also works in place, hence the copy.
    BYTE copy[64];
    std::memcpy(copy, value, sizeof copy);
    DWORD decoded =
        c.deviceKeyUsed
            ? Crypt_DecryptAes(copy, n, sizeof copy, reinterpret_cast<const BYTE*>(deviceKey), 0, 0)
            : Crypt_DecryptAes(copy, n, sizeof copy, nullptr, 11, 0);
    ASSERT_EQ(decoded, 8u);
    EXPECT_STREQ(reinterpret_cast<char*>(copy), "PIN-4711");
  }
}

// An encoded value of 0 means that the cipher refuses the text; decoded is not looked at then.
struct CipherCase {
  const char* what;
  std::string text;
  DWORD capacity;
  int cipher;  // 1 AES, 2 DES
  DWORD encoded;
  std::string decoded;
};

TEST_F(ValueEncryptionTest, cipher_forms_and_their_limits) {
  // DES gives 72 bytes whatever the text length, 64 of text and one more 8-byte block, and refuses
  // a capacity of exactly 72. AES pads by at least one byte to the next multiple of 16: 63 becomes
  // 64 and an empty text 16, while 64 needs 80 and does not fit in 73.
  const CipherCase cases[] = {
      {"DES text", "abc", 80, 2, 72, "abc"},
      {"DES stops at a plus", "pa+ss", 80, 2, 72, "pa"},
      {"DES keeps 64 bytes", std::string(70, 'x'), 80, 2, 72, std::string(64, 'x')},
      {"DES empty", "", 80, 2, 72, ""},
      {"DES capacity 72", "abc", 72, 2, 0, ""},
      {"AES 63 bytes in 73", std::string(63, 'y'), 73, 1, 64, std::string(63, 'y')},
      {"AES 64 bytes in 73", std::string(64, 'y'), 73, 1, 0, ""},
      {"AES 79 bytes in 81", std::string(79, 'y'), 81, 1, 80, std::string(79, 'y')},
      {"AES empty", "", 73, 1, 16, ""},
  };
  for (const CipherCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> buffer(c.capacity, 0);
    // At most capacity - 1 bytes are copied, so a zero byte always ends the text.
    std::memcpy(buffer.data(), c.text.data(), std::min<size_t>(c.text.size(), c.capacity - 1));
    std::vector<BYTE> before = buffer;
    DWORD n = c.cipher == 2 ? Crypt_EncryptDes(buffer.data(), c.capacity, 3, 1)
                            : Crypt_EncryptAes(nullptr, buffer.data(), c.capacity, 3, 0);
    ASSERT_EQ(n, c.encoded);
    if (n == 0) {
      // The buffer of a refused DES value is not compared, so nothing here fixes what it holds
      // afterwards.
      if (c.cipher == 1) {
        EXPECT_EQ(buffer, before);  // a refused AES value is left whole
      }
      continue;
    }
    // Mind the argument order: Crypt_DecryptDes takes the capacity before the length,
    // Crypt_DecryptAes the length before the capacity.
    DWORD clear = c.cipher == 2 ? Crypt_DecryptDes(buffer.data(), c.capacity, n, 3, 1)
                                : Crypt_DecryptAes(buffer.data(), n, c.capacity, nullptr, 3, 0);
    EXPECT_EQ(clear, c.decoded.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), clear), c.decoded);
  }
}

TEST_F(ValueEncryptionTest, unknown_selectors_fall_back_to_the_end_row) {
  // Key id 3 exists only with other model ids in the tables of the model:
  // model id 7 takes the end row, as an unknown key id does.
  auto encrypt = [](int32_t key, int32_t model) {
    BYTE buffer[80] = "same text";
    Crypt_EncryptDes(buffer, sizeof buffer, key, model);
    // The length is given explicitly because cipher bytes may include zeros.
    return std::string(reinterpret_cast<char*>(buffer), 72);
  };
  EXPECT_EQ(encrypt(3, 7), encrypt(999, 0));
  // Guards the other two checks: if the selectors were ignored, those would pass as well.
  EXPECT_NE(encrypt(3, 0), encrypt(999, 0));
  EXPECT_EQ(encrypt(0, 0), encrypt(999, 0));
}

// A block whose last clear byte claims more padding than there is decodes
// to nothing and leaves the bytes behind it alone.
TEST_F(ValueEncryptionTest, impossible_padding_decodes_to_nothing) {
  BYTE buffer[48] = {};
  std::memset(buffer, 'k', 15);
  buffer[15] = 0xFF;
  // Sixteen clear bytes fill a block, so the padding goes into a second one, which makes 32. With
  // that block dropped, the 0xFF at the end of the first is read as the padding count, more than
  // the 16 bytes present.
  ASSERT_EQ(Crypt_EncryptAes(nullptr, buffer, 32, 3, 0), 32u);
  std::memset(buffer + 16, 0xA5, 32);  // keep only the first block, sentinel behind it
  EXPECT_EQ(Crypt_DecryptAes(buffer, 16, 16, nullptr, 3, 0), 0u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(buffer[i], 0) << i;
  for (int i = 16; i < 48; ++i) EXPECT_EQ(buffer[i], 0xA5) << i;
  EXPECT_EQ(Crypt_DecryptAes(buffer, 0, 16, nullptr, 3, 0), 0u);
}

struct SecretCase {
  const char* what;
  Crypt_Settings settings;
  bool aesText;
  DWORD encoded;
};

// Stored secrets come back as they were stored, with the cipher of the
// settings; the middle-server texts use AES even when secrets use DES.
TEST_F(ValueEncryptionTest, stored_secrets_round_trip_with_each_cipher) {
  // The six bytes of "s3cr3t" stay 6 without a cipher, become 72 with DES and 16 with AES. The
  // last case expects 16 under DES settings, which shows that the text functions do not follow the
  // mode.
  const SecretCase cases[] = {
      {"none", {CRYPT_MODE_NONE, 1, 0}, false, 6},
      {"DES", {CRYPT_MODE_DES, 2, 1}, false, 72},
      {"AES table", {CRYPT_MODE_AES, 4, 0}, false, 16},
      {"AES default key", {CRYPT_MODE_AES, 0, 0}, false, 16},
      {"AES text under DES", {CRYPT_MODE_DES, 2, 1}, true, 16},
  };
  for (const SecretCase& c : cases) {
    SCOPED_TRACE(c.what);
    BYTE buffer[81] = "s3cr3t";
    DWORD n = c.aesText ? Crypt_EncryptAesTextWith(&c.settings, printer(), buffer, sizeof buffer)
                        : Crypt_EncryptSecretWith(&c.settings, printer(), buffer, sizeof buffer);
    ASSERT_EQ(n, c.encoded);
    DWORD clear = c.aesText
                      ? Crypt_DecryptAesTextWith(&c.settings, printer(), buffer, n, sizeof buffer)
                      : Crypt_DecryptSecretWith(&c.settings, printer(), buffer, n, sizeof buffer);
    EXPECT_EQ(clear, 6u);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "s3cr3t");
  }
}

// With key id 0 a printer's own key material replaces the default key.
TEST_F(ValueEncryptionTest, printer_key_material_replaces_the_default_key) {
  StartJob();
  const Crypt_Settings settings = {CRYPT_MODE_AES, 0, 0};
  BYTE before[32] = "s3cr3t";
  ASSERT_EQ(Crypt_EncryptSecretWith(&settings, printer(), before, sizeof before), 16u);
  BYTE material[64];
  // The cast keeps the low byte: 37 * 7 + 1 = 260 is stored as 4. Mirrored bytes therefore add up
  // to 443, or to 187 where one has wrapped, and both sums have the low byte 0xBB.
  for (int i = 0; i < 64; ++i) material[i] = static_cast<BYTE>(i * 7 + 1);
  ASSERT_EQ(SetPrinterDataW(printer(), CRYPT_PRINTER_MATERIAL_VALUE, REG_BINARY, material,
                            sizeof material),
            static_cast<DWORD>(ERROR_SUCCESS));
  CHAR key[CRYPT_PRINTER_KEY_SIZE];
  ASSERT_EQ(Crypt_GetPrinterKey(printer(), 0, key), 1);
  EXPECT_STREQ(key, "BBBBBBBBBBBBBBBBBBBB");  // byte i + byte 63 - i = 443
  EXPECT_EQ(Crypt_GetPrinterKey(printer(), 1, key), 0);
  BYTE after[32] = "s3cr3t";
  ASSERT_EQ(Crypt_EncryptSecretWith(&settings, printer(), after, sizeof after), 16u);
  // Text and settings are the same in both calls, so only the printer's material can make the
  // blocks differ.
  EXPECT_NE(std::memcmp(before, after, 16), 0);
  EXPECT_EQ(Crypt_DecryptSecretWith(&settings, printer(), after, 16, sizeof after), 6u);
}

}  // namespace
}  // namespace quarten_test
