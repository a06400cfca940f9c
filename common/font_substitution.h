// The font substitution table of the private settings: which printer-resident
// family stands in for a TrueType face when TrueType text is printed with
// device fonts. The table travels in every OEMDEV; the model file's section
// XLFontSubList, filtered by the device-font list of QUARTENF, gives the
// template's table, and the nine built-in pairs stand when QUARTENF cannot
// answer.
#pragma once

#include "common/kpd_reader.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

#define KPD_FONT_SUB_LIST_SECTION "XLFontSubList"
// One XLFontSubList record: TrueType face name, device family name (8-bit,
// NUL-terminated, 32 bytes each).
#define KPD_FONT_SUB_RECORD_SIZE 64
#define KPD_BUILTIN_FONT_SUBSTITUTES 9

// The sum of the 32 bytes of a name field taken as unsigned values, the
// check value kept beside each TrueType name.
LONG Kpd_FontNameByteSum(const CHAR (&field)[OEMDEV_FONT_NAME_SIZE]);

// Clears the whole table and stores the nine built-in pairs with their sums.
void Kpd_SetBuiltInFontSubstitutes(OEMDEV* oemdev);

// Fills the table of oemdev (the default template) from the section
// XLFontSubList of the open model file, keeping the pairs whose device family
// the font resource library fontLibrary lists. The library is loaded from
// the folder of module's own file for this call only. Nothing changes when
// file, fontLibrary or oemdev is null, or when the library cannot be loaded,
// lacks an export or fails to build its list: the pairs already in the table
// stay. With a working library and no section the table ends up empty.
void Kpd_LoadFontSubstitutes(HINSTANCE module, Kpd_File* file, LPCWSTR fontLibrary, OEMDEV* oemdev);
