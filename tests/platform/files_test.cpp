/*
 * Checks that the Windows file calls behave as Windows programs expect while working on a POSIX
 * file system. Tests reach the same file from two sides: through the Win32 functions, and through
 * native calls such as stat, mkfifo or std::filesystem on the path below root(). This shows where
 * drive, network and temporary paths really end up. Failures are judged by the code from
 * GetLastError, which has to be read before another call can change it. Read-only folders and a
 * full disk are simulated by process controls that a test must reset when it is done.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include <string>
#include <vector>

#include "platform/files_control.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_temp_file.h"
#include "tests/support/state_root.h"

using quarten_test::U8;
using quarten_test::W;

namespace {

// The fixture supplies root(), the folder that drive, network and temporary paths are placed
// under. Several tests create the same folder, such as C:\Forms, and require that to succeed, so
// they rely on starting without leftovers.
class Files : public quarten_test::StateRootTest {};

TEST_F(Files, write_truncate_and_read_back) {
  std::u16string path = W(root() + "/temp/data.bin");
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_LT(reinterpret_cast<uintptr_t>(file), 0x80000000u);  // fits a 4-byte slot
  const char text[] = "0123456789";
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, text, 10, &written, nullptr));
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(GetFileSize(file, nullptr), 10u);
  // The position decides where SetEndOfFile cuts: the file keeps the 4 bytes "0123".
  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  ASSERT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, nullptr), 4u);
  // Two back from the end of 4 bytes is position 2, so the read below asks for 16 bytes and
  // succeeds with the remaining "23".
  EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), 2u);
  char back[16] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(file, back, sizeof back, &read, nullptr));
  EXPECT_EQ(std::string(back, read), "23");
  // Reading at the end is a success that delivers nothing.
  ASSERT_TRUE(ReadFile(file, back, sizeof back, &read, nullptr));
  EXPECT_EQ(read, 0u);
  EXPECT_TRUE(CloseHandle(file));
  // The first close must retire the handle, so that a second one is refused instead of closing
  // something else.
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A file's name is found whatever the case it is written in, as on the
// Windows file system: the name as written first, then a name of its
// folder that differs only in case. A name neither finds is still missing,
// and a new file keeps the case it was created with.
TEST_F(Files, names_are_found_regardless_of_case) {
  const std::string folder = root() + "/temp";
  // The files are made natively, past the platform layer, because two names that differ only in
  // case could not both be created through it. The host file system must tell case apart for this
  // test.
  std::ofstream(folder + "/brochure.zsf") << "lower";
  std::ofstream(folder + "/Brochure.ZSF") << "upper";
  std::ofstream(folder + "/poster.Zsf") << "mixed";
  // Returns the content of the file so that the caller can tell which one was opened. The failing
  // branch makes no further file call, which leaves the error of CreateFileW for the GetLastError
  // check after the missing name.
  const auto read = [&](const std::string& name) {
    HANDLE file = CreateFileW(W(folder + "/" + name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string("missing");
    char text[16] = {};
    DWORD n = 0;
    ReadFile(file, text, sizeof text - 1, &n, nullptr);
    CloseHandle(file);
    return std::string(text, n);
  };
  EXPECT_EQ(read("brochure.zsf"), "lower") << "the name as written comes first";
  EXPECT_EQ(read("Brochure.ZSF"), "upper");
  // No file has this exact name, so the search by case settles on poster.Zsf, the one candidate.
  EXPECT_EQ(read("POSTER.ZSF"), "mixed");
  EXPECT_EQ(read("poster.zsf"), "mixed");
  EXPECT_EQ(read("leaflet.zsf"), "missing");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_NE(GetFileAttributesW(W(folder + "/POSTER.zSF").c_str()), INVALID_FILE_ATTRIBUTES);
  // The search ignores case but still compares the whole name: without its extension, POSTER
  // matches nothing.
  EXPECT_EQ(GetFileAttributesW(W(folder + "/POSTER").c_str()), INVALID_FILE_ATTRIBUTES);
  HANDLE made = CreateFileW(W(folder + "/New.ZSF").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  // Checked natively, since a lookup through the platform would also accept a name in another
  // case.
  EXPECT_TRUE(std::filesystem::exists(folder + "/New.ZSF"));
  EXPECT_EQ(CreateFileW(W(folder + "/new.zsf").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE)
      << "the same name in another case is the same file";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
}

TEST_F(Files, open_errors_answer_windows_codes) {
  struct Case {
    std::string path;
    DWORD disposition;
    DWORD error;
  } cases[] = {
      {"/temp/missing.bin", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {"/nofolder/missing.bin", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {"/temp/exists.bin", CREATE_NEW, ERROR_FILE_EXISTS},
      {"/temp", OPEN_EXISTING, ERROR_ACCESS_DENIED},
  };
  // Made before the loop because the CREATE_NEW case needs a file that is already there.
  HANDLE made = CreateFileW(W(root() + "/temp/exists.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Clears the code left by the previous case, so that a call which fails without setting an
    // error is noticed.
    SetLastError(0);
    EXPECT_EQ(CreateFileW(W(root() + c.path).c_str(), GENERIC_READ, 0, nullptr, c.disposition, 0,
                          nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(Files, network_paths_live_under_the_state_root_by_server_and_share) {
  EXPECT_EQ(GetFileAttributesW(u"\\\\hub\\forms"), INVALID_FILE_ATTRIBUTES) << "no share yet";
  // The server and the share are plain folders here, and the server has to be made first as the
  // parent of the share.
  ASSERT_TRUE(CreateDirectoryW(u"\\\\hub", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"\\\\hub\\forms", nullptr));
  HANDLE file =
      CreateFileW(u"\\\\hub\\forms\\one.zfo", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  struct stat st {};
  // The two leading backslashes become the folder unc, followed by server, share and file.
  EXPECT_EQ(stat((root() + "/unc/hub/forms/one.zfo").c_str(), &st), 0);
  // The device namespace is not a network path.
  EXPECT_EQ(stat((root() + "/unc/?").c_str(), &st), -1);
  EXPECT_EQ(GetFileAttributesW(u"\\\\?\\hub\\forms\\one.zfo"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Files, drive_paths_live_under_the_state_root_and_delete_on_close) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr));
  HANDLE file =
      CreateFileW(u"C:\\Forms\\one.zfo", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  struct stat st {};
  // The drive letter becomes the folder drive_c, and the rest of the path keeps its case.
  EXPECT_EQ(stat((root() + "/drive_c/Forms/one.zfo").c_str(), &st), 0);
  // A small drive letter and forward slashes lead to the same file.
  EXPECT_NE(GetFileAttributesW(u"c:/Forms/one.zfo"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(DeleteFileW(u"C:\\Forms\\one.zfo"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\Forms\\one.zfo"), INVALID_FILE_ATTRIBUTES);

  // A file deleted on close has no name once open, so that a process
  // that dies with it open leaves nothing behind; the handle keeps it.
  HANDLE temp = CreateFileW(u"C:\\Forms\\scratch.tmp", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(temp, INVALID_HANDLE_VALUE);
  // The name is already gone while the handle is open. Writing, rewinding and reading through the
  // handle must work all the same.
  EXPECT_EQ(GetFileAttributesW(u"C:\\Forms\\scratch.tmp"), INVALID_FILE_ATTRIBUTES);
  DWORD done = 0;
  char back[5] = {};
  ASSERT_TRUE(WriteFile(temp, "kept", 4, &done, nullptr));
  // Writing left the position at 4, behind the data, so it has to go back to the start before the
  // read.
  ASSERT_NE(SetFilePointer(temp, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  ASSERT_TRUE(ReadFile(temp, back, 4, &done, nullptr));
  EXPECT_STREQ(back, "kept");
  CloseHandle(temp);
  EXPECT_EQ(GetFileAttributesW(u"C:\\Forms\\scratch.tmp"), INVALID_FILE_ATTRIBUTES);
}

// A name component with a control character or one of < > : " | ? * names
// no file: creating, moving to it and making a folder of it are refused with
// ERROR_INVALID_NAME, and nothing is made. A drive, the device prefix and a
// search pattern's wildcards are no such component.
TEST_F(Files, names_the_system_refuses_make_nothing) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr));
  // This file is moved to the name of each case in turn. An accepted move is undone at once, so
  // that the next case finds the source in place.
  const std::u16string source = u"C:\\Forms\\source.zfo";
  HANDLE made = CreateFileW(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  // taken tells whether the name is accepted. The refused ones place the bad character in the file
  // name, in a folder, behind the device prefix, in a share and in a native path, since a check of
  // the last component alone would miss some of them.
  const struct {
    std::u16string name;
    bool taken;
  } cases[] = {
      {u"C:\\Forms\\plain.zfo", true},       {u"c:/Forms/with space, #1 & (copy).zfo", true},
      {u"C:\\Forms\\Form \u4E00.zfo", true}, {W(root() + "/temp/native.zfo"), true},
      {u"C:\\Forms\\a\r\nb.zfo", false},     {u"C:\\Forms\\a\tb.zfo", false},
      {u"C:\\Forms\\a\x1F.zfo", false},      {u"C:\\Forms\\a\"b\".zfo", false},
      {u"C:\\Forms\\a*.zfo", false},         {u"C:\\Forms\\a?.zfo", false},
      {u"C:\\Forms\\<a>.zfo", false},        {u"C:\\Forms\\a|b.zfo", false},
      {u"C:\\Forms\\a.zfo:stream", false},   {u"C:\\Fo*rms\\a.zfo", false},
      {u"C:\\Forms\\a\nb\\c.zfo", false},    {u"\\\\?\\C:\\Forms\\a*.zfo", false},
      {u"\\\\hub\\fo|rms\\a.zfo", false},    {W(root() + "/temp/a?b.zfo"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.name));
    // The suffix keeps the folder apart from the file of the same case, while a refused name stays
    // refused because its bad character is still in it.
    const std::u16string folder = c.name + u".d";
    SetLastError(NO_ERROR);
    HANDLE file = CreateFileW(c.name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.taken) << "create";
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      // The target must be free again, because the move below is made without permission to
      // replace.
      EXPECT_TRUE(DeleteFileW(c.name.c_str()));
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME)) << "create";
    }
    EXPECT_EQ(MoveFileExW(source.c_str(), c.name.c_str(), 0) != FALSE, c.taken) << "move";
    if (c.taken) {
      EXPECT_TRUE(MoveFileExW(c.name.c_str(), source.c_str(), 0));
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME)) << "move";
      // A refused move must leave the source where it was.
      EXPECT_NE(GetFileAttributesW(source.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    // Folders that were made are not removed. They are what the listing after the loop expects to
    // find.
    EXPECT_EQ(CreateDirectoryW(folder.c_str(), nullptr) != FALSE, c.taken) << "make a folder";
    if (!c.taken) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME)) << "make a folder";
      // Looking the name up is refused with the same code, rather than being reported as a file
      // that is missing.
      EXPECT_EQ(GetFileAttributesW(c.name.c_str()), INVALID_FILE_ATTRIBUTES);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME)) << "look up";
    }
  }
  // Only what the taken names made is there.
  std::vector<std::string> left;
  // Both places are listed natively, so a file made under a mangled name would show up as well.
  // The expected rest is the source and one .d folder for each of the four accepted names.
  for (const std::string& folder : {root() + "/drive_c/Forms", root() + "/temp"})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      left.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before comparing. The order
  // is by byte, which puts the capital F first.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left,
            (std::vector<std::string>{"Form \xE4\xB8\x80.zfo.d", "native.zfo.d", "plain.zfo.d",
                                      "source.zfo", "with space, #1 & (copy).zfo.d"}));

  // A search pattern takes wildcards in its last name only.
  WIN32_FIND_DATAW found{};
  // The question mark stands for one character, the r of source, and the star for the extension.
  HANDLE find = FindFirstFileW(u"C:\\Forms\\sou?ce.*", &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(U8(found.cFileName), "source.zfo");
  FindClose(find);
  // The first pattern has a wildcard in a folder, the second a bar in the last name, the third a
  // carriage return. A wildcard in the last name does not excuse the other characters.
  for (const char16_t* pattern : {u"C:\\F*\\*.zfo", u"C:\\Forms\\a|*.zfo", u"C:\\Forms\\\r*"}) {
    SCOPED_TRACE(U8(pattern));
    EXPECT_EQ(FindFirstFileW(pattern, &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  }
  // The device prefix is no name: a path behind it is looked up as usual.
  EXPECT_EQ(GetFileAttributesW(u"\\\\?\\hub\\forms\\one.zfo"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

TEST_F(Files, temp_path_ends_with_a_separator_and_reports_the_size_it_needs) {
  WCHAR path[MAX_PATH];
  // On success the result is the length without the terminator, so path[n - 1] is the last
  // character.
  DWORD n = GetTempPathW(MAX_PATH, path);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(path[n - 1], u'/');
  EXPECT_EQ(quarten_test::U8(std::u16string(path, n)), root() + "/temp/");
  WCHAR tiny[4];
  // A buffer that is too small yields the size needed including the terminator, hence one more
  // than the length above.
  EXPECT_EQ(GetTempPathW(4, tiny), n + 1);
}

TEST_F(Files, temp_file_names_are_new_files_of_the_prefix) {
  WCHAR folder[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
  const std::string temp = quarten_test::U8(folder);
  WCHAR first[MAX_PATH] = {}, second[MAX_PATH] = {};
  // Number 0 asks the call to pick a free number and create the file. Of the prefix "datum" just
  // the first three letters are used, so both calls compete for names beginning with dat and must
  // still get different numbers.
  const UINT a = GetTempFileNameW(folder, u"datum", 0, first);
  const UINT b = GetTempFileNameW(folder, u"dat", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  const std::string name = quarten_test::U8(first);
  EXPECT_TRUE(std::regex_match(name, std::regex(temp + "dat[0-9A-F]{4}\\.tmp"))) << name;
  struct stat made {};
  // lstat does not follow a symbolic link, so the check for a regular file applies to the name
  // itself.
  ASSERT_EQ(lstat(name.c_str(), &made), 0) << "the name's file is made";
  EXPECT_TRUE(S_ISREG(made.st_mode));
  EXPECT_EQ(made.st_size, 0);
  // A number given only builds the name; a folder without a separator gets one.
  WCHAR built[MAX_PATH] = {};
  // The given number is returned unchanged and written as four hexadecimal digits. The separator
  // added to the folder is a backslash, unlike the slash that ends the temporary path.
  EXPECT_EQ(GetTempFileNameW(W(root() + "/temp").c_str(), u"x", 0x1A2B, built), 0x1A2Bu);
  EXPECT_EQ(quarten_test::U8(built), root() + "/temp\\x1A2B.tmp");
  EXPECT_FALSE(std::filesystem::exists(temp + "x1A2B.tmp"));
  // With number 0 a file has to be created, so a folder that does not exist makes the call fail
  // with 0, as does a null folder.
  EXPECT_EQ(GetTempFileNameW(W(root() + "/missing").c_str(), u"dat", 0, built), 0u);
  EXPECT_EQ(GetTempFileNameW(nullptr, u"dat", 0, built), 0u);
}

// A pipe where a file is expected must neither hold the caller up (no
// writer ever comes) nor be read as a file.
TEST_F(Files, a_pipe_is_not_opened_as_a_file) {
  const std::string pipe = root() + "/temp/pipe.tmp";
  std::filesystem::create_directories(root() + "/temp");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // On POSIX, opening a pipe for reading normally waits until a writer opens it. None does here,
  // so without a check of the file type the test would hang at this call instead of failing.
  HANDLE h = CreateFileW(W(pipe).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // An ordinary file still reads as it did, also after the check.
  const std::string file = root() + "/temp/plain.tmp";
  HANDLE w = CreateFileW(W(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(w, "abc", 3, &n, nullptr));
  CloseHandle(w);
  HANDLE r = CreateFileW(W(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(r, INVALID_HANDLE_VALUE);
  char text[8] = {};
  EXPECT_TRUE(ReadFile(r, text, sizeof text, &n, nullptr));
  EXPECT_EQ(std::string(text, n), "abc");
  CloseHandle(r);
}

TEST_F(Files, move_replaces_only_when_asked) {
  std::u16string a = W(root() + "/temp/a"), b = W(root() + "/temp/b");
  // Both texts are three characters long, so the content read at the end tells which file
  // survived.
  for (const auto& [path, text] : {std::pair{a, "new"}, std::pair{b, "old"}}) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteFile(f, text, 3, nullptr, nullptr));
    CloseHandle(f);
  }
  // A plain move onto an existing name is refused and leaves both files alone, which the second
  // attempt relies on.
  EXPECT_FALSE(MoveFileW(a.c_str(), b.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(
      MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(GetFileAttributesW(a.c_str()), INVALID_FILE_ATTRIBUTES);
  HANDLE f = CreateFileW(b.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // Three bytes are read into four, and the zero left at the end terminates the string for the
  // comparison.
  char read[4] = {};
  ASSERT_TRUE(ReadFile(f, read, 3, nullptr, nullptr));
  CloseHandle(f);
  EXPECT_STREQ(read, "new");
}

TEST_F(Files, read_only_folder_and_full_disk_refuse_writes) {
  std::string folder = root() + "/temp/locked";
  ASSERT_TRUE(CreateDirectoryW(W(folder).c_str(), nullptr));
  std::u16string kept = W(folder + "/kept"), other = W(root() + "/temp/other");
  // Both files must exist before the folder is locked: kept is the target of the refused calls,
  // and other lies outside as the source of the move.
  HANDLE f = CreateFileW(kept.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  CloseHandle(f);
  f = CreateFileW(other.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  CloseHandle(f);
  Plat_SetFolderReadOnly(W(folder).c_str(), TRUE);
  // The attempts run while this table is initialised, in the order written, and the loop below
  // merely reports them. The lock must therefore already be set. The move starts outside the
  // folder, so its refusal comes from the target's side.
  struct {
    const char* what;
    bool done;
  } refused[] = {
      {"create", CreateFileW(W(folder + "/new").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                             nullptr) != INVALID_HANDLE_VALUE},
      {"open for writing", CreateFileW(kept.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                       nullptr) != INVALID_HANDLE_VALUE},
      {"delete", DeleteFileW(kept.c_str()) != FALSE},
      {"move in", MoveFileExW(other.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE},
      {"make a folder", CreateDirectoryW(W(folder + "/sub").c_str(), nullptr) != FALSE},
  };
  for (const auto& r : refused) EXPECT_FALSE(r.done) << r.what;
  f = CreateFileW(kept.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(f, INVALID_HANDLE_VALUE);  // reading still works
  CloseHandle(f);

  // Lifts the lock, so that the second half tests the write fault alone.
  Plat_ResetFileControls();
  // The fault leaves room for 4 bytes. The first write takes 3, the second fits 1 of its 3 and
  // then fails, so written is 1 although the call returns FALSE.
  Plat_SetFileWriteFault(4);
  f = CreateFileW(other.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(f, "abc", 3, &written, nullptr));
  EXPECT_FALSE(WriteFile(f, "def", 3, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(written, 1u);
  CloseHandle(f);
  // The fault is not tied to the handle, so it has to be cleared here or writes made later would
  // run into it.
  Plat_ResetFileControls();
}

}  // namespace
