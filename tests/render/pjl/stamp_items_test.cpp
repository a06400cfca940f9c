// Header items of what the printer prints itself: date and time, page
// numbers, stamps and numbering, header and footer, copy protection and the
// device overlays, in both generations of the printer's vocabulary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/pjl/job_header.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

using StampItemsTest = PjlTest;

// Selects version 1 of the vocabulary with header and footer as the active part. It overwrites all
// three fields, so a case that needs another combination must change them after this call.
void OldVocabulary(Cfg_DeviceConfig& c) {
  c.ZLPJLVer = 1;
  c.HeaderFooterNumber_HeaderFooter = 1;
  c.HeaderFooterNumber_Number = 0;
}

// The groups disagree on what "off" looks like. Date stamp and numbering write an explicit None
// row, while page stamp and header and footer write nothing, even though rows for the off state
// are offered to them.
TEST_F(StampItemsTest, older_vocabulary_writes_its_own_groups) {
  // Header and footer off: the date stamp says none, page stamp and header
  // and footer stay silent.
  auto off = [](OEMDEV& s, Cfg_DeviceConfig& c) {
    OldVocabulary(c);
    s.bHeadFooter = 0;
    // The date is switched on deliberately, to show that the header and footer switch overrules it
    // and still gives DateStampNone.
    s.DateTimePageNo.bDateTime = 1;
  };
  CheckItem("DateStamp", {"DateStampNone", "DateStampFrntCvr", "DateStampAllPages"},
            {
                {"header and footer off", off, "DateStampNone\n"},
                {"front cover",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   OldVocabulary(c);
                   s.bHeadFooter = 1;
                   s.DateTimePageNo.bDateTime = 1;
                   // Page choice 2 restricts the stamp to the front cover.
                   s.DateTimePageNo.nDT_PagetoPrint = 2;
                 },
                 "DateStampFrntCvr\n"},
                {"numbers only",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   OldVocabulary(c);
                   // Swaps the two flags set by OldVocabulary. With numbers as the active part,
                   // the case sets neither bHeadFooter nor a page choice and expects the date flag
                   // to be enough for a stamp on all pages.
                   c.HeaderFooterNumber_HeaderFooter = 0;
                   c.HeaderFooterNumber_Number = 1;
                   s.DateTimePageNo.bDateTime = 1;
                 },
                 "DateStampAllPages\n"},
                {"newer vocabulary", [](OEMDEV&, Cfg_DeviceConfig& c) { c.ZLPJLVer = 2; }, ""},
            });
  CheckItem("PageStamp", {"PageStampNone", "PageStampAllPages"},
            {{"header and footer off", off, ""}});
  CheckItem("HeaderFooter", {"HeaderFooterON", "HeaderFooterOFF"},
            {{"header and footer off", off, ""}});
  CheckItem("Numbering",
            {"NumberingNone", "WatermarkNumber", "NumberingFrntCvr", "NumberingAllPages"},
            {
                {"off", off, "NumberingNone\n"},
                {"front cover",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   OldVocabulary(c);
                   s.bHeadFooter = 1;
                   s.bNumbering = 1;
                   // Type 0 leaves the choice to the numbering mode, where 1 means the front
                   // cover. Type 2 in the next case gives the watermark row without any mode being
                   // set.
                   s.nNumberingType = 0;
                   s.nNumberingMode = 1;
                 },
                 "NumberingFrntCvr\n"},
                {"watermark",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   OldVocabulary(c);
                   s.bHeadFooter = 1;
                   s.bNumbering = 1;
                   s.nNumberingType = 2;
                 },
                 "WatermarkNumber\n"},
            });
  // The pattern groups always write in the older vocabulary.
  CheckItem("CP_Pattern", {"CP_PatternON"},
            {
                {"older, copy protection off",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   OldVocabulary(c);
                   // Even with copy protection off the older vocabulary writes the ON row, whereas
                   // the next case has the same setting in the newer one and writes nothing.
                   s.bCopyProtect = 0;
                 },
                 "CP_PatternON\n"},
                {"newer, copy protection off",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.ZLPJLVer = 0;
                   s.bCopyProtect = 0;
                 },
                 ""},
                {"newer, copy protection without a stamp item",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.ZLPJLVer = 0;
                   s.bCopyProtect = 1;
                   // Clears all five items that could be printed in the pattern. Copy protection
                   // alone is not enough in the newer vocabulary: at least one item has to be on,
                   // and the next case shows that the job number will do.
                   s.bStamp = s.bTimeDate = s.bSerialNo = s.bDistributionNumber = s.bJobNumber = 0;
                 },
                 ""},
                {"newer, with the job number",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.ZLPJLVer = 0;
                   s.bCopyProtect = 1;
                   s.bJobNumber = 1;
                 },
                 "CP_PatternON\n"},
            });
  // With the item off, the older vocabulary writes an OFF row and the newer one is silent. The ON
  // row needs both copy protection and the date item.
  CheckItem(
      "CP_DateTime", {"CP_DateTimeON", "CP_DateTimeOFF"},
      {
          {"older", [](OEMDEV&, Cfg_DeviceConfig& c) { OldVocabulary(c); }, "CP_DateTimeOFF\n"},
          {"newer", [](OEMDEV&, Cfg_DeviceConfig& c) { c.ZLPJLVer = 0; }, ""},
          {"on",
           [](OEMDEV& s, Cfg_DeviceConfig& c) {
             c.ZLPJLVer = 0;
             s.bCopyProtect = 1;
             s.bTimeDate = 1;
           },
           "CP_DateTimeON\n"},
      });
}

