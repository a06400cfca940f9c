// The colour, density and contrast of the printed copy-protection patterns:
// 2090 (copy-protect pattern, from Copy Protect Setting's pattern page),
// 2103 (stamp pattern: colour and density) and 216 (copy guard's pattern,
// from its detail page). Each keeps its own backup so that the backup of
// the copy-protect popup that opened it stays untouched, and its own hint
// window. The colour list is filled and selected but hidden.
#include <cstdio>
#include <cstring>

#include "common/decimal_text.h"
#include "common/device_config.h"
#include "common/devmode_reset.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/up_down32.h"
#include "uiproc/popups/copy_protect_pages.h"
#include "uiproc/popups/copy_protect_popups.h"
#include "uiproc/popups/stamp_popups.h"

namespace {

// The control ids of the seven controls that show one value. Rows are filled by position, so the
// order of the members is part of the table format: in {2093, 2094, 2095, ...} 2094 is the slider
// and 2095 the edit.
struct Row {
  int32_t Label, Slider, Edit, Spin, Min, Zero, Max;
};

// Everything in which the three popups differ, so that a single set of functions serves them all.
// A stop icon id of 0 means the popup has no such icon, and Contrast holds zeros when HasContrast
// is false, so its ids may be used only after testing that flag.
struct ColourPopup {
  int TemplateId;
  LPCSTR Strings;     // display-string section
  LPCSTR RowPrefix;   // "CPE_CP", "CPE_SS", "CSE_CP"
  LPCSTR ColourList;  // option list of the colours
  int32_t ColourLabel, Colour, ColourCheckId;
  uint32_t ColourOffset;
  Row Density;
  uint32_t DensityOffset;
  bool HasContrast;
  Row Contrast;
  bool SampleAlways;  // the sample even on a marked row
  DWORD HelpContext;
  const int32_t* Help;
  int32_t StopDensity, StopContrast;
};

// Pairs of control id and help topic up to the pair 0, 0, then a list of control ids closed by a
// single 0. Enables turns off the ids it gets from Pop_DisableList and stops at the first 0, so
// the closing 0 has to stay.
const int32_t kHelp2090[] = {2091, 4932, 2092, 4932, 2093, 5810, 2094, 5810, 2095, 5810, 2096,
                             5810, 2097, 5810, 2568, 5810, 2098, 5810, 2099, 5820, 2120, 5820,
                             2121, 5820, 2100, 5820, 2101, 5820, 2102, 5820, 1069, -1,   1032,
                             9510, 0,    0,    2091, 2092, 2093, 2094, 2095, 2096, 2097, 2098,
                             2099, 2100, 2101, 2102, 2120, 2121, 1032, 0};
const int32_t kHelp2103[] = {2104, 4972, 2105, 4972, 2106, 5860, 2108, 5860, 2109, 5860, 2110, 5860,
                             2111, 5860, 2570, 5860, 2112, 5860, 1069, -1,   1032, 9510, 0,    0,
                             2104, 2105, 2106, 2108, 2109, 2110, 2111, 2112, 1032, 0};
const int32_t kHelp216[] = {3211, 4933, 3212, 4933, 3214, 5811, 3215, 5811, 3216, 5811, 3217,
                            5811, 3219, 5811, 3218, 5811, 3220, 5811, 3222, 5821, 3226, 5821,
                            3228, 5821, 3223, 5821, 3224, 5821, 3225, 5821, 1069, -1,   1032,
                            9510, 0,    0,    3211, 3212, 3214, 3215, 3216, 3217, 3219, 3218,
                            3220, 3222, 3223, 3224, 3225, 3226, 3227, 3228, 1032, 0};

// The order is fixed: the dialog procedures below pick their row by index, and g_state is indexed
// by the row's position here. The first and third rows name the same colour and density fields and
// both use nCPE_CP_Contrast, so a change made in one of these popups also shows in the other.
const ColourPopup kPopups[] = {
    {CPA_TEMPLATE,
     "Dlg_CPE_CP_ColorSetting",
     "CPE_CP",
     "CPE_CP_Color",
     2091,
     2092,
     2157,
     offsetof(OEMDEV, nCPE_CP_Color),
     {2093, 2094, 2095, 2096, 2097, 2568, 2098},
     offsetof(OEMDEV, nCPE_CP_Density),
     true,
     {2099, 2100, 2101, 2102, 2120, 2569, 2121},
     true,
     5800,
     kHelp2090,
     0,
     0},
    {CPA_SS_TEMPLATE,
     "Dlg_CPE_SS_ColorSetting",
     "CPE_SS",
     "CPE_SS_Color",
     2104,
     2105,
     2105,
     offsetof(OEMDEV, nCPE_SS_Color),
     {2106, 2108, 2109, 2110, 2111, 2570, 2112},
     offsetof(OEMDEV, nCPE_SS_Density),
     false,
     {},
     false,
     5850,
     kHelp2103,
     0,
     0},
    {CPA_CSE_TEMPLATE,
     "Dlg_CSE_CP_ColorSetting",
     "CSE_CP",
     "CSE_CP_Color",
     3211,
     3212,
     3200,
     offsetof(OEMDEV, nCPE_CP_Color),
     {3214, 3215, 3216, 3217, 3219, 3218, 3220},
     offsetof(OEMDEV, nCPE_CP_Density),
     true,
     {3222, 3223, 3224, 3225, 3226, 3227, 3228},
     true,
     5801,
     kHelp216,
     3213,
     3221},
};

// Per popup: its backup, its hint window and the density range (-1..1 at
// load, kept when the model has no rule).
struct PopupState {
  // The whole settings record as it was when Init ran. The edits, the slider and the list write to
  // the live record at once, so Cancel depends on this copy to undo them.
  OEMDEV Backup;
  HWND Hints;
  int32_t DensityMin = -1;
  int32_t DensityMax = 1;
  // True while the code itself writes to an edit. SetDlgItemTextW sends EN_CHANGE before it
  // returns, and Command ignores that note as long as this is set.
  bool Writing;
};
// One state per row of kPopups, found with "&p - kPopups". That works only while p refers to the
// table element itself; a copy of the row would give a meaningless index.
PopupState g_state[3];

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// True for the answers 100 and 101 only. The unsigned cast folds both bounds into one test: 99
// gives -1, which becomes a huge number and fails, as does any smaller answer such as 0.
bool Refused(int32_t answer) {
  return static_cast<uint32_t>(answer - 100) < 2;
}

// The text of the popup's display-string row "<prefix><suffix>", empty
// when the row is missing or has none; FALSE when missing.
BOOL RowText(const ColourPopup& p, LPCSTR suffix, WCHAR* text, int capacity) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(p.Strings, 0);
  char key[64] = {};
  // The prefix picks the popup's rows: "CPE_CP" with "_Density_Light" looks for
  // "CPE_CP_Density_Light".
  std::snprintf(key, sizeof key, "%s%s", p.RowPrefix, suffix);
  // The table ends at the row whose first control id is 0. Without a table the loop does not run
  // and the result is FALSE, with text left as the caller set it.
  for (const Cfg_DispStringRow* row = table ? table->Rows : nullptr; row && row->ControlIds[0];
       ++row)
    if (std::strncmp(row->Key, key, sizeof row->Key) == 0) {
      lstrcpynW(text, row->Text, capacity);
      return TRUE;
    }
  return FALSE;
}

