// Header items of the sheet: paper and trays, orientation, layout and
// duplex, covers and inserted pages, and every finishing option (staple,
// punch, fold, trim, slit, crease, binding).
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "common/custom_paper.h"
#include "common/paper_lookup.h"
#include "common/tray_sections.h"
#include "render/device/inserted_sheets.h"
#include "render/device/paper_resolution.h"
#include "render/pjl/header_items.h"
#include "render/pjl/job_header.h"
#include "render/pjl/paper_rules.h"
#include "render/pjl/value_functions.h"

namespace {

// Custom papers of the job's own list that the header describes.
constexpr int kMaxListedCustomPapers = 9;

using namespace pjl_item;

// An nDuplex of 3 or 4 is a booklet. What the header then says depends on the BookletPrint switch,
// which Duplex and Layout both read. The two must stay in step: with the switch clear and bLayout
// off, a booklet is written as "DuplexOFF" together with "LayoutBooklet4in1".
bool IsBookletDuplex(const OEMDEV& s) {
  return s.nDuplex == 3 || s.nDuplex == 4;
}

// ---- paper and trays ----

void Orientation(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Only 2 is landscape; any other value, 0 included, is written as portrait.
  WriteEither(pdev, state, S(state).nOrientation == 2, "Landscape", "Portrait");
}

// The size row is written in any case; "CustomPaperName" follows when the paper resolves to a
// number from 10 to 29. A paper numbered 9 or 30, or one that does not resolve, gets the size row
// alone.
void OutPaperSize(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteRow(pdev, state, "OutPaperSize");
  DWORD number = 0;
  // The resolver's result is tested before number, so a value left by a failed lookup cannot bring
  // in the name row.
  if (Rdr_ResolvePaperSize(state->Config, state->Settings, Pjl_GetCustomPaperList(pdev), &number,
                           nullptr, nullptr, nullptr) &&
      number >= 10 && number <= 29)
    WriteRow(pdev, state, "CustomPaperName");
}

// The paper of the job, then each paper of its list.
void CustomPaper(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The same row name is written on each pass, and wCustomPaperNumber is what tells the passes
  // apart, so it has to be set before each WriteRow. 0 goes with the paper of the job, 1 and up
  // with the list. The last number stays in pdev afterwards.
  pdev->wCustomPaperNumber = 0;
  WriteRow(pdev, state, "CustomPaper");
  int users = 0, devices = 0;
  Cfg_CustomPaperCounts(Pjl_GetCustomPaperList(pdev), &users, &devices);
  // The limit applies to the user papers alone; the device papers are added after it. With 12 user
  // and 3 device papers the count is 9, or 12 when SetCustomPaper_Device is set.
  int count = users < kMaxListedCustomPapers ? users : kMaxListedCustomPapers;
  if (Switch(state, &Cfg_DeviceConfig::SetCustomPaper_Device)) count += devices;
  for (int j = 1; j <= count; ++j) {
    pdev->wCustomPaperNumber = static_cast<WORD>(j);
    WriteRow(pdev, state, "CustomPaper");
  }
}

// Both tests must pass: the model offers print positions and the output paper allows them.
// Otherwise the group leaves no row at all, not even the default one.
void PrintPositionSetting(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!Switch(state, &Cfg_DeviceConfig::PrintPosition) ||
      !Pjl_IsPrintPositionPaper(state->Config, state->Settings))
    return;
  // The last argument is the value that picks the first name: here 1 gives "PrnPos_Center", 2
  // gives "PrnPos_BackEdge", and any other value takes the fallback "PrnPos_TopEdge". The other
  // WriteIndexed calls below read the same way.
  WriteIndexed(pdev, state, S(state).nPrintPosition, {"PrnPos_Center", "PrnPos_BackEdge"},
               "PrnPos_TopEdge", 1);
}

// Groups that write the row of their own name.
void SameName(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Six entries of kPaperItems share this function, so the row has to carry exactly the group's
  // name. A group that needs a condition or a choice of rows needs a function of its own.
  WriteRow(pdev, state, state->Group->Name);
}

