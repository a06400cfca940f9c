/*
 * Answers questions about paper sizes, finishing positions and the per-page popup, and gives the
 * slots and replacement values that go with some of the answers. Nothing is cached and no setting
 * is changed: each check reads the current state and writes only through the caller's pointers.
 * Document, sheet and output sizes build on each other and feed the full bleed and print position
 * checks. The finishing checks search two constant tables by orientation, feed direction and
 * binding, and the popup checks start from CurrentEdit. Missing input generally gives 0, but the
 * staple and punch permission checks then give 1.
 */
#include "uiproc/constraints/paper_predicates.h"

#include <cstdint>
#include <cstring>

#include "common/page_context.h"
#include "common/paper_lookup.h"
#include "common/per_page_list.h"
#include "common/sheet_feed.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/paper_units.h"

namespace {

// FindFeedRow stops at the row whose feed is -1, so that row must stay last. Each combination of
// orientation, feed and binding occurs once here, with a single staple mode.
constexpr Cst_FinishingFeedRow kStapleFeedRows[] = {
    {1, 2, 1, 7, 17, 111, 100, 3, 153}, {1, 1, 1, 5, 15, 111, 100, 3, 154},
    {1, 1, 1, 6, 16, 110, 100, 4, 154}, {2, 2, 1, 5, 15, 111, 100, 3, 153},
    {2, 2, 1, 6, 16, 110, 100, 4, 153}, {2, 1, 1, 7, 17, 111, 100, 3, 154},
    {0, -1, 0, 0, 0, 0, 0, 0, 0},
};

// Here each combination of orientation, feed and binding has four rows that differ in the punch
// mode, so a search that leaves the mode out finds the first of the four.
constexpr Cst_FinishingFeedRow kPunchFeedRows[] = {
    {1, 2, 1, 6, 17, 118, 100, 4, 153},   {1, 2, 1, 9, 17, 119, 100, 7, 153},
    {1, 2, 1, 12, 17, 120, 100, 10, 153}, {1, 2, 1, 15, 17, 127, 100, 13, 153},
    {1, 1, 1, 4, 15, 124, 100, 6, 154},   {1, 1, 1, 7, 15, 125, 100, 9, 154},
    {1, 1, 1, 10, 15, 126, 100, 12, 154}, {1, 1, 1, 13, 15, 129, 100, 15, 154},
    {1, 1, 1, 5, 16, 124, 100, 6, 154},   {1, 1, 1, 8, 16, 125, 100, 9, 154},
    {1, 1, 1, 11, 16, 126, 100, 12, 154}, {1, 1, 1, 14, 16, 129, 100, 15, 154},
    {2, 2, 1, 4, 15, 124, 100, 6, 153},   {2, 2, 1, 7, 15, 125, 100, 9, 153},
    {2, 2, 1, 10, 15, 126, 100, 12, 153}, {2, 2, 1, 13, 15, 129, 100, 15, 153},
    {2, 2, 1, 5, 16, 124, 100, 6, 153},   {2, 2, 1, 8, 16, 125, 100, 9, 153},
    {2, 2, 1, 11, 16, 126, 100, 12, 153}, {2, 2, 1, 14, 16, 129, 100, 15, 153},
    {2, 1, 1, 6, 17, 118, 100, 4, 154},   {2, 1, 1, 9, 17, 119, 100, 7, 154},
    {2, 1, 1, 12, 17, 120, 100, 10, 154}, {2, 1, 1, 15, 17, 127, 100, 13, 154},
    {0, -1, 0, 0, 0, 0, 0, 0, 0},
};

// Which columns of a feed row a lookup compares.
enum MatchColumns { kAllColumns, kWithoutMode, kPlaceOnly };

// A common shape for stapling and punching, so one search serves both tables; for punching, Mode
// carries nPunchNum.
struct Finishing {
  int32_t On;
  int32_t Mode;
};

Finishing StapleOf(const OEMDEV& s) {
  return {s.bStaple, s.nStapleMode};
}
Finishing PunchOf(const OEMDEV& s) {
  return {s.bPunch, s.nPunchNum};
}

int32_t FeedOf(const OEMDEV& s) {
  return s.InTrayPPFValue.nPPFFeedDirection;
}

// Returns the first row that matches, or null. Orientation, feed and binding must agree in every
// search; kWithoutMode also compares On, and kAllColumns compares On and Mode. With kPlaceOnly the
// finishing argument has no effect.
const Cst_FinishingFeedRow* FindFeedRow(const Cst_FinishingFeedRow* rows, const OEMDEV& s,
                                        Finishing finishing, MatchColumns columns) {
  for (const Cst_FinishingFeedRow* r = rows; r->Feed != -1; ++r) {
    if (r->Orientation != s.nOrientation || r->Feed != FeedOf(s) || r->Binding != s.nBinding)
      continue;
    if (columns != kPlaceOnly && r->On != finishing.On) continue;
    if (columns == kAllColumns && r->Mode != finishing.Mode) continue;
    return r;
  }
  return nullptr;
}

bool FeedDirectionOn() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->FeedDirection;
}