// A min or max label: the row's text as a format of the bound ("%d" or
// "+%d" when the row has no text); a row that is missing leaves the label.
void BoundLabel(HWND popup, const ColourPopup& p, LPCSTR suffix, int32_t id, int32_t value,
                LPCSTR fallback) {
  WCHAR format[64] = {};
  // The two empty cases differ: a missing row ends here, while a row that is present but has no
  // text goes on to the fallback format, so a maximum of 1 with "+%d" shows "+1".
  if (!RowText(p, suffix, format, 64)) return;
  char narrow[80] = {};
  if (!format[0]) {
    std::snprintf(narrow, sizeof narrow, fallback, static_cast<int>(value));
  } else {
    // The row's text is a label; a "%d" in it takes the bound.
    std::u16string f(format);
    // The number is put in by hand, so the row's text is never used as a printf format and other
    // percent signs in it do no harm. Only the first "%d" is replaced: "Dark (%d)" with 3 becomes
    // "Dark (3)". A text without one is shown as it is.
    const size_t at = f.find(u"%d");
    std::u16string shown = f;
    if (at != std::u16string::npos) {
      std::u16string number;
      for (char c : std::to_string(value)) number += static_cast<char16_t>(c);
      shown = f.substr(0, at) + number + f.substr(at + 2);
    }
    SetDlgItemTextW(popup, id, shown.c_str());
    return;
  }
  WCHAR wide[80] = {};
  for (int i = 0; narrow[i] && i < 79; ++i) wide[i] = static_cast<WCHAR>(narrow[i]);
  SetDlgItemTextW(popup, id, wide);
}

