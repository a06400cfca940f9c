// Loads QUARTENB by full path and binds its entries by name.
#include "ddproc/bdc_binding.h"

#include <cstring>

#include "ddproc/module_state.h"
#include "platform/win_base.h"

namespace {

// Loads the library from a full path, resolves each exported name to an address and keeps handle
// and addresses together in the caller's table. The position of a name here is its slot in the
// table, so this list must keep the order of BdcEntry: slot 16, for instance, is BdcGetDevStatus
// in both. Binding is all or nothing: a table ends up either filled with the library loaded, or
// zeroed with the library freed. The call wrappers cast a slot to its function type and answer 0
// for an empty slot, so they must run between a successful bind and Bdc_FreeLibrary.
const char* const kEntryNames[BDC_ENTRY_COUNT] = {
    "BdcGetLibVersion",
    "BdcGetDevIpAddress",
    "BdcGetDevCommInfo",
    "BdcGetDevName",
    "BdcGetDevNameEx",
    "BdcGetDevMemoryCapacity",
    "BdcGetDevFirmwareVersion",
    "BdcGetDevOptionInfo",
    "BdcGetDevInputTrayInfo",
    "BdcGetDevInputTrayInfoEx",
    "BdcGetDevEntryPaperName",
    "BdcGetDevEntryCustomPaper",
    "BdcGetDevPaperProfileInfo",
    "BdcGetDevOutputTrayInfo",
    "BdcGetDevMediaPathInfo",
    "BdcGetDevFinisherInfo",
    "BdcGetDevStatus",
    "BdcBeginDevEventNotify",
    "BdcEndDevEventNotify",
    "BdcBeginNotifyPrint",
    "BdcGetDevJobHistoryList",
    "BdcEndNotifyPrint",
    "BdcBeginNotifyJobCompletion",
    "BdcGetReceiveAddress",
    "BdcEndNotifyJobCompletion",
    "BdcGetDevFullBleedInfo",
    "BdcGetDevToneCurveDefInfo",
    "BdcGetDevCCDefaultInfo",
    "BdcGetCPDevLinkInfo",
    "BdcGetDevCPRGBDefProfileInfo",
    "BdcGetDevCPDestProfileInfo",
    "BdcGetDevColorConfigDefInfo",
    "BdcGetDevCMProfileInfo",
    "BdcGetDevToneCurveInfo",
    "BdcGetDevColorConfigInfo",
    "BdcGetDevEngineScreenInfo",
    "BdcGetDevCommInfoEx",
    "BdcGetDevName2",
    "BdcGetDevNameEx2",
    "BdcGetDevMemoryCapacity2",
    "BdcGetDevFirmwareVersion2",
    "BdcGetDevOptionInfo2",
    "BdcGetDevInputTrayInfo2",
    "BdcGetDevInputTrayInfoEx2",
    "BdcGetDevOutputTrayInfo2",
    "BdcGetDevMediaPathInfo2",
    "BdcGetDevFinisherInfo2",
    "BdcGetDevStatus2",
    "BdcGetDevJobHistoryList2",
    "BdcGetDevEntryPaperName2",
    "BdcGetDevEntryCustomPaper2",
    "BdcGetDevPaperProfileInfo2",
    "BdcGetDevFullBleedInfo2",
    "BdcGetDevToneCurveDefInfo2",
    "BdcGetDevCCDefaultInfo2",
    "BdcGetCPDevLinkInfo2",
    "BdcGetDevCPRGBDefProfileInfo2",
    "BdcGetDevCPDestProfileInfo2",
    "BdcGetDevColorConfigDefInfo2",
    "BdcGetDevCMProfileInfo2",
    "BdcGetDevToneCurveInfo2",
    "BdcGetDevColorConfigInfo2",
    "BdcGetDevEngineScreenInfo2",
};

// Entries whose absence is reported to the debugger by name.
const BdcEntry kReportedWhenMissing[] = {BDC_GetDevInputTrayInfoEx, BDC_GetDevEntryPaperName,
                                         BDC_GetDevEntryCustomPaper, BDC_GetDevEntryPaperName2,
                                         BDC_GetDevEntryCustomPaper2};

// The system's socket libraries, which QUARTENB needs beside it.
const char16_t* const kSocketLibraries[] = {u"KERNEL32.DLL", u"WS2_32.DLL", u"WSOCK32.DLL"};

// ---- the three wrappers through which the library handle passes ----
BOOL LoadInto(BdcFunctionTable* table, LPCWSTR path) {
  if (!table) return FALSE;
  table->Library = LoadLibraryW(path);
  return table->Library != nullptr;
}

FARPROC FindEntry(const BdcFunctionTable* table, BdcEntry entry) {
  // The entry indexes the name list unchecked, so it must lie below BDC_ENTRY_COUNT; the binding
  // loop keeps to that range.
  if (!table || !table->Library) return nullptr;
  return GetProcAddress(table->Library, kEntryNames[entry]);
}

bool IsReportedWhenMissing(int entry) {
  for (BdcEntry reported : kReportedWhenMissing)
    if (reported == entry) return true;
  return false;
}

// folder + "\" + fileName into path (MAX_PATH); false when it does not fit.
bool JoinPath(LPCWSTR folder, LPCWSTR fileName, WCHAR* path) {
  const int folderLength = lstrlenW(folder);
  const int nameLength = lstrlenW(fileName);
  // The separator and the terminating zero both need room. With MAX_PATH at 260, a folder of 250
  // characters and a name of 8 make 259 and fit, while a name of 9 makes 260 and is refused.
  // lstrlenW gives 0 for a null pointer, so null arguments are refused here too.
  if (folderLength == 0 || nameLength == 0 || folderLength + 1 + nameLength >= MAX_PATH)
    return false;
  lstrcpyW(path, folder);
  path[folderLength] = u'\\';
  lstrcpyW(path + folderLength + 1, fileName);
  return true;
}

template <typename Fn>
Fn Entry(const BdcFunctionTable* table, BdcEntry entry) {
  // The slot holds an untyped address, so the compiler cannot check that Fn matches the entry.
  // Each caller must pair the two correctly.
  return table ? reinterpret_cast<Fn>(table->Entries[entry]) : nullptr;
}

}  // namespace

