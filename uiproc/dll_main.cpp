// Process and thread attach/detach of QUARTENU.DLL.
#include "platform/win_base.h"
#include "uiproc/library_attach.h"

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  return Ui_DllMain(instance, reason, reserved);
}

// Bound by name like the same export of the other libraries; accepts any
// call. Here rather than in the object library, which programs link
// together with the rendering core's own.
DLLEXPORT int SetChildInfo(...) {
  return 0;
}
