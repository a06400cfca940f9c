// The steps every section parser of the device configuration record shares:
// finding a section, walking its name/value rows, allocating tables and
// blocks the record owns, and filling a row's head and texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "common/device_config_record.h"
#include "common/kpd_reader.h"
#include "platform/win_types.h"

// Finds the section and reads its header and descriptor; the header offset,
// or 0 when the section is absent or cannot be read.
DWORD Cfg_OpenSection(Kpd_File* file, LPCSTR name, Kpd_SectionHeader* header,
                      Kpd_Descriptor* descriptor);
// Walks the 64-byte keyword/value rows of a name/value section in file order
// (slot 0 of its entry-offset table leads to the row table), handing both
// texts terminated even when they fill their fields; visit answers false to
// stop. False when the section is absent or its row count cannot lie in the
// file (a corrupt section counts as absent); a row that cannot be read ends
// the walk.
bool Cfg_ForEachValueRow(Kpd_File* file, LPCSTR section,
                         const std::function<bool(const CHAR* keyword, const CHAR* value)>& visit);
// The same walk over the 288-byte rows of the sections with long values
// (Kpd_LongValueRow).
bool Cfg_ForEachLongValueRow(
    Kpd_File* file, LPCSTR section,
    const std::function<bool(const CHAR* keyword, const CHAR* value)>& visit);
// The value of the last row whose keyword is `key` (case ignored) in a
// section of long values, cut to size - 1 bytes; false, with an empty
// destination, when there is none.
bool Cfg_ReadLongValue(Kpd_File* file, LPCSTR section, LPCSTR key, CHAR* destination, size_t size);
// The maker name that leads the per-user registry paths: the VendorName of
// section RegistryKeySetting, converted from the ANSI code page and cut to
// chars - 1 characters. False, leaving the destination alone, when the
// file gives none.
bool Cfg_ReadVendorName(Kpd_File* file, LPWSTR destination, size_t chars);
// A zero-filled table of count rows and the terminator row (count 0 or less
// gives the terminator alone). Null when the block cannot be allocated, or
// when count entries of entryBytes each could not lie in the file: such a
// count is corrupt and the section is treated as absent.
void* Cfg_AllocTable(const Kpd_File* file, int32_t count, size_t rowSize,
                     size_t entryBytes = sizeof(DWORD));
// Zero-filled block owned by the record (freed by Cfg_FreeDeviceConfig when
// it hangs on one of the record's pointers).
void* Cfg_AllocBlock(size_t bytes);
void Cfg_FreeBlock(void* block);
// Sets a filled row's head: its size, the keyword cut to 31 characters, the
// value and the default icon id.
void Cfg_SetRowHead(Cfg_OptionRow* row, uint32_t rowSize, LPCSTR keyword, int32_t value);
// Copies UTF-16 text into a field of chars characters, cut and terminated.
void Cfg_CopyText(WCHAR* field, size_t chars, LPCWSTR text);
