// A real SNMP agent for tests: net-snmp's snmpd, started in the foreground
// on 127.0.0.1 at a free high port with a generated configuration whose
// "override" lines give the answers a case needs, and stopped when the
// object goes away. Its pid file, configuration, log and state live in a
// folder the caller names (the test's state root).
#pragma once

#include <string>
#include <vector>

namespace quarten_test {

class SnmpdAgent {
 public:
  // One answer: an object identifier with its instance, the snmpd type word
  // ("integer", "octet_str", "object_id", "counter", "gauge", "timeticks")
  // and the value as snmpd reads it.
  struct Override {
    std::string oid;
    std::string type;
    std::string value;
  };

  // Starts snmpd answering the read community; Ready() tells whether it
  // answers. Several ports are tried when one turns out to be taken.
  SnmpdAgent(const std::string& folder, const std::string& community,
             const std::vector<Override>& overrides);
  ~SnmpdAgent();
  SnmpdAgent(const SnmpdAgent&) = delete;
  SnmpdAgent& operator=(const SnmpdAgent&) = delete;

  bool Ready() const { return ready_; }
  unsigned short Port() const { return port_; }
  // The agent's log so far (for failure messages).
  std::string Log() const;
  // Whether snmpd is installed where the tests look for it.
  static bool Installed();

 private:
  bool Start(const std::string& community, const std::vector<Override>& overrides);
  void Stop();

  std::string folder_;
  int pid_ = -1;
  unsigned short port_ = 0;
  bool ready_ = false;
};

// A free UDP port on 127.0.0.1 (bound and released; the caller binds it
// again soon after).
unsigned short FreeUdpPort();

}  // namespace quarten_test
