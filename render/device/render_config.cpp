/*
 * Loads the model file's records once and shares them by a reference count. The first
 * Rdr_AcquireConfig opens the file, builds the configuration and option list, takes over paper
 * ids, texts and colour-setting commands, and closes the file; later acquires only count, and the
 * last Rdr_ReleaseConfig frees the records. The plain getters read without g_lock, so a caller
 * needs its own reference while it uses the records. Paper ids and texts outlive the release;
 * Rdr_ResetConfigDefaults puts the built-in ones back. The option functions work only on the block
 * and list passed in.
 */
#include "render/device/render_config.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "common/crypt/library_cipher.h"
#include "common/model_defaults.h"
#include "common/module_path.h"
#include "common/section_entries.h"
#include "platform/win_base.h"
#include "render/device/host_copies.h"
#include "render/device/printer_info.h"

namespace {

// 32 bytes of name, 4 of item count and 4 of the first item's file offset, as
// ReadColorSettingCommands takes them apart.
constexpr size_t kColorCommandRecordSize = 40;
constexpr DWORD kDefaultPaperKeySize = 32;

// GetProcAddress gives an untyped address, so this signature and calling convention must match the
// library's export exactly.
typedef int(WINAPI* PFN_Prc_GetDefaultInPaperKey)(LPSTR key, int length, Kpd_File* file);

// Serialises acquire and release; the records are read without it by
// holders of a reference.
std::mutex g_lock;
HINSTANCE g_module = nullptr;
// Non-null exactly while g_refs is above 0: both change together under g_lock, and
// Rdr_AcquireConfig takes it as the sign that the records are loaded.
Cfg_DeviceConfig* g_config = nullptr;
// What keeps the model's shared record while g_config is held.
Kpd_File* g_configHold = nullptr;
Cfg_DeviceOptionRow* g_options = nullptr;
LONG g_refs = 0;
// The colour-setting commands read with the records (null when the file
// has none).
Rdr_ColorSettingCommand* g_colorCommands = nullptr;
WORD g_mergePaperId = RDR_MERGE_DEFAULT_PAPER_ID;
WORD g_pagePaperId = RDR_PAGE_DEFAULT_PAPER_ID;
WCHAR g_vendorName[RDR_VENDOR_NAME_CHARS];
// The extra last row stays zeroed. Its empty Keyword ends the table for readers that walk it.
Rdr_CopyProtectRow g_copyProtect[RDR_COPY_PROTECT_ROWS + 1];
WCHAR g_fallbackFont[RDR_FALLBACK_FONT_CHARS];

void SetBuiltInTexts() {
  std::memset(g_vendorName, 0, sizeof g_vendorName);
  lstrcpynW(g_vendorName, u"ZEPHRA LUMERIS", RDR_VENDOR_NAME_CHARS);
  std::memset(g_copyProtect, 0, sizeof g_copyProtect);
  for (int i = 0; i < RDR_COPY_PROTECT_ROWS; ++i) {
    Rdr_CopyProtectRow& row = g_copyProtect[i];
    row.RowSize = sizeof(Rdr_CopyProtectRow);
    // The first eight rows get the keywords CPDE_String1 to CPDE_String8 with ids 1 to 8; any row
    // after them is a custom one. Text stays empty until the model file supplies it.
    if (i < 8) {
      std::snprintf(row.Keyword, sizeof row.Keyword, "CPDE_String%d", i + 1);
      row.TextId = static_cast<uint32_t>(i + 1);
    } else {
      std::snprintf(row.Keyword, sizeof row.Keyword, "CPDE_Custom");
      row.TextId = RDR_COPY_PROTECT_CUSTOM_ID;
    }
    row.IconId = CFG_ROW_ICON_ID;
  }
  std::memset(g_fallbackFont, 0, sizeof g_fallbackFont);
}

// The bool exists for its initialiser, which fills the tables when the module is loaded, before
// any acquire. It has to stay below the tables it fills.
const bool g_builtInTextsSet = (SetBuiltInTexts(), true);

// The model's default input paper keyword from QUARTENU, which knows the
// user's country; false when the library or its export is missing.
bool ReadDefaultPaperKey(Kpd_File* file, CHAR (&key)[kDefaultPaperKeySize]) {
  std::memset(key, 0, sizeof key);
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), u"QUARTENU.DLL", path, MAX_PATH)) return false;
  HMODULE library = LoadLibraryW(path);
  if (!library) return false;
  bool found = false;
  auto query = reinterpret_cast<PFN_Prc_GetDefaultInPaperKey>(
      GetProcAddress(library, "Prc_GetDefaultInPaperKey"));
  // The key counts only when the export answers non-zero. The last byte is then set to NUL
  // whatever the library wrote, and as the key lies in the caller's array it remains usable after
  // FreeLibrary.
  if (query && query(key, static_cast<int>(sizeof key), file) != 0) found = true;
  key[sizeof key - 1] = 0;
  FreeLibrary(library);
  return found;
}

