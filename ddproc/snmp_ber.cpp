// BER encoding of the requests and the bounded reader of the replies.
#include "ddproc/snmp_ber.h"

#include <cstring>

namespace {

constexpr BYTE kTagInteger = 0x02;
constexpr BYTE kTagOctetString = 0x04;
constexpr BYTE kTagNull = 0x05;
constexpr BYTE kTagOid = 0x06;
// Sequence is tag number 16 with the constructed bit 0x20 set.
constexpr BYTE kTagSequence = 0x30;

// ---- encoding ----

// Short form below 128; else 0x82, 0x83 or 0x84 with the length big-endian.
void PutLength(std::vector<BYTE>& out, size_t length) {
  if (length < 0x80) {
    out.push_back(static_cast<BYTE>(length));
    return;
  }
  // The form with one length byte is not produced, and BER allows the longer one: 200 becomes 82
  // 00 C8 and 300 becomes 82 01 2C.
  int bytes = length <= 0xFFFF ? 2 : length <= 0xFFFFFF ? 3 : 4;
  out.push_back(static_cast<BYTE>(0x80 | bytes));
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<BYTE>(length >> (8 * i)));
}

// The length stands before the content, so the content has to be complete first; messages are
// therefore built from the inside out.
void PutElement(std::vector<BYTE>& out, BYTE tag, const std::vector<BYTE>& content) {
  out.push_back(tag);
  PutLength(out, content.size());
  out.insert(out.end(), content.begin(), content.end());
}

// Minimal two's complement, big-endian; 0 is one byte 0x00.
void PutInteger(std::vector<BYTE>& out, int64_t value) {
  std::vector<BYTE> content;
  int bytes = 8;
  while (bytes > 1) {
    const BYTE top = static_cast<BYTE>(value >> (8 * (bytes - 1)));
    const bool nextNegative = (value >> (8 * (bytes - 1) - 1)) & 1;
    // A leading byte can go only if the next bit still shows the same sign. 127 shrinks to 7F, but
    // 128 stays 00 80, because 80 alone would read as -128.
    if ((top == 0x00 && !nextNegative) || (top == 0xFF && nextNegative)) {
      --bytes;
      continue;
    }
    break;
  }
  for (int i = bytes - 1; i >= 0; --i) content.push_back(static_cast<BYTE>(value >> (8 * i)));
  PutElement(out, kTagInteger, content);
}

void PutBase128(std::vector<BYTE>& out, uint64_t value) {
  // Ten groups of seven bits hold any 64-bit value.
  BYTE groups[10];
  int n = 0;
  // Runs at least once, so that 0 still gives one byte. Groups are collected lowest first and
  // written in reverse: 311 = 2 * 128 + 55 becomes 82 37.
  do {
    groups[n++] = static_cast<BYTE>(value & 0x7F);
    value >>= 7;
  } while (value);
  while (n > 1) out.push_back(static_cast<BYTE>(groups[--n] | 0x80));
  // The last group goes out without the high bit, which marks the end of the number.
  out.push_back(groups[0]);
}

bool EncodeOid(const AsnObjectIdentifier& oid, std::vector<BYTE>* content) {
  if (oid.idLength < 2 || !oid.ids) return false;
  if (oid.ids[0] >= 3 || oid.ids[1] >= 40) return false;
  content->clear();
  // The first two arcs share one number: 1.3 becomes 43, or 2B.
  PutBase128(*content, 40u * oid.ids[0] + oid.ids[1]);
  for (UINT i = 2; i < oid.idLength; ++i) PutBase128(*content, oid.ids[i]);
  return content->size() <= SNMP_MAX_OID_BYTES;
}

// ---- reading ----

// A window of the datagram that elements are read from in order.
struct Reader {
  const BYTE* at;
  size_t left;
};

// The content pointer refers to the datagram itself; nothing is copied.
struct Element {
  BYTE tag;
  const BYTE* content;
  size_t length;
};

// The next element of the window; false when its header or content does
// not lie inside the window. Only one-byte tags and definite lengths of at
// most four bytes are BER that an SNMP peer sends.
bool Next(Reader& r, Element* e) {
  if (r.left < 2) return false;
  e->tag = r.at[0];
  // Five set low bits announce a tag that continues in further bytes.
  if ((e->tag & 0x1F) == 0x1F) return false;
  size_t header = 2;
  size_t length = r.at[1];
  if (length & 0x80) {
    const size_t bytes = length & 0x7F;
    // A count of 0 is the indefinite form. The last test keeps the length bytes themselves inside
    // the window before they are read.
    if (bytes == 0 || bytes > 4 || r.left < 2 + bytes) return false;
    length = 0;
    for (size_t i = 0; i < bytes; ++i) length = (length << 8) | r.at[2 + i];
    header += bytes;
  }
  // The subtraction cannot wrap, as left is known to cover the header by now; adding header to
  // length instead could overflow where size_t has 32 bits.
  if (length > r.left - header) return false;
  e->content = r.at + header;
  e->length = length;
  // The window moves on only after every test has passed, so a failed read leaves it where it was.
  r.at += header + length;
  r.left -= header + length;
  return true;
}

