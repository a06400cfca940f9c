/*
 * Runs the preset bar of a property page: a combo box of presets with Save and Edit buttons, hover
 * tips for the dropped-down list, and the drawing of the items. The sheet's EasySet_PresetList,
 * reached through the page context, is the shared state: its pSelected decides which item is
 * shown, and a null one means Untitled. A refill is followed by EasySet_SelectPresetInCombo and
 * then EasySet_UpdateBarButtons, since filling leaves no selection and the buttons are set from
 * the combo's current item. The last functions answer questions about the presets and the duplex
 * text for a plug-in host.
 */
#include "uiproc/easyset/easyset_bar.h"

#include <cstring>

#include "common/owner_draw_items.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/printer_names.h"
#include "common/sheet_feed.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_prsht.h"
#include "uiproc/easyset/preset_summary.h"

namespace {

// Duplex texts of a plug-in host's duplex item (strings of the image
// library).
constexpr UINT kDuplexNoneText = 9015;
constexpr UINT kDuplexNoTumbleText = 9016;
constexpr UINT kDuplexTumbleText = 9017;

constexpr int kIconSize = 16;
constexpr int kIconStrip = 480;
constexpr int kIconStripMask = 481;
constexpr int kScopeIcons = 482;
constexpr int kScopeIconsMask = 483;
constexpr int kTipChars = 256;

// The sheet facts the buttons depend on, noted as each page is made.
struct SheetKind {
  bool jobSettings = false;
  bool clientPrinter = false;
};
// One copy for the whole library, overwritten by each EasySet_NoteSheetKind call.
// EasySet_UpdateBarButtons reads it, so the sheet must be noted before its buttons are set.
SheetKind g_sheetKind;

// Null for a window without the bar, which is how EasySet_MarkModified recognises the page.
HWND Combo(HWND page) {
  return GetDlgItem(page, EASYSET_BAR_COMBO);
}

// A copy of at most chars characters of text, always terminated.
void CopyName(WCHAR* destination, const WCHAR* source, size_t chars) {
  // Writes up to chars + 1 characters, so a destination for EASYSET_NAME_CHARS needs one element
  // more.
  size_t n = 0;
  while (n < chars && source[n]) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = 0;
}

// Equal up to a common terminator or up to chars characters; whatever stands behind the terminator
// does not count.
bool SameName(const WCHAR* a, const WCHAR* b, size_t chars) {
  for (size_t i = 0; i < chars; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

// Registers the entry's comment as the tip of the combo item.
void AddTip(EasySet_ComboTips* tips, int index, const WCHAR* comment) {
  WCHAR text[kTipChars + 1];
  CopyName(text, comment, kTipChars);
  const size_t chars = std::char_traits<char16_t>::length(text);
  // Node and text share one block, the text directly behind the node, so freeing the node frees
  // both. A comment of 10 characters takes 22 bytes there, terminator included. Without memory the
  // item simply has no tip.
  auto* node = static_cast<EasySet_TipNode*>(
      GlobalAlloc(GPTR, sizeof(EasySet_TipNode) + (chars + 1) * sizeof(WCHAR)));
  if (!node) return;
  node->nIndex = index;
  node->pText = reinterpret_cast<WCHAR*>(node + 1);
  std::memcpy(node->pText, text, (chars + 1) * sizeof(WCHAR));
  node->pNext = tips->pTips;
  tips->pTips = node;
}

// Draws the 16-pixel cell of a masked icon strip at (x, y).
void DrawIconCell(HDC dc, int imageId, int maskId, int cell, int x, int y) {
  HINSTANCE images = Ui_GetImageLibrary();
  if (!images) return;
  HBITMAP mask = LoadBitmapW(images, MAKEINTRESOURCEW(maskId));
  HBITMAP image = LoadBitmapW(images, MAKEINTRESOURCEW(imageId));
  if (mask && image) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, mask);
    // The cells lie one below the other, so cell 3 starts at row 48. The AND pass keeps the
    // background where the mask is white and blackens it where the mask is black; the XOR pass
    // then puts the image into the blackened part. Swapping the two passes would spoil the
    // picture.
    BitBlt(dc, x, y, kIconSize, kIconSize, memory, 0, cell * kIconSize, SRCAND);
    SelectObject(memory, image);
    BitBlt(dc, x, y, kIconSize, kIconSize, memory, 0, cell * kIconSize, SRCINVERT);
    // The bitmaps must be out of the memory DC before they are deleted below, as GDI does not
    // delete a selected bitmap.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  if (mask) DeleteObject(mask);
  if (image) DeleteObject(image);
}

// ---- the hover tooltip of the dropped-down list ----

const WCHAR* TipOf(const EasySet_ComboTips& tips, int index) {
  for (const EasySet_TipNode* node = tips.pTips; node; node = node->pNext)
    if (node->nIndex == index) return node->pText;
  return nullptr;
}

void DestroyTip(EasySet_ComboTips* tips) {
  if (tips->hTooltip) DestroyWindow(tips->hTooltip);
  // The cleared handle lets the next tick that has a text create the window anew.
  tips->hTooltip = nullptr;
}

// One tick while the list is down: the tip of the highlighted item beside
// it, hidden while the item is scrolled out of the list.
void TickTips(EasySet_ComboTips* tips) {
  HWND combo = tips->hCombo;
  const int index = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  const bool changed = index != tips->nLastIndex;
  if (changed) tips->nLastIndex = index;
  // An item without a comment, or no highlighted item, removes the tip window instead of showing
  // an empty one.
  const WCHAR* text = index >= 0 ? TipOf(*tips, index) : nullptr;
  if (!text || !text[0]) {
    DestroyTip(tips);
    return;
  }
  const int top = static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0));
  int above = 0;
  // Adds the heights of the visible items above the highlighted one. With top item 3, index 5 and
  // 18-pixel items this gives 36, so a list starting at 200 puts the item at 236. An index above
  // the top item adds nothing and is caught by the test of inside.
  for (int i = top; i < index; ++i)
    above += static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
  const int height =
      static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0));
  RECT list = {};
  if (HWND dropped = FindWindowW(u"ComboLBox", nullptr)) {
    GetWindowRect(dropped, &list);
  } else {
    GetWindowRect(combo, &list);
    // Without a list window the rectangle shrinks to the combo's bottom edge. No item of positive
    // height fits into it, so the tip stays hidden.
    list.top = list.bottom;
  }
  const int itemTop = list.top + above;
  // The owner window and the zero uId identify the tool, so every message below addresses the one
  // added at creation. TTF_TRACK leaves showing and placing to this code, and TTF_ABSOLUTE takes
  // the position as given, in screen coordinates.
  TOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = tips->hTimerOwner;
  tool.lpszText = const_cast<WCHAR*>(text);
  if (!tips->hTooltip) {
    InitCommonControls();
    tips->hTooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     tips->hTimerOwner, nullptr, nullptr, nullptr);
    if (!tips->hTooltip) return;
    // Setting a maximum width also lets the tooltip break its text into several lines.
    SendMessageW(tips->hTooltip, TTM_SETMAXTIPWIDTH, 0, 1024);
    SendMessageW(tips->hTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tips->hTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  } else if (changed) {
    // Hidden while the text changes, so the new text does not appear beside the old item; the
    // activation at the end shows it in its new place.
    SendMessageW(tips->hTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tips->hTooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // The item must lie wholly inside the list: one scrolled off the top fails index >= top, one
  // past the lower edge fails the bottom test.
  const bool inside = itemTop + height <= list.bottom && index >= top;
  if (inside) SendMessageW(tips->hTooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(list.right, itemTop));
  SendMessageW(tips->hTooltip, TTM_TRACKACTIVATE, inside ? TRUE : FALSE,
               reinterpret_cast<LPARAM>(&tool));
}

void CALLBACK TipTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  EasySet_PresetList* list = EasySet_GetSheetList(Ui_GetPageContext(window));
  if (!list) return;
  EasySet_ComboTips* tips = &list->ComboTips;
  // A tick may still arrive after its timer was killed. After the list closed hCombo is null, and
  // a tick of an earlier timer fails the id comparison.
  if (tips->hCombo && tips->nTimerId == id) TickTips(tips);
}

}  // namespace

