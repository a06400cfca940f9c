// The pieces both copy protection popups build their pages from.
#include "uiproc/popups/copy_protect_pages.h"

#include <cstring>

#include "common/devmode_reset.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/tab_pages.h"
#include "uiproc/popups/copy_protect_popups.h"
#include "uiproc/popups/stamp_popups.h"

namespace {

// True for the answers 100 and 101 only: the unsigned cast turns 99 into a huge number, and 102
// gives 2, so one comparison tests both ends.
bool Refused(int32_t answer) {
  return static_cast<uint32_t>(answer - 100) < 2;
}

bool Listed(const int32_t* ids, UINT id) {
  for (; ids && *ids; ++ids)
    if (static_cast<UINT>(*ids) == id) return true;
  return false;
}

}  // namespace

INT_PTR StampDlg_RunPage(const StampDlg_PageDesc& desc, HWND page, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  INT_PTR hookResult = 0;
  // The model hook comes first: a message it handles reaches neither the common hook nor the
  // page's own steps.
  if (Tab_RunModelHook(desc.HookId(), page, message, wParam, lParam, &hookResult))
    return hookResult;
  UiKit_CommonDlgHook(page, message, wParam, lParam);
  const void* context = Pop_Context(page);
  // Tested ahead of the switch because CheckAlso is a run-time value. The test for 0 keeps an
  // unset one from matching message 0 (WM_NULL).
  if (message == POP_PAGE_CHECK || (desc.CheckAlso != 0 && message == desc.CheckAlso)) {
    // A dialog procedure's return value only says that the message was handled; the sender
    // receives what is stored in DWLP_MSGRESULT.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, desc.Check ? desc.Check(page, context) : 0);
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(page, DWLP_USER, lParam);
      // Init takes the context from lParam, as the one above was fetched before this message
      // stored it.
      desc.Init(page, reinterpret_cast<const void*>(lParam));
      // FALSE tells the system not to set the default keyboard focus.
      return FALSE;
    case POP_PAGE_SHOWN:
      desc.Shown(page, context, lParam);
      return TRUE;
    case WM_COMMAND:
      return context ? desc.Command(page, context, wParam) : FALSE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return FALSE;
      // Stop icons are matched before Draw is called, so a page's Draw never sees their items.
      if (Listed(desc.StopIcons, item->CtlID)) {
        UiKit_PlaceStopIcon(page, static_cast<int>(item->CtlID), item, UiKit_GetStopIconTable());
        return TRUE;
      }
      return desc.Draw ? desc.Draw(page, item) : FALSE;
    }
    // Windows can send this before WM_INITDIALOG, so the answer comes from the page's fixed table
    // and needs no context.
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item) return FALSE;
      for (const StampDlg_ItemHeight* h = desc.ItemHeights; h && h->Id; ++h)
        if (static_cast<UINT>(h->Id) == item->CtlID) {
          item->itemHeight = h->Height;
          return TRUE;
        }
      return FALSE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, desc.HelpTable);
      return TRUE;
  }
  return FALSE;
}

void StampDlg_FillList(HWND dialog, const StampDlg_ListField& list) {
  if (GetDlgItem(dialog, list.Id)) Pop_FillBuiltinList(dialog, list.Id, list.List);
}

void StampDlg_SelectList(HWND dialog, const OEMDEV* settings, const StampDlg_ListField& list) {
  // A stored value that the list does not offer leaves the list with no selection.
  if (settings && GetDlgItem(dialog, list.Id))
    StampDlg_SelectRowValue(dialog, list.Id, Pop_GetField(settings, list.Offset, list.Size));
}

bool StampDlg_ReadList(HWND dialog, OEMDEV* settings, const StampDlg_ListField& list) {
  int32_t value = 0;
  if (!settings || !GetDlgItem(dialog, list.Id) ||
      !StampDlg_ChosenRowValue(dialog, list.Id, &value))
    return false;
  Pop_SetField(settings, list.Offset, list.Size, value);
  return true;
}

bool StampDlg_ChangeList(HWND dialog, OEMDEV* settings, HWND hints,
                         const StampDlg_ListField& list) {
  if (!settings) return false;
  // Read before StampDlg_ReadList overwrites the field; this is the only copy to go back to if the
  // rules refuse.
  const int32_t old = Pop_GetField(settings, list.Offset, list.Size);
  if (!StampDlg_ReadList(dialog, settings, list)) return false;
  if (Refused(DoConstraints(0, dialog, hints, list.Id, -1, 0))) {
    Pop_SetField(settings, list.Offset, list.Size, old);
    // The field is already back to the old value, so selecting from the settings makes the list
    // show it again.
    StampDlg_SelectList(dialog, settings, list);
  }
  // Also true after a refusal: it tells the caller that a choice was handled, not that the new
  // value was kept.
  return true;
}

