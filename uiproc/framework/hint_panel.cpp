/*
 * Chooses, composes and places the hint shown in a dialog's panel, an edit control with an icon
 * beside it. UiKit_ShowHintPanel drives it: the page id becomes a group id, the context hint is
 * written into a buffer first, and the texts of the group's hint table row are appended below it.
 * The panel is then placed and filled, or hidden when there is nothing to show. Positions live in
 * the table row's layout block, which has to be measured before the controls are first moved. The
 * last functions set control texts and build constraint messages from a second string pool.
 */
#include "uiproc/framework/hint_panel.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "common/mytab_record.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/safe_format.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_resource.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/file_name_lists.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/page_kinds.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/framework/upper_services.h"

namespace {

constexpr int32_t kType2 = 2;

// Controls the context hints read or write.
constexpr int kUserSettingText = 2229;
constexpr int kColourNoteText = 3453;
constexpr int kCustomPaperName = 1553;
constexpr int kOverlayFormList = 1563;
constexpr int kOverlayFileName = 1572;
constexpr int kEasySetName = 1901;

// Popup mode bits of the page state that the Basics page sets before it
// opens "User Setting".
constexpr DWORD kPopupForOutputMethod3 = 8;
constexpr DWORD kPopupForOtherMethod = 16;

// The Configure page's hint after the printer was asked and did not answer.
constexpr int kDeviceSilentHint = 305;
// The Auto Tray page's hint (that of the Each Tray page speaks of its list).
constexpr int kAutoTrayHint = 61;

// Context-hint capacities other than UI_HINT_CONTEXT_CHARS.
constexpr int kUserSettingHintChars = 350;
constexpr int kLongHintChars = 500;
constexpr int kJoinedMessageChars = 290;

// Page ids and the hint groups their panels show; any other id is its own
// group.
struct PageHintGroup {
  int PageId;
  int GroupId;
};
constexpr PageHintGroup kPageHintGroups[] = {
    {TAB_PAGE_BASICS, TAB_GROUP_BASICS},     {TAB_PAGE_LAYOUT, TAB_GROUP_LAYOUT},
    {TAB_PAGE_FINISH, TAB_GROUP_FINISH},     {TAB_PAGE_COVER_PAGE, TAB_GROUP_COVER_PAGE},
    {TAB_PAGE_OVERLAY, TAB_GROUP_OVERLAY},   {UI_HINT_PAGE_QUALITY_SECOND, TAB_GROUP_QUALITY},
    {TAB_PAGE_OTHER, TAB_GROUP_OTHER},       {TAB_PAGE_CONFIGURE, TAB_GROUP_CONFIGURE},
    {TAB_PAGE_SETTINGS, TAB_GROUP_SETTINGS},
};

// Page ids missing from the table pass through unchanged, so dialog ids and group ids can be given
// here alike.
int HintGroupOf(int pageId) {
  for (const PageHintGroup& row : kPageHintGroups)
    if (row.PageId == pageId) return row.GroupId;
  return pageId;
}

// The dialogs whose hint goes to a control of their own: they keep their
// panel even when it is blank.
bool HasOwnHintControl(int groupId) {
  return groupId == UI_TEMPLATE_USER_SETTING || groupId == UI_HINT_USER_SETTING_HDD ||
         groupId == UI_HINT_USER_SETTING_NOTE || groupId == UI_HINT_COLOUR_NOTE;
}

// The table ends at the row whose DialogId is 0, so 0 can't be looked up and gives null.
UiKit_HintTableRow* FindHintRow(int dialogId) {
  for (UiKit_HintTableRow* row = UiKit_GetHintTable(); row->DialogId; ++row)
    if (row->DialogId == dialogId) return row;
  return nullptr;
}

// A pool slot's text as it stands (its "\n" pairs left for the control).

std::u16string HintText(int slot) {
  return Ui_GetPoolSlotText(Ui_GetHintPool(), slot);
}

// The long HintStr text, kept in its own block.
std::u16string HintLongText() {
  HGLOBAL block = Ui_GetHintLongText();
  const auto* text = block ? static_cast<const WCHAR*>(GlobalLock(block)) : nullptr;
  if (!text) return std::u16string();
  // The scan is bounded by the block's size as well as by a null, so a text that fills the block
  // without a terminator is not read past its end.
  const size_t chars = GlobalSize(block) / sizeof(WCHAR);
  size_t n = 0;
  while (n < chars && text[n]) ++n;
  std::u16string copy(text, n);
  GlobalUnlock(block);
  return copy;
}

// Builds the context hint into the panel buffer, line by line.
class ContextHint {
 public:
  explicit ContextHint(WCHAR* panel) : panel_(panel) {}
  // A slot that counts even when its text is empty.
  void Always(int slot, int capacity = UI_HINT_CONTEXT_CHARS) {
    // Marking the hint as found keeps UiKit_ShowHintPanel from hiding the panel at once when no
    // row is active. A panel that is still blank is hidden by its later test, except for dialogs
    // with a hint control of their own.
    UiKit_AppendLine(panel_, capacity, HintText(slot).c_str());
    found_ = 1;
  }
  // A slot that counts only when it holds a text.
  void IfText(const std::u16string& text, int capacity = UI_HINT_CONTEXT_CHARS) {
    if (text.empty()) return;
    UiKit_AppendLine(panel_, capacity, text.c_str());
    found_ = 1;
  }
  void IfTextSlot(int slot) { IfText(HintText(slot)); }
  // A hint shown in a control of its own, not in the panel.
  void InControl(HWND dialog, int controlId, int slot) {
    // The panel buffer stays untouched here, so it can be blank although found() is 1.
    // HasOwnHintControl exempts these dialogs from the blank test for that reason.
    const std::u16string text = HintText(slot);
    if (text.empty()) return;
    UiKit_SetControlTextEx(dialog, controlId, text.c_str(), UI_HINT_CONTROL_TEXT_BYTES);
    found_ = 1;
  }
  int found() const { return found_; }

