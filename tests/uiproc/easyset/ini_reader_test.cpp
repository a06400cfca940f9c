// The driver's own INI reader: lines split at CR LF only, the value of a
// key found among the key lines right behind its section header (a
// comment or blank line ends the search), the default only when the
// section exists, and files past the bound refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/win_base.h"
#include "tests/support/state_root.h"
#include "uiproc/easyset/ini_reader.h"

namespace ini_reader_test {

using quarten_test::U8;
using quarten_test::W;

// Hands back the reader it was given. A failed load is reported but does not stop the test.
SetFile_IniReader& Loaded(SetFile_IniReader& reader, const std::string& bytes, UINT codePage) {
  EXPECT_TRUE(
      reader.LoadBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), codePage));
  return reader;
}

// The value, "<untouched>" when the destination was not written.
std::string Value(const SetFile_IniReader& reader, const char16_t* section, const char16_t* key,
                  DWORD capacity = 64) {
  WCHAR out[64];
  // The mark shows whether GetValue wrote anything. If "#" is still there, the count must be 0,
  // otherwise the result is "<bad>". A value that is itself "#" would also read as "<bad>", so no
  // case uses one.
  out[0] = u'#';
  out[1] = 0;
  const DWORD n = reader.GetValue(section, key, u"dflt", out, capacity);
  if (out[0] == u'#' && out[1] == 0) return n == 0 ? "<untouched>" : "<bad>";
  // The count leaves out the ending zero. The buffer holds 64 characters, so the capacity passed
  // must not exceed that.
  EXPECT_EQ(n, std::char_traits<char16_t>::length(out));
  return U8(out);
}

TEST(IniReader, lines_end_at_cr_lf_only_and_the_last_line_is_kept) {
  SetFile_IniReader reader;
  // Four CR LF pairs give five lines. The single CR and LF stay inside the third, and the last is
  // kept without an ending.
  Loaded(reader, "a\r\n\r\nb\rc\nd\r\n; e\r\nlast", 1252);
  ASSERT_EQ(reader.LineCount(), 5u);
  EXPECT_EQ(U8(reader.Line(0)), "a");
  EXPECT_EQ(U8(reader.Line(1)), "");
  EXPECT_EQ(U8(reader.Line(2)), "b\rc\nd");
  EXPECT_EQ(U8(reader.Line(3)), "; e");
  EXPECT_EQ(U8(reader.Line(4)), "last");
  SetFile_IniReader empty;
  // Null is accepted together with a length of 0 and gives no lines.
  EXPECT_TRUE(empty.LoadBytes(nullptr, 0, 1252));
  EXPECT_EQ(empty.LineCount(), 0u);
}

struct LookupCase {
  const char* what;
  const char16_t* section;
  const char16_t* key;
  const char* expected;
};

TEST(IniReader, lookups) {
  SetFile_IniReader reader;
  // Each section sets one trap: a comment before SecPassword, a blank line before "second", and
  // two headers that differ only in the blanks inside their brackets.
  Loaded(reader,
         "[PersonalInfo]\r\n"
         "  ZLUserName \t=  \"Ana Lindqvist\"  \r\n"
         "ZLUserKey=a=b\r\n"
         "Quoted=\"\r\n"
         "; a comment hides what follows\r\n"
         "SecPassword=hidden\r\n"
         "[Blank]\r\n"
         "first=1\r\n"
         "\r\n"
         "second=2\r\n"
         "  [ Other ]\r\n"
         "key=other\r\n"
         "[Other]\r\n"
         "key=second header\r\n",
         1252);
  const LookupCase cases[] = {
      {"blanks and one pair of quotes go", u"PersonalInfo", u"ZLUserName", "Ana Lindqvist"},
      {"names ignore case", u"personalinfo", u"zlusername", "Ana Lindqvist"},
      {"the key runs to the first equals sign", u"PersonalInfo", u"ZLUserKey", "a=b"},
      {"a lone quote stays", u"PersonalInfo", u"Quoted", "\""},
      {"a key behind a comment gives the default", u"PersonalInfo", u"SecPassword", "dflt"},
      {"a key behind a blank line gives the default", u"Blank", u"second", "dflt"},
      {"the key before the blank line is found", u"Blank", u"first", "1"},
      {"the first header of a name counts, blanks inside the brackets included", u"Other", u"key",
       "second header"},
      {"a missing section leaves the destination", u"Missing", u"key", "<untouched>"},
  };
  for (const LookupCase& c : cases)
    EXPECT_EQ(Value(reader, c.section, c.key), c.expected) << c.what;
  // The blanks belong to the name, so " Other " finds the first of the two headers and "Other" the
  // second.
  EXPECT_EQ(Value(reader, u" Other ", u"key"), "other") << "the name between the brackets";
  // A capacity of 4 leaves room for three characters and the ending zero.
  EXPECT_EQ(Value(reader, u"PersonalInfo", u"ZLUserName", 4), "Ana") << "cut to capacity - 1";
}

