/*
 * Fills, selects, draws and enables the controls of the Basics page from the session's private
 * settings and the model's configuration. Tab_BasicsDesc gives the page chain a description
 * holding the page's tables and callbacks, and the page procedure passes its messages to
 * Tab_RunPageProc with it. A refresh fills the lists, then selects the stored values in them, and
 * ends with the full-bleed and zoom rules, which may overwrite what was just shown. Items added
 * here carry a pointer to their model row, which selection and owner drawing read back, so those
 * rows must outlive the items. Enable states are worked out anew from the settings on each run of
 * Tab_BasicsUpdateControls.
 */
#include "uiproc/pages/basics_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/disp_string_catalogue.h"
#include "common/disp_strings.h"
#include "common/page_context.h"
#include "common/paper_sections.h"
#include "common/sheet_feed.h"
#include "common/sheet_record.h"
#include "common/tray_sections.h"
#include "common/ui_controls.h"
#include "platform/win_gdi.h"
#include "platform/win_user_control.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/page_items.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/framework/paper_identification.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/stores/paper/page_paper_controls.h"

namespace {

// Can give null, so callers test the result. Some of them also write through it: showing a page
// may change the settings, as SelectPaper does when a paper is gone.
OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

bool Has(HWND page, int id) {
  return GetDlgItem(page, id) != nullptr;
}

HWND ToolWnd(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_BASICS);
}

// ---- the page's tables ----

const Tab_HelpPair kHelp[] = {
    {1199, -1},   {1235, -1},   {1123, -1},   {1069, -1},    {1135, -1},    {1074, -1},
    {1015, -1},   {1016, -1},   {1131, 9570}, {1132, 9570},  {1133, 9580},  {1134, 9590},
    {1140, 1110}, {1136, 1110}, {1138, 1110}, {1285, 1130},  {1063, 1010},  {1211, 1010},
    {1020, 1020}, {1023, 1030}, {1001, 1040}, {1000, 1040},  {1141, 1050},  {1036, 1050},
    {1040, 1050}, {2500, 1055}, {1178, 1060}, {1115, 1060},  {1227, 1060},  {1228, 1060},
    {1033, 1060}, {1206, 1060}, {1067, 1060}, {1064, 1090},  {1011, 1090},  {1012, 1090},
    {1126, 1090}, {1111, 1100}, {1203, 1100}, {1014, 1100},  {1145, 1140},  {1018, 1140},
    {2242, 1140}, {3051, 1145}, {1005, 1080}, {1003, 1080},  {1108, 1080},  {1110, 1070},
    {1008, 1070}, {1006, 1070}, {3070, 1075}, {3102, 1075},  {3014, 1075},  {1898, 1160},
    {1287, 1150}, {1195, 1135}, {1193, 1135}, {1196, 1136},  {1194, 1136},  {2170, 1132},
    {2504, 1132}, {1201, 9520}, {3010, 9810}, {1032, 9510},  {1130, 11000}, {3150, 9800},
    {3340, 1051}, {3338, 1051}, {3339, 1051}, {3299, 40022}, {3351, 1502},  {3352, 1502},
    {3353, 1502}, {0, 0},
};

// The closing 0 ends the list, since the description carries no count for it.
// Tab_BasicsUpdateControls applies the permission after its general enables, and that order
// matters for the ids here which it also enables, such as 1033 and 1206.
const int kNoPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1001, 1000, 1036, 1040, 1063,
                             1020, 1023, 1005, 1003, 1008, 1006, 1064, 1011, 1012, 1126, 1014, 1018,
                             3051, 1178, 1227, 1228, 1033, 1206, 1067, 1136, 1138, 1032, 0};

const int kFitTexts[] = {1014, 3051, 0};
// The description gives the length of this list separately as ListTipCount, 3 without the closing
// 0. Change both together.
const int kListTips[] = {1138, 3339, 3014, 0};

// Stop icons placed by the kit when drawn.
const int kStopIcons[] = {1110, 1111, 1115, 1140, 1195, 1196, 2242,
                          2260, 2504, 2600, 3070, 3300, 3340, 3351};

// Bitmap pairs of the image library drawn for the output methods; any
// other method shows the first pair.
struct OutputMethodPicture {
  // Compared with Head.Value of the list row; image and mask are bitmap ids in the image library.
  int method;
  int image;
  int mask;
};
// The first entry doubles as the fallback, so it must stay first. The order of the others is free
// because the search runs through the whole table.
const OutputMethodPicture kOutputMethodPictures[] = {
    {0, 767, 768},      {3, 769, 770},    {7, 771, 772},    {8, 773, 774},
    {9, 775, 776},      {10, 777, 778},   {11, 781, 782},   {12, 11146, 11147},
    {13, 11148, 11149}, {14, 1153, 1154}, {15, 1155, 1156}, {16, 1157, 1158},
};
// Passed along with the method's own pair when the row's IconFlag is set; otherwise 0 is passed
// for both.
constexpr int kOutputMethodOverlayImage = 779;
constexpr int kOutputMethodOverlayMask = 780;

