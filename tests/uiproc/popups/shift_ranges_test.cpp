// The length routines of the shift and margin popups: range labels, the
// millimetre and inch conversions, the well-formed number check, the
// reader that stores a typed length in both units and the up-down steps,
// as tables of cases.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "common/decimal_text.h"
#include "common/oemdev.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "tests/platform/windows/window_fixture.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/popups/common/shift_ranges.h"

namespace shift_ranges_test {

// Calls the formatter with a full-size buffer and hands back the text. The range is in tenths of a
// millimetre for unit 0 and in thousandths of an inch otherwise.
std::u16string ShiftLabel(int unit, int32_t minimum, int32_t maximum) {
  // The first character is seeded so that the empty label of a 0 to 0 range proves something was
  // written: a formatter that left the buffer alone would give "x", not "".
  WCHAR text[POP_RANGE_LABEL_CHARS] = {u'x'};
  Pop_FormatShiftRange(nullptr, unit, minimum, maximum, text, POP_RANGE_LABEL_CHARS);
  return text;
}

// The number of decimals follows the unit: -25 in tenths gives -2.5, and -9842 in thousandths
// gives -9.842. A value smaller than one whole unit keeps its leading zeros, so 40 reads 0.040.
TEST(ShiftRanges, range_labels_in_each_unit) {
  struct Case {
    int unit;
    int32_t minimum, maximum;
    std::u16string label;
  } cases[] = {
      {0, -25, 2500, u"mm[-2.5...250.0]"},
      {0, -5, 2500, u"mm[-0.5...250.0]"},  // the minus although the whole part is 0
      {0, -2500, -5, u"mm[-250.0...-0.5]"},
      {0, 0, 100, u"mm[0.0...10.0]"},
      {1, -9842, 9842, u"inch[-9.842...9.842]"},
      {1, -5, 40, u"inch[-0.005...0.040]"},
      {2, 0, 1500, u"inch[0.000...1.500]"},  // any unit but 0 is inches
      {0, 0, 0, u""},                        // no range
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShiftLabel(c.unit, c.minimum, c.maximum), c.label)
        << c.unit << " " << c.minimum << " " << c.maximum;
}

// The room passed in counts the terminator: of "mm[-2.5...250.0]" a room of 6 leaves five
// characters and the closing zero.
TEST(ShiftRanges, labels_are_cut_to_the_callers_room) {
  WCHAR text[6] = {};
  Pop_FormatShiftRange(nullptr, 0, -25, 2500, text, 6);
  EXPECT_EQ(std::u16string(text), u"mm[-2");
  Pop_FormatShiftRange(nullptr, 0, -25, 2500, nullptr, 6);  // no buffer: nothing
}

// Here the values are ten times finer than in the plain shift labels: hundredths of a millimetre
// or ten-thousandths of an inch. With the precision flag off the last digit is dropped, not
// rounded, so 98425 reads 9.842 and not 9.843.
TEST(ShiftRanges, fine_interval_and_millimetre_only_labels) {
  OEMDEV settings = {};
  struct Case {
    bool precise;
    int unit;
    int32_t minimum, maximum;
    std::u16string label;
  } cases[] = {
      {true, 0, -25000, 25000, u"mm[-250.00...250.00]"},
      {false, 0, -25000, 25000, u"mm[-250.0...250.0]"},
      {true, 1, -98425, 98425, u"inch[-9.8425...9.8425]"},
      {false, 1, -98425, 98425, u"inch[-9.842...9.842]"},
      {false, 0, 0, 0, u""},
  };
  for (const Case& c : cases) {
    // The flag in the settings decides the number of decimals; the caller passes the same fine
    // values either way.
    settings.ImgShiftFronSide.bImgShiftPOD_Precision = c.precise ? 1 : 0;
    WCHAR text[POP_RANGE_LABEL_CHARS] = {u'x'};
    // The minimum is the first argument, ahead of the settings, and the maximum comes after the
    // unit. Both are int32_t, so swapping them would compile without complaint.
    Pop_FormatPrecisionRange(c.minimum, &settings, c.unit, c.maximum, text, POP_RANGE_LABEL_CHARS);
    EXPECT_EQ(std::u16string(text), c.label) << c.precise << " " << c.unit;
  }
  WCHAR text[POP_RANGE_LABEL_CHARS] = {};
  // This label takes tenths of a millimetre and has no unit argument.
  Pop_FormatMmRange(-25, 2500, text, POP_RANGE_LABEL_CHARS);
  EXPECT_EQ(std::u16string(text), u"mm[2.5...250.0]");  // signs dropped
  Pop_FormatMmRange(0, 125, text, POP_RANGE_LABEL_CHARS);
  EXPECT_EQ(std::u16string(text), u"mm[0.0...12.5]");
}

// The inch range must not reach past the millimetre range, so the bounds are not simply rounded to
// the nearest. 1.0 mm is 39.37 thousandths and gives a minimum of 40; 250.0 mm is 9842.52 and
// gives a maximum of 9842. The same factor serves the finer units, as 250.00 mm is 98425
// ten-thousandths.
TEST(ShiftRanges, millimetre_ranges_in_inches_lie_inside) {
  struct Case {
    int unit;
    int32_t minimum, maximum, inchMinimum, inchMaximum;
  } cases[] = {
      {1, 0, 2500, 0, 9842},
      {1, -2500, 2500, -9842, 9842},
      {1, 10, 2500, 40, 9842},            // minimum rounded up, maximum down
      {1, -100, 2500, -392, 9842},        // a negative minimum is rounded toward zero
      {0, 10, 2500, 10, 2500},            // millimetres: unchanged
      {2, 10, 2500, 10, 2500},            // only unit 1 converts
      {1, -25000, 25000, -98425, 98425},  // hundredths to ten-thousandths
  };
  for (const Case& c : cases) {
    // Both start at 1, a value no case expects, so a bound that is not written fails even where 0
    // is wanted.
    int32_t low = 1, high = 1;
    Pop_MmRangeToInch(c.unit, &low, &high, c.minimum, c.maximum);
    EXPECT_EQ(low, c.inchMinimum) << c.unit << " " << c.minimum << " " << c.maximum;
    EXPECT_EQ(high, c.inchMaximum) << c.unit << " " << c.minimum << " " << c.maximum;
  }
}

// Unlike the range conversion, these round to the nearest: 2500 tenths are 9842.52 thousandths and
// become 9843, one more than the inch maximum for the same length. Going back, 9842 thousandths
// are 2499.87 tenths and become 2500.
TEST(ShiftRanges, signed_conversions_round_to_the_nearest) {
  struct Case {
    int32_t tenths, mils;  // tenths -> mils
  } toMils[] = {{-25, -98}, {25, 98}, {0, 0}, {2500, 9843}, {1, 4}, {-1, -4}};
  for (const Case& c : toMils) {
    int32_t out = 0;
    EXPECT_EQ(Pop_TenthMmToMilSigned(c.tenths, &out), 1);
    EXPECT_EQ(out, c.mils) << c.tenths;
  }
  // The columns keep their order, tenths first, but here the second is the input: -15 thousandths
  // are -3.81 tenths and give -4, while 1 is 0.254 and gives 0.
  Case toTenths[] = {{-25, -98}, {25, 98}, {0, 0}, {2500, 9842}, {0, 1}, {-4, -15}};
  for (const Case& c : toTenths) {
    // Starting from 7 shows that a result of 0 is really stored.
    int32_t out = 7;
    EXPECT_EQ(Pop_MilToTenthMmSigned(c.mils, &out), 1);
    EXPECT_EQ(out, c.tenths) << c.mils;
  }
}

// A minus may stand only in front, and a point needs a digit on both sides and may occur once.
// Empty text passes this check, so a caller that needs a value has to test for it separately; a
// null pointer does not pass.
TEST(ShiftRanges, well_formed_numbers) {
  struct Case {
    std::u16string text;
    bool good;
  } cases[] = {
      {u"-0.5", true}, {u"12.5", true},   {u"12", true},    {u"-3", true},        {u"", true},
      {u"-.5", false}, {u"5-", false},    {u"12.", false},  {u".5", false},       {u"-", false},
      {u"--5", false}, {u"1.2.3", false}, {u"-12.", false}, {u"1234567.8", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Pop_IsWellFormedText(c.text.c_str()) != FALSE, c.good)
        << std::string(c.text.begin(), c.text.end());
  EXPECT_FALSE(Pop_IsWellFormedText(nullptr));
}

// ---- a length typed into an edit, stored in both units ----

constexpr int kEdit = 1258;

// Gives the length reader a real dialog with one edit, because it takes the text from a control
// and not from a string.
class ShiftLengthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wm_test::DialogBuilder builder(false, WS_POPUP, u"Shift", 200, 60);
    builder.Item(0x0081, u"", kEdit, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 60, 12);
    dialog_ = CreateDialogIndirectParamW(nullptr, builder.Template(), nullptr, Proc, 0);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, so the dialog may not exist.
    if (dialog_) DestroyWindow(dialog_);
  }
  // Returning 0 leaves every message to the standard dialog handling.
  static INT_PTR CALLBACK Proc(HWND, UINT, WPARAM, LPARAM) { return 0; }

