// The start-of-document check of a job's overlay forms (CheckFormFile),
// the form file dialog (GetFormFileName) and its hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/oemdev.h"
#include "platform/win_gdi.h"
#include "platform/win_resource.h"
#include "platform/win_shell.h"
#include "tests/common/strings/module_folder.h"
#include "tests/uiproc/stores/overlay/form_fixture.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/stores/overlay/form_files.h"
#include "uiproc/stores/overlay/form_store.h"

namespace form_files_test {

using namespace form_test;
using quarten_test::U8;

// An array rather than a pointer, so that sizeof counts the terminator: nine characters plus one
// make 20 bytes, and the memcpy calls that plant this path copy a finished string.
constexpr char16_t kShared[] = u"C:\\Shared";

struct Box {
  std::u16string caption, text;
  UINT type;
};
// Takes an owned copy of every message box in the log, in the order shown, with a null caption or
// text turned into an empty string. The log is not cleared here, so a test that loops over cases
// clears it itself.
std::vector<Box> Boxes() {
  std::vector<Box> out;
  for (int i = 0; i < Plat_GetMessageBoxCount(); ++i) {
    PLAT_MESSAGEBOX box{};
    Plat_GetMessageBox(i, &box);
    out.push_back({box.caption ? box.caption : u"", box.text ? box.text : u"", box.type});
  }
  return out;
}

// Gives each test a zeroed job and option block, a message pool and the library with the dialog
// template. Each message slot the tests look at holds its own number in brackets, so an
// expectation of "[442]" names the slot a text came from and does not depend on its wording.
class FormFilesTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The pool has to exist before the loop below can write into its slots.
    Ui_AllocMessagePool();
    for (int slot : {TAB_FORM_MSG_CAPTION, TAB_FORM_MSG_NOT_SHARED_FOLDER,
                     TAB_FORM_MSG_CHECK_FAILED, TAB_FORM_MSG_CHECK_FAILED_MORE})
      quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot,
                                u"[" + quarten_test::W(std::to_string(slot)) + u"]");
    templates_ = LoadLibraryW(quarten_test::DriverPath("QUARTENS.DLL").c_str());
    // A fatal failure here skips the test body but still runs TearDown, which is why TearDown
    // tests the handle before freeing it.
    ASSERT_NE(templates_, nullptr);
    Ui_SetDialogLibInstance(templates_);
    job_ = std::make_unique<OEMDEV>();
    // Tests set only the fields they care about. The rest count as zero, which leaves the overlay
    // off, the other pages without a form and sharing off.
    std::memset(job_.get(), 0, sizeof(OEMDEV));
    block_ = std::make_unique<DMode_DeviceOptionBlock>();
    std::memset(block_.get(), 0, sizeof(DMode_DeviceOptionBlock));
    std::memcpy(block_->szSharedFolder, kShared, sizeof kShared);
  }
  void TearDown() override {
    // The instance is withdrawn before the library is freed, so no code can reach for a template
    // through a stale handle.
    Ui_SetDialogLibInstance(nullptr);
    if (templates_) FreeLibrary(templates_);
    Ui_FreeMessagePool();
    FormTest::TearDown();
  }

  // The job stands in both job arguments. A result of 1 lets the document go on, 0 refuses it.
  int Check() { return CheckFormFile(job_.get(), printer_, job_.get(), block_.get()); }

  HMODULE templates_ = nullptr;
  std::unique_ptr<OEMDEV> job_;
  std::unique_ptr<DMode_DeviceOptionBlock> block_;
};

// ---- CheckFormFile ----

