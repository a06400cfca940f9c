// The device option list: rows and value lists from the model file, the
// defaults recorded in the device-option block, the filtered values, the
// current-value test and the fixed secure print tests with "DD-FixSetting".
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/device_options.h"
#include "platform/spool_control.h"
#include "platform/win_spool.h"
#include "tests/common/options/options_fixture.h"
#include "tests/support/test_printer.h"

namespace quarten_test {
namespace {

// The tests describe options as plain data, build a model file image from them in memory and let
// the library turn it into a row list, while the defaults go into a device-option block. Later
// questions need both: the row at position i names an option and its values, and nOptionValue[i]
// in the block says which value is current. Only the first 64 rows have such a place in the block.
// The fixed-setting tests add a printer, whose "DD-FixSetting" data can overrule the secure print
// answer.
struct OptionDef {
  std::string keyword;
  std::vector<std::string> values;
  // Counts positions in values as the file lists them, before any value is filtered out.
  int defaultIndex;  // -1: the section names no default
};

kpdw::Block OptionRecord(const std::string& keyword) {
  // The size must agree with the 28 passed to AddRecords. The record holds references to the
  // pooled strings, not the characters themselves.
  kpdw::Block record(28);
  record.U32(kpdw::Expr::PooledA(keyword)).U32(0).U32(kpdw::Expr::PooledW(W(keyword + " option")));
  return record;
}

// Writes one "DeviceOption" section with a record for each option, then a section named after each
// keyword with its values. Without the value sections, the keywords in the list lead nowhere.
Bytes OptionImage(const std::vector<OptionDef>& options, bool withValueSections = true) {
  kpdw::SectionFile file;
  auto& list = file.AddRecords("DeviceOption", 28);
  for (const OptionDef& option : options) list.AddRecord(OptionRecord(option.keyword));
  if (withValueSections) {
    for (const OptionDef& option : options) {
      auto& section = file.AddKeywords(option.keyword, 0x100);
      for (const std::string& value : option.values)
        section.AddEntry(value, "", W(value + " text"));
      // A negative index must not reach the cast, which would turn -1 into a huge position.
      if (option.defaultIndex >= 0)
        section.default_entry = static_cast<size_t>(option.defaultIndex);
    }
  }
  return file.Build();
}

// Lets a unique_ptr hand the list back to the library's own free function instead of using delete.
struct ListFreer {
  void operator()(Cfg_DeviceOptionRow* list) const { Cfg_FreeDeviceOptionList(list); }
};
using OptionListPtr = std::unique_ptr<Cfg_DeviceOptionRow, ListFreer>;

// The list carries no length: a row with an empty keyword ends it. A null list counts as 0.
size_t CountOptions(const Cfg_DeviceOptionRow* list) {
  size_t n = 0;
  while (list && list[n].Keyword[0]) ++n;
  return n;
}

class DeviceOptionTest : public KpdTest {
 protected:
  void SetUp() override {
    KpdTest::SetUp();
    config_ = EmptyConfig();
    // make_unique value-initialises the block, so a test that wants stale contents has to write
    // them itself.
    block_ = std::make_unique<DMode_DeviceOptionBlock>();
  }
  // Keeps the opened file in the fixture, so it stays open while the test uses the list. The
  // caller owns the returned list, and as a local of the test it is freed before the file and the
  // configuration.
  OptionListPtr Build(const std::vector<OptionDef>& options) {
    file_ = Open(OptionImage(options));
    return OptionListPtr(Kpd_BuildDeviceOptionList(file_.get(), config_.get(), block_.get()));
  }
  KpdPtr file_;
  ConfigPtr config_;
  std::unique_ptr<DMode_DeviceOptionBlock> block_;
};

TEST_F(DeviceOptionTest, seventy_options_are_listed_but_only_sixty_four_get_a_default) {
  std::vector<OptionDef> options;
  // Defaults alternate between 1 and 2 and are never 0, so a value that was not recorded shows up.
  for (int i = 0; i < 70; ++i)
    options.push_back({"Opt" + std::to_string(i), {"Off", "Low", "High"}, 1 + i % 2});
  block_->nEMFSpool = 0x5A5A;  // the field right behind the 64 values
  OptionListPtr list = Build(options);
  ASSERT_TRUE(list);
  ASSERT_EQ(CountOptions(list.get()), 70u);
  EXPECT_EQ(block_->nDeviceOptionCount, 64u);
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(block_->nOptionValue[i], static_cast<DWORD>(1 + i % 2)) << i;
  EXPECT_EQ(block_->nEMFSpool, 0x5A5A);
  // Rows past the 64th are still complete, with index, text and values; only their place in the
  // block is lacking.
  const Cfg_DeviceOptionRow& last = list.get()[69];
  EXPECT_STREQ(last.Keyword, "Opt69");
  EXPECT_EQ(last.Index, 69);
  EXPECT_EQ(U8(last.Text), "Opt69 option");
  EXPECT_EQ(Pairs(last.Values, 144), (std::vector<std::string>{"Off=0", "Low=1", "High=2"}));
  // The end row has its size filled in but no value list.
  EXPECT_EQ(list.get()[70].RowSize, sizeof(Cfg_DeviceOptionRow));
  EXPECT_EQ(list.get()[70].Values, nullptr);
}

TEST_F(DeviceOptionTest, value_section_without_default_leaves_position_zero) {
  // The stale 7s show that both positions are written, also for OpA, whose section names no
  // default and which must end at 0.
  block_->nOptionValue[0] = 7;
  block_->nOptionValue[1] = 7;
  OptionListPtr list = Build({{"OpA", {"A0", "A1"}, -1}, {"OpB", {"B0", "B1", "B2"}, 2}});
  ASSERT_TRUE(list);
  EXPECT_EQ(block_->nDeviceOptionCount, 2u);
  EXPECT_EQ(block_->nOptionValue[0], 0u);
  EXPECT_EQ(block_->nOptionValue[1], 2u);
  EXPECT_EQ(list.get()[0].Values[0].Head.IconId, CFG_ROW_ICON_ID);
  EXPECT_EQ(U8(list.get()[0].Values[1].Text), "A1 text");
}

TEST_F(DeviceOptionTest, missing_sections_give_no_list) {
  // A build that gives no list must still clear what an earlier one left, or old positions would
  // be read against other options.
  block_->nDeviceOptionCount = 3;
  block_->nOptionValue[0] = 4;
  file_ = Open(OptionImage({{"OpA", {"A0"}, 0}}, /*withValueSections=*/false));
  EXPECT_EQ(Kpd_BuildDeviceOptionList(file_.get(), config_.get(), block_.get()), nullptr);
  EXPECT_EQ(block_->nDeviceOptionCount, 0u);
  EXPECT_EQ(block_->nOptionValue[0], 0u);

  kpdw::SectionFile none;
  none.AddKeywords("Other").AddEntry("X");
  file_ = Open(none.Build());
  // Here the option section itself is absent, whereas above it was there and the value sections
  // were not.
  EXPECT_EQ(Kpd_BuildDeviceOptionList(file_.get(), config_.get(), block_.get()), nullptr);
  EXPECT_EQ(Kpd_BuildOptionRows("OpA", file_.get(), config_.get(), nullptr), nullptr);
}

// The values a switch leaves in the lists of DevUserAuthentication and
// OpFixSecurePrint.
struct FilterCase {
  const char* name;
  // Any value but 0 keeps DevUserAuthentic_InterSV in the list; 0 drops it.
  int32_t interim;
  // Of the values tried here, only 2 keeps the entries of OpFixSecurePrint; 0 and 1 empty its
  // list.
  int32_t fixSecurePrint;
  std::vector<std::string> authentication;
  std::vector<std::string> fixSecure;
};

class DeviceOptionFilterTest : public DeviceOptionTest,
                               public ::testing::WithParamInterface<FilterCase> {};

TEST_P(DeviceOptionFilterTest, switches_filter_values_and_renumber) {
  const FilterCase& c = GetParam();
  config_->InterimAuthenticSetting = c.interim;
  config_->FixSecurePrint = c.fixSecurePrint;
  OptionListPtr list = Build({
      {"DevUserAuthentication",
       {"DevUserAuthentic_Dis", "DevUserAuthentic_InterSV", "DevUserAuthentic_Engin",
        "DevUserAuthentic_GeneralSV"},
       3},
      {"OpFixSecurePrint", {"DisOpFixSecurePrint", "EnaOpFixSecurePrint"}, 1},
  });
  ASSERT_TRUE(list);
  EXPECT_EQ(Pairs(list.get()[0].Values, 144), c.authentication);
  // The file's default is position 3, DevUserAuthentic_GeneralSV. With DevUserAuthentic_InterSV
  // dropped, that row moves to 2, and the recorded default must move along or it would point past
  // the last value.
  EXPECT_EQ(block_->nOptionValue[0], c.interim ? 3u : 2u) << "the default follows its row";
  EXPECT_EQ(Pairs(list.get()[1].Values, 144), c.fixSecure);
  // The end row sits right behind the last kept value. When all values are filtered out it is row
  // 0, so an emptied list is still a list and not null.
  EXPECT_EQ(list.get()[1].Values[c.fixSecure.size()].Head.RowSize, 144u);
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceOptionFilterTest,
    ::testing::Values(FilterCase{"interim_off_fix_1",
                                 0,
                                 1,
                                 {"DevUserAuthentic_Dis=0", "DevUserAuthentic_Engin=1",
                                  "DevUserAuthentic_GeneralSV=2"},
                                 {}},
                      FilterCase{"interim_on_fix_2",
                                 1,
                                 2,
                                 {"DevUserAuthentic_Dis=0", "DevUserAuthentic_InterSV=1",
                                  "DevUserAuthentic_Engin=2", "DevUserAuthentic_GeneralSV=3"},
                                 {"DisOpFixSecurePrint=0", "EnaOpFixSecurePrint=1"}},
                      FilterCase{"fix_0",
                                 1,
                                 0,
                                 {"DevUserAuthentic_Dis=0", "DevUserAuthentic_InterSV=1",
                                  "DevUserAuthentic_Engin=2", "DevUserAuthentic_GeneralSV=3"},
                                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceOptionTest, current_value_test_is_exact_and_ends_at_sixty_four) {
  std::vector<OptionDef> options;
  // One option more than the block can hold: Opt63 is the last with a recorded value and Opt64 the
  // first without.
  for (int i = 0; i < 65; ++i) options.push_back({"Opt" + std::to_string(i), {"Off", "On"}, 1});
  OptionListPtr list = Build(options);
  ASSERT_TRUE(list);
  EXPECT_TRUE(Cfg_IsDeviceOptionValue(block_.get(), list.get(), "Opt3", "On"));
  EXPECT_FALSE(Cfg_IsDeviceOptionValue(block_.get(), list.get(), "Opt3", "Off"));
  // Keyword and value are compared with their case, unlike the names of the fixed-setting list
  // further down.
  EXPECT_FALSE(Cfg_IsDeviceOptionValue(block_.get(), list.get(), "opt3", "On"));
  EXPECT_FALSE(Cfg_IsDeviceOptionValue(block_.get(), list.get(), "Opt3", "on"));
  EXPECT_TRUE(Cfg_IsDeviceOptionValue(block_.get(), list.get(), "Opt63", "On"));
  // With no recorded value, neither answer may be true; a missing value must not be read as
  // position 0, "Off".
  EXPECT_FALSE(Cfg_IsDeviceOptionValue(block_.get(), list.get(), "Opt64", "On"));
  EXPECT_FALSE(Cfg_IsDeviceOptionValue(block_.get(), list.get(), "Opt64", "Off"));
  block_->nOptionValue[3] = 9;  // a position past the value list
  EXPECT_FALSE(Cfg_IsDeviceOptionValue(block_.get(), list.get(), "Opt3", "On"));
  EXPECT_FALSE(Cfg_IsDeviceOptionValue(nullptr, list.get(), "Opt3", "On"));
}

// Fixed secure print: the model switch, the device option and the block's
// own setting.
struct FixCase {
  const char* name;
  // Chooses the source of the answer: 1 asks the block's own setting, 2 asks the device option,
  // and 0 and 3 always give no.
  int32_t modelSwitch;
  bool optionEnabled;
  int16_t blockSetting;
  bool expected;
};

class FixSecurePrintTest : public DeviceOptionTest,
                           public ::testing::WithParamInterface<FixCase> {};

TEST_P(FixSecurePrintTest, answers_from_switch_option_and_block) {
  const FixCase& c = GetParam();
  config_->FixSecurePrint = c.modelSwitch;
  OptionListPtr list =
      Build({{"OpFixSecurePrint", {"DisOpFixSecurePrint", "EnaOpFixSecurePrint"}, 0}});
  ASSERT_TRUE(list);
  // Must come after Build, which records the file's default in the same place. Position 1 is
  // EnaOpFixSecurePrint.
  block_->nOptionValue[0] = c.optionEnabled ? 1 : 0;
  block_->nFixSecurePrint = c.blockSetting;
  EXPECT_EQ(Cfg_IsFixSecurePrint(config_.get(), block_.get(), list.get()), c.expected);
}

// In both switch_1 rows and in switch_2_option_on the two sources disagree, so asking the wrong
// one gives the wrong answer. The rows for 0 and 3 have both sources on and still expect false.
INSTANTIATE_TEST_SUITE_P(Cases, FixSecurePrintTest,
                         ::testing::Values(FixCase{"switch_off", 0, true, 1, false},
                                           FixCase{"switch_1_block_set", 1, false, 1, true},
                                           FixCase{"switch_1_block_clear", 1, true, 0, false},
                                           FixCase{"switch_2_option_on", 2, true, 0, true},
                                           FixCase{"switch_2_nothing", 2, false, 0, false},
                                           FixCase{"switch_3", 3, true, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class FixSettingTest : public DeviceOptionTest {
 protected:
  void SetUp() override {
    DeviceOptionTest::SetUp();
    printer_ = OpenTestPrinter({.name = u"Fix Printer",
                                .port = u"IP_127.0.0.5",
                                .address = u"127.0.0.5",
                                .driver = u"Quarten"});
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed to open the printer, hence the test for null.
    if (printer_) ClosePrinter(printer_);
    DeviceOptionTest::TearDown();
  }
  // Stores a fixed-setting value of any size. A count of -1 means the number of names; any count
  // from 0 up is written as given, even if it does not match them.
  void Store(const std::vector<std::string>& names, size_t bytes, int32_t count = -1) {
    std::vector<uint8_t> value(bytes, 0);
    Cfg_FixSettingList list{};
    list.Count = count >= 0 ? count : static_cast<int32_t>(names.size());
    // The record has seven slots, so further names are left out. strncpy writes no terminator when
    // a name fills all 64 characters, which one test relies on.
    for (size_t i = 0; i < names.size() && i < 7; ++i)
      std::strncpy(list.Names[i], names[i].c_str(), 64);
    // Copies no more than either side holds: 448 bytes cut the record short, and 456 leave four
    // zero bytes behind it.
    std::memcpy(value.data(), &list, std::min(bytes, sizeof(list)));
    ASSERT_EQ(SetPrinterDataW(printer_, u"DD-FixSetting", REG_BINARY, value.data(),
                              static_cast<DWORD>(bytes)),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  HANDLE printer_ = nullptr;
};

// 452 is the size of the whole record: a count of 4 bytes and seven names of 64.
TEST_F(FixSettingTest, only_a_value_of_exactly_452_bytes_counts) {
  Cfg_FixSettingList list;
  EXPECT_EQ(Cfg_ReadFixSetting(printer_, &list), 0) << "absent";
  EXPECT_EQ(list.Count, 0);
  for (size_t bytes : {448u, 456u}) {
    Store({"OutputMethod"}, bytes);
    // The filler makes Count a large number, so the 0 expected below must have been written by the
    // refused read.
    std::memset(&list, 0x33, sizeof(list));
    EXPECT_EQ(Cfg_ReadFixSetting(printer_, &list), 0) << bytes;
    EXPECT_EQ(list.Count, 0) << bytes;
    EXPECT_FALSE(Cfg_FixSettingHasItem(&list, "OutputMethod")) << bytes;
  }
  Store({"SelectColor", "OutputMethod"}, 452);
  ASSERT_EQ(Cfg_ReadFixSetting(printer_, &list), 1);
  // Names in this list match without regard to case.
  EXPECT_TRUE(Cfg_FixSettingHasItem(&list, "outputmethod"));
  EXPECT_FALSE(Cfg_FixSettingHasItem(&list, "Staple"));
  EXPECT_FALSE(Cfg_FixSettingHasItem(nullptr, "OutputMethod"));
}

TEST_F(FixSettingTest, counts_beyond_seven_and_unterminated_names_stay_inside_the_record) {
  // The seventh name fills its slot to the very end of the record, so a search that waits for a
  // terminator would run out of it.
  std::vector<std::string> names = {"A", "B", "C", "D", "E", "F", std::string(64, 'N')};
  Store(names, 452, 1000);
  Cfg_FixSettingList list;
  ASSERT_EQ(Cfg_ReadFixSetting(printer_, &list), 1);
  EXPECT_TRUE(Cfg_FixSettingHasItem(&list, std::string(64, 'n').c_str()));
  // With a count of 1000 the search for a name that is not there has to stop after the seventh
  // slot.
  EXPECT_FALSE(Cfg_FixSettingHasItem(&list, "G"));
  // A negative count means no names, although "A" is still in the first slot.
  list.Count = -5;
  EXPECT_FALSE(Cfg_FixSettingHasItem(&list, "A"));
}

TEST_F(FixSettingTest, fixed_output_method_turns_the_fixed_secure_print_off) {
  // Switch 1 with the block's setting on makes the plain test true, so only the printer's list can
  // change the answers below.
  config_->FixSecurePrint = 1;
  OptionListPtr list =
      Build({{"OpFixSecurePrint", {"DisOpFixSecurePrint", "EnaOpFixSecurePrint"}, 0}});
  block_->nFixSecurePrint = 1;
  EXPECT_TRUE(Cfg_IsFixSecurePrintActive(config_.get(), block_.get(), list.get(), printer_))
      << "no list";
  Store({"SelectColor"}, 452);
  EXPECT_TRUE(Cfg_IsFixSecurePrintActive(config_.get(), block_.get(), list.get(), printer_));
  Store({"SelectColor", "OutputMethod"}, 452);
  EXPECT_FALSE(Cfg_IsFixSecurePrintActive(config_.get(), block_.get(), list.get(), printer_));
  // Replaces the valid list from the step before. It also names OutputMethod, but its size
  // disqualifies it, so the answer goes back to true.
  Store({"OutputMethod"}, 448);
  EXPECT_TRUE(Cfg_IsFixSecurePrintActive(config_.get(), block_.get(), list.get(), printer_))
      << "treated as absent";
}

TEST_F(DeviceOptionTest, shipped_model_lists_its_options_with_defaults) {
  file_.reset(Kpd_OpenFileW(DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(file_);
  // The configuration comes from the same file, so the values are filtered by the model's own
  // switches and not by those of an empty configuration.
  ConfigPtr config(Kpd_BuildDeviceConfig(file_.get()));
  ASSERT_TRUE(config);
  OptionListPtr list(Kpd_BuildDeviceOptionList(file_.get(), config.get(), block_.get()));
  ASSERT_TRUE(list);
  // Equal only while the model lists no more than 64 options, since the block's count stops there.
  EXPECT_EQ(block_->nDeviceOptionCount, CountOptions(list.get()));
  EXPECT_TRUE(Cfg_IsDeviceOptionValue(block_.get(), list.get(), "OpMachine", "OpMachineC45"));
  EXPECT_TRUE(Cfg_IsDeviceOptionValue(block_.get(), list.get(), "DevUserAuthentication",
                                      "DevUserAuthentic_Dis"));
  for (size_t i = 0; list.get()[i].Keyword[0]; ++i) {
    EXPECT_TRUE(list.get()[i].Text[0]) << list.get()[i].Keyword;
    const size_t values = Cfg_CountOptionRows(list.get()[i].Values, 144);
    // An option may have an empty value list, for which no position could be in range, so only
    // lists with values are checked.
    if (values) {
      EXPECT_LT(block_->nOptionValue[i], values) << list.get()[i].Keyword;
    }
  }
}

}  // namespace
}  // namespace quarten_test
