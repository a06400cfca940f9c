// Printer setup shared by the tools that print through the driver.
#include "tools/common/printer_setup.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/devmode_records.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_ddiui.h"
#include "platform/win_spool.h"
#include "tools/common/error_text.h"

// Takes the folder from the running executable's own link, so the result does not depend on the
// current directory or on how the tool was called; `program` counts only when that link cannot be
// read. The path is left unresolved: /opt/q/bin/tool gives /opt/q/bin/../driver, and a bare `tool`
// gives ./../driver.
std::string Tool_DriverDirBesideProgram(const char* program) {
  char self[4096];
  // readlink writes no terminator, so the string below is built from the returned count.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(program);
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/../driver";
}

// Converts in two calls, the first only measuring. The length is passed explicitly, so the count
// includes no terminator; empty or unconvertible text gives an empty string.
std::u16string Tool_Wide(const std::string& text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

namespace {

const char kDriverName[] = "Quarten PCL XL";

// The result is false in every case, so that a caller can report and fail in one statement, by
// returning it or assigning it to `ok`.
bool Failed(const Tool_PrinterSetup& setup, const std::string& what, DWORD error) {
  std::fprintf(stderr, "%s: %s: %s\n", setup.tool, what.c_str(), Tool_ErrorText(error).c_str());
  return false;
}

// The printer's settings as the spooler has them made for a new printer of
// this driver: the user-interface core initialises the printer (the device
// settings in the eight printer-data pieces the rendering side reads, its
// address), and its driver default becomes the printer's DEVMODE.
bool StoreDefaultSettings(const Tool_PrinterSetup& setup, HANDLE printer,
                          const std::u16string& printerName) {
  const std::string path = setup.driverDir + "/QUARTENC.DLL";
  HMODULE core = LoadLibraryW(Tool_Wide(path).c_str());
  if (core == nullptr) {
    std::fprintf(stderr, "%s: cannot load %s: %s\n", setup.tool, path.c_str(),
                 Tool_ErrorText(GetLastError()).c_str());
    return false;
  }
  auto printerEvent = reinterpret_cast<BOOL(WINAPI*)(LPWSTR, int, DWORD, LPARAM)>(
      GetProcAddress(core, "DrvPrinterEvent"));
  auto convert = reinterpret_cast<BOOL(WINAPI*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD)>(
      GetProcAddress(core, "DrvConvertDevMode"));
  // The entry points take a non-const LPWSTR, hence a writable copy of the name.
  std::u16string name = printerName;
  auto devmode = std::make_unique<DMode_DriverDevMode>();
  LONG size = sizeof *devmode;
  // The order matters: initialisation runs before the defaults are asked for, and a missing entry
  // point stops the chain before anything is called.
  const bool ok =
      printerEvent != nullptr && convert != nullptr &&
      printerEvent(name.data(), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0) &&
      convert(name.data(), nullptr, &devmode->dmPublic, &size, CDM_DRIVER_DEFAULT);
  FreeLibrary(core);
  if (!ok) {
    return Failed(setup, "the driver gave no default settings", GetLastError());
  }
  // `pub` is the head of the whole driver block, whose private part follows it in memory, so
  // `devmode` must stay alive until SetPrinterW has returned.
  DEVMODEW& pub = devmode->dmPublic;
  std::memset(pub.dmDeviceName, 0, sizeof pub.dmDeviceName);
  // One character is kept back for the terminator: of a 40-character printer name the 32-character
  // field takes the first 31.
  const size_t chars = std::min(name.size(), std::size(pub.dmDeviceName) - 1);
  std::memcpy(pub.dmDeviceName, name.data(), chars * sizeof(WCHAR));
  DWORD needed = 0;
  // This call is expected to fail; it only yields the size needed.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  const std::string what = "the printer's settings cannot be stored";
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed))
    return Failed(setup, what, GetLastError());
  // Only the DEVMODE pointer changes. The other fields go back as they were read, and their
  // strings lie in `buffer`.
  reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pDevMode = &pub;
  if (!SetPrinterW(printer, 2, buffer.data(), 0)) return Failed(setup, what, GetLastError());
  return true;
}

// Whether the printer holds settings of its own (a DEVMODE).
bool HasSettings(HANDLE printer) {
  // A failed read also counts as having no settings, which sends Tool_SetUpPrinter on to
  // StoreDefaultSettings.
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return false;
  return reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pDevMode != nullptr;
}