  // Types text and reads it with the range -2500..2500 tenths; the two
  // fields afterwards, 7777 where nothing was stored.
  struct Stored {
    int result;
    int16_t mm, inch;
  };
  // Both fields are reset before the read, so a case cannot pass on what the one before it stored.
  Stored Read(const char16_t* text, int unit, BOOL clamp, int mmClicked = 0, int inchClicked = 0) {
    SetDlgItemTextW(dialog_, kEdit, text);
    settings_.ImgShiftFronSide.nX = 7777;
    settings_.ImgShiftFronSide.nX_Inch = 7777;
    BYTE* base = reinterpret_cast<BYTE*>(&settings_);
    // The range is given in tenths of a millimetre even when the text is in inches. The two
    // pointers lead straight into settings_, and each offset is a sum because the fields lie in a
    // nested structure.
    const Pop_ShiftLength length = {
        kEdit, -2500, 2500,
        base + offsetof(OEMDEV, ImgShiftFronSide) + offsetof(OemDev_ImageShift, nX),
        base + offsetof(OEMDEV, ImgShiftFronSide) + offsetof(OemDev_ImageShift, nX_Inch)};
    const int result = Pop_StoreShiftLength(dialog_, length, unit, clamp, mmClicked, inchClicked);
    return {result, settings_.ImgShiftFronSide.nX, settings_.ImgShiftFronSide.nX_Inch};
  }

