// The registry: hives, keys, values, the size protocol, enumeration, access
// rights, deletion and durability across processes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "tests/support/state_root.h"

namespace {

// The SID the process runs under while Plat_SetProcessUser has named no other. The HKEY_USERS path
// of the current-user test is built from it, so it must equal the platform's own default.
constexpr char16_t kDefaultUser[] = u"S-1-5-21-1004336348-1177238915-682003330-1001";
constexpr char16_t kOtherUser[] = u"S-1-5-21-1-2-3-1105";
// Name of the environment variable that turns this program into the child. RunChild sets it to
// "reply" or "die", and the child takes every mode other than "reply" as the order to kill itself.
constexpr const char* kChildMode = "QUARTEN_REG_CHILD";
// The child prints this after both of its uncommitted writes succeeded, so finding it in the
// output proves the kill came at the intended point and not after an earlier failed assertion.
constexpr const char* kKilledMark = "child: killed before commit";

// Fixture that owns the key handles of a test. Create and Open put each handle into open_, and
// TearDown closes them all, so tests need no cleanup on early returns from a failed ASSERT. A
// handle obtained by a direct registry call is not tracked unless the test pushes it itself.
class RegistryTest : public quarten_test::StateRootTest {
 protected:
  void TearDown() override {
    // Keys are closed first, while the state root is still in place. The process user and the
    // impersonation belong to the process and its thread, not to this object, so they are reset
    // here; a user left over would give the next test another hive.
    for (HKEY key : open_) RegCloseKey(key);
    Plat_SetProcessUser(nullptr);
    Plat_RevertToSelf();
    StateRootTest::TearDown();
  }

  // Opens the key if it exists and makes it otherwise. The root may be a key handle as well as a
  // hive, which lets tests build subkeys by relative name. A failure is recorded with EXPECT only,
  // so the test goes on with a null handle. The fixture keeps ownership of the result.
  HKEY Create(HKEY root, const char16_t* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    open_.push_back(key);
    return key;
  }
  // Unlike Create, this fails the test when the key is absent, so a bare call whose result is
  // dropped serves as an assertion that the key exists.
  HKEY Open(HKEY root, const char16_t* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(root, path, 0, access, &key), ERROR_SUCCESS);
    open_.push_back(key);
    return key;
  }
  // Hands back the status unchecked, because several tests expect the write to be refused.
  static LONG SetDword(HKEY key, const char16_t* name, DWORD value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value);
  }
  // The size counts the terminator: 30 characters give (30 + 1) * 2 = 62 bytes. One unit past the
  // end of the view is therefore read, so text must be followed by a null character, as a literal
  // is.
  static LONG SetText(HKEY key, const char16_t* name, std::u16string_view text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  }
  // The DWORD stored under name, or -1 with the error in *status.
  static int64_t GetDword(HKEY key, const char16_t* name, LONG* status = nullptr) {
    DWORD value = 0, size = sizeof value, type = 0;
    LONG result =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    // Written on success too, so a test can reuse one variable for several reads without clearing
    // it.
    if (status) *status = result;
    return result == ERROR_SUCCESS && type == REG_DWORD ? value : -1;
  }

  // Handles still to be closed. A test that closes one of them by hand must also take it out of
  // here, or TearDown closes it a second time.
  std::vector<HKEY> open_;
};

// ---- keys ----

TEST_F(RegistryTest, create_makes_intermediate_keys_and_reports_disposition) {
  DWORD disposition = 0;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Maker\\Driver\\Printer", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(key);
  // The same path again after the handle was closed: the key must have outlived the handle, and
  // only the disposition tells the two calls apart.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Maker\\Driver\\Printer", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  // Handles fit the 4-byte slots of stored records.
  EXPECT_LE(reinterpret_cast<uintptr_t>(key), uintptr_t{UINT32_MAX});
  RegCloseKey(key);

  // Opening the middle of the path shows that the intermediate level became a key of its own and
  // not just a part of the longer name.
  Open(HKEY_CURRENT_USER, u"Software\\Maker");
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Maker\\Nothing", 0, KEY_READ, &missing),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);
}

