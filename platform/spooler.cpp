// Spooler stand-in: printers, their settings and printer data, kept in the
// state database so that every process on one state root sees one spooler.
#include <dlfcn.h>
#include <unistd.h>

#include <map>

#include "platform/spool_control.h"
#include "platform/spool_internal.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_security.h"

namespace plat::spool {

namespace {

// Built-in forms in the order of their paper numbers; sizes and imageable
// areas in thousandths of a millimetre, the whole sheet imageable.
const plat::SchemaRegistration kSchema(R"sql(
CREATE TABLE IF NOT EXISTS spl_printers(
  name TEXT PRIMARY KEY COLLATE NOCASE,
  driver TEXT NOT NULL,
  port TEXT NOT NULL,
  comment TEXT NOT NULL DEFAULT '',
  location TEXT NOT NULL DEFAULT '',
  driver_dir TEXT NOT NULL DEFAULT '',
  attributes INTEGER NOT NULL DEFAULT 0,
  status INTEGER NOT NULL DEFAULT 0,
  devmode BLOB);
CREATE TABLE IF NOT EXISTS spl_user_devmodes(
  printer TEXT NOT NULL COLLATE NOCASE,
  sid TEXT NOT NULL COLLATE NOCASE,
  devmode BLOB NOT NULL,
  PRIMARY KEY(printer, sid));
CREATE TABLE IF NOT EXISTS spl_printer_data(
  printer TEXT NOT NULL COLLATE NOCASE,
  key TEXT NOT NULL COLLATE NOCASE,
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY(printer, key, name));
CREATE TABLE IF NOT EXISTS spl_ports(
  name TEXT PRIMARY KEY COLLATE NOCASE,
  monitor TEXT NOT NULL,
  description TEXT NOT NULL,
  type INTEGER NOT NULL,
  address TEXT NOT NULL DEFAULT '',
  device_id TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS spl_forms(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  flags INTEGER NOT NULL,
  cx INTEGER NOT NULL, cy INTEGER NOT NULL,
  left INTEGER NOT NULL, top INTEGER NOT NULL, right INTEGER NOT NULL, bottom INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS spl_jobs(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  printer TEXT NOT NULL COLLATE NOCASE,
  document TEXT NOT NULL,
  user TEXT NOT NULL,
  machine TEXT NOT NULL,
  datatype TEXT NOT NULL,
  status INTEGER NOT NULL,
  priority INTEGER NOT NULL DEFAULT 1,
  pages INTEGER NOT NULL DEFAULT 0,
  size INTEGER NOT NULL DEFAULT 0,
  submitted BLOB,
  devmode BLOB);
INSERT OR IGNORE INTO spl_ports(name, monitor, description, type) VALUES
  ('LPT1:', 'Local Port', 'Local Port', 3),
  ('FILE:', 'Local Port', 'Local Port', 1);
INSERT OR IGNORE INTO spl_forms(seq, name, flags, cx, cy, left, top, right, bottom) VALUES
  (1, 'Letter', 1, 215900, 279400, 0, 0, 215900, 279400),
  (2, 'Letter Small', 1, 215900, 279400, 0, 0, 215900, 279400),
  (3, 'Tabloid', 1, 279400, 431800, 0, 0, 279400, 431800),
  (4, 'Ledger', 1, 431800, 279400, 0, 0, 431800, 279400),
  (5, 'Legal', 1, 215900, 355600, 0, 0, 215900, 355600),
  (6, 'Statement', 1, 139700, 215900, 0, 0, 139700, 215900),
  (7, 'Executive', 1, 184150, 266700, 0, 0, 184150, 266700),
  (8, 'A3', 1, 297000, 420000, 0, 0, 297000, 420000),
  (9, 'A4', 1, 210000, 297000, 0, 0, 210000, 297000),
  (10, 'A4 Small', 1, 210000, 297000, 0, 0, 210000, 297000),
  (11, 'A5', 1, 148000, 210000, 0, 0, 148000, 210000),
  (12, 'B4 (JIS)', 1, 257000, 364000, 0, 0, 257000, 364000),
  (13, 'B5 (JIS)', 1, 182000, 257000, 0, 0, 182000, 257000),
  (14, 'Folio', 1, 215900, 330200, 0, 0, 215900, 330200),
  (15, 'Quarto', 1, 215000, 275000, 0, 0, 215000, 275000),
  (16, '10x14', 1, 254000, 355600, 0, 0, 254000, 355600),
  (17, '11x17', 1, 279400, 431800, 0, 0, 279400, 431800),
  (18, 'Note', 1, 215900, 279400, 0, 0, 215900, 279400),
  (19, 'Envelope #9', 1, 98425, 225425, 0, 0, 98425, 225425),
  (20, 'Envelope #10', 1, 104775, 241300, 0, 0, 104775, 241300),
  (27, 'Envelope DL', 1, 110000, 220000, 0, 0, 110000, 220000),
  (28, 'Envelope C5', 1, 162000, 229000, 0, 0, 162000, 229000),
  (30, 'Envelope C4', 1, 229000, 324000, 0, 0, 229000, 324000),
  (34, 'Envelope B5', 1, 176000, 250000, 0, 0, 176000, 250000),
  (37, 'Envelope Monarch', 1, 98425, 190500, 0, 0, 98425, 190500),
  (43, 'Japanese Postcard', 1, 100000, 148000, 0, 0, 100000, 148000),
  (66, 'A2', 1, 420000, 594000, 0, 0, 420000, 594000),
  (69, 'Double Japan Postcard Rotated', 1, 148000, 200000, 0, 0, 148000, 200000),
  (70, 'A6', 1, 105000, 148000, 0, 0, 105000, 148000),
  (88, 'B6 (JIS)', 1, 128000, 182000, 0, 0, 128000, 182000);
)sql");

// The short calls GetPrinterDataW, SetPrinterDataW and DeletePrinterDataW pass this key to their
// Ex forms, so a value written by one form is found by the other when it names this key.
const char16_t kDriverDataKey[] = u"PrinterDriverData";

// Process-wide controls.
std::mutex g_controlMutex;
// Largest cbData that SetPrinterDataExW takes; 0 means no limit. A limit of 100 accepts 100 bytes
// and refuses 101. Guarded by g_controlMutex and held in this process, not in the state database.
DWORD g_dataLimit = 0;
// Access bits refused per object name, keyed by the result of Upper. Callers hold g_controlMutex.
// The map is never freed, so code that still runs while static objects are being destroyed can use
// it.
std::map<std::u16string, DWORD>& Denials() {
  static auto* denials = new std::map<std::u16string, DWORD>;
  return *denials;
}

// Folds ASCII letters only, as SQLite's NOCASE does, so a denial matches a name under the same
// rule as the printer tables: u"Office" becomes u"OFFICE", while an accented letter stays as it
// is.
std::u16string Upper(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return out;
}

// Gives the mask of refused bits, 0 when nothing is set for the name. OpenPrinterW tests it
// against the access being asked for.
DWORD DeniedFor(std::u16string_view objectName) {
  std::lock_guard lock(g_controlMutex);
  auto it = Denials().find(Upper(objectName));
  return it == Denials().end() ? 0 : it->second;
}

// The column compares without regard to ASCII case, so "lpt1:" finds "LPT1:". A query that cannot
// run gives false as well.
bool PortExists(std::u16string_view port) {
  std::lock_guard lock(plat::StateLock());
  Stmt q("SELECT 1 FROM spl_ports WHERE name = ?");
  return q.Bind(1, port).Row();
}

// Same rule as PortExists: ASCII case does not matter, and false also covers a query that could
// not run.
bool PrinterExists(std::u16string_view name) {
  std::lock_guard lock(plat::StateLock());
  Stmt q("SELECT 1 FROM spl_printers WHERE name = ?");
  return q.Bind(1, name).Row();
}

}  // namespace

// ---- statements ----
Stmt::Stmt(const char* sql) {
  // A statement that cannot be prepared leaves stmt_ null and the object inert: binds do nothing,
  // Row and Run return false and Failed returns true. Callers can therefore chain calls and test
  // once at the end. The column readers have no such check and are for use after Row has returned
  // true.
  stmt_ = plat::PrepareStatement(sql);
  if (!stmt_) {
    if (sqlite3* db = plat::StateDb())
      fprintf(stderr, "platform: spooler statement failed: %s\n", sqlite3_errmsg(db));
  }
}
Stmt::~Stmt() {
  plat::ReleaseStatement(stmt_);
}
// The tables hold UTF-8, so the text is converted first. The converted string is a temporary that
// dies when this call returns, which the overload below allows for.
Stmt& Stmt::Bind(int index, std::u16string_view text) {
  return Bind(index, plat::ToU8(text));
}
// SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call. The
// length is passed explicitly instead of relying on a terminating NUL.
Stmt& Stmt::Bind(int index, const std::string& text) {
  if (stmt_)
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}
Stmt& Stmt::Bind(int index, int64_t value) {
  if (stmt_) sqlite3_bind_int64(stmt_, index, value);
  return *this;
}
// A null pointer binds SQL NULL; a real pointer with size 0 binds a blob of no bytes. The
// difference matters for NOT NULL columns such as the data of spl_printer_data.
Stmt& Stmt::BindBlob(int index, const void* data, size_t size) {
  if (!stmt_) return *this;
  if (!data) {
    sqlite3_bind_null(stmt_, index);
  } else {
    // An empty blob must stay a blob, not NULL.
    static const BYTE kEmpty = 0;
    sqlite3_bind_blob64(stmt_, index, size ? data : &kEmpty, size, SQLITE_TRANSIENT);
  }
  return *this;
}
// Advances by one step, so a loop on Row walks through the result. False means either the end of
// the rows or an error; Failed tells them apart from the code kept in rc_.
bool Stmt::Row() {
  if (!stmt_) return false;
  rc_ = sqlite3_step(stmt_);
  return rc_ == SQLITE_ROW;
}
// For statements that return no rows: success is SQLITE_DONE, not SQLITE_ROW. An UPDATE or DELETE
// that matches nothing also succeeds, so callers who care must check for the row themselves.
bool Stmt::Run() {
  if (!stmt_) return false;
  rc_ = sqlite3_step(stmt_);
  return rc_ == SQLITE_DONE;
}
// A statement that was never prepared counts as failed. An rc_ of 0, a row and a normal end do
// not.
bool Stmt::Failed() const {
  return !stmt_ || (rc_ != 0 && rc_ != SQLITE_ROW && rc_ != SQLITE_DONE);
}
// The text is fetched before its byte count because sqlite3_column_text may convert the value, and
// the count must be that of the converted form. SQL NULL comes back as an empty string.
std::u16string Stmt::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (!text) return {};
  return plat::ToU16(std::string_view(reinterpret_cast<const char*>(text),
                                      static_cast<size_t>(sqlite3_column_bytes(stmt_, column))));
}
int64_t Stmt::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}
// Copies the bytes out, as SQLite's pointer stops being valid at the next step. NULL and a blob of
// no bytes both give an empty vector; IsNull tells them apart.
std::vector<BYTE> Stmt::Blob(int column) const {
  const BYTE* data = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, column));
  int size = sqlite3_column_bytes(stmt_, column);
  return data && size > 0 ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
}
bool Stmt::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// ---- packer ----
void* Packer::Reserve(size_t bytes, size_t align) {
  // Rounds the offset up to the next multiple of align: with end_ at 13 and align 8, (13 + 7) / 8
  // is 2, so the block starts at 16. An offset of 16 stays at 16.
  end_ = (end_ + align - 1) / align * align;
  // Without a buffer the result is null but end_ still moves on. A pass that only measures
  // therefore arrives at the same offsets and total as one that writes, and callers must test the
  // pointer before they write.
  void* at = buffer_ ? buffer_ + end_ : nullptr;
  end_ += bytes;
  return at;
}

