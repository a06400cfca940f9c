// Paper-size sections: the PaperSize rows with their names, conditional
// blocks and aliases, the user-size limits, the output sizes and the lists
// that refer to them.
#include <iterator>

#include "tests/common/paper/paper_fixture.h"

namespace quarten_test {
namespace {

using PaperSizeTest = TrayTableTest;

// Copies the field into a string so that EXPECT_EQ compares characters, not addresses. The field
// must be non-null and end in a NUL.
std::string Str(const CHAR* field) {
  return field;
}
// The wide counterpart of Str. It relies on WCHAR being char16_t, which is what lets the result
// compare with u"" literals.
std::u16string Wide(const WCHAR* field) {
  return field;
}

TEST_F(PaperSizeTest, name_text_splits_at_its_first_comma) {
  const std::string full(128, 'N');  // fills the field, no NUL
  // Only the first comma splits, so "A,B,C" gives "A" and "B,C". A text without a comma goes whole
  // into both halves, while a comma at either end leaves that side empty. The 128-character text
  // has no comma either, and each half is cut to its own field: 127 characters before and 31
  // after, leaving room for the NUL.
  struct Case {
    std::string nameText;
    std::string before;  // row offset 432
    std::string after;   // row offset 560
  } cases[] = {
      {"A4,A4R", "A4", "A4R"},
      {"Letter", "Letter", "Letter"},
      {"A,B,C", "A", "B,C"},
      {",X", "", "X"},
      {"Y,", "Y", ""},
      {"", "", ""},
      {full, full.substr(0, 127), full.substr(0, 31)},
      {"S," + std::string(40, 'x'), "S", std::string(31, 'x')},
  };
  std::vector<PaperSpec> papers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    papers.push_back(
        Paper("P" + std::to_string(i), 100 + static_cast<uint32_t>(i), 2100, 2970, ""));
    // Paper() has already zeroed the field, so shorter texts end in NULs. The copy itself has no
    // bound, so a case may not be longer than the field's 128 bytes.
    std::memcpy(papers.back().fields.NameText, cases[i].nameText.data(), cases[i].nameText.size());
  }
  kpdw::SectionFile writer;
  AddPapers(writer, papers);
  ConfigPtr config = Build(writer.Build());
  ASSERT_TRUE(config->PaperSize);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Cfg_PaperSizeRow& row = config->PaperSize[i];
    EXPECT_EQ(Str(row.Name), cases[i].before) << cases[i].nameText;
    EXPECT_EQ(Str(row.NameAfterComma), cases[i].after) << cases[i].nameText;
  }
  char before[8], after[4];
  // The sizes include the terminating NUL: 8 bytes keep seven characters, "LongNam", and 4 bytes
  // keep three, "Tai".
  Cfg_SplitNameText("LongName,Tail", before, sizeof(before), after, sizeof(after));
  EXPECT_STREQ(before, "LongNam");
  EXPECT_STREQ(after, "Tai");
}

