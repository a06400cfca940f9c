// Coverage rectangles and the blank-ratio measurement: what is recorded
// while a page is drawn, and the covered fraction each sent page leaves in
// its held-part record.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "render/core/coverage.h"
#include "render/core/ddi_entries.h"
#include "render/device/gstate_cache.h"
#include "render/device/render_config.h"
#include "render/device/spool_store.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using sequence_test::ConfigEdit;
using sequence_test::SequenceTest;

// The result is checked along with the output rectangle: a miss answers 0 and must also zero the
// output. Edges are half open, so "touching" (left 100 against right 100) shares no pixel and
// counts as a miss. Each of the three pointers may be null, which answers 0.
TEST(IntersectRect, answers_the_overlap_or_nothing) {
  const RECTL a{0, 0, 100, 100};
  struct Case {
    const char* name;
    RECTL b;
    int overlap;
    RECTL expected;
  };
  const Case cases[] = {
      {"inside", {10, 20, 30, 40}, 1, {10, 20, 30, 40}},
      {"across", {50, 60, 150, 160}, 1, {50, 60, 100, 100}},
      {"touching", {100, 0, 200, 100}, 0, {0, 0, 0, 0}},
      {"apart", {300, 300, 400, 400}, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Filled with -1 so that the zeros expected for a miss can only come from the call itself.
    RECTL out{-1, -1, -1, -1};
    EXPECT_EQ(Rdr_IntersectRect(&out, &a, &c.b), c.overlap) << c.name;
    EXPECT_EQ(std::memcmp(&out, &c.expected, sizeof out), 0) << c.name;
  }
  RECTL out{};
  EXPECT_EQ(Rdr_IntersectRect(nullptr, &a, &a), 0);
  EXPECT_EQ(Rdr_IntersectRect(&out, nullptr, &a), 0);
  EXPECT_EQ(Rdr_IntersectRect(&out, &a, nullptr), 0);
}

// Fixture for a held job with the blank-ratio check. The tests read the list and the fractions
// through the live record before EndDoc, while the held parts are still there to look at.
class CoverageTest : public SequenceTest {
 protected:
  // A job that checks the blank ratio (held, every page measured).
  void Open(bool blankRatio = true) {
    (*config_)->ChkBlankRatio = 1;
    // The configuration switch is set on even for Open(false), so that test turns off the job's
    // own setting alone.
    ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                pdev->Settings.DevMode.oemPrivate.bChkBlankRatio = blankRatio ? 1 : 0;
                // Coverage is recorded only for a device that spools
                // without EMF.
                pdev->Settings.DevSettings.OptionBlock.nEMFSpool = 0;
              }),
              nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    // Area() is used as a divisor, so a zero resolution has to stop here.
    ASSERT_GT(pdev_->ulHorzRes, 0u);
    ASSERT_GT(pdev_->ulVertRes, 0u);
  }
  // A brush that leaves ink, as the drawing code would have selected.
  void InkingBrush() {
    // The text test depends on this state: setting byBrushWhite to 1 afterwards is enough to keep
    // text from being recorded.
    pdev_->byBrushKind = RDR_BRUSH_GRAY;
    pdev_->byBrushWhite = 0;
    pdev_->byPenKind = RDR_PEN_NULL;
  }
  std::vector<RECTL> Recorded() {
    // The list is a plain array of RECTL whose length is kept apart, in dwCoverageCount. A null
    // pointer means an empty list, whatever the count says. The result is a copy, so it stays
    // valid after the list is reset.
    const auto* list = static_cast<const RECTL*>(Rdr_LiveOf(pdev_)->pCoverage);
    if (list == nullptr) return {};
    return std::vector<RECTL>(list, list + pdev_->dwCoverageCount);
  }
  float Fraction(DWORD part) {
    const auto* parts = static_cast<const Spl_Part*>(Rdr_LiveOf(pdev_)->pPageParts);
    EXPECT_NE(parts, nullptr);
    // EXPECT only reports, it does not leave the function, hence the explicit guard below. Its -1
    // cannot be mistaken for a covered fraction, which lies between 0 and 1.
    EXPECT_LT(part, pdev_->dwPagePartCount);
    if (parts == nullptr || part >= pdev_->dwPagePartCount) return -1;
    float value;
    // The fraction is a float read at byte 536 of the part record. The offset is written out by
    // hand, so it has to follow any change to the layout of Spl_Part.
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&parts[part]) + 536, sizeof value);
    return value;
  }
  // Widened before multiplying, so the product cannot wrap in 32 bits.
  double Area() const { return static_cast<double>(pdev_->ulHorzRes) * pdev_->ulVertRes; }

  // Made once the configuration is loaded, put back before it goes.
  void SetUp() override {
    SequenceTest::SetUp();
    config_.emplace();
  }
  void TearDown() override {
    config_.reset();
    SequenceTest::TearDown();
  }

  std::optional<ConfigEdit> config_;
};

