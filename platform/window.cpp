// Window records: classes, creation and destruction, the window tree, text,
// styles and extra bytes, focus, geometry and sending messages.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/win_base.h"
#include "platform/win_commdlg.h"
#include "platform/win_shell.h"
#include "platform/win_user_draw.h"
#include "platform/window_internal.h"

namespace plat::wm {

// One mutex guards the registry and the window records. It is recursive because functions that
// hold it call others that take it again, such as SetActiveWindow calling GetAncestor. Window
// procedures and enumeration callbacks are called after the local lock is released, so that
// another thread can't be blocked for as long as a handler runs. The mutex is allocated once and
// not freed, so it outlives static destructors.
std::recursive_mutex& Lock() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

namespace {

// State shared by all the functions here and read or changed under Lock(). Each class sits in both
// maps, so adding or removing one must touch both.
struct Registry {
  std::map<std::u16string, std::shared_ptr<WindowClass>> byName;  // folded names
  std::map<ATOM, std::shared_ptr<WindowClass>> byAtom;
  // First atom handed out to classes registered without a fixed one. The fixed atoms of the
  // built-in classes, such as 0x0080 and 0x8002, lie below it.
  ATOM nextAtom = 0xC000;
  std::vector<HWND> topLevel;  // z-order, topmost first
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND desktop = nullptr;  // made on first use, outside the z-order
};

Registry& R() {
  static auto* registry = new Registry;
  return *registry;
}

// A class argument may be a small integer in place of a pointer: 0x0081 shifted right by 16 gives
// 0, so it is an atom. A null pointer passes this test too, which is why FindClass rejects null
// first.
bool IsAtomName(LPCWSTR name) {
  return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0;
}

// Looks a class up by atom or by folded name. The shared pointer keeps the class alive for windows
// and callers even after it leaves the maps.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name) {
  if (!name) return nullptr;
  std::lock_guard lock(Lock());
  if (IsAtomName(name)) {
    auto it = R().byAtom.find(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name)));
    return it == R().byAtom.end() ? nullptr : it->second;
  }
  auto it = R().byName.find(Fold(name));
  return it == R().byName.end() ? nullptr : it->second;
}

// Enters a class in both maps and returns its atom, or 0 if the folded name is taken, so "BUTTON"
// collides with "Button". Passing atom 0 asks for the next free one.
ATOM AddClass(std::shared_ptr<WindowClass> cls, ATOM atom) {
  std::lock_guard lock(Lock());
  std::u16string key = Fold(cls->name);
  if (R().byName.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  if (!atom) {
    while (R().byAtom.count(R().nextAtom)) ++R().nextAtom;
    atom = R().nextAtom++;
  }
  cls->atom = atom;
  R().byName[key] = cls;
  R().byAtom[atom] = cls;
  return atom;
}

// The sibling list a window lives in.
std::vector<HWND>* SiblingsOf(const Window& w) {
  // The result points at a live vector inside the registry or the parent's record, so callers hold
  // Lock() while they use it. It is null when the parent handle no longer resolves.
  if (w.parent) {
    auto parent = Find(w.parent);
    return parent ? &parent->children : nullptr;
  }
  return &R().topLevel;
}

// Finds the list through w.parent, so it must run before that field changes. A window that isn't
// in the list leaves it as it was.
void Unlink(Window& w) {
  std::lock_guard lock(Lock());
  if (auto* list = SiblingsOf(w))
    list->erase(std::remove(list->begin(), list->end(), w.hwnd), list->end());
}

// Screen position of a window's client origin.
POINT OriginOf(HWND hwnd) {
  // A child's rect is relative to its parent and a top-level rect is in screen coordinates, so
  // adding left and top up the chain gives the screen position. A child at (10,20) in a top-level
  // window at (100,50) has its origin at (110,70).
  POINT origin{0, 0};
  std::lock_guard lock(Lock());
  for (auto w = Find(hwnd); w; w = w->parent ? Find(w->parent) : nullptr) {
    origin.x += w->rect.left;
    origin.y += w->rect.top;
  }
  return origin;
}

bool IsFocusWithin(HWND hwnd) {
  std::lock_guard lock(Lock());
  HWND focus = R().focus;
  return focus && (focus == hwnd || IsChild(hwnd, focus));
}

// Destroys a window and its subtree once the top call has dealt with owned
// windows, focus and activation.
void Teardown(HWND hwnd) {
  // Runs parent first for WM_DESTROY and children first for WM_NCDESTROY. The local shared pointer
  // keeps the record usable after the handle is released at the end.
  auto w = Find(hwnd);
  if (!w) return;
  {
    std::lock_guard lock(Lock());
    // Set before any message goes out, so that a handler calling DestroyWindow on the same window
    // returns at once and doesn't start a second teardown.
    w->destroying = true;
  }
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    std::lock_guard lock(Lock());
    // A copy is needed because each child's teardown removes that child from w->children.
    children = w->children;
  }
  for (HWND child : children) {
    // A handler run for an earlier sibling or for WM_DESTROY may already have destroyed this child
    // or begun to.
    auto c = Find(child);
    if (c && !c->destroying) Teardown(child);
  }
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  ForgetWindowQueue(hwnd);
  HFONT dialogFont = nullptr;
  HMENU systemMenu = nullptr;
  {
    std::lock_guard lock(Lock());
    Unlink(*w);
    // The menu and the font are taken out of the record under the lock and destroyed after it is
    // released, so no later reader of the record gets a handle that is about to go.
    std::swap(systemMenu, w->systemMenu);
    // Balances the increment in CreateWindowExW. UnregisterClassW refuses a class while this count
    // is above zero.
    if (w->cls) --w->cls->windows;
    // DestroyWindow has already moved focus and activation away, but a handler run since then may
    // have given them back to this window.
    if (R().focus == hwnd) R().focus = nullptr;
    if (R().active == hwnd) R().active = nullptr;
    std::swap(dialogFont, w->dialogFont);
  }
  // The font the dialog manager made for a template goes with the dialog,
  // whatever the procedure of the dialog's class did with WM_NCDESTROY.
  if (dialogFont) DeleteObject(dialogFont);
  if (systemMenu) DestroyMenu(systemMenu);
  // Comes last because the handlers above must still be able to resolve the handle.
  plat::ReleaseHandle(hwnd);
}

}  // namespace

