// Printer-resident profile lists: one layout for the three lists, bounded
// counts, and the process user's hive whoever the thread impersonates.
#include <cstring>

#include "common/printer_names.h"
#include "platform/spool_control.h"
#include "platform/win_spool.h"
#include "tests/common/user_store/user_store_fixture.h"
#include "tests/support/test_printer.h"

namespace user_store_test {
namespace {

// Both names are also spelled out in the path that KeyOf builds, so they have to change together.
constexpr char16_t kProfilePrinter[] = u"Office MFP";
constexpr char16_t kProfileDriver[] = u"Quarten PCL XL";

// Adds a printer of known name and driver to the fresh state, because the profile functions take a
// printer handle and the registry path contains both names.
class ProfileStoreTest : public UserStoreTest {
 protected:
  void SetUp() override {
    UserStoreTest::SetUp();
    printer_ = quarten_test::AddTestPrinter({.name = kProfilePrinter,
                                             .driver = kProfileDriver,
                                             .deviceId = nullptr,
                                             .portType = PORT_TYPE_WRITE | PORT_TYPE_NET_ATTACHED});
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    // Teardown also runs when SetUp stopped at its assertion, and the handle is then still null.
    // It is closed before the base class clears the state behind it.
    if (printer_) ClosePrinter(printer_);
    UserStoreTest::TearDown();
  }
  HANDLE printer_ = nullptr;
};

// The three lists differ in their functions, their key and the names of their values. With these
// as data, one set of test bodies covers them.
struct ListKind {
  const char* name;
  void (*read)(HANDLE, Cfg_ProfileEntry**, DWORD*);
  void (*write)(HANDLE, const Cfg_ProfileEntry*, DWORD);
  const char16_t* key;
  const char16_t* countValue;
  const char16_t* entry0;
  const char16_t* entry1;
};

// Later tests pick entries by position: 0 is the RGB source list, 1 the simulation list and 2 the
// destination list. Reordering the table would make them look under the wrong key.
const ListKind kKinds[] = {
    {"rgb_source", Cfg_ReadRgbSourceProfiles, Cfg_WriteRgbSourceProfiles, u"RGB Source Profiles",
     u"RGBScNum", u"RGBSc0", u"RGBSc1"},
    {"simulation", Cfg_ReadSimulationProfiles, Cfg_WriteSimulationProfiles, u"Simulation Profiles",
     u"ICCSmNum", u"ICCSm0", u"ICCSm1"},
    {"destination", Cfg_ReadDestinationProfiles, Cfg_WriteDestinationProfiles,
     u"Destination Profiles", u"DESTiNum", u"DESTi0", u"DESTi1"},
};

// The order of the path is maker, driver, printer, then the key of the list. The default maker is
// the one that the base fixture restores in teardown.
std::u16string KeyOf(const ListKind& kind, const char16_t* maker = u"ZEPHRA LUMERIS") {
  return std::u16string(u"Software\\") + maker +
         u"\\Quarten PCL XL\\Office MFP\\Printer Resident\\" + kind.key;
}

// One byte value throughout makes entries easy to tell apart, and a fill of 0 stands for an entry
// that was not stored.
Cfg_ProfileEntry Entry(BYTE fill) {
  Cfg_ProfileEntry entry;
  std::memset(entry.Bytes, fill, sizeof entry.Bytes);
  return entry;
}

std::vector<BYTE> BytesOf(const Cfg_ProfileEntry& entry) {
  return std::vector<BYTE>(entry.Bytes, entry.Bytes + sizeof entry.Bytes);
}

class ProfileListTest : public ProfileStoreTest, public ::testing::WithParamInterface<ListKind> {};

// The registry is checked directly before the list is read back, since a writer and a reader that
// shared the same mistake would still agree with each other.
TEST_P(ProfileListTest, written_list_has_the_stored_layout_and_reads_back) {
  const ListKind& kind = GetParam();
  Cfg_ProfileEntry entries[2] = {Entry(0x11), Entry(0x22)};
  kind.write(printer_, entries, 2);

  std::vector<BYTE> value;
  DWORD type = 0;
  ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, KeyOf(kind), kind.countValue, &value, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // The count is a DWORD with its low byte first, so 2 is stored as 2, 0, 0, 0.
  EXPECT_EQ(value, (std::vector<BYTE>{2, 0, 0, 0}));
  // Value names count from 0, so the name ending in 1 holds the second entry.
  ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, KeyOf(kind), kind.entry1, &value, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(value, BytesOf(entries[1]));

  Cfg_ProfileEntry* list = nullptr;
  DWORD count = 0;
  kind.read(printer_, &list, &count);
  ASSERT_NE(list, nullptr);
  // The reader allocates the full list size whatever the count says, which is why list[2] can be
  // looked at below although just two entries are stored.
  EXPECT_EQ(LocalSize(list), static_cast<SIZE_T>(CFG_PROFILE_LIST_SIZE));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(BytesOf(list[0]), BytesOf(entries[0]));
  EXPECT_EQ(BytesOf(list[1]), BytesOf(entries[1]));
  EXPECT_EQ(BytesOf(list[2]), BytesOf(Entry(0)));
  Cfg_FreeProfileList(list);
}

// The stored count is reported even when entries behind it are missing: with a count of 2 and one
// stored entry, the second stays zero. Counts of 20 and 0xFFFFFFFF are cut to the list size, so a
// caller that loops up to the count stays inside the allocation.
TEST_P(ProfileListTest, missing_entries_stay_zero_and_counts_stop_at_the_list_size) {
  const ListKind& kind = GetParam();
  struct Case {
    DWORD stored;
    DWORD expected;
  } cases[] = {{2, 2},
               {CFG_PROFILE_LIST_ENTRIES, CFG_PROFILE_LIST_ENTRIES},
               {20, CFG_PROFILE_LIST_ENTRIES},
               {0xFFFFFFFF, CFG_PROFILE_LIST_ENTRIES}};
  Cfg_ProfileEntry first = Entry(0x5A);
  ASSERT_TRUE(
      WriteValue(HKEY_CURRENT_USER, KeyOf(kind), kind.entry0, REG_BINARY, first.Bytes, 172));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored count " << c.stored);
    ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, KeyOf(kind), kind.countValue, c.stored));
    Cfg_ProfileEntry* list = nullptr;
    DWORD count = 0;
    kind.read(printer_, &list, &count);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, c.expected);
    EXPECT_EQ(BytesOf(list[0]), BytesOf(first));
    EXPECT_EQ(BytesOf(list[1]), BytesOf(Entry(0)));
    Cfg_FreeProfileList(list);
  }
}

