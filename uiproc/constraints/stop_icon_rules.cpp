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

int g_ohpInterleaveAllowed = 1;

constexpr int kWatermarkList = 1681;
constexpr int kCustomPaperList = 1547;
constexpr uint32_t kSharingBits = 0x60;
constexpr uint32_t kSharedWatermark = 0x20;

// What every rule may read.
struct RuleInputs {
  HWND Dialog;
  const void* Context;
  const OEMDEV* Settings;
  const DMode_DeviceOptionBlock* Device;
  const Ui_PageState* State;
  const Cfg_DeviceConfig* Config;
  Cst_PrinterFacts Facts;
};

// The texts of one row: shown slots, headings once, formatted slots.
class IconText {
 public:
  IconText(UiKit_StopIconRow& row, const WCHAR* pool) : row_(row), pool_(pool) {}

  bool Empty(int slot) const { return Text(slot)[0] == 0; }
  void Show(int slot) {
    row_.Shown = 1;
    Append(Text(slot));
  }
  void ShowFormatted(int slot, std::initializer_list<Ui_FormatArg> args) {
    row_.Shown = 1;
    WCHAR line[UI_POOL_SLOT_CHARS + 2 * MAX_PATH] = {};
    Ui_SafeFormat(line, static_cast<int>(std::size(line)), Text(slot), args);
    Append(line);
  }
  // The heading slot once per row, without its closing line break.
  void Heading(int slot) {
    const uint32_t bit = 1u << (slot - 1);
    if (row_.Flags & bit) return;
    row_.Flags |= bit;
    WCHAR line[UI_POOL_SLOT_CHARS + 1] = {};
    const WCHAR* text = Text(slot);
    int length = 0;
    while (text[length] && length < UI_POOL_SLOT_CHARS) ++length;
    length = length >= 2 ? length - 2 : 0;
    std::memcpy(line, text, static_cast<size_t>(length) * sizeof(WCHAR));
    Append(line);
  }
  // Closes an existing text with an empty line.
  void BlankLine() {
    if (row_.Text[0]) UiKit_AppendLine(row_.Text, UI_STOP_ICON_TEXT_CHARS, u"");
  }
  // A text of its own (at most limit characters), not a pool slot.
  void ShowText(const WCHAR* text, size_t limit) {
    row_.Shown = 1;
    WCHAR line[UI_LONG_TEXT_BYTES / sizeof(WCHAR) + 1] = {};
    for (size_t i = 0; text && i < limit && i < std::size(line) - 1 && text[i]; ++i)
      line[i] = text[i];
    Append(line);
  }
  void MarkShown() { row_.Shown = 1; }
  void Hide() { row_.Shown = 0; }
  bool Shown() const { return row_.Shown != 0; }

 private:
  const WCHAR* Text(int slot) const { return Ui_PoolSlot(pool_, slot); }
  void Append(const WCHAR* text) {
    if (text && text[0]) UiKit_AppendLine(row_.Text, UI_STOP_ICON_TEXT_CHARS, text);
  }
  UiKit_StopIconRow& row_;
  const WCHAR* pool_;
};

bool DuplexBooklet(const OEMDEV& s) {
  return s.nDuplex == 3 || s.nDuplex == 4;
}

bool EmfSpooling(const RuleInputs& in) {
  return in.Config->EMFSpool && in.Device && in.Device->nEMFSpool;
}

// Whether the model's N-up list carries a Booklet row with its mark set.
bool NupHasMarkedBooklet() {
  const BYTE* entry = Cst_FindOptionEntry(u"Nup_op", "Booklet");
  return entry && Cst_ReadEntryHead(entry).Disabled;
}

bool ItemLocked(int32_t control) {
  const Cst_Item* items = Cst_GetItems();
  const int index = items ? Cst_FindItemByControlId(items, static_cast<uint16_t>(control)) : -1;
  return index >= 0 && items[index].Locked;
}

