// Menus: items kept with their text, command id, state, submenu and data;
// menu templates read from resources; popup menus tracked by a scripted
// user.
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_resource.h"
#include "platform/window_internal.h"

namespace plat::wm {
namespace {

// Callers can attach any menu handle as a submenu, even one that leads back to its parent, so each
// recursive walk here stops beyond this depth. It also limits how deep a template may nest.
constexpr int kMaxDepth = 32;

// A non-null sub marks the item as a popup. It is a plain handle, so copying an item does not copy
// its submenu, and dropping an item does not destroy it; Destroy does that.
struct MenuItem {
  UINT type = MFT_STRING;  // MFT_* (MFT_SEPARATOR, MFT_RADIOCHECK...)
  UINT state = 0;          // MFS_* (grayed, checked, default)
  UINT id = 0;
  HMENU sub = nullptr;
  std::u16string text;
  ULONG_PTR data = 0;
};

struct Menu : plat::HandleObject {
  std::vector<MenuItem> items;
};

// Answers are taken from the front, one for each tracked popup menu, while the shown records pile
// up until ResetMenus clears both.
struct Tracking {
  std::deque<UINT> answers;
  std::vector<PLAT_MENUSHOWN> shown;
};

// Guards the items of the menus as well as the tracking data. It is allocated once and not
// deleted, so it still works while other static objects are destroyed at exit.
std::recursive_mutex& MenuLock() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

// Callers hold MenuLock while they use the returned object.
Tracking& T() {
  static auto* tracking = new Tracking;
  return *tracking;
}

// Sets the last error itself, so callers can simply return their failure value. The shared pointer
// keeps the menu object alive while the caller works on it.
std::shared_ptr<Menu> FindMenu(HMENU menu) {
  auto m = menu ? plat::LookupHandleAs<Menu>(menu) : nullptr;
  if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return m;
}

HMENU NewMenu() {
  return plat::NewHandle(std::make_shared<Menu>());
}

// Frees a menu together with the tree below it. The pointer m keeps the items readable after the
// handle has been released, and submenu handles that no longer name a menu are passed over.
void Destroy(HMENU menu, int depth) {
  auto m = plat::LookupHandleAs<Menu>(menu);
  if (!m || depth > kMaxDepth) return;
  plat::ReleaseHandle(menu);
  for (const MenuItem& item : m->items)
    if (item.sub) Destroy(item.sub, depth + 1);
}

// An item by position, or by command id searched depth first through the
// submenus (a submenu's own item matches by its id too, as the system's
// does for ids given to submenu items).
struct Found {
  // The index holds good as long as MenuLock is kept and the menu's items are not inserted or
  // erased.
  std::shared_ptr<Menu> menu;
  size_t index = 0;
};
// A position counts in the given menu alone, so position 5 in a menu of three items fails. An id
// is looked for in item order, going down into a submenu as soon as it is met. Popup items are
// searched through without comparing their own id, separators are skipped, and the first match
// wins.
bool Locate(HMENU handle, UINT item, bool byPosition, Found* found, int depth = 0) {
  auto m = plat::LookupHandleAs<Menu>(handle);
  if (!m || depth > kMaxDepth) return false;
  if (byPosition) {
    if (item >= m->items.size()) return false;
    *found = Found{m, item};
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (it.sub) {
      if (Locate(it.sub, item, false, found, depth + 1)) return true;
    } else if (it.id == item && !(it.type & MFT_SEPARATOR)) {
      *found = Found{m, i};
      return true;
    }
  }
  return false;
}

// An item as Locate finds it, or false with ERROR_INVALID_MENU_HANDLE or
// ERROR_MENU_ITEM_NOT_FOUND.
bool NeedItem(HMENU menu, UINT item, bool byPosition, Found* found) {
  // The menu is checked before the item so that a bad handle and a missing item leave different
  // errors.
  if (!FindMenu(menu)) return false;
  if (Locate(menu, item, byPosition, found)) return true;
  SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
  return false;
}

// The size must match exactly, so a caller built with a shorter form of the structure is refused
// before its fields are read or written.
bool ValidInfo(LPCMENUITEMINFOW info) {
  if (info && info->cbSize == sizeof(MENUITEMINFOW)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

bool IsSeparatorItem(const MenuItem& item) {
  return item.type & MFT_SEPARATOR;
}

// The item an AppendMenu / InsertMenu / ModifyMenu call describes.
MenuItem ItemFromFlags(UINT flags, UINT_PTR id, LPCWSTR text) {
  MenuItem item;
  // One flags word carries both state and type; they are stored apart so that EnableMenuItem and
  // CheckMenuItem can change the state without touching the type. MF_BYPOSITION is in neither mask
  // and is dropped.
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  item.type = flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY | MF_OWNERDRAW | MF_BITMAP |
                       MF_SEPARATOR);
  // The id parameter holds a submenu handle when MF_POPUP is set and a command id otherwise.
  if (flags & MF_POPUP)
    item.sub = reinterpret_cast<HMENU>(id);
  else
    item.id = static_cast<UINT>(id);
  // The text pointer is a string just for plain items. For owner-drawn ones it is the caller's own
  // value, kept as data and not dereferenced; for bitmaps and separators it is ignored.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) item.text = text;
  if (flags & MF_OWNERDRAW) item.data = reinterpret_cast<ULONG_PTR>(text);
  return item;
}

// ---- templates ----

class TemplateReader {
 public:
  // Reads a template from front to back. at_ never passes size_, so size_ - at_ cannot wrap, and a
  // read that does not fit returns false without moving.
  TemplateReader(const BYTE* data, size_t size) : data_(data), size_(size) {}
  bool Word(WORD* out) { return Read(out, 2); }
  bool Dword(DWORD* out) { return Read(out, 4); }
  // Collects 16-bit units up to a zero, which is consumed but not stored. If the bytes end first
  // it returns false, with the part read so far left in out.
  bool Text(std::u16string* out) {
    out->clear();
    for (;;) {
      WORD c;
      if (!Word(&c)) return false;
      if (!c) return true;
      out->push_back(static_cast<char16_t>(c));
    }
  }
  bool Skip(size_t n) {
    // Written as a subtraction because at_ + n could overflow for a large n.
    if (n > size_ - at_) return false;
    at_ += n;
    return true;
  }
  // Aligns to the start of the template, not to a memory address. At offset 10 it skips (4 - 2) %
  // 4 = 2 bytes to reach 12; at offset 12 the outer % 4 turns 4 into 0, so nothing is skipped.
  bool AlignDword() { return Skip((4 - at_ % 4) % 4); }

 private:
  bool Read(void* out, size_t n) {
    if (n > size_ - at_) return false;
    // Copied byte by byte because a field need not lie at an address that suits its type.
    std::memcpy(out, data_ + at_, n);
    at_ += n;
    return true;
  }
  const BYTE* data_;
  size_t size_;
  size_t at_ = 0;
};

// One level of a standard template into `menu`; false when the bytes end
// early or the levels nest too deep.
bool ReadStandardLevel(TemplateReader& in, Menu& menu, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    // An item is a flags word, then an id unless it is a popup, then its text; a popup's own items
    // follow directly after its text.
    WORD flags;
    if (!in.Word(&flags)) return false;
    MenuItem item;
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
    item.type = flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY | MF_OWNERDRAW);
    if (flags & MF_POPUP) {
      if (!in.Text(&item.text)) return false;
      item.sub = NewMenu();
      // Added to the parent before its own items are read, so that if reading fails further down,
      // MenuFromTemplate's Destroy can reach the new submenu from the root. The copy in the list
      // holds the same handle, so items read later appear in it too.
      menu.items.push_back(item);
      auto sub = plat::LookupHandleAs<Menu>(item.sub);
      if (!ReadStandardLevel(in, *sub, depth + 1)) return false;
    } else {
      WORD id;
      if (!in.Word(&id) || !in.Text(&item.text)) return false;
      item.id = id;
      // A separator is written as an item without id or text.
      if ((flags & MF_SEPARATOR) || (id == 0 && item.text.empty())) item.type |= MFT_SEPARATOR;
      menu.items.push_back(item);
    }
    // For a popup these are still its own flags, read before the nested level, so MF_END here ends
    // the parent's level and not the one just finished.
    if (flags & MF_END) return true;
  }
}

// Items are aligned to 4 bytes and hold three double words (type, state, id), a flags word and the
// text. Flag 0x01 says that a submenu follows, and 0x80 marks the last item of the level.
bool ReadExtendedLevel(TemplateReader& in, Menu& menu, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    DWORD type, state, id;
    WORD flags;
    MenuItem item;
    if (!in.AlignDword() || !in.Dword(&type) || !in.Dword(&state) || !in.Dword(&id) ||
        !in.Word(&flags) || !in.Text(&item.text))
      return false;
    item.type = type;
    item.state = state;
    item.id = id;
    if (flags & 0x01) {
      DWORD helpId;
      // The help id is read to get past it and is not kept.
      if (!in.AlignDword() || !in.Dword(&helpId)) return false;
      item.sub = NewMenu();
      // As in the standard form, attached first so that a failed read can still be cleaned up from
      // the root.
      menu.items.push_back(item);
      auto sub = plat::LookupHandleAs<Menu>(item.sub);
      if (!ReadExtendedLevel(in, *sub, depth + 1)) return false;
    } else {
      menu.items.push_back(item);
    }
    if (flags & 0x80) return true;
  }
}