TEST_P(ProfileListTest, missing_key_or_count_leaves_the_callers_count) {
  const ListKind& kind = GetParam();
  // The pass without a key has to come first, because the key made by the second pass remains for
  // the rest of the test.
  for (bool withKey : {false, true}) {
    SCOPED_TRACE(withKey ? "key without count" : "no key");
    if (withKey) {
      ASSERT_TRUE(WriteText(HKEY_CURRENT_USER, KeyOf(kind), u"Other", u"x"));
    }
    Cfg_ProfileEntry* list = nullptr;
    // The 7 is a marker: the reader does not write the count when none is stored. A caller must
    // therefore set it beforehand, as the list itself is allocated and zeroed even then.
    DWORD count = 7;
    kind.read(printer_, &list, &count);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(BytesOf(list[0]), BytesOf(Entry(0)));
    Cfg_FreeProfileList(list);
  }
}

// The names become part of the test names, where letters, digits and underscores are allowed,
// hence spellings such as "rgb_source".
INSTANTIATE_TEST_SUITE_P(Lists, ProfileListTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The profile lists belong to the process user even when the thread works
// for a client.
TEST_F(ProfileStoreTest, lists_use_the_process_users_hive_while_impersonating) {
  ASSERT_TRUE(Plat_ImpersonateUser(kClientUser));
  Cfg_ProfileEntry entry = Entry(0x33);
  Cfg_WriteRgbSourceProfiles(printer_, &entry, 1);
  Plat_RevertToSelf();
  // Both checks name the hive by SID under HKEY_USERS, so their answer does not depend on which
  // user the thread is at that moment.
  EXPECT_TRUE(KeyExists(HKEY_USERS, std::u16string(kProcessUser) + u"\\" + KeyOf(kKinds[0])));
  EXPECT_FALSE(KeyExists(HKEY_USERS, std::u16string(kClientUser) + u"\\" + KeyOf(kKinds[0])));
}

TEST_F(ProfileStoreTest, writer_stores_no_more_entries_than_a_list_holds) {
  std::vector<Cfg_ProfileEntry> entries(CFG_PROFILE_LIST_ENTRIES, Entry(0x44));
  // The count of 40 is larger than the array behind it, which holds just one full list. The writer
  // has to cut the count before it reads entries, or it would run past the end of the vector.
  Cfg_WriteSimulationProfiles(printer_, entries.data(), 40);
  std::vector<BYTE> value;
  ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, KeyOf(kKinds[1]), u"ICCSmNum", &value));
  EXPECT_EQ(value, (std::vector<BYTE>{CFG_PROFILE_LIST_ENTRIES, 0, 0, 0}));
  // The last entry of a full list is number 11 because numbering starts at 0, so a value numbered
  // 12 would be one too many.
  EXPECT_TRUE(ReadValue(HKEY_CURRENT_USER, KeyOf(kKinds[1]), u"ICCSm11", &value));
  EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, KeyOf(kKinds[1]), u"ICCSm12", &value));
}