// Offset 0 stands for no entry. The record is zeroed first, so a caller never sees values left
// from an earlier entry.
bool ReadEntry(Kpd_File* file, DWORD at, Kpd_OptionEntry* entry) {
  *entry = {};
  return at != 0 && Kpd_ReadRecord(file, at, entry);
}

// The UTF-16 text of an entry, cut to a field of chars characters.
void ReadEntryText(Kpd_File* file, const Kpd_OptionEntry& entry, WCHAR* field, size_t chars) {
  WCHAR text[KPD_STRINGW_CHARS];
  cfg_entries::ReadText(file, entry.DisplayText, text);
  std::memset(field, 0, chars * sizeof(WCHAR));
  lstrcpynW(field, text, static_cast<int>(chars));
}

// Each section entry is looked up by keyword in g_copyProtect, its text is filled in there, and
// the finished row is collected in named. When the section cannot be opened, the table stays as it
// was.
void LoadCopyProtectStrings(Kpd_File* file) {
  Kpd_SectionHeader header = {};
  Kpd_Descriptor descriptor = {};
  if (!Cfg_OpenSection(file, "CPDE_String", &header, &descriptor)) return;
  int32_t count = std::clamp<int32_t>(descriptor.Count, 0, RDR_COPY_PROTECT_ROWS);
  Rdr_CopyProtectRow named[RDR_COPY_PROTECT_ROWS + 1] = {};
  int32_t kept = 0;
  for (int32_t e = 0; e < count; ++e) {
    Kpd_OptionEntry entry;
    if (!ReadEntry(file, cfg_entries::EntryOffset(file, descriptor, e), &entry)) continue;
    CHAR key[KPD_STRINGA_SIZE];
    cfg_entries::ReadKeyword(file, entry.Keyword, key);
    for (Rdr_CopyProtectRow& row : g_copyProtect) {
      if (!row.Keyword[0] || !Kpd_KeywordEquals(row.Keyword, key)) continue;
      ReadEntryText(file, entry, row.Text, RDR_COPY_PROTECT_TEXT_CHARS);
      // kept cannot pass count, because an entry adds at most one row. With count 3 and one
      // unknown keyword, kept ends at 2, and the copy below moves two named rows and two zeroed
      // ones.
      named[kept++] = row;
      break;
    }
  }
  // The named rows, in the section's order, then end rows: rows the section
  // does not name drop out of the table.
  std::memcpy(g_copyProtect, named, static_cast<size_t>(count + 1) * sizeof(Rdr_CopyProtectRow));
}

// Takes the keyword of the section's default entry, then looks for it among the first
// RDR_FALLBACK_FONT_ENTRIES entries and copies that entry's text. If several entries share the
// keyword the last one wins; if none matches, the font stays unchanged.
void LoadFallbackFont(Kpd_File* file) {
  Kpd_SectionHeader header = {};
  Kpd_Descriptor descriptor = {};
  if (!Cfg_OpenSection(file, "WM_Font", &header, &descriptor)) return;
  Kpd_OptionEntry defaultEntry;
  if (!ReadEntry(file, descriptor.DefaultEntry, &defaultEntry)) return;
  CHAR defaultKey[KPD_STRINGA_SIZE];
  cfg_entries::ReadKeyword(file, defaultEntry.Keyword, defaultKey);
  int32_t count = std::clamp<int32_t>(descriptor.Count, 0, RDR_FALLBACK_FONT_ENTRIES);
  for (int32_t e = 0; e < count; ++e) {
    Kpd_OptionEntry entry;
    if (!ReadEntry(file, cfg_entries::EntryOffset(file, descriptor, e), &entry)) continue;
    CHAR key[KPD_STRINGA_SIZE];
    cfg_entries::ReadKeyword(file, entry.Keyword, key);
    if (Kpd_KeywordEquals(key, defaultKey))
      ReadEntryText(file, entry, g_fallbackFont, RDR_FALLBACK_FONT_CHARS);
  }
}

void CopyName31(CHAR* destination, const CHAR* field, size_t fieldSize) {
  cfg_entries::CopyTextField(destination, 32, field, fieldSize);
}

