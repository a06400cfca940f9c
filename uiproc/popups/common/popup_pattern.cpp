/*
 * Runs a settings popup from its descriptor: one router takes each dialog message, offers it to
 * the hooks and the popup's own handler, then falls back to shared code for opening, commands,
 * drawing and help. The state is the page context kept in the dialog's DWLP_USER slot, through
 * which the live, backup and default settings records are reached. Opening fills and selects the
 * controls and then takes the backup; later changes go straight into the live record, so OK has
 * little left to store and Cancel copies the backup over it. Field access goes by byte offset and
 * size, which lets one table drive reading, showing, defaulting and undoing.
 */
#include "uiproc/popups/common/popup_pattern.h"

#include <cstring>

#include "common/device_config_record.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_shell.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/preview_pane.h"

namespace {

// The table of a section; where the section fills several tables, the one
// whose first row is the dialog's own (its template id), else the first.
const Cfg_DispStringRow* TableOf(LPCSTR section, int templateId = 0) {
  if (!section) return nullptr;
  const Ui_DispStringTable* first = Ui_FindDispStringTable(section, 0);
  // A template id of 0 skips this loop and takes the first table. With 153, occurrences 0, 1, 2
  // and so on are tried until a first row starts with control id 153 or the section has no more
  // tables.
  for (int occurrence = 0; templateId; ++occurrence) {
    const Ui_DispStringTable* table = Ui_FindDispStringTable(section, occurrence);
    if (!table) break;
    if (table->Rows && table->Rows[0].ControlIds[0] == templateId) return table->Rows;
  }
  return first ? first->Rows : nullptr;
}

HWND HintWindowOf(const Pop_PopupDesc& desc, HWND popup) {
  return desc.HintWindow ? desc.HintWindow(popup, Pop_Context(popup)) : nullptr;
}

bool IsDrawnList(const Pop_Control& control) {
  return control.Kind == POP_OPTION_LIST_DRAWN;
}

const Pop_Control* FindControl(const Pop_PopupDesc& desc, int id) {
  for (const Pop_Control* c = desc.Controls; c && c->Id; ++c)
    if (c->Id == id) return c;
  return nullptr;
}

void SelectAll(const Pop_PopupDesc& desc, HWND popup, const void* context) {
  for (const Pop_Control* c = desc.Controls; c && c->Id; ++c) Pop_SelectControl(popup, context, *c);
}

INT_PTR Init(const Pop_PopupDesc& desc, HWND popup, LPARAM lParam) {
  // Must come first: Pop_Context reads this slot, and the hint window lookup and Pop_CheckAll
  // below depend on it.
  SetWindowLongPtrW(popup, DWLP_USER, lParam);
  const void* context = reinterpret_cast<const void*>(lParam);
  ReplaceDlgDispStringCmnItem(popup, TableOf("Property_0"), desc.TemplateId, 0);
  if (const Cfg_DispStringRow* own = TableOf(desc.DispStrings, desc.TemplateId))
    ReplaceDlgDispString(popup, own);
  if (desc.Prepare) desc.Prepare(popup, context);
  if (desc.Flags & POP_INITIAL_CHECK) Pop_CheckAll(desc, popup);
  // Each list is filled before its selection is set, because the selection is found by searching
  // the items.
  for (const Pop_Control* c = desc.Controls; c && c->Id; ++c) {
    if (c->Fill) c->Fill(popup, context);
    Pop_SelectControl(popup, context, *c);
  }
  // Normalisations made while filling belong to the backup.
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
  // Taken after the fill loop, so Cancel returns to the settings as the popup first showed them,
  // not as they were before it opened.
  if (!(desc.Flags & POP_NO_BACKUP) && settings && backup)
    std::memcpy(backup, settings, sizeof(OEMDEV));
  // Runs last, so controls that Prepare or a Fill step enabled still end up disabled when the
  // settings may not be changed.
  if (!(desc.Flags & POP_NO_DISABLE_LIST) && !Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(desc.HelpTable); id && *id; ++id)
      Ui_EnableControl(popup, *id, FALSE);
  // For WM_INITDIALOG, 0 tells Windows not to set the default keyboard focus itself.
  return 0;
}

INT_PTR Ok(const Pop_PopupDesc& desc, HWND popup) {
  const void* context = Pop_Context(popup);
  // Other controls were stored when they changed, so only the ReadAtOk rows are read. The first
  // row that cannot be read gets the focus and keeps the popup open; rows before it are already
  // stored by then.
  for (const Pop_Control* c = desc.Controls; c && c->Id; ++c) {
    if (!c->ReadAtOk) continue;
    if (!Pop_ReadControl(popup, context, *c)) {
      Ui_FocusControl(popup, c->Id);
      return 1;
    }
  }
  if (desc.OkCheck && !desc.OkCheck(popup, context)) return 1;
  EndDialog(popup, IDOK);
  return 1;
}

INT_PTR Cancel(const Pop_PopupDesc& desc, HWND popup) {
  const void* context = Pop_Context(popup);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  const OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
  // The copy covers the whole record, so it also undoes fields outside the table that Normalise,
  // Default or a check changed.
  if (!(desc.Flags & POP_NO_BACKUP) && settings && backup)
    std::memcpy(settings, backup, sizeof(OEMDEV));
  EndDialog(popup, IDCANCEL);
  return 1;
}

// The clipped-text list when the diagnostic is on: true when it reported.
bool ClipTest(const Pop_PopupDesc& desc, HWND popup) {
  if (!desc.ClipBanner) return false;
  // Zero means the diagnostic is off and the caller shows help; any other value is handed on to
  // each test below.
  const int kind = UiKit_IsClipTestOn(popup, Ui_GetPrinterHandle(Pop_Context(popup)));
  if (!kind) return false;
  UiKit_ClipTestBanner(desc.ClipBanner, TRUE);
  for (const Pop_ClipItem* item = desc.ClipItems; item && item->Id; ++item) {
    if (item->Kind == UI_CLIP_COMBO_ITEMS)
      UiKit_ClipTestComboItems(popup, item->Id, item->ListName, 0, kind);
    else if (item->Kind == UI_CLIP_LIST_ITEMS)
      UiKit_ClipTestListItems(popup, item->Id, item->ListName, 0, kind);
    else
      UiKit_ClipTestControl(popup, item->Id, item->Kind, 0, kind);
  }
  UiKit_ClipTestBanner(desc.ClipBanner, FALSE);
  return true;
}

INT_PTR Default(const Pop_PopupDesc& desc, HWND popup) {
  const void* context = Pop_Context(popup);
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  // Without both records nothing is copied, but the controls are still shown again and checked.
  // Rows with a field size of 0 are skipped, so their fields must be covered by the popup's
  // Default step.
  if (settings && defaults) {
    for (const Pop_Control* c = desc.Controls; c && c->Id; ++c)
      if (c->FieldSize)
        Pop_SetField(settings, c->FieldOffset, c->FieldSize,
                     Pop_GetField(defaults, c->FieldOffset, c->FieldSize));
    if (desc.Default) desc.Default(settings, defaults);
  }
  SelectAll(desc, popup, context);
  Pop_CheckAll(desc, popup);
  if (desc.Refresh) desc.Refresh(popup, context);
  return 1;
}

INT_PTR Command(const Pop_PopupDesc& desc, HWND popup, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // The table is searched before the fixed button ids. A ReadAtOk control or a different
  // notification falls through, and anything but BN_CLICKED then ends as unhandled.
  if (const Pop_Control* control = FindControl(desc, id);
      control && code == control->Notification && !control->ReadAtOk)
    return Pop_ChangeControl(desc, popup, *control);
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case IDOK:
      return Ok(desc, popup);
    case IDCANCEL:
      return Cancel(desc, popup);
    case POP_ID_HELP:
      if (!ClipTest(desc, popup)) Ui_ShowHelp(popup, HELP_CONTEXT, desc.HelpContext);
      return 1;
    case POP_ID_DEFAULT:
      return (desc.Flags & POP_NO_DEFAULT) ? 0 : Default(desc, popup);
  }
  return 0;
}

