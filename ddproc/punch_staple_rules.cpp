/*
 * Answers, as 1 or 0, whether the punch and staple rules apply and whether a change calls for
 * their messages. Each exported check takes the private settings from the page context, has
 * PapersOf turn the paper ids into model keywords, and then runs a cascade of tests over keyword
 * lists, layout tables and the id of the changed control. The first test that matches decides, so
 * the order of the tests is part of the rules; what none of them catches gets 1, and a context
 * without settings gets 0. No state is kept between calls, which is why the papers held before a
 * change come in as arguments.
 */
#include "ddproc/punch_staple_rules.h"

#include <cstring>
#include <initializer_list>

#include "common/page_context.h"
#include "common/paper_sections.h"
#include "ddproc/module_state.h"

namespace {

// The strings are reached through an array that lives as long as the list object, so a list at
// namespace scope stays valid for the whole run.
typedef std::initializer_list<const char*> PaperList;

const PaperList kL1 = {"SRA3",   "JpnPostcard", "A3W",         "A4W",      "A5W",
                       "B4W",    "B4W_ISO",     "B5W",         "B5W_ISO",  "11x17W",
                       "12x18W", "8half11W",    "5half8halfW", "UserPaper"};
const PaperList kL2 = {"A3",        "B4_JIS",  "B4_ISO",  "8K",   "12x18inch",
                       "11x17inch", "8half14", "8half13", "8x13", "8qtr13",
                       "8hq13qtr",  "SRA4",    "SRA3"};
const PaperList kL3 = {"16K", "9x11inch"};
const PaperList kL4 = {"JpnPostcard"};
const PaperList kL5 = {"A4",  "B5_JIS", "B5_ISO",  "16K",      "8half11",
                       "A4W", "B5W",    "B5W_ISO", "8half11W", "UserPaper"};
const PaperList kL6 = {"A5", "5half8half", "A5W", "5half8halfW"};
const PaperList kL7 = {"A3",      "B4_JIS", "B4_ISO",  "12x18inch", "11x17inch",
                       "SRA3",    "8K",     "8half14", "A3W",       "B4W",
                       "B4W_ISO", "12x18W", "11x17W",  "UserPaper"};
const PaperList kL8 = {"A5W", "B5W", "B5W_ISO", "5half8halfW"};
const PaperList kL9 = {"8half13", "8x13", "8qtr13", "8hq13qtr", "SRA4"};
const PaperList kL10 = {"5half8half"};
const PaperList kL11 = {"A5", "B5_ISO", "5half8half"};
const PaperList kL12 = {"A4", "A5", "B5_JIS", "B5_ISO", "8half11", "A4W", "8half11W"};
const PaperList kL13 = {"OutA4",      "OutA5",  "OutB5_JIS",  "OutB5_ISO",
                        "Out8half11", "OutA4W", "Out8half11W"};
const PaperList kL14 = {"OutA3",     "OutB4_JIS",    "OutSRA3",  "OutB4_ISO", "Out11x17inch",
                        "Out8K",     "Out8half14",   "OutA3W",   "OutB4W",    "OutB4W_ISO",
                        "Out11x17W", "Out12x18inch", "Out12x18W"};
const PaperList kL15 = {"OutA5", "Out5half8half", "OutA5W", "Out5half8halfW"};
const PaperList kL16 = {"5half8half", "A5W", "B5W", "B5W_ISO", "5half8halfW"};
const PaperList kL17 = {"A4Tab", "8half11TAB"};
const PaperList kL18 = {"Out16K", "Out9x11inch"};
const PaperList kL19 = {"OutA4",  "OutB5_JIS", "OutB5_ISO",  "Out16K",      "Out8half11",
                        "OutA4W", "OutB5W",    "OutB5W_ISO", "Out8half11W", "OutUserPaper"};
const PaperList kL20 = {"5half8half", "A5", "8half11", "A4"};
const PaperList kL21 = {"12x18inch", "11x17inch", "8half14", "8x13",   "8half13", "8qtr13",
                        "8hq13qtr",  "SRA4",      "A3",      "B4_JIS", "B4_ISO",  "8K"};
const PaperList kL22 = {"8half11", "SRA4", "A4", "B5_JIS", "B5_ISO", "16K"};

constexpr int kOriginalSize = 1000;
constexpr int kOutputSize = 1040;
constexpr int kConsolidating = 1296;
// With either value the sheet that comes out is the original paper. Many rules below single out
// 358, so the two are not interchangeable.
constexpr int32_t kAsOriginal1 = 357;
constexpr int32_t kAsOriginal2 = 358;

// A keyword of the model; empty when the id has no row (and then it is in
// no list). Compared with the lists exactly.
struct Keyword {
  // Zeroed and one byte longer than a row's keyword, so that a keyword filling its whole field is
  // still terminated after the copy.
  char Text[CFG_KEYWORD_SIZE + 1] = {};
  bool In(const PaperList& list) const {
    if (!Text[0]) return false;
    for (const char* entry : list)
      if (std::strcmp(Text, entry) == 0) return true;
    return false;
  }
};

// Serves both paper tables. A table ends at an empty keyword or at value 0, so looking up 0 always
// gives an empty keyword; callers pass 0 for a previous paper they do not use.
template <typename Row>
Keyword KeywordOf(const Row* rows, int32_t value) {
  Keyword k;
  if (!rows) return k;
  for (const Row* row = rows; row->Head.Keyword[0] && row->Head.Value != 0; ++row)
    if (row->Head.Value == value) {
      std::memcpy(k.Text, row->Head.Keyword, CFG_KEYWORD_SIZE);
      return k;
    }
  return k;
}

// The paper keywords the rules use.
struct Papers {
  Keyword E;  // the paper that comes out
  Keyword O;  // the original paper
  Keyword R;  // the output paper
  Keyword P;  // the paper before the change
  Keyword Q;  // the output paper before the change
};

Papers PapersOf(const OEMDEV& s, int32_t previousPaper, int32_t previousOutPaper) {
  Papers p;
  const Cfg_DeviceConfig* config = DDProc_GetDeviceConfig();
  // Without a device config all five keywords stay empty, so no paper list matches.
  if (!config) return p;
  const bool asOriginal = s.nOutPaperSize == kAsOriginal1 || s.nOutPaperSize == kAsOriginal2;
  // E comes from the paper table even for an explicit output paper, whereas R looks up the same id
  // in the output table. With A4 as the original and 358 as the output, E is A4 and R is the row
  // of 358 itself.
  p.E = KeywordOf(config->PaperSize, asOriginal ? s.nPaperSize : s.nOutPaperSize);
  p.O = KeywordOf(config->PaperSize, s.nPaperSize);
  p.R = KeywordOf(config->OutPaperSize, s.nOutPaperSize);
  p.P = KeywordOf(config->PaperSize, previousPaper);
  p.Q = KeywordOf(config->OutPaperSize, previousOutPaper);
  return p;
}

// The range the layout tables are defined on. Settings outside it, such as six pages per sheet or
// a binding value below 14, are in no table.
bool InSpan(const OEMDEV& s) {
  const int n = s.nNup;
  return (s.nOrientation == 1 || s.nOrientation == 2) && s.bNup <= 1 && n >= 1 && n <= 9 &&
         n != 6 && s.nBinding >= 14 && s.nBinding <= 17 && s.bLayout <= 1;
}

// Exactly one or all three of: N-up of 1 or 3 pages, landscape, layout on.
bool Turned(const OEMDEV& s) {
  // Each of the three conditions flips the result: landscape alone is turned, landscape with
  // layout on is not, and all three together are turned again.
  const bool nup = s.bNup == 1 && (s.nNup == 1 || s.nNup == 3);
  return (nup != (s.nOrientation == 2)) != (s.bLayout == 1);
}

bool Is(const OEMDEV& s, int orientation, int nupOn, int nup, int binding, int layout) {
  return s.nOrientation == orientation && s.bNup == nupOn && s.nNup == nup &&
         s.nBinding == binding && s.bLayout == layout;
}

// The mirror image of table 1: for bindings 15 to 17 a layout is in exactly one of the two, and
// binding 14 is in neither.
bool InTable2(const OEMDEV& s) {
  return Turned(s) ? s.nBinding == 15 || s.nBinding == 16 : s.nBinding == 17;
}

bool OptionIs(const void* context, const Cfg_DeviceOptionRow* options, LPCSTR option,
              LPCSTR value) {
  return Cfg_IsDeviceOptionValue(Ui_GetDeviceSettings(context), options, option, value);
}

// Step 3 of both change messages, for an output paper "as the original".
bool AsOriginalSuppressed(const OEMDEV& s, const Papers& p, int32_t control) {
  // Here E is the original paper. Going from A5 to A3 in control 1000 with output 358 matches the
  // last test (A5 in kL6, A3 in kL7), and both message checks then answer 0.
  if (s.nOutPaperSize != kAsOriginal1 && s.nOutPaperSize != kAsOriginal2) return false;
  if (p.E.In(kL5) && control == kConsolidating) return true;
  return s.nOutPaperSize == kAsOriginal2 && p.P.In(kL6) && control == kOriginalSize && p.E.In(kL7);
}

}  // namespace

