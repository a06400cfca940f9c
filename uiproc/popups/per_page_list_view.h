// The list view of the Per Page Setting popup (control 1539): one row per
// page range, its item data naming the row it shows.
#pragma once

#include <string>

#include "common/per_page_list.h"
#include "platform/win_types.h"

// Inserts a row at position row with that item data and fills its texts.
void Pop_InsertPerPageListRow(HWND view, int row, LPARAM itemData);
// Re-creates a row of the list view (1539) of the popup's dialog with its
// item data.
void Pop_RefreshPerPageListRow(HWND dialog, int row);
// The text a row shows in the column of a setting kind (-1 the pages, 1
// print type, 2 paper source, ... as the popup's columns); empty when the
// row's value has no text.
std::u16string Pop_PerPageRowColumnText(int kind, const Pop_PerPageRow& row);
// The image a row shows in front of its pages in the list view (0 blank
// sheet, 1 one-sided, 2 two-sided, 3 blank tab sheet, 4 printed tab sheet),
// -1 none; a row printed as the document follows documentDuplex (1
// one-sided).
int Pop_PerPageRowImage(const Pop_PerPageRow& row, int documentDuplex);