HMENU MenuFromTemplate(const void* data, size_t size) {
  TemplateReader in(static_cast<const BYTE*>(data), size);
  WORD version, offset;
  HMENU menu = NewMenu();
  auto m = plat::LookupHandleAs<Menu>(menu);
  // The order matters: version has a value only once the first read succeeds, and offset is the
  // number of bytes between the header and the first item. A version other than 0 or 1 is refused.
  bool ok = in.Word(&version) && in.Word(&offset) && in.Skip(offset) &&
            (version == 0   ? ReadStandardLevel(in, *m, 0)
             : version == 1 ? ReadExtendedLevel(in, *m, 0)
                            : false);
  if (!ok) {
    // Removes the partly read tree, including the submenus already attached to it.
    Destroy(menu, 0);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return menu;
}

// A grayed or disabled popup is skipped before its submenu is entered, so nothing under it can be
// picked along that path.
bool PickAllowed(HMENU handle, UINT id, int depth = 0) {
  auto m = plat::LookupHandleAs<Menu>(handle);
  if (!m || depth > kMaxDepth) return false;
  for (const MenuItem& item : m->items) {
    if (item.state & (MF_GRAYED | MF_DISABLED)) continue;
    if (item.sub ? PickAllowed(item.sub, id, depth + 1) : (item.id == id && !IsSeparatorItem(item)))
      return true;
  }
  return false;
}

}  // namespace

