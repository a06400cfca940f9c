// The Per Page Setting popup over a real Cover page on the shipped model,
// driven as a user adds, edits, moves and deletes rows: the list view of
// start, rows and end, the page-range edit and its warnings, OK handing the
// lists to the sheet and Cancel putting back all ten lists and the
// settings; its List Name Edit and Punch Setting popups. Pictures are kept
// when QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "common/inter_sheet_list.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "platform/win_commctrl.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/constraints/constraint_fixture.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/framework/default_per_page_row.h"
#include "uiproc/framework/inter_sheet_rows.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/per_page_list_view.h"
#include "uiproc/popups/per_page_popup_state.h"
#include "uiproc/stores/paper/entry_paper_names.h"

namespace pages_test {
namespace per_page_setting_popup_test {

constexpr int kPerPageEdit = 1215;
constexpr int kListName = 1092;
constexpr int kListNameEdit = 1095;
constexpr int kView = 1539;
constexpr int kUp = 1612;
constexpr int kDown = 1105;
constexpr int kAdd = 1102;
constexpr int kDelete = 1098;
constexpr int kPunchButton = 1107;
constexpr int kPages = 1614;
constexpr int kSettings = 1609;
constexpr int kValues = 1610;
constexpr int kInsert = 2300;
constexpr int kNameEdit = 1626;
constexpr int kPunchList = 1050;
constexpr int kDefault = 1032;

std::u16string PageText(const Pop_PerPageRow& row) {
  WCHAR text[POP_PER_PAGE_RANGE_CHARS];
  std::memcpy(text, row.szPageNumber, sizeof text);
  text[POP_PER_PAGE_RANGE_CHARS - 1] = 0;
  return text;
}
std::u16string NameOf(const Pop_PerPageList* list) {
  WCHAR name[POP_PER_PAGE_NAME_CHARS];
  std::memcpy(name, list->Head.szName, sizeof name);
  name[POP_PER_PAGE_NAME_CHARS - 1] = 0;
  return name;
}
std::string Narrow(const std::u16string& text) {
  return std::string(text.begin(), text.end());
}

class PerPageSettingTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults([](Kpd_File* file) {
      for (const char* list : {"PerPageSetting", "PerPageListTabPaper", "PerPageListHolePunch",
                               "PerPageListStapleEnd"})
        Kpd_RelabelOptionRows(file, list, Cfg_GetBuiltinRows(list), sizeof(Cfg_TextRow));
    }));
    LoadModelTexts({"Dlg_PerPageSetting", "Dlg_PerPageEditListName", "Dlg_PerPagePunch"});
    // Each slot names itself (with the values it takes), so that a box
    // tells which slots it joined.
    for (const auto& [slot, text] :
         std::vector<std::pair<int, std::u16string>>{{1, u"[001]"},
                                                     {2, u"[002]"},
                                                     {3, u"[003]"},
                                                     {4, u"[004]"},
                                                     {54, u"[054 %d %d]"},
                                                     {130, u"[130]"},
                                                     {131, u"[131]"},
                                                     {170, u"[170 %s]"},
                                                     {230, u"[230 %s]"},
                                                     {231, u"[231 %d]"},
                                                     {232, u"[232]"},
                                                     {233, u"[233 %d]"},
                                                     {294, u"[294]"}})
      quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot, text);
    sheet_.options().nEMFSpool = 0;
    Settings().CoverMFP.bUsePerPageSet = 1;
    Settings().CoverMFP.nPerPageList = 1;
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
    ModelPageTest::TearDown();
    Cfg_ResetBuiltinLists();
  }

  // The sheet's list n with rows of these page texts (print type as the
  // document, paper as the document).
  void GiveList(int n, const std::u16string& name, const std::vector<std::u16string>& pages) {
    Pop_PerPageList empty = {};
    Pop_PerPageList* list = Cfg_CopyInterSheetList(&empty);
    std::memcpy(list->Head.szName, name.c_str(), (name.size() + 1) * 2);
    list->Head.TabSetting1 = list->Head.TabSetting2 = {9, 2100, 2970, 1860, 5, 34, 34, 10, 0};
    for (const std::u16string& text : pages) {
      Pop_PerPageRow row = Pop_DefaultPerPageRow;
      row.nPrintType = 3;
      std::memcpy(row.szPageNumber, text.c_str(), (text.size() + 1) * 2);
      Ui_InterSheetListAppend(list, &row);
    }
    Pop_PerPageList*& slot = sheet_.state().pPerPageLists[n - 1];
    Cfg_FreeInterSheetList(slot);
    slot = list;
  }
  const Pop_PerPageList* SheetList(int n) { return sheet_.state().pPerPageLists[n - 1]; }

  // Opens the popup from the Cover page; act runs in it (and in every
  // popup it opens: the id tells which). before runs once the page is open.
  void RunPerPage(const std::function<void(HWND)>& act,
                  const std::function<void()>& before = nullptr) {
    ASSERT_NE(OpenInFront(203, Prc_DocCoverPageProc_T3), nullptr);
    ASSERT_TRUE(Enabled(page, kPerPageEdit));
    if (before) before();
    RunPopup(Control(kPerPageEdit), act);
  }
  // The value list's items: their texts and their option rows' marks.
  static std::vector<std::pair<std::string, uint32_t>> Values(HWND popup) {
    std::vector<std::pair<std::string, uint32_t>> values;
    const auto count = static_cast<int>(SendDlgItemMessageW(popup, kValues, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[128] = {};
      SendDlgItemMessageW(popup, kValues, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      const auto* row = reinterpret_cast<const Cfg_OptionRow*>(
          SendDlgItemMessageW(popup, kValues, CB_GETITEMDATA, i, 0));
      values.emplace_back(Narrow(text), row ? row->IconFlag : 0u);
    }
    return values;
  }
  static std::u16string SettingLine(HWND popup, const std::u16string& name) {
    HWND settings = GetDlgItem(popup, kSettings);
    const int lines = static_cast<int>(SendMessageW(settings, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < lines; ++i) {
      WCHAR text[160] = {};
      SendMessageW(settings, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      if (std::u16string(text).rfind(name + u"\t", 0) == 0) return text;
    }
    return u"";
  }
  // Closes the sheet (its pages release the lists) before the next case.
  bool CloseSheet() {
    if (!sheet || !IsWindow(sheet)) return false;
    DestroyWindow(sheet);
    Plat_PumpMessages();
    sheet = page = nullptr;
    return true;
  }
  static int Id(HWND popup) { return static_cast<int>(GetWindowLongPtrW(popup, GWLP_ID)); }

  static int Items(HWND popup) {
    return static_cast<int>(SendDlgItemMessageW(popup, kView, LVM_GETITEMCOUNT, 0, 0));
  }
  static std::u16string ItemText(HWND popup, int item, int column = 0) {
    WCHAR text[128] = {};
    LVITEMW lv = {};
    lv.iSubItem = column;
    lv.pszText = text;
    lv.cchTextMax = 128;
    SendDlgItemMessageW(popup, kView, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&lv));
    return text;
  }
  static bool Select(HWND popup, int item) {
    return Plat_UserSelect(GetDlgItem(popup, kView), item);
  }
  static int Selected(HWND popup) {
    return static_cast<int>(
        SendDlgItemMessageW(popup, kView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  // Picks the setting whose line begins with name.
  static void PickSetting(HWND popup, const std::u16string& name) {
    HWND settings = GetDlgItem(popup, kSettings);
    const int lines = static_cast<int>(SendMessageW(settings, LB_GETCOUNT, 0, 0));
    int line = -1;
    for (int i = 0; i < lines && line < 0; ++i) {
      WCHAR text[128] = {};
      SendMessageW(settings, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      if (std::u16string(text).rfind(name + u"\t", 0) == 0) line = i;
    }
    ASSERT_GE(line, 0) << Narrow(name);
    ASSERT_TRUE(Plat_UserSelect(settings, line));
  }
  // Picks the setting whose line begins with name, then the value whose
  // text is value.
  static void Choose(HWND popup, const std::u16string& name, const std::u16string& value) {
    ASSERT_NO_FATAL_FAILURE(PickSetting(popup, name));
    const auto at = static_cast<int>(SendDlgItemMessageW(popup, kValues, CB_FINDSTRINGEXACT,
                                                         static_cast<WPARAM>(-1),
                                                         reinterpret_cast<LPARAM>(value.c_str())));
    ASSERT_GE(at, 0) << Narrow(value);
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kValues), at));
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    for (int i = 0; i < Plat_GetMessageBoxCount(); ++i) boxes.push_back(Narrow(Box(i).second));
    return boxes;
  }
};

TEST_F(PerPageSettingTest, shows_start_rows_by_index_and_end_and_ok_hands_the_lists_back) {
  GiveList(1, u"Report", {u"5", u"2-3"});
  // The rows are shown by their index, not by where they lie.
  sheet_.state().pPerPageLists[0]->pRows[0].nIndex = 2;
  sheet_.state().pPerPageLists[0]->pRows[1].nIndex = 1;
  Settings().nDuplex = 2;
  Settings().nDefaultSource = 258;
  RunPerPage([&](HWND popup) {
    ASSERT_EQ(Id(popup), 2297);
    ASSERT_EQ(Items(popup), 4);
    EXPECT_EQ(ItemText(popup, 0), u"Start");
    EXPECT_EQ(ItemText(popup, 1), u"2-3");
    EXPECT_EQ(ItemText(popup, 2), u"5");
    EXPECT_EQ(ItemText(popup, 3), u"End");
    EXPECT_EQ(ItemText(popup, 1, 1), u"Same as body") << "the print type column";
    // The document's start and end show its own sides and tray; columns a
    // document has no value for stay empty.
    for (int item : {0, 3}) {
      EXPECT_EQ(ItemText(popup, item, 1), u"2-sided");
      EXPECT_EQ(ItemText(popup, item, 2), u"") << "tab paper";
      EXPECT_EQ(ItemText(popup, item, 3), u"Tray 2") << "paper source";
    }
    // No row chosen: the row's controls and the moves are off.
    EXPECT_EQ(Selected(popup), 0);
    EXPECT_FALSE(Enabled(popup, kPages));
    EXPECT_FALSE(Enabled(popup, kDelete));
    EXPECT_TRUE(Enabled(popup, kAdd));
    ASSERT_TRUE(Select(popup, 2));
    EXPECT_EQ(Text(popup, kPages), u"5");
    EXPECT_TRUE(Enabled(popup, kUp));
    EXPECT_FALSE(Enabled(popup, kDown)) << "the last row";
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kUp)));
    EXPECT_EQ(ItemText(popup, 1), u"5");
    EXPECT_EQ(Selected(popup), 1);
    Choose(popup, u"Print Type", u"2-sided");
    EXPECT_EQ(ItemText(popup, 1, 1), u"2-sided");
    EXPECT_TRUE(Picture(popup, "per-page-setting"));
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  const Pop_PerPageList* list = SheetList(1);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(uint32_t{list->Head.nRowCount}, 2u);
  EXPECT_EQ(PageText(list->pRows[0]), u"5");
  EXPECT_EQ(int{list->pRows[0].nPrintType}, 2);
  EXPECT_EQ(int{list->pRows[0].nIndex}, 1);
  EXPECT_EQ(PageText(list->pRows[1]), u"2-3");
  EXPECT_EQ(int{list->pRows[1].nIndex}, 2);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PerPageSettingTest, cancel_puts_back_all_ten_lists_and_the_settings) {
  GiveList(1, u"Report", {u"1", u"4-6"});
  GiveList(2, u"Second", {u"9"});
  std::vector<std::vector<BYTE>> before;
  for (int n = 1; n <= 10; ++n) {
    const Pop_PerPageList* list = SheetList(n);
    std::vector<BYTE> bytes;
    if (list) {
      bytes.assign(reinterpret_cast<const BYTE*>(&list->Head),
                   reinterpret_cast<const BYTE*>(&list->Head) + sizeof list->Head);
      bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(list->pRows),
                   reinterpret_cast<const BYTE*>(list->pRows + list->Head.nRowCount));
    }
    before.push_back(bytes);
  }
  // What the rules keep of the rows (moved with them) and the lists' marks.
  size_t slotCount = 0;
  const bool ownBlocks = Ui_GetPageListSlots(0, &slotCount) == nullptr;
  if (ownBlocks) Ui_AllocPageListBlocks(1);
  auto slotsOf = [](int list) {
    size_t count = 0;
    const Ui_PageListSlot* slots = Ui_GetPageListSlots(static_cast<size_t>(list), &count);
    std::vector<HGLOBAL> rows;
    for (size_t i = 0; slots && i < count; ++i) rows.push_back(slots[i].hRow);
    return rows;
  };
  auto marks = [] {
    std::vector<int32_t> marks;
    for (const BYTE* e = Cst_FindBuiltinOptionList("PerPageSetting_op");
         e && Cst_ReadEntryHead(e).Keyword[0]; e = Cst_NextEntry(e))
      marks.push_back(Cst_ReadEntryHead(e).Disabled);
    return marks;
  };
  std::vector<HGLOBAL> slotsAtOpen;
  std::vector<int32_t> marksAtOpen;
  OEMDEV settings = {};
  RunPerPage([&](HWND popup) {
    if (Id(popup) != 2297) return;
    settings = Settings();
    slotsAtOpen = slotsOf(0);
    marksAtOpen = marks();
    ASSERT_EQ(marksAtOpen.size(), 10u);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kAdd)));
    Plat_UserType(GetDlgItem(popup, kPages), u"8");
    ASSERT_TRUE(Select(popup, 1));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kDown)));
    EXPECT_NE(slotsOf(0), slotsAtOpen) << "the moved rows took their records along";
    // A list the rules marked meanwhile.
    BYTE* fourth = Cst_FindBuiltinOptionList("PerPageSetting_op");
    for (int i = 0; i < 3; ++i) fourth = const_cast<BYTE*>(Cst_NextEntry(fourth));
    Cst_SetEntryDisabled(fourth, 1 - marksAtOpen[3]);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kDelete)));
    // Another list, changed too.
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kListName), 1));
    EXPECT_EQ(int{Settings().CoverMFP.nPerPageList}, 2);
    ASSERT_TRUE(Select(popup, 1));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kDelete)));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  EXPECT_EQ(int{Settings().CoverMFP.nPerPageList}, 1);
  EXPECT_EQ(slotsOf(0), slotsAtOpen);
  EXPECT_EQ(marks(), marksAtOpen);
  if (ownBlocks) Ui_FreePageListBlocks();
  for (int n = 1; n <= 10; ++n) {
    const Pop_PerPageList* list = SheetList(n);
    if (before[n - 1].empty()) continue;
    ASSERT_NE(list, nullptr) << n;
    std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(&list->Head),
                            reinterpret_cast<const BYTE*>(&list->Head) + sizeof list->Head);
    bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(list->pRows),
                 reinterpret_cast<const BYTE*>(list->pRows + list->Head.nRowCount));
    // The row pointer beside the head is not part of the record.
    EXPECT_EQ(bytes, before[n - 1]) << "list " << n;
  }
  EXPECT_EQ(std::memcmp(&Settings(), &settings, sizeof(OEMDEV)), 0);
}

