// Export of QUARTENU that the colour pages (and QUARTEND, bound by name) use
// to show or hide the command that starts the profile download tool.
#include "common/profile_store.h"

DLLEXPORT BOOL WINAPI IsInstalledDLManager(void) {
  return Cfg_IsDownloadToolInstalled() ? 1 : 0;
}