// The warning and tip slots apply only while the output paper is the one from the profile; other
// output papers end those checks here.
bool FeedDirectionOnProfileOutput(const OEMDEV* s, const Cfg_DeviceConfig* config) {
  return s && config && config->FeedDirection && s->nOutPaperSize == CST_OUT_PAPER_PROFILE;
}

// Shared by the staple and punch changes; of picks the pair of settings that belongs to the table.
// A null pointer skips that value, and without a matching row none of them is written. Neither the
// configuration nor the output paper is consulted.
int ChangeOf(const Cst_FinishingFeedRow* rows, const OEMDEV* s, Finishing (*of)(const OEMDEV&),
             int32_t* changeSlot, int32_t* secondSlot, int32_t* newMode) {
  if (!s) return 0;
  const Cst_FinishingFeedRow* row = FindFeedRow(rows, *s, of(*s), kAllColumns);
  if (!row) return 0;
  if (changeSlot) *changeSlot = row->ChangeSlot;
  if (secondSlot) *secondSlot = row->SecondSlot;
  if (newMode) *newMode = row->NewMode;
  return 1;
}

// Without a page state the list is null and the count 0, which Cst_FindPagePaperEntry answers with
// not found.
Cfg_PaperListRow* PaperList(const void* context, int* count) {
  const Ui_PageState* state = Ui_GetPageState(context);
  *count = state ? state->nPaperListCount : 0;
  return state ? state->pPaperList : nullptr;
}

bool FindListedPaper(const void* context, int paperId, Cfg_PaperListRow* row) {
  int count = 0;
  Cfg_PaperListRow* list = PaperList(context, &count);
  return Cst_FindPagePaperEntry(list, count, paperId, row) != 0;
}

void UserPaperMargins(LONG* horizontal, LONG* vertical) {
  // Starting from zero means a margin the lookup leaves alone takes nothing off the paper.
  LONG left = 0, top = 0, right = 0, bottom = 0;
  Cfg_GetCustomPaperMargins(Ui_GetDeviceConfig(), &left, &top, &right, &bottom);
  *horizontal = left + right;
  *vertical = top + bottom;
}

// Callers may pass a null out to ask only whether the size is known.
int Answer(Cst_PaperSize* out, LONG width, LONG length) {
  if (out) *out = {width, length};
  return 1;
}

// The output paper's size; printable takes the margins off.
int OutputSize(const void* context, Cst_PaperSize* out, bool printable) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 0;
  LONG h = 0, v = 0;
  if (printable) UserPaperMargins(&h, &v);
  switch (s->nOutPaperSize) {
    case CST_OUT_PAPER_PROFILE:
      // The profile's size is held in hundredths of the unit used by the other sizes: 21000
      // becomes 210, less the margins. Integer division drops any remainder. Index 0 means no
      // profile is chosen, and the output then follows the document.
      if (s->InTrayPPFValue.nPPFIndex != 0)
        return Answer(out, s->InTrayPPFValue.szPPFPaperSize.cx / 100 - h,
                      s->InTrayPPFValue.szPPFPaperSize.cy / 100 - v);
      [[fallthrough]];
    case CST_OUT_PAPER_AS_DOCUMENT:
      // The printable size is that of a single document page; Cst_GetSheetSize leaves layout and
      // duplex out when margins are taken off.
      return printable ? Cst_GetSheetSize(context, out, 1) : Cst_GetDocumentPaperSize(context, out);
    case CST_OUT_PAPER_NO_SIZE:
      // This choice has no known size, so comparisons built on it answer 0.
      return 0;
    case CST_OUT_PAPER_USER:
      return Answer(out, s->sizOutUserDefPaperMM.cx - h, s->sizOutUserDefPaperMM.cy - v);
    default: {
      Cfg_PaperListRow row;
      if (!FindListedPaper(context, s->nOutPaperSize, &row)) return 0;
      if (!printable) return Answer(out, row.nWidth, row.nLength);
      // Elements 0 and 2 of the margins reduce the width, 1 and 3 the length. A listed paper uses
      // its own margins, not the custom paper margins.
      return Answer(out, row.nWidth - row.nMargins[2] - row.nMargins[0],
                    row.nLength - row.nMargins[3] - row.nMargins[1]);
    }
  }
}

