/*
 * Runs the modal dialogs in which the user sets the size, orientation, type and, in some variants,
 * weight, colour, holes and weight unit of each tray's paper. One engine serves four variants,
 * with the differences held in kMembers. A click on the configure page opens the configured
 * variant, InitDialog fills g_open, and the other handlers rely on it until WM_DESTROY. A choice
 * is written straight into the device settings, checked by the constraint engine and taken back if
 * refused. OK therefore only closes, while Cancel copies back the values saved at the start.
 */
#include "ddproc/media_type_dialogs.h"

#include <cstring>
#include <iterator>

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/ui_controls.h"
#include "ddproc/dialog_hook.h"
#include "ddproc/media_type_lists.h"
#include "ddproc/module_state.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

namespace {

constexpr int kOpenButton = 1847;
constexpr int kGroup = 1845, kWeightGroup = 3305, kSeparator = 3255;
constexpr int kSizeLabel = 1859, kOrientationLabel = 1861, kTypeLabel = 1005;
constexpr int kWeightLabel = 1084, kColorLabel = 1089, kHoleLabel = 1097, kUnitLabel = 3256;
constexpr int kHelp = 9;
constexpr DWORD kHelpContext = 7300;
// All four members pass 155 for the hints and common labels, whatever their own template id.
constexpr UINT kHintDialog = 155;
constexpr int kIconPortrait = 473, kIconLandscape = 474;
constexpr UINT_PTR kTipTimer = 0x4D54;  // "MT"
// Both results make ListChanged take the new value back.
constexpr int32_t kRefused = 100, kRefusedQuietly = 101;

// How a member shows weight units.
enum class Units { None, Device, PerTray };

// What sets one variant apart. With Units::Device a single unit in nWeightUnit serves the whole
// device; with Units::PerTray each tray keeps its own in byDefMediaType.
struct Member {
  UINT templateId;
  DLGPROC proc;
  bool weight;  // has the weight list
  bool colourAndHole;
  Units units;
  bool commonHook;  // 155 and 3301
};

// The order is fixed: Dlg_MediaType minus 1 indexes this table, so 4 opens 3301, and the four
// dialog procedures name their rows by number.
const Member kMembers[] = {
    {155, DDProc_MediaTypeDlg155Proc, true, true, Units::Device, true},
    {165, DDProc_MediaTypeDlg165Proc, false, true, Units::None, false},
    {166, DDProc_MediaTypeDlg166Proc, false, false, Units::None, false},
    {3301, DDProc_MediaTypeDlg3301Proc, true, true, Units::PerTray, true},
};

// The lists of a member, in fill and select order.
int Lists(const Member& m, int* ids) {
  // At most six ids are written, which fits the callers' arrays of 8. The weight unit list is left
  // out, so callers handle it separately.
  int n = 0;
  for (int id : {DDPROC_MT_SIZE, DDPROC_MT_ORIENTATION, DDPROC_MT_TYPE}) ids[n++] = id;
  if (m.weight) ids[n++] = DDPROC_MT_WEIGHT;
  if (m.colourAndHole) {
    ids[n++] = DDPROC_MT_COLOR;
    ids[n++] = DDPROC_MT_HOLE;
  }
  return n;
}

// A label shares its topic with the control it describes. Ids that a template lacks may stay here,
// as BuildHelpTable leaves them out.
const int kHelpPairs[][2] = {
    {kGroup, 7310},
    {DDPROC_MT_TRAY_LIST, 7320},
    {kSizeLabel, 7330},
    {DDPROC_MT_SIZE, 7330},
    {kOrientationLabel, 7340},
    {DDPROC_MT_ORIENTATION, 7340},
    {kTypeLabel, 7350},
    {DDPROC_MT_TYPE, 7350},
    {kWeightLabel, 7360},
    {DDPROC_MT_WEIGHT, 7360},
    {kColorLabel, 7370},
    {DDPROC_MT_COLOR, 7370},
    {kHoleLabel, 7380},
    {DDPROC_MT_HOLE, 7380},
    {kUnitLabel, 7390},
    {DDPROC_MT_WEIGHT_UNIT, 7390},
    {DDPROC_MT_UNIT_MEANING, 7390},
};

// Signatures of functions looked up by name in the UI library. The casts are unchecked, so a
// change to a signature there must be made here too.
typedef INT_PTR(WINAPI* MyDialogBoxFn)(HINSTANCE, HWND, UINT, DLGPROC, LPARAM);
typedef int32_t(WINAPI* DoConstraintsFn)(int32_t, HWND, HWND, int32_t, int32_t, int32_t);
typedef DWORD(WINAPI* DispHintControlFn)(HWND, const void*, int);
typedef int(WINAPI* ReplaceDlgDispStringCmnItemFn)(HWND, const Cfg_DispStringRow*, int, int);
typedef int(WINAPI* ReplaceDlgDispStringFn)(HWND, const Cfg_DispStringRow*);
typedef HWND(WINAPI* CreateToolWndFn)(HWND);
typedef void(WINAPI* StoreStopIconRectExpFn)(HWND);
typedef HINSTANCE(WINAPI* GetImgResInstFn)(void);

// What the open dialog keeps: the dialog is modal, so one set serves.
struct Saved {
  DMode_TrayInfo trays[DMODE_TRAY_ROWS];
  // Holds nTrayNameEmpty of each tray; it is put back only for members with a weight list.
  SHORT sizeChosen[DMODE_TRAY_ROWS];
  BYTE deviceUnit;
};

// State shared by the handlers, the list's window procedure and the tip timer. A null member means
// that no dialog is open, and messages are then ignored.
struct OpenDialog {
  const Member* member;
  HMODULE uiLibrary;
  DoConstraintsFn doConstraints;
  DispHintControlFn dispHintControl;
  HWND toolWindow;
  WNDPROC listProc;
  Saved saved;
  // Two entries for each of the 17 pairs and a closing pair of zeros, 36 in all.
  DWORD helpTable[2 * std::size(kHelpPairs) + 2];
  // The dropped list's item tip.
  HWND droppedList;
  HWND tip;
  // The selection the tip was last worked out for; -1 makes the first tick after a drop count as a
  // change.
  int tipSelection;
};
OpenDialog g_open;

// InitDialog stores the context in DWLP_USER, so in the dialogs this works only after that step.
// The configure page is read the same way.
const void* ContextOf(HWND window) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(window, DWLP_USER));
}

