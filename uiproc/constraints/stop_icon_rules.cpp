/*
 * Decides which warning texts the stop icons of a dialog show, by testing the job settings, the
 * model's configuration and the state of the dialog's own controls. Cst_CheckFinishingAuthRules
 * gathers the inputs once, walks the caller's icon table and passes each row whose control the
 * dialog has to RunRule, which looks the control up in kRules and either evaluates a test or calls
 * a handler. Texts are picked by slot number from a string pool that stays locked for the walk,
 * and IconText appends them to the row. The overhead transparency rule also leaves its result in a
 * global, so Cst_IsOhpInterleaveAllowed answers for the last walk that ran it.
 */
#include "uiproc/constraints/stop_icon_rules.h"

#include <cstring>
#include <iterator>

#include "common/custom_paper.h"
#include "common/devmode_records.h"
#include "common/excel_job_ctrl.h"
#include "common/page_context.h"
#include "common/profile_store.h"
#include "common/safe_format.h"
#include "common/sheet_feed.h"
#include "common/system_queries.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/page_inputs.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/paper_profile_tests.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/constraints/slit_rules.h"
#include "uiproc/devcomm/auth_checks.h"
#include "uiproc/devcomm/interface_version.h"
#include "uiproc/easyset/preset_marks.h"
#include "uiproc/easyset/preset_summary.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"

namespace {

// Written only by OhpInterleaveRule, and there only for a model with OHP_Interleave. Until that
// rule has run the answer is 1, and a walk that skips it leaves the former answer standing.
int g_ohpInterleaveAllowed = 1;

constexpr int kWatermarkList = 1681;
constexpr int kCustomPaperList = 1547;
// The two bits are compared together: a popup mode with 0x20 alone counts as a shared watermark,
// while 0x60 (both bits) or 0x40 does not.
constexpr uint32_t kSharingBits = 0x60;
constexpr uint32_t kSharedWatermark = 0x20;

// What every rule may read.
struct RuleInputs {
  HWND Dialog;
  const void* Context;
  // Settings and Config are non-null whenever a rule runs, because the entry point returns early
  // without them.
  const OEMDEV* Settings;
  // Device and State may be null even while rules run, so a rule has to test them before reading a
  // member.
  const DMode_DeviceOptionBlock* Device;
  const Ui_PageState* State;
  const Cfg_DeviceConfig* Config;
  Cst_PrinterFacts Facts;
};

// The texts of one row: shown slots, headings once, formatted slots.
class IconText {
 public:
  // Keeps a reference to the row and a borrowed pool pointer, so an IconText must not outlive the
  // caller's table or the lock on the pool.
  IconText(UiKit_StopIconRow& row, const WCHAR* pool) : row_(row), pool_(pool) {}

  // Asked before showing a slot that may have no text, since Show turns the icon on even when
  // there is nothing to append.
  bool Empty(int slot) const { return Text(slot)[0] == 0; }
  void Show(int slot) {
    row_.Shown = 1;
    Append(Text(slot));
  }
  // The line has room for a whole pool slot plus two arguments of path length; the shared folder
  // tips put a folder name in it. The buffer's size goes to the formatter as its limit.
  void ShowFormatted(int slot, std::initializer_list<Ui_FormatArg> args) {
    row_.Shown = 1;
    WCHAR line[UI_POOL_SLOT_CHARS + 2 * MAX_PATH] = {};
    Ui_SafeFormat(line, static_cast<int>(std::size(line)), Text(slot), args);
    Append(line);
  }
  // The heading slot once per row, without its closing line break.
  void Heading(int slot) {
    // Slot numbers map to bits of the row's Flags, slot 1 to bit 0 and slot 6 to bit 5 (0x20), so
    // a heading slot must lie between 1 and 32. The flag is set even if the heading turns out
    // empty, and nothing here clears it, so it lasts as long as the row's contents do.
    const uint32_t bit = 1u << (slot - 1);
    if (row_.Flags & bit) return;
    row_.Flags |= bit;
    WCHAR line[UI_POOL_SLOT_CHARS + 1] = {};
    const WCHAR* text = Text(slot);
    int length = 0;
    while (text[length] && length < UI_POOL_SLOT_CHARS) ++length;
    // The last two characters are taken to be the line break and dropped: a heading of 12
    // characters is copied as 10. One of 0 or 1 characters becomes an empty line, which Append
    // ignores. A heading does not set Shown, so it cannot turn the icon on by itself.
    length = length >= 2 ? length - 2 : 0;
    std::memcpy(line, text, static_cast<size_t>(length) * sizeof(WCHAR));
    Append(line);
  }
  // Closes an existing text with an empty line.
  void BlankLine() {
    // Skipped while the row has no text, so that the first paragraph does not start with an empty
    // line. It calls UiKit_AppendLine directly because Append drops empty strings.
    if (row_.Text[0]) UiKit_AppendLine(row_.Text, UI_STOP_ICON_TEXT_CHARS, u"");
  }
  // A text of its own (at most limit characters), not a pool slot.
  void ShowText(const WCHAR* text, size_t limit) {
    // The icon is turned on even for a null or empty text.
    row_.Shown = 1;
    WCHAR line[UI_LONG_TEXT_BYTES / sizeof(WCHAR) + 1] = {};
    // Stops at the first of the caller's limit, the buffer's last place and the terminator, so the
    // source need not be terminated within the limit. The zeroed buffer ends the copy.
    for (size_t i = 0; text && i < limit && i < std::size(line) - 1 && text[i]; ++i)
      line[i] = text[i];
    Append(line);
  }
  void MarkShown() { row_.Shown = 1; }
  // Clears just the flag; text and headings already appended stay in the row.
  void Hide() { row_.Shown = 0; }
  bool Shown() const { return row_.Shown != 0; }

