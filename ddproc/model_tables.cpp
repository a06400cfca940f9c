// The model tables of QUARTEND over the option-list catalogue of the settings
// model, which holds the same lists for every library that shows them.
#include "ddproc/model_tables.h"

#include <cstring>
#include <iterator>

#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "platform/win_base.h"

namespace {

// The order here is the column order callers receive. Key is what DDProc_LoadMediaTypeColumns
// compares with the display-string rows, so a key changed on one side only leaves that column at
// its built-in title.
const DDProc_MediaTypeColumn kBuiltinColumns[DDPROC_MEDIA_COLUMNS] = {
    {u"Tray", "MediaTypeList_Tray"},          {u"PaperProFile", "MediaTypeList_PaperPrf"},
    {u"Size", "MediaTypeList_Size"},          {u"Orientation", "MediaTypeList_Orient"},
    {u"EntryPaperName", "MediaTypeList_EPN"}, {u"Type", "MediaTypeList_Type"},
    {u"Weight", "MediaTypeList_Weight"},      {u"Color", "MediaTypeList_Color"},
    {u"Hole", "MediaTypeList_Hole"},
};
DDProc_MediaTypeColumn g_columns[DDPROC_MEDIA_COLUMNS];
// Guards the one-time copy of the built-in titles; without it each call to
// DDProc_GetMediaTypeColumns would overwrite titles taken from the file.
bool g_columnsReady;

void EnsureColumns() {
  if (g_columnsReady) return;
  std::memcpy(g_columns, kBuiltinColumns, sizeof g_columns);
  g_columnsReady = true;
}

// Picks the reader DDProc_LoadColorLists uses for a section; only the keyword form is also given
// the device configuration.
enum class Form { kPosition, kMap, kKeyword };
struct ColorSection {
  const char* name;
  Form form;
};
// Serves both as the load order and as the set of names DDProc_GetColorList accepts, so a new
// entry takes effect in both places.
const ColorSection kColorSections[] = {
    {"RGBProf", Form::kPosition},         {"Text_RGBProf", Form::kMap},
    {"Text_RGBColorMatch", Form::kMap},   {"Text_RGBGray", Form::kMap},
    {"Text_Halftone", Form::kMap},        {"Img_RGBProf", Form::kMap},
    {"Img_RGBColorMatch", Form::kMap},    {"Img_RGBGray", Form::kMap},
    {"Img_Halftone", Form::kMap},         {"Graph_RGBProf", Form::kMap},
    {"Graph_RGBColorMatch", Form::kMap},  {"Graph_RGBGray", Form::kMap},
    {"Graph_Halftone", Form::kMap},       {"SimulationProf", Form::kKeyword},
    {"DestinationProf", Form::kPosition}, {"Simu_CMYKGray", Form::kPosition},
};

bool IsColorSection(LPCSTR section) {
  for (const ColorSection& s : kColorSections)
    if (section && Kpd_KeywordEquals(s.name, section)) return true;
  return false;
}

// One section name can own several built-in lists, told apart by occurrence. The row size is
// checked before the cast because a list with another layout would be walked at the wrong stride;
// a mismatch gives null, just like a missing list.
const DDProc_ColorListRow* Rows(LPCSTR section, int occurrence) {
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section, occurrence);
  if (!list || list->RowSize != sizeof(DDProc_ColorListRow)) return nullptr;
  return reinterpret_cast<const DDProc_ColorListRow*>(list->Rows);
}

bool IsRgbSourceSection(LPCSTR section) {
  for (const char* name : {"Text_RGBProf", "Img_RGBProf", "Graph_RGBProf"})
    if (section && Kpd_KeywordEquals(name, section)) return true;
  return false;
}

}  // namespace

// The name check comes first because the catalogue holds other lists too: "MediaTypeList_PaperPrf"
// is looked up by Rows elsewhere here, yet gives null from this function.
const DDProc_ColorListRow* DDProc_GetColorList(LPCSTR section) {
  return IsColorSection(section) ? Rows(section, 0) : nullptr;
}

// "Text_RGBProf" names two lists: occurrence 0 is the long one from DDProc_GetColorList,
// occurrence 1 the short one returned here.
const DDProc_ColorListRow* DDProc_GetShortRgbSourceList(LPCSTR section) {
  return IsRgbSourceSection(section) ? Rows(section, 1) : nullptr;
}

const DDProc_MediaTypeColumn* DDProc_GetMediaTypeColumns(void) {
  EnsureColumns();
  return g_columns;
}

const DDProc_ColorListRow* DDProc_GetPaperProfileUnknownRow(void) {
  return Rows("MediaTypeList_PaperPrf", 0);
}

const DDProc_ColorListRow* DDProc_GetEntryNameNoSetRow(void) {
  return Rows("SelectEntryPaperName", 0);
}

void DDProc_LoadColorLists(Kpd_File* file, const Cfg_DeviceConfig* config) {
  for (const ColorSection& s : kColorSections) {
    switch (s.form) {
      case Form::kPosition:
        Kpd_LoadPositionList(file, s.name);
        break;
      case Form::kMap:
        Kpd_LoadMapList(file, s.name);
        break;
      case Form::kKeyword:
        Kpd_LoadKeywordList(file, s.name, config);
        break;
    }
  }
}

void DDProc_LoadMediaTypeColumns(void) {
  EnsureColumns();
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_PaperSourceTraySetting", 0);
  if (!table) return;
  for (int i = 0; i < table->RowCount; ++i) {
    const Cfg_DispStringRow& row = table->Rows[i];
    // Only rows tied to no control carry column titles, and an empty text leaves the title as it
    // was.
    if (row.ControlIds[0] != CFG_DISP_NO_CONTROL || !row.Text[0]) continue;
    for (DDProc_MediaTypeColumn& column : g_columns) {
      if (std::strncmp(column.Key, row.Key, sizeof column.Key) != 0) continue;
      // Copies at most 47 characters and a terminating NUL into the 48-character title, cutting a
      // longer text.
      lstrcpynW(column.Title, row.Text, static_cast<int>(std::size(column.Title)));
    }
  }
}

void DDProc_ResetModelTables(void) {
  Cfg_ResetBuiltinLists();
  Ui_ClearDispStringTexts();
  // The flag has to be cleared first, or EnsureColumns would return at once and keep the loaded
  // titles. The array itself stays put, so pointers already handed out show the built-in titles
  // again.
  g_columnsReady = false;
  EnsureColumns();
}