TEST_F(PaperSizeTest, row_copies_blocks_only_under_their_flags) {
  PaperSpec bare = Paper("A4", 9, 2100, 2970, "A4");
  bare.secondDisplay = u"A4 (210 x 297 mm)";
  // Longer than the row's field on purpose: 60 characters go in and 47 are expected back.
  bare.display = std::u16string(60, u'd');
  auto& b = bare.fields;
  // The count is 0 and the flags stay clear, yet the data behind them is filled in below. A
  // builder that copied a block without looking at its flag would leave 600, 42, 99 or 77 in the
  // row.
  b.ResolutionCount = 0;
  b.Resolutions[0] = {600, 4760, 6800};
  b.Extra[0] = 0;
  b.Extra[1] = 5;
  b.Extra[2] = 6;
  for (int m = 0; m < 4; ++m) b.Margins[m] = 42;
  b.ResolutionMargins[0] = {600, {99, 99, 99, 99}};
  b.BlockC[0] = 77;

  // Starts from the same data and switches the count and flags on, so the blocks that appear in
  // row 1 but not in row 0 are there because of those switches.
  PaperSpec full = bare;
  full.keyword = "A3";
  full.fields.PaperId = 8;
  auto& f = full.fields;
  f.ResolutionCount = 2;
  f.Resolutions[1] = {1200, 9520, 13600};
  // Extra[0] is both a value and the switch for the other two: at 0 the 5 and 6 set above are left
  // out, at 1 they are copied.
  f.Extra[0] = 1;
  f.MarginFlag = f.ResolutionMarginFlag = f.BlockCFlag = 1;

  PaperSpec wild = bare;  // a count past the six entries of the list
  wild.keyword = "A5";
  // Both lists have six entries, so the stored counts are expected to be cut from 1000 and 7 to 6.
  // Readers can then loop up to the count without leaving the row.
  wild.fields.ResolutionCount = 1000;
  wild.fields.AliasResolutionCount = 7;

  kpdw::SectionFile writer;
  AddPapers(writer, {bare, full, wild});
  ConfigPtr config = Build(writer.Build());
  ASSERT_TRUE(config->PaperSize);
  const Cfg_PaperSizeRow* rows = config->PaperSize;
  ASSERT_EQ(RowCount(rows), 3u);

  const Cfg_PaperSizeRow& r0 = rows[0];
  EXPECT_EQ(r0.Head.RowSize, 1684u);
  EXPECT_EQ(r0.Head.Value, 9);
  EXPECT_EQ(r0.Head.IconId, CFG_ROW_ICON_ID);
  EXPECT_EQ(r0.Width, 2100u);
  EXPECT_EQ(r0.Length, 2970u);
  // Four display names come from two texts: 0 and 1 hold the record's first text, 2 and 3 its
  // second.
  EXPECT_EQ(Wide(r0.DisplayName[0]), std::u16string(47, u'd'));
  EXPECT_EQ(Wide(r0.DisplayName[1]), std::u16string(47, u'd'));
  EXPECT_EQ(Wide(r0.DisplayName[2]), u"A4 (210 x 297 mm)");
  EXPECT_EQ(Wide(r0.DisplayName[3]), u"A4 (210 x 297 mm)");
  EXPECT_EQ(r0.Resolutions[0].Resolution, 0u) << "count 0 copies no list";
  EXPECT_EQ(r0.Extra[1] + r0.Extra[2], 0u) << "extra 2 and 3 only with extra 1";
  EXPECT_EQ(r0.Margins[0], 0u);
  EXPECT_EQ(r0.ResolutionMargins[0].Resolution, 0u);
  EXPECT_EQ(r0.BlockC[0], 0u);

  const Cfg_PaperSizeRow& r1 = rows[1];
  EXPECT_EQ(r1.ResolutionCount, 2u);
  EXPECT_EQ(r1.Resolutions[1].ValueB, 13600u);
  EXPECT_EQ(r1.Extra[0], 1u);
  EXPECT_EQ(r1.Extra[2], 6u);
  EXPECT_EQ(r1.Margins[3], 42u);
  EXPECT_EQ(r1.ResolutionMargins[0].Margins[2], 99u);
  EXPECT_EQ(r1.BlockC[0], 77u);
  EXPECT_EQ(r1.MarginFlag + r1.ResolutionMarginFlag + r1.BlockCFlag, 3u);

  EXPECT_EQ(rows[2].ResolutionCount, 6u);
  EXPECT_EQ(rows[2].AliasResolutionCount, 6u);

  // Row 3 is the terminator after three papers. Its keyword is empty, but it still has its size
  // filled in.
  EXPECT_EQ(rows[3].Head.RowSize, 1684u) << "the terminator carries the row size";
  EXPECT_EQ(rows[3].Head.Keyword[0], 0);
}

