/*
 * Sets up a printer and a loaded driver library for each test, and provides the calls that store
 * settings and enable records on that printer. SetUp builds the driver folder, loads the library
 * from it, adds and opens the printer, and last acquires the configuration. TearDown undoes this
 * and checks that no configuration reference is left. StoreSettings and Enable both work through
 * the printer handle that SetUp opened.
 */
#include "tests/render/core/pdev/pdev_fixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "common/devmode_reset.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "render/core/ddi_entries.h"
#include "render/device/render_config.h"
#include "tests/support/test_printer.h"

namespace pdev_test {

// The result is already sealed, so it is valid as it stands. The default private settings have to
// be copied before the seal, which is computed over them.
std::unique_ptr<DMode_DriverDevMode> MakeDevMode() {
  auto devmode = std::make_unique<DMode_DriverDevMode>();
  std::memset(devmode.get(), 0, sizeof *devmode);
  DEVMODEW& pub = devmode->dmPublic;
  pub.dmSpecVersion = DMODE_SPEC_VERSION;
  pub.dmDriverVersion = DMODE_DRIVER_VERSION;
  pub.dmSize = DMODE_PUBLIC_SIZE;
  pub.dmDriverExtra = DMODE_DRIVER_EXTRA;
  DMode_CopyDefaultOemDev(&devmode->oemPrivate);
  devmode->dwSignature = DMODE_SIGNATURE;
  Seal(devmode.get());
  return devmode;
}

// Needed after each change to the private part. Some tests leave it out on purpose to get a
// DEVMODE that fails its checksum.
void Seal(DMode_DriverDevMode* devmode) {
  DMode_StoreChecksum(&devmode->oemPrivate);
}

namespace {

// Puts a file into the folder: a hard link where the file system allows it,
// else a copy. Not a symbolic link: the platform opens no file through one.
void PlaceFile(const std::string& source, const std::string& target) {
  // A hard link shares its data with the build's own file, so a test must not write to a placed
  // file. The link fails across file systems, for example, and the copy below takes over.
  if (link(source.c_str(), target.c_str()) == 0) return;
  std::ifstream in(source, std::ios::binary);
  std::ofstream out(target, std::ios::binary);
  out << in.rdbuf();
}

// The test's own driver folder holding the build's driver files.
std::string MakeDriverFolder(const std::string& root) {
  std::string folder = root + "/driver";
  mkdir(folder.c_str(), 0755);
  const std::string source = quarten_test::DriverDir();
  // If the source folder cannot be opened, nothing is placed, and SetUp then stops at loading the
  // library.
  if (DIR* dir = opendir(source.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      PlaceFile(source + "/" + name, folder + "/" + name);
    }
    closedir(dir);
  }
  return folder;
}

}  // namespace

void PdevTest::SetUp() {
  StateRootTest::SetUp();
  // Clears spooler faults that an earlier test may have left, before the printer is added.
  Plat_ResetSpoolerControls();
  const std::string folder = MakeDriverFolder(root());
  uicore_ = LoadLibraryW(quarten_test::W(folder + "/QUARTENC.DLL").c_str());
  ASSERT_NE(uicore_, nullptr) << GetLastError();
  Rdr_SetModuleInstance(uicore_);

  HANDLE added = quarten_test::AddTestPrinter(
      {.name = kPrinter, .port = kPort, .address = u"127.4.5.6", .driver = kDriver});
  ASSERT_NE(added, nullptr);
  ClosePrinter(added);
  ASSERT_TRUE(Plat_SetPrinterDriverDir(kPrinter, folder.c_str()));
  // Full access is requested because SetPrinterW and SetPrinterDataW in StoreSettings change the
  // printer through this handle.
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(kPrinter, &printer_, &defaults)) << GetLastError();
  // The library's own reference, as process attach holds it.
  ASSERT_EQ(Rdr_AcquireConfig(), 1);
}

