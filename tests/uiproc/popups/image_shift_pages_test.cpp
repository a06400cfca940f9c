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
#include <utility>
#include <vector>

#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_shell.h"
#include "platform/win_uxtheme.h"
#include "tests/common/strings/module_folder.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/layout/layout_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/common/tab_pages.h"
#include "uiproc/startup/startup_state.h"

namespace pages_test {
namespace image_shift_pages_test {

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
    if (!savedPool_.empty()) {
      Ui_LockedPool locked(Ui_GetMessagePool());
      if (locked.get())
        std::memcpy(const_cast<WCHAR*>(locked.get()), savedPool_.data(), UI_POOL_BYTES);
    }
    for (const auto& [pool, saved] : savedPools_) {
      Ui_LockedPool locked(pool);
      if (locked.get()) std::memcpy(const_cast<WCHAR*>(locked.get()), saved.data(), UI_POOL_BYTES);
    }
    if (madeTipPool_) Ui_FreeTooltipPool();
    Ui_StartupStateOf().Ranges = savedRanges_;
    ModelPageTest::TearDown();
  }
  // The message texts the model ships in place of the fixture's markers
  // (put back when the test ends).
  void LoadShippedMessages() {
    Ui_LockedPool locked(Ui_GetMessagePool());
    ASSERT_NE(locked.get(), nullptr);
    auto* pool = const_cast<WCHAR*>(locked.get());
    savedPool_.assign(pool, pool + UI_POOL_BYTES / sizeof(WCHAR));
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Kpd_LoadStringPool(file, "MessageStr", pool, UI_POOL_SLOT_CHARS), 1);
    Kpd_CloseFile(file);
  }
  // The hints and the stop icons' tips the model ships (put back when the
  // test ends).
  void LoadShippedHints() {
    // The page fixture makes the pools a pass reads; the stop icons' tips
    // are made here.
    if (!Ui_GetTooltipPool()) {
      Ui_AllocTooltipPool();
      madeTipPool_ = true;
    }
    for (const auto& [pool, section] :
         {std::pair{Ui_GetHintPool(), "HintStr"}, std::pair{Ui_GetTooltipPool(), "ToolChipStr"}}) {
      Ui_LockedPool locked(pool);
      ASSERT_NE(locked.get(), nullptr);
      auto* texts = const_cast<WCHAR*>(locked.get());
      savedPools_.emplace_back(pool, std::u16string(texts, UI_POOL_BYTES / sizeof(WCHAR)));
      Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(Kpd_LoadStringPool(file, section, texts, UI_POOL_SLOT_CHARS), 1);
      Kpd_CloseFile(file);
    }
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

  // A stop icon in its place with the shown mark of the rules; else moved
  // out of sight.
  static bool IconShown(HWND dialog, int id) {
    RECT r = {};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    const bool placed = r.right > r.left && r.bottom > r.top;
    EXPECT_EQ(placed, !UiKit_IsStopIconHidden(dialog, id)) << id;
    return placed;
  }
  static std::u16string IconText(int id) {
    for (UiKit_StopIconRow* row = UiKit_GetStopIconTable(); row->ControlId; ++row)
      if (row->ControlId == id) return row->Text;
    return u"";
  }

  decltype(Ui_StartupState::Ranges) savedRanges_;
  std::u16string savedPool_;
  std::vector<std::pair<HGLOBAL, std::u16string>> savedPools_;
  bool madeTipPool_ = false;
};

