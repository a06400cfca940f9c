// Spooler stand-in: the forms list, driver information, ports and the port
// monitor's answers.
#include <dlfcn.h>

#include <cstdlib>

#include "platform/spool_control.h"
#include "platform/spool_internal.h"
#include "platform/win_base.h"

using namespace plat::spool;

namespace {

// Serves the spooler's form, driver and port queries from tables in a shared state database. A
// call first checks its handle or server name and its arguments, then copies matching rows into
// local structs, and for most lists PackRecords lays them out in the caller's buffer through a
// small per-level function. Changes run inside a StateTxn and count only once Commit succeeds.
// Failures set the last error through Failed, except in XcvDataW, which reports port-level
// outcomes through its status argument.
BOOL Failed(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Any spooler handle but an Xcv one reaches the forms and ports.
std::shared_ptr<PrinterHandle> SpoolerHandle(HANDLE handle) {
  auto printer = PrinterOf(handle);
  // A null from PrinterOf passes straight through. Callers then return FALSE without setting an
  // error themselves, so they rely on the last error being set by that point.
  if (printer && printer->kind != HandleKind::Printer && printer->kind != HandleKind::Server) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return printer;
}

// Owns its name, so a row stays usable after the statement and the state lock are gone.
struct FormRow {
  DWORD flags;
  std::u16string name;
  SIZEL size;
  RECTL area;
};

// With a name it loads the matching form, and an empty result means there is none; with null it
// loads the whole list in seq order. The lock covers only the reading, since callers get copies.
std::vector<FormRow> LoadForms(const std::u16string* only) {
  std::vector<FormRow> forms;
  std::lock_guard lock(plat::StateLock());
  Stmt q(only ? "SELECT flags, name, cx, cy, left, top, right, bottom FROM spl_forms WHERE name = ?"
              : "SELECT flags, name, cx, cy, left, top, right, bottom FROM spl_forms ORDER BY seq");
  if (only) q.Bind(1, *only);
  while (q.Row()) {
    // Result columns count from 0 while bound parameters count from 1, and the indexes follow the
    // column order shared by both SELECT texts.
    FormRow row{static_cast<DWORD>(q.Int(0)), q.Text(1),
                SIZEL{static_cast<LONG>(q.Int(2)), static_cast<LONG>(q.Int(3))},
                RECTL{static_cast<LONG>(q.Int(4)), static_cast<LONG>(q.Int(5)),
                      static_cast<LONG>(q.Int(6)), static_cast<LONG>(q.Int(7))}};
    forms.push_back(std::move(row));
  }
  return forms;
}

void PutForm(Packer& p, const FormRow& row, FORM_INFO_1W& out) {
  out.Flags = row.flags;
  out.pName = p.Text(row.name);
  out.Size = row.size;
  out.ImageableArea = row.area;
}

// A form must have an area and an imageable part inside it.
bool ValidForm(const FORM_INFO_1W& form) {
  // The edges may touch the sheet but not pass it: on a 210000 x 297000 form an area of 0, 0,
  // 210000, 297000 is accepted, while a right edge of 210001 is refused. An area without width or
  // height fails too.
  const RECTL& a = form.ImageableArea;
  return form.Size.cx > 0 && form.Size.cy > 0 && a.left >= 0 && a.top >= 0 && a.left < a.right &&
         a.top < a.bottom && a.right <= form.Size.cx && a.bottom <= form.Size.cy;
}

// Does the work of both AddFormW (replace false) and SetFormW (replace true). The name comes from
// the argument rather than from the structure, so SetFormW cannot rename a form.
BOOL StoreForm(const FORM_INFO_1W* form, std::u16string_view name, bool replace) {
  if (!ValidForm(*form)) return Failed(ERROR_INVALID_FORM_SIZE);
  // Opened before the lookup so that the existence check and the write belong to one transaction.
  // Each early return below leaves it uncommitted.
  plat::StateTxn txn;
  std::u16string key(name);
  std::vector<FormRow> existing = LoadForms(&key);
  // Adding needs the name to be free and replacing needs it to be taken; each case has its own
  // error.
  if (!existing.empty() && !replace) return Failed(ERROR_FILE_EXISTS);
  if (existing.empty() && replace) return Failed(ERROR_INVALID_FORM_NAME);
  if (!existing.empty() && (existing[0].flags & FORM_BUILTIN))
    return Failed(ERROR_INVALID_PARAMETER);
  // Only FORM_PRINTER is taken over from the caller, and everything else becomes FORM_USER. A
  // caller passing FORM_BUILTIN therefore cannot create a form that DeleteFormW would later refuse
  // to remove.
  DWORD flags = (form->Flags & FORM_PRINTER) ? FORM_PRINTER : FORM_USER;
  // Both statements take their parameters in the same order, with the name as the eighth, so one
  // set of binds serves either. A new column has to keep the two in step.
  Stmt q(replace ? "UPDATE spl_forms SET flags = ?, cx = ?, cy = ?, left = ?, top = ?, right = ?, "
                   "bottom = ? "
                   "WHERE name = ?"
                 : "INSERT INTO spl_forms(flags, cx, cy, left, top, right, bottom, name) VALUES(?, "
                   "?, ?, ?, ?, ?, ?, ?)");
  q.Bind(1, int64_t{flags}).Bind(2, int64_t{form->Size.cx}).Bind(3, int64_t{form->Size.cy});
  q.Bind(4, int64_t{form->ImageableArea.left}).Bind(5, int64_t{form->ImageableArea.top});
  q.Bind(6, int64_t{form->ImageableArea.right})
      .Bind(7, int64_t{form->ImageableArea.bottom})
      .Bind(8, name);
  if (!q.Run() || !txn.Commit()) return Failed(plat::StateError());
  return TRUE;
}

// ---- drivers ----
const char16_t kEnvX64[] = u"Windows x64";
const char16_t kEnvX86[] = u"Windows NT x86";

// The environment asked for, or empty when this machine has none such.
std::u16string Environment(LPCWSTR asked) {
  if (!asked || !*asked) return kEnvX64;
  // The comparison ignores case but the fixed spelling is returned, which lets
  // GetPrinterDriverDirectoryW compare the result with kEnvX64 directly. Null or empty input means
  // x64.
  if (plat::EqualsNoCase(plat::View(asked), std::u16string_view(kEnvX64))) return kEnvX64;
  if (plat::EqualsNoCase(plat::View(asked), std::u16string_view(kEnvX86))) return kEnvX86;
  return {};
}

// Looked up once: the library does not move while it is loaded, and every
// driver query asks for it.
std::string LibraryFolder() {
  static const std::string folder = [] {
    Dl_info info{};
    // dladdr names the loaded object that contains this function. Without a usable name, or with
    // one that has no slash, the current directory stands in.
    if (!dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) || !info.dli_fname)
      return std::string(".");
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  }();
  return folder;
}

// The driver folder sits beside the platform library's folder.
std::string DefaultDriverDir() {
  // The environment variable wins when it is set and not empty.
  if (const char* env = std::getenv("QUARTEN_DRIVER_DIR"); env && *env) return env;
  std::string folder = LibraryFolder();
  size_t slash = folder.rfind('/');
  // Replaces the last component: a library in /opt/app/lib gives /opt/app/driver. A folder without
  // any slash gives ./driver.
  return (slash == std::string::npos ? std::string(".") : folder.substr(0, slash)) + "/driver";
}

// Windows-style text of a native folder: callers split paths at
// backslashes, and the file services map them back.
std::u16string WindowsPath(const std::string& native) {
  // Trailing separators go first, so that joining a file name with a backslash does not double it:
  // /srv/drv/ becomes \srv\drv. The length test keeps a lone root from turning into an empty
  // string.
  std::u16string text = plat::ToU16(native);
  while (text.size() > 1 && (text.back() == u'/' || text.back() == u'\\')) text.pop_back();
  for (char16_t& c : text)
    if (c == u'/') c = u'\\';
  return text;
}

// The values all driver levels draw on; the folder is already in backslash form.
struct DriverRow {
  std::u16string name, environment, folder;
};

}  // namespace

