// The own SNMP client against snmpd and against a scripted peer for what
// snmpd does not do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddproc/snmp_client.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "tests/ddproc/snmp_fixture.h"

namespace {

using quarten_test::Datagram;
using quarten_test::FakeAgent;
using quarten_test::SeenRequest;

const std::vector<uint32_t> kClientSysObjectId0 = {1, 3, 6, 1, 2, 1, 1, 2, 0};
// Writable arrays, because the SNMP manager interface takes its strings as non-const LPSTR.
char kPublic[] = "public";
char kLoopback[] = "127.0.0.1";

// A GET of one dotted object in a session of its own.
struct Get {
  SnmpVarBind binding = {};
  // The list holds the address of this object's own binding, so a Get must not be copied: the
  // copy's list would point at the original, and both destructors would free the same memory.
  SnmpVarBindList list = {&binding, 1};
  // Starting at -1 lets a status of 0 after a request show that the request wrote it.
  AsnInteger32 status = -1, index = -1;

  // The conversion allocates the name's arcs, which the destructor frees. The null type is also
  // what the failure cases look for afterwards to see that the binding was not touched.
  explicit Get(const char* dotted) {
    EXPECT_TRUE(Snmp_StrToOid(const_cast<LPSTR>(dotted), &binding.name));
    binding.value.asnType = ASN_NULL;
  }
  // Frees the name together with any value a reply stored, so pointers into the binding are good
  // only while the Get lives.
  ~Get() { Snmp_VarBindFree(&binding); }
  INT Run(LPSNMP_MGR_SESSION session) {
    return Snmp_Request(session, SNMP_PDU_GET, &list, &status, &index);
  }
};

class SnmpClient : public quarten_test::SnmpTest {};

TEST_F(SnmpClient, reads_the_model_object_of_snmpd_as_an_object_identifier) {
  ASSERT_TRUE(
      StartSnmpd({{".1.3.6.1.2.1.1.2.0", "object_id", ".1.3.6.1.4.1.59377.1.1.1.1.1.10.1.1"},
                  {".1.3.6.1.2.1.25.2.3.1.5.1", "integer", "512"}}));
  LPSNMP_MGR_SESSION session = Snmp_Open(kLoopback, kPublic, 2000, 3);
  ASSERT_NE(session, nullptr) << GetLastError();
  Get model(".1.3.6.1.2.1.1.2.0");
  ASSERT_TRUE(model.Run(session)) << GetLastError();
  EXPECT_EQ(model.status, 0);
  ASSERT_EQ(model.binding.value.asnType, ASN_OBJECTIDENTIFIER);
  // A reference into the binding; the arcs stay owned by model and are copied into a vector for
  // the comparison.
  const AsnObjectIdentifier& oid = model.binding.value.asnValue.object;
  EXPECT_EQ(std::vector<UINT>(oid.ids, oid.ids + oid.idLength),
            (std::vector<UINT>{1, 3, 6, 1, 4, 1, 59377, 1, 1, 1, 1, 1, 10, 1, 1}));

  Get size(".1.3.6.1.2.1.25.2.3.1.5.1");
  ASSERT_TRUE(size.Run(session));
  EXPECT_EQ(size.binding.value.asnType, ASN_INTEGER);
  EXPECT_EQ(size.binding.value.asnValue.number, 512);

  // An object the agent does not have: noSuchName comes back as a status.
  Get missing(".1.3.6.1.2.1.43.8.2.1.2.1.3");
  // Run() succeeds because a matching reply arrived. The agent's own error is told only by status
  // and index, and the index counts bindings from 1.
  ASSERT_TRUE(missing.Run(session));
  EXPECT_EQ(missing.status, SNMP_ERRORSTATUS_NOSUCHNAME);
  EXPECT_EQ(missing.index, 1);
  EXPECT_TRUE(Snmp_Close(session));
}

TEST_F(SnmpClient, the_first_request_of_a_session_carries_257_and_the_next_258) {
  // Echoes the community, id and name of whichever request arrives, so both requests are accepted
  // and the recorded ids show how the session counts.
  FakeAgent agent([](const SeenRequest& r, size_t) {
    return std::vector<Datagram>{quarten_test::EncodeResponse(
        r.community, r.requestId, 0, 0, r.name, quarten_test::EncodeIntegerValue(7))};
  });
  PointAt(agent.Port());
  LPSNMP_MGR_SESSION session = Snmp_Open(kLoopback, kPublic, 2000, 0);
  ASSERT_NE(session, nullptr);
  Get first(".1.3.6.1.2.1.1.2.0"), second(".1.3.6.1.2.1.1.3.0");
  ASSERT_TRUE(first.Run(session)) << GetLastError();
  ASSERT_TRUE(second.Run(session)) << GetLastError();
  Snmp_Close(session);
  std::vector<SeenRequest> seen = agent.Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].requestId, 257u);
  EXPECT_EQ(seen[1].requestId, 258u);
  EXPECT_EQ(seen[0].community, "public");
  EXPECT_EQ(first.binding.value.asnValue.number, 7);
}

