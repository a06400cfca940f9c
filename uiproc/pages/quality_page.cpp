// The Quality page: colour mode, print black, resolution, halftone pattern,
// image compression, smoothing, shape-line thinning and its object area,
// toner save, draft print, colour separation and luster mode; the buttons
// to the colour adjustment, colour setting, font, outline and default paper
// popups; and in a plug-in host's sheet the watermark text fitted to each
// resolution.
#include <cstring>

#include "common/oemdev.h"
#include "common/page_context.h"
#include "common/sheet_feed.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/page_items.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/summary_icons.h"
#include "uiproc/pages/page_chain.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/pages/watermark/watermark_fit.h"
#include "uiproc/popups/colour_adjust/colour_adjust.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/stores/paper/page_paper_controls.h"

namespace {

// ---- controls ----
constexpr int kColorLabel = 1832;
// The ids of this page's controls. Those spelled as UI_ or PRV_ names come from shared headers, so
// changing one of them here would cut the page off from code that uses the same name.
constexpr int kColorList = 1833;
constexpr int kColorStop = 2280;
constexpr int kPrintBlack = UI_PRINT_BLACK_CHECK;
constexpr int kPrintBlackList = UI_PRINT_BLACK_COMBO;
constexpr int kColorAdjust = 1295;
// Opens the model's Colour Setting dialog.
constexpr int kColorSetting = 1834;
constexpr int kSmoothing = 2344;
constexpr int kSmoothingList = 2345;
constexpr int kThinning = 2352;
constexpr int kThinningList = 2353;
constexpr int kThinningArea = 3284;
constexpr int kThinningAreaLabel = 3285;
constexpr int kOutLine = 3341;
constexpr int kOutLineStop = 3342;
constexpr int kResolutionLabel = 1165;
constexpr int kResolutionList = UI_RESOLUTION_COMBO;
constexpr int kResolutionStop = 1297;
constexpr int kPatternList = UI_COLOR_PATTERN_COMBO;
constexpr int kCompressionLabel = 1299;
constexpr int kCompressionList = UI_COMPRESSION_COMBO;
constexpr int kTonerSave = UI_TONER_SAVE_CHECK;
constexpr int kDraftPrint = 2350;
constexpr int kSeparation = 1310;
constexpr int kLuster = 1298;
constexpr int kFontSetting = 1301;
constexpr int kDefaultPaper = 3150;
constexpr int kDefault = 1032;
constexpr int kEasySetSave = 1133;
constexpr int kEasySetEdit = 1134;
constexpr int kHintIcon = 1015;
constexpr int kSummary = PRV_SUMMARY_CONTROL;
constexpr int kSample = 1236;

// The height in pixels that MeasureItem gives each item of the page's owner-drawn lists.
constexpr int kItemHeight = 16;
// The hint id that shows this page's own group (205) rather than 196's.
constexpr int kOwnGroupHints = 105;
// SelectColorUI: the colour mode is a drop list.
constexpr int32_t kColorUiComboBox = 1;
// nColorMode of grey scale, which leaves nothing to compress.
constexpr BYTE kGrayscale = 1;
// Dlg_ColorAdjust_Type of the tabbed colour adjustment.
constexpr int32_t kTabbedColorAdjust = 3;

// Pairs of control id and help topic. A label, its stop icon and its list usually share one topic,
// such as 1832, 1833 and 2280 with 6500. The table is passed on without a count, so the {0, 0}
// pair has to stay last.
const Tab_HelpPair kHelp[] = {
    {1131, 9570}, {1132, 9570},  {1133, 9580}, {1134, 9590}, {1832, 6500}, {1833, 6500},
    {2280, 6500}, {1834, 6510},  {1835, 6510}, {1292, 6010}, {1060, 6010}, {1061, 6010},
    {1295, 6020}, {3495, 6020},  {1117, 6030}, {1019, 6030}, {1028, 6030}, {1119, 6040},
    {1007, 6040}, {3341, 6130},  {3342, 6130}, {1165, 6050}, {1297, 6050}, {1013, 6050},
    {1167, 6082}, {1009, 6082},  {2257, 6061}, {2256, 6061}, {2259, 6062}, {2258, 6062},
    {1168, 6070}, {1310, 6070},  {1299, 6080}, {1300, 6080}, {2544, 6080}, {1301, 6090},
    {1129, 6100}, {1304, 6110},  {1307, 6110}, {2213, 6120}, {1298, 6120}, {2343, 6084},
    {2344, 6084}, {2345, 6084},  {2354, 6081}, {2355, 6081}, {2356, 6081}, {2349, 6083},
    {2350, 6083}, {2351, 6085},  {2352, 6085}, {2353, 6085}, {3285, 6085}, {3284, 6085},
    {1201, 9520}, {1130, 11000}, {1032, 9510}, {3150, 9800}, {1199, -1},   {1236, -1},
    {1123, -1},   {1069, -1},    {1135, -1},   {1074, -1},   {1015, -1},   {1016, -1},
    {0, 0},
};
// Controls that UpdateControls disables when the user may not change settings. The loop there
// stops at the 0, so a new id has to go before it.
const int kNoPermission[] = {1236, 1123, 1130, 1131, 1132, 1133, 1134, 1832, 1833, 1310,
                             1298, 2344, 2345, 1009, 2350, 1165, 1013, 1304, 1307, 1299,
                             1300, 2352, 2353, 2355, 2356, 1032, 3285, 3284, 0};
// Hidden when their own feature test fails.
const int kOptional[] = {1295, 3495, 1009, 1167, 2350, 2349, 2344, 2343, 2345, 2352, 2351, 2353,
                         1304, 1307, 1299, 1300, 2544, 2355, 2356, 1301, 1168, 1310, 2213, 1298};
// Unlike kNoPermission this array has no closing 0: kItems passes its length with std::size, and a
// 0 added here would count as one more control.
const int kStopIcons[] = {1167, 1168, 1297, 2213, 2280, 2343, 2349, 2351, 2354, 2544, 3495};
// Rows of the smoothing and thinning groups that "Out Line..." replaces.
const int kOutlinedRows[] = {2344, 2343, 2345, 2352, 2351, 2353, 3284, 3285};

// ---- settings ----

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// Stands an all-zero configuration in for a model that is not loaded, so callers need no null
// test. Every feature switch then reads as off and every row list as null, which makes FillList
// leave its list empty.
const Cfg_DeviceConfig& Config() {
  static const Cfg_DeviceConfig kNoModel = {};
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? *config : kNoModel;
}

bool On(int32_t value) {
  return value != 0;
}

bool Native(const void* context) {
  return Ui_IsNativeSession(context) != 0;
}

// The colour mode is offered in the system's own sheet, or where the model
// asks for a drop list.
bool ColorModeOffered(const void* context) {
  // Init, ShowSettings and Validate all ask this one question. They have to agree: a colour list
  // that was not filled and shown must not be read back either.
  return Native(context) || Config().SelectColorUI == kColorUiComboBox;
}

// When this holds, the button replaces the smoothing and thinning rows: Init hides them and
// Validate no longer stores them, so the fields keep the values they have in the settings.
bool OutLineOffered(const void* context) {
  return Tab_IsControlAvailable(context, kOutLine) != FALSE;
}

// The tool window handed to the constraint pass and, through kItems, to the drawing of the page's
// items.
HWND ToolWnd(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_QUALITY);
}

