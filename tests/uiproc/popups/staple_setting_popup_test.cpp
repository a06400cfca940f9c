// The Staple Setting popup over a real sheet, driven as the user picks,
// cancels and asks for the default: the model's staple positions with the
// marks of those the binding edge cannot make, Cancel putting back every
// setting, Default checking again even when nothing changes, and a sheet
// whose Cover Page was never made.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "common/devmode_reset.h"
#include "common/option_lists.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/page_procs.h"

namespace pages_test {
namespace staple_setting_popup_test {

constexpr int kLabel = 1838;
constexpr int kList = 1047;
constexpr int kDefault = 1032;

class StapleSettingTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    // A model with one binding edge per side: positions the edge cannot
    // make are marked (portrait, left binding, short-edge feed).
    config_->BindingEdge = 0;
    Settings().nOrientation = 1;
    Settings().nBinding = 15;
    Settings().InTrayPPFValue.nPPFFeedDirection = 1;
    Settings().bStaple = 1;
    Settings().nStapleMode = DMode_DefaultOemDev.nStapleMode;
  }

  // A sheet with the Cover Page (or only the fixture's Basics page).
  HWND Open(bool coverPage) {
    if (coverPage) return OpenInFront(203, Prc_DocCoverPageProc_T3);
    return OpenPages(sheet_, {{200, FixtureBasicsProc}});
  }

  // Opens the popup over the page; act runs inside it once. The popup's
  // result.
  INT_PTR RunStaple(std::function<void(HWND)> act) {
    return RunModal(
        [this] {
          return UiKit_OpenStapleSetting(page, reinterpret_cast<LPARAM>(sheet_.context()));
        },
        std::move(act));
  }

  static const Cfg_OptionRow* Row(HWND popup, int index) {
    return reinterpret_cast<const Cfg_OptionRow*>(
        SendDlgItemMessageW(popup, kList, CB_GETITEMDATA, index, 0));
  }
  static int Count(HWND popup) {
    return static_cast<int>(SendDlgItemMessageW(popup, kList, CB_GETCOUNT, 0, 0));
  }
  static int Selection(HWND popup) {
    return static_cast<int>(SendDlgItemMessageW(popup, kList, CB_GETCURSEL, 0, 0));
  }
  static int IndexOf(HWND popup, int32_t value) {
    for (int i = 0; i < Count(popup); ++i)
      if (Row(popup, i)->Value == value) return i;
    return -1;
  }
  bool Marked(int32_t value) const {
    for (const Cfg_ShortTextExtraSpareRow* r = config_->StapleList; r->Head.Keyword[0]; ++r)
      if (r->Head.Value == value) return r->Head.IconFlag != 0;
    return false;
  }
  void ClearMarks() {
    for (Cfg_ShortTextExtraSpareRow* r = config_->StapleList; r->Head.Keyword[0]; ++r)
      r->Head.IconFlag = 0;
  }
};

TEST_F(StapleSettingTest, lists_the_model_positions_with_marks_and_keeps_the_choice_on_ok) {
  ASSERT_NE(Open(true), nullptr);
  const INT_PTR result = RunStaple([&](HWND popup) {
    const size_t rows =
        Cfg_CountOptionRows(config_->StapleList, sizeof(Cfg_ShortTextExtraSpareRow), 100);
    ASSERT_EQ(Count(popup), static_cast<int>(rows));
    for (int i = 0; i < Count(popup); ++i) EXPECT_EQ(Row(popup, i), &config_->StapleList[i].Head);
    EXPECT_EQ(Selection(popup), IndexOf(popup, Settings().nStapleMode));
    EXPECT_FALSE(Marked(3));  // one staple, top left
    EXPECT_TRUE(Marked(4));   // top right: not on the left edge
    EXPECT_TRUE(Picture(popup, "staple-setting"));
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kList), IndexOf(popup, 5)));
    EXPECT_EQ(Settings().nStapleMode, 5);
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Settings().nStapleMode, 5);
}

TEST_F(StapleSettingTest, cancel_puts_back_every_setting_as_it_was_at_the_opening) {
  ASSERT_NE(Open(true), nullptr);
  const OEMDEV before = Settings();
  const INT_PTR result = RunStaple([&](HWND popup) {
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kList), IndexOf(popup, 5)));
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kList), IndexOf(popup, 7)));
    // Anything the popup's checks or the per-page popup below it moved.
    Settings().nCopies = 7;
    Settings().bFrontCover = 1;
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(std::memcmp(&Settings(), &before, sizeof(OEMDEV)), 0);
}

TEST_F(StapleSettingTest, default_checks_and_marks_again_even_when_nothing_changes) {
  ASSERT_NE(Open(true), nullptr);
  RunStaple([&](HWND popup) {
    ASSERT_TRUE(Marked(4));
    ClearMarks();
    Plat_UserClick(GetDlgItem(popup, kDefault));
    EXPECT_EQ(Settings().nStapleMode, DMode_DefaultOemDev.nStapleMode);
    EXPECT_TRUE(Marked(4)) << "the marks are made again";
    EXPECT_EQ(Selection(popup), IndexOf(popup, DMode_DefaultOemDev.nStapleMode));
    // From another position Default comes back too.
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kList), IndexOf(popup, 5)));
    Plat_UserClick(GetDlgItem(popup, kDefault));
    EXPECT_EQ(Settings().nStapleMode, DMode_DefaultOemDev.nStapleMode);
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(Settings().nStapleMode, DMode_DefaultOemDev.nStapleMode);
}

TEST_F(StapleSettingTest, works_in_a_sheet_whose_cover_page_was_never_made) {
  ASSERT_NE(Open(false), nullptr);
  ASSERT_EQ(Tab_GetPageToolWnd(sheet_.context(), TAB_KIND_COVER_PAGE), nullptr);
  const INT_PTR result = RunStaple([&](HWND popup) {
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kList), IndexOf(popup, 5)));
    Plat_UserClick(GetDlgItem(popup, kDefault));
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kList), IndexOf(popup, 7)));
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Settings().nStapleMode, 7);
}

TEST_F(StapleSettingTest, a_user_who_may_not_change_settings_sees_the_list_grey) {
  sheet_->MayChange = 0;
  ASSERT_NE(Open(true), nullptr);
  RunStaple([&](HWND popup) {
    for (int id : {kLabel, kList, kDefault}) EXPECT_FALSE(Enabled(popup, id)) << id;
    EXPECT_TRUE(Enabled(popup, IDCANCEL));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
}

}  // namespace staple_setting_popup_test
}  // namespace pages_test
