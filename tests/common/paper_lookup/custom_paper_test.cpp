// "CustomPaperData": reading, writing and appending the device's papers; and
// which spooler forms the driver offers.
#include <cstring>
#include <vector>

#include "common/custom_paper.h"
#include "tests/common/paper_lookup/paper_fixture.h"

namespace {

using paper_test::ConfigBuilder;
using paper_test::CustomEntry;
using paper_test::DeviceRow;

// One form as the spooler would report it, with the answer expected from Cfg_FormFits. fitsPlain
// is what the call writes through its last argument, and it is 0 for each refused form.
struct FitCase {
  const char* name;
  std::u16string formName;
  LONG width, length;  // thousandths of a millimetre
  int expected, fitsPlain;
};

class FormFitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.Papers(
        {{"A4", 9, u"A4 (210 x 297 mm)", 2100, 2970}, {"A3", 8, u"A3 (297 x 420 mm)", 2970, 4200}});
    // The model's limits are in tenths of a millimetre while the cases use thousandths, so 900
    // here is 90000 there. This first range encloses the three that follow: plain, long and large.
    config_->UserPaperMinWidth = 900;
    config_->UserPaperMaxWidth = 3300;
    config_->UserPaperMinLength = 1000;
    config_->UserPaperMaxLength = 12000;
    config_->UserPaperWidthMin = 900;
    config_->UserPaperWidthMax = 3200;
    config_->UserPaperLengthMin = 1480;
    config_->UserPaperLengthMax = 4570;
    config_->UseLongLengthPaper = 1;
    config_->UserLongLengthPaperWidthMin = 2100;
    config_->UserLongLengthPaperWidthMax = 3200;
    config_->UserLongLengthPaperLengthMin = 4571;
    config_->UserLongLengthPaperLengthMax = 12000;
    config_->UseLargeCustomPaper = 1;
    config_->UserLargePaperWidthMin = 3201;
    config_->UserLargePaperWidthMax = 3300;
    config_->UserLargePaperLengthMin = 4571;
    config_->UserLargePaperLengthMax = 4870;
    data_.nUserCount = 1;
    data_.nDeviceCount = 1;
    // User papers come first and device papers directly behind them, so with nUserCount at 1 the
    // device paper belongs in entry 1.
    data_.Entries[0] = CustomEntry(u"My Paper", 512, 200000, 250000);
    data_.Entries[1] = CustomEntry(u"Device Paper", 521, 200000, 250000);
  }
  int Fits(const FitCase& c, int* plain) {
    // FORM_INFO_1W takes a non-const name, so the call gets a local copy that lives until it
    // returns. An empty name is handed over as a null pointer.
    std::u16string name = c.formName;
    FORM_INFO_1W form{FORM_USER, name.empty() ? nullptr : name.data(), SIZEL{c.width, c.length},
                      RECTL{0, 0, c.width, c.length}};
    return Cfg_FormFits(config_.get(), &data_, &form, plain);
  }
  ConfigBuilder config_;
  Cfg_CustomPaperData data_{};
};

TEST_F(FormFitsTest, SizeRangesModelSizesAndNamesDecide) {
  // Poster shows the split between the two answers: 325000 x 480000 is 3250 x 4800, which lies in
  // the large range 3201-3300 x 4571-4870 but above the plain width limit of 3200, so it is
  // offered with plain 0. Narrow is one thousandth below the 900 limit and must not be rounded up
  // into it. A model paper's size does not block a form, its exact name does.
  const FitCase cases[] = {
      {"model_name_refused", u"A4 (210 x 297 mm)", 210000, 297000, 0, 0},
      {"model_size_new_name_plain", u"Office A4", 210000, 297000, 1, 1},
      {"name_compared_exactly", u"a4 (210 x 297 mm)", 210000, 297000, 1, 1},
      {"user_paper_name_refused", u"My Paper", 150000, 200000, 0, 0},
      {"device_paper_name_free_in_register_mode", u"Device Paper", 150000, 200000, 1, 1},
      {"long_paper_range", u"Banner", 297000, 1000000, 1, 1},
      {"large_paper_range_not_plain", u"Poster", 325000, 480000, 1, 0},
      {"outside_every_range", u"Tiny", 50000, 50000, 0, 0},
      {"plain_boundary_low", u"Lowest", 90000, 148000, 1, 1},
      {"just_below_plain_width", u"Narrow", 89999, 148000, 0, 0},
      {"wider_than_long_allowed", u"Landscape", 297000, 210000, 1, 1},
      {"zero_width", u"Zero", 0, 297000, 0, 0},
      {"negative_length", u"Negative", 210000, -297000, 0, 0},
      {"no_name", u"", 210000, 297000, 0, 0},
  };
  for (const FitCase& c : cases) {
    // Starting from -1 exposes a call that refuses a form without setting the flag.
    int plain = -1;
    EXPECT_EQ(Fits(c, &plain), c.expected) << c.name;
    EXPECT_EQ(plain, c.fitsPlain) << c.name;
  }
}

