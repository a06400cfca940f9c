// Placeholder values of who prints and how the printer accepts the job:
// names and ids of the private settings, stored passwords decoded for the
// printer's cipher, and the middle-server answers of the current item.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/auth_record.h"
#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "render/device/render_config.h"
#include "render/pjl/placeholder.h"
#include "render/pjl/value_encryption.h"
#include "render/pjl/value_functions.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

// Checks the values that depend on who prints: names and ids, stored passwords and the answers of
// the middle server. The helpers encode a text the way the settings or the answers record keep it,
// Expand turns it into the printer's form, and DecryptHex undoes the printer's cipher so the
// result can be compared in clear. Texts must be stored together with the length the encoder
// returns. The answers all live in one record that the tests fill in place, and the item number in
// the device record selects the answer that is expanded.
class UserValuesTest : public PjlTest {
 protected:
  void SetUp() override {
    PjlTest::SetUp();
    // The job is started before the answers are fetched, so answers_ points to the record of this
    // job.
    StartJob();
    answers_ = Pjl_GetInterimAnswers(pdev_);
  }
  Crypt_Settings StoreSettings() const { return Crypt_GetEncryptionSettings(); }
  // A text encoded as the per-user store keeps passwords; its length.
  template <size_t N>
  WORD StorePassword(BYTE (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    // At most N - 1 characters are copied into the cleared field, so the last byte is still 0 when
    // the field is encoded. Longer texts are cut.
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
    Crypt_Settings settings = StoreSettings();
    // Encodes in place and returns the length, which the caller has to put into the matching
    // length field. The array size comes from the parameter type, so it can't be given wrongly.
    return static_cast<WORD>(Crypt_EncryptSecretWith(&settings, printer(), field, N));
  }
  // A middle-server answer text encoded as the answers record keeps it.
  template <size_t N>
  WORD StoreAnswer(BYTE (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
    Crypt_Settings settings = StoreSettings();
    // Differs from StorePassword only in the encoder. The two aren't interchangeable, since
    // passwords and answers are kept in different encodings.
    return static_cast<WORD>(Crypt_EncryptAesTextWith(&settings, printer(), field, N));
  }
  void StoreShort(InterimUIShortText& field, const std::string& text) {
    // Sets text and length in one step, so a shorter value stored later doesn't keep the old
    // length.
    field.Length = StoreAnswer(field.Text, text);
  }
  // The AES ciphertext of a line, decrypted with the model's key.
  std::string DecryptHex(const std::string& hex) {
    // Two hex digits make one byte; the 16 extra bytes give the decryption one AES block of spare
    // room. A text that is not hex, such as "<dropped>", makes stoi throw, so the test fails
    // instead of comparing rubbish.
    std::vector<BYTE> bytes(hex.size() / 2 + 16, 0);
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes[i / 2] = static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16));
    int32_t key = 0, model = 0;
    // Takes the key selection from the same configuration the expansion uses, so both sides agree
    // on the key.
    Pjl_SelectModelKey(config(), nullptr, nullptr, &key, &model);
    DWORD n = Crypt_DecryptAes(bytes.data(), static_cast<DWORD>(hex.size() / 2),
                               static_cast<DWORD>(bytes.size()), nullptr, key, model);
    return std::string(reinterpret_cast<char*>(bytes.data()), n);
  }

  // Points into the job's own data; the fixture only borrows it and doesn't free it.
  InterimUI* answers_ = nullptr;
};

