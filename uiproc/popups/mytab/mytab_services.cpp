/*
 * Keeps the state behind the My Tab feature of a property sheet and reruns the sheet's setting
 * checks. A page records the rectangles of its controls in the page state, and a later menu
 * request is matched against them to find the control it concerns. Change notices and dialog
 * results go to the parent window when the sender is hosted in My Tab. Access levels are worked
 * out once, cached on the My Tab record, and then decide whether the arrangement may be edited.
 * Where a function takes both a window and a context, a null context is replaced by the window's
 * DWLP_USER value.
 */
#include "uiproc/popups/mytab/mytab_services.h"

#include <cstring>
#include <string>

#include "common/device_config.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/system_queries.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_memory.h"
#include "platform/win_prsht.h"
#include "platform/win_spool.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/list_tips.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/mytab/mytab_menu.h"
#include "uiproc/popups/staple_punch_marks.h"

namespace {

const void* ContextOf(HWND window, const void* context) {
  if (context) return context;
  return window ? reinterpret_cast<const void*>(GetWindowLongPtrW(window, DWLP_USER)) : nullptr;
}

// The marker must match as well as the pointer being set; a record without it counts as not
// hosting anything.
bool Hosted(const Tab_MyTabRecord* record) {
  return record && record->Marker == TAB_MYTAB_MARKER;
}

// The first item-table value of the page's section (its first item), null
// when the table has no section for the group.
const int32_t* SectionOf(int groupId) {
  // The table is a run of sections, each a group id, its values and a closing -2, with 0 in place
  // of a group id at the end. With 7, 20, -1, 21, -2, 0 and group 7 the result points at 20.
  // Callers must stop at -2 themselves and skip the -1 entries.
  const int32_t* v = Tab_GetMyTabItemTable();
  while (*v) {
    if (*v == groupId) return v + 1;
    while (*v != -2) ++v;
    ++v;
  }
  return nullptr;
}

// Gives the address of the page's list pointer, not the list, so that callers can allocate,
// replace or clear it in place. Null when there is no page state or the group is not a My Tab
// page.
Tab_MyTabControlRect** RectSlot(const void* context, int groupId) {
  Ui_PageState* state = Ui_GetPageState(context);
  const int index = Tab_MyTabPageIndex(groupId);
  if (!state || index < 0) return nullptr;
  return reinterpret_cast<Tab_MyTabControlRect**>(&state->pMyTabControlRects[index]);
}

// Clears the unusable marks of a Staple or HolePunch position list.
void ClearPositionMarks(Cfg_ShortTextExtraSpareRow* rows) {
  // The list ends at the first row with an empty keyword; a null list is accepted.
  for (; rows && rows->Head.Keyword[0]; ++rows) rows->Head.IconFlag = 0;
}

// Text of a control, at most 63 characters.
constexpr int kFitChars = 63;

int TextWidth(HDC dc, const std::u16string& text) {
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The width the text takes on the control: a mnemonic ampersand is not
// drawn.
int DrawnWidth(HDC dc, const std::u16string& text, int ampersandWidth) {
  const int width = TextWidth(dc, text);
  return text.find(u'&') != std::u16string::npos ? width - ampersandWidth : width;
}

// Shortens a caption that is too wide by dropping characters from the end of its base text and
// adding an ellipsis, while keeping a trailing mnemonic. "Staple (&S)" first becomes
// "Staple...(&S)", then "Stapl...(&S)", until it fits.
void FitControlText(HWND window, int controlId) {
  HWND control = GetDlgItem(window, controlId);
  if (!control) return;
  RECT r = {};
  GetClientRect(control, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  // The check box or radio button takes a square of the control's height;
  // the Offset Setting button only its border.
  const int area = controlId == 3051 ? width - 3 : width - height;
  // The count passed to GetWindowTextW includes the terminator, so 64 yields at most 63
  // characters. The zeroed buffer makes a failed read an empty text, which is left alone.
  WCHAR buffer[kFitChars + 2] = {};
  GetWindowTextW(control, buffer, kFitChars + 1);
  std::u16string text(buffer, std::char_traits<char16_t>::length(buffer));
  if (text.size() > kFitChars) text.resize(kFitChars);
  // A trailing mnemonic in parentheses, "(&X)" or "(&X)...", is set aside.
  std::u16string base = text;
  bool mnemonic = false;
  char16_t key = 0;
  {
    // Only this copy loses its closing dots, so that "(&X)..." is recognised like "(&X)". When the
    // text is shortened, the ellipsis ends up before the mnemonic.
    std::u16string t = text;
    if (t.size() >= 3 && t.compare(t.size() - 3, 3, u"...") == 0) t.resize(t.size() - 3);
    if (t.size() >= 4 && t[t.size() - 4] == u'(' && t[t.size() - 3] == u'&' &&
        t[t.size() - 1] == u')') {
      mnemonic = true;
      base = t.substr(0, t.size() - 4);
      key = text[text.find(u'&') + 1];
    }
  }
  HDC dc = GetDC(control);
  if (!dc) return;
  // A fresh DC holds the system font, so the control's own font has to be selected before
  // measuring. A null answer means the control uses the system font already.
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  const int ampersand = TextWidth(dc, u"&");
  std::u16string fitted = text;
  // Stopping at an empty base guarantees an end even when the ellipsis and mnemonic alone are
  // wider than the area.
  while (DrawnWidth(dc, fitted, ampersand) > area && !base.empty()) {
    base.pop_back();
    // An ampersand left at the end would turn the first dot of the ellipsis into the mnemonic:
    // "A&B" therefore goes straight to "A...".
    if (!base.empty() && base.back() == u'&') base.pop_back();
    fitted = base + u"...";
    if (mnemonic) fitted += std::u16string(u"(&") + key + u")";
  }
  // The control's font must be out of the DC before the DC is released; the font itself stays the
  // control's.
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  if (fitted != text) SetWindowTextW(control, fitted.c_str());
}

}  // namespace

// ---- rectangles for the context menu ----

void Tab_RecordMyTabControlRects(HWND page, const void* context, int groupId) {
  context = ContextOf(page, context);
  // Nothing is recorded for a page hosted inside My Tab, only for the standard page itself.
  if (!Tab_SheetHasMyTab(page) || Tab_IsInMyTab(context)) return;
  Tab_MyTabControlRect** slot = RectSlot(context, groupId);
  const int32_t* section = SectionOf(groupId);
  if (!slot || !section) return;
  // Counting and filling apply the same two tests, and must go on doing so, or the fill would run
  // past the block. Three available controls give four zeroed entries; the last keeps ControlId 0
  // and ends the list.
  size_t count = 0;
  for (const int32_t* v = section; *v != -2; ++v)
    if (*v != -1 && Tab_IsControlAvailable(context, *v)) ++count;
  // Recording again for the same page replaces the earlier list, so pointers obtained before this
  // call become invalid.
  if (*slot) LocalFree(*slot);
  *slot = static_cast<Tab_MyTabControlRect*>(LocalAlloc(LPTR, (count + 1) * sizeof **slot));
  if (!*slot) return;
  Tab_MyTabControlRect* out = *slot;
  for (const int32_t* v = section; *v != -2; ++v) {
    if (*v == -1 || !Tab_IsControlAvailable(context, *v)) continue;
    out->ControlId = *v;
    // A missing control keeps an empty rectangle, which holds no point.
    if (HWND control = GetDlgItem(page, *v)) {
      // Stored in the page's client coordinates, the form in which the menu lookup tests its
      // point. Mapping both corners in one call converts the whole rectangle.
      GetWindowRect(control, &out->Rect);
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&out->Rect), 2);
    }
    ++out;
  }
}

