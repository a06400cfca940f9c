// Paper size resolution: the output paper's size and margins, its table
// data, the custom-paper values of the PJL header, the user-paper limits and
// the margins of user-size pages in dots.
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "render/device/paper_resolution.h"
#include "tests/render/device/render_fixture.h"

namespace quarten_test {
namespace {

// Holds the model configuration and a job's settings as a pair that each test changes in place.
// Table tests call Reset for each case when a case leaves switches behind that would spoil the
// next one.
class PaperResolutionTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Reset();
  }

  // A fresh configuration and settings copy: the model's papers, user-paper
  // limits of 900 to 3000, and an A4 document on the paper it follows.
  void Reset() {
    // The model file is only needed while the configuration is built; config_ outlives it.
    KpdPtr file(Kpd_OpenFileW(W(WriteModel(RenderModel())).c_str()));
    ASSERT_TRUE(file);
    config_.reset(Kpd_BuildDeviceConfig(file.get()));
    ASSERT_TRUE(config_ && config_->PaperSize);
    // There are two sets of limits, the Width/Length Min and Max fields and the Min and Max
    // Width/Length fields. They start out equal, and the limits test pulls them apart.
    config_->UserPaperWidthMin = config_->UserPaperLengthMin = 900;
    config_->UserPaperWidthMax = config_->UserPaperLengthMax = 3000;
    config_->UserPaperMinWidth = config_->UserPaperMinLength = 900;
    config_->UserPaperMaxWidth = config_->UserPaperMaxLength = 3000;
    config_->UseLongLengthPaper = 0;
    settings_ = std::make_unique<Udc_WorkDevMode>();
    // Sizes are in tenths of a millimetre, so A4 is 2100 by 2970. The output size, the
    // user-defined output size and the four margins all differ from one another, so a result shows
    // which field it came from.
    OEMDEV& o = oemdev();
    o.nPaperSize = 9;
    o.sizPaper = {2100, 2970};
    o.rcMargin = {11, 12, 13, 14};
    o.nOutPaperSize = 357;
    o.sizOutPaper = {1200, 1800};
    o.sizOutUserDefPaperMM = {1000, 1500};
    o.sizInUserDefPaperMM = {2100, 2970};
  }

  // The temporary stream is closed at the end of its statement, so the file is complete on disk
  // before the path is returned.
  std::string WriteModel(const Bytes& image) {
    std::string path = root() + "/model.kpd";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    return path;
  }

  OEMDEV& oemdev() { return settings_->DevMode.oemPrivate; }
  // The booklet layout depends on both sides: BookletPrint at 0 in the configuration and nDuplex
  // at 3 in the job.
  void Booklet() {
    config_->BookletPrint = 0;
    oemdev().nDuplex = 3;
  }
  // Both switches are needed, because the model's permission alone does not remove the margins.
  void FullBleed() {
    config_->FullBleed = 1;
    oemdev().nFullBleed = 1;
  }

  ConfigPtr config_;
  std::unique_ptr<Udc_WorkDevMode> settings_;
};

// One output paper choice with the answer, size and margins expected from Rdr_GetPaperSize.
struct SizeCase {
  const char* name;
  SHORT outPaper;
  SHORT paper;
  bool booklet;
  bool fullBleed;
  int answer;
  DWORD size[2];
  DWORD margins[4];
};

