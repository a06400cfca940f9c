/*
 * Keeps the time of a printer's last failure in the registry and answers whether it is still
 * recent. Remembering writes the system time, asking reads it back and compares it with the clock,
 * and forgetting deletes it. Each call opens the printer's key anew through a scope object, so
 * nothing is held in memory between calls.
 */
#include "uiproc/devcomm/printer_rest.h"

#include <cstdint>
#include <string>

#include "common/auth/store_keys.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"

namespace {

constexpr const char16_t* kFailedName = u"PaperProfileAskFailed";
// FILETIME counts hundreds of nanoseconds.
constexpr uint64_t kTicksPerMs = 10000;

uint64_t Now() {
  FILETIME now = {};
  GetSystemTimeAsFileTime(&now);
  return static_cast<uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

// The printer's per-user key, closed with the scope.
class UserKey {
 public:
  explicit UserKey(HANDLE printer) {
    std::u16string path;
    if (!Auth_BuildPrinterKeyPath(printer, nullptr, &path)) return;
    Auth_GroupKey key(path, nullptr);
    key_ = key.Release();
  }
  ~UserKey() {
    if (key_) RegCloseKey(key_);
  }
  UserKey(const UserKey&) = delete;
  UserKey& operator=(const UserKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

bool Bidi_IsPrinterResting(HANDLE printer) {
  UserKey key(printer);
  if (!key.get()) return false;
  // One byte of room beyond a valid value: nine stored bytes fit and fail the size test, a longer
  // value ends in ERROR_MORE_DATA, and both are deleted below.
  BYTE stored[sizeof(uint64_t) + 1] = {};
  DWORD type = 0, size = sizeof stored;
  const LONG read = RegQueryValueExW(key.get(), kFailedName, nullptr, &type, stored, &size);
  if (read == ERROR_FILE_NOT_FOUND) return false;
  if (read != ERROR_SUCCESS || type != REG_BINARY || size != sizeof(uint64_t)) {
    RegDeleteValueW(key.get(), kFailedName);
    return false;
  }
  uint64_t failed = 0;
  for (size_t i = 0; i < sizeof failed; ++i) failed |= static_cast<uint64_t>(stored[i]) << (8 * i);
  const uint64_t now = Now();
  // The first test also guards the unsigned subtraction, which would wrap for a later time. The
  // span is 600000 ms times 10000, or 6000000000 ticks, too much for 32 bits, hence the 64-bit
  // product.
  return failed <= now && now - failed < uint64_t{BIDI_PRINTER_REST_MS} * kTicksPerMs;
}

BOOL Bidi_RememberPrinterSilent(HANDLE printer) {
  UserKey key(printer);
  if (!key.get()) return FALSE;
  const uint64_t now = Now();
  BYTE bytes[sizeof now];
  for (size_t i = 0; i < sizeof now; ++i) bytes[i] = static_cast<BYTE>(now >> (8 * i));
  return RegSetValueExW(key.get(), kFailedName, 0, REG_BINARY, bytes, sizeof bytes) == ERROR_SUCCESS
             ? TRUE
             : FALSE;
}

BOOL Bidi_ForgetPrinterSilent(HANDLE printer) {
  UserKey key(printer);
  if (!key.get()) return FALSE;
  const LONG deleted = RegDeleteValueW(key.get(), kFailedName);
  // A value that was not there is already forgotten, so it counts as success.
  return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND ? TRUE : FALSE;
}
