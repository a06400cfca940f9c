#include "render/core/job_sequence.h"

#include <cstdio>
#include <cstring>

#include "platform/win_base.h"
#include "render/core/carried_state.h"
#include "render/core/core_kit.h"
#include "render/core/held_assembly.h"
#include "render/core/overlay_forms.h"
#include "render/core/page_geometry.h"
#include "render/core/page_ops.h"
#include "render/core/page_state.h"
#include "render/core/page_steps.h"
#include "render/core/phase_settings.h"
#include "render/core/tab_paper.h"
#include "render/core/tab_text.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/device/spool_store.h"
#include "render/pjl/job_header.h"

namespace {

OEMDEV* SettingsOf(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

Spl_Store* PageStore(Rdr_Pdev* pdev) {
  return static_cast<Spl_Store*>(Rdr_LiveOf(pdev)->pPageStore);
}
Spl_Store* JobStore(Rdr_Pdev* pdev) {
  return static_cast<Spl_Store*>(Rdr_LiveOf(pdev)->pJobStore);
}

void SetPageStore(Rdr_Pdev* pdev, Spl_Store* store) {
  Rdr_SetSlot(pdev->pPageStore, Rdr_LiveOf(pdev)->pPageStore, store);
}
void SetJobStore(Rdr_Pdev* pdev, Spl_Store* store) {
  Rdr_SetSlot(pdev->pJobStore, Rdr_LiveOf(pdev)->pJobStore, store);
}

// Creates both stores. Either both exist afterwards or neither does: a
// page store without a job store would swallow the job's bytes. Without
// them the pages cannot be held (every temporary name taken, no memory):
// the job is written directly, but its output is stopped so that the job
// ends reported as failed rather than printed without what holding does.
void CreateStores(Rdr_Pdev* pdev) {
  const DWORD id = Spl_GetTempNameId(pdev);
  if (PageStore(pdev) == nullptr) SetPageStore(pdev, Spl_CreateStore(id, SPL_KIND_MEMORY));
  if (JobStore(pdev) == nullptr) SetJobStore(pdev, Spl_CreateStore(id, SPL_KIND_FILE));
  if (PageStore(pdev) == nullptr || JobStore(pdev) == nullptr) {
    const DWORD error = GetLastError();
    Spl_FreeStore(PageStore(pdev));
    Spl_FreeStore(JobStore(pdev));
    SetPageStore(pdev, nullptr);
    SetJobStore(pdev, nullptr);
    Rdr_StopOutput(pdev, error);
  }
}

void RecomputeGeometry(Rdr_Pdev* pdev, int orientation) {
  Rdr_ComputePageGeometry(&pdev->Geometry[0], pdev->GeometryExtra, Rdr_GetSettings(pdev),
                          orientation);
  pdev->Geometry[2] = pdev->Geometry[0];
  pdev->Geometry[1] = pdev->Geometry[0];
}

void FreePartLists(Rdr_Pdev* pdev) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  Spl_FreePartList(static_cast<Spl_Part*>(live->pJobParts));
  Spl_FreePartList(static_cast<Spl_Part*>(live->pPageParts));
  Rdr_SetSlot(pdev->pJobParts, live->pJobParts, static_cast<void*>(nullptr));
  Rdr_SetSlot(pdev->pPageParts, live->pPageParts, static_cast<void*>(nullptr));
  pdev->dwJobPartCount = 0;
  pdev->dwPagePartCount = 0;
}

// The page-level values the settings of a reset bring into a running job.
void TakePageValues(OEMDEV* to, const OEMDEV* from) {
  to->nPaperSize = from->nPaperSize;
  to->sizPaper = from->sizPaper;
  to->nOutPaperSize = from->nOutPaperSize;
  to->sizOutPaper = from->sizOutPaper;
  to->nDefaultSource = from->nDefaultSource;
  to->nMediaType = from->nMediaType;
  to->nOrientation = from->nOrientation;
  to->nScale = from->nScale;
  to->bBinding = from->bBinding;
  to->nBinding = from->nBinding;
  to->bBindingSame = from->bBindingSame;
  to->byBindingUnit = from->byBindingUnit;
  to->nBindingUp = from->nBindingUp;
  to->nBindingDown = from->nBindingDown;
  to->nBindingUp_Inch = from->nBindingUp_Inch;
  to->nBindingDown_Inch = from->nBindingDown_Inch;
  to->nBindingMode = from->nBindingMode;
  to->bNup = from->bNup;
  to->nNup = from->nNup;
  to->nDuplex = from->nDuplex;
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  // A printer that turns pages itself keeps the job's turn.
  if (config == nullptr || config->Rotate180 != 2) to->bRotate180 = from->bRotate180;
  to->nPageLayout = from->nPageLayout;
  to->bPageBorder = from->bPageBorder;
  to->bImgShift = from->bImgShift;
  to->byImageShiftUnit = from->byImageShiftUnit;
  to->bWmk = from->bWmk;
  to->wWmkListPos = from->wWmkListPos;
  to->WmkInfo = from->WmkInfo;
}

// The fields of the carried-state table that are copied as they stand.
void CopyCarriedFields(const Rdr_Pdev* oldPdev, Rdr_Pdev* newPdev, bool insideJob) {
  const auto* from = reinterpret_cast<const BYTE*>(oldPdev);
  auto* to = reinterpret_cast<BYTE*>(newPdev);
  for (const Rdr_CarriedField& field : kRdrCarriedFields) {
    const bool copy =
        field.kind == RDR_CARRY_COPY || (field.kind == RDR_CARRY_COPY_IN_JOB && insideJob);
    if (copy) std::memcpy(to + field.dwOffset, from + field.dwOffset, field.dwWidth);
  }
}

// Stores, part lists and the cell order move: one record frees them. The
// per-page list moves with the document (DrvResetPDEV).
void MoveHeldState(Rdr_Pdev* oldPdev, Rdr_Pdev* newPdev) {
  Rdr_PdevLive* from = Rdr_LiveOf(oldPdev);
  Rdr_PdevLive* to = Rdr_LiveOf(newPdev);
  if (to->pCellOrder == nullptr) {
    Rdr_SetSlot(newPdev->pCellOrder, to->pCellOrder, from->pCellOrder);
    Rdr_SetSlot(oldPdev->pCellOrder, from->pCellOrder, static_cast<void*>(nullptr));
  }
  Spl_FreeStore(static_cast<Spl_Store*>(to->pPageStore));
  Spl_FreeStore(static_cast<Spl_Store*>(to->pJobStore));
  Spl_FreePartList(static_cast<Spl_Part*>(to->pJobParts));
  Spl_FreePartList(static_cast<Spl_Part*>(to->pPageParts));
  Rdr_SetSlot(newPdev->pPageStore, to->pPageStore, from->pPageStore);
  Rdr_SetSlot(newPdev->pJobStore, to->pJobStore, from->pJobStore);
  Rdr_SetSlot(newPdev->pJobParts, to->pJobParts, from->pJobParts);
  Rdr_SetSlot(newPdev->pPageParts, to->pPageParts, from->pPageParts);
  newPdev->dwJobPartCount = oldPdev->dwJobPartCount;
  newPdev->dwPagePartCount = oldPdev->dwPagePartCount;
  // Whether the job part list begins with the prologue goes with the list:
  // without it the assembly would write the prologue as the epilogue.
  newPdev->byPrologueSaved = oldPdev->byPrologueSaved;
  Rdr_SetSlot(oldPdev->pPageStore, from->pPageStore, static_cast<void*>(nullptr));
  Rdr_SetSlot(oldPdev->pJobStore, from->pJobStore, static_cast<void*>(nullptr));
  Rdr_SetSlot(oldPdev->pJobParts, from->pJobParts, static_cast<void*>(nullptr));
  Rdr_SetSlot(oldPdev->pPageParts, from->pPageParts, static_cast<void*>(nullptr));
  oldPdev->dwJobPartCount = 0;
  oldPdev->dwPagePartCount = 0;
  oldPdev->byPrologueSaved = 0;
}

}  // namespace