DMode_DeviceOptionBlock* BlockOf(HWND window) {
  const void* context = ContextOf(window);
  return context ? Ui_GetDeviceSettings(context) : nullptr;
}

// Callers test for null, so a missing library or export only drops the feature it serves.
FARPROC Bind(LPCSTR name) {
  return g_open.uiLibrary ? GetProcAddress(g_open.uiLibrary, name) : nullptr;
}

const Cfg_DispStringRow* DisplayTable(LPCSTR section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

// Without the constraint engine the result is 0, which is no refusal, so changes stand. Control id
// 0 is passed on opening and on activation, when no particular list has changed.
int32_t Check(HWND window, int controlId) {
  return g_open.doConstraints ? g_open.doConstraints(0, window, g_open.toolWindow, controlId, -1, 0)
                              : 0;
}

void ShowHints(HWND window) {
  if (g_open.dispHintControl)
    g_open.dispHintControl(window, ContextOf(window), static_cast<int>(kHintDialog));
}

void Enable(HWND window, int id, BOOL enable) {
  if (HWND control = GetDlgItem(window, id)) EnableWindow(control, enable);
}

void Hide(HWND window, int id) {
  if (HWND control = GetDlgItem(window, id)) {
    // Hiding alone would still let a label's access key or the keyboard reach the control, so it
    // is disabled too.
    ShowWindow(control, SW_HIDE);
    EnableWindow(control, FALSE);
  }
}

bool OptionsFromDevice(HWND window) {
  const void* context = ContextOf(window);
  const DMode_DeviceOptionBlock* block = BlockOf(window);
  const Ui_PageState* state = context ? Ui_GetPageState(context) : nullptr;
  // Three things must hold: device settings are present, automatic acquisition is on, and the page
  // state says that the options came from the device.
  return block && state && block->nAutoAcquisition && state->bOptionsFromDevice;
}

// A sheet that forbids changes locks the list and every list of the member.
void ApplyLock(HWND window) {
  const void* context = ContextOf(window);
  // This only ever disables, so it has to run after the steps that may set enable states, not
  // before them.
  if (!g_open.member || !context || Ui_CanChangeSettings(context)) return;
  int ids[8];
  const int n = Lists(*g_open.member, ids);
  Enable(window, DDPROC_MT_TRAY_LIST, FALSE);
  for (int i = 0; i < n; ++i) Enable(window, ids[i], FALSE);
  if (g_open.member->units != Units::None) Enable(window, DDPROC_MT_WEIGHT_UNIT, FALSE);
}

// Shows the selected tray's values in the lists. The device-wide unit is not handled here, since
// it does not depend on the tray.
void SelectLists(HWND window, bool withTrayUnit) {
  const Member& m = *g_open.member;
  const void* context = ContextOf(window);
  int ids[8];
  const int n = Lists(m, ids);
  for (int i = 0; i < n; ++i) DDProc_SelectMediaList(window, context, ids[i]);
  if (m.units == Units::PerTray && withTrayUnit)
    DDProc_SelectMediaList(window, context, DDPROC_MT_WEIGHT_UNIT);
  // Selecting the same index again need not repaint the list, so the owner-drawn weight is
  // invalidated outright.
  if (m.weight) InvalidateRect(GetDlgItem(window, DDPROC_MT_WEIGHT), nullptr, TRUE);
}

void ShowUnitMeaning(HWND window) {
  const DMode_DeviceOptionBlock* block = BlockOf(window);
  SetDlgItemTextW(window, DDPROC_MT_UNIT_MEANING,
                  block ? DDProc_WeightUnitMeaning(block->nWeightUnit) : u"");
}

// A newly selected row makes the list view send LVN_ITEMCHANGED, and that leads back to
// SelectLists; a row already selected brings no such call.
void SelectRow(HWND window, int row) {
  HWND view = GetDlgItem(window, DDPROC_MT_TRAY_LIST);
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SendMessageW(view, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// The tray list repaints whole rows: what needs painting is widened to
// the full width before the list paints.
LRESULT CALLBACK TrayListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    RECT update = {}, client = {};
    // This must happen before the original procedure paints, because painting validates the update
    // region. Only left and right change, so the rows above and below are not drawn needlessly.
    if (GetUpdateRect(list, &update, FALSE)) {
      GetClientRect(list, &client);
      update.left = client.left;
      update.right = client.right;
      InvalidateRect(list, &update, FALSE);
    }
  }
  return g_open.listProc ? CallWindowProcW(g_open.listProc, list, message, wParam, lParam)
                         : DefWindowProcW(list, message, wParam, lParam);
}

// Called after the first constraint check of InitDialog, so Cancel returns to the settings as they
// stood after that check.
void SaveForCancel(HWND window) {
  const DMode_DeviceOptionBlock* block = BlockOf(window);
  if (!block) return;
  for (int i = 0; i < DMODE_TRAY_ROWS; ++i) {
    g_open.saved.trays[i] = block->TrayRows[i].TrayInfo;
    g_open.saved.sizeChosen[i] = block->nTrayNameEmpty[i];
  }
  g_open.saved.deviceUnit = block->nWeightUnit;
}

// Puts back what the member saved: 165 keeps no weight, unit or size flag;
// 166 only size, orientation and type.
void RestoreSaved(HWND window) {
  DMode_DeviceOptionBlock* block = BlockOf(window);
  const Member* m = g_open.member;
  if (!block || !m) return;
  const Cfg_DeviceConfig* c = DDProc_GetDeviceConfig();
  for (int i = 0; i < DMODE_TRAY_ROWS; ++i) {
    // Fields are copied one by one so that those the member does not offer keep their present
    // values.
    DMode_TrayInfo& to = block->TrayRows[i].TrayInfo;
    const DMode_TrayInfo& from = g_open.saved.trays[i];
    to.nPaperSize = from.nPaperSize;
    to.nFeed = from.nFeed;
    to.nMediaType = from.nMediaType;
    if (m->weight) to.nWeight = from.nWeight;
    if (m->colourAndHole) {
      to.nColor = from.nColor;
      to.byPunched = from.byPunched;
    }
    if (m->units == Units::PerTray) to.byDefMediaType = from.byDefMediaType;
    if (m->weight) block->nTrayNameEmpty[i] = g_open.saved.sizeChosen[i];
  }
  // The unit is put back under the same configuration switch that decides whether its list is
  // shown.
  if (m->units == Units::Device && c && c->MediaType_WeightUnit)
    block->nWeightUnit = g_open.saved.deviceUnit;
}

void BuildHelpTable(HWND window) {
  size_t n = 0;
  for (const auto& pair : kHelpPairs) {
    // A template without this control gets no entry for it.
    if (!GetDlgItem(window, pair[0])) continue;
    g_open.helpTable[n++] = static_cast<DWORD>(pair[0]);
    g_open.helpTable[n++] = static_cast<DWORD>(pair[1]);
  }
  // WinHelp reads pairs until it meets a zero, so the table must be closed even when controls were
  // left out.
  g_open.helpTable[n++] = 0;
  g_open.helpTable[n] = 0;
}

void ShowHelp(HWND window, UINT command, ULONG_PTR data) {
  WCHAR path[DDPROC_PATH_CHARS];
  DDProc_GetSiblingDllPath(path, DDPROC_OWN_FILE_NAME, u"QUARTEN_.HLP");
  WinHelpW(window, path, command, data);
}

void GiveListImages(HWND window) {
  HWND view = GetDlgItem(window, DDPROC_MT_TRAY_LIST);
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
  if (!view || !images) return;
  auto imageLibrary = reinterpret_cast<GetImgResInstFn>(Bind("GetImgResInst"));
  const HINSTANCE library = imageLibrary ? imageLibrary() : nullptr;
  // The order gives the image index: portrait is 0 and landscape is 1.
  for (int id : {kIconPortrait, kIconLandscape}) {
    auto icon = static_cast<HICON>(
        library ? LoadImageW(library, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0) : nullptr);
    // A stock icon replaces one that fails to load. Without it a missing portrait icon would move
    // landscape to index 0.
    ImageList_AddIcon(images, icon ? icon : LoadIconW(nullptr, IDI_APPLICATION));
  }
  auto old = reinterpret_cast<HIMAGELIST>(
      SendMessageW(view, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)));
  // The message returns the list that was set before, which nothing else would release once it is
  // replaced.
  if (old && old != images) ImageList_Destroy(old);
}

