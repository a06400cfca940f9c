// What the rules keep for the Per Page Setting popup: the marks of the ten
// lists in the built-in list table and the rows' rule slots (backed up at
// the opening, put back by Cancel), and the availability marks of the
// option rows that the rules do not set themselves.
#include <cstring>

#include "common/device_config_record.h"
#include "common/page_context.h"
#include "common/sheet_feed.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/popups/per_page_popup_shared.h"
#include "uiproc/popups/staple_punch_marks.h"

namespace per_page_popup {

// The mark of list n (0..9) in the built-in list table, null without one.
BYTE* ListMark(int n) {
  BYTE* entry = Cst_FindBuiltinOptionList("PerPageSetting_op");
  for (int i = 0; entry && Cst_ReadEntryHead(entry).Keyword[0]; ++i) {
    if (i == n) return entry;
    entry = const_cast<BYTE*>(Cst_NextEntry(entry));
  }
  return nullptr;
}

void BackUpRuleState() {
  for (int n = 0; n < POP_PER_PAGE_LISTS; ++n) {
    size_t count = 0;
    const Ui_PageListSlot* slots = Ui_GetPageListSlots(static_cast<size_t>(n), &count);
    g.SlotBackups[n].assign(slots, slots ? slots + count : slots);
    const BYTE* mark = ListMark(n);
    g.ListMarks[n] = mark ? Cst_ReadEntryHead(mark).Disabled : 0;
  }
}

void RestoreRuleState() {
  for (int n = 0; n < POP_PER_PAGE_LISTS; ++n) {
    size_t count = 0;
    Ui_PageListSlot* slots = Ui_GetPageListSlots(static_cast<size_t>(n), &count);
    for (size_t i = 0; slots && i < count && i < g.SlotBackups[n].size(); ++i)
      slots[i] = g.SlotBackups[n][i];
    if (BYTE* mark = ListMark(n)) Cst_SetEntryDisabled(mark, g.ListMarks[n]);
  }
}

// The list's mark goes when none of its rows breaks a rule any more.
void ClearListMarkUnlessConflict() {
  for (uint32_t i = 0; i < RowCount(); ++i)
    if (List()->pRows[i].fgPPSConflict) return;
  if (BYTE* mark = ListMark(g.Chosen)) Cst_SetEntryDisabled(mark, 0);
}

// The availability marks the rules do not set: per-page staples that the
// finisher cannot make at the binding edge, and the blank sheet in front
// of page 1.
void UpdateMarks(HWND popup, const void* context) {
  const Cfg_DeviceConfig* cc = Config();
  if (!cc) return;
  auto* c = const_cast<Cfg_DeviceConfig*>(cc);
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (c->PPS_Staple && c->PerPageListStaple && s) {
    static const struct {
      const char* PerPage;
      const char* Finisher;
    } kStaples[] = {
        {"PPSOneStapleLTop", "OneStapleLeftTop"}, {"PPSOneStapleRTop", "OneStapleRightTop"},
        {"PPSTwoStaplesL", "TwoStaplesLeft"},     {"PPSTwoStaplesR", "TwoStaplesRight"},
        {"PPSTwoStaplesTop", "TwoStaplesTop"},    {"PPSTwoStaplesCenter", "TwoStaplesCenter"}};
    const int edge = Ui_GetEffectiveFeedCode(c, s->nOrientation, s);
    for (Cfg_ShortTextExtraRow* r = c->PerPageListStaple; r->Head.Keyword[0]; ++r)
      for (const auto& pair : kStaples) {
        if (std::strncmp(r->Head.Keyword, pair.PerPage, sizeof r->Head.Keyword) != 0) continue;
        uint32_t unavailable = 0;
        if (edge >= UI_FEED_LONG_LEFT && edge <= UI_FEED_TOP)
          for (const Cfg_StaplePunchRow* t = Tab_StaplePositionTable(); t && t->Keyword[0]; ++t)
            if (std::strncmp(t->Keyword, pair.Finisher, sizeof t->Keyword) == 0)
              unavailable = t->Values[(edge - UI_FEED_LONG_LEFT) * 4] ? 1 : 0;
        r->Head.IconFlag = unavailable;
      }
  }
  if (c->PerPageListPrintType) {
    const bool firstPage = PagesText(popup) == u"1";
    for (Cfg_ShortTextExtraRow* r = c->PerPageListPrintType; r->Head.Keyword[0]; ++r)
      if (std::strncmp(r->Head.Keyword, "PPSInsertBlankFront", sizeof r->Head.Keyword) == 0)
        r->Head.IconFlag = firstPage ? 1 : 0;
  }
  MarkOutSizes(context);
  InvalidateRect(GetDlgItem(popup, kValues), nullptr, FALSE);
}

// The output sizes a tab sheet row may not take, marked while the output
// size is the setting being edited (no marks otherwise).
void MarkOutSizes(const void* context) {
  if (g.OutSizes.empty()) return;
  Cst_PassSelectors selectors = Cst_GetPassSelectors();
  selectors.PerPageColumn = g.Kind;
  Cst_SetPassSelectors(selectors);
  for (Cfg_ShortTextExtraRow& r : g.OutSizes) {
    if (!r.Head.Keyword[0]) break;
    r.Head.IconFlag = Cst_CheckTabOutPaper(context, r.Head.Value, nullptr) ? 1 : 0;
    if (!r.Head.IconId) r.Head.IconId = kWarningIcon;
  }
}

// Clears the staple marks before the first check.
void ClearStapleMarks() {
  const Cfg_DeviceConfig* c = Config();
  if (!c || !c->PerPageListStaple) return;
  for (auto* r = const_cast<Cfg_ShortTextExtraRow*>(c->PerPageListStaple); r->Head.Keyword[0]; ++r)
    r->Head.IconFlag = 0;
}

}  // namespace per_page_popup
