// The inter-sheet list store: layout in the registry, tolerant reading,
// bounded counts, copy and free.
#include <cstring>
#include <memory>

#include "common/inter_sheet_list.h"
#include "tests/common/user_store/user_store_fixture.h"

namespace user_store_test {
namespace {

// These names make up the registry path of a list, where the driver comes before the printer. The
// store functions take the printer before the driver, so the two orders must not be mixed up.
constexpr char16_t kMaker[] = u"Maker";
constexpr char16_t kDriver[] = u"Quarten PCL XL";
constexpr char16_t kPrinter[] = u"Office MFP";

// Gives the path below the hive, so the same text serves HKEY_CURRENT_USER and, after a user's
// SID, HKEY_USERS. List 3 of kPrinter is Software\Maker\Quarten PCL XL\Office MFP\InterSheetList3.
std::u16string ListPath(const char16_t* printer, int list) {
  return std::u16string(u"Software\\Maker\\Quarten PCL XL\\") + printer + u"\\InterSheetList" +
         quarten_test::W(std::to_string(list));
}

// Releases a list through the store's own free function, which also has to take care of the
// separately allocated rows. Lists made here and lists returned by the store are owned the same
// way.
struct ListFreer {
  void operator()(Pop_PerPageList* list) const { Cfg_FreeInterSheetList(list); }
};
using ListPtr = std::unique_ptr<Pop_PerPageList, ListFreer>;

// A list with a name, `rows` rows whose page texts are "1", "2", ... and
// recognisable tab settings.
ListPtr MakeList(const char16_t* name, uint32_t rows) {
  // GPTR memory is zeroed, so fields not set below compare as zeros and texts copied without a
  // terminator still end properly.
  ListPtr list(static_cast<Pop_PerPageList*>(GlobalAlloc(GPTR, sizeof(Pop_PerPageList))));
  // The terminator is copied along. The name field holds 17 units and nothing is checked here, so
  // names may have at most 16 characters.
  std::memcpy(list->Head.szName, name, (std::char_traits<char16_t>::length(name) + 1) * 2);
  list->Head.nRowCount = rows;
  list->Head.TabSetting1.nPaperCode = 9;
  list->Head.TabSetting1.nTabsPerSet = 5;
  list->Head.TabSetting2.nGap = 3;
  // With no rows pRows stays null; the store treats a null pointer with a count of 0 as a valid
  // empty list.
  if (rows) {
    list->pRows = static_cast<Pop_PerPageRow*>(GlobalAlloc(GPTR, rows * sizeof(Pop_PerPageRow)));
    for (uint32_t i = 0; i < rows; ++i) {
      std::u16string pages = quarten_test::W(std::to_string(i + 1));
      std::memcpy(list->pRows[i].szPageNumber, pages.c_str(), pages.size() * 2);
      list->pRows[i].nPrintType = static_cast<int32_t>(i);
      // Puts a different mark deep inside the text of each row, so a row that was cut short or
      // swapped with another shows up in the byte comparisons.
      list->pRows[i].TabText.szText[250] = static_cast<WCHAR>(0xA0 + i);
    }
  }
  return list;
}

std::vector<BYTE> Bytes(const void* data, size_t size) {
  auto* p = static_cast<const BYTE*>(data);
  return std::vector<BYTE>(p, p + size);
}

// Reads up to the first zero unit with no limit of its own, so it relies on the name being
// terminated within its field.
std::u16string NameOf(const Pop_PerPageList& list) {
  WCHAR name[POP_PER_PAGE_NAME_CHARS];
  std::memcpy(name, list.Head.szName, sizeof name);
  return std::u16string(name, std::char_traits<char16_t>::length(name));
}

using InterSheetTest = UserStoreTest;

TEST_F(InterSheetTest, written_list_has_the_stored_layout_and_reads_back_whole) {
  ListPtr list = MakeList(u"Chapters", 2);
  ASSERT_TRUE(Cfg_WriteInterSheetList(kMaker, kPrinter, kDriver, 3, list.get()));

  const std::u16string path = ListPath(kPrinter, 3);
  std::vector<BYTE> value;
  DWORD type = 0;
  ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, path, u"InterSheetListName", &value, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Eight characters and the terminator are nine units, hence 18 bytes.
  EXPECT_EQ(value, Bytes(u"Chapters", 18));
  ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, path, u"ISPageListNum", &value, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, (std::vector<BYTE>{2, 0, 0, 0}));
  // Value names count from 1 while the rows count from 0, so row 0 is stored as ISPageListData1.
  // The check after the loop makes sure that no ISPageListData0 exists.
  for (int i = 0; i < 2; ++i) {
    const char16_t* name = i == 0 ? u"ISPageListData1" : u"ISPageListData2";
    ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, path, name, &value, &type));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(value, Bytes(&list->pRows[i], sizeof(Pop_PerPageRow)));
  }
  EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, path, u"ISPageListData0", &value));
  ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, path, u"TabSettingData1", &value));
  EXPECT_EQ(value, Bytes(&list->Head.TabSetting1, 36));
  ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, path, u"TabSettingData2", &value));
  EXPECT_EQ(value, Bytes(&list->Head.TabSetting2, 36));

  ListPtr back(Cfg_ReadInterSheetList(kMaker, kPrinter, kDriver, 3));
  ASSERT_TRUE(back);
  ASSERT_EQ(uint32_t{back->Head.nRowCount}, 2u);
  // Head and rows are compared as raw bytes, so a field lost on the way through the registry is
  // noticed even if no line here names it.
  EXPECT_EQ(Bytes(&back->Head, 114), Bytes(&list->Head, 114));
  EXPECT_EQ(Bytes(back->pRows, 2 * sizeof(Pop_PerPageRow)),
            Bytes(list->pRows, 2 * sizeof(Pop_PerPageRow)));
}

