/*
 * Moves the Layout page's settings between the work devmode and the controls, draws the four lists
 * and checks the chapter pages before the page is left. Each list item carries the address of its
 * option row, and selecting, storing and drawing all read the value from that row. Activation
 * checks and normalises the settings first, then fills the lists, shows the values and finally
 * enables the controls; this order matters because the rows depend on the settings and the
 * enabling on the filled lists. The handlers use the same store, show and fill functions, and
 * kLayoutDesc ties everything to the page chain.
 */
#include "uiproc/pages/layout/layout_page.h"

#include <cstring>
#include <iterator>
#include <string>

#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/page_range.h"
#include "common/sheet_feed.h"
#include "common/sheet_record.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "platform/win_prsht.h"
#include "platform/win_shell.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/list_tips.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/page_items.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/summary_icons.h"
#include "uiproc/pages/cover/cover_lists.h"
#include "uiproc/pages/layout/layout_internal.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/stores/paper/page_paper_controls.h"

namespace {

// ---- controls ----
using namespace tab_layout;
constexpr int kHintIcon = 1015;
constexpr int kSummary = 1123;
constexpr int kPane = 1235;

// Pool slots of the chapter page messages.
constexpr int kCaptionSlot = 1;
constexpr int kEmptyTextSlot = 3;
constexpr int kEmptyExtraSlot = 120;
constexpr int kOverlapSlot = 230;
constexpr int kMalformedSlot = 232;
constexpr int kTooManySlot = 234;
constexpr int kAboveMaxSlot = 235;

// A portrait document (nOrientation).
constexpr BYTE kPortrait = 1;
// Sheet orientations of Ui_GetSheetOrientation.
constexpr int kPortraitSheet = 1;
constexpr int kLandscapeSheet = 2;
// The plug-in host's items of the N-up choice, and its value for one page
// per sheet.
constexpr int kHostNupItem = 16;
// Written only when the Windows version code is 0.
constexpr int kHostNupValueItem = 464;
constexpr int kHostOnePage = 64865;
// Offsets in the option rows.
constexpr size_t kKeywordAt = offsetof(Cfg_OptionRow, Keyword);
constexpr size_t kValueAt = offsetof(Cfg_OptionRow, Value);
constexpr size_t kFlagAt = offsetof(Cfg_OptionRow, IconFlag);
// The text starts directly after the head that all option rows share.
constexpr size_t kTextAt = sizeof(Cfg_OptionRow);
// The N-up rows are walked with this fixed stride in bytes, whereas the built-in binding lists
// bring their own RowSize.
constexpr size_t kNupRowSize = 146;

const Tab_HelpPair kHelp[] = {
    {1199, -1},    {1235, -1},   {1123, -1},   {1069, -1},    {1135, -1},   {1074, -1},
    {1015, -1},    {1016, -1},   {1131, 9570}, {1132, 9570},  {1133, 9580}, {1134, 9590},
    {1112, 2010},  {1296, 2010}, {1031, 2010}, {1779, 2025},  {1025, 2020}, {1124, 2030},
    {1125, 2030},  {1289, 2040}, {1290, 2050}, {2279, 2050},  {2211, 2500}, {1294, 2500},
    {1147, 2500},  {1035, 2500}, {1065, 2060}, {1113, 2060},  {1286, 2060}, {1230, 2555},
    {1128, 2510},  {1049, 2520}, {1046, 2520}, {2223, 2520},  {1288, 2530}, {2224, 2530},
    {1052, 2532},  {2212, 2540}, {1291, 2540}, {1212, 2542},  {1204, 2550}, {2306, 12350},
    {2307, 12360}, {1201, 9520}, {3010, 9810}, {1130, 11000}, {1032, 9510}, {3150, 9800},
    {0, 0},
};
// The closing zero ends the loops that disable these controls, so new ids go before it.
const int kNoPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1779, 1025,
                             1065, 1286, 1230, 1049, 1046, 1288, 1289, 1290, 1291,
                             1204, 1294, 1035, 1147, 2306, 1032, 0};
// Hidden together when the first of a group is not available.
const int kOptionalGroups[][3] = {
    {1290, 2279, 2210}, {1296, 1031, 1294}, {1147, 1035, 2211},
    {1230, 2209, 1128}, {1288, 1052, 2224}, {1291, 1212, 2212},
};
const int kStopIcons[] = {1112, 1113, 1125, 2209, 2210, 2211, 2212, 2223, 2224, 2279, 3145, 3454};
const int kListTips[] = {kDuplexList, 0};

// ---- rows ----

int32_t RowValue(const BYTE* row) {
  int32_t value = 0;
  std::memcpy(&value, row + kValueAt, sizeof value);
  return value;
}

uint32_t RowFlag(const BYTE* row) {
  uint32_t flag = 0;
  std::memcpy(&flag, row + kFlagAt, sizeof flag);
  return flag;
}

// The buffer has one byte more than the field, so a keyword that fills all its bytes still ends in
// a zero.
std::string RowKeyword(const BYTE* row) {
  char keyword[CFG_KEYWORD_SIZE + 1] = {};
  std::memcpy(keyword, row + kKeywordAt, CFG_KEYWORD_SIZE);
  return keyword;
}

