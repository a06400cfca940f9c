// The entry paper names: named papers the operator registers in the
// printer (a name with a media type, weight, colour and pre-punched kind).
// The property sheet keeps the printer's list in its page state; the
// document keeps one choice per place (input tray 3014, perfect binding
// cover 3017, front cover 3020, back cover 3023) in OEMDEV, and the set of
// entries the lists offer in byEntryNameMask. Here: the store's rows, the
// mask, and the lists that offer the names (fill, select, read back).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bdc_records.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_types.h"
#include "uiproc/constraints/entry_paper_tests.h"

// The most entries the printer can report; the store has one row more, the
// "none" row 0.
#define POP_ENTRY_PAPER_CAPACITY 256

// One row of the store. Row 0 stands for "no entry paper"; rows 1..n are
// the printer's entries in its order, their number being the row index.
// The head (warning bits, icon id, name) is the icon item head the owner
// drawing of the lists reads.
struct Pop_EntryPaperRow {
  BYTE Reserved[40];
  // One bit per list, set when the entry cannot be used there: 1 input
  // tray, 2 front cover, 4 back cover, 8 perfect binding cover.
  uint32_t WarningBits;
  uint16_t IconId;
  BYTE Reserved2[2];
  WCHAR Name[128];       // row 0: the model's text for "no entry paper"
  SHORT Number;          // the row index; 0 in row 0
  WCHAR NumberText[16];  // the printer's own number of the entry
  SHORT MediaType;       // row ids of the model's media tables, 0 unknown
  SHORT MediaWeight;
  SHORT MediaColor;
  BYTE PrePunched;
  BYTE Reserved3;
  SHORT Trays[12];  // input trays that hold the paper, ending at the first 0
  BYTE Reserved4[2];
};
static_assert(sizeof(Pop_EntryPaperRow) == UI_ENTRY_PAPER_ROW_BYTES);
static_assert(sizeof(Pop_EntryPaperRow) == POP_ENTRY_PAPER_ROW_SIZE);
static_assert(offsetof(Pop_EntryPaperRow, WarningBits) == 40 &&
              offsetof(Pop_EntryPaperRow, IconId) == 44 &&
              offsetof(Pop_EntryPaperRow, Name) == 48 &&
              offsetof(Pop_EntryPaperRow, Number) == POP_ENTRY_PAPER_NUMBER &&
              offsetof(Pop_EntryPaperRow, NumberText) == 306 &&
              offsetof(Pop_EntryPaperRow, MediaType) == 338 &&
              offsetof(Pop_EntryPaperRow, MediaWeight) == 340 &&
              offsetof(Pop_EntryPaperRow, MediaColor) == 342 &&
              offsetof(Pop_EntryPaperRow, PrePunched) == 344 &&
              offsetof(Pop_EntryPaperRow, Trays) == 346);
static_assert(UI_ENTRY_PAPER_ROWS == POP_ENTRY_PAPER_ROWS &&
              POP_ENTRY_PAPER_ROWS == POP_ENTRY_PAPER_CAPACITY + 1);

// The sheet's 257 rows, null without a page state.
Pop_EntryPaperRow* Pop_GetEntryPaperRows(const void* context);
// How many entries the store holds (0..256).
int Pop_GetEntryPaperCount(const void* context);

// ---- byEntryNameMask: bit n (1..256) is bit 7 - (n - 1) % 8 of byte
// (n - 1) / 8; a set bit offers entry n in the lists ----
// The bit of entry n: 1 for n = 0 (the "none" row is always offered), -1
// outside 0..256.
int Pop_TestEntryMaskBit(const BYTE* mask, int n);
// Sets or clears the bit of entry n; 0 when n is outside 1..256.
int Pop_SetEntryMaskBit(BYTE* mask, int n, bool on);
// Sets the bits of entries 1..n.
void Pop_SetEntryMaskRange(BYTE* mask, int n);

// The model's text for "no entry paper" (at most 48 characters); buffer
// holds at least 128.
void Pop_GetNoEntryPaperText(WCHAR* buffer);

// ---- the lists ----
// Refills list comboId: row 0 (its name set to the "no entry paper" text
// first) and every entry whose mask bit is set, in row order, each item
// holding its row. n + 1; 0 without a store.
int Pop_FillEntryPaperNameCombo(HWND dialog, const void* context, int comboId);
// Selects the item of the selection's entry number, else item 0; an item
// without a row ends the search and leaves the selection as it was.
void Pop_SelectEntryPaperNameCombo(HWND dialog, int comboId, const OemDev_EntryName* selection);
// Reads the chosen item into the selection: item 0 clears number, name and
// media, another item copies its row's. The tray is left alone. 0 (nothing
// changed) when no item is chosen or it holds no row, else 1.
int Pop_ReadEntryPaperNameCombo(HWND dialog, int comboId, OemDev_EntryName* selection);

