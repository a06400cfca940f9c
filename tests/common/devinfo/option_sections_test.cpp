// Finishing, output and colour option lists: how each section shape turns
// into rows, the value rules of the sections, and broken sections.
#include <functional>
#include <string>
#include <vector>

#include "common/option_sections.h"
#include "tests/common/devinfo/section_builders.h"

namespace quarten_test {
namespace {

using OptionSectionsTest = KpdTest;

// The shape decides how the test writes the section. Keyword lists are written without values, so
// their sections must derive the value from the keyword or from the row position; records can also
// supply a value, which some sections ignore.
enum class Shape { kRecords, kKeywords };

struct ExpectedRow {
  std::string keyword;
  // Signed, since a record value may be negative: FaceUp is written as -2 and must come out as -2.
  int32_t value;
};

struct ListCase {
  const char* name;  // the section, and the case in messages
  Shape shape;
  Cfg_SectionParser parse;
  // Returns an untyped pointer because the row structures differ between sections. It is null as
  // long as the parser has made no table.
  std::function<const void*(const Cfg_DeviceConfig&)> table;
  // Serves twice: as the step from row to row and as the size each row must report about itself.
  size_t rowSize;
  uint16_t iconId;
  std::vector<ListInput> input;
  // Lists the real rows only, without the terminator, and in file order, since rows are compared
  // by index.
  std::vector<ExpectedRow> expected;
};

// Reads one table pointer of the record. A null member stays null through the conversion, which
// the check for absent sections depends on.
#define TABLE(field) [](const Cfg_DeviceConfig& c) -> const void* { return c.field; }

// How the less obvious values arise: HDDSave ignores the record values 7, 9 and -1 and numbers its
// rows 0, 1, 2. ZoomAuto gives 1 to that exact spelling and 0 to zoomauto. In the smoothing and
// thinning lists the last digit in the keyword counts: Smoothing_op12 gives 2, Thinning_op20 gives
// 0, 4Smooth gives 4, and no digit gives 0. NME_Density falls back to 2, so Extra gets the same
// value as Normal. FCover takes print_fcover_pjl as 5, but a BCover keyword gives 0 there.
const ListCase kListCases[] = {
    // Row positions, whatever the records say, and no icon.
    {"HDDSave",
     Shape::kRecords,
     Cfg_ParseHDDSave,
     TABLE(HDDSaveList),
     272,
     0,
     {{"HDDSave_Off", 7}, {"HDDSave_On", 9}, {"HDDSave_Popup", -1}},
     {{"HDDSave_Off", 0}, {"HDDSave_On", 1}, {"HDDSave_Popup", 2}}},
    {"PrintPosition",
     Shape::kRecords,
     Cfg_ParsePrintPosition,
     TABLE(PrintPositionList),
     144,
     0,
     {{"PrnPos_TopEdge", 5}, {"PrnPos_Center", 5}},
     {{"PrnPos_TopEdge", 0}, {"PrnPos_Center", 1}}},
    {"ThinningArea",
     Shape::kKeywords,
     Cfg_ParseThinningArea,
     TABLE(ThinningAreaList),
     144,
     CFG_ROW_ICON_ID,
     {{"ThinningArea_Text"}, {"ThinningArea_All"}},
     {{"ThinningArea_Text", 0}, {"ThinningArea_All", 1}}},
    // Record values.
    {"Folding",
     Shape::kRecords,
     Cfg_ParseFolding,
     TABLE(FoldingList),
     272,
     CFG_ROW_ICON_ID,
     {{"FoldOff", 0}, {"HalfFoldOut", 4}, {"LetterFoldIn", 5}},
     {{"FoldOff", 0}, {"HalfFoldOut", 4}, {"LetterFoldIn", 5}}},
    {"Combination",
     Shape::kRecords,
     Cfg_ParseCombination,
     TABLE(Combination),
     240,
     0,
     {{"Combination_Off", 0}, {"Booklet", 1}},
     {{"Combination_Off", 0}, {"Booklet", 1}}},
    {"OutputOrder",
     Shape::kRecords,
     Cfg_ParseOutputOrder,
     TABLE(OutputOrderList),
     304,
     CFG_ROW_ICON_ID,
     {{"FaceDown", 1}, {"FaceUp", -2}},
     {{"FaceDown", 1}, {"FaceUp", -2}}},
    {"PerPageListGlossyMode",
     Shape::kRecords,
     Cfg_ParsePerPageListGlossyMode,
     TABLE(PerPageListGlossyMode),
     240,
     CFG_ROW_ICON_ID,
     {{"PPSGlossy_ON", 1}},
     {{"PPSGlossy_ON", 1}}},
    // Exact keywords only.
    {"ZoomAuto",
     Shape::kRecords,
     Cfg_ParseZoomAuto,
     TABLE(ZoomAuto),
     144,
     0,
     {{"ZoomAuto", 9}, {"ZoomManual", 9}, {"zoomauto", 9}},
     {{"ZoomAuto", 1}, {"ZoomManual", 0}, {"zoomauto", 0}}},
    {"ColAdj_ColConf",
     Shape::kKeywords,
     Cfg_ParseColAdj_ColConf,
     TABLE(ColAdj_ColConf),
     144,
     CFG_ROW_ICON_ID,
     {{"ColAdj_ColConf_NoSet"},
      {"colAdj_colConf_device"},
      {"ColAdj_ColConf_Device"},
      {"ColAdj_ColConf_Manual"}},
     {{"ColAdj_ColConf_NoSet", 101},
      {"colAdj_colConf_device", 0},
      {"ColAdj_ColConf_Device", 102},
      {"ColAdj_ColConf_Manual", 103}}},
    // Keyword rules.
    {"NME_Density",
     Shape::kKeywords,
     Cfg_ParseNME_Density,
     TABLE(NME_Density),
     144,
     CFG_ROW_ICON_ID,
     {{"NME_Density_Light"}, {"NME_Density_Extra"}, {"NME_Density_Dark"}, {"NME_Density_Normal"}},
     {{"NME_Density_Light", 1},
      {"NME_Density_Extra", 2},
      {"NME_Density_Dark", 3},
      {"NME_Density_Normal", 2}}},
    {"Smoothing_op",
     Shape::kKeywords,
     Cfg_ParseSmoothing_op,
     TABLE(Smoothing_opList),
     144,
     CFG_ROW_ICON_ID,
     {{"Smoothing_op3"}, {"Smoothing_op12"}, {"Smoothing_Off"}, {"4Smooth"}},
     {{"Smoothing_op3", 3}, {"Smoothing_op12", 2}, {"Smoothing_Off", 0}, {"4Smooth", 4}}},
    {"Thinning_op",
     Shape::kKeywords,
     Cfg_ParseThinning_op,
     TABLE(Thinning_opList),
     144,
     CFG_ROW_ICON_ID,
     {{"Thinning_op1"}, {"Thinning_op20"}},
     {{"Thinning_op1", 1}, {"Thinning_op20", 0}}},
    // Built-in tables: keyword without case, unknown keywords 0, record
    // values ignored.
    {"FCover",
     Shape::kKeywords,
     Cfg_ParseFCover,
     TABLE(FCover),
     144,
     CFG_ROW_ICON_ID,
     {{"print_fcover_pjl"}, {"Blank_FCover_PJL"}, {"PrintGlossy_FCover_PJL"}, {"Print_BCover_PJL"}},
     {{"print_fcover_pjl", 5},
      {"Blank_FCover_PJL", 4},
      {"PrintGlossy_FCover_PJL", 6},
      {"Print_BCover_PJL", 0}}},
    {"BCover",
     Shape::kKeywords,
     Cfg_ParseBCover,
     TABLE(BCover),
     144,
     CFG_ROW_ICON_ID,
     {{"PrintGlossy_Bcover_PJL"}, {"Blank_BCover_PJL"}},
     {{"PrintGlossy_Bcover_PJL", 6}, {"Blank_BCover_PJL", 4}}},
    {"BindingEdge_MFP",
     Shape::kKeywords,
     Cfg_ParseBindingEdge_MFP,
     TABLE(BindingEdge_MFP),
     144,
     CFG_ROW_ICON_ID,
     {{"LeftBinding"}, {"TOPBINDING"}, {"SideBinding"}},
     {{"LeftBinding", 15}, {"TOPBINDING", 17}, {"SideBinding", 0}}},
    {"RGBConversion",
     Shape::kRecords,
     Cfg_ParseRGBConversion,
     TABLE(RGBConversion),
     144,
     CFG_ROW_ICON_ID,
     {{"CCD_RGBConv_Src", 99}, {"CCD_RGBConv_Off", 99}, {"CCD_RGBConv_Other", 99}},
     {{"CCD_RGBConv_Src", 3}, {"CCD_RGBConv_Off", 1}, {"CCD_RGBConv_Other", 0}}},
    {"RGBRender_Text",
     Shape::kRecords,
     Cfg_ParseRGBRender_Text,
     TABLE(RGBRender_Text),
     144,
     CFG_ROW_ICON_ID,
     {{"CCD_RGBRender_Text_Strt", 0}, {"CCD_RGBRender_Img_Strt", 0}},
     {{"CCD_RGBRender_Text_Strt", 4}, {"CCD_RGBRender_Img_Strt", 0}}},
    {"ColAdj_ScrImage",
     Shape::kRecords,
     Cfg_ParseColAdj_ScrImage,
     TABLE(ColAdj_ScrImage),
     144,
     CFG_ROW_ICON_ID,
     {{"ColAdj_ScrImage_Stochastic", 0}, {"colAdj_scrImage_line1", 0}},
     {{"ColAdj_ScrImage_Stochastic", 4}, {"colAdj_scrImage_line1", 2}}},
    {"ColAdj_ScrTextGraph",
     Shape::kRecords,
     Cfg_ParseColAdj_ScrTextGraph,
     TABLE(ColAdj_ScrTextGraph),
     144,
     CFG_ROW_ICON_ID,
     {{"ColAdj_ScrTextGraph_Dot2", 0}},
     {{"ColAdj_ScrTextGraph_Dot2", 1}}},
};

TEST_F(OptionSectionsTest, each_section_values_its_rows_by_its_rule) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.name);
    // One file per case holding just that section, so a parser that looked for a wrong section
    // name would find nothing and fail on the null table.
    kpdw::SectionFile writer;
    if (c.shape == Shape::kRecords)
      AddRecordList(writer, c.name, c.input);
    else
      AddKeywordList(writer, c.name, c.input);
    KpdPtr file = Open(writer.Build());
    // The record lives on the stack and does not release what a parser hangs on it, so the table
    // has to be freed by hand at the end of the case.
    Cfg_DeviceConfig config = {};
    c.parse(file.get(), &config);
    const void* table = c.table(config);
    ASSERT_NE(table, nullptr);
    auto rows = Rows(table, c.rowSize);
    // The sizes must agree before the loop, because it indexes expected with positions taken from
    // rows.
    ASSERT_EQ(rows.size(), c.expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]->RowSize, c.rowSize) << i;
      EXPECT_EQ(std::string(rows[i]->Keyword), c.expected[i].keyword) << i;
      EXPECT_EQ(rows[i]->Value, c.expected[i].value) << rows[i]->Keyword;
      EXPECT_EQ(rows[i]->IconFlag, 0u);
      EXPECT_EQ(rows[i]->IconId, c.iconId) << rows[i]->Keyword;
    }
    // Absent from the file: the table stays absent.
    Cfg_DeviceConfig none = {};
    // A second, untouched record is used here, as the first one already holds a table and could
    // not show that nothing was made.
    c.parse(Open(kpdw::SectionFile().Build()).get(), &none);
    EXPECT_EQ(c.table(none), nullptr);
    // The getter returns a const pointer because the checks only read; the cast gives the block
    // back in the form the release function takes.
    Cfg_FreeBlock(const_cast<void*>(table));
  }
}

