// The model's own paper, tray and media tables, as built from the shipped
// device description: every list keyword must resolve against the tables it
// refers to, or the dialogs would offer entries that select nothing.
#include "common/paper_lookup.h"
#include "tests/common/paper/paper_fixture.h"

namespace quarten_test {
namespace {

// These tests check the model's shipped device description after it has been built into a
// configuration. Each test gets its own file handle and configuration, then follows keywords and
// ids from one table to another, so a link that leads nowhere fails here. Rows are read up to the
// first empty keyword, which ends a table.
class ModelTablesTest : public TrayTableTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first. It resets the process-wide tray keyword table, which the
    // build below may rewrite; a later reset would throw away the model's own tray names and
    // numbers.
    TrayTableTest::SetUp();
    file_.reset(Kpd_OpenFileW(DriverPath("QUARTEND.KPD").c_str()));
    ASSERT_TRUE(file_) << "QUARTEND.KPD in " << DriverDir();
    config_.reset(Kpd_BuildDeviceConfig(file_.get()));
    // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
    // config_ without checking it again.
    ASSERT_TRUE(config_);
  }
  KpdPtr file_;
  ConfigPtr config_;
};

// Linear search in which the first match wins. A null table and a missing keyword both give null,
// and the result points into the caller's table, so it lives only as long as the configuration.
template <typename Row>
const Row* FindRow(const Row* rows, const char* keyword) {
  for (size_t i = 0; rows && rows[i].Head.Keyword[0]; ++i)
    if (Kpd_KeywordEquals(rows[i].Head.Keyword, keyword)) return &rows[i];
  return nullptr;
}

TEST_F(ModelTablesTest, paper_sizes_and_custom_size_limits) {
  const Cfg_DeviceConfig& c = *config_;
  EXPECT_EQ(c.FigureTypeMFP, 1);
  ASSERT_TRUE(c.PaperSize);
  EXPECT_GE(RowCount(c.PaperSize), 25u);
  const Cfg_PaperSizeRow* a4 = FindRow(c.PaperSize, "A4");
  ASSERT_TRUE(a4);
  EXPECT_EQ(a4->Head.Value, 9);
  // Sizes are in tenths of a millimetre: 2100 by 2970 is the 210 x 297 mm of the display name
  // below.
  EXPECT_EQ(a4->Width, 2100u);
  EXPECT_EQ(a4->Length, 2970u);
  EXPECT_STREQ(a4->Name, "A4");
  EXPECT_EQ(a4->MarginFlag, 1u);
  EXPECT_EQ(a4->ResolutionMargins[0].Resolution, 600u);
  EXPECT_EQ(std::u16string(a4->DisplayName[0]), u"A4 (210 x 297 mm)");
  const Cfg_PaperSizeRow* wide = FindRow(c.PaperSize, "A4W");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->AliasFlag, 1u);
  EXPECT_STREQ(wide->AliasKeyword, "A4");

  EXPECT_EQ(c.UserPaperMinWidth, 900);
  EXPECT_EQ(c.UserPaperMaxWidth, 3200);
  EXPECT_EQ(c.UserPaperMinLength, 1480);
  EXPECT_EQ(c.UserPaperMaxLength, 12000);  // long sheets included
  EXPECT_EQ(c.UserPaperMargins[0], 42);
  // In each resolution entry, element 0 is the resolution itself and elements 1 to 4 are its
  // margins.
  EXPECT_EQ(c.UserPaperResolutionMargins[1][0], 1200);
  // The limits from here on come from the separate range sections, not from the user-paper record
  // read above. That is why the two greatest lengths may differ, 4570 here against 12000 there.
  EXPECT_EQ(c.UserPaperWidthMin, 900);
  EXPECT_EQ(c.UserPaperLengthMax, 4570);
  EXPECT_EQ(c.PBUserPaperWidthMax, 6400);
  EXPECT_EQ(c.UserLongLengthPaperLengthMax, 12000);
  EXPECT_EQ(c.UserLargePaperWidthMax, 3300);

  // Every paper named by a wide sheet exists.
  for (size_t i = 0; c.PaperSize[i].Head.Keyword[0]; ++i)
    if (c.PaperSize[i].AliasFlag) {
      EXPECT_TRUE(FindRow(c.PaperSize, c.PaperSize[i].AliasKeyword)) << i;
    }
}

