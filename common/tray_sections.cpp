// Parsers of the tray, media and weight sections, and the built-in tray
// keyword table they translate tray keywords with.
#include "common/tray_sections.h"

#include <algorithm>
#include <array>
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

using TrayTable = std::array<Cfg_TrayKeywordRow, CFG_TRAY_KEYWORD_ROWS + 1>;

// Columns: front cover, back cover, separator page, OHP interleave,
// post-inserter front and back cover, per-page paper source, cover tray.
constexpr TrayTable kBuiltInTrayKeywords = {{
    {"InTrayAuto", 7, 0, "", {"", "", "", "", "", "", "", ""}},
    {"SAMEASBODY",
     32767,
     0,
     "",
     {"FCover_Auto", "BCover_Auto", "SPage_Auto", "", "", "", "PPSTraySameAsBody", ""}},
    {"InTray1",
     257,
     1,
     "",
     {"FCover_Tray1", "BCover_Tray1", "SPage_Tray1", "OHPInt_Tray1", "", "", "PPSTray1",
      "Cover_Tray_1"}},
    {"InTray2",
     258,
     2,
     "",
     {"FCover_Tray2", "BCover_Tray2", "SPage_Tray2", "OHPInt_Tray2", "", "", "PPSTray2",
      "Cover_Tray_2"}},
    {"InTray3",
     259,
     3,
     "",
     {"FCover_Tray3", "BCover_Tray3", "SPage_Tray3", "OHPInt_Tray3", "", "", "PPSTray3",
      "Cover_Tray_3"}},
    {"InTray4",
     260,
     4,
     "",
     {"FCover_Tray4", "BCover_Tray4", "SPage_Tray4", "OHPInt_Tray4", "", "", "PPSTray4",
      "Cover_Tray_4"}},
    {"InTray5",
     261,
     5,
     "",
     {"FCover_Tray5", "BCover_Tray5", "SPage_Tray5", "OHPInt_Tray5", "", "", "PPSTray5",
      "Cover_Tray_5"}},
    {"InTray6",
     262,
     6,
     "",
     {"FCover_Tray6", "BCover_Tray6", "SPage_Tray6", "OHPInt_Tray6", "", "", "PPSTray6",
      "Cover_Tray_6"}},
    {"InTray7",
     263,
     7,
     "",
     {"FCover_Tray7", "BCover_Tray7", "SPage_Tray7", "OHPInt_Tray7", "", "", "PPSTray7",
      "Cover_Tray_7"}},
    {"InTray8",
     264,
     8,
     "",
     {"FCover_Tray8", "BCover_Tray8", "SPage_Tray8", "OHPInt_Tray8", "", "", "PPSTray8",
      "Cover_Tray_8"}},
    {"InTray9",
     265,
     9,
     "",
     {"FCover_Tray9", "BCover_Tray9", "", "", "", "", "PPSTray9", "Cover_Tray_9"}},
    {"InTray10",
     266,
     10,
     "",
     {"FCover_Tray10", "BCover_Tray10", "", "", "", "", "PPSTray10", "Cover_Tray_10"}},
    {"InTray11",
     267,
     11,
     "",
     {"FCover_Tray11", "BCover_Tray11", "", "", "", "", "PPSTray11", "Cover_Tray_11"}},
    {"PITray1",
     1001,
     21,
     "",
     {"", "", "", "", "PIFTray1", "PIBTray1", "PPSPITray1", "Cover_Tray_PI1"}},
    {"PITray2",
     1002,
     22,
     "",
     {"", "", "", "", "PIFTray2", "PIBTray2", "PPSPITray2", "Cover_Tray_PI2"}},
    {"PITray3",
     1003,
     23,
     "",
     {"", "", "", "", "PIFTray3", "PIBTray3", "PPSPITray3", "Cover_Tray_PI3"}},
    {"PITray4",
     1004,
     24,
     "",
     {"", "", "", "", "PIFTray4", "PIBTray4", "PPSPITray4", "Cover_Tray_PI4"}},
    {"PITray5",
     1005,
     25,
     "",
     {"", "", "", "", "PIFTray5", "PIBTray5", "PPSPITray5", "Cover_Tray_PI5"}},
    {"InTrayManual",
     4,
     32,
     "",
     {"FCover_Manual", "BCover_Manual", "SPage_Manual", "OHPInt_Manual", "", "", "PPSMANUAL",
      "Cover_Tray_Manual"}},
    {"InTrayLCT",
     1000,
     0,
     "",
     {"FCover_LCT", "BCover_LCT", "", "OHPInt_LCT", "", "", "PPSLCT", ""}},
    {"PBTray", 1100, 31, "", {"", "", "", "", "", "", "", "Cover_Tray_PB"}},
    {},
}};