// ---- forms ----
namespace {
// Hook and context are two plain variables outside the state lock, so set them while no other
// thread is inside EnumFormsW.
void (*g_enumFormsHook)(void*) = nullptr;
void* g_enumFormsHookContext = nullptr;
}  // namespace

PLATAPI void Plat_SetEnumFormsHook(void (*hook)(void* context), void* context) {
  g_enumFormsHook = hook;
  g_enumFormsHookContext = context;
}

PLATAPI BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                               LPDWORD pcbNeeded, LPDWORD pcReturned) {
  // Runs before the arguments are checked, so calls that go on to fail trigger it too. This
  // function holds no lock yet, and the list is read only afterwards, so a change made by the hook
  // shows up in this very call.
  if (g_enumFormsHook) g_enumFormsHook(g_enumFormsHookContext);
  if (!pcbNeeded || !pcReturned) return Failed(ERROR_INVALID_PARAMETER);
  *pcbNeeded = 0;
  *pcReturned = 0;
  if (!SpoolerHandle(hPrinter)) return FALSE;
  if (Level != 1) return Failed(ERROR_INVALID_LEVEL);
  // The list is read anew on each call. A size obtained earlier may be too small by the time the
  // buffer is filled, and callers have to be ready to ask again.
  return PackRecords<FORM_INFO_1W>(LoadForms(nullptr), pForm, cbBuf, pcbNeeded, pcReturned,
                                   PutForm);
}

