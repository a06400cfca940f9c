// Opening the document property sheet of a printer, as an application's
// Properties button does (DrvDocumentProperties of QUARTENC with a prompt),
// until the sheet is on the screen: the host shows its first page and, at
// its first idle moment, the sheet is cancelled. The printers differ only
// in what answers at their address when the sheet asks the device: a port
// that is silent (a bound socket that never answers), a port that is closed
// (the loopback answers "port unreachable"), and a printer on a parallel
// port, without a network address. The printer maker's device status
// library is absent there, as in the build; "SilentLibrary" opens the sheet
// of the silent printer with a device status library of the tests' own
// beside the driver's, as on a user's machine, which waits for the printer
// as it waits for one that does not answer (kLibraryWaitMs) and then gives
// up. "first" opens the sheet as the first one of the printer (nothing of
// an earlier ask kept), "later" as the sheets opened after it (one sheet
// was opened before the timed ones). "UserRefresh" times the user's Refresh
// of the paper profiles in the open sheet, on the same three printers, and
// on the silent printer whose SNMP agent (snmpd) starts a second after the
// click ("LateAgent"). The driver's libraries are linked into a folder of
// the bench's own, where the status library is put for its cases only.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "common/auth/store_keys.h"
#include "common/devmode_records.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_prsht.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "platform/win_winsock.h"
#include "tools/common/printer_setup.h"
#include "tools/fake_quartenb/fake_quartenb.h"
#include "tools/snmpd_agent/snmpd_agent.h"

namespace {

constexpr WORD kSnmpPort = 161;

std::string Root() {
  static const std::string root =
      std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/quarten-bench-sheet";
  return root;
}

// A UDP socket on a loopback port that takes the sheet's datagrams and
// never answers.
class SilentPort {
 public:
  SilentPort() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    socket_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket_, reinterpret_cast<const sockaddr*>(&at), sizeof at);
    int length = sizeof at;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&at), &length);
    port_ = ntohs(at.sin_port);
  }
  ~SilentPort() {
    closesocket(socket_);
    WSACleanup();
  }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  WORD Port() const { return port_; }

 private:
  SOCKET socket_ = INVALID_SOCKET;
  WORD port_ = 0;
};

// A loopback port nobody listens on: bound for a moment to find it.
WORD ClosedPort() {
  SilentPort taken;
  return taken.Port();
}

// The bench's driver folder: the build's driver files, linked (or copied
// where links cannot go).
std::string DriverDir() {
  return Root() + "/driver";
}

bool LinkDriver() {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(DriverDir(), error);
  for (const fs::directory_entry& entry : fs::directory_iterator(QUARTEN_DRIVER_DIR, error)) {
    const fs::path target = fs::path(DriverDir()) / entry.path().filename();
    if (link(entry.path().c_str(), target.c_str()) != 0 &&
        !fs::copy_file(entry.path(), target, error))
      return false;
  }
  return !error;
}

struct Bench {
  HMODULE core = nullptr;
  LONG(WINAPI* properties)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD) = nullptr;
  bool ready = false;

  Bench() {
    std::filesystem::remove_all(Root());
    setenv("QUARTEN_ROOT", Root().c_str(), 1);
    Plat_SetStateRoot(Root().c_str());
    if (!LinkDriver()) return;
    for (const char* printer : {"Silent MFP", "Closed MFP"})
      if (!Tool_SetUpPrinter({"bench_sheet_open", printer, "127.0.0.1", DriverDir()})) return;
    // A printer on a parallel port: no network address at all.
    if (!Plat_AddPort(u"LPT1:", nullptr, PORT_TYPE_WRITE, u"", u"")) return;
    PRINTER_INFO_2W info{};
    std::u16string name = u"Local MFP", port = u"LPT1:", driver = u"Quarten PCL XL";
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    if (!added) return;
    ClosePrinter(added);
    if (!Plat_SetPrinterDriverDir(name.c_str(), DriverDir().c_str())) return;
    core = LoadLibraryW(Tool_Wide(DriverDir() + "/QUARTENC.DLL").c_str());
    if (core)
      properties =
          reinterpret_cast<decltype(properties)>(GetProcAddress(core, "DrvDocumentProperties"));
    ready = properties != nullptr;
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

BOOL SeeSheet(HWND dialog, void* seen) {
  if (SendMessageW(GetAncestor(dialog, GA_ROOT), PSM_GETTABCONTROL, 0, 0))
    *static_cast<bool*>(seen) = true;
  return FALSE;  // cancelled as by Escape
}

// Forgets what an earlier sheet kept of the printer's asks: the stored
// profiles and a failed ask.
void ForgetAsks(HANDLE printer) {
  std::u16string path;
  if (!Auth_BuildPrinterKeyPath(printer, nullptr, &path)) return;
  Auth_GroupKey key(path, nullptr);
  if (!key.IsOpen()) return;
  for (const char16_t* value : {u"PaperProfileAskFailed", u"PaperProfileNum", u"PaperProfileList"})
    RegDeleteValueW(key.Get(), value);
}

// The printer of a run, opened, with its SNMP port led to agentPort; null
// (the run skipped with the reason) when the bench or the printer is
// missing.
HANDLE OpenRunPrinter(benchmark::State& state, const std::u16string& name, WORD agentPort) {
  if (!TheBench().ready) {
    state.SkipWithError("the printers or QUARTENC could not be set up");
    return nullptr;
  }
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.c_str(), &printer, nullptr)) {
    state.SkipWithError("printer not found");
    return nullptr;
  }
  Plat_RedirectUdpPort(kSnmpPort, agentPort);
  return printer;
}