// An element with the wrong tag has already been consumed when this returns false, so the caller
// cannot try another tag on it.
bool Expect(Reader& r, BYTE tag, Element* e) {
  return Next(r, e) && e->tag == tag;
}

// Reading through the element's own window keeps a nested length from reaching beyond its parent.
Reader Inside(const Element& e) {
  return Reader{e.content, e.length};
}

// Up to four content bytes sign-extended; five bytes when the first is 0
// (an unsigned 32-bit value) give the last four.
bool ReadInteger(const Element& e, int32_t* value) {
  const BYTE* p = e.content;
  size_t n = e.length;
  if (n == 0) return false;
  // PutInteger writes a request id of 0x80000000 as 00 80 00 00 00, and this form brings the same
  // 32 bits back.
  if (n == 5) {
    if (p[0] != 0) return false;
    ++p;
    n = 4;
  } else if (n > 4) {
    return false;
  }
  // Starting from all ones extends a negative value: the single byte FF gives -1. With four bytes
  // the fill is shifted out completely.
  uint32_t v = (p[0] & 0x80) ? 0xFFFFFFFFu : 0u;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  std::memcpy(value, &v, sizeof v);
  return true;
}

bool ReadIntegerElement(Reader& r, int32_t* value) {
  Element e;
  return Expect(r, kTagInteger, &e) && ReadInteger(e, value);
}

// Base 128 arcs; the first subidentifier holds the first two arcs.
bool ReadOid(const Element& e, Snmp_Arcs* out) {
  out->Count = 0;
  if (e.length == 0) return false;
  uint64_t value = 0;
  size_t digits = 0;
  bool first = true;
  for (size_t i = 0; i < e.length; ++i) {
    const BYTE b = e.content[i];
    if (digits == 0 && b == 0x80) return false;  // not the shortest form
    value = (value << 7) | (b & 0x7F);
    // The first number may exceed 32 bits by 80, since 2.x is stored as 80 + x; later arcs get the
    // strict limit below.
    if (++digits > 5 || value > 0xFFFFFFFFu + 80ull) return false;
    if (b & 0x80) continue;
    if (first) {
      // 43 splits into 1.3 and 120 into 2.40: from 80 up the first arc is 2, and the second may
      // then go beyond 39.
      uint32_t a = value < 40 ? 0 : value < 80 ? 1 : 2;
      uint64_t second = value - 40ull * a;
      if (second > 0xFFFFFFFFu) return false;
      out->Arcs[out->Count++] = a;
      out->Arcs[out->Count++] = static_cast<uint32_t>(second);
      first = false;
    } else {
      if (value > 0xFFFFFFFFu || out->Count >= SNMP_MAX_ARCS) return false;
      out->Arcs[out->Count++] = static_cast<uint32_t>(value);
    }
    value = 0;
    digits = 0;
  }
  return digits == 0;  // the last subidentifier is complete
}

bool SameArcs(const Snmp_Arcs& a, const Snmp_Arcs& b) {
  if (a.Count != b.Count) return false;
  for (uint32_t i = 0; i < a.Count; ++i)
    if (a.Arcs[i] != b.Arcs[i]) return false;
  return true;
}

}  // namespace

bool Snmp_ParseDottedOid(const char* text, Snmp_Arcs* out) {
  if (!text || !out) return false;
  out->Count = 0;
  const char* p = text;
  // One leading dot is accepted, so ".1.3.6" and "1.3.6" give the same arcs.
  if (*p == '.') ++p;
  uint64_t number = 0;
  int digits = 0;
  for (;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      if (++digits > SNMP_MAX_ARC_DIGITS) return false;
      number = number * 10 + static_cast<uint64_t>(c - '0');
      continue;
    }
    if (c != '.' && c != 0) return false;
    if (number > 0xFFFFFFFFu || out->Count >= SNMP_MAX_ARCS) return false;
    out->Arcs[out->Count++] = static_cast<uint32_t>(number);
    number = 0;
    digits = 0;
    if (c == 0) break;
  }
  // The same limits on the first two arcs as in EncodeOid. When this is false, out may still hold
  // the arcs read so far.
  return out->Count >= 2 && out->Arcs[0] < 3 && out->Arcs[1] < 40;
}