// The working copy that the lookups below read and Cfg_ApplyAllInTray edits. The constant table
// stays untouched so that a reset can restore it. Since the copy is shared, a parser's results
// depend on whether ALL_InTray was applied before it ran.
TrayTable gTrayKeywords = kBuiltInTrayKeywords;

// The position in the table below is the unit number. It becomes the value of a weight-unit row
// and the index into Cfg_MediaWeightRow::Units, so reordering the entries changes both.
struct WeightUnit {
  const char* keyword;
  const char* suffix;
};
constexpr WeightUnit kWeightUnits[CFG_WEIGHT_UNITS] = {
    {"WeightUnit_g_m2", "_g_m2"},
    {"WeightUnit_kg_46x1000", "_kg_46x1000"},
    {"WeightUnit_kg_Ax1000", "_kg_Ax1000"},
    {"WeightUnit_kg_Bx1000", "_kg_Bx1000"},
    {"WeightUnit_kg_kikux1000", "_kg_kikux1000"},
    {"WeightUnit_Lb_Bondx500", "_Lb_Bondx500"},
    {"WeightUnit_Lb_Bookx500", "_Lb_Bookx500"},
    {"WeightUnit_Lb_Brstlx500", "_Lb_Brstlx500"},
    {"WeightUnit_Lb_Cvrxl500", "_Lb_Cvrxl500"},
    {"WeightUnit_Lb_Indexx500", "_Lb_Indexx500"},
    {"WeightUnit_Lb_Tagx500", "_Lb_Tagx500"},
};

// Longest keyword the keyword-list walks compare.
constexpr size_t kListKeywordChars = 127;

template <typename Record>
bool ReadRecord(Kpd_File* file, DWORD at, Record* record) {
  // Offset 0 stands for no record, so it fails here without a read.
  return at != 0 && Kpd_ReadRecord(file, at, record);
}

// One row of a plain record list: its size, then keyword, display text,
// value and extra text of record i; false (size only) when the record
// cannot be read.
template <typename Record, typename Row>
bool FillRecordRow(Kpd_File* file, const Kpd_Descriptor& descriptor, int32_t i, Row& row) {
  // The size is set before the record is read, so a row whose record fails still carries it.
  row.Head.RowSize = sizeof(Row);
  Record record = {};
  if (!ReadRecord(file, EntryOffset(file, descriptor, i), &record)) return false;
  CHAR keyword[KPD_STRINGA_SIZE];
  WCHAR text[KPD_STRINGW_CHARS];
  ReadKeyword(file, record.Keyword, keyword);
  ReadText(file, record.DisplayText, text);
  Cfg_SetRowHead(&row.Head, sizeof(Row), keyword, static_cast<int32_t>(record.Value));
  Cfg_CopyText(row.Text, std::size(row.Text), text);
  CopyTextField(row.Extra, sizeof(row.Extra), record.Extra, sizeof(record.Extra));
  return true;
}