// Takes room for the text and its NUL: "LPT1:" needs 6 units, 12 bytes. An empty text still takes
// one unit, so when writing the caller gets a pointer to an empty string, not null.
LPWSTR Packer::Text(std::u16string_view text) {
  auto* at =
      static_cast<char16_t*>(Reserve((text.size() + 1) * sizeof(char16_t), alignof(char16_t)));
  if (at) {
    std::memcpy(at, text.data(), text.size() * sizeof(char16_t));
    at[text.size()] = 0;
  }
  return at;
}

// Builds a list in which every string ends in NUL and one more NUL closes the list: "A" and "BC"
// become A, NUL, B, C, NUL, NUL, six units. An empty list is a single NUL.
LPWSTR Packer::MultiText(const std::vector<std::u16string>& texts) {
  std::u16string joined;
  for (const auto& text : texts) {
    joined += text;
    joined.push_back(0);
  }
  return Text(joined);  // Text adds the final NUL
}

// An empty vector stands for no DEVMODE: the field becomes null and no room is taken. Otherwise
// the public part and the driver's extra bytes are copied as one block at an offset that is a
// multiple of 8.
LPDEVMODEW Packer::DevMode(const std::vector<BYTE>& devmode) {
  if (devmode.empty()) return nullptr;
  void* at = Reserve(devmode.size(), 8);
  if (at) std::memcpy(at, devmode.data(), devmode.size());
  return static_cast<LPDEVMODEW>(at);
}

// ---- handles and rows ----
PrinterHandle::~PrinterHandle() {
  // The handle owns the descriptor, and a negative value means there is none. It closes when the
  // last shared_ptr goes, so a call still working with the handle keeps the descriptor open even
  // after ClosePrinter has released the handle.
  if (fd >= 0) close(fd);
}

