// The port-name and URL readers of the device address on any text: the
// bytes are UTF-16 characters, cut at the first NUL. Each reader is run
// with a destination too small for most answers and with one large enough;
// a found address must fit what its reported length says, and nothing may
// be written past the destination.
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/device_address.h"
#include "platform/win_base.h"

namespace {

// The first byte past the destination's room is a guard that must survive.
constexpr BYTE kGuard = 0xA5;

void ParseHost(const WCHAR* text, DWORD room) {
  std::vector<CHAR> destination(room + 1, static_cast<CHAR>(kGuard));
  DWORD length = 0xFFFFFFFFu;
  const BOOL found = Bidi_ParseIppUrlHost(text, destination.data(), room, &length);
  if (static_cast<BYTE>(destination[room]) != kGuard) __builtin_trap();
  if (!found) return;
  // The length counts the NUL; the text is written only when it fits.
  if (length == 0 || length == 0xFFFFFFFFu) __builtin_trap();
  if (length <= room && std::strlen(destination.data()) + 1 != length) __builtin_trap();
}

void CrackUrl(const WCHAR* text, DWORD chars) {
  std::vector<WCHAR> host(chars + 1, 0xA5A5);
  const BOOL found = Bidi_CrackUrl(text, host.data(), chars);
  if (host[chars] != 0xA5A5) __builtin_trap();
  size_t n = 0;
  while (n < chars && host[n]) ++n;
  if (n == chars) __builtin_trap();  // not terminated inside the room
  if (found && n == 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<WCHAR> text(size / 2 + 1, 0);
  std::memcpy(text.data(), data, size / 2 * 2);
  for (DWORD room : {1u, 8u, 512u}) ParseHost(text.data(), room);
  for (DWORD chars : {1u, 6u, 260u}) CrackUrl(text.data(), chars);
  return 0;
}
