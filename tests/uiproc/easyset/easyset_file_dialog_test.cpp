// The Easy Set file dialogs: the request the system's Open and Save As
// dialogs get, the child dialog's fields, and the checks of an imported
// file with the message each refusal shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/printer_names.h"
#include "common/system_queries.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_commdlg.h"
#include "platform/win_gdi.h"
#include "platform/win_resource.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/easyset/oemdev_section.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/settings_header.h"
#include "uiproc/easyset/settings_text.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/easyset/easyset_file_dialog.h"
#include "uiproc/startup/startup_loader.h"

namespace easyset_file_dialog_test {

using quarten_test::U8;
using quarten_test::W;

// Both modes share these flags. The tests add OFN_PATHMUSTEXIST for import and OFN_OVERWRITEPROMPT
// for export, and the request test compares the whole value, so one flag more or less in the
// dialog code fails it.
constexpr DWORD kCommonFlags =
    OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT | OFN_ENABLETEMPLATE;

// What a settings file says of itself; the driver's own identity unless a
// case changes it.
struct Identity {
  std::u16string name = u"Brochure";
  std::u16string comment = u"Two-sided, stapled";
  std::u16string model{};  // empty: the printer's driver
  // The same version that the refusal for another driver version names beside the file's own, so a
  // file written with the defaults raises no version question.
  std::u16string version = u"1.2.6";
  std::u16string system{};    // empty: the driver's environment
  std::u16string language{};  // empty: the model's language
  DWORD headerVersion = 1;
};

template <size_t N>
void Put(WCHAR (&field)[N], const std::u16string& text) {
  // Clearing the whole field first guarantees the ending zero and leaves no old characters behind
  // a shorter text. The copy stops at N - 1 characters: a field of 4 given "Brochure" holds "Bro"
  // and a zero.
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1) * sizeof(WCHAR));
}

// The record the Edit Easy Set popup keeps for an item of its list: its
// copy of the preset first.
struct EditItem {
  // Borrowed: the fixture's presets_ frees the preset, not this record.
  EasySet_Preset* entry;
};

struct Box {
  std::u16string caption, text;
  UINT type;
};
// Copies the recorded message boxes in the order of their index. A null caption or text becomes an
// empty string, because a std::u16string must not be built from a null pointer.
std::vector<Box> Boxes() {
  std::vector<Box> out;
  for (int i = 0; i < Plat_GetMessageBoxCount(); ++i) {
    PLAT_MESSAGEBOX box{};
    Plat_GetMessageBox(i, &box);
    out.push_back({box.caption ? box.caption : u"", box.text ? box.text : u"", box.type});
  }
  return out;
}

PLAT_COMMONDIALOG Dialog(int index) {
  PLAT_COMMONDIALOG d{};
  Plat_GetCommonDialog(index, &d);
  return d;
}

// Reads the pool that SetUp allocates before it loads the model, so it gives the model's words
// only inside a fixture test.
std::u16string Slot(int slot) {
  WCHAR text[UI_POOL_SLOT_CHARS] = {};
  Ui_GetMessageText(slot, text, UI_POOL_SLOT_CHARS);
  return text;
}

class EasySetFileDialogTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    // A failed ASSERT below ends SetUp early and skips the test body, but gtest still calls
    // TearDown. That is why the handles start as null and TearDown tests the window, library and
    // printer before releasing them.
    StateRootTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({.name = printerName_, .driver = driverName_});
    ASSERT_NE(printer_, nullptr);
    templates_ = LoadLibraryW(quarten_test::DriverPath("QUARTENS.DLL").c_str());
    ASSERT_NE(templates_, nullptr);
    // The library's start-up load of the shipped model: message texts and
    // display strings.
    Ui_AllocMessagePool();
    // The same library serves twice: its configuration is loaded here, and the next line makes it
    // the source of the dialog templates.
    Kpd_LoadUiConfig(templates_);
    Ui_SetDialogLibInstance(templates_);
    ASSERT_NE(Ui_GetDeviceConfig(), nullptr);
    edit_ = CreateWindowExW(0, u"Static", u"Edit Easy Set", WS_POPUP, 0, 0, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
    // For a child window the menu argument is the control ID. EASYSET_EDIT_LIST is therefore what
    // identifies this list inside edit_, the window that requests pass as EditDialog.
    list_ = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, edit_,
                            reinterpret_cast<HMENU>(EASYSET_EDIT_LIST), nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
    // Start from empty records, since the tests count boxes and dialogs and read them by index
    // from 0.
    Plat_ClearMessageBoxes();
    Plat_ClearCommonDialogs();
  }
  void TearDown() override {
    // The presets are freed once, here; the EditItem records and the list's item data only point
    // at them.
    for (EasySet_Preset* entry : presets_) EasySet_FreePreset(entry);
    // Destroying the parent destroys the list box with it, so list_ needs no call of its own.
    if (edit_) DestroyWindow(edit_);
    Plat_ClearMessageBoxes();
    Plat_ClearCommonDialogs();
    // Taken back before FreeLibrary below, so that the framework keeps no handle to an unloaded
    // library.
    Ui_SetDialogLibInstance(nullptr);
    Ui_FreeStartupLoad();
    Ui_FreeMessagePool();
    if (templates_) FreeLibrary(templates_);
    if (printer_) ClosePrinter(printer_);
    // Some tests switch to version 4.0 or 4.10. This puts back 6.1 build 7601 on platform 2, the
    // NT family, so the next test does not inherit their system.
    Plat_SetWindowsVersion(6, 1, 7601, 2);
    StateRootTest::TearDown();
  }

  // Only builds the path and creates nothing, so it serves for missing files and for names typed
  // without extension too.
  std::u16string PathOf(const char* name) const { return W(root() + "/" + name); }
  void WriteBytesFile(const char* name, const std::string& bytes) const {
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the caller goes on.
    std::ofstream(root() + "/" + name, std::ios::binary) << bytes;
  }

  // A settings file as the driver exports one, with the given identity.
  std::u16string WriteFile(const char* name, const Identity& id = {}) {
    SetFile_Header header = {};
    // The magic is four bytes without an ending zero, hence a copy of fixed length and not a
    // string copy.
    std::memcpy(header.Magic, SETFILE_HEADER_MAGIC, 4);
    header.Version = id.headerVersion;
    Put(header.Name, id.name);
    Put(header.Comment, id.comment);
    // driverName_ stays "Quarten PCL XL" even when a test opens another printer in printer_. Such
    // a test must name the model itself.
    Put(header.Model, id.model.empty() ? driverName_ : id.model);
    Put(header.DriverVersion, id.version);
    const LPCWSTR environment = Ui_GetDriverEnvironment(printer_);
    // The environment can be null, which the inner choice turns into an empty text before Put
    // reads it.
    Put(header.System, id.system.empty() ? (environment ? environment : u"") : id.system);
    Put(header.Language, id.language.empty() ? std::u16string(Ui_GetLanguageTag()) : id.language);
    SetFile_Text* text = SetFile_Create();
    auto settings = std::make_unique<OEMDEV>();
    DMode_CopyDefaultOemDev(settings.get());
    // EXPECT and not ASSERT: this function returns a value, which ASSERT does not allow, and going
    // on after a failure still reaches SetFile_Free.
    EXPECT_TRUE(SetFile_WriteHeader(text, &header));
    EXPECT_TRUE(SetFile_WriteOEMDev(text, settings.get()));
    const std::u16string path = PathOf(name);
    EXPECT_TRUE(SetFile_Save(text, path.c_str()));
    SetFile_Free(text);
    return path;
  }

  // A preset of the Edit list.
  void AddToEditList(const std::u16string& name, DWORD scope) {
    EasySet_Preset* entry = EasySet_AllocPreset(0);
    std::memcpy(entry->Header.Magic, SETFILE_HEADER_MAGIC, 4);
    entry->Header.Version = 1;
    Put(entry->Header.Name, name);
    // The scope decides whether the name blocks an import: a private preset's name is refused, a
    // shared one's is accepted.
    entry->Scope = scope;
    presets_.push_back(entry);
    // Each record has its own allocation, so the address stored in the list stays valid when
    // items_ grows and moves its elements.
    items_.push_back(std::make_unique<EditItem>(EditItem{entry}));
    // LB_ADDSTRING returns the index the text got, and the item data must go to that same index.
    const LRESULT at = SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageW(list_, LB_SETITEMDATA, static_cast<WPARAM>(at),
                 reinterpret_cast<LPARAM>(items_.back().get()));
  }

  EasySet_FileDialogRequest Request(DWORD mode) {
    EasySet_FileDialogRequest r;
    // Zeroing empties Path, Name and Comment. The tests rely on it: after a Cancel or a refusal
    // they expect Path[0] to be 0 still.
    std::memset(&r, 0, sizeof r);
    r.Mode = mode;
    r.Owner = edit_;
    // Points into the fixture's own string, so the request must not outlive the test.
    r.PrinterName = printerName_.c_str();
    r.MakerName = u"ZEPHRA LUMERIS";
    r.Printer = printer_;
    // The same window as the owner; its list holds the presets whose names an import is checked
    // against.
    r.EditDialog = edit_;
    return r;
  }

  std::u16string printerName_ = u"Office MFP";
  std::u16string driverName_ = u"Quarten PCL XL";
  HANDLE printer_ = nullptr;
  HMODULE templates_ = nullptr;
  HWND edit_ = nullptr;
  HWND list_ = nullptr;
  // Owns the presets of the Edit list until TearDown frees them.
  std::vector<EasySet_Preset*> presets_;
  std::vector<std::unique_ptr<EditItem>> items_;
};