// The keyword of the matching MediaType row is itself the name of the row to write. A medium that
// is not in the table (index below 0) writes nothing, as there is no fallback name.
void MediaTypeKeyword(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  int index = Pjl_FindMediaTypeIndex(state->Config, state->Settings);
  if (index < 0) return;
  // The buffer is one longer than the keyword field and zeroed, so a keyword that fills all
  // CFG_KEYWORD_SIZE characters still ends in a terminator.
  CHAR keyword[CFG_KEYWORD_SIZE + 1] = {};
  std::memcpy(keyword, state->Config->MediaType[index].Head.Keyword, CFG_KEYWORD_SIZE);
  WriteRow(pdev, state, keyword);
}

// Models without MediaTypeDetail get neither row. With it, the answer comes from the record of the
// chosen source, the auto tray's own record included.
void MediaPrepunched(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!Switch(state, &Cfg_DeviceConfig::MediaTypeDetail)) return;
  // A source without a paper-type record holds no pre-punched paper.
  const OemDev_PaperTypeInfo* record =
      Pjl_FindPaperTypeRecord(state->Settings, S(state).nDefaultSource);
  WriteEither(pdev, state, record && record->nPaperPrePunched, "Punch_ON", "Punch_OFF");
}

// Chaining is on exactly when the source is the auto tray; naming a fixed tray turns it off.
void TrayChain(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteEither(pdev, state, S(state).nDefaultSource == Pjl_AutoTrayId(), "TrayChainYES",
              "TrayChainNO");
}

void TrayMapping(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteRow(pdev, state, "TrayMappingOFF");
}

void PaperArrangement(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (Switch(state, &Cfg_DeviceConfig::PaperArrangement)) WriteRow(pdev, state, "PaperArrangement");
}

// The switch decides whether the option is mentioned, the setting which of the two rows is
// written, so a model without it gets no "OFF" row either.
void PaperOption1(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!Switch(state, &Cfg_DeviceConfig::PaperOption1)) return;
  WriteEither(pdev, state, S(state).bPaperOption1, "PaperOption1ON", "PaperOption1OFF");
}

// ---- layout and duplex ----

void Nup(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // N-up values 7 to 9 have no row here and are left out like N-up being off. The fallback below
  // is a null name, unlike in the other groups, because there is no "off" row. Values 1 to 5 pick
  // the names in order, so 3 gives "6up".
  if (!s.bNup || (s.nNup >= 7 && s.nNup <= 9)) return;
  WriteIndexed(pdev, state, s.nNup, {"2up", "4up", "6up", "9up", "16up"}, nullptr, 1);
}

void Duplex(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // 1 is single-sided, anything else two-sided. A booklet overrides this: it counts as two-sided
  // only when BookletPrint is set.
  bool on = s.nDuplex != 1;
  if (IsBookletDuplex(s)) on = Switch(state, &Cfg_DeviceConfig::BookletPrint) != 0;
  WriteEither(pdev, state, on, "DuplexON", "DuplexOFF");
}

// Writes one of three rows. The value groups must match those in Pjl_BindingEdgeText, which turns
// the same setting into a word; a value added to one belongs in the other too.
void BindingEdge(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  int binding = s.nBinding;
  // Automatic binding is settled first, from the output paper and the orientation. The resolver
  // returns left or top, so "RightBinding" is reached only from an explicit setting.
  if (binding == PJL_BINDING_AUTO)
    binding = Pjl_ResolveAutoBindingEdge(state->Config,
                                         DMode_GetOutPaperSize(state->Config, state->Settings),
                                         s.nOrientation, state->Settings);
  // Left is the default and needs no test of its own: for instance 5 gives "RightBinding", 6 gives
  // "TopBinding", and a value in neither group stays left.
  const char* row = "LeftBinding";
  if (binding == 1 || binding == 5 || binding == 16) row = "RightBinding";
  if (binding == 2 || binding == 6 || binding == PJL_BINDING_TOP) row = "TopBinding";
  WriteRow(pdev, state, row);
}

// A layout chosen by the user (bLayout) wins over booklet and adhesive binding, which are looked
// at only without one.
void Layout(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  if (!s.bLayout) {
    // The counterpart of the booklet test in Duplex: this row is written under the same condition
    // that makes a booklet "DuplexOFF" there. Adhesive binding is not mentioned in this case.
    if (IsBookletDuplex(s) && !Switch(state, &Cfg_DeviceConfig::BookletPrint))
      WriteRow(pdev, state, "LayoutBooklet4in1");
    else
      WriteEither(pdev, state, s.bMusenToji, "LayoutAdhesive", "LayoutNormal");
    return;
  }
  // Modes 1 to 5 are the repeated layouts; 0 or an unknown mode becomes the plain
  // "LayoutNormal2in1".
  WriteIndexed(pdev, state, s.nLayoutMode,
               {"LayoutRpt2in1", "TwoRepeatR_L", "TwoRepeatR_R", "TwoRepeatR_U", "TwoRepeatR_D"},
               "LayoutNormal2in1", 1);
}