void SetRowControls(HWND popup, const Row& r, int32_t minimum, int32_t maximum) {
  // Two characters are enough for a sign and one digit, such as "-1", or for a plain number up to
  // 99.
  SendDlgItemMessageW(popup, r.Edit, EM_LIMITTEXT, 2, 0);
  Ui_UpDownSetBase(popup, r.Spin, 10);
  Pop_UpDownSetRange32(popup, r.Spin, maximum, minimum);
  SendDlgItemMessageW(popup, r.Slider, TBM_SETRANGEMIN, FALSE, minimum);
  // Only this second range message asks for a redraw, so the slider is not painted with just one
  // of its bounds changed.
  SendDlgItemMessageW(popup, r.Slider, TBM_SETRANGEMAX, TRUE, maximum);
}

// Puts one value into the edit, the spin and the slider together. It does not touch the record,
// and the change notes it causes are ignored, so a caller with a new value must store it itself,
// as Scrolled does through ReadDensity or ReadContrast.
void ShowValue(HWND popup, const Row& r, int32_t value, PopupState& st) {
  st.Writing = true;
  WCHAR text[16] = {};
  char narrow[16] = {};
  std::snprintf(narrow, sizeof narrow, "%d", static_cast<int>(value));
  for (int i = 0; narrow[i]; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  SetDlgItemTextW(popup, r.Edit, text);
  Pop_UpDownSetPos32(popup, r.Spin, value);
  SendDlgItemMessageW(popup, r.Slider, TBM_SETPOS, TRUE, value);
  st.Writing = false;
}

void ShowAll(HWND popup, const void* context, const ColourPopup& p) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  StampDlg_SelectRowValue(popup, p.Colour, Pop_GetField(s, p.ColourOffset, 2));
  PopupState& st = g_state[&p - kPopups];
  ShowValue(popup, p.Density, Pop_GetField(s, p.DensityOffset, 2), st);
  if (p.HasContrast) ShowValue(popup, p.Contrast, s->nCPE_CP_Contrast, st);
}

// The order matters. The contrast step can turn controls on, so the steps that only turn controls
// off, for settings that may not be changed and for a mono driver, come after it and win. Nothing
// here turns the other controls back on.
void Enables(HWND popup, const void* context, const ColourPopup& p) {
  const OEMDEV* s = Settings(context);
  if (p.TemplateId == CPA_CSE_TEMPLATE && s) {
    const BOOL contrast = s->nCSE_CopyProtectOp != CSE_REPEATABLE_STAMP ? TRUE : FALSE;
    // The ids 3222 to 3228 are exactly the seven controls of this popup's contrast row, so the
    // loop relies on their being consecutive.
    for (int id = 3222; id <= 3228; ++id) Ui_EnableControl(popup, id, contrast);
  }
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(p.Help); *id; ++id)
      Ui_EnableControl(popup, *id, FALSE);
  if (DMode_IsMonoDriver(Ui_GetPrinterHandle(context), nullptr)) {
    Ui_EnableControl(popup, p.ColourLabel, FALSE);
    Ui_EnableControl(popup, p.Colour, FALSE);
  }
}

