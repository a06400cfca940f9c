// Jobs that hold their pages, the hold decision, the state resets and the
// carrying of a job across a reset of the device record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine_control.h"
#include "platform/win_base.h"
#include "render/core/core_kit.h"
#include "render/core/ddi_entries.h"
#include "render/core/job_sequence.h"
#include "render/core/page_state.h"
#include "render/core/page_steps.h"
#include "render/core/phase_settings.h"
#include "render/device/output_sink.h"
#include "render/device/render_config.h"
#include "render/device/spool_store.h"
#include "render/device/text_ops.h"
#include "render/draw/images.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using sequence_test::ConfigEdit;
using sequence_test::Count;
using sequence_test::DecodeJob;
using sequence_test::SequenceTest;

// Drives a device record through whole documents and checks its fields between pages, then the
// decoded operators of the finished job. The order is OpenRecord, EnableSurface, StartDoc, one
// Page call per page, then EndDoc, which returns the bytes and sets endDocResult_. Pages of a held
// job collect as parts in the record's stores until EndDoc writes them out, so part counts must be
// read before it and freed stores after it. Other tests need no document: they set fields by hand
// and call one core function for the hold decision, the font table, the graphics state or the
// carrying of job state.
struct HoldCase {
  const char* name;
  int overlayDialog;
  int chkBlankRatio;
  // Applied to a settings copy whose hold switches have just been cleared, so a row states only
  // what it turns on. The lambdas capture nothing, which is what lets them convert to this plain
  // function pointer.
  void (*edit)(OEMDEV*);
  // Expected return value: 1 comes from the blank ratio row alone, 3 from every other setting that
  // takes effect, and 0 from the rest.
  int decision;
};

// The rows work in pairs that change one input. bCreateForm = 1 gives 3 under Overlay_DlgType 1
// but 0 under type 2, where nOverlay_Switch_op = 4 gives 3 instead. In the same way bChkBlankRatio
// counts only while the model's ChkBlankRatio is 1.
TEST_F(SequenceTest, hold_decision_follows_the_job_settings) {
  ASSERT_NE(OpenRecord(), nullptr);
  const HoldCase cases[] = {
      {"plain", 1, 1, [](OEMDEV*) {}, 0},
      {"stop_blank_paper", 0, 0, [](OEMDEV* o) { o->bStopBlankPaper = 1; }, 3},
      {"form_creation_dialog_1", 1, 0, [](OEMDEV* o) { o->bCreateForm = 1; }, 3},
      {"form_creation_dialog_1_ignored_by_2", 2, 0, [](OEMDEV* o) { o->bCreateForm = 1; }, 0},
      {"form_creation_dialog_2", 2, 0, [](OEMDEV* o) { o->nOverlay_Switch_op = 4; }, 3},
      {"overlay_use", 1, 0,
       [](OEMDEV* o) {
         o->bOverlay = 1;
         // Position 0 is a real form, so this row holds; the next row differs only in having -1
         // and does not.
         o->nFormListPos = 0;
       },
       3},
      {"overlay_without_form", 1, 0,
       [](OEMDEV* o) {
         o->bOverlay = 1;
         o->nFormListPos = -1;
       },
       0},
      {"overlay_use_dialog_2", 2, 0,
       [](OEMDEV* o) {
         o->nOverlay_Switch_op = 2;
         o->nFormListPos = 3;
       },
       3},
      {"poster", 0, 0,
       [](OEMDEV* o) {
         o->bNup = 1;
         // nNup is a layout code, not a number of pages: 8 is the poster and holds the job, while
         // 2 in the next row is four-up and does not.
         o->nNup = 8;
       },
       3},
      {"four_up", 0, 0,
       [](OEMDEV* o) {
         o->bNup = 1;
         o->nNup = 2;
       },
       0},
      // The shipped model prints covers in the driver: the last pages may
      // go onto the back cover.
      {"cover_sheets", 0, 0,
       [](OEMDEV* o) {
         o->bBackCover = 1;
         o->nBackCoverMode = 1;
       },
       3},
      {"blank_ratio", 0, 1, [](OEMDEV* o) { o->bChkBlankRatio = 1; }, 1},
      {"blank_ratio_not_configured", 0, 0, [](OEMDEV* o) { o->bChkBlankRatio = 1; }, 0},
  };
  for (const auto& c : cases) {
    ConfigEdit config;
    config->Overlay_DlgType = c.overlayDialog;
    config->ChkBlankRatio = c.chkBlankRatio;
    // The decision is asked of a local copy, so the record keeps its settings and every row starts
    // from the same values.
    OEMDEV oemdev = pdev_->Settings.DevMode.oemPrivate;
    oemdev.bStopBlankPaper = 0;
    oemdev.bCreateForm = 0;
    oemdev.nOverlay_Switch_op = 0;
    oemdev.bOverlay = 0;
    // The cleared value is -1, not 0, because 0 would already select a form.
    oemdev.nFormListPos = -1;
    oemdev.bNup = 0;
    oemdev.bChkBlankRatio = 0;
    oemdev.bFrontCover = 0;
    oemdev.bBackCover = 0;
    c.edit(&oemdev);
    EXPECT_EQ(Rdr_HoldDecision(&oemdev), c.decision) << c.name;
  }
}

