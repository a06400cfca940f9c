/*
 * Runs the printer property page for a model's installed options, its trays, the encryption key
 * and the web link, and can fill them from the printer's own answers. Activation goes from
 * Prc_PrnDeviceOptionProc to ConfigureRefresh, which may query the device; other messages reach
 * the handlers through the table kDesc. The handlers share the device-option block and the page
 * state: most write a choice to the block, run the constraint pass, undo the choice on a refusal
 * and redraw from the block. A query must be freed once its answers are applied, and plain copies
 * of keys and passwords held in local buffers are wiped after use.
 */
#include "uiproc/pages/configure_page.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "common/auth/auth_store.h"
#include "common/auth/middle_server.h"
#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/device_address.h"
#include "common/device_options.h"
#include "common/media_type_list.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_prsht.h"
#include "platform/win_spool.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/devcomm/configure_acquisition.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/devcomm/interface_version.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/device_paper_block.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/page_items.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/page_chain.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/media_type_list_view.h"
#include "uiproc/popups/mytab/mytab_services.h"

namespace {

constexpr int kPageId = TAB_PAGE_CONFIGURE;
constexpr int kMaxOptions = DMODE_DEVICE_OPTIONS_MAX;
// Caps the walks over value rows, which otherwise end at the first row with an empty keyword.
constexpr int kMaxValues = 256;
constexpr int kWarningIcon = 32515;
constexpr int kItemHeight = 16;
// The span of szEncryptionKey that is encoded in place, and also the length of the buffers that
// hold the key as text.
constexpr DWORD kKeyBytes = 73;
// Up to 74 bytes of encoded password, followed by its length in two bytes, the low one first.
constexpr DWORD kDriverAccountBytes = 76;
// MessageStr slots of the warning a plug-in host on Windows NT 4.0 gets.
constexpr int kNt4CaptionSlot = 254;
constexpr int kNt4WarningSlot = 255;

const void* ContextOf(HWND page) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER));
}
// Reads one field of the model's configuration. With no configuration loaded it gives 0, so
// callers can test a feature without a null check.
int Switch(int32_t Cfg_DeviceConfig::*field) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? config->*field : 0;
}
HWND ToolWnd(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_CONFIGURE);
}
// PSM_CHANGED goes to the parent because the sheet, not the page, owns the Apply button that it
// enables.
void NotifyChanged(HWND page) {
  SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

// Enables a control unless the page hides it: its own visibility decides,
// not the page's, which is still hidden when it is first refreshed.
void EnableControl(HWND page, int id, BOOL enable) {
  HWND control = GetDlgItem(page, id);
  if (!control) return;
  const bool shown = (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
  EnableWindow(control, enable && shown ? TRUE : FALSE);
}

// ---- the model's device options ----

const Cfg_DeviceOptionRow* Options() {
  return Ui_GetDeviceOptionList();
}
// Counts up to the first row without a keyword and stops at kMaxOptions, the number of entries in
// nOptionValue. An index below this count is therefore valid in both the model's table and the
// block.
int OptionCount() {
  const Cfg_DeviceOptionRow* list = Options();
  int n = 0;
  while (list && n < kMaxOptions && list[n].Keyword[0]) ++n;
  return n;
}
// A row without a value table has 0 values.
int ValueCount(const Cfg_DeviceOptionRow& row) {
  int n = 0;
  while (row.Values && n < kMaxValues && row.Values[n].Head.Keyword[0]) ++n;
  return n;
}
// An option with fewer than two values leaves nothing to choose and gets no line. OpRelayUnit is
// kept off the list by name, whatever values it has.
bool IsListed(const Cfg_DeviceOptionRow& row) {
  return ValueCount(row) > 1 && std::strcmp(row.Keyword, "OpRelayUnit") != 0;
}
// Reads at most capacity characters, so a field filled to its end without a terminator is still
// read correctly.
std::u16string FieldText(const WCHAR* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n]) ++n;
  return std::u16string(text, n);
}
bool StartsWithNoCase(const char* text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return strncasecmp(text, prefix, n) == 0;
}

// The option of the selected line of 1078, -1 when none.
int SelectedOption(HWND page) {
  // A line's number is not its option's index, since options that are not listed are skipped. The
  // index comes from the item data that FillOptionList attached.
  const LRESULT line = Ui_ListGetCurSel(page, TAB_CFG_OPTION_LIST);
  if (line < 0) return -1;
  return static_cast<int>(Ui_ListGetItemData(page, TAB_CFG_OPTION_LIST, static_cast<int>(line)));
}

// Rebuilds the lines as option name, tab and chosen value. The selection is kept by line number,
// which works because the listed options depend on the model's table alone, so the same lines come
// back in the same order. Without keepLine the first line is selected.
void FillOptionList(HWND page, const void* context, bool keepLine) {
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  HWND list = GetDlgItem(page, TAB_CFG_OPTION_LIST);
  if (!list || !block) return;
  const LRESULT line = keepLine ? Ui_ListGetCurSel(page, TAB_CFG_OPTION_LIST) : 0;
  // Drawing is off until the list is complete, so the emptied list does not flash on the screen.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  // Read before the list is emptied, because the reset loses the scroll position.
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  Ui_ListResetContent(page, TAB_CFG_OPTION_LIST);
  const Cfg_DeviceOptionRow* options = Options();
  for (int i = 0; i < OptionCount(); ++i) {
    const Cfg_DeviceOptionRow& row = options[i];
    if (!IsListed(row)) continue;
    std::u16string text = FieldText(row.Text, 48);
    const DWORD value = block->nOptionValue[i];
    // A stored position beyond the option's values shows the name without a value.
    if (value < static_cast<DWORD>(ValueCount(row))) {
      text += u'\t';
      text += FieldText(row.Values[value].Text, 48);
    }
    const LRESULT at = Ui_ListAddString(page, TAB_CFG_OPTION_LIST, text.c_str());
    if (at >= 0) Ui_ListSetItemData(page, TAB_CFG_OPTION_LIST, static_cast<int>(at), i);
  }
  if (line >= 0) Ui_ListSetCurSel(page, TAB_CFG_OPTION_LIST, static_cast<int>(line));
  SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top > 0 ? top : 0), 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void RememberValueSelection(HWND page, const void* context) {
  // OnValueChosen goes back to this position after a refusal, so it has to be noted again whenever
  // the value list or its selection has changed.
  if (Ui_PageState* state = Ui_GetPageState(context))
    state->nConfigureValueSelection =
        static_cast<int32_t>(Ui_ComboGetCurSel(page, TAB_CFG_VALUE_LIST));
}

// Fills the combo for the selected option line, so the option list must be up to date first.
// Without a valid line the combo stays empty.
void FillValueList(HWND page, const void* context) {
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  Ui_ComboResetContent(page, TAB_CFG_VALUE_LIST);
  const int option = SelectedOption(page);
  if (!block || option < 0 || option >= OptionCount()) return;
  const Cfg_DeviceOptionRow& row = Options()[option];
  const int count = ValueCount(row);
  for (int v = 0; v < count; ++v) {
    const std::u16string text = FieldText(row.Values[v].Text, 48);
    const LRESULT at = Ui_ComboAddString(page, TAB_CFG_VALUE_LIST, 0, text.c_str());
    if (at >= 0)
      Ui_ComboSetItemData(page, TAB_CFG_VALUE_LIST, static_cast<int>(at), row.Values[v].Head.Value);
  }
  // nOptionValue holds a position among the option's values, while the items carry the value
  // itself as their data. A position out of range clears the selection.
  const DWORD chosen = block->nOptionValue[option];
  Ui_ComboSetCurSel(page, TAB_CFG_VALUE_LIST,
                    chosen < static_cast<DWORD>(count) ? static_cast<int>(chosen) : -1);
}

