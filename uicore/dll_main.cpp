// Process and thread attach/detach of QUARTENC.DLL.
#include "platform/win_base.h"
#include "uicore/process_config.h"

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  return Udc_DllMain(instance, reason, reserved);
}
