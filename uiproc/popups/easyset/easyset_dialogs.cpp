/*
 * Runs the two dialogs for saving an Easy Set preset and for changing what a preset restores, and
 * supplies the icon combo box used in the first. Saving goes from the checked controls to a built
 * record, then into the sheet's preset list and from there to storage. The option dialog instead
 * edits a flag array that belongs to its caller. Both share the helpers for the restore boxes,
 * which take the user's right to administer the printer as an argument. Icons travel through the
 * combo as decimal text, so filling, reading and drawing must agree on that form. Each dialog
 * keeps its creation parameter in DWLP_USER, which has to be set before the other handlers can use
 * it.
 */
#include "uiproc/popups/easyset/easyset_dialogs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/device_config_record.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "platform/win_gdi.h"
#include "platform/win_shell.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/preset_store.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/stores/easyset/preset_apply.h"

namespace {

// Bitmap resource ids in the image module. The mask is drawn first and the image is combined over
// it.
constexpr int kIconImage = 480;
constexpr int kIconMask = 481;
// Side of one square icon in pixels. Icon n starts n * 16 pixels down the strip, so icon 3 starts
// at 48.
constexpr int kCell = 16;
// The icon chosen first when the strip has it.
constexpr int kFirstChoice = 56;
// These limits are applied while typing and checked again by SaveOk.
constexpr int kNameChars = 30;
constexpr int kCommentChars = 255;
constexpr int kSaveStop = 1995;
// Both templates run through EasySet_SaveDlgProc; 220 is the one that also has the restore boxes.
constexpr int kSaveTemplate = 167;
constexpr int kSaveTemplate2 = 220;
constexpr int kOptionTemplate = 170;
// Help contexts of the Help buttons.
constexpr DWORD kSaveHelp = 9595;
constexpr DWORD kSave2Help = 9596;
constexpr DWORD kOptionHelp = 9845;
// MessageStr slots.
constexpr int kCaptionSlot = 1;
constexpr int kMissingSlot = 3;
constexpr int kMissingWhichSlot = 100;
constexpr int kInUseSlot = 4;
constexpr int kInUseNameSlot = 160;

// Pairs of control id and help value, ended by zeros. A control added to a template needs its own
// pair here.
const int32_t kSaveHelpTable[] = {1900, -1,   1901, -1,   1902, -1,   1903, -1,   1904, -1,   1905,
                                  -1,   1906, -1,   1919, -1,   1920, -1,   1921, -1,   1922, -1,
                                  1923, -1,   1924, -1,   1925, -1,   1926, -1,   1034, -1,   1032,
                                  -1,   1015, -1,   1016, -1,   1069, -1,   0,    0,    0};
const int32_t kOptionHelpTable[] = {1919, -1,   1920, -1,   1921, -1,   1922, -1,   1923,
                                    -1,   1924, -1,   1925, -1,   1926, -1,   1034, -1,
                                    1032, -1,   1069, -1,   0,    0,    0};

// Null when the section has no table.
const Cfg_DispStringRow* TableOf(LPCSTR section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

// Takes a pointer to member so that one null check serves all features. With no configuration
// loaded a feature reads as 0, that is, as absent.
int32_t Feature(int32_t Cfg_DeviceConfig::*field) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? config->*field : 0;
}

// A printer whose name can't be read counts as one the user may not administer.
bool MayAdminister(const void* context) {
  WCHAR printer[MAX_PATH] = {};
  if (!Ui_GetPrinterName(Ui_GetPrinterHandle(context), printer, MAX_PATH)) return false;
  return Ui_CanAdministerPrinter(printer) != 0;
}

// Only BST_CHECKED counts; an indeterminate box reads as off.
bool Checked(HWND dialog, int id) {
  return Ui_ButtonGetCheck(dialog, id) == BST_CHECKED;
}
void Check(HWND dialog, int id, bool on) {
  Ui_ButtonSetCheck(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// ---- the restore boxes (Save 220 and Option) ----

void ShowFlags(HWND dialog, const BYTE* flags, bool admin) {
  // Box i stands for flag i, so the control ids must stay consecutive and in flag order. The bound
  // is inclusive, unlike the loop in ReadFlags, where the shared flag is handled apart.
  for (int i = 0; i <= SETFILE_RESTORE_SHARED_WMK; ++i)
    Check(dialog, EASYSET_DLG_FIRST_FLAG + i, flags[i] != 0);
  // Comes after the loop to override it: without the right to administer, the box is shown clear
  // even if the flag is set.
  if (!admin) Check(dialog, EASYSET_DLG_SHARED_WMK, false);
}

// "Sharing too." follows "Watermark" for a user who may administer the
// printer.
void FollowWatermarkBox(HWND dialog, bool admin) {
  // Changes only whether the box can be used; a tick already in it stays.
  Ui_EnableControl(dialog, EASYSET_DLG_SHARED_WMK,
                   admin && Checked(dialog, EASYSET_DLG_FIRST_FLAG + SETFILE_RESTORE_WATERMARKS));
}

// Hidden boxes still receive their flags. ReadFlags reads them back like the others, so a flag for
// a feature the device lacks survives an OK unchanged.
void PrepareFlags(HWND dialog, const BYTE* flags, bool admin) {
  Ui_ShowControl(dialog, EASYSET_DLG_PROFILES, FALSE);
  ShowFlags(dialog, flags, admin);
  Ui_ShowControl(dialog, EASYSET_DLG_FIRST_FLAG + SETFILE_RESTORE_PAPER_TYPES,
                 Feature(&Cfg_DeviceConfig::PaperSourceTraySetting) != 0);
  // Overlay types other than 1 and 2, including the 0 of a missing configuration, hide the box.
  const int32_t overlay = Feature(&Cfg_DeviceConfig::Overlay_DlgType);
  Ui_ShowControl(dialog, EASYSET_DLG_FIRST_FLAG + SETFILE_RESTORE_OVERLAYS,
                 overlay == 1 || overlay == 2);
  Ui_ShowControl(dialog, EASYSET_DLG_FIRST_FLAG + SETFILE_RESTORE_PER_PAGE,
                 Feature(&Cfg_DeviceConfig::PerPageSetting) != 0);
  // Has to follow ShowFlags, because it reads the Watermark tick set there.
  FollowWatermarkBox(dialog, admin);
}

// Flags 0 to 5 from their boxes and, for an administrator, flag 6; flag 7
// is never changed.
void ReadFlags(HWND dialog, BYTE* flags, bool admin) {
  for (int i = 0; i < SETFILE_RESTORE_SHARED_WMK; ++i)
    flags[i] = Checked(dialog, EASYSET_DLG_FIRST_FLAG + i) ? 1 : 0;
  // Without the right to administer, the caller's value is kept. The cleared box must not be read
  // here, or OK would wipe a flag the user was not allowed to change.
  if (admin) flags[SETFILE_RESTORE_SHARED_WMK] = Checked(dialog, EASYSET_DLG_SHARED_WMK) ? 1 : 0;
}

// Ticks hidden boxes as well. The shared box still ends up clear for a user who may not administer
// the printer.
void SelectAllFlags(HWND dialog, bool admin) {
  const BYTE all[SETFILE_RESTORE_FLAG_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1};
  ShowFlags(dialog, all, admin);
  FollowWatermarkBox(dialog, admin);
}

// The defaults are all boxes clear, the same state in which the Save dialog with restore boxes
// opens.
void DefaultFlags(HWND dialog, bool admin) {
  const BYTE none[SETFILE_RESTORE_FLAG_COUNT] = {};
  ShowFlags(dialog, none, admin);
  FollowWatermarkBox(dialog, admin);
}

// ---- Save Easy Set ----

int SaveTemplateOf(HWND dialog) {
  // Both templates share one procedure, so they are told apart by a control that only 220 has. The
  // answer holds once the child controls exist.
  return GetDlgItem(dialog, EASYSET_DLG_FIRST_FLAG) ? kSaveTemplate2 : kSaveTemplate;
}

// The page context stored by SaveInit; null for messages that arrive earlier.
const void* ContextOf(HWND dialog) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// The tool window made by SaveInit, kept so that WM_DESTROY can find it.
HWND ToolOf(HWND dialog) {
  return reinterpret_cast<HWND>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

void SaveInit(HWND dialog, LPARAM lParam) {
  // Stored before anything else, since later steps can raise messages whose handlers fetch the
  // context from here.
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  const void* context = reinterpret_cast<const void*>(lParam);
  const int templateId = SaveTemplateOf(dialog);
  ReplaceDlgDispStringCmnItem(dialog, TableOf("Property_0"), templateId, 0);
  if (const Cfg_DispStringRow* own =
          TableOf(templateId == kSaveTemplate2 ? "Dlg_SaveEasySet2" : "Dlg_SaveEasySet"))
    ReplaceDlgDispString(dialog, own);
  HWND tool = CreateToolWnd(dialog);
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tool));
  UiKit_StoreStopIconRects(dialog, UiKit_GetStopIconTable());
  DoConstraints(0, dialog, tool, 0, -1, 0);
  DispHintControl(dialog, context, templateId);
  UiKit_LimitEditFieldText(dialog, context, EASYSET_DLG_NAME, kNameChars);
  UiKit_LimitEditFieldText(dialog, context, EASYSET_DLG_COMMENT, kCommentChars);

  // The scope: shared while there is room (then only shared when the
  // private room is used up), else private.
  const EasySet_PresetList* list = EasySet_GetSheetList(context);
  const bool admin = MayAdminister(context);
  // A missing list counts as empty, so the dialog still opens; SaveOk then refuses to store.
  const int shared = list ? EasySet_CountSharedPresets(list) : 0;
  const int privateCount = list ? EasySet_CountPrivatePresets(list) : 0;
  if (admin && shared < EASYSET_SHARED_MAX) {
    Check(dialog, EASYSET_DLG_SHARING, true);
    // SaveOk reads the tick even when the box is disabled, so disabling it fixes the choice. With
    // the private room full, the box is ticked and locked, and the preset can only be shared.
    Ui_EnableControl(dialog, EASYSET_DLG_SHARING, privateCount < EASYSET_PRIVATE_MAX);
  } else {
    Check(dialog, EASYSET_DLG_SHARING, false);
    Ui_EnableControl(dialog, EASYSET_DLG_SHARING, FALSE);
  }

  if (EasySet_GetIconCount() > 0) {
    EasySet_FillIconCombo(dialog);
    // The combo wants a position, not an icon number, and the two differ once icons are left out.
    // A strip needs at least 57 icons to contain number 56; a shorter one starts at the first
    // entry.
    const int first =
        EasySet_GetIconCount() > kFirstChoice ? EasySet_IconPosition(kFirstChoice) : 0;
    Ui_ComboSetCurSel(dialog, EASYSET_DLG_ICONS, first);
    Check(dialog, EASYSET_DLG_ICON_BOX, true);
  } else {
    Ui_EnableControl(dialog, EASYSET_DLG_ICON_BOX, FALSE);
    Ui_EnableControl(dialog, EASYSET_DLG_ICONS, FALSE);
  }
  if (templateId == kSaveTemplate2) {
    const BYTE none[SETFILE_RESTORE_FLAG_COUNT] = {};
    PrepareFlags(dialog, none, admin);
  }
}

// Names need to be unique only within one scope, so a private preset may bear the name of a shared
// one. With no list, no name is in use.
bool NameInUse(const EasySet_PresetList* list, const WCHAR* name, DWORD scope) {
  for (const EasySet_Preset* e = list ? list->pFirst : nullptr; e; e = e->pNext) {
    // The built-in entry counts as shared whatever its own Scope field says.
    const DWORD entryScope = e->Builtin ? EASYSET_SCOPE_SHARED : e->Scope;
    if (entryScope != scope) continue;
    // The Default entry shows under its display name.
    const WCHAR* entryName = e->Builtin ? EasySet_GetDefaultName() : e->Header.Name;
    if (std::char_traits<char16_t>::compare(entryName, name, EASYSET_NAME_CHARS + 1) == 0 &&
        std::char_traits<char16_t>::length(entryName) == std::char_traits<char16_t>::length(name))
      return true;
  }
  return false;
}

// Each failed check returns without EndDialog, so the dialog stays open with the user's input.
// Nothing is added to the list until all checks have passed and the record has been built.
void SaveOk(HWND dialog) {
  const void* context = ContextOf(dialog);
  if (!UiKit_CheckEditField(dialog, context, EASYSET_DLG_NAME, FALSE, 0, 0, kNameChars)) return;
  if (!UiKit_CheckEditField(dialog, context, EASYSET_DLG_COMMENT, FALSE, 0, 0, kCommentChars))
    return;
  EasySet_PresetList* list = EasySet_GetSheetList(context);
  // Settled before the name check, which looks only at presets of this scope.
  const DWORD scope =
      Checked(dialog, EASYSET_DLG_SHARING) ? EASYSET_SCOPE_SHARED : EASYSET_SCOPE_PRIVATE;
  WCHAR name[EASYSET_NAME_CHARS + 1] = {};
  GetDlgItemTextW(dialog, EASYSET_DLG_NAME, name, EASYSET_NAME_CHARS + 1);
  if (EasySet_IsBlankName(name)) {
    Ui_MessageBoxPool(dialog, kCaptionSlot, kMissingSlot, kMissingWhichSlot, MB_ICONWARNING | MB_OK,
                      0, 0);
    Ui_FocusControl(dialog, EASYSET_DLG_NAME);
    return;
  }
  if (NameInUse(list, name, scope)) {
    Ui_MessageBoxPoolWithText(dialog, kCaptionSlot, kInUseSlot, kInUseNameSlot,
                              MB_ICONWARNING | MB_OK, name, nullptr);
    Ui_FocusControl(dialog, EASYSET_DLG_NAME);
    return;
  }
  WCHAR comment[kCommentChars + 1] = {};
  GetDlgItemTextW(dialog, EASYSET_DLG_COMMENT, comment, kCommentChars + 1);
  // The tick decides only whether the icon is marked as shown; the selected icon number goes into
  // the record either way.
  const SHORT iconShown = Checked(dialog, EASYSET_DLG_ICON_BOX) ? 1 : 0;
  WORD icon = 0;
  // A selection is required even when the icon box is unticked. With no strip there is nothing to
  // select, and icon stays 0.
  if (EasySet_GetIconCount() > 0 && !EasySet_SelectedIcon(dialog, &icon)) {
    Ui_FocusControl(dialog, EASYSET_DLG_ICONS);
    return;
  }
  // The restore flags are given to the builder, so that the preset's text
  // carries the same flags as its header.
  BYTE flags[SETFILE_RESTORE_FLAG_COUNT] = {};
  // Template 167 has no restore boxes, so its presets keep all flags at 0.
  if (SaveTemplateOf(dialog) == kSaveTemplate2) ReadFlags(dialog, flags, MayAdminister(context));
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR printerName[MAX_PATH] = {};
  WCHAR driver[MAX_PATH] = {};
  Ui_GetPrinterName(printer, printerName, MAX_PATH);
  Ui_GetDriverName(printer, driver, MAX_PATH);
  EasySet_Preset* entry =
      EasySet_BuildPresetRecord(name, comment, flags, 0, iconShown, icon, printer, printerName,
                                Ui_GetPrivateDevMode(context), context);
  // Until the append succeeds the record belongs to this function, so each early exit frees it.
  if (!entry || !list) {
    EasySet_FreePreset(entry);
    return;
  }
  if (!EasySet_AppendPreset(list, entry, scope)) {
    EasySet_FreePreset(entry);
    return;
  }
  // From here on the list holds the record, and it must not be freed here. Selecting and storing
  // follow the append so that they work on a list that includes the new preset.
  EasySet_SelectPreset(list, entry);
  // Only the scope that gained the preset is rewritten, while the order is stored in both cases.
  if (scope == EASYSET_SCOPE_PRIVATE)
    EasySet_StorePrivatePresets(list, EASYSET_MAKER, printerName, driver);
  else
    EasySet_StoreSharedPresetsByName(list, printerName);
  EasySet_StoreOrder(list, EASYSET_MAKER, printerName, driver);
  EndDialog(dialog, IDOK);
}

// Returns true only for the two help messages, which tells the caller to stop there.
bool AnswerHelp(UINT message, WPARAM wParam, LPARAM lParam, const int32_t* table) {
  if (message != WM_HELP && message != WM_CONTEXTMENU) return false;
  Ui_AnswerContextHelp(message, wParam, lParam, table);
  return true;
}

}  // namespace

// ---- the icon strip ----

int EasySet_GetIconCount(void) {
  HINSTANCE images = GetImgResInst();
  // Loaded and released on each call, so callers keep the result in a variable when looping. A
  // missing module or bitmap gives 0, which SaveInit takes as a sign to disable the icon controls.
  HBITMAP strip = images ? LoadBitmapW(images, MAKEINTRESOURCEW(kIconImage)) : nullptr;
  if (!strip) return 0;
  int width = 0;
  int height = 0;
  Ui_GetBitmapSize(strip, &width, &height);
  DeleteObject(strip);
  // The longer side gives the count, and a partial cell is dropped: a strip of 16 by 912 pixels
  // holds 57 icons.
  return std::max(width, height) / kCell;
}

// Judges only by finishing features: without stapling 14 numbers drop out, without punching 15.
// Any other number passes, even one beyond the strip, so callers check the range themselves.
BOOL EasySet_IsIconOffered(int icon) {
  const bool staple = icon == 6 || icon == 7 || (icon >= 32 && icon <= 43);
  const bool punch = (icon >= 3 && icon <= 5) || (icon >= 44 && icon <= 55);
  if (staple && !Feature(&Cfg_DeviceConfig::Staple)) return FALSE;
  if (punch && !Feature(&Cfg_DeviceConfig::HolePunch)) return FALSE;
  return TRUE;
}

int EasySet_IconPosition(int icon) {
  const int count = EasySet_GetIconCount();
  if (icon < 0 || icon >= count || !EasySet_IsIconOffered(icon)) return count - 1;
  int position = 0;
  // Counts the offered icons before this one. On a device without stapling and punching, 29
  // numbers below 56 are skipped, so icon 56 stands at position 27. This must match the order in
  // which EasySet_FillIconCombo adds entries.
  for (int i = 0; i < icon; ++i)
    if (EasySet_IsIconOffered(i)) ++position;
  return position;
}

void EasySet_FillIconCombo(HWND dialog) {
  Ui_ComboResetContent(dialog, EASYSET_DLG_ICONS);
  const int count = EasySet_GetIconCount();
  for (int i = 0; i < count; ++i) {
    if (!EasySet_IsIconOffered(i)) continue;
    // The entry's text carries the icon number, because its position shifts when icons are left
    // out. Icon 7 becomes "007" and icon 56 becomes "056".
    WCHAR text[8] = {static_cast<WCHAR>(u'0' + i / 100 % 10),
                     static_cast<WCHAR>(u'0' + i / 10 % 10), static_cast<WCHAR>(u'0' + i % 10), 0};
    Ui_ComboAddString(dialog, EASYSET_DLG_ICONS, 0, text);
  }
}

BOOL EasySet_SelectedIcon(HWND dialog, WORD* icon) {
  const LRESULT at = Ui_ComboGetCurSel(dialog, EASYSET_DLG_ICONS);
  // CB_GETCURSEL gives -1 when nothing is selected.
  if (at < 0) return FALSE;
  WCHAR text[16] = {};
  // An owner-drawn combo returns text here only if it has the CBS_HASSTRINGS style. A length of 0
  // or an error counts as no selection.
  if (SendDlgItemMessageW(dialog, EASYSET_DLG_ICONS, CB_GETLBTEXT, static_cast<WPARAM>(at),
                          reinterpret_cast<LPARAM>(text)) <= 0)
    return FALSE;
  int value = 0;
  // Turns the digits back into the icon number: "056" runs through 0 and 5 to 56. A null icon
  // pointer merely asks whether there is a selection.
  for (const WCHAR* p = text; *p >= u'0' && *p <= u'9'; ++p) value = value * 10 + (*p - u'0');
  if (icon) *icon = static_cast<WORD>(value);
  return TRUE;
}

void EasySet_DrawIconItem(HWND, const DRAWITEMSTRUCT* item) {
  if (!item) return;
  // Item -1 means an empty combo, which has no text or icon to draw, only focus.
  if (item->itemID != static_cast<UINT>(-1) && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    Ui_FillItemBackground(item, 0);
    WCHAR text[16] = {};
    SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    int icon = 0;
    for (const WCHAR* p = text; *p >= u'0' && *p <= u'9'; ++p) icon = icon * 10 + (*p - u'0');
    HINSTANCE images = GetImgResInst();
    HBITMAP mask = images ? LoadBitmapW(images, MAKEINTRESOURCEW(kIconMask)) : nullptr;
    HBITMAP image = images ? LoadBitmapW(images, MAKEINTRESOURCEW(kIconImage)) : nullptr;
    if (mask && image) {
      const RECT& r = item->rcItem;
      // Centres the cell in the item. With the 18-pixel height set in WM_MEASUREITEM, one pixel is
      // left above and below.
      const int x = r.left + (r.right - r.left - kCell) / 2;
      const int y = r.top + (r.bottom - r.top - kCell) / 2;
      HDC memory = CreateCompatibleDC(item->hDC);
      HGDIOBJ old = SelectObject(memory, mask);
      // SRCAND keeps the background where the mask is white and blackens it where the mask is
      // black. SRCINVERT then puts the image into the black area, so the two steps can't change
      // places.
      BitBlt(item->hDC, x, y, kCell, kCell, memory, 0, icon * kCell, SRCAND);
      SelectObject(memory, image);
      BitBlt(item->hDC, x, y, kCell, kCell, memory, 0, icon * kCell, SRCINVERT);
      // The bitmaps must be out of the device context before they are deleted, as GDI does not
      // delete a selected one.
      SelectObject(memory, old);
      DeleteDC(memory);
    }
    // Tested one by one, since one bitmap may load while the other fails.
    if (mask) DeleteObject(mask);
    if (image) DeleteObject(image);
  }
  // Drawn last, because filling the background covers an earlier focus mark. Besides explicit
  // focus changes, a redraw of the focused item therefore has to mark it again.
  const bool focus = item->itemID == static_cast<UINT>(-1) || (item->itemAction & ODA_FOCUS) ||
                     ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem);
  if (focus) Ui_DrawItemFocus(item, 0);
}

