/*
 * Sets up the process-wide surroundings of the fuzz targets and turns raw input bytes into model
 * images, DEVMODEs and smaller pieces. The shared things are function-local statics, built on
 * first use and then handed out again. The work folder, the printer and the state transaction each
 * ask for the state root first, so none of them can come into being outside it; the shipped model
 * is read from the driver folder instead. Where the root, shipped model, printer or transaction
 * cannot be made, the process aborts with a message rather than run on without it.
 */
#include "tests/fuzz/support/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"

namespace quarten_fuzz {

namespace {

void RemoveStateRoot() {
  Plat_SetStateRoot(nullptr);
  // The error code overload keeps a failed removal from throwing: an exception leaving an exit
  // handler would end the process through std::terminate.
  std::error_code ignored;
  std::filesystem::remove_all(StateRoot(), ignored);
}

}  // namespace

const std::string& StateRoot() {
  // Kept for the whole process: the exit handler still needs it.
  static const std::string& root = *[] {
    // A memory file system when there is one: the targets rewrite their
    // files millions of times.
    std::error_code error;
    std::string folder =
        std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
            ? "/dev/shm"
            : std::filesystem::temp_directory_path().string();
    std::string pattern = folder + "/quarten-fuzz-XXXXXX";
    // mkdtemp fills in the X characters within pattern and returns that same buffer, so the path
    // is copied to the heap below before pattern goes away.
    const char* made = mkdtemp(pattern.data());
    if (!made || !Plat_SetStateRoot(made)) {
      std::fprintf(stderr, "fuzz: cannot create a state root under %s\n", pattern.c_str());
      std::abort();
    }
    setenv("QUARTEN_ROOT", made, 1);
    auto* path = new std::string(made);
    std::atexit(RemoveStateRoot);
    return path;
  }();
  return root;
}

// An empty variable counts as unset. It is read anew on each call, but Shipped() keeps the model
// of its first call, so a later change does not reach that.
std::string DriverDir() {
  const char* env = std::getenv("QUARTEN_DRIVER_DIR");
  return env && *env ? env : QUARTEN_DEFAULT_DRIVER_DIR;
}

const std::string& WorkDriverDir() {
  static const std::string folder = [] {
    std::string path = StateRoot() + "/driver";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

void PlaceProgramIn(const std::string& folder) {
  Plat_SetHostProcessName(Wide(folder + "/fuzz.exe").c_str());
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

Kpd_File* OpenKpdImage(const uint8_t* data, size_t size) {
  Kpd_File* file = Kpd_AllocFile();
  if (!file) return nullptr;
  // An empty input still gets a one-byte block, so that a null pImage can only mean a failed
  // allocation; ImageSize stays 0 for it.
  file->pImage = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size ? size : 1));
  if (!file->pImage) {
    Kpd_FreeFile(file);
    return nullptr;
  }
  if (size) std::memcpy(file->pImage, data, size);
  file->ImageSize = static_cast<DWORD>(size);
  return file;
}

namespace {

struct ShippedModel {
  Cfg_DeviceConfig* config;
  Cfg_DeviceOptionRow* options;
};

const ShippedModel& Shipped() {
  static const ShippedModel model = [] {
    std::u16string path = Wide(DriverDir() + "/QUARTEND.KPD");
    Kpd_File* file = Kpd_OpenFileW(path.c_str());
    Cfg_DeviceConfig* config = file ? Kpd_BuildDeviceConfig(file) : nullptr;
    Cfg_DeviceOptionRow* options =
        config ? Kpd_BuildDeviceOptionList(file, config, nullptr) : nullptr;
    // Closed only after both builders have run, since the option list needs the file as well as
    // the finished record.
    if (file) Kpd_CloseFile(file);
    if (!config || !options) {
      std::fprintf(stderr, "fuzz: cannot read the shipped model file in %s\n", DriverDir().c_str());
      std::abort();
    }
    return ShippedModel{config, options};
  }();
  return model;
}

}  // namespace

Cfg_DeviceConfig* ShippedConfig() {
  return Shipped().config;
}

Cfg_DeviceOptionRow* ShippedDeviceOptions() {
  return Shipped().options;
}

const char16_t* FuzzPrinterName() {
  static const bool added = [] {
    StateRoot();
    std::u16string port = u"IP_127.9.8.7", name = u"Fuzz Printer", driver = u"Quarten Fuzz Driver";
    if (!Plat_AddPort(port.c_str(), nullptr,
                      PORT_TYPE_WRITE | PORT_TYPE_READ | PORT_TYPE_NET_ATTACHED, u"127.9.8.7",
                      u"MFG:Quarten;MDL:Office MFP;"))
      return false;
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    if (!printer) return false;
    ClosePrinter(printer);
    return true;
  }();
  if (!added) {
    std::fprintf(stderr, "fuzz: cannot add the printer\n");
    std::abort();
  }
  return u"Fuzz Printer";
}

HANDLE FuzzPrinter() {
  static HANDLE printer = [] {
    HANDLE handle = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    OpenPrinterW(const_cast<LPWSTR>(FuzzPrinterName()), &handle, &defaults);
    return handle;
  }();
  return printer;
}

// The first call only measures, the second converts. Lengths are passed explicitly, so no
// terminator is counted: the two UTF-8 bytes of "é" give one character. Empty or failed
// conversions give an empty string.
std::u16string Wide(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// The comma operator makes the state root exist before the transaction begins.
StateScope::StateScope() : open_((StateRoot(), Plat_BeginStateTransaction() != FALSE)) {
  if (!open_) {
    std::fprintf(stderr, "fuzz: cannot begin a state transaction\n");
    std::abort();
  }
}

StateScope::~StateScope() {
  if (open_) Plat_EndStateTransaction(FALSE);
}

std::vector<uint8_t> HandedDevMode(std::vector<uint8_t> bytes, bool own) {
  if (own) {
    // Cuts or zero-fills the input to the driver's full record; fields not overwritten below keep
    // the input's bytes.
    bytes.resize(sizeof(DMode_DriverDevMode), 0);
    auto* devmode = reinterpret_cast<DMode_DriverDevMode*>(bytes.data());
    devmode->dmPublic.dmSpecVersion = DMODE_SPEC_VERSION;
    devmode->dmPublic.dmDriverVersion = DMODE_DRIVER_VERSION;
    devmode->dmPublic.dmSize = DMODE_PUBLIC_SIZE;
    devmode->dmPublic.dmDriverExtra = DMODE_DRIVER_EXTRA;
    devmode->dwSignature = DMODE_SIGNATURE;
    OEMDEV& mine = devmode->oemPrivate;
    mine.dwSize = DMode_DefaultOemDev.dwSize;
    mine.dwSize2 = DMode_DefaultOemDev.dwSize2;
    std::memcpy(mine.szSignature, DMode_DefaultOemDev.szSignature, sizeof mine.szSignature);
    std::memcpy(mine.szModelCode, DMode_DefaultOemDev.szModelCode, sizeof mine.szModelCode);
    std::memcpy(mine.szPDL, DMode_DefaultOemDev.szPDL, sizeof mine.szPDL);
    // Comes last because a private field changed afterwards could leave the checksum stale.
    DMode_StoreChecksum(&mine);
    return bytes;
  }
  constexpr size_t kSizeFieldsEnd = offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD);
  bytes.resize(std::max(bytes.size(), kSizeFieldsEnd), 0);
  const auto* claimed = reinterpret_cast<const DEVMODEW*>(bytes.data());
  // Summed as size_t, so two large WORDs cannot wrap, and taken before the resize, which may move
  // the buffer claimed points into. With the usual layout the two fields end at byte 72: sizes 220
  // and 100 give 320 bytes, while 40 and 20 give 60 and an empty result.
  const size_t length = size_t{claimed->dmSize} + claimed->dmDriverExtra;
  if (length < kSizeFieldsEnd) return {};
  bytes.resize(length, 0);
  return bytes;
}

uint8_t Input::Byte() {
  return at_ < size_ ? data_[at_++] : 0;
}

uint16_t Input::Word() {
  // The low byte is read in its own statement because the operands of | have no fixed order. Bytes
  // 34 12 (hex) give 0x1234; a lone 34 gives 0x0034.
  uint16_t low = Byte();
  return static_cast<uint16_t>(low | (Byte() << 8));
}

uint32_t Input::Dword() {
  uint32_t low = Word();
  return low | (static_cast<uint32_t>(Word()) << 16);
}

std::vector<uint8_t> Input::Bytes(size_t size) {
  // at_ never passes size_, so the subtraction cannot wrap; asking for 65535 bytes with 10 left
  // gives those 10.
  size_t n = std::min(size, size_ - at_);
  std::vector<uint8_t> piece(data_ + at_, data_ + at_ + n);
  at_ += n;
  return piece;
}

}  // namespace quarten_fuzz
