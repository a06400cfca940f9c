// The Numbering popup: the number stamped on each copy of a job, counted
// up from a start number. Template 193 sets type, pages, density and start
// of the Stamp page's numbering; template 224 (kind-3 models, opened from
// the Date / Time / Page Edit popup) sets the style, start and font size of
// the date stamp's numbering. It keeps its own backup: the opener's may
// belong to the popup it was opened from.
#include <cstddef>
#include <cstring>

#include "common/decimal_text.h"
#include "common/device_config_record.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/stamp_popups.h"

namespace {

constexpr int kType = POP_NUM_TYPE;
constexpr int kPages = POP_NUM_PAGES;
constexpr int kColor = POP_NUM_COLOR;
constexpr int kDensity = POP_NUM_DENSITY;
constexpr int kStyle = POP_NUM_STYLE;
constexpr int kFontSize = POP_NUM_FONT_SIZE;
constexpr int kStart = POP_NUM_START;
constexpr int kSpin = POP_NUM_START_SPIN;
constexpr int kRange = POP_NUM_START_RANGE;
// String pool slot of the message OkCheck shows, with both limits, when the start number is
// refused.
constexpr int kStartNumberSlot = 98;

// Two lists in one array: pairs of control and help id up to the 0, 0 pair, then the controls to
// disable, ended by a single 0. Pop_DisableList is given the start of the array, so the zero pair
// must stay between them. The second list is the same in both tables and names controls of both
// templates.
const int32_t kHelp193[] = {1705, 5440, 1706, 5440, 1710, 5420, 1708, 5420, 1717, 5450, 1039, 5450,
                            1712, 5430, 1714, 5430, 1715, 5430, 1716, 5430, 1032, POP_HELP_DEFAULT,
                            1015, -1, 1016, -1, 1069, -1, 0, 0,
                            // may not change settings
                            1705, 1706, 1710, 1708, 1717, 1039, 2341, 2342, 1712, 1714, 1715, 1716,
                            1579, 2613, 2614, 2619, 2620, 1032, 0};
const int32_t kHelp224[] = {224, 5442, 2613, 5443, 2614, 5443, 1712, 5540, 1714, 5540, 1715, 5540,
                            1716, 5540, 2619, 5444, 2620, 5444, 1032, POP_HELP_DEFAULT, 1015, -1,
                            1016, -1, 1069, -1, 0, 0,
                            // may not change settings
                            1705, 1706, 1710, 1708, 1717, 1039, 2341, 2342, 1712, 1714, 1715, 1716,
                            1579, 2613, 2614, 2619, 2620, 1032, 0};

struct PopupState {
  OEMDEV Backup;
};
// One backup for the whole module, overwritten by each Prepare, so two of these popups cannot be
// open at once.
PopupState g_popup;

// May be null; the callers test it before use.
OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// The style list serves as the mark of template 224. Start field, help table and checks are chosen
// by it, so template 193 must not get a control with that id.
bool IsStyled(HWND popup) {
  return GetDlgItem(popup, kStyle) != nullptr;
}

int TemplateOf(HWND popup) {
  return IsStyled(popup) ? POP_NUMBERING2_TEMPLATE : POP_NUMBERING_TEMPLATE;
}

const int32_t* HelpOf(HWND popup) {
  return IsStyled(popup) ? kHelp224 : kHelp193;
}

// Takes a pointer to the config member to test. A missing config and values other than 1 count as
// off.
bool Enabled(int32_t Cfg_DeviceConfig::*field) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->*field == 1;
}

// Does nothing for a user who may change settings. The handlers call it as their last enabling
// step, after the constraint pass and the reselection, so that a control enabled by those is
// greyed again.
void ApplyLockList(HWND popup, const void* context) {
  if (Ui_CanChangeSettings(context)) return;
  for (const int32_t* id = Pop_DisableList(HelpOf(popup)); *id; ++id)
    Ui_EnableControl(popup, *id, FALSE);
}

// The start number of the template's record: the Stamp page's numbering
// on 193, the date stamp's on 224.
// (The settings are packed: the field is reached through its offset.)
uint32_t StartField(HWND popup) {
  // The same offset serves the current and the default settings, which lets Default compare and
  // copy the field without knowing the template.
  return static_cast<uint32_t>(IsStyled(popup) ? offsetof(OEMDEV, DateTimePageNo) +
                                                     offsetof(OemDev_DateTimePageNo, nNM_StartNum)
                                               : offsetof(OEMDEV, nNumberingStartNum));
}

