/*
 * Runs the Overlay page of the property sheet: watermark, header and footer, copy protection,
 * stamps, crop marks and the frame around the overlay forms. Init opens the lists kept in the page
 * state, Tab_OvlSetActive loads the settings into the controls at each activation, and Command
 * sends clicks to handlers. A handler stores the new value, runs the constraint pass, puts a
 * refused value back, reports a change and ends in Tab_OvlUpdateControls, which works out the
 * enabled state again from the settings. Destroy frees the lists with the last user of the stamp
 * record.
 */
#include "uiproc/pages/overlay/overlay_page.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "common/crypt/cipher.h"
#include "common/oemdev.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/profile_store.h"
#include "common/sheet_record.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "common/user_registry.h"
#include "common/watermark_order.h"
#include "platform/win_gdi.h"
#include "platform/win_prsht.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/page_inputs.h"
#include "uiproc/devcomm/header_footer.h"
#include "uiproc/devcomm/page_fetches.h"
#include "uiproc/devcomm/web_service_client.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/framework/list_tips.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/page_items.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/summary_icons.h"
#include "uiproc/framework/watermark_preview.h"
#include "uiproc/pages/default_paper_button.h"
#include "uiproc/pages/page_chain.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/pages/watermark/watermark_fit.h"
#include "uiproc/popups/copy_protect_popups.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/popups/overlay/overlay_info_popup.h"
#include "uiproc/stores/overlay/form_file_header.h"
#include "uiproc/stores/overlay/form_store.h"
#include "uiproc/stores/overlay/overlay_form_rows.h"
#include "uiproc/stores/paper/page_paper_controls.h"
#include "uiproc/stores/watermark/font_names.h"
#include "uiproc/stores/watermark/watermark_stores.h"

namespace {

// ---- controls ----
constexpr int kWatermark = TAB_OVL_WATERMARK;
constexpr int kWatermarkList = TAB_OVL_WATERMARK_LIST;
constexpr int kWatermarkEdit = TAB_OVL_WATERMARK_EDIT;
constexpr int kTransparent = 1056;
constexpr int kFirstPageOnly = 1054;
constexpr int kRepeat = 1234;
constexpr int kSwitchLabel = TAB_OVL_SWITCH_LABEL;
constexpr int kSwitch = TAB_OVL_SWITCH;
constexpr int kCreateForm = TAB_OVL_CREATE_FORM;
constexpr int kOverlay = TAB_OVL_OVERLAY;
constexpr int kFormList = TAB_OVL_FORM_LIST;
constexpr int kFormText = TAB_OVL_FORM_TEXT;
constexpr int kInfo = TAB_OVL_INFO;
constexpr int kDeviceInfo = TAB_OVL_DEVICE_INFO;
constexpr int kPages = TAB_OVL_PAGES;
constexpr int kPlacement = TAB_OVL_PLACEMENT;
constexpr int kCopyProtect = TAB_OVL_COPY_PROTECT;
constexpr int kCopyProtectSetting = TAB_OVL_COPY_PROTECT_SETTING;
constexpr int kCopyGuard = TAB_OVL_COPY_GUARD;
// The model's CopyProtect switch of the driver-drawn pattern.
constexpr int32_t kCopyProtectByDriver = 256;
// Serves only as the key under which CheckPasswordCopy finds the edit rule with the minimum
// password length.
constexpr int kPasswordEdit = 3174;
constexpr int kDateTime = TAB_OVL_DATE_TIME;
constexpr int kPageNumber = TAB_OVL_PAGE_NUMBER;
constexpr int kDateTimeSetting = TAB_OVL_DATE_TIME_SETTING;
constexpr int kNumberingStamp = TAB_OVL_NUMBERING_STAMP;
constexpr int kHeaderFooter = TAB_OVL_HEADER_FOOTER;
constexpr int kHeaderFooterList = TAB_OVL_HEADER_FOOTER_LIST;
constexpr int kHeaderFooterSetting = TAB_OVL_HEADER_FOOTER_SETTING;
constexpr int kNumbering = TAB_OVL_NUMBERING;
constexpr int kNumberingSetting = TAB_OVL_NUMBERING_SETTING;
constexpr int kCropMark = TAB_OVL_CROP_MARK;
constexpr int kCropMarkSetting = TAB_OVL_CROP_MARK_SETTING;
constexpr int kDefault = TAB_OVL_DEFAULT;
constexpr int kDefaultPaper = TAB_OVL_DEFAULT_PAPER;
constexpr int kDownloadManager = TAB_OVL_DOWNLOAD_MANAGER;
constexpr int kEasySetSave = 1133;
constexpr int kEasySetEdit = 1134;
constexpr int kPane = 1235;
constexpr int kSummary = 1123;
constexpr int kHintIcon = 1015;
// Stop icons.
constexpr int kCopyProtectStop = 2191;
constexpr int kDateTimeStop = 2192;
constexpr int kPageNumberStop = 2193;
constexpr int kHeaderFooterStop = 2194;
constexpr int kNumberingStop = 2340;
constexpr int kNumberingStampStop = 2630;
constexpr int kCropMarkStop = 2631;

// Item heights of the owner-drawn drop lists.
constexpr UINT kListItemHeight = 16;
// The header/footer rows of the model: 145 bytes, the display text at 48,
// the last byte set when the row came from the device.
constexpr uint32_t kHeaderFooterRowSize = 145;
// Offset of the last byte of a 145-byte row; DrawHeaderFooterRow puts a "*" before the text when
// it is set.
constexpr size_t kHeaderFooterDeviceFlag = 144;
// Upper bound for walking the rows. The walk ends earlier at the first row whose byte 4 is zero.
constexpr size_t kHeaderFooterRows = 20;
// Bit of the My Tab record's popup bits: the form list is left alone while
// a routed refresh runs.
constexpr DWORD kRoutingRefresh = TAB_MYTAB_ROUTING_REFRESH;
// The copy-protect password field and the code page it is kept in.
constexpr DWORD kPasswordBytes = 73;
// Watermark fields the Default button restores: the record without its
// last byte, then the multi-stamp switch.
constexpr size_t kWatermarkBodyBytes = offsetof(Tab_WatermarkRecord, bMultiStamp);

// ---- tables of the page ----

const Tab_HelpPair kHelp[] = {
    {1199, -1},    {1235, -1},    {1123, -1},    {1131, 9570}, {1132, 9570}, {1133, 9580},
    {1134, 9590},  {1069, -1},    {1208, 5010},  {1280, 5010}, {1255, 5350}, {1056, 5030},
    {1054, 5040},  {1234, 5050},  {1202, 5360},  {1162, 5362}, {2116, 5360}, {1164, 5370},
    {3175, 5370},  {1166, 5372},  {2191, 5370},  {2629, 5520}, {2113, 5390}, {2114, 5392},
    {2115, 5394},  {1135, -1},    {1205, 5380},  {1219, 4020}, {1326, 4020}, {1276, 4050},
    {3103, 5381},  {3104, 5381},  {1279, 4080},  {3107, 5382}, {1210, 4080}, {1271, 4030},
    {1272, 4030},  {1274, 4040},  {1275, 4040},  {1074, -1},   {1015, -1},   {1016, -1},
    {1201, 9520},  {1130, 11000}, {1032, 9510},  {3150, 9800}, {2338, 5410}, {2339, 5411},
    {2631, 40000}, {2632, 40000}, {2633, 40001}, {0, 0},
};
// Controls switched off for a user who may not change settings. Tab_OvlUpdateControls walks the
// list up to the closing 0, so a new id has to go before it.
const int kNoPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1326, 1272, 1275, 1276,
                             1205, 3103, 3104, 3106, 1032, 1208, 1280, 1056, 1054, 1234, 2629,
                             2113, 2114, 1202, 2116, 1164, 2338, 3175, 2632, 0};
const int kFitTexts[] = {kNumbering, 0};
// Stop icons drawn whenever they are asked to.
const int kStopIcons[] = {1219, 2193, 2215, 2216, 2523, 2533, 2631, 3105};

// ---- settings ----

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}
// Gives a configuration even when no model is loaded: all fields zero except the two dialog types,
// so Tab_OvlKind then answers TAB_OVL_KIND_FILES. Callers can use the result without a null test.
const Cfg_DeviceConfig& Config() {
  static const Cfg_DeviceConfig kNoModel = [] {
    Cfg_DeviceConfig c = {};
    c.Overlay_DlgType = TAB_OVL_KIND_FILES;
    c.SoftOverlay_DlgType = 1;
    return c;
  }();
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  return c ? *c : kNoModel;
}
HWND ToolWnd(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_OVERLAY);
}
DMode_DeviceSettings* DeviceRecord(const void* context) {
  Udc_WorkDevMode* work = Ui_GetDevModeRecord(context);
  return work ? &work->DevSettings : nullptr;
}
bool Checked(HWND page, int id) {
  return Ui_ButtonGetCheck(page, id) == BST_CHECKED;
}
// Controls the page does not have are passed over, so callers may set every box without asking
// what the model offers.
void SetCheck(HWND page, int id, BYTE value) {
  if (UiKit_HasControl(page, id)) Ui_ButtonSetCheck(page, id, value ? BST_CHECKED : BST_UNCHECKED);
}
// Locked by the constraint engine: the control's item has lock state 1;
// a control without an item is not locked.
bool Locked(int id) {
  const Cst_Item* items = Cst_GetItems();
  if (!items) return false;
  const int index = Cst_FindItemByControlId(items, static_cast<uint16_t>(id));
  return index >= 0 && items[index].Locked == 1;
}
void Report(HWND page, const void* context) {
  Tab_NotifySheetChanged(page, context);
  EasySet_MarkModified(page, Settings(context));
}
void FullCheck(HWND page, HWND hints) {
  DoConstraints(0, page, hints, 0, -1, 0);
}
void Hints(HWND page, const void* context) {
  DispHintControl(page, context, TAB_PAGE_OVERLAY);
}
Wm_StampRecord* Stamp(const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  return state ? state->pStampRecord : nullptr;
}
// Copies the watermark of the settings into the stamp record. Handlers call it after WmkInfo may
// have changed; without it the record would keep the earlier watermark.
void ReloadStamp(const void* context) {
  const OEMDEV* s = Settings(context);
  if (Wm_StampRecord* stamp = Stamp(context); stamp && s) Wm_LoadFromWatermark(stamp, &s->WmkInfo);
}

