// The middle-server records: the stored form's bytes and its round trip,
// the checks that make a stored form invalid, the answers records and the
// flag values.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/auth/middle_server.h"
#include "tests/common/auth/auth_fixture.h"
#include "tests/common/auth/form_builder.h"

namespace auth_test {
namespace {

// Checks the middle-server records from both sides: a record is written and read back through the
// Auth_ functions, while the raw registry value under this key is inspected or replaced in
// between. Each test starts with the cipher chosen in SetUp, builds its form or record, and
// compares return codes as well as bytes. The writers give 0 on success and 1 on failure; the
// readers give 1 when a valid value was found and 0 otherwise, so the two must not be confused.
const std::u16string kStoreKey = std::u16string(kPrinterKey) + u"\\Middle Server Setting";

class MiddleServerTest : public AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    UseCipher("AES", 3);
  }
  // Reads the value as it lies in the registry, past the code under test. EXPECT_TRUE is used
  // because a gtest ASSERT cannot stand in a function that returns a value.
  Bytes StoredControlInfo(DWORD* type = nullptr) {
    Bytes bytes;
    EXPECT_TRUE(ReadValue(HKEY_CURRENT_USER, kStoreKey, u"ControlInfo", &bytes, type));
    return bytes;
  }
  // Plants a raw value of any type and size. A failed ASSERT leaves only this helper; the test
  // itself goes on.
  void Store(const char16_t* name, DWORD type, const Bytes& bytes) {
    ASSERT_TRUE(WriteValue(HKEY_CURRENT_USER, kStoreKey, name, type, bytes.data(),
                           static_cast<DWORD>(bytes.size())));
  }
};

// The fields a read gives back: texts end one byte before their field does.
template <size_t N>
void CutLast(CHAR (&field)[N]) {
  field[N - 1] = 0;
}

// Item types 1 to 10 land at indices 0 to 9, so type t is Items[t - 1]; the checks on Items[1],
// Items[3] and Items[5] rely on this order.
FormPtr EveryItemType() {
  FormPtr form = NewForm("FORM-7", std::string(40, 'S'));
  for (BYTE type = 1; type <= 10; ++type) AddItem(form.get(), type, "item" + std::to_string(type));
  // Texts that fill their fields.
  MiddleServerFormItem& full = form->Items[0];
  Put(full.szLabel, std::string(64, 'L'));
  Put(full.szSecond, std::string(256, 'T'));
  Put(full.szKey, std::string(32, 'K'));
  Put(full.szShort, "ABCDEFGH");
  Put(full.Text.szDefault, std::string(256, 'D'));
  Put(form->Items[5].List.Entries[2].szText, std::string(128, 'E'));
  return form;
}

TEST_F(MiddleServerTest, form_comes_back_within_its_field_widths) {
  FormPtr form = EveryItemType();
  ASSERT_EQ(Auth_WriteControlInfo(printer(), 77, form.get()), 0);

  FormPtr expected(new MiddleServerForm(*form));
  MiddleServerFormItem& full = expected->Items[0];
  CutLast(full.szLabel);
  CutLast(full.szSecond);
  CutLast(full.szKey);
  CutLast(full.szShort);
  CutLast(full.Text.szDefault);
  CutLast(expected->Items[5].List.Entries[2].szText);
  // Of the 40 'S' characters 31 come back. The rest of the field is zeroed because the comparison
  // below covers the whole field, not just the text.
  std::memset(expected->szSettingId + 31, 0, sizeof expected->szSettingId - 31);

  FormPtr read(new MiddleServerForm);
  // The 0xCC filling makes a byte that the read forgets to set show up in the memcmp checks.
  std::memset(read.get(), 0xCC, sizeof *read);
  ASSERT_EQ(Auth_ReadControlInfo(printer(), read.get()), 1);
  EXPECT_STREQ(read->szFormId, "FORM-7");
  EXPECT_EQ(read->nCount, 10);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(std::memcmp(&read->Items[i], &expected->Items[i], sizeof read->Items[i]), 0)
        << "item of type " << i + 1;
  EXPECT_EQ(std::memcmp(read->szSettingId, expected->szSettingId, sizeof read->szSettingId), 0);
  EXPECT_EQ(read->Items[1].Number.nDefault, -1234567);
  EXPECT_EQ(read->Items[3].Date.nYear, 2024);
  // A null form is accepted and asks only whether a valid form is stored.
  EXPECT_EQ(Auth_ReadControlInfo(printer(), nullptr), 1);
}

