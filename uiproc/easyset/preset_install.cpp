/*
 * Installs the presets listed in the model file once per printer. EasySet_InstallPresets loads the
 * stored shared presets into a list, reads the name table, then turns each listed file that fits
 * the driver into a preset and appends it. Each file's settings are read over the driver's
 * defaults and written out again as a new text, so the stored preset holds only the header and the
 * private settings. The list is stored first, the printer's first settings next and the installed
 * mark last, so a run that fails before the mark is written can be repeated.
 */
#include "uiproc/easyset/preset_install.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/devmode_reset.h"
#include "common/font_substitution.h"
#include "common/module_path.h"
#include "common/printer_names.h"
#include "common/section_entries.h"
#include "common/section_reading.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "uiproc/easyset/oemdev_section.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/preset_store.h"
#include "uiproc/easyset/settings_text.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/module_instances.h"

namespace {

constexpr LPCWSTR kModelFile = u"QUARTEND.KPD";
// The longest key that still leaves a terminator in EasySet_NameRow::Key. Both walks over the
// install section pass it to ReadOptionEntry, so a key that is read there also fits its row.
constexpr size_t kKeyChars = sizeof(EasySet_NameRow::Key) - 1;
constexpr size_t kWatermarkKeyChars = 31;

struct TextDeleter {
  void operator()(SetFile_Text* text) const { SetFile_Free(text); }
};
using TextPtr = std::unique_ptr<SetFile_Text, TextDeleter>;
struct ListDeleter {
  void operator()(EasySet_PresetList* list) const { EasySet_FreePresetList(list); }
};
struct PresetDeleter {
  void operator()(EasySet_Preset* entry) const { EasySet_FreePreset(entry); }
};
using PresetPtr = std::unique_ptr<EasySet_Preset, PresetDeleter>;
struct FileCloser {
  void operator()(Kpd_File* file) const { Kpd_CloseFile(file); }
};

// Clears the whole field before copying, so no units of an earlier, longer text stay behind the
// terminator. A null text leaves the field empty; a longer one is cut to N - 1 units.
template <size_t N>
void PutText(WCHAR (&field)[N], LPCWSTR text) {
  std::memset(field, 0, sizeof field);
  if (text) lstrcpynW(field, text, static_cast<int>(N));
}

// For sources that may fill their field without a terminator: at most chars units are read. The
// copy ends at a zero, at chars or at N - 1, whichever comes first, and the cleared field supplies
// the terminator.
template <size_t N>
void PutTextCut(WCHAR (&field)[N], const WCHAR* text, size_t chars) {
  std::memset(field, 0, sizeof field);
  for (size_t i = 0; i < chars && i + 1 < N && text[i]; ++i) field[i] = text[i];
}

bool Installed(HANDLE printer) {
  DWORD type = 0, value = 0, needed = 0;
  // A failed read, another size or a zero value all count as not installed, so the installation is
  // tried.
  return GetPrinterDataW(printer, EASYSET_INSTALLED_VALUE, &type, reinterpret_cast<LPBYTE>(&value),
                         sizeof value, &needed) == ERROR_SUCCESS &&
         needed == sizeof value && value != 0;
}

// A preset file named by the model file must lie in the driver's folder
// (or below it): no drive, no root, no way up.
bool StaysInDriverFolder(const std::u16string& name) {
  // "sets\a.txt" passes, while "\a.txt", "c:a.txt" and "..\a.txt" do not. The test for ".." looks
  // at the whole name, so "a..b.txt" is refused as well.
  return !name.empty() && name[0] != u'\\' && name[0] != u'/' &&
         name.find(u':') == std::u16string::npos && name.find(u"..") == std::u16string::npos;
}

// The row of the name table with key, keys compared without regard to case.
const EasySet_NameRow* RowOf(const std::vector<EasySet_NameRow>& table, const CHAR* key) {
  // The result points into the table and is valid only while the table is neither changed nor
  // freed. Of several rows with the same key the first one counts.
  for (const EasySet_NameRow& row : table)
    if (Kpd_KeywordEquals(row.Key, key)) return &row;
  return nullptr;
}

// The settings' watermark takes the texts of the built-in watermark of the
// same key, as the model's language gives them.
void LocaliseWatermark(OEMDEV* settings, const Tab_WatermarkRecord* builtin) {
  if (!builtin) return;
  // The key may fill all its 31 bytes without a terminator. Copying it into a zeroed buffer one
  // byte longer makes it a proper string for the comparison; the table's keys are treated the same
  // way below.
  CHAR key[kWatermarkKeyChars + 1] = {};
  std::memcpy(key, settings->WmkInfo.szKey, kWatermarkKeyChars);
  if (!key[0]) return;
  for (const Tab_WatermarkRecord* wm = builtin; wm->szWmkTitle[0]; ++wm) {
    CHAR own[kWatermarkKeyChars + 1] = {};
    std::memcpy(own, wm->szKey, kWatermarkKeyChars);
    if (!Kpd_KeywordEquals(own, key)) continue;
    Tab_WatermarkRecord& mine = settings->WmkInfo;
    // Only the title, the string and the font name are replaced. The other fields of the watermark
    // keep what the preset's settings gave them.
    PutTextCut(mine.szWmkTitle, wm->szWmkTitle, 31);
    PutTextCut(mine.szWmkStr, wm->szWmkStr, 128);
    PutTextCut(mine.szFontName, wm->szFontName, 31);
    return;
  }
}

// Keeps, in order, the substitutions whose TrueType face the driver's own
// table has, with the device font of that table; the rest is cleared.
void KeepKnownFontSubstitutes(OEMDEV* settings, const OEMDEV& driver) {
  // Both counts are held to the size of the arrays, since the settings' count may come from a
  // file. Example: settings with the faces A, B, C and a driver table with C, A give A, C and the
  // count 2.
  const int count = std::min<int>(settings->SubFontEntryNum, OEMDEV_FONT_SUBSTITUTES);
  const int known = std::min<int>(driver.SubFontEntryNum, OEMDEV_FONT_SUBSTITUTES);
  // The result is built in a separate zeroed record and copied back as whole arrays, which also
  // clears the places after the last kept entry.
  auto kept = std::make_unique<OEMDEV>();
  std::memset(kept.get(), 0, sizeof(OEMDEV));
  int n = 0;
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < known; ++j) {
      if (std::strncmp(settings->SubTTFontName[i], driver.SubTTFontName[j],
                       OEMDEV_FONT_NAME_SIZE) != 0)
        continue;
      std::memcpy(kept->SubTTFontName[n], driver.SubTTFontName[j], OEMDEV_FONT_NAME_SIZE);
      std::memcpy(kept->SubPrnFontName[n], driver.SubPrnFontName[j], OEMDEV_FONT_NAME_SIZE);
      kept->bySubPrnFontIndex[n] = driver.bySubPrnFontIndex[j];
      // The number belongs to the name beside it, so it is computed anew from the name just copied
      // instead of being carried over from the old position.
      kept->SubTTFontNameNumber[n] = Kpd_FontNameByteSum(kept->SubTTFontName[n]);
      ++n;
      // Stops at the first match, so one entry of the settings gives at most one kept entry and n
      // cannot pass the array size.
      break;
    }
  }
  std::memcpy(settings->SubTTFontName, kept->SubTTFontName, sizeof settings->SubTTFontName);
  std::memcpy(settings->SubPrnFontName, kept->SubPrnFontName, sizeof settings->SubPrnFontName);
  std::memcpy(settings->bySubPrnFontIndex, kept->bySubPrnFontIndex,
              sizeof settings->bySubPrnFontIndex);
  std::memcpy(settings->SubTTFontNameNumber, kept->SubTTFontNameNumber,
              sizeof settings->SubTTFontNameNumber);
  settings->SubFontEntryNum = static_cast<WORD>(n);
}