void Rotate180(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The switch has more than two states. Only 2 brings the row out, so testing it for non-zero
  // would add the row on models that do not want it.
  if (Switch(state, &Cfg_DeviceConfig::Rotate180) != 2) return;
  WriteEither(pdev, state, S(state).bRotate180, "Rotate180_ON", "Rotate180_OFF");
}

void Chapter(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // Chapter mode without any page text counts as off, so "ChapterON" never goes out with an empty
  // page list.
  if (s.bChapterMode && s.szChapterPage[0]) {
    Rdr_PdevLive* live = Rdr_LiveOf(pdev);
    // The per-page list is put in the pPjlPerPageList slot before the row is written, so that it
    // is in place for whatever the row takes from there. The "off" branch leaves the slot as it
    // was.
    Rdr_SetSlot(pdev->pPjlPerPageList, live->pPjlPerPageList, live->pPerPageList);
    WriteRow(pdev, state, "ChapterON");
  } else {
    WriteRow(pdev, state, "ChapterOFF");
  }
}

void ImageShift(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Here a set switch suppresses the group, the reverse of most switch tests in these functions.
  if (Switch(state, &Cfg_DeviceConfig::ImageShiftPrint)) return;
  const OEMDEV& s = S(state);
  if (!s.bImgShift) {
    WriteRow(pdev, state, "ImageShiftOFF");
    return;
  }
  // The printer does the shift only if the model has the setup switch and the setting is 1. A
  // setting of 1 on a model without the switch still gives the driver row.
  bool printer =
      Switch(state, &Cfg_DeviceConfig::ImageShift_SwitchSetup) && s.nImgShiftSetting == 1;
  WriteEither(pdev, state, printer, "ImgShiftMFP_Printer", "ImgShiftMFP_Driver");
}

void TabImageShift(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteEither(pdev, state, S(state).bTABImageShift, "TABImageShift_ON", "TABImageShift_OFF");
}

// ---- covers and inserted pages ----

// A sheet the user asked for that the rendering core does not write: the
// header asks the printer for it.
bool PrinterInsertsSheet(const Pjl_HeaderState* state, Rdr_InsertedSheet sheet) {
  // The cover, cover media and OHP groups all ask this one question, so they agree on who supplies
  // a sheet. A sheet already written by the core and also asked of the printer would come out
  // twice.
  return Rdr_IsSheetAsked(state->Settings, sheet) &&
         !Rdr_DriverWritesSheet(state->Config, state->Settings, sheet);
}

void FrontCover(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  if (!PrinterInsertsSheet(state, RDR_INSERT_FRONT_COVER)) {
    WriteRow(pdev, state, "FrontCoverOFF");
    return;
  }
  // Cover modes start at 4: 4 is a blank cover, 5 a printed one. Any other mode ends as
  // "FrontCoverOFF" although the sheet was asked for. BackCover uses the same numbering.
  WriteIndexed(pdev, state, s.nFrontCoverMode, {"Blank_Fcover_PJL", "Print_Fcover_PJL"},
               "FrontCoverOFF", 4);
}

void BackCover(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  if (!PrinterInsertsSheet(state, RDR_INSERT_BACK_COVER)) {
    WriteRow(pdev, state, "BackCoverOFF");
    return;
  }
  WriteIndexed(pdev, state, s.nBackCoverMode, {"Blank_Bcover_PJL", "Print_Bcover_PJL"},
               "BackCoverOFF", 4);
}

// Names the cover's medium under the same test as FrontCover, and writes nothing when the printer
// inserts no cover.
void FrontCoverUserMediaName(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (PrinterInsertsSheet(state, RDR_INSERT_FRONT_COVER))
    WriteRow(pdev, state, "FrontCoverUserMediaName");
}

void BackCoverUserMediaName(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (PrinterInsertsSheet(state, RDR_INSERT_BACK_COVER))
    WriteRow(pdev, state, "BackCoverUserMediaName");
}

