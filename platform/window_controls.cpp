// The built-in controls (Button, Edit, Static, ListBox, ComboBox, ScrollBar)
// and the calls that act as the user on them.
#include <algorithm>
#include <cstring>

#include "platform/controls_dispatch.h"
#include "platform/controls_internal.h"
#include "platform/win_base.h"
#include "platform/win_user_draw.h"

namespace plat::wm {
namespace {

DWORD ButtonType(DWORD style) {
  return style & BS_TYPEMASK;
}

bool IsCheckable(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
         type == BS_3STATE || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

// The radio group of a control: from the nearest sibling at or before it
// that starts a group (WS_GROUP) up to the next one.
std::vector<HWND> GroupOf(HWND hwnd) {
  std::lock_guard lock(Lock());
  auto w = Find(hwnd);
  if (!w || !w->parent) return {hwnd};
  auto parent = Find(w->parent);
  if (!parent) return {hwnd};
  const auto& siblings = parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), hwnd);
  if (at == siblings.end()) return {hwnd};
  auto first = at;
  while (first != siblings.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  auto last = at + 1;
  while (last != siblings.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

void ClickButton(HWND hwnd) {
  auto w = Find(hwnd);
  auto* s = StateOf<ButtonState>(w);
  if (!s) return;
  DWORD type = ButtonType(StyleOf(hwnd));
  if (type == BS_GROUPBOX) return;
  SetFocus(hwnd);
  switch (type) {
    case BS_AUTOCHECKBOX:
      SendMessageW(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      SendMessageW(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      for (HWND other : GroupOf(hwnd)) {
        if (other != hwnd && IsClass(other, u"Button") &&
            ButtonType(StyleOf(other)) == BS_AUTORADIOBUTTON)
          SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      break;
  }
  if (IsWindow(hwnd)) NotifyParent(hwnd, BN_CLICKED);
}

// ---- edits ----

// Replaces the selection by `insert` (cut to the limit when `fit`), leaving
// the caret after it. FALSE when nothing changed.
bool ReplaceSelection(HWND hwnd, std::u16string insert, bool fit, bool* overLimit) {
  std::lock_guard lock(Lock());
  auto w = Find(hwnd);
  auto* s = StateOf<EditState>(w);
  if (!s) return false;
  std::u16string& text = w->text;
  size_t start = std::min(s->selStart, text.size());
  size_t end = std::min(std::max(s->selEnd, start), text.size());
  size_t kept = text.size() - (end - start);
  if (kept + insert.size() > s->limit) {
    if (overLimit) *overLimit = true;
    if (!fit) return false;
    insert.resize(s->limit > kept ? s->limit - kept : 0);
  }
  if (insert.empty() && start == end) return false;
  text.replace(start, end - start, insert);
  s->selStart = s->selEnd = start + insert.size();
  s->modified = true;
  return true;
}

void NotifyEditChange(HWND hwnd) {
  NotifyParent(hwnd, EN_UPDATE);
  if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

bool TypeIntoEdit(HWND hwnd, WCHAR ch) {
  DWORD style = StyleOf(hwnd);
  if (style & ES_READONLY) {
    MessageBeep(0);
    return false;
  }
  bool overLimit = false;
  bool changed;
  if (ch == VK_BACK) {
    {
      std::lock_guard lock(Lock());
      auto w = Find(hwnd);
      auto* s = StateOf<EditState>(w);
      if (!s) return false;
      if (s->selStart == s->selEnd && s->selStart > 0) --s->selStart;
    }
    changed = ReplaceSelection(hwnd, u"", false, nullptr);
  } else {
    if (ch < 0x20 && !((style & ES_MULTILINE) && ch == u'\r')) return false;
    if ((style & ES_NUMBER) && !(ch >= u'0' && ch <= u'9')) {
      MessageBeep(0);
      return false;
    }
    if ((style & ES_UPPERCASE) && ch >= u'a' && ch <= u'z')
      ch = static_cast<WCHAR>(ch - u'a' + u'A');
    if ((style & ES_LOWERCASE) && ch >= u'A' && ch <= u'Z')
      ch = static_cast<WCHAR>(ch - u'A' + u'a');
    std::u16string insert = ch == u'\r' ? std::u16string(u"\r\n") : std::u16string(1, ch);
    changed = ReplaceSelection(hwnd, insert, false, &overLimit);
  }
  if (overLimit) NotifyParent(hwnd, EN_MAXTEXT);
  if (changed) NotifyEditChange(hwnd);
  return changed;
}

// Answers the item-list messages both controls share; `handled` false
// leaves the message to the caller.
LRESULT ItemListMessage(ItemList& list, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  int index = static_cast<int>(wParam);
  switch (message) {
    case LB_ADDSTRING:
    case CB_ADDSTRING:
      return list.Add(lParam);
    case LB_INSERTSTRING:
    case CB_INSERTSTRING:
      return list.Insert(index, lParam);
    case LB_DELETESTRING:
    case CB_DELETESTRING:
      return list.Delete(index);
    case LB_GETCOUNT:
    case CB_GETCOUNT:
      return list.count();
    case LB_GETCURSEL:
    case CB_GETCURSEL:
      return list.sel;
    case LB_GETTEXT:
    case CB_GETLBTEXT:
      return list.TextOut(index, lParam);
    case LB_GETTEXTLEN:
    case CB_GETLBTEXTLEN:
      return list.TextLength(index);
    case LB_FINDSTRING:
    case CB_FINDSTRING:
      return list.Search(index, lParam, false);
    case LB_FINDSTRINGEXACT:
    case CB_FINDSTRINGEXACT:
      return list.Search(index, lParam, true);
    case LB_GETITEMDATA:
    case CB_GETITEMDATA:
      return list.valid(index) ? list.items[index].data : -1;
    case LB_SETITEMDATA:
    case CB_SETITEMDATA:
      if (!list.valid(index)) return -1;
      list.items[index].data = lParam;
      return TRUE;
    case LB_GETTOPINDEX:
    case CB_GETTOPINDEX:
      return list.top;
    case LB_SETTOPINDEX:
    case CB_SETTOPINDEX:
      if (!list.valid(index)) return -1;
      list.top = index;
      return 0;
    case LB_INITSTORAGE:
    case CB_INITSTORAGE:
      return static_cast<LRESULT>(wParam);
  }
  *handled = false;
  return 0;
}

// ---- combo boxes ----
DWORD ComboType(DWORD style) {
  return style & 3;
}

void SetComboText(HWND hwnd, const ComboState& s) {
  StoreText(hwnd, s.valid(s.sel) && s.hasStrings ? s.items[s.sel].text : std::u16string());
}

// Messages after which a control looks different: it is marked for
// painting (nothing is drawn until the window is painted).
void RepaintAfter(HWND hwnd, UINT message) {
  switch (message) {
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETFONT:
    case WM_CHAR:
    case WM_STYLECHANGED:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case BM_SETIMAGE:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case EM_SETREADONLY:
    case EM_SETPASSWORDCHAR:
    case STM_SETICON:
    case STM_SETIMAGE:
    case SBM_SETPOS:
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
    case SBM_SETSCROLLINFO:
      InvalidateRect(hwnd, nullptr, TRUE);
      return;
  }
  // Every list and combo box message that changes items, selection or
  // heights.
  bool list = message >= LB_ADDSTRING && message <= LB_INITSTORAGE && message != LB_GETTEXT &&
              message != LB_GETTEXTLEN && message != LB_GETCOUNT && message != LB_GETCURSEL &&
              message != LB_GETITEMDATA && message != LB_GETTOPINDEX;
  bool combo = message >= CB_LIMITTEXT && message <= CB_INITSTORAGE && message != CB_GETCOUNT &&
               message != CB_GETCURSEL && message != CB_GETLBTEXT && message != CB_GETLBTEXTLEN &&
               message != CB_GETITEMDATA;
  if (list || combo) InvalidateRect(hwnd, nullptr, TRUE);
}

// Owner-drawn list and combo boxes ask their owner for the height of
// their items (itemID -1: a combo box's selection field).
int Measure(HWND hwnd, UINT type, UINT item, int height) {
  HWND parent = GetParent(hwnd);
  if (!parent) return height;
  RECT r;
  GetClientRect(hwnd, &r);
  MEASUREITEMSTRUCT mis{type, (UINT)GetDlgCtrlID(hwnd), item, (UINT)r.right, (UINT)height, 0};
  SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  return mis.itemHeight > 0 ? (int)mis.itemHeight : height;
}

// A drop-down combo box is as high as its selection field; the height it
// was made with is its list's.
void FitComboHeight(HWND hwnd, ComboState* s) {
  RECT r;
  GetWindowRect(hwnd, &r);
  int field = s->editHeight + 6;
  if (r.bottom - r.top != field)
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, field,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// A list box shows whole rows: unless made with LBS_NOINTEGRALHEIGHT, it
// shrinks to the most rows its height holds (one at least), as the system
// does when it is made, resized or given a font.
void FitListHeight(HWND hwnd, const ListBoxState* s) {
  DWORD style = StyleOf(hwnd);
  if ((style & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) || s->itemHeight <= 0) return;
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  int frame = (window.bottom - window.top) - (client.bottom - client.top);
  int rows = std::max(1, static_cast<int>(client.bottom - client.top) / s->itemHeight);
  int height = frame + rows * s->itemHeight;
  if (height != window.bottom - window.top)
    SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// Where the dropped list goes: below the combo on the screen, as wide as
// the combo (or its dropped width), as many rows as its items up to what
// the combo's height in its template leaves room for.
RECT DropRect(HWND hwnd, const ComboState* s) {
  RECT r;
  GetWindowRect(hwnd, &r);
  int item = std::max(1, s->itemHeight);
  int room = std::max(item, s->droppedHeight - static_cast<int>(r.bottom - r.top) - 2);
  int rows = std::clamp(s->count(), 1, std::max(1, room / item));
  LONG width = std::max<LONG>(r.right - r.left, s->droppedWidth);
  return RECT{r.left, r.bottom, r.left + width, r.bottom + rows * item + 2};
}

// Rows the dropped list shows at once.
int ListRows(HWND hwnd, const ComboState* s) {
  RECT r = DropRect(hwnd, s);
  return std::max(1, static_cast<int>(r.bottom - r.top - 2) / std::max(1, s->itemHeight));
}

void OpenList(HWND hwnd, ComboState* s) {
  RECT r = DropRect(hwnd, s);
  // The list shows its scroll bar (and has the style) only when the items
  // do not all fit; a combo without WS_VSCROLL never has one.
  DWORD scroll = (StyleOf(hwnd) & WS_VSCROLL) && s->count() > ListRows(hwnd, s) ? WS_VSCROLL : 0;
  HWND list =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, u"ComboLBox", u"",
                      WS_POPUP | WS_BORDER | WS_VISIBLE | WS_CLIPSIBLINGS | scroll, r.left, r.top,
                      r.right - r.left, r.bottom - r.top, hwnd, nullptr, nullptr, hwnd);
  auto w = Find(hwnd);
  if (auto* state = StateOf<ComboState>(w)) state->list = list;
}

void CloseList(HWND hwnd) {
  HWND list = nullptr;
  if (auto* s = StateOf<ComboState>(Find(hwnd))) std::swap(list, s->list);
  if (list) DestroyWindow(list);
}

// The list ends: the choice is reported as kept (CBN_SELENDOK) or
// abandoned (CBN_SELENDCANCEL), then the list closes (CBN_CLOSEUP). The
// selection stays what the user last moved to either way.
void EndList(HWND hwnd, bool keep) {
  NotifyParent(hwnd, keep ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (IsWindow(hwnd)) SendMessageW(hwnd, CB_SHOWDROPDOWN, FALSE, 0);
}

// The selection moved by a key: index clamped to the items, the top index
// following it while the list is open, then CBN_SELCHANGE.
void MoveSelection(HWND hwnd, ComboState* s, int index) {
  if (s->count() == 0) return;
  index = std::clamp(index, 0, s->count() - 1);
  if (index == s->sel) return;
  SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  if (s->dropped) {
    int rows = ListRows(hwnd, s);
    if (index < s->top) s->top = index;
    if (index >= s->top + rows) s->top = index - rows + 1;
    if (s->list) InvalidateRect(s->list, nullptr, TRUE);
  }
  NotifyParent(hwnd, CBN_SELCHANGE);
}

// Keys on a combo box, as the system's: F4 and Alt+Up/Down open and close
// the list, and so does Down in the extended user interface; in an open
// list Enter keeps the choice and Escape abandons it; arrows, Home, End,
// Page Up and Page Down move the selection (a closed combo without the
// extended user interface changes its selection directly).
bool ComboKey(HWND hwnd, ComboState* s, WPARAM key) {
  bool drops = ComboType(StyleOf(hwnd)) != CBS_SIMPLE;
  bool alt = GetKeyState(VK_MENU) < 0;
  if (drops && (key == 0x73 /* VK_F4 */ || (alt && (key == VK_UP || key == VK_DOWN)))) {
    if (s->dropped)
      EndList(hwnd, true);
    else
      SendMessageW(hwnd, CB_SHOWDROPDOWN, TRUE, 0);
    return true;
  }
  if (s->dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
    EndList(hwnd, key == VK_RETURN);
    return true;
  }
  if (drops && !s->dropped && s->extendedUi && key == VK_DOWN) {
    SendMessageW(hwnd, CB_SHOWDROPDOWN, TRUE, 0);
    return true;
  }
  int page = s->dropped ? ListRows(hwnd, s) - 1 : 1;
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      MoveSelection(hwnd, s, s->sel < 0 ? 0 : s->sel - 1);
      return true;
    case VK_DOWN:
    case VK_RIGHT:
      MoveSelection(hwnd, s, s->sel + 1);
      return true;
    case VK_HOME:
      MoveSelection(hwnd, s, 0);
      return true;
    case VK_END:
      MoveSelection(hwnd, s, s->count() - 1);
      return true;
    case VK_PRIOR:
      MoveSelection(hwnd, s, std::max(0, s->sel) - std::max(1, page));
      return true;
    case VK_NEXT:
      MoveSelection(hwnd, s, std::max(0, s->sel) + std::max(1, page));
      return true;
  }
  return false;
}

// The item under a point of the dropped list's client area, -1 when none.
int ListItemAt(const ComboState* s, LPARAM point) {
  int y = static_cast<SHORT>(HIWORD(point)) - 1;  // inside the border
  if (y < 0) return -1;
  int index = s->top + y / std::max(1, s->itemHeight);
  return s->valid(index) ? index : -1;
}

// The combo box's groups of messages, which ComboBoxProc asks in turn.

// The window's own messages: creation, font, painting, destruction and
// the dropped list's colours.
Answer WindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ComboState* s) {
  switch (message) {
    case WM_CREATE:
      s->itemHeight = FontHeight(ControlFont(hwnd));
      s->editHeight = s->itemHeight + 2;
      if (s->ownerDraw) {
        s->editHeight = Measure(hwnd, ODT_COMBOBOX, (UINT)-1, s->editHeight);
        s->itemHeight = Measure(hwnd, ODT_COMBOBOX, 0, s->itemHeight);
        s->measured = true;
      }
      if (ComboType(StyleOf(hwnd)) != CBS_SIMPLE) FitComboHeight(hwnd, s);
      return 0;
    case WM_SETFONT:
      DefWindowProcW(hwnd, message, wParam, lParam);
      if (!s->measured) {
        s->itemHeight = FontHeight(reinterpret_cast<HFONT>(wParam));
        s->editHeight = s->itemHeight + 2;
        if (ComboType(StyleOf(hwnd)) != CBS_SIMPLE) FitComboHeight(hwnd, s);
      }
      return 0;
    case WM_PAINT:
      PaintComboBox(hwnd);
      return 0;
    case WM_DESTROY:
      CloseList(hwnd);
      return 0;
    case WM_CTLCOLORLISTBOX:
      // The colours of the dropped list come from the combo's parent.
      if (HWND parent = GetParent(hwnd)) return SendMessageW(parent, message, wParam, lParam);
      return 0;
  }
  return std::nullopt;
}

// Clicks and keys as the user makes them.
Answer InputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ComboState* s) {
  switch (message) {
    case WM_KEYDOWN:
      return ComboKey(hwnd, s, wParam) ? 0 : DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
      // A click on the combo takes the focus and opens or closes the list.
      SetFocus(hwnd);
      if (!IsWindow(hwnd) || ComboType(StyleOf(hwnd)) == CBS_SIMPLE) return 0;
      if (s->dropped)
        EndList(hwnd, true);
      else
        SendMessageW(hwnd, CB_SHOWDROPDOWN, TRUE, 0);
      return 0;
  }
  return std::nullopt;
}

// Not a group: it takes no message, but every message the groups before it
// leave marks the open list for painting on its way to the groups after.
Answer RepaintOpenList(HWND, UINT, WPARAM, LPARAM, ComboState* s) {
  if (s->list) InvalidateRect(s->list, nullptr, TRUE);  // the open list shows the change
  return std::nullopt;
}

// Items and the selection: the messages list boxes share, selecting an
// item by index or by text, emptying the list.
Answer ItemMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ComboState* s) {
  bool handled;
  int before = s->sel;
  LRESULT result = ItemListMessage(*s, message, wParam, lParam, &handled);
  if (handled) {
    // Deleting the selected item leaves the edit part as it was, as the
    // system does; only a drop list shows nothing then.
    if (before != s->sel && s->sel == -1 && ComboType(StyleOf(hwnd)) == CBS_DROPDOWNLIST)
      SetComboText(hwnd, *s);
    return result;
  }
  int index = static_cast<int>(wParam);
  switch (message) {
    case CB_SETCURSEL:
      s->sel = s->valid(index) ? index : -1;
      SetComboText(hwnd, *s);
      return s->sel == -1 ? CB_ERR : index;
    case CB_SELECTSTRING: {
      int found = s->Search(index, lParam, false);
      if (found >= 0) {
        s->sel = found;
        SetComboText(hwnd, *s);
      }
      return found;
    }
    case CB_RESETCONTENT:
      s->items.clear();
      s->sel = -1;
      s->top = 0;
      StoreText(hwnd, u"");
      return CB_OKAY;
  }
  return std::nullopt;
}

// The dropped list: showing and hiding it, its rectangle, state and width,
// the extended user interface; the heights of the selection field and of
// the items.
Answer ListMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ComboState* s) {
  DWORD type = ComboType(StyleOf(hwnd));
  int index = static_cast<int>(wParam);
  switch (message) {
    case CB_SHOWDROPDOWN:
      if (type == CBS_SIMPLE || s->dropped == (wParam != 0)) return TRUE;
      s->dropped = wParam != 0;
      if (s->dropped) {
        // The list opens with the selected item in sight: at its top when
        // it was out of sight, as far as the items below it fill the list.
        if (s->sel >= 0) {
          int rows = ListRows(hwnd, s);
          if (s->sel < s->top || s->sel >= s->top + rows)
            s->top = std::max(0, std::min(s->sel, s->count() - rows));
        }
        NotifyParent(hwnd, CBN_DROPDOWN);
        if (IsWindow(hwnd) && s->dropped && !s->list) OpenList(hwnd, s);
      } else {
        CloseList(hwnd);
        NotifyParent(hwnd, CBN_CLOSEUP);
      }
      return TRUE;
    case CB_GETDROPPEDCONTROLRECT:
      if (!lParam) return CB_ERR;
      *reinterpret_cast<RECT*>(lParam) = DropRect(hwnd, s);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped ? TRUE : FALSE;
    case CB_SETEXTENDEDUI:
      s->extendedUi = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return s->extendedUi ? TRUE : FALSE;
    case CB_SETITEMHEIGHT:
      if (index == -1) {
        s->editHeight = static_cast<int>(lParam);
        if (ComboType(StyleOf(hwnd)) != CBS_SIMPLE) FitComboHeight(hwnd, s);
      } else {
        s->itemHeight = static_cast<int>(lParam);
      }
      s->measured = true;
      return CB_OKAY;
    case CB_GETITEMHEIGHT:
      return index == -1 ? s->editHeight : s->itemHeight;
    case CB_SETDROPPEDWIDTH:
      s->droppedWidth = index;
      return index;
    case CB_GETDROPPEDWIDTH:
      return s->droppedWidth;
  }
  return std::nullopt;
}

// The edit part: its text's limit, its selection, its text and typing.
Answer EditMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ComboState* s) {
  DWORD type = ComboType(StyleOf(hwnd));
  switch (message) {
    case CB_LIMITTEXT:
      if (type == CBS_DROPDOWNLIST) return CB_ERR;
      s->limit = wParam ? wParam : 0x7FFFFFFE;
      return TRUE;
    case CB_GETEDITSEL:
      if (type == CBS_DROPDOWNLIST) return CB_ERR;
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = s->editSelStart;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = s->editSelEnd;
      return MAKELRESULT(s->editSelStart, s->editSelEnd);
    case CB_SETEDITSEL: {
      if (type == CBS_DROPDOWNLIST) return CB_ERR;
      DWORD length = static_cast<DWORD>(TextOf(hwnd).size());
      int a = static_cast<SHORT>(LOWORD(lParam)), b = static_cast<SHORT>(HIWORD(lParam));
      s->editSelStart = a < 0 ? length : std::min<DWORD>(static_cast<DWORD>(a), length);
      s->editSelEnd = b < 0 ? length : std::min<DWORD>(static_cast<DWORD>(b), length);
      return TRUE;
    }
    case WM_SETTEXT: {
      if (type != CBS_DROPDOWNLIST) return DefWindowProcW(hwnd, message, wParam, lParam);
      int found = s->Search(-1, lParam, true);
      if (found < 0) return CB_ERR;
      s->sel = found;
      SetComboText(hwnd, *s);
      return TRUE;
    }
    case WM_CHAR: {
      if (type == CBS_DROPDOWNLIST) return FALSE;
      WCHAR ch = static_cast<WCHAR>(wParam);
      std::u16string text = TextOf(hwnd);
      size_t start = std::min<size_t>(std::min(s->editSelStart, s->editSelEnd), text.size());
      size_t end = std::min<size_t>(std::max(s->editSelStart, s->editSelEnd), text.size());
      if (ch == VK_BACK) {
        if (start == end && start > 0) --start;
        if (start == end) return FALSE;
        text.erase(start, end - start);
      } else {
        if (ch < 0x20 || text.size() - (end - start) + 1 > s->limit) return FALSE;
        text.replace(start, end - start, 1, ch);
        ++start;
      }
      StoreText(hwnd, text);
      s->editSelStart = s->editSelEnd = static_cast<DWORD>(start);
      NotifyParent(hwnd, CBN_EDITUPDATE);
      if (IsWindow(hwnd)) NotifyParent(hwnd, CBN_EDITCHANGE);
      return TRUE;
    }
  }
  return std::nullopt;
}

// The focus gained and lost (losing it abandons the open list).
Answer FocusMessage(HWND hwnd, UINT message, WPARAM, LPARAM, ComboState* s) {
  switch (message) {
    case WM_SETFOCUS:
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->dropped) {
        // Another window took the focus: the choice is abandoned.
        NotifyParent(hwnd, CBN_SELENDCANCEL);
        if (!IsWindow(hwnd)) return 0;
        if (auto* now = StateOf<ComboState>(Find(hwnd)); now && now->dropped) {
          now->dropped = false;
          CloseList(hwnd);
          NotifyParent(hwnd, CBN_CLOSEUP);
        }
      }
      if (IsWindow(hwnd)) NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
  }
  return std::nullopt;
}

}  // namespace

LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(hwnd, 0, cs ? reinterpret_cast<LONG_PTR>(cs->lpCreateParams) : 0);
      break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      // The selection follows the pointer without a notification; letting
      // go of the button on an item chooses it and closes the list.
      HWND combo = reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, 0));
      auto* s = StateOf<ComboState>(Find(combo));
      if (!s) return 0;
      int index = ListItemAt(s, lParam);
      if (index < 0) return 0;
      if (index != s->sel) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      if (message == WM_LBUTTONUP) {
        NotifyParent(combo, CBN_SELCHANGE);
        if (IsWindow(combo)) EndList(combo, true);
      }
      return 0;
    }
    case WM_PAINT:
      PaintComboList(hwnd, reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, 0)));
      return 0;
    case WM_ERASEBKGND:
      return 1;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---- procedures ----
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    Attach<ButtonState>(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  auto w = Find(hwnd);
  auto* s = StateOf<ButtonState>(w);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  RepaintAfter(hwnd, message);
  DWORD style = StyleOf(hwnd);
  DWORD type = ButtonType(style);
  switch (message) {
    case WM_PAINT:
      PaintButton(hwnd);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(s->image);
    case BM_GETCHECK:
      return IsCheckable(type) ? s->check : BST_UNCHECKED;
    case BM_SETCHECK:
      if (IsCheckable(type)) {
        bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
        s->check = threeState ? std::min<UINT>(static_cast<UINT>(wParam), BST_INDETERMINATE)
                              : (wParam ? BST_CHECKED : BST_UNCHECKED);
      }
      return 0;
    case BM_GETSTATE:
      return s->check | s->state;
    case BM_SETSTATE:
      if (wParam)
        s->state |= BST_PUSHED;
      else
        s->state &= ~static_cast<UINT>(BST_PUSHED);
      return 0;
    case BM_SETSTYLE: {
      std::lock_guard lock(Lock());
      w->style = (w->style & 0xFFFF0000u) | LOWORD(wParam);
      return 0;
    }
    case BM_CLICK:
      if (!(style & WS_DISABLED)) ClickButton(hwnd);
      return 0;
    case WM_SETFOCUS:
      s->state |= BST_FOCUS;
      if (style & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->state &= ~static_cast<UINT>(BST_FOCUS);
      if (style & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* s = Attach<EditState>(hwnd);
    auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    if (s && cs && (cs->style & ES_PASSWORD)) s->passwordChar = u'*';
    if (s && cs && (cs->style & ES_MULTILINE)) s->limit = 0xFFFFFFFFu;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  auto w = Find(hwnd);
  auto* s = StateOf<EditState>(w);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  RepaintAfter(hwnd, message);
  DWORD style = StyleOf(hwnd);
  switch (message) {
    case WM_PAINT:
      PaintEdit(hwnd);
      return 0;
    case WM_SETTEXT: {
      {
        std::lock_guard lock(Lock());
        w->text = plat::View(reinterpret_cast<LPCWSTR>(lParam));
        s->selStart = s->selEnd = 0;
        s->modified = false;
      }
      // A single-line edit reports every text it is given, as the system's
      // does; callers rely on it to run their change handlers.
      if (!(style & ES_MULTILINE)) NotifyEditChange(hwnd);
      return TRUE;
    }
    case WM_CHAR:
      return TypeIntoEdit(hwnd, static_cast<WCHAR>(wParam)) ? TRUE : FALSE;
    case EM_GETSEL: {
      std::lock_guard lock(Lock());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s->selStart);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s->selEnd);
      if (s->selStart > 0xFFFF || s->selEnd > 0xFFFF) return -1;
      return MAKELRESULT(s->selStart, s->selEnd);
    }
    case EM_SETSEL: {
      std::lock_guard lock(Lock());
      int start = static_cast<int>(wParam), end = static_cast<int>(lParam);
      size_t length = w->text.size();
      if (start == -1) {
        s->selStart = s->selEnd;
        return 0;
      }
      size_t a = start < 0 ? length : std::min(static_cast<size_t>(start), length);
      size_t b = end < 0 ? length : std::min(static_cast<size_t>(end), length);
      s->selStart = std::min(a, b);
      s->selEnd = std::max(a, b);
      return 0;
    }
    case EM_REPLACESEL:
      if (ReplaceSelection(hwnd, std::u16string(plat::View(reinterpret_cast<LPCWSTR>(lParam))),
                           true, nullptr))
        NotifyEditChange(hwnd);
      return 0;
    case EM_LIMITTEXT:
      s->limit = wParam ? wParam : ((style & ES_MULTILINE) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s->limit);
    case EM_SETREADONLY: {
      std::lock_guard lock(Lock());
      if (wParam)
        w->style |= ES_READONLY;
      else
        w->style &= ~static_cast<DWORD>(ES_READONLY);
      return TRUE;
    }
    case EM_GETMODIFY:
      return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s->modified = wParam != 0;
      return 0;
    case EM_GETLINECOUNT: {
      if (!(style & ES_MULTILINE)) return 1;
      std::u16string text = TextOf(hwnd);
      return 1 + std::count(text.begin(), text.end(), u'\n');
    }
    case EM_SETTABSTOPS: {
      // Multi-line edits only. No stops: every 32 dialog units; one: that
      // spacing; else the list.
      if (!(style & ES_MULTILINE)) return FALSE;
      auto* stops = reinterpret_cast<const INT*>(lParam);
      if (wParam == 0 || !stops)
        s->tabStops.assign(1, 32);
      else
        s->tabStops.assign(stops, stops + wParam);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      s->passwordChar = static_cast<WCHAR>(wParam);
      return 0;
    case EM_GETPASSWORDCHAR:
      return s->passwordChar;
    case WM_SETFOCUS:
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* s = Attach<StaticState>(hwnd);
    auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    if (s && cs && cs->lpszName && cs->lpszName[0] == 0xFFFF) s->resourceId = cs->lpszName[1];
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  auto w = Find(hwnd);
  auto* s = StateOf<StaticState>(w);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  RepaintAfter(hwnd, message);
  HANDLE old;
  switch (message) {
    case WM_PAINT:
      PaintStatic(hwnd);
      return 0;
    case STM_SETICON:
      old = s->icon;
      s->icon = reinterpret_cast<HANDLE>(wParam);
      return reinterpret_cast<LRESULT>(old);
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(s->icon);
    case STM_SETIMAGE:
      old = s->image;
      s->image = reinterpret_cast<HANDLE>(lParam);
      return reinterpret_cast<LRESULT>(old);
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(s->image);
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* s = Attach<ListBoxState>(hwnd);
    auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    if (s && cs) {
      s->sorted = (cs->style & LBS_SORT) != 0;
      bool ownerDraw = (cs->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
      s->hasStrings = !ownerDraw || (cs->style & LBS_HASSTRINGS);
      s->ownerDraw = ownerDraw;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  auto w = Find(hwnd);
  auto* s = StateOf<ListBoxState>(w);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  RepaintAfter(hwnd, message);
  switch (message) {
    case WM_CREATE:
      s->itemHeight = FontHeight(ControlFont(hwnd));
      if (s->ownerDraw) {
        s->itemHeight = Measure(hwnd, ODT_LISTBOX, 0, s->itemHeight);
        s->measured = true;
      }
      FitListHeight(hwnd, s);
      return 0;
    case WM_SETFONT:
      DefWindowProcW(hwnd, message, wParam, lParam);
      if (!s->measured) s->itemHeight = FontHeight(reinterpret_cast<HFONT>(wParam));
      FitListHeight(hwnd, s);
      return 0;
    case WM_SIZE:
      FitListHeight(hwnd, s);
      return 0;
    case WM_PAINT:
      PaintListBox(hwnd);
      return 0;
  }
  bool handled;
  LRESULT result = ItemListMessage(*s, message, wParam, lParam, &handled);
  if (handled) return result;
  DWORD style = StyleOf(hwnd);
  int index = static_cast<int>(wParam);
  switch (message) {
    case LB_RESETCONTENT:
      s->items.clear();
      s->sel = -1;
      s->top = 0;
      return 0;
    case LB_SETCURSEL:
      // -1 clears the selection and still answers LB_ERR, as the system does.
      if (index == -1) {
        s->sel = -1;
        return LB_ERR;
      }
      if (!s->valid(index)) return LB_ERR;
      s->sel = index;
      return index;
    case LB_SELECTSTRING: {
      int found = s->Search(index, lParam, false);
      if (found >= 0) s->sel = found;
      return found;
    }
    case LB_GETSEL:
      if (!s->valid(index)) return LB_ERR;
      return s->sel == index ? 1 : 0;
    case LB_SETSEL:
    case LB_GETSELCOUNT:
      return LB_ERR;  // single selection only
    case LB_GETCARETINDEX:
      return s->sel >= 0 ? s->sel : 0;
    case LB_SETCARETINDEX:
      return s->valid(index) ? LB_OKAY : LB_ERR;
    case LB_SETITEMHEIGHT:
      s->itemHeight = LOWORD(lParam);
      s->measured = true;
      FitListHeight(hwnd, s);
      return LB_OKAY;
    case LB_GETITEMHEIGHT:
      return s->itemHeight;
    case LB_SETTABSTOPS: {
      // No stops: every 32 dialog units; one: that spacing; else the list.
      s->tabStops.clear();
      auto* stops = reinterpret_cast<const INT*>(lParam);
      if (wParam == 0 || !stops)
        s->tabStops.push_back(32);
      else
        s->tabStops.assign(stops, stops + wParam);
      return TRUE;
    }
    case WM_SETFOCUS:
      if (style & LBS_NOTIFY) NotifyParent(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (style & LBS_NOTIFY) NotifyParent(hwnd, LBN_KILLFOCUS);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* s = Attach<ComboState>(hwnd);
    auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    if (s && cs) {
      s->sorted = (cs->style & CBS_SORT) != 0;
      bool ownerDraw = (cs->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
      s->hasStrings = !ownerDraw || (cs->style & CBS_HASSTRINGS);
      s->ownerDraw = ownerDraw;
      s->droppedHeight = cs->cy;
    }
    LRESULT created = DefWindowProcW(hwnd, message, wParam, lParam);
    if (cs && ComboType(cs->style) == CBS_DROPDOWNLIST) StoreText(hwnd, u"");
    return created;
  }
  auto w = Find(hwnd);
  auto* s = StateOf<ComboState>(w);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  RepaintAfter(hwnd, message);
  return AskGroups<ComboState, WindowMessage, InputMessage, RepaintOpenList, ItemMessage,
                   ListMessage, EditMessage, FocusMessage>(hwnd, message, wParam, lParam, s);
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    Attach<ScrollState>(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  auto w = Find(hwnd);
  auto* s = StateOf<ScrollState>(w);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  RepaintAfter(hwnd, message);
  int old = s->pos;
  switch (message) {
    case WM_PAINT:
      PaintScrollBar(hwnd);
      return 0;
    case SBM_SETPOS: {
      SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
      ApplyScrollInfo(*s, info);
      return old;
    }
    case SBM_GETPOS:
      return s->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      SCROLLINFO info{sizeof info, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0,
                      0,           0};
      ApplyScrollInfo(*s, info);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->min;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->max;
      return 0;
    case SBM_SETSCROLLINFO: {
      auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
      return info ? ApplyScrollInfo(*s, *info) : s->pos;
    }
    case SBM_GETSCROLLINFO:
      return ReadScrollInfo(*s, reinterpret_cast<SCROLLINFO*>(lParam));
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace plat::wm

using namespace plat::wm;

namespace {
// A user can only reach a control that is there, shown and enabled.
bool Reachable(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return IsWindow(hwnd) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}
}  // namespace

PLATAPI BOOL Plat_UserFocus(HWND hwnd) {
  if (!Reachable(hwnd)) return FALSE;
  SetFocus(hwnd);
  if (IsClass(hwnd, u"Edit")) SendMessageW(hwnd, EM_SETSEL, 0, -1);
  if (IsClass(hwnd, u"ComboBox")) SendMessageW(hwnd, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
  return TRUE;
}

PLATAPI BOOL Plat_UserClick(HWND hwnd) {
  if (!Reachable(hwnd)) return FALSE;
  if (IsClass(hwnd, u"Button")) {
    if (ButtonType(StyleOf(hwnd)) == BS_GROUPBOX) return FALSE;
    SendMessageW(hwnd, BM_CLICK, 0, 0);
    return TRUE;
  }
  if (IsClass(hwnd, u"Static") && (StyleOf(hwnd) & SS_NOTIFY)) {
    NotifyParent(hwnd, STN_CLICKED);
    return TRUE;
  }
  return FALSE;
}

PLATAPI int Plat_UserType(HWND hwnd, LPCWSTR text) {
  bool edit = IsClass(hwnd, u"Edit");
  bool combo = IsClass(hwnd, u"ComboBox") && ComboType(StyleOf(hwnd)) != CBS_DROPDOWNLIST;
  if (!(edit || combo) || !Plat_UserFocus(hwnd)) return -1;
  int accepted = 0;
  for (std::u16string_view chars = plat::View(text); !chars.empty(); chars.remove_prefix(1)) {
    if (!IsWindow(hwnd)) break;
    if (SendMessageW(hwnd, WM_CHAR, chars.front(), 1)) ++accepted;
  }
  return accepted;
}

PLATAPI BOOL Plat_UserSelect(HWND hwnd, int index) {
  if (!Reachable(hwnd)) return FALSE;
  if (IsClass(hwnd, u"ListBox")) {
    if (index < 0 || index >= SendMessageW(hwnd, LB_GETCOUNT, 0, 0)) return FALSE;
    SetFocus(hwnd);
    SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (StyleOf(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, LBN_SELCHANGE);
    return TRUE;
  }
  if (int common = CommonControlUserSelect(hwnd, index); common >= 0) return common;
  if (!IsClass(hwnd, u"ComboBox")) return FALSE;
  if (index < 0 || index >= SendMessageW(hwnd, CB_GETCOUNT, 0, 0)) return FALSE;
  SetFocus(hwnd);
  bool drops = ComboType(StyleOf(hwnd)) != CBS_SIMPLE;
  if (drops) SendMessageW(hwnd, CB_SHOWDROPDOWN, TRUE, 0);
  // The list opens, the choice is made and reported, then the list closes:
  // a CBN_SELENDOK handler finds the new selection in place.
  if (!IsWindow(hwnd)) return TRUE;
  SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  NotifyParent(hwnd, CBN_SELCHANGE);
  if (IsWindow(hwnd)) NotifyParent(hwnd, CBN_SELENDOK);
  if (drops && IsWindow(hwnd)) SendMessageW(hwnd, CB_SHOWDROPDOWN, FALSE, 0);
  return TRUE;
}
