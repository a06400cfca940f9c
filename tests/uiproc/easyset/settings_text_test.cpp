// The settings text: its grammar, lookups and setters, value forms, and the
// files it is loaded from and saved to.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "platform/files_control.h"
#include "platform/win_base.h"
#include "tests/uiproc/easyset/easyset_fixture.h"

namespace {

using namespace easyset_test;

// ---- grammar ----

struct LineCase {
  // Becomes the last part of the test's name through the generator passed with the cases, so it
  // has to be unique and made of letters, digits and underscores.
  const char* name;
  std::u16string line;
  int kind;
  std::u16string key;
  std::u16string value;
};

class LineGrammarTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineGrammarTest, line_becomes_its_record) {
  const LineCase& c = GetParam();
  // The case's line stands alone between a header and a CRLF, so whatever the section holds
  // afterwards came from that one line.
  TextPtr text = Parse(u"[S]\r\n" + c.line + u"\r\n");
  ASSERT_TRUE(text);
  const SetFile_Section* s = text->firstSection;
  ASSERT_TRUE(s && s->firstLine);
  EXPECT_EQ(s->name, u"S");
  // One input line must give one record. The cases with a lone LF or a lone CR depend on this: a
  // parser that broke lines there would make two.
  EXPECT_EQ(s->firstLine, s->lastLine);
  const SetFile_Line& line = *s->firstLine;
  EXPECT_EQ(line.text, c.line);
  EXPECT_EQ(line.kind, c.kind);
  // For a comment only the kind and the untouched text count. The empty key and value in the
  // comment case are fillers and are not compared.
  if (c.kind != SETFILE_LINE_COMMENT) {
    EXPECT_EQ(U8(line.key), U8(c.key));
    EXPECT_EQ(U8(line.value), U8(c.value));
  }
}

// The split comes at the first '=', so "a==b=c" gives key "a" and value "=b=c", and blanks around
// both parts go. A line without '=' is a key as a whole, even three blanks, which then stay
// untrimmed. "=x" is of the blank kind but still keeps its value "x". "[]=1" and "[x" fail as
// headers and fall back to key lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineGrammarTest,
    ::testing::Values(LineCase{"plain", u"a=1", SETFILE_LINE_KEY, u"a", u"1"},
                      LineCase{"blanks_trimmed", u" \ta  =  b c \t", SETFILE_LINE_KEY, u"a",
                               u"b c"},
                      LineCase{"split_at_first_equals", u"a==b=c", SETFILE_LINE_KEY, u"a", u"=b=c"},
                      LineCase{"empty_key_is_blank", u"=x", SETFILE_LINE_BLANK, u"", u"x"},
                      LineCase{"empty_value", u"k=", SETFILE_LINE_KEY, u"k", u""},
                      LineCase{"comment", u"  ; a=1", SETFILE_LINE_COMMENT, u"", u""},
                      LineCase{"word_is_key", u"word", SETFILE_LINE_KEY, u"word", u""},
                      LineCase{"blanks_are_key", u"   ", SETFILE_LINE_KEY, u"   ", u""},
                      LineCase{"empty_is_blank", u"", SETFILE_LINE_BLANK, u"", u""},
                      LineCase{"empty_brackets_no_header", u"[]=1", SETFILE_LINE_KEY, u"[]", u"1"},
                      LineCase{"open_bracket_no_header", u"[x", SETFILE_LINE_KEY, u"[x", u""},
                      LineCase{"lone_lf_stays", u"a=b\nc", SETFILE_LINE_KEY, u"a", u"b\nc"},
                      LineCase{"lone_cr_stays", u"a=b\rc", SETFILE_LINE_KEY, u"a", u"b\rc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsText, headers_name_sections_and_ignore_what_follows) {
  // A name runs from the bracket to the first ']', so "[x]y]" names "x". Blanks before the bracket
  // are skipped, while blanks inside the brackets belong to the name and lookups have to give them
  // too.
  TextPtr text = Parse(u"  [ Name ]  ; note\r\na=1\r\n[x]y]\r\nb=2\r\n");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->firstSection->name, u" Name ");
  EXPECT_EQ(text->lastSection->name, u"x");
  EXPECT_EQ(Raw(text.get(), u" Name ", u"a"), "1");
  EXPECT_EQ(Raw(text.get(), u"x", u"b"), "2");
}