TEST_F(StampItemsTest, device_date_and_page_numbers) {
  // Returns a case for one position and colour in the newer vocabulary. Both numbers are captured
  // by value, since the lambda runs after this call returns.
  auto date = [](SHORT position, SHORT color) {
    return [position, color](OEMDEV& s, Cfg_DeviceConfig& c) {
      c.ZLPJLVer = 2;
      s.DateTimePageNo.bDateTime = 1;
      s.DateTimePageNo.nDT_Position = position;
      s.DateTimePageNo.nDT_Color = color;
    };
  };
  std::vector<std::string> positions = {"DPE_DateTimeTopLeft", "DPE_DateTimeCenter",
                                        "DPE_DateTimeBottomRight"};
  // Positions 5 and 9 give the centre and the bottom right. Values just outside the range, 0 and
  // 10, fall back to the top left corner instead of silencing the group.
  CheckItem("DPE_DateTimePosition", positions,
            {
                {"5", date(5, 0), "DPE_DateTimeCenter\n"},
                {"0", date(0, 0), "DPE_DateTimeTopLeft\n"},
                {"10", date(10, 0), "DPE_DateTimeTopLeft\n"},
                {"9", date(9, 0), "DPE_DateTimeBottomRight\n"},
                {"older vocabulary",
                 [&](OEMDEV& s, Cfg_DeviceConfig& c) {
                   date(5, 0)(s, c);
                   // The version must be changed after the inner call, which sets it to 2. In the
                   // other order the case would test the newer vocabulary again.
                   c.ZLPJLVer = 1;
                 },
                 ""},
            });
  // Colour 2 is red and 7 is cyan, while 8 is past the end and falls back to black, the row that 1
  // also gives. The device overlays below number their colours differently.
  CheckItem("DPE_DateTimeColor", {"DPE_DateTimeBlack", "DPE_DateTimeRed", "DPE_DateTimeCyan"},
            {
                {"2", date(1, 2), "DPE_DateTimeRed\n"},
                {"7", date(1, 7), "DPE_DateTimeCyan\n"},
                {"8", date(1, 8), "DPE_DateTimeBlack\n"},
                {"1", date(1, 1), "DPE_DateTimeBlack\n"},
            });
  CheckItem("DPE_DateTimeDate", {"DPE_DateTimeDate"},
            {
                {"on", date(1, 1), "DPE_DateTimeDate\n"},
                {"off",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.ZLPJLVer = 2;
                   s.DateTimePageNo.bDateTime = 0;
                 },
                 ""},
            });
  // The dialog type decides which group may write: type 1 belongs to DPE_PageNumber and type 2 to
  // DPE_PageNumSkipPages. Each group is also tested with the other type and must then be silent.
  auto pageNumbers = [](int dialog, BYTE coverCheck, SHORT cover) {
    return [=](OEMDEV& s, Cfg_DeviceConfig& c) {
      c.ZLPJLVer = 2;
      c.DateTimePage_DlgType = dialog;
      s.DateTimePageNo.bPageNo = 1;
      s.DateTimePageNo.bPN_PrintCoverCK = coverCheck;
      s.DateTimePageNo.nPN_PrintCover = cover;
    };
  };
  std::vector<std::string> pageRows = {"DPE_PageNumPrintNotCover", "DPE_PageNumPrintBCover",
                                       "DPE_PageNumPrintFBCover", "DPE_PageNumberOFF"};
  // The cover check comes before the cover value. Value 2 without the check still means no number
  // on the covers; with the check, 2 is the back cover and 1 is both covers.
  CheckItem("DPE_PageNumber", pageRows,
            {
                {"not on covers", pageNumbers(1, 0, 2), "DPE_PageNumPrintNotCover\n"},
                {"back cover", pageNumbers(1, 1, 2), "DPE_PageNumPrintBCover\n"},
                {"both covers", pageNumbers(1, 1, 1), "DPE_PageNumPrintFBCover\n"},
                {"other dialog", pageNumbers(2, 1, 1), ""},
                {"off",
                 [&](OEMDEV& s, Cfg_DeviceConfig& c) {
                   pageNumbers(1, 0, 0)(s, c);
                   // Follows the helper because that switches page numbers on. Off is written as a
                   // row of its own here, not left out.
                   s.DateTimePageNo.bPageNo = 0;
                 },
                 "DPE_PageNumberOFF\n"},
            });
  // This group reads the same nPN_PrintCover field with another meaning: 2 skips the first and
  // last page and 0 skips none. The cover check is 0 in these cases and does not hold the rows
  // back.
  CheckItem("DPE_PageNumSkipPages",
            {"DPE_PageNumSkip1st", "DPE_PageNumSkip1stLast", "DPE_PageNumSkipNoPages"},
            {
                {"first and last", pageNumbers(2, 0, 2), "DPE_PageNumSkip1stLast\n"},
                {"none", pageNumbers(2, 0, 0), "DPE_PageNumSkipNoPages\n"},
                {"other dialog", pageNumbers(1, 0, 2), ""},
            });
  // The format counts only for page number type 2. There 3 selects the form with dashes and 0 ends
  // in the Pn form, while type 1 writes nothing.
  CheckItem("DPE_PN_PageNumFormat", {"DPE_PN_PageNum_-n-", "DPE_PN_PageNum_Pn"},
            {
                {"-n-",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.PageNumberType = 2;
                   s.DateTimePageNo.bPageNo = 1;
                   s.DateTimePageNo.bPN_PageNumFormat = 3;
                 },
                 "DPE_PN_PageNum_-n-\n"},
                {"other",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.PageNumberType = 2;
                   s.DateTimePageNo.bPageNo = 1;
                   s.DateTimePageNo.bPN_PageNumFormat = 0;
                 },
                 "DPE_PN_PageNum_Pn\n"},
                {"type 1",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.PageNumberType = 1;
                   s.DateTimePageNo.bPageNo = 1;
                 },
                 ""},
            });
}

