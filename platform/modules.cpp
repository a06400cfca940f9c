// The module loader: LoadLibraryW, GetProcAddress, FreeLibrary and friends.
// A module is loaded once per process whoever asks for it; its DllMain runs
// attach on the first load and detach when the last load is released. A bare
// file name is looked for beside the caller, in the folder set with
// SetDllDirectoryW, beside the program, then among the system modules, which
// the platform layer itself provides.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"

// An HMODULE is the address of one of these, and it is valid for as long as g_modules holds it.
// System modules share the platform library's path, so they differ by their file name.
struct HINSTANCE__ {
  std::string path;     // native path
  std::u16string file;  // file name as found on disk
  void* dl = nullptr;   // dlopen handle
  LONG refs = 0;
  bool system = false;    // provided by the platform layer itself
  bool dataOnly = false;  // mapped for its resources: DllMain never runs
};

namespace {

// Recursive because DllMain runs with the lock held and may itself load, free or look up modules
// on the same thread.
std::recursive_mutex g_loaderMutex;
// Held through pointers so that an entry's address, which is the caller's handle, does not move
// when the vector grows.
std::vector<std::unique_ptr<HINSTANCE__>> g_modules;
std::set<std::u16string> g_hiddenModules;  // upper-case file names
// Pairs of an upper-case file name and an export name in its exact case.
std::set<std::pair<std::u16string, std::string>> g_hiddenExports;
std::string g_dllDirectory;

// The SNMP management libraries (MGMTAPI.DLL, SNMPAPI.DLL) are not among
// them: this system has none, and the driver then speaks SNMP itself.
const char* const kSystemModules[] = {
    "KERNEL32.DLL", "ADVAPI32.DLL", "USER32.DLL",   "GDI32.DLL",   "WINSPOOL.DRV",
    "COMPSTUI.DLL", "COMCTL32.DLL", "COMDLG32.DLL", "SHELL32.DLL", "SHLWAPI.DLL",
    "WININET.DLL",  "NETAPI32.DLL", "WS2_32.DLL",   "WSOCK32.DLL", "UXTHEME.DLL",
    "WSNMP32.DLL",  "HHCTRL.OCX",   "MSCMS.DLL",    "NTDLL.DLL"};

// Changes ASCII letters only, giving the same key for "Foo.dll" and "FOO.DLL" in the hidden sets.
std::u16string Upper(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return out;
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Without a slash the folder is empty, and FindInFolder answers "not found" for that, so a search
// step whose folder is unknown is simply passed over.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Windows file names ignore case: find the entry of a folder whatever its case.
std::string FindInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return {};
  // The exact name goes first: it avoids reading the folder, and it wins when two files differ
  // only in case.
  std::string exact = folder + "/" + name;
  if (IsFile(exact)) return exact;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* entry = readdir(dir)) {
    if (plat::EqualsNoCase(std::string_view(entry->d_name), std::string_view(name))) {
      found = folder + "/" + entry->d_name;
      break;
    }
  }
  closedir(dir);
  // A matching entry that is not a regular file, such as a folder of that name, counts as not
  // found.
  return found.empty() || !IsFile(found) ? std::string() : found;
}

std::string ProgramPath() {
  char buffer[PATH_MAX];
  // readlink does not end the text with a zero, so one byte is kept free for it.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  buffer[n] = 0;
  return buffer;
}

// Finds the platform library by asking which file contains the address of LoadLibraryW.
std::string PlatformPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LoadLibraryW), &info) && info.dli_fname)
    return info.dli_fname;
  return {};
}

std::string CallerFolder(const void* address) {
  Dl_info info{};
  if (address && dladdr(address, &info) && info.dli_fname && info.dli_fname[0]) {
    std::string path = info.dli_fname;
    // A name without a slash cannot be turned into a folder, as when the program was started by
    // its bare name, so the program's own path is used instead.
    if (path.find('/') == std::string::npos) path = ProgramPath();
    char real[PATH_MAX];
    // Follows links, so the folder is the one where the file really lies.
    if (realpath(path.c_str(), real)) path = real;
    return FolderOf(path);
  }
  return FolderOf(ProgramPath());
}

