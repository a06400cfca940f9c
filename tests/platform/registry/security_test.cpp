// SIDs and their text forms, tokens, and per-thread impersonation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_security.h"
#include "tests/support/state_root.h"

namespace {

// The user behind the process token until Plat_SetProcessUser names another, and again after it is
// called with null.
constexpr char16_t kDefaultUserSid[] = u"S-1-5-21-1004336348-1177238915-682003330-1001";
constexpr char16_t kClient[] = u"S-1-5-21-111-222-333-1107";

// Fixture for the tests that change who the code runs as. It undoes the impersonation of the
// test's own thread and restores the default process user, since both would otherwise carry over
// into the next test. The pure SID conversions touch neither and use plain TEST.
class SecurityTest : public quarten_test::StateRootTest {
 protected:
  void TearDown() override {
    Plat_RevertToSelf();
    Plat_SetProcessUser(nullptr);
    StateRootTest::TearDown();
  }
};

// The text a SID converts to, via its binary form; "" when the input is refused.
std::u16string RoundTrip(const char16_t* text, DWORD* error = nullptr) {
  PSID sid = nullptr;
  // Cleared first so that an error read after a refusal comes from this conversion and not from an
  // earlier call.
  SetLastError(0);
  if (!ConvertStringSidToSidW(text, &sid)) {
    if (error) *error = GetLastError();
    return u"";
  }
  LPWSTR back = nullptr;
  EXPECT_TRUE(ConvertSidToStringSidW(sid, &back));
  // If the way back fails, "?" is returned, which matches no expected text, and keeps that failure
  // distinct from the "" of a refused input.
  std::u16string result = back ? back : u"?";
  LocalFree(back);
  LocalFree(sid);
  return result;
}

// The user SID text of a token, through the two-call size protocol.
std::u16string TokenUserText(HANDLE token) {
  // The first call offers no buffer and must fail, reporting the size. GetLastError is read
  // straight afterwards, before another call can replace it.
  DWORD needed = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> buffer(needed);
  if (!GetTokenInformation(token, TokenUser, buffer.data(), needed, &needed)) return u"(failed)";
  // The SID lies in the same buffer behind the TOKEN_USER that points to it, so the text has to be
  // made while buffer is alive. Failures return words in parentheses, which no SID text can equal.
  auto* user = reinterpret_cast<TOKEN_USER*>(buffer.data());
  LPWSTR text = nullptr;
  if (!IsValidSid(user->User.Sid) || !ConvertSidToStringSidW(user->User.Sid, &text))
    return u"(invalid)";
  std::u16string result = text;
  LocalFree(text);
  return result;
}

// The thread's token user, or "" when the thread has no token.
std::u16string ThreadTokenUser(DWORD* error = nullptr) {
  HANDLE token = nullptr;
  SetLastError(0);
  // TRUE asks for the access check to be made as the process and not as the impersonated user, who
  // might lack access to the very token being opened.
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
    if (error) *error = GetLastError();
    return u"";
  }
  std::u16string user = TokenUserText(token);
  CloseHandle(token);
  return user;
}

