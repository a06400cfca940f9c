/*
 * Reads the device description file and lets its sections replace the built-in texts, option
 * lists, value ranges, watermarks and name/value settings that the getters at the end hand out.
 * Kpd_LoadUiConfig opens the file, builds the configuration record and runs Script, whose order
 * matters because some steps copy what earlier ones loaded. Results lie in static tables here and
 * in the shared catalogues. EnsureBuiltins fills them before first use, and Ui_FreeStartupLoad
 * releases the load and puts the built-in values back, so the next load starts afresh.
 */
#include "uiproc/startup_loader.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "common/devmode_reset.h"
#include "common/disp_strings.h"
#include "common/media_type_list.h"
#include "common/model_defaults.h"
#include "common/module_path.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/profile_store.h"
#include "common/section_entries.h"
#include "common/user_registry.h"
#include "common/version_strings.h"
#include "platform/win_base.h"
#include "uiproc/constraint/constraint_setup.h"
#include "uiproc/devcomm/device_comm_setup.h"
#include "common/disp_string_catalogue.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/model_default_settings.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/framework/user_locale.h"
#include "uiproc/easyset/err_msg_table.h"
#include "uiproc/startup_loader_internal.h"

namespace {

// Handed to Ui_SetLoadedConfig together with the configuration and not freed through this pointer,
// which is set to null before a load and after Ui_FreeLoadedConfig.
Cfg_DeviceOptionRow* g_deviceOptions;

// ---- value ranges ----
struct RangeRow {
  // The name looked up by FindRange, which is also the file section unless ReadRange is given a
  // target.
  const char* Section;
  int32_t BuiltinMinimum;
  int32_t BuiltinMaximum;
  // Factor applied to the file's numbers; the built-in pair is already scaled.
  int32_t Scale;
  int32_t Minimum;
  int32_t Maximum;
};
// The pair in use starts equal to the built-in one. A new range needs a row here and a Range call
// in Script::Run, or the file's section is not read into it.
RangeRow g_ranges[] = {
    {"BindShift_Front", 0, 50, 1, 0, 50},
    {"BindShift_Back", 0, 50, 1, 0, 50},
    {"ImgShiftPrn_FrontH", -1000, 1000, 10, -1000, 1000},
    {"ImgShiftPrn_FrontV", -1000, 1000, 10, -1000, 1000},
    {"ImgShiftPrn_BackH", -1000, 1000, 10, -1000, 1000},
    {"ImgShiftPrn_BackV", -1000, 1000, 10, -1000, 1000},
    {"ImgShiftMFP_FrontH", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_FrontV", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_FrontI", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_BackH", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_BackV", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_BackI", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_FrontO", 0, 500, 10, 0, 500},
    {"ImgShiftMFP_BackO", 0, 500, 10, 0, 500},
    {"ImgShiftPOD_FrontH", -2500, 2500, 10, -2500, 2500},
    {"ImgShiftPOD_FrontV", -2500, 2500, 10, -2500, 2500},
    {"ImgShiftPOD_BackH", -2500, 2500, 10, -2500, 2500},
    {"ImgShiftPOD_BackV", -2500, 2500, 10, -2500, 2500},
    {"ImgShiftPOD_FrontI", -25000, 25000, 100, -25000, 25000},
    {"ImgShiftPOD_BackI", -25000, 25000, 100, -25000, 25000},
    {"DivideFinish", 1, 9999, 1, 1, 9999},
    {"TABImageShift", 100, 150, 1, 100, 150},
    {"PBSpinWidth", 10, 300, 1, 10, 300},
    {"PIFInsertPage", 1, 20, 1, 1, 20},
    {"PIBInsertPage", 1, 20, 1, 1, 20},
};

// A null or unknown name gives null. Callers may write through the pointer, since the table is
// static and its rows don't move.
RangeRow* FindRange(LPCSTR section) {
  for (RangeRow& row : g_ranges)
    if (section && Kpd_KeywordEquals(row.Section, section)) return &row;
  return nullptr;
}

// A section's pair scaled into the pair of target (which may be another
// section's pair). The product is kept within 32 bits.
void ReadRange(Kpd_File* file, LPCSTR section, LPCSTR target = nullptr) {
  // Row and scale belong to target when one is given. TABImageShiftValue has no row of its own, so
  // without its target PBSpinWidth the call would end here.
  RangeRow* row = FindRange(target ? target : section);
  if (!row) return;
  int32_t minimum = 0;
  int32_t maximum = 0;
  // Reading into locals first means a missing section leaves the pair in use unchanged.
  if (!Kpd_ReadValueRange(file, section, &minimum, &maximum)) return;
  // With scale 100 a file minimum of -250 becomes -25000. The product is formed in 64 bits because
  // a large file number times the scale can pass the 32-bit limits.
  int64_t scaledMin = static_cast<int64_t>(minimum) * row->Scale;
  int64_t scaledMax = static_cast<int64_t>(maximum) * row->Scale;
  // Values beyond the limits become the nearest limit instead of wrapping round to the other sign.
  auto clamp = [](int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
  };
  row->Minimum = clamp(scaledMin);
  row->Maximum = clamp(scaledMax);
}

// ---- labels ----
constexpr size_t kLabelChars = 64;
// Chars is passed to lstrcpynW as the size of Text, so it may not exceed kLabelChars. It can be
// smaller, which cuts a label earlier.
struct LabelRow {
  const char* Key;
  const char16_t* Builtin;
  size_t Chars;  // room, NUL included
  WCHAR Text[kLabelChars];
};
// Text is empty in the initialiser and gets the built-in wording from ResetLabels, so readers must
// go through EnsureBuiltins first. Keys are matched against the row keys of the dialog text
// tables.
LabelRow g_labels[] = {
    {"EasySetDefaults", u"Default", 32, {}},
    {"EasySetUntitled", u"Untitled", 32, {}},
    {"PerPageListNum", u"No.", 48, {}},
    {"PerPageListPrintType", u"Print Type", 48, {}},
    {"PerPageListTabPaper", u"Tab Paper", 48, {}},
    {"PerPageListPaperSrc", u"Paper Source", 48, {}},
    {"PPSListEntryPaperName", u"Paper Name", 48, {}},
    {"PerPageListOutPaperSize", u"Output Size", 48, {}},
    {"PerPageListPaperProfile", u"Paper Profile", 48, {}},
    {"PerPageListFeedDirection", u"Feed Direction", 48, {}},
    {"PerPageListStaple", u"Staple", 48, {}},
    {"PerPageListStapleWidth", u"Staple Width", 48, {}},
    {"PerPageListStapleEnd", u"Staple End", 48, {}},
    {"PerPageListHolePunch", u"Punch", 48, {}},
    {"PerPageListGlossyMode", u"Glossy Mode", 48, {}},
    {"PerPageListCaption", u"Caption", 48, {}},
    {"PerPageListCapPos", u"Caption Position", 48, {}},
    {"PPSListInsertPage", u"Insert Page", 48, {}},
    {"PPList_PrintTypeStart", u"Start", 64, {}},
    {"PPList_PrintTypeEnd", u"End", 64, {}},
    {"PPView_PrintType", u"Print Type", 64, {}},
    {"PPView_TabPosition", u"Tab Position", 64, {}},
    {"PPView_PageNumber", u"Page", 64, {}},
    {"TabPaperViewTopSpace", u"Top Space", 48, {}},
    {"TabPaperViewBtmSpace", u"Bottom Space", 48, {}},
    {"TabPaperViewGap", u"Gap", 48, {}},
    {"TabPaperViewTextPos", u"Text Position", 48, {}},
    {"PPView_TabPositionNUM", u"Tab", 64, {}},
    {"Dlg_CreateOvlForm", u"Create New Overlay Form File", 48, {}},
    {"Dlg_ImportOvlForm", u"Import Overlay Form File", 48, {}},
    {"OvlForm_FileNameList", u"File Name", 48, {}},
    {"OvlForm_FormNameList", u"Overlay Name", 48, {}},
    {"OvlForm_LocationList", u"Location", 48, {}},
    {"OvlInfo_FormName", u"Overlay Name:", 64, {}},
    {"OvlInfo_FileName", u"File Name:", 64, {}},
    {"OvlInfo_Folder", u"Folder:", 64, {}},
    {"OvlInfo_Paper", u"Paper Size:", 64, {}},
    {"OvlInfo_Orientation", u"Orientation:", 64, {}},
    {"OvlInfo_Color", u"Color:", 64, {}},
    {"OvlInfo_Resolution", u"Resolution:", 64, {}},
    {"OvlInfo_FirstPage", u"FirstPage", 64, {}},
    {"OvlInfo_OtherPages", u"OtherPages", 64, {}},
    {"Overlay", u"<None>", 48, {}},
    {"WM_None", u"<None>", 32, {}},
    {"DPE_PN_Preview_PageNum", u"1", 64, {}},
    {"CopyProtectFontName", UI_DEFAULT_WM_FONT, 32, {}},
    {"Prof_RGBColor", u"RGB Color", 48, {}},
    {"Prof_Simulation", u"Simulation", 48, {}},
    {"Prof_Destination", u"Destination", 48, {}},
    {"Prof_FileNameList", u"File Name", 48, {}},
    {"Prof_ProfNameList", u"Profile Name", 48, {}},
    {"Prof_LocationList", u"Location", 48, {}},
    {"PrinterFontNotUse", u"<Not use>", 48, {}},
    {"Version_Driver", u"Version", 48, {}},
    {"MediaTypeList_Tray", u"Tray", 48, {}},
    {"MediaTypeList_PaperPrf", u"Paper Profile", 48, {}},
    {"MediaTypeList_Size", u"Size", 48, {}},
    {"MediaTypeList_Orient", u"Orientation", 48, {}},
    {"MediaTypeList_EPN", u"Paper Name", 48, {}},
    {"MediaTypeList_Type", u"Type", 48, {}},
    {"MediaTypeList_Weight", u"Weight", 48, {}},
    {"MediaTypeList_Color", u"Color", 48, {}},
    {"MediaTypeList_Hole", u"Pre-punched", 48, {}},
};

// Returns the first row with the key, or null for a null or unknown key; SetLabel relies on that
// to ignore keys that name no label.
LabelRow* FindLabel(LPCSTR key) {
  for (LabelRow& row : g_labels)
    if (key && Kpd_KeywordEquals(row.Key, key)) return &row;
  return nullptr;
}

void SetLabel(LPCSTR key, const WCHAR* text) {
  LabelRow* label = FindLabel(key);
  // An empty text is refused so that a blank in the file can't wipe the wording in use. With a
  // room of 48 the copy holds 47 characters and the closing NUL.
  if (label && text && text[0]) lstrcpynW(label->Text, text, static_cast<int>(label->Chars));
}

void ResetLabels() {
  for (LabelRow& row : g_labels) lstrcpynW(row.Text, row.Builtin, static_cast<int>(row.Chars));
}

// Label copies after a table is filled: every row whose key names a label
// and whose text is not empty gives it; with onlyCodeRows, only rows read by
// code (first control id -1) take part.
void CopyLabels(const Ui_DispStringTable* table, bool onlyCodeRows) {
  // Null is expected: Script::Text returns it for a table that isn't found, and its result is
  // passed straight in.
  if (!table) return;
  for (int i = 0; i < table->RowCount; ++i) {
    const Cfg_DispStringRow& row = table->Rows[i];
    if (onlyCodeRows && row.ControlIds[0] != CFG_DISP_NO_CONTROL) continue;
    // The key field has a fixed width, so it is copied into a buffer one byte longer that has room
    // for a closing NUL.
    CHAR key[CFG_DISP_KEY_BYTES + 1];
    Kpd_CopyField(key, row.Key, CFG_DISP_KEY_BYTES);
    SetLabel(key, row.Text);
  }
}

// ---- watermarks ----
WCHAR g_wmFonts[UI_WM_FONTS][UI_WM_FONT_CHARS];
// Besides the getter, two later steps read it: the template's font in LoadDefaultWatermarks and
// the CopyProtectFontName label in Script::CopyProtect.
WCHAR g_wmDefaultFont[UI_WM_FONT_CHARS];
Tab_WatermarkRecord g_watermarks[UI_DEFAULT_WATERMARKS];
// Blank after a reset; the load sets the colour, the three flags and the font name.
Tab_WatermarkRecord g_wmTemplate;

// Fills the first slots of g_wmFonts, so the list must fit within UI_WM_FONTS.
const char16_t* const kBuiltinWmFonts[] = {u"Arial", u"Times New Roman", u"Courier New"};

struct BuiltinWatermark {
  const char* Key;
  const char16_t* Title;
};
// Must not hold more rows than UI_DEFAULT_WATERMARKS, because ResetWatermarks writes them by
// index.
const BuiltinWatermark kBuiltinWatermarks[] = {
    {"WM_001", u"CONFIDENTIAL"}, {"WM_002", u"COPY"},  {"WM_003", u"DRAFT"},
    {"WM_004", u"FINAL"},        {"WM_005", u"PROOF"}, {"WM_006", u"TOP SECRET"},
};

// Watermark records are packed: their texts may lie at odd addresses, so
// they are written by copying bytes.
void PutText(WCHAR* field, size_t chars, const WCHAR* text) {
  // Stops one short of the field size: a text of 40 characters in a field of 32 keeps 31. Zeroing
  // the whole field then supplies the NUL and clears what was there, so text must not point into
  // field.
  size_t length = 0;
  while (text && length + 1 < chars && text[length]) ++length;
  BYTE* at = reinterpret_cast<BYTE*>(field);
  std::memset(at, 0, chars * sizeof(WCHAR));
  if (length) std::memcpy(at, text, length * sizeof(WCHAR));
}

// Clears the arrays before filling them, so fonts and watermarks of an earlier load don't survive
// behind the built-in ones.
void ResetWatermarks() {
  std::memset(g_wmFonts, 0, sizeof g_wmFonts);
  for (size_t i = 0; i < std::size(kBuiltinWmFonts); ++i)
    lstrcpynW(g_wmFonts[i], kBuiltinWmFonts[i], UI_WM_FONT_CHARS);
  lstrcpynW(g_wmDefaultFont, UI_DEFAULT_WM_FONT, UI_WM_FONT_CHARS);
  std::memset(g_watermarks, 0, sizeof g_watermarks);
  for (size_t i = 0; i < std::size(kBuiltinWatermarks); ++i) {
    Tab_WatermarkRecord& wm = g_watermarks[i];
    lstrcpynA(wm.szKey, kBuiltinWatermarks[i].Key, sizeof wm.szKey);
    PutText(wm.szWmkTitle, 32, kBuiltinWatermarks[i].Title);
    // The stamp text is the same wording as the title, in a field of 129 characters instead of 32.
    PutText(wm.szWmkStr, 129, kBuiltinWatermarks[i].Title);
    PutText(wm.szFontName, 32, UI_DEFAULT_WM_FONT);
    wm.wSize = 72;
    wm.nAngle = 45;
    wm.crColor = 0xC0C0C0;
  }
  std::memset(&g_wmTemplate, 0, sizeof g_wmTemplate);
}

// Replaces the whole font list when the model has a WM_Font section and changes nothing when it
// has none.
void LoadWatermarkFonts(Kpd_File* file) {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "WM_Font", &header, &descriptor)) return;
  std::memset(g_wmFonts, 0, sizeof g_wmFonts);
  CHAR defaultKey[KPD_STRINGA_SIZE] = {};
  // A failed lookup leaves an empty key, which the test in the loop takes as no default given.
  if (!Kpd_GetDefaultEntryKey(file, "WM_Font", defaultKey, sizeof defaultKey)) defaultKey[0] = 0;
  for (int32_t i = 0; i < descriptor.Count && i < UI_WM_FONTS; ++i) {
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    // An unreadable entry leaves an empty slot, so a font's index equals its entry's position.
    if (!cfg_entries::ReadOptionEntry(file, descriptor, i, KPD_STRINGA_SIZE - 1, keyword, text))
      continue;
    lstrcpynW(g_wmFonts[i], text, UI_WM_FONT_CHARS);
    // The default name is taken from the entry's text, so it is spelt as in the list.
    if (defaultKey[0] && Kpd_KeywordEquals(keyword, defaultKey)) {
      std::memset(g_wmDefaultFont, 0, sizeof g_wmDefaultFont);
      lstrcpynW(g_wmDefaultFont, text, UI_WM_FONT_CHARS);
    }
  }
}

