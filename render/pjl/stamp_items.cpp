// Header items of what the printer itself prints on the pages: the date
// and time, page numbers, page stamps and numbering, header and footer, the
// copy protection and stamp options, and the device-resident overlays.
//
// The printer's PJL vocabulary comes in two generations; the model's
// ZLPJLVer 1 selects the older one. Many groups are written by one
// generation only.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "render/pjl/header_items.h"
#include "render/pjl/job_header.h"
#include "render/pjl/stamp_rules.h"

namespace {

using namespace pjl_item;

bool IsOldVocabulary(const Pjl_HeaderState* state) {
  // Only the value 1 means the older words. A model with 0 or any other value counts as the newer
  // generation.
  return Switch(state, &Cfg_DeviceConfig::ZLPJLVer) == 1;
}

// Header and footer or numbering stamps are on.
bool IsStampOn(const Pjl_HeaderState* state) {
  // The numbering switch is enough by itself, while the header and footer switch also needs the
  // job's setting. Callers still test their own flag afterwards: bDateTime in DateStamp,
  // bNumbering in Numbering.
  return (Switch(state, &Cfg_DeviceConfig::HeaderFooterNumber_HeaderFooter) &&
          S(state).bHeadFooter) ||
         Switch(state, &Cfg_DeviceConfig::HeaderFooterNumber_Number);
}

const OemDev_DateTimePageNo& DatePage(const Pjl_HeaderState* state) {
  return S(state).DateTimePageNo;
}

// A row named by a prefix and the suffix of a position (1 to 9, row by row
// from the top left) or of a colour code.
std::string PositionRow(const char* prefix, int code) {
  static const char* const kPositions[] = {"TopLeft",    "Top",    "TopRight",
                                           "Left",       "Center", "Right",
                                           "BottomLeft", "Bottom", "BottomRight"};
  // Code 6 is index 5, so "DPE_DateTime" becomes DPE_DateTimeRight. Codes outside 1 to 9 fall back
  // to the top left, which also keeps them out of the array.
  return std::string(prefix) + (code >= 1 && code <= 9 ? kPositions[code - 1] : "TopLeft");
}
std::string ColorRow(const char* prefix, int code) {
  static const char* const kColors[] = {"Red", "Green", "Blue", "Yellow", "Magenta", "Cyan"};
  // The colour codes start at 2: 2 is Red, 3 is Green and 7 is Cyan. Codes 0, 1 and those above 7
  // give Black, so a row always comes out.
  return std::string(prefix) + (code >= 2 && code <= 7 ? kColors[code - 2] : "Black");
}

// ---- date, time and page numbers ----

void DateStamp(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // DateStamp is the old generation's date group and DateTime the new one's. Their guards are
  // opposite, so a job never carries both.
  if (!IsOldVocabulary(state)) return;
  // Off is stated with a row of its own, both when stamps are off as a whole and when only the
  // date is off.
  if (!IsStampOn(state) || !DatePage(state).bDateTime) {
    WriteRow(pdev, state, "DateStampNone");
    return;
  }
  WriteEither(pdev, state, DatePage(state).nDT_PagetoPrint == 2, "DateStampFrntCvr",
              "DateStampAllPages");
}

void DateTime(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (IsOldVocabulary(state)) return;
  WriteEither(pdev, state, DatePage(state).bDateTime, "DPE_DateTimeON", "DPE_DateTimeOFF");
}

bool IsDeviceDateOn(const Pjl_HeaderState* state) {
  // The detail groups of the date share this guard. With the date off, DateTime still writes its
  // OFF row, and the format, pages, position and colour are left out.
  return !IsOldVocabulary(state) && DatePage(state).bDateTime;
}

void DateTimeSameName(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // DPE_DateTimeDate and DPE_DateTimeTime share this handler, because the row to write has the
  // same name as the group.
  if (IsDeviceDateOn(state)) WriteRow(pdev, state, state->Group->Name);
}

void DateTimePagetoPrint(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsDeviceDateOn(state)) return;
  // Value 2 means the first page only, the same reading of the field as in DateStamp; all other
  // values mean all pages.
  WriteEither(pdev, state, DatePage(state).nDT_PagetoPrint == 2, "DPE_DateTime1stPageOnly",
              "DPE_DateTimeAllPages");
}