// Accepts printer, server and Xcv handles alike; code that needs a printer goes on to OpenRow or
// checks the kind itself. On failure the last error is already set. The shared_ptr keeps the
// object alive while the caller works with it.
std::shared_ptr<PrinterHandle> PrinterOf(HANDLE handle) {
  auto printer = plat::LookupHandleAs<PrinterHandle>(handle);
  if (!printer) SetLastError(ERROR_INVALID_HANDLE);
  return printer;
}

// Has three outcomes: found, not found, and not found with `error` set because the query itself
// failed. Callers must look at `error` before they report a missing printer. The name is read back
// from the table, so row.name has the stored spelling even if the caller wrote it in another case.
PrinterRow LoadPrinter(std::u16string_view name, bool withDevMode) {
  PrinterRow row;
  std::lock_guard lock(plat::StateLock());
  Stmt q(withDevMode
             ? "SELECT name, driver, port, comment, location, driver_dir, attributes, status, "
               "devmode FROM spl_printers WHERE name = ?"
             : "SELECT name, driver, port, comment, location, driver_dir, attributes, status "
               "FROM spl_printers WHERE name = ?");
  if (!q.Bind(1, name).Row()) {
    if (q.Failed()) row.error = plat::StateError();
    return row;
  }
  row.found = true;
  row.name = q.Text(0);
  row.driver = q.Text(1);
  row.port = q.Text(2);
  row.comment = q.Text(3);
  row.location = q.Text(4);
  row.driverDir = q.Text(5);
  row.attributes = static_cast<DWORD>(q.Int(6));
  row.status = static_cast<DWORD>(q.Int(7));
  // Column 8 exists only in the longer of the two SELECTs, so this condition must match the one
  // that chose the statement.
  if (withDevMode) row.devmode = q.Blob(8);
  return row;
}

// A count that cannot be read is given as 0.
DWORD CountJobs(std::u16string_view printer) {
  std::lock_guard lock(plat::StateLock());
  Stmt q("SELECT COUNT(*) FROM spl_jobs WHERE printer = ?");
  return q.Bind(1, printer).Row() ? static_cast<DWORD>(q.Int(0)) : 0;
}

// Gives 0 for null and for a dmSize outside the accepted range, so callers treat 0 as "no usable
// DEVMODE". The memory behind the pointer must really hold the size the structure claims, since
// CopyDevMode reads that many bytes.
size_t DevModeBytes(const DEVMODEW* devmode) {
  if (!devmode) return 0;
  // The public part must reach at least dmFields, and no DEVMODE is larger
  // than the one defined here.
  if (devmode->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) ||
      devmode->dmSize > sizeof(DEVMODEW))
    return 0;
  // The driver's private bytes follow the public part directly: a dmSize of 220 with a
  // dmDriverExtra of 100 gives 320.
  return size_t{devmode->dmSize} + devmode->dmDriverExtra;
}

// The result is empty both for null and for a malformed DEVMODE. TakeDevMode tells the two apart
// by testing for null first.
std::vector<BYTE> CopyDevMode(const DEVMODEW* devmode) {
  size_t bytes = DevModeBytes(devmode);
  const BYTE* from = reinterpret_cast<const BYTE*>(devmode);
  return bytes ? std::vector<BYTE>(from, from + bytes) : std::vector<BYTE>();
}

// Taken from the calling thread each time, not from the printer handle, so one handle used by
// threads of different users reads and writes different rows of spl_user_devmodes.
std::u16string UserKey() {
  return plat::ThreadUserSid();
}

// Falls back to a fixed name, so callers get a usable string even when the user cannot be looked
// up.
std::u16string UserName() {
  char16_t name[256] = {};
  DWORD size = 256;
  if (GetUserNameW(name, &size)) return name;
  return u"user";
}

// Gives the name with two leading backslashes: a host called "alpha" becomes \\alpha. Keeping one
// byte back leaves the zeroed buffer terminated even if gethostname cuts a long name short without
// a NUL.
std::u16string MachineName() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return u"\\\\localhost";
  return u"\\\\" + plat::ToU16(host);
}

