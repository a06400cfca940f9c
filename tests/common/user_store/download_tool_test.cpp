// Finding the profile download tool through the application paths key,
// the export that tells whether it is installed, and starting it.
#include "tests/common/user_store/user_store_fixture.h"

namespace user_store_test {
namespace {

const std::u16string kAppPaths = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

std::u16string ToolPath(DWORD size = MAX_PATH) {
  std::u16string path(size, u'#');
  Cfg_GetDownloadToolPath(path.data(), size);
  return std::u16string(path.c_str());
}

using DownloadToolTest = UserStoreTest;

struct PathCase {
  const char* label;
  const char* modelName;       // DLFileName of the model file; null: none
  const char16_t* registered;  // application paths entry; null: none
  const char16_t* folder;      // its Path value
  const char16_t* expected;
};

const PathCase kPathCases[] = {
    {"default_name", nullptr, u"TONPRFLD.EXE", u"C:\\Tools\\Profiles",
     u"C:\\Tools\\Profiles\\TONPRFLD.EXE"},
    {"empty_name_is_default", "", u"TONPRFLD.EXE", u"C:\\Tools", u"C:\\Tools\\TONPRFLD.EXE"},
    {"folder_with_backslash", nullptr, u"TONPRFLD.EXE", u"C:\\Tools\\", u"C:\\Tools\\TONPRFLD.EXE"},
    {"model_name", "PRFLOAD.EXE", u"PRFLOAD.EXE", u"D:\\Colour Tools",
     u"D:\\Colour Tools\\PRFLOAD.EXE"},
    {"model_name_case", "prfload.exe", u"PRFLOAD.EXE", u"D:\\T", u"D:\\T\\prfload.exe"},
    {"not_registered", nullptr, nullptr, nullptr, u""},
    {"other_tool_registered", "PRFLOAD.EXE", u"TONPRFLD.EXE", u"C:\\Tools", u""},
    {"empty_folder", nullptr, u"TONPRFLD.EXE", u"", u""},
    // Names that would start a program elsewhere than the registered folder.
    {"name_with_folder", "bin\\evil.exe", u"bin\\evil.exe", u"C:\\Tools", u""},
    {"name_with_slash", "bin/evil.exe", u"bin/evil.exe", u"C:\\Tools", u""},
    {"name_with_parent", "..\\evil.exe", nullptr, nullptr, u""},
    {"name_with_drive", "C:evil.exe", u"C:evil.exe", u"C:\\Tools", u""},
    {"dots", "..", u"..", u"C:\\Tools", u""},
};

TEST_F(DownloadToolTest, tool_path_is_the_registered_folder_and_a_bare_file_name) {
  for (const PathCase& c : kPathCases) {
    SCOPED_TRACE(c.label);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion", 0,
                      KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      // Start each case from an empty application paths key.
      for (const char16_t* stale :
           {u"App Paths\\TONPRFLD.EXE", u"App Paths\\PRFLOAD.EXE", u"App Paths\\bin\\evil.exe",
            u"App Paths\\bin", u"App Paths\\C:evil.exe", u"App Paths\\bin/evil.exe",
            u"App Paths\\.."})
        RegDeleteKeyW(key, stale);
      RegCloseKey(key);
    }
    if (c.registered) {
      ASSERT_TRUE(WriteText(HKEY_LOCAL_MACHINE, kAppPaths + c.registered, u"Path", c.folder));
    }
    Cfg_SetDownloadToolName(c.modelName);
    EXPECT_EQ(ToolPath(), c.expected);
  }
}

TEST_F(DownloadToolTest, path_that_does_not_fit_is_not_cut) {
  ASSERT_TRUE(WriteText(HKEY_LOCAL_MACHINE, kAppPaths + u"TONPRFLD.EXE", u"Path", u"C:\\Tools"));
  const std::u16string full = u"C:\\Tools\\TONPRFLD.EXE";
  EXPECT_EQ(ToolPath(static_cast<DWORD>(full.size() + 1)), full);
  EXPECT_EQ(ToolPath(static_cast<DWORD>(full.size())), u"");
  EXPECT_EQ(ToolPath(5), u"");
  // A folder stored without its terminator reads the same.
  const std::u16string bare = u"C:\\Tools";
  ASSERT_TRUE(WriteValue(HKEY_LOCAL_MACHINE, kAppPaths + u"TONPRFLD.EXE", u"Path", REG_SZ,
                         bare.data(), static_cast<DWORD>(bare.size() * 2)));
  EXPECT_EQ(ToolPath(), full);
  // A folder that is not text is no folder.
  DWORD number = 7;
  ASSERT_TRUE(
      WriteValue(HKEY_LOCAL_MACHINE, kAppPaths + u"TONPRFLD.EXE", u"Path", REG_DWORD, &number, 4));
  EXPECT_EQ(ToolPath(), u"");
}

// The tool lives in a folder with blanks in its name, so that a start that
// split the path at the first blank would name another program.
class InstalledToolTest : public UserStoreTest {
 protected:
  void SetUp() override {
    UserStoreTest::SetUp();
    WCHAR temp[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, temp);
    ASSERT_GT(n, 0u);
    folder_ = std::u16string(temp, n) + u"Tone Tools";
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    program_ = folder_ + u"\\TONPRFLD.EXE";
    HANDLE file = CreateFileW(program_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  void Register() {
    ASSERT_TRUE(WriteText(HKEY_LOCAL_MACHINE, kAppPaths + u"TONPRFLD.EXE", u"Path", folder_));
  }

  std::u16string folder_;
  std::u16string program_;
};

TEST_F(InstalledToolTest, export_tells_whether_the_tool_is_installed) {
  HMODULE library = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
  ASSERT_NE(library, nullptr) << GetLastError();
  using Installed = BOOL(WINAPI*)(void);
  auto installed = reinterpret_cast<Installed>(GetProcAddress(library, "IsInstalledDLManager"));
  ASSERT_NE(installed, nullptr);

  EXPECT_EQ(installed(), 0);  // not registered
  Register();
  EXPECT_EQ(installed(), 1);
  ASSERT_TRUE(DeleteFileW(program_.c_str()));
  EXPECT_EQ(installed(), 0);  // registered, file gone
  ASSERT_TRUE(CreateDirectoryW(program_.c_str(), nullptr));
  EXPECT_EQ(installed(), 0);  // the path names a folder
  FreeLibrary(library);
}

TEST_F(InstalledToolTest, launch_starts_the_full_path_as_the_program) {
  Register();
  ASSERT_TRUE(Cfg_LaunchProfileDownloadTool());
  ASSERT_EQ(Plat_GetProcessStartCount(), 1u);
  WCHAR program[MAX_PATH], line[MAX_PATH];
  DWORD inherit = 9, flags = 9;
  ASSERT_TRUE(Plat_GetProcessStart(0, program, MAX_PATH, line, MAX_PATH, &inherit, &flags));
  EXPECT_EQ(std::u16string(program), program_);
  EXPECT_EQ(std::u16string(line), u"");
  EXPECT_EQ(inherit, 0u);
  EXPECT_EQ(flags, 0u);
}

TEST_F(InstalledToolTest, launch_without_the_tool_or_with_a_failed_start_answers_zero) {
  EXPECT_FALSE(Cfg_LaunchProfileDownloadTool());  // not registered
  Register();
  ASSERT_TRUE(DeleteFileW(program_.c_str()));
  EXPECT_FALSE(Cfg_LaunchProfileDownloadTool());  // registered, file gone
  EXPECT_EQ(Plat_GetProcessStartCount(), 0u);

  HANDLE file = CreateFileW(program_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
  Plat_SetProcessStartFault(ERROR_ACCESS_DENIED);
  EXPECT_FALSE(Cfg_LaunchProfileDownloadTool());
  EXPECT_EQ(Plat_GetProcessStartCount(), 0u);
}

}  // namespace
}  // namespace user_store_test