// Whether the list item's data is a row pointer.
template <typename Row>
const Row* ItemRow(HWND page, int id, int index) {
  // An index of -1, as a list without a selection gives, ends here.
  if (index < 0) return nullptr;
  // CB_ERR means there is no such item, and 0 an item without a row. The type cannot be checked
  // here, so the caller must name one that fits the rows the list was filled with.
  const LRESULT data = Ui_ComboGetItemData(page, id, index);
  if (data == CB_ERR || data == 0) return nullptr;
  return reinterpret_cast<const Row*>(data);
}

int AddItem(HWND page, int id, LPCWSTR text, const void* row) {
  // The box returns the place where the text really went, which in a sorted box need not be the
  // end. The row is attached at that index; a negative index means the add failed and nothing is
  // attached.
  const int index = static_cast<int>(Ui_ComboAddString(page, id, 0, text));
  if (index >= 0) Ui_ComboSetItemData(page, id, index, reinterpret_cast<LPARAM>(row));
  return index;
}

// Counts decimal digits without the sign: 400 goes to 40 and then 4, giving 3, and 0 gives 1. The
// set-up uses it to limit how much can be typed into a number field.
int Digits(int value) {
  int digits = 1;
  for (value = value < 0 ? -value : value; value >= 10; value /= 10) ++digits;
  return digits;
}

// The text of the copies range label: the display string the model gives
// for it (a row of the page's strings that names no control), else the
// built-in format.
void CopiesRangeFormat(WCHAR* text, size_t chars) {
  // The built-in format is copied whole before anything else, so the buffer must hold at least its
  // 9 characters and the terminator. The chars argument bounds just the model's text further down.
  const char16_t kBuiltIn[] = u"[%d...%d]";
  std::memcpy(text, kBuiltIn, sizeof kBuiltIn);
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Property_1", 0);
  if (!table || !table->Rows) return;
  // The table ends at a row with both an empty key and a zero first control id; a row with one of
  // the two still counts.
  for (const Cfg_DispStringRow* row = table->Rows; row->Key[0] || row->ControlIds[0]; ++row) {
    // Comparing at most the size of the key field keeps the read inside it even when a key fills
    // it without a terminator.
    if (row->ControlIds[0] != -1 || std::strncmp(row->Key, "CopiesRange", sizeof row->Key) != 0)
      continue;
    // A matching row with an empty text ends the search and keeps the built-in format.
    if (!row->Text[0]) return;
    size_t n = 0;
    // Stops one short of the buffer to leave room for the terminator, and at the field size
    // because a text that fills its field need not end in a zero.
    for (; n + 1 < chars && n < CFG_DISP_TEXT_CHARS && row->Text[n]; ++n) text[n] = row->Text[n];
    text[n] = 0;
    return;
  }
}

// ---- set-up ----

void HideUnlessAvailable(HWND page, const void* context, std::initializer_list<int> ids) {
  // This one just hides. A control that is already hidden stays so even when it is available,
  // unlike with ShowByAvailability, which sets the state both ways.
  for (int id : ids)
    if (!Tab_IsControlAvailable(context, id)) Ui_ShowControl(page, id, FALSE);
}
void ShowByAvailability(HWND page, const void* context, std::initializer_list<int> ids) {
  for (int id : ids) Ui_ShowControl(page, id, Tab_IsControlAvailable(context, id) ? TRUE : FALSE);
}

void InitZoom(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  const int minimum = UiKit_GetZoomMin();
  const int maximum = UiKit_GetZoomMax();
  // The longer of the two limits decides: 25 and 400 allow 3 characters.
  Ui_LimitText(page, TAB_BASICS_ZOOM, std::max(Digits(minimum), Digits(maximum)));
  Ui_UpDownSetBuddy(page, TAB_BASICS_ZOOM_SPIN, TAB_BASICS_ZOOM);
  // The upper limit is passed before the lower one. Under automatic zoom the lower end drops to 1,
  // so that a percentage below the model's minimum is still within the range of the spin control.
  Ui_UpDownSetRange(page, TAB_BASICS_ZOOM_SPIN, maximum, s && s->bScaleAuto ? 1 : minimum);
  Ui_FormatControlText(page, TAB_BASICS_ZOOM_GROUP, minimum, maximum);
  SetDlgItemTextW(page, TAB_BASICS_PERCENT, u"%");
}

void InitCopies(HWND page) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // Without a configuration the range starts at 1.
  const int minimum = config ? config->CopiesMin : 1;
  const int maximum = UiKit_GetCopiesMax();
  Ui_LimitText(page, TAB_BASICS_COPIES, std::max(Digits(minimum), Digits(maximum)));
  Ui_UpDownSetBuddy(page, TAB_BASICS_COPIES_SPIN, TAB_BASICS_COPIES);
  Ui_UpDownSetBase(page, TAB_BASICS_COPIES_SPIN, 10);
  Ui_UpDownSetRange(page, TAB_BASICS_COPIES_SPIN, maximum, minimum);
  // One character longer than the longest model text, so that a text of full length keeps its
  // terminator.
  WCHAR format[CFG_DISP_TEXT_CHARS + 1] = {};
  CopiesRangeFormat(format, std::size(format));
  // The label must hold the format before the next call fills in the numbers: "[%d...%d]" with 1
  // and 999 becomes "[1...999]".
  SetDlgItemTextW(page, TAB_BASICS_COPIES_RANGE, format);
  Ui_FormatControlText(page, TAB_BASICS_COPIES_RANGE, minimum, maximum);
}