void DateTimePosition(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsDeviceDateOn(state)) return;
  WriteRow(pdev, state, PositionRow("DPE_DateTime", DatePage(state).nDT_Position).c_str());
}

void DateTimeColor(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsDeviceDateOn(state)) return;
  WriteRow(pdev, state, ColorRow("DPE_DateTime", DatePage(state).nDT_Color).c_str());
}

void PageStamp(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // A page stamp needs header and footer to be on as well as its own flag. Mode 1 leaves out the
  // front cover, 2 leaves out both covers, and other values stamp all pages.
  if (s.bHeadFooter && s.bPageStamp) {
    WriteIndexed(pdev, state, s.nPageStampMode, {"PageStampNoFrntCvr", "PageStampNoCvr"},
                 "PageStampAllPages", 1);
  } else if (!IsOldVocabulary(state)) {
    // Only the newer generation is told that there is no page stamp. An older model gets no row in
    // that case.
    WriteRow(pdev, state, "PageStampNone");
  }
}

void PageNumSkipPages(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Dialog type 2 belongs to this group and type 1 to PageNumber, so at most one of them writes.
  // Both read nPN_PrintCover but turn it into different words.
  if (Switch(state, &Cfg_DeviceConfig::DateTimePage_DlgType) != 2 || !DatePage(state).bPageNo)
    return;
  WriteIndexed(pdev, state, DatePage(state).nPN_PrintCover,
               {"DPE_PageNumSkip1st", "DPE_PageNumSkip1stLast"}, "DPE_PageNumSkipNoPages", 1);
}

void PageNumber(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (Switch(state, &Cfg_DeviceConfig::DateTimePage_DlgType) != 1) return;
  const OemDev_DateTimePageNo& d = DatePage(state);
  if (d.bPageNo) {
    // The check box comes first: when it is clear, nPN_PrintCover is ignored and covers get no
    // number. When it is set, 2 selects the back cover and any other value selects both covers.
    const char* row = !d.bPN_PrintCoverCK     ? "DPE_PageNumPrintNotCover"
                      : d.nPN_PrintCover == 2 ? "DPE_PageNumPrintBCover"
                                              : "DPE_PageNumPrintFBCover";
    WriteRow(pdev, state, row);
  } else if (!IsOldVocabulary(state)) {
    // The ON rows above go to both generations, but the OFF row goes only to the newer one.
    WriteRow(pdev, state, "DPE_PageNumberOFF");
  }
}

bool IsDevicePageNumberOn(const Pjl_HeaderState* state) {
  // Position and colour depend on this test alone. They do not look at the dialog type, so they
  // are written for both kinds of page number dialog.
  return !IsOldVocabulary(state) && DatePage(state).bPageNo;
}

void PageNumPosition(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsDevicePageNumberOn(state)) return;
  // Position 8, for example, gives DPE_PageNumBottom.
  WriteRow(pdev, state, PositionRow("DPE_PageNum", DatePage(state).nPN_PrintNumPos).c_str());
}

void PageNumColor(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsDevicePageNumberOn(state)) return;
  WriteRow(pdev, state, ColorRow("DPE_PageNum", DatePage(state).nPN_PrintNumColor).c_str());
}

bool IsChapterPageNumber(const Pjl_HeaderState* state) {
  // Chapter numbering depends on the model's page number type, not on the vocabulary, so an older
  // model with type 2 gets these rows too.
  return Switch(state, &Cfg_DeviceConfig::PageNumberType) == 2 && DatePage(state).bPageNo;
}

