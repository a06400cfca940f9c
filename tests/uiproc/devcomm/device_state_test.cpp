// The small device services the chains and pages share: the device
// message table of a login or verification answer, the driver's own
// account record, the device key kinds and the flag that asks a document
// sheet to reload the entry paper names.
#include <cstring>
#include <string>
#include <vector>

#include "common/auth/auth_messages.h"
#include "tests/common/auth/auth_fixture.h"
#include "tools/kpdc/kpd_writer.h"
#include "uiproc/devcomm/device_state.h"
#include "uiproc/devcomm/header_footer.h"

namespace auth_test {
namespace device_state_test {

// Builds small models in memory, so each test decides which message texts exist, and looks the
// messages up through the same calls the driver code offers.
class DeviceStateTest : public AuthTest {
 protected:
  // The loaded texts outlive the model they came from, so they are freed here to keep one test's
  // messages out of the next.
  void TearDown() override {
    Auth_FreeMessageTexts();
    AuthTest::TearDown();
  }
  // A model whose MessageStr section gives these entries.
  int LoadMessages(const std::vector<std::pair<std::string, std::u16string>>& entries) {
    // Returns what the loader returns, or -1 if the built model doesn't open, which keeps that
    // apart from the loader's 0 for a model without messages. The model goes out of scope on
    // return, yet the tests read the texts afterwards, so the loader must not depend on it staying
    // open.
    kpdw::SectionFile file;
    auto& section = file.AddKeywords("MessageStr", 0x100);
    for (const auto& [key, text] : entries) section.AddEntry(key, "", text);
    quarten_test::KpdPtr model = Open(file.Build());
    return model ? Auth_LoadMessageTexts(model.get()) : -1;
  }
  // A missing message becomes "-", because a std::u16string can't be built from a null pointer and
  // the table compares strings.
  static std::u16string Message(int code, const char* text) {
    const WCHAR* message = Auth_GetDeviceMessage(code, text);
    return message ? std::u16string(message) : u"-";
  }
};

TEST_F(DeviceStateTest, each_answer_has_its_message) {
  // Leaves out some messages of the table on purpose, to show what a lookup does when its text is
  // missing. Keys carry three digits, so message 8 is found as "Msg008".
  ASSERT_EQ(LoadMessages({{"Msg420", u"Succeeded"},
                          {"Msg422", u"Not accepted"},
                          {"Msg424", u"Not checked"},
                          {"Msg427", u"Wrong password"},
                          {"Msg430", u"Server not found\\nCheck it"},
                          {"Msg431", u"Server refused"},
                          {"Msg008", u"Caption"}}),
            1);
  // Code 0 gives message 420, and 1 and 6 give 424, whatever the text says. For 4 and 7 the text
  // decides: it must match a known answer as a whole, ignoring case, and otherwise 422 is used. In
  // the text of 430 the two characters backslash and n become a space and a line feed.
  struct Case {
    int code;
    const char* text;
    std::u16string message;
  } cases[] = {
      {0, nullptr, u"Succeeded"},
      {0, "AuthIllegalPassword", u"Succeeded"},  // the code row comes first
      {1, nullptr, u"Not checked"},
      {6, "AuthServerNotFound", u"Not checked"},
      {4, "AuthIllegalPassword", u"Wrong password"},
      {4, "authservernotfound", u"Server not found \nCheck it"},
      {4, "AuthServerError", u"Server refused"},  // two answers share a message
      {7, "NoSuchAnswer", u"Not accepted"},
      {7, nullptr, u"Not accepted"},
      {4, "AuthIllegalPasswordX", u"Not accepted"},
      // A row whose text the model lacks ends the search at 424.
      {4, "AuthAccessDenied", u"Not checked"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Message(c.code, c.text), c.message) << c.code << " " << (c.text ? c.text : "-");
  EXPECT_EQ(std::u16string(Auth_GetMessageText(8)), u"Caption");
  // Null has two causes here: 9 is no number of the table, while 442 is one but has no text in
  // this model.
  EXPECT_EQ(Auth_GetMessageText(9), nullptr) << "not a message of the table";
  EXPECT_EQ(Auth_GetMessageText(442), nullptr) << "the model has no text";
}

TEST_F(DeviceStateTest, the_shipped_model_has_every_message) {
  quarten_test::KpdPtr model(Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(model);
  ASSERT_EQ(Auth_LoadMessageTexts(model.get()), 1);
  // EXPECT instead of ASSERT lets the loop go on, so one run names each missing message.
  for (int id :
       {420, 422, 424, 425, 426, 427, 428, 429, 430, 431, 433, 434, 435, 436, 437, 8, 442, 350})
    EXPECT_NE(Auth_GetMessageText(id), nullptr) << id;
  // An unknown answer falls back to message 422, which the shipped model must therefore contain.
  EXPECT_NE(Message(7, "unknown"), u"-");
}

TEST_F(DeviceStateTest, a_model_without_messages_keeps_none) {
  // Loads a text first, so that the failed load below has something to drop.
  ASSERT_EQ(LoadMessages({{"Msg420", u"Succeeded"}}), 1);
  kpdw::SectionFile other;
  // The key is the same as before but sits in another section, which shows that the section's name
  // decides and not the key.
  other.AddKeywords("OtherStr", 0x100).AddEntry("Msg420", "", u"x");
  quarten_test::KpdPtr model = Open(other.Build());
  ASSERT_TRUE(model);
  EXPECT_EQ(Auth_LoadMessageTexts(model.get()), 0);
  EXPECT_EQ(Auth_GetMessageText(420), nullptr) << "the earlier texts are gone";
  EXPECT_EQ(Message(0, nullptr), u"-");
}

TEST_F(DeviceStateTest, driver_account_record_moves_whole) {
  BYTE record[XAPI_DRIVER_ACCOUNT_BYTES] = {};
  EXPECT_EQ(XAPI_ReadDriverAccount(printer(), record), 0) << "none stored";
  BYTE written[XAPI_DRIVER_ACCOUNT_BYTES];
  // Neighbouring bytes differ (1, 4, 7 and so on), so a shifted or shortened copy would not
  // compare equal.
  for (int i = 0; i < XAPI_DRIVER_ACCOUNT_BYTES; ++i) written[i] = static_cast<BYTE>(i * 3 + 1);
  ASSERT_EQ(XAPI_WriteDriverAccount(printer(), written), 1);
  ASSERT_EQ(XAPI_ReadDriverAccount(printer(), record), 1);
  EXPECT_EQ(std::memcmp(record, written, sizeof record), 0);
  // A value of another size is no record: the buffer stays as it was.
  BYTE shorter[40] = {1, 2, 3};
  // Writes past the account functions, straight to the printer value they use, to replace the good
  // record by one of 40 bytes.
  ASSERT_EQ(SetPrinterDataW(printer(), const_cast<LPWSTR>(XAPI_DRIVER_ACCOUNT_VALUE), REG_BINARY,
                            shorter, sizeof shorter),
            static_cast<DWORD>(ERROR_SUCCESS));
  BYTE untouched[XAPI_DRIVER_ACCOUNT_BYTES] = {};
  EXPECT_EQ(XAPI_ReadDriverAccount(printer(), untouched), 0);
  EXPECT_EQ(untouched[0], 0);
  EXPECT_EQ(XAPI_ReadDriverAccount(nullptr, record), 0);
}

// Names match as a whole and without regard to case. Zero stands for no known kind, and both an
// empty and a null name give it.
TEST_F(DeviceStateTest, device_key_kinds) {
  EXPECT_EQ(XAPI_GetEncryptionKind("FactoryDefault"), 1);
  EXPECT_EQ(XAPI_GetEncryptionKind("userdefined"), 2);
  EXPECT_EQ(XAPI_GetEncryptionKind("UNIDENTIFIED"), 3);
  EXPECT_EQ(XAPI_GetEncryptionKind("UserDefinedX"), 0);
  EXPECT_EQ(XAPI_GetEncryptionKind(""), 0);
  EXPECT_EQ(XAPI_GetEncryptionKind(nullptr), 0);
}

// The flag lives under the printer's key of the calling user; its low
// byte counts.
TEST_F(DeviceStateTest, entry_paper_update_flag_under_the_users_printer_key) {
  // A value the calls don't store, so finding it again after the failed read proves the flag was
  // left alone.
  BYTE flag = 9;
  EXPECT_EQ(Bidi_ReadEntryPaperNameUpdateFlag(printer(), nullptr, &flag), 0);
  EXPECT_EQ(flag, 9);
  ASSERT_EQ(Bidi_WriteEntryPaperNameUpdateFlag(printer(), nullptr, 1), 1);
  std::vector<BYTE> bytes;
  // Reads the registry directly: the flag is passed as one byte but stored as a four-byte value,
  // lowest byte first.
  ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, kPrinterKey, u"EntryPaperNameUpdateFlag", &bytes));
  EXPECT_EQ(bytes, (std::vector<BYTE>{1, 0, 0, 0}));
  ASSERT_EQ(Bidi_ReadEntryPaperNameUpdateFlag(printer(), nullptr, &flag), 1);
  EXPECT_EQ(flag, 1);
  // 0x102 is stored as the bytes 2, 1, 0, 0, so the read must give 2 and drop the higher byte.
  const DWORD wide = 0x102;
  WriteValue(HKEY_CURRENT_USER, kPrinterKey, u"EntryPaperNameUpdateFlag", REG_DWORD,
             reinterpret_cast<const BYTE*>(&wide), sizeof wide);
  ASSERT_EQ(Bidi_ReadEntryPaperNameUpdateFlag(printer(), nullptr, &flag), 1);
  EXPECT_EQ(flag, 2);
  HKEY key = nullptr;
  ASSERT_EQ(Auth_OpenPrinterUserKey(printer(), &key), 1);
  ASSERT_NE(key, nullptr);
  // The caller owns the opened key and closes it. The variable still holds the old handle
  // afterwards, so the null expected below can only come from the failing call clearing it.
  RegCloseKey(key);
  EXPECT_EQ(Auth_OpenPrinterUserKey(nullptr, &key), 0);
  EXPECT_EQ(key, nullptr);
}

// ---- the device's header and footer settings ----

// A device entry: state, name, formats and the two texts with flags.
void PutText(std::vector<BYTE>& answer, size_t at, const std::string& text) {
  // Copies without a terminator and relies on the zeros already in the answer to end the text. A
  // shorter text written over a longer one keeps the old tail, and the caller must make sure the
  // text fits.
  std::memcpy(answer.data() + at, text.data(), text.size());
}
// Entries follow a 4-byte count, so entry i starts at 4 + i * XAPI_HF_ENTRY_BYTES. The other
// offsets are relative to that start, and an empty date or time leaves zeros in its field.
void Entry(std::vector<BYTE>& answer, int i, const std::string& state, const std::string& name,
           const std::string& date = "", const std::string& time = "") {
  const size_t at = 4 + static_cast<size_t>(i) * XAPI_HF_ENTRY_BYTES;
  PutText(answer, at, state);
  PutText(answer, at + 34, name);
  PutText(answer, at + 360, date);
  PutText(answer, at + 392, time);
}

// The list as the model builds it: keys HFE_DevSetting01.., names "Row n".
std::vector<BYTE> Rows(int keyed = 20) {
  // Rows from keyed onward stay zero and so have no key; keyed must not exceed XAPI_HF_ROWS. Keys
  // are single bytes while names are UTF-16, hence the doubled size for the name. Numbers are
  // padded to two digits: r = 8 gives "09" and r = 9 gives "10".
  std::vector<BYTE> rows(XAPI_HF_ROWS * XAPI_HF_ROW_BYTES, 0);
  for (int r = 0; r < keyed; ++r) {
    BYTE* row = rows.data() + r * XAPI_HF_ROW_BYTES;
    const std::string key =
        "HFE_DevSetting" + std::string(r < 9 ? "0" : "") + std::to_string(r + 1);
    std::memcpy(row + 4, key.data(), key.size());
    const std::u16string name = u"Row " + quarten_test::W(std::to_string(r + 1));
    std::memcpy(row + XAPI_HF_NAME_OFFSET, name.data(), name.size() * 2);
  }
  return rows;
}
std::u16string RowName(const std::vector<BYTE>& rows, int r) {
  WCHAR name[XAPI_HF_NAME_CHARS] = {};
  // Copies one character less than the array holds, so the last one stays zero and ends the name.
  std::memcpy(name, rows.data() + r * XAPI_HF_ROW_BYTES + XAPI_HF_NAME_OFFSET, sizeof name - 2);
  return name;
}
// The flag is 1 while the row shows a name from the device and 0 while it shows its own.
BYTE RowFlag(const std::vector<BYTE>& rows, int r) {
  return rows[r * XAPI_HF_ROW_BYTES + XAPI_HF_DEVICE_FLAG_OFFSET];
}

TEST(HeaderFooter, used_entries_rename_their_rows_and_a_later_answer_starts_over) {
  std::vector<BYTE> answer(XAPI_HF_ANSWER_BYTES, 0);
  answer[0] = 3;
  // The bytes C3 89 are the UTF-8 form of the accented capital E, so the name must be converted
  // and not just widened. The literal is split because the d that follows would otherwise be read
  // as part of the hex escape.
  Entry(answer, 0, "On",
        "Company \xC3\x89"
        "dition",
        "Date3", "Time2");
  Entry(answer, 1, "Off", "Unused");
  Entry(answer, 2, "On", "Draft", "Date9", "Time7");
  const std::vector<BYTE> initial = Rows();
  // The untouched list is passed along with the working copy, since a renamed row no longer holds
  // its own name.
  std::vector<BYTE> rows = initial;
  XAPI_HeaderFooterItem items[XAPI_HF_ENTRIES];
  EXPECT_EQ(XAPI_ApplyHeaderFooterAnswer(answer.data(), static_cast<DWORD>(answer.size()),
                                         rows.data(), initial.data(), items),
            3);
  EXPECT_EQ(RowName(rows, 0), u"Company \u00C9dition");
  EXPECT_EQ(RowName(rows, 1), u"Row 2");
  EXPECT_EQ(RowName(rows, 2), u"Draft");
  EXPECT_EQ(RowName(rows, 3), u"Row 4");
  EXPECT_EQ((std::vector<BYTE>{RowFlag(rows, 0), RowFlag(rows, 1), RowFlag(rows, 2)}),
            (std::vector<BYTE>{1, 0, 1}));
  EXPECT_EQ(items[0].Used, 1);
  // The two formats count differently: "Date3" gives 2, one less than its number, while "Time2"
  // gives 2, the number itself.
  EXPECT_EQ(items[0].DateFormat, 2);
  EXPECT_EQ(items[0].TimeFormat, 2);
  EXPECT_EQ(items[1].Used, 0);
  EXPECT_EQ(items[2].DateFormat, 0) << "an unknown format is the first";
  EXPECT_EQ(items[2].TimeFormat, 0);

  // The device stops using the first entry: its row gets its name back.
  Entry(answer, 0, "Off", "Company");
  // The rows go in as the first call left them, so row 1 must be restored from the initial list,
  // while the third entry is applied again.
  EXPECT_EQ(XAPI_ApplyHeaderFooterAnswer(answer.data(), static_cast<DWORD>(answer.size()),
                                         rows.data(), initial.data(), items),
            3);
  EXPECT_EQ(RowName(rows, 0), u"Row 1");
  EXPECT_EQ(RowFlag(rows, 0), 0);
  EXPECT_EQ(RowName(rows, 2), u"Draft");
}

TEST(HeaderFooter, a_row_without_key_stops_the_renaming_and_counts_stay_in_the_answer) {
  std::vector<BYTE> answer(XAPI_HF_ANSWER_BYTES, 0);
  answer[0] = 3;
  for (int i = 0; i < 3; ++i) Entry(answer, i, "On", "Dev" + std::to_string(i + 1));
  // The first row alone has a key, so the second entry finds none and the renaming ends there,
  // although all three entries are in use.
  const std::vector<BYTE> initial = Rows(1);
  std::vector<BYTE> rows = initial;
  // The item array may be left out when just the rows are wanted.
  XAPI_ApplyHeaderFooterAnswer(answer.data(), static_cast<DWORD>(answer.size()), rows.data(),
                               initial.data(), nullptr);
  EXPECT_EQ(RowName(rows, 0), u"Dev1");
  EXPECT_EQ(RowFlag(rows, 1), 0);
  EXPECT_EQ(RowFlag(rows, 2), 0);

  // A count beyond the entries the answer holds reads only those.
  const std::vector<BYTE> full = Rows();
  rows = full;
  // The count is read low byte first, so FF 7F means 0x7FFF, or 32767 entries.
  answer[0] = 0xFF;
  answer[1] = 0x7F;
  XAPI_HeaderFooterItem items[XAPI_HF_ENTRIES];
  // The size given covers the count and two entries. The buffer still holds "Dev3" behind them,
  // and row 3 keeping its name shows that the size is the limit. The return value is the count as
  // claimed, not the number of entries read.
  EXPECT_EQ(XAPI_ApplyHeaderFooterAnswer(answer.data(), 4 + 2 * XAPI_HF_ENTRY_BYTES, rows.data(),
                                         full.data(), items),
            0x7FFF);
  EXPECT_EQ(RowName(rows, 1), u"Dev2");
  EXPECT_EQ(RowName(rows, 2), u"Row 3");
  EXPECT_EQ(items[2].Used, 0);
  // No entries: every row keeps its own name.
  answer[0] = answer[1] = 0;
  // With a count of 0 the rows renamed by the previous call must still be put back.
  EXPECT_EQ(XAPI_ApplyHeaderFooterAnswer(answer.data(), static_cast<DWORD>(answer.size()),
                                         rows.data(), full.data(), items),
            0);
  EXPECT_EQ(RowName(rows, 0), u"Row 1");
}

TEST(HeaderFooter, an_entry_converts_its_texts_and_flags) {
  std::vector<BYTE> answer(XAPI_HF_ANSWER_BYTES, 0);
  // The name is longer than an item can take and is cut to 31 characters.
  Entry(answer, 0, "On", std::string(40, 'n'), "Date5", "Time1");
  const size_t at = 4;
  PutText(answer, at + 424, "first text");
  // The flags of a text lie 32 bytes apart: 584, 616 and 648 are the first three of the first
  // text, and 968 is the fourth of the second. "Onx" at 616 must not count as set, as the whole
  // word has to match.
  PutText(answer, at + 584, "On");
  PutText(answer, at + 648, "On");
  PutText(answer, at + 616, "Onx");
  PutText(answer, at + 712, "second");
  PutText(answer, at + 968, "On");
  XAPI_HeaderFooterItem item = {};
  // Takes the entry itself, behind the count, so the zero count of this answer doesn't matter.
  XAPI_ConvertHeaderFooterItem(answer.data() + at, &item);
  EXPECT_EQ(std::u16string(item.Name), std::u16string(31, u'n'));
  EXPECT_EQ(item.DateFormat, 4);
  EXPECT_EQ(item.TimeFormat, 1);
  EXPECT_EQ(std::u16string(item.FirstText), u"first text");
  EXPECT_EQ(std::vector<BYTE>(item.FirstFlags, item.FirstFlags + 4),
            (std::vector<BYTE>{1, 0, 1, 0}));
  EXPECT_EQ(std::u16string(item.SecondText), u"second");
  EXPECT_EQ(std::vector<BYTE>(item.SecondFlags, item.SecondFlags + 4),
            (std::vector<BYTE>{0, 0, 0, 1}));
}

}  // namespace device_state_test
}  // namespace auth_test