// ---- check boxes and the model's own lists ----

// The byte field each of the page's plain check boxes and model lists sets.
struct ByteControl {
  int id;
  // A pointer to member, so the same show and store code serves every field in the table whichever
  // settings record is current.
  BYTE OEMDEV::*field;
  Cfg_TextRow* Cfg_DeviceConfig::*rows;  // null for a check box
};
// Smoothing and thinning appear twice because the check box and its list set different fields, for
// example bSmoothing for on or off and nSmoothing for the chosen row. A control in this table
// takes the ByteControl path everywhere; others go to kShared.
const ByteControl kByteControls[] = {
    {kSmoothing, &OEMDEV::bSmoothing, nullptr},
    {kDraftPrint, &OEMDEV::bDraftPrint, nullptr},
    {kThinning, &OEMDEV::bThinning, nullptr},
    {kSeparation, &OEMDEV::bColorSeparation, nullptr},
    {kLuster, &OEMDEV::bGlossyMode, nullptr},
    {kColorList, &OEMDEV::nColorMode, &Cfg_DeviceConfig::SelectColor},
    {kSmoothingList, &OEMDEV::nSmoothing, &Cfg_DeviceConfig::Smoothing_opList},
    {kThinningList, &OEMDEV::nThinning, &Cfg_DeviceConfig::Thinning_opList},
    {kThinningArea, &OEMDEV::nThinningArea, &Cfg_DeviceConfig::ThinningAreaList},
};

