// The Layout page's popups (binding margin, print position, N-up style,
// booklet) and the Basics page's offset popup, each opened by its button
// in a real sheet on the shipped model and worked as a user would: counts
// and margins typed in and out of range, units switched, lists filled for
// the document, OK staying open on what it cannot store, and Cancel putting
// back every setting. Pictures are kept when QUARTEN_KEEP_PICTURES names a
// folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/device_config_record.h"
#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"
#include "uiproc/pages/basics_page.h"
#include "uiproc/pages/layout/layout_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/layout_popups.h"

namespace pages_test {
namespace layout_popups_test {

using namespace tab_layout;

// Works the popups through real windows and checks what they write into the live settings record.
// A test sets fields in Settings(), opens a sheet with OpenLayout or OpenBasics, and hands
// RunButton a function that runs while the popup is open; there it types, clicks and picks as a
// user would and reads the settings back at once. Cancel tests copy the record and compare it byte
// for byte afterwards. The derived fixtures add start values for one popup, and the last one
// prints jobs and measures where the pages landed.
class LayoutPopupTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    // Fixed format texts make the message boxes predictable. Slot 51 filled with 1 and 9999 reads
    // "Copies: 1 to 9999."; slot 41 takes inches as whole and hundredths apart, so a limit of 196
    // reads 1.96.
    for (const auto& [slot, text] :
         std::vector<std::pair<int, std::u16string>>{{40, u"From %d to %d mm."},
                                                     {41, u"From %d.%02d to %d.%02d inch."},
                                                     {51, u"Copies: %d to %d."},
                                                     {52, u"Sheets: %d to %d."}})
      quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot, text);
    // Portrait and two-sided is the common start; with nDuplex 2 the back margin can be edited,
    // while the one-sided test sets 1.
    Settings().nOrientation = 1;
    Settings().nDuplex = 2;
  }

  HWND OpenLayout() {
    HWND shown = OpenInFront(201, Prc_DocPaper2Proc);
    LoadModelTexts({"Dlg_SetNupStyle", "Dlg_SetBookletStyle", "Dlg_SetBindShift",
                    "Dlg_PrintPosition", "Dlg_OffsetSetting"});
    return shown;
  }
  // The Basics page in front of the fixture's second page.
  HWND OpenBasics() {
    // Both the device's and the job's offset flags are set before the page is built, as RunButton
    // refuses a button that is disabled.
    config_->OffsetSetting = 1;
    Settings().bJobOffset = 1;
    HWND shown = OpenPages(sheet_, {{200, Prc_DocPaper1Proc}, {201, FixtureBasicsProc}});
    Plat_PumpMessages();
    LoadModelTexts({"Dlg_OffsetSetting"});
    return shown;
  }
  // Clicks a button of the page; act runs inside the popup it opens.
  void RunButton(int id, std::function<void(HWND)> act) {
    // A failed ASSERT leaves this helper alone, not the test: act is then not run, and the
    // caller's later lines still are. One test calls this twice and both calls expect a count of
    // 1, so the count is per click.
    ASSERT_TRUE(IsWindowEnabled(Control(id))) << id;
    RunPopup(Control(id), std::move(act));
    ASSERT_EQ(popups_.size(), 1u) << id;
  }
  // Empties the field first, so the text replaces the old one instead of being added to it. The
  // popup reacts while the typing goes on: of "60" in a field limited to 50 it has already stored
  // the 6.
  static void Type(HWND popup, int id, const char16_t* text) {
    SetDlgItemTextW(popup, id, u"");
    Plat_UserType(GetDlgItem(popup, id), text);
  }
  static void Click(HWND popup, int id) {
    EXPECT_TRUE(Plat_UserClick(GetDlgItem(popup, id))) << id;
  }
  // Each list item carries a pointer to its option row as item data, and the value is copied out
  // of that row. The index must name an existing item: for others CB_GETITEMDATA answers CB_ERR,
  // which is no address to read from.
  static int32_t ItemValue(HWND popup, int list, int index) {
    const auto* row = reinterpret_cast<const BYTE*>(
        SendDlgItemMessageW(popup, list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    int32_t value = 0;
    std::memcpy(&value, row + offsetof(Cfg_OptionRow, Value), sizeof value);
    return value;
  }
  static std::vector<int32_t> Values(HWND popup, int list) {
    std::vector<int32_t> values;
    const auto count = static_cast<int>(SendDlgItemMessageW(popup, list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) values.push_back(ItemValue(popup, list, i));
    return values;
  }
  // CB_GETLBTEXT is given no buffer size, so a list text has to fit in 127 characters and its
  // terminator.
  static std::vector<std::u16string> Texts(HWND popup, int list) {
    std::vector<std::u16string> texts;
    const auto count = static_cast<int>(SendDlgItemMessageW(popup, list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[128] = {};
      SendDlgItemMessageW(popup, list, CB_GETLBTEXT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(text));
      texts.emplace_back(text);
    }
    return texts;
  }
  // Looks the item up by its stored value, not its position: in a list holding 4, 5, 6, 7 the
  // value 6 selects index 2. A value that is not in the list changes nothing and gives false,
  // which callers assert on.
  static bool Pick(HWND popup, int list, int32_t value) {
    const std::vector<int32_t> values = Values(popup, list);
    for (size_t i = 0; i < values.size(); ++i)
      if (values[i] == value) return Plat_UserSelect(GetDlgItem(popup, list), static_cast<int>(i));
    return false;
  }
  // The offsets of the bytes in which two records differ.
  static std::vector<size_t> Differences(const OEMDEV& a, const OEMDEV& b) {
    std::vector<size_t> at;
    const auto* x = reinterpret_cast<const BYTE*>(&a);
    const auto* y = reinterpret_cast<const BYTE*>(&b);
    for (size_t i = 0; i < sizeof(OEMDEV); ++i)
      if (x[i] != y[i]) at.push_back(i);
    return at;
  }
  // Gives -1 (CB_ERR) when no item is selected, which the tests use to show that a stored value is
  // not in the list.
  static int Selected(HWND popup, int list) {
    return static_cast<int>(SendDlgItemMessageW(popup, list, CB_GETCURSEL, 0, 0));
  }
};

// ---- Offset Setting ----

TEST_F(LayoutPopupTest, offset_counts_out_of_range_are_not_stored_and_ok_names_the_limits) {
  // With bCollate on, the copies count is the active one, so the two sheet fields are expected to
  // be disabled.
  Settings().bCollate = 1;
  Settings().bOffset_SortOn = 1;
  Settings().Offset_SortOnCopies = 5;
  ASSERT_NE(OpenBasics(), nullptr);
  Plat_ClearMessageBoxes();
  RunButton(TAB_BASICS_OFFSET_SETTING, [&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), POP_OFFSET_TEMPLATE);
    EXPECT_EQ(Text(popup, POP_OFFSET_COPIES), u"5");
    EXPECT_TRUE(Enabled(popup, POP_OFFSET_COPIES));
    EXPECT_FALSE(Enabled(popup, POP_OFFSET_SHEETS));
    EXPECT_FALSE(Enabled(popup, POP_OFFSET_UNCOLLATED));
    EXPECT_TRUE(Picture(popup, "offset-setting"));
    Type(popup, POP_OFFSET_COPIES, u"0");
    EXPECT_EQ(int{Settings().Offset_SortOnCopies}, 5);  // below the range: not stored
    Type(popup, POP_OFFSET_COPIES, u"10000");
    EXPECT_EQ(Text(popup, POP_OFFSET_COPIES), u"1000");  // four digits fit
    // The setting follows the text that stayed in the field, 1000, and not the 10000 that was
    // typed.
    EXPECT_EQ(int{Settings().Offset_SortOnCopies}, 1000);
    // The setting keeps 1000, which is in range, yet OK must still refuse: it judges the text in
    // the field and not the stored value.
    Type(popup, POP_OFFSET_COPIES, u"0");
    Click(popup, IDOK);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Box(0).second, u"Not valid: \nlook againCopies: 1 to 9999.");
    EXPECT_TRUE(IsWindow(popup));
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, POP_OFFSET_COPIES));
    Type(popup, POP_OFFSET_COPIES, u"12x");  // only the digits stay
    EXPECT_EQ(Text(popup, POP_OFFSET_COPIES), u"12");
    Click(popup, IDOK);
  });
  // Still one box: the second OK, with 12 in the field, closed the popup without a message.
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(int{Settings().Offset_SortOnCopies}, 12);
}

