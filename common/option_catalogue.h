// The option lists built into the user-interface library: for each, the
// section of the device description file that adapts it, its row size, its
// capacity and its rows (keyword, stored value, built-in text). The start-up
// loader relabels, reorders or rebuilds them in place; afterwards the pages
// and popups only read them.
//
// Row layouts by row size (the head is Cfg_OptionRow):
//   144: display text of 48 characters at 48;
//   145: a 144-byte row and one byte owned by the popup;
//   146: a 144-byte row and the 16-bit field at 144;
//   240: display text of 32 characters at 48, 128 bytes at 112 owned by the
//        popup (the shape of the configuration's 240-byte lists);
//   241: a 144-byte row and 97 bytes owned by the popup; the profile lists
//        mark their download slots with 1 in the last byte (240).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"

#define CFG_ROW_FIELD_OFFSET 144
#define CFG_PROFILE_ROW_SIZE 241
#define CFG_PROFILE_ROW_SLOT_OFFSET 240

struct Cfg_BuiltinList {
  const char* Section;    // the section that adapts the list
  const char* Condition;  // when the list is used, or null (always)
  uint32_t RowSize;
  uint32_t Capacity;  // rows, the closing empty row included
  BOOL Reorder;       // adapted by reordering rather than relabelling
  BYTE* Rows;
};

// Every built-in list, in the order of the start-up script; count set to
// their number.
const Cfg_BuiltinList* Cfg_GetBuiltinLists(size_t* count);
// The occurrence-th list (0 first) adapted by section (name compared
// without case), or null. Some sections adapt two lists (two device-overlay
// name controls, two page-number format variants).
const Cfg_BuiltinList* Cfg_FindBuiltinList(LPCSTR section, int occurrence = 0);
// Shorthand for the rows of Cfg_FindBuiltinList; null when not found.
BYTE* Cfg_GetBuiltinRows(LPCSTR section, int occurrence = 0);
// Puts every list back to its built-in rows (a freshly loaded library).
void Cfg_ResetBuiltinLists(void);