// Null means the control is not in the table. StoreControl, ShowControl and RunChange use that
// answer to pick the shared path.
const ByteControl* ByteControlOf(int id) {
  for (const ByteControl& c : kByteControls)
    if (c.id == id) return &c;
  return nullptr;
}

// One item per row up to the row with an empty keyword; the item's data is
// its row.
void FillList(HWND page, const ByteControl& c) {
  // Must be called for a list only: a check box has a null rows member, which cannot be applied to
  // the configuration below. ShowSettings keeps to this by passing only list ids to FillAndShow.
  if (!UiKit_HasControl(page, c.id)) return;
  Ui_ComboResetContent(page, c.id);
  // The items keep pointers into this table, not copies, so the configuration has to stay loaded
  // for as long as the list is in use.
  const Cfg_TextRow* rows = Config().*c.rows;
  for (int i = 0; rows && rows[i].Head.Keyword[0]; ++i) {
    // The row is attached at the index the list returned, not at i, and a failed insertion, which
    // returns a negative number, attaches nothing.
    const LRESULT at = Ui_ComboInsertString(page, c.id, i, rows[i].Text);
    if (at >= 0) Ui_ComboSetItemData(page, c.id, static_cast<int>(at), LPARAM(&rows[i]));
  }
}

// Gives the row behind the current selection, or null when nothing is selected or the item has no
// data. FillList stored a Cfg_TextRow pointer and it is read back as Cfg_OptionRow, so the option
// part has to remain at the start of a text row.
const Cfg_OptionRow* SelectedRow(HWND page, int id) {
  const auto selection = static_cast<int>(Ui_ComboGetCurSel(page, id));
  if (selection < 0) return nullptr;
  const LRESULT data = Ui_ComboGetItemData(page, id, selection);
  return data == CB_ERR || data == 0 ? nullptr : reinterpret_cast<const Cfg_OptionRow*>(data);
}

// Shows the stored value: the check, or the first item whose row has the
// value (no item when none has).
void ShowByte(HWND page, const void* context, int id) {
  // A control that is missing from the table or from this page's template is skipped without an
  // error, so callers may ask for controls that a template lacks.
  const ByteControl* c = ByteControlOf(id);
  const OEMDEV* s = Settings(context);
  if (!c || !s || !UiKit_HasControl(page, id)) return;
  const BYTE value = s->*c->field;
  if (!c->rows) {
    Ui_ButtonSetCheck(page, id, value ? BST_CHECKED : BST_UNCHECKED);
    return;
  }
  const auto count = static_cast<int>(Ui_ComboGetCount(page, id));
  // Starts at -1, which clears the selection if no row matches. With rows of value 0, 1 and 2, a
  // stored 2 selects index 2, while a stored 5 selects nothing. StoreByte then finds no selection
  // and leaves the 5 alone, so a value the model does not list survives a visit to the page.
  int chosen = -1;
  for (int i = 0; i < count && chosen < 0; ++i) {
    const LRESULT data = Ui_ComboGetItemData(page, id, i);
    if (data != CB_ERR && data && reinterpret_cast<const Cfg_OptionRow*>(data)->Value == value)
      chosen = i;
  }
  Ui_ComboSetCurSel(page, id, chosen);
}

// Stores the control's value; a list without a selection keeps the field.
void StoreByte(HWND page, const void* context, int id) {
  const ByteControl* c = ByteControlOf(id);
  OEMDEV* s = Settings(context);
  if (!c || !s || !UiKit_HasControl(page, id)) return;
  // A check box is stored as exactly 0 or 1, although ShowByte shows any value but 0 as checked. A
  // field holding 2 therefore becomes 1 once it is stored.
  if (!c->rows)
    s->*c->field = Ui_ButtonGetCheck(page, id) == BST_CHECKED ? 1 : 0;
  else if (const Cfg_OptionRow* row = SelectedRow(page, id))
    s->*c->field = static_cast<BYTE>(row->Value);
}

// The order matters: filling resets the list and loses its selection, so the stored value is
// selected only afterwards.
void FillAndShow(HWND page, const void* context, int id) {
  if (const ByteControl* c = ByteControlOf(id)) FillList(page, *c);
  ShowByte(page, context, id);
}

// ---- the shared item controls ----

struct SharedControl {
  int id;
  Ui_ItemControl item;
};

