// The media-type list, the weight units and the per-tray paper line.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/media_type_list.h"
#include "common/paper_sections.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/common/options/options_fixture.h"

namespace quarten_test {
namespace {

// Ties a built list to Cfg_FreeMediaTypeList, so the result of Kpd_BuildMediaTypeList is released
// even when an ASSERT leaves the test early. unique_ptr skips its deleter for null, so a failed
// build does not reach the freer.
struct MediaListFreer {
  void operator()(Cfg_MediaTypeList* list) const { Cfg_FreeMediaTypeList(list); }
};
using MediaListPtr = std::unique_ptr<Cfg_MediaTypeList, MediaListFreer>;

using TextSections =
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::u16string>>>>;

// The weight-unit table and the registered media-type list live outside the fixture object, so
// they are put back around the test body. The tests fill config_ and file_ by hand and the fixture
// owns both.
class MediaTypeListTest : public KpdTest {
 protected:
  void SetUp() override {
    KpdTest::SetUp();
    config_ = EmptyConfig();
    Cfg_ResetWeightUnitTable();
  }
  void TearDown() override {
    // MediaLineTest registers a list that a local of its test body owns and frees before this
    // runs, so the registration is dropped here.
    Cfg_SetMediaTypeList(nullptr);
    Cfg_ResetWeightUnitTable();
    KpdTest::TearDown();
  }
  // Builds a section file in memory and opens it. The Unrelated section is written first, so even
  // an empty argument gives a file with one section. file_ keeps ownership: the returned pointer
  // is borrowed, and a second call in the same test replaces the file behind it.
  Kpd_File* OpenTexts(const TextSections& sections) {
    kpdw::SectionFile file;
    file.AddKeywords("Unrelated").AddEntry("X", "", u"x");
    for (const auto& [name, entries] : sections) {
      auto& section = file.AddKeywords(name);
      for (const auto& [keyword, text] : entries) section.AddEntry(keyword, "", text);
    }
    file_ = Open(file.Build());
    return file_.get();
  }
  // Gives row i the value 10 + i, so the second keyword gets 11. One row more than the keywords is
  // allocated and left unwritten; it serves as the empty-keyword row that ends the table, which
  // relies on the block arriving zeroed.
  void SetOutPaperSizes(const std::vector<std::string>& keywords) {
    config_->OutPaperSize = static_cast<Cfg_OutPaperSizeRow*>(
        Cfg_AllocBlock((keywords.size() + 1) * sizeof(Cfg_OutPaperSizeRow)));
    for (size_t i = 0; i < keywords.size(); ++i) {
      Cfg_SetRowHead(&config_->OutPaperSize[i].Head, sizeof(Cfg_OutPaperSizeRow),
                     keywords[i].c_str(), static_cast<int32_t>(10 + i));
      Cfg_CopyText(config_->OutPaperSize[i].DisplayName[0], 48, W(keywords[i] + " name").c_str());
    }
  }
  KpdPtr file_;
  ConfigPtr config_;
};

// Holds a text for the unknown row of all six lists. The weight keyword is in lower case here, yet
// the built row is expected as MediaTypeList_Weight_Unknown: the builder supplies the keyword and
// the file just the text.
const TextSections kAllUnknownTexts = {
    {"MediaTypeList_Size", {{"MediaTypeList_Size_Unknown", u"?size"}}},
    {"MediaTypeList_Orient",
     {{"MediaTypeList_Portrait", u"Portrait"},
      {"MediaTypeList_Landscape", u"Landscape"},
      {"MediaTypeList_Orient_Unknown", u"?orient"}}},
    {"MediaTypeList_Type", {{"MediaTypeList_Type_Unknown", u"?type"}}},
    {"MediaTypeList_Weight", {{"mediatypelist_weight_unknown", u"?weight"}}},
    {"MediaTypeList_Color", {{"MediaTypeList_Color_Unknown", u"?color"}}},
    {"MediaTypeList_Hole", {{"MediaTypeList_Hole_Unknown", u"?hole"}}},
};

TEST_F(MediaTypeListTest, lists_copy_the_tables_then_the_unknown_row) {
  // The values run from 10 to 16. UsePaperSize, PaperSizeTwice, UsePaperProfile and OutPaperAuto
  // are expected to be dropped, which leaves OutA4=11 and OutA3=14. The lower-case usepapersize=16
  // stays, so the exclusion compares with case.
  SetOutPaperSizes({"UsePaperSize", "OutA4", "PaperSizeTwice", "UsePaperProfile", "OutA3",
                    "OutPaperAuto", "usepapersize"});
  config_->MediaType =
      MakeTable<Cfg_ShortTextExtraRow>({{"Plain", 256, u"Plain paper"}, {"Thick", 258, u"Thick"}});
  config_->MediaWeightList = MakeTable<Cfg_MediaWeightRow>({{"Thin", 1, u"Thin"}});
  config_->MediaColorList = MakeTable<Cfg_ShortTextExtraRow>({{"White", 257, u"White"}});
  config_->MediaPrePunchedList = MakeTable<Cfg_ShortTextExtraRow>({});
  MediaListPtr list(Kpd_BuildMediaTypeList(OpenTexts(kAllUnknownTexts), config_.get()));
  ASSERT_TRUE(list);
  // Indexed by list slot. The unknown row comes last with value -1, except in the hole list, where
  // it is 255; the empty hole table leaves that row alone in its list.
  const std::vector<std::vector<std::string>> expected = {
      {"OutA4=11", "OutA3=14", "usepapersize=16", "MediaTypeList_Size_Unknown=-1"},
      {"MediaTypeList_Portrait=1", "MediaTypeList_Landscape=2", "MediaTypeList_Orient_Unknown=-1"},
      {"Plain=256", "Thick=258", "MediaTypeList_Type_Unknown=-1"},
      {"Thin=1", "MediaTypeList_Weight_Unknown=-1"},
      {"White=257", "MediaTypeList_Color_Unknown=-1"},
      {"MediaTypeList_Hole_Unknown=255"},
  };
  for (int slot = 0; slot < CFG_MTL_LISTS; ++slot)
    EXPECT_EQ(Pairs(list->Lists[slot], 144), expected[slot]) << slot;
  EXPECT_EQ(U8(list->Lists[CFG_MTL_SIZES][0].Text), "OutA4 name");
  // Index 3 is the row after the three sizes that were kept.
  EXPECT_EQ(U8(list->Lists[CFG_MTL_SIZES][3].Text), "?size");
  EXPECT_EQ(U8(list->Lists[CFG_MTL_TYPES][0].Text), "Plain paper");
  EXPECT_EQ(list->Lists[CFG_MTL_TYPES][0].Head.RowSize, 144u);
  EXPECT_EQ(list->Lists[CFG_MTL_TYPES][0].Head.IconId, CFG_ROW_ICON_ID);
}

// The builder skips all four of these sizes and there is no unknown text, so the size list ends up
// empty. Of the orientations just Landscape has a text; it keeps its value 2 instead of moving up
// to 1.
TEST_F(MediaTypeListTest, missing_texts_leave_the_unknown_rows_out) {
  SetOutPaperSizes({"UsePaperSize", "PaperSizeTwice", "UsePaperProfile", "OutPaperAuto"});
  MediaListPtr list(Kpd_BuildMediaTypeList(
      OpenTexts({{"MediaTypeList_Orient", {{"MediaTypeList_Landscape", u"Landscape"}}}}),
      config_.get()));
  ASSERT_TRUE(list);
  EXPECT_TRUE(Pairs(list->Lists[CFG_MTL_SIZES], 144).empty());
  EXPECT_EQ(list->Lists[CFG_MTL_SIZES][0].Head.RowSize, 144u) << "the started row ends the list";
  EXPECT_EQ(Pairs(list->Lists[CFG_MTL_ORIENTATIONS], 144),
            (std::vector<std::string>{"MediaTypeList_Landscape=2"}));
  for (int slot : {CFG_MTL_TYPES, CFG_MTL_WEIGHTS, CFG_MTL_COLORS, CFG_MTL_PREPUNCHED})
    EXPECT_TRUE(Pairs(list->Lists[slot], 144).empty()) << slot;
  // A null file or a null config gives null, not a list with empty slots.
  EXPECT_EQ(Kpd_BuildMediaTypeList(nullptr, config_.get()), nullptr);
  EXPECT_EQ(Kpd_BuildMediaTypeList(file_.get(), nullptr), nullptr);
}

// The lookup ignores case but needs the whole keyword: key finds Key, while Ke finds nothing. An
// empty text and a missing section both count as not found.
TEST_F(MediaTypeListTest, entry_text_is_found_by_whole_keyword) {
  Kpd_File* file = OpenTexts({{"S", {{"Key", u"value"}, {"KeyLonger", u"other"}, {"Empty", u""}}}});
  // Room for three characters and the terminator, so value is cut to val and the call still
  // returns 1. The failed lookup of Ke must then clear the val left behind.
  WCHAR text[4] = u"zzz";
  EXPECT_EQ(Kpd_GetEntryText("key", "S", file, text, 4), 1);
  EXPECT_EQ(U8(text), "val");
  EXPECT_EQ(Kpd_GetEntryText("Ke", "S", file, text, 4), 0);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(Kpd_GetEntryText("Empty", "S", file, text, 4), 0);
  EXPECT_EQ(Kpd_GetEntryText("Key", "Absent", file, text, 4), 0);
}

// Which media columns the popups show.
struct ColumnCase {
  int32_t dialogType;
  int32_t weight, color, hole;  // the three column switches of the case
};

class MediaColumnTest : public MediaTypeListTest,
                        public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(MediaColumnTest, dialog_type_hides_columns) {
  const ColumnCase& c = GetParam();
  config_->Dlg_MediaType = c.dialogType;
  // All three switches are on, so a 0 in a case can come from nothing but the dialog type.
  config_->MediaWeight = config_->MediaColor = config_->MediaPrePunched = 1;
  EXPECT_EQ(Cfg_IsMediaWeightColumnOn(config_.get()), c.weight);
  EXPECT_EQ(Cfg_IsMediaColorColumnOn(config_.get()), c.color);
  EXPECT_EQ(Cfg_IsMediaHoleColumnOn(config_.get()), c.hole);
}

// Type 2 hides the weight column, type 3 hides all three, and types 1 and 4 hide none.
INSTANTIATE_TEST_SUITE_P(Cases, MediaColumnTest,
                         ::testing::Values(ColumnCase{1, 1, 1, 1}, ColumnCase{2, 0, 1, 1},
                                           ColumnCase{3, 0, 0, 0}, ColumnCase{4, 1, 1, 1}));

// One line of the per-tray paper list.
struct LineCase {
  // Becomes the suffix of the test name through the generator below, so it must be unique and made
  // of letters, digits and underscores.
  const char* name;
  int16_t number;
  const char16_t* paperName;
  // Matters in the cases with number -2, where the text is looked up by this value and paperName
  // is ignored.
  int16_t mediaType;
  const char16_t* expected;
};

class MediaLineTest : public MediaTypeListTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MediaLineTest, formats_the_line) {
  const LineCase& c = GetParam();
  config_->MediaType =
      MakeTable<Cfg_ShortTextExtraRow>({{"Plain", 256, u"Plain paper"}, {"Thick", 258, u"Thick"}});
  // With no texts in the file the unknown rows are left out, so type 999 has no row to fall back
  // on.
  MediaListPtr list(Kpd_BuildMediaTypeList(OpenTexts({}), config_.get()));
  ASSERT_TRUE(list);
  Cfg_SetMediaTypeList(list.get());
  WCHAR line[64];
  // The filler lets the type_missing case prove that an empty string is written and that the
  // buffer is not just left alone.
  std::fill(std::begin(line), std::end(line), u'#');
  Cfg_FormatMediaTypeEntry(line, 64, c.number, c.paperName, c.mediaType);
  EXPECT_EQ(std::u16string(line), std::u16string(c.expected));
}

// Numbers 1 to 500 print as three digits, a dash and the paper name. Outside that range the name
// is dropped and blanks are printed. -2 is the special case: it puts the text of the media type
// after the blanks, as 258 gives Thick, or leaves the line empty when the type is not listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MediaLineTest,
    ::testing::Values(LineCase{"seven", 7, u"Thick", 0, u"007-Thick"},
                      LineCase{"one", 1, u"A", 0, u"001-A"},
                      LineCase{"five_hundred", 500, u"Heavy", 0, u"500-Heavy"},
                      LineCase{"five_hundred_one", 501, u"Heavy", 0, u"      "},
                      LineCase{"zero", 0, u"Heavy", 0, u"      "},
                      LineCase{"negative", -1, u"Heavy", 0, u"      "},
                      LineCase{"type_found", -2, u"ignored", 258, u"      Thick"},
                      LineCase{"type_missing", -2, u"ignored", 999, u""}),
    [](const auto& info) { return std::string(info.param.name); });

