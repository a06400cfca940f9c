// Copy Protect Setting of the models with copy guard modes (215): the mode
// (copy guard, password copy, copy protect, repeatable stamp) and the
// password copies ask for at the device on top, what is printed (page 213)
// and how (page 214) behind a tab control. The password is kept encoded
// with the stored-secret cipher; its clear text only passes through the
// edit and wiped buffers.
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "common/crypt/wiped_buffer.h"
#include "common/device_config.h"
#include "common/devmode_reset.h"
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/devcomm/interface_version.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/account_secrets.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/tab_pages.h"
#include "uiproc/popups/copy_protect_items.h"
#include "uiproc/popups/copy_protect_pages.h"
#include "uiproc/popups/copy_protect_popups.h"
#include "uiproc/popups/stamp_popups.h"

namespace {

// The password is turned into bytes of this code page before it is encoded, so StorePassword
// accepts only characters it contains.
constexpr UINT kDeviceCodePage = 1252;

// The handlers change this record directly while the popup is open. Cancel undoes their work by
// copying the backup made in PrepareFrame over it.
OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// Tests for the answers 100 and 101 in one unsigned comparison: they give 0 and 1, while 99 gives
// -1, which as unsigned is far above 2.
bool Refused(int32_t answer) {
  return static_cast<uint32_t>(answer - 100) < 2;
}

// The list must end with a zero id.
void DisableAll(HWND dialog, const int32_t* ids) {
  for (; *ids; ++ids) Ui_EnableControl(dialog, *ids, FALSE);
}

// ---- page 213: what is printed ----

const int32_t kTypeHelp[] = {
    3180, 4731, 3181, 4731, 3182, 4741, 3183, 4751, 3184, 4751, 3185, 4761, 3186, 4771, 3188, 4781,
    3187, 4791, 3189, 4791, 3190, 4791, 3191, 4801, 3192, 4811, 3193, 4851, 1032, 9510, 0, 0,
    // may not change settings
    3180, 3181, 3182, 3183, 3184, 3186, 3188, 3189, 3190, 3192, 3193, 1032, 0};

// Ties each check box to the record field it stores. Showing, enabling, clicks and the page check
// all work from this table, but TypeInit tests the five fields by name, so a further box has to be
// added there too.
const Pop_StampItemPage kType = {{{CSE_STRING_CHECK, &OEMDEV::bStamp},
                                  {CSE_DATE_CHECK, &OEMDEV::bTimeDate},
                                  {CSE_SERIAL_CHECK, &OEMDEV::bSerialNo},
                                  {CSE_SHARE_CHECK, &OEMDEV::bDistributionNumber},
                                  {CSE_JOB_CHECK, &OEMDEV::bJobNumber}},
                                 CSE_STRING_LIST,
                                 {3183, CSE_DATE_TEXT, CSE_DATE_EDIT},
                                 {3189, CSE_START_TEXT, CSE_SHARE_EDIT},
                                 kTypeHelp};

// LastUnchecked is handed by address to Pop_StampItemClicked and passed on to Pop_KeepOneStampItem
// when the page is checked; -1 stands for no box yet.
struct PageState {
  HWND Hints = nullptr;
  int32_t LastUnchecked = -1;
};
// There is one copy per process, so two of these popups open at the same time would overwrite each
// other's hint windows and last unchecked box.
PageState g_type;
PageState g_detail;

void TypeEnables(HWND page, const void* context) {
  Pop_EnableStampItems(page, context, kType);
}

// A list of the device's registrable rows (the strings, the patterns):
// every row, registered ones as "*" and their text (left out when empty).
void FillRegisteredRows(HWND page, int listId, LPCSTR listName) {
  Ui_ComboResetContent(page, listId);
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList(listName);
  if (!list || !list->Rows) return;
  // Counts the rows put into the list, not the rows read, because some are skipped: if the second
  // of three rows is registered but empty, the third goes in at index 1.
  int index = 0;
  // Reading stops one row short of the capacity, or earlier at the first row without a keyword.
  for (uint32_t i = 0; i + 1 < list->Capacity; ++i) {
    const BYTE* row = list->Rows + static_cast<size_t>(i) * list->RowSize;
    if (!row[offsetof(Cfg_OptionRow, Keyword)]) break;
    WCHAR name[49];
    StampDlg_RowText(row, name);
    std::u16string text(name);
    // Both flags are needed for the star. Only such a row is left out when its text is empty; any
    // other row is inserted even without text.
    if (row[UI_ROW_REGISTERED_FLAG] && row[UI_ROW_SECOND_FLAG]) {
      if (text.empty()) continue;
      text = u"*" + text;
    }
    const LRESULT at = Ui_ComboInsertString(page, listId, index, text.c_str());
    if (at < 0) continue;
    // The item carries a pointer to the catalogue row itself, which ChosenRowRegistrable and
    // IconItem read back later. The rows must therefore stay in place as long as the list shows
    // them.
    Ui_ComboSetItemData(page, listId, static_cast<int>(at), reinterpret_cast<LPARAM>(row));
    ++index;
  }
}

void ShowType(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  Pop_ShowStampItems(page, s, kType);
  StampDlg_SelectRowValue(page, CSE_STRING_LIST, s->nFixedStamp);
}

// The constraints run first because they may change the record that ShowType then displays. With
// keepLists 1 the string list keeps its items and only the selection and the enabled states are
// renewed.
void TypeRefresh(HWND page, const void* context, LPARAM keepLists) {
  DoConstraints(0, page, g_type.Hints, 0, -1, 0);
  if (keepLists != 1) FillRegisteredRows(page, CSE_STRING_LIST, "CSE_String");
  ShowType(page, context);
  TypeEnables(page, context);
}

void TypeInit(HWND page, const void* context) {
  UiKit_StoreStopIconRects(page, UiKit_GetStopIconTable());
  g_type.Hints = CreateToolWnd(page);
  OEMDEV* s = Settings(context);
  // A record with none of the five items on would give a page with nothing to print, so the string
  // is switched on with row value 1. This has to precede TypeRefresh, which shows the record.
  if (s && !s->bStamp && !s->bTimeDate && !s->bSerialNo && !s->bDistributionNumber &&
      !s->bJobNumber) {
    s->bStamp = 1;
    s->nFixedStamp = 1;
  }
  g_type.LastUnchecked = -1;
  TypeRefresh(page, context, 0);
  DispHintControl(page, context, CSE_TYPE_PAGE);
  // The button fetches the registered strings from the device, as TypeCommand shows, so it is
  // hidden when the interface version is 0.
  if (XAPI_GetDeviceApiVersion(Ui_GetDeviceConfig(), Ui_GetDeviceSettings(context),
                               Ui_GetDeviceOptionList()) == 0)
    Ui_ShowControl(page, CSE_REFLECT, FALSE);
}

// When Pop_KeepOneStampItem answers true the enabled states are brought up to date and 1 is
// returned; a non-zero page result is what makes FrameOk keep the popup open.
LRESULT TypeCheck(HWND page, const void* context) {
  if (!Pop_KeepOneStampItem(page, context, kType.Boxes, std::size(kType.Boxes),
                            g_type.LastUnchecked, CSE_STRING_CHECK))
    return 0;
  TypeEnables(page, context);
  return 1;
}

void TypeDefault(HWND page, const void* context) {
  OEMDEV* s = nullptr;
  const OEMDEV* d = nullptr;
  if (!StampDlg_BeginDefault(page, context, &s, &d)) return;
  // Only the listed fields are copied, not the whole record, because the same record also holds
  // the mode, the password and the settings of the other page.
  StampDlg_CopyFields(s, d, kPop_StampItemFields, std::size(kPop_StampItemFields));
  ShowType(page, context);
  DoConstraints(0, page, g_type.Hints, 0, -1, 0);
  TypeEnables(page, context);
}

INT_PTR TypeCommand(HWND page, const void* context, WPARAM wParam) {
  OEMDEV* s = Settings(context);
  if (!s) return FALSE;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELENDOK && id == CSE_STRING_LIST) {
    // The new value is written before the constraints run, so that they judge the record as it
    // would become. If they refuse, both the record and the list selection return to the old
    // value.
    const BYTE old = s->nFixedStamp;
    int32_t value = 0;
    if (StampDlg_ChosenRowValue(page, CSE_STRING_LIST, &value)) {
      s->nFixedStamp = static_cast<BYTE>(value);
      if (Refused(DoConstraints(0, page, g_type.Hints, id, -1, 0))) {
        s->nFixedStamp = old;
        StampDlg_SelectRowValue(page, CSE_STRING_LIST, old);
      }
    }
    TypeEnables(page, context);
    return TRUE;
  }
  if (code != BN_CLICKED) return FALSE;
  for (const Pop_StampItemBox& b : kType.Boxes)
    if (b.Id == id) {
      Pop_StampItemClicked(page, g_type.Hints, s, b, &g_type.LastUnchecked);
      TypeEnables(page, context);
      return TRUE;
    }
  Ui_PageState* state = Ui_GetPageState(context);
  const LPARAM param = reinterpret_cast<LPARAM>(context);
  switch (id) {
    case CSE_DATE_EDIT:
      if (state) state->DateTimeTarget = 1;
      if (UiKit_OpenDateTime(page, param) == IDOK) ShowType(page, context);
      return TRUE;
    case CSE_SHARE_EDIT:
      if (UiKit_OpenShareNumber(page, param) == IDOK) ShowType(page, context);
      return TRUE;
    case CSE_REFLECT:
      // A successful fetch can change the rows' texts, and the list holds copies of them, so it is
      // refilled here with keepLists 0.
      if (StampDlg_FetchRegisteredStrings(page, context, 1)) TypeRefresh(page, context, 0);
      return TRUE;
    case POP_ID_DEFAULT:
      TypeDefault(page, context);
      return TRUE;
  }
  return FALSE;
}

