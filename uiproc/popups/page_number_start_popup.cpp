// The "Page Number Setting" popup (2551): how the page number stamp is
// written (format, chapter number, start number, font and size) with a
// preview of the number and of the chapter pages of the layout. The Date /
// Time / Page Edit popup opens it and hands over the start-number limits.
#include <cstring>

#include "common/decimal_text.h"
#include "common/device_config_record.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/stamp_popups.h"

namespace {

// Edits the page number stamp directly in the private settings while the popup is open. Prepare
// copies the settings into g_popup.Backup before it fills the controls, and Cancel in Own copies
// them back. Own sends list and edit changes to the Change functions, which store the value, run
// the constraint pass, take the value back on a refusal and refresh the previews. OkCheck reads
// the controls again, since input out of range stays on screen without being stored. Before the
// dialog starts, the start number's texts are borrowed from the opener's string table.
constexpr int kTemplate = POP_PNS_TEMPLATE;
constexpr int kFormat = POP_PNS_FORMAT;
constexpr int kChapter = POP_PNS_CHAPTER;
constexpr int kChapterSpin = POP_PNS_CHAPTER_SPIN;
constexpr int kChapterRange = POP_PNS_CHAPTER_RANGE;
constexpr int kStart = POP_DTP_START_NUMBER;
constexpr int kStartSpin = POP_DTP_START_NUMBER_SPIN;
constexpr int kStartRange = POP_DTP_START_NUMBER_RANGE;
constexpr int kFont = POP_PNS_FONT;
constexpr int kFontSize = POP_PNS_FONT_SIZE;
constexpr int kPreview = POP_PNS_PREVIEW;
constexpr int kChapterPreview = POP_PNS_CHAPTER_PREVIEW;
constexpr int32_t kChapterMin = 1;
constexpr int32_t kChapterMax = 100;
// One-shot bit of dwPopupModeBits: when it is set, ChangeStart skips the constraint pass and
// clears the bit, so the next change is checked again.
constexpr DWORD kEditGuard = 0x80;

// Pairs of control id and help number up to the 0, 0; behind them the ids that ApplyLockList
// disables, closed by one more 0.
const int32_t kHelpTable[] = {2552, 4562, 2553, 4562, 2554, 4564, 2555, 4564, 2556, 4564, 2557,
                              4564, 1606, 4566, 2241, 4566, 1378, 4566, 1392, 4566, 2625, 4570,
                              2626, 4570, 2627, 4571, 2628, 4571, 2559, 4568, 2560, 4568, 2561,
                              4569, 2562, 4569, 1032, POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              2552, 2553, 2554, 2555, 2556, 2557, 1606, 2241, 1378, 1392, 2625,
                              2626, 2627, 2628, 2559, 2560, 2561, 2562, 1032, 0};

struct PopupState {
  OEMDEV Backup;
  HWND Hints;
};
PopupState g_popup;

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

const Cfg_DeviceConfig* Config() {
  return Ui_GetDeviceConfig();
}
// Any value but 0 shows the chapter controls, whereas FontShown and SizeShown ask for exactly 1;
// without a configuration all three are false.
bool ChapterShown() {
  return Config() && Config()->DPE_PN_ChapterNum != 0;
}
bool FontShown() {
  return Config() && Config()->DPE_PN_Font == 1;
}
bool SizeShown() {
  return Config() && Config()->DPE_PN_FontSize == 1;
}

void Limits(int32_t* minimum, int32_t* maximum) {
  StampDlg_HandedOverLimits(minimum, maximum);
}

void ApplyLockList(HWND popup, const void* context) {
  if (Ui_CanChangeSettings(context)) return;
  for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
    Ui_EnableControl(popup, *id, FALSE);
}

void Preview(HWND popup, const void* context) {
  Ui_ShowPageNumberText(popup, context, kPreview);
}

// Shows the chapter pages unless the configuration or a lock on the chapter number rules them out.
// The change handlers call it after their constraint pass, so that the preview follows the lock as
// it stands then.
void ChapterPreview(HWND popup, const void* context) {
  const OEMDEV* s = Settings(context);
  const BOOL on = ChapterShown() && !Cst_IsControlLocked(kTemplate, kChapter, Cst_GetItems());
  Ui_EnableControl(popup, 2561, on);
  Ui_EnableControl(popup, kChapterPreview, on);
  if (on && s) {
    WCHAR pages[512] = {};
    // Takes the first 511 characters of szChapterPage and leaves the zeroed last one as
    // terminator; the field must be at least that long.
    std::memcpy(pages, s->szChapterPage, sizeof pages - sizeof(WCHAR));
    SetDlgItemTextW(popup, kChapterPreview, pages);
  } else {
    SetDlgItemTextW(popup, kChapterPreview, u"");
  }
}

void SelectAll(HWND popup, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  Pop_SelectOptionValue(popup, kFormat, s->DateTimePageNo.bPN_PageNumFormat);
  Pop_SelectOptionValue(popup, kFont, s->DateTimePageNo.nPN_Font);
  Pop_SelectOptionValue(popup, kFontSize, s->DateTimePageNo.nPN_FontSize);
  SetDlgItemInt(popup, kChapter, static_cast<UINT>(s->DateTimePageNo.nPN_ChapterNum), TRUE);
  SetDlgItemInt(popup, kStart, static_cast<UINT>(s->DateTimePageNo.nPN_StartNum), TRUE);
}

void Prepare(HWND popup, const void* context) {
  g_popup.Hints = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  // Must come before SelectAll: filling the edit fields can send EN_CHANGE, and the handlers then
  // write to the settings. Taken after the opening constraint pass, the copy holds what that pass
  // left, and Cancel returns to that.
  if (const OEMDEV* s = Settings(context)) std::memcpy(&g_popup.Backup, s, sizeof(OEMDEV));
  int32_t minimum = 0, maximum = 0;
  Limits(&minimum, &maximum);
  Ui_LimitText(popup, kChapter, 3);
  Ui_UpDownSetBase(popup, kChapterSpin, 10);
  Ui_UpDownSetRange(popup, kChapterSpin, kChapterMax, kChapterMin);
  Ui_FormatControlText(popup, kChapterRange, kChapterMin, kChapterMax);
  Ui_LimitText(popup, kStart, 5);
  Ui_UpDownSetBase(popup, kStartSpin, 10);
  Ui_UpDownSetRange(popup, kStartSpin, maximum, minimum);
  Ui_FormatControlText(popup, kStartRange, minimum, maximum);
  const bool kind3 = Config() && Config()->DateTimePage_DlgType == 3;
  Pop_FillBuiltinList(popup, kFormat, "DPE_PN_PageNumFormat", kind3 ? 0 : 1);
  Pop_FillBuiltinList(popup, kFont, "DPE_PN_Font");
  Pop_FillBuiltinList(popup, kFontSize, "DPE_PN_FontSize");
  SelectAll(popup, context);
  Preview(popup, context);
  ChapterPreview(popup, context);
  // Has to follow ChapterPreview, which may enable control 2561. That id is in the lock list, so
  // the other order could leave it enabled for a user who may not change settings.
  ApplyLockList(popup, context);
  // Hidden controls have been filled all the same. OkCheck asks the same three functions and
  // doesn't store the chapter, font or size when its control is hidden.
  if (!ChapterShown())
    for (int id : {2554, 2555, 2556, 2557, 2558, 2561, 2562, 2563})
      Ui_ShowControl(popup, id, FALSE);
  if (!FontShown())
    for (int id : {2625, kFont}) Ui_ShowControl(popup, id, FALSE);
  if (!SizeShown())
    for (int id : {2627, kFontSize}) Ui_ShowControl(popup, id, FALSE);
}

// An id other than format or font gets the font size byte, so callers must pass one of the three
// lists, as Own does.
BYTE* ListField(OEMDEV* s, int id) {
  switch (id) {
    case kFormat:
      return &s->DateTimePageNo.bPN_PageNumFormat;
    case kFont:
      return &s->DateTimePageNo.nPN_Font;
    default:
      return &s->DateTimePageNo.nPN_FontSize;
  }
}

// Stores the choice before the constraint pass so that the pass judges the new setting; on a
// refusal both the byte and the list go back to the old value. With no settings or nothing
// selected, nothing changes.
INT_PTR ChangeList(HWND popup, const void* context, int id) {
  OEMDEV* s = Settings(context);
  int32_t value = 0;
  if (!s || !Pop_SelectedOptionValue(popup, id, &value)) return 1;
  BYTE* field = ListField(s, id);
  const BYTE old = *field;
  *field = static_cast<BYTE>(value);
  if (Tab_IsRefusal(DoConstraints(0, popup, nullptr, id, -1, 0))) {
    *field = old;
    Pop_SelectOptionValue(popup, id, old);
  }
  if (id == kFormat) Preview(popup, context);
  ChapterPreview(popup, context);
  return 1;
}

// Runs while the user types. Typing 250 stores 2, then 25; 250 is above 100 and isn't stored, so
// the setting stays 25 while the field shows 250, and OkCheck refuses it.
INT_PTR ChangeChapter(HWND popup, const void* context) {
  OEMDEV* s = Settings(context);
  BOOL ok = FALSE;
  const int value = static_cast<int>(GetDlgItemInt(popup, kChapter, &ok, TRUE));
  if (!s || !ok || value < kChapterMin || value > kChapterMax) return 1;
  const LONG old = s->DateTimePageNo.nPN_ChapterNum;
  s->DateTimePageNo.nPN_ChapterNum = value;
  if (Tab_IsRefusal(DoConstraints(0, popup, nullptr, kChapter, -1, 0))) {
    s->DateTimePageNo.nPN_ChapterNum = old;
    SetDlgItemInt(popup, kChapter, static_cast<UINT>(old), TRUE);
  }
  Preview(popup, context);
  ChapterPreview(popup, context);
  return 1;
}

INT_PTR ChangeStart(HWND popup, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  const LONG old = s->DateTimePageNo.nPN_StartNum;
  WCHAR text[16] = {};
  GetDlgItemTextW(popup, kStart, text, 16);
  StampDlg_KeepDigits(popup, kStart, text);
  int32_t minimum = 0, maximum = 0;
  Limits(&minimum, &maximum);
  BOOL ok = FALSE;
  const UINT value = GetDlgItemInt(popup, kStart, &ok, FALSE);
  // Compared in 64 bits so that a large unsigned number can't turn negative: 4294967295 stays
  // above the maximum and doesn't become -1. A number outside the limits isn't stored, yet the
  // constraint pass below still runs unless the guard bit is set.
  if (ok && static_cast<int64_t>(value) >= minimum && static_cast<int64_t>(value) <= maximum)
    s->DateTimePageNo.nPN_StartNum = static_cast<LONG>(value);
  Ui_PageState* state = Ui_GetPageState(context);
  if (state && (state->dwPopupModeBits & kEditGuard)) {
    state->dwPopupModeBits &= ~kEditGuard;
  } else if (Tab_IsRefusal(
                 Cst_RunConstraints(0, popup, g_popup.Hints, kStart, -1, 0, kStartSpin))) {
    s->DateTimePageNo.nPN_StartNum = old;
    SetDlgItemInt(popup, kStart, static_cast<UINT>(old), TRUE);
  }
  Preview(popup, context);
  ChapterPreview(popup, context);
  return 1;
}

BOOL RefuseAt(HWND popup, int id) {
  Ui_FocusControl(popup, id);
  SetWindowLongPtrW(popup, DWLP_MSGRESULT, 1);
  return FALSE;
}

// Checks in the order format, chapter, start number, font, size and stores each value as soon as
// it passes. A refusal at a later field therefore leaves the earlier ones stored; Cancel still
// undoes them from the backup.
BOOL OkCheck(HWND popup, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return TRUE;
  int32_t value = 0;
  if (!Pop_SelectedOptionValue(popup, kFormat, &value)) return RefuseAt(popup, kFormat);
  s->DateTimePageNo.bPN_PageNumFormat = static_cast<BYTE>(value);
  BOOL ok = FALSE;
  if (ChapterShown()) {
    // An empty field makes ok FALSE and is refused like a number out of range; the start number
    // below is treated the same way.
    const int chapter = static_cast<int>(GetDlgItemInt(popup, kChapter, &ok, TRUE));
    if (!ok || chapter < kChapterMin || chapter > kChapterMax) {
      Ui_MessageBoxPool(popup, 1, 2, POP_PNS_CHAPTER_SLOT, MB_ICONWARNING, kChapterMin,
                        kChapterMax);
      return RefuseAt(popup, kChapter);
    }
    s->DateTimePageNo.nPN_ChapterNum = chapter;
  }
  int32_t minimum = 0, maximum = 0;
  Limits(&minimum, &maximum);
  const int start = static_cast<int>(GetDlgItemInt(popup, kStart, &ok, TRUE));
  if (!ok || start < minimum || start > maximum) {
    Ui_MessageBoxPool(popup, 1, 2, POP_DTP_START_NUMBER_SLOT, MB_ICONWARNING,
                      UiKit_GetPageNumStartNumMin(), UiKit_GetPageNumStartNumMax());
    return RefuseAt(popup, kStart);
  }
  s->DateTimePageNo.nPN_StartNum = start;
  if (FontShown()) {
    if (!Pop_SelectedOptionValue(popup, kFont, &value)) return RefuseAt(popup, kFont);
    s->DateTimePageNo.nPN_Font = static_cast<BYTE>(value);
  }
  if (SizeShown()) {
    if (!Pop_SelectedOptionValue(popup, kFontSize, &value)) return RefuseAt(popup, kFontSize);
    s->DateTimePageNo.nPN_FontSize = static_cast<BYTE>(value);
  }
  return TRUE;
}

// Resets the five fields this popup edits and leaves the rest of the settings alone. Without
// defaults the current values are shown again.
INT_PTR Default(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* s = Settings(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (s && d) {
    s->DateTimePageNo.bPN_PageNumFormat = d->DateTimePageNo.bPN_PageNumFormat;
    s->DateTimePageNo.nPN_ChapterNum = d->DateTimePageNo.nPN_ChapterNum;
    s->DateTimePageNo.nPN_StartNum = d->DateTimePageNo.nPN_StartNum;
    s->DateTimePageNo.nPN_Font = d->DateTimePageNo.nPN_Font;
    s->DateTimePageNo.nPN_FontSize = d->DateTimePageNo.nPN_FontSize;
  }
  SelectAll(popup, context);
  Preview(popup, context);
  ChapterPreview(popup, context);
  return 1;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  if (message == WM_DESTROY) {
    g_popup.Hints = nullptr;
    return 0;
  }
  // Answered without needing a context, since owner-drawn controls of a dialog can send
  // WM_MEASUREITEM before WM_INITDIALOG. A null lParam gives id 0, so the casts further down are
  // reached just with a real structure.
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
    const UINT id = message == WM_DRAWITEM
                        ? (lParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlID : 0)
                        : (lParam ? reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID : 0);
    if (message == WM_DRAWITEM && (id == 2558 || id == 2563)) {
      *handled = TRUE;
      UiKit_PlaceStopIcon(popup, static_cast<int>(id),
                          reinterpret_cast<const DRAWITEMSTRUCT*>(lParam),
                          UiKit_GetStopIconTable());
      return 1;
    }
    if (id != kFormat) return 0;
    *handled = TRUE;
    if (message == WM_DRAWITEM)
      Pop_DrawIconButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    else
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = POP_ITEM_HEIGHT;
    return 1;
  }
  if (message != WM_COMMAND || !context) return 0;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  // The message counts as handled from here on; a command that matches no branch resets the flag
  // at the end, which leaves it to Pop_RunPopup.
  if (code == CBN_SELENDOK && (id == kFormat || id == kFont || id == kFontSize))
    return ChangeList(popup, context, id);
  if (id == kChapter && code == EN_CHANGE) return ChangeChapter(popup, context);
  if (id == kStart && code == EN_CHANGE) return ChangeStart(popup, context);
  if (code == BN_CLICKED && id == IDCANCEL) {
    if (OEMDEV* s = Settings(context)) std::memcpy(s, &g_popup.Backup, sizeof(OEMDEV));
    EndDialog(popup, IDCANCEL);
    return 1;
  }
  if (code == BN_CLICKED && id == POP_ID_DEFAULT) return Default(popup, context);
  *handled = FALSE;
  return 0;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_PageNumStartNum";
  d.HelpContext = 4560;
  // The common backup and disable list are switched off because Prepare makes its own copy and
  // ApplyLockList disables the controls.
  d.Flags = POP_NO_BACKUP | POP_NO_DISABLE_LIST;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

// Overwrites the rows of this popup's table in place, so the wording stays until the next opening.
// Kind 3 picks the second Date / Time / Page Edit table, any other kind the first. A key missing
// from the opener's table leaves the row's text as it is.
void StampDlg_BorrowStartNumberTexts(int32_t kind) {
  const Ui_DispStringTable* own = Ui_FindDispStringTable("Dlg_PageNumStartNum", 0);
  // The Date / Time / Page Edit tables in catalogue order: 2055, then 223.
  const Ui_DispStringTable* opener =
      Ui_FindDispStringTable("Dlg_DateTimePageEdit", kind == 3 ? 1 : 0);
  if (!own || !opener) return;
  for (const char* key : {"DPE_PageNumStartNum", "DPE_PageNumStartNumRange"})
    for (Cfg_DispStringRow* row = own->Rows; row && row->ControlIds[0]; ++row) {
      // The comparison is bounded by the size of Key, so a key that fills its array without a
      // terminator isn't read past its end.
      if (std::strncmp(row->Key, key, sizeof row->Key) != 0) continue;
      for (const Cfg_DispStringRow* from = opener->Rows; from && from->ControlIds[0]; ++from)
        if (std::strncmp(from->Key, key, sizeof from->Key) == 0) {
          std::memcpy(row->Text, from->Text, sizeof row->Text);
          break;
        }
    }
}

INT_PTR CALLBACK StampDlg_PageNumStartNumDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  // Both popups label the start number alike: the texts of the opener's
  // table before this popup's table is applied.
  if (message == WM_INITDIALOG) {
    // Without a configuration the kind is 1, which picks the first table.
    const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
    StampDlg_BorrowStartNumberTexts(c ? c->DateTimePage_DlgType : 1);
  }
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
