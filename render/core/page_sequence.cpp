/*
 * Takes a page from its start through its drawing to its end, along one of two routes chosen by
 * Rdr_IsHolding. Without holding, a page opens and closes a sheet in the output itself, or under
 * N-up and booklet takes the next cell, with the sheet opened by its first cell and closed by its
 * last. With holding, only the page's settings and counters are prepared at the start, and the end
 * saves the page as a numbered part or drops it. Both routes share wSheetPosition, which the start
 * advances under a sheet layout and the end tests, so the two steps must run in pairs. The sheet
 * layout table, the page-side counter and the settings block kept with a page also live here.
 */
#include "render/core/page_sequence.h"

#include <cstring>

#include "common/sheet_feed.h"
#include "platform/win_base.h"
#include "render/core/driver_entry.h"
#include "render/core/held_assembly.h"
#include "render/core/job_sequence.h"
#include "render/core/page_ops.h"
#include "render/core/page_placement.h"
#include "render/core/private_settings.h"
#include "render/core/tab_paper.h"
#include "render/core/tab_text.h"
#include "render/device/gstate_cache.h"
#include "render/device/render_config.h"
#include "render/device/spool_store.h"
#include "render/device/text_ops.h"
#include "render/draw/core_services.h"

namespace {

// Indexed by the N-up mode 0..5; the last row is booklet.
constexpr Rdr_SheetLayout kSheetLayouts[7] = {
    {1, 1, 2, 1, 1, 1, 1}, {2, 2, 1, 2, 1, 1, 2},  {4, 1, 2, 2, 2, 2, 2}, {6, 2, 1, 3, 2, 2, 3},
    {9, 1, 2, 3, 3, 3, 3}, {16, 1, 2, 4, 4, 4, 4}, {2, 2, 1, 2, 1, 1, 2},
};
// The row after modes 0 to 5. It is reached through the booklet setting and not through an N-up
// mode number.
constexpr int kBookletRow = 6;

// Where the fields of the page information block lie.
constexpr size_t kInfoOrientation = 16;
// Written by Rdr_SnapshotPageInfo and read back from PageInfo by Rdr_StartPage, so both must keep
// to the same offset.
constexpr size_t kInfoDuplex = 28;
constexpr size_t kInfoRotate = 29;
constexpr size_t kInfoJobStarted = 514;
constexpr size_t kInfoTabKind = 515;

// N-up mode values that turn the page on its sheet.
constexpr int kNup2 = 1;
constexpr int kNup6 = 3;

OEMDEV* SettingsOf(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

bool IsSheetLayout(Rdr_Pdev* pdev) {
  return Rdr_IsSheetLayout(SettingsOf(pdev)) != 0;
}

// Copies bytes instead of storing through a cast pointer, so the offset needs no alignment.
// Callers name T explicitly because it fixes how many bytes are written; the caller keeps offset
// plus size inside the block.
template <typename T>
void Put(BYTE* block, size_t offset, T value) {
  std::memcpy(block + offset, &value, sizeof value);
}

// The tab steps in front of a sheet written directly: the recorded tab
// sheet of the host, or the core's tab sheets that go in front and the
// look-up of tab text on this sheet (its paper is then the tab sheet's).
void TabStepsBeforeSheet(Rdr_Pdev* pdev, const BYTE* block) {
  if (Rdr_HostDrawsTabText()) {
    Rdr_EmitTabPart(pdev);
    return;
  }
  // The sheet is not yet begun, so its number is one above the current tab sheet number: with 4 it
  // is sheet 5. Rdr_EndSheet uses the same sum while the sheet is still open.
  const LONG sheet = Rdr_TabSheetNumber(pdev) + 1;
  Rdr_DrawTabTextPages(pdev, block, Rdr_JobCopies(pdev), RDR_TAB_ROW_BEFORE, sheet);
  // The second kind of row is looked up only when the first finds nothing for this sheet.
  if (!Rdr_FindTabTextForSheet(pdev, RDR_TAB_ROW_ON_1, sheet))
    Rdr_FindTabTextForSheet(pdev, RDR_TAB_ROW_ON_3, sheet);
}

}  // namespace

// ---- steps ----

void Rdr_PageStartStep(Rdr_Pdev* pdev) {
  Rdr_StartPage(pdev);
  pdev->dwOutputState |= RDR_STATE_PAGE_BEGUN;
}

void Rdr_PageEndStep(Rdr_Pdev* pdev) {
  Rdr_EndPage(pdev);
  // Clears one bit and sets the other in a single assignment; the other output state bits are
  // kept.
  pdev->dwOutputState = (pdev->dwOutputState & ~RDR_STATE_PAGE_BEGUN) | RDR_STATE_PAGE_ENDED;
}

// Neither Rdr_StartPage nor Rdr_EndPage counts pages, so the caller of the steps has to. The three
// counters move together.
void Rdr_CountPage(Rdr_Pdev* pdev) {
  ++pdev->dwDocPages;
  ++pdev->dwJobPageNumber;
  ++pdev->dwRecordPages;
}

// Both the hold flag and an open page store are needed; with the flag alone the page is written
// directly. Rdr_StartPage and Rdr_EndPage each ask again, so the answer must not change between
// them, or a page begun on one route would end on the other.
int Rdr_IsHolding(Rdr_Pdev* pdev) {
  return pdev->dwHold != 0 && Rdr_LiveOf(pdev)->pPageStore != nullptr ? 1 : 0;
}

// The configuration's dialog type decides which setting is consulted: type 1 the create flag, type
// 2 the overlay switch at 1 or 4. Without a configuration, or with another type, the answer is 0.
int Rdr_IsFormCreation(const OEMDEV* oemdev) {
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  if (config == nullptr) return 0;
  if (config->Overlay_DlgType == 1) return oemdev->bCreateForm != 0 ? 1 : 0;
  if (config->Overlay_DlgType == 2)
    return oemdev->nOverlay_Switch_op == 1 || oemdev->nOverlay_Switch_op == 4 ? 1 : 0;
  return 0;
}

// Collated jobs give 1 whatever the copy count, and a count of 0 is taken as 1. Uncollated with 3
// copies gives 3.
WORD Rdr_JobCopies(Rdr_Pdev* pdev) {
  const OEMDEV* oemdev = SettingsOf(pdev);
  if (oemdev->bCollate != 0 || oemdev->nCopies == 0) return 1;
  return oemdev->nCopies;
}

void Rdr_StartPage(Rdr_Pdev* pdev) {
  BYTE block[RDR_PAGE_INFO_SIZE] = {};
  Rdr_SnapshotPageInfo(pdev, block);
  // Cleared before any drawing, so that a mask still 0 in Rdr_StoreHeldPage means the page left no
  // ink.
  pdev->dwInkMask = 0;
  const bool sheetLayout = IsSheetLayout(pdev);
  if (!Rdr_IsHolding(pdev)) {
    if (!sheetLayout) {
      // The tab steps may write whole sheets of their own, so they come before this page is begun.
      TabStepsBeforeSheet(pdev, block);
      Xl_BeginPageFromSettings(pdev);
      pdev->dwSheetBegun = 1;
      if (!Rdr_HostDrawsTabText()) Rdr_ClearTabTextFlag(pdev);
      Rdr_PlacePage(pdev, pdev->wSheetPosition);
    } else {
      // Tested before the position is advanced: in 4-up, positions 0, 4 and 8 open a sheet, and
      // the others join the one already open.
      if (Rdr_IsSheetStart(pdev)) {
        TabStepsBeforeSheet(pdev, block);
        std::memcpy(pdev->PageInfo, block, sizeof pdev->PageInfo);
        Xl_BeginPageWithMedia(pdev, pdev->PageInfo);
        pdev->dwSheetBegun = 1;
        if (!Rdr_HostDrawsTabText()) Rdr_ClearTabTextFlag(pdev);
      }
      Rdr_PlaceInSheet(pdev, pdev->wSheetPosition);
      // Advanced after placing, because the placement needs this page's own cell. Rdr_EndPage then
      // sees the count of pages placed: the fourth page of a 4-up sheet is placed at 3 and leaves
      // 4, which closes the sheet.
      ++pdev->wSheetPosition;
      std::memset(pdev->PageInfo, 0, sizeof pdev->PageInfo);
    }
  } else {
    pdev->byPenWhite = 0;
    pdev->byBrushWhite = 0;
    Rdr_PdevLive* live = Rdr_LiveOf(pdev);
    // The pattern block is freed, then its pointer and count are cleared, so the next page does
    // not start with a pointer to freed memory.
    GlobalFree(live->pBlankPatterns);
    Rdr_SetSlot(pdev->pBlankPatterns, live->pBlankPatterns, static_cast<void*>(nullptr));
    pdev->wBlankPatternCount = 0;
    std::memcpy(pdev->PageInfo, block, sizeof pdev->PageInfo);
    Rdr_PageOrientationValue(pdev, pdev->PageInfo);
    // Kept for Rdr_SideAdvance, which decides from it how many sides the page takes when it is
    // stored.
    pdev->byLastDuplex = pdev->PageInfo[kInfoDuplex];
    // Held pages advance the position as well, so Rdr_StoreHeldPage can tell when a sheet is full.
    if (sheetLayout) ++pdev->wSheetPosition;
  }
  Rdr_ResetPageState(pdev);
  Xl_SetClipModeCached(pdev, 0);
  Xl_SetFillModeCached(pdev, 0);
  Xl_SetRopOpaque(pdev, 0xCC);
}

// The order matters: tab text belonging on this sheet is drawn while the page is still open, and
// the tab sheets that follow it only once the page is ended. When the host draws tab text, its
// procedure replaces both.
void Rdr_EndSheet(Rdr_Pdev* pdev) {
  const bool host = Rdr_HostDrawsTabText() != 0;
  if (host) {
    Rdr_RunTabProc(pdev);
  } else {
    const LONG sheet = Rdr_TabSheetNumber(pdev) + 1;
    Rdr_DrawTabTextOnPage(pdev, nullptr, RDR_TAB_ROW_ON_1, sheet);
    Rdr_DrawTabTextOnPage(pdev, nullptr, RDR_TAB_ROW_ON_3, sheet);
  }
  Xl_EndPageFromSettings(pdev);
  Rdr_ResetPageGraphicsState(pdev);
  pdev->dwSheetBegun = 0;
  pdev->dwSheetBreak = 0;
  // The page has been ended by now, so the number is taken without the extra one used above.
  if (!host)
    Rdr_DrawTabTextPages(pdev, nullptr, Rdr_JobCopies(pdev), RDR_TAB_ROW_AFTER,
                         Rdr_TabSheetNumber(pdev));
}

// A page written directly without a sheet layout ends its sheet each time; a cell ends it only
// when the sheet is full.
void Rdr_EndPage(Rdr_Pdev* pdev) {
  if (Rdr_IsHolding(pdev)) {
    Rdr_StoreHeldPage(pdev);
  } else if (!IsSheetLayout(pdev)) {
    Rdr_EndSheet(pdev);
  } else {
    // The page's cell is framed after its content, as held pages are when
    // the assembly writes them.
    if (SettingsOf(pdev)->bNupBorder_ui == 1) Rdr_DrawCellBorder(pdev, pdev->wSheetPosition);
    // The page just placed filled its sheet.
    if (Rdr_IsSheetStart(pdev)) Rdr_EndSheet(pdev);
  }
  // Rdr_EndSheet has already reset this state for a finished sheet, but held pages and cells of an
  // unfinished sheet get their reset only here.
  Rdr_ResetPageGraphicsState(pdev);
}

void Rdr_StoreHeldPage(Rdr_Pdev* pdev) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  auto* pageStore = static_cast<Spl_Store*>(live->pPageStore);
  if (pdev->dwAssembly != 0) Rdr_RemoveDownloadedFonts(pdev);
  const OEMDEV* oemdev = SettingsOf(pdev);
  if (oemdev->bStopBlankPaper != 0 && pdev->dwInkMask == 0) {
    // Nothing on the page leaves ink: it is dropped and takes no side.
    if (pageStore != nullptr) Spl_CloseStore(pageStore, 1);
    return;
  }
  // Sides are counted per sheet side, not per page: in 4-up, three pages add nothing and the
  // fourth advances the counter.
  if (!IsSheetLayout(pdev) || Rdr_IsSheetStart(pdev)) {
    // Must come before dwSheetBreak is cleared, since Rdr_SideAdvance reads it.
    Rdr_AdvanceHeldSides(pdev);
    pdev->dwSheetBreak = 0;
    pdev->dwSheetBegun = 0;
  }
  // Without a job store there is nowhere to save the page, but its side has been counted.
  if (live->pJobStore == nullptr) return;
  // While a form is being created, a page that arrives when a part is already counted is closed
  // unsaved, as a blank page is.
  if (Rdr_IsFormCreation(oemdev) && pdev->dwPagePartCount >= 1) {
    if (pageStore != nullptr) Spl_CloseStore(pageStore, 1);
  } else {
    // Part numbers start at 1, so the new part is the current count plus one.
    Spl_SavePagePart(pdev, pdev->dwPagePartCount + 1);
  }
}