void HideByModel(HWND page, const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  HideUnlessAvailable(page, context, {1193, 1195, 1194, 1196});
  if (!config || !config->EntryPaperName)
    for (int id : {3010, 3102, 3014, 3070}) Ui_ShowControl(page, id, FALSE);
  // Four of these may have been hidden just above for want of entry paper names. The helper does
  // not show controls, so it cannot bring them back.
  HideUnlessAvailable(page, context, {3010, 3102, 3014, 3070, 3338, 3339});
  if (!config || !config->DefMediaType_DocPaper1) Ui_ShowControl(page, 3150, FALSE);
  ShowByAvailability(page, context, {1898, 1005, 1003});
  HideUnlessAvailable(page, context, {2242, 1145, 1018});
  ShowByAvailability(page, context, {3051});
  HideUnlessAvailable(page, context, {1287});
  ShowByAvailability(page, context, {1108});
  HideUnlessAvailable(page, context,
                      {2504, 2170, 1140, 1136, 1138, 1285, 1111, 1203, 1014, 2600, 2500, 3300, 3299,
                       3351, 3352, 3353});
}

void BasicsInit(HWND page, const void* context) {
  InitZoom(page, context);
  InitCopies(page);
  Tab_ApplyPermission(Tab_BasicsDesc(), page, context);
  HideByModel(page, context);
}

// ---- lists ----

void FillPaperList(HWND page, int id, Cfg_PaperListRow* rows, int count) {
  if (!Has(page, id)) return;
  // Emptying the box also drops its selection, which is why a refresh selects the paper again
  // after filling.
  Ui_ComboResetContent(page, id);
  const Cfg_PaperListRow* user = nullptr;
  for (int i = 0; rows && i < count; ++i) {
    // The row is held back here and added after the loop. Should the model list this id twice, the
    // later row is the one that appears.
    if (rows[i].nPaperId == TAB_PAPER_USER) {
      user = &rows[i];
      continue;
    }
    // The item points into the caller's array, so the array must stay in place while the list is
    // in use.
    AddItem(page, id, rows[i].szName, &rows[i]);
  }
  // The user size always closes the list, wherever the model put it.
  if (user) AddItem(page, id, user->szName, user);
}

// Model rows until the first empty keyword, each with its display text.
template <typename Row>
void FillModelRows(HWND page, int id, const Row* rows) {
  if (!Has(page, id)) return;
  Ui_ComboResetContent(page, id);
  // A null table leaves the list empty.
  for (const Row* row = rows; row && row->Head.Keyword[0]; ++row) AddItem(page, id, row->Text, row);
}

void FillLists(HWND page, const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // The paper lists are fetched by context, so they are filled even when there is no device
  // configuration.
  Tab_BasicsFillPaperLists(page, context);
  if (!config) return;
  FillModelRows(page, TAB_BASICS_TRAY, config->InTray);
  FillModelRows(page, TAB_BASICS_MEDIA_TYPE, config->MediaType);
  FillModelRows(page, TAB_BASICS_OUTPUT_METHOD, config->OutputMethod);
  FillModelRows(page, TAB_BASICS_FEED_DIRECTION, config->FeedDirectionList);
  Pop_FillPaperProfileBasics(page, context);
  Pop_FillEntryPaperNameInTray(page, context);
}

// Selects the item whose row value is value; no selection when none is.
int SelectByValue(HWND page, int id, int32_t value) {
  // A missing control gives a count of -1, so the loop does not run.
  const int count = static_cast<int>(Ui_ComboGetCount(page, id));
  // Rows of several types are read here through Cfg_OptionRow, so each type put into such a list
  // must begin with a matching layout. Of rows with equal values the first is selected.
  for (int i = 0; i < count; ++i)
    if (const Cfg_OptionRow* row = ItemRow<Cfg_OptionRow>(page, id, i))
      if (row->Value == value) {
        Ui_ComboSetCurSel(page, id, i);
        return i;
      }
  Ui_ComboSetCurSel(page, id, -1);
  return -1;
}

// Setting the check of one radio button by message does not clear its neighbour, so both are set.
void CheckRadioPair(HWND page, int first, int second, bool firstChecked) {
  Ui_ButtonSetCheck(page, first, firstChecked ? BST_CHECKED : BST_UNCHECKED);
  Ui_ButtonSetCheck(page, second, firstChecked ? BST_UNCHECKED : BST_CHECKED);
}

