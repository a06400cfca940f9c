// Printer-resident profile lists and the profile download tool.
#include "common/profile_store.h"

#include <cstring>
#include <new>
#include <string>

#include "common/printer_names.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_process.h"
#include "platform/win_registry.h"

namespace {

// The registry names that set one profile list apart from another. ReadList and WriteList take one
// of these, so all three lists share the same storage code.
struct ProfileListKind {
  const char16_t* key;
  const char16_t* countValue;
  const char16_t* entryPrefix;
};

constexpr ProfileListKind kRgbSource{u"RGB Source Profiles", u"RGBScNum", u"RGBSc"};
constexpr ProfileListKind kSimulation{u"Simulation Profiles", u"ICCSmNum", u"ICCSm"};
constexpr ProfileListKind kDestination{u"Destination Profiles", u"DESTiNum", u"DESTi"};

constexpr DWORD kNameChars = 2 * MAX_PATH;

// Kept in its 8-bit form; ToolFileName converts it on each use. An empty string selects the
// default tool.
CHAR g_toolName[CFG_DOWNLOAD_TOOL_NAME_SIZE] = {};

// Builds the key path from the names of the printer and its driver. On false the path must not be
// used. Running out of memory throws, and both callers catch it.
bool ListKeyPath(HANDLE printer, const ProfileListKind& kind, std::u16string* path) {
  WCHAR printerName[kNameChars], driverName[kNameChars];
  if (!Ui_GetPrinterName(printer, printerName, kNameChars) ||
      !Ui_GetDriverName(printer, driverName, kNameChars))
    return false;
  if (!Cfg_BuildPrinterKeyPath(Cfg_GetMakerName(), driverName, printerName, path)) return false;
  *path += u"\\Printer Resident\\";
  *path += kind.key;
  *path += u'\\';
  return true;
}

// The index is written in plain decimal without padding, so index 3 of kRgbSource gives RGBSc3.
// Digits are ASCII, so widening them one by one is enough.
std::u16string EntryName(const ProfileListKind& kind, DWORD index) {
  std::string digits = std::to_string(index);
  return kind.entryPrefix + std::u16string(digits.begin(), digits.end());
}

// Allocates the list before touching the registry, so a missing printer name, key or count still
// leaves the caller a zero-filled list to free.
void ReadList(const ProfileListKind& kind, HANDLE printer, Cfg_ProfileEntry** list, DWORD* count) {
  if (!list) return;
  *list = static_cast<Cfg_ProfileEntry*>(LocalAlloc(LPTR, CFG_PROFILE_LIST_SIZE));
  // With no place for the count, the caller gets the zero-filled list and the registry is not
  // read.
  if (!*list || !count) return;
  try {
    std::u16string path;
    if (!ListKeyPath(printer, kind, &path)) return;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    DWORD stored = 0, size = sizeof stored;
    // The size test refuses a value shorter than a DWORD, which would fill only part of stored. A
    // longer one already fails the query.
    if (RegQueryValueExW(key, kind.countValue, nullptr, nullptr, reinterpret_cast<LPBYTE>(&stored),
                         &size) == ERROR_SUCCESS &&
        size == sizeof stored) {
      // Only the entries the list has room for exist for the caller.
      if (stored > CFG_PROFILE_LIST_ENTRIES) stored = CFG_PROFILE_LIST_ENTRIES;
      *count = stored;
      for (DWORD i = 0; i < stored; ++i) {
        // Each entry is read into a zeroed local first. A stored value over 172 bytes fails the
        // query and leaves the row in the list zero; a shorter one succeeds with zeros after its
        // data.
        Cfg_ProfileEntry entry{};
        DWORD bytes = sizeof entry;
        if (RegQueryValueExW(key, EntryName(kind, i).c_str(), nullptr, nullptr, entry.Bytes,
                             &bytes) == ERROR_SUCCESS)
          (*list)[i] = entry;
      }
    }
    RegCloseKey(key);
  } catch (const std::bad_alloc&) {
  }
}

void WriteList(const ProfileListKind& kind, HANDLE printer, const Cfg_ProfileEntry* list,
               DWORD count) {
  // Keeps the stored count and the loop below within what a reader can take: a count of 15 stores
  // 12 and writes entries 0 to 11.
  if (count > CFG_PROFILE_LIST_ENTRIES) count = CFG_PROFILE_LIST_ENTRIES;
  // A null list is accepted with count 0, which stores a zero count and so empties the list for
  // readers.
  if (count > 0 && !list) return;
  try {
    std::u16string path;
    if (!ListKeyPath(printer, kind, &path)) return;
    HKEY key = nullptr;
    // Opens the key when it exists and otherwise creates it with any missing parent keys, so a
    // printer's first write needs no preparation.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return;
    // The count goes in first, and no entry is written when it cannot be stored.
    if (RegSetValueExW(key, kind.countValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                       sizeof count) == ERROR_SUCCESS) {
      for (DWORD i = 0; i < count; ++i)
        if (RegSetValueExW(key, EntryName(kind, i).c_str(), 0, REG_BINARY, list[i].Bytes,
                           sizeof list[i].Bytes) != ERROR_SUCCESS)
          break;
    }
    RegCloseKey(key);
  } catch (const std::bad_alloc&) {
  }
}

// A name from the model file is joined to a registered folder and started:
// it must name a file in that folder and nothing else.
bool IsBareFileName(std::u16string_view name) {
  if (name.empty() || name.find_first_of(u"\\/:") != std::u16string_view::npos) return false;
  // Two dots are refused anywhere in the name, so "a..exe" fails as well as "..".
  if (name.find(u"..") != std::u16string_view::npos || name == u".") return false;
  for (char16_t c : name)
    if (c < 0x20) return false;
  return true;
}

// Gives an empty string when the conversion fails; IsBareFileName refuses that, so the tool's path
// comes out empty.
std::u16string ToolFileName() {
  if (!g_toolName[0]) return CFG_DEFAULT_DOWNLOAD_TOOL;
  WCHAR wide[CFG_DOWNLOAD_TOOL_NAME_SIZE] = {};
  int n = MultiByteToWideChar(CP_ACP, 0, g_toolName, -1, wide, CFG_DOWNLOAD_TOOL_NAME_SIZE);
  if (n <= 0) return {};
  wide[CFG_DOWNLOAD_TOOL_NAME_SIZE - 1] = 0;
  return wide[0] ? std::u16string(wide) : std::u16string(CFG_DEFAULT_DOWNLOAD_TOOL);
}

}  // namespace