LPCSTR Bdc_EntryName(BdcEntry entry) {
  return entry >= 0 && entry < BDC_ENTRY_COUNT ? kEntryNames[entry] : nullptr;
}

void Bdc_FreeLibrary(BdcFunctionTable* table) {
  if (!table || !table->Library) return;
  FreeLibrary(table->Library);
  // Clearing the handle makes a second call harmless. The entry slots keep their old addresses,
  // which must not be called any more.
  table->Library = nullptr;
}

DWORD Bdc_BindLibrary(BdcFunctionTable* table, LPCWSTR path) {
  if (!table) return sizeof(BdcFunctionTable);
  // Any handle already in the table is overwritten without being freed, so a bound table has to go
  // through Bdc_FreeLibrary before it is bound again.
  std::memset(table, 0, sizeof *table);
  if (!LoadInto(table, path)) return 0;
  bool all = true;
  // The loop goes on after a miss, so one attempt reports each missing name that is on the
  // reporting list.
  for (int i = 0; i < BDC_ENTRY_COUNT; ++i) {
    table->Entries[i] = FindEntry(table, static_cast<BdcEntry>(i));
    if (table->Entries[i]) continue;
    all = false;
    if (IsReportedWhenMissing(i)) {
      char text[64];
      // The limit counts the terminator, so at most 61 characters are copied. The two letters and
      // the new zero then end at index 63, the last of the buffer.
      lstrcpynA(text, kEntryNames[i], sizeof text - 2);
      const int n = lstrlenA(text);
      text[n] = 'T';
      text[n + 1] = 'H';
      text[n + 2] = 0;
      OutputDebugStringA(text);
    }
  }
  if (all) return 1;
  // The library is freed before the table is cleared, because the clearing wipes the handle.
  // Clearing also removes the addresses that were found, which point into the unloaded library.
  Bdc_FreeLibrary(table);
  std::memset(table, 0, sizeof *table);
  return 0;
}

BOOL Bdc_BindFromFolder(BdcFunctionTable* table, LPCWSTR folder, LPCWSTR fileName) {
  // The system folder and this library's folder are the only places the
  // library may come from: a copy planted in the program's folder or the
  // working folder is never run.
  WCHAR system[MAX_PATH];
  WCHAR path[MAX_PATH];
  // A result of 0 means failure, and one of MAX_PATH or more means the buffer was too small.
  // Either way the system folder is skipped and the given folder is tried.
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length > 0 && length < MAX_PATH && JoinPath(system, fileName, path) &&
      Bdc_BindLibrary(table, path))
    return TRUE;
  // A failed first attempt has already freed its library and zeroed the table, so the second one
  // starts afresh.
  return JoinPath(folder, fileName, path) && Bdc_BindLibrary(table, path);
}

