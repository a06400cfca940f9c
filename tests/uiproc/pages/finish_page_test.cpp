// The Finish page in a real property sheet on the shipped model, driven as
// the user clicks, picks and types: lists filled from the model, the
// enable states, refused and kept changes, the division count's range, the
// Default button, the slit and perfect binding predicates, the marks of
// unusable staple and punch positions, the popups the page opens, the
// sheet-wide check of a sheet with My Tab and the Help click. Pictures of
// the page are kept as PNG files when QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/kpd_reader.h"
#include "common/mytab_record.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "platform/plat_control.h"
#include "platform/win_shell.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/common/strings/module_folder.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/finish/finish_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"
#include "uiproc/stores/paper/entry_paper_names.h"

namespace pages_test {
namespace finish_page_test {

constexpr int kStaple = 1026;
constexpr int kStapleList = 1047;
constexpr int kStapleWidthList = 3497;
constexpr int kPunch = 1029;
constexpr int kPunchList = 1050;
constexpr int kFold = 1037;
constexpr int kFoldList = 1053;
constexpr int kSlit = 3504;
constexpr int kDivision = 1182;
constexpr int kDivisionCount = 1184;
constexpr int kDivisionSpin = 1185;
constexpr int kOutTrayList = 1179;
constexpr int kPerfectBinding = 2304;
constexpr int kDefault = 1032;
constexpr int kDefaultPaper = 3150;
constexpr int kEntryNameSelect = 3010;
constexpr int kCrease = 3508;
constexpr int kCreaseSideList = 3509;
constexpr int kPBCoverEntryList = 3017;

// MessageStr slots of the division count's range message.
constexpr int kRangeCaption = 1;
constexpr int kRangeText = 2;
constexpr int kRangeExtra = 50;

// Ends each popup with its answer, noting whether the page had marked a
// popup open (its pane then paints the snapshot) while it showed.
struct PopupAnswer {
  INT_PTR answer = IDCANCEL;
  const void* context = nullptr;
  int shown = 0;
  int markedOpen = 0;
};
BOOL AnswerPopup(HWND dialog, void* user) {
  auto* popup = static_cast<PopupAnswer*>(user);
  ++popup->shown;
  if (Ui_IsPopupOpen(popup->context)) ++popup->markedOpen;
  EndDialog(dialog, popup->answer);
  return TRUE;
}

class FinishPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    images_ = LoadLibraryW(quarten_test::DriverPath("QUARTENR.DLL").c_str());
    ASSERT_NE(images_, nullptr);
    Ui_SetImageLibInstance(images_);
    // The popups come from the same template library as the pages.
    Ui_SetDialogLibInstance(templates_);
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), kRangeCaption, u"Division Finish");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), kRangeText, u"Enter a number ");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), kRangeExtra, u"from %d to %d.");
    // The crease side texts, as the library's start-up loads them (its
    // state first: made on first use, it starts from empty texts).
    Ui_StartupStateOf();
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    Kpd_RelabelOptionRows(file, "CreaseSide", Cfg_GetBuiltinRows("CreaseSide"),
                          sizeof(Cfg_TextRow));
    Kpd_CloseFile(file);
    // The model's default division count, as the shipped defaults give it.
    savedCount_ = DMode_DefaultOemDev.nPageLoopNum;
    SetDefaultCount(1);
    Settings().nPageLoopNum = 1;
    // The model's default positions and fold: the first row of each list,
    // as the shipped defaults give them.
    savedModes_ = {DMode_DefaultOemDev.nStapleMode, DMode_DefaultOemDev.nPunchNum,
                   DMode_DefaultOemDev.nFoldingMode};
    const Modes first = {static_cast<BYTE>(config_->StapleList[0].Head.Value),
                         static_cast<BYTE>(config_->HolePunchList[0].Head.Value),
                         static_cast<BYTE>(config_->FoldingList[0].Head.Value)};
    SetDefaultModes(first);
    Settings().nStapleMode = first.staple;
    Settings().nPunchNum = first.punch;
    Settings().nFoldingMode = first.fold;
  }
  struct Modes {
    BYTE staple, punch, fold;
  };
  static void SetDefaultModes(Modes modes) {
    DMode_EditDefaultOemDev(
        [](OEMDEV* d, void* value) {
          const auto* m = static_cast<const Modes*>(value);
          d->nStapleMode = m->staple;
          d->nPunchNum = m->punch;
          d->nFoldingMode = m->fold;
        },
        &modes);
  }
  static void SetDefaultCount(SHORT count) {
    DMode_EditDefaultOemDev(
        [](OEMDEV* d, void* value) { d->nPageLoopNum = *static_cast<SHORT*>(value); }, &count);
  }
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    PageTest::TearDown();
    Ui_SetDialogLibInstance(nullptr);
    SetDefaultCount(savedCount_);
    SetDefaultModes(savedModes_);
    Cfg_ResetBuiltinLists();
    Ui_SetImageLibInstance(nullptr);
    if (images_) FreeLibrary(images_);
  }

  // The sheet with the Finish page in front (and Basics behind it), with
  // what the first refresh normalised applied and forgotten.
  HWND Open() {
    sheet = OpenSheet(sheet_, {{202, Prc_DocFinishingProc_T2}, {200, FixtureBasicsProc}});
    if (!sheet) return nullptr;
    SendMessageW(sheet, PSM_APPLY, 0, 0);
    Plat_PumpMessages();
    ForgetChanged(sheet);
    page = CurrentPage(sheet);
    return page;
  }
  OEMDEV& Settings() { return sheet_.settings(); }
  HWND Control(int id) const { return GetDlgItem(page, id); }
  bool Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
  bool Visible(int id) const {
    return (GetWindowLongPtrW(Control(id), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  bool Checked(int id) const { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
  // The option row of a list's item.
  const Cfg_OptionRow* Row(int listId, int index) const {
    return reinterpret_cast<const Cfg_OptionRow*>(
        SendDlgItemMessageW(page, listId, CB_GETITEMDATA, index, 0));
  }
  int Count(int listId) const {
    return static_cast<int>(SendDlgItemMessageW(page, listId, CB_GETCOUNT, 0, 0));
  }
  int Selection(int listId) const {
    return static_cast<int>(SendDlgItemMessageW(page, listId, CB_GETCURSEL, 0, 0));
  }
  std::vector<std::u16string> Items(int listId) const {
    std::vector<std::u16string> items;
    for (int i = 0; i < Count(listId); ++i) {
      WCHAR text[256] = {};
      SendDlgItemMessageW(page, listId, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }
  // Whether the model's staple position of the value carries the mark.
  bool StapleMarked(int32_t value) const {
    for (const auto* r = config_->StapleList; r->Head.Keyword[0]; ++r)
      if (r->Head.Value == value) return r->Head.IconFlag != 0;
    ADD_FAILURE() << "no staple position " << value;
    return false;
  }
  void ClearStapleMarks() {
    for (auto* r = config_->StapleList; r->Head.Keyword[0]; ++r) r->Head.IconFlag = 0;
  }
  int IndexOf(int listId, int32_t value) const {
    for (int i = 0; i < Count(listId); ++i)
      if (Row(listId, i)->Value == value) return i;
    return -1;
  }
  // Tries to leave the page for the Basics page; true when it was left.
  bool Leave() {
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    Plat_PumpMessages();
    return CurrentPage(sheet) != page;
  }
  // Clicks a button that opens a popup answered with answer, the staple
  // list emptied first (a refresh of the page fills it again).
  void ClickPopupButton(int button, INT_PTR answer) {
    SendDlgItemMessageW(page, kStapleList, CB_RESETCONTENT, 0, 0);
    PopupAnswer popup{answer, sheet_.context()};
    Plat_SetDialogIdleHandler(AnswerPopup, &popup);
    ASSERT_TRUE(Plat_UserClick(Control(button)));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_EQ(popup.shown, 1);
    EXPECT_EQ(popup.markedOpen, 1);
    EXPECT_FALSE(Ui_IsPopupOpen(sheet_.context()));
  }
  void Keep(const std::string& name) {
    UpdateWindow(sheet);
    HBITMAP shot = Plat_CaptureWindow(sheet);
    ASSERT_NE(shot, nullptr);
    if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
      HBITMAP framed = Uishot_Frame(shot, u"Office MFP", true);
      std::string error;
      EXPECT_TRUE(Uishot_WritePng(framed, std::string(keep) + "/finish-" + name + ".png", error))
          << error;
      DeleteObject(framed);
    }
    DeleteObject(shot);
  }

  HMODULE images_ = nullptr;
  SHORT savedCount_ = 0;
  Modes savedModes_ = {};
  HWND sheet = nullptr;
  HWND page = nullptr;
};

// ---- what the page shows ----

TEST_F(FinishPageTest, lists_come_from_the_model_and_show_the_stored_values) {
  Settings().bStaple = 1;
  Settings().nStapleMode = 5;  // two staples, left
  Settings().nOutBin = 2;
  ASSERT_NE(Open(), nullptr);
  struct Case {
    int listId;
    const void* rows;
    size_t rowSize;
  };
  const Case cases[] = {
      {kStapleList, config_->StapleList, sizeof(Cfg_ShortTextExtraSpareRow)},
      {kPunchList, config_->HolePunchList, sizeof(Cfg_ShortTextExtraSpareRow)},
      {kFoldList, config_->FoldingList, sizeof(Cfg_TextExtraRow)},
      {kOutTrayList, config_->OutputTrayList, sizeof(Cfg_TextExtraRow)},
      {kStapleWidthList, config_->StapleWidthList, sizeof(Cfg_TextExtraRow)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listId);
    const size_t rows = Cfg_CountOptionRows(c.rows, static_cast<uint32_t>(c.rowSize), 100);
    ASSERT_GT(rows, 0u);
    EXPECT_EQ(Count(c.listId), static_cast<int>(rows));
    for (int i = 0; i < Count(c.listId); ++i)
      EXPECT_EQ(Row(c.listId, i), reinterpret_cast<const Cfg_OptionRow*>(
                                      static_cast<const BYTE*>(c.rows) + i * c.rowSize));
  }
  EXPECT_EQ(Selection(kStapleList), IndexOf(kStapleList, 5));
  EXPECT_EQ(Selection(kOutTrayList), IndexOf(kOutTrayList, 2));
  EXPECT_TRUE(Checked(kStaple));
  EXPECT_TRUE(Enabled(kStapleList));
  EXPECT_FALSE(Checked(kPunch));
  EXPECT_FALSE(Enabled(kPunchList));
  EXPECT_FALSE(Enabled(kFoldList));
}

TEST_F(FinishPageTest, the_crease_side_list_shows_the_model_texts_and_stores_the_side) {
  Settings().bCrease = 1;
  Settings().bCreaseSide = 1;
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Checked(kCrease));
  EXPECT_EQ(Items(kCreaseSideList), (std::vector<std::u16string>{u"Front", u"Back"}));
  EXPECT_EQ(Selection(kCreaseSideList), 1);
  // The drawn item shows its text.
  constexpr int kWidth = 80, kHeight = 16;
  const auto drawn = PaintPageItem(page, kCreaseSideList, Row(kCreaseSideList, 0), kWidth, kHeight);
  EXPECT_GT(InkInColumns(drawn, kWidth, kWidth - 1), 10);
  ASSERT_TRUE(Plat_UserSelect(Control(kCreaseSideList), 0));
  EXPECT_EQ(Settings().bCreaseSide, 0);
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
}

TEST_F(FinishPageTest, controls_of_features_the_model_lacks_are_hidden) {
  // The shipped model has no trim, tandem, upper load, slit, ring or
  // perfect binding; it has staple, punch, fold, crease and division.
  ASSERT_NE(Open(), nullptr);
  for (int id : {1044, 2202, 1055, 2208, 1183, 2207, 3504, 3506, 3479, 3480, 2304, 2305, 3010})
    EXPECT_FALSE(Visible(id)) << id;
  for (int id : {1026, 1047, 1029, 1050, 1037, 1053, 3508, 3509, 1182, 1184, 1179, 1144, 3150})
    EXPECT_TRUE(Visible(id)) << id;
}

// ---- changes ----

TEST_F(FinishPageTest, ticking_staple_stores_it_enables_the_positions_and_tells_the_sheet) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_FALSE(Enabled(kStapleList));
  ASSERT_TRUE(Plat_UserClick(Control(kStaple)));
  EXPECT_EQ(Settings().bStaple, 1);
  EXPECT_TRUE(Enabled(kStapleList));
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
  // A position picked in the list is stored.
  const int index = IndexOf(kStapleList, 7);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(Plat_UserSelect(Control(kStapleList), index));
  EXPECT_EQ(Settings().nStapleMode, 7);
}

TEST_F(FinishPageTest, a_forbidden_staple_width_is_refused_and_the_list_shows_the_old_one) {
  quarten_test::Rule rule =
      quarten_test::MakeRule(CST_KIND_FORBIDDEN, u"StapleWidth", u"StapleWidthNarrow");
  rule.conditions = {{u"Orientation", u"Portrait"}};
  rule.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
  ASSERT_EQ(LoadRules({rule}), 1);
  Settings().nStapleWidth = 0;
  ASSERT_NE(Open(), nullptr);
  const int narrow = IndexOf(kStapleWidthList, 2);
  ASSERT_GE(narrow, 0);
  ASSERT_TRUE(Plat_UserSelect(Control(kStapleWidthList), narrow));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(Settings().nStapleWidth, 0);
  EXPECT_EQ(Selection(kStapleWidthList), IndexOf(kStapleWidthList, 0));
  EXPECT_TRUE(ChangedFrom(sheet).empty());
  // The middle width is allowed.
  ASSERT_TRUE(Plat_UserSelect(Control(kStapleWidthList), IndexOf(kStapleWidthList, 1)));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(Settings().nStapleWidth, 1);
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
}

// ---- the division count ----

TEST_F(FinishPageTest, a_count_out_of_range_is_taken_while_typing_and_refused_on_leaving) {
  Settings().bPageLoop = 1;
  Settings().nPageLoopNum = 5;
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Enabled(kDivisionCount));
  ASSERT_GT(Plat_UserType(Control(kDivisionCount), u"0"), 0);
  EXPECT_EQ(Settings().nPageLoopNum, 0);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_FALSE(Leave());
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  PLAT_MESSAGEBOX box = {};
  Plat_GetMessageBox(0, &box);
  EXPECT_EQ(std::u16string(box.caption), u"Division Finish");
  EXPECT_EQ(std::u16string(box.text), u"Enter a number from 1 to 9999.");
  EXPECT_EQ(GetFocus(), Control(kDivisionCount));
  // A count in range lets the user go.
  ASSERT_GT(Plat_UserType(Control(kDivisionCount), u"12"), 0);
  EXPECT_EQ(Settings().nPageLoopNum, 12);
  EXPECT_TRUE(Leave());
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
}

TEST_F(FinishPageTest, the_arrows_step_the_count_within_its_range) {
  Settings().bPageLoop = 1;
  Settings().nPageLoopNum = 9998;
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Plat_UserSpin(Control(kDivisionSpin), 1));
  EXPECT_EQ(GetDlgItemInt(page, kDivisionCount, nullptr, FALSE), 9999u);
  EXPECT_EQ(Settings().nPageLoopNum, 9999);
  ASSERT_TRUE(Plat_UserSpin(Control(kDivisionSpin), 1));
  EXPECT_EQ(Settings().nPageLoopNum, 9999);
  ASSERT_TRUE(Plat_UserSpin(Control(kDivisionSpin), -2));
  EXPECT_EQ(Settings().nPageLoopNum, 9997);
}

