// The hook dispatcher: the handler of each dialog id the model takes over.
#include "ddproc/hook_dispatch.h"

#include "ddproc/colour_dialogs.h"
#include "ddproc/media_type_dialogs.h"
#include "ddproc/module_state.h"

namespace {

struct HookRow {
  UINT dialogId;
  DDProc_HookHandler handler;
};

// The first row with the id wins, so an id belongs here once. Id 123 also has a variant outside
// the table.
const HookRow kHookTable[] = {
    {122, ColorDlg_Template122},   {123, ColorDlg_Template123},   {124, ColorDlg_Template124},
    {125, ColorDlg_Template125},   {128, ColorDlg_Template128},   {156, DDProc_ConfigurePageHook},
    {2505, ColorDlg_Template2505}, {2506, ColorDlg_Template2506}, {2507, ColorDlg_Template2507},
    {2508, ColorDlg_Template2508}, {2529, ColorDlg_Template2529}, {2530, ColorDlg_Template2530},
    {2589, ColorDlg_Template2589}, {2590, ColorDlg_Template2590},
};

// The colour-setting type of the model: n of "TYPEn", 1 when absent.
int ColorSettingType() {
  // A missing configuration and a value of 0 both count as type 1.
  const Cfg_DeviceConfig* config = DDProc_GetDeviceConfig();
  return config && config->Dlg_ColorSetting ? config->Dlg_ColorSetting : 1;
}

}  // namespace

DDProc_HookHandler DDProc_FindHookHandler(UINT dialogId) {
  // This test must come before the search, because the table also holds 123 and would return the
  // ordinary handler. The type is read again on each lookup.
  if (dialogId == 123 && ColorSettingType() == 3) return ColorDlg_Template123Type3;
  for (const HookRow& row : kHookTable)
    if (row.dialogId == dialogId) return row.handler;
  return nullptr;
}

DLLEXPORT INT_PTR DDProc_DlgProc(UINT dialogId, HWND window, UINT message, WPARAM wParam,
                                 LPARAM lParam, int* handled) {
  // The handler is looked up anew for each message and no state is kept here; setting the handled
  // flag is left to the handler.
  DDProc_HookHandler handler = DDProc_FindHookHandler(dialogId);
  return handler ? handler(window, message, wParam, lParam, handled) : 0;
}

DLLEXPORT const void* DDProc_FeatureNameItemTable(DWORD /*selector*/) {
  return nullptr;
}

DLLEXPORT void* DDProc_FeatureNameValuePtr(LPCWSTR /*featureName*/, void* /*privateSettings*/,
                                           void* /*deviceSettings*/, int* /*valueType*/) {
  return nullptr;
}
