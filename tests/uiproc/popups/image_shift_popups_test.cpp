// The image shift popups, each opened from its button on the Layout page
// of a real sheet and worked as a user would: the "Image Shift Setting"
// popup of the first kind (136: direction buttons, the back side following
// the front, units switched with values held to their ranges, OK naming
// the range of a value outside it), the shift amounts of the popup with
// pages (3366: signed amounts with their arrows) and the tab image shift
// (2322). Cancel puts every setting back. Pictures are kept when
// QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "platform/plat_control.h"
#include "platform/win_shell.h"
#include "tests/common/strings/module_folder.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/layout/layout_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/image_shift_sides.h"
#include "uiproc/startup/startup_state.h"

namespace pages_test {
namespace image_shift_popups_test {

// Opens the image shift popups on a live Layout page and compares what their controls show with
// what reaches the settings. A fixture test sets fields of Settings() and config_, calls Open(),
// then hands RunShift or RunButton a callback that acts while the popup is up. The popup writes to
// Settings() while keys are typed and Cancel writes it back, so tests read it inside the callback
// as well as after it. What a popup should see has to be set before it is opened, and recorded
// message boxes are cleared before the click whose boxes are counted.
constexpr int kMm = 1240;
constexpr int kInch = 1241;
constexpr int kFrontH = POP_SHIFT_FRONT_H;
constexpr int kFrontV = POP_SHIFT_FRONT_V;
constexpr int kBackH = POP_SHIFT_BACK_H;
constexpr int kBackV = POP_SHIFT_BACK_V;
constexpr int kBackAuto = POP_SHIFT_BACK_AUTO;
constexpr int kTabWidth = 2325;

class ImageShiftPopupsTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    // Copied before the reset on the next line, otherwise TearDown would put back the reset ranges
    // instead of those found.
    savedRanges_ = Ui_StartupStateOf().Ranges;
    Ui_ResetRanges(Ui_StartupStateOf());
    // The expected messages depend on these formats. The shift and interval ranges arrive as ready
    // text (%s), so their decimals follow the unit, as in "0.000 to 9.842"; the tab width range
    // arrives as whole millimetres (%d) and reads "10 to 15".
    for (const auto& [slot, text] : std::vector<std::pair<int, std::u16string>>{
             {POP_MSG_SHIFT_MM, u"Shift: %s to %s mm."},
             {POP_MSG_SHIFT_INCH, u"Shift: %s to %s inches."},
             {POP_MSG_INTERVAL_MM, u"Interval: %s to %s mm."},
             {55, u"Tab width: %d to %d mm."}})
      quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot, text);
    // 1 makes the shift button open popup 136; the tests of the popup with pages set 2 and get
    // 3366.
    config_->ImageShiftType = 1;
    Settings().nOrientation = 1;
    Settings().nDuplex = 2;
    Settings().bMusenToji = 0;
    Settings().bImgShift = 1;
    Settings().byImageShiftUnit = 0;
    Settings().nImgShiftSetting = 0;
    Settings().bImgShiftBackAuto = 0;
    // All zero means no shift, with the directions left and up: byHShift 1 is right and byVShift 1
    // is down.
    Settings().ImgShiftFronSide = {};
    Settings().ImgShiftBackSide = {};
  }
  void TearDown() override {
    Ui_StartupStateOf().Ranges = savedRanges_;
    ModelPageTest::TearDown();
  }
  HWND Open() {
    HWND shown = OpenInFront(201, Prc_DocPaper2Proc);
    LoadModelTexts({"Dlg_SetImgShiftMFP", "ImgShiftPOD_Tab1", "ImgShiftPOD_Tab2",
                    "Dlg_SetImgShiftPOD", "Dlg_TABImageShift"});
    return shown;
  }
  // Clicks a button of the Layout page; act runs inside the popup.
  void RunButton(int id, std::function<void(HWND)> act) {
    // A failed ASSERT here returns from RunButton only: the callback has not run, but the calling
    // test goes on with its next statement.
    ASSERT_TRUE(IsWindowEnabled(Control(id))) << id;
    RunModal(
        [&] {
          EXPECT_TRUE(Plat_UserClick(Control(id)));
          return INT_PTR{0};
        },
        [&](HWND popup) { act(popup); });
    // Exactly one popup per call. Tests call this repeatedly on one sheet and still expect 1, so
    // the count covers this run and not the whole test.
    ASSERT_EQ(popups_.size(), 1u) << id;
  }
  void RunShift(std::function<void(HWND)> act) { RunButton(tab_layout::kShiftSetting, act); }
  // Starts from an empty field and types key by key, so the popup handles each partial text in
  // turn: "300" passes through "3" and "30", and a partial text inside the range is stored on the
  // way.
  static void Type(HWND popup, int id, const char16_t* text) {
    SetDlgItemTextW(popup, id, u"");
    Plat_UserType(GetDlgItem(popup, id), text);
  }
  static void Click(HWND popup, int id) {
    EXPECT_TRUE(Plat_UserClick(GetDlgItem(popup, id))) << id;
  }
  static bool Checked(HWND popup, int id) { return IsDlgButtonChecked(popup, id) == BST_CHECKED; }
  static bool Enabled(HWND popup, int id) { return IsWindowEnabled(GetDlgItem(popup, id)) != 0; }
  // Returns the part of recorded message box n after its first blank line, where the range is
  // named; a text with no blank line comes back whole. The 2 skips both line feeds.
  static std::u16string Said(int n) {
    const std::u16string text = Box(n).second;
    const size_t gap = text.find(u"\n\n");
    return gap == std::u16string::npos ? text : text.substr(gap + 2);
  }

  decltype(Ui_StartupState::Ranges) savedRanges_;
};

