// Stand-ins for the overlay-form part of the Overlay page (form list,
// overlay switch, pages and placement lists, device overlays), which is
// not written yet: the page shows its frame without form rows. Replaced
// when that part is built.
#include "uiproc/pages/overlay/overlay_page.h"

INT_PTR Tab_OvlOnFormCommand(HWND, const void*, WPARAM, LPARAM) {
  return 0;
}
void Tab_OvlFillFormLists(HWND, const void*, BOOL) {}
void Tab_OvlShowFormSettings(HWND, const void*) {}
BOOL Tab_OvlDrawFormRow(HWND, const void*, const DRAWITEMSTRUCT*) {
  return FALSE;
}
void Tab_OvlResetDevOverlayTable(HWND, const void*) {}
