// Records the pages and popups share: the device's paper register built
// from the papers the device reports, the parameter block of stand-alone
// popups, and the small text and file-name helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "uiproc/framework/device_paper_block.h"
#include "uiproc/framework/popup_param.h"
#include "uiproc/framework/text_utils.h"

namespace {

// Width and length default to 2100 by 2970, so a case about ordering or names needs to give just a
// name and an order.
struct Item {
  const char* name;
  LONG order;
  LONG width = 2100;
  LONG length = 2970;
};

// A block of 20 device items; the rest stay unnamed.
void Fill(Cfg_DevicePaperItem (&items)[CFG_DEVICE_PAPER_ITEMS], std::initializer_list<Item> list) {
  // Zeroing the whole array gives the items past the end of the list empty names, which the
  // register skips. The list must not be longer than the array, since nothing here checks the
  // index.
  std::memset(items, 0, sizeof items);
  int i = 0;
  for (const Item& item : list) {
    std::strncpy(items[i].szName, item.name, sizeof items[i].szName);
    items[i].nDisplayOrder = item.order;
    items[i].nWidth = item.width;
    items[i].nLength = item.length;
    ++i;
  }
}

// Joins the names of the shared register's rows with commas, in row order, so one string
// comparison checks both which papers were kept and their order. It reflects the latest
// Ui_BuildCustomPaperData call and gives an empty string when there are no rows.
std::string RowNames() {
  const Cfg_DevicePaperData* block = Ui_GetCustomPaperBlock();
  std::string names;
  for (int r = 0; r < Cfg_DevicePaperCount(block); ++r) {
    if (!names.empty()) names += ",";
    names += block->Rows[r].szName;
  }
  return names;
}

TEST(DevicePaperRegisterTest, rows_follow_the_display_order_from_offset_12) {
  Cfg_DevicePaperItem items[CFG_DEVICE_PAPER_ITEMS];
  // The orders 30, -5 and 7 are given out of sequence and include a negative one, so the rows must
  // come out by signed value: -5, 7, 30.
  Fill(items, {{"Third", 30, 1000, 1480}, {"First", -5, 2100, 2970}, {"Second", 7, 1820, 2570}});
  Ui_BuildCustomPaperData(items);
  EXPECT_EQ(RowNames(), "First,Second,Third");

  // The bytes as the rendering side reads them.
  const auto* bytes = reinterpret_cast<const BYTE*>(Ui_GetCustomPaperBlock());
  // Copies the four bytes out instead of casting the pointer, so any offset can be read whatever
  // its alignment.
  auto u32 = [&](size_t at) {
    DWORD v;
    std::memcpy(&v, bytes + at, 4);
    return v;
  };
  EXPECT_EQ(u32(4), 3u);
  EXPECT_EQ(u32(8), 3u);
  // Rows start at byte 12 and take 112 bytes each, so row 1 starts at 124. These numbers are
  // written out rather than taken from the struct, so a change in its layout fails here.
  const size_t row1 = 12 + 112;
  EXPECT_EQ(u32(row1), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + row1 + 4), "Second");
  EXPECT_EQ(u32(row1 + 56), 1820u);  // width
  EXPECT_EQ(u32(row1 + 60), 2570u);  // length
  // The paper id is a 16-bit value at offset 104 of its row. It is 521 plus the row index, not the
  // item index: "Second" was given as item 2 but is row 1, so its id is 522.
  WORD id;
  std::memcpy(&id, bytes + row1 + 104, 2);
  EXPECT_EQ(id, 522);
  std::memcpy(&id, bytes + 12 + 104, 2);
  EXPECT_EQ(id, 521);
}

