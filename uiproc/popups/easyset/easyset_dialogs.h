// The Save Easy Set, Edit Easy Set and Easy Set Option Setting popups of
// the Easy Set bar, and the icon strip their icon lists offer.
//
// Save (template 167, or 220 with the restore boxes) names the sheet's
// settings as a new private or shared preset with an icon and a comment.
// Edit (168) works on copies of all presets: renames, re-comments,
// re-icons, re-shares, reorders, deletes, imports and exports them and
// edits their restore flags; OK replaces the sheet's list and stores it,
// Cancel leaves everything as it was. Option (170) edits the restore
// flags of one preset. The dialog procedures are declared with the other
// popups' in uiproc/framework/dialog_procs.h.
#pragma once

#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/preset_record.h"

// Controls of the three popups.
#define EASYSET_DLG_NAME_LABEL 1900
#define EASYSET_DLG_NAME 1901
#define EASYSET_DLG_ICON_BOX 1902
#define EASYSET_DLG_ICONS 1903
#define EASYSET_DLG_SHARING 1904
#define EASYSET_DLG_COMMENT_LABEL 1905
#define EASYSET_DLG_COMMENT 1906
#define EASYSET_DLG_LIST 1907
#define EASYSET_DLG_UP 1908
#define EASYSET_DLG_DOWN 1909
#define EASYSET_DLG_DELETE 1910
#define EASYSET_DLG_IMPORT 1911
#define EASYSET_DLG_EXPORT 1912
#define EASYSET_DLG_OPTION 1913
#define EASYSET_DLG_REMAINING 1918
#define EASYSET_DLG_FIRST_FLAG 1920  // 1920 to 1926: restore flags 0 to 6
#define EASYSET_DLG_SHARED_WMK 1926
#define EASYSET_DLG_PROFILES 1928
#define EASYSET_DLG_SELECT_ALL 1034
#define EASYSET_DLG_DEFAULT 1032

// The icon strip (bitmap 480, its mask 481): a column of 16 x 16 cells.
// The number of cells: the larger of the bitmap's width and height over
// 16; 0 when it does not load.
int EasySet_GetIconCount(void);
// Whether the model offers icon n: the staple icons (6, 7, 32 to 43) need
// the model's "Staple", the punch icons (3 to 5, 44 to 55) its
// "HolePunch".
BOOL EasySet_IsIconOffered(int icon);
// The position of icon n in the icon list: the number of offered icons
// before it; for an icon not offered the number of cells less one (which
// selects nothing when fewer icons are offered).
int EasySet_IconPosition(int icon);
// Fills list 1903 of the dialog with one item per offered icon ("%03d" of
// its number).
void EasySet_FillIconCombo(HWND dialog);
// Draws one item of list 1903: the icon centred in the item.
void EasySet_DrawIconItem(HWND dialog, const DRAWITEMSTRUCT* item);
// The icon number of list 1903's selection; FALSE when none is selected.
BOOL EasySet_SelectedIcon(HWND dialog, WORD* icon);

// One row of the Edit popup's list 1907 (its item data): a copy of the
// preset, whether it is the sheet's selection, and the settings the
// preset holds (the sheet's settings with all of the preset's settings
// read into them) for the preview.
struct EasySet_EditItem {
  EasySet_Preset* pEntry;  // first: EasySet_DrawPresetItem reads it
  BOOL bSelected;
  OEMDEV* pSettings;  // null when the preset does not read
  // What the settings summary shows: the preset parsed with every restore
  // flag set into its own copy of the sheet's settings (null when the
  // preset does not parse).
  EasySet_Record* pSummary;
  OEMDEV* pSummarySettings;
};