// Label 1084 of 3301 shrinks to its text, so the group's other label fits.
// Measured in the label's own font, the text needs its whole extent: any
// less and the label wraps and shows only its first word.
void ShrinkWeightLabel(HWND window) {
  HWND label = GetDlgItem(window, kWeightLabel);
  if (!label) return;
  WCHAR text[128] = {};
  GetWindowTextW(label, text, 128);
  HDC dc = GetDC(label);
  // Without this the text would be measured in the device context's default font; the old font
  // goes back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  RECT placed = {};
  GetWindowRect(label, &placed);
  // GetWindowRect answers in screen coordinates, but MoveWindow expects the parent's client
  // coordinates. The rectangle is converted as two points.
  MapWindowPoints(nullptr, window, reinterpret_cast<LPPOINT>(&placed), 2);
  MoveWindow(label, placed.left, placed.top, extent.cx, extent.cy, TRUE);
}

// Controls that the configuration lacks are hidden, whereas those whose values come from the
// device stay visible but disabled. The tray list is not disabled by that second case, so the
// trays can still be looked through.
void HideAndDisable(HWND window) {
  const Member& m = *g_open.member;
  const Cfg_DeviceConfig* c = DDProc_GetDeviceConfig();
  const bool weight = c && c->MediaWeight, colour = c && c->MediaColor;
  const bool hole = c && c->MediaPrePunched, units = c && c->MediaType_WeightUnit;
  if (m.weight && !weight)
    for (int id : {kWeightLabel, DDPROC_MT_WEIGHT}) Hide(window, id);
  if (m.colourAndHole && !colour)
    for (int id : {kColorLabel, DDPROC_MT_COLOR}) Hide(window, id);
  if (m.colourAndHole && !hole)
    for (int id : {kHoleLabel, DDPROC_MT_HOLE}) Hide(window, id);
  if (m.units == Units::Device && !units)
    for (int id : {kSeparator, kUnitLabel, DDPROC_MT_WEIGHT_UNIT, DDPROC_MT_UNIT_MEANING})
      Hide(window, id);
  if (m.units == Units::PerTray && !units)
    for (int id : {kUnitLabel, DDPROC_MT_WEIGHT_UNIT}) Hide(window, id);
  if ((m.templateId == 155 || m.templateId == 3301) && OptionsFromDevice(window)) {
    for (int id : {kSizeLabel, DDPROC_MT_SIZE, kOrientationLabel, DDPROC_MT_ORIENTATION, kTypeLabel,
                   DDPROC_MT_TYPE, kWeightLabel, DDPROC_MT_WEIGHT, kColorLabel, DDPROC_MT_COLOR,
                   kHoleLabel, DDPROC_MT_HOLE})
      Enable(window, id, FALSE);
    if (m.templateId == 3301)
      for (int id : {kWeightGroup, kUnitLabel, DDPROC_MT_WEIGHT_UNIT}) Enable(window, id, FALSE);
  }
  ApplyLock(window);
}

