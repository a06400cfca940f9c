// Placeholder values of the sheet: paper and custom paper sizes, trays and
// media, binding, staple, punch, image shift, covers, perfect binding,
// offsets, slits and creases.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/custom_paper.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "common/per_page_list.h"
#include "render/device/paper_resolution.h"
#include "render/pjl/paper_rules.h"
#include "render/pjl/value_functions.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

// Sets printer job settings, expands single PJL placeholders such as %s{VAL(Binding),16,,} and
// compares the text with what the printer should read. SetUp starts a job first, so the settings
// and the model's config that the values are worked out from are in place. Most tests hand a table
// of cases to Check, which applies one change to the settings, expands one placeholder and puts
// the settings back. Changes to the config or to a paper row lie outside that, so a test that
// makes them has to manage them itself. Two results that look alike are kept apart: an empty text
// is a value, while "<dropped>" stands for a placeholder that gave none.
class PaperValuesTest : public PjlTest {
 protected:
  void SetUp() override {
    PjlTest::SetUp();
    StartJob();
  }
  // The paper-size row of the job's output paper.
  Cfg_PaperSizeRow* OutputPaperRow() {
    // The lookup's row is made writable because the binding test sets flags in it. The row belongs
    // to the model's tables, not to the job's settings, so a change to it lasts until it is undone
    // by hand.
    return const_cast<Cfg_PaperSizeRow*>(
        Cfg_FindPaperSize(config(), DMode_GetOutPaperSize(config(), settings())));
  }
  // One line of a table: set changes the settings, then placeholder is expanded and must equal
  // value. The function receives the live settings, not a copy, so it needs to write just the
  // fields that matter to the case.
  struct Case {
    const char* what;
    std::function<void(OEMDEV&)> set;
    const char* placeholder;
    const char* value;
  };
  // Runs each case against the settings as they stood before the call, so cases don't build on
  // each other and can be reordered. What a test puts into the settings or config before calling
  // Check holds for the whole table.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The full structure is copied because a case may write any field of it. The check below is
      // an EXPECT and not an ASSERT: an ASSERT would return on a mismatch, leaving the changed
      // settings in place for whatever runs next.
      OEMDEV saved = *settings();
      c.set(*settings());
      EXPECT_EQ(Expand(c.placeholder), c.value) << c.placeholder;
      *settings() = saved;
    }
  }
};