TEST_F(FormFitsTest, ModelRulesOnOrientationAndDevicePaperNames) {
  // A model paper's exact size is offered even outside the user ranges.
  config_.Papers({{"BIG", 70, u"Big", 3500, 5000}});
  int plain = -1;
  // 350000 x 500000 equals the 3500 x 5000 row exactly. It is wider than the outer limit of 3300,
  // so the match with the model row alone lets it through, and plain stays 0.
  EXPECT_EQ(Fits({"exact_model_size", u"Big form", 350000, 500000, 1, 0}, &plain), 1);
  EXPECT_EQ(plain, 0);

  // The case table accepts this same landscape form while the flag is clear. With the flag set a
  // width above the length is refused, but equal sides still pass.
  config_->Paper_L_LargerThan_W = 1;
  EXPECT_EQ(Fits({"wider_than_long", u"Landscape", 297000, 210000, 0, 0}, &plain), 0);
  EXPECT_EQ(Fits({"square", u"Square", 200000, 200000, 1, 1}, &plain), 1);

  // Under these two settings the names of device papers are taken as well. The same form was
  // accepted in the case table, and at 150000 x 200000 the orientation rule set above does not
  // refuse it.
  config_->SetCustomPaper_Device = 1;
  config_->DeviceCustomPaperDlgOpen = 2;
  EXPECT_EQ(Fits({"device_paper_name", u"Device Paper", 150000, 200000, 0, 0}, &plain), 0);
  EXPECT_EQ(Cfg_FormFits(config_.get(), nullptr, nullptr, &plain), 0);
}

class CustomPaperDataTest : public paper_test::PaperPrinterTest {};

TEST_F(CustomPaperDataTest, MissingValueIsEmptyAndAValueTooLargeIsRefused) {
  Cfg_CustomPaperData data;
  // The fill pattern proves that the zeros checked below were written by the read and were not
  // there before.
  std::memset(&data, 0xAB, sizeof(data));
  EXPECT_EQ(Cfg_ReadCustomPaperData(printer(), &data), 1);
  EXPECT_EQ(data.nUserCount, 0);
  EXPECT_EQ(data.Entries[28].wPaperId, 0);
  EXPECT_EQ(Cfg_ReadCustomPaperData(printer(), nullptr), 0);
  EXPECT_EQ(Cfg_ReadCustomPaperData(nullptr, &data), 0);

  // Ten bytes more than the record holds. The read must fail without overrunning the caller's
  // record, and must still leave it cleared, with neither the fill nor part of the value in it.
  std::vector<BYTE> tooLarge(sizeof(Cfg_CustomPaperData) + 10, 0x11);
  WriteValue(CFG_CUSTOM_PAPER_VALUE, tooLarge.data(), static_cast<DWORD>(tooLarge.size()));
  std::memset(&data, 0xAB, sizeof(data));
  EXPECT_EQ(Cfg_ReadCustomPaperData(printer(), &data), 0);
  EXPECT_EQ(data.nUserCount, 0);
  EXPECT_EQ(data.Entries[0].nWidth, 0);

  Cfg_CustomPaperData written{};
  written.nUserCount = 1;
  written.Entries[0] = CustomEntry(u"Round trip", 512, 123456, 234567, 0x0102);
  ASSERT_EQ(Cfg_WriteCustomPaperData(printer(), &written), 1);
  ASSERT_EQ(Cfg_ReadCustomPaperData(printer(), &data), 1);
  // Comparing the raw bytes covers the whole record, not just the used entry. It also shows that
  // the write replaced the oversized value, which would otherwise still be refused.
  EXPECT_EQ(std::memcmp(&data, &written, sizeof(data)), 0);
}

TEST(DevicePapers, AppendedBehindTheUserPapersWithinTheRecord) {
  ConfigBuilder config;
  Cfg_DevicePaperData block{};
  block.nCount = 3;
  block.Rows[0] = DeviceRow("A name longer than eighteen chars", 521, 2100, 2970);
  block.Rows[1] = DeviceRow("Second", 522, 1000, 1500);
  block.Rows[2] = DeviceRow("Third", 523, 1100, 1600);

  Cfg_CustomPaperData data{};
  // With two user papers in place, the first register row has to land in entry 2.
  data.nUserCount = 2;
  data.nDeviceCount = 7;  // replaced by the register's count
  Cfg_AddDevicePapersToCustomData(config.get(), &data, &block);
  EXPECT_EQ(data.nUserCount, 2);
  EXPECT_EQ(data.nDeviceCount, 3);
  const Cfg_CustomPaperEntry& first = data.Entries[2];
  EXPECT_EQ(std::u16string(first.szName), u"A name longer than");  // 18 characters
  // Register rows hold tenths of a millimetre and entries hold thousandths: 2100 x 100 = 210000.
  // The imageable area becomes the full sheet.
  EXPECT_EQ(first.nWidth, 210000);
  EXPECT_EQ(first.nLength, 297000);
  EXPECT_EQ(first.nImageableLeft, 0);
  EXPECT_EQ(first.nImageableRight, 210000);
  EXPECT_EQ(first.nImageableBottom, 297000);
  EXPECT_EQ(first.wPaperId, 521);
  EXPECT_EQ(first.wValue, 0);

  // Only the room the record has left is used; a register count beyond its
  // rows counts as its rows.
  data.nUserCount = 27;
  block.nCount = 1000;
  Cfg_AddDevicePapersToCustomData(config.get(), &data, &block);
  // The record has 29 entries, so 27 user papers leave room for two. Rows 0 and 1 go to entries 27
  // and 28, and the third row is dropped.
  EXPECT_EQ(data.nDeviceCount, 2);
  EXPECT_EQ(data.Entries[28].wPaperId, 522);

  // The dialog mode that keeps device papers in the record itself.
  config->DeviceCustomPaperDlgOpen = 2;
  data.nDeviceCount = 1;
  Cfg_AddDevicePapersToCustomData(config.get(), &data, &block);
  // In this mode the call returns with the count as it was, although the register block still
  // reports papers.
  EXPECT_EQ(data.nDeviceCount, 1);
}

}  // namespace