void EasySet_ComboTipsCommand(HWND page, WPARAM wParam, LPARAM lParam) {
  EasySet_PresetList* list = EasySet_GetSheetList(Ui_GetPageContext(page));
  if (!list) return;
  EasySet_ComboTips* tips = &list->ComboTips;
  switch (HIWORD(wParam)) {
    case CBN_DROPDOWN:
      // No item has index -1, so the first tick with a highlighted item counts as a change.
      tips->nLastIndex = -1;
      tips->hCombo = reinterpret_cast<HWND>(lParam);
      tips->hTimerOwner = page;
      // A timer left from an earlier drop-down is killed first, because its id is about to be
      // overwritten and could not be stopped later.
      if (tips->nTimerId) KillTimer(page, tips->nTimerId);
      tips->nTimerId =
          SetTimer(page, EASYSET_BAR_COMBO + static_cast<UINT_PTR>(GetTickCount()), 100, TipTimer);
      break;
    case CBN_CLOSEUP:
      tips->hCombo = nullptr;
      DestroyTip(tips);
      // Killed through the stored owner, so hTimerOwner may be cleared only afterwards. The tip
      // texts stay for the next drop-down; just the window and the timer go.
      if (tips->nTimerId) KillTimer(tips->hTimerOwner, tips->nTimerId);
      tips->hTimerOwner = nullptr;
      tips->nTimerId = 0;
      break;
    default:
      break;
  }
}

