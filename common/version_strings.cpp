// Reading the version texts from QUARTEND.KPD, QUARTEN_.KPD, QUARTENM.KPD
// and the rule directory.
#include "common/version_strings.h"

#include <cstring>

#include "common/disp_strings.h"
#include "common/module_path.h"
#include "platform/win_base.h"

namespace {

// Ver_GetTexts hands out the address of this one object, so a pointer taken early shows the
// results of later loads and resets.
Ver_Texts g_texts = {{}, {}, {}, {}, {}, VER_DEFAULT_DRIVER_VERSION};

// Keywords are read into a path-sized buffer; longer ones are cut and then
// match nothing the version readers look for.
constexpr DWORD kKeywordBytes = 260;

// text needs room for VER_TEXT_CHARS characters: ReadVersionEntry clears and fills it with that
// capacity, whatever its real size.
struct KeyTarget {
  const char* key;
  WCHAR* text;
};

struct KeyJob {
  const KeyTarget* targets;
  size_t count;
};

// Called for entries of the chain, with a KeyJob as context. If two of them carry the same
// keyword, the later text replaces the earlier one; if its text cannot be read, the target ends up
// empty, because Ver_ReadStringW clears it first.
bool ReadVersionEntry(Kpd_File* file, const Kpd_OptionEntry& entry, void* context) {
  auto* job = static_cast<KeyJob*>(context);
  CHAR keyword[kKeywordBytes];
  Ver_ReadStringA(kKeywordBytes, keyword, file, entry.Keyword);
  for (size_t i = 0; i < job->count; ++i) {
    if (!Kpd_KeywordEquals(keyword, job->targets[i].key)) continue;
    Ver_ReadStringW(VER_TEXT_CHARS, job->targets[i].text, file, entry.DisplayText);
    break;
  }
  return true;
}

void ReadVersionKeys(Kpd_File* file, const KeyTarget* targets, size_t count) {
  KeyJob job{targets, count};
  Kpd_WalkEntryChain(file, "Version", ReadVersionEntry, &job);
}

// ownLayout: the command file, whose section rows are its own.
Kpd_File* OpenSibling(HMODULE module, LPCWSTR fileName, bool ownLayout = false) {
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(module, fileName, path, MAX_PATH)) return nullptr;
  return ownLayout ? Kpd_OpenOwnLayoutFileW(path) : Kpd_OpenFileW(path);
}

// The command file keeps its own section rows: 40 bytes (name, first entry
// at 32, next row at 36) and 8 bytes whose first value is the entry count.
#pragma pack(push, 1)
struct CommandSectionRow {
  CHAR Name[32];
  DWORD FirstEntry;
  DWORD NextRow;
};
#pragma pack(pop)
// The entry count is read right behind the row, at offset + sizeof row: with the first row at 8
// that is 48. Padding would shift it.
static_assert(sizeof(CommandSectionRow) == 40);

void ReadCommandVersion(Kpd_File* file) {
  DWORD header[2] = {0, 0};
  if (Kpd_ReadAt(file, header, sizeof header, 0) != sizeof header) return;
  const DWORD chainEnd = header[1];
  DWORD offset = 8;
  // Rows run forward; one that points back (or at itself) ends the search.
  while (offset < chainEnd) {
    CommandSectionRow row = {};
    if (Kpd_ReadAt(file, &row, sizeof row, offset) != sizeof row) return;
    CHAR name[33];
    Kpd_CopyField(name, row.Name, sizeof row.Name);
    if (Kpd_KeywordEquals(name, "Version")) {
      int32_t count = 0;
      if (!Kpd_ReadAt(file, &count, sizeof count, offset + sizeof row)) return;
      if (!Kpd_CountFits(file, count, sizeof(Kpd_OptionEntry))) return;
      DWORD at = row.FirstEntry;
      // The count bounds the loop as well as the 0 offset, so entries whose Next links form a ring
      // still end it. A later Ver_Command replaces an earlier one.
      for (int32_t i = 0; i < count && at != 0; ++i) {
        Kpd_OptionEntry entry = {};
        if (!Kpd_ReadRecord(file, at, &entry)) return;
        CHAR keyword[kKeywordBytes];
        Ver_ReadStringA(kKeywordBytes, keyword, file, entry.Keyword);
        if (Kpd_KeywordEquals(keyword, "Ver_Command"))
          Ver_ReadStringW(VER_TEXT_CHARS, g_texts.Command, file, entry.DisplayText);
        at = entry.Next;
      }
      // The first section named Version settles the search, whether or not it held the key.
      return;
    }
    if (row.NextRow <= offset) return;
    offset = row.NextRow;
  }
}

}  // namespace

