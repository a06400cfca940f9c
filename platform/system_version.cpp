// GetVersionExW: the version of the system the driver believes it runs on,
// chosen by tests through Plat_SetWindowsVersion.
#include <mutex>

#include "platform/plat_control.h"
#include "platform/win_base.h"

namespace {

struct Version {
  DWORD major = 6, minor = 1, build = 7601, platformId = VER_PLATFORM_WIN32_NT;
};

std::mutex g_mutex;
Version g_version;

}  // namespace

PLATAPI BOOL WINAPI GetVersionExW(OSVERSIONINFOW* info) {
  // The caller's dwOSVersionInfoSize says which of the two structures it passed. A size that is
  // neither is refused before anything is written, since the code could not tell how far it may
  // write.
  if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  Version v;
  {
    // Copied in one step, so the four numbers come from the same Plat_SetWindowsVersion call.
    std::lock_guard lock(g_mutex);
    v = g_version;
  }
  const DWORD size = info->dwOSVersionInfoSize;
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  info->dwBuildNumber = v.build;
  info->dwPlatformId = v.platformId;
  for (WCHAR& c : info->szCSDVersion) c = 0;
  if (size == sizeof(OSVERSIONINFOEXW)) {
    auto* ex = reinterpret_cast<OSVERSIONINFOEXW*>(info);
    ex->wServicePackMajor = ex->wServicePackMinor = ex->wSuiteMask = 0;
    ex->wProductType = 1;  // a workstation
    ex->wReserved = 0;
  }
  return TRUE;
}

PLATAPI void Plat_SetWindowsVersion(DWORD major, DWORD minor, DWORD build, DWORD platformId) {
  std::lock_guard lock(g_mutex);
  // Four zeros bring back the defaults of Version, 6.1 build 7601. A zero in only some of them is
  // taken as given.
  if (major == 0 && minor == 0 && build == 0 && platformId == 0) {
    g_version = Version{};
  } else {
    g_version = Version{major, minor, build, platformId};
  }
}
