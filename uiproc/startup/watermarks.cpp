// Watermarks: the font list, the default watermarks and the template of a
// new one, from the model's WM_Font and Watermark sections over built-in
// values.
#include <cstring>
#include <iterator>

#include "common/devmode_reset.h"
#include "common/section_entries.h"
#include "platform/win_base.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"

namespace {

// Copied into the first slots of WatermarkFonts, so this list may not grow past UI_WM_FONTS.
const char16_t* const kBuiltinWmFonts[] = {u"Arial", u"Times New Roman", u"Courier New"};

struct BuiltinWatermark {
  const char* Key;
  const char16_t* Title;
};
// Rows go into state.Watermarks by index, so there may be at most UI_DEFAULT_WATERMARKS of them.
// The title also serves as the printed text.
const BuiltinWatermark kBuiltinWatermarks[] = {
    {"WM_001", u"CONFIDENTIAL"}, {"WM_002", u"COPY"},  {"WM_003", u"DRAFT"},
    {"WM_004", u"FINAL"},        {"WM_005", u"PROOF"}, {"WM_006", u"TOP SECRET"},
};

// Watermark records are packed: their texts may lie at odd addresses, so
// they are written by copying bytes.
void PutText(WCHAR* field, size_t chars, const WCHAR* text) {
  // At most chars - 1 characters are taken, 31 for a field of 32, and the whole field is zeroed
  // first, so the text is terminated and nothing of a longer old text remains. A null text empties
  // the field.
  size_t length = 0;
  while (text && length + 1 < chars && text[length]) ++length;
  BYTE* at = reinterpret_cast<BYTE*>(field);
  std::memset(at, 0, chars * sizeof(WCHAR));
  if (length) std::memcpy(at, text, length * sizeof(WCHAR));
}

#pragma pack(push, 1)
// One entry as it lies in the file. Keyword, Title, Text and FontName are not texts but numbers
// that ReadKeyword and ReadText turn into them.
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
// Entries are read straight into the struct, so a shifted field would silently take its
// neighbour's bytes; the build stops instead.
static_assert(sizeof(WatermarkEntry) == UI_WATERMARK_ENTRY_SIZE &&
              offsetof(WatermarkEntry, Title) == 20 && offsetof(WatermarkEntry, Text) == 32 &&
              offsetof(WatermarkEntry, FontName) == 44 && offsetof(WatermarkEntry, Style) == 48 &&
              offsetof(WatermarkEntry, X) == 64 && offsetof(WatermarkEntry, Background) == 76);

}  // namespace

void Ui_ResetWatermarks(Ui_StartupState& state) {
  std::memset(state.WatermarkFonts, 0, sizeof state.WatermarkFonts);
  for (size_t i = 0; i < std::size(kBuiltinWmFonts); ++i)
    lstrcpynW(state.WatermarkFonts[i], kBuiltinWmFonts[i], UI_WM_FONT_CHARS);
  lstrcpynW(state.DefaultWatermarkFont, UI_DEFAULT_WM_FONT, UI_WM_FONT_CHARS);
  std::memset(state.Watermarks, 0, sizeof state.Watermarks);
  for (size_t i = 0; i < std::size(kBuiltinWatermarks); ++i) {
    Tab_WatermarkRecord& wm = state.Watermarks[i];
    lstrcpynA(wm.szKey, kBuiltinWatermarks[i].Key, sizeof wm.szKey);
    PutText(wm.szWmkTitle, 32, kBuiltinWatermarks[i].Title);
    PutText(wm.szWmkStr, 129, kBuiltinWatermarks[i].Title);
    PutText(wm.szFontName, 32, UI_DEFAULT_WM_FONT);
    wm.wSize = 72;
    wm.nAngle = 45;
    // The three colour bytes are equal, 192 each, which makes a light grey.
    wm.crColor = 0xC0C0C0;
  }
  // The template stays blank here; Ui_LoadDefaultWatermarks fills it.
  std::memset(&state.WatermarkTemplate, 0, sizeof state.WatermarkTemplate);
}

