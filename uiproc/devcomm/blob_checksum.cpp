#include "uiproc/devcomm/blob_checksum.h"

namespace {

DWORD WordAt(const BYTE* bytes) {
  return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
         static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
}

}  // namespace

DWORD Bidi_CalcBlobChecksum(const void* data, DWORD length) {
  if (!data) return 0;
  const auto* bytes = static_cast<const BYTE*>(data);
  DWORD sum = 0;
  DWORD at = 0;
  // Four words a step, then the words left: the lists run to tens of KB
  // and are summed on every read and write.
  for (; length - at >= 16; at += 16)
    sum += WordAt(bytes + at) + WordAt(bytes + at + 4) + WordAt(bytes + at + 8) +
           WordAt(bytes + at + 12);
  for (; length - at >= 4; at += 4) sum += WordAt(bytes + at);
  DWORD word = 0;
  for (DWORD k = 0; at + k < length; ++k) word |= static_cast<DWORD>(bytes[at + k]) << (8 * k);
  return sum + word + length;
}
