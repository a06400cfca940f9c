// The My Tab child dialog: copies the items' controls out of the standard
// pages' templates, runs the standard page procedures on itself and hands
// each message to the pages that contribute items.
#include <algorithm>
#include <cstring>

#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_memory.h"
#include "platform/win_prsht.h"
#include "platform/win_resource.h"
#include "platform/win_shell.h"
#include "platform/win_user_draw.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/pages/easyset/easyset_bar_proc.h"
#include "uiproc/pages/mytab_page.h"
#include "uiproc/pages/page_paper_lists.h"
#include "uiproc/popups/mytab/mytab_menu.h"
#include "uiproc/popups/staple_punch_marks.h"
#include "uiproc/stores/mytab/mytab_store.h"

namespace {

using tab_mytab::ContextOf;
using tab_mytab::RecordOf;
using tab_mytab::TableOf;

const int32_t* ItemTable(const Tab_MyTabRecord* record) {
  return static_cast<const int32_t*>(record->pItemTable);
}
const int32_t* Arrangement(const Tab_MyTabRecord* record) {
  return static_cast<const int32_t*>(record->pArrangement);
}
const Tab_MyTabPageRow* const* Pages(const Tab_MyTabRecord* record) {
  return static_cast<const Tab_MyTabPageRow* const*>(record->pPages);
}
Tab_MyTabTemplates* Templates(const Tab_MyTabRecord* record) {
  return static_cast<Tab_MyTabTemplates*>(record->pTemplates);
}

// Looks an id up in the zero-ended arrangement and tells whether it stands after a column break.
// With 5, break, 7, 0 the id 5 gives right = false and 7 gives right = true. The flag is written
// just on a match, so callers set its starting value; a null arrangement matches nothing.
bool InArrangement(const int32_t* arrangement, int32_t id, bool* right) {
  bool afterBreak = false;
  for (const int32_t* v = arrangement; v && *v; ++v) {
    if (*v == TAB_MYTAB_COLUMN_BREAK) {
      afterBreak = true;
      continue;
    }
    if (*v == id) {
      *right = afterBreak;
      return true;
    }
  }
  return false;
}

// Turns the class name of a common control into the code the item mark carries. Any other name
// gives 0, which MarkTemplate takes as "no control is made for this item". Setting bit 0x20 on
// both sides makes letters compare without case: 'M' (0x4D) becomes 'm' (0x6D).
WORD ClassCodeOfName(const WCHAR* name) {
  static const struct {
    const char16_t* name;
    WORD code;
  } kNames[] = {{u"msctls_updown32", TAB_CLASS_UPDOWN},
                {u"msctls_trackbar32", TAB_CLASS_TRACKBAR},
                {u"msctls_progress32", TAB_CLASS_PROGRESS},
                {u"msctls_statusbar32", TAB_CLASS_STATUSBAR},
                {u"msctls_hotkey32", TAB_CLASS_HOTKEY}};
  for (const auto& n : kNames) {
    const char16_t* a = n.name;
    const WCHAR* b = name;
    while (*a && *b && (*a | 0x20) == (*b | 0x20)) ++a, ++b;
    // Both strings must end together, so a name that merely starts like a known one is not taken
    // for it.
    if (!*a && !*b) return n.code;
  }
  return 0;
}

// Skips a sz_Or_Ord field; null when it runs past end.
const BYTE* SkipField(const BYTE* at, const BYTE* end) {
  if (at + 2 > end) return nullptr;
  WORD first;
  std::memcpy(&first, at, 2);
  // 0xFFFF announces an ordinal in the next word, so the field is 4 bytes long. Otherwise it is a
  // string that runs through its zero word, and an empty field is that one word of 2 bytes.
  if (first == 0xFFFF) return at + 4 <= end ? at + 4 : nullptr;
  while (at + 2 <= end) {
    WORD c;
    std::memcpy(&c, at, 2);
    at += 2;
    if (!c) return at;
  }
  return nullptr;
}

// Rounds the offset from base, not the address itself, up to a multiple of 4: offset 26 becomes
// 28, and 28 stays 28.
const BYTE* Align4(const BYTE* at, const BYTE* base) {
  return base + ((static_cast<size_t>(at - base) + 3) & ~static_cast<size_t>(3));
}

// Skips a text field (a face name); null when it runs past end.
const BYTE* SkipText(const BYTE* at, const BYTE* end) {
  // Unlike SkipField, this gives 0xFFFF no special meaning, because a face name is always text.
  while (at && at + 2 <= end) {
    WORD c;
    std::memcpy(&c, at, 2);
    at += 2;
    if (!c) return at;
  }
  return nullptr;
}

// Marks the items of one copied template (DLGTEMPLATE, or DLGTEMPLATEEX as
// the library's templates are). An extended item is rewritten in place so
// that a DLGITEMTEMPLATE of its values stands right before its class field
// (6 bytes into the item); the layout reads every item through that form.
void MarkTemplate(Tab_MyTabRecord* record, BYTE* copy, DWORD size) {
  // The walk stops as soon as a field would run past end; items marked before that point keep
  // their marks. A copy can be marked once only: a second pass would read the rewritten bytes as
  // raw template values.
  const BYTE* end = copy + size;
  if (size < sizeof(DLGTEMPLATE)) return;
  WORD version = 0, signature = 0;
  std::memcpy(&version, copy, 2);
  std::memcpy(&signature, copy + 2, 2);
  // An extended template starts with version 1 and signature 0xFFFF. In a plain one the same four
  // bytes are its style.
  const bool extended = version == 1 && signature == 0xFFFF;
  // Sizes of the fixed parts of an extended template: the header up to the menu field, and an item
  // up to its class field.
  constexpr size_t kExHeader = 26, kExItem = 24;
  DWORD style = 0;
  WORD items = 0;
  const BYTE* at = nullptr;
  if (extended) {
    if (size < kExHeader) return;
    std::memcpy(&style, copy + 12, 4);
    std::memcpy(&items, copy + 16, 2);
    at = copy + kExHeader;
  } else {
    DLGTEMPLATE header;
    std::memcpy(&header, copy, sizeof header);
    style = header.style;
    items = header.cdit;
    at = copy + sizeof(DLGTEMPLATE);
  }
  for (int field = 0; field < 3 && at; ++field) at = SkipField(at, end);  // menu, class, caption
  // The font data is there only with DS_SETFONT. Before the face name, a plain template has the
  // point size (2 bytes); an extended one has size, weight, italic and character set (6 bytes).
  if (at && (style & DS_SETFONT)) at = SkipText(at + (extended ? 6 : 2), end);
  if (!at || !items) return;
  const int32_t* arrangement = Arrangement(record);
  Tab_MyTabControlList* list = record->pControls;
  for (WORD n = 0; n < items; ++n) {
    // Items start on 4-byte boundaries counted from the start of the template, so the padding
    // after the previous item has to be skipped first.
    at = Align4(at, copy);
    const size_t head = extended ? kExItem : sizeof(DLGITEMTEMPLATE);
    // Asks for 4 bytes beyond the fixed part, since the class field is read as up to two words
    // there and may be overwritten by the mark.
    if (at + head + 4 > end) return;
    BYTE* itemAt = const_cast<BYTE*>(at);
    if (extended) {
      DWORD exStyle, itemStyle, id;
      short place[4];
      std::memcpy(&exStyle, itemAt + 4, 4);
      std::memcpy(&itemStyle, itemAt + 8, 4);
      std::memcpy(place, itemAt + 12, 8);
      std::memcpy(&id, itemAt + 20, 4);
      // The values are collected in locals before anything is written, because the plain form
      // overlaps the extended fields it is made from. It takes 18 of the item's 24 bytes, from
      // offset 6 to 24, and so ends where the class field begins.
      DLGITEMTEMPLATE plain = {
          itemStyle, exStyle, place[0], place[1], place[2], place[3], static_cast<WORD>(id)};
      itemAt += kExItem - sizeof(DLGITEMTEMPLATE);
      std::memcpy(itemAt, &plain, sizeof plain);
    }
    auto* item = reinterpret_cast<DLGITEMTEMPLATE*>(itemAt);
    BYTE* classField = itemAt + sizeof(DLGITEMTEMPLATE);
    WORD first;
    std::memcpy(&first, classField, 2);
    WORD code = 0;
    if (first == 0xFFFF) {
      std::memcpy(&code, classField + 2, 2);
    } else {
      // Holds at most 63 characters and stays zero-ended. A longer class name is cut off, and then
      // matches none of the known names.
      WCHAR name[64] = {};
      for (size_t i = 0; i + 1 < std::size(name) && classField + 2 * i + 2 <= end; ++i) {
        std::memcpy(&name[i], classField + 2 * i, 2);
        if (!name[i]) break;
      }
      code = ClassCodeOfName(name);
    }
    // The end of the item is found before the mark is written, because the mark overwrites the
    // start of the class field that SkipField has to read.
    const BYTE* next = SkipField(classField, end);  // class
    if (next) next = SkipField(next, end);          // title
    if (!next || next + 2 > end) return;
    WORD extra;
    // A word with the number of creation data bytes follows the title; those bytes are stepped
    // over to reach the next item.
    std::memcpy(&extra, next, 2);
    next += 2 + extra;
    // Sign-extended from 16 bits to compare with the 32-bit ids of the arrangement and the control
    // list: a template id of 0xFFFF becomes -1.
    const int32_t id = static_cast<int16_t>(item->id);
    bool right = true;
    const bool arranged = InArrangement(arrangement, id, &right);
    // An id named in the arrangement leads its item and takes the column it stands in. Other
    // controls get no leading flag and have the right flag set whatever their column, so that flag
    // tells the column just for leading controls.
    Tab_MyTabItemMark mark = {code, static_cast<WORD>((arranged ? TAB_ITEM_LEADING : 0u) |
                                                      (right || !arranged ? TAB_ITEM_RIGHT : 0u))};
    // An item of a class no control is made for keeps its name; the
    // layout skips it.
    if (code) std::memcpy(classField, &mark, sizeof mark);
    // Ties the list entry to its template item. The first entry with the id is used and an item it
    // already has is kept, so when two templates share an id the earlier template wins. An entry
    // whose class has no code stays without an item.
    for (DWORD i = 0; list && i < list->Count; ++i)
      if (list->Entries[i].ControlId == id) {
        if (!list->Entries[i].Item && code) list->Entries[i].Item = item;
        break;
      }
    at = next;
  }
}

// Swaps the controls' own procedures and the host procedure.
void SwapProcedures(Tab_MyTabRecord* record) {
  if (!record->pControls || !record->pControlWindows || !record->pSavedProcs) return;
  for (DWORD i = 0; i < record->pControls->Count; ++i) {
    HWND control = record->pControlWindows[i];
    if (!control) continue;
    record->pSavedProcs[i] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record->pSavedProcs[i])));
  }
}

