// Which hive the per-user keys land in, and the SID texts that name them.
#include <thread>

#include "tests/common/user_store/user_store_fixture.h"

namespace user_store_test {
namespace {

using UserKeyTest = UserStoreTest;

// Creates the subkey through the code under test and leaves a marker value.
LONG CreateWithMarker(const char16_t* subKey, DWORD marker) {
  HKEY key = nullptr;
  // TRUE creates the key if it is missing, while FALSE opens existing keys and otherwise answers
  // ERROR_FILE_NOT_FOUND.
  LONG status = Cfg_OpenUserRegKey(TRUE, subKey, &key);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueExW(key, u"Marker", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&marker),
                          sizeof marker);
  RegCloseKey(key);
  return status;
}

// Answers 0 for a missing key, a missing value or one of the wrong size, so the markers used by
// the tests must not be 0.
DWORD MarkerAt(HKEY root, const std::u16string& path) {
  std::vector<BYTE> bytes;
  if (!ReadValue(root, path, u"Marker", &bytes) || bytes.size() != 4) return 0;
  // The bytes are put together low byte first: 22, 0, 0, 0 gives 22. The top byte is widened to an
  // unsigned type before the shift, since 0x80 or more would not fit a signed int at that place.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<DWORD>(bytes[3]) << 24;
}

// HKEY_CURRENT_USER and the process user's SID under HKEY_USERS lead to the same hive, so one
// write must show up through both.
TEST_F(UserKeyTest, thread_without_token_uses_the_current_user_hive) {
  ASSERT_EQ(CreateWithMarker(u"Software\\Quarten\\Store", 11), ERROR_SUCCESS);
  EXPECT_EQ(MarkerAt(HKEY_CURRENT_USER, u"Software\\Quarten\\Store"), 11u);
  EXPECT_EQ(MarkerAt(HKEY_USERS, std::u16string(kProcessUser) + u"\\Software\\Quarten\\Store"),
            11u);
  EXPECT_FALSE(KeyExists(HKEY_USERS, std::u16string(kClientUser) + u"\\Software\\Quarten\\Store"));
}

TEST_F(UserKeyTest, impersonating_thread_uses_its_users_hive) {
  ASSERT_TRUE(Plat_ImpersonateUser(kClientUser));
  ASSERT_EQ(CreateWithMarker(u"Software\\Quarten\\Store", 22), ERROR_SUCCESS);
  // Impersonation ends before the checks, so HKEY_CURRENT_USER is examined as the process user
  // again.
  Plat_RevertToSelf();
  EXPECT_EQ(MarkerAt(HKEY_USERS, std::u16string(kClientUser) + u"\\Software\\Quarten\\Store"), 22u);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Quarten\\Store"));
}

// The token is the thread's own: another thread of the process keeps using
// the process user's hive meanwhile.
TEST_F(UserKeyTest, only_the_impersonating_thread_moves_to_the_client_hive) {
  ASSERT_TRUE(Plat_ImpersonateUser(kClientUser));
  // The worker hands its status out through this variable, so that the assertion is made on the
  // test's own thread. The start value is not a success code.
  LONG other = -1;
  std::thread worker([&] { other = CreateWithMarker(u"Software\\Quarten\\Worker", 33); });
  // The join comes before the revert, so the worker's whole run falls into the time in which this
  // thread is impersonating. It also makes reading the status free of a race.
  worker.join();
  ASSERT_EQ(other, ERROR_SUCCESS);
  Plat_RevertToSelf();
  EXPECT_EQ(MarkerAt(HKEY_CURRENT_USER, u"Software\\Quarten\\Worker"), 33u);
  EXPECT_FALSE(KeyExists(HKEY_USERS, std::u16string(kClientUser) + u"\\Software\\Quarten\\Worker"));
}

TEST_F(UserKeyTest, open_and_create_answer_registry_codes) {
  HKEY key = nullptr;
  EXPECT_EQ(Cfg_OpenUserRegKey(TRUE, u"Software\\X", nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Cfg_OpenUserRegKey(FALSE, u"Software\\Missing", &key), ERROR_FILE_NOT_FOUND);
  // A failed open without the create flag must not leave the key behind.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Missing"));

  // No subkey opens the user's hive itself, with or without a token.
  for (bool impersonate : {false, true}) {
    SCOPED_TRACE(impersonate ? "impersonating" : "process user");
    if (impersonate) {
      ASSERT_TRUE(Plat_ImpersonateUser(kClientUser));
    }
    // Null and the empty text are both tried as "no subkey". The cast gives the two list elements
    // one common type.
    for (const char16_t* subKey : {static_cast<const char16_t*>(nullptr), u""}) {
      ASSERT_EQ(Cfg_OpenUserRegKey(FALSE, subKey, &key), ERROR_SUCCESS);
      // Different markers, 1 for the process user and 2 for the client, show at the end that
      // neither pass wrote into the other's hive.
      DWORD marker = impersonate ? 2 : 1;
      ASSERT_EQ(
          RegSetValueExW(key, u"Marker", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&marker), 4),
          ERROR_SUCCESS);
      RegCloseKey(key);
    }
    Plat_RevertToSelf();
  }
  EXPECT_EQ(MarkerAt(HKEY_USERS, kProcessUser), 1u);
  EXPECT_EQ(MarkerAt(HKEY_USERS, kClientUser), 2u);
}

// ---- SID texts ----
struct SidCase {
  // The authority 4294967295 needs 32 bits, which leaves the first two of its six bytes at 0, so
  // it stays decimal. In 0x010000000000 the first byte is 1, and the leading zero is kept to make
  // twelve digits. The longest case has 15 subauthorities, the most a SID can hold.
  const char16_t* sid;
  const char16_t* text;
};

// Authorities whose first two bytes are 0 are written in decimal (even past
// the 16 bits most SIDs use); any other in twelve hexadecimal digits.
const SidCase kSidCases[] = {
    {u"S-1-5-21-1004336348-1177238915-682003330-512",
     u"S-1-5-21-1004336348-1177238915-682003330-512"},
    {u"S-1-5-18", u"S-1-5-18"},
    {u"S-1-1-0", u"S-1-1-0"},
    {u"S-1-4294967295-4294967295", u"S-1-4294967295-4294967295"},
    {u"S-1-0x123456789abc-7", u"S-1-0x123456789abc-7"},
    {u"S-1-0x010000000000-1-2", u"S-1-0x010000000000-1-2"},
    {u"S-1-5-21-1-2-3-4-5-6-7-8-9-10-11-12-13-14", u"S-1-5-21-1-2-3-4-5-6-7-8-9-10-11-12-13-14"},
};

// The parameter chooses the conversion: false leaves the system's export in place, true hides it
// before the cases run.
class SidTextTest : public UserStoreTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The SID text of the impersonated user through the thread token.
  DWORD TextOf(const char16_t* sid, std::u16string* text) {
    // These are EXPECT checks because the ASSERT forms return without a value and cannot be used
    // in a method that returns one.
    EXPECT_TRUE(Plat_ImpersonateUser(sid));
    HANDLE token = nullptr;
    // The TRUE makes the access check run against the process rather than the impersonated user,
    // who may have no right to open the token.
    EXPECT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    DWORD size = 0;
    // The first call has no buffer and just asks for the size. Any answer other than
    // ERROR_INSUFFICIENT_BUFFER is handed back as it is, with the text left alone.
    DWORD status = Cfg_GetTokenUserSidString(token, nullptr, &size);
    if (status == ERROR_INSUFFICIENT_BUFFER) {
      text->assign(size, u'\0');
      status = Cfg_GetTokenUserSidString(token, text->data(), &size);
      // The size counts the terminator, which a string object does not: for "S-1-5-18" it is 9,
      // and 8 characters remain.
      text->resize(size - 1);
    }
    CloseHandle(token);
    Plat_RevertToSelf();
    return status;
  }
};

