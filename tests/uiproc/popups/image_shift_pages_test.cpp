// The Image Shift Setting popup with pages, opened from the Layout page's
// shift button in a real sheet on the shipped model: its two pages behind
// the tab control, a page with a length outside its range refusing to be
// left, the unit switch, OK checking the pages shown, and Cancel putting
// back every setting. Pictures are kept when QUARTEN_KEEP_PICTURES names a
// folder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_uxtheme.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/pages/layout/layout_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/common/tab_pages.h"
#include "uiproc/startup/startup_state.h"

namespace pages_test {
namespace {

constexpr int kTab = 3375;
constexpr int kUnitMm = 1240;
constexpr int kUnitInch = 1241;
constexpr int kFrontInterval = 1366;
constexpr int kBackInterval = 1369;
constexpr int kFrontIntervalRange = 1387;
constexpr int kFrontOffset = 1368;
constexpr int kBackOffset = 1371;

class ImageShiftPagesTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    // The length ranges the library's start-up loads.
    savedRanges_ = Ui_StartupStateOf().Ranges;
    Ui_ResetRanges(Ui_StartupStateOf());
    Settings().nOrientation = 1;
    Settings().nDuplex = 1;
    Settings().bMusenToji = 0;
    Settings().bImgShift = 1;  // the Image Shift box ticked
    Settings().byImageShiftUnit = 0;
    Settings().ImgShiftFronSide.nInterval = 100;
    Settings().ImgShiftFronSide.nInterval_Inch = 394;
    Settings().ImgShiftBackSide.nInterval = 0;
    Settings().ImgShiftBackSide.nInterval_Inch = 0;
    Settings().ImgShiftFronSide.nOffset = 20;
    Settings().ImgShiftFronSide.nOffset_Inch = 79;
  }
  void TearDown() override {
    Ui_StartupStateOf().Ranges = savedRanges_;
    ModelPageTest::TearDown();
  }
  // The Layout page, with the popup's texts as the start-up loads them.
  HWND Open() {
    HWND shown = OpenInFront(201, Prc_DocPaper2Proc);
    LoadModelTexts({"ImgShiftPOD_Tab1", "ImgShiftPOD_Tab2", "Dlg_SetImgShiftPOD"});
    return shown;
  }

  // Clicks the shift button; act runs inside the popup.
  void RunShift(std::function<void(HWND)> act) {
    RunModal(
        [&] {
          EXPECT_TRUE(IsWindowEnabled(Control(tab_layout::kShiftSetting)));
          EXPECT_TRUE(Plat_UserClick(Control(tab_layout::kShiftSetting)));
          return INT_PTR{0};
        },
        [&](HWND popup) { act(popup); });
    ASSERT_EQ(popups_.size(), 1u);
  }