bool FullBleedDepends() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->FullBleedDepend;
}

bool FullBleedSet(const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s && s->nFullBleed != 0;
}

// The popup's list being edited, the column and the row copy.
struct PerPageEdit {
  const Pop_PerPageList* List;
  int32_t Column;
  const Pop_PerPageRow* Row;
};

// The row is null only when no popup exists, while the list can be null on its own, so callers
// test each one they use. The column comes from the pass selectors and is set independently of the
// popup.
PerPageEdit CurrentEdit() {
  const Pop_PerPagePopupState* popup = Cst_PerPageInputs();
  return {popup ? popup->CurrentList : nullptr, Cst_GetPassSelectors().PerPageColumn,
          popup ? &popup->RowCopy : nullptr};
}

// A row's output paper (the per-page output paper column, 16 bits at 1056).
int32_t RowOutPaper(const Pop_PerPageRow& row) {
  int16_t value = 0;
  // The field is copied out by byte offset, so the row layout must keep it there; the signed
  // 16-bit value is sign-extended on return.
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&row) + 1056, sizeof value);
  return value;
}

// The tab kind of tab paper 1 or 2 (1 or 9); 0 for other numbers.
int32_t TabKind(const Pop_PerPageList* list, int32_t tabPaper) {
  // The result 0 fits no output paper in OutPaperFitsKind, so a missing list or another tab number
  // counts as a mismatch there.
  if (!list) return 0;
  if (tabPaper == 1) return list->Head.TabSetting1.nPaperCode;
  if (tabPaper == 2) return list->Head.TabSetting2.nPaperCode;
  return 0;
}

bool OutPaperFitsKind(int32_t outPaper, int32_t kind) {
  return (outPaper == 500 && kind == 9) || (outPaper == 499 && kind == 1);
}

bool PpsOutPaperSize() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->PPS_OutPaperSize;
}

// Looks up the alternate position for a feed code; only the low bytes of id and feedCode count.
// The first row with the id decides, and 0 means there is no alternate, also for a feed code out
// of range or an unknown id. The table ends at an empty keyword.
int32_t AlternateOf(const Cfg_ShortTextExtraSpareRow* rows, int32_t id, int32_t feedCode) {
  const int32_t code = feedCode & 0xFF;
  if (!rows || code < UI_FEED_LONG_LEFT || code > UI_FEED_TOP) return 0;
  for (const Cfg_ShortTextExtraSpareRow* r = rows; r->Head.Keyword[0]; ++r) {
    if (r->Head.Value != (id & 0xFF)) continue;
    // Per feed code a block of four values from byte 240; the alternate
    // position is the block's second value.
    int32_t alternate = 0;
    // Each block takes 16 bytes and its second value starts at byte 4, so the feed code one above
    // UI_FEED_LONG_LEFT reads from byte 20 of Unused. The range check above keeps the offset from
    // going negative.
    std::memcpy(&alternate, r->Unused + 16 * (code - UI_FEED_LONG_LEFT) + 4, sizeof alternate);
    return alternate;
  }
  return 0;
}

}  // namespace

// ---- sizes ----