// The settings store an output size as a paper id (357: the document's own
// paper), and a document whose paper has no output row is printed on the
// default paper: every output row must name a paper by its id, and every
// paper must have an output row.
TEST_F(ModelTablesTest, output_sizes_are_the_papers_by_their_ids) {
  const Cfg_DeviceConfig& c = *config_;
  ASSERT_TRUE(c.OutPaperSize);
  EXPECT_EQ(FindRow(c.OutPaperSize, "UsePaperSize")->Head.Value, 357);
  for (size_t i = 0; c.OutPaperSize[i].Head.Keyword[0]; ++i) {
    const Cfg_OutPaperSizeRow& out = c.OutPaperSize[i];
    // These four ids are skipped before the paper lookup. One of them, 357, means the document's
    // own paper, so it has no size to look up.
    if (out.Head.Value >= 356 && out.Head.Value <= 359) continue;
    const Cfg_PaperSizeRow* paper = Cfg_FindPaperSize(&c, out.Head.Value);
    ASSERT_TRUE(paper) << out.Head.Keyword << " = " << out.Head.Value;
    // Skipping three characters drops the "Out" prefix, so "OutA4" is compared as "A4".
    EXPECT_STREQ(out.Head.Keyword + 3, paper->Head.Keyword) << "Out + the paper's keyword";
    // The user paper still has to pass the id and keyword checks, but its record holds limits
    // instead of one fixed size, so there is nothing to compare.
    if (out.Head.Value == CFG_USER_PAPER_ID) continue;
    EXPECT_EQ(out.Values[1], paper->Width) << out.Head.Keyword;
    EXPECT_EQ(out.Values[2], paper->Length) << out.Head.Keyword;
  }
  // The same link checked the other way round: a paper without an output row would pass the loop
  // above unnoticed.
  for (size_t i = 0; c.PaperSize[i].Head.Keyword[0]; ++i)
    EXPECT_NE(Cfg_GetOutPaperSizeName(&c, c.PaperSize[i].Head.Value), nullptr)
        << c.PaperSize[i].Head.Keyword;
}

TEST_F(ModelTablesTest, size_lists_resolve_against_the_output_sizes) {
  const Cfg_DeviceConfig& c = *config_;
  ASSERT_TRUE(c.OutPaperSize);
  EXPECT_EQ(FindRow(c.OutPaperSize, "OutA4")->Head.Value, 9);
  ASSERT_TRUE(c.PerPageListOutPaperSize);
  // Entries with an unknown output size are dropped while the list is built, so a broken link
  // shows up as a smaller count. The exact count also makes row 11 below the last one.
  EXPECT_EQ(RowCount(c.PerPageListOutPaperSize), 12u)
      << "every per-page output size is an output size";
  EXPECT_EQ(c.PerPageListOutPaperSize[0].Head.Value, 0);
  EXPECT_EQ(FindRow(c.PerPageListOutPaperSize, "OutSRA3")->Head.Value, 301);
  EXPECT_EQ(c.PerPageListOutPaperSize[11].Head.Value, CFG_USER_PAPER_ID);
  ASSERT_TRUE(c.PBCoverSizeList);
  EXPECT_EQ(RowCount(c.PBCoverSizeList), 2u);
  ASSERT_TRUE(c.TabPaperPaperSize);
  EXPECT_EQ(RowCount(c.TabPaperPaperSize), 2u);
  EXPECT_EQ(FindRow(c.TabPaperPaperSize, "A4Tab")->Head.Value, 9);
}

