// The driver's fixed rules that forbid a value outright, with the disabled
// marks that go with them: booklet and N-up against raw-only printing and
// zoom, per-page rows, copy protection, engine screens, entry papers and
// cover trays the device cannot feed, a paper profile that does not fit
// the output paper, finishing positions, two-page overlays, large user
// paper, copy protect colour and the centre staple with slit.
//
// In checking mode (an interactive pass, before anything is applied) the
// rules add their reasons to the forbid text and answer whether one held;
// in marking mode (every pass, near its end) they only set and clear marks.
#include <cstring>
#include <iterator>

#include "common/page_context.h"
#include "common/per_page_list.h"
#include "common/safe_format.h"
#include "uiproc/constraints/builtin_rules.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/fixed_values.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/paper_profile_tests.h"
#include "uiproc/constraints/per_page_rules.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/constraints/slit_rules.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/string_pool.h"

namespace {

constexpr int32_t kMediaEnvelope = 270;
// A per-page row with this paper source takes the document's default source instead.
constexpr int32_t kSameAsBody = 0x7FFF;
constexpr int kCheckForbid = 1;
// Byte offsets into a stored entry paper row, which is handled as raw bytes; they must match the
// layout of those 372-byte rows.
constexpr size_t kEntryMediaType = 338;
constexpr size_t kEntryMediaWeight = 340;
constexpr size_t kRowOutPaper = 1056;
constexpr int32_t kEntryPaperColumn = 10;

// Copies the bytes so that the address need not be aligned. The result is unsigned, so callers
// that compare signed values cast it to int16_t first.
uint16_t Read16(const BYTE* at) {
  uint16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Carries one run through all the rules: the inputs, the changed control and the text they add to.
// It keeps references and plain pointers, so the inputs, the text buffer and the locked pool must
// outlive it. The text methods do nothing outside checking mode, which lets a rule call them
// without asking for the mode; marks go through Mark and do not depend on it.
class ForbidRun {
 public:
  ForbidRun(const Cst_RuleInputs& in, int32_t changed, WCHAR* text, int textChars, bool checking,
            const WCHAR* pool)
      : in_(in),
        changed_(changed),
        text_(text),
        textChars_(textChars),
        checking_(checking),
        pool_(pool) {}

  const Cst_RuleInputs& In() const { return in_; }
  const OEMDEV& S() const { return *in_.Settings; }
  const Cfg_DeviceConfig& C() const { return *in_.Config; }
  int32_t Changed() const { return changed_; }
  bool Checking() const { return checking_; }
  bool Native() const { return in_.Facts.NativeSession != 0; }

  // A CstMessageStr slot of the forbid text (checking mode only), headed
  // by heading when the text is empty. An empty slot adds nothing.
  void Text(int slot, int heading = 1) {
    // An empty slot also leaves found_ alone, so a rule whose message is missing from the pool
    // does not count as having held.
    if (!checking_ || !text_ || !pool_ || !Ui_PoolSlot(pool_, slot)[0]) return;
    Cst_AppendMessageLine(text_, textChars_, pool_, heading, Ui_PoolSlot(pool_, slot));
    found_ = true;
  }
  void FormattedText(int slot, LPCWSTR argument) {
    if (!checking_ || !text_ || !pool_ || !Ui_PoolSlot(pool_, slot)[0]) return;
    // Room for a full slot plus an argument of up to 2 * MAX_PATH characters.
    WCHAR line[UI_POOL_SLOT_CHARS + 2 * MAX_PATH] = {};
    Ui_SafeFormat(line, static_cast<int>(std::size(line)), Ui_PoolSlot(pool_, slot),
                  {Ui_FormatArg::Str(argument ? argument : u"")});
    Cst_AppendMessageLine(text_, textChars_, pool_, 1, line);
    found_ = true;
  }
  // The setting message of the engine frame for the changed control.
  void SettingMessage() {
    if (!checking_ || !text_ || !pool_) return;
    // Here the callee decides whether there is anything to say, and only then does the run count
    // as having found a reason.
    if (Cst_AppendSettingMessage(in_.Dialog, in_.Settings, changed_, pool_, text_, textChars_,
                                 in_.Device))
      found_ = true;
  }
  bool Found() const { return found_; }

 private:
  const Cst_RuleInputs& in_;
  int32_t changed_;
  WCHAR* text_;
  int textChars_;
  bool checking_;
  const WCHAR* pool_;
  bool found_ = false;
};

// Passing false clears the mark, so a rule that may stop holding must call this in both cases, not
// just when it holds.
void Mark(LPCWSTR feature, LPCSTR option, bool disable) {
  Cst_MarkOptionDisabled(feature, option, disable ? TRUE : FALSE);
}

// ---- 1: the setting message ----

void SettingMessage(ForbidRun& r) {
  if (!r.Checking()) return;
  const int32_t c = r.Changed();
  const DMode_DeviceOptionBlock* device = r.In().Device;
  bool ask = c == 1610 || c == 3397 || c == 3445;
  ask = ask || (c == 3104 && !(device && device->nSharedForm));
  ask = ask || ((c == 1047 || c == 1050) && !r.C().BindingEdge);
  // This condition does not look at the control: unless the shared folder is known to be writable,
  // each change asks for the message. The tests above matter only when it is writable; a null
  // device counts as not writable.
  ask = ask || !(device && device->dwSharedFolderState == UI_OVERLAY_SHARE_WRITABLE);
  if (ask) r.SettingMessage();
}

// ---- 2: booklet and N-up ----

void BookletAndNup(ForbidRun& r) {
  // The marks are set in both modes and none is cleared here, while the texts appear only if the
  // changed control is the one that chose the forbidden value. For example, bNup with nNup 8 and a
  // change of 1025 can give a text; the same state with another control changed gives only marks.
  const OEMDEV& s = r.S();
  const Cfg_DeviceConfig& c = r.C();
  const bool posterNup = s.bNup && s.nNup >= 7 && s.nNup <= 9;
  const bool booklet = (s.nDuplex == 3 || s.nDuplex == 4) && c.BookletPrint;
  const bool posterChange = r.Changed() == 1025 && posterNup;
  const bool bookletChange = r.Changed() == 1286 && booklet;
  // Booklet is marked only on devices that offer it; the three N-up options are marked regardless.
  auto markAll = [&] {
    if (c.BookletPrint) Mark(u"DoubleSides", "Booklet", true);
    for (const char* nup : {"2x2", "3x3", "4x4"}) Mark(u"Nup_op", nup, true);
  };
  const bool pluginHost = !r.Native();
  // The first branch that matches wins, so raw-only printing is reported before the host's state,
  // and slot 70 is left for the remaining sessions that are not native. A native session gets no
  // mark or text from this chain.
  if (r.In().Facts.RawOnly && pluginHost) {
    if (posterChange || bookletChange) r.Text(71);
    markAll();
  } else if (Ui_GetHostItem419State(r.In().Context) && !s.bScaleAuto) {
    if (bookletChange && pluginHost) r.Text(72);
    if (pluginHost && c.BookletPrint) Mark(u"DoubleSides", "Booklet", true);
  } else if (pluginHost) {
    if (posterChange || bookletChange) r.Text(70);
    markAll();
  }
  // Tested apart from the chain above, so it also applies to native sessions. Without automatic
  // scaling the N-up options are marked on each device, but the text needs one with Poster.
  if (!s.bScaleAuto) {
    if (posterChange && c.Poster) r.Text(72);
    for (const char* nup : {"2x2", "3x3", "4x4"}) Mark(u"Nup_op", nup, true);
  }
}

// ---- 3: the edited per-page row ----

// The display text of an output paper of the per-page output paper table.
void OutPaperName(const Cfg_DeviceConfig& c, int32_t paper, WCHAR* name, size_t chars) {
  // The name stays empty when no row has this paper.
  name[0] = 0;
  for (const Cfg_ShortTextExtraRow* row = c.PerPageListOutPaperSize; row && row->Head.Keyword[0];
       ++row) {
    if (row->Head.Value != paper) continue;
    size_t i = 0;
    // Bounded by both buffers, since the row's text may fill its array without a terminator; one
    // place is kept for the closing zero.
    for (; i + 1 < chars && i < std::size(row->Text) && row->Text[i]; ++i) name[i] = row->Text[i];
    name[i] = 0;
    return;
  }
}

// Judges the popup's copy of the row being edited, so the row's values come from there and only
// the fallback source comes from the settings.
void PerPageRow(ForbidRun& r) {
  const Pop_PerPagePopupState* popup = Cst_PerPageInputs();
  if (r.Changed() != 1610 || !popup->CurrentList) return;
  const Pop_PerPageRow& row = popup->RowCopy;
  const OEMDEV& s = r.S();
  // Compares the whole string, so "1" qualifies but "10" and "1,3" do not.
  const bool firstPageOnly = row.szPageNumber[0] == u'1' && row.szPageNumber[1] == 0;
  if (row.nPrintType == 4 && !firstPageOnly) r.Text(140);

  // The entry paper is judged only when its own column was edited. If no stored entry has this
  // index, these tests are skipped and the output paper test below still runs.
  if (r.C().EntryPaperName && Cst_GetPassSelectors().PerPageColumn == kEntryPaperColumn)
    if (const BYTE* entry = Cst_FindStoredEntryPaper(r.In(), row.nPPSEntryNameIndex)) {
      const int32_t source = row.nPaperSource == kSameAsBody ? s.nDefaultSource : row.nPaperSource;
      int32_t slot = 0;
      // The third argument is the tray the paper would really come from, hence the replacement of
      // kSameAsBody above.
      if (Cst_EntryPaperStops(r.In(), Read16(entry + kEntryMediaWeight), source, 1610, kCheckForbid,
                              &slot)) {
        auto trayGroup = reinterpret_cast<PFN_DDProc_CheckPPSSettingChangeCBTray>(
            Cfg_GetDeviceLibFunctions()->DDProc_CheckPPSSettingChangeCBTray);
        // A slot named by the check goes first. Otherwise the device library chooses between 699
        // and 697, and 697 also serves when the library lacks the function.
        r.Text(slot > 0 ? slot : trayGroup && trayGroup(source) ? 699 : 697);
      }
      if (static_cast<int16_t>(Read16(entry + kEntryMediaType)) == kMediaEnvelope) r.Text(816);
    }

  const int32_t outPaper =
      static_cast<int16_t>(Read16(reinterpret_cast<const BYTE*>(&row) + kRowOutPaper));
  int32_t slot = 0;
  if (Cst_CheckTabOutPaper(r.In().Context, outPaper, &slot)) {
    // Slot 161 is a format string that takes the paper's name; the other slots are added as they
    // stand.
    if (slot == 161) {
      // One character longer than the table's text, so a text that fills its array still fits with
      // its terminator.
      WCHAR name[sizeof(Cfg_ShortTextExtraRow::Text) / sizeof(WCHAR) + 1] = {};
      OutPaperName(r.C(), outPaper, name, std::size(name));
      r.FormattedText(161, name);
    } else {
      r.Text(slot);
    }
  }
}

// ---- 4 and 5: copy protection and engine screens ----

void CopyProtection(ForbidRun& r) {
  const OEMDEV& s = r.S();
  const Cst_PrinterFacts& f = r.In().Facts;
  const DMode_DeviceOptionBlock* device = r.In().Device;
  // The rule needs all of these together: a native session on a client printer before Vista,
  // spooling as EMF both offered and switched on, and CopyProtect of 2. If one is missing, no mark
  // is touched.
  if (!f.NativeSession || f.VistaOrLater || !f.ClientPrinter || !r.C().EMFSpool || !device ||
      !device->nEMFSpool || r.C().CopyProtect != 2)
    return;
  if (s.bCopyProtect) Mark(u"CopyProtect_op", "CP_PasswordCopy", true);
  if (r.Changed() == 3175 && s.nCSE_CopyProtectOp == 2) r.Text(141);
}

// Sets or clears the mark of each screen by the same test that forces an unavailable choice back
// to 0 in Cst_CollectDeferredValues, so list and setting agree.
void EngineScreens(ForbidRun& r) {
  if (!r.C().Dlg_ColorAdjust || r.C().Dlg_ColorAdjust_Type != 3) return;
  const Ui_PageState* state = r.In().State;
  struct Screens {
    LPCWSTR feature;
    // The order is the numbering: the option at index i is screen i + 1, so moving an entry would
    // mark the wrong one.
    const char* options[UI_ENGINE_SCREENS];
    const SHORT* offered;
  } const lists[] = {
      {u"ColAdj_ScrImage",
       {"ColAdj_ScrImage_Dot2", "ColAdj_ScrImage_Line1", "ColAdj_ScrImage_Line2",
        "ColAdj_ScrImage_Stochastic"},
       state ? state->nImageScreens : nullptr},
      {u"ColAdj_ScrTextGraph",
       {"ColAdj_ScrTextGraph_Dot2", "ColAdj_ScrTextGraph_Line1", "ColAdj_ScrTextGraph_Line2",
        "ColAdj_ScrTextGraph_Stochastic"},
       state ? state->nTextGraphScreens : nullptr},
  };
  for (const Screens& list : lists)
    for (int i = 0; i < UI_ENGINE_SCREENS; ++i)
      Mark(list.feature, list.options[i], Cst_IsScreenUnavailable(state, i + 1, list.offered));
}

// ---- 6 and 7: entry papers and the perfect binding cover tray ----

void EntryPapers(ForbidRun& r) {
  if (!r.Checking() || !r.C().EntryPaperName) return;
  const OEMDEV& s = r.S();
  const OemDev_TrayEntryNameSetInfo& entries = s.TrayEntryNameSetInfo;
  // One row for each place, pairing the control with the entry record, the tray that feeds it, the
  // text used when the check names none, and whether an envelope is forbidden there. The input
  // tray has envelope false, so an envelope in it adds no text here.
  struct Place {
    int32_t control;
    const OemDev_EntryName* entry;
    int32_t tray;
    int32_t stopSlot;
    bool envelope;
  } const places[] = {
      {3014, &entries.InTaryEntryName, s.nDefaultSource, 697, false},
      {3020, &entries.FCTaryEntryName, s.nFrontCoverTray, 697, true},
      {3023, &entries.BCTaryEntryName, s.nBackCoverTray, 697, true},
      {3017, &entries.PBTaryEntryName, s.nCoverTray, 698, true},
  };
  for (const Place& p : places) {
    if (r.Changed() != p.control) continue;
    int32_t slot = 0;
    // The weight goes in as unsigned 16 bits, the same form that PerPageRow reads from a stored
    // row.
    if (Cst_EntryPaperStops(r.In(), static_cast<uint16_t>(p.entry->nValueMediaWeight), p.tray,
                            p.control, kCheckForbid, &slot))
      r.Text(slot > 0 ? slot : p.stopSlot);
    if (p.control == 3017 && p.entry->nValueMediaPunch) r.Text(737);
    if (p.envelope && p.entry->nValueMediaType == kMediaEnvelope) r.Text(816);
  }
}

void CoverTray(ForbidRun& r) {
  if (!r.Checking() || !r.C().PerfectBinding || (r.Changed() != 2313 && r.Changed() != 2311))
    return;
  const auto& lib = *Cfg_GetDeviceLibFunctions();
  auto check = reinterpret_cast<PFN_DDProc_CheckStopPBCoverTray>(lib.DDProc_CheckStopPBCoverTray);
  auto maximum = reinterpret_cast<PFN_DDProc_lGetMaxCheckValue>(lib.DDProc_lGetMaxCheckValue);
  // Both functions come from the device library and may be absent; the rule is then left out
  // instead of calling a null pointer.
  if (!check || !maximum || !r.In().Device) return;
  const OEMDEV& s = r.S();
  const int32_t trays = maximum(Ui_GetDeviceOptionList(), r.In().Device->nOptionValue);
  // For 2313 a tray number at or beyond the device's maximum is not checked: with a maximum of 5,
  // trays 0 to 4 go on and 5 returns here. A change of 2311 is checked whatever the tray.
  if (r.Changed() == 2313 && s.nCoverTray >= trays) return;
  const Pop_PerPageList* list = nullptr;
  // List numbers start at 1 and the array at 0, so list 2 is at index 1. A number out of range
  // leaves the list null, and the check still runs.
  const int number = s.CoverMFP.nPerPageList;
  if (r.In().State && number >= 1 && number <= UI_PER_PAGE_LISTS)
    list = r.In().State->pPerPageLists[number - 1];
  int32_t slots[8] = {};
  int32_t found = 0;
  int32_t* p = slots;
  if (!check(r.In().Context, list, s.nCoverTray, kCheckForbid, r.Changed(), &p[0], &p[1], &p[2],
             &p[3], &p[4], &p[5], &p[6], &p[7], trays, &found))
    return;
  // The check may fill several of the eight slots; each positive one adds its own text and zeros
  // are passed over.
  for (int32_t slot : slots)
    if (slot > 0) r.Text(slot);
}

// ---- 8: the paper profile ----

void PaperProfile(ForbidRun& r) {
  if (r.Checking() && r.Changed() == 3339 && Pop_OutputProfileConflict(&r.S())) r.Text(150);
}

// ---- 9 to 13 ----

void FinishingPositions(ForbidRun& r) {
  if (!r.Checking()) return;
  const int32_t c = r.Changed();
  if (c != 1047 && c != 1050 && c != 1053) return;
  int32_t staple = 0, punch = 0, fold = 0;
  // One call yields all three slots; the changed control then decides which are shown. 1053 gets
  // only the fold text, 1047 and 1050 get both the staple and the punch text.
  if (!Cst_GetFinishingWarnSlots(&r.S(), &r.C(), &staple, &punch, &fold)) return;
  if (c == 1053) {
    if (fold > 0) r.Text(fold);
    return;
  }
  if (staple > 0) r.Text(staple);
  if (punch > 0) r.Text(punch);
}

void OverlayPaperAndCopyProtect(ForbidRun& r) {
  const OEMDEV& s = r.S();
  const Cfg_DeviceConfig& c = r.C();
  if (c.SoftOverlay_DlgType == 2 && s.bEnable2p && r.Changed() == 1272 && s.nOverlay != 2)
    r.Text(145);

  if (c.UseLargeCustomPaper) {
    // Both marks follow the paper in each pass, so they are cleared again once it is no longer
    // large.
    const bool large = Cst_IsLargeUserPaper(&c, &s) != 0;
    Mark(u"OutPaperSize", "UsePaperSize", large);
    Mark(u"OutPaperSize", "PaperSizeTwice", large);
    // The text appears only when the output size itself was changed. Whatever changed,
    // Cst_CollectDeferredValues answers the same combination with the default paper size.
    if (large && r.Changed() == 1040 &&
        (s.nOutPaperSize == CST_OUT_PAPER_AS_DOCUMENT || s.nOutPaperSize == CST_OUT_PAPER_NO_SIZE))
      r.Text(146, 2);
  }

  // Covers a change of the copy protect colour itself; when 1833, 1060 or 1061 changed instead,
  // Cst_CollectDeferredValues forces the value to 1 without a text.
  if (c.CopyProtect == 256 && r.Changed() == 2157 && s.nColorMode == 1 && s.nCPE_CP_Color != 1)
    r.Text(147);

  if (r.Changed() == 3602 &&
      (Cst_IsCenterStapleSlitShort(r.In().Context) || Cst_IsCenterStapleSlitLong(r.In().Context)))
    r.Text(162);
}

}  // namespace

// Runs the rules in a fixed order, which is also the order of their lines in the text. The result
// can be 1 only in checking mode, so a marking pass gets 0 even when a rule holds.
int Cst_CheckLayoutRules(HWND dialog, int32_t changedControl, WCHAR* text, int textChars,
                         int checking) {
  Cst_RuleInputs in = {};
  Cst_GetRuleInputs(dialog, &in);
  // The rules read S() and C() without testing them, so neither may be null past this point.
  if (!in.Settings || !in.Config) return 0;
  // Declared before the run so that it is released after it; the run holds a bare pointer into the
  // pool.
  Ui_LockedPool pool(Ui_GetConstraintMessagePool());
  // Only the low 16 bits name the control: 0x10410 is treated as 0x410, which is 1040.
  ForbidRun r(in, changedControl & 0xFFFF, text, textChars, checking != 0, pool.get());
  SettingMessage(r);
  BookletAndNup(r);
  PerPageRow(r);
  CopyProtection(r);
  EngineScreens(r);
  EntryPapers(r);
  CoverTray(r);
  PaperProfile(r);
  FinishingPositions(r);
  OverlayPaperAndCopyProtect(r);
  return r.Checking() && r.Found() ? 1 : 0;
}