// Pages that leave no ink are dropped from a job that stops blank paper;
// the others are assembled between the job's own prologue and epilogue.
TEST_F(SequenceTest, held_job_drops_blank_pages_and_writes_the_rest) {
  ASSERT_NE(
      OpenRecord([](Rdr_Pdev* pdev) { pdev->Settings.DevMode.oemPrivate.bStopBlankPaper = 1; }),
      nullptr);
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc();
  // Nothing is drawn here: setting dwInkMask is enough for the page to count as inked.
  Page([&] { pdev_->dwInkMask = 1; });
  ASSERT_NE(pdev_->dwHold, 0u);
  ASSERT_NE(Rdr_LiveOf(pdev_)->pJobStore, nullptr);
  EXPECT_EQ(pdev_->byPrologueSaved, 1);
  // Kept for comparison instead of a fixed number, because how far a page moves the counter
  // depends on the duplex setting.
  const DWORD sidesAfterFirst = Pjl_GetPageSideCounter(pdev_);
  Page();  // nothing inked
  EXPECT_EQ(Pjl_GetPageSideCounter(pdev_), sidesAfterFirst) << "a dropped page takes no side";
  Page([&] { pdev_->dwInkMask = 1; });
  // Three pages were sent and the empty middle one left no part. The count has to be read here,
  // since the job end sets it back to 0.
  EXPECT_EQ(pdev_->dwPagePartCount, 2u);
  const auto job = DecodeJob(EndDoc());
  EXPECT_TRUE(endDocResult_);
  // The two BeginPage and EndPage pairs are the first and third page. The session and data source
  // operators around them come from the prologue and epilogue, so their places show that the parts
  // were assembled in order.
  EXPECT_EQ(sequence_test::Names(job.ops, {"BeginSession", "OpenDataSource", "BeginPage", "EndPage",
                                           "CloseDataSource", "EndSession"}),
            (std::vector<std::string>{"BeginSession", "OpenDataSource", "BeginPage", "EndPage",
                                      "BeginPage", "EndPage", "CloseDataSource", "EndSession"}));
  EXPECT_FALSE(job.parts.header_lines.empty());
  EXPECT_FALSE(job.parts.trailer_lines.empty());
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pPageStore, nullptr) << "stores freed at job end";
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pJobStore, nullptr);
  EXPECT_EQ(pdev_->dwPagePartCount, 0u);
}

