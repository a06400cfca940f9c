// Small tests on the current settings that the built-in rules, the engine
// and several pages and popups share: paper and sheet sizes with and
// without the margins, full bleed and print position, the feed-direction
// tables of staple and punch positions, the per-page popup's tab-paper
// tests and whether the medium is an envelope. They read the working
// settings (through the page context or given directly), the model record
// and the per-page popup's state, and write nothing but their outputs.
//
// Sizes are in tenths of a millimetre. A size function answers 1 when it
// could tell the size, and only then writes it.
#pragma once

#include <cstdint>

#include "common/device_config.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "uiproc/framework/page_paper_rows.h"

struct Cst_PaperSize {
  LONG Width;
  LONG Length;
};

// Output paper codes of nOutPaperSize beside the paper ids.
#define CST_OUT_PAPER_USER 256
#define CST_OUT_PAPER_AS_DOCUMENT 357
#define CST_OUT_PAPER_NO_SIZE 358
#define CST_OUT_PAPER_PROFILE 359
#define CST_MEDIA_ENVELOPE 270

// ---- sizes ----
// The row of the list whose paper id equals the 16-bit id sign-extended.
int Cst_FindPagePaperEntry(const Cfg_PaperListRow* list, int count, int paperId,
                           Cfg_PaperListRow* out);
int Cst_GetDocumentPaperSize(const void* context, Cst_PaperSize* out);
// printable: the document paper less its margins; else the sheet the
// document is printed on (two pages side by side for layouts, booklets and
// the two-halves binding, four for layout mode 7).
int Cst_GetSheetSize(const void* context, Cst_PaperSize* out, int printable);
int Cst_GetOutputPaperSize(const void* context, Cst_PaperSize* out);
int Cst_GetOutputPrintableSize(const void* context, Cst_PaperSize* out);
int Cst_IsOutputSmallerThanSheet(const void* context);
// The document paper lies in the large user-paper range.
int Cst_IsLargeUserPaper(const Cfg_DeviceConfig* config, const OEMDEV* settings);

// ---- full bleed and print position ----
int Cst_IsFullBleedTooSmall(const void* context);
int Cst_IsFullBleedOnTooSmall(const void* context);
int Cst_IsFullBleedOn(const void* context);
int Cst_IsFullBleedScaled(const void* context);
int Cst_IsPrintPositionBlocked(const void* context);
int Cst_CheckPrintPosition(const void* context);

// ---- paper feed direction and finishing positions ----
// One row of the feed-direction tables: a document matches when its
// orientation, profile feed direction, on flag, mode and binding position
// equal the first five columns. The tables end at feed direction -1.
struct Cst_FinishingFeedRow {
  int32_t Orientation;
  int32_t Feed;
  int32_t On;
  int32_t Mode;
  int32_t Binding;
  int32_t ChangeSlot;  // ChgMessageStr: why the mode changes
  int32_t SecondSlot;  // ChgMessageStr
  int32_t NewMode;
  int32_t WarningSlot;  // CstMessageStr: 153 for feed 2, 154 for feed 1
};
const Cst_FinishingFeedRow* Cst_GetStapleFeedTable(void);
const Cst_FinishingFeedRow* Cst_GetPunchFeedTable(void);

int Cst_IsFeedDirectionPaper(const OEMDEV* settings);
int Cst_GetFinishingWarnSlots(const OEMDEV* settings, const Cfg_DeviceConfig* config,
                              int32_t* stapleSlot, int32_t* punchSlot, int32_t* foldSlot);
int Cst_GetCenterStapleTipSlots(const OEMDEV* settings, const Cfg_DeviceConfig* config,
                                int32_t* tipSlot, int32_t* secondTipSlot);
int Cst_GetStapleChange(const OEMDEV* settings, int32_t* changeSlot, int32_t* secondSlot,
                        int32_t* newMode);
int Cst_GetPunchChange(const OEMDEV* settings, int32_t* changeSlot, int32_t* secondSlot,
                       int32_t* newMode);
int Cst_GetFoldingChange(const OEMDEV* settings, int32_t* slot, int32_t* mode);
int Cst_GetCenterStapleChange(const OEMDEV* settings, int32_t* slot);
int Cst_IsStapleModeAllowed(const OEMDEV* settings);
int Cst_IsPunchAllowed(const OEMDEV* settings);
// The alternate position of the model's Staple or HolePunch row of that id
// for feed code 15, 16 or 17; 0 when the row or the code is missing.
int32_t Cst_GetStapleAlternate(const Cfg_DeviceConfig* config, int32_t stapleId, int32_t feedCode);
int32_t Cst_GetPunchAlternate(const Cfg_DeviceConfig* config, int32_t punchId, int32_t feedCode);
int Cst_PerPageStapleToTableId(int32_t perPageStaple, int32_t* id);
int Cst_CheckPerPageRowFinishing(HWND dialog, int32_t changedControl, int32_t column,
                                 const BYTE* row, int32_t* slot, int32_t* value);
int Cst_IsPunchInEffect(const void* context);
int Cst_IsStapleWidthApplicable(const OEMDEV* settings);

// ---- the per-page popup (its current list, row copy and edited column) ----
int Cst_IsTabSourceConflict(const void* context);
int Cst_IsTabOutPaperMismatch(const void* context);
int Cst_CheckTabOutPaper(const void* context, int32_t outPaper, int32_t* slot);
// Bit 1 tab paper 1, bit 2 tab paper 2: the tab papers some row prints on
// an output paper that does not fit their kind.
int Cst_TabPaperSidesMismatched(const void* context);
int Cst_IsPaperProfileColumnLocked(HWND dialog, const OEMDEV* settings);
int Cst_IsFeedDirectionColumnLocked(HWND dialog, const OEMDEV* settings);

// ---- others ----
int Cst_IsEnvelopeMedia(HWND dialog, const void* context);
int Cst_IsLayoutTriggerControl(HWND dialog, int32_t control);