TEST_F(ImageShiftPagesTest, a_page_with_a_length_out_of_range_keeps_its_tab_until_mended) {
  ASSERT_NO_FATAL_FAILURE(LoadShippedMessages());
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    ASSERT_EQ(SendDlgItemMessageW(popup, kTab, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(TabText(popup, 0), u"Pages Interval");
    EXPECT_EQ(TabText(popup, 1), u"Offset");
    HWND intervals = PageOf(popup, 0);
    HWND offsets = PageOf(popup, 1);
    ASSERT_TRUE(IsWindow(intervals));
    ASSERT_TRUE(IsWindow(offsets));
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
    EXPECT_EQ(Box(0).second,
              u"The value is outside the allowed range.\n\n"
              u"Enter a pages interval from 0.0 mm to 250.0 mm.");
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
  ASSERT_NO_FATAL_FAILURE(LoadShippedMessages());
  Settings().byImageShiftUnit = 1;
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    HWND intervals = PageOf(popup, 0);
    ASSERT_GT(Plat_UserType(GetDlgItem(intervals, kBackInterval), u"99"), 0);
    Plat_ClearMessageBoxes();
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
    EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
    // In inches, the range the inch values must keep to.
    EXPECT_EQ(Box(0),
              std::make_pair(std::u16string(u"Printer Driver"),
                             std::u16string(u"The value is outside the allowed range.\n\n"
                                            u"Enter a pages interval from 0.000 inches to 9.842 "
                                            u"inches.")));
    EXPECT_TRUE(IsWindow(popup));  // still open
    EXPECT_EQ(GetFocus(), GetDlgItem(intervals, kBackInterval));
    ASSERT_GT(Plat_UserType(GetDlgItem(intervals, kBackInterval), u"0.5"), 0);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
  });
  EXPECT_EQ(int{Settings().ImgShiftBackSide.nInterval_Inch}, 500);
  EXPECT_EQ(int{Settings().ImgShiftBackSide.nInterval}, 127);
}

TEST_F(ImageShiftPagesTest, the_layout_page_opens_two_sided_booklets_on_the_offset_page) {
  struct Case {
    SHORT duplex;
    BYTE musenToji;
    int32_t before;  // what the page state held
    int tab;
  } cases[] = {{3, 0, 0, 1}, {4, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 1, 0}, {2, 0, 1, 0}};
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : cases) {
    Settings().nDuplex = c.duplex;
    Settings().bMusenToji = c.musenToji;
    sheet_.state().nImageShiftTab = c.before;
    RunShift([&](HWND popup) {
      EXPECT_EQ(Selected(popup), c.tab) << c.duplex << " " << int{c.musenToji};
      EXPECT_TRUE(Shown(PageOf(popup, c.tab)));
      EXPECT_TRUE(Hidden(PageOf(popup, 1 - c.tab)));
      Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    });
    EXPECT_EQ(sheet_.state().nImageShiftTab, c.tab);
  }
}

// The popup opens on the tab the page state holds, whatever the settings.
TEST_F(ImageShiftPagesTest, the_popup_opens_on_the_tab_the_page_state_holds) {
  struct Case {
    SHORT duplex;
    int32_t held;
    int tab;
  } cases[] = {{1, 1, 1}, {3, 0, 0}, {1, 7, 0}, {1, -1, 0}};
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : cases) {
    Settings().nDuplex = c.duplex;
    sheet_.state().nImageShiftTab = c.held;
    RunModal(
        [&] {
          return UiKit_OpenImageShiftSetting(page, reinterpret_cast<LPARAM>(sheet_.context()));
        },
        [&](HWND popup) {
          EXPECT_EQ(Selected(popup), c.tab) << c.held;
          EXPECT_TRUE(Shown(PageOf(popup, c.tab)));
          Plat_UserClick(GetDlgItem(popup, IDCANCEL));
        });
  }
}

// An arrow of a length's up-down steps the value in the unit shown; the
// edit's change that follows stores it and leaves the up-down where the
// step put it.
TEST_F(ImageShiftPagesTest, an_up_down_step_writes_and_stores_the_length_in_the_unit_shown) {
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    HWND intervals = PageOf(popup, 0);
    HWND spin = GetDlgItem(intervals, 1373);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(Text(intervals, kFrontInterval), u"10.0");
    SendMessageW(spin, WM_KEYDOWN, VK_UP, 0);
    SendMessageW(spin, WM_KEYUP, VK_UP, 0);
    EXPECT_EQ(Text(intervals, kFrontInterval), u"10.1");
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nInterval}, 101);
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nInterval_Inch}, 398);
    EXPECT_EQ(sheet_.state().dwPopupModeBits & UI_POPUP_UPDOWN_ECHO, 0u);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 101);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kUnitInch)));
    SendMessageW(spin, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(spin, WM_KEYUP, VK_DOWN, 0);
    EXPECT_EQ(Text(intervals, kFrontInterval), u"0.397");
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nInterval_Inch}, 397);
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nInterval}, 101);
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
}