// A network printer's name begins with two backslashes; its per-user values
// live under the name without them, whichever form the caller holds.
TEST_F(InterSheetTest, network_printer_name_is_stored_without_leading_backslashes) {
  ListPtr list = MakeList(u"Net", 1);
  // Written under the name with the backslashes and read back without them, so both forms must
  // lead to the same key. The backslash inside the name remains and makes Office a subkey of
  // server.
  ASSERT_TRUE(Cfg_WriteInterSheetList(kMaker, u"\\\\server\\Office", kDriver, 1, list.get()));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, ListPath(u"server\\Office", 1)));
  ListPtr back(Cfg_ReadInterSheetList(kMaker, u"server\\Office", kDriver, 1));
  EXPECT_EQ(NameOf(*back), u"Net");
  EXPECT_EQ(uint32_t{back->Head.nRowCount}, 1u);
}

TEST_F(InterSheetTest, impersonated_caller_stores_in_the_clients_hive) {
  ASSERT_TRUE(Plat_ImpersonateUser(kClientUser));
  ListPtr list = MakeList(u"Client", 1);
  ASSERT_TRUE(Cfg_WriteInterSheetList(kMaker, kPrinter, kDriver, 2, list.get()));
  ListPtr back(Cfg_ReadInterSheetList(kMaker, kPrinter, kDriver, 2));
  EXPECT_EQ(NameOf(*back), u"Client");
  // Writing and reading both happen as the client. The hives are checked after the revert, when
  // HKEY_CURRENT_USER is the process user's own again and must not have received the list.
  Plat_RevertToSelf();
  EXPECT_TRUE(KeyExists(HKEY_USERS, std::u16string(kClientUser) + u"\\" + ListPath(kPrinter, 2)));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, ListPath(kPrinter, 2)));
}

TEST_F(InterSheetTest, reading_a_list_never_written_creates_its_empty_key) {
  // A list that does not exist is no failure: the caller gets an allocated list of zeros that it
  // must free. The read opens its key by creating it, so the key exists afterwards.
  ListPtr back(Cfg_ReadInterSheetList(kMaker, kPrinter, kDriver, 7));
  ASSERT_TRUE(back);
  EXPECT_EQ(NameOf(*back), u"");
  EXPECT_EQ(uint32_t{back->Head.nRowCount}, 0u);
  EXPECT_EQ(back->pRows, nullptr);
  EXPECT_EQ(Bytes(&back->Head, 114), std::vector<BYTE>(114, 0));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, ListPath(kPrinter, 7)));
}