TEST_F(PaperSizeTest, alias_flags_need_keyword_all_three_values_and_text) {
  // Case 0 has everything and is the only one flagged. Each other case takes away one thing: the
  // second, first or third value, the keyword, or the text.
  struct Case {
    const char* keyword;
    uint32_t values[3];
    const char* text;
    uint32_t flag;
  } cases[] = {
      {"A4", {1, 2, 3}, "A4W,A4WR", 1}, {"A4", {1, 0, 3}, "A4W", 0}, {"A4", {0, 2, 3}, "A4W", 0},
      {"A4", {1, 2, 0}, "A4W", 0},      {"", {1, 2, 3}, "A4W", 0},   {"A4", {1, 2, 3}, "", 0},
  };
  std::vector<PaperSpec> papers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    PaperSpec p = Paper("W" + std::to_string(i), 300 + static_cast<uint32_t>(i), 2200, 3100, "W");
    SetText(p.fields.AliasKeyword, 32, cases[i].keyword);
    // Copies all three values at once, so the case's array and the record's field must keep the
    // same layout of three 32-bit numbers.
    std::memcpy(p.fields.AliasValues, cases[i].values, sizeof(cases[i].values));
    SetText(p.fields.AliasText, 128, cases[i].text);
    // The second alias follows the same rule.
    SetText(p.fields.SecondAliasKeyword, 32, cases[i].keyword);
    std::memcpy(p.fields.SecondAliasValues, cases[i].values, sizeof(cases[i].values));
    SetText(p.fields.SecondAliasText, 128, cases[i].text);
    papers.push_back(p);
  }
  kpdw::SectionFile writer;
  AddPapers(writer, papers);
  ConfigPtr config = Build(writer.Build());
  ASSERT_TRUE(config->PaperSize);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Cfg_PaperSizeRow& row = config->PaperSize[i];
    EXPECT_EQ(row.AliasFlag, cases[i].flag) << i;
    EXPECT_EQ(row.SecondAliasFlag, cases[i].flag) << i;
    // The texts are copied whether or not the flag is set, so a reader has to test the flag and
    // can't take a filled keyword as a sign of a usable alias.
    EXPECT_EQ(Str(row.AliasKeyword), cases[i].keyword);
    EXPECT_EQ(Str(row.AliasText), cases[i].text);
  }
  // The alias text is split like the name text: "A4W,A4WR" gives two names, and "A4W" without a
  // comma fills both. Row 1 shows that the split happens even when the flag is 0.
  EXPECT_EQ(Str(config->PaperSize[0].AliasName), "A4W");
  EXPECT_EQ(Str(config->PaperSize[0].AliasNameAfterComma), "A4WR");
  EXPECT_EQ(Str(config->PaperSize[1].AliasNameAfterComma), "A4W");
}

