// What a reset of the device record inside a job hands to the new record:
// the copies every page of the job carries, read back from the job, and the
// table that says for each field of the sheet and job state whether it goes
// along.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/core/carried_state.h"
#include "render/core/page_geometry.h"
#include "tests/render/core/sequence/page_marks.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace carried_state_test {

using sequence_test::DecodeJob;
using sequence_test::KeepJob;
using sequence_test::MarkPage;
using sequence_test::SequenceTest;

class CarriedStateTest : public SequenceTest {};

// An A4 page of the job's copies and collation in the given orientation, as
// the application's DEVMODE gives it to each record.
void JobSettings(Rdr_Pdev* pdev, WORD copies, bool collate, BYTE orientation) {
  OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
  o.nPaperSize = 9;
  o.sizPaper.cx = 2100;
  o.sizPaper.cy = 2970;
  o.nOrientation = orientation;
  o.nDefaultSource = 257;
  o.nScale = 100;
  o.nCopies = copies;
  o.bCollate = collate ? 1 : 0;
  DEVMODEW& pub = pdev->Settings.DevMode.dmPublic;
  pub.dmCopies = static_cast<SHORT>(copies);
  pub.dmCollate = collate ? 1 : 0;
  pub.dmOrientation = orientation;
  Rdr_ComputePageGeometry(&pdev->Geometry[0], nullptr, Rdr_GetSettings(pdev), orientation);
  pdev->Geometry[1] = pdev->Geometry[0];
  pdev->Geometry[2] = pdev->Geometry[0];
}

// Four pages, the last one landscape when `turn` is set (reached through a
// reset of the record, as an application's ResetDC does): every EndPage of
// the job carries the copies of the first.
TEST_F(CarriedStateTest, every_page_keeps_the_job_copies_across_a_reset) {
  struct Case {
    WORD copies;
    bool collate;
    bool turn;
  };
  std::vector<Case> cases;
  for (WORD copies : {1, 3})
    for (bool collate : {false, true})
      for (bool turn : {false, true}) cases.push_back({copies, collate, turn});
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.copies) + (c.collate ? " collated" : " uncollated") +
                 (c.turn ? ", page 4 landscape" : ""));
    ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) { JobSettings(pdev, c.copies, c.collate, 1); }),
              nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    for (int page = 1; page <= 4; ++page) {
      if (page == 4 && c.turn) {
        ASSERT_NE(ResetRecord([&](Rdr_Pdev* next) { JobSettings(next, c.copies, c.collate, 2); }),
                  nullptr);
      }
      Page([&] { MarkPage(pdev_, page, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy); });
    }
    const auto bytes = EndDoc();
    KeepJob(bytes, ++number);
    const auto job = DecodeJob(bytes);
    const auto ends = xl::FindAll(job.ops, "EndPage");
    ASSERT_EQ(ends.size(), 4u);
    // Collated copies are the printer's to make: it is told the count on
    // every page, as it is without collation.
    for (size_t i = 0; i < ends.size(); ++i)
      EXPECT_EQ(ends[i]->Int("PageCopies"), c.copies) << "page " << i + 1;
    CloseRecord();
  }
}

std::string KindName(Rdr_CarryKind kind) {
  switch (kind) {
    case RDR_CARRY_COPY:
      return "copy";
    case RDR_CARRY_COPY_IN_JOB:
      return "copy in job";
    case RDR_CARRY_MOVE:
      return "move";
    case RDR_CARRY_DERIVED:
      return "derived";
    case RDR_CARRY_OWN:
      return "own";
    case RDR_CARRY_RESERVED:
      return "reserved";
  }
  return "?";
}

// The table in full, so that a change of what a reset hands on is a
// decision a reviewer sees.
TEST(CarriedFields, the_table_lists_what_a_reset_hands_on) {
  const std::vector<std::string> expected = {
      "wSheetPosition: copy",
      "reserved_37790: reserved",
      "dwSheetBegun: copy",
      "CellOrigins: copy",
      "lCellWidth: copy",
      "lCellHeight: copy",
      "lCellScaleX: copy",
      "lCellScaleY: copy",
      "lContentWidth: copy",
      "lContentHeight: copy",
      "lCentreX: copy",
      "lCentreY: copy",
      "pCellOrder: move",
      "lCompression: own",
      "dwJpegSampling: own",
      "dwJpegQuality: own",
      "dwPhaseSpare1: own",
      "dwHold: copy",
      "dwAssembly: copy",
      "pPageStore: move",
      "pJobStore: move",
      "pJobParts: move",
      "dwJobPartCount: move",
      "pPageParts: move",
      "dwPagePartCount: move",
      "wMediaSource: copy",
      "wMediaType: copy",
      "byLastDuplex: copy",
      "reserved_38013: reserved",
      "wLastEndCopies: copy",
      "byLastDuplexWritten: copy",
      "reserved_38017: reserved",
      "dwImpressions: copy",
      "dwSideCounter: copy",
      "nPageOriginX: own",
      "nPageOriginY: own",
      "byFirstCellOrientation: copy",
      "byFirstCellRotate180: copy",
      "byJobStarted: copy",
      "byPrologueSaved: move",
      "Binding: copy",
      "dwSheetBreak: derived",
      "dwDocJobId: copy",
      "wSheetOrientation: copy",
      "bySheetOrientation: copy",
      "reserved_38067: reserved",
      "dwSheetCountAtAssembly: own",
      "dwHostTabCounter: copy",
      "reserved_38076: reserved",
      "dwLastTab1: copy",
      "dwLastTab2: copy",
      "pPerPageList: move",
      "TabProc: copy",
      "TabSaved: copy",
      "dwTabRow: copy",
      "wPageCopyOverride: copy",
      "szHostId: copy",
      "reserved_38153: reserved",
      "dwOverlayStream: own",
      "dwNoOutput: copy",
      "wInterimScratch: own",
      "wInterimItem: own",
      "hOverlayFile: own",
      "szDate: copy",
      "reserved_38181: reserved",
      "dwSharedWmkCount: own",
      "pSharedWmks: own",
      "dwUserWmkCount: own",
      "pUserWmks: own",
      "dwWmkOrderCount: own",
      "pWmkOrder: own",
      "dwDiscard: copy",
      "dwTileWidth: copy in job",
      "dwTileHeight: copy in job",
  };
  std::vector<std::string> listed;
  for (const Rdr_CarriedField& field : kRdrCarriedFields)
    listed.push_back(std::string(field.pszName) + ": " + KindName(field.kind));
  EXPECT_EQ(listed, expected);
}

}  // namespace carried_state_test
