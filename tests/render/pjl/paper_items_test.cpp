// Header items of the sheet: which rows of a group the header writes for the
// paper and trays, layout and duplex, covers and every finishing option.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/custom_paper.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "render/pjl/job_header.h"
#include "render/pjl/paper_rules.h"
#include "render/pjl/value_functions.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

// A case pairs a change to the job settings and the device configuration with the text the header
// must then write. The rows are the choices offered for the group. Each row written ends in a
// newline, and an empty text means that the group is left out, which differs from writing its OFF
// row.
class PaperItemsTest : public PjlTest {
 protected:
  using Case = ItemCase;
  void Check(const std::string& group, const std::vector<std::string>& rows,
             const std::vector<Case>& cases) {
    CheckItem(group, rows, cases);
  }
};

TEST_F(PaperItemsTest, layout_and_duplex) {
  Check("Nup", {"2up", "4up", "6up", "9up", "16up"},
        {
            {"off",
             [](OEMDEV& s, auto&) {
               // The switch is off, so the index, which alone would select 2up, has no effect.
               s.bNup = 0;
               s.nNup = 1;
             },
             ""},
            {"2up",
             [](OEMDEV& s, auto&) {
               s.bNup = 1;
               // nNup is an index and not the number of pages: 1 selects 2up and 5 selects 16up.
               s.nNup = 1;
             },
             "2up\n"},
            {"16up",
             [](OEMDEV& s, auto&) {
               s.bNup = 1;
               s.nNup = 5;
             },
             "16up\n"},
            {"poster",
             [](OEMDEV& s, auto&) {
               s.bNup = 1;
               // Poster has no row of its own, and no other row may be written in its place.
               s.nNup = 8;
             },
             ""},
            {"unknown",
             [](OEMDEV& s, auto&) {
               s.bNup = 1;
               // An index without a layout writes nothing; it does not fall back to a neighbouring
               // row.
               s.nNup = 6;
             },
             ""},
        });
  Check("Duplex", {"DuplexON", "DuplexOFF"},
        {
            {"booklet by the device",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               // The device makes the booklet itself, so duplex is reported as off. The same
               // settings produce LayoutBooklet4in1 in the Layout group below.
               s.nDuplex = 3;
               c.BookletPrint = 0;
             },
             "DuplexOFF\n"},
            {"booklet by the driver",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               // With BookletPrint set the driver arranges the booklet, and the printer just has
               // to print on both sides.
               s.nDuplex = 4;
               c.BookletPrint = 1;
             },
             "DuplexON\n"},
            {"one-sided", [](OEMDEV& s, auto&) { s.nDuplex = 1; }, "DuplexOFF\n"},
            {"two-sided", [](OEMDEV& s, auto&) { s.nDuplex = 2; }, "DuplexON\n"},
        });
  std::vector<std::string> layoutRows = {"LayoutNormal",  "LayoutBooklet4in1", "LayoutAdhesive",
                                         "LayoutRpt2in1", "TwoRepeatR_L",      "TwoRepeatR_R",
                                         "TwoRepeatR_U",  "TwoRepeatR_D",      "LayoutNormal2in1"};
  Check("Layout", layoutRows,
        {
            {"booklet by the device",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               // The booklet row appears although bLayout is 0, so the duplex mode alone can
               // decide the layout.
               s.bLayout = 0;
               s.nDuplex = 3;
               c.BookletPrint = 0;
             },
             "LayoutBooklet4in1\n"},
            {"booklet by the driver",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               // The driver arranges these pages, so the printer is told of a normal layout and
               // does not arrange them a second time.
               s.bLayout = 0;
               s.nDuplex = 3;
               s.bMusenToji = 0;
               c.BookletPrint = 1;
             },
             "LayoutNormal\n"},
            {"glued",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               s.bLayout = 0;
               s.nDuplex = 3;
               // This flag is the sole difference from the case before, and it turns LayoutNormal
               // into LayoutAdhesive.
               s.bMusenToji = 1;
               c.BookletPrint = 1;
             },
             "LayoutAdhesive\n"},
            {"repeat down",
             [](OEMDEV& s, auto&) {
               s.bLayout = 1;
               // With bLayout set, the layout comes from nLayoutMode, here 5 for the repeat
               // downwards.
               s.nLayoutMode = 5;
             },
             "TwoRepeatR_D\n"},
            {"two in one",
             [](OEMDEV& s, auto&) {
               s.bLayout = 1;
               // Mode 0 is a real layout once bLayout is set, so it must not be taken to mean off.
               s.nLayoutMode = 0;
             },
             "LayoutNormal2in1\n"},
        });
  Check("Rotate180", {"Rotate180_ON", "Rotate180_OFF"},
        {
            {"by the driver",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               // With the switch at 1 neither row is written, not even Rotate180_OFF, although the
               // job asks for rotation.
               c.Rotate180 = 1;
               s.bRotate180 = 1;
             },
             ""},
            {"by the printer",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               // At 2 the rotation is the printer's task, and the job's flag selects the row.
               c.Rotate180 = 2;
               s.bRotate180 = 1;
             },
             "Rotate180_ON\n"},
        });
  Check("ImageShift", {"ImageShiftOFF", "ImgShiftMFP_Printer", "ImgShiftMFP_Driver"},
        {
            {"by the driver",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               // The driver shifts the image, so the group is left out whole. Compare the next
               // case, where the printer is responsible and must be told that the shift is off.
               c.ImageShiftPrint = 1;
               s.bImgShift = 1;
             },
             ""},
            {"off",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               c.ImageShiftPrint = 0;
               s.bImgShift = 0;
             },
             "ImageShiftOFF\n"},
            {"printer's setting",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               c.ImageShiftPrint = 0;
               // The job's setting of 1 selects the printer's values because the device offers
               // this choice.
               c.ImageShift_SwitchSetup = 1;
               s.bImgShift = 1;
               s.nImgShiftSetting = 1;
             },
             "ImgShiftMFP_Printer\n"},
            {"driver's setting",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               c.ImageShiftPrint = 0;
               // The same setting of 1 has no effect when the device does not offer the choice,
               // and the driver's values are named.
               c.ImageShift_SwitchSetup = 0;
               s.bImgShift = 1;
               s.nImgShiftSetting = 1;
             },
             "ImgShiftMFP_Driver\n"},
        });
}