TEST_F(PaperSizeTest, user_paper_record_gives_the_user_size_limits) {
  // In this record the ordinary width and length serve as the lower limits, 900 and 1480, and the
  // Max fields set next are the upper ones.
  PaperSpec user = Paper("userpaper", CFG_USER_PAPER_ID, 900, 1480, "CUSTOM");
  user.fields.MaxWidth = 3200;
  user.fields.MaxLength = 4570;
  for (int m = 0; m < 4; ++m) user.fields.Margins[m] = 42;
  // Entry 1 is used, with four different margins, so that a wrong entry or a shifted element shows
  // up in the checks below.
  user.fields.ResolutionMargins[1] = {1200, {200, 201, 202, 203}};
  user.fields.BlockC[3] = 9;

  struct Case {
    const char* label;
    bool withUser;
    uint32_t marginFlag, resolutionFlag, blockFlag;
  } cases[] = {
      {"no UserPaper record", false, 1, 1, 1},
      {"flags clear", true, 0, 0, 0},
      {"flags set", true, 1, 1, 1},
  };
  for (const Case& c : cases) {
    PaperSpec u = user;
    u.fields.MarginFlag = c.marginFlag;
    u.fields.ResolutionMarginFlag = c.resolutionFlag;
    u.fields.BlockCFlag = c.blockFlag;
    // The A4 record is present in each case, so the section exists even without a user paper. The
    // zeros expected then come from the missing record, not from a missing section.
    std::vector<PaperSpec> papers = {Paper("A4", 9, 2100, 2970, "A4")};
    if (c.withUser) papers.push_back(u);
    kpdw::SectionFile writer;
    AddPapers(writer, papers);
    ConfigPtr config = Build(writer.Build());
    const Cfg_DeviceConfig& cfg = *config;
    // A factor of 0 or 1 for the expected numbers: without the record the limits are 0 * 900 = 0,
    // with it 1 * 900 = 900.
    const int32_t on = c.withUser ? 1 : 0;
    EXPECT_EQ(cfg.UserPaperMinWidth, on * 900) << c.label;
    EXPECT_EQ(cfg.UserPaperMinLength, on * 1480) << c.label;
    EXPECT_EQ(cfg.UserPaperMaxWidth, on * 3200) << c.label;
    EXPECT_EQ(cfg.UserPaperMaxLength, on * 4570) << c.label;
    // The margins and the block also need their flags: "flags set" expects 1 * 1 * 42 = 42 and
    // "flags clear" 1 * 0 * 42 = 0. One factor serves all three blocks only because each case sets
    // its three flags alike.
    const int32_t copied = on * static_cast<int32_t>(c.marginFlag);
    EXPECT_EQ(cfg.UserPaperMargins[0], copied * 42) << c.label;
    EXPECT_EQ(cfg.UserPaperMargins[3], copied * 42) << c.label;
    EXPECT_EQ(cfg.UserPaperResolutionMargins[1][0], copied * 1200) << c.label;
    EXPECT_EQ(cfg.UserPaperResolutionMargins[1][4], copied * 203) << c.label;
    EXPECT_EQ(cfg.UserPaperBlockC[3], copied * 9) << c.label;
  }
}

TEST_F(PaperSizeTest, user_size_limit_sections_fill_their_sixteen_bit_fields) {
  kpdw::SectionFile writer;
  writer.AddRange("UserPaper_Width", 900, 3200, 2100);
  writer.AddRange("UserPaper_Length", 1480, 4570, 2970);
  writer.AddRange("PB_UserPaper_Width", 3300, 6400, 4200);
  // PB_UserPaper_Length absent.
  writer.AddRaw("UserLongLengthPaper_Width").body.U32(1000).U32(3200);
  // A body of just two numbers, minimum then maximum, is enough for these sections.
  writer.AddRaw("UserLongLengthPaper_Length").body.U32(4580).U32(12000);
  // The field keeps the low 16 bits, so 0x12345 is stored as 0x2345. The value is not clamped to
  // the largest one that fits.
  writer.AddRaw("UserLargePaper_Width").body.U32(0x12345).U32(3300);  // wider than 16 bits
  ConfigPtr config = Build(writer.Build());
  const Cfg_DeviceConfig& c = *config;
  // Fields whose section is absent, the cover length and the large-paper length, are expected to
  // be 0.
  const struct {
    const char* field;
    uint16_t actual, expected;
  } checks[] = {
      {"UserPaperWidthMin", c.UserPaperWidthMin, 900},
      {"UserPaperWidthMax", c.UserPaperWidthMax, 3200},
      {"UserPaperLengthMin", c.UserPaperLengthMin, 1480},
      {"UserPaperLengthMax", c.UserPaperLengthMax, 4570},
      {"PBUserPaperWidthMin", c.PBUserPaperWidthMin, 3300},
      {"PBUserPaperWidthMax", c.PBUserPaperWidthMax, 6400},
      {"PBUserPaperLengthMin", c.PBUserPaperLengthMin, 0},
      {"PBUserPaperLengthMax", c.PBUserPaperLengthMax, 0},
      {"UserLongLengthPaperWidthMin", c.UserLongLengthPaperWidthMin, 1000},
      {"UserLongLengthPaperWidthMax", c.UserLongLengthPaperWidthMax, 3200},
      {"UserLongLengthPaperLengthMin", c.UserLongLengthPaperLengthMin, 4580},
      {"UserLongLengthPaperLengthMax", c.UserLongLengthPaperLengthMax, 12000},
      {"UserLargePaperWidthMin", c.UserLargePaperWidthMin, 0x2345},
      {"UserLargePaperWidthMax", c.UserLargePaperWidthMax, 3300},
      {"UserLargePaperLengthMin", c.UserLargePaperLengthMin, 0},
      {"UserLargePaperLengthMax", c.UserLargePaperLengthMax, 0},
  };
  for (const auto& check : checks) EXPECT_EQ(check.actual, check.expected) << check.field;
}

