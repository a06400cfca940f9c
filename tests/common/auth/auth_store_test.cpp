// The authentication record and the per-user store: the record's bytes
// against the OEMDEV fields, the values each group writes, load rules for
// missing and damaged values, the output-method rules, the user's hive, and
// a second process that loads what this one saved (and the other way).
#include <cstring>
#include <string>
#include <vector>

#include "common/auth/auth_store.h"
#include "tests/common/auth/auth_fixture.h"
#include "tests/common/auth/auth_values.h"

namespace auth_test {
namespace {

// The path is relative to a hive root, so the same text works under HKEY_CURRENT_USER and, behind
// a user's SID, under HKEY_USERS.
std::u16string Group(const char16_t* group) {
  return std::u16string(kPrinterKey) + u"\\" + group;
}

// Gives the bytes of a REG_SZ value, low byte first and with the two-byte NUL counted in. For
// example, u"042" becomes 30 00 34 00 32 00 00 00.
Bytes Utf16Z(const std::u16string& text) {
  Bytes bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// Lowest byte first, as a REG_DWORD is kept: 0xFFFFFFFE becomes FE FF FF FF.
Bytes Dword(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// Takes the used part of a password field. The length is not checked against N, so callers must
// pass the length that belongs to the field.
template <size_t N>
Bytes Prefix(const BYTE (&field)[N], size_t length) {
  return Bytes(field, field + length);
}

class AuthStoreTest : public AuthTest {
 protected:
  // The base fixture is set up first, then the shipped model's cipher is chosen. The mode is
  // asserted because tests here count on AES lengths, such as 16 bytes for a 13-character
  // password. A failed assertion in SetUp keeps the test body from running.
  void SetUp() override {
    AuthTest::SetUp();
    quarten_test::KpdPtr model(Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str()));
    ASSERT_TRUE(model);
    Crypt_LoadEncryptionConfig(model.get());
    ASSERT_EQ(Crypt_GetEncryptionMode(), CRYPT_MODE_AES);
  }
  // Must print exactly as the peer process does, two lower-case digits for each byte of the
  // record, because the two texts are compared directly.
  static std::string Hex(const AuthRecord& record) {
    std::string text;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    char digits[3];
    for (size_t i = 0; i < sizeof record; ++i) {
      std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
      text += digits;
    }
    return text;
  }
};

// One run of bytes that the record and OEMDEV share, as offsets and a width in bytes. The entry
// {2, 9166, 162} is the user name, 81 UTF-16 characters, at byte 2 of the record and byte 9166 of
// OEMDEV.
struct FieldSpan {
  size_t record;
  size_t oemdev;
  size_t width;
};

// The record's fields and where they come from in OEMDEV; output method,
// box file name and box number are moved by the load and save only.
const FieldSpan kSpans[] = {
    {0, 9164, 1},    {2, 9166, 162},  {164, 9328, 81}, {246, 9410, 2},
    {248, 9412, 26}, {274, 9438, 73}, {348, 9512, 2},  {350, 1858, 2},
    {352, 832, 34},  {386, 866, 73},  {460, 940, 2},   {462, 4280, 73},
    {536, 4354, 2},  {636, 9520, 1},  {637, 1038, 1},  {638, 1039, 1},
};

TEST_F(AuthStoreTest, record_bytes_are_the_oemdev_fields) {
  OemDevPtr oemdev = DefaultOemDev();
  auto* source = reinterpret_cast<BYTE*>(oemdev.get());
  // Since 31 is odd, the pattern takes all 256 byte values before it repeats (7, 38, 69 and so
  // on). A field copied from a slightly wrong offset therefore does not match.
  for (size_t i = 0; i < sizeof(OEMDEV); ++i) source[i] = static_cast<BYTE>(i * 31 + 7);
  AuthRecord record;
  std::memset(&record, 0, sizeof record);
  Auth_CopyDevmodeToRecord(&record, oemdev.get());
  const auto* bytes = reinterpret_cast<const BYTE*>(&record);
  // Marks the record bytes that some span accounts for. The others must still be zero from the
  // memset, which shows that the copy leaves alone the padding, the output method and the box
  // fields.
  std::vector<bool> covered(sizeof record, false);
  for (const FieldSpan& span : kSpans) {
    EXPECT_EQ(std::memcmp(bytes + span.record, source + span.oemdev, span.width), 0)
        << "record offset " << span.record;
    for (size_t i = 0; i < span.width; ++i) covered[span.record + i] = true;
  }
  for (size_t i = 0; i < sizeof record; ++i)
    if (!covered[i]) {
      EXPECT_EQ(bytes[i], 0) << "record byte " << i;
    }

  // Back into a cleared OEMDEV: only those fields are written.
  std::vector<BYTE> before(sizeof(OEMDEV), 0xEE);
  // The object is overwritten in place, so source still points at it. From here on the record is
  // the one holding the pattern, and 0xEE marks the OEMDEV bytes that nobody wrote.
  std::memcpy(oemdev.get(), before.data(), before.size());
  Auth_CopyRecordToDevmode(oemdev.get(), &record);
  std::vector<bool> written(sizeof(OEMDEV), false);
  for (const FieldSpan& span : kSpans) {
    EXPECT_EQ(std::memcmp(source + span.oemdev, bytes + span.record, span.width), 0);
    for (size_t i = 0; i < span.width; ++i) written[span.oemdev + i] = true;
  }
  for (size_t i = 0; i < sizeof(OEMDEV); ++i)
    if (!written[i]) {
      ASSERT_EQ(source[i], 0xEE) << "OEMDEV byte " << i;
    }
  // A null destination must be accepted. There is nothing to compare, so the test only needs both
  // calls to return.
  Auth_CopyDevmodeToRecord(nullptr, oemdev.get());
  Auth_CopyRecordToDevmode(nullptr, &record);
}

TEST_F(AuthStoreTest, initial_record_has_server_one_and_the_default_output_method) {
  AuthRecord record;
  // A nonzero fill makes any byte that Auth_InitRecord leaves unwritten show up in the loop below,
  // padding included.
  std::memset(&record, 0xAB, sizeof record);
  Auth_InitRecord(&record);
  OemDevPtr defaults = DefaultOemDev();
  const auto* bytes = reinterpret_cast<const BYTE*>(&record);
  for (size_t i = 0; i < sizeof record; ++i) {
    // These are the low byte of nUserServerSetting and the output method, both checked by value
    // after the loop. Byte 351, the high byte of the server setting, is not skipped and must be 0.
    if (i == 350 || i == 538) continue;
    ASSERT_EQ(bytes[i], 0) << i;
  }
  EXPECT_EQ(record.nUserServerSetting, 1);
  EXPECT_EQ(record.nOutputMethod, defaults->nOutputMethod);
}

struct StoredValue {
  const char16_t* group;
  const char16_t* name;
  DWORD type;
  Bytes bytes;
};

TEST_F(AuthStoreTest, save_writes_each_value_with_its_type) {
  OemDevPtr o = FilledOemDev(printer());
  // The 16-bit field holds 0xFFFE, so a save that extended it with zeros would store 0x0000FFFE
  // and fail against the table's 0xFFFFFFFE.
  o->nUserServerSetting = -2;  // stored sign-extended
  ASSERT_EQ(Auth_SaveSettings(printer(), nullptr, o.get()), 1);
  const StoredValue values[] = {
      {u"Authentication", u"UserType", REG_DWORD, Dword(1)},
      {u"Authentication", u"UserName", REG_SZ, Utf16Z(u"Ana Lindqvist")},
      {u"Authentication", u"UserPass", REG_BINARY, Prefix(o->szUserPassword, o->nUserPasswordLen)},
      {u"Authentication", u"UserServerSetting", REG_DWORD, Dword(0xFFFFFFFE)},
      {u"AccountTrack", u"DepartmentName", REG_SZ, Utf16Z(u"Finance")},
      {u"AccountTrack", u"DepartmentPass", REG_BINARY,
       Prefix(o->szDeptPassword, o->nDeptPasswordLen)},
      {u"SecurePrint", u"ID", REG_SZ, Utf16Z(u"HOLD-17")},
      {u"SecurePrint", u"Pass", REG_BINARY, Prefix(o->bySecurePrintPass, o->nSecurePrintPassLen)},
      {u"OutputMethod", u"OutputMethodValue", REG_BINARY, {3}},
      {u"BoxFileName", u"BoxFileNameValue", REG_SZ, Utf16Z(u"Quarterly")},
      {u"BoxNumber", u"BoxNumberValue", REG_SZ, Utf16Z(u"042")},
      {u"PassCopy", u"Pass", REG_BINARY, Prefix(o->byPassCopyPass, o->nPassCopyPassLen)},
      {u"HDDSave", u"HDDSave", REG_DWORD, Dword(1)},
      {u"PopupDocNameDlg", u"PopupDocNameDlg", REG_DWORD, Dword(1)},
  };
  for (const StoredValue& v : values) {
    SCOPED_TRACE(quarten_test::U8(v.name));
    Bytes bytes;
    DWORD type = 0;
    ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, Group(v.group), v.name, &bytes, &type));
    EXPECT_EQ(type, v.type);
    EXPECT_EQ(bytes, v.bytes);
  }
  EXPECT_EQ(o->nUserPasswordLen, 16);  // 13 characters in one AES block
  // The authentication type has its own writer, Auth_WriteAuthType, and a save of the settings
  // must not create it.
  EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, Group(u"Authentication"), u"AuthType"));
}

