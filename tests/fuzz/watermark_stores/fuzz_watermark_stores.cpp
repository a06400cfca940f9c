// Fuzz target: the watermark stores as a property sheet reads and writes
// them. The shared list (printer data), the user's list and the user's
// order (the user's printer key) are written from the input, with counts
// and records of any size; the sheet then loads its lists, stores them
// back and loads them again, and what it loads the second time must be
// what it stored.
//
// The input is a run of pieces (quarten_fuzz::Input): a byte of flags, the
// shared count and records, the user count and records, then the order
// entries. What the input and the sheet store is rolled back before the
// entry returns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/sheet_record.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/stores/watermark/watermark_stores.h"

namespace {

constexpr int kMostRecords = 4;
constexpr int kMostOrderEntries = 6;

std::u16string UserKeyPath() {
  WCHAR driver[MAX_PATH + 1] = {};
  Ui_GetDriverName(quarten_fuzz::FuzzPrinter(), driver, MAX_PATH + 1);
  std::u16string path;
  Cfg_BuildPrinterKeyPath(Cfg_GetMakerName(), driver, quarten_fuzz::FuzzPrinterName(), &path);
  return path;
}

std::u16string Numbered(const char16_t* format, unsigned n) {
  WCHAR name[32];
  Plat_FormatW(name, 32, format, n);
  return name;
}

struct Lists {
  std::vector<uint8_t> shared, user, order;
  bool operator==(const Lists&) const = default;
};

Lists Copy(const Ui_PageState& state) {
  auto bytes = [](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return p ? std::vector<uint8_t>(b, b + n) : std::vector<uint8_t>{};
  };
  return {bytes(state.pSharedWatermarks, state.nSharedWatermarks * sizeof(Tab_WatermarkRecord)),
          bytes(state.pUserWatermarks, state.nUserWatermarks * sizeof(Tab_WatermarkRecord)),
          bytes(state.pWatermarkOrder, state.nWatermarkOrder * sizeof(Tab_WatermarkOrder))};
}

// One sheet for the process: a fresh sheet record is 360 KB to allocate
// and zero-fill on every input. Each input gets it back as it was built
// (the record holds no pointers but to itself), so nothing carries over.
quarten_test::SheetSession& FreshSheet(HANDLE printer) {
  static auto* sheet = new quarten_test::SheetSession(printer);
  static const std::vector<uint8_t> built = [] {
    const auto* bytes = reinterpret_cast<const uint8_t*>(sheet->get());
    return std::vector<uint8_t>(bytes, bytes + sizeof(Udc_Session));
  }();
  std::memcpy(static_cast<void*>(sheet->get()), built.data(), built.size());
  return *sheet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quarten_fuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  HANDLE printer = quarten_fuzz::FuzzPrinter();
  quarten_fuzz::StateScope scope;
  const std::u16string userPath = UserKeyPath();
  HKEY user = nullptr;
  Cfg_OpenUserRegKey(TRUE, userPath.c_str(), &user);
  HKEY order = nullptr;
  Cfg_OpenUserRegKey(TRUE, (userPath + u"\\WMOrder").c_str(), &order);

  // The shared list, then the user's: a count (any bytes) and records.
  for (int list = 0; list < 2; ++list) {
    const std::vector<uint8_t> count = input.Bytes(flags & 1 ? 4 : input.Byte() % 8);
    const int records = input.Byte() % (kMostRecords + 1);
    if (list == 0)
      SetPrinterDataW(printer, u"WMInfoCnt", REG_DWORD, const_cast<uint8_t*>(count.data()),
                      static_cast<DWORD>(count.size()));
    else
      RegSetValueExW(user, u"WMInfoCnt", 0, REG_DWORD, count.data(),
                     static_cast<DWORD>(count.size()));
    for (int i = 1; i <= records; ++i) {
      // Most records are whole; flag 2 lets the input choose every size.
      std::vector<uint8_t> record =
          flags & 2 ? input.Piece() : input.Bytes(sizeof(Tab_WatermarkRecord));
      if (!(flags & 2)) record.resize(sizeof(Tab_WatermarkRecord));
      const std::u16string name = Numbered(u"WaterMark%u", static_cast<unsigned>(i));
      if (list == 0)
        SetPrinterDataW(printer, name.c_str(), REG_BINARY, record.data(),
                        static_cast<DWORD>(record.size()));
      else
        RegSetValueExW(user, name.c_str(), 0, REG_BINARY, record.data(),
                       static_cast<DWORD>(record.size()));
    }
  }
  const int entries = input.Byte() % (kMostOrderEntries + 1);
  for (int i = 0; i < entries; ++i) {
    std::vector<uint8_t> entry =
        flags & 4 ? input.Piece() : input.Bytes(sizeof(Tab_WatermarkOrder));
    RegSetValueExW(order, Numbered(u"WMOrder%02u", static_cast<unsigned>(i)).c_str(), 0, REG_BINARY,
                   entry.data(), static_cast<DWORD>(entry.size()));
  }

  quarten_test::SheetSession& sheet = FreshSheet(printer);
  Tab_LoadSheetWatermarkLists(sheet.context());
  const Lists loaded = Copy(sheet.state());
  if (!Tab_SaveSheetWatermarkLists(sheet.context())) std::abort();
  Tab_LoadSheetWatermarkLists(sheet.context());
  // What the sheet stored reads back as it was.
  if (!(Copy(sheet.state()) == loaded)) std::abort();
  Tab_FreeSheetWatermarkLists(sheet.context());
  RegCloseKey(order);
  RegCloseKey(user);
  return 0;
}