TEST_F(PaperSizeTest, paper_size_figure_is_mfp_only_for_figure_type_mfp) {
  // Both the keyword and the value match in any letter case, and both have to match: another
  // keyword with the value MFP gives 0, as does FigureType with another value.
  struct Case {
    const char* keyword;
    const char* value;  // null: no section
    int32_t expected;
  } cases[] = {
      {"FigureType", "MFP", 1}, {"figuretype", "mfp", 1}, {"FigureType", "Printer", 0},
      {"FigureKind", "MFP", 0}, {nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    kpdw::SectionFile writer;
    // A decoy: the right row in the wrong section must not count, which matters most in the case
    // without a PaperSizeFigure section.
    writer.AddRows("Other").AddRow("FigureType", "MFP");
    if (c.keyword)
      writer.AddRows("PaperSizeFigure").AddRow("Width", "1").AddRow(c.keyword, c.value);
    KpdPtr file = Open(writer.Build());
    Cfg_DeviceConfig config = {};
    // 7 is neither possible result, so the check also proves that the parser writes the field when
    // the section is missing.
    config.FigureTypeMFP = 7;
    Cfg_ParsePaperSizeFigure(file.get(), &config);
    EXPECT_EQ(config.FigureTypeMFP, c.expected) << (c.keyword ? c.keyword : "absent");
  }
}

TEST_F(PaperSizeTest, output_sizes_and_tab_paper_rows) {
  kpdw::SectionFile writer;
  auto& out = writer.AddRecords("OutPaperSize", 324);
  out.AddRecord(OutPaperBlock("OutA4", 260, u"A4", u"A4 (Output)", 1, 2, 3));
  out.AddRecord(OutPaperBlock("OutA3", 259, u"A3"));
  auto& tab = writer.AddRecords("TabPaperPaperSize", 28);
  // Seven 32-bit fields make up the 28 bytes: keyword, a zero, display name, id, width, length and
  // body width. The tab sheet is 2230 wide and its body 2100, so the tab adds 130, or 13 mm.
  kpdw::Block record(28);
  record.U32(kpdw::Expr::PooledA("A4Tab"))
      .U32(0)
      .U32(kpdw::Expr::PooledW(u"A4 Tab"))
      .U32(9)
      .U32(2230)
      .U32(2970)
      .U32(2100);
  tab.AddRecord(record);
  ConfigPtr config = Build(writer.Build());

  ASSERT_TRUE(config->OutPaperSize);
  const Cfg_OutPaperSizeRow* rows = config->OutPaperSize;
  ASSERT_EQ(RowCount(rows), 2u);
  EXPECT_EQ(rows[0].Head.RowSize, 444u);
  EXPECT_EQ(rows[0].Head.Value, 260);
  // As in the paper rows, the first text is found at index 1 and the second at index 3.
  EXPECT_EQ(Wide(rows[0].DisplayName[1]), u"A4");
  EXPECT_EQ(Wide(rows[0].DisplayName[3]), u"A4 (Output)");
  EXPECT_EQ(rows[0].Values[0] + rows[0].Values[1] + rows[0].Values[2], 6u);
  EXPECT_EQ(rows[2].Head.RowSize, 444u);

  ASSERT_TRUE(config->TabPaperPaperSize);
  const Cfg_TabPaperSizeRow& t = config->TabPaperPaperSize[0];
  EXPECT_STREQ(t.Head.Keyword, "A4Tab");
  EXPECT_EQ(t.Head.Value, 9);
  EXPECT_EQ(Wide(t.DisplayName), u"A4 Tab");
  EXPECT_EQ(t.Width, 2230u);
  EXPECT_EQ(t.Length, 2970u);
  EXPECT_EQ(t.BodyWidth, 2100u);
  EXPECT_EQ(config->TabPaperPaperSize[1].Head.RowSize, 156u);
}

TEST_F(PaperSizeTest, per_page_output_sizes_take_only_known_sizes) {
  // The not-set and user-paper keywords have fixed values and need no size table, as the last case
  // shows for the first of them. Other entries need a matching output size and are dropped without
  // one. "outa3" finds "OutA3" in spite of its case, but the row keeps the spelling of the list.
  struct Case {
    const char* label;
    bool withOutPaper;
    std::vector<const char*> entries;
    std::vector<std::pair<const char*, int32_t>> rows;  // keyword, value
  } cases[] = {
      {"not set, unknown, A4",
       true,
       {"PPSOutPaperSizeNoSet", "OutB9", "OutA4"},
       {{"PPSOutPaperSizeNoSet", 0}, {"OutA4", 260}}},
      {"user paper and a size of value 0",
       true,
       {"PPSOutPaperSizeUserPaper", "OutZero", "outa3"},
       {{"PPSOutPaperSizeUserPaper", 256}, {"outa3", 259}}},
      {"no output size table",
       false,
       {"OutA4", "PPSOutPaperSizeNoSet"},
       {{"PPSOutPaperSizeNoSet", 0}}},
  };
  for (const Case& c : cases) {
    kpdw::SectionFile writer;
    if (c.withOutPaper) {
      auto& out = writer.AddRecords("OutPaperSize", 324);
      out.AddRecord(OutPaperBlock("OutA4", 260, u"A4 from the size table"));
      out.AddRecord(OutPaperBlock("OutA3", 259, u"A3"));
      // A size whose value is 0 can't be told from a failed lookup, so its entry is expected to be
      // dropped even though the keyword exists.
      out.AddRecord(OutPaperBlock("OutZero", 0, u"Zero"));
    }
    auto& list = writer.AddKeywords("PerPageListOutPaperSize");
    // All entries share one text, so a row that shows anything else must have taken its text from
    // the size table.
    for (const char* entry : c.entries) list.AddEntry(entry, "", u"entry text");
    ConfigPtr config = Build(writer.Build());
    const Cfg_ShortTextExtraRow* rows = config->PerPageListOutPaperSize;
    ASSERT_TRUE(rows) << c.label;
    ASSERT_EQ(RowCount(rows), c.rows.size()) << c.label;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_STREQ(rows[i].Head.Keyword, c.rows[i].first) << c.label;
      EXPECT_EQ(rows[i].Head.Value, c.rows[i].second) << c.label;
      EXPECT_EQ(rows[i].Head.RowSize, 240u);
      EXPECT_EQ(rows[i].Head.IconId, CFG_ROW_ICON_ID);
      // A size from the table shows the table's name, cut to the row's field.
      EXPECT_EQ(Wide(rows[i].Text), c.rows[i].second == 260   ? u"A4 from the size table"
                                    : c.rows[i].second == 259 ? u"A3"
                                                              : u"entry text");
    }
  }
}