 private:
  WCHAR* panel_;
  int found_ = 0;
};

std::u16string ControlText(HWND dialog, int controlId, int chars) {
  // One element more than chars leaves room for the terminator. The vector starts zeroed, so a
  // missing control gives an empty string.
  std::vector<WCHAR> text(static_cast<size_t>(chars) + 1, 0);
  GetDlgItemTextW(dialog, controlId, text.data(), chars + 1);
  return std::u16string(text.data());
}

// Takes a pointer to member so that one null test serves each switch; without a configuration the
// switch reads as 0, which the callers treat as not set.
int32_t ConfigSwitch(int32_t Cfg_DeviceConfig::*field) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? config->*field : 0;
}

// The bit for output method 3 is tested first and wins when both are set: mode bits 24 give slot
// 56, 16 gives 57 and 0 gives 58. Without a page state the answer is 57, as for the other method.
void UserSettingHint(HWND, const void* context, ContextHint& hint) {
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state) {
    hint.Always(57);
  } else if (state->dwPopupModeBits & kPopupForOutputMethod3) {
    hint.Always(56);
  } else if (!(state->dwPopupModeBits & kPopupForOtherMethod)) {
    hint.Always(58);
  } else {
    hint.Always(57);
  }
}

void EditEasySetHint(HWND dialog, const void* context, ContextHint& hint) {
  EasySet_PresetMarks marks{};
  // Without marks for a selected preset no slot is added, so found() stays 0 and only an active
  // table row can still show the panel.
  if (!Ui_SelectedPresetMarks(dialog, &marks)) return;
  WCHAR printer[MAX_PATH] = {};
  Ui_GetPrinterName(Ui_GetPrinterHandle(context), printer, MAX_PATH);
  const bool admin = Ui_CanAdministerPrinter(printer) != 0;
  const bool nameEmpty = ControlText(dialog, kEasySetName, 31).empty();
  for (int slot :
       UiKit_EasySetHintSlots(admin, marks.Installed != 0, marks.Shared != 0,
                              ConfigSwitch(&Cfg_DeviceConfig::Dlg_EasySet) == kType2, nameEmpty))
    hint.Always(slot);
}

// The three tests are independent, so several lines can appear together. With crease, slit and
// folding all 1 and folding mode 13, slots 320 and 319 are both added, in that order; mode 15 with
// the same switches gives 321 alone, unless the slots hold no text.
void FinishHint(HWND, const void* context, ContextHint& hint) {
  const OEMDEV* o = Ui_GetPrivateDevMode(context);
  if (!o) return;
  const bool foldBooklet = o->nFoldingMode == 13 || o->nFoldingMode == 14;
  if (o->bCrease == 1 && o->bFolding == 1 && foldBooklet) hint.IfTextSlot(320);
  if (o->bCrease && (o->bCenterStapleFold || (o->bFolding && o->nFoldingMode == 15)))
    hint.IfTextSlot(321);
  if (o->bSlit && o->bFolding && foldBooklet) hint.IfTextSlot(319);
}