// A held job whose device context is reset between pages (a landscape
// page after portrait ones) keeps its prologue first and its epilogue last.
TEST_F(SequenceTest, held_job_reset_between_pages_keeps_prologue_and_epilogue_in_place) {
  ASSERT_NE(
      OpenRecord([](Rdr_Pdev* pdev) { pdev->Settings.DevMode.oemPrivate.bStopBlankPaper = 1; }),
      nullptr);
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc();
  // This page saves the prologue among the job's parts before the reset, so the new record has
  // something to take over.
  Page([&] { pdev_->dwInkMask = 1; });
  ASSERT_EQ(pdev_->byPrologueSaved, 1);
  // The reset sets bStopBlankPaper again because the new record has settings of its own; the job
  // has to go on holding pages under them.
  ASSERT_NE(
      ResetRecord([](Rdr_Pdev* pdev) { pdev->Settings.DevMode.oemPrivate.bStopBlankPaper = 1; }),
      nullptr);
  EXPECT_EQ(pdev_->byPrologueSaved, 1) << "the flag goes with the job part list";
  Page([&] { pdev_->dwInkMask = 1; });
  const auto job = DecodeJob(EndDoc());
  EXPECT_TRUE(endDocResult_);
  // A prologue saved twice would show as a second BeginSession between the pages, and an epilogue
  // written at the reset as an early EndSession.
  EXPECT_EQ(sequence_test::Names(job.ops, {"BeginSession", "OpenDataSource", "BeginPage", "EndPage",
                                           "CloseDataSource", "EndSession"}),
            (std::vector<std::string>{"BeginSession", "OpenDataSource", "BeginPage", "EndPage",
                                      "BeginPage", "EndPage", "CloseDataSource", "EndSession"}));
  EXPECT_FALSE(job.parts.header_lines.empty());
  EXPECT_FALSE(job.parts.trailer_lines.empty());
}

TEST_F(SequenceTest, form_creation_keeps_only_the_first_page) {
  ConfigEdit config;
  config->Overlay_DlgType = 1;
  ASSERT_NE(OpenRecord([](Rdr_Pdev* pdev) { pdev->Settings.DevMode.oemPrivate.bCreateForm = 1; }),
            nullptr);
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc();
  // All three pages are inked, so the two missing parts cannot be put down to the dropping of
  // blank pages.
  for (int i = 0; i < 3; ++i) Page([&] { pdev_->dwInkMask = 1; });
  EXPECT_EQ(pdev_->dwPagePartCount, 1u);
  ASSERT_NE(Rdr_LiveOf(pdev_)->pPageParts, nullptr);
  // pPageParts is an untyped pointer to the part list; with a count of 1, this first entry is the
  // whole list.
  EXPECT_EQ(static_cast<const Spl_Part*>(Rdr_LiveOf(pdev_)->pPageParts)->dwKind, 1u);
  EndDoc();
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pJobStore, nullptr);
}

TEST_F(SequenceTest, held_pages_on_a_discarded_job_are_not_written) {
  ASSERT_NE(
      OpenRecord([](Rdr_Pdev* pdev) { pdev->Settings.DevMode.oemPrivate.bStopBlankPaper = 1; }),
      nullptr);
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc();
  Page([&] { pdev_->dwInkMask = 1; });
  // Set after the page is already in the store, so the test covers a discard that arrives late:
  // EndDoc must then write nothing at all, neither the held page nor a prologue or epilogue.
  pdev_->dwDiscard = 1;
  const auto bytes = EndDoc();
  EXPECT_TRUE(bytes.empty()) << bytes.size() << " bytes";
  // Discarding skips the output but not the clean-up.
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pPageStore, nullptr);
}