// Six characters of room leave five for text: 012-Plain ends as 012-P, and the blank line is cut
// in the same way.
TEST_F(MediaTypeListTest, line_is_cut_to_the_destination) {
  WCHAR line[6];
  Cfg_FormatMediaTypeEntry(line, 6, 12, u"Plain", 0);
  EXPECT_EQ(std::u16string(line), u"012-P");
  Cfg_FormatMediaTypeEntry(line, 6, 0, u"Plain", 0);
  EXPECT_EQ(std::u16string(line), u"     ");
}

TEST_F(MediaTypeListTest, weight_units_label_and_per_unit_texts) {
  config_->MediaType_WeightUnit = 1;
  config_->MediaWeightList =
      MakeTable<Cfg_MediaWeightRow>({{"Thin", 1, u"Thin base"}, {"Plain", 2, u"Plain base"}});
  // Forms the lookup key for each weight and unit from the keyword and the unit suffix, such as
  // Thin_g_m2 for unit 0. The keys must be in place before the weight texts are loaded.
  for (Cfg_MediaWeightRow* row = config_->MediaWeightList; row->Head.Keyword[0]; ++row)
    for (int u = 0; u < CFG_WEIGHT_UNITS; ++u)
      snprintf(row->Units[u].Key, sizeof(row->Units[u].Key), "%s%s", row->Head.Keyword,
               Cfg_WeightUnitSuffix(u));
  Kpd_File* file = OpenTexts({
      {"MediaType_WeightUnit",
       {{"WeightUnitTxt_g_m2", u"g/m2"},
        {"WeightUnitTxt_Lb_Tagx500", u"lb Tag"},
        {"weightunittxt_lb_bondx500", u"case differs"}}},
      {"MediaWeight_by_Unit", {{"Thin_g_m2", u"52-59 g/m2"}, {"Thin_Lb_Tagx500", u"32-36 lb"}}},
  });
  // Succeeds although the section has texts for some units only; a unit without one, such as 5,
  // keeps an empty label.
  EXPECT_EQ(Kpd_LoadWeightUnitTexts(file, "MediaType_WeightUnit"), 1);
  const Cfg_WeightUnitRow* units = Cfg_GetWeightUnitTable();
  EXPECT_EQ(U8(units[0].Label), "g/m2");
  EXPECT_EQ(U8(units[10].Label), "lb Tag");
  EXPECT_EQ(units[5].Label[0], 0) << "text keys compare with case";
  EXPECT_EQ(units[CFG_WEIGHT_UNITS].Keyword[0], 0);

  EXPECT_EQ(Kpd_LoadMediaWeightTexts(file, "MediaWeight_by_Unit", config_->MediaWeightList), 1);
  const Cfg_MediaWeightRow& thin = config_->MediaWeightList[0];
  const Cfg_MediaWeightRow& plain = config_->MediaWeightList[1];
  EXPECT_EQ(U8(Cfg_GetMediaWeightUnitText(config_.get(), &thin, 0)), "52-59 g/m2");
  EXPECT_EQ(U8(Cfg_GetMediaWeightUnitText(config_.get(), &thin, 10)), "32-36 lb");
  EXPECT_EQ(U8(Cfg_GetMediaWeightUnitText(config_.get(), &thin, 0x100)), "52-59 g/m2")
      << "low 8 bits";
  // Units 3 and 11 have no loaded text, so the base text of the weight row is returned.
  EXPECT_EQ(U8(Cfg_GetMediaWeightUnitText(config_.get(), &thin, 3)), "Thin base");
  EXPECT_EQ(U8(Cfg_GetMediaWeightUnitText(config_.get(), &thin, 11)), "Thin base");
  for (int u = 0; u < CFG_WEIGHT_UNITS; ++u)
    EXPECT_EQ(U8(Cfg_GetMediaWeightUnitText(config_.get(), &plain, u)), "Plain base") << u;

  // This row type carries no unit texts, so the weight is found by its keyword: Thin reaches 32-36
  // lb. The unknown row matches no weight and keeps its own text.
  Cfg_TextRow row{};
  Cfg_SetRowHead(&row.Head, 144, "Thin", 1);
  Cfg_CopyText(row.Text, 48, u"row text");
  EXPECT_EQ(U8(Cfg_GetMediaWeightTextByName(config_.get(), &row, 10)), "32-36 lb");
  Cfg_SetRowHead(&row.Head, 144, "MediaTypeList_Weight_Unknown", -1);
  EXPECT_EQ(U8(Cfg_GetMediaWeightTextByName(config_.get(), &row, 10)), "row text");

  // With the switch off the loaded texts are ignored, and the two functions fall back differently:
  // one to the text of the weight row, the other to the text of the row passed in.
  config_->MediaType_WeightUnit = 0;
  EXPECT_EQ(U8(Cfg_GetMediaWeightUnitText(config_.get(), &thin, 10)), "Thin base");
  Cfg_SetRowHead(&row.Head, 144, "Thin", 1);
  EXPECT_EQ(U8(Cfg_GetMediaWeightTextByName(config_.get(), &row, 10)), "row text");

  EXPECT_EQ(Kpd_LoadWeightUnitTexts(file, "Absent"), 0);
  EXPECT_EQ(Kpd_LoadMediaWeightTexts(file, "Absent", config_->MediaWeightList), 0);
}

