// Small readers shared by the parsers of the paper, tray and media sections:
// the i-th slot of a section's entry-offset table, keyword-list entries and
// their texts. Offsets come from the file and may point anywhere; a slot or
// text that cannot be read comes back empty, never as a fault.
#pragma once

#include <cstdint>
#include <cstring>

#include "common/device_config_record.h"
#include "common/kpd_reader.h"
#include "common/section_reading.h"

namespace cfg_entries {

// Frees the table a field of the record held and hangs the new one there.
template <typename Row>
void ReplaceTable(Row*& field, Row* table) {
  Cfg_FreeBlock(field);
  field = table;
}

// Opens a record section and hangs a fresh table of count rows and the
// terminator row on field; the table, or null (field untouched) when the
// section is absent or its count is corrupt or no table could be made.
template <typename Row>
Row* OpenRecordTable(Kpd_File* file, LPCSTR name, Row*& field, Kpd_Descriptor* descriptor) {
  Kpd_SectionHeader header;
  if (!Cfg_OpenSection(file, name, &header, descriptor)) return nullptr;
  auto* rows = static_cast<Row*>(Cfg_AllocTable(file, descriptor->Count, sizeof(Row)));
  if (rows) ReplaceTable(field, rows);
  return rows;
}

// Offset held by slot i of the entry-offset table; 0 when the slot lies
// outside the file or the 32-bit offset space. Offset 0 is the file header,
// never an entry, so callers treat 0 as "nothing to read".
inline DWORD EntryOffset(Kpd_File* file, const Kpd_Descriptor& descriptor, int32_t i) {
  uint64_t slot = static_cast<uint64_t>(descriptor.EntryTable) + 4ull * static_cast<uint64_t>(i);
  if (i < 0 || slot > 0xFFFFFFFFull - 3) return 0;
  DWORD offset = 0;
  if (!Kpd_ReadDword(file, static_cast<DWORD>(slot), &offset)) return 0;
  return offset;
}

// The 8-bit text at offset into a KPD_STRINGA_SIZE buffer; empty when the
// offset is 0 or the text cannot be read.
inline void ReadKeyword(Kpd_File* file, DWORD offset, CHAR (&text)[KPD_STRINGA_SIZE]) {
  text[0] = 0;
  if (offset == 0 || !Kpd_ReadStringA(file, offset, text)) text[0] = 0;
}

// The UTF-16 text at offset; empty when the offset is 0 or the text is
// empty or unreadable.
inline void ReadText(Kpd_File* file, DWORD offset, WCHAR (&text)[KPD_STRINGW_CHARS]) {
  text[0] = 0;
  if (offset == 0 || !Kpd_ReadStringW(file, offset, text)) text[0] = 0;
}

// Keyword-list entry of slot i, its keyword cut to maxChars characters and
// its display text. False when the entry cannot be read.
inline bool ReadOptionEntry(Kpd_File* file, const Kpd_Descriptor& descriptor, int32_t i,
                            size_t maxChars, CHAR (&keyword)[KPD_STRINGA_SIZE],
                            WCHAR (&text)[KPD_STRINGW_CHARS]) {
  keyword[0] = 0;
  text[0] = 0;
  DWORD at = EntryOffset(file, descriptor, i);
  Kpd_OptionEntry entry = {};
  if (at == 0 || !Kpd_ReadRecord(file, at, &entry)) return false;
  ReadKeyword(file, entry.Keyword, keyword);
  if (maxChars < KPD_STRINGA_SIZE - 1) keyword[maxChars] = 0;
  ReadText(file, entry.DisplayText, text);
  return true;
}

// Copies an 8-bit field that may fill its source without a NUL into a
// destination of destinationSize bytes, cut and terminated.
inline void CopyTextField(CHAR* destination, size_t destinationSize, const CHAR* source,
                          size_t sourceSize) {
  if (destinationSize == 0) return;
  size_t n = 0;
  while (n + 1 < destinationSize && n < sourceSize && source[n]) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = 0;
}

}  // namespace cfg_entries