// The installed preset of a preset file: its header (an empty name or
// comment taken from the name table's row, and then the model's language)
// and its private settings over the driver's defaults; null when the file
// or its settings do not read.
EasySet_Preset* BuildInstalledPreset(LPCWSTR path, const EasySet_NameRow* row,
                                     const Tab_WatermarkRecord* builtinWatermarks) {
  TextPtr file(SetFile_Load(path));
  if (!file) return nullptr;
  SetFile_Header header = {};
  int localised = 0;
  if (!SetFile_ReadHeader(file.get(), row, &header, &localised)) return nullptr;
  // The file's own restore flags, default flag and icon are dropped here, before the header is
  // written into the new text.
  std::memset(header.RestoreFlags, 0, sizeof header.RestoreFlags);
  header.DefaultFlag = 0;
  header.IconShown = 0;
  header.IconNumber = 0;

  auto settings = std::unique_ptr<OEMDEV>(new (std::nothrow) OEMDEV);
  auto driver = std::unique_ptr<OEMDEV>(new (std::nothrow) OEMDEV);
  if (!settings || !driver) return nullptr;
  DMode_CopyDefaultOemDev(driver.get());
  // Reading leaves the field of a missing key as it was, so the driver's defaults must be in place
  // first; a file with few keys still gives a complete record.
  std::memcpy(settings.get(), driver.get(), sizeof(OEMDEV));
  // In the preset form the paper size, the copies and the tray paper types are read only when
  // their flags are set. Setting all flags takes these keys from the file too; the null argument
  // below means that no fixed settings hold a key back.
  BYTE all[SETFILE_RESTORE_FLAG_COUNT];
  std::memset(all, 1, sizeof all);
  // Settings that do not read would install the driver's defaults under
  // the preset's name: the file is left out instead.
  if (!SetFile_ReadOEMDev(file.get(), settings.get(), all, nullptr)) return nullptr;
  // Runs only when SetFile_ReadHeader reports a localised header. The preset is then marked with
  // the current language, and its watermark texts and font substitutions are matched to this
  // driver.
  if (localised) {
    PutText(header.Language, Ui_GetLanguageTag());
    LocaliseWatermark(settings.get(), builtinWatermarks);
    KeepKnownFontSubstitutes(settings.get(), *driver);
  }
  TextPtr text(SetFile_Create());
  if (!text || !SetFile_WriteHeader(text.get(), &header) ||
      !SetFile_WriteOEMDev(text.get(), settings.get()))
    return nullptr;
  return EasySet_PresetFromText(text.get());
}

