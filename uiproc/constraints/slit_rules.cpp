/*
 * Tells whether the paper that remains after slitting is too short or too long for the finishing
 * chosen. Each public test is one SlitRule handed to Evaluate, which reads the device
 * configuration and the settings behind the context and checks slit state, paper group, a further
 * condition and a limit in that order. Nothing is stored between calls, and a test that does not
 * apply answers 0, the same as one whose limit is kept.
 */
#include "uiproc/constraints/slit_rules.h"

#include <algorithm>
#include <initializer_list>

#include "common/kpd_reader.h"
#include "common/page_context.h"
#include "common/paper_lookup.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/framework/loaded_config.h"

namespace {

using Keywords = std::initializer_list<const char*>;

// The paper groups: a paper is in a group when its output keyword is in
// the group's output list or its document keyword in the document list.
struct PaperGroup {
  // An initializer_list does not own its strings. The groups below are namespace constants
  // initialized directly, so the arrays behind them last as long as the program.
  Keywords Output;
  Keywords Document;
};

// Macros, because one initializer_list cannot be extended by another. The two lists name the same
// papers in output and document spelling and must be kept in step.
#define SLIT_SMALL_OUT "OUTA5", "OutA5W", "OUTJpnPostcard", "Out5half8half", "Out5half8halfW"
#define SLIT_SMALL_DOC "A5", "A5W", "JpnPostcard", "5half8half", "5half8halfW"

const PaperGroup kSmall = {{SLIT_SMALL_OUT}, {SLIT_SMALL_DOC}};
const PaperGroup kSmallB5Iso = {{SLIT_SMALL_OUT, "OUTB5_ISO", "OutB5W_ISO"},
                                {SLIT_SMALL_DOC, "B5_ISO", "B5W_ISO"}};
const PaperGroup kSmallB516K = {
    {SLIT_SMALL_OUT, "OUTB5_JIS", "OUTB5_ISO", "OutB5W", "OutB5W_ISO", "OUT16K"},
    {SLIT_SMALL_DOC, "B5_JIS", "B5_ISO", "B5W", "B5W_ISO", "16K"}};
// User-defined paper counts as large whatever its size, so the fold limits are tested on the size
// the user entered.
const PaperGroup kLarge = {{"OUT11x17inch", "Out11x17W", "OUTA3", "OutA3W", "OutUserPaper"},
                           {"11x17inch", "11x17W", "A3", "A3W", "UserPaper"}};
const PaperGroup kSra3 = {{"OutSRA3"}, {"SRA3"}};

bool InList(const char* keyword, Keywords list) {
  // A paper without a keyword is in no group. It therefore passes the rules that ask for a paper
  // outside the group, and its size is measured.
  if (!keyword || !keyword[0]) return false;
  for (const char* k : list)
    if (Kpd_KeywordEquals(keyword, k)) return true;
  return false;
}

enum class Slit { kOn, kOff };
enum class Paper { kIn, kNotIn };
enum class Measure { kSide, kRemain };
enum class Compare { kBelow, kAbove };

struct Inputs {
  const OEMDEV* Settings;
  const Cfg_DeviceConfig* Config;
};

// Either keyword is enough. An A5 document on A3 output is in kSmall through its document size, so
// the rules that exclude small papers do not hold for it.
bool InGroup(const Inputs& in, const PaperGroup& group) {
  return InList(Cfg_GetOutPaperSizeName(in.Config, in.Settings->nOutPaperSize), group.Output) ||
         InList(Cfg_GetPaperSizeName(in.Config, in.Settings->nPaperSize), group.Document);
}

// The short side of the output paper.
LONG ShortSide(const OEMDEV& s) {
  // A user size may be entered in either orientation, so the smaller side is taken. The document's
  // user size counts only when the output follows the document; otherwise cx of the output paper
  // is used as the short side.
  if (s.nOutPaperSize == CST_OUT_PAPER_USER)
    return std::min<LONG>(s.sizOutUserDefPaperMM.cx, s.sizOutUserDefPaperMM.cy);
  if (s.nPaperSize == CST_PAPER_USER && s.nOutPaperSize == CST_OUT_PAPER_AS_DOCUMENT)
    return std::min<LONG>(s.sizInUserDefPaperMM.cx, s.sizInUserDefPaperMM.cy);
  return s.sizOutPaper.cx;
}

// One rule: slit chosen or not, the paper group and whether the paper must
// be in it, a further condition, what is measured and the limit.
struct SlitRule {
  Slit SlitState;
  const PaperGroup* Group;
  Paper Membership;
  bool (*Further)(const Inputs&);
  Measure What;
  Compare How;
  LONG Limit;
};

// Fills the place of the further condition, so that Evaluate can call it without a null test.
bool Always(const Inputs&) {
  return true;
}
bool CenterStapleOnce(const Inputs& in) {
  return in.Settings->bCenterStapleFold && in.Settings->nCenterStapleCount == 1;
}
bool PerfectBinding(const Inputs& in) {
  return in.Settings->bPerfectBinding != 0;
}
bool NoPerfectBinding(const Inputs& in) {
  return in.Settings->bPerfectBinding == 0;
}
// Needs a model with the center staple feature and ignores the staple count, while
// CenterStapleOnce ignores the model and wants a count of exactly 1.
bool CenterStapleModel(const Inputs& in) {
  return in.Config->SetCenterStaple && in.Settings->bCenterStapleFold;
}
bool JobOffset(const Inputs& in) {
  return in.Settings->bJobOffset != 0;
}

int Evaluate(const void* context, const SlitRule& rule) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  // A model without slitting answers 0 here, also for the rules about slitting being off.
  if (!config || !settings || !config->Slit) return 0;
  const Inputs in = {settings, config};
  const bool slit = settings->bSlit != 0;
  if (slit != (rule.SlitState == Slit::kOn)) return 0;
  if (InGroup(in, *rule.Group) != (rule.Membership == Paper::kIn)) return 0;
  if (!rule.Further(in)) return 0;
  const LONG side = ShortSide(*settings);
  // Both slit positions are taken off the short side, for the rules with slitting off as well. A
  // side of 2970 with 60 at the top and 60 at the bottom leaves 2850, which is within the fold
  // limits 2790 and 2970; with 100 and 100 it leaves 2770, and the short test holds.
  const LONG measured = rule.What == Measure::kSide
                            ? side
                            : side - settings->nBottomSlitPostionMM - settings->nTopSlitPostionMM;
  // The limits themselves are allowed: a remainder of exactly 2790 is not too short, and one of
  // exactly 2970 is not too long.
  return rule.How == Compare::kBelow ? measured < rule.Limit : measured > rule.Limit;
}

}  // namespace

