// Dialogs from templates in both binary layouts, the default dialog
// procedure, modal loops driven by posted messages or by the idle handler,
// and the dialog item helpers.
#include "platform/win_resource.h"
#include "tests/platform/windows/window_fixture.h"

namespace dialog_test {

using wm_test::DialogBuilder;
using wm_test::Note;
using wm_test::WindowTest;

// The portrait and landscape ids must stay the two ends of one range, since CheckRadioButton below
// clears everything between them. The tests use 900 and 999 as ids that no control here has.
constexpr int kStaple = 101, kPortrait = 201, kLandscape = 202, kCopies = 301, kPaper = 401,
              kLabel = 501;

// The other tests lean on the item order here: it is both the child window order and the Tab
// order. Landscape has neither WS_GROUP nor WS_TABSTOP, so it belongs to Portrait's radio group
// and Tab skips it. The dialog style leaves out WS_VISIBLE, which keeps a modeless dialog hidden.
DialogBuilder Sample(bool extended, DWORD extraStyle = 0) {
  DialogBuilder b(extended, WS_POPUP | WS_CAPTION | DS_MODALFRAME | extraStyle, u"Sample");
  b.Font(8, u"MS Shell Dlg")
      .Item(0x0080, u"&Staple", kStaple, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 7, 7, 60, 10)
      .Item(0x0080, u"Portrait", kPortrait, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE,
            7, 20, 60, 10)
      .Item(0x0080, u"Landscape", kLandscape, BS_AUTORADIOBUTTON | WS_VISIBLE, 7, 32, 60, 10)
      .Item(u"edit", u"1", kCopies, ES_NUMBER | WS_GROUP | WS_TABSTOP | WS_VISIBLE | WS_BORDER, 7,
            46, 40, 12)
      .Item(0x0085, u"", kPaper, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE, 7, 62, 80, 60)
      .Item(0x0082, u"Copies:", kLabel, SS_LEFT | WS_VISIBLE, 60, 46, 40, 8)
      .Item(0x0080, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 100, 90, 40,
            14)
      .Item(0x0080, u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 150, 90, 40, 14);
  return b;
}

// What the dialog procedure saw, and how it behaves.
struct Session {
  // Stays null when WM_INITDIALOG never arrived, which is how the failure tests tell that no
  // dialog was initialised. It keeps the old handle after the dialog is gone, so IsWindow can be
  // asked about it.
  HWND dialog = nullptr;
  LPARAM initParam = 0;
  HWND initFocus = nullptr;
  // Set by a test before the dialog starts; without it SessionProc doesn't sample the owner's
  // state.
  HWND owner = nullptr;
  // Starts as TRUE so that a test expecting FALSE passes only if a command really came in while
  // the owner was disabled.
  BOOL ownerEnabledWhileShown = TRUE;
  bool clickOkOnInit = false;
  bool endOnCancel = true;
  // One note for each WM_COMMAND in order of arrival: the control id, then the notification code.
  std::vector<Note> commands;
  // Counted by the idle handler of the scripted test, not by SessionProc.
  int idleSteps = 0;
};

// OK ends the dialog with 1000 + the copies, Cancel with IDCANCEL.
INT_PTR CALLBACK SessionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the session, so a command that a control sends while it is
  // being created must be let through unhandled.
  auto* s = reinterpret_cast<Session*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      s = reinterpret_cast<Session*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      s->dialog = dialog;
      s->initParam = lParam;
      s->initFocus = reinterpret_cast<HWND>(wParam);
      // Posted rather than sent, so the click waits for the modal loop instead of ending the
      // dialog from inside its own initialisation.
      if (s->clickOkOnInit) PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
      // TRUE leaves it to the dialog manager to give the focus to the control named in wParam.
      return TRUE;
    case WM_COMMAND:
      if (!s) return FALSE;
      s->commands.push_back(Note{LOWORD(wParam), HIWORD(wParam)});
      // Sampled before EndDialog below, because ending a modal dialog enables its owner again.
      if (s->owner) s->ownerEnabledWhileShown = IsWindowEnabled(s->owner);
      if (LOWORD(wParam) == IDOK) {
        BOOL ok = FALSE;
        // Read as unsigned. An edit holding "25" makes the dialog's result 1000 + 25 = 1025, so
        // the result also shows what was typed.
        UINT copies = GetDlgItemInt(dialog, kCopies, &ok, FALSE);
        EndDialog(dialog, ok ? 1000 + copies : -2);
      } else if (LOWORD(wParam) == IDCANCEL && s->endOnCancel) {
        // With endOnCancel off the command is still recorded and reported as handled, but the
        // dialog stays open.
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    case WM_USER + 5:
      // TRUE from a dialog procedure only says that the message was handled; the value the sender
      // gets has to be put in DWLP_MSGRESULT first.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1234);
      return TRUE;
  }
  return FALSE;
}

