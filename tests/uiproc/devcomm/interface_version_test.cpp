// The device's web-service interface version: the machine's version list
// of the model, the phase chosen for the machine, and which versions take
// the driver's own account.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "uiproc/devcomm/interface_version.h"

namespace {

TEST(InterfaceVersionTest, each_version_name_gives_its_version) {
  struct Case {
    const char* token;
    double version;
    int newer;
  } cases[] = {
      {"VERSION_INVALIDATE", 0, 0}, {"VERSION_3_0", 3.0, 0}, {"VERSION_3_1", 3.1, 0},
      {"VERSION_3_3", 3.3, 0},      {"VERSION_4_0", 4.0, 0}, {"VERSION_51_1", 51.1, 0},
      {"VERSION_4_2", 4.2, 1},      {"VERSION_5_0", 5.0, 1}, {"version_5_0", 5.0, 1},
      {"VERSION_6_0", 0, 0},        {"VERSION_5_0x", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    const double version = XAPI_PickVersion(XAPI_ParseVersionList(c.token), -1);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(XAPI_IsNewerApiVersion(version), c.newer);
  }
}

TEST(InterfaceVersionTest, a_list_gives_the_version_of_the_phase) {
  struct Case {
    const char* text;
    int phase;
    double version;
    int perPhase;
  } cases[] = {
      {"VERSION_4_0 ,  VERSION_5_0", 1, 5.0, 1},
      {"VERSION_4_0 ,  VERSION_5_0", -1, 4.0, 1},
      {"VERSION_4_0 ,  VERSION_5_0", 0, 4.0, 1},
      {"VERSION_4_0 ,  VERSION_5_0", 2, 0, 1},
      {"\tVERSION_4_2\t", 3, 4.2, 0},         // one version serves every phase
      {"VERSION_5_0,,VERSION_3_3", 1, 0, 1},  // an empty entry keeps its place
      {"VERSION_5_0,,VERSION_3_3", 2, 3.3, 1},
      {"VERSION_6_0,VERSION_3_1", 0, 0, 1},
      {"", -1, 0, 0},
      {"   ", 0, 0, 0},
      {nullptr, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text ? c.text : "(none)") + " @ " + std::to_string(c.phase));
    EXPECT_EQ(XAPI_PickVersion(XAPI_ParseVersionList(c.text), c.phase), c.version);
    EXPECT_EQ(XAPI_HasPhaseVersions(c.text), c.perPhase);
  }
  // A text of nothing but commas fills the list without running past it.
  std::string commas(300, ',');
  EXPECT_EQ(XAPI_ParseVersionList(commas.c_str()).Count, XAPI_VERSION_LIST_MAX);
}

// A model of three machines ("MachineA" with a version per phase,
// "MachineB" with one version, "MachineC" without a list) and three
// phases, as the library builds its records.
class DeviceVersionTest : public testing::Test {
 protected:
  void SetUp() override {
    Name(machines_[0], "MachineA", u"Machine A");
    Name(machines_[1], "MachineB", u"Machine B");
    Name(machines_[2], "MachineC", u"Machine C");
    Name(phases_[0], "PhaseOne", u"Phase 1");
    Name(phases_[1], "PhaseTwo", u"Phase 2");
    Name(phases_[2], "PhaseThree", u"Phase 3");
    std::strcpy(rows_[0].Keyword, "OpMemory");
    std::strcpy(rows_[1].Keyword, "OpMachine");
    rows_[1].Values = machines_;
    std::strcpy(rows_[2].Keyword, "opmachinephase");
    rows_[2].Values = phases_;

    Item(itemsA_[0], "PrintableWidth", "4960");
    Item(itemsA_[1], "XAPIVersion", "VERSION_4_0, VERSION_5_0");
    Item(itemsB_[0], "xapiversion", "VERSION_4_2");
    Item(itemsC_[0], "PrintableWidth", "4960");
    Machine(info_[0], "MACHINEA", itemsA_, 3);
    Machine(info_[1], "MachineB", itemsB_, 2);
    Machine(info_[2], "MachineC", itemsC_, 2);
    config_ = std::make_unique<Cfg_DeviceConfig>();
    config_->MachineInfo = info_;
    config_->MachineInfoCount = 4;
  }

  static void Name(Cfg_TextRow& row, const char* keyword, const std::u16string& text) {
    std::strcpy(row.Head.Keyword, keyword);
    text.copy(row.Text, std::size(row.Text) - 1);
  }
  static void Item(Cfg_MachineInfoItem& item, const char* key, const char* value) {
    std::strcpy(item.Key, key);
    std::strcpy(item.Value, value);
  }
  static void Machine(Cfg_MachineInfoRow& row, const char* name, Cfg_MachineInfoItem* items,
                      uint32_t count) {
    std::strcpy(row.Name, name);
    row.ItemCount = count;
    row.Items = items;
  }
  // The block that has chosen a machine and a phase (positions; a position
  // past the values is no choice).
  DMode_DeviceOptionBlock& Choose(DWORD machine, DWORD phase) {
    block_.nOptionValue[1] = machine;
    block_.nOptionValue[2] = phase;
    return block_;
  }