// Controls whose reading and showing is left to the framework through Combo_Read and Combo_Select.
// An id that is neither here nor in kByteControls is silently ignored by StoreControl and
// ShowControl.
constexpr SharedControl kShared[] = {
    {kResolutionList, UI_ITEM_RESOLUTION},    {kPatternList, UI_ITEM_COLOR_PATTERN},
    {kCompressionList, UI_ITEM_COMPRESSION},  {kPrintBlackList, UI_ITEM_PRINT_BLACK},
    {kPrintBlack, UI_ITEM_PRINT_BLACK_CHECK}, {kTonerSave, UI_ITEM_TONER_SAVE},
};

void StoreShared(HWND page, const void* context, int id) {
  for (const SharedControl& c : kShared)
    if (c.id == id) Combo_Read(page, context, c.item);
}

void ShowShared(HWND page, const void* context, int id) {
  for (const SharedControl& c : kShared)
    if (c.id == id) Combo_Select(page, context, c.item);
}

// ---- the page's parts ----

void UpdateControls(HWND page, const void* context) {
  // Sets the enable states from the current settings, so it has to run after a change has been
  // stored. It ends with the permission pass, which must stay last because the lines before it may
  // enable the same controls again.
  const Cfg_DeviceConfig& c = Config();
  const OEMDEV* s = Settings(context);
  if (!s) return;
  // A list with a single choice has nothing to choose.
  auto optionList = [&](int id, BYTE on) {
    // With the switch on, a list of three rows is enabled and a list of one row is disabled. The
    // count is taken from the list itself, so the list must be filled before this runs.
    Ui_EnableControl(page, id, on && Ui_ComboGetCount(page, id) != 1);
  };
  if (On(c.Smoothing) && On(c.Smoothing_op)) optionList(kSmoothingList, s->bSmoothing);
  if (On(c.Thinning) && On(c.Thinning_op)) optionList(kThinningList, s->bThinning);
  if (On(c.ThinningArea))
    for (int id : {kThinningArea, kThinningAreaLabel}) Ui_EnableControl(page, id, s->bThinning);
  Ui_EnableControl(page, kPrintBlackList, s->bPrintBlack);
  // Only the native session fills and reads the compression list, so only there does grey scale
  // turn it off. In other sessions this is false and the label and list are left enabled here.
  const bool nothingToCompress =
      Native(context) && On(c.ImageCompression) && s->nColorMode == kGrayscale;
  for (int id : {kCompressionLabel, kCompressionList})
    Ui_EnableControl(page, id, !nothingToCompress);
  Pop_UpdateAutoPaperControls(page, context);
  Prv_EnableWebButton(page, context);
  if (!Ui_CanChangeSettings(context))
    for (const int* id = kNoPermission; *id; ++id) Ui_EnableControl(page, *id, FALSE);
}

// Decides visibility from the model and the session. Which visible controls can be used is settled
// separately in UpdateControls, since that also depends on the settings.
void Init(HWND page, const void* context) {
  const Cfg_DeviceConfig& c = Config();
  for (int id : kOptional)
    if (!Tab_IsControlAvailable(context, id)) Ui_ShowControl(page, id, FALSE);
  // The label and stop icon follow the list's availability, so the group disappears as a whole
  // rather than leaving a label without its list.
  if (!Tab_IsControlAvailable(context, kResolutionList))
    for (int id : {kResolutionStop, kResolutionLabel, kResolutionList})
      Ui_ShowControl(page, id, FALSE);
  const bool colour = ColorModeOffered(context);
  for (int id : {kColorLabel, kColorList, kColorStop})
    Ui_ShowControl(page, id, colour && Tab_IsControlAvailable(context, id));
  // The two forms of the page exclude each other: either the button with its icon stays, or the
  // separate smoothing and thinning rows do.
  if (OutLineOffered(context)) {
    for (int id : kOutlinedRows) Ui_ShowControl(page, id, FALSE);
  } else {
    for (int id : {kOutLine, kOutLineStop}) Ui_ShowControl(page, id, FALSE);
  }
  if (!On(c.DefMediaType_Quality)) Ui_ShowControl(page, kDefaultPaper, FALSE);
  // A model whose colour-setting type has no dialog shows no button for it.
  if (!UiKit_ColorSettingTemplate()) Ui_ShowControl(page, kColorSetting, FALSE);
  if (!On(c.ThinningArea))
    for (int id : {kThinningArea, kThinningAreaLabel}) Ui_ShowControl(page, id, FALSE);
}