class DialogTest : public WindowTest {
 protected:
  void TearDown() override {
    // The handler's context can point to a Session on the stack of the test that has just
    // finished, so it must be gone before any later dialog runs.
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    WindowTest::TearDown();
  }
};

// The parameter is passed to Sample as its extended flag, so both layouts have to meet the same
// expectations.
class DialogLayoutTest : public DialogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DialogLayoutTest, template_items_become_controls) {
  DialogBuilder b = Sample(GetParam());
  Session s;
  HWND dialog = CreateDialogIndirectParamW(nullptr, b.Template(), host_, SessionProc,
                                           reinterpret_cast<LPARAM>(&s));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(s.initParam, reinterpret_cast<LPARAM>(&s));
  EXPECT_EQ(s.initFocus, GetDlgItem(dialog, kStaple));  // the first tab stop
  EXPECT_EQ(GetFocus(), s.initFocus);                   // WM_INITDIALOG answered TRUE
  EXPECT_EQ(Text(dialog), u"Sample");
  EXPECT_FALSE(IsWindowVisible(dialog));  // the template has no WS_VISIBLE

  // Edges are converted one by one and rounded down, not position and size. The edit's top is 46 *
  // 13 / 8 = 74 and its bottom (46 + 12) * 13 / 8 = 94, which makes it 20 pixels high, while 12
  // units alone would give 19.
  struct Expect {
    int id;
    std::u16string cls;
    std::u16string text;
    RECT pixels;  // 6 x 13 pixels per 4 x 8 dialog units
  } items[] = {
      {kStaple, u"Button", u"&Staple", {10, 11, 100, 27}},
      {kPortrait, u"Button", u"Portrait", {10, 32, 100, 48}},
      {kLandscape, u"Button", u"Landscape", {10, 52, 100, 68}},
      {kCopies, u"Edit", u"1", {10, 74, 70, 94}},
      // A drop list is as high as its selection field (the 8-point font's
      // line and its border); the template's height is its list's.
      {kPaper, u"ComboBox", u"", {10, 100, 130, 121}},
      {kLabel, u"Static", u"Copies:", {90, 74, 150, 87}},
      {IDOK, u"Button", u"OK", {150, 146, 210, 169}},
      {IDCANCEL, u"Button", u"Cancel", {225, 146, 285, 169}},
  };
  // Walks the sibling chain alongside the table, so an extra, missing or swapped control shows up
  // as a mismatch at the next id.
  HWND expectedNext = GetWindow(dialog, GW_CHILD);
  for (const Expect& e : items) {
    HWND item = GetDlgItem(dialog, e.id);
    ASSERT_NE(item, nullptr) << e.id;
    EXPECT_EQ(item, expectedNext) << "items keep template order, id " << e.id;
    expectedNext = GetWindow(item, GW_HWNDNEXT);
    WCHAR cls[32];
    GetClassNameW(item, cls, 32);
    EXPECT_EQ(std::u16string(cls), e.cls) << e.id;
    EXPECT_EQ(Text(item), e.text) << e.id;
    EXPECT_EQ(GetDlgCtrlID(item), e.id);
    POINT corner{0, 0};
    // Compares client areas, so the bordered edit matches only while its border takes nothing away
    // from its client area.
    MapWindowPoints(item, dialog, &corner, 1);
    RECT size;
    GetClientRect(item, &size);
    EXPECT_EQ(
        (std::vector<LONG>{corner.x, corner.y, corner.x + size.right, corner.y + size.bottom}),
        (std::vector<LONG>{e.pixels.left, e.pixels.top, e.pixels.right, e.pixels.bottom}))
        << e.id;
  }
  EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
  // The default id comes from the template's BS_DEFPUSHBUTTON item; DC_HASDEFID in the high word
  // says that there is one.
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  EXPECT_TRUE(DestroyWindow(dialog));
  // Destroying the dialog must take its controls along.
  EXPECT_FALSE(IsWindow(s.initFocus));
}

