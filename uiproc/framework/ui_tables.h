// Process-wide tables of the dialog framework that the library builds when
// it attaches and frees when it detaches: the hint table, the stop-icon
// tooltips, the page-list work blocks, the tab tooltips and the font
// defaults (the edit-field rules: edit_rules.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/kpd_reader.h"
#include "platform/win_types.h"

// ---- hint table ----
// One row per dialog with a hint panel, ended by dialog id 0: whether the
// last constraint pass found hints for it and the HintStr slot numbers
// (32 bits each, at most UI_HINT_SLOTS) in its movable block. Each thread
// that runs a sheet's dialogs has its own table: the blocks of the thread
// that attaches the library are made at attach, those of a later thread on
// its first use (while the library is attached); Ui_FreeHintTable frees
// every thread's.
#define UI_HINT_TEXT_BYTES 400
#define UI_HINT_SLOTS (UI_HINT_TEXT_BYTES / 4)
#define UI_HINT_SLOT_BYTES 36
struct UiKit_HintTableRow {
  int32_t DialogId;
  DWORD Active;
  HGLOBAL hSlots;  // UI_HINT_TEXT_BYTES
  DWORD Count;
  HGLOBAL hLayout;  // the panel's layout, UI_HINT_SLOT_BYTES
};
void Ui_AllocHintTable(void);
void Ui_FreeHintTable(void);
// The slot-list block of row index, null when absent or outside the table.
HGLOBAL Ui_GetHintTextBlock(size_t row);
size_t Ui_GetHintTableRows(void);
// The table itself (rows until dialog id 0).
UiKit_HintTableRow* UiKit_GetHintTable(void);

// ---- page-list work blocks ----
// One block per per-page list (UI_PER_PAGE_LISTS), each with one slot per
// row the model lets a list hold (PPS_LVEditLines, 20 to 256): a 1,236-byte
// row copy and one 32-bit value per constraint rule.
struct Ui_PageListSlot {
  BOOL bChanged;
  HGLOBAL hRow;
  HGLOBAL hRuleValues;
  DWORD nRuleValues;
};
void Ui_AllocPageListBlocks(DWORD ruleCount);
void Ui_FreePageListBlocks(void);
// The slots of list (0 to 9), with their number in *count; null when none
// are allocated.
Ui_PageListSlot* Ui_GetPageListSlots(size_t list, size_t* count);

// ---- tab tooltips ----
#define UI_TAB_TIPS 9
#define UI_TAB_TIP_CHARS 512
#define UI_TAB_TITLE_CHARS 48
#define UI_TAB_TIP_LINE_CHARS 255
// Each tab's title by its key from the tab's Property section, and its tip
// from the entries of its Tab_Prop section: each entry a line ("\n" in it
// starts a new one), the non-empty lines joined with CR LF.
void UiKit_LoadTabTips(Kpd_File* file);
void UiKit_ClearTabTips(void);
const WCHAR* UiKit_GetTabTitle(int tab);
const WCHAR* UiKit_GetTabTip(int tab);

// ---- font and tab-paper defaults ----
// The default of a tab paper: the paper, its size and body width, the tab
// count, the two spaces and the text position, and a final 0.
struct Pop_TabPaperRecord {
  int32_t PaperId;
  int32_t Width;
  int32_t Length;
  int32_t BodyWidth;
  int32_t Tabs;
  int32_t Space1;
  int32_t Space2;
  int32_t TextPosition;
  int32_t End;
};
// The face of tab texts by the model's language (17 Japanese); then, when
// the model's tab-paper table has a row for the default paper
// (Ui_GetDefaultPaperId), the default tab-paper record from that row: 5
// tabs, spaces 15 and 15 and text position 5 for Letter (1), else 34, 34
// and 10.
void Ui_InitFontDefaults(const Cfg_DeviceConfig* config);
const WCHAR* Ui_GetDefaultTabFontFace(void);
// The default tab-paper record (all zero until a row was found).
const Pop_TabPaperRecord* Ui_GetDefaultTabPaper(void);