  HWND dialog_ = nullptr;
  OEMDEV settings_ = {};
};

// The result is 1 when both fields were stored and 0 when neither was touched. For "-12" in
// inches, -12000 thousandths lie below -9842: with clamping the bounds -9842 and -2500 are stored,
// without it nothing is.
TEST_F(ShiftLengthTest, a_typed_length_lands_in_both_units) {
  struct Case {
    const char16_t* text;
    int unit;
    BOOL clamp;
    int mmClicked, inchClicked;
    Stored want;
  } cases[] = {
      {u"-2.5", 0, FALSE, 0, 0, {1, -25, -98}},
      {u"-0.098", 1, FALSE, 0, 0, {1, -25, -98}},
      // Inside in millimetres, just outside the inward-rounded inch range:
      // the inch bound beside the unclamped millimetres.
      {u"250.0", 0, FALSE, 0, 0, {1, 2500, 9842}},
      {u"300", 0, FALSE, 0, 0, {0, 7777, 7777}},  // outside, no clamping: nothing
      {u"300", 0, TRUE, 0, 0, {1, 2500, 9842}},
      {u"-12", 1, TRUE, 0, 0, {1, -2500, -9842}},
      {u"-12", 1, FALSE, 0, 0, {0, 7777, 7777}},
      {u"", 0, TRUE, 0, 0, {0, 7777, 7777}},  // empty: nothing
      // A value typed in inches outside the range, then the millimetre
      // button clicked: clamped to the inch range and stored in both units.
      {u"12", 1, TRUE, 1, 0, {1, 2500, 9842}},
      // While switching, a value inside its range is already stored.
      {u"1.5", 1, TRUE, 1, 0, {0, 7777, 7777}},
      {u"300", 0, TRUE, 0, 1, {1, 2500, 9842}},
      {u"300", 0, TRUE, 1, 0, {0, 7777, 7777}},  // the flag of the other unit
  };
  // The unit describes the text still in the edit, not the one being switched to: unit 1 with
  // mmClicked set means inch text at the moment the millimetre button is clicked.
  for (const Case& c : cases) {
    const Stored got = Read(c.text, c.unit, c.clamp, c.mmClicked, c.inchClicked);
    const std::u16string text = c.text;
    EXPECT_EQ(got.result, c.want.result) << std::string(text.begin(), text.end()) << " " << c.unit;
    EXPECT_EQ(got.mm, c.want.mm) << std::string(text.begin(), text.end()) << " " << c.unit;
    EXPECT_EQ(got.inch, c.want.inch) << std::string(text.begin(), text.end()) << " " << c.unit;
  }
}

