// The settings header and its two sections, "DriverInfo" and "EasySetName".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/uiproc/easyset/easyset_fixture.h"
#include "uiproc/easyset/settings_header.h"

namespace {

using namespace easyset_test;

// The header is packed: its texts are copied, never addressed as text.
std::string Field(const SetFile_Header& h, size_t offset, size_t units) {
  // The string brings its own terminator, so a field filled to its last unit still ends properly.
  // c_str() then cuts a shorter text at its first null.
  std::u16string copy(units, u'\0');
  std::memcpy(copy.data(), reinterpret_cast<const BYTE*>(&h) + offset, units * sizeof(WCHAR));
  return U8(copy.c_str());
}
// A macro because offsetof and sizeof need the member's name. The unit count comes from the
// declared array, so it follows a change of the field's size.
#define TEXT_OF(h, member) \
  Field(h, offsetof(SetFile_Header, member), sizeof(SetFile_Header::member) / sizeof(WCHAR))

// Clears the whole field first, so a shorter value leaves nothing of the previous one. A value
// longer than the field is cut and ends without a terminator, which Field can read.
void Put(SetFile_Header& h, size_t offset, size_t units, const std::u16string& value) {
  BYTE* field = reinterpret_cast<BYTE*>(&h) + offset;
  std::memset(field, 0, units * sizeof(WCHAR));
  std::memcpy(field, value.data(), std::min(value.size(), units) * sizeof(WCHAR));
}
#define PUT(h, member, value) \
  Put(h, offsetof(SetFile_Header, member), sizeof(SetFile_Header::member) / sizeof(WCHAR), value)

// The texts hold quotes, a line break and non-ASCII characters to exercise the escaping. The
// flags, icon and text size are nonzero so that a test can tell they were not carried over.
SetFile_Header FullHeader() {
  SetFile_Header h = {};
  std::memcpy(h.Magic, "ZLES", 4);
  h.Version = 1;
  PUT(h, Name, u"Brochure \"A\"");
  PUT(h, Comment, u"two\r\nlines 日本");
  PUT(h, Model, u"Quarten PCL XL");
  PUT(h, DriverVersion, u"1.2.6");
  PUT(h, System, u"Windows NT x86 Version-3");
  PUT(h, Language, u"EN-US");
  for (BYTE& f : h.RestoreFlags) f = 1;
  h.DefaultFlag = 1;
  h.IconShown = 1;
  h.IconNumber = 7;
  h.TextSize = 1234;
  return h;
}

TEST(SettingsHeader, written_sections_read_back_into_a_zero_header) {
  TextPtr text = NewText();
  const SetFile_Header written = FullHeader();
  ASSERT_TRUE(SetFile_WriteHeader(text.get(), &written));
  // Texts are quoted and the version number is not. Quotes and line breaks become backslash
  // escapes, while the Japanese characters stay as they are.
  EXPECT_EQ(U8(Serialized(text.get())),
            "[DriverInfo]\r\nmodel=\"Quarten PCL XL\"\r\nversion=\"1.2.6\"\r\nversionnum=1\r\n"
            "system=\"Windows NT x86 Version-3\"\r\nlanguage=\"EN-US\"\r\n\r\n"
            "[EasySetName]\r\nname=\"Brochure \\\"A\\\"\"\r\ncomment=\"two\\r\\nlines 日本\"\r\n");
  SetFile_Header read = {};
  // Starts at -1, a value the reader is not expected to give, so the 0 below proves it was
  // written.
  int fromEntry = -1;
  ASSERT_TRUE(SetFile_ReadHeader(text.get(), nullptr, &read, &fromEntry));
  EXPECT_EQ(fromEntry, 0);
  // The magic does not appear in the text above, so the reader has to set it itself.
  EXPECT_EQ(std::string(read.Magic, 4), "ZLES");
  // The unary plus makes a temporary copy; EXPECT_EQ takes its arguments by reference, which
  // cannot bind to a packed field.
  EXPECT_EQ(+read.Version, 1u);
  for (auto [a, b] : {std::pair{TEXT_OF(read, Name), TEXT_OF(written, Name)},
                      {TEXT_OF(read, Comment), TEXT_OF(written, Comment)},
                      {TEXT_OF(read, Model), TEXT_OF(written, Model)},
                      {TEXT_OF(read, DriverVersion), TEXT_OF(written, DriverVersion)},
                      {TEXT_OF(read, System), TEXT_OF(written, System)},
                      {TEXT_OF(read, Language), TEXT_OF(written, Language)}})
    EXPECT_EQ(a, b);
  // Restore flags, default flag, icon and text size never travel in a text.
  const BYTE* tail = reinterpret_cast<const BYTE*>(&read) + offsetof(SetFile_Header, RestoreFlags);
  // 792 - 770 is 22 bytes, counted from RestoreFlags. They are literal numbers, so a change of the
  // header's layout must be followed here.
  EXPECT_EQ(std::count(tail, tail + (792 - 770), 0), 792 - 770);
}

// Model is cut from 40 characters to 36 and Name from 40 to 31. A version number that is no number
// overwrites the 9 with 0, but an empty language and an absent version leave the old texts in
// place.
TEST(SettingsHeader, reading_cuts_fields_and_keeps_what_is_missing) {
  TextPtr text = Parse(u"[DriverInfo]\r\nmodel=\"" + std::u16string(40, u'M') +
                       u"\"\r\nversionnum=abc\r\nlanguage=\r\n[EasySetName]\r\nname=\"" +
                       std::u16string(40, u'n') + u"\"\r\n");
  SetFile_Header h = {};
  h.Version = 9;
  PUT(h, Language, u"JA");
  PUT(h, DriverVersion, u"kept");
  ASSERT_TRUE(SetFile_ReadHeader(text.get(), nullptr, &h, nullptr));
  EXPECT_EQ(TEXT_OF(h, Model), std::string(36, 'M'));
  EXPECT_EQ(TEXT_OF(h, Name), std::string(31, 'n'));
  EXPECT_EQ(+h.Version, 0u);
  EXPECT_EQ(TEXT_OF(h, Language), "JA");
  EXPECT_EQ(TEXT_OF(h, DriverVersion), "kept");
}

TEST(SettingsHeader, empty_name_and_comment_come_from_the_preset_entry) {
  EasySet_NameRow entry = {};
  // sizeof of the literal includes its terminator: nine characters and a null are 20 bytes.
  std::memcpy(entry.Name, u"Eco print", sizeof(u"Eco print"));
  std::memcpy(entry.Comment, u"Saves toner", sizeof(u"Saves toner"));
  // The name is absent in the first case and the comment empty in the second; both count as
  // missing. fromEntry is 1 as soon as either one is taken from the entry, and 0 when the file
  // supplies both.
  struct {
    std::u16string file;
    std::string name, comment;
    int fromEntry;
  } cases[] = {
      {u"[EasySetName]\r\ncomment=\"c\"\r\n", "Eco print", "c", 1},
      {u"[EasySetName]\r\nname=\"Mine\"\r\ncomment=\"\"\r\n", "Mine", "Saves toner", 1},
      {u"[EasySetName]\r\nname=\"Mine\"\r\ncomment=\"c\"\r\n", "Mine", "c", 0},
  };
  for (const auto& c : cases) {
    TextPtr text = Parse(c.file);
    SetFile_Header h = {};
    int fromEntry = -1;
    ASSERT_TRUE(SetFile_ReadHeader(text.get(), &entry, &h, &fromEntry));
    EXPECT_EQ(TEXT_OF(h, Name), c.name);
    EXPECT_EQ(TEXT_OF(h, Comment), c.comment);
    EXPECT_EQ(fromEntry, c.fromEntry) << U8(c.file);
  }
}

// The foreign OEMDEV section must keep its first place, and the second write must add neither
// sections nor keys: five keys in DriverInfo, not ten.
TEST(SettingsHeader, sections_are_appended_once_and_then_replaced_in_place) {
  TextPtr text = Parse(u"[OEMDEV]\r\nnCopies=2\r\n");
  SetFile_Header h = FullHeader();
  ASSERT_TRUE(SetFile_WriteHeader(text.get(), &h));
  PUT(h, Name, u"Second");
  ASSERT_TRUE(SetFile_WriteHeader(text.get(), &h));
  std::vector<std::u16string> names;
  for (const SetFile_Section* s = text->firstSection; s; s = s->next) names.push_back(s->name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"OEMDEV", u"DriverInfo", u"EasySetName"}));
  EXPECT_EQ(KeysOf(text.get(), u"DriverInfo"),
            (std::vector<std::string>{"model", "version", "versionnum", "system", "language"}));
  // Raw gives the value as it stands in the text, with its quotes.
  EXPECT_EQ(Raw(text.get(), u"EasySetName", u"name"), "\"Second\"");
}

TEST(SettingsHeader, null_text_or_header_is_refused) {
  SetFile_Header h = {};
  TextPtr text = NewText();
  EXPECT_FALSE(SetFile_ReadHeader(nullptr, nullptr, &h, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetFile_WriteHeader(text.get(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The refused read must not have touched the header, not even its magic.
  EXPECT_EQ(std::string(h.Magic, 4), std::string(4, '\0'));
}

}  // namespace