TEST_F(ModelTablesTest, trays_and_tray_lists_resolve_through_the_tray_table) {
  const Cfg_DeviceConfig& c = *config_;
  ASSERT_TRUE(c.InTray);
  ASSERT_EQ(RowCount(c.InTray), 9u);
  for (size_t i = 0; c.InTray[i].Head.Keyword[0]; ++i) {
    const Cfg_TrayKeywordRow* tray = Cfg_FindTrayKeywordRow(c.InTray[i].Head.Keyword);
    ASSERT_TRUE(tray) << c.InTray[i].Head.Keyword;
    EXPECT_EQ(tray->BinId, c.InTray[i].Head.Value) << c.InTray[i].Head.Keyword;
  }
  EXPECT_STREQ(Cfg_FindTrayKeywordRow("InTray3")->TrayName, "Tray 3 (1,500 sheets)");

  ASSERT_TRUE(c.MediaTypeList_Tray);
  // This table starts as a copy of the tray rows. Rows 0 and 7 still carry the tray's own keyword
  // because no list entry relabelled them, while rows 1 and 6 took over the entry's keyword.
  EXPECT_STREQ(c.MediaTypeList_Tray[0].Head.Keyword, "InTrayAuto");
  EXPECT_STREQ(c.MediaTypeList_Tray[1].Head.Keyword, "MediaTypeList_InTray1");
  EXPECT_STREQ(c.MediaTypeList_Tray[6].Head.Keyword, "MediaTypeList_InTrayManual");
  EXPECT_STREQ(c.MediaTypeList_Tray[7].Head.Keyword, "PITray1");

  const struct {
    const char* name;
    const Cfg_TextRow* rows;
  } lists[] = {
      {"FCoverTray", c.FCoverTray},
      {"BCoverTray", c.BCoverTray},
      {"SeparatePageTray", c.SeparatePageTray},
      {"OHPIntTray", c.OHPIntTray},
      {"PIFrontCover", c.PIFrontCover},
      {"PIBackCover", c.PIBackCover},
      {"PerPageListPaperSrc", c.PerPageListPaperSrc},
  };
  for (const auto& list : lists) {
    ASSERT_TRUE(list.rows) << list.name;
    ASSERT_GT(RowCount(list.rows), 1u) << list.name;
    // A tray keyword that isn't found keeps its row and gets the value 0, so the row count can't
    // reveal it and the value has to be checked.
    for (size_t i = 0; list.rows[i].Head.Keyword[0]; ++i)
      EXPECT_NE(list.rows[i].Head.Value, 0) << list.name << " " << list.rows[i].Head.Keyword;
  }
  ASSERT_TRUE(c.PBCoverTray);
  for (size_t i = 0; c.PBCoverTray[i].Head.Keyword[0]; ++i)
    EXPECT_NE(c.PBCoverTray[i].Head.Value, 0) << c.PBCoverTray[i].Head.Keyword;
  EXPECT_EQ(FindRow(c.PBCoverTray, "Cover_Tray_PB")->Head.Value, 31);
  ASSERT_TRUE(c.OutputTrayList);
  EXPECT_EQ(RowCount(c.OutputTrayList), 5u);
}

TEST_F(ModelTablesTest, media_types_weights_colours_and_units) {
  const Cfg_DeviceConfig& c = *config_;
  ASSERT_TRUE(c.MediaType);
  EXPECT_EQ(FindRow(c.MediaType, "Plain")->Head.Value, 1);
  EXPECT_GE(RowCount(c.MediaType), 10u);
  ASSERT_TRUE(c.MediaWeightList);
  const Cfg_MediaWeightRow* plain = FindRow(c.MediaWeightList, "Plain");
  ASSERT_TRUE(plain);
  EXPECT_STREQ(plain->Units[10].Key, "Plain_Lb_Tagx500");
  ASSERT_TRUE(c.WeightUnitDoc);
  ASSERT_EQ(RowCount(c.WeightUnitDoc), size_t{CFG_WEIGHT_UNITS});
  // Row order must equal unit number. An unmatched keyword also gets value 0, so for unit 0 only
  // the text check tells a match from a miss.
  for (int u = 0; u < CFG_WEIGHT_UNITS; ++u) {
    EXPECT_EQ(c.WeightUnitDoc[u].Head.Value, u);
    EXPECT_NE(c.WeightUnitDoc[u].Text[0], 0) << "every unit keyword is exact";
  }
  ASSERT_TRUE(c.WeightUnitDev);
  EXPECT_EQ(RowCount(c.WeightUnitDev), 4u);
  ASSERT_TRUE(c.MediaColorList);
  EXPECT_EQ(RowCount(c.MediaColorList), 8u);
  ASSERT_TRUE(c.MediaPrePunchedList);
  EXPECT_EQ(RowCount(c.MediaPrePunchedList), 4u);
}

}  // namespace
}  // namespace quarten_test