TEST_F(FinishPageTest, turning_staple_or_division_off_puts_a_bad_count_back_to_the_default) {
  struct Case {
    int click;  // the box the user clears
    BYTE staple, division;
    SHORT count;
    SHORT expected;
  };
  const Case cases[] = {
      {kStaple, 1, 0, 0, 1},      // out of range: the default (1)
      {kStaple, 1, 0, 20000, 1},  // out of range
      {kStaple, 1, 0, 30, 30},    // in range: kept
      {kStaple, 1, 1, 0, 0},      // division still on: kept
      {kDivision, 0, 1, 0, 1},    // out of range
      {kDivision, 0, 1, 42, 42},  // in range: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.click << " count " << c.count);
    Settings().bStaple = c.staple;
    Settings().bPageLoop = c.division;
    Settings().nPageLoopNum = c.count;
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Plat_UserClick(Control(c.click)));
    EXPECT_EQ(Settings().nPageLoopNum, c.expected);
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(page, kDivisionCount, nullptr, TRUE)), c.expected);
    EXPECT_FALSE(ChangedFrom(sheet).empty());
    DestroyWindow(sheet);
  }
}

// ---- Default ----

TEST_F(FinishPageTest, default_puts_the_model_defaults_back_and_says_nothing_when_equal) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Plat_UserClick(Control(kDefault)));
  EXPECT_TRUE(ChangedFrom(sheet).empty());
  const OEMDEV before = Settings();
  ASSERT_TRUE(Plat_UserClick(Control(kStaple)));
  ASSERT_TRUE(Plat_UserClick(Control(kFold)));
  ASSERT_TRUE(Plat_UserSelect(Control(kFoldList), 1));
  ForgetChanged(sheet);
  ASSERT_TRUE(Plat_UserClick(Control(kDefault)));
  EXPECT_EQ(Settings().bStaple, before.bStaple);
  EXPECT_EQ(Settings().bFolding, before.bFolding);
  EXPECT_EQ(Settings().nFoldingMode, before.nFoldingMode);
  EXPECT_EQ(Checked(kStaple), before.bStaple != 0);
  EXPECT_EQ(Checked(kFold), before.bFolding != 0);
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
}

