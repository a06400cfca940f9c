// The host side of the Winsock stand-in: POSIX sockets, poll and name
// look-up, with errno turned into Winsock codes.
#include "platform/winsock_host.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat::sock {
namespace {

// Each caller must get here before another library call can change errno. Several errno values
// share one Winsock code: EBADF and ENOTSOCK both give 10038, EMFILE and ENFILE both 10024. An
// errno without a case gives 10022, the same as EINVAL, so a caller cannot tell those two apart.
int FromErrno(int e) {
  switch (e) {
    case EINTR:
      return 10004;
    case EBADF:
      return 10038;  // not a socket of ours any more
    case EACCES:
      return 10013;
    case EFAULT:
      return 10014;
    case EINVAL:
      return 10022;
    case EMFILE:
    case ENFILE:
      return 10024;
    case EAGAIN:
      return 10035;
    case ENOTSOCK:
      return 10038;
    case EMSGSIZE:
      return 10040;
    case EPROTONOSUPPORT:
      return 10043;
    case EAFNOSUPPORT:
      return 10047;
    case EADDRINUSE:
      return 10048;
    case EADDRNOTAVAIL:
      return 10049;
    case ENETUNREACH:
      return 10051;
    // A datagram socket told that the peer's port is closed: Winsock names
    // this a reset connection.
    case ECONNREFUSED:
      return 10054;
    case ECONNRESET:
      return 10054;
    case ENOBUFS:
    case ENOMEM:
      return 10055;
    case ENOTCONN:
      return 10057;
    case ETIMEDOUT:
      return 10060;
    case EHOSTUNREACH:
      return 10065;
    default:
      return 10022;
  }
}

// Both values arrive in network byte order and are stored as they are; an htons or htonl here
// would swap them a second time on a little-endian host.
sockaddr_in Address(uint32_t address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = port;
  a.sin_addr.s_addr = address;
  return a;
}

// The result is false in every case, so callers can write "call == 0 || Fail(error)": success
// stops at the first half and leaves *error untouched.
bool Fail(int* error) {
  *error = FromErrno(errno);
  return false;
}

}  // namespace

int Create(int type, int* error) {
  // Only type 1 makes a stream socket; every other value makes a datagram socket.
  int native = type == 1 ? SOCK_STREAM : SOCK_DGRAM;
  // Close-on-exec is set in the same call, so no other thread can start a program in between that
  // inherits the socket. Protocol 0 lets the system choose the one that fits the type.
  int fd = ::socket(AF_INET, native | SOCK_CLOEXEC, 0);
  if (fd < 0) *error = FromErrno(errno);
  return fd;
}

bool Close(int fd, int* error) {
  return ::close(fd) == 0 || Fail(error);
}

bool Bind(int fd, uint32_t address, uint16_t port, int* error) {
  sockaddr_in a = Address(address, port);
  return ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 || Fail(error);
}

bool Connect(int fd, uint32_t address, uint16_t port, int* error) {
  sockaddr_in a = Address(address, port);
  return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 || Fail(error);
}

// With to false, address and port are ignored and the socket must already be connected. A stream
// socket may take fewer bytes than size, so the caller has to look at the count returned.
long Send(int fd, const void* data, size_t size, uint32_t address, uint16_t port, bool to,
          int* error) {
  ssize_t n;
  if (to) {
    sockaddr_in a = Address(address, port);
    // Without MSG_NOSIGNAL, writing to a stream whose peer has gone raises SIGPIPE, which by
    // default ends the process; with it the call just fails.
    n = ::sendto(fd, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } else {
    n = ::send(fd, data, size, MSG_NOSIGNAL);
  }
  if (n < 0) *error = FromErrno(errno);
  return static_cast<long>(n);
}

long Receive(int fd, void* data, size_t size, bool peek, uint32_t* address, uint16_t* port,
             int* error) {
  // Zeroed first because the system need not fill in a sender for a connected stream; address and
  // port then come out as 0.
  sockaddr_in from{};
  socklen_t length = sizeof from;
  ssize_t n =
      ::recvfrom(fd, data, size, peek ? MSG_PEEK : 0, reinterpret_cast<sockaddr*>(&from), &length);
  // A count of 0 is no failure: it means an orderly close on a stream or an empty datagram, and
  // *error is left alone.
  if (n < 0) {
    *error = FromErrno(errno);
    return -1;
  }
  if (address) *address = from.sin_addr.s_addr;
  if (port) *port = from.sin_port;
  return static_cast<long>(n);
}

bool LocalName(int fd, uint32_t* address, uint16_t* port, int* error) {
  sockaddr_in a{};
  socklen_t length = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) return Fail(error);
  *address = a.sin_addr.s_addr;
  *port = a.sin_port;
  return true;
}

