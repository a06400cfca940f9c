// The framework's host services: language tags, context help, folders and
// the shared overlay folder, device-setting questions and the SNMP read
// community.
#include "uiproc/framework/host_queries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "common/media_type_list.h"
#include "platform/files_control.h"
#include "platform/plat_control.h"
#include "platform/win_shell.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/common/strings/module_folder.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/framework/model_framework_fixture.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"

namespace framework_test {
namespace {

// Ids missing from the table come out as four upper-case hexadecimal digits with leading zeros:
// 1086 is 0x043E and gives "043E", and 0 gives "0000".
TEST(LanguageTagTest, tags_come_from_the_table_else_the_id_in_hexadecimal) {
  struct Case {
    WORD id;
    const char* tag;
  } cases[] = {{17, "JA"},     {2052, "ZH-CN"}, {1033, "EN-US"}, {15, "IS"},
               {1086, "043E"}, {0, "0000"},     {0xABCD, "ABCD"}};
  for (const Case& c : cases) {
    WCHAR tag[64] = {};
    Ui_LanguageTagOf(c.id, tag, 64);
    EXPECT_EQ(U8(tag), c.tag) << c.id;
  }
  // The size counts the terminating NUL, so three units hold "ZH" from "ZH-CN"; the tag is cut,
  // not refused.
  WCHAR cut[3] = {};
  Ui_LanguageTagOf(2052, cut, 3);
  EXPECT_EQ(U8(cut), "ZH");
}

// Gives each test a driver folder of its own with a module in it, and makes that module the
// framework's instance, so help files are looked for in this folder. Help requests are recorded by
// the platform layer instead of opening a viewer, and the tests read those records back.
class HelpTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    folder_ = root() + "/driver";
    module_ = std::make_unique<quarten_test::ModuleFolder>(folder_);
    ASSERT_NE(module_->module(), nullptr);
    Ui_SetModuleInstance(module_->module());
    Plat_ClearShellCalls();
  }
  void TearDown() override {
    // The framework lets go of the module before module_.reset() destroys the folder object that
    // owns it. The instance, the Windows version and the recorded calls all outlive the fixture,
    // so they are put back here for the next test.
    Ui_SetModuleInstance(nullptr);
    Plat_SetWindowsVersion(0, 0, 0, 0);
    Plat_ClearShellCalls();
    module_.reset();
    StateRootTest::TearDown();
  }
  // The tests depend on the file being present, not on what it holds, so three bytes do. It stays
  // until the fixture is torn down: once written, the rest of the test runs with it.
  void WriteHlp() { module_->Write("QUARTEN_.HLP", {'h', 'l', 'p'}); }
  // A function that returns a value cannot use ASSERT, so a missing record is reported by EXPECT
  // and the caller gets a zeroed call to compare with.
  static PLAT_HELPCALL Call(int index) {
    PLAT_HELPCALL call{};
    EXPECT_TRUE(Plat_GetHelpCall(index, &call));
    return call;
  }
  std::string folder_;
  std::unique_ptr<quarten_test::ModuleFolder> module_;
};

// The answer tells the kind of file: 0 for HLP, 1 for CHM, and -1 when the path does not fit the
// buffer.
TEST_F(HelpTest, the_help_file_follows_the_windows_version_and_the_files_present) {
  WCHAR path[MAX_PATH];
  struct Case {
    DWORD major, minor;
    bool hlpPresent;
    int answer;
    const char* file;
  } cases[] = {
      {5, 1, false, 1, "QUARTEN_.CHM"},  // XP without the HLP file
      {5, 1, true, 0, "QUARTEN_.HLP"},   // XP with it
      {6, 0, true, 1, "QUARTEN_.CHM"},   // Vista: always the CHM file
  };
  for (const Case& c : cases) {
    // WriteHlp is not undone between cases, so the case without the file has to come first in the
    // table.
    if (c.hlpPresent) WriteHlp();
    Plat_SetWindowsVersion(c.major, c.minor, 1, 2);
    EXPECT_EQ(Ui_GetHelpFilePath(path, MAX_PATH), c.answer) << c.major << "." << c.minor;
    const std::string text = U8(path);
    // Both file names are 12 characters long, so the last 12 are the name and what precedes them
    // must be the module's folder and a slash.
    EXPECT_EQ(text.substr(text.size() - 12), c.file);
    EXPECT_EQ(text.substr(0, text.size() - 12), U8(W(folder_)) + "/");
  }
  // Five units cannot hold the path. The buffer is emptied rather than left with a cut path that
  // might be opened by mistake.
  EXPECT_EQ(Ui_GetHelpFilePath(path, 5), -1);
  EXPECT_EQ(path[0], 0);
}