// ---- the dialog procedures ----

INT_PTR CALLBACK EasySet_SaveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  // The model hook comes first and can end the handling of any message with its own result.
  if (Tab_RunModelHook(SaveTemplateOf(dialog), dialog, message, wParam, lParam, &result))
    return result;
  UiKit_CommonDlgHook(dialog, message, wParam, lParam);
  if (AnswerHelp(message, wParam, lParam, kSaveHelpTable)) return 0;
  switch (message) {
    case WM_INITDIALOG:
      SaveInit(dialog, lParam);
      return TRUE;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure && measure->CtlID == EASYSET_DLG_ICONS) {
        // Windows sends this for a fixed-height owner-drawn combo before WM_INITDIALOG, so nothing
        // set up by SaveInit may be used here.
        measure->itemHeight = kCell + 2;
        return TRUE;
      }
      return FALSE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlID == EASYSET_DLG_ICONS) {
        EasySet_DrawIconItem(dialog, item);
        return TRUE;
      }
      if (item && item->CtlID == kSaveStop) {
        UiKit_PlaceStopIcon(dialog, kSaveStop, item, UiKit_GetStopIconTable());
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      const void* context = ContextOf(dialog);
      // The right is looked up only for the three commands that use it, which spares a printer
      // query on each keystroke in the edit fields. SaveOk makes its own query.
      const bool admin = id == EASYSET_DLG_SELECT_ALL || id == EASYSET_DLG_DEFAULT ||
                                 id == EASYSET_DLG_FIRST_FLAG + SETFILE_RESTORE_WATERMARKS
                             ? MayAdminister(context)
                             : false;
      // Has to precede the BN_CLICKED test, which would discard edit notifications.
      if (code == EN_UPDATE && (id == EASYSET_DLG_NAME || id == EASYSET_DLG_COMMENT)) {
        UiKit_OnEditFieldUpdate(dialog, context, id, FALSE, 0, 0,
                                id == EASYSET_DLG_NAME ? kNameChars : kCommentChars);
        return TRUE;
      }
      // Enter and Esc pass this test too, since the dialog manager sends IDOK and IDCANCEL with a
      // high word of 0.
      if (code != BN_CLICKED) return FALSE;
      switch (id) {
        case IDOK:
          SaveOk(dialog);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case 9:
          Ui_ShowHelp(dialog, HELP_CONTEXT,
                      SaveTemplateOf(dialog) == kSaveTemplate2 ? kSave2Help : kSaveHelp);
          return TRUE;
        case EASYSET_DLG_ICON_BOX:
          // Unticking disables the combo but leaves its selection, so ticking again brings back
          // the same icon.
          Ui_EnableControl(dialog, EASYSET_DLG_ICONS, Checked(dialog, EASYSET_DLG_ICON_BOX));
          return TRUE;
        case EASYSET_DLG_SELECT_ALL:
          SelectAllFlags(dialog, admin);
          return TRUE;
        case EASYSET_DLG_DEFAULT:
          DefaultFlags(dialog, admin);
          return TRUE;
        case EASYSET_DLG_FIRST_FLAG + SETFILE_RESTORE_WATERMARKS:
          FollowWatermarkBox(dialog, admin);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_DESTROY:
      if (HWND tool = ToolOf(dialog)) DestroyWindow(tool);
      return FALSE;
    default:
      return FALSE;
  }
}

