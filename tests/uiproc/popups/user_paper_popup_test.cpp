// The User Defined Paper popups, opened as the user opens them: 151 from
// the Basics page's paper lists in a real property sheet, 3312 and 226 by
// their launchers from that page. Sizes typed in millimetres and inches,
// the ranges, the unit switch, the OK checks and Cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win_commctrl.h"
#include "platform/win_user_control.h"
#include "tests/support/state_root.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/basics_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/up_down32.h"
#include "uiproc/popups/user_paper_popup.h"

namespace pages_test {
namespace user_paper_popup_test {

// ---- conversions and texts ----

std::u16string Range(BOOL inch, BOOL fine, int32_t lo, int32_t hi) {
  // The formatter writes into a buffer the caller supplies, with its capacity given in characters.
  // Returning a string object lets EXPECT_EQ compare the contents rather than two pointers.
  WCHAR text[64] = {};
  Pop_FormatUserPaperRange(inch, fine, lo, hi, text, 64);
  return text;
}
// The last argument says which end of the range the bound is. The warning needs to know, because a
// label rounded down is outside the range only at the minimum, and one rounded up only at the
// maximum.
std::u16string Bound(BOOL inch, BOOL fine, int32_t bound, BOOL maximum) {
  WCHAR text[64] = {};
  Pop_FormatUserPaperBound(inch, fine, bound, maximum, text, 64);
  return text;
}

// Three roundings of the same length: a value goes to the nearest unit, a minimum goes up and a
// maximum goes down. An inch bound converted this way never admits a size that the range in
// millimetres excludes.
TEST(UserPaperFigures, conversions_round_values_and_keep_bounds_inside) {
  struct Case {
    int32_t tenths;
    BOOL fine;
    // For 2975 tenths the exact figure is 1171.26 hundredths of an inch, so the value is 1171, the
    // minimum 1172 and the maximum 1171. With fine set, the unit is a thousandth of an inch.
    int32_t value, minimum, maximum;
  } cases[] = {
      {2100, FALSE, 827, 827, 826},     // 8.267 inches
      {894, FALSE, 352, 352, 351},      // 3.519
      {2975, FALSE, 1171, 1172, 1171},  // 11.712
      {2100, TRUE, 8268, 8268, 8267},   // 8.2677
      {2000, FALSE, 787, 788, 787},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pop_UserPaperToInch(c.tenths, c.fine), c.value) << c.tenths;
    EXPECT_EQ(Pop_UserPaperMinimumToInch(c.tenths, c.fine), c.minimum) << c.tenths;
    EXPECT_EQ(Pop_UserPaperMaximumToInch(c.tenths, c.fine), c.maximum) << c.tenths;
  }
  // Back to tenths: (w x 254 + 50) / 100, (w x 254 + 500) / 1000.
  EXPECT_EQ(Pop_UserPaperToTenths(827, FALSE), 2101);
  // Thousandths survive the round trip: 8268 x 254 + 500 is 2100572, and dividing by 1000 gives
  // the original 2100.
  EXPECT_EQ(Pop_UserPaperToTenths(8268, TRUE), 2100);
  // Hundredths do not: 2500 tenths become 984, and 984 x 254 + 50 divided by 100 gives 2499. This
  // loss is why the popup must not reconvert a size the user has left alone.
  EXPECT_EQ(Pop_UserPaperToTenths(984, FALSE), 2499);
}

// Whole millimetres round to the nearest, so 894 shows as 89 and 2975 as 298, both just outside
// the real range. Inch labels round inwards instead: 2975 tenths are 11.7126 inches and show as
// 11.712, not 11.713.
TEST(UserPaperFigures, range_labels_and_warning_bounds) {
  EXPECT_EQ(Range(FALSE, FALSE, 894, 2975), u"mm [89...298]");
  EXPECT_EQ(Range(FALSE, TRUE, 894, 2975), u"mm [89.4...297.5]");
  EXPECT_EQ(Range(TRUE, FALSE, 894, 2975), u"inch [3.52...11.71]");
  EXPECT_EQ(Range(TRUE, TRUE, 894, 2975), u"inch [3.520...11.712]");
  // A rounded bound outside the range carries the exact one.
  EXPECT_EQ(Bound(FALSE, FALSE, 894, FALSE), u"89(89.4)");
  EXPECT_EQ(Bound(FALSE, FALSE, 2975, TRUE), u"298(297.5)");
  // No exact figure follows when rounding changes nothing, or when it moves the bound inwards, as
  // with the maximum 2971 shown as 297.
  EXPECT_EQ(Bound(FALSE, FALSE, 1000, FALSE), u"100");
  EXPECT_EQ(Bound(FALSE, FALSE, 2971, TRUE), u"297");
  EXPECT_EQ(Bound(FALSE, TRUE, 894, FALSE), u"89.4");
  EXPECT_EQ(Bound(TRUE, FALSE, 894, FALSE), u"3.52");
  EXPECT_EQ(Bound(TRUE, TRUE, 2975, TRUE), u"11.712");
}

// ---- the popups in a sheet ----

struct Script {
  // One set of user actions to run inside a modal popup. The call that opens the popup does not
  // return until it closes, so the actions have to be handed over beforehand and run from the idle
  // handler.
  std::function<void(HWND)> act;
  bool done = false;
};
BOOL RunScript(HWND dialog, void* context) {
  auto* script = static_cast<Script*>(context);
  if (script->done) return FALSE;
  // Set before the actions run, so that an idle call arriving while they are still in progress,
  // for instance from a message box, does not start them a second time.
  script->done = true;
  script->act(dialog);
  return TRUE;
}

// Text beyond 127 characters would be cut off; the labels and figures compared here are far
// shorter.
std::u16string Text(HWND dialog, int id) {
  WCHAR text[128] = {};
  GetDlgItemTextW(dialog, id, text, 128);
  return text;
}
void Click(HWND dialog, int id) {
  // A failed ASSERT leaves only this helper, not the calling test, so the script goes on after a
  // failed click and later checks may fail as a consequence.
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(dialog, id))) << id;
}
void Type(HWND dialog, int id, const char16_t* text) {
  // Typing replaces what the field holds: 200 typed over 210 ends up as 200, not 210200. A
  // negative result means the text could not be typed.
  ASSERT_GE(Plat_UserType(GetDlgItem(dialog, id), text), 0) << id;
}
bool Open(HWND dialog) {
  // Visibility tells an accepted OK from a refused one while the script is still running: a popup
  // that refuses stays on screen, one that ends is hidden.
  return IsWindowVisible(dialog) != FALSE;
}