// The row's text, of at most chars characters (rows may lie at odd
// addresses, so it is copied out).
std::u16string RowText(const BYTE* row, size_t chars) {
  // chars must not exceed the text field of the row, since that many characters are copied before
  // the terminating zero is looked for. A text without a zero keeps its full length.
  std::u16string text(chars, u'\0');
  std::memcpy(text.data(), row + kTextAt, chars * sizeof(char16_t));
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// Null both for an index the list does not have (CB_ERR) and for an item without data, so callers
// need a single test.
const BYTE* ItemRow(HWND page, int listId, int index) {
  const LRESULT data = Ui_ComboGetItemData(page, listId, index);
  return data == CB_ERR || data == 0 ? nullptr : reinterpret_cast<const BYTE*>(data);
}

const BYTE* SelectedRow(HWND page, int listId) {
  const auto index = static_cast<int>(Ui_ComboGetCurSel(page, listId));
  return index < 0 ? nullptr : ItemRow(page, listId, index);
}

// The combination rows are of the short-text type. Reading 48 characters from them would run past
// their text.
size_t TextCharsOf(int listId) {
  return listId == kCombinationList ? 32 : 48;
}

// Index -1 appends, which keeps the order of the rows. The item holds the row's address, not a
// copy, so the row must live as long as the list shows it. If the insertion fails, no data is set.
void AddRow(HWND page, int listId, const BYTE* row) {
  const std::u16string text = RowText(row, TextCharsOf(listId));
  const LRESULT at = Ui_ComboInsertString(page, listId, -1, text.c_str());
  if (at >= 0) Ui_ComboSetItemData(page, listId, static_cast<int>(at), LPARAM(row));
}

bool Checked(HWND page, int id) {
  return Ui_ButtonGetCheck(page, id) == BST_CHECKED;
}

bool IsPoster(int32_t nup) {
  return nup >= 7 && nup <= 9;
}

// The switch counts as well as the value: nNup keeps its number while N-up is off, so 8 with bNup
// 0 is no poster.
bool PosterChosen(const OEMDEV* s) {
  return s && s->bNup && IsPoster(s->nNup);
}

// ---- lists ----

void FillNup(HWND page) {
  // An empty keyword ends the rows. The poster rows, values 7 to 9, are added only if the model's
  // configuration is loaded and offers posters.
  const Cfg_DeviceConfig* c = Tab_LayoutConfig();
  const BYTE* rows = Ui_GetNupList(0);
  for (const BYTE* row = rows; row && row[kKeywordAt]; row += kNupRowSize)
    if (!IsPoster(RowValue(row)) || (c && c->Poster)) AddRow(page, kNupList, row);
}

void FillDuplex(HWND page, const void* context) {
  const Cfg_DeviceConfig* c = Tab_LayoutConfig();
  // A plug-in host on Windows NT 4.0 cannot print booklets.
  const bool noBooklet = !Ui_IsNativeSession(context) && Ui_GetWindowsVersionCode() == 0;
  for (const Cfg_TextRow* row = c ? c->DoubleSides : nullptr; row && row->Head.Keyword[0]; ++row)
    if (!noBooklet || RowKeyword(reinterpret_cast<const BYTE*>(row)) != "Booklet")
      AddRow(page, kDuplexList, reinterpret_cast<const BYTE*>(row));
}

// Two sources feed this list. Models with BindingEdge use one of two built-in lists, picked by how
// N-up turns the sheet; the others use the rows of their own configuration.
void FillBinding(HWND page, const void* context) {
  const Cfg_DeviceConfig* c = Tab_LayoutConfig();
  const OEMDEV* s = Tab_LayoutSettings(context);
  if (!c || !s) return;
  if (c->BindingEdge) {
    // A negative kind finds no list and leaves the combo empty. Tab_LayoutUpdateControls then
    // disables it.
    const int kind = Tab_LayoutBindingRowsKind(s);
    const Cfg_BuiltinList* list =
        kind < 0 ? nullptr
                 : Cfg_FindBuiltinList(kind == 0 ? "BindingEdge_PRN_Portrait"
                                                 : "BindingEdge_PRN_Landscape");
    const BYTE* rows = list ? list->Rows : nullptr;
    for (const BYTE* row = rows; row && row[kKeywordAt]; row += list->RowSize)
      AddRow(page, kBindingList, row);
    return;
  }
  // The model names the edges it binds on; the page offers them in its own
  // order, with the model's texts.
  static const char* const kEdges[] = {"AutoBinding", "LeftBinding", "RightBinding", "TopBinding"};
  // The outer loop sets the order and the inner one takes the first row that matches, so an edge
  // the model lacks is passed over and a repeated one appears once. The comparison is bounded
  // because a keyword may fill its field without a zero.
  for (const char* edge : kEdges)
    for (const Cfg_TextRow* row = c->BindingEdge_MFP; row && row->Head.Keyword[0]; ++row)
      if (std::strncmp(row->Head.Keyword, edge, CFG_KEYWORD_SIZE) == 0) {
        AddRow(page, kBindingList, reinterpret_cast<const BYTE*>(row));
        break;
      }
}

// A portrait sheet drops the rows ending in _L and _R, any other sheet those ending in _U and _D.
// The sheet depends on the stored mode as well, so a change of nLayoutMode can change the rows
// offered.
void FillCombination(HWND page, const void* context) {
  const Cfg_DeviceConfig* c = Tab_LayoutConfig();
  const OEMDEV* s = Tab_LayoutSettings(context);
  if (!c || !s) return;
  const bool portrait = Tab_LayoutCombinationSheet(s, c) == kPortraitSheet;
  for (const Cfg_ShortTextExtraRow* row = c->Combination; row && row->Head.Keyword[0]; ++row) {
    const std::string keyword = RowKeyword(reinterpret_cast<const BYTE*>(row));
    if (portrait && (keyword == "TwoRepeatR_L" || keyword == "TwoRepeatR_R")) continue;
    if (!portrait && (keyword == "TwoRepeatR_U" || keyword == "TwoRepeatR_D")) continue;
    AddRow(page, kCombinationList, reinterpret_cast<const BYTE*>(row));
  }
}

// Index -1 addresses the selection field of the closed combo, the others the items. The items must
// already be there, so this runs after filling.
void SetItemHeights(HWND page, int listId) {
  SendDlgItemMessageW(page, listId, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                      TAB_LAYOUT_ITEM_HEIGHT);
  const auto count = static_cast<int>(Ui_ComboGetCount(page, listId));
  for (int i = 0; i < count; ++i)
    SendDlgItemMessageW(page, listId, CB_SETITEMHEIGHT, static_cast<WPARAM>(i),
                        TAB_LAYOUT_ITEM_HEIGHT);
}

// The first item with the value wins. If none has it, -1 clears the selection, which
// Tab_LayoutSelectList relies on to notice a missing binding edge.
void SelectValue(HWND page, int listId, int32_t value) {
  const auto count = static_cast<int>(Ui_ComboGetCount(page, listId));
  int chosen = -1;
  for (int i = 0; i < count && chosen < 0; ++i)
    if (const BYTE* row = ItemRow(page, listId, i); row && RowValue(row) == value) chosen = i;
  Ui_ComboSetCurSel(page, listId, chosen);
}

// ---- the plug-in host's N-up items ----

void TellHostNup(const void* context, const OEMDEV* s, const BYTE* row) {
  if (Ui_IsNativeSession(context)) return;
  const bool one = !s->bNup || IsPoster(s->nNup);
  int16_t hostValue = 0;
  if (row) std::memcpy(&hostValue, row + CFG_ROW_FIELD_OFFSET, sizeof hostValue);
  Ui_SetHostItemValue(context, kHostNupItem, one || !row ? kHostOnePage : hostValue);
  if (Ui_GetWindowsVersionCode() == 0)
    Ui_SetHostItemValue(context, kHostNupValueItem, one ? 0 : s->nNup);
}

// ---- stores ----

DEVMODEW* Public(const void* context) {
  Udc_WorkDevMode* record = Ui_GetDevModeRecord(context);
  return record ? &record->DevMode.dmPublic : nullptr;
}

// With automatic zoom the zoom follows the new sheet.
void FitZoom(const void* context, OEMDEV* s) {
  if (!s->bScaleAuto) return;
  const int fit = Ui_GetFitZoomPercent(Public(context), s, context);
  // A result of 0 or less is no usable zoom and leaves the old one in place.
  if (fit > 0) s->nScale = static_cast<SHORT>(fit);
}

// Null means the id is not a check box. Tab_LayoutStore and Tab_LayoutShow use that to tell check
// boxes from lists, so a new check box has to be entered here.
BYTE* CheckField(OEMDEV* s, int id) {
  switch (id) {
    case kNup:
      return &s->bNup;
    case kCombination:
      return &s->bLayout;
    case kAdhesive:
      return &s->bMusenToji;
    case kMargin:
      return &s->bBinding;
    case kRotate:
      return &s->bRotate180;
    case kSaveBlank:
      return &s->bStopBlankPaper;
    case kChapter:
      return &s->bChapterMode;
    case kImageShift:
      return &s->bImgShift;
    case kTabShift:
      return &s->bTABImageShift;
  }
  return nullptr;
}

BYTE* ListField(OEMDEV* s, int id) {
  switch (id) {
    case kNupList:
      return &s->nNup;
    case kCombinationList:
      return &s->nLayoutMode;
    case kDuplexList:
      return &s->nDuplex;
    case kBindingList:
      return &s->nBinding;
  }
  return nullptr;
}

bool StoreDuplex(HWND page, const void* context, OEMDEV* s) {
  const BYTE* row = SelectedRow(page, kDuplexList);
  if (!row) return false;
  // The private value goes first, because the public one is derived from it.
  s->nDuplex = static_cast<BYTE>(RowValue(row));
  const Ui_PageState* state = Ui_GetPageState(context);
  // While these Excel rules are in force the public duplex field is left alone. Otherwise it
  // changes only if Tab_LayoutPublicDuplex gives an answer; its 0 keeps the old value.
  const bool excelRules = UiKit_IsHostExcel() && state && state->nExcelJobCtrl;
  if (!excelRules)
    if (DEVMODEW* pub = Public(context))
      if (const int duplex = Tab_LayoutPublicDuplex(s, Tab_LayoutConfig()))
        pub->dmDuplex = static_cast<SHORT>(duplex);
  // Comes last because the fit is worked out from the public and the private settings, both of
  // which may just have changed.
  FitZoom(context, s);
  return true;
}

// ---- owner drawing ----

void DrawListItem(const void* context, const DRAWITEMSTRUCT* item) {
  // An item id of -1 means the combo has no item to draw, so there is no row to read and only the
  // focus is drawn.
  if (static_cast<int>(item->itemID) == -1) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  const OEMDEV* s = Tab_LayoutSettings(context);
  const Cfg_DeviceConfig* c = Tab_LayoutConfig();
  const auto* row = reinterpret_cast<const BYTE*>(item->itemData);
  const int listId = static_cast<int>(item->CtlID);
  // A pure focus change skips the background, picture and text and goes straight to the focus
  // drawing at the end.
  if (s && c && row && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    Ui_FillItemBackground(item, 0);
    const std::u16string text = RowText(row, TextCharsOf(listId));
    const int32_t value = RowValue(row);
    const bool portraitSheet = Ui_GetSheetOrientation(c, s->nOrientation, s) != kLandscapeSheet;
    switch (listId) {
      case kNupList:
        Ui_DrawBitmapItem32(item, 6050, 6051,
                            Tab_LayoutNupPicture(s, value, Tab_IsPosterSelectable() != 0),
                            text.c_str());
        break;
      case kDuplexList: {
        bool landscape = !portraitSheet;
        const int nup = Ui_GetEffectiveNup(s);
        // A booklet uses the pictures of the other orientation, unless N-up is on with an
        // effective value of 1 or 3.
        if (Tab_LayoutIsBooklet(s, c) && !(s->bNup && (nup == 1 || nup == 3)))
          landscape = !landscape;
        const int strip = Tab_LayoutDuplexPicture(value, Tab_IsBookletSelectable() != 0,
                                                  Tab_IsBookletNoReductionSelectable() != 0);
        Ui_DrawBitmap32TextItem(item, landscape ? 449 : 451, landscape ? 450 : 452, strip,
                                text.c_str(), 0, 0);
        break;
      }
      case kCombinationList: {
        const bool portrait = Tab_LayoutCombinationSheet(s, c) == kPortraitSheet;
        // Mode 7 swaps the two picture sets. On a portrait sheet alternate is true for mode 0 and
        // false for mode 7; on a landscape sheet it is the other way round.
        const bool alternate = portrait != (s->nLayoutMode == 7);
        int image = 178, mask = 180;
        switch (value) {
          case 0:
            image = alternate ? 965 : 963;
            break;
          case 1:
            image = alternate ? 973 : 967;
            break;
          case 2:
            image = 969;
            break;
          case 3:
            image = 971;
            break;
          case 4:
            image = 978;
            mask = 977;
            break;
          case 5:
            image = 975;
            break;
          case 7:
            image = alternate ? 1145 : 1143;
            break;
        }
        // Most pictures have their mask in the next number, such as 965 with 966. Value 4 has set
        // its own, and the fallback picture 178 keeps 180.
        if (image != 178 && value != 4) mask = image + 1;
        Ui_DrawBitmap32TextItem(item, image, mask, 0, text.c_str(), 0, 0);
        break;
      }
      case kBindingList: {
        int32_t code = value;
        if (code == UI_FEED_AUTO) {
          // The automatic edge is drawn as the edge it would lead to now. This is worked out on a
          // copy with nBinding set to automatic, because the stored edge may be another one and
          // drawing must not alter it.
          OEMDEV resolved = *s;
          resolved.nBinding = UI_FEED_AUTO;
          code = Ui_GetEffectiveFeedCode(c, s->nOrientation, &resolved);
        }
        const bool simplex = s->nDuplex == 1;
        const bool flagged = RowFlag(row) != 0;
        Ui_DrawBitmap32TextItem(item, simplex ? 6069 : 6071, simplex ? 6070 : 6072,
                                Tab_LayoutBindingPicture(s, code, portraitSheet), text.c_str(),
                                flagged ? 779 : 0, flagged ? 780 : 0);
        break;
      }
    }
  }
  // Drawn after the content, since filling the background would cover it. The second condition
  // restores the focus when a focused item is repainted for another reason.
  if ((item->itemAction & ODA_FOCUS) ||
      ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
    Ui_DrawItemFocus(item, 0);
}

constexpr Ui_PageItems kItems = {
    TAB_PAGE_LAYOUT,      kHintIcon, kSummary, kPane, true, Tab_LayoutToolWnd, kStopIcons,
    std::size(kStopIcons)};

INT_PTR DrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  switch (static_cast<int>(item->CtlID)) {
    case kNupList:
    case kDuplexList:
    case kCombinationList:
    case kBindingList:
      DrawListItem(context, item);
      return 1;
  }
  return Ui_DrawPageItem(page, context, item, kItems) ? 1 : 0;
}

// Works from the control id alone, because Windows can ask for the height of a combo while the
// dialog is still being created, before WM_INITDIALOG. The height must match the one
// SetItemHeights sets later.
INT_PTR MeasureItem(HWND, const void*, MEASUREITEMSTRUCT* item) {
  if (!item) return 0;
  switch (static_cast<int>(item->CtlID)) {
    case kNupList:
    case kCombinationList:
    case kBindingList:
    case kDuplexList:
      item->itemHeight = TAB_LAYOUT_ITEM_HEIGHT;
      return 1;
  }
  return 0;
}

// ---- WM_INITDIALOG ----

void Init(HWND page, const void* context) {
  // Every id is asked for by itself, so a control is hidden only when it is itself unavailable,
  // whatever the others in its group are.
  for (const auto& group : kOptionalGroups)
    for (int id : group)
      if (!Tab_IsControlAvailable(context, id)) Ui_ShowControl(page, id, FALSE);
  // Control 3145 goes by the availability of the print position button and is not asked for
  // separately.
  if (!Tab_IsControlAvailable(context, kPrintPosition)) {
    Ui_ShowControl(page, kPrintPosition, FALSE);
    Ui_ShowControl(page, 3145, FALSE);
  }
  for (int id : {kTabShift, kTabShiftSetting, kRotate})
    if (!Tab_IsControlAvailable(context, id)) Ui_ShowControl(page, id, FALSE);
  const Cfg_DeviceConfig* c = Tab_LayoutConfig();
  if (!c || !c->DefMediaType_DocPaper2) Ui_ShowControl(page, kDefaultPaper, FALSE);
}

// ---- PSN_KILLACTIVE ----

int Validate(HWND page, const void* context) {
  OEMDEV* s = Tab_LayoutSettings(context);
  if (!s) return 0;
  // The order matters for the binding list: its store looks at N-up (posters) and nDuplex
  // (booklets), so both must be stored before it.
  static const int kOrder[] = {kNup,        kNupList,     kCombination, kCombinationList,
                               kDuplexList, kBindingList, kMargin,      kRotate,
                               kSaveBlank,  kChapter,     kImageShift};
  for (int id : kOrder)
    if (UiKit_HasControl(page, id) && !Tab_LayoutStore(page, context, id)) return id;
  // A passed check writes the normalised text back into the edit control, so the copy below picks
  // up that form. With chapter mode off the text is stored without being checked.
  if (s->bChapterMode && UiKit_HasControl(page, kChapterText))
    if (const int failed = Tab_LayoutCheckChapterPages(page)) return failed;
  if (UiKit_HasControl(page, kChapterText))
    GetDlgItemTextW(page, kChapterText, s->szChapterPage,
                    static_cast<int>(std::size(s->szChapterPage)));
  // Last, because these fields are computed from the ones stored above.
  Tab_LayoutSetDerivedFields(s, Tab_LayoutConfig(), Ui_GetWindowsVersionCode());
  return 0;
}

// ---- the clipped-text diagnostic ----

bool ClipTest(HWND page, const void* context) {
  const int kind = UiKit_IsClipTestOn(page, Ui_GetPrinterHandle(context));
  if (!kind) return false;
  const int base = LOWORD(GetDialogBaseUnits());
  struct Measured {
    int id;
    int kind;  // 0: a combo's items
    const char16_t* list;
  };
  static const Measured kControls[] = {
      {1131, UI_CLIP_STATIC, nullptr},      {1132, 0, u"EasySet Combo"},
      {1133, UI_CLIP_PUSH_BUTTON, nullptr}, {1134, UI_CLIP_PUSH_BUTTON, nullptr},
      {1779, UI_CLIP_CHECK_BOX, nullptr},   {1025, 0, u"Nup Combo"},
      {1124, UI_CLIP_PUSH_BUTTON, nullptr}, {1296, UI_CLIP_CHECK_BOX, nullptr},
      {1031, 0, u"Combination Combo"},      {1289, UI_CLIP_CHECK_BOX, nullptr},
      {1290, UI_CLIP_CHECK_BOX, nullptr},   {1294, UI_CLIP_CHECK_BOX, nullptr},
      {1035, UI_CLIP_STATIC, nullptr},      {1065, UI_CLIP_STATIC, nullptr},
      {1286, 0, u"DoubleSides Combo"},      {1128, UI_CLIP_PUSH_BUTTON, nullptr},
      {1049, UI_CLIP_STATIC, nullptr},      {1046, 0, u"BindingEdge Combo"},
      {1288, UI_CLIP_CHECK_BOX, nullptr},   {1052, UI_CLIP_PUSH_BUTTON, nullptr},
      {1291, UI_CLIP_CHECK_BOX, nullptr},   {1212, UI_CLIP_PUSH_BUTTON, nullptr},
      {1204, UI_CLIP_PUSH_BUTTON, nullptr}, {1032, UI_CLIP_PUSH_BUTTON, nullptr},
      {1130, UI_CLIP_PUSH_BUTTON, nullptr}, {1201, UI_CLIP_PUSH_BUTTON, nullptr},
  };
  UiKit_ClipTestBanner(u"Layout Tab", TRUE);
  for (const Measured& m : kControls) {
    // The kind of the entry tells single controls from combos, while the outer kind is the value
    // UiKit_IsClipTestOn returned and is passed on in both cases.
    if (m.kind)
      UiKit_ClipTestControl(page, m.id, m.kind, 0, kind);
    else
      UiKit_ClipTestComboItems(page, m.id, m.list, base + (m.id == 1132 ? 34 : 32), kind);
  }
  UiKit_ClipTestBanner(u"Layout Tab", FALSE);
  return true;
}

// ---- the page's description ----

Tab_PageDesc MakeDesc() {
  Tab_PageDesc desc = {};
  desc.Kind = TAB_KIND_LAYOUT;
  desc.DisplaySection = "Property_2";
  desc.HelpTable = kHelp;
  desc.HelpContext = 2000;
  desc.LogoNumber = 2;
  desc.DestroyResult = 1;
  desc.NoPermissionIds = kNoPermission;
  desc.ListTipIds = kListTips;
  desc.ListTipCount = 3;
  desc.RecheckHints = FALSE;
  desc.RecheckSecondPass = TRUE;
  desc.NormaliserMask = TAB_LAYOUT_NORMALISERS;
  desc.OnInit = Init;
  desc.OnCommand = Tab_LayoutCommand;
  desc.UpdateControls = Tab_LayoutUpdateControls;
  desc.OnValidate = Validate;
  desc.OnDrawItem = DrawItem;
  desc.OnMeasureItem = MeasureItem;
  return desc;
}

const void* ContextOf(HWND page) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER));
}

}  // namespace