TEST_F(PaperSizeTest, cover_sizes_keep_only_not_set_and_user_paper) {
  kpdw::SectionFile writer;
  // Two of the four entries survive. The real sizes, A3 and SRA3, are left out, so the rows close
  // up and the custom size moves from entry 3 to row 1.
  writer.AddKeywords("PBCoverSize")
      .AddEntry("PBCoverSizeA3", "", u"A3")
      .AddEntry("PBCoverSizeNoSet", "", u"Not set")
      .AddEntry("SRA3", "", u"SRA3")
      .AddEntry("pbcoversizeuserpaper", "", u"Custom size");
  ConfigPtr config = Build(writer.Build());
  const Cfg_PBCoverSizeRow* rows = config->PBCoverSizeList;
  ASSERT_TRUE(rows);
  ASSERT_EQ(RowCount(rows), 2u);
  const struct {
    const char* keyword;
    int32_t value;
    const char16_t* text;
  } expected[] = {{"PBCoverSizeNoSet", 0, u"Not set"},
                  {"pbcoversizeuserpaper", 510, u"Custom size"}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_STREQ(rows[i].Head.Keyword, expected[i].keyword);
    EXPECT_EQ(rows[i].Head.RowSize, 344u);
    EXPECT_EQ(rows[i].Head.Value, expected[i].value);
    // The same number is held twice, in the row head and in a 16-bit field, and the two must
    // agree.
    EXPECT_EQ(rows[i].Value16, expected[i].value);
    EXPECT_EQ(rows[i].Head.IconId, CFG_ROW_ICON_ID);
    EXPECT_EQ(Wide(rows[i].DisplayName), expected[i].text);
    EXPECT_EQ(Wide(rows[i].DisplayName2), expected[i].text);
  }
}

