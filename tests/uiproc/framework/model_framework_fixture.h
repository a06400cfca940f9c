// Set-up of the framework tests that read model files: a window with child controls
// to relabel, and the library's configuration record built from a model
// image or from the shipped model file.
#pragma once

#include <string>
#include <vector>

#include "common/device_config.h"
#include "common/kpd_reader.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "tests/common/kpd_fixture.h"
#include "tests/support/state_root.h"
#include "uiproc/framework/loaded_config.h"

namespace framework_test {

using quarten_test::U8;
using quarten_test::W;

inline std::string TextOf(HWND window) {
  WCHAR text[300] = {};
  GetWindowTextW(window, text, 300);
  return U8(text);
}

// A top-level window standing for a dialog, with a static control per id.
class TestDialog {
 public:
  TestDialog(const std::u16string& caption, const std::vector<int>& ids, DWORD childStyle = 0) {
    static bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = u"FwTestDialog";
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    window_ = CreateWindowExW(0, u"FwTestDialog", caption.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 300,
                              200, nullptr, nullptr, nullptr, nullptr);
    for (int id : ids)
      CreateWindowExW(0, u"Static", u"template", WS_CHILD | childStyle, 0, 0, 80, 20, window_,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
  ~TestDialog() {
    if (window_) DestroyWindow(window_);
  }
  TestDialog(const TestDialog&) = delete;
  TestDialog& operator=(const TestDialog&) = delete;
  HWND get() const { return window_; }
  std::string Text(int id) const { return TextOf(GetDlgItem(window_, id)); }

 private:
  HWND window_ = nullptr;
};

// The library's configuration record, handed over for the test and freed
// with it.
class ModelFrameworkTest : public quarten_test::KpdTest {
 protected:
  void TearDown() override {
    Ui_FreeLoadedConfig();
    KpdTest::TearDown();
  }
  // The record of a model image, handed to the library.
  Cfg_DeviceConfig* UseConfigOf(const quarten_test::Bytes& image) {
    file_ = Open(image);
    Cfg_DeviceConfig* config = Kpd_BuildDeviceConfig(file_.get());
    Ui_SetLoadedConfig(config, nullptr);
    return config;
  }
  // The record of the shipped model file, handed to the library; the file
  // stays open in shipped().
  Cfg_DeviceConfig* UseShippedConfig() {
    shipped_.reset(Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str()));
    if (!shipped_) return nullptr;
    Cfg_DeviceConfig* config = Kpd_BuildDeviceConfig(shipped_.get());
    Ui_SetLoadedConfig(config, nullptr);
    return config;
  }
  Kpd_File* shipped() const { return shipped_.get(); }
  Kpd_File* file() const { return file_.get(); }

 private:
  quarten_test::KpdPtr file_;
  quarten_test::KpdPtr shipped_;
};

}  // namespace framework_test
