// Inside the window manager: window and class records shared by the window,
// queue, dialog and control sources.
#pragma once

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi_region.h"
#include "platform/internal.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"

namespace gdi {
struct BitmapObj;
}

namespace plat::wm {

// Guards every record below. Never held while a window procedure runs: a
// procedure may send messages that come back into the manager.
std::recursive_mutex& Lock();

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;  // a brush, or a system colour + 1
  bool builtIn = false;
  int windows = 0;
};

// What a built-in control keeps besides the window's own record.
struct ControlState {
  virtual ~ControlState() = default;
};

// A scroll bar's range, page and position: a window's own bars and the
// scroll bar control's.
struct ScrollValues {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
};
// SetScrollInfo on `v` (the fields `info` names); answers the position.
int ApplyScrollInfo(ScrollValues& v, const SCROLLINFO& info);
// GetScrollInfo from `v`; FALSE when `info` asks for nothing.
BOOL ReadScrollInfo(const ScrollValues& v, SCROLLINFO* info);

struct Window : plat::HandleObject {
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // child windows only
  HWND owner = nullptr;   // top-level windows only
  std::vector<HWND> children;
  std::u16string text;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  HFONT font = nullptr;
  RECT rect{};  // parent client coordinates (screen for top-level windows)
  std::vector<unsigned char> extra;
  HMENU systemMenu = nullptr;  // made by GetSystemMenu, destroyed with the window
  DWORD thread = 0;
  bool destroying = false;
  PLAT_PAINTRECORD paint{};
  // WM_SETREDRAW FALSE: invalidations collect nothing until it is TRUE again.
  bool redrawOff = false;
  // Painting: what needs painting (client coordinates) and whether its
  // background needs erasing; a top-level window's surface.
  gdi::Region update;
  bool eraseNeeded = false;
  std::shared_ptr<gdi::BitmapObj> surface;
  std::unique_ptr<ControlState> control;
  ScrollValues bars[2];  // SB_HORZ, SB_VERT
  // Dialogs.
  bool isDialog = false;
  HFONT dialogFont = nullptr;  // made from the template, deleted with the dialog
  bool dialogEnded = false;
  INT_PTR dialogResult = 0;
  int defId = 0;
  DWORD themeTexture = 0;  // EnableThemeDialogTexture's flags
};

std::shared_ptr<Window> Find(HWND hwnd);
// Find, or ERROR_INVALID_WINDOW_HANDLE.
std::shared_ptr<Window> Need(HWND hwnd);

// Text and notifications shared by the controls.
std::u16string TextOf(HWND hwnd);
void StoreText(HWND hwnd, std::u16string text);
// WM_COMMAND (id, code) from the control to its parent.
void NotifyParent(HWND control, WORD code);
DWORD StyleOf(HWND hwnd);
std::u16string ClassNameOf(HWND hwnd);
// The class name of a window, for telling the built-in controls apart.
bool IsClass(HWND hwnd, std::u16string_view name);

// Painting side (window_paint.cpp).
// The default handling of WM_PAINT, WM_ERASEBKGND, WM_CTLCOLOR* and
// WM_PRINTCLIENT; 0 for other messages.
LRESULT DefaultPaintMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Marks the whole window for painting, or the part of the parent's client
// area a child covers (its `rect` in parent coordinates).
void InvalidateWhole(HWND hwnd);
void InvalidateParentArea(HWND parent, const RECT& rect);

// Queue side: timers and posted messages die with their window.
void ForgetWindowQueue(HWND hwnd);
void ResetQueues();
// Dialog side.
void ResetDialogs();
void ResetMessageBoxes();
void ResetMenus();

// Registers the built-in classes (once).
void EnsureBuiltInClasses();
// The common controls' classes (controls_common.cpp).
void RegisterCommonControls();
// The user's pick of item `index` in a tab control or list view: TRUE or
// FALSE as Plat_UserSelect answers, -1 for a window of another class.
int CommonControlUserSelect(HWND hwnd, int index);
// A built-in class; `style` adds to CS_GLOBALCLASS.
ATOM RegisterBuiltIn(const char16_t* name, ATOM atom, WNDPROC proc, int wndExtra, UINT style = 0);
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);

// Upper-cases ASCII letters, for case-blind names and item searches.
std::u16string Fold(std::u16string_view text);

// Dialog side, for the property sheets: a template's header, a dialog made
// from a template as a child with styles changed, a window made a dialog
// with a procedure, and the modal loop.
struct DialogTemplateInfo {
  DWORD style = 0;
  short cx = 0;
  short cy = 0;
  std::u16string title;
};
bool ReadDialogTemplateInfo(const void* data, size_t size, DialogTemplateInfo* info);
HWND CreateChildDialog(HINSTANCE instance, const void* data, size_t size, HWND parent, DLGPROC proc,
                       LPARAM param, DWORD removeStyles, DWORD addStyles);
void MarkDialog(HWND hwnd, DLGPROC proc);
INT_PTR RunModalDialog(HWND dialog, HWND owner);

// A dialog template without controls, in aligned storage, for the
// system's own dialogs; with a font, the dialog font of those dialogs.
struct EmptyTemplate {
  alignas(4) WORD words[32] = {};
  EmptyTemplate(DWORD style, short cx, short cy, bool font) {
    DLGTEMPLATE t{style | (font ? (DWORD)DS_SETFONT : 0u), 0, 0, 0, 0, cx, cy};
    std::memcpy(words, &t, sizeof t);  // then no menu, class or title
    if (!font) return;
    words[12] = 8;
    const char16_t face[] = u"MS Shell Dlg";
    std::copy(std::begin(face), std::end(face), words + 13);
  }
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words); }
};

// Fixed dialog base units.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

}  // namespace plat::wm
