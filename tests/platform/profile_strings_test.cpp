// Initialisation files read by GetPrivateProfileStringW: values, defaults,
// the lists of sections and keys, cut results and the three encodings; and
// changed by WritePrivateProfileStringW and WritePrivateProfileSectionW,
// which keep the rest of the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win_base.h"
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

}  // namespace
