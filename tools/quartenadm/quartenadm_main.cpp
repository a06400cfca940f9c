// quartenadm: manages the printers, printer data and jobs of the stand-in
// spooler in the state root named by QUARTEN_ROOT.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_ddiui.h"
#include "platform/win_spool.h"
#include "tools/common/error_text.h"
#include "tools/common/input_file.h"
#include "tools/common/output_file.h"

namespace {

// Runs one command per start: the command word picks a row of a table in main, the remaining words
// are parsed into positional texts and named options, and the row's function does the work through
// the spooler and platform calls. Every refusal is thrown as a Failure and caught in main, which
// prints it and turns it into the exit status. Because of that, printer handles and the state
// transaction live in small classes whose destructors close or roll back on the way out. Texts are
// UTF-8 on the command line and UTF-16 in the spooler, so they pass through W going in and U8
// coming out.
const char kDefaultDriver[] = "Quarten PCL XL";

const char kUsage[] =
    "usage: quartenadm COMMAND ...\n"
    "  add-printer NAME --port ADDRESS [--driver-dir DIR] [--driver DRIVER] [--device-id ID]\n"
    "  remove-printer NAME\n"
    "  list-printers\n"
    "  list-jobs [PRINTER]\n"
    "  get-data PRINTER VALUE\n"
    "  set-data PRINTER VALUE (--dword N | --string TEXT | --hex HEX | --file FILE)\n"
    "  copy-job JOBID FILE [--overwrite]\n"
    "The state root is taken from QUARTEN_ROOT.\n";

// The largest printer data value read from a file.
constexpr size_t kMaxValueFileBytes = 16u << 20;

// Exit statuses: 1 when the operation failed, 2 when the command line is wrong.
struct Failure {
  int status;
  std::string message;
};

// Throws instead of calling exit, so the destructors of open Printer and StateTransaction objects
// run before main reports the message. Callers that put GetLastError into the message do so while
// building the argument, before that unwinding can change the error code.
[[noreturn]] void Fail(const std::string& message, int status = 1) {
  throw Failure{status, message};
}
[[noreturn]] void Usage(const std::string& message) {
  Fail(message + " (see quartenadm --help)", 2);
}

// Converts in two calls, the first only to learn the length. The byte count is passed explicitly,
// so no terminator is counted in n. Empty text, or a conversion that reports 0, gives an empty
// string.
std::u16string W(const std::string& text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// Without a length the text must end in a zero unit, which is searched for here. With a length it
// need not, and zeros inside it are converted like other units. A null pointer gives an empty
// string, so optional fields of the spooler's records can be passed straight in.
std::string U8(const char16_t* text, size_t length = std::string::npos) {
  if (!text) return {};
  if (length == std::string::npos) length = std::char_traits<char16_t>::length(text);
  if (!length) return {};
  int n =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr,
                        nullptr);
  return out;
}

std::string Reason(DWORD code) {
  return Tool_ErrorText(code);
}

// A printer name given on the command line: never empty (an empty name
// would name the print server itself).
const std::string& PrinterName(const std::string& name) {
  // Returns the very reference it was given, so the result lives only as long as the argument. The
  // commands pass an element of their Options, which main keeps until the command returns.
  if (name.empty()) Usage("the printer name must not be empty");
  return name;
}

// A number written as decimal digits, or 0x and hexadecimal digits when
// hex is allowed: no sign, no blanks, no octal; nullopt when the text is
// not such a number or it is above `maximum`.
std::optional<uint64_t> ParseNumber(const std::string& text, bool hex, uint64_t maximum) {
  size_t at = 0;
  int base = 10;
  // The prefix counts only when something follows it. A bare "0x" stays decimal and is refused at
  // the 'x'.
  if (hex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    at = 2;
  }
  // Catches empty text, which would otherwise skip the loop and come out as the number 0.
  if (at == text.size()) return std::nullopt;
  uint64_t value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    int digit = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
    if (digit < 0) return std::nullopt;
    // With hex allowed, "0x1F" goes 1, then 1 * 16 + 15 = 31. The limit is checked after each
    // digit, so value is at most `maximum` before the next multiplication. With the 32-bit limits
    // used here that product cannot overflow 64 bits; a limit near the top of uint64_t would lose
    // this guarantee.
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (value > maximum) return std::nullopt;
  }
  return value;
}