TEST_F(LayoutPopupTest, offset_uncollated_tests_only_its_count_and_the_relay_takes_the_copies) {
  Settings().bCollate = 0;
  Settings().nCopies = 7;
  Settings().Offset_SortOffSheets = 3;
  Settings().bOffset_SortOffCopiesRelay = 0;
  Settings().Offset_SortOnCopies = 0;  // out of range, but not the active count
  ASSERT_NE(OpenBasics(), nullptr);
  Plat_ClearMessageBoxes();
  // Copied once the page is open, so that only what the popup does can show up as a difference.
  const OEMDEV before = Settings();
  RunButton(TAB_BASICS_OFFSET_SETTING, [&](HWND popup) {
    EXPECT_FALSE(Enabled(popup, POP_OFFSET_COPIES));
    EXPECT_FALSE(Enabled(popup, POP_OFFSET_BY_COPIES));
    EXPECT_TRUE(Enabled(popup, POP_OFFSET_UNCOLLATED));
    // Turning the relay on copies nCopies, 7, over the 3 sheets and locks the field.
    Click(popup, POP_OFFSET_RELAY);
    EXPECT_EQ(int{Settings().Offset_SortOffSheets}, 7);
    EXPECT_EQ(Text(popup, POP_OFFSET_UNCOLLATED), u"7");
    EXPECT_FALSE(Enabled(popup, POP_OFFSET_UNCOLLATED));
    Click(popup, POP_OFFSET_RELAY);  // off again: the count stays
    EXPECT_EQ(int{Settings().Offset_SortOffSheets}, 7);
    EXPECT_TRUE(Enabled(popup, POP_OFFSET_UNCOLLATED));
    Type(popup, POP_OFFSET_UNCOLLATED, u"70000");
    Click(popup, IDOK);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Box(0).second, u"Not valid: \nlook againSheets: 1 to 65535.");
    // Cancel has more than one change to undo here: the 7 taken from the copies and what the
    // typing stored before it went past 65535.
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

// With the relay on at the opening the count is taken from the copies;
// Cancel undoes that as well.
TEST_F(LayoutPopupTest, offset_cancel_undoes_the_relay_taken_at_the_opening) {
  Settings().bCollate = 0;
  Settings().nCopies = 9;
  Settings().Offset_SortOffSheets = 2;
  Settings().bOffset_SortOffCopiesRelay = 1;
  ASSERT_NE(OpenBasics(), nullptr);
  // Has to be copied before the button is clicked, while the sheets count is still 2, because the
  // popup writes 9 as it opens. A copy made inside the popup would miss that change.
  const OEMDEV before = Settings();
  RunButton(TAB_BASICS_OFFSET_SETTING, [&](HWND popup) {
    EXPECT_EQ(int{Settings().Offset_SortOffSheets}, 9);
    EXPECT_EQ(Text(popup, POP_OFFSET_UNCOLLATED), u"9");
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

// ---- Binding Margin Setting ----

class BindingPopupTest : public LayoutPopupTest {
 protected:
  // The millimetre and inch fields start as matching pairs, inches being kept in hundredths: 5 mm
  // is (5 x 1000 + 127) / 254 = 20, and 3 mm is (3 x 1000 + 127) / 254 = 12. Front and back
  // differ, so a back that follows the front can be told from one that does not.
  void SetUp() override {
    LayoutPopupTest::SetUp();
    Settings().bBinding = 1;
    Settings().byBindingUnit = 0;
    Settings().bBindingSame = 0;
    Settings().nBindingMode = 0;
    Settings().nBindingUp = 5;
    Settings().nBindingUp_Inch = 20;
    Settings().nBindingDown = 3;
    Settings().nBindingDown_Inch = 12;
  }
  // Opens the page and the popup in one go. A test that must copy the settings between the two
  // steps makes both calls itself.
  void RunMargin(std::function<void(HWND)> act) {
    ASSERT_NE(OpenLayout(), nullptr);
    RunButton(kMarginSetting, std::move(act));
  }
};

TEST_F(BindingPopupTest, margins_in_inches_are_stored_in_both_units) {
  RunMargin([&](HWND popup) {
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), POP_BINDING_TEMPLATE);
    EXPECT_EQ(Text(popup, POP_BINDING_FRONT), u"5");
    EXPECT_EQ(Text(popup, POP_BINDING_FRONT_RANGE), u"mm [0...50]");
    EXPECT_TRUE(Picture(popup, "binding-margin"));
    Click(popup, POP_BINDING_INCH);
    EXPECT_EQ(Settings().byBindingUnit, 1);
    EXPECT_EQ(Text(popup, POP_BINDING_FRONT), u"0.20");  // (5 x 1000 + 127) / 254
    // The upper limit drops the fraction: 50 mm is 196.85 hundredths and shows as 1.96, where the
    // rounding used for the margin itself would give 197.
    EXPECT_EQ(Text(popup, POP_BINDING_FRONT_RANGE), u"inch [0.00...1.96]");
    EXPECT_EQ(int{Settings().nBindingUp}, 5);
    Type(popup, POP_BINDING_FRONT, u"0.25");
    EXPECT_EQ(int{Settings().nBindingUp_Inch}, 25);
    EXPECT_EQ(int{Settings().nBindingUp}, 6);  // (25 x 254 + 50) / 100 = 64, (64 + 5) / 10
    EXPECT_TRUE(Picture(popup, "binding-margin-inches"));
    Click(popup, POP_BINDING_MM);
    // Back in millimetres the field shows the whole 6 that was stored for 0.25 inch.
    EXPECT_EQ(Text(popup, POP_BINDING_FRONT), u"6");
    Click(popup, IDOK);
  });
  EXPECT_EQ(int{Settings().nBindingUp}, 6);
  EXPECT_EQ(Settings().byBindingUnit, 0);
}

TEST_F(BindingPopupTest, one_sided_the_back_follows_the_front_and_cancel_puts_it_back) {
  Settings().nDuplex = 1;
  Settings().bBinding = 1;
  ASSERT_NE(OpenLayout(), nullptr);
  // Taken before the click, since opening the popup one-sided already changes three fields: the
  // back goes from 3 to 5 mm and from 12 to 20 hundredths, and bBindingSame from 0 to 1.
  const OEMDEV before = Settings();
  RunButton(kMarginSetting, [&](HWND popup) {
    EXPECT_EQ(int{Settings().nBindingDown}, 5);
    EXPECT_EQ(int{Settings().nBindingDown_Inch}, 20);
    EXPECT_EQ(Settings().bBindingSame, 1);
    EXPECT_EQ(Text(popup, POP_BINDING_BACK), u"5");
    EXPECT_FALSE(Enabled(popup, POP_BINDING_BACK));
    EXPECT_FALSE(Enabled(popup, POP_BINDING_SAME));
    // The back field is disabled but must still follow each change of the front, in its text as
    // well as in the setting.
    Type(popup, POP_BINDING_FRONT, u"12");
    EXPECT_EQ(Text(popup, POP_BINDING_BACK), u"12");
    EXPECT_EQ(int{Settings().nBindingDown}, 12);
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

TEST_F(BindingPopupTest, ok_names_the_limits_of_the_side_out_of_range) {
  Plat_ClearMessageBoxes();
  RunMargin([&](HWND popup) {
    EXPECT_TRUE(Enabled(popup, POP_BINDING_BACK));
    Type(popup, POP_BINDING_BACK, u"60");
    EXPECT_EQ(int{Settings().nBindingDown}, 6);  // "6" was the last that fit
    Click(popup, IDOK);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Box(0).second, u"Not valid: \nlook again\n\nFrom 0 to 50 mm.");
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, POP_BINDING_BACK));
    Click(popup, POP_BINDING_INCH);  // held to the limit, then shown in inches
    EXPECT_EQ(int{Settings().nBindingDown}, 50);
    // The rounding formula would make 197 of 50 mm, so the converted value must be held to the
    // inch limit of 196 too.
    EXPECT_EQ(Text(popup, POP_BINDING_BACK), u"1.96");
    // Plain "3" means 3.00 inches, or 300 hundredths, above the limit of 196. The back is in range
    // by now, so this second refusal is for the front and names its limits in inches.
    Type(popup, POP_BINDING_FRONT, u"3");
    Click(popup, IDOK);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 2);
    EXPECT_EQ(Box(1).second, u"Not valid: \nlook again\n\nFrom 0.00 to 1.96 inch.");
    Type(popup, POP_BINDING_FRONT, u"1.5");
    Click(popup, IDOK);
  });
  EXPECT_EQ(int{Settings().nBindingUp_Inch}, 150);
  // (150 x 254 + 50) / 100 = 381 tenths of a millimetre, then (381 + 5) / 10 = 38.
  EXPECT_EQ(int{Settings().nBindingUp}, 38);
}

// Checks the choice of picture without a window. Feeds 16 and 17 share the picture of another
// feed, and which one depends on the orientation: 16 goes with 1 when it is 1 and with 5 when it
// is 2. A mask is numbered 12 above its picture, except for the pictures from 1074 up, whose mask
// is the next number.
TEST(BindingPictures, mode_sheet_and_edge_choose_the_picture) {
  struct Case {
    int mode, orientation, feed, image, mask;
  } cases[] = {
      {0, 1, 1, 1025, 1037}, {0, 1, 16, 1025, 1037}, {0, 1, 6, 1026, 1038},  {0, 1, 17, 1026, 1038},
      {0, 1, 7, 1074, 1075}, {0, 1, 15, 1024, 1036}, {0, 2, 2, 1029, 1041},  {0, 2, 17, 1029, 1041},
      {0, 2, 3, 1076, 1077}, {0, 2, 5, 1028, 1040},  {0, 2, 16, 1028, 1040}, {0, 2, 15, 1027, 1039},
      {1, 1, 1, 1031, 1043}, {1, 1, 16, 1031, 1043}, {1, 1, 6, 1032, 1044},  {1, 1, 17, 1032, 1044},
      {1, 1, 7, 1078, 1079}, {1, 1, 15, 1030, 1042}, {1, 2, 2, 1035, 1047},  {1, 2, 17, 1035, 1047},
      {1, 2, 3, 1080, 1081}, {1, 2, 5, 1034, 1046},  {1, 2, 16, 1034, 1046}, {1, 2, 15, 1033, 1045},
  };
  for (const Case& c : cases) {
    int image = 0, mask = 0;
    Pop_BindingShiftModeBitmaps(c.mode, c.orientation, c.feed, &image, &mask);
    EXPECT_EQ(image, c.image) << c.mode << " " << c.orientation << " " << c.feed;
    EXPECT_EQ(mask, c.mask) << c.mode << " " << c.orientation << " " << c.feed;
  }
  EXPECT_EQ(Pop_BindingMmToInch(5), 20);
  // The 20 hundredths made from 5 mm lead back to 5: (20 x 254 + 50) / 100 = 51, then (51 + 5) /
  // 10 = 5.
  EXPECT_EQ(Pop_BindingInchToMm(20), 5);
  EXPECT_EQ(Pop_BindingInchToMm(25), 6);
}

// ---- Print Position Setting ----

TEST_F(LayoutPopupTest, print_position_unknown_checks_no_radio_and_ok_keeps_it) {
  // None of the three radio buttons stands for 3, so the popup has to carry a value it cannot
  // show.
  Settings().nPrintPosition = 3;
  // The position is offered when the output paper is larger than the
  // document's (A3 for A4).
  Settings().nOutPaperSize = DMPAPER_A3;
  ASSERT_NE(OpenLayout(), nullptr);
  RunButton(kPrintPosition, [&](HWND popup) {
    for (int id : {POP_PRINT_POSITION_TOP, POP_PRINT_POSITION_CENTER, POP_PRINT_POSITION_BACK})
      EXPECT_FALSE(Checked(popup, id)) << id;
    EXPECT_TRUE(Enabled(popup, POP_PRINT_POSITION_PICTURE));
    Click(popup, IDOK);
  });
  EXPECT_EQ(Settings().nPrintPosition, 3);
  // Opened again on the same page, this time to change the value: the click stores 1 at once, and
  // Cancel must bring back the 3 although no radio button stands for it.
  RunButton(kPrintPosition, [&](HWND popup) {
    Click(popup, POP_PRINT_POSITION_CENTER);
    EXPECT_EQ(Settings().nPrintPosition, 1);
    EXPECT_TRUE(Picture(popup, "print-position"));
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Settings().nPrintPosition, 3);
  int image = 0, mask = 0;
  // A position without a picture is reported by false; the outputs are read only after a true.
  EXPECT_FALSE(Pop_PrintPositionBitmaps(3, &image, &mask));
  EXPECT_TRUE(Pop_PrintPositionBitmaps(2, &image, &mask));
  EXPECT_EQ(image, 1022);
  EXPECT_EQ(mask, 1023);
}

// ---- Style Setting and Booklet Setting ----

class StylePopupTest : public LayoutPopupTest {
 protected:
  // Layout 4 belongs to the orders offered for nNup 2, which are 4 to 7, so the popup opens on a
  // combination its lists can show.
  void SetUp() override {
    LayoutPopupTest::SetUp();
    Settings().bNup = 1;
    Settings().nNup = 2;
    Settings().nPageLayout = 4;
  }
  void RunStyle(std::function<void(HWND)> act) {
    ASSERT_NE(OpenLayout(), nullptr);
    RunButton(kStyle, std::move(act));
  }
};

TEST_F(StylePopupTest, the_lists_follow_the_kind_of_combination_chosen) {
  // The device's poster flag adds 7, 8 and 9 to the list; without it the list ends at 5. It must
  // be set before the popup fills its lists.
  config_->Poster = 1;
  OEMDEV before = {};
  RunStyle([&](HWND popup) {
    // Copied inside the popup, so the comparison at the end covers the changes made from here on.
    before = Settings();
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_ID), POP_STYLE_TEMPLATE);
    EXPECT_EQ(Values(popup, POP_STYLE_NUP), (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 8, 9}));
    EXPECT_EQ(ItemValue(popup, POP_STYLE_NUP, Selected(popup, POP_STYLE_NUP)), 2);
    EXPECT_EQ(Texts(popup, POP_STYLE_ORDER),
              (std::vector<std::u16string>{u"Right then Down", u"Down then Right",
                                           u"Left then Down", u"Down then Left"}));
    EXPECT_EQ(Values(popup, POP_STYLE_ORDER), (std::vector<int32_t>{4, 5, 6, 7}));
    EXPECT_EQ(Texts(popup, POP_STYLE_BORDER_KIND),
              (std::vector<std::u16string>{u"Frame Each Page", u"Lines Between Pages"}));
    for (int list : {POP_STYLE_NUP, POP_STYLE_ORDER, POP_STYLE_BORDER_KIND}) {
      EXPECT_EQ(SendDlgItemMessageW(popup, list, CB_GETITEMHEIGHT, 0, 0), 32) << list;
      // Index -1 asks for the height of the closed box's own field, which is set apart from that
      // of the items in the list.
      EXPECT_EQ(SendDlgItemMessageW(popup, list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 32)
          << list;
    }
    EXPECT_TRUE(Visible(popup, POP_STYLE_ORDER));
    EXPECT_FALSE(Visible(popup, POP_STYLE_PASTE_BORDER));
    EXPECT_TRUE(Picture(popup, "style-setting"));
    // A poster: the paste border instead of order and border.
    ASSERT_TRUE(Pick(popup, POP_STYLE_NUP, 7));
    EXPECT_EQ(Settings().nNup, 7);
    EXPECT_EQ(Settings().byPosterPages, 2);
    EXPECT_TRUE(Visible(popup, POP_STYLE_PASTE_BORDER));
    for (int id : {POP_STYLE_ORDER_LABEL, POP_STYLE_ORDER, POP_STYLE_BORDER, POP_STYLE_BORDER_KIND})
      EXPECT_FALSE(Visible(popup, id)) << id;
    EXPECT_TRUE(Picture(popup, "style-setting-poster"));
    // Two pages per sheet of a portrait document: left and right.
    ASSERT_TRUE(Pick(popup, POP_STYLE_NUP, 1));
    // The order list is filled anew for the chosen kind, so the four values offered before are
    // gone.
    EXPECT_EQ(Values(popup, POP_STYLE_ORDER), (std::vector<int32_t>{0, 1}));
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

TEST_F(StylePopupTest, without_posters_a_stored_poster_selects_nothing_and_ok_stays_open) {
  config_->Poster = 0;
  // A poster stored earlier, which this device no longer offers in its list.
  Settings().nNup = 8;
  RunStyle([&](HWND popup) {
    EXPECT_EQ(Values(popup, POP_STYLE_NUP), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Selected(popup, POP_STYLE_NUP), -1);
    // With nothing selected there is no value to store, so OK keeps the popup open and moves the
    // focus to the list that needs a choice.
    Click(popup, IDOK);
    EXPECT_TRUE(IsWindow(popup));
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, POP_STYLE_NUP));
    // The combination comes before the order, because its choice fills the order list; 6 is among
    // the orders for 2.
    ASSERT_TRUE(Pick(popup, POP_STYLE_NUP, 2));
    ASSERT_TRUE(Pick(popup, POP_STYLE_ORDER, 6));
    // The kind of line can be picked only once the border is on, so this click has to come first.
    Click(popup, POP_STYLE_BORDER);
    EXPECT_TRUE(Enabled(popup, POP_STYLE_BORDER_KIND));
    ASSERT_TRUE(Pick(popup, POP_STYLE_BORDER_KIND, 2));
    Click(popup, IDOK);
  });
  EXPECT_EQ(Settings().nNup, 2);
  EXPECT_EQ(Settings().nPageLayout, 6);
  EXPECT_EQ(Settings().bNupBorder_ui, 1);
  EXPECT_EQ(Settings().bPageBorder, 2);
}

// Without a border line the kind of line is not asked for: the model's
// default kind (0) is none of the list's items, and OK closes the popup
// keeping it (before, OK stayed open on the disabled list).
TEST_F(StylePopupTest, ok_without_a_border_line_keeps_the_kind_of_line) {
  Settings().bNupBorder_ui = 0;
  Settings().bPageBorder = 0;
  RunStyle([&](HWND popup) {
    EXPECT_FALSE(Enabled(popup, POP_STYLE_BORDER_KIND));
    EXPECT_EQ(Selected(popup, POP_STYLE_BORDER_KIND), -1);
    ASSERT_TRUE(Pick(popup, POP_STYLE_ORDER, 6));
    // A popup OK leaves open is ended by Escape, which puts the order back.
    Click(popup, IDOK);
  });
  EXPECT_EQ(Settings().nPageLayout, 6);
  EXPECT_EQ(Settings().nNup, 2);
  EXPECT_EQ(Settings().bNupBorder_ui, 0);
  EXPECT_EQ(Settings().bPageBorder, 0);
}

// Asks for picture numbers from a bare settings record, with no popup open. For six pages the
// landscape pictures are each one lower than the portrait ones, such as 4 instead of 5 for order
// 4.
TEST(StylePictures, six_pages_show_other_order_pictures_on_a_landscape_document) {
  OEMDEV s = {};
  s.bNup = 1;
  s.nNup = 3;  // 6up
  struct Case {
    int orientation;
    std::vector<int> cells;
  } cases[] = {{1, {5, 9, 7, 11}}, {2, {4, 8, 6, 10}}};
  for (const Case& c : cases) {
    s.nOrientation = static_cast<BYTE>(c.orientation);
    std::vector<int> cells;
    for (int32_t value : {4, 5, 6, 7}) cells.push_back(Pop_StyleOrderPicture(&s, 2, value));
    EXPECT_EQ(cells, c.cells) << c.orientation;
  }
  s.nOrientation = 1;
  s.nNup = 2;  // 4up on a portrait sheet
  // Four pages on a portrait sheet use picture 4 for order 4, where six pages use 5: the number of
  // pages counts as well as the orientation.
  EXPECT_EQ(Pop_StyleOrderPicture(&s, 2, 4), 4);
  EXPECT_EQ(Pop_StyleOrderPicture(&s, 0, 1), 3);
  EXPECT_EQ(Pop_StyleOrderPicture(&s, 1, 3), 2);
  // A list kind of -1 has no pictures, and the answer is -1 too.
  EXPECT_EQ(Pop_StyleOrderPicture(&s, -1, 0), -1);
  EXPECT_EQ(Pop_StyleNupPicture(&s, 3, false), 6);
  EXPECT_EQ(Pop_StyleNupPicture(&s, 8, true), 24);
  EXPECT_EQ(Pop_StyleBorderPicture(2, 2), 3);
}

TEST_F(LayoutPopupTest, booklet_directions_follow_the_document_orientation) {
  struct Case {
    BYTE orientation;
    std::vector<int32_t> values;
    std::vector<std::u16string> texts;
  } cases[] = {
      {1, {1, 2}, {u"Opens to the Left", u"Opens to the Right"}},
      {2, {3, 4}, {u"Opens at the Top", u"Opens at the Bottom"}},
  };
  for (const Case& c : cases) {
    Settings().nOrientation = c.orientation;
    Settings().nDuplex = 3;
    // Order 1 is in the portrait list, but the landscape list holds 3 and 4. The popup must still
    // open with an item selected.
    Settings().nBookletOrder = 1;
    ASSERT_NE(OpenLayout(), nullptr);
    if (!IsWindowEnabled(Control(kBooklet))) GTEST_SKIP() << "the model prints no booklet";
    OEMDEV before = {};
    RunButton(kBooklet, [&](HWND popup) {
      // Taken with the popup open, so a direction replaced at the opening is already in the copy
      // and the comparison is about the border click.
      before = Settings();
      EXPECT_EQ(Values(popup, POP_BOOKLET_ORDER), c.values);
      EXPECT_EQ(Texts(popup, POP_BOOKLET_ORDER), c.texts);
      EXPECT_GE(Selected(popup, POP_BOOKLET_ORDER), 0);
      EXPECT_EQ(SendDlgItemMessageW(popup, POP_BOOKLET_ORDER, CB_GETITEMHEIGHT, 0, 0), 32);
      EXPECT_TRUE(Picture(popup, c.orientation == 1 ? "booklet-setting" : "booklet-landscape"));
      Click(popup, POP_BOOKLET_BORDER);
      EXPECT_EQ(Settings().bBookletBorder, before.bBookletBorder ? 0 : 1);
      Click(popup, IDCANCEL);
    });
    EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
    // The next case needs a page opened on its own orientation, so this sheet is destroyed and its
    // pending messages are handled first.
    DestroyWindow(sheet);
    Plat_PumpMessages();
  }
}

// ---- the job ----

// What the rendering side made of a job: per sheet, the origin of each
// border drawn round a placed page (a rectangle from the page's own 0, 0),
// in the order they were drawn.
using Origin = std::pair<int64_t, int64_t>;
// Walks the decoded operators in order, remembering the latest page origin and noting it for each
// rectangle that starts at 0, 0. A sheet without such rectangles gives an empty list, so the size
// of the result is still the number of sheets. A decoding error fails the test and returns what
// was read so far; resolution stays as it was if no session is found.
std::vector<std::vector<Origin>> ReadBorders(const std::string& path, int64_t* resolution) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> job{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
  std::vector<std::vector<Origin>> sheets;
  Origin origin = {0, 0};
  try {
    const xl::JobParts parts = xl::SplitJob(job);
    for (const auto& op : xl::Decode(parts.stream)) {
      if (op.name == "BeginSession") *resolution = op.Ints("UnitsPerMeasure").at(0);
      if (op.name == "BeginPage") sheets.emplace_back();
      if (op.name == "SetPageOrigin") {
        const std::vector<int64_t> xy = op.Ints("PageOrigin");
        origin = {xy.at(0), xy.at(1)};
      }
      // A rectangle ahead of the first BeginPage has no sheet to belong to and is passed over.
      if (op.name == "Rectangle" && !sheets.empty()) {
        const std::vector<int64_t> box = op.Ints("BoundingBox");
        if (box.at(0) == 0 && box.at(1) == 0) sheets.back().push_back(origin);
      }
    }
  } catch (const xl::DecodeError& e) {
    ADD_FAILURE() << path << " does not decode at byte " << e.offset() << ": " << e.reason();
  }
  return sheets;
}

class LayoutJobTest : public LayoutPopupTest {
 protected:
  void SetUp() override {
    LayoutPopupTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
  }
  // Runs even when SetUp failed, so the handle may still be null. The printer is closed before the
  // base fixture is torn down.
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    LayoutPopupTest::TearDown();
  }
  // Prints the main job through the driver into file (in the state root).
  void PrintMainJob(const std::string& file) {
    // The tool's error output is joined to its normal output, so a failed run shows its reason in
    // the test's message.
    std::string output;
    const std::string command = quarten_test::BinDir() + "/mainjob --printer 'Office MFP' " +
                                "--driver-dir '" + quarten_test::DriverDir() + "' --copy-to '" +
                                root() + "/" + file + "' 2>&1";
    ASSERT_EQ(quarten_test::RunCommand(command, &output), 0) << output;
    // The variable may be unset or empty, and both mean keep nothing. The result of the copy is
    // not looked at, so a bad folder does not fail the test.
    if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep)
      quarten_test::RunCommand("cp '" + root() + "/" + file + "' '" + keep + "/" + file + "'");
  }
  // The printer's settings become the private settings given.
  void StoreSettings(const OEMDEV& settings) {
    DWORD needed = 0;
    // The first call only asks for the size. The second fills the buffer, and pDevMode points into
    // that same buffer, so editing the record in place is enough for SetPrinterW to store it along
    // with the printer's other, unchanged data.
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(printer_, 2, info.data(), needed, &needed));
    auto* devmode = reinterpret_cast<DMode_DriverDevMode*>(
        reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode);
    ASSERT_NE(devmode, nullptr);
    devmode->oemPrivate = settings;
    // Has to follow the copy: a record the test has edited, such as unbound, still carries the
    // checksum of the values it was copied from.
    DMode_StoreChecksum(&devmode->oemPrivate);
    ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));
  }
  HANDLE printer_ = nullptr;
};

