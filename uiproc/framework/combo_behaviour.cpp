// The common dialog hook: extended user interface, restoring abandoned
// selections and the item-hint tooltip of open drop-down lists.
#include "uiproc/framework/combo_behaviour.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/item_hints.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/framework/upper_services.h"

namespace {

// Controls whose item tips are computed rather than looked up.
constexpr int kPerPageSettingList = 1609;
constexpr int kPerPageValueCombo = 1610;
// Its tip still comes from the item-hint list; what sets it apart is that the item data must pass
// DuplexKey first.
constexpr int kDuplexCombo = 1286;
constexpr int kMediaWeightCombo = 3253;
constexpr int kColorDetailCombo = 3393;
// Compared with the item data of the row chosen in the per-page setting list; EntryPaperType
// decides which of the two kinds counts.
constexpr LPARAM kEntryPaperKind = 10;
constexpr LPARAM kPaperProfileKind = 12;

// The hook's state: one drop-down list at a time is tracked.
struct ComboHookState {
  // The selection at the moment the list opened. -1 means there is nothing to restore, also when
  // the combo had no selection then.
  int32_t rememberedSelection = -1;
  // The combo whose list is open, 0 after it has closed.
  uint16_t rememberedId = 0;
  HWND hintCombo = nullptr;
  UINT_PTR timerId = 0;
  // The selection seen at the previous timer tick, so that the tooltip's text is renewed only
  // after a change.
  int32_t lastSelection = -1;
  HWND hintTooltip = nullptr;
};

// The dialogs that run through the hook share this one state, so opening a list overwrites what
// was kept for the one before.
ComboHookState& Hook() {
  static ComboHookState state;
  return state;
}

// WM_COMMAND from a menu or accelerator carries no window, so null has to be accepted and gives
// false.
bool IsComboBox(HWND window) {
  WCHAR name[32] = {};
  return window && GetClassNameW(window, name, 32) > 0 && lstrcmpiW(name, u"ComboBox") == 0;
}

OSVERSIONINFOW Version() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  // When the query fails, the system is taken for NT 6, which keeps the branches for older systems
  // switched off.
  if (!GetVersionExW(&v)) v.dwPlatformId = VER_PLATFORM_WIN32_NT, v.dwMajorVersion = 6;
  return v;
}

bool IsNt4OrOlder(const OSVERSIONINFOW& v) {
  return v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion <= 4;
}

// The open list of a combo: the first top-level "ComboLBox" window.
HWND OpenList() {
  return FindWindowW(u"ComboLBox", nullptr);
}

// Sum of the item heights from the top index up to (not including) index.
int HeightAbove(HWND combo, int top, int index) {
  int sum = 0;
  // Each height is asked for separately because owner-drawn items can differ. With top 3, index 5
  // and items of 16 pixels the sum is 32; an index above the visible part gives 0.
  for (int i = std::max(top, 0); i < index; ++i)
    sum += static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
  return sum;
}

// The duplex combo's item data are the keys of the Layout page's duplex
// list (Simplex 1, Duplex 2, Booklet 3, Booklet_Noreduction 4): -1 when
// the item is none of them.
int32_t DuplexKey(LPARAM itemData) {
  static const int32_t kKeys[] = {1, 2, 3, 4};
  // Compared at the full width of the item data, before any narrowing, so a larger value whose low
  // half happens to be 1 is not taken for a key.
  for (int32_t key : kKeys)
    if (itemData == key) return key;
  return -1;
}

// Which tip of the selected item is computed; kLookedUp when it is looked
// up in the item-hint list.
enum class TipSource {
  kLookedUp,
  kNone,
  kEntryPaperName,
  kPaperProfile,
  kWeightUnit,
  kColorDetail
};

