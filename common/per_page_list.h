// The per-page setting list: a named list of page ranges, each with its own
// paper, finishing and tab settings. Stored per user, copied between pages
// and sent to the rendering side as one block: the 114-byte head, then one
// 1,236-byte row per page range.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"

#define POP_PER_PAGE_NAME_CHARS 17      // 16 characters and the terminator
#define POP_PER_PAGE_RANGE_CHARS 33     // 32 characters and the terminator
#define POP_PER_PAGE_CAPTION_CHARS 301  // 300 characters and the terminator
#define POP_PER_PAGE_HEAD_SIZE 114
#define POP_PER_PAGE_ROW_SIZE 1236
// The most rows one list holds: the popups keep a work entry for each row of
// a list, 256 of them.
#define POP_PER_PAGE_ROWS_MAX 256
// Row values that mean "as the document": the paper source, and the
// staple, staple width, punch and glossy mode.
#define POP_PER_PAGE_DOCUMENT_SOURCE 32767
#define POP_PER_PAGE_AS_DOCUMENT 255
// The output paper size that is the row's own user paper.
#define POP_PER_PAGE_USER_PAPER 256
// A row's staple is a row staple code: 0 off, 1 the document's staple mode,
// 255 the document's staple setting, 257 to 266 a staple position (261 one
// staple top left, 262 top right, 263 to 265 two staples, 266 centre).
#define POP_PER_PAGE_STAPLE_FIRST 257
#define POP_PER_PAGE_STAPLE_LAST 266

#pragma pack(push, 1)
// Tab sheet geometry: lengths in 0.1 mm, margins and gap in millimetres.
struct Pop_TabSetting {
  int32_t nPaperCode;  // 9 = A4 tab sheet
  int32_t nSheetWidth;
  int32_t nSheetLength;
  int32_t nBodyWidth;
  int32_t nTabsPerSet;
  int32_t nTopMargin;
  int32_t nBottomMargin;
  int32_t nGap;
  int32_t nTextMargin;
};

struct Pop_PerPageHead {
  WCHAR szName[POP_PER_PAGE_NAME_CHARS];
  uint32_t nRowCount;
  // Where the rows are when the list travels as one block; in memory the
  // live pointer is kept beside the head (Pop_PerPageList::pRows).
  uint32_t RowsSlot;
  Pop_TabSetting TabSetting1;
  Pop_TabSetting TabSetting2;
};

// The caption printed on a row's tab sheet.
struct Pop_TabText {
  WCHAR szText[POP_PER_PAGE_CAPTION_CHARS];  // lines separated by CR
  int32_t nTabPos;                           // 0: after the previous tab sheet
  int32_t nOrient;
  int32_t nPositionV;
  int32_t nPositionH;
  WCHAR szFontName[32];
  int32_t nStyle;
  int32_t dwSize;
  int32_t nRealTabPos;
  int32_t TextColor;
};

// One page range with its settings. Print types: 0 blank sheet, 1 one-sided,
// 2 two-sided, 3 as the document, 4 blank sheet inserted in front.
struct Pop_PerPageRow {
  WCHAR szPageNumber[POP_PER_PAGE_RANGE_CHARS];  // ranges separated by commas
  int32_t nPrintType;
  int32_t nPaperSource;  // 32767: the document's paper source
  int32_t nFeedDirection;
  int16_t nStaple;
  int32_t nStapleWidth;
  int16_t nHolePunch;
  int32_t fgStapleEnd;
  int32_t fgUseTabPaper;  // 0 none, 1 or 2: the tab setting of the head
  Pop_TabText TabText;
  int32_t nIndex;
  int16_t nPPSInsertPage;
  int16_t nPPSEntryNameIndex;
  WCHAR szPPSEntryName[128];
  int16_t nOutPaperSize;  // 0 not set, 256 the row's own user paper below
  // The row's user paper: the unit it was entered in (0 millimetres, else
  // inches), then its size in 0.1 mm and in hundredths (thousandths on
  // fine-figure models) of an inch.
  BYTE byPPS_UserPaperUnit;
  OemDev_Size32 sizPPS_UserPaperMM;
  OemDev_Size32 sizPPS_UserPaperIN;
  int16_t nPaperProFileInfoIndex;  // 0 not set
  OemDev_PaperProfile nPPSPPFValue;
  int32_t nPPSGlossyMode;  // 255: as the document
  int16_t fgPPSConflict;   // the row breaks a rule
  int16_t fgPPSDeclined;   // the user declined what the conflict needs
};
#pragma pack(pop)