// The page-range edit: what typing undoes at once, and the warnings of the
// checks with their slots and values.
TEST_F(PerPageSettingTest, page_range_typing_and_checks_warn_with_their_slots) {
  const int32_t maximum = config_->PerPageNumberMax;
  struct Case {
    std::vector<std::u16string> rows;  // the list's rows
    std::u16string typed;              // typed into the first row
    std::u16string shown;              // the edit afterwards
    std::string box;                   // "" when OK closes
  };
  const std::string max = std::to_string(maximum);
  const Case cases[] = {
      {{u"7"}, u"0", u"7", ""},  // "0" is undone at once
      {{u"7"}, u"10-6,4,2", u"10-6,4,2", ""},
      {{u"7", u"5-7"}, u"3-5", u"3-5", "[230 5]"},
      {{u"7"}, u"1,,2", u"1,,2", "[232]"},
      {{u"7"},
       std::u16string(u"1-") + std::u16string(max.begin(), max.end()) + u"0",
       u"",
       "[231 " + max + "]"},
      {{u"7", u""}, u"4", u"4", "[003][131]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.typed));
    GiveList(1, u"Report", c.rows);
    Plat_ClearMessageBoxes();
    RunPerPage([&](HWND popup) {
      if (Id(popup) != 2297) return;
      ASSERT_TRUE(Select(popup, 1));
      Plat_UserType(GetDlgItem(popup, kPages), c.typed.c_str());
      if (!c.shown.empty()) {
        EXPECT_EQ(Text(popup, kPages), c.shown);
      }
      Plat_UserClick(GetDlgItem(popup, IDOK));
      if (!c.box.empty()) {
        EXPECT_TRUE(IsWindow(popup)) << "OK is refused";
        Plat_UserClick(GetDlgItem(popup, IDCANCEL));
      }
    });
    const std::vector<std::string> boxes = Boxes();
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty());
      if (c.typed == u"10-6,4,2") {
        EXPECT_EQ(PageText(SheetList(1)->pRows[0]), u"2,4,6-10");
      }
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.box);
    }
    ASSERT_TRUE(CloseSheet());
  }
}