TipSource SourceOf(HWND dialog, int comboId) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // A missing configuration counts as not using entry papers, which sends 3307, 3310 and 3324 to
  // the paper profile tip.
  const bool entryPapers = config && config->EntryPaperType == 1;
  switch (comboId) {
    case 3017:
    case 3020:
    case 3023:
      // The two groups of ids mirror each other: each is computed under one paper type and looked
      // up under the other.
      return entryPapers ? TipSource::kEntryPaperName : TipSource::kLookedUp;
    case 3307:
    case 3310:
    case 3324:
      return entryPapers ? TipSource::kLookedUp : TipSource::kPaperProfile;
    case kPerPageValueCombo: {
      // The kind of the setting chosen in the per-page setting list.
      HWND list = GetDlgItem(dialog, kPerPageSettingList);
      // A missing list or no chosen row leaves the kind at -1, which matches neither constant and
      // ends in kNone.
      LRESULT row = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
      LRESULT kind =
          row >= 0 ? SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0) : -1;
      if (entryPapers && kind == kEntryPaperKind) return TipSource::kEntryPaperName;
      if (!entryPapers && kind == kPaperProfileKind) return TipSource::kPaperProfile;
      return TipSource::kNone;
    }
    case kMediaWeightCombo:
      return TipSource::kWeightUnit;
    case kColorDetailCombo:
      return TipSource::kColorDetail;
    default:
      return TipSource::kLookedUp;
  }
}

// The tip of the combo's item, into text (UI_ITEM_TIP_CHARS); false when
// the item has none.
bool ItemTip(HWND dialog, HWND combo, int comboId, int selection, WCHAR* text) {
  text[0] = 0;
  if (selection < 0) return false;
  TipSource source = SourceOf(dialog, comboId);
  if (source == TipSource::kLookedUp) {
    LPARAM data = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0);
    int32_t key = static_cast<int32_t>(data);
    if (comboId == kDuplexCombo && (key = DuplexKey(data)) == -1) return false;
    const WCHAR* found = UiKit_FindItemHint(comboId, key);
    if (!found) return false;
    // The copy stops one character short of the buffer to leave room for the terminator, so a
    // longer hint is cut.
    size_t n = 0;
    while (found[n] && n + 1 < UI_ITEM_TIP_CHARS) text[n] = found[n], ++n;
    text[n] = 0;
    // Done on the copy, so the text in the hint list stays as it is.
    UiKit_ExpandLineBreaks(text);
    return text[0] != 0;
  }
  if (source == TipSource::kNone) return false;
  // A computed tip shows only while its item lies in the visible part.
  if (selection < SendMessageW(combo, CB_GETTOPINDEX, 0, 0)) return false;
  int got = 0;
  switch (source) {
    case TipSource::kEntryPaperName:
      got = Ui_ComboItemTip(Ui_ComboTipKind::kEntryPaperName, dialog, comboId, selection, text,
                            UI_ITEM_TIP_CHARS);
      break;
    case TipSource::kPaperProfile:
      got = Ui_ComboItemTip(Ui_ComboTipKind::kPaperProfileEx, dialog, comboId, selection, text,
                            UI_ITEM_TIP_CHARS);
      break;
    case TipSource::kWeightUnit:
      got = Ui_GetMediaWeightUnitText(dialog, comboId, selection, text);
      break;
    case TipSource::kColorDetail:
      got = Ui_ComboItemTip(Ui_ComboTipKind::kColorDetail, dialog, comboId, selection, text,
                            UI_ITEM_TIP_CHARS);
      break;
    default:
      break;
  }
  // Ends the text inside the buffer whatever the service wrote, before it is tested here and
  // handed to the tooltip.
  text[UI_ITEM_TIP_CHARS - 1] = 0;
  return got != 0 && text[0] != 0;
}

void DestroyHintTooltip() {
  if (Hook().hintTooltip) DestroyWindow(Hook().hintTooltip);
  // With the handle cleared, the next tick that has a tip builds a new window.
  Hook().hintTooltip = nullptr;
}