// Shows every setting of the page (filling the lists first when fill).
void ShowSettings(HWND page, const void* context, bool fill) {
  // The feature tests here mirror those in Validate. A setting added to one needs the same test in
  // the other, or Validate would store a control that was not given its value.
  const Cfg_DeviceConfig& c = Config();
  auto list = [&](int id) {
    if (fill)
      FillAndShow(page, context, id);
    else
      ShowByte(page, context, id);
  };
  if (On(c.Smoothing)) {
    ShowByte(page, context, kSmoothing);
    if (On(c.Smoothing_op)) list(kSmoothingList);
  }
  if (On(c.Dnst_DraftPrint)) ShowByte(page, context, kDraftPrint);
  if (On(c.Dnst_TonerSave)) Combo_Select(page, context, UI_ITEM_TONER_SAVE);
  if (On(c.Thinning)) {
    ShowByte(page, context, kThinning);
    if (On(c.Thinning_op)) list(kThinningList);
  }
  if (On(c.ThinningArea)) list(kThinningArea);
  // Pattern and compression belong to the native session. Each list is filled before its selection
  // is made, because a selection in an empty list would have no effect.
  if (Native(context)) {
    if (On(c.Pattern)) {
      if (fill) Combo_Fill(page, UI_ITEM_COLOR_PATTERN);
      Combo_Select(page, context, UI_ITEM_COLOR_PATTERN);
    }
    if (On(c.ImageCompression)) {
      if (fill) Combo_Fill(page, UI_ITEM_COMPRESSION);
      Combo_Select(page, context, UI_ITEM_COMPRESSION);
    }
  }
  // These two lists are filled whatever the model offers, and before their selections are made at
  // the end of the function.
  if (fill) {
    Combo_Fill(page, UI_ITEM_RESOLUTION);
    Combo_Fill(page, UI_ITEM_PRINT_BLACK);
  }
  if (ColorModeOffered(context)) list(kColorList);
  ShowByte(page, context, kSeparation);
  ShowByte(page, context, kLuster);
  Combo_Select(page, context, UI_ITEM_RESOLUTION);
  Combo_Select(page, context, UI_ITEM_PRINT_BLACK_CHECK);
  Combo_Select(page, context, UI_ITEM_PRINT_BLACK);
}

// Rebuilds the rows as well as the selections, unlike ResetToDefaults, which keeps the rows and
// only selects again.
void Refresh(HWND page, const void* context) {
  if (Settings(context)) ShowSettings(page, context, true);
}

// Leaving stores what the page shows and never keeps the user on it.
int Validate(HWND page, const void* context) {
  // Reads the controls back under the same feature tests that ShowSettings used to show them. The
  // result is 0 on every path, even when there are no settings to store into.
  const Cfg_DeviceConfig& c = Config();
  if (!Settings(context)) return 0;
  // With the outline button offered, the smoothing and thinning rows are hidden. Skipping them
  // keeps a hidden control from overwriting the settings.
  const bool outLine = OutLineOffered(context);
  if (!outLine && On(c.Smoothing)) {
    StoreByte(page, context, kSmoothing);
    if (On(c.Smoothing_op)) StoreByte(page, context, kSmoothingList);
  }
  if (On(c.Dnst_DraftPrint)) StoreByte(page, context, kDraftPrint);
  if (On(c.Dnst_TonerSave)) Combo_Read(page, context, UI_ITEM_TONER_SAVE);
  if (!outLine && On(c.Thinning)) {
    StoreByte(page, context, kThinning);
    if (On(c.Thinning_op)) StoreByte(page, context, kThinningList);
    if (On(c.ThinningArea)) StoreByte(page, context, kThinningArea);
  }
  if (Native(context)) {
    if (On(c.Pattern)) Combo_Read(page, context, UI_ITEM_COLOR_PATTERN);
    if (On(c.ImageCompression)) Combo_Read(page, context, UI_ITEM_COMPRESSION);
  }
  Combo_Read(page, context, UI_ITEM_RESOLUTION);
  Combo_Read(page, context, UI_ITEM_PRINT_BLACK_CHECK);
  Combo_Read(page, context, UI_ITEM_PRINT_BLACK);
  if (ColorModeOffered(context)) StoreByte(page, context, kColorList);
  StoreByte(page, context, kSeparation);
  StoreByte(page, context, kLuster);
  return 0;
}

// ---- changes ----

extern const Tab_PageDesc kDesc;