// The stored count is outside input: the rows end at the first missing row,
// and no count makes the reader allocate beyond what a list holds.
TEST_F(InterSheetTest, stored_count_is_bounded_by_the_rows_present_and_the_list_size) {
  // The smallest of three numbers decides: the stored count, the rows present and the maximum. A
  // count of 3 with two rows gives 2, and a count of 1 with two rows gives 1 although another row
  // is there.
  struct Case {
    DWORD storedCount;
    uint32_t rowsPresent;
    uint32_t expectedRows;
  } cases[] = {
      {3, 2, 2},
      {0xFFFFFFFF, 2, 2},
      {POP_PER_PAGE_ROWS_MAX + 1, POP_PER_PAGE_ROWS_MAX + 1, POP_PER_PAGE_ROWS_MAX},
      {1, 2, 1},
  };
  int list = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.storedCount << ", rows " << c.rowsPresent);
    // Each case uses a list number of its own, so rows stored by an earlier case cannot add to the
    // rows present.
    ++list;
    const std::u16string path = ListPath(kPrinter, list);
    // This write has to come first, because it creates the key that RegOpenKeyExW can only open.
    ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, path, u"ISPageListNum", c.storedCount));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    Pop_PerPageRow row{};
    for (uint32_t i = 1; i <= c.rowsPresent; ++i) {
      // Each row carries its own number, so the check on the last row, such as 2 in pRows[1],
      // shows that the rows arrived in order.
      row.nPrintType = static_cast<int32_t>(i);
      std::u16string name = u"ISPageListData" + quarten_test::W(std::to_string(i));
      ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<BYTE*>(&row),
                               sizeof row),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
    ListPtr back(Cfg_ReadInterSheetList(kMaker, kPrinter, kDriver, list));
    ASSERT_TRUE(back);
    ASSERT_EQ(uint32_t{back->Head.nRowCount}, c.expectedRows);
    ASSERT_NE(back->pRows, nullptr);
    // GlobalSize may report more than was requested, so the size is checked as a range. The upper
    // limit is what catches an allocation made from a stored count of 0xFFFFFFFF.
    EXPECT_GE(GlobalSize(back->pRows), c.expectedRows * sizeof(Pop_PerPageRow));
    EXPECT_LE(GlobalSize(back->pRows), POP_PER_PAGE_ROWS_MAX * sizeof(Pop_PerPageRow));
    EXPECT_EQ(int32_t{back->pRows[c.expectedRows - 1].nPrintType},
              static_cast<int32_t>(c.expectedRows));
  }
}

TEST_F(InterSheetTest, damaged_head_values_read_as_zeros_and_a_terminated_name) {
  const std::u16string path = ListPath(kPrinter, 1);
  // A name of 17 characters stored without terminator fills the field; a
  // longer one does not fit at all.
  ASSERT_TRUE(
      WriteValue(HKEY_CURRENT_USER, path, u"InterSheetListName", REG_SZ, u"ABCDEFGHIJKLMNOPQ", 34));
  // Two bytes under a REG_DWORD type are not a whole count, so the count reads as 0 and not as 5.
  uint16_t shortCount = 5;
  ASSERT_TRUE(WriteValue(HKEY_CURRENT_USER, path, u"ISPageListNum", REG_DWORD, &shortCount, 2));
  // Forty bytes do not fit the 36 of the setting. The result is all zeros, not the first 36 bytes.
  ASSERT_TRUE(WriteValue(HKEY_CURRENT_USER, path, u"TabSettingData1", REG_BINARY,
                         std::vector<BYTE>(40, 7).data(), 40));
  ListPtr back(Cfg_ReadInterSheetList(kMaker, kPrinter, kDriver, 1));
  // The 17 characters fill the field to the last unit, so the final Q gives way to the terminator.
  EXPECT_EQ(NameOf(*back), u"ABCDEFGHIJKLMNOP");
  EXPECT_EQ(uint32_t{back->Head.nRowCount}, 0u);
  EXPECT_EQ(Bytes(&back->Head.TabSetting1, 36), std::vector<BYTE>(36, 0));

  // These 33 characters are more than the field can take, and the name then reads as empty instead
  // of being cut.
  ASSERT_TRUE(WriteText(HKEY_CURRENT_USER, path, u"InterSheetListName",
                        u"A name far too long for the field"));
  back.reset(Cfg_ReadInterSheetList(kMaker, kPrinter, kDriver, 1));
  EXPECT_EQ(NameOf(*back), u"");
}