// ---- page 214: how it is printed ----

constexpr StampDlg_ListField kDetailLists[] = {
    {CSE_ANGLE_LIST, "CSE_TextAngle", POP_FIELD(nAngle)},
    {CSE_SIZE_LIST, "CSE_TextSize", POP_FIELD(nPatternSize)},
    {CSE_COLOUR_LIST, "CSE_CP_Color", POP_FIELD(nCPE_CP_Color)},
    {CSE_PLACEMENT_LIST, "CSE_CP_Placement", POP_FIELD(nCPE_CP_Placement)},
    {CSE_PATTERN_LIST, "CSE_CP_Pattern", POP_FIELD(nBackPattern)},
    {CSE_EFFECT_LIST, "CSE_CP_Effect", POP_FIELD(nPattern)},
};

// Two lists in one array: pairs of control and help id up to 0, 0, then the controls that
// DetailEnables switches off through Pop_DisableList, up to a single 0. A control added to one
// list may also belong in the other.
const int32_t kDetailHelp[] = {
    3196, 4831, 3197, 4831, 3261, 4841, 3194, 4841, 3195, 4841, 3198, 4931, 3199, 4931, 3200, 4931,
    3201, 4943, 3203, 4911, 3204, 4911, 3205, 4921, 3206, 4921, 3207, 4921, 3208, 4901, 3209, 4901,
    3210, 4901, 1032, 9510, 0, 0,
    // may not change settings
    3194, 3195, 3196, 3197, 3199, 3200, 3203, 3204, 3206, 3207, 3209, 3210, 1032, 0};