// Puts the value column just to the right of the widest option name.
void SetOptionTabStop(HWND page) {
  HWND list = GetDlgItem(page, TAB_CFG_OPTION_LIST);
  if (!list) return;
  HDC dc = GetDC(list);
  int widest = 0;
  const Cfg_DeviceOptionRow* options = Options();
  for (int i = 0; dc && i < OptionCount(); ++i) {
    if (ValueCount(options[i]) <= 1) continue;
    const std::u16string text = FieldText(options[i].Text, 48);
    SIZE size = {};
    if (GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size) &&
        size.cx > widest)
      widest = size.cx;
  }
  if (dc) ReleaseDC(list, dc);
  // The low word is the horizontal base unit in pixels. The floor of 1 keeps the division below
  // from dividing by zero.
  int base = LOWORD(GetDialogBaseUnits());
  if (base < 2) base = 1;
  // List box tab stops count in quarters of the base unit: a widest name of 120 pixels with a base
  // of 8 gives 120 * 4 / 8 + 10 = 70.
  INT stop = widest * 4 / base + 10;
  SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
}

// ---- the Lanternix list ----

const Cfg_TextRow* LanternixRows() {
  return reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows("Lanternix"));
}

// Here the block stores the row's value, not its position as for the options. A stored value that
// no row has leaves the combo without a selection, and ConfigureValidate then holds the page on
// it.
void FillLanternix(HWND page, const void* context) {
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  Ui_ComboResetContent(page, TAB_CFG_LANTERNIX);
  const Cfg_TextRow* rows = LanternixRows();
  for (int r = 0; rows && block && r < kMaxValues && rows[r].Head.Keyword[0]; ++r) {
    const std::u16string text = FieldText(rows[r].Text, 48);
    const LRESULT at = Ui_ComboAddString(page, TAB_CFG_LANTERNIX, 0, text.c_str());
    if (at < 0) continue;
    Ui_ComboSetItemData(page, TAB_CFG_LANTERNIX, static_cast<int>(at), rows[r].Head.Value);
    if (rows[r].Head.Value == block->byWebConnect)
      Ui_ComboSetCurSel(page, TAB_CFG_LANTERNIX, static_cast<int>(at));
  }
}

// ---- the tray list ----

void RebuildTrayList(HWND page, const void* context) {
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  const int rows =
      Pop_FillMediaTypeListView(page, context, TAB_CFG_TRAY_LIST, block ? block->nWeightUnit : 0);
  // The row count is kept in the page state along with the rebuilt list.
  if (Ui_PageState* state = Ui_GetPageState(context)) state->nConfigureTrayRows = rows;
}

// ---- the key ----

// The stored key decoded, at most 20 characters.
std::string StoredKey(const void* context) {
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!block || !block->nEncryptionKeyLen) return "";
  // One byte longer than the encoded field, so a zero follows the text even if it fills the field.
  BYTE buffer[kKeyBytes + 1] = {};
  std::memcpy(buffer, block->szEncryptionKey, kKeyBytes);
  // The stored length is capped at the field's size, so a larger number in the block cannot take
  // the decoding past the copied bytes.
  const DWORD stored = block->nEncryptionKeyLen < kKeyBytes ? block->nEncryptionKeyLen : kKeyBytes;
  const DWORD length =
      Crypt_DecryptSecret(Ui_GetPrinterHandle(context), buffer, stored, sizeof buffer);
  // Cut before the copy is made: a cut copy would leave the whole key in
  // the block it was cut from. The caller wipes the one copy it gets.
  const size_t most = length < TAB_CFG_KEY_CHARS ? length : TAB_CFG_KEY_CHARS;
  std::string key(reinterpret_cast<const char*>(buffer),
                  strnlen(reinterpret_cast<const char*>(buffer), most));
  Crypt_Wipe(buffer, sizeof buffer);
  return key;
}

// The key edit's text in the ANSI code page, at most capacity - 1 bytes.
void GetKeyText(HWND page, CHAR* text, int capacity) {
  WCHAR wide[kKeyBytes] = {};
  GetDlgItemTextW(page, TAB_CFG_KEY_EDIT, wide, static_cast<int>(kKeyBytes));
  // Clearing the buffer and converting into one byte less than it holds leaves a terminating zero
  // in the last place.
  std::memset(text, 0, static_cast<size_t>(capacity));
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text, capacity - 1, nullptr, nullptr);
  Crypt_Wipe(wide, sizeof wide);
}
void SetKeyText(HWND page, const CHAR* text) {
  // The zeroed buffer and the conversion limit, one short of its length, keep the text terminated.
  WCHAR wide[kKeyBytes] = {};
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide, static_cast<int>(kKeyBytes) - 1);
  SetDlgItemTextW(page, TAB_CFG_KEY_EDIT, wide);
  Crypt_Wipe(wide, sizeof wide);
}

// Copies at most 20 characters into a cleared array of 21, so the result is terminated even when
// the source was cut or had no terminator.
void CopyKey(CHAR (&destination)[21], const char* key, size_t length) {
  std::memset(destination, 0, sizeof destination);
  std::memcpy(destination, key, length < 20 ? length : 20);
}

// Step 12: the answered key when the device gave one, else the stored one.
void ShowKey(HWND page, const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state || !Switch(&Cfg_DeviceConfig::EncryptionKey)) return;
  // An answer takes precedence even when its mode has no key to show: the edit is then left as it
  // is, and the stored key is not put there either.
  if (state->bEncAnswerValid) {
    if (state->nEncMode == TAB_ENC_MODE_FACTORY_DEFAULT ||
        state->nEncMode == TAB_ENC_MODE_USER_DEFINED)
      SetKeyText(page, state->szEncKeyAnswer);
    return;
  }
  std::string key = StoredKey(context);
  SetKeyText(page, key.c_str());
  // Destroying a string does not clear its memory, so the decoded key is wiped first.
  Crypt_Wipe(key.data(), key.size());
}

void ShowKeyCheck(HWND page, const void* context) {
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (block && Switch(&Cfg_DeviceConfig::EncryptionKey))
    Ui_ButtonSetCheck(page, TAB_CFG_KEY_CHECK, block->nEncryptionKey ? BST_CHECKED : BST_UNCHECKED);
}

// The key edit's text stored encoded in the block.
void StoreKey(HWND page, const void* context) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!block || !state) return;
  CHAR text[kKeyBytes] = {};
  GetKeyText(page, text, sizeof text);
  // Notes the key being stored, so that OnKeyEdited compares later typing with this one.
  CopyKey(state->szEncKeyShown, text, strnlen(text, TAB_CFG_KEY_CHARS));
  std::memset(block->szEncryptionKey, 0, sizeof block->szEncryptionKey);
  // The plain text is placed in the block and encoded there. An empty text is not encoded and
  // counts as length 0.
  std::memcpy(block->szEncryptionKey, text, sizeof text - 1);
  const DWORD length =
      text[0] ? Crypt_EncryptSecret(Ui_GetPrinterHandle(context), block->szEncryptionKey, kKeyBytes)
              : 0;
  // An empty key, or one that could not be encoded, leaves nothing behind.
  if (!length) std::memset(block->szEncryptionKey, 0, sizeof block->szEncryptionKey);
  // StoredKey decodes this many bytes, so the length must always match what was just written. A
  // length of 0 means there is no key.
  block->nEncryptionKeyLen = static_cast<WORD>(length);
  Crypt_Wipe(text, sizeof text);
}

// ---- enable states ----