TEST_F(HelpTest, chm_help_opens_contexts_only_and_hlp_help_goes_to_winhelp) {
  TestDialog dialog(u"Page", {});
  // Windows XP without the HLP file: HTML Help with the context.
  Plat_SetWindowsVersion(5, 1, 2600, 2);
  Ui_ShowHelp(dialog.get(), HELP_CONTEXT, 4711);
  // A right-click request with the CHM file shows nothing.
  const DWORD pairs[] = {1001, 77, 0, 0};
  Ui_ShowHelp(dialog.get(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(pairs));
  Ui_ShowHelp(dialog.get(), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(pairs));
  // Three requests were made but only the first was recorded: the context menu and F1 requests
  // have no counterpart on the CHM path. HELP_CONTEXT was translated to HH_HELP_CONTEXT, with the
  // context number passed on as data.
  ASSERT_EQ(Plat_GetHelpCallCount(), 1);
  EXPECT_TRUE(Call(0).html);
  EXPECT_EQ(Call(0).command, static_cast<UINT>(HH_HELP_CONTEXT));
  EXPECT_EQ(Call(0).data, 4711u);
  EXPECT_EQ(U8(Call(0).file).substr(U8(Call(0).file).size() - 12), "QUARTEN_.CHM");

  // With the HLP file every request goes to WinHelp as it is.
  WriteHlp();
  Ui_ShowHelp(dialog.get(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(pairs));
  ASSERT_EQ(Plat_GetHelpCallCount(), 2);
  EXPECT_FALSE(Call(1).html);
  EXPECT_EQ(Call(1).command, static_cast<UINT>(HELP_CONTEXTMENU));
  // The recorded count leaves out the closing zero pair: {1001, 77, 0, 0} is one pair.
  EXPECT_EQ(Call(1).pairs, 1);
}

// Stands in for the dialog's procedure and claims that every point is the caption, so a hit test
// gives HTCAPTION wherever the mouse happens to be.
LRESULT CALLBACK CaptionEverywhere(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCHITTEST) return HTCAPTION;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(HelpTest, hlp_help_is_not_opened_over_the_caption) {
  WriteHlp();
  Plat_SetWindowsVersion(5, 1, 2600, 2);
  TestDialog dialog(u"Page", {});
  SetWindowLongPtrW(dialog.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CaptionEverywhere));
  Ui_ShowHelp(dialog.get(), HELP_CONTEXT, 12);
  // The same kind of request is passed on when the hit test says otherwise, so the caption answer
  // alone holds it back here.
  EXPECT_EQ(Plat_GetHelpCallCount(), 0);
}

// Ui_AnswerContextHelp returns whether it handled the message, which is separate from whether help
// was shown. Each case states both: F1 without HELPINFO is handled but shows nothing, while
// WM_COMMAND is left to the caller.
TEST_F(HelpTest, f1_and_right_click_ask_the_help_file_about_the_control_with_the_table) {
  WriteHlp();
  Plat_SetWindowsVersion(5, 1, 2600, 2);
  TestDialog dialog(u"Popup", {1001, 1002});
  HWND listed = GetDlgItem(dialog.get(), 1001);    // in the table
  HWND unlisted = GetDlgItem(dialog.get(), 1002);  // not in it: the help file says so itself
  // Two pairs and the closing zero pair. Control 1002 is left out on purpose, to show that the
  // table is not searched before the request is passed on.
  const DWORD pairs[] = {1001, 77, 1003, 0xFFFFFFFF, 0, 0};
  // The window expected in the recorded call is the item handle given here, not the dialog that
  // contains it.
  HELPINFO onListed = {sizeof(HELPINFO), HELPINFO_WINDOW, 1001, listed, 0, {}};
  HELPINFO onUnlisted = {sizeof(HELPINFO), HELPINFO_WINDOW, 1002, unlisted, 0, {}};
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    BOOL answered;
    UINT command;  // 0: no help shown
    HWND asked;
  } cases[] = {
      {"F1 on a listed control", WM_HELP, 0, reinterpret_cast<LPARAM>(&onListed), TRUE,
       HELP_WM_HELP, listed},
      {"F1 on an unlisted control", WM_HELP, 0, reinterpret_cast<LPARAM>(&onUnlisted), TRUE,
       HELP_WM_HELP, unlisted},
      {"F1 without HELPINFO", WM_HELP, 0, 0, TRUE, 0, nullptr},
      {"right click on a listed control", WM_CONTEXTMENU, reinterpret_cast<WPARAM>(listed),
       MAKELPARAM(10, 10), TRUE, HELP_CONTEXTMENU, listed},
      {"right click on an unlisted control", WM_CONTEXTMENU, reinterpret_cast<WPARAM>(unlisted),
       MAKELPARAM(10, 10), TRUE, HELP_CONTEXTMENU, unlisted},
      {"right click on the background", WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog.get()),
       MAKELPARAM(10, 10), TRUE, HELP_CONTEXTMENU, dialog.get()},
      {"any other message", WM_COMMAND, 1001, reinterpret_cast<LPARAM>(listed), FALSE, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Cleared in each round so that Call(0) below is this case's request and the count starts from
    // zero.
    Plat_ClearShellCalls();
    EXPECT_EQ(Ui_AnswerContextHelp(c.message, c.wParam, c.lParam, pairs), c.answered) << c.what;
    if (!c.command) {
      EXPECT_EQ(Plat_GetHelpCallCount(), 0) << c.what;
      continue;
    }
    ASSERT_EQ(Plat_GetHelpCallCount(), 1) << c.what;
    const PLAT_HELPCALL call = Call(0);
    EXPECT_FALSE(call.html) << c.what;
    EXPECT_EQ(call.command, c.command) << c.what;
    EXPECT_EQ(call.hwnd, c.asked) << c.what;
    ASSERT_EQ(call.pairs, 2) << c.what;  // the whole table goes with the request
    // Four DWORDs are the two real pairs; the terminator is not compared.
    EXPECT_EQ(std::vector<DWORD>(call.table, call.table + 4), std::vector<DWORD>(pairs, pairs + 4))
        << c.what;
  }

  // With only the CHM file the two requests are answered but show nothing.
  Plat_SetWindowsVersion(6, 1, 7601, 2);
  Plat_ClearShellCalls();
  // The HLP file written at the start is still in the folder. Version 6.1 turns to the CHM file
  // regardless, and that path drops both kinds of request.
  EXPECT_TRUE(Ui_AnswerContextHelp(WM_HELP, 0, reinterpret_cast<LPARAM>(&onListed), pairs));
  EXPECT_TRUE(Ui_AnswerContextHelp(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(listed), 0, pairs));
  EXPECT_EQ(Plat_GetHelpCallCount(), 0);
}