void Ui_LoadWatermarkFonts(Ui_StartupState& state, Kpd_File* file) {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "WM_Font", &header, &descriptor)) return;
  // Cleared only once the section is known to exist, so a model without one keeps the built-in
  // fonts.
  std::memset(state.WatermarkFonts, 0, sizeof state.WatermarkFonts);
  CHAR defaultKey[KPD_STRINGA_SIZE] = {};
  if (!Kpd_GetDefaultEntryKey(file, "WM_Font", defaultKey, sizeof defaultKey)) defaultKey[0] = 0;
  for (int32_t i = 0; i < descriptor.Count && i < UI_WM_FONTS; ++i) {
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    // A skipped entry leaves its slot empty, and later fonts keep the index of their entry.
    if (!cfg_entries::ReadOptionEntry(file, descriptor, i, KPD_STRINGA_SIZE - 1, keyword, text))
      continue;
    lstrcpynW(state.WatermarkFonts[i], text, UI_WM_FONT_CHARS);
    // The default font changes only when the entry named as default is itself read; otherwise the
    // earlier one stays.
    if (defaultKey[0] && Kpd_KeywordEquals(keyword, defaultKey)) {
      std::memset(state.DefaultWatermarkFont, 0, sizeof state.DefaultWatermarkFont);
      lstrcpynW(state.DefaultWatermarkFont, text, UI_WM_FONT_CHARS);
    }
  }
}

// Call it after Ui_LoadWatermarkFonts, because the template copies the default font that function
// may change.
void Ui_LoadDefaultWatermarks(Ui_StartupState& state, Kpd_File* file) {
  OEMDEV defaults;
  DMode_CopyDefaultOemDev(&defaults);
  const Tab_WatermarkRecord& info = defaults.WmkInfo;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (Cfg_OpenSection(file, "Watermark", &header, &descriptor)) {
    std::memset(state.Watermarks, 0, sizeof state.Watermarks);
    // Counts the records filled, so skipped entries leave no gap: WM_None followed by two
    // watermarks fills records 0 and 1. It can't pass i, which the loop bounds by the array size.
    int used = 0;
    for (int32_t i = 0; i < descriptor.Count && i < UI_DEFAULT_WATERMARKS; ++i) {
      DWORD at = cfg_entries::EntryOffset(file, descriptor, i);
      WatermarkEntry entry = {};
      if (!at || Kpd_ReadAt(file, &entry, sizeof entry, at) != sizeof entry) continue;
      CHAR keyword[KPD_STRINGA_SIZE];
      WCHAR text[KPD_STRINGW_CHARS];
      cfg_entries::ReadKeyword(file, entry.Keyword, keyword);
      cfg_entries::ReadText(file, entry.Title, text);
      // The entry for no watermark supplies just a label and takes no record.
      if (Kpd_KeywordEquals(keyword, "WM_None")) {
        Ui_SetLabel(state, "WM_None", text);
        continue;
      }
      Tab_WatermarkRecord& wm = state.Watermarks[used++];
      lstrcpynA(wm.szKey, keyword, sizeof wm.szKey);
      PutText(wm.szWmkTitle, 32, text);
      // The one text buffer is used again for each string, so a text must be stored before the
      // next is read.
      cfg_entries::ReadText(file, entry.Text, text);
      PutText(wm.szWmkStr, 129, text);
      cfg_entries::ReadText(file, entry.FontName, text);
      PutText(wm.szFontName, 32, text);
      wm.nStyle = static_cast<SHORT>(entry.Style);
      wm.wSize = static_cast<WORD>(entry.Size);
      // The colour comes from the default settings, as it does for the template.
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
  // Outside the section test, so the template is filled even when the model has no Watermark
  // section.
  state.WatermarkTemplate.crColor = info.crColor;
  state.WatermarkTemplate.bBkGrnd = info.bBkGrnd;
  state.WatermarkTemplate.bFstPg = info.bFstPg;
  state.WatermarkTemplate.bMultiStamp = info.bMultiStamp;
  PutText(state.WatermarkTemplate.szFontName, 32, state.DefaultWatermarkFont);
}

// An index outside the list gives null, whereas a slot within it that has no font gives an empty
// string.
const WCHAR* Ui_GetWatermarkFontName(int index) {
  Ui_StartupState& state = Ui_StartupStateOf();
  return index >= 0 && index < UI_WM_FONTS ? state.WatermarkFonts[index] : nullptr;
}
const WCHAR* Ui_GetDefaultWatermarkFontName(void) {
  return Ui_StartupStateOf().DefaultWatermarkFont;
}
// The pointer leads into the shared state, so a later load or reset changes what it shows.
const Tab_WatermarkRecord* Ui_GetDefaultWatermark(int index) {
  Ui_StartupState& state = Ui_StartupStateOf();
  return index >= 0 && index < UI_DEFAULT_WATERMARKS ? &state.Watermarks[index] : nullptr;
}
const Tab_WatermarkRecord* Ui_GetNewWatermarkTemplate(void) {
  return &Ui_StartupStateOf().WatermarkTemplate;
}
