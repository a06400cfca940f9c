// The clipped-text diagnostic: its gate (the printer's ClipTest value and
// the left Shift, Ctrl and Alt keys), its width rule and the lines it
// writes to the debugger output, run over a real dialog as a page's list
// of controls would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "uiproc/framework/clip_test.h"

namespace framework_test {
namespace {

// Drives the clipped-text diagnostic and compares what the platform layer captured as debugger
// output. The first two tests call the width rule and the report with plain numbers. The dialog
// tests store a value in a test printer, hold keys, clear the capture and then open a dialog,
// whose procedure asks the gate and runs the diagnostic over its controls. That order matters,
// because the diagnostic has already run when Open returns. Windows, key states and captured
// output are shared by the tests, so they are reset around each use.
std::string DebugOutput() {
  DWORD n = Plat_GetDebugOutput(nullptr, 0);
  std::string text(n + 1, '\0');
  Plat_GetDebugOutput(text.data(), n + 1);
  text.resize(n);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Text counts as a line once its newline is there: "a\nb" gives just "a", and a blank line gives
  // an empty string.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The last row settles the order of the steps. Margins come off first: 100 less 23 and 20 is 57,
// and four pixels kept leave 53. Five per cent taken from the full 100 first would leave 52.
TEST(ClipWidthTest, usable_width_keeps_five_per_cent_and_at_least_four_pixels) {
  struct Case {
    int control, margin, additional, usable;
  } cases[] = {
      {100, 0, 0, 95},    // 5 pixels kept
      {60, 0, 0, 56},     // 57 would keep only 3
      {200, 10, 0, 180},  // a push button's margin
      {100, 23, 20, 53},  // 57 wide: 54 would keep 3
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UiKit_UsableTextWidth(c.control, c.margin, c.additional), c.usable) << c.control;
    // The limit itself still fits and one pixel more does not.
    EXPECT_TRUE(UiKit_TextFitsWidth(nullptr, c.control, c.usable, c.margin, c.additional, 0));
    EXPECT_FALSE(UiKit_TextFitsWidth(nullptr, c.control, c.usable + 1, c.margin, c.additional, 0));
  }
}

class ClipReportTest : public quarten_test::StateRootTest {};

TEST_F(ClipReportTest, lines_follow_the_report_kind) {
  // These figures belong to a text width of 96, so a row that expects them must measure 96. With a
  // control of 100 and no margins the usable width is 95, which puts 95 and 96 on either side of
  // the limit.
  const char* measures =
      "        #[DisplayWidth: 95, CharWidth: 96, Ctrl: 100, Mrgn: 0, MrgnAdd: 0]#";
  struct Case {
    int kind;
    int textWidth;
    int report;
    std::string line;  // empty: nothing written
  } cases[] = {
      {UI_CLIP_STATIC, 96, 1, "Check!! \"Paper Size\""},
      {UI_CLIP_STATIC, 95, 1, "Ok      \"Paper Size\""},
      {UI_CLIP_STATIC, 95, UI_CLIPTEST_CLIPPED, ""},
      {UI_CLIP_STATIC, 96, UI_CLIPTEST_CLIPPED, "Check!! \"Paper Size\""},
      {UI_CLIP_STATIC, 96, UI_CLIPTEST_CLIPPED_MEASURED,
       std::string("Check!! \"Paper Size\"") + measures},
      {UI_CLIP_STATIC, 96, UI_CLIPTEST_ALL_MEASURED,
       std::string("Check!! \"Paper Size\"") + measures},
      {UI_CLIP_COMBO_ITEMS, 96, 1, "Check!!   Paper -- \"Paper Size\""},
      {UI_CLIP_LIST_ITEMS, 10, 9, "Ok        Paper -- \"Paper Size\""},
  };
  for (const Case& c : cases) {
    Plat_ClearDebugOutput();
    // The name "Paper" shows up in the lines of combo and list items; the static rows expect just
    // the text.
    UiKit_ClipTestReport(c.kind, u"Paper", 100, c.textWidth, 0, 0, u"Paper Size", c.report);
    EXPECT_EQ(DebugOutput(), c.line.empty() ? "" : c.line + "\n") << c.kind << " " << c.report;
  }
}

// A dialog whose procedure runs the diagnostic over its controls as it
// opens, the way every page's list does.
class ClipDialogTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    Plat_ResetWindows();
    Plat_ClearKeyStates();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    Plat_ClearKeyStates();
    Plat_ResetWindows();
    // A failed assertion in SetUp skips the test body but not TearDown, so the printer may still
    // be null here.
    if (printer_) ClosePrinter(printer_);
    StateRootTest::TearDown();
  }
  // The assertion leaves only this helper when it fails; the calling test goes on.
  void SetClipTest(DWORD kind) {
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(UI_CLIPTEST_VALUE), REG_DWORD,
                              reinterpret_cast<LPBYTE>(&kind), sizeof kind),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  // Replaces the keys held before, so the keys given are the only ones down.
  static void HoldKeys(std::initializer_list<int> keys) {
    Plat_ClearKeyStates();
    for (int key : keys) Plat_SetKeyState(key, TRUE);
  }

