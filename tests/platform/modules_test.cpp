/*
 * Checks loading, counting and unloading of libraries, using small fixture libraries that log
 * their attach and detach. The fixture points an environment variable at a log in the test's own
 * folder, and the tests compare that log and the reference count after each step. Since the log
 * shows the order of events, the variable must be set before a library loads. Further tests cover
 * failure codes, hidden modules and exports, and module paths.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "tests/support/state_root.h"

using quarten_test::W;

namespace {

// Folder of the fixture libraries, given by the build. Its address also serves as one that lies
// outside the loaded libraries.
const std::string kFixtures = QUARTEN_MODFIX_DIR;

class ModuleLoader : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    // The base goes first, because root() is used on the next line.
    StateRootTest::SetUp();
    log_ = root() + "/modules.log";
    // The last argument overwrites the value an earlier test left, so lines do not land in that
    // test's log.
    setenv("QUARTEN_MODTEST_LOG", log_.c_str(), 1);
  }
  // Reads the file afresh at each call; a log not yet written reads as an empty string.
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string log_;
};

using LoadByName = HMODULE (*)(LPCWSTR);

TEST_F(ModuleLoader, bare_name_is_found_beside_the_caller_and_attaches_once) {
  HMODULE caller = LoadLibraryW(W(kFixtures + "/CALLER.DLL").c_str());
  ASSERT_NE(caller, nullptr);
  // The load has to be made from code inside CALLER.DLL: a bare name is looked up beside the
  // calling library, and the same name asked from the test program is not found.
  auto load = reinterpret_cast<LoadByName>(GetProcAddress(caller, "Caller_LoadByName"));
  ASSERT_NE(load, nullptr);

  HMODULE first = load(u"SIBLING.DLL");
  HMODULE second = load(u"sibling.dll");  // file names ignore case
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Log(), "SIBLING attach\n");
  // Two loads of one file count 2 but attach once. The first FreeLibrary takes the count to 1 and
  // logs nothing; the second takes it to 0 and detaches.
  EXPECT_EQ(Plat_GetModuleRefCount(u"SIBLING.DLL"), 2);

  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(first, "Sibling_Answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);

  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(Log(), "SIBLING attach\n");
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(Log(), "SIBLING attach\nSIBLING detach\n");
  EXPECT_EQ(Plat_GetModuleRefCount(u"SIBLING.DLL"), 0);
  EXPECT_TRUE(FreeLibrary(caller));
}

// A thread that holds its library keeps it loaded after the last loader
// lets it go; the library detaches as the thread ends, from outside its
// code. An address outside every library finds none.
TEST_F(ModuleLoader, a_thread_holding_its_library_lets_it_go_as_it_ends) {
  HMODULE sibling = LoadLibraryW(W(kFixtures + "/SIBLING.DLL").c_str());
  ASSERT_NE(sibling, nullptr);
  auto start =
      reinterpret_cast<HANDLE (*)(HANDLE)>(GetProcAddress(sibling, "Sibling_StartHeldWorker"));
  ASSERT_NE(start, nullptr);
  HMODULE found = nullptr;
  // With the from-address flag the name parameter carries an address, here that of an exported
  // function. The unchanged-refcount flag keeps the count at 1, so this lookup needs no
  // FreeLibrary.
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(start), &found));
  EXPECT_EQ(found, sibling);
  EXPECT_EQ(Plat_GetModuleRefCount(u"SIBLING.DLL"), 1);
  EXPECT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                  reinterpret_cast<LPCWSTR>(&kFixtures), &found));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // The variable still held the sibling from the lookup before, so null here proves that a failed
  // lookup clears it.
  EXPECT_EQ(found, nullptr);

  // Manual reset and not signalled, so the worker stays alive until the test lets it go.
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = start(release);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(Plat_GetModuleRefCount(u"SIBLING.DLL"), 2);
  // The count falls from 2 to 1. The loader's reference must go before the event is set, otherwise
  // the worker's own hold would not be what keeps the library in memory. From here on neither the
  // handle nor its exports may be used.
  EXPECT_TRUE(FreeLibrary(sibling));
  EXPECT_EQ(Log(), "SIBLING attach\n");  // the worker holds it

  SetEvent(release);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // Read right after the wait, so the detach must be finished by the time the thread's handle is
  // signalled.
  EXPECT_EQ(Log(), "SIBLING attach\nSIBLING worker ends\nSIBLING detach\n");
  EXPECT_EQ(Plat_GetModuleRefCount(u"SIBLING.DLL"), 0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  // The exit code outlives the library whose code returned it.
  EXPECT_EQ(code, 7u);
  CloseHandle(thread);
  CloseHandle(release);
}

TEST_F(ModuleLoader, missing_library_and_missing_export_answer_their_codes) {
  // Cleared so that the code checked below can only come from the load.
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"NOSUCH.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // Not beside the test program: a bare name does not reach the fixtures.
  EXPECT_EQ(LoadLibraryW(u"SIBLING.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  HMODULE sibling = LoadLibraryW(W(kFixtures + "/SIBLING.DLL").c_str());
  ASSERT_NE(sibling, nullptr);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(sibling, "Sibling_Question"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // What the library links against is not one of its exports.
  EXPECT_EQ(GetProcAddress(sibling, "LoadLibraryW"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  FreeLibrary(sibling);
}

TEST_F(ModuleLoader, hidden_library_and_hidden_export_look_missing) {
  // Hidden under one spelling and shown again under another, as module names ignore case. It has
  // to be shown again before the second half can load it.
  Plat_HideModule(u"sibling.dll", TRUE);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(W(kFixtures + "/SIBLING.DLL").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  Plat_HideModule(u"SIBLING.DLL", FALSE);

  Plat_HideExport(u"SIBLING.DLL", "Sibling_Answer", TRUE);
  HMODULE sibling = LoadLibraryW(W(kFixtures + "/SIBLING.DLL").c_str());
  ASSERT_NE(sibling, nullptr);
  EXPECT_EQ(GetProcAddress(sibling, "Sibling_Answer"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // Another export is still found, so hiding works by single name and not on the whole library.
  EXPECT_NE(GetProcAddress(sibling, "DllMain"), nullptr);
  FreeLibrary(sibling);
}

TEST_F(ModuleLoader, refused_attach_is_detached_and_fails_the_load) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(W(kFixtures + "/REFUSER.DLL").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  // The library gets its detach call even though it refused to attach, and the load leaves no
  // reference behind, so there is nothing to free.
  EXPECT_EQ(Log(), "REFUSER attach\nREFUSER detach\n");
  EXPECT_EQ(Plat_GetModuleRefCount(u"REFUSER.DLL"), 0);
}

TEST_F(ModuleLoader, module_file_name_and_sibling_path_by_replacing_the_file_name) {
  HMODULE sibling = LoadLibraryW(W(kFixtures + "/SIBLING.DLL").c_str());
  ASSERT_NE(sibling, nullptr);
  WCHAR path[MAX_PATH];
  DWORD n = GetModuleFileNameW(sibling, path, MAX_PATH);
  // The length leaves out the terminator. More than 12 characters are needed for the cuts below,
  // 12 being the slash and the 11 of SIBLING.DLL; cutting only 11 keeps the slash for the new
  // name.
  ASSERT_GT(n, 12u);
  std::u16string text(path, n);
  EXPECT_EQ(text.substr(text.size() - 12), u"/SIBLING.DLL");
  // The driver finds a sibling by replacing the last 12 characters of its path.
  std::u16string other = text.substr(0, text.size() - 11) + u"CALLER.DLL";
  HMODULE caller = LoadLibraryW(other.c_str());
  EXPECT_NE(caller, nullptr);
  FreeLibrary(caller);

  WCHAR tiny[5];
  SetLastError(0);
  // A cut path answers the buffer size, not the length needed: 4 characters and a terminator in
  // tiny[4], with the error code as the sign of the cut.
  EXPECT_EQ(GetModuleFileNameW(sibling, tiny, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(tiny[4], 0);
  char narrow[MAX_PATH];
  // The lengths agree as long as each character of the path takes one byte in the ANSI code page.
  EXPECT_EQ(GetModuleFileNameA(sibling, narrow, MAX_PATH), n);
  FreeLibrary(sibling);
}

TEST_F(ModuleLoader, ansi_module_path_opens_with_the_ansi_file_calls) {
  // A folder name outside ASCII: the 8-bit path must round-trip through the
  // ANSI code page, as the font library opens the model file that way.
  std::string folder = root() + "/caf\xc3\xa9";
  // The folder is named in UTF-8, where the last letter is the two bytes C3 A9; in the 8-bit path
  // it must be the single byte E9. The library is copied there so that its own path holds that
  // letter.
  ASSERT_TRUE(CreateDirectoryW(W(folder).c_str(), nullptr));
  ASSERT_TRUE(
      CopyFileW(W(kFixtures + "/SIBLING.DLL").c_str(), W(folder + "/SIBLING.DLL").c_str(), FALSE));
  HMODULE sibling = LoadLibraryW(W(folder + "/SIBLING.DLL").c_str());
  ASSERT_NE(sibling, nullptr);
  char narrow[MAX_PATH];
  DWORD n = GetModuleFileNameA(sibling, narrow, MAX_PATH);
  ASSERT_GT(n, 0u);
  EXPECT_NE(std::string(narrow, n).find("caf\xe9/SIBLING.DLL"),
            std::string::npos);  // code page 1252
  // Opens the very bytes the module call gave, so the conversion back must lead to the same file.
  HANDLE file =
      CreateFileA(narrow, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  FreeLibrary(sibling);
}

TEST_F(ModuleLoader, system_libraries_come_from_the_platform_layer) {
  HMODULE advapi = LoadLibraryW(u"ADVAPI32.DLL");
  ASSERT_NE(advapi, nullptr);
  auto getLastError = reinterpret_cast<DWORD (*)()>(GetProcAddress(advapi, "GetLastError"));
  ASSERT_NE(getLastError, nullptr);
  // Set directly before the call through the library's pointer: both must reach the same
  // last-error value, and another platform call in between could change it.
  SetLastError(77);
  EXPECT_EQ(getLastError(), 77u);
  EXPECT_TRUE(FreeLibrary(advapi));
}

}  // namespace