// The colour-setting commands of the file's section, null when it has none.
Rdr_ColorSettingCommand* ReadColorSettingCommands(Kpd_File* file) {
  Kpd_SectionHeader header = {};
  Kpd_Descriptor descriptor = {};
  // The count comes from the file, so it is checked against the file before it decides the size of
  // an allocation.
  if (Cfg_OpenSection(file, "ColorSettingCommand", &header, &descriptor) &&
      Kpd_CountFits(file, descriptor.Count, sizeof(DWORD))) {
    int32_t count = std::max<int32_t>(descriptor.Count, 0);
    // One zeroed command more than the count, so that an empty Name ends the list even if every
    // entry is kept. A section with no entries gives a list holding just that end, not null.
    auto* commands = static_cast<Rdr_ColorSettingCommand*>(
        std::calloc(static_cast<size_t>(count) + 1, sizeof(Rdr_ColorSettingCommand)));
    if (commands) {
      size_t kept = 0;
      for (int32_t e = 0; e < count; ++e) {
        DWORD at = cfg_entries::EntryOffset(file, descriptor, e);
        BYTE record[kColorCommandRecordSize] = {};
        // A skipped entry does not advance kept, so the next one takes its slot. Of 5 entries with
        // one unreadable, commands 0 to 3 are filled without a gap.
        if (at == 0 || !Kpd_ReadBytes(file, at, sizeof record, record)) continue;
        Rdr_ColorSettingCommand& command = commands[kept];
        CopyName31(command.Name, reinterpret_cast<const CHAR*>(record), 32);
        // A nameless command would end the list early; it is left out.
        if (!command.Name[0]) continue;
        // Counted before the items are read: a command whose items cannot be had stays in the list
        // with null Items.
        ++kept;
        DWORD itemCount = 0, firstItem = 0;
        std::memcpy(&itemCount, record + 32, 4);
        std::memcpy(&firstItem, record + 36, 4);
        if (!Kpd_CountFits(file, itemCount, sizeof(Kpd_ValueRow))) continue;
        command.Items = static_cast<Rdr_ColorSettingItem*>(
            std::calloc(static_cast<size_t>(itemCount) + 1, sizeof(Rdr_ColorSettingItem)));
        if (!command.Items) continue;
        size_t items = 0;
        for (DWORD i = 0; i < itemCount; ++i) {
          // Computed in 64 bits, because a 32-bit sum could wrap round to a valid offset near the
          // start of the file. An offset beyond 32 bits ends the items, and those already read are
          // kept.
          uint64_t itemAt = firstItem + static_cast<uint64_t>(i) * sizeof(Kpd_ValueRow);
          Kpd_ValueRow row = {};
          if (itemAt > 0xFFFFFFFFu ||
              !Kpd_ReadBytes(file, static_cast<DWORD>(itemAt), sizeof row, &row))
            break;
          Rdr_ColorSettingItem& item = command.Items[items];
          CopyName31(item.Name, row.Keyword, sizeof row.Keyword);
          CopyName31(item.Value, row.Value, sizeof row.Value);
          if (item.Name[0]) ++items;  // an empty name would end the items early
        }
      }
      return commands;
    }
  }
  return nullptr;
}

// A copy of a command list (null for null or when memory runs out).
Rdr_ColorSettingCommand* CopyColorSettingCommands(const Rdr_ColorSettingCommand* list) {
  if (!list) return nullptr;
  size_t count = 0;
  while (list[count].Name[0]) ++count;
  auto* commands = static_cast<Rdr_ColorSettingCommand*>(
      std::calloc(count + 1, sizeof(Rdr_ColorSettingCommand)));
  if (!commands) return nullptr;
  for (size_t c = 0; c < count; ++c) {
    std::memcpy(commands[c].Name, list[c].Name, sizeof commands[c].Name);
    const Rdr_ColorSettingItem* items = list[c].Items;
    if (!items) continue;
    size_t n = 0;
    while (items[n].Name[0]) ++n;
    // One zeroed item more than are copied, which ends the copy. If this allocation fails, the
    // command remains with null Items.
    commands[c].Items =
        static_cast<Rdr_ColorSettingItem*>(std::calloc(n + 1, sizeof(Rdr_ColorSettingItem)));
    if (commands[c].Items) std::memcpy(commands[c].Items, items, n * sizeof(Rdr_ColorSettingItem));
  }
  return commands;
}

}  // namespace

void Rdr_SetModuleInstance(HINSTANCE instance) {
  std::lock_guard lock(g_lock);
  g_module = instance;
}