TEST_F(FormFilesTest, a_job_without_a_form_file_passes_without_touching_the_store) {
  struct Case {
    const char* what;
    int32_t kind;
    BOOL overlay;
    SHORT switchOp;
  };
  // Each row leaves the check for its own reason. Kind 1 goes by the overlay switch, kind 2 by the
  // switch operation, where 2 is the value that uses a stored form, and kind 0 passes even with
  // both set that way.
  for (const Case& c : std::vector<Case>{{"kind 1, overlay off", 1, 0, 2},
                                         {"kind 2, creating a form", 2, 1, 1},
                                         {"kind 2, device overlay", 2, 1, 3},
                                         {"kind 0, forms on the printer", 0, 1, 2}}) {
    SCOPED_TRACE(c.what);
    config_->Overlay_DlgType = c.kind;
    config_->Overlay_Shared = 1;
    job_->bOverlay = c.overlay;
    job_->nOverlay_Switch_op = c.switchOp;
    // Nothing is registered, so position 5 names no form. A check that went on to the list would
    // refuse the job and show a box.
    job_->nFormListPos = 5;
    EXPECT_EQ(Check(), 1);
    EXPECT_FALSE(KeyExists());
    EXPECT_TRUE(Boxes().empty());
  }
}

// The stored list: two files of the shared folder, a registered file, a
// registered file deleted from disk and an empty value.
TEST_F(FormFilesTest, the_selected_forms_must_be_allowed_there_and_readable) {
  WriteForm(In(kShared, u"s1.ZFO"));
  WriteForm(In(kShared, u"s2.ZFO"), 1);
  WriteForm(u"C:\\Forms\\mine.ZFO");
  // The selected positions in the cases count from zero in this list: 0 and 1 are the shared
  // files, 2 is mine.ZFO, 3 is gone.ZFO, which is never written to disk, and 4 is the empty value.
  Register({In(kShared, u"s1.ZFO"), In(kShared, u"s2.ZFO"), u"C:\\Forms\\mine.ZFO",
            u"C:\\Forms\\gone.ZFO", u""},
           2);
  struct Case {
    const char* what;
    int32_t kind;
    int32_t sharedModel;
    SHORT sharingOn;
    SHORT pos;
    BOOL twoPages;
    SHORT pos2p;
    int expected;
  };
  // Both positions must pass. In the first row position 1 is s2.ZFO, which exists but lies in the
  // shared folder while sharing is off, so the answer is 0. The second position counts only when
  // twoPages is set: the row without its own form for the other pages has pos2p 0, a shared file,
  // and still passes. In the last row position 0 is a shared file too, but without the shared
  // folder model the folder does not matter.
  const std::vector<Case> cases = {
      {"sharing off, the second shared file", 2, 1, 0, 1, 0, 0, 0},
      {"sharing off, a registered file", 2, 1, 0, 2, 0, 0, 1},
      {"sharing on, the second shared file", 2, 1, 1, 1, 0, 0, 1},
      {"sharing on, a deleted registered file", 2, 1, 1, 3, 0, 0, 0},
      {"an empty value", 2, 1, 1, 4, 0, 0, 0},
      {"no such value", 2, 1, 1, 9, 0, 0, 0},
      {"no form selected", 2, 1, 1, -1, 0, 0, 0},
      {"sharing off, other pages on a shared file", 2, 1, 0, 2, 1, 0, 0},
      {"sharing off, other pages without their own form", 2, 1, 0, 2, 0, 0, 1},
      {"other pages on the same form", 2, 1, 0, 2, 1, 2, 1},
      {"other pages on a deleted file", 2, 1, 1, 0, 1, 3, 0},
      {"no shared folder model, a registered file", 1, 0, 0, 2, 0, 0, 1},
      {"no shared folder model, a deleted file", 1, 0, 0, 3, 0, 0, 0},
      {"no shared folder model, the first value", 1, 0, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The box count below is meant per case, so boxes of the case before must go first.
    Plat_ClearMessageBoxes();
    config_->Overlay_DlgType = c.kind;
    config_->Overlay_Shared = c.sharedModel;
    block_->nSharedForm = c.sharingOn;
    job_->bOverlay = 1;
    job_->nOverlay_Switch_op = 2;
    job_->nFormListPos = c.pos;
    job_->bEnable2p = c.twoPages;
    job_->nFormListPos2p = c.pos2p;
    EXPECT_EQ(Check(), c.expected);
    const std::vector<Box> boxes = Boxes();
    // An accepted job must stay silent; a refused one shows exactly one box, however many of its
    // forms fail.
    if (c.expected) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"[8]");
    EXPECT_NE(boxes[0].text.find(u"[442]"), std::u16string::npos) << U8(boxes[0].text);
    EXPECT_NE(boxes[0].text.find(u"[443]"), std::u16string::npos) << U8(boxes[0].text);
    // The order matters as well as the presence: slot 442 opens the text and slot 443 follows
    // somewhere after it.
    EXPECT_EQ(boxes[0].text.find(u"[442]"), 0u);
    EXPECT_TRUE(boxes[0].type & MB_ICONINFORMATION);
  }
}