// Rows that may share pages (a blank sheet from an inserter tray inside
// the printed pages) still may not name more pages in total than the
// model's maximum.
TEST_F(PerPageSettingTest, more_pages_in_total_than_the_maximum_are_refused) {
  const std::string max = std::to_string(config_->PerPageNumberMax);
  GiveList(1, u"Report", {u"1-" + std::u16string(max.begin(), max.end()), u"2"});
  Pop_PerPageRow& blank = sheet_.state().pPerPageLists[0]->pRows[1];
  blank.nPrintType = 0;
  blank.nPaperSource = 1001;
  RunPerPage([&](HWND popup) {
    if (Id(popup) != 2297) return;
    ASSERT_TRUE(Select(popup, 1));
    Plat_UserClick(GetDlgItem(popup, IDOK));
    EXPECT_TRUE(IsWindow(popup)) << "OK is refused";
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"[233 " + max + "]"});
}

// What a row cannot hold is undone as it is typed: page 1 in a row that
// inserts a blank sheet in front of its pages, a comma or hyphen in a tab
// sheet row (one page only); other rows take them.
TEST_F(PerPageSettingTest, typing_what_a_row_cannot_hold_is_undone) {
  struct Case {
    int printType, tabSheet;
    std::u16string typed, shown;
  };
  const Case cases[] = {{4, 0, u"1", u"5"},    {3, 0, u"1", u"1"},     {3, 1, u"4,6", u"46"},
                        {3, 1, u"4-6", u"46"}, {3, 0, u"4,6", u"4,6"}, {3, 0, u"4-6", u"4-6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.typed) + " " + std::to_string(c.printType) + " " +
                 std::to_string(c.tabSheet));
    GiveList(1, u"Report", {u"5"});
    sheet_.state().pPerPageLists[0]->pRows[0].nPrintType = c.printType;
    sheet_.state().pPerPageLists[0]->pRows[0].fgUseTabPaper = c.tabSheet;
    Plat_ClearMessageBoxes();
    RunPerPage([&](HWND popup) {
      if (Id(popup) != 2297) return;
      ASSERT_TRUE(Select(popup, 1));
      Plat_UserType(GetDlgItem(popup, kPages), c.typed.c_str());
      EXPECT_EQ(Text(popup, kPages), c.shown);
      EXPECT_EQ(ItemText(popup, 1), c.shown);
      Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    });
    EXPECT_TRUE(Boxes().empty());
    ASSERT_TRUE(CloseSheet());
  }
}