TEST_F(RegistryTest, paths_and_names_compare_ignoring_case) {
  // The ß is spelt alike in both paths, while Ä is looked up as ä, so it is that last letter which
  // tests folding outside ASCII.
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Zephyr\\Große Ä");
  ASSERT_EQ(SetDword(key, u"FormCount", 3), ERROR_SUCCESS);
  // Letters beyond ASCII fold too; a trailing backslash is allowed.
  HKEY folded = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\zephyr\\GROßE ä\\", KEY_READ);
  EXPECT_EQ(GetDword(folded, u"FORMCOUNT"), 3);
  // Overwriting under another case keeps the first spelling.
  ASSERT_EQ(SetDword(key, u"formcount", 4), ERROR_SUCCESS);
  char16_t name[32];
  // On input the count is the room in characters including the terminator; on return it is the
  // length without it, which is why the string below is built from nameSize.
  DWORD nameSize = 32;
  ASSERT_EQ(RegEnumValueW(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, nameSize), u"FormCount");
  EXPECT_EQ(GetDword(key, u"FormCount"), 4);
}

TEST_F(RegistryTest, malformed_paths_are_refused) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"\\Software", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\\\X", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_BAD_PATHNAME);
  // A single component of 256 characters, one more than the 255 a key name may have. The error
  // differs from the two above: a bad length is an invalid parameter, whereas misplaced
  // backslashes make a bad path name.
  std::u16string tooLong(256, u'k');
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, tooLong.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExW(nullptr, u"Software", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
  // The number was never returned by an open or create call. Closing it has to end in an error
  // code and not in following it as a pointer.
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(uintptr_t{0x1234})), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, current_user_is_the_process_users_hive_under_users) {
  HKEY mine = Create(HKEY_CURRENT_USER, u"Software\\Maker");
  ASSERT_EQ(SetDword(mine, u"ExcelJobCtrl", 7), ERROR_SUCCESS);
  HKEY viaUsers =
      Open(HKEY_USERS, (std::u16string(kDefaultUser) + u"\\Software\\Maker").c_str(), KEY_READ);
  EXPECT_EQ(GetDword(viaUsers, u"ExcelJobCtrl"), 7);

  // Impersonating does not move HKEY_CURRENT_USER: it stays the process user's.
  ASSERT_TRUE(Plat_ImpersonateUser(kOtherUser));
  // The key is opened anew because mine was resolved before the impersonation began and would
  // prove nothing about how HKEY_CURRENT_USER resolves now.
  EXPECT_EQ(GetDword(Open(HKEY_CURRENT_USER, u"Software\\Maker", KEY_READ), u"ExcelJobCtrl"), 7);
  Plat_RevertToSelf();

  // Another process user has another hive.
  ASSERT_TRUE(Plat_SetProcessUser(kOtherUser));
  HKEY other = nullptr;
  // This has to run before the Create below, which makes the same path in the second user's hive.
  // Success here would mean both users share one hive.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Maker", 0, KEY_READ, &other),
            ERROR_FILE_NOT_FOUND);
  HKEY otherKey = Create(HKEY_CURRENT_USER, u"Software\\Maker");
  ASSERT_EQ(SetDword(otherKey, u"ExcelJobCtrl", 9), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(Open(HKEY_USERS, (std::u16string(kOtherUser) + u"\\Software\\Maker").c_str(),
                          KEY_READ),
                     u"ExcelJobCtrl"),
            9);
  // This handle was opened before the switch of user and still reads 7, not 9: a handle stays
  // bound to the hive it was opened in.
  EXPECT_EQ(GetDword(viaUsers, u"ExcelJobCtrl"), 7);
}

