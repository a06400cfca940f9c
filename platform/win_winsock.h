// Windows Sockets as the driver's SNMP client uses it: start-up and clean-up,
// UDP sockets over the host's IPv4 stack, host name look-up and a poll of
// pending data.
//
// Several Winsock names are also names of the C library (socket, connect,
// send, recv, inet_addr, gethostbyname, htons...). So that the platform layer
// never takes those names over in the process, every function here has C++
// linkage: driver code calls them by their Windows names, while the host's
// own socket functions keep theirs. A file that includes this header must
// not include the host's socket headers.
#pragma once

#include "platform/win_types.h"

#define WSAAPI __attribute__((visibility("default")))

typedef UINT_PTR SOCKET;

#define INVALID_SOCKET (static_cast<SOCKET>(~static_cast<SOCKET>(0)))
#define SOCKET_ERROR (-1)

#define AF_INET 2
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_UDP 17
#define INADDR_NONE 0xffffffffu
#define INADDR_ANY 0x00000000u
#define INADDR_LOOPBACK 0x7f000001u

// ioctlsocket: bytes of the next datagram waiting to be received.
#define FIONREAD 0x4004667F
#define FIONBIO 0x8004667E

#ifndef MAKEWORD
#define MAKEWORD(low, high) \
  (static_cast<WORD>((static_cast<BYTE>(low)) | (static_cast<WORD>(static_cast<BYTE>(high)) << 8)))
#endif
#ifndef HIBYTE
#define HIBYTE(w) (static_cast<BYTE>(((w) >> 8) & 0xff))
#endif

// Winsock error codes (WSAGetLastError).
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAENOTSOCK 10038
#define WSAEMSGSIZE 10040
#define WSAEPROTONOSUPPORT 10043
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETUNREACH 10051
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAENOTCONN 10057
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_DATA 11004

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
typedef WSADATA* LPWSADATA;

// Addresses and ports are in network byte order.
struct in_addr {
  union {
    struct {
      UCHAR s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    ULONG S_addr;
  } S_un;
};
#define s_addr S_un.S_addr

struct sockaddr {
  USHORT sa_family;
  char sa_data[14];
};

struct sockaddr_in {
  short sin_family;
  USHORT sin_port;
  in_addr sin_addr;
  char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16 && sizeof(sockaddr) == 16);

struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};

// WSAPoll: which events a socket is asked for and which it has.
#define POLLRDNORM 0x0100
#define POLLRDBAND 0x0200
#define POLLIN (POLLRDNORM | POLLRDBAND)
#define POLLWRNORM 0x0010
#define POLLOUT POLLWRNORM
#define POLLERR 0x0001
#define POLLHUP 0x0002
#define POLLNVAL 0x0004
struct WSAPOLLFD {
  SOCKET fd;
  SHORT events;
  SHORT revents;
};

// Every socket call fails with WSANOTINITIALISED until WSAStartup has
// succeeded (and after the matching WSACleanup). Versions 1.1 to 2.2 are
// granted as asked; 2.2 is granted for anything higher.
WSAAPI int WINAPI WSAStartup(WORD versionRequested, LPWSADATA data);
WSAAPI int WINAPI WSACleanup(void);
WSAAPI int WINAPI WSAGetLastError(void);
WSAAPI void WINAPI WSASetLastError(int error);

WSAAPI SOCKET WINAPI socket(int af, int type, int protocol);
WSAAPI int WINAPI closesocket(SOCKET s);
WSAAPI int WINAPI bind(SOCKET s, const sockaddr* name, int nameLength);
// A UDP socket connected to a port that Plat_RedirectUdpPort names is
// connected to the port it maps to instead.
WSAAPI int WINAPI connect(SOCKET s, const sockaddr* name, int nameLength);
WSAAPI int WINAPI send(SOCKET s, const char* buffer, int length, int flags);
WSAAPI int WINAPI recv(SOCKET s, char* buffer, int length, int flags);
WSAAPI int WINAPI sendto(SOCKET s, const char* buffer, int length, int flags, const sockaddr* to,
                         int toLength);
WSAAPI int WINAPI recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from,
                           int* fromLength);
WSAAPI int WINAPI getsockname(SOCKET s, sockaddr* name, int* nameLength);
WSAAPI int WINAPI ioctlsocket(SOCKET s, long command, ULONG* argument);
// timeout in milliseconds; negative waits without end, 0 only looks.
WSAAPI int WINAPI WSAPoll(WSAPOLLFD* sockets, ULONG count, INT timeout);

// A dotted IPv4 text to an address in network order; INADDR_NONE when the
// text is not one.
WSAAPI ULONG WINAPI inet_addr(const char* text);
// Resolves a host name (IPv4 only). The answer is the calling thread's and
// lasts until its next call; null with WSAHOST_NOT_FOUND when unknown.
WSAAPI hostent* WINAPI gethostbyname(const char* name);

WSAAPI USHORT WINAPI htons(USHORT value);
WSAAPI USHORT WINAPI ntohs(USHORT value);
WSAAPI ULONG WINAPI htonl(ULONG value);
WSAAPI ULONG WINAPI ntohl(ULONG value);