// Whether a preset file may be installed for this driver.
bool FitsDriver(const SetFile_Header& header, LPCWSTR driver) {
  // The header's language and model may fill their fields without a terminator, so each is copied
  // into a zeroed buffer one unit longer before it is compared.
  WCHAR language[sizeof(header.Language) / sizeof(WCHAR) + 1] = {};
  std::memcpy(language, header.Language, sizeof header.Language);
  WCHAR model[sizeof(header.Model) / sizeof(WCHAR) + 1] = {};
  std::memcpy(model, header.Model, sizeof header.Model);
  // A file without a language fits every language; one with a language must match the current tag,
  // without regard to case.
  return header.Version == SETFILE_HEADER_VERSION &&
         (!language[0] || lstrcmpiW(language, Ui_GetLanguageTag()) == 0) &&
         EasySet_IsModelOfDriver(model, driver);
}

// The first document settings of the printer: the driver's defaults with
// the preset's settings read by its restore flags, marked as that shared
// preset.
bool WriteFirstSettings(HANDLE printer, const EasySet_Preset& entry) {
  TextPtr text(SetFile_ParseBuffer(entry.pText, entry.Header.TextSize));
  auto settings = std::unique_ptr<OEMDEV>(new (std::nothrow) OEMDEV);
  if (!text || !settings) return false;
  DMode_CopyDefaultOemDev(settings.get());
  // EasySet_InstallPresets has cleared these flags, so the paper size, the copies and the tray
  // paper types stay at the driver's defaults even when the preset's text holds them.
  BYTE flags[SETFILE_RESTORE_FLAG_COUNT];
  std::memcpy(flags, entry.Header.RestoreFlags, sizeof flags);
  if (!SetFile_ReadOEMDev(text.get(), settings.get(), flags, nullptr)) return false;
  settings->nEasySetState = 1;
  PutTextCut(settings->szEasySetName, entry.Header.Name, 31);
  return SetPrinterDataW(printer, DMODE_EASYSET_FIRST_VALUE, REG_BINARY,
                         reinterpret_cast<LPBYTE>(settings.get()), sizeof(OEMDEV)) == ERROR_SUCCESS;
}

}  // namespace

