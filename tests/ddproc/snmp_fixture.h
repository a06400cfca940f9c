// Fixtures of the SNMP tests: a fresh state root whose UDP port 161 leads
// to the peer of the test (snmpd or the scripted agent).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/plat_control.h"
#include "tests/ddproc/fake_agent.h"
#include "tests/support/state_root.h"
#include "tools/snmpd_agent/snmpd_agent.h"

namespace quarten_test {

// Redirects the driver's port 161 to port for the life of the object.
class AgentPort {
 public:
  explicit AgentPort(unsigned short port);
  ~AgentPort();
};

class SnmpTest : public StateRootTest {
 protected:
  void TearDown() override {
    port_.reset();
    snmpd_.reset();
    if (clockHeld_) Plat_HoldTickCount(FALSE);
    StateRootTest::TearDown();
  }
  // Holds the tick count for the rest of the case: the client's waits for a
  // peer that stays silent then pass on the held clock, not in real time.
  void HoldClock() {
    Plat_HoldTickCount(TRUE);
    clockHeld_ = true;
  }
  // Starts snmpd with these answers and points port 161 at it; false (the
  // test then fails) when it does not come up.
  bool StartSnmpd(const std::vector<SnmpdAgent::Override>& overrides,
                  const std::string& community = "public") {
    port_.reset();
    snmpd_.reset();
    snmpd_ = std::make_unique<SnmpdAgent>(root(), community, overrides);
    if (!snmpd_->Ready()) {
      ADD_FAILURE() << "snmpd did not come up:\n" << snmpd_->Log();
      return false;
    }
    port_ = std::make_unique<AgentPort>(snmpd_->Port());
    return true;
  }
  void PointAt(unsigned short port) {
    port_.reset();
    port_ = std::make_unique<AgentPort>(port);
  }

 private:
  std::unique_ptr<SnmpdAgent> snmpd_;
  std::unique_ptr<AgentPort> port_;
  bool clockHeld_ = false;
};

}  // namespace quarten_test