// Builds the font table by hand, with two blocks under one name and one under another, and expects
// one RemoveFont operator per block, in table order.
TEST_F(SequenceTest, downloaded_fonts_are_removed_by_name_once_per_entry) {
  ASSERT_NE(OpenRecord(), nullptr);
  // Has to come first: the groups filled in below live in the table that pFontTable points to
  // after this call.
  Rdr_ResetFontTable(pdev_, TRUE);
  auto* groups = static_cast<Rdr_FontGroup*>(Rdr_LiveOf(pdev_)->pFontTable);
  ASSERT_NE(groups, nullptr);
  const char* names[] = {"Arial", "Courier"};
  const WORD entries[] = {2, 1};
  for (int g = 0; g < 2; ++g) {
    std::strcpy(reinterpret_cast<char*>(groups[g].Entry), names[g]);
    groups[g].wBlockCount = entries[g];
    // The pointer array and its blocks come from GlobalAlloc, and the test frees none of them
    // itself: the removal takes them over and leaves ppBlocks null.
    groups[g].ppBlocks = static_cast<void**>(GlobalAlloc(GPTR, entries[g] * sizeof(void*)));
    for (WORD b = 0; b < entries[g]; ++b) groups[g].ppBlocks[b] = GlobalAlloc(GPTR, 16);
  }
  // Filling the groups does not change the count, so it is set to match the two names; the removal
  // brings it back to 0.
  pdev_->wFontGroupCount = 2;
  const auto bytes = sequence_test::Capture(pdev_, [&] { Rdr_RemoveDownloadedFonts(pdev_); });
  const auto ops = xl::Decode(bytes);
  std::vector<std::string> removed;
  for (const auto& op : ops) removed.push_back(op.name + ":" + op.Text("FontName"));
  EXPECT_EQ(removed, (std::vector<std::string>{"RemoveFont:Arial", "RemoveFont:Arial",
                                               "RemoveFont:Courier"}));
  EXPECT_EQ(pdev_->wFontGroupCount, 0);
  EXPECT_EQ(pdev_->wFontSearch1, 0xFFFF);
  EXPECT_EQ(groups[0].ppBlocks, nullptr);
  EXPECT_NE(Rdr_LiveOf(pdev_)->pFontTable, nullptr) << "the table itself stays";
}

TEST_F(SequenceTest, page_graphics_state_reset_asks_for_every_text_value_again_under_n_up) {
  ASSERT_NE(OpenRecord(), nullptr);
  // With no layout the reset leaves 0 for scale, bold and angle. Under N-up it leaves -1 and
  // 0xFFFF, which ordinary text values do not match, so the next text has to state its values
  // again.
  const struct {
    BYTE nup;
    float scale;
    WORD angle;
  } cases[] = {{0, 0.0f, 0}, {2, -1.0f, 0xFFFF}};
  for (const auto& c : cases) {
    pdev_->Settings.DevMode.oemPrivate.bNup = c.nup != 0;
    pdev_->Settings.DevMode.oemPrivate.nNup = c.nup;
    // Both fields get values the reset must change; otherwise the checks below could pass without
    // it having done anything.
    pdev_->dwDrawn = 1;
    pdev_->dwPageColor1 = 0;
    Rdr_ResetPageGraphicsState(pdev_);
    EXPECT_EQ(pdev_->CharScaleX, c.scale);
    EXPECT_EQ(pdev_->CharBold, c.scale);
    EXPECT_EQ(pdev_->wLastCharAngle, c.angle);
    EXPECT_EQ(pdev_->dwDrawn, 0u);
    EXPECT_EQ(pdev_->dwPageColor1, 0xFFFFFFu);
    EXPECT_EQ(pdev_->TextWords1[2], 1);
    EXPECT_EQ(pdev_->TextWords2[0], 1);
    // Without a sheet layout the fill and clip modes are known to be 0.
    EXPECT_EQ(pdev_->byFillMode == 0, c.nup == 0);
  }
}

