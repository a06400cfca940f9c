// Fixture of the user-interface core tests: a fresh state root with one
// printer of this driver on a network port, a driver folder of the test's
// own holding the built deliverables (and, when a test asks, a model file
// of its own), and the real QUARTENC.DLL loaded from it with its exports.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_records.h"
#include "platform/win_ddiui.h"
#include "platform/win_devmode.h"
#include "tests/support/state_root.h"

namespace uicore_test {

inline constexpr char16_t kPrinter[] = u"Office MFP";
inline constexpr char16_t kPort[] = u"IP_127.4.5.6";
inline constexpr char16_t kAddress[] = u"127.4.5.6";
inline constexpr char16_t kDriver[] = u"Quarten PCL XL";
inline constexpr char16_t kMaker[] = u"ZEPHRA LUMERIS";
// The per-user key of the printer under HKEY_CURRENT_USER.
inline constexpr char16_t kUserKey[] = u"Software\\ZEPHRA LUMERIS\\Quarten PCL XL\\Office MFP";

// The model's source with every include expanded, as the build compiles it.
std::string ModelSource();
// Replaces the first occurrence of `from` in source (the test fails when
// there is none).
void Replace(std::string* source, const std::string& from, const std::string& to);

// The driver's exports.
struct CoreExports {
  BOOL(WINAPI* ResetSelf)(Udc_WorkDevMode*, HANDLE, LPCWSTR);
  BOOL(WINAPI* ConvertDevMode)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD);
  DWORD(WINAPI* DeviceCapabilities)(HANDLE, LPWSTR, WORD, LPVOID, DEVMODEW*);
  LONG(WINAPI* DocumentProperties)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD);
  LONG(WINAPI* AdvancedDocumentProperties)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*);
  LONG(WINAPI* DocumentPropertySheets)(PPROPSHEETUI_INFO, LPARAM);
  LONG(WINAPI* DevicePropertySheets)(PPROPSHEETUI_INFO, LPARAM);
  BOOL(WINAPI* PrinterProperties)(HWND, HANDLE);
  BOOL(WINAPI* PrinterEvent)(LPWSTR, int, DWORD, LPARAM);
  BOOL(WINAPI* UpgradePrinter)(DWORD, LPBYTE);
  int(WINAPI* PrinterEventInitialize)(LPWSTR);
  BOOL(WINAPI* DevQueryPrint)(HANDLE, DEVMODEW*, DWORD*);
  BOOL(WINAPI* DevQueryPrintEx)(PDEVQUERYPRINT_INFO);
  BOOL(WINAPI* QueryColorProfile)(HANDLE, DEVMODEW*, ULONG, LPVOID, ULONG*, ULONG*);
  ULONG(WINAPI* SetChildInfo)(ULONG_PTR);
};

class UicoreTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& folder() const { return folder_; }
  HANDLE printer() const { return printer_; }
  std::u16string printerName() const { return kPrinter; }
  LPWSTR name() { return name_.data(); }

  // A model of the test's own in the driver folder (before Load).
  void UseModel(const std::string& source);
  // Loads QUARTENC.DLL from the driver folder (attach runs) and binds its
  // exports.
  void Load();
  // Frees it (detach runs): the next Load is as a new process's.
  void Unload();
  const CoreExports& core() const { return core_; }

  // The driver's default DEVMODE (CDM_DRIVER_DEFAULT).
  std::unique_ptr<DMode_DriverDevMode> DriverDefault();
  // CDM_CONVERT of input into a new DEVMODE.
  std::unique_ptr<DMode_DriverDevMode> Convert(const DEVMODEW* input);
  // The printer's stored settings: a DEVMODE and the eight device-settings
  // pieces.
  void StoreSettings(const DMode_DriverDevMode& devmode, const DMode_DeviceSettings& device);
  // The printer's stored DEVMODE as GetPrinterW level 2 answers it (empty
  // when it has none).
  std::vector<BYTE> StoredDevMode();
  // A printer-data value's bytes and type; false when missing.
  bool ReadData(const char16_t* value, std::vector<BYTE>* bytes, DWORD* type = nullptr);

 private:
  std::string folder_;
  HANDLE printer_ = nullptr;
  HMODULE core_module_ = nullptr;
  CoreExports core_{};
  std::u16string name_ = kPrinter;
};

// The 32-bit sum of the first 2,851 dwords of the private part, computed
// here from the bytes.
DWORD ChecksumOf(const OEMDEV& oemdev);

}  // namespace uicore_test