TEST_F(AuthStoreTest, stored_bytes_never_hold_a_password_in_clear) {
  OemDevPtr o = FilledOemDev(printer());
  ASSERT_EQ(Auth_SaveSettings(printer(), nullptr, o.get()), 1);
  std::vector<Bytes> values;
  CollectValues(HKEY_CURRENT_USER, kPrinterKey, &values);
  // The save writes 14 values. Without this check, an empty collection would let the password
  // checks below pass without having searched anything.
  ASSERT_GE(values.size(), 14u);
  // Also shows that AppearsIn can find text in its stored form: the department name is kept as
  // UTF-16 while the search text is plain characters.
  EXPECT_TRUE(AppearsIn(values, "Finance"));  // names are not secrets
  for (const char* password : {kUserPassword, kDeptPassword, kSecurePassword, kPassCopyPassword})
    EXPECT_FALSE(AppearsIn(values, password)) << password;
}

TEST_F(AuthStoreTest, load_without_stored_values_resets_the_user_fields) {
  OemDevPtr o = FilledOemDev(printer());
  // The two switches get opposite values, so a load that reset both to the same constant would
  // change one of them. Unlike the user fields, they must keep what the caller had when nothing is
  // stored.
  o->bHDDSave = 1;
  o->bPopupDocNameDlg = 0;
  DMode_DeviceOptionBlock block{};
  // The result is 0 because no value was found, yet the user fields are still reset. A caller
  // cannot take 0 to mean that its OEMDEV is untouched.
  EXPECT_EQ(Auth_LoadSettings(printer(), nullptr, o.get(), nullptr, &block, nullptr), 0);
  EXPECT_EQ(o->byUserKind, 0);
  EXPECT_EQ(o->szUserName[0], 0);
  EXPECT_EQ(o->nUserPasswordLen, 0);
  EXPECT_EQ(o->szUserPassword[0], 0);
  EXPECT_EQ(o->szDeptName[0], 0);
  EXPECT_EQ(o->nDeptPasswordLen, 0);
  EXPECT_EQ(o->szSecurePrintID[0], 0);
  EXPECT_EQ(o->nSecurePrintPassLen, 0);
  EXPECT_EQ(o->nPassCopyPassLen, 0);
  EXPECT_EQ(o->szBoxFileName[0], 0);
  EXPECT_EQ(o->szBoxNumber[0], 0);
  EXPECT_EQ(o->nUserServerSetting, 1);
  EXPECT_EQ(o->byAuthCarried, 0);
  EXPECT_EQ(o->bHDDSave, 1);
  EXPECT_EQ(o->bPopupDocNameDlg, 0);
  EXPECT_EQ(o->nOutputMethod, 3);  // the preserve flag is off
  // A null OEMDEV is answered with 0.
  EXPECT_EQ(Auth_LoadSettings(printer(), nullptr, nullptr, nullptr, &block, nullptr), 0);
}