// What the scripted peer answers to the one request of a case.
Datagram Good(const SeenRequest& r) {
  // The integer 42 ends the datagram as three bytes: tag, length 1 and 0x2a. The damaging cases
  // rely on this layout and on the one-byte outer length at index 1.
  return quarten_test::EncodeResponse(r.community, r.requestId, 0, 0, r.name,
                                      quarten_test::EncodeIntegerValue(42));
}

// Each case runs against a new peer and a new session with no retries, so its list of replies is
// sent for a single request. A reply that cannot be parsed, has the wrong community, names another
// object or carries too many foreign ids gives a different code each time.
TEST_F(SnmpClient, damaged_and_foreign_replies_fail_the_request_with_their_code) {
  struct Case {
    const char* name;
    std::function<std::vector<Datagram>(const SeenRequest&)> replies;
    DWORD error;  // 0: the request succeeds with 42
  };
  const Case cases[] = {
      {"truncated",
       [](const SeenRequest& r) {
         Datagram d = Good(r);
         // Removes the whole encoded value, while the outer length still counts those three bytes.
         d.resize(d.size() - 3);
         return std::vector<Datagram>{d};
       },
       ERROR_BAD_FORMAT},
      {"length past the end",
       [](const SeenRequest& r) {
         Datagram d = Good(r);
         d[1] = static_cast<uint8_t>(d[1] + 5);
         return std::vector<Datagram>{d};
       },
       ERROR_BAD_FORMAT},
      {"nested length past its parent",
       [](const SeenRequest& r) {
         // The value's length reaches past the binding into bytes that lie
         // inside the datagram.
         Datagram d = Good(r);
         // The value's length goes from 1 to 5 and four zero bytes are appended, so five bytes
         // really are there. The outer lengths stay as they were, so a check against the end of
         // the datagram alone would accept the value; it must be held to its parent's end.
         d[d.size() - 2] = 0x05;
         d.insert(d.end(), {0, 0, 0, 0});
         return std::vector<Datagram>{d};
       },
       ERROR_BAD_FORMAT},
      {"long form length of five bytes",
       [](const SeenRequest& r) {
         Datagram d = Good(r);
         // Inserted before the old length byte, which becomes the fifth byte of the new form. The
         // length it spells is still correct, so the reply is refused for the form alone.
         d.insert(d.begin() + 1, {0x85, 0, 0, 0, 0});
         return std::vector<Datagram>{d};
       },
       ERROR_BAD_FORMAT},
      {"unknown value type",
       [](const SeenRequest& r) {
         return std::vector<Datagram>{quarten_test::EncodeResponse(
             r.community, r.requestId, 0, 0, r.name, Datagram{0x46, 0x01, 0x07})};
       },
       ERROR_BAD_FORMAT},
      {"request instead of reply",
       [](const SeenRequest& r) {
         Datagram d = Good(r);
         // Steps over the outer header (2), the version (3) and the community with its header (2 +
         // 6 for "public") to the message type at index 13. 0xa0 marks a GET request.
         d[2 + 3 + 2 + r.community.size()] = 0xa0;
         return std::vector<Datagram>{d};
       },
       ERROR_BAD_FORMAT},
      {"wrong community",
       [](const SeenRequest& r) {
         return std::vector<Datagram>{quarten_test::EncodeResponse(
             "private", r.requestId, 0, 0, r.name, quarten_test::EncodeIntegerValue(42))};
       },
       ERROR_ACCESS_DENIED},
      {"community a prefix of the session's",
       [](const SeenRequest& r) {
         // "pub" equals the first three bytes of "public", so comparing only as many bytes as the
         // reply holds would let it pass. The empty community below is the extreme of this, with
         // no bytes to differ.
         return std::vector<Datagram>{quarten_test::EncodeResponse(
             "pub", r.requestId, 0, 0, r.name, quarten_test::EncodeIntegerValue(42))};
       },
       ERROR_ACCESS_DENIED},
      {"empty community",
       [](const SeenRequest& r) {
         return std::vector<Datagram>{quarten_test::EncodeResponse(
             "", r.requestId, 0, 0, r.name, quarten_test::EncodeIntegerValue(42))};
       },
       ERROR_ACCESS_DENIED},
      {"another object",
       [](const SeenRequest& r) {
         std::vector<uint32_t> other = r.name;
         // Changes the last arc from 0 to 1. Id and community still match, so the name alone
         // decides.
         other.back() += 1;
         return std::vector<Datagram>{quarten_test::EncodeResponse(
             r.community, r.requestId, 0, 0, other, quarten_test::EncodeIntegerValue(42))};
       },
       ERROR_INVALID_DATA},
      {"five foreign ids",
       [](const SeenRequest& r) {
         std::vector<Datagram> d;
         // The request carries 257, so these replies carry 256 down to 252. The fifth ends the
         // request with its own code instead of leaving it to wait for its time-out.
         for (uint32_t i = 1; i <= 5; ++i)
           d.push_back(quarten_test::EncodeResponse(r.community, r.requestId - i, 0, 0, r.name,
                                                    quarten_test::EncodeIntegerValue(1)));
         return d;
       },
       ERROR_PATH_NOT_FOUND},
      {"four foreign ids, then ours",
       [](const SeenRequest& r) {
         std::vector<Datagram> d;
         // Ids 258 to 261 are passed over and the fifth datagram is taken, which fixes the limit
         // between four and five. Foreign replies carry 1 and the right one 42, so the value tells
         // which was used.
         for (uint32_t i = 1; i <= 4; ++i)
           d.push_back(quarten_test::EncodeResponse(r.community, r.requestId + i, 0, 0, r.name,
                                                    quarten_test::EncodeIntegerValue(1)));
         d.push_back(Good(r));
         return d;
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lambda refers to the table entry, which outlives the agent made in this pass of the
    // loop.
    FakeAgent agent([&c](const SeenRequest& r, size_t) { return c.replies(r); });
    PointAt(agent.Port());
    LPSNMP_MGR_SESSION session = Snmp_Open(kLoopback, kPublic, 2000, 0);
    ASSERT_NE(session, nullptr);
    Get get(".1.3.6.1.2.1.1.2.0");
    SetLastError(0);
    INT ok = get.Run(session);
    // Taken before Snmp_Close(), which could replace the thread's last error.
    DWORD error = GetLastError();
    Snmp_Close(session);
    if (c.error == 0) {
      ASSERT_TRUE(ok) << error;
      EXPECT_EQ(get.binding.value.asnValue.number, 42);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(get.binding.value.asnType, ASN_NULL) << "a failed request leaves the binding";
    }
  }
}

TEST_F(SnmpClient, a_silent_peer_gets_one_request_per_attempt_then_4102) {
  FakeAgent agent([](const SeenRequest&, size_t) { return std::vector<Datagram>{}; });
  PointAt(agent.Port());
  // A time-out of 20 ms and four retries give one first attempt and four repeats, five datagrams
  // in all.
  LPSNMP_MGR_SESSION session = Snmp_Open(kLoopback, kPublic, 20, 4);
  ASSERT_NE(session, nullptr);
  Get get(".1.3.6.1.2.1.1.2.0");
  EXPECT_FALSE(get.Run(session));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(SNMP_ERROR_NO_REPLY));
  Snmp_Close(session);
  // The peer reads on its own thread: look until all five have arrived.
  size_t seen = 0;
  // Bounded to 1000 looks of about a millisecond, so a client that sends too few fails the count
  // below and does not hang the test.
  for (int look = 0; look < 1000 && seen < 5; ++look) {
    seen = agent.Requests().size();
    if (seen < 5) Sleep(1);
  }
  EXPECT_EQ(seen, 5u);
  // Repeats keep the id, so a late answer to an earlier attempt would still match the request.
  for (const SeenRequest& r : agent.Requests()) EXPECT_EQ(r.requestId, 257u) << "the same request";
}

// A port nobody listens on answers the request with a refusal (the
// loopback's port unreachable): the request fails with it at its first
// attempt, with time-out and retries to spare, and leaves the binding.
TEST_F(SnmpClient, a_closed_port_ends_the_request_at_its_refusal) {
  PointAt(quarten_test::FreeUdpPort());
  // On the held clock a wait shows up as a step in the tick count, so a difference of exactly 0
  // proves that none took place.
  HoldClock();
  LPSNMP_MGR_SESSION session = Snmp_Open(kLoopback, kPublic, 2000, 3);
  ASSERT_NE(session, nullptr);
  Get get(".1.3.6.1.2.1.1.2.0");
  const DWORD before = GetTickCount();
  EXPECT_FALSE(get.Run(session));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(SNMP_ERROR_REFUSED));
  EXPECT_EQ(GetTickCount() - before, 0u) << "no attempt waited for a reply";
  EXPECT_EQ(get.binding.value.asnType, ASN_NULL);
  // The next request of the session is refused the same way.
  Get again(".1.3.6.1.2.1.1.3.0");
  EXPECT_FALSE(again.Run(session));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(SNMP_ERROR_REFUSED));
  EXPECT_EQ(GetTickCount() - before, 0u);
  Snmp_Close(session);
}

TEST_F(SnmpClient, open_reports_why_it_cannot_start) {
  // The top-level domain "invalid" is reserved and never resolves, so the lookup fails whatever
  // the network.
  char unknown[] = "no-such-printer.invalid";
  EXPECT_EQ(Snmp_Open(unknown, kPublic, 20, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAHOST_NOT_FOUND));

  char localhost[] = "localhost";
  LPSNMP_MGR_SESSION byName = Snmp_Open(localhost, kPublic, 20, 0);
  EXPECT_NE(byName, nullptr);
  Snmp_Close(byName);

  // The start-up succeeds here but reports version 2.2, which the client does not accept; it turns
  // this into ERROR_READ_FAULT.
  Plat_SetWinsockStartup(MAKEWORD(2, 2), 0);
  EXPECT_EQ(Snmp_Open(kLoopback, kPublic, 20, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
  // Now the start-up itself fails, and its code has to reach the caller unchanged.
  Plat_SetWinsockStartup(0, WSASYSNOTREADY);
  EXPECT_EQ(Snmp_Open(kLoopback, kPublic, 20, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSASYSNOTREADY));
  Plat_SetWinsockStartup(0, 0);
  // Every start-up was ended: no socket call works outside a session.
  EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

}  // namespace
