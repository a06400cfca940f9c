// Fuzz target: the stored Easy Set presets, which the sheet reads back
// from printer data (shared) and from the user's printer key (private).
// The input gives the chunk count value, the chunks and the user's order
// rows; both scopes are loaded from them, ordered, and every preset that
// loads is read into the private settings with restore flags from the
// input, as applying it does, and written back with its header rewritten.
//
// The input is a run of pieces (quarten_fuzz::Input): a byte of flags, the
// 4-byte chunk count, a byte with the number of chunks and the chunks, a
// byte with the number of order rows and the rows (UTF-16 text).
// What an input writes is rolled back before the entry returns.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "common/devmode_reset.h"
#include "common/printer_names.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/preset_store.h"
#include "uiproc/easyset/section_drivers.h"
#include "uiproc/framework/loaded_config.h"

namespace {

constexpr unsigned kMostChunks = 6;
constexpr unsigned kMostOrderRows = 8;

HANDLE Printer() {
  static HANDLE printer = [] {
    quarten_fuzz::StateRoot();
    Ui_SetLoadedConfig(Kpd_BuildDeviceConfig(nullptr), nullptr);
    HANDLE handle = quarten_fuzz::FuzzPrinter();
    return handle;
  }();
  return printer;
}

std::u16string Driver() {
  WCHAR driver[MAX_PATH + 1] = {};
  Ui_GetDriverName(Printer(), driver, MAX_PATH + 1);
  return driver;
}

HKEY UserKey() {
  std::u16string path;
  Cfg_BuildPrinterKeyPath(Cfg_GetMakerName(), Driver().c_str(), quarten_fuzz::FuzzPrinterName(),
                          &path);
  HKEY key = nullptr;
  Cfg_OpenUserRegKey(TRUE, path.c_str(), &key);
  return key;
}

std::u16string Numbered(const char16_t* prefix, const char* format, unsigned n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, format, n);
  std::u16string name = prefix;
  for (const char* c = digits; *c; ++c) name += static_cast<char16_t>(*c);
  return name;
}

struct ListDeleter {
  void operator()(EasySet_PresetList* list) const { EasySet_FreePresetList(list); }
};

// Reads each preset as applying it does, and rewrites its header.
void ReadPresets(EasySet_PresetList* list, uint8_t flags) {
  auto settings = std::make_unique<OEMDEV>();
  for (EasySet_Preset* e = EasySet_FirstPreset(list); e; e = EasySet_NextPreset(e)) {
    DMode_CopyDefaultOemDev(settings.get());
    for (int i = 0; i < SETFILE_RESTORE_FLAG_COUNT; ++i)
      e->Header.RestoreFlags[i] = (flags >> i) & 1;
    SetFile_FreeRecord(SetFile_ParsePresetBlob(Printer(), e, settings.get()));
  }
  EasySet_Preset* copy = EasySet_CopyPreset(EasySet_FirstPreset(list));
  if (!copy) return;
  EasySet_Preset* rewritten = EasySet_RewritePresetHeader(copy);
  EasySet_FreePreset(rewritten ? rewritten : copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HANDLE printer = Printer();
  if (!printer) return 0;
  quarten_fuzz::StateScope scope;
  quarten_fuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  const uint32_t count = input.Dword();
  const unsigned chunks = input.Byte() % (kMostChunks + 1);
  std::vector<std::vector<uint8_t>> pieces;
  for (unsigned n = 0; n < chunks; ++n) pieces.push_back(input.Piece());
  const unsigned rows = input.Byte() % (kMostOrderRows + 1);
  std::vector<std::vector<uint8_t>> order;
  for (unsigned n = 0; n < rows; ++n) order.push_back(input.Piece());

  HKEY key = UserKey();
  SetPrinterDataW(printer, EASYSET_DATA_COUNT_VALUE, REG_DWORD,
                  reinterpret_cast<const BYTE*>(&count), sizeof count);
  RegSetValueExW(key, EASYSET_DATA_COUNT_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                 sizeof count);
  for (unsigned n = 0; n < chunks; ++n) {
    const std::u16string name = Numbered(u"EasySetData", "%04u", n + 1);
    const auto bytes = static_cast<DWORD>(pieces[n].size());
    SetPrinterDataW(printer, name.c_str(), REG_BINARY, pieces[n].data(), bytes);
    RegSetValueExW(key, name.c_str(), 0, REG_BINARY, pieces[n].data(), bytes);
  }
  RegSetValueExW(key, EASYSET_ORDER_COUNT_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&rows),
                 sizeof rows);
  for (unsigned n = 0; n < rows; ++n)
    RegSetValueExW(key, Numbered(u"EasySetOrder", "%02u", n + 1).c_str(), 0, REG_SZ,
                   order[n].data(), static_cast<DWORD>(order[n].size()));

  std::unique_ptr<EasySet_PresetList, ListDeleter> list(EasySet_NewPresetList());
  if (list) {
    const std::u16string driver = Driver();
    EasySet_LoadSharedPresets(list.get(), printer);
    EasySet_LoadPrivatePresets(Cfg_GetMakerName(), driver.c_str(), quarten_fuzz::FuzzPrinterName(),
                               list.get());
    auto orderList = std::make_unique<EasySet_OrderList>();
    if (EasySet_ReadOrderList(Cfg_GetMakerName(), driver.c_str(), quarten_fuzz::FuzzPrinterName(),
                              orderList.get()))
      EasySet_ApplyOrderList(orderList.get(), list.get());
    EasySet_SelectPresetByIndex(list.get(), flags % 4);
    ReadPresets(list.get(), flags);
  }

  // What was written goes with the rolled-back scope.
  RegCloseKey(key);
  return 0;
}