// ---- the sheet's lists ----

struct Names {
  WCHAR printer[MAX_PATH + 1] = {};
  WCHAR driver[MAX_PATH + 1] = {};
  // Set only when both names were read. LoadSheetLists opens no form store otherwise, because the
  // stores are opened by printer and driver name.
  bool ok = false;
};
Names NamesOf(const void* context) {
  Names n;
  const HANDLE printer = Ui_GetPrinterHandle(context);
  n.ok = Ui_GetPrinterName(printer, n.printer, MAX_PATH + 1) &&
         Ui_GetDriverName(printer, n.driver, MAX_PATH + 1);
  return n;
}

// Opens what the sheet keeps for the page when nothing opened it before:
// the watermark lists and the form store of the model's kind.
void LoadSheetLists(const void* context) {
  // Can run again for the same sheet: the watermark lists are loaded only while all three pointers
  // are null, and the forms only while pOverlayForms is null. A model without the Overlay switch
  // opens no forms, yet the constraint engine still gets its callbacks.
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  Tab_OvlHandRuleInputs();
  if (!state->pWatermarkOrder && !state->pSharedWatermarks && !state->pUserWatermarks)
    Tab_LoadSheetWatermarkLists(context);
  if (state->pOverlayForms || !Config().Overlay) return;
  const Names names = NamesOf(context);
  if (!names.ok) return;
  // The kind decides which type goes into the untyped pOverlayForms. FreeSheetLists, FormStore and
  // the form handlers choose their cast by the same kind, so all of them must stay in step.
  if (Tab_OvlKind() == TAB_OVL_KIND_PRINTER)
    state->pOverlayForms = Tab_HostFormList_Open(Cfg_GetMakerName(), names.printer, names.driver);
  else
    state->pOverlayForms = Tab_FormStore_Open(Cfg_GetMakerName(), names.printer, names.driver);
}

// Closes the forms with the function that matches their kind and clears the pointer, so a later
// LoadSheetLists opens them anew. The two node pointers are cleared too, because they refer to
// entries of the lists just closed.
void FreeSheetLists(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  if (state->pOverlayForms) {
    if (Tab_OvlKind() == TAB_OVL_KIND_PRINTER)
      Tab_HostFormList_Close(static_cast<Tab_HostFormList*>(state->pOverlayForms));
    else
      Tab_FormStore_Close(static_cast<Tab_FormStore*>(state->pOverlayForms));
  }
  state->pOverlayForms = nullptr;
  Tab_FreeSheetWatermarkLists(context);
  state->pOverlayFirstNode = state->pOverlayOtherNode = nullptr;
}

// Returns null for the printer kind, where pOverlayForms holds a host form list. The callers stop
// on null, which keeps the file form checks away from that kind.
Tab_FormStore* FormStore(const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state || Tab_OvlKind() == TAB_OVL_KIND_PRINTER) return nullptr;
  return static_cast<Tab_FormStore*>(state->pOverlayForms);
}

// The shared overlay folder is rescanned when sharing is on.
void ScanSharedFolder(const void* context) {
  // Sharing must be on, then Ui_CheckOverlayShare runs, and only after it is the folder asked
  // whether it can be read. An unreadable folder leaves the store's shared list as it was.
  DMode_DeviceSettings* device = DeviceRecord(context);
  Tab_FormStore* store = FormStore(context);
  if (!device || !store || !Ui_IsOverlayShareEnabled(device)) return;
  Ui_CheckOverlayShare(device);
  if (Ui_IsOverlayShareReadable(device))
    Tab_FormStore_ScanSharedFolder(store, device->OptionBlock.szSharedFolder);
}

// ---- the page's description ----

void Init(HWND page, const void* context);
INT_PTR Command(HWND page, const void* context, WPARAM wParam, LPARAM lParam);
int Validate(HWND page, const void* context);
INT_PTR DrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item);
INT_PTR MeasureItem(HWND page, const void* context, MEASUREITEMSTRUCT* item);
void Destroy(HWND page, const void* context);

// The table through which Tab_RunPageProc reaches this page's handlers. They are declared above
// because the table takes their addresses before they are defined.
const Tab_PageDesc kDesc = [] {
  Tab_PageDesc desc = {};
  desc.Kind = TAB_KIND_OVERLAY;
  desc.DisplaySection = "Property_4";
  desc.HelpTable = kHelp;
  desc.HelpContext = 4000;
  desc.LogoNumber = 4;
  desc.DestroyResult = 1;
  // Permission is part of the page's own update.
  desc.NoPermissionIds = nullptr;
  desc.OptionalIds = nullptr;
  desc.FitTextIds = kFitTexts;
  desc.OnInit = Init;
  desc.OnCommand = Command;
  desc.UpdateControls = Tab_OvlUpdateControls;
  desc.OnValidate = Validate;
  desc.OnDrawItem = DrawItem;
  desc.OnMeasureItem = MeasureItem;
  desc.OnDestroy = Destroy;
  return desc;
}();

// ---- WM_INITDIALOG ----

void HideUnlessAvailable(HWND page, const void* context, std::initializer_list<int> ids) {
  // Only hides. A control the model offers is left as it was, so calling this twice for one id
  // does no harm.
  for (int id : ids)
    if (!Tab_IsControlAvailable(context, id)) Ui_ShowControl(page, id, FALSE);
}

// Whether the stored form file of position p (value "Form<p + 1>") is
// there: the value exists, it is not a shared-folder path ("\\...") while
// sharing is off, and the file reads as a form file.
bool StoredFormReads(const Tab_FormStore* store, int32_t position, bool sharing) {
  // Stored forms count from 1 and list positions from 0, so position 0 reads "Form1" and position
  // 4 reads "Form5". A position of -1 means no form and fails at once.
  if (position < 0) return false;
  // One unit longer than the largest stored value, which leaves room for the terminator.
  WCHAR path[TAB_FORM_VALUE_BYTES / sizeof(WCHAR) + 1] = {};
  if (!Tab_FormStore_ReadForm(store, static_cast<DWORD>(position) + 1, path,
                              TAB_FORM_VALUE_BYTES / sizeof(WCHAR) + 1) ||
      !path[0])
    return false;
  // With sharing off, a path into a shared folder counts as gone even if it could still be opened.
  // Stores in INI mode skip this test.
  if (!store->bIniMode && !sharing && path[0] == u'\\' && path[1] == u'\\') return false;
  BYTE header[FORM_HEADER_SIZE_V2];
  return Tab_ReadFormFileHeader(path, header) != 0;
}

// The selected form files must still be there; else the selection goes
// back to the first form, or, with no form registered, the overlay is
// switched off.
void CheckSelectedForms(HWND page, const void* context) {
  // Runs from Init after the lists are loaded. The shared folder is scanned first when sharing is
  // on. The second form is tested only for two-page printing outside INI mode.
  Tab_FormStore* store = FormStore(context);
  OEMDEV* s = Settings(context);
  if (!store || !s) return;
  DMode_DeviceSettings* device = DeviceRecord(context);
  const bool sharing = device && Ui_IsOverlayShareEnabled(device);
  if (!store->bIniMode && sharing) ScanSharedFolder(context);
  bool ok = StoredFormReads(store, s->nFormListPos, sharing);
  if (ok && !store->bIniMode && s->bEnable2p)
    ok = StoredFormReads(store, s->nFormListPos2p, sharing);
  if (!ok) {
    bool changed = false;
    // With files in the store both positions fall back to 0, so position 3 whose file has vanished
    // becomes the first form. The flag is raised only where a value really moves, which keeps the
    // sheet unmodified when the selection was 0 already.
    if (Tab_FormStore_GetFiles(store)) {
      if (s->nFormListPos != 0) {
        s->nFormListPos = 0;
        changed = true;
      }
      if (s->bEnable2p && s->nFormListPos2p != 0) {
        s->nFormListPos2p = 0;
        changed = true;
      }
    } else {
      changed = s->bOverlay != 0 || s->nFormListPos != -1;
      s->bOverlay = 0;
      s->nFormListPos = -1;
      // Host print has nothing to print when no form file is registered, and Validate would hold
      // the page if there were no shared form either. The switch therefore goes back to 0.
      if (s->nOverlay_Switch_op == TAB_OVL_SWITCH_HOST_PRINT) {
        s->nOverlay_Switch_op = 0;
        changed = true;
      }
    }
    if (changed) Report(page, context);
  }
  // The store is saved whether or not the selection had to be corrected.
  Tab_FormStore_Save(store);
}

// Without a writable shared folder, "create and share" becomes "create";
// the sheet is not told.
void FixOutputMethodForBox(const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || s->nOverlay_Switch_op != TAB_OVL_SWITCH_HOST_CREATE_SHARE) return;
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  // The folder name is tested first, so Ui_IsFolderWritable is asked only about a name that is not
  // empty.
  if (!block || !block->szSharedFolder[0] || !Ui_IsFolderWritable(block->szSharedFolder))
    s->nOverlay_Switch_op = TAB_OVL_SWITCH_HOST_CREATE;
}