INT_PTR DrawItem(const Pop_PopupDesc& desc, HWND popup, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  // The hint icon is shared by the popups and is not looked up in the control table, so it is
  // handled first.
  if (item->CtlID == POP_ID_HINT_ICON) {
    UiKit_DrawHintIcon(popup, item);
    return 1;
  }
  const Pop_Control* control = FindControl(desc, static_cast<int>(item->CtlID));
  if (!control || !IsDrawnList(*control)) return 0;
  Pop_DrawIconButton(item);
  return 1;
}

// Works from the descriptor alone: Windows sends this message for fixed-height owner-drawn combo
// boxes before WM_INITDIALOG, when no context is stored yet.
INT_PTR MeasureItem(const Pop_PopupDesc& desc, MEASUREITEMSTRUCT* item) {
  if (!item) return 0;
  const Pop_Control* control = FindControl(desc, static_cast<int>(item->CtlID));
  if (!control || !IsDrawnList(*control)) return 0;
  item->itemHeight = POP_ITEM_HEIGHT;
  return 1;
}

}  // namespace

const void* Pop_Context(HWND popup) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(popup, DWLP_USER));
}

int Pop_HookId(const Pop_PopupDesc& desc) {
  return desc.HookId ? desc.HookId : desc.TemplateId;
}