// Starts with every condition for a shared overlay folder met: the model offers it, the user's
// switch is on, and the path names an existing folder. A test then takes away one condition at a
// time.
class SharedFolderTest : public ModelFrameworkTest {
 protected:
  void SetUp() override {
    ModelFrameworkTest::SetUp();
    config_ = UseShippedConfig();
    ASSERT_NE(config_, nullptr);
    config_->Overlay_Shared = 1;
    // settings_ has no initialiser, so it has to be cleared before single fields are set;
    // otherwise the check would read leftover bytes.
    std::memset(&settings_, 0, sizeof settings_);
    settings_.OptionBlock.nSharedForm = 1;
    folder_ = W(root() + "/forms");
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    lstrcpynW(settings_.OptionBlock.szSharedFolder, folder_.c_str(), 260);
  }
  void TearDown() override {
    // The read-only and listing marks are kept by the platform layer, not by the fixture.
    // Resetting them here also covers a test that stopped halfway.
    Plat_ResetFileControls();
    ModelFrameworkTest::TearDown();
  }
  // The check returns its result through the settings, so it is run afresh before the state is
  // read; a state left by an earlier step would hide a change.
  DWORD Check() {
    Ui_CheckOverlayShare(&settings_);
    return settings_.OptionBlock.dwSharedFolderState;
  }
  Cfg_DeviceConfig* config_ = nullptr;
  DMode_DeviceSettings settings_;
  std::u16string folder_;
};

