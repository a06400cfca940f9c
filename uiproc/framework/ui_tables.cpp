#include "uiproc/framework/ui_tables.h"

#include <atomic>
#include <cstring>
#include <iterator>

#include "common/disp_strings.h"
#include "common/page_context.h"
#include "common/paper_sections.h"
#include "common/per_page_list.h"
#include "common/section_entries.h"
#include "platform/win_base.h"
#include "platform/win_devmode.h"
#include "platform/win_user.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/per_thread.h"

namespace {

// ---- hint table ----
// One row per dialog whose hint panel shows rule hints; a row with dialog
// id 0 ends the table. The constraint pass sets the active flags and the
// slot lists; the 400-byte block holds up to 100 slot numbers.
constexpr int32_t kHintDialogs[] = {200, 201,  202,  203, 204, 205,  206,  207,  208,  100,  101,
                                    110, 2288, 104,  196, 161, 156,  157,  199,  132,  2171, 163,
                                    137, 2297, 139,  153, 143, 127,  158,  160,  159,  210,  168,
                                    187, 3154, 3155, 151, 226, 3312, 3002, 3376, 3377, 3490, 3467};
constexpr size_t kHintRows = std::size(kHintDialogs);

void FreeBlock(HGLOBAL& block);

// The hint table of one thread: each thread that runs a sheet's dialogs
// has its own rows and blocks, so two sheets on two threads never see each
// other's hints. The blocks exist while the library is attached; a thread
// that comes after the attach gets its blocks on first use.
std::atomic<bool> g_hintBlocksWanted{false};

struct HintTable {
  UiKit_HintTableRow rows[kHintRows + 1] = {};
  HintTable() {
    for (size_t i = 0; i < kHintRows; ++i) rows[i].DialogId = kHintDialogs[i];
    if (g_hintBlocksWanted) Alloc();
  }
  ~HintTable() { Free(); }
  HintTable(const HintTable&) = delete;
  HintTable& operator=(const HintTable&) = delete;
  void Alloc() {
    for (size_t i = 0; i < kHintRows; ++i) {
      if (!rows[i].hSlots)
        rows[i].hSlots = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, UI_HINT_TEXT_BYTES);
      if (!rows[i].hLayout)
        rows[i].hLayout = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, UI_HINT_SLOT_BYTES);
    }
  }
  void Free() {
    for (size_t i = 0; i < kHintRows; ++i) {
      FreeBlock(rows[i].hSlots);
      FreeBlock(rows[i].hLayout);
      rows[i].Active = 0;
      rows[i].Count = 0;
    }
  }
};

Ui_PerThread<HintTable>& HintTables() {
  static Ui_PerThread<HintTable> tables;
  return tables;
}
HintTable& ThreadHints() {
  return HintTables().Get();
}

// ---- page lists ----
struct PageListBlock {
  Ui_PageListSlot* slots;
  size_t count;
};
PageListBlock g_pageLists[UI_PER_PAGE_LISTS];

// ---- tab tips ----
struct TabTipRow {
  const char* PropertySection;
  const char* TitleKey;
  const char* TipSection;
};
const TabTipRow kTabTips[UI_TAB_TIPS] = {
    {"Property_MT1", "Prop_MyTab1", "Tab_Prop_MyTab"},
    {"Property_1", "Prop_Basic", "Tab_Prop_Basic"},
    {"Property_2", "Prop_Layout", "Tab_Prop_Layout"},
    {"Property_12", "Prop_Finisher", "Tab_Prop_FinishingPage"},
    {"Property_3", "Prop_CoverPage", "Tab_Prop_CoverPage"},
    {"Property_4", "Prop_WatermarksForms", "Tab_Prop_WatermarksForms"},
    {"Property_6", "Prop_Quality", "Tab_Prop_Quality"},
    {"Property_Other", "Prop_Other", "Tab_Prop_Other"},
    {"Property_13", "Prop_Initialize", "Tab_Prop_Initialize"},
};
WCHAR g_tabTitles[UI_TAB_TIPS][UI_TAB_TITLE_CHARS];
WCHAR g_tabTips[UI_TAB_TIPS][UI_TAB_TIP_CHARS];

// ---- fonts ----
constexpr int kLanguageJapanese = 17;
WCHAR g_tabFontFace[32] = u"Arial";

void FreeBlock(HGLOBAL& block) {
  if (block) GlobalFree(block);
  block = nullptr;
}

struct TipJoin {
  WCHAR* text;
  size_t used;
};

// Each entry of a tip section is one line of at most 255 characters, in
// which a backslash followed by "n" starts a new line; the non-empty lines
// are joined with CR LF, the whole cut at 511 characters.
bool AppendTip(Kpd_File* file, const Kpd_OptionEntry& entry, void* context) {
  auto* join = static_cast<TipJoin*>(context);
  WCHAR raw[KPD_STRINGW_CHARS] = {};
  cfg_entries::ReadText(file, entry.DisplayText, raw);
  WCHAR line[UI_TAB_TIP_LINE_CHARS + 1] = {};
  size_t length = 0;
  for (size_t i = 0; raw[i] != 0 && length < UI_TAB_TIP_LINE_CHARS; ++i) {
    if (raw[i] == u'\\' && raw[i + 1] == u'n') {
      line[length++] = u'\r';
      if (length < UI_TAB_TIP_LINE_CHARS) line[length++] = u'\n';
      ++i;
    } else {
      line[length++] = raw[i];
    }
  }
  if (length == 0) return true;
  const size_t room = UI_TAB_TIP_CHARS - 1;
  if (join->used > 0) {
    for (WCHAR c : {u'\r', u'\n'})
      if (join->used < room) join->text[join->used++] = c;
  }
  const size_t take = join->used + length <= room ? length : room - join->used;
  std::memcpy(join->text + join->used, line, take * sizeof(WCHAR));
  join->used += take;
  join->text[join->used] = 0;
  return join->used < room;
}

}  // namespace