TEST_F(RegistryTest, classes_root_is_below_local_machine) {
  // Written through one root and read through the other, with the extension in another case, so
  // the test passes only if both paths lead to the same stored key.
  HKEY key = Create(HKEY_CLASSES_ROOT, u".kpd");
  ASSERT_EQ(SetText(key, nullptr, u"ModelFile"), ERROR_SUCCESS);
  HKEY viaMachine = Open(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.KPD", KEY_READ);
  char16_t text[16] = {};
  DWORD size = sizeof text;
  ASSERT_EQ(
      RegQueryValueExW(viaMachine, u"", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
      ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"ModelFile");
}

// ---- values ----

TEST_F(RegistryTest, values_come_back_as_the_bytes_stored) {
  const BYTE multi[] = {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0};  // "a\0b\0\0"
  const uint64_t qword = 0x0102030405060708ull;
  const DWORD dword = 0xCAFEF00D;
  // The text "xy" in 4 bytes with no terminator. It must come back as 4 bytes; a registry that
  // added the missing terminator would answer 6.
  const BYTE noTerminator[] = {'x', 0, 'y', 0};
  std::vector<BYTE> row(1236);
  // Each byte is i * 7 modulo 256, so byte 37 holds 259 - 256 = 3. Neighbours differ, which makes
  // a shifted or repeated piece of the row show up in the comparison.
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<BYTE>(i * 7);
  // The sizes are bytes with the terminator: "hello" is (5 + 1) * 2 = 12. The 2-byte REG_DWORD is
  // deliberate, since the type is a label and must not force a length on the data.
  struct Case {
    const char16_t* name;
    DWORD type;
    const void* data;
    DWORD size;
  } cases[] = {
      {u"Text", REG_SZ, u"hello", 12},
      {u"Unterminated", REG_SZ, noTerminator, sizeof noTerminator},
      {u"Expand", REG_EXPAND_SZ, u"%TEMP%", 14},
      {u"Multi", REG_MULTI_SZ, multi, sizeof multi},
      {u"Count", REG_DWORD, &dword, sizeof dword},
      {u"Odd sized dword", REG_DWORD, &dword, 2},
      {u"ISPageListData1", REG_BINARY, row.data(), static_cast<DWORD>(row.size())},
      {u"Big", REG_QWORD, &qword, sizeof qword},
      {u"Empty", REG_BINARY, nullptr, 0},
      {u"", REG_SZ, u"default", 16},
  };
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Types");
  // Everything is stored before anything is read, so a write that disturbed an earlier value is
  // caught as well.
  for (const Case& c : cases)
    ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type, static_cast<const BYTE*>(c.data), c.size),
              ERROR_SUCCESS)
        << quarten_test::U8(c.name);
  for (const Case& c : cases) {
    SCOPED_TRACE(quarten_test::U8(c.name));
    DWORD type = 0, size = 0;
    // With no data buffer the call only reports type and size, and that counts as success, not as
    // ERROR_MORE_DATA.
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(size, c.size);
    // The 8 spare bytes keep out[c.size] inside the vector and give even the empty value a real
    // buffer. Their 0xEE filling exposes anything written past the end.
    std::vector<BYTE> out(size + 8, 0xEE);
    DWORD room = static_cast<DWORD>(out.size());
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, out.data(), &room), ERROR_SUCCESS);
    EXPECT_EQ(room, c.size);
    // The empty row has a null data pointer, which memcmp must not be given even for a length of
    // zero.
    if (c.size) {
      EXPECT_EQ(std::memcmp(out.data(), c.data, c.size), 0);
    }
    EXPECT_EQ(out[c.size], 0xEE);  // nothing added past the stored bytes
  }
  // NULL and "" both name the default value.
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 16u);
}