// Whether the chosen row of a list may be stored: a registrable row.
bool ChosenRowRegistrable(HWND page, int listId) {
  // With nothing selected the index is -1 and the data counts as CB_ERR, so the answer is false,
  // as it is for an item without a row.
  const auto at = static_cast<int>(Ui_ComboGetCurSel(page, listId));
  const LRESULT data = at >= 0 ? Ui_ComboGetItemData(page, listId, at) : CB_ERR;
  return data != CB_ERR && data != 0 && reinterpret_cast<const BYTE*>(data)[UI_ROW_REGISTERED_FLAG];
}

void DetailEnables(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  // The repeatable stamp has no use for a background pattern, so its controls are off in that
  // mode. The effect depends on the pattern and must also not be locked by a constraint.
  const BOOL pattern = s->nCSE_CopyProtectOp != CSE_REPEATABLE_STAMP ? TRUE : FALSE;
  Ui_EnableControl(page, 3206, pattern);
  Ui_EnableControl(page, CSE_PATTERN_LIST, pattern);
  const BOOL effect =
      pattern && !Cst_IsControlLocked(CSE_DETAIL_PAGE, CSE_EFFECT_LIST, Cst_GetItems());
  Ui_EnableControl(page, 3209, effect);
  Ui_EnableControl(page, CSE_EFFECT_LIST, effect);
  // This has to follow the mode's rules above: run earlier, its work would be undone by the calls
  // that enable the pattern and effect controls.
  if (!Ui_CanChangeSettings(context)) DisableAll(page, Pop_DisableList(kDetailHelp));
  if (DMode_IsMonoDriver(Ui_GetPrinterHandle(context), nullptr))
    for (int id : {3199, 3200}) Ui_EnableControl(page, id, FALSE);
}

