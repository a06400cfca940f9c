// The device-font list of QUARTENF: the exports its callers bind by name,
// filtered by the model file's XLUserDeviceFont rows.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tests/resources/fonts/font_fixture.h"

namespace quarten_test {
namespace {

// Drives the font list of QUARTENF through its four exports, bound by name from a copy of the DLL
// in a folder of the test's own. Load puts the model file beside that copy and fetches the
// functions; init builds the list, count and data read it, and term clears it so that the next
// init reads the model file again. List gathers the entries as ListedFont values, which are
// compared with kFamilies. Ordinals start at 1 and stay with their family when others are left
// out, so they can run ahead of the list index.
struct ListedFont {
  WORD ordinal;
  std::string name;  // UTF-8 of the stored name
  WORD charset;
};

class FontListTest : public FontFolderTest {
 protected:
  void TearDown() override {
    // The DLL comes from the test's own folder, so it is released before the base class tears
    // down. The handle is null when Load was not reached or failed to load it.
    if (library_) FreeLibrary(library_);
    FontFolderTest::TearDown();
  }

  // Call it once in a test, since a second call would overwrite library_ without freeing the first
  // handle; use WriteModel to change the model file later. A failed ASSERT in here leaves only
  // Load, not the calling test.
  void Load(const std::optional<Bytes>& model) {
    MakeDriverFolder(model);
    library_ = LoadLibraryW(FolderPath("QUARTENF.DLL").c_str());
    ASSERT_NE(library_, nullptr);
    init_ = reinterpret_cast<PFN_InitXLFontData>(GetProcAddress(library_, "InitXLFontData"));
    count_ = reinterpret_cast<PFN_GetXLFontCount>(GetProcAddress(library_, "GetXLFontCount"));
    data_ = reinterpret_cast<PFN_GetXLFontData>(GetProcAddress(library_, "GetXLFontData"));
    term_ = reinterpret_cast<PFN_TermXLFontData>(GetProcAddress(library_, "TermXLFontData"));
    ASSERT_TRUE(init_ && count_ && data_ && term_);
  }

  // The whole list; names read as UTF-16 (flag 0) or ANSI (other flags).
  std::vector<ListedFont> List(bool ansi) {
    std::vector<ListedFont> fonts;
    for (WORD i = 0; i < count_(); ++i) {
      ListedFont font{};
      BYTE name[XLFONT_NAME_BYTES] = {};
      // EXPECT is needed here, because ASSERT can only return from a function without a result.
      EXPECT_EQ(data_(i, &font.ordinal, name, sizeof name, &font.charset), 1);
      if (ansi)
        font.name = reinterpret_cast<const char*>(name);
      else
        font.name = U8(reinterpret_cast<const char16_t*>(name));
      fonts.push_back(font);
    }
    return fonts;
  }

  // Starts from the full set 1 to 32 and strikes out what is listed. A duplicate or out-of-range
  // ordinal goes unnoticed, so compare the list size as well where that matters.
  static std::set<WORD> MissingOrdinals(const std::vector<ListedFont>& fonts) {
    std::set<WORD> missing;
    for (WORD k = 1; k <= XLFONT_FAMILY_COUNT; ++k) missing.insert(k);
    for (const auto& font : fonts) missing.erase(font.ordinal);
    return missing;
  }

