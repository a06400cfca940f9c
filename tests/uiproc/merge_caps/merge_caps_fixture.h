// Fixtures of the merge and capability tests: a small model (A4, A3 and the
// user size; a user-paper range; a Resolution list with a repeated pair;
// media types; trays; a machine variant list) handed to the library as its
// configuration, a printer, and the driver's records built from the default
// private settings.
#pragma once

#include <memory>
#include <string>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "tests/common/devmode/devmode_fixture.h"

namespace merge_caps_test {

inline constexpr char16_t kPrinter[] = u"Office MFP";
inline constexpr int kA4 = 9;
inline constexpr int kA3 = 8;
inline constexpr int kUser = 256;
// Paper-list indexes of the model rows.
inline constexpr int kA4Index = 0;
inline constexpr int kA3Index = 1;
inline constexpr int kUserIndex = 2;

// One machine variant's key/value items.
struct MachineItem {
  const char* key;
  const char* value;
};

class MergeCapsTest : public devmode_test::DevModeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The library's configuration, to adjust before a call.
  Cfg_DeviceConfig& Config() { return *config_; }
  // Device option "OpMachine" with values "MachineA" and "MachineB"; the
  // machine variant list holds one row per variant, with these items for
  // MachineB (MachineA has none).
  void SetMachineB(std::initializer_list<MachineItem> items);

  // The default private settings with A4 chosen, and an empty public part
  // with the driver's header values.
  std::unique_ptr<OEMDEV> oem_;
  DEVMODEW pub_{};
  // Device settings with the chosen OpMachine value (MachineB) and server
  // forms allowed.
  DMode_DeviceSettings settings_{};

 private:
  Cfg_DeviceConfig* config_ = nullptr;
};

}  // namespace merge_caps_test