// Passed with ShowControl to Tab_RunControlChange as the pair of callbacks that move one control's
// value into the settings and back onto the page.
void StoreControl(HWND page, const void* context, int id) {
  if (ByteControlOf(id))
    StoreByte(page, context, id);
  else
    StoreShared(page, context, id);
}

void ShowControl(HWND page, const void* context, int id) {
  if (ByteControlOf(id))
    ShowByte(page, context, id);
  else
    ShowShared(page, context, id);
}

// Describes a change instead of making it: the control, the callbacks and the settings fields that
// belong to it go into one record, and Tab_RunControlChange carries it out. A new control needs
// its fields named here as well as an entry in a control table.
INT_PTR RunChange(HWND page, const void* context, int id) {
  OEMDEV* s = Settings(context);
  if (!s) return 0;
  Tab_ControlChange change = {};
  change.ControlId = id;
  change.Store = StoreControl;
  change.Show = ShowControl;
  // Records a field's address and size and moves the count on. Nothing checks the bound, so Fields
  // must hold the longest case, which is the four fields of a resolution.
  auto field = [&](auto& member) { change.Fields[change.FieldCount++] = {&member, sizeof member}; };
  if (const ByteControl* c = ByteControlOf(id)) {
    field(s->*c->field);
  } else {
    switch (id) {
      // One resolution choice is four fields: the choice itself, the two resolutions and the bits
      // per pixel. ResetToDefaults copies the same four, and leaving one out of either place would
      // allow a mixed setting.
      case kResolutionList:
        field(s->byResolution);
        field(s->nResoH);
        field(s->nResoV);
        field(s->nBitsPixel);
        break;
      case kPatternList:
        field(s->nColorPattern);
        break;
      case kCompressionList:
        field(s->nCompressMode);
        break;
      case kPrintBlackList:
        field(s->nPrintBlack);
        break;
      case kPrintBlack:
        field(s->bPrintBlack);
        break;
      case kTonerSave:
        field(s->bTonerSave);
        break;
    }
  }
  // Colour mode, separation and luster mode show this page's own hints.
  const bool ownGroup = id == kColorList || id == kSeparation || id == kLuster;
  // The same condition asks the runner for no hints and shows the page's own group after it
  // returns, so the two uses have to change together.
  change.NoHints = ownGroup;
  Tab_RunControlChange(&kDesc, page, &change);
  if (ownGroup) DispHintControl(page, context, kOwnGroupHints);
  // A plug-in host prints the watermark at the chosen resolution itself.
  if (id == kResolutionList && !Native(context)) Tab_FitWatermarkToResolutions(context);
  // Tells the caller that the command was handled, not that the setting was accepted.
  return 1;
}

INT_PTR ColorAdjustment(HWND page, const void*) {
  // Read only if ColorDlg_UsesAdjustHost says no, since the adjustment host takes precedence.
  // Otherwise type 3 opens the tabbed dialog and every other type the plain one.
  const bool tabbed = Config().Dlg_ColorAdjust_Type == kTabbedColorAdjust;
  // The multifunction models with ICC profiles adjust per object in the
  // adjustment host.
  Tab_RunPopupButton(&kDesc, page,
                     ColorDlg_UsesAdjustHost() ? UiKit_OpenColorAdjustHost
                     : tabbed                  ? UiKit_OpenColorAdjustmentTabbed
                                               : UiKit_OpenColorAdjustment,
                     TAB_AFTER_POPUP_UPDATE);
  return 1;
}