std::vector<EasySet_NameRow> EasySet_ReadNameTable(Kpd_File* file) {
  std::vector<EasySet_NameRow> table;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  // The count comes from the file and is checked against the file before it bounds the loop.
  if (!Cfg_OpenSection(file, EASYSET_INSTALL_SECTION, &header, &descriptor) ||
      !Kpd_CountFits(file, descriptor.Count, sizeof(Kpd_OptionEntry)))
    return table;
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    EasySet_NameRow row = {};
    // The copied bytes carry no terminator; the zeroed row supplies it. An entry that cannot be
    // read leaves its key empty but still gets a row, so rows and entries keep the same positions.
    if (cfg_entries::ReadOptionEntry(file, descriptor, i, kKeyChars, keyword, text))
      std::memcpy(row.Key, keyword, std::strlen(keyword));
    if (row.Key[0]) {
      const std::string section = std::string(EASYSET_INSTALL_NAME_SECTION) + row.Key;
      Kpd_SectionHeader nameHeader;
      Kpd_Descriptor names;
      if (Cfg_OpenSection(file, section.c_str(), &nameHeader, &names) &&
          Kpd_CountFits(file, names.Count, sizeof(Kpd_OptionEntry))) {
        for (int32_t j = 0; j < names.Count; ++j) {
          CHAR key[KPD_STRINGA_SIZE];
          WCHAR value[KPD_STRINGW_CHARS];
          if (!cfg_entries::ReadOptionEntry(file, names, j, KPD_STRINGA_SIZE - 1, key, value))
            continue;
          // When a keyword occurs twice the later entry replaces the earlier one, because both
          // calls write their field from the start.
          if (Kpd_KeywordEquals(key, "name"))
            PutTextCut(row.Name, value, std::size(row.Name) - 1);
          else if (Kpd_KeywordEquals(key, "comment"))
            EasySet_UnescapeComment(value, row.Comment, static_cast<int>(std::size(row.Comment)));
        }
      }
    }
    table.push_back(row);
  }
  return table;
}

void EasySet_UnescapeComment(LPCWSTR text, LPWSTR destination, int capacity) {
  if (!destination || capacity <= 0) return;
  int n = 0;
  // Keeps one unit free for the terminator and returns false once only that one is left.
  auto put = [&](WCHAR c) {
    if (n + 1 >= capacity) return false;
    destination[n++] = c;
    return true;
  };
  for (const WCHAR* c = text; c && *c; ++c) {
    if (*c != u'\\') {
      if (!put(*c)) break;
      continue;
    }
    const WCHAR next = c[1];
    if (!next) break;
    ++c;
    if (next == u'n') {
      // CR LF needs two units besides the terminator. With capacity 3 it fits at n = 0 (2 < 3) but
      // not at n = 1 (3 >= 3), where the text ends instead of keeping a lone CR.
      if (n + 2 >= capacity) break;
      put(u'\r');
      put(u'\n');
    } else if (next == u'\\') {
      if (!put(u'\\')) break;
    } else if (next != u'r') {
      if (!put(next)) break;
    }
  }
  destination[n] = 0;
}