TEST_F(OptionSectionsTest,
       texts_are_cut_to_their_fields_and_extra_text_goes_where_the_row_has_room) {
  // 70 characters are more than either text field below can hold, so one string tests both limits.
  const std::u16string longText(70, u'T');
  std::string fullExtra(128, 'x');  // fills the record's field: no NUL
  kpdw::SectionFile writer;
  AddRecordList(writer, "OutputMethod", {{"SecurePrint", 3, longText, fullExtra}});
  // A text and an extra text that both fit, as a counterpart to the cut ones: they must arrive
  // complete.
  AddRecordList(writer, "Staple",
                {{"OneStapleLeftTop", 1, u"Staple top left", "@PJL SET STAPLE=LEFTTOP"}});
  // The extra text is in the file, but this section does not take it over; the check below expects
  // an empty field.
  AddRecordList(writer, "HDDSave", {{"HDDSave_On", 1, u"Save", "not copied"}});
  AddRecordList(writer, "OutputOrder", {{"FaceDown", 1, longText, "short"}});
  KpdPtr file = Open(writer.Build());
  Cfg_DeviceConfig config = {};
  Cfg_ParseOutputMethod(file.get(), &config);
  Cfg_ParseStaple(file.get(), &config);
  Cfg_ParseHDDSave(file.get(), &config);
  Cfg_ParseOutputOrder(file.get(), &config);
  // Four parsers, one check: the lines below go through each of the four pointers.
  ASSERT_TRUE(config.OutputMethod && config.StapleList && config.HDDSaveList &&
              config.OutputOrderList);

  // The field has 48 units, the last of them for the NUL, so 47 of the 70 characters remain.
  EXPECT_EQ(std::u16string(config.OutputMethod[0].Text), longText.substr(0, 47));
  // The source has no NUL within its 128 bytes, so the copy has to stop by length. It keeps 127
  // characters and ends them itself.
  EXPECT_EQ(std::string(config.OutputMethod[0].Extra), fullExtra.substr(0, 127));
  EXPECT_EQ(std::u16string(config.StapleList[0].Text), u"Staple top left");
  EXPECT_EQ(std::string(config.StapleList[0].Extra), "@PJL SET STAPLE=LEFTTOP");
  for (BYTE b : config.StapleList[0].Unused) EXPECT_EQ(b, 0);  // room for the staple positions
  EXPECT_EQ(std::u16string(config.HDDSaveList[0].Text), u"Save");
  // The row does have an Extra field, so an empty one means the section skipped the text and not
  // that there was no room.
  EXPECT_EQ(config.HDDSaveList[0].Extra[0], 0);
  // OutputOrder rows are 304 bytes against 272 for OutputMethod. The 32 extra bytes are 16 more
  // text units, so 63 characters fit here instead of 47.
  EXPECT_EQ(std::u16string(config.OutputOrderList[0].Text), longText.substr(0, 63));
  EXPECT_EQ(std::string(config.OutputOrderList[0].Extra), "short");
  // The casts give the four row types one common type, without which the braced list could not be
  // deduced.
  for (void* table :
       {static_cast<void*>(config.OutputMethod), static_cast<void*>(config.StapleList),
        static_cast<void*>(config.HDDSaveList), static_cast<void*>(config.OutputOrderList)})
    Cfg_FreeBlock(table);
}