// Null without a context, page state or list; the callers here then leave the bar alone.
EasySet_PresetList* EasySet_GetSheetList(const void* context) {
  const Ui_PageState* state = context ? Ui_GetPageState(context) : nullptr;
  return state ? static_cast<EasySet_PresetList*>(state->pEasySetList) : nullptr;
}

void EasySet_NoteSheetKind(const void* context) {
  g_sheetKind.jobSettings = Ui_IsJobSettingsSheet(context) != 0;
  g_sheetKind.clientPrinter = Ui_IsClientPrinter(Ui_GetPrinterHandle(context)) != 0;
}

void EasySet_MarkModified(HWND window, OEMDEV* oemdev) {
  const void* context = Ui_GetPageContext(window);
  EasySet_PresetList* list = EasySet_GetSheetList(context);
  if (!list) return;
  // The bar is on the page: the My Tab child and the popups reach it
  // through their parent (a popup's parent is its owner, the page).
  HWND page = window;
  // Climbs at most four parents. If none has the combo, the two bar calls below find no combo and
  // do nothing, but the settings and the selection are still changed.
  for (int up = 0; page && !Combo(page) && up < 4; ++up) page = GetParent(page);
  if (oemdev) {
    oemdev->nEasySetState = EASYSET_STATE_CHANGED;
    std::memset(oemdev->szEasySetName, 0, sizeof oemdev->szEasySetName);
  }
  // Cleared before the combo is updated, so that Untitled gets selected; the buttons come last
  // because they depend on that item.
  list->pSelected = nullptr;
  EasySet_SelectPresetInCombo(page, context);
  EasySet_UpdateBarButtons(page, context);
}

void EasySet_SetStateFromSelection(OEMDEV* oemdev, HWND page, const EasySet_PresetList* list) {
  if (!oemdev || !list) return;
  const EasySet_Preset* entry = list->pSelected;
  if (entry) {
    const BYTE state = entry->Builtin                         ? EASYSET_STATE_DEFAULT
                       : entry->Scope == EASYSET_SCOPE_SHARED ? EASYSET_STATE_SHARED
                                                              : EASYSET_STATE_PRIVATE;
    // State and name already match, so the sheet is not told of a change and the Apply button is
    // not enabled for nothing.
    if (oemdev->nEasySetState == state &&
        SameName(oemdev->szEasySetName, entry->Header.Name, EASYSET_NAME_CHARS + 1))
      return;
    // The whole field is zeroed first, so that no rest of a longer old name stays behind the new
    // terminator.
    std::memset(oemdev->szEasySetName, 0, sizeof oemdev->szEasySetName);
    oemdev->nEasySetState = state;
    CopyName(oemdev->szEasySetName, entry->Header.Name, EASYSET_NAME_CHARS);
  } else {
    if (oemdev->nEasySetState == EASYSET_STATE_CHANGED) return;
    oemdev->nEasySetState = EASYSET_STATE_CHANGED;
    std::memset(oemdev->szEasySetName, 0, sizeof oemdev->szEasySetName);
  }
  // PSM_CHANGED goes to the property sheet, the page's parent, and enables Apply. With a null page
  // only the record is updated.
  if (page) SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

void EasySet_FillPresetCombo(HWND page, const void* context) {
  EasySet_PresetList* list = EasySet_GetSheetList(context);
  HWND combo = Combo(page);
  if (!list || !combo) return;
  // The tips are keyed by item index, so the old ones must go before the items are numbered again.
  EasySet_ClearComboTips(&list->ComboTips);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  int index = 0;
  for (EasySet_Preset* entry = list->pFirst; entry; entry = entry->pNext, ++index) {
    WCHAR name[EASYSET_NAME_CHARS + 1];
    CopyName(name, entry->Header.Name, EASYSET_NAME_CHARS);
    const LRESULT at = SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(index),
                                    reinterpret_cast<LPARAM>(name));
    // A failed insertion ends the filling; the items already in the combo stay usable.
    if (at < 0) break;
    // The item data is the list's own entry, not a copy, so the combo must be refilled once an
    // entry is freed.
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(entry));
    AddTip(&list->ComboTips, index, entry->Header.Comment);
  }
}