TEST_F(FormFilesTest, on_nt4_the_check_reads_the_ini_file) {
  UseNt4();
  WriteForm(u"C:\\Forms\\mine.ZFO");
  // The keys count from one while the job's positions count from zero, so position 1 reads Form2,
  // the registered file, and position 0 reads Form1, the one in the shared folder.
  for (auto [key, value] :
       std::vector<std::pair<const char16_t*, const char16_t*>>{{u"Form1", u"C:\\Shared\\s1.ZFO"},
                                                                {u"Form2", u"C:\\Forms\\mine.ZFO"},
                                                                {u"FormCount", u"2"},
                                                                {u"SharedFormCount", u"1"}})
    WritePrivateProfileStringW(kPrinter, key, value, IniFile().c_str());
  config_->Overlay_DlgType = 2;
  config_->Overlay_Shared = 1;
  // The overlay switch stays zero here; for kind 2 the switch operation alone is enough to have
  // the form checked.
  job_->nOverlay_Switch_op = 2;
  job_->nFormListPos = 1;
  EXPECT_EQ(Check(), 1);
  job_->nFormListPos = 0;
  EXPECT_EQ(Check(), 0) << "a shared file while sharing is off";
  // On this system the list lives in the ini file, and the check must not create the registry key
  // on the way.
  EXPECT_FALSE(KeyExists());
}

TEST_F(FormFilesTest, a_printer_that_cannot_be_read_refuses_the_form_job) {
  // Kind 1 with the overlay on gets past the early exits, so the null printer is really what the
  // check meets.
  config_->Overlay_DlgType = 1;
  job_->bOverlay = 1;
  EXPECT_EQ(CheckFormFile(job_.get(), nullptr, job_.get(), block_.get()), 0);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(CheckFormFile(nullptr, printer_, nullptr, nullptr), 1)
      << "no settings, nothing to check";
}

// ---- GetFormFileName ----

Tab_FormFileRequest Request(DWORD mode) {
  Tab_FormFileRequest r;
  // Clearing leaves the path, form name and shared folder empty and the shared flag off, so
  // whatever a test finds there afterwards was put there by the call.
  std::memset(&r, 0, sizeof r);
  r.Mode = mode;
  r.MakerName = kMaker;
  r.PrinterName = kPrinter;
  r.DriverName = kDriver;
  return r;
}

// Reads the folder back under the same maker, printer and driver names that Request fills in; with
// other names it would look at another entry.
std::u16string Remembered() {
  WCHAR folder[TAB_FORM_FOLDER_CHARS];
  Tab_ReadFormInitialDir(kMaker, kPrinter, kDriver, folder, TAB_FORM_FOLDER_CHARS);
  return folder;
}

PLAT_COMMONDIALOG Dialog(int index) {
  PLAT_COMMONDIALOG d{};
  Plat_GetCommonDialog(index, &d);
  return d;
}

// The flags both modes have in common. Import adds OFN_PATHMUSTEXIST and create adds
// OFN_OVERWRITEPROMPT; the tests compare the whole value, so an extra flag fails them too.
constexpr DWORD kCommonFlags =
    OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT | OFN_ENABLETEMPLATE;

