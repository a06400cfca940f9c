// Parsers of the paper-size sections: PaperSize, OutPaperSize,
// TabPaperPaperSize, the per-page output-size and cover-size lists, the
// user-size limit sections and PaperSizeFigure.
#include "common/paper_sections.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/kpd_records.h"
#include "common/section_entries.h"
#include "common/section_reading.h"
#include "platform/win_base.h"

using cfg_entries::CopyTextField;
using cfg_entries::EntryOffset;
using cfg_entries::OpenRecordTable;
using cfg_entries::ReadKeyword;
using cfg_entries::ReadOptionEntry;
using cfg_entries::ReadText;
using cfg_entries::ReplaceTable;

namespace {

#pragma pack(push, 1)
// On-file layout of one TabPaperPaperSize entry, seven packed four-byte fields that
// Cfg_ParseTabPaperPaperSize reads in one piece. Field order and sizes therefore have to match the
// file. Keyword and DisplayName are not text themselves: ReadKeyword and ReadText turn them into
// text with the help of the open file. Unused4 is there only to keep the later fields at their
// offsets.
struct Kpd_TabPaperRecord {
  DWORD Keyword;
  DWORD Unused4;
  DWORD DisplayName;
  uint32_t PaperId;
  uint32_t Width;
  uint32_t Length;
  uint32_t BodyWidth;
};
#pragma pack(pop)
static_assert(sizeof(Kpd_TabPaperRecord) == 28);

// Longest keyword the per-page lists compare.
constexpr size_t kListKeywordChars = 127;

// The list is a fixed six entries; a larger count from the file would send
// readers of the row past it.
uint32_t ResolutionCount(uint32_t count) {
  // A count of 9 comes back as 6, and 0 stays 0, which makes the callers skip copying the list.
  return std::min<uint32_t>(count, CFG_PAPER_RESOLUTIONS);
}

// Turns one PaperSize record into its table row, and for the user size also into the model-wide
// limits in config. Parts guarded by a count or flag are written only when that guard is not 0;
// otherwise the row keeps what it held when the table was opened.
void FillPaperRow(Kpd_File* file, Cfg_DeviceConfig* config, const Kpd_PaperRecord& record,
                  Cfg_PaperSizeRow& row) {
  CHAR keyword[KPD_STRINGA_SIZE];
  ReadKeyword(file, record.Keyword, keyword);
  // The paper id becomes the row's head value, the number that id lookups compare, while the
  // keyword is what aliases refer to.
  Cfg_SetRowHead(&row.Head, sizeof(Cfg_PaperSizeRow), keyword,
                 static_cast<int32_t>(record.PaperId));

  WCHAR text[KPD_STRINGW_CHARS];
  ReadText(file, record.DisplayName, text);
  // Slots 0 and 1 share the first text and slots 2 and 3 the second. Both copies have to be made
  // before the next ReadText, because it reuses the same buffer.
  Cfg_CopyText(row.DisplayName[0], std::size(row.DisplayName[0]), text);
  Cfg_CopyText(row.DisplayName[1], std::size(row.DisplayName[1]), text);
  ReadText(file, record.SecondDisplayName, text);
  Cfg_CopyText(row.DisplayName[2], std::size(row.DisplayName[2]), text);
  Cfg_CopyText(row.DisplayName[3], std::size(row.DisplayName[3]), text);

  // One byte more than the record's field, so that a name filling the whole field still has room
  // for its terminator.
  CHAR name[sizeof(record.NameText) + 1];
  Kpd_CopyField(name, record.NameText, sizeof(record.NameText));
  Cfg_SplitNameText(name, row.Name, sizeof(row.Name), row.NameAfterComma,
                    sizeof(row.NameAfterComma));

  row.Width = record.Width;
  row.Length = record.Length;
  // The count is limited before it is stored, so readers can loop up to it without leaving the
  // array. The copy takes the whole array whatever the count is, so entries past the count carry
  // no meaning.
  row.ResolutionCount = ResolutionCount(record.ResolutionCount);
  if (row.ResolutionCount)
    std::memcpy(row.Resolutions, record.Resolutions, sizeof(row.Resolutions));
  // The first value doubles as a switch: the other two are taken over only when it is not 0.
  row.Extra[0] = record.Extra[0];
  if (record.Extra[0]) {
    row.Extra[1] = record.Extra[1];
    row.Extra[2] = record.Extra[2];
  }
  if (record.MarginFlag) std::memcpy(row.Margins, record.Margins, sizeof(row.Margins));
  if (record.ResolutionMarginFlag)
    std::memcpy(row.ResolutionMargins, record.ResolutionMargins, sizeof(row.ResolutionMargins));
  if (record.BlockCFlag) std::memcpy(row.BlockC, record.BlockC, sizeof(row.BlockC));
  // The flags are stored as well, so that a reader can tell margins that are really 0 from margins
  // the record does not give.
  row.MarginFlag = record.MarginFlag;
  row.ResolutionMarginFlag = record.ResolutionMarginFlag;
  row.BlockCFlag = record.BlockCFlag;

  std::memcpy(row.AliasValues, record.AliasValues, sizeof(row.AliasValues));
  CopyTextField(row.AliasKeyword, sizeof(row.AliasKeyword), record.AliasKeyword,
                sizeof(record.AliasKeyword));
  std::memcpy(row.AliasValues2, record.AliasValues2, sizeof(row.AliasValues2));
  // The alias text is kept twice: whole in AliasText, and split at its comma into AliasName and
  // AliasNameAfterComma. The local copy also serves the AliasFlag test below.
  CHAR alias[sizeof(record.AliasText) + 1];
  Kpd_CopyField(alias, record.AliasText, sizeof(record.AliasText));
  CopyTextField(row.AliasText, sizeof(row.AliasText), alias, sizeof(alias));
  Cfg_SplitNameText(alias, row.AliasName, sizeof(row.AliasName), row.AliasNameAfterComma,
                    sizeof(row.AliasNameAfterComma));
  row.AliasResolutionCount = ResolutionCount(record.AliasResolutionCount);
  if (row.AliasResolutionCount)
    std::memcpy(row.AliasResolutions, record.AliasResolutions, sizeof(row.AliasResolutions));
  std::memcpy(row.AliasParameters, record.AliasParameters, sizeof(row.AliasParameters));
  // The alias counts only when it is complete: keyword, all three leading values and text. Values
  // of 2100, 0 and 5, for instance, give flag 0 even with keyword and text present.
  // Cfg_ResolvePaperAlias relies on this flag to pass over rows that stand in for no other paper.
  row.AliasFlag = (row.AliasKeyword[0] && record.AliasValues[0] && record.AliasValues[1] &&
                   record.AliasValues[2] && alias[0])
                      ? 1
                      : 0;

  CopyTextField(row.SecondAliasKeyword, sizeof(row.SecondAliasKeyword), record.SecondAliasKeyword,
                sizeof(record.SecondAliasKeyword));
  std::memcpy(row.SecondAliasValues, record.SecondAliasValues, sizeof(row.SecondAliasValues));
  row.SecondAliasResolutionCount = ResolutionCount(record.SecondAliasResolutionCount);
  if (row.SecondAliasResolutionCount)
    std::memcpy(row.SecondAliasResolutions, record.SecondAliasResolutions,
                sizeof(row.SecondAliasResolutions));
  CopyTextField(row.SecondAliasText, sizeof(row.SecondAliasText), record.SecondAliasText,
                sizeof(record.SecondAliasText));
  // Same completeness rule for the second alias part, which DMode_GetOutPaperInfo needs for model
  // papers. It is independent of AliasFlag, so a row can have either part, both or neither.
  row.SecondAliasFlag =
      (row.SecondAliasKeyword[0] && record.SecondAliasValues[0] && record.SecondAliasValues[1] &&
       record.SecondAliasValues[2] && row.SecondAliasText[0])
          ? 1
          : 0;

  // The user size carries the model's limits and margins for every custom
  // size, not a paper of its own.
  if (Kpd_KeywordEquals(keyword, "UserPaper")) {
    // In this record Width and Length are the smallest allowed size, and the separate Max fields
    // give the largest. The row itself has already been filled, so its own Width and Length hold
    // the minimum too.
    config->UserPaperMinWidth = static_cast<int32_t>(record.Width);
    config->UserPaperMinLength = static_cast<int32_t>(record.Length);
    config->UserPaperMaxWidth = static_cast<int32_t>(record.MaxWidth);
    config->UserPaperMaxLength = static_cast<int32_t>(record.MaxLength);
    // Without the flag the margins already in config stay as they are; they are not reset to 0.
    if (record.MarginFlag)
      std::memcpy(config->UserPaperMargins, record.Margins, sizeof(config->UserPaperMargins));
    if (record.ResolutionMarginFlag)
      std::memcpy(config->UserPaperResolutionMargins, record.ResolutionMargins,
                  sizeof(config->UserPaperResolutionMargins));
    if (record.BlockCFlag)
      std::memcpy(config->UserPaperBlockC, record.BlockC, sizeof(config->UserPaperBlockC));
  }
}

// The min/max pair of a range section (header + 64), or 0/0 when absent.
void ReadRangeLimits(Kpd_File* file, LPCSTR name, uint16_t& minimum, uint16_t& maximum) {
  // Cleared first so that every early return below leaves 0/0.
  minimum = maximum = 0;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  DWORD at = Cfg_OpenSection(file, name, &header, &descriptor);
  DWORD values[3] = {0, 0, 0};
  if (!at || !Kpd_ReadTripleRecord(file, at + KPD_RANGE_RECORD_OFFSET, values)) return;
  // The triple holds the maximum first and the minimum second; the third value is ignored. A
  // record of 297, 100, 1 gives minimum 100 and maximum 297.
  maximum = static_cast<uint16_t>(values[0]);
  minimum = static_cast<uint16_t>(values[1]);
}

// The two values right behind the descriptor: minimum, then maximum.
void ReadPairLimits(Kpd_File* file, LPCSTR name, uint16_t& minimum, uint16_t& maximum) {
  minimum = maximum = 0;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  DWORD at = Cfg_OpenSection(file, name, &header, &descriptor);
  if (!at) return;
  // The results of the two reads are not checked, so the zeros stand as the limits if a read
  // stores nothing.
  DWORD first = 0, second = 0;
  Kpd_ReadDword(file, at + KPD_RANGE_RECORD_OFFSET, &first);
  Kpd_ReadDword(file, at + KPD_RANGE_RECORD_OFFSET + 4, &second);
  minimum = static_cast<uint16_t>(first);
  maximum = static_cast<uint16_t>(second);
}

// The output size id of the OutPaperSize row with this keyword, or 0.
int32_t OutPaperValue(const Cfg_DeviceConfig* config, LPCSTR keyword,
                      const Cfg_OutPaperSizeRow** found) {
  *found = nullptr;
  // The lookup works on the parsed table, so Cfg_ParseOutPaperSize has to run before any list that
  // calls this. Without the table each keyword counts as unknown.
  if (!config->OutPaperSize) return 0;
  for (const Cfg_OutPaperSizeRow* row = config->OutPaperSize; row->Head.Keyword[0]; ++row)
    if (Kpd_KeywordEquals(row->Head.Keyword, keyword)) {
      *found = row;
      // The row is handed out even if its value is 0, so callers have to judge by the returned
      // value and not by the pointer.
      return row->Head.Value;
    }
  return 0;
}

}  // namespace