TEST_F(MediaTypeListTest, weight_unit_label_goes_to_the_control_of_the_chosen_unit) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"QtUnitHost";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND dialog = CreateWindowExW(0, u"QtUnitHost", u"host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  // For a child window the menu argument carries the control id, here 1200, by which the label is
  // found.
  HWND label =
      CreateWindowExW(0, u"Static", u"before", WS_CHILD, 0, 0, 80, 20, dialog,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1200)), nullptr, nullptr);
  ASSERT_NE(label, nullptr);
  Kpd_File* file =
      OpenTexts({{"MediaType_WeightUnit",
                  {{"WeightUnitTxt_g_m2", u"g/m2"}, {"WeightUnitTxt_Lb_Bondx500", u"lb Bond"}}}});
  ASSERT_EQ(Kpd_LoadWeightUnitTexts(file, "MediaType_WeightUnit"), 1);
  // The device's unit list: keyword = unit keyword, value = unit number.
  auto* units =
      MakeTable<Cfg_TextRow>({{"WeightUnit_g_m2", 0, u"g"}, {"WeightUnit_Lb_Bondx500", 5, u"lb"}});
  auto text = [label] {
    WCHAR buffer[64];
    GetWindowTextW(label, buffer, 64);
    return U8(buffer);
  };
  Cfg_SetWeightUnitLabel(config_.get(), dialog, 5, 1200, units, sizeof(Cfg_TextRow));
  EXPECT_EQ(text(), "before") << "weight units not shown";
  config_->MediaType_WeightUnit = 1;
  Cfg_SetWeightUnitLabel(config_.get(), dialog, 5, 1200, units, sizeof(Cfg_TextRow));
  EXPECT_EQ(text(), "lb Bond");
  Cfg_SetWeightUnitLabel(config_.get(), dialog, 0, 1200, units, sizeof(Cfg_TextRow));
  EXPECT_EQ(text(), "g/m2");
  Cfg_SetWeightUnitLabel(config_.get(), dialog, 3, 1200, units, sizeof(Cfg_TextRow));
  EXPECT_EQ(text(), "g/m2") << "no row of that unit";
  // config_ does not own this table, so it is freed by hand. The window goes before its class,
  // since a class cannot be unregistered while a window of it exists.
  Cfg_FreeBlock(units);
  DestroyWindow(dialog);
  Plat_ResetWindows();
  UnregisterClassW(u"QtUnitHost", nullptr);
}

