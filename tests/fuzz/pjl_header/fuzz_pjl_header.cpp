// Fuzz target: what the PJL job header reads from outside the driver. The
// first byte chooses the insertion mode, the answer being written and the
// output sizes; the rest fills, in turn, the job's middle-server answers
// (as the user-interface side sends them), the chapter page text of the
// settings and the rows of a per-page setting list (as the escape hands
// them over), with the tab counts of the list's head. Every value of the
// answers is expanded, the per-page texts and the chapter pages are
// restated, and every value of each per-page row is expanded as the
// embedded groups of the header expand them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/auth_record.h"
#include "common/per_page_list.h"
#include "render/device/pdev.h"
#include "render/pjl/page_ranges.h"
#include "render/pjl/placeholder.h"
#include "render/pjl/value_functions.h"

namespace {

constexpr size_t kChapterBytes = 64;

// Takes up to n bytes from the input into destination (the rest stays 0).
void Take(const uint8_t*& data, size_t& size, void* destination, size_t n) {
  size_t taken = std::min(n, size);
  if (taken == 0) return;
  std::memcpy(destination, data, taken);
  data += taken;
  size -= taken;
}

void ExpandAnswers(Rdr_Pdev* pdev) {
  static const char* const kNames[] = {
      "InpControlCount",   "InpControlNumber",    "InpControlID",    "InpControlType",
      "InpStringValue",    "InpNumericValue",     "InpToggleValue",  "InpDateTimeYear",
      "InpDateTimeMonth",  "InpDateTimeDay",      "InpDateTimeHour", "InpDateTimeMinute",
      "InpDateTimeTZHour", "InpDateTimeTZMinute", "InpSelectionID",  "InterimScreenID"};
  std::vector<char> value(PJL_VALUE_CAPACITY);
  for (const char* name : kNames)
    for (const char* length : {"3", "-1"}) {
      std::string placeholder = std::string("%s{VAL(") + name + ")," + length + ",,}";
      std::fill(value.begin(), value.end(), 0);
      DWORD count = 0;
      BYTE cipher = 0;
      Pjl_ExpandPlaceholder(pdev, placeholder.c_str(), value.data(), PJL_VALUE_CAPACITY, &count,
                            &cipher);
    }
}

void Expand(Rdr_Pdev* pdev, const std::string& placeholder) {
  std::vector<char> value(PJL_VALUE_CAPACITY, 0);
  DWORD count = 0;
  BYTE cipher = 0;
  Pjl_ExpandPlaceholder(pdev, placeholder.c_str(), value.data(), PJL_VALUE_CAPACITY, &count,
                        &cipher);
}

// The values of each row of the list, the row being the current one.
void ExpandPerPageRows(Rdr_Pdev* pdev, Pop_PerPageList* list, Pjl_RowText* texts, DWORD* kinds) {
  static const char* const kNames[] = {"PPSParam",      "PPSParam2",      "PPSMediaPrePrinted",
                                       "PPSInsertPage", "PPSInsertPages", "PPSUserMediaName",
                                       "PPSIndex",      "PPSIndex7",      "PPSIndex99999"};
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  Rdr_SetSlot(pdev->pPjlPerPageList, live->pPjlPerPageList, list);
  Rdr_SetSlot(pdev->pPjlItems1, live->pPjlItems1, texts);
  Rdr_SetSlot(pdev->pPjlItems2, live->pPjlItems2, kinds);
  for (DWORD r = 0; r < list->Head.nRowCount; ++r) {
    pdev->wPjlPerPageRow = static_cast<WORD>(r);
    for (const char* name : kNames)
      for (const char* length : {"3", "-1"})
        Expand(pdev, std::string("%s{VAL(") + name + ")," + length + ",UTF8,}");
  }
  Rdr_SetSlot(pdev->pPjlPerPageList, live->pPjlPerPageList, static_cast<Pop_PerPageList*>(nullptr));
  Rdr_SetSlot(pdev->pPjlItems1, live->pPjlItems1, static_cast<Pjl_RowText*>(nullptr));
  Rdr_SetSlot(pdev->pPjlItems2, live->pPjlItems2, static_cast<DWORD*>(nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t choice = 0;
  Take(data, size, &choice, 1);
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  if (!pdev) return 0;

  Take(data, size, Pjl_GetInterimAnswers(pdev), sizeof(InterimUI));
  pdev->wInterimItem = static_cast<WORD>(choice % 12);
  ExpandAnswers(pdev);

  WCHAR chapters[kChapterBytes / sizeof(WCHAR) + 1] = {};
  Take(data, size, chapters, kChapterBytes);
  Pop_PerPageList list{};
  Take(data, size, &list.Head.TabSetting1.nTabsPerSet, sizeof list.Head.TabSetting1.nTabsPerSet);
  Take(data, size, &list.Head.TabSetting2.nTabsPerSet, sizeof list.Head.TabSetting2.nTabsPerSet);
  std::vector<Pop_PerPageRow> rows(size / sizeof(Pop_PerPageRow) + 1);
  Take(data, size, rows.data(), rows.size() * sizeof(Pop_PerPageRow));
  int mode = choice % 3;
  std::vector<Pjl_RowText> texts(rows.size());
  std::vector<DWORD> kinds(rows.size());
  Pjl_PreparePerPageTexts(rows.data(), static_cast<DWORD>(rows.size()), texts.data(), kinds.data(),
                          mode);
  list.Head.nRowCount = static_cast<uint32_t>(rows.size());
  list.pRows = rows.data();
  ExpandPerPageRows(pdev, &list, texts.data(), kinds.data());
  std::vector<char> pages(1 + choice % 64);
  Pjl_BuildPageListString(rows.data(), static_cast<DWORD>(rows.size()), chapters, pages.data(),
                          pages.size(), mode);
  Rdr_FreePdev(pdev);
  return 0;
}