// With QUARTEN_KEEP_PICTURES naming a folder, a picture of the popup.
void KeepPicture(HWND d, const char* file) {
  const char* keep = std::getenv("QUARTEN_KEEP_PICTURES");
  if (!keep || !*keep) return;
  // Both bitmaps belong to this function and are deleted below. A failed capture skips the framing
  // and the writing, and a picture that cannot be written does not fail the test.
  HBITMAP client = Plat_CaptureWindow(d);
  HBITMAP framed = client ? Uishot_Frame(client, u"User Defined Paper", true) : nullptr;
  std::string error;
  if (framed) Uishot_WritePng(framed, std::string(keep) + "/" + file, error);
  if (framed) DeleteObject(framed);
  if (client) DeleteObject(client);
}

// Opens the Basics page in a sheet over known ranges and sizes, and offers two ways into a popup:
// through a paper list, or straight through a launcher. Either way the script runs while the popup
// is open, and the test checks the stored settings after it has closed.
class UserPaperTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    Ui_SetDialogLibInstance(templates_);
    // An ordinary model (whole millimetres, hundredths of an inch) with
    // the plain range only, unless a test says otherwise.
    config_->FigureTypeMFP = 0;
    config_->UseLongLengthPaper = 0;
    config_->UseLargeCustomPaper = 0;
    config_->Paper_L_LargerThan_W = 0;
    // The bounds exist under two sets of field names. Both get the same figures here, so a test
    // that changes only one of them makes the two differ.
    config_->UserPaperWidthMin = config_->UserPaperMinWidth = 894;
    config_->UserPaperLengthMin = config_->UserPaperMinLength = 1000;
    config_->UserPaperWidthMax = config_->UserPaperMaxWidth = 2975;
    config_->UserPaperLengthMax = config_->UserPaperMaxLength = 4320;
    S().byUnitInUserDefPaper = 0;
    // The millimetre sizes are in tenths and the inch sizes in hundredths. The pairs agree: 2970
    // tenths are 1169.3 hundredths, stored as 1169.
    S().sizInUserDefPaperMM = {2100, 2970};
    S().sizInUserDefPaperIN = {827, 1169};
    // The sheet is opened last, so that the page starts with the configuration and settings above
    // already in place.
    sheet = OpenSheet(sheet_, {{200, Prc_DocPaper1Proc}});
    ASSERT_NE(sheet, nullptr);
    page = CurrentPage(sheet);
    // Drops anything shown while the sheet was opening, so that the box counts and texts cover the
    // test's own actions alone.
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
    // An ASSERT that fails in FromPaperList returns before the handler is taken off, which leaves
    // it pointing at a Script on a stack frame that is gone. Clearing it first keeps the rest of
    // the teardown from calling it.
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Ui_SetDialogLibInstance(nullptr);
    PageTest::TearDown();
  }
  // This is the live structure, not a copy. A test that compares before and after has to copy it
  // into an OEMDEV first.
  OEMDEV& S() { return sheet_.settings(); }
  // Picks the user size in the paper list (the output list with output)
  // and acts in the popup it opens.
  void FromPaperList(std::function<void(HWND)> act, bool output = false) {
    const int list = output ? TAB_BASICS_OUT_PAPER_SIZE : TAB_BASICS_PAPER_SIZE;
    int user = -1;
    const int count = static_cast<int>(SendDlgItemMessageW(page, list, CB_GETCOUNT, 0, 0));
    // The row is found by the paper id in its item data, so the tests do not depend on its
    // position. Should several rows carry the id, the last one is taken; with none, user stays -1
    // and the assertion below stops the helper.
    for (int i = 0; i < count; ++i) {
      const auto* row = reinterpret_cast<const Cfg_PaperListRow*>(
          SendDlgItemMessageW(page, list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
      if (row && row->nPaperId == TAB_PAPER_USER) user = i;
    }
    ASSERT_GE(user, 0);
    Script script{std::move(act)};
    Plat_SetDialogIdleHandler(RunScript, &script);
    // The popup opens, runs the script and closes within this one call, so the Script on the stack
    // outlives its use.
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(page, list), user));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    // Catches a selection that opened no popup; without it the checks inside the script would be
    // skipped silently.
    ASSERT_TRUE(script.done);
  }
  // Opens a popup by its launcher from the page, as its opener does.
  INT_PTR Launch(INT_PTR (*launcher)(HWND, LPARAM), std::function<void(HWND)> act) {
    Script script{std::move(act)};
    Plat_SetDialogIdleHandler(RunScript, &script);
    // The launcher gets the page as owner and the page's own DWLP_USER value as its parameter. Its
    // answer is the button that closed the popup, IDOK or IDCANCEL.
    const INT_PTR answer =
        launcher(page, reinterpret_cast<LPARAM>(GetWindowLongPtrW(page, DWLP_USER)));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function that
    // returns void.
    EXPECT_TRUE(script.done);
    return answer;
  }
  // The texts come in the order the boxes were shown, so a comparison checks the order of the
  // warnings as well as their wording. A box without text counts as an empty string.
  std::vector<std::u16string> BoxTexts() const {
    std::vector<std::u16string> texts;
    for (int i = 0; i < Plat_GetMessageBoxCount(); ++i) {
      PLAT_MESSAGEBOX box = {};
      Plat_GetMessageBox(i, &box);
      texts.emplace_back(box.text ? box.text : u"");
    }
    return texts;
  }
  HWND sheet = nullptr;
  HWND page = nullptr;
};

