/*
 * Prepares one installed printer, a private driver folder and the loaded core library for each
 * user-interface test. SetUp fills the folder, installs the port and printer and leaves an open
 * handle in printer_. A test may then swap the model with UseModel, and has to call Load before it
 * goes through core(), DriverDefault or Convert, which use the table that Load fills.
 * StoreSettings, StoredDevMode and ReadData need the printer handle alone and work without the
 * library. TearDown closes the handle and frees the library before the platform's settings and the
 * state root are undone.
 */
#include "tests/uicore/uicore_fixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/support/compiled_model.h"

namespace uicore_test {

namespace {

using quarten_test::W;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Expands `include "file"` lines relative to the including file.
std::string Expand(const std::string& path) {
  // Keeps the trailing slash: "/a/data/m.kpds" gives "/a/data/". A path without a slash gives npos
  // + 1 = 0 and so an empty folder.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  std::istringstream in(ReadText(path));
  std::string out, line;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    // The word must come first after blanks or tabs. A blank line has no start and is copied as it
    // is.
    if (start != std::string::npos && line.compare(start, 8, "include ") == 0) {
      const size_t open = line.find('"'), close = line.rfind('"');
      // The recursion works out the folder again from the included path, so nested includes are
      // relative to their own file.
      out += Expand(folder + line.substr(open + 1, close - open - 1));
      continue;
    }
    // getline drops the line end, so it is put back here; the last line gets one even if the file
    // had none.
    out += line + "\n";
  }
  return out;
}

// A hard link where the file system allows it, else a copy.
void PlaceFile(const std::string& source, const std::string& target) {
  // A linked file shares its contents with the built one, so a test that changes a file must
  // unlink it first, as UseModel does.
  if (link(source.c_str(), target.c_str()) == 0) return;
  std::ifstream in(source, std::ios::binary);
  std::ofstream out(target, std::ios::binary);
  out << in.rdbuf();
}

// A failed assertion returns from this function only, so Load goes on and reports each further
// export that is missing.
template <typename Fn>
void Bind(HMODULE module, const char* name, Fn* slot) {
  *slot = reinterpret_cast<Fn>(GetProcAddress(module, name));
  ASSERT_NE(*slot, nullptr) << name;
}

}  // namespace

// The text is expanded once per process and returned as a copy, so a test can edit its own with
// Replace.
std::string ModelSource() {
  static const std::string source = Expand(quarten_test::SourceDir() + "/data/QUARTEND.kpds");
  return source;
}

// When `from` is missing, the source stays unchanged and only this function returns; the calling
// test runs on.
void Replace(std::string* source, const std::string& from, const std::string& to) {
  const size_t at = source->find(from);
  ASSERT_NE(at, std::string::npos) << from;
  source->replace(at, from.size(), to);
}

DWORD ChecksumOf(const OEMDEV& oemdev) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&oemdev);
  DWORD sum = 0;
  // 2,851 dwords are 11,404 bytes. The copy into word avoids any need for alignment, and the sum
  // wraps at 32 bits.
  for (size_t i = 0; i < 2851; ++i) {
    DWORD word = 0;
    std::memcpy(&word, bytes + 4 * i, 4);
    sum += word;
  }
  return sum;
}

void UicoreTest::SetUp() {
  StateRootTest::SetUp();
  folder_ = root() + "/driver";
  mkdir(folder_.c_str(), 0755);
  const std::string source = quarten_test::DriverDir();
  if (DIR* dir = opendir(source.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string file = entry->d_name;
      if (file != "." && file != "..") PlaceFile(source + "/" + file, folder_ + "/" + file);
    }
    closedir(dir);
  }
  // The port comes before the printer, whose record names it.
  ASSERT_TRUE(Plat_AddPort(kPort, nullptr,
                           PORT_TYPE_WRITE | PORT_TYPE_READ | PORT_TYPE_NET_ATTACHED, kAddress,
                           u"MFG:Quarten;MDL:Office MFP;"));
  // The record takes writable strings, so these copies must live until AddPrinterW returns.
  std::u16string printerName = kPrinter, port = kPort, driver = kDriver;
  PRINTER_INFO_2W info{};
  info.pPrinterName = printerName.data();
  info.pPortName = port.data();
  info.pDriverName = driver.data();
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(added, nullptr) << GetLastError();
  ClosePrinter(added);
  ASSERT_TRUE(Plat_SetPrinterDriverDir(kPrinter, folder_.c_str()));
  // StoreSettings writes through this handle, which is why it asks for full access.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(kPrinter, &printer_, &all)) << GetLastError();
}

void UicoreTest::TearDown() {
  if (printer_) ClosePrinter(printer_);
  // Null after Unload, so the library is not freed twice.
  if (core_module_) FreeLibrary(core_module_);
  Plat_SetHostProcessName(nullptr);
  Plat_RevertToSelf();
  Plat_ClearHidden();
  Plat_ResetSpoolerControls();
  StateRootTest::TearDown();
}