void ShowStartNumber(HWND popup, const void* context) {
  if (OEMDEV* s = Settings(context))
    Ui_UpDownSetPos(popup, kSpin, Pop_GetField(s, StartField(popup), 2));
}

// The number of the edit within the limits is stored (1); else 0.
int ReadStartNumber(HWND popup, const void* context) {
  // OkCheck is the one caller, so a typed number stays in the edit until OK. A refused number
  // leaves the stored one as it was.
  OEMDEV* s = Settings(context);
  BOOL ok = FALSE;
  // Read as unsigned: an empty edit, a minus sign or a number too large for a UINT clears ok.
  const UINT value = GetDlgItemInt(popup, kStart, &ok, FALSE);
  if (!s || !ok) return 0;
  const int32_t minimum = UiKit_GetNmeStartNumberMin();
  const int32_t maximum = UiKit_GetNmeStartNumberMax();
  // Compared in 64 bits because the value is unsigned and the limits are signed. 4000000000 stays
  // above the maximum, whereas cast to int32_t it would turn negative.
  if (static_cast<int64_t>(value) < minimum || static_cast<int64_t>(value) > maximum) return 0;
  Pop_SetField(s, StartField(popup), 2, static_cast<int32_t>(value));
  return 1;
}

// Brings the controls in line with the settings. One sequence serves both templates, because
// SelectValue skips a list the template lacks.
void SelectAll(HWND popup, const void* context) {
  Pop_NumberingSelectType(popup, context);
  Pop_NumberingSelectPrintPage(popup, context);
  Pop_NumberingSelectColor(popup, context);
  ShowStartNumber(popup, context);
  Pop_NumberingSelectDensity(popup, context);
  Pop_NumberingSelectStyle(popup, context);
  Pop_NumberingSelectFontSize(popup, context);
}

// The density rows come from the loaded device config, not from the built-in catalogue as for the
// other lists. Without a config the list stays empty.
void FillDensity(HWND popup) {
  if (!GetDlgItem(popup, kDensity)) return;
  Ui_ComboResetContent(popup, kDensity);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  for (const Cfg_TextRow* row = config ? config->NME_Density : nullptr; row && row->Head.Keyword[0];
       ++row) {
    const auto at = static_cast<int>(Ui_ComboAddString(popup, kDensity, 0, row->Text));
    // The item holds a pointer to the row, not a copy, so the config must outlive the list.
    Ui_ComboSetItemData(popup, kDensity, at, reinterpret_cast<LPARAM>(row));
  }
}

// The order matters: back up, set the limits, fill the lists, run the constraints, then select,
// because a value can only be selected in a filled list. Locking follows once the controls have
// their state.
void Prepare(HWND popup, const void* context) {
  // Taken before the constraint pass, so that Cancel also undoes whatever that pass changes in the
  // settings.
  if (const OEMDEV* s = Settings(context)) std::memcpy(&g_popup.Backup, s, sizeof(OEMDEV));
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  const int32_t minimum = UiKit_GetNmeStartNumberMin();
  const int32_t maximum = UiKit_GetNmeStartNumberMax();
  Ui_LimitText(popup, kStart, Ui_GetMaxDigitCount(minimum, maximum));
  Ui_UpDownSetBase(popup, kSpin, 10);
  // The maximum goes first here, the other way round from the range text below.
  Ui_UpDownSetRange(popup, kSpin, maximum, minimum);
  Ui_FormatControlText(popup, kRange, minimum, maximum);
  if (GetDlgItem(popup, kType)) Pop_FillBuiltinList(popup, kType, "NME_Type");
  if (GetDlgItem(popup, kPages)) Pop_FillBuiltinList(popup, kPages, "NME_PagetoPrint");
  if (GetDlgItem(popup, kColor)) Pop_FillBuiltinList(popup, kColor, "HF_Color");
  FillDensity(popup);
  if (GetDlgItem(popup, kStyle)) Pop_FillBuiltinList(popup, kStyle, "NME2_Style");
  if (GetDlgItem(popup, kFontSize)) Pop_FillBuiltinList(popup, kFontSize, "NME2_FontSize");
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  DispHintControl(popup, context, TemplateOf(popup));
  SelectAll(popup, context);
  ApplyLockList(popup, context);
  // Template 193 hides what the model does not offer, each list together with its label and stop
  // icon. The colour group is hidden on every model. Hidden lists are still filled and selected,
  // and OkCheck still reads type and density from them.
  if (!IsStyled(popup)) {
    if (!Enabled(&Cfg_DeviceConfig::NumberDlg_Type))
      for (int id : {1705, kType, 2539}) Ui_ShowControl(popup, id, FALSE);
    for (int id : {1717, kColor, 2542}) Ui_ShowControl(popup, id, FALSE);
    // The density group depends on NumberDlg_Color; there is no separate switch for it here.
    if (!Enabled(&Cfg_DeviceConfig::NumberDlg_Color))
      for (int id : {2341, kDensity, 2543}) Ui_ShowControl(popup, id, FALSE);
  }
}