int Cst_FindPagePaperEntry(const Cfg_PaperListRow* list, int count, int paperId,
                           Cfg_PaperListRow* out) {
  if (!list || count <= 0 || !out) return 0;
  // Ids are compared as signed 16-bit values, so 0x8001 is searched for as -32767. The first match
  // wins, and out stays untouched when there is none.
  const int32_t id = static_cast<int16_t>(paperId);
  for (int i = 0; i < count; ++i)
    if (list[i].nPaperId == id) {
      std::memcpy(out, &list[i], sizeof *out);
      return 1;
    }
  return 0;
}

int Cst_GetDocumentPaperSize(const void* context, Cst_PaperSize* out) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 0;
  // The custom paper is not looked up in the page's list; its size comes straight from the
  // settings, so it is known even without a page state.
  if (s->nPaperSize == CST_PAPER_USER)
    return Answer(out, s->sizInUserDefPaperMM.cx, s->sizInUserDefPaperMM.cy);
  Cfg_PaperListRow row;
  if (!FindListedPaper(context, s->nPaperSize, &row)) return 0;
  return Answer(out, row.nWidth, row.nLength);
}

// With printable set, gives one document page less its margins. Otherwise gives the whole sheet
// the pages are placed on, margins included.
int Cst_GetSheetSize(const void* context, Cst_PaperSize* out, int printable) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  Cst_PaperSize paper = {};
  if (!s || !Cst_GetDocumentPaperSize(context, &paper)) return 0;
  if (printable) {
    if (s->nPaperSize == CST_PAPER_USER) {
      LONG h = 0, v = 0;
      UserPaperMargins(&h, &v);
      return Answer(out, paper.Width - h, paper.Length - v);
    }
    Cfg_PaperListRow row;
    // The size lookup above returned no margins, so the row is fetched again for them.
    if (!FindListedPaper(context, s->nPaperSize, &row)) return 0;
    return Answer(out, paper.Width - row.nMargins[2] - row.nMargins[0],
                  paper.Length - row.nMargins[3] - row.nMargins[1]);
  }
  // Layout mode 7 doubles both sides: 210 by 297 becomes 420 by 594. This test must come before
  // the next one, which accepts any layout.
  if (s->bLayout && s->nLayoutMode == 7) return Answer(out, 2 * paper.Width, 2 * paper.Length);
  // Two pages lie side by side, so the page length becomes the sheet width and twice the page
  // width its length: 210 by 297 becomes 297 by 420.
  if (s->bLayout || s->nDuplex == 3 || s->nDuplex == 4 || s->bMusenToji)
    return Answer(out, paper.Length, 2 * paper.Width);
  return Answer(out, paper.Width, paper.Length);
}

int Cst_GetOutputPaperSize(const void* context, Cst_PaperSize* out) {
  return OutputSize(context, out, false);
}

int Cst_GetOutputPrintableSize(const void* context, Cst_PaperSize* out) {
  return OutputSize(context, out, true);
}

// Compares the printable part of the output with the full sheet, without trying a rotated fit. An
// output equal to the sheet is therefore too small once it has margins: 210 by 297 with 5 on each
// side leaves 200 by 287. If either size is unknown the answer is 0.
int Cst_IsOutputSmallerThanSheet(const void* context) {
  Cst_PaperSize output = {}, sheet = {};
  if (!Cst_GetOutputPrintableSize(context, &output) || !Cst_GetSheetSize(context, &sheet, 0))
    return 0;
  return output.Width < sheet.Width || output.Length < sheet.Length;
}

int Cst_IsLargeUserPaper(const Cfg_DeviceConfig* config, const OEMDEV* settings) {
  if (!config || !settings) return 0;
  const int32_t paper = settings->nPaperSize;
  // The form bit is tested first, so a form is judged by the size stored for the server paper.
  // Papers that are neither forms nor the custom paper are not classified and give 0.
  if (paper & CST_PAPER_FORM_BIT)
    return Ui_ClassifyUserPaperSize(config, settings->sizServerPaper.cx,
                                    settings->sizServerPaper.cy) == UI_USER_PAPER_LARGE;
  if (paper == CST_PAPER_USER)
    return Ui_ClassifyUserPaperSize(config, settings->sizInUserDefPaperMM.cx,
                                    settings->sizInUserDefPaperMM.cy) == UI_USER_PAPER_LARGE;
  return 0;
}

// ---- full bleed and print position ----

