// The page and sheet state of a record: holding, the page-state resets,
// the page-side counter and the page information block.
#include "render/core/page_state.h"

#include <cstring>

#include "common/sheet_feed.h"
#include "render/core/core_kit.h"
#include "render/device/gstate_cache.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/device/text_ops.h"

namespace {

// Keeps the state of a device record that the page steps share: whether a page goes to the store,
// its place on the sheet, the paper side that comes next and the settings it is written with. The
// settings are looked up again through SettingsOf on each use. Page start takes a snapshot block
// and clears the page state; the end of a held page may move the side counter, and page end runs
// the wider graphics reset. A block can later be applied to the settings in use or to a scratch
// image, so the snapshot and apply offsets must agree.
OEMDEV* SettingsOf(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

bool IsSheetLayout(Rdr_Pdev* pdev) {
  return Rdr_IsSheetLayout(SettingsOf(pdev)) != 0;
}

// Copies bytes because a field may lie at any offset, aligned or not. T fixes the width, so a read
// must name the same type as the matching Put.
template <typename T>
T Get(const BYTE* block, size_t at) {
  T value;
  std::memcpy(&value, block + at, sizeof value);
  return value;
}

template <typename T>
void Put(BYTE* block, size_t offset, T value) {
  std::memcpy(block + offset, &value, sizeof value);
}

}  // namespace

// Rdr_StartPage and Rdr_EndPage each ask this anew, so the answer must not change in mid-page, or
// a page begun on the output would be ended into the store.
int Rdr_IsHolding(Rdr_Pdev* pdev) {
  return pdev->dwHold != 0 && Rdr_LiveOf(pdev)->pPageStore != nullptr ? 1 : 0;
}

WORD Rdr_JobCopies(Rdr_Pdev* pdev) {
  const OEMDEV* oemdev = SettingsOf(pdev);
  if (oemdev->bCollate != 0 || oemdev->nCopies == 0) return 1;
  return oemdev->nCopies;
}

// ---- resets ----

void Rdr_ResetPageState(Rdr_Pdev* pdev) {
  pdev->dwPageState1 = 0;
  pdev->dwPageState2 = 0;
  Rdr_ResetPageTextState(pdev);
  pdev->dwDrawn = 0;
}

// Rdr_EndPage runs this after each page, even while a shared sheet is still open, so it must not
// assume that the sheet has ended.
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
  // With a sheet layout both bytes keep their values, as the next page may continue on the same
  // open sheet.
  if (!IsSheetLayout(pdev)) {
    pdev->byFillMode = 0;
    pdev->byClipMode = 0;
  }
}

// ---- position on the sheet ----