// The plain record lists: row size, keyword, display text, value, mark and
// extra text per record.
template <typename Record, typename Row>
void ParseRecordList(Kpd_File* file, Cfg_DeviceConfig* config, LPCSTR name,
                     Row* Cfg_DeviceConfig::*field, bool sizeTerminator) {
  // The Record type picks the file layout and Row the table layout, while the member pointer picks
  // the table in config. This lets sections that differ only in those share one loop.
  if (!config) return;
  Kpd_Descriptor descriptor;
  Row* rows = OpenRecordTable(file, name, config->*field, &descriptor);
  if (!rows) return;
  // A negative count becomes 0, which keeps the index of the end row below valid.
  const int32_t count = std::max(descriptor.Count, 0);
  // The result is ignored on purpose: a record that cannot be read keeps its slot, so row i still
  // belongs to record i.
  for (int32_t i = 0; i < count; ++i) FillRecordRow<Record>(file, descriptor, i, rows[i]);
  // The end row lies one past the last record, so the table must have count + 1 rows.
  if (sizeTerminator) rows[count].Head.RowSize = sizeof(Row);
}

// Unlike the plain lists, the row's value does not come from the record: it is the unit number
// found from the keyword, for example 5 for "WeightUnit_Lb_Bondx500".
void ParseWeightUnits(Kpd_File* file, LPCSTR name, Cfg_TextRow*& field) {
  Kpd_Descriptor descriptor;
  Cfg_TextRow* rows = OpenRecordTable(file, name, field, &descriptor);
  if (!rows) return;
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    Cfg_TextRow& row = rows[i];
    row.Head.RowSize = sizeof(row);
    Kpd_MediaRecord record = {};
    if (!ReadRecord(file, EntryOffset(file, descriptor, i), &record)) continue;
    CHAR keyword[KPD_STRINGA_SIZE];
    ReadKeyword(file, record.Keyword, keyword);
    int unit = Cfg_WeightUnitIndex(keyword);
    // An unknown unit keeps its keyword but gets value 0 and no text. Value 0 is also the number
    // of the first unit, so the value alone does not tell the two apart.
    Cfg_SetRowHead(&row.Head, sizeof(row), keyword, unit < 0 ? 0 : unit);
    if (unit < 0) continue;
    WCHAR text[KPD_STRINGW_CHARS];
    ReadText(file, record.DisplayText, text);
    Cfg_CopyText(row.Text, std::size(row.Text), text);
  }
}