// One combination of the option block's two flags, with the stored output method and the one
// expected in OEMDEV afterwards.
struct OutputCase {
  const char* what;
  SHORT preserve;
  bool fixedSecurePrint;
  BYTE stored;
  BYTE expected;  // nOutputMethod after the load, which starts at 5
};

TEST_F(AuthStoreTest, output_method_is_loaded_only_under_the_preserve_flag) {
  Cfg_DeviceConfig config{};
  // Set for every case, including the first two, which shows that the configuration alone does not
  // force secure print. The option block's nFixSecurePrint has to be set as well.
  config.FixSecurePrint = 1;
  const OutputCase cases[] = {
      {"preserve off", 0, false, 2, 5},
      {"preserve on", 1, false, 2, 2},
      {"fixed secure print, preserve on", 1, true, 2, 3},
      {"fixed secure print, preserve off", 0, true, 2, 5},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    OemDevPtr saved = FilledOemDev(printer());
    saved->nOutputMethod = c.stored;
    ASSERT_EQ(Auth_SaveSettings(printer(), nullptr, saved.get()), 1);
    DMode_DeviceOptionBlock block{};
    block.nPreserveOutputMethod = c.preserve;
    block.nFixSecurePrint = c.fixedSecurePrint ? 1 : 0;
    OemDevPtr loaded = DefaultOemDev();
    // The start value 5 differs from the stored 2 and from the forced 3, so the result tells which
    // of the three rules was applied.
    loaded->nOutputMethod = 5;
    // The load counts as complete even when the output method was deliberately not taken over.
    EXPECT_EQ(Auth_LoadSettings(printer(), nullptr, loaded.get(), &config, &block, nullptr), 1);
    EXPECT_EQ(loaded->nOutputMethod, c.expected);
    // Box values come along whatever the flag says.
    EXPECT_EQ(std::u16string(loaded->szBoxFileName), u"Quarterly");
    // Reads the registry value directly. In the third case OEMDEV now holds 3 while the store must
    // still hold 2, so a forced method is not written back.
    BYTE stored = 0;
    ASSERT_EQ(Auth_ReadOutputMethodValue(printer(), nullptr, &stored, 1), 1);
    EXPECT_EQ(stored, c.stored);
  }
}

