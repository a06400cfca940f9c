// Building the media-type list, the weight-unit labels and per-unit weight
// texts, the column switches and the per-tray paper line.
#include "common/media_type_list.h"

#include <cstring>
#include <iterator>

#include "common/option_lists.h"
#include "common/paper_sections.h"
#include "common/section_entries.h"
#include "platform/win_base.h"

using cfg_entries::ReadKeyword;
using cfg_entries::ReadText;

namespace {

// The row index is the unit number, and Cfg_GetMediaWeightUnitText uses the same number to index a
// weight row's Units, so the order here must match those columns. Labels start empty. The empty
// last row stops loops that run until an empty keyword.
constexpr Cfg_WeightUnitRow kBuiltInWeightUnits[CFG_WEIGHT_UNITS + 1] = {
    {"WeightUnit_g_m2", "WeightUnitTxt_g_m2", u""},
    {"WeightUnit_kg_46x1000", "WeightUnitTxt_kg_46x1000", u""},
    {"WeightUnit_kg_Ax1000", "WeightUnitTxt_kg_Ax1000", u""},
    {"WeightUnit_kg_Bx1000", "WeightUnitTxt_kg_Bx1000", u""},
    {"WeightUnit_kg_kikux1000", "WeightUnitTxt_kg_kikux1000", u""},
    {"WeightUnit_Lb_Bondx500", "WeightUnitTxt_Lb_Bondx500", u""},
    {"WeightUnit_Lb_Bookx500", "WeightUnitTxt_Lb_Bookx500", u""},
    {"WeightUnit_Lb_Brstlx500", "WeightUnitTxt_Lb_Brstlx500", u""},
    {"WeightUnit_Lb_Cvrxl500", "WeightUnitTxt_Lb_Cvrxl500", u""},
    {"WeightUnit_Lb_Indexx500", "WeightUnitTxt_Lb_Indexx500", u""},
    {"WeightUnit_Lb_Tagx500", "WeightUnitTxt_Lb_Tagx500", u""},
    {},
};

// Working copy whose labels are filled from the model file. Cfg_GetWeightUnitTable hands out its
// address, so a reset rewrites it in place and pointers to it stay valid.
Cfg_WeightUnitRow gWeightUnits[CFG_WEIGHT_UNITS + 1] = {};
bool gWeightUnitsReady = false;

// Setting this pointer frees nothing. Cfg_FreeMediaTypeList clears it when the list being freed is
// the one kept here.
Cfg_MediaTypeList* gMediaTypeList = nullptr;

// Sizes the paper popups do not offer as a tray's paper.
constexpr const char* kExcludedSizes[] = {"UsePaperSize", "PaperSizeTwice", "UsePaperProfile",
                                          "OutPaperAuto"};

struct UnknownRow {
  const char* keyword;
  int32_t value;
  const char* section;
};
// Indexed by Cfg_MediaTypeListSlot, so the rows must stay in the order of that enum.
constexpr UnknownRow kUnknownRows[CFG_MTL_LISTS] = {
    {"MediaTypeList_Size_Unknown", -1, "MediaTypeList_Size"},
    {"MediaTypeList_Orient_Unknown", -1, "MediaTypeList_Orient"},
    {"MediaTypeList_Type_Unknown", -1, "MediaTypeList_Type"},
    {"MediaTypeList_Weight_Unknown", -1, "MediaTypeList_Weight"},
    {"MediaTypeList_Color_Unknown", -1, "MediaTypeList_Color"},
    {"MediaTypeList_Hole_Unknown", 255, "MediaTypeList_Hole"},
};

// Up to three rows from BuildOrientations and one end row.
constexpr size_t kOrientationRows = 4;

template <typename Row>
size_t CountRows(const Row* table) {
  return table ? Cfg_CountOptionRows(table, sizeof(Row)) : 0;
}

// Copies table rows (all, or those passing keep) into list; the next free
// row.
template <typename Row, typename TextOf, typename Keep>
size_t CopyRows(Cfg_TextRow* list, const Row* table, TextOf text, size_t textChars, Keep keep) {
  // Rows that keep rejects leave no gap: with 10 table rows and 2 rejected, the copies fill rows 0
  // to 7 and 8 is returned. The list must have room for the whole table.
  size_t next = 0;
  for (size_t i = 0; i < CountRows(table); ++i) {
    const Row& row = table[i];
    if (!keep(row.Head.Keyword)) continue;
    Cfg_InitOptionRow(&list[next]);
    Cfg_CopyOptionRow(&list[next], &row.Head, text(row), textChars);
    ++next;
  }
  return next;
}

// Starts the row at list[at] and makes it the list's unknown row when the
// file gives that row a text.
void AddUnknownRow(Kpd_File* file, Cfg_TextRow* list, size_t at, const UnknownRow& unknown) {
  // Runs before the text is looked up, so the row is initialised even when no unknown row is
  // added. The row behind it is not written here, so the caller must allocate one more for the
  // end.
  Cfg_InitOptionRow(&list[at]);
  WCHAR text[48];
  // An entry with an empty text counts as missing, because Kpd_GetEntryText returns 0 for it too.
  if (!Kpd_GetEntryText(unknown.keyword, unknown.section, file, text, std::size(text))) return;
  lstrcpynA(list[at].Head.Keyword, unknown.keyword, sizeof(list[at].Head.Keyword));
  list[at].Head.Value = unknown.value;
  Cfg_CopyText(list[at].Text, std::size(list[at].Text), text);
}

void BuildOrientations(Kpd_File* file, Cfg_TextRow* list) {
  struct Orientation {
    const char* keyword;
    int32_t value;
  };
  // This order, not the order in the file, decides the order of the rows.
  constexpr Orientation kRows[] = {{"MediaTypeList_Portrait", 1},
                                   {"MediaTypeList_Landscape", 2},
                                   {"MediaTypeList_Orient_Unknown", -1}};
  size_t next = 0;
  for (const Orientation& o : kRows) {
    WCHAR text[48];
    // Skipped orientations leave no gap. If the file gives no portrait text, landscape is row 0
    // with value 2, so the value must be read from the row and not taken from its index.
    if (!Kpd_GetEntryText(o.keyword, "MediaTypeList_Orient", file, text, std::size(text))) continue;
    Cfg_InitOptionRow(&list[next]);
    lstrcpynA(list[next].Head.Keyword, o.keyword, sizeof(list[next].Head.Keyword));
    list[next].Head.Value = o.value;
    Cfg_CopyText(list[next].Text, std::size(list[next].Text), text);
    ++next;
  }
}

Cfg_TextRow* AllocList(size_t rows) {
  return static_cast<Cfg_TextRow*>(Cfg_AllocBlock(rows * sizeof(Cfg_TextRow)));
}

// Walks a section's entry chain from its header, count entries at most;
// visit(keyword, textOffset) for each.
template <typename Visit>
bool WalkEntryChain(Kpd_File* file, LPCSTR section, Visit visit) {
  // The result tells only whether the section could be opened. It is true even when no entry was
  // visited or the walk ended early. A visitor returns true to stop the walk and false to go on.
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, section, &header, &descriptor)) return false;
  // With a count that Kpd_CountFits rejects, the section still counts as present but none of its
  // entries is visited.
  if (!Kpd_CountFits(file, descriptor.Count, sizeof(Kpd_OptionEntry))) return true;
  DWORD at = header.FirstEntry;
  // The count bounds the walk, so a chain that links back to itself still ends. With a count of 3,
  // a chain of 5 entries gives the first 3.
  for (int32_t i = 0; i < descriptor.Count && at != 0; ++i) {
    Kpd_OptionEntry entry = {};
    // An unreadable entry ends the walk, since its link to the next one is unknown. What earlier
    // visits stored stays.
    if (!Kpd_ReadRecord(file, at, &entry)) break;
    CHAR keyword[KPD_STRINGA_SIZE];
    ReadKeyword(file, entry.Keyword, keyword);
    if (visit(keyword, entry.DisplayText)) break;
    at = entry.Next;
  }
  return true;
}

