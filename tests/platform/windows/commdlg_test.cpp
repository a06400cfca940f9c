// The common dialogs: a file dialog running the caller's hook and template
// through the scripted user's tries, its refusals and errors, the question
// before replacing a file, and the colour dialog.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win_commdlg.h"
#include "tests/platform/windows/window_fixture.h"

namespace commdlg_test {

const std::u16string kFixture = u"" QUARTEN_UIFIX_PATH;

// What a hook saw, for the test to check afterwards. The flags start false, so a dialog that never
// calls its hook fails the checks on them.
struct HookLog {
  std::vector<std::string> heard;
  LPARAM custom = 0;
  bool childBelowTypes = false;
  bool typesLabelFound = false;
};
// Set to the fixture's log_ in SetUp and cleared in TearDown. Both hooks write through it without
// a null check, so a hooked dialog may run only between the two.
HookLog* g_hook = nullptr;

std::string Narrow(const std::u16string& s) {
  return std::string(s.begin(), s.end());
}

// Refuses any file whose name has "bad" in it.
UINT_PTR CALLBACK Hook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  // An Explorer-style hook gets the child made from the caller's template. The file dialog is its
  // parent, and the CDM_ messages and standard control ids belong there.
  HWND dialog = GetParent(child);
  if (message == WM_INITDIALOG) {
    // Here lParam is the caller's request; in WM_NOTIFY it is an OFNOTIFYW, so the message must be
    // checked before either cast.
    g_hook->custom = reinterpret_cast<OPENFILENAMEW*>(lParam)->lCustData;
    return TRUE;
  }
  if (message != WM_NOTIFY) return FALSE;
  auto* n = reinterpret_cast<OFNOTIFYW*>(lParam);
  WCHAR path[260] = {};
  switch (n->hdr.code) {
    case CDN_INITDONE: {
      g_hook->heard.push_back("INITDONE");
      RECT types, mine;
      g_hook->typesLabelFound = GetDlgItem(dialog, stc2) != nullptr;
      GetWindowRect(GetDlgItem(dialog, cmb1), &types);
      GetWindowRect(GetDlgItem(child, 1901), &mine);
      // Both rectangles are in screen coordinates, so they compare directly without being mapped
      // to one window.
      g_hook->childBelowTypes = mine.top >= types.bottom;
      break;
    }
    case CDN_SELCHANGE:
      SendMessageW(dialog, CDM_GETFILEPATH, 260, reinterpret_cast<LPARAM>(path));
      g_hook->heard.push_back("SELCHANGE " + Narrow(path));
      SetDlgItemTextW(child, 1901, path);
      break;
    case CDN_FILEOK: {
      SendMessageW(dialog, CDM_GETSPEC, 260, reinterpret_cast<LPARAM>(path));
      bool bad = std::u16string(path).find(u"bad") != std::u16string::npos;
      g_hook->heard.push_back(std::string("FILEOK ") + (bad ? "refused" : "taken"));
      // A refusal takes two parts: a nonzero message result, and TRUE returned so that the dialog
      // looks at it. Zero is written for a good name too, so that the 1 from a refused try cannot
      // carry over.
      SetWindowLongPtrW(child, DWLP_MSGRESULT, bad ? 1 : 0);
      return TRUE;
    }
  }
  return FALSE;
}

// The hook of a child with a title field: what the field holds when the
// user presses OK.
UINT_PTR CALLBACK TitleHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return FALSE;
  if (reinterpret_cast<OFNOTIFYW*>(lParam)->hdr.code != CDN_FILEOK) return FALSE;
  WCHAR title[64] = {};
  GetDlgItemTextW(child, 1911, title, 64);
  g_hook->heard.push_back("FILEOK " + Narrow(title));
  // FALSE leaves the decision to the dialog, so this hook records the title and never refuses a
  // file.
  return FALSE;
}