const Tab_PageDesc kLayoutDesc = MakeDesc();

// ---- shared with the handlers ----

OEMDEV* Tab_LayoutSettings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

const Cfg_DeviceConfig* Tab_LayoutConfig(void) {
  return Ui_GetDeviceConfig();
}

HWND Tab_LayoutToolWnd(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_LAYOUT);
}

bool Tab_LayoutPopupRouting(HWND page, const void* context) {
  const Tab_MyTabRecord* record = Tab_GetMyTabRecord(page, context);
  return record && (record->Flags & TAB_MYTAB_ROUTING_REFRESH);
}

// Leaves the list without a selection; the caller selects the stored value afterwards. A list that
// is not on the page is ignored.
void Tab_LayoutFillList(HWND page, const void* context, int listId) {
  if (!UiKit_HasControl(page, listId)) return;
  Ui_ComboResetContent(page, listId);
  switch (listId) {
    case kNupList:
      FillNup(page);
      break;
    case kDuplexList:
      FillDuplex(page, context);
      break;
    case kBindingList:
      FillBinding(page, context);
      break;
    case kCombinationList:
      FillCombination(page, context);
      break;
  }
  SetItemHeights(page, listId);
}

// Not a pure display step: for the binding edge list it may change the settings. If nBinding is 3
// and the rows have the values 1 and 2, the first row is selected and nBinding becomes 1.
void Tab_LayoutSelectList(HWND page, const void* context, int listId) {
  OEMDEV* s = Tab_LayoutSettings(context);
  BYTE* field = s ? ListField(s, listId) : nullptr;
  if (!field || !UiKit_HasControl(page, listId)) return;
  SelectValue(page, listId, *field);
  if (listId != kBindingList || Ui_ComboGetCurSel(page, listId) >= 0) return;
  // A poster's list only shows the stored edge: it is not the place to
  // change it.
  if (PosterChosen(s)) return;
  // A binding edge the list lacks gives way to the selection, or to the
  // first edge.
  if (Ui_ComboGetCount(page, listId) <= 0) return;
  int index = static_cast<int>(Ui_ComboGetCurSel(page, listId));
  if (index < 0) index = 0;
  Ui_ComboSetCurSel(page, listId, index);
  if (const BYTE* row = ItemRow(page, listId, index)) *field = static_cast<BYTE>(RowValue(row));
}