TEST_F(InterSheetTest, shorter_list_hides_the_rows_of_an_earlier_longer_one) {
  // The temporary list lives until the end of the full statement, so the pointer passed to the
  // write stays valid during the call.
  ASSERT_TRUE(Cfg_WriteInterSheetList(kMaker, kPrinter, kDriver, 1, MakeList(u"Long", 3).get()));
  ASSERT_TRUE(Cfg_WriteInterSheetList(kMaker, kPrinter, kDriver, 1, MakeList(u"Short", 1).get()));
  ListPtr back(Cfg_ReadInterSheetList(kMaker, kPrinter, kDriver, 1));
  EXPECT_EQ(NameOf(*back), u"Short");
  EXPECT_EQ(uint32_t{back->Head.nRowCount}, 1u);
  std::vector<BYTE> value;
  // Writing a shorter list does not delete old rows, so row 3 of the long list is still stored.
  // Only the count of 1 keeps the reader from returning it, which is why the count must be written
  // every time.
  EXPECT_TRUE(ReadValue(HKEY_CURRENT_USER, ListPath(kPrinter, 1), u"ISPageListData3", &value));
}

TEST_F(InterSheetTest, inconsistent_list_is_not_written) {
  ListPtr noRows = MakeList(u"Broken", 0);
  // A count of 2 without any rows would make the writer read through a null pointer, so it has to
  // compare the two before it starts.
  noRows->Head.nRowCount = 2;
  EXPECT_FALSE(Cfg_WriteInterSheetList(kMaker, kPrinter, kDriver, 1, noRows.get()));
  ListPtr tooMany = MakeList(u"Huge", 1);
  // Only one row is allocated here, so the count must be refused before any row is read.
  tooMany->Head.nRowCount = POP_PER_PAGE_ROWS_MAX + 1;
  EXPECT_FALSE(Cfg_WriteInterSheetList(kMaker, kPrinter, kDriver, 1, tooMany.get()));
  EXPECT_FALSE(Cfg_WriteInterSheetList(kMaker, kPrinter, kDriver, 1, nullptr));
  EXPECT_FALSE(Cfg_WriteInterSheetList(kMaker, nullptr, kDriver, 1, MakeList(u"X", 0).get()));
  // The refused writes must not leave an empty key behind, so the arguments have to be checked
  // before the key is created.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, ListPath(kPrinter, 1)));
}

TEST_F(InterSheetTest, copy_is_deep_and_free_takes_null) {
  ListPtr list = MakeList(u"Original", 2);
  ListPtr copy(Cfg_CopyInterSheetList(list.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(Bytes(&copy->Head, 114), Bytes(&list->Head, 114));
  ASSERT_NE(copy->pRows, list->pRows);
  EXPECT_EQ(Bytes(copy->pRows, 2 * sizeof(Pop_PerPageRow)),
            Bytes(list->pRows, 2 * sizeof(Pop_PerPageRow)));
  // A change to the original after copying must not show in the copy, whose first row keeps the
  // print type 0 that MakeList gave it.
  list->pRows[0].nPrintType = 99;
  EXPECT_EQ(int32_t{copy->pRows[0].nPrintType}, 0);

  // The source is freed at the end of this statement, so the copy has to stand on its own. Having
  // no rows, it keeps a null row pointer.
  ListPtr empty(Cfg_CopyInterSheetList(MakeList(u"Empty", 0).get()));
  EXPECT_EQ(empty->pRows, nullptr);
  EXPECT_EQ(Cfg_CopyInterSheetList(nullptr), nullptr);
  Cfg_FreeInterSheetList(nullptr);
}

}  // namespace
}  // namespace user_store_test