bool DDProc_InLayoutTable(int table, const OEMDEV& s) {
  if (!InSpan(s)) return false;
  switch (table) {
    case 1:
      return Turned(s) ? s.nBinding == 17 : s.nBinding == 15 || s.nBinding == 16;
    case 2:
      return InTable2(s);
    case 3:
      // Table 3 is table 2 with exceptions. These four layouts belong to table 2 and are taken
      // out; the three below are not in it and are added. Portrait, 8-up on, binding 17, layout
      // off is unturned and so in table 2, but not in table 3.
      if (Is(s, 1, 1, 7, 17, 0) || Is(s, 1, 1, 8, 17, 0) || Is(s, 1, 1, 9, 17, 0) ||
          Is(s, 2, 1, 3, 16, 1))
        return false;
      if (Is(s, 1, 0, 7, 17, 1) || Is(s, 1, 0, 8, 17, 1) || Is(s, 1, 0, 9, 17, 1)) return true;
      return InTable2(s);
    case 4:
      // InSpan has already capped the count, so this means 7 to 9 pages. Table 5 is the part of
      // table 4 with layout on, and binding 14 occurs in these two tables only.
      return s.bNup == 1 && s.nNup >= 7 && s.nBinding == 14;
    case 5:
      return s.bNup == 1 && s.nNup >= 7 && s.nBinding == 14 && s.bLayout == 1;
    case 6:
      return s.nBinding == 16 && s.bLayout == 0;
  }
  return false;
}

