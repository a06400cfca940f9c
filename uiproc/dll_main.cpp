// Process and thread attach/detach of QUARTENU.DLL.
#include "platform/win_base.h"
#include "uiproc/library_attach.h"

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  return Ui_DllMain(instance, reason, reserved);
}