TEST_F(UserPaperTest, a_size_typed_in_millimetres_becomes_the_document_paper) {
  FromPaperList([](HWND d) {
    EXPECT_EQ(Text(d, POP_USER_PAPER_WIDTH), u"210");
    EXPECT_EQ(Text(d, POP_USER_PAPER_LENGTH), u"297");
    EXPECT_EQ(Text(d, POP_USER_PAPER_WIDTH_RANGE), u"mm [89...298]");
    EXPECT_EQ(Text(d, POP_USER_PAPER_LENGTH_RANGE), u"mm [100...432]");
    EXPECT_EQ(IsDlgButtonChecked(d, POP_USER_PAPER_MM), BST_CHECKED);
    // The up-downs count whole millimetres over the range.
    int lo = 0, hi = 0;
    // UDM_GETRANGE32 returns its results through the two pointers, the minimum through wParam and
    // the maximum through lParam.
    SendDlgItemMessageW(d, POP_USER_PAPER_WIDTH_SPIN, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                        reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 89);
    EXPECT_EQ(hi, 298);
    EXPECT_EQ(SendDlgItemMessageW(d, POP_USER_PAPER_WIDTH_SPIN, UDM_GETPOS32, 0, 0), 210);
    KeepPicture(d, "user-paper-mm.png");
    Type(d, POP_USER_PAPER_WIDTH, u"200");
    Type(d, POP_USER_PAPER_LENGTH, u"250");
    Click(d, IDOK);
    EXPECT_FALSE(Open(d));
  });
  EXPECT_EQ(S().nPaperSize, TAB_PAPER_USER);
  EXPECT_EQ(static_cast<int>(S().byUnitInUserDefPaper), 0);
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cx), 2000);
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cy), 2500);
  // OK fills in the inch size too, although millimetres are the unit in use: 200 mm are 787.4
  // hundredths, stored as 787, and 250 mm are 984.25, stored as 984.
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperIN.cx), 787);
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperIN.cy), 984);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
}