TEST(SidText, converts_both_ways_in_the_standard_form) {
  // The pairs sit on the limits. An authority of 4294967296 is 0x100000000 and is written with 12
  // hex digits; one of 0x1000000000000 exceeds 48 bits and is refused. A sub-authority ends at
  // 4294967295, and 15 of them are accepted but not 16.
  struct Case {
    const char16_t* text;
    const char16_t* canonical;  // "" = refused with ERROR_INVALID_SID
  } cases[] = {
      {u"S-1-5-18", u"S-1-5-18"},
      {kDefaultUserSid, kDefaultUserSid},
      {u"S-1-5", u"S-1-5"},  // no sub-authority
      {u"s-1-5-32-544", u"S-1-5-32-544"},
      {u"S-1-4294967295-7", u"S-1-4294967295-7"},      // largest decimal authority
      {u"S-1-4294967296-7", u"S-1-0x000100000000-7"},  // past 32 bits: hex
      {u"S-1-0x000000000005-18", u"S-1-5-18"},
      {u"S-1-0x0A0B0C0D0E0F-1", u"S-1-0x0a0b0c0d0e0f-1"},
      {u"S-1-5-4294967295", u"S-1-5-4294967295"},
      {u"S-1-1-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15", u"S-1-1-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15"},
      {u"SY", u"S-1-5-18"},
      {u"BA", u"S-1-5-32-544"},
      {u"WD", u"S-1-1-0"},
      {u"", u""},
      {u"S-1", u""},
      {u"S-2-5-18", u""},
      {u"S-1-5-", u""},
      {u"S-1-5--1", u""},
      {u"S-1-5-18x", u""},
      {u"S-1-5-4294967296", u""},
      {u"S-1-0x1000000000000-1", u""},
      {u"S-1-1-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16", u""},  // 16 sub-authorities
      {u"X-1-5-18", u""},
      {u"S-1-5-18 ", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(quarten_test::U8(c.text));
    DWORD error = 0;
    EXPECT_EQ(RoundTrip(c.text, &error), c.canonical);
    // The error is looked at only for refused rows, because after a success RoundTrip leaves it
    // untouched.
    if (!*c.canonical) {
      EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_SID));
    }
  }
}

TEST(SidText, binary_layout_is_the_system_one) {
  PSID sid = nullptr;
  ASSERT_TRUE(ConvertStringSidToSidW(u"S-1-5-32-544", &sid));
  // Revision 1, count 2, the authority 5 as six bytes with the highest first, then 32 and 544 as
  // four bytes each with the lowest first: 544 is 0x220, hence 0x20, 0x02. The length is 8 + 4 * 2
  // = 16.
  const BYTE expected[] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 0x02, 0, 0};
  ASSERT_TRUE(IsValidSid(sid));
  ASSERT_EQ(GetLengthSid(sid), sizeof expected);
  EXPECT_EQ(std::memcmp(sid, expected, sizeof expected), 0);
  EXPECT_EQ(*GetSidSubAuthorityCount(sid), 2);
  EXPECT_EQ(GetSidIdentifierAuthority(sid)->Value[5], 5);
  EXPECT_EQ(*GetSidSubAuthority(sid, 1), 544u);
  EXPECT_EQ(GetSidSubAuthority(sid, 2), nullptr);  // beyond the count

  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID built = nullptr;
  // The call takes eight sub-authorities in any case, but the count of 2 makes only the first two
  // part of the SID.
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS,
                                       0, 0, 0, 0, 0, 0, &built));
  EXPECT_TRUE(EqualSid(sid, built));
  BYTE copy[SECURITY_MAX_SID_SIZE];
  // 8 bytes would hold the fixed head but not the two sub-authorities, so the copy has to be
  // refused on the full length of 16.
  EXPECT_FALSE(CopySid(8, copy, sid));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  ASSERT_TRUE(CopySid(sizeof copy, copy, sid));
  EXPECT_TRUE(EqualSid(copy, built));
  // A SID from AllocateAndInitializeSid is released with FreeSid, one from the string conversion
  // with LocalFree.
  FreeSid(built);

  // A SID of another revision or with too many sub-authorities is not valid.
  BYTE bad[16];
  std::memcpy(bad, expected, sizeof bad);
  bad[0] = 2;
  EXPECT_FALSE(IsValidSid(bad));
  // The revision is put back to 1 so that the count alone is at fault. 16 sub-authorities would
  // need 72 bytes and bad has 16, so the verdict must come from the head without reading on.
  bad[0] = 1;
  bad[1] = 16;
  EXPECT_FALSE(IsValidSid(bad));
  LPWSTR text = nullptr;
  EXPECT_FALSE(ConvertSidToStringSidW(bad, &text));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
  LocalFree(sid);
}

