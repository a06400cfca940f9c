// The Initialize page: switches for user attestation, department
// administration with its access number, and e-mail notification, with
// buttons to the popups that hold their details. No page table names it;
// a host that asks for the exported procedure by name shows it.
#include <cstring>
#include <string>

#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/page_items.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/summary_icons.h"
#include "uiproc/pages/page_chain.h"
#include "uiproc/pages/page_procs.h"

namespace {

// The tables kHelp, kNoPermission and kOptional repeat these control numbers as plain literals, so
// a changed number must be changed there too.
constexpr int kAttestation = 1866;
constexpr int kAttestationSetting = 1867;
constexpr int kDeptAdmin = 1229;
constexpr int kDeptSetting = 1220;
constexpr int kAccessNumber = 1875;
constexpr int kEmailNotify = 1218;
constexpr int kEmailSetting = 1233;
constexpr int kDriverVersion = 1865;
constexpr int kDefault = 1032;
constexpr int kEasySetSave = 1133;
constexpr int kEasySetEdit = 1134;
constexpr int kHintIcon = 1015;
constexpr int kPane = 1235;

// The length sizes the edit's limit, the text buffers and the copy into the settings. The two
// bounds below apply to the number's value, so 0000 and 0001 are refused although they have four
// digits.
constexpr int kAccessNumberChars = 4;
constexpr int kAccessNumberMin = 2;
constexpr int kAccessNumberMax = 9999;
// MessageStr slots of the access-number warning.
constexpr int kCaptionSlot = 1;
constexpr int kWarningSlot = 2;
constexpr int kAccessNumberSlot = 246;

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// Several controls may share one topic: 1868 and 1869 lead to the same 13050 as the access
// number's edit. The pair of zeros ends the table.
const Tab_HelpPair kHelp[] = {
    {1199, -1},    {1235, -1},    {1123, -1},    {1131, 9570},  {1132, 9570},  {1133, 9580},
    {1134, 9590},  {1069, -1},    {1866, 13010}, {1867, 13020}, {1229, 13030}, {1220, 13040},
    {1868, 13050}, {1875, 13050}, {1869, 13050}, {1218, 13060}, {1233, 13070}, {1135, -1},
    {1865, 13080}, {1074, -1},    {1015, -1},    {1016, -1},    {1201, 9520},  {1130, 11000},
    {1032, 9510},  {0, 0}};
const int kNoPermission[] = {1235, 1123, 1130, 1201, 1132, 1133, 1134, 1866, 1867,
                             1229, 1220, 1875, 1218, 1233, 1865, 1032, 0};
// Shown by the model's switches.
const int kOptional[] = {1866, 1867, 1229, 1220, 1868, 1875, 1869, 1218, 1233, 0};

// Declared ahead because UpdateControls and OnCommand pass the descriptor on, while its definition
// at the end of the namespace needs the addresses of those same functions.
extern const Tab_PageDesc kDesc;

std::string AccessNumberOf(const OEMDEV* settings) {
  // A number of four characters is stored with no terminator inside those four, so the length is
  // bounded instead of trusting a zero to be there.
  return std::string(settings->szAccessNumber,
                     strnlen(settings->szAccessNumber, kAccessNumberChars));
}

// The edit's text as ANSI bytes (at most four characters).
std::string EditAccessNumber(HWND page) {
  WCHAR wide[kAccessNumberChars + 1] = {};
  const int chars = GetDlgItemTextW(page, kAccessNumber, wide, kAccessNumberChars + 1);
  if (chars <= 0) return std::string();
  // Leaves two bytes for each character, as a double-byte code page may need. Such a text can come
  // out longer than four bytes, and AccessNumberValid then refuses it by its length.
  CHAR ansi[2 * kAccessNumberChars + 1] = {};
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, wide, chars, ansi, sizeof ansi - 1, nullptr, nullptr);
  return std::string(ansi, bytes > 0 ? static_cast<size_t>(bytes) : 0);
}

void StoreAccessNumber(OEMDEV* settings, const std::string& number) {
  // Clearing first keeps old digits from surviving a shorter number: 1234 replaced by 56 leaves 56
  // and zeros. An empty number just clears the field.
  std::memset(settings->szAccessNumber, 0, sizeof settings->szAccessNumber);
  std::memcpy(settings->szAccessNumber, number.data(),
              std::min<size_t>(number.size(), kAccessNumberChars));
}

void ShowAccessNumber(HWND page, const OEMDEV* settings) {
  const std::string number = AccessNumberOf(settings);
  // Zero-filled with one element to spare, so the text is terminated after four characters and an
  // empty number shows as an empty edit.
  WCHAR wide[kAccessNumberChars + 1] = {};
  if (!number.empty())
    MultiByteToWideChar(CP_ACP, 0, number.data(), static_cast<int>(number.size()), wide,
                        kAccessNumberChars);
  SetDlgItemTextW(page, kAccessNumber, wide);
}