bool Tab_LayoutStore(HWND page, const void* context, int id, bool withHostItems) {
  OEMDEV* s = Tab_LayoutSettings(context);
  // A missing control counts as success, since there is nothing to store and the page must still
  // be able to close.
  if (!s || !UiKit_HasControl(page, id)) return true;
  if (BYTE* field = CheckField(s, id)) {
    *field = Checked(page, id) ? 1 : 0;
    // The new switch value is already in the settings here, and TellHostNup reads it from there.
    if (id == kNup && withHostItems) TellHostNup(context, s, SelectedRow(page, kNupList));
    if (id == kCombination || id == kAdhesive) FitZoom(context, s);
    return true;
  }
  switch (id) {
    case kNupList: {
      const BYTE* row = SelectedRow(page, kNupList);
      if (!row) return false;
      s->nNup = static_cast<BYTE>(RowValue(row));
      // Must follow the new nNup, because the factor is derived from the settings.
      s->byPosterPages = static_cast<BYTE>(Ui_GetPosterFactor(s));
      TellHostNup(context, s, row);
      return true;
    }
    case kDuplexList:
      return StoreDuplex(page, context, s);
    case kBindingList: {
      // Booklets are bound by their own setting, and posters leave no edge to
      // choose: the stored edge stays.
      if (PosterChosen(s)) return true;
      const BYTE* row = SelectedRow(page, kBindingList);
      // No selection is acceptable for a booklet or an empty list. Otherwise false makes Validate
      // stop at this list.
      if (!row)
        return s->nDuplex == 3 || s->nDuplex == 4 || Ui_ComboGetCount(page, kBindingList) <= 0;
      s->nBinding = static_cast<BYTE>(RowValue(row));
      return true;
    }
    case kCombinationList: {
      const BYTE* row = SelectedRow(page, kCombinationList);
      if (!row) return false;
      s->nLayoutMode = static_cast<BYTE>(RowValue(row));
      return true;
    }
  }
  return true;
}