// Moves the setting button under the copy-protect check box, at its left
// edge, 5 pixels below it.
void PlaceCopyProtectButton(HWND page) {
  // GetWindowRect gives screen coordinates, so the corner is converted to the page's client area
  // before the move. A box whose bottom lies at client y 200 puts the button at y 205. The button
  // keeps its size, and nothing moves if either control is missing.
  HWND box = GetDlgItem(page, kCopyProtect);
  HWND button = GetDlgItem(page, kCopyProtectSetting);
  RECT b = {}, r = {};
  if (!box || !button || !GetWindowRect(box, &b) || !GetWindowRect(button, &r)) return;
  POINT p = {b.left, b.bottom};
  ScreenToClient(page, &p);
  MoveWindow(button, p.x, p.y + 5, r.right - r.left, r.bottom - r.top, FALSE);
}

// Prepares what lasts as long as the page: font list, draw record, sheet lists and the controls
// the model lacks. The values are not shown here but in Tab_OvlSetActive. LoadSheetLists has to
// come before CheckSelectedForms, which finds no store otherwise.
void Init(HWND page, const void* context) {
  const Cfg_DeviceConfig& c = Config();
  Ui_PageState* state = Ui_GetPageState(context);
  HideUnlessAvailable(page, context, {kCopyProtectStop, kHeaderFooterStop});
  if (state && !state->pFontNameList) {
    if (Tab_FontNameList* list = Tab_FontNameList_New()) {
      // GetDC can fail, in which case the font list is filled with a null device context and there
      // is nothing to release.
      HDC dc = GetDC(page);
      Tab_FillWatermarkFontList(list, dc);
      if (dc) ReleaseDC(page, dc);
      state->pFontNameList = list;
    }
  }
  if (state) {
    for (DWORD& colour : state->CustomColors) colour = 0xFFFFFF;
    // Counted in nStampRecordUses and paired with Wm_ReleaseDrawRecord in Destroy, where the count
    // decides whether the sheet's lists are freed.
    Wm_AcquireDrawRecord(state);
  }
  LoadSheetLists(context);
  if (Tab_OvlKind() != TAB_OVL_KIND_PRINTER) CheckSelectedForms(page, context);
  HideUnlessAvailable(page, context,
                      {kCopyProtect, kCopyProtectStop, kCopyGuard, kCopyProtectSetting, kDateTime,
                       kDateTimeStop, kPageNumber, kPageNumberStop, kDateTimeSetting, kHeaderFooter,
                       kHeaderFooterStop, kHeaderFooterList, kHeaderFooterSetting, kNumbering,
                       kNumberingStop, kNumberingSetting, kNumberingStamp, kNumberingStampStop});
  // Models that print both files and device overlays choose through the switch and never show the
  // two check boxes' icon, so the set tested differs from that of the other kinds; their device
  // button is shown or hidden outright.
  if (c.Overlay && Tab_OvlKind() == TAB_OVL_KIND_FILES_AND_DEVICE) {
    HideUnlessAvailable(page, context, {kFormText, 2533, kCreateForm, 1219, kOverlay});
    Ui_ShowControl(page, kDeviceInfo, Tab_IsControlAvailable(context, kDeviceInfo));
    HideUnlessAvailable(page, context, {kInfo});
  } else {
    HideUnlessAvailable(page, context,
                        {3105, kSwitchLabel, kSwitch, kFormText, kCreateForm, 1219, kOverlay,
                         kDeviceInfo, kInfo, kFormList});
  }
  if (!c.DefMediaType_WaterMark) Ui_ShowControl(page, kDefaultPaper, FALSE);
  HideUnlessAvailable(page, context, {kDownloadManager});
  Tab_OvlResetDevOverlayTable(page, context);
  HideUnlessAvailable(page, context, {kCopyProtect, kCopyProtectSetting});
  // Only the CopyProtect values 256 and 2 keep the copy guard list. For the others it is hidden
  // and the setting button takes a place directly under the check box.
  if (c.CopyProtect != 256 && c.CopyProtect != 2) {
    Ui_ShowControl(page, kCopyGuard, FALSE);
    PlaceCopyProtectButton(page);
  }
  HideUnlessAvailable(page, context, {kCropMarkStop, kCropMark, kCropMarkSetting});
  FixOutputMethodForBox(context);
}

// ---- the watermark ----

// The watermark an order entry names: in the shared or the user's block,
// by key, or by name when the entry has no key.
const Tab_WatermarkRecord* FindWatermark(const Ui_PageState* state,
                                         const Tab_WatermarkOrder* entry) {
  if (!state || !entry) return nullptr;
  // The block and its count must come from the same side, shared or user. A null block ends the
  // search with null. The result points into the page state's block and is valid until those lists
  // are freed or replaced.
  const Tab_WatermarkRecord* block =
      entry->bPublic ? state->pSharedWatermarks : state->pUserWatermarks;
  const DWORD count = entry->bPublic ? state->nSharedWatermarks : state->nUserWatermarks;
  for (DWORD i = 0; block && i < count; ++i)
    if (Ui_IsSameNamedEntry(entry, &block[i])) return &block[i];
  return nullptr;
}

// The row is checked against the count before its data is read, so a selection of -1 or a stale
// position gives null. The data is a pointer to the order entry, not a copy.
const Tab_WatermarkOrder* RowEntry(HWND page, int row) {
  if (row < 0 || row >= static_cast<int>(Ui_ListGetCount(page, kWatermarkList))) return nullptr;
  const LRESULT data = Ui_ListGetItemData(page, kWatermarkList, row);
  return data == LB_ERR || data == 0 ? nullptr : reinterpret_cast<const Tab_WatermarkOrder*>(data);
}

// The watermark of a row of the list; null outside the rows.
const Tab_WatermarkRecord* RowWatermark(HWND page, const void* context, int row) {
  return FindWatermark(Ui_GetPageState(context), RowEntry(page, row));
}

// Shows the watermarks in the order of pWatermarkOrder. The items point into that array, so the
// list must be filled again whenever the array may have been replaced, as after the watermark
// popup.
void FillWatermarkList(HWND page, const void* context) {
  if (!UiKit_HasControl(page, kWatermarkList)) return;
  Ui_ListResetContent(page, kWatermarkList);
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state || !state->pWatermarkOrder) return;
  for (DWORD i = 0; i < state->nWatermarkOrder; ++i) {
    const Tab_WatermarkOrder& entry = state->pWatermarkOrder[i];
    // The name field may be full without a terminator; the larger zeroed buffer supplies one.
    WCHAR name[33] = {};
    std::memcpy(name, entry.szName, sizeof entry.szName);
    const LRESULT at = Ui_ListAddString(page, kWatermarkList, name);
    if (at >= 0) Ui_ListSetItemData(page, kWatermarkList, static_cast<int>(at), LPARAM(&entry));
  }
}

// Texts of the packed records may lie at odd addresses: read unit by unit.
bool SameText(const WCHAR* a, const WCHAR* b, size_t chars) {
  // Compares up to the first terminator or up to chars units, whichever comes first. Two texts
  // that agree up to their terminators are equal whatever bytes follow, which a plain memory
  // comparison would not give.
  const auto* x = reinterpret_cast<const BYTE*>(a);
  const auto* y = reinterpret_cast<const BYTE*>(b);
  for (size_t i = 0; i < chars; ++i) {
    WCHAR p = 0, q = 0;
    std::memcpy(&p, x + i * sizeof(WCHAR), sizeof p);
    std::memcpy(&q, y + i * sizeof(WCHAR), sizeof q);
    if (p != q) return false;
    if (!p) return true;
  }
  return true;
}

// The position kept within the list, and the settings' copy of the
// watermark kept equal to the row's; then the row is shown selected.
void SelectWatermark(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  const auto rows = static_cast<int>(Ui_ListGetCount(page, kWatermarkList));
  // Position 7 in a list of 5 rows becomes 0 and is reported. Position 0 is kept even for an empty
  // list, and std::max turns an error count of -1 into 0 rows.
  if (s->wWmkListPos != 0 && s->wWmkListPos >= std::max(rows, 0)) {
    s->wWmkListPos = 0;
    Report(page, context);
  }
  if (const Tab_WatermarkRecord* w = RowWatermark(page, context, s->wWmkListPos)) {
    // Title and text decide whether the settings still hold this row's watermark. Only when one of
    // them differs is the whole record copied and the sheet told.
    if (!SameText(w->szWmkTitle, s->WmkInfo.szWmkTitle, 32) ||
        !SameText(w->szWmkStr, s->WmkInfo.szWmkStr, 129)) {
      s->WmkInfo = *w;
      Report(page, context);
    }
  }
  Tab_OvlUpdateControls(page, context);
  Ui_ListSetCurSel(page, kWatermarkList, s->wWmkListPos);
}

// Stores the selected row's watermark; false when no row is selected or
// its watermark is not found.
bool StoreWatermark(HWND page, const void* context) {
  // Copies the record first found for the selected row together with its position, so WmkInfo and
  // wWmkListPos change as a pair. On false neither has been touched.
  OEMDEV* s = Settings(context);
  if (!s) return false;
  const auto row = static_cast<int>(Ui_ListGetCurSel(page, kWatermarkList));
  const Tab_WatermarkRecord* w = RowWatermark(page, context, row);
  if (!w) return false;
  s->WmkInfo = *w;
  s->wWmkListPos = static_cast<WORD>(row);
  return true;
}

// In a plug-in host's sheet the host prints the watermark itself: its text
// is fitted to every resolution of the model.
void FitWatermarkText(const void* context) {
  if (Ui_IsNativeSession(context)) return;
  Tab_FitWatermarkToResolutions(context);
}

INT_PTR OnStampWatermark(HWND page, const void* context) {
  // Ticking the box also stores the selected row's watermark; if none is selected, the one already
  // in the settings stays. The check box change is undone when the constraint pass refuses it.
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  const BYTE before = s->bWmk;
  if (Checked(page, kWatermark)) {
    s->bWmk = 1;
    StoreWatermark(page, context);
  } else {
    s->bWmk = 0;
  }
  if (Tab_IsRefusal(DoConstraints(0, page, nullptr, kWatermark, -1, 0))) {
    s->bWmk = before;
    SetCheck(page, kWatermark, before);
  }
  Hints(page, context);
  // The sheet, the stamp record and the preview are touched only when the switch really changed.
  // The record is reloaded before the pane is asked to redraw.
  if (s->bWmk != before) {
    Report(page, context);
    ReloadStamp(context);
    Prv_InvalidatePane(page);
  }
  FitWatermarkText(context);
  Tab_OvlUpdateControls(page, context);
  return 1;
}