// Sends the pages a PSN_SETACTIVE made here, with only the code filled in. It goes straight to the
// router and so bypasses Notify with its own recheck and update.
void RouteSetActive(HWND child, const void* context) {
  PSHNOTIFY notify = {};
  notify.hdr.code = static_cast<UINT>(PSN_SETACTIVE);
  Tab_RouteToMyTabPages(child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify), context);
}

// ---- the child's handlers ----

INT_PTR InitDialog(HWND child, LPARAM lParam) {
  // Stored first, because later messages do not bring the context with them and have to find it
  // through the window.
  SetWindowLongPtrW(child, DWLP_USER, lParam);
  const void* context = reinterpret_cast<const void*>(lParam);
  ReplaceDlgDispStringCmnItem(child, TableOf("Property_0"), TAB_MYTAB_CHILD_TEMPLATE, 0);
  if (const Cfg_DispStringRow* table = TableOf("Property_MT1")) ReplaceDlgDispString(child, table);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return 0;
  auto* record = static_cast<Tab_MyTabRecord*>(state->pMyTabRecord);
  // During a rebuild, Destroy leaves the old record in place and it is used again here. A new one
  // is zero-filled, so its pointers start out null.
  if (!record) {
    record = static_cast<Tab_MyTabRecord*>(LocalAlloc(LPTR, sizeof(Tab_MyTabRecord)));
    if (!record) return 0;
    state->pMyTabRecord = record;
  }
  record->hChild = child;
  // The order matters: the pages are loaded from the item table and the arrangement, and the
  // routed WM_INITDIALOG needs the page list and the controls that loading made. Progress and
  // scrolling come last, when the number of controls is known.
  if (!Tab_BuildMyTabItemTable(context, record)) return 0;
  Tab_LoadMyTabArrangement(context);
  record->Marker = TAB_MYTAB_MARKER;
  Tab_LoadMyTabPages(child, context);
  Tab_RouteToMyTabPages(child, WM_INITDIALOG, 0, lParam, context);
  Tab_RunMyTabProgress(state->hMyTabWaiting, record->nItemControls);
  Tab_SetUpMyTabScroll(GetParent(child), record);
  return 0;
}