void DetailRefresh(HWND page, const void* context, LPARAM keepLists) {
  DoConstraints(0, page, g_detail.Hints, 0, -1, 0);
  const OEMDEV* s = Settings(context);
  // The pattern list shows registrable rows with their star and is filled by FillRegisteredRows;
  // the others use the common filler. The selection is set even when the items are kept, since the
  // constraints or the defaults may have changed the record.
  for (const StampDlg_ListField& l : kDetailLists) {
    if (keepLists != 1) {
      if (l.Id == CSE_PATTERN_LIST)
        FillRegisteredRows(page, CSE_PATTERN_LIST, "CSE_CP_Pattern");
      else
        StampDlg_FillList(page, l);
    }
    StampDlg_SelectList(page, s, l);
  }
  DetailEnables(page, context);
}

void DetailInit(HWND page, const void* context) {
  UiKit_StoreStopIconRects(page, UiKit_GetStopIconTable());
  g_detail.Hints = CreateToolWnd(page);
  DetailRefresh(page, context, 0);
  DispHintControl(page, context, CSE_DETAIL_PAGE);
  // The hidden colour list is still filled and selected like the others. The user reaches the
  // colour through the CSE_COLOUR_ADJUST dialog instead.
  Ui_ShowControl(page, 3199, FALSE);
  Ui_ShowControl(page, CSE_COLOUR_LIST, FALSE);
}

INT_PTR DetailCommand(HWND page, const void* context, WPARAM wParam) {
  OEMDEV* s = Settings(context);
  if (!s) return FALSE;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELENDOK) {
    for (const StampDlg_ListField& l : kDetailLists) {
      if (l.Id != id) continue;
      // The pattern stores only a registrable row.
      if (id == CSE_PATTERN_LIST && !ChosenRowRegistrable(page, id)) return TRUE;
      // When StampDlg_ChangeList answers false the hints and enabled states are left alone, but
      // the message still counts as handled.
      if (!StampDlg_ChangeList(page, s, g_detail.Hints, l)) return TRUE;
      DispHintControl(page, context, CSE_DETAIL_PAGE);
      DetailEnables(page, context);
      return TRUE;
    }
    return FALSE;
  }
  if (code != BN_CLICKED) return FALSE;
  if (id == CSE_COLOUR_ADJUST) {
    if (UiKit_OpenUCopyCAdjustCP2(page, reinterpret_cast<LPARAM>(context)) == IDOK)
      StampDlg_SelectRowValue(page, CSE_COLOUR_LIST, s->nCPE_CP_Color);
    return TRUE;
  }
  if (id == POP_ID_DEFAULT) {
    const OEMDEV* d = nullptr;
    // BeginDefault points s and d at the current and the default record; when it answers false
    // nothing has to be copied, and the click is still handled.
    if (!StampDlg_BeginDefault(page, context, &s, &d)) return TRUE;
    StampDlg_CopyFields(s, d, kDetailLists, std::size(kDetailLists));
    // The defaults change which rows are selected, not which rows exist, so the lists are kept.
    DetailRefresh(page, context, 1);
    return TRUE;
  }
  return FALSE;
}

// The string list: the warning icon when marked, then the text.
void IconItem(const DRAWITEMSTRUCT* item) {
  // Item -1 is a request to draw a list without a selected item. There is no row to read, so only
  // the focus is drawn.
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  if (!item->itemData) return;
  Ui_FillItemBackground(item, 0);
  // CB_GETLBTEXT is not told the buffer's size. FillRegisteredRows makes texts of at most 48
  // characters and a star, 49 in all, so 64 suffice; longer names there need a larger buffer here.
  WCHAR text[64] = {};
  SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  WORD icon = 0;
  const BOOL marked = StampDlg_RowMarked(reinterpret_cast<const BYTE*>(item->itemData), &icon);
  Ui_DrawIconTextItem(item, marked ? icon : 0, text);
  StampDlg_DrawItemFocusWhenFocused(item);
}

BOOL TypeDraw(HWND, const DRAWITEMSTRUCT* item) {
  if (item->CtlID != CSE_STRING_LIST) return FALSE;
  IconItem(item);
  return TRUE;
}

