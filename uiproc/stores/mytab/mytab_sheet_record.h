// The sheet's My Tab record (common/mytab_record.h), which My Tab makes
// when it is first shown and the page state holds: finding it from a window
// or a page context, whether a page procedure runs hosted in My Tab, and
// the record's change value.
//
// Each function that takes a page context takes the window's own (its
// DWL_USER) when it is given none.
#pragma once

#include "common/mytab_record.h"
#include "platform/win_types.h"

// Flags of Tab_MyTabRecord::Flags.
#define TAB_MYTAB_REBUILD_PENDING 1u
#define TAB_MYTAB_ROUTING_REFRESH 2u
#define TAB_MYTAB_SYNTHETIC_LEAVE 4u
#define TAB_MYTAB_SKIP_CONTEXTMENU 8u
#define TAB_MYTAB_ROUTING_NOTIFY 16u

// The sheet's My Tab record, null without a page state or before My Tab
// made it.
Tab_MyTabRecord* Tab_GetMyTabRecord(HWND window, const void* context);
// True while the page procedure runs for the My Tab page: the record exists
// and carries its marker.
BOOL Tab_IsInMyTab(const void* context);
// Whether the window's sheet shows a My Tab page (by its DWL_USER; false
// when that is 0).
BOOL Tab_SheetHasMyTab(HWND window);
// Stores value as the record's change value: 1, or 0 without a record.
int Tab_SetMyTabChangeFlag(HWND window, const void* context, DWORD value);
