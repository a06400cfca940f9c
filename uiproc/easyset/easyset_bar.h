// The Easy Set bar at the top of every document page (label 1131, preset
// list 1132, buttons 1133 "Save" and 1134 "Edit"): the parts every page
// and popup reaches (the modified mark after a change, the combo's items,
// selection and buttons, the owner-drawn items, the Easy Set state of the
// private settings). The bar's message handler, which applies, saves and
// edits presets, is EasySet_BarProc (uiproc/pages/easyset/easyset_bar_proc.h).
#pragma once

#include "common/device_config_record.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/easyset/preset_list.h"

#define EASYSET_BAR_LABEL 1131
#define EASYSET_BAR_COMBO 1132
#define EASYSET_BAR_SAVE 1133
#define EASYSET_BAR_EDIT 1134
// The Edit Easy Set dialog's preset list, drawn by EasySet_DrawPresetItem.
#define EASYSET_EDIT_LIST 1907

// nEasySetState of the private settings.
#define EASYSET_STATE_DEFAULT 0
#define EASYSET_STATE_SHARED 1
#define EASYSET_STATE_PRIVATE 2
#define EASYSET_STATE_CHANGED 3

// Item-data kinds of EasySet_DrawPresetItem: the item data is the entry
// (the bar's combo), or a record whose first field is the entry (the Edit
// Easy Set list).
#define EASYSET_ITEM_RECORD 0
#define EASYSET_ITEM_ENTRY 1

// The sheet's preset list (null before the first page with the bar loaded
// it, and after the sheet closed).
EasySet_PresetList* EasySet_GetSheetList(const void* context);

// After a change of a setting: the settings become state 3 ("changed",
// name cleared), the list loses its selection and the bar shows and
// selects the Untitled item. The My Tab child passes its own window: the
// bar of its parent is updated. Nothing when the window has no page
// context or the sheet no list; the sheet is not told (the caller tells it
// of its own change).
void EasySet_MarkModified(HWND window, OEMDEV* oemdev);

// The list's selection written into the Easy Set state of the settings:
// the Default entry 0, a shared preset 1 and a private preset 2 with its
// name; no selection 3 with the name cleared. The sheet (the page's
// parent) hears of it only when the state changed.
void EasySet_SetStateFromSelection(OEMDEV* oemdev, HWND page, const EasySet_PresetList* list);

// The combo's items: one per entry in list order (text the name, item
// data the entry), the tooltip state cleared and each entry's comment
// registered as its item's tip.
void EasySet_FillPresetCombo(HWND page, const void* context);
// Selects the item of the list's selected entry; without one the Untitled
// item (item data null) is appended and selected.
void EasySet_SelectPresetInCombo(HWND page, const void* context);
// Save is enabled only on the Untitled item while there is room for a
// preset of the user (fewer than 50 entries for one who may administer the
// printer, else fewer than 20 private presets); Save and Edit are disabled
// in the job settings of a printer connection.
void EasySet_UpdateBarButtons(HWND page, const void* context);
// Records the two sheet facts the buttons depend on (the bar does this as
// each page is made).
void EasySet_NoteSheetKind(const void* context);

// Draws one item of the combo 1132 or of the Edit Easy Set list 1907: the
// scope icon, the preset's icon when it shows one, and the name (the
// item's own text for the Untitled item).
void EasySet_DrawPresetItem(HWND dialog, const DRAWITEMSTRUCT* item, int itemDataKind);

// EasySet_CountSheetPresets: in uiproc/easyset/preset_summary.h.

// The hover tooltip of the preset list (a notification of combo 1132):
// while the list is dropped down, a tracking tooltip beside the
// highlighted item shows the preset's comment.
void EasySet_ComboTipsCommand(HWND page, WPARAM wParam, LPARAM lParam);

// Whether the preset selected in the sheet restores the document size and
// orientation (its first restore flag): the finishing positions the pages
// adjust after a change of orientation then count as a change of the
// preset's settings.
BOOL EasySet_SelectedPresetKeepsStored(const void* context);

// The string of the image library a plug-in host's duplex item shows for
// the settings: 9015 "None" for one-sided printing, 9017 "DuplexTumble"
// for a booklet the model cannot bind as one, an adhesive binding or a
// sheet fed rotated, 9016 "DuplexNoTumble" for a sheet fed as it is; 0
// (an empty text) otherwise.
UINT EasySet_HostDuplexText(const Cfg_DeviceConfig* config, const OEMDEV* oemdev);
