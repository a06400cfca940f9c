// The hint panel of the pages and popups: a read-only multi-line edit (1016)
// with a hint icon beside it (owner-drawn 1015). After each change the
// constraint pass records in the hint table (ui_tables.h) which HintStr
// slots apply to which dialog; the dialog then calls DispHintControl and
// the panel shows, one per line, the context hint of the dialog's own state
// and the recorded hints. With nothing to show both controls move to an
// empty rectangle (or, in a dialog the table has no row for, are hidden),
// so that the dialog looks as if it had no panel.
//
// The hint table and its layout blocks belong to the thread that runs the
// sheet's dialogs (ui_tables.h), so two sheets on two threads keep their
// own panels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

#define UI_HINT_ICON_CONTROL 1015
#define UI_HINT_EDIT_CONTROL 1016
// Bitmaps of the image library: the hint icon and its mask.
#define UI_HINT_ICON_IMAGE 410
#define UI_HINT_ICON_MASK 411
// The panel text in characters, and the bytes of the buffer that carries a
// text to its control.
#define UI_HINT_PANEL_CHARS 2048
#define UI_HINT_CONTROL_TEXT_BYTES 4096
// Capacity of a context hint in the panel (some dialogs allow more).
#define UI_HINT_CONTEXT_CHARS 290

// The dialog ids the hint panel knows a dialog by, besides the pages and
// their groups (page_kinds.h) and the popup templates of dialog_box.h.
// Several are template ids; some are ids a dialog shows its hints under.
enum UiKit_HintDialog {
  UI_HINT_PAGE_QUALITY_SECOND = 105,  // a second id of the Quality page: its group's hints
  UI_HINT_CONFIGURE_LIKE_1 = 102,     // shows the Configure page's hint
  UI_HINT_CONFIGURE_LIKE_2 = 177,     // shows the Configure page's hint
  UI_HINT_NUP_COVERS = 112,           // warns that N-up and covers do not go together
  UI_HINT_OVERLAY_FORM_FILES = 127,   // "Overlay Form File Management"
  UI_HINT_USER_PAPER_1 = 151,         // "User Defined Paper"
  UI_HINT_EDIT_EASY_SET = 168,
  UI_HINT_OVERLAY_FORM_FILES_TYPE2 = 194,  // the same on TYPE2 form managers
  UI_HINT_CUSTOM_PAPER_SETTING = 210,
  UI_HINT_OVERLAY_SHARED_FOLDER = 221,
  UI_HINT_USER_PAPER_2 = 226,  // "User Defined Paper"
  UI_HINT_COLOUR_ADJUSTMENT = 228,
  UI_HINT_USER_SETTING_NOTE = 230,   // its hint goes to its own text control
  UI_HINT_COLOUR_NOTE = 231,         // its hint goes to its own text control
  UI_HINT_CUSTOM_PAPER_LIST = 2225,  // the custom paper list; rows of 210
  UI_HINT_OVERLAY_FORMS_OPEN = 2516,
  UI_HINT_OVERLAY_FORMS_CHECKED = 2517,
  UI_HINT_ENTRY_NAME_SELECT = 3002,
  UI_HINT_EACH_TRAY = 3154,
  UI_HINT_AUTO_TRAY = 3155,
  UI_HINT_USER_PAPER_3 = 3312,      // "User Defined Paper"
  UI_HINT_USER_SETTING_HDD = 3356,  // "User Setting" with the hard-disk save
  UI_HINT_FIXED_HINT_1 = 3376,      // one fixed hint
  UI_HINT_FIXED_HINT_2 = 3377,      // one fixed hint
  UI_HINT_USER_AUTHENTICATION = 3467,
  UI_HINT_SECURE_PRINT = 3490,
};