// Margins show which source was used: 11 to 14 come from the document, 30 to 33 from the model's
// row for user paper 256, and 50 from a model paper's own row. A booklet page is half the
// document's sheet, turned: 2100 by 2970 gives 2970 / 2 = 1485 by 2100. Forms and custom papers
// take sizOutPaper, while 256 takes the user-defined output size. An id without a row answers 0
// and clears both arrays.
TEST_F(PaperResolutionTest, output_paper_size_and_margins) {
  const SizeCase cases[] = {
      {"357 follows the document", 357, 9, false, false, 1, {2100, 2970}, {11, 12, 13, 14}},
      {"357 with a booklet layout", 357, 256, true, false, 1, {1485, 2100}, {30, 31, 32, 33}},
      {"358", 358, 9, false, false, 1, {2100, 2970}, {11, 12, 13, 14}},
      {"model paper", 8, 9, false, false, 1, {2970, 4200}, {50, 50, 50, 50}},
      {"model paper under full bleed", 9, 9, false, true, 1, {2100, 2970}, {0, 0, 0, 0}},
      {"user paper", 256, 9, false, false, 1, {1000, 1500}, {30, 31, 32, 33}},
      {"spooler form", 0x1003, 9, false, false, 1, {1200, 1800}, {30, 31, 32, 33}},
      {"custom paper", 515, 9, false, false, 1, {1200, 1800}, {30, 31, 32, 33}},
      {"model id without a row", 77, 9, false, false, 0, {0, 0}, {0, 0, 0, 0}},
  };
  for (const SizeCase& c : cases) {
    Reset();
    oemdev().nOutPaperSize = c.outPaper;
    oemdev().nPaperSize = c.paper;
    if (c.booklet) Booklet();
    if (c.fullBleed) FullBleed();
    // Filled with 7 so that an array the call leaves untouched is told apart from one it sets to
    // zero.
    DWORD size[2] = {7, 7}, margins[4] = {7, 7, 7, 7};
    EXPECT_EQ(Rdr_GetPaperSize(config_.get(), &oemdev(), size, margins), c.answer) << c.name;
    EXPECT_EQ(size[0], c.size[0]) << c.name;
    EXPECT_EQ(size[1], c.size[1]) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(margins[i], c.margins[i]) << c.name << " margin " << i;
  }
}

// The size of user paper comes from the job and only its margins come from the table, so a null
// margins pointer lets the call succeed without the row.
TEST_F(PaperResolutionTest, user_size_without_its_row_fails_only_when_margins_are_asked) {
  config_->PaperSize[2].Head.Value = 999;  // the row of 256 is gone
  oemdev().nOutPaperSize = 256;
  DWORD size[2], margins[4];
  EXPECT_EQ(Rdr_GetPaperSize(config_.get(), &oemdev(), size, margins), 0);
  EXPECT_EQ(Rdr_GetPaperSize(config_.get(), &oemdev(), size, nullptr), 1);
  EXPECT_EQ(size[0], 1000u);
}

TEST_F(PaperResolutionTest, output_paper_info_names_the_row_and_its_pjl_name) {
  oemdev().nOutPaperSize = 9;
  CHAR keyword[RDR_PAPER_KEYWORD_SIZE];
  CHAR pjl[RDR_PJL_PAPER_NAME_SIZE];
  WORD id = 0;
  Cfg_PaperDescriptor descriptor;
  ASSERT_EQ(Rdr_GetOutPaperInfo(config_.get(), &oemdev(), keyword, &id, &descriptor, pjl), 1);
  EXPECT_STREQ(keyword, "A4");
  EXPECT_EQ(id, 9);
  EXPECT_STREQ(pjl, "A4");
  EXPECT_EQ(descriptor.Width, 2100u);
  EXPECT_EQ(descriptor.Margins[3], 42u);
  // Full bleed adds FB to the PJL name and zeroes the margins in the descriptor; the call reports
  // the same row otherwise.
  FullBleed();
  ASSERT_EQ(Rdr_GetOutPaperInfo(config_.get(), &oemdev(), keyword, &id, &descriptor, pjl), 1);
  EXPECT_STREQ(pjl, "A4FB");
  EXPECT_EQ(descriptor.Margins[0], 0u);

  oemdev().nOutPaperSize = 0x1002;  // forms report the user paper's row
  // The keyword is that of the user paper, but the id stays the form's own. The descriptor and the
  // PJL name may be null when they are not wanted.
  ASSERT_EQ(Rdr_GetOutPaperInfo(config_.get(), &oemdev(), keyword, &id, nullptr, nullptr), 1);
  EXPECT_STREQ(keyword, "UserPaper");
  EXPECT_EQ(id, 0x1002);
  oemdev().nOutPaperSize = 77;
  EXPECT_EQ(Rdr_GetOutPaperInfo(config_.get(), &oemdev(), keyword, &id, nullptr, nullptr), 0);
  // A failed lookup must empty the keyword, which still held "UserPaper" from the call before.
  EXPECT_STREQ(keyword, "");
}