TEST_F(PaperItemsTest, finishing) {
  Check("Staple", {"StapleOFF", "OneStapleLeftTop", "TwoStaplesTop"},
        {
            {"off",
             [](OEMDEV& s, auto&) {
               // The mode is a valid one, yet the cleared switch decides.
               s.bStaple = 0;
               s.nStapleMode = 3;
             },
             "StapleOFF\n"},
            {"a table row",
             [](OEMDEV& s, auto&) {
               s.bStaple = 1;
               // The row comes from a lookup by mode number; 7 stands for two staples at the top.
               s.nStapleMode = 7;
             },
             "TwoStaplesTop\n"},
            {"no table row",
             [](OEMDEV& s, auto&) {
               s.bStaple = 1;
               // A mode that the lookup does not know ends as StapleOFF, so the group still gets a
               // row.
               s.nStapleMode = 99;
             },
             "StapleOFF\n"},
        });
  Check("StapleWidth", {"StapleWidthNarrow", "StapleWidthMidlle", "StapleWidthWide"},
        {
            {"narrow",
             [](OEMDEV& s, auto&) {
               s.bStaple = 1;
               s.nStapleMode = 5;
               // The width numbers run against the order of the rows: 2 is narrow and 1 is middle.
               s.nStapleWidth = 2;
             },
             "StapleWidthNarrow\n"},
            {"middle",
             [](OEMDEV& s, auto&) {
               s.bStaple = 1;
               s.nStapleMode = 7;
               s.nStapleWidth = 1;
             },
             "StapleWidthMidlle\n"},
            {"one staple",
             [](OEMDEV& s, auto&) {
               s.bStaple = 1;
               // Mode 3 is a single staple, which has no distance to another one, so the width is
               // ignored.
               s.nStapleMode = 3;
               s.nStapleWidth = 1;
             },
             ""},
        });
  std::vector<std::string> finishRows = {"FinishNone",      "FinishLeft1Point", "FinishRight1Point",
                                         "FinishAny2Point", "CenterStaple",     "CenterStaple4P"};
  Check("Finish", finishRows,
        {
            {"two points",
             [](OEMDEV& s, auto&) {
               // The Finish group reads the same staple fields as Staple but sorts them by number
               // of points and side; mode 6 falls under any two points.
               s.bStaple = 1;
               s.nStapleMode = 6;
             },
             "FinishAny2Point\n"},
            {"centre",
             [](OEMDEV& s, auto&) {
               s.bStaple = 1;
               // Mode 8 selects the centre staple through the ordinary staple switch, without the
               // saddle fold.
               s.nStapleMode = 8;
             },
             "CenterStaple\n"},
            {"saddle of four",
             [](OEMDEV& s, auto&) {
               // The saddle fold counts even with bStaple off, and nCenterStapleCount of 1 selects
               // the row for four points.
               s.bStaple = 0;
               s.bCenterStapleFold = 1;
               s.nCenterStapleCount = 1;
             },
             "CenterStaple4P\n"},
            {"none",
             [](OEMDEV& s, auto&) {
               // FinishNone requires both switches to be off, since either one alone brings a
               // finishing row.
               s.bStaple = 0;
               s.bCenterStapleFold = 0;
             },
             "FinishNone\n"},
        });
  std::vector<std::string> punchRows = {"HolePunchOFF", "TwoHoles", "ThreeHoles", "FourHoles",
                                        "StreamHoles"};
  Check("HolePunch", punchRows,
        {
            {"negative",
             [](OEMDEV& s, auto&) {
               s.bPunch = 1;
               // The cast stores -1 as the byte 255. It must end as HolePunchOFF and not select a
               // row.
               s.nPunchNum = static_cast<BYTE>(-1);
             },
             "HolePunchOFF\n"},
            {"two",
             [](OEMDEV& s, auto&) {
               s.bPunch = 1;
               // Hole numbers stand for variants, not for a count of holes: 1 gives two holes, 7
               // three, 11 four and 15 the stream punch.
               s.nPunchNum = 1;
             },
             "TwoHoles\n"},
            {"three",
             [](OEMDEV& s, auto&) {
               s.bPunch = 1;
               s.nPunchNum = 7;
             },
             "ThreeHoles\n"},
            {"four",
             [](OEMDEV& s, auto&) {
               s.bPunch = 1;
               s.nPunchNum = 11;
             },
             "FourHoles\n"},
            {"stream",
             [](OEMDEV& s, auto&) {
               s.bPunch = 1;
               s.nPunchNum = 15;
             },
             "StreamHoles\n"},
            {"above",
             [](OEMDEV& s, auto&) {
               s.bPunch = 1;
               // 16 is the first number past the stream punch and ends as off, just as the
               // negative one does.
               s.nPunchNum = 16;
             },
             "HolePunchOFF\n"},
            {"off",
             [](OEMDEV& s, auto&) {
               s.bPunch = 0;
               // The number is valid by itself, so the result comes from the cleared switch.
               s.nPunchNum = 1;
             },
             "HolePunchOFF\n"},
        });
  std::vector<std::string> foldRows = {"FoldingOFF", "Z_Fold2", "MHalfFold", "HalfFoldIn",
                                       "FoldCntrFoldIn"};
  Check("Folding", foldRows,
        {
            {"mode 0",
             [](OEMDEV& s, auto&) {
               s.bFolding = 1;
               // Mode 0 is a half fold and not the absence of folding; bFolding alone turns the
               // group off or on for these modes.
               s.nFoldingMode = 0;
             },
             "HalfFoldIn\n"},
            {"mode 1",
             [](OEMDEV& s, auto&) {
               s.bFolding = 1;
               s.nFoldingMode = 1;
             },
             "Z_Fold2\n"},
            {"mode 15",
             [](OEMDEV& s, auto&) {
               s.bFolding = 1;
               // Mode numbers do not follow the order of the rows, so the row has to be looked up
               // and cannot be indexed.
               s.nFoldingMode = 15;
             },
             "MHalfFold\n"},
            {"saddle",
             [](OEMDEV& s, auto&) {
               // The centre staple and fold setting implies a fold of its own, which is reported
               // although bFolding is off.
               s.bFolding = 0;
               s.bCenterStapleFold = 1;
             },
             "FoldCntrFoldIn\n"},
            {"off",
             [](OEMDEV& s, auto&) {
               // Both sources of a fold must be off before FoldingOFF is written.
               s.bFolding = 0;
               s.bCenterStapleFold = 0;
             },
             "FoldingOFF\n"},
        });
  // This group can write several rows at once: JobOffsetON first, then a row for each thing that
  // is offset.
  Check("JobOffset", {"JobOffsetON", "JobOffsetOFF", "CopiesOffset", "SheetsOffset"},
        {
            {"off", [](OEMDEV& s, auto&) { s.bJobOffset = 0; }, "JobOffsetOFF\n"},
            {"copies",
             [](OEMDEV& s, auto&) {
               s.bJobOffset = 1;
               s.bCollate = 1;
               s.bOffset_SortOn = 1;
             },
             "JobOffsetON\nCopiesOffset\n"},
            {"both",
             [](OEMDEV& s, auto&) {
               s.bJobOffset = 1;
               s.bCollate = 1;
               // Value 2 together with the next field asks for copies and sheets, so both rows
               // follow JobOffsetON, copies first.
               s.bOffset_SortOn = 2;
               s.bOffset_SortOnSheetsCopies = 1;
             },
             "JobOffsetON\nCopiesOffset\nSheetsOffset\n"},
            {"sheets",
             [](OEMDEV& s, auto&) {
               s.bJobOffset = 1;
               // Without collating, the offset applies to sheets, and this case needs no sort
               // setting to get there.
               s.bCollate = 0;
             },
             "JobOffsetON\nSheetsOffset\n"},
        });
  Check(
      "SquareFoldSpinScroll",
      {"SquareFoldSpinScroll_WEAK2", "SquareFoldSpinScroll_NORMAL", "SquareFoldSpinScroll_STRONG2"},
      {
          {"weak",
           [](OEMDEV& s, Cfg_DeviceConfig& c) {
             c.SetCenterStaple = 1;
             s.bCenterStapleFold = 1;
             s.bSquareFold = 1;
             // The spin value is signed and centred on normal, with -2 as the weakest step.
             s.nSquareFoldSpin = -2;
           },
           "SquareFoldSpinScroll_WEAK2\n"},
          {"out of range",
           [](OEMDEV& s, Cfg_DeviceConfig& c) {
             c.SetCenterStaple = 1;
             s.bCenterStapleFold = 1;
             s.bSquareFold = 1;
             // A value beyond the known steps falls back to normal and is not held at the
             // strongest step.
             s.nSquareFoldSpin = 9;
           },
           "SquareFoldSpinScroll_NORMAL\n"},
          {"no square fold",
           [](OEMDEV& s, Cfg_DeviceConfig& c) {
             c.SetCenterStaple = 1;
             s.bCenterStapleFold = 1;
             // The spin of 2 is a usable value, but without a square fold there is nothing for it
             // to adjust.
             s.bSquareFold = 0;
             s.nSquareFoldSpin = 2;
           },
           ""},
      });
  Check("Crease_for_Pos", {"Crease_for_PosM"},
        {
            {"on",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               c.Crease = 1;
               s.bCrease = 1;
             },
             "Crease_for_PosM\n"},
            {"switch off",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               // The job asks for a crease, but the device switch has the last word and the row is
               // left out.
               c.Crease = 0;
               s.bCrease = 1;
             },
             ""},
        });
  Check("bottomSlitPostion", {"BottomSlitPostionM"},
        {
            {"on",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               c.Slit = 1;
               s.bSlit = 1;
             },
             "BottomSlitPostionM\n"},
            {"off",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               // The reverse of the crease case above: the device can slit and the job does not
               // ask for it. Both conditions are needed for the row.
               c.Slit = 1;
               s.bSlit = 0;
             },
             ""},
        });
  Check("RB_FrontFace", {"RB_FrontFaceIn", "RB_FrontFaceOut"},
        {
            {"two-sided",
             [](OEMDEV& s, auto&) {
               s.bRingBinding = 1;
               s.nDuplex = 2;
               // With the flag at 0 the front face points outwards; the row for inwards is not a
               // default for 0.
               s.bRB_FrontFace = 0;
             },
             "RB_FrontFaceOut\n"},
            {"booklet",
             [](OEMDEV& s, auto&) {
               s.bRingBinding = 1;
               // A booklet leaves the group out altogether, even though ring binding is on.
               s.nDuplex = 3;
             },
             ""},
        });
  // The row states the absence of a crease, so it appears when nPBCoverCrease is 0 and disappears
  // when there is one.
  Check("PBCoverCrease", {"PBCoverCreaseOFF"},
        {
            {"no crease",
             [](OEMDEV& s, auto&) {
               s.bPerfectBinding = 1;
               s.nPBCoverCrease = 0;
             },
             "PBCoverCreaseOFF\n"},
            {"a crease",
             [](OEMDEV& s, auto&) {
               s.bPerfectBinding = 1;
               s.nPBCoverCrease = 1;
             },
             ""},
        });
  // The counterpart of PBCoverCrease: a side is named when there is a crease, so one setting never
  // yields both an OFF row and a side. Side 1 is the gutter.
  Check("PBCoverCreaseSide",
        {"PBCoverCreaseSideSpine", "PBCoverCreaseSideGutter", "PBCoverCreaseSideSpineAndGutter"},
        {
            {"gutter",
             [](OEMDEV& s, auto&) {
               s.bPerfectBinding = 1;
               s.nPBCoverCrease = 1;
               s.nPBCoverCreaseSide = 1;
             },
             "PBCoverCreaseSideGutter\n"},
            {"no crease",
             [](OEMDEV& s, auto&) {
               s.bPerfectBinding = 1;
               s.nPBCoverCrease = 0;
             },
             ""},
        });
}