// Splits at the first comma only: "a,b,c" gives "a" and "b,c". Text without a comma goes whole
// into both outputs, so neither half is left empty for a plain name. Null is treated as empty
// text.
void Cfg_SplitNameText(LPCSTR text, CHAR* before, size_t beforeSize, CHAR* after,
                       size_t afterSize) {
  if (!text) text = "";
  const char* comma = std::strchr(text, ',');
  if (!comma) {
    CopyTextField(before, beforeSize, text, std::strlen(text));
    CopyTextField(after, afterSize, text, std::strlen(text));
    return;
  }
  CopyTextField(before, beforeSize, text, static_cast<size_t>(comma - text));
  CopyTextField(after, afterSize, comma + 1, std::strlen(comma + 1));
}

void Cfg_ParseUserPaperLimits(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  Cfg_DeviceConfig& c = *config;
  ReadRangeLimits(file, "UserPaper_Width", c.UserPaperWidthMin, c.UserPaperWidthMax);
  ReadRangeLimits(file, "UserPaper_Length", c.UserPaperLengthMin, c.UserPaperLengthMax);
  ReadRangeLimits(file, "PB_UserPaper_Width", c.PBUserPaperWidthMin, c.PBUserPaperWidthMax);
  ReadRangeLimits(file, "PB_UserPaper_Length", c.PBUserPaperLengthMin, c.PBUserPaperLengthMax);
  // The long-length and large-paper sections store a plain pair with the minimum first, whereas
  // the four sections above store a triple with the maximum first. Using the wrong reader would
  // swap the limits.
  ReadPairLimits(file, "UserLongLengthPaper_Width", c.UserLongLengthPaperWidthMin,
                 c.UserLongLengthPaperWidthMax);
  ReadPairLimits(file, "UserLongLengthPaper_Length", c.UserLongLengthPaperLengthMin,
                 c.UserLongLengthPaperLengthMax);
  ReadPairLimits(file, "UserLargePaper_Width", c.UserLargePaperWidthMin, c.UserLargePaperWidthMax);
  ReadPairLimits(file, "UserLargePaper_Length", c.UserLargePaperLengthMin,
                 c.UserLargePaperLengthMax);
}