#pragma pack(push, 1)
// The file's 80-byte entry. The four DWORDs for keyword, title, text and font are resolved by
// further reads; the numbers from Style on are used directly.
struct WatermarkEntry {
  DWORD Keyword;
  BYTE Unused4[16];
  DWORD Title;
  BYTE Unused24[8];
  DWORD Text;
  BYTE Unused36[8];
  DWORD FontName;
  int32_t Style;
  int32_t Size;
  int32_t Color;
  int32_t Angle;
  int32_t X;
  int32_t Y;
  int32_t Frame;
  BYTE Background;
  BYTE FirstPage;
  BYTE MultiStamp;
  BYTE Unused79;
};
#pragma pack(pop)
// Guards the layout that Kpd_ReadAt fills byte by byte: a field inserted without shortening an
// Unused block would break the build here.
static_assert(sizeof(WatermarkEntry) == UI_WATERMARK_ENTRY_SIZE &&
              offsetof(WatermarkEntry, Title) == 20 && offsetof(WatermarkEntry, Text) == 32 &&
              offsetof(WatermarkEntry, FontName) == 44 && offsetof(WatermarkEntry, Style) == 48 &&
              offsetof(WatermarkEntry, X) == 64 && offsetof(WatermarkEntry, Background) == 76);

// Works in two parts: the Watermark section, if present, replaces the list, and the template is
// then filled from the default settings in either case.
void LoadDefaultWatermarks(Kpd_File* file) {
  OEMDEV defaults;
  DMode_CopyDefaultOemDev(&defaults);
  const Tab_WatermarkRecord& info = defaults.WmkInfo;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (Cfg_OpenSection(file, "Watermark", &header, &descriptor)) {
    std::memset(g_watermarks, 0, sizeof g_watermarks);
    // Next free record. Unreadable entries and WM_None don't advance it, so the filled records lie
    // together from index 0 and the rest stay zero.
    int used = 0;
    for (int32_t i = 0; i < descriptor.Count && i < UI_DEFAULT_WATERMARKS; ++i) {
      DWORD at = cfg_entries::EntryOffset(file, descriptor, i);
      WatermarkEntry entry = {};
      // An offset of 0 means there is no entry to read, and a short read is dropped whole, so a
      // half-filled entry never becomes a watermark.
      if (!at || Kpd_ReadAt(file, &entry, sizeof entry, at) != sizeof entry) continue;
      CHAR keyword[KPD_STRINGA_SIZE];
      WCHAR text[KPD_STRINGW_CHARS];
      cfg_entries::ReadKeyword(file, entry.Keyword, keyword);
      cfg_entries::ReadText(file, entry.Title, text);
      // Shown as the choice for no watermark, so its title goes to the label table and no record
      // is used.
      if (Kpd_KeywordEquals(keyword, "WM_None")) {
        SetLabel("WM_None", text);
        continue;
      }
      Tab_WatermarkRecord& wm = g_watermarks[used++];
      lstrcpynA(wm.szKey, keyword, sizeof wm.szKey);
      PutText(wm.szWmkTitle, 32, text);
      // Overwrites the title in the shared buffer, which is why the title had to be stored first.
      cfg_entries::ReadText(file, entry.Text, text);
      PutText(wm.szWmkStr, 129, text);
      cfg_entries::ReadText(file, entry.FontName, text);
      PutText(wm.szFontName, 32, text);
      wm.nStyle = static_cast<SHORT>(entry.Style);
      wm.wSize = static_cast<WORD>(entry.Size);
      // Colour is taken from the default settings' watermark, unlike the other values, which come
      // from the entry.
      wm.crColor = info.crColor;
      wm.nAngle = static_cast<SHORT>(entry.Angle);
      wm.ptWmkPos.x = entry.X;
      wm.ptWmkPos.y = entry.Y;
      wm.wFrame = static_cast<WORD>(entry.Frame);
      wm.bBkGrnd = entry.Background;
      wm.bFstPg = entry.FirstPage;
      wm.bMultiStamp = entry.MultiStamp;
    }
  }
  g_wmTemplate.crColor = info.crColor;
  g_wmTemplate.bBkGrnd = info.bBkGrnd;
  g_wmTemplate.bFstPg = info.bFstPg;
  g_wmTemplate.bMultiStamp = info.bMultiStamp;
  // Needs the model's default font, so LoadWatermarkFonts has to run earlier, as it does in
  // Script::Run.
  PutText(g_wmTemplate.szFontName, 32, g_wmDefaultFont);
}