void UicoreTest::UseModel(const std::string& source) {
  const std::vector<uint8_t>& bytes = quarten_test::CompiledModel(source);
  const std::string path = folder_ + "/QUARTEND.KPD";
  unlink(path.c_str());  // a link to the shipped file must not be written through
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Leaves the table empty when the library does not load; the test must not call core() then.
void UicoreTest::Load() {
  core_module_ = LoadLibraryW(W(folder_ + "/QUARTENC.DLL").c_str());
  ASSERT_NE(core_module_, nullptr) << GetLastError();
  Bind(core_module_, "_UdcResetSelfDMode", &core_.ResetSelf);
  Bind(core_module_, "DrvConvertDevMode", &core_.ConvertDevMode);
  Bind(core_module_, "DrvDeviceCapabilities", &core_.DeviceCapabilities);
  Bind(core_module_, "DrvDocumentProperties", &core_.DocumentProperties);
  Bind(core_module_, "DrvAdvancedDocumentProperties", &core_.AdvancedDocumentProperties);
  Bind(core_module_, "DrvDocumentPropertySheets", &core_.DocumentPropertySheets);
  Bind(core_module_, "DrvDevicePropertySheets", &core_.DevicePropertySheets);
  Bind(core_module_, "PrinterProperties", &core_.PrinterProperties);
  Bind(core_module_, "DrvPrinterEvent", &core_.PrinterEvent);
  Bind(core_module_, "DrvUpgradePrinter", &core_.UpgradePrinter);
  Bind(core_module_, "_UduPrinterEventInitialize", &core_.PrinterEventInitialize);
  Bind(core_module_, "DevQueryPrint", &core_.DevQueryPrint);
  Bind(core_module_, "DevQueryPrintEx", &core_.DevQueryPrintEx);
  Bind(core_module_, "DrvQueryColorProfile", &core_.QueryColorProfile);
  Bind(core_module_, "SetChildInfo", &core_.SetChildInfo);
}

void UicoreTest::Unload() {
  if (core_module_) FreeLibrary(core_module_);
  // Clearing the module and the table keeps TearDown from freeing it again and leaves no pointers
  // into unloaded code.
  core_module_ = nullptr;
  core_ = {};
}

std::unique_ptr<DMode_DriverDevMode> UicoreTest::DriverDefault() {
  auto devmode = std::make_unique<DMode_DriverDevMode>();
  // The fill makes bytes that the export leaves unwritten stand out from zeros.
  std::memset(devmode.get(), 0xA5, sizeof *devmode);
  // Goes in as the room available and comes back as the size, which is checked below.
  LONG size = sizeof *devmode;
  EXPECT_TRUE(core_.ConvertDevMode(name(), nullptr, &devmode->dmPublic, &size, CDM_DRIVER_DEFAULT))
      << GetLastError();
  EXPECT_EQ(size, static_cast<LONG>(DMODE_DRIVER_DEVMODE_SIZE));
  return devmode;
}

std::unique_ptr<DMode_DriverDevMode> UicoreTest::Convert(const DEVMODEW* input) {
  auto devmode = std::make_unique<DMode_DriverDevMode>();
  std::memset(devmode.get(), 0xA5, sizeof *devmode);
  LONG size = sizeof *devmode;
  EXPECT_TRUE(core_.ConvertDevMode(name(), const_cast<DEVMODEW*>(input), &devmode->dmPublic, &size,
                                   CDM_CONVERT))
      << GetLastError();
  return devmode;
}

void UicoreTest::StoreSettings(const DMode_DriverDevMode& devmode,
                               const DMode_DeviceSettings& device) {
  DWORD needed = 0;
  // Asks for the size only; this first call is expected to fail.
  GetPrinterW(printer_, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterW(printer_, 2, buffer.data(), needed, &needed)) << GetLastError();
  // Only the DEVMODE pointer is replaced, so the printer's other settings go back as they were
  // read.
  reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pDevMode =
      const_cast<DEVMODEW*>(&devmode.dmPublic);
  ASSERT_TRUE(SetPrinterW(printer_, 2, buffer.data(), 0)) << GetLastError();
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&device);
  // Pieces "Private DevMode01" to "Private DevMode08": 7 * 1024 + 932 = 8,100 bytes of the device
  // record.
  for (DWORD piece = 0; piece < 8; ++piece) {
    std::u16string value = u"Private DevMode0";
    value += static_cast<char16_t>(u'1' + piece);
    const DWORD size = piece < 7 ? 1024 : 932;
    ASSERT_EQ(SetPrinterDataW(printer_, value.c_str(), REG_BINARY,
                              const_cast<BYTE*>(bytes + piece * 1024), size),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
}

std::vector<BYTE> UicoreTest::StoredDevMode() {
  DWORD needed = 0;
  GetPrinterW(printer_, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer_, 2, buffer.data(), needed, &needed)) return {};
  const DEVMODEW* devmode = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pDevMode;
  if (!devmode) return {};
  const BYTE* bytes = reinterpret_cast<const BYTE*>(devmode);
  // Copies the public and the driver's part, since the pointer leads into the local buffer.
  return std::vector<BYTE>(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
}

bool UicoreTest::ReadData(const char16_t* value, std::vector<BYTE>* bytes, DWORD* type) {
  DWORD needed = 0, kind = 0;
  DWORD result = GetPrinterDataW(printer_, value, &kind, nullptr, 0, &needed);
  // A value of no length can already succeed here, without ERROR_MORE_DATA.
  if (result != ERROR_MORE_DATA && result != ERROR_SUCCESS) return false;
  bytes->assign(needed, 0);
  if (GetPrinterDataW(printer_, value, &kind, bytes->data(), needed, &needed) != ERROR_SUCCESS)
    return false;
  if (type) *type = kind;
  return true;
}

}  // namespace uicore_test
