/*
 * Reads the current row of the popup's list box by message and turns its preset into two marks,
 * cleared first so that a FALSE return leaves them zero.
 */
#include "uiproc/easyset/preset_marks.h"

#include "uiproc/easyset/easyset_bar.h"

BOOL EasySet_GetSelectedPresetMarks(HWND dialog, EasySet_PresetMarks* marks) {
  if (marks) *marks = EasySet_PresetMarks{};
  HWND list = dialog ? GetDlgItem(dialog, EASYSET_EDIT_LIST) : nullptr;
  if (!list) return FALSE;
  const LRESULT at = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (at < 0) return FALSE;
  const LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
  // LB_ERR is nonzero, so it needs its own test before the value is used as a pointer.
  if (!data || data == LB_ERR) return FALSE;
  // Each row's item data begins with its preset.
  const EasySet_Preset* entry = *reinterpret_cast<const EasySet_Preset* const*>(data);
  if (!entry) return FALSE;
  if (marks) {
    marks->Shared = entry->Builtin || entry->Scope == EASYSET_SCOPE_SHARED;
    marks->Installed = entry->Header.DefaultFlag != 0;
  }
  return TRUE;
}
