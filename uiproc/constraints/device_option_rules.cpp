// The driver's fixed rules that change other settings when one setting
// changes: finishing positions the feed direction no longer allows,
// spooling and authentication switches that exclude each other, entry
// papers and cover trays the device cannot feed, poster, overlay, large
// paper, paper profile, tab paper, crease and slit combinations, and
// interleaved OHP sheets with uncollated copies. Each change is explained
// in the question of the pass and handed back as a deferred value.
//
// The rules run twice: the first time they add their texts and count, the
// second time (into a list sized by the count) they add their rows.
#include <cstring>
#include <iterator>

#include "common/device_options.h"
#include "common/devmode_reset.h"
#include "common/page_context.h"
#include "common/per_page_list.h"
#include "common/safe_format.h"
#include "common/sheet_feed.h"
#include "platform/win_base.h"
#include "uiproc/constraints/builtin_rules.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/paper_profile_tests.h"
#include "uiproc/constraints/per_page_rules.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/constraints/slit_rules.h"
#include "uiproc/constraints/stop_icon_rules.h"
#include "uiproc/devcomm/auth_checks.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/string_pool.h"

namespace {

constexpr int kHeadingSlot = 1;
constexpr int kEntryPaperSlot = 640;
constexpr int32_t kMediaEnvelope = 270;
constexpr int32_t kSameAsBody = 0x7FFF;
constexpr int32_t kInTray4 = 260;
constexpr int32_t kNoCoverTray = 31;
constexpr size_t kEntryMediaType = 338;
constexpr size_t kEntryMediaWeight = 340;
constexpr int kCheckWithMessage = 2;
constexpr int kCheckOnly = 5;
// The per-page columns being edited.
constexpr int32_t kPaperSourceColumn = 2;
constexpr int32_t kEntryPaperColumn = 10;

uint16_t Read16(const BYTE* at) {
  uint16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// One run over the rules. The counting run adds texts; the rows run adds
// rows into a list with room for what the counting run asked for.
class ChangeRun {
 public:
  ChangeRun(const Cst_RuleInputs& in, int32_t changed, WCHAR* text, int textChars, int showMessages,
            const WCHAR* pool)
      : in_(in),
        changed_(changed),
        text_(text),
        textChars_(textChars),
        show_(showMessages != 0),
        pool_(pool) {}
  ChangeRun(const Cst_RuleInputs& in, int32_t changed, Cst_DeferredValue* rows, size_t capacity)
      : in_(in), changed_(changed), rows_(rows), capacity_(capacity) {}

  const Cst_RuleInputs& In() const { return in_; }
  const OEMDEV& S() const { return *in_.Settings; }
  OEMDEV& MutableS() const { return *in_.Settings; }
  const Cfg_DeviceConfig& C() const { return *in_.Config; }
  int32_t Changed() const { return changed_; }
  bool ChangedIs(std::initializer_list<int32_t> controls) const {
    for (int32_t c : controls)
      if (c == changed_) return true;
    return false;
  }
  bool Counting() const { return rows_ == nullptr; }
  // The device checks ask for a message in the counting run only.
  int CheckKind() const { return Counting() ? kCheckWithMessage : kCheckOnly; }
  bool TextEmpty() const { return !text_ || !text_[0]; }

  // A ChgMessageStr slot for the question; an empty slot adds nothing.
  void Text(int slot) {
    if (!Counting()) return;
    ++count_;
    if (show_ && pool_ && Ui_PoolSlot(pool_, slot)[0]) Append(Ui_PoolSlot(pool_, slot));
  }
  // A slot formatted with a text of the rules.
  void FormattedText(int slot, LPCWSTR argument) {
    if (!Counting()) return;
    ++count_;
    if (!show_ || !pool_ || !Ui_PoolSlot(pool_, slot)[0]) return;
    WCHAR line[UI_POOL_SLOT_CHARS + 2 * MAX_PATH] = {};
    Ui_SafeFormat(line, static_cast<int>(std::size(line)), Ui_PoolSlot(pool_, slot),
                  {Ui_FormatArg::Str(argument ? argument : u"")});
    Append(line);
  }
  // A change counted without a text of its own.
  void Count(int n) {
    if (Counting()) count_ += n;
  }

  // A row writing a field (or a record) directly.
  void Row(int32_t control, void* setting, int32_t value, int32_t item = -1, int32_t code = 0) {
    ++rowsWanted_;
    if (Counting() || used_ + 1 >= capacity_) return;
    rows_[used_++] = {control, setting, code, value, item};
  }
  // A row through an item: its field and width code; none when the item
  // holds no setting.
  void RowThrough(int32_t control, int index, int32_t value) {
    const Cst_Item* items = Cst_GetItems();
    if (!items || index < 0 || index == CST_NO_ITEM || !items[index].Setting) return;
    Row(control, items[index].Setting, value, index, items[index].WidthCode);
  }
  void RowForControl(int32_t control, int32_t value) {
    const Cst_Item* items = Cst_GetItems();
    RowThrough(control, items ? Cst_FindItemByControlId(items, static_cast<uint16_t>(control)) : -1,
               value);
  }
  void RowForFeature(int32_t control, LPCWSTR feature, int32_t value) {
    RowThrough(control, Cst_FindItemByName(feature), value);
  }

  int TextsAdded() const { return added_ ? 1 : 0; }
  size_t Wanted() const { return static_cast<size_t>(count_) > rowsWanted_ ? count_ : rowsWanted_; }
  size_t Used() const { return used_; }

 private:
  void Append(const WCHAR* line) {
    Cst_AppendMessageLine(text_, textChars_, pool_, kHeadingSlot, line);
    added_ = true;
  }

  const Cst_RuleInputs& in_;
  int32_t changed_;
  WCHAR* text_ = nullptr;
  int textChars_ = 0;
  bool show_ = false;
  const WCHAR* pool_ = nullptr;
  Cst_DeferredValue* rows_ = nullptr;
  size_t capacity_ = 0;
  size_t used_ = 0;
  int count_ = 0;
  size_t rowsWanted_ = 0;
  bool added_ = false;
};

const Cfg_DeviceLibFunctions& Lib() {
  return *Cfg_GetDeviceLibFunctions();
}

int32_t PendingOf(int index) {
  const Cst_Item* items = Cst_GetItems();
  return items && index >= 0 && index != CST_NO_ITEM ? items[index].Pending : -1;
}
int32_t PendingOfKnown(Cst_KnownItem which) {
  return PendingOf(Cst_KnownItemIndex(which));
}
int32_t PendingOfControl(int32_t control) {
  const Cst_Item* items = Cst_GetItems();
  return PendingOf(items ? Cst_FindItemByControlId(items, static_cast<uint16_t>(control)) : -1);
}

bool EmfSpooling(const ChangeRun& r) {
  return r.C().EMFSpool && r.In().Device && r.In().Device->nEMFSpool;
}

// ---- 1: staple and punch positions under the feed direction ----

// Whether the staple change of a layout on a two-halves model is announced
// (the model may make it silently).
bool StapleChangeAnnounced(const ChangeRun& r) {
  auto check =
      reinterpret_cast<PFN_DDProc_Chk_ChangeMessage_Staple>(Lib().DDProc_Chk_ChangeMessage_Staple);
  return !check || check(r.In().Context, r.Changed(), 0, 0, 0) != 0;
}
bool PunchChangeAnnounced(const ChangeRun& r) {
  auto check =
      reinterpret_cast<PFN_DDProc_Chk_ChangeMessage_Punch>(Lib().DDProc_Chk_ChangeMessage_Punch);
  return !check || check(r.In().Context, r.Changed(), 0, 0) != 0;
}

bool LayoutOnTwoHalvesModel(const ChangeRun& r) {
  const OEMDEV& s = r.S();
  return Cst_KnownItemIndex(CST_KNOWN_PAPER_SIZE_TWICE) == 1 &&
         (r.ChangedIs({1230, 1286, 1296}) || s.bLayout || s.bMusenToji || s.nDuplex == 4);
}

// The settings with the pending output paper in them, as the position
// normaliser must see them.
OEMDEV WithPendingOutPaper(const OEMDEV& s) {
  OEMDEV copy = s;
  const int32_t outPaper = PendingOfControl(1040);
  if (outPaper != -1) copy.nOutPaperSize = static_cast<SHORT>(outPaper);
  return copy;
}

// The finishing of one kind and the checks of its change.
struct FinishingKind {
  int32_t slot;
  bool inEffect;
  bool (*announced)(const ChangeRun&);
  int32_t switchControl;  // Staple 1026, Punch 1029
  int (*adjust)(OEMDEV*);
};

// Adds the text of the change; whether the change is made (with or
// without a text).
bool ChangeFinishing(ChangeRun& r, const FinishingKind& k) {
  if (!k.slot || !k.inEffect) return false;
  if (LayoutOnTwoHalvesModel(r)) {
    if (k.announced(r))
      r.Text(k.slot);
    else
      r.Count(1);
    return true;
  }
  const int32_t switchPending = PendingOfControl(k.switchControl);
  if (switchPending == -1) {
    OEMDEV copy = WithPendingOutPaper(r.S());
    if (!k.adjust(&copy)) return false;
    r.Text(k.slot);
    return true;
  }
  if (switchPending == 1) r.Text(k.slot);
  return false;
}

void FeedDirectionFinishing(ChangeRun& r) {
  const OEMDEV& s = r.S();
  if (r.Changed() != 1046 && s.nBinding != 14) return;
  const int feed = Ui_GetEffectiveFeedCode(&r.C(), s.nOrientation, &s);
  if (PendingOfKnown(CST_KNOWN_STAPLE_OP) == -1) {
    int32_t mode = 0;
    const int32_t slot =
        Cst_CheckStapleAvailable(&r.C(), s.nStapleMode, feed, &mode, r.In().Context, r.Changed());
    const FinishingKind staple = {slot, s.bStaple != 0, StapleChangeAnnounced, 1026,
                                  Ui_AdjustStaplePosition};
    if (ChangeFinishing(r, staple)) {
      if (mode > 0) r.RowForFeature(1047, u"Staple_op", mode);
      if (slot == 410) r.RowForFeature(1026, u"Staple", 0);
    }
  }
  if (PendingOfKnown(CST_KNOWN_HOLE_PUNCH_OP) == -1) {
    int32_t mode = 0;
    const int32_t slot =
        Cst_CheckPunchAvailable(&r.C(), s.nPunchNum, feed, &mode, r.In().Context, r.Changed());
    const FinishingKind punch = {slot, Cst_IsPunchInEffect(r.In().Context) != 0,
                                 PunchChangeAnnounced, 1029, Ui_AdjustPunchPosition};
    const bool made = ChangeFinishing(r, punch);
    if (slot && mode > 0) r.RowForFeature(1050, u"HolePunch_op", mode);
    if (made && slot == 411) r.RowForFeature(1029, u"HolePunch", 0);
  }
}

// ---- 2 to 5: spooling and authentication ----

void SpoolingAndAuthentication(ChangeRun& r) {
  const OEMDEV& s = r.S();
  const Cfg_DeviceConfig& c = r.C();
  const DMode_DeviceOptionBlock* device = r.In().Device;
  const Cst_PrinterFacts& f = r.In().Facts;
  const bool oldClient = f.NativeSession && f.ClientPrinter && !f.VistaOrLater;
  if (r.Changed() == 2266 && oldClient && EmfSpooling(r) && c.CopyProtect == 2 && s.bCopyProtect &&
      s.nCSE_CopyProtectOp == 2)
    r.Text(168);

  if (r.TextEmpty() && device && device->nPreserveOutputMethod && oldClient) {
    const bool chosen = r.Changed() == 2583 && device->nEMFSpool && device->nFixSecurePrint &&
                        c.FixSecurePrint != 0;
    const bool fixedByDevice = c.FixSecurePrint == 2 && device->nEMFSpool &&
                               Cfg_IsDeviceOptionValue(device, Ui_GetDeviceOptionList(),
                                                       "OpFixSecurePrint", "EnaOpFixSecurePrint");
    if (chosen || fixedByDevice) r.Text(149);
  }

  if (EmfSpooling(r) && device->nPopupUserSettingDlg &&
      Auth_CheckPopupUserSettingBox(f.NativeSession, 0, f.VistaOrLater, f.ClientPrinter, 2585)) {
    r.Text(159);
    r.RowForFeature(2585, u"PopupUserSettingDlg", 0);
  }

  if (r.Changed() == 2266 && EmfSpooling(r)) {
    if (f.NativeSession && c.VerifyAuthentic && device->nVerifyAuthentic) {
      r.Text(157);
      r.RowForFeature(2189, u"VerifyAuthentic", 0);
    }
    if (f.NativeSession && device->nPopupAuthenticDlg) {
      r.Text(158);
      r.RowForFeature(2190, u"PopupAuthenticDlg", 0);
    }
    if (c.ChkBlankRatio) r.Text(166);
  }
}

// ---- 6 and 7: entry papers the device cannot feed ----

struct EntryPaper {
  int32_t weight;
  int32_t media;
};
EntryPaper OfRecord(const OemDev_EntryName& entry) {
  return {static_cast<uint16_t>(entry.nValueMediaWeight), entry.nValueMediaType};
}

// The edited per-page row of the popup; null while none is edited.
Pop_PerPageRow* EditedRow() {
  Pop_PerPagePopupState* popup = Cst_PerPageInputs();
  return popup->CurrentList ? &popup->RowCopy : nullptr;
}

int32_t RowTray(const Pop_PerPageRow& row, const OEMDEV& s) {
  return row.nPaperSource == kSameAsBody ? s.nDefaultSource : row.nPaperSource;
}

// The stored entry paper a per-page row names; false when none.
bool RowEntryPaper(const ChangeRun& r, const Pop_PerPageRow& row, EntryPaper* out) {
  const BYTE* entry = Cst_FindStoredEntryPaper(r.In(), row.nPPSEntryNameIndex);
  if (!entry) return false;
  *out = {Read16(entry + kEntryMediaWeight), static_cast<int16_t>(Read16(entry + kEntryMediaType))};
  return true;
}

// Asks the model about an entry paper; a stop (or a forced one) adds the
// slot it names, 640 by default. Whether the rule fired.
bool EntryPaperRule(ChangeRun& r, const EntryPaper& paper, int32_t tray, int32_t control,
                    int32_t kind, bool alsoFires) {
  int32_t slot = 0;
  const bool stops = Cst_EntryPaperStops(r.In(), paper.weight, tray, control, kind,
                                         r.Counting() ? &slot : nullptr);
  if (!stops && !alsoFires) return false;
  r.Text(slot > 0 ? slot : kEntryPaperSlot);
  return true;
}

bool HasEnvelopeFusingUnit(const ChangeRun& r) {
  return r.In().Device &&
         Cfg_IsDeviceOptionValue(r.In().Device, Ui_GetDeviceOptionList(), "OpEnvelopeFusingUnit",
                                 "EnaOpEnvelopeFusingUnit");
}

void PerPageRowEntryPaper(ChangeRun& r) {
  Pop_PerPageRow* row = EditedRow();
  if (r.Changed() != 1610 || !r.C().EntryPaperName || !row ||
      Cst_GetPassSelectors().PerPageColumn != kPaperSourceColumn)
    return;
  EntryPaper paper = {};
  if (!RowEntryPaper(r, *row, &paper)) return;
  if (EntryPaperRule(r, paper, RowTray(*row, r.S()), 1610, kCheckWithMessage,
                     paper.media == kMediaEnvelope))
    r.Row(1610, row, 0);
}

void DocumentEntryPapers(ChangeRun& r) {
  if (!r.C().EntryPaperName) return;
  OEMDEV& s = r.MutableS();
  // Every place shows the first entry record of its tray.
  OemDev_TrayEntryNameSetInfo& entries = s.TrayEntryNameSetInfo;
  const int kind = r.CheckKind();
  if (r.ChangedIs({1138, 1006})) {
    const EntryPaper paper = OfRecord(entries.InTaryEntryName);
    const bool envelope = paper.media == kMediaEnvelope;
    const bool forced = (envelope && s.nDefaultSource != kInTray4) ||
                        (r.Changed() == 1138 && envelope && !HasEnvelopeFusingUnit(r) &&
                         s.nOutputMethod != 7 && s.nOutputMethod != 3);
    if (EntryPaperRule(r, paper, s.nDefaultSource, 3014, kind, forced))
      r.Row(3014, &entries.InTaryEntryName, 0);
  }
  if (r.Changed() == 1311) {
    const EntryPaper paper = OfRecord(entries.FCTaryEntryName);
    if (EntryPaperRule(r, paper, s.nFrontCoverTray, 3020, kind, paper.media == kMediaEnvelope))
      r.Row(3020, &entries.FCTaryEntryName, 0);
  }
  if (r.Changed() == 1316) {
    const EntryPaper paper = OfRecord(entries.BCTaryEntryName);
    if (EntryPaperRule(r, paper, s.nBackCoverTray, 3023, kind, paper.media == kMediaEnvelope))
      r.Row(3023, &entries.BCTaryEntryName, 0);
  }
  if (r.Changed() == 2313 &&
      EntryPaperRule(r, OfRecord(entries.PBTaryEntryName), s.nCoverTray, 3017, kind, false))
    r.Row(3017, &entries.PBTaryEntryName, 0);
  if (s.bPerfectBinding != 1) return;
  if (r.Changed() == 2304 &&
      EntryPaperRule(r, OfRecord(entries.InTaryEntryName), s.nDefaultSource, 3014, kind, false))
    r.Row(3014, &entries.InTaryEntryName, 0);
  Pop_PerPageRow* row = EditedRow();
  EntryPaper paper = {};
  if (r.Changed() == 1610 && row && Cst_GetPassSelectors().PerPageColumn == kEntryPaperColumn &&
      RowEntryPaper(r, *row, &paper) &&
      EntryPaperRule(r, paper, RowTray(*row, s), 1610, kind, false))
    r.Row(1610, row, 0);
}

// ---- 8: the perfect binding cover tray ----

struct CoverTrayAnswer {
  bool stops;
  int32_t slots[8];
  int32_t tray;
};

CoverTrayAnswer AskCoverTray(const ChangeRun& r, int32_t control) {
  CoverTrayAnswer a = {};
  auto check = reinterpret_cast<PFN_DDProc_CheckStopPBCoverTray>(Lib().DDProc_CheckStopPBCoverTray);
  auto maximum = reinterpret_cast<PFN_DDProc_lGetMaxCheckValue>(Lib().DDProc_lGetMaxCheckValue);
  if (!check || !maximum || !r.In().Device) return a;
  const OEMDEV& s = r.S();
  const Pop_PerPageList* list = nullptr;
  const int number = s.CoverMFP.nPerPageList;
  if (r.In().State && number >= 1 && number <= UI_PER_PAGE_LISTS)
    list = r.In().State->pPerPageLists[number - 1];
  const int32_t trays = maximum(Ui_GetDeviceOptionList(), r.In().Device->nOptionValue);
  int32_t* s8 = a.slots;
  a.stops = check(r.In().Context, list, s.nCoverTray, r.CheckKind(), control, &s8[0], &s8[1],
                  &s8[2], &s8[3], &s8[4], &s8[5], &s8[6], &s8[7], trays, &a.tray) != 0;
  return a;
}

int32_t FirstSlot(const int32_t* slots, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (slots[i] > 0) return slots[i];
  return 0;
}

// The cover tray moves to the tray the model found; with none left the
// cover takes no paper profile of its own.
void MoveCoverTray(ChangeRun& r, const CoverTrayAnswer& a) {
  OEMDEV& s = r.MutableS();
  if (a.tray == kNoCoverTray) r.Row(2311, &s.PBCoverPPFValue, 1);
  r.Row(2313, &s.nCoverTray, a.tray);
}

void CoverTray(ChangeRun& r) {
  if (!r.C().PerfectBinding) return;
  OEMDEV& s = r.MutableS();
  if (r.ChangedIs({1086, 1094}) && Cst_TrayPopupMode() == POP_TRAY_POPUP_ONE_TRAY) {
    // The media of one tray changed in its paper setting: the cover may
    // no longer be fed from it.
    const CoverTrayAnswer a = AskCoverTray(r, r.Changed());
    if (!a.stops) return;
    bool said = false;
    for (int32_t slot : a.slots)
      if (slot > 0) {
        r.Text(slot);
        said = true;
      }
    if (!said) r.Count(1);
    MoveCoverTray(r, a);
  } else if (r.Changed() == 2304) {
    const CoverTrayAnswer a = AskCoverTray(r, 1086);
    if (!a.stops) return;
    const int32_t tray = FirstSlot(a.slots, 4), all = FirstSlot(a.slots + 4, 4);
    if (tray) r.Text(tray);
    if (all) r.Text(all);
    if (!tray && !all) r.Count(1);
    MoveCoverTray(r, a);
  } else if (r.Changed() == 2311) {
    const CoverTrayAnswer a = AskCoverTray(r, 2311);
    if (!a.stops) return;
    if (const int32_t slot = FirstSlot(a.slots, 8))
      r.Text(slot);
    else
      r.Count(1);
    r.Row(2313, &s.nCoverTray, a.tray);
  }
}

// ---- 9 to 12: layouts, overlays, papers and copy protection ----

void LayoutAndPaper(ChangeRun& r) {
  OEMDEV& s = r.MutableS();
  const Cfg_DeviceConfig& c = r.C();
  const bool posterScaled = s.bNup && s.nNup >= 7 && s.nNup <= 9 && c.Poster && !s.bScaleAuto;
  if (posterScaled && r.ChangedIs({1228, 1227})) {
    r.Text(73);
    r.RowForFeature(1779, u"Nup", 0);
  } else if (posterScaled && r.Changed() == 1779) {
    r.Text(74);
    r.RowForFeature(1025, u"Nup_op", 1);
  }

  if (c.SoftOverlay_DlgType == 2 && r.Changed() == 3168 && s.bEnable2p && s.nOverlay != 2) {
    r.Text(165);
    r.RowForFeature(1272, u"Ovl_Pages", 2);
  }

  if (r.Changed() == 1000 && c.UseLargeCustomPaper && Cst_IsLargeUserPaper(&c, &s) &&
      (s.nOutPaperSize == CST_OUT_PAPER_AS_DOCUMENT || s.nOutPaperSize == CST_OUT_PAPER_NO_SIZE)) {
    r.Text(s.nOutPaperSize == CST_OUT_PAPER_AS_DOCUMENT ? 170 : 171);
    r.Text(172);
    r.RowForControl(1040, static_cast<int16_t>(DMode_DefaultOemDev.nPaperSize));
  }

  if (c.CopyProtect == 256 && r.ChangedIs({1060, 1061, 1833}) && s.nColorMode == 1 &&
      s.nCPE_CP_Color != 1) {
    r.Text(173);
    r.RowForControl(2157, 1);
  }
}

// ---- 13: the paper profile ----

// An output paper the chosen profile does not fit takes the profile away.
void PaperProfile(ChangeRun& r) {
  if (r.Changed() != 1040 || !Pop_OutputProfileConflict(&r.S())) return;
  r.Text(175);
  r.Row(3339, &r.MutableS().InTrayPPFValue, 0);
}

// ---- 14 to 16: output paper by profile, full bleed, tab papers ----

void OutputPaperTrays(ChangeRun& r) {
  if (!r.ChangedIs({1020, 1023, 3339})) return;
  OEMDEV& s = r.MutableS();
  Cst_OutputTrayChanges t = {};
  if (!Cst_CheckOutputPaperTrays(&s, &r.C(), &t)) return;
  for (int32_t slot : {t.StapleSlot, t.StapleSecondSlot, t.PunchSlot, t.PunchSecondSlot, t.FoldSlot,
                       t.CenterStapleSlot})
    if (slot > 0) r.Text(slot);
  r.Text(100);
  if (t.Flags & 1) r.RowForFeature(1047, u"Staple_op", t.StapleMode);
  if (t.Flags & 2) r.RowForFeature(1050, u"HolePunch_op", t.PunchMode);
  if (t.Flags & 4) {
    r.RowForFeature(1037, u"Folding", 0);
    r.RowForFeature(1053, u"Folding_op", 17);
  }
  if (t.Flags & 8) r.RowForFeature(1780, u"CenterStaple", 0);
  if (t.Flags & 3) r.Row(1046, &s.nBinding, 14);
}

void FullBleed(ChangeRun& r) {
  if (r.ChangedIs({1000, 1040, 3339}) && Cst_IsFullBleedOnTooSmall(r.In().Context)) {
    r.Text(178);
    r.RowForFeature(2500, u"FullBleed", 0);
  } else if (r.Changed() == 2500 && Cst_IsFullBleedScaled(r.In().Context)) {
    r.Text(177);
    r.RowForControl(1227, 1);
  }
}

// The display name of a paper source of the per-page source table.
LPCWSTR SourceName(const Cfg_DeviceConfig& c, int32_t source) {
  for (const Cfg_TextRow* row = c.PerPageListPaperSrc; row && row->Head.Keyword[0]; ++row)
    if (row->Head.Value == source) return row->Text;
  return u"";
}

void TabPapers(ChangeRun& r) {
  if (r.Changed() != 1610) return;
  Pop_PerPagePopupState* popup = Cst_PerPageInputs();
  const bool current = Cst_CurrentPerPageRow() != nullptr;
  if (Cst_IsTabSourceConflict(r.In().Context)) {
    if (current) {
      WCHAR name[sizeof(Cfg_TextRow::Text) / sizeof(WCHAR) + 1] = {};
      const LPCWSTR text = SourceName(r.C(), popup->RowCopy.nPaperSource);
      for (size_t i = 0; i + 1 < std::size(name) && text[i]; ++i) name[i] = text[i];
      r.FormattedText(180, name);
    }
    r.Row(1539, popup->CurrentList, 0);
  }
  if (Cst_IsTabOutPaperMismatch(r.In().Context)) {
    if (current) r.Text(179);
    const Pop_PerPageList* list = popup->CurrentList;
    const int32_t tab = popup->RowCopy.fgUseTabPaper;
    const int32_t kind = !list      ? 0
                         : tab == 1 ? list->Head.TabSetting1.nPaperCode
                         : tab == 2 ? list->Head.TabSetting2.nPaperCode
                                    : 0;
    r.Row(3459, &popup->RowCopy, kind == 9 ? 500 : kind == 1 ? 499 : 0);
    r.Row(3460, &popup->RowCopy, 0);
  }
}

// ---- 17 and 18: crease and slit ----

void Crease(ChangeRun& r) {
  OEMDEV& s = r.MutableS();
  if (!r.C().Crease || !s.bCrease) return;
  const LONG length = s.sizOutPaper.cy;
  bool broken = false;
  if (length >= 2400 && length <= 3359) {
    const SHORT positions[] = {s.nCrease_One_Pos_MM, s.nCrease_Two_Pos_MM, s.nCrease_Tri_Pos_MM,
                               s.nCrease_For_Pos_MM};
    broken = s.nCreasePos >= 0 && s.nCreasePos < 4 && positions[s.nCreasePos] > length - 460;
  } else if (length >= 3800 && length <= 4880) {
    broken = s.nCrease_One_Pos_MM < length - 3730;
  }
  if (!broken) return;
  r.Text(205);
  r.Count(3);
  r.RowForFeature(3508, u"Crease", 0);
  r.Row(3709, &s.nCreasePos, 0);
  // The inch field first: the control is left showing the millimetres.
  r.Row(3712, &s.nCrease_One_Pos_IN, 4724);
  r.Row(3712, &s.nCrease_One_Pos_MM, 1200);
}

void Slit(ChangeRun& r) {
  OEMDEV& s = r.MutableS();
  const void* context = r.In().Context;
  if (Cst_IsSlitPaperShort(context) || Cst_IsSlitRemainShort(context)) {
    r.Text(203);
    r.Count(4);
    r.RowForFeature(3504, u"Slit", 0);
    r.Row(3659, &s.nTopSlitPostionIN, 197);
    r.Row(3659, &s.nTopSlitPostionMM, 50);
    r.Row(3663, &s.nBottomSlitPostionIN, 197);
    r.Row(3663, &s.nBottomSlitPostionMM, 50);
  } else if (Cst_IsSlitFoldRemainShort(context) || Cst_IsSlitFoldRemainLong(context)) {
    r.Text(815);
    r.RowForFeature(3504, u"Slit", 0);
  } else if (Cst_IsSlitBindRemainShort(context) || Cst_IsSlitBindRemainLong(context)) {
    r.Text(604);
    r.RowForFeature(2304, u"PerfectBinding", 0);
  } else if (Cst_IsOffsetSlitRemainShort(context)) {
    r.Text(815);
    r.RowForFeature(3504, u"Slit", 0);
  }
}

// ---- interleaved OHP sheets ----

// OHP sheets cannot be interleaved with uncollated copies: the change of
// copies, collation, tray or the interleave itself turns the interleave
// off, announced like every other change.
void OhpInterleave(ChangeRun& r) {
  if (!r.ChangedIs({1006, 1011, 1014, 1214}) || !r.S().bOHP) return;
  if (!Cst_IsOhpCopiesConflict(&r.S(), &r.C(), r.In().Facts.NativeSession)) return;
  r.Text(132);
  r.RowForFeature(1214, u"OHP_Interleave", 0);
}

void RunRules(ChangeRun& r) {
  FeedDirectionFinishing(r);
  SpoolingAndAuthentication(r);
  PerPageRowEntryPaper(r);
  DocumentEntryPapers(r);
  CoverTray(r);
  LayoutAndPaper(r);
  PaperProfile(r);
  OutputPaperTrays(r);
  FullBleed(r);
  TabPapers(r);
  Crease(r);
  Slit(r);
  OhpInterleave(r);
}

}  // namespace

int Cst_CheckDeviceOptionRules(HWND dialog, int32_t changedControl, Cst_DeferredValue** list,
                               WCHAR* text, int textChars, int showMessages, int* hasRows) {
  if (list) *list = nullptr;
  if (hasRows) *hasRows = 0;
  Cst_RuleInputs in = {};
  Cst_GetRuleInputs(dialog, &in);
  if (!in.Settings || !in.Config) return 0;
  const int32_t changed = changedControl & 0xFFFF;

  size_t wanted = 0;
  int result = 0;
  {
    Ui_LockedPool pool(Ui_GetChangeMessagePool());
    ChangeRun counting(in, changed, text, textChars, showMessages, pool.get());
    RunRules(counting);
    wanted = counting.Wanted();
    result = showMessages ? counting.TextsAdded() : 0;
  }
  if (wanted == 0 || !list) return result;

  auto* rows =
      static_cast<Cst_DeferredValue*>(LocalAlloc(LPTR, (wanted + 1) * sizeof(Cst_DeferredValue)));
  if (!rows) return result;
  ChangeRun collecting(in, changed, rows, wanted + 1);
  RunRules(collecting);
  *list = rows;
  if (hasRows) *hasRows = collecting.Used() ? 1 : 0;
  return result;
}