TEST(DevicePaperRegisterTest, duplicates_and_unnamed_items_follow_the_rules) {
  // The braced item lists live as long as the array because Case is an aggregate. Giving Case a
  // constructor that takes the list would leave the stored lists dangling.
  struct Case {
    const char* what;
    std::initializer_list<Item> items;
    const char* rows;
  } cases[] = {
      {"same order: only the first", {{"A", 1}, {"B", 1}, {"C", 2}}, "A,C"},
      {"unnamed items are skipped", {{"", 0}, {"A", 4}, {"", 1}, {"B", 3}}, "B,A"},
      // "A" at index 2 comes first (order 1) and is row 0; the later "A" at
      // index 0 sees no row below its index 0, so it stays.
      {"same name, earlier row not below the index", {{"A", 5}, {"B", 3}, {"A", 1}}, "A,B,A"},
      // "A" at index 0 is row 0; "A" at index 2 finds it among rows 0..1.
      {"same name, earlier row below the index", {{"A", 1}, {"B", 3}, {"A", 5}}, "A,B"},
      {"no items", {}, ""},
  };
  for (const Case& c : cases) {
    Cfg_DevicePaperItem items[CFG_DEVICE_PAPER_ITEMS];
    Fill(items, c.items);
    Ui_BuildCustomPaperData(items);
    EXPECT_EQ(RowNames(), c.rows) << c.what;
    // The block carries its row count twice, and both must agree even after items were dropped or
    // when no row is left.
    EXPECT_EQ(Ui_GetCustomPaperBlock()->nCount, Ui_GetCustomPaperBlock()->nCount2) << c.what;
  }
  // A null item array is accepted and means no papers.
  Ui_BuildCustomPaperData(nullptr);
  EXPECT_EQ(RowNames(), "");
}

TEST(DevicePaperRegisterTest, twenty_papers_and_long_names_fit_the_register) {
  Cfg_DevicePaperItem items[CFG_DEVICE_PAPER_ITEMS];
  std::memset(items, 0, sizeof items);
  for (int i = 0; i < CFG_DEVICE_PAPER_ITEMS; ++i) {
    std::memset(items[i].szName, 'a' + i, sizeof items[i].szName);  // not terminated
    // Orders fall as the index rises, so the rows run against the input: item 19 has order 1 and
    // item 2 has order 18. With the two extremes set below, item 1 comes first, then items 19 down
    // to 2, and item 0 last.
    items[i].nDisplayOrder = CFG_DEVICE_PAPER_ITEMS - i;
  }
  // Display orders far apart must not cost a walk over every number between.
  items[0].nDisplayOrder = INT32_MAX;
  items[1].nDisplayOrder = INT32_MIN;
  Ui_BuildCustomPaperData(items);
  const Cfg_DevicePaperData* block = Ui_GetCustomPaperBlock();
  ASSERT_EQ(block->nCount, 20u);
  // The unterminated item name is cut to 47 characters, so that a terminator follows it in the
  // row.
  EXPECT_EQ(std::strlen(block->Rows[0].szName), 47u);
  EXPECT_EQ(block->Rows[0].szName[0], 'b');
  EXPECT_EQ(block->Rows[19].szName[0], 'a');
  EXPECT_EQ(block->Rows[19].wPaperId, 540);
  // A tray names its paper in full, as the device reported it: the row that
  // keeps the name cut is the tray's.
  CHAR whole[CFG_DEVICE_PAPER_ITEM_NAME_SIZE] = {};
  // Fills all but the last byte, which stays zero, so the tray's name is terminated and longer
  // than the 47 characters the row kept.
  std::memset(whole, 'b', sizeof whole - 1);
  EXPECT_EQ(Ui_CustomPaperAddId(3, whole), 1);
  EXPECT_EQ(block->Rows[0].dwTrays[0], 3u);
  CHAR name[CFG_DEVICE_PAPER_NAME_SIZE];
  EXPECT_EQ(Ui_CustomPaperNameById(3, name), 1);
  EXPECT_EQ(std::string(name), std::string(47, 'b'));
}

