// The surface, its bands and the banding entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine_control.h"
#include "platform/win_base.h"
#include "render/core/ddi_entries.h"
#include "render/core/surface.h"
#include "render/device/output_sink.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using sequence_test::SequenceTest;

// ---- arithmetic and layout on a bare record ----

struct RoundCase {
  // One division: `a` over `b`, rounded up, then raised to a multiple of `c`. For `pixels`, `a` is
  // tripled first and the aligned result divided by 3 again, rounding down, so the two can differ:
  // 5, 2, 4 gives 4 against 2.
  LONG a, b, c, divided, pixels;
};

TEST(BandArithmetic, round_up_divisions) {
  const RoundCase cases[] = {
      {1000, 3, 1, 334, 333},  // ceil(1000/3); 3000/3 = 1000 -> 1000 / 3
      {10, 3, 4, 4, 4},        // ceil(10/3) = 4 -> 4; pixels: ceil(30/3) = 10 -> 12 / 3
      {5, 2, 4, 4, 2},         // ceil(5/2) = 3 -> 4; pixels: ceil(15/2) = 8 -> 8 / 3
      {7, 0, 0, 7, 7},         // a divisor of 0 counts as 1
      {-5, 2, 4, 0, 0},        // no negative sizes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Rdr_RoundUpDiv(c.a, c.b, c.c), c.divided) << c.a << "/" << c.b << "/" << c.c;
    EXPECT_EQ(Rdr_RoundUpDivPixels(c.a, c.b, c.c), c.pixels) << c.a << "/" << c.b << "/" << c.c;
  }
}

// The page, the settings and the layout they must give. `bands` counts the extra whole-page band,
// while `table` lists only drawn bands and may stop early: count_held_to_table expects 125 bands
// but checks just the first.
struct LayoutCase {
  const char* name;
  LONG width, height;
  DWORD wAlign, hAlign, order, imageSwitches, count;
  SIZEL band;
  LONG stride;
  DWORD bands;
  // x or y, and the length along the split, of each band in table order.
  std::vector<std::pair<LONG, LONG>> table;
};

class BandLayout : public ::testing::TestWithParam<LayoutCase> {};

// Fills in the layout's inputs on a bare record, runs Rdr_LayoutBands once and compares the size,
// stride and band table it leaves. No surface is needed for this.
TEST_P(BandLayout, bands_cover_the_page_in_their_order) {
  const LayoutCase& c = GetParam();
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  ASSERT_NE(pdev, nullptr);
  pdev->Geometry[1].lPrintWidthPx = c.width;
  pdev->Geometry[1].lPrintHeightPx = c.height;
  pdev->BandSettings.dwWidthAlign = c.wAlign;
  pdev->BandSettings.dwHeightAlign = c.hAlign;
  pdev->BandSettings.dwBandOrder = c.order;
  pdev->dwImageSwitches = c.imageSwitches;
  SIZEL size{};
  LONG stride = 0;
  Rdr_LayoutBands(pdev, c.count, &size, &stride);
  EXPECT_EQ(size.cx, c.band.cx);
  EXPECT_EQ(size.cy, c.band.cy);
  EXPECT_EQ(stride, c.stride);
  ASSERT_EQ(pdev->dwBandCount, c.bands);
  // The low bit of the order picks the split: 17 and 33 are odd and cut the page into rows, 18 and
  // 34 are even and cut it into strips.
  const bool horizontal = (c.order & 1u) != 0;
  // Runs over the expected table, not over dwBandCount, so the extra whole-page band is left to
  // the check further down.
  for (size_t i = 0; i < c.table.size(); ++i) {
    const Rdr_BandEntry& band = pdev->Bands[i];
    EXPECT_EQ(horizontal ? band.y : band.x, c.table[i].first) << "band " << i;
    EXPECT_EQ(horizontal ? band.lHeight : band.lWidth, c.table[i].second) << "band " << i;
    EXPECT_EQ(horizontal ? band.lWidth : band.lHeight, horizontal ? c.width : c.height)
        << "band " << i;
    EXPECT_EQ(band.lStride, c.stride);
    EXPECT_EQ(band.dwFlags, RDR_BAND_DRAWN) << "band " << i;
  }
  EXPECT_EQ(pdev->WholePageBand.lWidth, c.width);
  EXPECT_EQ(pdev->WholePageBand.lHeight, c.height);
  EXPECT_EQ(pdev->WholePageBand.dwFlags, 0u);
  if ((c.imageSwitches & 1u) != 0 && c.bands > 1) {
    // The extra whole-page band takes no drawing.
    const Rdr_BandEntry& extra = pdev->Bands[c.bands - 1];
    EXPECT_EQ(extra.dwFlags, RDR_BAND_WHOLE_PAGE);
    EXPECT_EQ(extra.lHeight, c.height);
    // Rdr_IsBandFlagged answers for the band dwCurrentBand names, so the index is moved to the
    // extra band, then back to a drawn one.
    pdev->dwCurrentBand = c.bands - 1;
    EXPECT_EQ(Rdr_IsBandFlagged(pdev), 0);
    pdev->dwCurrentBand = 0;
    EXPECT_EQ(Rdr_IsBandFlagged(pdev), 1);
  }
  Rdr_FreePdev(pdev);
}