// Clears the queued answers and the records; the menus themselves stay.
void ResetMenus() {
  std::lock_guard lock(MenuLock());
  T().answers.clear();
  T().shown.clear();
}

}  // namespace plat::wm

using namespace plat::wm;

PLATAPI HMENU WINAPI CreateMenu(void) {
  return NewMenu();
}

PLATAPI HMENU WINAPI CreatePopupMenu(void) {
  return NewMenu();
}

PLATAPI BOOL WINAPI DestroyMenu(HMENU menu) {
  std::lock_guard lock(MenuLock());
  if (!FindMenu(menu)) return FALSE;
  Destroy(menu, 0);
  return TRUE;
}

// Looks the handle up directly instead of through FindMenu, which would set the last error for
// what is just a question.
PLATAPI BOOL WINAPI IsMenu(HMENU menu) {
  return menu && plat::LookupHandleAs<Menu>(menu) ? TRUE : FALSE;
}

// The resource's size is passed on, so a truncated template ends in ERROR_INVALID_DATA instead of
// a read past its end.
PLATAPI HMENU WINAPI LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_MENU);
  if (!found) return nullptr;
  const void* data = LockResource(LoadResource(instance, found));
  if (!data) return nullptr;
  std::lock_guard lock(MenuLock());
  return MenuFromTemplate(data, SizeofResource(instance, found));
}

