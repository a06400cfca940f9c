// Helpers of the preset tests: a state root with a printer and the model's
// default configuration, preset entries built from settings texts, owned
// lists and records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/section_drivers.h"
#include "uiproc/framework/loaded_config.h"

namespace preset_test {

using quarten_test::U8;
using quarten_test::W;

struct ListDeleter {
  void operator()(EasySet_PresetList* list) const { EasySet_FreePresetList(list); }
};
using ListPtr = std::unique_ptr<EasySet_PresetList, ListDeleter>;
struct RecordDeleter {
  void operator()(EasySet_Record* record) const { SetFile_FreeRecord(record); }
};
using RecordPtr = std::unique_ptr<EasySet_Record, RecordDeleter>;

// A copy of a field of a packed record, which the test macros may not bind
// to by reference.
template <typename T>
T V(T value) {
  return value;
}

inline ListPtr NewList() {
  return ListPtr(EasySet_NewPresetList());
}

// A zero-filled record as the drivers hand them out.
inline RecordPtr NewRecord() {
  return RecordPtr(static_cast<EasySet_Record*>(GlobalAlloc(GPTR, sizeof(EasySet_Record))));
}

inline void PutName(SetFile_Header* header, const std::u16string& name) {
  std::u16string padded = name;
  padded.resize(32, u'\0');
  std::memcpy(reinterpret_cast<BYTE*>(header) + offsetof(SetFile_Header, Name), padded.data(),
              32 * sizeof(char16_t));
}

inline std::string HeaderName(const SetFile_Header& header) {
  std::u16string name(32, u'\0');
  std::memcpy(name.data(), reinterpret_cast<const BYTE*>(&header) + offsetof(SetFile_Header, Name),
              32 * sizeof(char16_t));
  return U8(name.c_str());
}
inline std::string NameOf(const EasySet_Preset* entry) {
  return HeaderName(entry->Header);
}

// An unlinked entry of that name whose text is the given settings text.
inline EasySet_Preset* MakePreset(const std::u16string& name, const std::u16string& text) {
  const auto bytes = static_cast<DWORD>(text.size() * sizeof(char16_t));
  EasySet_Preset* entry = EasySet_AllocPreset(bytes);
  std::memcpy(entry->Header.Magic, "ZLES", 4);
  entry->Header.Version = 1;
  PutName(&entry->Header, name);
  entry->Header.TextSize = bytes;
  std::memcpy(entry->pText, text.data(), bytes);
  return entry;
}

// The names of the list's entries with their scopes: "0:Default 1:Mine".
inline std::string Names(const EasySet_PresetList* list) {
  std::string out;
  for (const EasySet_Preset* e = EasySet_FirstPreset(list); e; e = EasySet_NextPreset(e)) {
    if (!out.empty()) out += ' ';
    out += std::to_string(e->Scope) + ":" + NameOf(e);
  }
  return out;
}

// A state root, a printer with a driver of that name and the model's
// default configuration.
class PresetTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    Cfg_DeviceConfig* config = Kpd_BuildDeviceConfig(nullptr);
    ASSERT_NE(config, nullptr);
    config_ = config;
    Ui_SetLoadedConfig(config, nullptr);
    printer_ = quarten_test::OpenTestPrinter({.name = printerName_, .driver = driverName_});
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    Ui_FreeLoadedConfig();
    StateRootTest::TearDown();
  }

  std::u16string printerName_ = u"Office MFP";
  std::u16string driverName_ = u"Quarten PCL XL";
  Cfg_DeviceConfig* config_ = nullptr;
  HANDLE printer_ = nullptr;
};

}  // namespace preset_test