  static HWND PageOf(HWND popup, int index) {
    TCITEMW item = {};
    item.mask = TCIF_PARAM;
    SendDlgItemMessageW(popup, kTab, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
    return reinterpret_cast<HWND>(item.lParam);
  }
  static std::u16string TabText(HWND popup, int index) {
    WCHAR text[64] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendDlgItemMessageW(popup, kTab, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
    return text;
  }
  static int Selected(HWND popup) {
    return static_cast<int>(SendDlgItemMessageW(popup, kTab, TCM_GETCURSEL, 0, 0));
  }
  static bool Shown(HWND window) { return IsWindowVisible(window) && IsWindowEnabled(window); }
  static bool Hidden(HWND window) { return !IsWindowVisible(window) && !IsWindowEnabled(window); }

  decltype(Ui_StartupState::Ranges) savedRanges_;
};

TEST_F(ImageShiftPagesTest, a_page_with_a_length_out_of_range_keeps_its_tab_until_mended) {
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    ASSERT_EQ(SendDlgItemMessageW(popup, kTab, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(TabText(popup, 0), u"Pages Interval");
    EXPECT_EQ(TabText(popup, 1), u"Offset");
    HWND intervals = PageOf(popup, 0);
    HWND offsets = PageOf(popup, 1);
    ASSERT_TRUE(IsWindow(intervals));
    ASSERT_TRUE(IsWindow(offsets));
    {
      RECT a{}, b{}, c{};
      GetWindowRect(intervals, &a);
      GetWindowRect(GetDlgItem(popup, kTab), &b);
      GetWindowRect(GetDlgItem(intervals, kFrontInterval), &c);
      printf("DBG page %d %d %d %d tab %d %d %d %d edit %d %d %d %d vis %d top %p pg %p\n", a.left,
             a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom, c.left, c.top, c.right,
             c.bottom, IsWindowVisible(GetDlgItem(intervals, kFrontInterval)),
             (void*)GetWindow(popup, GW_CHILD), (void*)intervals);
    }
    EXPECT_EQ(GetParent(intervals), popup);  // children of the popup, not of the tabs
    EXPECT_EQ(Selected(popup), 0);
    EXPECT_TRUE(Shown(intervals));
    EXPECT_TRUE(Hidden(offsets));
    EXPECT_EQ(Text(intervals, kFrontInterval), u"10.0");
    EXPECT_EQ(Text(intervals, kFrontIntervalRange), u"mm[0.0...250.0]");

    // Outside the range: not stored, and the page refuses to be left.
    Plat_ClearMessageBoxes();
    // Each keystroke stores what lies inside: "30" is the last.
    ASSERT_GT(Plat_UserType(GetDlgItem(intervals, kFrontInterval), u"300"), 0);
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nInterval}, 300);
    EXPECT_TRUE(Plat_UserSelect(GetDlgItem(popup, kTab), 1));
    EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Selected(popup), 0);
    EXPECT_TRUE(Shown(intervals));
    EXPECT_TRUE(Hidden(offsets));
    EXPECT_EQ(GetFocus(), GetDlgItem(intervals, kFrontInterval));
    EXPECT_TRUE(Picture(popup, "image-shift-refused"));

    // A number that is not one is refused as well.
    ASSERT_GT(Plat_UserType(GetDlgItem(intervals, kFrontInterval), u"12."), 0);
    EXPECT_TRUE(Plat_UserSelect(GetDlgItem(popup, kTab), 1));
    EXPECT_EQ(Plat_GetMessageBoxCount(), 2);
    EXPECT_EQ(Selected(popup), 0);

    // Mended: stored in both units, and the tab moves.
    ASSERT_GT(Plat_UserType(GetDlgItem(intervals, kFrontInterval), u"25.5"), 0);
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nInterval}, 255);
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nInterval_Inch}, 1004);
    EXPECT_TRUE(Plat_UserSelect(GetDlgItem(popup, kTab), 1));
    EXPECT_EQ(Plat_GetMessageBoxCount(), 2);
    EXPECT_EQ(Selected(popup), 1);
    EXPECT_TRUE(Hidden(intervals));
    EXPECT_TRUE(Shown(offsets));
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, kTab));
    EXPECT_EQ(Text(offsets, kFrontOffset), u"2.0");
    EXPECT_EQ(Text(offsets, kBackOffset), u"2.0");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(offsets, kBackOffset)));
    EXPECT_TRUE(Picture(popup, "image-shift-offset-page"));
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(int{Settings().ImgShiftFronSide.nInterval}, 255);
}