TEST_F(PerPageSettingTest, a_tab_sheet_row_holds_one_page_and_another_list_waits_for_a_range) {
  GiveList(1, u"Report", {u"2-3"});
  RunPerPage([&](HWND popup) {
    if (Id(popup) != 2297) return;
    ASSERT_TRUE(Select(popup, 1));
    Choose(popup, u"Tab Paper", u"Tab Type 1");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "[294]") << Boxes()[0];
    EXPECT_EQ(int{SheetList(1)->pRows[0].fgUseTabPaper}, 0) << "the sheet's list is not touched";
    Plat_ClearMessageBoxes();
    // An added row without pages keeps its list chosen.
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kAdd)));
    EXPECT_EQ(Selected(popup), 2);
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kListName), 2));
    EXPECT_EQ(int{Settings().CoverMFP.nPerPageList}, 1);
    EXPECT_EQ(SendDlgItemMessageW(popup, kListName, CB_GETCURSEL, 0, 0), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "[003][131]") << Boxes()[0];
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
}

TEST_F(PerPageSettingTest, inserted_sheets_outside_their_range_warn_with_the_range) {
  GiveList(1, u"Report", {u"4"});
  sheet_.state().pPerPageLists[0]->pRows[0].nPaperSource = 1001;  // an inserter tray
  const int32_t low = config_->PerPageListPIInsertMin, high = config_->PerPageListPIInsertMax;
  RunPerPage([&](HWND popup) {
    if (Id(popup) != 2297) return;
    ASSERT_TRUE(Select(popup, 1));
    ASSERT_TRUE(Enabled(popup, kInsert));
    SetDlgItemInt(popup, kInsert, static_cast<UINT>(high + 1), FALSE);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "[002][054 " + std::to_string(low) + " " + std::to_string(high) + "]")
        << Boxes()[0];
    SetDlgItemInt(popup, kInsert, static_cast<UINT>(high), FALSE);
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(int{SheetList(1)->pRows[0].nPPSInsertPage}, high);
}

// The picture in front of a row's pages: by print type, tab sheets apart,
// a row printed as the document as the document is.
TEST(PerPageRowImage, follows_the_print_type_and_the_tab_sheet) {
  struct Case {
    int printType, tabSheet, duplex, image;
  };
  const Case cases[] = {{0, 0, 1, 0}, {4, 0, 1, 0}, {1, 0, 2, 1},  {2, 0, 1, 2},
                        {3, 0, 1, 1}, {3, 0, 2, 2}, {5, 0, 1, -1}, {0, 1, 1, 3},
                        {4, 2, 1, 3}, {1, 1, 1, 4}, {2, 1, 1, -1}, {3, 1, 2, -1}};
  for (const Case& c : cases) {
    Pop_PerPageRow row = Pop_DefaultPerPageRow;
    row.nPrintType = c.printType;
    row.fgUseTabPaper = c.tabSheet;
    EXPECT_EQ(Pop_PerPageRowImage(row, c.duplex), c.image)
        << c.printType << " " << c.tabSheet << " " << c.duplex;
  }
}

// A row whose text is refused keeps its selection, whether another item is
// clicked or reached by a key, with one warning each time.
TEST_F(PerPageSettingTest, a_row_without_pages_keeps_the_selection_against_clicks_and_keys) {
  GiveList(1, u"Report", {u"", u"5"});
  RunPerPage([&](HWND popup) {
    if (Id(popup) != 2297) return;
    ASSERT_TRUE(Select(popup, 1));
    Plat_ClearMessageBoxes();
    EXPECT_TRUE(Select(popup, 2));  // a click on the next row
    EXPECT_EQ(Selected(popup), 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"[003][131]"});
    // The focus went to the page edit; a later click is not refused
    // silently but checked again.
    Plat_ClearMessageBoxes();
    EXPECT_TRUE(Select(popup, 3));
    EXPECT_EQ(Selected(popup), 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"[003][131]"});
    Plat_ClearMessageBoxes();
    ASSERT_TRUE(Plat_UserKey(GetDlgItem(popup, kView), VK_DOWN));
    EXPECT_EQ(Selected(popup), 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"[003][131]"});
    // With pages the row lets the selection go.
    Plat_ClearMessageBoxes();
    Plat_UserType(GetDlgItem(popup, kPages), u"2");
    ASSERT_TRUE(Plat_UserKey(GetDlgItem(popup, kView), VK_DOWN));
    EXPECT_EQ(Selected(popup), 2);
    EXPECT_EQ(Text(popup, kPages), u"5");
    EXPECT_TRUE(Select(popup, 0));
    EXPECT_EQ(Selected(popup), 0);
    EXPECT_TRUE(Boxes().empty());
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(PageText(SheetList(1)->pRows[0]), u"2");
}