TEST_F(MiddleServerTest, stored_form_has_its_header_and_no_text_in_clear) {
  FormPtr form = EveryItemType();
  ASSERT_EQ(Auth_WriteControlInfo(printer(), -5, form.get()), 0);
  DWORD type = 0;
  Bytes bytes = StoredControlInfo(&type);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(bytes.size(), 54752u);
  // These 27 bytes hold the magic at 0, zeros at 4, the version at 8, the renewal value at 16 and
  // the form id at 20. The id is readable here, so it is not among the texts searched for below.
  const Bytes head = {'Z', 'L', 'C', 'I', 0, 0, 0, 0,
                      // 50.1 as an IEEE double, little-endian
                      0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0x0C, 0x49, 0x40,
                      // the renewal value -5
                      0xFB, 0xFF, 0xFF, 0xFF, 'F', 'O', 'R', 'M', '-', '7', 0};
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + head.size()), head);
  EXPECT_EQ(bytes[52], 10);
  EXPECT_EQ(bytes[53], 0);
  EXPECT_EQ(bytes[56], 9);        // first item's kind byte
  EXPECT_EQ(bytes[56 + 435], 1);  // and its type
  std::vector<Bytes> values = {bytes};
  for (const char* text : {"Label of", "Second text", "item2", "Yes please", "project code",
                           "Entry number", "S3rver-pw", "thirty-two", "SSSSSSSS"})
    EXPECT_FALSE(AppearsIn(values, text)) << text;
}

struct InvalidCase {
  const char* what;
  DWORD type;
  size_t size;
  double version;  // written at 8 when not 0
  size_t patchAt;  // a byte changed in the stored form (0: none)
  BYTE patch;
  // True when the refused read also removes the renewal flag. The cases show the split: right size
  // and type with wrong contents removes it, while a wrong size or type leaves it.
  bool renewalDeleted;
};

TEST_F(MiddleServerTest, an_invalid_stored_form_is_refused) {
  FormPtr form = EveryItemType();
  ASSERT_EQ(Auth_WriteControlInfo(printer(), 1, form.get()), 0);
  const Bytes good = StoredControlInfo();
  // Each row breaks one thing. nextafter gives the very next double above 50.1, so a version check
  // with a tolerance would let that row through; the patch at offset 3 turns the magic ZLCI into
  // ZLCX.
  const InvalidCase cases[] = {
      {"version 50.0", REG_BINARY, 54752, 50.0, 0, 0, true},
      {"version 50.1 and a bit", REG_BINARY, 54752, std::nextafter(50.1, 51.0), 0, 0, true},
      {"other magic", REG_BINARY, 54752, 0, 3, 'X', true},
      {"one byte short", REG_BINARY, 54751, 0, 0, 0, false},
      {"one byte long", REG_BINARY, 54753, 0, 0, 0, false},
      {"right size, other type", REG_SZ, 54752, 0, 0, 0, false},
  };
  for (const InvalidCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = good;
    bytes.resize(c.size, 0);
    if (c.patchAt) bytes[c.patchAt] = c.patch;
    if (c.version != 0) std::memcpy(bytes.data() + 8, &c.version, sizeof c.version);
    Store(u"ControlInfo", c.type, bytes);
    // Written anew in every round, because the refused read of an earlier round may have deleted
    // it.
    ASSERT_EQ(Auth_WriteRenewalFlag(printer(), nullptr, 3), 0);
    FormPtr read = NewForm("UNCHANGED");
    EXPECT_EQ(Auth_ReadControlInfo(printer(), read.get()), 0);
    EXPECT_STREQ(read->szFormId, "UNCHANGED");
    EXPECT_EQ(Auth_ReadRenewalFlag(printer(), nullptr, nullptr), c.renewalDeleted ? 0 : 1);
  }
  Auth_DeleteControlInfo(printer());
  EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kStoreKey, u"ControlInfo"));
  EXPECT_EQ(Auth_ReadControlInfo(printer(), nullptr), 0);
}

// Twelve items go in and ten come back, yet nCount still says 12. Code that walks a read form must
// therefore not take nCount as the number of filled items.
TEST_F(MiddleServerTest, a_form_of_more_than_ten_items_keeps_ten_and_its_count) {
  FormPtr form = NewForm();
  for (int i = 0; i < 12; ++i) {
    std::string key = "k";  // appended: "k" + std::string trips GCC 12 (-Wrestrict)
    key += std::to_string(i);
    AddItem(form.get(), MS_ITEM_TYPE_TEXT, key);
  }
  ASSERT_EQ(Auth_WriteControlInfo(printer(), 1, form.get()), 0);
  FormPtr read(new MiddleServerForm);
  std::memset(read.get(), 0xCC, sizeof *read);
  ASSERT_EQ(Auth_ReadControlInfo(printer(), read.get()), 1);
  EXPECT_EQ(read->nCount, 12);
  EXPECT_STREQ(read->Items[9].szKey, "k9");
  const MiddleServerFormItem empty{};
  // Index 10 lies past the ten kept items. The buffer held 0xCC before, so zeros here prove that
  // the read cleared it.
  EXPECT_EQ(std::memcmp(&read->Items[10], &empty, sizeof empty), 0);
}