class CommonDialogTest : public wm_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    module_ = LoadLibraryW(kFixture.c_str());
    // A failure here skips the test body, yet TearDown still runs, which is why it checks module_
    // before freeing it.
    ASSERT_NE(module_, nullptr);
    g_hook = &log_;
  }
  void TearDown() override {
    g_hook = nullptr;
    // The windows are reset while the library whose templates they are built from is still loaded.
    Plat_ResetWindows();
    if (module_) FreeLibrary(module_);
    WindowTest::TearDown();
  }
  // The request points at file_ and title_, so a second call with it starts from the name the
  // first one left. The hook and template are filled in whatever the flags, but count only with
  // their OFN_ENABLE flags.
  OPENFILENAMEW Request(DWORD flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE) {
    OPENFILENAMEW o{};
    o.lStructSize = sizeof o;
    o.hwndOwner = host_;
    o.hInstance = reinterpret_cast<HINSTANCE>(module_);
    // Pairs of label and pattern. The list must end with two zeros: the one written after *.* and
    // the one that ends the literal itself.
    o.lpstrFilter = u"Settings files (*.ZSF)\0*.ZSF\0All files\0*.*\0";
    o.nFilterIndex = 1;
    o.lpstrFile = file_;
    o.nMaxFile = 260;
    o.lpstrFileTitle = title_;
    o.nMaxFileTitle = 64;
    o.lpstrTitle = u"Import";
    o.lpstrDefExt = u"ZSF";
    o.lCustData = 77;
    o.lpfnHook = Hook;
    o.lpTemplateName = MAKEINTRESOURCEW(105);
    o.Flags = flags;
    return o;
  }

  HMODULE module_ = nullptr;
  HookLog log_;
  WCHAR file_[260] = {};
  WCHAR title_[64] = {};
};

TEST_F(CommonDialogTest, the_hook_checks_each_try_until_a_file_is_taken) {
  // The answers are used in order, one a try. The hook refuses the first, so the same
  // GetOpenFileNameW call goes on to the second.
  Plat_PushFileDialogAnswer(u"/data/bad.ZSF");
  Plat_PushFileDialogAnswer(u"/data/good");
  OPENFILENAMEW o = Request();
  ASSERT_TRUE(GetOpenFileNameW(&o));
  EXPECT_EQ(log_.custom, 77);
  EXPECT_TRUE(log_.typesLabelFound);
  EXPECT_TRUE(log_.childBelowTypes);
  EXPECT_EQ(log_.heard,
            (std::vector<std::string>{"INITDONE", "SELCHANGE /data/bad.ZSF", "FILEOK refused",
                                      "SELCHANGE /data/good", "FILEOK taken"}));
  EXPECT_EQ(std::u16string(file_), u"/data/good.ZSF");  // the default extension added
  EXPECT_EQ(std::u16string(title_), u"good.ZSF");
  // Counted in characters from the start of /data/good.ZSF: the name follows the six of /data/,
  // and the extension follows the dot at 10.
  EXPECT_EQ(o.nFileOffset, 6);
  EXPECT_EQ(o.nFileExtension, 11);
  PLAT_COMMONDIALOG shown{};
  ASSERT_TRUE(Plat_GetCommonDialog(0, &shown));
  EXPECT_EQ(shown.kind, 1);
  EXPECT_EQ(shown.owner, host_);
  EXPECT_EQ(std::u16string(shown.title), u"Import");
  EXPECT_EQ(std::u16string(shown.result), u"/data/good.ZSF");
  // The request as made.
  EXPECT_EQ(shown.structSize, sizeof(OPENFILENAMEW));
  EXPECT_EQ(std::u16string(shown.defExt), u"ZSF");
  // The length is passed because the text has zeros inside. With a zero after each string it is 23
  // + 6 + 10 + 4, and the closing zero makes 44.
  EXPECT_EQ(std::u16string(shown.filter, shown.filterChars),
            std::u16string(u"Settings files (*.ZSF)\0*.ZSF\0All files\0*.*\0\0", 44));
  EXPECT_EQ(shown.filterIndex, 1u);
  EXPECT_EQ(shown.maxFile, 260u);
  EXPECT_EQ(shown.templateId, 105);
  // The dialog is gone with its child.
  EXPECT_EQ(FindWindowExW(nullptr, nullptr, nullptr, u"Import"), nullptr);
}

// The user fills in the child's own field before choosing the file; a
// field belongs to the try it was pushed for.
TEST_F(CommonDialogTest, the_fields_of_the_child_are_filled_in_with_their_try) {
  OPENFILENAMEW o = Request();
  o.lpfnHook = TitleHook;
  o.lpTemplateName = MAKEINTRESOURCEW(106);
  Plat_PushFileDialogField(1911, u"Draft");
  // Cancel ends the try Draft was pushed for. No FILEOK is sent, so this dialog logs nothing, and
  // the next one finds the title empty.
  Plat_PushFileDialogAnswer(nullptr);
  EXPECT_FALSE(GetSaveFileNameW(&o));
  Plat_PushFileDialogAnswer(u"/data/plain");
  ASSERT_TRUE(GetSaveFileNameW(&o));
  Plat_PushFileDialogField(1911, u"Minutes");
  Plat_PushFileDialogField(4242, u"a field the child lacks");
  Plat_PushFileDialogAnswer(u"/data/minutes");
  ASSERT_TRUE(GetSaveFileNameW(&o));
  EXPECT_EQ(log_.heard, (std::vector<std::string>{"FILEOK ", "FILEOK Minutes"}));
  EXPECT_EQ(std::u16string(file_), u"/data/minutes.ZSF");
}