TEST(EasySetFilterText, bars_become_zeros_within_the_maximum) {
  struct Case {
    std::u16string text;
    // Counts characters examined, not bars replaced. With "a|b|c" and 3, the bar at index 1
    // becomes a zero and the one at index 3 stays, yet the result is the full length, 5.
    int maximum;
    // The expected texts with zeros inside are built with an explicit length; without it the
    // string would end at its first zero, so 23 characters would shrink to 16.
    std::u16string expected;  // the buffer after the call, zeros included
    int length;
  } cases[] = {
      {u"Easy Set (*.zsf)|*.zsf|", 260, std::u16string(u"Easy Set (*.zsf)\0*.zsf\0", 23), 23},
      {u"a|b|c", 3, std::u16string(u"a\0b|c", 5), 5},
      {u"no bars", 260, u"no bars", 7},
      {u"", 260, u"", 0},
  };
  for (Case& c : cases) {
    // The call edits its buffer in place, so it gets a copy and c.text stays readable for the
    // failure message.
    std::u16string buffer = c.text;
    EXPECT_EQ(EasySet_SplitFilterText(buffer.data(), c.maximum), c.length) << U8(c.text);
    EXPECT_EQ(buffer, c.expected) << U8(c.text);
  }
  // A null text counts as empty.
  EXPECT_EQ(EasySet_SplitFilterText(nullptr, 10), 0);
}

TEST(EasySetFileModel, a_mono_driver_takes_files_of_its_colour_model) {
  // The rule works in one direction. A driver ending in " Mono" takes its own name and the name
  // without that ending, so "Quarten PCL XL Mono" takes files of "Quarten PCL XL". The colour
  // driver does not take the mono driver's files.
  struct Case {
    const char16_t* model;
    const char16_t* driver;
    BOOL matches;
  } cases[] = {
      {u"Quarten PCL XL", u"Quarten PCL XL", TRUE},
      {u"Quarten PCL XL Mono", u"Quarten PCL XL", FALSE},
      {u"quarten pcl xl", u"Quarten PCL XL", FALSE},  // case counts
      {u"Quarten PCL XL", u"Quarten PCL XL Mono", TRUE},
      {u"Quarten PCL XL Mono", u"Quarten PCL XL Mono", TRUE},
      {u"Quarten PCL", u"Quarten PCL XL Mono", FALSE},
      {u"Quarten PCL XLMono", u"Quarten PCL XLMono", TRUE},
      {u"Quarten PCL", u"Quarten PCL XLMono", FALSE},  // "Mono" without the blank is a name
  };
  for (const Case& c : cases)
    EXPECT_EQ(EasySet_IsModelOfDriver(c.model, c.driver), c.matches)
        << U8(c.model) << " / " << U8(c.driver);
}

