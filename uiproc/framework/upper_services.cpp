/*
 * Passes the framework's questions on to functions that another layer installs, through one
 * process-wide record of function pointers. A call tests its own pointer and gives a fixed answer
 * when that is null, so a partly filled record works too. The install replaces the whole record by
 * plain assignment and takes no lock, so it belongs before the calls of other threads.
 */
#include "uiproc/framework/upper_services.h"

namespace {
// Static storage starts zeroed, so the defaults answer before the first install.
Ui_UpperServices g_services;
}  // namespace

void Ui_SetUpperServices(const Ui_UpperServices& services) {
  g_services = services;
}

const Ui_UpperServices& Ui_GetUpperServices(void) {
  return g_services;
}

int Ui_ComboItemTip(Ui_ComboTipKind kind, HWND dialog, int comboId, int item, LPWSTR text,
                    int capacity) {
  return g_services.ComboItemTip
             ? g_services.ComboItemTip(kind, dialog, comboId, item, text, capacity)
             : 0;
}

BOOL Ui_SelectedPresetMarks(HWND dialog, EasySet_PresetMarks* marks) {
  if (g_services.SelectedPresetMarks) return g_services.SelectedPresetMarks(dialog, marks);
  // Clears the marks so that a caller ignoring the FALSE reads no old values.
  if (marks) *marks = EasySet_PresetMarks{};
  return FALSE;
}

BOOL Ui_IsControlAvailable(const void* context, int controlId) {
  return g_services.IsControlAvailable ? g_services.IsControlAvailable(context, controlId) : TRUE;
}

int Ui_MyTabControlPlace(HWND window, int controlId, Tab_ControlPlace* place) {
  return g_services.MyTabControlPlace ? g_services.MyTabControlPlace(window, controlId, place) : 0;
}

void Ui_ApplyDeviceHeaderFooter(HWND window, const void* context) {
  if (g_services.ApplyDeviceHeaderFooter) g_services.ApplyDeviceHeaderFooter(window, context);
}

int Ui_FetchDeviceOverlays(HWND window, const void* context, int report) {
  return g_services.FetchDeviceOverlays ? g_services.FetchDeviceOverlays(window, context, report)
                                        : 0;
}

void Ui_UpdatePublicDevMode(const void* context) {
  if (g_services.UpdatePublicDevMode) g_services.UpdatePublicDevMode(context);
}