TEST_F(PaperItemsTest, covers_and_inserted_pages) {
  Check("FrontCover", {"FrontCoverOFF", "Blank_Fcover_PJL", "Print_Fcover_PJL"},
        {
            {"by the driver",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               s.bFrontCover = 1;
               s.nFrontCoverMode = 5;
               // The driver produces the cover itself, so the printer must be told OFF or it would
               // add a second one.
               c.FCoverPrint = 1;
             },
             "FrontCoverOFF\n"},
            {"printed",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               s.bFrontCover = 1;
               s.nFrontCoverMode = 5;
               // Same job settings as the case before; with the switch at 0 the printer makes the
               // cover, and mode 5 is the printed one.
               c.FCoverPrint = 0;
             },
             "Print_Fcover_PJL\n"},
            {"other mode",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               s.bFrontCover = 1;
               // A mode without a matching row ends as OFF, although the cover switch is on.
               s.nFrontCoverMode = 1;
               c.FCoverPrint = 0;
             },
             "FrontCoverOFF\n"},
        });
  Check("PIBackCover", {"PIBackCoverOFF", "PIBTray1", "PIBTray3"},
        {
            {"tray 3",
             [](OEMDEV& s, auto&) {
               s.CoverMFP.bPIBCover = 1;
               // Tray numbers for the inserter start above 1000, and 1003 maps to PIBTray3.
               s.CoverMFP.nPIBCoverTray = 1003;
             },
             "PIBTray3\n"},
            {"other tray",
             [](OEMDEV& s, auto&) {
               s.CoverMFP.bPIBCover = 1;
               // A tray outside the known numbers falls back to the first tray and not to OFF,
               // because the cover itself was asked for.
               s.CoverMFP.nPIBCoverTray = 7;
             },
             "PIBTray1\n"},
            {"off", [](OEMDEV& s, auto&) { s.CoverMFP.bPIBCover = 0; }, "PIBackCoverOFF\n"},
        });
  Check("PIFrontPage", {"PIFrontPage"},
        {
            {"two pages",
             [](OEMDEV& s, auto&) {
               s.CoverMFP.bPIFCover = 1;
               // The row is for the second inserted page, so the cover switch alone is not enough.
               s.CoverMFP.nPIFCoverNum = 2;
             },
             "PIFrontPage\n"},
            {"one page",
             [](OEMDEV& s, auto&) {
               s.CoverMFP.bPIFCover = 1;
               s.CoverMFP.nPIFCoverNum = 1;
             },
             ""},
        });
  Check("OHP_Interleave", {"OHP_InterleaveOFF", "Blank_OHPInt", "Duplicate_OHPInt"},
        {
            {"duplicate",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               s.bOHP = 1;
               s.nOHPMode = 2;
               // The printer handles the interleaved sheets here, so mode 2 is passed on as the
               // duplicate row.
               c.OHPPrint = 0;
             },
             "Duplicate_OHPInt\n"},
            {"by the driver",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               s.bOHP = 1;
               s.nOHPMode = 2;
               // The driver already adds the sheets, so the printer is told OFF despite the job's
               // setting.
               c.OHPPrint = 1;
             },
             "OHP_InterleaveOFF\n"},
        });
  Check("PerfectBindMode", {"PBMode_ON", "PBMode_ExceptNin1", "PBMode_OFF"},
        {
            {"two in one",
             [](OEMDEV& s, auto&) {
               s.bPerfectBinding = 1;
               // Cover mode 3 gives PBMode_ON and mode 2 gives PBMode_ExceptNin1; the names in the
               // rows do not follow the numbers.
               s.nCoverMode = 3;
             },
             "PBMode_ON\n"},
            {"one in one",
             [](OEMDEV& s, auto&) {
               s.bPerfectBinding = 1;
               s.nCoverMode = 2;
             },
             "PBMode_ExceptNin1\n"},
            {"off", [](OEMDEV& s, auto&) { s.bPerfectBinding = 0; }, "PBMode_OFF\n"},
        });
  Check("PBUserMediaName", {"PBUserMediaName"},
        {
            {"tray 11",
             [](OEMDEV& s, auto&) {
               s.bPerfectBinding = 1;
               // Tray 11 brings the media name into the header, while its neighbour 12, tested
               // next, does not.
               s.nCoverTray = 11;
             },
             "PBUserMediaName\n"},
            {"tray 12",
             [](OEMDEV& s, auto&) {
               s.bPerfectBinding = 1;
               s.nCoverTray = 12;
             },
             ""},
        });
}