TEST_F(RegistryTest, short_buffer_answers_more_data_with_the_size_needed) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Maker\\BoxFileName");
  ASSERT_EQ(SetText(key, u"BoxFileNameValue", u"A box name of 30 characters..."),
            ERROR_SUCCESS);  // 62 bytes
  BYTE buffer[34];
  std::memset(buffer, 0x5A, sizeof buffer);
  DWORD size = sizeof buffer, type = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"BoxFileNameValue", nullptr, &type, buffer, &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 62u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // A short buffer gets no partial copy: had the first 34 of the 62 bytes been written, the 0x5A
  // pattern would be broken.
  for (BYTE b : buffer) ASSERT_EQ(b, 0x5A);  // left as it was
  // A zero size with a buffer is short too; the exact size fits.
  size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"BoxFileNameValue", nullptr, nullptr, buffer, &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 62u);
  // Exactly the reported size, so the limit is inclusive: a caller can allocate what the first
  // call answered and needs no spare room.
  BYTE exact[62];
  size = sizeof exact;
  EXPECT_EQ(RegQueryValueExW(key, u"BoxFileNameValue", nullptr, nullptr, exact, &size),
            ERROR_SUCCESS);
  // A buffer without a size is a caller's mistake, not a crash.
  EXPECT_EQ(RegQueryValueExW(key, u"BoxFileNameValue", nullptr, nullptr, exact, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, missing_values_and_keys_answer_file_not_found) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Maker");
  DWORD size = 4;
  DWORD value = 0;
  EXPECT_EQ(
      RegQueryValueExW(key, u"Absent", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
      ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(key, u"Absent"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(key, u"Absent"), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(SetDword(key, u"WMInfoCnt", 2), ERROR_SUCCESS);
  // Deletion finds the name regardless of case. The read that follows uses the original spelling,
  // so it shows the value itself is gone and not merely the other spelling.
  EXPECT_EQ(RegDeleteValueW(key, u"wminfocnt"), ERROR_SUCCESS);
  LONG status = 0;
  GetDword(key, u"WMInfoCnt", &status);
  EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
  // Null data is an error only together with a length: the same pointer with size 0 stores an
  // empty value, as the "Empty" case above does.
  EXPECT_EQ(RegSetValueExW(key, u"Bad", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
}

// ---- access ----

TEST_F(RegistryTest, rights_of_a_handle_limit_what_it_can_do) {
  HKEY writer = Create(HKEY_CURRENT_USER, u"Software\\Maker\\Existing");
  ASSERT_EQ(SetDword(writer, u"Value", 1), ERROR_SUCCESS);
  HKEY reader = Open(HKEY_CURRENT_USER, u"Software\\Maker", KEY_READ);
  HKEY readerLeaf = Open(HKEY_CURRENT_USER, u"Software\\Maker\\Existing", KEY_READ);
  EXPECT_EQ(SetDword(readerLeaf, u"Value", 2), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(readerLeaf, u"Value"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetDword(readerLeaf, u"Value"), 1);
  // A read-only parent cannot make a new subkey, but reaches an existing one.
  HKEY sub = nullptr;
  // The right to create subkeys is needed only when the key is missing. The next call goes through
  // the same read-only parent and succeeds because "Existing" is already there.
  EXPECT_EQ(RegCreateKeyExW(reader, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
  ASSERT_EQ(
      RegCreateKeyExW(reader, u"Existing", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
      ERROR_SUCCESS);
  // Obtained by a direct call, so it has to be handed to the fixture for closing.
  open_.push_back(sub);
  // The new handle has the rights asked for in its own call. It can write although the parent it
  // was reached through cannot.
  EXPECT_EQ(SetDword(sub, u"Value", 3), ERROR_SUCCESS);

  HKEY writeOnly = Open(HKEY_CURRENT_USER, u"Software\\Maker\\Existing", KEY_WRITE);
  LONG status = 0;
  GetDword(writeOnly, u"Value", &status);
  EXPECT_EQ(status, ERROR_ACCESS_DENIED);
  char16_t name[8];
  DWORD nameSize = 8;
  // The key has no subkeys, so a missing rights check would show up as ERROR_NO_MORE_ITEMS. Access
  // has to be tested before the index is looked at.
  EXPECT_EQ(RegEnumKeyExW(writeOnly, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
            ERROR_ACCESS_DENIED);
  // The generic rights map onto the key rights.
  HKEY generic = Open(HKEY_CURRENT_USER, u"Software\\Maker\\Existing", GENERIC_READ);
  EXPECT_EQ(GetDword(generic, u"Value"), 3);
  EXPECT_EQ(SetDword(generic, u"Value", 4), ERROR_ACCESS_DENIED);
}

// ---- deletion ----

TEST_F(RegistryTest, delete_refuses_keys_with_subkeys_and_orphans_open_handles) {
  HKEY parent = Create(HKEY_CURRENT_USER, u"Software\\Maker\\Printer");
  HKEY child = Create(HKEY_CURRENT_USER, u"Software\\Maker\\Printer\\WMOrder");
  ASSERT_EQ(SetDword(child, u"WMOrder01", 1), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(parent, u"WMInfoCnt", 1), ERROR_SUCCESS);
  // The refusal must leave the whole key intact, which the next line checks through the parent's
  // value.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Maker\\Printer"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetDword(parent, u"WMInfoCnt"), 1);

  // The child handle is still open here. That does not block the deletion; instead each later use
  // of the handle, be it reading, writing, creating below it or querying, answers
  // ERROR_KEY_DELETED.
  ASSERT_EQ(RegDeleteKeyW(parent, u"wmorder"), ERROR_SUCCESS);
  LONG status = 0;
  GetDword(child, u"WMOrder01", &status);
  EXPECT_EQ(status, ERROR_KEY_DELETED);
  EXPECT_EQ(SetDword(child, u"WMOrder01", 2), ERROR_KEY_DELETED);
  HKEY grand = nullptr;
  EXPECT_EQ(RegCreateKeyExW(child, u"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &grand, nullptr),
            ERROR_KEY_DELETED);
  DWORD values = 0;
  EXPECT_EQ(RegQueryInfoKeyW(child, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_KEY_DELETED);

  // A key made again under the same name is a new key: old handles stay dead
  // and the old values are gone.
  HKEY remade = Create(HKEY_CURRENT_USER, u"Software\\Maker\\Printer\\WMOrder");
  // The two errors tell the keys apart: the new one is alive but lacks the value, the old handle
  // refers to a deleted key. A handle thus follows the key it opened and not the path.
  GetDword(remade, u"WMOrder01", &status);
  EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
  GetDword(child, u"WMOrder01", &status);
  EXPECT_EQ(status, ERROR_KEY_DELETED);

  // "" deletes the key itself when its handle holds DELETE; hives never go.
  HKEY noDelete = Open(HKEY_CURRENT_USER, u"Software\\Maker\\Printer\\WMOrder", KEY_READ);
  // The refused attempt has to come first, since the next line removes the key for good.
  EXPECT_EQ(RegDeleteKeyW(noDelete, u""), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(remade, u""), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);
  // For key deletion a null name is a mistake and not the same as "", unlike value names, where
  // both mean the default value.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, nullptr), ERROR_INVALID_PARAMETER);
}

// ---- enumeration ----

TEST_F(RegistryTest, enumeration_orders_keys_by_name_and_values_by_first_write) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Maker\\Printer");
  // Created out of order to show the sorting. "beta" must come before the "InterSheetList" keys,
  // which a comparison by raw character codes would get wrong, and "10" sorts before "2" because
  // digits compare as characters, not as numbers.
  for (const char16_t* name : {u"InterSheetList2", u"beta", u"InterSheetList10", u"Alpha"})
    Create(key, name);
  ASSERT_EQ(SetDword(key, u"Zeta", 1), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, u"alpha", 2), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, u"Form1", u"C:\\forms\\a.zfo"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, u"Zeta", 3), ERROR_SUCCESS);  // rewriting keeps the place

  std::vector<std::u16string> keys;
  char16_t name[64];
  DWORD index = 0;
  for (;; ++index) {
    // Set again on each round because the call overwrites it with the length found. After "beta"
    // it would be 4, too little for the next name.
    DWORD nameSize = 64;
    LONG status = RegEnumKeyExW(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(status, ERROR_SUCCESS);
    keys.emplace_back(name, nameSize);
  }
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"beta", u"InterSheetList10",
                                               u"InterSheetList2"}));

  std::vector<std::u16string> values;
  for (index = 0;; ++index) {
    DWORD nameSize = 64, type = 0;
    LONG status = RegEnumValueW(key, index, name, &nameSize, nullptr, &type, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(status, ERROR_SUCCESS);
    values.emplace_back(name, nameSize);
  }
  EXPECT_EQ(values, (std::vector<std::u16string>{u"Zeta", u"alpha", u"Form1"}));

  // Short name and data buffers.
  DWORD nameSize = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  // Index 0 is "Zeta", whose 4 characters need room for 5.
  nameSize = 4;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  BYTE data[8];
  DWORD dataSize = 8;
  // Restored so that the name fits and the 8-byte data buffer is the only thing too short.
  nameSize = 64;
  EXPECT_EQ(RegEnumValueW(key, 2, name, &nameSize, nullptr, nullptr, data, &dataSize),
            ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 30u);  // "C:\forms\a.zfo" and its terminator

  // The longest names are counted in characters without the terminator, but the longest value in
  // bytes as stored. A caller sizing a name buffer from these must add one: 16 becomes 17.
  DWORD subKeys = 0, maxKey = 0, valueCount = 0, maxName = 0, maxValue = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxKey, nullptr,
                             &valueCount, &maxName, &maxValue, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 4u);
  EXPECT_EQ(maxKey, 16u);  // "InterSheetList10"
  EXPECT_EQ(valueCount, 3u);
  EXPECT_EQ(maxName, 5u);
  EXPECT_EQ(maxValue, 30u);

  // "Alpha" exists already, so this opens it. It has no content of its own, and the parent's
  // values must not appear in it.
  HKEY empty = Create(key, u"Alpha");
  nameSize = 64;
  EXPECT_EQ(RegEnumKeyExW(empty, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegEnumValueW(empty, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
}

// ---- durability ----

TEST_F(RegistryTest, a_rolled_back_transaction_leaves_the_old_value) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Maker");
  ASSERT_EQ(SetDword(key, u"FormCount", 1), ERROR_SUCCESS);
  {
    // The registry calls below take part in this transaction without being handed it. No commit is
    // made, so its destructor at the closing brace undoes the overwritten value and the newly
    // added one alike.
    plat::StateTxn outer;
    ASSERT_TRUE(outer.ok());
    ASSERT_EQ(SetDword(key, u"FormCount", 2), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"SharedFormCount", 5), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(key, u"FormCount"), 2);  // visible inside the transaction
  }                                             // never committed
  EXPECT_EQ(GetDword(key, u"FormCount"), 1);
  LONG status = 0;
  GetDword(key, u"SharedFormCount", &status);
  EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
}

// Runs this test program again as a second process on the same state root,
// doing what kChildMode says (see RegistryChildProcess below); answers its output.
std::string RunChild(const std::string& mode, int* status) {
  // readlink adds no terminator. The zeroed array and the one byte held back guarantee one.
  char self[PATH_MAX] = {};
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  // Leaves *status as the caller set it; the returned text contains no kill mark and shows up in
  // the failure message.
  if (length <= 0) return "cannot find this program";
  // The mode goes in front of the command as an environment setting, and the quotes keep a path
  // with spaces in one piece. The filter limits the child to its own suite, or it would run the
  // durability tests and start children in turn.
  std::string output;
  *status = quarten_test::RunCommand(std::string(kChildMode) + "=" + mode + " '" + self +
                                         "' --gtest_filter=RegistryChildProcess.*",
                                     &output);
  return output;
}

TEST_F(RegistryTest, values_survive_a_restart_of_the_process) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Maker\\Printer");
  ASSERT_EQ(SetDword(key, u"ISPageListNum", 3), ERROR_SUCCESS);
  // Closed by hand so that the child runs with no handle open here. open_ must then be emptied to
  // keep TearDown from closing it again.
  RegCloseKey(key);
  open_.clear();
  // The child reads what this process wrote and writes an answer back.
  int status = -1;
  std::string output = RunChild("reply", &status);
  ASSERT_EQ(status, 0) << output;
  HKEY reopened = Open(HKEY_CURRENT_USER, u"Software\\Maker\\Printer", KEY_READ);
  // The child answers with the count it read plus one, so 4 proves both directions: it saw the 3
  // written here, and its own write is visible after it ended.
  EXPECT_EQ(GetDword(reopened, u"Reply"), 4);
}

TEST_F(RegistryTest, a_process_killed_mid_write_leaves_the_old_value) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Maker\\Printer");
  ASSERT_EQ(SetDword(key, u"ISPageListNum", 3), ERROR_SUCCESS);
  int exitStatus = 0;
  std::string output = RunChild("die", &exitStatus);
  // The child ends by a signal, so its exit status is not tested; the mark is the evidence that it
  // got as far as the writes.
  ASSERT_NE(output.find(kKilledMark), std::string::npos) << output;
  // Inside its transaction the child set this to 9 and added ISPageListData1. Neither may be
  // visible, or the list and its count would disagree.
  EXPECT_EQ(GetDword(key, u"ISPageListNum"), 3);
  LONG status = 0;
  GetDword(key, u"ISPageListData1", &status);
  EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
  // The database is usable after the crash.
  EXPECT_EQ(SetDword(key, u"ISPageListNum", 4), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(key, u"ISPageListNum"), 4);
}

// The second process of the tests above; it does nothing unless started by
// them (a suite named *ChildProcess is not listed as a test of its own).
// It inherits their state root through QUARTEN_ROOT.
TEST(RegistryChildProcess, Run) {
  const char* mode = std::getenv(kChildMode);
  if (!mode) GTEST_SKIP() << "started only by the durability tests";
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Maker\\Printer", 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  DWORD count = 0, size = sizeof count;
  ASSERT_EQ(RegQueryValueExW(key, u"ISPageListNum", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&count), &size),
            ERROR_SUCCESS);
  // Both parents store 3 before starting the child. Stopping on another count keeps a wrong state
  // root or a lost write from passing unnoticed.
  ASSERT_EQ(count, 3u);
  if (std::string(mode) == "reply") {
    DWORD reply = count + 1;
    ASSERT_EQ(RegSetValueExW(key, u"Reply", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&reply),
                             sizeof reply),
              ERROR_SUCCESS);
    RegCloseKey(key);
    return;
  }
  // Dies in the middle of a multi-value update, before its commit.
  plat::StateTxn update;
  ASSERT_TRUE(update.ok());
  DWORD next = 9;
  BYTE row[1236] = {1, 2, 3};
  ASSERT_EQ(RegSetValueExW(key, u"ISPageListData1", 0, REG_BINARY, row, sizeof row), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"ISPageListNum", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&next), sizeof next),
            ERROR_SUCCESS);
  std::printf("%s\n", kKilledMark);
  // SIGKILL ends the process without flushing stdio, so without this the mark could stay in the
  // buffer and never reach the parent.
  std::fflush(stdout);
  // No destructor runs after this, so update gets no chance to roll back. The parent's checks
  // therefore depend on the state store discarding the unfinished transaction by itself.
  raise(SIGKILL);
}

}  // namespace