void EasySet_SelectPresetInCombo(HWND page, const void* context) {
  const EasySet_PresetList* list = EasySet_GetSheetList(context);
  HWND combo = Combo(page);
  if (!list || !combo) return;
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  // With no selected preset the loop does not run at all, and the code goes on to Untitled.
  for (LRESULT i = 0; list->pSelected && i < count; ++i) {
    const LRESULT data = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    if (data != CB_ERR && reinterpret_cast<const EasySet_Preset*>(data) == list->pSelected) {
      SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  // Nothing the sheet holds is a preset: the Untitled item, appended once.
  LRESULT untitled = CB_ERR;
  // Untitled is recognised by its item data 0 and looked for only in the last place: with 5 items,
  // at index 4. Finding it there keeps repeated calls from appending another.
  if (count > 0) {
    const LRESULT data = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(count - 1), 0);
    if (data == 0) untitled = count - 1;
  }
  if (untitled == CB_ERR) {
    untitled =
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(EasySet_GetUntitledName()));
    if (untitled < 0) return;
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(untitled), 0);
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(untitled), 0);
}

void EasySet_UpdateBarButtons(HWND page, const void* context) {
  const EasySet_PresetList* list = EasySet_GetSheetList(context);
  HWND combo = Combo(page);
  if (!list || !combo) return;
  HWND save = GetDlgItem(page, EASYSET_BAR_SAVE);
  HWND edit = GetDlgItem(page, EASYSET_BAR_EDIT);
  // On a job settings sheet of a client printer both buttons stay off, whatever is selected.
  if (g_sheetKind.jobSettings && g_sheetKind.clientPrinter) {
    if (save) EnableWindow(save, FALSE);
    if (edit) EnableWindow(edit, FALSE);
    return;
  }
  const LRESULT current = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // Item data 0 marks Untitled, as set by EasySet_SelectPresetInCombo. No current item counts as
  // not untitled, so Save is off then.
  const bool untitled =
      current >= 0 && SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(current), 0) == 0;
  bool room = false;
  if (untitled) {
    WCHAR printer[MAX_PATH] = {};
    Ui_GetPrinterName(Ui_GetPrinterHandle(context), printer, MAX_PATH);
    // Who may administer the printer is limited by the number of all presets, anyone else by the
    // private ones alone. Save therefore needs both the Untitled item and a free place, and stays
    // off while a preset is selected.
    room = Ui_CanAdministerPrinter(printer)
               ? EasySet_CountPresets(list) < EASYSET_ENTRIES_MAX
               : EasySet_CountPrivatePresets(list) < EASYSET_PRIVATE_MAX;
  }
  if (save) EnableWindow(save, room ? TRUE : FALSE);
  if (edit) EnableWindow(edit, TRUE);
}