TEST_F(MediaTypeListTest, shipped_model_builds_every_list) {
  file_.reset(Kpd_OpenFileW(DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(file_);
  // Built from the model file and used in place of the empty config_ of the fixture.
  ConfigPtr config(Kpd_BuildDeviceConfig(file_.get()));
  ASSERT_TRUE(config);
  EXPECT_EQ(Kpd_LoadWeightUnitTexts(file_.get(), "MediaType_WeightUnit"), 1);
  EXPECT_EQ(Kpd_LoadMediaWeightTexts(file_.get(), "MediaWeight_by_Unit", config->MediaWeightList),
            1);
  for (int u = 0; u < CFG_WEIGHT_UNITS; ++u) EXPECT_TRUE(Cfg_GetWeightUnitTable()[u].Label[0]) << u;
  MediaListPtr list(Kpd_BuildMediaTypeList(file_.get(), config.get()));
  ASSERT_TRUE(list);
  for (int slot = 0; slot < CFG_MTL_LISTS; ++slot) {
    auto rows = Pairs(list->Lists[slot], 144);
    // Stops on an empty list, because back() below needs a row.
    ASSERT_FALSE(rows.empty()) << slot;
    EXPECT_NE(rows.back().find("Unknown"), std::string::npos) << slot;
  }
  // rfind at position 0 is a prefix test, so a longer keyword that starts with UsePaperSize fails
  // too.
  for (const auto& row : Pairs(list->Lists[CFG_MTL_SIZES], 144))
    EXPECT_NE(row.rfind("UsePaperSize", 0), 0u) << row;
}

}  // namespace
}  // namespace quarten_test
