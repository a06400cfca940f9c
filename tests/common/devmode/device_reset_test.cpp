// The default device settings and device-option block.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "common/devmode_reset.h"
#include "tests/common/devmode/devmode_fixture.h"
#include "uiproc/devmode_exports.h"

namespace devmode_test {
namespace {

int32_t LongAt(const std::vector<BYTE>& bytes, size_t offset) {
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}
uint16_t WordAt(const std::vector<BYTE>& bytes, size_t offset) {
  uint16_t v;
  std::memcpy(&v, bytes.data() + offset, 2);
  return v;
}

// A record full of another value first, so that every byte the reset leaves
// zero is seen to be written.
std::unique_ptr<DMode_DeviceSettings> DirtySettings() {
  auto settings = std::make_unique<DMode_DeviceSettings>();
  std::memset(settings.get(), 0xAA, sizeof(DMode_DeviceSettings));
  return settings;
}

TEST(ResetDevDMode, writes_head_values_colour_info_and_zero_tail) {
  auto settings = DirtySettings();
  EXPECT_EQ(Prc_ResetDevDMode(settings.get(), nullptr, u"ignored"), TRUE);
  std::vector<BYTE> bytes = BytesOf(*settings);
  EXPECT_EQ(LongAt(bytes, 0), 2);
  EXPECT_EQ(LongAt(bytes, 4), 7);
  EXPECT_EQ(LongAt(bytes, 8), 0);
  // COLORINFO from byte 12: x, y, Y per colour, then gammas and dyes.
  const int32_t colourInfo[30] = {6810, 3050, 0,    2260,       6550,  0,     1810,  500,
                                  0,    2000, 2450, 0x0000FFFE, 5210,  2100,  0,     4750,
                                  5100, 0,    3324, 3474,       10000, 10000, 10000, 10000,
                                  1422, 952,  787,  495,        324,   248};
  for (size_t i = 0; i < 30; ++i)
    EXPECT_EQ(LongAt(bytes, 12 + 4 * i), colourInfo[i]) << "COLORINFO value " << i;
  EXPECT_EQ(+settings->ColorInfo.Cyan.Y, 65534);
  for (size_t offset = 7956; offset < 8100; ++offset) EXPECT_EQ(bytes[offset], 0) << offset;
}

// Every byte of the default block is zero except the listed ones.
TEST(ResetDevDMode, device_option_block_holds_only_the_listed_defaults) {
  auto settings = DirtySettings();
  ASSERT_EQ(Prc_ResetDevDMode(settings.get(), nullptr, nullptr), TRUE);
  std::vector<BYTE> block = BytesOf(settings->OptionBlock);

  std::map<size_t, uint16_t> words;  // 16-bit values at block offsets
  for (size_t row = 0; row <= 10; ++row) {
    const size_t at = 564 * row;
    words[at + 36] = 9;       // paper id
    words[at + 38] = 1;       // orientation
    words[at + 40] = 256;     // media type
    words[at + 42] = 257;     // weight
    words[at + 44] = 257;     // colour
    words[at + 306] = 65534;  // no paper profile
  }
  for (size_t offset : {6848, 7242, 7260}) words[offset] = 1;
  std::set<size_t> ones = {7268, 7270, 7271};  // single bytes

  for (const auto& [offset, value] : words)
    EXPECT_EQ(WordAt(block, offset), value) << "block offset " << offset;
  for (size_t offset = 0; offset < block.size(); ++offset) {
    if (ones.count(offset)) {
      EXPECT_EQ(block[offset], 1) << offset;
      continue;
    }
    if (words.count(offset) || (offset > 0 && words.count(offset - 1))) continue;
    if (block[offset] != 0)
      ADD_FAILURE() << "block offset " << offset << " is " << int(block[offset]);
  }
  // Row 11 stays empty.
  for (size_t offset = 564 * 11; offset < 564 * 12; ++offset) ASSERT_EQ(block[offset], 0) << offset;
}

TEST(ResetDevDMode, null_record_reports_failure) {
  EXPECT_EQ(Prc_ResetDevDMode(nullptr, nullptr, nullptr), FALSE);
}

TEST(ResetDevOption, copies_the_default_block_and_ignores_null) {
  DMode_DeviceOptionBlock block;
  std::memset(&block, 0x55, sizeof(block));
  Prc_ResetDevOption(&block);
  auto settings = DirtySettings();
  ASSERT_EQ(Prc_ResetDevDMode(settings.get(), nullptr, nullptr), TRUE);
  EXPECT_EQ(BytesOf(block), BytesOf(settings->OptionBlock));
  Prc_ResetDevOption(nullptr);
}

}  // namespace
}  // namespace devmode_test