INSTANTIATE_TEST_SUITE_P(Layouts, DialogLayoutTest, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "DLGTEMPLATEEX" : "DLGTEMPLATE";
                         });

TEST_F(DialogTest, unanswered_messages_fall_back_to_default_handling) {
  DialogBuilder b = Sample(true);
  Session s;
  HWND dialog = CreateDialogIndirectParamW(nullptr, b.Template(), host_, SessionProc,
                                           reinterpret_cast<LPARAM>(&s));
  ASSERT_NE(dialog, nullptr);

  EXPECT_EQ(SendMessageW(dialog, WM_USER + 5, 0, 0),
            1234);  // handled: the result is DWLP_MSGRESULT
  // Setting the message result must not disturb the user slot next to it.
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_USER), reinterpret_cast<LONG_PTR>(&s));
  // The older index reads the same slot as 32 bits, so the expected value is the pointer cut down
  // to its low half on a 64-bit build.
  EXPECT_EQ(GetWindowLongW(dialog, DWL_USER), static_cast<LONG>(reinterpret_cast<LONG_PTR>(&s)));
  EXPECT_EQ(GetWindowTextLengthW(dialog), 6);  // not handled: the default answers

  // Closing presses Cancel; Tab walks the tab stops in template order.
  SendMessageW(dialog, WM_CLOSE, 0, 0);
  // Checked before the focus moves below, since entering the edit would add its own notifications
  // to the list.
  EXPECT_EQ(s.commands, (std::vector<Note>{{IDCANCEL, BN_CLICKED}}));
  EXPECT_TRUE(IsWindow(dialog));  // a modeless dialog is only hidden by EndDialog

  std::vector<int> order;
  // Focus starts on Staple. There are six tab stops, so the sixth step wraps round to Staple and
  // the seventh reaches Portrait again.
  for (int i = 0; i < 7; ++i) {
    SendMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
    order.push_back(GetDlgCtrlID(GetFocus()));
  }
  EXPECT_EQ(order,
            (std::vector<int>{kPortrait, kCopies, kPaper, IDOK, IDCANCEL, kStaple, kPortrait}));
  SendMessageW(dialog, WM_NEXTDLGCTL, 1, 0);  // backwards
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kStaple);
  // With TRUE in lParam, wParam is the window to focus instead of a direction.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kCopies)), TRUE);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kCopies);
  // Starting values that can't be the answer, so a message that writes nothing fails the test.
  DWORD start = 9, end = 9;
  SendDlgItemMessageW(dialog, kCopies, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);  // entering an edit selects its text
  EXPECT_EQ(end, 1u);
}

TEST_F(DialogTest, modal_dialog_ends_with_a_click_posted_at_init) {
  DialogBuilder b = Sample(true);
  Session s;
  s.owner = host_;
  s.clickOkOnInit = true;
  INT_PTR result = DialogBoxIndirectParamW(nullptr, b.Template(), host_, SessionProc,
                                           reinterpret_cast<LPARAM>(&s));
  // 1000 plus the "1" that the template puts in the edit.
  EXPECT_EQ(result, 1001);
  EXPECT_EQ(s.commands, (std::vector<Note>{{IDOK, BN_CLICKED}}));
  EXPECT_FALSE(s.ownerEnabledWhileShown);
  EXPECT_TRUE(IsWindowEnabled(host_));
  // The modal call destroys its dialog before it returns.
  EXPECT_FALSE(IsWindow(s.dialog));
}