// A state transaction around a command's changes: rolled back unless
// committed, so a refused or failed command leaves nothing half-done.
class StateTransaction {
 public:
  explicit StateTransaction(const std::string& what) {
    // A failure here throws out of the constructor, so the destructor never runs and no
    // transaction that was not begun gets ended.
    if (!Plat_BeginStateTransaction()) Fail(what + ": " + Reason(GetLastError()));
    open_ = true;
  }
  ~StateTransaction() {
    // Reached with open_ still set when a Failure passes through, or when the scope ends without
    // Commit. FALSE asks for the changes to be dropped.
    if (open_) Plat_EndStateTransaction(FALSE);
  }
  StateTransaction(const StateTransaction&) = delete;
  StateTransaction& operator=(const StateTransaction&) = delete;
  void Commit(const std::string& what) {
    // Cleared before the call, not after: if the commit fails, Fail throws and the destructor must
    // not end the same transaction a second time.
    open_ = false;
    if (!Plat_EndStateTransaction(TRUE)) Fail(what + ": " + Reason(GetLastError()));
  }

 private:
  bool open_ = false;
};

// A printer handle that closes itself.
class Printer {
 public:
  Printer(const std::string& name, DWORD access) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    std::u16string wide = W(name);
    // When opening fails the constructor throws, so a Printer that exists has been opened
    // successfully and get() can be used without a check.
    if (!OpenPrinterW(wide.c_str(), &handle_, &defaults))
      Fail("cannot open printer '" + name + "': " + Reason(GetLastError()));
  }
  ~Printer() {
    if (handle_) ClosePrinter(handle_);
  }
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// Reads "--option value" pairs after the positional arguments.
struct Options {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> named;

  // Tells an absent option (nullopt) from one given with empty text. Flags are stored with an
  // empty value, so for them only the presence of a result means anything.
  std::optional<std::string> Get(const std::string& name) const {
    for (const auto& [key, value] : named)
      if (key == name) return value;
    return std::nullopt;
  }
};

// `known` options take a value; `flags` take none.
Options Parse(int argc, char** argv, int from, const std::vector<std::string>& known,
              const std::vector<std::string>& flags = {}) {
  Options options;
  for (int i = from; i < argc; ++i) {
    std::string arg = argv[i];
    // Any word starting with "--" is taken as an option, so a positional argument, such as a
    // printer name, cannot start that way. The value after a valued option is not tested and may.
    if (arg.rfind("--", 0) == 0) {
      bool valued = false, flag = false;
      for (const auto& name : known) valued = valued || name == arg;
      for (const auto& name : flags) flag = flag || name == arg;
      if (!valued && !flag) Usage("unknown option " + arg);
      // Refusing repeats keeps each name in `named` at most once, so Get has no first or last
      // value to choose between. SetData also relies on it when it counts the entries.
      if (options.Get(arg)) Usage("option " + arg + " given twice");
      if (flag) {
        options.named.emplace_back(arg, "");
        continue;
      }
      if (i + 1 >= argc) Usage("option " + arg + " needs a value");
      // Steps over the value as well, so the loop does not see it again as a positional argument.
      options.named.emplace_back(arg, argv[++i]);
    } else {
      options.positional.push_back(arg);
    }
  }
  return options;
}

// Both limits are inclusive; equal limits demand an exact count. Commands call it first, so they
// can index `positional` afterwards without further checks.
void ExpectPositional(const Options& options, size_t minimum, size_t maximum, const char* command) {
  if (options.positional.size() < minimum || options.positional.size() > maximum)
    Usage(std::string("wrong number of arguments for ") + command);
}

