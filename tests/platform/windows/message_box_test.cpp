// Message boxes: recorded, answered by script, else by their default button;
// while a box is up, a window laid out as the system's boxes are.
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/plat_control.h"
#include "tests/platform/windows/window_fixture.h"

namespace message_box_test {

using wm_test::WindowTest;

// Checks message boxes that answer without a user: from a queue of scripted answers, or by their
// default button once the queue is empty. Shown boxes leave records that the tests read back by
// index, starting from the empty list that SetUp provides. To check the window itself, a test
// installs LookAtBox as a hook, which runs while the box is up and copies what it finds into a
// vector of Seen. The comparisons come after the boxes have answered, when their windows no longer
// exist and only the copies remain.
class MessageBoxTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
    // The code page outlives a single test, so it is put back here whatever the test chose.
    Plat_SetACP(1252);
    WindowTest::TearDown();
  }
};

TEST_F(MessageBoxTest, unscripted_boxes_answer_their_default_button) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK | MB_ICONWARNING, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},          // no third button: the first
      {MB_OK | MB_HELP | MB_DEFBUTTON2, IDHELP},  // Help is a button of its own
  };
  // The script is empty, so the answer depends on the button set and the MB_DEFBUTTON bits alone.
  // MB_OKCANCEL answers IDOK, and with MB_DEFBUTTON2 the second button, IDCANCEL.
  for (const Case& c : cases)
    EXPECT_EQ(MessageBoxW(host_, u"text", u"caption", c.type), c.answer) << std::hex << c.type;

  SetLastError(0);
  // The button sets run from 0 to 6 (MB_CANCELTRYCONTINUE), so 7 is the first value that names
  // none.
  EXPECT_EQ(MessageBoxW(host_, u"text", u"caption", 7), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MSGBOX_STYLE));
  EXPECT_EQ(Plat_GetMessageBoxCount(),
            static_cast<int>(std::size(cases)));  // the refused one was not shown
}

