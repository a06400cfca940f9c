// Process and thread attach/detach of QUARTENX.DLL.
#include "platform/win_base.h"
#include "render/device/render_config.h"

namespace {

// Whether attach took its reference: a refused attach is followed by a
// detach, which must then give nothing back.
bool g_holdsConfig = false;

}  // namespace

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      Rdr_SetModuleInstance(instance);
      // Without the model file the library cannot serve any device context.
      g_holdsConfig = Rdr_AcquireConfig() != 0;
      return g_holdsConfig ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
      if (g_holdsConfig) Rdr_ReleaseConfig();
      g_holdsConfig = false;
      return TRUE;
    default:
      return TRUE;
  }
}
