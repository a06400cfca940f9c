// The personal-information import through the shipped library: each key
// of [PersonalInfo] lands in its field of the user's DEVMODE and
// authentication store, passwords encoded with the stored-password
// encoding, the two switches follow the rules of the import, and values
// that are empty, break their rule or hide behind a comment change
// nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/auth/auth_store.h"
#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/kpd_reader.h"
#include "common/user_registry.h"
#include "tests/uiproc/deployment/deployment_fixture.h"

namespace personal_info_import_test {

using deployment_test::kPrinter;
using quarten_test::U8;

// Feeds small INI texts to the import export and compares the user's level 9 record before and
// after. The library encodes passwords with its own cipher state, so SetUp loads the model's
// encryption configuration and key tables into the test program as well; without them Decoded
// could not undo the encoding. Import writes the text to a file and calls the export, Stored
// fetches the resulting record, and Decoded, Text and Holds look into its fields. One test runs a
// table of cases on a fresh fixture each time, the other looks at the authentication store and the
// checksum.
class PersonalInfoTest : public deployment_test::DeploymentTest {
 public:
  void SetUp() override {
    DeploymentTest::SetUp();
    // The test's own copy of the cipher decodes what the library encoded.
    Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(model, nullptr);
    // Both loads read from the open model file, so it is closed only after them.
    Crypt_LoadEncryptionConfig(model);
    Crypt_LoadKeyTables(model);
    Kpd_CloseFile(model);
    Cfg_SetMakerName(u"ZEPHRA LUMERIS");
  }
  void TearDown() override {
    // The cipher state was loaded by calls that know nothing of this fixture, so it is reset here
    // rather than left to the next test.
    Crypt_ResetEncryptionConfig();
    Crypt_ResetKeyTables();
    DeploymentTest::TearDown();
  }

  // Returns the export's own result, 0 for success. Each call overwrites the same file.
  int Import(const std::string& ini) {
    const std::string file = PathOf("personal.ini");
    deployment_test::WriteBytes(file, ini);
    return personalInfoImport(kPrinter, file.c_str());
  }
  OEMDEV Stored() { return StoredSettings(printer_, 9); }