// The size protocol of the spooler's list calls; `what` names the list in
// a failure.
template <typename Fn>
std::vector<BYTE> Query(const std::string& what, Fn call) {
  DWORD needed = 0;
  std::vector<BYTE> buffer;
  // The first call has no buffer and normally reports the size in needed; the next is made with
  // that many bytes. If the list grew in between, the call is refused again with a new size and
  // the loop goes round once more. Four calls bound the wait on a list that keeps changing.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (call(buffer.empty() ? nullptr : buffer.data(), static_cast<DWORD>(buffer.size()), &needed))
      return buffer;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
      Fail("cannot list " + what + ": " + Reason(GetLastError()));
    // Sized to the last answer and zeroed. The pointers in the returned records lead into this
    // same buffer, so callers must keep it while they read the texts.
    buffer.assign(needed, 0);
  }
  Fail("cannot list " + what + ": the answer kept growing");
}

// What a port's monitor answers for `what` ("DeviceID", "IPAddress"), or
// nullopt when there is no such port.
std::optional<std::string> PortAnswer(const std::string& port, const char16_t* what) {
  // The ",XcvPort " prefix makes OpenPrinterW open the port for XcvDataW requests instead of a
  // printer. For port "IP_mfp1" the name is ",XcvPort IP_mfp1".
  std::u16string xcvName = W(",XcvPort " + port);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ENUMERATE};
  HANDLE xcv = nullptr;
  if (!OpenPrinterW(xcvName.c_str(), &xcv, &defaults)) {
    // Only this error means that the port does not exist. Any other one ends the command, so
    // AddPrinter does not take an unreadable port for an absent one and create it.
    if (GetLastError() == ERROR_INVALID_PRINTER_NAME) return std::nullopt;
    Fail("cannot read port " + port + ": " + Reason(GetLastError()));
  }
  // Starts zeroed and is offered to the call two bytes short, so the last UTF-16 unit stays zero
  // and U8 finds an end even if the answer fills the space.
  BYTE buffer[2048] = {};
  DWORD needed = 0, status = 0;
  BOOL ok = XcvDataW(xcv, what, nullptr, 0, buffer, sizeof buffer - 2, &needed, &status);
  ClosePrinter(xcv);
  // There are two results to check: whether the call went through, and the status the monitor gave
  // back. The reason comes from status when the call itself succeeded.
  if (!ok || status != ERROR_SUCCESS)
    Fail("cannot read port " + port + ": " + Reason(ok ? status : GetLastError()));
  return U8(reinterpret_cast<const char16_t*>(buffer));
}

// What the spooler lists of each printer.
struct PrinterEntry {
  std::string name, port, driver;
  DWORD jobs = 0;
  bool paused = false;
};

// Copies what is needed of each record into owned strings, so the result does not depend on the
// spooler's buffer, which is gone on return. Records without a name are left out.
std::vector<PrinterEntry> Printers() {
  DWORD returned = 0;
  // The lambda writes the record count to `returned` by reference, so after Query it holds the
  // count from the call that succeeded.
  std::vector<BYTE> buffer = Query("the printers", [&](LPBYTE data, DWORD size, LPDWORD needed) {
    return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, data, size, needed, &returned);
  });
  std::vector<PrinterEntry> printers;
  // The buffer also holds the texts the records point to: only the first
  // `returned` records are records.
  for (size_t i = 0; i < returned && (i + 1) * sizeof(PRINTER_INFO_2W) <= buffer.size(); ++i) {
    PRINTER_INFO_2W info;
    // Copied out because a byte buffer promises no alignment for the structure. The pointers in
    // the copy still lead into `buffer`.
    std::memcpy(&info, buffer.data() + i * sizeof info, sizeof info);
    if (!info.pPrinterName) continue;
    printers.push_back({U8(info.pPrinterName), U8(info.pPortName), U8(info.pDriverName), info.cJobs,
                        (info.Status & PRINTER_STATUS_PAUSED) != 0});
  }
  return printers;
}