// The range warnings of the image shift popups, with the model's texts:
// the bounds as the user types them, in the unit shown.
TEST_F(ImageShiftPagesTest, range_warnings_tell_the_bounds_in_the_unit_shown) {
  ASSERT_NO_FATAL_FAILURE(LoadShippedMessages());
  struct Case {
    bool precision;  // the fine interval's warning
    BYTE unit;
    BYTE precise;
    int slot;
    int32_t minimum, maximum;
    std::u16string range;
  } cases[] = {
      {false, 0, 0, POP_MSG_SHIFT_MM, -25, 2500, u"Enter a shift amount from -2.5 mm to 250.0 mm."},
      {false, 1, 0, POP_MSG_SHIFT_INCH, -9842, 9842,
       u"Enter a shift amount from -9.842 inches to 9.842 inches."},
      // The minus of a bound whose whole part is 0 is kept.
      {false, 1, 0, POP_MSG_INTERVAL_INCH, -500, 9842,
       u"Enter a pages interval from -0.500 inches to 9.842 inches."},
      {false, 0, 0, POP_MSG_INTERVAL_MM, 0, 2500,
       u"Enter a pages interval from 0.0 mm to 250.0 mm."},
      {false, 0, 0, POP_MSG_OFFSET_MM, 0, 500, u"Enter an outside offset from 0.0 mm to 50.0 mm."},
      {false, 1, 0, POP_MSG_OFFSET_INCH, 0, 1968,
       u"Enter an outside offset from 0.000 inches to 1.968 inches."},
      {true, 0, 1, POP_MSG_INTERVAL_MM, -25000, 25000,
       u"Enter a pages interval from -250.00 mm to 250.00 mm."},
      {true, 0, 0, POP_MSG_INTERVAL_MM, -25000, 25000,
       u"Enter a pages interval from -250.0 mm to 250.0 mm."},
      {true, 1, 1, POP_MSG_INTERVAL_INCH, -98425, 98425,
       u"Enter a pages interval from -9.8425 inches to 9.8425 inches."},
      {true, 1, 0, POP_MSG_INTERVAL_INCH, -98425, 98425,
       u"Enter a pages interval from -9.842 inches to 9.842 inches."},
  };
  for (const Case& c : cases) {
    OEMDEV settings = {};
    settings.byImageShiftUnit = c.unit;
    settings.ImgShiftFronSide.bImgShiftPOD_Precision = c.precise;
    Plat_ClearMessageBoxes();
    if (c.precision)
      Pop_ShowPrecisionRangeWarning(nullptr, &settings, c.minimum, c.maximum, c.slot);
    else
      Pop_ShowShiftRangeWarning(c.slot, nullptr, &settings, c.minimum, c.maximum);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1) << c.slot;
    PLAT_MESSAGEBOX box = {};
    ASSERT_TRUE(Plat_GetMessageBox(0, &box));
    EXPECT_EQ(std::u16string(box.caption), u"Printer Driver");
    EXPECT_EQ(std::u16string(box.text), u"The value is outside the allowed range.\n\n" + c.range)
        << c.slot;
    EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  }
}