void PiFrontCover(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OemDev_CoverMFP& cover = S(state).CoverMFP;
  if (!cover.bPIFCover) {
    WriteRow(pdev, state, "PIFrontCoverOFF");
    return;
  }
  // Tray values run from 1002 ("PIFTray2") to 1005 ("PIFTray5"). Any other value, such as 1001,
  // falls back to the first tray. PiBackCover maps its trays alike.
  WriteIndexed(pdev, state, cover.nPIFCoverTray, {"PIFTray2", "PIFTray3", "PIFTray4", "PIFTray5"},
               "PIFTray1", 1002);
}

void PiFrontPage(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OemDev_CoverMFP& cover = S(state).CoverMFP;
  // The additional row is for a count of two or more; with a single sheet, the row from
  // PiFrontCover is enough.
  if (cover.bPIFCover && cover.nPIFCoverNum >= 2) WriteRow(pdev, state, "PIFrontPage");
}

void PiBackCover(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OemDev_CoverMFP& cover = S(state).CoverMFP;
  if (!cover.bPIBCover) {
    WriteRow(pdev, state, "PIBackCoverOFF");
    return;
  }
  WriteIndexed(pdev, state, cover.nPIBCoverTray, {"PIBTray2", "PIBTray3", "PIBTray4", "PIBTray5"},
               "PIBTray1", 1002);
}

void PiBackPage(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OemDev_CoverMFP& cover = S(state).CoverMFP;
  if (cover.bPIBCover && cover.nPIBCoverNum >= 2) WriteRow(pdev, state, "PIBackPage");
}

void OhpInterleave(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  if (!PrinterInsertsSheet(state, RDR_INSERT_OHP_SLIP)) {
    WriteRow(pdev, state, "OHP_InterleaveOFF");
    return;
  }
  // 1 inserts blank slips and 2 duplicates; another mode turns the group off even though a slip
  // was asked for.
  WriteIndexed(pdev, state, s.nOHPMode, {"Blank_OHPInt", "Duplicate_OHPInt"}, "OHP_InterleaveOFF",
               1);
}

// ---- finishing ----

// The staple table's row for the staple mode names the row to write.
void Staple(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  if (s.bStaple && state->Config) {
    // The table ends at the first row with an empty keyword, and a null table is passed over. The
    // first row with the mode wins. If none matches, control drops out of the loop to "StapleOFF",
    // so an unknown mode is reported as no staple.
    for (const Cfg_ShortTextExtraSpareRow* row = state->Config->StapleList;
         row && row->Head.Keyword[0]; ++row)
      if (row->Head.Value == s.nStapleMode) {
        CHAR keyword[CFG_KEYWORD_SIZE + 1] = {};
        std::memcpy(keyword, row->Head.Keyword, CFG_KEYWORD_SIZE);
        WriteRow(pdev, state, keyword);
        return;
      }
  }
  WriteRow(pdev, state, "StapleOFF");
}

void StapleWidth(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // Modes 5 to 7 are the ones Finish writes as "FinishAny2Point"; a width has no meaning for the
  // others, so they get no row.
  if (!s.bStaple || s.nStapleMode < 5 || s.nStapleMode > 7) return;
  WriteIndexed(pdev, state, s.nStapleWidth, {"StapleWidthMidlle", "StapleWidthNarrow"},
               "StapleWidthWide", 1);
}

void Finish(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  if (s.bStaple) {
    // Counting starts at 3: modes 3 and 4 are one staple at the left or right, 5 to 7 share the
    // two-point row and 8 is the centre staple. Stapling is tested first, so a centre-staple fold
    // is considered only when bStaple is off.
    WriteIndexed(pdev, state, s.nStapleMode,
                 {"FinishLeft1Point", "FinishRight1Point", "FinishAny2Point", "FinishAny2Point",
                  "FinishAny2Point", "CenterStaple"},
                 "FinishNone", 3);
  } else if (s.bCenterStapleFold) {
    WriteEither(pdev, state, s.nCenterStapleCount == 1, "CenterStaple4P", "CenterStaple");
  } else {
    WriteRow(pdev, state, "FinishNone");
  }
}