// An empty number, or four digits from 0002 to 9999.
bool AccessNumberValid(const std::string& number) {
  // Empty passes whatever the department switch says, so the page can be left with the switch on
  // and no number.
  if (number.empty()) return true;
  // The length test comes before the digits are added up, which keeps the value at 9999 or less.
  // For example, 12 fails here, 0001 gives 1 and fails the range below, and 0002 gives 2 and
  // passes.
  if (number.size() != kAccessNumberChars) return false;
  int value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= kAccessNumberMin && value <= kAccessNumberMax;
}

// The box's text: slot 2 with each backslash a blank and the character
// after it a line feed, two line feeds, slot 246.
std::u16string AccessNumberWarning() {
  WCHAR first[UI_POOL_SLOT_CHARS + 1] = {};
  WCHAR second[UI_POOL_SLOT_CHARS + 1] = {};
  Ui_GetMessageText(kWarningSlot, first, UI_POOL_SLOT_CHARS + 1);
  Ui_GetMessageText(kAccessNumberSlot, second, UI_POOL_SLOT_CHARS + 1);
  std::u16string text;
  for (const WCHAR* c = first; *c; ++c) {
    if (*c != u'\\') {
      text += *c;
      continue;
    }
    text += u' ';
    // A backslash that ends the text has no character to skip. Going on would step over the
    // terminator and read past the end of the text.
    if (!c[1]) break;
    text += u'\n';
    ++c;
  }
  return text + u"\n\n" + second;
}

// Ties a switch to its one-byte field, so storing, showing and clicking share one path. A new
// switch also needs its case in OnCommand and its copy in OnDefault.
struct CheckBox {
  int id;
  BYTE OEMDEV::*field;
};
const CheckBox kCheckBoxes[] = {{kAttestation, &OEMDEV::bAttestation},
                                {kDeptAdmin, &OEMDEV::bDeptAdmin},
                                {kEmailNotify, &OEMDEV::bEmailNotify}};

const CheckBox* CheckBoxOf(int id) {
  for (const CheckBox& box : kCheckBoxes)
    if (box.id == id) return &box;
  return nullptr;
}

void StoreCheckBox(HWND page, const void* context, int id) {
  // The settings are used without a null test, so callers check them first, as OnValidate and
  // OnCommand do. An id outside the table stores nothing.
  if (const CheckBox* box = CheckBoxOf(id))
    Settings(context)->*box->field = IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0;
}

void ShowCheckBox(HWND page, const void* context, int id) {
  if (const CheckBox* box = CheckBoxOf(id))
    Ui_ButtonSetCheck(page, id, Settings(context)->*box->field ? BST_CHECKED : BST_UNCHECKED);
}

// ---- the page's parts ----

void UpdateControls(HWND page, const void* context) {
  const OEMDEV* settings = Settings(context);
  if (!settings) return;
  // Each details button follows its own switch; the department switch governs both its button and
  // the number's edit.
  Ui_EnableControl(page, kAttestationSetting, settings->bAttestation != 0);
  Ui_EnableControl(page, kDeptSetting, settings->bDeptAdmin != 0);
  Ui_EnableControl(page, kAccessNumber, settings->bDeptAdmin != 0);
  Ui_EnableControl(page, kEmailSetting, settings->bEmailNotify != 0);
  Prv_EnableWebButton(page, context);
  // Comes after the states above, so that what it sets on the same controls is not overwritten by
  // them.
  Tab_ApplyPermission(&kDesc, page, context);
}

void OnInit(HWND page, const void* context) {
  Ui_LimitText(page, kAccessNumber, kAccessNumberChars);
  UpdateControls(page, context);
}

void OnRefresh(HWND page, const void* context) {
  const OEMDEV* settings = Settings(context);
  if (!settings) return;
  // Only shows values. Enable states are left to UpdateControls, which OnDefault therefore calls
  // separately after this.
  ShowAccessNumber(page, settings);
  for (const CheckBox& box : kCheckBoxes) ShowCheckBox(page, context, box.id);
}

// Leaving: a number that is not valid keeps the page with a warning.
int OnValidate(HWND page, const void* context) {
  OEMDEV* settings = Settings(context);
  if (!settings) return 0;
  const std::string number = EditAccessNumber(page);
  // Tested before anything is stored here, so a refused number leaves the switches' fields as they
  // were.
  if (!AccessNumberValid(number)) {
    WCHAR caption[UI_POOL_SLOT_CHARS + 1] = {};
    Ui_GetMessageText(kCaptionSlot, caption, UI_POOL_SLOT_CHARS + 1);
    MessageBoxW(page, AccessNumberWarning().c_str(), caption, MB_OK | MB_ICONWARNING);
    return kAccessNumber;
  }
  StoreAccessNumber(settings, number);
  for (const CheckBox& box : kCheckBoxes) StoreCheckBox(page, context, box.id);
  return 0;
}