void ShowValues(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  // Needs filled lists. This call and the next can also change the stored paper ids, so the
  // settings may differ afterwards.
  Tab_BasicsSelectPaperSize(page, context);
  Tab_BasicsSelectOutPaperSize(page, context);
  CheckRadioPair(page, TAB_BASICS_ZOOM_AUTO, TAB_BASICS_ZOOM_MANUAL, s->bScaleAuto != 0);
  SetDlgItemInt(page, TAB_BASICS_ZOOM, static_cast<UINT>(s->nScale), FALSE);
  Ui_UpDownSetPos(page, TAB_BASICS_ZOOM_SPIN, s->nScale);
  // Any other orientation value leaves both buttons as they are.
  if (s->nOrientation == 1 || s->nOrientation == 2)
    CheckRadioPair(page, TAB_BASICS_PORTRAIT, TAB_BASICS_LANDSCAPE, s->nOrientation == 1);
  SelectByValue(page, TAB_BASICS_TRAY, s->nDefaultSource);
  Pop_SelectMediaTypeCombo(page, context);
  SetDlgItemInt(page, TAB_BASICS_COPIES, s->nCopies, FALSE);
  Ui_UpDownSetPos(page, TAB_BASICS_COPIES_SPIN, s->nCopies);
  Ui_ButtonSetCheck(page, TAB_BASICS_COLLATE, s->bCollate ? BST_CHECKED : BST_UNCHECKED);
  Ui_ButtonSetCheck(page, TAB_BASICS_DIVIDE, s->bJobOffset ? BST_CHECKED : BST_UNCHECKED);
  Ui_ButtonSetCheck(page, TAB_BASICS_PAPER_OPTION1, s->bPaperOption1 ? BST_CHECKED : BST_UNCHECKED);
  Ui_ButtonSetCheck(page, TAB_BASICS_PAPER_OPTION2, s->bPaperOption2 ? BST_CHECKED : BST_UNCHECKED);
  SelectByValue(page, TAB_BASICS_OUTPUT_METHOD, s->nOutputMethod);
  Ui_ButtonSetCheck(page, TAB_BASICS_FULL_BLEED, s->nFullBleed ? BST_CHECKED : BST_UNCHECKED);
}

void ShowPostcardBox(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  if (s)
    Ui_ButtonSetCheck(page, TAB_BASICS_POSTCARD_FULL_BLEED,
                      s->bFullBleed_PostCard ? BST_CHECKED : BST_UNCHECKED);
}

// The per-tray paper type of a fixed tray follows the paper type on a
// model without detailed media types.
void ApplyTrayMediaRule(const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* s = Settings(context);
  // A model with detailed media types, or one without the per-tray setting, keeps its per-tray
  // paper types unchanged.
  if (!config || !s || config->MediaTypeDetail || !config->PaperSourceTraySetting) return;
  const int index = Ui_FindTrayIndex(config, s->nDefaultSource, s);
  // The bounds keep the write inside the tray table; a source without an index of its own changes
  // nothing.
  if (index >= 0 && index < UI_TRAY_INDEX_NONE) s->PTInfoEach[index].nPaperType2 = s->nMediaType;
}

// What the page shows on refresh after the sheet-wide check the chain ran.
void BasicsRefresh(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  Pop_UpdateTrayItemAvailability(page, context, TAB_BASICS_ENTRY_PAPER_NAME, s->nDefaultSource,
                                 s->bPerfectBinding, s->nOutputMethod);
  Pop_UpdatePaperProfileItemFlags(page, context, TAB_BASICS_PAPER_PROFILE);
  if (!Tab_SheetHasMyTab(page)) ApplyTrayMediaRule(context);
  // Filling resets the boxes, so it has to come before the selections below.
  FillLists(page, context);
  ShowValues(page, context);
  SelectByValue(page, TAB_BASICS_FEED_DIRECTION, s->nFeedDirection);
  Pop_SelectPaperProfileBasics(page, context);
  ShowPostcardBox(page, context);
  Pop_SelectEntryPaperNameInTray(page, context);
  // Comes after the values are shown and before the zoom rule, which may disable these two fields
  // again when full bleed fixes the zoom.
  if (Tab_SheetHasMyTab(page) && !s->bScaleAuto) {
    Ui_EnableControl(page, TAB_BASICS_ZOOM, TRUE);
    Ui_EnableControl(page, TAB_BASICS_ZOOM_SPIN, TRUE);
  }
  // The reset may switch full bleed off. It runs before the zoom rule so that the latter judges
  // the value that remains.
  Tab_BasicsFullBleedRule(page, context, TRUE);
  Tab_BasicsZoomRule(page, context);
}

void BasicsApply(HWND, const void* context) {
  Tab_BasicsUpdatePaperExtents(context);
}

int BasicsValidate(HWND page, const void* context) {
  return Tab_BasicsKillActive(page, context);
}

// ---- owner drawing ----

// The picture pair horizontally centred at the top of the item.
void DrawMaskedBitmap(const DRAWITEMSTRUCT* item, int imageId, int maskId) {
  HINSTANCE images = Ui_GetImageLibrary();
  if (!images) return;
  HBITMAP image = LoadBitmapW(images, MAKEINTRESOURCEW(imageId));
  HBITMAP mask = LoadBitmapW(images, MAKEINTRESOURCEW(maskId));
  if (image && mask) {
    BITMAP info = {};
    GetObjectW(image, sizeof info, &info);
    HDC source = CreateCompatibleDC(item->hDC);
    // Half the spare width goes on the left: an item 100 wide and a bitmap 40 wide give an offset
    // of 30. A bitmap wider than the item starts to the left of it.
    const int x = item->rcItem.left + (item->rcItem.right - item->rcItem.left - info.bmWidth) / 2;
    const int y = item->rcItem.top;
    HGDIOBJ old = SelectObject(source, mask);
    // The mask must go first. Its black parts clear the shape and its white parts keep the
    // background; the XOR that follows puts the picture into the cleared area. Outside the shape
    // the image must be black, or it would alter the background.
    BitBlt(item->hDC, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCAND);
    SelectObject(source, image);
    BitBlt(item->hDC, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCINVERT);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back before the clean-up below.
    SelectObject(source, old);
    DeleteDC(source);
  }
  // Each handle is tested by itself because one bitmap may have loaded without the other.
  if (image) DeleteObject(image);
  if (mask) DeleteObject(mask);
}