// ---- steps ----

void Rdr_JobStartStep(Rdr_Pdev* pdev) {
  Rdr_BeginJob(pdev);
  pdev->dwOutputState |= RDR_STATE_JOB_BEGUN;
}

void Rdr_JobEndStep(Rdr_Pdev* pdev) {
  Rdr_EndJob(pdev);
  pdev->dwOutputState &= ~RDR_STATE_JOB_BEGUN;
}

int Rdr_HoldDecision(const OEMDEV* oemdev) {
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  const int dialog = config != nullptr ? config->Overlay_DlgType : 0;
  const bool formCreation = Rdr_IsFormCreation(oemdev) != 0;
  const bool overlayUse = ((dialog == 1 && oemdev->bOverlay != 0) ||
                           (dialog == 2 && oemdev->nOverlay_Switch_op == 2)) &&
                          oemdev->nFormListPos != -1 && !formCreation;
  const bool poster =
      oemdev->bNup != 0 && (oemdev->nNup == 7 || oemdev->nNup == 8 || oemdev->nNup == 9);
  const bool assemble = oemdev->bStopBlankPaper != 0 || Rdr_IsBookletMode(oemdev) || formCreation ||
                        overlayUse || poster || Rdr_HasDriverCovers(oemdev) ||
                        Rdr_IsOhpInterleave(oemdev);
  const bool blankRatio =
      config != nullptr && config->ChkBlankRatio != 0 && oemdev->bChkBlankRatio != 0;
  int decision = 0;
  if (assemble || blankRatio) decision |= RDR_HOLD_PAGES;
  if (assemble) decision |= RDR_HOLD_ASSEMBLE;
  return decision;
}

