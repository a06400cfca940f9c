// Dialogs: reading DLGTEMPLATE and DLGTEMPLATEEX, building the dialog and
// its controls, the default dialog procedure, modal loops and the dialog
// item helpers.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/win_base.h"
#include "platform/win_com.h"
#include "platform/win_gdi.h"
#include "platform/win_resource.h"
#include "platform/win_uxtheme.h"
#include "platform/window_internal.h"

namespace plat::wm {
namespace {

// ---- templates ----
struct NameOrId {
  std::u16string name;
  WORD id = 0;  // used when name is empty and isId is set
  bool isId = false;
  // An ordinal of 0 still counts as present, because isId alone decides it; only a missing name
  // with no ordinal is empty.
  bool empty() const { return !isId && name.empty(); }
};

// Position and size stay in dialog units here; BuildDialog converts them to pixels when it creates
// the control.
struct ItemTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  NameOrId cls;
  NameOrId title;
  std::vector<BYTE> creationData;  // starts with its size word, as WM_CREATE hands it on
};

// The weight, italic and charSet defaults matter for classic templates, whose font data holds just
// a point size and a face name.
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  NameOrId menu;
  NameOrId cls;
  std::u16string title;
  WORD pointSize = 0;
  WORD weight = FW_NORMAL;
  BYTE italic = 0;
  BYTE charSet = DEFAULT_CHARSET;
  std::u16string face;
  std::vector<ItemTemplate> items;
};

// Reads a template within `size` bytes; every read is checked, so a
// truncated resource fails instead of running past its end.
class TemplateReader {
 public:
  TemplateReader(const BYTE* base, size_t size) : base_(base), size_(size) {}
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }

  // Once a read fails, ok_ stays false and later reads return zero, so a caller may read a run of
  // fields and test ok() afterwards. The subtraction cannot wrap, since no method moves pos_ past
  // size_.
  template <typename T>
  T Read() {
    T value{};
    if (!ok_ || size_ - pos_ < sizeof(T)) {
      ok_ = false;
      return value;
    }
    // Copying avoids a misaligned load: after a string of odd length, a DWORD field can sit on a
    // WORD boundary.
    std::memcpy(&value, base_ + pos_, sizeof(T));
    pos_ += sizeof(T);
    return value;
  }
  // Stops at the terminating zero or at a failed read; in the second case it returns the text read
  // so far, and just ok() tells the two apart.
  std::u16string String() {
    std::u16string text;
    for (;;) {
      WORD c = Read<WORD>();
      if (!ok_ || c == 0) return text;
      text.push_back(static_cast<char16_t>(c));
    }
  }
  // The first word picks the form: 0 means nothing is given, 0xFFFF means an ordinal follows, and
  // other values are the first character of a string. The words FFFF 0080 give isId with id 0x80.
  NameOrId Name() {
    NameOrId result;
    WORD first = Read<WORD>();
    if (!ok_ || first == 0) return result;
    if (first == 0xFFFF) {
      result.isId = true;
      result.id = Read<WORD>();
      return result;
    }
    result.name.push_back(static_cast<char16_t>(first));
    result.name += String();
    return result;
  }
  // Appends to what is already in `out`; ParseTemplate relies on this to keep the size word in
  // front of the data.
  void Bytes(size_t count, std::vector<BYTE>* out) {
    if (!ok_ || size_ - pos_ < count) {
      ok_ = false;
      return;
    }
    out->insert(out->end(), base_ + pos_, base_ + pos_ + count);
    pos_ += count;
  }
  // Rounds the offset up to a multiple of four, counted from the start of the template: 26 becomes
  // 28, and 28 stays. The clamp keeps pos_ within size_ when the padding after the last bytes is
  // absent.
  void AlignDword() { pos_ = std::min(size_, (pos_ + 3) & ~static_cast<size_t>(3)); }

 private:
  const BYTE* base_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// The order of the reads is the binary layout, so none can be moved or dropped, even where the
