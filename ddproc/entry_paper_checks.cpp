/*
 * Decides whether paper may be fed from a tray and reports the reasons as message numbers in slots
 * that the caller supplies. The entry-paper check works from its arguments alone, while the
 * perfect-binding cover check reads the private settings, tests the cover tray and then searches
 * the other trays for one that would do. Both return 1 to stop the change and 0 to let it pass,
 * and a return of 0 leaves the slots as they were. Nothing is kept between calls.
 */
#include "ddproc/entry_paper_checks.h"

#include <cstring>
#include <iterator>

#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_base.h"

namespace {

// Message variants: row 0 names each column by its base message.
constexpr int32_t kVariants[11][3] = {
    {698, 714, 702}, {704, 715, 725}, {705, 716, 726}, {706, 717, 727},
    {707, 718, 728}, {708, 719, 729}, {709, 720, 730}, {710, 721, 731},
    {711, 722, 732}, {712, 723, 733}, {713, 724, 734},
};

constexpr int kPerPageSetting = 1610;
constexpr int kBasicsEntryPaper = 3014;
constexpr int kPerfectBindingCover = 3017;
constexpr int kFrontCover = 3020;
constexpr int kBackCover = 3023;

bool IsInserterTray(int32_t tray) {
  return tray >= 1001 && tray <= 1005;
}

// A null slot or a message of 0 or below leaves the caller's value alone, so the tables can hold 0
// or -1 where there is nothing to say.
void Put(int32_t* slot, int32_t message) {
  if (slot && message > 0) *slot = message;
}

// ---- perfect-binding cover tray ----

constexpr int kWeightControl = 1086;
constexpr int kPunchedControl = 1094;
constexpr int kCoverModeControl = 2311;
// 31 lies past the end of kTrayMessages (indexes 0 to 16), so a search without a result picks no
// tray message.
constexpr int32_t kNoTray = 31;
constexpr int32_t kDocumentSource = 0x7fff;

// Messages of a tray in the second style, by tray index.
constexpr int32_t kTrayMessages[] = {0, 608, 654, 655, 656, 657, 658, 659, 660,
                                     0, 0,   0,   0,   0,   645, -1,  0};

// A true field is a failed test, so a fresh record stands for a tray that passes.
struct TrayTests {
  bool weight = false;
  bool punched = false;
  bool perPage = false;
  bool paperType = false;
  bool Any() const { return weight || punched || perPage || paperType; }
};

bool OneOf(int32_t value, std::initializer_list<int32_t> values) {
  for (int32_t v : values)
    if (v == value) return true;
  return false;
}

// Per-page rows store a tray as its number plus 256, so tray 2 is matched by 258. A row set to the
// document's source counts as nDefaultSource: with a default of 258 it uses tray 2 as well.
bool PerPageUses(const OEMDEV& settings, const Pop_PerPageList* list, int32_t tray) {
  if (!settings.CoverMFP.bUsePerPageSet || !list || !list->pRows) return false;
  for (uint32_t r = 0; r < list->Head.nRowCount; ++r) {
    int32_t source = list->pRows[r].nPaperSource;
    if (source == kDocumentSource) source = settings.nDefaultSource;
    if (source == tray + 256) return true;
  }
  return false;
}

// The tests tray (1-based) fails. A tray without a paper record of its own
// fails every test: nothing is known of its paper.
TrayTests TestTray(const OEMDEV& settings, const Pop_PerPageList* list, int32_t tray) {
  TrayTests failed;
  // This range test must come before PTInfoEach is indexed with tray - 1.
  if (tray < 1 || tray > OEMDEV_TRAY_PAPER_TYPES) {
    failed.weight = failed.punched = failed.perPage = failed.paperType = true;
    return failed;
  }
  const OemDev_PaperTypeInfo& paper = settings.PTInfoEach[tray - 1];
  // Weights 258 to 260 fail although they lie between accepted values.
  failed.weight = !OneOf(paper.nPaperWeight, {257, 261, 262, 263, 264});
  failed.punched = paper.nPaperPrePunched != 0;
  // Type 263 is the gap in this range: 262 and 264 pass, 263 fails.
  failed.paperType = !((paper.nPaperType2 >= 256 && paper.nPaperType2 <= 262) ||
                       paper.nPaperType2 == 264 || paper.nPaperType2 == 324);
  failed.perPage = PerPageUses(settings, list, tray);
  return failed;
}

// The first acceptable tray below trayCount (31 for none), with the tests
// that failed for at least one tray looked at.
int32_t FindCoverTray(const OEMDEV& settings, const Pop_PerPageList* list, int32_t trayCount,
                      TrayTests* summary) {
  // trayCount is exclusive and tray 0 is skipped: a bound of 3 looks at trays 1 and 2. A bound of
  // 1 or less looks at none, which gives 31 with an empty summary.
  for (int32_t i = 1; i < trayCount; ++i) {
    const TrayTests failed = TestTray(settings, list, i);
    if (!failed.Any()) return i;
    // Failures add up over the trays, so the summary may name tests that no single tray failed
    // together. It is also filled in part when a later tray passes, so it only counts when the
    // result is 31.
    summary->weight |= failed.weight;
    summary->punched |= failed.punched;
    summary->perPage |= failed.perPage;
    summary->paperType |= failed.paperType;
  }
  return kNoTray;
}

// Kind 1 gives each failed test its own message; kind 2 puts the one message forTray2 in the slot
// of each failed test. Other kinds write nothing, though the caller may still report a stop.
void PutTestMessages(const TrayTests& tests, int32_t kind, int32_t variant, int32_t forTray2,
                     int32_t* weight, int32_t* punched, int32_t* perPage, int32_t* paperType) {
  if (kind != 1 && kind != 2) return;
  const auto message = [&](int32_t first) { return kind == 1 ? first : forTray2; };
  if (tests.weight) Put(weight, message(DDProc_MessageForVariant(698, variant)));
  if (tests.punched) Put(punched, message(737));
  if (tests.perPage) Put(perPage, message(791));
  if (tests.paperType) Put(paperType, message(816));
}

bool SameNoCase(LPCSTR a, LPCSTR b) {
  return lstrcmpiA(a, b) == 0;
}

}  // namespace

