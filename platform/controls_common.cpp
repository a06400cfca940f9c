// The common controls' shared parts: class registration with the built-in
// classes, InitCommonControlsEx, WM_NOTIFY to the parent, and texts of the
// callers' records.
#include "platform/commctrl_internal.h"

namespace plat::wm {

// Gives the controls their shared parts: registration of their window classes, notifications to
// the parent window, and the reading and filling of text fields in callers' records. A control
// fills its own structure and passes the NMHDR in it to NotifyParentOf, which completes it and
// returns the parent's answer.
LRESULT NotifyParentOf(HWND control, UINT code, NMHDR* header) {
  HWND parent = GetParent(control);
  if (!parent || !header) return 0;
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  return SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

LRESULT NotifyCode(HWND control, UINT code) {
  NMHDR header{};
  return NotifyParentOf(control, code, &header);
}

void RegisterCommonControls() {
  RegisterBuiltIn(WC_TABCONTROLW, 0, TabControlProc, 0);
  RegisterBuiltIn(TRACKBAR_CLASSW, 0, TrackbarProc, 0);
  RegisterBuiltIn(UPDOWN_CLASSW, 0, UpDownProc, 0);
  RegisterBuiltIn(PROGRESS_CLASSW, 0, ProgressProc, 0);
  RegisterBuiltIn(ANIMATE_CLASSW, 0, AnimateProc, 0);
  RegisterBuiltIn(TOOLTIPS_CLASSW, 0, TooltipProc, 0);
  RegisterBuiltIn(WC_HEADERW, 0, HeaderProc, 0);
  RegisterBuiltIn(WC_LISTVIEWW, 0, ListViewProc, 0);
  RegisterBuiltIn(WC_TREEVIEWW, 0, TreeViewProc, 0);
}

// A null pointer, the text-callback marker and a resource id all give an empty string, since none
// of them points at characters.
std::u16string RecordText(LPCWSTR text) {
  if (!text || text == LPSTR_TEXTCALLBACKW || IS_INTRESOURCE(text)) return std::u16string();
  return std::u16string(plat::View(text));
}

void CopyText(const std::u16string& text, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return;
  // size counts the terminator: "Header" into a buffer of 5 becomes "Head".
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.begin(), n, buffer);
  buffer[n] = 0;
}

}  // namespace plat::wm

PLATAPI void WINAPI InitCommonControls(void) {
  plat::wm::EnsureBuiltInClasses();
}

PLATAPI BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  plat::wm::EnsureBuiltInClasses();
  return TRUE;
}