TEST(IniReader, line_tests) {
  // Blanks before the bracket and text after it are allowed, and case is ignored.
  EXPECT_TRUE(SetFile_IniReader::IsSectionHeader(u" \t[Name]x", u"NAME"));
  // A null name asks for any header, so these refusals come from the form of the line and not from
  // its name.
  EXPECT_FALSE(SetFile_IniReader::IsSectionHeader(u"[Name", nullptr));
  EXPECT_FALSE(SetFile_IniReader::IsSectionHeader(u"[]", nullptr));
  EXPECT_FALSE(SetFile_IniReader::IsSectionHeader(u"x[Name]", nullptr));
  EXPECT_TRUE(SetFile_IniReader::IsComment(u"\t ; note"));
  EXPECT_FALSE(SetFile_IniReader::IsComment(u"a;b"));
  // Views hold no characters of their own, so the results are copied into strings for U8.
  std::u16string_view key, value;
  EXPECT_FALSE(SetFile_IniReader::ParseKeyLine(u"no equals", &key, &value));
  ASSERT_TRUE(SetFile_IniReader::ParseKeyLine(u" k \t= \"v\" ", &key, &value));
  EXPECT_EQ(U8(std::u16string(key)), "k");
  EXPECT_EQ(U8(std::u16string(value)), "v");
}

TEST(IniReader, code_page_decides_the_characters) {
  SetFile_IniReader reader;
  // In code page 1252 the bytes C5 and A7 are the letter Å and the section sign, which U8 gives as
  // C3 85 and C2 A7.
  Loaded(reader, "[S]\r\nk=\xc5sa\xa7\r\n", 1252);
  EXPECT_EQ(Value(reader, u"S", u"k"), "\xc3\x85sa\xc2\xa7");
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Adds nothing; it only gives the file test a root folder.
class IniReaderFileTest : public quarten_test::StateRootTest {};

TEST_F(IniReaderFileTest, files_load_whole_and_oversized_or_missing_ones_are_refused) {
  const std::string path = root() + "/personal.ini";
  WriteBytes(path, "[S]\r\nk=v\r\n");
  SetFile_IniReader reader;
  ASSERT_TRUE(reader.Load(W(path).c_str(), 1252));
  EXPECT_EQ(Value(reader, u"S", u"k"), "v");

  // One byte past the bound, the smallest size that must be refused.
  WriteBytes(path, std::string(SETFILE_INI_MAX_BYTES + 1, 'a'));
  EXPECT_FALSE(reader.Load(W(path).c_str(), 1252));
  // Checked directly after the load, since later system calls may change the last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
  // The reader still held the lines of the first file; a refused load leaves none of them.
  EXPECT_EQ(reader.LineCount(), 0u);

  EXPECT_FALSE(reader.Load(W(root() + "/missing.ini").c_str(), 1252));
  EXPECT_FALSE(reader.Load(nullptr, 1252));
}

}  // namespace ini_reader_test