// A row the rules changed: the user is asked when the row is chosen, under
// the per-page heading; No empties the page edit and keeps the row. (Here
// the row is only marked, the rules wrote no copy of it: Yes keeps the row.
// A rule that changes the row: the next test.)
TEST_F(PerPageSettingTest, a_row_the_rules_changed_asks_and_no_empties_the_pages) {
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 0, u"[c000]");
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 147, u"[c147]");
  // The rules' copies of the rows, as the library keeps them.
  size_t count = 0;
  const bool ownBlocks = Ui_GetPageListSlots(0, &count) == nullptr;
  if (ownBlocks) Ui_AllocPageListBlocks(64);
  struct Case {
    int answer;
    int printType;  // of the row after OK or Cancel
    std::u16string pages;
  };
  const Case cases[] = {{IDYES, 2, u"4"}, {IDNO, 2, u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    GiveList(1, u"Report", {u"4", u"6"});
    sheet_.state().pPerPageLists[0]->pRows[0].nPrintType = 2;
    Plat_ClearMessageBoxes();
    RunPerPage([&](HWND popup) {
      if (Id(popup) != 2297) return;
      // The rules changed the first row.
      Pop_GetPerPagePopupState()->WorkingLists[0]->pRows[0].fgPPSConflict = 1;
      Cst_SetPerPageRowsChanged(1);
      Plat_PushMessageBoxAnswer(c.answer);
      ASSERT_TRUE(Select(popup, 1));
      ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
      EXPECT_EQ(Box(0).first, u"[c000]");
      EXPECT_EQ(Box(0).second.rfind(u"[c147]", 0), 0u) << Narrow(Box(0).second);
      EXPECT_EQ(Text(popup, kPages), c.pages);
      EXPECT_EQ(ItemText(popup, 1, 1), u"2-sided");
      EXPECT_EQ(SettingLine(popup, u"Print Type"), u"Print Type\t2-sided");
      Plat_UserClick(GetDlgItem(popup, c.answer == IDYES ? IDOK : IDCANCEL));
    });
    EXPECT_EQ(int{SheetList(1)->pRows[0].nPrintType}, c.printType);
    Cst_SetPerPageRowsChanged(0);
    ASSERT_TRUE(CloseSheet());
  }
  if (ownBlocks) Ui_FreePageListBlocks();
}

// A rule that changes the row being edited: a 2-sided row becomes
// 1-sided. The rules change the row when it is chosen, and the user is
// asked when it is chosen again: Yes takes the rules' row into the row, the
// editor, the list item and the list's mark; No keeps the row.
TEST_F(PerPageSettingTest, yes_takes_the_row_the_rules_changed_and_no_keeps_it) {
  quarten_test::Rule oneSided =
      quarten_test::MakeRule(CST_KIND_PAGE_DEPENDENT, u"PerPageListPrintType", u"PPSPrintSimplex");
  oneSided.conditions = {{u"PerPageListPrintType", u"PPSPrintDuplex"}};
  oneSided.pairs = {{CST_ACTION_QUESTION, 148}};
  ASSERT_EQ(LoadRules({oneSided}), 1);
  size_t count = 0;
  const bool ownBlocks = Ui_GetPageListSlots(0, &count) == nullptr;
  if (ownBlocks) Ui_AllocPageListBlocks(1);
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 0, u"[c000]");
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 147, u"[c147]");
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 148, u"[c148]");
  struct Case {
    int answer;
    int printType;  // of the row in the popup and after OK
    std::u16string pages, column, line;
  };
  const Case cases[] = {{IDYES, 1, u"4", u"1-sided", u"Print Type\t1-sided"},
                        {IDNO, 2, u"", u"2-sided", u"Print Type\t2-sided"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    GiveList(1, u"Report", {u"4", u"6"});
    sheet_.state().pPerPageLists[0]->pRows[0].nPrintType = 2;
    Settings().nDuplex = 1;
    Plat_ClearMessageBoxes();
    RunPerPage([&](HWND popup) {
      if (Id(popup) != 2297) return;
      const Pop_PerPageList* working = Pop_GetPerPagePopupState()->WorkingLists[0];
      ASSERT_TRUE(Select(popup, 1));
      EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
      ASSERT_TRUE(Select(popup, 0));
      Plat_PushMessageBoxAnswer(c.answer);
      ASSERT_TRUE(Select(popup, 1));
      ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
      EXPECT_EQ(Box(0).first, u"[c000]");
      const std::string asked = Narrow(Box(0).second);
      EXPECT_EQ(asked.rfind("[c147]\n[c148]", 0), 0u) << asked;
      EXPECT_EQ(int{working->pRows[0].nPrintType}, c.printType);
      EXPECT_EQ(int{Pop_GetPerPagePopupState()->RowCopy.nPrintType}, c.printType);
      EXPECT_EQ(ItemText(popup, 1, 1), c.column);
      EXPECT_EQ(SettingLine(popup, u"Print Type"), c.line);
      EXPECT_EQ(Text(popup, kPages), c.pages);
      // The list's mark (drawn in front of its name) stays while a row
      // keeps what the rules changed.
      const BYTE* mark = Cst_FindBuiltinOptionList("PerPageSetting_op");
      ASSERT_NE(mark, nullptr);
      EXPECT_EQ(Cst_ReadEntryHead(mark).Disabled, c.answer == IDYES ? 0 : 1);
      if (c.answer == IDYES) {
        EXPECT_EQ(PageText(working->pRows[0]), u"4");
        Plat_UserClick(GetDlgItem(popup, IDOK));
      } else {
        Plat_UserClick(GetDlgItem(popup, IDCANCEL));
      }
    });
    EXPECT_EQ(int{SheetList(1)->pRows[0].nPrintType}, c.printType);
    Cst_SetPerPageRowsChanged(0);
    ASSERT_TRUE(CloseSheet());
  }
  if (ownBlocks) Ui_FreePageListBlocks();
}