bool Focused(const DRAWITEMSTRUCT* item) {
  // Besides the item's focus state, the list window must really hold the keyboard focus.
  return (item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem;
}

void DrawPaperItem(const DRAWITEMSTRUCT* item) {
  // An item id of -1 stands for an empty list: there is no row to draw, just the focus mark.
  if (item->itemID != static_cast<UINT>(-1) && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    Ui_FillItemBackground(item, 0);
    if (const auto* row = reinterpret_cast<const Cfg_PaperListRow*>(item->itemData);
        row && item->itemData != static_cast<ULONG_PTR>(CB_ERR))
      Ui_DrawIconTextItem(item, row->Head.IconFlag ? row->Head.IconId : 0, row->szName);
  }
  // Painting the background covers an earlier focus mark, so a focused item gets it again after
  // each redraw.
  if ((item->itemAction & ODA_FOCUS) || Focused(item) || item->itemID == static_cast<UINT>(-1))
    Ui_DrawItemFocus(item, 0);
}

void DrawOutputMethodItem(const DRAWITEMSTRUCT* item) {
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  const auto* row = reinterpret_cast<const Cfg_TextExtraRow*>(item->itemData);
  if (!row || item->itemData == static_cast<ULONG_PTR>(CB_ERR)) return;
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    // Starts from the fallback pair, which a match replaces: value 7 draws 771 with 772, while
    // value 2, not in the table, draws 767 with 768.
    const OutputMethodPicture* picture = &kOutputMethodPictures[0];
    for (const OutputMethodPicture& p : kOutputMethodPictures)
      if (p.method == row->Head.Value) picture = &p;
    Ui_DrawBitmap32TextItem(item, picture->image, picture->mask, 0, row->Text,
                            row->Head.IconFlag ? kOutputMethodOverlayImage : 0,
                            row->Head.IconFlag ? kOutputMethodOverlayMask : 0);
  }
  if ((item->itemAction & ODA_FOCUS) || Focused(item)) Ui_DrawItemFocus(item, 0);
}

void DrawFeedItem(const DRAWITEMSTRUCT* item) {
  if (item->itemID != static_cast<UINT>(-1) && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    Ui_FillItemBackground(item, 0);
    if (const auto* row = reinterpret_cast<const Cfg_TextExtraRow*>(item->itemData);
        row && item->itemData != static_cast<ULONG_PTR>(CB_ERR)) {
      // Value 1 has a picture of its own and other values share the second. A row with IconFlag
      // set replaces either with its own icon.
      int icon = row->Head.Value == 1 ? 1140 : 1139;
      if (row->Head.IconFlag) icon = row->Head.IconId;
      Ui_DrawModuleIconTextItem(item, Ui_GetImageLibrary(), icon, row->Text);
    }
  }
  if ((item->itemAction & ODA_FOCUS) || Focused(item) || item->itemID == static_cast<UINT>(-1))
    Ui_DrawItemFocus(item, 0);
}

constexpr Ui_PageItems kItems = {
    TAB_PAGE_BASICS, UI_HINT_ICON_CONTROL, UI_PREVIEW_AREA_CONTROL, 1235, true,
    ToolWnd,         kStopIcons,           std::size(kStopIcons)};

INT_PTR BasicsDrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  const OEMDEV* s = Settings(context);
  const int id = static_cast<int>(item->CtlID);
  // The stop icons of the entry paper names and the paper profiles show
  // only where the model uses them.
  if ((id == 3070 && !Pop_UsesEntryPaperNames()) || (id == 3340 && !Pop_UsesPaperProfiles()))
    return 1;
  // The items that pages share, including the ids in kStopIcons, are offered to the common code
  // first. The switch below sees what that code did not take.
  if (Ui_DrawPageItem(page, context, item, kItems)) return 1;
  switch (id) {
    case TAB_BASICS_PAPER_SIZE:
      DrawPaperItem(item);
      return 1;
    case TAB_BASICS_MEDIA_TYPE:
    case TAB_BASICS_TRAY:
    case TAB_BASICS_OUT_PAPER_SIZE:
      Pop_DrawIconButton(item);
      return 1;
    case TAB_BASICS_AUTO_PAPER_ICON:
      // This icon's id, 1108, is not in kStopIcons, so it is looked up and drawn here.
      if (const UiKit_StopIconRow* row = UiKit_FindStopIconRow(id))
        UiKit_DrawStopIcon(page, item, row);
      return 0;
    case TAB_BASICS_OUTPUT_METHOD:
      DrawOutputMethodItem(item);
      return 1;
    case TAB_BASICS_OUT_PAPER_PICTURE:
      DrawMaskedBitmap(item, 431, 432);
      return 1;
    case TAB_BASICS_DIVIDE_PICTURE:
      // Without settings the picture for the switched-off state is drawn; the collate picture does
      // the same.
      if (s && s->bJobOffset)
        DrawMaskedBitmap(item, 6073, 6074);
      else
        DrawMaskedBitmap(item, 6075, 6076);
      return 1;
    case TAB_BASICS_COLLATE_PICTURE:
      if (s && s->bCollate)
        DrawMaskedBitmap(item, 194, 195);
      else
        DrawMaskedBitmap(item, 196, 197);
      return 1;
    case TAB_BASICS_ORIENTATION_PICTURE:
      // Any value other than 1, and missing settings too, gives the second picture.
      if (s && s->nOrientation == 1)
        DrawMaskedBitmap(item, 192, 193);
      else
        DrawMaskedBitmap(item, 408, 409);
      return 1;
    case TAB_BASICS_ENTRY_PAPER_NAME:
      Pop_DrawEntryPaperNameItem(item);
      return 1;
    case TAB_BASICS_PAPER_PROFILE:
      Pop_DrawPaperProfileItem(item);
      return 1;
    case TAB_BASICS_FEED_DIRECTION:
      DrawFeedItem(item);
      return 1;
  }
  return 0;
}

