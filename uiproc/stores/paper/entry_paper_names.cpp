/*
 * Keeps a sheet's entry paper names and connects them to four drop-down lists, the printer
 * settings and the per-page rows. The rows belong to the page state: row 0 stands for no choice,
 * and the printer's names follow from row 1. Filling a list adds the rows that the settings' mask
 * allows, with their addresses as item data; selecting, reading and drawing work from those
 * addresses, so a list has to be filled first. Reading copies the chosen row into the settings
 * record of its place. After the mask changes, the clearing methods drop choices it no longer
 * allows.
 */
#include "uiproc/stores/paper/entry_paper_names.h"

#include <cstring>
#include <iterator>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/option_catalogue.h"
#include "common/page_state.h"
#include "common/per_page_list.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"
#include "uiproc/constraints/per_page_rules.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/stores/paper/cover_paper_choices.h"
#include "uiproc/stores/paper/page_paper_controls.h"

namespace {

constexpr int kInTrayList = 3014;
constexpr int kPBCoverList = 3017;
constexpr int kFrontCoverList = 3020;
constexpr int kBackCoverList = 3023;
constexpr uint16_t kWarningIcon = 32515;  // the system's exclamation icon
constexpr SHORT kEnvelope = 270;          // media type of envelopes
constexpr int kEnvelopeTray = 260;
constexpr int kMaskBytes = sizeof(OEMDEV::byEntryNameMask);
static_assert(kMaskBytes * 8 == POP_ENTRY_PAPER_CAPACITY);

bool IsHeldOutput(int method) {
  return method == 3 || method == 7;
}

bool DeviceOptionIs(const void* context, LPCSTR option, LPCSTR value) {
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  return block && Cfg_IsDeviceOptionValue(block, Ui_GetDeviceOptionList(), option, value);
}

bool ListHasFocus(const DRAWITEMSTRUCT* item) {
  return (item->itemState & ODS_FOCUS) && item->hwndItem && GetFocus() == item->hwndItem;
}

OemDev_TrayEntryNameSetInfo* Places(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? &s->TrayEntryNameSetInfo : nullptr;
}

// Notes the list's paper source in the place's record, then reads the
// list into it.
template <typename Tray>
int ReadWithTray(HWND dialog, const void* context, int comboId,
                 OemDev_EntryName OemDev_TrayEntryNameSetInfo::*place, Tray OEMDEV::*tray) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 0;
  OemDev_EntryName& record = s->TrayEntryNameSetInfo.*place;
  // Stored before the list is read, so the record gets the current paper source even when no name
  // is chosen and the read returns 0.
  record.nValueTray = static_cast<SHORT>(s->*tray);
  return Pop_ReadEntryPaperNameCombo(dialog, comboId, &record);
}

void SelectPlace(HWND dialog, const void* context, int comboId,
                 OemDev_EntryName OemDev_TrayEntryNameSetInfo::*place) {
  if (const OemDev_TrayEntryNameSetInfo* places = Places(context))
    Pop_SelectEntryPaperNameCombo(dialog, comboId, &(places->*place));
}

int ClearPlace(const void* context, OemDev_EntryName OemDev_TrayEntryNameSetInfo::*place) {
  OemDev_TrayEntryNameSetInfo* places = Places(context);
  return places ? Pop_ClearEntryPaperName(&(places->*place)) : 0;
}

// Item data of 0 or CB_ERR means there is no row; otherwise it is the address of a store row,
// which the list does not own.
const Pop_EntryPaperRow* ItemRow(HWND dialog, int comboId, LRESULT index) {
  const LRESULT data = Ui_ComboGetItemData(dialog, comboId, static_cast<int>(index));
  if (data == 0 || data == CB_ERR) return nullptr;
  return reinterpret_cast<const Pop_EntryPaperRow*>(data);
}

// Forgets the chosen entry paper and its media; the paper source the
// record was read with stays.
void ClearChoice(OemDev_EntryName* record) {
  record->nEntryNameIndex = 0;
  std::memset(record->szValueEntryName, 0, sizeof record->szValueEntryName);
  record->nValueMediaType = 0;
  record->nValueMediaWeight = 0;
  record->nValueMediaColor = 0;
  record->nValueMediaPunch = 0;
}

}  // namespace

// ---- the store ----