void HolePunch(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // nPunchNum is read as a signed byte, so a stored 0xFF becomes -1, matches no range and leaves
  // "HolePunchOFF". With punching off, the value is forced to 0 with the same result.
  int punch = s.bPunch ? static_cast<int8_t>(s.nPunchNum) : 0;
  const char* row = "HolePunchOFF";
  // Each hole count has one basic value and a block of three: 1 and 4 to 6, 2 and 7 to 9, 3 and 10
  // to 12. So 8 gives "ThreeHoles". 13 to 15 have no basic value. The groups do not overlap, so
  // the order of the tests does not matter.
  if (punch == 1 || (punch >= 4 && punch <= 6)) row = "TwoHoles";
  if (punch == 2 || (punch >= 7 && punch <= 9)) row = "ThreeHoles";
  if (punch == 3 || (punch >= 10 && punch <= 12)) row = "FourHoles";
  if (punch >= 13 && punch <= 15) row = "StreamHoles";
  WriteRow(pdev, state, row);
}

void Trim(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteEither(pdev, state, S(state).bTrim, "TrimON", "TrimOFF");
}

void PileMode(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteEither(pdev, state, S(state).bPileMode, "PileModeON", "PileModeOFF");
}

void Tandem(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteEither(pdev, state, S(state).bTandem, "TandemON", "TandemOFF");
}

void JobOffset(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  if (!s.bJobOffset) {
    WriteRow(pdev, state, "JobOffsetOFF");
    return;
  }
  // The "on" row comes first, then what is offset. Copies can be offset only when collated, so an
  // uncollated job always ends with "SheetsOffset". If both flags are 1, bOffset_SortOn wins and
  // the sheets row is dropped.
  WriteRow(pdev, state, "JobOffsetON");
  if (s.bCollate && s.bOffset_SortOn == 1)
    WriteRow(pdev, state, "CopiesOffset");
  else if (s.bCollate && s.bOffset_SortOnSheetsCopies == 1)
    WriteRows(pdev, state, {"CopiesOffset", "SheetsOffset"});
  else
    WriteRow(pdev, state, "SheetsOffset");
}

void OutputOrder(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // 1 to 3 are the named orders; 0 and unknown values give "FaceDownOneN".
  WriteIndexed(pdev, state, S(state).nOutputMode, {"FaceDownNOne", "FaceUpNOne", "FaceUpOneN"},
               "FaceDownOneN", 1);
}

void CenterErase(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Compared with 1 rather than tested for non-zero, so any other value counts as off.
  WriteEither(pdev, state, S(state).bCenterErase == 1, "CenterEraseON", "CenterEraseOFF");
}

void DivideFinish(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // There is no "off" row: without bPageLoop the group adds nothing.
  if (S(state).bPageLoop) WriteRow(pdev, state, "DivideFinish");
}

void Folding(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // Without a fold setting, a centre-staple job is still folded, so it gets the centre-fold row,
  // the same one as folding mode 3.
  if (!s.bFolding) {
    WriteEither(pdev, state, s.bCenterStapleFold, "FoldCntrFoldIn", "FoldingOFF");
    return;
  }
  // Modes 1 to 15 follow the order of this list, so a new name must go at the end or it shifts the
  // modes after it. Mode 0 or anything above 15 gives "HalfFoldIn".
  WriteIndexed(
      pdev, state, s.nFoldingMode,
      {"Z_Fold2", "Z_Fold1", "FoldCntrFoldIn", "HalfFoldOut", "LetterFoldIn", "LetterFoldOut",
       "ZigzagFoldIn", "ZigzagFoldOut", "DParallelFoldIn", "DParallelFoldOut", "GateFoldIn",
       "GateFoldOut", "MLetterFoldIn", "MLetterFoldOut", "MHalfFold"},
      "HalfFoldIn", 1);
}

// The common gate of the two square-fold groups. Square folding applies to centre-stapled
// booklets, and the model must have SetCenterStaple as well.
bool SquareFoldShown(const Pjl_HeaderState* state) {
  return S(state).bCenterStapleFold && Switch(state, &Cfg_DeviceConfig::SetCenterStaple);
}

void SquareFold(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!SquareFoldShown(state)) return;
  WriteEither(pdev, state, S(state).bSquareFold, "SquareFoldON", "SquareFoldOFF");
}