// ---- the popup of the first kind ----

TEST_F(ImageShiftPopupsTest, the_first_kind_opens_from_the_layout_page_with_every_row) {
  // Both units of one length are stored side by side: 5.5 mm is 55 tenths, and 5.5 / 25.4 = 0.2165
  // inch is 217 thousandths. The popup shows millimetres here, so the interval below needs only
  // its millimetre value.
  Settings().ImgShiftFronSide.byHShift = 1;
  Settings().ImgShiftFronSide.nX = 55;
  Settings().ImgShiftFronSide.nX_Inch = 217;
  Settings().ImgShiftFronSide.nInterval = 100;
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), 136);
    EXPECT_TRUE(Checked(popup, POP_SHIFT_FRONT_RIGHT));
    EXPECT_TRUE(Checked(popup, POP_SHIFT_FRONT_UP));
    EXPECT_TRUE(Checked(popup, POP_SHIFT_DRIVER));
    EXPECT_TRUE(Checked(popup, kMm));
    EXPECT_EQ(Text(popup, kFrontH), u"5.5");
    EXPECT_EQ(Text(popup, 1257), u"mm[0.0...250.0]");
    EXPECT_EQ(Text(popup, POP_SHIFT_FRONT_I), u"10.0");
    EXPECT_EQ(Text(popup, 1388), u"mm[0.0...50.0]");
    for (int id : {POP_SHIFT_FRONT_O, POP_SHIFT_BACK_I, POP_SHIFT_BACK_O, 1412})
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(popup, id))) << id;
    EXPECT_TRUE(Enabled(popup, kBackH));
    EXPECT_TRUE(Enabled(popup, kBackAuto));
    EXPECT_TRUE(Picture(popup, "image-shift-first-kind"));
    Click(popup, IDCANCEL);
  });
}

// A model without the offsets, the back interval and the setting switch:
// those rows are hidden and OK does not test them.
TEST_F(ImageShiftPopupsTest, rows_the_model_leaves_out_are_hidden_and_not_checked) {
  config_->ImgShiftMFP_FrontO = 0;
  config_->ImgShiftMFP_BackO = 0;
  config_->ImgShiftMFP_BackI = 0;
  config_->ImageShift_SwitchSetup = 0;
  Settings().ImgShiftFronSide.nOffset = 9999;  // outside its range: never shown
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    // Hiding a control in Win32 does not disable it, and its access key would still work, so both
    // states are checked for each control of the rows left out.
    for (int id : {POP_SHIFT_FRONT_O, 1595, 1374, 1388, POP_SHIFT_BACK_I, 1603, POP_SHIFT_BACK_O,
                   1605, 1412, POP_SHIFT_DRIVER, POP_SHIFT_PRINTER}) {
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(popup, id))) << id;
      EXPECT_FALSE(Enabled(popup, id)) << id;
    }
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(popup, POP_SHIFT_FRONT_I)));
    EXPECT_TRUE(Picture(popup, "image-shift-first-kind-short"));
    Plat_ClearMessageBoxes();
    Click(popup, IDOK);
    EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  });
  // OK neither refuses nor corrects a value whose row is hidden.
  EXPECT_EQ(int{Settings().ImgShiftFronSide.nOffset}, 9999);
}