// Per-page staples the finisher cannot make at the binding edge are marked
// in the value list.
TEST_F(PerPageSettingTest, staples_the_binding_edge_forbids_are_marked) {
  struct Case {
    int binding;
    uint32_t oneStaple, twoStaples;  // marks of "1 staple, top left", "2 staples, left"
  };
  const Case cases[] = {{15, 0, 0}, {16, 1, 1}, {17, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binding);
    GiveList(1, u"Report", {u"4"});
    Settings().nBinding = static_cast<BYTE>(c.binding);
    RunPerPage([&](HWND popup) {
      if (Id(popup) != 2297) return;
      ASSERT_TRUE(Select(popup, 1));
      HWND settings = GetDlgItem(popup, kSettings);
      const int lines = static_cast<int>(SendMessageW(settings, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < lines; ++i) {
        WCHAR text[160] = {};
        SendMessageW(settings, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        if (std::u16string(text).rfind(u"Staple\t", 0) == 0) {
          ASSERT_TRUE(Plat_UserSelect(settings, i));
        }
      }
      const auto values = Values(popup);
      ASSERT_EQ(values.size(), 4u);
      EXPECT_EQ(values[0], std::make_pair(std::string("Same as body"), 0u));
      EXPECT_EQ(values[2], std::make_pair(std::string("1 staple, top left"), c.oneStaple));
      EXPECT_EQ(values[3], std::make_pair(std::string("2 staples, left"), c.twoStaples));
      if (c.binding == 16) {
        EXPECT_TRUE(Picture(popup, "per-page-staple-marks"));
      }
      Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    });
    ASSERT_TRUE(CloseSheet());
  }
}

// The output sizes: the model's, a custom size registered for the page,
// the user paper last; choosing the user paper asks for its size, once for
// the two notifications of one Enter key, and Cancel there keeps the old
// size.
TEST_F(PerPageSettingTest, output_sizes_add_custom_sizes_and_the_user_paper_asks_its_size) {
  struct Case {
    bool enterDown;
    int endWith;   // in the user paper popup
    int popups;    // user paper popups seen
    int16_t kept;  // the row's output size afterwards
  };
  const Case cases[] = {{false, IDCANCEL, 1, 0}, {false, IDOK, 1, 256}, {true, IDOK, 1, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enterDown);
    GiveList(1, u"Report", {u"4"});
    int userPopups = 0;
    std::vector<std::string> names;
    RunPerPage(
        [&](HWND popup) {
          if (Id(popup) == 3312) {
            ++userPopups;
            Plat_UserClick(GetDlgItem(popup, c.endWith));
            return;
          }
          if (Id(popup) != 2297) return;
          ASSERT_TRUE(Select(popup, 1));
          Choose(popup, u"Output Paper Size", u"A4");
          for (const auto& value : Values(popup)) names.push_back(value.first);
          const auto user =
              static_cast<int>(SendDlgItemMessageW(popup, kValues, CB_GETCOUNT, 0, 0) - 1);
          if (c.enterDown) Plat_SetKeyState(VK_RETURN, TRUE);
          ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kValues), user));
          if (c.enterDown) {
            // The second notification of the same key opens nothing.
            ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kValues), user));
            Plat_SetKeyState(VK_RETURN, FALSE);
          }
          Plat_UserClick(GetDlgItem(popup, IDOK));
        },
        [&] {
          Ui_PageState& state = sheet_.state();
          ASSERT_NE(state.pOutPaperList, nullptr);
          Cfg_PaperListRow& row = state.pOutPaperList[state.nOutPaperListCount];
          row = {};
          row.Head.RowSize = sizeof row;
          std::strcpy(row.Head.Keyword, "OutCustomPaper");
          row.Head.Value = row.nPaperId = 0x1001;
          std::memcpy(row.szName, u"Poster", sizeof u"Poster");
          ++state.nOutPaperListCount;
        });
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[names.size() - 2], "Poster");
    EXPECT_EQ(names.back(), "Custom size");
    EXPECT_EQ(userPopups, c.popups);
    const int16_t a4 = [&] {
      for (const Cfg_ShortTextExtraRow* r = config_->PerPageListOutPaperSize; r->Head.Keyword[0];
           ++r)
        if (std::string(r->Head.Keyword) == "OutA4") return static_cast<int16_t>(r->Head.Value);
      return int16_t{-1};
    }();
    EXPECT_EQ(int{SheetList(1)->pRows[0].nOutPaperSize}, c.kept == 0 ? a4 : c.kept);
    ASSERT_TRUE(CloseSheet());
  }
}

// A tab sheet row takes only the output size of its tab paper: while the
// output size is edited every other size is marked; a row without a tab
// sheet has no marks.
TEST_F(PerPageSettingTest, output_sizes_a_tab_sheet_row_cannot_take_are_marked) {
  for (const bool tabSheet : {true, false}) {
    SCOPED_TRACE(tabSheet);
    GiveList(1, u"Report", {u"4"});
    sheet_.state().pPerPageLists[0]->pRows[0].fgUseTabPaper = tabSheet ? 1 : 0;
    std::vector<std::pair<std::string, uint32_t>> values;
    RunPerPage(
        [&](HWND popup) {
          if (Id(popup) != 2297) return;
          ASSERT_TRUE(Select(popup, 1));
          ASSERT_NO_FATAL_FAILURE(PickSetting(popup, u"Output Paper Size"));
          values = Values(popup);
          if (tabSheet) {
            EXPECT_TRUE(Picture(popup, "per-page-tab-sheet-sizes"));
          }
          Plat_UserClick(GetDlgItem(popup, IDCANCEL));
        },
        [&] {
          // The tab paper's own size (the list's first tab paper is A4
          // tab stock, kind 9).
          Ui_PageState& state = sheet_.state();
          Cfg_PaperListRow& row = state.pOutPaperList[state.nOutPaperListCount];
          row = {};
          row.Head.RowSize = sizeof row;
          std::strcpy(row.Head.Keyword, "OutCustomPaper");
          row.Head.Value = row.nPaperId = 500;
          std::memcpy(row.szName, u"A4 Tab", sizeof u"A4 Tab");
          ++state.nOutPaperListCount;
        });
    ASSERT_GE(values.size(), 3u);
    for (const auto& [name, mark] : values)
      EXPECT_EQ(mark, tabSheet && name != "A4 Tab" ? 1u : 0u) << name;
    ASSERT_TRUE(CloseSheet());
  }
}