INT_PTR Destroy(HWND child, const void* context) {
  // Routed before anything is released, while the pages can still reach their controls and the
  // record's page list.
  Tab_RouteToMyTabPages(child, WM_DESTROY, 0, 0, context);
  Ui_PageState* state = Ui_GetPageState(context);
  Tab_MyTabRecord* record = RecordOf(context);
  if (record) {
    Tab_FreeMyTabItems(record);
    Tab_FreeMyTabAccess(record);
    // With a rebuild pending the record outlives this child, so that the next InitDialog finds it
    // with its flags and the lists that Tab_FreeMyTabItems kept.
    if (!(record->Flags & TAB_MYTAB_REBUILD_PENDING)) {
      LocalFree(record);
      state->pMyTabRecord = nullptr;
    }
  }
  if (state && state->pMyTabHelpTable) {
    LocalFree(state->pMyTabHelpTable);
    state->pMyTabHelpTable = nullptr;
  }
  InvalidateRect(child, nullptr, TRUE);
  return 0;
}

INT_PTR Paint(HWND child, const void* context) {
  PAINTSTRUCT paint = {};
  HDC dc = BeginPaint(child, &paint);
  const Ui_PageState* state = Ui_GetPageState(context);
  const Tab_MyTabRecord* record = RecordOf(context);
  if (dc && state && !IsRectEmpty(&state->rcMyTabGuide)) {
    RECT r = state->rcMyTabGuide;
    // The guide rectangle is kept in unscrolled coordinates. With a scroll position of 40 the
    // frame is drawn 40 pixels higher.
    OffsetRect(&r, 0, -(record ? record->nScrollPos : 0));
    // The null brush leaves the inside of both round rectangles unfilled, so just the two outlines
    // are drawn.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    HPEN outer = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, outer);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 5, 5);
    HPEN inner = CreatePen(PS_SOLID, 1, RGB(132, 132, 255));
    // The returned pen is not needed: it is the outer one, and oldPen already holds the pen to put
    // back.
    SelectObject(dc, inner);
    RoundRect(dc, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2, 5, 5);
    // The old objects go back before the deletes, since a pen must not be deleted while it is
    // selected into a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(outer);
    DeleteObject(inner);
  }
  EndPaint(child, &paint);
  return 1;
}