void OverlayFileHint(HWND dialog, const void*, ContextHint& hint) {
  const std::u16string name = ControlText(dialog, kOverlayFileName, MAX_PATH - 1);
  if (name.empty()) {
    hint.Always(202);
  } else if (ConfigSwitch(&Cfg_DeviceConfig::PrinterOverlay_FileName) == kType2 &&
             !Ui_IsValid83FileName(name.c_str())) {
    hint.Always(203);
  } else if (!Ui_IsFormFileNameUnique(dialog)) {
    hint.Always(204);
  }
}

void SecurePrintHint(HWND, const void* context, ContextHint& hint) {
  // Both levels must agree: the configuration has to offer the option and the device settings have
  // to turn it on with the user setting popup off.
  if (ConfigSwitch(&Cfg_DeviceConfig::FixSecurePrint) != 1) return;
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (block && block->nFixSecurePrint == 1 && block->nPopupUserSettingDlg == 0)
    hint.IfTextSlot(285);
}

// The context hint of a dialog, from its state.
using ContextHintOf = void (*)(HWND dialog, const void* context, ContextHint& hint);

void ConfigurePageHint(HWND, const void* context, ContextHint& hint) {
  const Ui_PageState* state = Ui_GetPageState(context);
  // Comes before the general text, so the note on the silent device is the upper of the two lines.
  if (state && state->bDeviceSilent) hint.IfTextSlot(kDeviceSilentHint);
  hint.IfTextSlot(304);
}

void NupCoversHint(HWND, const void* context, ContextHint& hint) {
  const OEMDEV* o = Ui_GetPrivateDevMode(context);
  if (o && o->bNup && (o->bFrontCover || o->bBackCover)) hint.Always(130);
}

void PrintTimeUserSettingHint(HWND, const void*, ContextHint& hint) {
  hint.Always(54, kUserSettingHintChars);
  hint.Always(55, kUserSettingHintChars);
}

void CustomPaperSettingHint(HWND dialog, const void* context, ContextHint& hint) {
  const Ui_PageState* state = Ui_GetPageState(context);
  if (state && state->nCustomPaperCount >= 1) {
    // The name is asked for only once at least one custom paper exists. A name of blanks counts as
    // empty, since UiKit_IsAllBlanks is tried on whatever was typed.
    const std::u16string name = ControlText(dialog, kCustomPaperName, 35);
    if (name.empty() || UiKit_IsAllBlanks(name.c_str(), static_cast<int>(name.size())))
      hint.Always(291);
  }
}

void SharedFolderHint(HWND, const void*, ContextHint& hint) {
  hint.IfText(HintLongText(), kLongHintChars);
}

void UserSettingNoteHint(HWND dialog, const void*, ContextHint& hint) {
  hint.InControl(dialog, kUserSettingText, 315);
}

void ColourNoteHint(HWND dialog, const void*, ContextHint& hint) {
  hint.InControl(dialog, kColourNoteText, 316);
}

void CustomPaperListHint(HWND, const void* context, ContextHint& hint) {
  const Ui_PageState* state = Ui_GetPageState(context);
  // The hint disappears from the ninth custom paper on: a count of 8 still shows slot 290, 9 does
  // not.
  if (state && state->nCustomPaperCount <= 8) hint.Always(290);
}

void OverlayFormsOpenHint(HWND dialog, const void*, ContextHint& hint) {
  HWND list = GetDlgItem(dialog, kOverlayFormList);
  // A missing list is treated like an empty one and gives slot 200.
  hint.Always(list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0 ? 201 : 200);
}

void UserAuthenticationHint(HWND, const void*, ContextHint& hint) {
  if (ConfigSwitch(&Cfg_DeviceConfig::FixUserNamePassword) != 0) hint.IfTextSlot(308);
}

// A dialog's context hint: the HintStr slot it shows when that slot holds
// a text, or the function that makes it from the dialog's state.
struct DialogContextHint {
  int DialogId;
  int Slot;
  ContextHintOf Hint;
};

