// Device information, machine variants, resolutions, language, the numeric
// ranges, and what the model's own description gives for all of them.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/devinfo_sections.h"
#include "common/option_sections.h"
#include "tests/common/devinfo/section_builders.h"

namespace quarten_test {
namespace {

using DevInfoSectionsTest = KpdTest;
using kpdw::Expr;

// A shorter text is filled up with NUL bytes and a longer one is cut, so the result has exactly
// size bytes. Pad("Basic", 32) gives 5 letters and 27 NULs, while a 32-byte name comes back with
// no NUL at all, which the truncation test below relies on.
std::string Pad(std::string text, size_t size) {
  text.resize(size, '\0');
  return text;
}

// A record built on the heap as the builder makes it, so that freeing it
// checks what the parsers hung on it.
ConfigPtr NewConfig() {
  return ConfigPtr(static_cast<Cfg_DeviceConfig*>(Cfg_AllocBlock(sizeof(Cfg_DeviceConfig))));
}

// ---- DevInfo ----

struct DevInfoCase {
  // Written in this order into one DevInfo section. The same keyword may appear twice, which is
  // how the cases show what a later row does to an earlier one.
  std::vector<std::pair<std::string, std::string>> rows;
  // Widens the field to int64_t, so that fields of different types can share one expected column.
  std::function<int64_t(const Cfg_DeviceConfig&)> field;
  int64_t expected;
};

// Pastes a member name into a lambda without captures: FIELD(PDLTypeMinor) returns c.PDLTypeMinor.
#define FIELD(name) [](const Cfg_DeviceConfig& c) -> int64_t { return c.name; }

TEST_F(DevInfoSectionsTest, devinfo_rows_set_the_machine_fields) {
  // Some less obvious rows: an empty PrintRateUnit gives 1, the same as ppm. The keyword pdltype
  // is found in lower case. PDLType 2.1 followed by 3 ends with minor 0, not a leftover 1. Staple
  // takes true as 1 but Enable as 0. The text " 30x" reads as 30, past the blank and up to the x.
  // PrintableWidthX must not be taken for PrintableWidth, so 4960 stays.
  const DevInfoCase cases[] = {
      {{{"PrintRateUnit", "ppm"}}, FIELD(PrintRateUnit), 1},
      {{{"PrintRateUnit", "ipm"}}, FIELD(PrintRateUnit), 4},
      {{{"PrintRateUnit", "CPS"}}, FIELD(PrintRateUnit), 2},
      {{{"PrintRateUnit", "lpm"}}, FIELD(PrintRateUnit), 3},
      {{{"PrintRateUnit", ""}}, FIELD(PrintRateUnit), 1},
      {{{"PDLType", "2.1"}}, FIELD(PDLTypeMajor), 2},
      {{{"PDLType", "2.1"}}, FIELD(PDLTypeMinor), 1},
      {{{"pdltype", "3"}}, FIELD(PDLTypeMajor), 3},
      {{{"PDLType", "2.1"}, {"PDLType", "3"}},
       FIELD(PDLTypeMinor),
       0},  // both reset before the later row
      {{{"PDLType", "2.1"}, {"PDLType", "XL"}}, FIELD(PDLTypeMajor), 0},
      {{{"MachineEncryption", "aes"}}, FIELD(MachineEncryption), 1},
      {{{"MachineEncryption", "DES"}}, FIELD(MachineEncryption), 2},
      {{{"dmColor", "DMCOLOR_COLOR"}}, FIELD(DevColorMode), 1},
      {{{"dmColor", "DMCOLOR_MONOCHROME"}}, FIELD(DevColorMode), 2},
      {{{"Staple", "true"}}, FIELD(DevInfoStaple), 1},
      {{{"Staple", "Enable"}}, FIELD(DevInfoStaple), 0},
      {{{"ColorDevice", "TRUE"}}, FIELD(ColorDevice), 1},
      {{{"ColorDevice", "TRUE"}, {"ColorDevice", "FALSE"}}, FIELD(ColorDevice), 0},
      {{{"PrintRatePPM", "45"}}, FIELD(PrintRatePPM), 45},
      {{{"PrintRate", " 30x"}}, FIELD(PrintRate), 30},
      {{{"PrintableWidth", "4960"}, {"PrintableWidthX", "1"}}, FIELD(PrintableWidth), 4960},
  };
  for (const DevInfoCase& c : cases) {
    kpdw::SectionFile writer;
    auto& section = writer.AddRows("DevInfo");
    for (const auto& [keyword, value] : c.rows) section.AddRow(keyword, value);
    // A fresh zeroed record for each case keeps one case's values out of the next. It also means
    // that an expected 0 cannot tell a field that was reset from one that was not written.
    Cfg_DeviceConfig config = {};
    // The temporary file handle lives until the end of this statement, so the file stays open for
    // the whole parse and is gone before the field is read.
    Cfg_ParseDevInfo(Open(writer.Build()).get(), &config);
    // The message joins the first keyword with the last value, so the case of 2.1 followed by 3
    // reports as "PDLType=3".
    EXPECT_EQ(c.field(config), c.expected) << c.rows.front().first << "=" << c.rows.back().second;
  }
}

TEST_F(DevInfoSectionsTest, devinfo_row_count_beyond_the_file_is_refused) {
  kpdw::SectionFile writer;
  writer.AddRows("DevInfo").AddRow("PrintRatePPM", "45");
  // The image is built intact and damaged afterwards in one place, since the writer stores the
  // true row count by itself.
  Bytes image = writer.Build();
  // The probe is only there to find offsets. The patch below overwrites four bytes without moving
  // anything, so the offsets still hold for the second Open.
  KpdPtr probe = Open(image);
  Kpd_Descriptor d = {};
  Kpd_ReadDescriptor(probe.get(), Kpd_FindSection(probe.get(), "DevInfo") + KPD_SECTION_HEADER_SIZE,
                     &d);
  // Two steps lead to the count: the first entry slot holds the offset of the row table, and the
  // first word of that table is the number of rows.
  SetU32(image, U32At(image, d.EntryTable), 0xFFFFFFFFu);  // row table count
  Cfg_DeviceConfig config = {};
  Cfg_ParseDevInfo(Open(image).get(), &config);
  // The one row in the file is valid, so a parser that read rows until it ran off the end would
  // leave 45 here. Zero shows that the whole table is refused.
  EXPECT_EQ(config.PrintRatePPM, 0);
}

// ---- MachineInfo ----

struct MachineList {
  std::string name;  // up to 32 bytes, no NUL needed
  uint32_t count;    // as stored; may differ from items
  std::vector<std::pair<std::string, std::string>> items;
};

// Builds a table of record offsets, then for each list a 40-byte record (32 name, 4 item count, 4
// offset of the items) followed by its items of 32 + 128 = 160 bytes. The row count is a separate
// argument and need not match lists.size(), so that callers can store a count that is too large or
// negative.
Bytes MachineInfoImage(const std::vector<MachineList>& lists, int32_t count) {
  kpdw::SectionFile writer;
  auto& section = writer.AddRaw("MachineInfo");
  section.count = Expr(int64_t{count});
  section.table = Expr::At("mi_table");
  kpdw::Block& body = section.body;
  body.DefineLabel("mi_table");
  // These labels are used before the next loop defines them; the offsets are filled in when the
  // file is built. The offsets need a loop of their own because the table has to be contiguous.
  for (size_t i = 0; i < lists.size(); ++i) body.U32(Expr::At("mi_rec" + std::to_string(i)));
  for (size_t i = 0; i < lists.size(); ++i) {
    body.DefineLabel("mi_rec" + std::to_string(i))
        .Bytes(Pad(lists[i].name, 32))
        .U32(lists[i].count)
        .U32(Expr::At("mi_items" + std::to_string(i)));
    // Defined even when the list has no items, because the record above refers to this label in
    // any case.
    body.DefineLabel("mi_items" + std::to_string(i));
    for (const auto& [key, value] : lists[i].items) body.Bytes(Pad(key, 32)).Bytes(Pad(value, 128));
  }
  return writer.Build();
}

// Both counts include the terminator: two lists give MachineInfoCount 3, two items give ItemCount
// 3, and an empty list gives ItemCount 1. Loops over these tables therefore stop one short of the
// count or at an empty name or key.
TEST_F(DevInfoSectionsTest, machine_info_lists_end_with_a_zero_row_even_when_empty) {
  ConfigPtr config = NewConfig();
  Cfg_ParseMachineInfo(
      Open(MachineInfoImage({{"Standard", 2, {{"PrintableWidth", "4960"}, {"Finisher", "Inner"}}},
                             {"Basic", 0, {}}},
                            2))
          .get(),
      config.get());
  // Asserted rather than expected, since the lines below dereference the table.
  ASSERT_TRUE(config->MachineInfo);
  EXPECT_EQ(config->MachineInfoCount, 3u);
  const Cfg_MachineInfoRow* rows = config->MachineInfo;
  EXPECT_EQ(std::string(rows[0].Name), "Standard");
  ASSERT_EQ(rows[0].ItemCount, 3u);
  EXPECT_EQ(std::string(rows[0].Items[0].Key), "PrintableWidth");
  EXPECT_EQ(std::string(rows[0].Items[0].Value), "4960");
  EXPECT_EQ(std::string(rows[0].Items[1].Value), "Inner");
  EXPECT_EQ(rows[0].Items[2].Key[0], 0);
  EXPECT_EQ(std::string(rows[1].Name), "Basic");
  ASSERT_EQ(rows[1].ItemCount, 1u);
  // An empty list still has an array holding its terminator, so code that walks items up to an
  // empty key needs no null check for a named row.
  ASSERT_TRUE(rows[1].Items);
  EXPECT_EQ(rows[1].Items[0].Key[0], 0);
  EXPECT_EQ(rows[1].Items[0].Value[0], 0);
  EXPECT_EQ(rows[2].Name[0], 0);
  // The terminator row of the outer table has no item array, unlike an empty list, so a reader has
  // to stop at the empty name before it touches Items.
  EXPECT_EQ(rows[2].Items, nullptr);
}

TEST_F(DevInfoSectionsTest, machine_info_texts_without_nul_are_cut_to_their_fields) {
  ConfigPtr config = NewConfig();
  // Each text fills its field in the file to the last byte. The copies keep 31, 31 and 127
  // characters, because the last byte of each destination field goes to the NUL.
  const std::string name(32, 'N'), key(32, 'K'), value(128, 'V');
  Cfg_ParseMachineInfo(Open(MachineInfoImage({{name, 1, {{key, value}}}}, 1)).get(), config.get());
  ASSERT_TRUE(config->MachineInfo);
  EXPECT_EQ(std::string(config->MachineInfo[0].Name), name.substr(0, 31));
  ASSERT_TRUE(config->MachineInfo[0].Items);
  EXPECT_EQ(std::string(config->MachineInfo[0].Items[0].Key), key.substr(0, 31));
  EXPECT_EQ(std::string(config->MachineInfo[0].Items[0].Value), value.substr(0, 127));
}

TEST_F(DevInfoSectionsTest, machine_info_counts_do_not_wrap_or_overrun) {
  // Item counts that a 16-bit count would wrap, or that the file cannot
  // hold: the list reads as empty.
  for (uint32_t items : {0xFFFFu, 0x10000u, 0xFFFFFFFFu, 500u}) {
    // 0xFFFF plus the terminator is 0x10000, which is 0 in 16 bits; 0x10000 is 0 there by itself;
    // 0xFFFFFFFF plus one wraps even in 32 bits. 500 fits the count, but needs 500 * 160 = 80000
    // bytes of items where the image has one item.
    ConfigPtr config = NewConfig();
    Cfg_ParseMachineInfo(
        Open(MachineInfoImage({{"Big", items, {{"PrintableWidth", "4960"}}}}, 1)).get(),
        config.get());
    ASSERT_TRUE(config->MachineInfo) << items;
    // Only the terminator is left. The one real item in the image is not salvaged, so a bad count
    // drops the list but keeps its row.
    EXPECT_EQ(config->MachineInfo[0].ItemCount, 1u) << items;
    ASSERT_TRUE(config->MachineInfo[0].Items);
    EXPECT_EQ(config->MachineInfo[0].Items[0].Key[0], 0);
  }
  // Row counts beyond 16 bits or beyond the file: no table at all.
  for (int32_t rows : {0x10000, 0x7FFFFFFF, 5000}) {
    // 5000 rows pass a 16-bit check but would need 20000 bytes of offsets, so this value tests the
    // check against the file size, while the other two are too large for the count itself.
    ConfigPtr config = NewConfig();
    Cfg_ParseMachineInfo(Open(MachineInfoImage({{"One", 0, {}}}, rows)).get(), config.get());
    EXPECT_EQ(config->MachineInfo, nullptr) << rows;
    // Table and count have to agree: a null table with a count above 0 would send readers through
    // a null pointer.
    EXPECT_EQ(config->MachineInfoCount, 0u);
  }
  // A negative count is no rows: the terminator alone.
  ConfigPtr config = NewConfig();
  // The count is taken as signed, so -4 becomes 0 rows plus the terminator and not a huge unsigned
  // number. This differs from an oversized count, which leaves no table.
  Cfg_ParseMachineInfo(Open(MachineInfoImage({{"One", 0, {}}}, -4)).get(), config.get());
  ASSERT_TRUE(config->MachineInfo);
  EXPECT_EQ(config->MachineInfoCount, 1u);
}

// ---- Resolution and Country ----

TEST_F(DevInfoSectionsTest, resolution_rows_keep_depth_1_or_24) {
  // The inputs cover depths 1, 8, 24 and 32. Depth 1 stays as it is and the other three come out
  // as 24.
  struct Input {
    const char* keyword;
    const char16_t* text;
    uint32_t h, v, combined, depth;
    uint16_t expectedDepth;
  } inputs[] = {
      {"Reso600_1bit", u"600 dpi (fast)", 600, 600, 600, 1, 1},
      {"Reso1200", u"1200 dpi", 1200, 1200, 0, 24, 24},
      {"Reso600_8bit", u"600 dpi", 600, 600, 0, 8, 24},
      {"Reso600_32bit", u"600 dpi", 600, 600, 0x10000 + 600, 32, 24},
  };
  kpdw::SectionFile writer;
  auto& section = writer.AddRecords("Resolution", 36);
  for (const Input& in : inputs) {
    // A record is 36 bytes: three words for keyword, an unused zero and text, 8 zero bytes, then
    // the four numbers, so 12 + 8 + 16.
    kpdw::Block record(36);
    record.U32(Expr::PooledA(in.keyword)).U32(0).U32(Expr::PooledW(in.text)).Zeros(8);
    record.U32(in.h).U32(in.v).U32(in.combined).U32(in.depth);
    section.AddRecord(record);
  }
  ConfigPtr config = NewConfig();
  Cfg_ParseResolution(Open(writer.Build()).get(), config.get());
  ASSERT_TRUE(config->Resolution);
  // The bound 4 and the terminator index 4 below follow the number of inputs, so both have to
  // change when an input is added.
  for (int i = 0; i < 4; ++i) {
    const Cfg_ResolutionRow& row = config->Resolution[i];
    SCOPED_TRACE(inputs[i].keyword);
    EXPECT_EQ(row.Head.RowSize, 120u);
    EXPECT_EQ(std::string(row.Head.Keyword), inputs[i].keyword);
    // The value is the position of the row, as the section's records give none here.
    EXPECT_EQ(row.Head.Value, i);
    EXPECT_EQ(row.Head.IconId, CFG_ROW_ICON_ID);
    EXPECT_EQ(std::u16string(row.Text), inputs[i].text);
    EXPECT_EQ(row.Horizontal, inputs[i].h);
    EXPECT_EQ(row.Vertical, inputs[i].v);
    // The row keeps the low 16 bits: 0x10000 + 600 is stored as 600.
    EXPECT_EQ(row.Combined, static_cast<uint16_t>(inputs[i].combined));
    EXPECT_EQ(row.BitsPerPixel, inputs[i].expectedDepth);
  }
  // The terminator carries a row size like any real row, so the end of this table is told by the
  // empty keyword and not by RowSize.
  EXPECT_EQ(config->Resolution[4].Head.RowSize, 120u);
  EXPECT_EQ(config->Resolution[4].Head.Keyword[0], 0);
}

TEST_F(DevInfoSectionsTest, country_is_the_first_number_of_its_block) {
  kpdw::SectionFile writer;
  auto& section = writer.AddRaw("Country");
  section.count = 1;
  section.table = Expr::At("country_table");
  // The table holds the offset of a block, and the value is the first word of that block. A parser
  // that stopped one step early would return the offset instead of 17.
  section.body.DefineLabel("country_table").U32(Expr::At("country_block"));
  section.body.DefineLabel("country_block").U32(17).U32(0);
  ConfigPtr config = NewConfig();
  Cfg_ParseCountry(Open(writer.Build()).get(), config.get());
  EXPECT_EQ(config->Country, 17);

  ConfigPtr absent = NewConfig();
  // The preset 9 shows that a file without the section leaves the field alone; with a zeroed field
  // that could not be told from storing 0.
  absent->Country = 9;
  Cfg_ParseCountry(Open(kpdw::SectionFile().Build()).get(), absent.get());
  EXPECT_EQ(absent->Country, 9);
}

// ---- numeric ranges ----

struct RangeCase {
  const char* section;
  int64_t minimum, maximum;  // written into the file
  Cfg_SectionParser parse;
  // The order here is maximum first, the reverse of the two numbers above, and expected follows
  // it: a file range of 1 to 9999 is expected as {9999, 1}.
  std::function<std::pair<int64_t, int64_t>(const Cfg_DeviceConfig&)> limits;  // (max, min)
  std::pair<int64_t, int64_t> expected;
};

// Both limits are widened to int64_t, so signed limits such as -50 and unsigned 16-bit ones
// compare through the same pair.
#define LIMITS(max, min) \
  [](const Cfg_DeviceConfig& c) { return std::pair<int64_t, int64_t>(c.max, c.min); }

TEST_F(DevInfoSectionsTest, range_sections_fill_their_limits_with_their_adjustments) {
  // The adjustments, by example: Copies keeps 16 bits, so 70000 becomes 4464. Zoom replaces a
  // minimum that is not above 0 by 25 and such a maximum by 400, each on its own, so 10 to -1
  // gives 10 to 400. The page insert limits turn negative numbers into 1, while the 0 of
  // PIFInsertPage stays 0. The density, colour adjustment and offset ranges keep their negative
  // minimum.
  const RangeCase cases[] = {
      {"Copies", 1, 9999, Cfg_ParseCopies, LIMITS(CopiesMax, CopiesMin), {9999, 1}},
      {"Copies", 1, 70000, Cfg_ParseCopies, LIMITS(CopiesMax, CopiesMin), {70000 & 0xFFFF, 1}},
      {"Dnst_Density",
       -3,
       3,
       Cfg_ParseDnst_Density,
       LIMITS(DnstDensityMax, DnstDensityMin),
       {3, -3}},
      {"ColAdj_Brightness",
       -50,
       50,
       Cfg_ParseColAdj_Brightness,
       LIMITS(ColAdjBrightnessMax, ColAdjBrightnessMin),
       {50, -50}},
      {"ColAdj_Contrast",
       -50,
       50,
       Cfg_ParseColAdj_Contrast,
       LIMITS(ColAdjContrastMax, ColAdjContrastMin),
       {50, -50}},
      {"DPE_PageNumStartPage",
       1,
       999,
       Cfg_ParseDPE_PageNumStartPage,
       LIMITS(DPEPageNumStartPageMax, DPEPageNumStartPageMin),
       {999, 1}},
      {"DPE_PageNumStartNum",
       1,
       9999,
       Cfg_ParseDPE_PageNumStartNum,
       LIMITS(DPEPageNumStartNumMax, DPEPageNumStartNumMin),
       {9999, 1}},
      {"CPE_StartNumber",
       1,
       9999,
       Cfg_ParseCPE_StartNumber,
       LIMITS(CPEStartNumberMax, CPEStartNumberMin),
       {9999, 1}},
      {"PerPageNumber",
       1,
       999,
       Cfg_ParsePerPageNumber,
       LIMITS(PerPageNumberMax, PerPageNumberMin),
       {999, 1}},
      {"Zoom", 0, 0, Cfg_ParseZoom, LIMITS(ZoomMax, ZoomMin), {400, 25}},
      {"Zoom", -3, 200, Cfg_ParseZoom, LIMITS(ZoomMax, ZoomMin), {200, 25}},
      {"Zoom", 10, -1, Cfg_ParseZoom, LIMITS(ZoomMax, ZoomMin), {400, 10}},
      {"PIFInsertPage",
       0,
       5,
       Cfg_ParsePIFInsertPage,
       LIMITS(PIFInsertPageMax, PIFInsertPageMin),
       {5, 0}},
      {"PIBInsertPage",
       -2,
       -1,
       Cfg_ParsePIBInsertPage,
       LIMITS(PIBInsertPageMax, PIBInsertPageMin),
       {1, 1}},
      {"PerPageListPIInsert",
       -7,
       99,
       Cfg_ParsePerPageListPIInsert,
       LIMITS(PerPageListPIInsertMax, PerPageListPIInsertMin),
       {99, 1}},
      {"PerPageListCaptionSize",
       6,
       72,
       Cfg_ParsePerPageListCaptionSize,
       LIMITS(PerPageListCaptionSizeMax, PerPageListCaptionSizeMin),
       {72, 6}},
      {"CM_CornerLength",
       5,
       30,
       Cfg_ParseCM_CornerLength,
       LIMITS(CMCornerLengthMax, CMCornerLengthMin),
       {30, 5}},
      {"CM_OffsetX", -50, 50, Cfg_ParseCM_OffsetX, LIMITS(CMOffsetXMax, CMOffsetXMin), {50, -50}},
      {"CM_OffsetY", -40, 40, Cfg_ParseCM_OffsetY, LIMITS(CMOffsetYMax, CMOffsetYMin), {40, -40}},
      {"Chapter", 1, 99, Cfg_ParseChapter, LIMITS(ChapterMax, ChapterNumMin), {99, 7}},  // minimum
                                                                                         // not kept
  };
  for (const RangeCase& c : cases) {
    kpdw::SectionFile writer;
    // The last argument is the third number of the range, which these parsers' limits do not show;
    // the minimum merely fills the place.
    writer.AddRange(c.section, Expr(c.minimum), Expr(c.maximum), Expr(c.minimum));
    Cfg_DeviceConfig config = {};
    // A mark for the Chapter case: its file says minimum 1, and the expected 7 shows that only the
    // maximum is stored. The other cases do not look at this field.
    config.ChapterNumMin = 7;
    c.parse(Open(writer.Build()).get(), &config);
    EXPECT_EQ(c.limits(config), c.expected) << c.section << " " << c.minimum << ".." << c.maximum;
  }
}

TEST_F(DevInfoSectionsTest,
       absent_range_sections_store_zero_or_their_fallback_or_leave_the_fields) {
  // The expected pair tells the behaviours apart: {7, 7} means the parser left the presets alone,
  // {0, 0} that it stored zeros, and {400, 25} that Zoom applied its replacements to those zeros.
  // The numbers for minimum and maximum are not used in this test.
  const RangeCase cases[] = {
      // Own parsers leave the fields.
      {"Copies", 0, 0, Cfg_ParseCopies, LIMITS(CopiesMax, CopiesMin), {7, 7}},
      {"CM_OffsetX", 0, 0, Cfg_ParseCM_OffsetX, LIMITS(CMOffsetXMax, CMOffsetXMin), {7, 7}},
      {"NME_StartNumber",
       0,
       0,
       Cfg_ParseNME_StartNumber,
       LIMITS(NMEStartNumberMax, NMEStartNumberMin),
       {7, 7}},
      // The builder stores these whether or not the section exists.
      {"Dnst_Density", 0, 0, Cfg_ParseDnst_Density, LIMITS(DnstDensityMax, DnstDensityMin), {0, 0}},
      {"DPE_PageNumStartPage",
       0,
       0,
       Cfg_ParseDPE_PageNumStartPage,
       LIMITS(DPEPageNumStartPageMax, DPEPageNumStartPageMin),
       {0, 0}},
      {"Zoom", 0, 0, Cfg_ParseZoom, LIMITS(ZoomMax, ZoomMin), {400, 25}},
      {"PIFInsertPage",
       0,
       0,
       Cfg_ParsePIFInsertPage,
       LIMITS(PIFInsertPageMax, PIFInsertPageMin),
       {0, 0}},
      {"PerPageListCaptionSize",
       0,
       0,
       Cfg_ParsePerPageListCaptionSize,
       LIMITS(PerPageListCaptionSizeMax, PerPageListCaptionSizeMin),
       {0, 0}},
  };
  KpdPtr empty = Open(kpdw::SectionFile().Build());
  for (const RangeCase& c : cases) {
    Cfg_DeviceConfig config = {};
    // The preset 7 is none of the values a parser may store here (0, 25 or 400), so an untouched
    // field can be recognised. A case added above needs its two fields preset here as well.
    config.CopiesMax = config.CopiesMin = config.NMEStartNumberMax = config.NMEStartNumberMin = 7;
    config.CMOffsetXMax = config.CMOffsetXMin = config.DnstDensityMax = config.DnstDensityMin = 7;
    config.DPEPageNumStartPageMax = config.DPEPageNumStartPageMin = config.ZoomMax =
        config.ZoomMin = 7;
    config.PIFInsertPageMax = config.PIFInsertPageMin = 7;
    config.PerPageListCaptionSizeMax = config.PerPageListCaptionSizeMin = 7;
    c.parse(empty.get(), &config);
    EXPECT_EQ(c.limits(config), c.expected) << c.section;
  }
}

TEST_F(DevInfoSectionsTest, start_number_limits_follow_the_date_time_page_dialog_type) {
  // Two files are needed to tell choosing a section from falling back to one: the first has both
  // ranges with different numbers, the second lacks NME2_StartNumber.
  kpdw::SectionFile both;
  both.AddRange("NME_StartNumber", 1, 999, 1);
  both.AddRange("NME2_StartNumber", 2, 9999, 2);
  kpdw::SectionFile firstOnly;
  firstOnly.AddRange("NME_StartNumber", 1, 999, 1);
  struct Case {
    kpdw::SectionFile* file;
    int32_t dialogType;
    uint16_t max, min;
  } cases[] = {
      {&both, 1, 999, 1},
      {&both, 3, 9999, 2},
      {&firstOnly, 3, 0, 0},  // NME_StartNumber is not read
      {&firstOnly, 0, 999, 1},
  };
  for (const Case& c : cases) {
    Cfg_DeviceConfig config = {};
    // The parser reads the dialog type from the record, so it has to be set before the call. Type
    // 3 selects NME2_StartNumber; types 0 and 1 select NME_StartNumber.
    config.DateTimePage_DlgType = c.dialogType;
    Cfg_ParseNME_StartNumber(Open(c.file->Build()).get(), &config);
    EXPECT_EQ(config.NMEStartNumberMax, c.max) << c.dialogType;
    EXPECT_EQ(config.NMEStartNumberMin, c.min) << c.dialogType;
  }
}

TEST_F(DevInfoSectionsTest, read_range_answers_whether_the_section_exists) {
  kpdw::SectionFile writer;
  writer.AddRange("Zoom", 25, 400, 100);
  KpdPtr file = Open(writer.Build());
  // The nines make it visible that the failing call below writes zeros instead of leaving the
  // array as it was.
  DWORD values[3] = {9, 9, 9};
  // The section was written as Zoom, so this also shows that its name is found without regard to
  // case.
  EXPECT_EQ(Cfg_ReadRange("zoom", values, file.get()), 1);
  // The result order is maximum, minimum, third number, whereas AddRange takes the minimum first.
  // Swapping these two indexes is an easy mistake in a new parser.
  EXPECT_EQ(values[0], 400u);
  EXPECT_EQ(values[1], 25u);
  EXPECT_EQ(values[2], 100u);
  EXPECT_EQ(Cfg_ReadRange("Copies", values, file.get()), 0);
  // The bitwise or is 0 only when all three values are 0.
  EXPECT_EQ(values[0] | values[1] | values[2], 0u);
}

// ---- the model's own description ----

TEST_F(DevInfoSectionsTest, model_description_fills_every_option_and_device_table) {
  // This test reads a real file from the driver directory instead of a built image, so it fails at
  // the next line when that file is not in place.
  KpdPtr file(Kpd_OpenFileW(DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(file) << "QUARTEND.KPD in " << DriverDir();
  // Runs the complete builder rather than a single parser, so the tables checked below also show
  // that each section is wired to its field.
  ConfigPtr config(Kpd_BuildDeviceConfig(file.get()));
  ASSERT_TRUE(config);
  const Cfg_DeviceConfig& c = *config;

  // A colour machine of PDL version 2.1 with a stapling finisher.
  EXPECT_EQ(c.PDLTypeMajor, 2);
  EXPECT_EQ(c.PDLTypeMinor, 1);
  EXPECT_EQ(c.ColorDevice, 1);
  EXPECT_EQ(c.DevColorMode, 1);
  EXPECT_EQ(c.DevInfoStaple, 1);
  EXPECT_GT(c.PrintRatePPM, 0);
  EXPECT_GT(c.PrintableWidth, 0);
  EXPECT_EQ(c.Country, 9);  // English, the language of its texts
  EXPECT_GE(c.CopiesMin, 1);
  EXPECT_GE(c.CopiesMax, 999);
  EXPECT_GE(c.ZoomMin, 25);
  EXPECT_LE(c.ZoomMax, 400);
  EXPECT_LT(c.DnstDensityMin, c.DnstDensityMax);
  EXPECT_GT(c.NMEStartNumberMax, c.NMEStartNumberMin);
  EXPECT_GT(c.ChapterMax, 0);

  // MachineInfo: every variant names its printable width.
  ASSERT_TRUE(c.MachineInfo);
  // The count includes the terminator, so 3 stands for at least two variants.
  ASSERT_GE(c.MachineInfoCount, 3u);
  // Written as i + 1 < count to leave out the terminator; with these unsigned counts, count - 1
  // would wrap to a huge number if the count were 0.
  for (uint32_t i = 0; i + 1 < c.MachineInfoCount; ++i) {
    bool width = false;
    for (uint32_t j = 0; j + 1 < c.MachineInfo[i].ItemCount; ++j)
      width |= std::string(c.MachineInfo[i].Items[j].Key) == "PrintableWidth";
    EXPECT_TRUE(width) << c.MachineInfo[i].Name;
  }

  // Every list of these sections is present, with rows and display texts.
  struct Table {
    // The name only labels failures. Nothing looks the section up by it, so a wrong name here
    // would go unnoticed.
    const char* name;
    // Untyped because the row structures differ. The size beside it is what lets one loop walk
    // them.
    const void* rows;
    size_t rowSize;
    // False skips the display text check, as for Collate, whose rows have a layout of their own.
    bool texts;
  } tables[] = {
      {"Resolution", c.Resolution, 120, true},
      {"Combination", c.Combination, 240, true},
      {"Folding", c.FoldingList, 272, true},
      {"HolePunch", c.HolePunchList, 288, true},
      {"OutputOrder", c.OutputOrderList, 304, true},
      {"PerPageListPrintType", c.PerPageListPrintType, 240, true},
      {"Staple", c.StapleList, 288, true},
      {"PerPageListStaple", c.PerPageListStaple, 240, true},
      {"OutputMethod", c.OutputMethod, 272, true},
      {"JobRetention", c.JobRetentionList, 144, true},
      {"OvlForm_Location", c.OvlForm_Location, 272, true},
      {"Prof_Location", c.Prof_Location, 272, true},
      {"Collate", c.CollateList, 180, false},
      {"OHP_Interleave", c.OHP_InterleaveList, 272, true},
      {"PaperArrangement", c.PaperArrangementList, 272, true},
      {"NME_Density", c.NME_Density, 144, true},
      {"Smoothing_op", c.Smoothing_opList, 144, true},
      {"Thinning_op", c.Thinning_opList, 144, true},
      {"BindingEdge_MFP", c.BindingEdge_MFP, 144, true},
      {"DoubleSides", c.DoubleSides, 144, true},
      {"SelectColor", c.SelectColor, 144, true},
      {"ThinningArea", c.ThinningAreaList, 144, true},
      {"FeedDirection", c.FeedDirectionList, 272, true},
      {"PerPageListFeedDirection", c.PerPageListFeedDirection, 272, true},
      {"PerPageListGlossyMode", c.PerPageListGlossyMode, 240, true},
      {"OutlineArea", c.OutlineArea, 144, true},
      {"PrintPosition", c.PrintPositionList, 144, true},
      {"FCover", c.FCover, 144, true},
      {"BCover", c.BCover, 144, true},
      {"HDDSave", c.HDDSaveList, 272, true},
      {"RGBConversion", c.RGBConversion, 144, true},
      {"RGBRender_Image", c.RGBRender_Image, 144, true},
      {"RGBRender_Graph", c.RGBRender_Graph, 144, true},
      {"RGBRender_Text", c.RGBRender_Text, 144, true},
      {"ColAdj_ScrImage", c.ColAdj_ScrImage, 144, true},
      {"ColAdj_ScrTextGraph", c.ColAdj_ScrTextGraph, 144, true},
      {"ZoomAuto", c.ZoomAuto, 144, true},
      {"ColAdj_ColConf", c.ColAdj_ColConf, 144, true},
      {"StapleWidth", c.StapleWidthList, 272, true},
      {"PerPageListStapleWidth", c.PerPageListStapleWidth, 272, true},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    // A missing table ends the test here, since the walk below needs a table to start from.
    ASSERT_TRUE(t.rows);
    auto rows = Rows(t.rows, t.rowSize);
    EXPECT_GE(rows.size(), 2u);
    for (const Cfg_OptionRow* row : rows) {
      // Each row states its own size, so this comparison also confirms that the step used to reach
      // the row was right.
      EXPECT_EQ(row->RowSize, t.rowSize);
      if (t.texts) {
        EXPECT_FALSE(TextAt(row).empty()) << row->Keyword;
      }
    }
  }

  // Values the built-in tables and keyword rules give to the model's rows.
  auto valueOf = [](const void* table, size_t rowSize, const char* keyword) {
    for (const Cfg_OptionRow* row : Rows(table, rowSize))
      if (std::string(row->Keyword) == keyword) return row->Value;
    return -1;
  };
  // The numbers come from different rules: 5, 15 and the 3 of CCD_RGBConv_Src from built-in
  // tables, 102 from an exact keyword, and the 3 of NME_Density_Dark from the keyword's ending.
  EXPECT_EQ(valueOf(c.FCover, 144, "Print_FCover_PJL"), 5);
  EXPECT_EQ(valueOf(c.BindingEdge_MFP, 144, "LeftBinding"), 15);
  EXPECT_EQ(valueOf(c.ColAdj_ColConf, 144, "ColAdj_ColConf_Device"), 102);
  EXPECT_EQ(valueOf(c.NME_Density, 144, "NME_Density_Dark"), 3);
  EXPECT_EQ(valueOf(c.RGBConversion, 144, "CCD_RGBConv_Src"), 3);
  EXPECT_EQ(valueOf(c.OutputMethod, 272, "SecurePrint"), 3);
  EXPECT_EQ(valueOf(c.SelectColor, 144, "Grayscale"), 1);
}

}  // namespace
}  // namespace quarten_test