// True when a click is to be dropped: the control is a button of the styles tested below and is
// not checked. A null control or another window class gives false.
bool IgnoredClick(HWND control) {
  if (!control) return false;
  WCHAR name[16] = {};
  GetClassNameW(control, name, 16);
  const char16_t kButton[] = u"Button";
  // Compares seven characters: the six letters without case, then the closing zero exactly, so a
  // longer class name that starts with "Button" does not match.
  for (size_t i = 0; i < 7; ++i)
    if ((name[i] | (i < 6 ? 0x20 : 0)) != (kButton[i] | (i < 6 ? 0x20 : 0))) return false;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  // Tests the low bits of the button style. A radio button (4) passes by bit 4 and an auto radio
  // button (9 = 8 + 1) by the second test; a push button (0) or an auto check box (3) passes
  // neither, so its clicks go through.
  const bool special = (style & 4) || ((style & 1) && (style & 8));
  return special && SendMessageW(control, BM_GETCHECK, 0, 0) != BST_CHECKED;
}

INT_PTR Command(HWND child, const void* context, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // The two guide controls are dealt with here and never reach the pages.
  if (id == TAB_MYTAB_GUIDE_MORE) {
    Ui_ShowHelp(child, HELP_CONTEXT, 200);
    return 1;
  }
  if (id == TAB_MYTAB_GUIDE_HIDE) {
    Tab_NotifySheetChanged(child, context);
    return 1;
  }
  if (code == BN_CLICKED && IgnoredClick(GetDlgItem(child, id))) return 1;
  // Zero means no page took the command, so nothing changed that would call for the updates below.
  if (!Tab_RouteToMyTabPages(child, WM_COMMAND, wParam, lParam, context)) return 0;
  Tab_UpdateStaplePunchAvailability(child, context, 0);
  Tab_MyTabRecord* record = RecordOf(context);
  if (code == CBN_CLOSEUP) return 1;
  // Edit notifications come with every keystroke, so they refresh the controls and skip the sheet
  // recheck, the PSN_SETACTIVE round and the preview below.
  if (code == EN_KILLFOCUS || code == EN_CHANGE || code == EN_UPDATE) {
    Tab_UpdateMyTabPages(child, context);
    for (int upDown : {1012, 1206})
      if (HWND w = GetDlgItem(child, upDown)) {
        Ui_ValidateControlArea(Ui_GetPageState(context), child, upDown);
        // Repainted without erasing the background, which would flicker while the user types.
        InvalidateRect(w, nullptr, FALSE);
      }
    return 1;
  }
  // The router leaves in nChangeValue the combined value its pages reported. When it is zero, the
  // default button changed nothing and the rest is skipped.
  if (id == TAB_MYTAB_DEFAULT && !(record && record->nChangeValue)) return 1;
  // The settings are rechecked first, then the pages are activated again on the settled values,
  // then the controls are updated and last the preview is invalidated.
  Tab_RecheckSheetSettings(child, context, 0, TRUE, TRUE, TAB_NORMALISE_ALL);
  // The record is looked up again after each call that can run page code, because a page may have
  // released or replaced it. The flag is set for the one routed notification alone.
  if ((record = RecordOf(context))) record->Flags |= TAB_MYTAB_ROUTING_REFRESH;
  RouteSetActive(child, context);
  if ((record = RecordOf(context))) record->Flags &= ~TAB_MYTAB_ROUTING_REFRESH;
  Tab_UpdateMyTabPages(child, context);
  Prv_InvalidatePane(GetParent(child));
  return 1;
}

INT_PTR Notify(HWND child, const void* context, WPARAM wParam, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header) return 0;
  const UINT code = header->code;
  // Just these five notifications go on to the pages; others are answered with 0 here.
  if (code != static_cast<UINT>(UDN_DELTAPOS) && code != static_cast<UINT>(PSN_HELP) &&
      code != static_cast<UINT>(PSN_APPLY) && code != static_cast<UINT>(PSN_KILLACTIVE) &&
      code != static_cast<UINT>(PSN_SETACTIVE))
    return 0;
  const bool setActive = code == static_cast<UINT>(PSN_SETACTIVE);
  Tab_MyTabRecord* record = RecordOf(context);
  // The recheck comes before routing so that the pages activate on the rechecked settings; their
  // controls are updated after routing, once the pages are done.
  if (setActive) Tab_RecheckSheetSettings(child, context, 0, FALSE, TRUE, TAB_NORMALISE_ALL);
  if (record) record->Flags |= TAB_MYTAB_ROUTING_NOTIFY;
  const INT_PTR result = Tab_RouteToMyTabPages(child, WM_NOTIFY, wParam, lParam, context);
  if ((record = RecordOf(context))) record->Flags &= ~TAB_MYTAB_ROUTING_NOTIFY;
  if (setActive) Tab_UpdateMyTabPages(child, context);
  return result;
}