void Rdr_WriteStreamHeader(Rdr_Pdev* pdev) {
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  const unsigned major = config != nullptr ? config->PDLTypeMajor : 0;
  const unsigned minor = config != nullptr ? config->PDLTypeMinor : 0;
  Xl_WriteStreamHeader(Rdr_OutputOf(pdev), major, minor);
}

void Rdr_WriteJobHeader(Rdr_Pdev* pdev) {
  pdev->wPageCopyOverride = 0;
  Pjl_WriteJobHeader(pdev);
}

void Rdr_WriteJobTrailer(Rdr_Pdev* pdev) {
  Pjl_WriteJobTrailer(pdev);
}

void Rdr_BeginJob(Rdr_Pdev* pdev) {
  OEMDEV* oemdev = SettingsOf(pdev);
  if (Rdr_IsSheetLayout(oemdev)) {
    oemdev->nOrientation = static_cast<BYTE>(Rdr_GetSheetOrientation(pdev));
    RecomputeGeometry(pdev, oemdev->nOrientation);
  }
  const int decision = Rdr_HoldDecision(oemdev);
  if ((decision & RDR_HOLD_PAGES) != 0) pdev->dwHold = 1;
  if ((decision & RDR_HOLD_ASSEMBLE) != 0) pdev->dwAssembly = 1;
  if (pdev->dwHold != 0) CreateStores(pdev);
  pdev->nPageOriginX = 0;
  pdev->nPageOriginY = 0;
  if (Rdr_LiveOf(pdev)->pFontTable == nullptr) Rdr_ResetFontTable(pdev, TRUE);
  if (pdev->byJobStarted != 0) return;
  // A new session holds no streams: the copy-protect pattern of an earlier
  // job on this record is built and defined again on this job's first sheet
  // that runs it.
  pdev->dwTileWidth = 0;
  pdev->dwTileHeight = 0;
  Rdr_WriteJobHeader(pdev);
  Rdr_WriteStreamHeader(pdev);
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  Xl_BeginSession(out, static_cast<WORD>(pdev->nResoH), static_cast<WORD>(pdev->nResoV));
  Xl_OpenDataSource(out);
  if (Rdr_IsHolding(pdev) && JobStore(pdev) != nullptr)
    Spl_SaveJobPart(pdev, RDR_JOB_PART_PROLOGUE);
  pdev->byJobStarted = 1;
}

void Rdr_EndJob(Rdr_Pdev* pdev) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  const bool holding = Rdr_IsHolding(pdev) != 0;
  const bool sheetLayout = Rdr_IsSheetLayout(SettingsOf(pdev)) != 0;
  if (holding) {
    // Whatever was written since the last page end belongs to no page.
    Spl_CloseStore(PageStore(pdev), 1);
    if ((pdev->dwOutputState & RDR_STATE_PAGE_ENDED) == 0) Rdr_StoreHeldPage(pdev);
  } else {
    if (sheetLayout) {
      if (!Rdr_IsSheetStart(pdev)) Rdr_EndSheet(pdev);
    } else if ((pdev->dwOutputState & (RDR_STATE_PAGE_ENDED | RDR_STATE_PAGE_BEGUN)) !=
               RDR_STATE_PAGE_ENDED) {
      // A page that was begun and never sent is still ended: without its
      // EndPage the printer could not read the rest of the job.
      Rdr_EndSheet(pdev);
    }
    // The tab sheet the host drew after the last page.
    if (Rdr_HostDrawsTabText()) Rdr_PrintTabProcPostSheet(pdev);
  }
  Rdr_FreeTabSheet(pdev);
  Rdr_RemoveDownloadedFonts(pdev);
  Rdr_ResetFontTable(pdev, FALSE);
  Xl_CloseDataSource(out);
  Xl_EndSession(out);
  Rdr_WriteJobTrailer(pdev);
  Pjl_SetPageSideCounter(pdev, 0);
  pdev->dwSheetBegun = 0;
  pdev->dwSheetBreak = 0;
  if (pdev->dwDiscard == 0 && pdev->dwHold != 0 && JobStore(pdev) != nullptr) {
    Spl_SaveJobPart(pdev, RDR_JOB_PART_EPILOGUE);
    if (Rdr_IsFormCreation(SettingsOf(pdev)))
      Rdr_WriteFormFile(pdev);
    else
      Rdr_AssembleHeldJob(pdev);
  }
  FreePartLists(pdev);
  Spl_FreeStore(PageStore(pdev));
  Spl_FreeStore(JobStore(pdev));
  SetPageStore(pdev, nullptr);
  SetJobStore(pdev, nullptr);
  pdev->wMediaSource = 0;
  pdev->wMediaType = 0;
  pdev->byLastDuplex = 0;
  pdev->byLastDuplexWritten = 0;
  pdev->wSheetPosition = 0;
  Pjl_SetPageSideCounter(pdev, 0);
  pdev->dwImpressions = 0;
  SettingsOf(pdev)->nOrientation = static_cast<BYTE>(Rdr_GetPageOrientation(pdev));
  pdev->wSheetOrientation = 0;
  pdev->bySheetOrientation = 0;
}