// value is ignored. On failure `out` may be partly filled and must not be used.
bool ParseTemplate(const void* data, size_t size, DialogTemplate* out) {
  if (!data) return false;
  TemplateReader in(static_cast<const BYTE*>(data), size);
  WORD head[2] = {};
  // Peeks at the first two words without moving the reader. Input shorter than four bytes leaves
  // them zero, is taken as classic, and then fails in the first read.
  if (size >= 4) std::memcpy(head, data, sizeof head);
  // An extended template opens with version 1 and the signature 0xFFFF, where a classic one has
  // its style.
  const bool ex = head[0] == 1 && head[1] == 0xFFFF;
  WORD count;
  if (ex) {
    in.Read<WORD>();
    in.Read<WORD>();
    in.Read<DWORD>();  // help id
    out->exStyle = in.Read<DWORD>();
    out->style = in.Read<DWORD>();
  } else {
    // The classic layout puts the style before the extended style, the reverse of the extended
    // layout; the items below differ in the same way.
    out->style = in.Read<DWORD>();
    out->exStyle = in.Read<DWORD>();
  }
  count = in.Read<WORD>();
  out->x = in.Read<short>();
  out->y = in.Read<short>();
  out->cx = in.Read<short>();
  out->cy = in.Read<short>();
  out->menu = in.Name();
  out->cls = in.Name();
  out->title = in.String();
  // The font fields exist in the data only when this style is set; reading them otherwise would
  // consume the start of the first item.
  if (out->style & DS_SETFONT) {
    out->pointSize = in.Read<WORD>();
    if (ex) {
      out->weight = in.Read<WORD>();
      out->italic = in.Read<BYTE>();
      out->charSet = in.Read<BYTE>();
    }
    out->face = in.String();
  }
  // Testing ok() here ends the loop at the first truncated item, however large the stored count
  // is.
  for (WORD i = 0; i < count && in.ok(); ++i) {
    // Each item starts on a DWORD boundary, while the strings before it may end on any WORD.
    in.AlignDword();
    ItemTemplate item;
    if (ex) {
      in.Read<DWORD>();  // help id
      item.exStyle = in.Read<DWORD>();
      item.style = in.Read<DWORD>();
    } else {
      item.style = in.Read<DWORD>();
      item.exStyle = in.Read<DWORD>();
    }
    item.x = in.Read<short>();
    item.y = in.Read<short>();
    item.cx = in.Read<short>();
    item.cy = in.Read<short>();
    item.id = ex ? in.Read<DWORD>() : in.Read<WORD>();
    item.cls = in.Name();
    item.title = in.Name();
    WORD extra = in.Read<WORD>();
    // The extended layout counts the bytes after the size word; the classic
    // one counts the size word itself.
    size_t bytes = ex ? extra : (extra >= 2 ? extra - 2u : 0u);
    // The stored size word is rebuilt to count itself in both layouts. An extra of 6 gives 6 data
    // bytes and a size word of 8 when extended, but 4 data bytes and a size word of 6 when
    // classic.
    if (bytes) {
      WORD sizeWord = static_cast<WORD>(bytes + 2);
      item.creationData.resize(2);
      std::memcpy(item.creationData.data(), &sizeWord, 2);
      in.Bytes(bytes, &item.creationData);
    }
    // A control cannot be created without a class. Truncated items often end here too, since
    // Name() returns an empty result after a failed read.
    if (item.cls.empty()) return false;
    out->items.push_back(std::move(item));
  }
  return in.ok();
}

void OffsetRectBy(RECT& r, POINT by) {
  r.left += by.x;
  r.right += by.x;
  r.top += by.y;
  r.bottom += by.y;
}

// The returned pointer may point into `cls`, which must outlive its use.
LPCWSTR ClassArg(const NameOrId& cls) {
  return cls.isId ? MAKEINTATOM(cls.id) : cls.name.c_str();
}

// Horizontal units are quarters of the base width and vertical ones eighths of the base height.
// Both edges are scaled, not the size, so controls that touch in the template also touch in
// pixels. With a base width of 6, x 5 and cx 5 give edges 7 and 15, a width of 8, while scaling cx
// alone would give 7.
RECT DialogUnitsToPixels(short x, short y, short cx, short cy) {
  return RECT{x * kBaseUnitX / 4, y * kBaseUnitY / 8, (x + cx) * kBaseUnitX / 4,
              (y + cy) * kBaseUnitY / 8};
}

