// Page geometry, band settings and default fonts of a device record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/paper_sections.h"
#include "render/core/page_geometry.h"
#include "render/device/render_config.h"
#include "tests/render/core/pdev/pdev_fixture.h"

namespace {

using pdev_test::PdevTest;

// A model paper table of one A4 row and its end row, put in place of the
// model's own for the duration of a test.
class GeometryTest : public PdevTest {
 protected:
  // The base SetUp comes first because it acquires the configuration that Rdr_GetConfig returns
  // here. That record is shared, not owned by the test, so a full copy is taken before any field
  // is changed. Its old PaperSize pointer is part of that copy.
  void SetUp() override {
    PdevTest::SetUp();
    config_ = Rdr_GetConfig();
    ASSERT_NE(config_, nullptr);
    saved_ = *config_;
    // Two zeroed rows: the first is filled in below, and the second stays zero to end the table.
    // The vector must not grow afterwards, because the configuration keeps a raw pointer to its
    // data.
    rows_.assign(2, Cfg_PaperSizeRow{});
    Cfg_PaperSizeRow& a4 = rows_[0];
    std::strcpy(a4.Head.Keyword, "A4");
    a4.Head.Value = 9;
    a4.Width = 2100;
    a4.Length = 2970;
    a4.ResolutionCount = 1;
    // Pixel size of the sheet at 600 dpi. It is close to but not the same as a conversion from 0.1
    // mm, which would give 2970 * 600 / 254 = 7015 for the length, so a result of 7014 shows that
    // the row was used.
    a4.Resolutions[0] = {600, 4960, 7014};
    for (uint32_t& m : a4.Margins) m = 42;
    a4.MarginFlag = 1;
    // The four margins differ so that a mixed-up side or a wrong turn shows in the results. They
    // are pixels for 600 dpi, while the 42s above are tenths of a millimetre.
    a4.ResolutionMargins[0] = {600, {100, 110, 120, 130}};
    a4.ResolutionMarginFlag = 1;
    config_->PaperSize = rows_.data();
    // Full bleed starts as not offered by the model, so a case that wants it has to switch it on
    // in the configuration as well as in the settings.
    config_->FullBleed = 0;

    settings_ = std::make_unique<Udc_WorkDevMode>();
    std::memset(settings_.get(), 0, sizeof *settings_);
    OEMDEV& o = settings_->DevMode.oemPrivate;
    o.nPaperSize = 9;
    o.sizPaper = {2100, 2970};
    o.rcMargin = {42, 42, 42, 42};
    o.nResoH = 600;
    o.nResoV = 600;
    o.byLandscapeRotation = 1;
  }
  // The saved record goes back before the base TearDown releases the configuration and before
  // rows_ is destroyed. Otherwise the shared record would keep a pointer into freed memory.
  void TearDown() override {
    *config_ = saved_;
    PdevTest::TearDown();
  }
  OEMDEV& oemdev() { return settings_->DevMode.oemPrivate; }
  // Both outputs are filled with 0x5A first, so a geometry field that the call leaves unwritten
  // shows up as a wild value. The 16 extra bytes must come back as zero in every case.
  Rdr_PageGeometry Compute(int orientation) {
    Rdr_PageGeometry out;
    BYTE extra[16];
    std::memset(&out, 0x5A, sizeof out);
    std::memset(extra, 0x5A, sizeof extra);
    Rdr_ComputePageGeometry(&out, extra, settings_.get(), orientation);
    for (BYTE b : extra) EXPECT_EQ(b, 0);
    return out;
  }

  // Points at the shared record itself, so edits made through it are what Rdr_ComputePageGeometry
  // sees.
  Cfg_DeviceConfig* config_ = nullptr;
  Cfg_DeviceConfig saved_{};
  std::vector<Cfg_PaperSizeRow> rows_;
  std::unique_ptr<Udc_WorkDevMode> settings_;
};

// The edit is a plain function pointer, so its lambdas can capture nothing and work only on the
// three objects passed in. The expected values are paper and printable size in 0.1 mm, then sheet,
// printable area and offset in pixels.
struct GeometryCase {
  const char* name;
  void (*edit)(OEMDEV& o, Cfg_DeviceConfig& c, Cfg_PaperSizeRow& row);
  int orientation;
  Rdr_PageGeometry expected;
};

class GeometryCases : public GeometryTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryCases, geometry_follows_the_paper_row_and_orientation) {
  const GeometryCase& c = GetParam();
  // Edits must come before Compute. Changing rows_[0] is enough to change the model's table, since
  // the configuration points at that storage.
  c.edit(oemdev(), *config_, rows_[0]);
  Rdr_PageGeometry g = Compute(c.orientation);
  const Rdr_PageGeometry& e = c.expected;
  EXPECT_EQ(g.lPaperWidth, e.lPaperWidth);
  EXPECT_EQ(g.lPaperHeight, e.lPaperHeight);
  EXPECT_EQ(g.lPrintableWidth, e.lPrintableWidth);
  EXPECT_EQ(g.lPrintableHeight, e.lPrintableHeight);
  EXPECT_EQ(g.lPhysWidthPx, e.lPhysWidthPx);
  EXPECT_EQ(g.lPhysHeightPx, e.lPhysHeightPx);
  EXPECT_EQ(g.lPrintWidthPx, e.lPrintWidthPx);
  EXPECT_EQ(g.lPrintHeightPx, e.lPrintHeightPx);
  EXPECT_EQ(g.lOffsetXPx, e.lOffsetXPx);
  EXPECT_EQ(g.lOffsetYPx, e.lOffsetYPx);
}