INT_PTR DrawItem(HWND child, const void* context, WPARAM wParam, LPARAM lParam) {
  Tab_MyTabRecord* record = RecordOf(context);
  // The marker is set for the length of the routed message and put back afterwards. The record is
  // fetched again for that, since a page procedure may have replaced it.
  const DWORD marker = record ? record->Marker : 0;
  if (record) record->Marker = TAB_MYTAB_MARKER;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // The hint icon is drawn here, but the message still goes on to the pages.
  if (item && item->CtlID == TAB_MYTAB_GUIDE_ICON) UiKit_DrawHintIcon(child, item);
  const INT_PTR result = Tab_RouteToMyTabPages(child, WM_DRAWITEM, wParam, lParam, context);
  if ((record = RecordOf(context))) record->Marker = marker;
  return result;
}

INT_PTR Help(const void* context, const HELPINFO* info) {
  // The two guide controls have no popup help.
  if (!info || info->iCtrlId == TAB_MYTAB_GUIDE_MORE || info->iCtrlId == TAB_MYTAB_GUIDE_HIDE)
    return 0;
  Ui_ShowHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP,
              reinterpret_cast<ULONG_PTR>(Tab_GetMyTabChildHelp(context)));
  return 0;
}

bool MayEdit(const void* context) {
  const Tab_MyTabRecord* record = RecordOf(context);
  // A record without access data allows editing. With access data, or with no record at all,
  // Tab_CanEditMyTab decides.
  if (record && !record->pAccess) return true;
  return Tab_CanEditMyTab(context) != FALSE;
}

INT_PTR ContextMenu(HWND child, const void* context, WPARAM wParam, LPARAM lParam) {
  Tab_MyTabRecord* record = RecordOf(context);
  if (record) record->Flags |= TAB_MYTAB_SKIP_CONTEXTMENU;
  HWND clicked = reinterpret_cast<HWND>(wParam);
  // Taken as signed words, because screen positions left of or above the primary monitor are
  // negative: 0xFFF6 means -10, not 65526.
  const POINT point = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  HWND target = clicked;
  // Windows reports the parent when the click falls on a disabled control, so the control is
  // searched for by its screen rectangle. When none contains the point there is no target and help
  // is shown instead of the menu.
  if (clicked == child) {
    target = nullptr;
    for (DWORD i = 0;
         record && record->pControls && record->pControlWindows && i < record->pControls->Count;
         ++i) {
      HWND control = record->pControlWindows[i];
      RECT r = {};
      if (control && GetWindowRect(control, &r) && PtInRect(&r, point)) {
        target = control;
        break;
      }
    }
  }
  if (MayEdit(context) && target) {
    if (Tab_TrackMyTabMenu(child, target, point)) {
      record = RecordOf(context);
      // The flag says that the child must be made again with the new arrangement.
      if (record && (record->Flags & TAB_MYTAB_REBUILD_PENDING)) {
        Ui_PageState* state = Ui_GetPageState(context);
        HWND waiting = CreateDialogParamW(
            Ui_GetDialogLibInstance(), MAKEINTRESOURCEW(TAB_MYTAB_WAITING_TEMPLATE), child,
            reinterpret_cast<DLGPROC>(Prc_DocMyTabWaitingProc), reinterpret_cast<LPARAM>(context));
        // Published in the page state before the rebuild, because InitDialog of the new child
        // passes this window to the progress step. The rebuild goes on even when the window could
        // not be made.
        if (state) state->hMyTabWaiting = waiting;
        Tab_RebuildMyTabChild(GetParent(child), context, TRUE, FALSE);
        if (waiting) DestroyWindow(waiting);
        // Fetched again after the rebuild. The handle is cleared so that no later InitDialog uses
        // the destroyed window.
        if ((state = Ui_GetPageState(context))) state->hMyTabWaiting = nullptr;
      }
      return 0;
    }
    // Reached when the menu call returned zero. The help below is then shown, except for the two
    // guide controls.
    const int id = GetDlgCtrlID(clicked);
    if (id == TAB_MYTAB_GUIDE_MORE || id == TAB_MYTAB_GUIDE_HIDE) return 0;
  }
  Ui_ShowHelp(clicked, HELP_CONTEXTMENU,
              reinterpret_cast<ULONG_PTR>(Tab_GetMyTabChildHelp(context)));
  return 0;
}

}  // namespace

// ---- pages and templates ----

bool Tab_FindMyTabItem(const int32_t* table, int32_t itemId, const int32_t** first, int32_t* group,
                       size_t* count) {
  // Walks a flat table: a page id, then its items as runs of control ids each ended by -1, then -2
  // after the last item; a 0 in place of a page id ends the table. In 10, 101, 102, -1, 103, -1,
  // -2, 0 the item 101 gives group 10 and count 2, and 103 gives group 10 and count 1.
  const int32_t* v = table;
  while (v && *v) {
    const int32_t page = *v++;
    while (*v != -2) {
      const int32_t* item = v;
      while (*v != -1) ++v;
      // Only the leading id of a run is compared, so 102 in the example is not found as an item.
      // The outputs are left untouched when nothing matches.
      if (*item == itemId) {
        *first = item;
        *group = page;
        *count = static_cast<size_t>(v - item);
        return true;
      }
      ++v;
    }
    ++v;
  }
  return false;
}