BOOL Bdc_GetLibraryPath(DWORD size, LPWSTR buffer) {
  if (!buffer || size == 0) return FALSE;
  buffer[0] = 0;
  WCHAR path[MAX_PATH];
  // GetModuleFileNameW names the running program when given a null handle, so the module state
  // must be filled in before this is called.
  const DWORD length = GetModuleFileNameW(DDProc_GetModuleState().Module, path, MAX_PATH);
  // A result equal to MAX_PATH means the path was cut off, and a folder taken from it could be
  // wrong.
  if (length == 0 || length >= MAX_PATH) return FALSE;
  // Walks back to just after the last separator. For C:\DD\x.dll the length is 11 and the walk
  // stops at 6; dropping the separator leaves 5 characters, C:\DD, which need a buffer of at least
  // 6.
  DWORD cut = length;
  while (cut > 0 && path[cut - 1] != u'\\' && path[cut - 1] != u'/') --cut;
  if (cut == 0) return FALSE;
  --cut;  // the separator
  if (cut + 1 > size) return FALSE;
  path[cut] = 0;
  lstrcpynW(buffer, path, static_cast<int>(size));
  return TRUE;
}

int Bdc_IsLibraryComplete(LPCWSTR folder, LPCWSTR fileName) {
  // The null call only asks for the table's size. LPTR zero-fills the block, so the
  // Bdc_FreeLibrary call below is valid even when no path could be built and nothing was bound.
  auto* table = static_cast<BdcFunctionTable*>(LocalAlloc(LPTR, Bdc_BindLibrary(nullptr, nullptr)));
  if (!table) return 0;
  int complete = Bdc_BindFromFolder(table, folder, fileName) ? 1 : 0;
  if (complete) {
    for (const char16_t* name : kSocketLibraries) {
      HMODULE library = LoadLibraryW(name);
      if (!library) {
        complete = 0;
        break;
      }
      // Undoes the reference taken by the load just above; this is only a test that the library
      // can be loaded.
      FreeLibrary(library);
    }
  }
  Bdc_FreeLibrary(table);
  LocalFree(table);
  return complete;
}

DLLEXPORT int DDProc_IsEnableBdcLib(void) {
  WCHAR folder[MAX_PATH];
  if (!Bdc_GetLibraryPath(MAX_PATH, folder)) return 0;
  return Bdc_IsLibraryComplete(folder, BDC_LIBRARY_FILE);
}

// ---- call wrappers ----

int Bdc_CallGetLibVersion(const BdcFunctionTable* table, DWORD* status, BdcLibVersion* answer) {
  auto entry = Entry<PFN_BdcGetLibVersion>(table, BDC_GetLibVersion);
  return entry ? entry(status, answer) : 0;
}

int Bdc_CallGetCommInfo(const BdcFunctionTable* table, LPCSTR address, LPCSTR community,
                        DWORD* status, BdcCommInfo* answer) {
  // Uses the slot of BdcGetDevCommInfoEx, not that of BdcGetDevCommInfo.
  auto entry = Entry<PFN_BdcGetDevCommInfoEx>(table, BDC_GetDevCommInfoEx);
  return entry ? entry(address, community, status, answer) : 0;
}

int Bdc_CallGetKindAnswer(const BdcFunctionTable* table, BdcEntry which,
                          const BdcConnection* connection, DWORD kind, DWORD* status,
                          void* answer) {
  // The caller picks the slot, and it must be an entry that takes a kind. One with another
  // parameter list would be called with the wrong arguments.
  auto entry = Entry<PFN_BdcGetKindAnswer>(table, which);
  return entry ? entry(connection, kind, status, answer) : 0;
}

int Bdc_CallGetAnswer(const BdcFunctionTable* table, BdcEntry which,
                      const BdcConnection* connection, DWORD* status, void* answer) {
  auto entry = Entry<PFN_BdcGetAnswer>(table, which);
  return entry ? entry(connection, status, answer) : 0;
}

int Bdc_CallGetList(const BdcFunctionTable* table, BdcEntry which, const BdcConnection* connection,
                    DWORD* count, DWORD* status, void* records) {
  auto entry = Entry<PFN_BdcGetList>(table, which);
  return entry ? entry(connection, count, status, records) : 0;
}

int Bdc_CallGetInputTrays(const BdcFunctionTable* table, const BdcConnection* connection,
                          DWORD* count, DWORD version, DWORD* status, void* records) {
  // The version tells the entry which record layout to write, so records must point to room for
  // that layout.
  auto entry = Entry<PFN_BdcGetVersionedList>(table, BDC_GetDevInputTrayInfoEx2);
  return entry ? entry(connection, count, version, status, records) : 0;
}