DLLEXPORT int WINAPI DDProc_Chk_AvailablePunch(const void* context, int32_t, int32_t, int32_t,
                                               int32_t control,
                                               const Cfg_DeviceOptionRow* options) {
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings) return 0;
  const OEMDEV& s = *settings;
  // Ids from 512 to 541 and from 4097 up get 0 by number, on either the original or the output
  // side, before any keyword is looked up.
  const auto userSize = [](int32_t id) { return (id >= 512 && id <= 541) || id >= 4097; };
  if (userSize(s.nPaperSize) || userSize(s.nOutPaperSize)) return 0;
  const Papers p = PapersOf(s, 0, 0);
  if (p.E.In(kL1)) return 0;
  // Stream punch without a punch kit has rules of its own. Layout table 2 settles the answer here;
  // otherwise it depends on the changed control too. B5_JIS outside table 2 gives 0 for control
  // 1000, but for control 1040 it goes on to the general rules.
  if (OptionIs(context, options, "OpPunchKit", "DisOpPunchKit") &&
      OptionIs(context, options, "OpStreamPunch", "OpStreamPunch1")) {
    if (DDProc_InLayoutTable(2, s)) return p.E.In(kL20) ? 0 : 1;
    if (p.E.In(kL21) && (control == kOriginalSize || control == kOutputSize)) return 0;
    if (p.E.In(kL22) && control == kOriginalSize) return 0;
    if (p.E.In(kL20) && control == kConsolidating) return 0;
  }
  // Must come before the table 1 test: an unturned layout with binding 16 and layout off is in
  // both tables, and A4Tab, not being in kL2, would get 1 there.
  if (DDProc_InLayoutTable(6, s) && p.E.In(kL17)) return 0;
  if (DDProc_InLayoutTable(1, s)) return p.E.In(kL2) ? 0 : 1;
  // Comes before the staple test below, which would answer 1 for 16K because that paper is not in
  // kL11.
  if (DDProc_InLayoutTable(2, s) && s.nOutPaperSize != kAsOriginal2 && p.E.In(kL3)) return 0;
  if (DDProc_InLayoutTable(3, s) && s.nOutPaperSize != kAsOriginal2 && s.bStaple)
    return p.E.In(kL11) ? 0 : 1;
  return 1;
}

DLLEXPORT int WINAPI DDProc_Chk_AvailableStaple(const void* context, int32_t control, int32_t,
                                                int32_t previousOutPaper) {
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings) return 0;
  const OEMDEV& s = *settings;
  // This check has no use for the paper before the change, so 0 leaves P empty.
  const Papers p = PapersOf(s, 0, previousOutPaper);
  if (DDProc_InLayoutTable(4, s) && s.bStaple) return 0;
  if (DDProc_InLayoutTable(6, s) && p.E.In(kL17)) return 0;
  // Q is the output paper being left and R the one now chosen, so these tests cover a move away
  // from a kL13 paper in control 1040.
  if (p.Q.In(kL13) && control == kOutputSize) {
    if (p.E.In(kL16) && s.bLayout) return 1;
    if (p.O.In(kL17) && s.nOutPaperSize == kAsOriginal2) return 1;
    if (s.bLayout && p.R.In(kL18)) return 1;
  }
  if (p.E.In(kL17) && s.nOutPaperSize == kAsOriginal2 && s.bLayout) return 1;
  // Whatever gets this far is allowed, except on JpnPostcard.
  return p.E.In(kL4) ? 0 : 1;
}

