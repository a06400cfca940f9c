// Shell and help calls: recorded with what the driver asked, answered as
// the system answers a success, or with a scripted failure.
#include <string>
#include <vector>

#include "platform/win_shell.h"
#include "tests/platform/windows/window_fixture.h"

namespace shell_test {

using ShellTest = wm_test::WindowTest;

// Makes three calls, of which two are recorded: one answered as a success and one with a scripted
// failure. The third has no file and is turned away before it reaches the record.
TEST_F(ShellTest, opening_an_address_is_recorded_not_run) {
  HINSTANCE done = ShellExecuteW(host_, u"open", u"http://printer.example/status", nullptr, nullptr,
                                 SW_SHOWNORMAL);
  // ShellExecuteW returns a number dressed as a handle: above 32 means success, anything lower is
  // an error code.
  EXPECT_GT(reinterpret_cast<INT_PTR>(done), 32);
  Plat_SetShellExecuteResult(2);  // the system's "file not found"
  EXPECT_EQ(
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, u"x.pdf", u"-p", u"C:\\", SW_HIDE)),
      2);
  // A null file is answered with "file not found". The count of 2 below shows that this call left
  // no record.
  EXPECT_EQ(reinterpret_cast<INT_PTR>(
                ShellExecuteW(nullptr, u"open", nullptr, nullptr, nullptr, SW_SHOW)),
            (INT_PTR)ERROR_FILE_NOT_FOUND);
  // The count is asserted before the records are read, as the indexes below depend on it.
  ASSERT_EQ(Plat_GetShellCallCount(), 2);
  PLAT_SHELLCALL first{}, second{};
  ASSERT_TRUE(Plat_GetShellCall(0, &first));
  ASSERT_TRUE(Plat_GetShellCall(1, &second));
  EXPECT_EQ(first.hwnd, host_);
  EXPECT_EQ(std::u16string(first.verb), u"open");
  EXPECT_EQ(std::u16string(first.file), u"http://printer.example/status");
  EXPECT_EQ(first.show, SW_SHOWNORMAL);
  // The second call passed a null verb, which the record shows as an empty string, so it can be
  // turned into a std::u16string without a null check.
  EXPECT_EQ(std::u16string(second.verb), u"");
  EXPECT_EQ(std::u16string(second.parameters), u"-p");
  EXPECT_EQ(std::u16string(second.directory), u"C:\\");
  // Records are numbered from 0, so with two of them index 2 is past the end and the read fails.
  EXPECT_FALSE(Plat_GetShellCall(2, &first));
}