namespace {

// Empty when this user has stored no DEVMODE for the printer; the printer's own is not put in its
// place.
std::vector<BYTE> UserDevMode(std::u16string_view printer) {
  std::lock_guard lock(plat::StateLock());
  Stmt q("SELECT devmode FROM spl_user_devmodes WHERE printer = ? AND sid = ?");
  if (!q.Bind(1, printer).Bind(2, UserKey()).Row()) return {};
  return q.Blob(0);
}

// Opens the printer of a handle, failing as the spooler does when the
// printer is gone; its DEVMODE only when asked for.
bool OpenRow(const std::shared_ptr<PrinterHandle>& handle, PrinterRow& row,
             bool withDevMode = true) {
  // PrinterOf has already set the last error for a null handle, so its result can be passed in
  // unchecked.
  if (!handle) return false;
  if (handle->kind != HandleKind::Printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // The handle keeps the printer's name, not its row. Reading the row again on each call shows
  // changes made by other processes and notices a printer deleted since the handle was opened.
  row = LoadPrinter(handle->name, withDevMode);
  if (!row.found) {
    // A failed read of the state reports its own error, so that it is not mistaken for a deleted
    // printer.
    SetLastError(row.error ? row.error : ERROR_INVALID_PRINTER_NAME);
    return false;
  }
  return true;
}

// Goes by the access recorded when the handle was opened, so a later Plat_SetPrinterAccessDenied
// does not touch open handles. A handle opened without a wanted access has PRINTER_ACCESS_USE and
// fails here. The handle must not be null, which is why callers run OpenRow first.
bool NeedAdmin(const PrinterHandle& handle) {
  if (handle.access & PRINTER_ACCESS_ADMINISTER) return true;
  SetLastError(ERROR_ACCESS_DENIED);
  return false;
}

// The printer's rows for one information level.
struct LevelRow {
  // Points into the vector given to PackPrinters and is valid only for that call.
  const PrinterRow* printer;
  DWORD jobs;
  std::vector<BYTE> devmode;  // level 9: the user's own
};

BOOL PackPrinters(const std::vector<PrinterRow>& printers, DWORD level, LPBYTE buffer, DWORD cbBuf,
                  LPDWORD pcbNeeded, LPDWORD pcReturned) {
  // Whatever needs a further query is gathered here, and only for the level that shows it: job
  // counts for level 2, the user's DEVMODE for level 9. The packing functions below then work from
  // memory alone, so the sizes and contents they produce come from one set of values.
  std::vector<LevelRow> rows;
  for (const PrinterRow& printer : printers) {
    LevelRow row{&printer, 0, {}};
    if (level == 2) row.jobs = CountJobs(printer.name);
    if (level == 9) row.devmode = UserDevMode(printer.name);
    rows.push_back(std::move(row));
  }
  static const std::u16string kEmpty;
  switch (level) {
    case 1:
      return PackRecords<PRINTER_INFO_1W>(
          rows, buffer, cbBuf, pcbNeeded, pcReturned,
          [](Packer& p, const LevelRow& r, PRINTER_INFO_1W& out) {
            out.Flags = PRINTER_ENUM_ICON8;
            // The description is name, driver and location joined by commas, as in
            // "Office,Generic,Room 2". An empty location leaves the last comma in place.
            out.pDescription =
                p.Text(r.printer->name + u"," + r.printer->driver + u"," + r.printer->location);
            out.pName = p.Text(r.printer->name);
            out.pComment = p.Text(r.printer->comment);
          });
    case 2:
      return PackRecords<PRINTER_INFO_2W>(rows, buffer, cbBuf, pcbNeeded, pcReturned,
                                          [](Packer& p, const LevelRow& r, PRINTER_INFO_2W& out) {
                                            out.pServerName = nullptr;
                                            out.pPrinterName = p.Text(r.printer->name);
                                            // Fields for which nothing is stored get an empty
                                            // string here, while the server name and security
                                            // descriptor are null.
                                            out.pShareName = p.Text(u"");
                                            out.pPortName = p.Text(r.printer->port);
                                            out.pDriverName = p.Text(r.printer->driver);
                                            out.pComment = p.Text(r.printer->comment);
                                            out.pLocation = p.Text(r.printer->location);
                                            out.pSepFile = p.Text(u"");
                                            out.pPrintProcessor = p.Text(u"winprint");
                                            out.pDatatype = p.Text(u"RAW");
                                            out.pParameters = p.Text(u"");
                                            // Null when the printer has no DEVMODE, but also when
                                            // its row was loaded without one. A caller that asks
                                            // for level 2 or 8 must load the row with its DEVMODE.
                                            out.pDevMode = p.DevMode(r.printer->devmode);
                                            out.pSecurityDescriptor = nullptr;
                                            out.Attributes = r.printer->attributes;
                                            out.Priority = 1;
                                            out.Status = r.printer->status;
                                            out.cJobs = r.jobs;
                                          });
    case 4:
      return PackRecords<PRINTER_INFO_4W>(rows, buffer, cbBuf, pcbNeeded, pcReturned,
                                          [](Packer& p, const LevelRow& r, PRINTER_INFO_4W& out) {
                                            out.pPrinterName = p.Text(r.printer->name);
                                            out.pServerName = nullptr;
                                            out.Attributes = r.printer->attributes;
                                          });
    case 5:
      return PackRecords<PRINTER_INFO_5W>(rows, buffer, cbBuf, pcbNeeded, pcReturned,
                                          [](Packer& p, const LevelRow& r, PRINTER_INFO_5W& out) {
                                            out.pPrinterName = p.Text(r.printer->name);
                                            out.pPortName = p.Text(r.printer->port);
                                            out.Attributes = r.printer->attributes;
                                            // Both timeouts are fixed answers. SetPrinterW at
                                            // level 5 stores the port and attributes and ignores
                                            // the timeouts it is given.
                                            out.DeviceNotSelectedTimeout = 15000;
                                            out.TransmissionRetryTimeout = 45000;
                                          });
    case 6:
      return PackRecords<PRINTER_INFO_6>(rows, buffer, cbBuf, pcbNeeded, pcReturned,
                                         [](Packer&, const LevelRow& r, PRINTER_INFO_6& out) {
                                           out.dwStatus = r.printer->status;
                                         });
    case 8:
      return PackRecords<PRINTER_INFO_8W>(rows, buffer, cbBuf, pcbNeeded, pcReturned,
                                          [](Packer& p, const LevelRow& r, PRINTER_INFO_8W& out) {
                                            out.pDevMode = p.DevMode(r.printer->devmode);
                                          });
    case 9:
      return PackRecords<PRINTER_INFO_9W>(rows, buffer, cbBuf, pcbNeeded, pcReturned,
                                          [](Packer& p, const LevelRow& r, PRINTER_INFO_9W& out) {
                                            // Comes from the row gathered above, not from
                                            // r.printer: this level shows the calling user's
                                            // DEVMODE, and null when the user has none.
                                            out.pDevMode = p.DevMode(r.devmode);
                                          });
    default:
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
  }
}

// The SQL must take the value as its first parameter and the printer's name as its second. The
// function has a transaction of its own, yet SetPrinterW also calls it inside a wider one, so
// StateTxn has to allow nesting. A name that matches no row still counts as success.
bool UpdatePrinter(const char* sql, std::u16string_view name, int64_t value) {
  plat::StateTxn txn;
  Stmt q(sql);
  return q.Bind(1, value).Bind(2, name).Run() && txn.Commit();
}

// The text counterpart of UpdatePrinter, with the same parameter order and the same nesting.
bool UpdatePrinterText(const char* sql, std::u16string_view name, std::u16string_view value) {
  plat::StateTxn txn;
  Stmt q(sql);
  return q.Bind(1, value).Bind(2, name).Run() && txn.Commit();
}

// An empty vector stores NULL and so clears the printer's DEVMODE. The null pointer is passed
// explicitly because data() of an empty vector may be non-null, and BindBlob would then store an
// empty blob.
bool StoreDevMode(std::u16string_view name, const std::vector<BYTE>& devmode) {
  plat::StateTxn txn;
  Stmt q("UPDATE spl_printers SET devmode = ? WHERE name = ?");
  q.BindBlob(1, devmode.empty() ? nullptr : devmode.data(), devmode.size());
  return q.Bind(2, name).Run() && txn.Commit();
}

// The devmode column is NOT NULL, so "none" is expressed by removing the user's row. Otherwise the
// row for this printer and user is added or replaced, and other users' rows stay as they are.
bool StoreUserDevMode(std::u16string_view name, const std::vector<BYTE>& devmode) {
  plat::StateTxn txn;
  if (devmode.empty()) {
    Stmt q("DELETE FROM spl_user_devmodes WHERE printer = ? AND sid = ?");
    return q.Bind(1, name).Bind(2, UserKey()).Run() && txn.Commit();
  }
  Stmt q("INSERT OR REPLACE INTO spl_user_devmodes(printer, sid, devmode) VALUES(?, ?, ?)");
  return q.Bind(1, name).Bind(2, UserKey()).BindBlob(3, devmode.data(), devmode.size()).Run() &&
         txn.Commit();
}

// A DEVMODE given to SetPrinterW or AddPrinterW: NULL leaves `out` empty
// (the caller decides what that means), anything else must be well formed.
bool TakeDevMode(const DEVMODEW* devmode, std::vector<BYTE>& out) {
  if (!devmode) return true;
  out = CopyDevMode(devmode);
  // Null was dealt with above, so an empty copy here means the DEVMODE was malformed.
  if (out.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// Lets a BOOL function set the last error and leave in one statement. The printer data functions
// return their error code directly instead.
BOOL Failed(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL StoreFailed() {
  return Failed(plat::StateError());
}

}  // namespace
}  // namespace plat::spool

using namespace plat::spool;

// ---- printers ----
PLATAPI BOOL WINAPI OpenPrinterW(LPCWSTR pPrinterName, PHANDLE phPrinter,
                                 const PRINTER_DEFAULTSW* pDefault) {
  if (!phPrinter) return Failed(ERROR_INVALID_PARAMETER);
  *phPrinter = nullptr;
  std::u16string_view name = plat::View(pPrinterName);
  auto handle = std::make_shared<PrinterHandle>();
  // 0 means the caller asked for no particular access; each branch below then fills in the default
  // for its kind of object.
  DWORD desired = pDefault ? pDefault->DesiredAccess : 0;
  std::u16string objectName;
  // Xcv names may have a server part in front of the comma. In "\\host,XcvPort LPT1:" the match is
  // at 6, `rest` becomes "XcvPort LPT1:" and the port name starts at its index 8. AddPrinterW
  // refuses commas in printer names, so the two forms cannot clash.
  size_t xcv = name.find(u",Xcv");
  if (name.empty()) {
    handle->kind = HandleKind::Server;
    if (!desired) desired = SERVER_ACCESS_ENUMERATE;
  } else if (xcv != std::u16string_view::npos) {
    std::u16string_view rest = name.substr(xcv + 1);
    if (rest.starts_with(u"XcvPort ")) {
      handle->kind = HandleKind::XcvPort;
      handle->name = rest.substr(8);
      // A port must be in spl_ports to be opened, whereas a monitor name is taken as given.
      if (!PortExists(handle->name)) return Failed(ERROR_INVALID_PRINTER_NAME);
    } else if (rest.starts_with(u"XcvMonitor ")) {
      handle->kind = HandleKind::XcvMonitor;
      handle->name = rest.substr(11);
    } else {
      return Failed(ERROR_INVALID_PRINTER_NAME);
    }
    // Starts at the comma, so a denial for ",XcvPort LPT1:" applies whichever server part the
    // caller put in front.
    objectName = name.substr(xcv);
    if (!desired) desired = SERVER_ACCESS_ENUMERATE;
  } else {
    PrinterRow row = LoadPrinter(name);
    if (!row.found) return Failed(row.error ? row.error : ERROR_INVALID_PRINTER_NAME);
    // The stored spelling is kept, not the caller's.
    handle->name = row.name;
    objectName = row.name;
    if (!desired) desired = PRINTER_ACCESS_USE;
    // A malformed default DEVMODE does not stop the open; the handle is simply left without one.
    // SetPrinterW and AddPrinterW refuse it instead.
    if (pDefault && pDefault->pDevMode) handle->devmode = CopyDevMode(pDefault->pDevMode);
  }
  // One refused bit is enough: asking for 0xC with 0x4 denied leaves 0x4 and fails. The server
  // handle has an empty object name and skips this test.
  if (!objectName.empty() && (desired & DeniedFor(objectName))) return Failed(ERROR_ACCESS_DENIED);
  // NeedAdmin relies on this value for as long as the handle is open.
  handle->access = desired;
  *phPrinter = plat::NewHandle(handle);
  return TRUE;
}

PLATAPI BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
  auto handle = PrinterOf(hPrinter);
  if (!handle) return FALSE;
  bool open;
  {
    // The lock covers just the reading of jobId. It is dropped before EndDocPrinter, which works
    // on the same handle.
    std::lock_guard lock(handle->mutex);
    open = handle->jobId != 0;
  }
  // A document left open is ended, so that its bytes are kept.
  if (open) EndDocPrinter(hPrinter);
  // Must come after EndDocPrinter, which looks the handle up by its value. The local shared_ptr
  // keeps the object alive until this function returns.
  plat::ReleaseHandle(hPrinter);
  return TRUE;
}

// Checks the request, adds the row in one transaction, creates the registry key and finally opens
// the new printer for the caller, who has to close the returned handle. A null result comes with
// the last error set.
PLATAPI HANDLE WINAPI AddPrinterW(LPCWSTR pName, DWORD Level, LPBYTE pPrinter) {
  if (pName && *pName) {
    SetLastError(ERROR_INVALID_NAME);  // only the local server is known
    return nullptr;
  }
  if (Level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return nullptr;
  }
  auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
  // A null port name is a parameter error, while an empty one passes here and is answered as an
  // unknown port below.
  if (!info || !info->pPrinterName || !*info->pPrinterName || !info->pPortName ||
      !info->pDriverName || !*info->pDriverName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string_view name = info->pPrinterName;
  // A comma or backslash would make the name ambiguous with Xcv and server
  // names.
  if (name.find_first_of(u",\\") != std::u16string_view::npos) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  std::vector<BYTE> devmode;
  // Done before the transaction starts, so a malformed DEVMODE is refused without touching the
  // state.
  if (!TakeDevMode(info->pDevMode, devmode)) return nullptr;
  {
    // The port check, the name check and the insert share one transaction, so they are judged
    // against the same state.
    plat::StateTxn txn;
    if (!txn.ok()) {
      SetLastError(plat::StateError());
      return nullptr;
    }
    if (!PortExists(plat::View(info->pPortName))) {
      SetLastError(ERROR_UNKNOWN_PORT);
      return nullptr;
    }
    // The primary key would refuse a second printer of this name anyway, but this check gives the
    // caller the specific error instead of a general state error.
    if (PrinterExists(name)) {
      SetLastError(ERROR_PRINTER_ALREADY_EXISTS);
      return nullptr;
    }
    Stmt q(
        "INSERT INTO spl_printers(name, driver, port, comment, location, attributes, devmode) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)");
    q.Bind(1, name).Bind(2, plat::View(info->pDriverName)).Bind(3, plat::View(info->pPortName));
    q.Bind(4, plat::View(info->pComment)).Bind(5, plat::View(info->pLocation));
    // The local bit is added whatever the caller passes, here and in SetPrinterW, so a printer in
    // this table cannot lose it.
    q.Bind(6, static_cast<int64_t>(info->Attributes | PRINTER_ATTRIBUTE_LOCAL));
    q.BindBlob(7, devmode.empty() ? nullptr : devmode.data(), devmode.size());
    if (!q.Run() || !txn.Commit()) {
      SetLastError(plat::StateError());
      return nullptr;
    }
  }
  // A local printer has its key in the machine's printer list; a
  // connection to another computer's printer has none.
  std::u16string key = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
  key += name;
  HKEY printerKey = nullptr;
  // The printer is already committed at this point. A key that cannot be created is passed over
  // and does not undo the printer.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &printerKey, nullptr) == ERROR_SUCCESS)
    RegCloseKey(printerKey);
  // Full access includes the administer bit, so the caller can go on to set data and settings
  // through the returned handle. The open passes through the same denial check as any other.
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE handle = nullptr;
  if (!OpenPrinterW(info->pPrinterName, &handle, &defaults)) return nullptr;
  return handle;
}

PLATAPI BOOL WINAPI DeletePrinter(HANDLE hPrinter) {
  auto handle = PrinterOf(hPrinter);
  PrinterRow row;
  // The order matters: OpenRow rejects a null handle before NeedAdmin dereferences it.
  if (!OpenRow(handle, row) || !NeedAdmin(*handle)) return FALSE;
  // The ids are collected first and the query is finished before SetJobW runs, so the job table is
  // not changed while it is being read.
  std::vector<DWORD> jobs;
  {
    std::lock_guard lock(plat::StateLock());
    Stmt q("SELECT id FROM spl_jobs WHERE printer = ?");
    q.Bind(1, row.name);
    while (q.Row()) jobs.push_back(static_cast<DWORD>(q.Int(0)));
  }
  for (DWORD job : jobs) SetJobW(hPrinter, job, 0, nullptr, JOB_CONTROL_DELETE);
  // The tables have no foreign keys, so nothing is removed by itself. A new table with rows per
  // printer must be added to this list, or its rows would turn up again under a later printer of
  // the same name. One transaction covers all three deletes.
  plat::StateTxn txn;
  for (const char* sql : {"DELETE FROM spl_printer_data WHERE printer = ?",
                          "DELETE FROM spl_user_devmodes WHERE printer = ?",
                          "DELETE FROM spl_printers WHERE name = ?"}) {
    Stmt q(sql);
    if (!q.Bind(1, row.name).Run()) return StoreFailed();
  }
  return txn.Commit() ? TRUE : StoreFailed();
}

PLATAPI BOOL WINAPI EnumPrintersW(DWORD Flags, LPCWSTR Name, DWORD Level, LPBYTE pPrinterEnum,
                                  DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!pcbNeeded || !pcReturned) return Failed(ERROR_INVALID_PARAMETER);
  *pcbNeeded = 0;
  *pcReturned = 0;
  if (Name && *Name) return Failed(ERROR_INVALID_NAME);
  std::vector<PrinterRow> printers;
  // Any one of these flags lists the printers in the table; other flags alone leave the list
  // empty.
  if (Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME | PRINTER_ENUM_DEFAULT)) {
    // Names are read in one query and the rows loaded one by one afterwards, once the query is
    // finished and its lock released.
    std::vector<std::u16string> names;
    {
      std::lock_guard lock(plat::StateLock());
      Stmt q("SELECT name FROM spl_printers ORDER BY name COLLATE NOCASE");
      while (q.Row()) names.push_back(q.Text(0));
      // An unreadable state is not an empty list.
      if (q.Failed()) return Failed(plat::StateError());
    }
    for (const auto& name : names) {
      PrinterRow row = LoadPrinter(name);
      // A printer deleted since the names were read is left out without an error.
      if (row.found) printers.push_back(std::move(row));
    }
  }
  // PackPrinters knows these levels because GetPrinterW offers them; for a list they are refused
  // here.
  if (Level == 6 || Level == 8 || Level == 9) return Failed(ERROR_INVALID_LEVEL);
  return PackPrinters(printers, Level, pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
}

PLATAPI BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                                LPDWORD pcbNeeded) {
  if (!pcbNeeded) return Failed(ERROR_INVALID_PARAMETER);
  auto handle = PrinterOf(hPrinter);
  PrinterRow row;
  // Only levels 2 and 8 hand out the printer's own DEVMODE.
  if (!OpenRow(handle, row, Level == 2 || Level == 8)) return FALSE;
  // One printer is packed as a list of one. GetPrinterW has no count to report, hence the null.
  return PackPrinters({row}, Level, pPrinter, cbBuf, pcbNeeded, nullptr);
}

PLATAPI BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  auto handle = PrinterOf(hPrinter);
  PrinterRow row;
  if (!OpenRow(handle, row)) return FALSE;
  // Level 9 changes nothing but the calling user's own DEVMODE, so it needs no administer access;
  // every other level does.
  if (Level != 9 && !NeedAdmin(*handle)) return FALSE;
  // Level 0 carries its request in Command, and just one of its commands reads pPrinter.
  if (Level != 0 && !pPrinter) return Failed(ERROR_INVALID_PARAMETER);
  switch (Level) {
    case 0:
      switch (Command) {
        // Pause and resume change a single bit and keep the rest of the status. With the paused
        // bit being 1, a status of 0x200 becomes 0x201 and resume takes it back to 0x200.
        case PRINTER_CONTROL_PAUSE:
          return UpdatePrinter("UPDATE spl_printers SET status = status | ? WHERE name = ?",
                               row.name, PRINTER_STATUS_PAUSED)
                     ? TRUE
                     : StoreFailed();
        case PRINTER_CONTROL_RESUME:
          return UpdatePrinter("UPDATE spl_printers SET status = status & ~? WHERE name = ?",
                               row.name, PRINTER_STATUS_PAUSED)
                     ? TRUE
                     : StoreFailed();
        case PRINTER_CONTROL_SET_STATUS:
          if (!pPrinter) return Failed(ERROR_INVALID_PARAMETER);
          DWORD status;
          // pPrinter is read as a pointer to the new status, which replaces the old one whole.
          // memcpy is used because a byte pointer need not be aligned for a DWORD.
          std::memcpy(&status, pPrinter, sizeof status);
          return UpdatePrinter("UPDATE spl_printers SET status = ? WHERE name = ?", row.name,
                               status)
                     ? TRUE
                     : StoreFailed();
        // Removes the jobs in the same way as DeletePrinter, ids first, but leaves the printer and
        // its status as they are.
        case PRINTER_CONTROL_PURGE: {
          std::vector<DWORD> jobs;
          {
            std::lock_guard lock(plat::StateLock());
            Stmt q("SELECT id FROM spl_jobs WHERE printer = ?");
            q.Bind(1, row.name);
            while (q.Row()) jobs.push_back(static_cast<DWORD>(q.Int(0)));
          }
          for (DWORD job : jobs) SetJobW(hPrinter, job, 0, nullptr, JOB_CONTROL_DELETE);
          return TRUE;
        }
        default:
          return Failed(ERROR_INVALID_PARAMETER);
      }
    case 1: {
      auto* info = reinterpret_cast<const PRINTER_INFO_1W*>(pPrinter);
      // A null comment means "leave it", while an empty string clears it. The other fields of
      // level 1 are not stored.
      if (!info->pComment) return TRUE;
      return UpdatePrinterText("UPDATE spl_printers SET comment = ? WHERE name = ?", row.name,
                               info->pComment)
                 ? TRUE
                 : StoreFailed();
    }
    case 2: {
      auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
      std::vector<BYTE> devmode;
      if (!TakeDevMode(info->pDevMode, devmode)) return FALSE;
      // Tested before anything is written. A null or empty port name means the printer keeps its
      // port.
      if (info->pPortName && *info->pPortName && !PortExists(info->pPortName))
        return Failed(ERROR_UNKNOWN_PORT);
      // The helpers below commit transactions nested in this one, and the outer Commit settles
      // them together. `ok` stops the chain at the first failure, so a half-applied set of changes
      // never reaches that Commit.
      plat::StateTxn txn;
      // Unlike the text fields, attributes have no "leave it" value: what the caller passes
      // replaces the old set, so passing 0 leaves just the local bit.
      bool ok = UpdatePrinter("UPDATE spl_printers SET attributes = ? WHERE name = ?", row.name,
                              info->Attributes | PRINTER_ATTRIBUTE_LOCAL);
      if (ok && info->pPortName && *info->pPortName)
        ok = UpdatePrinterText("UPDATE spl_printers SET port = ? WHERE name = ?", row.name,
                               info->pPortName);
      if (ok && info->pDriverName && *info->pDriverName)
        ok = UpdatePrinterText("UPDATE spl_printers SET driver = ? WHERE name = ?", row.name,
                               info->pDriverName);
      // Comment and location can be emptied: null keeps them and "" clears them. For port and
      // driver an empty string keeps the old value, since a printer needs both.
      if (ok && info->pComment)
        ok = UpdatePrinterText("UPDATE spl_printers SET comment = ? WHERE name = ?", row.name,
                               info->pComment);
      if (ok && info->pLocation)
        ok = UpdatePrinterText("UPDATE spl_printers SET location = ? WHERE name = ?", row.name,
                               info->pLocation);
      // Without a DEVMODE the printer keeps its own.
      if (ok && !devmode.empty()) ok = StoreDevMode(row.name, devmode);
      return ok && txn.Commit() ? TRUE : StoreFailed();
    }
    case 4: {
      // Of this level only the attributes are stored; the names in the structure are ignored.
      auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(pPrinter);
      return UpdatePrinter("UPDATE spl_printers SET attributes = ? WHERE name = ?", row.name,
                           info->Attributes | PRINTER_ATTRIBUTE_LOCAL)
                 ? TRUE
                 : StoreFailed();
    }
    case 5: {
      auto* info = reinterpret_cast<const PRINTER_INFO_5W*>(pPrinter);
      if (info->pPortName && *info->pPortName && !PortExists(info->pPortName))
        return Failed(ERROR_UNKNOWN_PORT);
      // As at level 2, attributes and port change together under one outer transaction.
      plat::StateTxn txn;
      bool ok = UpdatePrinter("UPDATE spl_printers SET attributes = ? WHERE name = ?", row.name,
                              info->Attributes | PRINTER_ATTRIBUTE_LOCAL);
      if (ok && info->pPortName && *info->pPortName)
        ok = UpdatePrinterText("UPDATE spl_printers SET port = ? WHERE name = ?", row.name,
                               info->pPortName);
      return ok && txn.Commit() ? TRUE : StoreFailed();
    }
    case 7:
      return TRUE;  // there is no directory to publish in
    case 8:
    case 9: {
      // The structures of levels 8 and 9 both consist of a single DEVMODE pointer, so one cast
      // reads either.
      const DEVMODEW* given = reinterpret_cast<const PRINTER_INFO_8W*>(pPrinter)->pDevMode;
      std::vector<BYTE> devmode;
      if (!TakeDevMode(given, devmode)) return FALSE;
      // Null has a meaning here that it lacks at level 2: level 8 clears the printer's DEVMODE,
      // and level 9 removes the user's own.
      bool ok = Level == 8 ? StoreDevMode(row.name, devmode) : StoreUserDevMode(row.name, devmode);
      return ok ? TRUE : StoreFailed();
    }
    default:
      return Failed(ERROR_INVALID_LEVEL);
  }
}

