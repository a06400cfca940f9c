// The device configuration record: tables shared by the section parsers,
// freeing everything the record owns, broken files, and the model's own
// device description.
#include <fstream>
#include <iterator>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Tests the device configuration record from its small helpers up to whole files. Section images
// are built in memory or read from the model's description, opened as a file object and turned
// into a record, and smart pointers release both. The builder is expected to return a record for a
// null file, an empty one and a damaged one alike. This macro is defined only when the compiler
// announces the address sanitizer, and the leak test is compiled only with it.
#define QUARTEN_LEAK_CHECK 1
#endif

#include "tests/common/kpd_fixture.h"

namespace quarten_test {
namespace {

using DeviceConfigTest = KpdTest;

TEST_F(DeviceConfigTest, row_heads_and_texts_are_cut_to_their_fields) {
  Cfg_TextRow row;
  // Filled with 0x55 so that the zero IconFlag and the text terminators must come from the calls
  // below.
  std::memset(&row, 0x55, sizeof(row));
  Cfg_SetRowHead(&row.Head, sizeof(row), "AVeryLongKeywordThatDoesNotFitItsField", -3);
  // The limit counts characters, not bytes: 60 are offered, 47 are kept and the NUL takes one more
  // place.
  Cfg_CopyText(row.Text, std::size(row.Text), std::u16string(60, u'x').c_str());
  EXPECT_EQ(row.Head.RowSize, 144u);
  EXPECT_EQ(std::string(row.Head.Keyword),
            std::string("AVeryLongKeywordThatDoesNotFitItsField").substr(0, 31));
  EXPECT_EQ(row.Head.Value, -3);
  EXPECT_EQ(row.Head.IconFlag, 0u);
  EXPECT_EQ(row.Head.IconId, CFG_ROW_ICON_ID);
  EXPECT_EQ(lstrlenW(row.Text), 47);
}

// A count is refused when that many entries could not fit in the file's 4096 bytes: 1024 * 4 =
// 4096 passes, 1025 * 4 = 4100 does not. Negative counts are treated as zero and still give the
// terminator row. As a signed 32-bit product 0x7FFFFFFF * 4 would wrap to -4 and slip under the
// limit, so that row guards the arithmetic.
TEST_F(DeviceConfigTest, tables_end_with_a_terminator_row_and_refuse_impossible_counts) {
  Bytes image(4096, 0);
  KpdPtr file = Open(image);
  struct Case {
    int32_t count;
    size_t entryBytes;
    bool allocated;
    size_t rows;  // including the terminator
  } cases[] = {
      {0, 4, true, 1},     {-5, 4, true, 1},    {3, 4, true, 4},           {1024, 4, true, 1025},
      {1025, 4, false, 0}, {300, 16, false, 0}, {0x7FFFFFFF, 4, false, 0}, {256, 16, true, 257},
  };
  for (const Case& c : cases) {
    auto* table = static_cast<Cfg_ShortTextExtraRow*>(
        Cfg_AllocTable(file.get(), c.count, sizeof(Cfg_ShortTextExtraRow), c.entryBytes));
    EXPECT_EQ(table != nullptr, c.allocated) << c.count;
    // A refused table has nothing to measure, and its rows value of 0 would make the index below
    // wrap.
    if (!table) continue;
    EXPECT_EQ(GlobalSize(table), c.rows * sizeof(Cfg_ShortTextExtraRow)) << c.count;
    EXPECT_EQ(table[c.rows - 1].Head.Keyword[0], 0);  // readers stop here
    Cfg_FreeBlock(table);
  }
}

TEST_F(DeviceConfigTest, open_section_reports_absent_and_present_sections) {
  kpdw::SectionFile writer;
  writer.AddKeywords("Folding").AddEntry("Fold1").AddEntry("Fold2");
  KpdPtr file = Open(writer.Build());
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  // The result is the section's position in the file, here 8 for the first section; 0 means not
  // found.
  EXPECT_EQ(Cfg_OpenSection(file.get(), "Folding", &header, &descriptor), 8u);
  EXPECT_EQ(descriptor.Count, 2);
  EXPECT_STREQ(header.Name, "Folding");
  // Fold is the beginning of Folding and of both entries, so this fails if names are compared by
  // prefix.
  EXPECT_EQ(Cfg_OpenSection(file.get(), "Fold", &header, &descriptor), 0u);
  EXPECT_EQ(Cfg_OpenSection(nullptr, "Folding", &header, &descriptor), 0u);
}

// Hangs a block on every pointer the record owns, as the section parsers
// and the outside builders do (used where the leak sanitizer runs).
[[maybe_unused]] void HangEveryTable(Cfg_DeviceConfig* c) {
  auto table = [](size_t rowSize) { return Cfg_AllocBlock(2 * rowSize); };
// decltype gives the cast each field's own pointer type. A new table in the record needs a line
// here too, or the leak test cannot notice that it is not freed.
#define HANG(field, size) c->field = static_cast<decltype(c->field)>(table(size))
  HANG(PaperSize, 1684);
  HANG(OutPaperSize, 444);
  HANG(MediaType, 240);
  HANG(InTray, 256);
  HANG(OutputTrayList, 272);
  HANG(WeightUnitDev, 144);
  HANG(WeightUnitDoc, 144);
  HANG(MediaWeightList, 1648);
  HANG(MediaColorList, 240);
  HANG(Resolution, 120);
  HANG(StapleWidthList, 272);
  HANG(PerPageListStapleWidth, 272);
  HANG(Combination, 240);
  HANG(FoldingList, 272);
  HANG(HolePunchList, 288);
  HANG(OutputOrderList, 304);
  HANG(PerPageListPrintType, 240);
  HANG(PerPageListOutPaperSize, 240);
  HANG(MediaPrePunchedList, 240);
  HANG(StapleList, 288);
  HANG(PerPageListStaple, 240);
  HANG(PBCoverSizeList, 344);
  HANG(OutputMethod, 272);
  HANG(JobRetentionList, 144);
  HANG(OvlForm_Location, 272);
  HANG(Prof_Location, 272);
  HANG(FCoverTray, 144);
  HANG(BCoverTray, 144);
  HANG(SeparatePageTray, 144);
  HANG(OHPIntTray, 144);
  HANG(PIFrontCover, 144);
  HANG(PIBackCover, 144);
  HANG(PerPageListPaperSrc, 144);
  HANG(TabPaperPaperSize, 156);
  HANG(CollateList, 180);
  HANG(OHP_InterleaveList, 272);
  HANG(PaperArrangementList, 272);
  HANG(MediaTypeList_Tray, 112);
  HANG(NME_Density, 144);
  HANG(Smoothing_opList, 144);
  HANG(Thinning_opList, 144);
  HANG(BindingEdge_MFP, 144);
  HANG(DoubleSides, 144);
  HANG(SelectColor, 144);
  HANG(ThinningAreaList, 144);
  HANG(PBCoverTray, 272);
  HANG(FeedDirectionList, 272);
  HANG(PerPageListFeedDirection, 272);
  HANG(OutlineArea, 144);
  HANG(PrintPositionList, 144);
  HANG(PerPageListGlossyMode, 240);
  HANG(FCover, 144);
  HANG(BCover, 144);
  HANG(HDDSaveList, 272);
  HANG(RGBConversion, 144);
  HANG(RGBRender_Image, 144);
  HANG(RGBRender_Graph, 144);
  HANG(RGBRender_Text, 144);
  HANG(ColAdj_ScrImage, 144);
  HANG(ColAdj_ScrTextGraph, 144);
  HANG(ZoomAuto, 144);
  HANG(ColAdj_ColConf, 144);
  HANG(DeviceLibTable, 64);
#undef HANG
  // Two machine variants and the zero row; the zero row has no item list.
  c->MachineInfoCount = 3;
  c->MachineInfo = static_cast<Cfg_MachineInfoRow*>(Cfg_AllocBlock(3 * sizeof(Cfg_MachineInfoRow)));
  for (int i = 0; i < 2; ++i) {
    c->MachineInfo[i].ItemCount = 2;
    c->MachineInfo[i].Items =
        static_cast<Cfg_MachineInfoItem*>(Cfg_AllocBlock(2 * sizeof(Cfg_MachineInfoItem)));
  }
  // The record comes first because the two lists hang on it; freeing has to go the other way,
  // lists before record.
  c->ExtraListRecord =
      static_cast<Cfg_ExtraListRecord*>(Cfg_AllocBlock(sizeof(Cfg_ExtraListRecord)));
  c->ExtraListRecord->FirstList = Cfg_AllocBlock(144);
  c->ExtraListRecord->SecondList = Cfg_AllocBlock(144);
}

// The leak sanitizer counts the blocks, so the test exists only in builds
// that have it.
#ifdef QUARTEN_LEAK_CHECK
TEST_F(DeviceConfigTest, freeing_releases_every_block_the_record_owns) {
  // Leaks left by earlier tests are caught here, so the second check speaks only for this test.
  ASSERT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks before the test";
  {
    // Built without a file, since HANG overwrites the pointers and would lose blocks already
    // there. The inner scope ends the life of both records before the second check.
    ConfigPtr full(Kpd_BuildDeviceConfig(nullptr));
    ASSERT_TRUE(full);
    HangEveryTable(full.get());
    ConfigPtr empty(Kpd_BuildDeviceConfig(Open({}).get()));
    ASSERT_TRUE(empty);
  }
  Cfg_FreeDeviceConfig(nullptr);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}
#endif

// Binary mode keeps the bytes unchanged. A missing file gives an empty result, which the size
// check in the caller catches.
Bytes ModelImage() {
  std::ifstream in(DriverDir() + "/QUARTEND.KPD", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(DeviceConfigTest, model_description_builds_a_complete_record) {
  KpdPtr file(Kpd_OpenFileW(DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(file) << "QUARTEND.KPD in " << DriverDir();
  ConfigPtr config(Kpd_BuildDeviceConfig(file.get()));
  ASSERT_TRUE(config);
  // A colour MFP with finisher, secure print and authentication.
  EXPECT_EQ(config->Staple, 1);
  EXPECT_EQ(config->HolePunch, 1);
  EXPECT_EQ(config->Folding, 1);
  EXPECT_EQ(config->OutputTray, 1);
  EXPECT_EQ(config->BookletPrint, 1);
  EXPECT_EQ(config->UserAuthentication, 1);
  EXPECT_EQ(config->UserAuthenticationSetting, 1);
  EXPECT_EQ(config->AccountTrack, 1);
  EXPECT_EQ(config->SecurePrintId, 1);
  EXPECT_EQ(config->EncryptionKey, 1);
  EXPECT_EQ(config->Dlg_ColorAdjust, 1);
  EXPECT_EQ(config->Dlg_ColorAdjust_Type, 2);
  EXPECT_EQ(config->ChapterMaxCnt, 50);
  EXPECT_EQ(config->PPS_LVEditLines, 100);
  EXPECT_EQ(config->FixUserNamePassword, 1);
  EXPECT_EQ(config->FixUserNamePasswordTargetAuth, 3);
  EXPECT_EQ(config->Overlay_Shared, 1);
  EXPECT_EQ(config->SNMP_MIBResendTime, 10);
  EXPECT_EQ(config->MyTab_Open, 1);
  EXPECT_EQ(config->MyTab_Open_Copy, 1);
  EXPECT_EQ(config->MyTab_Management, 1);
  EXPECT_EQ(config->ChapterNumMax, 100);
}

TEST_F(DeviceConfigTest, truncated_and_scrambled_model_files_still_build) {
  const Bytes model = ModelImage();
  ASSERT_GT(model.size(), 1000u);
  std::vector<Bytes> images;
  // Cuts within and at the end of the first 8 bytes, inside the 52-byte block that follows (40,
  // and 59, one short of its end at 60), and then far into the file.
  for (size_t length : {size_t{0}, size_t{4}, size_t{7}, size_t{8}, size_t{40}, size_t{59},
                        size_t{72}, model.size() / 3, model.size() / 2, model.size() - 1})
    images.emplace_back(model.begin(), model.begin() + static_cast<std::ptrdiff_t>(length));
  // Every 32-bit field of the section headers and descriptors set to a value
  // that points nowhere, one at a time.
  for (size_t at = 8; at + 4 <= 8 + 52 * 3 && at + 4 <= model.size(); at += 4)
    for (uint32_t value : {0u, 8u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
      // One copy per change: the 156 bytes from offset 8 hold 39 fields, and four values for each
      // give 156 images on top of the 10 cut ones.
      Bytes scrambled = model;
      SetU32(scrambled, at, value);
      images.push_back(std::move(scrambled));
    }
  for (const Bytes& image : images) {
    // The opened file is gone at the end of this statement, so the record must not depend on it
    // afterwards.
    ConfigPtr config(Kpd_BuildDeviceConfig(Open(image).get()));
    ASSERT_TRUE(config) << image.size();
    // Expected even for the empty image, so this value has to be a default and not something read
    // from the file.
    EXPECT_EQ(config->ChapterNumMin, 1);
  }
}

}  // namespace
}  // namespace quarten_test