INT_PTR BasicsMeasureItem(HWND, const void*, MEASUREITEMSTRUCT* item) {
  if (!item) return 0;
  // Windows asks for the height of fixed-height owner-drawn boxes before WM_INITDIALOG, so the
  // answer rests on the control id alone and must not need the page's context.
  switch (item->CtlID) {
    case TAB_BASICS_PAPER_SIZE:
    case TAB_BASICS_MEDIA_TYPE:
    case TAB_BASICS_TRAY:
    case TAB_BASICS_OUT_PAPER_SIZE:
    case TAB_BASICS_ENTRY_PAPER_NAME:
    case TAB_BASICS_PAPER_PROFILE:
    case TAB_BASICS_FEED_DIRECTION:
      item->itemHeight = 16;
      return 1;
    case TAB_BASICS_OUTPUT_METHOD:
      // Twice the height of the other lists, as these rows show a picture beside the text.
      item->itemHeight = 32;
      return 1;
  }
  return 0;
}

// ---- the update of enable states ----

bool Locked(int controlId) {
  return Cst_IsControlLocked(TAB_PAGE_BASICS, controlId, Cst_GetItems()) != 0;
}

void EnableUnlessLocked(HWND page, int controlId, bool allowed) {
  // A lock held by the constraints wins over allowed, so callers pass just their own condition.
  Cst_EnableControlUnlessLocked(page, TAB_PAGE_BASICS, controlId, Cst_GetItems(),
                                allowed ? TRUE : FALSE);
}

// The authentication button cannot work when the spooled job is replayed
// by the spooler under a device authentication of its own.
bool AuthenticationBlocked(const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  Udc_WorkDevMode* record = Ui_GetDevModeRecord(context);
  // Each of these must hold before authentication matters: a native session, a model that can
  // spool this way, and the option switched on. If one fails, the button is not blocked.
  if (!config || !record || !Ui_IsNativeSession(context) || !config->EMFSpool ||
      !record->DevSettings.OptionBlock.nEMFSpool)
    return false;
  const DMode_DeviceSettings* device = &record->DevSettings;
  // Any one of the three user authentication kinds, or account tracking alone, is enough to block
  // the button.
  return Ui_IsDeviceOptionValue(device, "DevUserAuthentication", "DevUserAuthentic_Engin") ||
         Ui_IsDeviceOptionValue(device, "DevUserAuthentication", "DevUserAuthentic_GeneralSV") ||
         Ui_IsDeviceOptionValue(device, "DevUserAuthentication", "DevUserAuthentic_InterSV") ||
         Ui_IsDeviceOptionValue(device, "DevAccountTrack", "DevAccountTrack_Ena");
}

}  // namespace

// ---- the page's description ----

const Tab_PageDesc* Tab_BasicsDesc(void) {
  // Built on the first call and then shared. The pointer stays valid while the module is loaded,
  // so callers may keep it.
  static const Tab_PageDesc kDesc = [] {
    Tab_PageDesc desc = {};
    desc.Kind = TAB_KIND_BASICS;
    desc.DisplaySection = "Property_1";
    desc.HelpTable = kHelp;
    desc.HelpContext = 1000;
    desc.LogoNumber = 1;
    desc.DestroyResult = 0;
    desc.NoPermissionIds = kNoPermission;
    desc.FitTextIds = kFitTexts;
    desc.ListTipIds = kListTips;
    desc.ListTipCount = 3;
    desc.RecheckHints = TRUE;
    desc.RecheckSecondPass = FALSE;
    desc.NormaliserMask = TAB_NORMALISE_POSTER | TAB_NORMALISE_BOOKLET | TAB_NORMALISE_FEED_CODE |
                          TAB_NORMALISE_NUP_ORDER | TAB_NORMALISE_BINDING_EDGE |
                          TAB_NORMALISE_BINDING_POSITION;
    desc.SetsValidating = TRUE;
    desc.OnInit = BasicsInit;
    desc.OnCommand = Tab_BasicsCommand;
    desc.OnRefresh = BasicsRefresh;
    desc.UpdateControls = Tab_BasicsUpdateControls;
    desc.OnValidate = BasicsValidate;
    desc.OnApply = BasicsApply;
    desc.OnDrawItem = BasicsDrawItem;
    desc.OnMeasureItem = BasicsMeasureItem;
    return desc;
  }();
  return &kDesc;
}