void Cfg_ParsePaperSizeFigure(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  // Reset first, so parsing a file without the section, or with another figure type, clears an
  // earlier answer.
  config->FigureTypeMFP = 0;
  Cfg_ForEachValueRow(file, "PaperSizeFigure", [config](const CHAR* keyword, const CHAR* value) {
    if (Kpd_KeywordEquals(keyword, "FigureType") && Kpd_KeywordEquals(value, "MFP"))
      config->FigureTypeMFP = 1;
    return true;
  });
}

void Cfg_ParsePaperSize(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  Kpd_Descriptor descriptor;
  Cfg_PaperSizeRow* rows = OpenRecordTable(file, "PaperSize", config->PaperSize, &descriptor);
  if (!rows) return;
  // A negative count is treated as 0, which keeps the write to rows[count] after the loop on the
  // first row.
  const int32_t count = std::max(descriptor.Count, 0);
  for (int32_t i = 0; i < count; ++i) {
    // Set before the record is read, so a row whose record cannot be read still carries its size.
    // Such a row keeps its place, and the following records stay at their own index.
    rows[i].Head.RowSize = sizeof(Cfg_PaperSizeRow);
    DWORD at = EntryOffset(file, descriptor, i);
    Kpd_PaperRecord record = {};
    if (at == 0 || !Kpd_ReadRecord(file, at, &record)) continue;
    FillPaperRow(file, config, record, rows[i]);
  }
  // The row behind the last record gets its size too, so the table needs room for count + 1 rows.
  rows[count].Head.RowSize = sizeof(Cfg_PaperSizeRow);
}

