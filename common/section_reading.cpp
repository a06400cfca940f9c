// The steps the section parsers of the device configuration record share.
#include "common/section_reading.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/win_base.h"

// GPTR memory is fixed and zero-filled: the handle returned is the pointer itself, so
// Cfg_FreeBlock can pass it straight to GlobalFree, and Cfg_AllocTable gets its terminator row
// without writing it.
void* Cfg_AllocBlock(size_t bytes) {
  return GlobalAlloc(GPTR, bytes);
}

void Cfg_FreeBlock(void* block) {
  if (block) GlobalFree(block);
}

DWORD Cfg_OpenSection(Kpd_File* file, LPCSTR name, Kpd_SectionHeader* header,
                      Kpd_Descriptor* descriptor) {
  if (!file || !header || !descriptor) return 0;
  std::memset(header, 0, sizeof(*header));
  std::memset(descriptor, 0, sizeof(*descriptor));
  DWORD at = Kpd_FindSection(file, name);
  if (!Kpd_ReadSectionHeader(file, at, header)) return 0;
  // The descriptor lies directly behind the section header, so its offset is derived from the
  // header's and not looked up.
  if (!Kpd_ReadDescriptor(file, at + KPD_SECTION_HEADER_SIZE, descriptor)) return 0;
  return at;
}

namespace {

// Rows of Row behind the row table that slot 0 of the section's entry-offset
// table leads to.
template <typename Row>
bool ForEachRow(Kpd_File* file, LPCSTR section,
                const std::function<bool(const CHAR* keyword, const CHAR* value)>& visit) {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, section, &header, &descriptor)) return false;
  DWORD tableAt = 0;
  // EntryTable is a file offset. The one DWORD read there is slot 0, itself the offset of the row
  // table; 0 means there is no table.
  if (!Kpd_ReadDword(file, descriptor.EntryTable, &tableAt) || tableAt == 0) return false;
  Kpd_RowTable table = {};
  if (!Kpd_ReadBytes(file, tableAt, sizeof(table), &table)) return false;
  if (!Kpd_CountFits(file, table.RowCount, sizeof(Row))) return false;
  for (DWORD i = 0; i < table.RowCount; ++i) {
    // The sum is made in 64 bits so that a large FirstRow cannot wrap to the start of the file:
    // 0xFFFFFFF0 plus one 64-byte row gives 0x100000030, which ends the walk, where 32 bits would
    // give 0x30.
    uint64_t at = table.FirstRow + static_cast<uint64_t>(i) * sizeof(Row);
    Row row = {};
    if (at > 0xFFFFFFFFu || !Kpd_ReadBytes(file, static_cast<DWORD>(at), sizeof(row), &row)) break;
    CHAR keyword[sizeof(row.Keyword) + 1];
    CHAR value[sizeof(row.Value) + 1];
    Kpd_CopyField(keyword, row.Keyword, sizeof(row.Keyword));
    Kpd_CopyField(value, row.Value, sizeof(row.Value));
    if (!visit(keyword, value)) break;
  }
  // True says that the section was opened and its count accepted, not that every row was visited:
  // a stop by visit and an unreadable row end here too.
  return true;
}

}  // namespace

bool Cfg_ForEachValueRow(Kpd_File* file, LPCSTR section,
                         const std::function<bool(const CHAR* keyword, const CHAR* value)>& visit) {
  return ForEachRow<Kpd_ValueRow>(file, section, visit);
}

bool Cfg_ForEachLongValueRow(
    Kpd_File* file, LPCSTR section,
    const std::function<bool(const CHAR* keyword, const CHAR* value)>& visit) {
  return ForEachRow<Kpd_LongValueRow>(file, section, visit);
}

bool Cfg_ReadLongValue(Kpd_File* file, LPCSTR section, LPCSTR key, CHAR* destination, size_t size) {
  if (!destination || size == 0) return false;
  destination[0] = 0;
  bool found = false;
  Cfg_ForEachLongValueRow(file, section, [&](const CHAR* keyword, const CHAR* value) {
    if (!Kpd_KeywordEquals(keyword, key)) return true;
    lstrcpynA(destination, value, static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
    found = true;
    // Going on after a match lets a later row with the same keyword overwrite the text, which is
    // why the last one wins.
    return true;
  });
  return found;
}

bool Cfg_ReadVendorName(Kpd_File* file, LPWSTR destination, size_t chars) {
  if (!destination || chars == 0) return false;
  CHAR value[sizeof(Kpd_LongValueRow::Value) + 1];
  if (!Cfg_ReadLongValue(file, "RegistryKeySetting", "VendorName", value, sizeof value))
    return false;
  std::u16string wide(sizeof value, u'\0');
  // Length -1 converts the terminator as well, so wide.c_str() ends where the name ends. The
  // destination is written only after this has succeeded.
  int n = MultiByteToWideChar(CP_ACP, 0, value, -1, wide.data(), static_cast<int>(wide.size()));
  if (n <= 0) return false;
  lstrcpynW(destination, wide.c_str(), static_cast<int>(chars > 0x7FFFFFFF ? 0x7FFFFFFF : chars));
  return true;
}

void* Cfg_AllocTable(const Kpd_File* file, int32_t count, size_t rowSize, size_t entryBytes) {
  if (rowSize == 0) return nullptr;
  if (count < 0) count = 0;
  if (!Kpd_CountFits(file, count, entryBytes)) return nullptr;
  // The sum is 64-bit, so neither the extra row nor the product can wrap a 32-bit size_t before
  // the limit below is tested. Three rows of 40 bytes take 160, the last 40 staying zero as the
  // terminator.
  uint64_t bytes = (static_cast<uint64_t>(count) + 1) * rowSize;
  if (bytes > SIZE_MAX / 4) return nullptr;
  return Cfg_AllocBlock(static_cast<size_t>(bytes));
}

void Cfg_SetRowHead(Cfg_OptionRow* row, uint32_t rowSize, LPCSTR keyword, int32_t value) {
  if (!row) return;
  row->RowSize = rowSize;
  // Clearing the whole field leaves no old characters behind a shorter keyword, and a null keyword
  // gives an empty one.
  std::memset(row->Keyword, 0, sizeof(row->Keyword));
  if (keyword) lstrcpynA(row->Keyword, keyword, sizeof(row->Keyword));
  row->Value = value;
  row->IconFlag = 0;
  row->IconId = CFG_ROW_ICON_ID;
}

void Cfg_CopyText(WCHAR* field, size_t chars, LPCWSTR text) {
  if (!field || chars == 0) return;
  size_t n = 0;
  // The last character is kept for the terminator: "ABCDE" into a field of 4 becomes "ABC". Null
  // text writes the terminator alone, and what lies behind it is left as it was.
  if (text)
    for (; n + 1 < chars && text[n]; ++n) field[n] = text[n];
  field[n] = 0;
}
