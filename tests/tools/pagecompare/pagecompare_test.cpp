// Comparing drawn and printed pages, and the PNG files they travel in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/state_root.h"
#include "tools/common/rgb_png.h"
#include "tools/pagecompare/page_compare.h"

namespace {

// A white picture with a black square of `side` pixels at (x, y).
Tool_Picture Square(uint32_t width, uint32_t height, uint32_t x, uint32_t y, uint32_t side) {
  Tool_Picture p = Tool_Picture::White(width, height);
  for (uint32_t j = y; j < y + side; ++j)
    for (uint32_t i = x; i < x + side; ++i) p.At(i, j)[0] = p.At(i, j)[1] = p.At(i, j)[2] = 0;
  return p;
}

TEST(PageCompareTest, shares_of_pixels_by_tolerance_and_place) {
  const Tool_Picture drawn = Square(20, 10, 5, 2, 4);
  Tool_Picture lighter = drawn;
  lighter.At(5, 2)[0] = 24;  // within a tolerance of 24
  Tool_Picture grey = drawn;
  grey.At(5, 2)[1] = 25;  // one beyond it
  struct Case {
    const char* what;
    Tool_Picture printed;
    unsigned reach;
    uint64_t within, inPlace;
  };
  const Case cases[] = {
      {"the same picture", drawn, 1, 200, 200},
      {"a channel off by the tolerance", lighter, 0, 200, 200},
      {"a channel off by one more", grey, 0, 199, 199},
      {"the square a pixel to the right, in place", Square(20, 10, 6, 2, 4), 0, 192, 192},
      {"the square a pixel to the right, beside", Square(20, 10, 6, 2, 4), 1, 200, 192},
      {"the square three pixels away", Square(20, 10, 8, 2, 4), 1, 188, 176},
  };
  for (const Case& c : cases) {
    Tool_Picture difference;
    const Cmp_Result r = Cmp_ComparePages(drawn, {}, c.printed, 24, c.reach, &difference);
    ASSERT_TRUE(r.sameSize) << c.what;
    EXPECT_FALSE(r.turned) << c.what;
    EXPECT_EQ(r.pixels, 200u) << c.what;
    EXPECT_EQ(r.within, c.within) << c.what;
    EXPECT_EQ(r.inPlace, c.inPlace) << c.what;
    EXPECT_EQ(difference.width, 20u);
  }
  // Where the print lacks ink the difference is red, where it adds ink blue.
  Tool_Picture difference;
  Cmp_ComparePages(drawn, {}, Square(20, 10, 8, 2, 4), 24, 0, &difference);
  EXPECT_EQ(std::vector<int>(difference.At(5, 2), difference.At(5, 2) + 3),
            (std::vector<int>{230, 0, 0}));
  EXPECT_EQ(std::vector<int>(difference.At(11, 2), difference.At(11, 2) + 3),
            (std::vector<int>{0, 60, 230}));
  EXPECT_EQ(difference.At(0, 0)[0], 255) << "agreeing white stays white";
}

TEST(PageCompareTest, other_rules_a_turned_page_and_a_wrong_size) {
  // A fine pattern that one rule shows as grey: the grey print agrees with
  // the alternate picture only.
  const Tool_Picture drawn = Tool_Picture::White(8, 8);
  Tool_Picture mean = drawn, printed = drawn;
  for (uint8_t& v : mean.rgb) v = 200;
  for (uint8_t& v : printed.rgb) v = 190;
  EXPECT_EQ(Cmp_ComparePages(drawn, {}, printed, 24, 1, nullptr).within, 0u);
  EXPECT_EQ(Cmp_ComparePages(drawn, {mean}, printed, 24, 1, nullptr).within, 64u);
  EXPECT_EQ(Cmp_ComparePages(drawn, {mean}, printed, 24, 1, nullptr).inPlace, 0u);

  // A landscape page printed on a portrait sheet: its top-left corner lands
  // at the sheet's bottom-left.
  const Tool_Picture landscape = Square(12, 6, 0, 0, 2);
  const Tool_Picture sheet = Cmp_TurnCounterClockwise(landscape);
  EXPECT_EQ(sheet.width, 6u);
  EXPECT_EQ(sheet.height, 12u);
  EXPECT_EQ(sheet.At(0, 11)[0], 0);
  EXPECT_EQ(sheet.At(0, 0)[0], 255);
  const Cmp_Result turned = Cmp_ComparePages(landscape, {}, sheet, 0, 0, nullptr);
  EXPECT_TRUE(turned.sameSize);
  EXPECT_TRUE(turned.turned);
  EXPECT_EQ(turned.within, 72u);

  // A sheet a pixel or two smaller (its size rounded otherwise): the common
  // area is compared.
  Tool_Picture cut = Tool_Picture::White(5, 11);
  for (uint32_t x : {0u, 1u}) cut.At(x, 10)[0] = cut.At(x, 10)[1] = cut.At(x, 10)[2] = 0;
  const Cmp_Result smaller = Cmp_ComparePages(landscape, {}, cut, 0, 0, nullptr);
  EXPECT_TRUE(smaller.sameSize);
  EXPECT_TRUE(smaller.rounded);
  EXPECT_TRUE(smaller.turned);
  EXPECT_EQ(smaller.pixels, 55u);
  EXPECT_EQ(smaller.within, 55u);

  const Cmp_Result wrong =
      Cmp_ComparePages(landscape, {}, Tool_Picture::White(9, 12), 0, 0, nullptr);
  EXPECT_FALSE(wrong.sameSize);
  EXPECT_EQ(wrong.pixels, 0u);
}

class PngTest : public quarten_test::StateRootTest {};

TEST_F(PngTest, pictures_go_through_files_and_bad_bytes_are_refused) {
  Tool_Picture picture = Square(5, 3, 1, 1, 2);
  picture.At(4, 2)[2] = 77;
  const std::string path = root() + "/" + Tool_PageFileName(7);
  EXPECT_EQ(Tool_PageFileName(7), "page-007.png");
  std::string error;
  ASSERT_TRUE(Tool_WritePng(path, picture, error)) << error;
  Tool_Picture back;
  ASSERT_TRUE(Tool_ReadPng(path, &back, error)) << error;
  EXPECT_EQ(back.width, 5u);
  EXPECT_EQ(back.height, 3u);
  EXPECT_EQ(back.rgb, picture.rgb);

  const std::string text = "not a picture";
  EXPECT_FALSE(Tool_DecodePng(text.data(), text.size(), &back, error));
  EXPECT_NE(error.find("not a PNG picture"), std::string::npos) << error;
  EXPECT_FALSE(Tool_ReadPng(root() + "/missing.png", &back, error));
  EXPECT_FALSE(Tool_WritePng(path, Tool_Picture{}, error));
  // A picture larger than the caller allows is refused.
  std::vector<uint8_t> file;
  {
    std::string bytes, reason;
    FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    for (int c; (c = std::fgetc(in)) != EOF;) file.push_back(uint8_t(c));
    std::fclose(in);
  }
  EXPECT_TRUE(Tool_DecodePng(file.data(), file.size(), &back, error, 15)) << error;
  EXPECT_FALSE(Tool_DecodePng(file.data(), file.size(), &back, error, 14));
}

}  // namespace