TEST_F(ImageShiftPagesTest, the_unit_switch_shows_every_page_in_inches_and_cancel_puts_all_back) {
  ASSERT_NE(Open(), nullptr);
  OEMDEV before = {};
  RunShift([&](HWND popup) {
    before = Settings();
    HWND intervals = PageOf(popup, 0);
    HWND offsets = PageOf(popup, 1);
    ASSERT_GT(Plat_UserType(GetDlgItem(offsets, kFrontOffset), u"3.5"), 0);
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nOffset}, 35);
    EXPECT_EQ(int{Settings().ImgShiftBackSide.nOffset}, 35);  // the back follows the front
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kUnitInch)));
    EXPECT_EQ(Settings().byImageShiftUnit, 1);
    EXPECT_EQ(Text(intervals, kFrontInterval), u"0.394");
    EXPECT_EQ(Text(intervals, kFrontIntervalRange), u"inch[0.000...9.842]");
    EXPECT_EQ(Text(offsets, kFrontOffset), u"0.138");
    EXPECT_TRUE(Picture(popup, "image-shift-inches"));
    ASSERT_GT(Plat_UserType(GetDlgItem(intervals, kBackInterval), u"1.5"), 0);
    EXPECT_EQ(int{Settings().ImgShiftBackSide.nInterval_Inch}, 1500);
    EXPECT_EQ(int{Settings().ImgShiftBackSide.nInterval}, 381);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kUnitMm)));
    EXPECT_EQ(Text(intervals, kBackInterval), u"38.1");
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  EXPECT_EQ(std::memcmp(&Settings(), &before, sizeof(OEMDEV)), 0);
}

TEST_F(ImageShiftPagesTest, ok_checks_a_page_that_was_shown_and_stays_open) {
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    HWND intervals = PageOf(popup, 0);
    ASSERT_GT(Plat_UserType(GetDlgItem(intervals, kBackInterval), u"999"), 0);
    Plat_ClearMessageBoxes();
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
    EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_TRUE(IsWindow(popup));  // still open
    EXPECT_EQ(GetFocus(), GetDlgItem(intervals, kBackInterval));
    ASSERT_GT(Plat_UserType(GetDlgItem(intervals, kBackInterval), u"5"), 0);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
  });
  EXPECT_EQ(int{Settings().ImgShiftBackSide.nInterval}, 50);
}

TEST_F(ImageShiftPagesTest, a_two_sided_booklet_opens_on_the_offset_page) {
  Settings().nDuplex = 3;
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    EXPECT_EQ(Selected(popup), 1);
    EXPECT_TRUE(Shown(PageOf(popup, 1)));
    EXPECT_TRUE(Hidden(PageOf(popup, 0)));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
}

TEST_F(ImageShiftPagesTest, pages_take_the_tab_texture_from_windows_xp_on) {
  ASSERT_NE(Open(), nullptr);
  struct Case {
    DWORD major, minor, build;
    DWORD texture;
  } cases[] = {{6, 1, 7601, ETDT_ENABLE | ETDT_USETABTEXTURE}, {5, 1, 2600, 6}, {5, 0, 2195, 0}};
  for (const Case& c : cases) {
    Plat_SetWindowsVersion(c.major, c.minor, c.build, VER_PLATFORM_WIN32_NT);
    RunShift([&](HWND popup) {
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Plat_GetThemeDialogTexture(PageOf(popup, i)), c.texture) << c.major << c.minor;
      Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    });
  }
  Plat_SetWindowsVersion(6, 1, 7601, VER_PLATFORM_WIN32_NT);
}

}  // namespace
}  // namespace pages_test

namespace pages_test {
namespace {

// The popup is known to the constraint items by its template: a rule on
// one of its controls refuses a change there.
TEST_F(ImageShiftPagesTest, a_rule_on_a_control_of_the_popup_refuses_the_change) {
  quarten_test::Rule r =
      quarten_test::MakeRule(CST_KIND_FORBIDDEN, u"ImgShiftMFP_Unit", u"ImgShift_MM");
  r.conditions = {{u"Orientation", u"Portrait"}};
  r.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
  ASSERT_EQ(LoadRules({r}), 1);
  Settings().byImageShiftUnit = 1;
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), 3366);
    Plat_ClearMessageBoxes();
    EXPECT_TRUE(Plat_UserClick(GetDlgItem(popup, kUnitMm)));
    EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Settings().byImageShiftUnit, 1);
    EXPECT_EQ(IsDlgButtonChecked(popup, kUnitInch), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(popup, kUnitMm), BST_UNCHECKED);
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
}

}  // namespace
}  // namespace pages_test