// ---- printer data ----
namespace {

// A value found (its type and data) into the caller's buffer.
DWORD AnswerPrinterData(DWORD type, const std::vector<BYTE>& data, LPDWORD pType, LPBYTE pData,
                        DWORD nSize, LPDWORD pcbNeeded) {
  if (data.size() > 0xFFFFFFFFu) return ERROR_NOT_ENOUGH_MEMORY;
  *pcbNeeded = static_cast<DWORD>(data.size());
  // Type and size are written before the buffer is judged, so a caller may ask with no buffer
  // first and then call again with enough room.
  if (pType) *pType = type;
  // Ten bytes of data with nSize 4 give ERROR_MORE_DATA with 10 as the needed size, and nothing is
  // copied. A value of no bytes succeeds even with a null buffer.
  if (data.size() > nSize || (!pData && !data.empty())) return ERROR_MORE_DATA;
  if (!data.empty()) std::memcpy(pData, data.data(), data.size());
  return ERROR_SUCCESS;
}

// The printer first, then its value: two look-ups.
DWORD PrinterDataInSteps(const std::shared_ptr<PrinterHandle>& handle, LPCWSTR pKeyName,
                         LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                         LPDWORD pcbNeeded) {
  PrinterRow row;
  // The handle and printer are judged before the other arguments, so a bad handle is reported
  // ahead of a null name. OpenRow has set the last error in every failing case.
  if (!OpenRow(handle, row, false)) return GetLastError();
  if (!pKeyName || !pValueName || !pcbNeeded) return ERROR_INVALID_PARAMETER;
  // GetPrinterDataExW may call this while it already holds the state lock, so that lock has to be
  // one the same thread can take again.
  std::lock_guard lock(plat::StateLock());
  Stmt q("SELECT type, data FROM spl_printer_data WHERE printer = ? AND key = ? AND name = ?");
  if (!q.Bind(1, row.name).Bind(2, plat::View(pKeyName)).Bind(3, plat::View(pValueName)).Row()) {
    *pcbNeeded = 0;
    return ERROR_FILE_NOT_FOUND;
  }
  return AnswerPrinterData(static_cast<DWORD>(q.Int(0)), q.Blob(1), pType, pData, nSize, pcbNeeded);
}

}  // namespace