int Cst_IsFullBleedTooSmall(const void* context) {
  // The full bleed setting itself is not looked at, so this also answers while it is off;
  // Cst_IsFullBleedOnTooSmall requires it to be on.
  return FullBleedDepends() && Cst_IsOutputSmallerThanSheet(context);
}

int Cst_IsFullBleedOnTooSmall(const void* context) {
  return FullBleedDepends() && FullBleedSet(context) && Cst_IsOutputSmallerThanSheet(context);
}

int Cst_IsFullBleedOn(const void* context) {
  return FullBleedDepends() && FullBleedSet(context);
}

int Cst_IsFullBleedScaled(const void* context) {
  if (!FullBleedDepends() || !FullBleedSet(context)) return 0;
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  // Only automatic scaling that stands at 100 counts as unscaled; 100 without bScaleAuto still
  // gives 1. FullBleedSet has already found the settings, so s is not tested again.
  return !(s->bScaleAuto && s->nScale == 100);
}

int Cst_IsPrintPositionBlocked(const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!config || !config->PrintPosition || !config->PrintPositionDepend) return 0;
  Cst_PaperSize document = {}, output = {};
  if (!Cst_GetDocumentPaperSize(context, &document) || !Cst_GetOutputPaperSize(context, &output))
    return 0;
  // One side is enough, and equal sides count: a position can be chosen only if the output is
  // larger both ways. An output that follows the document is equal in both and so is blocked.
  return document.Width >= output.Width || document.Length >= output.Length;
}

int Cst_CheckPrintPosition(const void* context) {
  return Cst_IsPrintPositionBlocked(context) ? 1 : 0;
}

// ---- paper feed direction and finishing positions ----

const Cst_FinishingFeedRow* Cst_GetStapleFeedTable(void) {
  // Callers walking the table must stop at the row with feed -1; no count is given.
  return kStapleFeedRows;
}

const Cst_FinishingFeedRow* Cst_GetPunchFeedTable(void) {
  return kPunchFeedRows;
}

int Cst_IsFeedDirectionPaper(const OEMDEV* settings) {
  return settings && FeedDirectionOn() && settings->InTrayPPFValue.nPPFIndex != 0;
}

// Staple, punch and fold are checked independently, and the result is 1 if at least one has a
// warning. Only the slots of those found are written, so callers should set all three beforehand.
int Cst_GetFinishingWarnSlots(const OEMDEV* settings, const Cfg_DeviceConfig* config,
                              int32_t* stapleSlot, int32_t* punchSlot, int32_t* foldSlot) {
  if (!FeedDirectionOnProfileOutput(settings, config)) return 0;
  const OEMDEV& s = *settings;
  int found = 0;
  if (const Cst_FinishingFeedRow* r = FindFeedRow(kStapleFeedRows, s, StapleOf(s), kAllColumns)) {
    if (stapleSlot) *stapleSlot = r->WarningSlot;
    found = 1;
  }
  if (const Cst_FinishingFeedRow* r = FindFeedRow(kPunchFeedRows, s, PunchOf(s), kAllColumns)) {
    if (punchSlot) *punchSlot = r->WarningSlot;
    found = 1;
  }
  // Folding has no table: a fold in any mode but 17 is in the way when the feed direction is 2.
  if (s.bFolding == 1 && s.nFoldingMode != 17 && FeedOf(s) == 2) {
    if (foldSlot) *foldSlot = 153;
    found = 1;
  }
  return found;
}

int Cst_GetCenterStapleTipSlots(const OEMDEV* settings, const Cfg_DeviceConfig* config,
                                int32_t* tipSlot, int32_t* secondTipSlot) {
  if (!FeedDirectionOnProfileOutput(settings, config)) return 0;
  const OEMDEV& s = *settings;
  int found = 0;
  // Only the place is compared, so the second tip appears whether or not punching is on and for
  // every punch mode. The table holds feeds 1 and 2, which give 46 and 45.
  if (FindFeedRow(kPunchFeedRows, s, PunchOf(s), kPlaceOnly)) {
    if (secondTipSlot) *secondTipSlot = FeedOf(s) == 1 ? 46 : 45;
    found = 1;
  }
  if (FeedOf(s) == 2) {
    if (tipSlot) *tipSlot = 45;
    found = 1;
  }
  return found;
}

