// The per-page setting list: a named list of page ranges, each with its own
// paper, finishing and tab settings. Stored per user, copied between pages
// and sent to the rendering side as one block: the 114-byte head, then one
// 1,236-byte row per page range.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

#define POP_PER_PAGE_NAME_CHARS 17   // 16 characters and the terminator
#define POP_PER_PAGE_RANGE_CHARS 33  // 32 characters and the terminator
#define POP_PER_PAGE_HEAD_SIZE 114
#define POP_PER_PAGE_ROW_SIZE 1236
// The most rows one list holds: the popups keep a work entry for each row of
// a list, 256 of them.
#define POP_PER_PAGE_ROWS_MAX 256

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

// One page range with its settings. Only the fields the settings model reads
// are named; the rest belongs to the popups.
struct Pop_PerPageRow {
  WCHAR szPages[POP_PER_PAGE_RANGE_CHARS];  // ranges separated by commas
  int32_t nKind;
  int32_t nSource;
  BYTE Settings74[16];
  int32_t nSinglePage;  // also the tab setting index; 0 = none
  BYTE Settings94[POP_PER_PAGE_ROW_SIZE - 94];
};
#pragma pack(pop)

static_assert(sizeof(Pop_TabSetting) == 36);
static_assert(sizeof(Pop_PerPageHead) == POP_PER_PAGE_HEAD_SIZE &&
              offsetof(Pop_PerPageHead, nRowCount) == 34 &&
              offsetof(Pop_PerPageHead, RowsSlot) == 38 &&
              offsetof(Pop_PerPageHead, TabSetting1) == 42 &&
              offsetof(Pop_PerPageHead, TabSetting2) == 78);
static_assert(sizeof(Pop_PerPageRow) == POP_PER_PAGE_ROW_SIZE &&
              offsetof(Pop_PerPageRow, nKind) == 66 && offsetof(Pop_PerPageRow, nSource) == 70 &&
              offsetof(Pop_PerPageRow, nSinglePage) == 90);

// A list in memory: the head as stored, and its rows (Head.nRowCount of
// them, a global memory block of their own; null when there are none).
struct Pop_PerPageList {
  Pop_PerPageHead Head;
  Pop_PerPageRow* pRows;
};
