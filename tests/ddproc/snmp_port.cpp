/*
 * Constructor and destructor change one shared redirection, so an old AgentPort must be gone
 * before its successor is made.
 */
#include "platform/plat_control.h"
#include "tests/ddproc/snmp_fixture.h"

namespace quarten_test {

AgentPort::AgentPort(unsigned short port) {
  Plat_RedirectUdpPort(161, port);
}
AgentPort::~AgentPort() {
  Plat_RedirectUdpPort(161, 0);
}

}  // namespace quarten_test
