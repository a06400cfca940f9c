// Device information, machine variants, resolutions, language and the limits
// of the numeric settings.
#include "common/devinfo_sections.h"

#include <cstring>

#include "common/kpd_reader.h"
#include "common/section_reading.h"

namespace {

#pragma pack(push, 1)
// An entry of the Resolution section.
struct Kpd_ResolutionRecord {
  // Keyword and DisplayText are file offsets of strings, with 0 for none; Cfg_ParseResolution
  // reads the strings separately.
  DWORD Keyword;
  DWORD Unused4;
  DWORD DisplayText;
  BYTE Unused12[8];
  uint16_t Horizontal;
  uint16_t Unused22;
  uint16_t Vertical;
  uint16_t Unused26;
  uint16_t Combined;
  uint16_t Unused30;
  uint32_t Depth;  // 1: one bit per pixel
};
#pragma pack(pop)
// The record is read from the file as one block, so these offsets pin the fields to their places
// in it; a changed field type would otherwise shift the later ones unnoticed.
static_assert(sizeof(Kpd_ResolutionRecord) == 36 &&
              offsetof(Kpd_ResolutionRecord, Horizontal) == 20 &&
              offsetof(Kpd_ResolutionRecord, Vertical) == 24 &&
              offsetof(Kpd_ResolutionRecord, Combined) == 28 &&
              offsetof(Kpd_ResolutionRecord, Depth) == 32);

// Counts of the MachineInfo section are 16-bit numbers.
constexpr uint32_t kMaxMachineInfoCount = 0xFFFF;
// A 32-byte name, the item count at 32 and the file offset of the first item at 36.
constexpr size_t kMachineInfoRecordSize = 40;
// A 32-byte key followed by a 128-byte value.
constexpr size_t kMachineInfoItemSize = 160;

// Zoom limits when the file gives none that make sense (percent).
constexpr int32_t kZoomMaxFallback = 400;
constexpr int32_t kZoomMinFallback = 25;

bool Is(const char* value, const char* name) {
  return Kpd_KeywordEquals(value, name);
}

// A text field of fieldSize bytes from a source field that may lack its NUL,
// cut so that the field keeps its NUL.
void CopyCut(CHAR* field, size_t fieldSize, const BYTE* source, size_t sourceSize) {
  // Clearing the whole field first supplies the NUL and leaves no old bytes behind the text. A
  // 32-byte source without a NUL going into a 32-byte field gives 31 characters.
  std::memset(field, 0, fieldSize);
  size_t n = 0;
  while (n < sourceSize && n + 1 < fieldSize && source[n]) ++n;
  std::memcpy(field, source, n);
}

uint32_t U32At(const BYTE* bytes) {
  uint32_t v;
  // Copied rather than cast, because the bytes need not be aligned for a 32-bit read.
  std::memcpy(&v, bytes, 4);
  return v;
}

// Handles one row at a time. An unknown keyword changes nothing, a setting without a row keeps its
// earlier value, and when a keyword is repeated the last row wins.
void ApplyDevInfoRow(Cfg_DeviceConfig* config, const char* keyword, const char* value) {
  if (Is(keyword, "PrintRatePPM")) {
    config->PrintRatePPM = Kpd_ParseInt(value);
  } else if (Is(keyword, "PrintRate")) {
    config->PrintRate = Kpd_ParseInt(value);
  } else if (Is(keyword, "PrintRateUnit")) {
    // 1 also covers units that are not recognised, not just one particular keyword.
    config->PrintRateUnit = Is(value, "CPS") ? 2 : Is(value, "LPM") ? 3 : Is(value, "IPM") ? 4 : 1;
  } else if (Is(keyword, "MachineEncryption")) {
    // A row with any other value gives 2; without a row the field is left alone, so the two cases
    // can differ.
    config->MachineEncryption = Is(value, "AES") ? 1 : 2;
  } else if (Is(keyword, "dmColor")) {
    config->DevColorMode = Is(value, "DMCOLOR_COLOR") ? 1 : 2;
  } else if (Is(keyword, "Staple")) {
    config->DevInfoStaple = Is(value, "TRUE") ? 1 : 0;
  } else if (Is(keyword, "ColorDevice")) {
    config->ColorDevice = Is(value, "TRUE") ? 1 : 0;
  } else if (Is(keyword, "PDLType")) {
    // Cleared first, so that a value with fewer than two numbers cannot leave part of an earlier
    // pair.
    config->PDLTypeMajor = 0;
    config->PDLTypeMinor = 0;
    Kpd_ParseIntPair(value, &config->PDLTypeMajor, &config->PDLTypeMinor);
  } else if (Is(keyword, "PrintableWidth")) {
    config->PrintableWidth = Kpd_ParseInt(value);
  }
}

// Items are released before the table that holds their pointers. Pointer and count are reset
// together, so a second call returns at once.
void FreeMachineInfo(Cfg_DeviceConfig* config) {
  if (!config->MachineInfo) return;
  for (uint32_t i = 0; i < config->MachineInfoCount; ++i)
    Cfg_FreeBlock(config->MachineInfo[i].Items);
  Cfg_FreeBlock(config->MachineInfo);
  config->MachineInfo = nullptr;
  config->MachineInfoCount = 0;
}

// The items of one machine variant: count + 1 rows, the last zero. A count
// that is not a 16-bit number or that the file cannot hold reads as no items.
void ReadMachineItems(Kpd_File* file, uint32_t count, DWORD firstItem, Cfg_MachineInfoRow* row) {
  if (count > kMaxMachineInfoCount || !Kpd_CountFits(file, count, kMachineInfoItemSize)) count = 0;
  auto* items = static_cast<Cfg_MachineInfoItem*>(
      Cfg_AllocBlock((size_t{count} + 1) * sizeof(Cfg_MachineInfoItem)));
  if (!items) return;  // the row keeps no items; its count says so
  row->Items = items;
  // The count includes the end row: three items give 4, and a variant without items gives 1. Loops
  // over real items must stop one earlier.
  row->ItemCount = count + 1;
  for (uint32_t j = 0; j < count; ++j) {
    // Worked out in 64 bits so that an offset past 4 GB is noticed: 0xFFFFFF80 + 160 is
    // 0x100000020, which in 32 bits would wrap to 0x20 and read from the start of the file.
    uint64_t at = firstItem + uint64_t{j} * kMachineInfoItemSize;
    if (at > 0xFFFFFFFFu) break;
    BYTE item[kMachineInfoItemSize] = {};
    // The items read so far are kept and the rest stay blank, while ItemCount still gives the full
    // number of rows.
    if (!Kpd_ReadBytes(file, static_cast<DWORD>(at), sizeof(item), item)) break;
    CopyCut(items[j].Key, sizeof(items[j].Key), item, 32);
    CopyCut(items[j].Value, sizeof(items[j].Value), item + 32, 128);
  }
}

// Range parsers whose section may be absent: the fields are written only
// when the section exists.
template <typename Field>
void ReadOwnRange(Kpd_File* file, Cfg_DeviceConfig* config, LPCSTR section,
                  Field Cfg_DeviceConfig::*maximum, Field Cfg_DeviceConfig::*minimum) {
  if (!file || !config) return;
  DWORD values[3];
  // Returning here keeps whatever limits the configuration already had, unlike ReadStoredRange,
  // which overwrites them with 0.
  if (!Cfg_ReadRange(section, values, file)) return;
  config->*maximum = static_cast<Field>(values[0]);
  config->*minimum = static_cast<Field>(values[1]);
}

// Range parsers that store the result whether or not the section exists;
// adjust is applied to both values.
void ReadStoredRange(Kpd_File* file, Cfg_DeviceConfig* config, LPCSTR section,
                     int32_t Cfg_DeviceConfig::*maximum, int32_t Cfg_DeviceConfig::*minimum,
                     int32_t (*adjust)(int32_t) = nullptr) {
  if (!config) return;
  // The zeros are the result when there is no file or no section.
  DWORD values[3] = {};
  if (file) Cfg_ReadRange(section, values, file);
  // Taken as signed, so that 0xFFFFFFFF counts as -1 and adjust can recognise it as negative.
  int32_t max = static_cast<int32_t>(values[0]);
  int32_t min = static_cast<int32_t>(values[1]);
  if (adjust) {
    max = adjust(max);
    min = adjust(min);
  }
  config->*maximum = max;
  // A null minimum means that the section has no lower limit to store, as for Chapter.
  if (minimum) config->*minimum = min;
}

// Zero passes unchanged, so a missing section still gives 0 and not 1.
int32_t NegativeToOne(int32_t value) {
  return value < 0 ? 1 : value;
}

}  // namespace