// Rows are keyed by group id, because UiKit_ShowHintPanel maps the page id before it asks. Slot is
// read only when Hint is null, so rows with a function carry 0 there. The search takes the first
// match, so a second row for the same id would have no effect.
constexpr DialogContextHint kContextHints[] = {
    {UI_HINT_CONFIGURE_LIKE_1, 304, nullptr},
    {UI_HINT_CONFIGURE_LIKE_2, 304, nullptr},
    {TAB_GROUP_CONFIGURE, 0, ConfigurePageHint},
    {UI_HINT_NUP_COVERS, 0, NupCoversHint},
    {UI_TEMPLATE_USER_SETTING, 0, UserSettingHint},
    {UI_HINT_USER_SETTING_HDD, 0, UserSettingHint},
    {UI_HINT_USER_PAPER_1, 306, nullptr},
    {UI_HINT_USER_PAPER_2, 306, nullptr},
    {UI_HINT_USER_PAPER_3, 306, nullptr},
    {UI_HINT_EDIT_EASY_SET, 0, EditEasySetHint},
    {UI_TEMPLATE_USER_SETTING_SECURITY, 0, PrintTimeUserSettingHint},
    {TAB_GROUP_FINISH, 0, FinishHint},
    {UI_HINT_CUSTOM_PAPER_SETTING, 0, CustomPaperSettingHint},
    {UI_HINT_OVERLAY_SHARED_FOLDER, 0, SharedFolderHint},
    {UI_HINT_COLOUR_ADJUSTMENT, 317, nullptr},
    {UI_HINT_USER_SETTING_NOTE, 0, UserSettingNoteHint},
    {UI_HINT_COLOUR_NOTE, 0, ColourNoteHint},
    {UI_HINT_CUSTOM_PAPER_LIST, 0, CustomPaperListHint},
    {UI_HINT_OVERLAY_FORMS_OPEN, 0, OverlayFormsOpenHint},
    {UI_HINT_OVERLAY_FORMS_CHECKED, 0, OverlayFileHint},
    {UI_HINT_ENTRY_NAME_SELECT, 295, nullptr},
    {UI_HINT_EACH_TRAY, 60, nullptr},
    {UI_HINT_AUTO_TRAY, kAutoTrayHint, nullptr},
    {UI_HINT_FIXED_HINT_1, 100, nullptr},
    {UI_HINT_FIXED_HINT_2, 101, nullptr},
    {UI_HINT_USER_AUTHENTICATION, 0, UserAuthenticationHint},
    {UI_HINT_SECURE_PRINT, 0, SecurePrintHint},
};

// The context hint row of the dialog id, null when it has none.
const DialogContextHint* ContextHintFor(int dialogId) {
  for (const DialogContextHint& row : kContextHints)
    if (row.DialogId == dialogId) return &row;
  return nullptr;
}

// Moves a control to rect, repainting.
void MoveControl(HWND dialog, int controlId, const RECT& rect) {
  HWND control = GetDlgItem(dialog, controlId);
  if (control)
    MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

// A dialog without a row keeps its panel where the template put it: it is
// hidden and shown instead of moved.
void ShowPanelControls(HWND dialog, int command) {
  for (int id : {UI_HINT_EDIT_CONTROL, UI_HINT_ICON_CONTROL})
    if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, command);
}

// The layout of the id's row, recorded, locked for the length of a call.
class LockedLayout {
 public:
  LockedLayout(HWND dialog, const void* context, int dialogId)
      : block_(UiKit_FindHintLayout(context, dialogId)),
        layout_(block_ ? static_cast<UiKit_HintPanelLayout*>(GlobalLock(block_)) : nullptr) {
    if (layout_) UiKit_InitHintLayout(layout_, dialog);
  }
  ~LockedLayout() {
    if (layout_) GlobalUnlock(block_);
  }
  LockedLayout(const LockedLayout&) = delete;
  LockedLayout& operator=(const LockedLayout&) = delete;
  const UiKit_HintPanelLayout* get() const { return layout_; }

 private:
  HGLOBAL block_;
  UiKit_HintPanelLayout* layout_;
};

// Appends the HintStr text of each slot the row holds. False when the
// blocks cannot be read.
// Whether a panel text holds nothing but blanks and line breaks.
bool IsBlank(const WCHAR* text) {
  for (; *text; ++text)
    if (*text != u' ' && *text != u'\r' && *text != u'\n' && *text != u'\t') return false;
  return true;
}

