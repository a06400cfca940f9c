// Finishing, output and colour option lists: every parser here is one of a
// few shapes (record list, keyword list, either valued from a built-in
// table), described by a ListSpec and filled by ParseList.
#include "common/option_sections.h"

#include <cstring>
#include <iterator>
#include <type_traits>

#include "common/kpd_reader.h"
#include "common/kpd_records.h"
#include "common/section_reading.h"

namespace {

// Where a row's keyword, text and value come from.
enum class Source : uint8_t {
  kMediaRecord,  // entry-offset table -> Kpd_MediaRecord
  kTrayRecord,   // entry-offset table -> Kpd_TrayRecord (Collate)
  kOptionEntry,  // entry-offset table -> Kpd_OptionEntry
};

// Each ListSpec picks one of these and RowValue turns it into the row's number. kRecord suits the
// media and tray sources, since FillRow takes no value from an option entry and would pass 0.
enum class ValueRule : uint8_t {
  kRecord,       // the record's value at 12
  kIndex,        // the row's position
  kBuiltin,      // the section's built-in table, keyword without case
  kNmeDensity,   // Light 1, Normal 2, Dark 3, anything else 2
  kLastDigit,    // the last decimal digit of the keyword, 0 without one
  kColConf,      // NoSet 101, Device 102, Manual 103, exact case
  kOutlineArea,  // two exact keywords; other rows get neither value nor text
  kZoomAuto,     // "ZoomAuto" 1, anything else 0, exact case
};

// The recipe for one section, read by ParseList, FillRow and RowValue. The specs below are built
// by position, so moving or inserting a member shifts the meaning of each brace list, Builtin's
// above all.
struct ListSpec {
  const char* section;
  Source source;
  ValueRule rule;
  bool icon;              // rows carry the default icon id
  // Takes effect just for media records going into a row type that has an Extra field; FillRow
  // ignores it otherwise.
  bool extraText = true;  // copy the record's extra text when the row has room
  // Ends the table at the first slot that is 0 or whose record has keyword offset 0. Without it
  // such a slot still takes up a row, and the slots after it are read.
  bool stopAtNoKeyword = false;
  // These two flags fill in the size and icon of the row after the last entry; its keyword is left
  // alone, so that row still ends the list.
  bool terminatorSize = false;
  bool terminatorIcon = false;
  // Read under kBuiltin alone; with null every row of the list gets the value 0.
  const Cfg_TextRow* builtin = nullptr;
};

// Where every record keeps its keyword offset.
static_assert(offsetof(Kpd_MediaRecord, Keyword) == 0 && offsetof(Kpd_TrayRecord, Keyword) == 0 &&
              offsetof(Kpd_OptionEntry, Keyword) == 0);

// ---- built-in value tables ----

#define BUILTIN_ROW(keyword, value)                                               \
  Cfg_TextRow {                                                                   \
    Cfg_OptionRow{sizeof(Cfg_TextRow), keyword, value, 0, CFG_ROW_ICON_ID, 0}, {} \
  }

// The empty row at the end of this and the following tables is what stops BuiltinValue, so new
// keywords must go before it.
const Cfg_TextRow kBindingEdgeMfp[] = {BUILTIN_ROW("AutoBinding", 14),
                                       BUILTIN_ROW("LeftBinding", 15),
                                       BUILTIN_ROW("RightBinding", 16),
                                       BUILTIN_ROW("TopBinding", 17),
                                       {}};
const Cfg_TextRow kFCover[] = {BUILTIN_ROW("Blank_FCover_PJL", 4),
                               BUILTIN_ROW("Print_FCover_PJL", 5),
                               BUILTIN_ROW("PrintGlossy_Fcover_PJL", 6),
                               {}};
const Cfg_TextRow kBCover[] = {BUILTIN_ROW("Blank_BCover_PJL", 4),
                               BUILTIN_ROW("Print_BCover_PJL", 5),
                               BUILTIN_ROW("PrintGlossy_Bcover_PJL", 6),
                               {}};
const Cfg_TextRow kRgbConversion[] = {BUILTIN_ROW("CCD_RGBConv_Off", 1),
                                      BUILTIN_ROW("CCD_RGBConv_DevLink", 2),
                                      BUILTIN_ROW("CCD_RGBConv_Src", 3),
                                      {}};
const Cfg_TextRow kRgbRenderImage[] = {
    BUILTIN_ROW("CCD_RGBRender_Img_Pcpt", 3), BUILTIN_ROW("CCD_RGBRender_Img_Strt", 4), {}};
const Cfg_TextRow kRgbRenderGraph[] = {
    BUILTIN_ROW("CCD_RGBRender_Graph_Pcpt", 3), BUILTIN_ROW("CCD_RGBRender_Graph_Strt", 4), {}};
const Cfg_TextRow kRgbRenderText[] = {
    BUILTIN_ROW("CCD_RGBRender_Text_Pcpt", 3), BUILTIN_ROW("CCD_RGBRender_Text_Strt", 4), {}};
const Cfg_TextRow kScrImage[] = {
    BUILTIN_ROW("ColAdj_ScrImage_Dot1", 0),       BUILTIN_ROW("ColAdj_ScrImage_Dot2", 1),
    BUILTIN_ROW("ColAdj_ScrImage_Line1", 2),      BUILTIN_ROW("ColAdj_ScrImage_Line2", 3),
    BUILTIN_ROW("ColAdj_ScrImage_Stochastic", 4), {}};
const Cfg_TextRow kScrTextGraph[] = {
    BUILTIN_ROW("ColAdj_ScrTextGraph_Dot1", 0),       BUILTIN_ROW("ColAdj_ScrTextGraph_Dot2", 1),
    BUILTIN_ROW("ColAdj_ScrTextGraph_Line1", 2),      BUILTIN_ROW("ColAdj_ScrTextGraph_Line2", 3),
    BUILTIN_ROW("ColAdj_ScrTextGraph_Stochastic", 4), {}};

#undef BUILTIN_ROW

// Ties a section name to its value table. Builtin looks the table up by this name, so a section
// missing from the array below would load with all its values 0.
struct BuiltinTable {
  const char* section;
  const Cfg_TextRow* rows;
};
const BuiltinTable kBuiltinTables[] = {
    {"BindingEdge_MFP", kBindingEdgeMfp},
    {"FCover", kFCover},
    {"BCover", kBCover},
    {"RGBConversion", kRgbConversion},
    {"RGBRender_Image", kRgbRenderImage},
    {"RGBRender_Graph", kRgbRenderGraph},
    {"RGBRender_Text", kRgbRenderText},
    {"ColAdj_ScrImage", kScrImage},
    {"ColAdj_ScrTextGraph", kScrTextGraph},
};

// Returns 0 for an unknown keyword as well as for a keyword whose value is 0, such as
// ColAdj_ScrImage_Dot1, so callers cannot tell the two apart.
int32_t BuiltinValue(const Cfg_TextRow* table, const char* keyword) {
  if (!table || !keyword[0]) return 0;
  for (; table->Head.Keyword[0]; ++table)
    if (Kpd_KeywordEquals(table->Head.Keyword, keyword)) return table->Head.Value;
  return 0;
}

// Each digit found overwrites the one before, so a keyword ending in "12" gives 2, not 12, and a
// digit in the middle counts when none follows it.
int32_t LastDigit(const char* keyword) {
  int32_t digit = 0;
  for (; *keyword; ++keyword)
    if (*keyword >= '0' && *keyword <= '9') digit = *keyword - '0';
  return digit;
}

bool Exact(const char* a, const char* b) {
  return std::strcmp(a, b) == 0;
}

// The row value by the section's rule; false when the row gets no display
// text (OutlineArea rows outside its two keywords).
bool RowValue(const ListSpec& form, const char* keyword, int32_t recordValue, int32_t index,
              int32_t* value) {
  // A rule sees the keyword even when it is empty, as when its text could not be read; the keyword
  // rules then fall to their default, which is 2 for density and 0 for the others.
  switch (form.rule) {
    case ValueRule::kRecord:
      *value = recordValue;
      return true;
    case ValueRule::kIndex:
      *value = index;
      return true;
    case ValueRule::kBuiltin:
      *value = BuiltinValue(form.builtin, keyword);
      return true;
    // Normal is not tested by name: it gets 2 by the same branch as an unknown keyword.
    case ValueRule::kNmeDensity:
      *value = Kpd_KeywordEquals(keyword, "NME_Density_Light")  ? 1
               : Kpd_KeywordEquals(keyword, "NME_Density_Dark") ? 3
                                                                : 2;
      return true;
    case ValueRule::kLastDigit:
      *value = LastDigit(keyword);
      return true;
    case ValueRule::kColConf:
      *value = Exact(keyword, "ColAdj_ColConf_NoSet")    ? 101
               : Exact(keyword, "ColAdj_ColConf_Device") ? 102
               : Exact(keyword, "ColAdj_ColConf_Manual") ? 103
                                                         : 0;
      return true;
    // Both OutlineArea_TextAndGraphics and an unknown keyword get 0. The return value is what
    // separates them: the first keeps its display text, the second is left without one.
    case ValueRule::kOutlineArea:
      *value = 0;
      if (Exact(keyword, "OutlineArea_TextAndGraphics")) return true;
      if (Exact(keyword, "OutlineArea_All")) {
        *value = 1;
        return true;
      }
      return false;
    case ValueRule::kZoomAuto:
      *value = Exact(keyword, "ZoomAuto") ? 1 : 0;
      return true;
  }
  return true;
}

// A text field of fieldSize bytes filled from a source field that may lack
// its NUL; longer texts are cut so that the field keeps its NUL.
void CopyCut(CHAR* field, size_t fieldSize, const CHAR* source, size_t sourceSize) {
  // Clearing the whole field first supplies the closing NUL and leaves no old bytes behind a short
  // text.
  std::memset(field, 0, fieldSize);
  // The count stops at the source's NUL, at the end of the source or one short of the field,
  // whichever comes first. A full 8-byte source going into an 8-byte field therefore keeps 7
  // characters. fieldSize must be at least 1.
  size_t n = 0;
  while (n < sourceSize && n + 1 < fieldSize && source[n]) ++n;
  std::memcpy(field, source, n);
}

// An 8-bit text at an offset of the file; offset 0 stands for no text.
void ReadKeyword(Kpd_File* file, DWORD offset, CHAR keyword[KPD_STRINGA_SIZE]) {
  // The keyword is set empty before the read and again after a failed one, so the caller gets
  // either a text that was read in full or an empty string, never leftovers in its uninitialised
  // buffer.
  keyword[0] = 0;
  if (offset && !Kpd_ReadStringA(file, offset, keyword)) keyword[0] = 0;
}

// True when the row type has a Text member. FillRow tests it with if constexpr, so the copying
// code is not even compiled for row types without the field; kHasExtra works the same way.
template <typename Row>
constexpr bool kHasText = requires(Row row) {
  row.Text;
};
template <typename Row>
constexpr bool kHasExtra = requires(Row row) {
  row.Extra;
};

// Reads the record at offset at and fills one row from it. The row must arrive zeroed: a missing
// record, text or extra text leaves the matching fields unwritten.
template <typename Row>
void FillRow(Kpd_File* file, const ListSpec& form, DWORD at, int32_t index, Row* row) {
  // Set before any read, so that a row whose record is missing or unreadable still carries its
  // size when the switch returns early.
  row->Head.RowSize = sizeof(Row);
  // Both records live outside the switch because the extra text and the Collate fields are copied
  // from them further down, after the keyword and value are settled.
  Kpd_MediaRecord media = {};
  Kpd_TrayRecord tray = {};
  DWORD keywordAt = 0, textAt = 0;
  int32_t recordValue = 0;
  switch (form.source) {
    case Source::kMediaRecord:
      if (!at || !Kpd_ReadRecord(file, at, &media)) return;
      keywordAt = media.Keyword;
      textAt = media.DisplayText;
      recordValue = static_cast<int32_t>(media.Value);
      break;
    case Source::kTrayRecord:
      if (!at || !Kpd_ReadRecord(file, at, &tray)) return;
      keywordAt = tray.Keyword;
      textAt = tray.DisplayText;
      recordValue = static_cast<int32_t>(tray.Value);
      break;
    // An option entry supplies a keyword and a text but no value here, so recordValue stays 0 and
    // these lists take their values from the keyword or the position.
    case Source::kOptionEntry: {
      Kpd_OptionEntry entry = {};
      if (!at || !Kpd_ReadRecord(file, at, &entry)) return;
      keywordAt = entry.Keyword;
      textAt = entry.DisplayText;
      break;
    }
  }

  CHAR keyword[KPD_STRINGA_SIZE];
  ReadKeyword(file, keywordAt, keyword);
  int32_t value = 0;
  // The rule also decides whether the display text is copied; the head and extra text are filled
  // either way.
  bool withText = RowValue(form, keyword, recordValue, index, &value);
  Cfg_SetRowHead(&row->Head, sizeof(Row), keyword, value);
  // Must follow Cfg_SetRowHead, so that a list without icons ends up with 0 whatever the head call
  // put there.
  if (!form.icon) row->Head.IconId = 0;

  if constexpr (kHasText<Row>) {
    // The text goes through a full-size buffer and is then copied by the row's own room, as row
    // types may differ in the length of Text. With offset 0 or a failed read the row's text stays
    // as it was.
    WCHAR text[KPD_STRINGW_CHARS];
    if (withText && textAt && Kpd_ReadStringW(file, textAt, text))
      Cfg_CopyText(row->Text, std::size(row->Text), text);
  }
  if constexpr (kHasExtra<Row>) {
    if (form.extraText && form.source == Source::kMediaRecord)
      CopyCut(row->Extra, sizeof(row->Extra), media.Extra, sizeof(media.Extra));
  }
  // This part reads tray whatever the source is, so a list of Cfg_CollateRow needs kTrayRecord;
  // with another source it would copy zeros.
  if constexpr (std::is_same_v<Row, Cfg_CollateRow>) {
    // Copies the bits unchanged, which needs neither matching types nor an aligned field.
    // SecondValue must be at least as large as Present.
    std::memcpy(&row->SecondValue, &tray.Present, sizeof(tray.Present));
    // The record's extra text is taken as two texts lying side by side, each as long as
    // ExtraFirst. Each is cut on its own, so a half that is full to its last byte loses that
    // character to the NUL.
    const size_t half = sizeof(row->ExtraFirst);
    CopyCut(row->ExtraFirst, half, tray.Extra, half);
    CopyCut(row->ExtraSecond, sizeof(row->ExtraSecond), tray.Extra + half, half);
  }
}

// The table of one section, or null when the section is absent, its count
// cannot be right for the file, or the block cannot be allocated.
template <typename Row>
Row* ParseList(Kpd_File* file, const ListSpec& form) {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, form.section, &header, &descriptor)) return nullptr;
  // The block must hold Count rows and one more, because the row after the last filled one is used
  // as the terminator below.
  auto* rows = static_cast<Row*>(Cfg_AllocTable(file, descriptor.Count, sizeof(Row)));
  if (!rows) return nullptr;

  int32_t filled = 0;
  for (; filled < descriptor.Count; ++filled) {
    // Worked out in 64 bits so that an offset past the 4 GB range is noticed instead of wrapping
    // to the start of the file. With EntryTable 0xFFFFFFF8, slot 1 lies at 0xFFFFFFFC and is read,
    // while slot 2 would lie at 0x100000000 and ends the loop.
    uint64_t slotAt = descriptor.EntryTable + static_cast<uint64_t>(filled) * sizeof(DWORD);
    if (slotAt > 0xFFFFFFFFu) break;
    // Starts at 0, the offset that FillRow and the keyword check below both take as no record.
    DWORD at = 0;
    Kpd_ReadDword(file, static_cast<DWORD>(slotAt), &at);
    if (form.stopAtNoKeyword) {
      DWORD keywordAt = 0;
      if (at) Kpd_ReadDword(file, at, &keywordAt);  // every shape begins with it
      // Leaves before filled is raised, so this slot's row becomes the terminator instead of an
      // entry.
      if (!keywordAt) break;
    }
    // A slot without a record still uses up its row, which keeps row and slot numbers equal: if
    // slot 0 is empty, the entry in slot 1 gets the value 1 under kIndex.
    FillRow(file, form, at, filled, &rows[filled]);
  }

  // filled is the number of rows written, also when the loop ended early, so this is the first
  // unused row; after a full table it is the extra row at index Count.
  Row* terminator = &rows[filled];
  if (form.terminatorSize) terminator->Head.RowSize = sizeof(Row);
  if (form.terminatorIcon) terminator->Head.IconId = CFG_ROW_ICON_ID;
  return rows;
}