BOOL EasySet_InstallPresets(HANDLE printer, const Tab_WatermarkRecord* builtinWatermarks) {
  if (!printer) return FALSE;
  if (Installed(printer)) return TRUE;
  WCHAR driver[UI_DRIVER_NAME_CHARS] = {};
  if (!Ui_GetDriverName(printer, driver, UI_DRIVER_NAME_CHARS)) return FALSE;
  std::unique_ptr<EasySet_PresetList, ListDeleter> list(EasySet_NewPresetList());
  if (!list) return FALSE;
  // The presets stored before stay; the installed ones join them.
  EasySet_LoadSharedPresets(list.get(), printer);

  WCHAR path[MAX_PATH] = {};
  // Without the model file nothing is marked as installed, so a later call tries again.
  if (!Cfg_BuildSiblingPath(Ui_GetModuleInstance(), kModelFile, path, MAX_PATH)) return FALSE;
  std::unique_ptr<Kpd_File, FileCloser> file(Kpd_OpenFileW(path));
  if (!file) return FALSE;
  const std::vector<EasySet_NameRow> names = EasySet_ReadNameTable(file.get());
  CHAR firstKey[KPD_STRINGA_SIZE] = {};
  if (!Kpd_GetDefaultEntryKey(file.get(), EASYSET_INSTALL_SECTION, firstKey, sizeof firstKey))
    firstKey[0] = 0;

  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  // Points to an entry owned by the list, so it may be used only while the list lives.
  const EasySet_Preset* first = nullptr;
  if (Cfg_OpenSection(file.get(), EASYSET_INSTALL_SECTION, &header, &descriptor) &&
      Kpd_CountFits(file.get(), descriptor.Count, sizeof(Kpd_OptionEntry))) {
    for (int32_t i = 0; i < descriptor.Count; ++i) {
      CHAR key[KPD_STRINGA_SIZE];
      WCHAR name[KPD_STRINGW_CHARS];
      if (!cfg_entries::ReadOptionEntry(file.get(), descriptor, i, kKeyChars, key, name) ||
          !StaysInDriverFolder(name))
        continue;
      WCHAR presetPath[MAX_PATH] = {};
      SetFile_Header fileHeader = {};
      // The header alone is read first, so files for another model, language or header version are
      // passed over before their settings are read.
      if (!Cfg_BuildSiblingPath(Ui_GetModuleInstance(), name, presetPath, MAX_PATH) ||
          !EasySet_ReadFileHeader(presetPath, &fileHeader) || !FitsDriver(fileHeader, driver))
        continue;
      PresetPtr entry(BuildInstalledPreset(presetPath, RowOf(names, key), builtinWatermarks));
      if (!entry) continue;
      entry->Builtin = 0;
      std::memset(entry->Header.RestoreFlags, 0, sizeof entry->Header.RestoreFlags);
      entry->Header.DefaultFlag = 1;
      WCHAR entryName[sizeof(entry->Header.Name) / sizeof(WCHAR) + 1] = {};
      std::memcpy(entryName, entry->Header.Name, sizeof entry->Header.Name);
      // The list also holds the presets appended in earlier rounds, so of two model entries with
      // the same name the first one wins. The entry left out is freed by its PresetPtr.
      if (EasySet_FindPreset(list.get(), entryName, EASYSET_SCOPE_SHARED)) continue;
      EasySet_Preset* appended = entry.get();
      if (!EasySet_AppendPreset(list.get(), appended, EASYSET_SCOPE_SHARED)) continue;
      // The list owns the entry only after a successful append. Releasing it earlier would leak it
      // on failure; not releasing it would free it twice.
      entry.release();
      if (firstKey[0] && Kpd_KeywordEquals(key, firstKey)) first = appended;
    }
  }
  // Reached even when the model file has no install section: the list is then stored as loaded and
  // the printer is marked, so later calls return at once.
  if (!EasySet_StoreSharedPresets(list.get(), printer)) return FALSE;
  // The first settings name a preset that is stored now.
  if (first) WriteFirstSettings(printer, *first);
  DWORD one = 1;
  return SetPrinterDataW(printer, EASYSET_INSTALLED_VALUE, REG_DWORD,
                         reinterpret_cast<LPBYTE>(&one), sizeof one) == ERROR_SUCCESS;
}
