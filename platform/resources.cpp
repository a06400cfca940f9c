// Resources of the loaded modules: the compiled-in directories each module
// registers when it is mapped, and the find/load/lock, string-table and
// engine resource calls that read them.
#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/win_base.h"
#include "platform/win_resource.h"

namespace {

struct Res_Registration {
  std::string modulePath;  // real path of the module's file
  const PlatResourceDirectory* directory = nullptr;
  // The entries of a numbered type, in the order of (type, named before
  // numbered, number, place in the directory), made at the first look-up:
  // a look-up of a number among the module's many resources reads only the
  // entries of its type.
  std::vector<DWORD> numbered;
  bool indexed = false;
};

std::mutex g_resMutex;
std::vector<Res_Registration> g_registrations;

std::string Res_RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? std::string(real) : path;
}

std::string Res_ProgramPath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  buffer[n] = 0;
  return buffer;
}

// The file of the object (program or shared library) whose mapping holds
// `address`. The program itself has an empty name in the link map.
std::string Res_OwnerPath(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) return {};
  if (!map || !map->l_name || !map->l_name[0]) return Res_ProgramPath();
  return Res_RealPath(map->l_name);
}

// The file behind a module handle, as the loader knows it; false for a
// handle the loader does not know.
bool Res_ModulePath(HMODULE module, std::string& path) {
  if (!module) {
    path = Res_ProgramPath();
    return !path.empty();
  }
  WCHAR wide[PATH_MAX];
  DWORD n = GetModuleFileNameW(module, wide, PATH_MAX);
  if (n == 0 || n >= PATH_MAX) return false;
  path = plat::ToU8(std::u16string_view(reinterpret_cast<const char16_t*>(wide), n));
  return true;
}

// A resource or type name as the caller gives it: a number in the pointer,
// "#number" text, or text.
struct Res_Name {
  bool numeric = true;
  WORD id = 0;
  std::u16string text;
};

Res_Name Res_ParseName(LPCWSTR name) {
  Res_Name parsed;
  if (IS_INTRESOURCE(name)) {
    parsed.id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
    return parsed;
  }
  std::u16string_view text = plat::View(name);
  if (text.size() > 1 && text.size() <= 6 && text[0] == u'#') {
    DWORD value = 0;
    bool digits = true;
    for (char16_t c : text.substr(1)) {
      if (c < u'0' || c > u'9') {
        digits = false;
        break;
      }
      value = value * 10 + (c - u'0');
    }
    if (digits && value <= 0xFFFF) {
      parsed.id = static_cast<WORD>(value);
      return parsed;
    }
  }
  parsed.numeric = false;
  parsed.text = std::u16string(text);
  return parsed;
}

bool Res_Matches(const Res_Name& wanted, const WCHAR* text, WORD id) {
  if (wanted.numeric) return !text && id == wanted.id;
  return text && plat::EqualsNoCase(plat::View(text), wanted.text);
}

// Rank of a language against the wanted one; lower is better.
int Res_LanguageRank(WORD have, WORD want) {
  if (have == want) return 0;
  if (PRIMARYLANGID(have) == PRIMARYLANGID(want)) return 1;
  if (have == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)) return 2;
  return 3;
}

// The key an entry of a numbered type is ordered by in the index.
struct Res_Key {
  WORD type;
  bool numbered;
  WORD id;
  auto operator<=>(const Res_Key&) const = default;
};

Res_Key Res_KeyOf(const PlatResourceEntry& entry) {
  return Res_Key{entry.typeId, !entry.name, entry.name ? WORD{0} : entry.id};
}