std::shared_ptr<Window> Find(HWND hwnd) {
  return hwnd ? plat::LookupHandleAs<Window>(hwnd) : nullptr;
}

// Like Find, but records an error for the caller of the API. Internal lookups where a missing
// window is normal use Find and leave the last error alone.
std::shared_ptr<Window> Need(HWND hwnd) {
  auto w = Find(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Upper-cases only a to z, so "Edit" becomes "EDIT" while other letters must match exactly. Names
// must be folded on both storing and lookup.
std::u16string Fold(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return out;
}

// Returns a copy of the stored text without sending WM_GETTEXT, so the window procedure has no say
// in the result.
std::u16string TextOf(HWND hwnd) {
  std::lock_guard lock(Lock());
  auto w = Find(hwnd);
  return w ? w->text : std::u16string();
}

void StoreText(HWND hwnd, std::u16string text) {
  std::lock_guard lock(Lock());
  if (auto w = Find(hwnd)) w->text = std::move(text);
}

DWORD StyleOf(HWND hwnd) {
  std::lock_guard lock(Lock());
  auto w = Find(hwnd);
  return w ? w->style : 0;
}

std::u16string ClassNameOf(HWND hwnd) {
  std::lock_guard lock(Lock());
  auto w = Find(hwnd);
  return w && w->cls ? w->cls->name : std::u16string();
}

bool IsClass(HWND hwnd, std::u16string_view name) {
  return Fold(ClassNameOf(hwnd)) == Fold(name);
}

// Parent and id are copied under the lock and the message is sent after it is released. The id is
// cut to 16 bits because it shares wParam with the code: id 5 with code 2 arrives as 0x00020005.
void NotifyParent(HWND control, WORD code) {
  HWND parent;
  WORD id;
  {
    std::lock_guard lock(Lock());
    auto w = Find(control);
    if (!w || !w->parent) return;
    parent = w->parent;
    id = static_cast<WORD>(w->id);
  }
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

ATOM RegisterBuiltIn(const char16_t* name, ATOM atom, WNDPROC proc, int wndExtra, UINT style) {
  auto cls = std::make_shared<WindowClass>();
  cls->name = name;
  cls->proc = proc;
  cls->wndExtra = wndExtra;
  // Makes UnregisterClassW treat the class as one it can't remove.
  cls->builtIn = true;
  cls->style = CS_GLOBALCLASS | style;
  return AddClass(cls, atom);
}

void EnsureBuiltInClasses() {
  static std::once_flag once;
  // Code run in here must not call RegisterClassExW or anything else that leads back to this
  // function: re-entering call_once on the same flag deadlocks. RegisterBuiltIn goes straight to
  // AddClass and avoids that.
  std::call_once(once, [] {
    // Buttons and statics draw with their parent's clipping, as the
    // system's do: what they draw past their edges shows.
    RegisterBuiltIn(u"Button", 0x0080, ButtonProc, 0, CS_PARENTDC);
    RegisterBuiltIn(u"Edit", 0x0081, EditProc, 0);
    RegisterBuiltIn(u"Static", 0x0082, StaticProc, 0, CS_PARENTDC);
    RegisterBuiltIn(u"ListBox", 0x0083, ListBoxProc, 0);
    RegisterBuiltIn(u"ScrollBar", 0x0084, ScrollBarProc, 0);
    RegisterBuiltIn(u"ComboBox", 0x0085, ComboBoxProc, 0);
    // Atom 0 lets AddClass choose a free atom. The one pointer-sized slot of extra bytes is
    // reached through window index 0.
    RegisterBuiltIn(u"ComboLBox", 0, ComboListProc, sizeof(LONG_PTR));
    RegisterBuiltIn(u"#32770", 0x8002, DefDlgProcW, DLGWINDOWEXTRA);
    RegisterBuiltIn(u"#32769", 0x8001, DefWindowProcW, 0);
    RegisterCommonControls();
  });
}

}  // namespace plat::wm

using namespace plat::wm;

// ---- classes ----
PLATAPI ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
  // Built-in names are entered first, so a program's class of the same name is refused as a
  // duplicate.
  EnsureBuiltInClasses();
  // A negative extra size must be stopped here, because CreateWindowExW converts it to size_t when
  // it allocates the extra bytes.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpszClassName || wc->cbWndExtra < 0 ||
      wc->cbClsExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The atom test has to come before the dereference, since a value such as 0x0081 isn't a
  // readable pointer. An empty name is refused as well.
  if ((reinterpret_cast<ULONG_PTR>(wc->lpszClassName) >> 16) == 0 || !*wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->wndExtra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->background = wc->hbrBackground;
  return AddClass(cls, 0);
}

PLATAPI ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Widens the older structure, with no small icon, so both entry points share one set of checks.
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

PLATAPI BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) {
  EnsureBuiltInClasses();
  std::lock_guard lock(Lock());
  // This reference keeps the class alive through both erases; without it, cls->atom could be read
  // from a freed object.
  auto cls = FindClass(className);
  // Built-in classes are reported as missing, the same as unknown names.
  if (!cls || cls->builtIn) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (cls->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  R().byName.erase(Fold(cls->name));
  R().byAtom.erase(cls->atom);
  return TRUE;
}

PLATAPI int WINAPI GetClassNameW(HWND hwnd, LPWSTR className, int maxCount) {
  if (!Need(hwnd)) return 0;
  if (!className || maxCount <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::u16string name = ClassNameOf(hwnd);
  // One place is kept for the terminator. With maxCount 4, "Button" is stored as "But" and 3 is
  // returned.
  size_t n = std::min(name.size(), static_cast<size_t>(maxCount - 1));
  std::copy_n(name.data(), n, className);
  className[n] = 0;
  return static_cast<int>(n);
}

// ---- windows ----
PLATAPI HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName,
                                    DWORD style, int x, int y, int width, int height, HWND parent,
                                    HMENU menu, HINSTANCE instance, LPVOID param) {
  EnsureBuiltInClasses();
  auto cls = FindClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // The desktop as parent means no parent, so such windows join the top-level z-order and have no
  // owner.
  if (parent && parent == R().desktop) parent = nullptr;
  if ((style & WS_CHILD) && !parent) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  if (parent && !Need(parent)) return nullptr;
  // A default x makes y default too, whatever y was passed. In the same way a default width below
  // overrides the given height.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = (style & WS_CHILD) ? 0 : 640;
    height = (style & WS_CHILD) ? 0 : 480;
  }

  auto w = std::make_shared<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style;
  w->exStyle = exStyle;
  w->instance = instance;
  // Negative sizes collapse to zero, so the right edge never lies left of the left edge: x 10 with
  // width -5 gives left and right both 10.
  w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
  w->thread = GetCurrentThreadId();
  // For a child the menu argument carries the control id, and the parent is a real tree link.
  // Other windows get an owner instead.
  if (style & WS_CHILD) {
    w->parent = parent;
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else if (parent) {
    // The owner is the top-level window above the given parent, so passing a button makes the
    // button's outermost window the owner.
    w->owner = GetAncestor(parent, GA_ROOT);
  }
  // The handle must exist before WM_NCCREATE is sent, as the handlers look the window up by it.
  HWND hwnd = plat::NewHandle(w);
  w->hwnd = hwnd;
  {
    std::lock_guard lock(Lock());
    ++cls->windows;
    if (auto* list = SiblingsOf(*w)) {
      // A new child goes to the end of its list, giving creation order, while a new top-level
      // window goes to the front, which is the top of the z-order.
      if (w->parent)
        list->push_back(hwnd);
      else
        list->insert(list->begin(), hwnd);
    }
  }

  // The structure lists height before width and y before x, the reverse of this function's
  // arguments.
  CREATESTRUCTW cs{
      param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
      windowName, className, exStyle};
  // A zero answer to WM_NCCREATE skips WM_CREATE. Either refusal goes through DestroyWindow, so
  // the procedure still gets WM_DESTROY and WM_NCDESTROY and can free what it had set up.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The window's own WM_CREATE handler may have destroyed it, so the handle is checked before a
  // repaint is requested.
  if (IsWindow(hwnd) && (style & WS_VISIBLE)) InvalidateWhole(hwnd);
  return hwnd;
}

PLATAPI BOOL WINAPI DestroyWindow(HWND hwnd) {
  auto w = Need(hwnd);
  if (!w) return FALSE;
  // The desktop record is shared by all callers and stays alive once made.
  if (hwnd == R().desktop) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::vector<HWND> owned;
  {
    std::lock_guard lock(Lock());
    // A handler that destroys a window already being torn down gets success without a second round
    // of messages.
    if (w->destroying) return TRUE;
    // Owned windows are gathered first and destroyed after the lock is released, since each
    // destruction edits this very list. The recursive call deals with windows that they own in
    // turn.
    for (HWND top : R().topLevel) {
      auto t = Find(top);
      if (t && t->owner == hwnd) owned.push_back(top);
    }
  }
  for (HWND o : owned) DestroyWindow(o);
  {
    std::lock_guard lock(Lock());
    // Focus is dropped here without a WM_KILLFOCUS message; activation passes to the owner, or to
    // nothing if there is none.
    if (IsFocusWithin(hwnd)) R().focus = nullptr;
    if (R().active == hwnd) R().active = w->owner;
  }
  // These are copied before teardown because handlers may move or hide the window on the way out,
  // and the parent has to repaint the area it covered.
  HWND parent = w->parent;
  RECT area = w->rect;
  bool visible = w->style & WS_VISIBLE;
  Teardown(hwnd);
  if (parent && visible) InvalidateParentArea(parent, area);
  return TRUE;
}

PLATAPI BOOL WINAPI IsWindow(HWND hwnd) {
  return Find(hwnd) ? TRUE : FALSE;
}

// True at any depth below parent, but false for the window itself. Owner links don't count.
PLATAPI BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  std::lock_guard lock(Lock());
  auto w = Find(hwnd);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

PLATAPI HWND WINAPI GetParent(HWND hwnd) {
  std::lock_guard lock(Lock());
  auto w = Need(hwnd);
  if (!w) return nullptr;
  // The owner is reported only for popup windows; an owned window without WS_POPUP gives null.
  return w->parent ? w->parent : ((w->style & WS_POPUP) ? w->owner : nullptr);
}

PLATAPI HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard lock(Lock());
  auto w = Need(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent;
    case GA_ROOT:
    case GA_ROOTOWNER:
      while (w->parent) w = Find(w->parent);
      // GA_ROOTOWNER carries on from the root along the owner links. It stops at an owner whose
      // handle no longer resolves.
      if (flags == GA_ROOTOWNER)
        while (w->owner && Find(w->owner)) w = Find(w->owner);
      return w->hwnd;
    default:
      return nullptr;
  }
}

PLATAPI HWND WINAPI GetWindow(HWND hwnd, UINT command) {
  std::lock_guard lock(Lock());
  auto w = Need(hwnd);
  if (!w) return nullptr;
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (command == GW_OWNER) return w->owner;
  auto* list = SiblingsOf(*w);
  if (!list || list->empty()) return nullptr;
  // For the list A, B, C and window B, next gives C and previous gives A. The desktop isn't in the
  // list, so it has neither neighbour.
  auto it = std::find(list->begin(), list->end(), hwnd);
  switch (command) {
    case GW_HWNDFIRST:
      return list->front();
    case GW_HWNDLAST:
      return list->back();
    case GW_HWNDNEXT:
      return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

namespace {
// Appends the subtree depth first, each child before its own children: B holding C, followed by D,
// gives B, C, D. The caller holds Lock(), as the live child lists are walked.
void CollectDescendants(HWND hwnd, std::vector<HWND>* out) {
  auto w = Find(hwnd);
  if (!w) return;
  for (HWND child : w->children) {
    out->push_back(child);
    CollectDescendants(child, out);
  }
}
}  // namespace

PLATAPI BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  if (parent && parent == R().desktop) parent = nullptr;
  // Handles are copied first so that the callback runs without the lock and may create or destroy
  // windows.
  std::vector<HWND> all;
  {
    std::lock_guard lock(Lock());
    if (parent) {
      CollectDescendants(parent, &all);
    } else {
      for (HWND top : R().topLevel) CollectDescendants(top, &all);
    }
  }
  // A window destroyed by an earlier callback is skipped. A callback that returns zero ends the
  // walk.
  for (HWND child : all)
    if (IsWindow(child) && !proc(child, lParam)) break;
  return TRUE;
}

PLATAPI BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> all;
  {
    std::lock_guard lock(Lock());
    // The copy fixes the order at the moment of the call, so changes to the z-order made by the
    // callback don't disturb the loop.
    all = R().topLevel;
  }
  for (HWND top : all)
    if (IsWindow(top) && !proc(top, lParam)) break;
  return TRUE;
}

PLATAPI HWND WINAPI GetDesktopWindow(void) {
  // Must run before the lock is taken. Registration itself needs Lock(), so a thread waiting here
  // with the lock held would deadlock with the one that is registering.
  EnsureBuiltInClasses();
  std::lock_guard lock(Lock());
  if (Find(R().desktop)) return R().desktop;
  auto w = std::make_shared<Window>();
  w->cls = FindClass(u"#32769");
  w->proc = DefWindowProcW;
  w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
  w->rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  w->thread = GetCurrentThreadId();
  // The desktop isn't added to topLevel, so enumeration, searching and Plat_ResetWindows pass it
  // by.
  w->hwnd = R().desktop = plat::NewHandle(w);
  return w->hwnd;
}

PLATAPI HWND WINAPI FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className,
                                  LPCWSTR windowName) {
  // Works on a copy of one level of the tree, the direct children of parent or the top-level
  // windows, in z-order.
  std::vector<HWND> list;
  {
    std::lock_guard lock(Lock());
    if (parent && parent == R().desktop) parent = nullptr;
    if (parent) {
      auto p = Need(parent);
      if (!p) return nullptr;
      list = p->children;
    } else {
      list = R().topLevel;
    }
  }
  auto it = list.begin();
  if (childAfter) {
    it = std::find(list.begin(), list.end(), childAfter);
    if (it == list.end()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // The search starts behind childAfter, so passing back the last result steps through all
    // matches.
    ++it;
  }
  std::shared_ptr<WindowClass> cls;
  if (className) {
    cls = FindClass(className);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
  }
  std::u16string name = windowName ? Fold(windowName) : u"";
  for (; it != list.end(); ++it) {
    auto w = Find(*it);
    // Classes are compared by identity, not by name, so a window made from a class that has since
    // been unregistered doesn't match a new one of the same name.
    if (!w || (cls && w->cls != cls)) continue;
    if (windowName && Fold(TextOf(*it)) != name) continue;
    return *it;
  }
  // Tells a search without a match apart from a bad handle or an unknown class, which also return
  // null.
  SetLastError(ERROR_SUCCESS);
  return nullptr;
}

PLATAPI HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  return FindWindowExW(nullptr, nullptr, className, windowName);
}

