#include "uiproc/devcomm/blob_checksum.h"

DWORD Bidi_CalcBlobChecksum(const void* data, DWORD length) {
  if (!data) return 0;
  const auto* bytes = static_cast<const BYTE*>(data);
  DWORD sum = 0;
  for (DWORD at = 0; at < length; at += 4) {
    DWORD word = 0;
    for (DWORD k = 0; k < 4 && at + k < length; ++k)
      word |= static_cast<DWORD>(bytes[at + k]) << (8 * k);
    sum += word;
  }
  return sum + length;
}
