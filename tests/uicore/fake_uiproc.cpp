// A user-interface procedure library standing in for QUARTENU in the tests
// of the print-time authentication: a popup that is always confirmed and a
// device whose verification fails as often as the test asks, counting what
// the driver called.
#include <cstring>

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

namespace {

struct Counts {
  int popups;
  int verifications;
  int encryptionKeys;
  int failuresLeft;  // verifications that still fail
};
Counts g_counts = {};
int g_cache = 0;

}  // namespace

// Untyped: the tests that read the counts have their own copy of the struct.
DLLEXPORT void* WINAPI FakeUiProc_Counts(void) {
  return &g_counts;
}

DLLEXPORT void WINAPI GetCompanyName(LPWSTR destination, int capacity) {
  const char16_t name[] = u"ZEPHRA LUMERIS";
  if (capacity <= 0) return;
  const int n = capacity - 1 < 14 ? capacity - 1 : 14;
  std::memcpy(destination, name, static_cast<size_t>(n) * sizeof(char16_t));
  destination[n] = 0;
}

DLLEXPORT LPVOID WINAPI XAPICom_Create(void) {
  return &g_cache;
}

DLLEXPORT int WINAPI XAPICom_Delete(LPVOID) {
  return 1;
}

DLLEXPORT int WINAPI Popup_UserAuthenticDlg(HANDLE, OEMDEV*, DMode_DeviceOptionBlock*, LPVOID) {
  ++g_counts.popups;
  return 1;  // IDOK
}

// The secure-print popup: a user without a stored password is asked for
// one; confirmed.
DLLEXPORT int WINAPI Popup_UserSettingSecurityDlg(HANDLE, OEMDEV*, DMode_DeviceOptionBlock*) {
  return 1;
}

DLLEXPORT int WINAPI Bidi_PrintStart_VerifyAndEncryptKey(HANDLE, LPCSTR, LPVOID, OEMDEV*,
                                                         DMode_DeviceOptionBlock*, LPSTR errorText,
                                                         int size, int) {
  ++g_counts.verifications;
  if (g_counts.failuresLeft <= 0) return 0;
  --g_counts.failuresLeft;
  const char text[] = "The device refused the login.";
  if (errorText && size > static_cast<int>(sizeof text)) std::memcpy(errorText, text, sizeof text);
  return 5;
}

DLLEXPORT int WINAPI Bidi_PrintStart_GetEncryptionKey(HANDLE, LPCSTR, LPVOID, OEMDEV*,
                                                      DMode_DeviceOptionBlock*) {
  ++g_counts.encryptionKeys;
  return 0;
}