// A new table replaces the old one; a section that gave none leaves it.
template <typename Row>
void Store(Row*& field, Row* table) {
  // Leaving here on null keeps the earlier table in use when the section is absent or could not be
  // loaded.
  if (!table) return;
  // The old block is released only once its replacement is complete. Pointers into the old table
  // that were kept elsewhere are invalid from here on; the configuration then holds the new block.
  Cfg_FreeBlock(field);
  field = table;
}

// The member pointer names the field to fill and also fixes Row, and with it the row size and the
// parts of FillRow that apply. A null file or configuration makes the call do nothing.
template <typename Row>
void Parse(Kpd_File* file, Cfg_DeviceConfig* config, Row* Cfg_DeviceConfig::*field,
           const ListSpec& form) {
  if (!file || !config) return;
  Store(config->*field, ParseList<Row>(file, form));
}

constexpr Source kA = Source::kMediaRecord;
constexpr Source kB = Source::kOptionEntry;

ListSpec Record(const char* section, bool icon = true) {
  return {section, kA, ValueRule::kRecord, icon};
}
// The section name serves twice, to open the section in the file and to find the value table, so
// it must match an entry of kBuiltinTables. Extra texts are not copied for these lists.
ListSpec Builtin(const char* section, Source source) {
  return {section, source, ValueRule::kBuiltin,
          true,    false,  false,
          false,   false,  Cfg_GetBuiltinValueList(section)};
}

}  // namespace