// The edit's number when it converts and lies within minimum..maximum.
bool ReadRow(HWND popup, const Row& r, int32_t minimum, int32_t maximum, int32_t* value) {
  BOOL converted = FALSE;
  const int v = static_cast<int>(GetDlgItemInt(popup, r.Edit, &converted, TRUE));
  // An empty edit or a lone "-" does not convert, and with the range -1..1 a "2" is refused. In
  // both cases *value stays untouched, so the callers leave the record at its last good value.
  if (!converted || v < minimum || v > maximum) return false;
  *value = v;
  return true;
}

// Reads the edit and stores the number in the live record straight away; the return value tells OK
// whether it has to stop. The range is the one Init put into the popup's state.
bool ReadDensity(HWND popup, const void* context, const ColourPopup& p) {
  PopupState& st = g_state[&p - kPopups];
  int32_t v = 0;
  if (!ReadRow(popup, p.Density, st.DensityMin, st.DensityMax, &v)) return false;
  Pop_SetField(Settings(context), p.DensityOffset, 2, v);
  return true;
}

bool ReadContrast(HWND popup, const void* context, const ColourPopup& p) {
  int32_t v = 0;
  if (!ReadRow(popup, p.Contrast, CPA_CONTRAST_MIN, CPA_CONTRAST_MAX, &v)) return false;
  if (OEMDEV* s = Settings(context)) s->nCPE_CP_Contrast = static_cast<SHORT>(v);
  return true;
}