Pop_EntryPaperRow* Pop_GetEntryPaperRows(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return nullptr;
  // Set on first use to the array inside the page state; the lists keep addresses into these rows
  // as item data.
  if (!state->pEntryPaperNames) state->pEntryPaperNames = state->EntryPaperRows;
  return reinterpret_cast<Pop_EntryPaperRow*>(state->pEntryPaperNames);
}

int Pop_GetEntryPaperCount(const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return 0;
  return state->nEntryPaperNames > POP_ENTRY_PAPER_CAPACITY
             ? POP_ENTRY_PAPER_CAPACITY
             : static_cast<int>(state->nEntryPaperNames);
}

// ---- the mask ----

int Pop_TestEntryMaskBit(const BYTE* mask, int n) {
  if (n == 0) return 1;
  // A number outside the mask gives -1, not 0; the callers here test for 1, so it counts as not
  // offered.
  if (n < 0 || n > POP_ENTRY_PAPER_CAPACITY || !mask) return -1;
  // Bits run from the highest down: entry 10 is in byte 9 / 8 = 1 at shift 7 - 1 = 6, the bit
  // 0x40.
  return (mask[(n - 1) / 8] >> (7 - (n - 1) % 8)) & 1;
}

// Changes the bit that Pop_TestEntryMaskBit reads. Entry 0 has no bit of its own and is refused
// with 0, like numbers past the capacity.
int Pop_SetEntryMaskBit(BYTE* mask, int n, bool on) {
  if (!mask || n < 1 || n > POP_ENTRY_PAPER_CAPACITY) return 0;
  const BYTE bit = static_cast<BYTE>(0x80 >> ((n - 1) % 8));
  if (on)
    mask[(n - 1) / 8] |= bit;
  else
    mask[(n - 1) / 8] &= static_cast<BYTE>(~bit);
  return 1;
}

// Only adds bits, so a caller wanting exactly 1 to n has to clear the mask first.
void Pop_SetEntryMaskRange(BYTE* mask, int n) {
  for (int i = 1; i <= n && i <= POP_ENTRY_PAPER_CAPACITY; ++i) Pop_SetEntryMaskBit(mask, i, true);
}

// ---- texts ----

void Pop_GetNoEntryPaperText(WCHAR* buffer) {
  // The buffer's size is not passed: it must hold the built-in text and a terminator. It becomes
  // an empty string when the text is not found.
  if (!buffer) return;
  buffer[0] = 0;
  const auto* row =
      reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows("SelectEntryPaperName"));
  if (!row) return;
  size_t n = 0;
  while (n < std::size(row->Text) && row->Text[n]) ++n;
  std::memcpy(buffer, row->Text, n * sizeof(WCHAR));
  buffer[n] = 0;
}

// ---- the lists ----

int Pop_FillEntryPaperNameCombo(HWND dialog, const void* context, int comboId) {
  // Emptied before the checks, so a sheet without a store or settings shows no stale items.
  Ui_ComboResetContent(dialog, comboId);
  Pop_EntryPaperRow* rows = Pop_GetEntryPaperRows(context);
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!rows || !settings) return 0;
  // Row 0 is named anew at each fill, since rows converted from the printer's answer arrive with
  // it blank.
  std::memset(rows[0].Name, 0, sizeof rows[0].Name);
  Pop_GetNoEntryPaperText(rows[0].Name);
  const int count = Pop_GetEntryPaperCount(context);
  for (int j = 0; j <= count; ++j) {
    if (Pop_TestEntryMaskBit(settings->byEntryNameMask, j) != 1) continue;
    // The printer's name need not end within its field.
    WCHAR text[std::size(Pop_EntryPaperRow{}.Name) + 1] = {};
    std::memcpy(text, rows[j].Name, sizeof rows[j].Name);
    const LRESULT index = Ui_ComboInsertString(dialog, comboId, -1, text);
    if (index < 0) continue;
    // The row's address is attached because item position and entry number part when the mask
    // leaves a gap: with entries 1 and 3 offered, items 0, 1 and 2 hold rows 0, 1 and 3.
    Ui_ComboSetItemData(dialog, comboId, static_cast<int>(index),
                        reinterpret_cast<LPARAM>(&rows[j]));
  }
  return count + 1;
}