// The entries of a numbered type: [first, last) of the index.
std::pair<const DWORD*, const DWORD*> Res_OfType(Res_Registration& registration, WORD type) {
  const PlatResourceDirectory* directory = registration.directory;
  if (!registration.indexed) {
    for (DWORD i = 0; i < directory->count; ++i)
      if (!directory->entries[i].typeName) registration.numbered.push_back(i);
    std::stable_sort(registration.numbered.begin(), registration.numbered.end(),
                     [directory](DWORD a, DWORD b) {
                       return Res_KeyOf(directory->entries[a]) < Res_KeyOf(directory->entries[b]);
                     });
    registration.indexed = true;
  }
  const DWORD* begin = registration.numbered.data();
  const DWORD* end = begin + registration.numbered.size();
  const DWORD* first = std::partition_point(
      begin, end, [directory, type](DWORD i) { return directory->entries[i].typeId < type; });
  const DWORD* last = std::partition_point(
      first, end, [directory, type](DWORD i) { return directory->entries[i].typeId == type; });
  return {first, last};
}

HRSRC Res_Find(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  std::string path;
  if (!Res_ModulePath(module, path)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Res_Name wantedType = Res_ParseName(type);
  Res_Name wantedName = Res_ParseName(name);
  std::lock_guard lock(g_resMutex);
  bool anyDirectory = false;
  bool typeSeen = false;
  const PlatResourceEntry* best = nullptr;
  int bestRank = 4;
  auto consider = [&](const PlatResourceEntry& entry) {
    if (!Res_Matches(wantedName, entry.name, entry.id)) return;
    int rank = Res_LanguageRank(entry.language, language);
    if (rank < bestRank || (rank == bestRank && best && entry.language < best->language)) {
      best = &entry;
      bestRank = rank;
    }
  };
  for (Res_Registration& registration : g_registrations) {
    if (registration.modulePath != path) continue;
    anyDirectory = true;
    const PlatResourceDirectory* directory = registration.directory;
    if (wantedType.numeric) {
      // The entries of the type in the directory's order where their names
      // are alike, which is all the choice of the best looks at.
      auto [first, last] = Res_OfType(registration, wantedType.id);
      typeSeen = typeSeen || first != last;
      if (wantedName.numeric) {
        const Res_Key key{wantedType.id, true, wantedName.id};
        first = std::lower_bound(first, last, key, [directory](DWORD a, const Res_Key& k) {
          return Res_KeyOf(directory->entries[a]) < k;
        });
      }
      for (; first != last; ++first) {
        const PlatResourceEntry& entry = directory->entries[*first];
        if (wantedName.numeric && (entry.name || entry.id != wantedName.id)) break;
        consider(entry);
      }
      continue;
    }
    for (DWORD i = 0; i < directory->count; ++i) {
      const PlatResourceEntry& entry = directory->entries[i];
      if (!Res_Matches(wantedType, entry.typeName, entry.typeId)) continue;
      typeSeen = true;
      consider(entry);
    }
  }
  if (!best) {
    SetLastError(!anyDirectory ? ERROR_RESOURCE_DATA_NOT_FOUND
                 : !typeSeen   ? ERROR_RESOURCE_TYPE_NOT_FOUND
                               : ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return const_cast<PlatResourceEntry*>(best);
}

// An HRSRC is the address of a directory entry; anything else is refused
// rather than read.
const PlatResourceEntry* Res_Entry(HRSRC resource) {
  if (!resource) return nullptr;
  auto address = reinterpret_cast<uintptr_t>(resource);
  std::lock_guard lock(g_resMutex);
  for (const Res_Registration& registration : g_registrations) {
    auto first = reinterpret_cast<uintptr_t>(registration.directory->entries);
    uintptr_t end = first + uintptr_t{registration.directory->count} * sizeof(PlatResourceEntry);
    if (address >= first && address < end && (address - first) % sizeof(PlatResourceEntry) == 0)
      return reinterpret_cast<const PlatResourceEntry*>(resource);
  }
  return nullptr;
}

// Answers the text of one string of a string-table block (16 strings, each a
// 16-bit length and that many UTF-16 units); false when the block is short.
bool Res_StringInBlock(const BYTE* block, DWORD size, UINT index, const WCHAR*& text,
                       WORD& length) {
  DWORD at = 0;
  for (UINT i = 0;; ++i) {
    if (at > size || size - at < 2) return false;
    WORD units;
    std::memcpy(&units, block + at, 2);
    at += 2;
    if (DWORD{units} * 2 > size - at) return false;
    if (i == index) {
      text = reinterpret_cast<const WCHAR*>(block + at);
      length = units;
      return true;
    }
    at += DWORD{units} * 2;
  }
}

}  // namespace

PLATAPI void Plat_RegisterResources(const PlatResourceDirectory* directory) {
  if (!directory || directory->version != PLAT_RESOURCE_DIRECTORY_VERSION) return;
  std::string owner = Res_OwnerPath(directory);
  if (owner.empty()) return;
  std::lock_guard lock(g_resMutex);
  Res_Registration registration;
  registration.modulePath = std::move(owner);
  registration.directory = directory;
  g_registrations.push_back(std::move(registration));
}

PLATAPI void Plat_UnregisterResources(const PlatResourceDirectory* directory) {
  std::lock_guard lock(g_resMutex);
  std::erase_if(g_registrations,
                [directory](const Res_Registration& r) { return r.directory == directory; });
}

PLATAPI HRSRC WINAPI FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  return Res_Find(module, type, name, language);
}

PLATAPI HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return Res_Find(module, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

PLATAPI HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
  (void)module;
  const PlatResourceEntry* entry = Res_Entry(resource);
  if (!entry) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // An empty resource still loads: it answers an address with nothing to read.
  static const BYTE kEmpty[1] = {0};
  return const_cast<BYTE*>(entry->data && entry->size ? entry->data : kEmpty);
}

PLATAPI LPVOID WINAPI LockResource(HGLOBAL data) {
  return data;
}

PLATAPI DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
  (void)module;
  const PlatResourceEntry* entry = Res_Entry(resource);
  if (!entry) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return entry->size;
}