// ---- resets ----

void Rdr_ResetPageState(Rdr_Pdev* pdev) {
  pdev->dwPageState1 = 0;
  pdev->dwPageState2 = 0;
  Rdr_ResetPageTextState(pdev);
  pdev->dwDrawn = 0;
}

// The wider reset for the end of a page or sheet: besides the page state it drops the graphics
// state cache and the text values, so later drawing does not rely on what this page had set.
void Rdr_ResetPageGraphicsState(Rdr_Pdev* pdev) {
  const OEMDEV* oemdev = SettingsOf(pdev);
  if (oemdev->nFontDownLoad == 2) Rdr_RemoveDownloadedFonts(pdev);
  Rdr_ResetGraphicsStateCache(pdev);
  pdev->dwPageColor1 = 0xFFFFFF;
  pdev->dwPageColor2 = 0xFFFFFF;
  Rdr_ResetPageTextState(pdev);
  pdev->dwPageState1 = 0;
  pdev->dwPageState2 = 0;
  Rdr_ResetTextState(pdev);
  // Under N-up every text value must be written again on the next page.
  const bool nup = Rdr_GetNupMode(Rdr_GetSettings(pdev)) != 0;
  const float start = nup ? -1.0f : 0.0f;
  pdev->CharScaleX = start;
  pdev->CharScaleY = start;
  pdev->CharShearX = start;
  pdev->CharShearY = start;
  pdev->CharBold = start;
  pdev->wLastCharAngle = nup ? 0xFFFF : 0;
  pdev->dwDrawn = 0;
  // Under a sheet layout the fill and clip modes are left as they are here.
  if (!IsSheetLayout(pdev)) {
    pdev->byFillMode = 0;
    pdev->byClipMode = 0;
  }
}

