/*
 * Fills the font substitution table of an OEMDEV, either from a fixed list or from the model file.
 * The model-file path first collects the device fonts the library reports, then keeps the records
 * whose device family is among them, each with that font's ordinal. Both paths clear the table,
 * fill parallel arrays in which one index means one pair, set the entry count and compute the name
 * sums last, since the sums depend on both the names and the count.
 */
#include "common/font_substitution.h"

#include <cstring>
#include <vector>

#include "common/section_entries.h"
#include "common/xl_font_api.h"
#include "platform/win_base.h"

namespace {

struct BuiltInPair {
  const char* trueTypeName;  // ANSI bytes (code page 932 for the Japanese faces)
  const char* deviceName;
  BYTE ordinal;
};

const BuiltInPair kBuiltInPairs[KPD_BUILTIN_FONT_SUBSTITUTES] = {
    {"Arial", "Arial", 5},
    {"Courier New", "Courier", 11},
    {"Times New Roman", "Times New Roman", 23},
    {"Symbol", "Symbol", 20},
    {"Wingdings", "Wingdings", 26},
    {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", "HGGothic-Bold", 29},  // MS Gothic
    {"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", "HGPGothic-Bold",
     30},                                                                     // MS PGothic
    {"\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9", "HGMincho-Light", 31},           // MS Mincho
    {"\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9", "HGPMincho-Light", 32},  // MS PMincho
};

void Kpd_ClearFontSubstitutes(OEMDEV* oemdev) {
  std::memset(oemdev->SubTTFontName, 0, sizeof oemdev->SubTTFontName);
  std::memset(oemdev->bySubPrnFontIndex, 0, sizeof oemdev->bySubPrnFontIndex);
  std::memset(oemdev->SubPrnFontName, 0, sizeof oemdev->SubPrnFontName);
  oemdev->SubFontEntryNum = 0;
  std::memset(oemdev->SubTTFontNameNumber, 0, sizeof oemdev->SubTTFontNameNumber);
}

// Zeroing the whole field first matters because the name sum covers all 32 bytes, including those
// after the NUL.
void Kpd_StoreFontName(CHAR (&field)[OEMDEV_FONT_NAME_SIZE], const CHAR* text, size_t textBytes) {
  std::memset(field, 0, sizeof field);
  cfg_entries::CopyTextField(field, sizeof field, text, textBytes);
}

// Needs the names and SubFontEntryNum in place. The count is clamped to the array size, and sums
// past it keep the value they had.
void Kpd_ComputeFontNameSums(OEMDEV* oemdev) {
  const int entries = oemdev->SubFontEntryNum < OEMDEV_FONT_SUBSTITUTES ? oemdev->SubFontEntryNum
                                                                        : OEMDEV_FONT_SUBSTITUTES;
  for (int i = 0; i < entries; ++i)
    oemdev->SubTTFontNameNumber[i] = Kpd_FontNameByteSum(oemdev->SubTTFontName[i]);
}

// The font library's path: the folder of module's file and fileName.
bool Kpd_FontLibraryPath(HINSTANCE module, LPCWSTR fileName, std::vector<WCHAR>& path) {
  WCHAR own[1024];
  DWORD n = GetModuleFileNameW(module, own, 1024);
  if (n == 0 || n >= 1024) return false;
  DWORD cut = 0;
  for (DWORD i = 0; i < n; ++i)
    if (own[i] == u'/' || own[i] == u'\\') cut = i + 1;
  const int nameChars = lstrlenW(fileName);
  path.assign(own, own + cut);
  path.insert(path.end(), fileName, fileName + nameChars);
  path.push_back(0);
  return true;
}

struct DeviceFont {
  CHAR name[OEMDEV_FONT_NAME_SIZE];  // ANSI, at most 31 bytes and the NUL
  WORD ordinal;
};

// The ANSI name of a device family, cut to what fits in 31 bytes.
void Kpd_DeviceFontAnsiName(const WCHAR* wide, CHAR (&name)[OEMDEV_FONT_NAME_SIZE]) {
  std::memset(name, 0, sizeof name);
  int chars = 0;
  while (chars < XLFONT_NAME_BYTES / 2 && wide[chars]) ++chars;
  // The call returns 0 when the text does not fit in 31 bytes, so one wide character is dropped
  // per try instead of splitting a double-byte one. Twenty double-byte characters need 40 bytes
  // and shrink to fifteen, which take 30.
  while (chars > 0 && WideCharToMultiByte(CP_ACP, 0, wide, chars, name, OEMDEV_FONT_NAME_SIZE - 1,
                                          nullptr, nullptr) == 0)
    --chars;
  name[OEMDEV_FONT_NAME_SIZE - 1] = 0;
}

}  // namespace

LONG Kpd_FontNameByteSum(const CHAR (&field)[OEMDEV_FONT_NAME_SIZE]) {
  LONG sum = 0;
  // The cast keeps bytes above 127 positive where CHAR is signed. Arial gives 65 + 114 + 105 + 97
  // + 108 = 489, and the zero bytes after it add nothing.
  for (CHAR c : field) sum += static_cast<BYTE>(c);
  return sum;
}

void Kpd_SetBuiltInFontSubstitutes(OEMDEV* oemdev) {
  if (!oemdev) return;
  Kpd_ClearFontSubstitutes(oemdev);
  for (int i = 0; i < KPD_BUILTIN_FONT_SUBSTITUTES; ++i) {
    const BuiltInPair& pair = kBuiltInPairs[i];
    Kpd_StoreFontName(oemdev->SubTTFontName[i], pair.trueTypeName, std::strlen(pair.trueTypeName));
    Kpd_StoreFontName(oemdev->SubPrnFontName[i], pair.deviceName, std::strlen(pair.deviceName));
    oemdev->bySubPrnFontIndex[i] = pair.ordinal;
  }
  oemdev->SubFontEntryNum = KPD_BUILTIN_FONT_SUBSTITUTES;
  Kpd_ComputeFontNameSums(oemdev);
}

void Kpd_LoadFontSubstitutes(HINSTANCE module, Kpd_File* file, LPCWSTR fontLibrary,
                             OEMDEV* oemdev) {
  if (!file || !fontLibrary || !oemdev) return;
  std::vector<WCHAR> path;
  if (!Kpd_FontLibraryPath(module, fontLibrary, path)) return;
  HMODULE library = LoadLibraryW(path.data());
  if (!library) return;
  auto init = reinterpret_cast<PFN_InitXLFontData>(GetProcAddress(library, "InitXLFontData"));
  auto term = reinterpret_cast<PFN_TermXLFontData>(GetProcAddress(library, "TermXLFontData"));
  auto count = reinterpret_cast<PFN_GetXLFontCount>(GetProcAddress(library, "GetXLFontCount"));
  auto data = reinterpret_cast<PFN_GetXLFontData>(GetProcAddress(library, "GetXLFontData"));
  // init runs only once all four exports are found, and a failed init leaves without calling term.
  // The table is still untouched here.
  if (!init || !term || !count || !data || !init(0)) {
    FreeLibrary(library);
    return;
  }

  std::vector<DeviceFont> fonts;
  const WORD fontCount = count();
  for (WORD i = 0; i < fontCount; ++i) {
    WCHAR wide[XLFONT_NAME_BYTES / 2 + 1] = {};
    DeviceFont font = {};
    if (!data(i, &font.ordinal, wide, XLFONT_NAME_BYTES, nullptr)) continue;
    Kpd_DeviceFontAnsiName(wide, font.name);
    if (font.name[0]) fonts.push_back(font);
  }

  // Cleared only now that the library has answered, so the earlier returns leave the old pairs
  // standing.
  Kpd_ClearFontSubstitutes(oemdev);
  // Counts kept pairs, not records read, so the table has no gaps: if record 0 is dropped, record
  // 1 goes to slot 0.
  WORD stored = 0;
  if (DWORD header = Kpd_FindSection(file, KPD_FONT_SUB_LIST_SECTION)) {
    Kpd_Descriptor descriptor = {};
    if (Kpd_ReadDescriptor(file, header + KPD_SECTION_HEADER_SIZE, &descriptor) &&
        Kpd_CountFits(file, descriptor.Count, KPD_FONT_SUB_RECORD_SIZE)) {
      for (int32_t i = 0; i < descriptor.Count && stored < OEMDEV_FONT_SUBSTITUTES; ++i) {
        DWORD at = cfg_entries::EntryOffset(file, descriptor, i);
        BYTE record[KPD_FONT_SUB_RECORD_SIZE] = {};
        if (at == 0 || Kpd_ReadAt(file, record, sizeof record, at) != sizeof record) continue;
        CHAR trueTypeName[OEMDEV_FONT_NAME_SIZE];
        CHAR deviceName[OEMDEV_FONT_NAME_SIZE];
        Kpd_StoreFontName(trueTypeName, reinterpret_cast<const CHAR*>(record),
                          OEMDEV_FONT_NAME_SIZE);
        Kpd_StoreFontName(deviceName, reinterpret_cast<const CHAR*>(record + OEMDEV_FONT_NAME_SIZE),
                          OEMDEV_FONT_NAME_SIZE);
        if (!deviceName[0]) continue;
        for (const DeviceFont& font : fonts) {
          // Ignores ASCII case. The first listed font of that name wins, and the break below stops
          // a record from being stored twice.
          if (!Kpd_KeywordEquals(font.name, deviceName)) continue;
          std::memcpy(oemdev->SubTTFontName[stored], trueTypeName, OEMDEV_FONT_NAME_SIZE);
          std::memcpy(oemdev->SubPrnFontName[stored], deviceName, OEMDEV_FONT_NAME_SIZE);
          oemdev->bySubPrnFontIndex[stored] = static_cast<BYTE>(font.ordinal);
          ++stored;
          break;
        }
      }
    }
  }
  oemdev->SubFontEntryNum = stored;
  Kpd_ComputeFontNameSums(oemdev);
  // term has to come before FreeLibrary because its code lives in the library.
  term();
  FreeLibrary(library);
}