INT_PTR InitDialog(HWND window, const Member& m, LPARAM lParam) {
  // Clears what an earlier dialog left. The member is set at once, because messages sent during
  // this setup are ignored without it.
  g_open = {};
  g_open.member = &m;
  g_open.tipSelection = -1;
  // The helpers below get the context from the window, so it is stored before they are called.
  SetWindowLongPtrW(window, DWLP_USER, lParam);
  const void* context = ContextOf(window);
  if (HWND view = GetDlgItem(window, DDPROC_MT_TRAY_LIST))
    g_open.listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TrayListProc)));

  WCHAR path[DDPROC_PATH_CHARS];
  DDProc_GetSiblingDllPath(path, DDPROC_OWN_FILE_NAME, DDPROC_UI_LIB_FILE_NAME);
  g_open.uiLibrary = LoadLibraryW(path);
  // The labels get their texts before ShrinkWeightLabel measures one of them.
  if (auto relabelCommon =
          reinterpret_cast<ReplaceDlgDispStringCmnItemFn>(Bind("ReplaceDlgDispStringCmnItem")))
    if (const Cfg_DispStringRow* rows = DisplayTable("Property_0"))
      relabelCommon(window, rows, static_cast<int>(kHintDialog), 0);
  if (auto relabel = reinterpret_cast<ReplaceDlgDispStringFn>(Bind("ReplaceDlgDispString")))
    if (const Cfg_DispStringRow* rows = DisplayTable("Dlg_PaperSourceTraySetting"))
      relabel(window, rows);
  // Check hands the tool window to the constraint engine, so it is created before the first check.
  if (auto createToolWnd = reinterpret_cast<CreateToolWndFn>(Bind("CreateToolWnd")))
    g_open.toolWindow = createToolWnd(window);
  if (auto storeIcons = reinterpret_cast<StoreStopIconRectExpFn>(Bind("StoreStopIconRectExp")))
    storeIcons(window);
  g_open.doConstraints = reinterpret_cast<DoConstraintsFn>(Bind("DoConstraints"));
  g_open.dispHintControl = reinterpret_cast<DispHintControlFn>(Bind("DispHintControl"));
  Check(window, 0);
  ShowHints(window);
  GiveListImages(window);

  SaveForCancel(window);
  DDProc_BuildMediaTypeColumns(window);
  DDProc_FormatMediaTypeRow(window, context);
  // Selecting the row already triggers SelectLists, but the lists are still empty then; they are
  // filled below and selected again.
  SelectRow(window, 0);

  int ids[8];
  const int n = Lists(m, ids);
  for (int i = 0; i < n; ++i) DDProc_FillMediaList(window, context, ids[i]);
  if (m.units != Units::None) DDProc_FillMediaList(window, context, DDPROC_MT_WEIGHT_UNIT);
  // The unit is left out here because each of the two unit styles selects its own list below.
  SelectLists(window, false);
  if (m.units == Units::Device) {
    DDProc_SelectDeviceWeightUnit(window, context);
    ShowUnitMeaning(window);
  } else if (m.units == Units::PerTray) {
    DDProc_SelectMediaList(window, context, DDPROC_MT_WEIGHT_UNIT);
    ShrinkWeightLabel(window);
  }
  BuildHelpTable(window);
  // Last of all, so that no earlier step can enable a control that this one disables.
  HideAndDisable(window);
  return TRUE;
}

