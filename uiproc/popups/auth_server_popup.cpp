// The "Authentication Server Setting" popup (template 2178), opened from
// the authentication popup with that popup's parameter: the server a job
// authenticates against and, for the device's middle server, the tree or
// domain name, the expense code and its password. The server list is the
// model's "ServerSetting" table; servers the device reported carry the
// device's names, marked with "*".
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/crypt/cipher.h"
#include "common/option_catalogue.h"
#include "common/owner_draw_items.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/list_tips.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/account_secrets.h"
#include "uiproc/popups/auth_popup_kit.h"
#include "uiproc/popups/auth_server_popup.h"
#include "uiproc/popups/authentication_popup.h"

namespace {

// Lets the user pick a server and, when the mode is 3, type a tree name, expense code and
// password, all written into the settings the opener supplied. Init puts the reported names into
// the shared "ServerSetting" table, copies the settings as a backup and fills the controls; OK
// writes the controls back, Cancel copies the backup over the settings. The combo box items carry
// pointers into that table, so drawing and OK work from the same rows that FillList walked. The
// backup lives in thread state between messages and is wiped on closing.
constexpr int kDialogId = 2178;
constexpr int kHelp = 9;
constexpr int kServerLabel = 2179;
constexpr int kServerList = 2180;
constexpr int kTreeLabel = 2181;
constexpr int kTree = 2182;
constexpr int kExpenseLabel = 2183;
constexpr int kExpense = 2184;
constexpr int kExpensePasswordLabel = 2185;
constexpr int kExpensePassword = 2186;
constexpr int kTreeChars = 80;
constexpr int kExpenseChars = 8;
constexpr int kExpensePasswordChars = 8;
constexpr int kItemHeight = 16;

// The server table's rows: the option-row head, the display name (48
// characters) at 48, the device flag at 144.
constexpr size_t kRowSize = 145;
constexpr size_t kNameOffset = 48;
constexpr size_t kNameChars = 48;
// The name's 48 UTF-16 units take 96 bytes from offset 48, so the flag at 144 is the byte right
// behind it and the last one of the 145-byte row.
constexpr size_t kDeviceFlagOffset = 144;
constexpr size_t kNumberOffset = 36;
// A 32-bit flag; DrawRow reads the 16-bit icon number at 44 when this flag is not zero.
constexpr size_t kIconFlagOffset = 40;
constexpr size_t kIconIdOffset = 44;
// The device's server list in its authentication capability.
constexpr size_t kListOffset = 48;
constexpr size_t kEntrySize = 36;
// With the 16-bit number in front, 2 + 34 bytes make up the entry size of 36.
constexpr size_t kEntryNameBytes = 34;
// (770 - 48 - 2) / 36 gives 20 entries; the 2 is the 16-bit count that stands before the first
// entry.
constexpr size_t kMaxEntries = (770 - kListOffset - 2) / kEntrySize;

// The table is handed on without a length, so the zero pair has to stay last.
const Tab_HelpPair kHelpPairs[] = {{2178, 13200}, {2179, 13210}, {2180, 13210}, {2181, 13220},
                                   {2182, 13220}, {2183, 13230}, {2184, 13230}, {2185, 13240},
                                   {2186, 13240}, {1069, -1},    {0, 0}};

// A pair of label and edit with the model switch that lets it exist.
struct Pair {
  int label;
  int edit;
  int32_t Cfg_DeviceConfig::*shown;
};
// The expense code and its password hang on separate switches, so a model can show one without the
// other.
const Pair kPairs[] = {
    {kTreeLabel, kTree, &Cfg_DeviceConfig::TreeDomainName},
    {kExpenseLabel, kExpense, &Cfg_DeviceConfig::ExpenseCode},
    {kExpensePasswordLabel, kExpensePassword, &Cfg_DeviceConfig::ExpenseCodePassword}};

// What the open popup keeps: its own copy for Cancel (the opener's copy
// stays the opener's, so that its Cancel still undoes everything) and its
// tooltip window. The popup is modal: one per thread serves.
struct Open {
  // Null when the popup has no settings or the copy could not be allocated; users test it first.
  // It holds the encoded password, so it is wiped before it is freed.
  std::unique_ptr<OEMDEV> backup;
  HWND tool = nullptr;
};
thread_local Open g_open;

// Copied bytewise because rows are 145 bytes apart: the number of the second row starts at 145 +
// 36 = 181, which is not aligned for an int32_t.
int32_t RowNumber(const BYTE* row) {
  int32_t number = 0;
  std::memcpy(&number, row + kNumberOffset, sizeof number);
  return number;
}

// The last of the 48 characters is overwritten with a null, so a name that fills its field comes
// back cut to 47 characters instead of running on.
std::u16string RowName(const BYTE* row) {
  char16_t name[kNameChars] = {};
  std::memcpy(name, row + kNameOffset, sizeof name);
  name[kNameChars - 1] = 0;
  return name;
}

// The list's text of a row: "*" before a name the device gave, at most 47
// characters of the name.
std::u16string RowText(const BYTE* row) {
  std::u16string name = RowName(row);
  if (name.size() > kNameChars - 1) name.resize(kNameChars - 1);
  return row[kDeviceFlagOffset] ? u"*" + name : name;
}

// Rebuilds the combo box from the table and selects the row whose number is the stored one. Each
// item's data is the address of its table row, which DrawRow and OnOk read back, so the table has
// to stay in place while the popup is open.
void FillList(HWND dialog, SHORT stored) {
  HWND list = GetDlgItem(dialog, kServerList);
  if (!list) return;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  BYTE* rows = Cfg_GetBuiltinRows("ServerSetting");
  const Cfg_BuiltinList* table = Cfg_FindBuiltinList("ServerSetting");
  // The offsets above fit this row size alone; a table with another layout leaves the list empty.
  if (!rows || !table || table->RowSize != kRowSize) return;
  // The rows end at the first one whose byte 4 is zero, or at the capacity if the table is full.
  for (uint32_t i = 0; i < table->Capacity && rows[i * kRowSize + 4]; ++i) {
    BYTE* row = rows + i * kRowSize;
    // A device row without a name would show as a lone "*", so it is left out.
    if (row[kDeviceFlagOffset] && RowName(row).empty()) continue;
    const std::u16string text = RowText(row);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) continue;
    // The index the combo box returned is used rather than i, because skipped rows make the two
    // differ.
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(row));
    // If no row has the stored number, nothing is selected and OnOk keeps the number as it is.
    if (RowNumber(row) == stored) SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
}

