// The one way every popup of the paper, layout, finishing, colour, stamp
// and overlay settings runs. A popup edits the sheet's private settings in
// place; the record is backed up whole when the popup opens and put back
// whole by Cancel.
//
// How a popup uses it: it describes itself in a Pop_PopupDesc (template and
// hook id, help table with the disable list behind it, display strings,
// help context, clipped-text list, the table of its editable controls, the
// few steps of its own) and its dialog procedure hands every message over:
//
//   const Pop_Control kControls[] = {
//       {1047, CBN_SELENDOK, POP_FIELD(nStapleMode), POP_OPTION_LIST, FillStaple},
//       {1048, BN_CLICKED, POP_FIELD(bStaple), POP_CHECK_BOX},
//       {}};
//   const Pop_PopupDesc kStaple = {153, 0, kHelp, "Dlg_PerPageStaple", 3700, ...};
//   INT_PTR CALLBACK Pop_StapleDlgProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
//     return Pop_RunPopup(kStaple, w, m, wp, lp);
//   }
//
// Pop_RunPopup then routes the message (the model hook first, then the
// common drop-down hook unless the popup opts out, then the popup's Own
// handler, then the pattern), initialises the popup, runs the change
// protocol for each control of the table (store, check with DoConstraints,
// take back on a refusal, hints, preview) and answers OK, Cancel, Help (or
// the clipped-text list) and Default. The opener raises the popup-open flag
// around the launcher and, after OK, tells the sheet and marks the Easy Set
// as modified (a page does all of that with Tab_RunPopupButton).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

// Controls every popup shares.
#define POP_ID_HELP 9
#define POP_ID_DEFAULT 1032
#define POP_ID_SEPARATOR 1069
#define POP_ID_HINT_ICON 1015
#define POP_ID_HINT_TEXT 1016
#define POP_ID_PREVIEW 1199
// The help id of the Default button.
#define POP_HELP_DEFAULT 9510
// Item height of an owner-drawn drop-down list.
#define POP_ITEM_HEIGHT 16

// How a control of the table shows and stores its field. Custom controls
// bring their own Select and Read.
enum Pop_ControlKind {
  POP_CUSTOM = 0,
  // A drop-down list whose item data are Cfg_OptionRow pointers: the item
  // whose option id equals the field is selected (none when no item has
  // it); the selected item's option id is stored.
  POP_OPTION_LIST = 1,
  // The same, drawn by the popup (Pop_DrawIconButton, items 16 pixels high).
  POP_OPTION_LIST_DRAWN = 2,
  // A check box: ticked when the field is not 0; stores 1 or 0.
  POP_CHECK_BOX = 3,
};

// One editable control: its id, the notification that means a change
// (BN_CLICKED for buttons and boxes, CBN_SELENDOK for drop-down lists,
// LBN_SELCHANGE for list boxes, EN_KILLFOCUS, EN_CHANGE or EN_UPDATE for
// edits) and the field of OEMDEV it edits (offset and size, 1, 2 or 4
// bytes; the Default button copies it from the default record).
struct Pop_Control {
  int32_t Id;  // 0 ends a table
  int32_t Notification;
  uint32_t FieldOffset;
  uint32_t FieldSize;
  Pop_ControlKind Kind = POP_CUSTOM;
  // Puts the entries into a list; null for controls without entries.
  void (*Fill)(HWND popup, const void* context) = nullptr;
  // Custom controls: shows the stored field.
  void (*Select)(HWND popup, const void* context) = nullptr;
  // Custom controls: stores the control into the field; 0 when nothing is
  // selected (OK then stays open).
  int (*Read)(HWND popup, const void* context) = nullptr;
  // Runs after each read, before the check: fields that follow the new
  // value. Null: none.
  void (*Normalise)(HWND popup, const void* context) = nullptr;
  // Stored only by OK (read again there), not on each change.
  BOOL ReadAtOk = FALSE;
};
#define POP_FIELD(field) offsetof(OEMDEV, field), sizeof(OEMDEV::field)