void Tab_FreeMyTabControlRects(HWND page, const void* context, int groupId) {
  context = ContextOf(page, context);
  if (!Tab_SheetHasMyTab(page) || Tab_IsInMyTab(context)) return;
  Tab_MyTabControlRect** slot = RectSlot(context, groupId);
  if (!slot || !*slot) return;
  // Clearing the slot as well makes a second call harmless and lets readers see that there is no
  // list.
  LocalFree(*slot);
  *slot = nullptr;
}

// The list stays owned by the page state: callers must not free it, nor keep it across a new
// recording or a free for the same group.
const Tab_MyTabControlRect* Tab_GetMyTabControlRects(const void* context, int groupId) {
  Tab_MyTabControlRect** slot = RectSlot(context, groupId);
  return slot ? *slot : nullptr;
}

int Tab_ShowMyTabMenuOnPage(HWND page, int groupId, HWND target, LPARAM lParam) {
  if (!Tab_SheetHasMyTab(page)) return 0;
  const void* context = ContextOf(page, nullptr);
  if (!Tab_GetMyTabRecord(page, context)) {
    // My Tab makes its record when it is first shown: show it, then come
    // back to this page.
    HWND sheet = GetParent(page);
    // The switch back needs the page's index, which the sheet gives for its window. If My Tab
    // could not be selected, the current page never changed and there is nothing to undo.
    if (SendMessageW(sheet, PSM_SETCURSELID, 0, TAB_MYTAB_TEMPLATE)) {
      const LRESULT index = SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0);
      SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
  }
  if (Tab_MyTabPageIndex(groupId) < 0) return 0;
  // The coordinates are signed 16-bit values, negative on a monitor left of or above the primary
  // one. A low word of 65526 must become -10, hence the SHORT casts.
  const POINT screen = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  POINT client = screen;
  ScreenToClient(page, &client);
  // The target is only the fallback; the first recorded rectangle holding the point wins. This
  // matters for a disabled control, whose mouse input Windows passes to its parent.
  HWND control = target;
  for (const Tab_MyTabControlRect* r = Tab_GetMyTabControlRects(context, groupId);
       r && r->ControlId; ++r)
    if (PtInRect(&r->Rect, client)) {
      control = GetDlgItem(page, r->ControlId);
      break;
    }
  return Tab_TrackMyTabMenu(page, control, screen);
}