TEST_F(ShellTest, help_calls_keep_their_command_context_and_id_table) {
  // Pairs of control id and help id. The pair after the zeros is there to show that reading stops:
  // 1003 must not turn up in the record.
  const DWORD ids[] = {1001, 5001, 1002, 5002, 0, 0, 1003, 5003};  // ends at the zero id
  // The table travels as a plain number in the data argument. HELP_WM_HELP is what makes it a
  // pointer to pairs; with HELP_CONTEXT the same argument is a topic number.
  EXPECT_TRUE(WinHelpW(host_, u"driver.hlp", HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(ids)));
  EXPECT_TRUE(WinHelpW(host_, u"driver.hlp", HELP_CONTEXT, 4711));
  HWND help = HtmlHelpW(host_, u"driver.chm", HH_HELP_CONTEXT, 4712);
  ASSERT_NE(help, nullptr);
  // The caller gets a real window handle, but nothing appears on the screen.
  EXPECT_FALSE(IsWindowVisible(help));
  // A second topic reuses the help window, so the handle must be the one from before.
  EXPECT_EQ(HtmlHelpW(host_, u"driver.chm::/page.htm", HH_DISPLAY_TOPIC, 0), help);
  // Closing answers null because no help window is left. It is still recorded as a call.
  EXPECT_EQ(HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
  ASSERT_EQ(Plat_GetHelpCallCount(), 5);
  // One expected record per call, in call order. The html flag separates HtmlHelpW from WinHelpW,
  // which share one list.
  struct Want {
    BOOL html;
    UINT command;
    ULONG_PTR data;
    std::u16string file;
    // Empty for calls whose data is not an id table.
    std::vector<DWORD> table;
  } want[] = {
      {FALSE,
       HELP_WM_HELP,
       reinterpret_cast<ULONG_PTR>(ids),
       u"driver.hlp",
       {1001, 5001, 1002, 5002}},
      {FALSE, HELP_CONTEXT, 4711, u"driver.hlp", {}},
      {TRUE, HH_HELP_CONTEXT, 4712, u"driver.chm", {}},
      {TRUE, HH_DISPLAY_TOPIC, 0, u"driver.chm::/page.htm", {}},
      {TRUE, HH_CLOSE_ALL, 0, u"", {}},
  };
  for (int i = 0; i < 5; ++i) {
    PLAT_HELPCALL call{};
    ASSERT_TRUE(Plat_GetHelpCall(i, &call));
    EXPECT_EQ(call.html, want[i].html) << i;
    EXPECT_EQ(call.command, want[i].command) << i;
    EXPECT_EQ(call.data, want[i].data) << i;
    EXPECT_EQ(std::u16string(call.file), want[i].file) << i;
    // The table is stored flat, two numbers to a pair: two pairs give four values. With no pairs
    // both ends of the range meet and the vector is empty.
    EXPECT_EQ(std::vector<DWORD>(call.table, call.table + 2 * call.pairs), want[i].table) << i;
  }
  // Clearing empties the help records as well as the shell calls.
  Plat_ClearShellCalls();
  EXPECT_EQ(Plat_GetHelpCallCount(), 0);
}

// The folder browser: the callback sees the start and the selection, both
// with the folder scripted; the title, caption and status texts are kept.
int CALLBACK BrowseCallback(HWND browse, UINT event, LPARAM list, LPARAM data) {
  // The browser hands back the lParam of BROWSEINFOW unchanged; here it is the address of the
  // test's event list, which must outlive the browse call.
  auto* events = reinterpret_cast<std::vector<std::u16string>*>(data);
  // Zeroed first, so that a list without a path logs an empty string and not stray memory.
  WCHAR path[MAX_PATH] = {};
  SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(list), path);
  // The prefix marks the event: "1 " for the start, "2 " for any other, which in this test is the
  // selection.
  events->push_back(std::u16string(event == BFFM_INITIALIZED ? u"1 " : u"2 ") + path);
  // The caption is set once, at the start, while the status text below is sent on both events.
  // That is why the record later counts two status texts.
  if (event == BFFM_INITIALIZED) SetWindowTextW(browse, u"Shared Folder");
  SendMessageW(browse, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
  return 0;
}

TEST_F(ShellTest, folder_browser_answers_the_scripted_folder_or_none) {
  std::vector<std::u16string> events;
  // The browser writes the display name here without being told a size, so the buffer must have
  // MAX_PATH characters.
  WCHAR name[MAX_PATH] = {};
  BROWSEINFOW info = {};
  info.hwndOwner = host_;
  info.pszDisplayName = name;
  info.lpszTitle = u"Choose the folder";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&events);
  // Answers are used up in the order they are pushed: first the folder, then null for a user who
  // cancels. The third browse finds nothing left.
  Plat_PushFolderBrowseAnswer(u"\\\\hub\\forms");
  Plat_PushFolderBrowseAnswer(nullptr);
  LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
  ASSERT_NE(chosen, nullptr);
  WCHAR path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDListW(chosen, path));
  EXPECT_EQ(std::u16string(path), u"\\\\hub\\forms");
  // The display name is the last part of the path, while the id list stands for the whole of it.
  EXPECT_EQ(std::u16string(name), u"forms");
  // The id list belongs to the caller and is freed with the COM allocator.
  CoTaskMemFree(chosen);
  // Compared before the next two browses, so the list holds the events of the first one alone.
  EXPECT_EQ(events, (std::vector<std::u16string>{u"1 \\\\hub\\forms", u"2 \\\\hub\\forms"}));
  EXPECT_EQ(SHBrowseForFolderW(&info), nullptr) << "cancelled";
  EXPECT_EQ(SHBrowseForFolderW(&info), nullptr) << "nothing scripted";
  // Without an id list the call fails and also empties the buffer, which still held the earlier
  // path.
  EXPECT_FALSE(SHGetPathFromIDListW(nullptr, path));
  EXPECT_EQ(path[0], 0);
  // The browses that gave no folder are counted too.
  ASSERT_EQ(Plat_GetFolderBrowseCount(), 3);
  PLAT_FOLDERBROWSE first{};
  ASSERT_TRUE(Plat_GetFolderBrowse(0, &first));
  EXPECT_EQ(first.owner, host_);
  EXPECT_EQ(std::u16string(first.title), u"Choose the folder");
  EXPECT_EQ(std::u16string(first.caption), u"Shared Folder");
  EXPECT_EQ(first.statusTexts, 2);
  // The record keeps the latest status text; both events sent the same path.
  EXPECT_EQ(std::u16string(first.status), u"\\\\hub\\forms");
  Plat_ClearShellCalls();
  EXPECT_EQ(Plat_GetFolderBrowseCount(), 0);
}

}  // namespace shell_test