TEST_F(UserPaperTest, the_output_list_opens_the_popup_on_the_output_paper) {
  // Changed after the sheet was opened, yet the popup shows 148 below: it reads the settings when
  // it opens.
  S().byUnitOutUserDefPaper = 0;
  S().sizOutUserDefPaperMM = {1480, 2100};
  if (!GetDlgItem(page, TAB_BASICS_OUT_PAPER_SIZE) ||
      !IsWindowEnabled(GetDlgItem(page, TAB_BASICS_OUT_PAPER_SIZE)))
    GTEST_SKIP() << "the model offers no output paper list";
  FromPaperList(
      [](HWND d) {
        EXPECT_EQ(Text(d, POP_USER_PAPER_WIDTH), u"148");
        Type(d, POP_USER_PAPER_WIDTH, u"160");
        Click(d, IDOK);
      },
      true);
  EXPECT_EQ(static_cast<int>(S().sizOutUserDefPaperMM.cx), 1600);
  // The input paper keeps its width, which shows that the popup wrote to the output fields only.
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cx), 2100);
}

// Inches: the figure shown is the stored one; OK without typing keeps the
// millimetres exactly, a value typed (or shown at opening) is converted.
TEST_F(UserPaperTest, switching_to_inches_keeps_the_millimetres_until_a_value_is_typed) {
  FromPaperList([](HWND d) {
    Click(d, POP_USER_PAPER_INCH);
    EXPECT_EQ(Text(d, POP_USER_PAPER_WIDTH), u"8.27");
    EXPECT_EQ(Text(d, POP_USER_PAPER_WIDTH_RANGE), u"inch [3.52...11.71]");
    int lo = 0, hi = 0;
    SendDlgItemMessageW(d, POP_USER_PAPER_WIDTH_SPIN, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                        reinterpret_cast<LPARAM>(&hi));
    // The spin range follows the inward rounding: 351.97 goes up to 352 and 1171.26 down to 1171.
    EXPECT_EQ(lo, 352);
    EXPECT_EQ(hi, 1171);
    KeepPicture(d, "user-paper-inch.png");
    Click(d, IDOK);
  });
  EXPECT_EQ(static_cast<int>(S().byUnitInUserDefPaper), 1);
  // Converting the shown 827 back would have given 2101, so 2100 proves that the stored
  // millimetres were left alone.
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cx), 2100);
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperIN.cx), 827);

  // Opened in inches, the shown 8.27 counts as typed.
  FromPaperList([](HWND d) { Click(d, IDOK); });
  // 827 x 254 + 50 is 210108, and dividing by 100 gives 2101: a tenth more than before, though
  // nobody touched the field.
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cx), 2101);
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperIN.cx), 827);

  FromPaperList([](HWND d) {
    Type(d, POP_USER_PAPER_WIDTH, u"7.5");
    Click(d, IDOK);
  });
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperIN.cx), 750);
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cx), 1905);  // (750 x 254 + 50) / 100
}

