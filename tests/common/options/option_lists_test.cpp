// Option-list operations: relabel, reorder, the lists rebuilt from keyword
// sections (keyword-coded, keyword-map, position and destination lists),
// value ranges and the staple and punch tables.
#include <string>
#include <utility>
#include <vector>

#include "common/option_catalogue.h"
#include "common/option_sections.h"
#include "tests/common/options/options_fixture.h"

namespace quarten_test {
namespace {

// Feeds small keyword sections, built in memory or read from the shipped model, to the option-list
// loaders and compares the resulting rows as "keyword=value" words. AddSection and OpenSections
// turn EntryDef pairs into an opened file, PlainList supplies rows that the case itself owns, and
// the rebuild and destination cases read their results back from the built-in lists, which are
// found by name. Those built-in lists are shared between cases, so the fixture resets them on both
// sides of a case. The staple and punch cases need no file: they fill a configuration record by
// hand and read raw integers out of its rows.
struct EntryDef {
  std::string keyword;
  std::u16string text;
};

void AddSection(kpdw::SectionFile& file, const std::string& name,
                const std::vector<EntryDef>& entries, uint32_t flags = 0) {
  auto& section = file.AddKeywords(name, flags);
  // Entries go in one at a time in the given order, duplicates included. Several cases depend on
  // that order and on a keyword that appears twice.
  for (const EntryDef& e : entries) section.AddEntry(e.keyword, "", e.text);
}

class OptionListTest : public KpdTest {
 protected:
  void SetUp() override {
    KpdTest::SetUp();
    // Loaders rewrite the built-in lists in place. Without this reset, a case that expects
    // built-in rows, such as the absent-section one, would depend on which case ran before it.
    Cfg_ResetBuiltinLists();
  }
  void TearDown() override {
    // The second reset keeps rebuilt rows from reaching tests outside this fixture. The file is
    // still open at this point, because file_ is released only when the fixture object is
    // destroyed.
    Cfg_ResetBuiltinLists();
    KpdTest::TearDown();
  }
  // Builds one image holding the sections in the given order and opens it. The same flags go to
  // each section, so a case that needs different flags per section has to build its own image.
  Kpd_File* OpenSections(const std::vector<std::pair<std::string, std::vector<EntryDef>>>& sections,
                         uint32_t flags = 0) {
    kpdw::SectionFile file;
    for (const auto& [name, entries] : sections) AddSection(file, name, entries, flags);
    file_ = Open(file.Build());
    return file_.get();
  }
  // A list of 144-byte rows K0..K(n-1) with values 0..n-1 and texts "old".
  static std::vector<Cfg_TextRow> PlainList(size_t n) {
    // One row more than asked for: the extra row keeps its zero value, and its empty keyword is
    // the end mark at which Pairs stops. PlainList(3) therefore holds four rows and reads back as
    // K0, K1 and K2.
    std::vector<Cfg_TextRow> rows(n + 1);
    for (size_t i = 0; i < n; ++i) {
      Cfg_SetRowHead(&rows[i].Head, 144, ("K" + std::to_string(i)).c_str(),
                     static_cast<int32_t>(i));
      Cfg_CopyText(rows[i].Text, 48, u"old");
    }
    return rows;
  }
  // Owns the open file. The raw pointer returned by OpenSections is valid only until this member
  // is assigned again, so a second call within a case invalidates the first pointer.
  KpdPtr file_;
};

// Matching ignores case, so "k1" and "K1" both hit row K1 and the later text "second" wins. "Nope"
// has no row and the empty text for K2 leaves "old" standing, yet the result is still 1: it
// reports that the section was found, not that every entry matched. Only a missing section gives
// 0. Keywords and values stay as they were.
TEST_F(OptionListTest, relabel_takes_the_later_text_and_ignores_unknown_or_empty_entries) {
  auto rows = PlainList(3);
  Kpd_File* file =
      OpenSections({{"L", {{"k1", u"first"}, {"Nope", u"x"}, {"K1", u"second"}, {"K2", u""}}}});
  EXPECT_EQ(Kpd_RelabelOptionRows(file, "L", rows.data(), 144), 1);
  EXPECT_EQ(Pairs(rows.data(), 144), (std::vector<std::string>{"K0=0", "K1=1", "K2=2"}));
  EXPECT_EQ(U8(rows[0].Text), "old");
  EXPECT_EQ(U8(rows[1].Text), "second");
  EXPECT_EQ(U8(rows[2].Text), "old");
  EXPECT_EQ(Kpd_RelabelOptionRows(file, "Absent", rows.data(), 144), 0);
}

TEST_F(OptionListTest, relabel_cuts_texts_to_the_row_shape) {
  // 240-byte rows hold 32 characters, then bytes of their owner.
  std::vector<Cfg_ShortTextExtraRow> rows(2);
  Cfg_SetRowHead(&rows[0].Head, 240, "K0", 0);
  // Marks the bytes behind the text so that an overrun shows. The 60 characters must be cut to 31
  // plus the terminating zero; one character more and the zero would land on Extra[0].
  std::memset(rows[0].Extra, 'E', sizeof(rows[0].Extra) - 1);
  Kpd_File* file = OpenSections({{"L", {{"K0", std::u16string(60, u'x')}}}});
  EXPECT_EQ(Kpd_RelabelOptionRows(file, "L", rows.data(), 240), 1);
  EXPECT_EQ(std::u16string(rows[0].Text), std::u16string(31, u'x'));
  EXPECT_EQ(rows[0].Extra[0], 'E');
}

// Reorder: which rows remain, in which order, and the result.
struct ReorderCase {
  const char* name;
  std::vector<std::string> entries;
  // Section flags. Bit 0x100 is the one that matters here, and only when honour is set.
  uint32_t flags;
  // Passed as the last argument of the reorder call. When true, a section without flag 0x100 is
  // left unused: the call returns 0 and the rows keep their built order. When false, the section
  // is applied whatever its flags.
  bool honour;
  int result;
  std::vector<std::string> rows;
};

class ReorderTest : public OptionListTest, public ::testing::WithParamInterface<ReorderCase> {};

TEST_P(ReorderTest, rebuilds_in_section_order) {
  const ReorderCase& c = GetParam();
  auto rows = PlainList(16);
  std::vector<EntryDef> entries;
  // The new texts are not compared in this test, only keywords, values and order. The case with
  // two rows further down checks that a kept row also takes its entry's text.
  for (const std::string& k : c.entries) entries.push_back({k, W("new " + k)});
  Kpd_File* file = OpenSections({{"L", entries}}, c.flags);
  EXPECT_EQ(Kpd_ReorderOptionRows(file, "L", rows.data(), 144, c.honour ? TRUE : FALSE), c.result);
  EXPECT_EQ(Pairs(rows.data(), 144), c.rows);
}

// The expected rows when nothing is reordered. The count has to match the PlainList(16) call in
// the test above, so change both together.
std::vector<std::string> AllSixteen() {
  std::vector<std::string> all;
  for (int i = 0; i < 16; ++i) all.push_back("K" + std::to_string(i) + "=" + std::to_string(i));
  return all;
}

// In the first case K5 moves to the front, "Unknown" adds no row, and "k2" finds K2, which keeps
// the list's own spelling and value 2. Rows not named by the section drop out. An empty section is
// the exception: it returns 1 but leaves the sixteen rows in place instead of emptying the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReorderTest,
    ::testing::Values(
        ReorderCase{"one_unknown_of_three", {"K5", "Unknown", "k2"}, 0, false, 1, {"K5=5", "K2=2"}},
        ReorderCase{"honour_without_flag", {"K5"}, 0, true, 0, AllSixteen()},
        ReorderCase{"honour_with_flag", {"K7", "K1"}, 0x100, true, 1, {"K7=7", "K1=1"}},
        ReorderCase{"empty_section", {}, 0, false, 1, AllSixteen()}),
    [](const auto& info) { return std::string(info.param.name); });

// The list has two rows, so only the first two entries count. "Unknown" uses up one of those
// places without giving a row, K0 takes the other, and K1 in third place is not reached although
// the list has such a row. The result is K0 alone, with its new text "b".
TEST_F(OptionListTest, reorder_never_reads_entries_beyond_the_list) {
  auto rows = PlainList(2);
  Kpd_File* file = OpenSections({{"L", {{"Unknown", u"a"}, {"K0", u"b"}, {"K1", u"c"}}}});
  EXPECT_EQ(Kpd_ReorderOptionRows(file, "L", rows.data(), 144, FALSE), 1);
  EXPECT_EQ(Pairs(rows.data(), 144), (std::vector<std::string>{"K0=0"}));
  EXPECT_EQ(U8(rows[0].Text), "b");
}

// Lists rebuilt from keyword sections: the rows they end with.
struct RebuildCase {
  const char* name;
  // Names both the section in the file and the built-in list that receives the rows.
  const char* section;
  std::vector<std::string> entries;
  // Copied to Overlay_Shared in the configuration. It decides whether Ovl_Host_CreateShare may
  // stay in the overlay list; the cases for other lists leave it at 0.
  int32_t overlayShared;
  std::vector<std::string> rows;
};

class RebuildTest : public OptionListTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(RebuildTest, rows_follow_the_section) {
  const RebuildCase& c = GetParam();
  std::vector<EntryDef> entries;
  for (const std::string& k : c.entries) entries.push_back({k, W(k + " text")});
  Kpd_File* file = OpenSections({{c.section, entries}});
  ConfigPtr config = EmptyConfig();
  config->Overlay_Shared = c.overlayShared;
  // The single | makes all three loaders run, where || would stop at the first success. C++ does
  // not fix the order of the operands, so the expected rows must not rely on one loader running
  // before another: a loader that does not handle this section has to return 0 and leave the list
  // alone.
  int result = Kpd_LoadKeywordList(file, c.section, config.get()) |
               Kpd_LoadMapList(file, c.section) | Kpd_LoadPositionList(file, c.section);
  EXPECT_EQ(result, 1);
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList(c.section);
  ASSERT_TRUE(list);
  EXPECT_EQ(Pairs(list->Rows, list->RowSize), c.rows);
  // The closing row of the list's capacity stays empty.
  auto* closing =
      reinterpret_cast<const Cfg_OptionRow*>(list->Rows + (list->Capacity - 1) * list->RowSize);
  // Capacity counts the end row. A list that was cut because it was full must still have an empty
  // keyword in its last place, or readers such as Pairs would run past the table.
  EXPECT_EQ(closing->Keyword[0], 0);
  if (!c.rows.empty()) {
    EXPECT_EQ(reinterpret_cast<const Cfg_OptionRow*>(list->Rows)->IconId, CFG_ROW_ICON_ID);
    // Compares the first row with the first entry, so a new case has to start with an entry that
    // becomes a row. One that begins with a skipped entry would fail here even if its rows were
    // right.
    EXPECT_EQ(U8(RowTextOf(list->Rows, list->RowSize, 0)),
              c.entries.empty() ? "" : c.entries[0] + " text");
  }
}

// The lists treat unfamiliar keywords differently. The overlay list drops "Other", while
// ColorSetting keeps Color_Mystery with value 0. Overlay values belong to the keyword, not the
// place: Ovl_Device_Print is second but has value 3. Simu_CMYKGray instead numbers rows by
// position, so A, B and C get 0, 1 and 2. Entries that no longer fit are cut from the end, and
// duplicates use up places: PrnBk_All appears twice, which pushes out PrnBk_TextAndGraphics.
INSTANTIATE_TEST_SUITE_P(
    Cases, RebuildTest,
    ::testing::Values(
        RebuildCase{"print_with_black_stops_at_three",
                    "PrintWithBlack_op",
                    {"PrnBk_All", "PrnBk_Text", "PrnBk_All", "PrnBk_TextAndGraphics"},
                    0,
                    {"PrnBk_All=1", "PrnBk_Text=2", "PrnBk_All=1"}},
        RebuildCase{"overlay_share_skipped_without_shared_forms",
                    "Overlay_Switch",
                    {"Ovl_Nosetting", "Ovl_Host_CreateShare", "Ovl_Device_Print", "Other"},
                    0,
                    {"Ovl_Nosetting=0", "Ovl_Device_Print=3"}},
        RebuildCase{"overlay_share_kept_with_shared_forms",
                    "Overlay_Switch",
                    {"Ovl_Nosetting", "Ovl_Host_CreateShare"},
                    1,
                    {"Ovl_Nosetting=0", "Ovl_Host_CreateShare=4"}},
        RebuildCase{"color_setting_keeps_unmapped_rows_at_zero",
                    "ColorSetting",
                    {"Color_Photo", "Color_Mystery", "Color_Disable"},
                    0,
                    {"Color_Photo=2", "Color_Mystery=0", "Color_Disable=9"}},
        RebuildCase{"map_list_cut_at_capacity",
                    "Text_RGBColorMatch",
                    {"Text_Match", "Text_Vivid", "Text_Proof", "Text_Photographic", "Text_Vivid",
                     "Text_Match"},
                    0,
                    {"Text_Match=3", "Text_Vivid=0", "Text_Proof=2", "Text_Photographic=1"}},
        RebuildCase{"map_needs_the_section_prefix",
                    "Img_RGBGray",
                    {"Img_BandG", "Text_BlackOnly"},
                    0,
                    {"Img_BandG=1", "Text_BlackOnly=0"}},
        RebuildCase{"graph_halftone_map",
                    "Graph_Halftone",
                    {"Graph_Smooth", "Graph_HalftoneImage"},
                    0,
                    {"Graph_Smooth=2", "Graph_HalftoneImage=4"}},
        RebuildCase{"position_list_cut_at_capacity",
                    "Simu_CMYKGray",
                    {"A", "B", "C", "D", "E"},
                    0,
                    {"A=0", "B=1", "C=2"}},
        RebuildCase{"simulation_profile_cut_at_capacity",
                    "SimulationProf",
                    {"Simu_DIC", "Simu_None", "Simu_SWOP", "Simu_TOYO", "Simu_Euroscale",
                     "Simu_JapanColor", "Simu_CommercialPress", "Simu_DIC"},
                    0,
                    {"Simu_DIC=5", "Simu_None=0", "Simu_SWOP=1", "Simu_TOYO=4", "Simu_Euroscale=2",
                     "Simu_JapanColor=6", "Simu_CommercialPress=3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One load call fills two lists of the same name; the second argument 1 selects the short one.
// Img_PAL reaches the full list with value 133 but not the short one, which ends after two rows.
TEST_F(OptionListTest, rgb_profile_sections_fill_the_short_list_too) {
  Kpd_File* file = OpenSections(
      {{"Img_RGBProf", {{"Img_AdobeRGB1998", u"Adobe"}, {"Img_sRGB", u"s"}, {"Img_PAL", u"p"}}}});
  EXPECT_EQ(Kpd_LoadMapList(file, "Img_RGBProf"), 1);
  const Cfg_BuiltinList* full = Cfg_FindBuiltinList("Img_RGBProf");
  const Cfg_BuiltinList* brief = Cfg_FindBuiltinList("Img_RGBProf", 1);
  ASSERT_TRUE(full && brief);
  EXPECT_EQ(Pairs(full->Rows, 144),
            (std::vector<std::string>{"Img_AdobeRGB1998=128", "Img_sRGB=1", "Img_PAL=133"}));
  EXPECT_EQ(Pairs(brief->Rows, 144),
            (std::vector<std::string>{"Img_AdobeRGB1998=128", "Img_sRGB=1"}));
}

// The shipped model names every row of the lists that take their texts from
// it (without its section a drop list shows empty rows). The overlay switch
// is rebuilt from its section, and its shared-form row stays out while the
// model does not share forms; the other lists keep their built-in rows.
struct ShippedListCase {
  const char* section;
  // True when the loader replaces the rows from the section. False when only the texts are taken
  // over, so keywords, values and order still come from the built-in list.
  bool rebuilt;
  std::vector<std::pair<std::string, std::u16string>> rows;  // "keyword=value", text
};

TEST_F(OptionListTest, shipped_model_names_every_row_of_its_lists) {
  file_.reset(Kpd_OpenFileW(DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(file_);
  const ShippedListCase cases[] = {
      {"Overlay_Switch",
       true,
       {{"Ovl_Nosetting=0", u"Off"},
        {"Ovl_Host_Create=1", u"Create Host Form"},
        {"Ovl_Host_Print=2", u"Print with Host Form"},
        {"Ovl_Device_Print=3", u"Print with Device Form"}}},
      {"CreaseSide", false, {{"Crease_Front=0", u"Front"}, {"Crease_Back=1", u"Back"}}},
      {"PBCoverMode",
       false,
       {{"Cover_Blank=1", u"Blank cover"},
        {"Cover_Print_1=2", u"Printed cover, 1 in 1"},
        {"Cover_Print_2=3", u"Printed cover, 2 in 1"},
        {"Cover_Print_3=4", u"Printed cover, 3 in 1"}}},
      {"PBCoverCreaseSide",
       false,
       {{"PBCoverCreaseSpine=0", u"Spine"},
        {"PBCoverCreaseGutter=1", u"Gutter"},
        {"PBCoverCreaseSpineAndGutter=2", u"Spine and gutter"}}},
      {"Slit_cb", false, {{"Slit_All=1", u"All pages"}, {"Slit_CoverOnly=2", u"Cover only"}}},
      {"CenterStapleCount",
       false,
       {{"TwoCenterStaple=0", u"2 staples"}, {"FourCenterStaple=1", u"4 staples"}}},
      {"Crease_cb",
       false,
       {{"Crease_One=0", u"1 crease"},
        {"Crease_Two=1", u"2 creases"},
        {"Crease_Tri=2", u"3 creases"},
        {"Crease_For=3", u"4 creases"}}},
      {"TrimPostion",
       false,
       {{"Trim=0", u"Trim"}, {"Slit_Trim=1", u"Slit and trim"}, {"All_Trim=2", u"Trim all edges"}}},
  };
  for (const ShippedListCase& c : cases) {
    SCOPED_TRACE(c.section);
    if (c.rebuilt)
      ASSERT_EQ(Kpd_LoadKeywordList(file_.get(), c.section, nullptr), 1);
    else
      ASSERT_EQ(Kpd_RelabelOptionRows(file_.get(), c.section, Cfg_GetBuiltinRows(c.section), 144),
                1);
    const BYTE* rows = Cfg_GetBuiltinRows(c.section);
    std::vector<std::pair<std::string, std::u16string>> got;
    const std::vector<std::string> pairs = Pairs(rows, 144);
    for (size_t i = 0; i < pairs.size(); ++i) got.emplace_back(pairs[i], RowTextOf(rows, 144, i));
    // Compares keyword, value, text, order and row count in one step, so a row added to the model
    // or to a built-in list fails here until the table above is extended.
    EXPECT_EQ(got, c.rows);
  }
}

// A result of 0 does not mean that the list is unchanged. Text_RGBProf and PrintWithBlack_op keep
// their built-in rows, but Graph_RGBProf loses its rows in both the full and the short form while
// still returning 0. The two printer binding-edge lists are emptied as well, whereas the
// pure-black list keeps three rows. A name that matches no list also gives 0.
TEST_F(OptionListTest, absent_sections_keep_built_in_rows_except_where_emptied) {
  Kpd_File* file = OpenSections({{"Other", {{"X", u"x"}}}});
  EXPECT_EQ(Kpd_LoadMapList(file, "Text_RGBProf"), 0);
  EXPECT_EQ(Pairs(Cfg_GetBuiltinRows("Text_RGBProf", 1), 144),
            (std::vector<std::string>{"Text_DeviceRGB=0", "Text_sRGB=1"}));
  EXPECT_EQ(Kpd_LoadMapList(file, "Graph_RGBProf"), 0);
  EXPECT_TRUE(Pairs(Cfg_GetBuiltinRows("Graph_RGBProf"), 144).empty());
  EXPECT_TRUE(Pairs(Cfg_GetBuiltinRows("Graph_RGBProf", 1), 144).empty());
  EXPECT_EQ(Kpd_LoadKeywordList(file, "PrintWithBlack_op", nullptr), 0);
  EXPECT_EQ(Pairs(Cfg_GetBuiltinRows("PrintWithBlack_op"), 144),
            (std::vector<std::string>{"PrnBk_Text=2", "PrnBk_TextAndGraphics=0", "PrnBk_All=1"}));
  Kpd_LoadPrinterBindingEdgeLists(file);
  EXPECT_TRUE(Pairs(Cfg_GetBuiltinRows("BindingEdge_PRN_Portrait"), 144).empty());
  EXPECT_TRUE(Pairs(Cfg_GetBuiltinRows("BindingEdge_PRN_Landscape"), 144).empty());
  Kpd_LoadPureBlackList(file);
  EXPECT_EQ(Pairs(Cfg_GetBuiltinRows("ColAdj_PureBlack"), 144).size(), 3u);
  EXPECT_EQ(Kpd_LoadKeywordList(file, "NoSuchList", nullptr), 0);
}

// The filter belongs to the list, not to the keyword: LongEdgeTop is dropped from the portrait
// list but accepted as value 2 in the landscape list. A dropped entry leaves no gap, and the other
// entries still come through.
TEST_F(OptionListTest, binding_edge_lists_take_only_their_own_edges) {
  Kpd_File* file = OpenSections(
      {{"BindingEdge_PRN_Portrait", {{"ShortEdgeTop", u"Top"}, {"LongEdgeTop", u"?"}}},
       {"BindingEdge_PRN_Landscape", {{"LongEdgeTop", u"Top"}, {"ShortEdgeRight", u"R"}}}});
  Kpd_LoadPrinterBindingEdgeLists(file);
  EXPECT_EQ(Pairs(Cfg_GetBuiltinRows("BindingEdge_PRN_Portrait"), 144),
            (std::vector<std::string>{"ShortEdgeTop=6"}));
  EXPECT_EQ(Pairs(Cfg_GetBuiltinRows("BindingEdge_PRN_Landscape"), 144),
            (std::vector<std::string>{"LongEdgeTop=2", "ShortEdgeRight=5"}));
}

// Destination lists: entries pick the built-in automatic row.
struct DestinationCase {
  const char* name;
  // Selects the list: 1 for text, 2 for image, 4 for graph. Another number, such as 3, is refused
  // with result 0.
  int kind;
  const char* section;
  std::vector<EntryDef> entries;
  int result;
  std::vector<std::string> rows;
  // Expected text of the first row; not looked at when the expected rows are empty.
  const char* text;
};

class DestinationTest : public OptionListTest,
                        public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(DestinationTest, rows_come_from_the_built_in_list) {
  const DestinationCase& c = GetParam();
  Kpd_File* file = OpenSections({{c.section, c.entries}});
  EXPECT_EQ(Kpd_LoadDestinationProfileList(file, c.kind), c.result);
  // Kind 3 falls through to the text list on purpose of the check: the refused case names a
  // Text_Destination section, so its unchanged "Auto" text shows that the section was not applied.
  const char* listName = c.kind == 2   ? "Img_Destination"
                         : c.kind == 4 ? "Graph_Destination"
                                       : "Text_Destination";
  BYTE* rows = Cfg_GetBuiltinRows(listName);
  ASSERT_TRUE(rows);
  EXPECT_EQ(Pairs(rows, 144), c.rows);
  if (!c.rows.empty()) {
    EXPECT_EQ(U8(RowTextOf(rows, 144, 0)), c.text);
  }
}

// An entry selects the automatic row without regard to case, and the row keeps its own spelling:
// "text_destauto" gives Text_DestAuto. An empty text leaves the built-in "Auto". If the first
// entry is unknown the list ends up empty, even with a valid entry in second place, and the result
// is still 1 because the section exists.
INSTANTIATE_TEST_SUITE_P(Cases, DestinationTest,
                         ::testing::Values(DestinationCase{"text_auto_relabelled",
                                                           1,
                                                           "Text_Destination",
                                                           {{"text_destauto", u"Automatic"}},
                                                           1,
                                                           {"Text_DestAuto=0"},
                                                           "Automatic"},
                                           DestinationCase{"image_auto_keeps_built_in_text",
                                                           2,
                                                           "Img_Destination",
                                                           {{"Img_DestAuto", u""}},
                                                           1,
                                                           {"Img_DestAuto=0"},
                                                           "Auto"},
                                           DestinationCase{
                                               "unknown_first_entry_empties_the_list",
                                               4,
                                               "Graph_Destination",
                                               {{"Graph_Other", u"x"}, {"Graph_DestAuto", u"Auto"}},
                                               1,
                                               {},
                                               ""},
                                           DestinationCase{"absent_section_keeps_the_list",
                                                           1,
                                                           "Other",
                                                           {{"Text_DestAuto", u"x"}},
                                                           0,
                                                           {"Text_DestAuto=0"},
                                                           "Auto"},
                                           DestinationCase{"other_kind_is_refused",
                                                           3,
                                                           "Text_Destination",
                                                           {{"Text_DestAuto", u"x"}},
                                                           0,
                                                           {"Text_DestAuto=0"},
                                                           "Auto"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionListTest, value_range_reads_minimum_and_maximum) {
  kpdw::SectionFile image;
  image.AddRange("BindShift_Front", -20, 75, 5);
  file_ = Open(image.Build());
  int32_t minimum = 1, maximum = 2;
  EXPECT_EQ(Kpd_ReadValueRange(file_.get(), "bindshift_front", &minimum, &maximum), 1);
  EXPECT_EQ(minimum, -20);
  EXPECT_EQ(maximum, 75);
  // Sets a known value again, so that the failed lookup below can be seen to leave the output
  // alone. The name lookup above ignores case, and the step of 5 is not among the values returned.
  minimum = 1;
  EXPECT_EQ(Kpd_ReadValueRange(file_.get(), "BindShift_Back", &minimum, &maximum), 0);
  EXPECT_EQ(minimum, 1);
}

// Staple and punch integers land in the last 48 bytes of the 288-byte rows
// of the configuration's Staple and HolePunch lists.
struct StapleCase {
  const char* name;
  const char* keyword;
  // True puts the table into HolePunchList, false into StapleList. The keyword tables are
  // separate, so a punch keyword in the staple list matches nothing.
  bool punch;
  // Twelve 32-bit integers, exactly the 48 bytes compared. A keyword that is not matched leaves
  // them at zero.
  std::vector<int32_t> values;
};

class StaplePunchTest : public OptionListTest, public ::testing::WithParamInterface<StapleCase> {};

TEST_P(StaplePunchTest, integers_follow_the_keyword) {
  const StapleCase& c = GetParam();
  ConfigPtr config = EmptyConfig();
  // A reference to the pointer inside the record, so the assignment below stores the table in the
  // configuration. A plain pointer copy would leave the record without a list, and the table would
  // not be freed with it.
  Cfg_ShortTextExtraSpareRow*& list = c.punch ? config->HolePunchList : config->StapleList;
  list = MakeTable<Cfg_ShortTextExtraSpareRow>(
      {{"Off", 0, u"Off"}, {c.keyword, 3, u"x"}, {"Unrelated", 4, u"y"}});
  EXPECT_EQ(Cfg_ApplyStaplePunchTables(config.get()), 1);
  std::vector<int32_t> got(12);
  // The integers start at byte 240, since 288 - 48 = 240. Row 1 holds the keyword under test; row
  // 2 holds one that matches nothing and is checked afterwards to show that the write stays within
  // its own row.
  std::memcpy(got.data(), reinterpret_cast<uint8_t*>(&list[1]) + 240, 48);
  EXPECT_EQ(got, c.values);
  std::vector<int32_t> untouched(12);
  std::memcpy(untouched.data(), reinterpret_cast<uint8_t*>(&list[2]) + 240, 48);
  EXPECT_EQ(untouched, std::vector<int32_t>(12, 0));
}

// Matching is case-sensitive here, unlike relabel and reorder: "onestaplelefttop" leaves twelve
// zeros where "OneStapleLeftTop" fills in the middle four integers.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaplePunchTest,
    ::testing::Values(
        StapleCase{"one_staple_left_top",
                   "OneStapleLeftTop",
                   false,
                   {0, 0, 0, 0, 1, 110, 4, 110, 0, 0, 0, 0}},
        StapleCase{"two_staples_right",
                   "TwoStaplesRight",
                   false,
                   {1, 113, 5, 114, 0, 0, 0, 0, 1, 113, 7, 113}},
        StapleCase{"two_staples_top",
                   "TwoStaplesTop",
                   false,
                   {1, 114, 5, 114, 1, 114, 6, 112, 0, 0, 0, 0}},
        StapleCase{"staple_case_counts", "onestaplelefttop", false, std::vector<int32_t>(12, 0)},
        StapleCase{
            "two_holes_right", "TwoHolesRight", true, {1, 113, 4, 118, 0, 0, 0, 0, 1, 113, 6, 124}},
        StapleCase{
            "four_holes_top", "FourHolesTop", true, {1, 114, 10, 120, 1, 114, 11, 123, 0, 0, 0, 0}},
        StapleCase{"stream_holes_left",
                   "StreamHolesLeft",
                   true,
                   {0, 0, 0, 0, 1, 112, 14, 128, 1, 112, 15, 129}},
        StapleCase{"punch_keyword_in_staple_list", "TwoHolesLeft", false,
                   std::vector<int32_t>(12, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionListTest, four_binding_edges_keep_the_parsed_integers) {
  ConfigPtr config = EmptyConfig();
  // A non-zero BindingEdge makes the call keep what the rows already hold. Otherwise
  // OneStapleLeftTop would be overwritten, and since its last integer is 0, the final byte would
  // no longer read 0x11.
  config->BindingEdge = 1;
  config->StapleList = MakeTable<Cfg_ShortTextExtraSpareRow>({{"OneStapleLeftTop", 3, u"x"}});
  std::memset(config->StapleList[0].Unused, 0x11, 48);
  EXPECT_EQ(Cfg_ApplyStaplePunchTables(config.get()), 1);
  EXPECT_EQ(config->StapleList[0].Unused[47], 0x11);
  // A null configuration and a record without lists also return 1, so the result does not tell
  // whether integers were written.
  EXPECT_EQ(Cfg_ApplyStaplePunchTables(nullptr), 1);
  ConfigPtr bare = EmptyConfig();
  EXPECT_EQ(Cfg_ApplyStaplePunchTables(bare.get()), 1) << "no lists";
}

}  // namespace
}  // namespace quarten_test