PLATAPI HMENU WINAPI LoadMenuIndirectW(const void* menuTemplate) {
  if (!menuTemplate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The caller's template carries no size: it is read to its last item.
  std::lock_guard lock(MenuLock());
  return MenuFromTemplate(menuTemplate, SIZE_MAX / 2);
}

// Null can mean a bad handle, a position out of range or an item without a submenu; just the first
// of these sets ERROR_INVALID_MENU_HANDLE here.
PLATAPI HMENU WINAPI GetSubMenu(HMENU menu, int pos) {
  std::lock_guard lock(MenuLock());
  auto m = FindMenu(menu);
  if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return nullptr;
  return m->items[static_cast<size_t>(pos)].sub;
}

// -1 sets a bad handle apart from an empty menu, which gives 0.
PLATAPI int WINAPI GetMenuItemCount(HMENU menu) {
  std::lock_guard lock(MenuLock());
  auto m = FindMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

// A popup answers -1 like an error, since it opens a submenu instead of giving a command.
PLATAPI UINT WINAPI GetMenuItemID(HMENU menu, int pos) {
  std::lock_guard lock(MenuLock());
  auto m = FindMenu(menu);
  if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuItem& item = m->items[static_cast<size_t>(pos)];
  return item.sub ? static_cast<UINT>(-1) : item.id;
}

PLATAPI UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(MenuLock());
  Found f;
  if (!FindMenu(menu) || !Locate(menu, item, flags & MF_BYPOSITION, &f))
    return static_cast<UINT>(-1);
  const MenuItem& it = f.menu->items[f.index];
  // The MF_POPUP bit is removed from the stored flags, so in the result it comes from a real
  // submenu and not from a type value set by a caller.
  UINT state = (it.state | it.type) & ~static_cast<UINT>(MF_POPUP);
  if (it.sub) {
    auto sub = plat::LookupHandleAs<Menu>(it.sub);
    UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    // The submenu's item count goes above the low byte: a grayed popup with 3 items gives (3 << 8)
    // | 0x01 | 0x10 = 0x311.
    return (count << 8) | (state & 0xFF) | MF_POPUP;
  }
  return state;
}

// The returned length leaves out the final zero. "Open" with maxCount 3 copies "Op" and returns 2;
// without a buffer, or with a count of 0 or less, the full length 4 is returned.
PLATAPI int WINAPI GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int maxCount, UINT flags) {
  std::lock_guard lock(MenuLock());
  Found f;
  if (!FindMenu(menu) || !Locate(menu, item, flags & MF_BYPOSITION, &f)) return 0;
  const std::u16string& s = f.menu->items[f.index].text;
  if (!text || maxCount <= 0) return static_cast<int>(s.size());
  size_t n = std::min(s.size(), static_cast<size_t>(maxCount - 1));
  std::copy_n(s.data(), n, text);
  text[n] = 0;
  return static_cast<int>(n);
}

PLATAPI BOOL WINAPI GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
  if (!ValidInfo(info)) return FALSE;
  std::lock_guard lock(MenuLock());
  Found f;
  if (!NeedItem(menu, item, byPosition, &f)) return FALSE;
  const MenuItem& it = f.menu->items[f.index];
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = it.type;
  if (info->fMask & MIIM_STATE) info->fState = it.state;
  if (info->fMask & MIIM_ID) info->wID = it.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it.sub;
  if (info->fMask & MIIM_DATA) info->dwItemData = it.data;
  // On entry cch is the buffer size including the final zero; on return it is the text length
  // without it. A caller can therefore ask first with a null dwTypeData, get 4 for "Open", and
  // come back with room for 5.
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (!info->dwTypeData || info->cch == 0) {
      info->cch = static_cast<UINT>(it.text.size());
    } else {
      size_t n = std::min(it.text.size(), static_cast<size_t>(info->cch - 1));
      std::copy_n(it.text.data(), n, info->dwTypeData);
      info->dwTypeData[n] = 0;
      info->cch = static_cast<UINT>(n);
    }
  }
  return TRUE;
}