TEST_F(MessageBoxTest, scripted_answers_are_used_in_order_and_recorded) {
  // Two answers for three boxes: the third has to fall back to its default button.
  Plat_PushMessageBoxAnswer(IDNO);
  Plat_PushMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxW(host_, u"Delete the form?", u"Forms", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Second", nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, u"Third", MB_YESNO), IDYES);  // script used up

  struct Expect {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type;
    int answer;
  } expected[] = {
      {host_, u"Delete the form?", u"Forms", MB_YESNO | MB_ICONQUESTION, IDNO},
      {nullptr, u"Second", u"Error", MB_OKCANCEL,
       IDCANCEL},  // the system's caption when none is given
      {nullptr, u"", u"Third", MB_YESNO, IDYES},
  };
  ASSERT_EQ(Plat_GetMessageBoxCount(), 3);
  for (int i = 0; i < 3; ++i) {
    PLAT_MESSAGEBOX box{};
    ASSERT_TRUE(Plat_GetMessageBox(i, &box));
    EXPECT_EQ(box.owner, expected[i].owner) << i;
    EXPECT_EQ(std::u16string(box.text), expected[i].text) << i;
    EXPECT_EQ(std::u16string(box.caption), expected[i].caption) << i;
    EXPECT_EQ(box.type, expected[i].type) << i;
    EXPECT_EQ(box.answer, expected[i].answer) << i;
  }
  PLAT_MESSAGEBOX box;
  // Three records have the indices 0 to 2, so 3 and -1 are the nearest ones outside on either
  // side.
  EXPECT_FALSE(Plat_GetMessageBox(3, &box));
  EXPECT_FALSE(Plat_GetMessageBox(-1, &box));

  Plat_PushMessageBoxAnswer(0);  // a box that could not be shown
  EXPECT_EQ(MessageBoxW(nullptr, u"x", u"y", MB_OK), 0);
  Plat_ClearMessageBoxes();
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
}

TEST_F(MessageBoxTest, ansi_boxes_are_read_in_the_ansi_code_page) {
  Plat_SetACP(1252);
  // In code page 1252 the bytes E9 and FC map to U+00E9 and U+00FC. The record holds the text as
  // UTF-16, so the conversion shows there.
  EXPECT_EQ(MessageBoxA(nullptr, "Caf\xE9", "Men\xFC", MB_OK), IDOK);
  PLAT_MESSAGEBOX box;
  ASSERT_TRUE(Plat_GetMessageBox(0, &box));
  EXPECT_EQ(std::u16string(box.text), u"Caf\u00E9");
  EXPECT_EQ(std::u16string(box.caption), u"Men\u00FC");
  EXPECT_TRUE(MessageBeep(MB_ICONWARNING));
  EXPECT_EQ(Plat_GetBeepCount(), 1);
}

// ---- the box's window ----

// What a hook sees of the box's window while it is up.
struct Seen {
  // Valid only while the hook runs. Afterwards it serves just to check that the window is gone.
  HWND window = nullptr;
  bool visible = false;
  std::u16string cls;
  std::u16string caption;
  HWND owner = nullptr;
  HWND active = nullptr;
  HWND focus = nullptr;
  RECT client{};
  bool closeGreyed = false;
  // The default button as the dialog reports it. Button::isDefault is read from the button's style
  // instead, so the test can compare the two.
  LRESULT defId = 0;
  HICON icon = nullptr;
  RECT iconRect{};
  std::u16string text;
  RECT textRect{};
  // Spare height in pixels: 0 or more means the whole text is visible, a negative value that it is
  // cut. The -1 also stands for a text too wide for its control.
  int textFits = -1;  // the text's height wrapped at its control's width, minus its height
  struct Button {
    int id;
    std::u16string word;
    bool enabled;
    bool isDefault;
    RECT rect;
  };
  std::vector<Button> buttons;
};

std::u16string TextOf(HWND hwnd) {
  WCHAR buffer[1024] = {};
  GetWindowTextW(hwnd, buffer, 1024);
  return buffer;
}

// The child's rectangle in the parent's client coordinates. GetWindowRect answers in screen
// coordinates, and the RECT is mapped as its two corner points.
RECT RectIn(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The context must be the std::vector<Seen> handed over with the hook. Everything is copied out
// here, because the window and its controls are gone once the box has answered.
void LookAtBox(const PLAT_MESSAGEBOX* box, void* context) {
  auto& seen = *static_cast<std::vector<Seen>*>(context);
  Seen s;
  HWND w = s.window = box->window;
  s.visible = IsWindowVisible(w) != FALSE;
  WCHAR cls[64] = {};
  GetClassNameW(w, cls, 64);
  s.cls = cls;
  s.caption = TextOf(w);
  s.owner = GetWindow(w, GW_OWNER);
  s.active = GetActiveWindow();
  s.focus = GetFocus();
  GetClientRect(w, &s.client);
  // Should the menu have no SC_CLOSE item, GetMenuState answers -1 with all bits set, which counts
  // as greyed too.
  const UINT close = GetMenuState(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND);
  s.closeGreyed = (close & (MF_GRAYED | MF_DISABLED)) != 0;
  // The high word of the answer only flags that there is a default button; the id is in the low
  // word.
  s.defId = LOWORD(SendMessageW(w, DM_GETDEFID, 0, 0));
  // Walks the children in z-order. The buttons are stored in that order, and the tests expect it
  // to be the order from left to right.
  for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    GetClassNameW(c, cls, 64);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE));
    // Sorts the children into buttons, the icon and the text. Whatever is neither a button nor an
    // SS_ICON static is taken for the text, so a second such control would overwrite the first.
    if (std::u16string(cls) == u"Button") {
      s.buttons.push_back({GetDlgCtrlID(c), TextOf(c), IsWindowEnabled(c) != FALSE,
                           (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON, RectIn(w, c)});
    } else if ((style & SS_TYPEMASK) == SS_ICON) {
      s.icon = reinterpret_cast<HICON>(SendMessageW(c, STM_GETICON, 0, 0));
      s.iconRect = RectIn(w, c);
    } else {
      s.text = TextOf(c);
      s.textRect = RectIn(w, c);
      // Measured as the control draws it, in its font.
      HDC dc = GetDC(c);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)));
      // The width is given and the height left at 0: DT_CALCRECT wraps at that width and moves the
      // bottom edge to fit.
      RECT r{0, 0, s.textRect.right - s.textRect.left, 0};
      // DT_NOPREFIX measures "&&" as two characters, in line with a text that is shown as it is.
      DrawTextW(dc, s.text.c_str(), -1, &r,
                DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
      // The control's font must be out of the DC before the DC is released.
      SelectObject(dc, old);
      ReleaseDC(c, dc);
      // DT_CALCRECT widens the rectangle when a single word does not fit. Otherwise the result is
      // the spare height: a control 40 high whose text needs 26 gives 14.
      s.textFits = (r.right <= s.textRect.right - s.textRect.left)
                       ? (s.textRect.bottom - s.textRect.top) - (r.bottom - r.top)
                       : -1;
    }
  }
  seen.push_back(s);
}