// Check boxes are recognised by CheckField, and every other id is treated as a list. An id that is
// neither ends in Tab_LayoutSelectList, which finds no field for it and returns.
void Tab_LayoutShow(HWND page, const void* context, int id) {
  OEMDEV* s = Tab_LayoutSettings(context);
  if (!s || !UiKit_HasControl(page, id)) return;
  if (const BYTE* field = CheckField(s, id))
    Ui_ButtonSetCheck(page, id, *field ? BST_CHECKED : BST_UNCHECKED);
  else
    Tab_LayoutSelectList(page, context, id);
}

// ---- rules ----

bool Tab_LayoutIsBooklet(const OEMDEV* s, const Cfg_DeviceConfig* c) {
  // The duplex value alone is not enough: 3 or 4 on a model without BookletPrint is no booklet.
  return s && c && c->BookletPrint && (s->nDuplex == 3 || s->nDuplex == 4);
}

// Starts from plain values and lets the later cases overwrite the earlier ones, so the poster rule
// has the last word on bNupBorder. A poster with a margin line ends with bPosterBorder 1 and
// bNupBorder 2; without the line both are 0, even if the N-up border was on. With a version code
// of 0 or less only the N-up border is worked out.
void Tab_LayoutSetDerivedFields(OEMDEV* s, const Cfg_DeviceConfig* c, int windowsVersion) {
  if (!s) return;
  s->bNupBorder = 0;
  s->byNupPages = 1;
  s->byBookletOrder = 1;
  s->bPosterBorder = 0;
  if (s->bNup && Ui_GetEffectiveNup(s) != 0) s->bNupBorder = s->bNupBorder_ui != 0;
  if (windowsVersion <= 0) return;
  if (Tab_LayoutIsBooklet(s, c)) {
    s->byBookletOrder = s->nBookletOrder;
    s->byNupPages = 0;
    s->bNupBorder = s->bBookletBorder != 0;
  }
  if (s->bNup && IsPoster(s->nNup)) {
    const bool line = s->nPosterMarginLine != 0;
    s->bPosterBorder = line ? 1 : 0;
    s->bNupBorder = line ? 2 : 0;
  }
}