BOOL DetailDraw(HWND, const DRAWITEMSTRUCT* item) {
  switch (item->CtlID) {
    case CSE_ANGLE_LIST:
      StampDlg_DrawStripItem(item, 11100, 11101);
      return TRUE;
    case CSE_PLACEMENT_LIST:
      StampDlg_DrawStripItem(item, 11104, 11105);
      return TRUE;
    case CSE_EFFECT_LIST:
      StampDlg_DrawStripItem(item, 11106, 11107);
      return TRUE;
  }
  return FALSE;
}

const int32_t kTypeStopIcons[] = {CSE_SHARE_STOP, 0};
// The closing empty entry marks the end, as the 0 does for the stop icons, because the page
// description holds no counts.
const StampDlg_ItemHeight kTypeHeights[] = {{CSE_STRING_LIST, POP_ITEM_HEIGHT}, {}};
const int32_t kDetailStopIcons[] = {3261, 3198, 3202, 3205, 3208, 0};
const StampDlg_ItemHeight kDetailHeights[] = {
    {CSE_ANGLE_LIST, 32}, {CSE_PLACEMENT_LIST, 32}, {CSE_EFFECT_LIST, 32}, {}};

// Init and Shown share TypeRefresh: TypeInit calls it directly with 0, while the page-shown
// message supplies its own keepLists value.
const StampDlg_PageDesc kTypePage = {
    .HookId = [] { return CSE_TYPE_PAGE; },
    .Init = TypeInit,
    .Shown = TypeRefresh,
    .Check = TypeCheck,
    .Command = TypeCommand,
    .Draw = TypeDraw,
    .StopIcons = kTypeStopIcons,
    .ItemHeights = kTypeHeights,
    .HelpTable = kTypeHelp,
};
// Has no Check, so unlike the type page this one sets no condition of its own before OK.
const StampDlg_PageDesc kDetailPage = {
    .HookId = [] { return CSE_DETAIL_PAGE; },
    .Init = DetailInit,
    .Shown = DetailRefresh,
    .Command = DetailCommand,
    .Draw = DetailDraw,
    .StopIcons = kDetailStopIcons,
    .ItemHeights = kDetailHeights,
    .HelpTable = kDetailHelp,
};

// ---- the frame ----

const int32_t kFrameHelp[] = {3172, 4702, 3175, 4702, 3173, 4705, 3174, 4705, 3171, 4705, 3179,
                              4705, 3177, -1, 3178, -1, 1069, -1, 0, 0,
                              // may not change settings
                              3172, 3175, 3173, 3174, 3171, 0};
// The controls for which FrameOwn answers a right click with help, up to the closing 0; 1, 2 and 9
// are the standard ids of OK, Cancel and Help.
const int kFrameContextIds[] = {1, 2, 9, 3176, 3172, 3175, 3179, 3173, 3174, 3171, 0};

struct FrameState {
  Pop_TabPage Pages[2];
  HWND Hints;
  int32_t PasswordLimit;
};
FrameState g_frame;

HWND CurrentPage(HWND popup) {
  return Pop_CurrentTabPage(GetDlgItem(popup, CSE_TAB));
}

// Searches the rows actually in the mode list, so it gives a useful answer only after Combo_Fill
// has run.
bool HasPasswordMode(HWND popup) {
  const auto count = static_cast<int>(Ui_ComboGetCount(popup, CSE_MODE_LIST));
  for (int i = 0; i < count; ++i) {
    const LRESULT data = Ui_ComboGetItemData(popup, CSE_MODE_LIST, i);
    if (data != CB_ERR && data &&
        StampDlg_RowValue(reinterpret_cast<const BYTE*>(data)) == CSE_PASSWORD_COPY)
      return true;
  }
  return false;
}