// What the spooler does once a new printer has its driver: the driver's
// configuration library initialises the printer (its shared watermarks,
// Easy Set presets, device settings and address). Empty when it did, else
// why not; *missing tells a library that is not there.
std::string InitialisePrinter(const std::u16string& name, bool* missing) {
  *missing = false;
  // Opened by hand and not with Printer, because a failure here has to be returned as text;
  // Printer would throw.
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(name.c_str(), &printer, &all)) return Reason(GetLastError());
  DWORD needed = 0;
  // Asks only for the size, so its result is not looked at. The real read below decides, and the
  // buffer has at least one byte even when no size came back.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  const bool read = GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed);
  // Saved at once, since ClosePrinter may change the last error.
  const DWORD readError = GetLastError();
  ClosePrinter(printer);
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  if (!read || !info->pConfigFile) return "its driver cannot be read: " + Reason(readError);
  HMODULE library = LoadLibraryW(info->pConfigFile);
  if (!library) {
    *missing = GetFileAttributesW(info->pConfigFile) == INVALID_FILE_ATTRIBUTES;
    return "cannot load " + U8(info->pConfigFile) + ": " + Reason(GetLastError());
  }
  auto event = reinterpret_cast<BOOL(WINAPI*)(LPWSTR, int, DWORD, LPARAM)>(
      GetProcAddress(library, "DrvPrinterEvent"));
  // The event function takes a writable string, so it gets a copy and the caller's name stays
  // const.
  std::u16string printerName = name;
  std::string why;
  if (!event)
    why = U8(info->pConfigFile) + " has no DrvPrinterEvent";
  else if (!event(printerName.data(), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0))
    why = Reason(GetLastError());
  // Comes after `why` has been filled, because unloading the library may replace the last error
  // that the text is made from.
  FreeLibrary(library);
  return why;
}