// Fills values with the maximum first and the minimum second, as the callers here use them; the
// third number is not used by them. The array is cleared before the other checks, so a missing
// section leaves three zeros.
int Cfg_ReadRange(LPCSTR section, DWORD values[3], Kpd_File* file) {
  if (!values) return 0;
  values[0] = values[1] = values[2] = 0;
  if (!file || !section) return 0;
  Kpd_SectionHeader header;
  DWORD at = Kpd_FindSection(file, section);
  if (!Kpd_ReadSectionHeader(file, at, &header)) return 0;
  // The range record lies at a fixed distance from the start of the section, so no descriptor or
  // entry table is involved.
  Kpd_ReadTripleRecord(file, at + KPD_RANGE_RECORD_OFFSET, values);
  return 1;
}

void Cfg_ParseDevInfo(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!file || !config) return;
  Cfg_ForEachValueRow(file, "DevInfo", [config](const CHAR* keyword, const CHAR* value) {
    if (keyword[0]) ApplyDevInfoRow(config, keyword, value);
    return true;
  });
}

void Cfg_ParseMachineInfo(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!file || !config) return;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "MachineInfo", &header, &descriptor)) return;
  // A negative count is taken as 0. That is not the same as an absent section: the old table is
  // replaced by one holding just the end row.
  uint32_t count = descriptor.Count > 0 ? static_cast<uint32_t>(descriptor.Count) : 0;
  // A row count the file cannot hold, or beyond 16 bits, is corrupt: the
  // section counts as absent.
  if (count > kMaxMachineInfoCount || !Kpd_CountFits(file, count, sizeof(DWORD))) return;

  DWORD* offsets = nullptr;
  if (count) {
    offsets = static_cast<DWORD*>(Cfg_AllocBlock(size_t{count} * sizeof(DWORD)));
    if (!offsets) return;
    // The byte count cannot overflow, since at most 65535 entries of 4 bytes make 262140.
    if (!Kpd_ReadBytes(file, descriptor.EntryTable, count * sizeof(DWORD), offsets)) {
      Cfg_FreeBlock(offsets);
      return;
    }
  }
  auto* rows = static_cast<Cfg_MachineInfoRow*>(
      Cfg_AllocBlock((size_t{count} + 1) * sizeof(Cfg_MachineInfoRow)));
  if (!rows) {
    Cfg_FreeBlock(offsets);
    return;
  }
  // The old table is given up only now, after the steps that can return early, so a failure above
  // leaves the configuration as it was.
  FreeMachineInfo(config);
  config->MachineInfo = rows;
  // Counts the end row too, and FreeMachineInfo relies on this number to walk the table.
  config->MachineInfoCount = count + 1;

  for (uint32_t i = 0; i < count; ++i) {
    BYTE record[kMachineInfoRecordSize] = {};
    // An entry without an offset or that cannot be read leaves its row blank but in place, so row
    // i still belongs to entry i of the file.
    if (!offsets[i] || !Kpd_ReadBytes(file, offsets[i], sizeof(record), record)) continue;
    CopyCut(rows[i].Name, sizeof(rows[i].Name), record, 32);
    ReadMachineItems(file, U32At(record + 32), U32At(record + 36), &rows[i]);
  }
  Cfg_FreeBlock(offsets);
}

