// The main job: sets up a printer of this driver in the state root (when it
// is not there yet), prints the sample document through the graphics
// engine's print session and the driver, and reports where the spooled job
// is with a summary read back from the job itself.
//
//   mainjob [--printer NAME] [--driver-dir DIR] [--port ADDRESS] [--copy-to FILE]
//
// The state root is taken from QUARTEN_ROOT. Exit status 0 when the job was
// printed and reads back without a fault, 1 otherwise, 2 for a wrong command
// line.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_records.h"
#include "platform/gdi_session.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_ddiui.h"
#include "platform/win_spool.h"
#include "tools/mainjob/sample_document.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace {

const char kUsage[] =
    "usage: mainjob [--printer NAME] [--driver-dir DIR] [--port ADDRESS] [--copy-to FILE]\n"
    "The state root is taken from QUARTEN_ROOT.\n";
const char kDriverName[] = "Quarten PCL XL";

struct Options {
  std::string printer = "Office Colour MFP";
  std::string driverDir;
  std::string port = "127.0.0.1";
  std::string copyTo;
};

std::u16string W(const std::string& text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// The build's driver folder: beside bin/, as the build lays it out.
std::string DefaultDriverDir(const char* argv0) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv0);
  const size_t slash = path.rfind('/');
  const std::string bin = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string beside = bin + "/../driver";
  struct stat info {};
  if (stat((beside + "/QUARTENX.DLL").c_str(), &info) == 0) return beside;
  return QUARTEN_DEFAULT_DRIVER_DIR;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string* target = arg == "--printer"      ? &options->printer
                          : arg == "--driver-dir" ? &options->driverDir
                          : arg == "--port"       ? &options->port
                          : arg == "--copy-to"    ? &options->copyTo
                                                  : nullptr;
    if (target == nullptr || i + 1 >= argc) return false;
    *target = argv[++i];
  }
  if (options->driverDir.empty()) options->driverDir = DefaultDriverDir(argv[0]);
  return !options->printer.empty() && !options->port.empty();
}

// The printer's settings as the spooler has them made for a new printer of
// this driver: the user-interface core initialises the printer (the device
// settings in the eight printer-data pieces the rendering side reads, its
// address), and its driver default becomes the printer's DEVMODE.
bool StoreDefaultSettings(HANDLE printer, const std::string& driverDir,
                          const std::u16string& printerName) {
  const std::string path = driverDir + "/QUARTENC.DLL";
  HMODULE core = LoadLibraryW(W(path).c_str());
  if (core == nullptr) {
    std::fprintf(stderr, "mainjob: cannot load %s (error %u)\n", path.c_str(), GetLastError());
    return false;
  }
  auto printerEvent = reinterpret_cast<BOOL(WINAPI*)(LPWSTR, int, DWORD, LPARAM)>(
      GetProcAddress(core, "DrvPrinterEvent"));
  auto convert = reinterpret_cast<BOOL(WINAPI*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD)>(
      GetProcAddress(core, "DrvConvertDevMode"));
  std::u16string name = printerName;
  auto devmode = std::make_unique<DMode_DriverDevMode>();
  LONG size = sizeof *devmode;
  const bool ok =
      printerEvent != nullptr && convert != nullptr &&
      printerEvent(name.data(), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0) &&
      convert(name.data(), nullptr, &devmode->dmPublic, &size, CDM_DRIVER_DEFAULT);
  FreeLibrary(core);
  if (!ok) {
    std::fprintf(stderr, "mainjob: the driver gave no default settings (error %u)\n",
                 GetLastError());
    return false;
  }
  DEVMODEW& pub = devmode->dmPublic;
  std::memset(pub.dmDeviceName, 0, sizeof pub.dmDeviceName);
  const size_t chars = std::min(name.size(), std::size(pub.dmDeviceName) - 1);
  std::memcpy(pub.dmDeviceName, name.data(), chars * sizeof(WCHAR));
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return false;
  reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pDevMode = &pub;
  return SetPrinterW(printer, 2, buffer.data(), 0) != FALSE;
}

// Whether the printer holds settings of its own (a DEVMODE).
bool HasSettings(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return false;
  return reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pDevMode != nullptr;
}