// ---- name/value settings ----
BYTE g_shopSwitch;
// Empty means the file gave no address; the getter then returns UI_DEFAULT_SHOP_ADDRESS.
CHAR g_shopAddress[UI_SHOP_ADDRESS_BYTES];

#pragma pack(push, 1)
// A row as stored in the file: 32 bytes of keyword and 256 of value, 288 in all, with no spacing
// between rows.
struct NameValueRow {
  CHAR Keyword[32];
  CHAR Value[256];
};
#pragma pack(pop)
static_assert(sizeof(NameValueRow) == 288);

// The download tool's name and the maker's name are kept by other modules, so they are put back
// through their setters along with the two values held here.
void ResetNameValues() {
  g_shopSwitch = 1;
  g_shopAddress[0] = 0;
  Cfg_SetDownloadToolName(nullptr);
  Cfg_SetMakerName(UI_DEFAULT_MAKER_NAME);
}

// Three results are possible: without the section the switch keeps its value, 1 after a reset;
// with a section whose record can't be read it is 0; otherwise it is the record's byte at offset
// 16.
void LoadShopSwitch(Kpd_File* file) {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "Velmshop", &header, &descriptor)) return;
  g_shopSwitch = 0;
  DWORD at = cfg_entries::EntryOffset(file, descriptor, 0);
  BYTE record[20] = {};
  if (at && Kpd_ReadAt(file, record, sizeof record, at) == sizeof record) g_shopSwitch = record[16];
}

// Calls apply for each 288-byte row of a name/value section.
template <typename Apply>
void WalkNameValueRows(Kpd_File* file, LPCSTR section, Apply apply) {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, section, &header, &descriptor)) return;
  // The section's first entry leads to a small table record that gives the number of rows and
  // where the first one lies.
  DWORD tableAt = cfg_entries::EntryOffset(file, descriptor, 0);
  Kpd_RowTable table = {};
  if (!tableAt || Kpd_ReadAt(file, &table, sizeof table, tableAt) != sizeof table) return;
  // The row count comes from the file, so it is checked against the file before the loop trusts
  // it.
  if (!Kpd_CountFits(file, table.RowCount, sizeof(NameValueRow))) return;
  for (DWORD i = 0; i < table.RowCount; ++i) {
    // Formed in 64 bits so that it can't wrap: a first row at 0xFFFFFF00 puts row 1 at
    // 0x100000020, past what a DWORD offset can name, and the walk ends there.
    uint64_t at =
        static_cast<uint64_t>(table.FirstRow) + static_cast<uint64_t>(i) * sizeof(NameValueRow);
    NameValueRow row = {};
    if (at > 0xFFFFFFFFull ||
        Kpd_ReadAt(file, &row, sizeof row, static_cast<DWORD>(at)) != sizeof row)
      return;
    // One byte more than the field, because a keyword or value that fills its field has no NUL of
    // its own.
    CHAR keyword[sizeof row.Keyword + 1];
    CHAR value[sizeof row.Value + 1];
    Kpd_CopyField(keyword, row.Keyword, sizeof row.Keyword);
    Kpd_CopyField(value, row.Value, sizeof row.Value);
    // Both strings live in this round's buffers, so apply must use or copy them before it returns.
    apply(keyword, value);
  }
}

void LoadNameValueSections(Kpd_File* file) {
  LoadShopSwitch(file);
  // If a keyword occurs more than once in a section, its rows are applied in order and the last
  // one stands. Rows with other keywords are ignored.
  WalkNameValueRows(file, "ConsumSetting", [](LPCSTR key, LPCSTR value) {
    if (Kpd_KeywordEquals(key, "URL")) lstrcpynA(g_shopAddress, value, sizeof g_shopAddress);
  });
  WalkNameValueRows(file, "DLManagerSetting", [](LPCSTR key, LPCSTR value) {
    if (Kpd_KeywordEquals(key, "DLFileName")) Cfg_SetDownloadToolName(value);
  });
  WalkNameValueRows(file, "RegistryKeySetting", [](LPCSTR key, LPCSTR value) {
    if (!Kpd_KeywordEquals(key, "VendorName")) return;
    WCHAR name[CFG_MAKER_NAME_CHARS + 1] = {};
    // The length -1 converts up to and including the NUL. The call returns 0 when the buffer is
    // too small, which the next step handles.
    int converted = MultiByteToWideChar(CP_ACP, 0, value, -1, name, CFG_MAKER_NAME_CHARS + 1);
    if (converted == 0) {
      // Longer than the buffer: take what fits.
      MultiByteToWideChar(CP_ACP, 0, value, CFG_MAKER_NAME_CHARS, name, CFG_MAKER_NAME_CHARS);
      // A conversion with an explicit length writes no NUL, so it is added. A byte never gives
      // more than one character here, so the converted part fits before it.
      name[CFG_MAKER_NAME_CHARS] = 0;
    }
    Cfg_SetMakerName(name);
  });
}

// ---- lists outside the catalogue ----
constexpr uint32_t kNupRowSize = 146;
// Rows with content in each derived list; one empty row is added to each when the lists are built.
constexpr size_t kDerivedNupRows[3] = {8, 5, 5};
// Handed out by Ui_GetNupList as lists 1 to 3, while its list 0 is the full catalogue list.
std::vector<BYTE> g_nupDerived[3];
std::vector<Cfg_TextRow> g_pageOrder[3];
// Room for the longest form, three choices and the closing empty row.
Cfg_TextRow g_tabPaperChoice[4];
// Taken once the string lists are loaded, for readers that need them apart from the working lists.
// Filled only when the driver's own copy protection is not in use.
BYTE g_cpStringCopies[2][UI_COPY_PROTECT_STRING_ROWS * 146];
// Empty until a model replaces the edit table for the first time. It is then kept, so that
// ResetBuiltins can restore the table after each later load.
std::vector<Cfg_DispStringRow> g_copyProtectEditPristine;