// Settings the rules keep from the edited row: its feed direction without
// an output size of its own, its staple width without two staples.
TEST_F(PerPageSettingTest, the_rules_keep_some_settings_from_a_row) {
  ASSERT_TRUE(config_->PPS_OutPaperSize && config_->PPS_FeedDirection && config_->PPS_StapleWidth);
  const int16_t a4 = [&] {
    for (const Cfg_ShortTextExtraRow* r = config_->PerPageListOutPaperSize; r->Head.Keyword[0]; ++r)
      if (std::string(r->Head.Keyword) == "OutA4") return static_cast<int16_t>(r->Head.Value);
    return int16_t{-1};
  }();
  struct Case {
    std::u16string setting;
    int16_t outSize, staple;
    bool open;  // the value list can be used
  };
  const Case cases[] = {{u"Feed Direction", 0, 255, false},
                        {u"Feed Direction", a4, 255, true},
                        {u"Staple Width", 0, 0, false},
                        {u"Staple Width", 0, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.setting) + " " + std::to_string(c.outSize) + " " +
                 std::to_string(c.staple));
    GiveList(1, u"Report", {u"4"});
    sheet_.state().pPerPageLists[0]->pRows[0].nOutPaperSize = c.outSize;
    sheet_.state().pPerPageLists[0]->pRows[0].nStaple = c.staple;
    RunPerPage([&](HWND popup) {
      if (Id(popup) != 2297) return;
      ASSERT_TRUE(Select(popup, 1));
      ASSERT_NO_FATAL_FAILURE(PickSetting(popup, c.setting));
      EXPECT_EQ(Enabled(popup, kValues), c.open);
      EXPECT_EQ(Enabled(popup, 1616), c.open);
      // Another setting opens the value list again.
      ASSERT_NO_FATAL_FAILURE(PickSetting(popup, u"Print Type"));
      EXPECT_TRUE(Enabled(popup, kValues));
      Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    });
    ASSERT_TRUE(CloseSheet());
  }
}

// Models that name a row's paper by its entry name show the entry paper
// column and setting; the stop icons have their tooltips.
TEST_F(PerPageSettingTest, entry_paper_names_and_stop_icon_tips) {
  config_->EntryPaperType = 1;
  config_->PPS_EntryPaperName = 1;
  GiveList(1, u"Report", {u"4"});
  WCHAR none[128] = {};
  Pop_GetNoEntryPaperText(none);
  // The printer's entry papers: plain paper and an envelope, which no
  // per-page row may take.
  Pop_EntryPaperRow* store = Pop_GetEntryPaperRows(sheet_.context());
  ASSERT_NE(store, nullptr);
  for (const auto& [n, name, media] : std::vector<std::tuple<int, std::u16string, int>>{
           {1, u"Bond 90", 1}, {2, u"Envelope", 270}}) {
    store[n] = {};
    store[n].Number = static_cast<SHORT>(n);
    std::memcpy(store[n].Name, name.c_str(), name.size() * 2);
    store[n].MediaType = static_cast<SHORT>(media);
  }
  sheet_.state().nEntryPaperNames = 2;
  Pop_SetEntryMaskRange(Settings().byEntryNameMask, 2);
  RunPerPage([&](HWND popup) {
    if (Id(popup) != 2297) return;
    bool column = false;
    HWND header = reinterpret_cast<HWND>(SendDlgItemMessageW(popup, kView, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < columns; ++i) column |= ItemText(popup, 1, i) == std::u16string(none);
    EXPECT_TRUE(column) << "the row shows the no-selection text";
    ASSERT_TRUE(Select(popup, 1));
    EXPECT_EQ(SettingLine(popup, u"Entry Paper Name"),
              u"Entry Paper Name\t" + std::u16string(none));
    ASSERT_NO_FATAL_FAILURE(PickSetting(popup, u"Entry Paper Name"));
    const auto values = Values(popup);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], std::make_pair(Narrow(none), 0u));
    EXPECT_EQ(values[1], std::make_pair(std::string("Bond 90"), 0u));
    EXPECT_EQ(values[2], std::make_pair(std::string("Envelope"), 1u));
    for (int id : {2532, 2538, 2545, 2546, 3463}) {
      const UiKit_StopIconRow* row = UiKit_FindStopIconRow(id);
      ASSERT_NE(row, nullptr) << id;
      EXPECT_TRUE(row->ToolWindow && IsWindow(row->ToolWindow)) << id;
    }
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
}

TEST_F(PerPageSettingTest, list_name_edit_refuses_empty_and_taken_names_and_cancel_keeps_the_old) {
  GiveList(1, u"Report", {u"1"});
  GiveList(2, u"Monthly", {});
  struct Case {
    std::u16string typed;
    bool pressDefault;
    int endWith;
    std::u16string name;  // list 1's name afterwards
    std::string box;
  };
  const Case cases[] = {
      {u"", false, IDOK, u"Report", "[003][130]"},
      {u"Monthly", false, IDOK, u"Report", "[004][170 Monthly]"},
      {u"monthly", false, IDOK, u"monthly", ""},
      {u"Report", false, IDOK, u"Report", ""},
      {u"Sixteen chars ok", false, IDOK, u"Sixteen chars ok", ""},
      {u"Renamed", true, IDCANCEL, u"Report", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.typed));
    GiveList(1, u"Report", {u"1"});
    GiveList(2, u"Monthly", {});
    Plat_ClearMessageBoxes();
    std::u16string afterDefault;
    RunPerPage([&](HWND popup) {
      if (Id(popup) == 2297) {
        Plat_UserClick(GetDlgItem(popup, kListNameEdit));
        Plat_UserClick(GetDlgItem(popup, IDOK));
        return;
      }
      ASSERT_EQ(Id(popup), 138);
      EXPECT_EQ(Text(popup, kNameEdit), u"Report");
      if (c.pressDefault) {
        Plat_UserClick(GetDlgItem(popup, kDefault));
        afterDefault = Text(popup, kNameEdit);
      }
      SetDlgItemTextW(popup, kNameEdit, c.typed.c_str());
      Plat_UserClick(GetDlgItem(popup, c.endWith));
      if (!c.box.empty()) {
        EXPECT_TRUE(IsWindow(popup));
        Plat_UserClick(GetDlgItem(popup, IDCANCEL));
      }
    });
    if (c.pressDefault) {
      EXPECT_EQ(afterDefault, u"List 1");
    }
    EXPECT_EQ(NameOf(SheetList(1)), c.name);
    const std::vector<std::string> boxes = Boxes();
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.box);
    }
    ASSERT_TRUE(CloseSheet());
  }
}