void SquareFoldSpinScroll(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!SquareFoldShown(state) || !S(state).bSquareFold) return;
  // The strength runs from -2 to 2 around the normal value: -2 gives "WEAK2", 0 "NORMAL" and 2
  // "STRONG2". Out-of-range values are taken as normal.
  WriteIndexed(
      pdev, state, S(state).nSquareFoldSpin,
      {"SquareFoldSpinScroll_WEAK2", "SquareFoldSpinScroll_WEAK", "SquareFoldSpinScroll_NORMAL",
       "SquareFoldSpinScroll_STRONG", "SquareFoldSpinScroll_STRONG2"},
      "SquareFoldSpinScroll_NORMAL", -2);
}

// For the three position groups, which have no "off" row and stay silent unless the model can slit
// and the job asks for it.
bool SlitOn(const Pjl_HeaderState* state) {
  return S(state).bSlit && Switch(state, &Cfg_DeviceConfig::Slit);
}

void Slit(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Unlike the position groups, this one tells two cases apart: no row on a model that cannot
  // slit, "Slit_Off" on one that can but is not asked to.
  if (!Switch(state, &Cfg_DeviceConfig::Slit)) return;
  if (!S(state).bSlit) {
    WriteRow(pdev, state, "Slit_Off");
    return;
  }
  WriteIndexed(pdev, state, S(state).nSlit, {"Slit_All", "Slit_CoverOnly"}, "Slit_Off", 1);
}

void TopSlit(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (SlitOn(state)) WriteRow(pdev, state, "TopSlitPostionM");
}
void BottomSlit(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (SlitOn(state)) WriteRow(pdev, state, "BottomSlitPostionM");
}
void BodySlit(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (SlitOn(state)) WriteRow(pdev, state, "BodySlitPostionM");
}

bool CreaseOn(const Pjl_HeaderState* state) {
  return Switch(state, &Cfg_DeviceConfig::Crease) && S(state).bCrease;
}

// The switch decides whether there is a row, the setting which one. CreaseLines and CreasePosition
// need both and are silent otherwise.
void Crease(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!Switch(state, &Cfg_DeviceConfig::Crease)) return;
  WriteEither(pdev, state, S(state).bCrease, "CreaseON", "CreaseOFF");
}

void CreaseLines(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!CreaseOn(state)) return;
  // nCreasePos is one less than the number of lines: 0 takes the fallback "Crease_One", 1 gives
  // "Crease_Two", 3 "Crease_For".
  WriteIndexed(pdev, state, S(state).nCreasePos, {"Crease_Two", "Crease_Tri", "Crease_For"},
               "Crease_One", 1);
}

// The position row of the group ("Crease_One_Pos" writes "Crease_One_PosM").
void CreasePosition(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!CreaseOn(state)) return;
  // Two more than the longest name: one for the added 'M' and one for the terminator, which the
  // zeroed buffer supplies. strnlen keeps a name without a terminator within its field, so row[n]
  // is at most the last but one element.
  CHAR row[PJL_NAME_SIZE + 2] = {};
  size_t n = strnlen(state->Group->Name, PJL_NAME_SIZE);
  std::memcpy(row, state->Group->Name, n);
  row[n] = 'M';
  WriteRow(pdev, state, row);
}

bool TwoSidedRingBinding(const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // 1 is the single-sided value, so this accepts single-sided and plain two-sided jobs and shuts
  // out the booklet values 3 and 4.
  return s.bRingBinding && (s.nDuplex == 1 || s.nDuplex == 2);
}

void RingBindMode(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteEither(pdev, state, S(state).bRingBinding, "RBMode_ON", "RBMode_OFF");
}

void RingFrontFace(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (TwoSidedRingBinding(state))
    WriteEither(pdev, state, S(state).bRB_FrontFace, "RB_FrontFaceIn", "RB_FrontFaceOut");
}

void RingBackFace(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (TwoSidedRingBinding(state))
    WriteEither(pdev, state, S(state).bRB_BackFace, "RB_BackFaceIn", "RB_BackFaceOut");
}

void PerfectBindMode(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  if (!s.bPerfectBinding) {
    WriteRow(pdev, state, "PBMode_OFF");
    return;
  }
  // Cover modes 3 and 4 select "PBMode_ON"; any other mode is still perfect binding, under the
  // other row.
  WriteEither(pdev, state, s.nCoverMode == 3 || s.nCoverMode == 4, "PBMode_ON",
              "PBMode_ExceptNin1");
}

