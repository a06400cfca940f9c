// Initialisation files read by GetPrivateProfileStringW: values, defaults,
// the lists of sections and keys, cut results and the three encodings; and
// changed by WritePrivateProfileStringW and WritePrivateProfileSectionW,
// which keep the rest of the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_file_info.h"
#include "platform/win_profile.h"
#include "tests/support/state_root.h"

using quarten_test::W;

namespace {

class ProfileStrings : public quarten_test::StateRootTest {
 protected:
  std::u16string Write(const std::string& name, const std::string& bytes) {
    const std::string path = root() + "/temp/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return W(path);
  }
  std::string Bytes(const std::u16string& file) {
    std::ifstream in(std::string(file.begin(), file.end()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::u16string Read(const std::u16string& file, const char16_t* section, const char16_t* key,
                      const char16_t* fallback, DWORD size = 64, DWORD* answer = nullptr) {
    WCHAR out[64] = {};
    DWORD n = GetPrivateProfileStringW(section, key, fallback, out, size, file.c_str());
    if (answer) *answer = n;
    return std::u16string(out, n);
  }
};

TEST_F(ProfileStrings, values_by_section_and_key_without_regard_to_case) {
  const std::u16string file = Write("a.ini",
                                    "; comment\r\n"
                                    "[Forms]\r\n"
                                    "  Logo = first.frm  \r\n"
                                    "Quoted=\"  padded  \"\r\n"
                                    "Empty=\r\n"
                                    "[Other]\r\n"
                                    "Logo=second.frm\r\n");
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* fallback;
    std::u16string expected;
  } cases[] = {
      {u"Forms", u"Logo", u"x", u"first.frm"},
      {u"FORMS", u"logo", u"x", u"first.frm"},
      {u"Other", u"Logo", u"x", u"second.frm"},
      {u"Forms", u"Quoted", u"x", u"  padded  "},
      {u"Forms", u"Empty", u"x", u""},
      {u"Forms", u"Missing", u"Default01  ", u"Default01"},
      {u"Nowhere", u"Logo", nullptr, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read(file, c.section, c.key, c.fallback), c.expected)
        << std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key));
  EXPECT_EQ(Read(W(root() + "/temp/none.ini"), u"Forms", u"Logo", u"Default02"), u"Default02");
}

TEST_F(ProfileStrings, lists_and_cut_results) {
  const std::u16string file = Write("b.ini", "[One]\nA=1\nBB=2\n[Two]\n");
  DWORD n = 0;
  EXPECT_EQ(Read(file, nullptr, nullptr, u"x", 64, &n), std::u16string(u"One\0Two\0", 8));
  EXPECT_EQ(Read(file, u"One", nullptr, u"x", 64, &n), std::u16string(u"A\0BB\0", 5));
  // A value cut to the buffer answers size - 1, a cut list size - 2.
  EXPECT_EQ(Read(file, u"Two", u"Key", u"abcdef", 4, &n), u"abc");
  EXPECT_EQ(n, 3u);
  Read(file, nullptr, nullptr, nullptr, 5, &n);
  EXPECT_EQ(n, 3u);
}

TEST_F(ProfileStrings, utf16_and_utf8_files_with_their_marks) {
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[S]\r\nK=v\r\n")) utf16 += std::string{c, '\0'};
  EXPECT_EQ(Read(Write("u16.ini", utf16), u"S", u"K", u"x"), u"v");
  EXPECT_EQ(Read(Write("u8.ini", "\xEF\xBB\xBF[S]\nK=\xE6\x97\xA5\n"), u"S", u"K", u"x"),
            u"\u65E5");
}

// Each edit changes one line; comments, other sections, blank lines and
// line ends stay byte for byte.
TEST_F(ProfileStrings, writes_change_one_line_and_keep_the_rest) {
  const std::string original =
      "\xEF\xBB\xBF; settings\r\n"
      "[Main]\r\n"
      "Name = Office\r\n"
      "\r\n"
      "[MyTab_Arrangement]\r\n"
      "MyTab_Left01=5\r\n"
      "MyTab_Left02=6\r\n"
      "\r\n"
      "[Tail]\r\n"
      "X=1\r\n";
  struct Case {
    const char* what;
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
    std::string expected;  // the file after the edit, without its mark
  } cases[] = {
      {"replace", u"mytab_arrangement", u"MYTAB_LEFT02", u"7",
       "; settings\r\n[Main]\r\nName = Office\r\n\r\n[MyTab_Arrangement]\r\nMyTab_Left01=5\r\n"
       "MYTAB_LEFT02=7\r\n\r\n[Tail]\r\nX=1\r\n"},
      {"add after the last key", u"MyTab_Arrangement", u"MyTab_Right01", u"8",
       "; settings\r\n[Main]\r\nName = Office\r\n\r\n[MyTab_Arrangement]\r\nMyTab_Left01=5\r\n"
       "MyTab_Left02=6\r\nMyTab_Right01=8\r\n\r\n[Tail]\r\nX=1\r\n"},
      {"remove a key", u"MyTab_Arrangement", u"MyTab_Left01", nullptr,
       "; settings\r\n[Main]\r\nName = Office\r\n\r\n[MyTab_Arrangement]\r\nMyTab_Left02=6\r\n"
       "\r\n[Tail]\r\nX=1\r\n"},
      {"remove a section", u"MyTab_Arrangement", nullptr, nullptr,
       "; settings\r\n[Main]\r\nName = Office\r\n\r\n[Tail]\r\nX=1\r\n"},
      {"add a section", u"MyTab_Management", u"Type", u"2",
       "; settings\r\n[Main]\r\nName = Office\r\n\r\n[MyTab_Arrangement]\r\nMyTab_Left01=5\r\n"
       "MyTab_Left02=6\r\n\r\n[Tail]\r\nX=1\r\n[MyTab_Management]\r\nType=2\r\n"},
      {"remove what is not there", u"Nowhere", nullptr, nullptr, original.substr(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string file = Write("w.ini", original);
    EXPECT_TRUE(WritePrivateProfileStringW(c.section, c.key, c.value, file.c_str()));
    EXPECT_EQ(Bytes(file), "\xEF\xBB\xBF" + c.expected);
  }
}

// A section write puts its lines in place of all the first section of the
// name held (comments and blank lines included), or adds the section at the
// end; the rest of the file stays byte for byte.
TEST_F(ProfileStrings, section_writes_replace_the_lines_of_one_section) {
  const std::string original =
      "\xEF\xBB\xBF; settings\r\n"
      "[MyTab_Arrangement]\r\n"
      "MyTab_Left01=5\r\n"
      "; old\r\n"
      "\r\n"
      "[Tail]\r\n"
      "X=1\r\n"
      "[MyTab_Arrangement]\r\n"
      "MyTab_Left02=6";
  struct Case {
    const char* what;
    const char16_t* section;
    std::vector<std::u16string> lines;
    std::string expected;  // the file after the write, without its mark
  } cases[] = {
      {"replace the first",
       u"mytab_arrangement",
       {u"Is_MyTab_Arrangement=1", u"A=2"},
       "; settings\r\n[MyTab_Arrangement]\r\nIs_MyTab_Arrangement=1\r\nA=2\r\n[Tail]\r\nX=1\r\n"
       "[MyTab_Arrangement]\r\nMyTab_Left02=6"},
      {"empty it",
       u"Tail",
       {},
       "; settings\r\n[MyTab_Arrangement]\r\nMyTab_Left01=5\r\n; old\r\n\r\n[Tail]\r\n"
       "[MyTab_Arrangement]\r\nMyTab_Left02=6"},
      {"add at the end",
       u"MyTab_Management",
       {u"Type=2"},
       original.substr(3) + "\r\n[MyTab_Management]\r\nType=2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string file = Write("s.ini", original);
    std::u16string list;  // each line terminated; c_str() ends the list
    for (const std::u16string& line : c.lines) list.append(line).push_back(u'\0');
    EXPECT_TRUE(WritePrivateProfileSectionW(c.section, list.c_str(), file.c_str()));
    EXPECT_EQ(Bytes(file), "\xEF\xBB\xBF" + c.expected);
  }
  // A header that ends the file gets a line end before its new lines; the
  // file keeps its UTF-16 form.
  const std::u16string wide = Write("u.ini", std::string("\xFF\xFE[\0S\0]\0", 8));
  EXPECT_TRUE(WritePrivateProfileSectionW(u"S", u"K=1\0", wide.c_str()));
  EXPECT_EQ(Bytes(wide), std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0001\0\r\0\n\0", 22));
  EXPECT_EQ(Read(wide, u"S", u"K", u"x"), u"1");

  EXPECT_FALSE(WritePrivateProfileSectionW(nullptr, u"", wide.c_str()));
  EXPECT_FALSE(WritePrivateProfileSectionW(u"S", nullptr, wide.c_str()));
  EXPECT_FALSE(WritePrivateProfileSectionW(u"S", u"", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ProfileStrings, written_values_read_back_in_every_encoding) {
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[S]\r\nK=v\r\n")) utf16 += std::string{c, '\0'};
  struct Case {
    std::u16string file;
    std::string head;  // how the file begins after the writes
  } cases[] = {
      {Write("e16.ini", utf16), "\xFF\xFE[\0"},
      {Write("e8.ini", "\xEF\xBB\xBF[S]\r\n"), "\xEF\xBB\xBF["},
      {Write("ansi.ini", "[S]\nK=v"), "[S]\nK=v\r\n"},
      {W(root() + "/temp/new.ini"), "\xEF\xBB\xBF[S]\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file.begin(), c.file.end()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Day", u"\u00E9", c.file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"T", u"N", u"-12", c.file.c_str()));
    EXPECT_EQ(Read(c.file, u"S", u"Day", u"x"), u"\u00E9");
    EXPECT_EQ(GetPrivateProfileIntW(u"T", u"N", 5, c.file.c_str()), static_cast<UINT>(-12));
    EXPECT_EQ(Bytes(c.file).substr(0, c.head.size()), c.head);
  }
}

TEST_F(ProfileStrings, numbers_read_as_decimal_with_the_default_for_a_missing_key) {
  const std::u16string file = Write("n.ini", "[N]\r\nA=12\r\nB= -3 \r\nC=x7\r\nD=\r\nE=9z\r\n");
  struct Case {
    const char16_t* key;
    UINT expected;
  } cases[] = {{u"A", 12},      {u"B", static_cast<UINT>(-3)}, {u"C", 0}, {u"D", 0}, {u"E", 9},
               {u"Missing", 77}};
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileIntW(u"N", c.key, 77, file.c_str()), c.expected);
  EXPECT_EQ(GetPrivateProfileIntW(u"N", u"A", 77, W(root() + "/temp/none.ini").c_str()), 77u);
}

// The file is replaced whole: when the new file cannot be made, the old one
// stays and the call fails.
TEST_F(ProfileStrings, a_failed_write_leaves_the_file_whole) {
  const std::u16string file = Write("keep.ini", "[S]\r\nK=v\r\n");
  const std::string folder = root() + "/temp/locked";
  std::filesystem::create_directory(folder);
  const std::u16string inside = W(folder + "/x.ini");
  std::filesystem::remove_all(folder);  // the folder is gone: nothing can be written there
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"w", inside.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"w", file.c_str()));
  EXPECT_EQ(Bytes(file), "[S]\r\nK=w\r\n");
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"w", nullptr));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root() + "/temp")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);  // no temporary file left behind
}