// ---- notification and answers ----

void Tab_NotifySheetChanged(HWND window, const void* context) {
  // A hosted window is not a page of the sheet, so its parent is reported as the changed page and
  // the sheet is found as the root window. Otherwise the window is the page and its parent the
  // sheet.
  if (Tab_IsInMyTab(ContextOf(window, context))) {
    SendMessageW(GetAncestor(window, GA_ROOT), PSM_CHANGED,
                 reinterpret_cast<WPARAM>(GetParent(window)), 0);
    return;
  }
  SendMessageW(GetParent(window), PSM_CHANGED, reinterpret_cast<WPARAM>(window), 0);
}

LONG_PTR Tab_SetDialogResult(HWND window, const void* context, int index, LONG_PTR value) {
  // For a hosted window the value has to be set on the parent, since the sheet reads a
  // notification result from its own page and not from a window inside it.
  HWND target = Tab_IsInMyTab(ContextOf(window, context)) ? GetParent(window) : window;
  return SetWindowLongPtrW(target, index, value);
}

// ---- the sheet-wide check ----

DWORD Tab_RunNormalisers(HWND window, const void* context, DWORD mask, BOOL markPositions) {
  context = ContextOf(window, context);
  const DWORD changed = Tab_NormaliseSettings(context, mask);
  // Walks the flags by doubling, so each setting that changed sends its own change notice to the
  // parent.
  for (DWORD flag = 1; flag <= TAB_NORMALISE_PUNCH_POSITION; flag <<= 1) {
    if (!(changed & flag)) continue;
    SendMessageW(GetParent(window), PSM_CHANGED, reinterpret_cast<WPARAM>(window), 0);
    // The comparison relies on the staple and punch position flags lying above the others. Changes
    // to those two mark the preset as modified only if markPositions is set; the change notice is
    // sent either way.
    if (flag < TAB_NORMALISE_STAPLE_POSITION || markPositions)
      EasySet_MarkModified(window, Ui_GetPrivateDevMode(context));
  }
  return changed;
}

