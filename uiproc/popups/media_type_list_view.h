// The tray information list view that the Configure page and the paper
// popups share: one row per input tray of the device option block, with
// the tray, optionally its paper profile, size, orientation, media type,
// weight, colour and pre-punched kind; and which media attributes the
// model's media editors show.
#pragma once

#include <cstdint>

#include "common/device_config_record.h"
#include "platform/win_types.h"
#include "platform/win_user_draw.h"

// Column keys (also the attribute keys of Pop_IsMediaAttributeShown).
#define POP_MTL_TRAY "MediaTypeList_Tray"
#define POP_MTL_PROFILE "MediaTypeList_PaperPrf"
#define POP_MTL_SIZE "MediaTypeList_Size"
#define POP_MTL_ORIENT "MediaTypeList_Orient"
#define POP_MTL_EPN "MediaTypeList_EPN"
#define POP_MTL_TYPE "MediaTypeList_Type"
#define POP_MTL_WEIGHT "MediaTypeList_Weight"
#define POP_MTL_COLOR "MediaTypeList_Color"
#define POP_MTL_HOLE "MediaTypeList_Hole"

// One column of the list: its header text when the model names none, and
// its key.
struct Pop_MediaListColumn {
  WCHAR Header[48];  // 0
  CHAR Key[32];      // 96
};
static_assert(sizeof(Pop_MediaListColumn) == 128);

// One tray row of the list: the model's tray display row head and the
// name shown.
struct Pop_MediaTypeRow {
  Cfg_OptionRow Tray;  // keyword at 4, tray id at 36, flags at 40, icon at 44
  WCHAR Name[32];      // 48
};
static_assert(sizeof(Pop_MediaTypeRow) == 112);

// The rows of the last fill, in model order, and their count.
const Pop_MediaTypeRow* Pop_GetMediaTypeRows(int* count);

// Prepares list view listId: header without button style, the shown
// columns when withColumns, no items, the image list (portrait,
// landscape, warning).
void Pop_InitMediaTypeListView(HWND dialog, int listId, BOOL withColumns);
// Rebuilds the rows from the device option block of the context (each
// model tray's keyword and id written into the block's row of its index),
// weights shown in weightUnit on models whose default paper kind is the
// first (else in each tray's own unit); keeps the last visible row in
// view. The number of columns; a list without columns gets them first.
int Pop_FillMediaTypeListView(HWND dialog, const void* context, int listId, int weightUnit);
// WM_DRAWITEM of the list: the row with its tray warning and orientation
// icons; the focus rectangle when drawFocus.
void Pop_DrawMediaListItem(HWND dialog, const DRAWITEMSTRUCT* item, int columnCount, int listId,
                           BOOL drawFocus);
// The item's data: the tray index of the row (-1 when none).
LPARAM Pop_GetMediaListItemParam(HWND dialog, int item, int subitem, int listId);
// Whether the media editors show the attribute of key (POP_MTL_*).
int Pop_IsMediaAttributeShown(const char* key);
// Destroys the image list that a list view of the dialog was given (the
// list does not own it); the dialog calls it when it is destroyed.
void Pop_DropListImages(HWND dialog, int listId);