  // The list runs once the dialog shows (its controls are visible then).
  static constexpr UINT kShown = WM_APP + 1;
  static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      HWND combo = GetDlgItem(dialog, 30);
      for (const char16_t* item : {u"A4", u"Letter"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      return TRUE;
    }
    if (message != kShown) return FALSE;
    const int kind = UiKit_IsClipTestOn(dialog, reinterpret_cast<HANDLE>(lParam));
    // Zero means the gate is shut. Returning before the first banner keeps the output wholly
    // empty.
    if (!kind) return TRUE;
    // The test that checks the combo's MrgnAdd figure repeats this sum; change both together.
    const int comboMargin = LOWORD(GetDialogBaseUnits()) + 32;
    UiKit_ClipTestBanner(u"Quality", TRUE);
    UiKit_ClipTestControl(dialog, 10, UI_CLIP_PUSH_BUTTON, 0, kind);
    UiKit_ClipTestControl(dialog, 11, UI_CLIP_PUSH_BUTTON, 0, kind);
    UiKit_ClipTestControl(dialog, 20, UI_CLIP_STATIC, 0, kind);
    UiKit_ClipTestControl(dialog, 21, UI_CLIP_STATIC, 0, kind);  // hidden: not measured
    UiKit_ClipTestComboItems(dialog, 30, u"Paper", comboMargin, kind);
    UiKit_ClipTestBanner(u"Quality", FALSE);
    return TRUE;
  }

  HWND Open(const std::u16string& staticText) {
    wm_test::DialogBuilder builder(false, WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Quality", 260, 120);
    builder.Font(8, u"MS Shell Dlg")
        .Item(0x0080, u"&Print && Close", 10, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 5, 120, 14)
        .Item(0x0080, u"Print && Close", 11, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 25, 120, 14)
        .Item(0x0082, staticText, 20, WS_CHILD | WS_VISIBLE, 5, 45, 60, 8)
        .Item(0x0082, u"A text far too long for its place", 21, WS_CHILD, 5, 55, 20, 8)
        .Item(0x0085, u"", 30, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 5, 70, 150,
              80);
    HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Template(), nullptr, Proc, 0);
    // Hidden controls are not measured, so a static that is not yet visible would silently lose
    // its line.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 20)));
    // Sent rather than posted: the output is complete when Open returns. The printer handle
    // travels in lParam.
    SendMessageW(dialog, kShown, 0, reinterpret_cast<LPARAM>(printer_));
    return dialog;
  }

  HANDLE printer_ = nullptr;
};

// "Tray" fits, and the hidden static with its long text must add nothing either, so only the
// banners remain.
TEST_F(ClipDialogTest, only_the_banners_when_every_text_fits) {
  SetClipTest(UI_CLIPTEST_CLIPPED_MEASURED);
  HoldKeys({VK_LSHIFT, VK_LCONTROL, VK_LMENU});
  Plat_ClearDebugOutput();
  ASSERT_NE(Open(u"Tray"), nullptr);
  EXPECT_EQ(DebugOutput(),
            "********** Quality Start  ********************\n"
            "********** Quality Finish ********************\n");
}