const Ver_Texts* Ver_GetTexts(void) {
  return &g_texts;
}

void Ver_ResetTexts(void) {
  g_texts = Ver_Texts{};
  // The line above empties the driver version too, so the default has to be put back after it.
  lstrcpynW(g_texts.Driver, VER_DEFAULT_DRIVER_VERSION, VER_TEXT_CHARS);
}

int Ver_ReadStringA(DWORD capacity, CHAR* destination, Kpd_File* file, DWORD offset) {
  if (!destination || capacity == 0) return 0;
  std::memset(destination, 0, capacity);
  DWORD n = 0;
  while (n + 1 < capacity && offset != 0) {
    CHAR c = 0;
    // Summed in 64 bits: offset 0xFFFFFFFF with n = 1 would wrap to 0 in a DWORD and go on reading
    // at the start of the file.
    uint64_t at = static_cast<uint64_t>(offset) + n;
    if (at > 0xFFFFFFFFu) break;
    DWORD got = Kpd_ReadAt(file, &c, 1, static_cast<DWORD>(at));
    if (got != 1 || c == 0) break;
    destination[n++] = c;
  }
  return n != 0;
}

int Ver_ReadStringW(DWORD capacity, WCHAR* destination, Kpd_File* file, DWORD offset) {
  if (!destination || capacity == 0) return 0;
  std::memset(destination, 0, capacity * sizeof(WCHAR));
  DWORD n = 0;
  while (n + 1 < capacity && offset != 0) {
    WCHAR c = 0;
    uint64_t at = static_cast<uint64_t>(offset) + 2ull * n;
    if (at > 0xFFFFFFFFu - 1) break;
    DWORD got = Kpd_ReadAt(file, &c, sizeof c, static_cast<DWORD>(at));
    if (got != sizeof c || c == 0) break;
    destination[n++] = c;
  }
  return n != 0;
}

// The file stays open and remains the caller's. A key that is absent leaves the text that was
// there.
void Ver_LoadVersionSection(Kpd_File* file) {
  const KeyTarget targets[] = {{"Ver_Basic", g_texts.Basic},
                               {"Ver_UISetup", g_texts.Setup},
                               {"Ver_Localize", g_texts.Localize}};
  ReadVersionKeys(file, targets, 3);
}

void Ver_LoadDriverVersion(HMODULE module) {
  Kpd_File* file = OpenSibling(module, VER_DRIVER_FILE_NAME);
  if (!file) return;
  // Read into a copy: the compiled-in version stays unless the key is there.
  WCHAR driver[VER_TEXT_CHARS] = {};
  const KeyTarget targets[] = {{"Ver_driver", driver}};
  ReadVersionKeys(file, targets, 1);
  // An empty text counts as no version as well. Both arrays have VER_TEXT_CHARS characters, so the
  // copy brings the terminator along.
  if (driver[0]) std::memcpy(g_texts.Driver, driver, sizeof driver);
  Kpd_CloseFile(file);
}

void Ver_LoadCommandVersion(HMODULE module) {
  Kpd_File* file = OpenSibling(module, VER_COMMAND_FILE_NAME, true);
  if (!file) return;
  ReadCommandVersion(file);
  Kpd_CloseFile(file);
}

void Ver_LoadRuleFileVersion(const Cst_RuleDirectory* directory) {
  if (!directory) return;
  CHAR keyword[sizeof directory->VersionKeyword + 1];
  Kpd_CopyField(keyword, directory->VersionKeyword, sizeof directory->VersionKeyword);
  if (!Kpd_KeywordEquals(keyword, CST_VERSION_KEYWORD)) return;
  CHAR text[sizeof directory->VersionText + 1];
  Kpd_CopyField(text, directory->VersionText, sizeof directory->VersionText);
  WCHAR wide[sizeof text] = {};
  // Empty text skips the conversion and clears the constraint version below; a failed conversion
  // returns first and leaves the old one.
  if (text[0] && MultiByteToWideChar(CP_ACP, 0, text, -1, wide, static_cast<int>(sizeof text)) == 0)
    return;
  std::memset(g_texts.Constraint, 0, sizeof g_texts.Constraint);
  lstrcpynW(g_texts.Constraint, wide, VER_TEXT_CHARS);
}

// Unread parts leave their dots: basic "1" and setup "2" alone give "1.2...". Five texts of 31
// characters and four dots need 160 characters with the terminator.
void Ver_FormatPartsVersion(LPWSTR destination, size_t capacity) {
  if (!destination || capacity == 0) return;
  Plat_FormatW(destination, capacity, u"%s.%s.%s.%s.%s", g_texts.Basic, g_texts.Setup,
               g_texts.Localize, g_texts.Command, g_texts.Constraint);
}