// TearDown also runs when SetUp stopped halfway, hence the null checks. The fixture gives back its
// own reference first, so a count above 0 means a test did not disable its record. The module
// instance is cleared before the library is freed, so the core keeps no stale handle.
void PdevTest::TearDown() {
  if (Rdr_GetConfig() != nullptr) Rdr_ReleaseConfig();
  EXPECT_EQ(Rdr_GetConfigRefCount(), 0) << "a record was left enabled";
  if (printer_ != nullptr) ClosePrinter(printer_);
  Rdr_SetModuleInstance(nullptr);
  if (uicore_ != nullptr) FreeLibrary(uicore_);
  Plat_ClearHidden();
  Plat_ResetSpoolerControls();
  StateRootTest::TearDown();
}

void PdevTest::StoreSettings(const DMode_DriverDevMode& devmode, const DMode_DeviceSettings& device,
                             DWORD shortBy) {
  PRINTER_INFO_2W* info = nullptr;
  DWORD needed = 0;
  // This first call is expected to fail: it only reports the buffer size needed.
  GetPrinterW(printer_, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterW(printer_, 2, buffer.data(), needed, &needed)) << GetLastError();
  info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  // Only the DEVMODE pointer is replaced; the other printer fields are written back as they were
  // read.
  info->pDevMode = const_cast<DEVMODEW*>(&devmode.dmPublic);
  ASSERT_TRUE(SetPrinterW(printer_, 2, buffer.data(), 0)) << GetLastError();
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&device);
  for (DWORD piece = 0; piece < 8; ++piece) {
    WCHAR name[32];
    std::u16string text =
        u"Private DevMode0" + std::u16string(1, static_cast<char16_t>(u'1' + piece));
    std::memcpy(name, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    // Seven pieces of 1024 bytes and one of 932 make 8100 bytes in total. A shortBy of 4 stores
    // 928 bytes in the last piece; it must not exceed 932, or the unsigned size would wrap.
    DWORD size = piece < 7 ? 1024 : 932 - shortBy;
    ASSERT_EQ(SetPrinterDataW(printer_, name, REG_BINARY, bytes + piece * 1024, size),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
}

Rdr_Pdev* PdevTest::Enable(const DEVMODEW* devmode, CapsBuffers* buffers, ULONG capsSize,
                           ULONG infoSize) {
  CapsBuffers local;
  CapsBuffers* b = buffers != nullptr ? buffers : &local;
  // Clears out old contents even when the caller passes its own buffers, so anything to be read
  // from them must come from this call.
  std::memset(b, 0xCD, sizeof *b);
  // Made-up non-null handles, never used as surfaces. They let the check below see that a
  // successful enable sets all four to null.
  HSURF patterns[4] = {reinterpret_cast<HSURF>(1), reinterpret_cast<HSURF>(2),
                       reinterpret_cast<HSURF>(3), reinterpret_cast<HSURF>(4)};
  std::u16string port = kPort, name = kPrinter;
  DHPDEV pdev = DrvEnablePDEV(const_cast<DEVMODEW*>(devmode), port.data(), 4, patterns, capsSize,
                              reinterpret_cast<ULONG*>(b->caps), infoSize,
                              reinterpret_cast<DEVINFO*>(b->info), nullptr, name.data(), printer_);
  if (pdev != nullptr) {
    for (HSURF pattern : patterns) EXPECT_EQ(pattern, nullptr);
  }
  return static_cast<Rdr_Pdev*>(pdev);
}

// The fixture owns the surface, so the pointer stays valid until the test object is destroyed.
// Holding each one by unique_ptr keeps its address fixed while the vector grows.
SURFOBJ* PdevTest::SurfaceOf(Rdr_Pdev* pdev) {
  surfaces_.push_back(std::make_unique<SURFOBJ>());
  surfaces_.back()->dhpdev = pdev;
  return surfaces_.back().get();
}

std::vector<uint8_t> JobFileBytes(DWORD job) {
  char path[1024];
  if (!Plat_GetJobFile(job, path, sizeof path)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace pdev_test