// Both cases type the same length, 260 mm or 260 / 25.4 = 10.236 inches, over a maximum of 250 mm,
// shown in inches as 9.842. Each case is refused twice and then accepted.
TEST_F(ImageShiftPopupsTest, ok_names_the_range_of_a_shift_outside_it_in_the_unit_shown) {
  struct Case {
    BYTE unit;
    const char16_t* typed;
    std::u16string said;
  } cases[] = {{0, u"260.0", u"Shift: 0.0 to 250.0 mm."},
               {1, u"10.236", u"Shift: 0.000 to 9.842 inches."}};
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : cases) {
    Settings().byImageShiftUnit = c.unit;
    RunShift([&](HWND popup) {
      Type(popup, kFrontH, c.typed);
      Plat_ClearMessageBoxes();
      Click(popup, IDOK);
      ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
      EXPECT_EQ(Said(0), c.said);
      EXPECT_TRUE(IsWindow(popup));
      EXPECT_EQ(GetFocus(), GetDlgItem(popup, kFrontH));
      // A text that is not a number is refused the same way.
      Type(popup, kFrontH, u"1.");
      Click(popup, IDOK);
      // The boxes are not cleared in between: 2 is the second refusal, and still 2 after the next
      // OK means that the corrected value was accepted without a message.
      EXPECT_EQ(Plat_GetMessageBoxCount(), 2);
      Type(popup, kFrontH, c.unit ? u"0.500" : u"12.5");
      Click(popup, IDOK);
      EXPECT_EQ(Plat_GetMessageBoxCount(), 2);
    });
    // Typing in one unit fills both fields, rounded: 12.5 mm gives 125 and 12.5 / 25.4 = 0.4921,
    // so 492; 0.500 inch gives 500 and 12.7 mm, so 127.
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nX}, c.unit ? 127 : 125);
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nX_Inch}, c.unit ? 500 : 492);
  }
}

// With the back auto setting, the front's directions and amounts reach the
// back (the horizontal direction mirrored); the back side cannot be edited.
TEST_F(ImageShiftPopupsTest, the_back_side_follows_the_front_with_the_horizontal_mirrored) {
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    Click(popup, kBackAuto);
    EXPECT_EQ(Settings().bImgShiftBackAuto, 1);
    // Ticking it copies the front at once: left in front, right at the back.
    EXPECT_EQ(Settings().ImgShiftBackSide.byHShift, 1);
    EXPECT_TRUE(Checked(popup, POP_SHIFT_BACK_RIGHT));
    EXPECT_FALSE(Enabled(popup, kBackH));
    EXPECT_FALSE(Enabled(popup, POP_SHIFT_BACK_LEFT));
    Click(popup, POP_SHIFT_FRONT_RIGHT);
    EXPECT_EQ(Settings().ImgShiftFronSide.byHShift, 1);
    EXPECT_EQ(Settings().ImgShiftBackSide.byHShift, 0);
    EXPECT_TRUE(Checked(popup, POP_SHIFT_BACK_LEFT));
    Click(popup, POP_SHIFT_FRONT_DOWN);
    EXPECT_EQ(Settings().ImgShiftBackSide.byVShift, 1);
    EXPECT_TRUE(Checked(popup, POP_SHIFT_BACK_DOWN));
    Type(popup, kFrontH, u"7.5");
    // The typed "3" appears at the back as "3.0": the back shows the amount with its decimal, not
    // the text as typed.
    Type(popup, kFrontV, u"3");
    Type(popup, POP_SHIFT_FRONT_I, u"1.5");
    EXPECT_EQ(Text(popup, kBackH), u"7.5");
    EXPECT_EQ(Text(popup, kBackV), u"3.0");
    EXPECT_EQ(Text(popup, POP_SHIFT_BACK_I), u"1.5");
    EXPECT_TRUE(Picture(popup, "image-shift-back-auto"));
    Click(popup, IDOK);
  });
  EXPECT_EQ(int{Settings().ImgShiftBackSide.nX}, 75);
  EXPECT_EQ(int{Settings().ImgShiftBackSide.nX_Inch}, 295);
  EXPECT_EQ(int{Settings().ImgShiftBackSide.nY}, 30);
  EXPECT_EQ(int{Settings().ImgShiftBackSide.nInterval}, 15);
}