void OpenSheet(benchmark::State& state, const char16_t* printerName, WORD agentPort, bool first) {
  Bench& bench = TheBench();
  std::u16string name = printerName;
  HANDLE printer = OpenRunPrinter(state, name, agentPort);
  if (!printer) return;
  ForgetAsks(printer);
  auto out = std::make_unique<DMode_DriverDevMode>();
  bool seen = false;
  Plat_SetDialogIdleHandler(SeeSheet, &seen);
  // The later sheets follow a first one.
  if (!first)
    bench.properties(nullptr, printer, name.data(), &out->dmPublic, nullptr, DM_PROMPT | DM_COPY);
  for (auto _ : state) {
    if (first) {
      state.PauseTiming();
      ForgetAsks(printer);
      state.ResumeTiming();
    }
    seen = false;
    bench.properties(nullptr, printer, name.data(), &out->dmPublic, nullptr, DM_PROMPT | DM_COPY);
    if (!seen) {
      state.SkipWithError("the sheet did not open");
      break;
    }
  }
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  Plat_RedirectUdpPort(kSnmpPort, 0);
  ClosePrinter(printer);
}

void BM_SheetOpen_Silent(benchmark::State& state) {
  SilentPort silent;
  OpenSheet(state, u"Silent MFP", silent.Port(), state.range(0) != 0);
}
BENCHMARK(BM_SheetOpen_Silent)->ArgName("first")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SheetOpen_Refused(benchmark::State& state) {
  OpenSheet(state, u"Closed MFP", ClosedPort(), state.range(0) != 0);
}
BENCHMARK(BM_SheetOpen_Refused)->ArgName("first")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SheetOpen_NoAddress(benchmark::State& state) {
  OpenSheet(state, u"Local MFP", 0, state.range(0) != 0);
}
BENCHMARK(BM_SheetOpen_NoAddress)->ArgName("first")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// ---- the device status library present ----
// How long the library waits for a printer that does not answer before it
// gives up, in each question.
constexpr DWORD kLibraryWaitMs = 5000;

// The tests' own device status library, put beside the driver's for the
// length of a case and taken away after it. The printer never answers it:
// its first question about the device waits kLibraryWaitMs and fails.
class StatusLibrary {
 public:
  StatusLibrary() {
#ifdef QUARTEN_STATUS_LIBRARY
    std::error_code error;
    if (!std::filesystem::copy_file(QUARTEN_STATUS_LIBRARY, Path(), error)) return;
    library_ = LoadLibraryW(Tool_Wide(Path()).c_str());
    auto device =
        library_ ? reinterpret_cast<PFN_FakeBdc_Device>(GetProcAddress(library_, "FakeBdc_Device"))
                 : nullptr;
    never_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!device || !never_) return;
    FakeBdcDevice& d = *device();
    d.Answers["BdcGetLibVersion"].Records = {std::vector<BYTE>(sizeof(BdcLibVersion))};
    FakeBdcAnswer& comm = d.Answers["BdcGetDevCommInfoEx"];
    comm.Result = -1;
    comm.Hold = never_;
    comm.HoldMs = kLibraryWaitMs;
    ready_ = true;
#endif
  }
  ~StatusLibrary() {
    if (library_) FreeLibrary(library_);
    if (never_) CloseHandle(never_);
    std::error_code error;
    std::filesystem::remove(Path(), error);
  }
  StatusLibrary(const StatusLibrary&) = delete;
  StatusLibrary& operator=(const StatusLibrary&) = delete;
  bool Ready() const {
    return ready_;
  }

 private:
  static std::string Path() {
    return DriverDir() + "/QUARTENB.DLL";
  }
  HMODULE library_ = nullptr;
  HANDLE never_ = nullptr;
  bool ready_ = false;
};

void BM_SheetOpen_SilentLibrary(benchmark::State& state) {
  TheBench();
  StatusLibrary library;
  if (!library.Ready()) {
    state.SkipWithError("the tests' device status library is not built");
    return;
  }
  SilentPort silent;
  OpenSheet(state, u"Silent MFP", silent.Port(), state.range(0) != 0);
}
// The first opening waits for the printer: one iteration.
BENCHMARK(BM_SheetOpen_SilentLibrary)
    ->ArgName("first")
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// One run of the later sheets: each run opens its first sheet untimed.
BENCHMARK(BM_SheetOpen_SilentLibrary)
    ->ArgName("first")
    ->Arg(0)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// ---- the user's Refresh ----