TEST_F(PerPageSettingTest, punch_setting_lists_the_model_positions_and_default_takes_the_first) {
  const Cfg_ShortTextExtraSpareRow* rows = config_->HolePunchList;
  ASSERT_NE(rows, nullptr);
  struct Case {
    int stored;
    int defaultValue;  // -1: no Default press
    int selected;      // the list's selection at the opening
    int kept;          // nPunchNum after OK
  };
  const int first = rows[0].Head.Value;
  const Case cases[] = {
      {rows[1].Head.Value, -1, 1, rows[1].Head.Value},
      {99, -1, -1, 99},  // a position no entry has: none shown, OK keeps it
      {rows[1].Head.Value, 98, 1, first},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Settings().nPunchNum = static_cast<BYTE>(c.stored);
    Settings().nOrientation = 1;
    Settings().nBinding = 15;
    const BYTE savedDefault = Ui_GetDefaultDevMode(sheet_.context())->nPunchNum;
    if (c.defaultValue >= 0)
      Ui_GetDefaultDevMode(sheet_.context())->nPunchNum = static_cast<BYTE>(c.defaultValue);
    RunPerPage([&](HWND popup) {
      if (Id(popup) == 2297) {
        Plat_UserClick(GetDlgItem(popup, kPunchButton));
        Plat_UserClick(GetDlgItem(popup, IDOK));
        return;
      }
      ASSERT_EQ(Id(popup), 139);
      EXPECT_GT(SendDlgItemMessageW(popup, kPunchList, CB_GETCOUNT, 0, 0), 1);
      EXPECT_EQ(SendDlgItemMessageW(popup, kPunchList, CB_GETCURSEL, 0, 0), c.selected);
      if (c.stored != 99 && c.defaultValue < 0) {
        EXPECT_TRUE(Picture(popup, "punch-setting"));
      }
      if (c.defaultValue >= 0) Plat_UserClick(GetDlgItem(popup, kDefault));
      Plat_UserClick(GetDlgItem(popup, IDOK));
    });
    Ui_GetDefaultDevMode(sheet_.context())->nPunchNum = savedDefault;
    EXPECT_EQ(int{Settings().nPunchNum}, c.kept);
    ASSERT_TRUE(CloseSheet());
  }
}

// The punch position shown follows the binding edge: holes on the left
// under a top binding show (and keep) the top holes. A position the rules
// forbid is refused and the old one stays chosen and stored.
TEST_F(PerPageSettingTest, punch_setting_shows_the_edge_alternate_and_keeps_a_refused_position) {
  quarten_test::Rule forbid =
      quarten_test::MakeRule(CST_KIND_FORBIDDEN, u"PerPagePunch", u"TwoHolesRight");
  forbid.conditions = {{u"Orientation", u"Portrait"}};
  forbid.pairs = {{CST_ACTION_FORBID_MESSAGE, 1}};
  ASSERT_EQ(LoadRules({forbid}), 1);
  auto textOf = [](HWND popup) {
    WCHAR text[64] = {};
    const LRESULT at = SendDlgItemMessageW(popup, kPunchList, CB_GETCURSEL, 0, 0);
    SendDlgItemMessageW(popup, kPunchList, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
    return Narrow(text);
  };
  // The model's punch unit cannot punch on the left under a top binding:
  // its alternate there is the top (the block of feed code 17).
  Cfg_ShortTextExtraSpareRow* left = nullptr;
  for (Cfg_ShortTextExtraSpareRow* r = config_->HolePunchList; r->Head.Keyword[0]; ++r)
    if (r->Head.Value == 4) left = r;
  ASSERT_NE(left, nullptr);
  const int32_t block[4] = {1, 6, 6, 0};
  std::memcpy(left->Unused + 2 * sizeof block, block, sizeof block);
  Settings().nOrientation = 1;
  Settings().nBinding = 17;
  Settings().nPunchNum = 4;  // 2 holes, left
  RunPerPage([&](HWND popup) {
    if (Id(popup) == 2297) {
      Plat_UserClick(GetDlgItem(popup, kPunchButton));
      Plat_UserClick(GetDlgItem(popup, IDOK));
      return;
    }
    ASSERT_EQ(Id(popup), 139);
    EXPECT_EQ(textOf(popup), "2 holes, top");
    const auto right = static_cast<int>(
        SendDlgItemMessageW(popup, kPunchList, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(u"2 holes, right")));
    ASSERT_GE(right, 0);
    Plat_ClearMessageBoxes();
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kPunchList), right));
    EXPECT_EQ(Plat_GetMessageBoxCount(), 1) << "the rule's warning";
    EXPECT_EQ(textOf(popup), "2 holes, top");
    EXPECT_EQ(int{Settings().nPunchNum}, 6);
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(int{Settings().nPunchNum}, 6);
}

}  // namespace per_page_setting_popup_test
}  // namespace pages_test