TEST_F(CoverageTest, sent_pages_carry_their_covered_fraction_counting_overlaps_once) {
  Open();
  const RECTL first{0, 0, 100, 100};
  const RECTL second{50, 50, 150, 150};  // 50 x 50 pixels in common with the first
  Page([&] {
    EXPECT_EQ(Rdr_AddRectToList(pdev_, &first), 1);
    EXPECT_EQ(Rdr_AddRectToList(pdev_, &second), 1);
  });
  EXPECT_TRUE(Recorded().empty()) << "the list starts again with every page";
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pCoverage, nullptr);
  Page();  // nothing drawn
  // A rectangle reaching past the page covers only its part on the page.
  const RECTL edge{static_cast<LONG>(pdev_->ulHorzRes) - 10, -5,
                   static_cast<LONG>(pdev_->ulHorzRes) + 30, 20};
  Page([&] { Rdr_AddRectToList(pdev_, &edge); });
  ASSERT_EQ(pdev_->dwPagePartCount, 3u);
  // 10000 + 10000 - 2500 shared pixels = 17500; adding the areas up without regard to the overlap
  // would give 20000.
  EXPECT_FLOAT_EQ(Fraction(0), static_cast<float>(17500 / Area()));
  EXPECT_EQ(Fraction(1), 0.0f);
  // Of the 40 x 25 rectangle, the 10 columns left of the right edge and rows 0 to 19 are on the
  // page: 10 x 20 = 200.
  EXPECT_FLOAT_EQ(Fraction(2), static_cast<float>(200 / Area()));
  EndDoc();
}

TEST_F(CoverageTest, a_whole_page_rectangle_covers_all_of_it) {
  Open();
  // The picture has the size reported to the engine; a small one is quick.
  pdev_->ulHorzRes = 1000;
  pdev_->ulVertRes = 700;
  const RECTL page{0, 0, static_cast<LONG>(pdev_->ulHorzRes), static_cast<LONG>(pdev_->ulVertRes)};
  Page([&] { Rdr_AddRectToList(pdev_, &page); });
  EXPECT_FLOAT_EQ(Fraction(0), 1.0f);
  EndDoc();
}

TEST_F(CoverageTest, the_list_keeps_every_rectangle_in_order_as_it_grows) {
  Open();
  // Start and send are called separately here because the list has to be read between them;
  // sending the page empties it.
  ASSERT_TRUE(DrvStartPage(surface_));
  for (LONG i = 0; i < 1000; ++i) {
    // The index is coded into the coordinates, so a lost, repeated or swapped entry shows up:
    // entry 7 is {7, 14, 8, 15}.
    const RECTL r{i, 2 * i, i + 1, 2 * i + 1};
    ASSERT_EQ(Rdr_AddRectToList(pdev_, &r), 1);
  }
  const auto list = Recorded();
  ASSERT_EQ(list.size(), 1000u);
  for (LONG i = 0; i < 1000; ++i) {
    EXPECT_EQ(list[i].left, i);
    EXPECT_EQ(list[i].bottom, 2 * i + 1);
  }
  EXPECT_EQ(Rdr_AddRectToList(pdev_, nullptr), 0);
  EXPECT_EQ(pdev_->dwCoverageCount, 1000u);
  ASSERT_TRUE(DrvSendPage(surface_));
  EndDoc();
}

TEST_F(CoverageTest, without_the_blank_ratio_check_nothing_is_recorded_or_measured) {
  Open(false);
  const RECTL r{0, 0, 10, 10};
  ASSERT_TRUE(DrvStartPage(surface_));
  EXPECT_EQ(Rdr_AddRectToList(pdev_, &r), 0);
  EXPECT_TRUE(Recorded().empty());
  ASSERT_TRUE(DrvSendPage(surface_));
  EndDoc();

  // A held part measured earlier keeps its value once the check is off.
  CloseRecord();
  Open();
  Page([&] { Rdr_AddRectToList(pdev_, &r); });
  const float before = Fraction(0);
  EXPECT_GT(before, 0.0f);
  // Switched off only after the page was sent, so part 0 already holds a fraction. The measurement
  // still answers 1, which therefore does not tell whether a value was stored.
  Rdr_GetSettings(pdev_)->DevMode.oemPrivate.bChkBlankRatio = 0;
  EXPECT_EQ(Rdr_MeasurePageCoverage(surface_), 1);
  EXPECT_EQ(Fraction(0), before);
  Rdr_GetSettings(pdev_)->DevMode.oemPrivate.bChkBlankRatio = 1;
  EndDoc();
}