void Cfg_ReadRgbSourceProfiles(HANDLE printer, Cfg_ProfileEntry** list, DWORD* count) {
  ReadList(kRgbSource, printer, list, count);
}
void Cfg_ReadSimulationProfiles(HANDLE printer, Cfg_ProfileEntry** list, DWORD* count) {
  ReadList(kSimulation, printer, list, count);
}
void Cfg_ReadDestinationProfiles(HANDLE printer, Cfg_ProfileEntry** list, DWORD* count) {
  ReadList(kDestination, printer, list, count);
}
void Cfg_WriteRgbSourceProfiles(HANDLE printer, const Cfg_ProfileEntry* list, DWORD count) {
  WriteList(kRgbSource, printer, list, count);
}
void Cfg_WriteSimulationProfiles(HANDLE printer, const Cfg_ProfileEntry* list, DWORD count) {
  WriteList(kSimulation, printer, list, count);
}
void Cfg_WriteDestinationProfiles(HANDLE printer, const Cfg_ProfileEntry* list, DWORD count) {
  WriteList(kDestination, printer, list, count);
}

void Cfg_FreeProfileList(Cfg_ProfileEntry* list) {
  // LocalFree matches the LocalAlloc in ReadList; the list must not go to another allocator.
  if (list) LocalFree(list);
}

void Cfg_SetDownloadToolName(LPCSTR name) {
  lstrcpynA(g_toolName, name ? name : "", CFG_DOWNLOAD_TOOL_NAME_SIZE);
}

void Cfg_GetDownloadToolPath(LPWSTR destination, DWORD size) {
  if (!destination || size == 0) return;
  destination[0] = 0;
  try {
    std::u16string name = ToolFileName();
    // Must come before the name is joined to the key path, where a backslash would lead to a
    // different key.
    if (!IsBareFileName(name)) return;
    std::u16string keyPath = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return;
    std::u16string folder(size, u'\0');
    // The registry counts bytes, not characters: a size of 260 offers 520 bytes. A longer folder
    // fails the query and leaves the destination empty.
    DWORD type = REG_NONE, bytes = size * static_cast<DWORD>(sizeof(WCHAR));
    LONG status = RegQueryValueExW(key, u"Path", nullptr, &type,
                                   reinterpret_cast<LPBYTE>(folder.data()), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return;
    // The stored text may or may not carry its terminator.
    folder.resize(bytes / sizeof(WCHAR));
    // Drops a stored terminator and anything after it. "C:\Tool" stored with its NUL is 16 bytes,
    // so the text is first 8 characters long, then 7.
    folder.resize(std::char_traits<char16_t>::length(folder.c_str()));
    if (folder.empty()) return;
    // The registered folder may or may not end in a separator; one is added only when needed.
    if (folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
    folder += name;
    // A cut path would name another file: no path at all is the answer then.
    if (folder.size() + 1 > size) return;
    std::char_traits<char16_t>::copy(destination, folder.c_str(), folder.size() + 1);
  } catch (const std::bad_alloc&) {
    destination[0] = 0;
  }
}

BOOL Cfg_IsDownloadToolInstalled(void) {
  WCHAR path[MAX_PATH];
  Cfg_GetDownloadToolPath(path, MAX_PATH);
  if (!path[0]) return FALSE;
  DWORD attributes = GetFileAttributesW(path);
  // A folder with the tool's name does not count as the tool.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL Cfg_LaunchProfileDownloadTool(void) {
  if (!Cfg_IsDownloadToolInstalled()) return FALSE;
  WCHAR path[MAX_PATH];
  // The check above keeps its path to itself, so the path is looked up again here.
  Cfg_GetDownloadToolPath(path, MAX_PATH);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return FALSE;
  // Closing both handles does not end the tool; it only gives up this process's hold on it.
  // Keeping them would leak two handles per launch.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return TRUE;
}