// Stores a choice for the selected tray, has it checked and refreshes the tray list. Without a
// selected tray nothing is stored, not even the device-wide unit.
void ListChanged(HWND window, int id) {
  const Member& m = *g_open.member;
  const void* context = ContextOf(window);
  DMode_DeviceOptionBlock* block = BlockOf(window);
  const int tray = DDProc_SelectedTray(window);
  if (!block || tray < 0) return;
  const bool deviceUnit = id == DDPROC_MT_WEIGHT_UNIT && m.units == Units::Device;
  // Tray record and unit are copied before the store, as the check sees the new value already in
  // the settings.
  const DMode_TrayInfo before = block->TrayRows[tray].TrayInfo;
  const BYTE unitBefore = block->nWeightUnit;
  if (deviceUnit)
    DDProc_StoreDeviceWeightUnit(window, context);
  else
    DDProc_StoreMediaList(window, context, id);
  const int32_t result = Check(window, id);
  if (result == kRefused || result == kRefusedQuietly) {
    // The value goes back; a size's chosen flag stays set.
    block->TrayRows[tray].TrayInfo = before;
    // Both copies go back whichever list changed, then the list on screen is set to the old value
    // again.
    block->nWeightUnit = unitBefore;
    if (deviceUnit)
      DDProc_SelectDeviceWeightUnit(window, context);
    else
      DDProc_SelectMediaList(window, context, id);
  }
  if (deviceUnit) ShowUnitMeaning(window);
  ApplyLock(window);
  // The selected row is read before the rows are formatted and selected again afterwards, so the
  // dialog stays on the same tray; -1 falls back to row 0.
  const auto row = static_cast<int>(SendDlgItemMessageW(
      window, DDPROC_MT_TRAY_LIST, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  DDProc_FormatMediaTypeRow(window, context);
  SelectRow(window, row < 0 ? 0 : row);
  // The weight's own selection has not moved, so only this makes it draw again after a change of
  // unit.
  if (id == DDPROC_MT_WEIGHT_UNIT && m.weight)
    InvalidateRect(GetDlgItem(window, DDPROC_MT_WEIGHT), nullptr, TRUE);
}

// ---- the item tip of a dropped list ----

void DropTip() {
  // Clearing the handle lets a second call do nothing and tells ShowTip to create a new window.
  if (g_open.tip) DestroyWindow(g_open.tip);
  g_open.tip = nullptr;
}

// Only the weight unit list has tips, and only when the configuration has units and
// Dlg_DefaultMediaType is not 1. Null means that no tip is to be shown.
LPCWSTR TipText(HWND window, int id, int selection) {
  const Cfg_DeviceConfig* c = DDProc_GetDeviceConfig();
  if (id != DDPROC_MT_WEIGHT_UNIT || !c || !c->MediaType_WeightUnit || c->Dlg_DefaultMediaType == 1)
    return nullptr;
  HWND combo = GetDlgItem(window, id);
  const auto top = static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0));
  // An item scrolled out above the visible part has no place for a tip.
  if (selection < top) return nullptr;
  const LRESULT data = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0);
  // The item data is used as a pointer to a text row, so both 0 and the error value must be turned
  // away first.
  if (!data || data == CB_ERR) return nullptr;
  const auto* row = reinterpret_cast<const Cfg_TextRow*>(data);
  LPCWSTR text = DDProc_WeightUnitMeaning(row->Head.Value);
  return text && text[0] ? text : nullptr;
}