// Departures from the pattern.
enum Pop_PopupFlags : uint32_t {
  POP_NO_COMMON_HOOK = 1u << 0,   // the drop-down hook is not called
  POP_NO_DEFAULT = 1u << 1,       // no Default button
  POP_INITIAL_CHECK = 1u << 2,    // a check and the hints before the lists are filled
  POP_PREVIEW = 1u << 3,          // each change repaints the preview (own pane, else the opener's)
  POP_NO_DISABLE_LIST = 1u << 4,  // the permission is not tested
  POP_NO_MODEL_HOOK = 1u << 5,    // the model hook is not called
  POP_NO_BACKUP = 1u << 6,        // keeps its own copy (Own handler restores it)
};

// One line of the clipped-text list, in template order. Kind: a control
// kind of clip_test.h (UI_CLIP_COMBO_ITEMS and UI_CLIP_LIST_ITEMS name the
// list).
struct Pop_ClipItem {
  int32_t Id;  // 0 ends a list
  int32_t Kind;
  LPCWSTR ListName;
};

struct Pop_PopupDesc {
  int32_t TemplateId;
  int32_t HookId;  // 0: the template id
  // Pairs {control id, help id} ending with {0, 0} (help id -1: no topic),
  // then directly the disable list: control ids ending with 0.
  const int32_t* HelpTable;
  // Display-string section of the popup's own texts; null: none.
  LPCSTR DispStrings;
  DWORD HelpContext;
  // Banner of the clipped-text list; null: Help shows help at once.
  LPCWSTR ClipBanner;
  const Pop_ClipItem* ClipItems;
  const Pop_Control* Controls;  // ends with a zero Id; may be null
  uint32_t Flags;
  // The hint window the checks report to: the opener page's, or the
  // popup's own. Null: none.
  HWND (*HintWindow)(HWND popup, const void* context);
  // Runs after the labels, before the lists are filled: stop icons, an own
  // hint window, tab pages. Null: nothing.
  void (*Prepare)(HWND popup, const void* context);
  // Sees every message before the pattern's own switch (after the hooks);
  // setting *handled answers the message with the result. Null: none.
  INT_PTR (*Own)(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);
  // OK's own check after the table's reads: FALSE keeps the popup open
  // (the check gives the focus). Null: none.
  BOOL (*OkCheck)(HWND popup, const void* context);
  // Default's own fields beyond those of the table. Null: none.
  void (*Default)(OEMDEV* settings, const OEMDEV* defaults);
  // Shows what follows from the settings (enables, pages, dependent
  // texts) after each change of a table control and after Default. Null:
  // nothing.
  void (*Refresh)(HWND popup, const void* context);
};

// The dialog procedure of a popup: routing, initialisation, change
// protocol and buttons as described above.
INT_PTR Pop_RunPopup(const Pop_PopupDesc& desc, HWND popup, UINT message, WPARAM wParam,
                     LPARAM lParam);

// The page context the popup keeps (null before WM_INITDIALOG).
const void* Pop_Context(HWND popup);
// The hook id of a popup.
int Pop_HookId(const Pop_PopupDesc& desc);
// The disable list behind the help table's end pair.
const int32_t* Pop_DisableList(const int32_t* helpTable);

// The change protocol of one control of the table: remember the field,
// read the control, normalise, check (DoConstraints with the control), on
// a refusal (100, 101) put the field back and show it again, hints,
// preview. Returns 1.
INT_PTR Pop_ChangeControl(const Pop_PopupDesc& desc, HWND popup, const Pop_Control& control);
// Shows the stored field in the control.
void Pop_SelectControl(HWND popup, const void* context, const Pop_Control& control);
// Stores the control into the field; 0 when nothing is selected.
int Pop_ReadControl(HWND popup, const void* context, const Pop_Control& control);
// The check of the whole popup (control 0), then the hints.
void Pop_CheckAll(const Pop_PopupDesc& desc, HWND popup);

// A field of the record as a number (1 byte unsigned, 2 and 4 signed), and
// the number stored into it.
int32_t Pop_GetField(const OEMDEV* settings, uint32_t offset, uint32_t size);
void Pop_SetField(OEMDEV* settings, uint32_t offset, uint32_t size, int32_t value);

// Drop-down lists of option rows: selects the item whose row has the
// value (none when no item has it; the index, -1 for none), and the value
// of the selected item (FALSE when nothing is selected).
int Pop_SelectOptionValue(HWND popup, int listId, int32_t value);
BOOL Pop_SelectedOptionValue(HWND popup, int listId, int32_t* value);