// A rewrite goes through a new file whose name no one can know: a link
// planted at the name the writer once used (the process id) is neither
// written through nor replaced. The new file is owner-only; a rewrite keeps
// the file's own permission bits.
TEST_F(ProfileStrings, rewrites_follow_no_planted_link_and_keep_the_permissions) {
  const mode_t saved = umask(0);
  const std::string victim = root() + "/temp/victim.txt";
  std::ofstream(victim, std::ios::binary) << "not yours\n";
  const std::string path = root() + "/temp/p.ini";
  const std::string planted = path + ".profile-" + std::to_string(getpid()) + ".tmp";
  ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
  const std::u16string file = W(path);
  auto mode = [](const std::string& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
  };
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"1", file.c_str()));
  EXPECT_EQ(mode(path) & 07777, 0600u) << "a new file";
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  EXPECT_TRUE(WritePrivateProfileSectionW(u"T", u"A=2\0", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"3", file.c_str()));
  EXPECT_EQ(mode(path) & 07777, 0640u) << "a rewrite";
  EXPECT_TRUE(S_ISREG(mode(path)));
  EXPECT_EQ(Bytes(file), "\xEF\xBB\xBF[S]\r\nK=3\r\n[T]\r\nA=2\r\n");
  EXPECT_EQ(Bytes(W(victim)), "not yours\n");
  EXPECT_TRUE(S_ISLNK(mode(planted)));
  umask(saved);
}