// A whole number that rounds to a bound stands for the bound; OK refuses a
// size outside the range with the range in the warning.
TEST_F(UserPaperTest, the_minimum_rounds_to_its_label_and_the_warning_shows_it_exactly) {
  // The pools supply the wording, so the test sets its own. The warning is the heading, a blank
  // line and the unit's range text, with the two bounds in place of the %s marks.
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), POP_USER_PAPER_MSG_CAPTION, u"Range");
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), POP_USER_PAPER_MSG_HEADING, u"Wrong size.");
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), POP_USER_PAPER_MSG_WIDTH_MM,
                            u"Width from %s to %s mm.");
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), POP_USER_PAPER_MSG_LENGTH_MM,
                            u"Length from %s to %s mm.");
  FromPaperList([](HWND d) {
    Type(d, POP_USER_PAPER_WIDTH, u"89");
    // 80 mm is 800 tenths, below the minimum of 894. The refusal keeps the popup open and puts the
    // focus on the field at fault.
    Type(d, POP_USER_PAPER_WIDTH, u"80");
    Click(d, IDOK);
    EXPECT_TRUE(Open(d));
    EXPECT_EQ(GetFocus(), GetDlgItem(d, POP_USER_PAPER_WIDTH));
    Type(d, POP_USER_PAPER_WIDTH, u"89");
    // The backspace leaves the length empty, and OK treats an empty field like a size outside the
    // range.
    Type(d, POP_USER_PAPER_LENGTH, u"\b");
    Click(d, IDOK);
    EXPECT_TRUE(Open(d));
    EXPECT_EQ(GetFocus(), GetDlgItem(d, POP_USER_PAPER_LENGTH));
    Type(d, POP_USER_PAPER_LENGTH, u"432");
    Click(d, IDOK);
    EXPECT_FALSE(Open(d));
  });
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::u16string>{u"Wrong size.\n\nWidth from 89(89.4) to 298(297.5) mm.",
                                         u"Wrong size.\n\nLength from 100 to 432 mm."}));
  // The 89 typed would be 890 tenths, below the minimum; it is stored as the bound itself, 894.
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cx), 894);
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cy), 4320);
  // The inch figure of the minimum stays inside the inch range.
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperIN.cx), 352);
}