PLATAPI BOOL WINAPI FreeResource(HGLOBAL data) {
  (void)data;
  return FALSE;
}

PLATAPI int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  if (!buffer || bufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool pointerOnly = bufferMax == 0;
  if (pointerOnly) {
    *reinterpret_cast<LPCWSTR*>(buffer) = nullptr;
  } else {
    buffer[0] = 0;
  }
  if (id > 0xFFFF) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  HRSRC block = FindResourceW(instance, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING);
  if (!block) return 0;
  const PlatResourceEntry* entry = Res_Entry(block);
  const WCHAR* text = nullptr;
  WORD length = 0;
  if (!entry || !entry->data ||
      !Res_StringInBlock(entry->data, entry->size, id & 15, text, length)) {
    SetLastError(ERROR_INVALID_DATA);
    return 0;
  }
  if (length == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  if (pointerOnly) {
    *reinterpret_cast<LPCWSTR*>(buffer) = text;
    return length;
  }
  int copied = std::min<int>(length, bufferMax - 1);
  std::memcpy(buffer, text, static_cast<size_t>(copied) * sizeof(WCHAR));
  buffer[copied] = 0;
  return copied;
}

PLATAPI HANDLE WINAPI EngLoadModule(LPWSTR moduleName) {
  return plat::LoadModule(moduleName, __builtin_return_address(0), true);
}

PLATAPI PVOID WINAPI EngFindResource(HANDLE module, int name, int type, ULONG* size) {
  if (size) *size = 0;
  if (!module || name < 0 || name > 0xFFFF || type <= 0 || type > 0xFFFF) return nullptr;
  HMODULE handle = static_cast<HMODULE>(module);
  HRSRC resource = FindResourceW(handle, MAKEINTRESOURCEW(name), MAKEINTRESOURCEW(type));
  if (!resource) return nullptr;
  HGLOBAL data = LoadResource(handle, resource);
  if (!data) return nullptr;
  if (size) *size = SizeofResource(handle, resource);
  return LockResource(data);
}

PLATAPI void WINAPI EngFreeModule(HANDLE module) {
  if (module) FreeLibrary(static_cast<HMODULE>(module));
}