// The printer's own setting leaves nothing to edit; one-sided printing
// leaves the back side and its auto setting.
TEST_F(ImageShiftPopupsTest, printer_setting_and_one_sided_printing_disable_what_they_leave) {
  // The last three members are the expected state. The front depends on the setting alone; the
  // auto box needs setting 0 and duplex 2; the back needs both of these and the auto box unticked.
  // The third case has the box ticked and yet disabled, because printing is one-sided.
  struct Case {
    BYTE setting;
    SHORT duplex;
    BYTE backAuto;
    bool front, back, autoBox;
  } cases[] = {{1, 2, 0, false, false, false},
               {0, 1, 0, true, false, false},
               {0, 1, 1, true, false, false},
               {0, 2, 1, true, false, true},
               {0, 2, 0, true, true, true}};
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : cases) {
    Settings().nImgShiftSetting = c.setting;
    Settings().nDuplex = c.duplex;
    Settings().bImgShiftBackAuto = c.backAuto;
    RunShift([&](HWND popup) {
      for (int id : {kMm, kInch, POP_SHIFT_FRONT_LEFT, kFrontH, kFrontV, POP_SHIFT_FRONT_I,
                     POP_SHIFT_FRONT_O, 1373})
        EXPECT_EQ(Enabled(popup, id), c.front) << id << " " << int{c.setting};
      for (int id : {POP_SHIFT_BACK_LEFT, POP_SHIFT_BACK_DOWN, kBackH, kBackV, POP_SHIFT_BACK_I,
                     POP_SHIFT_BACK_O, 1389})
        EXPECT_EQ(Enabled(popup, id), c.back) << id << " " << c.duplex;
      EXPECT_EQ(Enabled(popup, kBackAuto), c.autoBox) << c.duplex;
      EXPECT_TRUE(Enabled(popup, POP_SHIFT_PRINTER));
      if (c.setting) {
        EXPECT_TRUE(Picture(popup, "image-shift-printer-setting"));
      }
      Click(popup, IDCANCEL);
    });
  }
}

// Switching the unit with a value typed outside its range in the old unit
// stores it held to the range, in both fields, before it is shown in the
// new unit; Cancel then puts every byte back.
TEST_F(ImageShiftPopupsTest, a_unit_switch_holds_values_to_their_range_and_cancel_undoes_all) {
  ASSERT_NE(Open(), nullptr);
  OEMDEV before = {};
  RunShift([&](HWND popup) {
    // Taken with the popup already open, so the comparison at the end covers just the edits made
    // from here on.
    before = Settings();
    // "3" stores 30 tenths and "30" stores 300; "300" would be 3000, above the maximum of 2500,
    // and is not stored. The field now reads 300 mm while the settings hold 30 mm.
    Type(popup, kFrontH, u"300");
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nX}, 300);  // "30" was the last in range
    Click(popup, POP_SHIFT_FRONT_RIGHT);
    // The switch has to start from the text on screen, not from the stored 300: 300 mm is held to
    // 2500 tenths, which is 9842 thousandths of an inch.
    Click(popup, kInch);
    EXPECT_EQ(Settings().byImageShiftUnit, 1);
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nX}, 2500);
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nX_Inch}, 9842);
    EXPECT_EQ(Text(popup, kFrontH), u"9.842");
    EXPECT_EQ(Text(popup, 1257), u"inch[0.000...9.842]");
    EXPECT_TRUE(Picture(popup, "image-shift-inches-first-kind"));
    Type(popup, kBackV, u"1.5");
    EXPECT_EQ(int{Settings().ImgShiftBackSide.nY}, 381);
    Click(popup, kMm);
    EXPECT_EQ(Text(popup, kBackV), u"38.1");
    EXPECT_EQ(Text(popup, kFrontH), u"250.0");
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(std::memcmp(&Settings(), &before, sizeof(OEMDEV)), 0);
}

TEST_F(ImageShiftPopupsTest, default_takes_the_models_shift_and_recomputes_the_inches) {
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    Click(popup, POP_SHIFT_FRONT_RIGHT);
    Type(popup, kFrontH, u"20");
    Click(popup, kInch);
    // Control 1032 loads the defaults. The checks below read DMode_DefaultOemDev instead of fixed
    // numbers, since the unit is the model's choice.
    Click(popup, 1032);
    const OEMDEV& d = DMode_DefaultOemDev;
    EXPECT_EQ(Settings().byImageShiftUnit, d.byImageShiftUnit);
    EXPECT_EQ(Settings().ImgShiftFronSide.byHShift, d.ImgShiftFronSide.byHShift);
    EXPECT_EQ(Settings().ImgShiftFronSide.nX, d.ImgShiftFronSide.nX);
    EXPECT_EQ(Text(popup, kFrontH), d.byImageShiftUnit ? u"0.000" : u"0.0");
    Click(popup, IDOK);
  });
}