TEST_F(FormFilesTest, import_opens_the_open_dialog_and_remembers_its_folder) {
  WriteForm(u"C:\\Forms\\In\\memo.ZFO");
  Tab_FormFileRequest r = Request(TAB_FORM_REQUEST_IMPORT);
  // Answers are queued before the call, because the dialog runs to its end inside GetFormFileName.
  Plat_PushFileDialogAnswer(u"C:\\Forms\\In\\memo.ZFO");
  EXPECT_NE(GetFormFileName(&r), 0);
  EXPECT_EQ(std::u16string(r.Path), u"C:\\Forms\\In\\memo.ZFO");
  ASSERT_EQ(Plat_GetCommonDialogCount(), 1);
  const PLAT_COMMONDIALOG d = Dialog(0);
  EXPECT_EQ(d.kind, 1);
  EXPECT_EQ(d.flags, kCommonFlags | OFN_PATHMUSTEXIST);
  EXPECT_EQ(std::u16string(d.title), u"Import Overlay Form File");
  // The folder is stored without the file name and without a closing backslash.
  EXPECT_EQ(Remembered(), u"C:\\Forms\\In");
  EXPECT_EQ(r.FormName[0], 0) << "import names nothing";

  // Cancel: 0, and the remembered folder stays.
  r = Request(TAB_FORM_REQUEST_IMPORT);
  Plat_PushFileDialogAnswer(nullptr);
  EXPECT_EQ(GetFormFileName(&r), 0);
  EXPECT_EQ(Remembered(), u"C:\\Forms\\In");
  EXPECT_EQ(GetFormFileName(nullptr), 0);
}

TEST_F(FormFilesTest, create_opens_the_save_dialog_which_asks_before_replacing) {
  WriteForm(u"C:\\Forms\\old.ZFO");
  Tab_FormFileRequest r = Request(TAB_FORM_REQUEST_CREATE);
  Plat_PushFileDialogAnswer(u"C:\\Forms\\old");  // the extension is added
  // Answers the replace question. It arises because the completed name, old.ZFO, is already on
  // disk.
  Plat_PushMessageBoxAnswer(IDYES);
  EXPECT_NE(GetFormFileName(&r), 0);
  EXPECT_EQ(std::u16string(r.Path), u"C:\\Forms\\old.ZFO");
  const PLAT_COMMONDIALOG d = Dialog(0);
  EXPECT_EQ(d.kind, 2);
  EXPECT_EQ(d.flags, kCommonFlags | OFN_OVERWRITEPROMPT);
  EXPECT_EQ(std::u16string(d.title), u"Create New Overlay Form File");
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1) << "the replace question";
  EXPECT_EQ(Remembered(), u"C:\\Forms");
}

// Create mode with the file going to the shared folder: another folder is
// asked about; No shows the dialog again, Yes takes the file unshared and
// remembers its folder.
TEST_F(FormFilesTest, a_shared_form_outside_the_shared_folder_is_asked_about) {
  Tab_FormFileRequest r = Request(TAB_FORM_REQUEST_CREATE);
  r.SharedFolder = 1;
  std::memcpy(r.SharedFolderPath, kShared, sizeof kShared);
  // Dialogs and message boxes take their answers from separate queues, each in order: a.ZFO meets
  // No and brings the dialog back, then b.ZFO meets Yes and ends the loop.
  Plat_PushFileDialogAnswer(u"C:\\Other\\a.ZFO");
  Plat_PushFileDialogAnswer(u"C:\\Other\\b.ZFO");
  Plat_PushMessageBoxAnswer(IDNO);
  Plat_PushMessageBoxAnswer(IDYES);
  EXPECT_NE(GetFormFileName(&r), 0);
  EXPECT_EQ(std::u16string(r.Path), u"C:\\Other\\b.ZFO");
  // The cleared flag is how the caller learns that the file did not go to the shared folder.
  EXPECT_EQ(r.SharedFolder, 0u);
  EXPECT_EQ(Plat_GetCommonDialogCount(), 2);
  const std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const Box& b : boxes) {
    EXPECT_EQ(b.caption, u"[8]");
    EXPECT_EQ(b.text, u"[440]");
    EXPECT_EQ(b.type & (MB_YESNO | MB_ICONINFORMATION), UINT{MB_YESNO | MB_ICONINFORMATION});
  }
  EXPECT_EQ(Remembered(), u"C:\\Other");
}

