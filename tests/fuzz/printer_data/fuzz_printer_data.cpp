// Fuzz target: the records the driver reads from the printer's data and the
// user's registry, which anyone with the printer (or the user) can write:
// custom paper sizes and the device's paper register, the first-use private
// settings, the pieces of the stored device settings (read behind the
// printer's own DEVMODE into a job's settings), the device's fixed settings,
// the shared and the user's watermarks with the user's watermark order, and
// the spooler's forms with the test that decides which of them are offered,
// and the spreadsheet switch (the printer's default and the user's value).
//
// The input is a run of pieces (quarten_fuzz::Input): a byte of flags, then
// the values, each written when its flag is set and missing otherwise, so
// that missing values are read too. What an input writes is rolled back
// before the entry returns.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/custom_paper.h"
#include "common/device_options.h"
#include "common/device_settings_data.h"
#include "common/devmode_reset.h"
#include "common/excel_job_ctrl.h"
#include "common/oemdev.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "render/core/phase_settings.h"
#include "render/core/private_settings.h"
#include "render/core/settings_copy.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

constexpr char16_t kVendor[] = u"Fuzz Vendor";
constexpr char16_t kDriver[] = u"Quarten Fuzz Driver";
constexpr int kMostWatermarks = 3;
constexpr int kMostOrderEntries = 3;

// The printer's own DEVMODE is this driver's, so that the device settings
// pieces behind it are read.
void StoreOwnDevMode(HANDLE printer) {
  auto devmode = std::make_unique<DMode_DriverDevMode>();
  std::memset(devmode.get(), 0, sizeof *devmode);
  devmode->dmPublic.dmSpecVersion = DMODE_SPEC_VERSION;
  devmode->dmPublic.dmDriverVersion = DMODE_DRIVER_VERSION;
  devmode->dmPublic.dmSize = DMODE_PUBLIC_SIZE;
  devmode->dmPublic.dmDriverExtra = DMODE_DRIVER_EXTRA;
  devmode->dwSignature = DMODE_SIGNATURE;
  DMode_CopyDefaultOemDev(&devmode->oemPrivate);
  Rdr_CompletePrivateSettings(&devmode->oemPrivate);
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return;
  reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pDevMode = &devmode->dmPublic;
  SetPrinterW(printer, 2, buffer.data(), 0);
}

HANDLE Printer() {
  static HANDLE printer = [] {
    HANDLE handle = quarten_fuzz::FuzzPrinter();
    StoreOwnDevMode(handle);
    return handle;
  }();
  return printer;
}

std::u16string UserKey() {
  std::u16string path;
  Cfg_BuildPrinterKeyPath(kVendor, kDriver, quarten_fuzz::FuzzPrinterName(), &path);
  return path;
}

// Values start absent: the last input's writes were rolled back.
void PrinterValue(bool write, const char16_t* name, const std::vector<uint8_t>& bytes) {
  if (write)
    SetPrinterDataW(Printer(), name, REG_BINARY, const_cast<LPBYTE>(bytes.data()),
                    static_cast<DWORD>(bytes.size()));
}

std::u16string Numbered(const char16_t* format, unsigned n) {
  WCHAR name[32];
  Plat_FormatW(name, 32, format, n);
  return name;
}

void WriteWatermarks(quarten_fuzz::Input& input, HKEY userKey) {
  const DWORD count = input.Dword();
  const std::vector<uint8_t> countBytes(reinterpret_cast<const uint8_t*>(&count),
                                        reinterpret_cast<const uint8_t*>(&count) + sizeof count);
  const int records = input.Byte() % (kMostWatermarks + 1);
  if (userKey) {
    RegSetValueExW(userKey, u"WMInfoCnt", 0, REG_BINARY, countBytes.data(), sizeof count);
  } else {
    PrinterValue(true, u"WMInfoCnt", countBytes);
  }
  for (int i = 1; i <= kMostWatermarks; ++i) {
    const std::u16string name = Numbered(u"WaterMark%u", static_cast<unsigned>(i));
    if (i > records) continue;
    const std::vector<uint8_t> record = input.Piece();
    if (userKey)
      RegSetValueExW(userKey, name.c_str(), 0, REG_BINARY, record.data(),
                     static_cast<DWORD>(record.size()));
    else
      PrinterValue(true, name.c_str(), record);
  }
}

void WriteDeviceSettingsPieces(quarten_fuzz::Input& input, bool write) {
  const DWORD pieces = write ? input.Byte() % (DMODE_DEVICE_SETTINGS_PIECES + 1) : 0;
  for (DWORD i = 1; i <= DMODE_DEVICE_SETTINGS_PIECES; ++i) {
    const std::u16string name = Numbered(u"Private DevMode%02u", i);
    PrinterValue(i <= pieces, name.c_str(), i <= pieces ? input.Piece() : std::vector<uint8_t>{});
  }
}