TEST_F(PaperValuesTest, binding_edge_and_its_automatic_position) {
  Cfg_PaperSizeRow* row = OutputPaperRow();
  ASSERT_NE(row, nullptr);
  // With BookletPrint at 0, the two rows with nDuplex 3 are the booklets their names describe as
  // made by the device.
  config()->BookletPrint = 0;
  // Binding 14 is the automatic one. Portrait gives LEFT and landscape TOP; the swap flag turns
  // portrait into TOP. With nDuplex 3 the same flag changes nothing: portrait is LEFT again and
  // landscape TOP. The other codes name an edge themselves, and both 1 and 16 give RIGHT.
  const struct {
    const char* what;
    BYTE binding;
    BYTE orientation;
    bool swapFlag;
    BYTE duplex;
    const char* edge;
  } cases[] = {
      {"auto, portrait", 14, 1, false, 1, "LEFT"},
      {"auto, portrait, swapped edge", 14, 1, true, 1, "TOP"},
      {"auto, landscape", 14, 2, false, 1, "TOP"},
      {"auto, landscape booklet by the device", 14, 2, true, 3, "TOP"},
      {"auto, portrait booklet by the device", 14, 1, true, 3, "LEFT"},
      {"right", 1, 1, false, 1, "RIGHT"},
      {"long edge right", 16, 1, false, 1, "RIGHT"},
      {"top", 6, 1, false, 1, "TOP"},
      {"left", 0, 1, false, 1, "LEFT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    settings()->nBinding = c.binding;
    settings()->nOrientation = c.orientation;
    settings()->nDuplex = c.duplex;
    // Extra[0] is on for every case, so the difference between LEFT and TOP for two portrait rows
    // comes from Extra[2] alone.
    row->Extra[0] = 1;
    row->Extra[2] = c.swapFlag ? 1 : 0;
    EXPECT_EQ(Expand("%s{VAL(Binding),16,,}"), c.edge);
  }
  // The flags were written into the model's paper row, which saving and restoring the job's
  // settings would not cover.
  row->Extra[0] = row->Extra[2] = 0;
}

// The image shift amounts: turned by their directions on models of the
// first kind; signed on models of the second (right and up positive, the
// printer taking down as positive), whatever the direction bytes hold.
TEST_F(PaperValuesTest, image_shift_amounts_by_the_kind_of_shift) {
  // Check restores the settings but not the config, so the kind of shift is saved here and put
  // back at the end.
  const int32_t saved = config()->ImageShiftType;
  // In the first row x is 15 with the right byte 0, so it becomes -15, while y stays 7 because the
  // down byte is 1. In the last row the kind is 2: x keeps its own sign as -15 and y turns from -7
  // to 7, although both direction bytes are 1.
  struct ShiftCase {
    int32_t type;
    SHORT x, y;
    BYTE right, down;
    const char* h;
    const char* v;
  } cases[] = {{1, 15, 7, 0, 1, "-15", "7"},
               {1, 15, 7, 1, 0, "15", "-7"},
               {2, 15, 7, 0, 0, "15", "-7"},
               {2, -15, -7, 1, 1, "-15", "7"}};
  for (const ShiftCase& c : cases) {
    config()->ImageShiftType = c.type;
    // Writes the same shift to the front and the back, so all four placeholders can be checked
    // from one pair of expected texts. It refers to the loop's current case and must therefore be
    // used within the same pass.
    const auto both = [&](OEMDEV& s) {
      for (OemDev_ImageShift* side : {&s.ImgShiftFronSide, &s.ImgShiftBackSide}) {
        side->nX = c.x;
        side->nY = c.y;
        side->byHShift = c.right;
        side->byVShift = c.down;
      }
    };
    Check({{"front h", both, "%s{VAL(ImgShiftMFP_FrontH),6,,}", c.h},
           {"front v", both, "%s{VAL(ImgShiftMFP_FrontV),6,,}", c.v},
           {"back h", both, "%s{VAL(ImgShiftMFP_BackH),6,,}", c.h},
           {"back v", both, "%s{VAL(ImgShiftMFP_BackV),6,,}", c.v}});
  }
  config()->ImageShiftType = saved;
}

// Codes and switches are tested together here: a code may be set and still have no effect because
// its switch is off, or be on and have no word of its own.
TEST_F(PaperValuesTest, finishing_words) {
  config()->StapleWidth = 1;
  config()->BookletPrint = 1;
  // The last two cases belong together: VAL(Copies) gives the number, while the same name asked
  // for through API is dropped.
  Check({
      {"punch off",
       [](OEMDEV& s) {
         // The count stays at 8, which gives "3" when punching is on, so OFF can come from the
         // switch alone.
         s.bPunch = 0;
         s.nPunchNum = 8;
       },
       "%s{VAL(HolePunch),3,,}", "OFF"},
      {"punch 3",
       [](OEMDEV& s) {
         // nPunchNum is a code and not the number of holes. Code 3 gives OFF even with punching
         // on, whereas code 8 gives "3" and code 14 gives "10".
         s.bPunch = 1;
         s.nPunchNum = 3;
       },
       "%s{VAL(HolePunch),3,,}", "OFF"},
      {"punch 8",
       [](OEMDEV& s) {
         s.bPunch = 1;
         s.nPunchNum = 8;
       },
       "%s{VAL(HolePunch),3,,}", "3"},
      {"punch 14",
       [](OEMDEV& s) {
         s.bPunch = 1;
         s.nPunchNum = 14;
       },
       "%s{VAL(HolePunch),3,,}", "10"},
      {"staple pitch 2",
       [](OEMDEV& s) {
         // Mode 6 staples at two points, and with StapleWidth on in the config the pitch is added
         // to the word: width 1 gives PITCH2.
         s.bStaple = 1;
         s.nStapleMode = 6;
         s.nStapleWidth = 1;
       },
       "%s{VAL(Staple),32,,}", "ANY2POINTPITCH2"},
      {"staple pitch 5",
       [](OEMDEV& s) {
         // Width 5 has no pitch word, so the whole staple value falls back to OFF although
         // stapling is on.
         s.bStaple = 1;
         s.nStapleMode = 6;
         s.nStapleWidth = 5;
       },
       "%s{VAL(Staple),32,,}", "OFF"},
      {"staple left",
       [](OEMDEV& s) {
         s.bStaple = 1;
         s.nStapleMode = 3;
       },
       "%s{VAL(Staple),32,,}", "LEFT1POINT"},
      {"centre staple",
       [](OEMDEV& s) {
         // The centre staple has a switch of its own and gives CENTER even while bStaple is 0.
         s.bStaple = 0;
         s.bCenterStapleFold = 1;
       },
       "%s{VAL(Staple),32,,}", "CENTER"},
      {"booklet", [](OEMDEV& s) { s.nDuplex = 3; }, "%s{VAL(Duplex),3,,}", "ON"},
      {"one-sided", [](OEMDEV& s) { s.nDuplex = 1; }, "%s{VAL(Duplex),3,,}", "OFF"},
      {"copies offset",
       [](OEMDEV& s) {
         // The value is "1" and not the 5 stored in Offset_SortOnCopies, so that count must not
         // leak into this placeholder.
         s.bOffset_SortOn = 2;
         s.bOffset_SortOnSheetsCopies = 1;
         s.Offset_SortOnCopies = 5;
       },
       "%s{VAL(CopiesOffset),4,,}", "1"},
      {"sheets offset, collated",
       [](OEMDEV& s) {
         // With collation on, the sheet offset is the stored count, here 4.
         s.bCollate = 1;
         s.bOffset_SortOn = 1;
         s.Offset_SortOnCopies = 4;
       },
       "%s{VAL(SheetsOffset),4,,}", "4"},
      {"sheets offset, relayed copies",
       [](OEMDEV& s) {
         // With collation off and copies relayed, the offset follows the number of copies instead,
         // here 6.
         s.bCollate = 0;
         s.bOffset_SortOffCopiesRelay = 1;
         s.nCopies = 6;
       },
       "%s{VAL(SheetsOffset),4,,}", "6"},
      {"inserted pages", [](OEMDEV& s) { s.CoverMFP.nPIFCoverNum = 1; }, "%s{VAL(PIFrontPage),4,,}",
       ""},
      {"inserted pages 3", [](OEMDEV& s) { s.CoverMFP.nPIFCoverNum = 3; },
       "%s{VAL(PIFrontPage),4,,}", "3"},
      {"top slit",
       [](OEMDEV& s) {
         // The two units are separate fields with different numbers, so reading the millimetre
         // field for the inch placeholder would show up as 12.
         s.nTopSlitPostionMM = 12;
         s.nTopSlitPostionIN = 47;
       },
       "%s{VAL(TopSlitPostionI),4,,}", "47"},
      {"crease", [](OEMDEV& s) { s.nCrease_For_Pos_MM = -3; }, "%s{VAL(Crease_for_PosM),4,,}",
       "-3"},
      {"divide", [](OEMDEV& s) { s.nPageLoopNum = 20; }, "%s{VAL(DivideFinish),4,,}", "20"},
      {"tab shift off",
       [](OEMDEV& s) {
         // The width is left at 13 to show that the switch empties the value. The result is an
         // empty text and not a dropped placeholder.
         s.bTABImageShift = 0;
         s.nTABWidth_mm = 13;
       },
       "%s{VAL(TISInfo),4,,}", ""},
      {"tab shift",
       [](OEMDEV& s) {
         s.bTABImageShift = 1;
         s.nTABWidth_mm = 13;
       },
       "%s{VAL(TISInfo),4,,}", "13"},
      {"copies", [](OEMDEV& s) { s.nCopies = 999; }, "%s{VAL(Copies),4,,}", "999"},
      {"API form", [](OEMDEV&) {}, "%s{API(Copies),4,,}", "<dropped>"},
  });
}

// The PBTray value is the tray's name followed by three words for its media. NOSET fills each
// place without a known word, so the text has four parts in all the cases with perfect binding on.
TEST_F(PaperValuesTest, perfect_binding) {
  config()->MediaTypeDetail = 1;
  Check({
      {"off", [](OEMDEV& s) { s.bPerfectBinding = 0; }, "%s{VAL(PBTray),48,,}", ""},
      {"inserter tray",
       [](OEMDEV& s) {
         // Cover tray numbers are mapped to names and not printed: 25 is PITRAY5, 31 is PBTRAY and
         // 2 is TRAY2.
         s.bPerfectBinding = 1;
         s.nCoverTray = 25;
       },
       "%s{VAL(PBTray),48,,}", "PITRAY5,NOSET,NOSET,NOSET"},
      {"perfect-binding tray",
       [](OEMDEV& s) {
         s.bPerfectBinding = 1;
         s.nCoverTray = 31;
       },
       "%s{VAL(PBTray),48,,}", "PBTRAY,NOSET,NOSET,NOSET"},
      {"tray with its media",
       [](OEMDEV& s) {
         s.bPerfectBinding = 1;
         s.nCoverTray = 2;
         // Tray 2 finds its media in record 1, by position and without nValue being set. Colour 99
         // has no word and gives NOSET.
         s.PTInfoEach[1].nPaperType2 = 262;
         s.PTInfoEach[1].nPaperWeight = 2;
         s.PTInfoEach[1].nPaperColor = 99;
       },
       "%s{VAL(PBTray),48,,}", "TRAY2,THICK,NORMAL,NOSET"},
      {"a tray without a record",
       [](OEMDEV& s) {
         // The tray keeps its name even when there is no media to report; just the three media
         // words become NOSET.
         s.bPerfectBinding = 1;
         s.nCoverTray = 15;
       },
       "%s{VAL(PBTray),48,,}", "TRAY15,NOSET,NOSET,NOSET"},
      // The bypass tray (32) is the model's tray of bin 4, not the binder's.
      {"bypass tray with its media",
       [](OEMDEV& s) {
         s.bPerfectBinding = 1;
         s.nCoverTray = 32;
         // The bypass tray's record is found by its nValue of 4 and not by its place. Clearing the
         // others first makes sure that record 5 is the one that matches.
         for (OemDev_PaperTypeInfo& record : s.PTInfoEach) record.nValue = 0;
         s.PTInfoEach[5].nValue = 4;
         s.PTInfoEach[5].nPaperType2 = 262;
         s.PTInfoEach[5].nPaperWeight = 2;
         s.PTInfoEach[5].nPaperColor = 99;
       },
       "%s{VAL(PBTray),48,,}", "MANUALFEED,THICK,NORMAL,NOSET"},
      {"bypass tray without a record",
       [](OEMDEV& s) {
         s.bPerfectBinding = 1;
         s.nCoverTray = 32;
         // With every nValue at 0 nothing matches bin 4, so the media words are NOSET while the
         // tray is still MANUALFEED.
         for (OemDev_PaperTypeInfo& record : s.PTInfoEach) record.nValue = 0;
       },
       "%s{VAL(PBTray),48,,}", "MANUALFEED,NOSET,NOSET,NOSET"},
      {"a number no tray has",
       [](OEMDEV& s) {
         // Unlike tray 15, number 40 has no name of its own and is reported as PBTRAY.
         s.bPerfectBinding = 1;
         s.nCoverTray = 40;
       },
       "%s{VAL(PBTray),48,,}", "PBTRAY,NOSET,NOSET,NOSET"},
      {"mode",
       [](OEMDEV& s) {
         s.bPerfectBinding = 1;
         s.nCoverMode = 3;
       },
       "%s{VAL(PBMode),8,,}", "2IN1"},
      {"mode blank",
       [](OEMDEV& s) {
         s.bPerfectBinding = 1;
         s.nCoverMode = 0;
       },
       "%s{VAL(PBMode),8,,}", "BLANK"},
      {"duplex",
       [](OEMDEV& s) {
         s.bPerfectBinding = 1;
         s.bCoverDuplex = 1;
       },
       "%s{VAL(PBDuplex),3,,}", "ON"},
      {"spine",
       [](OEMDEV& s) {
         s.bPerfectBinding = 1;
         s.nSpinWidth_mm = 21;
       },
       "%s{VAL(PBSpin),4,,}", "21"},
  });
}

TEST_F(PaperValuesTest, trays_and_media) {
  // The media placeholders depend on this config switch. The end of the test turns it off and
  // expects the weight to be dropped.
  config()->MediaTypeDetail = 1;
  // The number of the automatic tray is asked for and not written as a constant, so the case holds
  // whatever number is in use.
  int autoTray = Pjl_AutoTrayId();
  Check({
      {"in tray", [](OEMDEV& s) { s.nDefaultSource = 258; }, "%s{VAL(InTray),32,,}", "TRAY2"},
      {"unknown tray", [](OEMDEV& s) { s.nDefaultSource = 999; }, "%s{VAL(InTray),32,,}", ""},
      {"media type", [](OEMDEV& s) { s.nMediaType = 2; }, "%s{VAL(MediaType),32,,}",
       "TRANSPARENCY"},
      {"weight of the tray",
       [](OEMDEV& s) {
         s.nDefaultSource = 257;
         // The record is tied to the tray by nValue: source 257 picks the record holding 257.
         // Source 999 matches none, which drops the weight, while the tray name itself for 999 is
         // an empty text.
         s.PTInfoEach[0].nValue = 257;
         s.PTInfoEach[0].nPaperWeight = 1;
       },
       "%s{VAL(MediaWeight),32,,}", "THIN"},
      {"weight of a tray without a record", [](OEMDEV& s) { s.nDefaultSource = 999; },
       "%s{VAL(MediaWeight),32,,}", "<dropped>"},
      {"colour of the automatic tray",
       [autoTray](OEMDEV& s) {
         // The automatic tray takes its media from PTInfoAuto and not from the PTInfoEach records.
         s.nDefaultSource = static_cast<SHORT>(autoTray);
         s.PTInfoAuto.nPaperColor = 2;
       },
       "%s{VAL(MediaColor),32,,}", "YELLOW"},
      {"output tray", [](OEMDEV& s) { s.nOutBin = 3; }, "%s{VAL(OutputTray),32,,}",
       "FINISHERTRAY2"},
      {"front cover tray of the document",
       [](OEMDEV& s) {
         // This special number makes the cover follow the document's own source, so 1002 gives
         // PITray2 for the cover as well.
         s.nFrontCoverTray = PJL_TRAY_OF_DOCUMENT;
         s.nDefaultSource = 1002;
       },
       "%s{VAL(FrontCoverTray),32,,}", "PITray2"},
      {"unknown back cover tray", [](OEMDEV& s) { s.nBackCoverTray = 12345; },
       "%s{VAL(BackCoverTray),32,,}", "<dropped>"},
      {"front cover media",
       [](OEMDEV& s) {
         // The cover's media come from the record of the cover's tray, here number 260, and not
         // from that of the document. A cover tray without a record gives NOSET, where the
         // document's weight would be dropped.
         s.nFrontCoverTray = 260;
         s.PTInfoEach[3].nValue = 260;
         s.PTInfoEach[3].nPaperType2 = 258;
         s.PTInfoEach[3].nPaperPrePunched = 1;
       },
       "%s{VAL(FCTrayMediaType),32,,}", "ENVELOPE"},
      {"front cover pre-punched",
       [](OEMDEV& s) {
         s.nFrontCoverTray = 260;
         s.PTInfoEach[3].nValue = 260;
         s.PTInfoEach[3].nPaperPrePunched = 1;
       },
       "%s{VAL(FCTrayMediaPrePunched),3,,}", "ON"},
      {"back cover without media", [](OEMDEV& s) { s.nBackCoverTray = 999; },
       "%s{VAL(BCTrayMediaType),32,,}", "NOSET"},
      {"entry paper name",
       [](OEMDEV& s) {
         // A name counts once its index is not 0; the next case sets the index to 0 and the
         // placeholder is dropped. The double quotes inside the name are taken out, since in PJL
         // they would end a quoted string.
         s.TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex = 2;
         std::u16string name = u"Letterhead \"blue\"";
         std::copy(name.begin(), name.end(),
                   s.TrayEntryNameSetInfo.InTaryEntryName.szValueEntryName);
       },
       "%s{VAL(UserMediaName),128,UTF8,}", "Letterhead blue"},
      {"no entry paper name",
       [](OEMDEV& s) { s.TrayEntryNameSetInfo.PBTaryEntryName.nEntryNameIndex = 0; },
       "%s{VAL(PBUserMediaName),128,UTF8,}", "<dropped>"},
  });
  config()->MediaTypeDetail = 0;
  EXPECT_EQ(Expand("%s{VAL(MediaWeight),32,,}"), "<dropped>");
}

TEST_F(PaperValuesTest, paper_sizes_within_the_custom_limits) {
  // The config holds two sets of limits with similar names. Both minimums are set to 100, so the
  // expected lower bound doesn't depend on which of them is the stricter.
  config()->UserPaperWidthMin = config()->UserPaperLengthMin = 100;
  config()->UserPaperMinWidth = config()->UserPaperMinLength = 100;
  settings()->nOutPaperSize = CFG_PAPER_ID_USER;
  settings()->sizOutUserDefPaperMM = {210, 99};
  // 210 mm is 8.268 inches, written as 827 hundredths of an inch; the M placeholder gives the
  // millimetres unchanged. The length of 99 is raised to the minimum of 100.
  EXPECT_EQ(Expand("%s{VAL(CustomPaperWidthI),6,,}"), "827");
  EXPECT_EQ(Expand("%s{VAL(CustomPaperWidthM),6,,}"), "210");
  EXPECT_EQ(Expand("%s{VAL(CustomPaperHeightM),6,,}"), "100") << "below the smallest length";
  settings()->sizOutUserDefPaperMM = {9999, 2970};
  // A width above the limits is lowered to the smaller of the two maximums. The expected text is
  // built from the config because the maximums belong to the model.
  EXPECT_EQ(
      Expand("%s{VAL(CustomPaperWidthM),6,,}"),
      std::to_string(std::min<int>(config()->UserPaperWidthMax, config()->UserPaperMaxWidth)));
}

// The custom paper lines: number 0 is the job's paper, numbers 1 and up the
// papers of the job's list.
TEST_F(PaperValuesTest, custom_paper_lines) {
  auto* list = Pjl_GetCustomPaperList(pdev_);
  // Two user papers and one device paper make three entries. Number n of the lines is entry n - 1,
  // so number 2 reads Entries[1] and number 3 reads Entries[2].
  list->nUserCount = 2;
  list->nDeviceCount = 1;
  Cfg_CustomPaperEntry& user = list->Entries[1];
  user.wPaperId = 513;
  user.nWidth = 210000;
  user.nLength = 297000;
  user.wValue = 1;  // entered in inches
  Cfg_CustomPaperEntry& device = list->Entries[2];
  device.wPaperId = 521;
  device.nWidth = 100000;
  device.nLength = 9999000;
  std::u16string name = u"Banner";
  std::copy(name.begin(), name.end(), device.szName);

  settings()->byUnitInUserDefPaper = 0;
  settings()->nOutPaperSize = 9;
  pdev_->wCustomPaperNumber = 0;
  std::string line =
      Expand("%s{VAL(CustomPaperNo),2,,}") + " " + Expand("%s{VAL(CustomPaperUnit),2,,}");
  EXPECT_EQ(line, "0 M");

  pdev_->wCustomPaperNumber = 2;
  EXPECT_EQ(Expand("%s{VAL(CustomPaperNo),2,,}"), "2");
  EXPECT_EQ(Expand("%s{VAL(CustomPaperUnit),2,,}"), "I");
  // Entry sizes are in thousandths of a millimetre. A paper entered in inches is written in
  // thousandths of an inch: 210000 is 210 mm, or 8.268 inches, so 8268.
  EXPECT_EQ(Expand("%s{VAL(CustomPaperWidth),6,,}"), "8268");
  EXPECT_EQ(Expand("%s{VAL(CustomPaperHeight),6,,}"), "11693");

  pdev_->wCustomPaperNumber = 3;
  // The printed number comes from the paper's id and not from its place in the list: paper 521 is
  // number 10 although it is third. Its width of 100000, or 100 mm, is written in tenths of a
  // millimetre as 1000.
  EXPECT_EQ(Expand("%s{VAL(CustomPaperNo),2,,}"), "10");
  EXPECT_EQ(Expand("%s{VAL(CustomPaperWidth),6,,}"), "1000");
  DWORD minimum[2], maximum[2];
  Rdr_GetUserPaperLimits(config(), minimum, maximum);
  EXPECT_EQ(Expand("%s{VAL(CustomPaperHeight),6,,}"), std::to_string(maximum[1]))
      << "a length is held to the longest custom length";

  pdev_->wCustomPaperNumber = 4;
  EXPECT_EQ(Expand("%s{VAL(CustomPaperNo),2,,}"), "<dropped>") << "past the list";

  // The device's paper as the job's paper: its name and number.
  settings()->nPaperSize = 521;
  // With SetCustomPaper_Device on, id 521 gives the size name CUSTOMPAPER10, the same 10 as in the
  // custom paper lines. Going back to id 9 gives A4 and drops the name, so no name of an earlier
  // paper stays behind.
  settings()->nOutPaperSize = 521;
  config()->SetCustomPaper_Device = 1;
  EXPECT_EQ(Expand("%s{VAL(OutPaperSize),32,,}"), "CUSTOMPAPER10");
  EXPECT_EQ(Expand("%s{VAL(CustomPaperNameString),36,UTF8,}"), "Banner");
  settings()->nPaperSize = settings()->nOutPaperSize = 9;
  EXPECT_EQ(Expand("%s{VAL(OutPaperSize),32,,}"), "A4");
  EXPECT_EQ(Expand("%s{VAL(CustomPaperNameString),36,UTF8,}"), "<dropped>");
}

TEST_F(PaperValuesTest, effective_orientation) {
  config()->BookletPrint = 1;
  // The columns are not in the order one expects: bNup comes after layoutMode, away from nup. A
  // booklet, nup code 1 or a layout each turns orientation 1 into 2. Nup code 1 together with a
  // layout turns twice and ends at 1 again. Layout mode 7 doesn't turn, and orientation 5 stays as
  // it is.
  const struct {
    BYTE duplex, nup, layout, layoutMode;
    BYTE bNup;
    int orientation;
    int effective;
  } cases[] = {
      {1, 0, 0, 0, 0, 1, 1}, {1, 0, 0, 0, 0, 2, 2}, {3, 0, 0, 0, 0, 1, 2}, {1, 1, 0, 0, 1, 1, 2},
      {1, 2, 0, 0, 1, 1, 1}, {1, 6, 0, 0, 1, 5, 5}, {1, 8, 1, 0, 1, 1, 1}, {1, 0, 1, 0, 0, 1, 2},
      {1, 1, 1, 0, 1, 1, 1}, {1, 0, 1, 7, 0, 2, 2},
  };
  for (const auto& c : cases) {
    // Each case writes all five fields it depends on, so nothing is carried over from the case
    // before.
    OEMDEV& s = *settings();
    s.nDuplex = c.duplex;
    s.bNup = c.bNup;
    s.nNup = c.nup;
    s.bLayout = c.layout;
    s.nLayoutMode = c.layoutMode;
    // The byte values are cast to int in the message, as a stream would print them as characters.
    EXPECT_EQ(Pjl_EffectiveOrientation(config(), c.orientation, &s), c.effective)
        << int(c.duplex) << " " << int(c.nup) << " " << int(c.layout);
  }
}

TEST_F(PaperValuesTest, chapter_pages_follow_the_inserted_sheets) {
  // The row stands for a tab sheet with text at page 3. It and the list are locals, so the device
  // may point at them only while this test runs.
  Pop_PerPageRow row{};
  std::u16string pages = u"3";
  std::copy(pages.begin(), pages.end(), row.szPageNumber);
  row.fgUseTabPaper = 1;
  row.TabText.szText[0] = u'T';
  Pop_PerPageList list{};
  list.Head.nRowCount = 1;
  list.pRows = &row;
  config()->PPS_TabPaperSetting = 0;
  std::u16string chapters = u"2,5";
  std::copy(chapters.begin(), chapters.end(), settings()->szChapterPage);
  EXPECT_EQ(Expand("%s{VAL(Chapter),255,,}"), "2,5") << "without a list";
  Rdr_PdevLive* live = Rdr_LiveOf(pdev_);
  Rdr_SetSlot(pdev_->pPjlPerPageList, live->pPjlPerPageList, &list);
  // The tab sheet at page 3 adds a sheet before page 5, which becomes 6; page 2 comes before it
  // and stays 2.
  EXPECT_EQ(Expand("%s{VAL(Chapter),255,,}"), "2,6");
  // With a limit of 3 the list is cut to whole entries: the result is "2", with no comma left at
  // its end.
  EXPECT_EQ(Expand("%s{VAL(Chapter),3,,}"), "2");
  // The slot is emptied before row and list go out of scope, or the device would keep a pointer to
  // dead stack memory.
  Rdr_SetSlot(pdev_->pPjlPerPageList, live->pPjlPerPageList, static_cast<void*>(nullptr));
}

}  // namespace
}  // namespace quarten_test