INT_PTR OnWatermarkSel(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  const WORD before = s->wWmkListPos;
  // A row whose watermark cannot be found means the list no longer fits the stored blocks. The
  // list is then built again and the first row is taken.
  if (!StoreWatermark(page, context)) {
    FillWatermarkList(page, context);
    s->wWmkListPos = 0;
    SelectWatermark(page, context);
    StoreWatermark(page, context);
  }
  // On refusal the old position is restored and SelectWatermark brings the settings' copy in line
  // with that row, then selects it again.
  if (Tab_IsRefusal(DoConstraints(0, page, nullptr, kWatermarkList, -1, 0))) {
    s->wWmkListPos = before;
    SelectWatermark(page, context);
  }
  Hints(page, context);
  if (s->wWmkListPos != before) Report(page, context);
  ReloadStamp(context);
  // With the watermark off the preview does not show it, so a new choice needs no redraw.
  if (s->bWmk) Prv_InvalidatePane(page);
  FitWatermarkText(context);
  Tab_OvlUpdateControls(page, context);
  return 1;
}

INT_PTR OnWatermarkEdit(HWND page, const void* context) {
  const BOOL hosted = Tab_IsInMyTab(context);
  // Inside My Tab the list tips are taken off before the popup opens and added again afterwards,
  // on OK and on Cancel alike. A return placed between the two would lose the tips.
  if (hosted) UiKit_UnsubclassListTips(context, page);
  Ui_SetPopupOpen(context, 1);
  const INT_PTR result = UiKit_OpenWatermarkSetting(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  if (result == IDOK) {
    // The popup can change watermarks and their order. The rows are therefore rebuilt first,
    // SelectWatermark then brings WmkInfo up to date, and only after that is the stamp record
    // loaded from it.
    FillWatermarkList(page, context);
    SelectWatermark(page, context);
    DoConstraints(0, page, nullptr, kWatermarkEdit, -1, 0);
    Tab_OvlUpdateControls(page, context);
    ReloadStamp(context);
    Prv_InvalidatePane(page);
    Report(page, context);
  }
  if (hosted) Tab_AddMyTabListTips(page, context);
  return 1;
}

// ---- plain check boxes and lists ----

struct Field {
  int id;
  // Counted in bytes from the start of OEMDEV. Together with the size it tells the shared change
  // protocol which bytes belong to the control.
  size_t offset;
  size_t size;
};
// Links each control to its setting. For members of DateTimePageNo the offset is that of the
// structure plus that of the member. StoreField writes one byte for a check box, so check box
// entries need a size of 1; the header/footer list is the two-byte case.
const Field kFields[] = {
    {kHeaderFooter, offsetof(OEMDEV, bHeadFooter), 1},
    {kCopyProtect, offsetof(OEMDEV, bCopyProtect), 1},
    {kDateTime, offsetof(OEMDEV, DateTimePageNo) + offsetof(OemDev_DateTimePageNo, bDateTime), 1},
    {kPageNumber, offsetof(OEMDEV, DateTimePageNo) + offsetof(OemDev_DateTimePageNo, bPageNo), 1},
    {kNumberingStamp,
     offsetof(OEMDEV, DateTimePageNo) + offsetof(OemDev_DateTimePageNo, bNumbering), 1},
    {kNumbering, offsetof(OEMDEV, bNumbering), 1},
    {kCropMark, offsetof(OEMDEV, bCropMark), 1},
    {kHeaderFooterList, offsetof(OEMDEV, nHFE_DevSetting), 2},
    {kCopyGuard, offsetof(OEMDEV, nCSE_CopyProtectOp), 1},
};
// Null for a control without an entry, which makes ShowField, StoreField and RunChange do nothing
// for it.
const Field* FieldOf(int id) {
  for (const Field& f : kFields)
    if (f.id == id) return &f;
  return nullptr;
}
BYTE* FieldBytes(OEMDEV* s, const Field& f) {
  return reinterpret_cast<BYTE*>(s) + f.offset;
}

const BYTE* HeaderFooterRows() {
  return Cfg_GetBuiltinRows("HFE_SelectDevSetting");
}
// The value is copied out bytewise because rows of 145 bytes leave it at odd addresses: in the
// second row it starts at 145 + 36 = 181.
int32_t RowValue(const BYTE* row) {
  int32_t value = 0;
  std::memcpy(&value, row + 36, sizeof value);
  return value;
}

// Can be called again once the device has answered, as the rows may then have changed. Each item
// keeps a pointer to its row for SelectHeaderFooter, StoreField and the drawing code.
void FillHeaderFooterList(HWND page) {
  if (!UiKit_HasControl(page, kHeaderFooterList)) return;
  Ui_ComboResetContent(page, kHeaderFooterList);
  const BYTE* rows = HeaderFooterRows();
  for (size_t i = 0; rows && i < kHeaderFooterRows; ++i) {
    const BYTE* row = rows + i * kHeaderFooterRowSize;
    if (!row[4]) break;
    // 47 units are copied into 48 zeroed ones, so a display text that fills its field still ends.
    WCHAR text[48] = {};
    std::memcpy(text, row + 48, sizeof text - sizeof(WCHAR));
    const LRESULT at = Ui_ComboAddString(page, kHeaderFooterList, 0, text);
    if (at >= 0) Ui_ComboSetItemData(page, kHeaderFooterList, static_cast<int>(at), LPARAM(row));
  }
}

// The row whose value is the setting; with none, the index past the rows
// (which selects nothing).
void SelectHeaderFooter(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s || !UiKit_HasControl(page, kHeaderFooterList)) return;
  const auto count = static_cast<int>(Ui_ComboGetCount(page, kHeaderFooterList));
  int chosen = count;
  for (int i = 0; i < count && chosen == count; ++i) {
    const LRESULT data = Ui_ComboGetItemData(page, kHeaderFooterList, i);
    if (data != CB_ERR && data &&
        RowValue(reinterpret_cast<const BYTE*>(data)) == s->nHFE_DevSetting)
      chosen = i;
  }
  Ui_ComboSetCurSel(page, kHeaderFooterList, chosen);
}

// The counterpart of StoreField: it brings the control in line with the setting. Both are given to
// Tab_RunControlChange as callbacks, so they must treat each control the same way.
void ShowField(HWND page, const void* context, int id) {
  OEMDEV* s = Settings(context);
  const Field* f = FieldOf(id);
  if (!s || !f) return;
  if (id == kHeaderFooterList)
    SelectHeaderFooter(page, context);
  else if (id == kCopyGuard)
    Combo_Select(page, context, UI_ITEM_COPY_GUARD, kCopyGuard);
  else
    SetCheck(page, id, *FieldBytes(s, *f));
}

void StoreField(HWND page, const void* context, int id) {
  OEMDEV* s = Settings(context);
  const Field* f = FieldOf(id);
  if (!s || !f || !UiKit_HasControl(page, id)) return;
  if (id == kHeaderFooterList) {
    const auto at = static_cast<int>(Ui_ComboGetCurSel(page, id));
    // With nothing selected the data counts as an error and the setting keeps its value.
    const LRESULT data = at >= 0 ? Ui_ComboGetItemData(page, id, at) : CB_ERR;
    if (data != CB_ERR && data)
      s->nHFE_DevSetting = static_cast<SHORT>(RowValue(reinterpret_cast<const BYTE*>(data)));
  } else if (id == kCopyGuard) {
    Combo_Read(page, context, UI_ITEM_COPY_GUARD, kCopyGuard);
  } else {
    *FieldBytes(s, *f) = Checked(page, id) ? 1 : 0;
  }
}

// The change protocol for one field; the hints are shown unless the
// control is one that leaves them.
INT_PTR RunChange(HWND page, const void* context, int id, bool hints) {
  OEMDEV* s = Settings(context);
  const Field* f = FieldOf(id);
  if (!s || !f) return 1;
  // Describes one change for the shared protocol: the bytes affected, how to read the control and
  // how to show it. The copy of the descriptor lives only for this call.
  Tab_ControlChange change = {};
  change.ControlId = id;
  change.Fields[0] = {FieldBytes(s, *f), f->size};
  change.FieldCount = 1;
  change.Store = StoreField;
  change.Show = ShowField;
  change.NoHints = hints ? FALSE : TRUE;
  return Tab_RunControlChange(&kDesc, page, &change);
}

// ---- header and footer ----

// The device's header/footer setting, fetched once per sheet.
void FetchDevHeaderFooter(HWND page, const void* context) {
  // Needs an answer buffer of at least XAPI_HEADER_FOOTER_BYTES; with a smaller one the device is
  // not asked.
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state || !state->pHeaderFooterAnswer ||
      state->cbHeaderFooterAnswer < XAPI_HEADER_FOOTER_BYTES)
    return;
  if (!Bidi_FetchHeaderFooter(page, Ui_GetPrinterHandle(context), state->pAnswerCache,
                              Ui_GetDeviceSettings(context), Settings(context), state))
    return;
  // Set only after a successful fetch, so a device that did not answer is asked again the next
  // time header and footer are switched on.
  state->bHeaderFooterFetched = 1;
  XAPI_ApplyDeviceHeaderFooter(page, context);
}