int Cst_IsSlitRemainShort(const void* context) {
  return Evaluate(context, {Slit::kOn, &kSmall, Paper::kNotIn, Always, Measure::kRemain,
                            Compare::kBelow, 1200});
}
// Measures the paper before slitting. A side of 1300 passes here, but slit positions of 60 and 60
// leave 1180 and make the remainder test above hold.
int Cst_IsSlitPaperShort(const void* context) {
  return Evaluate(
      context, {Slit::kOn, &kSmall, Paper::kNotIn, Always, Measure::kSide, Compare::kBelow, 1300});
}
int Cst_IsSlitOffPaperShort(const void* context) {
  return Evaluate(
      context, {Slit::kOff, &kSmall, Paper::kNotIn, Always, Measure::kSide, Compare::kBelow, 1300});
}
int Cst_IsSlitFoldRemainShort(const void* context) {
  return Evaluate(context, {Slit::kOn, &kLarge, Paper::kIn, CenterStapleOnce, Measure::kRemain,
                            Compare::kBelow, 2790});
}
int Cst_IsSlitOffFoldRemainShort(const void* context) {
  return Evaluate(context, {Slit::kOff, &kLarge, Paper::kIn, CenterStapleOnce, Measure::kRemain,
                            Compare::kBelow, 2790});
}
int Cst_IsSlitFoldRemainLong(const void* context) {
  return Evaluate(context, {Slit::kOn, &kLarge, Paper::kIn, CenterStapleOnce, Measure::kRemain,
                            Compare::kAbove, 2970});
}
int Cst_IsSlitOffFoldRemainLong(const void* context) {
  return Evaluate(context, {Slit::kOff, &kLarge, Paper::kIn, CenterStapleOnce, Measure::kRemain,
                            Compare::kAbove, 2970});
}
// With perfect binding the ISO B5 papers are exempt besides the small ones; without it the same
// limit applies to them too.
int Cst_IsSlitBindRemainShort(const void* context) {
  return Evaluate(context, {Slit::kOn, &kSmallB5Iso, Paper::kNotIn, PerfectBinding,
                            Measure::kRemain, Compare::kBelow, 1390});
}
int Cst_IsSlitNoBindRemainShort(const void* context) {
  return Evaluate(context, {Slit::kOn, &kSmall, Paper::kNotIn, NoPerfectBinding, Measure::kRemain,
                            Compare::kBelow, 1390});
}
// SRA3 is the one paper exempt from the upper limit, with or without binding.
int Cst_IsSlitBindRemainLong(const void* context) {
  return Evaluate(context, {Slit::kOn, &kSra3, Paper::kNotIn, PerfectBinding, Measure::kRemain,
                            Compare::kAbove, 3070});
}
int Cst_IsSlitNoBindRemainLong(const void* context) {
  return Evaluate(context, {Slit::kOn, &kSra3, Paper::kNotIn, NoPerfectBinding, Measure::kRemain,
                            Compare::kAbove, 3070});
}
// Has the same group and limit as the single-staple fold test, so both can hold for one setting
// when the count is 1.
int Cst_IsCenterStapleSlitShort(const void* context) {
  return Evaluate(context, {Slit::kOn, &kLarge, Paper::kIn, CenterStapleModel, Measure::kRemain,
                            Compare::kBelow, 2790});
}
int Cst_IsCenterStapleSlitLong(const void* context) {
  return Evaluate(context, {Slit::kOn, &kLarge, Paper::kIn, CenterStapleModel, Measure::kRemain,
                            Compare::kAbove, 2970});
}
// The job offset tests exempt the widest group of small papers, adding both kinds of B5 and 16K.
int Cst_IsOffsetSlitRemainShort(const void* context) {
  return Evaluate(context, {Slit::kOn, &kSmallB516K, Paper::kNotIn, JobOffset, Measure::kRemain,
                            Compare::kBelow, 1480});
}
int Cst_IsSlitOffOffsetRemainShort(const void* context) {
  return Evaluate(context, {Slit::kOff, &kSmallB516K, Paper::kNotIn, JobOffset, Measure::kRemain,
                            Compare::kBelow, 1480});
}