namespace {

// Changes just the fields named in fMask, so SetMenuItemInfoW keeps the rest of an item and
// InsertMenuItemW keeps the defaults. With MIIM_TYPE, a separator, bitmap or owner-drawn type
// leaves the text alone, because dwTypeData is not a string then.
void ApplyInfo(MenuItem& item, const MENUITEMINFOW& info) {
  if (info.fMask & MIIM_FTYPE) item.type = info.fType;
  if (info.fMask & MIIM_TYPE) {
    item.type = info.fType;
    if (!(info.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)))
      item.text = info.dwTypeData ? std::u16string(plat::View(info.dwTypeData)) : u"";
  }
  if (info.fMask & MIIM_STATE) item.state = info.fState;
  if (info.fMask & MIIM_ID) item.id = info.wID;
  if (info.fMask & MIIM_SUBMENU) item.sub = info.hSubMenu;
  if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
  if (info.fMask & MIIM_STRING)
    item.text = info.dwTypeData ? std::u16string(plat::View(info.dwTypeData)) : u"";
}

// Where a new item goes: before `item` (by position, or before the item
// with that command id in whichever menu holds it); past the end appends.
bool InsertAt(HMENU menu, UINT item, bool byPosition, MenuItem added) {
  auto m = FindMenu(menu);
  if (!m) return false;
  // Positions past the end are cut to the item count: in a menu of three, position 1 inserts
  // before the second item and position 9 appends. The value -1 is the largest UINT, so it appends
  // even when the caller asked by id.
  if (byPosition || item == static_cast<UINT>(-1)) {
    size_t at = std::min(static_cast<size_t>(item), m->items.size());
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
    return true;
  }
  Found f;
  if (!Locate(menu, item, false, &f)) {
    m->items.push_back(std::move(added));  // the system appends when the id is not there
    return true;
  }
  // The item goes into the menu that holds the id, which may be a submenu and not the one passed
  // in.
  f.menu->items.insert(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index),
                       std::move(added));
  return true;
}

}  // namespace

PLATAPI BOOL WINAPI SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition,
                                     LPCMENUITEMINFOW info) {
  if (!ValidInfo(info)) return FALSE;
  std::lock_guard lock(MenuLock());
  Found f;
  if (!NeedItem(menu, item, byPosition, &f)) return FALSE;
  ApplyInfo(f.menu->items[f.index], *info);
  return TRUE;
}

PLATAPI BOOL WINAPI InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
  if (!ValidInfo(info)) return FALSE;
  std::lock_guard lock(MenuLock());
  MenuItem added;
  ApplyInfo(added, *info);
  return InsertAt(menu, item, byPosition, std::move(added)) ? TRUE : FALSE;
}

PLATAPI BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  std::lock_guard lock(MenuLock());
  auto m = FindMenu(menu);
  if (!m) return FALSE;
  // For a popup the id must be a live menu handle; this is checked before the item is added, so a
  // failed call leaves the menu unchanged.
  if ((flags & MF_POPUP) && !FindMenu(reinterpret_cast<HMENU>(id))) return FALSE;
  m->items.push_back(ItemFromFlags(flags, id, text));
  return TRUE;
}

// The flags serve twice: MF_BYPOSITION says how to read position, and the others describe the new
// item.
PLATAPI BOOL WINAPI InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  std::lock_guard lock(MenuLock());
  if ((flags & MF_POPUP) && !FindMenu(reinterpret_cast<HMENU>(id))) return FALSE;
  return InsertAt(menu, position, flags & MF_BYPOSITION, ItemFromFlags(flags, id, text)) ? TRUE
                                                                                         : FALSE;
}

// Replaces the whole item, so state and text that are not given again are lost. Passing the same
// submenu handle once more keeps that submenu alive.
PLATAPI BOOL WINAPI ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  std::lock_guard lock(MenuLock());
  Found f;
  if (!NeedItem(menu, position, flags & MF_BYPOSITION, &f)) return FALSE;
  MenuItem& it = f.menu->items[f.index];
  MenuItem replaced = ItemFromFlags(flags, id, text);
  // A submenu replaced by something else goes with its item.
  if (it.sub && it.sub != replaced.sub) Destroy(it.sub, 0);
  it = std::move(replaced);
  return TRUE;
}

namespace {
// RemoveMenu passes destroy as false, so the submenu stays usable for whoever holds its handle;
// DeleteMenu destroys it too. The handle is read first because the erase removes the item that
// stores it.
BOOL Take(HMENU menu, UINT item, UINT flags, bool destroy) {
  std::lock_guard lock(MenuLock());
  Found f;
  if (!NeedItem(menu, item, flags & MF_BYPOSITION, &f)) return FALSE;
  HMENU sub = f.menu->items[f.index].sub;
  f.menu->items.erase(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index));
  if (destroy && sub) Destroy(sub, 0);
  return TRUE;
}
}  // namespace