// ---- enable rules ----

TEST_F(FinishPageTest, slit_and_perfect_binding_go_grey_when_the_paper_cannot_be_cut) {
  config_->Slit = 1;
  config_->PerfectBinding = 1;
  struct Case {
    LONG slit;
    SHORT shortSide;  // of the output paper, 0.1 mm
    bool slitEnabled, bindingEnabled;
  };
  const Case cases[] = {
      {0, 2100, true, true},   // A4 width: fine
      {0, 1000, false, true},  // too short to cut
      {1, 1000, true, false},  // slit chosen: too little left to bind
      {1, 2100, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slit " << c.slit << " side " << c.shortSide);
    Settings().bSlit = c.slit;
    Settings().nTopSlitPostionMM = 0;
    Settings().nBottomSlitPostionMM = 0;
    Settings().sizOutPaper.cx = c.shortSide;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Enabled(kSlit), c.slitEnabled);
    EXPECT_EQ(Enabled(kPerfectBinding), c.bindingEnabled);
    DestroyWindow(sheet);
  }
}

TEST_F(FinishPageTest, while_my_tab_routes_a_refresh_the_folding_list_is_left_alone) {
  ASSERT_NE(Open(), nullptr);
  SendDlgItemMessageW(page, kFoldList, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessageW(page, kStapleList, CB_RESETCONTENT, 0, 0);
  Tab_MyTabRecord record = {};
  record.Flags = TAB_MYTAB_ROUTING_REFRESH;
  sheet_.state().pMyTabRecord = &record;
  Tab_FinishRefresh(page, sheet_.context());
  EXPECT_EQ(Count(kFoldList), 0);
  EXPECT_GT(Count(kStapleList), 0);
  record.Flags = 0;
  Tab_FinishRefresh(page, sheet_.context());
  EXPECT_GT(Count(kFoldList), 0);
  sheet_.state().pMyTabRecord = nullptr;
}

// ---- pictures ----

TEST_F(FinishPageTest, every_folding_mode_draws_a_picture_and_in_and_out_differ) {
  HMODULE ui = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
  ASSERT_NE(ui, nullptr);  // it holds the image library the pictures come from
  ASSERT_NE(Open(), nullptr);
  constexpr int kWidth = 120, kHeight = 32;
  auto paint = [&](int32_t mode) {
    Cfg_TextExtraRow row = {};
    row.Head.Value = mode;
    return PaintPageItem(page, kFoldList, &row, kWidth, kHeight);
  };
  // Modes the model has no picture for (0, 18) show the plain sheet.
  for (int32_t mode = 0; mode <= 18; ++mode)
    EXPECT_GT(InkInColumns(paint(mode), kWidth, 40), 60) << "mode " << mode;
  // Printed inside and outside are told apart; the Z-folds share one.
  EXPECT_NE(paint(3), paint(4));
  EXPECT_NE(paint(5), paint(6));
  EXPECT_NE(paint(3), paint(0));
  EXPECT_EQ(paint(1), paint(2));
  EXPECT_EQ(paint(1), paint(17));
  EXPECT_EQ(paint(0), paint(18));
  // The page with folding on shows the chosen mode's picture in the list.
  ASSERT_TRUE(Plat_UserClick(Control(kFold)));
  ASSERT_TRUE(Plat_UserSelect(Control(kFoldList), IndexOf(kFoldList, 5)));
  EXPECT_EQ(Settings().nFoldingMode, 5);
  Keep("letter-fold");
  DestroyWindow(sheet);
  FreeLibrary(ui);
}

// ---- unusable positions ----

TEST_F(FinishPageTest, becoming_active_clears_the_marks_of_both_lists) {
  for (auto* r = config_->StapleList; r->Head.Keyword[0]; ++r) r->Head.IconFlag = 1;
  for (auto* r = config_->HolePunchList; r->Head.Keyword[0]; ++r) r->Head.IconFlag = 1;
  ASSERT_NE(Open(), nullptr);  // a four-edge model: nothing is marked again
  for (auto* r = config_->StapleList; r->Head.Keyword[0]; ++r)
    EXPECT_EQ(r->Head.IconFlag, 0u) << r->Head.Keyword;
  for (auto* r = config_->HolePunchList; r->Head.Keyword[0]; ++r)
    EXPECT_EQ(r->Head.IconFlag, 0u) << r->Head.Keyword;
}

TEST_F(FinishPageTest, positions_the_binding_edge_cannot_make_carry_the_warning_icon) {
  config_->BindingEdge = 0;
  Settings().nOrientation = 1;
  Settings().nBinding = 15;
  Settings().InTrayPPFValue.nPPFFeedDirection = 1;
  Settings().bStaple = 1;
  Settings().nStapleMode = 3;  // one staple, top left: fine on the left edge
  Settings().bPunch = 1;
  Settings().nPunchNum = 4;  // two holes, left
  ASSERT_NE(Open(), nullptr);
  auto marked = [&](int listId, int32_t value) {
    return Row(listId, IndexOf(listId, value))->IconFlag != 0;
  };
  EXPECT_FALSE(marked(kStapleList, 3));
  EXPECT_TRUE(marked(kStapleList, 4));  // top right
  EXPECT_TRUE(marked(kPunchList, 5));   // two holes, right
  // The punch list shows its marked choice with the warning icon.
  Keep("marked-positions");
}

TEST_F(FinishPageTest, the_page_at_the_defaults_and_with_staple_and_punch_on) {
  ASSERT_NE(Open(), nullptr);
  Keep("defaults");
  ASSERT_TRUE(Plat_UserClick(Control(kStaple)));
  ASSERT_TRUE(Plat_UserSelect(Control(kStapleList), IndexOf(kStapleList, 5)));
  ASSERT_TRUE(Plat_UserClick(Control(kPunch)));
  ASSERT_TRUE(Plat_UserSelect(Control(kPunchList), IndexOf(kPunchList, 7)));
  EXPECT_EQ(Settings().nStapleMode, 5);
  EXPECT_EQ(Settings().nPunchNum, 7);
  Keep("staple-and-punch");
}

// ---- popups ----

TEST_F(FinishPageTest, finishing_popups_refresh_the_page_on_ok_and_check_again_otherwise) {
  config_->SetCenterStaple = 1;
  config_->Slit = 1;
  config_->RingBinding = 1;
  config_->PerfectBinding = 1;
  // Left binding on a two-edge model: the top-right staple is unusable.
  config_->BindingEdge = 0;
  Settings().nOrientation = 1;
  Settings().nBinding = 15;
  Settings().InTrayPPFValue.nPPFFeedDirection = 1;
  const OEMDEV base = Settings();
  struct Case {
    int button;
    void (*turnOn)(OEMDEV&);  // the setting that enables the button
    bool marksAfterCancel;
  };
  const Case cases[] = {
      {3501, [](OEMDEV& s) { s.bCenterStapleFold = 1; }, false},
      {3506, [](OEMDEV& s) { s.bSlit = 1; }, false},
      {3511, [](OEMDEV& s) { s.bCrease = 1; }, false},
      {3480, [](OEMDEV& s) { s.bRingBinding = 1; }, true},
      {2305, [](OEMDEV& s) { s.bPerfectBinding = 1; }, true},
  };
  for (const Case& c : cases) {
    for (INT_PTR answer : {IDOK, IDCANCEL}) {
      SCOPED_TRACE(testing::Message() << c.button << " answered " << answer);
      Settings() = base;
      c.turnOn(Settings());
      ASSERT_NE(Open(), nullptr);
      ASSERT_TRUE(Visible(c.button));
      ASSERT_TRUE(Enabled(c.button));
      ASSERT_TRUE(StapleMarked(4));
      // What a refresh would put back.
      ClearStapleMarks();
      ClickPopupButton(c.button, answer);
      if (answer == IDOK) {
        EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
        EXPECT_GT(Count(kStapleList), 0);
        EXPECT_TRUE(StapleMarked(4));
      } else {
        EXPECT_TRUE(ChangedFrom(sheet).empty());
        EXPECT_EQ(Count(kStapleList), 0);
        EXPECT_EQ(StapleMarked(4), c.marksAfterCancel);
      }
      DestroyWindow(sheet);
    }
  }
}

TEST_F(FinishPageTest, paper_popups_refresh_the_page_unless_the_entry_list_was_cancelled) {
  config_->EntryPaperName = 1;
  config_->PerfectBinding = 1;
  config_->DefMediaType_Finish = 1;
  struct Case {
    int button;
    int32_t entryType;
    INT_PTR answer;
    bool refreshed, changed;
  };
  const Case cases[] = {
      {kDefaultPaper, 0, IDOK, true, true},
      {kDefaultPaper, 0, IDCANCEL, true, false},
      {kEntryNameSelect, 1, IDOK, true, false},
      {kEntryNameSelect, 1, IDCANCEL, false, false},
      // Without entry paper names the button opens the paper profiles.
      {kEntryNameSelect, 0, IDCANCEL, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.button << " type " << c.entryType << " answered " << c.answer);
    config_->EntryPaperType = c.entryType;
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Visible(c.button));
    ClickPopupButton(c.button, c.answer);
    EXPECT_EQ(Count(kStapleList) > 0, c.refreshed);
    EXPECT_EQ(!ChangedFrom(sheet).empty(), c.changed);
    DestroyWindow(sheet);
  }
}

