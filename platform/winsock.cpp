// Windows Sockets over the host's sockets: the start-up count, the
// per-thread Winsock error, the sockets this layer created and the UDP port
// redirections that let tests put a peer where the driver expects a printer.
#include "platform/win_winsock.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/plat_control.h"
#include "platform/winsock_host.h"

namespace {

// Each thread has its own error. A successful call leaves the old value in place, so it is worth
// reading only right after a failure.
thread_local int t_wsaError = 0;

// mutex guards all the other members. It is not recursive, so code holding it must not call
// Descriptor, Started or Target, which lock it themselves.
struct Stack {
  std::mutex mutex;
  int startups = 0;
  std::map<SOCKET, int> sockets;       // socket -> type
  std::map<USHORT, USHORT> redirects;  // UDP port -> port, host byte order
  WORD granted = 0;                    // 0: as asked
  int startupError = 0;
};

Stack& TheStack() {
  static Stack stack;
  return stack;
}

// The host descriptor of a socket of ours; -1 with the error set otherwise.
int Descriptor(SOCKET s, int* type = nullptr) {
  Stack& stack = TheStack();
  std::lock_guard lock(stack.mutex);
  if (stack.startups == 0) {
    t_wsaError = WSANOTINITIALISED;
    return -1;
  }
  auto it = stack.sockets.find(s);
  if (it == stack.sockets.end()) {
    t_wsaError = WSAENOTSOCK;
    return -1;
  }
  if (type) *type = it->second;
  // The SOCKET value is the host descriptor itself; the map tells which ones this layer made. The
  // lock ends here, so a blocking host call does not hold up other threads.
  return static_cast<int>(s);
}

bool Started() {
  Stack& stack = TheStack();
  std::lock_guard lock(stack.mutex);
  if (stack.startups > 0) return true;
  t_wsaError = WSANOTINITIALISED;
  return false;
}

int Fail(int error) {
  t_wsaError = error;
  return SOCKET_ERROR;
}

// The IPv4 address and port of a name, the port redirected for UDP.
bool Target(const sockaddr* name, int nameLength, int type, uint32_t* address, uint16_t* port) {
  if (!name || nameLength < static_cast<int>(sizeof(sockaddr_in))) {
    t_wsaError = WSAEFAULT;
    return false;
  }
  const auto* in = reinterpret_cast<const sockaddr_in*>(name);
  if (in->sin_family != AF_INET) {
    t_wsaError = WSAEAFNOSUPPORT;
    return false;
  }
  *address = in->sin_addr.s_addr;
  *port = in->sin_port;
  // Redirect keys are in host byte order while sin_port is in network order, hence the swaps. With
  // 161 redirected to 20161, a datagram for port 161 goes to 20161; a stream connection to 161 is
  // left alone.
  if (type == SOCK_DGRAM) {
    Stack& stack = TheStack();
    std::lock_guard lock(stack.mutex);
    auto it = stack.redirects.find(ntohs(in->sin_port));
    if (it != stack.redirects.end()) *port = htons(it->second);
  }
  return true;
}

}  // namespace

WSAAPI int WINAPI WSAStartup(WORD versionRequested, LPWSADATA data) {
  Stack& stack = TheStack();
  std::lock_guard lock(stack.mutex);
  // Start-up errors are returned directly and not stored for WSAGetLastError. The error set
  // through Plat_SetWinsockStartup comes before the argument checks, and a failed start is not
  // counted.
  if (stack.startupError) return stack.startupError;
  if (!data) return WSAEFAULT;
  const BYTE major = LOBYTE(versionRequested), minor = HIBYTE(versionRequested);
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  // The major version is the low byte. 1.0 has been refused above; 1.1 and 2.0 are granted as
  // asked, and 3.0 is lowered to 2.2. A version in stack.granted then overrides this.
  WORD version = (major > 2 || (major == 2 && minor > 2)) ? MAKEWORD(2, 2) : versionRequested;
  if (stack.granted) version = stack.granted;
  *data = WSADATA{};
  data->wVersion = version;
  data->wHighVersion = MAKEWORD(2, 2);
  data->iMaxUdpDg = 65467;
  const char description[] = "WinSock 2.0";
  for (size_t i = 0; i < sizeof description; ++i) data->szDescription[i] = description[i];
  const char status[] = "Running";
  for (size_t i = 0; i < sizeof status; ++i) data->szSystemStatus[i] = status[i];
  ++stack.startups;
  return 0;
}