// Whether text ends with tail, ASCII case ignored.
bool EndsWithNoCase(const char* text, size_t textLength, const char* tail, size_t tailLength) {
  // This must come before the subtraction below, which would wrap around for a tail longer than
  // the text.
  if (tailLength > textLength) return false;
  // For "MediaTypeList_InTray2" (21 characters) and "InTray2" (7), the comparison starts at index
  // 14.
  const char* start = text + (textLength - tailLength);
  for (size_t i = 0; i < tailLength; ++i) {
    char a = start[i], b = tail[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// Ties a list kind to the keyword column that translates its entries, the config table that
// receives them and the section they are read from.
struct TrayListKind {
  int kind;
  Cfg_TrayColumn column;
  Cfg_TextRow* Cfg_DeviceConfig::*field;
  const char* section;
};
// Cfg_ParseTrayLists runs through these entries in this order. The cover-tray column has no entry
// because Cfg_ParsePBCoverTray looks it up by tray number instead of bin id.
constexpr TrayListKind kTrayListKinds[] = {
    {CFG_TRAYLIST_FCOVER, CFG_TRAY_FCOVER, &Cfg_DeviceConfig::FCoverTray, "FCoverTray"},
    {CFG_TRAYLIST_BCOVER, CFG_TRAY_BCOVER, &Cfg_DeviceConfig::BCoverTray, "BCoverTray"},
    {CFG_TRAYLIST_SEPARATE_PAGE, CFG_TRAY_SEPARATE_PAGE, &Cfg_DeviceConfig::SeparatePageTray,
     "SeparatePageTray"},
    {CFG_TRAYLIST_OHP_INTERLEAVE, CFG_TRAY_OHP_INTERLEAVE, &Cfg_DeviceConfig::OHPIntTray,
     "OHPIntTray"},
    {CFG_TRAYLIST_PI_FRONT_COVER, CFG_TRAY_PI_FRONT_COVER, &Cfg_DeviceConfig::PIFrontCover,
     "PIFrontCover"},
    {CFG_TRAYLIST_PI_BACK_COVER, CFG_TRAY_PI_BACK_COVER, &Cfg_DeviceConfig::PIBackCover,
     "PIBackCover"},
    {CFG_TRAYLIST_PER_PAGE_SOURCE, CFG_TRAY_PER_PAGE_SOURCE, &Cfg_DeviceConfig::PerPageListPaperSrc,
     "PerPageListPaperSrc"},
};

// The kinds are single bits but are compared whole, so a combination such as 3 matches no entry
// and gives null.
const TrayListKind* FindTrayListKind(int kind) {
  for (const TrayListKind& k : kTrayListKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

}  // namespace

// The caller gets the live table, not a copy: a change made through this pointer shows up in the
// lookups that follow.
Cfg_TrayKeywordRow* Cfg_GetTrayKeywordTable(void) {
  return gTrayKeywords.data();
}

void Cfg_ResetTrayKeywordTable(void) {
  // The rows are overwritten in place, so row pointers handed out earlier stay valid but now show
  // the built-in contents.
  gTrayKeywords = kBuiltInTrayKeywords;
}

// The row is returned writable because Cfg_ApplyAllInTray stores the model's bin id and name
// through it.
Cfg_TrayKeywordRow* Cfg_FindTrayKeywordRow(LPCSTR keyword) {
  if (!keyword || !keyword[0]) return nullptr;
  for (Cfg_TrayKeywordRow& row : gTrayKeywords) {
    // The row after the last keyword is empty and ends the walk.
    if (!row.Keyword[0]) break;
    if (Kpd_KeywordEquals(row.Keyword, keyword)) return &row;
  }
  return nullptr;
}

int32_t Cfg_MapTrayListValue(int kind, LPCSTR keyword) {
  const TrayListKind* k = FindTrayListKind(kind);
  if (!k || !keyword || !keyword[0]) return 0;
  for (const Cfg_TrayKeywordRow& row : gTrayKeywords) {
    if (!row.Keyword[0]) break;
    // With the built-in ids, "BCover_Tray2" in the back-cover column gives 258. The same text
    // under another list kind gives 0, as only that kind's column is compared. Blank columns
    // cannot match, because an empty keyword was turned away above.
    if (Kpd_KeywordEquals(row.Columns[k->column], keyword)) return row.BinId;
  }
  return 0;
}

int Cfg_LookupCoverTrayKey(LPCSTR keyword, int32_t* trayNumber, CHAR* name) {
  if (!keyword || !keyword[0]) return 0;
  for (const Cfg_TrayKeywordRow& row : gTrayKeywords) {
    // This walk also stops at bin id 0, which the other two lookups do not. If ALL_InTray sets a
    // row's bin id to 0, that row and the ones after it are not found here.
    if (row.BinId == 0 || !row.Keyword[0]) break;
    if (!Kpd_KeywordEquals(row.Columns[CFG_TRAY_COVER], keyword)) continue;
    // The result is the tray number, not the bin id: "Cover_Tray_PI2" gives 22, while its built-in
    // bin id is 1002.
    if (trayNumber) *trayNumber = row.TrayNumber;
    // The buffer behind name must hold a whole TrayName field. The copied name is empty until
    // ALL_InTray has supplied one, yet the lookup still counts as found.
    if (name) CopyTextField(name, sizeof(row.TrayName), row.TrayName, sizeof(row.TrayName));
    return 1;
  }
  return 0;
}

int Cfg_WeightUnitIndex(LPCSTR keyword) {
  if (!keyword) return -1;
  // strcmp makes this match exact, whereas tray keywords are compared with case ignored.
  for (int u = 0; u < CFG_WEIGHT_UNITS; ++u)
    if (std::strcmp(kWeightUnits[u].keyword, keyword) == 0) return u;
  return -1;
}

LPCSTR Cfg_WeightUnitSuffix(int unit) {
  // The suffix is a string constant, so the caller must not free it.
  return (unit >= 0 && unit < CFG_WEIGHT_UNITS) ? kWeightUnits[unit].suffix : nullptr;
}

void Cfg_ParseMediaType(Kpd_File* file, Cfg_DeviceConfig* config) {
  // Media types are stored in the tray record layout, unlike the other plain lists here, which use
  // Kpd_MediaRecord. This is also the only one of them that asks for a sized end row.
  ParseRecordList<Kpd_TrayRecord>(file, config, "MediaType", &Cfg_DeviceConfig::MediaType, true);
}

void Cfg_ParseInTray(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  Kpd_Descriptor descriptor;
  Cfg_InTrayRow* rows = OpenRecordTable(file, "InTray", config->InTray, &descriptor);
  if (!rows) return;
  const int32_t count = std::max(descriptor.Count, 0);
  for (int32_t i = 0; i < count; ++i) {
    Cfg_InTrayRow& row = rows[i];
    row.Head.RowSize = sizeof(row);
    Kpd_TrayRecord record = {};
    if (!ReadRecord(file, EntryOffset(file, descriptor, i), &record)) continue;
    // The extra text is copied before the presence test, so an absent tray keeps it while its
    // keyword, value and text are not filled in.
    CopyTextField(row.Extra, sizeof(row.Extra), record.Extra, sizeof(record.Extra));
    if (!record.Present) continue;  // a tray this machine does not have
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    ReadKeyword(file, record.Keyword, keyword);
    ReadText(file, record.DisplayText, text);
    Cfg_SetRowHead(&row.Head, sizeof(row), keyword, static_cast<int32_t>(record.Value));
    Cfg_CopyText(row.Text, std::size(row.Text), text);
  }
  // The loop above covers only the records, so the row after them needs its size set separately.
  rows[count].Head.RowSize = sizeof(Cfg_InTrayRow);
}

void Cfg_ApplyAllInTray(Kpd_File* file, Cfg_DeviceConfig* config) {
  // config is only tested for null: the results go into the shared keyword table. Run this before
  // the tray lists and the cover trays, since they copy bin ids, numbers and names from that table
  // when they are parsed.
  if (!config) return;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "ALL_InTray", &header, &descriptor)) return;
  // The count comes from the file, so one that could not fit in it is refused before the loop. A
  // negative count would make the loop run zero times.
  if (!Kpd_CountFits(file, descriptor.Count, sizeof(DWORD))) return;
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    Kpd_TrayRecord record = {};
    if (!ReadRecord(file, EntryOffset(file, descriptor, i), &record)) continue;
    CHAR keyword[KPD_STRINGA_SIZE];
    ReadKeyword(file, record.Keyword, keyword);
    // Cut to the length of a config keyword, so a longer one is looked up by its first
    // CFG_KEYWORD_SIZE - 1 characters.
    keyword[CFG_KEYWORD_SIZE - 1] = 0;
    Cfg_TrayKeywordRow* row = Cfg_FindTrayKeywordRow(keyword);
    // Keywords outside the built-in table are skipped: the section can change rows but not add
    // any.
    if (!row) continue;
    row->BinId = static_cast<int16_t>(record.Value);
    CopyTextField(row->TrayName, sizeof(row->TrayName), record.Extra, sizeof(record.Extra));
  }
}

void Cfg_ParseMediaTypeListTray(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config || !config->InTray) return;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "MediaTypeList_Tray", &header, &descriptor)) return;
  // Counting ends at the first InTray row without a keyword. If the third tray is absent, only the
  // first two are copied, whatever follows them.
  size_t trays = 0;
  while (config->InTray[trays].Head.Keyword[0]) ++trays;
  auto* rows =
      static_cast<Cfg_ShortTextRow*>(Cfg_AllocBlock((trays + 1) * sizeof(Cfg_ShortTextRow)));
  // The table in config is replaced only after the allocation succeeds, so a failure leaves it as
  // it was.
  if (!rows) return;
  ReplaceTable(config->MediaTypeList_Tray, rows);
  for (size_t i = 0; i < trays; ++i) {
    // The copied head brings along the InTray row's size, so RowSize has to be set again for the
    // shorter row. The tray's bin id stays as the row's value.
    std::memcpy(&rows[i].Head, &config->InTray[i].Head, sizeof(Cfg_OptionRow));
    rows[i].Head.RowSize = sizeof(Cfg_ShortTextRow);
  }
  rows[trays].Head.RowSize = sizeof(Cfg_ShortTextRow);

  // A list entry names its tray by ending with the tray's keyword
  // ("MediaTypeList_InTray2"); the row then takes the entry's keyword, so a
  // second entry for the same tray finds it taken and moves on.
  if (!Kpd_CountFits(file, descriptor.Count, sizeof(Kpd_OptionEntry))) return;
  // The entries form a chain through Next. The count limits the walk as well, so a chain that
  // loops back on itself still ends.
  DWORD at = header.FirstEntry;
  for (int32_t n = 0; n < descriptor.Count && at != 0; ++n) {
    Kpd_OptionEntry entry = {};
    if (!Kpd_ReadRecord(file, at, &entry)) break;
    // Taken before any of the skips below, so that continue moves on to the next entry instead of
    // reading the same one again.
    at = entry.Next;
    CHAR key[KPD_STRINGA_SIZE];
    ReadKeyword(file, entry.Keyword, key);
    key[kListKeywordChars] = 0;
    const size_t keyLength = std::strlen(key);
    if (keyLength == 0) continue;
    for (size_t i = 0; i < trays; ++i) {
      Cfg_ShortTextRow& row = rows[i];
      const size_t length = std::strlen(row.Head.Keyword);
      // The key must be longer than the tray's keyword, so a bare "InTray2" matches nothing.
      // Comparing from the end also keeps similar trays apart: "MediaTypeList_InTray11" ends in
      // "nTray11" over seven characters, which is not "InTray1".
      if (length == 0 || length >= keyLength ||
          !EndsWithNoCase(key, keyLength, row.Head.Keyword, length))
        continue;
      // lstrcpynA cuts the key to the field and terminates it. The head's value is left alone, so
      // the row still carries its tray's bin id.
      lstrcpynA(row.Head.Keyword, key, sizeof(row.Head.Keyword));
      WCHAR text[KPD_STRINGW_CHARS];
      ReadText(file, entry.DisplayText, text);
      Cfg_CopyText(row.Text, std::size(row.Text), text);
      break;
    }
  }
}