void Cfg_ParseResolution(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!file || !config) return;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "Resolution", &header, &descriptor)) return;
  auto* rows = static_cast<Cfg_ResolutionRow*>(
      Cfg_AllocTable(file, descriptor.Count, sizeof(Cfg_ResolutionRow)));
  if (!rows) return;

  int32_t filled = 0;
  // The index outlives the loop because the row it stops at becomes the end row, also when the
  // loop is left early.
  for (; filled < descriptor.Count; ++filled) {
    Cfg_ResolutionRow& row = rows[filled];
    // Set before anything can skip the entry, so that a skipped row carries its size as well.
    row.Head.RowSize = sizeof(row);
    uint64_t slotAt = descriptor.EntryTable + uint64_t(filled) * sizeof(DWORD);
    // The same 64-bit guard as for machine items: a slot beyond 32 bits ends the table instead of
    // wrapping around.
    if (slotAt > 0xFFFFFFFFu) break;
    DWORD at = 0;
    Kpd_ReadDword(file, static_cast<DWORD>(slotAt), &at);
    Kpd_ResolutionRecord record = {};
    if (!at || !Kpd_ReadRecord(file, at, &record)) continue;

    CHAR keyword[KPD_STRINGA_SIZE] = {};
    // A failed read may leave part of a string, so the keyword is emptied.
    if (record.Keyword && !Kpd_ReadStringA(file, record.Keyword, keyword)) keyword[0] = 0;
    Cfg_SetRowHead(&row.Head, sizeof(row), keyword, filled);
    WCHAR text[KPD_STRINGW_CHARS];
    if (record.DisplayText && Kpd_ReadStringW(file, record.DisplayText, text))
      Cfg_CopyText(row.Text, 32, text);
    row.Horizontal = record.Horizontal;
    row.Vertical = record.Vertical;
    row.Combined = record.Combined;
    // Just two depths come out: 1 stays 1, and any other number, 0 included, becomes 24.
    row.BitsPerPixel = record.Depth == 1 ? 1 : 24;
  }
  rows[filled].Head.RowSize = sizeof(Cfg_ResolutionRow);

  // Swapped in when the new table is complete; a missing section or failed allocation returns
  // earlier and keeps the old one.
  Cfg_FreeBlock(config->Resolution);
  config->Resolution = rows;
}

