/*
 * Runs a dialog that shows the supply levels and states a printer reports over SNMP. On
 * WM_INITDIALOG the page context from lParam goes into DWLP_USER, the controls get their texts and
 * a first query is made; the Refresh button repeats the query with the stored context. A query
 * fills one record per row through functions of the device library, and the record's kind then
 * decides which controls of the row are visible. The library's own dialog hook sees each message
 * first and can take it over.
 */
#include "uiproc/popups/consumables_popup.h"

#include <cstring>
#include <string>

#include "common/crypt/cipher.h"
#include "common/disp_string_catalogue.h"
#include "common/mib_records.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_memory.h"
#include "platform/win_shell.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/startup/startup_loader.h"

namespace {

// The device library's functions are cast to these signatures at the call, so the compiler cannot
// catch a mismatch in the arguments.
typedef INT_PTR (*ModelHook)(UINT dialogId, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             int* handled);
typedef const MibMarkerItem* (*ItemListFn)(void);
typedef int (*ModelCheckFn)(LPCSTR address, LPCSTR community);
typedef int (*SupplyRequestFn)(LPCSTR address, int count, MibMarkerStateRow* rows,
                               LPCSTR community);

// The supply item list ends at the first row of another kind; a list
// without such a row is read no further than this.
constexpr int kMaxSupplyItems = 64;
constexpr size_t kCommunityBytes = 65;

// All four controls of a row share its help id.
const int kRowHelp[TAB_CONSUMABLES_ROWS] = {7150, 7160, 7170, 7180, 7190, 7191,
                                            7192, 7193, 7194, 7195, 7200, 7196};

// Built on the first call and kept. 12 rows of 4 controls give 48 pairs, then come 4 single
// controls and the closing zero pair: 53, the array's size. A further control needs a larger
// array.
const Tab_HelpPair* HelpTable() {
  static const auto table = [] {
    struct Table {
      Tab_HelpPair pairs[TAB_CONSUMABLES_ROWS * 4 + 5];
    } t = {};
    int i = 0;
    for (int n = 1; n <= TAB_CONSUMABLES_ROWS; ++n)
      for (int id : {TAB_CONSUMABLES_LABEL(n), TAB_CONSUMABLES_STATUS(n), TAB_CONSUMABLES_BAR(n),
                     TAB_CONSUMABLES_PERCENT(n)})
        t.pairs[i++] = {id, kRowHelp[n - 1]};
    t.pairs[i++] = {TAB_CONSUMABLES_SHOP, 7240};
    t.pairs[i++] = {TAB_CONSUMABLES_REFRESH, 7250};
    t.pairs[i++] = {UI_HINT_ICON_CONTROL, -1};
    t.pairs[i++] = {UI_HINT_EDIT_CONTROL, -1};
    t.pairs[i] = {0, 0};
    return t;
  }();
  return table.pairs;
}

const Cfg_DispStringRow* CommonStrings() {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Property_0", 0);
  return table ? table->Rows : nullptr;
}

// Null when the library is absent or does not offer the list. FindItem accepts that null and finds
// nothing, so the labels are then set without any indent.
const MibMarkerItem* SupplyItems() {
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  if (!lib || !lib->GET_MrkSupItemList) return nullptr;
  return reinterpret_cast<ItemListFn>(lib->GET_MrkSupItemList)();
}

// A text field of a fixed-size record, up to its first zero.
std::u16string FieldText(const WCHAR* text, size_t capacity) {
  // Bounded by the capacity as well as by a zero, because a text that fills its field has no
  // terminator.
  size_t n = 0;
  while (n < capacity && text[n]) ++n;
  return std::u16string(text, n);
}

// Doubles as the end test of the item list: a new kind must lie between these two values, or the
// list would seem to end at it.
bool IsItemKind(int32_t kind) {
  return kind >= MIB_MARKER_HEADING && kind <= MIB_MARKER_PLAIN;
}

// The supply item named exactly key, null when none.
const MibMarkerItem* FindItem(const MibMarkerItem* items, const char* key) {
  if (!items || !key) return nullptr;
  for (int i = 0; i < kMaxSupplyItems && IsItemKind(items[i].Kind); ++i) {
    // Both lengths must agree before the bytes are compared, so a key that is only the beginning
    // of a name does not match. The name is measured within its field and may fill it without a
    // terminator.
    const size_t n = strnlen(items[i].Name, sizeof items[i].Name);
    if (std::strlen(key) == n && std::memcmp(items[i].Name, key, n) == 0) return &items[i];
  }
  return nullptr;
}

// The text of a status key, compared without regard to case; empty when
// the table has none.
std::u16string StatusText(const char* key) {
  for (const Cfg_DispStringRow* row = Tab_ConsumablesStrings(); row && row->ControlIds[0]; ++row)
    if (lstrcmpiA(row->Key, key) == 0) return FieldText(row->Text, CFG_DISP_TEXT_CHARS);
  return u"";
}

// A state not listed gives null, and ShowRow then clears the status text instead of leaving the
// previous one on screen.
const char* StatusKey(int32_t state) {
  switch (state) {
    case MIB_STATE_EMPTY:
      return "ConsumEmpty";
    case MIB_STATE_NEAR_EMPTY:
      return "ConsumNearEmpty";
    case MIB_STATE_NEAR_FULL:
      return "ConsumNearFull";
    case MIB_STATE_FULL:
      return "ConsumFull";
    case MIB_STATE_READY:
      return "ConsumReady";
    default:
      return nullptr;
  }
}

// Levels, states and headings each set all three value controls, since a refresh may bring another
// kind than the row showed before. A kind not listed leaves the row as it was.
void ShowRow(HWND dialog, int n, const MibMarkerStateRow& entry) {
  const int status = TAB_CONSUMABLES_STATUS(n);
  const int bar = TAB_CONSUMABLES_BAR(n);
  const int percent = TAB_CONSUMABLES_PERCENT(n);
  switch (entry.Kind) {
    case MIB_MARKER_LEVEL: {
      Ui_ShowControl(dialog, status, FALSE);
      Ui_ShowControl(dialog, bar, TRUE);
      Ui_ShowControl(dialog, percent, TRUE);
      // With a range of 0 to 100 the value serves as bar position and as percentage alike: 40
      // fills two fifths of the bar and reads 40%.
      SendDlgItemMessageW(dialog, bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
      SendDlgItemMessageW(dialog, bar, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(entry.Colour));
      SendDlgItemMessageW(dialog, bar, PBM_SETPOS, static_cast<WPARAM>(entry.Value), 0);
      // The longest possible text, -2147483648%, takes 12 characters and the terminator.
      WCHAR text[16] = {};
      wsprintfW(text, u"%d%%", static_cast<int>(entry.Value));
      SetDlgItemTextW(dialog, percent, text);
      break;
    }
    case MIB_MARKER_STATE: {
      Ui_ShowControl(dialog, status, TRUE);
      Ui_ShowControl(dialog, bar, FALSE);
      Ui_ShowControl(dialog, percent, FALSE);
      const char* key = StatusKey(entry.Value);
      SetDlgItemTextW(dialog, status, key ? StatusText(key).c_str() : u"");
      break;
    }
    case MIB_MARKER_HEADING:
      Ui_ShowControl(dialog, status, FALSE);
      Ui_ShowControl(dialog, bar, FALSE);
      Ui_ShowControl(dialog, percent, FALSE);
      break;
    // The one kind that hides the label as well, so nothing of the row remains visible.
    case MIB_MARKER_PLAIN:
      Ui_ShowControl(dialog, TAB_CONSUMABLES_LABEL(n), FALSE);
      Ui_ShowControl(dialog, status, FALSE);
      Ui_ShowControl(dialog, bar, FALSE);
      Ui_ShowControl(dialog, percent, FALSE);
      break;
    default:
      break;
  }
}

// The bytes are read as unsigned; as signed char, characters from 0x80 up would be negative and be
// taken for control characters. The text must be terminated.
bool HasBlankOrControl(LPCSTR text) {
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
    if (*c <= 0x20 || *c == 0x7F) return true;
  return false;
}

bool CaseFreePrefix(const char* text, const char* prefix, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    if (a != prefix[i]) return false;
  }
  return true;
}

}  // namespace

