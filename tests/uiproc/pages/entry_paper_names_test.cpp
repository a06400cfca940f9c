// The entry paper names of the sheet: the mask of offered entries, and a
// list of them on a page of a real sheet filled, selected and read back
// into the document's choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/option_catalogue.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "uiproc/popups/entry_paper_names.h"
#include "uiproc/popups/page_paper_controls.h"
#include "uiproc/startup/startup_state.h"

namespace pages_test {
namespace {

constexpr int kList = 3017;

TEST(EntryPaperMaskTest, entry_one_is_the_top_bit_and_numbers_outside_are_refused) {
  BYTE mask[32] = {};
  struct Case {
    int n;
    int byte;
    BYTE bit;
  };
  const Case cases[] = {{1, 0, 0x80}, {8, 0, 0x01}, {9, 1, 0x80}, {256, 31, 0x01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::memset(mask, 0, sizeof mask);
    EXPECT_EQ(Pop_SetEntryMaskBit(mask, c.n, true), 1);
    EXPECT_EQ(mask[c.byte], c.bit);
    EXPECT_EQ(Pop_TestEntryMaskBit(mask, c.n), 1);
    EXPECT_EQ(Pop_SetEntryMaskBit(mask, c.n, false), 1);
    EXPECT_EQ(Pop_TestEntryMaskBit(mask, c.n), 0);
  }
  // The "none" row is always offered; numbers past the store are not bits.
  EXPECT_EQ(Pop_TestEntryMaskBit(mask, 0), 1);
  EXPECT_EQ(Pop_TestEntryMaskBit(mask, 257), -1);
  EXPECT_EQ(Pop_TestEntryMaskBit(mask, -1), -1);
  for (int n : {0, 257, -3}) EXPECT_EQ(Pop_SetEntryMaskBit(mask, n, true), 0) << n;
  const BYTE none[32] = {};
  EXPECT_EQ(std::memcmp(mask, none, sizeof mask), 0);
  // A range sets the first n bits and no more.
  Pop_SetEntryMaskRange(mask, 10);
  EXPECT_EQ(mask[0], 0xFF);
  EXPECT_EQ(mask[1], 0xC0);
  EXPECT_EQ(mask[2], 0x00);
  Pop_SetEntryMaskRange(mask, 300);
  for (BYTE b : mask) EXPECT_EQ(b, 0xFF);
}

class EntryPaperListTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The model's text of the "none" item, after the library's start-up
    // state (made on first use, it starts from empty texts).
    Ui_StartupStateOf();
    auto* none = reinterpret_cast<Cfg_TextRow*>(Cfg_GetBuiltinRows("SelectEntryPaperName"));
    ASSERT_NE(none, nullptr);
    std::memcpy(none->Text, u"Not Set", sizeof u"Not Set");
    sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}});
    ASSERT_NE(sheet, nullptr);
    page = CurrentPage(sheet);
    list = CreateWindowExW(
        0, WC_COMBOBOXW, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 0, 80,
        80, page, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kList)), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    rows = Pop_GetEntryPaperRows(sheet_.context());
    ASSERT_NE(rows, nullptr);
  }
  void TearDown() override {
    PageTest::TearDown();
    Cfg_ResetBuiltinLists();
  }
  // The printer's entry n with the name given and media made of n.
  void SetRow(int n, const std::u16string& name) {
    Pop_EntryPaperRow& row = rows[n];
    row.Number = static_cast<SHORT>(n);
    std::memset(row.Name, 0, sizeof row.Name);
    std::memcpy(row.Name, name.data(), std::min(name.size(), std::size(row.Name)) * sizeof(WCHAR));
    row.MediaType = static_cast<SHORT>(100 + n);
    row.MediaWeight = static_cast<SHORT>(200 + n);
    row.MediaColor = static_cast<SHORT>(300 + n);
    row.PrePunched = static_cast<BYTE>(n);
  }
  std::u16string ItemText(int index) const {
    WCHAR text[256] = {};
    SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
  }
  OemDev_EntryName& Choice() { return sheet_.settings().TrayEntryNameSetInfo.PBTaryEntryName; }

  HWND sheet = nullptr;
  HWND page = nullptr;
  HWND list = nullptr;
  Pop_EntryPaperRow* rows = nullptr;
};