// One good value to overwrite after a complete save, with the type and bytes that the load must
// refuse.
struct DamageCase {
  const char* what;
  const char16_t* group;
  const char16_t* name;
  DWORD type;
  Bytes bytes;
};

// A value of the wrong type or size fails alone: its field keeps the
// initial value, every other value still loads, the result is 0.
TEST_F(AuthStoreTest, damaged_values_are_refused_whole) {
  // The sizes are chosen against the fields: 90 bytes for the 81-byte user password, and
  // "Thirteen-chars", which is 14 characters or 30 bytes with its NUL, for the 26-byte department
  // name. The short number has 2 bytes where a DWORD needs 4.
  const DamageCase cases[] = {
      {"password of 90 bytes", u"Authentication", u"UserPass", REG_BINARY, Bytes(90, 0x41)},
      {"password as text", u"Authentication", u"UserPass", REG_SZ, Utf16Z(u"pw")},
      {"empty password", u"AccountTrack", u"DepartmentPass", REG_BINARY, {}},
      {"user type as binary", u"Authentication", u"UserType", REG_BINARY, Dword(1)},
      {"short number", u"Authentication", u"UserServerSetting", REG_DWORD, {4, 0}},
      {"name as binary", u"Authentication", u"UserName", REG_BINARY, Utf16Z(u"Eve")},
      {"name too long", u"AccountTrack", u"DepartmentName", REG_SZ, Utf16Z(u"Thirteen-chars")},
      {"output method of 2 bytes", u"OutputMethod", u"OutputMethodValue", REG_BINARY, {2, 0}},
  };
  OemDevPtr saved = FilledOemDev(printer());
  const AuthRecord good = StoredFields(*saved);
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a full good save, which undoes the damage of the case before it.
    // Otherwise the refused fields would add up and break the limit of two at the end.
    ASSERT_EQ(Auth_SaveSettings(printer(), nullptr, saved.get()), 1);
    ASSERT_TRUE(WriteValue(HKEY_CURRENT_USER, Group(c.group), c.name, c.type, c.bytes.data(),
                           static_cast<DWORD>(c.bytes.size())));
    DMode_DeviceOptionBlock block{};
    block.nPreserveOutputMethod = 1;
    OemDevPtr loaded = DefaultOemDev();
    EXPECT_EQ(Auth_LoadSettings(printer(), nullptr, loaded.get(), nullptr, &block, nullptr), 0);
    AuthRecord got = StoredFields(*loaded);
    AuthRecord initial;
    Auth_InitRecord(&initial);
    // Each field is either the saved one or, for the damaged value only,
    // the initial one.
    int differing = 0;
    for (const FieldSpan& span : kSpans) {
      if (span.record == 636) continue;  // carried byte: never stored
      const BYTE* a = reinterpret_cast<const BYTE*>(&got) + span.record;
      // A field equal to the saved one was loaded normally. Anything else must equal the initial
      // record, so a partly copied or truncated value fails here.
      if (std::memcmp(a, reinterpret_cast<const BYTE*>(&good) + span.record, span.width) == 0)
        continue;
      EXPECT_EQ(std::memcmp(a, reinterpret_cast<const BYTE*>(&initial) + span.record, span.width),
                0)
          << "record offset " << span.record;
      ++differing;
    }
    // The output method has no entry in kSpans because the record copy skips it, so it is compared
    // on its own.
    if (got.nOutputMethod != good.nOutputMethod) {
      EXPECT_EQ(got.nOutputMethod, initial.nOutputMethod);
      ++differing;
    }
    // At least one difference proves that the damaged value really was refused. This works because
    // FilledOemDev gives the damaged fields values that differ from their initial ones.
    EXPECT_GE(differing, 1);
    EXPECT_LE(differing, 2);  // a password and its length go together
  }
}