TEST_F(PaperItemsTest, paper_and_trays) {
  // The automatic tray's number is asked for and not written out here, so the test follows the
  // code if the number changes.
  int autoTray = Pjl_AutoTrayId();
  Check("Orientation", {"Portrait", "Landscape"},
        {
            {"landscape", [](OEMDEV& s, auto&) { s.nOrientation = 2; }, "Landscape\n"},
            {"portrait", [](OEMDEV& s, auto&) { s.nOrientation = 1; }, "Portrait\n"},
        });
  Check("TrayChain", {"TrayChainYES", "TrayChainNO"},
        {
            {"automatic",
             [autoTray](OEMDEV& s, auto&) { s.nDefaultSource = static_cast<SHORT>(autoTray); },
             "TrayChainYES\n"},
            {"tray 1", [](OEMDEV& s, auto&) { s.nDefaultSource = 257; }, "TrayChainNO\n"},
        });
  Check("MediaPrepunched", {"Punch_ON", "Punch_OFF"},
        {
            {"detail off", [](OEMDEV&, Cfg_DeviceConfig& c) { c.MediaTypeDetail = 0; }, ""},
            {"pre-punched tray",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               c.MediaTypeDetail = 1;
               s.nDefaultSource = 259;
               // The source and the tray record carry the same 259, which ties the pre-punched
               // flag to the chosen tray. Its place in the array, 2, is not the tray number.
               s.PTInfoEach[2].nValue = 259;
               s.PTInfoEach[2].nPaperPrePunched = 1;
             },
             "Punch_ON\n"},
            {"a tray without a record",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               c.MediaTypeDetail = 1;
               // No record was given this number. With the detail switch on, the answer is then
               // Punch_OFF and not an empty group.
               s.nDefaultSource = 999;
             },
             "Punch_OFF\n"},
        });
  Check("MediaType_cb", {"Plain", "OHP", "Envelope"},
        {
            {"the document's media",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               // With the detail switch off the document's own media type counts, and 258 is the
               // envelope.
               c.MediaTypeDetail = 0;
               s.nMediaType = 258;
             },
             "Envelope\n"},
            {"the tray's media",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               c.MediaTypeDetail = 1;
               // The document still says envelope, but the detail switch makes the record of tray
               // 257 win, and its type 2 is OHP.
               s.nMediaType = 258;
               s.nDefaultSource = 257;
               s.PTInfoEach[0].nValue = 257;
               s.PTInfoEach[0].nPaperType2 = 2;
             },
             "OHP\n"},
            {"unknown media",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               c.MediaTypeDetail = 0;
               s.nMediaType = 12345;
             },
             ""},
        });
  Check("PrintPositionSetting", {"PrnPos_Center", "PrnPos_BackEdge", "PrnPos_TopEdge"},
        {
            {"switch off",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               // Without the device switch the position is ignored, whatever its value.
               c.PrintPosition = 0;
               s.nPrintPosition = 1;
             },
             ""},
            {"user paper",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               c.PrintPosition = 1;
               // Input and output paper are set alike, so the result does not depend on which of
               // the two is looked at.
               s.nPaperSize = s.nOutPaperSize = CFG_PAPER_ID_USER;
               s.nPrintPosition = 2;
             },
             "PrnPos_BackEdge\n"},
            {"a paper without the flag",
             [](OEMDEV& s, Cfg_DeviceConfig& c) {
               c.PrintPosition = 1;
               // The switch is on and the position is valid, but paper 9 does not allow a print
               // position, so the group stays out.
               s.nPaperSize = s.nOutPaperSize = 9;
               s.nPrintPosition = 1;
             },
             ""},
        });
  // In these groups the row bearing the group's own name is written and the row "Other" is passed
  // over.
  for (const char* group :
       {"InTray", "MediaType", "MediaWeight", "MediaColor", "OutputTray", "UserMediaName"})
    EXPECT_EQ(WriteItem(group, {"Other", group}, HeaderState()), std::string(group) + "\n");
}