// Zeroes the row first, so a short text leaves no remains of an earlier one. A new row needs its
// head and its text, at most 48 characters with the NUL.
void SetRow144(Cfg_TextRow* row, const char* keyword, int32_t value, const char16_t* text) {
  std::memset(row, 0, sizeof *row);
  Cfg_SetRowHead(&row->Head, sizeof *row, keyword, value);
  Cfg_CopyText(row->Text, 48, text);
}

void ResetHostLists() {
  // The derived N-up lists start as the first rows of the built-in list.
  const BYTE* nup = Cfg_GetBuiltinRows("Nup");
  // The first list gets 9 rows of 146 bytes, 1314 in all: 8 copied and a last one left zero as the
  // end mark. The catalogue's list must hold at least those 8 rows, and must already be reset,
  // because its texts are copied along.
  for (int i = 0; i < 3; ++i) {
    g_nupDerived[i].assign((kDerivedNupRows[i] + 1) * kNupRowSize, 0);
    if (nup) std::memcpy(g_nupDerived[i].data(), nup, kDerivedNupRows[i] * kNupRowSize);
  }
  struct OrderDef {
    int list;
    const char* keyword;
    int32_t value;
    const char16_t* text;
  };
  // The first number chooses the list and the second is the row's value. The values run from 0 to
  // 7 across the three lists, so a value alone tells which order is meant.
  const OrderDef orders[] = {
      {0, "LeftToRight", 0, u"Left to Right"},       {0, "RightToLeft", 1, u"Right to Left"},
      {1, "TopToBottom", 2, u"Top to Bottom"},       {1, "BottomToTop", 3, u"Bottom to Top"},
      {2, "UpperLeft_Rows", 4, u"Left then Down"},   {2, "UpperLeft_Colum", 5, u"Down then Right"},
      {2, "UpperRight_Rows", 6, u"Right then Down"}, {2, "UpperRight_Colum", 7, u"Down then Left"},
  };
  // The reset runs again after a load is freed, and without clearing the rows would be appended a
  // second time.
  for (auto& list : g_pageOrder) list.clear();
  for (const OrderDef& def : orders) {
    Cfg_TextRow row;
    SetRow144(&row, def.keyword, def.value, def.text);
    g_pageOrder[def.list].push_back(row);
  }
  // Readers find the end of a list by its empty keyword, so this row has to come last.
  for (auto& list : g_pageOrder) list.push_back(Cfg_TextRow{});
  SetRow144(&g_tabPaperChoice[0], "PPSTabNotUse", 0, u"Off");
  SetRow144(&g_tabPaperChoice[1], "PPSTabUse", 1, u"On");
  // Two choices are set, and the two rows after them are cleared as the end of the list.
  std::memset(&g_tabPaperChoice[2], 0, 2 * sizeof(Cfg_TextRow));
  std::memset(g_cpStringCopies, 0, sizeof g_cpStringCopies);
}

// Rows of a list of rowSize bytes are read through copies: 145/146/241-byte
// rows lie at odd addresses.
void ReadHead(const BYTE* row, Cfg_OptionRow* head) {
  // Casting the address to a head pointer could give a misaligned access, which a byte copy
  // avoids.
  std::memcpy(head, row, sizeof *head);
}

// Each row of target takes the text of the source row with the same keyword
// (case counts). Both lists end at an empty keyword.
void CopyTextsByKeyword(BYTE* target, uint32_t targetRowSize, size_t targetRows, const BYTE* source,
                        uint32_t sourceRowSize) {
  // Lists that don't exist are passed over, so callers need not test what Cfg_GetBuiltinRows
  // returned.
  if (!target || !source) return;
  for (size_t t = 0; t < targetRows; ++t) {
    Cfg_OptionRow targetHead;
    ReadHead(target + t * targetRowSize, &targetHead);
    if (!targetHead.Keyword[0]) break;
    // The source has no row limit here, so it must end with an empty keyword; the target is
    // bounded by targetRows as well.
    for (size_t s = 0;; ++s) {
      Cfg_OptionRow sourceHead;
      ReadHead(source + s * sourceRowSize, &sourceHead);
      if (!sourceHead.Keyword[0]) break;
      if (std::strncmp(sourceHead.Keyword, targetHead.Keyword, CFG_KEYWORD_SIZE) != 0) continue;
      // Both row kinds hold 48 characters right after the head, so just those 96 bytes are copied.
      // The target's keyword and value stay as they are, even where the row sizes differ.
      std::memcpy(target + t * targetRowSize + sizeof(Cfg_OptionRow),
                  source + s * sourceRowSize + sizeof(Cfg_OptionRow), 48 * sizeof(WCHAR));
      // The first row with the keyword gives the text; later duplicates are not looked at.
      break;
    }
  }
}

// Copies the rows of a built-in list over another list of the same row
// size, as many as the target holds with its closing empty row kept.
void CopyListOver(const Cfg_BuiltinList* source, const Cfg_BuiltinList* target) {
  // Differing row sizes would put the fields of the copied rows in the wrong places, and a target
  // without capacity has no room for the closing row.
  if (!source || !target || source->RowSize != target->RowSize || target->Capacity == 0) return;
  size_t rows = Cfg_CountOptionRows(source->Rows, source->RowSize, source->Capacity);
  // With a target capacity of 10, a source of 12 rows gives 9 and the tenth stays empty as the end
  // mark.
  if (rows > target->Capacity - 1) rows = target->Capacity - 1;
  // Clearing the whole target removes old rows behind a shorter source. It happens before the
  // copy, so source and target must be separate lists.
  std::memset(target->Rows, 0, static_cast<size_t>(target->Capacity) * target->RowSize);
  std::memcpy(target->Rows, source->Rows, rows * source->RowSize);
}

// ---- the script ----
class Script {
 public:
  // Keeps the two pointers without owning them; the file must stay open and the configuration
  // alive until Run returns.
  Script(Kpd_File* file, Cfg_DeviceConfig* config) : file_(file), config_(config) {}

  // Text table from section into its occurrence-th table.
  const Ui_DispStringTable* Text(LPCSTR section, int occurrence = 0) {
    // Returns the table so that its texts can be passed on to CopyLabels. The occurrence tells
    // apart several tables filled from one section name.
    const Ui_DispStringTable* table = Ui_FindDispStringTable(section, occurrence);
    if (table) Kpd_LoadDispStringTable(file_, section, table->Rows);
    return table;
  }
  // Works on the catalogue's list in place; a name the catalogue doesn't have is skipped.
  void Relabel(LPCSTR section, int occurrence = 0) {
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section, occurrence);
    if (list) Kpd_RelabelOptionRows(file_, section, list->Rows, list->RowSize);
  }
  // Returns the count from the reader, or 0 when the list is unknown. The font download step takes
  // 0 as its cue to relabel instead.
  int Reorder(LPCSTR section, BOOL honourFlag = FALSE) {
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section);
    return list ? Kpd_ReorderOptionRows(file_, section, list->Rows, list->RowSize, honourFlag) : 0;
  }
  void RelabelConfig(LPCSTR section, void* rows, uint32_t rowSize) {
    // Lists of the configuration may be absent, so a null one is skipped. The row size is given by
    // the caller and must match that list's rows.
    if (rows) Kpd_RelabelOptionRows(file_, section, rows, rowSize);
  }
  void Range(LPCSTR section, LPCSTR target = nullptr) { ReadRange(file_, section, target); }

  void Run();

 private:
  void CopyProtect();
  Kpd_File* file_;
  Cfg_DeviceConfig* config_;
};

