// Process and thread attach/detach of QUARTEND.DLL.
#include "ddproc/module_entry.h"
#include "platform/win_base.h"

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  return DDProc_DllEntry(instance, reason, reserved);
}
