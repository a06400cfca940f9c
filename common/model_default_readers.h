// Small readers of a section's default entry, shared by the fillers of the
// default private settings and of the default device-option block. Every
// reader answers false and leaves its output alone when the section is
// absent or its default entry cannot be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/device_config.h"
#include "common/kpd_reader.h"
#include "common/kpd_records.h"

namespace kpd_defaults {

// Size of the key buffers: the default keyword reader takes at most 127
// characters.
constexpr DWORD kKeySize = 128;

// The default record of a section read as recordSize bytes; false when the
// section or its default is missing, or the record is cut by the file's end.
bool ReadDefaultRecord(Kpd_File* file, LPCSTR sectionName, void* record, DWORD recordSize);
// The value of the default record of a section read as a Record
// (Kpd_ValueRecord, Kpd_MediaRecord or Kpd_TrayRecord of kpd_records.h).
template <typename Record>
bool RecordValue(Kpd_File* file, LPCSTR sectionName, int32_t* value) {
  Record record;
  if (!ReadDefaultRecord(file, sectionName, &record, sizeof(record))) return false;
  *value = static_cast<int32_t>(record.Value);
  return true;
}
// The keyword whose offset is the first dword of the default record.
bool RecordKeyword(Kpd_File* file, LPCSTR sectionName, CHAR (&keyword)[KPD_STRINGA_SIZE]);
// The default keyword (Kpd_GetDefaultEntryKey).
bool DefaultKey(Kpd_File* file, LPCSTR sectionName, CHAR (&key)[kKeySize]);

// The first row of a list (rows of rowSize bytes, at most capacity of them,
// 0 for no limit; the list ends at an empty keyword) whose keyword equals
// key, case ignored; null when none does.
const BYTE* FindRow(const BYTE* rows, size_t rowSize, size_t capacity, LPCSTR key);
// The value of the row that FindRow finds.
bool RowValue(const BYTE* rows, size_t rowSize, size_t capacity, LPCSTR key, int32_t* value);

// The default keyword of a section looked up in a list of the
// configuration record.
template <typename Row>
bool ConfigListDefault(Kpd_File* file, LPCSTR sectionName, const Row* list, int32_t* value) {
  if (!list) return false;
  CHAR key[kKeySize];
  if (!DefaultKey(file, sectionName, key)) return false;
  return RowValue(reinterpret_cast<const BYTE*>(list), sizeof(Row), 0, key, value);
}

// A length in tenths of a millimetre in thousandths of an inch, rounded.
inline int32_t TenthMmToThousandths(int64_t tenthMm) {
  return static_cast<int32_t>((tenthMm * 1000 + 127) / 254);
}

// Stores the low bytes of value into a field of width bytes at at.
inline void StoreLow(void* at, int32_t value, size_t width) {
  // Little-endian: the low bytes come first.
  std::memcpy(at, &value, width);
}

}  // namespace kpd_defaults