const Cfg_DispStringRow* Tab_ConsumablesStrings(void) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_Consumables", 0);
  return table ? table->Rows : nullptr;
}

void Tab_ConsumablesRelabel(HWND dialog) {
  const MibMarkerItem* items = SupplyItems();
  const Cfg_DispStringRow* rows = Tab_ConsumablesStrings();
  for (int r = 0; rows && rows[r].ControlIds[0]; ++r) {
    const Cfg_DispStringRow& row = rows[r];
    // A row without text leaves its controls with what they already show.
    if (!row.Text[0]) continue;
    std::u16string text = FieldText(row.Text, CFG_DISP_TEXT_CHARS);
    // One byte longer than the field, so that a key filling all of it is still terminated for
    // FindItem.
    char key[CFG_DISP_KEY_BYTES + 1] = {};
    std::memcpy(key, row.Key, CFG_DISP_KEY_BYTES);
    const MibMarkerItem* item = FindItem(items, key);
    if (item && item->Indent) text.insert(0, u"    ");
    // The first row holds the caption. Its control ids are not used as targets, but the first must
    // not be zero, or the loop would end before any row.
    if (r == 0) {
      SetWindowTextW(dialog, text.c_str());
      continue;
    }
    // A zero id ends the row's list, while CFG_DISP_NO_CONTROL only skips one place in it.
    for (int i = 0; i < CFG_DISP_IDS && row.ControlIds[i]; ++i)
      if (row.ControlIds[i] != CFG_DISP_NO_CONTROL)
        SetDlgItemTextW(dialog, row.ControlIds[i], text.c_str());
  }
}