  HMODULE library_ = nullptr;
  PFN_InitXLFontData init_ = nullptr;
  PFN_GetXLFontCount count_ = nullptr;
  PFN_GetXLFontData data_ = nullptr;
  PFN_TermXLFontData term_ = nullptr;
};

// Without XLUserDeviceFont every family is listed, from the metrics faces
// (UTF-16 names, symbol names unmasked) and from the printer-metrics faces
// (ANSI names) alike.
TEST_F(FontListTest, without_user_rows_lists_the_32_families_in_order) {
  Load(FontModelImage(std::nullopt));
  for (DWORD flag : {0u, 1u}) {
    SCOPED_TRACE(flag);
    ASSERT_EQ(init_(flag), 1);
    auto fonts = List(flag != 0);
    ASSERT_EQ(fonts.size(), 32u);
    for (size_t i = 0; i < fonts.size(); ++i) {
      // Index and ordinal keep this fixed distance only because no family is left out.
      EXPECT_EQ(fonts[i].ordinal, i + 1);
      EXPECT_EQ(fonts[i].name, kFamilies[i].name) << i;
      EXPECT_EQ(fonts[i].charset, kFamilies[i].charset) << kFamilies[i].name;
    }
    term_();
  }
}

// The title becomes part of the test name, so it must be unique and made of letters, digits and
// underscores. The missing set holds ordinals, counted from 1.
struct FilterCase {
  const char* title;
  UserRows rows;
  std::set<WORD> missing;
};

class FontFilterTest : public FontListTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FontFilterTest, user_rows_remove_disabled_families_and_keep_ordinals) {
  const FilterCase& c = GetParam();
  Load(FontModelImage(c.rows));
  ASSERT_EQ(init_(0), 1);
  auto fonts = List(false);
  EXPECT_EQ(fonts.size(), 32u - c.missing.size());
  EXPECT_EQ(MissingOrdinals(fonts), c.missing);
  // Whatever is left out, an ordinal still names its family.
  for (const auto& font : fonts) EXPECT_EQ(font.name, kFamilies[font.ordinal - 1].name);
}

// Exactly 32 characters fill the name field and leave no room for a terminating zero, so the flag
// follows the last letter directly.
const std::string k32 = std::string(32, 'A');
// The expected numbers are places in kFamilies: Arial 5, Courier 11, Symbol 20, Symbol PS 21,
// Wingdings 26, HGPMincho-Light 32. In the case of the first matching row, COURIER with 0 wins
// over the later 1, and Times stays because its first flag, 7, counts as enabled like any nonzero
// value.
INSTANTIATE_TEST_SUITE_P(
    Rows, FontFilterTest,
    ::testing::Values(FilterCase{"arial_off_any_case", {{"arial", 0}}, {5}},
                      FilterCase{
                          "symbol_family_compared_by_its_masked_name", {{"Wingdings", 0}}, {26}},
                      FilterCase{"enabled_and_unknown_rows_change_nothing",
                                 {{"Arial", 1}, {"No Such Font", 0}, {"", 0}},
                                 {}},
                      FilterCase{"first_matching_row_decides",
                                 {{"COURIER", 0}, {"courier", 1}, {"Times", 7}, {"times", 0}},
                                 {11}},
                      FilterCase{"japanese_and_symbol_families",
                                 {{"HGPMincho-Light", 0}, {"symbol ps", 0}, {"Symbol", 0}},
                                 {20, 21, 32}},
                      FilterCase{"name_filling_its_field_matches_nothing", {{k32, 0}}, {}},
                      FilterCase{"empty_section_lists_everything", {}, {}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(FontListTest, left_out_family_leaves_a_gap_in_the_ordinals) {
  Load(FontModelImage(UserRows{{"arial", 0}}));
  ASSERT_EQ(init_(0), 1);
  ASSERT_EQ(count_(), 31);
  WORD ordinal = 0;
  // Arial, ordinal 5, is out: index 3 still gives 4, but index 4 already gives 6.
  ASSERT_EQ(data_(3, &ordinal, nullptr, 0, nullptr), 1);
  EXPECT_EQ(ordinal, 4);
  ASSERT_EQ(data_(4, &ordinal, nullptr, 0, nullptr), 1);
  EXPECT_EQ(ordinal, 6);
}

TEST_F(FontListTest, printer_metrics_names_filter_the_same_way) {
  Load(FontModelImage(UserRows{{"wingdings", 0}, {"Arial", 0}}));
  ASSERT_EQ(init_(1), 1);
  EXPECT_EQ(MissingOrdinals(List(true)), (std::set<WORD>{5, 26}));
}

TEST_F(FontListTest, font_data_copies_what_the_caller_asks_for) {
  Load(FontModelImage(std::nullopt));
  ASSERT_EQ(init_(0), 1);
  // Family 23 is "Times New Roman": its first 10 bytes are five characters.
  const WORD index = 22;
  BYTE name[XLFONT_NAME_BYTES];
  // The 0xEE filler shows which bytes the call wrote.
  std::memset(name, 0xEE, sizeof name);
  WORD ordinal = 0xEEEE, charset = 0xEEEE;
  // The length counts bytes, not characters: 10 bytes are five UTF-16 units. The copy is cut there
  // and no terminator is added, as the untouched filler from byte 10 on shows.
  ASSERT_EQ(data_(index, &ordinal, name, 10, &charset), 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name), 5), u"Times");
  for (size_t i = 10; i < sizeof name; ++i) ASSERT_EQ(name[i], 0xEE) << i;
  EXPECT_EQ(ordinal, 23);
  EXPECT_EQ(charset, 0);

  // No buffer, or length 0: ordinal and character set still come back.
  for (WORD length : {WORD{0}, WORD{64}}) {
    ordinal = charset = 0xEEEE;
    // The two passes try one condition each: length 0 with a real buffer, then length 64 with a
    // null one. Index 28 is HGGothic-Bold, hence ordinal 29 and character set 128.
    EXPECT_EQ(data_(28, &ordinal, length ? nullptr : name, length, &charset), 1);
    EXPECT_EQ(ordinal, 29);
    EXPECT_EQ(charset, 128);
  }
  // Null ordinal and character set pointers are allowed.
  EXPECT_EQ(data_(0, nullptr, name, 64, nullptr), 1);
  EXPECT_EQ(U8(reinterpret_cast<const char16_t*>(name)), "ITC AvantGarde Book");
  // A buffer longer than a name gets the 64 stored bytes and no more.
  BYTE wide[100];
  std::memset(wide, 0xEE, sizeof wide);
  EXPECT_EQ(data_(0, nullptr, wide, sizeof wide, nullptr), 1);
  EXPECT_EQ(wide[63], 0);
  EXPECT_EQ(wide[64], 0xEE);
}

TEST_F(FontListTest, index_past_the_list_answers_0_and_writes_nothing) {
  Load(FontModelImage(UserRows{{"Arial", 0}}));
  ASSERT_EQ(init_(0), 1);
  // With Arial left out the list has 31 entries, so 31 is the first index past its end.
  for (WORD index : {WORD{31}, WORD{32}, WORD{0xFFFF}}) {
    BYTE name[XLFONT_NAME_BYTES];
    std::memset(name, 0xEE, sizeof name);
    WORD ordinal = 0xEEEE, charset = 0xEEEE;
    EXPECT_EQ(data_(index, &ordinal, name, sizeof name, &charset), 0);
    EXPECT_EQ(ordinal, 0xEEEE);
    EXPECT_EQ(charset, 0xEEEE);
    EXPECT_EQ(name[0], 0xEE);
  }
}

TEST_F(FontListTest, term_before_init_and_twice_only_clears) {
  Load(FontModelImage(UserRows{{"Arial", 0}}));
  EXPECT_EQ(count_(), 0);
  EXPECT_EQ(data_(0, nullptr, nullptr, 0, nullptr), 0);
  term_();
  ASSERT_EQ(init_(0), 1);
  EXPECT_EQ(count_(), 31);
  term_();
  term_();
  EXPECT_EQ(count_(), 0);
  EXPECT_EQ(data_(0, nullptr, nullptr, 0, nullptr), 0);
  // The model file is read again for the next list: a changed file counts.
  WriteModel(FontModelImage(UserRows{{"Arial", 0}, {"Courier", 0}}));
  ASSERT_EQ(init_(0), 1);
  EXPECT_EQ(count_(), 30);
}

TEST_F(FontListTest, enable_list_stays_until_term) {
  Load(FontModelImage(UserRows{{"Arial", 0}}));
  ASSERT_EQ(init_(0), 1);
  WriteModel(FontModelImage(std::nullopt));
  ASSERT_EQ(init_(0), 1);  // a second build without term keeps the rows read first
  // The new file alone would give 32, so 31 proves that the old rows are still in use.
  EXPECT_EQ(count_(), 31);
}

TEST_F(FontListTest, missing_model_file_fails_without_a_list) {
  Load(std::nullopt);
  EXPECT_EQ(init_(0), 0);
  EXPECT_EQ(count_(), 0);
  term_();
}

// Damaged sections: a row count the file cannot hold is read as a damaged
// file (no list); row offsets that lead nowhere leave those rows empty.
TEST_F(FontListTest, damaged_user_rows_never_read_outside_the_file) {
  Bytes image = FontModelImage(UserRows{{"Arial", 0}, {"Courier", 0}});
  const std::string name = XLFONT_USER_FONT_SECTION;
  // Finds the section by the first place where its name occurs in the image. The row count lies 52
  // bytes after the start of the name, and the offset of the row table 8 bytes after the count.
  auto at = std::search(image.begin(), image.end(), name.begin(), name.end()) - image.begin();
  const size_t descriptor = static_cast<size_t>(at) + 52;

  Bytes huge = image;
  const uint32_t count = 0x7FFFFFFF;
  std::memcpy(huge.data() + descriptor, &count, 4);
  Load(huge);
  EXPECT_EQ(init_(0), 0);
  EXPECT_EQ(count_(), 0);
  term_();

  Bytes stray = image;
  uint32_t table = 0;
  std::memcpy(&table, stray.data() + descriptor + 8, 4);
  const uint32_t outside = 0xFFFFFFF0u;
  // The table holds one 4-byte file offset per row, so this overwrites where the Arial row is
  // found and leaves the Courier row intact.
  std::memcpy(stray.data() + table, &outside, 4);  // first row: outside the file
  WriteModel(stray);
  ASSERT_EQ(init_(0), 1);
  auto fonts = List(false);
  // An empty row switches nothing off: Arial is listed again, and only Courier, 11, is missing.
  EXPECT_EQ(MissingOrdinals(fonts), (std::set<WORD>{11}));
}

TEST(FontListModel, the_models_own_file_lists_every_family) {
  // Loaded from the driver folder itself, not from a copy, so the count depends on the model file
  // found there. Without the fixture the test has to call term and free the library itself.
  HMODULE library = LoadLibraryW(DriverPath("QUARTENF.DLL").c_str());
  ASSERT_NE(library, nullptr);
  auto init = reinterpret_cast<PFN_InitXLFontData>(GetProcAddress(library, "InitXLFontData"));
  auto count = reinterpret_cast<PFN_GetXLFontCount>(GetProcAddress(library, "GetXLFontCount"));
  auto term = reinterpret_cast<PFN_TermXLFontData>(GetProcAddress(library, "TermXLFontData"));
  ASSERT_TRUE(init && count && term);
  EXPECT_EQ(init(0), 1);
  EXPECT_EQ(count(), 32);
  term();
  FreeLibrary(library);
}

}  // namespace
}  // namespace quarten_test