PLATAPI HWND WINAPI SetParent(HWND hwnd, HWND parent) {
  auto w = Need(hwnd);
  if (!w) return nullptr;
  HWND desktop = GetDesktopWindow();
  if (parent == desktop) parent = nullptr;
  if (hwnd == desktop || (parent && !Need(parent))) return nullptr;
  // Moving a window under itself or one of its descendants would make a loop, and the walks up the
  // parent chain would not end.
  if (parent == hwnd || (parent && IsChild(hwnd, parent))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND old;
  RECT area;
  bool visible;
  {
    std::lock_guard lock(Lock());
    old = w->parent;
    area = w->rect;
    visible = w->style & WS_VISIBLE;
    // Has to come before w->parent changes, because the old list is found through that field.
    Unlink(*w);
    w->parent = parent;
    if (!parent) w->owner = nullptr;
    // The window goes to the front of its new siblings, unlike a newly created child, which goes
    // to the end.
    if (auto* list = SiblingsOf(*w)) list->insert(list->begin(), hwnd);
  }
  if (visible) {
    if (old) InvalidateParentArea(old, area);
    InvalidateWhole(hwnd);
  }
  // A former top-level window reports the desktop as its old parent, which leaves null to mean
  // failure.
  return old ? old : desktop;
}

PLATAPI BOOL WINAPI SetForegroundWindow(HWND hwnd) {
  if (!Need(hwnd)) return FALSE;
  // Foreground and active window are one and the same state here.
  SetActiveWindow(hwnd);
  return TRUE;
}

PLATAPI HWND WINAPI GetForegroundWindow(void) {
  return GetActiveWindow();
}

// ---- text ----
PLATAPI BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!Need(hwnd)) return FALSE;
  // The procedure decides whether the text is accepted; a negative answer counts as failure just
  // as zero does.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) > 0 ? TRUE : FALSE;
}