void DrawRow(const DRAWITEMSTRUCT* item) {
  // Windows sends item -1 when there is no item to draw, as with an empty selection; there is no
  // row pointer to follow then.
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  const auto* row = reinterpret_cast<const BYTE*>(item->itemData);
  // A pure focus change skips the repaint and goes straight to the focus rectangle below.
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    WORD icon = 0;
    if (row) {
      uint32_t flag = 0;
      std::memcpy(&flag, row + kIconFlagOffset, sizeof flag);
      if (flag) std::memcpy(&icon, row + kIconIdOffset, sizeof icon);
    }
    const std::u16string text = row ? RowText(row) : u"";
    Ui_DrawIconTextItem(item, icon, text.c_str());
  }
  if (Ui_ItemWantsFocus(item)) Ui_DrawItemFocus(item, 0);
}

void ApplyRules(HWND dialog, const Auth_PopupTarget& target) {
  const Cfg_DeviceConfig& c = Auth_Config();
  // Mode 3 is the one in which the tree and expense fields can be filled in; in other modes they
  // stay visible but disabled.
  const bool middleServer = Auth_AuthenticationMode(target.Options) == 3;
  for (const Pair& p : kPairs) {
    const bool shown = c.*p.shown != 0;
    for (int id : {p.label, p.edit}) {
      if (!shown) Ui_ShowControl(dialog, id, FALSE);
      Ui_EnableControl(dialog, id, shown && middleServer);
    }
  }
  // Has to follow the loop above, which would enable the edits again. The identifiers 2179 to 2186
  // are consecutive, so counting through them reaches the list, the edits and their labels, while
  // OK, Cancel and Help stay usable.
  if (!target.PrintTime && !Ui_CanChangeSettings(target.Context))
    for (int id = kServerLabel; id <= kExpensePassword; ++id) Ui_EnableControl(dialog, id, FALSE);
}