// ---- the shift amounts of the popup with pages ----

TEST_F(ImageShiftPopupsTest, signed_amounts_with_arrows_and_the_back_following_unmirrored) {
  config_->ImageShiftType = 2;
  ASSERT_NE(Open(), nullptr);
  RunShift([&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), 3366);
    EXPECT_EQ(Text(popup, 1257), u"mm[-250.0...250.0]");
    Click(popup, kBackAuto);
    Type(popup, kFrontH, u"-3.0");
    Type(popup, kFrontV, u"4.5");
    // -3.0 mm is -30 tenths, and -3.0 / 25.4 = -0.1181 inch gives -118.
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nX}, -30);
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nX_Inch}, -118);
    // The signed amounts are copied, not mirrored.
    EXPECT_EQ(int{Settings().ImgShiftBackSide.nX}, -30);
    EXPECT_EQ(Text(popup, kBackH), u"-3.0");
    EXPECT_EQ(Text(popup, kBackV), u"4.5");
    EXPECT_FALSE(Enabled(popup, kBackH));
    EXPECT_TRUE(Picture(popup, "image-shift-signed-amounts"));
    Click(popup, kBackAuto);
    EXPECT_TRUE(Enabled(popup, kBackH));
    Type(popup, kBackH, u"-300");
    Plat_ClearMessageBoxes();
    Click(popup, IDOK);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Said(0), u"Shift: -250.0 to 250.0 mm.");
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, kBackH));
    Type(popup, kBackH, u"2");
    Click(popup, IDOK);
  });
  EXPECT_EQ(int{Settings().ImgShiftBackSide.nX}, 20);
  EXPECT_EQ(int{Settings().ImgShiftFronSide.nY}, 45);
}

// The picture is chosen by direction and sign, with one of its own for zero; the mask depends on
// the direction alone.
TEST(ImageShiftArrows, each_sign_has_its_picture) {
  struct Case {
    bool horizontal;
    int32_t value;
    int picture, mask;
  } cases[] = {{true, 5, 11309, 11310},  {true, 0, 11307, 11310},  {true, -1, 11308, 11310},
               {false, 5, 11311, 11306}, {false, 0, 11312, 11306}, {false, -9, 11305, 11306}};
  for (const Case& c : cases) {
    int picture = 0, mask = 0;
    Pop_ImageShiftArrowBitmaps(c.horizontal, c.value, &picture, &mask);
    EXPECT_EQ(picture, c.picture) << c.value;
    EXPECT_EQ(mask, c.mask) << c.value;
  }
}