void NoEdit(OEMDEV&, Cfg_DeviceConfig&, Cfg_PaperSizeRow&) {}

// In the first case the printable size is 2100 - 42 - 42 = 2016 by 2970 - 84 = 2886. In pixels it
// is 4960 - 100 - 120 = 4740 by 7014 - 110 - 130 = 6774, starting at 100, 110. Turning the page
// swaps both pairs, and the rotation decides which margins become the offset.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeometryCases,
    ::testing::Values(
        // Listed resolution: the row's pixel size and its margins for 600 dpi.
        GeometryCase{"portrait_listed",
                     NoEdit,
                     1,
                     {2100, 2970, 2016, 2886, 4960, 7014, 4740, 6774, 100, 110}},
        // Landscape turned by 270 degrees: top margin across, right margin down.
        GeometryCase{
            "landscape_270", NoEdit, 2, {2970, 2100, 2886, 2016, 7014, 4960, 6774, 4740, 110, 120}},
        GeometryCase{
            "landscape_90",
            [](OEMDEV& o, Cfg_DeviceConfig&, Cfg_PaperSizeRow&) { o.byLandscapeRotation = 0; },
            2,
            {2970, 2100, 2886, 2016, 7014, 4960, 6774, 4740, 130, 100}},
        // A resolution the row does not list: size from the paper, no margins.
        GeometryCase{
            "unlisted_resolution",
            [](OEMDEV& o, Cfg_DeviceConfig&, Cfg_PaperSizeRow&) { o.nResoH = o.nResoV = 300; },
            1,
            {2100, 2970, 2016, 2886, 2480, 3507, 2480, 3507, 0, 0}},
        // Turned page: its width runs along the vertical resolution.
        GeometryCase{"landscape_unlisted_non_square",
                     [](OEMDEV& o, Cfg_DeviceConfig&, Cfg_PaperSizeRow&) {
                       // Unequal resolutions show which one each side uses: 2970 * 600 / 254 =
                       // 7015 across and 2100 * 300 / 254 = 2480 down, with fractions dropped. At
                       // equal resolutions a mix-up would go unnoticed.
                       o.nResoH = 300;
                       o.nResoV = 600;
                     },
                     2,
                     {2970, 2100, 2886, 2016, 7015, 2480, 7015, 2480, 0, 0}},
        // Margins in 0.1 mm: 42 -> 165 thousandths of an inch -> 99 pixels.
        GeometryCase{
            "margins_in_tenths",
            [](OEMDEV&, Cfg_DeviceConfig&, Cfg_PaperSizeRow& r) { r.ResolutionMarginFlag = 0; },
            1,
            {2100, 2970, 2016, 2886, 4960, 7014, 4762, 6816, 99, 99}},
        GeometryCase{"row_without_margins",
                     [](OEMDEV&, Cfg_DeviceConfig&, Cfg_PaperSizeRow& r) {
                       // Both flags have to be off, because with only the first one cleared the
                       // margins in tenths still apply, as in the case before. The printable size
                       // in 0.1 mm keeps its margins, since those come from rcMargin in the
                       // settings.
                       r.ResolutionMarginFlag = r.MarginFlag = 0;
                     },
                     1,
                     {2100, 2970, 2016, 2886, 4960, 7014, 4960, 7014, 0, 0}},
        GeometryCase{"full_bleed",
                     [](OEMDEV& o, Cfg_DeviceConfig& c, Cfg_PaperSizeRow&) {
                       // The model's offer and the job's wish are both set. Margins then disappear
                       // from the sizes in 0.1 mm and from the pixels alike; the job's wish alone
                       // changes nothing, as a later case shows.
                       c.FullBleed = 1;
                       o.nFullBleed = 1;
                     },
                     1,
                     {2100, 2970, 2100, 2970, 4960, 7014, 4960, 7014, 0, 0}},
        GeometryCase{"full_bleed_by_disk_store",
                     [](OEMDEV& o, Cfg_DeviceConfig& c, Cfg_PaperSizeRow&) {
                       // nFullBleed stays 0 here: output method 15 together with bHDDSave leads to
                       // the same full-bleed result on a model that offers it.
                       c.FullBleed = 1;
                       o.nOutputMethod = 15;
                       o.bHDDSave = 1;
                     },
                     1,
                     {2100, 2970, 2100, 2970, 4960, 7014, 4960, 7014, 0, 0}},
        GeometryCase{"full_bleed_not_offered_by_model",
                     [](OEMDEV& o, Cfg_DeviceConfig&, Cfg_PaperSizeRow&) { o.nFullBleed = 1; },
                     1,
                     {2100, 2970, 2016, 2886, 4960, 7014, 4740, 6774, 100, 110}},
        // The user paper's row lists the pixels of its smallest sheet: a
        // user size takes its sheet from its own size, and the row's margins.
        GeometryCase{"user_size_not_the_rows_sheet",
                     [](OEMDEV& o, Cfg_DeviceConfig&, Cfg_PaperSizeRow& r) {
                       // The row's value is changed too, so that the user size finds this row and
                       // its margins. The sheet is 2000 * 600 / 254 = 4724 by 3000 * 600 / 254 =
                       // 7086, not the listed 4960 by 7014, and the print width is 4724 - 220 =
                       // 4504.
                       r.Head.Value = 256;
                       o.nPaperSize = 256;
                       o.sizPaper = {2000, 3000};
                     },
                     1,
                     {2000, 3000, 1916, 2916, 4724, 7086, 4504, 6846, 100, 110}},
        // A user size the merge kept unclamped must not wrap into a huge page.
        GeometryCase{"negative_user_size",
                     [](OEMDEV& o, Cfg_DeviceConfig&, Cfg_PaperSizeRow&) {
                       // The row keeps value 9, so none matches size 256 and no pixel margins
                       // apply. The width of -50 gives 0 pixels, while the height is still
                       // converted: 1000 * 600 / 254 = 2362.
                       o.nPaperSize = 256;
                       o.sizPaper = {-50, 1000};
                       o.rcMargin = {0, 0, 0, 0};
                     },
                     1,
                     {-50, 1000, -50, 1000, 0, 2362, 0, 2362, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The rotation matters only in landscape: 1 gives order 18, while 0 and 2 both give 34. Portrait
// gives 17 for both rotations tried.
TEST(BandSettings, one_band_with_the_order_of_the_orientation) {
  Udc_WorkDevMode settings{};
  struct Case {
    int orientation;
    BYTE rotation;
    DWORD order;
  };
  for (const Case& c :
       {Case{1, 0, 17}, Case{1, 1, 17}, Case{2, 1, 18}, Case{2, 0, 34}, Case{2, 2, 34}}) {
    settings.DevMode.oemPrivate.byLandscapeRotation = c.rotation;
    Rdr_BandSettings band;
    // The fill makes the zero checks on dwBanding and the reserved words meaningful, as they pass
    // only if the call clears them.
    std::memset(&band, 0x5A, sizeof band);
    Rdr_FillBandSettings(&band, &settings, c.orientation);
    EXPECT_EQ(band.dwBandOrder, c.order) << c.orientation << "/" << int(c.rotation);
    EXPECT_EQ(band.dwMinBands, 1u);
    EXPECT_EQ(band.dwMaxBands, 1u);
    EXPECT_EQ(band.dwWidthAlign, 4u);
    EXPECT_EQ(band.dwHeightAlign, 1u);
    EXPECT_EQ(band.dwBanding, 0u);
    for (DWORD reserved : band.dwReserved) EXPECT_EQ(reserved, 0u);
  }
}

TEST(DefaultFonts, twelve_points_at_the_horizontal_resolution_in_three_faces) {
  Udc_WorkDevMode settings{};
  // Twelve points are 12/72 inch, so 600 dpi gives 100 pixels. The sign is negative because a
  // negative lfHeight asks for the character height without internal leading.
  for (auto [dpi, height] : {std::pair{600, -100}, std::pair{1200, -200}, std::pair{300, -50}}) {
    settings.DevMode.oemPrivate.nResoH = static_cast<SHORT>(dpi);
    settings.DevMode.oemPrivate.nResoV = 1;  // the vertical resolution plays no part
    LOGFONTW fonts[3];
    Rdr_FillDefaultFonts(&fonts[0], &fonts[1], &fonts[2], &settings);
    struct Expect {
      BYTE charSet;
      BYTE pitch;
      std::u16string face;
    };
    // Listed in the order of the three output arguments, so two fonts filled in the wrong order
    // fail on the face name.
    const Expect expect[3] = {{128, 17, u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF"},
                              {0, 34, u"Helvetica"},
                              {0, 49, u"Courier"}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(fonts[i].lfHeight, height) << dpi;
      EXPECT_EQ(fonts[i].lfWidth, 0);
      EXPECT_EQ(fonts[i].lfWeight, 400);
      EXPECT_EQ(fonts[i].lfItalic | fonts[i].lfUnderline | fonts[i].lfStrikeOut, 0);
      EXPECT_EQ(fonts[i].lfOutPrecision, 2);
      EXPECT_EQ(fonts[i].lfClipPrecision, 1);
      EXPECT_EQ(fonts[i].lfQuality, 0);
      EXPECT_EQ(fonts[i].lfCharSet, expect[i].charSet);
      EXPECT_EQ(fonts[i].lfPitchAndFamily, expect[i].pitch);
      EXPECT_EQ(std::u16string(fonts[i].lfFaceName), expect[i].face);
    }
  }
}

}  // namespace