TEST_F(DialogTest, modal_dialog_driven_by_the_idle_handler) {
  DialogBuilder b = Sample(false);
  Session s;
  Plat_SetDialogIdleHandler(
      [](HWND dialog, void* context) -> BOOL {
        auto* session = static_cast<Session*>(context);
        // Each idle call runs one step of the script, and the modal loop handles the resulting
        // messages in between. The lambda captures nothing, so it reaches the session through the
        // context pointer.
        switch (session->idleSteps++) {
          case 0:
            // Two of three characters count, since the ES_NUMBER edit refuses "x". Entering the
            // edit selects its "1", so "2" replaces it and the text becomes "25", hence the result
            // 1025.
            EXPECT_EQ(Plat_UserType(GetDlgItem(dialog, kCopies), u"2x5"), 2);
            EXPECT_TRUE(Plat_UserClick(GetDlgItem(dialog, kLandscape)));
            return TRUE;
          case 1:
            // Enter presses the default button.
            PostMessageW(GetDlgItem(dialog, kCopies), WM_KEYDOWN, VK_RETURN, 0);
            return TRUE;
          default:
            return FALSE;
        }
      },
      &s);
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, b.Template(), nullptr, SessionProc,
                                    reinterpret_cast<LPARAM>(&s)),
            1025);
  // The Enter posted in the second step ends the dialog, so the handler isn't asked a third time.
  EXPECT_EQ(s.idleSteps, 2);
  // Typing: the edit takes the focus, "2" and "5" change it, "x" is refused;
  // the click moves the focus away from the edit.
  std::vector<Note> expected = {{kCopies, EN_SETFOCUS},   {kCopies, EN_UPDATE},
                                {kCopies, EN_CHANGE},     {kCopies, EN_UPDATE},
                                {kCopies, EN_CHANGE},     {kCopies, EN_KILLFOCUS},
                                {kLandscape, BN_CLICKED}, {IDOK, BN_CLICKED}};
  EXPECT_EQ(s.commands, expected);
}

// With no idle handler and no input waiting, the modal loop has to end by itself, or the test
// would hang. Both cases return IDCANCEL, even where SessionProc never calls EndDialog.
TEST_F(DialogTest, modal_dialog_without_a_script_is_cancelled) {
  DialogBuilder b = Sample(true);
  struct Case {
    bool endOnCancel;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    Session s;
    s.endOnCancel = c.endOnCancel;
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, b.Template(), nullptr, SessionProc,
                                      reinterpret_cast<LPARAM>(&s)),
              IDCANCEL)
        << c.endOnCancel;
    // Escape once; a dialog that stays open is then ended for it.
    EXPECT_EQ(s.commands, (std::vector<Note>{{IDCANCEL, BN_CLICKED}})) << c.endOnCancel;
    EXPECT_FALSE(IsWindow(s.dialog));
  }
}