void UpdateControls(HWND page, const void* context) {
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!block || !state) return;
  // When the options came from the device by automatic acquisition, the value list is open only if
  // the device interface version comes back as 0. The media type button keeps its state in that
  // case.
  if (block->nAutoAcquisition && state->bOptionsFromDevice) {
    EnableControl(page, TAB_CFG_VALUE_LIST,
                  XAPI_GetDeviceApiVersion(Ui_GetDeviceConfig(), block, Options()) == 0);
  } else {
    EnableControl(page, TAB_CFG_MEDIA_TYPE, TRUE);
    EnableControl(page, TAB_CFG_VALUE_LIST, TRUE);
  }
  // While automatic acquisition is on, a key setting answered by the device cannot be changed
  // here. Otherwise the check box is free, and the edit follows its tick.
  const BOOL keyFree = !(state->bEncAnswerValid && block->nAutoAcquisition);
  EnableControl(page, TAB_CFG_KEY_CHECK, keyFree);
  const BOOL ticked = keyFree && Ui_ButtonGetCheck(page, TAB_CFG_KEY_CHECK) == BST_CHECKED;
  EnableControl(page, TAB_CFG_KEY_EDIT, ticked);
  EnableControl(page, TAB_CFG_START_UP,
                block->byWebConnect != 0 || state->szPrinterAddress[0] != 0);
}

// ---- the device's answers ----

void RefillAfterAnswers(HWND page, const void* context) {
  // The option list comes first because the value list is filled for its selected line. The
  // controls come last, so that they reflect the state after the constraint pass.
  FillOptionList(page, context, true);
  FillValueList(page, context);
  DoConstraints(0, page, ToolWnd(context), 0, SelectedOption(page), 0);
  DispHintControl(page, context, kPageId);
  UpdateControls(page, context);
}

// Step 11: only the address.
void LookUpAddress(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  // Cleared before the lookup, so a failed one leaves the device neither reachable nor marked as
  // silent.
  state->bDeviceReachable = 0;
  state->bOptionsFromDevice = 0;
  state->bDeviceSilent = 0;
  WCHAR name[MAX_PATH] = {};
  Ui_GetPrinterName(Ui_GetPrinterHandle(context), name, MAX_PATH);
  int kind = 0;
  if (Bidi_GetDeviceAddress(1, Cfg_GetDeviceLibModule(), name, Ui_GetDeviceSettings(context), &kind,
                            state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES) != 0)
    return;
  state->nAddressKind = kind;
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  const bool bdc = lib && lib->DDProc_IsEnableBdcLib &&
                   reinterpret_cast<int (*)(void)>(lib->DDProc_IsEnableBdcLib)() != 0;
  // Either an address kind or an enabled BDC library is enough: kind 0 with the library enabled
  // still gives 1.
  state->bDeviceReachable = kind != 0 || bdc ? 1 : 0;
}

// The position of the value list entry whose keyword is text (case
// ignored), -1 when none.
int FindValue(const Cfg_TextRow* rows, const CHAR* text, size_t width) {
  // The answer field may fill its whole width without a terminator, so at most 64 bytes go into a
  // zeroed buffer of 65. An empty text matches nothing, and of several equal keywords the first
  // row wins.
  CHAR key[65] = {};
  std::memcpy(key, text, width < 64 ? width : 64);
  if (!rows || !key[0]) return -1;
  for (int r = 0; r < kMaxValues && rows[r].Head.Keyword[0]; ++r)
    if (strcasecmp(rows[r].Head.Keyword, key) == 0) return r;
  return -1;
}

// One answered keyword of a tray: the value of the model's media list row
// that it names goes into field; an empty keyword takes the default
// settings' value instead; a keyword the list does not know leaves it.
template <typename Field>
void StoreTrayAnswer(const Cfg_TextRow* rows, const CHAR (&keyword)[32], Field& field,
                     const Field* fallback) {
  if (!keyword[0]) {
    if (fallback) field = *fallback;
    return;
  }
  const int at = FindValue(rows, keyword, sizeof keyword);
  if (at >= 0) field = static_cast<Field>(rows[at].Head.Value);
}

// The custom papers the device has registered become the library's register,
// each tray's paper noted with its tray number (from 1). Unless the papers
// wait for Apply, the register is written at once and the device's papers
// are put behind the user's in the printer's custom-paper record.
void TakeDevicePapers(const void* context, const Tab_DevOptionQuery* query) {
  Ui_PageState* state = Ui_GetPageState(context);
  HANDLE printer = Ui_GetPrinterHandle(context);
  if (!state) return;
  // One byte longer than the stored address, so the copy is terminated even if the field is full.
  CHAR address[UI_PRINTER_ADDRESS_BYTES + 1] = {};
  std::memcpy(address, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES);
  CHAR community[65] = {};
  Ui_GetSnmpReadCommunity(printer, community, sizeof community);
  const int answered = Ui_AskDevicePapers(address, community);
  Crypt_Wipe(community, sizeof community);
  // Without an answer the trays' papers are not noted and nothing is written.
  if (!answered) return;
  for (DWORD n = 0; query->pTrays && n < query->nTrays; ++n) {
    // Cut as the register keeps its names.
    CHAR name[CFG_DEVICE_PAPER_NAME_SIZE] = {};
    std::memcpy(name, query->pTrays[n].CustomPaper, sizeof name - 1);
    Ui_CustomPaperAddId(static_cast<int>(n) + 1, name);
  }
  // While the papers wait, the register changes in memory only; ConfigureApply writes it later.
  if (state->bCustomPaperPending) return;
  Ui_WriteCustomPaperData(printer);
  // The record is read back first, so that the user's own papers are in the copy when it is
  // written again.
  Cfg_ReadCustomPaperData(printer, &state->CustomPaperCopy);
  Cfg_AddDevicePapersToCustomData(Ui_GetDeviceConfig(), &state->CustomPaperCopy,
                                  Ui_GetCustomPaperBlock());
  Cfg_WriteCustomPaperData(printer, &state->CustomPaperCopy);
}

}  // namespace

// Carries the tray answers into the block's tray rows, matching rows by position. The custom
// papers are handled before the test for tray rows, so they are taken even when the query brought
// none.
void Tab_ApplyTrayAnswers(HWND page, const void* context, const Tab_DevOptionQuery* query,
                          BOOL customPapers) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!page || !block || !query) return;
  if (customPapers && Switch(&Cfg_DeviceConfig::SetCustomPaper_Device))
    TakeDevicePapers(context, query);
  if (!query->pTrays) return;
  const Cfg_MediaTypeList* lists = Cfg_GetMediaTypeList();
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // An empty answer falls back on these values. Without defaults the tray keeps what it had.
  const DMode_DeviceOptionBlock* defaults = Ui_LoadDefaultDevOptions(context);
  const int mediaDialog = Switch(&Cfg_DeviceConfig::Dlg_MediaType);
  auto list = [&](int slot) { return lists ? lists->Lists[slot] : nullptr; };
  // Trays beyond the rows of the block are ignored.
  for (DWORD n = 0; n < query->nTrays && n < DMODE_TRAY_ROWS; ++n) {
    const Tab_TrayQueryRow& row = query->pTrays[n];
    DMode_TrayInfo& info = block->TrayRows[n].TrayInfo;
    const DMode_TrayInfo* fallback = defaults ? &defaults->TrayRows[n].TrayInfo : nullptr;
    auto from = [&](auto member) { return fallback ? &(fallback->*member) : nullptr; };
    StoreTrayAnswer(list(CFG_MTL_SIZES), row.PaperSize, info.nPaperSize,
                    from(&DMode_TrayInfo::nPaperSize));
    StoreTrayAnswer(list(CFG_MTL_ORIENTATIONS), row.Feed, info.nFeed, from(&DMode_TrayInfo::nFeed));
    StoreTrayAnswer(list(CFG_MTL_TYPES), row.MediaType, info.nMediaType,
                    from(&DMode_TrayInfo::nMediaType));
    // The kind of media dialog decides which answers count. Kinds 1 and 4 take the weight, and
    // every kind but 3 takes colour and punching, so kind 0 has colour but no weight.
    if (mediaDialog == 1 || mediaDialog == 4)
      StoreTrayAnswer(list(CFG_MTL_WEIGHTS), row.Weight, info.nWeight,
                      from(&DMode_TrayInfo::nWeight));
    if (mediaDialog != 3) {
      StoreTrayAnswer(list(CFG_MTL_COLORS), row.Colour, info.nColor, from(&DMode_TrayInfo::nColor));
      StoreTrayAnswer(list(CFG_MTL_PREPUNCHED), row.Punched, info.byPunched,
                      from(&DMode_TrayInfo::byPunched));
    }
    // Models with paper profiles take the profile and its name, and the others take the tray's
    // paper name. Each name is copied as a whole field and then ended by force in its last place.
    if (Switch(&Cfg_DeviceConfig::MediaPaperProfile)) {
      info.nPaperProfile = row.PaperProfile;
      std::memcpy(info.szPaperProfileName, row.ProfileName, sizeof info.szPaperProfileName);
      info.szPaperProfileName[127] = 0;
    } else {
      std::memcpy(info.szTrayName, row.PaperName, sizeof info.szTrayName);
      info.szTrayName[127] = 0;
    }
    if (Switch(&Cfg_DeviceConfig::Dlg_DefaultMediaType) == 2) {
      // The keyword is looked up in the model's weight units, and the value of the row it names is
      // stored. An unknown keyword leaves the field alone.
      const int at = FindValue(config ? config->WeightUnitDoc : nullptr, row.WeightUnit,
                               sizeof row.WeightUnit);
      if (config && at >= 0)
        info.byDefMediaType = static_cast<BYTE>(config->WeightUnitDoc[at].Head.Value);
    }
  }
}

