// Stand-in for the property sheets of the user-interface core, which are not
// built yet: the document property sheet fails at its opening.
#include "platform/win_base.h"
#include "uicore/property_sheets.h"

LONG Udc_DocumentPropertySheetsWithInfo(PPROPSHEETUI_INFO info, LPARAM lParam) {
  (void)info;
  (void)lParam;
  SetLastError(ERROR_NOT_SUPPORTED);
  return -1;
}