// Edits the flag array named by its parameter and writes to it only on OK. The parameter structure
// and the array belong to the caller and must live until the dialog ends. With no array, the boxes
// open clear and OK stores nothing.
INT_PTR CALLBACK EasySet_OptionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  if (Tab_RunModelHook(kOptionTemplate, dialog, message, wParam, lParam, &result)) return result;
  if (AnswerHelp(message, wParam, lParam, kOptionHelpTable)) return 0;
  // Null until WM_INITDIALOG has stored the pointer, hence the null tests on it below.
  const auto* param =
      reinterpret_cast<const Ui_EasySetOptionParam*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      // The value read above predates the store, so it is replaced for the rest of this message.
      param = reinterpret_cast<const Ui_EasySetOptionParam*>(lParam);
      ReplaceDlgDispStringCmnItem(dialog, TableOf("Property_0"), kOptionTemplate, 0);
      if (const Cfg_DispStringRow* own = TableOf("Dlg_EasySetOpt"))
        ReplaceDlgDispString(dialog, own);
      const BYTE none[SETFILE_RESTORE_FLAG_COUNT] = {};
      PrepareFlags(dialog, param && param->pRestoreFlags ? param->pRestoreFlags : none,
                   param && MayAdminister(param->pPageContext));
      return TRUE;
    }
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      const bool admin = param && MayAdminister(param->pPageContext);
      switch (LOWORD(wParam)) {
        case IDOK:
          // Writes straight into the caller's array; Cancel leaves it as it was. Flags without a
          // box of their own keep their values.
          if (param && param->pRestoreFlags) ReadFlags(dialog, param->pRestoreFlags, admin);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case 9:
          Ui_ShowHelp(dialog, HELP_CONTEXT, kOptionHelp);
          return TRUE;
        case EASYSET_DLG_DEFAULT:
          DefaultFlags(dialog, admin);
          Ui_FocusControl(dialog, EASYSET_DLG_DEFAULT);
          return TRUE;
        case EASYSET_DLG_SELECT_ALL:
          SelectAllFlags(dialog, admin);
          return TRUE;
        case EASYSET_DLG_FIRST_FLAG + SETFILE_RESTORE_WATERMARKS:
          FollowWatermarkBox(dialog, admin);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}