// Both pools are locked for the whole loop, as Ui_PoolSlot points into the locked memory. The
// return value tells only whether they could be read; a row without slots still gives true.
bool AppendRowHints(const UiKit_HintTableRow& row, WCHAR* panel) {
  Ui_LockedPool slots(row.hSlots);
  Ui_LockedPool pool(Ui_GetHintPool());
  if (!slots.get() || !pool.get()) return false;
  const auto* numbers = reinterpret_cast<const uint32_t*>(slots.get());
  const DWORD count = row.Count < UI_HINT_SLOTS ? row.Count : UI_HINT_SLOTS;
  // The slot list ends at the row's count, at UI_HINT_SLOTS or at the first 0, whichever comes
  // first: numbers 12, 40, 0, 7 with a count of 4 append two texts.
  for (DWORD i = 0; i < count && numbers[i] != 0; ++i) {
    const int slot = static_cast<int>(numbers[i]);
    const std::u16string text(Ui_PoolSlot(pool.get(), slot),
                              static_cast<size_t>(Ui_GetPoolTextLength(pool.get(), slot)));
    UiKit_AppendLine(panel, UI_HINT_PANEL_CHARS, text.c_str());
  }
  return true;
}

}  // namespace

// Picks at most one of 33, 34 and 36, then adds 35 for an empty name. An administrator with an
// installed preset and an empty name gets 33 and 35. Without administer rights, a preset that is
// either installed or shared gives 34. Slot 36 needs a name, so it never appears with 35.
std::vector<int> UiKit_EasySetHintSlots(bool canAdminister, bool installed, bool shared,
                                        bool easySetType2, bool nameEmpty) {
  std::vector<int> slots;
  if (canAdminister && installed)
    slots.push_back(33);
  else if (!canAdminister && (installed || shared))
    slots.push_back(34);
  else if (easySetType2 && !nameEmpty)
    slots.push_back(36);
  if (nameEmpty) slots.push_back(35);
  return slots;
}

DLLEXPORT DWORD WINAPI DispHintControl(HWND dialog, const void* context, int dialogId) {
  // The texts must be loaded before the panel is built, since the hint table and pools are read
  // straight away.
  Ui_EnsureDialogTexts();
  UiKit_ShowHintPanel(dialog, context, dialogId, TRUE);
  return 0;
}

void UiKit_ShowHintPanel(HWND dialog, const void* context, int dialogId, BOOL overrideFlag) {
  if (overrideFlag && context) {
    const Ui_PageState* state = Ui_GetPageState(context);
    const auto* myTab = state ? static_cast<const Tab_MyTabRecord*>(state->pMyTabRecord) : nullptr;
    // With the override flag set, a My Tab record that is marked, or whose child window is this
    // very dialog, leaves the panel exactly as it is: neither filled nor hidden.
    if (myTab && (myTab->Marker != 0 || myTab->hChild == dialog)) return;
  }
  const int groupId = HintGroupOf(dialogId);
  // Starts as an empty string, which the appending calls rely on. The context hint goes in first,
  // so it stands above the row's texts.
  std::vector<WCHAR> panel(UI_HINT_PANEL_CHARS, 0);
  const int contextHint = UiKit_GetDialogHintText(dialog, context, groupId, panel.data());

  int rowId = groupId;
  // Dialogs that share a hint table row are mapped to it here. From this point rowId selects texts
  // and layout, while groupId still decides which context hint and control rules apply.
  if (rowId == UI_HINT_CUSTOM_PAPER_LIST) {
    rowId = UI_HINT_CUSTOM_PAPER_SETTING;
  } else if (rowId == UI_HINT_OVERLAY_FORMS_OPEN || rowId == UI_HINT_OVERLAY_FORMS_CHECKED) {
    rowId = ConfigSwitch(&Cfg_DeviceConfig::PrinterOverlay_MgrType) == kType2
                ? UI_HINT_OVERLAY_FORM_FILES_TYPE2
                : UI_HINT_OVERLAY_FORM_FILES;
  }
  const UiKit_HintTableRow* row = FindHintRow(rowId);
  // An active row shows the panel whether or not a context hint was found. If its blocks can't be
  // read, the panel is hidden even though a context hint may already be in the buffer.
  if (row && row->Active) {
    if (!AppendRowHints(*row, panel.data())) {
      UiKit_HideHintPanel(dialog, context, rowId);
      return;
    }
  } else if (contextHint) {
    if (groupId == UI_TEMPLATE_USER_SETTING || groupId == UI_HINT_USER_SETTING_HDD)
      UiKit_SetControlTextEx(dialog, kUserSettingText, HintText(55).c_str(),
                             UI_HINT_CONTROL_TEXT_BYTES);
  } else {
    UiKit_HideHintPanel(dialog, context, rowId);
    return;
  }
  // Hints whose texts the model leaves empty are nothing to show: the icon
  // never stands alone. The dialogs whose hint has a control of its own
  // keep their panel.
  if (!HasOwnHintControl(groupId) && IsBlank(panel.data())) {
    UiKit_HideHintPanel(dialog, context, rowId);
    return;
  }
  // Placing comes before filling; it also undoes an earlier hide, which had shrunk the controls or
  // made them invisible.
  UiKit_PlaceHintPanel(dialog, context, rowId);
  UiKit_SetControlTextEx(dialog, UI_HINT_EDIT_CONTROL, panel.data(), UI_HINT_CONTROL_TEXT_BYTES);
}