bool Pending(int fd, uint32_t* bytes, int* error) {
  // For a datagram socket the count is the size of the next datagram. The
  // count leaves a pending error (the peer's port told closed) on the
  // socket, for the next receive to report.
  int waiting = 0;
  if (::ioctl(fd, FIONREAD, &waiting) != 0) return Fail(error);
  *bytes = static_cast<uint32_t>(waiting);
  return true;
}

bool SetNonBlocking(int fd, bool on, int* error) {
  // F_SETFL replaces the whole set of status flags, so the present ones are read first and only
  // O_NONBLOCK is changed.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return Fail(error);
  flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return ::fcntl(fd, F_SETFL, flags) == 0 || Fail(error);
}

// Returns how many entries have something to report, 0 when the time runs out, or -1. On -1 the
// result flags of the entries are not written and keep their old values.
int Poll(std::vector<PollEntry>& entries, int timeoutMs, int* error) {
  std::vector<pollfd> fds(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    fds[i].fd = entries[i].fd;
    // Errors, hang-ups and invalid descriptors are reported by poll without being asked for, so an
    // entry that wants neither reading nor writing can still come back with one of those flags.
    fds[i].events = static_cast<short>((entries[i].wantRead ? POLLIN : 0) |
                                       (entries[i].wantWrite ? POLLOUT : 0));
  }
  int n;
  do {
    // A signal does not end the wait for the caller: the call is made again, each time with the
    // full timeoutMs.
    n = ::poll(fds.data(), fds.size(), timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    *error = FromErrno(errno);
    return -1;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].readable = fds[i].revents & POLLIN;
    entries[i].writable = fds[i].revents & POLLOUT;
    entries[i].failed = fds[i].revents & POLLERR;
    entries[i].hungUp = fds[i].revents & POLLHUP;
    entries[i].invalid = fds[i].revents & POLLNVAL;
  }
  return n;
}

bool Resolve(const std::string& name, std::string* canonical, std::vector<uint32_t>* addresses,
             int* error) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing the same address once per type; the type
  // has no other bearing on the result.
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
  // Only EAI_AGAIN is reported as a temporary failure (11002); all other failures read as host not
  // found (11001).
  if (rc != 0 || !found) {
    *error = rc == EAI_AGAIN ? 11002 : 11001;
    return false;
  }
  *canonical = found->ai_canonname ? found->ai_canonname : name;
  // Addresses are appended in the resolver's order. The vector is not cleared, so entries the
  // caller left in it stay, and they count as known when duplicates are skipped.
  for (addrinfo* a = found; a; a = a->ai_next) {
    uint32_t address = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
    bool seen = false;
    for (uint32_t known : *addresses) seen = seen || known == address;
    if (!seen) addresses->push_back(address);
  }
  ::freeaddrinfo(found);
  return true;
}

bool ParseDotted(const char* text, uint32_t* address) {
  in_addr a{};
  if (!text || ::inet_aton(text, &a) == 0) return false;
  *address = a.s_addr;
  return true;
}

}  // namespace plat::sock