// The printer on its network port, when it does not exist yet: port and
// printer are added in one state transaction, so that main jobs started
// together set the printer up once (the others find it set up) and a
// failure leaves nothing behind. An existing port is used as it is.
bool AddPrinter(const Tool_PrinterSetup& setup, bool* added) {
  const std::u16string name = Tool_Wide(setup.printer);
  // The check for the printer has to come after this, or two tools could both find it absent. From
  // here on no path returns before the transaction is ended below.
  if (!Plat_BeginStateTransaction())
    return Failed(setup, "cannot set up the printer", GetLastError());
  bool ok = true;
  HANDLE existing = nullptr;
  *added = false;
  if (OpenPrinterW(name.c_str(), &existing, nullptr)) {
    // Nothing is changed for a printer that exists; `*added` stays false and an empty transaction
    // is committed.
    ClosePrinter(existing);
  } else if (GetLastError() != ERROR_INVALID_PRINTER_NAME) {
    // Only an unknown name leads to creation; with another error the printer may well exist.
    ok = Failed(setup, "cannot open printer '" + setup.printer + "'", GetLastError());
  } else {
    // With setup.port "floor2" the port is named IP_floor2, its address is floor2, and the name
    // opened below to test for it is ",XcvPort IP_floor2".
    std::u16string port = Tool_Wide("IP_" + setup.port), address = Tool_Wide(setup.port),
                   driver = Tool_Wide(kDriverName), printerName = name;
    HANDLE xcv = nullptr;
    std::u16string xcvName = u",XcvPort " + port;
    if (OpenPrinterW(xcvName.c_str(), &xcv, nullptr)) {
      ClosePrinter(xcv);
    } else if (!Plat_AddPort(port.c_str(), u"Standard TCP/IP Port",
                             PORT_TYPE_WRITE | PORT_TYPE_READ | PORT_TYPE_NET_ATTACHED,
                             address.c_str(), u"")) {
      ok = Failed(setup, "cannot create the port IP_" + setup.port, GetLastError());
    }
    if (ok) {
      PRINTER_INFO_2W info{};
      info.pPrinterName = printerName.data();
      info.pPortName = port.data();
      info.pDriverName = driver.data();
      HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
      if (handle == nullptr)
        ok = Failed(setup, "cannot add printer '" + setup.printer + "'", GetLastError());
      else
        ClosePrinter(handle);
      *added = ok;
    }
  }
  if (!ok) {
    Plat_EndStateTransaction(FALSE);
    return false;
  }
  // `*added` may already be true when the commit fails, so it means something only if the function
  // returns true.
  if (!Plat_EndStateTransaction(TRUE))
    return Failed(setup, "cannot set up the printer", GetLastError());
  return true;
}

}  // namespace

// Can be run again at any time: an existing printer gets its driver folder set anew but keeps its
// settings. If a step after AddPrinter fails, the printer stays, and the next run finds it without
// a DEVMODE and tries to store the defaults again.
bool Tool_SetUpPrinter(const Tool_PrinterSetup& setup) {
  const std::u16string name = Tool_Wide(setup.printer);
  bool added = false;
  if (!AddPrinter(setup, &added)) return false;
  if (added)
    std::printf("printer:       %s on port IP_%s\n", setup.printer.c_str(), setup.port.c_str());
  else
    std::printf("printer:       %s (already set up)\n", setup.printer.c_str());
  if (!Plat_SetPrinterDriverDir(name.c_str(), setup.driverDir.c_str()))
    return Failed(setup, "cannot set the driver folder", GetLastError());
  std::printf("driver folder: %s\n", setup.driverDir.c_str());
  // Storing settings through SetPrinterW needs more than the default access that the read-only
  // opens in this file ask for.
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.c_str(), &printer, &access))
    return Failed(setup, "cannot open printer '" + setup.printer + "'", GetLastError());
  bool ok = true;
  if (!HasSettings(printer)) {
    ok = StoreDefaultSettings(setup, printer, name);
    if (ok) std::printf("settings:      the model's defaults stored for the printer\n");
  }
  ClosePrinter(printer);
  return ok;
}

// Returns null whenever the settings cannot be had: the printer does not open, the read fails, no
// DEVMODE is stored, or its size is not this driver's.
std::unique_ptr<DMode_DriverDevMode> Tool_StoredSettings(const std::u16string& printerName) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printerName.c_str(), &printer, nullptr)) return nullptr;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  const bool read = GetPrinterW(printer, 2, buffer.data(), needed, &needed);
  // The handle can go already, since pDevMode points into `buffer`, not into the spooler.
  ClosePrinter(printer);
  const DEVMODEW* stored =
      read ? reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pDevMode : nullptr;
  // The copy below reads a full DMode_DriverDevMode, so public and private sizes must add up to
  // exactly that. A DEVMODE with only its public part (dmDriverExtra 0) is refused rather than
  // read past its end.
  if (stored == nullptr ||
      static_cast<size_t>(stored->dmSize) + stored->dmDriverExtra != sizeof(DMode_DriverDevMode))
    return nullptr;
  auto devmode = std::make_unique<DMode_DriverDevMode>();
  std::memcpy(devmode.get(), stored, sizeof *devmode);
  return devmode;
}