WSAAPI int WINAPI WSACleanup(void) {
  Stack& stack = TheStack();
  std::lock_guard lock(stack.mutex);
  // After two starts, the first cleanup leaves the sockets usable and the second makes socket
  // calls fail with WSANOTINITIALISED; a third fails here, so the count stays at zero or above.
  if (stack.startups == 0) return Fail(WSANOTINITIALISED);
  --stack.startups;
  return 0;
}

WSAAPI int WINAPI WSAGetLastError(void) {
  return t_wsaError;
}

WSAAPI void WINAPI WSASetLastError(int error) {
  t_wsaError = error;
}

WSAAPI SOCKET WINAPI socket(int af, int type, int protocol) {
  if (!Started()) return INVALID_SOCKET;
  if (af != AF_INET) {
    t_wsaError = WSAEAFNOSUPPORT;
    return INVALID_SOCKET;
  }
  if ((type != SOCK_DGRAM && type != SOCK_STREAM) ||
      (protocol != 0 && !(type == SOCK_DGRAM && protocol == IPPROTO_UDP) &&
       !(type == SOCK_STREAM && protocol == 6))) {
    t_wsaError = WSAEPROTONOSUPPORT;
    return INVALID_SOCKET;
  }
  int error = 0;
  int fd = plat::sock::Create(type, &error);
  if (fd < 0) {
    t_wsaError = error;
    return INVALID_SOCKET;
  }
  Stack& stack = TheStack();
  std::lock_guard lock(stack.mutex);
  // The type is recorded because later calls need it: port redirection and the check for cut
  // datagrams apply to SOCK_DGRAM only.
  stack.sockets[static_cast<SOCKET>(fd)] = type;
  return static_cast<SOCKET>(fd);
}

WSAAPI int WINAPI closesocket(SOCKET s) {
  int fd = Descriptor(s);
  if (fd < 0) return SOCKET_ERROR;
  {
    Stack& stack = TheStack();
    std::lock_guard lock(stack.mutex);
    // The entry goes before the host socket is closed. The host may reuse the number at once, and
    // erasing afterwards could remove the entry of a new socket made by another thread. If closing
    // fails, the SOCKET is forgotten all the same.
    stack.sockets.erase(s);
  }
  int error = 0;
  return plat::sock::Close(fd, &error) ? 0 : Fail(error);
}

WSAAPI int WINAPI bind(SOCKET s, const sockaddr* name, int nameLength) {
  int fd = Descriptor(s);
  if (fd < 0) return SOCKET_ERROR;
  if (!name || nameLength < static_cast<int>(sizeof(sockaddr_in))) return Fail(WSAEFAULT);
  const auto* in = reinterpret_cast<const sockaddr_in*>(name);
  if (in->sin_family != AF_INET) return Fail(WSAEAFNOSUPPORT);
  int error = 0;
  return plat::sock::Bind(fd, in->sin_addr.s_addr, in->sin_port, &error) ? 0 : Fail(error);
}

WSAAPI int WINAPI connect(SOCKET s, const sockaddr* name, int nameLength) {
  int type = 0;
  int fd = Descriptor(s, &type);
  if (fd < 0) return SOCKET_ERROR;
  uint32_t address = 0;
  uint16_t port = 0;
  // A redirect is applied here once, at connect; a later send on the socket looks up no port.
  if (!Target(name, nameLength, type, &address, &port)) return SOCKET_ERROR;
  int error = 0;
  return plat::sock::Connect(fd, address, port, &error) ? 0 : Fail(error);
}

WSAAPI int WINAPI send(SOCKET s, const char* buffer, int length, int /*flags*/) {
  int fd = Descriptor(s);
  if (fd < 0) return SOCKET_ERROR;
  if (length < 0 || (!buffer && length > 0)) return Fail(WSAEFAULT);
  int error = 0;
  long n = plat::sock::Send(fd, buffer, static_cast<size_t>(length), 0, 0, false, &error);
  return n < 0 ? Fail(error) : static_cast<int>(n);
}

WSAAPI int WINAPI sendto(SOCKET s, const char* buffer, int length, int /*flags*/,
                         const sockaddr* to, int toLength) {
  int type = 0;
  int fd = Descriptor(s, &type);
  if (fd < 0) return SOCKET_ERROR;
  if (length < 0 || (!buffer && length > 0)) return Fail(WSAEFAULT);
  uint32_t address = 0;
  uint16_t port = 0;
  if (!Target(to, toLength, type, &address, &port)) return SOCKET_ERROR;
  int error = 0;
  // true marks the address and port as given, where send passes false and zeros. Target runs for
  // each sendto, so a changed redirect takes effect with the next one.
  long n = plat::sock::Send(fd, buffer, static_cast<size_t>(length), address, port, true, &error);
  return n < 0 ? Fail(error) : static_cast<int>(n);
}