// One switch is set at a time and cleared before the next, so each refusal has a single cause. The
// final call, with all three cleared, answers 1 and shows that nothing else was holding the
// rectangle back.
TEST_F(CoverageTest, overlay_form_recording_and_emf_spooling_record_nothing) {
  Open();
  const RECTL r{0, 0, 10, 10};
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev_);
  settings->DevMode.oemPrivate.bCreateForm = 1;
  EXPECT_EQ(Rdr_AddRectToList(pdev_, &r), 0);
  settings->DevMode.oemPrivate.bCreateForm = 0;
  settings->DevMode.oemPrivate.nOverlay_Switch_op = 1;
  EXPECT_EQ(Rdr_AddRectToList(pdev_, &r), 0);
  settings->DevMode.oemPrivate.nOverlay_Switch_op = 0;
  settings->DevSettings.OptionBlock.nEMFSpool = 1;
  EXPECT_EQ(Rdr_AddRectToList(pdev_, &r), 0);
  settings->DevSettings.OptionBlock.nEMFSpool = 0;
  EXPECT_EQ(Rdr_AddRectToList(pdev_, &r), 1);
  Rdr_ResetCoverageRects(pdev_);
  EXPECT_TRUE(Recorded().empty());
  EndDoc();
}

TEST_F(CoverageTest, a_page_that_stops_blank_paper_without_ink_keeps_no_fraction) {
  Open();
  Rdr_GetSettings(pdev_)->DevMode.oemPrivate.bStopBlankPaper = 1;
  const RECTL r{0, 0, 100, 100};
  Page([&] {
    Rdr_AddRectToList(pdev_, &r);
    // With bStopBlankPaper on, the ink flag decides whether the page's fraction is stored, so it
    // is raised before the page is sent.
    pdev_->dwInkMask = 1;
  });
  ASSERT_EQ(pdev_->dwPagePartCount, 1u);
  const float kept = Fraction(0);
  EXPECT_GT(kept, 0.0f);
  // Rectangles without an ink flag (all drawn in white, say): measured,
  // but the fraction is not stored.
  const RECTL bigger{0, 0, 400, 400};
  // 160000 pixels against the 10000 measured before, so an overwritten fraction would differ from
  // the kept one. The list is emptied even though nothing is stored.
  Rdr_AddRectToList(pdev_, &bigger);
  pdev_->dwInkMask = 0;
  EXPECT_EQ(Rdr_MeasurePageCoverage(surface_), 1);
  EXPECT_EQ(Fraction(0), kept);
  EXPECT_TRUE(Recorded().empty());
  EndDoc();
}

TEST_F(CoverageTest, text_records_its_background_cut_to_the_clip) {
  Open();
  InkingBrush();
  STROBJ string{};
  string.rclBkGround = {100, 200, 400, 260};
  CLIPOBJ clip{};
  const char16_t text[] = u"Hi";
  const char16_t blank[] = u" \t";
  struct Case {
    const char* name;
    const char16_t* text;
    bool withClip;
    RECTL clipBounds;
    bool recorded;
    RECTL expected;
  };
  const Case cases[] = {
      {"no_clip", text, false, {}, true, {100, 200, 400, 260}},
      {"clip_cuts_it", text, true, {0, 0, 250, 1000}, true, {100, 200, 250, 260}},
      {"clipped_away", text, true, {500, 0, 900, 1000}, false, {}},
      {"blank_text", blank, false, {}, false, {}},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the size checked below counts that case's rectangle alone.
    Rdr_ResetCoverageRects(pdev_);
    clip.rclBounds = c.clipBounds;
    // The 2 is the character count, which fits both strings. In "clip_cuts_it" the background's
    // right edge 400 is cut to the clip's 250 and the other three edges stay; in "clipped_away"
    // the clip starts at 500, beyond 400.
    Rdr_AddTextCoverageRect(pdev_, TRUE, FALSE, FALSE, c.text, 2, c.withClip ? &clip : nullptr,
                            &string);
    const auto list = Recorded();
    // Has to be an ASSERT: list[0] is read next and must exist.
    ASSERT_EQ(list.size(), c.recorded ? 1u : 0u) << c.name;
    if (c.recorded) {
      EXPECT_EQ(std::memcmp(&list[0], &c.expected, sizeof(RECTL)), 0) << c.name;
    }
  }
  Rdr_ResetCoverageRects(pdev_);
  Rdr_AddTextCoverageRect(pdev_, TRUE, FALSE, FALSE, text, 2, nullptr, nullptr);
  EXPECT_TRUE(Recorded().empty()) << "no string object, nothing recorded";
  // Same call as the recorded "no_clip" case, with only the brush flag changed.
  pdev_->byBrushWhite = 1;
  Rdr_AddTextCoverageRect(pdev_, TRUE, FALSE, FALSE, text, 2, nullptr, &string);
  EXPECT_TRUE(Recorded().empty()) << "a white brush leaves no ink";
  EndDoc();
}

}  // namespace
