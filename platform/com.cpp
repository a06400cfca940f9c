// Globally unique identifiers from the kernel's random source.
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "platform/win_com.h"

HRESULT WINAPI CoCreateGuid(GUID* guid) {
  if (!guid) return E_INVALIDARG;
  BYTE bytes[sizeof(GUID)];
  size_t filled = 0;
  while (filled < sizeof bytes) {
    ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return E_FAIL;
    }
    filled += static_cast<size_t>(n);
  }
  // Version 4 in the high nibble of Data3, the variant bits in Data4[0].
  bytes[7] = static_cast<BYTE>((bytes[7] & 0x0F) | 0x40);
  bytes[8] = static_cast<BYTE>((bytes[8] & 0x3F) | 0x80);
  std::memcpy(guid, bytes, sizeof bytes);
  return S_OK;
}