// Cancel puts back every byte of the private settings, whatever changed
// while the popup was open; the page then goes back to its old paper.
TEST_F(UserPaperTest, cancel_restores_the_private_settings_byte_for_byte) {
  const SHORT before = S().nPaperSize;
  FromPaperList([this](HWND d) {
    // Copied once the popup is up, so whatever the page wrote before opening it belongs to the
    // state that Cancel has to bring back.
    const OEMDEV opened = S();
    Click(d, POP_USER_PAPER_INCH);
    Type(d, POP_USER_PAPER_WIDTH, u"5.5");
    Type(d, POP_USER_PAPER_LENGTH, u"9");
    Click(d, POP_USER_PAPER_MM);
    Plat_UserSpin(GetDlgItem(d, POP_USER_PAPER_WIDTH_SPIN), 3);
    // This field is not one the popup edits, so its return shows that the whole structure is
    // restored and not just the paper fields.
    S().nCopies = 77;  // as a rule might have
    // Makes sure the steps above really changed something; otherwise the comparison after Cancel
    // would prove nothing.
    ASSERT_NE(std::memcmp(&opened, &S(), sizeof(OEMDEV)), 0);
    Click(d, IDCANCEL);
    EXPECT_FALSE(Open(d));
    EXPECT_EQ(std::memcmp(&opened, &S(), sizeof(OEMDEV)), 0);
  });
  EXPECT_EQ(S().nPaperSize, before);
}

TEST_F(UserPaperTest, the_arrows_step_in_the_unit_shown) {
  FromPaperList([](HWND d) {
    ASSERT_TRUE(Plat_UserSpin(GetDlgItem(d, POP_USER_PAPER_WIDTH_SPIN), 2));
    EXPECT_EQ(Text(d, POP_USER_PAPER_WIDTH), u"212");
    Click(d, POP_USER_PAPER_INCH);
    // The stored 2120 tenths are 834.6 hundredths, which round to 835; one step down gives 834.
    ASSERT_TRUE(Plat_UserSpin(GetDlgItem(d, POP_USER_PAPER_WIDTH_SPIN), -1));
    EXPECT_EQ(Text(d, POP_USER_PAPER_WIDTH), u"8.34");  // 2120 tenths are 8.35
    // Held at the top of the range.
    Type(d, POP_USER_PAPER_WIDTH, u"11.70");
    // Five steps from 1170 would reach 1175, so the position stops at the maximum of 1171.
    ASSERT_TRUE(Plat_UserSpin(GetDlgItem(d, POP_USER_PAPER_WIDTH_SPIN), 5));
    EXPECT_EQ(Text(d, POP_USER_PAPER_WIDTH), u"11.71");
    Click(d, IDOK);
  });
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperIN.cx), 1171);
  // 1171 x 254 + 50 is 297484, and dividing by 100 gives 2974, still within the maximum of 2975.
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cx), 2974);
}