void Init(HWND popup, const void* context, const ColourPopup& p) {
  PopupState& st = g_state[&p - kPopups];
  SetWindowLongPtrW(popup, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  if (p.StopDensity) UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  st.Hints = CreateToolWnd(popup);
  if (p.TemplateId == CPA_CSE_TEMPLATE) DoConstraints(0, popup, st.Hints, 0, -1, 0);
  // Copied after the constraint pass above, so Cancel returns to the record as that pass left it,
  // and before any control is filled.
  if (const OEMDEV* s = Settings(context)) std::memcpy(&st.Backup, s, sizeof(OEMDEV));
  // The list is needed although it ends up hidden: OK takes the colour from its selection and does
  // not close the popup without one.
  Pop_FillBuiltinList(popup, p.Colour, p.ColourList);
  // The range has to be known before the next steps, as the slider, the spin, both bound labels
  // and every later ReadDensity use it.
  ColorDlg_DensityRange(p.Density.Edit, &st.DensityMin, &st.DensityMax);
  SetRowControls(popup, p.Density, st.DensityMin, st.DensityMax);
  BoundLabel(popup, p, "_Density_Light", p.Density.Min, st.DensityMin, "%d");
  BoundLabel(popup, p, "_Density_Dark", p.Density.Max, st.DensityMax, "+%d");
  // Done while the slider has its range but not yet the stored value; ShowAll moves the thumb
  // further down.
  Ui_CenterUnderTrackbarThumb(popup, context, p.Density.Slider, p.Density.Zero);
  // A range that does not hold 0 has no place for the "0" mark.
  if (st.DensityMin > 0 || st.DensityMax < 0) Ui_ShowControl(popup, p.Density.Zero, FALSE);
  if (p.HasContrast) {
    SetRowControls(popup, p.Contrast, CPA_CONTRAST_MIN, CPA_CONTRAST_MAX);
    Ui_CenterUnderTrackbarThumb(popup, context, p.Contrast.Slider, p.Contrast.Zero);
  }
  ShowAll(popup, context, p);
  Enables(popup, context, p);
  Ui_ShowControl(popup, p.ColourLabel, FALSE);
  Ui_ShowControl(popup, p.Colour, FALSE);
}

INT_PTR Command(HWND popup, const void* context, WPARAM wParam, const ColourPopup& p) {
  PopupState& st = g_state[&p - kPopups];
  OEMDEV* s = Settings(context);
  if (!s) return FALSE;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // With HasContrast false the contrast edit's id is 0, so the flag is tested before the id is
  // compared.
  if (code == EN_CHANGE && (id == p.Density.Edit || (p.HasContrast && id == p.Contrast.Edit))) {
    if (st.Writing) return TRUE;
    WCHAR text[16] = {};
    GetDlgItemTextW(popup, id, text, 16);
    // The field is written back only when it holds more than a signed
    // number: each write sends its change note again.
    bool clean = true;
    // Digits are allowed anywhere and a minus only in first place: "-1" is left alone, "1-" is cut
    // back. A lone "-" also passes, so that a negative number can be typed, and simply fails to
    // convert below.
    for (int i = 0; text[i]; ++i)
      if (!((text[i] >= u'0' && text[i] <= u'9') || (i == 0 && text[i] == u'-'))) clean = false;
    if (!clean) {
      st.Writing = true;
      Ui_KeepNumericPrefix(popup, id, text, TRUE, FALSE);
      st.Writing = false;
    }
    const bool density = id == p.Density.Edit;
    // Only the slider follows typing; rewriting the edit here would disturb the text being
    // entered. A number out of range changes neither the record nor the slider, and OK is what
    // reports it.
    if (density ? ReadDensity(popup, context, p) : ReadContrast(popup, context, p)) {
      const Row& r = density ? p.Density : p.Contrast;
      const int32_t v = density ? Pop_GetField(s, p.DensityOffset, 2) : s->nCPE_CP_Contrast;
      SendDlgItemMessageW(popup, r.Slider, TBM_SETPOS, TRUE, v);
    }
    return TRUE;
  }
  if (code == CBN_SELENDOK && id == p.Colour) {
    const int32_t old = Pop_GetField(s, p.ColourOffset, 2);
    int32_t value = 0;
    if (StampDlg_ChosenRowValue(popup, p.Colour, &value)) {
      // The new colour goes into the record before the constraint pass, and the old one is put
      // back in both the record and the list if the pass refuses. Only the low byte is kept, so
      // 0x0102 would be stored as 2.
      Pop_SetField(s, p.ColourOffset, 2, value & 0xFF);
      if (Refused(DoConstraints(0, popup, st.Hints, p.ColourCheckId, -1, 0))) {
        Pop_SetField(s, p.ColourOffset, 2, old);
        StampDlg_SelectRowValue(popup, p.Colour, old);
      }
    }
    Enables(popup, context, p);
    return TRUE;
  }
  if (code != BN_CLICKED) return FALSE;
  switch (id) {
    // Colour, density and contrast are checked in this order, and the first that fails keeps the
    // popup open with the focus on its control. The warning appears only if its message slot has
    // text; the focus moves either way.
    case IDOK: {
      int32_t colour = 0;
      if (!StampDlg_ChosenRowValue(popup, p.Colour, &colour)) {
        Ui_FocusControl(popup, p.Colour);
        return TRUE;
      }
      Pop_SetField(s, p.ColourOffset, 2, colour & 0xFF);
      if (!ReadDensity(popup, context, p)) {
        if (!Ui_GetPoolSlotText(Ui_GetMessagePool(), CPA_DENSITY_SLOT).empty())
          Ui_MessageBoxPool(popup, 1, 2, CPA_DENSITY_SLOT, MB_ICONWARNING, st.DensityMin,
                            st.DensityMax);
        Ui_FocusControl(popup, p.Density.Edit);
        return TRUE;
      }
      if (p.HasContrast && !ReadContrast(popup, context, p)) {
        if (!Ui_GetPoolSlotText(Ui_GetMessagePool(), CPA_CONTRAST_SLOT).empty())
          Ui_MessageBoxPool(popup, 1, 2, CPA_CONTRAST_SLOT, MB_ICONWARNING, CPA_CONTRAST_MIN,
                            CPA_CONTRAST_MAX);
        Ui_FocusControl(popup, p.Contrast.Edit);
        return TRUE;
      }
      EndDialog(popup, IDOK);
      return TRUE;
    }
    case IDCANCEL:
      // Puts back the whole record and not just the three values, so any other field changed since
      // Init is undone too.
      std::memcpy(s, &st.Backup, sizeof(OEMDEV));
      EndDialog(popup, IDCANCEL);
      return TRUE;
    case POP_ID_HELP:
      Ui_ShowHelp(popup, HELP_CONTEXT, p.HelpContext);
      return TRUE;
    case POP_ID_DEFAULT:
      // The defaults go into the live record but the popup stays open, so Cancel can still take
      // them back. Without a default record nothing changes.
      if (const OEMDEV* d = Ui_GetDefaultDevMode(context)) {
        Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
        Pop_SetField(s, p.ColourOffset, 2, Pop_GetField(d, p.ColourOffset, 2));
        Pop_SetField(s, p.DensityOffset, 2, Pop_GetField(d, p.DensityOffset, 2));
        if (p.HasContrast) s->nCPE_CP_Contrast = d->nCPE_CP_Contrast;
        ShowAll(popup, context, p);
        Enables(popup, context, p);
      }
      return TRUE;
  }
  return FALSE;
}

// A slider moved: its edit follows, then is read.
void Scrolled(HWND popup, const void* context, HWND slider, const ColourPopup& p) {
  const int id = GetDlgCtrlID(slider);
  const bool density = id == p.Density.Slider;
  if (!density && !(p.HasContrast && id == p.Contrast.Slider)) return;
  const Row& r = density ? p.Density : p.Contrast;
  // The position is asked from the slider because only some scroll notes carry it in wParam.
  const auto position = static_cast<int32_t>(SendMessageW(slider, TBM_GETPOS, 0, 0));
  ShowValue(popup, r, position, g_state[&p - kPopups]);
  if (density)
    ReadDensity(popup, context, p);
  else
    ReadContrast(popup, context, p);
}

INT_PTR Run(const ColourPopup& p, HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR hookResult = 0;
  // The model hook sees each message first and can end its handling here, WM_INITDIALOG included,
  // in which case Init does not run.
  if (Tab_RunModelHook(p.TemplateId, popup, message, wParam, lParam, &hookResult))
    return hookResult;
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_INITDIALOG:
      Init(popup, reinterpret_cast<const void*>(lParam), p);
      return 0;
    case WM_COMMAND:
      // Edits can send notes while the dialog is still being created, before Init has stored the
      // context, so a missing context is a normal case.
      return context ? Command(popup, context, wParam, p) : FALSE;
    case WM_HSCROLL:
      if (context) Scrolled(popup, context, reinterpret_cast<HWND>(lParam), p);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return FALSE;
      if (static_cast<int32_t>(item->CtlID) == p.Colour) {
        StampDlg_DrawColourItem(item, !p.SampleAlways);
        return TRUE;
      }
      // StopDensity is tested first because the popups without stop icons hold 0 in both ids, and
      // an item whose control id is 0 would otherwise match.
      if (p.StopDensity && (static_cast<int32_t>(item->CtlID) == p.StopDensity ||
                            static_cast<int32_t>(item->CtlID) == p.StopContrast)) {
        UiKit_PlaceStopIcon(popup, static_cast<int>(item->CtlID), item, UiKit_GetStopIconTable());
        return TRUE;
      }
      return FALSE;
    }
    // Windows asks for the height of a fixed owner-drawn combo before WM_INITDIALOG, so this
    // answer must not depend on the context or on the popup's state.
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item && item->CtlType == ODT_COMBOBOX && static_cast<int32_t>(item->CtlID) == p.Colour) {
        item->itemHeight = 20;
        return TRUE;
      }
      return FALSE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, p.Help);
      return 0;
  }
  return 0;
}

}  // namespace

// The procedures differ only in their index into kPopups, which must stay in step with the order
// of that table.
INT_PTR CALLBACK ColorDlg_UCopyCAdjustDlgProc(HWND popup, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  return Run(kPopups[0], popup, message, wParam, lParam);
}
INT_PTR CALLBACK ColorDlg_PspCAdjustDlgProc(HWND popup, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  return Run(kPopups[1], popup, message, wParam, lParam);
}
INT_PTR CALLBACK ColorDlg_UCopyCAdjust2DlgProc(HWND popup, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  return Run(kPopups[2], popup, message, wParam, lParam);
}
