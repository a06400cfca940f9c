// Fills the SNMP function table from the management libraries or the own
// client.
#include "ddproc/snmp_binding.h"

#include <cstring>

#include "ddproc/snmp_client.h"
#include "platform/win_base.h"

namespace {

// The table of the whole process. It starts as zeros, so until Snmp_Bind has run the entries are
// null and Mib_IsBound answers false.
SnmpFunctionTable g_table;

// A library of the system folder, loaded by its full path.
HMODULE LoadSystemLibrary(LPCWSTR fileName) {
  WCHAR path[MAX_PATH];
  UINT length = GetSystemDirectoryW(path, MAX_PATH);
  const int nameLength = lstrlenW(fileName);
  // When the buffer is too small, GetSystemDirectoryW returns the size it needs, and this test
  // refuses that as well. A folder of 19 characters with MGMTAPI.DLL needs 19 + 1 + 11 = 31, plus
  // the terminator.
  if (length == 0 || length + 1 + static_cast<UINT>(nameLength) >= MAX_PATH) return nullptr;
  path[length] = u'\\';
  lstrcpynW(path + length + 1, fileName, MAX_PATH - static_cast<int>(length) - 1);
  return LoadLibraryW(path);
}

// Stores the address even when it is null, so a miss must be collected from the result by the
// caller.
template <typename T>
bool Find(HMODULE module, const char* name, T* entry) {
  *entry = reinterpret_cast<T>(GetProcAddress(module, name));
  return *entry != nullptr;
}

void UseOwnClient(SnmpFunctionTable& t) {
  t.StrToOid = Snmp_StrToOid;
  t.Request = Snmp_Request;
  t.Close = Snmp_Close;
  t.Open = Snmp_Open;
  t.VarBindListFree = Snmp_VarBindListFree;
  t.VarBindFree = Snmp_VarBindFree;
  t.OidFree = Snmp_OidFree;
  t.MemFree = Snmp_MemFree;
  t.MemAlloc = Snmp_MemAlloc;
}

// Empties the function entries but keeps both module handles. If only one library could be loaded,
// Snmp_Unbind still finds its handle and frees it.
void ClearEntries(SnmpFunctionTable& t) {
  HMODULE mgmt = t.MgmtApi, snmp = t.SnmpApi;
  std::memset(&t, 0, sizeof t);
  t.MgmtApi = mgmt;
  t.SnmpApi = snmp;
}

}  // namespace

int Snmp_Bind(void) {
  SnmpFunctionTable& t = g_table;
  if (t.Bound) return 1;
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  const bool known = GetVersionExW(&version) != FALSE;
  if (known && version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    t.MgmtApi = LoadSystemLibrary(SNMP_MGMTAPI_FILE);
    t.SnmpApi = LoadSystemLibrary(SNMP_SNMPAPI_FILE);
  }
  if (t.MgmtApi && t.SnmpApi) {
    bool all = Find(t.SnmpApi, "SnmpUtilMemAlloc", &t.MemAlloc);
    // Find stands to the left of && so that it runs for each name, even after an earlier one was
    // missing.
    all = Find(t.SnmpApi, "SnmpUtilMemFree", &t.MemFree) && all;
    all = Find(t.SnmpApi, "SnmpUtilOidFree", &t.OidFree) && all;
    all = Find(t.SnmpApi, "SnmpUtilVarBindFree", &t.VarBindFree) && all;
    all = Find(t.SnmpApi, "SnmpUtilVarBindListFree", &t.VarBindListFree) && all;
    all = Find(t.MgmtApi, "SnmpMgrOpen", &t.Open) && all;
    all = Find(t.MgmtApi, "SnmpMgrClose", &t.Close) && all;
    all = Find(t.MgmtApi, "SnmpMgrRequest", &t.Request) && all;
    // Windows NT 4 parses object identifiers with the library's own parser.
    if (version.dwMajorVersion < 5) {
      t.StrToOid = Snmp_StrToOid;
    } else {
      all = Find(t.MgmtApi, "SnmpMgrStrToOid", &t.StrToOid) && all;
    }
    if (!all) {
      // No fallback: SNMP stays unavailable in this process.
      FreeLibrary(t.MgmtApi);
      FreeLibrary(t.SnmpApi);
      // The entries found so far point into the modules just freed, so they must go. Bound is 0
      // again as well, and another call would start over with the loading.
      std::memset(&t, 0, sizeof t);
      return 0;
    }
    t.Bound = 1;
    return 1;
  }
  // Reached when the system is not NT based, its version could not be read, or at least one
  // library did not load.
  ClearEntries(t);
  UseOwnClient(t);
  t.Bound = 1;
  return 1;
}

void Snmp_Unbind(void) {
  SnmpFunctionTable& t = g_table;
  if (t.MgmtApi) FreeLibrary(t.MgmtApi);
  if (t.SnmpApi) FreeLibrary(t.SnmpApi);
  std::memset(&t, 0, sizeof t);
}

const SnmpFunctionTable* Snmp_GetFunctionTable(void) {
  return &g_table;
}

bool Mib_IsBound(void) {
  const SnmpFunctionTable& t = g_table;
  return t.StrToOid && t.Request && t.Close && t.Open && t.VarBindListFree && t.VarBindFree &&
         t.OidFree && t.MemFree && t.MemAlloc;
}