void PageNumFormat(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsChapterPageNumber(state)) return;
  // Despite its prefix, bPN_PageNumFormat holds a number and not a flag: 1 to 4 pick the listed
  // forms in order, and anything else gives Pn.
  WriteIndexed(
      pdev, state, DatePage(state).bPN_PageNumFormat,
      {"DPE_PN_PageNum_n_n", "DPE_PN_PageNum_n", "DPE_PN_PageNum_-n-", "DPE_PN_PageNum_n-n"},
      "DPE_PN_PageNum_Pn", 1);
}

void ChapterNum(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (IsChapterPageNumber(state)) WriteRow(pdev, state, "DPE_PN_ChapterNum");
}

void Numbering(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsOldVocabulary(state)) return;
  const OEMDEV& s = S(state);
  // The cases are ordered by precedence. A nonzero nNumberingType gives WatermarkNumber and hides
  // nNumberingMode, which chooses between front cover and all pages only when the type is 0.
  if (!IsStampOn(state) || !s.bNumbering)
    WriteRow(pdev, state, "NumberingNone");
  else if (s.nNumberingType)
    WriteRow(pdev, state, "WatermarkNumber");
  else
    WriteEither(pdev, state, s.nNumberingMode == 1, "NumberingFrntCvr", "NumberingAllPages");
}

// ---- header and footer ----

void HeaderFooter(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The older generation has no on or off row for this group; there the setting shows only through
  // the groups that test bHeadFooter themselves.
  if (IsOldVocabulary(state)) return;
  WriteEither(pdev, state, S(state).bHeadFooter, "HeaderFooterON", "HeaderFooterOFF");
}

bool IsDeviceHeaderFooterOn(const Pjl_HeaderState* state) {
  // This guards most of the HFE groups. The two position groups do not use it.
  return !IsOldVocabulary(state) && S(state).bHeadFooter;
}

void HfeSelectDevSetting(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (IsDeviceHeaderFooterOn(state)) WriteRow(pdev, state, "HFE_SelectDevSetting");
}

// The distribution number of the header (or footer): number only or fixed
// digits, or off.
template <BYTE OEMDEV::*print>
void HfeDistNum(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsDeviceHeaderFooterOn(state)) return;
  std::string base = state->Group->Name;
  // The OFF row is written only while header and footer as a whole are on. With the group
  // "HFE_HeadDistNum" the rows are HFE_HeadDistNumOFF, HFE_HeadDistNumNumOnly and
  // HFE_HeadDistNumFixed. The choice of digits, bHFE_Digit, is shared by header and footer.
  if (!(S(state).*print))
    WriteRow(pdev, state, (base + "OFF").c_str());
  else
    WriteRow(pdev, state, (base + (S(state).bHFE_Digit ? "NumOnly" : "Fixed")).c_str());
}

template <BYTE OEMDEV::*print>
void HfeStartNum(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The start number follows the same print flag as the distribution number, but it has no OFF
  // row: when the flag is clear, nothing is written.
  if (IsDeviceHeaderFooterOn(state) && S(state).*print) WriteRow(pdev, state, state->Group->Name);
}

void HfePagetoPrint(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsDeviceHeaderFooterOn(state)) return;
  // Here 1 means the first page, while the date's nDT_PagetoPrint uses 2 for it. The two fields
  // cannot share a test.
  WriteEither(pdev, state, S(state).nHFE_PagetoPrint == 1, "HFE_PagetoPrintFirstPage",
              "HFE_PagetoPrintAllPages");
}

void HfeTextColor(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsDeviceHeaderFooterOn(state)) return;
  WriteRow(pdev, state, ColorRow("HFE_TextColor", S(state).nHFE_TextColor).c_str());
}

void HfeHeaderPosition(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Only the setting is tested, so unlike the other HFE groups the position is also written for
  // the older vocabulary.
  if (!S(state).bHeadFooter) return;
  // The list starts at 2: 2 is centre and 3 is right, and 1 or any other value falls back to left.
  WriteIndexed(pdev, state, S(state).nHFE_HeaderPos, {"HFE_HeaderCenter", "HFE_HeaderRight"},
               "HFE_HeaderLeft", 2);
}