// Shared edges count as inside.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

TEST_F(MessageBoxTest, a_shown_box_is_a_window_with_its_caption_text_and_buttons) {
  struct Case {
    UINT type;
    bool icon;
    std::vector<std::pair<int, std::u16string>> buttons;
    int defId;
    // Greyed for the sets that offer neither Cancel nor a lone OK: here MB_YESNO and
    // MB_ABORTRETRYIGNORE.
    bool closeGreyed;
  } cases[] = {
      {MB_OK | MB_ICONWARNING, true, {{IDOK, u"OK"}}, IDOK, false},
      {MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2,
       true,
       {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}},
       IDCANCEL,
       false},
      {MB_YESNO | MB_ICONQUESTION, true, {{IDYES, u"&Yes"}, {IDNO, u"&No"}}, IDYES, true},
      {MB_YESNOCANCEL | MB_ICONERROR | MB_DEFBUTTON3,
       true,
       {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}},
       IDCANCEL,
       false},
      {MB_RETRYCANCEL, false, {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}}, IDRETRY, false},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2,
       false,
       {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}},
       IDRETRY,
       true},
      {MB_CANCELTRYCONTINUE | MB_HELP,
       false,
       {{IDCANCEL, u"Cancel"},
        {IDTRYAGAIN, u"&Try Again"},
        {IDCONTINUE, u"&Continue"},
        {IDHELP, u"Help"}},
       IDCANCEL,
       false},
  };
  std::vector<Seen> seen;
  Plat_SetMessageBoxHook(LookAtBox, &seen);
  // Gives the focus a known place before the boxes appear. The active window is read afterwards,
  // since setting the focus can change the activation.
  SetFocus(host_);
  const HWND activeBefore = GetActiveWindow();
  const std::u16string text = u"Width && length: the box's text.";
  for (const Case& c : cases) MessageBoxW(host_, text.c_str(), u"Paper", c.type);
  // One entry per box, or the index would pair a box with the wrong case below. Hence an assertion
  // that ends the test.
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < seen.size(); ++i) {
    const Case& c = cases[i];
    const Seen& s = seen[i];
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
    ASSERT_NE(s.window, nullptr);
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.cls, u"#32770");
    EXPECT_EQ(s.caption, u"Paper");
    EXPECT_EQ(s.owner, host_);
    // The owner keeps the activation and the focus: the box answers from
    // the script, no field of the owner sees the focus leave.
    EXPECT_EQ(s.active, activeBefore);
    EXPECT_EQ(s.focus, host_);
    EXPECT_EQ(s.closeGreyed, c.closeGreyed);
    EXPECT_EQ(s.icon != nullptr, c.icon);
    EXPECT_EQ(s.text, text);  // shown as it is: "&&" is no prefix
    EXPECT_GE(s.textFits, 0) << "the text is cut";
    EXPECT_EQ(s.defId, c.defId);
    ASSERT_EQ(s.buttons.size(), c.buttons.size());
    for (size_t b = 0; b < c.buttons.size(); ++b) {
      const Seen::Button& button = s.buttons[b];
      EXPECT_EQ(button.id, c.buttons[b].first);
      EXPECT_EQ(button.word, c.buttons[b].second);
      EXPECT_TRUE(button.enabled);
      // Holds for every button, so the default style sits on the expected one and on no other.
      EXPECT_EQ(button.isDefault, button.id == c.defId);
      EXPECT_TRUE(Inside(button.rect, s.client));
      // Left to right on one row below the text (and the icon).
      EXPECT_GE(button.rect.top, s.textRect.bottom);
      // Without an icon iconRect stays all zero, and this check holds by itself.
      EXPECT_GE(button.rect.top, s.iconRect.bottom);
      EXPECT_EQ(button.rect.top, s.buttons[0].rect.top);
      // Strictly greater, so neighbouring buttons may not touch. The first has no left neighbour
      // to compare with.
      if (b) EXPECT_GT(button.rect.left, s.buttons[b - 1].rect.right);
    }
    // The row is centred.
    const int left = s.buttons.front().rect.left,
              right = s.client.right - s.buttons.back().rect.right;
    // An odd remainder cannot be halved evenly: a row of 100 pixels in a client area of 201 leaves
    // 50 and 51.
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_TRUE(Inside(s.textRect, s.client));
    if (c.icon) {
      EXPECT_TRUE(Inside(s.iconRect, s.client));
      EXPECT_LE(s.iconRect.right, s.textRect.left);  // the icon on the left
    }
  }
  // Gone when the box has answered; the records keep no window.
  for (const Seen& s : seen) EXPECT_FALSE(IsWindow(s.window));
  PLAT_MESSAGEBOX box{};
  ASSERT_TRUE(Plat_GetMessageBox(0, &box));
  EXPECT_EQ(box.window, nullptr);
  EXPECT_EQ(GetActiveWindow(), activeBefore);
  EXPECT_EQ(GetFocus(), host_);
}