bool IsSystemName(const std::string& name) {
  for (const char* system : kSystemModules)
    if (plat::EqualsNoCase(std::string_view(system), std::string_view(name))) return true;
  return false;
}

// A module mapped for its resources only cannot serve a full load, which
// must run its attach; a full load serves both, and is preferred.
HINSTANCE__* FindLoaded(const std::string& path, bool dataOnly) {
  HINSTANCE__* mapped = nullptr;
  for (auto& module : g_modules) {
    if (module->path != path) continue;
    if (!module->dataOnly) return module.get();
    if (dataOnly && !mapped) mapped = module.get();
  }
  return mapped;
}

// Compares file names alone, ignoring case and folder; the first module loaded under that name is
// returned.
HINSTANCE__* FindLoadedByName(std::u16string_view name) {
  for (auto& module : g_modules)
    if (plat::EqualsNoCase(module->file, name)) return module.get();
  return nullptr;
}

HMODULE LoadFrom(LPCWSTR fileName, const void* caller, bool dataOnly) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string requested = plat::MapPath(plat::View(fileName));
  std::string name = FileNameOf(requested);
  bool bare = requested.find('/') == std::string::npos;
  std::lock_guard lock(g_loaderMutex);
  // Hidden names are refused before the search, so loading fails even if the module is already
  // loaded or its file exists.
  if (g_hiddenModules.count(Upper(plat::ToU16(name)))) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }

  std::string path;
  bool system = false;
  if (bare) {
    if (HINSTANCE__* loaded = FindLoadedByName(plat::ToU16(name))) path = loaded->path;
    if (path.empty()) path = FindInFolder(CallerFolder(caller), name);
    if (path.empty()) path = FindInFolder(g_dllDirectory, name);
    if (path.empty()) path = FindInFolder(FolderOf(ProgramPath()), name);
  } else {
    path = FindInFolder(FolderOf(requested), name);
  }
  // Tried last, so a file found on disk is used in place of a system module of the same name.
  if (path.empty() && IsSystemName(name)) {
    path = PlatformPath();
    system = true;
  }
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  char real[PATH_MAX];
  // FindLoaded compares paths as text, so links and different spellings of one file must first
  // become a single path, or the file would be entered twice.
  if (!system && realpath(path.c_str(), real)) path = real;

  if (system) {
    for (auto& module : g_modules)
      if (module->system && plat::EqualsNoCase(module->file, plat::ToU16(name))) {
        ++module->refs;
        return module.get();
      }
  } else if (HINSTANCE__* loaded = FindLoaded(path, dataOnly)) {
    ++loaded->refs;
    return loaded;
  }

  // RTLD_NOW makes missing symbols fail here, where an error can be returned, and not at a later
  // call. RTLD_LOCAL keeps the module's symbols from being used to resolve those of others.
  void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    std::fprintf(stderr, "platform: cannot load %s: %s\n", path.c_str(), dlerror());
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  auto module = std::make_unique<HINSTANCE__>();
  module->path = path;
  module->file = system ? Upper(plat::ToU16(name)) : plat::ToU16(FileNameOf(path));
  module->dl = dl;
  module->refs = 1;
  module->system = system;
  module->dataOnly = dataOnly;
  HINSTANCE__* raw = module.get();
  // Entered before DllMain runs, so that attach code can already pass its own handle to functions
  // that call Validate.
  g_modules.push_back(std::move(module));

  if (!system && !dataOnly) {
    // A module without a DllMain counts as attached.
    if (auto entry = reinterpret_cast<PDLLMAIN>(dlsym(dl, "DllMain"))) {
      if (!entry(raw, DLL_PROCESS_ATTACH, nullptr)) {
        // A refused attach is followed by detach, then the module goes away.
        entry(raw, DLL_PROCESS_DETACH, nullptr);
        // Searched for again by address, because the attach may have loaded or freed other modules
        // and shifted the entries.
        g_modules.erase(std::find_if(g_modules.begin(), g_modules.end(),
                                     [raw](const auto& m) { return m.get() == raw; }));
        dlclose(dl);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
      }
    }
  }
  return raw;
}