void Tab_LoadMyTabPages(HWND child, const void* context) {
  Tab_MyTabRecord* record = RecordOf(context);
  // The item table, the arrangement and the page array must be in place. The arrangement is then
  // walked twice: first to count controls and gather the pages, then to fill the control list in
  // the same order.
  if (!record || !record->pItemTable || !record->pArrangement || !record->pPages) return;
  const int32_t* table = ItemTable(record);
  const Tab_MyTabPageRow* rows = Tab_GetMyTabPageRows();
  auto* pages = static_cast<const Tab_MyTabPageRow**>(record->pPages);
  DWORD pageCount = 0;
  size_t sum = 0;
  for (const int32_t* v = Arrangement(record); *v; ++v) {
    if (*v == TAB_MYTAB_COLUMN_BREAK) continue;
    const int32_t* first = nullptr;
    int32_t group = 0;
    size_t count = 0;
    if (!Tab_FindMyTabItem(table, *v, &first, &group, &count)) continue;
    // Counted before the page is looked up, so the controls of an item whose page is unknown still
    // get list entries, though that page adds no template.
    sum += count;
    const int index = Tab_MyTabPageIndex(group);
    if (index < 0) continue;
    bool known = false;
    // A page that supplies several items is listed once; listed twice, its procedure would get
    // every routed message twice. Pages stand in the order in which the arrangement first uses
    // them.
    for (DWORD p = 0; p < pageCount; ++p) known = known || pages[p] == &rows[index];
    if (!known && pageCount < TAB_MYTAB_PAGE_COUNT) pages[pageCount++] = &rows[index];
  }
  // The old list is used again when the last load had at least as many controls; otherwise it is
  // replaced by a larger one.
  if (!record->pControls || record->nItemControls < sum) {
    if (record->pControls) {
      LocalFree(record->pControls->Entries);
      LocalFree(record->pControls);
    }
    record->pControls =
        static_cast<Tab_MyTabControlList*>(LocalAlloc(LPTR, sizeof(Tab_MyTabControlList)));
    // One entry more than needed, so that an arrangement without known items still gets a real
    // allocation and is not taken for a failure.
    if (record->pControls)
      record->pControls->Entries = static_cast<Tab_MyTabControlEntry*>(
          LocalAlloc(LPTR, (sum + 1) * sizeof(Tab_MyTabControlEntry)));
    if (!record->pControls || !record->pControls->Entries) {
      if (record->pControls) LocalFree(record->pControls);
      record->pControls = nullptr;
      record->nItemControls = 0;
      return;
    }
  }
  record->nItemControls = static_cast<DWORD>(sum);
  record->nContributingPages = pageCount;
  Tab_MyTabControlList* list = record->pControls;
  DWORD n = 0;
  for (const int32_t* v = Arrangement(record); *v; ++v) {
    if (*v == TAB_MYTAB_COLUMN_BREAK) continue;
    const int32_t* first = nullptr;
    int32_t group = 0;
    size_t count = 0;
    if (!Tab_FindMyTabItem(table, *v, &first, &group, &count)) continue;
    // The item pointers start out null and are set when the templates are marked. The bound on n
    // keeps the fill within the sum counted above.
    for (size_t i = 0; i < count && n < sum; ++i) list->Entries[n++] = {first[i], nullptr};
  }
  list->Count = n;
  Tab_MyTabTemplates* templates = Templates(record);
  templates->Count = pageCount;
  const HINSTANCE instance = Ui_GetDialogLibInstance();
  for (DWORD p = 0; p < pageCount; ++p) {
    // A slot that cannot be filled stays null with size 0 and is skipped when marking. Earlier
    // copies must have been freed by Tab_FreeMyTabItems, as the slots are overwritten here.
    templates->Copies[p] = nullptr;
    templates->Sizes[p] = 0;
    HRSRC found =
        FindResourceW(instance, MAKEINTRESOURCEW(static_cast<WORD>(pages[p]->GroupId)), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = found ? SizeofResource(instance, found) : 0;
    if (!bytes || !size) continue;
    // A private copy is needed because marking rewrites the template in place and resource memory
    // is read-only.
    auto* copy = static_cast<BYTE*>(LocalAlloc(LPTR, size));
    if (!copy) continue;
    std::memcpy(copy, bytes, size);
    templates->Copies[p] = copy;
    templates->Sizes[p] = size;
  }
  // Marking must come before the controls are created: it ties each list entry to its template
  // item and writes the class code and flags beside it.
  Tab_PrepareMyTabTemplates(record);
  Tab_CreateMyTabControls(context, list, child);
}

// Meant for fresh copies, once each, as MarkTemplate changes the bytes that it reads.
void Tab_PrepareMyTabTemplates(Tab_MyTabRecord* record) {
  Tab_MyTabTemplates* templates = record ? Templates(record) : nullptr;
  if (!templates) return;
  for (DWORD p = 0; p < templates->Count; ++p)
    if (templates->Copies[p]) MarkTemplate(record, templates->Copies[p], templates->Sizes[p]);
}

void Tab_FreeMyTabItems(Tab_MyTabRecord* record) {
  if (!record) return;
  // The windows go first: while they are being destroyed, Tab_MyTabItemHostProc still looks them
  // up in pControlWindows and calls their procedures from pSavedProcs.
  if (record->pControls && record->pControlWindows)
    for (DWORD i = 0; i < record->pControls->Count; ++i)
      if (record->pControlWindows[i]) DestroyWindow(record->pControlWindows[i]);
  LocalFree(record->pControlWindows);
  LocalFree(record->pSavedProcs);
  record->pControlWindows = nullptr;
  record->pSavedProcs = nullptr;
  if (Tab_MyTabTemplates* templates = Templates(record)) {
    // Runs over every slot and not just Count, as LocalFree accepts null.
    for (DWORD p = 0; p < TAB_MYTAB_PAGE_COUNT; ++p) {
      LocalFree(templates->Copies[p]);
      templates->Copies[p] = nullptr;
    }
    templates->Count = 0;
  }
  // The items point into the template copies.
  if (record->pControls)
    for (DWORD i = 0; i < record->pControls->Count; ++i)
      record->pControls->Entries[i].Item = nullptr;
  // For a rebuild the release stops here. The arrangement, item table, page array, template holder
  // and control list stay with the record for the next child.
  if (record->Flags & TAB_MYTAB_REBUILD_PENDING) return;
  LocalFree(record->pTemplates);
  LocalFree(record->pPages);
  LocalFree(record->pItemTable);
  LocalFree(record->pArrangement);
  if (record->pControls) {
    LocalFree(record->pControls->Entries);
    LocalFree(record->pControls);
  }
  // Cleared because the record itself can outlive this call, and Tab_RouteToMyTabPages takes a
  // null pPages as "nothing to route to".
  record->pTemplates = record->pPages = record->pItemTable = record->pArrangement = nullptr;
  record->pControls = nullptr;
  record->nItemControls = 0;
  record->nContributingPages = 0;
}

// ---- routing ----

INT_PTR Tab_RouteToMyTabPages(HWND child, UINT message, WPARAM wParam, LPARAM lParam,
                              const void* context) {
  Tab_MyTabRecord* record = RecordOf(context);
  if (!record || !record->pPages) return 0;
  // The page procedures run with the controls' other procedures installed; the second swap at the
  // end puts the current ones back.
  SwapProcedures(record);
  const DWORD pageCount = record->nContributingPages;
  // Copied to the stack because a page procedure may release the record and its page array while
  // the loop is still running. For the same reason the record is looked up again around each call.
  const Tab_MyTabPageRow* pages[TAB_MYTAB_PAGE_COUNT] = {};
  std::copy(Pages(record), Pages(record) + std::min<DWORD>(pageCount, TAB_MYTAB_PAGE_COUNT), pages);
  DWORD collected = 0;
  INT_PTR result = 0;
  const auto* header = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
  for (DWORD p = 0; p < pageCount && p < TAB_MYTAB_PAGE_COUNT; ++p) {
    if (!pages[p] || !pages[p]->Procedure) continue;
    // Zeroed before each page so that the value read afterwards is that page's own; the values are
    // joined with OR and stored at the end.
    if ((record = RecordOf(context))) record->nChangeValue = 0;
    result = pages[p]->Procedure(child, message, wParam, lParam);
    if ((record = RecordOf(context))) collected |= record->nChangeValue;
    if (!result) continue;
    // The first page that takes a command ends the round, except for the default button, which
    // goes on to all contributing pages.
    if (message == WM_COMMAND && LOWORD(wParam) != TAB_MYTAB_DEFAULT) break;
    // A nonzero answer to PSN_KILLACTIVE ends the round, so that a later page cannot replace it
    // with 0. In other cases the result of the last page called is returned.
    if (header && header->code == static_cast<UINT>(PSN_KILLACTIVE)) break;
  }
  // When the record is gone there is nothing to swap back and nowhere to store the value.
  if ((record = RecordOf(context))) {
    record->nChangeValue = collected;
    SwapProcedures(record);
  }
  return result;
}

void Tab_UpdateMyTabPages(HWND child, const void* context) {
  // Basics, Layout, Finish, Quality, Cover Page, Overlay, Other.
  for (const Tab_MyTabPageRow* row = Tab_GetMyTabPageRows(); row->GroupId; ++row) {
    const Tab_PageDesc* desc = row->Desc ? row->Desc() : nullptr;
    if (desc && desc->UpdateControls) desc->UpdateControls(child, context);
  }
}

const Tab_HelpPair* Tab_GetMyTabChildHelp(const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  // Null when there is no page state or no table; Destroy frees the table and clears the pointer.
  return state ? static_cast<const Tab_HelpPair*>(state->pMyTabHelpTable) : nullptr;
}

LRESULT CALLBACK Tab_MyTabItemHostProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND child = GetParent(control);
  const void* context = ContextOf(child);
  Tab_MyTabRecord* record = RecordOf(context);
  if (!record || !record->pControls || !record->pControlWindows) return 0;
  // The window's place in pControlWindows is also its place in pSavedProcs and in the control
  // list. A window that is not found there gets 0 and no further handling.
  DWORD index = 0;
  const DWORD count = record->pControls->Count;
  while (index < count && record->pControlWindows[index] != control) ++index;
  if (index == count) return 0;
  const WNDPROC saved = record->pSavedProcs[index];
  // When the focus moves to a control, as with the Tab key, its whole item is scrolled into view.
  // Without a scroll range everything already fits.
  if (message == WM_SETFOCUS && record->nScrollRange > 0) {
    // The item: from its leading control to the last before the next one.
    auto leading = [&](DWORD i) {
      // The mark lies right behind the DLGITEMTEMPLATE, where MarkTemplate wrote it over the class
      // field. An entry without an item counts as not leading.
      const DLGITEMTEMPLATE* item = record->pControls->Entries[i].Item;
      return item &&
             (reinterpret_cast<const Tab_MyTabItemMark*>(item + 1)->Flags & TAB_ITEM_LEADING);
    };
    DWORD first = index;
    while (first > 0 && !leading(first)) --first;
    DWORD last = index;
    while (last + 1 < count && !leading(last + 1)) ++last;
    // Starting from the opposite extremes leaves top above bottom when no control of the item has
    // a rectangle, and then nothing is scrolled.
    int top = INT32_MAX, bottom = INT32_MIN;
    for (DWORD i = first; i <= last; ++i) {
      HWND w = record->pControlWindows[i];
      RECT r = {};
      if (!w || !GetWindowRect(w, &r)) continue;
      MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&r), 2);
      top = std::min<int>(top, r.top);
      bottom = std::max<int>(bottom, r.bottom);
    }
    if (top <= bottom) {
      int position = record->nScrollPos;
      // Scrolls down just far enough to leave 4 pixels below the item. With position 50, height
      // 300 and bottom 320 the new position is 50 + 324 - 300 = 74.
      if (bottom + 4 > record->nVisibleHeight) position += bottom + 4 - record->nVisibleHeight;
      const int shiftedTop = top - (position - record->nScrollPos);
      // The top edge wins when the item is taller than the view. With position 50, height 300, top
      // 20 and bottom 400, the step above gives 154 and shiftedTop -84; taking off 88 gives 66,
      // which puts the top at 4.
      if (shiftedTop < 4) position -= 4 - shiftedTop;
      position = std::clamp(position, 0, record->nScrollRange);
      HWND page = GetParent(child);
      Tab_ScrollMyTab(page, GetDlgItem(page, TAB_MYTAB_SCROLL_BAR), record, position);
    }
  }
  return saved ? CallWindowProcW(saved, control, message, wParam, lParam) : 0;
}