bool Snmp_EncodeRequest(BYTE pduType, const char* community, uint32_t requestId,
                        const SnmpVarBindList& bindings, std::vector<BYTE>* message) {
  if (!message || (bindings.len && !bindings.list)) return false;
  std::vector<BYTE> list;
  std::vector<BYTE> oid;
  for (UINT i = 0; i < bindings.len; ++i) {
    if (!EncodeOid(bindings.list[i].name, &oid)) return false;
    std::vector<BYTE> binding;
    PutElement(binding, kTagOid, oid);
    // The value goes out as NULL (05 00), whatever the binding in the list holds.
    binding.push_back(kTagNull);
    binding.push_back(0x00);
    PutElement(list, kTagSequence, binding);
  }
  std::vector<BYTE> pdu;
  PutInteger(pdu, requestId);
  // Error status and error index, both 0 in a request.
  PutInteger(pdu, 0);
  PutInteger(pdu, 0);
  PutElement(pdu, kTagSequence, list);
  std::vector<BYTE> body;
  PutInteger(body, 0);  // version 1
  // A null community leaves the element out altogether, while an empty string still writes one of
  // length 0.
  if (community) {
    std::vector<BYTE> text(community, community + std::strlen(community));
    PutElement(body, kTagOctetString, text);
  }
  PutElement(body, pduType, pdu);
  // Cleared only now, so a name that cannot be encoded leaves the caller's message as it was.
  message->clear();
  PutElement(*message, kTagSequence, body);
  return true;
}

DWORD Snmp_ReadReply(const BYTE* datagram, size_t size, const Snmp_ReplyCheck& check,
                     Snmp_ReplyValue* value) {
  if (!datagram || !value) return ERROR_BAD_FORMAT;
  *value = Snmp_ReplyValue{};
  Reader r{datagram, size};
  Element message, e;
  if (!Expect(r, kTagSequence, &message)) return ERROR_BAD_FORMAT;
  Reader body = Inside(message);
  int32_t number = 0;
  if (!ReadIntegerElement(body, &number)) return ERROR_BAD_FORMAT;  // version, not checked
  if (!Expect(body, kTagOctetString, &e)) return ERROR_BAD_FORMAT;
  // Lengths are compared first, so memcmp never reads past either string; the match is exact to
  // the byte.
  if (e.length != check.CommunityLength ||
      (e.length && std::memcmp(e.content, check.Community, e.length) != 0))
    return ERROR_ACCESS_DENIED;
  Element pdu;
  if (!Expect(body, SNMP_PDU_RESPONSE, &pdu)) return ERROR_BAD_FORMAT;
  Reader p = Inside(pdu);
  // The request id is the whole INTEGER: a value of more than four bytes
  // cannot be ours.
  if (!Expect(p, kTagInteger, &e) || e.length == 0) return ERROR_BAD_FORMAT;
  int32_t id = 0;
  // A readable id of another request gives SNMP_REPLY_FOREIGN, which lets the caller tell a stray
  // reply from a malformed one.
  if (!ReadInteger(e, &id) || static_cast<uint32_t>(id) != check.RequestId)
    return e.length <= 5 ? static_cast<DWORD>(SNMP_REPLY_FOREIGN)
                         : static_cast<DWORD>(ERROR_BAD_FORMAT);
  // Error status and index are handed over without being judged: SNMP_REPLY_OK can come with a
  // nonzero status, which the caller has to look at.
  if (!ReadIntegerElement(p, &value->ErrorStatus)) return ERROR_BAD_FORMAT;
  if (!ReadIntegerElement(p, &value->ErrorIndex)) return ERROR_BAD_FORMAT;
  Element list, binding, name, v;
  if (!Expect(p, kTagSequence, &list)) return ERROR_BAD_FORMAT;
  Reader l = Inside(list);
  // Only the first binding is read; further ones are ignored.
  if (!Expect(l, kTagSequence, &binding)) return ERROR_BAD_FORMAT;
  Reader b = Inside(binding);
  if (!Expect(b, kTagOid, &name)) return ERROR_BAD_FORMAT;
  Snmp_Arcs answered;
  if (!ReadOid(name, &answered)) return ERROR_BAD_FORMAT;
  if (!Next(b, &v)) return ERROR_BAD_FORMAT;
  switch (v.tag) {
    case ASN_INTEGER:
    case ASN_COUNTER32:
    case ASN_GAUGE32:
    case ASN_TIMETICKS:
      // The unsigned types share the signed field, so a counter of 0xFFFFFFFF shows up as -1.
      if (!ReadInteger(v, &value->Integer)) return ERROR_BAD_FORMAT;
      break;
    case ASN_OCTETSTRING:
    case ASN_NULL:
    case ASN_SEQUENCE:
    case ASN_IPADDRESS:
    case ASN_OPAQUE:
      // Points into the datagram, so it is valid only while the caller keeps that buffer
      // unchanged.
      value->Bytes = v.content;
      value->Length = static_cast<uint32_t>(v.length);
      break;
    case ASN_OBJECTIDENTIFIER:
      if (!ReadOid(v, &value->Object)) return ERROR_BAD_FORMAT;
      break;
    default:
      return ERROR_BAD_FORMAT;
  }
  value->Type = v.tag;
  // Checked last, so with ERROR_INVALID_DATA the value is filled in all the same. A null Name
  // skips the comparison.
  if (check.Name && !SameArcs(answered, *check.Name)) return ERROR_INVALID_DATA;
  return SNMP_REPLY_OK;
}
