/*
 * Gives a property page's sheet its two paper tables, one for paper and one for output paper. When
 * a page opens, rows from the device configuration, the custom papers, the device papers and the
 * server forms are merged into zero-ended arrays held in the Ui_PageState, and the constraint
 * items are pointed at them. The paper table has to be built first, because the output table takes
 * its forms from it. A flag in the state stops a second build until a page's WM_DESTROY frees the
 * arrays and points the constraint items back at the configuration's tables.
 */
#include "uiproc/pages/page_paper_lists.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "common/custom_paper.h"
#include "common/page_context.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/device_paper_block.h"
#include "uiproc/framework/loaded_config.h"

namespace {

// Which context each open page was given, so that its WM_DESTROY (which
// carries no context) frees the right lists.
std::mutex g_pagesMutex;
// Callers hold g_pagesMutex for as long as they use the returned map or an iterator into it.
std::map<HWND, const void*>& Pages() {
  static std::map<HWND, const void*> pages;
  return pages;
}

// A list being filled: never more rows than its block has room for, the
// last row always left zero as the list's end.
struct RowWriter {
  // The writer never frees this; the builder hands it to the page state, and FreePageLists
  // releases it.
  Cfg_PaperListRow* rows = nullptr;
  int capacity = 0;
  int count = 0;

  // The zeroed allocation matters twice: it supplies the end row, and fields a filler leaves out
  // read as 0.
  bool Allocate(int listed) {
    capacity = listed + CFG_PAPER_LIST_SPARE_ROWS;
    rows = static_cast<Cfg_PaperListRow*>(
        std::calloc(static_cast<size_t>(capacity), sizeof(Cfg_PaperListRow)));
    return rows != nullptr;
  }
  Cfg_PaperListRow* Next() {
    // With a capacity of 10, rows 0 to 8 are handed out and the tenth stays zero; from then on the
    // result is null and the caller drops the row.
    if (!rows || count + 1 >= capacity) return nullptr;
    return &rows[count++];
  }
};

// Stops at the source's zero or after sourceChars, so a source array without a terminator is not
// overrun. A null source gives an empty name. chars must be at least 1, since the terminator is
// always written: with 36, at most 35 characters are kept.
void CopyName(WCHAR* destination, size_t chars, LPCWSTR source, size_t sourceChars) {
  size_t i = 0;
  for (; i + 1 < chars && i < sourceChars && source && source[i]; ++i) destination[i] = source[i];
  destination[i] = 0;
}

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX
                                                : (value < INT32_MIN ? INT32_MIN : value));
}

// The entry's sizes are a hundred times finer than the row's: a width of 210000 becomes 2100 in
// nWidth, while nWidthMicro keeps 210000. The division drops any remainder.
void FillCustomRow(Cfg_PaperListRow* row, LPCSTR keyword, const Cfg_CustomPaperEntry& entry) {
  Cfg_SetRowHead(&row->Head, CFG_PAPER_LIST_ROW_SIZE, keyword, entry.wPaperId);
  CopyName(row->szName, 36, entry.szName, CFG_CUSTOM_PAPER_NAME_CHARS);
  row->nPaperId = entry.wPaperId;
  row->nWidth = entry.nWidth / 100;
  row->nLength = entry.nLength / 100;
  row->nWidthMicro = entry.nWidth;
  row->nLengthMicro = entry.nLength;
  row->nMargins[0] = entry.nImageableLeft / 100;
  row->nMargins[1] = entry.nImageableTop / 100;
  // The imageable right and bottom are positions measured from the left and top, so the margin is
  // what remains to the far edge: width 210000 and right edge 206000 give 40. Subtracting in 64
  // bits keeps extreme entries from overflowing.
  row->nMargins[2] = Clamp32((int64_t{entry.nWidth} - entry.nImageableRight) / 100);
  row->nMargins[3] = Clamp32((int64_t{entry.nLength} - entry.nImageableBottom) / 100);
  row->wValue = entry.wValue;
}