  Cfg_TextRow machines_[4] = {}, phases_[4] = {};
  Cfg_DeviceOptionRow rows_[4] = {};
  Cfg_MachineInfoItem itemsA_[3] = {}, itemsB_[2] = {}, itemsC_[2] = {};
  Cfg_MachineInfoRow info_[4] = {};
  std::unique_ptr<Cfg_DeviceConfig> config_;
  DMode_DeviceOptionBlock block_ = {};
};

TEST_F(DeviceVersionTest, the_device_version_follows_the_chosen_machine_and_phase) {
  struct Case {
    const char* name;
    DWORD machine, phase;
    double version;
  } cases[] = {
      {"first phase", 0, 0, 4.0},
      {"second phase", 0, 1, 5.0},
      {"a phase past the list", 0, 2, 0},
      {"no phase chosen", 0, 9, 4.0},
      {"one version for every phase", 1, 2, 4.2},
      {"a machine without a list", 2, 0, 0},
      {"no machine chosen", 7, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(XAPI_GetDeviceApiVersion(config_.get(), &Choose(c.machine, c.phase), rows_),
              c.version);
  }
  EXPECT_EQ(XAPI_GetDeviceApiVersion(nullptr, &Choose(0, 1), rows_), 0);
  EXPECT_EQ(XAPI_GetDeviceApiVersion(config_.get(), nullptr, rows_), 0);

  // Looked up by name: the phase among the phase option's values.
  EXPECT_EQ(XAPI_LookupApiVersion(config_.get(), rows_, "machinea", "PHASETWO"), 5.0);
  EXPECT_EQ(XAPI_LookupApiVersion(config_.get(), rows_, "MachineA", "PhaseFour"), 4.0);
  EXPECT_EQ(XAPI_LookupApiVersion(config_.get(), rows_, "MachineA", nullptr), 4.0);
  EXPECT_EQ(XAPI_LookupApiVersion(config_.get(), rows_, "Machine", nullptr), 0);
  EXPECT_EQ(XAPI_LookupApiVersion(config_.get(), rows_, "", nullptr), 0);

  // A model without a phase option takes the first version.
  std::strcpy(rows_[2].Keyword, "OpHDD");
  EXPECT_EQ(XAPI_GetDeviceApiVersion(config_.get(), &Choose(0, 1), rows_), 4.0);
  EXPECT_EQ(XAPI_GetPhaseValueCount(rows_), 0);
}

TEST_F(DeviceVersionTest, the_machine_options_name_their_values) {
  EXPECT_EQ(XAPI_GetMachineValueCount(rows_), 3);
  EXPECT_STREQ(XAPI_GetMachineValueName(rows_, 1), "MachineB");
  EXPECT_EQ(std::u16string(XAPI_GetMachineValueText(rows_, 2)), u"Machine C");
  EXPECT_EQ(XAPI_GetMachineValueName(rows_, 3), nullptr);
  EXPECT_EQ(XAPI_GetMachineValueText(rows_, -1), nullptr);
  EXPECT_EQ(XAPI_GetPhaseValueCount(rows_), 3);
  EXPECT_EQ(std::u16string(XAPI_GetPhaseValueText(rows_, 0)), u"Phase 1");
  EXPECT_EQ(XAPI_FindPhaseIndex(rows_, "PhaseThree"), 2);
  EXPECT_EQ(XAPI_FindPhaseIndex(rows_, ""), -1);
  EXPECT_STREQ(XAPI_GetCurrentPhase(&Choose(0, 1), rows_), "PhaseTwo");
  EXPECT_EQ(XAPI_GetCurrentMachine(&Choose(3, 1), rows_), nullptr);
  EXPECT_EQ(XAPI_MatchName("OpMachine", "OPMACHINE"), 0);
  EXPECT_NE(XAPI_MatchName("OpMachine", "OpMachinePhase"), 0);
  EXPECT_NE(XAPI_MatchName(nullptr, "OpMachine"), 0);

  // A version text that fills its field without an end is not read.
  std::memset(itemsB_[0].Value, 'V', sizeof itemsB_[0].Value);
  EXPECT_EQ(XAPI_FindVersionList(config_.get(), "MachineB"), nullptr);
  EXPECT_EQ(XAPI_LookupApiVersion(config_.get(), rows_, "MachineB", nullptr), 0);
}

}  // namespace