// The request the system's dialog gets, by mode and system.
TEST_F(EasySetFileDialogTest, the_dialogs_are_asked_for_zsf_files_with_the_child_dialog) {
  // The length 50 takes in the zeros: 23 and 6 characters for the first pair, 16 and 4 for the
  // second, and one last zero that ends the list. Without a length the string would stop after the
  // first label.
  const std::u16string filter(u"Easy Set Files (*.zsf)\0*.zsf\0All Files (*.*)\0*.*\0\0", 50);
  struct Case {
    const char* what;
    DWORD mode;
    DWORD major;
    // Systems before Windows 2000 know only the shorter structure, without the members added at
    // its end, and the size tells the system which one it gets.
    DWORD structSize;
    DWORD flags;
    const char16_t* title;
  } cases[] = {
      {"import", EASYSET_FILE_IMPORT, 6, sizeof(OPENFILENAMEW), kCommonFlags | OFN_PATHMUSTEXIST,
       u"Import Easy Set"},
      {"export", EASYSET_FILE_EXPORT, 6, sizeof(OPENFILENAMEW), kCommonFlags | OFN_OVERWRITEPROMPT,
       u"Export Easy Set"},
      {"import before Windows 2000", EASYSET_FILE_IMPORT, 4, OPENFILENAME_SIZE_VERSION_400W,
       kCommonFlags | OFN_PATHMUSTEXIST, u"Import Easy Set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that the count of 1 and index 0 below refer to this case's dialog.
    Plat_ClearCommonDialogs();
    // Only the major version differs between the cases; 4 and 6 lie on either side of Windows
    // 2000, which is 5.
    Plat_SetWindowsVersion(c.major, 0, 1381, 2);
    EasySet_FileDialogRequest r = Request(c.mode);
    // A null answer stands for Cancel. Answers must be queued before the run, because the call
    // returns only when the dialog has closed.
    Plat_PushFileDialogAnswer(nullptr);
    EXPECT_EQ(EasySet_RunFileDialog(&r), 0);
    ASSERT_EQ(Plat_GetCommonDialogCount(), 1);
    const PLAT_COMMONDIALOG d = Dialog(0);
    // The kind is 1 for the Open dialog and 2 for Save As.
    EXPECT_EQ(d.kind, c.mode == EASYSET_FILE_IMPORT ? 1 : 2);
    EXPECT_EQ(d.structSize, c.structSize);
    EXPECT_EQ(d.flags, c.flags);
    EXPECT_EQ(std::u16string(d.defExt), u"ZSF");
    // Built with filterChars, since the filter holds zeros and a plain conversion would compare
    // its first label only.
    EXPECT_EQ(std::u16string(d.filter, d.filterChars), filter);
    EXPECT_EQ(d.filterIndex, 1u);
    EXPECT_EQ(d.maxFile, 260u);
    EXPECT_EQ(d.templateId, EASYSET_FILE_TEMPLATE);
    EXPECT_EQ(d.owner, edit_);
    EXPECT_EQ(std::u16string(d.title), c.title);
    EXPECT_EQ(r.Path[0], 0) << "Cancel leaves the path";
  }
}

// Windows 95/98/Me get the template as a block with the dialog font.
TEST_F(EasySetFileDialogTest, windows_9x_gets_the_template_as_a_handle) {
  // Platform 1 is the Windows 95 family, and 4.10 is Windows 98.
  Plat_SetWindowsVersion(4, 10, 2222, 1);
  EasySet_FileDialogRequest r = Request(EASYSET_FILE_IMPORT);
  Plat_PushFileDialogAnswer(nullptr);
  EXPECT_EQ(EasySet_RunFileDialog(&r), 0);
  const PLAT_COMMONDIALOG d = Dialog(0);
  // The two flags are alternatives: one names a template resource in a module, the other hands
  // over a block in memory. Masking both and expecting one proves that the other is off.
  EXPECT_EQ(d.flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE),
            (DWORD)OFN_ENABLETEMPLATEHANDLE);
  EXPECT_EQ(d.structSize, OPENFILENAME_SIZE_VERSION_400W);
  // The run returns 0 after Cancel, which a failure to open the dialog could give as well. An
  // extended error of 0 is what tells a plain Cancel apart.
  EXPECT_EQ(CommDlgExtendedError(), 0u) << "the child dialog was made from the block";
}