// Only a regular file of at most PLAT_PROFILE_MAX_BYTES is read: a pipe
// (whose open would wait for a writer), a device, endless bytes behind a
// link and a larger file read as a missing file, and a write leaves each as
// it was. Devices are made in the test's own folder, never one of the
// system's.
TEST_F(ProfileStrings, only_regular_files_of_bounded_size_are_read_or_rewritten) {
  const std::string folder = root() + "/temp/";
  struct Case {
    const char* what;
    std::string path;
    bool made;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"a pipe", folder + "pipe.ini", mkfifo((folder + "pipe.ini").c_str(), 0600) == 0});
  cases.push_back({"a link to endless bytes", folder + "zero.ini",
                   symlink("/dev/zero", (folder + "zero.ini").c_str()) == 0});
  cases.push_back({"a device", folder + "null.ini",
                   mknod((folder + "null.ini").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0});
  const std::string large = "[S]\r\nK=v\r\n;" + std::string(PLAT_PROFILE_MAX_BYTES, 'x');
  std::ofstream(folder + "large.ini", std::ios::binary) << large;
  cases.push_back({"a file past the bound", folder + "large.ini", true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.made) {
      ASSERT_EQ(errno, EPERM) << "only a device may be out of reach here";
      continue;
    }
    struct stat before {};
    ASSERT_EQ(lstat(c.path.c_str(), &before), 0);
    const std::u16string file = W(c.path);
    EXPECT_EQ(Read(file, u"S", u"K", u"none"), u"none");
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", 7, file.c_str()), 7u);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"w", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileSectionW(u"S", u"K=w\0", file.c_str()));
    struct stat after {};
    ASSERT_EQ(lstat(c.path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
  }
  // A file at the bound is read.
  const std::u16string bounded = Write("bounded.ini", large.substr(0, PLAT_PROFILE_MAX_BYTES));
  EXPECT_EQ(Read(bounded, u"S", u"K", u"none"), u"v");
  size_t leftovers = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root() + "/temp"))
    leftovers += entry.path().extension() == ".tmp";
  EXPECT_EQ(leftovers, 0u);
}