int Cst_GetStapleChange(const OEMDEV* settings, int32_t* changeSlot, int32_t* secondSlot,
                        int32_t* newMode) {
  return ChangeOf(kStapleFeedRows, settings, StapleOf, changeSlot, secondSlot, newMode);
}

int Cst_GetPunchChange(const OEMDEV* settings, int32_t* changeSlot, int32_t* secondSlot,
                       int32_t* newMode) {
  return ChangeOf(kPunchFeedRows, settings, PunchOf, changeSlot, secondSlot, newMode);
}

// Offers mode 17 for the same folds that Cst_GetFinishingWarnSlots warns about, but without its
// conditions on the configuration and the output paper. Once the mode is 17 the answer is 0, so
// applying the change settles it.
int Cst_GetFoldingChange(const OEMDEV* settings, int32_t* slot, int32_t* mode) {
  if (!settings || settings->bFolding != 1 || settings->nFoldingMode == 17 ||
      FeedOf(*settings) != 2)
    return 0;
  if (slot) *slot = 131;
  if (mode) *mode = 17;
  return 1;
}

// Gives only a slot and no new mode; center stapling conflicts with feed direction 2 whatever the
// orientation and binding.
int Cst_GetCenterStapleChange(const OEMDEV* settings, int32_t* slot) {
  if (!settings || settings->bCenterStapleFold != 1 || FeedOf(*settings) != 2) return 0;
  if (slot) *slot = 130;
  return 1;
}

int Cst_IsStapleModeAllowed(const OEMDEV* settings) {
  if (!settings || !FeedDirectionOn()) return 1;
  const int mode = settings->nStapleMode;
  // The staple table holds modes 5 to 7 only, so other modes cannot conflict.
  if (mode < 5 || mode > 7) return 1;
  // The mode is left out of the comparison: with stapling on, a place in the table refuses all of
  // modes 5 to 7, not just the one in its row. With stapling off no row matches and the answer is
  // 1.
  return FindFeedRow(kStapleFeedRows, *settings, StapleOf(*settings), kWithoutMode) ? 0 : 1;
}

int Cst_IsPunchAllowed(const OEMDEV* settings) {
  if (!settings || !FeedDirectionOn()) return 1;
  // The number of holes does not matter here; a place in the table refuses punching altogether,
  // and punching that is off is allowed.
  return FindFeedRow(kPunchFeedRows, *settings, PunchOf(*settings), kWithoutMode) ? 0 : 1;
}

int32_t Cst_GetStapleAlternate(const Cfg_DeviceConfig* config, int32_t stapleId, int32_t feedCode) {
  return config ? AlternateOf(config->StapleList, stapleId, feedCode) : 0;
}

int32_t Cst_GetPunchAlternate(const Cfg_DeviceConfig* config, int32_t punchId, int32_t feedCode) {
  return config ? AlternateOf(config->HolePunchList, punchId, feedCode) : 0;
}

// Maps per-page staple codes to ids of the staple table: 257 and 258 become 1 and 2, and 261 to
// 266 become 3 to 8. Other codes, such as 259, return 0 and leave id untouched.
int Cst_PerPageStapleToTableId(int32_t perPageStaple, int32_t* id) {
  int32_t table = 0;
  // Pop_PerPageStapleCode takes 16 bits, so the range test keeps a larger value from being cut
  // down to a code that would match.
  if (perPageStaple >= INT16_MIN && perPageStaple <= INT16_MAX)
    perPageStaple = Pop_PerPageStapleCode(static_cast<int16_t>(perPageStaple));
  switch (perPageStaple) {
    case 257:
    case 258:
      table = perPageStaple - 256;
      break;
    case 261:
    case 262:
    case 263:
    case 264:
    case 265:
    case 266:
      table = perPageStaple - 258;
      break;
    default:
      return 0;
  }
  if (id) *id = table;
  return 1;
}

