// The sheet's own ask of the printer for its paper profiles or its entry
// paper names (the one nobody pressed a button for). The sheet makes it
// when it is first shown with an empty store; the ask runs on a thread of
// its own, so that the sheet is on the screen at once whatever the printer
// does, and its answer fills the store when it comes.
//
// The thread works on copies (the address, the read community, the device
// library's entries) and touches nothing of the sheet: when it ends it
// posts POP_SHEET_PAPER_ANSWERED to the page that started it, and the page
// takes the answer on its own thread. It holds this library and the device
// library loaded until it has left their code, so a sheet closed and its
// libraries let go before a silent printer's ask ends cost nothing: the
// answer is dropped, nobody waits for the thread.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

// What the sheet asks for: the model's kind of entry paper naming.
enum Pop_SheetPaperAskKind {
  POP_SHEET_ASK_PAPER_PROFILES,
  POP_SHEET_ASK_ENTRY_PAPER_NAMES,
};

// Posted to the page that started the ask when its thread has ended;
// wParam and lParam carry nothing.
#define POP_SHEET_PAPER_ANSWERED 33269

// Starts the ask for the sheet of page. No ask while one of the sheet runs,
// for a printer without a network address (a local port, USB), or while a
// failed ask of the printer is remembered (Pop_IsPaperProfileAskResting);
// a device library without the entries counts as a failed ask. One plain
// ask, without the wake-up wait. 1 when the thread started; the printer
// then rests as after a failed ask until the answer is taken.
int Pop_StartSheetPaperAsk(HWND page, const void* context, Pop_SheetPaperAskKind kind);
// The page that started the sheet's ask, null when none is under way (or
// its answer was taken or dropped).
HWND Pop_GetSheetPaperAskPage(const void* context);
// On the page's thread, once POP_SHEET_PAPER_ANSWERED came: takes the
// answer as a user's ask keeps it. The device's rows become the store,
// which is written to the user's key (entry paper names with the trays
// holding them, then offered in the lists), and a remembered failure is
// forgotten; rows the store got meanwhile stay. A failure is remembered
// with its time. 1 when the store changed; 0 when it did not, or when the
// thread is still asking (the ask then stays).
int Pop_TakeSheetPaperAnswer(const void* context);
// Lets the sheet's ask go without waiting for its thread: its answer is
// dropped when it comes. For a sheet that closes, and for a user's ask,
// whose answer is the one kept.
void Pop_DropSheetPaperAsk(const void* context);