// The reader over bytes read once answers as the reader of the file.
TEST_F(ProfileStrings, text_read_once_answers_as_the_file) {
  const std::string bytes = "\xEF\xBB\xBF[One]\r\nA = 1\r\nQ=\"q\"\r\n[Two]\r\nB=\xE6\x97\xA5\r\n";
  const std::u16string file = Write("once.ini", bytes);
  Plat_ProfileText* text =
      Plat_ParseProfileText(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  ASSERT_NE(text, nullptr);
  struct Case {
    const char16_t* section;
    const char16_t* key;
  } cases[] = {{nullptr, nullptr}, {u"one", nullptr}, {u"ONE", u"a"}, {u"One", u"Q"},
               {u"Two", u"B"},     {u"Two", u"X"},    {u"None", u"A"}};
  for (const Case& c : cases) {
    WCHAR fromText[64] = {}, fromFile[64] = {};
    const DWORD n = Plat_GetProfileTextString(text, c.section, c.key, u"d", fromText, 64);
    EXPECT_EQ(n, GetPrivateProfileStringW(c.section, c.key, u"d", fromFile, 64, file.c_str()));
    EXPECT_EQ(std::u16string(fromText, n), std::u16string(fromFile, n));
  }
  Plat_FreeProfileText(text);
  WCHAR out[8] = {u'x'};
  EXPECT_EQ(Plat_GetProfileTextString(nullptr, u"One", u"A", u"d", out, 8), 1u);
  EXPECT_EQ(std::u16string(out), u"d");
  const std::string large(PLAT_PROFILE_MAX_BYTES + 1, ' ');
  EXPECT_EQ(Plat_ParseProfileText(reinterpret_cast<const BYTE*>(large.data()), large.size()),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
}

}  // namespace