// ---- modal state ----
struct DialogState {
  // Guards the handler and its context as a pair, so a reader never combines one handler with
  // another's context.
  std::mutex mutex;
  PLAT_DIALOGIDLEPROC idle = nullptr;
  void* idleContext = nullptr;
};

DialogState& D() {
  // The object is never deleted, so it stays usable while other statics are destroyed at exit.
  static auto* state = new DialogState;
  return *state;
}

// Looks at direct children only, in sibling order; hidden and disabled controls are passed over
// because they cannot take the focus.
HWND FirstTabStop(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    DWORD style = StyleOf(child);
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return child;
  }
  return nullptr;
}

// The next (or previous) control that Tab reaches from `from`, wrapping.
HWND NextTabStop(HWND dialog, HWND from, bool previous) {
  std::vector<HWND> stops;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    DWORD style = StyleOf(child);
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
      stops.push_back(child);
  }
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), from);
  // The focus may be outside the list, for example on no window or on a control that is not a tab
  // stop; the search then starts from the matching end.
  if (it == stops.end()) return previous ? stops.back() : stops.front();
  size_t i = static_cast<size_t>(it - stops.begin());
  // Adding the size before subtracting 1 keeps the unsigned index from wrapping below zero: with
  // three stops, going back from 0 gives (0 + 3 - 1) % 3 = 2.
  return previous ? stops[(i + stops.size() - 1) % stops.size()] : stops[(i + 1) % stops.size()];
}

void FocusControl(HWND control) {
  SetFocus(control);
  // The range 0 to -1 selects the whole text, so typing replaces it.
  if (IsClass(control, u"Edit")) SendMessageW(control, EM_SETSEL, 0, -1);
}