// OK checks in order: width, length, wider than long, then the long-paper
// question, whose Yes takes the width it proposes.
TEST_F(UserPaperTest, ok_refuses_wide_paper_and_asks_about_long_paper) {
  config_->Paper_L_LargerThan_W = 1;
  config_->UseLongLengthPaper = 1;
  config_->UserLongLengthPaperWidthMin = 2100;
  config_->UserLongLengthPaperWidthMax = 2970;
  config_->UserLongLengthPaperLengthMin = 4571;
  config_->UserLongLengthPaperLengthMax = 12000;
  // Raised from 4320 to the top of the long range, so that the ordinary maximum does not stand in
  // the way of the 600 mm typed below.
  config_->UserPaperMaxLength = 12000;
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), POP_USER_PAPER_MSG_CAPTION, u"Paper");
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), POP_USER_PAPER_MSG_WIDER,
                            u"The width is above the length.");
  // The question's texts come from a second pool, and its message is the opening followed directly
  // by the proposed change.
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), POP_USER_PAPER_CHG_CAPTION, u"Long");
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), POP_USER_PAPER_CHG_OPENING, u"Long paper. ");
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), POP_USER_PAPER_CHG_WIDTH_BELOW,
                            u"Widen it?");
  FromPaperList([](HWND d) {
    Type(d, POP_USER_PAPER_WIDTH, u"250");
    Type(d, POP_USER_PAPER_LENGTH, u"200");
    Click(d, IDOK);
    EXPECT_TRUE(Open(d));
    // Equal passes; a long sheet too narrow brings the question.
    Type(d, POP_USER_PAPER_LENGTH, u"600");
    // 600 mm is 6000 tenths, inside the long range that starts at 4571, while 1500 tenths of width
    // is below the 2100 that range requires.
    Type(d, POP_USER_PAPER_WIDTH, u"150");
    // The answer has to be queued before the click, because the box is shown and answered while
    // the click is being handled. No keeps the popup open with the focus on the width.
    Plat_PushMessageBoxAnswer(IDNO);
    Click(d, IDOK);
    EXPECT_TRUE(Open(d));
    EXPECT_EQ(GetFocus(), GetDlgItem(d, POP_USER_PAPER_WIDTH));
    Plat_PushMessageBoxAnswer(IDYES);
    Click(d, IDOK);
    EXPECT_FALSE(Open(d));
  });
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::u16string>{u"The width is above the length.",
                                         u"Long paper. Widen it?", u"Long paper. Widen it?"}));
  // Yes replaced the typed 1500 with the long range's minimum width, and the inch figure was
  // recalculated to match.
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cx), 2100);
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperIN.cx), 827);
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cy), 6000);

  // Without the texts the wide paper passes.
  Plat_ClearMessageBoxes();
  // An empty text switches this check off, so 250 x 200 mm is accepted with no box shown.
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), POP_USER_PAPER_MSG_WIDER, u"");
  FromPaperList([](HWND d) {
    Type(d, POP_USER_PAPER_WIDTH, u"250");
    Type(d, POP_USER_PAPER_LENGTH, u"200");
    Click(d, IDOK);
    EXPECT_FALSE(Open(d));
  });
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cx), 2500);

  // A question that cannot name the change is not asked: the long sheet
  // keeps the width typed.
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), POP_USER_PAPER_CHG_WIDTH_BELOW, u"");
  FromPaperList([](HWND d) {
    Type(d, POP_USER_PAPER_LENGTH, u"600");
    Type(d, POP_USER_PAPER_WIDTH, u"150");
    Click(d, IDOK);
    EXPECT_FALSE(Open(d));
  });
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cx), 1500);
  EXPECT_EQ(static_cast<int>(S().sizInUserDefPaperMM.cy), 6000);
}

// 3312 edits the per-page row being edited, writes 2 for inches and reads
// 1 as inches too; Cancel puts the row back.
TEST_F(UserPaperTest, the_per_page_popup_edits_the_row_being_edited) {
  Pop_PerPagePopupState* state = Cst_PerPageInputs();
  ASSERT_NE(state, nullptr);
  // The row lives in shared popup state outside the fixture, so it is saved here and put back at
  // the end. The checks in between are EXPECTs, so a failure among them does not skip the restore.
  const Pop_PerPageRow saved = state->RowCopy;
  Pop_PerPageRow row = {};
  row.nOutPaperSize = 256;
  row.byPPS_UserPaperUnit = 1;
  row.sizPPS_UserPaperMM = {2100, 2970};
  row.sizPPS_UserPaperIN = {827, 1169};
  state->RowCopy = row;
  EXPECT_EQ(Launch(UiKit_OpenPerPageUserDefinedPaper,
                   [](HWND d) {
                     EXPECT_EQ(IsDlgButtonChecked(d, POP_PPS_USER_PAPER_INCH), BST_CHECKED);
                     EXPECT_EQ(Text(d, POP_PPS_USER_PAPER_WIDTH), u"8.27");
                     Type(d, POP_PPS_USER_PAPER_WIDTH, u"8");
                     Click(d, IDOK);
                   }),
            IDOK);
  EXPECT_EQ(static_cast<int>(state->RowCopy.byPPS_UserPaperUnit), 2);
  EXPECT_EQ(static_cast<int>(state->RowCopy.sizPPS_UserPaperIN.cx), 800);
  // 8 inches are 800 hundredths, and 800 x 254 + 50 divided by 100 gives 2032 tenths.
  EXPECT_EQ(static_cast<int>(state->RowCopy.sizPPS_UserPaperMM.cx), 2032);
  // Both are copied after the accepted edit, so the cancelled second run must leave that edit in
  // the row and the document settings untouched.
  const OEMDEV settings = S();
  const Pop_PerPageRow edited = state->RowCopy;
  EXPECT_EQ(Launch(UiKit_OpenPerPageUserDefinedPaper,
                   [](HWND d) {
                     Click(d, POP_PPS_USER_PAPER_MM);
                     Type(d, POP_PPS_USER_PAPER_LENGTH, u"300");
                     Click(d, IDCANCEL);
                   }),
            IDCANCEL);
  EXPECT_EQ(std::memcmp(&edited, &state->RowCopy, sizeof edited), 0);
  EXPECT_EQ(std::memcmp(&settings, &S(), sizeof settings), 0);
  state->RowCopy = saved;
}