// Must not take g_lock: Rdr_AcquireConfig calls it with the lock held, and a std::mutex cannot be
// locked twice by one thread. The handle from GetModuleHandleW adds no reference to the module.
HINSTANCE Rdr_GetModuleInstance(void) {
  return g_module ? g_module : GetModuleHandleW(u"QUARTENX.DLL");
}

// Answers 1 when the caller now holds a reference, which it must give back with Rdr_ReleaseConfig.
// The lock is held during the whole load, so a second thread waits and then finds the records
// ready.
int Rdr_AcquireConfig(void) {
  std::lock_guard lock(g_lock);
  if (g_config) {
    ++g_refs;
    return 1;
  }
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), u"QUARTEND.KPD", path, MAX_PATH)) return 0;
  Kpd_File* file = Kpd_OpenFileW(path);
  if (!file) return 0;
  Kpd_File* hold = nullptr;
  Cfg_DeviceConfig* config = Cfg_LoadDeviceConfig(file, &hold);
  if (!config) {
    Kpd_CloseFile(file);
    return 0;
  }
  CHAR key[kDefaultPaperKeySize];
  bool haveKey = ReadDefaultPaperKey(file, key);
  DWORD paperId = 0;
  if (Kpd_GetPaperSizeRecord(file, config, haveKey ? key : nullptr, &paperId, nullptr)) {
    // Only the low 16 bits are the id: 0x00010009 gives 9. When no record is found, both ids keep
    // their earlier values.
    g_mergePaperId = static_cast<WORD>(paperId & 0xFFFF);
    g_pagePaperId = g_mergePaperId;
  }
  Cfg_DeviceOptionRow* options = Kpd_BuildDeviceOptionList(file, config, nullptr);
  if (!options) {
    // The configuration goes before the hold that keeps its shared record, in the same order as in
    // Rdr_ReleaseConfig.
    Cfg_FreeDeviceConfig(config);
    Cfg_ReleaseConfigHold(hold);
    Kpd_CloseFile(file);
    return 0;
  }
  g_config = config;
  g_configHold = hold;
  g_options = options;
  ++g_refs;
  // These steps need the file still open, and none of them can make the acquire fail: their
  // results are not tested, and the reference is already counted.
  Rdr_LoadVendorName(file);
  Crypt_LoadEncryptionConfig(file);
  Rdr_LoadCopyProtectTexts(file, config);
  g_colorCommands = ReadColorSettingCommands(file);
  Kpd_CloseFile(file);
  return 1;
}

void Rdr_ReleaseConfig(void) {
  std::lock_guard lock(g_lock);
  // A release without a reference (a failed acquire's caller releasing
  // anyway) must not free the records of the other holders.
  if (g_refs <= 0) return;
  // Only the last holder gets past this line. From here on, pointers obtained from Rdr_GetConfig
  // and Rdr_GetDeviceOptionList are dead.
  if (--g_refs > 0) return;
  Cfg_FreeDeviceConfig(g_config);
  Cfg_ReleaseConfigHold(g_configHold);
  g_configHold = nullptr;
  Cfg_FreeDeviceOptionList(g_options);
  Rdr_FreeColorSettingCommands(&g_colorCommands);
  g_config = nullptr;
  g_options = nullptr;
}

Cfg_DeviceConfig* Rdr_GetConfig(void) {
  return g_config;
}
Cfg_DeviceOptionRow* Rdr_GetDeviceOptionList(void) {
  return g_options;
}

// The count may change as soon as the lock is released, so the answer is a snapshot and no basis
// for using the records.
LONG Rdr_GetConfigRefCount(void) {
  std::lock_guard lock(g_lock);
  return g_refs;
}

WORD Rdr_GetMergeDefaultPaperId(void) {
  return g_mergePaperId;
}
WORD Rdr_GetPageDefaultPaperId(void) {
  return g_pagePaperId;
}

LPCWSTR Rdr_GetVendorName(void) {
  return g_vendorName;
}
const Rdr_CopyProtectRow* Rdr_GetCopyProtectTexts(void) {
  return g_copyProtect;
}
LPCWSTR Rdr_GetFallbackFont(void) {
  return g_fallbackFont;
}

// The first row with the id is answered, as a pointer into the shared table whose content a later
// load or reset rewrites. Null means no row before the end row has the id; a built-in row not yet
// filled gives an empty text.
LPCWSTR Rdr_FindCopyProtectText(DWORD textId) {
  for (const Rdr_CopyProtectRow& row : g_copyProtect) {
    if (!row.Keyword[0]) break;
    if (row.TextId == textId) return row.Text;
  }
  return nullptr;
}