INT_PTR OnHeaderFooter(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  const BYTE before = s->bHeadFooter;
  RunChange(page, context, kHeaderFooter, true);
  // An unchanged byte also covers a refused click, so neither the device nor the stamp record is
  // touched then.
  if (s->bHeadFooter == before) return 1;
  const Ui_PageState* state = Ui_GetPageState(context);
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  // The fetch happens when header and footer are turned on, with automatic acquisition on and
  // nothing fetched so far. The list is filled and selected again afterwards, even after a failed
  // fetch, because the rows can come from the device.
  if (s->bHeadFooter && block && block->nAutoAcquisition && state && !state->bHeaderFooterFetched) {
    UiKit_WaitCursor wait;
    UiKit_WaitCursorStep(&wait, 1);
    FetchDevHeaderFooter(page, context);
    UiKit_WaitCursorStep(&wait, -1);
    FillHeaderFooterList(page);
    SelectHeaderFooter(page, context);
  }
  ReloadStamp(context);
  return 1;
}

// ---- copy protection ----

// A stored password at least as long as the password rule asks passes;
// else the copy-protect popup asks for one, with the focus on its
// password field.
bool CheckPasswordCopy(HWND page, const void* context) {
  // Returns true when password copy may stay chosen. The callers undo their own change on false,
  // which is the result when the user cancels the popup.
  const OEMDEV* s = Settings(context);
  if (!s) return false;
  WCHAR password[kPasswordBytes + 1] = {};
  UiKit_DecryptPasswordToWide(Ui_GetPrinterHandle(context), s->byPassCopyPass, s->nPassCopyPassLen,
                              kPasswordBytes, password);
  const UiKit_EditFieldDesc* rule = UiKit_FindEditFieldDesc(kPasswordEdit);
  // Without a rule the bound is 0 and even an empty password passes. With a minimum of 4, a stored
  // password of 3 characters opens the popup and one of 4 does not.
  const int32_t bound = rule ? rule->MinLength : 0;
  const auto length = static_cast<int32_t>(std::char_traits<char16_t>::length(password));
  // The decrypted text is wiped as soon as its length is known and before the first return that
  // follows, so the plain password does not stay on the stack while the popup is open.
  Crypt_Wipe(password, sizeof password);
  if (length >= bound) return true;
  Ui_PageState* state = Ui_GetPageState(context);
  // Tells the popup to start on its password field. The flag is cleared right after, or the next
  // normal opening would start there too.
  if (state) state->bPasswordFocus = 1;
  const INT_PTR result = UiKit_OpenCopyProtect2Edit(page, reinterpret_cast<LPARAM>(context));
  if (state) state->bPasswordFocus = 0;
  if (result != IDOK) return false;
  Combo_Select(page, context, UI_ITEM_COPY_GUARD, kCopyGuard);
  return true;
}

INT_PTR OnCopyProtect(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  const BYTE before = s->bCopyProtect;
  RunChange(page, context, kCopyProtect, true);
  // The password is asked for only when the box has just been ticked and the mode is password
  // copy. If the user gives none, the box is unticked again and the byte is back at its old value,
  // so the steps below see no change.
  if (s->bCopyProtect != before && s->bCopyProtect &&
      s->nCSE_CopyProtectOp == TAB_OVL_PASSWORD_COPY && !CheckPasswordCopy(page, context)) {
    s->bCopyProtect = 0;
    SetCheck(page, kCopyProtect, 0);
  }
  // Ticked without opening its settings, copy protection prints what the
  // settings popup opens with; else the job would carry none of it.
  const Cfg_DeviceConfig& c = Config();
  // Runs only when the box goes from off to on, so settings chosen earlier in the popup are not
  // overwritten while protection stays on.
  if (s->bCopyProtect && !before && c.CopyProtect != 2 && c.CopyProtect != kCopyProtectByDriver &&
      c.CopyProtect_DlgType != 3)
    StampDlg_SeedCopyProtectItem(s);
  if (s->bCopyProtect != before) ReloadStamp(context);
  Tab_OvlUpdateControls(page, context);
  return 1;
}

INT_PTR OnCopyGuardMode(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  const BYTE before = s->nCSE_CopyProtectOp;
  RunChange(page, context, kCopyGuard, true);
  // Choosing password copy needs a password that is long enough. Otherwise the earlier mode is put
  // back and shown, while the on/off state is not touched.
  if (s->nCSE_CopyProtectOp != before && s->nCSE_CopyProtectOp == TAB_OVL_PASSWORD_COPY &&
      !CheckPasswordCopy(page, context)) {
    s->nCSE_CopyProtectOp = before;
    Combo_Select(page, context, UI_ITEM_COPY_GUARD, kCopyGuard);
  }
  Tab_OvlUpdateControls(page, context);
  return 1;
}

// Password copy cannot be kept by a client connection of an older system
// that spools EMF: the mode goes back to the default.
void ResetPasswordCopy(HWND page, const void* context) {
  // Call it after the copy guard list has been filled and before its selection is shown: the mode
  // is reset only if the list offers password copy, and the selection then shows the result.
  OEMDEV* s = Settings(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!s || !defaults || !block) return;
  // All conditions must hold together: a native session on a system before Vista, a client
  // printer, EMF spooling in both model and device settings, copy protection off and password copy
  // chosen. If one fails, the mode stays.
  if (!Ui_IsNativeSession(context) || Ui_IsVistaOrLater() ||
      !Ui_IsClientPrinter(Ui_GetPrinterHandle(context)) || !Config().EMFSpool ||
      !block->nEMFSpool || s->bCopyProtect || s->nCSE_CopyProtectOp != TAB_OVL_PASSWORD_COPY)
    return;
  const auto count = static_cast<int>(Ui_ComboGetCount(page, kCopyGuard));
  for (int i = 0; i < count; ++i) {
    const LRESULT data = Ui_ComboGetItemData(page, kCopyGuard, i);
    if (data != CB_ERR && data &&
        reinterpret_cast<const Cfg_OptionRow*>(data)->Value == TAB_OVL_PASSWORD_COPY) {
      s->nCSE_CopyProtectOp = defaults->nCSE_CopyProtectOp;
      return;
    }
  }
}

INT_PTR OnCopyProtectSetting(HWND page, const void* context) {
  const Cfg_DeviceConfig& c = Config();
  // The model picks one of three popups: dialog type 3 edits the string, CopyProtect 2 opens the
  // popup with the password and mode, and the others open the general one. Only the second can
  // change the copy guard mode, so only there is the list selected again.
  if (c.CopyProtect_DlgType == 3) {
    Ui_SetPopupOpen(context, 1);
    const INT_PTR result = UiKit_OpenCopyProtectStringEdit(page, reinterpret_cast<LPARAM>(context));
    Ui_SetPopupOpen(context, 0);
    if (result == IDOK) {
      Report(page, context);
      Tab_OvlUpdateControls(page, context);
    }
    return 1;
  }
  INT_PTR result = 0;
  if (c.CopyProtect != 2) {
    Ui_SetPopupOpen(context, 1);
    result = UiKit_OpenCopyProtectEdit(page, reinterpret_cast<LPARAM>(context));
    Ui_SetPopupOpen(context, 0);
  } else {
    result = UiKit_OpenCopyProtect2Edit(page, reinterpret_cast<LPARAM>(context));
    if (result == IDOK) Combo_Select(page, context, UI_ITEM_COPY_GUARD, kCopyGuard);
  }
  if (result == IDOK) {
    Report(page, context);
    Tab_OvlUpdateControls(page, context);
  }
  Prv_InvalidatePane(page);
  return 1;
}

// ---- popups of the stamps ----