TEST(DevicePaperRegisterTest, trays_are_stored_and_found_by_name) {
  Cfg_DevicePaperItem items[CFG_DEVICE_PAPER_ITEMS];
  Fill(items, {{"Card", 1}, {"Thin", 2}});
  Ui_BuildCustomPaperData(items);
  // Trays 0 and 21 are refused even though the paper exists; tray 20 is accepted in the printer
  // test below.
  EXPECT_EQ(Ui_CustomPaperAddId(0, "Card"), 0);
  EXPECT_EQ(Ui_CustomPaperAddId(21, "Card"), 0);
  EXPECT_EQ(Ui_CustomPaperAddId(3, ""), 0);
  EXPECT_EQ(Ui_CustomPaperAddId(3, "card"), 0);  // names compare exactly
  for (int tray = 1; tray <= 10; ++tray) EXPECT_EQ(Ui_CustomPaperAddId(tray, "Card"), 1);
  EXPECT_EQ(Ui_CustomPaperAddId(11, "Card"), 0);  // ten slots taken
  // The limit of ten trays is per row: tray 11 was refused on "Card" but still fits on "Thin".
  EXPECT_EQ(Ui_CustomPaperAddId(11, "Thin"), 1);

  CHAR name[CFG_DEVICE_PAPER_NAME_SIZE];
  EXPECT_EQ(Ui_CustomPaperNameById(11, name), 1);
  EXPECT_STREQ(name, "Thin");
  EXPECT_EQ(Ui_CustomPaperNameById(4, name), 1);
  EXPECT_STREQ(name, "Card");
  EXPECT_EQ(Ui_CustomPaperNameById(12, name), 0);
  // A failed lookup empties the output; the buffer still held "Card" from the call before.
  EXPECT_STREQ(name, "");
  EXPECT_EQ(Ui_CustomPaperNameById(0, name), 0);  // a free slot is no tray
}

class DevicePaperPrinterTest : public quarten_test::StateRootTest {};

TEST_F(DevicePaperPrinterTest, the_register_goes_to_the_printer_and_back_whole) {
  HANDLE printer = quarten_test::OpenTestPrinter({});
  ASSERT_NE(printer, nullptr);
  Cfg_DevicePaperItem items[CFG_DEVICE_PAPER_ITEMS];
  std::memset(items, 0, sizeof items);
  for (int i = 0; i < CFG_DEVICE_PAPER_ITEMS; ++i) {
    items[i].szName[0] = static_cast<CHAR>('A' + i);
    items[i].nDisplayOrder = i;
  }
  Ui_BuildCustomPaperData(items);
  // Uses the highest tray on the last row, "T" being 'A' + 19, so a register cut short on its way
  // to the printer or back would lose it.
  ASSERT_EQ(Ui_CustomPaperAddId(20, "T"), 1);
  ASSERT_TRUE(Ui_WriteCustomPaperData(printer));

  // The shared reader (the one the job header uses) sees all 20 rows.
  Cfg_DevicePaperData back;
  // The reader returns 0 on success and -1 on a null argument, unlike the other register calls
  // here, where a nonzero result means success.
  ASSERT_EQ(Ui_ReadCustomPaperData(printer, &back), 0);
  EXPECT_EQ(std::memcmp(&back, Ui_GetCustomPaperBlock(), sizeof back), 0);
  EXPECT_EQ(Cfg_DevicePaperCount(&back), 20);
  EXPECT_STREQ(back.Rows[19].szName, "T");
  EXPECT_EQ(back.Rows[19].dwTrays[0], 20u);

  EXPECT_EQ(Ui_ReadCustomPaperData(nullptr, &back), -1);
  EXPECT_EQ(Ui_ReadCustomPaperData(printer, nullptr), -1);
  EXPECT_FALSE(Ui_WriteCustomPaperData(nullptr));
  ClosePrinter(printer);
}

