/*
 * Builds and reads the BER messages of SNMP and answers over UDP from a background thread. The
 * encoders nest from the inside out: each part becomes a finished tag, length and content block
 * before its parent is wrapped round it, because a length must be known before it is written.
 * Going the other way, ParseRequest walks the nesting with one Cursor per level. Run ties both
 * ends together: it receives a datagram, parses it, records it under the mutex and then sends
 * whatever the script returned. The destructor ends that loop through a pipe.
 */
#include "tests/ddproc/fake_agent.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quarten_test {
namespace {

// Lengths below 128 fit one byte. Longer ones get 0x82 and two bytes, high byte first, so 300
// becomes 82 01 2c. Two bytes hold at most 65535, which is the limit for any content passed in.
void PutLength(Datagram& out, size_t n) {
  if (n < 128) {
    out.push_back(static_cast<uint8_t>(n));
  } else {
    out.push_back(0x82);
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(n));
  }
}
Datagram Tlv(uint8_t tag, const Datagram& content) {
  Datagram out{tag};
  PutLength(out, content.size());
  out.insert(out.end(), content.begin(), content.end());
  return out;
}
Datagram Cat(std::initializer_list<Datagram> parts) {
  Datagram out;
  for (const Datagram& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Needs at least two arcs, since the first two share one byte: 1.3 becomes 43. Each later arc is
// written in base 128, high group first, with the top bit set on every byte but its last. 59377 is
// collected low group first as 71, 4f, 03 and comes out as 83 cf 71.
Datagram Oid(const std::vector<uint32_t>& arcs) {
  Datagram content{static_cast<uint8_t>(40 * arcs[0] + arcs[1])};
  for (size_t i = 2; i < arcs.size(); ++i) {
    uint32_t v = arcs[i];
    uint8_t groups[5];
    int n = 0;
    do {
      groups[n++] = v & 0x7f;
      v >>= 7;
    } while (v);
    while (n > 1) content.push_back(groups[--n] | 0x80);
    content.push_back(groups[0]);
  }
  return Tlv(0x06, content);
}

// A minimal reader of the peer's own: tag, length, content.
struct Cursor {
  const uint8_t* at;
  size_t left;
  // Steps over one element and leaves the outputs pointing into the caller's buffer, which must
  // outlive them. On false the cursor has not moved.
  bool Next(uint8_t* tag, const uint8_t** content, size_t* length) {
    if (left < 2) return false;
    *tag = at[0];
    size_t n = at[1], header = 2;
    if (n & 0x80) {
      size_t bytes = n & 0x7f;
      if (bytes == 0 || bytes > 2 || left < 2 + bytes) return false;
      n = 0;
      for (size_t i = 0; i < bytes; ++i) n = (n << 8) | at[2 + i];
      header += bytes;
    }
    // The checks above guarantee left >= header, so this subtraction cannot wrap round.
    if (n > left - header) return false;
    *content = at + header;
    *length = n;
    at += header + n;
    left -= header + n;
    return true;
  }
};

}  // namespace

Datagram EncodeIntegerValue(int64_t value) {
  Datagram content;
  int bytes = 8;
  // Drops leading bytes that only repeat the sign, as BER wants the shortest form. A 00 goes only
  // if the next bit is 0, an ff only if it is 1. So 128 stays 00 80, because a lone 80 would read
  // as -128, while -1 shrinks to ff.
  while (bytes > 1) {
    uint8_t top = static_cast<uint8_t>(value >> (8 * (bytes - 1)));
    bool next = (value >> (8 * (bytes - 1) - 1)) & 1;
    if ((top == 0 && !next) || (top == 0xff && next)) {
      --bytes;
      continue;
    }
    break;
  }
  for (int i = bytes - 1; i >= 0; --i) content.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return Tlv(0x02, content);
}

Datagram EncodeTextValue(const std::string& text) {
  return Tlv(0x04, Datagram(text.begin(), text.end()));
}

Datagram EncodeResponse(const std::string& community, uint32_t requestId, int status, int index,
                        const std::vector<uint32_t>& name, const Datagram& value) {
  Datagram binding = Tlv(0x30, Cat({Oid(name), value}));
  // The request id widens from uint32_t to int64_t, so ids from 0x80000000 up stay positive and
  // take five bytes. The binding is wrapped once more because the PDU carries a list of bindings,
  // here with one entry.
  Datagram pdu = Tlv(0xa2, Cat({EncodeIntegerValue(requestId), EncodeIntegerValue(status),
                                EncodeIntegerValue(index), Tlv(0x30, binding)}));
  return Tlv(0x30, Cat({EncodeIntegerValue(0),
                        Tlv(0x04, Datagram(community.begin(), community.end())), pdu}));
}

// Fields are filled in as the walk reaches them, so a false return can leave the community or the
// id already set. The bytes are stored only on success.
bool ParseRequest(const Datagram& bytes, SeenRequest* request) {
  Cursor c{bytes.data(), bytes.size()};
  uint8_t tag;
  const uint8_t* content;
  size_t length;
  if (!c.Next(&tag, &content, &length) || tag != 0x30) return false;
  Cursor body{content, length};
  if (!body.Next(&tag, &content, &length) || tag != 0x02) return false;
  if (!body.Next(&tag, &content, &length) || tag != 0x04) return false;
  request->community.assign(reinterpret_cast<const char*>(content), length);
  if (!body.Next(&tag, &content, &length) || tag != 0xa0) return false;
  Cursor pdu{content, length};
  // Five bytes are allowed for an id with a leading zero; the cast below keeps the low 32 bits.
  if (!pdu.Next(&tag, &content, &length) || tag != 0x02 || length == 0 || length > 5) return false;
  uint64_t id = 0;
  for (size_t i = 0; i < length; ++i) id = (id << 8) | content[i];
  request->requestId = static_cast<uint32_t>(id);
  // Skips the error status and error index, whose values do not matter in a request.
  for (int i = 0; i < 2; ++i)
    if (!pdu.Next(&tag, &content, &length)) return false;
  if (!pdu.Next(&tag, &content, &length) || tag != 0x30) return false;
  Cursor list{content, length};
  if (!list.Next(&tag, &content, &length) || tag != 0x30) return false;
  Cursor binding{content, length};
  if (!binding.Next(&tag, &content, &length) || tag != 0x06 || length == 0) return false;
  request->name = {content[0] / 40u, content[0] % 40u};
  uint32_t v = 0;
  for (size_t i = 1; i < length; ++i) {
    v = (v << 7) | (content[i] & 0x7f);
    if (!(content[i] & 0x80)) {
      request->name.push_back(v);
      v = 0;
    }
  }
  request->bytes = bytes;
  return true;
}

FakeAgent::FakeAgent(Script script) : script_(std::move(script)) {
  fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
  port_ = ntohs(a.sin_port);
  if (::pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
  // Started last, because Run uses the socket, the pipe and the script at once.
  thread_ = std::thread([this] { Run(); });
}

FakeAgent::~FakeAgent() {
  char stop = 1;
  if (wake_[1] >= 0) (void)!::write(wake_[1], &stop, 1);
  // Joined before the descriptors are closed, since Run still polls them until it sees the wake
  // byte.
  thread_.join();
  ::close(fd_);
  if (wake_[0] >= 0) ::close(wake_[0]);
  if (wake_[1] >= 0) ::close(wake_[1]);
}

std::vector<SeenRequest> FakeAgent::Requests() {
  std::lock_guard lock(mutex_);
  return seen_;
}

void FakeAgent::Run() {
  for (;;) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    // Checked before the socket, so a stop wins over datagrams still waiting.
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    uint8_t buffer[65536];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    ssize_t n =
        ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n <= 0) continue;
    SeenRequest request;
    Datagram bytes(buffer, buffer + n);
    // A datagram that does not parse is still recorded and still reaches the script, so its bytes
    // are stored here.
    if (!ParseRequest(bytes, &request)) request.bytes = bytes;
    size_t number;
    {
      std::lock_guard lock(mutex_);
      seen_.push_back(request);
      number = seen_.size() - 1;
    }
    // The request is recorded before any reply leaves, so a client holding an answer finds its
    // request in Requests(). The lock is already released, so a script may call Requests() itself.
    // Numbers count from 0.
    for (const Datagram& reply : script_(request, number))
      ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
  }
}

}  // namespace quarten_test