// Device papers come in the coarse unit, so the fine sizes are multiplied up in 64 bits and
// clamped. The margins are not set and stay 0.
void FillDeviceRow(Cfg_PaperListRow* row, LPCSTR keyword, const Cfg_DevicePaperRow& paper) {
  Cfg_SetRowHead(&row->Head, CFG_PAPER_LIST_ROW_SIZE, keyword, paper.wPaperId);
  Cfg_DevicePaperName(&paper, row->szName, 23);
  row->nPaperId = paper.wPaperId;
  row->nWidth = paper.nWidth;
  row->nLength = paper.nLength;
  row->nWidthMicro = Clamp32(int64_t{paper.nWidth} * 100);
  row->nLengthMicro = Clamp32(int64_t{paper.nLength} * 100);
}

// position counts from 1 and makes the paper id. The margins come from the configuration, not from
// the form's own imageable area.
void FillFormRow(Cfg_PaperListRow* row, const Cfg_DeviceConfig* config, const FORM_INFO_1W& form,
                 int position, int fitsPlain) {
  int id = CFG_PAPER_ID_FORM_BASE + position;
  Cfg_SetRowHead(&row->Head, CFG_PAPER_LIST_ROW_SIZE, "OutServerPaper", id);
  CopyName(row->szName, 36, form.pName, 36);
  row->nPaperId = id;
  // Rounds up, unlike the custom papers: 215950 gives 2160, where plain division would give 2159.
  row->nWidth = Clamp32((int64_t{form.Size.cx} + 99) / 100);
  row->nLength = Clamp32((int64_t{form.Size.cy} + 99) / 100);
  row->nWidthMicro = form.Size.cx;
  row->nLengthMicro = form.Size.cy;
  for (int i = 0; i < 4; ++i) row->nMargins[i] = config->UserPaperMargins[i];
  row->bFitsPlain = fitsPlain;
}

// The table ends at the first row with an empty keyword; a null table counts as 0.
int CountPaperRows(const Cfg_DeviceConfig* config) {
  int count = 0;
  if (config->PaperSize)
    for (const Cfg_PaperSizeRow* row = config->PaperSize; row->Head.Keyword[0]; ++row) ++count;
  return count;
}

int CountOutPaperRows(const Cfg_DeviceConfig* config) {
  int count = 0;
  if (config->OutPaperSize)
    for (const Cfg_OutPaperSizeRow* row = config->OutPaperSize; row->Head.Keyword[0]; ++row)
      ++count;
  return count;
}

// At most one of devices and blockRows is nonzero, so device papers are not listed twice. Of the
// pointers, copy points into the page state; the forms are released by BuildPageLists.
struct PageSources {
  const Cfg_DeviceConfig* config;
  const Cfg_CustomPaperData* copy;
  int users;
  int devices;  // device papers kept in the copy (listed when the dialog mode is 2)
  const Cfg_DevicePaperData* block;
  int blockRows;  // device papers of the register (listed in the other mode)
  Cfg_FormList forms;
  bool formsOffered;
};