TEST_F(MiddleServerTest, answers_are_read_only_at_their_exact_size) {
  InterimUIRecord record{};
  record.nRenewal = 9;
  std::strcpy(record.szFormId, "FORM-7");
  record.nCount = 1;
  ASSERT_EQ(Auth_WriteInterimUI(printer(), nullptr, &record), 0);
  // The temporary record is written with a name and read back below with null, and the read still
  // finds it.
  ASSERT_EQ(Auth_WriteInterimUITmp(printer(), u"ZEPHRA LUMERIS", &record), 0);
  InterimUIRecord back{};
  ASSERT_EQ(Auth_ReadInterimUI(printer(), nullptr, &back), 1);
  EXPECT_EQ(std::memcmp(&back, &record, sizeof back), 0);
  ASSERT_EQ(Auth_ReadInterimUITmp(printer(), nullptr, &back), 1);

  // One byte too many with the right type, then the right 4472 bytes with the wrong type, so each
  // refusal has a single cause.
  Bytes longer(4473, 0), wrongType(4472, 0);
  Store(u"InterimUI", REG_BINARY, longer);
  EXPECT_EQ(Auth_ReadInterimUI(printer(), nullptr, &back), 0);
  Store(u"InterimUI", REG_SZ, wrongType);
  EXPECT_EQ(Auth_ReadInterimUI(printer(), nullptr, &back), 0);
  Auth_DeleteInterimUI(printer(), nullptr);
  Auth_DeleteInterimUITmp(printer(), nullptr);
  EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kStoreKey, u"InterimUI"));
  EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kStoreKey, u"InterimUITmp"));
  EXPECT_EQ(Auth_ReadInterimUITmp(printer(), nullptr, &back), 0);
}

struct FlagCase {
  const char* what;
  int (*write)(HANDLE, LPCWSTR, DWORD);
  int (*read)(HANDLE, LPCWSTR, DWORD*);
  const char16_t* name;
  DWORD type;
};

TEST_F(MiddleServerTest, flags_are_four_byte_values) {
  const FlagCase cases[] = {
      {"update flag", Auth_WriteUpdateFlag, Auth_ReadUpdateFlag, u"UpdateFlag", REG_DWORD},
      {"update count", Auth_WriteUpdateCount, Auth_ReadUpdateCount, u"UpdateCount", REG_DWORD},
      {"last update count", Auth_WriteLastUpdateCount, Auth_ReadLastUpdateCount, u"LastUpdateCount",
       REG_DWORD},
      {"reset flag", Auth_WriteResetFlag, Auth_ReadResetFlag, u"ResetFlag", REG_DWORD},
      {"renewal flag", Auth_WriteRenewalFlag, Auth_ReadRenewalFlag, u"RenewalFlag", REG_BINARY},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.write(printer(), nullptr, 0x01020304), 0);
    Bytes bytes;
    DWORD type = 0;
    ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, kStoreKey, c.name, &bytes, &type));
    EXPECT_EQ(type, c.type);
    // 0x01020304 lies low byte first, which gives 4, 3, 2, 1 for REG_DWORD and REG_BINARY alike.
    EXPECT_EQ(bytes, (Bytes{4, 3, 2, 1}));
    DWORD value = 0;
    EXPECT_EQ(c.read(printer(), nullptr, &value), 1);
    EXPECT_EQ(value, 0x01020304u);
    // Any type of exactly four bytes reads; other sizes do not.
    Store(c.name, c.type == REG_DWORD ? REG_BINARY : REG_DWORD, {7, 0, 0, 0});
    EXPECT_EQ(c.read(printer(), nullptr, &value), 1);
    EXPECT_EQ(value, 7u);
    Store(c.name, REG_BINARY, {7, 0});
    // 99 is a marker: a refused read must leave the caller's variable as it was.
    value = 99;
    EXPECT_EQ(c.read(printer(), nullptr, &value), 0);
    EXPECT_EQ(value, 99u);
    // Without a printer nothing can be opened: reported as not written.
    EXPECT_EQ(c.write(nullptr, nullptr, 1), 1);
    EXPECT_EQ(c.read(nullptr, nullptr, &value), 0);
  }
  // The renewal flag replaces a value of another type.
  Store(u"RenewalFlag", REG_SZ, {'x', 0});
  EXPECT_EQ(Auth_WriteRenewalFlag(printer(), nullptr, 5), 0);
  DWORD type = 0;
  Bytes bytes;
  ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, kStoreKey, u"RenewalFlag", &bytes, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  Auth_DeleteRenewalFlag(printer(), nullptr);
  EXPECT_EQ(Auth_ReadRenewalFlag(printer(), nullptr, nullptr), 0);
  EXPECT_EQ(Auth_WriteControlInfo(nullptr, 1, NewForm().get()), 1);
}

}  // namespace
}  // namespace auth_test