void ShowTip(HWND window, HWND combo, LPCWSTR text, int selection, bool changed) {
  RECT placed = {};
  GetWindowRect(combo, &placed);
  int y = placed.bottom;
  // A combo box's dropped list is a top-level window of its own, not a child of the dialog. The
  // first visible one is taken; if there is none, the bottom edge of the combo box serves.
  for (HWND drop = FindWindowExW(nullptr, nullptr, u"ComboLBox", nullptr); drop;
       drop = FindWindowExW(nullptr, drop, u"ComboLBox", nullptr)) {
    if (!IsWindowVisible(drop)) continue;
    RECT box = {};
    GetWindowRect(drop, &box);
    y = box.top;
    break;
  }
  const auto top = static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0));
  // Adds the heights of the visible items above the selection: with the list's top at 300, first
  // visible item 2, selection 5 and heights of 16, y is 300 + 3 * 16 = 348.
  for (int i = top; i < selection; ++i)
    y += static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
  TOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  // With tracking and absolute placement the tip appears where it is told to, not at the mouse.
  // The window and id 1 name the same tool in each message.
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = window;
  tool.uId = 1;
  tool.lpszText = const_cast<LPWSTR>(text);
  if (!g_open.tip) {
    g_open.tip = CreateWindowExW(0, u"tooltips_class32", nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, 0,
                                 0, 0, 0, window, nullptr, nullptr, nullptr);
    if (!g_open.tip) return;
    // Setting a maximum width is what allows a tooltip to break its text into several lines.
    SendMessageW(g_open.tip, TTM_SETMAXTIPWIDTH, 0, 1024);
    SendMessageW(g_open.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  } else if (changed) {
    // A new tip has its text from TTM_ADDTOOLW, so only an existing one needs an update, and only
    // after the selection moved.
    SendMessageW(g_open.tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // The position is set before activation, so a new tip does not show up elsewhere first.
  SendMessageW(g_open.tip, TTM_TRACKPOSITION, 0, MAKELPARAM(placed.right, y));
  SendMessageW(g_open.tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

INT_PTR Command(HWND window, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  const Member& m = *g_open.member;
  switch (id) {
    case IDOK:
      // The choices are already in the device settings, so there is nothing to store.
      EndDialog(window, IDOK);
      return TRUE;
    case IDCANCEL:
      // Must come before the dialog closes, since the saved values and the context belong to it.
      RestoreSaved(window);
      EndDialog(window, IDCANCEL);
      return TRUE;
    case kHelp:
      ShowHelp(window, HELP_CONTEXT, kHelpContext);
      return TRUE;
  }
  int ids[8];
  const int n = Lists(m, ids);
  // Lists does not report the unit list, so it is tested on its own, and only for members that
  // have one.
  bool ours = id == DDPROC_MT_WEIGHT_UNIT && m.units != Units::None;
  for (int i = 0; i < n && !ours; ++i) ours = ids[i] == id;
  if (!ours) return FALSE;
  // This code arrives when the user accepts an item; merely moving through the open list stores
  // nothing.
  if (code == CBN_SELENDOK) {
    ListChanged(window, id);
    return TRUE;
  }
  if (m.commonHook && code == CBN_DROPDOWN) {
    DropTip();
    g_open.droppedList = GetDlgItem(window, id);
    g_open.tipSelection = -1;
    // The combo box does not report which item is highlighted, so a timer looks every 100
    // milliseconds while the list is open.
    SetTimer(window, kTipTimer, 100, DDProc_ComboTipProc);
    return TRUE;
  }
  if (m.commonHook && code == CBN_CLOSEUP) {
    KillTimer(window, kTipTimer);
    DropTip();
    // A timer message that is still waiting finds null here and does nothing.
    g_open.droppedList = nullptr;
    return TRUE;
  }
  return FALSE;
}

INT_PTR MediaTypeDialog(const Member& m, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The common hook gets each message first, even before initialisation, and its result is not
  // used.
  if (m.commonHook) DDProc_MediaDlgCommonHook(window, message, wParam, lParam);
  if (message == WM_INITDIALOG) return InitDialog(window, m, lParam);
  // Turns away messages that arrive before WM_INITDIALOG or after WM_DESTROY, when g_open holds
  // nothing for this member.
  if (g_open.member != &m) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return Command(window, wParam);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header || header->idFrom != DDPROC_MT_TRAY_LIST || header->code != LVN_ITEMCHANGED)
        return FALSE;
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // Moving the selection reports the row losing it as well as the row gaining it. Only the
      // gain matters: at the loss there may be no selected tray to show.
      if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
        SelectLists(window, true);
      return TRUE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) return FALSE;
      // The settings may have changed while another window was active, so checks, hints and
      // selections are brought up to date, and the lock is applied last.
      Check(window, 0);
      ShowHints(window);
      SelectLists(window, false);
      if (m.units == Units::Device) DDProc_SelectDeviceWeightUnit(window, ContextOf(window));
      ApplyLock(window);
      return FALSE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return FALSE;
      if (item->CtlID == DDPROC_MT_TRAY_LIST)
        DDProc_DrawMediaTypeItem(window, item);
      else if (item->CtlID == DDPROC_MT_WEIGHT && m.commonHook)
        DDProc_DrawWeightItem(window, item);
      else
        DDProc_DrawMediaComboItem(window, item);
      return TRUE;
    }
    case WM_MEASUREITEM:
      if (auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) {
        measure->itemHeight = 16;
        // Returning TRUE only says that the message was handled; the answer itself travels through
        // DWLP_MSGRESULT.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
      }
      return TRUE;
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      ShowHelp(info ? static_cast<HWND>(info->hItemHandle) : window, HELP_WM_HELP,
               reinterpret_cast<ULONG_PTR>(g_open.helpTable));
      return TRUE;
    }
    case WM_CONTEXTMENU:
      ShowHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU,
               reinterpret_cast<ULONG_PTR>(g_open.helpTable));
      return TRUE;
    case WM_DESTROY: {
      // The dialog can close while a list is still dropped, so the timer and tip are ended here as
      // well.
      KillTimer(window, kTipTimer);
      DropTip();
      HWND view = GetDlgItem(window, DDPROC_MT_TRAY_LIST);
      // Setting a null image list detaches the present one and returns it, so it is destroyed here
      // exactly once.
      if (auto images =
              reinterpret_cast<HIMAGELIST>(SendMessageW(view, LVM_SETIMAGELIST, LVSIL_SMALL, 0)))
        ImageList_Destroy(images);
      // The list view gets its own procedure back before g_open is given up, since TrayListProc
      // depends on it.
      if (view && g_open.listProc)
        SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_open.listProc));
      if (g_open.uiLibrary) FreeLibrary(g_open.uiLibrary);
      // The functions bound from the library must not be called from here on; the cleared member
      // keeps later messages from reaching them.
      g_open.uiLibrary = nullptr;
      g_open.member = nullptr;
      return FALSE;
    }
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK DDProc_MediaTypeDlg155Proc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  // A dialog procedure gets no parameter naming its variant, so each template has its own
  // procedure with a fixed row of kMembers.
  return MediaTypeDialog(kMembers[0], window, message, wParam, lParam);
}

