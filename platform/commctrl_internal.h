// Inside the common controls: registration, WM_NOTIFY to the parent, and
// the window procedures, shared by their sources.
#pragma once

#include "platform/controls_internal.h"
#include "platform/win_commctrl.h"
#include "platform/win_resource.h"
#include "platform/win_user_draw.h"

namespace plat::wm {

// Sends a notification record (its header filled in) to the control's
// parent; answers the parent's result.
LRESULT NotifyParentOf(HWND control, UINT code, NMHDR* header);
// A plain NMHDR notification.
LRESULT NotifyCode(HWND control, UINT code);

LRESULT CALLBACK TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK AnimateProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TooltipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);

// A list view's header shows its items from `x` pixels on, as the view's
// rows are scrolled horizontally.
void HeaderScrollTo(HWND header, int x);

// A text of a caller's record: nullptr, LPSTR_TEXTCALLBACKW or an id
// below 0x10000 gives an empty text.
std::u16string RecordText(LPCWSTR text);
// Copies text into a caller's buffer of `size` characters, terminated.
void CopyText(const std::u16string& text, LPWSTR buffer, int size);

}  // namespace plat::wm