INT_PTR OpenPopup(HWND page, const void* context, INT_PTR (*launcher)(HWND, LPARAM)) {
  // Marks a popup as open for as long as the launcher runs. The launcher returns when the dialog
  // closes, and the flag is cleared whatever the result.
  Ui_SetPopupOpen(context, 1);
  const INT_PTR result = launcher(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  return result;
}

INT_PTR OnHeaderFooterSetting(HWND page, const void* context) {
  if (OpenPopup(page, context, UiKit_OpenHeaderFooterDetail) == IDOK) {
    SelectHeaderFooter(page, context);
    Report(page, context);
  }
  Prv_InvalidatePane(page);
  Tab_OvlUpdateControls(page, context);
  return 1;
}

INT_PTR OnDateTimeSetting(HWND page, const void* context) {
  if (OpenPopup(page, context, UiKit_OpenDateTimePageEdit) == IDOK) {
    // The popup edits the same settings as the page's boxes, so these are set again from the
    // settings. The numbering stamp box takes part only with dialog type 3.
    const OEMDEV* s = Settings(context);
    if (s) {
      SetCheck(page, kDateTime, s->DateTimePageNo.bDateTime);
      SetCheck(page, kPageNumber, s->DateTimePageNo.bPageNo);
      if (Config().DateTimePage_DlgType == 3)
        SetCheck(page, kNumberingStamp, s->DateTimePageNo.bNumbering);
    }
    // The whole set of settings is checked, as the popup may have changed several. The crop mark
    // box is read after the pass, so it shows what the pass left in the setting.
    FullCheck(page, nullptr);
    if (s) SetCheck(page, kCropMark, s->bCropMark);
    Tab_OvlUpdateControls(page, context);
    Report(page, context);
  }
  Prv_InvalidatePane(page);
  return 1;
}

INT_PTR OnReportingPopup(HWND page, const void* context, INT_PTR (*launcher)(HWND, LPARAM)) {
  if (OpenPopup(page, context, launcher) == IDOK) Report(page, context);
  Prv_InvalidatePane(page);
  Tab_OvlUpdateControls(page, context);
  return 1;
}

// ---- the page's own buttons ----

// The built-in watermark of a key, or null.
const Tab_WatermarkRecord* BuiltInWatermark(const char* key) {
  // The table ends at an entry without a title or at the end of the array. The comparison is
  // limited to the key field, so a key that fills it needs no terminator.
  for (const Tab_WatermarkRecord& w : Tab_DefaultWatermarks) {
    if (!w.szWmkTitle[0]) break;
    if (std::strncmp(w.szKey, key, sizeof w.szKey) == 0) return &w;
  }
  return nullptr;
}

// The shared built-in watermarks of the list get their built-in
// definition back in the sheet's copy; the stores are not written.
void RestoreBuiltInWatermarks(HWND page, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  const auto rows = static_cast<int>(Ui_ListGetCount(page, kWatermarkList));
  for (int row = 0; row < rows; ++row) {
    auto* entry = const_cast<Tab_WatermarkOrder*>(RowEntry(page, row));
    // Only shared entries with a key can be built-in watermarks; the user's own and those known by
    // name alone are passed over.
    if (!entry || !entry->bPublic || !entry->szKey[0]) continue;
    // One byte longer than the field and zeroed, so the key is a proper string for the lookup.
    char key[sizeof entry->szKey + 1] = {};
    std::memcpy(key, entry->szKey, sizeof entry->szKey);
    const Tab_WatermarkRecord* builtIn = BuiltInWatermark(key);
    auto* w = const_cast<Tab_WatermarkRecord*>(FindWatermark(state, entry));
    if (!builtIn || !w) continue;
    std::memcpy(w, builtIn, kWatermarkBodyBytes);
    w->bMultiStamp = builtIn->bMultiStamp;
    // The order entry is written again from the restored record. FindWatermark matches the two, so
    // they have to agree before the list is filled anew.
    Ui_FillNamedEntry(entry, w, TRUE);
  }
}

INT_PTR RestoreDefaults(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!s || !d) return 1;
  // Focus goes to the Default button first, because the updates further down can disable the
  // control that has it.
  Ui_MoveFocusTo(page, kDefault);
  const Cfg_DeviceConfig& c = Config();
  bool changed = false;
  // Copies one setting from the model default, but only for a control the page has; settings
  // without one keep their value. The flag rises only on a real difference, and it decides at the
  // end whether the sheet is told.
  auto copy = [&](int id, auto OEMDEV::*field) {
    if (!UiKit_HasControl(page, id) || s->*field == d->*field) return;
    s->*field = d->*field;
    changed = true;
  };
  copy(kWatermark, &OEMDEV::bWmk);
  if (UiKit_HasControl(page, kWatermarkList) &&
      (s->wWmkListPos != d->wWmkListPos ||
       std::memcmp(&s->WmkInfo, &d->WmkInfo, sizeof s->WmkInfo) != 0)) {
    s->wWmkListPos = d->wWmkListPos;
    std::memcpy(&s->WmkInfo, &d->WmkInfo, kWatermarkBodyBytes);
    s->WmkInfo.bMultiStamp = d->WmkInfo.bMultiStamp;
    changed = true;
  }
  copy(kHeaderFooter, &OEMDEV::bHeadFooter);
  copy(kNumbering, &OEMDEV::bNumbering);
  if (c.DateTimePage_DlgType == 3 && UiKit_HasControl(page, kNumberingStamp) &&
      s->DateTimePageNo.bNumbering != d->DateTimePageNo.bNumbering) {
    s->DateTimePageNo.bNumbering = d->DateTimePageNo.bNumbering;
    changed = true;
  }
  copy(kHeaderFooterList, &OEMDEV::nHFE_DevSetting);
  copy(kCopyProtect, &OEMDEV::bCopyProtect);
  copy(kCopyGuard, &OEMDEV::nCSE_CopyProtectOp);
  // The built-in definitions return before the list is filled and the row selected, because
  // SelectWatermark compares the row's watermark with the settings and would otherwise take over
  // the edited texts.
  RestoreBuiltInWatermarks(page, context);
  FillWatermarkList(page, context);
  SelectWatermark(page, context);
  for (int id :
       {kWatermark, kHeaderFooter, kCopyProtect, kCopyGuard, kNumbering, kHeaderFooterList})
    ShowField(page, context, id);
  // The watermark box has no entry in kFields, so ShowField passes it over and it is set here.
  SetCheck(page, kWatermark, s->bWmk);
  // The overlay.
  const int kind = Tab_OvlKind();
  copy(kSwitch, &OEMDEV::nOverlay_Switch_op);
  copy(kOverlay, &OEMDEV::bOverlay);
  // Tested after the switch and the overlay byte were restored, so the defaults decide. If the
  // default has the overlay off, the chosen form position stays as it is.
  if ((kind == TAB_OVL_KIND_FILES && s->bOverlay) ||
      (kind == TAB_OVL_KIND_FILES_AND_DEVICE && s->nOverlay_Switch_op == TAB_OVL_SWITCH_HOST_PRINT))
    copy(kFormList, &OEMDEV::nFormListPos);
  if (kind == TAB_OVL_KIND_FILES) {
    copy(kPages, &OEMDEV::nOverlay);
    copy(kPlacement, &OEMDEV::nFormLaying);
    copy(kCreateForm, &OEMDEV::bCreateForm);
  } else if (kind == TAB_OVL_KIND_PRINTER) {
    // A form on the printer is known by name, so the name is restored and not a position. Names
    // that differ only in case count as equal, and 41 includes the terminator.
    if (UiKit_HasControl(page, kFormList) && lstrcmpiW(s->szOvlFname_PS, d->szOvlFname_PS) != 0) {
      lstrcpynW(s->szOvlFname_PS, d->szOvlFname_PS, 41);
      changed = true;
    }
    copy(kPages, &OEMDEV::nOverlay);
  }
  Tab_OvlShowFormSettings(page, context);
  // The same rule as the copy helper above, for members inside DateTimePageNo that a pointer to an
  // OEMDEV member cannot reach. It also shows the box at once.
  auto copyStamp = [&](int id, BYTE OemDev_DateTimePageNo::*field) {
    if (!UiKit_HasControl(page, id)) return;
    if (s->DateTimePageNo.*field != d->DateTimePageNo.*field) {
      s->DateTimePageNo.*field = d->DateTimePageNo.*field;
      changed = true;
    }
    ShowField(page, context, id);
  };
  copyStamp(kDateTime, &OemDev_DateTimePageNo::bDateTime);
  copyStamp(kPageNumber, &OemDev_DateTimePageNo::bPageNo);
  copy(kCropMark, &OEMDEV::bCropMark);
  ShowField(page, context, kCropMark);
  // The full constraint pass, the hints and the reports run once after all settings are in place,
  // so the rules never see a half-restored mixture.
  if (changed) {
    FullCheck(page, ToolWnd(context));
    Hints(page, context);
    Report(page, context);
    Tab_SetMyTabChangeFlag(page, context, 1);
  }
  Tab_OvlUpdateControls(page, context);
  Prv_InvalidatePane(page);
  // Inside My Tab an unchanged page skips the reload; elsewhere the stamp record is loaded in
  // either case.
  if (!Tab_IsInMyTab(context) || changed) ReloadStamp(context);
  return 1;
}

INT_PTR OnDefaultPaperType(HWND page, const void* context) {
  // The popup can alter settings the page shows, so the page is loaded again as on activation.
  Tab_RunDefaultPaperPopup(page, context);
  Tab_OvlSetActive(page, context);
  Tab_OvlUpdateControls(page, context);
  return 1;
}

// A failed start is told with the message's line breaks as a blank and a
// line feed.
INT_PTR RunDownloadManager(HWND page) {
  if (!Cfg_LaunchProfileDownloadTool()) {
    // The stored text spells a line break as a backslash and the letter n. Each pair is replaced
    // by a blank and a line feed, also two units, so the text keeps its length and the search can
    // go on from the same place.
    std::u16string text = Ui_GetPoolSlotText(Ui_GetMessagePool(), 241);
    for (size_t at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at))
      text.replace(at, 2, u" \n");
    const std::u16string caption = Ui_GetPoolSlotText(Ui_GetMessagePool(), 244);
    MessageBoxW(page, text.c_str(), caption.c_str(), MB_ICONWARNING);
  }
  Prv_InvalidatePane(page);
  return 1;
}

// The page's own lists come first, then the overlay-form part, then the buttons. A handler returns
// 1 once it has dealt with the command, and 0 passes it on.
INT_PTR Command(HWND page, const void* context, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == LBN_SELCHANGE && id == kWatermarkList) return OnWatermarkSel(page, context);
  if (code == CBN_SELENDOK && id == kHeaderFooterList)
    return RunChange(page, context, kHeaderFooterList, true);
  if (code == CBN_SELENDOK && id == kCopyGuard) return OnCopyGuardMode(page, context);
  // Must stay before the test for BN_CLICKED, since this part also handles selections in its list
  // and drop lists.
  if (INT_PTR result = Tab_OvlOnFormCommand(page, context, wParam, lParam)) return result;
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case kDefault:
      return RestoreDefaults(page, context);
    // These three boxes are taken as handled without storing anything.
    case kFirstPageOnly:
    case kTransparent:
    case kRepeat:
      return 1;
    case kEasySetSave:
    case kEasySetEdit:
      Tab_OvlUpdateControls(page, context);
      return 1;
    case kWatermark:
      return OnStampWatermark(page, context);
    case kWatermarkEdit:
      return OnWatermarkEdit(page, context);
    case kHeaderFooter:
      return OnHeaderFooter(page, context);
    case kHeaderFooterSetting:
      return OnHeaderFooterSetting(page, context);
    case kCopyProtect:
      return OnCopyProtect(page, context);
    case kCopyProtectSetting:
      return OnCopyProtectSetting(page, context);
    case kDateTime:
    case kPageNumber:
    case kNumberingStamp:
    case kNumbering:
    case kCropMark:
      // These boxes need no work beyond the change protocol itself, and they leave the hints as
      // they are.
      return RunChange(page, context, id, false);
    case kDateTimeSetting:
      return OnDateTimeSetting(page, context);
    case kNumberingSetting:
      return OnReportingPopup(page, context, UiKit_OpenNumbering);
    case kCropMarkSetting:
      return OnReportingPopup(page, context, UiKit_OpenCropmarkSetting);
    case kDownloadManager:
      return RunDownloadManager(page);
    case kDefaultPaper:
      return OnDefaultPaperType(page, context);
  }
  return 0;
}

