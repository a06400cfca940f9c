// Test fixture for the device status library binding: the stand-in
// QUARTENB.DLL is copied into a driver folder of the state root and kept
// loaded by the test, QUARTEND's module handle points into that folder (so
// "this library's folder" holds the stand-in), and the model's
// configuration record is one the test sets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "ddproc/module_state.h"
#include "platform/memory_control.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "tests/support/state_root.h"
#include "tools/fake_quartenb/fake_quartenb.h"

namespace quarten_test {

// The identifier of the second supported model.
inline constexpr const char* kSupportedModel = "1.3.6.1.4.1.59377.1.2.1.2.1.90.2.2";

template <typename Record>
std::vector<BYTE> Bytes(const Record& record) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(bytes, bytes + sizeof record);
}

// Fills a fixed device field with text, without a terminator when it fills
// the field.
template <size_t N>
void Fill(CHAR (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N));
}
template <size_t N>
void Fill(WCHAR (&field)[N], const std::u16string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), N) * sizeof(WCHAR));
}

class BdcTest : public StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    driverDir_ = root() + "/driver";
    std::filesystem::create_directories(driverDir_);
    CopyLibraryTo(driverDir_);
    fake_ = LoadLibraryW(W(driverDir_ + "/QUARTENB.DLL").c_str());
    ASSERT_NE(fake_, nullptr);
    auto device = reinterpret_cast<PFN_FakeBdc_Device>(GetProcAddress(fake_, "FakeBdc_Device"));
    ASSERT_NE(device, nullptr);
    device_ = device();
    DDProc_ModuleState& state = DDProc_GetModuleState();
    savedModule_ = state.Module;
    savedConfig_ = state.Config;
    state.Module = fake_;
    state.Config = &config_;
  }
  void TearDown() override {
    DDProc_ModuleState& state = DDProc_GetModuleState();
    state.Module = savedModule_;
    state.Config = savedConfig_;
    if (fake_) FreeLibrary(fake_);
    StateRootTest::TearDown();
  }

  static void CopyLibraryTo(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(QUARTEN_DDPROC_FIXTURES) + "/QUARTENB.DLL",
                               folder + "/QUARTENB.DLL");
  }
  static std::string SystemDir() {
    WCHAR system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    return U8(system);
  }

  FakeBdcDevice& device() { return *device_; }
  Cfg_DeviceConfig& config() { return config_; }
  const std::string& driverDir() const { return driverDir_; }

  FakeBdcAnswer& Answer(const char* entry) { return device_->Answers[entry]; }
  // A list answer of these records.
  template <typename Record>
  FakeBdcAnswer& AnswerList(const char* entry, const std::vector<Record>& records) {
    FakeBdcAnswer& answer = Answer(entry);
    answer.Records.clear();
    for (const Record& record : records) answer.Records.push_back(Bytes(record));
    return answer;
  }
  // A single answer of this record.
  template <typename Record>
  FakeBdcAnswer& AnswerWith(const char* entry, const Record& record, int result = 0) {
    FakeBdcAnswer& answer = Answer(entry);
    answer.Records = {Bytes(record)};
    answer.Result = result;
    return answer;
  }

  // A device that passes the three preconditions with this identifier.
  void AnswerPreconditions(const char* identifier = kSupportedModel, DWORD commValue = 0) {
    AnswerWith("BdcGetLibVersion", BdcLibVersion{});
    BdcCommInfo comm = {};
    comm.Value72 = commValue;
    AnswerWith("BdcGetDevCommInfoEx", comm);
    BdcDeviceName name = {};
    int n = 0;
    for (const char* p = identifier; *p && n < BDC_IDENTIFIER_NUMBERS;) {
      if (*p == '.') {
        ++p;
        continue;
      }
      char* end = nullptr;
      name.Identifier[n++] = static_cast<WORD>(std::strtoul(p, &end, 10));
      p = end;
    }
    AnswerWith("BdcGetDevNameEx2", name);
  }

  std::vector<FakeBdcCall> CallsOf(const char* entry) const {
    std::vector<FakeBdcCall> calls;
    for (const FakeBdcCall& call : device_->Calls)
      if (call.Entry == entry) calls.push_back(call);
    return calls;
  }
  // How many loads of QUARTENB are outstanding beside the test's own.
  static LONG ExtraLoads() { return Plat_GetModuleRefCount(u"QUARTENB.DLL") - 1; }

 private:
  std::string driverDir_;
  HMODULE fake_ = nullptr;
  FakeBdcDevice* device_ = nullptr;
  Cfg_DeviceConfig config_ = {};
  HINSTANCE savedModule_ = nullptr;
  Cfg_DeviceConfig* savedConfig_ = nullptr;
};

}  // namespace quarten_test