// Three bands on 1000 rows: 1000 / 3 rounds up to 334, leaving 332 for the remainder band; the
// stride is 800 x 3 = 2400 bytes, already a multiple of 4. For strips the stride follows the strip
// width, 334 x 3 = 1002. A requested 500 is cut to 128, 1000 / 128 rounds up to 8 rows, and bands
// of 8 rows fill the page with only 125. The extra band raises two drawn bands to a count of 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandLayout,
    ::testing::Values(
        // Portrait order: from the top, the remainder band last.
        LayoutCase{"rows_top_down",
                   800,
                   1000,
                   4,
                   1,
                   17,
                   0,
                   3,
                   {800, 334},
                   2400,
                   3,
                   {{0, 334}, {334, 334}, {668, 332}}},
        // Any other horizontal order starts at the bottom with the remainder.
        LayoutCase{"rows_bottom_up",
                   800,
                   1000,
                   4,
                   1,
                   33,
                   0,
                   3,
                   {800, 334},
                   2400,
                   3,
                   {{668, 332}, {334, 334}, {0, 334}}},
        // Landscape strips turned by 90 degrees: from the right edge.
        LayoutCase{"strips_from_right",
                   1000,
                   500,
                   3,
                   1,
                   34,
                   0,
                   3,
                   {334, 500},
                   1002,
                   3,
                   {{668, 332}, {334, 334}, {0, 334}}},
        LayoutCase{"strips_from_left",
                   1000,
                   500,
                   3,
                   1,
                   18,
                   0,
                   3,
                   {334, 500},
                   1002,
                   3,
                   {{0, 334}, {334, 334}, {668, 332}}},
        // Row stride aligned to 4 bytes: 3 x 101 = 303 -> 304.
        LayoutCase{
            "one_band_aligned_stride", 101, 50, 4, 1, 17, 0, 1, {101, 50}, 304, 1, {{0, 50}}},
        LayoutCase{"extra_whole_page_band",
                   800,
                   1000,
                   4,
                   1,
                   17,
                   1,
                   2,
                   {800, 500},
                   2400,
                   3,
                   {{0, 500}, {500, 500}}},
        // A count beyond the table is held to 128 bands; 0 counts as one.
        LayoutCase{"count_held_to_table", 10, 1000, 4, 1, 17, 0, 500, {10, 8}, 32, 125, {{0, 8}}},
        LayoutCase{"count_zero", 10, 20, 4, 1, 17, 0, 0, {10, 20}, 32, 1, {{0, 20}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A single band already covers the page, so no second entry is added: the count stays 1 and the
// one band carries both flags.
TEST(BandLayoutSingle, extra_band_with_one_band_marks_that_band) {
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  ASSERT_NE(pdev, nullptr);
  pdev->Geometry[1].lPrintWidthPx = 100;
  pdev->Geometry[1].lPrintHeightPx = 100;
  pdev->BandSettings = {1, 1, 4, 1, 17, 0, {}};
  pdev->dwImageSwitches = 1;
  Rdr_LayoutBands(pdev, 1, nullptr, nullptr);
  EXPECT_EQ(pdev->dwBandCount, 1u);
  EXPECT_EQ(pdev->Bands[0].dwFlags, RDR_BAND_DRAWN | RDR_BAND_WHOLE_PAGE);
  Rdr_FreePdev(pdev);
}

// ---- the surface through the DDI ----

TEST_F(SequenceTest, surface_is_a_device_surface_with_the_driver_hooks_and_an_output_buffer) {
  ASSERT_NE(OpenRecord(), nullptr);
  Eng_ResetCallCounts();
  ASSERT_NE(EnableSurface(), nullptr) << GetLastError();
  EXPECT_EQ(Eng_GetSurfaceHooks(surfaceHandle_), 0x225FBu);
  EXPECT_FALSE(Eng_IsBandingSurface(surfaceHandle_));
  EXPECT_EQ(pdev_->dwBanding, 0u);
  EXPECT_EQ(pdev_->dwBandCount, 1u);
  EXPECT_EQ(Eng_GetCallCount("EngCreateDeviceSurface"), 1u);
  EXPECT_EQ(Eng_GetCallCount("EngCreateBitmap"), 0u);
  EXPECT_EQ(pdev_->hSurface, static_cast<HANDLE>(surfaceHandle_));
  EXPECT_EQ(pdev_->BandBitmap[2], static_cast<DWORD>(pdev_->Geometry[1].lPrintWidthPx));
  EXPECT_EQ(pdev_->BandBitmap[3], static_cast<DWORD>(pdev_->Geometry[1].lPrintHeightPx));
  EXPECT_NE(Rdr_OutputBufferBytes(pdev_), nullptr);
  // A second enable keeps the buffer block it finds.
  BYTE* buffer = Rdr_OutputBufferBytes(pdev_);
  EXPECT_TRUE(Rdr_AllocOutputBuffer(pdev_));
  EXPECT_EQ(Rdr_OutputBufferBytes(pdev_), buffer);

  // Done by hand instead of through CloseRecord, which would also disable the record the checks
  // below read. Nulling both fields keeps TearDown from releasing the surface twice.
  EngUnlockSurface(surface_);
  surface_ = nullptr;
  DrvDisableSurface(pdev_);
  surfaceHandle_ = nullptr;
  EXPECT_EQ(pdev_->hSurface, nullptr);
  EXPECT_EQ(Rdr_OutputBufferBytes(pdev_), nullptr);
  EXPECT_EQ(Eng_GetCallCount("EngDeleteSurface"), 1u);
}

// One way for DrvEnableSurface to fail. Surface kind 1 leads to EngCreateBitmap and 2 to
// EngCreateDeviceSurface; `made` is above 0 only where the failing step comes after the surface
// exists.
struct SurfaceFailure {
  const char* name;
  const char* service;  // the engine service that fails (null: none)
  DWORD surfaceKind;
  DWORD paletteKind;
  ULONG made;  // surfaces made before the failure, each deleted again
};

// SequenceTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SurfaceFailures : public SequenceTest,
                        public ::testing::WithParamInterface<SurfaceFailure> {};

TEST_P(SurfaceFailures, answer_null_with_out_of_memory_and_leave_nothing) {
  const SurfaceFailure& c = GetParam();
  ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
              pdev->dwSurfaceKind = c.surfaceKind;
              pdev->dwPaletteKind = c.paletteKind;
              // Two bands, so that the surface is marked as banding.
              pdev->BandSettings.dwMinBands = 2;
              // Equal limits leave one band count to try, so at most one surface is made and
              // `made` need not allow for retries.
              pdev->BandSettings.dwMaxBands = 2;
              pdev->Geometry[1].lPrintWidthPx = 64;
              pdev->Geometry[1].lPrintHeightPx = 64;
            }),
            nullptr);
  Eng_ResetCallCounts();
  // Far more failures than there are tries, so no later call of the service can succeed.
  if (c.service != nullptr) Eng_FailCalls(c.service, 1000);
  SetLastError(0);
  EXPECT_EQ(DrvEnableSurface(pdev_), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  Eng_ClearFailures();
  EXPECT_EQ(pdev_->hSurface, nullptr);
  EXPECT_EQ(Rdr_OutputBufferBytes(pdev_), nullptr);
  EXPECT_EQ(Eng_GetCallCount("EngDeleteSurface"), c.made) << "every surface made is deleted again";
}

// Association and the banding mark act on a finished surface, hence one deletion; the other cases
// stop before any is created. The unknown kinds need no failing service, as the driver itself
// turns them down.
INSTANTIATE_TEST_SUITE_P(
    Cases, SurfaceFailures,
    ::testing::Values(SurfaceFailure{"device_surface_refused", "EngCreateDeviceSurface", 2, 2, 0},
                      SurfaceFailure{"bitmap_refused", "EngCreateBitmap", 1, 2, 0},
                      SurfaceFailure{"association_refused", "EngAssociateSurface", 2, 2, 1},
                      SurfaceFailure{"banding_mark_refused", "EngMarkBandingSurface", 1, 3, 1},
                      SurfaceFailure{"unknown_surface_kind", nullptr, 7, 2, 0},
                      SurfaceFailure{"unknown_palette_kind", nullptr, 2, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// With surface creation failing each time, the driver goes on to the next band count, so the calls
// to EngCreateDeviceSurface count the candidates. A maximum of 200 is held to the table's 128,
// giving 3 to 128, or 126 tries. A maximum below the minimum still gives one try, and 0 to 1 gives
// one, not two.
TEST_F(SequenceTest, band_count_candidates_run_from_minimum_to_the_table_size) {
  struct Case {
    DWORD minimum, maximum, tries;
  } cases[] = {{3, 200, 126}, {5, 2, 1}, {0, 1, 1}};
  for (const auto& c : cases) {
    ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                pdev->BandSettings.dwMinBands = c.minimum;
                pdev->BandSettings.dwMaxBands = c.maximum;
              }),
              nullptr);
    Eng_ResetCallCounts();
    Eng_FailCalls("EngCreateDeviceSurface", 1000);
    EXPECT_EQ(DrvEnableSurface(pdev_), nullptr);
    Eng_ClearFailures();
    EXPECT_EQ(Eng_GetCallCount("EngCreateDeviceSurface"), c.tries)
        << c.minimum << ".." << c.maximum;
    // OpenRecord overwrites the record and device fields, so each round must release its own
    // first. surfaceHandle_ is still null, since DrvEnableSurface was called directly.
    CloseRecord();
  }
}

TEST_F(SequenceTest, entries_refuse_a_surface_without_a_valid_record) {
  SURFOBJ bare{};
  POINTL origin{};
  const struct {
    const char* name;
    BOOL result;
  } cases[] = {{"DrvStartPage", DrvStartPage(&bare)},
               {"DrvSendPage", DrvSendPage(&bare)},
               {"DrvStartBanding", DrvStartBanding(&bare, &origin)},
               {"DrvNextBand", DrvNextBand(&bare, &origin)},
               {"DrvStartPage(null)", DrvStartPage(nullptr)}};
  for (const auto& c : cases) EXPECT_EQ(c.result, FALSE) << c.name;
  SetLastError(0);
  // Here the surface object's own address is passed as the record, a non-null pointer to something
  // that is not one.
  EXPECT_EQ(DrvEnableSurface(&bare), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  // This entry returns nothing, so the last error is the only sign of refusal.
  DrvDisableSurface(&bare);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A banded bitmap surface: the page begins at the first band and ends after
// the last, the engine being told (-1, -1).
TEST_F(SequenceTest, banded_bitmap_page_runs_band_by_band) {
  ASSERT_NE(OpenRecord([](Rdr_Pdev* pdev) {
              pdev->dwSurfaceKind = RDR_SURFACE_BITMAP;
              // Three bands on 100 rows are 34, 34 and 32 high and start at 0, 34 and 68.
              pdev->BandSettings.dwMinBands = 3;
              pdev->BandSettings.dwMaxBands = 3;
              pdev->Geometry[1].lPrintWidthPx = 120;
              pdev->Geometry[1].lPrintHeightPx = 100;
            }),
            nullptr);
  Eng_ResetCallCounts();
  ASSERT_NE(EnableSurface(), nullptr) << GetLastError();
  EXPECT_EQ(Eng_GetCallCount("EngCreateBitmap"), 1u);
  EXPECT_TRUE(Eng_IsBandingSurface(surfaceHandle_));
  EXPECT_EQ(pdev_->dwBanding, 1u);
  ASSERT_EQ(pdev_->dwBandCount, 3u);
  StartDoc();
  ASSERT_TRUE(DrvStartPage(surface_));
  EXPECT_EQ(pdev_->dwOutputState & RDR_STATE_PAGE_BEGUN, 0u)
      << "the page begins with its first band";
  // Start values that no band has, so a 0 afterwards was written by DrvStartBanding.
  POINTL origin{5, 5};
  ASSERT_TRUE(DrvStartBanding(surface_, &origin));
  EXPECT_EQ(origin.y, 0);
  std::vector<LONG> origins;
  for (int i = 0; i < 3; ++i) {
    // The band is erased to white before it is drawn into.
    EXPECT_EQ(Eng_GetPixel(surface_, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
    // Finishes the band just drawn and reports the origin of the next; the third call has no band
    // left and ends the page instead.
    ASSERT_TRUE(DrvNextBand(surface_, &origin));
    origins.push_back(origin.y);
    if (i == 0) {
      EXPECT_NE(pdev_->dwOutputState & RDR_STATE_JOB_BEGUN, 0u);
    }
  }
  EXPECT_EQ(origins, (std::vector<LONG>{34, 68, -1}));
  EXPECT_EQ(origin.x, -1);
  EXPECT_NE(pdev_->dwOutputState & RDR_STATE_PAGE_ENDED, 0u);
  // Asked again, the finished page neither begins nor ends again.
  ASSERT_TRUE(DrvNextBand(surface_, &origin));
  EXPECT_EQ(origin.y, -1);
  const auto job = sequence_test::DecodeJob(EndDoc());
  EXPECT_TRUE(endDocResult_);
  // One of each in the spooled stream shows that the extra DrvNextBand wrote no second page.
  EXPECT_EQ(sequence_test::Count(job.ops, "BeginPage"), 1u);
  EXPECT_EQ(sequence_test::Count(job.ops, "EndPage"), 1u);
}

}  // namespace