void EasySet_DrawPresetItem(HWND, const DRAWITEMSTRUCT* item, int itemDataKind) {
  if (!item) return;
  if (item->CtlType != ODT_COMBOBOX && item->CtlType != ODT_LISTBOX) return;
  // An itemID of -1 means the control has no item to draw; only the focus part at the end runs
  // then.
  if (item->itemID != static_cast<UINT>(-1) && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    Ui_FillItemBackground(item, 0);
    const EasySet_Preset* entry = nullptr;
    if (item->itemData) {
      // The item data is either the entry itself or the address of a pointer to it, as
      // itemDataKind says. Zero data leaves entry null, which draws Untitled by its item text.
      entry = itemDataKind == EASYSET_ITEM_ENTRY
                  ? reinterpret_cast<const EasySet_Preset*>(item->itemData)
                  : *reinterpret_cast<const EasySet_Preset* const*>(item->itemData);
    }
    HDC dc = item->hDC;
    const int half = LOWORD(GetDialogBaseUnits()) / 2;
    const int x0 = item->rcItem.left + half;
    // Centres the icon: an item 20 pixels high puts it 2 pixels below the top.
    const int y = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - kIconSize) / 2;
    const bool edit = (item->itemState & ODS_COMBOBOXEDIT) != 0;
    int textLeft = item->rcItem.left + half;
    WCHAR text[256] = {};
    if (entry) {
      DrawIconCell(dc, kScopeIcons, kScopeIconsMask, entry->Scope == EASYSET_SCOPE_SHARED ? 0 : 1,
                   x0, y);
      const bool icon = entry->Header.IconShown != 0;
      if (icon) DrawIconCell(dc, kIconStrip, kIconStripMask, entry->Header.IconNumber, x0 + 18, y);
      // In the list the text starts in one column, with or without an icon, so the names line up;
      // in the edit field it closes the gap. With left 0 and half 4, x0 is 4: list text starts at
      // 42, and edit text without an icon at 24.
      textLeft = edit ? (icon ? x0 + 18 + kIconSize + half : x0 + kIconSize + half)
                      : x0 + 18 + kIconSize + half;
      CopyName(text, entry->Header.Name, EASYSET_NAME_CHARS);
    } else {
      // In the list Untitled keeps the column of the presets; in the edit field it starts at the
      // left edge, having no icons.
      if (!edit) textLeft = x0 + 18 + kIconSize + half;
      if (item->CtlType == ODT_COMBOBOX)
        SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
      else
        SendMessageW(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
      text[255] = 0;
    }
    // Selected is tested before disabled, so a selected disabled item gets the highlight text
    // colour.
    const COLORREF colour = (item->itemState & ODS_SELECTED)   ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                            : (item->itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT)
                                                               : GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT area = item->rcItem;
    area.left = textLeft;
    DrawTextW(dc, text, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
  }
  const bool focus = item->itemID == static_cast<UINT>(-1) || (item->itemAction & ODA_FOCUS) ||
                     ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem);
  if (focus) Ui_DrawItemFocus(item, 0);
}

int EasySet_CountSheetPresets(HWND dialog, int32_t* shared, int32_t* privateCount) {
  const EasySet_PresetList* list = EasySet_GetSheetList(Ui_GetPageContext(dialog));
  // Either pointer may be null when that count is not wanted; a dialog without a list gives 0 for
  // all.
  if (shared) *shared = list ? EasySet_CountSharedPresets(list) : 0;
  if (privateCount) *privateCount = list ? EasySet_CountPrivatePresets(list) : 0;
  return list ? EasySet_CountPresets(list) : 0;
}

BOOL EasySet_SelectedPresetKeepsStored(const void* context) {
  const EasySet_Preset* entry = EasySet_GetSelectedPreset(EasySet_GetSheetList(context));
  return entry && entry->Header.RestoreFlags[SETFILE_RESTORE_PAPER] ? TRUE : FALSE;
}

UINT EasySet_HostDuplexText(const Cfg_DeviceConfig* config, const OEMDEV* oemdev) {
  if (!config || !oemdev) return 0;
  if (oemdev->nDuplex == 1) return kDuplexNoneText;
  const int orientation = oemdev->nOrientation;
  const bool booklet = oemdev->nDuplex == 3 || oemdev->nDuplex == 4;
  // The tumble cases are tested first and win over the unrotated ones below. For example, nDuplex
  // 3 on a model without BookletPrint gives the tumble text without any feed check, while with
  // BookletPrint the remaining conditions decide.
  if ((!config->BookletPrint && booklet) || (config->AdhesiveBind && oemdev->bMusenToji) ||
      Ui_IsDuplexRotatedFeed(config, orientation, oemdev) ||
      Ui_IsBookletRotatedFeed(config, orientation, oemdev))
    return kDuplexTumbleText;
  if (Ui_IsDuplexUnrotatedFeed(config, orientation, oemdev) ||
      Ui_IsBookletUnrotatedFeed(config, orientation, oemdev))
    return kDuplexNoTumbleText;
  // No case applied: 0 tells the caller that there is no text, as it does for a missing argument.
  return 0;
}