// 4-up laid out right then down with a frame round each page, bound at the
// left with a margin of 20 mm, chosen through the Layout page and its
// popups, reaches the job: the four pages of the main job share one sheet,
// placed left to right and then top to bottom, each framed, and every page
// lies 20 mm further right than without the margin.
TEST_F(LayoutJobTest, four_up_right_then_down_with_frames_and_a_left_margin_place_the_pages) {
  // Combination and margin start switched off, so the clicks on their check boxes below turn them
  // on. One-sided printing keeps the job to front sides.
  Settings().bNup = 0;
  Settings().nDuplex = 1;
  Settings().bBinding = 0;
  ASSERT_NE(OpenLayout(), nullptr);
  ASSERT_TRUE(Plat_UserClick(Control(kNup)));
  RunButton(kStyle, [&](HWND popup) {
    ASSERT_TRUE(Pick(popup, POP_STYLE_NUP, 2));
    ASSERT_TRUE(Pick(popup, POP_STYLE_ORDER, 4));
    Click(popup, POP_STYLE_BORDER);
    ASSERT_TRUE(Pick(popup, POP_STYLE_BORDER_KIND, 1));
    EXPECT_TRUE(Picture(popup, "job-style"));
    Click(popup, IDOK);
  });
  ASSERT_TRUE(Plat_UserClick(Control(kMargin)));
  RunButton(kMarginSetting, [&](HWND popup) {
    // The unit is chosen before typing, so that "20" means 20 mm whatever unit the defaults hold.
    Click(popup, POP_BINDING_MM);
    Type(popup, POP_BINDING_FRONT, u"20");
    EXPECT_TRUE(Picture(popup, "job-binding-margin"));
    Click(popup, IDOK);
  });
  EXPECT_TRUE(Picture(page, "job-layout-page"));
  // Applied before the copy is taken, so chosen also holds what the pages write on Apply.
  SendMessageW(sheet, PSM_APPLY, 0, 0);
  Plat_PumpMessages();
  const OEMDEV chosen = Settings();
  EXPECT_EQ(chosen.bNup, 1);
  EXPECT_EQ(chosen.nNup, 2);
  EXPECT_EQ(chosen.nPageLayout, 4);
  EXPECT_EQ(chosen.bNupBorder_ui, 1);
  EXPECT_EQ(chosen.bPageBorder, 1);
  EXPECT_EQ(chosen.bBinding, 1);
  EXPECT_EQ(int{chosen.nBindingUp}, 20);
  EXPECT_EQ(chosen.nBindingMode, 0);

  // The main job once with the model's defaults (the printer's settings
  // are made), then with the margin and without it.
  ASSERT_NO_FATAL_FAILURE(PrintMainJob("plain.prn"));
  // Differs from chosen in the margin fields alone, so a shift between the two jobs can come only
  // from the margin. Both units are cleared to keep the pair matching.
  OEMDEV unbound = chosen;
  unbound.bBinding = 0;
  unbound.nBindingUp = 0;
  unbound.nBindingUp_Inch = 0;
  ASSERT_NO_FATAL_FAILURE(StoreSettings(unbound));
  ASSERT_NO_FATAL_FAILURE(PrintMainJob("four-up.prn"));
  ASSERT_NO_FATAL_FAILURE(StoreSettings(chosen));
  ASSERT_NO_FATAL_FAILURE(PrintMainJob("four-up-margin.prn"));

  int64_t resolution = 0;
  const auto plain = ReadBorders(root() + "/plain.prn", &resolution);
  const auto free = ReadBorders(root() + "/four-up.prn", &resolution);
  // All three calls write the same resolution variable; the check further down sees the value left
  // by the last job that had one.
  const auto bound = ReadBorders(root() + "/four-up-margin.prn", &resolution);
  // One page per sheet and no borders with the defaults; the four pages on
  // one sheet with a border each when combined.
  ASSERT_EQ(plain.size(), 4u);
  for (const auto& sheet : plain) EXPECT_TRUE(sheet.empty());
  ASSERT_EQ(free.size(), 1u);
  ASSERT_EQ(bound.size(), 1u);
  ASSERT_EQ(free[0].size(), 4u);
  ASSERT_EQ(bound[0].size(), 4u);
  // Right, then down: the second page beside the first, the third under
  // the first, the fourth beside the third.
  for (const auto* sheet : {&free[0], &bound[0]}) {
    const std::vector<Origin>& o = *sheet;
    EXPECT_GT(o[1].first, o[0].first);
    // Exact equality is meant: pages in a row share their y and pages in a column share their x,
    // to the dot.
    EXPECT_EQ(o[1].second, o[0].second);
    EXPECT_EQ(o[2].first, o[0].first);
    EXPECT_GT(o[2].second, o[0].second);
    EXPECT_EQ(o[3].first, o[1].first);
    EXPECT_EQ(o[3].second, o[2].second);
  }
  // Every page 20 mm further right with the margin, at the job's
  // resolution (rounded up to whole dots).
  ASSERT_EQ(resolution, 600);
  // At 600 dots per inch, 20 mm is 120000 / 254 = 472.4 dots; adding 253 before the division
  // rounds up to 473.
  const int64_t margin = (20 * resolution * 10 + 253) / 254;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(bound[0][i].first - free[0][i].first, margin) << i;
    // A margin at the left moves a page sideways only, so its height on the sheet must not change.
    EXPECT_EQ(bound[0][i].second, free[0][i].second) << i;
  }
}

}  // namespace layout_popups_test
}  // namespace pages_test