// Checks the name and address before any change, then adds the port, printer and driver folder
// inside one transaction. Initialising by the driver comes after the commit, so a driver that
// refuses leaves the printer in place and the command still exits with 1.
int AddPrinter(const Options& options) {
  ExpectPositional(options, 1, 1, "add-printer");
  const std::string& name = PrinterName(options.positional[0]);
  auto address = options.Get("--port");
  if (!address || address->empty()) Usage("add-printer needs --port ADDRESS");
  const std::string what = "cannot add printer '" + name + "'";
  // The address goes into the port's record and the printer's job headers:
  // a line break or another control character would start a new line there.
  if (std::any_of(address->begin(), address->end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    Fail(what + ": the port address must be one line of text without control characters");
  // The port, the printer and its folder are set up together or not at all.
  StateTransaction transaction(what);
  std::u16string wideName = W(name);
  {
    HANDLE existing = nullptr;
    // Opening is used as the test for existence: success means the name is taken. Of the failures,
    // only an invalid name lets the command go on, since after any other it is unknown whether the
    // printer exists.
    if (OpenPrinterW(wideName.c_str(), &existing, nullptr)) {
      ClosePrinter(existing);
      Fail(what + ": " + Reason(ERROR_PRINTER_ALREADY_EXISTS));
    }
    if (GetLastError() != ERROR_INVALID_PRINTER_NAME) Fail(what + ": " + Reason(GetLastError()));
  }
  // The port name is derived from the address: "mfp1" gives "IP_mfp1". Two printers added with the
  // same address text therefore share one port.
  std::string port = "IP_" + *address;
  std::u16string widePort = W(port), wideAddress = W(*address);
  std::u16string wideDriver = W(options.Get("--driver").value_or(kDefaultDriver));
  auto deviceId = options.Get("--device-id");
  // An existing port is used as it is; its device id changes only when no
  // other printer relies on it.
  std::optional<std::string> current = PortAnswer(port, u"DeviceID");
  if (current && deviceId && *deviceId != *current) {
    // The new printer has not been added yet, so any entry found on this port is another printer.
    // Changing the device id would change it for that printer too.
    for (const PrinterEntry& other : Printers())
      if (other.port == port)
        Fail(what + ": port " + port + " is used by printer '" + other.name + "' with device id '" +
             *current + "'");
  }
  // Plat_AddPort is called for a port that is absent, with the given device id or an empty one,
  // and for an existing port whose id is to change. An existing port with the same id, or with no
  // id given, is left alone.
  if (!current || (deviceId && *deviceId != *current)) {
    std::u16string wideId = W(deviceId.value_or(""));
    if (!Plat_AddPort(widePort.c_str(), u"Standard TCP/IP Port",
                      PORT_TYPE_WRITE | PORT_TYPE_READ | PORT_TYPE_NET_ATTACHED,
                      wideAddress.c_str(), wideId.c_str()))
      Fail(what + ": port " + port + " cannot be created: " + Reason(GetLastError()));
  }
  // Only the three names are set and the rest stays zero. The structure holds pointers into the
  // wide strings above, which must stay alive and unchanged until AddPrinterW returns.
  PRINTER_INFO_2W info{};
  info.pPrinterName = wideName.data();
  info.pPortName = widePort.data();
  info.pDriverName = wideDriver.data();
  HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!handle) {
    DWORD error = GetLastError();
    Fail(what + ": " +
         (error == ERROR_INVALID_PRINTER_NAME ? std::string("the name may not hold ',' or '\\'")
                                              : Reason(error)));
  }
  ClosePrinter(handle);
  if (auto dir = options.Get("--driver-dir")) {
    if (!Plat_SetPrinterDriverDir(wideName.c_str(), dir->c_str()))
      Fail(what + ": its driver folder cannot be set: " + Reason(GetLastError()));
  }
  // Has to come after the last change to the state and before the success message. A Failure
  // thrown earlier undoes the port and printer as well.
  transaction.Commit(what);
  std::printf("printer '%s' added on port %s (%s)\n", name.c_str(), port.c_str(), address->c_str());
  // With its driver at hand the printer is initialised as the spooler would.
  // A folder without the driver's libraries leaves that to the driver's
  // first printer sheet, which does it when it finds the printer new.
  if (options.Get("--driver-dir")) {
    // A library that is absent is only reported and the command exits with 0. Any other reason
    // ends it with 1, in words that say the printer was added.
    bool missing = false;
    const std::string why = InitialisePrinter(wideName, &missing);
    if (missing)
      std::printf("printer '%s' not initialised yet: %s\n", name.c_str(), why.c_str());
    else if (!why.empty())
      Fail("printer '" + name + "' was added but not initialised: " + why);
  }
  return 0;
}

int RemovePrinter(const Options& options) {
  ExpectPositional(options, 1, 1, "remove-printer");
  const std::string& name = PrinterName(options.positional[0]);
  // Full access is asked for because the handle is used for deletion. The handle is still closed
  // by the destructor at the end of the command.
  Printer printer(name, PRINTER_ALL_ACCESS);
  if (!DeletePrinter(printer.get()))
    Fail("cannot remove printer '" + name + "': " + Reason(GetLastError()));
  std::printf("printer '%s' removed\n", name.c_str());
  return 0;
}

int ListPrinters(const Options& options) {
  ExpectPositional(options, 0, 0, "list-printers");
  std::vector<PrinterEntry> printers = Printers();
  if (printers.empty()) std::printf("no printers\n");
  for (const PrinterEntry& p : printers)
    std::printf("%s: port %s, driver %s, %u job%s%s\n", p.name.c_str(), p.port.c_str(),
                p.driver.c_str(), p.jobs, p.jobs == 1 ? "" : "s", p.paused ? ", paused" : "");
  return 0;
}

// A job can carry several status bits, so the order of the tests decides: a job marked both
// printed and failed is shown as "failed". A job with none of the four bits is "queued".
std::string JobState(DWORD status) {
  if (status & JOB_STATUS_ERROR) return "failed";
  if (status & JOB_STATUS_PAUSED) return "paused";
  if (status & JOB_STATUS_SPOOLING) return "spooling";
  if (status & JOB_STATUS_PRINTED) return "printed";
  return "queued";
}

int ListJobs(const Options& options) {
  ExpectPositional(options, 0, 1, "list-jobs");
  std::vector<std::string> printers;
  // All names are collected before any printer is opened. A printer that cannot be opened or read
  // then ends the listing with a failure, after the jobs of earlier printers have been printed.
  if (options.positional.empty()) {
    for (const PrinterEntry& p : Printers()) printers.push_back(p.name);
  } else {
    printers.push_back(PrinterName(options.positional[0]));
  }
  int listed = 0;
  for (const auto& name : printers) {
    Printer printer(name, 0);
    DWORD returned = 0;
    std::vector<BYTE> buffer =
        Query("the jobs of printer '" + name + "'", [&](LPBYTE data, DWORD size, LPDWORD needed) {
          // Starts at job 0 with the largest possible count, which asks for the whole queue.
          return EnumJobsW(printer.get(), 0, 0xFFFFFFFF, 2, data, size, needed, &returned);
        });
    for (DWORD i = 0; i < returned; ++i) {
      JOB_INFO_2W job;
      std::memcpy(&job, buffer.data() + i * sizeof job, sizeof job);
      std::printf("job %u on '%s': '%s' by %s, %u page%s, %u bytes, %s\n", job.JobId, name.c_str(),
                  U8(job.pDocument).c_str(), U8(job.pUserName).c_str(), job.TotalPages,
                  job.TotalPages == 1 ? "" : "s", job.Size, JobState(job.Status).c_str());
      ++listed;
    }
  }
  if (!listed) std::printf("no jobs\n");
  return 0;
}

int GetData(const Options& options) {
  ExpectPositional(options, 2, 2, "get-data");
  const std::string& name = PrinterName(options.positional[0]);
  const std::string& value = options.positional[1];
  Printer printer(name, 0);
  std::u16string wideValue = W(value);
  DWORD type = 0, needed = 0;
  std::vector<BYTE> data;
  // Asks for the size first. A value that grows between the two calls makes the second return
  // ERROR_MORE_DATA again, which is reported as a failure and not retried.
  DWORD result = GetPrinterDataW(printer.get(), wideValue.c_str(), &type, nullptr, 0, &needed);
  if (result == ERROR_MORE_DATA) {
    data.assign(needed, 0);
    result = GetPrinterDataW(printer.get(), wideValue.c_str(), &type, data.data(), needed, &needed);
  }
  if (result == ERROR_FILE_NOT_FOUND) Fail("printer '" + name + "' has no value '" + value + "'");
  if (result != ERROR_SUCCESS)
    Fail("cannot read value '" + value + "' of printer '" + name + "': " + Reason(result));
  data.resize(needed);
  // The size is tested as well as the type, since exactly four bytes are copied into the number. A
  // REG_DWORD of another length falls through to the dump below.
  if (type == REG_DWORD && data.size() == 4) {
    DWORD number;
    std::memcpy(&number, data.data(), 4);
    std::printf("%s: REG_DWORD %u (0x%x)\n", value.c_str(), number, number);
  } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
    // Counts whole UTF-16 units, so a stray last byte is ignored: 7 bytes give 3 units. The
    // terminators stored with the text are then stripped so they are not printed.
    size_t units = data.size() / 2;
    std::u16string text(units, u'\0');
    std::memcpy(text.data(), data.data(), units * 2);
    while (!text.empty() && text.back() == 0) text.pop_back();
    std::printf("%s: REG_SZ \"%s\"\n", value.c_str(), U8(text.c_str(), text.size()).c_str());
  } else {
    std::printf("%s: %s, %zu bytes\n", value.c_str(),
                type == REG_BINARY ? "REG_BINARY" : "other type", data.size());
    // Sixteen bytes to a row, each row led by its offset in hexadecimal. 20 bytes give rows
    // 00000000 and 00000010, the second with four bytes.
    for (size_t i = 0; i < data.size(); i += 16) {
      std::printf("  %08zx ", i);
      for (size_t k = i; k < i + 16 && k < data.size(); ++k) std::printf(" %02x", data[k]);
      std::printf("\n");
    }
  }
  return 0;
}