// "High Precision" shows the fine interval with its finer digit, keeps the
// digit typed before it was turned off, and holds the back to the front.
TEST_F(ImageShiftPopupsTest, high_precision_keeps_the_finer_digit_and_the_back_follows) {
  config_->ImageShiftType = 2;
  // The back auto setting stays 0 from SetUp, so it is the precision, on from the start, that
  // makes the back follow here.
  Settings().ImgShiftFronSide.bImgShiftPOD_Precision = 1;
  ASSERT_NE(Open(), nullptr);
  OEMDEV before = {};
  RunShift([&](HWND popup) {
    before = Settings();
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, 3375), 1));
    // The page's window handle is kept in the lParam of its tab item. The page's controls are
    // children of that window, so the checks below look them up in page and not in popup.
    TCITEMW item = {};
    item.mask = TCIF_PARAM;
    SendDlgItemMessageW(popup, 3375, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
    HWND page = reinterpret_cast<HWND>(item.lParam);
    ASSERT_TRUE(IsWindowVisible(page));
    EXPECT_TRUE(Checked(page, 3378));
    EXPECT_EQ(Text(page, 3388), u"mm[-250.00...250.00]");
    // The fine interval is kept in hundredths of a millimetre and ten-thousandths of an inch:
    // 12.34 gives 1234, and 12.34 / 25.4 = 0.48583 gives 4858.
    Type(page, 3384, u"12.34");
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nInterval2}, 1234);
    EXPECT_EQ(int32_t{Settings().ImgShiftFronSide.nInterval2_Inch}, 4858);
    EXPECT_EQ(Text(page, 3385), u"12.34");
    EXPECT_EQ(int{Settings().ImgShiftBackSide.nInterval2}, 1234);
    EXPECT_FALSE(Enabled(page, 3385));
    EXPECT_TRUE(Picture(popup, "image-shift-high-precision"));
    // Turning precision off shortens the display to 12.3 but not the stored value, so turning it
    // on again brings 12.34 back. The back side can be edited in between.
    Click(page, 3378);
    EXPECT_EQ(Settings().ImgShiftFronSide.bImgShiftPOD_Precision, 0);
    EXPECT_EQ(Text(page, 3384), u"12.3");
    EXPECT_EQ(Text(page, 3388), u"mm[-250.0...250.0]");
    EXPECT_TRUE(Enabled(page, 3385));
    Click(page, 3378);
    EXPECT_EQ(Text(page, 3384), u"12.34");
    EXPECT_EQ(int{Settings().ImgShiftFronSide.nInterval2}, 1234);
    Click(page, 3378);
    // Typing while precision is off replaces the kept digit: 12.5 returns as 12.50, not 12.54, and
    // the back is brought into line again.
    Type(page, 3384, u"12.5");
    Click(page, 3378);
    EXPECT_EQ(Text(page, 3384), u"12.50");
    EXPECT_EQ(Text(page, 3385), u"12.50");
    // Outside the range: the page stays and says so.
    Type(page, 3384, u"300");
    Plat_ClearMessageBoxes();
    // Changing the tab is refused while a value is out of range. The select call itself still
    // reports success; the box and the focus show the refusal.
    EXPECT_TRUE(Plat_UserSelect(GetDlgItem(popup, 3375), 0));
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Said(0), u"Interval: -250.00 to 250.00 mm.");
    EXPECT_EQ(GetFocus(), GetDlgItem(page, 3384));
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(std::memcmp(&Settings(), &before, sizeof(OEMDEV)), 0);
}

// ---- the tab image shift ----

TEST_F(ImageShiftPopupsTest, the_tab_width_keeps_to_its_range) {
  Settings().bTABImageShift = 1;
  Settings().nTABWidth_mm = 120;
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(IsWindowEnabled(Control(tab_layout::kTabShiftSetting)));
  OEMDEV before = {};
  RunButton(tab_layout::kTabShiftSetting, [&](HWND popup) {
    before = Settings();
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), 2322);
    EXPECT_EQ(Text(popup, kTabWidth), u"12.0");
    EXPECT_EQ(Text(popup, 2327), u"mm[10.0...15.0]");
    EXPECT_TRUE(Picture(popup, "tab-image-shift"));
    // The up-down stops at the top of the range.
    HWND spin = GetDlgItem(popup, 2326);
    // From 12.0 to 15.0 there are 30 tenths, so 40 presses run past the top even at the smallest
    // step the field can show.
    for (int i = 0; i < 40; ++i) {
      SendMessageW(spin, WM_KEYDOWN, VK_UP, 0);
      SendMessageW(spin, WM_KEYUP, VK_UP, 0);
    }
    EXPECT_EQ(Text(popup, kTabWidth), u"15.0");
    EXPECT_EQ(int{Settings().nTABWidth_mm}, 150);
    Type(popup, kTabWidth, u"-5");
    EXPECT_EQ(Text(popup, kTabWidth), u"-5");
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(std::memcmp(&Settings(), &before, sizeof(OEMDEV)), 0);
  // The cases share one sheet, so stored is what the case itself or an earlier one left: 120 from
  // the setup until 10.0 is accepted, and 150 from 15.0 on. name repeats the text in narrow
  // characters for the failure message.
  struct Case {
    const char16_t* typed;
    const char* name;
    bool accepted;
    int stored;
  } cases[] = {{u"9.9", "9.9", false, 120},
               {u"10.0", "10.0", true, 100},
               {u"15.0", "15.0", true, 150},
               {u"15.1", "15.1", false, 150},
               {u"-5", "-5", false, 150}};
  for (const Case& c : cases) {
    RunButton(tab_layout::kTabShiftSetting, [&](HWND popup) {
      Type(popup, kTabWidth, c.typed);
      Plat_ClearMessageBoxes();
      Click(popup, IDOK);
      EXPECT_EQ(Plat_GetMessageBoxCount(), c.accepted ? 0 : 1) << c.name;
      if (c.accepted) return;
      EXPECT_EQ(Said(0), u"Tab width: 10 to 15 mm.") << c.name;
      EXPECT_EQ(GetFocus(), GetDlgItem(popup, kTabWidth));
      Click(popup, IDCANCEL);
    });
    EXPECT_EQ(int{Settings().nTABWidth_mm}, c.stored) << c.name;
  }
}

