// The steps of a page: begun and ended directly on the output, or into the
// page store while the job holds its pages.
#include "render/core/page_steps.h"

#include <cstring>

#include "platform/win_base.h"
#include "render/core/core_kit.h"
#include "render/core/page_ops.h"
#include "render/core/page_placement.h"
#include "render/core/page_state.h"
#include "render/core/tab_paper.h"
#include "render/core/tab_text.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pdev.h"
#include "render/device/spool_store.h"
#include "render/device/text_ops.h"

namespace {

OEMDEV* SettingsOf(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

bool IsSheetLayout(Rdr_Pdev* pdev) {
  return Rdr_IsSheetLayout(SettingsOf(pdev)) != 0;
}

// The tab steps in front of a sheet written directly: the recorded tab
// sheet of the host, or the core's tab sheets that go in front and the
// look-up of tab text on this sheet (its paper is then the tab sheet's).
void TabStepsBeforeSheet(Rdr_Pdev* pdev, const BYTE* block) {
  if (Rdr_HostDrawsTabText()) {
    Rdr_EmitTabPart(pdev);
    return;
  }
  const LONG sheet = Rdr_TabSheetNumber(pdev) + 1;
  Rdr_DrawTabTextPages(pdev, block, Rdr_JobCopies(pdev), RDR_TAB_ROW_BEFORE, sheet);
  if (!Rdr_FindTabTextForSheet(pdev, RDR_TAB_ROW_ON_1, sheet))
    Rdr_FindTabTextForSheet(pdev, RDR_TAB_ROW_ON_3, sheet);
}

}  // namespace

// ---- steps ----

void Rdr_PageStartStep(Rdr_Pdev* pdev) {
  // A tab sheet the host began between pages and never ended.
  Rdr_CloseOpenRecording(pdev);
  Rdr_LiveOf(pdev)->dwHostPushes = 0;
  Rdr_StartPage(pdev);
  pdev->dwOutputState |= RDR_STATE_PAGE_BEGUN;
}

void Rdr_PageEndStep(Rdr_Pdev* pdev) {
  // What the host left open on the page is closed before the page ends, so
  // that the page keeps its drawing and the printer's state stack is as the
  // page found it.
  Rdr_CloseOpenRecording(pdev);
  for (DWORD& pushes = Rdr_LiveOf(pdev)->dwHostPushes; pushes > 0; --pushes) Xl_PopGS(pdev);
  Rdr_EndPage(pdev);
  pdev->dwOutputState = (pdev->dwOutputState & ~RDR_STATE_PAGE_BEGUN) | RDR_STATE_PAGE_ENDED;
}

void Rdr_CountPage(Rdr_Pdev* pdev) {
  ++pdev->dwDocPages;
  ++pdev->dwJobPageNumber;
  ++pdev->dwRecordPages;
}

void Rdr_StartPage(Rdr_Pdev* pdev) {
  BYTE block[RDR_PAGE_INFO_SIZE] = {};
  Rdr_SnapshotPageInfo(pdev, block);
  pdev->dwInkMask = 0;
  const bool sheetLayout = IsSheetLayout(pdev);
  if (!Rdr_IsHolding(pdev)) {
    if (!sheetLayout) {
      TabStepsBeforeSheet(pdev, block);
      Xl_BeginPageFromSettings(pdev);
      pdev->dwSheetBegun = 1;
      if (!Rdr_HostDrawsTabText()) Rdr_ClearTabTextFlag(pdev);
      Rdr_PlacePage(pdev, pdev->wSheetPosition);
    } else {
      if (Rdr_IsSheetStart(pdev)) {
        TabStepsBeforeSheet(pdev, block);
        std::memcpy(pdev->PageInfo, block, sizeof pdev->PageInfo);
        Xl_BeginPageWithMedia(pdev, pdev->PageInfo);
        pdev->dwSheetBegun = 1;
        if (!Rdr_HostDrawsTabText()) Rdr_ClearTabTextFlag(pdev);
      }
      Rdr_PlaceInSheet(pdev, pdev->wSheetPosition);
      ++pdev->wSheetPosition;
      std::memset(pdev->PageInfo, 0, sizeof pdev->PageInfo);
    }
  } else {
    pdev->byPenWhite = 0;
    pdev->byBrushWhite = 0;
    Rdr_PdevLive* live = Rdr_LiveOf(pdev);
    GlobalFree(live->pBlankPatterns);
    Rdr_SetSlot(pdev->pBlankPatterns, live->pBlankPatterns, static_cast<void*>(nullptr));
    pdev->wBlankPatternCount = 0;
    std::memcpy(pdev->PageInfo, block, sizeof pdev->PageInfo);
    Rdr_PageOrientationValue(pdev, pdev->PageInfo);
    pdev->byLastDuplex = pdev->PageInfo[RDR_INFO_DUPLEX];
    if (sheetLayout) ++pdev->wSheetPosition;
  }
  Rdr_ResetPageState(pdev);
  Xl_SetClipModeCached(pdev, 0);
  Xl_SetFillModeCached(pdev, 0);
  Xl_SetRopOpaque(pdev, 0xCC);
}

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
  if (!host)
    Rdr_DrawTabTextPages(pdev, nullptr, Rdr_JobCopies(pdev), RDR_TAB_ROW_AFTER,
                         Rdr_TabSheetNumber(pdev));
}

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
  if (!IsSheetLayout(pdev) || Rdr_IsSheetStart(pdev)) {
    Rdr_AdvanceHeldSides(pdev);
    pdev->dwSheetBreak = 0;
    pdev->dwSheetBegun = 0;
  }
  if (live->pJobStore == nullptr) return;
  if (Rdr_IsFormCreation(oemdev) && pdev->dwPagePartCount >= 1) {
    if (pageStore != nullptr) Spl_CloseStore(pageStore, 1);
  } else {
    Spl_SavePagePart(pdev, pdev->dwPagePartCount + 1);
  }
}
