// The watermark stores as the property pages keep them: the shared list in
// the printer's data (written only by users who may administer the
// printer), the user's own list and the user's display order of both in
// the user's printer key, the built-in watermarks the printer starts with,
// and the sheet's working copy of the three lists.
//
// The readers are the ones both sides share (common/watermark_store.h);
// the order is matched by the pages' rule (Ui_IsSameNamedEntry). Writers
// put the new records in place first and the count last, and put back what
// they overwrote when a write fails: a failed write reports 0 and leaves
// the stored list as it was, and at no step does the stored list read as
// anything but a whole list.
#pragma once

#include "common/oemdev.h"
#include "common/watermark_order.h"
#include "common/watermark_store.h"
#include "platform/win_types.h"

// The built-in watermarks, "WM_001" to "WM_006", ended by a record with an
// empty title.
#define TAB_BUILTIN_WATERMARKS 6
extern const Tab_WatermarkRecord Tab_DefaultWatermarks[TAB_BUILTIN_WATERMARKS + 1];
// What every new watermark starts from, and what the current watermark
// becomes when the list is empty.
extern const Tab_WatermarkRecord Tab_NewWatermarkTemplate;
// Records of Tab_DefaultWatermarks before the first empty title.
DWORD Tab_CountDefaultWatermarks(void);

// Registers the built-in watermarks as the printer's shared list unless it
// already holds at least as many: the stored count when it does; else the
// six records and the count 6, and 6. 0 when a write fails (the list is
// then as it was). Records past the sixth are left alone.
DWORD Tab_RegisterDefaultWatermarks(HANDLE printer);

// Readers: the number of records in a new block of count + 1 zero-filled
// records (*list, freed with LocalFree), or 0 and *list null when the list
// is missing, damaged (a record missing or not 449 bytes long) or memory
// runs out. At most WMK_SHARED_MAX and WMK_USER_MAX records are read.
DWORD Tab_ReadSharedWatermarks(HANDLE printer, Tab_WatermarkRecord** list);
DWORD Tab_ReadUserWatermarks(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver,
                             Tab_WatermarkRecord** list);
// The user's order: the stored entries that name a watermark of the list
// they point to, as stored; then every shared and after them every user
// watermark no entry names, in list order; at most sharedCount + userCount
// entries. 0 and *order null when there are none.
DWORD Tab_ReadWatermarkOrder(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver, DWORD sharedCount,
                             const Tab_WatermarkRecord* shared, DWORD userCount,
                             const Tab_WatermarkRecord* user, Tab_WatermarkOrder** order);

// Writers: 1 when the whole list is stored, 0 when it is not (the stored
// list is then the old one). The shared list needs the right to administer
// the printer; values past the new count are emptied (shared) or deleted
// (user list, order) once the new list is in place.
int Tab_WriteSharedWatermarks(LPCWSTR printerName, const Tab_WatermarkRecord* records, DWORD count);
int Tab_WriteUserWatermarks(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver,
                            const Tab_WatermarkRecord* records, DWORD count);
int Tab_WriteWatermarkOrder(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver,
                            const Tab_WatermarkOrder* entries, DWORD count);

// The sheet's working copy (Ui_PageState: shared, user and order blocks
// with their counts). Loading reads the three stores of the context's
// printer (at most 30 shared, 20 user watermarks and 50 order entries)
// and gives every record a face the screen has. Saving writes the shared
// list unless the sheet is a document sheet of a printer connection, then
// the user list and the order; 1 when everything it wrote was stored.
void Tab_LoadSheetWatermarkLists(const void* context);
int Tab_SaveSheetWatermarkLists(const void* context);
void Tab_FreeSheetWatermarkLists(const void* context);

// The exports that register the built-in watermarks of a printer (opened
// with full access): TRUE when they are stored (or were already).
DLLEXPORT BOOL WINAPI Prc_RegDefWMarkW(LPCWSTR printerName);
DLLEXPORT BOOL WINAPI Prc_RegDefWMarkA(LPCSTR printerName);