void HfeFooterPosition(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The footer follows the header's rules, with the same numbering and the same lack of a
  // vocabulary test.
  if (!S(state).bHeadFooter) return;
  WriteIndexed(pdev, state, S(state).nHFE_FooterPos, {"HFE_FooterCenter", "HFE_FooterRight"},
               "HFE_FooterLeft", 2);
}

// ---- copy protection and stamps ----

bool IsCopyProtectOn(const Pjl_HeaderState* state) {
  // The copy protect flag alone is not enough, because without any stamp there is nothing to
  // print. CopyProtect then writes its OFF row although the flag is set.
  return S(state).bCopyProtect && Pjl_IsAnyStampOn(state->Settings);
}

void CopyProtect(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteEither(pdev, state, IsCopyProtectOn(state), "CopyProtectON", "CopyProtectOFF");
}

void CopyProtectOp(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsCopyProtectOn(state)) return;
  // The list starts at 2, so 2 is CP_PasswordCopy, 3 is CP_CopyProtect and 4 is
  // CP_RepeatableStamp. CP_CopyGuard stands for the rest.
  WriteIndexed(pdev, state, S(state).nCSE_CopyProtectOp,
               {"CP_PasswordCopy", "CP_CopyProtect", "CP_RepeatableStamp"}, "CP_CopyGuard", 2);
}

void CsePassword(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Value 2 is the one for which CopyProtectOp writes CP_PasswordCopy, so the password row appears
  // only beside that row. Keep both in step.
  if (IsCopyProtectOn(state) && S(state).nCSE_CopyProtectOp == 2)
    WriteRow(pdev, state, "CSE_Password");
}

void CompositeMethod(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The newer generation states the method here; for the older one the same flag,
  // bCompositeMethod, decides whether CpePattern writes a row.
  if (IsOldVocabulary(state) || !IsCopyProtectOn(state)) return;
  WriteEither(pdev, state, S(state).bCompositeMethod, "CPE_CopyProtect", "CPE_Stamp");
}

void CpePattern(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsOldVocabulary(state) || !IsCopyProtectOn(state) || !S(state).bCompositeMethod ||
      !Pjl_IsCopyProtectPatternAllowed(state->Config, state->Settings))
    return;
  BYTE pattern = S(state).nBackPattern;
  // Patterns 2 to 8 keep their number and all others become 1: 5 gives CPE_CP_Pattern5, while 0
  // and 9 give CPE_CP_Pattern1.
  std::string row = "CPE_CP_Pattern" + std::to_string(pattern >= 2 && pattern <= 8 ? pattern : 1);
  WriteRow(pdev, state, row.c_str());
}

void CpPattern(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The older vocabulary gets this row even with copy protection off; the newer one gets it only
  // with copy protection on.
  if (IsCopyProtectOn(state) || IsOldVocabulary(state)) WriteRow(pdev, state, "CP_PatternON");
}

void CpPatternIndex(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // This asks for the stamp flag itself, not for any stamp as IsCopyProtectOn does, so a job with
  // only another kind of stamp can have CP_PatternON without an index on a newer model.
  if ((S(state).bCopyProtect && S(state).bStamp) || IsOldVocabulary(state))
    WriteRow(pdev, state, "CP_PatternIndex");
}

void CpDateTime(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // When the date is off, the older generation needs the OFF row and the newer one gets nothing.
  // CpStampText follows the same pattern.
  if (S(state).bCopyProtect && S(state).bTimeDate)
    WriteRow(pdev, state, "CP_DateTimeON");
  else if (IsOldVocabulary(state))
    WriteRow(pdev, state, "CP_DateTimeOFF");
}

void CpStampText(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (IsCopyProtectOn(state))
    WriteRow(pdev, state, "CP_StampTextON");
  else if (IsOldVocabulary(state))
    WriteRow(pdev, state, "CP_StampTextOFF");
}

void StartNumber(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // The start number is a newer-generation row and needs both copy protection and the distribution
  // number.
  if (IsOldVocabulary(state) || !s.bCopyProtect || !s.bDistributionNumber) return;
  WriteEither(pdev, state, s.bDigit, "StartNumberRequireDigit", "StartNumber8DigitFix");
}