void Cfg_ParseCountry(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!file || !config) return;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "Country", &header, &descriptor)) return;
  DWORD blockAt = 0;
  // Two steps lead to the number: the first slot of the entry table holds the offset of a block,
  // and the block starts with the country. A zero or unreadable link on the way leaves Country
  // unchanged.
  if (!descriptor.EntryTable || !Kpd_ReadDword(file, descriptor.EntryTable, &blockAt) || !blockAt)
    return;
  BYTE block[8] = {};
  // All 8 bytes must be readable, although just the first 4 are used.
  if (!Kpd_ReadBytes(file, blockAt, sizeof(block), block)) return;
  config->Country = static_cast<int32_t>(U32At(block));
}

// ---- numeric ranges ----

void Cfg_ParseCopies(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadOwnRange(file, config, "Copies", &Cfg_DeviceConfig::CopiesMax, &Cfg_DeviceConfig::CopiesMin);
}

void Cfg_ParseNME_StartNumber(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  // DateTimePage_DlgType has to be set before this runs, because it picks the section. Both
  // sections fill the same two fields.
  LPCSTR section = config->DateTimePage_DlgType == 3 ? "NME2_StartNumber" : "NME_StartNumber";
  ReadOwnRange(file, config, section, &Cfg_DeviceConfig::NMEStartNumberMax,
               &Cfg_DeviceConfig::NMEStartNumberMin);
}

void Cfg_ParseCM_CornerLength(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadOwnRange(file, config, "CM_CornerLength", &Cfg_DeviceConfig::CMCornerLengthMax,
               &Cfg_DeviceConfig::CMCornerLengthMin);
}
void Cfg_ParseCM_OffsetX(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadOwnRange(file, config, "CM_OffsetX", &Cfg_DeviceConfig::CMOffsetXMax,
               &Cfg_DeviceConfig::CMOffsetXMin);
}
void Cfg_ParseCM_OffsetY(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadOwnRange(file, config, "CM_OffsetY", &Cfg_DeviceConfig::CMOffsetYMax,
               &Cfg_DeviceConfig::CMOffsetYMin);
}