// ---- the perfect binding cover's entry paper list ----

// Puts the entries into the sheet's store, numbered from 1 in order (media
// type 10 + number, weight 20 + number), and offers them all.
void SetEntries(quarten_test::SheetSession& sheet, const std::vector<std::u16string>& names) {
  Pop_EntryPaperRow* rows = Pop_GetEntryPaperRows(sheet.context());
  ASSERT_NE(rows, nullptr);
  std::memset(static_cast<void*>(rows), 0, UI_ENTRY_PAPER_ROWS * sizeof *rows);
  for (size_t i = 0; i < names.size(); ++i) {
    Pop_EntryPaperRow& row = rows[i + 1];
    row.Number = static_cast<SHORT>(i + 1);
    std::memcpy(row.Name, names[i].c_str(), names[i].size() * sizeof(WCHAR));
    row.MediaType = static_cast<SHORT>(10 + row.Number);
    row.MediaWeight = static_cast<SHORT>(20 + row.Number);
  }
  sheet.state().nEntryPaperNames = static_cast<DWORD>(names.size());
  std::memset(sheet.settings().byEntryNameMask, 0, sizeof sheet.settings().byEntryNameMask);
  Pop_SetEntryMaskRange(sheet.settings().byEntryNameMask, static_cast<int>(names.size()));
}