TEST_F(FormFilesTest, a_shared_form_in_the_shared_folder_is_taken_as_it_is) {
  struct Case {
    const char16_t* shared;
    const char16_t* answer;
    int expected;
  };
  // The first two rows show that the folder comparison ignores case and a closing backslash. The
  // last three end with 0 and no question: no shared folder given, an answer without a folder, and
  // a cancelled dialog.
  for (const Case& c : std::vector<Case>{{u"C:\\Shared", u"c:\\SHARED\\new.ZFO", 1},
                                         {u"C:\\Shared\\", u"C:\\Shared\\new.ZFO", 1},
                                         {u"", u"C:\\Shared\\new.ZFO", 0},
                                         {u"C:\\Shared", u"new.ZFO", 0},
                                         {u"C:\\Shared", nullptr, 0}}) {
    SCOPED_TRACE(U8(c.answer ? c.answer : u"(cancel)"));
    Plat_ClearMessageBoxes();
    Tab_FormFileRequest r = Request(TAB_FORM_REQUEST_CREATE);
    r.SharedFolder = 1;
    // The source is a pointer here, so the size is worked out: length without terminator, plus
    // one, times two bytes a character. For C:\Shared that is (9 + 1) * 2 = 20.
    std::memcpy(r.SharedFolderPath, c.shared,
                (std::char_traits<char16_t>::length(c.shared) + 1) * 2);
    Plat_PushFileDialogAnswer(c.answer);
    // Only zero or nonzero is compared, since success is not tied to a particular value.
    EXPECT_EQ(GetFormFileName(&r) != 0, c.expected != 0);
    EXPECT_EQ(r.SharedFolder, 1u);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(KeyExists()) << "a shared file's folder is not remembered";
  }
}

TEST_F(FormFilesTest, on_windows_9x_the_template_goes_as_a_handle) {
  // The version must be in place before the call, which chooses between the two template flags by
  // it; they exclude each other.
  Plat_SetWindowsVersion(4, 10, 2222, VER_PLATFORM_WIN32_WINDOWS);
  WriteForm(u"C:\\Forms\\memo.ZFO");
  Tab_FormFileRequest r = Request(TAB_FORM_REQUEST_IMPORT);
  Plat_PushFileDialogAnswer(u"C:\\Forms\\memo.ZFO");
  EXPECT_NE(GetFormFileName(&r), 0);
  const DWORD flags = Dialog(0).flags;
  EXPECT_TRUE(flags & OFN_ENABLETEMPLATEHANDLE);
  EXPECT_FALSE(flags & OFN_ENABLETEMPLATE);
}

// ---- the hook ----

// What the hook left in its dialog when the user pressed OK.
struct Seen {
  std::u16string typed;  // typed into the form-name field at each selection
  std::u16string name;
  bool enabled = false;
  // All four are in screen coordinates. The name's label and field belong to the hook's child
  // dialog and the type controls to the dialog around it, so client coordinates could not be
  // compared.
  RECT label{}, edit{}, typeLabel{}, typeList{};
  bool topmost = false;
  // F1 and a right click on the form-name field, asked when the file is
  // taken: the hook's answers and the help context asked for each.
  bool askHelp = false;
  std::vector<UINT_PTR> helpAnswers;
  std::vector<DWORD> helpContexts;
};
// The hook's way to the running test's results. It must point to a live Seen before a dialog is
// run, as SpyHook uses it unchecked.
Seen* g_seen = nullptr;