TEST_F(StampItemsTest, header_and_footer) {
  // Common start for this test, with the header on and the footer off, so that one set of settings
  // shows both the written and the suppressed side of each pair of groups.
  auto on = [](OEMDEV& s, Cfg_DeviceConfig& c) {
    c.ZLPJLVer = 2;
    s.bHeadFooter = 1;
    s.bHFE_PrintHeader = 1;
    s.bHFE_PrintFooter = 0;
    s.bHFE_Digit = 1;
  };
  CheckItem("HFE_HeadDistNum",
            {"HFE_HeadDistNumNumOnly", "HFE_HeadDistNumFixed", "HFE_HeadDistNumOFF"},
            {{"number only", on, "HFE_HeadDistNumNumOnly\n"}});
  // A footer that is off still writes an OFF row for its number, but its start number below is
  // left out completely.
  CheckItem("HFE_FootDistNum",
            {"HFE_FootDistNumNumOnly", "HFE_FootDistNumFixed", "HFE_FootDistNumOFF"},
            {{"footer off", on, "HFE_FootDistNumOFF\n"}});
  CheckItem("HFE_HeadStartNum", {"HFE_HeadStartNum"}, {{"header", on, "HFE_HeadStartNum\n"}});
  CheckItem("HFE_FootStartNum", {"HFE_FootStartNum"}, {{"no footer", on, ""}});
  CheckItem("HFE_TextColor", {"HFE_TextColorBlack", "HFE_TextColorMagenta"},
            {{"magenta",
              [&](OEMDEV& s, Cfg_DeviceConfig& c) {
                on(s, c);
                s.nHFE_TextColor = 6;
              },
              "HFE_TextColorMagenta\n"}});
  CheckItem("HFE_HeaderPosition", {"HFE_HeaderLeft", "HFE_HeaderCenter", "HFE_HeaderRight"},
            {
                {"right",
                 [&](OEMDEV& s, Cfg_DeviceConfig& c) {
                   on(s, c);
                   s.nHFE_HeaderPos = 3;
                 },
                 "HFE_HeaderRight\n"},
                {"older vocabulary too",
                 [&](OEMDEV& s, Cfg_DeviceConfig& c) {
                   on(s, c);
                   // Set after the common start, which chooses version 2. Unlike the date
                   // position, this group also writes in the older vocabulary, and position 0
                   // gives the left side.
                   c.ZLPJLVer = 1;
                   s.nHFE_HeaderPos = 0;
                 },
                 "HFE_HeaderLeft\n"},
            });
}