// The numbered steps follow a fixed order. Derived lists come after the list they copy from, the
// watermarks and copy protection after the watermark fonts, and the device option list after the
// texts before it. The configuration must not be null, since its fields choose between steps.
void Script::Run() {
  Kpd_File* f = file_;
  Cfg_DeviceConfig* c = config_;
  // 1-2
  CopyLabels(Text("Property_0"), false);
  for (const char* s : {"Dlg_SaveEasySet",
                        "Dlg_SaveEasySet2",
                        "Dlg_EditEasySet",
                        "Dlg_EasySetOpt",
                        "Dlg_ImportEasySet",
                        "Dlg_ExportEasySet",
                        "Dlg_DefaultMediaType",
                        "Property_MT1",
                        "Dlg_MyTab_Setting",
                        "PgBar_MyTab_Waiting",
                        "MyTab_Right_Menu",
                        "Dlg_MyTab_Management",
                        "Dlg_OffsetSetting",
                        "Property_1",
                        "Dlg_UserPaper",
                        "Dlg_PB_UserPaper",
                        "Dlg_PPS_UserPaper",
                        "Dlg_MediaTypeAuto",
                        "Dlg_MediaType",
                        "Dlg_UserSetting",
                        "Dlg_DocFileName",
                        "Dlg_AuthenticationSetting",
                        "Dlg_AuthenticationSVSetting"})
    Text(s);
  // Two tables share this section name, and both are filled from it.
  Text("Dlg_InterimAuthenticSetting", 0);
  Text("Dlg_InterimAuthenticSetting", 1);
  // 3-4
  Relabel("ServerSetting");
  Relabel("InterimSSC");
  Text("Property_2", 0);
  Text("Dlg_SetNupStyle");
  Text("Property_2", 1);
  Text("Dlg_SetBookletStyle");
  Text("Dlg_SetBindShift");
  Text("Dlg_SetImgShiftMFP");
  Text("ImgShiftPOD_Tab1");
  Text("ImgShiftPOD_Tab2");
  Text("Dlg_SetImgShiftPOD");
  Text("Dlg_PrintPosition");
  // 5: the derived N-up lists take the relabelled texts of their own rows.
  Relabel("Nup");
  // Must follow the relabelling of Nup, since the texts are copied from that list; run earlier,
  // the derived lists would keep the built-in wording.
  for (int i = 0; i < 3; ++i)
    CopyTextsByKeyword(g_nupDerived[i].data(), kNupRowSize, kDerivedNupRows[i],
                       Cfg_GetBuiltinRows("Nup"), kNupRowSize);
  // 6
  Relabel("NupStyle");
  // The three lists divide the keywords of NupStyle among them, so each picks its rows out of the
  // same source. The count includes the closing row, where the copy stops by itself.
  for (auto& list : g_pageOrder)
    CopyTextsByKeyword(reinterpret_cast<BYTE*>(list.data()), sizeof(Cfg_TextRow), list.size(),
                       Cfg_GetBuiltinRows("NupStyle"), sizeof(Cfg_TextRow));
  // 7-8
  Kpd_LoadPrinterBindingEdgeLists(f);
  for (const char* s :
       {"BindingEdge_MFP", "BorderLine", "BookletBinding_Port", "BookletBinding_Land"})
    Relabel(s);
  for (const char* s :
       {"BindShift_Front",    "BindShift_Back",    "ImgShiftPrn_FrontH", "ImgShiftPrn_FrontV",
        "ImgShiftPrn_BackH",  "ImgShiftPrn_BackV", "ImgShiftMFP_FrontH", "ImgShiftMFP_FrontV",
        "ImgShiftMFP_FrontI", "ImgShiftMFP_BackH", "ImgShiftMFP_BackV",  "ImgShiftMFP_BackI",
        "ImgShiftMFP_FrontO", "ImgShiftMFP_BackO", "ImgShiftPOD_FrontH", "ImgShiftPOD_FrontV",
        "ImgShiftPOD_BackH",  "ImgShiftPOD_BackV", "ImgShiftPOD_FrontI", "ImgShiftPOD_BackI"})
    Range(s);
  // 9
  Text("Property_12");
  // The last number is the distance between rows in that list of the configuration, which differs
  // from list to list. A wrong one would write texts across row borders.
  RelabelConfig("HolePunch", c->HolePunchList, 288);
  RelabelConfig("Folding", c->FoldingList, 272);
  RelabelConfig("Combination", c->Combination, 240);
  RelabelConfig("OutputOrder", c->OutputOrderList, 304);
  Range("DivideFinish");
  Range("TABImageShift");
  // 10
  Text("Dlg_RingBinding");
  Text("Dlg_PerfectBinding");
  Relabel("PBCoverMode");
  RelabelConfig("PBCoverTray", c->PBCoverTray, 272);
  Range("PBSpinWidth");
  Text("Dlg_TABImageShift");
  // Writes into the pair that the PBSpinWidth section may just have set, so this section wins when
  // the file has both. If they give 10 to 300 and 20 to 200, the pair in use is 20 to 200, as the
  // scale is 1.
  Range("TABImageShiftValue", "PBSpinWidth");
  Text("Dlg_SetCenterStaple");
  Relabel("CenterStapleCount");
  Text("Dlg_CreaseSetting");
  Text("Dlg_SlitSetting");
  Relabel("TrimPostion");
  Relabel("Slit_cb");
  Text("Dlg_CreaseSetting");
  for (const char* s : {"Crease_cb", "CreaseSide", "PBCoverCreaseSide"}) Relabel(s);
  // 11
  Text("Property_3");
  // The cover choices exist twice, in the catalogue and in the configuration, and both copies take
  // the section's texts.
  Relabel("FrontCover");
  RelabelConfig("FrontCover", c->FCover, 144);
  Relabel("BackCover");
  RelabelConfig("BackCover", c->BCover, 144);
  Range("PIFInsertPage");
  Range("PIBInsertPage");
  Relabel("SeparatePage");
  // 12-14
  CopyLabels(Text("Dlg_PerPageSetting"), false);
  Relabel("PerPageSetting");
  for (const char* s : {"PerPageListStapleEnd", "PerPageListHolePunch", "PPSFeedDirectionNoSet"})
    Relabel(s);
  // Setting 2 offers two separate tabs beside Off, and other values a single On. The row after the
  // last choice is cleared in both cases, because it may still hold a choice from before and would
  // otherwise lengthen the list.
  if (c->PPS_TabPaperSetting == 2) {
    SetRow144(&g_tabPaperChoice[0], "PPSTabNotUse", 0, u"Off");
    SetRow144(&g_tabPaperChoice[1], "PPSTabUse_TAB1", 1, u"Tab 1");
    SetRow144(&g_tabPaperChoice[2], "PPSTabUse_TAB2", 2, u"Tab 2");
    std::memset(&g_tabPaperChoice[3], 0, sizeof g_tabPaperChoice[3]);
  } else {
    SetRow144(&g_tabPaperChoice[0], "PPSTabNotUse", 0, u"Off");
    SetRow144(&g_tabPaperChoice[1], "PPSTabUse", 1, u"On");
    std::memset(&g_tabPaperChoice[2], 0, sizeof g_tabPaperChoice[2]);
  }
  Relabel("PerPageListTabPaper");
  // 15-16
  for (const char* s : {"Dlg_PerPageEditListName", "Dlg_PerPagePunch", "Dlg_PerPageStaple"})
    Text(s);
  // The filled table also supplies labels, such as those for the spaces and the gap in the tab
  // paper view.
  CopyLabels(Text("Dlg_TabPaperSettings"), false);
  Relabel("TabPaperNumofTab");
  Text("Dlg_TabTextDetails");
  for (const char* s : {"PerPageTabPosition", "TabTextOrientation", "TabTextPositionV",
                        "TabTextPositionH", "TabTextFontStyle", "TabTextColor", "TabIndexType"})
    Relabel(s);
  // 17-18
  Text("Property_4", 0);
  Text("Property_4", 1);
  // Models without crop marks leave these texts and lists at their built-in state.
  if (c->CropMark != 0) {
    Text("Dlg_CropMark");
    for (const char* s : {"CM_Position", "CM_CornerType", "CM_WithImposition"}) Relabel(s);
  }
  Text("Dlg_HeaderFooter", 0);
  Text("Dlg_HeaderFooter", 1);
  Text("Dlg_HeaderFooterEdit");
  Relabel("HFE_SelectDevSetting");
  for (const char* s :
       {"HFE_PagetoPrint", "HFE_TextColor", "HFE_HeaderPosition", "HFE_FooterPosition"})
    Relabel(s);
  Text("Dlg_NumberingEdit");
  Text("Dlg_CopyProtect");
  // 19
  if (c->CopyProtect == 256) {
    const Ui_DispStringTable* edit = Ui_FindDispStringTable("Dlg_CopyProtectEdit", 0);
    const Ui_DispStringTable* driver = Ui_FindDispStringTable("Dlg_CopyProtectDrvEdit", 0);
    if (edit && driver) {
      // Saved before the first overwrite, with one row beyond RowCount for the closing row. A
      // later load finds it filled and must not save again, so that the copy stays the built-in
      // one.
      if (g_copyProtectEditPristine.empty())
        g_copyProtectEditPristine.assign(edit->Rows, edit->Rows + edit->RowCount + 1);
      // Counts the driver table's rows up to the first whose control id is 0, which marks the end.
      // With 12 such rows, an edit table of 20 takes 13 with the closing one, while an edit table
      // of 10 takes 11, its full size.
      int rows = 0;
      while (rows < driver->RowCount && driver->Rows[rows].ControlIds[0] != 0) ++rows;
      // The rows up to and with the closing one, as far as the edit table holds them.
      int copy = rows + 1 <= edit->RowCount + 1 ? rows + 1 : edit->RowCount + 1;
      std::memcpy(edit->Rows, driver->Rows, static_cast<size_t>(copy) * sizeof(Cfg_DispStringRow));
      // The driver's section is read into the edit table, whose rows now carry the driver's
      // control ids, so users of the edit table get the driver's dialog.
      Kpd_LoadDispStringTable(f, "Dlg_CopyProtectDrvEdit", edit->Rows);
    }
  } else {
    Text("Dlg_CopyProtectEdit", 0);
    Text("Dlg_CopyProtectEdit", 1);
    Text("Dlg_CopyProtect2Edit");
  }
  // 20-23
  CopyLabels(Text("Dlg_CreateOvlForm"), false);
  CopyLabels(Text("Dlg_ImportOvlForm"), false);
  // Only rows that are read by code give labels here, so texts that belong to a control can't
  // replace a label with the same key.
  CopyLabels(Text("Dlg_ManageOvlForm"), true);
  CopyLabels(Text("Dlg_OverlayInfo"), false);
  // The buffer starts with the present label, and SetLabel ignores an empty text, so a file
  // without this entry leaves the label as it was.
  if (LabelRow* none = FindLabel("Overlay")) {
    WCHAR text[48] = {};
    lstrcpynW(text, none->Text, 48);
    Kpd_LoadEntryTexts(f, "Overlay", text, 0, 48, SIZE_MAX);
    SetLabel("Overlay", text);
  }
  Relabel("Ovl_Pages");
  Relabel("Ovl_Placement");
  Kpd_LoadKeywordList(f, "Overlay_Switch", c);
  Text("Dlg_DevOverlayInfo");
  // Two lists of the catalogue share this name and are relabelled from the same section.
  Relabel("DevOvlSurfaceSelName", 0);
  Relabel("DevOvlSurfaceSelName", 1);
  for (const char* s : {"DevOvlSurfaceSelColor", "DevOvlSurfaceSelPlacement", "DevOvlBackSelColor",
                        "DevOvlBackSelPlacement", "DevOvlPages"})
    Relabel(s);
  Text("Dlg_DevOvlDevFile");
  Relabel("FCover_PaperProfile");
  Relabel("BCover_PaperProfile");
  // 24
  Text("Dlg_Watermark");
  // Has to come before LoadDefaultWatermarks and CopyProtect, which both use the default font it
  // may change.
  LoadWatermarkFonts(f);
  for (const char* s : {"WM_Style", "WM_Color", "WM_Box"}) Relabel(s);
  LoadDefaultWatermarks(f);
  for (const char* s :
       {"HF_Type", "HF_PagetoPrint", "HF_Color", "HF_DatePagetoPrint", "HF_PrintPage", "NME_Type",
        "NME_PagetoPrint", "NME_Color", "CP_FixedStamp", "CP_RecordStamp", "CP_Date", "CP_Time",
        "CP_Color", "CP_Pattern", "CP_PatternSize", "CP_PatternOverWrite", "CP_Angle"})
    Relabel(s);
  // 25
  Text("Dlg_DateTimeFormat");
  Relabel("DateFormat");
  Relabel("TimeFormat");
  const int dateType = c->DateTimePage_DlgType;
  // Type 1 uses the first table of this section, type 3 the second and other types the third. The
  // result is used without a test, so the three tables must exist in the catalogue.
  Kpd_LoadDispStringTable(f, "Dlg_DateTimePageEdit",
                          Ui_FindDispStringTable("Dlg_DateTimePageEdit", dateType == 1   ? 0
                                                                         : dateType == 3 ? 1
                                                                                         : 2)
                              ->Rows);
  for (const char* s :
       {"DateTimeFont", "DateTimeFontSize", "DPE_Numbering_PagetoPrint", "DPE_NumberingColor",
        "DPE_NumberingPosition", "DPE_PN_Font", "DPE_PN_FontSize"})
    Relabel(s);
  Text("Dlg_NumberingEdit2");
  for (const char* s : {"NME2_Style", "NME2_FontSize", "DPE_DateTimePagetoPrint",
                        "DPE_DateTimeColor", "DPE_DateTimePosition"})
    Relabel(s);
  // The dialog type also decides which page choice is shown: printing on the cover for type 1,
  // pages to skip for the rest.
  Relabel(dateType == 1 ? "DPE_PageNumPrintCover" : "DPE_PageNumSkipPages");
  Relabel("DPE_PageNumColor");
  Relabel("DPE_PageNumPosition");
  Text("Dlg_PageNumStartNum");
  // Type 3 uses the first list of this name and the other types the second.
  Relabel("DPE_PN_PageNumFormat", dateType == 3 ? 0 : 1);
  {
    WCHAR text[CFG_SINGLE_TEXT_CHARS] = {};
    // This one text is fetched by itself instead of through a table; if it isn't found, the label
    // keeps its wording.
    if (Kpd_GetDispString(f, "DPE_PN_Preview", "DPE_PN_Preview_PageNum", text, 0))
      SetLabel("DPE_PN_Preview_PageNum", text);
  }
  // 26
  CopyProtect();
  // 27
  Text("Dlg_DistributionNumEdit");
  Text("Property_6");
  if (c->Dlg_ColorAdjust != 0) {
    // Type 1 has a dialog of its own, table 5. For other types the remaining tables up to 6 are
    // filled, and table 7 is loaded further down whatever the settings are.
    if (c->Dlg_ColorAdjust_Type == 1) {
      Kpd_LoadDispStringTable(f, "Dlg_ColorAdjust",
                              Ui_FindDispStringTable("Dlg_ColorAdjust", 5)->Rows);
    } else {
      for (int i : {0, 1, 2, 3, 4, 6}) {
        const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_ColorAdjust", i);
        if (table) Kpd_LoadDispStringTable(f, "Dlg_ColorAdjust", table->Rows);
      }
    }
    Text("Dlg_ColorAdjust_T1");
  }
  // 28-29
  for (const char* s : {"ColAdj_RGBProf", "ColAdj_DestinationProf", "ColAdj_SimulationProf",
                        "ColAdj_Simu_CMYKGray"})
    Relabel(s);
  Text("Dlg_ICM");
  CopyLabels(Text("Dlg_ColorSetting"), true);
  CopyLabels(Text("Dlg_ManageProfile"), true);
  Text("Dlg_Outline");
  Text("Dlg_ColorAdjust", 7);
  Text("Dlg_ColorConfDetail");
  RelabelConfig("ColAdj_ColConf", c->ColAdj_ColConf, 144);
  for (const char* s : {"ColAdj_ToneCrv", "CCD_RGBSrcProf", "CCD_DestProfMethod",
                        "CCD_SelectDestProf", "CCD_RGBDevLink_Img", "CCD_RGBDevLink_Graph",
                        "CCD_RGBDevLink_Text", "CCD_ToneCrv", "CCD_AltCol"})
    Relabel(s);
  // 30-32
  CopyLabels(Text("Dlg_FontSetting"), false);
  Kpd_LoadMapList(f, "ColorSetting");
  Relabel("ColAdj_EachObject");
  Relabel("ColAdj_ColorMatchType");
  Kpd_LoadPureBlackList(f);
  for (const char* s : {"ColAdj_Screen", "ColAdj_Smoothing", "ColAdj_MatchBalance",
                        "ColAdj_ScreenSmooth", "TwoColors", "Pattern"})
    Relabel(s);
  Reorder("EdgeType_op");
  Kpd_LoadKeywordList(f, "PrintWithBlack_op", c);
  Kpd_LoadKeywordList(f, "BlackOverPrint_op", c);
  Relabel("ImageCompression");
  // The flag lets the file decide whether the list is reordered. When no rows come back, the rows
  // keep their order and only take the file's texts.
  if (Reorder("FontDownload", TRUE) == 0) Relabel("FontDownload");
  Kpd_LoadPositionList(f, "RGBProf");
  for (const char* s : {"Text_RGBProf", "Text_RGBColorMatch", "Text_RGBGray", "Text_Halftone",
                        "Img_RGBProf", "Img_RGBColorMatch", "Img_RGBGray", "Img_Halftone",
                        "Graph_RGBProf", "Graph_RGBColorMatch", "Graph_RGBGray", "Graph_Halftone"})
    Kpd_LoadMapList(f, s);
  Kpd_LoadKeywordList(f, "SimulationProf", c);
  Kpd_LoadPositionList(f, "DestinationProf");
  Kpd_LoadPositionList(f, "Simu_CMYKGray");
  // 33
  Text("Property_Other");
  CopyLabels(Text("Dlg_VersionInfo"), false);
  Kpd_LoadKeywordList(f, "ChkBlankRatio_op", c);
  for (const char* s : {"Pop_ChkBlankRatio", "Dlg_Overlay_SharedFolder",
                        "Dlg_Overlay_SharedFolderEdit", "Dlg_EntryNameSelect"})
    Text(s);
  for (const char* s : {"SelectEntryPaperName", "PerPageListPaperProFile", "SelectViewName"})
    Relabel(s);
  Text("Dlg_UpdatePaperProFile");
  for (const char* s :
       {"PaperProFileViewName", "PaperProFileNoSet", "PaperProfile_Dir", "PaperProFile_UserPaper"})
    Relabel(s);
  Text("Dlg_DeviceCustomPaper");
  // 34
  Kpd_LoadVersionDialogTexts(f);
  for (const char* s : {"Property_13", "Dlg_UserAuthenticationSetting", "Dlg_AccountTrackSetting",
                        "Dlg_EmailAddressSetting", "Property_10"})
    Text(s);
  CopyLabels(Text("Dlg_PaperSourceTraySetting"), true);
  Relabel("MediaTypeList_PaperPrf");
  Text("Dlg_PaperSourceTraySetting");
  Text("Dlg_AcquisitionSetting");
  // 35
  g_deviceOptions = Kpd_BuildDeviceOptionList(f, c, &DMode_DefaultDeviceOptionBlock);
  // Replaces the null option list registered when the load began. Until this step readers find the
  // configuration but no device options.
  Ui_SetLoadedConfig(c, g_deviceOptions);
  Relabel("Lanternix");
  for (const char* s :
       {"Property_11", "Dlg_SecurePrintSetting", "Dlg_AuthenticSetting", "Dlg_CustomPaper"})
    Text(s);
  // 36
  Kpd_LoadWeightUnitTexts(f, "MediaType_WeightUnit");
  Kpd_LoadMediaWeightTexts(f, "MediaWeight_by_Unit", c->MediaWeightList);
  // 37
  struct PoolStep {
    HGLOBAL (*get)(void);
    const char* section;
  };
  // The pool's getter and its file section are paired here; a new message pool needs just a row.
  const PoolStep pools[] = {{Ui_GetMessagePool, "MessageStr"},
                            {Ui_GetChangeMessagePool, "ChgMessageStr"},
                            {Ui_GetConstraintMessagePool, "CstMessageStr"},
                            {Ui_GetTooltipPool, "ToolChipStr"},
                            {Ui_GetViewTipPool, "ViewTipsStr"},
                            {Ui_GetHintPool, "HintStr"}};
  for (const PoolStep& pool : pools) {
    HGLOBAL block = pool.get();
    // A pool that has no block is passed over, and the others are still loaded.
    if (!block) continue;
    auto* locked = static_cast<WCHAR*>(GlobalLock(block));
    if (!locked) continue;
    Kpd_LoadStringPool(f, pool.section, locked, UI_POOL_SLOT_CHARS);
    // Balances the GlobalLock above; a block left locked could not be moved or discarded.
    GlobalUnlock(block);
  }
  // 38-40
  LoadNameValueSections(f);
  // Only colour setting dialog type 3 needs the destination profile lists, one for each of the
  // three kinds.
  if (c->Dlg_ColorSetting == 3)
    for (int kind : {1, 2, 4}) Kpd_LoadDestinationProfileList(f, kind);
  UiKit_LoadTabTips(f);
  SetFile_LoadErrMsgTable(f);
  Crypt_LoadEncryptionConfig(f);
  Crypt_LoadKeyTables(f);
  // The list is handed over here and released by Ui_FreeStartupLoad, which fetches it back through
  // Cfg_GetMediaTypeList.
  Cfg_SetMediaTypeList(Kpd_BuildMediaTypeList(f, c));
  Auth_LoadMessageTexts(f);
}