// The count is an upper limit, as forms that do not fit are skipped later. If the allocation
// fails, the state's list stays null.
void BuildPaperList(Ui_PageState* state, PageSources& sources) {
  const Cfg_DeviceConfig* config = sources.config;
  int listed = CountPaperRows(config) + sources.users + sources.devices + sources.blockRows +
               static_cast<int>(sources.forms.Count);
  RowWriter writer;
  if (!writer.Allocate(listed)) return;

  if (config->PaperSize) {
    for (const Cfg_PaperSizeRow* source = config->PaperSize; source->Head.Keyword[0]; ++source) {
      Cfg_PaperListRow* row = writer.Next();
      if (!row) break;
      row->Head = source->Head;
      // The copied head still carries the row size of the configuration's table, which differs
      // from this one's.
      row->Head.RowSize = CFG_PAPER_LIST_ROW_SIZE;
      CopyName(row->szName, 36, source->DisplayName[0], 48);
      row->nPaperId = source->Head.Value;
      row->nWidth = static_cast<int32_t>(source->Width);
      row->nLength = static_cast<int32_t>(source->Length);
      for (int i = 0; i < 4; ++i) row->nMargins[i] = static_cast<int32_t>(source->Margins[i]);
    }
  }
  // Users' papers come first in the copy and device papers follow, so with devices set to 0 the
  // loop ends after the users' papers.
  for (int i = 0; i < sources.users + sources.devices; ++i)
    if (Cfg_PaperListRow* row = writer.Next())
      FillCustomRow(row, "CustomPaper", sources.copy->Entries[i]);
  for (int i = 0; i < sources.blockRows; ++i)
    if (Cfg_PaperListRow* row = writer.Next())
      FillDeviceRow(row, "CustomPaper", sources.block->Rows[i]);
  if (sources.formsOffered) {
    for (DWORD i = 0; i < sources.forms.Count; ++i) {
      int fitsPlain = 0;
      if (!Cfg_FormFits(config, sources.copy, &sources.forms.Forms[i], &fitsPlain)) continue;
      Cfg_PaperListRow* row = writer.Next();
      if (!row) break;
      // The id follows the form's place in the form list, not its row here: if the first form does
      // not fit, the second still gets the base plus 2.
      FillFormRow(row, config, sources.forms.Forms[i], static_cast<int>(i) + 1, fitsPlain);
    }
  }
  state->pPaperList = writer.rows;
  state->nPaperListCount = writer.count;
}

// Forms are taken from the finished paper list, and only those with bFitsPlain equal to 1; without
// that list there are none. Device papers kept in the copy are not listed here.
void BuildOutPaperList(Ui_PageState* state, const PageSources& sources) {
  const Cfg_DeviceConfig* config = sources.config;
  int plainForms = 0;
  for (int i = 0; state->pPaperList && i < state->nPaperListCount; ++i)
    if (Cfg_IsFormPaperId(state->pPaperList[i].nPaperId) && state->pPaperList[i].bFitsPlain == 1)
      ++plainForms;
  int listed = CountOutPaperRows(config) + sources.users + sources.blockRows + plainForms;
  RowWriter writer;
  if (!writer.Allocate(listed)) return;

  if (config->OutPaperSize) {
    for (const Cfg_OutPaperSizeRow* source = config->OutPaperSize; source->Head.Keyword[0];
         ++source) {
      Cfg_PaperListRow* row = writer.Next();
      if (!row) break;
      row->Head = source->Head;
      row->Head.RowSize = CFG_PAPER_LIST_ROW_SIZE;
      CopyName(row->szName, 36, source->DisplayName[0], 48);
      row->nPaperId = source->Head.Value;
    }
  }
  for (int i = 0; i < sources.users; ++i)
    if (Cfg_PaperListRow* row = writer.Next())
      FillCustomRow(row, "OutCustomPaper", sources.copy->Entries[i]);
  for (int i = 0; i < sources.blockRows; ++i)
    if (Cfg_PaperListRow* row = writer.Next())
      FillDeviceRow(row, "OutCustomPaper", sources.block->Rows[i]);
  for (int i = 0; state->pPaperList && i < state->nPaperListCount; ++i) {
    const Cfg_PaperListRow& form = state->pPaperList[i];
    if (!Cfg_IsFormPaperId(form.nPaperId) || form.bFitsPlain != 1) continue;
    if (Cfg_PaperListRow* row = writer.Next()) *row = form;
  }
  state->pOutPaperList = writer.rows;
  state->nOutPaperListCount = writer.count;
}