namespace {

// What the acquisition brought: trays (the device's custom papers when the
// model takes them automatically), then options and the encryption setting.
void ApplyAllAnswers(HWND page, const void* context, const Tab_DevOptionQuery* query) {
  Tab_ApplyTrayAnswers(page, context, query, Switch(&Cfg_DeviceConfig::AutoAcquireCustomPaper));
  RebuildTrayList(page, context);
  Tab_ApplyOptionAnswers(page, context, query);
  Tab_ApplyEncryptionAnswer(page, context, query);
}

// Asks the printer; when it was asked (its address and the device library
// are known) and did not answer, the page state says so for the hint.
bool Acquire(HWND page, const void* context, Tab_DevOptionQuery* query) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return false;
  // Cleared before the attempt. A query that could not be set up is a failure too, but the printer
  // was not asked then, so it is not marked as silent.
  state->bDeviceSilent = 0;
  if (!Tab_InitDevOptionQuery(query, Ui_GetDeviceSettings(context))) return false;
  const bool answered =
      Bidi_AcquireFromOptionTab(page, Ui_GetPrinterHandle(context), state->pAnswerCache,
                                Ui_GetDeviceSettings(context), Ui_GetPrivateDevMode(context), state,
                                query) != 0;
  if (!answered && state->szPrinterAddress[0] && Cfg_GetDeviceLibFunctions())
    state->bDeviceSilent = 1;
  return answered;
}

// ---- the handlers ----

void PostFocusToTabs(HWND page) {
  // Posted rather than sent, so the focus moves after the current activation has been handled. The
  // last argument of 1 says that the other one is a window handle.
  HWND sheet = GetParent(page);
  if (HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)))
    PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
}

// Declared ahead because ConfigureRefresh passes the descriptor on, while the descriptor itself
// needs the handlers defined below.
extern const Tab_PageDesc kDesc;

// Runs on each activation of the page. It asks the device or only looks up its address, then
// refills the controls from the block, so that a failed query still leaves a complete page.
INT_PTR ConfigureRefresh(HWND page) {
  const void* context = ContextOf(page);
  Ui_PageState* state = Ui_GetPageState(context);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!context || !state || !block) return 0;
  PostFocusToTabs(page);
  Prv_LoadPrinterAddress(page, context);
  Tab_DevOptionQuery query = {};
  // Works once: the flag suppresses a single query and is cleared as it is used.
  if (state->bSkipAcquisition) {
    state->bSkipAcquisition = 0;
  } else {
    state->bOptionAnswer = 1;
    state->bEncAnswerValid = 0;
    if (block->nAutoAcquisition) {
      if (Acquire(page, context, &query)) {
        // Cleared before the answers are applied, because TakeDevicePapers writes to the printer
        // at once only while nothing is waiting for Apply.
        state->bCustomPaperPending = 0;
        ApplyAllAnswers(page, context, &query);
      }
    } else {
      // Without automatic acquisition the device's options are not asked for, but its address is
      // still needed for the web page button.
      LookUpAddress(context);
    }
  }
  FillOptionList(page, context, true);
  FillValueList(page, context);
  DoConstraints(0, page, ToolWnd(context), 0, SelectedOption(page), 0);
  DispHintControl(page, context, kPageId);
  // The copy for comparison must be in place before ShowKey writes the edit. Setting an edit's
  // text can send EN_UPDATE, and OnKeyEdited would then find a difference from the old copy and
  // mark the sheet as changed.
  std::string stored = StoredKey(context);
  CopyKey(state->szEncKeyShown, stored.data(), stored.size());
  Crypt_Wipe(stored.data(), stored.size());
  ShowKeyCheck(page, context);
  ShowKey(page, context);
  FillLanternix(page, context);
  RebuildTrayList(page, context);
  UpdateControls(page, context);
  RememberValueSelection(page, context);
  // The starting point for ConfigureApply, which resets the authentication records only if this
  // setting has changed since.
  state->bConfigureInterSV =
      Cfg_IsDeviceOptionValue(block, Options(), "DevUserAuthentication", "DevUserAuthentic_InterSV")
          ? 1
          : 0;
  Tab_InstallListTips(&kDesc, page, context);
  // Also reached when no query was made; the structure is then still all zeros.
  Tab_FreeDevOptionQuery(&query);
  return 0;
}

INT_PTR OnLineSelected(HWND page, const void* context) {
  // With no line selected there is nothing to refill, and the message counts as not handled.
  const int option = SelectedOption(page);
  if (option < 0) return 0;
  DoConstraints(0, page, ToolWnd(context), TAB_CFG_OPTION_LIST, option, 0);
  DispHintControl(page, context, kPageId);
  FillValueList(page, context);
  RememberValueSelection(page, context);
  UpdateControls(page, context);
  return 1;
}

// The first value of an option whose keyword begins with prefix (case
// ignored), -1 when none.
int FirstValueWith(const Cfg_DeviceOptionRow& row, const char* prefix) {
  // Gives a position, which is what nOptionValue stores.
  for (int v = 0; v < ValueCount(row); ++v)
    if (StartsWithNoCase(row.Values[v].Head.Keyword, prefix)) return v;
  return -1;
}

// Whether an option is the option of one numbered tray ("OpInTray3"), not
// another option whose name begins alike ("OpInTrayUnit").
bool IsNumberedTrayOption(const Cfg_DeviceOptionRow& row) {
  // "OpInTray" has eight letters, so index 8 is the character after it. It is read only once the
  // prefix has matched, which guarantees that at least the terminator is there.
  return StartsWithNoCase(row.Keyword, "OpInTray") && row.Keyword[8] >= '0' &&
         row.Keyword[8] <= '9';
}

// The trays follow a changed tray option: enabling tray m enables the
// trays before it, anything else disables the trays after it.
void CascadeTrayOptions(DMode_DeviceOptionBlock* block, int option, int value) {
  // Enabling tray 4 sets trays 2 and 3 to their first "Ena" value. Disabling tray 2 sets trays 3
  // and 4 to their first "Dis" value.
  const Cfg_DeviceOptionRow* options = Options();
  const Cfg_DeviceOptionRow& changed = options[option];
  // The number follows the eight letters of the prefix, so "OpInTray3" gives 3.
  const int m = std::atoi(changed.Keyword + 8);
  const bool enable = StartsWithNoCase(changed.Values[value].Head.Keyword, "Ena");
  for (int k = 0; k < OptionCount(); ++k) {
    if (k == option || !IsNumberedTrayOption(options[k])) continue;
    const int n = std::atoi(options[k].Keyword + 8);
    int to = -1;
    if (enable && n < m) to = FirstValueWith(options[k], "Ena");
    if (!enable && n > m) to = FirstValueWith(options[k], "Dis");
    // A tray option with no value of the wanted kind keeps its setting.
    if (to >= 0) block->nOptionValue[k] = static_cast<DWORD>(to);
  }
}