TEST(PopupParamTest, init_data_and_items_refuse_what_the_block_cannot_hold) {
  Ui_PopupParam block;
  EXPECT_EQ(Ui_PopupParamInit(nullptr, 1, 1), 0);
  EXPECT_EQ(Ui_PopupParamInit(&block, 0, 1), 0);
  EXPECT_EQ(Ui_PopupParamInit(&block, 1, 0), 0);
  // A count of 11 is refused, and so is 0.
  EXPECT_EQ(Ui_PopupParamInit(&block, 1, 11), 0);
  ASSERT_EQ(Ui_PopupParamInit(&block, 7, 3), 1);
  EXPECT_EQ(std::memcmp(&block.Marker, "PPOP", 4), 0);

  int data = 0, item = 0;
  EXPECT_EQ(Ui_PopupParamSetData(&block, 0, &data), 0);
  EXPECT_EQ(Ui_PopupParamSetData(&block, 5, nullptr), 0);
  ASSERT_EQ(Ui_PopupParamSetData(&block, 5, &data), 1);
  // Asking with id 0 returns the data whatever id it was stored under; any other id must match.
  // Storing under id 0 is refused, which keeps 0 free for this use.
  EXPECT_EQ(Ui_PopupParamGetData(&block, 0), &data);
  EXPECT_EQ(Ui_PopupParamGetData(&block, 5), &data);
  EXPECT_EQ(Ui_PopupParamGetData(&block, 6), nullptr);

  EXPECT_EQ(Ui_PopupParamSetItem(&block, 2, &item), 1);
  EXPECT_EQ(Ui_PopupParamSetItem(&block, 3, &item), 0);  // index 3 on a count of 3
  EXPECT_EQ(Ui_PopupParamSetItem(&block, 11, &item), 0);
  EXPECT_EQ(Ui_PopupParamSetItem(&block, 0, nullptr), 0);
  EXPECT_EQ(Ui_PopupParamGetItem(&block, 2), &item);
  EXPECT_EQ(Ui_PopupParamGetItem(&block, 3), nullptr);

  // Here too 0 accepts any block, while another number must equal the one given to init, which was
  // 7.
  EXPECT_EQ(Ui_PopupParamCheck(&block, 0), &block);
  EXPECT_EQ(Ui_PopupParamCheck(&block, 7), &block);
  EXPECT_EQ(Ui_PopupParamCheck(&block, 8), nullptr);
  EXPECT_EQ(Ui_PopupParamCheck(nullptr, 0), nullptr);
  // A page context or any other block does not pass for a popup block.
  BYTE other[sizeof(Ui_PopupParam)] = {'P', 'P', 'O', 'Q', 1, 0, 0, 0};
  EXPECT_EQ(Ui_PopupParamCheck(other, 0), nullptr);
  block.Count = 200;  // damaged: never trusted to index the items
  EXPECT_EQ(Ui_PopupParamCheck(&block, 7), nullptr);
  // Index 50 is below the damaged count of 200, so comparing it with Count alone would let it
  // through.
  EXPECT_EQ(Ui_PopupParamGetItem(&block, 50), nullptr);
}

TEST(TextUtilsTest, western_text_becomes_utf8_cut_on_whole_characters) {
  // Capacity is in bytes and includes the terminator. Three euro signs need 9 bytes; a capacity of
  // 7 leaves 6 for text, so two are kept whole. Cutting still counts as success and returns 1.
  struct Case {
    const char* source;
    int capacity;
    const char* expected;
  } cases[] = {
      {"abc", 16, "abc"},
      {"caf\xE9", 16, "caf\xC3\xA9"},
      {"\x80", 16, "\xE2\x82\xAC"},  // euro sign: three bytes
      {"caf\xE9", 5, "caf"},         // the two bytes of e-acute do not fit in 4
      {"\x80\x80\x80", 7, "\xE2\x82\xAC\xE2\x82\xAC"},
      {"abc", 1, ""},
  };
  for (const Case& c : cases) {
    CHAR out[32];
    // Filling the buffer with 'x' makes a missing terminator show up as extra characters in the
    // comparison.
    std::memset(out, 'x', sizeof out);
    ASSERT_EQ(Ui_Cp1252ToUtf8(c.source, static_cast<int>(std::strlen(c.source)), out, c.capacity),
              1)
        << c.source;
    EXPECT_STREQ(out, c.expected) << c.source;
  }
  CHAR out[8] = "keep";
  EXPECT_EQ(Ui_Cp1252ToUtf8("", 0, out, 8), 1);
  // Empty input succeeds without writing to the output, not even a terminator, so the old text
  // stays.
  EXPECT_STREQ(out, "keep");
  EXPECT_EQ(Ui_Cp1252ToUtf8(nullptr, 1, out, 8), 0);
  EXPECT_EQ(Ui_Cp1252ToUtf8("a", 1, nullptr, 8), 0);
  EXPECT_EQ(Ui_Cp1252ToUtf8("a", 1, out, 0), 0);
}