void BuildPageLists(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!state || !config || state->bPaperListsBuilt) return;
  HANDLE printer = Ui_GetPrinterHandle(context);
  const bool devicePapers = config->SetCustomPaper_Device != 0;
  const bool keptInCopy = devicePapers && config->DeviceCustomPaperDlgOpen == 2;

  // Clears what an earlier build left, so that a skipped read starts the merge from an empty copy.
  std::memset(&state->CustomPaperCopy, 0, sizeof(state->CustomPaperCopy));
  state->bCustomPaperLoaded = FALSE;
  if (Ui_IsNativeSession(context) || keptInCopy)
    state->bCustomPaperLoaded =
        Cfg_ReadCustomPaperData(printer, &state->CustomPaperCopy) ? TRUE : FALSE;

  const DMode_DeviceOptionBlock* options = Ui_GetDeviceSettings(context);
  PageSources sources{};
  sources.config = config;
  sources.formsOffered =
      Ui_GetSessionReadyFlag(context) == 0 && options && options->nUseServerForms != 0;

  Cfg_DevicePaperData* block = Ui_GetCustomPaperBlock();
  if (devicePapers) {
    Ui_ReadCustomPaperData(printer, block);  // a failed read leaves no device papers
    Cfg_AddDevicePapersToCustomData(config, &state->CustomPaperCopy, block);
    // Only a copy read from the printer goes back: writing one that was
    // never read would replace the users' papers with nothing.
    if (state->bCustomPaperLoaded) Cfg_WriteCustomPaperData(printer, &state->CustomPaperCopy);
  }

  sources.copy = &state->CustomPaperCopy;
  // Counted after the merge above, so that device papers just added to the copy are included.
  Cfg_CustomPaperCounts(sources.copy, &sources.users, &sources.devices);
  if (!keptInCopy) sources.devices = 0;
  sources.block = block;
  if (devicePapers && !keptInCopy && state->bCustomPaperLoaded)
    sources.blockRows = Cfg_DevicePaperCount(block);
  if (sources.formsOffered && !Cfg_ReadFormList(printer, &sources.forms))
    sources.formsOffered = false;

  if (!state->pPaperList) BuildPaperList(state, sources);
  if (!state->pOutPaperList) BuildOutPaperList(state, sources);
  Cfg_FreeFormList(&sources.forms);

  Cst_SetPaperItemLists(state->pPaperList, state->pOutPaperList);
  // Set even when a list could not be allocated, so the build is not tried again until
  // FreePageLists runs.
  state->bPaperListsBuilt = TRUE;
}

void FreePageLists(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  std::free(state->pPaperList);
  std::free(state->pOutPaperList);
  // The pointers must be cleared, because BuildPageLists builds a list only where its pointer is
  // null.
  state->pPaperList = nullptr;
  state->pOutPaperList = nullptr;
  state->nPaperListCount = 0;
  state->nOutPaperListCount = 0;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  Cst_SetPaperItemLists(config ? static_cast<const void*>(config->PaperSize) : nullptr,
                        config ? static_cast<const void*>(config->OutPaperSize) : nullptr);
  state->bPaperListsBuilt = FALSE;
}

}  // namespace

// Returns 0 for every message. The lock covers only the map and is released before lists are built
// or freed. A page opened with a null context is not recorded, so its WM_DESTROY frees nothing.
LRESULT Cfg_PaperListsDlgHook(HWND window, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const void* context = reinterpret_cast<const void*>(lParam);
    if (!context) return 0;
    {
      std::lock_guard lock(g_pagesMutex);
      Pages()[window] = context;
    }
    BuildPageLists(context);
  } else if (message == WM_DESTROY) {
    const void* context = nullptr;
    {
      std::lock_guard lock(g_pagesMutex);
      auto it = Pages().find(window);
      if (it == Pages().end()) return 0;
      context = it->second;
      // Erased so that a later window given the same handle value does not find this context.
      Pages().erase(it);
    }
    FreePageLists(context);
  }
  return 0;
}