// Stores the chosen value, lets the numbered trays follow it, and has the constraint pass judge
// the result as a whole.
INT_PTR OnValueChosen(HWND page, const void* context) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  const int option = SelectedOption(page);
  if (!block || !state || option < 0 || option >= OptionCount()) return 1;
  const Cfg_DeviceOptionRow& row = Options()[option];
  // All options are saved, not just the changed one, because the cascade can alter several trays
  // and a refusal must undo them together.
  DWORD saved[DMODE_DEVICE_OPTIONS_MAX];
  std::memcpy(saved, block->nOptionValue, sizeof saved);
  const LRESULT sel = Ui_ComboGetCurSel(page, TAB_CFG_VALUE_LIST);
  const LRESULT data =
      sel >= 0 ? Ui_ComboGetItemData(page, TAB_CFG_VALUE_LIST, static_cast<int>(sel)) : -1;
  int chosen = -1;
  // Turns the item's value back into a position. The loop runs to the end, so the last of several
  // equal values wins.
  for (int v = 0; v < ValueCount(row); ++v)
    if (row.Values[v].Head.Value == data) chosen = v;
  if (chosen >= 0) {
    block->nOptionValue[option] = static_cast<DWORD>(chosen);
    if (IsNumberedTrayOption(row)) CascadeTrayOptions(block, option, chosen);
  }
  const int32_t result = DoConstraints(0, page, ToolWnd(context), TAB_CFG_VALUE_LIST, option, 0);
  if (Tab_IsRefusal(result)) {
    std::memcpy(block->nOptionValue, saved, sizeof saved);
    // The list already shows the refused choice, so it returns to the position noted before this
    // one was made.
    Ui_ComboSetCurSel(page, TAB_CFG_VALUE_LIST, state->nConfigureValueSelection);
  }
  DispHintControl(page, context, kPageId);
  // The whole list is rebuilt because the cascade may have changed the value shown on other lines
  // as well.
  FillOptionList(page, context, true);
  RememberValueSelection(page, context);
  RebuildTrayList(page, context);
  NotifyChanged(page);
  Prv_InvalidatePane(page);
  return 1;
}

INT_PTR OnKeyCheck(HWND page, const void* context) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!block) return 1;
  // Kept for a refusal, and compared at the end so that a choice that was undone does not mark the
  // sheet as changed.
  const SHORT old = block->nEncryptionKey;
  if (Switch(&Cfg_DeviceConfig::EncryptionKey))
    block->nEncryptionKey = Ui_ButtonGetCheck(page, TAB_CFG_KEY_CHECK) == BST_CHECKED ? 1 : 0;
  const int32_t result = DoConstraints(0, page, nullptr, TAB_CFG_KEY_CHECK, -1, 0);
  if (Tab_IsRefusal(result)) {
    block->nEncryptionKey = old;
    ShowKeyCheck(page, context);
  }
  DispHintControl(page, context, kPageId);
  if (block->nEncryptionKey != old) NotifyChanged(page);
  UpdateControls(page, context);
  return 1;
}

INT_PTR OnKeyEdited(HWND page, const void* context) {
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!block || !state) return 1;
  // Without automatic acquisition, typing discards the key the device answered, and ShowKey goes
  // back to the stored one.
  if (!block->nAutoAcquisition) state->bEncAnswerValid = 0;
  if (!UiKit_OnEditFieldUpdate(page, context, TAB_CFG_KEY_EDIT, TRUE, 0, 0, TAB_CFG_KEY_CHARS))
    return 1;
  CHAR text[kKeyBytes] = {};
  GetKeyText(page, text, sizeof text);
  // Compares with the key last loaded or stored, so text that matches it does not enable Apply.
  if (std::strncmp(text, state->szEncKeyShown, sizeof state->szEncKeyShown) != 0)
    NotifyChanged(page);
  Crypt_Wipe(text, sizeof text);
  return 1;
}

INT_PTR OnLanternix(HWND page, const void* context) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!block) return 1;
  // Same pattern as the key check box: the old value serves both to undo a refusal and to tell
  // whether anything changed in the end.
  const BYTE old = block->byWebConnect;
  const LRESULT sel = Ui_ComboGetCurSel(page, TAB_CFG_LANTERNIX);
  if (sel >= 0)
    block->byWebConnect =
        static_cast<BYTE>(Ui_ComboGetItemData(page, TAB_CFG_LANTERNIX, static_cast<int>(sel)));
  const int32_t result = DoConstraints(0, page, ToolWnd(context), TAB_CFG_LANTERNIX, -1, 0);
  if (Tab_IsRefusal(result)) {
    block->byWebConnect = old;
    // Refilling selects the row of the restored value again.
    FillLanternix(page, context);
  }
  DispHintControl(page, context, kPageId);
  if (block->byWebConnect != old) NotifyChanged(page);
  UpdateControls(page, context);
  return 1;
}

INT_PTR OpenDevicePage(HWND page, const void* context, bool always) {
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  const Ui_PageState* state = Ui_GetPageState(context);
  // The ordinary button does nothing while byWebConnect is set. The other one passes always and
  // goes past that test.
  if (!block || !state || (!always && block->byWebConnect)) return 1;
  CHAR address[UI_PRINTER_ADDRESS_BYTES + 1] = {};
  std::memcpy(address, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES);
  // Only an IPv6 literal is bracketed (its zone index dropped); an address
  // that is no host name or IP literal opens nothing.
  WCHAR url[UI_PRINTER_ADDRESS_BYTES + 16] = {};
  if (Prv_BuildPrinterWebAddress(address, url, static_cast<int>(std::size(url))))
    Ui_OpenUrl(page, url);
  return 1;
}

// Asks the user, then the printer, and applies the answers like an activation does, except that
// new custom papers wait for Apply.
INT_PTR OnRefresh(HWND page, const void* context) {
  if (Ui_MessageBoxPool(page, 8, 155, 0, MB_ICONQUESTION | MB_YESNO, 0, 0) == IDNO) return 1;
  Ui_PageState* state = Ui_GetPageState(context);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!state || !block) return 0;
  Tab_DevOptionQuery query = {};
  int keptOld = 0, reset = 0, authChanged = 0;
  // If the acquisition reports through keptOld that the old settings were kept, no answers are
  // applied. The tray flags and the tray list below are renewed in either case.
  if (Tab_InitDevOptionQuery(&query, block) &&
      Bidi_AcquireDeviceSettings(page, Ui_GetPrinterHandle(context), state->pAnswerCache, block,
                                 Ui_GetPrivateDevMode(context), state, &query, &keptOld, &reset,
                                 &authChanged) &&
      !keptOld) {
    if (reset || authChanged) NotifyChanged(page);
    Tab_ApplyOptionAnswers(page, context, &query);
    // Cleared so that the test after the call sees only a key setting that this query brought.
    state->bEncAnswerValid = 0;
    Tab_ApplyEncryptionAnswer(page, context, &query);
    if (state->bEncAnswerValid) {
      ShowKeyCheck(page, context);
      ShowKey(page, context);
    }
    const int option = SelectedOption(page);
    if (option >= 0) DoConstraints(0, page, ToolWnd(context), TAB_CFG_OPTION_LIST, option, 0);
    UpdateControls(page, context);
    // Set before the tray answers are applied, so that TakeDevicePapers stops short of writing and
    // leaves it to ConfigureApply. Set afterwards, it would come too late to hold the write back.
    if (Switch(&Cfg_DeviceConfig::SetCustomPaper_Device)) state->bCustomPaperPending = 1;
    Tab_ApplyTrayAnswers(page, context, &query, TRUE);
    if (Switch(&Cfg_DeviceConfig::SetCustomPaper_Device) && state->bCustomPaperPending)
      NotifyChanged(page);
  }
  Prv_InvalidatePane(page);
  // Recomputed for every tray row, because the answers may have filled or emptied the names.
  for (int n = 0; n < DMODE_TRAY_ROWS; ++n)
    block->nTrayNameEmpty[n] = block->TrayRows[n].TrayInfo.szTrayName[0] == 0 ? 1 : 0;
  RebuildTrayList(page, context);
  Tab_FreeDevOptionQuery(&query);
  return 0;
}