int Cst_CheckPerPageRowFinishing(HWND dialog, int32_t changedControl, int32_t column,
                                 const BYTE* row, int32_t* slot, int32_t* value) {
  (void)changedControl;
  const OEMDEV* s = Ui_GetPrivateDevMode(Ui_GetPageContext(dialog));
  if (!s || !s->CoverMFP.bUsePerPageSet) return 0;
  if (column == 3 && row) {
    int16_t staple = 0;
    std::memcpy(&staple, row + offsetof(Pop_PerPageRow, nStaple), sizeof staple);
    int32_t id = 0;
    const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
    if (!Cst_PerPageStapleToTableId(staple, &id)) return 0;
    const int feed = Ui_GetEffectiveFeedCode(config, s->nOrientation, s);
    // A staple position is reported only if the table has an alternate for it under the effective
    // feed direction; without one it can stay.
    if (!Cst_GetStapleAlternate(config, id, feed)) return 0;
    if (slot) *slot = 148;
    if (value) *value = 255;
    return 1;
  }
  // This column is reported whatever the row holds, even with a null row, as long as the per-page
  // set is in use.
  if (column == 10) {
    if (slot) *slot = 643;
    if (value) *value = 0;
    return 1;
  }
  return 0;
}

// The main punch setting answers unless a per-page list is in use and can be reached. Then the
// rows decide: 1 punches, 255 follows the main setting. With the main punch on, rows 0 and 255
// give 1, while rows of 0 alone, or no rows, give 0.
int Cst_IsPunchInEffect(const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 0;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const int punch = s->bPunch ? 1 : 0;
  if (!config || !config->PerPageSetting || !config->PPS_HolePunch || !s->CoverMFP.bUsePerPageSet)
    return punch;
  const Ui_PageState* state = Ui_GetPageState(context);
  const int number = s->CoverMFP.nPerPageList;
  // List numbers start at 1, so the number is checked before it becomes an index.
  if (!state || number < 1 || number > UI_PER_PAGE_LISTS) return punch;
  const Pop_PerPageList* list = state->pPerPageLists[number - 1];
  if (!list) return punch;
  for (uint32_t i = 0; list->pRows && i < list->Head.nRowCount && i < POP_PER_PAGE_ROWS_MAX; ++i) {
    const int16_t column = list->pRows[i].nHolePunch;
    if (column == 1 || (column == 255 && punch)) return 1;
  }
  return 0;
}

int Cst_IsStapleWidthApplicable(const OEMDEV* settings) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const PerPageEdit edit = CurrentEdit();
  if (!settings || !config || !config->PPS_StapleWidth || edit.Column != 15 || !edit.Row) return 0;
  const int32_t staple = Pop_PerPageStapleCode(edit.Row->nStaple);
  // Codes 261 and 262 map to table ids 3 and 4, the same numbers as the two staple modes accepted
  // below.
  if (staple == 0 || staple == 261 || staple == 262) return 1;
  // A row with 255 takes the main staple setting, so that setting is judged in its place.
  if (staple == 255)
    return !settings->bStaple || settings->nStapleMode == 3 || settings->nStapleMode == 4;
  return 0;
}

// ---- the per-page popup ----

int Cst_IsTabSourceConflict(const void* context) {
  (void)context;
  const PerPageEdit edit = CurrentEdit();
  if ((edit.Column != 2 && edit.Column != 6) || !edit.List || !edit.Row) return 0;
  const int32_t tab = edit.Row->fgUseTabPaper;
  const int32_t source = edit.Row->nPaperSource;
  for (uint32_t i = 0; edit.List->pRows && i < edit.List->Head.nRowCount; ++i) {
    const Pop_PerPageRow& row = edit.List->pRows[i];
    // The edited row may not use a different source from another row with the same tab paper. An
    // edited row without tab paper has no conflict, because rows with 0 are skipped.
    if (row.fgUseTabPaper != 0 && row.fgUseTabPaper == tab && row.nPaperSource != source) return 1;
  }
  return 0;
}

int Cst_IsTabOutPaperMismatch(const void* context) {
  (void)context;
  const PerPageEdit edit = CurrentEdit();
  if (!PpsOutPaperSize() || edit.Column != 6 || !edit.Row || !edit.Row->fgUseTabPaper) return 0;
  return OutPaperFitsKind(RowOutPaper(*edit.Row), TabKind(edit.List, edit.Row->fgUseTabPaper)) ? 0
                                                                                               : 1;
}