// The password's range text from the rule's lengths (8 to 8 without one).
void ShowPasswordRange(HWND popup) {
  const UiKit_EditFieldDesc* rule = UiKit_FindEditFieldDesc(CSE_PASSWORD);
  const int minimum = rule ? rule->MinLength : CSE_PASSWORD_DEFAULT_LIMIT;
  const int maximum = rule ? rule->MaxLength : CSE_PASSWORD_DEFAULT_LIMIT;
  // The control's own text is the pattern: the first %d takes the minimum, the second the maximum,
  // and everything else is copied as it stands. With lengths 4 and 8, "%d to %d" becomes "4 to 8".
  // Since the digits are put in by hand, a stray percent sign or a third %d in a translated text
  // does no harm.
  WCHAR format[64] = {};
  GetDlgItemTextW(popup, CSE_PASSWORD_RANGE, format, 64);
  std::u16string shown;
  int filled = 0;
  for (const WCHAR* c = format; *c; ++c) {
    if (c[0] == u'%' && c[1] == u'd' && filled < 2) {
      for (char digit : std::to_string(filled++ == 0 ? minimum : maximum))
        shown += static_cast<char16_t>(digit);
      ++c;
    } else {
      shown += *c;
    }
  }
  SetDlgItemTextW(popup, CSE_PASSWORD_RANGE, shown.c_str());
}

void FrameEnables(HWND popup, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  // The password controls are usable in password copy mode only. The read-only list is applied
  // afterwards, so that it has the last word over this choice.
  const BOOL password = s->nCSE_CopyProtectOp == CSE_PASSWORD_COPY ? TRUE : FALSE;
  for (int id : {CSE_PASSWORD_LABEL, CSE_PASSWORD, CSE_PASSWORD_RANGE})
    Ui_EnableControl(popup, id, password);
  if (!Ui_CanChangeSettings(context)) DisableAll(popup, Pop_DisableList(kFrameHelp));
}

void ShowPassword(HWND popup, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  // Room for one character per byte of the field and a terminator: 73 bytes give 74 characters.
  Crypt_WipedBuffer<WCHAR> clear(sizeof s->byPassCopyPass + 1);
  UiKit_DecryptPasswordToWide(Ui_GetPrinterHandle(context), s->byPassCopyPass, s->nPassCopyPassLen,
                              sizeof s->byPassCopyPass, clear.data());
  SetDlgItemTextW(popup, CSE_PASSWORD, clear.data());
}

void PrepareFrame(HWND popup, const void* context) {
  // The state outlives a closed popup, so what the last one left is cleared before anything here
  // uses it.
  g_frame = {};
  // Runs ahead of the backup, so whatever it puts into the record is kept on Cancel.
  StampDlg_AcquireOnOpen(popup, context);
  // The backup comes before any control is set and before the first
  // check, so that Cancel also takes back what that check changed.
  const OEMDEV* s = Settings(context);
  if (OEMDEV* backup = Ui_GetPopupBackupDevMode(context); s && backup)
    std::memcpy(backup, s, sizeof(OEMDEV));
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  g_frame.Hints = CreateToolWnd(popup);
  Combo_Fill(popup, UI_ITEM_COPY_GUARD, CSE_MODE_LIST);
  Combo_Select(popup, context, UI_ITEM_COPY_GUARD, CSE_MODE_LIST);
  // The password controls stay only when the list offers password copy; otherwise they are hidden
  // along with their stop icon.
  if (HasPasswordMode(popup)) {
    UiKit_LimitEditFieldText(popup, context, CSE_PASSWORD, CSE_PASSWORD_DEFAULT_LIMIT);
    ShowPasswordRange(popup);
  } else {
    for (int id : {CSE_PASSWORD_STOP, CSE_PASSWORD_LABEL, CSE_PASSWORD, CSE_PASSWORD_RANGE})
      Ui_ShowControl(popup, id, FALSE);
  }
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  ShowPassword(popup, context);
  // The pages must come after the backup, because setting them up can change the record: TypeInit
  // may switch the string item on, and Cancel has to take that back.
  g_frame.Pages[0] = {CSE_TYPE_PAGE, StampDlg_CseTypePageProc, "CSE_Type", nullptr};
  g_frame.Pages[1] = {CSE_DETAIL_PAGE, StampDlg_CseDetailPageProc, "CSE_Detail", nullptr};
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_CopyProtect2Edit", 0);
  Pop_CreateTabPages(popup, context, CSE_TAB, CSE_PAGE_AREA, g_frame.Pages, 2, 0,
                     table ? table->Rows : nullptr);
  FrameEnables(popup, context);
  const Ui_PageState* state = Ui_GetPageState(context);
  Ui_FocusControl(popup, state && state->bPasswordFocus ? CSE_PASSWORD : CSE_MODE_LIST);
}

