// Paper computations of the framework: user-paper ranges, the fit zoom, the
// model's default paper and the stamp texts.
#include "uiproc/framework/paper_units.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/decimal_text.h"
#include "common/devmode_reset.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "platform/win_locale.h"
#include "tests/uiproc/framework/model_framework_fixture.h"
#include "tools/kpdc/kpd_writer.h"

namespace framework_test {
namespace {

// Plain range 1000-3000 x 1400-4300; long range 1000-3000 x 4000-12000;
// large range 3000-3300 x 4300-4800; overall 900-3300 x 1300-12000.
Cfg_DeviceConfig RangedConfig(bool longRange, bool largeRange) {
  Cfg_DeviceConfig config;
  // Clearing the whole structure leaves every field not set below at zero, so only the ranges
  // assigned here can affect a result.
  std::memset(&config, 0, sizeof config);
  config.UserPaperWidthMin = 1000;
  config.UserPaperWidthMax = 3000;
  config.UserPaperLengthMin = 1400;
  config.UserPaperLengthMax = 4300;
  // The long and large ranges are filled in even when their flags are off, so a test with a flag
  // off shows that the flag, not missing numbers, excludes the range.
  config.UseLongLengthPaper = longRange;
  config.UserLongLengthPaperWidthMin = 1000;
  config.UserLongLengthPaperWidthMax = 3000;
  config.UserLongLengthPaperLengthMin = 4000;
  config.UserLongLengthPaperLengthMax = 12000;
  config.UseLargeCustomPaper = largeRange;
  config.UserLargePaperWidthMin = 3000;
  config.UserLargePaperWidthMax = 3300;
  config.UserLargePaperLengthMin = 4300;
  config.UserLargePaperLengthMax = 4800;
  // These limits are wider than the union of the three ranges, which leaves sizes such as 950 x
  // 1350 inside the limits but in no range.
  config.UserPaperMinWidth = 900;
  config.UserPaperMaxWidth = 3300;
  config.UserPaperMinLength = 1300;
  config.UserPaperMaxLength = 12000;
  return config;
}

// Plain and long overlap at lengths 4000 to 4300, and long wins there: 2000 x 4100 is long with
// the flag on and plain with it off.
TEST(UserPaperTest, sizes_are_classified_by_the_ranges_they_lie_in) {
  const Cfg_DeviceConfig all = RangedConfig(true, true);
  const Cfg_DeviceConfig plainOnly = RangedConfig(false, false);
  struct Case {
    const char* name;
    const Cfg_DeviceConfig* config;
    LONG width, length;
    int range;
  } cases[] = {
      {"in plain and long: long", &all, 2000, 4100, UI_USER_PAPER_LONG},
      {"plain only", &all, 2000, 2000, UI_USER_PAPER_PLAIN},
      {"edges are inside", &all, 1000, 1400, UI_USER_PAPER_PLAIN},
      {"large", &all, 3200, 4500, UI_USER_PAPER_LARGE},
      {"long range disabled", &plainOnly, 2000, 4100, UI_USER_PAPER_PLAIN},
      {"only in the disabled large range", &plainOnly, 3200, 4500, UI_USER_PAPER_NONE},
      {"in no range", &all, 950, 1350, UI_USER_PAPER_NONE},
      {"outside the overall limits", &all, 3400, 4500, UI_USER_PAPER_NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Ui_ClassifyUserPaperSize(c.config, c.width, c.length), c.range) << c.name;
  // A null configuration is accepted and yields no range, even for a size that would be plain.
  EXPECT_EQ(Ui_ClassifyUserPaperSize(nullptr, 2000, 2000), UI_USER_PAPER_NONE);
}

TEST(UserPaperTest, ranges_join_the_enabled_ones_inside_the_overall_limits) {
  Cfg_DeviceConfig config = RangedConfig(true, true);
  SIZE minimum{}, maximum{};
  // The large range is enabled but left out of this call, so the width stops at 3000; the long
  // range supplies the length of 12000. Ui_GetUserPaperRangeAll below includes large and reaches
  // 3300.
  Ui_GetUserPaperRange(&config, &minimum, &maximum);
  EXPECT_EQ(minimum.cx, 1000);
  EXPECT_EQ(minimum.cy, 1400);
  EXPECT_EQ(maximum.cx, 3000);
  EXPECT_EQ(maximum.cy, 12000);
  Ui_GetUserPaperRangeAll(&config, &minimum, &maximum);
  EXPECT_EQ(maximum.cx, 3300);
  // The overall limits clip the union.
  config.UserPaperMaxLength = 9000;
  config.UserPaperMinWidth = 1200;
  // Either output pointer may be null, so a caller can ask for just one end of the range.
  Ui_GetUserPaperRange(&config, &minimum, nullptr);
  Ui_GetUserPaperRange(&config, nullptr, &maximum);
  EXPECT_EQ(minimum.cx, 1200);
  EXPECT_EQ(maximum.cy, 9000);
  config.UseLongLengthPaper = 0;
  // With long off, the union ends at the plain maximum of 4300, already below the overall limit of
  // 9000.
  Ui_GetUserPaperRange(&config, nullptr, &maximum);
  EXPECT_EQ(maximum.cy, 4300);
}

// Arguments are source width and length, then target width and length. 1000/2000 gives 50 and
// 3000/3000 gives 100, so 50 is returned. In the last case 141.43 and 141.41 both come down to
// 141.
TEST(FitPercentTest, the_smaller_ratio_wins) {
  EXPECT_EQ(Ui_FitPercent(2000, 3000, 1000, 3000), 50);
  EXPECT_EQ(Ui_FitPercent(2000, 3000, 4000, 3000), 100);
  EXPECT_EQ(Ui_FitPercent(2100, 2970, 2970, 4200), 141);
}

class ZoomTest : public ModelFrameworkTest {
 protected:
  void SetUp() override {
    ModelFrameworkTest::SetUp();
    kpdw::SectionFile empty;
    // The configuration holds just a dummy section, so the model offers no papers of its own and
    // the user sizes set below are the source of the extents.
    empty.AddKeywords("Nothing").AddEntry("None", "", u"");
    ASSERT_NE(UseConfigOf(empty.Build()), nullptr);
    DMode_CopyDefaultOemDev(&oemdev_);
    oemdev_.bLayout = 0;
    oemdev_.nPaperSize = CFG_PAPER_ID_USER;
    // Output is half of input on both axes, so the expected fit is 50 percent whichever ratio is
    // used.
    oemdev_.sizInUserDefPaperMM = {2000, 3000};
    oemdev_.sizOutUserDefPaperMM = {1000, 1500};
  }
  OEMDEV oemdev_;
};

TEST_F(ZoomTest, output_code_358_always_keeps_100_percent) {
  oemdev_.nOutPaperSize = CFG_PAPER_ID_USER;
  EXPECT_EQ(Ui_GetFitZoomPercent(nullptr, &oemdev_, nullptr), 50);
  oemdev_.nOutPaperSize = 358;
  EXPECT_EQ(Ui_GetFitZoomPercent(nullptr, &oemdev_, nullptr), 100);
  // An output paper that cannot be found leaves the zoom at 100 instead of reporting an error.
  oemdev_.nOutPaperSize = 77;  // a paper the model does not have
  EXPECT_EQ(Ui_GetFitZoomPercent(nullptr, &oemdev_, nullptr), 100);
}

TEST_F(ZoomTest, sizes_and_margins_of_user_paper) {
  LONG width = 0, length = 0, margins[4] = {9, 9, 9, 9};
  // TRUE selects the output user size, 1000 x 1500; the input size would give 2000 x 3000.
  ASSERT_TRUE(Ui_GetPaperExtentAndMargins(Ui_GetDeviceConfig(), &oemdev_, CFG_PAPER_ID_USER, TRUE,
                                          &width, &length, margins));
  EXPECT_EQ(width, 1000);
  EXPECT_EQ(length, 1500);
  EXPECT_FALSE(Ui_GetPaperExtentAndMargins(Ui_GetDeviceConfig(), &oemdev_, 77, FALSE, &width,
                                           &length, margins));
  // Without the page's paper lists no scaled size is known.
  EXPECT_FALSE(
      Ui_GetPaperExtentScaled(nullptr, &oemdev_, CFG_PAPER_ID_USER, FALSE, &width, &length));
}

TEST_F(ModelFrameworkTest, default_paper_key_is_empty_without_country_paper_or_section_default) {
  kpdw::SectionFile image;
  image.AddKeywords("Nothing").AddEntry("None", "", u"");
  ASSERT_NE(UseConfigOf(image.Build()), nullptr);
  char key[16];
  // Filling the buffer first means an empty key can be seen only if the call wrote the terminator.
  std::memset(key, 'x', sizeof key);
  EXPECT_EQ(Prc_GetDefaultInPaperKey(key, sizeof key, file()), 1);
  EXPECT_STREQ(key, "");
  // A null buffer of size 0 asks for the needed size, which counts the terminator, so an empty key
  // needs 1.
  EXPECT_EQ(Prc_GetDefaultInPaperKey(nullptr, 0, file()), 1);
}

class DefaultPaperTest : public ModelFrameworkTest {
 protected:
  // Country and measure outlive a single test, so they are put back here, which also happens when
  // an ASSERT leaves the test body early.
  void TearDown() override {
    Plat_SetUserCountry(1);
    Plat_SetUserMeasure(0);
    ModelFrameworkTest::TearDown();
  }
};

TEST_F(DefaultPaperTest, the_users_country_picks_the_default_paper_and_measure_sets_the_units) {
  Cfg_DeviceConfig* config = UseShippedConfig();
  ASSERT_NE(config, nullptr);
  ASSERT_NE(config->PaperSize, nullptr);
  // The section's default, whatever the country, when no row names it.
  Plat_SetUserCountry(49);
  // Starts as the opposite of the expected value, so the FALSE below proves that the call wrote
  // it.
  BOOL us = TRUE;
  Ui_ApplyModelDefaultPaper(config, &us, shipped());
  OEMDEV oemdev;
  DMode_CopyDefaultOemDev(&oemdev);
  // Unary plus hands the macro a promoted copy instead of a reference to the structure's field.
  EXPECT_EQ(+oemdev.nPaperSize, DMPAPER_A4);
  EXPECT_EQ(Ui_GetDefaultPaperId(), DMPAPER_A4);
  EXPECT_EQ(us, FALSE);
  EXPECT_EQ(+oemdev.byUnitInUserDefPaper, 0);
  char key[32] = {};
  const int needed = Prc_GetDefaultInPaperKey(nullptr, 0, shipped());
  EXPECT_EQ(Prc_GetDefaultInPaperKey(key, sizeof key, shipped()), needed);
  EXPECT_EQ(static_cast<int>(std::strlen(key)) + 1, needed);

  // A row that lists the user's country wins.
  Cfg_PaperSizeRow* letter = nullptr;
  // The row array has no count; a row with an empty keyword ends it.
  for (Cfg_PaperSizeRow* row = config->PaperSize; row->Head.Keyword[0]; ++row)
    if (row->Head.Value == DMPAPER_LETTER) letter = row;
  ASSERT_NE(letter, nullptr);
  // The country code goes into the loaded row itself, so it must be set before the default is
  // applied and cleared again at the end.
  letter->AliasParameters[0] = 1;
  Plat_SetUserCountry(1);
  Plat_SetUserMeasure(1);
  Ui_ApplyModelDefaultPaper(config, &us, shipped());
  DMode_CopyDefaultOemDev(&oemdev);
  EXPECT_EQ(+oemdev.nPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(+oemdev.sizPaper.cx, static_cast<SHORT>(letter->Width));
  EXPECT_EQ(+oemdev.sizInUserDefPaperMM.cx, static_cast<SHORT>(letter->Width));
  EXPECT_EQ(+oemdev.sizOutUserDefPaperMM.cy, static_cast<SHORT>(letter->Length));
  EXPECT_EQ(us, TRUE);
  for (BYTE unit : {oemdev.byUnitInUserDefPaper, oemdev.byUnitOutUserDefPaper, oemdev.byBindingUnit,
                    oemdev.byImageShiftUnit})
    EXPECT_EQ(unit, 1);
  EXPECT_EQ(Prc_GetDefaultInPaperKey(key, sizeof key, shipped()),
            static_cast<int>(std::strlen(letter->Head.Keyword)) + 1);
  EXPECT_STREQ(key, letter->Head.Keyword);
  // Room for two characters and the terminator: a short buffer gets a cut but terminated key.
  char cut[3] = {};
  Prc_GetDefaultInPaperKey(cut, sizeof cut, shipped());
  EXPECT_EQ(std::strlen(cut), 2u);

  // Put the section's default back for the other tests of the process.
  letter->AliasParameters[0] = 0;
  // Measure is reset before applying, because applying rewrites the shared default device mode,
  // which TearDown does not restore. The country is still 1 here, but no longer matches the
  // cleared row. The null flag pointer is allowed.
  Plat_SetUserMeasure(0);
  Ui_ApplyModelDefaultPaper(config, nullptr, shipped());
}

TEST(StampTextTest, page_number_and_numbering_texts_by_format) {
  OEMDEV oemdev;
  std::memset(&oemdev, 0, sizeof oemdev);
  OemDev_DateTimePageNo& stamp = oemdev.DateTimePageNo;
  stamp.nPN_StartNum = 7;
  stamp.nPN_ChapterNum = 2;
  struct PageCase {
    BYTE format;
    const char* text;
  } pageCases[] = {{2, "7"}, {3, "-7-"}, {4, "2-7"}, {0, "P7"}, {9, "P7"}};
  for (const PageCase& c : pageCases) {
    stamp.bPN_PageNumFormat = c.format;
    WCHAR text[32] = {};
    Ui_FormatPageNumberText(&oemdev, text, 32);
    EXPECT_EQ(U8(text), c.text) << +c.format;
  }

  // Styles 2 and 4 show first and last number, the last being start + copies - 1: 5 with 3 copies
  // ends at 7. Style 2 pads both to four digits, style 4 just the last. A start of 0 or less gives
  // an empty text in these styles. Padding is a minimum width in style 1, where 42 becomes 0042.
  struct NumberCase {
    BYTE style;
    SHORT start;
    WORD copies;
    const char* text;
  } numberCases[] = {
      {2, 5, 3, "0005/0007"}, {2, 0, 1, ""}, {2, -4, 2, ""},     {3, 5, 3, "5"},
      {4, 5, 3, "5/0007"},    {4, 0, 1, ""}, {1, 42, 9, "0042"}, {0, 12345, 1, "12345"},
  };
  for (const NumberCase& c : numberCases) {
    stamp.nNM_Style = c.style;
    stamp.nNM_StartNum = c.start;
    oemdev.nCopies = c.copies;
    // The leading x makes the empty cases meaningful, since the call has to overwrite it.
    WCHAR text[32] = {u'x'};
    Ui_FormatNumberingText(&oemdev, text, 32);
    EXPECT_EQ(U8(text), c.text) << +c.style << " " << c.start;
  }
  WCHAR small[3] = {};
  stamp.nNM_Style = 2;
  stamp.nNM_StartNum = 5;
  oemdev.nCopies = 3;
  // The full text 0005/0007 is cut to two characters, keeping the third element for the
  // terminator.
  Ui_FormatNumberingText(&oemdev, small, 3);
  EXPECT_EQ(U8(small), "00");
}

}  // namespace
}  // namespace framework_test

namespace framework_test {
namespace {

TEST_F(ModelFrameworkTest, page_number_text_of_format_1_ends_with_the_models_text) {
  ASSERT_NE(UseShippedConfig(), nullptr);
  // The suffix must be loaded before formatting; format 1 appends it to the start number, giving 3
  // followed by /n.
  Ui_LoadPageNumberPreviewText(shipped());
  OEMDEV oemdev;
  std::memset(&oemdev, 0, sizeof oemdev);
  oemdev.DateTimePageNo.bPN_PageNumFormat = 1;
  oemdev.DateTimePageNo.nPN_StartNum = 3;
  WCHAR text[32] = {};
  Ui_FormatPageNumberText(&oemdev, text, 32);
  EXPECT_EQ(U8(text), "3/n");
}

TEST(NumericEditTest, typing_keeps_the_numeric_prefix_and_the_caret_at_its_end) {
  TestDialog dialog(u"Edit", {});
  HWND edit =
      CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, dialog.get(),
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1300)), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  struct Case {
    const char16_t* typed;
    BOOL minus, point;
    const char* kept;
  } cases[] = {{u"12.5mm", TRUE, TRUE, "12.5"},
               {u"12.5mm", TRUE, FALSE, "12"},
               {u"-3", FALSE, FALSE, ""},
               {u"-3", TRUE, FALSE, "-3"},
               {u"\uFF11", TRUE, TRUE, ""}};
  for (const Case& c : cases) {
    // The call takes a writable buffer, so each literal is copied into a string first.
    std::u16string text = c.typed;
    // Keeping stops at the first character not allowed: without the point flag 12.5mm becomes 12,
    // and without the minus flag -3 becomes empty. The full-width digit U+FF11 does not count as a
    // digit.
    Ui_KeepNumericPrefix(dialog.get(), 1300, text.data(), c.minus, c.point);
    EXPECT_EQ(dialog.Text(1300), c.kept);
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Equal start and end mean a bare caret with no selection. The kept texts are ASCII, so their
    // byte length equals the control's character position.
    EXPECT_EQ(start, std::strlen(c.kept));
    EXPECT_EQ(end, std::strlen(c.kept));
  }
}

}  // namespace
}  // namespace framework_test
