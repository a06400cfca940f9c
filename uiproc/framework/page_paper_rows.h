// The rows of a property page's paper-size and output-paper-size lists and
// the getters that read them from the page state. The page procedures build
// the lists (uiproc/pages/page_paper_lists.h); everything below the pages
// only reads them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "platform/win_types.h"

#define CFG_PAPER_LIST_ROW_SIZE 164
// Zero rows behind the listed ones; the first of them ends the list.
#define CFG_PAPER_LIST_SPARE_ROWS 21

// A row of the page lists. Head.Value is the paper id; the list ends at the
// first row whose keyword is empty.
struct Cfg_PaperListRow {
  Cfg_OptionRow Head;
  WCHAR szName[36];
  int32_t nPaperId;
  int32_t nWidth;  // tenths of a millimetre
  int32_t nLength;
  int32_t nWidthMicro;  // thousandths of a millimetre (custom papers and forms)
  int32_t nLengthMicro;
  int32_t nMargins[4];  // left, top, right, bottom, tenths of a millimetre
  uint16_t wValue;      // the custom paper's own 16-bit value
  uint16_t wReserved;
  int32_t bFitsPlain;  // forms: the size lies in the plain or long range
};
static_assert(sizeof(Cfg_PaperListRow) == CFG_PAPER_LIST_ROW_SIZE &&
              offsetof(Cfg_PaperListRow, szName) == 48 &&
              offsetof(Cfg_PaperListRow, nPaperId) == 120 &&
              offsetof(Cfg_PaperListRow, nMargins) == 140 &&
              offsetof(Cfg_PaperListRow, wValue) == 156 &&
              offsetof(Cfg_PaperListRow, bFitsPlain) == 160);

// The page's lists and their row counts; null and 0 without a page state.
Cfg_PaperListRow* Cfg_GetPaperSizeList(const void* context);
int Cfg_GetPaperSizeListCount(const void* context);
Cfg_PaperListRow* Cfg_GetOutPaperSizeList(const void* context);
int Cfg_GetOutPaperSizeListCount(const void* context);