TEST_F(OptionSectionsTest, outline_area_gives_value_and_text_to_its_two_exact_keywords_only) {
  kpdw::SectionFile writer;
  // All three records carry the value 7, which appears in none of the results: the value depends
  // on the keyword alone.
  AddRecordList(writer, "OutlineArea",
                {{"OutlineArea_All", 7, u"All"},
                 {"OutlineArea_TextAndGraphics", 7, u"Text and graphics"},
                 {"outlinearea_all", 7, u"lower case"}});
  Cfg_DeviceConfig config = {};
  Cfg_ParseOutlineArea(Open(writer.Build()).get(), &config);
  ASSERT_TRUE(config.OutlineArea);
  auto* rows = config.OutlineArea;
  EXPECT_EQ(rows[0].Head.Value, 1);
  EXPECT_EQ(std::u16string(rows[0].Text), u"All");
  // 0 is the real value of this keyword, and the unmatched row below has 0 too. Only the text
  // tells the two apart, which is why both are checked.
  EXPECT_EQ(rows[1].Head.Value, 0);
  EXPECT_EQ(std::u16string(rows[1].Text), u"Text and graphics");
  // An unmatched keyword still gets a row with its keyword and icon; just the value and the text
  // are left out. Rows are not dropped, so positions keep matching the records.
  EXPECT_EQ(std::string(rows[2].Head.Keyword), "outlinearea_all");
  EXPECT_EQ(rows[2].Head.Value, 0);
  EXPECT_EQ(rows[2].Text[0], 0);
  EXPECT_EQ(rows[2].Head.IconId, CFG_ROW_ICON_ID);
  Cfg_FreeBlock(rows);
}

