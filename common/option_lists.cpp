// Relabelling, reordering and rebuilding option lists from the keyword
// sections of the device description file, value ranges, and the staple and
// punch tables.
#include "common/option_lists.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "common/keyword_index.h"
#include "common/option_catalogue.h"
#include "common/section_entries.h"
#include "platform/win_base.h"

using cfg_entries::EntryOffset;
using cfg_entries::ReadKeyword;
using cfg_entries::ReadOptionEntry;
using cfg_entries::ReadText;

namespace {

// This is the 144-byte layout, a 48-byte head and 48 characters of text. Rebuilt rows use it
// whatever the stride of their list.
constexpr uint32_t kPlainRowSize = sizeof(Cfg_TextRow);

// An open keyword section whose entry count the file can hold; a count it
// cannot hold is corrupt and the section is treated as absent.
struct OpenKeywordSection {
  // Both records are meaningful only while present is true.
  Kpd_SectionHeader header = {};
  Kpd_Descriptor descriptor = {};
  bool present = false;

  // A null file, a null name or a section that does not open leaves present false, so callers test
  // that one flag before reading entries.
  OpenKeywordSection(Kpd_File* file, LPCSTR name) {
    if (!file || !name) return;
    if (!Cfg_OpenSection(file, name, &header, &descriptor)) return;
    // A negative count becomes zero before it is used, since Kpd_ReorderOptionRows casts the count
    // to size_t, where -1 would turn into a huge number of entries.
    if (descriptor.Count < 0) descriptor.Count = 0;
    present = Kpd_CountFits(file, descriptor.Count, sizeof(DWORD));
  }
};

// Rows of 145, 146 and 241 bytes lie at any address, so rows are reached
// as bytes: the head and text are copied in and out, never dereferenced in
// place.
constexpr size_t kKeywordOffset = offsetof(Cfg_OptionRow, Keyword);
constexpr size_t kTextOffset = sizeof(Cfg_OptionRow);

// No bounds are checked here; callers stop at the closing empty row or at the capacity. The stride
// is the list's own row size, which can exceed the 144 bytes a plain row fills.
BYTE* RowAt(void* list, uint32_t rowSize, size_t i) {
  return static_cast<BYTE*>(list) + i * rowSize;
}
const CHAR* RowKeyword(const BYTE* row) {
  return reinterpret_cast<const CHAR*>(row + kKeywordOffset);
}

// The rows of a list by keyword, for a section whose every entry looks up
// its row: the first row of a keyword, as FindRow answers.
Kpd_KeywordIndex<BYTE*> IndexRows(void* list, uint32_t rowSize) {
  // The index keeps pointers into the list itself, so it is valid only while the rows stay where
  // they are and their keywords are unchanged.
  Kpd_KeywordIndex<BYTE*> index;
  for (size_t i = 0;; ++i) {
    BYTE* row = RowAt(list, rowSize, i);
    // An empty keyword marks the end of a list. There is no other limit, so the list must be
    // closed before it is indexed.
    if (!RowKeyword(row)[0]) break;
    index.Add(RowKeyword(row), CFG_KEYWORD_SIZE, row);
  }
  index.Seal();
  return index;
}

// Returns the first row with the keyword, or null. An empty keyword is refused at once because it
// is the end mark, not a row, and the scan relies on that mark to stop.
BYTE* FindRow(void* list, uint32_t rowSize, LPCSTR keyword) {
  if (!keyword[0]) return nullptr;
  for (size_t i = 0;; ++i) {
    BYTE* row = RowAt(list, rowSize, i);
    if (!RowKeyword(row)[0]) return nullptr;
    if (Kpd_KeywordEquals(RowKeyword(row), keyword)) return row;
  }
}

// Writes text, cut to the row's text room, into the row.
void WriteRowText(BYTE* row, uint32_t rowSize, LPCWSTR text) {
  // The room counts the terminator, so a 144-byte row with room for 48 characters takes at most 47
  // from the text.
  const size_t room = Cfg_OptionRowTextChars(rowSize);
  if (room == 0) return;
  size_t n = 0;
  while (text && n + 1 < room && text[n]) ++n;
  // The terminator is written even when text is null or empty, which blanks the label. It goes in
  // by memcpy because in a list of 145-byte rows the second row's text starts at the odd offset
  // 193.
  const WCHAR nul = 0;
  if (n) std::memcpy(row + kTextOffset, text, n * sizeof(WCHAR));
  std::memcpy(row + kTextOffset + n * sizeof(WCHAR), &nul, sizeof(nul));
}

// Unlike WriteRowText, a null or empty text leaves the present label alone, so an entry without a
// text cannot blank a built-in one.
void SetRowText(BYTE* row, uint32_t rowSize, LPCWSTR text) {
  if (text && text[0]) WriteRowText(row, rowSize, text);
}

// The head is built in an aligned local and copied over whole, so nothing of the row's earlier
// head survives.
void WriteRowHead(BYTE* row, uint32_t rowSize, LPCSTR keyword, int32_t value) {
  Cfg_OptionRow head = {};
  Cfg_SetRowHead(&head, rowSize, keyword, value);
  std::memcpy(row, &head, sizeof(head));
}

// A plain row built from an entry of a rebuilt list.
void FillPlainRow(BYTE* row, LPCSTR keyword, int32_t value, LPCWSTR text) {
  // The head records 144 as the row size even where the list's stride is larger. Bytes past the
  // plain row are not touched, so callers clear the list beforehand.
  WriteRowHead(row, kPlainRowSize, keyword, value);
  WriteRowText(row, kPlainRowSize, text);
}

// Zeroing every row, the closing one included, makes the list read as empty from its first row.
// Null is accepted, so an optional second list can be passed without a test.
void ClearList(const Cfg_BuiltinList* list) {
  if (list) std::memset(list->Rows, 0, static_cast<size_t>(list->Capacity) * list->RowSize);
}

// One keyword and the number stored for it; the keyword sets and the keyword maps share this type.
struct KeywordValue {
  const char* keyword;
  int32_t value;
};

// ---- keyword-coded lists ----
struct KeywordListSpec {
  const char* section;
  // Unused places stay null and end the search in FindInSet. SimulationProf fills all seven, so a
  // longer set needs a larger array.
  KeywordValue set[7];
  // Limits the accepted rows, not the entries read. It matches the number of keywords in each set,
  // so repeated keywords in the file can use up the places of later ones.
  uint32_t maxRows;
};
// Stored values are codes, not row positions: ChkBlankRatio_75 stores 75, and the portrait edges
// use 0, 1, 6 and 7 while the landscape edges use 2 to 5.
constexpr KeywordListSpec kKeywordLists[] = {
    {"BindingEdge_PRN_Portrait",
     {{"LongEdgeLeft", 0}, {"LongEdgeRight", 1}, {"ShortEdgeTop", 6}, {"ShortEdgeBottom", 7}},
     4},
    {"BindingEdge_PRN_Landscape",
     {{"LongEdgeTop", 2}, {"LongEdgeBottom", 3}, {"ShortEdgeLeft", 4}, {"ShortEdgeRight", 5}},
     4},
    {"ColAdj_PureBlack", {{"OT_Auto", 0}, {"OT_PureBlack_OFF", 1}, {"OT_PureBlack_ON", 2}}, 3},
    {"Overlay_Switch",
     {{"Ovl_Nosetting", 0},
      {"Ovl_Host_Create", 1},
      {"Ovl_Host_Print", 2},
      {"Ovl_Device_Print", 3},
      {"Ovl_Host_CreateShare", 4}},
     5},
    {"PrintWithBlack_op", {{"PrnBk_TextAndGraphics", 0}, {"PrnBk_All", 1}, {"PrnBk_Text", 2}}, 3},
    {"BlackOverPrint_op", {{"BlackOverPrintText", 0}, {"BlackOverPrintTextAndGraphics", 1}}, 2},
    {"ChkBlankRatio_op", {{"ChkBlankRatio_75", 75}, {"ChkBlankRatio_50", 50}}, 2},
    {"SimulationProf",
     {{"Simu_None", 0},
      {"Simu_SWOP", 1},
      {"Simu_Euroscale", 2},
      {"Simu_CommercialPress", 3},
      {"Simu_TOYO", 4},
      {"Simu_DIC", 5},
      {"Simu_JapanColor", 6}},
     7},
};

// Stops at the first null keyword or at size, whichever comes first. The size is needed for full
// sets and for the maps, which have no null entry at the end. The result points into the constant
// table.
const KeywordValue* FindInSet(const KeywordValue* set, size_t size, LPCSTR keyword) {
  for (size_t i = 0; i < size && set[i].keyword; ++i)
    if (Kpd_KeywordEquals(set[i].keyword, keyword)) return &set[i];
  return nullptr;
}

// ---- keyword-map lists ----
// The maps are keyed without the object prefix; a section's prefix is put
// before each key.
constexpr KeywordValue kColorSettingMap[] = {
    {"Color_Auto", 0},   {"Color_Doc", 1},     {"Color_Photo", 2}, {"Color_Presen", 3},
    {"Color_DTP", 4},    {"Color_Web", 5},     {"Color_CAD", 6},   {"Color_ICM", 7},
    {"Color_Custom", 8}, {"Color_Disable", 9},
};
// The values jump from 1 to 128, so they cannot be derived from the order of the entries.
constexpr KeywordValue kRGBProfMap[] = {
    {"DeviceRGB", 0},      {"sRGB", 1},
    {"AdobeRGB1998", 128}, {"AppleRGB", 129},
    {"CIERGB", 130},       {"ColorMatchRGB", 131},
    {"NTSC1953", 132},     {"PAL", 133},
    {"SMPTE_C", 134},      {"sRGB_MS", 135},
    {"WideGamutRGB", 136}, {"SMPTE_240M", 137},
    {"EFIRGB", 138},       {"sRGB_Standard", 139},
    {"ProPhotoRGB", 140},  {"BlueAdjust", 141},
};
constexpr KeywordValue kRGBColorMatchMap[] = {
    {"Vivid", 0}, {"Photographic", 1}, {"Proof", 2}, {"Match", 3}};
constexpr KeywordValue kRGBGrayMap[] = {{"4Color", 0}, {"BandG", 1}, {"BlackOnly", 2}};
constexpr KeywordValue kHalftoneMap[] = {{"UltraDetail", 0}, {"Detail", 1}, {"Smooth", 2}};
// The first three keywords keep the values they have in kHalftoneMap; the graphics section accepts
// two more.
constexpr KeywordValue kGraphHalftoneMap[] = {
    {"UltraDetail", 0}, {"Detail", 1}, {"Smooth", 2}, {"HalftoneText", 3}, {"HalftoneImage", 4}};

// Ties a section to its prefix and map, so that the text, image and graphics sections can share
// one map.
struct MapListSpec {
  const char* section;
  const char* prefix;
  const KeywordValue* map;
  size_t mapSize;
  bool clearWhenAbsent;  // the graphics RGB-profile lists
  bool shortList;        // the RGB-profile sections fill the two-row list too
};
// Expands to a map and its length together, so the size in a row cannot differ from the array it
// names.
#define MAP(m) m, std::size(m)
constexpr MapListSpec kMapLists[] = {
    {"ColorSetting", "", MAP(kColorSettingMap), false, false},
    {"Text_RGBProf", "Text_", MAP(kRGBProfMap), false, true},
    {"Img_RGBProf", "Img_", MAP(kRGBProfMap), false, true},
    {"Graph_RGBProf", "Graph_", MAP(kRGBProfMap), true, true},
    {"Text_RGBColorMatch", "Text_", MAP(kRGBColorMatchMap), false, false},
    {"Img_RGBColorMatch", "Img_", MAP(kRGBColorMatchMap), false, false},
    {"Graph_RGBColorMatch", "Graph_", MAP(kRGBColorMatchMap), false, false},
    {"Text_RGBGray", "Text_", MAP(kRGBGrayMap), false, false},
    {"Img_RGBGray", "Img_", MAP(kRGBGrayMap), false, false},
    {"Graph_RGBGray", "Graph_", MAP(kRGBGrayMap), false, false},
    {"Text_Halftone", "Text_", MAP(kHalftoneMap), false, false},
    {"Img_Halftone", "Img_", MAP(kHalftoneMap), false, false},
    {"Graph_Halftone", "Graph_", MAP(kGraphHalftoneMap), false, false},
};
#undef MAP

// Checks and strips the section's prefix, then looks up the rest. For Img_RGBProf,
// "Img_AdobeRGB1998" leaves "AdobeRGB1998" and gives 128. A wrong prefix or an unlisted name gives
// 0, which is also the value of the map's first entry, so callers cannot tell the two apart.
int32_t MapValue(const MapListSpec& form, LPCSTR keyword) {
  const size_t prefixLength = std::strlen(form.prefix);
  if (std::strlen(keyword) < prefixLength) return 0;
  for (size_t i = 0; i < prefixLength; ++i) {
    char a = keyword[i], b = form.prefix[i];
    // Only the letters a to z are folded, so the comparison does not depend on the locale.
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return 0;
  }
  // With the empty prefix of ColorSetting, the whole keyword is looked up.
  const KeywordValue* hit = FindInSet(form.map, form.mapSize, keyword + prefixLength);
  return hit ? hit->value : 0;
}

// In these sections the stored value is the entry's position, so the order in the file decides it.
constexpr const char* kPositionLists[] = {"RGBProf", "DestinationProf", "Simu_CMYKGray"};

// Entry i of the section becomes row i of the list while the list has room;
// value(keyword, i) gives the row's value.
template <typename ValueOf>
void FillByPosition(Kpd_File* file, const OpenKeywordSection& section, const Cfg_BuiltinList* list,
                    ValueOf value) {
  // Clearing comes first because the rows written below need not reach the end of the list, and no
  // old rows may remain behind them.
  ClearList(list);
  // One row is held back as the closing empty row: a capacity of 17 accepts at most 16 entries.
  const int32_t rows = static_cast<int32_t>(list->Capacity) - 1;
  for (int32_t i = 0; i < section.descriptor.Count && i < rows; ++i) {
    CHAR keyword[KPD_STRINGA_SIZE] = {};
    WCHAR text[KPD_STRINGW_CHARS] = {};
    ReadOptionEntry(file, section.descriptor, i, CFG_ENTRY_KEYWORD_CHARS, keyword, text);
    // Rows follow entry positions without skipping, so an entry with an empty keyword produces a
    // row that readers of the list take for its end.
    FillPlainRow(RowAt(list->Rows, list->RowSize, static_cast<size_t>(i)), keyword,
                 value(keyword, i), text);
  }
}

// ---- staple and punch tables ----
constexpr Cfg_StaplePunchRow kStapleTable[] = {
    {"OneStapleLeftTop", {0, 0, 0, 0, 1, 110, 4, 110, 0, 0, 0, 0}},
    {"OneStapleRightTop", {1, 111, 3, 111, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"TwoStaplesLeft", {0, 0, 0, 0, 1, 112, 6, 112, 1, 112, 7, 113}},
    {"TwoStaplesRight", {1, 113, 5, 114, 0, 0, 0, 0, 1, 113, 7, 113}},
    {"TwoStaplesTop", {1, 114, 5, 114, 1, 114, 6, 112, 0, 0, 0, 0}},
    {"TwoStaplesCenter", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {},
};
// Like the staple table, this one closes with an empty row that ApplyTable stops at, so new rows
// belong before it. The numbers of a row are copied as one block, in this order.
constexpr Cfg_StaplePunchRow kPunchTable[] = {
    {"TwoHolesLeft", {0, 0, 0, 0, 1, 112, 5, 121, 1, 112, 6, 124}},
    {"TwoHolesRight", {1, 113, 4, 118, 0, 0, 0, 0, 1, 113, 6, 124}},
    {"TwoHolesTop", {1, 114, 4, 118, 1, 114, 5, 121, 0, 0, 0, 0}},
    {"ThreeHolesLeft", {0, 0, 0, 0, 1, 112, 8, 122, 1, 112, 9, 125}},
    {"ThreeHolesRight", {1, 113, 7, 119, 0, 0, 0, 0, 1, 113, 9, 125}},
    {"ThreeHolesTop", {1, 114, 7, 119, 1, 114, 8, 122, 0, 0, 0, 0}},
    {"FourHolesLeft", {0, 0, 0, 0, 1, 112, 11, 123, 1, 112, 12, 126}},
    {"FourHolesRight", {1, 113, 10, 120, 0, 0, 0, 0, 1, 113, 12, 126}},
    {"FourHolesTop", {1, 114, 10, 120, 1, 114, 11, 123, 0, 0, 0, 0}},
    {"StreamHolesLeft", {0, 0, 0, 0, 1, 112, 14, 128, 1, 112, 15, 129}},
    {"StreamHolesRight", {1, 113, 13, 127, 0, 0, 0, 0, 1, 113, 15, 129}},
    {"StreamHolesTop", {1, 114, 13, 127, 1, 114, 14, 128, 0, 0, 0, 0}},
    {},
};

// For each table entry, finds the option row with the same keyword and copies the numbers into its
// Unused area. Rows without a table entry keep what they had. Both sequences end at an empty
// keyword.
void ApplyTable(const Cfg_StaplePunchRow* table, Cfg_ShortTextExtraSpareRow* rows) {
  if (!rows) return;
  // The copy below is sized by the table's field, so a change to either struct must keep the two
  // areas equal.
  static_assert(sizeof(Cfg_ShortTextExtraSpareRow::Unused) == sizeof(Cfg_StaplePunchRow::Values));
  for (const Cfg_StaplePunchRow* entry = table; entry->Keyword[0]; ++entry) {
    for (Cfg_ShortTextExtraSpareRow* row = rows; row->Head.Keyword[0]; ++row) {
      // This match is exact, including case.
      if (std::strcmp(row->Head.Keyword, entry->Keyword) != 0) continue;
      std::memcpy(row->Unused, entry->Values, sizeof(entry->Values));
      // Only the first row with the keyword is filled; the outer loop then goes on to the next
      // table entry.
      break;
    }
  }
}

}  // namespace

// Gives the text capacity in characters, terminator included, for a row size. WriteRowText relies
// on it to stay inside the row.
size_t Cfg_OptionRowTextChars(uint32_t rowSize) {
  switch (rowSize) {
    // These sizes need their own cases: by the default rule a 240-byte row would get 48
    // characters, and 96 bytes from offset 48 would run to 144, past the popup's bytes that start
    // at 112.
    case 112:
    case 240:
    case 288:
      return 32;
    case 304:
      return 64;
    default:
      // Rows of 145, 146 and 241 bytes begin with a 144-byte row, so they share its 48 characters.
      if (rowSize >= kPlainRowSize) return 48;
      // A smaller row gives whatever follows the head: 100 bytes leave 52, or 26 characters. A row
      // no larger than the head has no text, and WriteRowText then writes nothing.
      return rowSize > sizeof(Cfg_OptionRow) ? (rowSize - sizeof(Cfg_OptionRow)) / sizeof(WCHAR)
                                             : 0;
  }
}

// Counts rows up to the first empty keyword, looking at no more than limit rows. The closing row
// is not counted, and a null list or a row size smaller than the head counts as empty.
size_t Cfg_CountOptionRows(const void* list, uint32_t rowSize, size_t limit) {
  if (!list || rowSize < sizeof(Cfg_OptionRow)) return 0;
  size_t n = 0;
  while (n < limit && RowKeyword(static_cast<const BYTE*>(list) + n * rowSize)[0]) ++n;
  return n;
}

// The keyword stays empty, so the row reads as a closing row until one is filled in.
void Cfg_InitOptionRow(Cfg_TextRow* row) {
  if (!row) return;
  std::memset(row, 0, sizeof(*row));
  row->Head.RowSize = sizeof(*row);
  row->Head.IconId = CFG_ROW_ICON_ID;
}

// Copies only keyword, value and text. The row size and icon of the destination are left alone, so
// Cfg_InitOptionRow has to set them. The source text comes with its own length because source rows
// differ in text room.
void Cfg_CopyOptionRow(Cfg_TextRow* destination, const Cfg_OptionRow* source,
                       const WCHAR* sourceText, size_t sourceTextChars) {
  if (!destination || !source) return;
  // Cuts the keyword to the destination and always terminates it.
  lstrcpynA(destination->Head.Keyword, source->Keyword, sizeof(destination->Head.Keyword));
  destination->Head.Value = source->Value;
  size_t n = 0;
  if (sourceText)
    for (; n + 1 < std::size(destination->Text) && n < sourceTextChars && sourceText[n]; ++n)
      destination->Text[n] = sourceText[n];
  // The loop leaves at least one character free, so this write is in range; a null source text
  // gives an empty label.
  destination->Text[n] = 0;
}

// Changes labels only; order, keywords and values stay. Returns 0 when the section is absent and
// otherwise 1, even if no row matched.
int Kpd_RelabelOptionRows(Kpd_File* file, LPCSTR section, void* list, uint32_t rowSize) {
  OpenKeywordSection open(file, section);
  if (!open.present) return 0;
  if (!list || rowSize < sizeof(Cfg_OptionRow)) return 1;
  // Indexing once avoids scanning the list again for each entry. It stays valid because the loop
  // changes only texts.
  const Kpd_KeywordIndex<BYTE*> rows = IndexRows(list, rowSize);
  DWORD at = open.header.FirstEntry;
  // The entries are followed through their Next links, and the count also bounds the walk, so a
  // chain that loops back on itself still ends.
  for (int32_t i = 0; i < open.descriptor.Count && at != 0; ++i) {
    Kpd_OptionEntry entry = {};
    // Without a readable record there is no next link to follow, so the walk ends and the labels
    // already set remain.
    if (!Kpd_ReadRecord(file, at, &entry)) break;
    CHAR keyword[KPD_STRINGA_SIZE];
    ReadKeyword(file, entry.Keyword, keyword);
    keyword[CFG_ENTRY_KEYWORD_CHARS] = 0;
    if (BYTE* row = keyword[0] ? rows.First(keyword, nullptr) : nullptr) {
      WCHAR text[KPD_STRINGW_CHARS];
      ReadText(file, entry.DisplayText, text);
      SetRowText(row, rowSize, text);
    }
    at = entry.Next;
  }
  return 1;
}

// Brings rows into the order of the section's entries and relabels them on the way. With
// honourFlag, a section without the apply-default flag counts as absent and returns 0. A return of
// 1 means the section applied, even when the list was empty or no work block could be had.
int Kpd_ReorderOptionRows(Kpd_File* file, LPCSTR section, void* list, uint32_t rowSize,
                          BOOL honourFlag) {
  OpenKeywordSection open(file, section);
  if (!open.present) return 0;
  if (honourFlag && !(open.header.Flags & KPD_SECTION_APPLY_DEFAULT)) return 0;
  if (!list || rowSize < sizeof(Cfg_OptionRow)) return 1;
  const size_t rows = Cfg_CountOptionRows(list, rowSize);
  // The smaller of rows and entries is used, so n + 1 rows never pass the list's closing row. With
  // 5 rows and 3 entries, 3 entries are read.
  const size_t n = rows < static_cast<size_t>(open.descriptor.Count) ? rows : open.descriptor.Count;
  if (n == 0) return 1;
  // Rows are gathered in a separate block because FindRow still searches the original list, and a
  // later entry may name a row near its start.
  auto* work = static_cast<BYTE*>(Cfg_AllocBlock((n + 1) * rowSize));
  if (!work) return 1;
  size_t appended = 0;
  for (size_t i = 0; i < n; ++i) {
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    ReadOptionEntry(file, open.descriptor, static_cast<int32_t>(i), CFG_ENTRY_KEYWORD_CHARS,
                    keyword, text);
    BYTE* row = FindRow(list, rowSize, keyword);
    // An unknown keyword does not advance appended, so the gathered rows stay packed.
    if (!row) continue;
    // The label is set in the original row before the copy, so the copy carries it along with any
    // extra bytes after the text.
    SetRowText(row, rowSize, text);
    std::memcpy(work + appended++ * rowSize, row, rowSize);
  }
  // The zeroes left after the gathered rows close the list when only those are copied back, as
  // with honourFlag.
  std::memset(list, 0, (n + 1) * rowSize);
  std::memcpy(list, work, (honourFlag ? appended : n + 1) * rowSize);
  Cfg_FreeBlock(work);
  return 1;
}

// Reads one fixed record inside the section instead of counted entries, hence no
// OpenKeywordSection. On failure the outputs are untouched, and either pointer may be null if the
// caller does not need that bound.
int Kpd_ReadValueRange(Kpd_File* file, LPCSTR section, int32_t* minimum, int32_t* maximum) {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  DWORD at = Cfg_OpenSection(file, section, &header, &descriptor);
  if (!at) return 0;
  Kpd_RangeRecord range = {};
  if (!Kpd_ReadBytes(file, at + KPD_RANGE_RECORD_OFFSET, sizeof(range), &range)) return 0;
  if (minimum) *minimum = static_cast<int32_t>(range.Minimum);
  if (maximum) *maximum = static_cast<int32_t>(range.Maximum);
  return 1;
}

// Rebuilds a list from the entries whose keywords are in its set, in file order, with values from
// the set. Landscape entries ShortEdgeLeft, an unknown one and LongEdgeTop give two rows with
// values 4 and 2. An absent section returns 0 and leaves the list as it was.
int Kpd_LoadKeywordList(Kpd_File* file, LPCSTR section, const Cfg_DeviceConfig* config) {
  if (!section) return 0;
  const KeywordListSpec* form = nullptr;
  for (const KeywordListSpec& s : kKeywordLists)
    if (Kpd_KeywordEquals(s.section, section)) form = &s;
  const Cfg_BuiltinList* list = form ? Cfg_FindBuiltinList(form->section) : nullptr;
  if (!list) return 0;
  OpenKeywordSection open(file, form->section);
  if (!open.present) return 0;
  ClearList(list);
  // Without a configuration, sharing counts as off.
  const bool shared = config && config->Overlay_Shared == 1;
  // The closing row is kept free: with maxRows 5, a capacity of 6 allows 5 rows and a capacity of
  // 5 allows 4.
  uint32_t maxRows = form->maxRows < list->Capacity ? form->maxRows : list->Capacity - 1;
  uint32_t filled = 0;
  for (int32_t i = 0; i < open.descriptor.Count && filled < maxRows; ++i) {
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    ReadOptionEntry(file, open.descriptor, i, CFG_ENTRY_KEYWORD_CHARS, keyword, text);
    const KeywordValue* hit = FindInSet(form->set, std::size(form->set), keyword);
    if (!hit) continue;
    // The shared-overlay choice is offered only when the configuration has sharing on.
    if (!shared && std::string_view(hit->keyword) == "Ovl_Host_CreateShare") continue;
    // The position advances only for accepted entries, so skipped ones leave no empty row that
    // would end the list early.
    FillPlainRow(RowAt(list->Rows, list->RowSize, filled++), keyword, hit->value, text);
  }
  return 1;
}

// Rebuilds the section's list, and for the RGB-profile sections the second list as well, from the
// same entries. Unlike Kpd_LoadKeywordList, it keeps entries with unknown keywords, storing 0 for
// them.
int Kpd_LoadMapList(Kpd_File* file, LPCSTR section) {
  if (!section) return 0;
  const MapListSpec* form = nullptr;
  for (const MapListSpec& s : kMapLists)
    if (Kpd_KeywordEquals(s.section, section)) form = &s;
  const Cfg_BuiltinList* full = form ? Cfg_FindBuiltinList(form->section) : nullptr;
  if (!full) return 0;
  const Cfg_BuiltinList* brief = form->shortList ? Cfg_FindBuiltinList(form->section, 1) : nullptr;
  // This happens before the section is opened, so a missing graphics section leaves empty lists,
  // while the other sections keep their present rows.
  if (form->clearWhenAbsent) {
    ClearList(full);
    ClearList(brief);
  }
  OpenKeywordSection open(file, form->section);
  if (!open.present) return 0;
  auto value = [form](LPCSTR keyword, int32_t) { return MapValue(*form, keyword); };
  FillByPosition(file, open, full, value);
  // The second list takes only the leading entries that fit its smaller capacity.
  if (brief) FillByPosition(file, open, brief, value);
  return 1;
}

int Kpd_LoadPositionList(Kpd_File* file, LPCSTR section) {
  if (!section) return 0;
  const char* name = nullptr;
  for (const char* s : kPositionLists)
    if (Kpd_KeywordEquals(s, section)) name = s;
  const Cfg_BuiltinList* list = name ? Cfg_FindBuiltinList(name) : nullptr;
  if (!list) return 0;
  OpenKeywordSection open(file, name);
  if (!open.present) return 0;
  // The value is the entry index, so the third entry stores 2 whatever its keyword.
  FillByPosition(file, open, list, [](LPCSTR, int32_t i) { return i; });
  return 1;
}

void Kpd_LoadPrinterBindingEdgeLists(Kpd_File* file) {
  for (const char* name : {"BindingEdge_PRN_Portrait", "BindingEdge_PRN_Landscape"}) {
    // Clearing here makes a missing section leave an empty list; Kpd_LoadKeywordList alone would
    // keep the existing rows.
    ClearList(Cfg_FindBuiltinList(name));
    Kpd_LoadKeywordList(file, name, nullptr);
  }
}

void Kpd_LoadPureBlackList(Kpd_File* file) {
  // The result is dropped: if the section is absent, the present rows stay. The configuration
  // matters only for the overlay keyword, so null is enough here.
  Kpd_LoadKeywordList(file, "ColAdj_PureBlack", nullptr);
}

// Selects built-in rows by the section's entries and puts them in that order. Only kinds 1, 2 and
// 4 name a list; others, 3 included, return 0.
int Kpd_LoadDestinationProfileList(Kpd_File* file, int kind) {
  const char* name = kind == 1   ? "Text_Destination"
                     : kind == 2 ? "Img_Destination"
                     : kind == 4 ? "Graph_Destination"
                                 : nullptr;
  const Cfg_BuiltinList* list = name ? Cfg_FindBuiltinList(name) : nullptr;
  if (!list) return 0;
  OpenKeywordSection open(file, name);
  if (!open.present) return 0;
  // The built-in rows are what the entries pick from.
  const size_t bytes = static_cast<size_t>(list->Capacity) * list->RowSize;
  auto* saved = static_cast<BYTE*>(Cfg_AllocBlock(bytes));
  // Returning before anything is cleared keeps the list intact when memory runs out.
  if (!saved) return 0;
  // The copy must come before ClearList, since every lookup below searches the saved rows.
  std::memcpy(saved, list->Rows, bytes);
  ClearList(list);
  const int32_t rows = static_cast<int32_t>(list->Capacity) - 1;
  for (int32_t i = 0; i < open.descriptor.Count && i < rows; ++i) {
    DWORD at = EntryOffset(file, open.descriptor, i);
    Kpd_OptionEntry entry = {};
    CHAR keyword[KPD_STRINGA_SIZE] = "";
    if (at != 0 && Kpd_ReadRecord(file, at, &entry)) ReadKeyword(file, entry.Keyword, keyword);
    // An entry that could not be read has an empty keyword here, so the lookup fails and the list
    // ends at that point.
    keyword[CFG_ENTRY_KEYWORD_CHARS] = 0;
    BYTE* source = FindRow(saved, list->RowSize, keyword);
    if (!source) break;  // an empty row here ends the list
    BYTE* row = RowAt(list->Rows, list->RowSize, static_cast<size_t>(i));
    // The whole stride is copied, so bytes after the plain row come along; only the head is then
    // rebuilt, with the same keyword and value but 144 as its row size.
    std::memcpy(row, source, list->RowSize);
    Cfg_OptionRow head;
    std::memcpy(&head, source, sizeof(head));
    WriteRowHead(row, kPlainRowSize, head.Keyword, head.Value);
    // An entry without a text keeps the built-in one.
    WCHAR text[KPD_STRINGW_CHARS];
    ReadText(file, entry.DisplayText, text);
    SetRowText(row, list->RowSize, text);
  }
  Cfg_FreeBlock(saved);
  return 1;
}

// Points to constant data closed by a row with an empty keyword; callers walk to that row and must
// not free the table.
const Cfg_StaplePunchRow* Cfg_GetStapleTable(void) {
  return kStapleTable;
}
const Cfg_StaplePunchRow* Cfg_GetPunchTable(void) {
  return kPunchTable;
}

// Fills in the numbers only when BindingEdge is 0; with any other edge, or no configuration, the
// rows stay as they are. The result is 1 in every case, so it does not tell whether anything was
// applied.
int Cfg_ApplyStaplePunchTables(Cfg_DeviceConfig* config) {
  if (!config || config->BindingEdge != 0) return 1;
  ApplyTable(kStapleTable, config->StapleList);
  ApplyTable(kPunchTable, config->HolePunchList);
  return 1;
}