TEST_F(PaperSizeTest, counts_and_offsets_the_file_cannot_hold_are_not_trusted) {
  kpdw::SectionFile writer;
  AddPapers(writer, {Paper("A4", 9, 2100, 2970, "A4"), Paper("A3", 8, 2970, 4200, "A3")});
  writer.AddKeywords("PBCoverSize").AddEntry("PBCoverSizeNoSet");
  const Bytes good = writer.Build();
  // The intact image is opened only to learn where the sections lie. The cases then overwrite
  // single numbers at those offsets.
  KpdPtr probe = Open(good);
  const DWORD paperAt = Kpd_FindSection(probe.get(), "PaperSize");
  const DWORD coverAt = Kpd_FindSection(probe.get(), "PBCoverSize");
  ASSERT_NE(paperAt, 0u);
  Kpd_Descriptor paper = {};
  // The descriptor starts 52 bytes into the section. The cases use its first number, the count at
  // +52, and the entry table's offset at +60.
  ASSERT_TRUE(Kpd_ReadDescriptor(probe.get(), paperAt + 52, &paper));

  // Two kinds of outcome are expected. A positive count too large for the file gives no table at
  // all, while a negative count or a bad entry offset gives a table that ends at row 0. Damage
  // stays within its section: a bad cover count leaves both papers readable, and bad papers leave
  // the cover list in place.
  struct Case {
    const char* label;
    size_t at;
    uint32_t value;
    bool table;
    size_t rows;  // rows before the first empty keyword
    bool coverTable;
  } cases[] = {
      {"count beyond the file", paperAt + 52, 0x7FFFFFFF, false, 0, true},
      {"negative count", paperAt + 52, 0xFFFFFFFF, true, 0, true},
      {"entry slot past the end", paper.EntryTable, 0xFFFFFFF0, true, 0, true},
      {"entry table past the end", paperAt + 60, 0xFFFFFFFD, true, 0, true},
      {"keyword list count beyond the file", coverAt + 52, 0x40000000, true, 2, false},
  };
  for (const Case& c : cases) {
    // Each case patches its own copy, so just one number is wrong at a time.
    Bytes image = good;
    SetU32(image, c.at, c.value);
    ConfigPtr config = Build(image);
    ASSERT_TRUE(config) << c.label;
    EXPECT_EQ(config->PaperSize != nullptr, c.table) << c.label;
    EXPECT_EQ(RowCount(config->PaperSize), c.rows) << c.label;
    if (config->PaperSize) {
      // Even a table without usable rows has its first row sized, so code that steps by row size
      // has a value to read.
      EXPECT_EQ(config->PaperSize[0].Head.RowSize, 1684u) << c.label;
    }
    EXPECT_EQ(config->PBCoverSizeList != nullptr, c.coverTable) << c.label;
  }
}

}  // namespace
}  // namespace quarten_test