PLATAPI BOOL WINAPI GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm,
                             DWORD cbBuf, LPDWORD pcbNeeded) {
  if (!pcbNeeded || !pFormName) return Failed(ERROR_INVALID_PARAMETER);
  *pcbNeeded = 0;
  if (!SpoolerHandle(hPrinter)) return FALSE;
  if (Level != 1) return Failed(ERROR_INVALID_LEVEL);
  std::u16string name(pFormName);
  std::vector<FormRow> forms = LoadForms(&name);
  if (forms.empty()) return Failed(ERROR_INVALID_FORM_NAME);
  // One record at most is expected, so there is no count to return and null takes its place.
  return PackRecords<FORM_INFO_1W>(forms, pForm, cbBuf, pcbNeeded, nullptr, PutForm);
}

PLATAPI BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
  if (!SpoolerHandle(hPrinter)) return FALSE;
  if (Level != 1) return Failed(ERROR_INVALID_LEVEL);
  auto* form = reinterpret_cast<const FORM_INFO_1W*>(pForm);
  // The new form's name is part of the structure here, whereas SetFormW takes it as a separate
  // argument.
  if (!form || !form->pName || !*form->pName) return Failed(ERROR_INVALID_PARAMETER);
  return StoreForm(form, form->pName, false);
}

PLATAPI BOOL WINAPI SetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm) {
  if (!SpoolerHandle(hPrinter)) return FALSE;
  if (Level != 1) return Failed(ERROR_INVALID_LEVEL);
  auto* form = reinterpret_cast<const FORM_INFO_1W*>(pForm);
  if (!form || !pFormName || !*pFormName) return Failed(ERROR_INVALID_PARAMETER);
  return StoreForm(form, pFormName, true);
}

PLATAPI BOOL WINAPI DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName) {
  if (!SpoolerHandle(hPrinter)) return FALSE;
  if (!pFormName) return Failed(ERROR_INVALID_PARAMETER);
  std::u16string name(pFormName);
  // As in StoreForm, the transaction starts before the lookup, so the built-in check and the
  // delete see the same row.
  plat::StateTxn txn;
  std::vector<FormRow> forms = LoadForms(&name);
  if (forms.empty()) return Failed(ERROR_INVALID_FORM_NAME);
  if (forms[0].flags & FORM_BUILTIN) return Failed(ERROR_INVALID_PARAMETER);
  Stmt q("DELETE FROM spl_forms WHERE name = ?");
  // Commit is reached only when the delete ran; either failure ends in the database's error.
  return q.Bind(1, name).Run() && txn.Commit() ? TRUE : Failed(plat::StateError());
}