// The template's font at the display's 96 dots per inch; NULL without
// DS_SETFONT (the controls then draw with the system font).
HFONT DialogFont(const DialogTemplate& t) {
  if (!(t.style & DS_SETFONT)) return nullptr;
  LOGFONTW lf{};
  // 0x7FFF asks for the system's message font.
  lf.lfHeight = t.pointSize == 0x7FFF ? -11 : -MulDiv(t.pointSize, 96, 72);
  lf.lfWeight = t.weight;
  lf.lfItalic = t.italic;
  lf.lfCharSet = t.charSet;
  // Cuts a long face name one short of the array; the zeroed structure then supplies the
  // terminator.
  size_t n = std::min<size_t>(t.face.size(), LF_FACESIZE - 1);
  std::copy_n(t.face.begin(), n, lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

// Creates the window hidden, gives it its font, adds the controls in template order, sends
// WM_INITDIALOG and only then shows it. Returns null if creation fails or if a handler destroys
// the dialog on the way.
HWND BuildDialog(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc,
                 LPARAM param) {
  EnsureBuiltInClasses();
  RECT r = DialogUnitsToPixels(t.x, t.y, t.cx, t.cy);
  // The position of a popup dialog is relative to the parent's client area and has to become a
  // screen position. A child window's already is relative to its parent, and DS_ABSALIGN marks
  // screen coordinates.
  if (parent && !(t.style & WS_CHILD) && !(t.style & DS_ABSALIGN)) {
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    OffsetRectBy(r, origin);
  }
  LPCWSTR cls = t.cls.empty() ? WC_DIALOG : ClassArg(t.cls);
  // WS_VISIBLE is held back so that no half-built dialog appears; the end of this function shows
  // the window if the template asked for it.
  HWND dialog = CreateWindowExW(
      t.exStyle, cls, t.title.c_str(), t.style & ~static_cast<DWORD>(WS_VISIBLE), r.left, r.top,
      r.right - r.left, r.bottom - r.top, parent, nullptr, instance, nullptr);
  if (!dialog) return nullptr;
  HFONT font = DialogFont(t);
  {
    std::lock_guard lock(Lock());
    auto w = Find(dialog);
    w->isDialog = true;
    w->dialogFont = font;
    // A window class of the template's own choosing may reserve too few extra bytes to hold the
    // procedure; it is then not stored, and DefDlgProcW finds none.
    if (w->extra.size() >= DLGWINDOWEXTRA) {
      LONG_PTR value = reinterpret_cast<LONG_PTR>(proc);
      std::memcpy(w->extra.data() + DWLP_DLGPROC, &value, sizeof value);
    }
  }
  if (font) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const ItemTemplate& item : t.items) {
    RECT ir = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
    // Declared outside the branch because `title` may point into it until CreateWindowExW has
    // returned.
    std::u16string ordinalTitle;
    LPCWSTR title = item.title.name.c_str();
    if (item.title.isId) {
      // An ordinal title is passed as the marker 0xFFFF followed by the number, the same form it
      // has in the template.
      ordinalTitle = {u'\xFFFF', static_cast<char16_t>(item.title.id)};
      title = ordinalTitle.c_str();
    }
    // Controls are made children whatever their template style says, and for a child window the
    // menu argument carries the control id.
    HWND control = CreateWindowExW(
        item.exStyle | WS_EX_NOPARENTNOTIFY, ClassArg(item.cls), title, item.style | WS_CHILD,
        ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top, dialog,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
        item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data()));
    if (control && font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // With DS_NOFAILCREATE a control that cannot be created is left out and the dialog goes on;
    // otherwise one failure undoes the whole dialog.
    if (!control && !(t.style & DS_NOFAILCREATE)) {
      // Saved first, because destroying the dialog can overwrite the error that explains the
      // failure.
      DWORD error = GetLastError();
      DestroyWindow(dialog);
      SetLastError(error);
      return nullptr;
    }
    // The class check is needed because the low style bits mean other things in other control
    // classes. The first default button wins, since defId is set only while it is 0.
    if (control && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && IsClass(control, u"Button")) {
      std::lock_guard lock(Lock());
      auto w = Find(dialog);
      if (w && !w->defId) w->defId = static_cast<int>(item.id);
    }
  }
  HWND first = FirstTabStop(dialog);
  // A nonzero answer lets this code set the focus; zero means that the procedure has placed it
  // itself. The handler may also have destroyed the control, hence the IsWindow test.
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first &&
      IsWindow(first))
    FocusControl(first);
  if (IsWindow(dialog) && (t.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

// Disables the owner, pumps messages until the dialog is ended or gone, then restores the owner
// and destroys the dialog. The loop does not block on an empty queue: it asks the idle handler,
// and without its consent cancels the dialog.
INT_PTR RunModal(HWND dialog, HWND owner) {
  // Remembers whether the owner was enabled, so that one already disabled, such as by an outer
  // modal dialog, is not enabled on the way out.
  bool disabledOwner = owner && IsWindowEnabled(owner);
  if (disabledOwner) EnableWindow(owner, FALSE);
  {
    auto w = Find(dialog);
    // The dialog procedure may already have called EndDialog during WM_INITDIALOG; the loop below
    // then ends on its first test.
    if (w && !w->dialogEnded) ShowWindow(dialog, SW_SHOWNORMAL);
  }
  bool escaped = false;
  for (;;) {
    // Looked up again on each pass, since any message handled below may have ended or destroyed
    // the dialog.
    auto w = Find(dialog);
    if (!w || w->dialogEnded) break;
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Posts the quit message again with its exit code, so that the message loop outside this
        // one also sees it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      continue;
    }
    PLAT_DIALOGIDLEPROC idle;
    void* context;
    {
      // The pair is copied under the mutex and called after its release, so the handler may itself
      // call Plat_SetDialogIdleHandler without deadlocking.
      std::lock_guard lock(D().mutex);
      idle = D().idle;
      context = D().idleContext;
    }
    // A nonzero answer means there is a reason to keep polling; the loop then looks at the queue
    // again.
    if (idle && idle(dialog, context)) continue;
    // The first idle pass without consent sends a Cancel command, which gives the procedure a
    // chance to end the dialog its own way. If the dialog is still open at the next such pass, it
    // is ended with IDCANCEL.
    if (!escaped) {
      escaped = true;
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      continue;
    }
    EndDialog(dialog, IDCANCEL);
  }
  INT_PTR result = 0;
  // If the window was destroyed without leaving its state behind, the result stays 0.
  if (auto w = Find(dialog)) {
    std::lock_guard lock(Lock());
    result = w->dialogResult;
  }
  // The owner is enabled before the dialog is destroyed, so that it can take activation again when
  // the dialog goes.
  if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

// Maps a control or child window to its top-level window, so that a modal dialog disables that
// whole window and not just one part.
HWND OwnerFor(HWND parent) {
  return parent && IsWindow(parent) ? GetAncestor(parent, GA_ROOT) : nullptr;
}

// A missing resource leaves the error from FindResourceW in place; one that cannot be loaded or
// parsed reports ERROR_INVALID_DATA.
bool LoadTemplate(HINSTANCE instance, LPCWSTR name, DialogTemplate* out) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(instance, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  DWORD size = SizeofResource(instance, found);
  if (!bytes || !ParseTemplate(bytes, size, out)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  return true;
}

// A template handed over by address has no size; it is trusted to be whole.
constexpr size_t kUnknownTemplateSize = SIZE_MAX / 4;

}  // namespace

void ResetDialogs() {
  std::lock_guard lock(D().mutex);
  D().idle = nullptr;
  D().idleContext = nullptr;
}

// ---- for the property sheets ----
bool ReadDialogTemplateInfo(const void* data, size_t size, DialogTemplateInfo* info) {
  DialogTemplate t;
  // On failure `info` is left untouched. On success the sizes are still in dialog units.
  if (!ParseTemplate(data, size, &t)) return false;
  info->style = t.style;
  info->cx = t.cx;
  info->cy = t.cy;
  info->title = t.title;
  return true;
}

HWND CreateChildDialog(HINSTANCE instance, const void* data, size_t size, HWND parent, DLGPROC proc,
                       LPARAM param, DWORD removeStyles, DWORD addStyles) {
  DialogTemplate t;
  if (!ParseTemplate(data, size, &t)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // Styles are removed before others are added, so one named in both masks ends up set.
  t.style = (t.style & ~removeStyles) | addStyles;
  // The template's own position is dropped, which puts the dialog at the origin of its parent.
  t.x = t.y = 0;
  return BuildDialog(instance, t, parent, proc, param);
}

// Gives an existing window the same dialog flag and procedure slot that BuildDialog sets, for
// windows created another way.
void MarkDialog(HWND hwnd, DLGPROC proc) {
  std::lock_guard lock(Lock());
  auto w = Find(hwnd);
  if (!w) return;
  w->isDialog = true;
  if (w->extra.size() >= DLGWINDOWEXTRA) {
    LONG_PTR value = reinterpret_cast<LONG_PTR>(proc);
    std::memcpy(w->extra.data() + DWLP_DLGPROC, &value, sizeof value);
  }
}

INT_PTR RunModalDialog(HWND dialog, HWND owner) {
  return RunModal(dialog, owner);
}

}  // namespace plat::wm

using namespace plat::wm;

PLATAPI HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate,
                                               HWND parent, DLGPROC dialogProc, LPARAM initParam) {
  DialogTemplate t;
  if (!ParseTemplate(dialogTemplate, kUnknownTemplateSize, &t)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return BuildDialog(instance, t, parent, dialogProc, initParam);
}

PLATAPI INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate,
                                               HWND parent, DLGPROC dialogProc, LPARAM initParam) {
  DialogTemplate t;
  if (!ParseTemplate(dialogTemplate, kUnknownTemplateSize, &t)) {
    SetLastError(ERROR_INVALID_DATA);
    // Failure is -1 because 0 can be a valid result passed to EndDialog.
    return -1;
  }
  HWND owner = OwnerFor(parent);
  // A modal dialog must be a top-level window with an owner. Clearing WS_CHILD also makes
  // BuildDialog offset the position by the owner's client origin.
  t.style &= ~static_cast<DWORD>(WS_CHILD);
  HWND dialog = BuildDialog(instance, t, owner, dialogProc, initParam);
  return dialog ? RunModal(dialog, owner) : -1;
}

PLATAPI HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent,
                                       DLGPROC dialogProc, LPARAM initParam) {
  DialogTemplate t;
  if (!LoadTemplate(instance, templateName, &t)) return nullptr;
  return BuildDialog(instance, t, parent, dialogProc, initParam);
}

PLATAPI INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent,
                                       DLGPROC dialogProc, LPARAM initParam) {
  DialogTemplate t;
  if (!LoadTemplate(instance, templateName, &t)) return -1;
  HWND owner = OwnerFor(parent);
  t.style &= ~static_cast<DWORD>(WS_CHILD);
  HWND dialog = BuildDialog(instance, t, owner, dialogProc, initParam);
  return dialog ? RunModal(dialog, owner) : -1;
}