PLATAPI DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName,
                                       LPDWORD pType, LPBYTE pData, DWORD nSize,
                                       LPDWORD pcbNeeded) {
  // Only well-formed calls take the quick path. The others go to the two-step version, which picks
  // the error in its own order; both paths must keep giving the same answers.
  auto handle = PrinterOf(hPrinter);
  if (!handle || handle->kind != HandleKind::Printer || !pKeyName || !pValueName || !pcbNeeded)
    return PrinterDataInSteps(handle, pKeyName, pValueName, pType, pData, nSize, pcbNeeded);
  // The printer and its value in one look-up (drivers read their data
  // value by value, many times over): the printer's row, with the value
  // when the printer has it.
  std::lock_guard lock(plat::StateLock());
  // The LEFT JOIN keeps three cases apart: no row means no such printer, a first column of 0 means
  // the printer lacks the value, and 1 means it was found. The stored name can never be NULL,
  // which makes it a reliable test. The numbered parameters let the binds follow their own order,
  // whatever their place in the text.
  Stmt q(
      "SELECT d.name IS NOT NULL, d.type, d.data FROM spl_printers AS p LEFT JOIN spl_printer_data "
      "AS d ON d.printer = p.name AND d.key = ?2 AND d.name = ?3 WHERE p.name = ?1");
  if (!q.Bind(1, handle->name)
           .Bind(2, plat::View(pKeyName))
           .Bind(3, plat::View(pValueName))
           .Row()) {
    // No such printer (or the look-up failed): answered as the steps do.
    return PrinterDataInSteps(handle, pKeyName, pValueName, pType, pData, nSize, pcbNeeded);
  }
  if (q.Int(0) == 0) {
    *pcbNeeded = 0;
    return ERROR_FILE_NOT_FOUND;
  }
  return AnswerPrinterData(static_cast<DWORD>(q.Int(1)), q.Blob(2), pType, pData, nSize, pcbNeeded);
}