// The custom paper line goes out for the job's paper and each listed paper.
TEST_F(PaperItemsTest, custom_paper_lines) {
  // One line belongs to the job's paper, so 2 user papers make 3 lines, and 3 device papers add to
  // that, giving 6, once the device switch is on. Twelve user papers still end at 10 lines, and
  // empty lists leave the job's own line.
  const struct {
    SHORT users, devices;
    int deviceSwitch;
    int lines;
  } cases[] = {{12, 0, 0, 10}, {2, 3, 0, 3}, {2, 3, 1, 6}, {0, 0, 1, 1}};
  for (const auto& c : cases) {
    auto* list = Pjl_GetCustomPaperList(pdev_);
    // Just the counts are changed; the entries keep what they held, since the test counts lines
    // and does not read the papers.
    list->nUserCount = c.users;
    list->nDeviceCount = c.devices;
    config()->SetCustomPaper_Device = c.deviceSwitch;
    // The row's text has a single semicolon, so the semicolons in the output give the number of
    // times it was written.
    std::string written = WriteItem("CustomPaper", {}, HeaderState(),
                                    {{"CustomPaper", R"("%s{VAL(CustomPaperNo),2,,};")"}});
    EXPECT_EQ(std::count(written.begin(), written.end(), ';'), c.lines) << c.users;
  }
}

}  // namespace
}  // namespace quarten_test