 private:
  const WCHAR* Text(int slot) const { return Ui_PoolSlot(pool_, slot); }
  void Append(const WCHAR* text) {
    // An empty pool slot adds no line, so a rule that shows one changes the icon's visibility but
    // not its text.
    if (text && text[0]) UiKit_AppendLine(row_.Text, UI_STOP_ICON_TEXT_CHARS, text);
  }
  UiKit_StopIconRow& row_;
  const WCHAR* pool_;
};

bool DuplexBooklet(const OEMDEV& s) {
  return s.nDuplex == 3 || s.nDuplex == 4;
}

// Needs both the model's support and the device setting; without device settings spooling counts
// as off.
bool EmfSpooling(const RuleInputs& in) {
  return in.Config->EMFSpool && in.Device && in.Device->nEMFSpool;
}

// Whether the model's N-up list carries a Booklet row with its mark set.
bool NupHasMarkedBooklet() {
  // A model without the row gives false, the same as a row whose mark is clear, so the rules that
  // negate this still warn there.
  const BYTE* entry = Cst_FindOptionEntry(u"Nup_op", "Booklet");
  return entry && Cst_ReadEntryHead(entry).Disabled;
}

// A missing item table or a control that is not in it counts as not locked.
bool ItemLocked(int32_t control) {
  const Cst_Item* items = Cst_GetItems();
  const int index = items ? Cst_FindItemByControlId(items, static_cast<uint16_t>(control)) : -1;
  return index >= 0 && items[index].Locked;
}

// The watermark rows of list 1681: each item holds the shared flag and the
// record.
struct WatermarkRows {
  // Shared counts items whose flag is exactly 1 and User the remaining ones that have data.
  // SelectedItem can still be null with Selected at 0 or more, when the selected row carries no
  // data.
  int Shared = 0;
  int User = 0;
  int Selected = -1;
  const BYTE* SelectedItem = nullptr;
  const BYTE* Item(HWND dialog, int index) const {
    const LRESULT data =
        SendDlgItemMessageW(dialog, kWatermarkList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // LB_GETITEMDATA answers LB_ERR for an index outside the list, so a stale position gives null
    // here just as an item without data does.
    return data && data != LB_ERR ? reinterpret_cast<const BYTE*>(data) : nullptr;
  }
};

int32_t SharedFlag(const BYTE* item) {
  // Copied rather than read through a cast pointer, because the item is a plain byte block with no
  // promised alignment. A null item reads as 0 and so as not shared.
  int32_t flag = 0;
  if (item) std::memcpy(&flag, item, sizeof flag);
  return flag;
}

bool HasKey(const BYTE* item) {
  // The record follows the leading flag, hence the added sizeof. Looking at the first byte is
  // enough to tell an empty key from a filled one, and a null item has no key.
  return item && item[sizeof(int32_t) + offsetof(Tab_WatermarkRecord, szKey)] != 0;
}

WatermarkRows ReadWatermarkRows(HWND dialog) {
  WatermarkRows rows;
  const LRESULT count = SendDlgItemMessageW(dialog, kWatermarkList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count && count != LB_ERR; ++i) {
    const BYTE* item = rows.Item(dialog, static_cast<int>(i));
    // Rows without data enter neither count, so the two together can be less than the length of
    // the list.
    if (!item) continue;
    (SharedFlag(item) == 1 ? rows.Shared : rows.User)++;
  }
  const LRESULT selected = SendDlgItemMessageW(dialog, kWatermarkList, LB_GETCURSEL, 0, 0);
  if (selected != LB_ERR && selected >= 0) {
    rows.Selected = static_cast<int>(selected);
    rows.SelectedItem = rows.Item(dialog, rows.Selected);
  }
  return rows;
}

bool CurrentWatermarkShared(const RuleInputs& in) {
  return in.State && (in.State->dwPopupModeBits & kSharingBits) == kSharedWatermark;
}

// ---- the rules, by group of controls ----

void WatermarkRules(const RuleInputs& in, int32_t control, IconText& icon) {
  // Read again from the list box for each watermark icon, so the limits below are compared with
  // what the dialog holds at that moment.
  const WatermarkRows rows = ReadWatermarkRows(in.Dialog);
  const bool admin = in.Facts.MayAdminister != 0;
  const bool shared = CurrentWatermarkShared(in);
  switch (control) {
    case 2217:
      // An administrator is warned once both lists are full, because room in either is enough;
      // other users are measured against the user list alone. With the user list full and the
      // shared one not, an administrator sees nothing and another user gets slot 183.
      if (admin && rows.Shared >= CST_WATERMARK_SHARED_MAX && rows.User >= CST_WATERMARK_USER_MAX)
        icon.Show(182);
      else if (!admin && rows.User >= CST_WATERMARK_USER_MAX)
        icon.Show(183);
      break;
    case 2218:
      // The two tips exclude each other: 184 needs a selected record without a key, 185 one that
      // has a key. 185 applies to administrators too.
      if (!admin && shared && rows.SelectedItem && !HasKey(rows.SelectedItem)) icon.Show(184);
      if (!icon.Shown() && HasKey(rows.SelectedItem)) icon.Show(185);
      break;
    case 2219:
      if (!admin) {
        icon.Show(20);
      } else if (rows.Selected >= 0) {
        // For a shared watermark the record examined is the one at the settings' wWmkListPos; the
        // list's own selection merely has to exist. A key is reported before a full user list, so
        // just one of 186 and 21 appears. In the other direction it is the shared list that needs
        // room, which gives 22.
        if (shared) {
          const BYTE* current = rows.Item(in.Dialog, in.Settings->wWmkListPos);
          if (SharedFlag(current) == 1) {
            if (HasKey(current))
              icon.Show(186);
            else if (rows.User >= CST_WATERMARK_USER_MAX)
              icon.Show(21);
          }
        } else if (rows.Shared >= CST_WATERMARK_SHARED_MAX) {
          icon.Show(22);
        }
      }
      break;
    case 2547:
      if (!admin && shared && rows.SelectedItem && !HasKey(rows.SelectedItem)) icon.Show(151);
      break;
    default:
      break;
  }
}

void EasySetRules(const RuleInputs& in, int32_t control, IconText& icon) {
  EasySet_PresetMarks marks = {};
  Cst_PresetCounts presets = {};
  // Collects the selection and the counts from the dialog and leaves the choice of text to
  // Cst_EasySetLimitSlot, which works on these numbers alone and touches no window.
  presets.Selected = EasySet_GetSelectedPresetMarks(in.Dialog, &marks) ? 1 : 0;
  presets.SelectedShared = marks.Shared ? 1 : 0;
  // A preset installed with the driver is protected from editing.
  presets.SelectedProtected = marks.Installed ? 1 : 0;
  EasySet_CountSheetPresets(in.Dialog, &presets.Shared, &presets.Private);
  if (const int slot = Cst_EasySetLimitSlot(control, in.Facts.MayAdminister, presets))
    icon.Show(slot);
}

// The custom papers of list 1547; with the device's own papers (ids 521 to
// 541) left out when the model lets the device set custom papers.
int CustomPaperEntries(const RuleInputs& in) {
  const LRESULT count = SendDlgItemMessageW(in.Dialog, kCustomPaperList, LB_GETCOUNT, 0, 0);
  int entries = 0;
  for (LRESULT i = 0; count != LB_ERR && i < count; ++i) {
    // Each entry's item data is its paper.
    const LRESULT data =
        SendDlgItemMessageW(in.Dialog, kCustomPaperList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    const auto* paper =
        data && data != LB_ERR ? reinterpret_cast<const Cfg_CustomPaperEntry*>(data) : nullptr;
    // With 10 entries of which 2 have ids from 521 to 541, the result is 8 when the model lets the
    // device set papers and 10 when it does not; the custom paper tip starts at 9. An entry
    // without item data is still counted.
    if (paper && in.Config->SetCustomPaper_Device && paper->wPaperId >= 521 &&
        paper->wPaperId <= 541)
      continue;
    ++entries;
  }
  return entries;
}

bool OverlayShareOn(const RuleInputs& in) {
  // True implies that Device is not null. The overlay handlers rely on this when they read the
  // shared folder's state and name straight after it.
  return in.Config->Overlay_Shared && in.Device && in.Device->nSharedForm;
}

// The entry paper chosen for the place beside a stop icon: the input tray
// (3070), the front (3071) and back (3072) covers and the perfect binding
// cover (3073).
bool EntryPaperNamed(const OEMDEV& s, int32_t control) {
  const OemDev_TrayEntryNameSetInfo& places = s.TrayEntryNameSetInfo;
  const OemDev_EntryName* entry = control == 3071   ? &places.FCTaryEntryName
                                  : control == 3072 ? &places.BCTaryEntryName
                                  : control == 3073 ? &places.PBTaryEntryName
                                                    : &places.InTaryEntryName;
  return entry->szValueEntryName[0] != 0;
}

// The bit of the device's user authentication mode in the model's mask of
// modes whose user name and password may be fixed: 1 for the engine's own
// authentication, 2 for a general server; 0 for any other mode.
int32_t UserAuthModeBit(const DMode_DeviceOptionBlock* device) {
  // The result is ANDed with the model's mask: a mask of 2 accepts the general server (2 & 2) and
  // rejects the engine's authentication (2 & 1 is 0). A mode that gives 0 fails against every
  // mask.
  const Cfg_DeviceOptionRow* options = Ui_GetDeviceOptionList();
  if (Cfg_IsDeviceOptionValue(device, options, "DevUserAuthentication", "DevUserAuthentic_Engin"))
    return 1;
  if (Cfg_IsDeviceOptionValue(device, options, "DevUserAuthentication",
                              "DevUserAuthentic_GeneralSV"))
    return 2;
  return 0;
}

// Whether the sheet's overlay forms hold one: the forms on the printer for
// overlay kind 0, the registered and shared form files for kinds 1 and 2;
// no list, or another kind, holds none.
bool AnyOverlayForm(const RuleInputs& in) {
  const Ui_PageState* state = Ui_GetPageState(in.Context);
  const void* forms = state ? state->pOverlayForms : nullptr;
  // The check is a function pointer supplied through the page inputs; while it is not set, the
  // sheet counts as having no form.
  const auto holdsOne = Cst_GetPageInputs()->OverlayFormsHoldOne;
  return forms && holdsOne && holdsOne(forms, in.Config->Overlay_DlgType);
}

// The item data of a list box's selected entry; null when none.
const void* SelectedItemData(HWND dialog, int listId) {
  const LRESULT selected = SendDlgItemMessageW(dialog, listId, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL answers LB_ERR when nothing is selected, and that must not go on as an index.
  if (selected == LB_ERR || selected < 0) return nullptr;
  const LRESULT data =
      SendDlgItemMessageW(dialog, listId, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
  return data && data != LB_ERR ? reinterpret_cast<const void*>(data) : nullptr;
}

// The machines (and, where a machine's interface depends on its phase, the
// phases) whose web-service interface takes the driver's own account: what
// the device information password is for while the machine chosen does
// not take it.
void DriverAccountMachines(const RuleInputs& in, IconText& icon) {
  const Cfg_DeviceOptionRow* rows = Ui_GetDeviceOptionList();
  const int phases = XAPI_GetPhaseValueCount(rows);
  for (int m = 0; m < XAPI_GetMachineValueCount(rows); ++m) {
    LPCSTR machine = XAPI_GetMachineValueName(rows, m);
    const WCHAR* machineText = XAPI_GetMachineValueText(rows, m);
    // A machine whose versions depend on the phase is looked up once per phase and gets one line
    // for each phase that qualifies; others are looked up once with a null phase. With two phases
    // and only the second new enough, slot 331 is added once. Heading can be called inside the
    // loops because it adds its text a single time per row.
    if (phases > 0 && XAPI_HasPhaseVersions(XAPI_FindVersionList(in.Config, machine))) {
      for (int p = 0; p < phases; ++p) {
        const double version =
            XAPI_LookupApiVersion(in.Config, rows, machine, XAPI_GetPhaseValueName(rows, p));
        if (!XAPI_IsNewerApiVersion(version) || icon.Empty(331)) continue;
        icon.Heading(1);
        icon.ShowFormatted(331, {Ui_FormatArg::Str(machineText),
                                 Ui_FormatArg::Str(XAPI_GetPhaseValueText(rows, p))});
      }
    } else if (XAPI_IsNewerApiVersion(XAPI_LookupApiVersion(in.Config, rows, machine, nullptr)) &&
               !icon.Empty(330)) {
      icon.Heading(1);
      icon.ShowFormatted(330, {Ui_FormatArg::Str(machineText)});
    }
  }
}

// ---- the table of rules ----

// The stop icons the code elsewhere names.
constexpr int32_t kAutoPaperStop = 1108;
constexpr int32_t kOhpStop = 1154;
constexpr int32_t kResolutionStop = 1297;
constexpr int32_t kCustomPaperStop = 1548;
constexpr int32_t kEmailStop = 2501;
constexpr int32_t kEmfStop = 2503;
constexpr int32_t kBlankStop = 2596;
constexpr int32_t kSharedStop = 3286;
// The entry paper places beside a stop icon (see EntryPaperNamed).
constexpr int32_t kInTrayEntryStop = 3070;
constexpr int32_t kFrontCoverEntryStop = 3071;
constexpr int32_t kBackCoverEntryStop = 3072;
constexpr int32_t kBindingCoverEntryStop = 3073;

// What a rule reads: the inputs, with the settings and configuration it
// reads most, and the control whose stop icon it explains.
struct RuleCall {
  // Holds references into the RuleInputs of the current walk and is built afresh by RunRule, so a
  // rule must not keep it.
  const RuleInputs& in;
  const OEMDEV& s;
  const Cfg_DeviceConfig& c;
  bool native;
  const DMode_DeviceOptionBlock* device;
  int32_t control;
};

using RuleTest = bool (*)(const RuleCall&);
using RuleHandler = void (*)(const RuleCall&, IconText&);

// One row a control. A row with a slot shows that slot's text (under its
// heading slot, when it has one) when its test holds; with NeedsText only
// when the slot has a text. A row without a slot leaves what it shows to
// its handler.
struct RuleRow {
  int32_t Control;
  int Heading;
  int Slot;
  bool NeedsText;
  // Exactly one of Test and Handler is set: Shows and ShowsUnder give a test, Runs a handler.
  // RunRule calls Test without checking it, so a row built by hand needs one of the two.
  RuleTest Test;
  RuleHandler Handler;
};

constexpr RuleRow Shows(int32_t control, int slot, RuleTest test) {
  return {control, 0, slot, false, test, nullptr};
}
constexpr RuleRow ShowsUnder(int32_t control, int heading, int slot, RuleTest test,
                             bool needsText = false) {
  return {control, heading, slot, needsText, test, nullptr};
}
constexpr RuleRow Runs(int32_t control, RuleHandler handler) {
  return {control, 0, 0, false, nullptr, handler};
}

bool BookletNotMarked(const RuleCall& r) {
  return !NupHasMarkedBooklet() && DuplexBooklet(r.s) && r.c.BookletPrint;
}
bool NativeEmfSpooling(const RuleCall& r) {
  return r.native && EmfSpooling(r.in);
}
bool CopyGuardFour(const RuleCall& r) {
  return r.c.CopyProtect == 2 && r.s.nCSE_CopyProtectOp == 4;
}
bool EntryPaperPlace(const RuleCall& r) {
  return r.c.EntryPaperName && EntryPaperNamed(r.s, r.control);
}
bool ImageShiftBackAuto(const RuleCall& r) {
  // nDuplex 1 is left out here; ImageShiftRule has a separate text for that value.
  return r.s.nDuplex != 1 && r.s.bImgShiftBackAuto;
}
// The device overlay of the front (3259) or back (3260) placed by the
// device.
bool DeviceOverlayPlaced(const RuleCall& r) {
  const OemDev_DevOvlInfo& info = r.s.DevOvlInfo;
  const bool side = r.control == 3259
                        ? info.bDevOvlSurfacePrint && info.DevOvlSurface.nDevOvlPlacement == 2
                        : info.bDevOvlBackPrint && info.DevOvlBack.nDevOvlPlacement == 2;
  return r.c.Overlay_DlgType == 2 && r.s.nOverlay_Switch_op == 3 && r.native && side;
}
// The user name (3473) or password (3474) fixed by the device for the
// user's authentication mode.
bool FixedUserField(const RuleCall& r) {
  // The device pointer is tested before the mode lookup and before the two flags are read, so this
  // order matters. The session, model, mode and the flag for the field in question must all agree;
  // fixing the name alone leaves the password's icon off.
  return r.s.byUserKind == 1 && r.c.FixUserNamePassword && r.device &&
         (r.c.FixUserNamePasswordTargetAuth & UserAuthModeBit(r.device)) &&
         (r.control == 3473 ? r.device->nChkFixUserName : r.device->nChkFixPassword);
}

void ColorMatchRule(const RuleCall& r, IconText& icon) {
  // A native session accepts just the value 8, other sessions 7 as well. So nColorMatch 7 gives
  // slot 252 in a native session and no text elsewhere.
  if (r.native && r.s.nColorMatch != 8)
    icon.Show(252);
  else if (!r.native && r.s.nColorMatch != 8 && r.s.nColorMatch != 7)
    icon.Show(251);
}

void PreserveOutputRule(const RuleCall& r, IconText& icon) {
  if (r.device && r.device->nPreserveOutputMethod && r.native && r.c.EMFSpool &&
      !r.in.Facts.VistaOrLater && r.in.Facts.ClientPrinter && r.device->nEMFSpool &&
      !icon.Empty(315)) {
    // The blank line comes first, to part this from text already in the row, then the heading,
    // then the tip. Calling them in another order would put the heading under its own tip or join
    // two paragraphs.
    icon.BlankLine();
    icon.Heading(8);
    icon.Show(315);
  }
}

void OhpInterleaveRule(const RuleCall& r, IconText& icon) {
  if (!r.c.OHP_Interleave) return;
  // The lock on control 1214 sets the flag first, without showing a text; a copies conflict then
  // overrides it and explains itself with slot 132. Both steps are needed, as either reason alone
  // forbids interleaving.
  g_ohpInterleaveAllowed = ItemLocked(1214) ? 0 : 1;
  if (Cst_IsOhpCopiesConflict(&r.s, &r.c, r.native)) {
    g_ohpInterleaveAllowed = 0;
    icon.Show(132);
  }
}

void OverlayFormRule(const RuleCall& r, IconText& icon) {
  // A missing form is reported ahead of the booklet conflict, which is considered once there is a
  // form to print.
  if (!AnyOverlayForm(r.in))
    icon.Show(158);
  else if (r.c.BookletPrint && DuplexBooklet(r.s))
    icon.Show(157);
}

void BindingSameRule(const RuleCall& r, IconText& icon) {
  // The duplex value is checked first, so when both conditions hold the row gets 91 and not 90.
  if (r.s.nDuplex == 1)
    icon.Show(91);
  else if (r.s.bBindingSame)
    icon.Show(90);
}

void ImageShiftRule(const RuleCall& r, IconText& icon) {
  if (r.s.nDuplex == 1)
    icon.Show(101);
  else if (r.s.bImgShiftBackAuto)
    icon.Show(100);
}

void EasySetRule(const RuleCall& r, IconText& icon) {
  EasySetRules(r.in, r.control, icon);
}

void WatermarkRule(const RuleCall& r, IconText& icon) {
  WatermarkRules(r.in, r.control, icon);
}

// The centre staple's two tips: the second for 2198, the first for 2200
// and 3502.
void CenterStapleRule(const RuleCall& r, IconText& icon) {
  int32_t first = 0, second = 0;
  if (!Cst_GetCenterStapleTipSlots(&r.s, &r.c, &first, &second)) return;
  const int32_t slot = r.control == 2198 ? second : first;
  // The helper can succeed with one of the two slots at 0, meaning no tip for that place. Showing
  // slot 0 would turn the icon on for nothing.
  if (slot) {
    icon.Heading(1);
    icon.Show(slot);
  }
}

void SlitAndStapleRule(const RuleCall& r, IconText& icon) {
  // The slit and staple tips are independent and may both appear; the second heading call then
  // adds nothing.
  if (Cst_IsSlitNoBindRemainShort(r.in.Context) || Cst_IsSlitNoBindRemainLong(r.in.Context)) {
    icon.Heading(1);
    icon.Show(78);
  }
  int32_t first = 0, second = 0;
  if (Cst_GetCenterStapleTipSlots(&r.s, &r.c, &first, &second) && first) {
    icon.Heading(1);
    icon.Show(first);
  }
}

void WatermarkFitRule(const RuleCall& r, IconText& icon) {
  const Tab_WatermarkFitResult* fit = Ui_GetWatermarkFitResult();
  // Once a fitted size is known the booklet tip is out of the question, even if slot 164 has no
  // text to show.
  if (fit->Resolution > 0 && fit->FittedSize > 0) {
    if (!icon.Empty(164))
      icon.ShowFormatted(164,
                         {Ui_FormatArg::Int(fit->Resolution), Ui_FormatArg::Int(fit->FittedSize)});
  } else if (r.c.BookletPrint && !r.native && DuplexBooklet(r.s)) {
    icon.Show(154);
  }
}

void HostRule(const RuleCall&, IconText& icon) {
  // Not conditional: the icon appears wherever the dialog has this control, and the host process
  // decides just the wording. Explorer as host gives 301, any other process 300.
  icon.Show(Ui_IsHostProcess(u"explorer.exe") ? 301 : 300);
}

void EmfSpoolRule(const RuleCall& r, IconText& icon) {
  if (!r.c.EMFSpool || !r.native) return;
  for (int slot : {316, 317, 318, 319}) {
    // Slots 316 to 318 depend on the model's user authentication and 319 on its account tracking.
    // A model with account tracking alone therefore gets heading 6 followed by 319.
    const bool offered = slot == 319 ? r.c.AccountTrackSetting != 0 : r.c.UserAuthentication != 0;
    if (!offered || icon.Empty(slot)) continue;
    icon.Heading(6);
    icon.Show(slot);
  }
  const DMode_DeviceOptionBlock* device = r.device;
  // Close to PreserveOutputRule, but this tip does not ask whether the device has spooling
  // switched on, and it has its own heading and slot.
  if (device && device->nPreserveOutputMethod && r.in.Facts.ClientPrinter &&
      !r.in.Facts.VistaOrLater && !icon.Empty(329)) {
    icon.BlankLine();
    icon.Heading(9);
    icon.Show(329);
  }
  // The two secure print tips belong to different values of FixSecurePrint, so at most one
  // appears. Value 1 reads the device flag directly, value 2 compares the device option by name.
  if (r.c.FixSecurePrint == 1 && device && device->nFixSecurePrint && !icon.Empty(326)) {
    icon.BlankLine();
    icon.Heading(1);
    icon.Show(326);
  }
  if (r.c.FixSecurePrint == 2 && device &&
      Cfg_IsDeviceOptionValue(device, Ui_GetDeviceOptionList(), "OpFixSecurePrint",
                              "EnaOpFixSecurePrint") &&
      !icon.Empty(327)) {
    icon.BlankLine();
    icon.Heading(1);
    icon.Show(327);
  }
}

bool AccountOrAuthOn(const RuleCall& r) {
  // Requires spooling to be on and device settings to exist before the option list is consulted.
  // After that, account tracking or one of the three authentication modes is enough.
  if (!r.native || !EmfSpooling(r.in) || !r.device) return false;
  const Cfg_DeviceOptionRow* options = Ui_GetDeviceOptionList();
  bool on = Cfg_IsDeviceOptionValue(r.device, options, "DevAccountTrack", "DevAccountTrack_Ena");
  for (const char* mode :
       {"DevUserAuthentic_Engin", "DevUserAuthentic_GeneralSV", "DevUserAuthentic_InterSV"})
    on = on || Cfg_IsDeviceOptionValue(r.device, options, "DevUserAuthentication", mode);
  return on;
}

void TabPaperRule(const RuleCall& r, IconText& icon) {
  // The reverse of EmfSpooling: the model can spool and device settings exist, but spooling is
  // switched off there. The extra tip under the heading is added when the printer is not a client
  // printer.
  if (r.c.PerPageSetting && r.c.PPS_TabPaper && Ui_GetWindowsVersionCode() == UI_WINDOWS_2003 &&
      r.native && r.c.EMFSpool && r.device && !r.device->nEMFSpool) {
    icon.Show(311);
    if (!r.in.Facts.ClientPrinter) {
      icon.Heading(1);
      icon.Show(315);
    }
  }
}

void LockedControlRule(const RuleCall&, IconText& icon) {
  const Cst_Item* items = Cst_GetItems();
  // One of the two texts is shown in every case; without an item table the answer is 171, as for
  // controls that are not locked.
  icon.Show(items && Cst_IsControlLocked(2551, 2555, items) ? 170 : 171);
}

void BlankPageRule(const RuleCall& r, IconText& icon) {
  if (!r.native) return;
  // Heading alone would leave the icon off, so it is marked as shown first. With spooling off, a
  // native session thus shows the icon with just its heading.
  icon.MarkShown();
  icon.Heading(1);
  if (EmfSpooling(r.in)) icon.Show(304);
}

void LongTextRule(const RuleCall&, IconText& icon) {
  // The lock lasts until the function returns, by which time ShowText has copied the text into the
  // row.
  Ui_LockedPool longText(Ui_GetTooltipLongText());
  icon.ShowText(longText.get(), UI_LONG_TEXT_BYTES / sizeof(WCHAR));
}

void BindingCoverRule(const RuleCall& r, IconText& icon) {
  if (!r.c.EntryPaperName) return;
  // Trays 21 to 25 and 31 give slot 668 whether or not an entry paper is named. Tray 20 or 26
  // falls through to the name test that the other paper places use.
  if ((r.s.nCoverTray >= 21 && r.s.nCoverTray <= 25) || r.s.nCoverTray == 31) {
    icon.Heading(1);
    icon.Show(668);
  } else if (EntryPaperNamed(r.s, r.control)) {
    icon.Show(669);
  }
}

// The unreadable shared folder's tip has a slot of its own: 336 is the tip
// of the entry paper lists' "none" item.
void OverlayShareRule(const RuleCall& r, IconText& icon) {
  // Tests just the lowest bit of the folder state, while SharedFolderRule asks for the full
  // writable state. A readable folder that is not writable is therefore reported there and not
  // here.
  if (OverlayShareOn(r.in) && !(r.device->dwSharedFolderState & 1))
    icon.ShowFormatted(348, {Ui_FormatArg::Str(r.device->szSharedFolder)});
  if (r.c.Overlay_DlgType == 2 && r.s.nOverlay_Switch_op == 2) {
    if (r.c.ColorDevice && !r.c.BookletPrint && !r.in.Facts.MonoDriver && r.s.nColorMode == 1)
      icon.Show(155);
    // Independent of the tips above, so a row can collect several texts.
    if (!AnyOverlayForm(r.in)) icon.Show(323);
  }
}

void SharedFormRule(const RuleCall& r, IconText& icon) {
  // The selected form of the popup's list is one of the shared folder.
  const void* entry = SelectedItemData(r.in.Dialog, 1326);
  const auto isShared = Cst_GetPageInputs()->IsSharedOverlayForm;
  // The entry and the function pointer are checked before the call, as either can be null. If a
  // condition fails the icon is switched off explicitly, whatever state the row came in with.
  if (OverlayShareOn(r.in) && (r.c.Overlay_DlgType == 1 || r.c.Overlay_DlgType == 2) && entry &&
      isShared && isShared(entry))
    icon.ShowFormatted(335, {Ui_FormatArg::Str(r.device->szSharedFolder)});
  else
    icon.Hide();
}

void DriverAccountRule(const RuleCall& r, IconText& icon) {
  // If no machine qualifies, the handler adds nothing and the icon keeps the state it came with.
  if (r.c.XAPIDriverUserPassword && r.in.State && !r.in.State->bDrvAccountUsable)
    DriverAccountMachines(r.in, icon);
}

void SharedFolderRule(const RuleCall& r, IconText& icon) {
  if (OverlayShareOn(r.in) && r.device->dwSharedFolderState != UI_OVERLAY_SHARE_WRITABLE)
    icon.ShowFormatted(334, {Ui_FormatArg::Str(r.device->szSharedFolder)});
}

void PostcardRule(const RuleCall& r, IconText& icon) {
  if (r.c.FullBleed_PostCard && r.in.State && !r.in.State->bPostcardOk) {
    icon.Heading(1);
    // The page state supplies the slot number, so whoever decides that the postcard does not fit
    // also chooses the text.
    icon.Show(r.in.State->nPostcardMessage);
  } else {
    icon.Hide();
  }
}

void FeedColumnRule(const RuleCall& r, IconText& icon) {
  if (Cst_IsFeedDirectionColumnLocked(r.in.Dialog, &r.s)) icon.Show(767);
  if (Cst_IsStapleWidthApplicable(&r.s)) icon.Show(550);
}

void SlitOffRule(const RuleCall& r, IconText& icon) {
  // The three checks do not exclude one another: a paper can gather slots 75, 77 and 79 under a
  // single heading. Too short and too long after folding share slot 77.
  if (Cst_IsSlitOffPaperShort(r.in.Context)) {
    icon.Heading(1);
    icon.Show(75);
  }
  if (Cst_IsSlitOffFoldRemainShort(r.in.Context) || Cst_IsSlitOffFoldRemainLong(r.in.Context)) {
    icon.Heading(1);
    icon.Show(77);
  }
  if (Cst_IsSlitOffOffsetRemainShort(r.in.Context)) {
    icon.Heading(1);
    icon.Show(79);
  }
}

// The rules in control order.
constexpr RuleRow kRules[] = {
    Shows(kAutoPaperStop, 42,
          [](const RuleCall& r) -> bool {
            return r.c.PaperSourceTraySetting && r.s.nDefaultSource != Cst_AutoTrayId(&r.c);
          }),
    Shows(1113, 154,
          [](const RuleCall& r) -> bool {
            return !r.native && r.c.BookletPrint && DuplexBooklet(r.s);
          }),
    Runs(1119, ColorMatchRule),
    Runs(1140, PreserveOutputRule),
    Shows(1153, 131,
          [](const RuleCall& r) -> bool {
            return r.c.BCoverPrint && !NupHasMarkedBooklet() && DuplexBooklet(r.s) &&
                   r.s.bFrontCover && r.s.bBackCover;
          }),
    Runs(kOhpStop, OhpInterleaveRule),
    Shows(1192, 205,
          [](const RuleCall& r) -> bool {
            return r.c.PrinterOverlay_DLMgr && r.c.Overlay_DlgType == 0 &&
                   !Cfg_IsDownloadToolInstalled();
          }),
    Runs(1219, OverlayFormRule),
    Shows(kResolutionStop, 253,
          [](const RuleCall& r) -> bool {
            const Cst_Item* items = Cst_GetItems();
            const int32_t resolution = Cst_KnownItemIndex(CST_KNOWN_RESOLUTION);
            // The known index may be negative, which counts as not locked. The tip is held back
            // while the resolution is locked.
            const bool locked = items && resolution >= 0 && items[resolution].Locked;
            return !locked && UiKit_IsHostExcel() && r.in.State && r.in.State->nExcelJobCtrl == 1;
          }),
    Runs(1399, BindingSameRule),
    Runs(1425, ImageShiftRule),
    Shows(1530, 205, [](const RuleCall&) -> bool { return !Cfg_IsDownloadToolInstalled(); }),
    Shows(kCustomPaperStop, 292,
          [](const RuleCall& r) -> bool { return CustomPaperEntries(r.in) >= 9; }),
    Runs(1927, EasySetRule),
    Runs(1929, EasySetRule),
    Runs(1995, EasySetRule),
    Runs(2198, CenterStapleRule),
    Runs(2200, CenterStapleRule),
    ShowsUnder(2214, 1, 304, NativeEmfSpooling),
    Runs(2216, WatermarkFitRule),
    Runs(2217, WatermarkRule),
    Runs(2218, WatermarkRule),
    Runs(2219, WatermarkRule),
    Shows(2220, 250,
          [](const RuleCall& r) -> bool { return r.c.SelectColor2Color && r.s.nColorMode != 2; }),
    Shows(2221, 270,
          [](const RuleCall& r) -> bool {
            return r.s.ColorAdjustMFP.nMatchSettings == 1 && r.s.ColorAdjustMFP.nMatchType == 0;
          }),
    Shows(2222, 282,
          [](const RuleCall& r) -> bool {
            const Cst_Item* items = Cst_GetItems();
            const int index = items ? Cst_FindItemByControlId(items, 1841) : -1;
            // An unknown control 1841, or one without a setting to read, does not count as off, so
            // the missing address is reported just when the item really reads 0.
            const bool off = index >= 0 && items[index].Setting &&
                             Cst_ReadItemValue(items[index].Setting, &items[index]) == 0;
            return off && r.in.State && !r.in.State->szPrinterAddress[0];
          }),
    Shows(2223, 73, BookletNotMarked),
    Shows(2224, 74, BookletNotMarked),
    Shows(2260, 41,
          [](const RuleCall& r) -> bool {
            return UiKit_IsHostExcel() && r.in.State && r.in.State->nExcelJobCtrl == 1;
          }),
    Runs(2264, HostRule),
    Runs(2303, SlitAndStapleRule),
    Shows(kEmailStop, 301,
          [](const RuleCall& r) -> bool {
            // GetDlgItem gives null in a dialog without control 1218, so that is tested before
            // asking whether it is enabled.
            HWND notify = GetDlgItem(r.in.Dialog, 1218);
            return r.c.EmailNotify && notify && IsWindowEnabled(notify);
          }),
    ShowsUnder(
        2502, 2, 315,
        [](const RuleCall& r) -> bool {
          return r.native && r.c.EMFSpool &&
                 Ui_IsAuthOptionSelected(r.in.Dialog, Ui_GetDeviceOptionList());
        },
        true),
    Runs(kEmfStop, EmfSpoolRule),
    ShowsUnder(2504, 2, 315, AccountOrAuthOn, true),
    Runs(2532, TabPaperRule),
    ShowsUnder(
        2534, 1, 304,
        [](const RuleCall& r) -> bool { return r.c.VerifyAuthentic && NativeEmfSpooling(r); }),
    ShowsUnder(2535, 1, 304, NativeEmfSpooling),
    ShowsUnder(2544, 2, 254,
               [](const RuleCall& r) -> bool {
                 return r.native && r.c.ImageCompression && r.s.nColorMode == 1;
               }),
    Runs(2547, WatermarkRule),
    Runs(2563, LockedControlRule),
    ShowsUnder(2586, 1, 304,
               [](const RuleCall& r) -> bool {
                 return EmfSpooling(r.in) &&
                        Auth_CheckPopupUserSettingBox(r.native, 0, r.in.Facts.VistaOrLater,
                                                      r.in.Facts.ClientPrinter, 2585);
               }),
    Shows(2587, 55,
          [](const RuleCall& r) -> bool {
            return r.c.PopupUserSettingDlg && r.device && r.device->nPopupUserSettingDlg;
          }),
    Runs(kBlankStop, BlankPageRule),
    ShowsUnder(2600, 1, 60,
               [](const RuleCall& r) -> bool { return Cst_IsFullBleedTooSmall(r.in.Context); }),
    Runs(2665, LongTextRule),
    Shows(kInTrayEntryStop, 669, EntryPaperPlace),
    Shows(kFrontCoverEntryStop, 669, EntryPaperPlace),
    Shows(kBackCoverEntryStop, 669, EntryPaperPlace),
    Runs(kBindingCoverEntryStop, BindingCoverRule),
    Runs(3105, OverlayShareRule),
    ShowsUnder(3145, 1, 165,
               [](const RuleCall& r) -> bool { return Cst_CheckPrintPosition(r.in.Context); }),
    ShowsUnder(3179, 1, 230,
               [](const RuleCall& r) -> bool {
                 return r.c.CopyProtect == 2 && r.s.nCSE_CopyProtectOp != 2;
               }),
    ShowsUnder(3205, 2, 231, CopyGuardFour),
    ShowsUnder(3208, 2, 231, CopyGuardFour),
    ShowsUnder(3221, 2, 231, CopyGuardFour),
    ShowsUnder(3259, 2, 328, DeviceOverlayPlaced, true),
    ShowsUnder(3260, 2, 328, DeviceOverlayPlaced, true),
    Runs(3283, DriverAccountRule),
    Runs(kSharedStop, SharedFolderRule),
    Runs(3289, SharedFormRule),
    Runs(3300, PostcardRule),
    Shows(3340, 337,
          [](const RuleCall& r) -> bool { return Pop_OutputWantsProfileButNone(&r.s) != 0; }),
    ShowsUnder(3351, 2, 299,
               [](const RuleCall& r) -> bool { return Cst_IsFeedDirectionPaper(&r.s) != 0; }),
    Shows(
        3383, 102,
        [](const RuleCall& r) -> bool { return r.s.ImgShiftFronSide.bImgShiftPOD_Precision != 0; }),
    Shows(3390, 100, ImageShiftBackAuto),
    Shows(3391, 100, ImageShiftBackAuto),
    Runs(3463, FeedColumnRule),
    ShowsUnder(3470, 1, 304, NativeEmfSpooling),
    Shows(3473, 349, FixedUserField),
    Shows(3474, 338, FixedUserField),
    Runs(3502, CenterStapleRule),
    Runs(3503, SlitOffRule),
    ShowsUnder(3673, 1, 76, [](const RuleCall& r) -> bool { return r.s.bPerfectBinding == 1; }),
};

void RunRule(const RuleInputs& in, int32_t control, IconText& icon) {
  const RuleRow* row = nullptr;
  // Takes the first row with the control's number, so a second row for the same control would have
  // no effect. A control without a row leaves its icon untouched.
  for (const RuleRow& r : kRules)
    if (r.Control == control) {
      row = &r;
      break;
    }
  if (!row) return;
  const RuleCall call{in,        *in.Settings, *in.Config, in.Facts.NativeSession != 0,
                      in.Device, control};
  if (row->Handler) {
    row->Handler(call, icon);
    return;
  }
  // Comes before the test because Show would turn the icon on even for an empty slot.
  if (row->NeedsText && icon.Empty(row->Slot)) return;
  if (!row->Test(call)) return;
  // Heading 0 stands for none and must not reach Heading, which turns the slot number minus one
  // into a bit position.
  if (row->Heading) icon.Heading(row->Heading);
  icon.Show(row->Slot);
}

}  // namespace

// Returns the slot of the text that explains why the action is unavailable, or 0 when there is
// nothing to show.
int Cst_EasySetLimitSlot(int32_t control, int administrator, const Cst_PresetCounts& presets) {
  const bool sharedFull = presets.Shared >= CST_EASYSET_SHARED_MAX;
  const bool privateFull = presets.Private >= CST_EASYSET_PRIVATE_MAX;
  switch (control) {
    case 1927:
      if (!presets.Selected) return 0;
      // A preset that is not shared needs an administrator (20) and room among the shared ones
      // (22). With the shared list at its maximum, an administrator gets 22 and another user still
      // gets 20.
      if (!presets.SelectedShared) return administrator ? (sharedFull ? 22 : 0) : 20;
      // A shared preset needs room among the private ones instead. Nothing is shown to a user who
      // is not an administrator, or for a protected preset.
      return administrator && !presets.SelectedProtected && privateFull ? 21 : 0;
    case 1929:
      // Applies to administrators and others alike; the comparison holds from the maximum onwards.
      return presets.Selected && presets.Private > CST_EASYSET_PRIVATE_MAX - 1 ? 4 : 0;
    case 1995:
      if (!administrator) return 20;
      // With both lists full the shared one is reported.
      return sharedFull ? 22 : privateFull ? 21 : 0;
    default:
      return 0;
  }
}

int Cst_IsOhpCopiesConflict(const OEMDEV* settings, const Cfg_DeviceConfig* config,
                            int nativeSession) {
  // Missing settings or configuration count as no conflict, as does a model without interleaving.
  if (!settings || !config || !config->OHP_Interleave) return 0;
  if (nativeSession && !config->OHPPrint) return 0;
  // A conflict needs at least two copies that are not collated: one copy, or collated sets, pass
  // whatever the medium is.
  if (settings->bCollate || settings->nCopies < 2) return 0;
  const SHORT medium = Ui_GetTrayEntryValue(config, settings->nDefaultSource, settings);
  // Rows can be longer than the structure, so the step is the size the row states. A stated size
  // of 0 falls back to the structure's size, without which the loop would stay on the same row. An
  // empty keyword ends the list.
  for (const Cfg_ShortTextExtraRow* row = config->MediaType; row && row->Head.Keyword[0];
       row = reinterpret_cast<const Cfg_ShortTextExtraRow*>(
           reinterpret_cast<const BYTE*>(row) +
           (row->Head.RowSize ? row->Head.RowSize : sizeof *row))) {
    if (row->Head.Value != medium) continue;
    // A keyword may fill its field without a terminator, so it is copied into a zeroed buffer one
    // character longer before comparing. The comparison ignores case, and a row with the same
    // value but another keyword does not stop the search.
    CHAR keyword[CFG_KEYWORD_SIZE + 1] = {};
    std::memcpy(keyword, row->Head.Keyword, CFG_KEYWORD_SIZE);
    if (lstrcmpiA(keyword, "OHP") == 0 || lstrcmpiA(keyword, "OHP2") == 0) return 1;
  }
  return 0;
}

int Cst_IsOhpInterleaveAllowed(void) {
  return g_ohpInterleaveAllowed;
}

int Cst_CheckFinishingAuthRules(HWND dialog, UiKit_StopIconRow* table) {
  RuleInputs in = {};
  in.Dialog = dialog;
  // During a constraint pass the rules read the pass's own settings, state and printer facts, so
  // they judge the same data as the pass does. Outside one, the same inputs are fetched from the
  // dialog's page context.
  const Cst_PassContext* pass = Cst_CurrentPass();
  in.Context = pass ? pass->PageContext : Ui_GetPageContext(dialog);
  in.Settings = pass ? pass->Settings : Ui_GetPrivateDevMode(in.Context);
  in.Device = pass ? pass->DeviceSettings : Ui_GetDeviceSettings(in.Context);
  in.State = pass ? pass->PageState : Ui_GetPageState(in.Context);
  in.Config = Ui_GetDeviceConfig();
  if (pass)
    in.Facts = pass->Facts;
  else
    Cst_GetPrinterFacts(in.Context, &in.Facts);
  // The result is 1 here as well, so a caller cannot tell from it whether any rule ran.
  if (!in.Settings || !in.Config || !table) return 1;
  // Must stay in scope for the whole loop, because each IconText reads slots through the raw
  // pointer.
  Ui_LockedPool pool(Ui_GetTooltipPool());
  for (UiKit_StopIconRow* row = table; row->ControlId; ++row) {
    // Rows for controls this dialog does not have are passed over unchanged, which lets one table
    // serve several dialogs. A ControlId of 0 ends the table.
    if (!UiKit_HasControl(dialog, row->ControlId)) continue;
    IconText icon(*row, pool.get());
    RunRule(in, row->ControlId, icon);
  }
  return 1;
}