// Only records the result and hides the window; RunModal notices the flag, returns the result and
// destroys the window. A modeless dialog is therefore just hidden.
PLATAPI BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  auto w = Need(dialog);
  if (!w) return FALSE;
  {
    std::lock_guard lock(Lock());
    w->dialogEnded = true;
    w->dialogResult = result;
  }
  // Comes after the flag is set, so that code run by messages from hiding already sees the dialog
  // as ended.
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

// The dialog procedure sees each message first, and the defaults below run only when it answers
// zero. The procedure is read under the lock but called after that scope ends.
PLATAPI LRESULT WINAPI DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = nullptr;
  {
    std::lock_guard lock(Lock());
    auto w = Find(dialog);
    if (w && w->extra.size() >= DLGWINDOWEXTRA) {
      LONG_PTR value;
      std::memcpy(&value, w->extra.data() + DWLP_DLGPROC, sizeof value);
      proc = reinterpret_cast<DLGPROC>(value);
    }
  }
  if (proc) {
    INT_PTR handled = proc(dialog, message, wParam, lParam);
    if (handled) {
      // A nonzero answer normally means just "handled", with the real result left in
      // DWLP_MSGRESULT. The messages listed here use the return value itself as the result.
      switch (message) {
        // These answer with the procedure's own result.
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case 0x002E:  // WM_VKEYTOITEM
        case 0x002F:  // WM_CHARTOITEM
        case 0x0037:  // WM_QUERYDRAGICON
        case 0x0039:  // WM_COMPAREITEM
          return handled;
        default:
          return IsWindow(dialog) ? GetWindowLongPtrW(dialog, DWLP_MSGRESULT) : 0;
      }
    }
    // The procedure may have destroyed the dialog while declining the message; the defaults would
    // then act on a dead handle.
    if (!IsWindow(dialog)) return 0;
  }
  switch (message) {
    case WM_INITDIALOG:
      return 0;
    case WM_CLOSE: {
      // Closing becomes a Cancel command. A disabled Cancel button blocks it, while a dialog with
      // no such button still gets the command, with a null control handle.
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID: {
      std::lock_guard lock(Lock());
      auto w = Find(dialog);
      // The low word is the id and the high word DC_HASDEFID; a stored id of 0 reads as no default
      // button.
      return w && w->defId ? MAKELRESULT(w->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
      std::lock_guard lock(Lock());
      if (auto w = Find(dialog)) w->defId = static_cast<int>(wParam);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero low word of lParam means that wParam is the control to focus. Otherwise wParam
      // is a direction: 0 for the next tab stop, nonzero for the previous one.
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : NextTabStop(dialog, GetFocus(), wParam != 0);
      if (target && IsWindow(target)) FocusControl(target);
      return 0;
    }
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

// TRUE means the message was used up, either as a dialog key or by dispatching it here, so the
// caller must not dispatch it again. Messages for windows outside the dialog return FALSE.
PLATAPI BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    switch (msg->wParam) {
      case VK_RETURN: {
        LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        // Enter presses the default button, or IDOK when none is recorded. The command is sent
        // even if no control has that id.
        int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        return TRUE;
      }
      case VK_ESCAPE:
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return TRUE;
      case VK_TAB:
        SendMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
        return TRUE;
    }
  }
  DispatchMessageW(msg);
  return TRUE;
}

// Uses the same scale and truncation as DialogUnitsToPixels, so mapped rectangles line up with the
// controls; change both together.
PLATAPI BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  if (!rect || !Need(dialog)) return FALSE;
  rect->left = rect->left * kBaseUnitX / 4;
  rect->right = rect->right * kBaseUnitX / 4;
  rect->top = rect->top * kBaseUnitY / 8;
  rect->bottom = rect->bottom * kBaseUnitY / 8;
  return TRUE;
}