// The perfect binding cover's list 3017 and the document's choice
// PBTaryEntryName (its store is Pop_GetEntryPaperNamePBCover of
// page_paper_controls.h). The other places' lists are those of
// page_paper_controls.h (input tray) and cover_paper_choices.h (covers).
void Pop_FillEntryPaperNamePBCover(HWND dialog, const void* context);
void Pop_SelectEntryPaperNamePBCover(HWND dialog, const void* context);

// Whether a choice still names a row of the store as it was chosen: the
// row of its number exists (0..count), has a name, and its media type,
// weight, colour and pre-punched kind are the choice's.
bool Pop_IsEntrySelectionValid(const Pop_EntryPaperRow* rows, int count,
                               const OemDev_EntryName* selection);

// Choices of entries whose mask bit is clear become "no entry paper"
// (number 0, the model's text): the document's four places, and the rows of
// the sheet's ten per-page lists.
void Pop_ClearUnlistedEntrySelections(const void* context);
void Pop_ClearUnlistedPerPageEntries(const void* context);

// The warning bit of a list in a row's warning bits (0 for another list).
int Pop_EntryComboBit(int comboId);
// Marks, for the per-page popup's entry paper list comboId, every row of
// the store the model will not feed from tray (its stop check, with flag)
// and every envelope: the whole warning word becomes 1, else 0; the icon is
// the system's warning.
void Pop_MarkStoppedEntryPapers(Pop_EntryPaperRow* rows, int tray, int comboId, int flag);

// ---- the printer's entry paper names ----
// The printer's answer as store rows 1..count (row 0 the "none" row): the
// number is the row, the media keywords become the model's row ids
// (case ignored, first match, 0 when none matches).
void Pop_ConvertDeviceEntryPaperNames(const Bdc_EntryPaperNameRow* device, int count,
                                      Pop_EntryPaperRow* rows);
// Adds to rows 1..count the input trays the printer reports holding each
// name: a tray record whose name equals the row's exactly names the trays
// of the model whose keyword is the record's (case ignored), at most 12.
void Pop_AssignEntryPaperTrays(const Bdc_TrayAnswerRow* trays, int trayCount,
                               Pop_EntryPaperRow* rows, int count);
// The tray records a request for the trays' papers fills: one per input
// tray of the model, the automatic source left out, named by its keyword.
#define POP_ENTRY_PAPER_TRAY_RECORDS 12
void Pop_PrepareEntryPaperTrayRecords(Bdc_TrayAnswerRow* trays);
// Asks the printer at address which paper each input tray of the model
// (the automatic source left out) holds and adds those trays to rows
// 1..count. 1 on success; 0 when a request failed or the printer gave no
// data, rows then partly filled.
int Pop_AcquireEntryPaperTrays(HWND window, const void* context, LPCSTR address,
                               Pop_EntryPaperRow* rows, int count);
// Whether a fetched list differs from the stored one: another count, or a
// row 1..n with another name (case ignored), media type, weight, colour or
// pre-punched kind. Trays are not compared.
bool Pop_EntryPaperListChanged(const Pop_EntryPaperRow* fresh, const Pop_EntryPaperRow* old,
                               int freshCount, int oldCount);
// Fetches the printer's names at address; when they differ from the
// sheet's store, fetches their trays and only then replaces the store and
// writes it to the user's key. The mask is left to the caller (a reload
// sets it). 1 on success, also when nothing changed; 0 when a request or
// the write failed, the store then as it was or as written.
int Pop_RefreshEntryPaperNames(HWND window, const void* context, LPCSTR address);
// The same for the sheet's printer: its address passes the device gate
// first. With showMessage a failure is reported to the user. 1 on success.
int Pop_RefreshEntryPaperNamesFromDevice(HWND window, const void* context, BOOL showMessage);
// The Refresh of the entry paper name popup: fetches the printer's names
// and the trays holding them; only when both worked the store, the mask
// (bits 1..n) and the per-page choices change together. With showMessages
// a failure is reported to the user. A sheet's own ask still under way is
// dropped (sheet_paper_ask.h). 1 on success.
int Pop_AcquireEntryPaperNames(HWND window, const void* context, BOOL showMessages);
