// The texts of the Edit Easy Set popup's settings summary: the show-text
// table (the names of the settings and the fixed value words, section
// "Easy_ShowSetting" of the device description file) and the tab titles
// taken from the pages' display strings.
//
// The table is one module-wide global: loaded when the popup starts, read
// and freed on the popup's thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/disp_strings.h"
#include "common/kpd_reader.h"
#include "platform/win_types.h"

#define EASYSET_SHOW_KEY_BYTES 260
#define EASYSET_SHOW_TEXT_CHARS 260

// One row of the show-text table: an 8-bit key ("ES_Orientation") and its
// display text, both NUL-terminated and cut to their fields.
#pragma pack(push, 1)
struct EasySet_ShowTextRow {
  CHAR Key[EASYSET_SHOW_KEY_BYTES];
  WCHAR Text[EASYSET_SHOW_TEXT_CHARS];
};
#pragma pack(pop)
static_assert(sizeof(EasySet_ShowTextRow) == 780 && offsetof(EasySet_ShowTextRow, Key) == 0 &&
              offsetof(EasySet_ShowTextRow, Text) == 260);

struct EasySet_ShowTextTable {
  DWORD Count;                // 0 when nothing is loaded
  EasySet_ShowTextRow* Rows;  // Count rows, or null
};

// Frees the table, then loads section "Easy_ShowSetting" of QUARTEND.KPD
// beside this library. A missing file or section, or memory that runs out,
// leaves the table empty.
void EasySet_LoadShowTextTable(void);
// The same from an open file (the file stays open). 1 when the section was
// read, else 0 (the table is then empty).
int EasySet_LoadShowTextTableFrom(Kpd_File* file);
// Frees the rows; harmless when nothing is loaded.
void EasySet_FreeShowTextTable(void);
// The loaded table (count 0 and null rows when none).
const EasySet_ShowTextTable* EasySet_GetShowTextTable(void);

// Fills buffer (capacity characters) with zeros, then copies the text of
// the first row whose key equals key without regard to case, at most
// capacity - 1 characters. The buffer stays empty when no row matches.
void EasySet_LookupShowText(LPCSTR key, LPWSTR buffer, int capacity);

// Removes accelerator marks in place: an "&" followed by another character
// is dropped and that character kept ("&&" gives "&"); a final "&" stays.
void EasySet_RemoveAccelerators(LPWSTR text);
// Fills buffer with zeros; finds the first row of the display-string table
// (up to the first row with an empty key) whose key equals key without
// regard to case, copies at most 259 characters of its text, removes the
// accelerator marks and copies at most capacity - 1 characters into buffer.
// Empty when nothing matches.
void EasySet_GetTabTitle(const Cfg_DispStringRow* table, LPCSTR key, LPWSTR buffer, int capacity);