// The printer, added on a network port when it does not exist yet, with
// the build's driver folder and, when it has none, the default settings.
bool SetUpPrinter(const Options& options) {
  const std::u16string name = W(options.printer);
  HANDLE existing = nullptr;
  if (OpenPrinterW(name.c_str(), &existing, nullptr)) {
    ClosePrinter(existing);
    std::printf("printer:       %s (already set up)\n", options.printer.c_str());
  } else {
    const std::u16string port = W("IP_" + options.port), address = W(options.port),
                         driver = W(kDriverName);
    if (!Plat_AddPort(port.c_str(), u"Standard TCP/IP Port",
                      PORT_TYPE_WRITE | PORT_TYPE_READ | PORT_TYPE_NET_ATTACHED, address.c_str(),
                      u"")) {
      std::fprintf(stderr, "mainjob: cannot create the port (error %u)\n", GetLastError());
      return false;
    }
    std::u16string printerName = name, portName = port, driverName = driver;
    PRINTER_INFO_2W info{};
    info.pPrinterName = printerName.data();
    info.pPortName = portName.data();
    info.pDriverName = driverName.data();
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    if (added == nullptr) {
      std::fprintf(stderr, "mainjob: cannot add printer '%s' (error %u)\n", options.printer.c_str(),
                   GetLastError());
      return false;
    }
    ClosePrinter(added);
    std::printf("printer:       %s on port IP_%s\n", options.printer.c_str(), options.port.c_str());
  }
  if (!Plat_SetPrinterDriverDir(name.c_str(), options.driverDir.c_str())) {
    std::fprintf(stderr, "mainjob: cannot set the driver folder (error %u)\n", GetLastError());
    return false;
  }
  std::printf("driver folder: %s\n", options.driverDir.c_str());
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.c_str(), &printer, &access)) {
    std::fprintf(stderr, "mainjob: cannot open printer '%s' (error %u)\n", options.printer.c_str(),
                 GetLastError());
    return false;
  }
  bool ok = true;
  if (!HasSettings(printer)) {
    ok = StoreDefaultSettings(printer, options.driverDir, name);
    if (!ok)
      std::fprintf(stderr, "mainjob: the printer's settings cannot be stored (error %u)\n",
                   GetLastError());
    else
      std::printf("settings:      the model's defaults stored for the printer\n");
  }
  ClosePrinter(printer);
  return ok;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the job back and prints the summary; false when it does not read.
bool Summarise(const std::vector<uint8_t>& job) {
  try {
    const xl::JobParts parts = xl::SplitJob(job);
    const xl::Operators ops = xl::Decode(parts.stream);
    size_t pages = 0;
    for (const auto& op : ops) pages += op.name == "BeginPage" ? 1 : 0;
    std::printf("pages:         %zu\n", pages);
    std::printf("bytes:         %zu\n", job.size());
    std::printf("PJL lines:     %zu (%zu header, %zu trailer)\n",
                parts.header_lines.size() + parts.trailer_lines.size(), parts.header_lines.size(),
                parts.trailer_lines.size());
    std::printf("PCL XL:        class %d.%d, %zu operators, %zu stream bytes\n",
                parts.stream_header.class_major, parts.stream_header.class_minor, ops.size(),
                parts.stream.size());
    return true;
  } catch (const xl::DecodeError& e) {
    std::fprintf(stderr, "mainjob: the job does not read back at byte %zu: %s\n", e.offset(),
                 e.reason().c_str());
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!SetUpPrinter(options)) return 1;

  const std::u16string printer = W(options.printer);
  HDC dc = Gdi_OpenPrinterDC(nullptr, printer.c_str(), nullptr);
  if (dc == nullptr) {
    std::fprintf(stderr, "mainjob: the driver refused the printer (error %u)\n", GetLastError());
    return 1;
  }
  const DWORD job = Gdi_StartDoc(dc, u"Quarterly Report");
  if (job == 0) {
    std::fprintf(stderr, "mainjob: cannot start the document (error %u)\n", GetLastError());
    Gdi_Close(dc);
    return 1;
  }
  Sample_Result drawn;
  const bool printed = Sample_PrintDocument(dc, &drawn);
  const BOOL ended = printed ? Gdi_EndDoc(dc) : Gdi_AbortDoc(dc);
  const DWORD endError = GetLastError();
  Gdi_Close(dc);
  if (!printed || !ended) {
    std::fprintf(stderr, "mainjob: the document was not printed (%s, error %u)\n",
                 printed ? "the driver reported lost output" : "a page failed", endError);
    return 1;
  }

  char path[4096];
  if (!Plat_GetJobFile(job, path, sizeof path)) {
    std::fprintf(stderr, "mainjob: job %u has no file (error %u)\n", job, GetLastError());
    return 1;
  }
  std::printf("job:           %u\n", job);
  std::printf("job file:      %s\n", path);
  std::printf("drawing calls: %d (%d left undrawn by the driver and the engine)\n", drawn.calls,
              drawn.refused);
  const std::vector<uint8_t> bytes = ReadFile(path);
  if (!options.copyTo.empty()) {
    std::ofstream out(options.copyTo, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "mainjob: cannot write %s\n", options.copyTo.c_str());
      return 1;
    }
    std::printf("copied to:     %s\n", options.copyTo.c_str());
  }
  return Summarise(bytes) ? 0 : 1;
}