INT_PTR DefaultPaper(HWND page, const void* context) {
  // The flag is cleared before the popup opens, so whatever the popup sets in it is still there
  // afterwards.
  if (Ui_PageState* state = Ui_GetPageState(context)) state->bDefaultPaperPopup = 0;
  // The popup mark has to be taken back on every path. That is why it is cleared straight after
  // the launcher returns and before the result is tested.
  Ui_SetPopupOpen(context, 1);
  const INT_PTR result = UiKit_OpenDefaultPaperSetting(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  // Any result but 1 leaves the settings and the sheet's changed state as they are. The command
  // still counts as handled.
  if (result != 1) return 1;
  const Cfg_DeviceConfig& c = Config();
  OEMDEV* s = Settings(context);
  if (s && !On(c.MediaTypeDetail)) Pop_SelectMediaTypeCombo(page, context);
  // A fixed source tray brings its own media type, while automatic selection keeps the present
  // one. If the source is found at index 2, nMediaType takes PTInfoEach[2].nPaperType2. An index
  // below 0 (not found) or above 10 changes nothing.
  if (s && s->nDefaultSource != Ui_GetAutoTrayId()) {
    const int index = Ui_FindTrayIndex(&c, s->nDefaultSource, s);
    if (index >= 0 && index <= 10) s->nMediaType = s->PTInfoEach[index].nPaperType2;
  }
  Tab_NotifySheetChanged(page, context);
  EasySet_MarkModified(page, s);
  UpdateControls(page, context);
  return 1;
}

// Copies a field from the default settings when it differs; true when it
// did.
template <typename T>
bool TakeDefault(T& field, const T& value) {
  // The result lets callers collect changes with |=, which always evaluates its right side.
  // Joining the calls with || instead would stop copying after the first field that differs.
  if (field == value) return false;
  field = value;
  return true;
}

// "Default": each field the page shows takes the default settings' value.
INT_PTR ResetToDefaults(HWND page, const void* context) {
  Ui_MoveFocusTo(page, kDefault);
  OEMDEV* s = Settings(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  // Without current settings or defaults there is nothing to copy, and the click still counts as
  // handled.
  if (!s || !d) return 1;
  const bool outLine = OutLineOffered(context);
  // Tests for the control on the page, so a field whose control this template lacks keeps its
  // value instead of being reset unseen.
  auto has = [&](int id) { return UiKit_HasControl(page, id) != FALSE; };
  bool changed = false;
  if (has(kColorList)) changed |= TakeDefault(s->nColorMode, d->nColorMode);
  if (has(kSeparation)) changed |= TakeDefault(s->bColorSeparation, d->bColorSeparation);
  if (has(kLuster)) changed |= TakeDefault(s->bGlossyMode, d->bGlossyMode);
  if (!outLine && has(kSmoothing)) changed |= TakeDefault(s->bSmoothing, d->bSmoothing);
  if (!outLine && has(kSmoothingList)) changed |= TakeDefault(s->nSmoothing, d->nSmoothing);
  if (has(kDraftPrint)) changed |= TakeDefault(s->bDraftPrint, d->bDraftPrint);
  // The choice decides for the whole group: the resolutions and the bit depth are copied only when
  // byResolution differs. The control test comes first, so a page without the list does not touch
  // the field.
  if (has(kResolutionList) && TakeDefault(s->byResolution, d->byResolution)) {
    s->nResoH = d->nResoH;
    s->nResoV = d->nResoV;
    s->nBitsPixel = d->nBitsPixel;
    changed = true;
  }
  if (has(kTonerSave)) changed |= TakeDefault(s->bTonerSave, d->bTonerSave);
  // The JPEG ratio and sampling rate go with the compression mode and are copied only when the
  // mode itself differs from the default.
  if (has(kCompressionList) && TakeDefault(s->nCompressMode, d->nCompressMode)) {
    s->nJpegCompressRatio = d->nJpegCompressRatio;
    s->nJpegSamplingRate = d->nJpegSamplingRate;
    changed = true;
  }
  if (has(kPatternList)) changed |= TakeDefault(s->nColorPattern, d->nColorPattern);
  if (!outLine && has(kThinning)) changed |= TakeDefault(s->bThinning, d->bThinning);
  if (has(kThinningList)) {
    changed |= TakeDefault(s->nThinning, d->nThinning);
    changed |= TakeDefault(s->nThinningArea, d->nThinningArea);
  }
  if (has(kPrintBlack)) changed |= TakeDefault(s->bPrintBlack, d->bPrintBlack);
  if (has(kPrintBlackList)) changed |= TakeDefault(s->nPrintBlack, d->nPrintBlack);
  // The constraint pass runs once, after every field has its default, so it sees the complete new
  // state and not a mixture of old and new. When nothing differed, the sheet is not marked as
  // changed.
  if (changed) {
    DoConstraints(0, page, ToolWnd(context), 0, -1, 0);
    DispHintControl(page, context, TAB_PAGE_QUALITY);
    Tab_NotifySheetChanged(page, context);
    EasySet_MarkModified(page, s);
    Tab_SetMyTabChangeFlag(page, context, 1);
  }
  // Comes after the constraint pass, so the page shows the settings as that pass left them. The
  // lists keep their rows, hence no filling.
  ShowSettings(page, context, false);
  UpdateControls(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

// Lists are handled by their selection code and buttons by their click code. A result of 0 means
// the page did not use the notification.
INT_PTR Command(HWND page, const void* context, WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // This code arrives when the user accepts an item, so moving through an open list does not run a
  // change for each row passed.
  if (code == CBN_SELENDOK) {
    switch (id) {
      case kColorList:
      case kSmoothingList:
      case kThinningList:
      case kThinningArea:
      case kPrintBlackList:
      case kPatternList:
      case kCompressionList:
      case kResolutionList:
        return RunChange(page, context, id);
    }
    return 0;
  }
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case kSmoothing:
    case kDraftPrint:
    case kTonerSave:
    case kThinning:
    case kPrintBlack:
    case kSeparation:
    case kLuster:
      return RunChange(page, context, id);
    case kColorAdjust:
      return ColorAdjustment(page, context);
    case kColorSetting:
      Tab_RunPopupButton(&kDesc, page, UiKit_OpenColorSetting, TAB_AFTER_POPUP_UPDATE);
      return 1;
    case kFontSetting:
      Tab_RunPopupButton(&kDesc, page, UiKit_OpenFontSetting, TAB_AFTER_POPUP_UPDATE);
      return 1;
    case kOutLine:
      Tab_RunPopupButton(&kDesc, page, UiKit_OpenOutLine, TAB_AFTER_POPUP_UPDATE);
      return 1;
    case kDefaultPaper:
      return DefaultPaper(page, context);
    case kDefault:
      return ResetToDefaults(page, context);
    case kEasySetSave:
    // For these two buttons the page itself does nothing but set its enable states again.
    case kEasySetEdit:
      UpdateControls(page, context);
      return 1;
  }
  return 0;
}

// ---- drawing ----

constexpr Ui_PageItems kItems = {
    TAB_PAGE_QUALITY,     kHintIcon, kSummary, kSample, true, ToolWnd, kStopIcons,
    std::size(kStopIcons)};

// The first group of lists is drawn by the combo code and the second by the icon button code.
// Everything else, including the stop icons, the hint icon and the summary, goes to the shared
// drawing with kItems.
INT_PTR DrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  const int id = static_cast<int>(item->CtlID);
  switch (id) {
    case kResolutionList:
    case kCompressionList:
    case kPatternList:
    case kPrintBlackList:
      Combo_DrawIconItem(page, item);
      return 1;
    case kColorList:
    case kSmoothingList:
    case kThinningList:
      Pop_DrawIconButton(item);
      return 1;
  }
  return Ui_DrawPageItem(page, context, item, kItems) ? 1 : 0;
}

// Windows asks for the item height of a fixed owner-drawn combo box before WM_INITDIALOG arrives,
// so the answer cannot depend on the page's context. The page and context parameters are left
// unnamed for that reason, and the height is a constant.
INT_PTR MeasureItem(HWND, const void*, MEASUREITEMSTRUCT* item) {
  if (!item) return 0;
  switch (static_cast<int>(item->CtlID)) {
    case kResolutionList:
    case kCompressionList:
    case kPatternList:
    case kColorList:
    case kSmoothingList:
    case kThinningList:
    case kPrintBlackList:
      item->itemHeight = kItemHeight;
      return 1;
  }
  return 0;
}

// Declared extern further up because the change and popup handlers need its address before this
// point. It starts zeroed, so a callback that is not set here is null.
const Tab_PageDesc kDesc = [] {
  Tab_PageDesc desc = {};
  desc.Kind = TAB_KIND_QUALITY;
  desc.DisplaySection = "Property_6";
  desc.HelpTable = kHelp;
  desc.HelpContext = 6000;
  desc.LogoNumber = 6;
  desc.DestroyResult = 0;
  // The update of enable states applies the no-permission list.
  desc.NoPermissionIds = nullptr;
  desc.RecheckHints = TRUE;
  desc.RecheckSecondPass = TRUE;
  desc.NormaliserMask = TAB_NORMALISE_POSTER | TAB_NORMALISE_BOOKLET;
  desc.OnInit = Init;
  desc.OnCommand = Command;
  desc.OnRefresh = Refresh;
  desc.UpdateControls = UpdateControls;
  desc.OnValidate = Validate;
  desc.OnDrawItem = DrawItem;
  desc.OnMeasureItem = MeasureItem;
  return desc;
}();

}  // namespace

INT_PTR CALLBACK Prc_DocQualityMonoProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return Tab_RunPageProc(&kDesc, page, message, wParam, lParam);
}
