// Placeholders: the parser's rules, expansion through the value table,
// lengths, encodings, the cipher forms and the shared text routines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/crypt/cipher.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "render/device/render_config.h"
#include "render/pjl/command_templates.h"
#include "render/pjl/job_values.h"
#include "render/pjl/placeholder.h"
#include "render/pjl/value_encryption.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

// Result 1 is a parsed placeholder, 0 a malformed one and 2 a text without any. The fields after
// it are compared for result 1 alone.
struct ParseCase {
  const char* text;
  int result;
  const char* name;
  int32_t length;
  int utf8;
  int cipher;
  int api;
};

TEST(PlaceholderParse, reads_form_name_length_encoding_and_cipher) {
  // The longest name accepted has 31 characters; one more makes the placeholder malformed.
  const std::string name31(31, 'n'), name32(32, 'n');
  // These strings need names of their own, since the cases keep plain pointers into them.
  const std::string with31 = "%s{VAL(" + name31 + "),1,,}", with32 = "%s{VAL(" + name32 + "),1,,}";
  // Lengths end at 999, and 1000 is refused; a negative one is kept, a missing one reads as 0 and
  // a leading blank is skipped. Keywords match in either case and by their start, so utf8x counts
  // as UTF8 and DESX as DES. An unknown cipher such as RSA parses as none.
  const ParseCase cases[] = {
      {"%s{API(UserName),3,UTF8,}", 1, "UserName", 3, 1, 0, 1},
      {"x %s{api(UserName),3,utf8x,}", 1, "UserName", 3, 1, 0, 1},
      {"%s{VAL(Copies),999,,}", 1, "Copies", 999, 0, 0, 0},
      {"%s{VAL(Copies),1000,,}", 0, "", 0, 0, 0, 0},
      {"%s{VAL(Copies),-5,,}", 1, "Copies", -5, 0, 0, 0},
      {"%s{VAL(Copies),,,}", 1, "Copies", 0, 0, 0, 0},
      {"%s{VAL(Copies), 7,ANSI,}", 1, "Copies", 7, 0, 0, 0},
      {"%s{VAL(P),4,,des}", 1, "P", 4, 0, 1, 0},
      {"%s{VAL(P),4,,DESX}", 1, "P", 4, 0, 1, 0},
      {"%s{VAL(P),4,,Aes}", 1, "P", 4, 0, 2, 0},
      {"%s{VAL(P),4,,RSA}", 1, "P", 4, 0, 0, 0},
      {with31.c_str(), 1, name31.c_str(), 1, 0, 0, 0},
      {with32.c_str(), 0, "", 0, 0, 0, 0},
      {"%s{VAL Copies),1,,}", 0, "", 0, 0, 0, 0},
      {"%s{VAL(Copies,1,,}", 0, "", 0, 0, 0, 0},
      {"%s{VAL(Copies),1,}", 0, "", 0, 0, 0, 0},
      {"%s{VAL(Copies),1,,", 0, "", 0, 0, 0, 0},
      {"no placeholder", 2, "", 0, 0, 0, 0},
      {"100%d", 2, "", 0, 0, 0, 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    Pjl_Placeholder p;
    ASSERT_EQ(Pjl_ParsePlaceholder(c.text, &p), c.result);
    if (c.result != 1) continue;
    EXPECT_STREQ(p.Name, c.name);
    EXPECT_EQ(p.Length, c.length);
    EXPECT_EQ(p.Utf8, c.utf8);
    EXPECT_EQ(p.Cipher, c.cipher);
    EXPECT_EQ(p.ApiForm, c.api);
  }
}

TEST(PlaceholderText, two_backslashes_in_a_setting_become_a_line_break) {
  // The literal is four characters, an a, two backslashes and a b; the pair becomes CR and LF.
  char value[16] = {};
  ASSERT_EQ(Pjl_PutValueText("a\\\\b", 0, value, 16), 1);
  EXPECT_STREQ(value, "a\r\nb");
  // Cleared so that the first result cannot pass for the second.
  std::memset(value, 0, sizeof value);
  Pjl_PutValueText("a\\\\b", 1, value, 16);
  EXPECT_STREQ(value, "a\r\nb");
}

// The Z filling shows which bytes were touched. "Public" at 3 fills all three bytes and gets no
// terminator, so the fourth is still Z. "ab" at 5 gets one NUL and no further padding.
TEST(PlaceholderText, values_are_cut_at_the_maximum_and_ended_only_when_shorter) {
  char value[8];
  std::memset(value, 'Z', sizeof value);
  Pjl_PutValueText("Public", 0, value, 3);
  EXPECT_EQ(std::string(value, 4), "PubZ");
  std::memset(value, 'Z', sizeof value);
  Pjl_PutValueText("ab", 0, value, 5);
  EXPECT_EQ(std::string(value, 4), std::string("ab\0Z", 4));
  // UTF-8 from the ANSI code page: e-acute is two bytes.
  std::memset(value, 0, sizeof value);
  // Three characters become five bytes, two for each accented letter. The escape ends before the
  // t, which is no hexadecimal digit.
  Pjl_PutValueText("\xE9t\xE9", 1, value, 8);
  EXPECT_STREQ(value, "\xC3\xA9t\xC3\xA9");
}

// A value cut at its byte limit ends between two characters: a UTF-8
// sequence or a code page 932 double-byte character is never split, and
// as many whole characters are kept as fit.
TEST(PlaceholderText, values_are_cut_between_characters) {
  struct Case {
    const char* what;
    UINT codePage;  // the ANSI code page during the case
    bool utf8;
    std::u16string text;
    std::vector<std::string> characters;  // the text's characters as converted
  } cases[] = {
      {"UTF-8 of 1 to 4 bytes",
       1252,
       true,
       u"a\u00e9\u20ac\U0001F600b",
       {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "b"}},
      {"UTF-8 of Japanese", 1252, true, u"\u65e5\u672c", {"\xE6\x97\xA5", "\xE6\x9C\xAC"}},
      {"code page 932",
       932,
       false,
       u"A\u65e5\uff71\u672cB",
       {"A", "\x93\xFA", "\xB1", "\x96\x7B", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plat_SetACP(c.codePage);
    std::string whole;
    for (const std::string& ch : c.characters) whole += ch;
    // Runs from no room at all to one byte more than the whole text needs.
    for (DWORD maximum = 0; maximum <= whole.size() + 1; ++maximum) {
      SCOPED_TRACE("maximum " + std::to_string(maximum));
      std::string expected;
      // Stops at the first character that does not fit, even if a later one would. The first text
      // has characters of 1, 2, 3, 4 and 1 bytes: at maximum 5 the first two take 3, the third
      // would make 6, and so 3 bytes are expected.
      for (const std::string& ch : c.characters)
        if (expected.size() + ch.size() <= maximum) {
          expected += ch;
        } else {
          break;
        }
      char value[64];
      // A value that fills the maximum gets no terminator, so the cleared buffer has to supply it.
      std::memset(value, 0, sizeof value);
      ASSERT_EQ(Pjl_PutWideValueText(c.text.c_str(), c.utf8 ? 1 : 0, value, maximum), 1);
      EXPECT_EQ(std::string(value), expected);
      // 8-bit text of the ANSI code page takes the same cut.
      if (!c.utf8) {
        std::memset(value, 0, sizeof value);
        Pjl_PutValueText(whole.c_str(), 0, value, maximum);
        EXPECT_EQ(std::string(value), expected);
      }
      // With Z behind the text, a missing terminator or a stray byte would show. strnlen stops at
      // the maximum because a full value has no end mark.
      std::memset(value, 'Z', sizeof value);
      if (c.utf8) {
        Pjl_WideToUtf8(c.text.c_str(), -1, value, maximum);
      } else {
        Pjl_WideToCodePage(c.text.c_str(), -1, value, maximum, CP_ACP);
      }
      EXPECT_EQ(std::string(value, strnlen(value, maximum)), expected);
    }
  }
  // The code page outlasts the test, so later ones need it put back.
  Plat_SetACP(1252);
}

// Quotes, CR, LF and ESC vanish with nothing in their place, so "Final" and "@PJL" meet, while the
// blanks stay. In a quoted PJL value a quote or line break would end the value early.
TEST(PlaceholderText, wide_values_lose_control_characters_and_quotes) {
  char value[64] = {};
  ASSERT_EQ(Pjl_PutWideValueText(u"Q3 \"Final\"\r\n@PJL ENTER\x1B", 1, value, 64), 1);
  EXPECT_STREQ(value, "Q3 Final@PJL ENTER");
  // The buffer still holds the previous value, so this also checks that an empty text writes its
  // terminator.
  ASSERT_EQ(Pjl_PutWideValueText(u"", 1, value, 64), 1);
  EXPECT_STREQ(value, "");
}

// Hides the fixture's Expand, because these tests need the result apart from the value and also
// the reported cipher.
class ExpandTest : public PjlTest {
 protected:
  // Expands text and answers {result, value bytes}.
  std::pair<int, std::string> Expand(const std::string& text) {
    std::vector<char> value(PJL_VALUE_CAPACITY, 0);
    // Start values that a call is not expected to leave: a length still at 0xDEAD was not set and
    // counts as 0.
    DWORD length = 0xDEAD;
    BYTE cipher = 0xEE;
    int result = Pjl_ExpandPlaceholder(pdev_, text.c_str(), value.data(), PJL_VALUE_CAPACITY,
                                       &length, &cipher);
    lastCipher_ = cipher;
    return {result, std::string(value.data(), length == 0xDEAD ? 0 : length)};
  }
  BYTE lastCipher_ = 0;
};

// Here result 1 keeps the template line, with a possibly empty value, and 0 drops it.
struct ExpandCase {
  const char* text;
  int result;
  const char* value;
};

// The name has 16 characters, so 999 and -5 both give all of it, while a missing length gives an
// empty value on a line that is kept. An unknown name also keeps its line, but JobName under VAL
// drops it. Text without a placeholder succeeds with no value.
TEST_F(ExpandTest, document_name_through_lengths_forms_and_names) {
  SetDocumentName(u"Quarterly Report");
  const ExpandCase cases[] = {
      {"%s{API(JobName),3,UTF8,}", 1, "Qua"},
      {"%s{API(JobName),999,,}", 1, "Quarterly Report"},
      {"%s{API(JobName),-5,,}", 1, "Quarterly Report"},
      {"%s{API(JobName),,,}", 1, ""},
      {"%s{VAL(JobName),80,,}", 0, ""},
      {"%s{VAL(NoSuchValue),80,,}", 1, ""},
      {"%s{VAL(JobNameCustom),80,,}", 0, ""},
      {"%s{API(JobName),1000,,}", 0, ""},
      {"plain", 1, ""},
  };
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto [result, value] = Expand(c.text);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(value, c.value);
  }
}

// Decodes the upper-case hexadecimal form.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  // Takes two digits at a time, so "4A" becomes the byte 0x4A; an odd last digit is left out.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// The template asks for DES, but the model's mode picks the cipher; the reported cipher is still
// the one asked for. The 20 in the template has no effect.
TEST_F(ExpandTest, aes_model_writes_the_ciphertext_as_upper_case_hex) {
  ASSERT_EQ(Pjl_GetEncryptionMode(config()), 1);
  SetDocumentName(std::u16string(100, u'p'));
  auto [result, value] = Expand("%s{API(JobName),20,,des}");
  ASSERT_EQ(result, 1);
  EXPECT_EQ(lastCipher_, 1);
  // "DES" fixes the length at 72: 72 bytes encrypt into 80, written as 160 digits.
  ASSERT_EQ(value.size(), 160u);
  EXPECT_EQ(value.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  std::string cipher = FromHex(value);
  std::vector<BYTE> buffer(cipher.begin(), cipher.end());
  buffer.resize(128, 0);
  int32_t keyId = 0, modelId = 0;
  Pjl_SelectModelKey(config(), &Rdr_GetSettings(pdev_)->DevSettings.OptionBlock,
                     Rdr_GetDeviceOptionList(), &keyId, &modelId);
  // The 80 bytes of ciphertext lie in a buffer of 128, and the call answers the 72 bytes of text.
  // The text is then read up to the first NUL, so a zero must follow it.
  ASSERT_EQ(Crypt_DecryptAes(buffer.data(), 80, 128, nullptr, keyId, modelId), 72u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data())), std::string(72, 'p'));
}

// The reverse case: AES is asked for and the model's mode 2 uses DES. The six characters still
// fill 72 bytes, nine DES blocks, and the value is the raw bytes with no hexadecimal form.
TEST_F(ExpandTest, des_model_writes_raw_ciphertext_of_72_bytes) {
  config()->MachineEncryption = 2;
  SetDocumentName(u"secret");
  auto [result, value] = Expand("%s{API(JobName),20,,AES}");
  ASSERT_EQ(result, 1);
  ASSERT_EQ(value.size(), 72u);
  std::vector<BYTE> buffer(value.begin(), value.end());
  buffer.resize(80, 0);
  int32_t keyId = 0, modelId = 0;
  Pjl_SelectBitCipherKey(config(), nullptr, nullptr, &keyId, &modelId);
  ASSERT_EQ(Crypt_DecryptDes(buffer.data(), 80, 72, keyId, modelId), 6u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer.data()), "secret");
}

// A model without a cipher never sends the secret in clear.
TEST_F(ExpandTest, secret_without_a_model_cipher_drops_the_line) {
  config()->MachineEncryption = 0;
  SetDocumentName(u"secret");
  auto [result, value] = Expand("%s{API(JobName),20,,AES}");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(value, "");
  // The same name without a cipher still goes through, so it was the cipher request that dropped
  // the line.
  EXPECT_EQ(Expand("%s{API(JobName),20,,}").second, "secret");
}

TEST_F(ExpandTest, secret_without_key_tables_drops_the_line) {
  // Removes the tables SetUp loaded while the model's mode stays as it was, so the missing keys
  // alone cause the drop.
  Crypt_ResetKeyTables();
  SetDocumentName(u"secret");
  EXPECT_EQ(Expand("%s{API(JobName),20,,AES}").first, 0);
}

}  // namespace
}  // namespace quarten_test