// False for a null configuration, so callers may use config without a further check once this is
// true.
bool WeightUnitsShown(const Cfg_DeviceConfig* config) {
  return config && config->MediaType_WeightUnit != 0;
}

void EnsureWeightUnits() {
  // Later calls must not copy again, or they would wipe labels already loaded.
  if (gWeightUnitsReady) return;
  std::memcpy(gWeightUnits, kBuiltInWeightUnits, sizeof(gWeightUnits));
  gWeightUnitsReady = true;
}

}  // namespace

int Kpd_GetEntryText(LPCSTR keyword, LPCSTR section, Kpd_File* file, WCHAR* destination,
                     size_t destinationChars) {
  if (!destination || destinationChars == 0) return 0;
  destination[0] = 0;
  if (!keyword || !section || !file) return 0;
  bool found = false;
  WalkEntryChain(file, section, [&](LPCSTR entryKeyword, DWORD textOffset) {
    // Returning false moves on to the next entry. The first match ends the walk, even when its
    // text is empty and a later entry repeats the keyword.
    if (!Kpd_KeywordEquals(entryKeyword, keyword)) return false;
    WCHAR text[KPD_STRINGW_CHARS];
    ReadText(file, textOffset, text);
    Cfg_CopyText(destination, destinationChars, text);
    found = true;
    return true;
  });
  return found && destination[0] != 0;
}