// ---- the child's procedure ----

DLLEXPORT INT_PTR CALLBACK Prc_DocMyTabChildProc(HWND child, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  // The bar and the paper lists work on the parent page, so their hooks get its handle, while the
  // later hooks get the child's.
  HWND page = GetParent(child);
  // The page runs the bar's start and end itself: the child is made again
  // while the sheet lives, and must not reload or release the sheet's
  // presets and lists.
  if (message != WM_INITDIALOG && message != WM_DESTROY)
    EasySet_BarProc(page, message, wParam, lParam);
  Cfg_PaperListsDlgHook(page, message, wParam, lParam);
  // The device library sees the message before the child's own handlers. When it sets handled, its
  // result is returned and the switch below does not run, whatever the message.
  if (const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions())
    if (lib->DDProc_DlgProc) {
      typedef INT_PTR (*ModelHook)(UINT, HWND, UINT, WPARAM, LPARAM, int*);
      int handled = 0;
      const INT_PTR result = reinterpret_cast<ModelHook>(lib->DDProc_DlgProc)(
          TAB_MYTAB_CHILD_TEMPLATE, child, message, wParam, lParam, &handled);
      if (handled) return result;
    }
  UiKit_CommonDlgHook(child, message, wParam, lParam);
  // During WM_INITDIALOG the context is not stored in the window yet, so InitDialog takes it from
  // lParam instead.
  const void* context = ContextOf(child);
  switch (message) {
    case WM_DESTROY:
      return Destroy(child, context);
    case WM_PAINT:
      return Paint(child, context);
    case WM_DRAWITEM:
      return DrawItem(child, context, wParam, lParam);
    case WM_MEASUREITEM:
      return Tab_RouteToMyTabPages(child, message, wParam, lParam, context);
    case WM_NOTIFY:
      return Notify(child, context, wParam, lParam);
    case WM_HELP:
      return Help(context, reinterpret_cast<const HELPINFO*>(lParam));
    case WM_CONTEXTMENU:
      return ContextMenu(child, context, wParam, lParam);
    case WM_INITDIALOG:
      return InitDialog(child, lParam);
    case WM_COMMAND:
      return Command(child, context, wParam, lParam);
  }
  // Zero leaves the messages not listed above to the default handling of the dialog manager.
  return 0;
}