// A name typed without its extension finds the Easy Set file whatever the
// case of its extension, as the Windows file system finds it: the fields
// show its name and comment, and the file taken is the ZSF file.
TEST_F(EasySetFileDialogTest, a_name_without_extension_finds_the_zsf_file) {
  for (const auto& [file, typed] : std::vector<std::pair<const char*, const char*>>{
           {"brochure.ZSF", "brochure"}, {"leaflet.zsf", "leaflet"}, {"Poster.Zsf", "POSTER"}}) {
    SCOPED_TRACE(file);
    Plat_ClearMessageBoxes();
    WriteFile(file);
    EasySet_FileDialogRequest r = Request(EASYSET_FILE_IMPORT);
    Plat_PushFileDialogAnswer(PathOf(typed).c_str());
    ASSERT_EQ(EasySet_RunFileDialog(&r), 1);
    // The path is the typed name plus the default extension, not the spelling on disk: "leaflet"
    // gives "leaflet.ZSF" though the file is leaflet.zsf, and "POSTER" gives "POSTER.ZSF" for
    // Poster.Zsf.
    EXPECT_EQ(std::u16string(r.Path), PathOf((std::string(typed) + ".ZSF").c_str()));
    EXPECT_EQ(std::u16string(r.Name), u"Brochure") << "shown on selection, taken on OK";
    EXPECT_EQ(std::u16string(r.Comment), u"Two-sided, stapled");
    EXPECT_TRUE(Boxes().empty());
  }
}