void ModeChanged(HWND popup, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  // Saved before Combo_Read, which puts the chosen mode into the record, so that a refusal can
  // restore both the record and the list.
  const BYTE old = s->nCSE_CopyProtectOp;
  if (!Combo_Read(popup, context, UI_ITEM_COPY_GUARD, CSE_MODE_LIST)) return;
  if (Refused(DoConstraints(0, popup, g_frame.Hints, CSE_MODE_LIST, -1, 0))) {
    s->nCSE_CopyProtectOp = old;
    Combo_Select(popup, context, UI_ITEM_COPY_GUARD, CSE_MODE_LIST);
  }
  DispHintControl(popup, context, CSE_TEMPLATE);
  FrameEnables(popup, context);
  Prv_InvalidatePane(popup);
  // The page in front has to follow the new mode, for example by disabling the pattern for the
  // repeatable stamp. The 1 is the keepLists value with which the page's refresh leaves its list
  // items in place.
  if (HWND page = CurrentPage(popup)) SendMessageW(page, POP_PAGE_SHOWN, 0, 1);
}

// Encodes the password field into the record: the text as the device's
// code page, encoded by the stored-secret cipher. A character the code
// page cannot hold is refused (the clear text is never kept in place of
// an encoding).
BOOL StorePassword(HWND popup, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return TRUE;
  constexpr size_t kBytes = sizeof s->byPassCopyPass;  // 73 with the terminator
  Crypt_WipedBuffer<WCHAR> text(CSE_PASSWORD_CHARS + 1);
  const int chars = GetDlgItemTextW(popup, CSE_PASSWORD, text.data(), CSE_PASSWORD_CHARS + 1);
  Crypt_WipedBuffer<BYTE> buffer(kBytes);
  if (chars > 0) {
    BOOL defaulted = FALSE;
    // WC_NO_BEST_FIT_CHARS stops Windows from quietly choosing a similar character: an A with a
    // macron would otherwise be kept as a plain A, which is not the password typed. With the flag
    // it sets defaulted and is refused below.
    const int written = WideCharToMultiByte(kDeviceCodePage, WC_NO_BEST_FIT_CHARS, text.data(),
                                            chars, reinterpret_cast<LPSTR>(buffer.data()),
                                            static_cast<int>(kBytes - 1), nullptr, &defaulted);
    if (written <= 0 || defaulted) {
      Ui_MessageBoxPool(popup, 1, TAB_MSG_PASSWORD_CHARSET, 0, MB_ICONWARNING, 0, 0);
      Ui_FocusControl(popup, CSE_PASSWORD);
      return FALSE;
    }
  }
  // The encoding replaces the clear text in the same buffer, and the result is its length in
  // bytes.
  const DWORD encoded =
      Crypt_EncryptSecret(Ui_GetPrinterHandle(context), buffer.data(), static_cast<DWORD>(kBytes));
  // An encoding that does not fit the field would be kept cut short and
  // could never be decoded: the password is refused instead.
  if (chars > 0 && (encoded == 0 || encoded > CSE_PASSWORD_CHARS)) {
    Ui_MessageBoxPool(popup, 1, TAB_MSG_PASSWORD_TOO_LONG, 0, MB_ICONWARNING, 0, 0);
    Ui_FocusControl(popup, CSE_PASSWORD);
    return FALSE;
  }
  if (encoded != 0) {
    // Clearing the whole field first leaves no tail of a longer former encoding: 24 new bytes over
    // 40 old ones would otherwise keep 16 of them.
    Crypt_Wipe(s->byPassCopyPass, kBytes);
    std::memcpy(s->byPassCopyPass, buffer.data(), encoded);
  }
  s->nPassCopyPassLen = static_cast<WORD>(encoded);
  return TRUE;
}

// FALSE keeps the popup open. The page in front is asked first, then the password rule, which
// applies in password copy mode only. StorePassword comes last and runs in every mode, so the
// record is given the password only once the earlier checks have passed.
BOOL FrameOk(HWND popup, const void* context) {
  if (HWND page = CurrentPage(popup)) {
    SendMessageW(page, POP_PAGE_CHECK, 0, 0);
    // The page leaves its answer in DWLP_MSGRESULT; anything but 0 means that it is not ready to
    // close.
    if (GetWindowLongPtrW(page, DWLP_MSGRESULT)) return FALSE;
  }
  const OEMDEV* s = Settings(context);
  if (s && s->nCSE_CopyProtectOp == CSE_PASSWORD_COPY &&
      !UiKit_CheckEditField(popup, context, CSE_PASSWORD, FALSE, 0, 0, CSE_PASSWORD_DEFAULT_LIMIT))
    return FALSE;
  return StorePassword(popup, context);
}