// ---- leaving ----

int Validate(HWND page, const void* context) {
  // Returns -1 to hold the page after the message, and 0 to let it go. Host print without any form
  // is the only case that holds it.
  if (Tab_OvlHasFormForHostPrint(context)) return 0;
  Ui_MessageBoxPool(page, TAB_OVL_MSG_CAPTION, TAB_OVL_MSG_NO_FORM, 0, MB_ICONWARNING, 0, 0);
  return -1;
}

// ---- drawing ----

// A watermark row: the shared or user icon, then the name.
void DrawWatermarkRow(const DRAWITEMSTRUCT* item) {
  const auto* entry = reinterpret_cast<const Tab_WatermarkOrder*>(item->itemData);
  WCHAR name[33] = {};
  if (entry && item->itemID != static_cast<UINT>(-1))
    std::memcpy(name, entry->szName, sizeof entry->szName);
  // Picture 0 marks a shared watermark, picture 1 a user's own; a row without an entry gets 1 and
  // an empty name.
  Tab_OvlDrawIconRow(item, entry && entry->bPublic == 1 ? 0 : 1, name);
}

// A header/footer row: a "*" marks the rows the device gave.
void DrawHeaderFooterRow(const DRAWITEMSTRUCT* item) {
  if (item->itemID == static_cast<UINT>(-1)) return;
  const auto* row = reinterpret_cast<const BYTE*>(item->itemData);
  // Room for the star, 47 units of text and a terminator, the rest staying zero.
  WCHAR text[50] = {};
  size_t at = 0;
  if (row && row[kHeaderFooterDeviceFlag]) text[at++] = u'*';
  if (row) std::memcpy(text + at, row + 48, 47 * sizeof(WCHAR));
  Ui_DrawIconTextItem(item, 0, text);
}

// What the page has in common with other pages: hint icon, summary, preview pane and stop icons.
// DrawItem passes this on for ids it does not draw itself.
constexpr Ui_PageItems kItems = {
    TAB_PAGE_OVERLAY, kHintIcon, kSummary, kPane, true, ToolWnd, kStopIcons, std::size(kStopIcons)};

INT_PTR DrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  const Cfg_DeviceConfig& c = Config();
  const int id = static_cast<int>(item->CtlID);
  // Draws a stop icon only if the model has the feature it belongs to. Otherwise 0 is returned and
  // nothing is drawn.
  auto stop = [&](bool drawn) -> INT_PTR {
    if (!drawn) return 0;
    UiKit_PlaceStopIcon(page, id, item, UiKit_GetStopIconTable());
    return 1;
  };
  switch (id) {
    case kPages:
    case kPlacement:
    case kSwitch:
      Pop_DrawIconButton(item);
      return 1;
    case kWatermarkList:
      DrawWatermarkRow(item);
      return 1;
    case kFormList:
      return Tab_OvlDrawFormRow(page, context, item) ? 1 : 0;
    case kHeaderFooterList:
      DrawHeaderFooterRow(item);
      return 1;
    case kCopyProtectStop:
      return stop(c.CopyProtect != 0);
    case kDateTimeStop:
      return stop(c.DateTimePage != 0);
    case kHeaderFooterStop:
      return stop(c.HeaderFooterNumber_HeaderFooter != 0);
    case kNumberingStop:
      return stop(c.HeaderFooterNumber_Number != 0);
    case kNumberingStampStop:
      return stop(c.DateTimePage != 0 && c.DateTimePage_DlgType == 3);
    case kCopyGuard:
      Combo_DrawCopyGuardItem(page, item);
      return 1;
    case 3176:
      // The icon is placed, yet the message is answered as not handled, unlike the stop icons
      // above.
      UiKit_PlaceStopIcon(page, id, item, UiKit_GetStopIconTable());
      return 0;
  }
  return Ui_DrawPageItem(page, context, item, kItems) ? 1 : 0;
}

INT_PTR MeasureItem(HWND, const void*, MEASUREITEMSTRUCT* item) {
  // Sets the height for the owner-drawn lists named here. For other controls 0 is returned and the
  // height stays as the system gave it.
  if (!item) return 0;
  switch (item->CtlID) {
    case kPages:
    case kPlacement:
    case kHeaderFooterList:
    case kSwitch:
      item->itemHeight = kListItemHeight;
      return 1;
    case kCopyGuard:
      item->itemHeight = UI_COPY_GUARD_ITEM_HEIGHT;
      return 1;
  }
  return 0;
}

// ---- WM_DESTROY ----

void Destroy(HWND, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  if (state->pFontNameList) {
    static_cast<Tab_FontNameList*>(state->pFontNameList)->Destroy(1);
    state->pFontNameList = nullptr;
  }
  // Read before the record is released, since the release is what gives up this page's use. A
  // count of 1 means this page is the last and the sheet's lists go too; with 2 another user
  // remains and they stay.
  const bool last = state->nStampRecordUses <= 1;
  Wm_ReleaseDrawRecord(state);
  if (last) FreeSheetLists(context);
}

// Gives a control the place and size of another. The target's screen rectangle is converted to
// client coordinates of the page, since MoveWindow expects those for a child.
void PlaceOver(HWND page, int id, int over) {
  HWND control = GetDlgItem(page, id);
  HWND target = GetDlgItem(page, over);
  RECT r = {};
  if (!control || !target || !GetWindowRect(target, &r)) return;
  POINT p = {r.left, r.top};
  ScreenToClient(page, &p);
  MoveWindow(control, p.x, p.y, r.right - r.left, r.bottom - r.top, FALSE);
}

void ShowFormListInstead(HWND page, const void* context) {
  // Exchanges the text for the list only when the model has the list; otherwise the text would
  // vanish with nothing in its place.
  if (!Tab_IsControlAvailable(context, kFormList)) return;
  Ui_ShowControl(page, kFormText, FALSE);
  Ui_ShowControl(page, kFormList, TRUE);
}

}  // namespace

// ---- the page ----

Tab_OvlFormsRef Tab_OvlFormsOf(const void* context) {
  // Hands out the addresses of the fields in the page state, not their values, so what is written
  // through them is seen by the page. They are valid only while the state lives, and without a
  // state the result is empty.
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return {};
  return {&state->pOverlayForms, &state->pOverlayFirstNode, &state->pOverlayOtherNode,
          &state->bOverlayFormsChanged};
}

int Tab_OvlKind(void) {
  return Config().Overlay_DlgType;
}

namespace {

// A host form list holds a form when it has an entry, a form store when
// either of its lists has a file; another overlay kind holds none.
bool OverlayFormsHoldOne(const void* forms, int32_t overlayKind) {
  // The pointer has no type of its own, so overlayKind must be the kind it was opened for.
  switch (overlayKind) {
    case TAB_OVL_KIND_PRINTER:
      return Tab_HostFormList_GetFirst(static_cast<const Tab_HostFormList*>(forms)) != nullptr;
    case TAB_OVL_KIND_FILES:
    case TAB_OVL_KIND_FILES_AND_DEVICE: {
      const auto* store = static_cast<const Tab_FormStore*>(forms);
      return Tab_FormStore_GetFiles(store) || Tab_FormStore_GetShared(store);
    }
    default:
      return false;
  }
}

bool IsSharedOverlayForm(const void* entry) {
  // The entry has to be a node of a form store; entries of a host form list have another layout.
  return static_cast<const Tab_FormFileNode*>(entry)->bShared == 1;
}

}  // namespace

// Gives the constraint engine two callbacks so that its rules can ask about forms without knowing
// the stores. LoadSheetLists does this before it opens anything.
void Tab_OvlHandRuleInputs(void) {
  Cst_PageInputs* inputs = Cst_GetPageInputs();
  inputs->OverlayFormsHoldOne = OverlayFormsHoldOne;
  inputs->IsSharedOverlayForm = IsSharedOverlayForm;
}

BOOL Tab_OvlHasFormForHostPrint(const void* context) {
  const OEMDEV* s = Settings(context);
  // Everything except host print on a model with files and device overlays passes, as no form is
  // required there. For host print, a store that was never opened counts as having no form.
  if (!s || Tab_OvlKind() != TAB_OVL_KIND_FILES_AND_DEVICE ||
      s->nOverlay_Switch_op != TAB_OVL_SWITCH_HOST_PRINT)
    return TRUE;
  const Tab_FormStore* store = FormStore(context);
  return store && (Tab_FormStore_GetFiles(store) || Tab_FormStore_GetShared(store)) ? TRUE : FALSE;
}

// The edit takes the list's place before the two are exchanged, so it appears exactly where the
// list was.
void Tab_OvlShowFormText(HWND page) {
  PlaceOver(page, kFormText, kFormList);
  Ui_ShowControl(page, kFormList, FALSE);
  Ui_ShowControl(page, kFormText, TRUE);
}