// Ends the entry name popup with its answer after what happens inside it.
struct EntryPopup {
  INT_PTR answer = IDOK;
  std::function<void()> inside;
  int shown = 0;
};
BOOL AnswerEntryPopup(HWND dialog, void* user) {
  auto* popup = static_cast<EntryPopup*>(user);
  ++popup->shown;
  if (popup->inside) popup->inside();
  EndDialog(dialog, popup->answer);
  return TRUE;
}

TEST_F(FinishPageTest, after_the_entry_popup_the_cover_entry_list_is_filled_and_reselected) {
  config_->EntryPaperName = 1;
  config_->PerfectBinding = 1;
  config_->EntryPaperType = 1;
  // The model's text of the "none" item, as the start-up loads it.
  auto* none = reinterpret_cast<Cfg_TextRow*>(Cfg_GetBuiltinRows("SelectEntryPaperName"));
  ASSERT_NE(none, nullptr);
  std::memcpy(none->Text, u"Not Set", sizeof u"Not Set");
  const std::vector<std::u16string> three = {u"Bond 90", u"Gloss 120", u"Recycled"};
  struct Case {
    const char* what;
    int chosen;                          // the item chosen before the popup
    std::vector<std::u16string> inside;  // the printer's entries after the popup's refresh
    int hidden;                          // an entry the popup stops offering, 0 none
    INT_PTR answer;
    std::vector<std::u16string> items;
    int selection;
  };
  const Case cases[] = {
      {"kept", 2, three, 0, IDOK, {u"Not Set", u"Bond 90", u"Gloss 120", u"Recycled"}, 2},
      {"gone", 3, {u"Bond 90", u"Gloss 120"}, 0, IDOK, {u"Not Set", u"Bond 90", u"Gloss 120"}, 0},
      {"no longer offered", 2, three, 2, IDOK, {u"Not Set", u"Bond 90", u"Recycled"}, 0},
      {"none chosen", 0, three, 0, IDOK, {u"Not Set", u"Bond 90", u"Gloss 120", u"Recycled"}, 0},
      {"empty", 1, {}, 0, IDOK, {u"Not Set"}, 0},
      // Cancel leaves the list as it was.
      {"cancelled", 2, {}, 0, IDCANCEL, {u"Not Set", u"Bond 90", u"Gloss 120", u"Recycled"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings().TrayEntryNameSetInfo.PBTaryEntryName = {};
    Settings().nCoverTray = 4;
    SetEntries(sheet_, three);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Visible(kEntryNameSelect));
    // The page has no list of its own: a list placed on it stands for a
    // host that shows the cover's entry papers.
    HWND list = CreateWindowExW(
        0, WC_COMBOBOXW, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 0, 80,
        80, page, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPBCoverEntryList)), nullptr,
        nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Pop_FillEntryPaperNameCombo(page, sheet_.context(), kPBCoverEntryList), 4);
    SendMessageW(list, CB_SETCURSEL, c.chosen, 0);

    EntryPopup popup{c.answer, [&] {
                       SetEntries(sheet_, c.inside);
                       if (c.hidden)
                         Pop_SetEntryMaskBit(Settings().byEntryNameMask, c.hidden, false);
                     }};
    Plat_SetDialogIdleHandler(AnswerEntryPopup, &popup);
    ASSERT_TRUE(Plat_UserClick(Control(kEntryNameSelect)));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_EQ(popup.shown, 1);

    // The choice was stored with the cover tray before the popup opened.
    const OemDev_EntryName& chosen = Settings().TrayEntryNameSetInfo.PBTaryEntryName;
    EXPECT_EQ(chosen.nEntryNameIndex, c.chosen);
    EXPECT_EQ(chosen.nValueTray, 4);
    EXPECT_EQ(chosen.nValueMediaType, c.chosen ? 10 + c.chosen : 0);
    EXPECT_EQ(std::u16string(chosen.szValueEntryName), c.chosen ? three[c.chosen - 1] : u"");
    EXPECT_EQ(Items(kPBCoverEntryList), c.items);
    EXPECT_EQ(Selection(kPBCoverEntryList), c.selection);
    DestroyWindow(sheet);
  }
}