// For example, base 702 heads the third column, so variant 3 gives 727, and variant 0 gives 702
// back.
int32_t DDProc_MessageForVariant(int32_t baseId, int32_t variant) {
  if (variant < 0 || variant > 10) return baseId;
  for (int column = 0; column < 3; ++column)
    if (kVariants[0][column] == baseId) return kVariants[variant][column];
  return baseId;
}

DLLEXPORT int WINAPI DDProc_CheckStopEntryPaper(int32_t mediaWeight, int32_t tray, int32_t control,
                                                int32_t kind, int32_t* message,
                                                int32_t perfectBinding, int32_t variant) {
  const int32_t weight = static_cast<uint16_t>(mediaWeight);
  const int32_t source = static_cast<uint16_t>(tray);
  const int32_t row = static_cast<BYTE>(variant);
  const bool paperControl = control == kPerPageSetting || control == kBasicsEntryPaper ||
                            control == kFrontCover || control == kBackCover;
  // A weight whose low 16 bits are 0 stops nothing, whatever the tray.
  if ((!paperControl && control != kPerfectBindingCover) || weight == 0) return 0;

  // A post-inserter tray stops the four paper controls at once, ahead of the weight rules; the
  // cover control 3017 goes on to its own rule below.
  bool stopped = paperControl && IsInserterTray(source);
  if (!stopped) {
    // With perfect binding, these two controls accept weights 260 and 261 only, and the tray no
    // longer matters. Kind 2 stops here without a message.
    if (static_cast<BYTE>(perfectBinding) &&
        (control == kBasicsEntryPaper || control == kPerPageSetting)) {
      if (weight == 260 || weight == 261) return 0;
      if (kind == 1) Put(message, DDProc_MessageForVariant(702, row));
      if (kind == 3) Put(message, 643);
      if (kind == 4) Put(message, 640);
      return 1;
    }
    // Weight 267 passes only from sources 260 and 263. The cover control is stopped only when
    // source and weight are both outside their lists, so weight 262 passes from any source.
    if (paperControl)
      stopped = weight == 267 && source != 260 && source != 263;
    else
      stopped = !OneOf(source, {21, 22, 23, 24, 25, 31}) && !OneOf(weight, {261, 262, 263, 264});
    if (!stopped) return 0;
  }
  // Kind 4 has no message on this path, but the change is still stopped.
  switch (kind) {
    case 1:
      if (control == kPerfectBindingCover)
        Put(message, DDProc_MessageForVariant(698, row));
      else if (control == kPerPageSetting && IsInserterTray(source))
        Put(message, 699);
      else
        Put(message, 628);
      break;
    case 2:
      Put(message, 640);
      break;
    case 3:
      if (control == kPerPageSetting) Put(message, 643);
      break;
  }
  return 1;
}

