// The Basic Encoding Rules of the own SNMP client: the GetRequest message it
// sends, the dotted-text object identifiers it is given, and the reader of
// the GetResponse datagrams it receives.
//
// Replies come from the network: the reader takes nothing on trust. Every
// element must lie inside its parent and the datagram, every length is read
// in its short or long form and checked before it is used, and nothing is
// allocated: the value it returns points into the datagram.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win_snmp.h"
#include "platform/win_types.h"

// Most arcs of an object identifier, in a text or a reply.
#define SNMP_MAX_ARCS 128
// Longest encoded identifier (content bytes).
#define SNMP_MAX_OID_BYTES 128
// Longest number of one arc in a dotted text (digits).
#define SNMP_MAX_ARC_DIGITS 15
// The datagram the client receives into.
#define SNMP_RECEIVE_BUFFER 4096

struct Snmp_Arcs {
  uint32_t Count;
  uint32_t Arcs[SNMP_MAX_ARCS];
};

// A dotted text (".1.3.6.1.2.1.1.2.0" or "1.3.6...") into arcs: digits make
// a number, a dot or the end closes it (a leading dot opens the first one;
// two dots in a row close an empty number, 0). At least two arcs, the first
// below 3 and the second below 40; at most SNMP_MAX_ARCS arcs of at most
// SNMP_MAX_ARC_DIGITS digits that fit 32 bits. False for anything else.
bool Snmp_ParseDottedOid(const char* text, Snmp_Arcs* out);

// The GetRequest (or other PDU type) message: SEQUENCE { version 0,
// community, PDU { request id, 0, 0, SEQUENCE of SEQUENCE { name, NULL } } }.
// An absent community adds no element. False, with nothing written, when a
// binding's name cannot be encoded (first arc 3 or more, second 40 or more,
// fewer than two arcs, or more than SNMP_MAX_OID_BYTES content bytes).
bool Snmp_EncodeRequest(BYTE pduType, const char* community, uint32_t requestId,
                        const SnmpVarBindList& bindings, std::vector<BYTE>* message);

// What the reader was asked to accept.
struct Snmp_ReplyCheck {
  const BYTE* Community;  // compared whole: the same length and bytes
  size_t CommunityLength;
  uint32_t RequestId;
  const Snmp_Arcs* Name;  // the first binding of the request, or null
};

// The answer of a reply, pointing into the datagram.
struct Snmp_ReplyValue {
  int32_t ErrorStatus;
  int32_t ErrorIndex;
  BYTE Type;          // ASN_*
  int32_t Integer;    // INTEGER, Counter32, Gauge32, TimeTicks
  const BYTE* Bytes;  // OCTET STRING, NULL, SEQUENCE, IpAddress, Opaque
  uint32_t Length;
  Snmp_Arcs Object;  // OBJECT IDENTIFIER
};

enum Snmp_ReplyResult : DWORD {
  SNMP_REPLY_OK = 0,
  // A reply to another request of the session (its request id differs).
  SNMP_REPLY_FOREIGN = 0xFFFFFFFFu,
  // Otherwise a Windows error code:
  //   ERROR_BAD_FORMAT     a tag out of place, an unknown value type, or an
  //                        element not lying inside its parent or the datagram;
  //   ERROR_ACCESS_DENIED  the community differs from the session's;
  //   ERROR_INVALID_DATA   the reply names another object than the request.
};

// Reads one GetResponse datagram of size bytes.
DWORD Snmp_ReadReply(const BYTE* datagram, size_t size, const Snmp_ReplyCheck& check,
                     Snmp_ReplyValue* value);