TEST_F(EntryPaperListTest, a_chosen_item_is_read_with_its_media_and_item_zero_clears_it) {
  SetRow(1, u"Bond 90");
  SetRow(2, u"Gloss 120");
  sheet_.state().nEntryPaperNames = 2;
  Pop_SetEntryMaskRange(sheet_.settings().byEntryNameMask, 2);
  sheet_.settings().nCoverTray = 5;
  Pop_FillEntryPaperNamePBCover(page, sheet_.context());
  ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 3);

  // Nothing chosen: only the tray is noted.
  Choice() = {};
  Choice().nEntryNameIndex = 7;
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(Pop_GetEntryPaperNamePBCover(page, sheet_.context()), 0);
  EXPECT_EQ(Choice().nEntryNameIndex, 7);
  EXPECT_EQ(Choice().nValueTray, 5);

  SendMessageW(list, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(Pop_GetEntryPaperNamePBCover(page, sheet_.context()), 1);
  EXPECT_EQ(Choice().nEntryNameIndex, 2);
  EXPECT_EQ(std::u16string(Choice().szValueEntryName), u"Gloss 120");
  EXPECT_EQ(Choice().nValueMediaType, 102);
  EXPECT_EQ(Choice().nValueMediaWeight, 202);
  EXPECT_EQ(Choice().nValueMediaColor, 302);
  EXPECT_EQ(Choice().nValueMediaPunch, 2);

  // Shown again after a refill, then "none" chosen.
  Pop_FillEntryPaperNamePBCover(page, sheet_.context());
  Pop_SelectEntryPaperNamePBCover(page, sheet_.context());
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2);
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Pop_GetEntryPaperNamePBCover(page, sheet_.context()), 1);
  OemDev_EntryName cleared = {};
  cleared.nValueTray = 5;
  EXPECT_EQ(std::memcmp(&Choice(), &cleared, sizeof cleared), 0);
}

TEST_F(EntryPaperListTest, a_name_filling_its_whole_field_is_shown_whole_and_nothing_more) {
  const std::u16string full(128, u'x');
  // The row's number follows the name with no end mark between.
  SetRow(1, full + u"never");
  sheet_.state().nEntryPaperNames = 1;
  Pop_SetEntryMaskRange(sheet_.settings().byEntryNameMask, 1);
  EXPECT_EQ(Pop_FillEntryPaperNameCombo(page, sheet_.context(), kList), 2);
  EXPECT_EQ(ItemText(0), u"Not Set");
  EXPECT_EQ(ItemText(1), full);
  // The "none" row carries the model's text from now on.
  EXPECT_EQ(std::u16string(rows[0].Name), u"Not Set");
}

TEST_F(EntryPaperListTest, an_item_without_a_row_ends_the_search_and_keeps_the_selection) {
  SetRow(1, u"Bond 90");
  sheet_.state().nEntryPaperNames = 1;
  Pop_SetEntryMaskRange(sheet_.settings().byEntryNameMask, 1);
  Pop_FillEntryPaperNamePBCover(page, sheet_.context());
  // A stray item in front of the entry the choice names.
  SendMessageW(list, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"stray"));
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  Choice().nEntryNameIndex = 1;
  Pop_SelectEntryPaperNamePBCover(page, sheet_.context());
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
  SendMessageW(list, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Pop_GetEntryPaperNamePBCover(page, sheet_.context()), 0);
  EXPECT_EQ(Choice().nEntryNameIndex, 1);
}

}  // namespace
}  // namespace pages_test