Cfg_MediaTypeList* Kpd_BuildMediaTypeList(Kpd_File* file, const Cfg_DeviceConfig* config) {
  if (!file || !config) return nullptr;
  auto* record = static_cast<Cfg_MediaTypeList*>(Cfg_AllocBlock(sizeof(Cfg_MediaTypeList)));
  if (!record) return nullptr;
  // The two extra rows are for the unknown row and the end row: 10 media types need 12 rows. Sizes
  // are counted before the exclusions, so that list may have spare rows at its end.
  const size_t rows[CFG_MTL_LISTS] = {
      CountRows(config->OutPaperSize) + 2,   kOrientationRows,
      CountRows(config->MediaType) + 2,      CountRows(config->MediaWeightList) + 2,
      CountRows(config->MediaColorList) + 2, CountRows(config->MediaPrePunchedList) + 2,
  };
  for (int slot = 0; slot < CFG_MTL_LISTS; ++slot) {
    record->Lists[slot] = AllocList(rows[slot]);
    if (!record->Lists[slot]) {
      // Frees the lists allocated so far together with the record. It passes every slot to
      // Cfg_FreeBlock, including those this loop has not reached.
      Cfg_FreeMediaTypeList(record);
      return nullptr;
    }
  }
  auto all = [](LPCSTR) { return true; };
  auto notExcluded = [](LPCSTR keyword) {
    for (const char* excluded : kExcludedSizes)
      if (std::strcmp(keyword, excluded) == 0) return false;
    return true;
  };
  // The result is the first free row, which is where AddUnknownRow must write. The same pairing is
  // used for the other copied lists.
  size_t next = CopyRows(
      record->Lists[CFG_MTL_SIZES], config->OutPaperSize,
      [](const Cfg_OutPaperSizeRow& r) { return r.DisplayName[0]; }, 48, notExcluded);
  AddUnknownRow(file, record->Lists[CFG_MTL_SIZES], next, kUnknownRows[CFG_MTL_SIZES]);
  BuildOrientations(file, record->Lists[CFG_MTL_ORIENTATIONS]);
  auto text240 = [](const Cfg_ShortTextExtraRow& r) { return r.Text; };
  next = CopyRows(record->Lists[CFG_MTL_TYPES], config->MediaType, text240, 32, all);
  AddUnknownRow(file, record->Lists[CFG_MTL_TYPES], next, kUnknownRows[CFG_MTL_TYPES]);
  next = CopyRows(
      record->Lists[CFG_MTL_WEIGHTS], config->MediaWeightList,
      [](const Cfg_MediaWeightRow& r) { return r.Text; }, 32, all);
  AddUnknownRow(file, record->Lists[CFG_MTL_WEIGHTS], next, kUnknownRows[CFG_MTL_WEIGHTS]);
  next = CopyRows(record->Lists[CFG_MTL_COLORS], config->MediaColorList, text240, 32, all);
  AddUnknownRow(file, record->Lists[CFG_MTL_COLORS], next, kUnknownRows[CFG_MTL_COLORS]);
  next = CopyRows(record->Lists[CFG_MTL_PREPUNCHED], config->MediaPrePunchedList, text240, 32, all);
  AddUnknownRow(file, record->Lists[CFG_MTL_PREPUNCHED], next, kUnknownRows[CFG_MTL_PREPUNCHED]);
  return record;
}