TEST_F(StampItemsTest, copy_protection_and_stamps) {
  // Turns on copy protection with one stamp item and the given kind of operation: 1 is copy guard,
  // 2 is password copy and 4 is the repeatable stamp.
  auto protect = [](BYTE op) {
    return [op](OEMDEV& s, Cfg_DeviceConfig& c) {
      c.ZLPJLVer = 2;
      s.bCopyProtect = 1;
      s.bStamp = 1;
      s.nCSE_CopyProtectOp = op;
    };
  };
  CheckItem("CopyProtect_op",
            {"CP_PasswordCopy", "CP_CopyProtect", "CP_RepeatableStamp", "CP_CopyGuard"},
            {
                {"password", protect(2), "CP_PasswordCopy\n"},
                {"repeatable", protect(4), "CP_RepeatableStamp\n"},
                {"guard", protect(1), "CP_CopyGuard\n"},
                {"no stamp item",
                 [&](OEMDEV& s, Cfg_DeviceConfig& c) {
                   protect(2)(s, c);
                   // Removes the only item that the helper switched on. The operation is still 2,
                   // but without an item to print no operation is written.
                   s.bStamp = 0;
                 },
                 ""},
            });
  // The password row belongs to operation 2 alone, so copy guard with otherwise equal settings
  // writes nothing.
  CheckItem("CSE_Password", {"CSE_Password"},
            {{"password", protect(2), "CSE_Password\n"}, {"guard", protect(1), ""}});
  auto pattern = [&](int32_t copyProtect, BYTE op, BYTE backPattern) {
    return [=](OEMDEV& s, Cfg_DeviceConfig& c) {
      protect(op)(s, c);
      // Has to come after protect, which sets version 2, so that the pattern cases run in the
      // older vocabulary.
      c.ZLPJLVer = 1;
      c.CopyProtect = copyProtect;
      s.bCompositeMethod = 1;
      s.nBackPattern = backPattern;
    };
  };
  // Pattern 8 is valid and 9 falls back to pattern 1. The last two cases differ only in the copy
  // protection type: the repeatable stamp drops the pattern for type 2 but keeps it for type 1.
  CheckItem("CPE_CP_Pattern", {"CPE_CP_Pattern1", "CPE_CP_Pattern8"},
            {
                {"8", pattern(1, 1, 8), "CPE_CP_Pattern8\n"},
                {"9", pattern(1, 1, 9), "CPE_CP_Pattern1\n"},
                {"repeatable stamp of type 2", pattern(2, 4, 8), ""},
                {"repeatable stamp of type 1", pattern(1, 4, 8), "CPE_CP_Pattern8\n"},
            });
  // Only the distribution number calls for a start number; a job number alone does not. With
  // bDigit at 0 the eight-digit fixed form is chosen.
  CheckItem("StartNumber", {"StartNumberRequireDigit", "StartNumber8DigitFix"},
            {
                {"job number only",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.ZLPJLVer = 2;
                   s.bCopyProtect = 1;
                   s.bJobNumber = 1;
                   s.bDistributionNumber = 0;
                 },
                 ""},
                {"distribution number",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.ZLPJLVer = 2;
                   s.bCopyProtect = 1;
                   s.bDistributionNumber = 1;
                   s.bDigit = 0;
                 },
                 "StartNumber8DigitFix\n"},
            });
}