PLATAPI DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType,
                                     LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
  return GetPrinterDataExW(hPrinter, kDriverDataKey, pValueName, pType, pData, nSize, pcbNeeded);
}

PLATAPI DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName,
                                       DWORD Type, const BYTE* pData, DWORD cbData) {
  // Tested before the handle, so this error comes first even for a call that would have failed for
  // another reason.
  if (plat::TakeValueWriteFault()) return ERROR_WRITE_FAULT;
  auto handle = PrinterOf(hPrinter);
  PrinterRow row;
  if (!OpenRow(handle, row, false)) return GetLastError();
  if (!NeedAdmin(*handle)) return ERROR_ACCESS_DENIED;
  // The key must not be empty, but the value name may be. Null data is accepted only together with
  // a size of 0.
  if (!pKeyName || !*pKeyName || !pValueName || (!pData && cbData)) return ERROR_INVALID_PARAMETER;
  {
    // The limit is read in a scope of its own, so g_controlMutex is not held while the database is
    // written.
    std::lock_guard lock(g_controlMutex);
    if (g_dataLimit && cbData > g_dataLimit) return ERROR_INVALID_PARAMETER;
  }
  plat::StateTxn txn;
  // A value already present under the same printer, key and name, compared without ASCII case, is
  // replaced together with its type.
  Stmt q(
      "INSERT OR REPLACE INTO spl_printer_data(printer, key, name, type, data) VALUES(?, ?, ?, ?, "
      "?)");
  q.Bind(1, row.name)
      .Bind(2, plat::View(pKeyName))
      .Bind(3, plat::View(pValueName))
      .Bind(4, int64_t{Type});
  // The data column is NOT NULL and BindBlob turns a null pointer into NULL, so a value without
  // data is given a real pointer and the size 0 to be stored as an empty blob.
  q.BindBlob(5, pData ? pData : reinterpret_cast<const BYTE*>(""), cbData);
  return q.Run() && txn.Commit() ? ERROR_SUCCESS : plat::StateError();
}

