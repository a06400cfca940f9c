// The own SNMP client's encoding of requests and dotted texts, and its reader
// of reply datagrams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ddproc/snmp_ber.h"
#include "tests/ddproc/fake_agent.h"

namespace {

using quarten_test::Datagram;

// Nine arcs encode to eight bytes, because BER packs the first two into one: 1 * 40 + 3 = 0x2b.
const std::vector<uint32_t> kSysObjectId0 = {1, 3, 6, 1, 2, 1, 1, 2, 0};

// Wraps one name with a null value into a GET and returns the message. The binding points into the
// local ids, which therefore have to outlive the encoding call. A refused encoding is recorded as
// a test failure but does not stop the caller.
Datagram Encode(const std::vector<uint32_t>& arcs, const char* community, uint32_t id) {
  std::vector<UINT> ids(arcs.begin(), arcs.end());
  SnmpVarBind binding = {};
  binding.name.idLength = static_cast<UINT>(ids.size());
  binding.name.ids = ids.data();
  binding.value.asnType = ASN_NULL;
  SnmpVarBindList list = {&binding, 1};
  std::vector<BYTE> message;
  EXPECT_TRUE(Snmp_EncodeRequest(SNMP_PDU_GET, community, id, list, &message));
  return message;
}

TEST(SnmpEncoding, get_of_sys_object_id_is_the_41_bytes_of_the_standard) {
  // The lengths nest: 0x27 is the 39 bytes after the first two, made up of 3 for the version, 8
  // for the community and 28 for the request with its header. Inside the request, 0x1a is 26: 4
  // for the id, 3 each for error status and index, and 16 for the binding list. The id 257 is
  // 0x0101 and so takes two content bytes.
  const Datagram expected = {0x30, 0x27, 0x02, 0x01, 0x00, 0x04, 0x06, 'p',  'u',  'b',  'l',
                             'i',  'c',  0xa0, 0x1a, 0x02, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00,
                             0x02, 0x01, 0x00, 0x30, 0x0e, 0x30, 0x0c, 0x06, 0x08, 0x2b, 0x06,
                             0x01, 0x02, 0x01, 0x01, 0x02, 0x00, 0x05, 0x00};
  EXPECT_EQ(Encode(kSysObjectId0, "public", 257), expected);
}

TEST(SnmpEncoding, long_messages_take_the_two_byte_length_form_and_empty_communities_stay) {
  const std::string community(150, 'c');
  Datagram message = Encode(kSysObjectId0, community.c_str(), 258);
  ASSERT_GT(message.size(), 127u);
  EXPECT_EQ(message[0], 0x30);
  // The content stays below 256 bytes, so a single length byte after 0x81 could hold it. The check
  // pins the encoder to the form with two length bytes, 0x82, all the same.
  EXPECT_EQ(message[1], 0x82);
  // Four bytes come before the content: the tag, 0x82 and the two length bytes, high byte first.
  EXPECT_EQ(static_cast<size_t>(message[2] << 8 | message[3]), message.size() - 4);
  quarten_test::SeenRequest seen;
  ASSERT_TRUE(quarten_test::ParseRequest(message, &seen));
  EXPECT_EQ(seen.community, community);
  EXPECT_EQ(seen.requestId, 258u);
  EXPECT_EQ(seen.name, kSysObjectId0);

  Datagram empty = Encode(kSysObjectId0, "", 259);
  // With a short outer length the header takes bytes 0 and 1 and the version bytes 2 to 4, so the
  // community's tag is byte 5 and its length byte 6. An empty community must still be present with
  // length 0.
  EXPECT_EQ(empty[5], 0x04);
  EXPECT_EQ(empty[6], 0x00);
}

TEST(SnmpEncoding, names_that_do_not_fit_fail_the_request_instead_of_being_dropped) {
  // An arc carries seven bits per byte, so a full 32-bit arc needs five. The 68 large arcs take
  // 340 bytes and the leading 1.3 one more, although 70 arcs are well below the 128 that the
  // dotted text parser takes.
  std::vector<uint32_t> longName = {1, 3};
  while (longName.size() < 70) longName.push_back(0xFFFFFFFFu);  // five bytes each
  // The short names cannot form the packed first byte: a first arc of 3 is above 2, a second arc
  // of 40 under 1 would read back as 2.0, and a lone arc has no second one to pack.
  for (const auto& arcs : {longName, std::vector<uint32_t>{3, 1}, std::vector<uint32_t>{1, 40},
                           std::vector<uint32_t>{1}}) {
    std::vector<UINT> ids(arcs.begin(), arcs.end());
    SnmpVarBind binding = {};
    binding.name.idLength = static_cast<UINT>(ids.size());
    binding.name.ids = ids.data();
    SnmpVarBindList list = {&binding, 1};
    // The marker byte shows that a refused request leaves the caller's buffer as it was, with no
    // half-written message in it.
    std::vector<BYTE> message = {0xEE};
    EXPECT_FALSE(Snmp_EncodeRequest(SNMP_PDU_GET, "public", 257, list, &message)) << arcs.size();
    EXPECT_EQ(message, std::vector<BYTE>{0xEE});
  }
}

TEST(SnmpDottedText, converts_the_forms_the_tables_use_and_refuses_the_rest) {
  struct Case {
    std::string text;
    bool converts;
    std::vector<uint32_t> arcs;
  };
  // Two arcs and 127 more make 129, one above the limit. Cutting the last two characters, ".1",
  // gives the longest text that still converts, with 128 arcs.
  const std::string arcs129 = [] {
    std::string t = "1.3";
    for (int i = 0; i < 127; ++i) t += ".1";
    return t;
  }();
  // Some outcomes are easy to break: an empty part between two dots reads as 0, so "1..3" becomes
  // 1.0.3, and one leading dot is skipped. The largest arc is 4294967295; the next number must be
  // refused and not wrap to 0.
  const Case cases[] = {
      {".1.3.6.1.2.1.1.2.0", true, kSysObjectId0},
      {"1.3", true, {1, 3}},
      {"1.3.6.1.2.1.25.2.1.5", true, {1, 3, 6, 1, 2, 1, 25, 2, 1, 5}},
      {"1..3", true, {1, 0, 3}},
      {"2.39.4294967295", true, {2, 39, 4294967295u}},
      {"3.1", false, {}},
      {"1.40", false, {}},
      {"1", false, {}},
      {"", false, {}},
      {".", false, {}},
      {"1.3.a", false, {}},
      {"1.3.-1", false, {}},
      {"1.3.4294967296", false, {}},
      {"1.3.1234567890123456", false, {}},  // sixteen digits
      {arcs129, false, {}},
      {arcs129.substr(0, arcs129.size() - 2), true, {}},  // 128 arcs
  };
  for (const Case& c : cases) {
    // Only the first 40 characters go into the trace, since the texts of 128 and 129 arcs would
    // swamp a failure message.
    SCOPED_TRACE(c.text.substr(0, 40));
    Snmp_Arcs arcs;
    ASSERT_EQ(Snmp_ParseDottedOid(c.text.c_str(), &arcs), c.converts);
    // A converting case with an empty arc list checks only that the text is accepted; the 128-arc
    // case uses this.
    if (c.converts && !c.arcs.empty()) {
      EXPECT_EQ(std::vector<uint32_t>(arcs.Arcs, arcs.Arcs + arcs.Count), c.arcs);
    }
  }
}

// ---- the reader ----

const std::string kCommunity = "public";

// The vector must fit the fixed array in Snmp_Arcs, as its length is not checked here.
Snmp_Arcs Arcs(const std::vector<uint32_t>& v) {
  Snmp_Arcs a = {};
  a.Count = static_cast<uint32_t>(v.size());
  for (size_t i = 0; i < v.size(); ++i) a.Arcs[i] = v[i];
  return a;
}

// The datagram last read; the value of a reply points into it.
std::vector<uint8_t> g_exact;

// Checks the datagram against the community "public", the sysObjectID name and the given id. Each
// call overwrites g_exact, so a value's Bytes have to be used before the next Read.
DWORD Read(const Datagram& datagram, Snmp_ReplyValue* value, uint32_t id = 257) {
  // An exact-size copy, so that a read past its end is caught.
  std::vector<uint8_t>& exact = g_exact;
  exact.assign(datagram.begin(), datagram.end());
  // Assigning a short datagram after a long one keeps the larger allocation. Shrinking asks for
  // the slack to be dropped, so that the buffer ends where the datagram does.
  exact.shrink_to_fit();
  const Snmp_Arcs name = Arcs(kSysObjectId0);
  Snmp_ReplyCheck check = {reinterpret_cast<const BYTE*>(kCommunity.data()), kCommunity.size(), id,
                           &name};
  return Snmp_ReadReply(exact.data(), exact.size(), check, value);
}

TEST(SnmpReply, reads_each_value_type_and_long_form_lengths) {
  Snmp_ReplyValue v;
  // In two's complement -129 needs two bytes, 0xff 0x7f, so the reader has to extend the sign from
  // a value shorter than four bytes.
  ASSERT_EQ(Read(quarten_test::EncodeResponse(kCommunity, 257, 0, 0, kSysObjectId0,
                                              quarten_test::EncodeIntegerValue(-129)),
                 &v),
            SNMP_REPLY_OK);
  EXPECT_EQ(v.Type, ASN_INTEGER);
  EXPECT_EQ(v.Integer, -129);
  // An unsigned 32-bit value in five bytes gives its last four.
  ASSERT_EQ(Read(quarten_test::EncodeResponse(kCommunity, 257, 0, 0, kSysObjectId0,
                                              Datagram{0x41, 0x05, 0x00, 0xff, 0xff, 0xff, 0xfe}),
                 &v),
            SNMP_REPLY_OK);
  EXPECT_EQ(v.Type, ASN_COUNTER32);
  EXPECT_EQ(static_cast<uint32_t>(v.Integer), 0xFFFFFFFEu);
  const std::string text(300, 'x');  // long-form lengths all the way up
  // Error status 2 and index 1 do not make the read fail: the reader returns SNMP_REPLY_OK and
  // hands both on in the value, leaving the caller to judge them.
  Datagram reply = quarten_test::EncodeResponse(kCommunity, 257, 2, 1, kSysObjectId0,
                                                quarten_test::EncodeTextValue(text));
  ASSERT_EQ(reply[1], 0x82);
  ASSERT_EQ(Read(reply, &v), SNMP_REPLY_OK);
  EXPECT_EQ(v.Type, ASN_OCTETSTRING);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.Bytes), v.Length), text);
  EXPECT_EQ(v.ErrorStatus, 2);
  EXPECT_EQ(v.ErrorIndex, 1);
  // The arc 59377 spans three bytes: 0x83 0xcf 0x71 gives 3 * 16384 + 79 * 128 + 113. The high bit
  // marks the bytes that are followed by more of the same arc.
  ASSERT_EQ(Read(quarten_test::EncodeResponse(
                     kCommunity, 257, 0, 0, kSysObjectId0,
                     Datagram{0x06, 0x0a, 0x2b, 6, 1, 4, 1, 0x83, 0xcf, 0x71, 1, 1}),
                 &v),
            SNMP_REPLY_OK);
  EXPECT_EQ(v.Type, ASN_OBJECTIDENTIFIER);
  EXPECT_EQ(std::vector<uint32_t>(v.Object.Arcs, v.Object.Arcs + v.Object.Count),
            (std::vector<uint32_t>{1, 3, 6, 1, 4, 1, 59377, 1, 1}));
}

TEST(SnmpReply, no_cut_of_a_good_reply_reads_as_a_reply) {
  const Datagram good = quarten_test::EncodeResponse(kCommunity, 257, 0, 0, kSysObjectId0,
                                                     quarten_test::EncodeTextValue("model"));
  // Starts with the empty datagram and stops one byte short of the whole. The outer length still
  // announces the full size, so every one of these prefixes has to be refused.
  for (size_t n = 0; n < good.size(); ++n) {
    Snmp_ReplyValue v;
    EXPECT_EQ(Read(Datagram(good.begin(), good.begin() + static_cast<long>(n)), &v),
              static_cast<DWORD>(ERROR_BAD_FORMAT))
        << n;
  }
}

}  // namespace