// ---- drivers ----
PLATAPI BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level,
                                      LPBYTE pDriverInfo, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (!pcbNeeded) return Failed(ERROR_INVALID_PARAMETER);
  *pcbNeeded = 0;
  auto handle = PrinterOf(hPrinter);
  if (!handle) return FALSE;
  // Stricter than the form calls: a server handle is refused, because the driver is looked up from
  // a particular printer.
  if (handle->kind != HandleKind::Printer) return Failed(ERROR_INVALID_HANDLE);
  // The handle holds only the name used for this lookup, so a printer that no longer has a row is
  // noticed here.
  PrinterRow printer = LoadPrinter(handle->name, false);
  if (!printer.found) return Failed(ERROR_INVALID_PRINTER_NAME);
  // A folder set for this printer comes first; otherwise the default folder applies. The
  // environment may still be empty at this point and is checked next.
  DriverRow driver{
      printer.driver, Environment(pEnvironment),
      WindowsPath(printer.driverDir.empty() ? DefaultDriverDir() : plat::ToU8(printer.driverDir))};
  if (driver.environment.empty()) return Failed(ERROR_INVALID_ENVIRONMENT);
  // PackRecords works on a list, so the single driver is wrapped in one.
  std::vector<DriverRow> rows{driver};
  // Shared by levels 2 and 3, which report full paths built from the row's folder.
  auto file = [](const DriverRow& r, const char16_t* name) { return r.folder + u"\\" + name; };
  switch (Level) {
    case 1:
      return PackRecords<DRIVER_INFO_1W>(
          rows, pDriverInfo, cbBuf, pcbNeeded, nullptr,
          [](Packer& p, const DriverRow& r, DRIVER_INFO_1W& out) { out.pName = p.Text(r.name); });
    case 2:
      return PackRecords<DRIVER_INFO_2W>(rows, pDriverInfo, cbBuf, pcbNeeded, nullptr,
                                         [&](Packer& p, const DriverRow& r, DRIVER_INFO_2W& out) {
                                           out.cVersion = 3;
                                           out.pName = p.Text(r.name);
                                           out.pEnvironment = p.Text(r.environment);
                                           out.pDriverPath = p.Text(file(r, u"QUARTENX.DLL"));
                                           out.pDataFile = p.Text(file(r, u"QUARTEND.KPD"));
                                           out.pConfigFile = p.Text(file(r, u"QUARTENC.DLL"));
                                         });
    case 3:
      return PackRecords<DRIVER_INFO_3W>(
          rows, pDriverInfo, cbBuf, pcbNeeded, nullptr,
          [&](Packer& p, const DriverRow& r, DRIVER_INFO_3W& out) {
            out.cVersion = 3;
            out.pName = p.Text(r.name);
            out.pEnvironment = p.Text(r.environment);
            out.pDriverPath = p.Text(file(r, u"QUARTENX.DLL"));
            out.pDataFile = p.Text(file(r, u"QUARTEND.KPD"));
            out.pConfigFile = p.Text(file(r, u"QUARTENC.DLL"));
            out.pHelpFile = p.Text(file(r, u"QUARTEN.HLP"));
            // These go in as bare names in one multi-string, unlike the path fields above, which
            // carry the folder.
            out.pDependentFiles =
                p.MultiText({u"QUARTENU.DLL", u"QUARTENJ.DLL", u"QUARTENF.DLL", u"QUARTENS.DLL",
                             u"QUARTENR.DLL", u"QUARTENC.KPD", u"QUARTENM.KPD", u"QUARTEN_.KPD"});
            out.pMonitorName = nullptr;
            out.pDefaultDataType = p.Text(u"RAW");
          });
    default:
      return Failed(ERROR_INVALID_LEVEL);
  }
}