// A list change: stored, checked, taken back when refused.
INT_PTR ChangeList(HWND popup, const void* context, int id) {
  // The choice is written to the settings first, because the constraint pass gets no value, only
  // the id of the changed control. A refusal puts back the five list fields from the copy and
  // reselects, so that the lists show the old values again.
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  const OEMDEV before = *s;
  switch (id) {
    case kType:
      Pop_NumberingGetType(popup, context);
      break;
    case kPages:
      Pop_NumberingGetPrintPage(popup, context);
      break;
    case kDensity:
      Pop_NumberingGetDensity(popup, context);
      break;
    case kStyle:
      Pop_NumberingGetStyle(popup, context);
      break;
    case kFontSize:
      Pop_NumberingGetFontSize(popup, context);
      break;
  }
  if (Tab_IsRefusal(DoConstraints(0, popup, nullptr, id, -1, 0))) {
    s->nNumberingType = before.nNumberingType;
    s->nNumberingMode = before.nNumberingMode;
    s->nNumberingDensity = before.nNumberingDensity;
    s->DateTimePageNo.nNM_Style = before.DateTimePageNo.nNM_Style;
    s->DateTimePageNo.nNM_FontSize = before.DateTimePageNo.nNM_FontSize;
    SelectAll(popup, context);
  }
  ApplyLockList(popup, context);
  return 1;
}

// Checks the settings when the focus leaves the start edit; the typed number itself is not stored
// here. On result 100 the focus returns to the edit and the hints are left as they are.
INT_PTR StartKillFocus(HWND popup, const void* context) {
  if (DoConstraints(0, popup, nullptr, kStart, -1, 0) == 100) {
    Ui_FocusControl(popup, kStart);
    SetWindowLongPtrW(popup, DWLP_MSGRESULT, 1);
    return 1;
  }
  DispHintControl(popup, context, TemplateOf(popup));
  return 1;
}

// Resets the list values of both templates whichever one is open, but the start number only of the
// open one. The colour is left alone.
INT_PTR Default(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* s = Settings(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!s || !d) return 1;
  bool changed = false;
  // Copies only what differs and remembers that something did, so the constraint pass and the
  // hints are skipped when the settings already had their defaults.
  auto copy = [&](auto& to, const auto& from) {
    if (to != from) {
      to = from;
      changed = true;
    }
  };
  copy(s->nNumberingType, d->nNumberingType);
  copy(s->nNumberingDensity, d->nNumberingDensity);
  copy(s->nNumberingMode, d->nNumberingMode);
  if (Pop_GetField(s, StartField(popup), 2) != Pop_GetField(d, StartField(popup), 2)) {
    Pop_SetField(s, StartField(popup), 2, Pop_GetField(d, StartField(popup), 2));
    changed = true;
  }
  copy(s->DateTimePageNo.nNM_Style, d->DateTimePageNo.nNM_Style);
  copy(s->DateTimePageNo.nNM_FontSize, d->DateTimePageNo.nNM_FontSize);
  // Runs even when nothing was changed: the edit may show a typed number that was not yet stored,
  // and this brings the stored one back.
  SelectAll(popup, context);
  if (changed) {
    DoConstraints(0, popup, nullptr, 0, -1, 0);
    DispHintControl(popup, context, TemplateOf(popup));
  }
  ApplyLockList(popup, context);
  return 1;
}