TEST_F(OptionSectionsTest, select_color_marks_a_two_colour_row) {
  struct Case {
    std::vector<ListInput> rows;  // empty: no section
    // The mark depends on the keyword and not on the value: 2color with value 2 sets it, while
    // Two_Color with the same value does not.
    int32_t twoColor;
  } cases[] = {
      {{{"FullColor", 0}, {"Mono", 1}, {"2color", 2}}, 1},
      {{{"FullColor", 0}, {"Mono", 1}}, 0},
      {{{"Two_Color", 2}}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    kpdw::SectionFile writer;
    // For the empty case the section is left out altogether, so the parser meets a file without
    // SelectColor and not a section with zero rows.
    if (!c.rows.empty()) AddRecordList(writer, "SelectColor", c.rows);
    Cfg_DeviceConfig config = {};
    Cfg_ParseSelectColor(Open(writer.Build()).get(), &config);
    EXPECT_EQ(config.SelectColor2Color, c.twoColor) << c.rows.size();
    EXPECT_EQ(config.SelectColor != nullptr, !c.rows.empty());
    // In the case without a section this passes a null pointer, so the release function has to
    // accept one.
    Cfg_FreeBlock(config.SelectColor);
  }
}

TEST_F(OptionSectionsTest, paper_arrangement_ends_at_a_record_without_keyword) {
  kpdw::SectionFile writer;
  auto& section = writer.AddRecords("PaperArrangement", 148);
  section.AddRecord(Record148({"PaperArrangement_Off", 0}));
  section.AddRecord(Record148({"PaperArrangement_On", 1}));
  // A keyword offset of 0 stands for no keyword. The fourth word still holds a value, 2, which
  // must not turn the record into a row.
  kpdw::Block noKeyword(148);
  noKeyword.U32(0).U32(0).U32(0).U32(2);
  section.AddRecord(noKeyword);
  // A complete record behind the broken one: it would show up as a third row if the parser skipped
  // the gap instead of ending there.
  section.AddRecord(Record148({"PaperArrangement_Late", 3}));
  Cfg_DeviceConfig config = {};
  Cfg_ParsePaperArrangement(Open(writer.Build()).get(), &config);
  ASSERT_TRUE(config.PaperArrangementList);
  auto rows = Rows(config.PaperArrangementList, 272);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]->Value, 1);
  // The slots after the end stay zeroed. The test reads up to index 3, so the table has to be
  // sized by the section's four records and not by the two rows that were kept.
  EXPECT_EQ(config.PaperArrangementList[2].Head.RowSize, 0u);
  EXPECT_EQ(config.PaperArrangementList[3].Head.RowSize, 0u);  // the record after it is not read
  Cfg_FreeBlock(config.PaperArrangementList);
}