void Init(HWND dialog, LPARAM lParam) {
  const Auth_PopupTarget target = Auth_BeginPopup(dialog, lParam);
  // Runs before FillList so that the list picks up the device's names and marks. Without a
  // capability in the cache the table stays as it was.
  if (const auto* cache = static_cast<const XAPICom*>(target.AnswerCache);
      cache && cache->bCapability)
    Auth_ApplyDeviceServerNames(&cache->Capability);
  Auth_RelabelPopup(dialog, kDialogId, "Dlg_AuthenticationSVSetting");
  g_open.tool = CreateToolWnd(dialog);
  UiKit_StoreStopIconRects(dialog, UiKit_GetStopIconTable());
  // The constraint pass takes the tooltip window, so the window is created before it. At print
  // time the pass is skipped.
  if (!target.PrintTime) DoConstraints(0, dialog, g_open.tool, 0, -1, 0);
  Ui_LimitText(dialog, kTree, kTreeChars);
  Ui_LimitText(dialog, kExpense, kExpenseChars);
  Ui_LimitText(dialog, kExpensePassword, kExpensePasswordChars);
  g_open.backup.reset();
  if (OEMDEV* s = target.Settings) {
    // Copied before the user can change anything. A failed allocation gives a null pointer instead
    // of an exception leaving the dialog procedure.
    g_open.backup.reset(new (std::nothrow) OEMDEV(*s));
    FillList(dialog, s->nUserServerSetting);
    // Builds the string from all but the field's last character; c_str() then stops at the first
    // null, so the text ends inside the field even if that is full.
    SetDlgItemTextW(
        dialog, kTree,
        std::u16string(s->szTreeDomainName, std::size(s->szTreeDomainName) - 1).c_str());
    SetDlgItemTextW(dialog, kExpense,
                    std::u16string(s->szExpenseCode, std::size(s->szExpenseCode) - 1).c_str());
    Tab_ShowStoredSecret(
        dialog, kExpensePassword, target.Printer,
        {s->byExpenseCodePass, sizeof s->byExpenseCodePass, &s->nExpenseCodePassLen});
  } else {
    // Without settings the list is still filled, with number 0 as the one to select.
    FillList(dialog, 0);
  }
  ApplyRules(dialog, target);
  if (!target.PrintTime && UiKit_InitListTipTable(target.Context, dialog, 1))
    UiKit_AddListTipControl(target.Context, dialog, kServerList);
}

// Common end of OK and Cancel. The edit is emptied so that the clear password does not stay in the
// control, and the backup is wiped first because freeing memory does not clear it.
void Close(HWND dialog, INT_PTR result) {
  SetDlgItemTextW(dialog, kExpensePassword, u"");
  if (g_open.backup) Crypt_Wipe(g_open.backup.get(), sizeof(OEMDEV));
  g_open.backup.reset();
  EndDialog(dialog, result);
}

void OnOk(HWND dialog) {
  const Auth_PopupTarget target = Auth_GetPopupTargetOf(dialog);
  OEMDEV* s = target.Settings;
  if (s) {
    // The password comes first because it is the one step here that can be refused: the return
    // then leaves the popup open and the server, tree name and expense code unwritten.
    if (!Tab_StoreSecretFromEdit(
            dialog, kExpensePassword, target.Printer,
            {s->byExpenseCodePass, sizeof s->byExpenseCodePass, &s->nExpenseCodePassLen}))
      return;
    const LRESULT at = SendDlgItemMessageW(dialog, kServerList, CB_GETCURSEL, 0, 0);
    // No selection gives -1, which becomes data 0 here; together with the CB_ERR test below, the
    // stored server number then remains.
    const LRESULT data = at < 0 ? 0
                                : SendDlgItemMessageW(dialog, kServerList, CB_GETITEMDATA,
                                                      static_cast<WPARAM>(at), 0);
    if (data != 0 && data != CB_ERR)
      s->nUserServerSetting = static_cast<SHORT>(RowNumber(reinterpret_cast<const BYTE*>(data)));
    Auth_StoreEditText(dialog, kTree, s->szTreeDomainName, std::size(s->szTreeDomainName),
                       kTreeChars);
    Auth_StoreEditText(dialog, kExpense, s->szExpenseCode, std::size(s->szExpenseCode),
                       kExpenseChars);
  }
  Close(dialog, IDOK);
}

void OnCancel(HWND dialog) {
  const Auth_PopupTarget target = Auth_GetPopupTargetOf(dialog);
  // Copies the whole structure back, which also undoes a password stored by an earlier OK. It must
  // come before Close, which frees the backup.
  if (target.Settings && g_open.backup) *target.Settings = *g_open.backup;
  Close(dialog, IDCANCEL);
}