INT_PTR OnAcquisitionSetting(HWND page, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!state || !block) return 1;
  const SHORT autoAcquisition = block->nAutoAcquisition;
  const BYTE fixed = block->byFixedAddress;
  // Snapshots from before the popup, which edits the block and the page state directly. Comparing
  // them afterwards is how a real change is told from a plain OK.
  WCHAR address[64] = {}, password[73] = {}, community[65] = {};
  // Copies 63 of the 64 characters, and the comparison below covers the same 63.
  std::memcpy(address, block->szFixedAddress, 63 * sizeof(WCHAR));
  std::memcpy(password, state->szDrvAccountPassword, sizeof password);
  std::memcpy(community, state->szReadCommunity, sizeof community);
  const INT_PTR result = UiKit_OpenAcquisitionSetting(page, reinterpret_cast<LPARAM>(context));
  const bool passwordChanged =
      std::memcmp(password, state->szDrvAccountPassword, sizeof password) != 0;
  const bool unchanged =
      autoAcquisition == block->nAutoAcquisition && fixed == block->byFixedAddress &&
      std::memcmp(address, block->szFixedAddress, 63 * sizeof(WCHAR)) == 0 && !passwordChanged &&
      std::memcmp(community, state->szReadCommunity, sizeof community) == 0;
  // Wiped right after the last comparison, ahead of the returns, so that no path leaves them
  // behind.
  Crypt_Wipe(password, sizeof password);
  Crypt_Wipe(community, sizeof community);
  if (result != 1 || unchanged) return 1;
  // Tells ConfigureApply to encode and write the new account password.
  if (passwordChanged) state->bDrvAccountEdited = 1;
  NotifyChanged(page);
  // The popup may have changed the address, so it is loaded again before the device is asked.
  Prv_LoadPrinterAddress(page, context);
  Tab_DevOptionQuery query = {};
  if (block->nAutoAcquisition) {
    if (Acquire(page, context, &query)) {
      // When the model takes custom papers automatically, nothing may be pending, or
      // TakeDevicePapers would update the register without writing it to the printer.
      if (Switch(&Cfg_DeviceConfig::SetCustomPaper_Device) &&
          Switch(&Cfg_DeviceConfig::AutoAcquireCustomPaper))
        state->bCustomPaperPending = 0;
      ApplyAllAnswers(page, context, &query);
      if (state->bEncAnswerValid) {
        ShowKeyCheck(page, context);
        ShowKey(page, context);
      }
    }
  } else {
    // The same state as an activation without automatic acquisition: no key answer counts, and
    // only the address is looked up.
    state->bOptionAnswer = 1;
    state->bEncAnswerValid = 0;
    LookUpAddress(context);
  }
  DoConstraints(0, page, ToolWnd(context), TAB_CFG_REFRESH, -1, 0);
  DispHintControl(page, context, kPageId);
  UpdateControls(page, context);
  Prv_InvalidatePane(page);
  Tab_FreeDevOptionQuery(&query);
  return 1;
}

INT_PTR ConfigureCommand(HWND page, const void* context, WPARAM wParam, LPARAM) {
  // The low word is the control and the high word its notification. The lists, the key controls
  // and the web link combo react to one notification each and answer 0 to the rest, which leaves
  // those unhandled.
  switch (LOWORD(wParam)) {
    case TAB_CFG_OPTION_LIST:
      return HIWORD(wParam) == LBN_SELCHANGE ? OnLineSelected(page, context) : 0;
    case TAB_CFG_VALUE_LIST:
      return HIWORD(wParam) == CBN_SELENDOK ? OnValueChosen(page, context) : 0;
    case TAB_CFG_KEY_CHECK:
      return HIWORD(wParam) == BN_CLICKED ? OnKeyCheck(page, context) : 0;
    case TAB_CFG_KEY_EDIT:
      return HIWORD(wParam) == EN_UPDATE ? OnKeyEdited(page, context) : 0;
    case TAB_CFG_LANTERNIX:
      return HIWORD(wParam) == CBN_SELENDOK ? OnLanternix(page, context) : 0;
    case TAB_CFG_START_UP:
      return OpenDevicePage(page, context, false);
    case TAB_CFG_START_UP_ANY:
      return OpenDevicePage(page, context, true);
    case TAB_CFG_CONSUMABLES:
      UiKit_OpenConsumables(page, reinterpret_cast<LPARAM>(context));
      return 1;
    case TAB_CFG_MEDIA_TYPE:
      RebuildTrayList(page, context);
      return 1;
    case TAB_CFG_REFRESH:
      return OnRefresh(page, context);
    case TAB_CFG_ACQUISITION:
      return OnAcquisitionSetting(page, context);
  }
  return 0;
}

// The tray list repaints whole rows: what needs painting is widened to the
// full width before the list paints.
LRESULT CALLBACK Tab_ConfigureListPaintProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  // The context hangs on the page, so it is reached through the list's parent.
  const Ui_PageState* state = Ui_GetPageState(ContextOf(GetParent(list)));
  WNDPROC old = state ? state->pConfigureTrayListProc : nullptr;
  // BeginPaint and EndPaint validate the narrow region, while the widened rectangle is marked anew
  // in between. It is still waiting when the list's own procedure gets this same message: in a
  // list 300 wide, a strip from 40 to 90 is repainted from 0 to 300 at the same height.
  if (message == WM_PAINT) {
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(list, &paint);
    RECT clip = {}, client = {};
    if (dc) GetClipBox(dc, &clip);
    GetClientRect(list, &client);
    clip.left = client.left;
    clip.right = client.right;
    InvalidateRect(list, &clip, FALSE);
    EndPaint(list, &paint);
  }
  return old ? CallWindowProcW(old, list, message, wParam, lParam)
             : DefWindowProcW(list, message, wParam, lParam);
}

void ConfigureInit(HWND page, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  state->bSkipAcquisition = 0;
  // The list's own procedure is kept because Tab_ConfigureListPaintProc passes messages on to it
  // and ConfigureDestroy puts it back.
  if (HWND list = GetDlgItem(page, TAB_CFG_TRAY_LIST))
    state->pConfigureTrayListProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Tab_ConfigureListPaintProc)));
  SetOptionTabStop(page);
  UiKit_LimitEditFieldText(page, context, TAB_CFG_KEY_EDIT, TAB_CFG_KEY_CHARS);
  FillOptionList(page, context, false);
  Ui_ListSetCurSel(page, TAB_CFG_OPTION_LIST, 0);
  const bool nt4 = Ui_GetWindowsVersionCode() == UI_WINDOWS_NT4;
  if (nt4 && !Ui_IsNativeSession(context))
    Ui_MessageBoxPool(page, kNt4CaptionSlot, kNt4WarningSlot, 0, MB_ICONWARNING, 0, 0);
  // The register is read before the tray list is built below.
  if (Switch(&Cfg_DeviceConfig::SetCustomPaper_Device))
    Ui_ReadCustomPaperData(Ui_GetPrinterHandle(context), Ui_GetCustomPaperBlock());
  state->bCustomPaperPending = 0;
  RebuildTrayList(page, context);
  // Controls of a feature the model lacks are hidden. EnableControl reads that and keeps them
  // disabled whatever UpdateControls asks for.
  if (!Switch(&Cfg_DeviceConfig::MediaTypeInfo))
    for (int id : {TAB_CFG_TRAY_GROUP, TAB_CFG_TRAY_LIST, TAB_CFG_MEDIA_TYPE})
      Ui_ShowControl(page, id, FALSE);
  if (!Switch(&Cfg_DeviceConfig::EncryptionKey))
    for (int id : {TAB_CFG_KEY_CHECK, TAB_CFG_KEY_EDIT}) Ui_ShowControl(page, id, FALSE);
  if (nt4)
    SendDlgItemMessageW(page, TAB_CFG_OPTION_LIST, WM_SETFONT,
                        reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  // Gives the Acquisition Setting popup its current community. The field is cleared first, and at
  // most 64 characters are converted into it.
  CHAR community[65] = {};
  Ui_GetSnmpReadCommunity(Ui_GetPrinterHandle(context), community, sizeof community);
  std::memset(state->szReadCommunity, 0, sizeof state->szReadCommunity);
  MultiByteToWideChar(1252, 0, community, -1, state->szReadCommunity, 64);
  Crypt_Wipe(community, sizeof community);
}