// Pairs digits into bytes, with `high` holding a first digit that waits for its partner and -1
// when none does. "4A:0f" gives 4 * 16 + 10 = 0x4A, then 0x0F. Blanks, colons and hyphens are
// skipped wherever they stand, even inside a pair. Empty text gives no bytes.
std::vector<BYTE> ParseHex(const std::string& text) {
  std::vector<BYTE> out;
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == ':' || c == '-') continue;
    int digit = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
    if (digit < 0) Usage("--hex takes hexadecimal digits, not '" + std::string(1, c) + "'");
    if (high < 0) {
      high = digit;
    } else {
      out.push_back(static_cast<BYTE>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) Usage("--hex needs an even number of digits");
  return out;
}

int SetData(const Options& options) {
  ExpectPositional(options, 2, 2, "set-data");
  const std::string& name = PrinterName(options.positional[0]);
  const std::string& value = options.positional[1];
  // Parse has already refused unknown and repeated options, so one entry means exactly one of the
  // four kinds, and named[0] is it.
  if (options.named.size() != 1)
    Usage("set-data takes exactly one of --dword, --string, --hex, --file");
  const auto& [kind, argument] = options.named[0];
  DWORD type = REG_BINARY;
  std::vector<BYTE> data;
  if (kind == "--dword") {
    std::optional<uint64_t> number = ParseNumber(argument, true, 0xFFFFFFFFull);
    if (!number) Usage("--dword takes a number from 0 to 4294967295, not '" + argument + "'");
    DWORD dword = static_cast<DWORD>(*number);
    type = REG_DWORD;
    // Stores the four bytes as they lie in memory, matching the memcpy with which GetData reads
    // them back.
    data.assign(reinterpret_cast<BYTE*>(&dword), reinterpret_cast<BYTE*>(&dword) + 4);
  } else if (kind == "--string") {
    std::u16string text = W(argument);
    type = REG_SZ;
    // The terminating zero unit is stored too: "ab" becomes (2 + 1) * 2 = 6 bytes.
    data.assign(reinterpret_cast<const BYTE*>(text.c_str()),
                reinterpret_cast<const BYTE*>(text.c_str()) + (text.size() + 1) * 2);
  } else if (kind == "--hex") {
    data = ParseHex(argument);
  } else if (kind == "--file") {
    std::string bytes, reason;
    if (!Tool_ReadInputFile(argument, kMaxValueFileBytes, bytes, reason))
      Fail("cannot read " + argument + ": " + reason);
    data.assign(bytes.begin(), bytes.end());
  }
  // Opened only once the value has been parsed or read, so a mistyped number or unreadable file is
  // reported without touching the printer.
  Printer printer(name, PRINTER_ALL_ACCESS);
  std::u16string wideValue = W(value);
  DWORD result = SetPrinterDataW(printer.get(), wideValue.c_str(), type, data.data(),
                                 static_cast<DWORD>(data.size()));
  if (result != ERROR_SUCCESS)
    Fail("cannot set value '" + value + "' of printer '" + name + "': " + Reason(result));
  std::printf("value '%s' of printer '%s' set (%s, %zu bytes)\n", value.c_str(), name.c_str(),
              type == REG_DWORD ? "REG_DWORD"
              : type == REG_SZ  ? "REG_SZ"
                                : "REG_BINARY",
              data.size());
  return 0;
}