TEST_F(SharedFolderTest, the_state_says_whether_forms_can_be_written_or_read) {
  EXPECT_EQ(Check(), static_cast<DWORD>(UI_OVERLAY_SHARE_WRITABLE));
  EXPECT_TRUE(Ui_IsOverlayShareWritable(&settings_));
  EXPECT_TRUE(Ui_IsOverlayShareReadable(&settings_));
  EXPECT_FALSE(Ui_FileExists((folder_ + u"\\~wr@tst~.tmp").c_str()));  // the probe is gone

  // Read-only: readable because it lists (".." at least), not writable.
  Plat_SetFolderReadOnly(folder_.c_str(), TRUE);
  EXPECT_EQ(Check(), static_cast<DWORD>(UI_OVERLAY_SHARE_READABLE));
  EXPECT_FALSE(Ui_IsOverlayShareWritable(&settings_));
  // A folder whose listing is refused still counts as readable.
  Plat_SetFolderListingDenied(folder_.c_str(), TRUE);
  EXPECT_EQ(Check(), static_cast<DWORD>(UI_OVERLAY_SHARE_READABLE));

  // A missing folder, a share the model does not offer, or the switch off.
  lstrcpynW(settings_.OptionBlock.szSharedFolder, (folder_ + u"\\none").c_str(), 260);
  // The marks on folder_ are still set here, but the path now names a folder that does not exist,
  // so the result is untested rather than readable.
  EXPECT_EQ(Check(), static_cast<DWORD>(UI_OVERLAY_SHARE_UNTESTED));
  lstrcpynW(settings_.OptionBlock.szSharedFolder, folder_.c_str(), 260);
  // Clears the read-only and listing marks. With the folder writable again, the untested results
  // that follow can only come from the switches or the empty path.
  Plat_ResetFileControls();
  settings_.OptionBlock.nSharedForm = 0;
  EXPECT_EQ(Check(), static_cast<DWORD>(UI_OVERLAY_SHARE_UNTESTED));
  // Each switch is turned on again before the next one is tried, so every check fails for a single
  // reason.
  settings_.OptionBlock.nSharedForm = 1;
  config_->Overlay_Shared = 0;
  EXPECT_EQ(Check(), static_cast<DWORD>(UI_OVERLAY_SHARE_UNTESTED));
  config_->Overlay_Shared = 1;
  settings_.OptionBlock.szSharedFolder[0] = 0;
  EXPECT_EQ(Check(), static_cast<DWORD>(UI_OVERLAY_SHARE_UNTESTED));
}