PLATAPI BOOL WINAPI RemoveMenu(HMENU menu, UINT item, UINT flags) {
  return Take(menu, item, flags, false);
}

PLATAPI BOOL WINAPI DeleteMenu(HMENU menu, UINT item, UINT flags) {
  return Take(menu, item, flags, true);
}

// Returns the earlier grayed and disabled bits, or -1 if the item is missing. An enable value with
// neither bit clears both, and the checked and default bits are kept.
PLATAPI DWORD WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard lock(MenuLock());
  Found f;
  if (!FindMenu(menu) || !Locate(menu, item, enable & MF_BYPOSITION, &f))
    return static_cast<DWORD>(-1);
  UINT& state = f.menu->items[f.index].state;
  DWORD old = state & (MF_GRAYED | MF_DISABLED);
  state =
      (state & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

// Works like EnableMenuItem for the check mark: on a checked item, a call without MF_CHECKED
// removes the mark and returns MF_CHECKED.
PLATAPI DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check) {
  std::lock_guard lock(MenuLock());
  Found f;
  if (!FindMenu(menu) || !Locate(menu, item, check & MF_BYPOSITION, &f))
    return static_cast<DWORD>(-1);
  UINT& state = f.menu->items[f.index].state;
  DWORD old = state & MF_CHECKED;
  state = (state & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
  return old;
}

// The lock is held in two short stretches and released around SendMessageW, because the owner's
// handlers may use menu functions on another thread and would wait for it. The calls run in order:
// enter the loop, prepare the popup, take the answer, leave the loop, deliver the command.
PLATAPI BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner,
                                     const void*) {
  {
    std::lock_guard lock(MenuLock());
    if (!FindMenu(menu)) return FALSE;
  }
  if (!Need(owner)) return FALSE;
  bool notify = !(flags & TPM_NONOTIFY);
  if (notify) {
    SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
    // Sent before an answer is taken, so the owner can still enable, gray or add items and
    // PickAllowed sees the result.
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
  }
  UINT pick = 0;
  {
    std::lock_guard lock(MenuLock());
    // With no answer queued the pick stays 0, as if the user had closed the menu without choosing.
    // A queued answer is used up even when it turns out not to be allowed.
    if (!T().answers.empty()) {
      pick = T().answers.front();
      T().answers.pop_front();
    }
    // The user cannot pick a grayed item, a separator or one not there.
    if (pick && !PickAllowed(menu, pick)) pick = 0;
    T().shown.push_back(PLAT_MENUSHOWN{owner, menu, flags, x, y, pick});
  }
  // The owner is checked again because its own handlers may have destroyed it in the meantime.
  if (notify && IsWindow(owner)) SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
  // With TPM_RETURNCMD the result is the command, with 0 for no pick, and nothing is posted.
  // Otherwise the command is posted, not sent, so the owner handles it after this call, and TRUE
  // says only that the menu was shown.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(pick);
  if (pick && notify && IsWindow(owner)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(pick, 0), 0);
  return TRUE;
}

PLATAPI BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner,
                                   const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// Each call adds one answer for one later menu; a 0 stands for closing that menu without a pick.
PLATAPI void Plat_PushMenuAnswer(UINT command) {
  std::lock_guard lock(MenuLock());
  T().answers.push_back(command);
}

PLATAPI int Plat_GetMenuCount(void) {
  std::lock_guard lock(MenuLock());
  return static_cast<int>(T().shown.size());
}

// Index 0 is the oldest record since the last clear. The record is copied out, so it stays valid
// after the lock is released.
PLATAPI BOOL Plat_GetMenuShown(int index, PLAT_MENUSHOWN* shown) {
  std::lock_guard lock(MenuLock());
  if (!shown || index < 0 || static_cast<size_t>(index) >= T().shown.size()) return FALSE;
  *shown = T().shown[static_cast<size_t>(index)];
  return TRUE;
}

PLATAPI void Plat_ClearMenus(void) {
  ResetMenus();
}