TEST_F(StampItemsTest, device_overlays) {
  // Gives the two sides different colours and placements, so that a result shows which side was
  // read. Colour 3 is red and 8 is cyan, one higher than in the date colours above; placement 2 is
  // front and 1 is back.
  auto overlay = [](OEMDEV& s, Cfg_DeviceConfig& c) {
    c.Overlay_DlgType = 2;
    s.nOverlay_Switch_op = 3;
    s.DevOvlInfo.bDevOvlSurfacePrint = 1;
    s.DevOvlInfo.DevOvlSurface.nDevOvlColor = 3;
    s.DevOvlInfo.DevOvlSurface.nDevOvlPlacement = 2;
    s.DevOvlInfo.bDevOvlBackPrint = 1;
    s.DevOvlInfo.DevOvlBack.nDevOvlColor = 8;
    s.DevOvlInfo.DevOvlBack.nDevOvlPlacement = 1;
    s.DevOvlInfo.bDevOvlSameSurface = 0;
    s.DevOvlInfo.nDevOvlPages = 1;
  };
  // Applies the full overlay settings first and the change second, since the first step would
  // overwrite the change. The copies held by the returned lambda keep it valid after this call.
  auto with = [&](auto change) {
    return [=](OEMDEV& s, Cfg_DeviceConfig& c) {
      overlay(s, c);
      change(s, c);
    };
  };
  std::vector<std::string> backColors = {"DevOvlBackRed", "DevOvlBackCyan"};
  // With bDevOvlSameSurface set, the back takes the colour of the surface, so 3 gives red although
  // the back's own colour 8 is cyan. Dialog type 1 or a switch other than 3 silences the group.
  CheckItem(
      "DevOvlBackSelColor", backColors,
      {
          {"own colour", overlay, "DevOvlBackCyan\n"},
          {"same as the surface",
           with([](OEMDEV& s, auto&) { s.DevOvlInfo.bDevOvlSameSurface = 1; }), "DevOvlBackRed\n"},
          {"soft overlays only", with([](OEMDEV&, auto& c) { c.Overlay_DlgType = 1; }), ""},
          {"other switch", with([](OEMDEV& s, auto&) { s.nOverlay_Switch_op = 2; }), ""},
      });
  // Placement 3 has no row and writes nothing, instead of falling back to one of the valid
  // placements.
  CheckItem(
      "DevOvlSurfaceSelPlacement",
      {"DevOvlSurfacePlacement", "DevOvlSurfaceBack", "DevOvlSurfaceFront"},
      {{"front", overlay, "DevOvlSurfaceFront\n"},
       {"3", with([](OEMDEV& s, auto&) { s.DevOvlInfo.DevOvlSurface.nDevOvlPlacement = 3; }), ""}});
  // The placement follows the same rule as the colour: the back's own value 1 gives
  // DevOvlBackBack, and the shared surface value 2 gives DevOvlBackFront.
  CheckItem(
      "DevOvlBackSelPlacement", {"DevOvlBackBack", "DevOvlBackFront"},
      {{"own", overlay, "DevOvlBackBack\n"},
       {"same as the surface", with([](OEMDEV& s, auto&) { s.DevOvlInfo.bDevOvlSameSurface = 1; }),
        "DevOvlBackFront\n"}});
  CheckItem("DevOvlSurfacePrint", {"DevOvlSurfacePrint_ON", "DevOvlSurfacePrint_OFF"},
            {{"on", overlay, "DevOvlSurfacePrint_ON\n"}});
  CheckItem("DevOvlSurfaceSelName", {"DevOvlSurfaceSelName"},
            {{"on", overlay, "DevOvlSurfaceSelName\n"},
             {"off", with([](OEMDEV& s, auto&) { s.DevOvlInfo.bDevOvlSurfacePrint = 0; }), ""}});
  // Page choice 1 is the first page and 2 has no row. The last case keeps the valid choice 1 but
  // turns both sides off, which is enough to silence the group.
  CheckItem("DevOvlPages", {"DevOvlAllPage", "DevOvlFirstPage"},
            {
                {"first page", overlay, "DevOvlFirstPage\n"},
                {"2", with([](OEMDEV& s, auto&) { s.DevOvlInfo.nDevOvlPages = 2; }), ""},
                {"neither side", with([](OEMDEV& s, auto&) {
                   s.DevOvlInfo.bDevOvlSurfacePrint = 0;
                   s.DevOvlInfo.bDevOvlBackPrint = 0;
                 }),
                 ""},
            });
}

}  // namespace
}  // namespace quarten_test
