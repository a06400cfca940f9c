// Stand-in for the property sheets of the user-interface core, which are not
// built yet: the document property sheet cannot be shown, as when the
// common property sheet UI is missing.
#include "platform/win_base.h"
#include "uicore/property_sheets.h"

LONG Udc_DocumentPropertiesPrompt(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                  DEVMODEW* input, DWORD mode) {
  (void)window;
  (void)printer;
  (void)deviceName;
  (void)output;
  (void)input;
  (void)mode;
  SetLastError(ERROR_NOT_SUPPORTED);
  return -1;
}

LONG Udc_DocumentPropertySheetsWithInfo(PPROPSHEETUI_INFO info, LPARAM lParam) {
  (void)info;
  (void)lParam;
  SetLastError(ERROR_NOT_SUPPORTED);
  return -1;
}
