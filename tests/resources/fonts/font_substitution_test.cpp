// The font substitution table of the default settings: the built-in pairs and
// the model's XLFontSubList filtered through QUARTENF's device-font list.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/font_substitution.h"
#include "common/kpd_reader.h"
#include "tests/resources/fonts/font_fixture.h"

namespace quarten_test {
namespace {

using SubList = std::vector<std::pair<std::string, std::string>>;

// One expected row of the table: ExpectTable compares each field with the array of OEMDEV that
// holds it, all four at the same index.
struct Pair {
  std::string trueType;
  std::string device;
  int ordinal;
  LONG sum;
};

// The nine built-in pairs with the sums of their TrueType name fields.
const Pair kBuiltIn[] = {
    {"Arial", "Arial", 5, 489},
    {"Courier New", "Courier", 11, 1059},
    {"Times New Roman", "Times New Roman", 23, 1385},
    {"Symbol", "Symbol", 20, 630},
    {"Wingdings", "Wingdings", 26, 938},
    {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", "HGGothic-Bold", 29, 1383},
    {"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", "HGPGothic-Bold", 30, 1624},
    {"\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9", "HGMincho-Light", 31, 1169},
    {"\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9", "HGPMincho-Light", 32, 1410},
};

// Every byte starts at zero, so slots that no call writes pass ExpectTable's checks for empty
// entries.
std::unique_ptr<OEMDEV> NewOemDev() {
  auto oemdev = std::make_unique<OEMDEV>();
  std::memset(oemdev.get(), 0, sizeof(OEMDEV));
  return oemdev;
}

// The table must hold exactly these pairs, and nothing behind them.
void ExpectTable(const OEMDEV& o, const std::vector<Pair>& pairs) {
  ASSERT_EQ(o.SubFontEntryNum, pairs.size());
  // Runs over the whole capacity rather than the entry count, so a row left from an earlier,
  // longer table is caught.
  for (size_t i = 0; i < OEMDEV_FONT_SUBSTITUTES; ++i) {
    SCOPED_TRACE(i);
    if (i < pairs.size()) {
      EXPECT_EQ(std::string(o.SubTTFontName[i]), pairs[i].trueType);
      EXPECT_EQ(std::string(o.SubPrnFontName[i]), pairs[i].device);
      EXPECT_EQ(o.bySubPrnFontIndex[i], pairs[i].ordinal);
      EXPECT_EQ(o.SubTTFontNameNumber[i], pairs[i].sum);
    } else {
      EXPECT_EQ(o.SubTTFontName[i][0], 0);
      EXPECT_EQ(o.SubPrnFontName[i][0], 0);
      EXPECT_EQ(o.bySubPrnFontIndex[i], 0);
      EXPECT_EQ(o.SubTTFontNameNumber[i], 0);
    }
  }
}

// The cast keeps bytes above 0x7F positive where char is signed: 0x82 in a CP932 name must add
// 130, not -126.
LONG SumOf(const std::string& name) {
  LONG sum = 0;
  for (char c : name) sum += static_cast<BYTE>(c);
  return sum;
}

TEST(FontSubstitutes, built_in_pairs_and_their_byte_sums) {
  auto oemdev = NewOemDev();
  // If this filler were left in place, the slots behind the ninth pair would begin with 'x' and
  // fail the check for an empty name.
  std::memset(oemdev->SubTTFontName, 'x', sizeof oemdev->SubTTFontName);  // cleared first
  Kpd_SetBuiltInFontSubstitutes(oemdev.get());
  ExpectTable(*oemdev, std::vector<Pair>(std::begin(kBuiltIn), std::end(kBuiltIn)));
  // The sum takes the whole 32-byte field: trailing zeros add nothing.
  CHAR field[OEMDEV_FONT_NAME_SIZE] = {'A', 'r', 'i', 'a', 'l'};
  EXPECT_EQ(Kpd_FontNameByteSum(field), 65 + 114 + 105 + 97 + 108);
  // With no terminator in the field, the sum has to stop at the field's size, and each byte must
  // count as 255 rather than -1.
  std::memset(field, 0xFF, sizeof field);
  EXPECT_EQ(Kpd_FontNameByteSum(field), 32 * 255);
}

class FontSubstitutionTest : public FontFolderTest {
 protected:
  // Tests start from a filled table, so those that expect the list's pairs also show that the nine
  // earlier rows are gone.
  void SetUp() override {
    FontFolderTest::SetUp();
    oemdev_ = NewOemDev();
    Kpd_SetBuiltInFontSubstitutes(oemdev_.get());
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    // Hidden modules and exports are platform state outside this fixture, so they are cleared here
    // before the next test loads the library.
    Plat_ClearHidden();
    FontFolderTest::TearDown();
  }

  // Writes the folder's model file and runs the loader with it, as the user
  // interface library beside QUARTENF does.
  void Run(const std::optional<Bytes>& model, LPCWSTR library = u"QUARTENF.DLL") {
    MakeDriverFolder(model);
    module_ = LoadLibraryExW(FolderPath("QUARTENF.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
    if (hideModule_) Plat_HideModule(u"QUARTENF.DLL", TRUE);
    // Without a model in the driver folder, the loader still gets a readable file with one usable
    // pair. A failure then comes from the library's side, and a loader that went on regardless
    // would leave one row instead of nine.
    Bytes image = model ? *model : FontModelImage(std::nullopt, SubList{{"Arial", "Arial"}});
    std::string path = root() + "/MODEL.KPD";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before Kpd_OpenFileW reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    Kpd_File* file = Kpd_OpenFileW(W(path).c_str());
    ASSERT_NE(file, nullptr);
    Kpd_LoadFontSubstitutes(module_, file, library, oemdev_.get());
    Kpd_CloseFile(file);
  }

  std::vector<Pair> BuiltIn() const {
    return std::vector<Pair>(std::begin(kBuiltIn), std::end(kBuiltIn));
  }

  std::unique_ptr<OEMDEV> oemdev_;
  // Owned by the fixture. Run overwrites it without freeing, so a test that calls Run again must
  // free the old mapping first.
  HMODULE module_ = nullptr;
  // Hides QUARTENF after the test's own mapping of it (which gives the folder).
  bool hideModule_ = false;
};

struct SubCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* title;
  std::optional<UserRows> userRows;
  // No value means the model has no such section at all.
  std::optional<SubList> subList;
  std::vector<Pair> expected;
};

class FontSubListTest : public FontSubstitutionTest,
                        public ::testing::WithParamInterface<SubCase> {};

TEST_P(FontSubListTest, pairs_follow_the_list_and_the_device_fonts) {
  const SubCase& c = GetParam();
  Run(FontModelImage(c.userRows, c.subList));
  std::vector<Pair> expected = c.expected;
  // The cases leave sum at 0 and it is worked out here from the name as stored: the cut name of 31
  // 'N' gives 31 * 78 = 2418, not the 3120 of all 40.
  for (Pair& p : expected) p.sum = SumOf(p.trueType);
  ExpectTable(*oemdev_, expected);
}

const std::string k40(40, 'N');
// The device name keeps the list's spelling, so "cOURIER" is stored as written yet gets Courier's
// ordinal 11. Skipped pairs leave no gap: with Arial disabled, both pairs that map to it drop out
// and Courier New lands in row 0. An empty TrueType name is still a usable pair, with sum 0, while
// an empty device name is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontSubListTest,
    ::testing::Values(
        SubCase{"device_name_in_any_case",
                std::nullopt,
                SubList{{"Courier New", "cOURIER"}},
                {{"Courier New", "cOURIER", 11, 0}}},
        SubCase{"disabled_family_uses_no_entry",
                UserRows{{"Arial", 0}},
                SubList{{"Arial", "Arial"}, {"Arial Black", "Arial"}, {"Courier New", "Courier"}},
                {{"Courier New", "Courier", 11, 0}}},
        SubCase{
            "unknown_family_is_skipped",
            std::nullopt,
            SubList{
                {"Tahoma", "Tahoma"}, {"", "Times"}, {"Verdana", ""}, {"Wingdings", "Wingdings"}},
            {{"", "Times", 22, 0}, {"Wingdings", "Wingdings", 26, 0}}},
        SubCase{"long_names_are_cut_to_31",
                std::nullopt,
                SubList{{k40, "Symbol PS"}},
                {{k40.substr(0, 31), "Symbol PS", 21, 0}}},
        SubCase{"no_section_gives_an_empty_table", std::nullopt, std::nullopt, {}},
        SubCase{"japanese_faces_by_their_cp932_names",
                UserRows{{"HGMincho-Light", 0}},
                SubList{{kBuiltIn[5].trueType, "HGGothic-Bold"},
                        {kBuiltIn[7].trueType, "HGMincho-Light"},
                        {kBuiltIn[8].trueType, "hgpmincho-light"}},
                {{kBuiltIn[5].trueType, "HGGothic-Bold", 29, 0},
                 {kBuiltIn[8].trueType, "hgpmincho-light", 32, 0}}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(FontSubstitutionTest, at_most_27_usable_pairs_enter_the_table) {
  // The unusable first pair shows that the limit counts accepted pairs, not list positions: Face 0
  // to Face 26 enter, and Face 27 to Face 29 do not.
  SubList list = {{"Nothing", "No Such Font"}};
  std::vector<Pair> expected;
  for (int i = 0; i < 30; ++i) {
    std::string trueType = "Face " + std::to_string(i);
    list.push_back({trueType, "Helvetica"});
    if (i < 27) expected.push_back({trueType, "Helvetica", 14, SumOf(trueType)});
  }
  Run(FontModelImage(std::nullopt, list));
  ExpectTable(*oemdev_, expected);
}

// When QUARTENF cannot answer, the pairs already in the table stay.
TEST_F(FontSubstitutionTest, built_in_pairs_stay_when_the_library_cannot_answer) {
  const SubList list = {{"Courier New", "Courier"}};
  struct Case {
    const char* title;
    bool hideModule;
    const char* hiddenExport;
    bool withModel;
  };
  const Case cases[] = {{"library missing", true, nullptr, true},
                        {"export missing", false, "GetXLFontData", true},
                        {"font list fails without its model file", false, nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Lifts the previous case's hiding; otherwise a later case would fail for the earlier reason
    // and never reach its own.
    Plat_ClearHidden();
    hideModule_ = c.hideModule;
    if (c.hiddenExport) Plat_HideExport(u"QUARTENF.DLL", c.hiddenExport, TRUE);
    // Earlier cases wrote this file, and the last one needs it absent. Removing a file that does
    // not exist is no error.
    std::filesystem::remove(root() + "/driver/QUARTEND.KPD");
    Kpd_SetBuiltInFontSubstitutes(oemdev_.get());
    // A mapping kept from the previous case would raise the reference count checked below to 2.
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    Run(c.withModel ? std::optional<Bytes>(FontModelImage(std::nullopt, list)) : std::nullopt);
    ExpectTable(*oemdev_, BuiltIn());
    // The loader must give back any reference it took, on its failure paths too.
    EXPECT_EQ(Plat_GetModuleRefCount(u"QUARTENF.DLL"), 1) << "only the test's own mapping is left";
  }
}

TEST_F(FontSubstitutionTest, null_arguments_change_nothing) {
  MakeDriverFolder(FontModelImage(std::nullopt, SubList{}));
  HMODULE module =
      LoadLibraryExW(FolderPath("QUARTENF.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  Kpd_File* file = Kpd_OpenFileW(FolderPath("QUARTEND.KPD").c_str());
  ASSERT_NE(file, nullptr);
  Kpd_LoadFontSubstitutes(module, nullptr, u"QUARTENF.DLL", oemdev_.get());
  Kpd_LoadFontSubstitutes(module, file, nullptr, oemdev_.get());
  // There is no table to change here, so the call only has to return.
  Kpd_LoadFontSubstitutes(module, file, u"QUARTENF.DLL", nullptr);
  ExpectTable(*oemdev_, BuiltIn());
  Kpd_CloseFile(file);
  // The handle is a local one, not module_, so TearDown does not free it.
  FreeLibrary(module);
}

// The model's own files: its XLFontSubList gives the nine built-in pairs.
TEST(FontSubstitutesModel, the_models_list_matches_the_built_in_pairs) {
  // The table starts empty, without the built-in pairs, since a loader that did nothing would
  // otherwise pass.
  auto oemdev = NewOemDev();
  HMODULE module =
      LoadLibraryExW(DriverPath("QUARTENF.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  Kpd_File* file = Kpd_OpenFileW(DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(file, nullptr);
  Kpd_LoadFontSubstitutes(module, file, u"QUARTENF.DLL", oemdev.get());
  ExpectTable(*oemdev, std::vector<Pair>(std::begin(kBuiltIn), std::end(kBuiltIn)));
  Kpd_CloseFile(file);
  FreeLibrary(module);
}

}  // namespace
}  // namespace quarten_test