// Fills one row per record, at the record's own index. The keywords and display names stored here
// are later used by Cfg_ParsePerPageListOutPaperSize, which makes this table a prerequisite of
// that list.
void Cfg_ParseOutPaperSize(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  Kpd_Descriptor descriptor;
  Cfg_OutPaperSizeRow* rows =
      OpenRecordTable(file, "OutPaperSize", config->OutPaperSize, &descriptor);
  if (!rows) return;
  const int32_t count = std::max(descriptor.Count, 0);
  for (int32_t i = 0; i < count; ++i) {
    Cfg_OutPaperSizeRow& row = rows[i];
    row.Head.RowSize = sizeof(Cfg_OutPaperSizeRow);
    DWORD at = EntryOffset(file, descriptor, i);
    Kpd_OutPaperRecord record = {};
    if (at == 0 || !Kpd_ReadRecord(file, at, &record)) continue;
    CHAR keyword[KPD_STRINGA_SIZE];
    ReadKeyword(file, record.Keyword, keyword);
    Cfg_SetRowHead(&row.Head, sizeof(row), keyword, static_cast<int32_t>(record.SizeId));
    WCHAR text[KPD_STRINGW_CHARS];
    ReadText(file, record.DisplayName, text);
    Cfg_CopyText(row.DisplayName[0], std::size(row.DisplayName[0]), text);
    Cfg_CopyText(row.DisplayName[1], std::size(row.DisplayName[1]), text);
    ReadText(file, record.SecondDisplayName, text);
    Cfg_CopyText(row.DisplayName[2], std::size(row.DisplayName[2]), text);
    Cfg_CopyText(row.DisplayName[3], std::size(row.DisplayName[3]), text);
    // The size of the copy is that of the row's array, so the record's array must be at least as
    // large.
    std::memcpy(row.Values, record.Values, sizeof(row.Values));
  }
  rows[count].Head.RowSize = sizeof(Cfg_OutPaperSizeRow);
}