void Ui_AllocHintTable(void) {
  g_hintBlocksWanted = true;
  ThreadHints().Alloc();
}

void Ui_FreeHintTable(void) {
  g_hintBlocksWanted = false;
  HintTables().Clear();
}

HGLOBAL Ui_GetHintTextBlock(size_t row) {
  return row < kHintRows ? ThreadHints().rows[row].hSlots : nullptr;
}
UiKit_HintTableRow* UiKit_GetHintTable(void) {
  return ThreadHints().rows;
}
size_t Ui_GetHintTableRows(void) {
  return kHintRows;
}

void Ui_AllocPageListBlocks(DWORD ruleCount) {
  Ui_FreePageListBlocks();
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!config) return;
  // The configuration holds the value within 20 to 256; a record filled
  // another way is held there too.
  size_t count = static_cast<size_t>(config->PPS_LVEditLines < 20 ? 20 : config->PPS_LVEditLines);
  if (count > POP_PER_PAGE_ROWS_MAX) count = POP_PER_PAGE_ROWS_MAX;
  // One value per rule; a file without rules still gets a block.
  const size_t values = ruleCount ? ruleCount : 1;
  for (PageListBlock& block : g_pageLists) {
    block.slots = static_cast<Ui_PageListSlot*>(
        GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, count * sizeof(Ui_PageListSlot)));
    if (!block.slots) continue;
    block.count = count;
    for (size_t i = 0; i < count; ++i) {
      block.slots[i].hRow = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, POP_PER_PAGE_ROW_SIZE);
      block.slots[i].hRuleValues =
          GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, values * sizeof(int32_t));
    }
  }
}

void Ui_FreePageListBlocks(void) {
  for (PageListBlock& block : g_pageLists) {
    if (!block.slots) continue;
    for (size_t i = 0; i < block.count; ++i) {
      FreeBlock(block.slots[i].hRow);
      FreeBlock(block.slots[i].hRuleValues);
    }
    GlobalFree(block.slots);
    block = PageListBlock{};
  }
}

Ui_PageListSlot* Ui_GetPageListSlots(size_t list, size_t* count) {
  const PageListBlock* block = list < UI_PER_PAGE_LISTS ? &g_pageLists[list] : nullptr;
  if (count) *count = block ? block->count : 0;
  return block ? block->slots : nullptr;
}

void UiKit_LoadTabTips(Kpd_File* file) {
  UiKit_ClearTabTips();
  for (int tab = 0; tab < UI_TAB_TIPS; ++tab) {
    WCHAR text[CFG_SINGLE_TEXT_CHARS] = {};
    if (Kpd_GetDispString(file, kTabTips[tab].PropertySection, kTabTips[tab].TitleKey, text, 0))
      lstrcpynW(g_tabTitles[tab], text, UI_TAB_TITLE_CHARS);
    TipJoin join = {g_tabTips[tab], 0};
    Kpd_WalkEntryChain(file, kTabTips[tab].TipSection, AppendTip, &join);
  }
}

void UiKit_ClearTabTips(void) {
  std::memset(g_tabTitles, 0, sizeof g_tabTitles);
  std::memset(g_tabTips, 0, sizeof g_tabTips);
}

const WCHAR* UiKit_GetTabTitle(int tab) {
  return tab >= 0 && tab < UI_TAB_TIPS ? g_tabTitles[tab] : nullptr;
}
const WCHAR* UiKit_GetTabTip(int tab) {
  return tab >= 0 && tab < UI_TAB_TIPS ? g_tabTips[tab] : nullptr;
}

namespace {
Pop_TabPaperRecord g_defaultTabPaper;
}  // namespace

void Ui_InitFontDefaults(const Cfg_DeviceConfig* config) {
  if (config && config->Country == kLanguageJapanese)
    lstrcpynW(g_tabFontFace, u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", 32);
  else
    lstrcpynW(g_tabFontFace, u"Arial", 32);
  const int paperId = Ui_GetDefaultPaperId();
  if (!config || !config->TabPaperPaperSize) return;
  for (const Cfg_TabPaperSizeRow* row = config->TabPaperPaperSize; row->Head.Keyword[0]; ++row) {
    if (row->Head.Value != paperId) continue;
    const bool letter = paperId == DMPAPER_LETTER;
    g_defaultTabPaper = Pop_TabPaperRecord{paperId,
                                           static_cast<int32_t>(row->Width),
                                           static_cast<int32_t>(row->Length),
                                           static_cast<int32_t>(row->BodyWidth),
                                           5,
                                           letter ? 15 : 34,
                                           letter ? 15 : 34,
                                           letter ? 5 : 10,
                                           0};
    return;
  }
}

const Pop_TabPaperRecord* Ui_GetDefaultTabPaper(void) {
  return &g_defaultTabPaper;
}

const WCHAR* Ui_GetDefaultTabFontFace(void) {
  return g_tabFontFace;
}
