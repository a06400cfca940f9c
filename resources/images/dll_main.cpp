// Entry point of QUARTENR.DLL. The library carries resources only; its entry
// keeps the module instance and accepts every call. The loader enters
// through DllMain, hosts that know the library's own entry name through
// DllInitialize: both are the same routine.
#include "platform/win_base.h"

namespace {
HINSTANCE g_instance = nullptr;
}  // namespace

DLLEXPORT BOOL WINAPI DllInitialize(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
  return TRUE;
}

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  return DllInitialize(instance, reason, reserved);
}