DLLEXPORT int WINAPI DDProc_CheckPPSSettingChangeCBTray(int32_t tray) {
  return IsInserterTray(static_cast<uint16_t>(tray)) ? 1 : 0;
}

DLLEXPORT int32_t WINAPI DDProc_lGetMaxCheckValue(const Cfg_DeviceOptionRow* options,
                                                  const DWORD* selections) {
  if (!options || !selections) return 0;
  // selections runs parallel to options, so i indexes both. The bound is tested before the keyword
  // is read, since a full table need not have an empty end row.
  for (int i = 0; i < DMODE_DEVICE_OPTIONS_MAX && options[i].Keyword[0]; ++i) {
    if (!SameNoCase(options[i].Keyword, "OpInTrayUnit")) continue;
    const Cfg_TextRow* values = options[i].Values;
    if (!values) return 0;
    // The values end at an empty keyword, so they are counted before the selection is used as an
    // index; with four values, a selection of 4 gives 0.
    DWORD count = 0;
    while (values[count].Head.Keyword[0]) ++count;
    if (selections[i] >= count) return 0;
    LPCSTR value = values[selections[i]].Head.Keyword;
    if (SameNoCase(value, "DisOpInTrayUnit")) return 3;
    if (SameNoCase(value, "OpInTrayUnit1") || SameNoCase(value, "OpInTrayUnit2")) return 6;
    if (SameNoCase(value, "OpInTrayUnit3") || SameNoCase(value, "OpInTrayUnit4")) return 21;
    return 0;
  }
  return 0;
}

DLLEXPORT int WINAPI DDProc_CheckStopPBCoverTray(
    const void* context, const Pop_PerPageList* perPageList, int32_t tray, int32_t kind,
    int32_t control, int32_t* weightMessage, int32_t* punchedMessage, int32_t* perPageMessage,
    int32_t* paperTypeMessage, int32_t* allWeightMessage, int32_t* allPunchedMessage,
    int32_t* allPerPageMessage, int32_t* allPaperTypeMessage, int32_t trayCount,
    int32_t* foundTray) {
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings || !settings->bPerfectBinding) return 0;
  // Only the low byte counts, so 2 and 258 both mean tray 2.
  const int32_t cover = static_cast<BYTE>(tray);
  const bool coverInRange = cover >= 1 && cover <= 8;
  TrayTests failed;
  // Either control is stopped by a failure of any of the four tests, not just the one it changes.
  if (control == kWeightControl || control == kPunchedControl) {
    if (!coverInRange) return 0;
    failed = TestTray(*settings, perPageList, cover);
    if (!failed.Any()) return 0;
  } else if (control == kCoverModeControl) {
    // No single tray is tested for the cover mode; marking all four tests as failed sends out all
    // their messages.
    failed.weight = failed.punched = failed.perPage = failed.paperType = true;
  } else {
    return 0;
  }

  TrayTests summary;
  const int32_t found = FindCoverTray(*settings, perPageList, trayCount, &summary);
  if (control == kCoverModeControl) {
    // Kinds 1 and 6 stop only when no tray fits. Other kinds stop only when the cover tray is
    // outside 1 to 8 and nCoverMode is not 1.
    if (kind == 1 || kind == 6) {
      if (found != kNoTray) return 0;
    } else if (coverInRange || settings->nCoverMode == 1) {
      return 0;
    }
  }
  if (foundTray) *foundTray = found;

  // The message variant is the document's weight unit.
  const int32_t variant = settings->byDocWeightUnit;
  // Tray 2 gives 654, tray 15 gives -1 and 31 gives 0; the last two write no message.
  const int32_t forTray = found >= 0 && found < static_cast<int32_t>(std::size(kTrayMessages))
                              ? kTrayMessages[found]
                              : 0;
  PutTestMessages(failed, kind, variant, forTray, weightMessage, punchedMessage, perPageMessage,
                  paperTypeMessage);
  // The second set of slots is filled only when no tray fits. 661 is used by kind 2 alone, and an
  // nCoverMode of 1 leaves that kind without a message here.
  if (found == kNoTray)
    PutTestMessages(summary, kind, variant, settings->nCoverMode == 1 ? 0 : 661, allWeightMessage,
                    allPunchedMessage, allPerPageMessage, allPaperTypeMessage);
  return 1;
}
