// How the outcome of the rules reaches the user: pending values written
// into the settings and their controls, controls enabled and disabled,
// option marks set and cleared, the warning, question and notice boxes, the
// per-page question, the stop icons cleared before a pass refills them and
// the hint lists of the hint panels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/stop_icon_table.h"

// The boxes of a pass; owner the active window, every backslash + "n" of
// the text shown as a line break.
void Cst_ShowForbidWarning(const WCHAR* text);
// 0 when the answer was No, else 1.
int Cst_AskQuestion(HWND dialog, const WCHAR* text);
void Cst_ShowPerPageNotice(HWND dialog);
// 101 when the changed control's item is item, its current value is the
// option and the option is marked disabled: the warning was shown. Else 0.
int Cst_WarnForbiddenOption(HWND dialog, int32_t changedControl, int32_t item, int32_t option,
                            const WCHAR* text);

// The per-page question: 1 Yes, 0 No or no text.
int Cst_AskPerPageQuestion(HWND dialog);
// Whether the per-page list is the changed control and its current row
// was changed by the rules.
int Cst_IsPerPageRowChanged(HWND dialog, int32_t changedControl);
// The module marks of the per-page question: some row was changed by the
// rules; the user declined.
void Cst_SetPerPageRowsChanged(int changed);
int Cst_PerPageRowsChanged(void);
int Cst_PerPageDeclined(void);
void Cst_ClearPerPageDeclined(void);

// Writes the item's pending value into its setting and, when its control
// is on the dialog, shows it there; clears the pending value and the flag.
// Only when *conflictFlag is 1 and a value is pending. 0 for an item kind
// it does not know, else 1.
int Cst_ApplyPendingValue(HWND dialog, Cst_Item* item, int32_t* conflictFlag);
// Enables the item's controls unless it is locked (for one option of a
// button group: that option's button). Disabling the focus control moves
// the focus to the dialog.
void Cst_EnableItemControls(HWND dialog, const Cst_Item* item, int32_t option,
                            int32_t focusControl);

// The forbid work table: one (item, option, truth) per pair, in order of
// first appearance, rows entries each.
struct Cst_ForbidTable {
  int32_t* Items;
  int32_t* Options;
  int32_t* Truths;
  size_t Rows;
};
void Cst_RecordForbidMark(HWND dialog, Cst_ForbidTable* table, int32_t item, int32_t option,
                          int32_t truth);

int Cst_SetOverlayPageOptions(HWND dialog);
void Cst_PrepareOverlayMarks(void);
void Cst_ClearBookletNupMarks(void);
int Cst_ValidateControl(HWND dialog, int32_t control);
void Cst_InvalidateDialog(HWND dialog);

void Cst_ResetStopIcons(HWND dialog, UiKit_StopIconRow* table);
void Cst_ResetHintLists(void);
// The row's hint slots into the hint lists of each of the item's dialogs
// (no slot twice, at most 100), when held.
void Cst_AddHintSlots(int row, int32_t item, int held);

// The slots a text has taken, so that each is added once.
struct Cst_SlotSet {
  uint8_t Seen[1000];
  int Count;
};
// Appends the message line of a pool slot to text (joined by CR LF): the
// first message of a text is headed by the pool's slot 1. False (nothing
// added) when the slot is already in the set or outside the pool.
bool Cst_AppendPoolMessage(WCHAR* text, int capacity, const WCHAR* lockedPool, int slot,
                           Cst_SlotSet* added);
// Appends a message line to text (joined by CR LF); the first message of
// a text is headed by the pool's heading slot (none for 0).
void Cst_AppendMessageLine(WCHAR* text, int capacity, const WCHAR* lockedPool, int headingSlot,
                           const WCHAR* message);
