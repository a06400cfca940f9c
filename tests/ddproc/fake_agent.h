// A scripted SNMP peer for what snmpd cannot do: answer with another
// request id, with a damaged datagram, or not at all. It listens on
// 127.0.0.1 at a free port on a thread of its own; for each datagram it
// receives it records the request and sends what the script returns.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quarten_test {

using Datagram = std::vector<uint8_t>;

// What a test reads back of a request: its request id and its first name.
struct SeenRequest {
  uint32_t requestId = 0;
  std::vector<uint32_t> name;
  std::string community;
  Datagram bytes;
};
// Reads a GetRequest as a peer would (true when it is one).
bool ParseRequest(const Datagram& bytes, SeenRequest* request);

// A GetResponse: community, request id, status, index and one binding of
// name and an already encoded value (tag, length, content).
Datagram EncodeResponse(const std::string& community, uint32_t requestId, int status, int index,
                        const std::vector<uint32_t>& name, const Datagram& value);
Datagram EncodeIntegerValue(int64_t value);
Datagram EncodeTextValue(const std::string& text);

// The script of a printer that stays silent: no request is answered.
inline std::vector<Datagram> NoAnswer(const SeenRequest&, size_t) {
  return {};
}

class FakeAgent {
 public:
  using Script = std::function<std::vector<Datagram>(const SeenRequest& request, size_t number)>;
  explicit FakeAgent(Script script);
  ~FakeAgent();
  unsigned short Port() const { return port_; }
  std::vector<SeenRequest> Requests();

 private:
  void Run();
  Script script_;
  int fd_ = -1;
  int wake_[2] = {-1, -1};
  unsigned short port_ = 0;
  std::mutex mutex_;
  std::vector<SeenRequest> seen_;
  std::thread thread_;
};

}  // namespace quarten_test