RECT ScreenRect(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

// Passes each message to the real hook first and returns its answer unchanged, so the dialog
// behaves as without the spy and the spy sees the state the hook left behind.
UINT_PTR CALLBACK SpyHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  const UINT_PTR result = Tab_FormFileDlgHookProc(hook, message, wParam, lParam);
  if (message != WM_NOTIFY) return result;
  const auto* n = reinterpret_cast<const OFNOTIFYW*>(lParam);
  HWND host = GetParent(hook);
  // Typing comes after the hook has dealt with the new selection, so the hook cannot overwrite the
  // text, and before OK, when the name is needed.
  if (n->hdr.code == CDN_SELCHANGE && !g_seen->typed.empty())
    Plat_UserType(GetDlgItem(hook, TAB_FORM_NAME_EDIT), g_seen->typed.c_str());
  if (n->hdr.code == CDN_FILEOK) {
    WCHAR text[128] = {};
    GetDlgItemTextW(hook, TAB_FORM_NAME_EDIT, text, 128);
    g_seen->name = text;
    g_seen->enabled = IsWindowEnabled(GetDlgItem(hook, TAB_FORM_NAME_EDIT));
    g_seen->label = ScreenRect(GetDlgItem(hook, TAB_FORM_NAME_LABEL));
    g_seen->edit = ScreenRect(GetDlgItem(hook, TAB_FORM_NAME_EDIT));
    g_seen->typeLabel = ScreenRect(GetDlgItem(host, stc2));
    g_seen->typeList = ScreenRect(GetDlgItem(host, cmb1));
    if (g_seen->askHelp) {
      HWND edit = GetDlgItem(hook, TAB_FORM_NAME_EDIT);
      HELPINFO info = {sizeof(HELPINFO), HELPINFO_WINDOW, TAB_FORM_NAME_EDIT, edit, 0, {}};
      // Drops earlier help calls, so that the loop below sees only those of the two messages sent
      // next.
      Plat_ClearShellCalls();
      g_seen->helpAnswers.push_back(
          Tab_FormFileDlgHookProc(hook, WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
      g_seen->helpAnswers.push_back(Tab_FormFileDlgHookProc(
          hook, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(10, 10)));
      for (int i = 0; i < Plat_GetHelpCallCount(); ++i) {
        PLAT_HELPCALL call{};
        Plat_GetHelpCall(i, &call);
        // The table holds pairs of control id and help context, so element 1 is the context of the
        // first pair. An empty table has no such element, hence the test on pairs.
        if (call.hwnd == edit && call.pairs > 0) g_seen->helpContexts.push_back(call.table[1]);
      }
    }
    // Pictures are written only when the variable names a folder. Each mode has one fixed file
    // name, so a later dialog of the same mode replaces the earlier picture.
    if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
      HBITMAP shot = Plat_CaptureWindow(host);
      std::string error;
      const bool import = reinterpret_cast<Tab_FormFileRequest*>(n->lpOFN->lCustData)->Mode;
      EXPECT_TRUE(Uishot_WritePng(
          shot, std::string(keep) + (import ? "/form_import.png" : "/form_create.png"), error))
          << error;
      DeleteObject(shot);
    }
  }
  return result;
}

// Runs the dialog as GetFormFileName does, with the spy around its hook.
BOOL RunDialog(Tab_FormFileRequest& r, HMODULE templates, bool save) {
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = r.Owner;
  // The filter list ends with two terminators: the one written out and the one the literal adds.
  ofn.lpstrFilter = u"Form file(*.ZFO)\0*.ZFO\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = r.Path;
  ofn.nMaxFile = FORM_PARAMS_PATH_CHARS;
  ofn.lpstrDefExt = u"ZFO";
  // The hook finds its request through this field, and SpyHook reads the mode from it for the
  // picture's name; it must point to the request.
  ofn.lCustData = reinterpret_cast<LPARAM>(&r);
  ofn.lpfnHook = SpyHook;
  ofn.hInstance = templates;
  ofn.lpTemplateName = MAKEINTRESOURCEW(TAB_FORM_FILE_TEMPLATE);
  ofn.Flags = kCommonFlags;
  return save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
}

TEST_F(FormFilesTest, the_hook_shows_a_selected_form_files_name_in_import_mode) {
  // The three files differ in where the name comes from: the first carries it as the narrow
  // string, the second has that empty and uses the wide one, and the third has a name but another
  // magic.
  WriteFile(u"C:\\Forms\\v1.ZFO", FormBytes(1, "Memo v1"));
  WriteFile(u"C:\\Forms\\v2.ZFO", FormBytes(2, "", u"Briefkopf"));
  WriteFile(u"C:\\Forms\\odd.ZFO", FormBytes(2, "Odd", u"", 0, "XXXX"));
  struct Case {
    const char16_t* file;
    const char16_t* shown;
  };
  for (const Case& c :
       std::vector<Case>{{u"C:\\Forms\\v1.ZFO", u"Memo v1"},
                         {u"C:\\Forms\\v2.ZFO", u"Briefkopf"},
                         {u"C:\\Forms\\odd.ZFO", u""},  // another magic leaves the field as it was
                         {u"C:\\Forms\\missing.ZFO", u""}}) {
    SCOPED_TRACE(U8(c.file));
    Seen seen;
    g_seen = &seen;
    Tab_FormFileRequest r = Request(TAB_FORM_REQUEST_IMPORT);
    r.Owner = nullptr;
    Plat_PushFileDialogAnswer(c.file);
    EXPECT_TRUE(RunDialog(r, templates_, false));
    EXPECT_EQ(seen.name, c.shown);
    EXPECT_FALSE(seen.enabled) << "import shows the name, the user does not type it";
    // The name is for display only; import never hands it back in the request.
    EXPECT_EQ(r.FormName[0], 0);
  }
}

TEST_F(FormFilesTest, the_hook_takes_the_typed_name_in_create_mode) {
  Seen seen;
  seen.typed = u"A form name longer than thirty-one characters";
  g_seen = &seen;
  Tab_FormFileRequest r = Request(TAB_FORM_REQUEST_CREATE);
  Plat_PushFileDialogAnswer(u"C:\\Forms\\new.ZFO");
  EXPECT_TRUE(RunDialog(r, templates_, true));
  EXPECT_TRUE(seen.enabled);
  // The typed text has 45 characters; the request receives its beginning, cut at the limit, not an
  // error or an empty name.
  EXPECT_EQ(std::u16string(r.FormName), seen.typed.substr(0, TAB_FORM_NAME_LIMIT));
  // The name's label and field line up with the file type's label and list.
  EXPECT_EQ(seen.label.left, seen.typeLabel.left);
  EXPECT_EQ(seen.edit.left, seen.typeList.left);
  EXPECT_EQ(seen.edit.right, seen.typeList.right);
  EXPECT_GT(seen.edit.top, seen.typeList.top) << "below the standard controls";
}

// F1 and a right click on the form-name field open the topic of what the
// field does in the dialog's mode: taking a new form's name or showing the
// chosen file's.
TEST_F(FormFilesTest, help_on_the_name_field_follows_the_mode) {
  quarten_test::ModuleFolder folder(root() + "/driver");
  ASSERT_NE(folder.module(), nullptr);
  // The help file is placed beside the module that is set as the driver's instance next, so that
  // help can be found from there.
  folder.Write("QUARTEN_.HLP", {'h', 'l', 'p'});
  Ui_SetModuleInstance(folder.module());
  Plat_SetWindowsVersion(5, 1, 2600, 2);
  WriteFile(u"C:\\Forms\\v1.ZFO", FormBytes(1, "Memo v1"));
  const struct {
    DWORD mode;
    const char16_t* file;
    DWORD context;
  } cases[] = {{TAB_FORM_REQUEST_CREATE, u"C:\\Forms\\new.ZFO", 4180},
               {TAB_FORM_REQUEST_IMPORT, u"C:\\Forms\\v1.ZFO", 4170}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.context);
    Seen seen;
    seen.askHelp = true;
    g_seen = &seen;
    Tab_FormFileRequest r = Request(c.mode);
    Plat_PushFileDialogAnswer(c.file);
    EXPECT_TRUE(RunDialog(r, templates_, c.mode == TAB_FORM_REQUEST_CREATE));
    // One answer for F1 and one for the right click; 1 tells the dialog that the message has been
    // dealt with. The contexts below come in the same pairs.
    EXPECT_EQ(seen.helpAnswers, (std::vector<UINT_PTR>{1, 1}));
    EXPECT_EQ(seen.helpContexts, (std::vector<DWORD>{c.context, c.context}));
  }
  // Reset while the folder object still exists, so that no later test finds a module that has gone
  // with it.
  Ui_SetModuleInstance(nullptr);
  Plat_ClearShellCalls();
}

}  // namespace form_files_test
