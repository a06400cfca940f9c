// Initialisation files read by GetPrivateProfileStringW: values, defaults,
// the lists of sections and keys, cut results and the three encodings.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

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

}  // namespace