TEST_F(UserValuesTest, names_and_ids_of_the_settings) {
  OEMDEV* s = settings();
  std::u16string id = u"ID-\"77\"";
  // No terminator is copied, so the text ends where the field already holds zeros.
  std::copy(id.begin(), id.end(), s->szSecurePrintID);
  std::u16string user = u"Müller";
  std::copy(user.begin(), user.end(), s->szUserName);
  std::memcpy(s->szAccessNumber, "0042", 4);
  s->nUserServerSetting = -3;
  // These are exactly 8 bytes, including a quote and a line break. The expected HOST1 shows that
  // such characters are taken out, as they would end a quoted PJL value early.
  std::memcpy(pdev_->szHostId, "HOST\"1\r\n", 8);
  // The third part of a placeholder selects the encoding: with UTF8 the ü takes two bytes, without
  // it one. The length cuts the result, so 3 leaves "Pub" of "Public".
  const struct {
    const char* placeholder;
    const char* value;
  } cases[] = {
      {"%s{VAL(SecurePrintId),16,UTF8,}", "ID-77"},
      {"%s{VAL(RecipientUserName),80,UTF8,}", "M\xC3\xBCller"},
      {"%s{VAL(RecipientUserName),80,,}", "M\xFCller"},
      {"%s{VAL(AccessNumber),8,,}", "0042"},
      {"%s{VAL(ServerSetting),4,,}", "-3"},
      {"%s{VAL(DriverJobId),26,,}", "HOST1"},
      {"%s{VAL(BoxNum),16,UTF8,}", ""},
      {"%s{VAL(PublicUser),3,,}", "Pub"},
      {"%s{VAL(PublicUser),16,,}", "Public"},
      {"%s{API(PublicUser),16,,}", "<dropped>"},
      {"%s{API(SecurePrintId),16,,}", "<dropped>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.placeholder), c.value) << c.placeholder;
}

// A stored password is decoded and leaves encrypted for the printer; line
// breaks reach it as two backslashes. Without a cipher it never leaves.
TEST_F(UserValuesTest, passwords_leave_only_encrypted) {
  OEMDEV* s = settings();
  s->nSecurePrintPassLen = StorePassword(s->bySecurePrintPass, "12\r\n34");
  s->nUserPasswordLen = StorePassword(s->szUserPassword, "secret");
  config()->MachineEncryption = 1;
  EXPECT_EQ(DecryptHex(Expand("%s{VAL(SecPassword),72,,AES}")), "12\\\\34");
  EXPECT_EQ(DecryptHex(Expand("%s{VAL(RecipientPassword),80,,AES}")), "secret");
  // The cipher is switched on in the configuration here, but the placeholder doesn't ask for it,
  // and that is enough to drop the password. Below, the placeholder asks and the configuration
  // says no.
  EXPECT_EQ(Expand("%s{VAL(SecPassword),72,,}"), "<dropped>");
  EXPECT_EQ(Expand("%s{API(SecPassword),72,,AES}"), "<dropped>");
  config()->MachineEncryption = 0;
  EXPECT_EQ(Expand("%s{VAL(SecPassword),72,,AES}"), "<dropped>");
}

TEST_F(UserValuesTest, answer_count_and_number) {
  // The count is held between 0 and 10, the number of answers in the record: -3 becomes 0 and 12
  // becomes 10.
  const struct {
    SHORT count;
    const char* value;
  } cases[] = {{-3, "0"}, {0, "0"}, {9, "9"}, {10, "10"}, {12, "10"}};
  for (const auto& c : cases) {
    answers_->nCount = c.count;
    EXPECT_EQ(Expand("%s{VAL(InpControlCount),2,,}"), c.value) << c.count;
  }
  // The item counts from 0 and the printed number from 1, so 4 gives 5.
  pdev_->wInterimItem = 4;
  EXPECT_EQ(Expand("%s{VAL(InpControlNumber),2,,}"), "5");
}

TEST_F(UserValuesTest, answer_types) {
  // The form matters for type 4, where 1 to 4 become the digit at the end of the word and 5 drops
  // the value.
  const struct {
    BYTE type;
    BYTE form;
    const char* value;
  } cases[] = {
      {1, 0, "STRING"},    {5, 0, "STRING"},       {9, 0, "STRING"},       {10, 0, "STRING"},
      {2, 0, "NUMERIC"},   {3, 0, "TOGGLE"},       {4, 1, "DATEANDTIME1"}, {4, 4, "DATEANDTIME4"},
      {4, 5, "<dropped>"}, {6, 0, "STATICSELECT"}, {7, 0, "<dropped>"},    {0, 0, "<dropped>"},
  };
  pdev_->wInterimItem = 2;
  for (const auto& c : cases) {
    InterimUIAnswer& answer = answers_->Answers[2];
    answer.byType = c.type;
    answer.Value.DateTime.byForm = c.form;
    EXPECT_EQ(Expand("%s{VAL(InpControlType),16,,}"), c.value) << int(c.type) << "/" << int(c.form);
  }
  // Items run from 0 to 9, so 10 is the first one without an answer.
  pdev_->wInterimItem = 10;
  EXPECT_EQ(Expand("%s{VAL(InpControlType),16,,}"), "<dropped>") << "past the ten answers";
}

TEST_F(UserValuesTest, answer_values_of_each_type) {
  pdev_->wInterimItem = 0;
  InterimUIAnswer& answer = answers_->Answers[0];
  std::memcpy(answer.szKey, "Project\"Code", 12);
  EXPECT_EQ(Expand("%s{VAL(InpControlID),64,UTF8,}"), "ProjectCode");

  answer.byType = INTERIM_TYPE_TEXT;
  // The line break becomes two backslashes, while the two already in the text pass unchanged, so
  // the printer can't tell them apart.
  answer.Value.Text.Length = StoreAnswer(answer.Value.Text.Text, "line1\r\nline2 \\\\ end");
  EXPECT_EQ(Expand("%s{VAL(InpStringValue),400,,}"), "line1\\\\line2 \\\\ end");

  answer.byType = INTERIM_TYPE_NUMBER;
  // The number is read up to the first character that doesn't belong to it, so " -17x" gives -17,
  // and an empty text counts as 0. The toggle is true for any number but 0, negative ones
  // included.
  const struct {
    const char* stored;
    const char* numeric;
    const char* toggle;
  } numbers[] = {{"42", "42", "true"},
                 {" -17x", "-17", "true"},
                 {"0", "0", "false"},
                 {"1", "1", "true"},
                 {"", "0", "false"}};
  for (const auto& n : numbers) {
    StoreShort(answer.Value.Number, n.stored);
    EXPECT_EQ(Expand("%s{VAL(InpNumericValue),16,,}"), n.numeric) << n.stored;
    EXPECT_EQ(Expand("%s{VAL(InpToggleValue),5,,}"), n.toggle) << n.stored;
  }

  answer.byType = INTERIM_TYPE_LIST;
  answer.Value.Selection.Length = StoreAnswer(answer.Value.Selection.Key, "Dept-7");
  EXPECT_EQ(Expand("%s{VAL(InpSelectionID),32,,}"), "Dept-7");

  // This id belongs to the whole record and not to one answer, so the item number plays no part.
  std::memcpy(answers_->szSettingId, "SCREEN-1", 8);
  EXPECT_EQ(Expand("%s{VAL(InterimScreenID),64,,}"), "SCREEN-1");
}

// A password answer, like any password, never leaves in clear.
TEST_F(UserValuesTest, password_answers_need_a_cipher) {
  pdev_->wInterimItem = 1;
  InterimUIAnswer& answer = answers_->Answers[1];
  answer.byType = INTERIM_TYPE_PASSWORD;
  answer.Value.Text.Length = StoreAnswer(answer.Value.Text.Text, "pin");
  // Runs before the cipher is switched on; the same answer must be dropped now and come out
  // encrypted afterwards.
  EXPECT_EQ(Expand("%s{VAL(InpStringValue),400,,}"), "<dropped>");
  config()->MachineEncryption = 1;
  EXPECT_EQ(DecryptHex(Expand("%s{VAL(InpStringValue),400,,AES}")), "pin");
}

TEST_F(UserValuesTest, date_and_time_parts) {
  pdev_->wInterimItem = 3;
  InterimUIAnswer& answer = answers_->Answers[3];
  answer.byType = INTERIM_TYPE_DATE_TIME;
  InterimUIDateTime& date = answer.Value.DateTime;
  date.byForm = INTERIM_DATE_TIME_ZONE;
  // The year has a text and a length of its own, while the other parts use the shared short text
  // type.
  date.YearLength = StoreAnswer(date.Year, "2013");
  // One digit is filled up to two, so "7" gives "07".
  StoreShort(date.Month, "7");
  StoreShort(date.Day, "");
  StoreShort(date.Hour, "9");
  StoreShort(date.Minute, "5");
  EXPECT_EQ(Expand("%s{VAL(InpDateTimeYear),4,,}"), "2013");
  EXPECT_EQ(Expand("%s{VAL(InpDateTimeMonth),2,,}"), "07");
  EXPECT_EQ(Expand("%s{VAL(InpDateTimeDay),2,,}"), "") << "an empty part stays empty";
  EXPECT_EQ(Expand("%s{VAL(InpDateTimeHour),2,,}"), "09");
  EXPECT_EQ(Expand("%s{VAL(InpDateTimeMinute),2,,}"), "05");

  // The sign of the hours also applies to the minutes: "-5" and "30" give -05 and -30, but minutes
  // of 0 stay 00. For "-0" the hour prints as 00 and the minutes still become -30, so the sign has
  // to be taken from the text, as the number 0 has lost it.
  const struct {
    const char* hours;
    const char* minutes;
    const char* zoneHour;
    const char* zoneMinute;
  } zones[] = {
      {"-5", "30", "-05", "-30"}, {"-5", "0", "-05", "00"}, {"9", "30", "09", "30"},
      {"-0", "30", "00", "-30"},  {"", "", "", ""},
  };
  for (const auto& z : zones) {
    SCOPED_TRACE(std::string(z.hours) + " " + z.minutes);
    StoreShort(date.ZoneHour, z.hours);
    StoreShort(date.ZoneMinute, z.minutes);
    EXPECT_EQ(Expand("%s{VAL(InpDateTimeTZHour),3,,}"), z.zoneHour);
    EXPECT_EQ(Expand("%s{VAL(InpDateTimeTZMinute),3,,}"), z.zoneMinute);
  }
}

// Answers as any sender may fill them: every value stays within its
// buffer.
TEST_F(UserValuesTest, arbitrary_answers_stay_within_the_value) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(5);
  const char* names[] = {"InpControlCount", "InpControlID",      "InpControlType",
                         "InpStringValue",  "InpNumericValue",   "InpToggleValue",
                         "InpDateTimeYear", "InpDateTimeTZHour", "InpDateTimeTZMinute",
                         "InpSelectionID",  "InterimScreenID",   "InpControlNumber"};
  for (int round = 0; round < 20; ++round) {
    // Overwrites the whole record, so counts, types and lengths become arbitrary too, not just the
    // texts.
    BYTE* bytes = reinterpret_cast<BYTE*>(answers_);
    for (size_t i = 0; i < sizeof(InterimUI); ++i) bytes[i] = static_cast<BYTE>(random());
    // 0 and 9 are the first and last valid items, 10 is the first past them and 0xFFFF the largest
    // the field can hold.
    for (WORD item : {WORD{0}, WORD{9}, WORD{10}, WORD{0xFFFF}}) {
      pdev_->wInterimItem = item;
      for (const char* name : names) {
        // -1 sets no limit, so there is no size to compare with; that round only has to get
        // through the expansion.
        for (int length : {3, 64, -1}) {
          std::string placeholder =
              std::string("%s{VAL(") + name + ")," + std::to_string(length) + ",,}";
          std::string value = Expand(placeholder);
          if (length > 0 && value != "<dropped>") {
            EXPECT_LE(value.size(), size_t(length)) << name;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace quarten_test