TEST_F(OptionSectionsTest, collate_rows_carry_two_values_and_two_halves_of_the_extra_text) {
  kpdw::SectionFile writer;
  auto& section = writer.AddRecords("Collate", 156);
  // A Collate record is 156 bytes: four words, 8 zero bytes, the second value, and two text halves
  // of 64 bytes each, so 16 + 8 + 4 + 128. The halves are separate fields and are copied
  // separately.
  kpdw::Block record(156);
  record.U32(kpdw::Expr::PooledA("Collate_ON"))
      .U32(0)
      .U32(kpdw::Expr::PooledW(u"Collate"))
      .U32(1)
      .Zeros(8)
      .U32(77)
      .FixedA("@PJL SET QTY", 64)
      .Bytes(std::string(64, 'z'));
  section.AddRecord(record);
  Cfg_DeviceConfig config = {};
  Cfg_ParseCollate(Open(writer.Build()).get(), &config);
  ASSERT_TRUE(config.CollateList);
  const Cfg_CollateRow& row = config.CollateList[0];
  EXPECT_EQ(row.Head.RowSize, 180u);
  EXPECT_EQ(std::string(row.Head.Keyword), "Collate_ON");
  EXPECT_EQ(row.Head.Value, 1);
  EXPECT_EQ(row.Head.IconId, CFG_ROW_ICON_ID);
  // The second value comes from the word after the zero bytes, not from the record's ordinary
  // value, which is 1 here.
  EXPECT_EQ(row.SecondValue, 77);
  EXPECT_EQ(std::string(row.ExtraFirst), "@PJL SET QTY");
  // The second half fills its 64 bytes without a NUL, so 63 characters remain and the last byte
  // ends the text. The first half must not run on into it.
  EXPECT_EQ(std::string(row.ExtraSecond), std::string(63, 'z'));
  EXPECT_EQ(config.CollateList[1].Head.RowSize, 180u);  // the terminator gets its size
  EXPECT_EQ(config.CollateList[1].Head.Keyword[0], 0);
  Cfg_FreeBlock(config.CollateList);
}