// In the open sheet the user presses "Paper Profile..." on its first page
// and, in the paper profile list, Refresh: the driver asks the printer for
// its profiles with the model's wake-up wait (10 seconds, a look at Cancel
// every 500 ms) and tells the user when it was not reached. Only the
// Refresh is timed, from the click until the message is answered.
constexpr int kPaperProfileButton = 3010;
constexpr int kRefreshButton = 3146;

struct RefreshRun {
  bool refreshed = false;
  double seconds = 0;
  void (*atClick)(void*) = nullptr;  // run as the user clicks
  void* context = nullptr;
};

BOOL PressRefresh(HWND dialog, void* context) {
  auto* run = static_cast<RefreshRun*>(context);
  if (HWND refresh = GetDlgItem(dialog, kRefreshButton); refresh && !run->refreshed) {
    run->refreshed = true;
    const auto start = std::chrono::steady_clock::now();
    if (run->atClick) run->atClick(run->context);
    Plat_UserClick(refresh);
    run->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return FALSE;  // the list closes as by Escape
  }
  HWND page = reinterpret_cast<HWND>(
      SendMessageW(GetAncestor(dialog, GA_ROOT), PSM_GETCURRENTPAGEHWND, 0, 0));
  HWND button = page ? GetDlgItem(page, kPaperProfileButton) : nullptr;
  if (button && !run->refreshed && IsWindowEnabled(button)) Plat_UserClick(button);
  return FALSE;  // then the sheet is cancelled
}

void Refresh(benchmark::State& state, const char16_t* printerName, WORD agentPort,
             void (*atClick)(void*) = nullptr, void* context = nullptr) {
  Bench& bench = TheBench();
  std::u16string name = printerName;
  HANDLE printer = OpenRunPrinter(state, name, agentPort);
  if (!printer) return;
  auto out = std::make_unique<DMode_DriverDevMode>();
  RefreshRun run;
  Plat_SetDialogIdleHandler(PressRefresh, &run);
  for (auto _ : state) {
    ForgetAsks(printer);
    Plat_RedirectUdpPort(kSnmpPort, agentPort);
    run = RefreshRun{};
    run.atClick = atClick;
    run.context = context;
    bench.properties(nullptr, printer, name.data(), &out->dmPublic, nullptr, DM_PROMPT | DM_COPY);
    if (!run.refreshed) {
      state.SkipWithError("the paper profile list did not open");
      break;
    }
    state.SetIterationTime(run.seconds);
  }
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  Plat_ClearMessageBoxes();
  Plat_RedirectUdpPort(kSnmpPort, 0);
  ClosePrinter(printer);
}

void BM_UserRefresh_Silent(benchmark::State& state) {
  SilentPort silent;
  Refresh(state, u"Silent MFP", silent.Port());
}
BENCHMARK(BM_UserRefresh_Silent)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UserRefresh_Refused(benchmark::State& state) {
  Refresh(state, u"Closed MFP", ClosedPort());
}
BENCHMARK(BM_UserRefresh_Refused)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UserRefresh_NoAddress(benchmark::State& state) {
  Refresh(state, u"Local MFP", 0);
}
BENCHMARK(BM_UserRefresh_NoAddress)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The silent printer wakes up: a second after the click its agent, snmpd,
// starts on a port of its own, and the printer's SNMP port leads there once
// it answers. The wait for the printer watches for that answer.
constexpr auto kAgentLate = std::chrono::seconds(1);

struct LateAgent {
  std::thread starter;
  std::unique_ptr<quarten_test::SnmpdAgent> agent;
  int starts = 0;
  double answeringSeconds = 0;  // from the clicks until the agents answered, summed

  static void Start(void* context) {
    auto* late = static_cast<LateAgent*>(context);
    late->Join();
    late->agent.reset();
    const auto clicked = std::chrono::steady_clock::now();
    late->starter = std::thread([late, clicked] {
      std::this_thread::sleep_for(kAgentLate);
      late->agent = std::make_unique<quarten_test::SnmpdAgent>(
          Root(), "public", std::vector<quarten_test::SnmpdAgent::Override>{});
      if (!late->agent->Ready()) return;
      Plat_RedirectUdpPort(kSnmpPort, late->agent->Port());
      ++late->starts;
      late->answeringSeconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count();
    });
  }
  void Join() {
    if (starter.joinable()) starter.join();
  }
};

void BM_UserRefresh_LateAgent(benchmark::State& state) {
  if (!quarten_test::SnmpdAgent::Installed()) {
    state.SkipWithError("snmpd is not installed");
    return;
  }
  SilentPort silent;
  LateAgent late;
  Refresh(state, u"Silent MFP", silent.Port(), &LateAgent::Start, &late);
  late.Join();
  // When the printer answered, after the click: the Refresh can end no
  // sooner.
  if (late.starts > 0) state.counters["answering_s"] = late.answeringSeconds / late.starts;
}
BENCHMARK(BM_UserRefresh_LateAgent)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