PLATAPI BOOL WINAPI GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level,
                                               LPBYTE pDriverDirectory, DWORD cbBuf,
                                               LPDWORD pcbNeeded) {
  if (!pcbNeeded) return Failed(ERROR_INVALID_PARAMETER);
  *pcbNeeded = 0;
  // Only the local machine is served, so any non-empty server name is an error.
  if (pName && *pName) return Failed(ERROR_INVALID_NAME);
  if (Level != 1) return Failed(ERROR_INVALID_LEVEL);
  std::u16string environment = Environment(pEnvironment);
  if (environment.empty()) return Failed(ERROR_INVALID_ENVIRONMENT);
  // environment was reduced to one of two fixed spellings, so whatever is not x64 here is the x86
  // one.
  std::string folder =
      plat::StateRoot() + "/spool/drivers/" + (environment == kEnvX64 ? "x64" : "W32X86");
  // The subfolder is created on each call, even a size query, yet the path reported to the caller
  // stops one level above it.
  plat::MakeDirs(folder + "/3");
  std::u16string text = WindowsPath(folder);
  // Counts bytes with the NUL, and is stored before the buffer is tested so that a failed call
  // still tells the caller what to allocate.
  size_t bytes = (text.size() + 1) * sizeof(char16_t);
  *pcbNeeded = static_cast<DWORD>(bytes);
  if (!pDriverDirectory || cbBuf < bytes) return Failed(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(pDriverDirectory, text.c_str(), bytes);
  return TRUE;
}

// ---- ports ----
namespace {
// A copy of one port's row, so packing can happen after the state lock is released.
struct PortRow {
  std::u16string name, monitor, description;
  DWORD type;
};
}  // namespace

PLATAPI BOOL WINAPI EnumPortsW(LPCWSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf,
                               LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!pcbNeeded || !pcReturned) return Failed(ERROR_INVALID_PARAMETER);
  *pcbNeeded = 0;
  *pcReturned = 0;
  if (pName && *pName) return Failed(ERROR_INVALID_NAME);
  std::vector<PortRow> ports;
  {
    std::lock_guard lock(plat::StateLock());
    // NOCASE makes names that differ only in the case of ASCII letters sort together.
    Stmt q("SELECT name, monitor, description, type FROM spl_ports ORDER BY name COLLATE NOCASE");
    while (q.Row())
      ports.push_back({q.Text(0), q.Text(1), q.Text(2), static_cast<DWORD>(q.Int(3))});
  }
  // The level is tested only after the query; an unknown one fails with both counters left at 0.
  switch (Level) {
    case 1:
      return PackRecords<PORT_INFO_1W>(
          ports, pPort, cbBuf, pcbNeeded, pcReturned,
          [](Packer& p, const PortRow& r, PORT_INFO_1W& out) { out.pName = p.Text(r.name); });
    case 2:
      return PackRecords<PORT_INFO_2W>(ports, pPort, cbBuf, pcbNeeded, pcReturned,
                                       [](Packer& p, const PortRow& r, PORT_INFO_2W& out) {
                                         out.pPortName = p.Text(r.name);
                                         out.pMonitorName = p.Text(r.monitor);
                                         out.pDescription = p.Text(r.description);
                                         out.fPortType = r.type;
                                       });
    default:
      return Failed(ERROR_INVALID_LEVEL);
  }
}

// Two results are reported. FALSE means that the handle or the arguments were unusable, while TRUE
// only says that the question was put to the port, and *pdwStatus then holds the outcome. A caller
// has to check both.
PLATAPI BOOL WINAPI XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, const BYTE* pInputData,
                             DWORD cbInputData, LPBYTE pOutputData, DWORD cbOutputData,
                             LPDWORD pcbOutputNeeded, LPDWORD pdwStatus) {
  (void)pInputData;
  (void)cbInputData;
  auto handle = PrinterOf(hXcv);
  if (!handle) return FALSE;
  if (handle->kind != HandleKind::XcvPort && handle->kind != HandleKind::XcvMonitor)
    return Failed(ERROR_INVALID_HANDLE);
  if (!pszDataName || !pcbOutputNeeded || !pdwStatus) return Failed(ERROR_INVALID_PARAMETER);
  *pcbOutputNeeded = 0;
  std::u16string_view dataName(pszDataName);
  // A column name cannot be a bound parameter, so it is joined into the SQL text below. It comes
  // only from these two literals; the caller's data name is compared and never inserted.
  const char* column = nullptr;
  // Monitor handles have no values here, so any data name on them is answered with
  // ERROR_NOT_SUPPORTED.
  if (handle->kind == HandleKind::XcvPort) {
    if (dataName == u"IPAddress") column = "address";
    if (dataName == u"DeviceID") column = "device_id";
  }
  if (!column) {
    *pdwStatus = ERROR_NOT_SUPPORTED;
    return TRUE;
  }
  std::u16string value;
  {
    std::lock_guard lock(plat::StateLock());
    std::string sql = std::string("SELECT ") + column + " FROM spl_ports WHERE name = ?";
    Stmt q(sql.c_str());
    if (!q.Bind(1, handle->name).Row()) {
      *pdwStatus = ERROR_UNKNOWN_PORT;  // removed while the handle was open
      return TRUE;
    }
    value = q.Text(0);
  }
  // An empty value counts as success with 0 bytes needed, and the output buffer is not written,
  // not even with a NUL.
  if (value.empty()) {
    *pdwStatus = ERROR_SUCCESS;
    return TRUE;
  }
  // A value of 8 characters needs (8 + 1) * 2 = 18 bytes. The size is stored first, so a call with
  // a null buffer learns it along with ERROR_INSUFFICIENT_BUFFER.
  size_t bytes = (value.size() + 1) * sizeof(char16_t);
  *pcbOutputNeeded = static_cast<DWORD>(bytes);
  if (!pOutputData || cbOutputData < bytes) {
    *pdwStatus = ERROR_INSUFFICIENT_BUFFER;
    return TRUE;
  }
  std::memcpy(pOutputData, value.c_str(), bytes);
  *pdwStatus = ERROR_SUCCESS;
  return TRUE;
}