TEST_F(DialogTest, a_control_that_cannot_be_created_fails_the_dialog) {
  for (bool noFail : {false, true}) {
    DialogBuilder b = Sample(true, noFail ? DS_NOFAILCREATE : 0);
    // Added after the eight good items, so the failure comes when there are already controls to
    // clean up.
    b.Item(u"NoSuchControl", u"", 900, WS_VISIBLE, 0, 0, 10, 10);
    Session s;
    SetLastError(0);
    HWND dialog = CreateDialogIndirectParamW(nullptr, b.Template(), host_, SessionProc,
                                             reinterpret_cast<LPARAM>(&s));
    if (!noFail) {
      EXPECT_EQ(dialog, nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
      EXPECT_EQ(s.dialog, nullptr);  // never initialised
      // DialogBox reports a failed creation as -1, where CreateDialog gives null.
      EXPECT_EQ(DialogBoxIndirectParamW(nullptr, b.Template(), host_, SessionProc,
                                        reinterpret_cast<LPARAM>(&s)),
                -1);
    } else {
      ASSERT_NE(dialog, nullptr);
      EXPECT_NE(GetDlgItem(dialog, IDOK), nullptr);
      EXPECT_EQ(GetDlgItem(dialog, 900), nullptr);
    }
  }
  // The DS_NOFAILCREATE dialog is left open on purpose and counted. A third window would be a
  // remnant of one of the two failed attempts.
  int topLevel = 0;
  EnumWindows([](HWND, LPARAM count) -> BOOL { return ++*reinterpret_cast<int*>(count), TRUE; },
              reinterpret_cast<LPARAM>(&topLevel));
  EXPECT_EQ(topLevel, 2);  // the host and the one dialog that was made
}

TEST_F(DialogTest, dialog_item_numbers) {
  DialogBuilder b = Sample(true);
  Session s;
  HWND dialog = CreateDialogIndirectParamW(nullptr, b.Template(), host_, SessionProc,
                                           reinterpret_cast<LPARAM>(&s));
  ASSERT_NE(dialog, nullptr);
  // The pairs around 4294967295 and 2147483647 check the last value that fits and the first that
  // doesn't, unsigned and signed. Outer blanks are accepted, but inner blanks, trailing letters
  // and a lone minus are not, and a failure gives 0.
  struct Case {
    std::u16string text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  } cases[] = {
      {u"42", FALSE, 42, TRUE},
      {u"  42  ", FALSE, 42, TRUE},
      {u"-5", TRUE, static_cast<UINT>(-5), TRUE},
      {u"-5", FALSE, 0, FALSE},
      {u"4294967295", FALSE, 4294967295u, TRUE},
      {u"4294967296", FALSE, 0, FALSE},
      {u"2147483647", TRUE, 2147483647u, TRUE},
      {u"2147483648", TRUE, 0, FALSE},
      {u"", FALSE, 0, FALSE},
      {u"12a", FALSE, 0, FALSE},
      {u"1 2", FALSE, 0, FALSE},
      {u"-", TRUE, 0, FALSE},
  };
  for (const Case& c : cases) {
    // ES_NUMBER only filters typing, so text set this way can hold a minus or letters.
    SetDlgItemTextW(dialog, kCopies, c.text.c_str());
    // Neither TRUE nor FALSE, so a call that leaves the flag unwritten is noticed.
    BOOL translated = -1;
    EXPECT_EQ(GetDlgItemInt(dialog, kCopies, &translated, c.isSigned), c.value)
        << quarten_test::U8(c.text);
    EXPECT_EQ(translated, c.translated) << quarten_test::U8(c.text);
  }
  SetDlgItemInt(dialog, kCopies, static_cast<UINT>(-12), TRUE);
  EXPECT_EQ(Text(GetDlgItem(dialog, kCopies)), u"-12");
  // The same bits read as unsigned: 4294967296 - 12 = 4294967284.
  SetDlgItemInt(dialog, kCopies, static_cast<UINT>(-12), FALSE);
  EXPECT_EQ(Text(GetDlgItem(dialog, kCopies)), u"4294967284");

  // Filled beforehand, so the missing item must really write a terminator.
  WCHAR buffer[4] = u"zzz";
  EXPECT_EQ(GetDlgItemTextW(dialog, 999, buffer, 4), 0u);  // missing item: empty text
  EXPECT_EQ(buffer[0], 0);
  // The size counts the terminator, so a buffer of 4 takes three characters of "Copies:".
  EXPECT_EQ(GetDlgItemTextW(dialog, kLabel, buffer, 4), 3u);
  EXPECT_EQ(std::u16string(buffer), u"Cop");

  EXPECT_TRUE(CheckRadioButton(dialog, kPortrait, kLandscape, kLandscape));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kPortrait), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLandscape), BST_CHECKED);
  EXPECT_TRUE(CheckDlgButton(dialog, kStaple, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kStaple), BST_CHECKED);
  EXPECT_FALSE(CheckDlgButton(dialog, 999, BST_CHECKED));
}