TEST_F(CommonDialogTest, cancels_and_refusals) {
  struct Case {
    const char* what;
    std::vector<const char16_t*> answers;  // nullptr: Cancel
    DWORD size;
    DWORD maxFile;
    LPCWSTR templateName;
    // Zero is a plain Cancel. The call returns FALSE for a failure as well, so only this code
    // tells them apart.
    DWORD error;
  } cases[] = {
      {"nothing scripted", {}, sizeof(OPENFILENAMEW), 260, MAKEINTRESOURCEW(105), 0},
      {"Cancel after a refused try",
       {u"/bad", nullptr, u"/never"},
       sizeof(OPENFILENAMEW),
       260,
       MAKEINTRESOURCEW(105),
       0},
      {"a size no version had", {u"/a"}, 60, 260, MAKEINTRESOURCEW(105), CDERR_STRUCTSIZE},
      {"a template the library lacks",
       {u"/a"},
       sizeof(OPENFILENAMEW),
       260,
       MAKEINTRESOURCEW(999),
       CDERR_FINDRESFAILURE},
      {"a buffer too small for the path",
       {u"/data/long.ZSF"},
       OPENFILENAME_SIZE_VERSION_400W,
       5,
       MAKEINTRESOURCEW(105),
       FNERR_BUFFERTOOSMALL},
  };
  for (const Case& c : cases) {
    // A case may leave answers unused, as /never after the Cancel, so each one begins by clearing.
    Plat_ClearCommonDialogs();
    for (const char16_t* a : c.answers) Plat_PushFileDialogAnswer(a);
    OPENFILENAMEW o = Request();
    o.lStructSize = c.size;
    o.nMaxFile = c.maxFile;
    o.lpTemplateName = c.templateName;
    file_[0] = 0;
    EXPECT_FALSE(GetSaveFileNameW(&o)) << c.what;
    EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
    // /data/long.ZSF has 14 characters and needs a terminator. With room for 5, the first WORD of
    // the buffer gets 15 in place of a name.
    if (c.error == FNERR_BUFFERTOOSMALL)
      EXPECT_EQ(*reinterpret_cast<WORD*>(file_), 15) << c.what;  // what the path needs
    else
      EXPECT_EQ(file_[0], 0) << c.what;
  }
  EXPECT_FALSE(GetOpenFileNameW(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
}

TEST_F(CommonDialogTest, replacing_a_file_is_asked_first) {
  std::string existing = root() + "/settings.ZSF";
  std::ofstream(existing) << "old";
  std::u16string path(existing.begin(), existing.end());
  // settings.ZSF is 12 characters long; cutting them off leaves the folder with its slash.
  std::u16string fresh = path.substr(0, path.size() - 12) + u"fresh.ZSF";
  // No returns the user to the dialog, which then needs another answer, so the path is pushed
  // twice with a reply for each question.
  Plat_PushFileDialogAnswer(path.c_str());
  Plat_PushMessageBoxAnswer(IDNO);
  Plat_PushFileDialogAnswer(path.c_str());
  Plat_PushMessageBoxAnswer(IDYES);
  OPENFILENAMEW o = Request(OFN_EXPLORER | OFN_OVERWRITEPROMPT);
  o.lpstrTitle = u"Export";
  ASSERT_TRUE(GetSaveFileNameW(&o));
  EXPECT_EQ(std::u16string(file_), path);
  ASSERT_EQ(Plat_GetMessageBoxCount(), 2);
  PLAT_MESSAGEBOX box{};
  Plat_GetMessageBox(0, &box);
  EXPECT_EQ(box.type, (UINT)(MB_YESNO | MB_ICONWARNING));
  EXPECT_EQ(std::u16string(box.caption), u"Export");
  EXPECT_NE(std::u16string(box.text).find(u"already exists"), std::u16string::npos);
  // A file that is not there is taken without a question.
  Plat_PushFileDialogAnswer(fresh.c_str());
  ASSERT_TRUE(GetSaveFileNameW(&o));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 2);
}

// A name typed without an extension: the hook's path question answers it
// as typed; the file taken is the name as typed when an open finds it,
// else the name with the default extension. A dialog cancelled after a
// refused try gives the caller's buffer back.
TEST_F(CommonDialogTest, a_typed_name_is_the_file_the_system_takes) {
  const std::string bare = root() + "/plain";
  std::ofstream(bare) << "x";
  const std::u16string typed(bare.begin(), bare.end());
  Plat_PushFileDialogAnswer(typed.c_str());
  OPENFILENAMEW o = Request();
  ASSERT_TRUE(GetOpenFileNameW(&o));
  EXPECT_EQ(std::u16string(file_), typed);
  Plat_PushFileDialogAnswer(typed.c_str());
  ASSERT_TRUE(GetSaveFileNameW(&o));
  EXPECT_EQ(std::u16string(file_), typed + u".ZSF") << "a save always takes the extension";

  const std::u16string start = u"start";
  std::copy(start.begin(), start.end() + 1, file_);
  Plat_PushFileDialogAnswer(u"/data/bad");
  Plat_PushFileDialogAnswer(nullptr);
  EXPECT_FALSE(GetOpenFileNameW(&o));
  EXPECT_EQ(std::u16string(file_), start);
  // Cancelling sends the hook no FILEOK, so the refusal stays the last thing heard.
  EXPECT_EQ(log_.heard.back(), "FILEOK refused");
}

// A name the file system refuses stays in the dialog with the system's
// word on it; the hook never hears of it and the caller gets the next try.
TEST_F(CommonDialogTest, a_name_the_system_refuses_is_not_taken) {
  for (const char16_t* refused : {u"C:\\Forms\\a\r\nb", u"C:\\Forms\\a\"b", u"C:\\Forms\\a*"})
    Plat_PushFileDialogAnswer(refused);
  Plat_PushFileDialogAnswer(u"C:\\Forms\\good");
  OPENFILENAMEW o = Request();
  o.lpstrTitle = u"Export";
  ASSERT_TRUE(GetSaveFileNameW(&o));
  EXPECT_EQ(std::u16string(file_), u"C:\\Forms\\good.ZSF");
  EXPECT_EQ(log_.heard.back(), "FILEOK taken");
  // rfind from position 0 can match only at the start, so this counts the entries beginning with
  // FILEOK: one, for four tries.
  EXPECT_EQ(std::count_if(log_.heard.begin(), log_.heard.end(),
                          [](const std::string& h) { return h.rfind("FILEOK", 0) == 0; }),
            1);
  ASSERT_EQ(Plat_GetMessageBoxCount(), 3);
  PLAT_MESSAGEBOX box{};
  Plat_GetMessageBox(0, &box);
  EXPECT_EQ(std::u16string(box.caption), u"Export");
  // The message shows the name with .ZSF on it, so the extension is added before the name is
  // checked.
  EXPECT_EQ(std::u16string(box.text), u"C:\\Forms\\a\r\nb.ZSF\nThe file name is not valid.");
}

TEST_F(CommonDialogTest, a_colour_is_picked_or_the_dialog_cancelled) {
  COLORREF custom[16] = {};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = host_;
  cc.rgbResult = RGB(10, 20, 30);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  Plat_PushColorAnswer(RGB(200, 0, 100));
  Plat_PushColorAnswer(0xFFFFFFFF);
  EXPECT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(200, 0, 100));
  EXPECT_FALSE(ChooseColorW(&cc));  // Cancel
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(cc.rgbResult, RGB(200, 0, 100));
  EXPECT_FALSE(ChooseColorW(&cc));  // nothing scripted
  PLAT_COMMONDIALOG shown{};
  ASSERT_TRUE(Plat_GetCommonDialog(0, &shown));
  EXPECT_EQ(shown.kind, 3);
  // The record keeps the colour the request came with, not the one picked.
  EXPECT_EQ(shown.colour, RGB(10, 20, 30));
  EXPECT_EQ(shown.flags, (DWORD)CC_RGBINIT);
  EXPECT_TRUE(shown.ok);
  cc.lStructSize = 8;
  EXPECT_FALSE(ChooseColorW(&cc));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
  // The pick, the Cancel and the unscripted call are recorded; the call with the wrong size is
  // turned away without a record.
  EXPECT_EQ(Plat_GetCommonDialogCount(), 3);
}

}  // namespace commdlg_test