DWORD Tab_NormaliseSettings(const void* context, DWORD mask) {
  typedef int (*Normaliser)(const void* context);
  // The position in this table is the bit number in the mask and in the result, so entries may not
  // be reordered or inserted without changing the TAB_NORMALISE flags.
  static const Normaliser kNormalisers[] = {
      Ui_ValidatePosterForHost,
      Ui_ValidateBookletForHost,
      UiKit_CtxNormalizeFeedCode,
      UiKit_CtxNormalizeNupOrder,
      UiKit_CtxNormalizeBindingEdge,
      UiKit_CtxNormalizeBindingPosition,
      UiKit_CtxAdjustStaplePosition,
      [](const void* c) {
        OEMDEV* settings = Ui_GetPrivateDevMode(c);
        return settings ? Ui_AdjustPunchPosition(settings) : 0;
      },
  };
  DWORD changed = 0;
  // A mask of 0xC0 runs the last two entries in order; if only the punch position had to be
  // adjusted, the result is 0x80.
  for (DWORD bit = 0; bit < 8; ++bit)
    if ((mask & (1u << bit)) && kNormalisers[bit](context)) changed |= 1u << bit;
  return changed;
}

int Tab_RecheckSheetSettings(HWND window, const void* context, int pageId, BOOL hintFlag,
                             BOOL secondPass, DWORD mask) {
  context = ContextOf(window, context);
  // While either routing flag is set the whole check is skipped, yet the answer is still 1, so
  // callers cannot tell a skipped check from a finished one.
  if (const Tab_MyTabRecord* record = Tab_GetMyTabRecord(nullptr, context))
    if (record->Flags & (TAB_MYTAB_ROUTING_REFRESH | TAB_MYTAB_ROUTING_NOTIFY)) return 1;
  // Old marks are cleared before the constraints run, so none survives from an earlier check. The
  // lists belong to the shared device configuration, hence the const_cast.
  if (Cfg_DeviceConfig* config = const_cast<Cfg_DeviceConfig*>(Ui_GetDeviceConfig())) {
    ClearPositionMarks(config->StapleList);
    ClearPositionMarks(config->HolePunchList);
  }
  HWND tip = CreateToolWnd(window);
  DoConstraints(0, window, tip, 0, -1, 0);
  if (hintFlag) DispHintControl(window, context, pageId);
  // The normalisers may alter settings the first constraint pass has already judged, which is why
  // the optional second pass comes after them. That pass also refreshes the hints, even when
  // hintFlag is off.
  Tab_RunNormalisers(window, context, mask, EasySet_SelectedPresetKeepsStored(context));
  if (secondPass) DoConstraints(0, window, tip, 0, -1, 0);
  Tab_UpdateStaplePunchAvailability(window, context, 0);
  if (secondPass) DispHintControl(window, context, pageId);
  return 1;
}

// ---- hosted controls ----

void Tab_FitMyTabControlTexts(HWND window, const int* controlIds) {
  // The id list ends with 0 and may be null; ids without a control on the window are passed over.
  for (const int* id = controlIds; id && *id; ++id)
    if (UiKit_HasControl(window, *id)) FitControlText(window, *id);
}

void Tab_AddMyTabListTips(HWND window, const void* context) {
  static const int kLists[] = {1138, 3339, 3014, 1286, 1053, 1179, 1144, 1305, 1314};
  context = ContextOf(window, context);
  int count = 0;
  // The tip table is sized before it is filled, so this test must match the one in the filling
  // loop. With no list present, no table is made.
  for (int id : kLists) count += UiKit_HasControl(window, id) ? 1 : 0;
  if (!count) return;
  UiKit_InitListTipTable(context, window, count);
  for (int id : kLists)
    if (UiKit_HasControl(window, id)) UiKit_AddListTipControl(context, window, id);
}

int Tab_GetMyTabControlRect(HWND window, int controlId, Tab_ControlPlace* place) {
  const Tab_MyTabRecord* record = Tab_GetMyTabRecord(window, nullptr);
  if (!Hosted(record) || !record->pTemplates || !record->pControls || !place) return 0;
  const Tab_MyTabControlList* list = record->pControls;
  for (DWORD i = 0; list->Entries && i < list->Count; ++i) {
    const Tab_MyTabControlEntry& entry = list->Entries[i];
    // Entries without a template item have no position to report; the first usable entry with the
    // id is taken.
    if (entry.ControlId != controlId || !entry.Item) continue;
    RECT r = {entry.Item->x, entry.Item->y, entry.Item->x + entry.Item->cx,
              entry.Item->y + entry.Item->cy};
    // Template positions are in dialog units, which depend on the dialog's font, so the hosting
    // child dialog is used for the conversion when there is one.
    MapDialogRect(record->hChild ? record->hChild : window, &r);
    place->Left = r.left;
    // The scroll offset is taken off after the conversion because it is in pixels: a top of 40
    // with a scroll position of 30 gives 10. Width and height are unaffected.
    place->Top = r.top - record->nScrollPos;
    place->Width = r.right - r.left;
    place->Height = r.bottom - r.top;
    return 1;
  }
  return 0;
}