void Cfg_ParseOutputTray(Kpd_File* file, Cfg_DeviceConfig* config) {
  // Passing false leaves the row after the last record without a size, as for the media colours
  // and pre-punched kinds.
  ParseRecordList<Kpd_MediaRecord>(file, config, "OutputTray", &Cfg_DeviceConfig::OutputTrayList,
                                   false);
}

void Cfg_ParseWeightUnitDev(Kpd_File* file, Cfg_DeviceConfig* config) {
  // The device and document units share one parser and one set of unit numbers; only the section
  // and the target table differ.
  if (config) ParseWeightUnits(file, "MediaType_WeightUnitDev", config->WeightUnitDev);
}

void Cfg_ParseWeightUnitDoc(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (config) ParseWeightUnits(file, "MediaType_WeightUnitDoc", config->WeightUnitDoc);
}

void Cfg_ParseMediaWeight(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  Kpd_Descriptor descriptor;
  Cfg_MediaWeightRow* rows =
      OpenRecordTable(file, "MediaWeight", config->MediaWeightList, &descriptor);
  if (!rows) return;
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    Cfg_MediaWeightRow& row = rows[i];
    // A weight whose record cannot be read has no keyword to build on, so its unit keys are left
    // out as well.
    if (!FillRecordRow<Kpd_MediaRecord>(file, descriptor, i, row)) continue;
    // The per-unit texts are looked up later under these keys.
    for (int u = 0; u < CFG_WEIGHT_UNITS; ++u) {
      // Twice the keyword size leaves room to join keyword and suffix before the result is cut to
      // the Key field. A keyword "W80" gives "W80_g_m2" for unit 0. Only the keys are filled in
      // here, not the texts that belong to them.
      CHAR key[CFG_KEYWORD_SIZE * 2];
      lstrcpynA(key, row.Head.Keyword, sizeof(key));
      std::strncat(key, kWeightUnits[u].suffix, sizeof(key) - std::strlen(key) - 1);
      lstrcpynA(row.Units[u].Key, key, sizeof(row.Units[u].Key));
    }
  }
}

