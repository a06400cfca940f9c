// The per-page list row operations, the page-list work blocks, the limit
// getters of the numeric fields, the initialisation-file key test and the
// file-name checks of the form and profile management dialogs.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/inter_sheet_list.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/uiproc/framework/framework_fixture.h"
#include "uiproc/framework/file_name_lists.h"
#include "uiproc/framework/inter_sheet_rows.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/startup/startup_loader.h"

namespace {

// Checks helper functions behind the settings pages: edits on per-page row lists, work blocks with
// one slot per editable row, numeric limits, key lookup in an initialisation file and file-name
// clashes in two dialogs. Small builders make rows and list controls, and most tests then walk a
// table of cases. The getters and work blocks take their input from shared configuration, so a
// test sets that before calling them. Lists made here are owned by a holder that frees them at the
// end of its scope.
Pop_PerPageRow Row(const char16_t* pages, int32_t tab = 0, const char16_t* caption = u"") {
  Pop_PerPageRow row = {};
  std::u16string(pages).copy(row.szPageNumber, POP_PER_PAGE_RANGE_CHARS - 1);
  row.fgUseTabPaper = tab;
  std::u16string(caption).copy(row.TabText.szText, POP_PER_PAGE_CAPTION_CHARS - 1);
  return row;
}

// Joins the page texts with bars so that one comparison covers both the order and the number of
// rows, as in "5|4|1" for three rows.
std::u16string Pages(const Pop_PerPageList& list) {
  std::u16string all;
  for (uint32_t i = 0; i < list.Head.nRowCount; ++i) {
    if (!all.empty()) all += u"|";
    all += list.pRows[i].szPageNumber;
  }
  return all;
}

// GPTR memory is zeroed, so the list starts with no rows and a null row pointer. The destructor
// also runs when an ASSERT leaves the test early.
struct ListHolder {
  Pop_PerPageList* list = static_cast<Pop_PerPageList*>(GlobalAlloc(GPTR, sizeof(Pop_PerPageList)));
  ~ListHolder() { Cfg_FreeInterSheetList(list); }
};

TEST(InterSheetRowsTest, append_remove_and_swap_keep_rows_whole) {
  ListHolder holder;
  Pop_PerPageList& list = *holder.list;
  for (const char16_t* pages : {u"1", u"2-3", u"4", u"5"}) {
    // The row is a local of the loop body, so the list has to keep its own copy for the later
    // comparisons to hold.
    Pop_PerPageRow row = Row(pages);
    ASSERT_EQ(Ui_InterSheetListAppend(&list, &row), 1);
  }
  EXPECT_EQ(Pages(list), u"1|2-3|4|5");
  Ui_InterSheetListSwap(&list, 0, 3);
  EXPECT_EQ(Pages(list), u"5|2-3|4|1");
  // Swaps with an index at or past the count, or of a row with itself, do
  // nothing; nor does a remove past the count.
  Ui_InterSheetListSwap(&list, 1, 4);
  Ui_InterSheetListSwap(&list, 2, 2);
  Ui_InterSheetListRemove(&list, 4);
  EXPECT_EQ(Pages(list), u"5|2-3|4|1");
  // Removing a middle row closes the gap and keeps the order of the rest; the next removal takes
  // the last row, where nothing has to move.
  Ui_InterSheetListRemove(&list, 1);
  EXPECT_EQ(Pages(list), u"5|4|1");
  Ui_InterSheetListRemove(&list, 2);
  EXPECT_EQ(Pages(list), u"5|4");
  // A list holds at most 256 rows.
  Pop_PerPageRow row = Row(u"9");
  while (list.Head.nRowCount < POP_PER_PAGE_ROWS_MAX)
    ASSERT_EQ(Ui_InterSheetListAppend(&list, &row), 1);
  // A full list refuses the row with 0 and keeps its count. A null list is refused the same way
  // below.
  EXPECT_EQ(Ui_InterSheetListAppend(&list, &row), 0);
  EXPECT_EQ(uint32_t{list.Head.nRowCount}, static_cast<uint32_t>(POP_PER_PAGE_ROWS_MAX));
  EXPECT_EQ(Ui_InterSheetListAppend(nullptr, &row), 0);
}

TEST(InterSheetRowsTest, tab_paper_rows_with_and_without_a_caption) {
  struct Case {
    std::vector<Pop_PerPageRow> rows;
    // The first answer is for tab paper at all, the second for tab paper whose row also has a
    // caption. A caption on a row without tab paper counts for neither, and a tab value of 2
    // counts just as 1 does.
    BOOL anyTab, tabWithText;
  } cases[] = {
      {{}, FALSE, FALSE},
      {{Row(u"1"), Row(u"2")}, FALSE, FALSE},
      {{Row(u"1"), Row(u"2", 1)}, TRUE, FALSE},
      {{Row(u"1", 2, u"Chapter"), Row(u"2")}, TRUE, TRUE},
      {{Row(u"1", 0, u"caption without tab")}, FALSE, FALSE},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ListHolder holder;
    for (const Pop_PerPageRow& row : cases[i].rows) Ui_InterSheetListAppend(holder.list, &row);
    EXPECT_EQ(Ui_InterSheetListUsesTabPaper(holder.list, FALSE), cases[i].anyTab) << i;
    EXPECT_EQ(Ui_InterSheetListUsesTabPaper(holder.list, TRUE), cases[i].tabWithText) << i;
  }
}

class SheetListTest : public framework_test::FrameworkTest {};

TEST_F(SheetListTest, page_uses_the_per_page_list_the_settings_choose) {
  ListHolder holder;
  Pop_PerPageRow row = Row(u"1", 1, u"Intro");
  Ui_InterSheetListAppend(holder.list, &row);
  // List numbers count from 1 and slots from 0, so number 3 is slot 2. Numbers 0 and -1 would
  // point before the first slot and must give FALSE.
  sheet_.state().pPerPageLists[2] = holder.list;  // list 3
  struct Case {
    BYTE on;
    SHORT number;
    BOOL expected;
  } cases[] = {{1, 3, TRUE},  {0, 3, FALSE},  {1, 2, FALSE},
               {1, 0, FALSE}, {1, 11, FALSE}, {1, -1, FALSE}};
  for (const Case& c : cases) {
    oem().CoverMFP.bUsePerPageSet = c.on;
    oem().CoverMFP.nPerPageList = c.number;
    EXPECT_EQ(Ui_IsPageInSheetList(context(), TRUE), c.expected) << c.number;
  }
  EXPECT_FALSE(Ui_IsPageInSheetList(nullptr, FALSE));
  // The holder frees the list when this test ends, so the sheet state must not keep the pointer
  // for the fixture's later clean-up.
  sheet_.state().pPerPageLists[2] = nullptr;
}

TEST_F(SheetListTest, work_blocks_give_every_list_a_slot_per_editable_row) {
  // The number of slots comes from this setting, so it has to be in place before the blocks are
  // allocated. The 5 passed next is the number of rule values per slot.
  config().PPS_LVEditLines = 30;
  Ui_AllocPageListBlocks(5);
  for (size_t list = 0; list < UI_PER_PAGE_LISTS; ++list) {
    size_t count = 0;
    Ui_PageListSlot* slots = Ui_GetPageListSlots(list, &count);
    ASSERT_NE(slots, nullptr) << list;
    // An ASSERT, because the lines below index slot 29, the last of thirty.
    ASSERT_EQ(count, 30u);
    EXPECT_EQ(GlobalSize(slots[29].hRow), static_cast<SIZE_T>(POP_PER_PAGE_ROW_SIZE));
    EXPECT_EQ(GlobalSize(slots[29].hRuleValues), 5 * sizeof(int32_t));
    EXPECT_EQ(slots[29].bChanged, 0);
  }
  // The 7 shows that a list index past the end also resets the count, instead of leaving it as it
  // was.
  size_t count = 7;
  EXPECT_EQ(Ui_GetPageListSlots(UI_PER_PAGE_LISTS, &count), nullptr);
  EXPECT_EQ(count, 0u);
  Ui_FreePageListBlocks();
  EXPECT_EQ(Ui_GetPageListSlots(0, &count), nullptr);
}

class LimitGetterTest : public framework_test::FrameworkTest {};

// A bound becomes the nearest multiple of the step on the side of zero: -25 with step 10 gives -2
// steps, so -20. The sign of the step has no effect, as 9 with step -4 gives 8, and step 0 returns
// the bound unchanged.
TEST_F(LimitGetterTest, colour_adjustment_bounds_are_cut_toward_zero_to_the_step) {
  config().ColAdjBrightnessMin = -25;
  config().ColAdjBrightnessMax = 27;
  config().ColAdjContrastMin = -9;
  config().ColAdjContrastMax = 9;
  EXPECT_EQ(UiKit_GetColAdjBrightnessMin(10), -20);
  EXPECT_EQ(UiKit_GetColAdjBrightnessMax(10), 20);
  EXPECT_EQ(UiKit_GetColAdjBrightnessMin(0), -25);
  EXPECT_EQ(UiKit_GetColAdjContrastMin(4), -8);
  EXPECT_EQ(UiKit_GetColAdjContrastMax(-4), 8);
  // INT32_MIN divided by -1 does not fit in 32 bits, so this step needs its own path; the bound
  // itself is expected.
  config().ColAdjBrightnessMin = INT32_MIN;
  EXPECT_EQ(UiKit_GetColAdjBrightnessMin(-1), INT32_MIN);
}

TEST_F(LimitGetterTest, each_getter_reads_its_source) {
  config().CopiesMax = 999;
  config().ZoomMin = 25;
  config().ZoomMax = 400;
  config().NMEStartNumberMin = 1;
  config().NMEStartNumberMax = 65535;
  config().CMOffsetXMin = -300;
  config().CMOffsetXMax = 300;
  config().ChapterNumMin = 1;
  config().ChapterNumMax = 100;
  config().PerPageNumberMax = 9999;
  config().ChapterMax = 30;
  struct Case {
    const char* name;
    // The getters take no argument, so their results depend wholly on shared state. Entries with
    // no matching assignment above, such as brightness, expect values this test did not set.
    int32_t (*getter)(void);
    int32_t expected;
  } cases[] = {
      {"copies", UiKit_GetCopiesMax, 999},
      {"zoom min", UiKit_GetZoomMin, 25},
      {"zoom max", UiKit_GetZoomMax, 400},
      {"numbering max", UiKit_GetNmeStartNumberMax, 65535},
      {"crop mark x min", UiKit_GetCMOffsetXMin, -300},
      {"chapter number max", UiKit_GetChapterNumMax, 100},
      {"per-page number", UiKit_GetPerPageNumberMax, 9999},
      {"chapter", UiKit_GetChapterMax, 30},
      {"brightness", UiKit_GetBrightnessMin, -9},
      {"chroma", UiKit_GetChromaMax, 9},
      {"surface density", UiKit_GetDevOvlSurfaceDensityMin, 20},
      {"back density", UiKit_GetDevOvlBackDensityMax, 100},
      {"offset copies", UiKit_GetOffsetCopiesMax, 9999},
      {"offset sheets", UiKit_GetOffsetSheetsMax, 65535},
      {"offset sheets copies", UiKit_GetOffsetSheetsCopiesMin, 1},
      // The loader's ranges in tenths of a millimetre, built-in until a
      // model file replaces them.
      {"image shift front H", UiKit_GetImgShiftMFPFrontHMax, 2500},
      {"image shift front O", UiKit_GetImgShiftMFPFrontOMax, 500},
      {"image shift back I min", UiKit_GetImgShiftMFPBackIMin, 0},
      {"image shift back O", UiKit_GetImgShiftMFPBackOMax, 500},
  };
  for (const Case& c : cases) EXPECT_EQ(c.getter(), c.expected) << c.name;
  // Without a model the page-number bounds are their built-in values.
  Ui_FreeLoadedConfig();
  EXPECT_EQ(UiKit_GetPageNumStartPageMax(), 99999);
  EXPECT_EQ(UiKit_GetPageNumStartNumMin(), 1);
  // The copies limit has no built-in value to fall back on and becomes 0 without a model, unlike
  // the page-number bounds.
  EXPECT_EQ(UiKit_GetCopiesMax(), 0);
}

class IniKeyTest : public quarten_test::StateRootTest {};

TEST_F(IniKeyTest, a_value_equal_to_a_default_still_counts_as_present) {
  const std::string path = root() + "/temp/forms.ini";
  // The stream is a temporary, closed at the end of this statement, so the text is in the file
  // before the first lookup.
  std::ofstream(path) << "[Forms]\nFirst=Default01\nSecond=Default02\nThird=logo.frm\nEmpty=\n";
  const std::u16string file = quarten_test::W(path);
  // A key without a value still exists. A null section or key must give FALSE, although the Win32
  // profile calls take null as a request for a list of names.
  struct Case {
    const char16_t* section;
    const char16_t* key;
    BOOL expected;
  } cases[] = {
      {u"Forms", u"First", TRUE}, {u"Forms", u"Second", TRUE},  {u"Forms", u"Third", TRUE},
      {u"Forms", u"Empty", TRUE}, {u"Forms", u"Fourth", FALSE}, {u"Other", u"First", FALSE},
      {nullptr, u"First", FALSE}, {u"Forms", nullptr, FALSE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Ui_IniKeyExists(c.section, c.key, file.c_str()), c.expected)
        << (c.key ? std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key)) : "");
  EXPECT_FALSE(Ui_IniKeyExists(u"Forms", u"First", quarten_test::W(root() + "/none.ini").c_str()));
}