// TTF_TRACK leaves showing and moving to messages instead of the mouse, and TTF_ABSOLUTE puts the
// tip exactly at the given point. The tooltip finds its tool by hwnd and uId, so each message has
// to carry the same pair; uId stays 0.
TOOLINFOW TrackTool(HWND dialog, WCHAR* text) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = dialog;
  tool.lpszText = text;
  return tool;
}

}  // namespace

// Has to see both WM_INITDIALOG and WM_COMMAND: the restore step passes over combos without the
// extended interface, which is switched on here at initialization.
void UiKit_CommonDlgHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  UiKit_ItemHintHook(dialog, message, wParam, lParam);
  if (message == WM_INITDIALOG) {
    // Walks the direct children only. The low two style bits hold the combo's type, from
    // CBS_SIMPLE 1 to CBS_DROPDOWNLIST 3.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (IsComboBox(child) && (GetWindowLongW(child, GWL_STYLE) & 3))
        SendMessageW(child, CB_SETEXTENDEDUI, TRUE, 0);
  } else if (message == WM_COMMAND) {
    UiKit_ComboRestoreOnCancel(dialog, wParam, reinterpret_cast<HWND>(lParam));
  }
}

void UiKit_ComboRestoreOnCancel(HWND dialog, WPARAM wParam, HWND control) {
  ComboHookState& hook = Hook();
  const uint16_t id = LOWORD(wParam);
  if (IsComboBox(control)) {
    if (!SendMessageW(control, CB_GETEXTENDEDUI, 0, 0)) return;
    switch (HIWORD(wParam)) {
      case CBN_DROPDOWN:
        hook.rememberedSelection = static_cast<int32_t>(SendMessageW(control, CB_GETCURSEL, 0, 0));
        hook.rememberedId = id;
        break;
      case CBN_SELENDCANCEL:
        // Posted: it must arrive after the combo's own handling of the
        // cancel, which keeps the selection the user moved to.
        if (hook.rememberedSelection >= 0)
          PostMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(hook.rememberedSelection), 0);
        // The posted message already carries the old index, so the state can be cleared at once.
        hook.rememberedSelection = -1;
        break;
      case CBN_SELENDOK:
        hook.rememberedSelection = -1;
        break;
      case CBN_CLOSEUP:
        // Only the id is cleared; the index stays, so a cancel that arrives after the close can
        // still restore it.
        hook.rememberedId = 0;
        break;
    }
    return;
  }
  // Commands from other controls get this far. They matter only while a list is marked open with a
  // selection still to settle.
  if (!hook.rememberedId || hook.rememberedId == id || hook.rememberedSelection == -1) return;
  HWND combo = GetDlgItem(dialog, hook.rememberedId);
  const int32_t selection = hook.rememberedSelection;
  // Cleared before the messages below, since closing the list sends notifications that come back
  // into this function.
  hook.rememberedSelection = -1;
  hook.rememberedId = 0;
  // NT 4.0 sends no cancel when another control is chosen: the list is
  // closed and the old selection set back here.
  if (combo && IsNt4OrOlder(Version())) {
    // Drops the selection the user moved to before the list closes; the old one is set last, so
    // that closing cannot change it again.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  }
}

void UiKit_ItemHintHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = reinterpret_cast<HWND>(lParam);
  if (message != WM_COMMAND || !IsComboBox(control)) return;
  ComboHookState& hook = Hook();
  switch (HIWORD(wParam)) {
    case CBN_DROPDOWN:
      hook.hintCombo = control;
      hook.lastSelection = -1;
      // The combo's id doubles as the timer id; the result is kept because UiKit_StopItemHintTimer
      // needs it, and 0 means that no timer runs.
      hook.timerId = SetTimer(dialog, LOWORD(wParam), UI_ITEM_HINT_MS, UiKit_ItemHintTimerProc);
      break;
    case CBN_CLOSEUP:
      UiKit_StopItemHintTimer(dialog);
      break;
    case CBN_SELCHANGE:
      UiKit_ComboCursorToSelection(dialog, control);
      break;
  }
}