PLATAPI DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type,
                                     const BYTE* pData, DWORD cbData) {
  return SetPrinterDataExW(hPrinter, kDriverDataKey, pValueName, Type, pData, cbData);
}

PLATAPI DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
  if (plat::TakeValueWriteFault()) return ERROR_WRITE_FAULT;
  auto handle = PrinterOf(hPrinter);
  PrinterRow row;
  if (!OpenRow(handle, row, false)) return GetLastError();
  if (!NeedAdmin(*handle)) return ERROR_ACCESS_DENIED;
  if (!pKeyName || !pValueName) return ERROR_INVALID_PARAMETER;
  plat::StateTxn txn;
  Stmt q("DELETE FROM spl_printer_data WHERE printer = ? AND key = ? AND name = ?");
  if (!q.Bind(1, row.name).Bind(2, plat::View(pKeyName)).Bind(3, plat::View(pValueName)).Run())
    return plat::StateError();
  // Deleting nothing counts as success in SQLite, so the number of changed rows shows whether the
  // value existed. It must be read before any other write on this connection.
  if (sqlite3_changes(plat::StateDb()) == 0) return ERROR_FILE_NOT_FOUND;
  return txn.Commit() ? ERROR_SUCCESS : plat::StateError();
}

PLATAPI DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName) {
  return DeletePrinterDataExW(hPrinter, kDriverDataKey, pValueName);
}

// ---- controls ----
PLATAPI void Plat_SetPrinterDataLimit(DWORD bytes) {
  std::lock_guard lock(g_controlMutex);
  // Applies to later writes; values already stored stay readable whatever their size.
  g_dataLimit = bytes;
}

PLATAPI void Plat_SetPrinterAccessDenied(LPCWSTR printerName, DWORD deniedAccess) {
  std::lock_guard lock(g_controlMutex);
  // A null name drops all denials, a mask of 0 drops the one for this name, and any other mask
  // replaces the earlier one without being merged into it. Names are folded with Upper so that
  // DeniedFor finds them.
  if (!printerName) {
    Denials().clear();
  } else if (deniedAccess) {
    Denials()[Upper(printerName)] = deniedAccess;
  } else {
    Denials().erase(Upper(printerName));
  }
}

namespace plat::spool {
void ResetJobControls();
}

PLATAPI void Plat_ResetSpoolerControls(void) {
  {
    std::lock_guard lock(g_controlMutex);
    g_dataLimit = 0;
    Denials().clear();
  }
  // Called once g_controlMutex has been released. Printers and their data in the state database
  // are not affected by a reset.
  plat::spool::ResetJobControls();
}

PLATAPI BOOL Plat_SetPrinterDriverDir(LPCWSTR printerName, const char* folder) {
  // An UPDATE on an unknown name would succeed without changing anything, so the printer is looked
  // up first.
  if (!PrinterExists(plat::View(printerName))) return Failed(ERROR_INVALID_PRINTER_NAME);
  // A null folder stores an empty string. Trailing slashes are dropped, so "/opt/drv//" becomes
  // "/opt/drv", while the root "/" stays because the loop stops at one character.
  std::string dir = folder ? folder : "";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return UpdatePrinterText("UPDATE spl_printers SET driver_dir = ? WHERE name = ?",
                           plat::View(printerName), plat::ToU16(dir))
             ? TRUE
             : StoreFailed();
}