// ---- access ----

int Tab_GetMyTabAccess(const void* context, BYTE* out, size_t length) {
  Tab_MyTabRecord* record = Tab_GetMyTabRecord(nullptr, context);
  if (!record) return 0;
  // The levels are decided on the first call and reused until Tab_FreeMyTabAccess drops them, so a
  // later change of rights goes unnoticed until then.
  if (!record->pAccess) {
    auto* access = static_cast<Tab_MyTabAccess*>(LocalAlloc(LPTR, sizeof(Tab_MyTabAccess)));
    if (!access) return 0;
    // Without a device configuration both levels come out as 0, which allows no editing by level.
    static const Cfg_DeviceConfig kNoModel = {};
    const Cfg_DeviceConfig* found = Ui_GetDeviceConfig();
    const Cfg_DeviceConfig& c = found ? *found : kNoModel;
    HANDLE printer = Ui_GetPrinterHandle(context);
    WCHAR name[260] = {};
    Ui_GetPrinterName(printer, name, 260);
    HANDLE admin = nullptr;
    PRINTER_DEFAULTSW rights = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    // The client test comes first, so an administrator of a client printer still gets the client
    // levels. Otherwise, opening the printer with the administer right serves purely as a test,
    // and the handle is closed at once. The third value records the outcome: 2 client, 0
    // administrator, 1 other user.
    if (Ui_IsClientPrinter(printer)) {
      *access = {c.MyTab_Open_Client, c.MyTab_Edit_Client, 2};
    } else if (name[0] && OpenPrinterW(name, &admin, &rights)) {
      ClosePrinter(admin);
      *access = {c.MyTab_Open, c.MyTab_Edit, 0};
    } else {
      *access = {c.MyTab_Open_User, c.MyTab_Edit_User, 1};
    }
    record->pAccess = access;
  }
  // Copies the open level, the edit level and the kind of user, in that order. A shorter length
  // gets only the first of them; bytes beyond the third are not written.
  if (out) std::memcpy(out, record->pAccess, length < 3 ? length : 3);
  return 1;
}

void Tab_FreeMyTabAccess(Tab_MyTabRecord* record) {
  if (!record || !record->pAccess) return;
  LocalFree(record->pAccess);
  record->pAccess = nullptr;
}

BOOL Tab_CanEditSharedMyTab(const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
  // The model must support management and both device options must be on before the printer is
  // asked about at all.
  if (!config || !config->MyTab_Management || !device || !device->MT_MngShare ||
      !device->MT_MngEdit)
    return FALSE;
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR name[260] = {};
  if (!Ui_GetPrinterName(printer, name, 260)) return FALSE;
  return Ui_CanAdministerPrinter(name) && Ui_IsClientPrinter(printer) ? TRUE : FALSE;
}

BOOL Tab_CanEditMyTab(const void* context) {
  Tab_MyTabAccess access = {};
  // Without a My Tab record the answer is FALSE at once, and the shared case is not tried.
  if (!Tab_GetMyTabAccess(context, reinterpret_cast<BYTE*>(&access), sizeof access)) return FALSE;
  // The level pairs 1/1, 1/2 and 2/2 (open/edit) allow editing directly. Others, such as 2/1,
  // depend on the shared arrangement.
  if (access.OpenLevel == 1 && (access.EditLevel == 1 || access.EditLevel == 2)) return TRUE;
  if (access.OpenLevel == 2 && access.EditLevel == 2) return TRUE;
  return Tab_CanEditSharedMyTab(context);
}

namespace tab_mytab {

const void* ContextOf(HWND window) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(window, DWLP_USER));
}

Tab_MyTabRecord* RecordOf(const void* context) {
  return Tab_GetMyTabRecord(nullptr, context);
}

const Cfg_DispStringRow* TableOf(const char* section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  // Null when the section is not found, so callers must check before walking the rows.
  return table ? table->Rows : nullptr;
}

}  // namespace tab_mytab