// Each page shows its hint panel with the model's hint, and the stop icons
// the rules show: the back side following the front (back auto setting on
// two-sided printing) beside the back intervals, "High Precision" holding
// the back fine interval.
TEST_F(ImageShiftPagesTest, pages_show_their_hints_and_the_stop_icons_the_rules_show) {
  ASSERT_NO_FATAL_FAILURE(LoadShippedHints());
  Settings().nDuplex = 2;
  Settings().bImgShiftBackAuto = 0;
  Settings().ImgShiftFronSide.bImgShiftPOD_Precision = 0;
  Settings().ImgShiftFronSide.nInterval2 = 1230;
  Settings().ImgShiftFronSide.nInterval2_Inch = 4843;
  ASSERT_NE(Open(), nullptr);
  OEMDEV before = {};
  RunShift([&](HWND popup) {
    before = Settings();
    HWND intervals = PageOf(popup, 0);
    HWND offsets = PageOf(popup, 1);
    EXPECT_EQ(Text(intervals, 1016),
              u"With Back Side Auto Setting on, the back side takes the pages interval of the "
              u"front side.");
    RECT panel = {};
    GetWindowRect(GetDlgItem(intervals, 1016), &panel);
    EXPECT_GT(panel.right - panel.left, 0);
    EXPECT_FALSE(IconShown(intervals, 3391));
    EXPECT_FALSE(IconShown(intervals, 3162));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(intervals, kBackInterval)));

    // Back auto on two-sided printing: the back intervals take the front
    // ones and are locked.
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, 1607)));
    EXPECT_EQ(Text(intervals, kBackInterval), u"10.0");
    EXPECT_EQ(int{Settings().ImgShiftBackSide.nInterval}, 100);
    EXPECT_EQ(int{Settings().ImgShiftBackSide.nInterval_Inch}, 394);
    EXPECT_TRUE(IconShown(intervals, 3391));
    EXPECT_EQ(IconText(3391), u"The back side follows the front side (Back Side Auto Setting).");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(intervals, kBackInterval)));
    EXPECT_TRUE(Picture(popup, "image-shift-pages-back-auto"));

    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kTab), 1));
    EXPECT_EQ(Text(offsets, 1016),
              u"With High Precision on, the interval has one more decimal and the back side "
              u"takes the interval of the front side.");
    EXPECT_TRUE(IconShown(offsets, 3390));
    EXPECT_FALSE(IconShown(offsets, 3383));
    EXPECT_EQ(Text(offsets, 3385), u"12.3");
    EXPECT_EQ(int{Settings().ImgShiftBackSide.nInterval2}, 1230);
    EXPECT_EQ(int32_t{Settings().ImgShiftBackSide.nInterval2_Inch}, 4843);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(offsets, 3385)));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, 1607)));
    EXPECT_FALSE(IconShown(offsets, 3390));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(offsets, 3385)));

    // "High Precision" holds the back fine interval to the front one.
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(offsets, 3378)));
    EXPECT_TRUE(IconShown(offsets, 3383));
    EXPECT_EQ(IconText(3383),
              u"With High Precision on, the back side takes the interval of the front side.");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(offsets, 3385)));
    EXPECT_TRUE(Picture(popup, "image-shift-pages-precision"));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(offsets, 3378)));
    EXPECT_FALSE(IconShown(offsets, 3383));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  EXPECT_EQ(std::memcmp(&Settings(), &before, sizeof(OEMDEV)), 0);

  // One-sided printing has no back side to follow: no icon.
  Settings().nDuplex = 1;
  Settings().bImgShiftBackAuto = 1;
  RunShift([&](HWND popup) {
    HWND intervals = PageOf(popup, 0);
    EXPECT_FALSE(IconShown(intervals, 3391));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(intervals, kBackInterval)));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
}

// F1 on a control of the popup or of either page, and a right click on a
// page's control, hand the help the popup's table, where the control has
// its topic.
TEST_F(ImageShiftPagesTest, help_on_a_control_of_the_popup_and_its_pages_names_its_topic) {
  quarten_test::ModuleFolder folder(root() + "/driver");
  ASSERT_NE(folder.module(), nullptr);
  folder.Write("QUARTEN_.HLP", {'h', 'l', 'p'});
  Ui_SetModuleInstance(folder.module());
  Plat_SetWindowsVersion(5, 1, 2600, 2);
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    struct Case {
      int page;  // -1: the popup itself
      int control;
      DWORD topic;
    } cases[] = {{-1, 1258, 2621}, {-1, 1363, 2441}, {-1, 1607, 2700}, {0, kFrontInterval, 2660},
                 {0, 1389, 2710},  {1, 3378, 2671},  {1, 3385, 2711},  {1, kBackOffset, 2720}};
    for (const Case& c : cases) {
      HWND dialog = c.page < 0 ? popup : PageOf(popup, c.page);
      HWND control = GetDlgItem(dialog, c.control);
      ASSERT_NE(control, nullptr) << c.control;
      Plat_ClearShellCalls();
      HELPINFO info = {sizeof(HELPINFO), HELPINFO_WINDOW, c.control, control, 0, {}};
      SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      ASSERT_EQ(Plat_GetHelpCallCount(), 1) << c.control;
      PLAT_HELPCALL call = {};
      ASSERT_TRUE(Plat_GetHelpCall(0, &call));
      EXPECT_EQ(call.hwnd, control);
      EXPECT_EQ(call.command, static_cast<UINT>(HELP_WM_HELP));
      DWORD topic = 0;
      for (int i = 0; i < call.pairs; ++i)
        if (call.table[2 * i] == static_cast<DWORD>(c.control)) topic = call.table[2 * i + 1];
      EXPECT_EQ(topic, c.topic) << c.control;
    }
    Plat_ClearShellCalls();
    ASSERT_TRUE(Plat_UserRightClick(GetDlgItem(PageOf(popup, 0), 1600)));
    ASSERT_EQ(Plat_GetHelpCallCount(), 1);
    PLAT_HELPCALL call = {};
    ASSERT_TRUE(Plat_GetHelpCall(0, &call));
    EXPECT_EQ(call.command, static_cast<UINT>(HELP_CONTEXTMENU));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  Plat_SetWindowsVersion(6, 1, 7601, VER_PLATFORM_WIN32_NT);
  Plat_ClearShellCalls();
  Ui_SetModuleInstance(nullptr);
}