// A booklet layout makes 357 differ from the document's paper, but has no effect on 358. A
// concrete paper such as 9 does not count as the same here, with the document on 256.
TEST_F(PaperResolutionTest, output_same_as_paper) {
  struct Case {
    SHORT outPaper;
    bool booklet;
    int answer;
  } cases[] = {{356, false, 1}, {357, false, 1}, {357, true, 0}, {358, true, 1}, {9, false, 0}};
  for (const Case& c : cases) {
    Reset();
    oemdev().nPaperSize = 256;
    oemdev().nOutPaperSize = c.outPaper;
    if (c.booklet) Booklet();
    EXPECT_EQ(Rdr_IsOutputSameAsPaper(config_.get(), &oemdev()), c.answer)
        << c.outPaper << " " << c.booklet;
  }
}

// One output paper choice with what Rdr_ResolvePaperSize must report: position is the entry's
// place counted from 1, with 0 for a paper outside the custom range, and unit tells how to read
// size.
struct ResolveCase {
  const char* name;
  SHORT outPaper;
  bool setCustomPaperDevice;
  int answer;
  DWORD position;
  WORD id;
  BYTE unit;
  DWORD size[2];
};

TEST_F(PaperResolutionTest, custom_paper_values_of_the_job_header) {
  auto data = std::make_unique<Cfg_CustomPaperData>();
  data->nUserCount = 2;
  data->nDeviceCount = 1;
  data->Entries[0] = {};
  data->Entries[0].nWidth = 100000;
  data->Entries[0].nLength = 148000;
  data->Entries[0].wValue = 0x0101;   // the low byte is the unit flag
  // Clamped to the limits of 900 and 3000. 90 mm is 3543.3 and becomes 3544, so that it does not
  // fall below the minimum; 300 mm is 11811.02 and becomes 11811.
  data->Entries[1].nWidth = 50000;    // narrower than the minimum
  data->Entries[1].nLength = 400000;  // longer than the maximum
  data->Entries[1].wValue = 1;
  data->Entries[2].nWidth = 200000;
  data->Entries[2].nLength = 200000;
  data->Entries[2].wValue = 2;
  const ResolveCase cases[] = {
      {"form", 0x1003, false, 1, 0, 256, 0, {1200, 1800}},
      {"model paper", 9, false, 0, 0, 0, 0, {0, 0}},
      {"user paper in millimetres", 256, false, 1, 0, 256, 0, {1000, 1500}},
      {"custom entry in inches", 512, false, 1, 1, 512, 1, {3937, 5827}},
      {"custom entry at the limits", 513, false, 1, 2, 513, 1, {3544, 11811}},
      {"device paper behind the user papers", 521, true, 1, 10, 521, 2, {7874, 7874}},
      {"device paper without the switch", 521, false, 1, 10, 521, 0, {1200, 1800}},
      {"entry the block does not hold", 520, false, 1, 9, 520, 0, {1200, 1800}},
  };
  for (const ResolveCase& c : cases) {
    config_->SetCustomPaper_Device = c.setCustomPaperDevice ? 1 : 0;
    oemdev().nOutPaperSize = c.outPaper;
    // Starting at 7 proves that every output is written, including the zeros of the model paper
    // case that answers 0.
    DWORD position = 7, size[2] = {7, 7};
    WORD id = 7;
    BYTE unit = 7;
    EXPECT_EQ(
        Rdr_ResolvePaperSize(config_.get(), &oemdev(), data.get(), &position, &id, &unit, size),
        c.answer)
        << c.name;
    EXPECT_EQ(position, c.position) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
    EXPECT_EQ(unit, c.unit) << c.name;
    EXPECT_EQ(size[0], c.size[0]) << c.name;
    EXPECT_EQ(size[1], c.size[1]) << c.name;
  }
  // A user size given in inches is announced in inches.
  oemdev().nOutPaperSize = 256;
  // The unit flag selects the inch fields, whose values are passed on unchanged.
  oemdev().byUnitOutUserDefPaper = 1;
  oemdev().sizOutUserDefPaperIN = {3937, 5906};
  DWORD position, size[2];
  WORD id;
  BYTE unit;
  ASSERT_EQ(Rdr_ResolvePaperSize(config_.get(), &oemdev(), data.get(), &position, &id, &unit, size),
            1);
  EXPECT_EQ(unit, 1);
  EXPECT_EQ(size[0], 3937u);
  EXPECT_EQ(size[1], 5906u);
  // Corrupt counts from printer data never index past the block.
  data->nUserCount = 500;
  data->nDeviceCount = -3;
  config_->SetCustomPaper_Device = 1;
  oemdev().nOutPaperSize = 541;
  EXPECT_EQ(Rdr_ResolvePaperSize(config_.get(), &oemdev(), data.get(), &position, &id, &unit, size),
            1);
}