TEST_F(ClipDialogTest, the_gate_needs_the_value_and_the_three_left_keys) {
  struct Case {
    DWORD value;  // 0: not stored
    std::initializer_list<int> keys;
    int kind;
  } cases[] = {
      {4, {VK_LSHIFT, VK_LCONTROL, VK_LMENU}, 4}, {1, {VK_LSHIFT, VK_LCONTROL, VK_LMENU}, 1},
      {4, {VK_RSHIFT, VK_LCONTROL, VK_LMENU}, 0},  // right Shift instead
      {4, {VK_LSHIFT, VK_RCONTROL, VK_LMENU}, 0}, {4, {VK_LSHIFT, VK_LCONTROL}, 0},
      {0, {VK_LSHIFT, VK_LCONTROL, VK_LMENU}, 0},
  };
  for (const Case& c : cases) {
    // Takes away the value of the row before; otherwise the row with value 0 would still find 4
    // stored.
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(UI_CLIPTEST_VALUE));
    if (c.value) SetClipTest(c.value);
    HoldKeys(c.keys);
    EXPECT_EQ(UiKit_IsClipTestOn(nullptr, printer_), c.kind) << c.value;
  }
  // Off: opening the dialog writes nothing.
  HoldKeys({VK_RSHIFT, VK_LCONTROL, VK_LMENU});
  // The last row left no value stored, and the right Shift is held as well, so the long text must
  // go unreported.
  Plat_ClearDebugOutput();
  ASSERT_NE(Open(u"A text far too long for its place"), nullptr);
  EXPECT_EQ(DebugOutput(), "");
}

TEST_F(ClipDialogTest, every_text_with_its_measures) {
  SetClipTest(UI_CLIPTEST_ALL_MEASURED);
  HoldKeys({VK_LSHIFT, VK_LCONTROL, VK_LMENU});
  Plat_ClearDebugOutput();
  HWND dialog = Open(u"A text far too long for its place");
  ASSERT_NE(dialog, nullptr);
  std::vector<std::string> lines = Lines(DebugOutput());
  // Banners, two buttons, the visible static, two combo items.
  ASSERT_EQ(lines.size(), 7u) << DebugOutput();
  // The mnemonic "&" takes no room and "&&" counts as one "&": both
  // buttons measure the text "Print & Close".
  EXPECT_EQ(lines[1].substr(0, lines[1].find("#[")), "Ok      \"Print & Close\"        ");
  // Equal figures from "#[" onwards show that both captions were measured alike, though only one
  // has a mnemonic.
  EXPECT_EQ(lines[1].substr(lines[1].find("#[")), lines[2].substr(lines[2].find("#[")));
  EXPECT_NE(lines[1].find("Mrgn: 10, MrgnAdd: 0]#"), std::string::npos);
  // A search with rfind limited to position 0 asks whether the line starts with this text; the
  // measures that follow depend on the font.
  EXPECT_EQ(lines[3].rfind("Check!! \"A text far too long for its place\"", 0), 0u) << lines[3];
  const std::string comboMargin = std::to_string(LOWORD(GetDialogBaseUnits()) + 32);
  EXPECT_EQ(lines[4].rfind("Ok        Paper -- \"A4\"", 0), 0u) << lines[4];
  EXPECT_NE(lines[4].find("Mrgn: 23, MrgnAdd: " + comboMargin + "]#"), std::string::npos);
  EXPECT_EQ(lines[5].rfind("Ok        Paper -- \"Letter\"", 0), 0u) << lines[5];
  // The widths: the control's window width and the measured text.
  RECT r;
  // The template gives dialog units, which the font turns into pixels, so the expected width is
  // read from the window.
  GetWindowRect(GetDlgItem(dialog, 20), &r);
  EXPECT_NE(lines[3].find("Ctrl: " + std::to_string(r.right - r.left) + ", Mrgn: 0"),
            std::string::npos);
}

}  // namespace
}  // namespace framework_test