// Follows the same pattern as the PaperSize table, but with a single display name and the sizes
// copied unchanged.
void Cfg_ParseTabPaperPaperSize(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  Kpd_Descriptor descriptor;
  Cfg_TabPaperSizeRow* rows =
      OpenRecordTable(file, "TabPaperPaperSize", config->TabPaperPaperSize, &descriptor);
  if (!rows) return;
  const int32_t count = std::max(descriptor.Count, 0);
  for (int32_t i = 0; i < count; ++i) {
    Cfg_TabPaperSizeRow& row = rows[i];
    row.Head.RowSize = sizeof(Cfg_TabPaperSizeRow);
    DWORD at = EntryOffset(file, descriptor, i);
    Kpd_TabPaperRecord record = {};
    if (at == 0 || !Kpd_ReadRecord(file, at, &record)) continue;
    CHAR keyword[KPD_STRINGA_SIZE];
    ReadKeyword(file, record.Keyword, keyword);
    Cfg_SetRowHead(&row.Head, sizeof(row), keyword, static_cast<int32_t>(record.PaperId));
    WCHAR text[KPD_STRINGW_CHARS];
    ReadText(file, record.DisplayName, text);
    Cfg_CopyText(row.DisplayName, std::size(row.DisplayName), text);
    row.Width = record.Width;
    row.Length = record.Length;
    row.BodyWidth = record.BodyWidth;
  }
  rows[count].Head.RowSize = sizeof(Cfg_TabPaperSizeRow);
}

void Cfg_ParsePerPageListOutPaperSize(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  Kpd_Descriptor descriptor;
  Cfg_ShortTextExtraRow* rows = OpenRecordTable(file, "PerPageListOutPaperSize",
                                                config->PerPageListOutPaperSize, &descriptor);
  if (!rows) return;
  // Accepted entries are packed: next moves on only after a row is written, so skipped entries
  // leave no gap. With the entries PPSOutPaperSizeNoSet, an unknown keyword and
  // PPSOutPaperSizeUserPaper, the last one lands in rows[1], not rows[2].
  Cfg_ShortTextExtraRow* next = rows;
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    if (!ReadOptionEntry(file, descriptor, i, kListKeywordChars, keyword, text)) continue;
    const Cfg_OutPaperSizeRow* sizeRow = nullptr;
    int32_t value;
    // The two fixed choices are tested before the table lookup, because 0 is a valid value for
    // this one but means "not found" when it comes from OutPaperValue.
    if (Kpd_KeywordEquals(keyword, "PPSOutPaperSizeNoSet")) {
      value = 0;
    } else if (Kpd_KeywordEquals(keyword, "PPSOutPaperSizeUserPaper")) {
      value = CFG_USER_PAPER_ID;
    } else {
      value = OutPaperValue(config, keyword, &sizeRow);
      if (value == 0) continue;  // not an output size of this model
    }
    Cfg_SetRowHead(&next->Head, sizeof(Cfg_ShortTextExtraRow), keyword, value);
    // A real output size shows the name from its OutPaperSize row, so both places read the same;
    // the entry's own text is used only for the two fixed choices.
    Cfg_CopyText(next->Text, std::size(next->Text), sizeRow ? sizeRow->DisplayName[0] : text);
    ++next;
  }
}

// Accepts just two keywords and drops every other entry. As in the per-page list, the accepted
// rows are packed at the front, in file order.
void Cfg_ParsePBCoverSize(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  Kpd_Descriptor descriptor;
  Cfg_PBCoverSizeRow* rows =
      OpenRecordTable(file, "PBCoverSize", config->PBCoverSizeList, &descriptor);
  if (!rows) return;
  Cfg_PBCoverSizeRow* next = rows;
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    if (!ReadOptionEntry(file, descriptor, i, kListKeywordChars, keyword, text)) continue;
    int32_t value;
    if (Kpd_KeywordEquals(keyword, "PBCoverSizeNoSet"))
      value = 0;
    else if (Kpd_KeywordEquals(keyword, "PBCoverSizeUserPaper"))
      value = CFG_PB_COVER_USER_PAPER;
    else
      continue;
    Cfg_SetRowHead(&next->Head, sizeof(Cfg_PBCoverSizeRow), keyword, value);
    Cfg_CopyText(next->DisplayName, std::size(next->DisplayName), text);
    Cfg_CopyText(next->DisplayName2, std::size(next->DisplayName2), text);
    // The same value as in the row head, repeated in 16 bits; the two have to be changed together.
    next->Value16 = static_cast<uint16_t>(value);
    ++next;
  }
}
