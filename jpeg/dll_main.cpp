// Process and thread attach/detach of QUARTENJ.DLL: the detach releases
// every thread's scan cache.
#include "jpeg/jpeg_encoder.h"
#include "platform/win_base.h"

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_DETACH) Jpeg_ReleaseAllCaptures();
  return TRUE;
}