// Where the panel of one hint-table row lies, recorded from the template
// the first time a dialog with that id places or hides its panel; kept in
// the row's movable block.
struct UiKit_HintPanelLayout {
  uint32_t Recorded;
  RECT IconRect;  // control 1015, dialog client coordinates
  RECT EditRect;  // control 1016
};
static_assert(sizeof(UiKit_HintPanelLayout) == 36);
static_assert(offsetof(UiKit_HintPanelLayout, IconRect) == 4);
static_assert(offsetof(UiKit_HintPanelLayout, EditRect) == 20);

// The export the pages call (and QUARTEND binds by name) after each
// constraint pass: UiKit_ShowHintPanel with the override flag. The answer
// means nothing to callers.
DLLEXPORT DWORD WINAPI DispHintControl(HWND dialog, const void* context, int dialogId);
typedef DWORD(WINAPI* PFN_DispHintControl)(HWND dialog, const void* context, int dialogId);

// Builds the panel of dialogId and shows it, or hides it when there is
// nothing to show. With the override flag, a page hosted by My Tab (and the
// My Tab page itself) keeps its panel as it is.
void UiKit_ShowHintPanel(HWND dialog, const void* context, int dialogId, BOOL overrideFlag);
// Appends the context hint of dialogId (after the page-to-group mapping)
// to the panel buffer (UI_HINT_PANEL_CHARS). 1 when one was appended, also
// for the dialogs whose hint goes to a control of its own (230, 231).
int UiKit_GetDialogHintText(HWND dialog, const void* context, int dialogId, WCHAR* panel);
// The context hint of "Edit Easy Set" for its selected preset: 33 when the
// user may administer the printer and the preset is an installed one; 34
// when the user may not and the preset is installed or shared; otherwise
// 36 when the Easy Set dialog is of the second type and a name is typed;
// and 35 whenever the name is empty.
std::vector<int> UiKit_EasySetHintSlots(bool canAdminister, bool installed, bool shared,
                                        bool easySetType2, bool nameEmpty);
// The layout block of dialogId's row, null when the id has no row.
HGLOBAL UiKit_FindHintLayout(const void* context, int dialogId);
// Records the rectangles of 1015 and 1016 into the layout once: client
// areas in the dialog's client coordinates, the icon rectangle widened
// about its centre to at least the size of bitmap 410.
void UiKit_InitHintLayout(UiKit_HintPanelLayout* layout, HWND dialog);
// Moves 1016 and 1015 to the recorded rectangles (recording them first).
// When the id has no row they stay where they are and are shown.
void UiKit_PlaceHintPanel(HWND dialog, const void* context, int dialogId);
// Moves 1016 and 1015 to (0, 0, 0, 0) (recording the layout first); when
// the id has no row they are hidden where they are. Nothing without a page
// context.
void UiKit_HideHintPanel(HWND dialog, const void* context, int dialogId);
// WM_DRAWITEM of control 1015: bitmap 410 masked by 411, centred in the
// item rectangle. Nothing when either bitmap is missing.
void UiKit_DrawHintIcon(HWND dialog, const DRAWITEMSTRUCT* item);
// Sets the control's text through a zeroed buffer of bufferBytes (the text
// cut to fit), every backslash + "n" made CR LF.
void UiKit_SetControlTextEx(HWND dialog, int controlId, LPCWSTR text, int bufferBytes);
// CstMessageStr's slot into destination (at most count - 1 characters),
// every backslash + "n" made a blank and a line feed. Nothing for a null
// destination or a count of 0.
void UiKit_GetConstraintText(int slot, WCHAR* destination, int count);
// The conflict message of the constraint pass: CstMessageStr's slot, with
// the second slot's text behind it when secondSlot is above 0 (together at
// most 289 characters), used as a format whose two "%s" take first and
// second (null counts as empty). The format is data: only "%s" fields are
// filled, anything else is copied as it stands. Cut at outputChars.
void UiKit_FormatConstraintMessage(WCHAR* output, int outputChars, int slot, int secondSlot,
                                   LPCWSTR first, LPCWSTR second);