// ---- a sheet with My Tab ----

TEST_F(FinishPageTest, with_my_tab_the_sheet_check_runs_unless_my_tab_routes_a_notification) {
  ASSERT_NE(Open(), nullptr);
  auto record = std::make_unique<Tab_MyTabRecord>();
  sheet_.state().pMyTabRecord = record.get();
  struct Case {
    DWORD myTabShown;
    DWORD routing;
    bool checked;  // the marks cleared for a fresh check
  };
  const Case cases[] = {
      {1, 0, true},
      {1, TAB_MYTAB_ROUTING_NOTIFY, false},
      // The page's own check does not wait for My Tab.
      {0, TAB_MYTAB_ROUTING_NOTIFY, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shown " << c.myTabShown << " routing " << c.routing);
    // A page order that does not fit one page per sheet is for the pages
    // whose normalisers include the N-up order, not for this one.
    Settings().bNup = 1;
    Settings().nNup = 1;
    Settings().nPageLayout = 5;
    ClearStapleMarks();
    config_->StapleList[0].Head.IconFlag = 1;
    sheet_.state().bMyTabShown = c.myTabShown;
    record->Flags = c.routing;
    Tab_FinishRefresh(page, sheet_.context());
    EXPECT_EQ(config_->StapleList[0].Head.IconFlag == 0, c.checked);
    EXPECT_EQ(Settings().nPageLayout, 5);
  }
  sheet_.state().bMyTabShown = 0;
  sheet_.state().pMyTabRecord = nullptr;
}

// ---- help ----

// The debugger output as text.
std::string DebugOutput() {
  const DWORD n = Plat_GetDebugOutput(nullptr, 0);
  std::string text(n + 1, '\0');
  Plat_GetDebugOutput(text.data(), n + 1);
  text.resize(n);
  return text;
}

// A control's text as the diagnostic writes it: "&&" is "&", a single
// "&" is gone (the texts of the shipped model are plain ASCII).
std::string Shown(HWND window) {
  WCHAR text[256] = {};
  GetWindowTextW(window, text, 256);
  std::string shown;
  for (const WCHAR* c = text; *c; ++c) {
    if (*c == u'&' && *++c == 0) break;
    shown += static_cast<char>(*c);
  }
  return shown;
}

TEST_F(FinishPageTest, help_lists_the_page_texts_when_the_clip_test_is_on_else_opens_help) {
  quarten_test::ModuleFolder folder(root() + "/driver");
  ASSERT_NE(folder.module(), nullptr);
  Ui_SetModuleInstance(folder.module());
  Plat_SetWindowsVersion(6, 1, 7601, 2);
  HANDLE printer = quarten_test::OpenTestPrinter({});
  ASSERT_NE(printer, nullptr);
  DWORD every = 1;  // every text, short lines
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(UI_CLIPTEST_VALUE), REG_DWORD,
                            reinterpret_cast<LPBYTE>(&every), sizeof every),
            static_cast<DWORD>(ERROR_SUCCESS));
  sheet_->hPrinter = printer;
  ASSERT_NE(Open(), nullptr);
  PSHNOTIFY help = {};
  help.hdr.hwndFrom = sheet;
  help.hdr.code = PSN_HELP;

  for (int key : {VK_LSHIFT, VK_LCONTROL, VK_LMENU}) Plat_SetKeyState(key, TRUE);
  Plat_ClearShellCalls();
  Plat_ClearDebugOutput();
  SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&help));
  EXPECT_EQ(Plat_GetHelpCallCount(), 0);
  const std::string out = DebugOutput();
  EXPECT_EQ(out.rfind("********** Finishing Tab Start  ********************\n", 0), 0u) << out;
  EXPECT_NE(out.find("********** Finishing Tab Finish ********************\n"), std::string::npos);
  auto lines = [&](const std::string& tail) {
    int n = 0;
    for (size_t at = 0; (at = out.find(tail + "\n", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  // Check boxes and labels by their texts; the hidden Trim box is left out.
  for (int id : {kStaple, kPunch, kFold, kDivision, 3508, 1021, 1177, 1142})
    EXPECT_EQ(lines(" \"" + Shown(Control(id)) + "\""), 1) << id;
  EXPECT_FALSE(Visible(1044));
  EXPECT_EQ(lines(" \"" + Shown(Control(1044)) + "\""), 0);
  // Every item of the staple list, under the list's name.
  ASSERT_GT(Count(kStapleList), 0);
  for (int i = 0; i < Count(kStapleList); ++i) {
    WCHAR item[256] = {};
    SendDlgItemMessageW(page, kStapleList, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
    std::string text;
    for (const WCHAR* c = item; *c; ++c) text += static_cast<char>(*c);
    EXPECT_EQ(lines("   Staple Combo -- \"" + text + "\""), 1) << text;
  }

  // Without the keys the Help click opens the page's help.
  Plat_ClearKeyStates();
  Plat_ClearDebugOutput();
  SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&help));
  EXPECT_EQ(DebugOutput(), "");
  PLAT_HELPCALL call = {};
  ASSERT_EQ(Plat_GetHelpCallCount(), 1);
  ASSERT_TRUE(Plat_GetHelpCall(0, &call));
  EXPECT_EQ(call.command, static_cast<UINT>(HH_HELP_CONTEXT));
  EXPECT_EQ(call.data, 12001u);

  DestroyWindow(sheet);
  sheet_->hPrinter = nullptr;
  ClosePrinter(printer);
  Ui_SetModuleInstance(nullptr);
}

}  // namespace finish_page_test
}  // namespace pages_test