const Tab_HelpPair* Tab_BasicsHelpTable(void) {
  return kHelp;
}

const int* Tab_BasicsNoPermissionIds(void) {
  return kNoPermission;
}

DLLEXPORT INT_PTR CALLBACK Prc_DocPaper1Proc(HWND page, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  return Tab_RunPageProc(Tab_BasicsDesc(), page, message, wParam, lParam);
}

void Tab_BasicsSetActive(HWND page, const void*) {
  Tab_RefreshPage(Tab_BasicsDesc(), page);
}

BOOL Tab_BasicsEnterGuardSkips(const void* context, int which) {
  Ui_PageKindValues* values = Tab_PageValuesOf(context, TAB_KIND_BASICS);
  // Without the Enter key down the bit is left alone and the answer is FALSE, so a selection by
  // mouse does not disturb the sequence.
  if (!values || which < 0 || which > 2 || !Ui_IsEnterKeyDown()) return FALSE;
  // One bit for each guard: which 2 uses the value 4.
  const DWORD bit = 1u << which;
  const BOOL wasSet = (values->bEnterToggle & bit) ? TRUE : FALSE;
  // Flips on each Enter. The first selection finds the bit clear, sets it and returns FALSE, so
  // the popup may open. The Enter that closes the popup finds it set, clears it and returns TRUE.
  values->bEnterToggle ^= bit;
  return wasSet;
}

void Tab_BasicsFillPaperLists(HWND page, const void* context) {
  FillPaperList(page, TAB_BASICS_PAPER_SIZE, Cfg_GetPaperSizeList(context),
                Cfg_GetPaperSizeListCount(context));
  FillPaperList(page, TAB_BASICS_OUT_PAPER_SIZE, Cfg_GetOutPaperSizeList(context),
                Cfg_GetOutPaperSizeListCount(context));
}

namespace {

// The item of the paper id; a custom paper or a server form leaves its size
// in sizServerPaper on the way.
int FindPaperItem(HWND page, int id, int paperId, OEMDEV* s) {
  const int count = static_cast<int>(Ui_ComboGetCount(page, id));
  for (int i = 0; i < count; ++i) {
    const Cfg_PaperListRow* row = ItemRow<Cfg_PaperListRow>(page, id, i);
    if (!row) continue;
    // The size is stored before the id is compared, so a match on such a paper leaves its own size
    // in sizServerPaper.
    if (row->nPaperId & 0x1000) {
      s->sizServerPaper.cx = static_cast<SHORT>(row->nWidth);
      s->sizServerPaper.cy = static_cast<SHORT>(row->nLength);
    } else if (row->nPaperId >= 512 && row->nPaperId <= 541) {
      // These fields are 100 times finer than the stored size: 210000 becomes 2100. The division
      // also brings the value down towards the range of a SHORT.
      s->sizServerPaper.cx = static_cast<SHORT>(row->nWidthMicro / 100);
      s->sizServerPaper.cy = static_cast<SHORT>(row->nLengthMicro / 100);
    }
    if (row->nPaperId == paperId) return i;
  }
  return -1;
}

// The member pointer names the settings field, so the original and the output paper share this
// code. If the control is missing, the settings stay untouched.
void SelectPaper(HWND page, const void* context, int id, SHORT OEMDEV::*field) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(page, id)) return;
  int index = FindPaperItem(page, id, s->*field, s);
  if (index < 0) {
    // A paper that is gone (a deleted form or custom paper) gives way to
    // the default settings' paper.
    if (const OEMDEV* defaults = Ui_GetDefaultDevMode(context)) {
      // This changes the settings themselves, not just the display, and the second search also
      // sets sizServerPaper for the replacement paper.
      s->*field = defaults->*field;
      index = FindPaperItem(page, id, s->*field, s);
    }
  }
  // If the replacement is not listed either, or there are no defaults, the index is still -1 and
  // the box shows no selection.
  Ui_ComboSetCurSel(page, id, index);
}

}  // namespace

void Tab_BasicsSelectPaperSize(HWND page, const void* context) {
  SelectPaper(page, context, TAB_BASICS_PAPER_SIZE, &OEMDEV::nPaperSize);
}

void Tab_BasicsSelectOutPaperSize(HWND page, const void* context) {
  SelectPaper(page, context, TAB_BASICS_OUT_PAPER_SIZE, &OEMDEV::nOutPaperSize);
}

void Tab_BasicsFullBleedRule(HWND page, const void* context, BOOL reset) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  const bool tooSmall = Cst_IsFullBleedTooSmall(context) != 0;
  // A refresh passes reset and may change the stored value. Tab_BasicsUpdateControls passes FALSE
  // and so touches just the enable state.
  if (reset && Cst_IsFullBleedOnTooSmall(context)) {
    s->nFullBleed = 0;
    Ui_ButtonSetCheck(page, TAB_BASICS_FULL_BLEED, BST_UNCHECKED);
  }
  EnableUnlessLocked(page, TAB_BASICS_FULL_BLEED, !tooSmall);
}