// Each check of an imported file: the message it shows (the model's words,
// the file dialog's title as caption), and the dialog staying open; the
// user then cancels and nothing was taken.
TEST_F(EasySetFileDialogTest, each_refused_import_tells_why_and_takes_nothing) {
  AddToEditList(u"Mine", EASYSET_SCOPE_PRIVATE);
  AddToEditList(u"Shared", EASYSET_SCOPE_SHARED);
  WriteBytesFile("garbage.ZSF", "\xEF\xBB\xBFnot a settings file");
  struct Case {
    const char* what;
    const char* file;
    Identity id;
    // The pool slot of the message. The text is compared with it exactly only when "named" is
    // empty, since a message with names put into it differs from its pool text.
    int slot;
    UINT type;
    std::vector<std::u16string> named;  // texts the message must hold
  };
  // Each identity changes one field and keeps the others fitting, so only the check under test can
  // refuse the file. The first two cases leave the identity unused, because their files are not
  // written from it.
  const std::vector<Case> cases = {
      {"no such file", "missing.ZSF", {}, EASYSET_MSG_FILE_UNREADABLE, MB_ICONWARNING, {}},
      {"not a settings file", "garbage.ZSF", {}, EASYSET_MSG_FILE_UNREADABLE, MB_ICONWARNING, {}},
      {"no name", "noname.ZSF", {.name = u""}, EASYSET_MSG_NAME_EMPTY, MB_ICONWARNING, {}},
      {"a name of blanks only",
       "blanks.ZSF",
       {.name = u" \u3000 "},
       EASYSET_MSG_NAME_EMPTY,
       MB_ICONWARNING,
       {}},
      {"a private preset's name",
       "mine.ZSF",
       {.name = u"Mine"},
       EASYSET_MSG_NAME_TAKEN,
       MB_ICONWARNING,
       {}},
      {"another model",
       "other.ZSF",
       {.model = u"Other PCL XL"},
       EASYSET_MSG_OTHER_MODEL,
       MB_ICONWARNING,
       {u"Other PCL XL", u"Quarten PCL XL"}},
      {"another system",
       "system.ZSF",
       {.system = u"Windows 4.0"},
       EASYSET_MSG_OTHER_SYSTEM,
       MB_ICONWARNING,
       {u"Windows 4.0"}},
      {"another language",
       "language.ZSF",
       {.language = u"XX"},
       EASYSET_MSG_FILE_UNREADABLE,
       MB_ICONWARNING,
       {}},
      {"another header version",
       "v2.ZSF",
       {.headerVersion = 2},
       EASYSET_MSG_FILE_UNREADABLE,
       MB_ICONWARNING,
       {}},
      {"another driver version, No",
       "old.ZSF",
       {.version = u"1.1.0"},
       EASYSET_MSG_OTHER_VERSION,
       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
       {u"1.1.0", u"1.2.6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plat_ClearMessageBoxes();
    // The missing file must stay missing, and garbage.ZSF already has its bytes; writing a
    // settings file under either name would undo the case.
    if (std::string(c.file) != "missing.ZSF" && std::string(c.file) != "garbage.ZSF")
      WriteFile(c.file, c.id);
    EasySet_FileDialogRequest r = Request(EASYSET_FILE_IMPORT);
    Plat_PushFileDialogAnswer(PathOf(c.file).c_str());
    // The answer follows the box type. MB_ICONWARNING (0x30) has no bit in common with MB_YESNO
    // (4), so warnings get OK; the version question has that bit and gets No.
    Plat_PushMessageBoxAnswer(c.type & MB_YESNO ? IDNO : IDOK);
    // The refusal returns the user to the same dialog, which then asks for a second file answer.
    // This one closes it.
    Plat_PushFileDialogAnswer(nullptr);  // then Cancel
    EXPECT_EQ(EasySet_RunFileDialog(&r), 0);
    EXPECT_EQ(r.Path[0], 0) << "nothing taken";
    const std::vector<Box> boxes = Boxes();
    // ASSERT, because the lines below read boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Import Easy Set");
    EXPECT_EQ(boxes[0].type, c.type);
    EXPECT_FALSE(boxes[0].text.empty());
    // A "%s" left in the text would mean that a name was not put into the message.
    EXPECT_EQ(boxes[0].text.find(u"%s"), std::u16string::npos) << U8(boxes[0].text);
    if (c.named.empty()) {
      EXPECT_EQ(boxes[0].text, Slot(c.slot));
    }
    for (const std::u16string& name : c.named)
      EXPECT_NE(boxes[0].text.find(name), std::u16string::npos) << U8(boxes[0].text);
    std::printf("  %-28s -> MessageStr %3d: %s\n", c.what, c.slot, U8(boxes[0].text).c_str());
  }
}

// What passes: a shared preset's name, a file of an older version the user
// takes, the colour model's file on a mono driver.
TEST_F(EasySetFileDialogTest, accepted_imports) {
  AddToEditList(u"Shared", EASYSET_SCOPE_SHARED);
  WriteFile("shared.ZSF", {.name = u"Shared"});
  WriteFile("old.ZSF", {.version = u"1.1.0"});
  EasySet_FileDialogRequest r = Request(EASYSET_FILE_IMPORT);
  Plat_PushFileDialogAnswer(PathOf("shared.ZSF").c_str());
  ASSERT_EQ(EasySet_RunFileDialog(&r), 1);
  EXPECT_EQ(std::u16string(r.Name), u"Shared");
  EXPECT_TRUE(Boxes().empty()) << "only private names clash";

  // A fresh request, since the first import filled Path, Name and Comment.
  r = Request(EASYSET_FILE_IMPORT);
  Plat_PushFileDialogAnswer(PathOf("old.ZSF").c_str());
  Plat_PushMessageBoxAnswer(IDYES);
  ASSERT_EQ(EasySet_RunFileDialog(&r), 1);
  EXPECT_EQ(std::u16string(r.Path), PathOf("old.ZSF"));
  // The shared import showed no box, so the single one is the version question.
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(EasySetFileDialogTest, a_mono_driver_imports_its_colour_models_file) {
  // The new handle takes the old one's place in printer_, so TearDown closes it and WriteFile asks
  // it for the environment.
  ClosePrinter(printer_);
  printer_ = quarten_test::OpenTestPrinter({.name = u"Mono MFP",
                                            .port = u"IP_127.1.2.4",
                                            .address = u"127.1.2.4",
                                            .driver = u"Quarten PCL XL Mono"});
  ASSERT_NE(printer_, nullptr);
  WriteFile("colour.ZSF", {.model = u"Quarten PCL XL"});
  WriteFile("stranger.ZSF", {.model = u"Stranger"});
  EasySet_FileDialogRequest r = Request(EASYSET_FILE_IMPORT);
  // Both answers serve one run: the stranger is refused and the dialog stays open, then the colour
  // model's file is taken. The one box checked below therefore belongs to the stranger.
  Plat_PushFileDialogAnswer(PathOf("stranger.ZSF").c_str());
  Plat_PushFileDialogAnswer(PathOf("colour.ZSF").c_str());
  ASSERT_EQ(EasySet_RunFileDialog(&r), 1);
  EXPECT_EQ(std::u16string(r.Path), PathOf("colour.ZSF"));
  const std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The message names the driver in full, "Mono" included, and not the colour model it also
  // accepts.
  EXPECT_NE(boxes[0].text.find(u"Quarten PCL XL Mono"), std::u16string::npos);
}

// ---- the child dialog, watched from around its hook ----

struct Seen {
  // An input like "picture": the test sets these two and the spy fills in the rest. Left empty,
  // nothing is typed.
  std::u16string typed;  // typed into the name field at selection
  std::u16string name, comment;
  bool nameReadOnly = false, commentReadOnly = false;
  RECT nameLabel{}, nameEdit{}, commentEdit{}, typeLabel{}, typeList{};
  // File name for a picture of the dialog; null takes none.
  const char* picture = nullptr;
};
// The hook is a plain callback, and the dialog's custom data already carries the request, so the
// spy finds its record here. It must be set before RunSpied, because SpyHook uses it without a
// null test, and cleared afterwards, because the record is a local of the test.
Seen* g_seen = nullptr;

// Screen coordinates let controls of the child dialog be compared directly with those of the
// system's dialog, which have another parent.
RECT ScreenRect(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

UINT_PTR CALLBACK SpyHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  // The fields are read before the message goes on to the real hook, so they are seen as the user
  // left them when pressing OK.
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_FILEOK) {
    // The hook gets the child dialog's window; its parent is the system's file dialog.
    HWND host = GetParent(hook);
    WCHAR text[300] = {};
    GetDlgItemTextW(hook, EASYSET_FILE_NAME_EDIT, text, 300);
    g_seen->name = text;
    GetDlgItemTextW(hook, EASYSET_FILE_COMMENT_EDIT, text, 300);
    g_seen->comment = text;
    g_seen->nameReadOnly =
        GetWindowLongPtrW(GetDlgItem(hook, EASYSET_FILE_NAME_EDIT), GWL_STYLE) & ES_READONLY;
    g_seen->commentReadOnly =
        GetWindowLongPtrW(GetDlgItem(hook, EASYSET_FILE_COMMENT_EDIT), GWL_STYLE) & ES_READONLY;
    g_seen->nameLabel = ScreenRect(GetDlgItem(hook, EASYSET_FILE_NAME_LABEL));
    g_seen->nameEdit = ScreenRect(GetDlgItem(hook, EASYSET_FILE_NAME_EDIT));
    g_seen->commentEdit = ScreenRect(GetDlgItem(hook, EASYSET_FILE_COMMENT_EDIT));
    // stc2 and cmb1, the file-type label and list, are the system's own controls and so are looked
    // up in the host and not in the child.
    g_seen->typeLabel = ScreenRect(GetDlgItem(host, stc2));
    g_seen->typeList = ScreenRect(GetDlgItem(host, cmb1));
    // Pictures are saved only if the environment variable names a folder and the test named a
    // file; an ordinary run writes none.
    if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep && g_seen->picture) {
      HBITMAP shot = Plat_CaptureWindow(host);
      std::string error;
      EXPECT_TRUE(Uishot_WritePng(shot, std::string(keep) + "/" + g_seen->picture, error)) << error;
      DeleteObject(shot);
    }
  }
  // Every message is passed on and its result returned unchanged, so the dialog behaves as it
  // would without the spy.
  const UINT_PTR result = EasySet_FileDlgHookProc(hook, message, wParam, lParam);
  // Typing comes after the hook has handled the selection, because the hook then fills the field
  // with the file's name and would overwrite a text typed earlier.
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_SELCHANGE &&
      !g_seen->typed.empty())
    Plat_UserType(GetDlgItem(hook, EASYSET_FILE_NAME_EDIT), g_seen->typed.c_str());
  return result;
}

