// What the pages of Copy Protect Setting (2126 and 2145 or 192, also run
// on the driver-drawn form 3270) and of copy guard (213 and 214) share:
// how a page's dialog procedure routes its messages, the drop-down lists
// that each store one field of the settings, the Default button's copy of
// the page's fields, the owner-drawn strip and colour items, and the
// device's registered strings fetched as the popup opens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

// ---- the page procedure ----

// The height of a list's owner-drawn items.
struct StampDlg_ItemHeight {
  int32_t Id;  // 0 ends a table
  UINT Height;
};

// One page: its steps (null: none) and the tables its messages answer
// from. A page answers POP_PAGE_CHECK (and CheckAlso when not 0) with
// Check's result, 0 without one.
struct StampDlg_PageDesc {
  // The dialog id the model hook is run with.
  int (*HookId)();
  void (*Init)(HWND page, const void* context);
  // POP_PAGE_SHOWN: the page loads its controls again; keepLists is the
  // message's parameter (1: the lists keep their entries).
  void (*Shown)(HWND page, const void* context, LPARAM keepLists);
  LRESULT (*Check)(HWND page, const void* context);
  INT_PTR (*Command)(HWND page, const void* context, WPARAM wParam);
  // The owner-drawn items beyond the stop icons; FALSE: not drawn.
  BOOL (*Draw)(HWND page, const DRAWITEMSTRUCT* item);
  // Buttons that draw a stop icon, ending with 0; null: none.
  const int32_t* StopIcons;
  // The owner-drawn lists' item heights.
  const StampDlg_ItemHeight* ItemHeights;
  // The help table (pairs, then the disable list).
  const int32_t* HelpTable;
  UINT CheckAlso;
};

// The dialog procedure of a page: the model hook, the common drop-down
// hook, then the page's steps and tables.
INT_PTR StampDlg_RunPage(const StampDlg_PageDesc& desc, HWND page, UINT message, WPARAM wParam,
                         LPARAM lParam);

// ---- lists that store one field ----

// A drop-down list of a built-in option list that stores one field.
struct StampDlg_ListField {
  int32_t Id;
  LPCSTR List;
  uint32_t Offset;
  uint32_t Size;
};

// Fills the list from its option list, and selects the stored value; both
// do nothing where the dialog has no such control.
void StampDlg_FillList(HWND dialog, const StampDlg_ListField& list);
void StampDlg_SelectList(HWND dialog, const OEMDEV* settings, const StampDlg_ListField& list);
// Stores the chosen option; false (nothing stored) without a control or a
// choice.
bool StampDlg_ReadList(HWND dialog, OEMDEV* settings, const StampDlg_ListField& list);
// The change protocol of a list: the choice stored, the rules run (their
// hints in hints), the old value stored and shown again when they refuse
// it. False (nothing changed) without a choice.
bool StampDlg_ChangeList(HWND dialog, OEMDEV* settings, HWND hints, const StampDlg_ListField& list);

// ---- the Default button ----

// A field of the settings: its offset and size (POP_FIELD).
struct StampDlg_Field {
  uint32_t Offset;
  uint32_t Size;
};

// Copies the fields, and the fields of the lists, from the default record.
void StampDlg_CopyFields(OEMDEV* to, const OEMDEV* from, const StampDlg_Field* fields,
                         size_t count);
void StampDlg_CopyFields(OEMDEV* to, const OEMDEV* from, const StampDlg_ListField* lists,
                         size_t count);
// The start of a page's Default: false (nothing done) without the settings
// or the default record; else the focus goes to the Default button and
// *settings and *defaults are set for the page to copy its fields.
bool StampDlg_BeginDefault(HWND page, const void* context, OEMDEV** settings,
                           const OEMDEV** defaults);

// ---- owner-drawn items ----

// An item of a list with a 32-pixel strip of pictures: the option's cell
// (the angle strip 11100: cell 2 for option 0, 1 for 1, else 0; any other
// strip: 1 for option 1, else 0) and its text. The focus rectangle is drawn
// when the item has the focus and, with focusNeedsList, only while its
// list has the keyboard focus.
void StampDlg_DrawStripItem(const DRAWITEMSTRUCT* item, int image, int mask,
                            bool focusNeedsList = true);
// A colour item: the warning icon when the row is marked, the colour's
// sample and the text; with iconOnlyWhenMarked a marked row draws the icon
// and the text alone.
void StampDlg_DrawColourItem(const DRAWITEMSTRUCT* item, bool iconOnlyWhenMarked);
// The focus rectangle of an item that has the focus while its list has the
// keyboard focus.
void StampDlg_DrawItemFocusWhenFocused(const DRAWITEMSTRUCT* item);

// ---- opening ----

// When the device's settings ask for it, fetches the device's registered
// strings silently under the wait cursor before the popup shows them.
void StampDlg_AcquireOnOpen(HWND popup, const void* context);