// Gives the public duplex value for the private one, or 0 if there is no answer. The first
// matching test decides: nDuplex 1 is simplex even with adhesive binding, and adhesive binding is
// vertical before the feed direction is asked for horizontal.
int Tab_LayoutPublicDuplex(const OEMDEV* s, const Cfg_DeviceConfig* c) {
  if (!s || !c) return 0;
  const bool booklet = s->nDuplex == 3 || s->nDuplex == 4;
  if (s->nDuplex == 1) return DMDUP_SIMPLEX;
  if ((!c->BookletPrint && booklet) || (c->AdhesiveBind && s->bMusenToji) ||
      Ui_IsDuplexRotatedFeed(c, s->nOrientation, s) ||
      Ui_IsBookletRotatedFeed(c, s->nOrientation, s))
    return DMDUP_VERTICAL;
  if (Ui_IsDuplexUnrotatedFeed(c, s->nOrientation, s) ||
      Ui_IsBookletUnrotatedFeed(c, s->nOrientation, s))
    return DMDUP_HORIZONTAL;
  return 0;
}

// Only mode 7 departs from the plain sheet orientation. With N-up 1 or 3 a portrait document
// counts as a landscape sheet and the reverse; from N-up 6 on the plain sheet stays; in the
// remaining cases the document's own orientation counts. The settings must not be null.
int Tab_LayoutCombinationSheet(const OEMDEV* s, const Cfg_DeviceConfig* c) {
  const int sheet = Ui_GetSheetOrientation(c, s->nOrientation, s);
  if (s->nLayoutMode != 7) return sheet;
  const int nup = Ui_GetEffectiveNup(s);
  const bool portraitDocument = s->nOrientation == kPortrait;
  if (s->bNup && (nup == 1 || nup == 3)) return portraitDocument ? kLandscapeSheet : kPortraitSheet;
  if (s->bNup && nup >= 6) return sheet;
  return portraitDocument ? kPortraitSheet : kLandscapeSheet;
}

// 0 selects the portrait rows, 1 the landscape rows and -1 none, which leaves the binding list
// empty.
int Tab_LayoutBindingRowsKind(const OEMDEV* s) {
  if (!s) return -1;
  // A poster counts as one page per sheet: its list holds the edges of the
  // document's own sheet, among them the stored one, which the normaliser
  // keeps there.
  const int rotates = Ui_NupRotatesSheet(s);
  return rotates == 0 || rotates == 1 ? rotates : -1;
}

// Portrait pictures have even numbers, and the landscape one follows each. Value 3 in landscape
// gives 1 + 6 = 7. Poster 8 in portrait gives 16 + 2 = 18, or 24 when posters cannot be selected
// while N-up is on. Unknown values give 0.
int Tab_LayoutNupPicture(const OEMDEV* s, int32_t value, bool postersSelectable) {
  const int orientation = s && s->nOrientation == kPortrait ? 0 : 1;
  if (value == 0) return orientation;
  if (value >= 1 && value <= 5) return orientation + 2 * value;
  if (IsPoster(value)) {
    int index = 16 + 2 * (value - 7) + orientation;
    if (!postersSelectable && s && s->bNup) index += 6;
    return index;
  }
  return 0;
}