// Judges a proposed output paper instead of the one in the row. For a tab of kind 9, 500 passes,
// 499 gives slot 161 as the other tab size, and any other paper gives 157.
int Cst_CheckTabOutPaper(const void* context, int32_t outPaper, int32_t* slot) {
  (void)context;
  const PerPageEdit edit = CurrentEdit();
  if (!PpsOutPaperSize() || edit.Column != 11 || !edit.List || !edit.Row ||
      !edit.Row->fgUseTabPaper)
    return 0;
  int32_t found = 157;
  if (outPaper == 500 || outPaper == 499) {
    if (OutPaperFitsKind(outPaper, TabKind(edit.List, edit.Row->fgUseTabPaper))) return 0;
    found = 161;
  }
  if (slot) *slot = found;
  return 1;
}

// Checks the whole list, not just the edited row, and returns a bit set: 1 for tab paper 1, 2 for
// tab paper 2, 3 for both.
int Cst_TabPaperSidesMismatched(const void* context) {
  (void)context;
  const PerPageEdit edit = CurrentEdit();
  if (!PpsOutPaperSize() || !edit.List) return 0;
  int marks = 0;
  for (uint32_t i = 0; edit.List->pRows && i < edit.List->Head.nRowCount; ++i) {
    const Pop_PerPageRow& row = edit.List->pRows[i];
    const int32_t tab = row.fgUseTabPaper;
    if (tab != 1 && tab != 2) continue;
    const int32_t kind = TabKind(edit.List, tab);
    const int32_t out = RowOutPaper(row);
    // The tab numbers 1 and 2 serve directly as bits. A tab whose kind is neither 1 nor 9 is not
    // marked.
    if ((kind == 9 && out != 500) || (kind == 1 && out != 499)) marks |= tab;
  }
  return marks;
}

int Cst_IsPaperProfileColumnLocked(HWND dialog, const OEMDEV* settings) {
  (void)dialog;
  (void)settings;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const PerPageEdit edit = CurrentEdit();
  if (!PpsOutPaperSize() || !config || config->EntryPaperType != 2 || edit.Column != 12 ||
      !edit.Row)
    return 0;
  const int32_t source = edit.Row->nPaperSource;
  // The profile column is free only while the row has no output paper of its own and its source is
  // neither 1001 nor 1002.
  return RowOutPaper(*edit.Row) != 0 || source == 1001 || source == 1002;
}

int Cst_IsFeedDirectionColumnLocked(HWND dialog, const OEMDEV* settings) {
  (void)dialog;
  (void)settings;
  const PerPageEdit edit = CurrentEdit();
  if (!PpsOutPaperSize() || edit.Column != 14 || !edit.Row) return 0;
  // The reverse of the profile column: this one is locked until the row has an output paper.
  return RowOutPaper(*edit.Row) == 0;
}

// ---- others ----

int Cst_IsEnvelopeMedia(HWND dialog, const void* context) {
  (void)dialog;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!config || !s || !config->PaperSourceTraySetting) return 0;
  // The entry record of the tray shown on the page: every tray shows the
  // first one.
  const OemDev_EntryName& entry = s->TrayEntryNameSetInfo.InTaryEntryName;
  int32_t medium = s->nMediaType;
  // The most specific source of the medium wins: a chosen entry, then the automatic tray's paper
  // type, then that of the selected tray.
  if (entry.nEntryNameIndex != 0) {
    medium = entry.nValueMediaType;
  } else if (s->nDefaultSource == Ui_GetAutoTrayId()) {
    medium = s->PTInfoAuto.nPaperType2;
  } else {
    const int tray = Ui_FindTrayIndex(config, s->nDefaultSource, s);
    // An index outside 0 to 10 has no record to read here, so the sheet's own media type stands.
    if (tray >= 0 && tray <= 10) medium = s->PTInfoEach[tray].nPaperType2;
  }
  return medium == CST_MEDIA_ENVELOPE;
}

int Cst_IsLayoutTriggerControl(HWND dialog, int32_t control) {
  (void)dialog;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // With BindingEdge set no control is a trigger; without a configuration the list below still
  // applies.
  if (config && config->BindingEdge) return 0;
  switch (control) {
    case 1000:
    case 1020:
    case 1023:
    case 1025:
    case 1031:
    case 1040:
    case 1046:
    case 1296:
    case 1779:
      return 1;
    default:
      return 0;
  }
}