// Loads the page from the settings. Constraint checks come first, so the controls show values that
// passed them; then the lists are filled, then selections are made in them, and enabling comes
// last.
INT_PTR Tab_OvlSetActive(HWND page, const void* context) {
  if (!context) return 0;
  Ui_PageState* state = Ui_GetPageState(context);
  Ui_PageKindValues* values = Tab_PageValuesOf(context, TAB_KIND_OVERLAY);
  // Marks the page as refreshing until the end of the function. The flag is cleared only there, so
  // a return added in between would leave it set.
  if (values) values->bRefreshing = 1;
  if (state) state->bOverlayVisited = 1;
  // Must come before the form list is filled, which takes its shared rows from the store.
  ScanSharedFolder(context);
  const BOOL hosted = Tab_IsInMyTab(context);
  // Inside My Tab the page sits deeper in the window tree, so the sheet is its root window;
  // otherwise it is the direct parent.
  HWND sheet = hosted ? GetAncestor(page, GA_ROOT) : GetParent(page);
  // The focus is moved to the sheet's tab control by a posted message, so it happens after the
  // activation has been processed.
  if (HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)))
    PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
  if (Tab_SheetHasMyTab(page)) {
    Tab_RecheckSheetSettings(page, context, TAB_PAGE_OVERLAY, TRUE, TRUE, 3);
  } else {
    // Two passes run so that the rules are applied once more to whatever the first pass left
    // behind.
    for (int pass = 0; pass < 2; ++pass) {
      FullCheck(page, ToolWnd(context));
      Hints(page, context);
    }
  }
  OEMDEV* s = Settings(context);
  if (Wm_StampRecord* stamp = Stamp(context); stamp && s) {
    LONG width = 0, length = 0, margins[4] = {};
    // When the paper size cannot be worked out, the stamp record keeps its earlier extent and
    // still gets the watermark.
    if (Ui_GetPaperExtentAndMargins(Ui_GetDeviceConfig(), s, s->nPaperSize, FALSE, &width, &length,
                                    margins))
      Wm_SetPaperExtent(stamp, s->nOrientation != 1, width, length);
    Wm_LoadFromWatermark(stamp, &s->WmkInfo);
  }
  const Cfg_DeviceConfig& c = Config();
  FillWatermarkList(page, context);
  if (s) {
    SetCheck(page, kWatermark, s->bWmk);
    SelectWatermark(page, context);
    SetCheck(page, kHeaderFooter, s->bHeadFooter);
    SetCheck(page, kCopyProtect, s->bCopyProtect);
    SetCheck(page, kNumbering, s->bNumbering);
    if (c.DateTimePage_DlgType == 3) SetCheck(page, kNumberingStamp, s->DateTimePageNo.bNumbering);
  }
  // The order matters: the reset looks for password copy among the filled items, and the selection
  // then shows the mode it leaves.
  if (c.CopyProtect == 2 && UiKit_HasControl(page, kCopyGuard)) {
    Combo_Fill(page, UI_ITEM_COPY_GUARD, kCopyGuard);
    ResetPasswordCopy(page, context);
    Combo_Select(page, context, UI_ITEM_COPY_GUARD, kCopyGuard);
  }
  // During a routed My Tab refresh the form list keeps its rows; the other lists are still filled.
  const Tab_MyTabRecord* record = Tab_GetMyTabRecord(page, context);
  Tab_OvlFillFormLists(page, context, record && (record->Flags & kRoutingRefresh) ? FALSE : TRUE);
  FillHeaderFooterList(page);
  Tab_OvlShowFormSettings(page, context);
  if (s) {
    SetCheck(page, kDateTime, s->DateTimePageNo.bDateTime);
    SetCheck(page, kPageNumber, s->DateTimePageNo.bPageNo);
    SelectHeaderFooter(page, context);
    SetCheck(page, kCropMark, s->bCropMark);
  }
  FitWatermarkText(context);
  Tab_OvlUpdateControls(page, context);
  if (values) values->bRefreshing = 0;
  return 0;
}

// Derives the enabled state of the controls from the settings and may be called at any time. Some
// controls are set more than once and the last call counts, so blocks here cannot be moved freely.
void Tab_OvlUpdateControls(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  const Cfg_DeviceConfig& c = Config();
  if (Locked(kHeaderFooter)) {
    for (int id : {kHeaderFooter, kHeaderFooterList, kHeaderFooterSetting})
      Ui_EnableControl(page, id, FALSE);
  } else {
    Ui_EnableControl(page, kHeaderFooterList, s->bHeadFooter ? TRUE : FALSE);
    Ui_EnableControl(page, kHeaderFooterSetting, s->bHeadFooter ? TRUE : FALSE);
  }
  Ui_EnableControl(page, kCopyProtectSetting, s->bCopyProtect ? TRUE : FALSE);
  Prv_EnableWebButton(page, context);
  for (int id : {kWatermarkList, kWatermarkEdit, kTransparent, kFirstPageOnly, kRepeat})
    Ui_EnableControl(page, id, s->bWmk ? TRUE : FALSE);
  const int kind = Tab_OvlKind();
  const int formRows = static_cast<int>(Ui_ListGetCount(page, kFormList));
  if (kind == TAB_OVL_KIND_FILES_AND_DEVICE) {
    const int sw = s->nOverlay_Switch_op;
    Ui_EnableControl(page, kSwitch, Locked(kSwitch) ? FALSE : TRUE);
    // Chooses between the edit and the list, which share one place. Switch 0 and 3 show the text,
    // and 2 does so for two-page printing; the list steps in when the model has no text control.
    if (sw == 0 || sw == 3 || (sw == TAB_OVL_SWITCH_HOST_PRINT && s->bEnable2p)) {
      if (Tab_IsControlAvailable(context, kFormText))
        Tab_OvlShowFormText(page);
      else
        ShowFormListInstead(page, context);
    } else {
      ShowFormListInstead(page, context);
    }
    // The list can be used with switch 0 or 2 unless a constraint locks it, and not with 1, 3 or
    // 4.
    if (sw == 1 || sw == 3 || sw == 4) {
      Ui_EnableControl(page, kFormList, FALSE);
    } else if (sw == 0 || sw == 2) {
      const BOOL enable = Locked(kFormList) ? FALSE : TRUE;
      Ui_EnableControl(page, kFormList, enable);
      HWND list = GetDlgItem(page, kFormList);
      // An enabled list with rows but no selection gets its first row selected. This only affects
      // the control; nFormListPos is not written here.
      if (enable && list && IsWindowEnabled(list) && formRows > 0 &&
          Ui_ListGetCurSel(page, kFormList) < 0)
        Ui_ListSetCurSel(page, kFormList, 0);
    }
    if (sw == 3)
      Ui_EnableControl(page, kFormText, Locked(kFormText) ? FALSE : TRUE);
    else
      Ui_EnableControl(page, kFormText, sw == 2 && s->bEnable2p ? TRUE : FALSE);
    // The device button works for host print and for device overlays, the two switch positions
    // that print an overlay, unless it is locked.
    if (sw == 2 || sw == 3)
      Ui_EnableControl(page, kDeviceInfo, Locked(kDeviceInfo) ? FALSE : TRUE);
    else
      Ui_EnableControl(page, kDeviceInfo, FALSE);
  } else {
    Ui_EnableControl(page, kFormList, s->bOverlay ? TRUE : FALSE);
    if (s->bOverlay && s->bEnable2p && Tab_IsControlAvailable(context, kFormText)) {
      Tab_OvlShowFormText(page);
      Ui_EnableControl(page, kFormText, TRUE);
    } else {
      ShowFormListInstead(page, context);
    }
  }
  // Overlay and Create New Overlay exclude each other: either one switched on disables the other
  // box. The overlay also needs at least one form in the list.
  Ui_EnableControl(page, kCreateForm, s->bOverlay ? FALSE : TRUE);
  Ui_EnableControl(page, kOverlay, !s->bCreateForm && formRows > 0 ? TRUE : FALSE);
  if (kind != TAB_OVL_KIND_FILES_AND_DEVICE) {
    // Decides the list's final state for these kinds, after the earlier call above: usable with
    // the overlay on, and also while it has no rows.
    Ui_EnableControl(page, kFormList, s->bOverlay || formRows <= 0 ? TRUE : FALSE);
    BOOL info = TRUE;
    // For dialog type 2 the button is disabled in one case only: overlay off, two-page printing on
    // and Create New Overlay ticked.
    if (c.SoftOverlay_DlgType == 2)
      info = s->bOverlay || !s->bEnable2p ? TRUE : (s->bCreateForm ? FALSE : TRUE);
    Ui_EnableControl(page, kInfo, info);
  }
  Ui_EnableControl(page, kHeaderFooterSetting, s->bHeadFooter ? TRUE : FALSE);
  Ui_EnableControl(page, kCopyProtectSetting, s->bCopyProtect ? TRUE : FALSE);
  if (c.CopyProtect == 2) Ui_EnableControl(page, kCopyGuard, s->bCopyProtect ? TRUE : FALSE);
  // One setting button serves date/time, page number and, with dialog type 3, the numbering stamp,
  // so any of them that is on enables it.
  BOOL dateTime = s->DateTimePageNo.bDateTime || s->DateTimePageNo.bPageNo ? TRUE : FALSE;
  if (c.DateTimePage_DlgType == 3 && s->DateTimePageNo.bNumbering) dateTime = TRUE;
  Ui_EnableControl(page, kDateTimeSetting, dateTime);
  if (c.HeaderFooterNumber_Number)
    Ui_EnableControl(page, kNumberingSetting, s->bNumbering ? TRUE : FALSE);
  Pop_UpdateAutoPaperControls(page, context);
  Ui_EnableControl(page, kCropMarkSetting, s->bCropMark ? TRUE : FALSE);
  // Has to stay last: it overrides whatever was enabled above when the user may not change
  // settings.
  if (!Ui_CanChangeSettings(context))
    for (const int* id = kNoPermission; *id; ++id) Ui_EnableControl(page, *id, FALSE);
}

void Tab_OvlUpdateControlsFromMyTab(HWND page, const void* context) {
  Tab_OvlUpdateControls(page, context);
}

DLLEXPORT INT_PTR CALLBACK Prc_DocWOProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Activation is handled here and not through kDesc. The page chain is offered the message
    // first and its result is returned if it took it; otherwise the context stored in DWLP_USER is
    // used, and a null one makes Tab_OvlSetActive return 0.
    if (header && header->code == static_cast<UINT>(PSN_SETACTIVE)) {
      INT_PTR hookResult = 0;
      if (Tab_RunPageChain(TAB_KIND_OVERLAY, page, message, wParam, lParam, &hookResult))
        return hookResult;
      return Tab_OvlSetActive(page,
                              reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER)));
    }
  }
  // The page keeps no list tips.
  if (message == TAB_MSG_LIST_TIPS) return 0;
  return Tab_RunPageProc(&kDesc, page, message, wParam, lParam);
}
