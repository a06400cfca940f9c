// Message boxes: recorded, answered by script, else by their default button.
#include "platform/plat_control.h"
#include "tests/platform/windows/window_fixture.h"

namespace message_box_test {

using wm_test::WindowTest;

class MessageBoxTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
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
  for (const Case& c : cases)
    EXPECT_EQ(MessageBoxW(host_, u"text", u"caption", c.type), c.answer) << std::hex << c.type;

  SetLastError(0);
  EXPECT_EQ(MessageBoxW(host_, u"text", u"caption", 7), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MSGBOX_STYLE));
  EXPECT_EQ(Plat_GetMessageBoxCount(),
            static_cast<int>(std::size(cases)));  // the refused one was not shown
}

TEST_F(MessageBoxTest, scripted_answers_are_used_in_order_and_recorded) {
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
  EXPECT_FALSE(Plat_GetMessageBox(3, &box));
  EXPECT_FALSE(Plat_GetMessageBox(-1, &box));

  Plat_PushMessageBoxAnswer(0);  // a box that could not be shown
  EXPECT_EQ(MessageBoxW(nullptr, u"x", u"y", MB_OK), 0);
  Plat_ClearMessageBoxes();
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
}

TEST_F(MessageBoxTest, ansi_boxes_are_read_in_the_ansi_code_page) {
  Plat_SetACP(1252);
  EXPECT_EQ(MessageBoxA(nullptr, "Caf\xE9", "Men\xFC", MB_OK), IDOK);
  PLAT_MESSAGEBOX box;
  ASSERT_TRUE(Plat_GetMessageBox(0, &box));
  EXPECT_EQ(std::u16string(box.text), u"Caf\u00E9");
  EXPECT_EQ(std::u16string(box.caption), u"Men\u00FC");
  EXPECT_TRUE(MessageBeep(MB_ICONWARNING));
  EXPECT_EQ(Plat_GetBeepCount(), 1);
}

}  // namespace message_box_test