// The same rules as for plain text, applied to what the edit holds at the time of the call.
TEST_F(ShiftLengthTest, a_typed_number_is_checked_in_its_edit) {
  SetDlgItemTextW(dialog_, kEdit, u"12.");
  EXPECT_EQ(Pop_IsWellFormedNumber(nullptr, dialog_, kEdit), 0);
  SetDlgItemTextW(dialog_, kEdit, u"12.5");
  EXPECT_EQ(Pop_IsWellFormedNumber(nullptr, dialog_, kEdit), 1);
  EXPECT_EQ(Pop_IsWellFormedNumber(nullptr, dialog_, 0), 0);  // no control
}

// ---- up-down steps ----

constexpr int kStepEdit = 1258;
constexpr int kStepSpin = 1259;

// A dialog with a unit button, an edit and an up-down beside it, plus a sheet session that
// supplies the context and the popup mode bits the step handlers work on.
class UpDownStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wm_test::DialogBuilder builder(false, WS_POPUP, u"Steps", 200, 60);
    builder.Item(0x0080, u"mm", POP_ID_UNIT_MM, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 30,
                 40, 10);
    builder.Item(0x0081, u"", kStepEdit, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 60, 12);
    builder.Item(u"msctls_updown32", u"", kStepSpin, WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, 70, 10,
                 10, 12);
    dialog_ = CreateDialogIndirectParamW(nullptr, builder.Template(), nullptr, Proc, 0);
    ASSERT_NE(dialog_, nullptr);
    // The up-down has no automatic buddy style, so it is tied to the edit by hand, which needs
    // both windows to exist already.
    SendDlgItemMessageW(dialog_, kStepSpin, UDM_SETBUDDY,
                        reinterpret_cast<WPARAM>(GetDlgItem(dialog_, kStepEdit)), 0);
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
  }
  static INT_PTR CALLBACK Proc(HWND, UINT, WPARAM, LPARAM) { return 0; }

  // A step of delta from position on an up-down with the range given
  // (16-bit unless wide); the edit's text afterwards.
  std::u16string Step(int (*handler)(const NMUPDOWN*, HWND, const void*), int32_t minimum,
                      int32_t maximum, bool wide, int position, int delta) {
    HWND spin = GetDlgItem(dialog_, kStepSpin);
    // The two messages pack the range differently. The 32-bit one takes the minimum in wParam and
    // the maximum in lParam; the 16-bit one takes both in lParam, maximum in the low word. The
    // casts to WORD keep the bit pattern of a negative bound such as -2500, but a bound like
    // 99999999 would be cut, hence the wide form.
    if (wide)
      SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(minimum),
                   static_cast<LPARAM>(maximum));
    else
      SendMessageW(spin, UDM_SETRANGE, 0,
                   MAKELONG(static_cast<WORD>(maximum), static_cast<WORD>(minimum)));
    // A handler that writes nothing leaves "x" behind, which no case expects.
    SetDlgItemTextW(dialog_, kStepEdit, u"x");
    // The notification is filled in by hand and passed straight to the handler, so the step starts
    // from iPos, whatever position the up-down itself holds.
    NMUPDOWN step = {};
    step.hdr.hwndFrom = spin;
    step.hdr.idFrom = kStepSpin;
    step.hdr.code = UDN_DELTAPOS;
    step.iPos = position;
    step.iDelta = delta;
    // Cleared first, so that the echo bit found afterwards can only come from this step.
    sheet_.state().dwPopupModeBits = 0;
    EXPECT_EQ(handler(&step, dialog_, sheet_.context()), 1);
    // The edit's change step is told that the up-down wrote it.
    EXPECT_EQ(sheet_.state().dwPopupModeBits & UI_POPUP_UPDOWN_ECHO, UI_POPUP_UPDOWN_ECHO);
    WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
    GetDlgItemTextW(dialog_, kStepEdit, text, POP_LENGTH_TEXT_CHARS);
    return text;
  }

  HWND dialog_ = nullptr;
  // Members are destroyed after TearDown, so the session outlives the dialog.
  quarten_test::SheetSession sheet_;
};

