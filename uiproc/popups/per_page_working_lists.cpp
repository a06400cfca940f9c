// The working lists of the Per Page Setting popup: copies of the sheet's
// ten per-page lists made at the opening (with the output sizes a row may
// choose), the list being edited, the list names, and the copies handed
// back to the sheet.
#include <cstring>

#include "common/device_config_record.h"
#include "common/inter_sheet_list.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/per_page_popup_shared.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/paper_profile_store.h"

namespace per_page_popup {

// The output sizes a row may choose: the model's (the user paper left
// out), then each custom size registered for the page's output paper, then
// the user paper.
void BuildOutputSizes(const void* context) {
  g.OutSizes.clear();
  const Cfg_DeviceConfig* c = Config();
  if (!c || !c->PPS_OutPaperSize || !c->PerPageListOutPaperSize) return;
  const Cfg_ShortTextExtraRow* user = nullptr;
  for (const Cfg_ShortTextExtraRow* r = c->PerPageListOutPaperSize; r->Head.Keyword[0]; ++r) {
    if (r->Head.Value == kUserPaper)
      user = r;
    else
      g.OutSizes.push_back(*r);
  }
  const Cfg_PaperListRow* custom = Cfg_GetOutPaperSizeList(context);
  const int count = Cfg_GetOutPaperSizeListCount(context);
  for (int i = 0; custom && i < count; ++i) {
    const Cfg_PaperListRow& paper = custom[i];
    if (std::strncmp(paper.Head.Keyword, "OutCustomPaper", sizeof paper.Head.Keyword) != 0)
      continue;
    Cfg_ShortTextExtraRow row = {};
    row.Head.RowSize = sizeof row;
    std::memcpy(row.Head.Keyword, paper.Head.Keyword, sizeof row.Head.Keyword - 1);
    row.Head.Value = paper.nPaperId;
    std::memcpy(row.Text, paper.szName, (std::size(row.Text) - 1) * sizeof(WCHAR));
    g.OutSizes.push_back(row);
  }
  if (user) g.OutSizes.push_back(*user);
  g.OutSizes.push_back(Cfg_ShortTextExtraRow{});
}

void MakeWorkingLists(const void* context) {
  Ui_PageState* page = Ui_GetPageState(context);
  Pop_PerPagePopupState& state = State();
  for (int n = 0; n < POP_PER_PAGE_LISTS; ++n) {
    const Pop_PerPageList* kept = page ? page->pPerPageLists[n] : nullptr;
    Pop_PerPageList empty = {};
    Pop_PerPageList* list = Cfg_CopyInterSheetList(kept ? kept : &empty);
    if (list) Pop_InitPerPageListDefaults(&list->Head, n + 1);
    state.WorkingLists[n] = list;
    g.Backups[n] = list ? Cfg_CopyInterSheetList(list) : nullptr;
    for (uint32_t i = 0; list && i < list->Head.nRowCount; ++i) {
      Pop_PerPageRow& row = list->pRows[i];
      if (row.nPPSEntryNameIndex == 0) {
        WCHAR text[128] = {};
        Pop_GetNoEntryPaperText(text);
        std::memcpy(row.szPPSEntryName, text, sizeof row.szPPSEntryName);
      }
      // A size no longer offered (a custom size since removed) becomes
      // "not set". A tab sheet row keeps the tab paper's size the index
      // paper popup gave it, which no list offers.
      size_t size = 0;
      if (!g.OutSizes.empty() && !UsesTabSheet(row) &&
          !FindOption(kOutputSize, row.nOutPaperSize, &size))
        row.nOutPaperSize = 0;
      if (row.nPaperProFileInfoIndex == 0) {
        WCHAR text[64] = {};
        Pop_GetNoPaperProfileText(text);
        std::memcpy(&row.nPPSPPFValue.szPPFName, text, sizeof text);
      }
    }
  }
}

void FreeWorkingLists() {
  Pop_PerPagePopupState& state = State();
  for (int n = 0; n < POP_PER_PAGE_LISTS; ++n) {
    Cfg_FreeInterSheetList(state.WorkingLists[n]);
    state.WorkingLists[n] = nullptr;
    Cfg_FreeInterSheetList(g.Backups[n]);
    g.Backups[n] = nullptr;
  }
  state.CurrentList = nullptr;
  state.CurrentRow = 0;
}

// The sheet's list of number n + 1 becomes a copy of source.
void HandTo(const void* context, int n, const Pop_PerPageList* source) {
  Ui_PageState* page = Ui_GetPageState(context);
  if (!page || !source) return;
  Pop_PerPageList* copy = Cfg_CopyInterSheetList(source);
  if (!copy) return;
  Cfg_FreeInterSheetList(page->pPerPageLists[n]);
  page->pPerPageLists[n] = copy;
}

void FillListNames(HWND popup) {
  Ui_ComboResetContent(popup, kListName);
  const OEMDEV* s = Ui_GetPrivateDevMode(Pop_Context(popup));
  int chosen = -1;
  for (int n = 0; n < POP_PER_PAGE_LISTS; ++n) {
    WCHAR name[POP_PER_PAGE_NAME_CHARS] = {};
    if (const Pop_PerPageList* list = State().WorkingLists[n])
      std::memcpy(name, list->Head.szName, sizeof name);
    name[POP_PER_PAGE_NAME_CHARS - 1] = 0;
    Ui_ComboAddString(popup, kListName, 0, name);
    Ui_ComboSetItemData(popup, kListName, n, n + 1);
    if (s && s->CoverMFP.nPerPageList == n + 1) chosen = n;
  }
  Ui_ComboSetCurSel(popup, kListName, chosen);
}

void UseList(HWND popup, const void* context, int n) {
  g.Chosen = n;
  State().CurrentList = State().WorkingLists[n];
  State().CurrentRow = 0;
  if (List()) {
    SortByIndex();
    Renumber();
  }
  NumberTabs();
  FillView(popup, context);
  ResetEditor(popup, context);
  SelectItem(popup, 0);
}

// Before a child popup: the chosen list goes to the sheet, numbered.
void HandOver(HWND popup, const void* context) {
  if (!List()) return;
  Renumber();
  const int row = SelectedRow(popup);
  State().CurrentRow = row >= 0 ? row + 1 : 0;
  HandTo(context, g.Chosen, List());
}

}  // namespace per_page_popup
