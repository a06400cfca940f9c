// Stand-ins for the Colour Setting dialogs and the Configure page hook. Each
// is deleted when its dialog is built.
#include "ddproc/pending_colour_dialogs.h"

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