// Chooses by the model's CopyProtect value: 256 puts the driver's lists into the working lists, 2
// loads the CSE texts and strings, and other values load the CPE strings in one of two ways.
void Script::CopyProtect() {
  Cfg_DeviceConfig* c = config_;
  if (c->CopyProtect == 256) {
    // The driver's own copy protection: its lists replace the working
    // lists of the copy-protect popup, then the file adapts them.
    const char* const pairs[][2] = {
        {"CPDE_String", "CPE_String"},          {"CPDE_TextSize", "CPE_TextSize"},
        {"CPDE_TextAngle", "CPE_TextAngle"},    {"CPDE_Effect", "CPE_CP_Effect"},
        {"CPDE_Placement", "CPE_CP_Placement"}, {"CPDE_Pattern", "CPE_CP_Pattern"},
        {"CPDE_Color", "CPE_CP_Color"}};
    // The copying has to come first, because it clears the working lists and would wipe what the
    // file changes in them.
    for (const auto& pair : pairs)
      CopyListOver(Cfg_FindBuiltinList(pair[0]), Cfg_FindBuiltinList(pair[1]));
    // Reads the driver's section but writes into the working list. With reorder set the file may
    // also change the order of the rows, otherwise just their texts.
    auto adapt = [&](LPCSTR section, LPCSTR working, bool reorder) {
      const Cfg_BuiltinList* list = Cfg_FindBuiltinList(working);
      if (!list) return;
      if (reorder)
        Kpd_ReorderOptionRows(file_, section, list->Rows, list->RowSize, FALSE);
      else
        Kpd_RelabelOptionRows(file_, section, list->Rows, list->RowSize);
    };
    adapt("CPDE_String", "CPE_String", true);
    // Uses the model's default watermark font, which step 24 has loaded by now.
    SetLabel("CopyProtectFontName", g_wmDefaultFont);
    adapt("CPDE_TextSize", "CPE_TextSize", false);
    adapt("CPDE_TextAngle", "CPE_TextAngle", false);
    adapt("CPDE_Effect", "CPE_CP_Effect", false);
    adapt("CPDE_Placement", "CPE_CP_Placement", false);
    adapt("CPDE_Pattern", "CPE_CP_Pattern", true);
    adapt("CPDE_Color", "CPE_CP_Color", false);
    // The string copies below are not taken on this path, so they stay zero as the reset left
    // them.
    return;
  }
  Text("Dlg_CPE_CP_ColorSetting");
  Text("Dlg_CPE_SS_ColorSetting");
  if (c->CopyProtect == 2) {
    Text("Dlg_CSE_CP_ColorSetting");
    Relabel("CSE_String");
  } else if (c->CopyProtect_DlgType != 3) {
    Relabel("CPE_String");
  } else {
    // Dialog type 3 takes its strings from a section of its own, yet they land in the same
    // CPE_String list, so readers need not know the type.
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList("CPE_String");
    if (list) Kpd_ReorderOptionRows(file_, "CPE_StringTYPE3_op", list->Rows, list->RowSize, FALSE);
  }
  const char* const strings[2] = {"CPE_String", "CSE_String"};
  for (int i = 0; i < 2; ++i) {
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(strings[i]);
    if (!list) continue;
    // Limited to the rows the copy has room for. The bytes are taken at the list's own row size,
    // which therefore has to be the 146 bytes the copy is laid out for.
    size_t rows =
        list->Capacity < UI_COPY_PROTECT_STRING_ROWS ? list->Capacity : UI_COPY_PROTECT_STRING_ROWS;
    std::memcpy(g_cpStringCopies[i], list->Rows, rows * list->RowSize);
  }
  for (const char* s : {"CPE_TextSize", "CPE_TextAngle", "CPE_CP_Effect", "CPE_CP_Placement"})
    Relabel(s);
  Reorder("CPE_CP_Pattern");
  for (const char* s : {"CPE_CP_Color", "CPE_SS_Placement", "CPE_SS_Color"}) Relabel(s);
  Reorder("CopyProtect_op");
  for (const char* s : {"CSE_TextSize", "CSE_TextAngle", "CSE_CP_Color", "CSE_CP_Placement"})
    Relabel(s);
  Reorder("CSE_CP_Pattern");
  Relabel("CSE_CP_Effect");
}