void Cfg_FreeMediaTypeList(Cfg_MediaTypeList* list) {
  if (!list) return;
  for (Cfg_TextRow* rows : list->Lists) Cfg_FreeBlock(rows);
  // Keeps Cfg_GetMediaTypeList from returning a freed list. Freeing a list that is not the kept
  // one leaves the pointer alone.
  if (gMediaTypeList == list) gMediaTypeList = nullptr;
  Cfg_FreeBlock(list);
}

Cfg_MediaTypeList* Cfg_GetMediaTypeList(void) {
  return gMediaTypeList;
}
void Cfg_SetMediaTypeList(Cfg_MediaTypeList* list) {
  gMediaTypeList = list;
}

int32_t Cfg_IsMediaWeightColumnOn(const Cfg_DeviceConfig* config) {
  if (!config) return 0;
  // Dlg_MediaType 2 hides the weight column alone, while 3 hides the colour and hole columns too.
  // Otherwise the configuration's own value is returned, not a plain 0 or 1.
  return (config->Dlg_MediaType == 2 || config->Dlg_MediaType == 3) ? 0 : config->MediaWeight;
}

int32_t Cfg_IsMediaColorColumnOn(const Cfg_DeviceConfig* config) {
  if (!config) return 0;
  return config->Dlg_MediaType == 3 ? 0 : config->MediaColor;
}

int32_t Cfg_IsMediaHoleColumnOn(const Cfg_DeviceConfig* config) {
  if (!config) return 0;
  return config->Dlg_MediaType == 3 ? 0 : config->MediaPrePunched;
}

Cfg_WeightUnitRow* Cfg_GetWeightUnitTable(void) {
  EnsureWeightUnits();
  return gWeightUnits;
}

void Cfg_ResetWeightUnitTable(void) {
  // Dropping the flag makes EnsureWeightUnits copy the built-in rows again, which empties the
  // labels.
  gWeightUnitsReady = false;
  EnsureWeightUnits();
}

int Kpd_LoadWeightUnitTexts(Kpd_File* file, LPCSTR section) {
  // Must come before the walk, which compares against the text keys in the working table. Labels
  // that no entry matches keep what they held.
  EnsureWeightUnits();
  if (!file || !section) return 0;
  return WalkEntryChain(file, section,
                        [file](LPCSTR keyword, DWORD textOffset) {
                          for (int u = 0; u < CFG_WEIGHT_UNITS; ++u) {
                            if (std::strcmp(gWeightUnits[u].TextKey, keyword) != 0) continue;
                            WCHAR text[KPD_STRINGW_CHARS];
                            ReadText(file, textOffset, text);
                            Cfg_CopyText(gWeightUnits[u].Label, std::size(gWeightUnits[u].Label),
                                         text);
                          }
                          // Goes on through the whole chain, so if a text key occurs twice the
                          // later entry's label stands.
                          return false;
                        })
             ? 1
             : 0;
}