const int32_t* Pop_DisableList(const int32_t* helpTable) {
  if (!helpTable) return nullptr;
  // Both numbers of a pair must be 0 to end the table. For {1047, 9001, 0, 0, 1048, 0} the walk
  // stops at index 2 and the result points at index 4, the 1048. A table without the end pair
  // would be read past its end.
  const int32_t* at = helpTable;
  while (at[0] != 0 || at[1] != 0) at += 2;
  return at + 2;
}

int32_t Pop_GetField(const OEMDEV* settings, uint32_t offset, uint32_t size) {
  // A field may end exactly at the end of the record; one reaching further reads as 0.
  if (!settings || offset + size > sizeof(OEMDEV)) return 0;
  const auto* at = reinterpret_cast<const BYTE*>(settings) + offset;
  switch (size) {
    case 1:
      return *at;
    case 2: {
      int16_t v;
      // Copied rather than read through a cast pointer, so the offset need not be aligned. Bytes
      // FF FF give -1 here, while a single byte FF gives 255 above.
      std::memcpy(&v, at, 2);
      return v;
    }
    case 4: {
      int32_t v;
      std::memcpy(&v, at, 4);
      return v;
    }
  }
  return 0;
}

void Pop_SetField(OEMDEV* settings, uint32_t offset, uint32_t size, int32_t value) {
  if (!settings || offset + size > sizeof(OEMDEV)) return;
  auto* at = reinterpret_cast<BYTE*>(settings) + offset;
  switch (size) {
    // Only the low byte is kept: 300 is stored as 44, and -1 reads back as 255, so it would no
    // longer match an option row whose value is -1.
    case 1:
      *at = static_cast<BYTE>(value);
      break;
    case 2: {
      const auto v = static_cast<int16_t>(value);
      std::memcpy(at, &v, 2);
      break;
    }
    case 4:
      std::memcpy(at, &value, 4);
      break;
  }
}

int Pop_SelectOptionValue(HWND popup, int listId, int32_t value) {
  const auto count = static_cast<int>(Ui_ComboGetCount(popup, listId));
  int chosen = -1;
  // The first match wins when several rows share a value. Items without a row are skipped, and
  // with no match -1 clears the selection.
  for (int i = 0; i < count && chosen < 0; ++i) {
    const LRESULT data = Ui_ComboGetItemData(popup, listId, i);
    if (data == CB_ERR || data == 0) continue;
    if (reinterpret_cast<const Cfg_OptionRow*>(data)->Value == value) chosen = i;
  }
  Ui_ComboSetCurSel(popup, listId, chosen);
  return chosen;
}

BOOL Pop_SelectedOptionValue(HWND popup, int listId, int32_t* value) {
  const auto selection = static_cast<int>(Ui_ComboGetCurSel(popup, listId));
  // On each FALSE path the caller's value is left untouched.
  if (selection < 0) return FALSE;
  const LRESULT data = Ui_ComboGetItemData(popup, listId, selection);
  if (data == CB_ERR || data == 0) return FALSE;
  if (value) *value = reinterpret_cast<const Cfg_OptionRow*>(data)->Value;
  return TRUE;
}

void Pop_SelectControl(HWND popup, const void* context, const Pop_Control& control) {
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  // Without a settings record the value is 0, so a check box shows unticked and a list looks for
  // the row with value 0.
  const int32_t value = Pop_GetField(settings, control.FieldOffset, control.FieldSize);
  switch (control.Kind) {
    case POP_OPTION_LIST:
    case POP_OPTION_LIST_DRAWN:
      Pop_SelectOptionValue(popup, control.Id, value);
      break;
    case POP_CHECK_BOX:
      CheckDlgButton(popup, control.Id, value ? BST_CHECKED : BST_UNCHECKED);
      break;
    case POP_CUSTOM:
      if (control.Select) control.Select(popup, context);
      break;
  }
}