// The driver reaches the conversion through the system library, loaded by
// full path from the system folder.
TEST_F(SecurityTest, conversion_is_exported_by_the_system_library) {
  char16_t folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  ASSERT_GT(length, 0u);
  std::u16string path = std::u16string(folder, length) + u"\\ADVAPI32.DLL";
  HMODULE library = LoadLibraryW(path.c_str());
  ASSERT_NE(library, nullptr);
  using Convert = BOOL(WINAPI*)(PSID, LPWSTR*);
  // GetProcAddress returns an untyped function pointer, so the alias must match the real signature
  // and calling convention exactly; nothing checks the cast.
  auto convert = reinterpret_cast<Convert>(GetProcAddress(library, "ConvertSidToStringSidW"));
  ASSERT_NE(convert, nullptr);
  PSID sid = nullptr;
  ASSERT_TRUE(ConvertStringSidToSidW(kClient, &sid));
  LPWSTR text = nullptr;
  ASSERT_TRUE(convert(sid, &text));
  EXPECT_EQ(std::u16string(text), kClient);
  LocalFree(text);
  LocalFree(sid);
  FreeLibrary(library);
}

TEST_F(SecurityTest, thread_without_impersonation_has_no_token) {
  DWORD error = 0;
  EXPECT_EQ(ThreadTokenUser(&error), u"");
  // The process token is not offered as a substitute. Code that wants the effective user must
  // recognise this error and open the process token itself.
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_TOKEN));
}

