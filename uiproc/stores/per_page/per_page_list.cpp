/*
 * Fills in the defaults of new per-page lists and rows, numbers the tab sheets a list prints on,
 * and checks its page ranges. Both the numbering and its row filter go through
 * Pop_TabSettingOfRow, so a row's tab flag of 1 or 2 picks the head's setting and any other value
 * leaves the row out. Numbering orders the rows by first page and then runs one counter per
 * setting. The range check first sets limits shared with other callers of the parser, then hands
 * the rows over.
 */
#include "uiproc/stores/per_page/per_page_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/device_config_record.h"
#include "common/option_catalogue.h"
#include "common/page_range.h"
#include "uiproc/framework/default_per_page_row.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/paper_profile_store.h"

namespace {

constexpr Pop_TabSetting kDefaultTabSetting = {9, 2100, 2970, 1860, 5, 34, 34, 10, 0};
constexpr size_t kNameCopyChars = POP_PER_PAGE_NAME_CHARS - 1;

// The first page of a row's range: the number its text begins with, 0
// when it begins with no digit.
int32_t FirstPage(const Pop_PerPageRow& row) {
  // Reads only the leading digits, so "10-6,4,2" gives 10 and not its lowest page.
  int32_t page = 0;
  for (size_t i = 0;
       i < POP_PER_PAGE_RANGE_CHARS && row.szPageNumber[i] >= u'0' && row.szPageNumber[i] <= u'9';
       ++i) {
    page = page * 10 + (row.szPageNumber[i] - u'0');
    // Stops long digit strings before the next multiplication could overflow: page is at most
    // 1000000 before a step, so the result stays below 10000010.
    if (page > 1000000) break;
  }
  return page;
}

}  // namespace

int Pop_InitPerPageListDefaults(Pop_PerPageHead* head, int listNumber) {
  if (!head || head->szName[0]) return 0;
  const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows("PerPageSetting"));
  for (const Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row) {
    if (row->Head.Value != listNumber) continue;
    // Copies a fixed number of characters whatever the text's length, so the terminator has to be
    // set separately on the next line.
    std::memcpy(head->szName, row->Text, kNameCopyChars * sizeof(WCHAR));
    head->szName[kNameCopyChars] = 0;
    break;
  }
  head->TabSetting1 = kDefaultTabSetting;
  head->TabSetting2 = kDefaultTabSetting;
  return 1;
}

void Pop_InitPerPageRow(Pop_PerPageRow* row, HWND window, const void* pageContext) {
  (void)window;
  (void)pageContext;
  if (!row) return;
  *row = Pop_DefaultPerPageRow;
  if (row->nPPSEntryNameIndex == 0) {
    // The texts lie unaligned in the packed row: whole copies only.
    WCHAR text[128] = {};
    // The buffer starts zeroed and is copied whole, so what follows a short text in the row is
    // zeros rather than remains of the default row.
    Pop_GetNoEntryPaperText(text);
    text[127] = 0;
    std::memcpy(&row->szPPSEntryName, text, sizeof text);
  }
  if (row->nPaperProFileInfoIndex == 0) {
    WCHAR text[64] = {};
    Pop_GetNoPaperProfileText(text);
    text[63] = 0;
    std::memcpy(&row->nPPSPPFValue.szPPFName, text, sizeof text);
  }
}

const Pop_TabSetting* Pop_TabSettingOfRow(const Pop_PerPageHead* head, const Pop_PerPageRow* row) {
  if (!head || !row) return nullptr;
  if (row->fgUseTabPaper == 1) return &head->TabSetting1;
  if (row->fgUseTabPaper == 2) return &head->TabSetting2;
  return nullptr;
}