// Compares addresses without dereferencing the handle, so one whose module is gone gives nullptr
// instead of a read of freed memory.
HINSTANCE__* Validate(HMODULE module) {
  for (auto& m : g_modules)
    if (m.get() == module) return m.get();
  return nullptr;
}

}  // namespace

HMODULE plat::LoadModule(LPCWSTR fileName, const void* caller, bool dataOnly) {
  return LoadFrom(fileName, caller, dataOnly);
}

PLATAPI HMODULE WINAPI LoadLibraryW(LPCWSTR fileName) {
  // The return address has to be taken here in the exported function; inside LoadFrom it would
  // point into the platform library, and the search would begin in the wrong folder.
  return LoadFrom(fileName, __builtin_return_address(0), false);
}

PLATAPI HMODULE WINAPI LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags) {
  if (file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // One of these flags is enough to load for resources only, which leaves DllMain uncalled.
  const DWORD dataFlags = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
                          LOAD_LIBRARY_AS_IMAGE_RESOURCE;
  return LoadFrom(fileName, __builtin_return_address(0), (flags & dataFlags) != 0);
}

PLATAPI HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string wide = plat::AnsiToU16(fileName);
  return LoadFrom(wide.c_str(), __builtin_return_address(0), false);
}

PLATAPI BOOL WINAPI FreeLibrary(HMODULE module) {
  std::unique_lock lock(g_loaderMutex);
  HINSTANCE__* m = Validate(module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // With two loads the first release goes from 2 to 1 and returns; the second reaches 0 and
  // unloads.
  if (--m->refs > 0) return TRUE;
  // The same condition as for the attach in LoadFrom, so a module that was not attached gets no
  // detach.
  if (!m->system && !m->dataOnly) {
    if (auto entry = reinterpret_cast<PDLLMAIN>(dlsym(m->dl, "DllMain")))
      entry(m, DLL_PROCESS_DETACH, nullptr);
  }
  // The icons its resources gave shared go with it.
  plat::ReleaseSharedIcons(m);
  // Copied out because the erase below destroys the entry. The library is closed last, after its
  // DllMain has run.
  void* dl = m->dl;
  // Detach may have loaded or freed other modules: find the entry again.
  auto it =
      std::find_if(g_modules.begin(), g_modules.end(), [m](const auto& p) { return p.get() == m; });
  if (it != g_modules.end()) g_modules.erase(it);
  dlclose(dl);
  return TRUE;
}

PLATAPI FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  std::lock_guard lock(g_loaderMutex);
  HINSTANCE__* m = Validate(module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Values below 0x10000 are ordinals, not string addresses, and are answered as not found before
  // they could be read as text.
  if (!procName || reinterpret_cast<uintptr_t>(procName) < 0x10000 ||
      g_hiddenExports.count({Upper(m->file), std::string(procName)})) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(m->dl, procName);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  if (!m->system) {
    // Only the module's own exports count, not what it links against.
    Dl_info info{};
    if (!dladdr(symbol, &info) || !info.dli_fname) {
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
    char real[PATH_MAX];
    // m->path was resolved with realpath when the module was loaded, so the symbol's file is
    // resolved too before the texts are compared. A function that dlsym finds in a linked library
    // has another owner and is refused.
    std::string owner = realpath(info.dli_fname, real) ? real : info.dli_fname;
    if (owner != m->path) {
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
  }
  return reinterpret_cast<FARPROC>(symbol);
}

PLATAPI DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  std::string path;
  {
    std::lock_guard lock(g_loaderMutex);
    if (!module) {
      path = plat::HostProcessPath();
      if (path.empty()) path = ProgramPath();
    } else if (HINSTANCE__* m = Validate(module)) {
      // A system module has no file of its own, so its path is made up from the platform library's
      // folder and the module's name.
      path = m->system ? FolderOf(PlatformPath()) + "/" + plat::ToU8(m->file) : m->path;
    } else {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
  }
  std::u16string wide = plat::ToU16(path);
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The size includes the final zero. A path of 10 units needs size 11; with size 10, nine units
  // and the zero are written and 10 is returned, which tells the caller that it was cut.
  if (wide.size() >= size) {
    lstrcpynW(fileName, wide.c_str(), static_cast<int>(size));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  lstrcpyW(fileName, wide.c_str());
  return static_cast<DWORD>(wide.size());
}

PLATAPI DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  WCHAR wide[PATH_MAX];
  DWORD n = GetModuleFileNameW(module, wide, PATH_MAX);
  if (!n || !fileName || !size) return 0;
  std::string narrow = plat::U16ToAnsi(std::u16string_view(wide, n));
  // Measured again after the conversion, because the number of bytes can differ from the number of
  // 16-bit units. A cut name follows the same rule as in the wide version.
  if (narrow.size() >= size) {
    std::memcpy(fileName, narrow.data(), size - 1);
    fileName[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(fileName, narrow.c_str(), narrow.size() + 1);
  return static_cast<DWORD>(narrow.size());
}

// The reference count is left alone, so the caller must not free the handle on account of this
// call. A folder in the name is ignored, and a null name gives null.
PLATAPI HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
  std::lock_guard lock(g_loaderMutex);
  if (!moduleName) return nullptr;
  std::string name = FileNameOf(plat::MapPath(plat::View(moduleName)));
  if (HINSTANCE__* m = FindLoadedByName(plat::ToU16(name))) return m;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

PLATAPI BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
  if (!module) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = nullptr;
  HINSTANCE__* found = nullptr;
  std::lock_guard lock(g_loaderMutex);
  if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
    Dl_info info{};
    // With this flag moduleName is not text but an address inside a module, and dladdr names the
    // file that contains it.
    if (moduleName && dladdr(moduleName, &info) && info.dli_fname) {
      char real[PATH_MAX];
      const std::string owner = realpath(info.dli_fname, real) ? real : info.dli_fname;
      for (auto& m : g_modules)
        if (!m->system && !m->dataOnly && m->path == owner) found = m.get();
    }
  } else if (moduleName) {
    found = FindLoadedByName(plat::ToU16(FileNameOf(plat::MapPath(plat::View(moduleName)))));
  }
  if (!found) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  // Unless the flag forbids it, the caller now holds a reference and has to release it with
  // FreeLibrary.
  if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) ++found->refs;
  *module = found;
  return TRUE;
}

// A null path empties the folder, which takes it out of the search. Trailing slashes are removed,
// but a lone "/" is kept.
PLATAPI BOOL WINAPI SetDllDirectoryW(LPCWSTR path) {
  std::lock_guard lock(g_loaderMutex);
  g_dllDirectory = path ? plat::MapPath(plat::View(path)) : std::string();
  while (g_dllDirectory.size() > 1 && g_dllDirectory.back() == '/') g_dllDirectory.pop_back();
  return TRUE;
}

// Affects later loads; handles already given out keep working.
PLATAPI void Plat_HideModule(LPCWSTR fileName, BOOL hide) {
  std::lock_guard lock(g_loaderMutex);
  std::u16string key = Upper(plat::View(fileName));
  if (hide) {
    g_hiddenModules.insert(key);
  } else {
    g_hiddenModules.erase(key);
  }
}

// Checked at each GetProcAddress call, so it also applies to modules already loaded, though not to
// addresses already fetched.
PLATAPI void Plat_HideExport(LPCWSTR fileName, LPCSTR exportName, BOOL hide) {
  std::lock_guard lock(g_loaderMutex);
  auto key = std::make_pair(Upper(plat::View(fileName)), std::string(exportName ? exportName : ""));
  if (hide) {
    g_hiddenExports.insert(key);
  } else {
    g_hiddenExports.erase(key);
  }
}

PLATAPI void Plat_ClearHidden(void) {
  std::lock_guard lock(g_loaderMutex);
  g_hiddenModules.clear();
  g_hiddenExports.clear();
}

// Returns 0 when no module of that name is loaded.
PLATAPI LONG Plat_GetModuleRefCount(LPCWSTR fileName) {
  std::lock_guard lock(g_loaderMutex);
  HINSTANCE__* m = FindLoadedByName(plat::View(fileName));
  return m ? m->refs : 0;
}
