// The SNMP client's reader of reply datagrams on any bytes. The first byte
// picks what the reader is asked to accept (community, request id, name);
// the rest is the datagram, in a buffer of exactly its size.
#include <cstdint>
#include <cstring>
#include <vector>

#include "ddproc/snmp_ber.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t pick = data[0];
  std::vector<uint8_t> datagram(data + 1, data + size);
  static const char* const kCommunities[] = {"public", "", "a-longer-community-text"};
  const char* community = kCommunities[pick % 3];
  Snmp_Arcs name = {};
  Snmp_ParseDottedOid(".1.3.6.1.2.1.1.2.0", &name);
  Snmp_ReplyCheck check = {reinterpret_cast<const BYTE*>(community), std::strlen(community),
                           (pick & 4) ? 257u : 0x80000001u, (pick & 8) ? nullptr : &name};
  Snmp_ReplyValue value;
  DWORD result = Snmp_ReadReply(datagram.data(), datagram.size(), check, &value);
  if (result == SNMP_REPLY_OK && value.Bytes) {
    // A value's bytes lie inside the datagram.
    const uint8_t* begin = datagram.data();
    if (value.Bytes < begin || value.Bytes + value.Length > begin + datagram.size())
      __builtin_trap();
    volatile uint8_t sink = 0;
    for (uint32_t i = 0; i < value.Length; ++i) sink = sink ^ value.Bytes[i];
  }
  if (result == SNMP_REPLY_OK && value.Type == ASN_OBJECTIDENTIFIER &&
      value.Object.Count > SNMP_MAX_ARCS)
    __builtin_trap();
  return 0;
}