TEST(TextUtilsTest, copies_joins_and_splits) {
  WCHAR* copy = Ui_DupString(u"ab");
  ASSERT_NE(copy, nullptr);
  WCHAR* joined = Ui_ConcatStringFree(copy, u"cd");  // frees copy
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(std::u16string(joined), u"abcd");
  EXPECT_EQ(Ui_ConcatStringFree(nullptr, u"x"), nullptr);
  EXPECT_EQ(Ui_ConcatStringFree(joined, nullptr), nullptr);  // joined kept
  // When the second string is null, the call returns null but does not free the first, so it is
  // still owned here and must be released with LocalFree.
  LocalFree(joined);
  EXPECT_EQ(Ui_DupString(nullptr), nullptr);

  // The split is at the first comma, so later ones stay in the second part. Each capacity includes
  // the terminator: with 4, "longer" becomes "lon" and "text" becomes "tex".
  struct Case {
    const char16_t* text;
    int capacity;
    const char16_t* first;
    const char16_t* second;
  } cases[] = {
      {u"key,value", 16, u"key", u"value"}, {u"a,b,c", 16, u"a", u"b,c"},
      {u"no comma", 16, u"", u""},          {u",", 16, u"", u""},
      {u"longer,text", 4, u"lon", u"tex"},
  };
  for (const Case& c : cases) {
    // Both buffers start as "old" to show that text without a comma empties them rather than
    // leaving them as they were.
    WCHAR first[16] = u"old", second[16] = u"old";
    Ui_SplitAtComma(c.text, first, c.capacity, second, c.capacity);
    EXPECT_EQ(std::u16string(first), c.first);
    EXPECT_EQ(std::u16string(second), c.second);
  }
  WCHAR second[8];
  // Either half can be skipped: a null first buffer of size 0 does not stop the second from being
  // filled.
  Ui_SplitAtComma(u"a,b", nullptr, 0, second, 8);
  EXPECT_EQ(std::u16string(second), u"b");
}

TEST(TextUtilsTest, eight_point_three_names) {
  // A valid name has one dot, with one to eight characters before it and one to three after. A
  // space is allowed, while plus, backslash and bar are not.
  struct Case {
    const char16_t* name;
    bool valid;
  } cases[] = {
      {u"ABCDEFGH.TXT", true},
      {u"A.B", true},
      {u"ABCDEFGHI.TXT", false},
      {u"ABCDEFGH", false},
      {u"FORM.TEXT", false},
      {u".TXT", false},
      {u"FORM.", false},
      {u"A.B.C", false},
      {u"A+B.TXT", false},
      {u"A B.TXT", true},
      {u"A\\B.TXT", false},
      {u"A|B.TXT", false},
      {u"\u00C9T\u00C9.TXT", true},  // one byte each in the ANSI code page
      {u"", false},
  };
  // The failure message narrows each UTF-16 unit to one byte, which loses nothing here because the
  // highest one used is U+00C9.
  for (const Case& c : cases)
    EXPECT_EQ(Ui_IsValid83FileName(c.name) != FALSE, c.valid)
        << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
  EXPECT_FALSE(Ui_IsValid83FileName(nullptr));
}

}  // namespace