// Runs the system's dialog as EasySet_RunFileDialog does, with the spy
// around the hook.
BOOL RunSpied(EasySet_FileDialogRequest& r, HMODULE templates) {
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = r.Owner;
  // The written zero and the literal's own ending zero together make the double zero that closes a
  // filter list.
  ofn.lpstrFilter = u"Easy Set Files (*.zsf)\0*.zsf\0";
  ofn.nFilterIndex = 1;
  // The request's path is the dialog's buffer itself: it goes in empty, so no file is proposed,
  // and comes back holding the choice.
  ofn.lpstrFile = r.Path;
  ofn.nMaxFile = EASYSET_FILE_PATH_CHARS;
  ofn.lpstrTitle = r.Mode == EASYSET_FILE_IMPORT ? u"Import Easy Set" : u"Export Easy Set";
  ofn.lpstrDefExt = u"ZSF";
  // The way the request reaches the hook: the system hands the structure to the hook when the
  // child dialog is initialised.
  ofn.lCustData = reinterpret_cast<LPARAM>(&r);
  ofn.lpfnHook = SpyHook;
  ofn.hInstance = templates;
  ofn.lpTemplateName = MAKEINTRESOURCEW(EASYSET_FILE_TEMPLATE);
  ofn.Flags =
      kCommonFlags | (r.Mode == EASYSET_FILE_IMPORT ? OFN_PATHMUSTEXIST : OFN_OVERWRITEPROMPT);
  return r.Mode == EASYSET_FILE_IMPORT ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
}