// The two sections differ only in how they leave the terminator. A loop that waits for RowSize 0
// would stop after DoubleSides but run past the end of JobRetention, so the empty keyword is what
// a reader should test.
TEST_F(OptionSectionsTest, terminators_get_size_and_icon_only_where_their_section_says) {
  kpdw::SectionFile writer;
  AddRecordList(writer, "JobRetention", {{"JobRetention_On", 1}});
  AddRecordList(writer, "DoubleSides", {{"Duplex_Off", 0}});
  KpdPtr file = Open(writer.Build());
  Cfg_DeviceConfig config = {};
  Cfg_ParseJobRetention(file.get(), &config);
  Cfg_ParseDoubleSides(file.get(), &config);
  ASSERT_TRUE(config.JobRetentionList && config.DoubleSides);
  EXPECT_EQ(config.JobRetentionList[1].Head.RowSize, 144u);
  EXPECT_EQ(config.JobRetentionList[1].Head.IconId, CFG_ROW_ICON_ID);
  EXPECT_EQ(config.JobRetentionList[1].Head.Keyword[0], 0);
  // A terminator that is left alone stays zeroed, which requires the table to be cleared when it
  // is allocated.
  EXPECT_EQ(config.DoubleSides[1].Head.RowSize, 0u);
  EXPECT_EQ(config.DoubleSides[1].Head.IconId, 0);
  Cfg_FreeBlock(config.JobRetentionList);
  Cfg_FreeBlock(config.DoubleSides);
}

TEST_F(OptionSectionsTest, broken_sections_never_read_or_write_outside_their_space) {
  // A count the file cannot hold: the section counts as absent.
  {
    kpdw::SectionFile writer;
    AddRecordList(writer, "Folding", {{"FoldOff", 0}});
    // The damage is done in the finished image, because the writer itself stores counts and
    // offsets that fit.
    Bytes image = writer.Build();
    KpdPtr probe = Open(image);
    DWORD at = Kpd_FindSection(probe.get(), "Folding");
    // 0 is the answer for a section that was not found. Without this check the patch would land
    // near the start of the file and the test would pass for the wrong reason.
    ASSERT_NE(at, 0u);
    // The count is the first word after the section header. With 4 bytes per entry, 0x40000000
    // entries make exactly 2^32 bytes, which is 0 in 32 bits, so a size check that multiplies in
    // 32 bits would let this count through.
    SetU32(image, at + KPD_SECTION_HEADER_SIZE, 0x40000000);
    Cfg_DeviceConfig config = {};
    Cfg_ParseFolding(Open(image).get(), &config);
    EXPECT_EQ(config.FoldingList, nullptr);
  }
  // Entry slots and records past the end of the file: rows with their size
  // and nothing else, so readers stop there.
  {
    kpdw::SectionFile writer;
    // Two rows in each section, one broken and one intact, so the test sees both the damage and
    // what it does to the neighbour.
    AddKeywordList(writer, "Smoothing_op", {{"Smoothing_op1"}, {"Smoothing_op2"}});
    AddRecordList(writer, "Staple", {{"OneStapleLeftTop", 1}, {"TwoStaplesLeft", 2}});
    Bytes image = writer.Build();
    KpdPtr probe = Open(image);
    // The same descriptor is filled twice, first for Smoothing_op and then for Staple, so each
    // patch has to come before the next read.
    Kpd_Descriptor d = {};
    Kpd_ReadDescriptor(probe.get(),
                       Kpd_FindSection(probe.get(), "Smoothing_op") + KPD_SECTION_HEADER_SIZE, &d);
    // So close to the top of the 32-bit range that adding 16 wraps to 0. An end check that adds
    // before it compares would accept this offset.
    SetU32(image, d.EntryTable, 0xFFFFFFF0u);  // first entry past the end
    Kpd_ReadDescriptor(probe.get(),
                       Kpd_FindSection(probe.get(), "Staple") + KPD_SECTION_HEADER_SIZE, &d);
    // Entry slots are 4 bytes, so this is the second record. Its offset equals the file size,
    // which is the first position that no longer belongs to the file.
    SetU32(image, d.EntryTable + 4, static_cast<uint32_t>(image.size()));  // record past the end
    Cfg_DeviceConfig config = {};
    // Opened only after both patches, so that the parsers see the damaged image and not the one
    // the probe was opened on.
    KpdPtr file = Open(image);
    Cfg_ParseSmoothing_op(file.get(), &config);
    Cfg_ParseStaple(file.get(), &config);
    ASSERT_TRUE(config.Smoothing_opList && config.StapleList);
    EXPECT_EQ(config.Smoothing_opList[0].Head.RowSize, 144u);
    EXPECT_EQ(config.Smoothing_opList[0].Head.Keyword[0], 0);
    // A bad first entry does not stop the parser: the second row is still filled in at its own
    // index. Readers that end at an empty keyword will not reach it, though.
    EXPECT_EQ(std::string(config.Smoothing_opList[1].Head.Keyword), "Smoothing_op2");
    EXPECT_EQ(std::string(config.StapleList[0].Head.Keyword), "OneStapleLeftTop");
    // The broken row keeps its size and an empty keyword, so for a reader it looks like the end of
    // the table.
    EXPECT_EQ(config.StapleList[1].Head.RowSize, 288u);
    EXPECT_EQ(config.StapleList[1].Head.Keyword[0], 0);
    Cfg_FreeBlock(config.Smoothing_opList);
    Cfg_FreeBlock(config.StapleList);
  }
  // No file, no record: nothing happens.
  Cfg_ParseFolding(nullptr, nullptr);
  // The file is valid here and only the record is missing, so this covers the second argument by
  // itself; the call before it passes null for both.
  Cfg_ParseStaple(Open(kpdw::SectionFile().Build()).get(), nullptr);
}