// A record made by a reset inside an N-up sheet goes on drawing on that
// sheet without a BeginPage, so the printer still has the fill and clip
// modes the sheet's last page left. The new record must write the modes its
// drawing needs, not take them for those a page begins with.
TEST_F(SequenceTest, record_reset_inside_an_n_up_sheet_writes_its_fill_and_clip_modes) {
  // Used for both the open and the reset. With the same two-up layout on each side, the second
  // page stays on the sheet the first one began.
  const auto twoUp = [](Rdr_Pdev* pdev) {
    OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
    o.bNup = 1;
    o.nNup = 1;
    o.nPageLayout = 0;
  };
  // A MIX holds the foreground raster operation in its low byte and the background one in the
  // next; both are a plain copy here.
  constexpr MIX kCopy = R2_COPYPEN | (R2_COPYPEN << 8);
  PATHOBJ* triangle = EngCreatePath();
  // Path coordinates are fixed point with four fraction bits, so 10 * 16 is pixel 10. The corners
  // are (10,10), (60,10) and (60,60).
  PATHOBJ_bMoveTo(triangle, POINTFIX{10 * 16, 10 * 16});
  POINTFIX rest[2] = {{60 * 16, 10 * 16}, {60 * 16, 60 * 16}};
  PATHOBJ_bPolyLineTo(triangle, rest, 2);
  PATHOBJ_bCloseFigure(triangle);
  BRUSHOBJ* black = Eng_CreateBrush(0, nullptr, nullptr, nullptr, nullptr, 0);
  CLIPOBJ* box = EngCreateClip();
  // The box encloses the whole triangle: it cuts nothing off but still makes the driver set a clip
  // and its mode.
  const RECTL boxRect{0, 0, 100, 100};
  Eng_SetClipRects(box, nullptr, &boxRect, 1);

  ASSERT_NE(OpenRecord(twoUp), nullptr);
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc();
  // The first page fills even-odd inside a rectangle (clip mode even-odd).
  Page([&] {
    EXPECT_TRUE(DrvFillPath(surface_, triangle, box, black, nullptr, kCopy, FP_ALTERNATEMODE));
  });
  ASSERT_NE(ResetRecord(twoUp), nullptr);
  // The second page, on the same sheet, fills non-zero without a clip.
  Page([&] {
    EXPECT_TRUE(DrvFillPath(surface_, triangle, nullptr, black, nullptr, kCopy, FP_WINDINGMODE));
  });
  const auto bytes = EndDoc();
  sequence_test::KeepJob(bytes, 1);
  const auto job = DecodeJob(bytes);
  // Both pages use these objects, so they are released only once the document has ended.
  Eng_DeleteBrush(black);
  EngDeleteClip(box);
  EngDeletePath(triangle);

  // The modes the printer paints each path with: both start at 0
  // (non-zero winding) on each BeginPage.
  ASSERT_EQ(Count(job.ops, "BeginPage"), 1u) << "both pages on one sheet";
  // Replays the job as the printer would, keeping the current modes and noting the pair in force
  // at each PaintPath.
  int64_t fill = 0, clip = 0;
  std::vector<std::pair<int64_t, int64_t>> painted;
  for (const auto& op : job.ops) {
    if (op.name == "BeginPage") fill = clip = 0;
    if (op.name == "SetFillMode") fill = op.Int("FillMode");
    if (op.name == "SetClipMode") clip = op.Int("ClipMode");
    if (op.name == "PaintPath") painted.emplace_back(fill, clip);
  }
  // The first page leaves (1, 1) behind. If the new record took the modes for 0 and wrote nothing,
  // the second path would be noted as (1, 1) too, not (0, 0).
  EXPECT_EQ(painted, (std::vector<std::pair<int64_t, int64_t>>{{1, 1}, {0, 0}}))
      << xl::Dump(job.ops);
}