static_assert(sizeof(Pop_TabSetting) == 36);
static_assert(sizeof(Pop_PerPageHead) == POP_PER_PAGE_HEAD_SIZE &&
              offsetof(Pop_PerPageHead, nRowCount) == 34 &&
              offsetof(Pop_PerPageHead, RowsSlot) == 38 &&
              offsetof(Pop_PerPageHead, TabSetting1) == 42 &&
              offsetof(Pop_PerPageHead, TabSetting2) == 78);
static_assert(sizeof(Pop_TabText) == 698 && offsetof(Pop_TabText, nTabPos) == 602 &&
              offsetof(Pop_TabText, szFontName) == 618 && offsetof(Pop_TabText, TextColor) == 694);
static_assert(
    sizeof(Pop_PerPageRow) == POP_PER_PAGE_ROW_SIZE && offsetof(Pop_PerPageRow, nPrintType) == 66 &&
    offsetof(Pop_PerPageRow, nPaperSource) == 70 &&
    offsetof(Pop_PerPageRow, nFeedDirection) == 74 && offsetof(Pop_PerPageRow, nStaple) == 78 &&
    offsetof(Pop_PerPageRow, nStapleWidth) == 80 && offsetof(Pop_PerPageRow, nHolePunch) == 84 &&
    offsetof(Pop_PerPageRow, fgStapleEnd) == 86 && offsetof(Pop_PerPageRow, fgUseTabPaper) == 90 &&
    offsetof(Pop_PerPageRow, TabText) == 94 && offsetof(Pop_PerPageRow, nIndex) == 792 &&
    offsetof(Pop_PerPageRow, nPPSInsertPage) == 796 &&
    offsetof(Pop_PerPageRow, nPPSEntryNameIndex) == 798 &&
    offsetof(Pop_PerPageRow, szPPSEntryName) == 800);
static_assert(offsetof(Pop_PerPageRow, nOutPaperSize) == 1056 &&
              offsetof(Pop_PerPageRow, byPPS_UserPaperUnit) == 1058 &&
              offsetof(Pop_PerPageRow, sizPPS_UserPaperMM) == 1059 &&
              offsetof(Pop_PerPageRow, sizPPS_UserPaperIN) == 1067 &&
              offsetof(Pop_PerPageRow, nPaperProFileInfoIndex) == 1075 &&
              offsetof(Pop_PerPageRow, nPPSPPFValue) == 1077 &&
              sizeof(Pop_PerPageRow::nPPSPPFValue) == 151 &&
              offsetof(Pop_PerPageRow, nPPSGlossyMode) == 1228 &&
              offsetof(Pop_PerPageRow, fgPPSConflict) == 1232 &&
              offsetof(Pop_PerPageRow, fgPPSDeclined) == 1234);

// The row staple code of a stored row's staple. Lists saved while the
// model's per-page staple list carried the document's staple modes (3 to 8)
// hold those: each is the code of the same position.
inline int16_t Pop_PerPageStapleCode(int16_t stored) {
  return stored >= 3 && stored <= 8 ? static_cast<int16_t>(stored + 258) : stored;
}

// A list in memory: the head as stored, and its rows (Head.nRowCount of
// them, a global memory block of their own; null when there are none).
struct Pop_PerPageList {
  Pop_PerPageHead Head;
  Pop_PerPageRow* pRows;
};
