// Numbers and vendor-unique items in template texts.
#include "render/device/template_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how numbers and vendor items are read from template texts, down to odd characters,
// missing text and overlong input. The number and text tests are single calls, while
// Rdr_NextVendorItem is called in a loop that moves a cursor through the text until nothing is
// left.
TEST(TemplateText, decimal_numeric_and_vendor_tests) {
  // The 'a' counts as a digit 1 would: 100 + 10 + 2.
  EXPECT_EQ(Rdr_DecimalToInt("1a2"), 112);
  EXPECT_EQ(Rdr_DecimalToInt("0085"), 85);
  EXPECT_EQ(Rdr_DecimalToInt(""), 0);
  EXPECT_EQ(Rdr_DecimalToInt(nullptr), 0);
  EXPECT_EQ(Rdr_DecimalToInt("1:3"), 103) << "a character above 9 keeps its position";
  EXPECT_EQ(Rdr_DecimalToInt("991234567890"), 1234567890) << "positions past the tenth are ignored";
  EXPECT_EQ(Rdr_IsNonNumericText("12,A"), 0);
  EXPECT_EQ(Rdr_IsNonNumericText("1A"), 1);
  EXPECT_EQ(Rdr_IsNonNumericText(""), 0);
  EXPECT_EQ(Rdr_IsNonNumericText(nullptr), 0);
  EXPECT_EQ(Rdr_IsVendorUniqueText("VDU/"), 1);
  EXPECT_EQ(Rdr_IsVendorUniqueText("VDU"), 0);
  EXPECT_EQ(Rdr_IsVendorUniqueText("vdu/1"), 0);
  EXPECT_EQ(Rdr_WideDecimalToInt(u"  -42x"), -42);
  EXPECT_EQ(Rdr_WideDecimalToInt(u"+7"), 7);
  EXPECT_EQ(Rdr_WideDecimalToInt(u"x5"), 0);
  EXPECT_EQ(Rdr_WideDecimalToInt(nullptr), 0);
}

struct ItemCase {
  const char* text;  // after "VDU/"
  std::vector<std::pair<LONG, std::string>> items;
};

TEST(TemplateText, vendor_items_are_read_whole_and_overlong_ones_skipped) {
  // In the fourth case the four-digit number and the 34-character value are both passed over, and
  // reading resumes with the next item.
  const ItemCase cases[] = {
      {"", {}},
      {"194_3/248_194/", {{194, "3"}, {248, "194"}}},
      {"7_5/200_AB/194_9", {{7, "5"}, {200, "AB"}}},  // the last item has no end
      {"0194_1/200_0123456789012345678901234567890123/194_2/", {{194, "2"}}},
      {"1_/", {{1, ""}}},
      {"_x/", {{0, "x"}}},
  };
  for (const ItemCase& c : cases) {
    std::vector<std::pair<LONG, std::string>> got;
    LPCSTR cursor = c.text;
    Rdr_VendorItem item;
    // Value is taken with its length, so nothing here relies on a NUL.
    while (Rdr_NextVendorItem(&cursor, &item))
      got.emplace_back(item.Type, std::string(item.Value, item.ValueLength));
    EXPECT_EQ(got, c.items) << c.text;
  }
}

}  // namespace