// The catalogue is reset first because ResetHostLists copies the first rows of its Nup list; in
// the other order the derived lists would keep the texts of the last model. It can be run
// repeatedly with the same result.
void ResetBuiltins() {
  Cfg_ResetBuiltinLists();
  Ui_ClearDispStringTexts();
  // Filled only if a load put the driver's rows over the edit table. The control ids were replaced
  // too, so clearing the texts is not enough and the whole rows are copied back.
  if (!g_copyProtectEditPristine.empty()) {
    const Ui_DispStringTable* edit = Ui_FindDispStringTable("Dlg_CopyProtectEdit", 0);
    if (edit)
      std::memcpy(edit->Rows, g_copyProtectEditPristine.data(),
                  g_copyProtectEditPristine.size() * sizeof(Cfg_DispStringRow));
  }
  Cfg_ResetWeightUnitTable();
  Kpd_ClearVersionDialogTexts();
  UiKit_ClearTabTips();
  Crypt_ResetEncryptionConfig();
  Crypt_ResetKeyTables();
  ResetLabels();
  for (RangeRow& row : g_ranges) {
    row.Minimum = row.BuiltinMinimum;
    row.Maximum = row.BuiltinMaximum;
  }
  ResetWatermarks();
  ResetNameValues();
  ResetHostLists();
}

