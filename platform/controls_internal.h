// Inside the built-in controls: the state each control keeps beside its
// window record, shared by their message handling and their painting.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_user_draw.h"
#include "platform/window_internal.h"

namespace plat::wm {

template <typename T>
T* StateOf(const std::shared_ptr<Window>& w) {
  return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

// Creates a control's state on WM_NCCREATE; the window record keeps it.
template <typename T>
T* Attach(HWND hwnd) {
  std::lock_guard lock(Lock());
  auto w = Find(hwnd);
  if (!w) return nullptr;
  w->control = std::make_unique<T>();
  return static_cast<T*>(w->control.get());
}

inline LRESULT CopyOut(const std::u16string& text, LPARAM buffer) {
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (!out) return -1;
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  return static_cast<LRESULT>(text.size());
}

// ---- buttons ----
struct ButtonState : ControlState {
  UINT check = BST_UNCHECKED;
  UINT state = 0;
  HANDLE image = nullptr;  // BS_ICON / BS_BITMAP picture
};

constexpr size_t kDefaultEditLimit = 32767;

struct EditState : ControlState {
  size_t limit = kDefaultEditLimit;
  size_t selStart = 0;
  size_t selEnd = 0;
  bool modified = false;
  WCHAR passwordChar = 0;
  std::vector<int> tabStops{32};  // dialog units, multi-line edits only
};

// ---- item lists (list boxes and the list of a combo box) ----
struct Item {
  std::u16string text;
  LPARAM data = 0;
};

struct ItemList : ControlState {
  std::vector<Item> items;
  int sel = -1;
  int top = 0;
  int itemHeight = 16;
  bool sorted = false;
  bool hasStrings = true;
  bool ownerDraw = false;
  bool measured = false;      // the owner answered WM_MEASUREITEM
  std::vector<int> tabStops;  // dialog units

  int count() const { return static_cast<int>(items.size()); }
  bool valid(int i) const { return i >= 0 && i < count(); }

  Item MakeItem(LPARAM lParam) const {
    Item item;
    if (hasStrings)
      item.text = plat::View(reinterpret_cast<LPCWSTR>(lParam));
    else
      item.data = lParam;
    return item;
  }
  int InsertAt(int at, Item item) {
    items.insert(items.begin() + at, std::move(item));
    if (sel >= at) ++sel;
    return at;
  }
  int Add(LPARAM lParam) {
    Item item = MakeItem(lParam);
    if (!sorted || !hasStrings) return InsertAt(count(), std::move(item));
    std::u16string key = Fold(item.text);
    auto at =
        std::upper_bound(items.begin(), items.end(), key,
                         [](const std::u16string& k, const Item& i) { return k < Fold(i.text); });
    return InsertAt(static_cast<int>(at - items.begin()), std::move(item));
  }
  int Insert(int index, LPARAM lParam) {
    if (index == -1) index = count();
    if (index < 0 || index > count()) return -1;
    return InsertAt(index, MakeItem(lParam));
  }
  int Delete(int index) {
    if (!valid(index)) return -1;
    items.erase(items.begin() + index);
    if (sel == index)
      sel = -1;
    else if (sel > index)
      --sel;
    return count();
  }
  // Case-blind search from the item after `start`, wrapping round; lists
  // without strings compare the item data.
  int Search(int start, LPARAM lParam, bool exact) const {
    if (items.empty()) return -1;
    int from = (start < 0 || start >= count()) ? 0 : start + 1;
    std::u16string key =
        hasStrings ? Fold(plat::View(reinterpret_cast<LPCWSTR>(lParam))) : std::u16string();
    for (int k = 0; k < count(); ++k) {
      int i = (from + k) % count();
      if (!hasStrings) {
        if (items[i].data == lParam) return i;
        continue;
      }
      std::u16string text = Fold(items[i].text);
      if (exact ? text == key : text.compare(0, key.size(), key) == 0) return i;
    }
    return -1;
  }
  LRESULT TextOut(int index, LPARAM buffer) const {
    if (!valid(index)) return -1;
    if (!hasStrings) {
      if (buffer) std::memcpy(reinterpret_cast<void*>(buffer), &items[index].data, sizeof(LPARAM));
      return sizeof(LPARAM);
    }
    return CopyOut(items[index].text, buffer);
  }
  LRESULT TextLength(int index) const {
    if (!valid(index)) return -1;
    return hasStrings ? static_cast<LRESULT>(items[index].text.size())
                      : static_cast<LRESULT>(sizeof(LPARAM));
  }
};

struct ListBoxState : ItemList {};

struct ComboState : ItemList {
  size_t limit = 0x7FFFFFFE;
  bool dropped = false;
  bool extendedUi = false;
  int editHeight = 20;
  int droppedHeight = 0;  // the list's height below the selection field
  int droppedWidth = 0;
  DWORD editSelStart = 0;
  DWORD editSelEnd = 0;
  HWND list = nullptr;  // the "ComboLBox" window while the list is dropped
};

// ---- scroll bars ----
struct ScrollState : ControlState, ScrollValues {};

// ---- statics ----
struct StaticState : ControlState {
  HANDLE icon = nullptr;
  HANDLE image = nullptr;
  WORD resourceId = 0;  // a template's ordinal title
};

// ---- painting (controls_paint.cpp) ----
// Each paints its control for WM_PAINT (BeginPaint to EndPaint), asking the
// parent for colours (WM_CTLCOLOR*) or for the drawing itself (owner-drawn
// controls: WM_DRAWITEM).
void PaintButton(HWND hwnd);
void PaintStatic(HWND hwnd);
void PaintEdit(HWND hwnd);
void PaintListBox(HWND hwnd);
void PaintComboBox(HWND hwnd);
// The dropped list of a combo box, a top-level "ComboLBox" window.
void PaintComboList(HWND list, HWND combo);
void PaintScrollBar(HWND hwnd);
// The font a control draws with: its WM_SETFONT font, else the system's.
HFONT ControlFont(HWND hwnd);
// The height of one line of a font, in pixels.
int FontHeight(HFONT font);
// The brush the parent gives for a WM_CTLCOLOR* message (the default one
// when it gives none), with the text and background colours set on the DC.
HBRUSH ParentColors(HWND hwnd, HDC dc, UINT message);

// A scroll bar of a control's own, drawn in `bar`, showing `visible` of
// `total` lines (or pixels) from `first`: its arrows and, when not all fit,
// its thumb.
void DrawScrollBarAt(HDC dc, const RECT& bar, bool vertical, int first, int visible, int total);

// BeginPaint to EndPaint with the control's font selected.
class ControlPainter {
 public:
  explicit ControlPainter(HWND hwnd);
  ~ControlPainter();
  ControlPainter(const ControlPainter&) = delete;
  ControlPainter& operator=(const ControlPainter&) = delete;
  HDC dc() const { return dc_; }
  const RECT& client() const { return client_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  RECT client_{};
};

}  // namespace plat::wm