int Tab_ConsumablesRefresh(HWND dialog, const void* context) {
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  const Ui_PageState* state = Ui_GetPageState(context);
  CHAR community[kCommunityBytes] = {};
  Ui_GetSnmpReadCommunity(Ui_GetPrinterHandle(context), community, sizeof community);
  if (!state || !state->szPrinterAddress[0]) return 0;
  // The extra byte keeps the address terminated even when it fills the whole field of the page
  // state.
  CHAR address[UI_PRINTER_ADDRESS_BYTES + 1] = {};
  std::memcpy(address, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES);
  if (!lib || !lib->MIB_IsModelOK || !lib->MIB_MrkSupRequest) return 0;
  if (!reinterpret_cast<ModelCheckFn>(lib->MIB_IsModelOK)(address, community)) {
    WCHAR name[MAX_PATH] = {};
    Ui_GetPrinterName(Ui_GetPrinterHandle(context), name, MAX_PATH);
    MessageBoxW(dialog, u"Printer is not support.", name, MB_ICONWARNING);
    return 1;
  }
  auto* entries = static_cast<MibMarkerStateRow*>(
      LocalAlloc(LPTR, sizeof(MibMarkerStateRow) * TAB_CONSUMABLES_ROWS));
  if (!entries) return 0;
  // Entry n - 1 belongs to row n: the entries are named Consumable1 to Consumable12 before the
  // request, and the answer is read back by the same index.
  for (int n = 1; n <= TAB_CONSUMABLES_ROWS; ++n) {
    const std::string name = "Consumable" + std::to_string(n);
    lstrcpynA(entries[n - 1].ItemName, name.c_str(), sizeof entries[n - 1].ItemName);
  }
  const int asked = reinterpret_cast<SupplyRequestFn>(lib->MIB_MrkSupRequest)(
      address, TAB_CONSUMABLES_ROWS, entries, community);
  if (asked)
    for (int n = 1; n <= TAB_CONSUMABLES_ROWS; ++n) ShowRow(dialog, n, entries[n - 1]);
  LocalFree(entries);
  Crypt_Wipe(community, sizeof community);
  return asked ? 1 : 0;
}

