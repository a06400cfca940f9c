// The inter-sheet list store: named per-page setting lists saved per user and
// printer, list by list, under
//   Software\<maker>\<driver>\<printer>\InterSheetList<n>
// in the thread user's hive (Cfg_OpenUserRegKey). Values of a list:
//   InterSheetListName  REG_SZ     the name with its terminator
//   ISPageListNum       REG_DWORD  number of page rows
//   ISPageListData<i>   REG_BINARY row i - 1 (1,236 bytes), i from 1
//   TabSettingData1/2   REG_BINARY the head's two tab settings (36 bytes)
// The count decides: rows stored beyond it by an earlier, longer list stay
// in the key and are never read.
#pragma once

#include "common/per_page_list.h"
#include "platform/win_registry.h"
#include "platform/win_types.h"

// The key of list number `list`, created when missing; null on failure.
HKEY Cfg_OpenInterSheetKey(LPCWSTR maker, LPCWSTR driver, LPCWSTR printer, int list);

// A new list read from the store, or null when memory runs out. A list whose
// key cannot be opened comes back empty; a missing name or tab setting reads
// as zeros; the rows end at the first row value that cannot be read, and at
// most POP_PER_PAGE_ROWS_MAX rows are taken whatever the stored count says.
// Reading a list that was never written creates its empty key.
Pop_PerPageList* Cfg_ReadInterSheetList(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver, int list);
// TRUE when every value of the list was written. A list that claims rows it
// does not have (no row block) or more than POP_PER_PAGE_ROWS_MAX rows is
// not written.
BOOL Cfg_WriteInterSheetList(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver, int list,
                             const Pop_PerPageList* source);
// A new list with copies of the head and the rows; null when memory runs out.
Pop_PerPageList* Cfg_CopyInterSheetList(const Pop_PerPageList* source);
// Frees the rows and the list; null is allowed.
void Cfg_FreeInterSheetList(Pop_PerPageList* list);