// Export shows the preset's name and comment, read-only; the file is
// replaced only after the system's question.
TEST_F(EasySetFileDialogTest, export_shows_the_preset_read_only_and_asks_before_replacing) {
  // The file must exist already, or the system would have nothing to ask about.
  const std::u16string existing = WriteFile("there.ZSF");
  Seen seen;
  seen.picture = "easyset_export.png";
  g_seen = &seen;
  EasySet_FileDialogRequest r = Request(EASYSET_FILE_EXPORT);
  // In export the name and comment travel from the request into the fields, the reverse of import.
  Put(r.Name, u"Weekly report");
  Put(r.Comment, u"A4, both sides, one staple");
  Plat_PushFileDialogAnswer(existing.c_str());
  // No leads back to the dialog, which uses up the second file answer, and Yes then lets the call
  // succeed. The queue must keep this order of file, No, file, Yes.
  Plat_PushMessageBoxAnswer(IDNO);
  Plat_PushFileDialogAnswer(existing.c_str());
  Plat_PushMessageBoxAnswer(IDYES);
  ASSERT_TRUE(RunSpied(r, templates_));
  g_seen = nullptr;
  EXPECT_EQ(seen.name, u"Weekly report");
  EXPECT_EQ(seen.comment, u"A4, both sides, one staple");
  EXPECT_TRUE(seen.nameReadOnly);
  EXPECT_TRUE(seen.commentReadOnly);
  EXPECT_EQ(std::u16string(r.Path), existing);
  EXPECT_EQ(Boxes().size(), 2u) << "asked twice: No, then Yes";
  // The fields line up with the file-type label and list.
  EXPECT_EQ(seen.nameLabel.left, seen.typeLabel.left);
  EXPECT_EQ(seen.nameEdit.right, seen.typeList.right);
  EXPECT_EQ(seen.commentEdit.right, seen.typeList.right);
  // Screen rows grow downwards, so a greater top means lower on the screen.
  EXPECT_GT(seen.nameEdit.top, seen.typeList.bottom) << "below the standard controls";
}

// Import: the fields show the file's name and comment, the user may type
// another name, which the request takes.
TEST_F(EasySetFileDialogTest, import_takes_the_name_the_user_typed) {
  WriteFile("brochure.ZSF");
  Seen seen;
  seen.typed = u"My brochure";
  seen.picture = "easyset_import.png";
  g_seen = &seen;
  EasySet_FileDialogRequest r = Request(EASYSET_FILE_IMPORT);
  Plat_PushFileDialogAnswer(PathOf("brochure.ZSF").c_str());
  ASSERT_TRUE(RunSpied(r, templates_));
  g_seen = nullptr;
  EXPECT_FALSE(seen.nameReadOnly);
  EXPECT_EQ(seen.comment, u"Two-sided, stapled");
  // The file itself says "Brochure". The typed name wins because it is read from the field at OK
  // and not kept from the selection.
  EXPECT_EQ(std::u16string(r.Name), u"My brochure");
  // Nothing was typed here, so the file's comment comes through.
  EXPECT_EQ(std::u16string(r.Comment), u"Two-sided, stapled");
}

}  // namespace easyset_file_dialog_test
