/*
 * Offers a dialog message to the bound device library and passes the hook's result on only when
 * the hook reports the message as handled.
 */
#include "uiproc/framework/model_hook.h"

#include "uiproc/framework/device_lib_binding.h"

namespace {

typedef INT_PTR (*ModelHook)(UINT dialogId, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             int* handled);

}  // namespace

BOOL Tab_RunModelHook(int dialogId, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                      INT_PTR* hookResult) {
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  if (!lib || !lib->DDProc_DlgProc) return FALSE;
  // Starts at 0, so a hook that leaves it untouched lets the message go on.
  int handled = 0;
  const INT_PTR result = reinterpret_cast<ModelHook>(lib->DDProc_DlgProc)(
      static_cast<UINT>(dialogId), window, message, wParam, lParam, &handled);
  if (!handled) return FALSE;
  if (hookResult) *hookResult = result;
  return TRUE;
}