void Pop_SelectEntryPaperNameCombo(HWND dialog, int comboId, const OemDev_EntryName* selection) {
  if (!selection) return;
  const LRESULT count = Ui_ComboGetCount(dialog, comboId);
  for (LRESULT i = 0; i < count; ++i) {
    const Pop_EntryPaperRow* row = ItemRow(dialog, comboId, i);
    if (!row) return;
    if (row->Number == selection->nEntryNameIndex) {
      Ui_ComboSetCurSel(dialog, comboId, static_cast<int>(i));
      return;
    }
  }
  // An entry no longer in the list falls back to item 0, no entry paper; the record itself is not
  // changed.
  Ui_ComboSetCurSel(dialog, comboId, 0);
}

int Pop_ReadEntryPaperNameCombo(HWND dialog, int comboId, OemDev_EntryName* selection) {
  const LRESULT index = Ui_ComboGetCurSel(dialog, comboId);
  if (!selection || index < 0) return 0;
  const Pop_EntryPaperRow* row = ItemRow(dialog, comboId, index);
  if (!row) return 0;
  // Filling puts row 0 first, so choosing item 0 clears the record; that counts as a choice and
  // returns 1.
  if (index == 0) {
    ClearChoice(selection);
    return 1;
  }
  static_assert(sizeof selection->szValueEntryName == sizeof row->Name);
  selection->nEntryNameIndex = row->Number;
  std::memcpy(selection->szValueEntryName, row->Name, sizeof row->Name);
  // The media ids go into the record with the name, so Pop_IsEntrySelectionValid can later tell
  // whether the entry still means the same paper.
  selection->nValueMediaType = row->MediaType;
  selection->nValueMediaWeight = row->MediaWeight;
  selection->nValueMediaColor = row->MediaColor;
  selection->nValueMediaPunch = row->PrePunched;
  return 1;
}

// ---- the four places ----

void Pop_FillEntryPaperNameInTray(HWND dialog, const void* context) {
  Pop_FillEntryPaperNameCombo(dialog, context, kInTrayList);
}
void Pop_FillEntryPaperNamePBCover(HWND dialog, const void* context) {
  Pop_FillEntryPaperNameCombo(dialog, context, kPBCoverList);
}
void Pop_FillEntryPaperNameFrontCover(HWND dialog, const void* context) {
  Pop_FillEntryPaperNameCombo(dialog, context, kFrontCoverList);
}
void Pop_FillEntryPaperNameBackCover(HWND dialog, const void* context) {
  Pop_FillEntryPaperNameCombo(dialog, context, kBackCoverList);
}

void Pop_SelectEntryPaperNameInTray(HWND dialog, const void* context) {
  SelectPlace(dialog, context, kInTrayList, &OemDev_TrayEntryNameSetInfo::InTaryEntryName);
}
void Pop_SelectEntryPaperNamePBCover(HWND dialog, const void* context) {
  SelectPlace(dialog, context, kPBCoverList, &OemDev_TrayEntryNameSetInfo::PBTaryEntryName);
}
void Pop_SelectEntryPaperNameFrontCover(HWND dialog, const void* context) {
  SelectPlace(dialog, context, kFrontCoverList, &OemDev_TrayEntryNameSetInfo::FCTaryEntryName);
}
void Pop_SelectEntryPaperNameBackCover(HWND dialog, const void* context) {
  SelectPlace(dialog, context, kBackCoverList, &OemDev_TrayEntryNameSetInfo::BCTaryEntryName);
}

int Pop_GetEntryPaperNameInTray(HWND dialog, const void* context) {
  return ReadWithTray(dialog, context, kInTrayList, &OemDev_TrayEntryNameSetInfo::InTaryEntryName,
                      &OEMDEV::nDefaultSource);
}
int Pop_GetEntryPaperNamePBCover(HWND dialog, const void* context) {
  return ReadWithTray(dialog, context, kPBCoverList, &OemDev_TrayEntryNameSetInfo::PBTaryEntryName,
                      &OEMDEV::nCoverTray);
}
int Pop_GetEntryPaperNameFrontCover(HWND dialog, const void* context) {
  return ReadWithTray(dialog, context, kFrontCoverList,
                      &OemDev_TrayEntryNameSetInfo::FCTaryEntryName, &OEMDEV::nFrontCoverTray);
}
int Pop_GetEntryPaperNameBackCover(HWND dialog, const void* context) {
  return ReadWithTray(dialog, context, kBackCoverList,
                      &OemDev_TrayEntryNameSetInfo::BCTaryEntryName, &OEMDEV::nBackCoverTray);
}