// Both booklet kinds share picture 2, and picture 3 when the kind in question cannot be selected.
// Each kind is judged by its own flag.
int Tab_LayoutDuplexPicture(int32_t value, bool bookletSelectable, bool noReductionSelectable) {
  switch (value) {
    case 2:
      return 1;
    case 3:
      return bookletSelectable ? 2 : 3;
    case 4:
      return noReductionSelectable ? 2 : 3;
  }
  return 0;
}

int Tab_LayoutBindingPicture(const OEMDEV* s, int32_t value, bool portraitSheet) {
  const bool portraitDocument = s && s->nOrientation == kPortrait;
  const bool turns = s && Ui_NupRotatesSheet(s) == 1;
  const bool three = s && Ui_GetEffectiveNup(s) == 3;
  switch (value) {
    case 1:
      return 1;
    case 2:
      return 4;
    case 3:
      return 5;
    case 4:
      return 6;
    case 5:
      return 7;
    case 6:
      return 2;
    case 7:
      return 3;
    case UI_FEED_LONG_LEFT:
      return portraitSheet ? 0 : 6;
    case UI_FEED_LONG_RIGHT:
      return portraitSheet ? 1 : 7;
    case UI_FEED_TOP:
      return portraitSheet ? 2 : 4;
    case 10:
      // Codes 10 and 11 depend on whether the document, after any turn by N-up, is upright. An
      // untouched portrait document and a turned landscape one give 0 and 2; a turned portrait and
      // an untouched landscape one give 4 and 6.
      return (portraitDocument && !turns && !three) || (!portraitDocument && (turns || three)) ? 0
                                                                                               : 4;
    case 11:
      return (portraitDocument && (turns || three)) || (!portraitDocument && !turns && !three) ? 6
                                                                                               : 2;
  }
  return 0;
}

// Returns 0 if the text is acceptable, otherwise the id of the edit control after a message has
// been shown. The limits are set before the text is normalised, and the normalised text replaces
// the typed one.
int Tab_LayoutCheckChapterPages(HWND page) {
  WCHAR text[sizeof(OEMDEV::szChapterPage) / sizeof(WCHAR)] = {};
  GetDlgItemTextW(page, kChapterText, text, static_cast<int>(std::size(text)));
  if (!text[0]) {
    Ui_MessageBoxPool(page, kCaptionSlot, kEmptyTextSlot, kEmptyExtraSlot, MB_ICONWARNING, 0, 0);
    return kChapterText;
  }
  const Cfg_DeviceConfig* c = Tab_LayoutConfig();
  const int32_t maximum = UiKit_GetChapterMax();
  // The model's count is used only from 31 to 99; anything else falls back to 30. So 50 stays 50,
  // while 100 becomes 30.
  const int32_t count =
      c && c->ChapterMaxCnt >= 31 && c->ChapterMaxCnt <= 99 ? c->ChapterMaxCnt : 30;
  PageList_SetMaxPageNumber(static_cast<uint32_t>(maximum > 0 ? maximum : 0));
  PageList_SetMaxPageTotal(static_cast<uint32_t>(count));
  LPWSTR overlap = nullptr;
  const int result =
      PageList_NormalizeText(text, static_cast<DWORD>(std::size(text)), 0, 32767, &overlap);
  switch (result) {
    case PAGELIST_ERR_OVERLAP:
      Ui_MessageBoxPoolWithText(page, kCaptionSlot, kOverlapSlot, 0, MB_ICONWARNING, overlap,
                                nullptr);
      Cfg_FreePageRangeBuffer(overlap);
      return kChapterText;
    case PAGELIST_ERR_ABOVE_MAX:
      Ui_MessageBoxPool(page, kCaptionSlot, kAboveMaxSlot, 0, MB_ICONWARNING, maximum, 0);
      return kChapterText;
    case PAGELIST_ERR_ZERO:
    case PAGELIST_ERR_EMPTY_NUMBER:
    case PAGELIST_ERR_CHARACTER:
    case PAGELIST_ERR_EMPTY_ELEMENT:
    case PAGELIST_ERR_DASHES:
      Ui_MessageBoxPool(page, kCaptionSlot, kMalformedSlot, 0, MB_ICONWARNING, 0, 0);
      return kChapterText;
    case PAGELIST_ERR_TOO_MANY:
      Ui_MessageBoxPool(page, kCaptionSlot, kTooManySlot, 0, MB_ICONWARNING, count, 0);
      return kChapterText;
  }
  Cfg_FreePageRangeBuffer(overlap);
  SetDlgItemTextW(page, kChapterText, text);
  return 0;
}

// ---- the page ----

const Tab_PageDesc* Tab_LayoutDesc(void) {
  return &kLayoutDesc;
}

