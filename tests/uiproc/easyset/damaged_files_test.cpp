// Settings files come from outside: damaged ones are refused at load with a
// clear error, or read with every value held to its field, and never leave
// the private settings half-applied.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "common/devmode_reset.h"
#include "platform/win_base.h"
#include "tests/uiproc/easyset/easyset_fixture.h"
#include "uiproc/easyset/oemdev_section.h"
#include "uiproc/easyset/settings_header.h"
#include "uiproc/framework/loaded_config.h"

namespace {

using namespace easyset_test;

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as that is found at every position.
std::string Replaced(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Inserts lines right after the section header.
std::string WithLines(const std::string& file, const std::string& section,
                      const std::string& lines) {
  // The section must be in the file with a CRLF line end, since the position is used unchecked.
  // The new lines land ahead of the exported ones, and the cases rely on the first of two equal
  // keys winning: an inserted nCopies=10000 counts, not the exported 3.
  std::string header = "[" + section + "]\r\n";
  std::string out = file;
  out.insert(out.find(header) + header.size(), lines);
  return out;
}

// A load error ends the case, so the other members matter only for a file that loads. For such a
// file check has to be set, because the test calls it without asking, and calling an empty
// std::function throws.
struct Outcome {
  DWORD loadError = NO_ERROR;  // NO_ERROR: the file loads
  bool readOk = false;
  DWORD readError = NO_ERROR;
  std::function<void(const OEMDEV& source, const OEMDEV& start, const OEMDEV& read,
                     const SetFile_Text* text)>
      check = {};
};

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct DamageCase {
  const char* name;
  std::function<std::string(const std::string& good)> damage;
  Outcome outcome;
};

// The whole record can be compared because the read begins from the same defaults the source was
// copied from, so fields the file does not carry agree as well.
const auto kTakesTheSource = [](const OEMDEV& source, const OEMDEV&, const OEMDEV& read,
                                const SetFile_Text*) {
  EXPECT_EQ(std::memcmp(&source, &read, sizeof(OEMDEV)), 0);
};
// Byte equality with the start shows that a refused read wrote nothing, not even the good keys
// ahead of the bad one.
const auto kKeepsTheStart = [](const OEMDEV&, const OEMDEV& start, const OEMDEV& read,
                               const SetFile_Text*) {
  EXPECT_EQ(std::memcmp(&start, &read, sizeof(OEMDEV)), 0);
};

// The offset counts bytes and the length UTF-16 units. Returning through c_str() ends the text at
// its first null, and a field filled to the last unit still ends at the string's own terminator.
std::u16string Text16(const OEMDEV& r, size_t offset, size_t units) {
  std::u16string s(units, u'\0');
  std::memcpy(s.data(), reinterpret_cast<const BYTE*>(&r) + offset, units * 2);
  return s.c_str();
}

const DamageCase kCases[] = {
    {"intact", [](const std::string& g) { return g; }, {NO_ERROR, true, 0, kTakesTheSource}},
    {"no_byte_order_mark",
     [](const std::string& g) { return g.substr(3); },
     {NO_ERROR, true, 0, kTakesTheSource}},
    {"byte_order_mark_only",
     [](const std::string&) { return std::string("\xEF\xBB\xBF"); },
     {ERROR_INVALID_DATA}},
    {"empty", [](const std::string&) { return std::string(); }, {ERROR_INVALID_DATA}},
    {"lf_line_ends",
     [](const std::string& g) { return Replaced(g, "\r\n", "\n"); },
     {ERROR_HANDLE_EOF}},
    {"cut_inside_a_line",
     [](const std::string& g) { return g.substr(0, g.find("nCopies=") + 8); },
     {ERROR_HANDLE_EOF}},
    {"cp1252_text_not_utf8",
     [](const std::string& g) { return WithLines(g, "OEMDEV", "szCPText=\"caf\xE9\"\r\n"); },
     {ERROR_NO_UNICODE_TRANSLATION}},
    {"utf16_file",
     [](const std::string& g) {
       // The three bytes of the UTF-8 mark are dropped before widening, and the little-endian
       // UTF-16 mark takes their place.
       std::u16string wide = W(g.substr(3));
       return std::string("\xFF\xFE") +
              std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
     },
     {ERROR_INVALID_DATA}},
    {"binary_file",
     [](const std::string&) {
       // The length is given because the bytes contain nulls, at which a string built from the
       // pointer alone would stop. The data ends in CRLF, so an unfinished last line is not what
       // gets it refused.
       static const char kPng[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\r\n";
       return std::string(kPng, sizeof kPng - 1);
     },
     {ERROR_INVALID_DATA}},
    {"too_large",
     [](const std::string& g) {
       // The padding alone reaches the limit, so the file is over it however small the export is.
       // It is one properly ended line, which leaves the size as the reason for the refusal.
       return g + "; " + std::string(SETFILE_MAX_FILE_BYTES, 'x') + "\r\n";
     },
     {ERROR_FILE_TOO_LARGE}},
    {"unterminated_quote",
     [](const std::string& g) { return WithLines(g, "OEMDEV", "szCPText=\"open\r\n"); },
     {NO_ERROR, true, 0,
      [](const OEMDEV&, const OEMDEV&, const OEMDEV& read, const SetFile_Text*) {
        // 4456 is the byte offset of szCPText, a field of 32 units. A value without its closing
        // quote runs to the end of the line.
        EXPECT_EQ(U8(Text16(read, 4456, 32)), "open");
      }}},
    {"megabyte_line",
     [](const std::string& g) {
       return WithLines(g, "OEMDEV", "szChapterPage=\"" + std::string(1 << 20, 'p') + "\"\r\n");
     },
     {NO_ERROR, true, 0,
      [](const OEMDEV&, const OEMDEV&, const OEMDEV& read, const SetFile_Text* text) {
        // Of the 1,048,576 letters the 512-unit field takes 511 and keeps the last unit for the
        // terminator.
        EXPECT_EQ(U8(Text16(read, 2128, 512)), std::string(511, 'p'));
        // The line stays whole in the text.
        std::string value = "\"";
        value.append(1 << 20, 'p');
        value += "\"\r\n";
        EXPECT_NE(U8(Serialized(text)).find(value), std::string::npos);
      }}},
    {"duplicate_sections",
     [](const std::string& g) { return g + "[OEMDEV]\r\nnCopies=99\r\n"; },
     {NO_ERROR, true, 0,
      [](const OEMDEV& source, const OEMDEV&, const OEMDEV& read, const SetFile_Text* text) {
        // The first section wins: the source's 3 copies stand, while the second section with its
        // 99 stays in the text.
        EXPECT_EQ(std::memcmp(&source, &read, sizeof(OEMDEV)), 0);
        EXPECT_NE(U8(Serialized(text)).find("[OEMDEV]\r\nnCopies=99\r\n"), std::string::npos);
      }}},
    {"unknown_keys_and_sections",
     [](const std::string& g) {
       return WithLines(g, "OEMDEV", "futureKey=1\r\n") + "[Future]\r\nk=\"v\"\r\n";
     },
     {NO_ERROR, true, 0,
      [](const OEMDEV& source, const OEMDEV&, const OEMDEV& read, const SetFile_Text* text) {
        EXPECT_EQ(std::memcmp(&source, &read, sizeof(OEMDEV)), 0);
        // Raw gives the value as it stands in the file, so the quotes around v are still there.
        EXPECT_EQ(Raw(text, u"OEMDEV", u"futureKey"), "1");
        EXPECT_EQ(Raw(text, u"Future", u"k"), "\"v\"");
      }}},
    {"text_past_its_field",
     [](const std::string& g) {
       return WithLines(g, "OEMDEV", "szCPText=\"" + std::string(40, 'x') + "\"\r\n");
     },
     {NO_ERROR, true, 0,
      [](const OEMDEV&, const OEMDEV&, const OEMDEV& read, const SetFile_Text*) {
        // 40 letters are cut to 31 plus the terminator, and the read still succeeds.
        EXPECT_EQ(U8(Text16(read, 4456, 32)), std::string(31, 'x'));
      }}},
    // Numbers a field cannot hold refuse the whole file, whatever their
    // digits: nothing of it is taken, not even its good keys.
    {"copies_past_all_numbers",
     [](const std::string& g) { return WithLines(g, "OEMDEV", "nCopies=99999999999\r\n"); },
     {NO_ERROR, false, ERROR_INVALID_DATA, kKeepsTheStart}},
    {"copies_past_their_field",
     [](const std::string& g) { return WithLines(g, "OEMDEV", "nCopies=70000\r\n"); },
     {NO_ERROR, false, ERROR_INVALID_DATA, kKeepsTheStart}},
    {"negative_copies",
     [](const std::string& g) { return WithLines(g, "OEMDEV", "nCopies=-1\r\n"); },
     {NO_ERROR, false, ERROR_INVALID_DATA, kKeepsTheStart}},
    {"byte_past_its_field",
     [](const std::string& g) { return WithLines(g, "OEMDEV", "nOrientation=257\r\n"); },
     {NO_ERROR, false, ERROR_INVALID_DATA, kKeepsTheStart}},
    {"signed_short_past_its_field",
     [](const std::string& g) { return WithLines(g, "OEMDEV", "nFullBleed=-40000\r\n"); },
     {NO_ERROR, false, ERROR_INVALID_DATA, kKeepsTheStart}},
    {"long_past_32_bits",
     [](const std::string& g) {
       // Eighty digits overflow any integer type, so the reader has to notice the overflow while
       // converting rather than compare a wrapped result.
       return WithLines(g, "OEMDEV", "dwStartNumber=" + std::string(80, '9') + "\r\n");
     },
     {NO_ERROR, false, ERROR_INVALID_DATA, kKeepsTheStart}},
    // The field's own extremes are numbers it holds.
    {"numbers_at_their_fields_ends",
     [](const std::string& g) {
       return WithLines(g, "OEMDEV", "nOrientation=255\r\nnFullBleed=-32768\r\n");
     },
     {NO_ERROR, true, 0,
      [](const OEMDEV&, const OEMDEV&, const OEMDEV& read, const SetFile_Text*) {
        // The unary plus turns the field into an int, so a failure prints a number and not a
        // character.
        EXPECT_EQ(+read.nOrientation, 255);
        EXPECT_EQ(+read.nFullBleed, -32768);
      }}},
    // Copies the field holds but the model does not are held to its range
    // of 1 to 9,999, as the Basics page holds them.
    {"copies_past_the_model",
     [](const std::string& g) { return WithLines(g, "OEMDEV", "nCopies=10000\r\n"); },
     {NO_ERROR, true, 0,
      [](const OEMDEV&, const OEMDEV&, const OEMDEV& read, const SetFile_Text*) {
        // 10000 fits the field, unlike 70000 above, so it is lowered to the model's maximum
        // instead of refusing the file.
        EXPECT_EQ(+read.nCopies, 9999);
      }}},
    {"no_copies",
     [](const std::string& g) { return WithLines(g, "OEMDEV", "nCopies=0\r\n"); },
     {NO_ERROR, true, 0,
      [](const OEMDEV&, const OEMDEV&, const OEMDEV& read, const SetFile_Text*) {
        // Zero is raised to the model's minimum in the same way.
        EXPECT_EQ(+read.nCopies, 1);
      }}},
    {"ansi_text_past_its_field",
     [](const std::string& g) {
       // Unlike szCPText and szChapterPage, which are cut to their fields, this text refuses the
       // whole file when it is too long.
       return WithLines(g, "OEMDEV", "szZLUserKey=\"" + std::string(100, 'k') + "\"\r\n");
     },
     {NO_ERROR, false, ERROR_INSUFFICIENT_BUFFER, kKeepsTheStart}},
    // A file without settings is refused, not read as one that sets nothing.
    {"no_settings_section",
     [](const std::string& g) { return g.substr(0, g.find("[OEMDEV]")); },
     {NO_ERROR, false, ERROR_INVALID_DATA, kKeepsTheStart}},
    {"only_unknown_sections",
     [](const std::string&) { return std::string("\xEF\xBB\xBF[Future]\r\nk=1\r\n"); },
     {NO_ERROR, false, ERROR_INVALID_DATA, kKeepsTheStart}},
    {"settings_section_without_settings",
     [](const std::string& g) {
       // The part before the section is kept, so the header is still there. A key the reader does
       // not know does not count as a setting.
       return g.substr(0, g.find("[OEMDEV]")) + "[OEMDEV]\r\nfutureKey=1\r\n";
     },
     {NO_ERROR, false, ERROR_INVALID_DATA, kKeepsTheStart}},
    {"settings_section_with_empty_values",
     [](const std::string& g) {
       // Known keys without a value do not count as settings either.
       return g.substr(0, g.find("[OEMDEV]")) + "[OEMDEV]\r\nnCopies=\r\nnOrientation=\r\n";
     },
     {NO_ERROR, false, ERROR_INVALID_DATA, kKeepsTheStart}},
};

class DamagedFileTest : public quarten_test::StateRootTest,
                        public ::testing::WithParamInterface<DamageCase> {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    // The model's range of copies, as its device description gives it.
    Cfg_DeviceConfig* config = Kpd_BuildDeviceConfig(nullptr);
    ASSERT_TRUE(config);
    // Without this range the cases with 10000 and 0 copies would have no limits of 9999 and 1 to
    // be held to.
    config->CopiesMin = 1;
    config->CopiesMax = 9999;
    // From here on the configuration is released through Ui_FreeLoadedConfig in TearDown, not by
    // the test itself.
    Ui_SetLoadedConfig(config, nullptr);
  }
  void TearDown() override {
    Ui_FreeLoadedConfig();
    StateRootTest::TearDown();
  }
};

// Each case exports a good file, damages its bytes, loads the result and reads it into a fresh
// copy of the defaults, then hands all the records to the case's check.
TEST_P(DamagedFileTest, result_of_reading_the_file) {
  const DamageCase& c = GetParam();
  // A settings file exported from settings that differ from the defaults.
  auto start = std::make_unique<OEMDEV>();
  DMode_CopyDefaultOemDev(start.get());
  // The source differs from the start in just the three fields set below, which lets the checks
  // tell a file that was taken from one that was not.
  auto source = std::make_unique<OEMDEV>(*start);
  source->nCopies = 3;
  source->nOrientation = 2;
  source->nColorMode = 1;
  SetFile_Header header = {};
  std::memcpy(header.Magic, SETFILE_HEADER_MAGIC, 4);
  header.Version = SETFILE_HEADER_VERSION;
  TextPtr text = NewText();
  ASSERT_TRUE(SetFile_WriteHeader(text.get(), &header));
  ASSERT_TRUE(SetFile_OEMDevSection(text.get(), source.get(), SETFILE_WRITE, SETFILE_MODE_SETTINGS,
                                    nullptr, nullptr));
  const std::string path = root() + "/exported.ini";
  ASSERT_TRUE(SetFile_Save(text.get(), W(path).c_str()));
  const std::string good = ReadBytes(path);

  WriteBytes(path, c.damage(good));
  // Cleared so that an error left by the export cannot pass for the one the load reports.
  SetLastError(0);
  TextPtr loaded(SetFile_Load(W(path).c_str()));
  if (c.outcome.loadError != NO_ERROR) {
    EXPECT_FALSE(loaded);
    EXPECT_EQ(GetLastError(), c.outcome.loadError);
    return;
  }
  ASSERT_TRUE(loaded) << "error " << GetLastError();
  // Starts from the defaults and not from zeros, so that an untouched record can be recognised.
  auto read = std::make_unique<OEMDEV>(*start);
  SetLastError(0);
  EXPECT_EQ(SetFile_OEMDevSection(loaded.get(), read.get(), SETFILE_READ, SETFILE_MODE_SETTINGS,
                                  nullptr, nullptr) != FALSE,
            c.outcome.readOk);
  // The last error is looked at only after a failed read, so readError means nothing in the cases
  // that succeed.
  if (!c.outcome.readOk) {
    EXPECT_EQ(GetLastError(), c.outcome.readError);
  }
  // Runs after a failed read too, which is where kKeepsTheStart does its work.
  c.outcome.check(*source, *start, *read, loaded.get());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