DLLEXPORT int WINAPI DDProc_Chk_ChangeMessage_Staple(const void* context, int32_t control,
                                                     int32_t previousPaper,
                                                     int32_t previousOutPaper, int32_t) {
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings) return 0;
  const OEMDEV& s = *settings;
  const Papers p = PapersOf(s, previousPaper, previousOutPaper);
  // The changed control tells which side moved: with 1000 the tests compare P with the new E, with
  // 1040 they start from the output paper that was held before.
  const bool original = control == kOriginalSize;
  const bool output = control == kOutputSize;
  const bool as2 = s.nOutPaperSize == kAsOriginal2;
  // The same test makes DDProc_Chk_AvailableStaple answer 0, so the message stays silent where the
  // staple rule does not apply.
  if (DDProc_InLayoutTable(4, s) && s.bStaple) return 0;
  if (s.bMusenToji) return 0;
  if (AsOriginalSuppressed(s, p, control)) return 0;
  // The output followed the original before the change. With an A5 original, choosing 8half13 in
  // control 1040 matches the second test (A5 in kL6, 8half13 in kL9) and gives 0.
  if (previousOutPaper == kAsOriginal2) {
    if (p.P.In(kL6) && original && p.E.In(kL9)) return 0;
    if (p.O.In(kL6) && output && p.E.In(kL9)) return 0;
    if (p.O.In(kL5) && output && (p.E.In(kL10) || p.E.In(kL8) || p.E.In(kL3))) return 0;
  }
  if (p.Q.In(kL13) && output) {
    // For example, an A3 original whose output goes from OutA4 to 358 gives 0.
    if (p.O.In(kL7) && as2) return 0;
    if (p.O.In(kL9) && (as2 || p.E.In(kL9))) return 0;
  }
  if (p.Q.In(kL14) && s.bLayout && output && (p.E.In(kL16) || p.E.In(kL3))) return 0;
  if (p.Q.In(kL15) && s.bLayout && output && p.E.In(kL3)) return 1;
  if (p.Q.In(kL13) && s.bLayout && output && p.E.In(kL9)) return 0;
  // With output 358, changing the original also changes the sheet that comes out: A4 to 16K in
  // control 1000 gives 0.
  if (p.P.In(kL5) && as2 && original && p.E.In(kL3)) return 0;
  if (p.P.In(kL6) && as2 && original && p.E.In(kL9)) return 0;
  return 1;
}

DLLEXPORT int WINAPI DDProc_Chk_ChangeMessage_Punch(const void* context, int32_t control,
                                                    int32_t previousPaper,
                                                    int32_t previousOutPaper) {
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings) return 0;
  const OEMDEV& s = *settings;
  const Papers p = PapersOf(s, previousPaper, previousOutPaper);
  const bool original = control == kOriginalSize;
  const bool output = control == kOutputSize;
  const bool as2 = s.nOutPaperSize == kAsOriginal2;
  // Unlike the staple message, a nonzero layout mode with layout on also silences this one.
  if ((s.bLayout && s.nLayoutMode) || s.bMusenToji) return 0;
  if (AsOriginalSuppressed(s, p, control)) return 0;
  if (previousOutPaper == kAsOriginal2) {
    if (p.P.In(kL6) && original && p.E.In(kL9)) return 0;
    if (p.O.In(kL6) && output && p.E.In(kL9)) return 0;
    if (p.O.In(kL5) && output && p.E.In(kL10)) return 0;
  }
  // kL19 lists the same sizes as kL5 under their output keywords. An output paper without a row
  // has an empty keyword, which also counts as not being in kL19.
  if (DDProc_InLayoutTable(1, s) && p.E.In(kL5) && !p.R.In(kL19)) return 0;
  if (DDProc_InLayoutTable(4, s) && p.E.In(kL6)) return 0;
  // Table 5 lies inside table 4, so the kL6 papers have already been answered above. A4 with 8-up
  // on, binding 14 and layout on gives 0 here unless the output is 358.
  if (DDProc_InLayoutTable(5, s)) {
    if (p.E.In(kL7)) return 0;
    if (p.E.In(kL12) && !as2) return 0;
  }
  if (p.Q.In(kL13) && output) {
    if (p.O.In(kL7) && as2) return 0;
    if (p.O.In(kL9) && (as2 || p.E.In(kL9))) return 0;
    if (s.bLayout && p.E.In(kL9)) return 0;
  }
  // Close to the staple rule but with kL6 in place of kL16, so B5W, for one, is treated
  // differently by the two checks.
  if (p.Q.In(kL14) && s.bLayout && output && (p.E.In(kL6) || p.E.In(kL3))) return 0;
  if (previousOutPaper == kAsOriginal2 && p.O.In(kL5) && output && p.E.In(kL3)) return 0;
  if (p.P.In(kL5) && as2 && original && p.E.In(kL3)) return 0;
  if (p.P.In(kL6) && as2 && original && p.E.In(kL9)) return 0;
  return 1;
}