// Default: the four fields from the default settings, shown; the sheet is
// not told.
void OnDefault(HWND page, const void* context) {
  OEMDEV* settings = Settings(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  Ui_MoveFocusTo(page, kDefault);
  if (!settings || !defaults) return;
  // The number must be in the settings before OnRefresh shows it: setting the edit's text raises
  // EN_CHANGE, and OnAccessNumberTyped then finds no difference and does not report a change.
  StoreAccessNumber(settings, AccessNumberOf(defaults));
  settings->bAttestation = defaults->bAttestation;
  settings->bDeptAdmin = defaults->bDeptAdmin;
  settings->bEmailNotify = defaults->bEmailNotify;
  OnRefresh(page, context);
  UpdateControls(page, context);
  Prv_InvalidatePane(page);
}

// Typing: the number is stored as it stands; it is checked on leaving.
void OnAccessNumberTyped(HWND page, const void* context) {
  OEMDEV* settings = Settings(context);
  if (!settings) return;
  // Read before the store below overwrites it, since the comparison needs the earlier number.
  const std::string old = AccessNumberOf(settings);
  const std::string typed = EditAccessNumber(page);
  StoreAccessNumber(settings, typed);
  if (typed == old) return;
  Tab_NotifySheetChanged(page, context);
  EasySet_MarkModified(page, settings);
}

INT_PTR OnCommand(HWND page, const void* context, WPARAM wParam, LPARAM) {
  if (!Settings(context)) return 0;
  const int id = LOWORD(wParam);
  // Compares id and notification together, and must stand before the test for clicks, which turns
  // away other notifications.
  if (wParam == MAKEWPARAM(kAccessNumber, EN_CHANGE)) {
    OnAccessNumberTyped(page, context);
    return 1;
  }
  if (HIWORD(wParam) != BN_CLICKED) return 0;
  switch (id) {
    case kAttestation:
    case kDeptAdmin:
    case kEmailNotify: {
      // Not null here, because the three case labels are exactly the ids in kCheckBoxes.
      const CheckBox* box = CheckBoxOf(id);
      Tab_ControlChange change = {};
      change.ControlId = id;
      // Gives the address of the switch's field and its size of one byte.
      change.Fields[0] = {&(Settings(context)->*box->field), 1};
      change.FieldCount = 1;
      change.Store = StoreCheckBox;
      change.Show = ShowCheckBox;
      return Tab_RunControlChange(&kDesc, page, &change);
    }
    case kAttestationSetting:
      Tab_RunPopupButton(&kDesc, page, UiKit_OpenAttestationSetting, TAB_AFTER_POPUP_UPDATE);
      return 1;
    case kDeptSetting:
      Tab_RunPopupButton(&kDesc, page, UiKit_OpenDepartmentSetting, TAB_AFTER_POPUP_UPDATE);
      return 1;
    case kEmailSetting:
      Tab_RunPopupButton(&kDesc, page, UiKit_OpenEmailSetting, TAB_AFTER_POPUP_UPDATE);
      return 1;
    case kDefault:
      OnDefault(page, context);
      return 1;
    case kEasySetSave:
    case kEasySetEdit:
      UpdateControls(page, context);
      return 1;
    case kDriverVersion:
      return 1;
  }
  return 0;
}

constexpr Ui_PageItems kItems = {
    TAB_PAGE_INITIALIZE,
    kHintIcon,
    PRV_SUMMARY_CONTROL,
    kPane,
    true,
    [](const void* context) { return Tab_GetPageToolWnd(context, TAB_KIND_INITIALIZE); },
    nullptr,
    0};

INT_PTR OnDrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  return Ui_DrawPageItem(page, context, item, kItems) ? 1 : 0;
}

const Tab_PageDesc kDesc = [] {
  // Starts zeroed, so a member that is not assigned below stays null or zero.
  Tab_PageDesc desc = {};
  desc.Kind = TAB_KIND_INITIALIZE;
  desc.DisplaySection = "Property_13";
  desc.HelpTable = kHelp;
  desc.HelpContext = 13000;
  desc.LogoNumber = 6;
  desc.DestroyResult = 1;
  desc.NoPermissionIds = kNoPermission;
  desc.OptionalIds = kOptional;
  desc.SetsValidating = TRUE;
  desc.OnInit = OnInit;
  desc.OnCommand = OnCommand;
  desc.OnRefresh = OnRefresh;
  desc.UpdateControls = UpdateControls;
  desc.OnValidate = OnValidate;
  desc.OnDrawItem = OnDrawItem;
  return desc;
}();

}  // namespace

INT_PTR CALLBACK Prc_DocInitializeProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Holds no logic of its own: the page's behaviour is reached through the callbacks and tables in
  // kDesc.
  return Tab_RunPageProc(&kDesc, page, message, wParam, lParam);
}