// Brings the whole page in line with the settings. It runs when the page is activated and again
// from the handlers after popups that may have changed many settings.
INT_PTR Tab_LayoutSetActive(HWND page, const void* context) {
  OEMDEV* s = Tab_LayoutSettings(context);
  const Cfg_DeviceConfig* c = Tab_LayoutConfig();
  if (!context || !s) return 0;
  Ui_PageKindValues* values = Tab_PageValuesOf(context, TAB_KIND_LAYOUT);
  // Marks the page as refreshing until the end of the function. The only early return lies above,
  // so the mark is not left standing.
  if (values) values->bRefreshing = 1;
  const BOOL hosted = Tab_IsInMyTab(context);
  // Inside My Tab the page is nested deeper, so its direct parent is not the property sheet and
  // the root window is taken.
  HWND sheet = hosted ? GetAncestor(page, GA_ROOT) : GetParent(page);
  if (HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)))
    PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
  if (Tab_SheetHasMyTab(page)) {
    Tab_RecheckSheetSettings(page, context, TAB_PAGE_LAYOUT, FALSE, TRUE, TAB_LAYOUT_NORMALISERS);
  } else {
    // Checked twice because the normalisers in between may change settings that the constraints
    // cover. The hints follow once the settings have settled.
    DoConstraints(0, page, Tab_LayoutToolWnd(context), 0, -1, 0);
    Tab_RunNormalisers(page, context, TAB_LAYOUT_NORMALISERS, TRUE);
    DoConstraints(0, page, Tab_LayoutToolWnd(context), 0, -1, 0);
    DispHintControl(page, context, TAB_PAGE_LAYOUT);
  }
  const bool routing = Tab_LayoutPopupRouting(page, context);
  if (!routing)
    for (int id : {kNupList, kDuplexList, kBindingList}) Tab_LayoutFillList(page, context, id);
  // The combination list is refilled even during a routed refresh, unlike the other three.
  Tab_LayoutFillList(page, context, kCombinationList);
  if (c && UiKit_HasControl(page, kChapterText)) {
    int digits = 1;
    for (int32_t m = UiKit_GetChapterMax(); m >= 10; m /= 10) ++digits;
    // Room for one number more than the allowed count, each as wide as the highest page number,
    // with a separator between them. A highest page of 9999 has 4 digits, so a count of 30 gives
    // 30 + 4 * 31 = 154 characters.
    Ui_LimitText(page, kChapterText, c->ChapterMaxCnt + digits * (c->ChapterMaxCnt + 1));
  }
  // The lists must be filled by now, since showing a value means finding it among the items.
  for (int id : {kNup, kNupList, kCombination, kCombinationList, kDuplexList, kAdhesive,
                 kBindingList, kMargin, kRotate, kSaveBlank, kImageShift, kChapter})
    Tab_LayoutShow(page, context, id);
  if (!routing && UiKit_HasControl(page, kChapterText))
    SetDlgItemTextW(page, kChapterText, s->szChapterPage);
  Tab_LayoutShow(page, context, kTabShift);
  if (c && c->PrintPositionDepend)
    Ui_EnableControl(page, kPrintPosition, Cst_CheckPrintPosition(context) ? FALSE : TRUE);
  Tab_LayoutUpdateControls(page, context);
  if (!routing) {
    if (hosted)
      Tab_AddMyTabListTips(page, context);
    else
      Tab_InstallListTips(&kLayoutDesc, page, context);
  }
  if (values) values->bRefreshing = 0;
  return 0;
}

// Sets the enabled state of the controls from the settings. Later lines narrow what earlier ones
// allowed, so the order has to be kept. It expects a filled binding list, as it disables the list
// when it is empty.
void Tab_LayoutUpdateControls(HWND page, const void* context) {
  OEMDEV* s = Tab_LayoutSettings(context);
  const Cfg_DeviceConfig* c = Tab_LayoutConfig();
  if (!s) return;
  Ui_EnableControl(page, kStyle, s->bNup ? TRUE : FALSE);
  Ui_EnableControl(page, kNupList, s->bNup ? TRUE : FALSE);
  const bool booklet = Tab_LayoutIsBooklet(s, c);
  if (booklet) {
    // This changes the settings, not just the display: on these models a booklet drops the binding
    // margin, both in the check box and in bBinding.
    if (c->BindingShift && s->bBinding) {
      Ui_ButtonSetCheck(page, kMargin, BST_UNCHECKED);
      s->bBinding = 0;
    }
    Ui_EnableControl(page, kMargin, FALSE);
  }
  for (int id : {kBindingList, kMarginSetting, kBindingLabel})
    Ui_EnableControl(page, id, booklet ? FALSE : TRUE);
  Ui_EnableControl(page, kBooklet, booklet ? TRUE : FALSE);
  // Posters leave no binding edge to choose: the list shows the stored one,
  // disabled.
  if (!booklet && (PosterChosen(s) || Ui_ComboGetCount(page, kBindingList) == 0))
    Ui_EnableControl(page, kBindingList, FALSE);
  Ui_EnableControl(page, kCombinationList, s->bLayout ? TRUE : FALSE);
  // Replaces the state from the loop above: without a booklet the margin button also needs the
  // margin itself switched on.
  Ui_EnableControl(page, kMarginSetting, s->bBinding && !booklet ? TRUE : FALSE);
  Ui_EnableControl(page, kShiftSetting, s->bImgShift ? TRUE : FALSE);
  for (int id : {kChapterText, kChapterLabel}) Ui_EnableControl(page, id, s->bChapterMode);
  Ui_EnableControl(page, kTabShiftSetting, s->bTABImageShift ? TRUE : FALSE);
  Prv_EnableWebButton(page, context);
  Pop_UpdateAutoPaperControls(page, context);
  // Comes last so that nothing above enables a control again for a user who may not change
  // settings.
  if (!Ui_CanChangeSettings(context))
    for (const int* id = kNoPermission; *id; ++id) Ui_EnableControl(page, *id, FALSE);
}

void Tab_LayoutUpdateControlsForMyTab(HWND page, const void* context) {
  Tab_LayoutUpdateControls(page, context);
}

// Activation and help go to the page chain first, and if it has dealt with the message its result
// is returned. Other messages run through the general page procedure. Before the context is stored
// in the window, notifications take that route as well.
DLLEXPORT INT_PTR CALLBACK Prc_DocPaper2Proc(HWND page, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const void* context = ContextOf(page);
    if (header && context) {
      INT_PTR hookResult = 0;
      switch (header->code) {
        case PSN_SETACTIVE:
          if (Tab_RunPageChain(TAB_KIND_LAYOUT, page, message, wParam, lParam, &hookResult))
            return hookResult;
          return Tab_LayoutSetActive(page, context);
        case PSN_HELP:
          if (Tab_RunPageChain(TAB_KIND_LAYOUT, page, message, wParam, lParam, &hookResult))
            return hookResult;
          if (!ClipTest(page, context)) Ui_ShowHelp(page, HELP_CONTEXT, kLayoutDesc.HelpContext);
          return 0;
        case PSN_KILLACTIVE:
        // Leaving and applying skip the permission step below and go to the general procedure at
        // the end.
        case PSN_APPLY:
          break;
        default: {
          const INT_PTR result = Tab_RunPageProc(&kLayoutDesc, page, message, wParam, lParam);
          // Repeated after the general procedure, which may have enabled some of these controls
          // while handling the notification.
          if (!Ui_CanChangeSettings(context))
            for (const int* id = kNoPermission; *id; ++id) Ui_EnableControl(page, *id, FALSE);
          return result;
        }
      }
    }
  }
  return Tab_RunPageProc(&kLayoutDesc, page, message, wParam, lParam);
}