int CopyJob(const Options& options) {
  ExpectPositional(options, 2, 2, "copy-job");
  const std::string& idText = options.positional[0];
  const std::string& target = options.positional[1];
  // Decimal only, so "0x10" is refused, and so is 0. Leading zeros are accepted, and the messages
  // repeat the number as it was typed.
  std::optional<uint64_t> id = ParseNumber(idText, false, 0xFFFFFFFFull);
  if (!id || *id == 0) Usage("JOBID must be a job number, not '" + idText + "'");
  const DWORD job = static_cast<DWORD>(*id);
  DWORD status = 0, size = 0;
  if (!Plat_GetJobStatus(job, &status, &size)) {
    // Plat_GetJobStatus reports an unknown job as an invalid parameter, which gets a message of
    // its own here.
    if (GetLastError() == ERROR_INVALID_PARAMETER) Fail("there is no job " + idText);
    Fail("cannot read job " + idText + ": " + Reason(GetLastError()));
  }
  // Only a job printed whole has bytes that are the whole job.
  if (status & JOB_STATUS_ERROR) Fail("job " + idText + " failed: it lost output, nothing to copy");
  // Tested after the error bit and before the printed bit, so a job still being written gets this
  // message and not the vaguer one below.
  if (status & JOB_STATUS_SPOOLING) Fail("job " + idText + " is still being written");
  if (!(status & JOB_STATUS_PRINTED)) Fail("job " + idText + " was not printed");
  char path[4096];
  if (!Plat_GetJobFile(job, path, sizeof path))
    Fail("cannot read job " + idText + ": " + Reason(GetLastError()));
  std::string bytes, reason;
  if (!Tool_ReadInputFile(path, 0xFFFFFFFFu, bytes, reason))
    Fail("cannot read job " + idText + " (" + path + "): " + reason);
  // Compares the file with the size the spooler recorded, so a shortened or lengthened file is
  // refused before anything is written to the target.
  if (bytes.size() != size)
    Fail("job " + idText + " is damaged: its file holds " + std::to_string(bytes.size()) +
         " of its " + std::to_string(size) + " bytes");
  std::string error;
  // Without --overwrite an existing target is kept and the call fails. The hint about the option
  // depends on the words "already exists" in the error text; if that wording changes, the command
  // still fails but the hint is lost.
  if (!Tool_WriteOutputFile(
          target, bytes.data(), bytes.size(),
          options.Get("--overwrite") ? Tool_Existing::kReplace : Tool_Existing::kKeep, error))
    Fail(error + (error.find("already exists") != std::string::npos
                      ? " (use --overwrite to replace it)"
                      : ""));
  std::printf("job %s copied to %s (%zu bytes)\n", idText.c_str(), target.c_str(), bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  struct Command {
    const char* name;
    int (*run)(const Options&);
    std::vector<std::string> options;  // each takes a value
    std::vector<std::string> flags;
  };
  // Each row lists the options Parse accepts for that command, and the functions look them up by
  // the same spelling. A new option has to be added here, in its function and in kUsage.
  const Command commands[] = {
      {"add-printer", AddPrinter, {"--port", "--driver-dir", "--driver", "--device-id"}, {}},
      {"remove-printer", RemovePrinter, {}, {}},
      {"list-printers", ListPrinters, {}, {}},
      {"list-jobs", ListJobs, {}, {}},
      {"get-data", GetData, {}, {}},
      {"set-data", SetData, {"--dword", "--string", "--hex", "--file"}, {}},
      {"copy-job", CopyJob, {}, {"--overwrite"}},
  };
  try {
    if (argc < 2) Usage("no command given");
    std::string command = argv[1];
    // Answered before the state is looked at, so help works without a usable state root. It goes
    // to stdout with status 0, while mistakes go to stderr.
    if (command == "-h" || command == "--help" || command == "help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    for (const Command& c : commands) {
      if (command != c.name) continue;
      // Starts at index 2, after the program and command words. Parsing comes before the state
      // check, so an unknown option gives status 2 even when the state root is unusable, while a
      // wrong number of arguments is noticed only inside the command.
      Options options = Parse(argc, argv, 2, c.options, c.flags);
      // The state must be usable, and the user's own, before any command.
      if (const char* problem = Plat_GetStateProblem()) Fail(problem);
      return c.run(options);
    }
    // Reached only when no row matched, since a match returns from inside the loop. Usage does not
    // return, so no exit status is needed after it.
    Usage("unknown command '" + command + "'");
  } catch (const Failure& failure) {
    std::fprintf(stderr, "quartenadm: %s\n", failure.message.c_str());
    return failure.status;
  }
}