// A value exactly as wide as its field is accepted, unlike a longer one, and the load returns 1.
// The last character gives way to the NUL, so 81 stored characters come back as 80.
TEST_F(AuthStoreTest, text_filling_its_field_is_cut_before_its_last_character) {
  ASSERT_EQ(Auth_SaveSettings(printer(), nullptr, FilledOemDev(printer()).get()), 1);
  const std::u16string full(81, u'N');  // 162 bytes without a NUL
  ASSERT_TRUE(WriteValue(HKEY_CURRENT_USER, Group(u"Authentication"), u"UserName", REG_SZ,
                         full.data(), 162));
  OemDevPtr loaded = DefaultOemDev();
  DMode_DeviceOptionBlock block{};
  EXPECT_EQ(Auth_LoadSettings(printer(), nullptr, loaded.get(), nullptr, &block, nullptr), 1);
  EXPECT_EQ(std::u16string(loaded->szUserName), std::u16string(80, u'N'));
}

TEST_F(AuthStoreTest, empty_password_is_written_as_an_empty_value) {
  OemDevPtr o = FilledOemDev(printer());
  o->nDeptPasswordLen = 0;
  std::memset(o->szDeptPassword, 0, sizeof o->szDeptPassword);
  ASSERT_EQ(Auth_SaveSettings(printer(), nullptr, o.get()), 1);
  // Starts with one byte so that an empty result can only come from ReadValue having replaced it.
  Bytes bytes{1};
  DWORD type = 0;
  ASSERT_TRUE(
      ReadValue(HKEY_CURRENT_USER, Group(u"AccountTrack"), u"DepartmentPass", &bytes, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_TRUE(bytes.empty());

  // A length past its field is not written at all.
  o->nDeptPasswordLen = 74;
  // One more than the 73-byte field holds. The save reports 0, and the empty value from the first
  // save stays in place.
  EXPECT_EQ(Auth_SaveSettings(printer(), nullptr, o.get()), 0);
  ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, Group(u"AccountTrack"), u"DepartmentPass", &bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST_F(AuthStoreTest, single_values_and_the_vendor_name) {
  EXPECT_EQ(Auth_WriteAuthType(printer(), nullptr, 4), 1);
  EXPECT_EQ(Auth_WriteUserType(printer(), nullptr, 1), 1);
  // Written under a vendor named in the call, whereas the null vendor in the calls above means the
  // default one. The two reads below show that the vendors have separate keys: the default finds
  // nothing, the named one finds 3.
  EXPECT_EQ(Auth_WriteOutputMethodValue(printer(), u"Other Maker", 3), 1);
  BYTE value = 0;
  EXPECT_EQ(Auth_ReadAuthType(printer(), nullptr, &value), 1);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(Auth_ReadUserType(printer(), nullptr, &value), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(Auth_ReadOutputMethodValue(printer(), nullptr, &value, 1), 0);
  EXPECT_EQ(Auth_ReadOutputMethodValue(printer(), u"Other Maker", &value, 1), 1);
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER,
                          u"Software\\Other Maker\\Quarten PCL XL\\Office MFP\\OutputMethod",
                          u"OutputMethodValue"));
  // The model's maker name is the default vendor.
  Cfg_SetMakerName(u"Model Maker");
  // The vendor is again null, but the maker name set just before now takes its place in the path,
  // as the second key below Software.
  EXPECT_EQ(Auth_WriteUserType(printer(), nullptr, 0), 1);
  EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER,
                          u"Software\\Model Maker\\Quarten PCL XL\\Office MFP\\Authentication",
                          u"UserType"));
  // Without a printer no key path can be built.
  EXPECT_EQ(Auth_WriteUserType(nullptr, nullptr, 1), 0);
  EXPECT_EQ(Auth_ReadUserType(nullptr, nullptr, &value), 0);
}

