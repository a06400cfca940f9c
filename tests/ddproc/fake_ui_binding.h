// Puts the fake QUARTENU where the dialogs of QUARTEND look for it: beside
// the library, whose own module is made to stand in the fixture folder for
// as long as the binding lives.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "ddproc/module_state.h"
#include "platform/win_base.h"
#include "tests/ddproc/fixtures/fake_quartenu.h"
#include "tests/support/state_root.h"

namespace quarten_test {

class FakeUiBinding {
 public:
  FakeUiBinding() = default;
  FakeUiBinding(const FakeUiBinding&) = delete;
  FakeUiBinding& operator=(const FakeUiBinding&) = delete;
  ~FakeUiBinding() { Release(); }

  // Loads the fake and the library module beside it; the fake's record
  // starts cleared. Returns null (with a test failure) when either is
  // missing.
  FakeQuartenu* Bind() {
    Release();
    const std::string folder = QUARTEN_DDPROC_FIXTURES;
    saved_ = DDProc_GetModuleState().Module;
    beside_ = LoadLibraryW(W(folder + "/QUARTENB.DLL").c_str());
    ui_ = LoadLibraryW(W(folder + "/QUARTENU.DLL").c_str());
    EXPECT_NE(beside_, nullptr);
    EXPECT_NE(ui_, nullptr);
    if (!beside_ || !ui_) return nullptr;
    bound_ = true;
    DDProc_GetModuleState().Module = beside_;
    auto state = reinterpret_cast<FakeQuartenuStateFn>(GetProcAddress(ui_, "FakeQuartenu_State"));
    FakeQuartenu* fake = state();
    *fake = {};
    return fake;
  }

  // Gives the library its own module back and frees the fake.
  void Release() {
    if (bound_) DDProc_GetModuleState().Module = saved_;
    bound_ = false;
    if (beside_) FreeLibrary(beside_);
    if (ui_) FreeLibrary(ui_);
    beside_ = ui_ = nullptr;
  }

 private:
  HMODULE saved_ = nullptr, beside_ = nullptr, ui_ = nullptr;
  bool bound_ = false;
};

}  // namespace quarten_test