// Writes into the caller's panel buffer and returns 1 when a hint was found. It expects a group
// id: a page id from kPageHintGroups isn't translated here.
int UiKit_GetDialogHintText(HWND dialog, const void* context, int dialogId, WCHAR* panel) {
  if (!panel) return 0;
  ContextHint hint(panel);
  if (const DialogContextHint* row = ContextHintFor(dialogId)) {
    if (row->Hint)
      row->Hint(dialog, context, hint);
    else
      hint.IfTextSlot(row->Slot);
  }
  return hint.found();
}

HGLOBAL UiKit_FindHintLayout(const void*, int dialogId) {
  const UiKit_HintTableRow* row = FindHintRow(dialogId);
  return row ? row->hLayout : nullptr;
}

void UiKit_InitHintLayout(UiKit_HintPanelLayout* layout, HWND dialog) {
  // Measures once per layout block. A hidden panel has empty rectangles, so measuring again after
  // a hide would record those and the panel could not be brought back.
  if (!layout || layout->Recorded) return;
  auto clientIn = [dialog](int controlId) {
    RECT rect{};
    HWND control = GetDlgItem(dialog, controlId);
    if (!control) return rect;
    GetClientRect(control, &rect);
    // The client rectangle starts at 0,0 of the control itself; mapping its two corners turns it
    // into the dialog coordinates MoveWindow needs.
    MapWindowPoints(control, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  };
  layout->EditRect = clientIn(UI_HINT_EDIT_CONTROL);
  RECT icon = clientIn(UI_HINT_ICON_CONTROL);
  int width = 0;
  int height = 0;
  HINSTANCE images = GetImgResInst();
  if (HBITMAP bitmap =
          images ? LoadBitmapW(images, MAKEINTRESOURCEW(UI_HINT_ICON_IMAGE)) : nullptr) {
    Ui_GetBitmapSize(bitmap, &width, &height);
    DeleteObject(bitmap);
  }
  // Grows a side to at least the bitmap's size around its centre. From 10 to 30 with a least size
  // of 32, the centre is 20 and half is 16, giving 4 to 36. A side that is already larger keeps
  // its length, less one when it is odd.
  auto widen = [](LONG& low, LONG& high, int least) {
    const LONG centre = low + (high - low) / 2;
    const LONG half = (high - low > least ? high - low : least) / 2;
    low = centre - half;
    high = centre + half;
  };
  widen(icon.left, icon.right, width);
  widen(icon.top, icon.bottom, height);
  layout->IconRect = icon;
  layout->Recorded = 1;
}

void UiKit_PlaceHintPanel(HWND dialog, const void* context, int dialogId) {
  LockedLayout layout(dialog, context, dialogId);
  if (!layout.get()) {
    ShowPanelControls(dialog, SW_SHOWNA);
    return;
  }
  // The recorded rectangles are reused for each later placing, so the panel returns to where it
  // was first measured.
  MoveControl(dialog, UI_HINT_EDIT_CONTROL, layout.get()->EditRect);
  MoveControl(dialog, UI_HINT_ICON_CONTROL, layout.get()->IconRect);
}

void UiKit_HideHintPanel(HWND dialog, const void* context, int dialogId) {
  // Without a context the panel is left as it stands, even for a dialog that has no layout.
  if (!context) return;
  LockedLayout layout(dialog, context, dialogId);
  if (!layout.get()) {
    ShowPanelControls(dialog, SW_HIDE);
    return;
  }
  // An empty rectangle gives the controls no area instead of hiding them, so UiKit_PlaceHintPanel
  // can restore them by moving alone.
  MoveControl(dialog, UI_HINT_EDIT_CONTROL, RECT{});
  MoveControl(dialog, UI_HINT_ICON_CONTROL, RECT{});
}

void UiKit_DrawHintIcon(HWND, const DRAWITEMSTRUCT* item) {
  if (!item) return;
  HINSTANCE images = GetImgResInst();
  HBITMAP bitmap = images ? LoadBitmapW(images, MAKEINTRESOURCEW(UI_HINT_ICON_IMAGE)) : nullptr;
  if (!bitmap) return;
  int width = 0;
  int height = 0;
  Ui_GetBitmapSize(bitmap, &width, &height);
  // The bitmap was loaded only for its size and can go now, because the drawing call below takes
  // resource ids, not this handle.
  DeleteObject(bitmap);
  const RECT& r = item->rcItem;
  // Centres the image in the item: a 32 pixel image in an item from 0 to 40 starts at 20 - 16 = 4.
  // An image larger than the item starts outside it.
  const int x = r.left + (r.right - r.left) / 2 - width / 2;
  const int y = r.top + (r.bottom - r.top) / 2 - height / 2;
  Prv_DrawMaskedBitmap(item->hDC, UI_HINT_ICON_IMAGE, UI_HINT_ICON_MASK, x, y);
}

void UiKit_SetControlTextEx(HWND dialog, int controlId, LPCWSTR text, int bufferBytes) {
  // The size is given in bytes, so 10 bytes hold 5 characters: 4 of text and the terminator.
  // Longer text is cut, and a null text clears the control.
  const int chars = bufferBytes / static_cast<int>(sizeof(WCHAR));
  if (chars <= 0) return;
  std::vector<WCHAR> buffer(static_cast<size_t>(chars), 0);
  for (int i = 0; text && i < chars - 1 && text[i]; ++i) buffer[static_cast<size_t>(i)] = text[i];
  for (size_t i = 0; i + 1 < buffer.size() && buffer[i]; ++i) {
    // The pair of backslash and n is replaced in place by carriage return and line feed. Both are
    // two characters long, so the text can't outgrow the buffer; the extra step of i passes the
    // line feed.
    if (buffer[i] == u'\\' && buffer[i + 1] == u'n') {
      buffer[i] = u'\r';
      buffer[++i] = u'\n';
    }
  }
  SetDlgItemTextW(dialog, controlId, buffer.data());
}

void UiKit_GetConstraintText(int slot, WCHAR* destination, int count) {
  if (!destination || count <= 0) return;
  std::memset(destination, 0, static_cast<size_t>(count) * sizeof(WCHAR));
  const std::u16string text = Ui_GetPoolSlotText(Ui_GetConstraintMessagePool(), slot);
  // At most count - 1 characters are copied, and the cleared buffer supplies the terminator. A
  // count of 1 therefore gives an empty string.
  const size_t take = text.size() < static_cast<size_t>(count - 1) ? text.size() : count - 1;
  std::memcpy(destination, text.data(), take * sizeof(WCHAR));
  UiKit_ExpandLineBreaks(destination);
}

void UiKit_FormatConstraintMessage(WCHAR* output, int outputChars, int slot, int secondSlot,
                                   LPCWSTR first, LPCWSTR second) {
  if (!output || outputChars <= 0) return;
  std::u16string format = Ui_GetPoolSlotText(Ui_GetConstraintMessagePool(), slot);
  // The second text is joined before formatting, so first and second can fill placeholders in
  // either part. A secondSlot of 0 or less means there is no second part.
  if (secondSlot > 0) format += Ui_GetPoolSlotText(Ui_GetConstraintMessagePool(), secondSlot);
  // The limit of 289 characters applies to the joined format, before the arguments go in; the
  // result is bounded separately by outputChars.
  if (format.size() > kJoinedMessageChars - 1) format.resize(kJoinedMessageChars - 1);
  Ui_SafeFormat(output, outputChars, format.c_str(),
                {Ui_FormatArg::Str(first ? first : u""), Ui_FormatArg::Str(second ? second : u"")});
}