TEST(SettingsText, lines_before_the_first_header_lead_without_a_header) {
  TextPtr text = Parse(u"top=1\r\n[S]\r\nk=2\r\n");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->firstSection->name, u"");
  // The section with the empty name is written without brackets. It still ends in a key line, so
  // an empty line is put before [S].
  EXPECT_EQ(Serialized(text.get()), u"top=1\r\n\r\n[S]\r\nk=2\r\n");
}

TEST(SettingsText, last_line_without_crlf_is_kept_and_no_empty_line_is_added) {
  TextPtr cut = Parse(u"[S]\r\na=1\r\nb=2");
  ASSERT_TRUE(cut);
  EXPECT_EQ(Raw(cut.get(), u"S", u"b"), "2");
  TextPtr whole = Parse(u"[S]\r\na=1\r\n");
  // The closing CRLF ends the line "a=1" and does not open another one. Otherwise the last record
  // would be an empty line, and each load and save could add to the file.
  EXPECT_EQ(whole->firstSection->lastLine->key, u"a");
}

TEST(SettingsText, parse_refuses_nothing_and_too_many_lines) {
  EXPECT_EQ(SetFile_ParseText(nullptr, 3), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(SetFile_ParseText(u"a", 0), nullptr);
  // Each line is a CR LF pair, so this holds one line more than the limit. The string starts as
  // all LF and the loop turns every even position into CR.
  std::u16string many(size_t{2} * (SETFILE_MAX_LINES + 1), u'\n');
  for (size_t i = 0; i < many.size(); i += 2) many[i] = u'\r';
  EXPECT_EQ(SetFile_ParseText(many.data(), many.size()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
  // Dropping the last two characters removes exactly one line, which leaves the largest text that
  // is still accepted.
  many.resize(many.size() - 2);
  TextPtr most(SetFile_ParseText(many.data(), many.size()));
  EXPECT_TRUE(most);
}

// ---- lookups and setters ----

TEST(SettingsText, lookups_are_case_sensitive_and_take_the_first) {
  // A lookup stops at the first section of the name and at the first key in it. The second [S] is
  // never searched, so "only2" counts as missing although the text contains it. "s" is a section
  // of its own.
  TextPtr text = Parse(u"[S]\r\nk=1\r\nk=2\r\n[S]\r\nk=3\r\nonly2=4\r\n[s]\r\nk=5\r\n");
  ASSERT_TRUE(text);
  EXPECT_EQ(Raw(text.get(), u"S", u"k"), "1");
  EXPECT_EQ(Raw(text.get(), u"s", u"k"), "5");
  EXPECT_EQ(Raw(text.get(), u"S", u"K"), "<missing>");
  EXPECT_EQ(Raw(text.get(), u"S", u"only2"), "<missing>");
  EXPECT_TRUE(SetFile_HasSection(text.get(), u"s"));
  EXPECT_FALSE(SetFile_HasSection(text.get(), u"T"));
  EXPECT_FALSE(SetFile_HasSection(text.get(), u""));
  // Setting a key only the second section holds appends it to the first.
  ASSERT_TRUE(SetFile_SetValue(text.get(), u"S", u"only2", u"9"));
  // The two [S] sections are not merged when written, and the old "only2=4" keeps its place after
  // the new one.
  EXPECT_EQ(Serialized(text.get()),
            u"[S]\r\nk=1\r\nk=2\r\nonly2=9\r\n\r\n[S]\r\nk=3\r\nonly2=4\r\n\r\n[s]\r\nk=5\r\n");
}

TEST(SettingsText, set_replaces_a_key_line_in_place) {
  TextPtr text = Parse(u"[S]\r\n; c\r\n  key  =  old  \r\nnext=1\r\n");
  ASSERT_TRUE(text);
  EXPECT_EQ(Raw(text.get(), u"S", u"key"), "old");
  // Reading leaves a line as it was typed: the writer puts out the stored text and does not
  // rebuild it from key and value, so the odd spacing survives.
  EXPECT_EQ(Serialized(text.get()), u"[S]\r\n; c\r\n  key  =  old  \r\nnext=1\r\n");
  ASSERT_TRUE(SetFile_SetValue(text.get(), u"S", u"key", u"new"));
  // A set rewrites the line as "key=new". Its own spacing is lost, but its place between the
  // comment and "next" is kept.
  EXPECT_EQ(Serialized(text.get()), u"[S]\r\n; c\r\nkey=new\r\nnext=1\r\n");
  // The new section goes to the end of the text. Adding to S afterwards shows that a new key lands
  // at the end of its own section, before [T], and not at the end of the text.
  ASSERT_TRUE(SetFile_SetValue(text.get(), u"T", u"a", u"1"));
  ASSERT_TRUE(SetFile_SetValue(text.get(), u"S", u"added", u"2"));
  EXPECT_EQ(Serialized(text.get()),
            u"[S]\r\n; c\r\nkey=new\r\nnext=1\r\nadded=2\r\n\r\n[T]\r\na=1\r\n");
}

TEST(SettingsText, blank_line_between_sections_only_after_a_key_line) {
  // The empty line after "a=1" is a record of the blank kind, so no second one is put before [B].
  // The comment line before [C] calls for none either, and the text comes out unchanged.
  TextPtr text = Parse(u"[A]\r\na=1\r\n\r\n[B]\r\n; c\r\n[C]\r\n[D]\r\nd=1\r\n");
  ASSERT_TRUE(text);
  EXPECT_EQ(Serialized(text.get()), u"[A]\r\na=1\r\n\r\n[B]\r\n; c\r\n[C]\r\n[D]\r\nd=1\r\n");
  // A section without lines passes on the kind of the last line before it.
  TextPtr empty = Parse(u"[A]\r\na=1\r\n[B]\r\n[C]\r\n");
  EXPECT_EQ(Serialized(empty.get()), u"[A]\r\na=1\r\n\r\n[B]\r\n\r\n[C]\r\n");
}

TEST(SettingsText, empty_values_count_as_missing) {
  TextPtr text = Parse(u"[S]\r\nk=\r\nw\r\n");
  EXPECT_FALSE(SetFile_HasValue(text.get(), u"S", u"k"));
  EXPECT_FALSE(SetFile_HasValue(text.get(), u"S", u"w"));
  EXPECT_EQ(Raw(text.get(), u"S", u"k"), "<missing>");
  // Starts at a value other than 0 to show that the call writes the result. With no value there
  // GetInt succeeds and stores 0, while GetString below succeeds and leaves its buffer as it was.
  int32_t n = 7;
  ASSERT_TRUE(SetFile_GetInt(text.get(), u"S", u"k", &n));
  EXPECT_EQ(n, 0);
  WCHAR untouched[4] = u"abc";
  ASSERT_TRUE(SetFile_GetString(text.get(), u"S", u"k", untouched, 4));
  EXPECT_EQ(std::u16string(untouched), u"abc");
}

TEST(SettingsText, setters_refuse_what_would_not_read_back) {
  TextPtr text = NewText();
  // Each entry would come back as something else: an empty value counts as missing, "a=b" would
  // split at its '=', " k" would lose its blank, the CRLF would start a section X, and "S]" would
  // end at its first bracket.
  struct {
    const char16_t *section, *key, *value;
  } refused[] = {
      {u"S", u"k", u""},   {u"", u"k", u"1"},         {u"S", u"", u"1"},   {u"S", u"a=b", u"1"},
      {u"S", u" k", u"1"}, {u"S", u"k", u"1\r\n[X]"}, {u"S]", u"k", u"1"},
  };
  for (const auto& r : refused) {
    // Clears the error of the round before, so the code checked below can only come from this
    // call.
    SetLastError(0);
    EXPECT_FALSE(SetFile_SetValue(text.get(), r.section, r.key, r.value)) << U8(r.key);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(SetFile_SetValue(nullptr, u"S", u"k", u"1"));
  // SetString quotes its text, so an empty string is stored as two quotes and is not a missing
  // value. The text written next also shows that none of the refused calls left a section or line
  // behind.
  ASSERT_TRUE(SetFile_SetString(text.get(), u"S", u"empty", u""));
  EXPECT_EQ(Serialized(text.get()), u"[S]\r\nempty=\"\"\r\n");
}

// ---- value forms ----

TEST(SettingsText, strings_escape_and_read_back) {
  // The backslash at the end matters most: written without its own escape it would swallow the
  // closing quote when read back.
  const std::u16string value = u"a\r\nb\"c'd\\e é 日本 \\";
  TextPtr text = NewText();
  ASSERT_TRUE(SetFile_SetString(text.get(), u"S", u"k", value.c_str()));
  EXPECT_EQ(Raw(text.get(), u"S", u"k"), U8(u"\"a\\r\\nb\\\"c\\'d\\\\e é 日本 \\\\\""));
  WCHAR out[64];
  ASSERT_TRUE(SetFile_GetString(text.get(), u"S", u"k", out, 64));
  EXPECT_EQ(U8(out), U8(value));
}

struct ReadCase {
  const char* name;
  std::u16string raw;
  std::u16string read;
};

class StringReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(StringReadTest, raw_value_reads_as) {
  TextPtr text = Parse(u"[S]\r\nk=" + GetParam().raw + u"\r\n");
  // Room for seven characters and the terminator, so "abcdefghij" is cut to "abcdefg". The fill of
  // 'z' shows up if an empty result is not written.
  WCHAR out[8] = u"zzzzzzz";
  ASSERT_TRUE(SetFile_GetString(text.get(), u"S", u"k", out, 8));
  EXPECT_EQ(U8(out), U8(GetParam().read));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringReadTest,
    ::testing::Values(ReadCase{"quoted", u"\"abc\"", u"abc"},
                      ReadCase{"unknown_escape_dropped", u"\"a\\tb\"", u"ab"},
                      ReadCase{"open_quote_only", u"\"abc", u"abc"},
                      ReadCase{"lone_quote_is_empty", u"\"", u""},
                      ReadCase{"two_quotes_are_empty", u"\"\"", u""},
                      ReadCase{"unquoted", u"abc", u"abc"},
                      ReadCase{"closing_quote_alone_dropped", u"abc\"", u"abc"},
                      ReadCase{"backslash_at_end_dropped", u"\"ab\\", u"ab"},
                      ReadCase{"cut_to_capacity", u"\"abcdefghij\"", u"abcdefg"},
                      ReadCase{"escape_counts_once", u"\"\\n\\\\\\\"\"", u"\n\\\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsText, integers_read_like_the_c_library_without_overflow) {
  // Digits are read up to the first other character, so "0x10" stops at the x and gives 0, and a
  // quoted 5 gives 0 at once. Numbers out of range are held at the nearest limit, also when they
  // have far more digits than an int32_t can take.
  struct {
    std::u16string raw;
    int32_t value;
  } cases[] = {
      {u"12", 12},
      {u"12abc", 12},
      {u"  -5", -5},
      {u"+7", 7},
      {u"x9", 0},
      {u"0x10", 0},
      {u"2147483647", INT32_MAX},
      {u"2147483648", INT32_MAX},
      {u"-2147483648", INT32_MIN},
      {u"-99999999999999999999", INT32_MIN},
      {std::u16string(63, u'1') + u"9", INT32_MAX},
      {u"\"5\"", 0},
  };
  for (const auto& c : cases) {
    TextPtr text = Parse(u"[S]\r\nk=" + c.raw + u"\r\n");
    // No case expects -1, so a value the call failed to write cannot pass.
    int32_t value = -1;
    ASSERT_TRUE(SetFile_GetInt(text.get(), u"S", u"k", &value));
    EXPECT_EQ(value, c.value) << U8(c.raw);
  }
  TextPtr text = NewText();
  // The smallest value has no positive counterpart in 32 bits, so forming its text by plain
  // negation would overflow.
  ASSERT_TRUE(SetFile_SetInt(text.get(), u"S", u"n", INT32_MIN));
  EXPECT_EQ(Raw(text.get(), u"S", u"n"), "-2147483648");
}

TEST(SettingsText, ansi_strings_convert_with_the_system_code_page) {
  TextPtr text = NewText();
  ASSERT_TRUE(SetFile_SetAnsiString(text.get(), u"S", u"k", "caf\xE9"));
  EXPECT_EQ(Raw(text.get(), u"S", u"k"), "\"café\"");
  // Four characters and the terminator fit exactly. The byte E9 is é in code page 1252, which has
  // to be the system's code page here.
  char out[5] = "zzzz";
  ASSERT_TRUE(SetFile_GetAnsiString(text.get(), u"S", u"k", out, 5));
  EXPECT_STREQ(out, "caf\xE9");
  // Too small for the text and its terminator: refused, destination kept.
  char small[4] = "zzz";
  SetLastError(0);
  EXPECT_FALSE(SetFile_GetAnsiString(text.get(), u"S", u"k", small, 4));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_STREQ(small, "zzz");
  // A missing key gives an empty destination.
  ASSERT_TRUE(SetFile_GetAnsiString(text.get(), u"S", u"none", out, 5));
  EXPECT_STREQ(out, "");
}

TEST(SettingsText, raw_value_default_and_cut) {
  TextPtr text = Parse(u"[S]\r\nk=abcdef\r\n");
  // Capacities count the terminator: four places hold "abc". Unlike the ANSI read, a raw read that
  // does not fit is cut and still succeeds.
  WCHAR out[4];
  ASSERT_TRUE(SetFile_GetRawValue(text.get(), u"S", u"k", nullptr, out, 4));
  EXPECT_EQ(U8(out), "abc");
  // The null argument is the default. With none given, a missing key yields an empty text and
  // success, and the "abc" of the call before is cleared.
  ASSERT_TRUE(SetFile_GetRawValue(text.get(), u"S", u"none", nullptr, out, 4));
  EXPECT_EQ(U8(out), "");
  EXPECT_FALSE(SetFile_GetRawValue(text.get(), u"", u"k", nullptr, out, 4));
  EXPECT_FALSE(SetFile_GetRawValue(text.get(), u"S", u"k", nullptr, out, 0));
  EXPECT_FALSE(SetFile_HasValue(nullptr, u"S", u"k"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(SettingsText, long_values_are_cut_in_the_record_and_written_whole) {
  // Longer than a record's value may be. Lookups see the cut value, but the line's full text is
  // kept beside it, so parsing and writing lose nothing.
  std::u16string value(3000, u'v');
  TextPtr text = Parse(u"[S]\r\nk=" + value + u"\r\n");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->firstSection->firstLine->value.size(), size_t{SETFILE_VALUE_CHARS});
  EXPECT_EQ(Serialized(text.get()), u"[S]\r\nk=" + value + u"\r\n");
}

// ---- files ----

class SettingsFileTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    // The base runs first because the folder is made below its root.
    StateRootTest::SetUp();
    folder_ = root() + "/files";
    std::filesystem::create_directory(folder_);
  }
  void TearDown() override {
    // Runs also when an ASSERT has ended a test early, so a read-only folder or a write fault
    // still set at that point does not reach the next test.
    Plat_ResetFileControls();
    StateRootTest::TearDown();
  }
  std::string Path(const char* name) const { return folder_ + "/" + name; }
  std::string folder_;
  // Counts plain files only, not folders. The save tests use it to show that no helper file is
  // left beside the target.
  size_t FilesIn(const std::string& folder) const {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      n += entry.is_regular_file();
    return n;
  }
};

TEST_F(SettingsFileTest, saved_file_is_utf8_with_bom_and_reloads_to_the_same_bytes) {
  TextPtr text = Parse(u"top=1\r\n[S]\r\n; note\r\nname=\"日本\"\r\n[T]\r\nk=2\r\n");
  ASSERT_TRUE(text);
  std::string first = Path("a.ini"), second = Path("b.ini");
  ASSERT_TRUE(SetFile_Save(text.get(), W(first).c_str()));
  std::string bytes = ReadBytes(first);
  EXPECT_EQ(bytes, "\xEF\xBB\xBFtop=1\r\n\r\n[S]\r\n; note\r\nname=\"日本\"\r\n\r\n[T]\r\nk=2\r\n");
  TextPtr loaded(SetFile_Load(W(first).c_str()));
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(SetFile_Save(loaded.get(), W(second).c_str()));
  // The first save adds the empty lines and the byte order mark. Loading has to drop the mark and
  // keep the empty lines as records; otherwise the second file would have a second mark in front
  // of "top" or doubled empty lines.
  EXPECT_EQ(ReadBytes(second), bytes);
  EXPECT_EQ(FilesIn(folder_), 2u);
}

TEST_F(SettingsFileTest, save_refuses_a_text_without_sections) {
  TextPtr text = NewText();
  EXPECT_FALSE(SetFile_Save(text.get(), W(Path("none.ini")).c_str()));
  EXPECT_FALSE(std::filesystem::exists(Path("none.ini")));
}

TEST_F(SettingsFileTest, failed_save_leaves_the_old_file_whole) {
  const std::string folder = Path("shared");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/settings.ini";
  WriteBytes(path, "old contents");
  TextPtr text = Parse(u"[S]\r\nk=new\r\n");

  // The target exists already, yet the save must fail. Its neighbour "new.ini" fails as well, and
  // neither attempt may leave a file in the folder.
  Plat_SetFolderReadOnly(W(folder).c_str(), TRUE);
  SetLastError(0);
  EXPECT_FALSE(SetFile_Save(text.get(), W(path).c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(SetFile_Save(text.get(), W(folder + "/new.ini").c_str()));
  EXPECT_EQ(ReadBytes(path), "old contents");
  EXPECT_EQ(FilesIn(folder), 1u);
  // Has to be lifted before the next step, or the save would fail with access denied and never
  // reach the write fault.
  Plat_SetFolderReadOnly(W(folder).c_str(), FALSE);

  // The disk fills up while the new file is written.
  Plat_SetFileWriteFault(5);
  EXPECT_FALSE(SetFile_Save(text.get(), W(path).c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  Plat_SetFileWriteFault(PLAT_FILE_WRITE_NORMAL);
  // A write that breaks off part way must not have touched the old contents, so a save must not
  // write straight over the target.
  EXPECT_EQ(ReadBytes(path), "old contents");
  EXPECT_EQ(FilesIn(folder), 1u);

  // The same text saves once both obstacles are gone, so the failures above came from them. The
  // count stays at one because the old file is replaced.
  ASSERT_TRUE(SetFile_Save(text.get(), W(path).c_str()));
  EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF[S]\r\nk=new\r\n");
  EXPECT_EQ(FilesIn(folder), 1u);
}

TEST_F(SettingsFileTest, load_refuses_missing_and_oversized_files) {
  EXPECT_EQ(SetFile_Load(W(Path("missing.ini")).c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(SetFile_Load(u""), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // One byte over the limit. The replacement keeps that size and ends the only line properly, so
  // the size is the one reason left to refuse the file.
  std::string big(SETFILE_MAX_FILE_BYTES + 1, 'a');
  big.replace(big.size() - 2, 2, "\r\n");
  WriteBytes(Path("big.ini"), big);
  EXPECT_EQ(SetFile_Load(W(Path("big.ini")).c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
}

}  // namespace