int Pop_ReadControl(HWND popup, const void* context, const Pop_Control& control) {
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  switch (control.Kind) {
    case POP_OPTION_LIST:
    case POP_OPTION_LIST_DRAWN: {
      int32_t value = 0;
      // With nothing selected the field keeps its old value.
      if (!Pop_SelectedOptionValue(popup, control.Id, &value)) return 0;
      Pop_SetField(settings, control.FieldOffset, control.FieldSize, value);
      return 1;
    }
    case POP_CHECK_BOX:
      Pop_SetField(settings, control.FieldOffset, control.FieldSize,
                   IsDlgButtonChecked(popup, control.Id) == BST_CHECKED ? 1 : 0);
      return 1;
    case POP_CUSTOM:
      // A custom control without a Read step counts as read, so it does not hold OK back.
      return control.Read ? control.Read(popup, context) : 1;
  }
  return 0;
}

void Pop_CheckAll(const Pop_PopupDesc& desc, HWND popup) {
  DoConstraints(0, popup, HintWindowOf(desc, popup), 0, -1, 0);
  DispHintControl(popup, Pop_Context(popup), desc.TemplateId);
}

INT_PTR Pop_ChangeControl(const Pop_PopupDesc& desc, HWND popup, const Pop_Control& control) {
  const void* context = Pop_Context(popup);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  BYTE old[4] = {};
  // The old bytes are kept only for a field of 1 to 4 bytes inside the record; a custom row with
  // size 0 has nothing to put back.
  const bool kept = settings && control.FieldSize && control.FieldSize <= sizeof old &&
                    control.FieldOffset + control.FieldSize <= sizeof(OEMDEV);
  if (kept)
    std::memcpy(old, reinterpret_cast<const BYTE*>(settings) + control.FieldOffset,
                control.FieldSize);
  // The result is not needed: if nothing was selected the field is unchanged, and the check still
  // runs.
  Pop_ReadControl(popup, context, control);
  if (control.Normalise) control.Normalise(popup, context);
  const int32_t result = DoConstraints(0, popup, HintWindowOf(desc, popup), control.Id, -1, 0);
  // One unsigned comparison accepts exactly 100 and 101: they become 0 and 1, while 99 wraps to a
  // huge number and 102 becomes 2.
  if (static_cast<uint32_t>(result - 100) < 2u) {
    if (kept)
      std::memcpy(reinterpret_cast<BYTE*>(settings) + control.FieldOffset, old, control.FieldSize);
    Pop_SelectControl(popup, context, control);
  }
  // Comes after a possible take-back, so hints, refresh and preview follow the value that was
  // finally kept.
  DispHintControl(popup, context, desc.TemplateId);
  if (desc.Refresh) desc.Refresh(popup, context);
  if (desc.Flags & POP_PREVIEW) Prv_InvalidatePane(popup);
  return 1;
}

INT_PTR Pop_RunPopup(const Pop_PopupDesc& desc, HWND popup, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  INT_PTR result = 0;
  // A hook that handles WM_INITDIALOG also replaces Init, so no context is stored and no backup is
  // taken by the pattern.
  if (!(desc.Flags & POP_NO_MODEL_HOOK) &&
      Tab_RunModelHook(Pop_HookId(desc), popup, message, wParam, lParam, &result))
    return result;
  if (!(desc.Flags & POP_NO_COMMON_HOOK)) UiKit_CommonDlgHook(popup, message, wParam, lParam);
  if (desc.Own) {
    BOOL handled = FALSE;
    // During WM_INITDIALOG this runs before Init, so the handler must take the context from
    // lParam; Pop_Context does not have it yet. Its result counts only when it sets handled.
    result = desc.Own(popup, message, wParam, lParam, &handled);
    if (handled) return result;
  }
  switch (message) {
    case WM_INITDIALOG:
      return Init(desc, popup, lParam);
    case WM_COMMAND:
      return Command(desc, popup, wParam);
    case WM_DRAWITEM:
      return DrawItem(desc, popup, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
      return MeasureItem(desc, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, desc.HelpTable);
      return 0;
  }
  return 0;
}