// The result points into constant tables of this module and must not be freed or changed. Null
// means a null or unknown section name.
const Cfg_TextRow* Cfg_GetBuiltinValueList(LPCSTR section) {
  if (!section) return nullptr;
  for (const BuiltinTable& table : kBuiltinTables)
    if (Kpd_KeywordEquals(table.section, section)) return table.rows;
  return nullptr;
}

// ---- record lists ----

void Cfg_ParseCombination(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::Combination, Record("Combination", false));
}
void Cfg_ParseFolding(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::FoldingList, Record("Folding"));
}
void Cfg_ParseHolePunch(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::HolePunchList, Record("HolePunch"));
}
void Cfg_ParseOutputOrder(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::OutputOrderList, Record("OutputOrder"));
}
void Cfg_ParsePerPageListPrintType(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::PerPageListPrintType, Record("PerPageListPrintType"));
}
void Cfg_ParseStaple(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::StapleList, Record("Staple"));
}
void Cfg_ParsePerPageListStaple(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::PerPageListStaple, Record("PerPageListStaple"));
}
void Cfg_ParseOutputMethod(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::OutputMethod, Record("OutputMethod"));
}
void Cfg_ParseOvlForm_Location(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::OvlForm_Location, Record("OvlForm_Location"));
}
void Cfg_ParseProf_Location(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::Prof_Location, Record("Prof_Location"));
}
void Cfg_ParseOHP_Interleave(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::OHP_InterleaveList, Record("OHP_Interleave"));
}
void Cfg_ParsePaperArrangement(Kpd_File* file, Cfg_DeviceConfig* config) {
  ListSpec form = Record("PaperArrangement");
  // This list ends at the first slot without a keyword, even if the section's count is larger.
  form.stopAtNoKeyword = true;
  Parse(file, config, &Cfg_DeviceConfig::PaperArrangementList, form);
}
void Cfg_ParseFeedDirection(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::FeedDirectionList, Record("FeedDirection"));
}
void Cfg_ParsePerPageListFeedDirection(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::PerPageListFeedDirection,
        Record("PerPageListFeedDirection"));
}
void Cfg_ParsePerPageListGlossyMode(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::PerPageListGlossyMode, Record("PerPageListGlossyMode"));
}
void Cfg_ParseStapleWidth(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::StapleWidthList, Record("StapleWidth"));
}
void Cfg_ParsePerPageListStapleWidth(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::PerPageListStapleWidth, Record("PerPageListStapleWidth"));
}
void Cfg_ParseHDDSave(Kpd_File* file, Cfg_DeviceConfig* config) {
  // Rows are numbered 0, 1, 2 and so on by position, and the value stored in each record is
  // ignored.
  ListSpec form{"HDDSave", kA, ValueRule::kIndex, false};
  form.extraText = false;
  Parse(file, config, &Cfg_DeviceConfig::HDDSaveList, form);
}
void Cfg_ParseJobRetention(Kpd_File* file, Cfg_DeviceConfig* config) {
  ListSpec form = Record("JobRetention");
  // The closing row carries the size and icon id of a real row here, though its keyword stays
  // empty.
  form.terminatorSize = form.terminatorIcon = true;
  Parse(file, config, &Cfg_DeviceConfig::JobRetentionList, form);
}
void Cfg_ParseDoubleSides(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::DoubleSides, Record("DoubleSides"));
}
void Cfg_ParseSelectColor(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!file || !config) return;
  // Calls ParseList directly instead of Parse because the new rows are needed for the search
  // below. When no table comes back, both the old list and the 2Color flag stay as they are.
  Cfg_TextRow* rows = ParseList<Cfg_TextRow>(file, Record("SelectColor"));
  if (!rows) return;
  Store(config->SelectColor, rows);
  // The walk ends at the first empty keyword, be it the terminator or a row whose record gave
  // none. The flag is set on a match and not cleared otherwise, so it keeps its earlier value when
  // "2Color" is not found.
  for (const Cfg_TextRow* row = rows; row->Head.Keyword[0]; ++row)
    if (Kpd_KeywordEquals(row->Head.Keyword, "2Color")) config->SelectColor2Color = 1;
}
void Cfg_ParsePrintPosition(Kpd_File* file, Cfg_DeviceConfig* config) {
  // Numbered by position like HDDSave, but extra texts are still copied if the row type has room
  // for them.
  Parse(file, config, &Cfg_DeviceConfig::PrintPositionList,
        ListSpec{"PrintPosition", kA, ValueRule::kIndex, false});
}
void Cfg_ParseOutlineArea(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::OutlineArea,
        ListSpec{"OutlineArea", kA, ValueRule::kOutlineArea, true});
}
void Cfg_ParseZoomAuto(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::ZoomAuto,
        ListSpec{"ZoomAuto", kA, ValueRule::kZoomAuto, false});
}
void Cfg_ParseCollate(Kpd_File* file, Cfg_DeviceConfig* config) {
  // Values come from the tray records themselves, and the closing row gets its size but no icon
  // id.
  ListSpec form{"Collate", Source::kTrayRecord, ValueRule::kRecord, true};
  form.terminatorSize = true;
  Parse(file, config, &Cfg_DeviceConfig::CollateList, form);
}
void Cfg_ParseRGBConversion(Kpd_File* file, Cfg_DeviceConfig* config) {
  // The records carry a value of their own, but the built-in table overrides it:
  // CCD_RGBConv_DevLink gets 2 whatever the file says, and a keyword not in the table gets 0.
  Parse(file, config, &Cfg_DeviceConfig::RGBConversion, Builtin("RGBConversion", kA));
}
void Cfg_ParseRGBRender_Image(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::RGBRender_Image, Builtin("RGBRender_Image", kA));
}
void Cfg_ParseRGBRender_Graph(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::RGBRender_Graph, Builtin("RGBRender_Graph", kA));
}
void Cfg_ParseRGBRender_Text(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::RGBRender_Text, Builtin("RGBRender_Text", kA));
}
void Cfg_ParseColAdj_ScrImage(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::ColAdj_ScrImage, Builtin("ColAdj_ScrImage", kA));
}
void Cfg_ParseColAdj_ScrTextGraph(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::ColAdj_ScrTextGraph, Builtin("ColAdj_ScrTextGraph", kA));
}

