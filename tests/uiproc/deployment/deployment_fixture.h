// The deployment tests' printer and library: a printer of the shipped
// driver with its device settings in printer data, QUARTENU.DLL loaded as
// a deployment tool loads it, its exports bound by name, and readers of
// the DEVMODEs the exports store.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/device_settings_data.h"
#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "common/oemdev.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"

namespace deployment_test {

// Gives each test an open printer, the loaded library and its exports as typed function pointers,
// and takes all of it down again. A test calls an export with a printer name and a file path, then
// reads back through the spooler what was stored at level 8 or 9. The private record inside a
// DEVMODE is located by the library's own findOemDev, so the settings helpers work only between
// SetUp, which binds it, and TearDown, which unloads the library.
inline constexpr char kPrinter[] = "Office MFP";
// The same name in wide characters: the exports take narrow strings, the printer helpers wide
// ones, so the two spellings must stay equal.
inline constexpr char16_t kPrinterW[] = u"Office MFP";
inline constexpr char kOtherPrinter[] = "Back Office MFP";
inline constexpr char16_t kOtherPrinterW[] = u"Back Office MFP";

using Export = int(WINAPI*)(LPCSTR, LPCSTR);
using ErrorText = LPCSTR(WINAPI*)(int);
using FindOemDev = OEMDEV*(WINAPI*)(DEVMODEW*);

// Binary mode keeps CR LF and zero bytes as they are on disk. A file that cannot be opened reads
// as an empty string.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class DeploymentTest : public quarten_test::StateRootTest {
 public:
  void SetUp() override {
    StateRootTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({.name = kPrinterW});
    ASSERT_NE(printer_, nullptr);
    StoreDeviceSettings(printer_);
    library_ = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
    ASSERT_NE(library_, nullptr);
    settingExport = Bind<Export>("SPRINST_SettingExport");
    settingImport = Bind<Export>("SPRINST_SettingImport");
    defaultSetting = Bind<Export>("SPRINST_DefaultSetting");
    fixSetting = Bind<Export>("SPRINST_FixSetting");
    personalInfoImport = Bind<Export>("SPRINST_PersonalInfoImport");
    errorText = Bind<ErrorText>("SPRINST_GetErrorMsg");
    findOemDev = Bind<FindOemDev>("FindOEMDevPtr");
  }
  void TearDown() override {
    Plat_ResetSpoolerControls();
    // TearDown runs even after a failed ASSERT has ended SetUp early, so the library and the
    // printer may still be null here.
    if (library_) FreeLibrary(library_);
    for (HANDLE printer : printers_) ClosePrinter(printer);
    if (printer_) ClosePrinter(printer_);
    StateRootTest::TearDown();
  }

  template <typename Fn>
  Fn Bind(const char* name) {
    // EXPECT rather than ASSERT, so one missing export is reported by name and the others are
    // still bound.
    auto fn = reinterpret_cast<Fn>(GetProcAddress(library_, name));
    EXPECT_NE(fn, nullptr) << name;
    return fn;
  }

  // A second printer of the same driver on the same port.
  HANDLE AddOtherPrinter() {
    HANDLE printer = quarten_test::AddTestPrinterOnly({.name = kOtherPrinterW});
    if (printer) {
      // From here TearDown closes the handle; the test must not. A null return means the printer
      // could not be added.
      printers_.push_back(printer);
      StoreDeviceSettings(printer);
    }
    return printer;
  }

  // Device settings as an installed printer has them.
  static void StoreDeviceSettings(HANDLE printer) {
    DMode_DeviceSettings settings{};
    // A failed ASSERT leaves only this function: the test is marked as failed, but the caller goes
    // on.
    ASSERT_TRUE(DMode_ResetDeviceSettings(&settings));
    ASSERT_TRUE(
        DMode_WriteDeviceSettingsData(printer, &settings, DMODE_DEVICE_SETTINGS_PIECE_SIZE));
  }

  // The DEVMODE stored at level 8 or 9; empty when none.
  static std::vector<BYTE> StoredDevMode(HANDLE printer, DWORD level) {
    DWORD needed = 0;
    // Asked without a buffer only to learn the size, so the result is ignored; needed stays 0 when
    // there is nothing to read.
    GetPrinterW(printer, level, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (!needed || !GetPrinterW(printer, level, buffer.data(), needed, &needed)) return {};
    const DEVMODEW* devmode = level == 8
                                  ? reinterpret_cast<PRINTER_INFO_8W*>(buffer.data())->pDevMode
                                  : reinterpret_cast<PRINTER_INFO_9W*>(buffer.data())->pDevMode;
    if (!devmode) return {};
    const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
    // The public part and the driver's private part lie one after the other. They are copied
    // because devmode points into buffer, which ends with this call.
    return std::vector<BYTE>(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
  }
  // Its private settings; a zeroed record when there is none.
  OEMDEV StoredSettings(HANDLE printer, DWORD level) {
    std::vector<BYTE> devmode = StoredDevMode(printer, level);
    OEMDEV settings{};
    if (devmode.empty()) return settings;
    // found points into the devmode vector, so the record is copied out before that vector goes.
    const OEMDEV* found = findOemDev(reinterpret_cast<DEVMODEW*>(devmode.data()));
    if (found) std::memcpy(&settings, found, sizeof settings);
    return settings;
  }
  // Stores settings as the user's DEVMODE (level 9), starting from the
  // driver's DEVMODE.
  void StoreUserSettings(HANDLE printer, const OEMDEV& settings) {
    std::vector<BYTE> devmode(DMODE_DRIVER_DEVMODE_SIZE);
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer, nullptr, dm, nullptr, DM_OUT_BUFFER), IDOK);
    OEMDEV* own = findOemDev(dm);
    ASSERT_NE(own, nullptr);
    *own = settings;
    // The assignment also brought the checksum of the caller's record, so it is computed again,
    // and only after the copy.
    DMode_StoreChecksum(own);
    PRINTER_INFO_9W info = {dm};
    ASSERT_TRUE(SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&info), 0));
  }
  // What the driver answers when it is given no input DEVMODE: the settings in force for this
  // user. Without a private record the result is all zeros.
  OEMDEV CurrentSettings(HANDLE printer) {
    std::vector<BYTE> devmode(DMODE_DRIVER_DEVMODE_SIZE);
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer, nullptr, dm, nullptr, DM_OUT_BUFFER), IDOK);
    OEMDEV settings{};
    if (const OEMDEV* own = findOemDev(dm)) settings = *own;
    return settings;
  }

  std::string PathOf(const char* name) const { return root() + "/" + name; }

  HANDLE printer_ = nullptr;
  std::vector<HANDLE> printers_;
  // The function pointers below point into this library and are dead once TearDown has freed it.
  HMODULE library_ = nullptr;
  Export settingExport = nullptr;
  Export settingImport = nullptr;
  Export defaultSetting = nullptr;
  Export fixSetting = nullptr;
  Export personalInfoImport = nullptr;
  ErrorText errorText = nullptr;
  FindOemDev findOemDev = nullptr;
};

}  // namespace deployment_test
