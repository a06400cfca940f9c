// The sheet's lists kept with the Easy Set bar: read from the user's stores
// when a document page of the sheet is made, written back when the sheet is
// applied, released with the pages.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

// Reads each of the ten per-page setting lists whose page-state pointer is
// still empty from the user's store (a list never written comes back
// empty) and gives it the defaults of its number. Lists already there are
// kept.
void EasySet_LoadListCache(const void* context);
// Writes each per-page setting list that is present back to the user's
// store, by its number 1 to 10. TRUE when every list present was written.
BOOL EasySet_StoreListCache(const void* context);
// Chained into every document page with the Easy Set bar: WM_INITDIALOG
// loads the cache, PSN_APPLY stores it, WM_DESTROY releases the lists.
void EasySet_ListCacheHook(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