void Rdr_CarryJobState(Rdr_Pdev* oldPdev, Rdr_Pdev* newPdev) {
  const bool insideJob = newPdev->dwJobId == 0 && oldPdev->byJobStarted != 0;
  if (insideJob) {
    Rdr_RemoveDownloadedFonts(oldPdev);
    if (Rdr_IsHolding(oldPdev)) Spl_AppendToLastPagePart(oldPdev);
  }
  CopyCarriedFields(oldPdev, newPdev, insideJob);
  MoveHeldState(oldPdev, newPdev);
  OEMDEV* oldSettings = SettingsOf(oldPdev);
  OEMDEV* newSettings = SettingsOf(newPdev);
  if (!insideJob) return;

  // The job-level private values and device options stay those the job
  // began with; a reset between documents takes the new ones.
  std::memcpy(newSettings->szSecurePrintID, oldSettings->szSecurePrintID,
              sizeof newSettings->szSecurePrintID);
  std::memcpy(newSettings->bySecurePrintPass, oldSettings->bySecurePrintPass,
              sizeof newSettings->bySecurePrintPass);
  newSettings->nSecurePrintPassLen = oldSettings->nSecurePrintPassLen;
  newSettings->bCopyProtect = oldSettings->bCopyProtect;
  Rdr_GetSettings(newPdev)->DevSettings.OptionBlock =
      Rdr_GetSettings(oldPdev)->DevSettings.OptionBlock;

  // The job goes on with its own settings; only the page-level values of
  // the reset are taken.
  OEMDEV rebuilt = *oldSettings;
  TakePageValues(&rebuilt, newSettings);
  const bool paperDiffers = Rdr_PaperSettingsDiffer(oldSettings, &rebuilt) != 0;
  const bool layoutDiffers = Rdr_SheetLayoutDiffers(oldSettings, &rebuilt) != 0;
  *newSettings = rebuilt;
  const bool sheetLayout = Rdr_IsSheetLayout(newSettings) != 0;

  if (Rdr_IsHolding(newPdev)) {
    if (sheetLayout && (paperDiffers || layoutDiffers)) newPdev->wSheetPosition = 0;
    return;
  }
  newPdev->dwSheetBreak = paperDiffers ? 1 : 0;
  auto skipBackSide = [&]() {
    if (newPdev->dwSheetBreak != 0 && Pjl_IsPageSideCounterOdd(newPdev)) {
      newPdev->dwImpressions += rebuilt.nCopies;
      Pjl_AddPageSideCounter(newPdev, 1);
    }
    newPdev->dwSheetBreak = 0;
  };
  if (!sheetLayout) {
    skipBackSide();
    return;
  }
  if (!paperDiffers && !layoutDiffers) return;
  if (!Rdr_IsSheetStart(oldPdev)) {
    // The old sheet is partly filled: it ends on the old record.
    const bool host = Rdr_HostDrawsTabText() != 0;
    if (host) {
      Rdr_RunTabProc(oldPdev);
    } else {
      const LONG sheet = Rdr_TabSheetNumber(oldPdev) + 1;
      Rdr_DrawTabTextOnPage(oldPdev, nullptr, RDR_TAB_ROW_ON_1, sheet);
      Rdr_DrawTabTextOnPage(oldPdev, nullptr, RDR_TAB_ROW_ON_3, sheet);
    }
    Xl_EndPageFromSettings(oldPdev);
    newPdev->dwImpressions = oldPdev->dwImpressions;
    newPdev->dwSideCounter = oldPdev->dwSideCounter;
    std::memcpy(newPdev->TabProc, oldPdev->TabProc, sizeof newPdev->TabProc);
    Rdr_ResetPageGraphicsState(newPdev);
    newPdev->dwSheetBegun = 0;
    newPdev->dwSheetBreak = 0;
    if (!host)
      Rdr_DrawTabTextPages(newPdev, nullptr, Rdr_JobCopies(newPdev), RDR_TAB_ROW_AFTER,
                           Rdr_TabSheetNumber(newPdev));
  } else {
    skipBackSide();
  }
  newPdev->wSheetPosition = 0;
}