// Called when the page is to be left. It answers 0 to allow that, or the id of the control that
// needs attention.
int ConfigureValidate(HWND page, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!state || !block) return 0;
  if (!Ui_GetSessionReadyFlag(context)) Ui_PushOptionsToHost(context);
  // The address is dropped here, and the next activation loads it again through
  // Prv_LoadPrinterAddress.
  std::memset(state->szPrinterAddress, 0, sizeof state->szPrinterAddress);
  state->bSkipAcquisition = 0;
  const LRESULT sel = Ui_ComboGetCurSel(page, TAB_CFG_LANTERNIX);
  if (sel < 0) return TAB_CFG_LANTERNIX;
  block->byWebConnect =
      static_cast<BYTE>(Ui_ComboGetItemData(page, TAB_CFG_LANTERNIX, static_cast<int>(sel)));
  if (Switch(&Cfg_DeviceConfig::EncryptionKey)) {
    // The key is checked only while it is in use, but it is stored either way, so unticking the
    // box does not lose it.
    if (block->nEncryptionKey &&
        !UiKit_CheckEditField(page, context, TAB_CFG_KEY_EDIT, TRUE, 0, 0, TAB_CFG_KEY_CHARS))
      return TAB_CFG_KEY_EDIT;
    StoreKey(page, context);
  }
  return 0;
}

// Translates the chosen user authentication option into the code written for it. If none of the
// four values is chosen the code is 0.
BYTE AuthTypeOf(const DMode_DeviceOptionBlock* block) {
  struct Row {
    const char* value;
    BYTE code;
  };
  static const Row kRows[] = {{"DevUserAuthentic_Dis", 1},
                              {"DevUserAuthentic_Engin", 3},
                              {"DevUserAuthentic_GeneralSV", 2},
                              {"DevUserAuthentic_InterSV", 4}};
  for (const Row& row : kRows)
    if (Cfg_IsDeviceOptionValue(block, Options(), "DevUserAuthentication", row.value))
      return row.code;
  return 0;
}

// The driver's web-service account as the Acquisition Setting popup left
// it, encoded into the 76-byte record; a cleared password is written
// cleared.
void WriteDriverAccount(const void* context, Ui_PageState* state) {
  HANDLE printer = Ui_GetPrinterHandle(context);
  BYTE record[kDriverAccountBytes] = {};
  BYTE text[kDriverAccountBytes] = {};
  // At most 73 bytes are converted, and the byte at 72 is then set to zero so that the text ends
  // there even if it filled the space.
  WideCharToMultiByte(1252, 0, state->szDrvAccountPassword, -1, reinterpret_cast<LPSTR>(text), 73,
                      nullptr, nullptr);
  text[72] = 0;
  const DWORD length = text[0] ? Crypt_EncryptSecret(printer, text, 74) : 0;
  // The length goes into bytes 74 and 75, the low one first: a length of 74 is written as 0x4A and
  // 0x00. An empty password or a failed encoding leaves the record all zeros.
  if (length && length <= kDriverAccountBytes - 2) {
    std::memcpy(record, text, length);
    record[kDriverAccountBytes - 2] = static_cast<BYTE>(length & 0xFF);
    record[kDriverAccountBytes - 1] = static_cast<BYTE>(length >> 8);
  }
  // The page state keeps the same bytes that go to the printer.
  std::memcpy(state->DrvAccountEncoded, record, sizeof record);
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"CrossAPIDrvUserPass"), REG_BINARY, record,
                  sizeof record);
  Crypt_Wipe(text, sizeof text);
  state->bDrvAccountEdited = 0;
}

// Writes what the page has kept back until now: the key, the authentication type, waiting custom
// papers and an edited account password. The flags of the last two are cleared once written, so a
// second Apply does not write them again.
void ConfigureApply(HWND page, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!state || !block) return;
  if (Switch(&Cfg_DeviceConfig::EncryptionKey)) StoreKey(page, context);
  if (!Ui_GetSessionReadyFlag(context)) Ui_StoreFreeMemory(context);
  HANDLE printer = Ui_GetPrinterHandle(context);
  const LPCWSTR vendor = Cfg_GetMakerName();
  if (Switch(&Cfg_DeviceConfig::InterimAuthenticSetting)) {
    Auth_WriteAuthType(printer, vendor, AuthTypeOf(block));
    const DWORD interSV = Cfg_IsDeviceOptionValue(block, Options(), "DevUserAuthentication",
                                                  "DevUserAuthentic_InterSV")
                              ? 1
                              : 0;
    // The authentication records are reset only when the InterSV choice differs from the one
    // ConfigureRefresh noted.
    if (interSV != state->bConfigureInterSV) {
      Auth_DeleteControlInfo(printer);
      Auth_DeleteRenewalFlag(printer, vendor);
      Auth_DeleteInterimUI(printer, vendor);
      Auth_DeleteInterimUITmp(printer, vendor);
      Auth_WriteUpdateFlag(printer, vendor, 1);
      Auth_WriteResetFlag(printer, vendor, 0);
      Auth_WriteUserType(printer, vendor, 0);
    }
  }
  if (Switch(&Cfg_DeviceConfig::SetCustomPaper_Device) && state->bCustomPaperPending) {
    if (const Cfg_DevicePaperData* papers = Ui_GetCustomPaperBlock())
      SetPrinterDataW(printer, const_cast<LPWSTR>(u"M-CustomPaperData"), REG_BINARY,
                      reinterpret_cast<const BYTE*>(papers), sizeof *papers);
    state->bCustomPaperPending = 0;
  }
  if (state->bDrvAccountEdited) WriteDriverAccount(context, state);
}

void ConfigureDestroy(HWND page, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  // The status table is released through the device library's own function, and the pointer is
  // then cleared so that it cannot be used again.
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  if (state->pUsbStatus && lib && lib->DDProc_DeletePrinterStatus_USB)
    reinterpret_cast<PFN_DDProc_DeletePrinterStatus_USB>(lib->DDProc_DeletePrinterStatus_USB)(
        static_cast<UsbStatusTable*>(state->pUsbStatus));
  state->pUsbStatus = nullptr;
  // Undoes the replacement made in ConfigureInit, and only if a procedure was saved there.
  if (HWND list = GetDlgItem(page, TAB_CFG_TRAY_LIST); list && state->pConfigureTrayListProc)
    SetWindowLongPtrW(list, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(state->pConfigureTrayListProc));
  state->pConfigureTrayListProc = nullptr;
}

// The item's background and, when it has the focus, its focus rectangle.
void FillItemBackground(const DRAWITEMSTRUCT* item) {
  Ui_FillItemBackground(item, 0);
}
void DrawItemFocus(const DRAWITEMSTRUCT* item) {
  if (item->itemState & ODS_FOCUS) Ui_DrawItemFocus(item, 0);
}

