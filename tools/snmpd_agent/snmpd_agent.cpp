/*
 * Runs a real snmpd as a child process on a loopback UDP port and waits until it answers. The
 * constructor repeats Start until one try succeeds; Start picks a port with FreeUdpPort, writes
 * the configuration, forks, and asks through Answers, which sends the packet Probe builds. Stop
 * ends and reaps the child, and pid_ tells it whether there is one.
 */
#include "tools/snmpd_agent/snmpd_agent.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace quarten_test {
namespace {

const char kSnmpd[] = "/usr/sbin/snmpd";
// Starts tried when a port was taken between choosing and binding it.
constexpr int kPortTries = 5;
// Looks at the agent before it counts as not answering; each look waits for
// a reply to a probe up to kProbeWaitMs.
constexpr int kReadyTries = 400;
// With 400 looks of up to 25 ms, a silent agent holds one start for about 10 seconds.
constexpr int kProbeWaitMs = 25;

// A GetRequest of sysObjectID.0, request id 1, in the agent's community
// (snmpd does not answer another one).
std::string Probe(const std::string& community) {
  // The explicit lengths keep the zero bytes, at which a plain C string would end.
  std::string pdu =
      std::string("\x02\x01\x01\x02\x01\x00\x02\x01\x00", 9) +
      std::string("\x30\x0e\x30\x0c\x06\x08\x2b\x06\x01\x02\x01\x01\x02\x00\x05\x00", 16);
  // Each length is a single BER byte, which holds up to 127. The body is 32 bytes plus the
  // community, so a six-letter community gives 38 and a packet of 40; 95 characters are the limit.
  std::string body = std::string("\x02\x01\x00", 3) + "\x04" + static_cast<char>(community.size()) +
                     community + "\xa0" + static_cast<char>(pdu.size()) + pdu;
  std::string packet{'\x30', static_cast<char>(body.size())};
  return packet + body;
}

bool Answers(unsigned short port, const std::string& community) {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string probe = Probe(community);
  bool answered = false;
  if (::sendto(fd, probe.data(), probe.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
      static_cast<ssize_t>(probe.size())) {
    pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, kProbeWaitMs) == 1 && (p.revents & POLLIN)) {
      char buffer[1500];
      answered = ::recv(fd, buffer, sizeof buffer, 0) > 0;
    }
  }
  ::close(fd);
  return answered;
}

}  // namespace

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket
// closes before the return, so another process can take the port first; 0 means failure.
unsigned short FreeUdpPort() {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  unsigned short port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

bool SnmpdAgent::Installed() {
  return ::access(kSnmpd, X_OK) == 0;
}

SnmpdAgent::SnmpdAgent(const std::string& folder, const std::string& community,
                       const std::vector<Override>& overrides)
    : folder_(folder + "/snmpd") {
  ::mkdir(folder_.c_str(), 0700);
  for (int i = 0; i < kPortTries && !ready_; ++i) ready_ = Start(community, overrides);
}

SnmpdAgent::~SnmpdAgent() {
  Stop();
}

std::string SnmpdAgent::Log() const {
  std::ifstream in(folder_ + "/snmpd.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool SnmpdAgent::Start(const std::string& community, const std::vector<Override>& overrides) {
  port_ = FreeUdpPort();
  if (port_ == 0) return false;
  const std::string config = folder_ + "/snmpd.conf";
  {
    // Leaving the block closes the file, so the text is written out before snmpd reads it.
    std::ofstream out(config, std::ios::trunc);
    out << "agentaddress udp:127.0.0.1:" << port_ << "\n";
    out << "rocommunity " << community << " 127.0.0.1\n";
    for (const Override& o : overrides)
      out << "override " << o.oid << " " << o.type << " " << o.value << "\n";
  }
  const std::string log = folder_ + "/snmpd.log";
  const std::string pidFile = folder_ + "/snmpd.pid";
  const std::string persistent = folder_ + "/state";
  pid_t pid = ::fork();
  if (pid < 0) return false;
  // -f keeps snmpd in the foreground, so the forked pid stays the agent's own; a failed exec ends
  // the child with 127, which the loop below notices.
  if (pid == 0) {
    ::setenv("SNMP_PERSISTENT_DIR", persistent.c_str(), 1);
    ::setenv("MIBS", "", 1);
    ::setenv("MIBDIRS", folder_.c_str(), 1);
    const std::string logOption = "-Lf" + log;
    ::execl(kSnmpd, kSnmpd, "-f", logOption.c_str(), "-C", "-c", config.c_str(), "-p",
            pidFile.c_str(), "-I", "-smux,mteTrigger,mteTriggerConf", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  pid_ = pid;
  for (int i = 0; i < kReadyTries; ++i) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;  // it ended: the port was taken, or the configuration refused
      return false;
    }
    if (Answers(port_, community)) return true;
  }
  Stop();
  return false;
}

void SnmpdAgent::Stop() {
  // -1 marks a child already reaped; passed to kill, it would signal every process this one may
  // reach.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace quarten_test