// The tighter of two limits wins. With long paper off, the length maximum is 3000 although
// UserPaperMaxLength allows 9000. With it on, the long-paper values replace the first set: minimum
// length 800 against 900 gives 900, maximum width 3200 against 3000 gives 3000, and maximum length
// 12000 against 9000 gives 9000.
TEST_F(PaperResolutionTest, user_paper_limits_take_long_length_paper_when_in_use) {
  config_->UserLongLengthPaperWidthMin = 1000;
  config_->UserLongLengthPaperWidthMax = 3200;
  config_->UserLongLengthPaperLengthMin = 800;
  config_->UserLongLengthPaperLengthMax = 12000;
  config_->UserPaperMaxLength = 9000;
  DWORD minimum[2], maximum[2];
  Rdr_GetUserPaperLimits(config_.get(), minimum, maximum);
  EXPECT_EQ(minimum[0], 900u);
  EXPECT_EQ(minimum[1], 900u);
  EXPECT_EQ(maximum[0], 3000u);
  EXPECT_EQ(maximum[1], 3000u);
  config_->UseLongLengthPaper = 1;
  Rdr_GetUserPaperLimits(config_.get(), minimum, maximum);
  EXPECT_EQ(minimum[1], 900u) << "the model's own minimum still bounds";
  EXPECT_EQ(maximum[0], 3000u);
  EXPECT_EQ(maximum[1], 9000u);
}

// Margins of 42 tenths of a millimetre at 600 dpi are 4.2 / 25.4 * 600 = 99.2, cut to 99 dots. At
// 1200 dpi the block for that resolution matches and its dot values are taken as they are. Zero
// margins need the model's switch and either the job's own switch or, as in the 15 case, a save to
// disk.
TEST_F(PaperResolutionTest, user_size_margins_in_dots_are_zero_only_under_full_bleed) {
  for (int i = 0; i < 4; ++i) config_->UserPaperMargins[i] = 42;
  // Element 0 of a block is the resolution it applies to; elements 1 to 4 are the margins, hence
  // the loop from 1.
  config_->UserPaperResolutionMargins[1][0] = 1200;
  for (int i = 1; i < 5; ++i) config_->UserPaperResolutionMargins[1][i] = 100 * i;
  struct Case {
    const char* name;
    int modelFullBleed;
    SHORT jobFullBleed;
    BYTE outputMethod;
    BYTE hddSave;
    DWORD resolution;
    DWORD margins[4];
  } cases[] = {
      {"converted margins", 0, 0, 0, 0, 600, {99, 99, 99, 99}},
      {"model allows, job does not ask", 1, 0, 0, 0, 600, {99, 99, 99, 99}},
      {"resolution block", 0, 0, 0, 0, 1200, {100, 200, 300, 400}},
      {"full bleed", 1, 1, 0, 0, 600, {0, 0, 0, 0}},
      {"stored on the disk for full bleed", 1, 0, 15, 1, 1200, {0, 0, 0, 0}},
      {"disk save off", 1, 0, 16, 0, 600, {99, 99, 99, 99}},
  };
  for (const Case& c : cases) {
    config_->FullBleed = c.modelFullBleed;
    oemdev().nFullBleed = c.jobFullBleed;
    oemdev().nOutputMethod = c.outputMethod;
    oemdev().bHDDSave = c.hddSave;
    DWORD margins[4] = {7, 7, 7, 7};
    Rdr_GetFullBleedMargins(config_.get(), settings_.get(), margins, c.resolution);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(margins[i], c.margins[i]) << c.name << " margin " << i;
  }
}

}  // namespace
}  // namespace quarten_test
