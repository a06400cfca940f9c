#include <gtest/gtest.h>

#include <string>

#include "platform/win_winsock.h"

// Datagram sockets over the loopback: what a receive and the count of
// waiting bytes say of a datagram and of a refusal of the peer's port.
namespace {

class Datagrams : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    for (SOCKET* s : {&one_, &two_}) {
      *s = socket(AF_INET, SOCK_DGRAM, 0);
      ASSERT_NE(*s, INVALID_SOCKET);
      sockaddr_in at = Loopback(0);
      ASSERT_EQ(bind(*s, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
    }
  }
  void TearDown() override {
    for (SOCKET s : {one_, two_})
      if (s != INVALID_SOCKET) closesocket(s);
    WSACleanup();
  }

  static sockaddr_in Loopback(WORD port) {
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(port);
    return at;
  }
  static WORD PortOf(SOCKET s) {
    sockaddr_in at = {};
    int length = sizeof at;
    getsockname(s, reinterpret_cast<sockaddr*>(&at), &length);
    return ntohs(at.sin_port);
  }
  static void Send(SOCKET from, WORD port, const char* bytes, int length) {
    sockaddr_in to = Loopback(port);
    ASSERT_EQ(sendto(from, bytes, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
              length);
  }
  // Waits until the socket has something to report: a datagram or an
  // error.
  static void AwaitReadable(SOCKET s) {
    WSAPOLLFD entry = {};
    entry.fd = s;
    entry.events = POLLRDNORM;
    ASSERT_EQ(WSAPoll(&entry, 1, -1), 1);
  }

  SOCKET one_ = INVALID_SOCKET;
  SOCKET two_ = INVALID_SOCKET;
};

TEST_F(Datagrams, the_count_is_the_next_datagram_and_a_long_one_is_cut_and_said) {
  Send(two_, PortOf(one_), "abcdefgh", 8);
  Send(two_, PortOf(one_), "xyz", 3);
  AwaitReadable(one_);
  ULONG waiting = 0;
  ASSERT_EQ(ioctlsocket(one_, FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, 8u);
  char buffer[16] = {};
  EXPECT_EQ(recvfrom(one_, buffer, 4, 0, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(recv(one_, buffer, sizeof buffer, 0), 3);
  EXPECT_EQ(std::string(buffer, 3), "xyz");
}

// A datagram sent from a connected socket to a port nobody listens on is
// answered with a refusal, which the next receive reports; looking at the
// count first leaves it there.
TEST_F(Datagrams, a_refusal_is_the_next_receives_error_whoever_looked_first) {
  const WORD closed = PortOf(two_);
  ASSERT_EQ(closesocket(two_), 0);
  two_ = INVALID_SOCKET;
  const sockaddr_in peer = Loopback(closed);
  ASSERT_EQ(connect(one_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer), 0);
  // Not blocking: a refusal lost on the way reads as nothing to read.
  ULONG on = 1;
  ASSERT_EQ(ioctlsocket(one_, FIONBIO, &on), 0);
  for (bool countFirst : {false, true}) {
    SCOPED_TRACE(countFirst ? "count first" : "receive at once");
    ASSERT_EQ(send(one_, "ping", 4, 0), 4);
    AwaitReadable(one_);
    if (countFirst) {
      ULONG waiting = 1;
      ASSERT_EQ(ioctlsocket(one_, FIONREAD, &waiting), 0);
      EXPECT_EQ(waiting, 0u);
    }
    char buffer[16];
    EXPECT_EQ(recv(one_, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  }
}

}  // namespace