void Tab_BasicsZoomRule(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  if (Cst_IsFullBleedScaled(context)) {
    // Just the shown number becomes 100. The stored nScale is kept, and a later refresh shows it
    // again once full bleed no longer fixes the zoom.
    SetDlgItemInt(page, TAB_BASICS_ZOOM, 100, FALSE);
    for (int id : {TAB_BASICS_ZOOM_AUTO, TAB_BASICS_ZOOM_MANUAL, TAB_BASICS_ZOOM,
                   TAB_BASICS_ZOOM_SPIN, TAB_BASICS_PERCENT})
      Ui_EnableControl(page, id, FALSE);
    return;
  }
  // With manual zoom the number already shown stays.
  if (!s->bScaleAuto) return;
  Udc_WorkDevMode* record = Ui_GetDevModeRecord(context);
  const int fit = Ui_GetFitZoomPercent(record ? &record->DevMode.dmPublic : nullptr, s, context);
  // A result of 0 or less means no usable percentage, so the field keeps its number. The fitted
  // value is displayed here but not stored.
  if (fit > 0) SetDlgItemInt(page, TAB_BASICS_ZOOM, static_cast<UINT>(fit), FALSE);
  // Undoes the disabling that an earlier run may have done while full bleed fixed the zoom.
  Ui_EnableControl(page, TAB_BASICS_ZOOM_AUTO, TRUE);
}

void Tab_BasicsUpdateControls(HWND page, const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* s = Settings(context);
  if (!s || !config) return;
  const BOOL manual = s->bScaleAuto ? FALSE : TRUE;
  Ui_EnableControl(page, TAB_BASICS_ZOOM, manual);
  Ui_EnableControl(page, TAB_BASICS_ZOOM_SPIN, manual);
  Pop_UpdateAutoPaperControls(page, context);
  Prv_EnableWebButton(page, context);
  EnableUnlessLocked(page, TAB_BASICS_AUTHENTICATION, !AuthenticationBlocked(context));
  // On other models this function leaves the output method's enable state to the permission step
  // below.
  if (config->JobRetention == 1) {
    Ui_PageState* state = Ui_GetPageState(context);
    Udc_WorkDevMode* record = Ui_GetDevModeRecord(context);
    const bool fixed =
        record && Cfg_IsFixSecurePrintOutput(config, &record->DevSettings.OptionBlock, nullptr,
                                             state ? &state->FixSettings : nullptr);
    // Both conditions must allow it: no lock from the constraints and no output method fixed to
    // secure print.
    Ui_EnableControl(page, TAB_BASICS_OUTPUT_METHOD,
                     !Locked(TAB_BASICS_OUTPUT_METHOD) && !fixed ? TRUE : FALSE);
  }
  // The test binds before the choice: the profile is unusable just when the model uses profiles
  // and the output paper is TAB_OUT_PAPER_SAME. A model without profiles gets TRUE.
  const BOOL profileUsable =
      Pop_UsesPaperProfiles() && s->nOutPaperSize == TAB_OUT_PAPER_SAME ? FALSE : TRUE;
  Ui_EnableControl(page, TAB_BASICS_PROFILE_LABEL, profileUsable);
  Ui_EnableControl(page, TAB_BASICS_PAPER_PROFILE, profileUsable);
  // Reads the check mark on the page rather than bJobOffset, so the box must be up to date before
  // this runs.
  if (config->OffsetSetting)
    Ui_EnableControl(page, TAB_BASICS_OFFSET_SETTING,
                     Ui_ButtonGetCheck(page, TAB_BASICS_DIVIDE) == BST_CHECKED ? TRUE : FALSE);
  Pop_EnableEntryNameSelectButton(page);
  // The result is inverted: a paper for which the check holds disables the feed direction and its
  // label.
  const BOOL feed = Cst_IsFeedDirectionPaper(s) ? FALSE : TRUE;
  Ui_EnableControl(page, TAB_BASICS_FEED_LABEL, feed);
  Ui_EnableControl(page, TAB_BASICS_FEED_DIRECTION, feed);
  Tab_BasicsFullBleedRule(page, context, FALSE);
  // Comes after the enables above because some of those ids, such as the zoom field, are also in
  // kNoPermission; run earlier, its effect on them would be overwritten. The postcard box handled
  // below is not in that list.
  Tab_ApplyPermission(Tab_BasicsDesc(), page, context);
  if (config->FullBleed_PostCard) {
    const Ui_PageState* state = Ui_GetPageState(context);
    // A missing page state counts as not allowed, so the box is disabled and its stop icon shown.
    const bool ok = state && state->bPostcardOk;
    Ui_EnableControl(page, TAB_BASICS_POSTCARD_FULL_BLEED, ok ? TRUE : FALSE);
    if (UiKit_StopIconRow* row = UiKit_FindStopIconRow(3300)) {
      // The icon is the reverse of the box: shown when the box cannot be used. The flag is set in
      // the row first, so that the placing call finds the new state.
      row->Shown = ok ? 0 : 1;
      UiKit_PlaceStopIcon(page, 3300, nullptr, UiKit_GetStopIconTable());
    }
  }
}

void Tab_BasicsUpdateControlsForMyTab(HWND page, const void* context) {
  Tab_BasicsUpdateControls(page, context);
}
