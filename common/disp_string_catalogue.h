// Catalogue of the built-in display-string tables: for each dialog, page,
// popup or part of a dialog, the sections that fill it and its rows. Each
// library that shows the dialogs (QUARTENU, and QUARTEND for its own) has
// its copy and fills it from the device description file at start-up.
#pragma once

#include <cstddef>

#include "common/disp_strings.h"
#include "platform/win_types.h"

#define UI_DISP_TABLE_SECTIONS 3

struct Ui_DispStringTable {
  // Sections in the order of filling (a later one overrides shared keys);
  // null after the last.
  const char* Sections[UI_DISP_TABLE_SECTIONS];
  // RowCount rows, then the closing all-zero row. The texts are filled at
  // start-up; ids and keys never change.
  Cfg_DispStringRow* Rows;
  int RowCount;
};

// Every table, in the start-up loader's order of filling.
const Ui_DispStringTable* Ui_GetDispStringCatalogue(size_t* count);
// The occurrence-th table (from 0) that sectionName fills; null when none.
const Ui_DispStringTable* Ui_FindDispStringTable(LPCSTR sectionName, int occurrence);
// Empties every text (the library's state before start-up).
void Ui_ClearDispStringTexts(void);