void PbUserMediaName(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // Only cover trays 1 to 11 have a medium to name; 0 and higher values write nothing.
  if (s.bPerfectBinding && s.nCoverTray >= 1 && s.nCoverTray <= 11)
    WriteRow(pdev, state, "PBUserMediaName");
}

// Writes just the "off" half of the crease setting; PbCoverCreaseSide writes the other half. Their
// tests on nPBCoverCrease are opposites, so a perfect-bound job gets a row from exactly one of
// them.
void PbCoverCrease(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (S(state).bPerfectBinding && S(state).nPBCoverCrease == 0)
    WriteRow(pdev, state, "PBCoverCreaseOFF");
}

void PbCoverCreaseSide(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  if (!s.bPerfectBinding || s.nPBCoverCrease == 0) return;
  WriteIndexed(pdev, state, s.nPBCoverCreaseSide,
               {"PBCoverCreaseSideGutter", "PBCoverCreaseSideSpineAndGutter"},
               "PBCoverCreaseSideSpine", 1);
}

// Pairs a group's name with the function that writes its rows. Functions serving several groups,
// SameName and CreasePosition, read state->Group to know which one is being written, so Group must
// be set before the call. A "_cb" group is separate from the one without the ending and has its
// own function. The null pair marks the end and must stay last.
const Pjl_HeaderItem kPaperItems[] = {
    {"Orientation", Orientation},
    {"OutPaperSize", OutPaperSize},
    {"CustomPaper", CustomPaper},
    {"PrintPositionSetting", PrintPositionSetting},
    {"InTray", SameName},
    {"MediaType", SameName},
    {"MediaType_cb", MediaTypeKeyword},
    {"MediaWeight", SameName},
    {"MediaColor", SameName},
    {"MediaPrepunched", MediaPrepunched},
    {"OutputTray", SameName},
    {"UserMediaName", SameName},
    {"TrayChain", TrayChain},
    {"TrayMapping", TrayMapping},
    {"PaperArrangement", PaperArrangement},
    {"PaperOption1", PaperOption1},
    {"Nup", Nup},
    {"Duplex", Duplex},
    {"BindingEdge", BindingEdge},
    {"Layout", Layout},
    {"Rotate180", Rotate180},
    {"Chapter", Chapter},
    {"ImageShift", ImageShift},
    {"TABImageShift", TabImageShift},
    {"FrontCover", FrontCover},
    {"BackCover", BackCover},
    {"FrontCoverUserMediaName", FrontCoverUserMediaName},
    {"BackCoverUserMediaName", BackCoverUserMediaName},
    {"PIFrontCover", PiFrontCover},
    {"PIFrontPage", PiFrontPage},
    {"PIBackCover", PiBackCover},
    {"PIBackPage", PiBackPage},
    {"OHP_Interleave", OhpInterleave},
    {"Staple", Staple},
    {"StapleWidth", StapleWidth},
    {"Finish", Finish},
    {"HolePunch", HolePunch},
    {"Trim", Trim},
    {"PileMode", PileMode},
    {"Tandem", Tandem},
    {"JobOffset", JobOffset},
    {"OutputOrder", OutputOrder},
    {"CenterErase", CenterErase},
    {"DivideFinish", DivideFinish},
    {"Folding", Folding},
    {"SquareFold", SquareFold},
    {"SquareFoldSpinScroll", SquareFoldSpinScroll},
    {"Slit", Slit},
    {"TopSlitPostion", TopSlit},
    {"bottomSlitPostion", BottomSlit},
    {"BodySlitPostion", BodySlit},
    {"Crease", Crease},
    {"Crease_cb", CreaseLines},
    {"Crease_One_Pos", CreasePosition},
    {"Crease_Two_Pos", CreasePosition},
    {"Crease_Tri_Pos", CreasePosition},
    {"Crease_for_Pos", CreasePosition},
    {"RingBindMode", RingBindMode},
    {"RB_FrontFace", RingFrontFace},
    {"RB_BackFace", RingBackFace},
    {"PerfectBindMode", PerfectBindMode},
    {"PBUserMediaName", PbUserMediaName},
    {"PBCoverCrease", PbCoverCrease},
    {"PBCoverCreaseSide", PbCoverCreaseSide},
    {nullptr, nullptr},
};

}  // namespace

// The table is static, so the pointer stays valid. No length is returned; a reader stops at the
// null pair.
const Pjl_HeaderItem* Pjl_GetPaperItems(void) {
  return kPaperItems;
}