// A raw byte copy, so each offset and size must lie within OEMDEV, and the two records must not
// overlap.
void StampDlg_CopyFields(OEMDEV* to, const OEMDEV* from, const StampDlg_Field* fields,
                         size_t count) {
  for (size_t i = 0; i < count; ++i)
    std::memcpy(reinterpret_cast<BYTE*>(to) + fields[i].Offset,
                reinterpret_cast<const BYTE*>(from) + fields[i].Offset, fields[i].Size);
}

void StampDlg_CopyFields(OEMDEV* to, const OEMDEV* from, const StampDlg_ListField* lists,
                         size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const StampDlg_Field field = {lists[i].Offset, lists[i].Size};
    StampDlg_CopyFields(to, from, &field, 1);
  }
}

bool StampDlg_BeginDefault(HWND page, const void* context, OEMDEV** settings,
                           const OEMDEV** defaults) {
  *settings = Ui_GetPrivateDevMode(context);
  *defaults = Ui_GetDefaultDevMode(context);
  // Both pointers are written before this test, so after false either may be null and neither
  // should be used.
  if (!*settings || !*defaults) return false;
  Ui_MoveFocusTo(page, POP_ID_DEFAULT);
  return true;
}

void StampDlg_DrawItemFocusWhenFocused(const DRAWITEMSTRUCT* item) {
  // ODA_FOCUS reports both gaining and losing the focus, so the first test passes for either; the
  // second covers other repaints of the focused item.
  if ((item->itemAction & ODA_FOCUS) ||
      ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
    Ui_DrawItemFocus(item, 0);
}

void StampDlg_DrawStripItem(const DRAWITEMSTRUCT* item, int image, int mask, bool focusNeedsList) {
  // Item -1 means an empty list: there is no row to read, only a focus to show.
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  const auto* row = reinterpret_cast<const BYTE*>(item->itemData);
  if (!row) return;
  // The background goes first, as filling it later would cover the picture, text and focus
  // rectangle.
  Ui_FillItemBackground(item, 0);
  const int32_t value = StampDlg_RowValue(row);
  const int cell = image == 11100 ? (value == 0 ? 2 : value == 1 ? 1 : 0) : (value == 1 ? 1 : 0);
  WCHAR text[49];
  StampDlg_RowText(row, text);
  Ui_DrawBitmapItem32(item, image, mask, cell, text);
  if (focusNeedsList)
    StampDlg_DrawItemFocusWhenFocused(item);
  else if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS))
    Ui_DrawItemFocus(item, 0);
}

void StampDlg_DrawColourItem(const DRAWITEMSTRUCT* item, bool iconOnlyWhenMarked) {
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  const auto* row = reinterpret_cast<const BYTE*>(item->itemData);
  // A pure focus change skips the repaint and goes straight to the focus step below.
  if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && row) {
    Ui_FillItemBackground(item, 0);
    WORD icon = 0;
    const bool marked = StampDlg_RowMarked(row, &icon) != FALSE;
    WCHAR text[49];
    StampDlg_RowText(row, text);
    if (marked && iconOnlyWhenMarked)
      Ui_DrawIconTextItem(item, icon, text);
    else
      Ui_DrawBitmapTextItem(item, marked ? icon : 0, ColorDlg_ColourSample(StampDlg_RowValue(row)),
                            1063, 0, text, 16, 16);
  }
  StampDlg_DrawItemFocusWhenFocused(item);
}

void StampDlg_AcquireOnOpen(HWND popup, const void* context) {
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  // Without device settings, or with the option off, the string lists stay as they are.
  if (!block || !block->nAutoAcquisition) return;
  UiKit_WaitCursor wait;
  UiKit_WaitCursorStep(&wait, 1);
  // The result is not used: the fetch merges into the lists either way, and the popup opens even
  // if the device gives no answer.
  StampDlg_FetchRegisteredStrings(popup, context, 0);
  // Balances the step of 1 above; a return added between the two would leave the count raised.
  UiKit_WaitCursorStep(&wait, -1);
}