PLATAPI int WINAPI GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount) {
  if (!text || maxCount <= 0) return 0;
  // The buffer is ended first, so it holds an empty string if the handle is bad or the procedure
  // writes nothing.
  text[0] = 0;
  if (!Need(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                       reinterpret_cast<LPARAM>(text)));
}

PLATAPI int WINAPI GetWindowTextLengthW(HWND hwnd) {
  if (!Need(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- state ----
PLATAPI BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  auto w = Need(hwnd);
  if (!w) return FALSE;
  bool wasDisabled;
  {
    std::lock_guard lock(Lock());
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Nothing to do if the state is already as asked: enabling an enabled window compares false
    // with false and returns without WM_ENABLE.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable)
      w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
      w->style |= WS_DISABLED;
  }
  // A disabled window, or a child inside it, must not keep the focus. This happens outside the
  // lock because SetFocus sends messages.
  if (!enable && IsFocusWithin(hwnd)) SetFocus(nullptr);
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

PLATAPI BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  std::lock_guard lock(Lock());
  auto w = Need(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

PLATAPI BOOL WINAPI ShowWindow(HWND hwnd, int command) {
  auto w = Need(hwnd);
  if (!w) return FALSE;
  bool show = command != SW_HIDE;
  bool wasVisible;
  {
    std::lock_guard lock(Lock());
    wasVisible = (w->style & WS_VISIBLE) != 0;
    if (show)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    bool activates =
        command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE;
    // Only a top-level window shown by an activating command becomes active, and this happens even
    // if it was visible already.
    if (show && activates && !w->parent) R().active = hwnd;
  }
  // WM_SHOWWINDOW and repainting follow only a real change. Hiding a child repaints the parent
  // area it covered.
  if (wasVisible != show) {
    SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (show)
      InvalidateWhole(hwnd);
    else if (w->parent)
      InvalidateParentArea(w->parent, w->rect);
  }
  return wasVisible ? TRUE : FALSE;
}

PLATAPI BOOL WINAPI IsWindowVisible(HWND hwnd) {
  std::lock_guard lock(Lock());
  auto w = Find(hwnd);
  if (!w) return FALSE;
  // The window counts as visible only if it and every ancestor have WS_VISIBLE, so a shown child
  // of a hidden dialog isn't visible.
  for (; w; w = w->parent ? Find(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

PLATAPI LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
  std::lock_guard lock(Lock());
  auto w = Need(hwnd);
  if (!w) return 0;
  // Negative indexes name fields of the record; others are byte offsets into the extra bytes.
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      // The cast through LONG extends the sign, so a style with WS_POPUP, the top bit, reads as a
      // negative number in a 64-bit result.
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
  }
  // The whole slot must fit. With 8 extra bytes and an 8-byte LONG_PTR, index 0 passes and index 1
  // fails, since 1 + 8 exceeds 8.
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value;
  // Copied bytewise because the offset need not be aligned for a LONG_PTR.
  std::memcpy(&value, w->extra.data() + index, sizeof value);
  return value;
}

PLATAPI LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard lock(Lock());
  auto w = Need(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      // Takes effect from the next SendMessageW. The old procedure is returned so that a
      // replacement can pass messages on with CallWindowProcW.
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // Changes the owner, not the parent; for a child window the value is ignored. SetParent is
      // the way to move a window in the tree.
      if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWL_STYLE:
      old = static_cast<LONG>(w->style);
      // Only the record changes: no message is sent and nothing is repainted.
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
  }
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(&old, w->extra.data() + index, sizeof old);
  std::memcpy(w->extra.data() + index, &value, sizeof value);
  return old;
}

PLATAPI LONG WINAPI GetWindowLongW(HWND hwnd, int index) {
  if (index < 0) return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
  std::lock_guard lock(Lock());
  auto w = Need(hwnd);
  if (!w) return 0;
  // Only four bytes need to fit here, so with 8 extra bytes index 4 is valid, though an 8-byte
  // LONG_PTR read at 4 would be refused.
  if (static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG value;
  std::memcpy(&value, w->extra.data() + index, sizeof value);
  return value;
}

PLATAPI LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value) {
  if (index < 0) return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
  std::lock_guard lock(Lock());
  auto w = Need(hwnd);
  if (!w) return 0;
  if (static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // A 32-bit write into a pointer slot replaces the whole slot, so that a
  // value written with SetWindowLongW reads back the same either way.
  LONG old;
  std::memcpy(&old, w->extra.data() + index, sizeof old);
  if (index % sizeof(LONG_PTR) == 0 &&
      static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    // Sign extension fills the slot: with 8-byte slots, -1 written at index 0 sets all eight bytes
    // and reads back as -1 through GetWindowLongPtrW. At index 4 only four bytes are written.
    LONG_PTR wide = value;
    std::memcpy(w->extra.data() + index, &wide, sizeof wide);
  } else {
    std::memcpy(w->extra.data() + index, &value, sizeof value);
  }
  return old;
}

// ---- focus and activation ----
PLATAPI HWND WINAPI SetFocus(HWND hwnd) {
  if (hwnd && !Need(hwnd)) return nullptr;
  HWND old;
  {
    std::lock_guard lock(Lock());
    old = R().focus;
    if (old == hwnd) return old;
    // Stored before the messages go out, so GetFocus called from either handler already returns
    // the new window.
    R().focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have destroyed the window that was to get the focus, hence the
  // second check.
  if (hwnd && IsWindow(hwnd)) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

PLATAPI HWND WINAPI GetFocus(void) {
  std::lock_guard lock(Lock());
  return R().focus;
}

PLATAPI HWND WINAPI GetActiveWindow(void) {
  std::lock_guard lock(Lock());
  return R().active;
}

PLATAPI HWND WINAPI SetActiveWindow(HWND hwnd) {
  std::lock_guard lock(Lock());
  if (hwnd && !Need(hwnd)) return nullptr;
  HWND old = R().active;
  // Activation belongs to top-level windows, so a child stands for its root. No activation message
  // is sent.
  R().active = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  return old;
}

// ---- geometry ----
PLATAPI BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  std::lock_guard lock(Lock());
  auto w = Need(hwnd);
  if (!w) return FALSE;
  // The stored rect may be relative to a parent, so only its size is used: {10,20,60,40} in a
  // window at (100,50) becomes {110,70,160,90}.
  POINT origin = OriginOf(hwnd);
  *rect = RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
               origin.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

PLATAPI BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  std::lock_guard lock(Lock());
  auto w = Need(hwnd);
  if (!w) return FALSE;
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

PLATAPI BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                                 UINT flags) {
  auto w = Need(hwnd);
  if (!w) return FALSE;
  bool moved = false, sized = false;
  RECT r, before;
  {
    std::lock_guard lock(Lock());
    r = before = w->rect;
    // A position equal to the current one doesn't count as a move, so no WM_MOVE follows. The size
    // check below works the same way.
    if (!(flags & SWP_NOMOVE) && (x != r.left || y != r.top)) {
      r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
      moved = true;
    }
    if (!(flags & SWP_NOSIZE) &&
        (std::max(cx, 0) != r.right - r.left || std::max(cy, 0) != r.bottom - r.top)) {
      // Builds on r after any move, so a call that both moves and sizes measures from the new
      // corner.
      r.right = r.left + std::max(cx, 0);
      r.bottom = r.top + std::max(cy, 0);
      sized = true;
    }
    w->rect = r;
    if (!(flags & SWP_NOZORDER)) {
      auto* list = SiblingsOf(*w);
      if (list) {
        if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
        // HWND_NOTOPMOST only clears the style bit and keeps the place in the list, as does naming
        // the window itself.
        if (insertAfter != HWND_NOTOPMOST && insertAfter != hwnd) {
          // The window is taken out before the target is looked up, as erasing would invalidate an
          // iterator found earlier. Moving A behind C in A, B, C leaves B, C and then gives B, C,
          // A.
          list->erase(std::remove(list->begin(), list->end(), hwnd), list->end());
          auto at = list->begin();
          if (insertAfter == HWND_BOTTOM) {
            at = list->end();
          } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST) {
            at = std::find(list->begin(), list->end(), insertAfter);
            // An insertAfter that isn't among the siblings puts the window at the bottom.
            at = at == list->end() ? list->end() : at + 1;
          }
          list->insert(at, hwnd);
        }
      }
    }
  }
  // From here on the lock is released and the new rect is stored, so handlers see the final
  // geometry.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  if (sized) SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
  // A handler for the messages above may have destroyed the window.
  if ((moved || sized) && IsWindow(hwnd) && !(flags & SWP_NOREDRAW)) {
    if (w->parent) {
      // The parent repaints both the area given up and the area now covered.
      InvalidateParentArea(w->parent, before);
      InvalidateParentArea(w->parent, r);
    }
    InvalidateWhole(hwnd);
  }
  return TRUE;
}

PLATAPI BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  // The null insertAfter equals HWND_TOP, so SWP_NOZORDER is what keeps the window at its place in
  // the order.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

PLATAPI BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!point || !Need(hwnd)) return FALSE;
  POINT origin = OriginOf(hwnd);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

PLATAPI BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!point || !Need(hwnd)) return FALSE;
  POINT origin = OriginOf(hwnd);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

PLATAPI int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  if ((from && !Need(from)) || (to && !Need(to))) return 0;
  POINT a = from ? OriginOf(from) : POINT{0, 0};
  POINT b = to ? OriginOf(to) : POINT{0, 0};
  // Offset from one origin to the other, with null standing for the screen. From (110,70) to
  // (100,50) it is (10,20), so point (1,2) becomes (11,22).
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Two windows with the same origin return 0 as well, so the last error is what tells that from a
  // bad handle.
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// ---- messages ----
PLATAPI LRESULT WINAPI SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Calls the procedure directly on the calling thread, without a queue. Holding w keeps the
  // record alive even if the handler destroys the window.
  auto w = Need(hwnd);
  if (!w) return 0;
  WNDPROC proc;
  {
    std::lock_guard lock(Lock());
    // Read under the lock but called outside it, so a handler can replace the procedure or send
    // further messages while other threads keep working.
    proc = w->proc;
  }
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

PLATAPI LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

PLATAPI HMENU WINAPI GetSystemMenu(HWND window, BOOL revert) {
  HMENU old = nullptr;
  {
    std::lock_guard lock(Lock());
    auto w = Find(window);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // The menu is made on first request and then reused. The window owns it, and Teardown destroys
    // it.
    if (!revert && w->systemMenu) return w->systemMenu;
    std::swap(old, w->systemMenu);
  }
  if (old) DestroyMenu(old);
  // Reverting only discards the changed menu; the next call without revert builds a fresh one.
  if (revert) return nullptr;
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  AppendMenuW(menu, MF_STRING, SC_CLOSE, u"&Close\tAlt+F4");
  std::lock_guard lock(Lock());
  // The lock was released while the menu was built, so the window may be gone or another thread
  // may have stored a menu. In both cases the new menu is destroyed, and the stored one wins.
  auto w = Find(window);
  if (!w) {
    DestroyMenu(menu);
    return nullptr;
  }
  if (w->systemMenu) {
    DestroyMenu(menu);
    return w->systemMenu;
  }
  w->systemMenu = menu;
  return menu;
}

PLATAPI LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // An ordinal title (0xFFFF, id) names a resource, not text.
      if (cs && cs->lpszName && cs->lpszName[0] != 0xFFFF) StoreText(hwnd, cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      StoreText(hwnd, std::u16string(plat::View(reinterpret_cast<LPCWSTR>(lParam))));
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      // The zero test also keeps wParam - 1 below from wrapping round to a huge count.
      if (!buffer || wParam == 0) return 0;
      std::u16string text = TextOf(hwnd);
      // wParam counts the terminator: with 4, "Hello" is stored as "Hel" and 3 is returned.
      size_t n = std::min(text.size(), static_cast<size_t>(wParam - 1));
      std::copy_n(text.data(), n, buffer);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(TextOf(hwnd).size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND: {
      // The low four bits are masked off, as the system keeps them for its own use in this
      // message.
      if ((wParam & 0xFFF0) != SC_CLOSE) return 0;
      HMENU menu = nullptr;
      {
        std::lock_guard lock(Lock());
        auto w = Find(hwnd);
        menu = w ? w->systemMenu : nullptr;
      }
      // A greyed or disabled close item blocks closing. A window for which no system menu was ever
      // made has no such item and goes on to WM_CLOSE.
      if (menu && (GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0)
        return 0;
      // Sent rather than destroying the window here, so that its own procedure can ask or refuse.
      SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    }
    case WM_CONTEXTMENU: {
      // A child leaves the menu to its parent.
      HWND parent;
      {
        std::lock_guard lock(Lock());
        auto w = Find(hwnd);
        parent = w ? w->parent : nullptr;
      }
      // Each parent that passes the message on to this function hands it one level higher, until a
      // procedure handles it or a top-level window answers 0.
      return parent ? SendMessageW(parent, message, wParam, lParam) : 0;
    }
    case WM_SETFONT: {
      std::lock_guard lock(Lock());
      // Only the handle is stored and Teardown doesn't delete it; the font it deletes is the
      // separate dialogFont.
      if (auto w = Find(hwnd)) w->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    }
    case WM_GETFONT: {
      std::lock_guard lock(Lock());
      auto w = Find(hwnd);
      return w ? reinterpret_cast<LRESULT>(w->font) : 0;
    }
    default:
      return DefaultPaintMessage(hwnd, message, wParam, lParam);
  }
}

PLATAPI void Plat_ResetWindows(void) {
  std::vector<HWND> top;
  {
    std::lock_guard lock(Lock());
    top = R().topLevel;
  }
  // Owners take their owned windows with them, so a later handle in the copy may already be gone;
  // DestroyWindow then just returns FALSE.
  for (HWND hwnd : top) DestroyWindow(hwnd);
  {
    std::lock_guard lock(Lock());
    // Handlers that ran during destruction may have set these again. Registered classes and the
    // desktop are kept.
    R().focus = nullptr;
    R().active = nullptr;
  }
  // The other state is reset after the windows, because destroying them still runs window
  // procedures that may use it.
  ResetQueues();
  ResetDialogs();
  ResetMessageBoxes();
  ResetMenus();
  Plat_ClearShellCalls();
  Plat_ClearCommonDialogs();
}