  // The clear text of an encoded field.
  template <size_t N>
  std::string Decoded(const BYTE (&field)[N], WORD length) {
    // A length of 0 means no password; one beyond the field cannot be right. Both give an empty
    // string, so the comparison fails instead of the copy reading past the field.
    if (length == 0 || length > N) return "";
    BYTE buffer[512] = {};
    std::memcpy(buffer, field, length);
    // Decrypts in place and returns the clear length, hence the work on a copy: the record under
    // test stays as it was stored.
    const DWORD clear = Crypt_DecryptSecret(printer_, buffer, length, sizeof buffer);
    return std::string(reinterpret_cast<const char*>(buffer), clear);
  }
};

template <size_t N>
std::string Text(const WCHAR (&field)[N]) {
  // The text runs to the first zero, so whatever lies behind the terminator is not compared.
  return U8(std::u16string(field, std::char_traits<char16_t>::length(field)));
}

template <size_t N>
bool Holds(const BYTE (&field)[N], const char* clear) {
  // Looks at every offset of the field, not only its start, for the text as consecutive single
  // bytes.
  return std::search(field, field + N, clear, clear + std::strlen(clear)) != field + N;
}

struct InfoCase {
  const char* what;
  std::function<void(OEMDEV&)> before;  // the user's settings before; null: the driver's
  const char* ini;
  // Takes the fixture because decoding needs its printer, and both records so that a case can show
  // that nothing changed.
  std::function<void(PersonalInfoTest&, const OEMDEV& before, const OEMDEV& after)> check;
};

TEST_F(PersonalInfoTest, keys_land_in_their_fields) {
  // A recorded user with authentication on and no password. Starting from 1 makes a switch to 0
  // visible as the import's doing.
  const auto named = [](OEMDEV& o) {
    o.byUserKind = 1;
    o.bAttestation = 1;
    std::memset(o.szUserName, 0, sizeof o.szUserName);
    // Six bytes are the three UTF-16 units of the name; the memset before supplies the terminator.
    std::memcpy(o.szUserName, u"Ana", 6);
    o.nUserPasswordLen = 0;
  };
  const InfoCase cases[] = {
      {"a named user with a password: encoded, authentication on", nullptr,
       "[PersonalInfo]\r\nZLUserName=Ana Lindqvist\r\nZLUserKey=20471936\r\n",
       [](PersonalInfoTest& t, const OEMDEV&, const OEMDEV& o) {
         EXPECT_EQ(o.byUserKind, 1);
         EXPECT_EQ(Text(o.szUserName), "Ana Lindqvist");
         EXPECT_GT(o.nUserPasswordLen, 0);
         // The two checks belong together: the field must not show the clear text, and it must
         // still decode to it.
         EXPECT_FALSE(Holds(o.szUserPassword, "20471936")) << "never stored in clear";
         EXPECT_EQ(t.Decoded(o.szUserPassword, o.nUserPasswordLen), "20471936");
         EXPECT_EQ(o.bAttestation, 1);
       }},
      {"Public makes the public user and turns authentication on", named,
       "[PersonalInfo]\r\nZLUserName=Public\r\nZLUserKey=\r\n",
       [](PersonalInfoTest&, const OEMDEV&, const OEMDEV& o) {
         // The kind goes from 1 to 0. The empty password does not switch authentication off here,
         // as it does for the named user in the next case.
         EXPECT_EQ(o.byUserKind, 0);
         EXPECT_EQ(o.bAttestation, 1);
       }},
      {"a named user with an empty password and none stored: authentication off", named,
       "[PersonalInfo]\r\nZLUserName=Ana\r\nZLUserKey=\r\n",
       [](PersonalInfoTest&, const OEMDEV&, const OEMDEV& o) {
         // The length was 0 before as well; the proof lies in the switch, which falls from 1 to 0.
         EXPECT_EQ(o.nUserPasswordLen, 0);
         EXPECT_EQ(o.bAttestation, 0);
       }},
      {"a key name that begins a table name counts as that name", named,
       "[PersonalInfo]\r\nZLUser=Public\r\nZLUserKey=\r\n",
       [](PersonalInfoTest&, const OEMDEV&, const OEMDEV& o) {
         EXPECT_EQ(o.byUserKind, 1) << "its value is read under the full name: none";
         EXPECT_EQ(o.bAttestation, 0) << "but the user name counts as given";
       }},
      {"a password behind a comment line is not read", named,
       "[PersonalInfo]\r\nZLUserName=Ana\r\n; the password follows\r\nZLUserKey=hidden\r\n",
       [](PersonalInfoTest&, const OEMDEV&, const OEMDEV& o) {
         // The same outcome as with an empty password: the key below the comment line has no
         // effect, and the import still returns 0.
         EXPECT_EQ(o.nUserPasswordLen, 0);
         EXPECT_EQ(o.bAttestation, 0);
       }},
      {"a password that breaks its rule (64 characters at most) is skipped", named,
       "[PersonalInfo]\r\nZLUserName=Ana\r\nZLUserKey="
       "Us3r-Pa55-Us3r-Pa55-Us3r-Pa55-Us3r-Pa55-Us3r-Pa55-Us3r-Pa55-Us3r-Pa55\r\n",
       [](PersonalInfoTest&, const OEMDEV&, const OEMDEV& o) {
         // The value runs past 64 characters. It is left out whole rather than cut to fit, so no
         // password counts as given.
         EXPECT_EQ(o.nUserPasswordLen, 0);
         EXPECT_EQ(o.bAttestation, 0);
       }},
      {"a department with name and password: administration on", nullptr,
       "[PersonalInfo]\r\nZLSectionName=Sales\r\nZLSectionKey=4321\r\n",
       [](PersonalInfoTest& t, const OEMDEV&, const OEMDEV& o) {
         EXPECT_EQ(Text(o.szDeptName), "Sales");
         EXPECT_EQ(t.Decoded(o.szDeptPassword, o.nDeptPasswordLen), "4321");
         EXPECT_EQ(o.bDeptAdmin, 1);
       }},
      {"a department name past its rule's length is skipped", nullptr,
       "[PersonalInfo]\r\nZLSectionName=Thirteen-char\r\n",
       [](PersonalInfoTest&, const OEMDEV& before, const OEMDEV& o) {
         // The name has 13 characters. It is compared with the earlier name, not with an empty
         // one, because a skipped value leaves the field alone.
         EXPECT_EQ(Text(o.szDeptName), Text(before.szDeptName));
       }},
      {"server setting 21 changes nothing", nullptr, "[PersonalInfo]\r\nServerSetting=21\r\n",
       [](PersonalInfoTest&, const OEMDEV& before, const OEMDEV& o) {
         // The server list has twenty rows and begins with server 1, so 21 here and 0 in the next
         // case lie just outside its two ends.
         EXPECT_EQ(o.nUserServerSetting, before.nUserServerSetting);
       }},
      {"server setting 0 changes nothing", nullptr, "[PersonalInfo]\r\nServerSetting=0\r\n",
       [](PersonalInfoTest&, const OEMDEV& before, const OEMDEV& o) {
         EXPECT_EQ(o.nUserServerSetting, before.nUserServerSetting);
       }},
      {"server setting 7 is taken", nullptr, "[PersonalInfo]\r\nServerSetting=7\r\n",
       [](PersonalInfoTest&, const OEMDEV&, const OEMDEV& o) {
         EXPECT_EQ(o.nUserServerSetting, 7);
       }},
      {"an expense code the model does not offer is ignored", nullptr,
       "[PersonalInfo]\r\nExpenseCode=1234\r\nExpenseCodePassword=99\r\n",
       [](PersonalInfoTest&, const OEMDEV& before, const OEMDEV& o) {
         EXPECT_EQ(Text(o.szExpenseCode), Text(before.szExpenseCode));
         EXPECT_EQ(o.nExpenseCodePassLen, before.nExpenseCodePassLen);
       }},
      {"secure print and box values", nullptr,
       "[PersonalInfo]\r\nSecurePrintId=HOLD17\r\nSecPassword=2468\r\nBoxFileName=Minutes\r\n"
       "BoxNum=42\r\n",
       [](PersonalInfoTest& t, const OEMDEV&, const OEMDEV& o) {
         EXPECT_EQ(Text(o.szSecurePrintID), "HOLD17");
         EXPECT_EQ(t.Decoded(o.bySecurePrintPass, o.nSecurePrintPassLen), "2468");
         EXPECT_EQ(Text(o.szBoxFileName), "Minutes");
         EXPECT_EQ(Text(o.szBoxNumber), "42");
       }},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new printer, so no case sees the DEVMODE an earlier one stored. The
    // framework has already run SetUp once and will run TearDown once more, so the calls stay
    // paired.
    TearDown();
    SetUp();
    OEMDEV before = CurrentSettings(printer_);
    if (c.before) {
      // Changes before itself, so the check compares with what was really stored for the user and
      // not with the driver's defaults.
      c.before(before);
      StoreUserSettings(printer_, before);
    }
    // Skipped values are no error: 0 is expected from every case, also from those whose values are
    // refused.
    ASSERT_EQ(Import(c.ini), 0);
    const OEMDEV after = Stored();
    c.check(*this, before, after);
  }
}

TEST_F(PersonalInfoTest, the_authentication_store_is_written_too) {
  ASSERT_EQ(Import("[PersonalInfo]\r\nZLUserName=Ana Lindqvist\r\nZLUserKey=20471936\r\n"
                   "ZLSectionName=Sales\r\nZLSectionKey=4321\r\n"),
            0);
  OEMDEV loaded = CurrentSettings(printer_);
  // Clears the name and the password length that came from the DEVMODE, so what is found in them
  // afterwards was loaded from the authentication store.
  std::memset(loaded.szUserName, 0, sizeof loaded.szUserName);
  loaded.nUserPasswordLen = 0;
  ASSERT_TRUE(Auth_LoadSettings(printer_, nullptr, &loaded, nullptr, nullptr, nullptr) ||
              loaded.szUserName[0]);
  EXPECT_EQ(Text(loaded.szUserName), "Ana Lindqvist");
  EXPECT_EQ(Decoded(loaded.szUserPassword, loaded.nUserPasswordLen), "20471936");
  EXPECT_EQ(Text(loaded.szDeptName), "Sales");
  const OEMDEV stored = Stored();
  DWORD words[OEMDEV_CHECKSUM_DWORDS];
  std::memcpy(words, &stored, sizeof words);
  DWORD sum = 0;
  // The checksum is the plain sum of the record's leading words in unsigned 32-bit arithmetic,
  // where a carry out of the top is lost: 0xFFFFFFFF plus 2 gives 1.
  for (DWORD w : words) sum += w;
  EXPECT_EQ(stored.dwChecksum, sum);
  EXPECT_TRUE(StoredDevMode(printer_, 8).empty()) << "only the user's default is written";
}

}  // namespace personal_info_import_test