WSAAPI int WINAPI recv(SOCKET s, char* buffer, int length, int /*flags*/) {
  return recvfrom(s, buffer, length, 0, nullptr, nullptr);
}

WSAAPI int WINAPI recvfrom(SOCKET s, char* buffer, int length, int /*flags*/, sockaddr* from,
                           int* fromLength) {
  int type = 0;
  int fd = Descriptor(s, &type);
  if (fd < 0) return SOCKET_ERROR;
  if (length < 0 || (!buffer && length > 0)) return Fail(WSAEFAULT);
  if (from && (!fromLength || *fromLength < static_cast<int>(sizeof(sockaddr_in))))
    return Fail(WSAEFAULT);
  int error = 0;
  uint32_t address = 0;
  uint16_t port = 0;
  // A datagram longer than the buffer is cut, and Winsock says so. A
  // refusal of the peer's port is the receive's error (WSAECONNRESET, as
  // Winsock reports it for a datagram socket).
  uint32_t waiting = 0;
  // The size has to be read before Receive, which takes the datagram off the queue. With 300 bytes
  // waiting and a buffer of 100, longer is true.
  bool longer = type == SOCK_DGRAM && plat::sock::Pending(fd, &waiting, &error) &&
                waiting > static_cast<uint32_t>(length);
  long n =
      plat::sock::Receive(fd, buffer, static_cast<size_t>(length), false, &address, &port, &error);
  if (n < 0) return Fail(error);
  if (from) {
    auto* in = reinterpret_cast<sockaddr_in*>(from);
    *in = sockaddr_in{};
    in->sin_family = AF_INET;
    in->sin_addr.s_addr = address;
    in->sin_port = port;
    *fromLength = sizeof(sockaddr_in);
  }
  // Checked last, so the buffer holds the first part and from names the sender even though the
  // call returns SOCKET_ERROR.
  if (longer) return Fail(WSAEMSGSIZE);
  return static_cast<int>(n);
}

WSAAPI int WINAPI getsockname(SOCKET s, sockaddr* name, int* nameLength) {
  int fd = Descriptor(s);
  if (fd < 0) return SOCKET_ERROR;
  if (!name || !nameLength || *nameLength < static_cast<int>(sizeof(sockaddr_in)))
    return Fail(WSAEFAULT);
  uint32_t address = 0;
  uint16_t port = 0;
  int error = 0;
  if (!plat::sock::LocalName(fd, &address, &port, &error)) return Fail(error);
  auto* in = reinterpret_cast<sockaddr_in*>(name);
  *in = sockaddr_in{};
  in->sin_family = AF_INET;
  in->sin_addr.s_addr = address;
  in->sin_port = port;
  *nameLength = sizeof(sockaddr_in);
  return 0;
}

WSAAPI int WINAPI ioctlsocket(SOCKET s, long command, ULONG* argument) {
  int fd = Descriptor(s);
  if (fd < 0) return SOCKET_ERROR;
  if (!argument) return Fail(WSAEFAULT);
  int error = 0;
  if (static_cast<unsigned long>(command) == static_cast<unsigned long>(FIONREAD)) {
    // Only data counts: a pending refusal is no byte, and stays for the
    // next receive.
    uint32_t bytes = 0;
    if (!plat::sock::Pending(fd, &bytes, &error)) return Fail(error);
    *argument = bytes;
    return 0;
  }
  // For FIONBIO the argument is input: nonzero turns non-blocking mode on and 0 turns it off.
  // FIONREAD above uses it as output.
  if (static_cast<unsigned long>(command) == static_cast<unsigned long>(FIONBIO))
    return plat::sock::SetNonBlocking(fd, *argument != 0, &error) ? 0 : Fail(error);
  return Fail(WSAEINVAL);
}