// Returns FALSE so that OkCheck can refuse and leave in one statement, with the focus on the
// control at fault.
BOOL RefuseAt(HWND popup, int id) {
  Ui_FocusControl(popup, id);
  SetWindowLongPtrW(popup, DWLP_MSGRESULT, 1);
  return FALSE;
}

// Checks and stores in one go, stopping at the first control without a usable value. Values before
// that one are already in the settings then; a later Cancel takes them back through the backup.
// Template 193 is checked in the order type, density, pages, start; 224 in the order start, style,
// font size.
BOOL OkCheck(HWND popup, const void* context) {
  if (!IsStyled(popup)) {
    if (!Pop_NumberingGetType(popup, context)) return RefuseAt(popup, kType);
    if (!Pop_NumberingGetDensity(popup, context)) return RefuseAt(popup, kDensity);
    if (!Pop_NumberingGetPrintPage(popup, context)) return RefuseAt(popup, kPages);
  }
  if (!ReadStartNumber(popup, context)) {
    Ui_MessageBoxPool(popup, 1, 2, kStartNumberSlot, MB_ICONWARNING, UiKit_GetNmeStartNumberMin(),
                      UiKit_GetNmeStartNumberMax());
    return RefuseAt(popup, kStart);
  }
  if (IsStyled(popup)) {
    if (!Pop_NumberingGetStyle(popup, context)) return RefuseAt(popup, kStyle);
    if (!Pop_NumberingGetFontSize(popup, context)) return RefuseAt(popup, kFontSize);
  }
  return TRUE;
}

// The popup's own messages, ahead of the shared pattern. handled tells the pattern whether the
// message was answered; a return of 0 with handled untouched or FALSE leaves it to the pattern.
// Drawing and measuring need no context and so come before the test for one.
INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!item) return 0;
    const int id = static_cast<int>(item->CtlID);
    // The stop icons are placed from the same table whose rectangles Prepare stored.
    if (id == 2539 || id == 2540 || id == 2541 || id == 2542 || id == 2543) {
      *handled = TRUE;
      UiKit_PlaceStopIcon(popup, id, item, UiKit_GetStopIconTable());
      return 1;
    }
    // The four lists drawn here are the ones measured below, so the two conditions must stay
    // alike. Style and font size are in neither.
    if (id == kType || id == kPages || id == kColor || id == kDensity) {
      *handled = TRUE;
      Pop_DrawIconButton(item);
      return 1;
    }
    return 0;
  }
  if (message == WM_MEASUREITEM) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!item) return 0;
    const int id = static_cast<int>(item->CtlID);
    if (id == kType || id == kPages || id == kColor || id == kDensity) {
      *handled = TRUE;
      item->itemHeight = POP_ITEM_HEIGHT;
      return 1;
    }
    return 0;
  }
  // Without a page context there are no settings to work on, so commands are left unanswered.
  if (message != WM_COMMAND || !context) return 0;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  // Sent when the user has settled on an item, so browsing through the open list does not start a
  // constraint pass. The colour list is missing because its group is hidden.
  if (code == CBN_SELENDOK &&
      (id == kType || id == kPages || id == kDensity || id == kStyle || id == kFontSize))
    return ChangeList(popup, context, id);
  if (id == kStart && code == EN_CHANGE) {
    // Holds 15 characters and the terminating zero; longer text is cut by GetDlgItemTextW.
    WCHAR text[16] = {};
    GetDlgItemTextW(popup, kStart, text, 16);
    StampDlg_KeepDigits(popup, kStart, text);
    ApplyLockList(popup, context);
    return 1;
  }
  if (id == kStart && code == EN_KILLFOCUS) return StartKillFocus(popup, context);
  if (code == BN_CLICKED) {
    switch (id) {
      // Esc ends here too: the dialog manager sends IDCANCEL with a code of 0, which equals
      // BN_CLICKED.
      case IDCANCEL:
        // Puts back the whole record, not just the numbering fields, and so also undoes changes
        // that constraint passes made elsewhere in it.
        if (OEMDEV* s = Settings(context)) std::memcpy(s, &g_popup.Backup, sizeof(OEMDEV));
        EndDialog(popup, IDCANCEL);
        return 1;
      case POP_ID_DEFAULT:
        return Default(popup, context);
    }
  }
  *handled = FALSE;
  // Commands not dealt with above, OK among them, go on to the pattern, which is given OkCheck for
  // it.
  return 0;
}

