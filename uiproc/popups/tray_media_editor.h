// The per-tray media editing that the Paper Setting popup and the Each
// Tray page of the Default Paper Setting popup share: the tray list (one
// row per input tray but the automatic one, showing the paper the document
// assumes there), the four media drop-down lists, the rules of a row
// change, the copy from the printer's reported media; and the automatic
// tray's editing that its popup and the Auto Tray page share.
//
// The editors' state is the process's: one tray editor is open at a time.
#pragma once

#include <cstdint>

#include "common/oemdev.h"
#include "common/tray_sections.h"
#include "platform/win_commctrl.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

// Controls of the tray editors.
#define POP_TRAY_DEVICE_GROUP 1845
#define POP_TRAY_DEVICE_LIST 1844
#define POP_TRAY_GROUP 1846
#define POP_TRAY_LIST 1848
#define POP_TRAY_TYPE_LABEL 1005
#define POP_TRAY_TYPE 1003
#define POP_TRAY_WEIGHT_LABEL 1084
#define POP_TRAY_WEIGHT 1086
#define POP_TRAY_COLOR_LABEL 1089
#define POP_TRAY_COLOR 1091
#define POP_TRAY_HOLE_LABEL 1097
#define POP_TRAY_HOLE 1094
#define POP_TRAY_COPY_DEVICE 1899
#define POP_TRAY_UNIT_LABEL 3252
#define POP_TRAY_UNIT 3253
#define POP_TRAY_UNIT_GROUP 3305
// The row change that the constraint rules see.
#define POP_TRAY_ROW_CHANGE 1006

// Which form of the per-tray editor runs.
struct Pop_TrayEditor {
  int32_t HintId;  // the template id the hints are shown for
  BOOL Page;       // the Each Tray page (else the Paper Setting popup)
  BOOL UnitCombo;  // the page has a weight unit per tray (3253)
};

// The shared state.
struct Pop_TrayEditorState {
  int Row = -1;             // the remembered (selected) row; -1 none
  int Counter = 0;          // row changes since the last key press or accepted change
  BOOL UpArrow = FALSE;     // the last key in the list was Up
  BOOL RowLocked = FALSE;   // the rules answered 101 to the last row change
  SHORT OpenSource = 0;     // nDefaultSource when the editor opened
  SHORT OpenMediaType = 0;  // nMediaType when the editor opened
  int DeviceColumns = 0;    // columns of the device list
  BOOL UnitTexts = FALSE;   // weights shown in units (else the base texts)
};
Pop_TrayEditorState& Pop_TrayState(void);

// The InTray row of list row n (the n-th input tray but the automatic
// one), null when there is none.
const Cfg_InTrayRow* Pop_TrayOfRow(int row);
// The list row of tray id, -1 when none.
int Pop_RowOfTray(int32_t trayId);
// The entry of row n in the settings, null outside 0..10.
OemDev_PaperTypeInfo* Pop_TrayEntry(OEMDEV* settings, int row);

// The list row the editor starts on: the row of the document's tray, or
// when that tray is flagged (or is the automatic source) the first
// unflagged tray after it; the document's own tray row when none follows
// (row 0 for the automatic source).
int Pop_StartingTrayRow(int32_t source);

// The weight unit a tray row shows its weight in: the document's on models
// whose default paper kind is the first, else the row's own (0 for no
// row).
int Pop_TrayWeightUnit(const OEMDEV* settings, int row);
int Pop_AutoWeightUnit(const OEMDEV* settings);

// Fills the four media lists (weights in unit; -1: base texts), and the
// weight unit list when the dialog has it.
void Pop_FillMediaCombos(HWND dialog, int weightUnit);
void Pop_FillWeightCombo(HWND dialog, int weightUnit);
// Selects the four lists (and the unit list) from an entry.
void Pop_SelectMediaCombos(HWND dialog, const OemDev_PaperTypeInfo* entry);

// The tray list: columns, warning image, one row per tray.
void Pop_InitTrayList(HWND dialog, const void* context, int weightUnitRule);
// Sets row n's cells (inserting it first unless refreshOnly).
void Pop_SetTrayListRow(HWND dialog, const void* context, int row, BOOL refreshOnly);
void Pop_SelectTrayRow(HWND dialog, int row);

// Label-and-list pairs shown by the model's media attributes, disabled
// while the row is locked; the page form also shows the unit pair; then
// the disable list when settings may not be changed.
void Pop_ShowMediaControls(HWND dialog, const void* context, const Pop_TrayEditor& editor,
                           const int32_t* disableList);

// Notifications of the tray list.
void Pop_TrayListKeyDown(HWND dialog, const NMLVKEYDOWN* key);
void Pop_TrayListItemChanged(HWND dialog, const void* context, const Pop_TrayEditor& editor,
                             const NMLISTVIEW* change, const int32_t* disableList);
// A change of one of the media lists (or the unit list) of the selected
// row: stored, checked, put back on a refusal. 1 when handled.
INT_PTR Pop_TrayComboChanged(HWND dialog, const void* context, const Pop_TrayEditor& editor, int id,
                             const int32_t* disableList);
// Copies the printer's reported media of every tray into the entries.
void Pop_CopyDeviceTrayMedia(HWND dialog, const void* context, const Pop_TrayEditor& editor,
                             const int32_t* disableList);
// Default: the selected row's four media from the default record.
void Pop_TrayEditorDefault(HWND dialog, const void* context);

// Owner drawing of the tray list's rows and of the media lists' items.
void Pop_DrawTrayListRow(HWND dialog, const DRAWITEMSTRUCT* item);
void Pop_DrawMediaCombo(const DRAWITEMSTRUCT* item);

// The paint subclass of the editors' lists: every repaint spans the
// list's width. Restore puts the list's own procedure back.
void Pop_SubclassTrayList(HWND dialog, int listId);
void Pop_RestoreTrayList(HWND dialog, int listId);

// Copies the sheet's tray block over the device option block when valid,
// then prepares and fills the device list; its column count.
int Pop_ShowDeviceTrays(HWND dialog, const void* context, int weightUnit);

// Hides the device group and list (and the copy button) and moves the
// controls below up by the distance from the device group to the next
// group, shortening the dialog.
void Pop_DropDeviceList(HWND dialog, int nextGroupId, const int* moved, int movedCount);

// ---- the automatic tray ----
// Selects the four lists (and the unit list) from PTInfoAuto.
void Pop_SelectAutoCombos(HWND dialog, const void* context);
// A change of one of the automatic tray's lists; setMediaType also stores
// the type into nMediaType. 1 when handled.
INT_PTR Pop_AutoComboChanged(HWND dialog, const void* context, int id, int hintId,
                             BOOL setMediaType);
// Default: PTInfoAuto's four media from the default record.
void Pop_AutoTrayDefault(HWND dialog, const void* context);

// Labels the controls from the display strings of section: pairs
// {control id, key} ending with {0, null}.
struct Pop_TrayLabel {
  int32_t Id;
  const char* Key;
};
void Pop_LabelTrayControls(HWND dialog, const char* section, const Pop_TrayLabel* labels);