// The font made for a template's DS_SETFONT is deleted with the dialog,
// also when the template names a class whose procedure is not the dialog's
// (a template read from outside can name any class).
TEST_F(DialogTest, the_template_font_goes_with_the_dialog_of_any_class) {
  for (const char16_t* cls : {u"", u"ListBox", u"Static"}) {
    SCOPED_TRACE(quarten_test::U8(cls));
    DialogBuilder b(false, WS_POPUP | DS_MODALFRAME, u"Font");
    b.Font(8, u"MS Shell Dlg").Class(cls).Item(0x0082, u"Label", kLabel, SS_LEFT, 7, 7, 60, 8);
    Session s;
    HWND dialog = CreateDialogIndirectParamW(nullptr, b.Template(), host_, SessionProc,
                                             reinterpret_cast<LPARAM>(&s));
    ASSERT_NE(dialog, nullptr);
    auto font = reinterpret_cast<HGDIOBJ>(SendDlgItemMessageW(dialog, kLabel, WM_GETFONT, 0, 0));
    // The handle must be a live font here, or the 0 after the dialog's end would prove nothing.
    ASSERT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
    EXPECT_TRUE(DestroyWindow(dialog));
    EXPECT_EQ(GetObjectType(font), 0u);
  }
}

// Templates as RT_DIALOG resources of this program: a whole one, and the
// same bytes cut short at points inside the header, an item and the last
// string.
std::vector<BYTE> g_whole, g_cuts[3];
// The entries point straight into the vectors above, which must not be changed or resized while
// the directory is registered.
PlatResourceEntry g_entries[4];
const PlatResourceDirectory g_directory = {PLAT_RESOURCE_DIRECTORY_VERSION, 4, g_entries};

class DialogResourceTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    g_whole = Sample(true).Bytes();
    // Ten bytes end inside the fixed header of the extended layout, and the last cut drops a
    // single byte.
    size_t cutAt[3] = {10, g_whole.size() / 2, g_whole.size() - 1};
    for (int i = 0; i < 3; ++i) g_cuts[i].assign(g_whole.begin(), g_whole.begin() + cutAt[i]);
    g_entries[0] = PlatResourceEntry{
        nullptr, 5, nullptr, 300, 0, g_whole.data(), static_cast<DWORD>(g_whole.size())};
    // The cuts get the ids 301 to 303, after the whole template's 300.
    for (int i = 0; i < 3; ++i)
      g_entries[i + 1] = PlatResourceEntry{nullptr,
                                           5,
                                           nullptr,
                                           static_cast<WORD>(301 + i),
                                           0,
                                           g_cuts[i].data(),
                                           static_cast<DWORD>(g_cuts[i].size())};
    // Registered last, once the entries have their final pointers and sizes.
    Plat_RegisterResources(&g_directory);
  }
  void TearDown() override {
    // Must come before the next SetUp, which refills the vectors and may move their bytes.
    Plat_UnregisterResources(&g_directory);
    DialogTest::TearDown();
  }
};

TEST_F(DialogResourceTest, templates_come_from_the_module_resources) {
  Session s;
  s.clickOkOnInit = true;
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(300), host_, SessionProc,
                            reinterpret_cast<LPARAM>(&s)),
            1001);

  Session modeless;
  HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(300), host_, SessionProc,
                                   reinterpret_cast<LPARAM>(&modeless));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(modeless.initParam, reinterpret_cast<LPARAM>(&modeless));
  EXPECT_NE(GetDlgItem(dialog, kPaper), nullptr);

  SetLastError(0);
  // No entry has the id 399, so the lookup fails before any template is read.
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(399), host_, SessionProc, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(DialogResourceTest, cut_templates_fail_cleanly) {
  for (WORD id = 301; id <= 303; ++id) {
    Session s;
    SetLastError(0);
    EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(id), host_, SessionProc,
                                 reinterpret_cast<LPARAM>(&s)),
              nullptr)
        << id;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << id;
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(id), host_, SessionProc,
                              reinterpret_cast<LPARAM>(&s)),
              -1);
    // Still null after both calls, so neither the modeless nor the modal path got as far as
    // WM_INITDIALOG.
    EXPECT_EQ(s.dialog, nullptr) << id;
  }
  int topLevel = 0;
  EnumWindows([](HWND, LPARAM count) -> BOOL { return ++*reinterpret_cast<int*>(count), TRUE; },
              reinterpret_cast<LPARAM>(&topLevel));
  // Only the host window is left.
  EXPECT_EQ(topLevel, 1);  // nothing half-built was left behind
}

}  // namespace dialog_test