namespace {

// A port's name and address are one line each: a line break would start a
// new line wherever they are written out.
bool HasControlCharacter(LPCWSTR text) {
  // Null and empty texts pass. Tabs are refused as well as line breaks, since everything below
  // 0x20 counts.
  for (; text && *text; ++text)
    if (*text < 0x20 || *text == 0x7F) return true;
  return false;
}

}  // namespace

PLATAPI BOOL Plat_AddPort(LPCWSTR portName, LPCWSTR monitorName, DWORD portType, LPCWSTR address,
                          LPCWSTR deviceId) {
  if (!portName || !*portName) return Failed(ERROR_INVALID_PARAMETER);
  if (HasControlCharacter(portName) || HasControlCharacter(address))
    return Failed(ERROR_INVALID_PARAMETER);
  // A null or empty monitor name falls back to the standard one.
  std::u16string monitor = monitorName && *monitorName ? monitorName : u"Standard TCP/IP Port";
  // Derived from the port type alone, so a port given a monitor name of its own still carries one
  // of these two texts.
  std::u16string description = (portType & PORT_TYPE_NET_ATTACHED)
                                   ? std::u16string(u"Standard TCP/IP Port")
                                   : std::u16string(u"Local Port");
  plat::StateTxn txn;
  // On a conflict SQLite removes the old row and inserts a new one, so nothing of a replaced port
  // is carried over; columns not listed here fall back to their defaults.
  Stmt q(
      "INSERT OR REPLACE INTO spl_ports(name, monitor, description, type, address, device_id) "
      "VALUES(?, ?, ?, ?, ?, ?)");
  q.Bind(1, plat::View(portName)).Bind(2, monitor).Bind(3, description).Bind(4, int64_t{portType});
  q.Bind(5, plat::View(address)).Bind(6, plat::View(deviceId));
  return q.Run() && txn.Commit() ? TRUE : Failed(plat::StateError());
}

PLATAPI BOOL Plat_SetPortAddress(LPCWSTR portName, LPCWSTR address, LPCWSTR deviceId) {
  if (HasControlCharacter(address)) return Failed(ERROR_INVALID_PARAMETER);
  plat::StateTxn txn;
  // Both columns are written on each call, so a caller changing only the address has to pass the
  // current device id again.
  Stmt q("UPDATE spl_ports SET address = ?, device_id = ? WHERE name = ?");
  if (!q.Bind(1, plat::View(address))
           .Bind(2, plat::View(deviceId))
           .Bind(3, plat::View(portName))
           .Run())
    return Failed(plat::StateError());
  // An UPDATE that matches no row still succeeds in SQLite, and only the change count reveals an
  // unknown port. It must be read before another statement changes rows on this connection.
  if (sqlite3_changes(plat::StateDb()) == 0) return Failed(ERROR_UNKNOWN_PORT);
  return txn.Commit() ? TRUE : Failed(plat::StateError());
}