// Reads into a local array first, so a failed read keeps the current name. The whole array is
// copied, so RDR_VENDOR_NAME_CHARS must be at least RDR_VENDOR_NAME_MAX + 1. It takes no lock, as
// Rdr_AcquireConfig calls it while holding g_lock.
void Rdr_LoadVendorName(Kpd_File* file) {
  WCHAR name[RDR_VENDOR_NAME_MAX + 1] = {};
  if (!file || !Cfg_ReadVendorName(file, name, RDR_VENDOR_NAME_MAX + 1)) return;
  std::memset(g_vendorName, 0, sizeof g_vendorName);
  std::memcpy(g_vendorName, name, sizeof name);
}

void Rdr_LoadCopyProtectTexts(Kpd_File* file, const Cfg_DeviceConfig* config) {
  // For models with any other CopyProtect setting, neither the copy-protect table nor the fallback
  // font is touched.
  if (!file || !config || config->CopyProtect != RDR_COPY_PROTECT_BY_DRIVER) return;
  LoadCopyProtectStrings(file);
  LoadFallbackFont(file);
}

// *list must be null or an earlier list on entry, because it is freed first. The caller owns the
// new list and gives it to Rdr_FreeColorSettingCommands.
void Rdr_LoadColorSettingCommands(Rdr_ColorSettingCommand** list) {
  if (!list) return;
  Rdr_FreeColorSettingCommands(list);
  {
    // While the records are held, the commands read with them (the same
    // file) are copied: each device record would read the whole file again.
    std::lock_guard lock(g_lock);
    if (g_config) {
      *list = CopyColorSettingCommands(g_colorCommands);
      // Final even when the copy is null: with the records held, the file is not opened again.
      return;
    }
  }
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), u"QUARTEND.KPD", path, MAX_PATH)) return;
  Kpd_File* file = Kpd_OpenFileW(path);
  if (!file) return;
  *list = ReadColorSettingCommands(file);
  Kpd_CloseFile(file);
}

// The walk ends at the first empty Name, which is why the lists are built without nameless
// commands in between. *list is set to null, so a second call does nothing.
void Rdr_FreeColorSettingCommands(Rdr_ColorSettingCommand** list) {
  if (!list || !*list) return;
  for (Rdr_ColorSettingCommand* command = *list; command->Name[0]; ++command)
    std::free(command->Items);
  std::free(*list);
  *list = nullptr;
}

// Stores the index of a value under the position of its option: an option in row 2 whose fourth
// value matches sets nOptionValue[2] to 3. Neither loop stops at a match, so with duplicate value
// keywords the last index stays. Without a match the block is unchanged and the answer is 0.
int Rdr_SelectDeviceOptionValue(DMode_DeviceOptionBlock* block, const Cfg_DeviceOptionRow* list,
                                LPCSTR optionKeyword, LPCSTR valueKeyword) {
  if (!block || !list || !optionKeyword || !valueKeyword) return 0;
  int found = 0;
  for (DWORD position = 0; list[position].Keyword[0]; ++position) {
    // The block keeps a chosen value for the first options only.
    if (position >= DMODE_DEVICE_OPTIONS_MAX) break;
    if (std::strcmp(list[position].Keyword, optionKeyword) != 0 || !list[position].Values) continue;
    const Cfg_TextRow* values = list[position].Values;
    for (DWORD v = 0; values[v].Head.Keyword[0]; ++v) {
      if (std::strcmp(values[v].Head.Keyword, valueKeyword) != 0) continue;
      block->nOptionValue[position] = v;
      found = 1;
    }
  }
  return found;
}

// Stores index as given, without comparing it with the option's number of values; that is up to
// the caller. An unknown keyword changes nothing.
void Rdr_SetDeviceOptionIndex(DWORD index, DMode_DeviceOptionBlock* block,
                              const Cfg_DeviceOptionRow* list, LPCSTR optionKeyword) {
  if (!block || !list || !optionKeyword) return;
  for (DWORD position = 0; position < DMODE_DEVICE_OPTIONS_MAX && list[position].Keyword[0];
       ++position)
    if (std::strcmp(list[position].Keyword, optionKeyword) == 0)
      block->nOptionValue[position] = index;
}

// Leaves the loaded records, their count and the colour-setting commands alone. While references
// are held, a further acquire does not read the file, so the built-in values stay until the last
// release and a new load.
void Rdr_ResetConfigDefaults(void) {
  std::lock_guard lock(g_lock);
  SetBuiltInTexts();
  g_mergePaperId = RDR_MERGE_DEFAULT_PAPER_ID;
  g_pagePaperId = RDR_PAGE_DEFAULT_PAPER_ID;
}