PLATAPI LONG WINAPI GetDialogBaseUnits(void) {
  return MAKELONG(kBaseUnitX, kBaseUnitY);
}

// The context is stored as given and must stay valid until the handler is replaced or reset. A
// null handler makes RunModal cancel a dialog as soon as its queue runs empty.
PLATAPI void Plat_SetDialogIdleHandler(PLAT_DIALOGIDLEPROC handler, void* context) {
  std::lock_guard lock(D().mutex);
  D().idle = handler;
  D().idleContext = context;
}

// ---- dialog items ----
PLATAPI HWND WINAPI GetDlgItem(HWND dialog, int id) {
  std::lock_guard lock(Lock());
  auto w = Need(dialog);
  if (!w) return nullptr;
  // Searches direct children only; when several share an id, the first in the list is returned.
  for (HWND child : w->children) {
    auto c = Find(child);
    if (c && static_cast<int>(c->id) == id) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

PLATAPI int WINAPI GetDlgCtrlID(HWND hwnd) {
  std::lock_guard lock(Lock());
  auto w = Need(hwnd);
  return w ? static_cast<int>(w->id) : 0;
}

PLATAPI LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

PLATAPI BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text) : FALSE;
}

PLATAPI UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
  // Emptied first, so that a missing control leaves the caller an empty string rather than old
  // contents.
  if (text && maxCount > 0) text[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(GetWindowTextW(item, text, maxCount)) : 0;
}

