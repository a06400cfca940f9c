// The stored watermarks both sides read: the shared list in the printer's
// data, the user's own list and the user's order of both in the per-user
// printer key. The rendering core keeps them for a job's watermark; the
// user-interface core finds the job's watermark for the document events.
#pragma once

#include "common/oemdev.h"
#include "common/watermark_order.h"
#include "platform/win_types.h"

// At most this many records of each list, and entries of the order, are used.
#define WMK_SHARED_MAX 30
#define WMK_USER_MAX 20
#define WMK_ORDER_MAX 50

// Each answers the number of records in a new GlobalAlloc block (*list), or
// 0 with *list null. Shared: printer data "WMInfoCnt" and "WaterMark%d"
// (at most WMK_SHARED_MAX are read); user: the same values under
// "Software\<maker>\<driver>\<printer>" of the thread user's hive (at most
// WMK_USER_MAX). A list is read whole or not at all: a value that is
// missing or not 449 bytes gives 0.
DWORD Wmk_ReadSharedWatermarks(HANDLE printer, Tab_WatermarkRecord** list);
DWORD Wmk_ReadUserWatermarks(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver,
                             Tab_WatermarkRecord** list);
// The user's order of both lists ("...\WMOrder", values "WMOrder%02d"),
// keeping entries that name an existing watermark of the list they point
// to, then every shared and every user watermark not yet in it; at most
// shared + user entries, in a new GlobalAlloc block.
DWORD Wmk_BuildWatermarkOrder(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver,
                              const Tab_WatermarkRecord* shared, DWORD sharedCount,
                              const Tab_WatermarkRecord* user, DWORD userCount,
                              Tab_WatermarkOrder** order);
// 1 when the entry names the record: by key when both have one, else by
// title.
int Wmk_WatermarkMatchesOrder(const Tab_WatermarkOrder* entry, const Tab_WatermarkRecord* record);
// The same order with another rule of which record an entry names (the
// property pages never take a keyed watermark for one without a key).
typedef int (*Wmk_OrderMatcher)(const Tab_WatermarkOrder* entry, const Tab_WatermarkRecord* record);
DWORD Wmk_BuildWatermarkOrderBy(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver,
                                const Tab_WatermarkRecord* shared, DWORD sharedCount,
                                const Tab_WatermarkRecord* user, DWORD userCount,
                                Wmk_OrderMatcher matches, Tab_WatermarkOrder** order);
// The record the order entry names in the list its shared flag points to;
// null when it names none.
const Tab_WatermarkRecord* Wmk_FindOrdered(const Tab_WatermarkOrder* entry,
                                           const Tab_WatermarkRecord* shared, DWORD sharedCount,
                                           const Tab_WatermarkRecord* user, DWORD userCount);
// Texts of packed records (they may lie at odd addresses): equal up to the
// first NUL within n characters.
bool Wmk_SameText(const WCHAR* a, const WCHAR* b, size_t n);