void Cfg_ParseMediaColor(Kpd_File* file, Cfg_DeviceConfig* config) {
  ParseRecordList<Kpd_MediaRecord>(file, config, "MediaColor", &Cfg_DeviceConfig::MediaColorList,
                                   false);
}

void Cfg_ParseMediaPrePunched(Kpd_File* file, Cfg_DeviceConfig* config) {
  ParseRecordList<Kpd_MediaRecord>(file, config, "MediaPrePunched",
                                   &Cfg_DeviceConfig::MediaPrePunchedList, false);
}

void Cfg_ParseTrayList(Kpd_File* file, Cfg_DeviceConfig* config, LPCSTR sectionName, int kind) {
  if (!config) return;
  // The kind picks the table and the keyword column, while the section name comes from the caller,
  // so the two must belong together. An unknown kind returns before the file is touched.
  const TrayListKind* k = FindTrayListKind(kind);
  if (!k) return;
  Kpd_Descriptor descriptor;
  Cfg_TextRow* rows = OpenRecordTable(file, sectionName, config->*(k->field), &descriptor);
  if (!rows) return;
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    Cfg_TextRow& row = rows[i];
    row.Head.RowSize = sizeof(row);
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    // An entry that cannot be read keeps its slot, with only the row size set.
    if (!ReadOptionEntry(file, descriptor, i, KPD_STRINGA_SIZE - 1, keyword, text)) continue;
    // The value is translated through the keyword table, not read from the entry. A keyword
    // missing from the column still gets its row and text, with value 0.
    Cfg_SetRowHead(&row.Head, sizeof(row), keyword, Cfg_MapTrayListValue(kind, keyword));
    Cfg_CopyText(row.Text, std::size(row.Text), text);
  }
}