BOOL Tab_IsShopAddress(LPCSTR text) {
  if (!text) return FALSE;
  // Counting stops at 257 characters, enough to know the text is too long. The length test must
  // stay ahead of HasBlankOrControl, which reads up to the terminator.
  const size_t length = strnlen(text, TAB_SHOP_ADDRESS_MAX_CHARS + 1);
  if (length > TAB_SHOP_ADDRESS_MAX_CHARS || HasBlankOrControl(text)) return FALSE;
  for (const char* scheme : {"http://", "https://"}) {
    const size_t n = std::strlen(scheme);
    if (length > n && CaseFreePrefix(text, scheme, n)) return TRUE;
  }
  return FALSE;
}

int Tab_ConsumablesOpenShop(HWND dialog) {
  LPCSTR address = Ui_GetConsumablesShopAddress();
  if (!Tab_IsShopAddress(address)) address = UI_DEFAULT_SHOP_ADDRESS;
  WCHAR wide[TAB_SHOP_ADDRESS_MAX_CHARS + 1] = {};
  // The length -1 converts the terminator too. A result of 0 means the conversion failed, and the
  // built-in address is converted instead.
  if (!MultiByteToWideChar(CP_ACP, 0, address, -1, wide, TAB_SHOP_ADDRESS_MAX_CHARS + 1))
    MultiByteToWideChar(CP_ACP, 0, UI_DEFAULT_SHOP_ADDRESS, -1, wide,
                        TAB_SHOP_ADDRESS_MAX_CHARS + 1);
  Ui_OpenUrl(dialog, wide);
  return 1;
}

INT_PTR CALLBACK Tab_ConsumablesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The hook comes before all handling here, WM_INITDIALOG included. Its handled flag decides, not
  // its result, so a handled message may well return 0.
  if (const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions(); lib && lib->DDProc_DlgProc) {
    int handled = 0;
    const INT_PTR result = reinterpret_cast<ModelHook>(lib->DDProc_DlgProc)(
        TAB_CONSUMABLES_DIALOG, dialog, message, wParam, lParam, &handled);
    if (handled) return result;
  }
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != UI_HINT_ICON_CONTROL) return 0;
      UiKit_DrawHintIcon(dialog, item);
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      return Ui_AnswerContextHelp(message, wParam, lParam, HelpTable());
    case WM_INITDIALOG: {
      // Kept for the Refresh button, whose WM_COMMAND does not carry the context.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      const void* context = reinterpret_cast<const void*>(lParam);
      // The common texts go first, so that the popup's own strings win where both name the same
      // control.
      ReplaceDlgDispStringCmnItem(dialog, CommonStrings(), TAB_CONSUMABLES_DIALOG, 0);
      Tab_ConsumablesRelabel(dialog);
      Tab_ConsumablesRefresh(dialog, context);
      DoConstraints(0, dialog, nullptr, 0, -1, 0);
      // The hint panel stays out of sight while it has nothing.
      DispHintControl(dialog, context, TAB_CONSUMABLES_DIALOG);
      if (GetWindowTextLengthW(GetDlgItem(dialog, UI_HINT_EDIT_CONTROL)) == 0)
        for (int id : {UI_HINT_ICON_CONTROL, UI_HINT_EDIT_CONTROL})
          Ui_ShowControl(dialog, id, FALSE);
      // Disabling matters besides the zero size: an enabled button without any area could still be
      // reached from the keyboard.
      if (!Ui_GetConsumablesShopSwitch()) {
        if (HWND shop = GetDlgItem(dialog, TAB_CONSUMABLES_SHOP)) {
          MoveWindow(shop, 0, 0, 0, 0, FALSE);
          EnableWindow(shop, FALSE);
        }
      }
      return 0;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return 1;
        case TAB_CONSUMABLES_REFRESH:
          Tab_ConsumablesRefresh(
              dialog, reinterpret_cast<const void*>(GetWindowLongPtrW(dialog, DWLP_USER)));
          return 1;
        case TAB_CONSUMABLES_SHOP:
          return Tab_ConsumablesOpenShop(dialog);
      }
      return 0;
  }
  return 0;
}
