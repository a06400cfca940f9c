// The shipped model loaded as the library's own (configuration record and
// device option list), and the constraint items built from it.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/kpd_reader.h"
#include "platform/win_memory.h"
#include "platform/win_user.h"
#include "tests/support/state_root.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"

namespace quarten_test {

inline std::string Narrow(const WCHAR* text, size_t limit = CST_KEYWORD_CHARS) {
  std::string out;
  for (size_t i = 0; i < limit && text[i]; ++i) out += static_cast<char>(text[i]);
  return out;
}

// A page window: visible, its page context in DWL_USER (none for null)
// and its dialog id in GWL_ID, as a sheet gives them to its pages.
inline HWND MakeConstraintPage(const void* context, int dialogId) {
  static const ATOM registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.cbWndExtra = 64;
    wc.lpszClassName = u"CstTestPage";
    return RegisterClassExW(&wc);
  }();
  (void)registered;
  HWND page = CreateWindowExW(0, u"CstTestPage", u"", WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
  if (!page) return nullptr;
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  SetWindowLongPtrW(page, GWLP_ID, dialogId);
  return page;
}

// A child control of a page.
inline HWND MakeControl(HWND page, LPCWSTR windowClass, int id, DWORD style = 0) {
  return CreateWindowExW(0, windowClass, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 50, 20, page,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// The string pools and the hint table a pass reads, made and freed around
// a test.
inline void AllocPassPools() {
  Ui_AllocMessagePool();
  Ui_AllocChangeMessagePool();
  Ui_AllocConstraintMessagePool();
  Ui_AllocHintPool();
  Ui_AllocHintTable();
}
inline void FreePassPools() {
  Ui_FreeHintTable();
  Ui_FreeHintPool();
  Ui_FreeConstraintMessagePool();
  Ui_FreeChangeMessagePool();
  Ui_FreeMessagePool();
}
// A marker text in a slot of a pool.
inline void SetPoolSlot(HGLOBAL pool, int slot, const std::u16string& text) {
  auto* base = static_cast<WCHAR*>(GlobalLock(pool));
  ASSERT_NE(base, nullptr);
  WCHAR* at = base + static_cast<size_t>(slot) * UI_POOL_SLOT_CHARS;
  std::memset(at, 0, UI_POOL_SLOT_CHARS * sizeof(WCHAR));
  std::memcpy(at, text.data(), text.size() * sizeof(WCHAR));
  GlobalUnlock(pool);
}

class ConstraintTest : public StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    Kpd_File* file = Kpd_OpenFileW(DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    config_ = Kpd_BuildDeviceConfig(file);
    ASSERT_NE(config_, nullptr);
    defaults_ = std::make_unique<DMode_DeviceOptionBlock>();
    options_ = Kpd_BuildDeviceOptionList(file, config_, defaults_.get());
    Kpd_CloseFile(file);
    Ui_SetLoadedConfig(config_, options_);
  }

  void TearDown() override {
    Cst_SetItems(nullptr);
    Cst_FreeGlobal(items_);
    items_ = nullptr;
    Ui_FreeLoadedConfig();
    StateRootTest::TearDown();
  }

  // Builds the items from the shipped table and makes them the library's.
  Cst_Item* Build(const Cfg_DeviceOptionRow* options = nullptr, bool modelOptions = true) {
    Cst_SetItems(nullptr);
    Cst_FreeGlobal(items_);
    items_ = Cst_BuildItems(Cst_GetControlItemTable(), modelOptions ? options_ : options);
    Cst_SetItems(items_);
    return items_;
  }

  // The first item of a feature; -1 when none.
  int Find(const char* feature) const {
    for (int i = 0; items_ && !Cst_ItemIsEnd(&items_[i]); ++i)
      if (Narrow(items_[i].Feature) == feature) return i;
    return -1;
  }

  Cfg_DeviceConfig* config_ = nullptr;
  Cfg_DeviceOptionRow* options_ = nullptr;
  std::unique_ptr<DMode_DeviceOptionBlock> defaults_;
  Cst_Item* items_ = nullptr;
};

}  // namespace quarten_test