void Pop_NumberTabs(const Pop_PerPageList* list, int tabPaperSetting, int32_t* positions,
                    BOOL* continued, size_t count) {
  if (!positions || !continued) return;
  // Clears all count outputs before the list is looked at, so a null list or rows past the limit
  // still read as position 0.
  for (size_t i = 0; i < count; ++i) positions[i] = 0, continued[i] = FALSE;
  if (!list || !list->pRows) return;
  size_t rows = list->Head.nRowCount;
  if (rows > count) rows = count;
  if (rows > POP_TAB_NUMBERING_ROWS) rows = POP_TAB_NUMBERING_ROWS;

  // The rows with a tab sheet, in the order they are numbered.
  std::vector<size_t> order;
  // Stays 0 for rows without a tab sheet or a leading page number; the loops below pass over such
  // rows.
  std::vector<int32_t> first(rows, 0);
  for (size_t i = 0; i < rows; ++i) {
    if (!Pop_TabSettingOfRow(&list->Head, &list->pRows[i])) continue;
    first[i] = FirstPage(list->pRows[i]);
  }
  std::vector<int32_t> pages;
  for (size_t i = 0; i < rows; ++i)
    if (first[i] > 0 && Pop_TabSettingOfRow(&list->Head, &list->pRows[i]))
      pages.push_back(first[i]);
  std::sort(pages.begin(), pages.end());
  // Each page must occur once, or rows sharing it would enter the order, and be counted, twice.
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  for (int32_t page : pages) {
    if (tabPaperSetting == 2) {
      size_t taken = 0;
      // Goes over the rows once per print type, keeping list order within a type. Rows of other
      // types get no position, and at most 100 rows are taken for one page.
      for (int32_t type : {4, 1, 0})
        for (size_t i = 0; i < rows && taken < 100; ++i)
          if (first[i] == page && list->pRows[i].nPrintType == type &&
              Pop_TabSettingOfRow(&list->Head, &list->pRows[i])) {
            order.push_back(i);
            ++taken;
          }
    } else {
      for (size_t i = 0; i < rows; ++i)
        if (first[i] == page && Pop_TabSettingOfRow(&list->Head, &list->pRows[i]))
          order.push_back(i);
    }
  }

  int32_t counters[2] = {0, 0};
  for (size_t i : order) {
    const Pop_PerPageRow& row = list->pRows[i];
    const Pop_TabSetting* tabs = Pop_TabSettingOfRow(&list->Head, &row);
    // The two settings count separately. The index stays within 0 and 1 because order holds only
    // rows that Pop_TabSettingOfRow accepted.
    int32_t& counter = counters[row.fgUseTabPaper - 1];
    if (row.TabText.nTabPos > 0) {
      positions[i] = row.TabText.nTabPos;
    } else {
      // A set of no tabs numbers nothing.
      if (tabs->nTabsPerSet < 1) continue;
      // With five tabs, a counter of 4 gives 5 and a counter of 5 gives 1. The first row of a
      // setting starts from 0 and gets 1.
      positions[i] = counter % tabs->nTabsPerSet + 1;
      continued[i] = TRUE;
    }
    // A fixed position moves the counter too: after a fixed 3, the next continued row gets 4.
    counter = positions[i];
  }
}

void Pop_FormatTabPosition(int32_t position, BOOL continued, int32_t tabsPerSet, WCHAR* text,
                           size_t capacity) {
  if (!text || !capacity) return;
  // Two 32-bit numbers with signs, the star, the slash and the terminator take at most 25
  // characters.
  char narrow[48];
  std::snprintf(narrow, sizeof narrow, continued ? "*%d/%d" : "%d/%d", static_cast<int>(position),
                static_cast<int>(tabsPerSet));
  size_t i = 0;
  // Leaves room for the terminator, so a small capacity cuts the text short. The characters are
  // plain ASCII and can be widened one by one.
  for (; narrow[i] && i + 1 < capacity; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  text[i] = 0;
}

int Pop_CheckPerPageRanges(Pop_PerPageRow* rows, int32_t rowCount, LPWSTR* overlapText) {
  // The parser's limits are shared by its callers: set them all here.
  const int32_t maximum = UiKit_GetPerPageNumberMax();
  PageList_SetMaxPageNumber(static_cast<uint32_t>(maximum > 0 ? maximum : 0));
  PageList_SetMaxPageTotal(static_cast<uint32_t>(maximum > 0 ? maximum : 0));
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  PageList_SetTabPaperSetting(config ? config->PPS_TabPaperSetting : 0);
  return Cfg_NormalizePageRanges(rows, rowCount, overlapText);
}