WSAAPI int WINAPI WSAPoll(WSAPOLLFD* sockets, ULONG count, INT timeout) {
  if (!Started()) return SOCKET_ERROR;
  if (!sockets || count == 0) return Fail(WSAEINVAL);
  std::vector<plat::sock::PollEntry> entries(count);
  for (ULONG i = 0; i < count; ++i) {
    sockets[i].revents = 0;
    // A bad socket does not fail the whole call: its fd is -1 here and it comes back with
    // POLLNVAL.
    int fd = Descriptor(sockets[i].fd);
    entries[i] = {fd,
                  (sockets[i].events & POLLIN) != 0,
                  (sockets[i].events & POLLOUT) != 0,
                  false,
                  false,
                  false,
                  false,
                  false};
  }
  // While a test holds the tick count, a wait for sockets passes on the held
  // clock as Sleep does: the poll looks for a moment and, when nothing is
  // ready by then, moves the clock on by its timeout instead of waiting it out.
  constexpr INT kHeldClockLookMs = 250;
  // A negative timeout, which has no limit, and one up to 250 ms are passed to the host wait as
  // they are. With the clock held, a timeout of 5000 looks for 250 ms and, if nothing is ready,
  // advances the clock by the full 5000.
  const bool onHeldClock = timeout > kHeldClockLookMs && plat::TickCountHeld();
  int wait = timeout < 0 ? -1 : timeout;
  if (onHeldClock) wait = kHeldClockLookMs;
  int error = 0;
  int n = plat::sock::Poll(entries, wait, &error);
  if (n < 0) return Fail(error);
  if (n == 0 && onHeldClock) Plat_AdvanceClock(static_cast<DWORD>(timeout));
  // Counted anew instead of using n, so that entries marked POLLNVAL for an unknown socket are
  // included.
  int ready = 0;
  for (ULONG i = 0; i < count; ++i) {
    SHORT r = 0;
    if (entries[i].fd < 0 || entries[i].invalid) r |= POLLNVAL;
    // Masking with events returns just the read bits that were asked for. The error, hang-up and
    // invalid bits below are reported unasked.
    if (entries[i].readable) r |= static_cast<SHORT>(sockets[i].events & POLLIN);
    if (entries[i].writable) r |= static_cast<SHORT>(sockets[i].events & POLLOUT);
    if (entries[i].failed) r |= POLLERR;
    if (entries[i].hungUp) r |= POLLHUP;
    sockets[i].revents = r;
    if (r) ++ready;
  }
  return ready;
}

WSAAPI ULONG WINAPI inet_addr(const char* text) {
  uint32_t address = 0;
  if (!text || !plat::sock::ParseDotted(text, &address)) return INADDR_NONE;
  return address;
}

WSAAPI hostent* WINAPI gethostbyname(const char* name) {
  // The answer lives in the calling thread's storage until its next call.
  struct Answer {
    std::string name;
    std::vector<uint32_t> addresses;
    std::vector<char*> list;
    char* noAliases = nullptr;
    hostent entry{};
  };
  thread_local Answer answer;
  if (!Started()) return nullptr;
  if (!name) {
    t_wsaError = WSAEFAULT;
    return nullptr;
  }
  // Resolved into a separate object, so a failed lookup leaves the thread's previous answer
  // intact.
  Answer fresh;
  int error = 0;
  if (!plat::sock::Resolve(name, &fresh.name, &fresh.addresses, &error)) {
    t_wsaError = error;
    return nullptr;
  }
  // The pointers are built only after the move, since they must point into answer itself; a short
  // name may sit inside the string object and change address when moved. addresses must not grow
  // once list points at its elements.
  answer = std::move(fresh);
  answer.list.clear();
  for (uint32_t& address : answer.addresses)
    answer.list.push_back(reinterpret_cast<char*>(&address));
  answer.list.push_back(nullptr);
  answer.entry.h_name = answer.name.data();
  answer.entry.h_aliases = &answer.noAliases;
  answer.entry.h_addrtype = AF_INET;
  answer.entry.h_length = 4;
  answer.entry.h_addr_list = answer.list.data();
  return &answer.entry;
}

// Swaps unconditionally, which fits a little-endian host: 9100 is 0x238C and becomes 0x8C23. The
// swap is its own inverse, so ntohs does the same.
WSAAPI USHORT WINAPI htons(USHORT value) {
  return __builtin_bswap16(value);
}
WSAAPI USHORT WINAPI ntohs(USHORT value) {
  return __builtin_bswap16(value);
}
WSAAPI ULONG WINAPI htonl(ULONG value) {
  return __builtin_bswap32(value);
}
WSAAPI ULONG WINAPI ntohl(ULONG value) {
  return __builtin_bswap32(value);
}

// Both ports are in host byte order, unlike sin_port, and a target of 0 removes the entry. Target
// looks a port up once: with 161 sent to 162 and 162 to 163, a datagram for 161 goes to 162.
PLATAPI void Plat_RedirectUdpPort(WORD port, WORD to) {
  Stack& stack = TheStack();
  std::lock_guard lock(stack.mutex);
  if (to == 0) {
    stack.redirects.erase(port);
  } else {
    stack.redirects[port] = to;
  }
}

// Both values are replaced together, so passing 0 and 0 restores the normal start-up. Starts
// already counted are not affected.
PLATAPI void Plat_SetWinsockStartup(WORD grantedVersion, int startupError) {
  Stack& stack = TheStack();
  std::lock_guard lock(stack.mutex);
  stack.granted = grantedVersion;
  stack.startupError = startupError;
}