// Reports whether the clip test is on and has run; false tells the Help button to open the help
// instead.
bool ClipTest(HWND dialog, const Auth_PopupTarget& target) {
  const int kind = UiKit_IsClipTestOn(dialog, target.Printer);
  if (!kind) return false;
  static constexpr char16_t kName[] = u"User Authentication Server Settings Dialog";
  UiKit_ClipTestBanner(kName, TRUE);
  UiKit_ClipTestControl(dialog, kServerLabel, UI_CLIP_STATIC, 0, kind);
  UiKit_ClipTestComboItems(dialog, kServerList, u"ServerSetting Combo", 0, kind);
  for (int id : {kTreeLabel, kExpenseLabel, kExpensePasswordLabel})
    UiKit_ClipTestControl(dialog, id, UI_CLIP_STATIC, 0, kind);
  for (int id : {IDOK, IDCANCEL, kHelp})
    UiKit_ClipTestControl(dialog, id, UI_CLIP_PUSH_BUTTON, 0, kind);
  UiKit_ClipTestBanner(kName, FALSE);
  return true;
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Taken out before the click test because combo box notifications have codes of their own. The
  // list tip is destroyed when the drop-down closes.
  if (id == kServerList) {
    // The choice is read on OK.
    if (code == CBN_CLOSEUP) UiKit_DestroyListTip(Auth_GetPopupTargetOf(dialog).Context);
    return 0;
  }
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case IDOK:
      OnOk(dialog);
      return 1;
    case IDCANCEL:
      OnCancel(dialog);
      return 1;
    case kHelp:
      if (!ClipTest(dialog, Auth_GetPopupTargetOf(dialog)))
        Ui_ShowHelp(dialog, HELP_CONTEXT, 13200);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// Walks rows and entries side by side, which relies on the entries ascending. With entries 1 and
// 3, row 1 takes the first, row 2 sees 3 and keeps its name, and row 3 takes the second.
void Auth_ApplyDeviceServerNames(const XapiAuthCapability* capability) {
  if (!capability) return;
  BYTE* rows = Cfg_GetBuiltinRows("ServerSetting");
  const Cfg_BuiltinList* table = Cfg_FindBuiltinList("ServerSetting");
  if (!rows || !table || table->RowSize != kRowSize) return;
  const auto* list = reinterpret_cast<const BYTE*>(capability) + kListOffset;
  uint16_t count = 0;
  std::memcpy(&count, list, sizeof count);
  // The count comes from the device: no more entries than the area holds.
  count = static_cast<uint16_t>(std::min<size_t>(count, kMaxEntries));
  size_t next = 0;
  for (uint32_t i = 0; i < table->Capacity && rows[i * kRowSize + 4] && next < count; ++i) {
    const int position = static_cast<int>(i) + 1;
    uint16_t number = 0;
    // An entry whose number lies behind the walk can never be placed.
    while (next < count) {
      std::memcpy(&number, list + 2 + next * kEntrySize, sizeof number);
      if (number >= position) break;
      ++next;
    }
    if (next >= count || number != position) continue;
    // One byte longer than the field and zeroed, so a name that uses all 34 bytes is still
    // terminated.
    CHAR name[kEntryNameBytes + 1] = {};
    std::memcpy(name, list + 2 + next * kEntrySize + 2, kEntryNameBytes);
    char16_t wide[kNameChars] = {};
    // 34 UTF-8 bytes give at most 34 UTF-16 units, so the 48 characters suffice. An empty name or
    // a failed conversion leaves zeros, and the row is still marked, which makes FillList skip it.
    if (name[0] &&
        MultiByteToWideChar(CP_UTF8, 0, name, -1, wide, static_cast<int>(kNameChars)) <= 0)
      std::memset(wide, 0, sizeof wide);
    wide[kNameChars - 1] = 0;
    BYTE* row = rows + i * kRowSize;
    row[kDeviceFlagOffset] = 1;
    std::memcpy(row + kNameOffset, wide, sizeof wide);
    ++next;
  }
}

INT_PTR CALLBACK Auth_AuthServerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  // The model hook sees each message first; when it returns true, its result is the answer and
  // nothing below runs.
  if (Tab_RunModelHook(kDialogId, dialog, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      Init(dialog, lParam);
      return 1;
    case WM_COMMAND:
      return OnCommand(dialog, wParam);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != kServerList) return 0;
      DrawRow(item);
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // For an owner-drawn combo box this message can arrive before WM_INITDIALOG, so the answer
      // must not depend on anything Init sets up.
      if (!item || item->CtlID != kServerList || item->CtlType != ODT_COMBOBOX) return 0;
      item->itemHeight = kItemHeight;
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      return Ui_AnswerContextHelp(message, wParam, lParam, kHelpPairs);
    // After Close the backup is already gone; this covers a window that is destroyed without
    // passing through Close. The tips are released under the same print-time condition under which
    // Init set them up.
    case WM_DESTROY: {
      const Auth_PopupTarget target = Auth_GetPopupTargetOf(dialog);
      if (!target.PrintTime) UiKit_UnsubclassListTips(target.Context, dialog);
      if (g_open.backup) Crypt_Wipe(g_open.backup.get(), sizeof(OEMDEV));
      g_open.backup.reset();
      return 0;
    }
    default:
      return 0;
  }
}