PLATAPI BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The longest text, -2147483648, takes 11 characters and a terminator.
  WCHAR text[16];
  if (isSigned)
    Plat_FormatW(text, 16, u"%d", static_cast<int>(value));
  else
    Plat_FormatW(text, 16, u"%u", value);
  return SetDlgItemTextW(dialog, id, text);
}

// Accepts blanks, an optional minus if signed, digits and blanks, and nothing else. Each failure
// returns 0, so only `translated` distinguishes it from a real zero.
PLATAPI UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  // Longer than any number with blanks around it: not a number.
  if (GetWindowTextLengthW(item) >= 64) return 0;
  WCHAR buffer[64];
  GetWindowTextW(item, buffer, 64);
  std::u16string text = buffer;
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (isSigned && i < text.size() && text[i] == u'-') {
    negative = true;
    ++i;
  }
  size_t digits = 0;
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits) {
    value = value * 10 + (text[i] - u'0');
    // Checked after each digit, so that a long run of digits cannot overflow `value`; 4294967296
    // is refused here.
    if (value > 0xFFFFFFFFLL) return 0;
  }
  while (i < text.size() && text[i] == u' ') ++i;
  // Text left after the trailing blanks makes the whole input invalid: " 12 " gives 12, but "12 a"
  // fails.
  if (digits == 0 || i != text.size()) return 0;
  if (negative) value = -value;
  // The signed range is tested after the sign is applied, so -2147483648 is accepted and
  // 2147483648 is not.
  if (isSigned ? (value < INT_MIN || value > INT_MAX) : value > 0xFFFFFFFFLL) return 0;
  if (translated) *translated = TRUE;
  // A negative number comes back as its unsigned bit pattern, -1 as 0xFFFFFFFF; the caller casts
  // it to int.
  return static_cast<UINT>(value);
}

PLATAPI BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageW(item, BM_SETCHECK, check, 0);
  return TRUE;
}

// A result of 0 can mean either unchecked or no such control.
PLATAPI UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

// The id range includes both ends. A checkId outside it clears the whole group.
PLATAPI BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  if (!Need(dialog)) return FALSE;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(child);
    if (id >= firstId && id <= lastId)
      SendMessageW(child, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

PLATAPI HRESULT WINAPI EnableThemeDialogTexture(HWND hwnd, DWORD flags) {
  auto w = plat::wm::Find(hwnd);
  if (!w) return E_INVALIDARG;
  std::lock_guard lock(plat::wm::Lock());
  // The flags are only stored here, for Plat_GetThemeDialogTexture to return.
  w->themeTexture = flags;
  return S_OK;
}

PLATAPI DWORD Plat_GetThemeDialogTexture(HWND hwnd) {
  auto w = plat::wm::Find(hwnd);
  if (!w) return 0;
  std::lock_guard lock(plat::wm::Lock());
  return w->themeTexture;
}
