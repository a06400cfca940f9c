/*
 * Builds one default row at compile time and uses it twice: a read-only original and a writable
 * copy that starts out identical.
 */
#include "uiproc/framework/default_per_page_row.h"

namespace {

// The caption font of a new row.
constexpr char16_t kCaptionFont[] = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";

constexpr Pop_PerPageRow BuiltInRow() {
  Pop_PerPageRow row = {};
  row.nPrintType = 0;
  row.nPaperSource = POP_PER_PAGE_DOCUMENT_SOURCE;
  row.nFeedDirection = 0;
  row.nStaple = POP_PER_PAGE_AS_DOCUMENT;
  row.nStapleWidth = POP_PER_PAGE_AS_DOCUMENT;
  row.nHolePunch = POP_PER_PAGE_AS_DOCUMENT;
  row.TabText.nPositionV = 1;
  row.TabText.nPositionH = 1;
  // The zeroed row supplies the terminator, which the loop itself does not copy.
  for (size_t i = 0; kCaptionFont[i]; ++i) row.TabText.szFontName[i] = kCaptionFont[i];
  row.TabText.dwSize = 12;
  row.TabText.nRealTabPos = 1;
  row.nIndex = 1;
  row.nPPSInsertPage = 1;
  // A4 twice: 210.0 by 297.0 mm in tenths, 8.27 by 11.69 inches in hundredths.
  row.sizPPS_UserPaperMM = {2100, 2970};
  row.sizPPS_UserPaperIN = {827, 1169};
  row.nPPSGlossyMode = POP_PER_PAGE_AS_DOCUMENT;
  return row;
}

}  // namespace

constinit const Pop_PerPageRow Pop_BuiltInPerPageRow = BuiltInRow();
constinit Pop_PerPageRow Pop_DefaultPerPageRow = BuiltInRow();