// The two templates differ in their help tables and display strings; the
// rest of the pattern is the same.
Pop_PopupDesc MakeDesc(int templateId) {
  Pop_PopupDesc d = {};
  d.TemplateId = templateId;
  d.HelpTable = templateId == POP_NUMBERING2_TEMPLATE ? kHelp224 : kHelp193;
  d.DispStrings =
      templateId == POP_NUMBERING2_TEMPLATE ? "Dlg_NumberingEdit2" : "Dlg_NumberingEdit";
  d.HelpContext = 5442;
  // Both jobs are done here instead: Prepare and IDCANCEL keep and restore the backup, and
  // ApplyLockList disables the controls.
  d.Flags = POP_NO_BACKUP | POP_NO_DISABLE_LIST;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
// Built once when the module loads and shared by all runs of the popup; what belongs to a single
// run is kept in g_popup.
const Pop_PopupDesc kDesc193 = MakeDesc(POP_NUMBERING_TEMPLATE);
const Pop_PopupDesc kDesc224 = MakeDesc(POP_NUMBERING2_TEMPLATE);

// ---- the shared list routines ----

void SelectValue(HWND dialog, int id, int32_t value) {
  // The test lets callers pass lists that the open template does not have.
  if (GetDlgItem(dialog, id)) Pop_SelectOptionValue(dialog, id, value);
}

// Returns 0 and leaves the field unchanged when the list is missing or has no selected value. Only
// the low byte of the value is kept: 258 (0x102) is stored as 2.
template <typename Field>
int GetValue(HWND dialog, int id, Field* field) {
  int32_t value = 0;
  if (!field || !GetDlgItem(dialog, id) || !Pop_SelectedOptionValue(dialog, id, &value)) return 0;
  *field = static_cast<Field>(value & 0xFF);
  return 1;
}

}  // namespace

// Empties the list first, so it can be called again. Rows end at an empty keyword; when the
// catalogue has none the list stays empty. Each item keeps a pointer to its row, so the rows must
// stay in place while the list is in use.
void Pop_FillBuiltinList(HWND dialog, int listId, LPCSTR listName, int occurrence) {
  Ui_ComboResetContent(dialog, listId);
  const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows(listName, occurrence));
  for (const Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row) {
    const auto at = static_cast<int>(Ui_ComboAddString(dialog, listId, 0, row->Text));
    Ui_ComboSetItemData(dialog, listId, at, reinterpret_cast<LPARAM>(row));
  }
}

// Makes a pair of routines per list, one showing the stored value and one storing the selected
// one. The field argument is an expression on s, the local variable of each generated function, so
// that name must not change. The storing routine returns 0 when there are no settings, which
// OkCheck takes as a refusal.
#define POP_NUMBERING_ROUTINES(Name, id, field)                              \
  void Pop_NumberingSelect##Name(HWND dialog, const void* context) {         \
    if (const OEMDEV* s = Settings(context)) SelectValue(dialog, id, field); \
  }                                                                          \
  int Pop_NumberingGet##Name(HWND dialog, const void* context) {             \
    OEMDEV* s = Settings(context);                                           \
    return s ? GetValue(dialog, id, &(field)) : 0;                           \
  }
// PrintPage is kept in nNumberingMode. Style and FontSize go to the date stamp's record, the
// others to the page numbering fields.
POP_NUMBERING_ROUTINES(Type, kType, s->nNumberingType)
POP_NUMBERING_ROUTINES(PrintPage, kPages, s->nNumberingMode)
POP_NUMBERING_ROUTINES(Color, kColor, s->nNumberingColor)
POP_NUMBERING_ROUTINES(Density, kDensity, s->nNumberingDensity)
POP_NUMBERING_ROUTINES(Style, kStyle, s->DateTimePageNo.nNM_Style)
POP_NUMBERING_ROUTINES(FontSize, kFontSize, s->DateTimePageNo.nNM_FontSize)
#undef POP_NUMBERING_ROUTINES

INT_PTR CALLBACK StampDlg_NumberingDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  // The template decides: 224 holds the style list.
  return Pop_RunPopup(IsStyled(popup) ? kDesc224 : kDesc193, popup, message, wParam, lParam);
}