INT_PTR CALLBACK DDProc_MediaTypeDlg165Proc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  return MediaTypeDialog(kMembers[1], window, message, wParam, lParam);
}

INT_PTR CALLBACK DDProc_MediaTypeDlg166Proc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  return MediaTypeDialog(kMembers[2], window, message, wParam, lParam);
}

INT_PTR CALLBACK DDProc_MediaTypeDlg3301Proc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  return MediaTypeDialog(kMembers[3], window, message, wParam, lParam);
}

// Runs on each timer tick while a list is dropped. The text is renewed only when the selection
// changed, but the position is renewed each time, because the list can scroll under the same
// selection.
void CALLBACK DDProc_ComboTipProc(HWND window, UINT, UINT_PTR, DWORD) {
  HWND combo = g_open.droppedList;
  if (!combo) return;
  const auto selection = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  const bool changed = selection != g_open.tipSelection;
  if (changed) g_open.tipSelection = selection;
  LPCWSTR text = selection >= 0 ? TipText(window, GetDlgCtrlID(combo), selection)
                                : static_cast<LPCWSTR>(nullptr);
  if (!text) {
    DropTip();
    return;
  }
  ShowTip(window, combo, text, selection, changed);
}

INT_PTR DDProc_OpenMediaTypeDialog(HWND page, const void* context) {
  const Cfg_DeviceConfig* c = DDProc_GetDeviceConfig();
  // A Dlg_MediaType outside 1 to 4 opens nothing; the test also guards the table index below.
  if (!page || !context || !c || c->Dlg_MediaType < 1 || c->Dlg_MediaType > 4) return 0;
  const Member& m = kMembers[c->Dlg_MediaType - 1];
  WCHAR path[DDPROC_PATH_CHARS];
  DDProc_GetSiblingDllPath(path, DDPROC_OWN_FILE_NAME, DDPROC_UI_LIB_FILE_NAME);
  // This reference keeps the UI library loaded until MyDialogBox has returned. InitDialog takes a
  // second one and WM_DESTROY releases it.
  HMODULE ui = LoadLibraryW(path);
  auto dialogBox =
      ui ? reinterpret_cast<MyDialogBoxFn>(GetProcAddress(ui, "MyDialogBox")) : nullptr;
  INT_PTR result = 0;
  if (dialogBox) {
    // The context goes in as the creation parameter and reaches InitDialog as lParam.
    result = dialogBox(DDProc_GetModuleState().DialogLib, page, m.templateId, m.proc,
                       reinterpret_cast<LPARAM>(context));
    // Only OK tells the property sheet that the page has changed; after Cancel the saved values
    // are back and there is nothing to apply.
    if (result == IDOK)
      SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
  }
  if (ui) FreeLibrary(ui);
  return result;
}

INT_PTR DDProc_ConfigurePageHook(HWND window, UINT message, WPARAM wParam, LPARAM, int*) {
  // The whole of wParam is compared, so the notification code in its high word must be 0, which is
  // a button click.
  if (message == WM_COMMAND && wParam == static_cast<WPARAM>(kOpenButton)) {
    if (const void* context = ContextOf(window)) DDProc_OpenMediaTypeDialog(window, context);
  }
  // The handled flag is left alone, so the page goes on to process the message itself, even after
  // the dialog was shown.
  return 0;
}