// Fits the text routine to the handler type of the table by fixing the hundredths formatter; the
// dialog is not needed.
int HundredthsStep(const NMUPDOWN* step, HWND, const void* context) {
  return Pop_UpDownDeltaToText(step, context, Ui_FormatHundredths);
}

// The new position is position plus delta, held inside the range before it is formatted: 9841 + 5
// = 9846 is held at 9842 and reads 9.842. With the range set from 2500 down to 0, 2501 is held at
// 2500, so the bounds must be put in order first.
TEST_F(UpDownStepTest, a_step_writes_the_held_position_in_the_edits_unit) {
  struct Case {
    const char* what;
    int (*handler)(const NMUPDOWN*, HWND, const void*);
    bool mm;
    int32_t minimum, maximum;
    bool wide;
    int position, delta;
    std::u16string text;
  } cases[] = {
      {"mm up", Pop_UpDownDeltaToUnitText, true, -2500, 2500, false, 0, 1, u"0.1"},
      {"mm down below 0", Pop_UpDownDeltaToUnitText, true, -2500, 2500, false, -5, -1, u"-0.6"},
      {"mm held at the minimum", Pop_UpDownDeltaToUnitText, true, -2500, 2500, false, -2500, -1,
       u"-250.0"},
      {"inch up", Pop_UpDownDeltaToUnitText, false, -9842, 9842, false, 0, 1, u"0.001"},
      {"inch held at the maximum", Pop_UpDownDeltaToUnitText, false, -9842, 9842, false, 9841, 5,
       u"9.842"},
      {"a range set high to low", Pop_UpDownDeltaToUnitText, true, 2500, 0, false, 2500, 1,
       u"250.0"},
      {"whole number", Pop_UpDownDeltaToInt, true, 1, 9999, false, 41, 1, u"42"},
      {"whole number held", Pop_UpDownDeltaToInt, true, 1, 9999, false, 9999, 1, u"9999"},
      {"signed whole number", Pop_UpDownDeltaToInt, true, -2, 2, false, -2, -1, u"-2"},
      {"a 32-bit range read whole", Pop_UpDownDeltaToInt, true, 1, 99999999, true, 99999998, 1,
       u"99999999"},
      {"hundredths on a 32-bit range", HundredthsStep, true, -25000, 25000, true, 24999, 10,
       u"250.00"},
  };
  for (const Case& c : cases) {
    // The unit is read from this button during the step, so it has to be set before Step is
    // called.
    CheckDlgButton(dialog_, POP_ID_UNIT_MM, c.mm ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(Step(c.handler, c.minimum, c.maximum, c.wide, c.position, c.delta), c.text) << c.what;
  }
}

// Writing the edit's text raises a change of its own, which must not move the up-down again. The
// echo bit marks that one change and is used up by it.
TEST_F(UpDownStepTest, the_edit_change_after_a_step_leaves_the_up_down_alone_once) {
  HWND spin = GetDlgItem(dialog_, kStepSpin);
  CheckDlgButton(dialog_, POP_ID_UNIT_MM, BST_CHECKED);
  EXPECT_EQ(Step(Pop_UpDownDeltaToUnitText, 0, 2500, false, 100, 1), u"10.1");
  // Step does not move the control, so it is put where the step from 100 by 1 would leave it. The
  // 7 passed next differs from 101, which makes a wrongly followed edit visible.
  SendMessageW(spin, UDM_SETPOS32, 0, 101);
  // The change the step caused: the bit is cleared, the up-down stays.
  Pop_UpDownFollowEdit(dialog_, sheet_.context(), kStepSpin, 7);
  EXPECT_EQ(sheet_.state().dwPopupModeBits & UI_POPUP_UPDOWN_ECHO, 0u);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 101);
  // A value typed afterwards moves it.
  Pop_UpDownFollowEdit(dialog_, sheet_.context(), kStepSpin, 250);
  // 250 and the later 12 lie inside the range 0 to 2500 that Step set, so the control takes them
  // unchanged.
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 250);
  // Without a page state the up-down always follows.
  Pop_UpDownFollowEdit(dialog_, nullptr, kStepSpin, 12);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 12);
}

}  // namespace shift_ranges_test