int Kpd_LoadMediaWeightTexts(Kpd_File* file, LPCSTR section, Cfg_MediaWeightRow* table) {
  if (!file || !section) return 0;
  const size_t rows = CountRows(table);
  bool present = WalkEntryChain(file, section, [&](LPCSTR keyword, DWORD textOffset) {
    for (size_t r = 0; r < rows; ++r) {
      for (Cfg_WeightUnitColumn& column : table[r].Units) {
        if (std::strcmp(column.Key, keyword) != 0) continue;
        WCHAR text[KPD_STRINGW_CHARS];
        ReadText(file, textOffset, text);
        Cfg_CopyText(column.Text, std::size(column.Text), text);
        // An entry fills at most one column of a row, but the search goes on with the next row, so
        // rows that share a key all get the text.
        break;
      }
    }
    return false;
  });
  if (!present) return 0;
  // Runs after the walk, when it is known which columns got no text. Without the section this step
  // is skipped and Cfg_GetMediaWeightUnitText falls back to the base text itself.
  for (size_t r = 0; r < rows; ++r)
    for (Cfg_WeightUnitColumn& column : table[r].Units)
      if (!column.Text[0]) Cfg_CopyText(column.Text, std::size(column.Text), table[r].Text);
  return 1;
}

LPCWSTR Cfg_GetMediaWeightUnitText(const Cfg_DeviceConfig* config, const Cfg_MediaWeightRow* row,
                                   int unit) {
  if (!row) return u"";
  // Only the low byte counts: 0x0105 selects unit 5, while -1 becomes 255 and so gives the base
  // text. The returned pointer lies inside the row and is valid only as long as the row.
  const int u = unit & 0xFF;
  if (!WeightUnitsShown(config) || u >= CFG_WEIGHT_UNITS || !row->Units[u].Text[0])
    return row->Text;
  return row->Units[u].Text;
}

LPCWSTR Cfg_GetMediaWeightTextByName(const Cfg_DeviceConfig* config, const Cfg_TextRow* row,
                                     int unit) {
  if (!row) return u"";
  if (!WeightUnitsShown(config)) return row->Text;
  const Cfg_MediaWeightRow* table = config->MediaWeightList;
  for (size_t r = 0; r < CountRows(table); ++r)
    if (std::strcmp(table[r].Head.Keyword, row->Head.Keyword) == 0)
      return Cfg_GetMediaWeightUnitText(config, &table[r], unit);
  return row->Text;
}

void Cfg_FormatMediaTypeEntry(WCHAR* destination, size_t destinationChars, int16_t number,
                              LPCWSTR name, int16_t mediaType) {
  if (!destination || destinationChars == 0) return;
  size_t n = 0;
  auto put = [&](WCHAR c) {
    // Keeps one place for the NUL and drops what does not fit. With 5 characters, number 12 and
    // name "A" give "012-".
    if (n + 1 < destinationChars) destination[n++] = c;
  };
  auto putText = [&](LPCWSTR text) {
    for (; text && *text; ++text) put(*text);
  };
  if (number == -2) {
    const Cfg_MediaTypeList* list = gMediaTypeList;
    const Cfg_TextRow* types = list ? list->Lists[CFG_MTL_TYPES] : nullptr;
    // The first row with the value wins. Without a kept list or a matching row nothing is put, not
    // even the blanks.
    for (size_t i = 0; types && types[i].Head.Keyword[0]; ++i) {
      if (types[i].Head.Value != mediaType) continue;
      putText(u"      ");
      putText(types[i].Text);
      break;
    }
  } else if (number >= 1 && number <= 500) {
    // Three digits with leading zeros: 205 gives 2, then 20 % 10 = 0, then 5, so the line starts
    // "205-". The upper limit of 500 keeps the first digit a single character.
    put(static_cast<WCHAR>(u'0' + number / 100));
    put(static_cast<WCHAR>(u'0' + number / 10 % 10));
    put(static_cast<WCHAR>(u'0' + number % 10));
    put(u'-');
    putText(name);
  } else {
    putText(u"      ");
  }
  destination[n] = 0;
}