void UiKit_StopItemHintTimer(HWND dialog) {
  ComboHookState& hook = Hook();
  // Cleared first: KillTimer does not remove a tick that is already queued, and such a tick then
  // finds no combo and builds no new tooltip.
  hook.hintCombo = nullptr;
  DestroyHintTooltip();
  if (hook.timerId) KillTimer(dialog, hook.timerId);
  hook.timerId = 0;
}

void CALLBACK UiKit_ItemHintTimerProc(HWND dialog, UINT, UINT_PTR, DWORD) {
  ComboHookState& hook = Hook();
  HWND combo = hook.hintCombo;
  if (!combo || !IsWindow(combo)) return;
  const int comboId = GetDlgCtrlID(combo);
  // The state is shared between dialogs, so a tick for one dialog could meet the combo of another;
  // that tick is ignored.
  if (GetDlgItem(dialog, comboId) != combo) return;
  const int32_t selection = static_cast<int32_t>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  const bool changed = selection != hook.lastSelection;
  hook.lastSelection = selection;

  WCHAR text[UI_ITEM_TIP_CHARS];
  if (!ItemTip(dialog, combo, comboId, selection, text)) {
    DestroyHintTooltip();
    return;
  }

  // Beside the selected item: right of the open list, level with the item.
  RECT box{};
  HWND list = OpenList();
  GetWindowRect(list ? list : combo, &box);
  const int top = static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0));
  const LONG x = box.right;
  // Without a list window the combo's own rectangle serves, and the list is taken to begin at its
  // bottom edge. With a list at 300, top index 2, selection 4 and items of 16 pixels, y is 332.
  const LONG y = (list ? box.top : box.bottom) + HeightAbove(combo, top, selection);

  TOOLINFOW tool = TrackTool(dialog, text);
  if (!hook.hintTooltip) {
    hook.hintTooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                       dialog, nullptr, Ui_GetModuleInstance(), nullptr);
    if (!hook.hintTooltip) return;
    // Setting a maximum width is what makes a tooltip show line breaks, which expanded hints can
    // contain.
    SendMessageW(hook.hintTooltip, TTM_SETMAXTIPWIDTH, 0, 1024);
    SendMessageW(hook.hintTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(hook.hintTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  } else if (changed) {
    // Switched off while the text is exchanged; the activation at the end shows the tip again.
    SendMessageW(hook.hintTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(hook.hintTooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // Sent on each tick that has a tip, so the tip also follows when the list scrolls under an
  // unchanged selection.
  SendMessageW(hook.hintTooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
  SendMessageW(hook.hintTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void UiKit_ComboCursorToSelection(HWND, HWND combo) {
  if (!combo || !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return;
  const OSVERSIONINFOW v = Version();
  // Only Windows 9x and NT 4.0 or older go on from here; on later NT systems the cursor stays
  // where it is.
  if (v.dwPlatformId == VER_PLATFORM_WIN32_NT && !IsNt4OrOlder(v)) return;
  const int selection = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  if (selection < 0) return;
  const int top = static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0));
  const int above = HeightAbove(combo, top, selection);
  const int height =
      static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(selection), 0));
  RECT area{};
  LONG listTop;
  if (HWND list = OpenList()) {
    GetWindowRect(list, &area);
    listTop = area.top;
  } else {
    // Without a list window the area comes from the combo's dropped rectangle, and the items are
    // taken to start at the combo's bottom edge.
    RECT own{};
    GetWindowRect(combo, &own);
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&area));
    listTop = own.bottom;
  }
  POINT cursor{};
  // The cursor is moved only when it already lies over the list, so a pointer resting elsewhere is
  // left alone.
  if (!GetCursorPos(&cursor) || !PtInRect(&area, cursor)) return;
  // Lands a quarter of the way into the item and keeps x: a list at 300 with 32 pixels above and a
  // height of 16 gives 336.
  SetCursorPos(cursor.x, listTop + above + height / 4);
}