int Pop_ClearEntryPaperName(OemDev_EntryName* record) {
  if (!record || record->nEntryNameIndex == 0) return 0;
  ClearChoice(record);
  return 1;
}
int Pop_ClearEntryPaperNameFrontCover(const void* context) {
  return ClearPlace(context, &OemDev_TrayEntryNameSetInfo::FCTaryEntryName);
}
int Pop_ClearEntryPaperNameBackCover(const void* context) {
  return ClearPlace(context, &OemDev_TrayEntryNameSetInfo::BCTaryEntryName);
}

// Checks a stored choice against a list: the number must be in range, and its row must have a name
// and the same four media values. The name itself is not compared. A record with number 3 is
// refused when row 3 now has another media type.
bool Pop_IsEntrySelectionValid(const Pop_EntryPaperRow* rows, int count,
                               const OemDev_EntryName* selection) {
  if (!rows || !selection) return false;
  const int number = selection->nEntryNameIndex;
  if (number < 0 || number > count || number > POP_ENTRY_PAPER_CAPACITY) return false;
  for (int i = 0; i < POP_ENTRY_PAPER_ROWS; ++i) {
    const Pop_EntryPaperRow& row = rows[i];
    // The first row with the number decides. Cleared rows have number 0 as well, but row 0 comes
    // before them.
    if (row.Number != number) continue;
    return row.Name[0] != 0 && row.MediaType == selection->nValueMediaType &&
           row.MediaWeight == selection->nValueMediaWeight &&
           row.MediaColor == selection->nValueMediaColor &&
           row.PrePunched == selection->nValueMediaPunch;
  }
  return false;
}

// ---- entries no longer offered ----

void Pop_ClearUnlistedEntrySelections(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  WCHAR none[std::size(OemDev_EntryName{}.szValueEntryName)] = {};
  Pop_GetNoEntryPaperText(none);
  OemDev_TrayEntryNameSetInfo& places = s->TrayEntryNameSetInfo;
  for (OemDev_EntryName* record : {&places.InTaryEntryName, &places.PBTaryEntryName,
                                   &places.FCTaryEntryName, &places.BCTaryEntryName}) {
    if (Pop_TestEntryMaskBit(s->byEntryNameMask, record->nEntryNameIndex) == 1) continue;
    record->nEntryNameIndex = 0;
    std::memcpy(record->szValueEntryName, none, sizeof none);
  }
}

// Applies the mask to the rows of each per-page list, so it has to run after the mask is rebuilt.
// Rows with an unlisted entry get number 0 and the text for no entry paper.
void Pop_ClearUnlistedPerPageEntries(const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!s || !state) return;
  WCHAR none[std::size(Pop_PerPageRow{}.szPPSEntryName)] = {};
  Pop_GetNoEntryPaperText(none);
  for (Pop_PerPageList* list : state->pPerPageLists) {
    if (!list || !list->pRows) continue;
    for (uint32_t i = 0; i < list->Head.nRowCount && i < POP_PER_PAGE_ROWS_MAX; ++i) {
      Pop_PerPageRow& row = list->pRows[i];
      const int number = row.nPPSEntryNameIndex;
      if (Pop_TestEntryMaskBit(s->byEntryNameMask, number) == 1) continue;
      row.nPPSEntryNameIndex = 0;
      std::memcpy(row.szPPSEntryName, none, sizeof none);
    }
  }
}

// ---- warning marks and drawing ----

int Pop_EntryComboBit(int comboId) {
  // Each list has its own bit in WarningBits, so a row can be marked in one list and plain in
  // another: a mark in both cover lists is 2 + 4 = 6. Other ids give 0, which marks nothing.
  switch (comboId) {
    case kInTrayList:
      return 1;
    case kFrontCoverList:
      return 2;
    case kBackCoverList:
      return 4;
    case kPBCoverList:
      return 8;
  }
  return 0;
}