// Without the section both density limits become 0, so code using them must be ready for an empty
// range.
void Cfg_ParseDnst_Density(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadStoredRange(file, config, "Dnst_Density", &Cfg_DeviceConfig::DnstDensityMax,
                  &Cfg_DeviceConfig::DnstDensityMin);
}
void Cfg_ParseColAdj_Brightness(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadStoredRange(file, config, "ColAdj_Brightness", &Cfg_DeviceConfig::ColAdjBrightnessMax,
                  &Cfg_DeviceConfig::ColAdjBrightnessMin);
}
void Cfg_ParseColAdj_Contrast(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadStoredRange(file, config, "ColAdj_Contrast", &Cfg_DeviceConfig::ColAdjContrastMax,
                  &Cfg_DeviceConfig::ColAdjContrastMin);
}
void Cfg_ParseDPE_PageNumStartPage(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadStoredRange(file, config, "DPE_PageNumStartPage", &Cfg_DeviceConfig::DPEPageNumStartPageMax,
                  &Cfg_DeviceConfig::DPEPageNumStartPageMin);
}
void Cfg_ParseDPE_PageNumStartNum(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadStoredRange(file, config, "DPE_PageNumStartNum", &Cfg_DeviceConfig::DPEPageNumStartNumMax,
                  &Cfg_DeviceConfig::DPEPageNumStartNumMin);
}
void Cfg_ParseCPE_StartNumber(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadStoredRange(file, config, "CPE_StartNumber", &Cfg_DeviceConfig::CPEStartNumberMax,
                  &Cfg_DeviceConfig::CPEStartNumberMin);
}
void Cfg_ParsePerPageNumber(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadStoredRange(file, config, "PerPageNumber", &Cfg_DeviceConfig::PerPageNumberMax,
                  &Cfg_DeviceConfig::PerPageNumberMin);
}
void Cfg_ParseChapter(Kpd_File* file, Cfg_DeviceConfig* config) {
  // Stores the maximum alone; there is no minimum field for it.
  ReadStoredRange(file, config, "Chapter", &Cfg_DeviceConfig::ChapterMax, nullptr);
}

void Cfg_ParseZoom(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  DWORD values[3] = {};
  if (file) Cfg_ReadRange("Zoom", values, file);
  auto max = static_cast<int32_t>(values[0]);
  auto min = static_cast<int32_t>(values[1]);
  // Each limit falls back on its own: 0 and 50 in the file give 400 and 50, and a missing section
  // gives 400 and 25. Negative numbers are replaced as well.
  config->ZoomMax = max <= 0 ? kZoomMaxFallback : max;
  config->ZoomMin = min <= 0 ? kZoomMinFallback : min;
}

void Cfg_ParsePIFInsertPage(Kpd_File* file, Cfg_DeviceConfig* config) {
  // NegativeToOne works on each limit separately: -1 and 0 in the file are stored as 1 and 0.
  ReadStoredRange(file, config, "PIFInsertPage", &Cfg_DeviceConfig::PIFInsertPageMax,
                  &Cfg_DeviceConfig::PIFInsertPageMin, NegativeToOne);
}
void Cfg_ParsePIBInsertPage(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadStoredRange(file, config, "PIBInsertPage", &Cfg_DeviceConfig::PIBInsertPageMax,
                  &Cfg_DeviceConfig::PIBInsertPageMin, NegativeToOne);
}
void Cfg_ParsePerPageListPIInsert(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadStoredRange(file, config, "PerPageListPIInsert", &Cfg_DeviceConfig::PerPageListPIInsertMax,
                  &Cfg_DeviceConfig::PerPageListPIInsertMin, NegativeToOne);
}
void Cfg_ParsePerPageListCaptionSize(Kpd_File* file, Cfg_DeviceConfig* config) {
  ReadStoredRange(file, config, "PerPageListCaptionSize",
                  &Cfg_DeviceConfig::PerPageListCaptionSizeMax,
                  &Cfg_DeviceConfig::PerPageListCaptionSizeMin, NegativeToOne);
}
