// Process start of the platform layer: recorded, checked like a real start,
// nothing run.
#include "platform/win_process.h"
#include "tests/support/state_root.h"

namespace {

using quarten_test::W;

// Gives each test a program file in a folder whose name holds a blank, which the quoting cases
// depend on, and a helper that starts it.
class ProcessStartTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    WCHAR temp[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, temp);
    ASSERT_GT(n, 0u);
    // The temporary path ends in a separator, so the folder name is appended directly.
    folder_ = std::u16string(temp, n) + u"My Tools";
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    program_ = folder_ + u"\\tool.exe";
    // An empty file is enough, since a start only checks that the program is there.
    HANDLE file =
        CreateFileW(program_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  void TearDown() override {
    // The fault stays set until cleared, so it is cleared here too in case a test stops early.
    Plat_SetProcessStartFault(0);
    StateRootTest::TearDown();
  }
  // Takes the command line by value because CreateProcessW wants a writable buffer; an empty one
  // is passed as null. Handles are closed only after a success, when they were filled in.
  BOOL Start(const char16_t* application, std::u16string commandLine, BOOL inherit = FALSE,
             DWORD flags = 0) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    BOOL started =
        CreateProcessW(application, commandLine.empty() ? nullptr : commandLine.data(), nullptr,
                       nullptr, inherit, flags, nullptr, nullptr, &startup, &info);
    if (started) {
      EXPECT_NE(info.dwProcessId, 0u);
      EXPECT_TRUE(CloseHandle(info.hProcess));
      EXPECT_TRUE(CloseHandle(info.hThread));
    }
    return started;
  }
  std::u16string folder_;
  std::u16string program_;
};

TEST_F(ProcessStartTest, start_is_recorded_with_its_program_and_command_line) {
  struct Case {
    const char* label;
    // When false, the application name is null and the program must be found in the command line.
    bool application;
    std::u16string commandLine;
    DWORD error;  // 0: started
  } cases[] = {
      {"program_named", true, u"", 0},
      {"program_and_arguments", true, u"tool /x", 0},
      {"quoted_command_line", false, u"\"" + program_ + u"\" /y", 0},
      // Unquoted, the program ends at the first blank: ".../My" is no file.
      {"unquoted_path_with_blank", false, program_ + u" /z", ERROR_FILE_NOT_FOUND},
      {"missing_program", false, u"\"" + folder_ + u"\\none.exe\"", ERROR_FILE_NOT_FOUND},
      {"folder_as_program", false, u"\"" + folder_ + u"\"", ERROR_ACCESS_DENIED},
  };
  // Counts the successful starts so far. A refused start must leave the count as it was: after
  // three successes it stays 3 through the failing rows.
  DWORD recorded = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetLastError(0);
    BOOL started =
        Start(c.application ? program_.c_str() : nullptr, c.commandLine, TRUE, CREATE_NO_WINDOW);
    ASSERT_EQ(started != FALSE, c.error == 0);
    if (!started) {
      EXPECT_EQ(GetLastError(), c.error);
      EXPECT_EQ(Plat_GetProcessStartCount(), recorded);
      continue;
    }
    ASSERT_EQ(Plat_GetProcessStartCount(), ++recorded);
    WCHAR program[MAX_PATH], line[MAX_PATH];
    DWORD inherit = 0, flags = 0;
    // Records are numbered from 0, so the newest is one below the count.
    ASSERT_TRUE(
        Plat_GetProcessStart(recorded - 1, program, MAX_PATH, line, MAX_PATH, &inherit, &flags));
    EXPECT_EQ(std::u16string(program), program_);
    // A null command line is recorded as an empty string, as the first row shows.
    EXPECT_EQ(std::u16string(line), c.commandLine);
    EXPECT_EQ(inherit, 1u);
    EXPECT_EQ(flags, static_cast<DWORD>(CREATE_NO_WINDOW));
  }
}

TEST_F(ProcessStartTest, reading_starts_and_injected_faults) {
  ASSERT_TRUE(Start(program_.c_str(), u""));
  WCHAR small[4];
  EXPECT_FALSE(Plat_GetProcessStart(0, small, 4, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Null buffers are skipped, so a caller can ask for just the parts it wants.
  EXPECT_TRUE(Plat_GetProcessStart(0, nullptr, 0, nullptr, 0, nullptr, nullptr));
  // Only record 0 exists yet, so index 1 is the first past the end.
  EXPECT_FALSE(Plat_GetProcessStart(1, nullptr, 0, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));

  Plat_SetProcessStartFault(ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_FALSE(Start(program_.c_str(), u""));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  Plat_SetProcessStartFault(0);
  EXPECT_TRUE(Start(program_.c_str(), u""));
  // The start refused by the fault is not recorded; the two are those before and after it.
  EXPECT_EQ(Plat_GetProcessStartCount(), 2u);

  STARTUPINFOW startup{};
  // The process information is required: without it the call fails although the program exists.
  EXPECT_FALSE(CreateProcessW(program_.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
