// The host's IPv4 UDP/TCP sockets as the Winsock stand-in uses them. Kept
// apart from win_winsock.h, whose Winsock names the host's socket headers
// also use: addresses and ports cross this interface as plain numbers in
// network byte order, errors as Winsock codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::sock {

// Each returns -1 (or false) with *error set to a Winsock code on failure.
int Create(int type, int* error);
bool Close(int fd, int* error);
bool Bind(int fd, uint32_t address, uint16_t port, int* error);
bool Connect(int fd, uint32_t address, uint16_t port, int* error);
long Send(int fd, const void* data, size_t size, uint32_t address, uint16_t port, bool to,
          int* error);
// from: address and port of the sender when asked.
long Receive(int fd, void* data, size_t size, bool peek, uint32_t* address, uint16_t* port,
             int* error);
bool LocalName(int fd, uint32_t* address, uint16_t* port, int* error);
// Bytes of the next datagram (UDP) or all bytes waiting (TCP). A pending
// error of a UDP socket (the peer's port told closed) stays for the next
// receive.
bool Pending(int fd, uint32_t* bytes, int* error);
bool SetNonBlocking(int fd, bool on, int* error);

// One socket of a poll: readable, writable, error and hang-up flags in and out.
struct PollEntry {
  int fd;
  bool wantRead, wantWrite;
  bool readable, writable, failed, hungUp, invalid;
};
int Poll(std::vector<PollEntry>& entries, int timeoutMs, int* error);

// IPv4 addresses of a host name; false with *error when it has none.
bool Resolve(const std::string& name, std::string* canonical, std::vector<uint32_t>* addresses,
             int* error);
// A dotted IPv4 text, or false.
bool ParseDotted(const char* text, uint32_t* address);

}  // namespace plat::sock
