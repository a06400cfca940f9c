// Stand-ins for the Colour Setting dialogs and for the Configure page hook
// that opens the Media Type Setting dialogs. Each is deleted in the commit
// that builds its dialog.
#include "ddproc/colour_dialogs_stand_in.h"

INT_PTR ColorDlg_Template122(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template123(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template123Type3(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template124(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template125(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template128(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template2505(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template2506(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template2507(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template2508(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template2529(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template2530(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template2589(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR ColorDlg_Template2590(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
INT_PTR DDProc_ConfigurePageHook(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
