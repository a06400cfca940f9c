// Process and thread attach/detach of QUARTENU.DLL.
#include "platform/win_base.h"
#include "uiproc/framework/edit_rules.h"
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

// Other libraries check a text typed outside a dialog against the field
// rule of its section.
DLLEXPORT int WINAPI Prc_TBLimit_CheckString(LPCSTR section, LPCWSTR text, int maxLength) {
  return UiKit_ValidateFieldText(section, text, maxLength);
}