TEST_F(SharedFolderTest, listing_a_folder_matches_names_without_case) {
  // The stream is a temporary: it is closed at the end of this statement, so the single byte is on
  // disk before the listing reads the size.
  std::ofstream(U8(folder_) + "/Form1.ZFO") << "x";
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((folder_ + u"\\*.zfo").c_str(), &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(U8(found.cFileName), "Form1.ZFO");
  EXPECT_EQ(found.nFileSizeLow, 1u);
  // The one file is the only match, so the second step must end the listing with
  // ERROR_NO_MORE_FILES. A search that matches nothing fails at the first call instead, with
  // ERROR_FILE_NOT_FOUND and no handle to close.
  EXPECT_FALSE(FindNextFileW(find, &found));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
  EXPECT_EQ(FindFirstFileW((folder_ + u"\\*.txt").c_str(), &found), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(Ui_FolderHasFiles(folder_.c_str()));
  EXPECT_FALSE(Ui_FolderHasFiles((folder_ + u"\\none").c_str()));
}

TEST_F(ModelFrameworkTest, keyword_values_and_host_tables) {
  Cfg_DeviceConfig* config = UseShippedConfig();
  ASSERT_NE(config, nullptr);
  int32_t value = -1;
  // The configuration may have no location rows, or a blank first one; the lookup of a known
  // keyword is then skipped.
  if (config->OvlForm_Location && config->OvlForm_Location[0].Head.Keyword[0]) {
    const Cfg_TextExtraRow& first = config->OvlForm_Location[0];
    EXPECT_EQ(Ui_LookupKeywordValue(first.Head.Keyword, &value), 1);
    EXPECT_EQ(value, first.Head.Value);
  }
  EXPECT_EQ(Ui_LookupKeywordValue("NoSuchLocation", &value), 0);
  // A failed lookup also writes 0 to the output, so a caller does not keep the value of an earlier
  // lookup.
  EXPECT_EQ(value, 0);

  int context = 0;
  EXPECT_EQ(Ui_GetHostDependentTable(nullptr, 0), nullptr);
  const OPTITEM* first = Ui_GetHostDependentTable(&context, 0);
  const OPTITEM* second = Ui_GetHostDependentTable(&context, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->cbSize, sizeof(OPTITEM));
  // Another address gives the same table: the context only has to be non-null and does not select
  // anything.
  EXPECT_EQ(Ui_GetHostDependentTable(&value, 1), second);  // one pair for every sheet
}

// Follows the whole chain: option value 1 picks "machineb", which matches the row "MachineB"
// without regard to case, and the "PrintableWidth" item there gives 3200. That item is second in
// its row, so the key has to be searched for.
TEST_F(ModelFrameworkTest, printable_width_comes_from_the_chosen_machine) {
  Cfg_DeviceConfig* config = UseShippedConfig();
  ASSERT_NE(config, nullptr);
  // Two machines, the second chosen.
  Cfg_MachineInfoItem itemsA[2] = {}, itemsB[3] = {};
  std::strcpy(itemsA[0].Key, "PrintableWidth");
  std::strcpy(itemsA[0].Value, "2970");
  std::strcpy(itemsB[0].Key, "PrintRate");
  std::strcpy(itemsB[0].Value, "30");
  std::strcpy(itemsB[1].Key, "PrintableWidth");
  std::strcpy(itemsB[1].Value, "3200");
  Cfg_MachineInfoRow machines[2] = {{"MachineA", 2, itemsA}, {"MachineB", 3, itemsB}};
  Cfg_TextRow values[3] = {};
  std::strcpy(values[0].Head.Keyword, "MachineA");
  std::strcpy(values[1].Head.Keyword, "machineb");
  Cfg_DeviceOptionRow options[2] = {};
  std::strcpy(options[0].Keyword, "OpMachine");
  // Index says which slot of nOptionValue belongs to this option; slot 0 is set to 1 below,
  // choosing the second entry of values.
  options[0].Index = 0;
  options[0].Values = values;
  DMode_DeviceSettings settings{};
  settings.OptionBlock.nDeviceOptionCount = 1;
  settings.OptionBlock.nOptionValue[0] = 1;

  // The configuration is about to point at arrays on this stack, so pointer and count are saved
  // and must be put back before the test returns. The checks in between use EXPECT, which does not
  // leave the function early.
  Cfg_MachineInfoRow* saved = config->MachineInfo;
  const uint32_t savedCount = config->MachineInfoCount;
  config->MachineInfo = machines;
  config->MachineInfoCount = 2;
  config->PrintableWidth = 0;
  EXPECT_STREQ(Ui_GetChosenMachine(options, &settings), "machineb");
  Ui_ApplyPrintableWidth(config, &settings, options);
  EXPECT_EQ(config->PrintableWidth, 3200);
  settings.OptionBlock.nOptionValue[0] = 5;  // no such value: nothing changes
  // A value neither machine has, so any write by the next call would show.
  config->PrintableWidth = 1;
  Ui_ApplyPrintableWidth(config, &settings, options);
  EXPECT_EQ(config->PrintableWidth, 1);
  config->MachineInfo = saved;
  config->MachineInfoCount = savedCount;
}

class SnmpCommunityTest : public ModelFrameworkTest {
 protected:
  void SetUp() override {
    ModelFrameworkTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    Ui_AllocMessagePool();
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped at its ASSERT, so the handle may still be null.
    if (printer_) ClosePrinter(printer_);
    Ui_FreeMessagePool();
    Plat_ClearMessageBoxes();
    ModelFrameworkTest::TearDown();
  }
  HANDLE printer_ = nullptr;
};

TEST_F(SnmpCommunityTest, a_stored_community_is_decoded_and_the_standard_one_stands_in_for_none) {
  char community[32];
  // Filled without a NUL, so the string comparison below also proves that the function terminates
  // its result.
  std::memset(community, 'x', sizeof community);
  EXPECT_EQ(Ui_GetSnmpReadCommunity(printer_, community, sizeof community), 1);
  EXPECT_STREQ(community, "public");
  char tiny[4];
  // A short buffer still counts as success: four bytes take "pub" and the NUL. Only a null buffer
  // or a size of 0 returns 0.
  EXPECT_EQ(Ui_GetSnmpReadCommunity(printer_, tiny, sizeof tiny), 1);
  EXPECT_STREQ(tiny, "pub");
  EXPECT_EQ(Ui_GetSnmpReadCommunity(printer_, nullptr, sizeof community), 0);
  EXPECT_EQ(Ui_GetSnmpReadCommunity(printer_, community, 0), 0);

  BYTE stored[81] = "office-read";
  // Encrypts in place and returns the number of bytes to store, which is why the buffer is larger
  // than the text. The stored value is these bytes, not the readable name.
  const DWORD length = Crypt_EncryptSecret(printer_, stored, sizeof stored);
  ASSERT_GT(length, 0u);
  ASSERT_EQ(SetPrinterDataW(printer_, u"SNMPReadCommunityName", REG_BINARY, stored, length),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(Ui_GetSnmpReadCommunity(printer_, community, sizeof community), 1);
  EXPECT_STREQ(community, "office-read");
  char shortBuffer[7];
  EXPECT_EQ(Ui_GetSnmpReadCommunity(printer_, shortBuffer, sizeof shortBuffer), 1);
  EXPECT_STREQ(shortBuffer, "office");
  // Without a printer there is nowhere to read from, so the standard name comes back although a
  // community is now stored.
  EXPECT_EQ(Ui_GetSnmpReadCommunity(nullptr, community, sizeof community), 1);
  EXPECT_STREQ(community, "public");
}

}  // namespace
}  // namespace framework_test

namespace framework_test {
namespace {

// For a child window the menu argument of CreateWindowExW carries the control id, which is how
// GetDlgItem finds it later.
HWND Child(HWND parent, LPCWSTR className, int id, DWORD style = 0) {
  return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 120, 80, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

TEST_F(ModelFrameworkTest, list_items_answer_for_their_rows) {
  Cfg_DeviceConfig* config = UseShippedConfig();
  ASSERT_NE(config, nullptr);
  TestDialog dialog(u"Options", {});
  // The two list ids are fixed because the functions under test take only the dialog and look the
  // lists up themselves.
  HWND options = Child(dialog.get(), u"ListBox", 1078);
  HWND papers = Child(dialog.get(), u"ListBox", 1547);
  HWND media = Child(dialog.get(), u"ComboBox", 1100, CBS_DROPDOWNLIST);
  ASSERT_TRUE(options && papers && media);

  // Device options: the item data is the row's position in the list.
  Cfg_DeviceOptionRow list[4] = {};
  std::strcpy(list[0].Keyword, "OpFinisher");
  std::strcpy(list[1].Keyword, "devuserauthentication");
  std::strcpy(list[2].Keyword, "DevAccountTrack");
  EXPECT_FALSE(Ui_IsAuthOptionSelected(dialog.get(), list));  // nothing selected
  for (int i = 0; i < 3; ++i) {
    SendMessageW(options, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"option"));
    // The list box has no sort style, so strings are appended in order and index i is the row just
    // added.
    SendMessageW(options, LB_SETITEMDATA, i, i);
  }
  // Either authentication keyword counts, whatever its case: row 1 is spelled in lower case and
  // still matches.
  const bool expected[] = {false, true, true};
  for (int i = 0; i < 3; ++i) {
    SendMessageW(options, LB_SETCURSEL, i, 0);
    EXPECT_EQ(Ui_IsAuthOptionSelected(dialog.get(), list) != FALSE, expected[i]) << i;
  }

  // The remembered custom paper of list 1547.
  SendMessageW(papers, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"paper"));
  SendMessageW(papers, LB_SETITEMDATA, 0, 515);
  Ui_SetRememberedListIndex(-1);
  EXPECT_EQ(Ui_GetRememberedListItem(dialog.get()), 0);
  Ui_SetRememberedListIndex(0);
  EXPECT_EQ(Ui_GetRememberedListItem(dialog.get()), 515);
  // The list has one item, so its data cannot be read at index 7; the error is turned into 0, the
  // same answer as for nothing remembered.
  Ui_SetRememberedListIndex(7);  // past the list: LB_ERR
  EXPECT_EQ(Ui_GetRememberedListItem(dialog.get()), 0);
  // The remembered index is kept outside the dialog and would otherwise carry over to later tests.
  Ui_SetRememberedListIndex(-1);

  // Media weights: the unit text of the item's row, only when the model
  // shows weights in units.
  Cfg_ResetWeightUnitTable();
  Cfg_WeightUnitRow* units = Cfg_GetWeightUnitTable();
  lstrcpynW(units[0].Label, u"g/m2", 48);
  Cfg_OptionRow row = {};
  // The copy is limited to one byte less than the field, and row starts zeroed, so the keyword
  // stays terminated.
  std::memcpy(row.Keyword, units[0].Keyword, strnlen(units[0].Keyword, sizeof row.Keyword - 1));
  Cfg_OptionRow other = {};
  std::strcpy(other.Keyword, "NoUnit");
  SendMessageW(media, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"weight"));
  // Here the item data is a pointer to the row, not a number as in the lists above, so row and
  // other must live as long as the combo box is queried.
  SendMessageW(media, CB_SETITEMDATA, 0, reinterpret_cast<LPARAM>(&row));
  SendMessageW(media, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"plain"));
  SendMessageW(media, CB_SETITEMDATA, 1, reinterpret_cast<LPARAM>(&other));
  SendMessageW(media, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"none"));
  config->MediaWeight = 1;
  config->MediaType_WeightUnit = 1;
  WCHAR text[48] = u"kept";
  EXPECT_EQ(Ui_GetMediaWeightUnitText(dialog.get(), 1100, 0, text), 1);
  EXPECT_EQ(U8(text), "g/m2");
  lstrcpynW(text, u"kept", 48);
  // A row without a matching unit still returns 1 but leaves the text alone, so the caller's
  // earlier text remains. Item 2 has no row attached and returns 0.
  EXPECT_EQ(Ui_GetMediaWeightUnitText(dialog.get(), 1100, 1, text), 1);
  EXPECT_EQ(U8(text), "kept");
  EXPECT_EQ(Ui_GetMediaWeightUnitText(dialog.get(), 1100, 2, text), 0);  // no row
  config->MediaType_WeightUnit = 0;
  EXPECT_EQ(Ui_GetMediaWeightUnitText(dialog.get(), 1100, 0, text), 0);
  // Takes the label set above out of the shared table again.
  Cfg_ResetWeightUnitTable();
}

}  // namespace
}  // namespace framework_test