TEST_F(ProfileStoreTest, maker_name_leads_the_key_path) {
  // The maker name is set for the process rather than passed with each call. The base fixture puts
  // the usual one back.
  Cfg_SetMakerName(u"Other Maker");
  Cfg_ProfileEntry entry = Entry(0x55);
  Cfg_WriteDestinationProfiles(printer_, &entry, 1);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, KeyOf(kKinds[2], u"Other Maker")));
}

TEST_F(ProfileStoreTest, unreadable_printer_writes_nothing_and_reads_an_empty_list) {
  HANDLE closed = nullptr;  // what a failed OpenPrinterW leaves
  Cfg_ProfileEntry entry = Entry(0x66);
  Cfg_WriteRgbSourceProfiles(closed, &entry, 1);
  // The check is made at the maker's level, above driver and printer, so it would also catch a
  // path that was created halfway.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\ZEPHRA LUMERIS"));
  Cfg_ProfileEntry* list = nullptr;
  DWORD count = 3;
  Cfg_ReadRgbSourceProfiles(closed, &list, &count);
  ASSERT_NE(list, nullptr);
  // As with a missing key, the caller's count is kept and a list is still handed out, which has to
  // be freed.
  EXPECT_EQ(count, 3u);
  Cfg_FreeProfileList(list);
  Cfg_FreeProfileList(nullptr);
}

TEST_F(ProfileStoreTest, printer_and_driver_names_come_from_the_handle) {
  WCHAR name[64];
  ASSERT_TRUE(Ui_GetPrinterName(printer_, name, 64));
  EXPECT_EQ(std::u16string(name), kProfilePrinter);
  ASSERT_TRUE(Ui_GetDriverName(printer_, name, 64));
  EXPECT_EQ(std::u16string(name), kProfileDriver);
  // The capacity counts the terminator: 5 leaves room for the four characters "Quar". A name cut
  // short still counts as success, so the result does not tell a caller that something is missing.
  ASSERT_TRUE(Ui_GetDriverName(printer_, name, 5));
  EXPECT_EQ(std::u16string(name), u"Quar");
  EXPECT_FALSE(Ui_GetPrinterName(nullptr, name, 64));
}

}  // namespace
}  // namespace user_store_test
