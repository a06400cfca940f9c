// The model's default paper written into the default private settings.
#include <gtest/gtest.h>

#include <cstring>

#include "common/devmode_reset.h"
#include "common/model_defaults.h"
#include "tests/common/devmode/devmode_fixture.h"
#include "tests/common/kpd_fixture.h"
#include "tests/common/paper/paper_fixture.h"

namespace devmode_test {
namespace {

using quarten_test::Bytes;
using quarten_test::Paper;
using quarten_test::PaperSpec;

// Margins are stored in the order left, top, right, bottom. The form is taken by value, so the
// caller's copy keeps its own margins.
PaperSpec WithMargins(PaperSpec form, uint32_t l, uint32_t t, uint32_t r, uint32_t b) {
  form.fields.Margins[0] = l;
  form.fields.Margins[1] = t;
  form.fields.Margins[2] = r;
  form.fields.Margins[3] = b;
  return form;
}

// A4 first, Letter last and marked default.
Bytes PaperImage(bool mfpFigure, bool withPaperSize = true) {
  // The figure row decides the inch unit the loader writes: thousandths with it, hundredths
  // without. Leaving out the PaperSize section gives a file that opens but has no paper to load.
  kpdw::SectionFile file;
  if (mfpFigure) file.AddRows("PaperSizeFigure").AddRow("FigureType", "MFP");
  if (withPaperSize) {
    auto& section =
        file.AddRecords("PaperSize", sizeof(Kpd_PaperRecord), KPD_SECTION_APPLY_DEFAULT);
    section.AddRecord(
        quarten_test::PaperBlock(WithMargins(Paper("A4", 9, 2100, 2970, "A4"), 42, 41, 40, 39)));
    section.AddRecord(quarten_test::PaperBlock(
        WithMargins(Paper("Letter", 1, 2159, 2794, "Letter"), 50, 51, 52, 53)));
    // Counted from zero, so this marks Letter, the second record. A loader that simply took the
    // first record would return A4 and fail the default cases.
    section.default_record = 1;
  }
  return file.Build();
}

class DefaultPaperTest : public quarten_test::KpdTest {};

// Sizes are in tenths of a millimetre, so inches are the value divided by 254. Letter's 2159 gives
// 8.5 inches, stored as 8500 or 850. A4's 2100 gives 8.2677, stored as 8268 or 827, which shows
// rounding to nearest instead of truncation. Keys match whole names without regard to case; a null
// or unmatched key selects the default record.
TEST_F(DefaultPaperTest, paper_of_the_key_or_default_in_the_models_inch_unit) {
  struct Case {
    const char* name;
    bool mfpFigure;
    const char* key;
    SHORT id, width, length;
    SHORT margins[4];
    LONG inchWidth, inchLength;
  };
  const Case cases[] = {
      {"default, thousandths", true, nullptr, 1, 2159, 2794, {50, 51, 52, 53}, 8500, 11000},
      {"default, hundredths", false, nullptr, 1, 2159, 2794, {50, 51, 52, 53}, 850, 1100},
      {"key in other case", true, "a4", 9, 2100, 2970, {42, 41, 40, 39}, 8268, 11693},
      {"key A4, hundredths", false, "A4", 9, 2100, 2970, {42, 41, 40, 39}, 827, 1169},
      {"unknown key falls back to the default",
       true,
       "A4R",
       1,
       2159,
       2794,
       {50, 51, 52, 53},
       8500,
       11000},
      {"key that is a prefix only", true, "A", 1, 2159, 2794, {50, 51, 52, 53}, 8500, 11000},
  };
  for (const Case& c : cases) {
    auto file = Open(PaperImage(c.mfpFigure));
    ASSERT_TRUE(file);
    OEMDEV oemdev = OemDevBuilder().Build(false);
    ASSERT_EQ(Kpd_LoadDefaultPaper(file.get(), c.key, &oemdev), TRUE) << c.name;
    // The unary plus hands EXPECT_EQ a promoted copy, so its reference parameters do not bind to
    // the field inside the record.
    EXPECT_EQ(+oemdev.nPaperSize, c.id) << c.name;
    EXPECT_EQ(+oemdev.sizPaper.cx, c.width) << c.name;
    EXPECT_EQ(+oemdev.sizPaper.cy, c.length) << c.name;
    EXPECT_EQ(+oemdev.rcMargin.left, c.margins[0]) << c.name;
    EXPECT_EQ(+oemdev.rcMargin.top, c.margins[1]) << c.name;
    EXPECT_EQ(+oemdev.rcMargin.right, c.margins[2]) << c.name;
    EXPECT_EQ(+oemdev.rcMargin.bottom, c.margins[3]) << c.name;
    // With the default settings the output paper takes the loaded size as well; the next test
    // covers settings where it does not.
    for (const OemDev_Size16* mm :
         {&oemdev.sizInUserDefPaperMM, &oemdev.sizOutUserDefPaperMM, &oemdev.sizOutPaper}) {
      EXPECT_EQ(+mm->cx, c.width) << c.name;
      EXPECT_EQ(+mm->cy, c.length) << c.name;
    }
    for (const OemDev_Size32* in : {&oemdev.sizInUserDefPaperIN, &oemdev.sizOutUserDefPaperIN}) {
      EXPECT_EQ(+in->cx, c.inchWidth) << c.name;
      EXPECT_EQ(+in->cy, c.inchLength) << c.name;
    }
  }
}

// With an output paper id of 8 already set, the loader must leave sizOutPaper at 2970 by 4200. The
// default paper is Letter, 2159 by 2794, so an overwrite would show.
TEST_F(DefaultPaperTest, output_paper_of_its_own_keeps_its_size) {
  auto file = Open(PaperImage(true));
  OEMDEV oemdev = OemDevBuilder()
                      .With([](OEMDEV& o) {
                        o.nOutPaperSize = 8;
                        o.sizOutPaper = {2970, 4200};
                      })
                      .Build();
  ASSERT_EQ(Kpd_LoadDefaultPaper(file.get(), nullptr, &oemdev), TRUE);
  EXPECT_EQ(+oemdev.sizOutPaper.cx, 2970);
  EXPECT_EQ(+oemdev.sizOutPaper.cy, 4200);
}

// Failure must be all or nothing: the whole record is compared byte by byte with its state before
// the call, so a loader that wrote some fields and then gave up would fail here.
TEST_F(DefaultPaperTest, no_readable_paper_leaves_the_settings_alone) {
  const OEMDEV before = OemDevBuilder().Build(false);

  // The default record cut short by the end of the file.
  Bytes cut = PaperImage(true);
  {
    auto whole = Open(cut);
    Kpd_SectionHeader header;
    Kpd_Descriptor descriptor;
    ASSERT_NE(Cfg_OpenSection(whole.get(), "PaperSize", &header, &descriptor), 0u);
    ASSERT_GT(descriptor.DefaultEntry, 0u);
    // DefaultEntry serves as the file offset of the default record, so the image ends 100 bytes
    // into it. The check above rules out offset 0, which would keep only the start of the file.
    cut.resize(descriptor.DefaultEntry + 100);
  }

  struct Case {
    const char* name;
    Bytes image;
  };
  const Case cases[] = {
      {"no PaperSize section", PaperImage(true, false)},
      {"default record cut short", cut},
  };
  for (const Case& c : cases) {
    // A file cut inside its tables is refused by the open; the loader
    // still reads its image without harm.
    auto file = Open(c.image);
    // Without this fallback a refused open would end the case before the loader ran.
    if (!file) file = OpenInMemory(c.image);
    ASSERT_TRUE(file) << c.name;
    OEMDEV oemdev = before;
    EXPECT_EQ(Kpd_LoadDefaultPaper(file.get(), nullptr, &oemdev), FALSE) << c.name;
    EXPECT_EQ(BytesOf(oemdev), BytesOf(before)) << c.name;
  }
  OEMDEV oemdev = before;
  // A null file counts as no paper: FALSE, and the settings untouched.
  EXPECT_EQ(Kpd_LoadDefaultPaper(nullptr, nullptr, &oemdev), FALSE);
  EXPECT_EQ(BytesOf(oemdev), BytesOf(before));
}

}  // namespace
}  // namespace devmode_test