TEST_F(AuthStoreTest, an_impersonating_thread_uses_its_users_hive) {
  ASSERT_TRUE(Plat_ImpersonateUser(kClientUser));
  ASSERT_EQ(Auth_SaveSettings(printer(), nullptr, FilledOemDev(printer()).get()), 1);
  // The thread must be itself again before the checks, because HKEY_CURRENT_USER is meant to be
  // the process user's hive there. The client's hive is reached through HKEY_USERS and its SID.
  Plat_RevertToSelf();
  EXPECT_TRUE(ValueExists(
      HKEY_USERS, std::u16string(kClientUser) + u"\\" + Group(u"Authentication"), u"UserName"));
  EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, Group(u"Authentication"), u"UserName"));
}

// A connection name such as \\server\queue would otherwise put empty parts into the path. The
// backslash inside the name stays and works as a separator, so such a printer's key lies one level
// deeper than a local printer's.
TEST_F(AuthStoreTest, connection_names_lose_their_leading_backslashes) {
  std::u16string path;
  ASSERT_TRUE(Cfg_BuildPrinterKeyPath(u"V", u"D", u"\\\\server\\queue", &path));
  EXPECT_EQ(path, u"Software\\V\\D\\server\\queue");
}

// What one process saves another loads, field for field, through the
// platform's registry in the state database.
TEST_F(AuthStoreTest, another_process_loads_what_this_one_saved) {
  const std::string peer = std::string(QUARTEN_AUTH_PEER) + " ";
  const std::string model = quarten_test::DriverDir() + "/QUARTEND.KPD";
  OemDevPtr saved = FilledOemDev(printer());
  // Holds the encoded passwords, not the clear ones, so the comparison covers the stored bytes and
  // their lengths.
  AuthRecord expected = StoredFields(*saved);
  expected.byAuthCarried = 0;  // never stored

  ASSERT_EQ(Auth_SaveSettings(printer(), nullptr, saved.get()), 1);
  std::string output;
  // The exit status only shows that the peer got as far as printing. The leading 1 in the expected
  // output is what proves that its load succeeded.
  ASSERT_EQ(quarten_test::RunCommand(peer + "load " + model, &output), 0) << output;
  EXPECT_EQ(output, "1 " + Hex(expected) + "\n");

  // And the other way: the peer saves, this process loads.
  ASSERT_TRUE(RegDeleteKeyW(HKEY_CURRENT_USER, Group(u"Authentication").c_str()) == ERROR_SUCCESS);
  // With the Authentication key deleted, the user's type, name, password and server setting can
  // only come back through the peer's save.
  ASSERT_EQ(quarten_test::RunCommand(peer + "save " + model, &output), 0) << output;
  OemDevPtr loaded = DefaultOemDev();
  DMode_DeviceOptionBlock block{};
  block.nPreserveOutputMethod = 1;
  EXPECT_EQ(Auth_LoadSettings(printer(), nullptr, loaded.get(), nullptr, &block, nullptr), 1);
  // The peer encoded the passwords itself, so this also needs the cipher to give the same bytes
  // for the same text in both processes.
  EXPECT_EQ(Hex(StoredFields(*loaded)), Hex(expected));
  BYTE clear[AUTH_USER_PASSWORD_BYTES];
  // Decoding works in place, so it is done on a copy. The string comparison below also needs a NUL
  // after the 13 decoded characters.
  std::memcpy(clear, loaded->szUserPassword, sizeof clear);
  ASSERT_EQ(Crypt_DecryptSecret(printer(), clear, loaded->nUserPasswordLen, sizeof clear),
            std::strlen(kUserPassword));
  EXPECT_STREQ(reinterpret_cast<char*>(clear), kUserPassword);
}

}  // namespace
}  // namespace auth_test
