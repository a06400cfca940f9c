// The catalogue of built-in option lists: every list, row by row, as the
// start-up loader finds it before adapting it, written below in the short
// notation "keyword = value ("text") (field n)", with runs
// "Name01 to Name20 = 1 to 20".
#include <regex>
#include <string>
#include <vector>

#include "common/option_catalogue.h"
#include "tests/common/options/options_fixture.h"

namespace quarten_test {
namespace {

// One row that a list must hold, after runs have been spelled out. When the notation leaves them
// out, text is empty and field is 0, and the row is still compared with those values.
struct ExpectedRow {
  std::string keyword;
  int32_t value;
  std::string text;
  uint16_t field;
};

// Reads the notation of one list.
std::vector<ExpectedRow> ParseRows(const std::string& notation) {
  // Matches a run such as Server01 to Server20 = 1 to 20. The backreference demands the same
  // prefix at both ends. The lazy prefix leaves all the digits to the number, so 01 is captured
  // whole and its leading zero can set the padding below. The patterns are static so that they are
  // compiled once and not again for each list.
  static const std::regex kRun(R"re(^(\D.*?)(\d+) to \1(\d+) = (-?\d+) to (-?\d+)$)re");
  // A single row. The keyword may not hold blanks but may start with a digit, as 2up does, and the
  // value may be negative, as in WM_ColorSetting = -1.
  static const std::regex kRow(R"re(^(\S+) = (-?\d+)$)re");
  // Anchored at the end of the item, so the text is recognised only once a field suffix behind it
  // has been taken off.
  static const std::regex kText(R"re(^(.*) \("(.*)"\)$)re");
  static const std::regex kField(R"re(^(.*) \(field (\d+)\)$)re");
  std::vector<ExpectedRow> rows;
  size_t start = 0;
  // Items are separated by a comma and a blank, so a text containing that pair would be split in
  // two. The inclusive bound lets a trailing separator produce one last empty item, which is then
  // reported as bad notation.
  while (start <= notation.size()) {
    size_t end = notation.find(", ", start);
    std::string item =
        notation.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Moves past the separator, or to one past the end to stop the loop. For the 12 characters of
    // A = 1, B = 2 the start goes 0, 7, 13.
    start = end == std::string::npos ? notation.size() + 1 : end + 2;
    std::smatch m;
    uint16_t field = 0;
    std::string text;
    // The suffixes come off from the outside in. 2up = 1 ("2up") (field 64866) first yields the
    // field 64866, then the text 2up, and leaves 2up = 1 for the row pattern.
    if (std::regex_match(item, m, kField)) {
      // The match refers into item, so the number has to be read before item is overwritten on the
      // next line. The same order is kept for the text below.
      field = static_cast<uint16_t>(std::stoi(m[2]));
      item = m[1];
    }
    if (std::regex_match(item, m, kText)) {
      text = m[2];
      item = m[1];
    }
    if (std::regex_match(item, m, kRun)) {
      const std::string prefix = m[1], first = m[2];
      const int from = std::stoi(first), to = std::stoi(m[3]);
      const int value = std::stoi(m[4]);
      // Both ranges must span the same distance: DL01 to DL10 = 256 to 265 gives 9 on each side. A
      // mismatch fails the test, but rows are still produced, counting up from the first value.
      EXPECT_EQ(std::stoi(m[5]) - value, to - from) << item;
      // A leading zero in the first number sets the minimum width. 01 gives width 2, so 1 becomes
      // 01 and 10 stays as it is; 100 in the DevOvlDevSetting runs is wider and is not cut. Runs
      // that begin with 1 or 101 get width 0 and no padding.
      const size_t width = first.size() > 1 && first[0] == '0' ? first.size() : 0;
      for (int n = from; n <= to; ++n) {
        std::string digits = std::to_string(n);
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        // The value advances with the number, so CSE_MachineSetting3 gets 101 + 2 = 103. Text and
        // field are repeated on each row of the run, which is how one (field 1) reaches all eight
        // machine settings.
        rows.push_back({prefix + digits, value + (n - from), text, field});
      }
    } else if (std::regex_match(item, m, kRow)) {
      rows.push_back({m[1], std::stoi(m[2]), text, field});
    } else {
      // An item that fits neither pattern is reported here, since dropping it silently would
      // shorten the expected list and make the catalogue look wrong instead. Parsing goes on with
      // the next item.
      ADD_FAILURE() << "notation: " << item;
    }
  }
  return rows;
}

// The section and occurrence select a list through Cfg_FindBuiltinList; the row size and the rows
// are what that list is compared with.
struct CatalogueCase {
  const char* section;
  // Counts from 0 among the lists that share a section name. DevOvlSurfaceSelName and
  // DPE_PN_PageNumFormat appear twice, and the second DPE_PN_PageNumFormat has one more row, with
  // value 4.
  int occurrence;
  // Bytes from one row to the next. The field is read from rows of 146 bytes alone, so a (field n)
  // other than 0 written for a list of another size could not match.
  uint32_t rowSize;
  // Written in stored order, which need not be the order of the values: DateFormat goes 0, 3, 1,
  // 4, 2. Rows are compared by position, so swapping two items here fails the test.
  const char* rows;
};

// The relabelling test takes Nup by its index 2, so a new entry must not go in front of it. Values
// may repeat inside a list: in CPE_String both CPE_InvalidCopy and CPE_MachineSetting1 have the
// value 1 and differ by keyword and field, while CSE_String numbers its machine settings from 101.
// The raw strings let quoted texts stand without escapes.
const CatalogueCase kCatalogue[] = {
    {"ServerSetting", 0, 145, R"(Server01 to Server20 = 1 to 20)"},
    {"InterimSSC", 0, 144, R"(InterimSSCNone = 0)"},
    {"Nup", 0, 146,
     R"(2up = 1 ("2up") (field 64866), 4up = 2 ("4up") (field 64867), 6up = 3 ("6up") (field 64868), 9up = 4 ("9up") (field 64869), 16up = 5 ("16up") (field 64870), 2x2 = 7 ("2 x 2"), 3x3 = 8 ("3 x 3"), 4x4 = 9 ("4 x 4"))"},
    {"NupStyle", 0, 144,
     R"(LeftToRight = 0 ("Left to Right"), RightToLeft = 1 ("Right to Left"), TopToBottom = 2 ("Top to Bottom"), BottomToTop = 3 ("Bottom to Top"), UpperLeft_Rows = 4 ("Right then Down"), UpperLeft_Colum = 5 ("Down then Right"), UpperRight_Rows = 6 ("Left then Down"), UpperRight_Colum = 7 ("Down then Left"))"},
    {"BindingEdge_MFP", 0, 144,
     R"(AutoBinding = 14, LeftBinding = 15, RightBinding = 16, TopBinding = 17)"},
    {"BorderLine", 0, 144,
     R"(BorderLine_Frame = 1 ("Frame Each Page"), BorderLine_Line = 2 ("Lines Between Pages"))"},
    {"BookletBinding_Port", 0, 144,
     R"(BookletLeft = 1 ("Opens to the Left"), BookletRight = 2 ("Opens to the Right"))"},
    {"BookletBinding_Land", 0, 144,
     R"(BookletTop = 3 ("Opens at the Top"), BookletBottom = 4 ("Opens at the Bottom"))"},
    {"PBCoverMode", 0, 144,
     R"(Cover_Blank = 1, Cover_Print_1 = 2, Cover_Print_2 = 3, Cover_Print_3 = 4)"},
    {"CenterStapleCount", 0, 144, R"(TwoCenterStaple = 0, FourCenterStaple = 1)"},
    {"TrimPostion", 0, 144, R"(Trim = 0, Slit_Trim = 1, All_Trim = 2)"},
    {"Slit_cb", 0, 144, R"(Slit_All = 1, Slit_CoverOnly = 2)"},
    {"Crease_cb", 0, 144, R"(Crease_One = 0, Crease_Two = 1, Crease_Tri = 2, Crease_For = 3)"},
    {"CreaseSide", 0, 144, R"(Crease_Front = 0, Crease_Back = 1)"},
    {"PBCoverCreaseSide", 0, 144,
     R"(PBCoverCreaseSpine = 0, PBCoverCreaseGutter = 1, PBCoverCreaseSpineAndGutter = 2)"},
    {"FrontCover", 0, 144, R"(Blank_FCover = 1, Print_S_FCover = 2, Print_D_FCover = 3)"},
    {"BackCover", 0, 144, R"(Blank_BCover = 1, Print_S_BCover = 2, Print_D_BCover = 3)"},
    {"SeparatePage", 0, 144, R"(HeaderEachJob = 1, HeaderEachCopy = 2, TrailerEachCopy = 3)"},
    {"PerPageSetting", 0, 144, R"(PerPageList1 to PerPageList10 = 1 to 10)"},
    {"PerPageListStapleEnd", 0, 144, R"(PPSStapling_OFF = 0, PPSStapling_ON = 1)"},
    {"PerPageListHolePunch", 0, 144,
     R"(PPSHolePunchSameAsBody = 255, PPSHolePunch_OFF = 0, PPSHolePunch_ON = 1)"},
    {"PPSFeedDirectionNoSet", 0, 144, R"(PPSFeedDirectionNoSet = 0)"},
    {"PerPageListTabPaper", 0, 144, R"(PPSTabNotUse = 0, PPSTabUse_TAB1 = 1, PPSTabUse_TAB2 = 2)"},
    {"TabPaperNumofTab", 0, 144, R"(TabNumber1 to TabNumber15 = 1 to 15)"},
    {"PerPageTabPosition", 0, 144, R"(TabContinue = 0)"},
    {"TabTextOrientation", 0, 144, R"(TabNormal = 0, TabFlipped = 1, Tabvertical = 2)"},
    {"TabTextPositionV", 0, 144, R"(TabCenterV = 1, TabTop = 0, TabBottom = 2)"},
    {"TabTextPositionH", 0, 144, R"(TabCenterH = 1, TabRight = 2, TabLeft = 0)"},
    {"TabTextFontStyle", 0, 144,
     R"(TabTextRegular = 0, TabTextBold = 1, TabTextItalic = 2, TabTextBoldItalic = 3)"},
    {"TabTextColor", 0, 144,
     R"(TabTextBlack = 0, TabTextSilver = 12632256, TabTextGray = 8421504, TabTextMarron = 128, TabTextRed = 255, TabTextPurple = 8388736, TabTextMagenta = 16711935, TabTextGreen = 32768, TabTextLime = 65280, TabTextOlive = 32896, TabTextYellow = 65535, TabTextNavy = 8388608, TabTextBlue = 16711680, TabTextTeal = 8421376, TabTextCyan = 16776960)"},
    {"TabIndexType", 0, 144, R"(TabIndexTypeTAB1 = 0, TabIndexTypeTAB2 = 1)"},
    {"CM_Position", 0, 144,
     R"(CM_Position_Corner = 1, CM_Position_Center = 2, CM_Position_CornerCenter = 3)"},
    {"CM_CornerType", 0, 144, R"(CM_CornerType_1 = 1, CM_CornerType_2 = 2, CM_CornerType_3 = 3)"},
    {"CM_WithImposition", 0, 144,
     R"(CM_WithImposition_Auto = 1, CM_WithImposition_Page = 2, CM_WithImposition_Sheet = 3)"},
    {"HFE_SelectDevSetting", 0, 145, R"(HFE_DevSetting01 to HFE_DevSetting20 = 1 to 20)"},
    {"HFE_PagetoPrint", 0, 144, R"(HFE_AllPages = 0, HFE_1stPageOnly = 1)"},
    {"HFE_TextColor", 0, 144,
     R"(HFE_Black = 1, HFE_Red = 2, HFE_Green = 3, HFE_Blue = 4, HFE_Yellow = 5, HFE_Magenta = 6, HFE_Cyan = 7)"},
    {"HFE_HeaderPosition", 0, 144,
     R"(HFE_HeaderLeft = 1, HFE_HeaderCenter = 2, HFE_HeaderRight = 3)"},
    {"HFE_FooterPosition", 0, 144,
     R"(HFE_FooterLeft = 1, HFE_FooterCenter = 2, HFE_FooterRight = 3)"},
    {"Ovl_Pages", 0, 144,
     R"(Ovl_AllPage = 2, Ovl_FirstPage = 3, Ovl_EvenPage = 4, Ovl_OddPage = 5, Ovl_FirstPageOnly = 0)"},
    {"Ovl_Placement", 0, 144, R"(Ovl_Back = 0, Ovl_Front = 1)"},
    {"DevOvlSurfaceSelName", 0, 144, R"(DevOvlDevSetting01 to DevOvlDevSetting100 = 1 to 100)"},
    {"DevOvlSurfaceSelName", 1, 144, R"(DevOvlDevSetting01 to DevOvlDevSetting100 = 1 to 100)"},
    {"DevOvlSurfaceSelColor", 0, 144,
     R"(DevOvlSurfaceDevSetting = 0, DevOvlSurfaceFull = 1, DevOvlSurfaceBlack = 2, DevOvlSurfaceRed = 3, DevOvlSurfaceGreen = 4, DevOvlSurfaceBlue = 5, DevOvlSurfaceYellow = 6, DevOvlSurfaceMagenta = 7, DevOvlSurfaceCyan = 8)"},
    {"DevOvlSurfaceSelPlacement", 0, 144,
     R"(DevOvlSurfacePlacement = 0, DevOvlSurfaceBack = 1, DevOvlSurfaceFront = 2)"},
    {"DevOvlBackSelColor", 0, 144,
     R"(DevOvlBackDevSetting = 0, DevOvlBackFull = 1, DevOvlBackBlack = 2, DevOvlBackRed = 3, DevOvlBackGreen = 4, DevOvlBackBlue = 5, DevOvlBackYellow = 6, DevOvlBackMagenta = 7, DevOvlBackCyan = 8)"},
    {"DevOvlBackSelPlacement", 0, 144,
     R"(DevOvlBackPlacement = 0, DevOvlBackBack = 1, DevOvlBackFront = 2)"},
    {"DevOvlPages", 0, 144, R"(DevOvlAllPage = 0, DevOvlFirstPage = 1)"},
    {"FCover_PaperProfile", 0, 144, R"(FCover_PaperProfileNoSet = 0)"},
    {"BCover_PaperProfile", 0, 144, R"(BCover_PaperProfileNoSet = 0)"},
    {"WM_Style", 0, 144, R"(WM_Style_R = 1, WM_Style_I = 2, WM_Style_B = 3, WM_Style_BI = 4)"},
    {"WM_Color", 0, 144,
     R"(WM_Red = 255, WM_Yellow = 65535, WM_Blue = 16711680, WM_Green = 65280, WM_Magenta = 16711935, WM_Cyan = 16776960, WM_Black = 0, WM_ColorSetting = -1)"},
    {"WM_Box", 0, 144, R"(WM_NoBox = 1, WM_Circle = 2, WM_Square = 3)"},
    {"HF_Type", 0, 144, R"(Type_Stamp = 0, Type_WM = 1)"},
    {"HF_PagetoPrint", 0, 144, R"(NumAllPages = 0, 1stPageOnly = 1)"},
    {"HF_Color", 0, 144,
     R"(NumberingColor_Black = 0, NumberingColor_Red = 1, NumberingColor_Blue = 2)"},
    {"HF_DatePagetoPrint", 0, 144, R"(DateAllPages = 0, DateFCoverOnly = 1)"},
    {"HF_PrintPage", 0, 144, R"(PageAllPages = 0, PageNotFCover = 1, PageNotFBCover = 2)"},
    {"NME_Type", 0, 144, R"(NME_Type_Stamp = 0, NME_Type_WM = 1)"},
    {"NME_PagetoPrint", 0, 144, R"(NME_PTP_AllPages = 0, NME_PTP_1stPageOnly = 1)"},
    {"NME_Color", 0, 144, R"(NME_Color_Black = 0, NME_Color_Red = 1, NME_Color_Blue = 2)"},
    {"CP_FixedStamp", 0, 144,
     R"(FixedDuplication = 1, FixedCopy = 2, FixedInvalidity = 3, FixedSecret = 4, FixedConfidential = 5, FixedDraft = 6, FixedTopSecret = 7, FixedAttention = 8)"},
    {"CP_RecordStamp", 0, 144, R"(RecordStamp_101 to RecordStamp_108 = 1 to 8)"},
    {"CP_Date", 0, 144,
     R"(DateYYMMDD = 0, DateMDDYYYY = 1, DateMMDDYY = 2, DateDDMYYYY = 3, DateDDMMYY = 4)"},
    {"CP_Time", 0, 144, R"(TimeNone = 0, TimeHMMI = 1, TimeHHMM = 2)"},
    {"CP_Color", 0, 144, R"(ProtectBlack = 1, ProtectMagenta = 6, ProtectCyan = 7)"},
    {"CP_Pattern", 0, 144, R"(PatternFloat = 0, PatternWhiteOut = 1)"},
    {"CP_PatternSize", 0, 144, R"(PatternSizeS = 0, PatternSizeN = 1, PatternSizeL = 3)"},
    {"CP_PatternOverWrite", 0, 144, R"(PatternOW_ON = 0, PatternOW_OFF = 1)"},
    {"CP_Angle", 0, 144, R"(AngleP45 = 0, Angle0 = 1, AngleM45 = 2)"},
    {"DateFormat", 0, 144,
     R"(DateFormat_YYMMDD = 0, DateFormat_DDMYYYY = 3, DateFormat_MDDYYYY = 1, DateFormat_DDMMYY = 4, DateFormat_MMDDYY = 2)"},
    {"TimeFormat", 0, 144, R"(TimeFormat_HMMI = 1, TimeFormat_HHMM = 2)"},
    {"DateTimeFont", 0, 144, R"(DateTimeFont_Gothic = 1, DateTimeFont_Ming = 2)"},
    {"DateTimeFontSize", 0, 144,
     R"(DateTimeFontSize_8pt = 1, DateTimeFontSize_10pt = 2, DateTimeFontSize_12pt = 3, DateTimeFontSize_14pt = 4)"},
    {"DPE_Numbering_PagetoPrint", 0, 144,
     R"(DPE_Numbering_AllPages = 0, DPE_Numbering_1stPageOnly = 1)"},
    {"DPE_NumberingColor", 0, 144,
     R"(DPE_NumberingBlack = 0, DPE_NumberingRed = 1, DPE_NumberingGreen = 3, DPE_NumberingBlue = 2, DPE_NumberingYellow = 4, DPE_NumberingMagenta = 5, DPE_NumberingCyan = 6)"},
    {"DPE_NumberingPosition", 0, 144,
     R"(DPE_NumberingTopLeft = 1, DPE_NumberingTop = 2, DPE_NumberingTopRight = 3, DPE_NumberingLeft = 4, DPE_NumberingCenter = 5, DPE_NumberingRight = 6, DPE_NumberingBottomLeft = 7, DPE_NumberingBottom = 8, DPE_NumberingBottomRight = 9)"},
    {"DPE_PN_Font", 0, 144, R"(DPE_PN_Font_Gothic = 1, DPE_PN_Font_Ming = 2)"},
    {"DPE_PN_FontSize", 0, 144,
     R"(DPE_PN_FontSize_8pt = 1, DPE_PN_FontSize_10pt = 2, DPE_PN_FontSize_12pt = 3, DPE_PN_FontSize_14pt = 4)"},
    {"NME2_Style", 0, 144,
     R"(NME2_Style_000N = 1, NME2_Style_000NperTOTAL = 2, NME2_Style_N = 3, NME2_Style_NperTOTAL = 4)"},
    {"NME2_FontSize", 0, 144, R"(NME2_FontSize_20pt = 1, NME2_FontSize_36pt = 2)"},
    {"DPE_DateTimePagetoPrint", 0, 144, R"(DPE_DateTimeAllPages = 1, DPE_DateTime1stPageOnly = 2)"},
    {"DPE_DateTimeColor", 0, 144,
     R"(DPE_DateTimeBlack = 1, DPE_DateTimeRed = 2, DPE_DateTimeGreen = 3, DPE_DateTimeBlue = 4, DPE_DateTimeYellow = 5, DPE_DateTimeMagenta = 6, DPE_DateTimeCyan = 7)"},
    {"DPE_DateTimePosition", 0, 144, R"(DPE_DateTimeTopLeft = 1, DPE_DateTimeTop = 2, DPE_DateTimeTopRight = 3, DPE_DateTimeLeft = 4, DPE_DateTimeCenter = 5, DPE_DateTimeRight = 6, DPE_DateTimeBottomLeft = 7, DPE_DateTimeBottom = 8, DPE_DateTimeBottomRight = 9)"},
    {"DPE_PageNumColor", 0, 144,
     R"(DPE_PageNumBlack = 1, DPE_PageNumRed = 2, DPE_PageNumGreen = 3, DPE_PageNumBlue = 4, DPE_PageNumYellow = 5, DPE_PageNumMagenta = 6, DPE_PageNumCyan = 7)"},
    {"DPE_PageNumPosition", 0, 144,
     R"(DPE_PageNumTopLeft = 1, DPE_PageNumTop = 2, DPE_PageNumTopRight = 3, DPE_PageNumLeft = 4, DPE_PageNumCenter = 5, DPE_PageNumRight = 6, DPE_PageNumBottomLeft = 7, DPE_PageNumBottom = 8, DPE_PageNumBottomRight = 9)"},
    {"CPDE_String", 0, 146, R"(CPDE_String1 to CPDE_String8 = 1 to 8, CPDE_Custom = 100)"},
    {"CPDE_TextSize", 0, 144,
     R"(CPDE_TextSize_Small = 0, CPDE_TextSize_Normal = 1, CPDE_TextSize_Large = 3)"},
    {"CPDE_TextAngle", 0, 144,
     R"(CPDE_TextAngle_P45 = 0, CPDE_TextAngle_0 = 1, CPDE_TextAngle_M45 = 2)"},
    {"CPDE_Effect", 0, 144, R"(CPDE_EmbossText = 0, CPDE_EmbossBackground = 1)"},
    {"CPDE_Placement", 0, 144, R"(CPDE_Front = 0, CPDE_Back = 1)"},
    {"CPDE_Pattern", 0, 146, R"(CPDE_Pattern1 to CPDE_Pattern8 = 1 to 8 (field 1))"},
    {"CPE_TextSize", 0, 144,
     R"(CPE_TextSize_Small = 0, CPE_TextSize_Normal = 1, CPE_TextSize_Large = 3)"},
    {"CPE_TextAngle", 0, 144,
     R"(CPE_TextAngle_P45 = 0, CPE_TextAngle_0 = 1, CPE_TextAngle_M45 = 2)"},
    {"CPE_CP_Effect", 0, 144, R"(CPE_CP_EmbossText = 0, CPE_CP_EmbossBackground = 1)"},
    {"CPE_CP_Placement", 0, 144, R"(CPE_CP_Front = 0, CPE_CP_Back = 1)"},
    {"CPE_CP_Pattern", 0, 146, R"(CPE_CP_Pattern1 to CPE_CP_Pattern8 = 1 to 8 (field 1))"},
    {"CPE_CP_Color", 0, 144, R"(CPE_CP_Black = 1, CPE_CP_Magenta = 6, CPE_CP_Cyan = 7)"},
    {"CPE_SS_Placement", 0, 144, R"(CPE_SS_Front = 0, CPE_SS_Back = 1)"},
    {"CPE_SS_Color", 0, 144, R"(CPE_SS_Black = 1, CPE_SS_Magenta = 6, CPE_SS_Cyan = 7)"},
    {"CopyProtect_op", 0, 144,
     R"(CP_CopyGuard = 1, CP_PasswordCopy = 2, CP_CopyProtect = 3, CP_RepeatableStamp = 4)"},
    {"CSE_TextSize", 0, 144,
     R"(CSE_TextSize_Small = 0, CSE_TextSize_Normal = 1, CSE_TextSize_Large = 3)"},
    {"CSE_TextAngle", 0, 144,
     R"(CSE_TextAngle_P45 = 0, CSE_TextAngle_0 = 1, CSE_TextAngle_M45 = 2)"},
    {"CSE_CP_Color", 0, 144, R"(CSE_CP_Black = 1, CSE_CP_Magenta = 6, CSE_CP_Cyan = 7)"},
    {"CSE_CP_Placement", 0, 144, R"(CSE_CP_Front = 0, CSE_CP_Back = 1)"},
    {"CSE_CP_Pattern", 0, 146, R"(CSE_CP_Pattern1 to CSE_CP_Pattern8 = 1 to 8 (field 1))"},
    {"ColAdj_RGBProf", 0, 241,
     R"(ColAdj_DeviceRGB = 0, ColAdj_sRGB = 1, ColAdj_AppleRGB = 129, ColAdj_AdobeRGB1998 = 128, ColAdj_ColorMatchRGB = 131, ColAdj_BlueAdjust = 141, ColAdj_RGBProf_DL01 to ColAdj_RGBProf_DL10 = 256 to 265)"},
    {"ColAdj_DestinationProf", 0, 241,
     R"(ColAdj_DestAuto = 0, ColAdj_DestProf_DL01 to ColAdj_DestProf_DL10 = 128 to 137)"},
    {"ColAdj_SimulationProf", 0, 241,
     R"(ColAdj_Simu_None = 0, ColAdj_Simu_SWOP = 1, ColAdj_Simu_Euroscale = 2, ColAdj_Simu_CommercialPress = 3, ColAdj_Simu_TOYO = 4, ColAdj_Simu_DIC = 5, ColAdj_SimuProf_DL01 to ColAdj_SimuProf_DL10 = 128 to 137)"},
    {"ColAdj_Simu_CMYKGray", 0, 144,
     R"(ColAdj_Simu_4Color = 0, ColAdj_Simu_BandG = 1, ColAdj_Simu_BlackOnly = 2)"},
    {"ColAdj_ToneCrv", 0, 144, R"(ColAdj_ToneCrv_NoSet = 101)"},
    {"CCD_RGBSrcProf", 0, 144, R"(CCD_RGBSrcProf_Dev = 101)"},
    {"CCD_DestProfMethod", 0, 144,
     R"(CCD_DestProfMethod_Dev = 0, CCD_DestProfMethod_Sel = 1, CCD_DestProfMethod_PTLink = 2)"},
    {"CCD_SelectDestProf", 0, 144, R"(CCD_SelectDestProf_Dev = 101)"},
    {"CCD_RGBDevLink_Img", 0, 144, R"(CCD_RGBDevLink_Img_Dev = 101)"},
    {"CCD_RGBDevLink_Graph", 0, 144, R"(CCD_RGBDevLink_Graph_Dev = 101)"},
    {"CCD_RGBDevLink_Text", 0, 144, R"(CCD_RGBDevLink_Text_Dev = 101)"},
    {"CCD_ToneCrv", 0, 144, R"(CCD_ToneCrv_NoSet = 101)"},
    {"CCD_AltCol", 0, 144, R"(CCD_AltCol_OFF = 1, CCD_AltCol_ON = 2)"},
    {"ColAdj_EachObject", 0, 144, R"(CM_ObjectText = 0, CM_ObjectPhoto = 1, CM_ObjectFigure = 2)"},
    {"ColAdj_ColorMatchType", 0, 144,
     R"(CM_TypeAuto = 0, CM_TypeVivid = 1, CM_TypePhoto = 2, CM_TypeColor = 3)"},
    {"ColAdj_Screen", 0, 144,
     R"(OT_ScreenAuto = 0, OT_ScreenGrad = 1, OT_ScreenReso = 2, OT_ScreenHiReso = 3)"},
    {"ColAdj_Smoothing", 0, 144,
     R"(OT_SmoothAuto = 0, OT_Smooth_OFF = 1, OT_SmoothDark = 2, OT_SmoothMedium = 3, OT_SmoothLight = 4)"},
    {"ColAdj_MatchBalance", 0, 144, R"(Each_MB_Auto = 1, Each_MB_Text = 2, Each_MB_Photo = 3)"},
    {"ColAdj_ScreenSmooth", 0, 144, R"(Each_SS_Auto = 1, Each_SS_Text = 2, Each_SS_Photo = 3)"},
    {"TwoColors", 0, 144,
     R"(BlackRed = 0, BlackGreen = 1, BlackBlue = 2, BlackCyan = 3, BlackMagenta = 4, BlackYellow = 5)"},
    {"Pattern", 0, 144, R"(Pattern_Fine = 0, Pattern_Coarse = 1)"},
    {"EdgeType_op", 0, 144, R"(EdgeB = 0, EdgeC = 1, EdgeD = 2)"},
    {"ImageCompression", 0, 144, R"(Comp_DeltaRow = 3, Comp_JPEG = 4)"},
    {"FontDownload", 0, 144,
     R"(FontDownloadAuto = 0, OutlineDownload = 1, BitmapDownload = 2, NativeTTDownload = 3)"},
    {"SelectEntryPaperName", 0, 144, R"(EntryNameNoSet = 0)"},
    {"PerPageListPaperProFile", 0, 144, R"(PPSPaperProfileNoSet = 0)"},
    {"SelectViewName", 0, 240,
     R"(SelectList_No = 42, SelectList_Name = 120, SelectList_Type = 120, SelectList_Weight = 110, SelectList_Color = 48, SelectList_Hole = 60, SelectList_Tray = 40)"},
    {"PaperProFileViewName", 0, 240,
     R"(PaperProfile_No = 42, PaperProfile_Name = 120, PaperProfile_Size = 120, PaperProfile_Dir = 60, PaperProfile_Type = 120, PaperProfile_Weight = 110, PaperProfile_Color = 48, PaperProfile_Hole = 60)"},
    {"PaperProFileNoSet", 0, 144, R"(PaperProfileNoSet = 0)"},
    {"PaperProfile_Dir", 0, 144, R"(MediaDir_SEF = 1, MediaDir_LEF = 2, PaperProfile_DirAuto = 0)"},
    {"PaperProFile_UserPaper", 0, 144,
     R"(PaperProfile_UserPaper_MM = 1, PaperProfile_UserPaper_Inch = 2)"},
    {"MediaTypeList_PaperPrf", 0, 144, R"(MediaTypeList_PaperPrf_Unknown = 0)"},
    {"Lanternix", 0, 144, R"(WebConnection = 0)"},
    {"DPE_PageNumPrintCover", 0, 144, R"(DPE_PageNumPrintFBCover = 1, DPE_PageNumPrintBCover = 2)"},
    {"DPE_PageNumSkipPages", 0, 144,
     R"(DPE_PageNumSkipNoPages = 0, DPE_PageNumSkip1st = 1, DPE_PageNumSkip1stLast = 2)"},
    {"DPE_PN_PageNumFormat", 0, 144,
     R"(DPE_PN_PageNum_Pn = 0, DPE_PN_PageNum_n_n = 1, DPE_PN_PageNum_n = 2, DPE_PN_PageNum_-n- = 3)"},
    {"DPE_PN_PageNumFormat", 1, 144,
     R"(DPE_PN_PageNum_Pn = 0, DPE_PN_PageNum_n_n = 1, DPE_PN_PageNum_n = 2, DPE_PN_PageNum_-n- = 3, DPE_PN_PageNum_n-n = 4)"},
    {"CSE_String", 0, 146,
     R"(CSE_InvalidCopy = 1, CSE_COPY = 2, CSE_Invalid = 3, CSE_InternalUse = 4, CSE_Confidential = 5, CSE_DRAFT = 6, CSE_TopSecret = 7, CSE_IllegalCopy = 8, CSE_MachineSetting1 to CSE_MachineSetting8 = 101 to 108 (field 1))"},
    {"CPE_String", 0, 146,
     R"(CPE_InvalidCopy = 1, CPE_COPY = 2, CPE_Invalid = 3, CPE_InternalUse = 4, CPE_Confidential = 5, CPE_DRAFT = 6, CPE_TopSecret = 7, CPE_IllegalCopy = 8, CPE_MachineSetting1 to CPE_MachineSetting8 = 1 to 8 (field 1))"},
    {"CPDE_Color", 0, 144, R"(CPDE_Black = 1, CPDE_Magenta = 6, CPDE_Cyan = 7)"},
    {"CSE_CP_Effect", 0, 144, R"(CSE_CP_EmbossText = 0, CSE_CP_EmbossBackground = 1)"},
};

// The built-in lists are shared, writable storage, and the relabelling and reordering tests change
// them in place. The fixture therefore restores them on both sides of a test, so the tests do not
// depend on the order they run in.
class CatalogueTest : public KpdTest {
 protected:
  void SetUp() override {
    KpdTest::SetUp();
    // Needed as well as the reset in TearDown, because tests of another fixture in the same
    // program may have changed the lists before this one starts.
    Cfg_ResetBuiltinLists();
  }
  void TearDown() override {
    // Undoes the new texts and row order, so that the next user of the lists finds the built-in
    // rows again.
    Cfg_ResetBuiltinLists();
    KpdTest::TearDown();
  }
  // Owns the file a test opens. It is released with the fixture object, after TearDown, so it
  // stays open for the whole test body.
  KpdPtr file_;
};

TEST_F(CatalogueTest, every_list_holds_its_built_in_rows) {
  for (const CatalogueCase& c : kCatalogue) {
    // All cases run inside this one test and the checks below print just an index or a keyword, so
    // the trace is what tells which list failed.
    SCOPED_TRACE(std::string(c.section) + " #" + std::to_string(c.occurrence));
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(c.section, c.occurrence);
    // A missing list ends the whole test, because the lines below read through the pointer. The
    // entries after it are then not checked in that run.
    ASSERT_TRUE(list);
    const std::vector<ExpectedRow> expected = ParseRows(c.rows);
    EXPECT_EQ(list->RowSize, c.rowSize);
    // The capacity counts the end row too: the 20 rows of ServerSetting need room for 21.
    EXPECT_EQ(list->Capacity, expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
      // Steps in bytes, since the row length differs from list to list. With 145-byte rows, row 1
      // starts at offset 145, so the checks work on a copy of the head and take the field with
      // memcpy instead of reading through a typed pointer.
      const uint8_t* at = list->Rows + i * list->RowSize;
      const Cfg_OptionRow row = HeadOf(list->Rows, list->RowSize, i);
      // The size is stored twice, in the list and in the head of each row, and the two must agree.
      EXPECT_EQ(row.RowSize, c.rowSize) << i;
      EXPECT_EQ(std::string(row.Keyword), expected[i].keyword) << i;
      EXPECT_EQ(row.Value, expected[i].value) << expected[i].keyword;
      // The icon members have the same values in all the rows compared here, so the notation does
      // not carry them.
      EXPECT_EQ(row.IconFlag, 0u);
      EXPECT_EQ(row.IconId, CFG_ROW_ICON_ID);
      // A text left out of the notation is checked as well: the row must then hold an empty
      // string.
      EXPECT_EQ(U8(RowTextOf(list->Rows, list->RowSize, i)), expected[i].text)
          << expected[i].keyword;
      uint16_t field = 0;
      // The field takes the last two bytes of a 146-byte row, 144 and 145. Shorter rows end before
      // it and longer ones are not read for it, so there it stays 0.
      if (c.rowSize == 146) std::memcpy(&field, at + 144, 2);
      EXPECT_EQ(field, expected[i].field) << expected[i].keyword;
    }
    // The row after the last expected one must have an empty keyword. Code that gets the rows
    // without a count, as Pairs does, needs it to know where to stop.
    EXPECT_EQ(HeadOf(list->Rows, list->RowSize, expected.size()).Keyword[0], 0);
  }
}

TEST_F(CatalogueTest, lists_are_found_by_section_without_case) {
  // Compares pointers, so both spellings must lead to the same list object and not just to equal
  // rows.
  EXPECT_EQ(Cfg_FindBuiltinList("tabtextcolor"), Cfg_FindBuiltinList("TabTextColor"));
  EXPECT_NE(Cfg_FindBuiltinList("DevOvlSurfaceSelName", 1), nullptr);
  // Both occurrences hold the same keywords and values but must have separate storage, so that
  // adapting one leaves the other as it was.
  EXPECT_NE(Cfg_FindBuiltinList("DevOvlSurfaceSelName", 0)->Rows,
            Cfg_FindBuiltinList("DevOvlSurfaceSelName", 1)->Rows);
  // Two lists have this section name, numbered 0 and 1, so 2 is past the last. That gives null, as
  // do an unknown section and a null name.
  EXPECT_EQ(Cfg_FindBuiltinList("DevOvlSurfaceSelName", 2), nullptr);
  EXPECT_EQ(Cfg_FindBuiltinList("NoSuchList"), nullptr);
  EXPECT_EQ(Cfg_FindBuiltinList(nullptr), nullptr);
  // The section name alone does not tell the two DPE_PN_PageNumFormat lists apart; the first one
  // must carry exactly this condition string.
  EXPECT_STREQ(Cfg_FindBuiltinList("DPE_PN_PageNumFormat", 0)->Condition, "DateTimePage_DlgType 3");
  // The setting differs from list to list. FontDownload, which the reordering test below uses, has
  // it on, and CPE_String has it off.
  EXPECT_TRUE(Cfg_FindBuiltinList("FontDownload")->Reorder);
  EXPECT_FALSE(Cfg_FindBuiltinList("CPE_String")->Reorder);
  size_t count = 0;
  ASSERT_NE(Cfg_GetBuiltinLists(&count), nullptr);
  // Strictly greater, so there must be built-in lists that kCatalogue does not describe. A list
  // added to the program is not compared row by row until it gets an entry in that table.
  EXPECT_GT(count, std::size(kCatalogue));
}

TEST_F(CatalogueTest, relabelling_keeps_keywords_and_values_and_reset_restores_texts) {
  kpdw::SectionFile image;
  auto& section = image.AddKeywords("Nup");
  // The file names two of the eight rows. 9UP differs in case from the built-in 9up and must still
  // match, while the row keeps its own spelling of the keyword.
  section.AddEntry("4up", "", u"4 pages");
  section.AddEntry("9UP", "", u"9 pages");
  file_ = Open(image.Build());
  const Cfg_BuiltinList* nup = Cfg_FindBuiltinList("Nup");
  // Writes the new texts into the built-in rows themselves, so they can be read back through nup.
  ASSERT_EQ(Kpd_RelabelOptionRows(file_.get(), "Nup", nup->Rows, nup->RowSize), 1);
  // Entry 2 of the table is Nup. It supplies the keywords, values and fields as they were before
  // the relabelling, against which the changed rows are held.
  const std::vector<ExpectedRow> expected = ParseRows(kCatalogue[2].rows);
  for (size_t i = 0; i < expected.size(); ++i) {
    const Cfg_OptionRow row = HeadOf(nup->Rows, 146, i);
    EXPECT_EQ(std::string(row.Keyword), expected[i].keyword);
    EXPECT_EQ(row.Value, expected[i].value);
    uint16_t field = 0;
    // Row i starts at i * 146 and its field lies 144 bytes further on. For 4up, row 1, that is
    // byte 290, where 64867 must still stand.
    std::memcpy(&field, nup->Rows + i * 146 + 144, 2);
    EXPECT_EQ(field, expected[i].field);
  }
  // The entries are first and second in the file but change rows 1 and 3, so they are matched by
  // keyword and the rows stay where they were.
  EXPECT_EQ(U8(RowTextOf(nup->Rows, 146, 1)), "4 pages");
  EXPECT_EQ(U8(RowTextOf(nup->Rows, 146, 3)), "9 pages");
  Cfg_ResetBuiltinLists();
  // Reads through the pointer taken before the reset, so the old text has to come back in the same
  // storage and not in newly allocated rows.
  EXPECT_EQ(U8(RowTextOf(nup->Rows, 146, 1)), "4up");
}

TEST_F(CatalogueTest, reordering_keeps_each_value_with_its_keyword) {
  kpdw::SectionFile image;
  auto& section = image.AddKeywords("FontDownload", 0x100);
  // The file puts the last built-in row first and the first one second, and it leaves out
  // OutlineDownload and BitmapDownload.
  section.AddEntry("NativeTTDownload", "", u"TrueType");
  section.AddEntry("FontDownloadAuto", "", u"Auto");
  file_ = Open(image.Build());
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList("FontDownload");
  ASSERT_EQ(Kpd_ReorderOptionRows(file_.get(), "FontDownload", list->Rows, list->RowSize, TRUE), 1);
  // The list is cut to the two rows the file names, in the order of the file. The values 3 and 0
  // move with their keywords; numbering the rows by their new position would give 0 and 1.
  EXPECT_EQ(Pairs(list->Rows, list->RowSize),
            (std::vector<std::string>{"NativeTTDownload=3", "FontDownloadAuto=0"}));
}

}  // namespace
}  // namespace quarten_test