void ReadPapersAndSettings() {
  Cfg_CustomPaperData papers;
  Cfg_ReadCustomPaperData(Printer(), &papers);
  Cfg_DevicePaperData device;
  Cfg_ReadDevicePaperData(Printer(), &device);
  const int rows = Cfg_DevicePaperCount(&device);
  for (int i = 0; i < rows; ++i) {
    WCHAR name[19];
    Cfg_DevicePaperName(&device.Rows[i], name, 18);
  }
  Cfg_AddDevicePapersToCustomData(quarten_fuzz::ShippedConfig(), &papers, &device);

  Cfg_FormList forms;
  if (Cfg_ReadFormList(Printer(), &forms)) {
    for (DWORD i = 0; i < forms.Count; ++i) {
      int plain = 0;
      Cfg_FormFits(quarten_fuzz::ShippedConfig(), &papers, &forms.Forms[i], &plain);
    }
    Cfg_FreeFormList(&forms);
  }

  auto first = std::make_unique<OEMDEV>();
  DMode_ReadEasySetFirstOEMDev(Printer(), first.get());
  Cfg_FixSettingList fixed;
  if (Cfg_ReadFixSetting(Printer(), &fixed)) Cfg_FixSettingHasItem(&fixed, "ColorMode");

  auto work = std::make_unique<Udc_WorkDevMode>();
  Rdr_LoadDefaultSettings(work.get(), Printer(), quarten_fuzz::FuzzPrinterName());

  Ui_ReadDefaultExcelJobCtrl(Printer(), nullptr, quarten_fuzz::ShippedConfig());
  DWORD excel = 0;
  Ui_ReadExcelJobCtrl(Printer(), &excel, kVendor, quarten_fuzz::ShippedConfig());
}

void ReadWatermarks() {
  Tab_WatermarkRecord* shared = nullptr;
  Tab_WatermarkRecord* user = nullptr;
  Tab_WatermarkOrder* order = nullptr;
  const DWORD sharedCount = Wmk_ReadSharedWatermarks(Printer(), &shared);
  const DWORD userCount =
      Wmk_ReadUserWatermarks(kVendor, quarten_fuzz::FuzzPrinterName(), kDriver, &user);
  Wmk_BuildWatermarkOrder(kVendor, quarten_fuzz::FuzzPrinterName(), kDriver, shared, sharedCount,
                          user, userCount, &order);
  GlobalFree(order);
  GlobalFree(user);
  GlobalFree(shared);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Printer();
  quarten_fuzz::StateScope scope;
  quarten_fuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  PrinterValue(flags & 1, CFG_CUSTOM_PAPER_VALUE, input.Piece());
  PrinterValue(flags & 2, CFG_DEVICE_PAPER_VALUE, input.Piece());
  PrinterValue(flags & 4, DMODE_EASYSET_FIRST_VALUE, input.Piece());
  PrinterValue(flags & 8, u"DD-FixSetting", input.Piece());
  if (flags & 16) WriteWatermarks(input, nullptr);

  WriteDeviceSettingsPieces(input, flags & 128);

  const std::u16string userKey = UserKey();
  HKEY user = nullptr;
  if ((flags & 32) && Cfg_OpenUserRegKey(TRUE, userKey.c_str(), &user) == ERROR_SUCCESS) {
    WriteWatermarks(input, user);
    HKEY orderKey = nullptr;
    if (RegCreateKeyExW(user, u"WMOrder", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &orderKey,
                        nullptr) == ERROR_SUCCESS) {
      const int entries = input.Byte() % (kMostOrderEntries + 1);
      for (int i = 0; i < entries; ++i) {
        const std::vector<uint8_t> entry = input.Piece();
        RegSetValueExW(orderKey, Numbered(u"WMOrder%02u", static_cast<unsigned>(i)).c_str(), 0,
                       REG_BINARY, entry.data(), static_cast<DWORD>(entry.size()));
      }
      RegCloseKey(orderKey);
    }
    RegCloseKey(user);
  }

  // A form of the spooler: a name and its sizes in thousandths of a millimetre.
  std::u16string formName;
  if (flags & 64) {
    const std::vector<uint8_t> name = input.Piece();
    for (size_t i = 0; i + 1 < name.size(); i += 2)
      formName.push_back(static_cast<char16_t>(name[i] | (name[i + 1] << 8)));
    FORM_INFO_1W form{};
    form.pName = formName.data();
    form.Size = {static_cast<LONG>(input.Dword()), static_cast<LONG>(input.Dword())};
    form.ImageableArea = {static_cast<LONG>(input.Dword()), static_cast<LONG>(input.Dword()),
                          static_cast<LONG>(input.Dword()), static_cast<LONG>(input.Dword())};
    if (!AddFormW(Printer(), 1, reinterpret_cast<LPBYTE>(&form))) formName.clear();
  }

  // The spreadsheet switch: the printer's default, and the user's value in
  // the user's printer key; each written when its piece is not empty.
  const std::vector<uint8_t> excelDefault = input.Piece();
  PrinterValue(!excelDefault.empty(), u"DefaultExcelJobCtrl", excelDefault);
  const std::vector<uint8_t> excelUser = input.Piece();
  HKEY excelKey = nullptr;
  const bool excelWritten =
      !excelUser.empty() && Cfg_OpenUserRegKey(TRUE, userKey.c_str(), &excelKey) == ERROR_SUCCESS;
  if (excelWritten) {
    RegSetValueExW(excelKey, u"ExcelJobCtrl", 0, REG_BINARY, excelUser.data(),
                   static_cast<DWORD>(excelUser.size()));
    RegCloseKey(excelKey);
  }

  ReadPapersAndSettings();
  ReadWatermarks();
  return 0;
}