// A new document's tab width lies in its range: the popup shows it and OK
// takes it as it is.
TEST_F(ImageShiftPopupsTest, a_new_documents_tab_width_is_one_ok_takes) {
  // 100 is 10.0 mm, the lower end of the range, so the test also shows that the end itself is
  // accepted.
  EXPECT_EQ(int{DMode_DefaultOemDev.nTABWidth_mm}, 100);
  EXPECT_EQ(int{Settings().nTABWidth_mm}, 100);
  Settings().bTABImageShift = 1;
  ASSERT_NE(Open(), nullptr);
  RunButton(tab_layout::kTabShiftSetting, [&](HWND popup) {
    EXPECT_EQ(Text(popup, kTabWidth), u"10.0");
    Plat_ClearMessageBoxes();
    Click(popup, IDOK);
    EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  });
  EXPECT_EQ(int{Settings().nTABWidth_mm}, 100);
}

// F1 on a control of either popup hands the help the popup's table, where
// the control has its topic.
TEST_F(ImageShiftPopupsTest, help_on_a_control_names_its_topic) {
  quarten_test::ModuleFolder folder(root() + "/driver");
  ASSERT_NE(folder.module(), nullptr);
  folder.Write("QUARTEN_.HLP", {'h', 'l', 'p'});
  Ui_SetModuleInstance(folder.module());
  // With Windows reported as 5.1, the help is expected as a HELP_WM_HELP call, which carries a
  // table of controls and topics.
  Plat_SetWindowsVersion(5, 1, 2600, 2);
  Settings().bTABImageShift = 1;
  ASSERT_NE(Open(), nullptr);
  struct Case {
    int control;
    DWORD topic;
  };
  // Sends the WM_HELP that F1 would send and reads the call recorded for it. A failed ASSERT ends
  // this one question, and the loop goes on with the next control.
  auto ask = [](HWND popup, const Case& c) {
    HWND control = GetDlgItem(popup, c.control);
    ASSERT_NE(control, nullptr) << c.control;
    Plat_ClearShellCalls();
    HELPINFO info = {sizeof(HELPINFO), HELPINFO_WINDOW, c.control, control, 0, {}};
    SendMessageW(popup, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_EQ(Plat_GetHelpCallCount(), 1) << c.control;
    PLAT_HELPCALL call = {};
    ASSERT_TRUE(Plat_GetHelpCall(0, &call));
    EXPECT_EQ(call.hwnd, control);
    EXPECT_EQ(call.command, static_cast<UINT>(HELP_WM_HELP));
    DWORD topic = 0;
    // The table alternates control id and topic. A control that is absent leaves topic at 0 and
    // fails the comparison.
    for (int i = 0; i < call.pairs; ++i)
      if (call.table[2 * i] == static_cast<DWORD>(c.control)) topic = call.table[2 * i + 1];
    EXPECT_EQ(topic, c.topic) << c.control;
  };
  RunShift([&](HWND popup) {
    for (const Case& c :
         {Case{1246, 2600}, Case{1251, 2610}, Case{1363, 2450}, Case{1412, 2560}, Case{1032, 9510}})
      ask(popup, c);
    Click(popup, IDCANCEL);
  });
  RunButton(tab_layout::kTabShiftSetting, [&](HWND popup) {
    for (const Case& c : {Case{kTabWidth, 12440}, Case{2327, 12440}, Case{1032, 9510}})
      ask(popup, c);
    Click(popup, IDCANCEL);
  });
  // Version, recorded calls and module instance are not part of the fixture, so they are put back
  // by hand. The instance is cleared before folder goes out of scope and does not outlive the
  // module it names.
  Plat_SetWindowsVersion(6, 1, 7601, VER_PLATFORM_WIN32_NT);
  Plat_ClearShellCalls();
  Ui_SetModuleInstance(nullptr);
}

}  // namespace image_shift_popups_test
}  // namespace pages_test