// ---- layout ----

const Rdr_SheetLayout* Rdr_GetSheetLayout(Rdr_Pdev* pdev) {
  if (Rdr_IsBookletMode(SettingsOf(pdev))) return &kSheetLayouts[kBookletRow];
  const int mode = Rdr_GetNupMode(Rdr_GetSettings(pdev));
  return &kSheetLayouts[mode >= 0 && mode <= 5 ? mode : 0];
}

int Rdr_GetSheetOrientation(Rdr_Pdev* pdev) {
  const OEMDEV* oemdev = SettingsOf(pdev);
  if (!Rdr_IsSheetLayout(oemdev)) return oemdev->nOrientation;
  const Rdr_SheetLayout* row = Rdr_GetSheetLayout(pdev);
  return oemdev->nOrientation == 1 ? row->nSheetOrientationPortrait
                                   : row->nSheetOrientationLandscape;
}

// In 2-up, 6-up and booklet the page is turned against the chosen orientation: 1 gives 2, and any
// other value gives 1. Other modes return the setting unchanged.
int Rdr_GetPageOrientation(Rdr_Pdev* pdev) {
  const OEMDEV* oemdev = SettingsOf(pdev);
  const int mode = Rdr_GetNupMode(Rdr_GetSettings(pdev));
  if (mode == kNup2 || mode == kNup6 || Rdr_IsBookletMode(oemdev))
    return oemdev->nOrientation == 1 ? 2 : 1;
  return oemdev->nOrientation;
}