TEST_F(SecurityTest, token_information_follows_the_size_protocol) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD needed = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The structure is followed by its SID: 8 bytes of head and five sub-authorities (21, the three
  // machine numbers and 1001) of 4 bytes each, so 28 bytes in all.
  EXPECT_EQ(needed, sizeof(TOKEN_USER) + 8 + 4 * 5);
  std::vector<BYTE> buffer(needed);
  DWORD shortNeeded = 0;
  // One byte too few is the closest miss. The answer goes to a separate variable so that it can be
  // compared with the first one.
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, buffer.data(), needed - 1, &shortNeeded));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(shortNeeded, needed);
  EXPECT_EQ(TokenUserText(token), kDefaultUserSid);
  DWORD type = 0;
  // This query reuses needed for its own result, so it no longer describes the user data; the
  // later calls take the length from the buffer instead.
  ASSERT_TRUE(GetTokenInformation(token, TokenType, &type, sizeof type, &needed));
  EXPECT_EQ(type, static_cast<DWORD>(TokenPrimary));
  EXPECT_FALSE(GetTokenInformation(token, TokenPrivileges, buffer.data(), needed, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(token);

  // Without TOKEN_QUERY the token cannot be read.
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_IMPERSONATE, &token));
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, buffer.data(),
                                   static_cast<DWORD>(buffer.size()), &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(token);
  // The closed handle is used on purpose. No other handle was opened since, so its value cannot
  // have been given to a new object.
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, buffer.data(),
                                   static_cast<DWORD>(buffer.size()), &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(SecurityTest, impersonation_belongs_to_one_thread) {
  ASSERT_TRUE(Plat_ImpersonateUser(kClient));
  EXPECT_EQ(ThreadTokenUser(), kClient);

  std::u16string otherBefore, otherWhile, otherAfter;
  DWORD otherError = 0;
  // Started while this thread impersonates, so otherBefore shows whether a new thread inherits
  // that. Results go into captured strings, which are compared only after join, when the thread
  // can no longer write them.
  std::thread other([&] {
    otherBefore = ThreadTokenUser(&otherError);
    Plat_ImpersonateUser(u"S-1-5-21-9-9-9-2000");
    otherWhile = ThreadTokenUser();
    // Reverts the calling thread alone, as the check of kClient after the join confirms.
    RevertToSelf();
    otherAfter = ThreadTokenUser();
  });
  other.join();
  EXPECT_EQ(otherBefore, u"");
  EXPECT_EQ(otherError, static_cast<DWORD>(ERROR_NO_TOKEN));
  EXPECT_EQ(otherWhile, u"S-1-5-21-9-9-9-2000");
  EXPECT_EQ(otherAfter, u"");
  EXPECT_EQ(ThreadTokenUser(), kClient);  // untouched by the other thread

  // The process token keeps the process user while a thread impersonates.
  HANDLE process = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &process));
  EXPECT_EQ(TokenUserText(process), kDefaultUserSid);

  Plat_RevertToSelf();
  DWORD error = 0;
  EXPECT_EQ(ThreadTokenUser(&error), u"");
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_TOKEN));

  // A token can be impersonated the system way, too.
  ASSERT_TRUE(ImpersonateLoggedOnUser(process));
  // The user is the same as that of the process, but the thread now has a token of its own where
  // it answered ERROR_NO_TOKEN a moment ago.
  EXPECT_EQ(ThreadTokenUser(), kDefaultUserSid);
  ASSERT_TRUE(RevertToSelf());
  CloseHandle(process);

  EXPECT_FALSE(Plat_ImpersonateUser(u"not a sid"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
  // A refused SID must not leave the thread half impersonated: it still has no token.
  EXPECT_EQ(ThreadTokenUser(), u"");
}

// How per-user settings find their hive: the thread token's user under
// HKEY_USERS when impersonating, HKEY_CURRENT_USER otherwise.
TEST_F(SecurityTest, impersonated_user_reaches_own_hive_under_users) {
  ASSERT_TRUE(Plat_ImpersonateUser(kClient));
  // The impersonated user's hive is loaded: it opens without being created.
  HKEY hive = nullptr;
  // Opened and not created, so the test fails if impersonating did not make the hive available.
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, kClient, 0, KEY_ALL_ACCESS, &hive), ERROR_SUCCESS);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(hive, u"Software\\Maker\\Driver\\Printer", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD value = 42;
  ASSERT_EQ(
      RegSetValueExW(key, u"OutputMethodValue", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
      ERROR_SUCCESS);
  RegCloseKey(key);
  RegCloseKey(hive);
  Plat_RevertToSelf();

  HKEY mine = nullptr;
  // The key went into the client's hive. Finding it here would mean the write had landed with the
  // process user.
  EXPECT_EQ(
      RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Maker\\Driver\\Printer", 0, KEY_READ, &mine),
      ERROR_FILE_NOT_FOUND);
}

TEST_F(SecurityTest, user_name_is_the_thread_users) {
  ASSERT_TRUE(Plat_SetUserName(kDefaultUserSid, u"owner"));
  ASSERT_TRUE(Plat_SetUserName(kClient, u"client"));
  char16_t name[16];
  DWORD size = 16;
  // The size goes in as room and comes out as the count used, both in characters: "owner" gives 5
  // + 1 = 6.
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(std::u16string(name), u"owner");
  EXPECT_EQ(size, 6u);  // with the terminator

  ASSERT_TRUE(Plat_ImpersonateUser(kClient));
  // Too little for "client", which needs 7. The failed call puts that 7 into size, and the retry
  // passes it on unchanged.
  size = 3;
  EXPECT_FALSE(GetUserNameW(name, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 7u);
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(std::u16string(name), u"client");
  // The names were registered per SID, and TearDown resets only the users, so they are cleared
  // here.
  Plat_SetUserName(kDefaultUserSid, nullptr);
  Plat_SetUserName(kClient, nullptr);
}

TEST_F(SecurityTest, process_user_can_be_replaced_and_restored) {
  // The lower-case prefix is accepted, and the token later shows the standard form with a capital
  // S.
  ASSERT_TRUE(Plat_SetProcessUser(u"s-1-5-21-7-7-7-1000"));
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  EXPECT_EQ(TokenUserText(token), u"S-1-5-21-7-7-7-1000");
  CloseHandle(token);
  EXPECT_FALSE(Plat_SetProcessUser(u"S-1-5-"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
  ASSERT_TRUE(Plat_SetProcessUser(nullptr));
  // A new token is opened after each change of user; the test relies on nothing about tokens
  // opened before the change.
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  EXPECT_EQ(TokenUserText(token), kDefaultUserSid);
  CloseHandle(token);
}

}  // namespace