TEST_F(OptionSectionsTest, builtin_value_tables_answer_by_section_name) {
  // The section name fcover is in lower case on purpose, to show that the lookup ignores case. The
  // keywords are compared exactly, so they must be spelled as the table stores them:
  // PrintGlossy_Fcover_PJL with a small c.
  struct Case {
    const char* section;
    std::vector<ExpectedRow> rows;
  } cases[] = {
      {"BindingEdge_MFP",
       {{"AutoBinding", 14}, {"LeftBinding", 15}, {"RightBinding", 16}, {"TopBinding", 17}}},
      {"fcover", {{"Blank_FCover_PJL", 4}, {"Print_FCover_PJL", 5}, {"PrintGlossy_Fcover_PJL", 6}}},
      {"RGBRender_Graph", {{"CCD_RGBRender_Graph_Pcpt", 3}, {"CCD_RGBRender_Graph_Strt", 4}}},
      {"ColAdj_ScrTextGraph",
       {{"ColAdj_ScrTextGraph_Dot1", 0},
        {"ColAdj_ScrTextGraph_Dot2", 1},
        {"ColAdj_ScrTextGraph_Line1", 2},
        {"ColAdj_ScrTextGraph_Line2", 3},
        {"ColAdj_ScrTextGraph_Stochastic", 4}}},
  };
  for (const Case& c : cases) {
    // The tables are built in and the caller does not own them, so nothing is freed here, unlike
    // the lists that the parsers make. Stepping by sizeof(Cfg_TextRow) while RowSize is checked
    // against 144 also ties the structure to the stored size.
    auto rows = Rows(Cfg_GetBuiltinValueList(c.section), sizeof(Cfg_TextRow));
    // Also catches a table without a proper end, because the walk would then yield more rows than
    // expected.
    ASSERT_EQ(rows.size(), c.rows.size()) << c.section;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(std::string(rows[i]->Keyword), c.rows[i].keyword);
      EXPECT_EQ(rows[i]->Value, c.rows[i].value);
      EXPECT_EQ(rows[i]->RowSize, 144u);
    }
  }
  // Null means that there is no built-in table for the section. Staple is such a section: its rows
  // take their values from elsewhere, so callers must be ready for null.
  EXPECT_EQ(Cfg_GetBuiltinValueList("Staple"), nullptr);
  EXPECT_EQ(Cfg_GetBuiltinValueList(nullptr), nullptr);
}

}  // namespace
}  // namespace quarten_test
