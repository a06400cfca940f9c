// The program the process stands for. Tests of host-dependent behaviour (a
// spreadsheet program printing, for example) make the process answer as that
// program would, without running under its name.
#include <mutex>
#include <string>

#include "platform/internal.h"
#include "platform/plat_control.h"

namespace {

std::mutex g_hostMutex;
std::string g_hostPath;

}  // namespace

PLATAPI void Plat_SetHostProcessName(LPCWSTR path) {
  std::lock_guard lock(g_hostMutex);
  g_hostPath = path ? plat::ToU8(plat::View(path)) : std::string();
}

namespace plat {

std::string HostProcessPath() {
  std::lock_guard lock(g_hostMutex);
  return g_hostPath;
}

}  // namespace plat