// ---- device overlays ----

const OemDev_DevOvlInfo& Overlay(const Pjl_HeaderState* state) {
  return S(state).DevOvlInfo;
}

bool IsDeviceOverlay(const Pjl_HeaderState* state) {
  return Pjl_IsDeviceOverlayOn(state->Config, state->Settings);
}

// The colour and placement rows of a side ("Surface" or "Back").
void OverlayColor(Rdr_Pdev* pdev, const Pjl_HeaderState* state, const char* side, int color) {
  static const char* const kColors[] = {"DevSetting", "Full",   "Black",   "Red", "Green",
                                        "Blue",       "Yellow", "Magenta", "Cyan"};
  // Unlike ColorRow, an unknown colour writes no row instead of falling back. The test also guards
  // the nine-word array. Side "Back" with colour 2 gives DevOvlBackBlack, and colour 0 gives
  // DevOvlBackDevSetting.
  if (color < 0 || color > 8) return;
  WriteRow(pdev, state, (std::string("DevOvl") + side + kColors[color]).c_str());
}
void OverlayPlacement(Rdr_Pdev* pdev, const Pjl_HeaderState* state, const char* side,
                      int placement) {
  static const char* const kPlacements[] = {"Placement", "Back", "Front"};
  // The same rule holds for the three placements. On the side "Surface", 0 gives
  // DevOvlSurfacePlacement and 2 gives DevOvlSurfaceFront.
  if (placement < 0 || placement > 2) return;
  WriteRow(pdev, state, (std::string("DevOvl") + side + kPlacements[placement]).c_str());
}

// The side the back follows: the surface's when it is the same.
const OemDev_DevOvlSide& BackSide(const Pjl_HeaderState* state) {
  // Only the source of the values changes; the rows keep the word "Back". With the same-surface
  // flag set and a surface colour of 3, BackColor writes DevOvlBackRed.
  return Overlay(state).bDevOvlSameSurface ? Overlay(state).DevOvlSurface
                                           : Overlay(state).DevOvlBack;
}

void SurfacePrint(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsDeviceOverlay(state)) return;
  // The ON or OFF row is written whenever device overlays are in use, and the surface's detail
  // groups follow only after ON.
  WriteEither(pdev, state, Overlay(state).bDevOvlSurfacePrint, "DevOvlSurfacePrint_ON",
              "DevOvlSurfacePrint_OFF");
}

void SurfaceSameName(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The name and the density of the surface share this handler, since their rows are named like
  // their groups.
  if (IsDeviceOverlay(state) && Overlay(state).bDevOvlSurfacePrint)
    WriteRow(pdev, state, state->Group->Name);
}

void SurfaceColor(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (IsDeviceOverlay(state) && Overlay(state).bDevOvlSurfacePrint)
    OverlayColor(pdev, state, "Surface", Overlay(state).DevOvlSurface.nDevOvlColor);
}

void SurfacePlacement(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (IsDeviceOverlay(state) && Overlay(state).bDevOvlSurfacePrint)
    OverlayPlacement(pdev, state, "Surface", Overlay(state).DevOvlSurface.nDevOvlPlacement);
}

void BackPrint(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsDeviceOverlay(state)) return;
  // The back has its own print flag. Sharing the surface's values does not turn it on.
  WriteEither(pdev, state, Overlay(state).bDevOvlBackPrint, "DevOvlBackPrint_ON",
              "DevOvlBackPrint_OFF");
}

void BackSameName(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (IsDeviceOverlay(state) && Overlay(state).bDevOvlBackPrint)
    WriteRow(pdev, state, state->Group->Name);
}

void BackColor(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // BackSide supplies the values, so nothing here or in BackPlacement should read DevOvlBack
  // directly, or the same-surface flag would be lost.
  if (IsDeviceOverlay(state) && Overlay(state).bDevOvlBackPrint)
    OverlayColor(pdev, state, "Back", BackSide(state).nDevOvlColor);
}