// A reset inside a job that changes the paper starts a new sheet: a sheet
// begun on a front side leaves its back side blank.
TEST_F(SequenceTest, reset_inside_a_job_carries_the_counters_and_breaks_the_sheet_on_new_paper) {
  // With two-sided printing, new paper after 3 sides skips the open back: the counter goes to 4
  // and the impressions from 3 to 5, up by the job's 2 copies. After 4 sides the sheet is already
  // full, so both counters stay, as they do on unchanged paper.
  const struct {
    const char* name;
    SHORT newPaper;
    DWORD sidesBefore;
    DWORD sidesAfter;
    DWORD impressionsAfter;
  } cases[] = {
      {"same_paper", 9, 3, 3, 3}, {"new_paper_odd", 8, 3, 4, 5}, {"new_paper_even", 8, 4, 4, 3}};
  for (const auto& c : cases) {
    ASSERT_NE(OpenRecord([](Rdr_Pdev* pdev) {
                pdev->Settings.DevMode.oemPrivate.nPaperSize = 9;
                pdev->Settings.DevMode.oemPrivate.nDuplex = 2;
                pdev->Settings.DevMode.oemPrivate.nCopies = 2;
              }),
              nullptr);
    Rdr_Pdev* oldPdev = pdev_;
    // A second record next to the open one, so that the carrying can be called directly. The
    // fixture's CloseRecord does not cover it, hence the separate DrvDisablePDEV at the end of the
    // loop.
    Rdr_Pdev* newPdev = Enable(nullptr);
    ASSERT_NE(newPdev, nullptr);
    newPdev->Settings.DevMode.oemPrivate.nPaperSize = c.newPaper;
    newPdev->Settings.DevMode.oemPrivate.nDuplex = 2;
    // Copies belong to the job: the reset's own count is not taken.
    newPdev->Settings.DevMode.oemPrivate.nCopies = 7;
    // These fields stand in for pages already printed. They and both paper sizes must be set
    // before the call, which compares the old paper with the new.
    oldPdev->byJobStarted = 1;
    oldPdev->dwSideCounter = c.sidesBefore;
    oldPdev->dwImpressions = 3;
    oldPdev->dwNoOutput = 1;
    Rdr_CarryJobState(oldPdev, newPdev);
    EXPECT_EQ(newPdev->dwSideCounter, c.sidesAfter) << c.name;
    EXPECT_EQ(newPdev->dwImpressions, c.impressionsAfter) << c.name;
    // The counters above already include the skipped side, so no break may be left pending, or the
    // next page would skip again.
    EXPECT_EQ(newPdev->dwSheetBreak, 0u) << c.name;
    EXPECT_EQ(newPdev->Settings.DevMode.oemPrivate.nPaperSize, c.newPaper)
        << "the page takes the new paper";
    EXPECT_EQ(newPdev->dwNoOutput, 1u);
    EXPECT_EQ(newPdev->Settings.DevMode.oemPrivate.nCopies, 2);
    DrvDisablePDEV(newPdev);
    CloseRecord();
  }
}

TEST(SmallServices, grey_levels_and_temporary_name_ids) {
  // The results fit weights of 0.30, 0.59 and 0.11 with the fraction dropped: 76.5 gives 76 for
  // full red, 150.45 gives 150 for full green, and blue at 100 gives 11.
  EXPECT_EQ(Rdr_RgbToGray(255, 255, 255), 255);
  EXPECT_EQ(Rdr_RgbToGray(0x1FF, 0, 0), 76) << "only the low byte counts";
  EXPECT_EQ(Rdr_RgbToGray(0, 255, 0), 150);
  EXPECT_EQ(Rdr_RgbToGray(0, 0, 100), 11);
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  ASSERT_NE(pdev, nullptr);
  pdev->dwDocJobId = 12;
  EXPECT_EQ(Spl_GetTempNameId(pdev), 12u);
  // dwDocJobId still holds 12, so the answer 7 shows that dwJobId goes first once it is set.
  pdev->dwJobId = 7;
  EXPECT_EQ(Spl_GetTempNameId(pdev), 7u);
  Rdr_FreePdev(pdev);
}

}  // namespace