// 226 edits the cover size within the perfect binding range and shows no
// hint panel.
TEST_F(UserPaperTest, the_cover_popup_edits_the_cover_size_in_its_own_range) {
  // These ranges differ from the ordinary ones on purpose: a width of 430 or 500 mm is far above
  // the ordinary 297.5 mm, so using the wrong range would refuse it.
  config_->PBUserPaperWidthMin = 3300;
  config_->PBUserPaperWidthMax = 6400;
  config_->PBUserPaperLengthMin = 2100;
  config_->PBUserPaperLengthMax = 3200;
  S().byPB_UserPaperUnit = 0;
  S().sizPB_UserPaperMM = {4300, 3070};
  EXPECT_EQ(Launch(UiKit_OpenPBUserDefinedPaper,
                   [](HWND d) {
                     EXPECT_EQ(Text(d, POP_PB_USER_PAPER_WIDTH_RANGE), u"mm [330...640]");
                     EXPECT_EQ(Text(d, POP_PB_USER_PAPER_LENGTH_RANGE), u"mm [210...320]");
                     EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, POP_ID_HINT_ICON)));
                     EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, POP_ID_HINT_TEXT)));
                     Type(d, POP_PB_USER_PAPER_WIDTH, u"500");
                     Click(d, IDOK);
                   }),
            IDOK);
  EXPECT_EQ(static_cast<int>(S().sizPB_UserPaperMM.cx), 5000);
  EXPECT_EQ(static_cast<int>(S().sizPB_UserPaperMM.cy), 3070);
  // 500 mm are 1968.5 hundredths of an inch, rounded to 1969.
  EXPECT_EQ(static_cast<int>(S().sizPB_UserPaperIN.cx), 1969);
}

// The 32-bit messages carry values beyond 16 bits, the minimum in wParam.
TEST_F(UserPaperTest, the_32_bit_up_down_helpers) {
  Launch(UiKit_OpenUserDefinedPaper, [](HWND d) {
    // The helper is given the upper end first, and the control reports -70000 as its minimum.
    // Neither bound fits in 16 bits, so a message that packs both into one parameter would lose
    // them.
    Pop_UpDownSetRange32(d, POP_USER_PAPER_WIDTH_SPIN, 100000, -70000);
    int lo = 0, hi = 0;
    SendDlgItemMessageW(d, POP_USER_PAPER_WIDTH_SPIN, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                        reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, -70000);
    EXPECT_EQ(hi, 100000);
    Pop_UpDownSetPos32(d, POP_USER_PAPER_WIDTH_SPIN, 99999);
    EXPECT_EQ(SendDlgItemMessageW(d, POP_USER_PAPER_WIDTH_SPIN, UDM_GETPOS32, 0, 0), 99999);
    // Leaves through Cancel, so the artificial range and position are not taken over as a paper
    // size.
    Click(d, IDCANCEL);
  });
}

}  // namespace user_paper_popup_test
}  // namespace pages_test