void DrawValueItem(const DRAWITEMSTRUCT* item) {
  FillItemBackground(item);
  // An owner-drawn combo without a selection asks for item -1, for which the background is all
  // there is to draw.
  if (static_cast<int>(item->itemID) < 0) return;
  WCHAR text[64] = {};
  // CB_GETLBTEXT takes no buffer size. The 64 characters are enough because FieldText cut these
  // texts to 48 when the list was filled.
  SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  int icon = 0;
  const int option = SelectedOption(GetParent(item->hwndItem));
  if (option >= 0 && option < OptionCount()) {
    const Cfg_DeviceOptionRow& row = Options()[option];
    // The item data is the value, so the row is found by value, and its flag decides whether the
    // warning icon is drawn.
    for (int v = 0; v < ValueCount(row); ++v)
      if (row.Values[v].Head.Value == static_cast<int32_t>(item->itemData) &&
          row.Values[v].Head.IconFlag)
        icon = kWarningIcon;
  }
  Ui_DrawIconTextItem(item, icon, text);
  DrawItemFocus(item);
}

// Drawn like a value item but without an icon, since these rows are not looked up for a flag.
void DrawLanternixItem(const DRAWITEMSTRUCT* item) {
  FillItemBackground(item);
  if (static_cast<int>(item->itemID) < 0) return;
  WCHAR text[64] = {};
  SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  Ui_DrawIconTextItem(item, 0, text);
  DrawItemFocus(item);
}

constexpr int kDrawnStops[] = {1120, 1121, 1122, 2222, 2502};
constexpr Ui_PageItems kItems = {
    kPageId,     UI_HINT_ICON_CONTROL,  0, TAB_CFG_SUMMARY, false, nullptr,
    kDrawnStops, std::size(kDrawnStops)};

INT_PTR ConfigureDrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  switch (item->CtlID) {
    case TAB_CFG_VALUE_LIST:
      DrawValueItem(item);
      return 1;
    case TAB_CFG_LANTERNIX:
      DrawLanternixItem(item);
      return 1;
  }
  return Ui_DrawPageItem(page, context, item, kItems) ? 1 : 0;
}

// Windows may ask for owner-drawn heights before the dialog has been initialised, so this uses
// neither the page nor the context.
INT_PTR ConfigureMeasureItem(HWND, const void*, MEASUREITEMSTRUCT* item) {
  if (!item) return 0;
  switch (item->CtlID) {
    case TAB_CFG_TRAY_LIST:
    case TAB_CFG_VALUE_LIST:
    case TAB_CFG_LANTERNIX:
      item->itemHeight = kItemHeight;
      return 1;
  }
  return 0;
}

// Pairs of a control id and its help number, closed by a pair of zeros.
const Tab_HelpPair kHelp[] = {{1200, -1},   {1104, -1},   {1329, 7020}, {1078, 7020}, {1079, 7030},
                              {1081, 7030}, {1120, 7040}, {1062, 7040}, {1845, 7070}, {1844, 7070},
                              {1847, 7080}, {1858, 7100}, {2187, 7110}, {2188, 7110}, {1840, 7120},
                              {1841, 7120}, {1842, 7130}, {1015, -1},   {1016, -1},   {0, 0}};
// Control ids closed by a 0.
const int kNoPermission[] = {1081, 1062, 1847, 1858, 1841, 1842, 2187, 2188, 0};
const int kListTips[] = {TAB_CFG_VALUE_LIST, 0};

// Starts from an empty descriptor, so an entry that is not set here stays null or zero for the
// common page procedure.
const Tab_PageDesc kDesc = [] {
  Tab_PageDesc desc = {};
  desc.Kind = TAB_KIND_CONFIGURE;
  desc.DisplaySection = "Property_10";
  desc.HelpTable = kHelp;
  desc.HelpContext = 7000;
  desc.NoPermissionIds = kNoPermission;
  desc.ListTipIds = kListTips;
  desc.ListTipCount = 1;
  desc.OnInit = ConfigureInit;
  desc.OnCommand = ConfigureCommand;
  desc.UpdateControls = UpdateControls;
  desc.OnValidate = ConfigureValidate;
  desc.OnApply = ConfigureApply;
  desc.OnDrawItem = ConfigureDrawItem;
  desc.OnMeasureItem = ConfigureMeasureItem;
  desc.OnDestroy = ConfigureDestroy;
  return desc;
}();

}  // namespace

// The answers stand in the order of the model's options, so answer i belongs to option i. Extra
// answers are ignored, and the controls are refilled even when nothing changed.
void Tab_ApplyOptionAnswers(HWND page, const void* context, const Tab_DevOptionQuery* query) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!block || !query) return;
  bool changed = false;
  const int count = OptionCount();
  for (DWORD i = 0; query->pOptions && i < query->nOptions && static_cast<int>(i) < count; ++i) {
    const int at =
        FindValue(Options()[i].Values, query->pOptions[i].Answer, sizeof query->pOptions[i].Answer);
    // An unknown or empty keyword leaves the option alone, and so does one that names the value
    // already chosen.
    if (at < 0 || block->nOptionValue[i] == static_cast<DWORD>(at)) continue;
    block->nOptionValue[i] = static_cast<DWORD>(at);
    changed = true;
  }
  if (changed) NotifyChanged(page);
  RefillAfterAnswers(page, context);
}

void Tab_ApplyEncryptionAnswer(HWND page, const void* context, const Tab_DevOptionQuery* query) {
  Ui_PageState* state = Ui_GetPageState(context);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!state || !block || !query) return;
  state->bOptionAnswer = query->bOptionsChanged;
  const bool answered = query->bEncAnswer && query->pEncryption;
  bool changed = false;
  if (Switch(&Cfg_DeviceConfig::EncryptionKey) && answered) {
    state->nEncMode = static_cast<SHORT>(Tab_EncryptionModeOf(query->pEncryption->Mode));
    state->bEncAnswerValid = 1;
    CopyKey(state->szEncKeyAnswer, query->pEncryption->Key, strnlen(query->pEncryption->Key, 20));
    // Only the user-defined mode counts as using a key, so any other mode unticks the box.
    const SHORT use = state->nEncMode == TAB_ENC_MODE_USER_DEFINED ? 1 : 0;
    if (block->nEncryptionKey != use) {
      block->nEncryptionKey = use;
      ShowKeyCheck(page, context);
      changed = true;
    }
    // A key that differs from the stored one marks the sheet as changed. The stored key itself is
    // not replaced here; StoreKey does that from the edit.
    std::string stored = StoredKey(context);
    if (stored != state->szEncKeyAnswer) changed = true;
    Crypt_Wipe(stored.data(), stored.size());
  }
  // With neither changed options nor a key setting there is nothing to refill, and the constraint
  // pass alone runs, on behalf of the refresh button.
  if (query->bOptionsChanged || answered) {
    if (changed) NotifyChanged(page);
    RefillAfterAnswers(page, context);
  } else {
    DoConstraints(0, page, ToolWnd(context), TAB_CFG_REFRESH, -1, 0);
  }
  UpdateControls(page, context);
}

DLLEXPORT INT_PTR CALLBACK Prc_PrnDeviceOptionProc(HWND page, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  // PSN_SETACTIVE asks the device before the page is refilled: the chain
  // runs, then the page's own refresh instead of the common one.
  if (message == WM_NOTIFY && lParam &&
      reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE)) {
    // If the chain handles the activation, its result is returned and the device is not asked.
    INT_PTR hookResult = 0;
    if (Tab_RunPageChain(TAB_KIND_CONFIGURE, page, message, wParam, lParam, &hookResult))
      return hookResult;
    return ConfigureRefresh(page);
  }
  return Tab_RunPageProc(&kDesc, page, message, wParam, lParam);
}