// ---- keyword lists ----

void Cfg_ParseNME_Density(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::NME_Density,
        ListSpec{"NME_Density", kB, ValueRule::kNmeDensity, true});
}
void Cfg_ParseSmoothing_op(Kpd_File* file, Cfg_DeviceConfig* config) {
  // The value is read off the keyword, so a keyword ending in 3 gives 3; two keywords with the
  // same last digit would share a value.
  Parse(file, config, &Cfg_DeviceConfig::Smoothing_opList,
        ListSpec{"Smoothing_op", kB, ValueRule::kLastDigit, true});
}
void Cfg_ParseThinning_op(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::Thinning_opList,
        ListSpec{"Thinning_op", kB, ValueRule::kLastDigit, true});
}
void Cfg_ParseThinningArea(Kpd_File* file, Cfg_DeviceConfig* config) {
  // Neither the entry nor its keyword supplies a number here, so reordering the section's entries
  // in the file changes their values.
  Parse(file, config, &Cfg_DeviceConfig::ThinningAreaList,
        ListSpec{"ThinningArea", kB, ValueRule::kIndex, true});
}
void Cfg_ParseColAdj_ColConf(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::ColAdj_ColConf,
        ListSpec{"ColAdj_ColConf", kB, ValueRule::kColConf, true});
}
void Cfg_ParseBindingEdge_MFP(Kpd_File* file, Cfg_DeviceConfig* config) {
  // Option entries have no value, so the table is the sole source of the numbers: LeftBinding
  // becomes 15 wherever it stands in the section.
  Parse(file, config, &Cfg_DeviceConfig::BindingEdge_MFP, Builtin("BindingEdge_MFP", kB));
}
void Cfg_ParseFCover(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::FCover, Builtin("FCover", kB));
}
void Cfg_ParseBCover(Kpd_File* file, Cfg_DeviceConfig* config) {
  Parse(file, config, &Cfg_DeviceConfig::BCover, Builtin("BCover", kB));
}