int Rdr_IsSheetStart(Rdr_Pdev* pdev) {
  // Rdr_StartPage raises the position once the page is placed, so the same test means "begin" at
  // page start and "full" at page end. With 4 pages per sheet, position 0 opens the sheet and
  // position 4, reached by the fourth page, closes it. nPagesPerSheet must not be 0.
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

// An odd count means that the next page falls on a back side. Wrapping of the 32-bit counter keeps
// this parity.
int Pjl_IsPageSideCounterOdd(Rdr_Pdev* pdev) {
  return (pdev->dwSideCounter & 1u) != 0 ? 1 : 0;
}

DWORD Rdr_SideAdvance(Rdr_Pdev* pdev) {
  const bool odd = Pjl_IsPageSideCounterOdd(pdev) != 0;
  // A one-sided sheet uses both sides; one begun on a back side first
  // skips it.
  if (pdev->byLastDuplex == 1) return odd ? 3 : 2;
  // A one-sided page leaves the counter even: from 4 it goes to 6, from 5 to 8. A sheet break does
  // the same, from 4 to 6 or from 5 to 6, so the next page begins on a front side.
  if (pdev->dwSheetBreak != 0 && !odd) return 2;
  return 1;
}

void Rdr_AdvanceHeldSides(Rdr_Pdev* pdev) {
  Pjl_AddPageSideCounter(pdev, Rdr_SideAdvance(pdev));
}

// ---- the page information block ----

void Rdr_SnapshotPageInfo(Rdr_Pdev* pdev, BYTE* block) {
  // The caller's buffer must hold all 520 bytes. Clearing it first gives the bytes that no field
  // fills, such as 33 to 41, a fixed value.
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
  block[RDR_INFO_ORIENTATION] = s->nOrientation;
  Put<SHORT>(block, 18, s->nScale);
  block[20] = s->nBinding;
  block[21] = s->bBinding;
  Put<SHORT>(block, 22, s->nBindingUp);
  Put<SHORT>(block, 24, s->nBindingDown);
  block[26] = s->bNup;
  block[27] = s->nNup;
  block[RDR_INFO_DUPLEX] = s->nDuplex;
  block[RDR_INFO_ROTATE] = s->bRotate180;
  block[30] = s->nPageLayout;
  block[31] = s->bPageBorder;
  block[32] = s->bImgShift;
  block[42] = s->bWmk;
  Put<WORD>(block, 44, s->wWmkListPos);
  // A raw run of 455 settings bytes, which ends at block offset 500. It depends on the layout of
  // OEMDEV, so a change there must be carried into both this copy and the one in
  // Rdr_ApplyPageInfo.
  std::memcpy(block + 46, reinterpret_cast<const BYTE*>(s) + 3794, 455);
  Put<SHORT>(block, 502, s->nNumberingStartNum);
  block[504] = s->bDateStamp;
  block[505] = s->nDateStampType;
  block[506] = s->nDateStampMode;
  block[507] = s->bPageStamp;
  block[508] = s->nPageStampMode;
  Put<SHORT>(block, 510, s->nPageStampStartPage);
  Put<SHORT>(block, 512, s->nPageStampStartNum);
  block[RDR_INFO_JOB_STARTED] = pdev->byJobStarted;
  block[RDR_INFO_TAB_KIND] = 255;
}

// Mirrors Rdr_SnapshotPageInfo field by field; settings that the block does not carry keep the
// values they had.
void Rdr_ApplyPageInfo(OEMDEV* o, const BYTE* block) {
  o->nPaperSize = Get<SHORT>(block, 0);
  o->sizPaper.cx = Get<SHORT>(block, 2);
  o->sizPaper.cy = Get<SHORT>(block, 4);
  o->nOutPaperSize = Get<SHORT>(block, 6);
  o->sizOutPaper.cx = Get<SHORT>(block, 8);
  o->sizOutPaper.cy = Get<SHORT>(block, 10);
  o->nMediaType = Get<SHORT>(block, 12);
  o->nDefaultSource = Get<SHORT>(block, 14);
  o->nOrientation = block[16];
  o->nScale = Get<SHORT>(block, 18);
  o->nBinding = block[20];
  o->bBinding = block[21];
  o->nBindingUp = Get<SHORT>(block, 22);
  o->nBindingDown = Get<SHORT>(block, 24);
  o->bNup = block[26];
  o->nNup = block[27];
  o->nDuplex = block[28];
  o->bRotate180 = block[29];
  o->nPageLayout = block[30];
  o->bPageBorder = block[31];
  o->bImgShift = block[32];
  o->bWmk = block[42];
  o->wWmkListPos = Get<WORD>(block, 44);
  std::memcpy(reinterpret_cast<BYTE*>(o) + 3794, block + 46, 455);
  o->nNumberingStartNum = Get<SHORT>(block, 502);
  o->bDateStamp = block[504];
  o->nDateStampType = block[505];
  o->nDateStampMode = block[506];
  o->bPageStamp = block[507];
  o->nPageStampMode = block[508];
  o->nPageStampStartPage = Get<SHORT>(block, 510);
  o->nPageStampStartNum = Get<SHORT>(block, 512);
}

void Rdr_RestorePageInfo(Rdr_Pdev* pdev, const BYTE* block) {
  Rdr_ApplyPageInfo(SettingsOf(pdev), block);
}

int Rdr_IsRotatedSide(int skip, int orientation, const BYTE* block) {
  if (skip != 0 || block == nullptr) return 0;
  // Only what the block carries: the rule must answer alike for a page
  // written now and the same page assembled later from its held block.
  OEMDEV image;
  std::memset(&image, 0, sizeof image);
  Rdr_ApplyPageInfo(&image, block);
  return Ui_IsSheetFedRotated(Rdr_GetConfig(), orientation, &image) ? 1 : 0;
}