// The answer depends on when it is asked: before the position is advanced it means this page opens
// a sheet, afterwards that the page just placed filled one. With one page per sheet it is 1 every
// time.
int Rdr_IsSheetStart(Rdr_Pdev* pdev) {
  const LONG perSheet = Rdr_GetSheetLayout(pdev)->nPagesPerSheet;
  return pdev->wSheetPosition % perSheet == 0 ? 1 : 0;
}

// ---- page-side counter ----

DWORD Pjl_GetPageSideCounter(Rdr_Pdev* pdev) {
  return pdev->dwSideCounter;
}

void Pjl_AddPageSideCounter(Rdr_Pdev* pdev, DWORD n) {
  pdev->dwSideCounter += n;
}

void Pjl_SetPageSideCounter(Rdr_Pdev* pdev, DWORD value) {
  pdev->dwSideCounter = value;
}

int Pjl_IsPageSideCounterOdd(Rdr_Pdev* pdev) {
  return (pdev->dwSideCounter & 1u) != 0 ? 1 : 0;
}

// After a one-sided sheet the counter is even whatever it was before: 4 + 2 = 6, 5 + 3 = 8. A
// sheet break on a two-sided sheet does the same: 4 + 2 = 6, 5 + 1 = 6. Otherwise a sheet takes
// one side.
DWORD Rdr_SideAdvance(Rdr_Pdev* pdev) {
  const bool odd = Pjl_IsPageSideCounterOdd(pdev) != 0;
  // A one-sided sheet uses both sides; one begun on a back side first
  // skips it.
  if (pdev->byLastDuplex == 1) return odd ? 3 : 2;
  if (pdev->dwSheetBreak != 0 && !odd) return 2;
  return 1;
}