// Recomputes one list's warning mark for every row from the device library's check, the chosen
// tray and output method, and the device options. Rows are only marked, not removed, and the other
// lists' bits keep their state.
void Pop_UpdateTrayItemAvailability(HWND, const void* context, int listId, int tray,
                                    int perfectBinding, int outputMethod) {
  Pop_EntryPaperRow* rows = Pop_GetEntryPaperRows(context);
  if (!rows) return;
  const auto stops = reinterpret_cast<PFN_DDProc_CheckStopEntryPaper>(
      Cfg_GetDeviceLibFunctions()->DDProc_CheckStopEntryPaper);
  const uint32_t bit = static_cast<uint32_t>(Pop_EntryComboBit(listId));
  const bool held = IsHeldOutput(outputMethod);
  const bool fromEnvelopeTray = tray == kEnvelopeTray;
  const bool fusingUnit =
      DeviceOptionIs(context, "OpEnvelopeFusingUnit", "EnaOpEnvelopeFusingUnit");
  const bool inTrayUnit = DeviceOptionIs(context, "OpInTrayUnit", "OpInTrayUnit1");
  for (int i = 0; i < POP_ENTRY_PAPER_ROWS; ++i) {
    Pop_EntryPaperRow& row = rows[i];
    row.IconId = kWarningIcon;
    const bool stopped =
        stops && stops(row.MediaWeight, tray, listId, 6, nullptr, perfectBinding, 0) != 0;
    bool mark = stopped;
    const bool envelope = row.MediaType == kEnvelope;
    if (listId == kInTrayList && i > 0) {
      // Without the fusing unit an envelope escapes this mark only from tray 260 with output
      // method 3 or 7.
      if (!fusingUnit) {
        if (envelope && !(held && fromEnvelopeTray)) mark = true;
      } else if (envelope) {
        // With the fusing unit, envelopes need only tray 260, but other papers are marked unless
        // the method is 3 or 7.
        if (!fromEnvelopeTray) mark = true;
      } else if (!held) {
        mark = true;
      }
      // Narrows the cases above: with OpInTrayUnit1, an envelope from tray 260 is marked under
      // method 3 or 7, with or without the fusing unit.
      if (held && inTrayUnit && envelope && fromEnvelopeTray) mark = true;
    } else if ((listId == kFrontCoverList || listId == kBackCoverList) && envelope) {
      mark = true;
    }
    row.WarningBits = mark ? row.WarningBits | bit : row.WarningBits & ~bit;
  }
  if (listId != kPBCoverList) return;
  // For this list punched papers and envelopes are marked on top of the check; bits are only added
  // here, so marks set above stay.
  for (int i = 0; i < POP_ENTRY_PAPER_ROWS; ++i)
    if (rows[i].PrePunched != 0 || rows[i].MediaType == kEnvelope) rows[i].WarningBits |= bit;
}

void Pop_MarkStoppedEntryPapers(Pop_EntryPaperRow* rows, int tray, int comboId, int flag) {
  if (!rows) return;
  const auto stops = reinterpret_cast<PFN_DDProc_CheckStopEntryPaper>(
      Cfg_GetDeviceLibFunctions()->DDProc_CheckStopEntryPaper);
  for (int i = 0; i < POP_ENTRY_PAPER_ROWS; ++i) {
    Pop_EntryPaperRow& row = rows[i];
    row.IconId = kWarningIcon;
    const bool stopped = stops && stops(row.MediaWeight, tray, comboId, 6, nullptr, flag, 0) != 0;
    // Overwrites the whole field with 1 or 0, replacing the marks of other lists too; 1 is the bit
    // of list 3014, whatever comboId was given.
    row.WarningBits = stopped || row.MediaType == kEnvelope ? 1 : 0;
  }
}

void Pop_DrawEntryPaperNameItem(const DRAWITEMSTRUCT* item) {
  if (!item) return;
  // An item id of -1 comes with an empty list, where there is no row to read and only the focus is
  // drawn.
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item->itemData) {
    Ui_FillItemBackground(item, 0);
    const auto* row = reinterpret_cast<const Pop_EntryPaperRow*>(item->itemData);
    const uint32_t bit = static_cast<uint32_t>(Pop_EntryComboBit(static_cast<int>(item->CtlID)));
    WCHAR text[std::size(Pop_EntryPaperRow{}.Name) + 1] = {};
    std::memcpy(text, row->Name, sizeof row->Name);
    Ui_DrawIconTextItem(item, (row->WarningBits & bit) ? row->IconId : 0, text);
  }
  // Drawn last, since filling the background would cover it.
  if (item->itemAction == ODA_FOCUS || ListHasFocus(item)) Ui_DrawItemFocus(item, 0);
}
