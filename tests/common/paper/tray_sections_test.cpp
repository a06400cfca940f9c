// Tray, media and weight sections: the tray keyword table and what rewrites
// it, the tray lists that translate through it, the InTray table and its
// media-type relabelling, weight units and per-unit weight keys.
#include <iterator>

#include "tests/common/paper/paper_fixture.h"

namespace quarten_test {
namespace {

using TraySectionsTest = TrayTableTest;

// Copies a NUL-terminated wide field into a string, so comparisons look at the characters and not
// at the address.
std::u16string TrayText(const WCHAR* field) {
  return field;
}

TEST_F(TraySectionsTest, built_in_tray_table_ends_with_an_empty_row) {
  // The table has one row more than CFG_TRAY_KEYWORD_ROWS, so the constant is a valid index and
  // names the terminator. Loops that stop at an empty keyword depend on that row.
  const Cfg_TrayKeywordRow* table = Cfg_GetTrayKeywordTable();
  EXPECT_EQ(table[CFG_TRAY_KEYWORD_ROWS].Keyword[0], 0) << "an empty row ends the table";
  EXPECT_EQ(table[CFG_TRAY_KEYWORD_ROWS].BinId, 0);
}

TEST_F(TraySectionsTest, tray_list_keywords_map_through_their_column) {
  // The kind selects one column of the tray table, and the result is the bin id of the row whose
  // column holds the keyword, in any letter case. So "PIFTray1" gives 1001 in its own list and 0
  // in the front-cover list. 0 means no match, whether the keyword, the column or the kind is
  // wrong. An empty keyword must not match the rows that leave a column empty, such as InTray9 for
  // OHP interleave.
  struct Case {
    int kind;
    const char* keyword;
    int32_t value;
  } cases[] = {
      {CFG_TRAYLIST_FCOVER, "fcover_tray2", 258},
      {CFG_TRAYLIST_PI_FRONT_COVER, "PIFTray1", 1001},
      {CFG_TRAYLIST_OHP_INTERLEAVE, "OHPInt_Tray9",
       0},  // InTray9 is not offered for OHP interleave
      {CFG_TRAYLIST_OHP_INTERLEAVE, "OHPInt_LCT", 1000},
      {CFG_TRAYLIST_SEPARATE_PAGE, "SPage_Auto", 32767},
      {CFG_TRAYLIST_BCOVER, "BCover_Manual", 4},
      {CFG_TRAYLIST_PI_BACK_COVER, "PIBTray5", 1005},
      {CFG_TRAYLIST_PER_PAGE_SOURCE, "PPSTray11", 267},
      {CFG_TRAYLIST_FCOVER, "PIFTray1", 0},  // another list's keyword
      {CFG_TRAYLIST_FCOVER, "", 0},          // empty columns never match
      {3, "FCover_Tray1", 0},                // not a list kind
      {128, "Cover_Tray_PB", 0},             // the cover tray is not a tray list
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cfg_MapTrayListValue(c.kind, c.keyword), c.value) << c.kind << " " << c.keyword;
}

TEST_F(TraySectionsTest, tray_list_sections_fill_the_table_of_their_kind) {
  kpdw::SectionFile writer;
  writer.AddKeywords("FCoverTray")
      .AddEntry("fcover_tray2", "", u"Tray 2")
      .AddEntry("FCover_Bogus", "", u"?");
  writer.AddKeywords("PIFrontCover").AddEntry("PIFTray1", "", u"Inserter 1");
  writer.AddKeywords("OHPIntTray").AddEntry("OHPInt_Tray9", "", u"Tray 9");
  writer.AddKeywords("PerPageListPaperSrc").AddEntry("PPSTraySameAsBody", "", u"Same as body");
  ConfigPtr config = Build(writer.Build());
  // Unlike the per-page size list, a tray list keeps entries it can't resolve: "FCover_Bogus"
  // still has a row and its text, with the value 0.
  struct Expect {
    const char* label;
    const Cfg_TextRow* rows;
    std::vector<std::pair<int32_t, std::u16string>> values;
  } expected[] = {
      {"FCoverTray", config->FCoverTray, {{258, u"Tray 2"}, {0, u"?"}}},
      {"PIFrontCover", config->PIFrontCover, {{1001, u"Inserter 1"}}},
      {"OHPIntTray", config->OHPIntTray, {{0, u"Tray 9"}}},
      {"PerPageListPaperSrc", config->PerPageListPaperSrc, {{32767, u"Same as body"}}},
  };
  for (const Expect& e : expected) {
    ASSERT_TRUE(e.rows) << e.label;
    ASSERT_EQ(RowCount(e.rows), e.values.size()) << e.label;
    for (size_t i = 0; i < e.values.size(); ++i) {
      EXPECT_EQ(e.rows[i].Head.RowSize, 144u) << e.label;
      EXPECT_EQ(e.rows[i].Head.Value, e.values[i].first) << e.label;
      EXPECT_EQ(e.rows[i].Head.IconId, CFG_ROW_ICON_ID) << e.label;
      EXPECT_EQ(TrayText(e.rows[i].Text), e.values[i].second) << e.label;
    }
  }
  // A section missing from the file leaves its pointer null, which readers must tell apart from a
  // table without rows.
  EXPECT_FALSE(config->BCoverTray);
  EXPECT_FALSE(config->SeparatePageTray);
  EXPECT_FALSE(config->PIBackCover);

  // A kind outside the seven stores nothing.
  KpdPtr file = Open(writer.Build());
  Cfg_DeviceConfig bare = {};
  // The file does hold an FCoverTray section, so a null table afterwards can only be due to the
  // kind.
  Cfg_ParseTrayList(file.get(), &bare, "FCoverTray", 128);
  Cfg_ParseTrayList(file.get(), &bare, "FCoverTray", 0);
  EXPECT_FALSE(bare.FCoverTray);
  // Freeing a null configuration is expected to return without doing anything.
  Cfg_FreeDeviceConfig(nullptr);
}

TEST_F(TraySectionsTest, all_in_tray_renumbers_and_names_trays_for_later_lookups) {
  kpdw::SectionFile writer;
  auto& all = writer.AddRecords("ALL_InTray", 156);
  // Written in lower case to show that the record finds the InTray3 row whatever its letter case.
  all.AddRecord(TrayBlock("intray3", 300, u"", "Tray 3 (2,000 sheets)"));
  all.AddRecord(TrayBlock("PBTray", 1100, u"", "Cover tray"));
  // An unknown tray has no row to change, and the record after it must still be applied.
  all.AddRecord(TrayBlock("NoSuchTray", 5, u"", "ignored"));
  all.AddRecord(
      TrayBlock("InTray4", 0x12345, u"", std::string(127, 'n')));  // bin id kept as 16 bits
  writer.AddKeywords("FCoverTray").AddEntry("FCover_Tray3");
  writer.AddKeywords("PBCoverTray")
      .AddEntry("Cover_Tray_3", "", u"Tray 3")
      .AddEntry("cover_tray_pb", "", u"Cover tray")
      .AddEntry("Cover_Tray_LCT", "", u"LCT")
      .AddEntry("Cover_Tray_Manual", "", u"Bypass");
  // The build changes the process-wide tray table and not only the configuration, so the checks
  // below read that table directly. The fixture resets it afterwards, or later tests would see
  // these numbers.
  ConfigPtr config = Build(writer.Build());

  EXPECT_EQ(Cfg_FindTrayKeywordRow("InTray3")->BinId, 300);
  EXPECT_STREQ(Cfg_FindTrayKeywordRow("InTray3")->TrayName, "Tray 3 (2,000 sheets)");
  EXPECT_EQ(Cfg_FindTrayKeywordRow("InTray4")->BinId, 0x2345);
  EXPECT_EQ(Cfg_MapTrayListValue(CFG_TRAYLIST_FCOVER, "FCover_Tray3"), 300);
  ASSERT_TRUE(config->FCoverTray);
  // The list in the same file already carries the new number, so the tray table has to be
  // rewritten before the lists are translated.
  EXPECT_EQ(config->FCoverTray[0].Head.Value, 300);

  const Cfg_TextExtraRow* cover = config->PBCoverTray;
  ASSERT_TRUE(cover);
  ASSERT_EQ(RowCount(cover), 4u);
  // Cover rows hold a tray number, not a bin id: Tray 3 is 3 here although its bin id is now 300,
  // and the cover tray is 31 although its bin id is 1100. The name comes from the rewritten tray
  // table and stays empty where the model gave none.
  const struct {
    int32_t tray;
    const char* name;
    const char16_t* text;
  } expected[] = {
      {3, "Tray 3 (2,000 sheets)", u"Tray 3"},
      {31, "Cover tray", u"Cover tray"},
      {0, "", u"LCT"},      // the LCT is no cover tray
      {32, "", u"Bypass"},  // no name given by the model
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(cover[i].Head.RowSize, 272u);
    EXPECT_EQ(cover[i].Head.Value, expected[i].tray) << i;
    EXPECT_STREQ(cover[i].Extra, expected[i].name) << i;
    EXPECT_EQ(TrayText(cover[i].Text), expected[i].text) << i;
    EXPECT_EQ(cover[i].Head.IconId, CFG_ROW_ICON_ID);
  }

  // The cover-tray search ends at a tray whose bin id the model set to 0.
  Cfg_FindTrayKeywordRow("InTray1")->BinId = 0;
  // Marker values that a successful lookup would overwrite. They show that a failed one leaves
  // both outputs alone, so callers must check the result before using them.
  int32_t tray = -1;
  CHAR name[128] = "untouched";
  EXPECT_EQ(Cfg_LookupCoverTrayKey("Cover_Tray_1", &tray, name), 0);
  EXPECT_EQ(Cfg_LookupCoverTrayKey("Cover_Tray_2", &tray, name), 0);
  EXPECT_EQ(tray, -1);
  EXPECT_STREQ(name, "untouched");
}

TEST_F(TraySectionsTest, in_tray_rows_and_absent_trays) {
  kpdw::SectionFile writer;
  auto& trays = writer.AddRecords("InTray", 156);
  trays.AddRecord(TrayBlock("InTrayAuto", 7, u"Auto", "AUTO"));
  trays.AddRecord(TrayBlock("InTray1", 257, std::u16string(40, u't'), "TRAY1"));
  // The last argument marks the tray as absent. Its row stays in place with keyword, value, text
  // and icon cleared, and only the extra text and the row size remain.
  trays.AddRecord(TrayBlock("InTray5", 261, u"Tray 5", "TRAY5", 0));  // not on this machine
  trays.AddRecord(TrayBlock("InTray2", 258, u"Tray 2", "TRAY2"));
  ConfigPtr config = Build(writer.Build());
  const Cfg_InTrayRow* rows = config->InTray;
  ASSERT_TRUE(rows);
  EXPECT_EQ(RowCount(rows), 2u) << "readers stop at the absent tray";
  EXPECT_EQ(rows[1].Head.Value, 257);
  // The field holds 31 characters and a NUL, so 40 are cut to 31.
  EXPECT_EQ(TrayText(rows[1].Text), std::u16string(31, u't'));
  EXPECT_STREQ(rows[1].Extra, "TRAY1");
  EXPECT_EQ(rows[2].Head.RowSize, 256u);
  EXPECT_EQ(rows[2].Head.Value, 0);
  EXPECT_EQ(rows[2].Head.IconId, 0) << "no mark on an absent tray";
  EXPECT_EQ(rows[2].Text[0], 0);
  EXPECT_STREQ(rows[2].Extra, "TRAY5");
  // The tray after the gap is still built at index 3, but a reader that stops at the first empty
  // keyword never reaches it.
  EXPECT_STREQ(rows[3].Head.Keyword, "InTray2");
  EXPECT_EQ(rows[4].Head.RowSize, 256u);
}

TEST_F(TraySectionsTest, media_type_list_tray_relabels_the_tray_its_key_ends_with) {
  // An entry relabels the first tray whose keyword is a shorter suffix of its own, in any letter
  // case: "MediaTypeList_InTray2" picks "InTray2" but not "XInTray2". A relabelled row is as long
  // as the key and can't match it again, so a repeated entry moves on to "Tray2", and a third
  // finds nothing. The match uses the full key: cut to 31 characters, the long one would no longer
  // end in "InTrayLCT".
  struct Case {
    const char* label;
    std::vector<std::string> trays;
    std::vector<std::string> entries;
    std::vector<std::string> keywords;  // the rows after relabelling
  } cases[] = {
      {"suffix picks its tray",
       {"InTray1", "InTray2", "XInTray2"},
       {"MediaTypeList_InTray2"},
       {"InTray1", "MediaTypeList_InTray2", "XInTray2"}},
      {"a keyword as long as the key is no suffix",
       {"MediaTypeList_InTray2", "InTray2"},
       {"MediaTypeList_InTray2"},
       {"MediaTypeList_InTray2", "MediaTypeList_InTray2"}},
      {"second entry for the same tray moves on, third finds nothing",
       {"InTray2", "Tray2", "InTray3"},
       {"mediatypelist_intray2", "MediaTypeList_InTray2", "MediaTypeList_InTray2"},
       {"mediatypelist_intray2", "MediaTypeList_InTray2", "InTray3"}},
      {"keywords are cut to their field",
       {"InTrayLCT"},
       {"AVeryLongMediaTypeListKeyFor_InTrayLCT"},
       {std::string("AVeryLongMediaTypeListKeyFor_InTrayLCT").substr(0, 31)}},
      {"entries without a tray change nothing",
       {"InTray1"},
       {"", "MediaTypeList_Manual"},
       {"InTray1"}},
  };
  for (const Case& c : cases) {
    kpdw::SectionFile writer;
    auto& trays = writer.AddRecords("InTray", 156);
    // The ids count up from 257, so the checks below can show that relabelling changes the keyword
    // and text but leaves each tray its value.
    for (size_t i = 0; i < c.trays.size(); ++i)
      trays.AddRecord(TrayBlock(c.trays[i], 257 + static_cast<uint32_t>(i), u"tray text"));
    auto& list = writer.AddKeywords("MediaTypeList_Tray");
    for (const std::string& entry : c.entries) list.AddEntry(entry, "", W("text of " + entry));
    ConfigPtr config = Build(writer.Build());
    const Cfg_ShortTextRow* rows = config->MediaTypeList_Tray;
    ASSERT_TRUE(rows) << c.label;
    ASSERT_EQ(RowCount(rows), c.keywords.size()) << c.label;
    for (size_t i = 0; i < c.keywords.size(); ++i) {
      EXPECT_EQ(std::string(rows[i].Head.Keyword), c.keywords[i]) << c.label << " row " << i;
      EXPECT_EQ(rows[i].Head.RowSize, 112u);
      EXPECT_EQ(rows[i].Head.Value, 257 + static_cast<int32_t>(i)) << c.label;
      EXPECT_EQ(rows[i].Head.IconId, CFG_ROW_ICON_ID);
      // A changed keyword is the sign of a relabelled row, and only such rows may have text. The
      // tray's own "tray text" must not be carried over.
      const bool relabelled = c.keywords[i] != c.trays[i];
      EXPECT_EQ(rows[i].Text[0] != 0, relabelled) << c.label << " row " << i;
    }
    EXPECT_EQ(rows[c.keywords.size()].Head.RowSize, 112u);
  }

  // Without an InTray table there is nothing to relabel.
  kpdw::SectionFile writer;
  writer.AddKeywords("MediaTypeList_Tray").AddEntry("MediaTypeList_InTray1");
  // The list has no table of its own: it is made from the tray rows, so without them the pointer
  // stays null.
  EXPECT_FALSE(Build(writer.Build())->MediaTypeList_Tray);
}

TEST_F(TraySectionsTest, weight_units_match_their_keywords_exactly) {
  // The match is exact, so a change of letter case or a trailing space is enough to miss. A miss
  // gives unit 0 and no text, which is how it differs from a true match of unit 0. The "xl500" in
  // the Cvr keyword differs from its neighbours' "x500" and must be kept as it is.
  struct Case {
    const char* keyword;
    int32_t unit;
    bool text;
  } cases[] = {
      {"WeightUnit_g_m2", 0, true},         {"weightunit_g_m2", 0, false},
      {"WeightUnit_kg_46x1000", 1, true},   {"WeightUnit_kg_kikux1000", 4, true},
      {"WeightUnit_Lb_Cvrxl500", 8, true},  {"WeightUnit_Lb_Tagx500", 10, true},
      {"WeightUnit_Lb_Tagx500 ", 0, false}, {"Grams", 0, false},
  };
  kpdw::SectionFile writer;
  auto& dev = writer.AddRecords("MediaType_WeightUnitDev", 148);
  // Each record carries the value 99, which must not appear in any row: the unit number comes from
  // the keyword alone.
  for (const Case& c : cases)
    dev.AddRecord(MediaBlock(c.keyword, 99, W(std::string("label ") + c.keyword)));
  writer.AddRecords("MediaType_WeightUnitDoc", 148)
      .AddRecord(MediaBlock("WeightUnit_Lb_Bondx500", 0, u"lb Bond"));
  ConfigPtr config = Build(writer.Build());
  ASSERT_TRUE(config->WeightUnitDev);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Cfg_TextRow& row = config->WeightUnitDev[i];
    EXPECT_STREQ(row.Head.Keyword, cases[i].keyword);
    EXPECT_EQ(row.Head.Value, cases[i].unit) << cases[i].keyword;
    EXPECT_EQ(row.Text[0] != 0, cases[i].text) << cases[i].keyword;
    EXPECT_EQ(row.Head.IconId, CFG_ROW_ICON_ID) << "every row is marked";
  }
  ASSERT_TRUE(config->WeightUnitDoc);
  // 5 is the unit's own number, neither its position in this one-row section nor the 0 in the
  // record.
  EXPECT_EQ(config->WeightUnitDoc[0].Head.Value, 5);
  EXPECT_EQ(TrayText(config->WeightUnitDoc[0].Text), u"lb Bond");
}

TEST_F(TraySectionsTest, media_weights_carry_one_key_per_unit) {
  kpdw::SectionFile writer;
  auto& weights = writer.AddRecords("MediaWeight", 148);
  weights.AddRecord(MediaBlock("Plain", 1, u"Plain (60-90 g/m²)", "PLAIN"));
  // The keyword has 20 characters and "_kg_kikux1000" adds 13. Of those 33, the field keeps 31, so
  // the key checked at the end stops at "kikux10".
  weights.AddRecord(
      MediaBlock("HeavyweightCardstock", 6, u"Heavy"));  // long keyword: keys cut to 31
  ConfigPtr config = Build(writer.Build());
  const Cfg_MediaWeightRow* rows = config->MediaWeightList;
  ASSERT_TRUE(rows);
  ASSERT_EQ(RowCount(rows), 2u);
  // The order is that of the unit numbers, so Units[4] is the kikux1000 key, matching unit 4 of
  // the weight-unit sections.
  const char* plainKeys[CFG_WEIGHT_UNITS] = {
      "Plain_g_m2",         "Plain_kg_46x1000",   "Plain_kg_Ax1000",   "Plain_kg_Bx1000",
      "Plain_kg_kikux1000", "Plain_Lb_Bondx500",  "Plain_Lb_Bookx500", "Plain_Lb_Brstlx500",
      "Plain_Lb_Cvrxl500",  "Plain_Lb_Indexx500", "Plain_Lb_Tagx500",
  };
  // Reads by raw offset to pin the layout as well as the texts. Eleven units of 128 bytes start at
  // 112 and end at 112 + 1408 = 1520, where the extra text begins; its 128 bytes bring the row to
  // 1648.
  const auto* bytes = reinterpret_cast<const char*>(&rows[0]);
  for (int u = 0; u < CFG_WEIGHT_UNITS; ++u) EXPECT_STREQ(bytes + 112 + 128 * u, plainKeys[u]) << u;
  EXPECT_EQ(rows[0].Units[0].Text[0], 0) << "unit texts come from another section";
  EXPECT_EQ(rows[0].Head.RowSize, 1648u);
  EXPECT_EQ(rows[0].Head.Value, 1);
  EXPECT_EQ(TrayText(rows[0].Text), u"Plain (60-90 g/m²)");
  EXPECT_STREQ(bytes + 1520, "PLAIN");
  EXPECT_STREQ(rows[1].Units[4].Key, "HeavyweightCardstock_kg_kikux10");
}

TEST_F(TraySectionsTest, media_record_lists_and_their_terminators) {
  kpdw::SectionFile writer;
  auto& types = writer.AddRecords("MediaType", 156);
  types.AddRecord(TrayBlock("Plain", 1, u"Plain", "PLAIN"));
  types.AddRecord(TrayBlock("Thick1", 258, u"Thick 1"));
  // A section with no records is not the same as a missing one: it gives a table whose first row
  // is already the terminator.
  writer.AddRecords("MediaColor", 148);  // no entries
  writer.AddRecords("MediaPrePunched", 148)
      .AddRecord(MediaBlock("PrePunched_3Hole", 3, u"3 holes", "3HOLE"));
  writer.AddRecords("OutputTray", 148)
      .AddRecord(
          MediaBlock("OutputTray_Finisher", 2, std::u16string(60, u'o'), std::string(127, 'x')));
  ConfigPtr config = Build(writer.Build());

  ASSERT_TRUE(config->MediaType);
  EXPECT_EQ(RowCount(config->MediaType), 2u);
  EXPECT_EQ(config->MediaType[1].Head.Value, 258);
  EXPECT_STREQ(config->MediaType[0].Extra, "PLAIN");
  // Terminators differ between these tables: MediaType fills in the row size, while the colour and
  // pre-punched tables below leave it 0. Only the empty keyword marks the end in all of them.
  EXPECT_EQ(config->MediaType[2].Head.RowSize, 240u) << "MediaType sizes its terminator";

  ASSERT_TRUE(config->MediaColorList) << "an empty section still gives a table";
  EXPECT_EQ(config->MediaColorList[0].Head.Keyword[0], 0);
  EXPECT_EQ(config->MediaColorList[0].Head.RowSize, 0u);

  ASSERT_TRUE(config->MediaPrePunchedList);
  EXPECT_EQ(config->MediaPrePunchedList[0].Head.Value, 3);
  EXPECT_EQ(TrayText(config->MediaPrePunchedList[0].Text), u"3 holes");
  EXPECT_EQ(config->MediaPrePunchedList[1].Head.RowSize, 0u);

  ASSERT_TRUE(config->OutputTrayList);
  const Cfg_TextExtraRow& out = config->OutputTrayList[0];
  EXPECT_EQ(out.Head.RowSize, 272u);
  // The display text is cut from 60 characters to 47, while the 127 characters of extra text just
  // fit their 128-byte field with the NUL.
  EXPECT_EQ(TrayText(out.Text), std::u16string(47, u'o'));
  EXPECT_EQ(std::string(out.Extra), std::string(127, 'x'));
  EXPECT_EQ(out.Head.IconId, CFG_ROW_ICON_ID);
}

}  // namespace
}  // namespace quarten_test