void Rdr_AdvanceHeldSides(Rdr_Pdev* pdev) {
  Pjl_AddPageSideCounter(pdev, Rdr_SideAdvance(pdev));
}

// ---- small services ----

BYTE Rdr_RgbToGray(DWORD r, DWORD g, DWORD b) {
  return static_cast<BYTE>(((r & 0xFF) * 30 + (g & 0xFF) * 59 + (b & 0xFF) * 11) / 100);
}

// The document's job id stands in while the job id is still 0.
DWORD Spl_GetTempNameId(Rdr_Pdev* pdev) {
  return pdev->dwJobId != 0 ? pdev->dwJobId : pdev->dwDocJobId;
}

// ---- the page information block ----

void Rdr_SnapshotPageInfo(Rdr_Pdev* pdev, BYTE* block) {
  std::memset(block, 0, RDR_PAGE_INFO_SIZE);
  const OEMDEV* s = SettingsOf(pdev);
  Put<SHORT>(block, 0, s->nPaperSize);
  Put<SHORT>(block, 2, s->sizPaper.cx);
  Put<SHORT>(block, 4, s->sizPaper.cy);
  Put<SHORT>(block, 6, s->nOutPaperSize);
  Put<SHORT>(block, 8, s->sizOutPaper.cx);
  Put<SHORT>(block, 10, s->sizOutPaper.cy);
  Put<SHORT>(block, 12, s->nMediaType);
  Put<SHORT>(block, 14, s->nDefaultSource);
  block[kInfoOrientation] = s->nOrientation;
  Put<SHORT>(block, 18, s->nScale);
  block[20] = s->nBinding;
  block[21] = s->bBinding;
  Put<SHORT>(block, 22, s->nBindingUp);
  Put<SHORT>(block, 24, s->nBindingDown);
  block[26] = s->bNup;
  block[27] = s->nNup;
  block[kInfoDuplex] = s->nDuplex;
  block[kInfoRotate] = s->bRotate180;
  block[30] = s->nPageLayout;
  block[31] = s->bPageBorder;
  block[32] = s->bImgShift;
  block[42] = s->bWmk;
  Put<WORD>(block, 44, s->wWmkListPos);
  // Copies a raw run of the settings by byte offset into bytes 46 to 500, just short of the field
  // at 502. Changing the OEMDEV layout ahead of or within that run changes what is copied.
  std::memcpy(block + 46, reinterpret_cast<const BYTE*>(s) + 3794, 455);
  Put<SHORT>(block, 502, s->nNumberingStartNum);
  block[504] = s->bDateStamp;
  block[505] = s->nDateStampType;
  block[506] = s->nDateStampMode;
  block[507] = s->bPageStamp;
  block[508] = s->nPageStampMode;
  Put<SHORT>(block, 510, s->nPageStampStartPage);
  Put<SHORT>(block, 512, s->nPageStampStartNum);
  block[kInfoJobStarted] = pdev->byJobStarted;
  block[kInfoTabKind] = 255;
}

int Rdr_IsRotatedSide(int skip, int orientation, const BYTE* block) {
  if (skip != 0 || block == nullptr) return 0;
  // Only what the block carries: the rule must answer alike for a page
  // written now and the same page assembled later from its held block.
  OEMDEV image;
  // Settings the block does not carry stay zero, so they cannot make the answer differ between two
  // calls.
  std::memset(&image, 0, sizeof image);
  Rdr_ApplyPageInfo(&image, block);
  return Ui_IsSheetFedRotated(Rdr_GetConfig(), orientation, &image) ? 1 : 0;
}