// A box is as wide as its longest line up to a limit; a longer text is
// wrapped there and the box grows down; the box is wide enough for its
// buttons and its caption.
TEST_F(MessageBoxTest, the_text_is_wrapped_in_a_box_sized_to_it) {
  std::u16string words;
  // Forty times nine characters make 360, without a line break, so additional lines can come only
  // from wrapping.
  for (int i = 0; i < 40; ++i) words += u"settings ";
  std::vector<Seen> seen;
  Plat_SetMessageBoxHook(LookAtBox, &seen);
  MessageBoxW(nullptr, u"Short.", u"A", MB_OK);
  MessageBoxW(nullptr, u"One line\nand another,\n\nand a third.", u"A", MB_OK);
  MessageBoxW(nullptr, words.c_str(), u"A", MB_OK);
  MessageBoxW(nullptr, u"x", u"A caption far longer than the box's text would need", MB_OK);
  ASSERT_EQ(seen.size(), 4u);
  auto height = [](const RECT& r) { return r.bottom - r.top; };
  auto width = [](const RECT& r) { return r.right - r.left; };
  // "Short." takes one line, so its height is the unit for the other boxes.
  const int line = height(seen[0].textRect);
  EXPECT_GT(line, 0);
  // Three line breaks make four lines; the empty one counts in full.
  EXPECT_EQ(height(seen[1].textRect), 4 * line);
  EXPECT_GT(height(seen[2].textRect), 2 * line);
  // The limit at which a long text wraps lies at or below half the screen's width.
  EXPECT_LE(width(seen[2].textRect), GetSystemMetrics(SM_CXSCREEN) / 2);
  EXPECT_GT(width(seen[2].textRect), width(seen[1].textRect));
  EXPECT_GT(height(seen[2].client), height(seen[0].client));
  for (const Seen& s : seen) {
    EXPECT_GE(s.textFits, 0);
    EXPECT_EQ(s.owner, nullptr);
  }
  // The text "x" needs less room than "Short.", so the extra width must come from the caption.
  EXPECT_GT(width(seen[3].client), width(seen[0].client));
}

}  // namespace message_box_test