// A model whose fine interval reaches beyond what the setting holds (the
// shipped 500 mm): the range stops at the last whole millimetre the field
// holds, and its label has the decimals the edit takes.
TEST_F(ImageShiftPagesTest, a_fine_interval_range_beyond_the_field_stops_at_a_whole_millimetre) {
  for (Ui_ValueRange& r : Ui_StartupStateOf().Ranges)
    if (std::string(r.Section) == "ImgShiftPOD_FrontI" ||
        std::string(r.Section) == "ImgShiftPOD_BackI") {
      r.Minimum = 0;
      r.Maximum = 50000;
    }
  Settings().ImgShiftFronSide.bImgShiftPOD_Precision = 0;
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, kTab), 1));
    HWND offsets = PageOf(popup, 1);
    EXPECT_EQ(Text(offsets, 3388), u"mm[0.0...327.0]");
    EXPECT_EQ(Text(offsets, 3389), u"mm[0.0...327.0]");
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(offsets, 3378)));
    EXPECT_EQ(Text(offsets, 3388), u"mm[0.00...327.00]");
    ASSERT_GT(Plat_UserType(GetDlgItem(offsets, 3384), u"327.00"), 0);
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nInterval2}, 32700);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kUnitInch)));
    EXPECT_EQ(Text(offsets, 3388), u"inch[0.0000...12.8740]");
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

}  // namespace image_shift_pages_test
}  // namespace pages_test

namespace pages_test {
namespace image_shift_pages_test {

// The popup is known to the constraint items by its template: a rule on
// one of its controls refuses a change there, on either unit button (the
// two are one feature with one item per unit).
TEST_F(ImageShiftPagesTest, a_rule_on_a_control_of_the_popup_refuses_the_change) {
  struct Case {
    const char16_t* forbidden;
    BYTE unit;  // before
    int click, kept;
  } cases[] = {{u"ImgShift_MM", 1, kUnitMm, kUnitInch}, {u"ImgShift_Inch", 0, kUnitInch, kUnitMm}};
  for (const Case& c : cases) {
    quarten_test::Rule r =
        quarten_test::MakeRule(CST_KIND_FORBIDDEN, u"ImgShiftMFP_Unit", c.forbidden);
    r.conditions = {{u"Orientation", u"Portrait"}};
    r.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
    ASSERT_EQ(LoadRules({r}), 1);
    Settings().byImageShiftUnit = c.unit;
    if (!page) {
      ASSERT_NE(Open(), nullptr);
    }
    RunShift([&](HWND popup) {
      EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), 3366);
      Plat_ClearMessageBoxes();
      EXPECT_TRUE(Plat_UserClick(GetDlgItem(popup, c.click)));
      EXPECT_EQ(Plat_GetMessageBoxCount(), 1) << c.click;
      EXPECT_EQ(Settings().byImageShiftUnit, c.unit) << c.click;
      EXPECT_EQ(IsDlgButtonChecked(popup, c.kept), BST_CHECKED) << c.click;
      EXPECT_EQ(IsDlgButtonChecked(popup, c.click), BST_UNCHECKED) << c.click;
      Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    });
  }
}

}  // namespace image_shift_pages_test
}  // namespace pages_test