void BackPlacement(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (IsDeviceOverlay(state) && Overlay(state).bDevOvlBackPrint)
    OverlayPlacement(pdev, state, "Back", BackSide(state).nDevOvlPlacement);
}

void OverlayPages(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // One printed side is enough, as the choice of pages holds for both. With neither side printed
  // the group is left out even if device overlays are on.
  if (!IsDeviceOverlay(state) ||
      !(Overlay(state).bDevOvlSurfacePrint || Overlay(state).bDevOvlBackPrint))
    return;
  WriteIndexed(pdev, state, Overlay(state).nDevOvlPages, {"DevOvlAllPage", "DevOvlFirstPage"},
               nullptr);
}

// Each name ties a header group to its handler. The handlers that write the group's own name or
// extend it rely on these spellings, so renaming an entry changes the rows too. The null entry
// must stay last.
const Pjl_HeaderItem kStampItems[] = {
    {"DateStamp", DateStamp},
    {"DPE_DateTime", DateTime},
    {"DPE_DateTimeDate", DateTimeSameName},
    {"DPE_DateTimeTime", DateTimeSameName},
    {"DPE_DateTimePagetoPrint", DateTimePagetoPrint},
    {"DPE_DateTimePosition", DateTimePosition},
    {"DPE_DateTimeColor", DateTimeColor},
    {"PageStamp", PageStamp},
    {"DPE_PageNumSkipPages", PageNumSkipPages},
    {"DPE_PageNumber", PageNumber},
    {"DPE_PageNumPosition", PageNumPosition},
    {"DPE_PageNumColor", PageNumColor},
    {"DPE_PN_PageNumFormat", PageNumFormat},
    {"DPE_PN_ChapterNum", ChapterNum},
    {"Numbering", Numbering},
    {"HeaderFooter", HeaderFooter},
    {"HFE_SelectDevSetting", HfeSelectDevSetting},
    {"HFE_HeadDistNum", HfeDistNum<&OEMDEV::bHFE_PrintHeader>},
    {"HFE_HeadStartNum", HfeStartNum<&OEMDEV::bHFE_PrintHeader>},
    {"HFE_FootDistNum", HfeDistNum<&OEMDEV::bHFE_PrintFooter>},
    {"HFE_FootStartNum", HfeStartNum<&OEMDEV::bHFE_PrintFooter>},
    {"HFE_PagetoPrint", HfePagetoPrint},
    {"HFE_TextColor", HfeTextColor},
    {"HFE_HeaderPosition", HfeHeaderPosition},
    {"HFE_FooterPosition", HfeFooterPosition},
    {"CopyProtect", CopyProtect},
    {"CopyProtect_op", CopyProtectOp},
    {"CSE_Password", CsePassword},
    {"CPE_CompositeMethod", CompositeMethod},
    {"CPE_CP_Pattern", CpePattern},
    {"CP_Pattern", CpPattern},
    {"CP_PatternIndex", CpPatternIndex},
    {"CP_DateTime", CpDateTime},
    {"CP_StampText", CpStampText},
    {"StartNumber", StartNumber},
    {"DevOvlSurfacePrint", SurfacePrint},
    {"DevOvlSurfaceSelName", SurfaceSameName},
    {"DevOvlSurfaceSelDensity", SurfaceSameName},
    {"DevOvlSurfaceSelColor", SurfaceColor},
    {"DevOvlSurfaceSelPlacement", SurfacePlacement},
    {"DevOvlBackPrint", BackPrint},
    {"DevOvlBackSelName", BackSameName},
    {"DevOvlBackSelDensity", BackSameName},
    {"DevOvlBackSelColor", BackColor},
    {"DevOvlBackSelPlacement", BackPlacement},
    {"DevOvlPages", OverlayPages},
    {nullptr, nullptr},
};

}  // namespace

// The pointer refers to a static table that outlives the job and must not be freed; a reader stops
// at the null name.
const Pjl_HeaderItem* Pjl_GetStampItems(void) {
  return kStampItems;
}