// Run with the system library's conversion and, with that export hidden,
// with the text written by hand: both give the same text.
TEST_P(SidTextTest, token_user_sid_has_its_standard_text) {
  if (GetParam()) Plat_HideExport(u"ADVAPI32.DLL", "ConvertSidToStringSidW", TRUE);
  for (const SidCase& c : kSidCases) {
    SCOPED_TRACE(quarten_test::U8(c.sid));
    std::u16string text;
    ASSERT_EQ(TextOf(c.sid, &text), ERROR_SUCCESS);
    EXPECT_EQ(text, c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Conversion, SidTextTest, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "by_hand" : "system_library";
                         });

// The size goes in as the room in characters and comes out as the characters needed, on success as
// well: room 100 comes back as 9. Without a destination the answer is "insufficient" however much
// room is claimed.
TEST_F(UserStoreTest, sid_text_size_protocol) {
  ASSERT_TRUE(Plat_ImpersonateUser(u"S-1-5-18"));
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  const DWORD needed = 9;  // "S-1-5-18" and the terminator
  struct {
    DWORD room;
    bool destination;
    DWORD result;
  } cases[] = {{0, false, ERROR_INSUFFICIENT_BUFFER},
               {100, false, ERROR_INSUFFICIENT_BUFFER},
               {needed - 1, true, ERROR_INSUFFICIENT_BUFFER},
               {needed, true, ERROR_SUCCESS},
               {100, true, ERROR_SUCCESS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "room " << c.room << (c.destination ? " with" : " without") << " buffer");
    char16_t buffer[100];
    // The fill character shows whether a refused call wrote anything: with room for 8 of the 9
    // characters, the buffer must stay untouched rather than hold a cut text.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    DWORD size = c.room;
    EXPECT_EQ(Cfg_GetTokenUserSidString(token, c.destination ? buffer : nullptr, &size), c.result);
    EXPECT_EQ(size, needed);
    if (c.result == ERROR_SUCCESS) {
      EXPECT_EQ(std::u16string(buffer), u"S-1-5-18");
    } else {
      EXPECT_EQ(buffer[0], u'#');
    }
  }
  EXPECT_EQ(Cfg_GetTokenUserSidString(token, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  CloseHandle(token);
  DWORD size = 100;
  char16_t buffer[100];
  DWORD status = Cfg_GetTokenUserSidString(token, buffer, &size);  // closed handle
  EXPECT_NE(status, ERROR_SUCCESS);
  // A failing token must not look like a short buffer, or a caller following the size protocol
  // would allocate and ask again on the strength of a meaningless size.
  EXPECT_NE(status, ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(UserStoreTest, conversion_keeps_the_calls_last_error_and_needs_the_export) {
  BYTE invalid[12] = {9, 1};  // revision 9: not a SID
  LPWSTR text = nullptr;
  // Cleared first, so that the error found below must come from this call.
  SetLastError(0);
  EXPECT_FALSE(Cfg_ConvertSidToString(invalid, &text));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
  // The library has been released again even though the conversion failed, and that release did
  // not replace the error code checked above.
  EXPECT_EQ(Plat_GetModuleRefCount(u"ADVAPI32.DLL"), 0);

  PSID sid = nullptr;
  ASSERT_TRUE(ConvertStringSidToSidW(u"S-1-5-32-544", &sid));
  ASSERT_TRUE(Cfg_ConvertSidToString(sid, &text));
  EXPECT_EQ(std::u16string(text), u"S-1-5-32-544");
  // The text comes from the local heap and is the caller's to free, as is the SID below.
  LocalFree(text);
  // First the export alone is hidden and then the whole module. Both must end in a plain failure,
  // since this function has no conversion of its own to fall back on.
  Plat_HideExport(u"ADVAPI32.DLL", "ConvertSidToStringSidW", TRUE);
  text = nullptr;
  EXPECT_FALSE(Cfg_ConvertSidToString(sid, &text));
  EXPECT_EQ(text, nullptr);
  Plat_HideModule(u"ADVAPI32.DLL", TRUE);
  EXPECT_FALSE(Cfg_ConvertSidToString(sid, &text));
  LocalFree(sid);
}

}  // namespace
}  // namespace user_store_test