// The watermark rows of list 1681: each item holds the shared flag and the
// record.
struct WatermarkRows {
  int Shared = 0;
  int User = 0;
  int Selected = -1;
  const BYTE* SelectedItem = nullptr;
  const BYTE* Item(HWND dialog, int index) const {
    const LRESULT data =
        SendDlgItemMessageW(dialog, kWatermarkList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data && data != LB_ERR ? reinterpret_cast<const BYTE*>(data) : nullptr;
  }
};

int32_t SharedFlag(const BYTE* item) {
  int32_t flag = 0;
  if (item) std::memcpy(&flag, item, sizeof flag);
  return flag;
}

bool HasKey(const BYTE* item) {
  return item && item[sizeof(int32_t) + offsetof(Tab_WatermarkRecord, szKey)] != 0;
}

WatermarkRows ReadWatermarkRows(HWND dialog) {
  WatermarkRows rows;
  const LRESULT count = SendDlgItemMessageW(dialog, kWatermarkList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count && count != LB_ERR; ++i) {
    const BYTE* item = rows.Item(dialog, static_cast<int>(i));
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
  const WatermarkRows rows = ReadWatermarkRows(in.Dialog);
  const bool admin = in.Facts.MayAdminister != 0;
  const bool shared = CurrentWatermarkShared(in);
  switch (control) {
    case 2217:
      if (admin && rows.Shared >= CST_WATERMARK_SHARED_MAX && rows.User >= CST_WATERMARK_USER_MAX)
        icon.Show(182);
      else if (!admin && rows.User >= CST_WATERMARK_USER_MAX)
        icon.Show(183);
      break;
    case 2218:
      if (!admin && shared && rows.SelectedItem && !HasKey(rows.SelectedItem)) icon.Show(184);
      if (!icon.Shown() && HasKey(rows.SelectedItem)) icon.Show(185);
      break;
    case 2219:
      if (!admin) {
        icon.Show(20);
      } else if (rows.Selected >= 0) {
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
  presets.Selected = EasySet_GetSelectedPresetMarks(in.Dialog, &marks) ? 1 : 0;
  presets.SelectedShared = marks.Shared ? 1 : 0;
  // A preset installed with the driver is protected from editing.
  presets.SelectedProtected = marks.Installed ? 1 : 0;
  EasySet_CountPresets(in.Dialog, &presets.Shared, &presets.Private);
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
    if (paper && in.Config->SetCustomPaper_Device && paper->wPaperId >= 521 &&
        paper->wPaperId <= 541)
      continue;
    ++entries;
  }
  return entries;
}

bool OverlayShareOn(const RuleInputs& in) {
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
  const auto holdsOne = Cst_GetPageInputs()->OverlayFormsHoldOne;
  return forms && holdsOne && holdsOne(forms, in.Config->Overlay_DlgType);
}

// The item data of a list box's selected entry; null when none.
const void* SelectedItemData(HWND dialog, int listId) {
  const LRESULT selected = SendDlgItemMessageW(dialog, listId, LB_GETCURSEL, 0, 0);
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

void RunRule(const RuleInputs& in, int32_t control, IconText& icon) {
  const OEMDEV& s = *in.Settings;
  const Cfg_DeviceConfig& c = *in.Config;
  const bool native = in.Facts.NativeSession != 0;
  const DMode_DeviceOptionBlock* device = in.Device;
  switch (control) {
    case 1108:
      if (c.PaperSourceTraySetting && s.nDefaultSource != Cst_AutoTrayId(&c)) icon.Show(42);
      break;
    case 1113:
      if (!native && c.BookletPrint && DuplexBooklet(s)) icon.Show(154);
      break;
    case 1119:
      if (native && s.nColorMatch != 8)
        icon.Show(252);
      else if (!native && s.nColorMatch != 8 && s.nColorMatch != 7)
        icon.Show(251);
      break;
    case 1140:
      if (device && device->nPreserveOutputMethod && native && c.EMFSpool &&
          !in.Facts.VistaOrLater && in.Facts.ClientPrinter && device->nEMFSpool &&
          !icon.Empty(315)) {
        icon.BlankLine();
        icon.Heading(8);
        icon.Show(315);
      }
      break;
    case 1153:
      if (c.BCoverPrint && !NupHasMarkedBooklet() && DuplexBooklet(s) && s.bFrontCover &&
          s.bBackCover)
        icon.Show(131);
      break;
    case 1154:
      if (!c.OHP_Interleave) break;
      g_ohpInterleaveAllowed = ItemLocked(1214) ? 0 : 1;
      if (Cst_IsOhpCopiesConflict(&s, &c, native)) {
        g_ohpInterleaveAllowed = 0;
        icon.Show(132);
      }
      break;
    case 1192:
    case 1530:
      if (control == 1192 && (!c.PrinterOverlay_DLMgr || c.Overlay_DlgType != 0)) break;
      if (!Cfg_IsDownloadToolInstalled()) icon.Show(205);
      break;
    case 1219:
      if (!AnyOverlayForm(in))
        icon.Show(158);
      else if (c.BookletPrint && DuplexBooklet(s))
        icon.Show(157);
      break;
    case 1297: {
      const Cst_Item* items = Cst_GetItems();
      const int32_t resolution = Cst_KnownItemIndex(CST_KNOWN_RESOLUTION);
      const bool locked = items && resolution >= 0 && items[resolution].Locked;
      if (!locked && UiKit_IsHostExcel() && in.State && in.State->nExcelJobCtrl == 1)
        icon.Show(253);
      break;
    }
    case 1399:
      if (s.nDuplex == 1)
        icon.Show(91);
      else if (s.bBindingSame)
        icon.Show(90);
      break;
    case 1425:
      if (s.nDuplex == 1)
        icon.Show(101);
      else if (s.bImgShiftBackAuto)
        icon.Show(100);
      break;
    case 1548:
      if (CustomPaperEntries(in) >= 9) icon.Show(292);
      break;
    case 1927:
    case 1929:
    case 1995:
      EasySetRules(in, control, icon);
      break;
    case 2198:
    case 2200:
    case 3502: {
      int32_t first = 0, second = 0;
      if (!Cst_GetCenterStapleTipSlots(&s, &c, &first, &second)) break;
      const int32_t slot = control == 2198 ? second : first;
      if (slot) {
        icon.Heading(1);
        icon.Show(slot);
      }
      break;
    }
    case 2303: {
      if (Cst_IsSlitNoBindRemainShort(in.Context) || Cst_IsSlitNoBindRemainLong(in.Context)) {
        icon.Heading(1);
        icon.Show(78);
      }
      int32_t first = 0, second = 0;
      if (Cst_GetCenterStapleTipSlots(&s, &c, &first, &second) && first) {
        icon.Heading(1);
        icon.Show(first);
      }
      break;
    }
    case 2214:
      if (native && EmfSpooling(in)) {
        icon.Heading(1);
        icon.Show(304);
      }
      break;
    case 2216: {
      const Tab_WatermarkFitResult* fit = Ui_GetWatermarkFitResult();
      if (fit->Resolution > 0 && fit->FittedSize > 0) {
        if (!icon.Empty(164))
          icon.ShowFormatted(
              164, {Ui_FormatArg::Int(fit->Resolution), Ui_FormatArg::Int(fit->FittedSize)});
      } else if (c.BookletPrint && !native && DuplexBooklet(s)) {
        icon.Show(154);
      }
      break;
    }
    case 2217:
    case 2218:
    case 2219:
    case 2547:
      WatermarkRules(in, control, icon);
      break;
    case 2220:
      if (c.SelectColor2Color && s.nColorMode != 2) icon.Show(250);
      break;
    case 2221:
      if (s.ColorAdjustMFP.nMatchSettings == 1 && s.ColorAdjustMFP.nMatchType == 0) icon.Show(270);
      break;
    case 2222: {
      const Cst_Item* items = Cst_GetItems();
      const int index = items ? Cst_FindItemByControlId(items, 1841) : -1;
      const bool off = index >= 0 && items[index].Setting &&
                       Cst_ReadItemValue(items[index].Setting, &items[index]) == 0;
      if (off && in.State && !in.State->szPrinterAddress[0]) icon.Show(282);
      break;
    }
    case 2223:
    case 2224:
      if (!NupHasMarkedBooklet() && DuplexBooklet(s) && c.BookletPrint)
        icon.Show(control == 2223 ? 73 : 74);
      break;
    case 2260:
      if (UiKit_IsHostExcel() && in.State && in.State->nExcelJobCtrl == 1) icon.Show(41);
      break;
    case 2264:
      icon.Show(Ui_IsHostProcess(u"explorer.exe") ? 301 : 300);
      break;
    case 2501: {
      HWND notify = GetDlgItem(in.Dialog, 1218);
      if (c.EmailNotify && notify && IsWindowEnabled(notify)) icon.Show(301);
      break;
    }
    case 2502:
      if (native && c.EMFSpool && Ui_IsAuthOptionSelected(in.Dialog, Ui_GetDeviceOptionList()) &&
          !icon.Empty(315)) {
        icon.Heading(2);
        icon.Show(315);
      }
      break;
    case 2503:
      if (!c.EMFSpool || !native) break;
      for (int slot : {316, 317, 318, 319}) {
        const bool offered = slot == 319 ? c.AccountTrackSetting != 0 : c.UserAuthentication != 0;
        if (!offered || icon.Empty(slot)) continue;
        icon.Heading(6);
        icon.Show(slot);
      }
      if (device && device->nPreserveOutputMethod && in.Facts.ClientPrinter &&
          !in.Facts.VistaOrLater && !icon.Empty(329)) {
        icon.BlankLine();
        icon.Heading(9);
        icon.Show(329);
      }
      if (c.FixSecurePrint == 1 && device && device->nFixSecurePrint && !icon.Empty(326)) {
        icon.BlankLine();
        icon.Heading(1);
        icon.Show(326);
      }
      if (c.FixSecurePrint == 2 && device &&
          Cfg_IsDeviceOptionValue(device, Ui_GetDeviceOptionList(), "OpFixSecurePrint",
                                  "EnaOpFixSecurePrint") &&
          !icon.Empty(327)) {
        icon.BlankLine();
        icon.Heading(1);
        icon.Show(327);
      }
      break;
    case 2504: {
      if (!native || !EmfSpooling(in) || !device || icon.Empty(315)) break;
      const Cfg_DeviceOptionRow* options = Ui_GetDeviceOptionList();
      bool on = Cfg_IsDeviceOptionValue(device, options, "DevAccountTrack", "DevAccountTrack_Ena");
      for (const char* mode :
           {"DevUserAuthentic_Engin", "DevUserAuthentic_GeneralSV", "DevUserAuthentic_InterSV"})
        on = on || Cfg_IsDeviceOptionValue(device, options, "DevUserAuthentication", mode);
      if (on) {
        icon.Heading(2);
        icon.Show(315);
      }
      break;
    }
    case 2532:
      if (c.PerPageSetting && c.PPS_TabPaper && Ui_GetWindowsVersionCode() == UI_WINDOWS_2003 &&
          native && c.EMFSpool && device && !device->nEMFSpool) {
        icon.Show(311);
        if (!in.Facts.ClientPrinter) {
          icon.Heading(1);
          icon.Show(315);
        }
      }
      break;
    case 2534:
      if (c.VerifyAuthentic && native && EmfSpooling(in)) {
        icon.Heading(1);
        icon.Show(304);
      }
      break;
    case 2535:
    case 3470:
      if (native && EmfSpooling(in)) {
        icon.Heading(1);
        icon.Show(304);
      }
      break;
    case 2544:
      if (native && c.ImageCompression && s.nColorMode == 1) {
        icon.Heading(2);
        icon.Show(254);
      }
      break;
    case 2563: {
      const Cst_Item* items = Cst_GetItems();
      icon.Show(items && Cst_IsControlLocked(2551, 2555, items) ? 170 : 171);
      break;
    }
    case 2586:
      if (EmfSpooling(in) && Auth_CheckPopupUserSettingBox(native, 0, in.Facts.VistaOrLater,
                                                           in.Facts.ClientPrinter, 2585)) {
        icon.Heading(1);
        icon.Show(304);
      }
      break;
    case 2587:
      if (c.PopupUserSettingDlg && device && device->nPopupUserSettingDlg) icon.Show(55);
      break;
    case 2596:
      if (!native) break;
      icon.MarkShown();
      icon.Heading(1);
      if (EmfSpooling(in)) icon.Show(304);
      break;
    case 2600:
      if (Cst_IsFullBleedTooSmall(in.Context)) {
        icon.Heading(1);
        icon.Show(60);
      }
      break;
    case 2665: {
      Ui_LockedPool longText(Ui_GetTooltipLongText());
      icon.ShowText(longText.get(), UI_LONG_TEXT_BYTES / sizeof(WCHAR));
      break;
    }
    case 3070:
    case 3071:
    case 3072:
      if (c.EntryPaperName && EntryPaperNamed(s, control)) icon.Show(669);
      break;
    case 3073:
      if (!c.EntryPaperName) break;
      if ((s.nCoverTray >= 21 && s.nCoverTray <= 25) || s.nCoverTray == 31) {
        icon.Heading(1);
        icon.Show(668);
      } else if (EntryPaperNamed(s, control)) {
        icon.Show(669);
      }
      break;
    case 3105: {
      if (OverlayShareOn(in) && !(device->dwSharedFolderState & 1))
        icon.ShowFormatted(336, {Ui_FormatArg::Str(device->szSharedFolder)});
      if (c.Overlay_DlgType == 2 && s.nOverlay_Switch_op == 2) {
        if (c.ColorDevice && !c.BookletPrint && !in.Facts.MonoDriver && s.nColorMode == 1)
          icon.Show(155);
        if (!AnyOverlayForm(in)) icon.Show(323);
      }
      break;
    }
    case 3145:
      if (Cst_CheckPrintPosition(in.Context)) {
        icon.Heading(1);
        icon.Show(165);
      }
      break;
    case 3179:
      if (c.CopyProtect == 2 && s.nCSE_CopyProtectOp != 2) {
        icon.Heading(1);
        icon.Show(230);
      }
      break;
    case 3205:
    case 3208:
    case 3221:
      if (c.CopyProtect == 2 && s.nCSE_CopyProtectOp == 4) {
        icon.Heading(2);
        icon.Show(231);
      }
      break;
    case 3259:
    case 3260: {
      const OemDev_DevOvlInfo& info = s.DevOvlInfo;
      const bool side = control == 3259
                            ? info.bDevOvlSurfacePrint && info.DevOvlSurface.nDevOvlPlacement == 2
                            : info.bDevOvlBackPrint && info.DevOvlBack.nDevOvlPlacement == 2;
      if (c.Overlay_DlgType == 2 && s.nOverlay_Switch_op == 3 && native && side &&
          !icon.Empty(328)) {
        icon.Heading(2);
        icon.Show(328);
      }
      break;
    }
    case 3289: {
      // The selected form of the popup's list is one of the shared folder.
      const void* entry = SelectedItemData(in.Dialog, 1326);
      const auto isShared = Cst_GetPageInputs()->IsSharedOverlayForm;
      if (OverlayShareOn(in) && (c.Overlay_DlgType == 1 || c.Overlay_DlgType == 2) && entry &&
          isShared && isShared(entry))
        icon.ShowFormatted(335, {Ui_FormatArg::Str(device->szSharedFolder)});
      else
        icon.Hide();
      break;
    }
    case 3283:
      if (c.XAPIDriverUserPassword && in.State && !in.State->bDrvAccountUsable)
        DriverAccountMachines(in, icon);
      break;
    case 3286:
      if (OverlayShareOn(in) && device->dwSharedFolderState != UI_OVERLAY_SHARE_WRITABLE)
        icon.ShowFormatted(334, {Ui_FormatArg::Str(device->szSharedFolder)});
      break;
    case 3300:
      if (c.FullBleed_PostCard && in.State && !in.State->bPostcardOk) {
        icon.Heading(1);
        icon.Show(in.State->nPostcardMessage);
      } else {
        icon.Hide();
      }
      break;
    case 3340:
      if (Pop_OutputWantsProfileButNone(&s)) icon.Show(337);
      break;
    case 3351:
      if (Cst_IsFeedDirectionPaper(&s)) {
        icon.Heading(2);
        icon.Show(299);
      }
      break;
    case 3383:
      if (s.ImgShiftFronSide.bImgShiftPOD_Precision) icon.Show(102);
      break;
    case 3390:
    case 3391:
      if (s.nDuplex != 1 && s.bImgShiftBackAuto) icon.Show(100);
      break;
    case 3463:
      if (Cst_IsFeedDirectionColumnLocked(in.Dialog, &s)) icon.Show(767);
      if (Cst_IsStapleWidthApplicable(&s)) icon.Show(550);
      break;
    case 3473:
    case 3474:
      if (s.byUserKind == 1 && c.FixUserNamePassword && device &&
          (c.FixUserNamePasswordTargetAuth & UserAuthModeBit(device)) &&
          (control == 3473 ? device->nChkFixUserName : device->nChkFixPassword))
        icon.Show(control == 3473 ? 349 : 338);
      break;
    case 3503:
      if (Cst_IsSlitOffPaperShort(in.Context)) {
        icon.Heading(1);
        icon.Show(75);
      }
      if (Cst_IsSlitOffFoldRemainShort(in.Context) || Cst_IsSlitOffFoldRemainLong(in.Context)) {
        icon.Heading(1);
        icon.Show(77);
      }
      if (Cst_IsSlitOffOffsetRemainShort(in.Context)) {
        icon.Heading(1);
        icon.Show(79);
      }
      break;
    case 3673:
      if (s.bPerfectBinding == 1) {
        icon.Heading(1);
        icon.Show(76);
      }
      break;
    default:
      break;
  }
}

}  // namespace

int Cst_EasySetLimitSlot(int32_t control, int administrator, const Cst_PresetCounts& presets) {
  const bool sharedFull = presets.Shared >= CST_EASYSET_SHARED_MAX;
  const bool privateFull = presets.Private >= CST_EASYSET_PRIVATE_MAX;
  switch (control) {
    case 1927:
      if (!presets.Selected) return 0;
      if (!presets.SelectedShared) return administrator ? (sharedFull ? 22 : 0) : 20;
      return administrator && !presets.SelectedProtected && privateFull ? 21 : 0;
    case 1929:
      return presets.Selected && presets.Private > CST_EASYSET_PRIVATE_MAX - 1 ? 4 : 0;
    case 1995:
      if (!administrator) return 20;
      return sharedFull ? 22 : privateFull ? 21 : 0;
    default:
      return 0;
  }
}

int Cst_IsOhpCopiesConflict(const OEMDEV* settings, const Cfg_DeviceConfig* config,
                            int nativeSession) {
  if (!settings || !config || !config->OHP_Interleave) return 0;
  if (nativeSession && !config->OHPPrint) return 0;
  if (settings->bCollate || settings->nCopies < 2) return 0;
  const SHORT medium = Ui_GetTrayEntryValue(config, settings->nDefaultSource, settings);
  for (const Cfg_ShortTextExtraRow* row = config->MediaType; row && row->Head.Keyword[0];
       row = reinterpret_cast<const Cfg_ShortTextExtraRow*>(
           reinterpret_cast<const BYTE*>(row) +
           (row->Head.RowSize ? row->Head.RowSize : sizeof *row))) {
    if (row->Head.Value != medium) continue;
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
  if (!in.Settings || !in.Config || !table) return 1;
  Ui_LockedPool pool(Ui_GetTooltipPool());
  for (UiKit_StopIconRow* row = table; row->ControlId; ++row) {
    if (!UiKit_HasControl(dialog, row->ControlId)) continue;
    IconText icon(*row, pool.get());
    RunRule(in, row->ControlId, icon);
  }
  return 1;
}
