// Display strings of the device description file: the rows that tie a
// dialog's controls to the file's keys, the readers that fill them, single
// texts looked up on demand, per-entry texts and the version page lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/kpd_reader.h"
#include "platform/win_types.h"

#define CFG_DISP_IDS 15
#define CFG_DISP_TEXT_CHARS 64
#define CFG_DISP_KEY_BYTES 32
// A row whose text is read by code names no control.
#define CFG_DISP_NO_CONTROL (-1)
// Room of a text looked up with Kpd_GetDispString / SetDispStringSingle.
#define CFG_SINGLE_TEXT_CHARS 290
#define CFG_VERSION_LINES 3
#define CFG_VERSION_LINE_CHARS 91

#pragma pack(push, 1)
// One row of a display-string table. The ids end at the first 0; a table
// ends with an all-zero row (the loaders stop at the first empty key, the
// dialog framework at the first 0 id).
struct Cfg_DispStringRow {
  int32_t ControlIds[CFG_DISP_IDS];
  WCHAR Text[CFG_DISP_TEXT_CHARS];
  CHAR Key[CFG_DISP_KEY_BYTES];
};
#pragma pack(pop)
static_assert(sizeof(Cfg_DispStringRow) == 220 && offsetof(Cfg_DispStringRow, Text) == 60 &&
              offsetof(Cfg_DispStringRow, Key) == 188);

// Called for each entry of a section's entry chain; false stops the walk.
typedef bool (*Kpd_EntryVisitor)(Kpd_File* file, const Kpd_OptionEntry& entry, void* context);

// Walks the section's entries from the header's first entry along their
// next fields, at most the descriptor's count of them (and never more than
// the file can hold). 1 when the section exists, else 0.
int Kpd_WalkEntryChain(Kpd_File* file, LPCSTR sectionName, Kpd_EntryVisitor visit, void* context);

// Fills the rows of table whose keys name entries of the section (whole key,
// ASCII case ignored; the first such row only); texts are cut to 63
// characters, and an empty entry text leaves its row alone. 1 when the
// section exists, 0 when it is absent (table unchanged).
int Kpd_LoadDispStringTable(Kpd_File* file, LPCSTR sectionName, Cfg_DispStringRow* table);

// The text of the first entry of the section whose keyword equals key
// (whole, case ignored) into text (CFG_SINGLE_TEXT_CHARS units). 1 when
// found; 0 for a null file, a missing section or key (text untouched).
// reserved has no effect.
int Kpd_GetDispString(Kpd_File* file, LPCSTR sectionName, LPCSTR key, LPWSTR text, int reserved);

// Copies the text of entry i of the section to base + i x strideBytes, cut
// to slotChars - 1 characters; with stride 0 every entry writes the one slot,
// which keeps the text of the last entry that has one. Entries past
// slotCount have no slot and are skipped. 1 when the section exists.
int Kpd_LoadEntryTexts(Kpd_File* file, LPCSTR sectionName, WCHAR* base, size_t strideBytes,
                       size_t slotChars, size_t slotCount);

// The three lines of the version page from section Dlg_VersionInfo (keys
// beginning with Copyright1, Copyright2, Copyright3).
void Kpd_LoadVersionDialogTexts(Kpd_File* file);
// Line 0..2 of the version page (empty until loaded); null for another line.
const WCHAR* Kpd_GetVersionDialogText(int line);
void Kpd_ClearVersionDialogTexts(void);