class FileNameListTest : public wm_test::WindowTest {
 protected:
  HWND List(int id) {
    return CreateWindowExW(0, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 200,
                           100, host_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                           nullptr);
  }
  // Appends an entry: the count of existing items is the new index, the name is the item text and
  // the place goes into subitem 2. The casts drop const only because the item structure has no
  // const text field.
  static void Add(HWND list, const char16_t* name, const char16_t* location) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<WCHAR*>(name);
    const int at =
        static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    item.iSubItem = 2;
    item.pszText = const_cast<WCHAR*>(location);
    SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&item));
  }
  static void Select(HWND list, int index) {
    LVITEMW item = {};
    // The mask limits the change to the selected bit, so other state of the item stays as it is.
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
  }
};

TEST_F(FileNameListTest, edited_name_must_not_repeat_a_file_at_the_same_place) {
  // Both dialogs follow the same rule with their own control ids, so each case runs once per check
  // function.
  struct Dialog {
    int first, second, edit;
    BOOL (*check)(HWND);
  } dialogs[] = {{1568, 1563, 1572, Ui_IsFormFileNameUnique},
                 {1538, 1533, 1543, Ui_IsProfileFileNameUnique}};
  for (const Dialog& d : dialogs) {
    HWND first = List(d.first);
    HWND second = List(d.second);
    Control(u"edit", 0, d.edit);
    Add(first, u"logo.frm", u"Printer");
    Add(first, u"seal.frm", u"Printer");
    Add(first, u"memo.frm", u"Host");
    Add(second, u"stamp.frm", u"Printer");
    Add(second, u"draft.frm", u"Host");
    // Nothing selected: unique whatever the name.
    SetDlgItemTextW(host_, d.edit, u"seal.frm");
    EXPECT_TRUE(d.check(host_));
    // The selected entry sets the place to compare with, here the printer, and is itself left out
    // of the comparison. Names are compared without regard to case.
    Select(first, 0);
    struct Case {
      const char16_t* name;
      BOOL unique;
    } cases[] = {
        {u"logo.frm", TRUE},    // the selected entry itself
        {u"SEAL.FRM", FALSE},   // another entry at the same place
        {u"memo.frm", TRUE},    // listed at another place
        {u"Stamp.frm", FALSE},  // in the second list at the same place
        {u"draft.frm", TRUE},   // in the second list at another place
        {u"new.frm", TRUE},
    };
    for (const Case& c : cases) {
      SetDlgItemTextW(host_, d.edit, c.name);
      EXPECT_EQ(d.check(host_), c.unique) << d.first;
    }
    // Both rounds use the same host window, so the controls go before the next round builds its
    // own.
    DestroyWindow(first);
    DestroyWindow(second);
    DestroyWindow(GetDlgItem(host_, d.edit));
  }
}

}  // namespace