// Handles what is particular to this popup ahead of the common handling. The handled flag is
// separate from the result, so a message left unflagged goes on to Pop_RunPopup's own treatment.
INT_PTR FrameOwn(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_NOTIFY:
      return Pop_RouteTabNotify(popup, CSE_TAB, lParam, POP_TAB_LEAVE_ASK, handled);
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (!context) return 0;
      if (id == CSE_MODE_LIST && code == CBN_SELENDOK) {
        ModeChanged(popup, context);
        *handled = TRUE;
        return 1;
      }
      if (id == CSE_PASSWORD && code == EN_UPDATE) {
        UiKit_OnEditFieldUpdate(popup, context, CSE_PASSWORD, FALSE, 0, 0,
                                CSE_PASSWORD_DEFAULT_LIMIT);
        *handled = TRUE;
        return 1;
      }
      if (id == IDCANCEL && code == BN_CLICKED) {
        OEMDEV* s = Settings(context);
        const OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
        // Copies the entire record back, which undoes the mode and the changes of both pages
        // together. The popup does this itself because kFrame carries POP_NO_BACKUP.
        if (s && backup) std::memcpy(s, backup, sizeof(OEMDEV));
        EndDialog(popup, IDCANCEL);
        *handled = TRUE;
        return 1;
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      if (item->CtlID == CSE_MODE_LIST) {
        Combo_DrawCopyGuardItem(popup, item);
        *handled = TRUE;
        return 1;
      }
      if (item->CtlID == CSE_MODE_STOP || item->CtlID == CSE_PASSWORD_STOP) {
        UiKit_PlaceStopIcon(popup, static_cast<int>(item->CtlID), item, UiKit_GetStopIconTable());
        *handled = TRUE;
        return 1;
      }
      return 0;
    }
    // An owner-drawn combo box of fixed height asks for this while it is being created, before
    // WM_INITDIALOG, so the answer must not rely on the context or on g_frame.
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item && item->CtlID == CSE_MODE_LIST) {
        item->itemHeight = UI_COPY_GUARD_ITEM_HEIGHT;
        *handled = TRUE;
        return 1;
      }
      return 0;
    }
    case WM_CONTEXTMENU: {
      // The casts to short keep the sign of positions left of or above the main monitor: 0xFFF6
      // has to become -10, not 65526.
      POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      *handled = TRUE;
      // The message counts as handled even when no listed control is hit, so a click elsewhere
      // opens no help.
      if (Ui_HitTestControlList(popup, reinterpret_cast<HWND>(wParam), at, kFrameContextIds))
        Ui_AnswerContextHelp(message, wParam, lParam, kFrameHelp);
      return 0;
    }
  }
  return 0;
}

Pop_PopupDesc MakeFrameDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = CSE_TEMPLATE;
  d.HelpTable = kFrameHelp;
  d.DispStrings = "Dlg_CopyProtect2Edit";
  d.HelpContext = 4701;
  // Backup and disable list are switched off in the common code because the frame does both
  // itself: PrepareFrame makes the backup, FrameOwn restores it and FrameEnables applies the list.
  // Defaults are left to the buttons on the two pages.
  d.Flags = POP_NO_DEFAULT | POP_NO_BACKUP | POP_NO_DISABLE_LIST;
  d.Prepare = PrepareFrame;
  d.Own = FrameOwn;
  d.OkCheck = FrameOk;
  return d;
}
const Pop_PopupDesc kFrame = MakeFrameDesc();

}  // namespace

// Given to the tab control by PrepareFrame; the page's behaviour comes entirely from the
// description passed on here.
INT_PTR CALLBACK StampDlg_CseTypePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return StampDlg_RunPage(kTypePage, page, message, wParam, lParam);
}

INT_PTR CALLBACK StampDlg_CseDetailPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return StampDlg_RunPage(kDetailPage, page, message, wParam, lParam);
}

// Control enters here and returns to this code through kFrame: Prepare sets the popup up, Own sees
// its messages and OkCheck decides whether OK may close it.
INT_PTR CALLBACK StampDlg_CopyProtect2EditDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
  return Pop_RunPopup(kFrame, popup, message, wParam, lParam);
}