void Cfg_ParseTrayLists(Kpd_File* file, Cfg_DeviceConfig* config) {
  // A section that is missing or cannot be opened ends only its own call, so the remaining lists
  // are still parsed.
  for (const TrayListKind& k : kTrayListKinds) Cfg_ParseTrayList(file, config, k.section, k.kind);
}

void Cfg_ParsePBCoverTray(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  Kpd_Descriptor descriptor;
  Cfg_TextExtraRow* rows = OpenRecordTable(file, "PBCoverTray", config->PBCoverTray, &descriptor);
  if (!rows) return;
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    Cfg_TextExtraRow& row = rows[i];
    row.Head.RowSize = sizeof(row);
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    if (!ReadOptionEntry(file, descriptor, i, KPD_STRINGA_SIZE - 1, keyword, text)) continue;
    // Preset because a failed lookup writes nothing: an unknown cover tray then gets the value 0
    // and its extra text is not filled in.
    int32_t trayNumber = 0;
    // The tray's name goes straight into the row's Extra field, so that field must be at least as
    // large as TrayName.
    Cfg_LookupCoverTrayKey(keyword, &trayNumber, row.Extra);
    // The value is the tray number, where the tray lists above store a bin id: "Cover_Tray_Manual"
    // gives 32, not the built-in bin id 4.
    Cfg_SetRowHead(&row.Head, sizeof(row), keyword, trayNumber);
    Cfg_CopyText(row.Text, std::size(row.Text), text);
  }
}