// Exists for its constructor, which lets a static object run the reset a single time.
struct BuiltinState {
  BuiltinState() { ResetBuiltins(); }
};

void EnsureBuiltins() {
  // Built when the first caller arrives, and the language makes other threads wait until it is
  // done. Nothing that ResetBuiltins calls may come back here, since entering the initialisation
  // again is undefined.
  static BuiltinState state;
}

}  // namespace

// Reports no failure: if the path, the file or the configuration can't be had, it returns and the
// getters go on giving built-in values.
void Kpd_LoadUiConfig(HINSTANCE instance) {
  EnsureBuiltins();
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(instance, UI_DEVICE_DESCRIPTION_FILE, path, MAX_PATH)) return;
  Kpd_File* file = Kpd_OpenFileW(path);
  if (!file) return;
  Ui_TraceStartupStep("Kpd_OpenFileW");
  Cfg_DeviceConfig* config = Kpd_BuildDeviceConfig(file);
  // The file is already open at this point, so this exit must close it.
  if (!config) {
    Kpd_CloseFile(file);
    return;
  }
  // Readers during the load already find the record.
  Ui_SetLoadedConfig(config, nullptr);
  Ver_LoadVersionSection(file);
  UiKit_LoadEditFieldSpecs(file, config);
  // The same paper key goes into both the default settings and the model defaults, so the two
  // agree on the paper they start from.
  LPCSTR paperKey = Ui_GetDefaultPaperKey(config, file);
  Kpd_LoadDefaultSettings(file, config, 1, paperKey, instance, UI_FONT_LIBRARY_FILE);
  Ui_TraceStartupStep("Kpd_LoadDefaultSettings");
  Kpd_LoadModelDefaults(file, paperKey);
  Ui_TraceStartupStep("Kpd_LoadModelDefaults");
  Cst_RenameBindingEdgeItem(config, &DMode_DefaultOemDev);
  Cfg_ApplyStaplePunchTables(config);
  // Cleared so that no list of an earlier load is visible while the script runs; the script sets
  // the new one near its end.
  g_deviceOptions = nullptr;
  Script(file, config).Run();
  // The steps after this work without the file, so it is closed as soon as the script has read the
  // last section.
  Kpd_CloseFile(file);
  Ui_TraceStartupStep("Kpd_CloseFile");
  Ui_BuildModelDefaultDevMode();
  Ui_TraceStartupStep("Ui_BuildModelDefaultDevMode");
  Ui_InitFontDefaults(config);
}

// Undoes Kpd_LoadUiConfig: what the load allocated is released first, then the tables return to
// their built-in values. Pointers obtained from the getters before must not be relied on
// afterwards.
void Ui_FreeStartupLoad(void) {
  Ui_FreeLoadedConfig();
  g_deviceOptions = nullptr;
  UiKit_FreeEditFieldSpecs();
  Cfg_FreeMediaTypeList(Cfg_GetMediaTypeList());
  // Set to null right after the release, so Cfg_GetMediaTypeList doesn't hand out the freed list.
  Cfg_SetMediaTypeList(nullptr);
  Auth_FreeMessageTexts();
  // Makes sure the one-time reset is behind us; otherwise it would run at some later first use. If
  // it runs now, the second reset simply repeats it.
  EnsureBuiltins();
  ResetBuiltins();
}

// Returns FALSE for an unknown section and leaves both outputs alone. Either output may be null,
// which RangeMin and RangeMax use to fetch one half.
BOOL Ui_GetValueRange(LPCSTR section, int32_t* minimum, int32_t* maximum) {
  EnsureBuiltins();
  const RangeRow* row = FindRange(section);
  if (!row) return FALSE;
  if (minimum) *minimum = row->Minimum;
  if (maximum) *maximum = row->Maximum;
  return TRUE;
}

namespace {
// The starting 0 is the answer when the section has no row.
int32_t RangeMin(LPCSTR section) {
  int32_t minimum = 0;
  Ui_GetValueRange(section, &minimum, nullptr);
  return minimum;
}
int32_t RangeMax(LPCSTR section) {
  int32_t maximum = 0;
  Ui_GetValueRange(section, nullptr, &maximum);
  return maximum;
}
}  // namespace

// This getter and those after it name rows of g_ranges by string, so renaming a row there without
// changing it here would turn the limit into 0.
int32_t UiKit_GetBindShiftFrontMin(void) {
  return RangeMin("BindShift_Front");
}
int32_t UiKit_GetBindShiftFrontMax(void) {
  return RangeMax("BindShift_Front");
}
int32_t UiKit_GetBindShiftBackMin(void) {
  return RangeMin("BindShift_Back");
}
int32_t UiKit_GetBindShiftBackMax(void) {
  return RangeMax("BindShift_Back");
}
int32_t UiKit_GetDivideFinishMin(void) {
  return RangeMin("DivideFinish");
}
int32_t UiKit_GetDivideFinishMax(void) {
  return RangeMax("DivideFinish");
}
int32_t UiKit_GetTABImageShiftMin(void) {
  return RangeMin("TABImageShift");
}
int32_t UiKit_GetTABImageShiftMax(void) {
  return RangeMax("TABImageShift");
}
int32_t UiKit_GetPBSpinWidthMin(void) {
  return RangeMin("PBSpinWidth");
}
int32_t UiKit_GetPBSpinWidthMax(void) {
  return RangeMax("PBSpinWidth");
}

const WCHAR* Ui_GetLabel(LPCSTR key) {
  EnsureBuiltins();
  const LabelRow* row = FindLabel(key);
  // An unknown key gives null, so callers can tell it from a label. The pointer leads into the
  // table, and its text changes with a load or reset.
  return row ? row->Text : nullptr;
}

const WCHAR* Ui_GetWatermarkFontName(int index) {
  EnsureBuiltins();
  // Null marks an index outside the list; an unused slot within it gives an empty string.
  return index >= 0 && index < UI_WM_FONTS ? g_wmFonts[index] : nullptr;
}
const WCHAR* Ui_GetDefaultWatermarkFontName(void) {
  EnsureBuiltins();
  return g_wmDefaultFont;
}
const Tab_WatermarkRecord* Ui_GetDefaultWatermark(int index) {
  EnsureBuiltins();
  // Records that the model didn't fill are returned as well, zeroed, so a caller recognises them
  // by their empty key.
  return index >= 0 && index < UI_DEFAULT_WATERMARKS ? &g_watermarks[index] : nullptr;
}
const Tab_WatermarkRecord* Ui_GetNewWatermarkTemplate(void) {
  EnsureBuiltins();
  return &g_wmTemplate;
}

BYTE Ui_GetConsumablesShopSwitch(void) {
  EnsureBuiltins();
  return g_shopSwitch;
}
LPCSTR Ui_GetConsumablesShopAddress(void) {
  EnsureBuiltins();
  // An address from the file has priority; the default applies when the file gave none or an empty
  // one.
  return g_shopAddress[0] ? g_shopAddress : UI_DEFAULT_SHOP_ADDRESS;
}

DLLEXPORT void WINAPI GetCompanyName(LPWSTR destination, int capacity) {
  // Without room for even the NUL nothing may be written, so such calls return at once.
  if (!destination || capacity <= 0) return;
  EnsureBuiltins();
  destination[0] = 0;
  // Cuts the name to capacity - 1 characters: a capacity of 8 gives at most 7 and the NUL.
  lstrcpynW(destination, Cfg_GetMakerName(), capacity);
}

BYTE* Ui_GetNupList(int which) {
  EnsureBuiltins();
  if (which == 0) return Cfg_GetBuiltinRows("Nup");
  // Numbers 1 to 3 stand for the derived lists at index 0 to 2, because 0 means the full list. The
  // reset assigns these vectors anew, so a pointer should be fetched again after it.
  return which >= 1 && which <= 3 ? g_nupDerived[which - 1].data() : nullptr;
}
BYTE* Ui_GetPageOrderList(int which) {
  EnsureBuiltins();
  // Rows follow one another at the size of Cfg_TextRow and end with an empty one; a number outside
  // 0 to 2 gives null.
  return which >= 0 && which < 3 ? reinterpret_cast<BYTE*>(g_pageOrder[which].data()) : nullptr;
}
BYTE* Ui_GetTabPaperChoiceList(void) {
  EnsureBuiltins();
  return reinterpret_cast<BYTE*>(g_tabPaperChoice);
}
const BYTE* Ui_GetCopyProtectStringCopy(int which) {
  EnsureBuiltins();
  // Copy 0 belongs to CPE_String and copy 1 to CSE_String, the order in which Script::CopyProtect
  // takes them.
  return which >= 0 && which < 2 ? g_cpStringCopies[which] : nullptr;
}
