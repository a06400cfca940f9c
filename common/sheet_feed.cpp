/*
 * Settles how the sheet lies first and derives the feed from it. SheetBeforeLayout applies the
 * booklet, N-up and poster rules, Ui_GetSheetOrientation adds the layout turn, and
 * Ui_GetEffectiveFeedCode passes the result with the output paper to the paper and direction
 * rules, unless nBinding already names a code. The rotated and unrotated predicates rest on that
 * code. The tray lookups, unit conversions and number text stand apart from this chain. Nothing is
 * kept between calls.
 */
#include "common/sheet_feed.h"

#include <cstring>

#include "common/paper_lookup.h"
#include "common/tray_sections.h"

namespace {

// Only 1 counts as portrait. Any other value is taken as landscape, so Flip answers 1 for it and
// Norm answers 2.
int Flip(int orientation) {
  return orientation == 1 ? 2 : 1;
}
int Norm(int orientation) {
  return orientation == 1 ? 1 : 2;
}

bool IsBookletPrintType(const OEMDEV* oemdev) {
  return oemdev->nDuplex == 3 || oemdev->nDuplex == 4;
}

bool IsPosterCode(int nup) {
  return nup >= 7 && nup <= 9;
}

// The sheet before the two-halves layout; *final is set when a rule decided
// the sheet before the layout step (booklet, six pages and more, poster).
int SheetBeforeLayout(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev,
                      bool* final) {
  *final = true;
  // With no settings *final stays true, and that keeps Ui_GetSheetOrientation from reading oemdev
  // in its layout test.
  if (!oemdev) return Norm(orientation);
  // The booklet rule comes before N-up, so nNup has no say in the sheet of a booklet on a model
  // with BookletPrint.
  if (IsBookletPrintType(oemdev) && config && config->BookletPrint) return Flip(orientation);
  // The raw code is needed here: Ui_GetEffectiveNup would turn the poster codes into 0, and they
  // could no longer settle the sheet ahead of the layout step.
  const int rawNup = oemdev->bNup ? oemdev->nNup : 0;
  if (!IsPosterCode(rawNup) && rawNup >= 6) return orientation;
  if (IsPosterCode(rawNup)) return Norm(orientation);
  *final = false;
  // Codes 1 and 3 turn the sheet, so a portrait document (1) comes out on a landscape sheet (2).
  // The remaining codes below 6, and N-up switched off, keep the document's orientation.
  return (rawNup == 1 || rawNup == 3) ? Flip(orientation) : Norm(orientation);
}

}  // namespace

int Ui_GetEffectiveNup(const OEMDEV* oemdev) {
  if (!oemdev || !oemdev->bNup) return 0;
  return IsPosterCode(oemdev->nNup) ? 0 : oemdev->nNup;
}

int Ui_GetSheetOrientation(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev) {
  bool final = false;
  const int r = SheetBeforeLayout(config, orientation, oemdev, &final);
  // The layout adds a second turn, which can cancel the first: a portrait document with N-up code
  // 1 goes from 1 to 2 and back to 1. Layout mode 7 does not turn the sheet.
  if (!final && oemdev->bLayout && oemdev->nLayoutMode != 7) return Flip(r);
  return r;
}

int Ui_GetSheetOrientationAlt(const Cfg_DeviceConfig* config, int orientation,
                              const OEMDEV* oemdev) {
  bool final = false;
  return SheetBeforeLayout(config, orientation, oemdev, &final);
}

int Ui_IsNupSheetLandscape(const OEMDEV* oemdev) {
  if (!oemdev) return 0;
  const int n = Ui_GetEffectiveNup(oemdev);
  // For -1 Ui_NormalizeBindingCode enters neither of its branches, so the binding stays as it is.
  if (n >= 6) return -1;
  const bool turns = n == 1 || n == 3;
  if (oemdev->nOrientation == 1) return turns ? 1 : 0;
  return turns ? 0 : 1;
}

int Ui_NormalizeBindingCode(const Cfg_DeviceConfig* config, OEMDEV* oemdev) {
  if (!oemdev) return 0;
  const int code = oemdev->nBinding;
  int next = code;
  if (config && config->BindingEdge) {
    const int sheet = Ui_IsNupSheetLandscape(oemdev);
    // Each sheet orientation has its own four edge codes: 0, 1, 6 and 7 for portrait, 2 to 5 for
    // landscape. The two branches are inverse mappings, so code 3 becomes 1 on a portrait sheet
    // and returns to 3 if the sheet turns again. Codes of the right set pass unchanged, which
    // makes a second call answer 0.
    if (sheet == 0) {
      if (code == 2 || code >= 8)
        next = 0;
      else if (code == 3)
        next = 1;
      else if (code == 4)
        next = 6;
      else if (code == 5)
        next = 7;
    } else if (sheet == 1) {
      if (code == 0 || code >= 8)
        next = 2;
      else if (code == 1)
        next = 3;
      else if (code == 6)
        next = 4;
      else if (code == 7)
        next = 5;
    }
  } else if (code < UI_FEED_AUTO || code > UI_FEED_TOP) {
    // Models without BindingEdge accept only 14 to 17, so an edge code left from a four-edge model
    // falls back to automatic.
    next = UI_FEED_AUTO;
  }
  if (next == code) return 0;
  oemdev->nBinding = static_cast<BYTE>(next);
  return 1;
}

int Ui_GetFeedCodeFromDirection(const Cfg_DeviceConfig* config, int oneWay, int sheetOrientation,
                                const OEMDEV* oemdev) {
  const bool portrait = sheetOrientation == 1;
  // Without a feed direction to consult, oneWay alone swaps the two codes. oemdev is read only
  // further down, so it must not be null when the model has FeedDirection and oneWay is 0.
  if (!config || !config->FeedDirection) {
    if (oneWay) return portrait ? UI_FEED_TOP : UI_FEED_LONG_LEFT;
    return portrait ? UI_FEED_LONG_LEFT : UI_FEED_TOP;
  }
  if (oneWay) return portrait ? UI_FEED_TOP : UI_FEED_LONG_LEFT;
  // A paper profile in use brings its own feed direction, which replaces the general
  // nFeedDirection.
  const int direction =
      (oemdev->nOutPaperSize == CFG_OUT_PAPER_PROFILE && oemdev->InTrayPPFValue.nPPFIndex != 0)
          ? oemdev->InTrayPPFValue.nPPFFeedDirection
          : oemdev->nFeedDirection;
  if (direction == 0 || direction == 2) return portrait ? UI_FEED_LONG_LEFT : UI_FEED_TOP;
  if (direction == 1) return portrait ? UI_FEED_TOP : UI_FEED_LONG_LEFT;
  return 0;
}

int Ui_GetPaperFeedCode(const Cfg_DeviceConfig* config, int paperId, int sheetOrientation,
                        const OEMDEV* oemdev) {
  if (!oemdev) return UI_FEED_LONG_LEFT;
  // Custom and form papers share the user-defined id for the lookup below.
  if (Cfg_IsCustomPaperId(paperId) || Cfg_IsFormPaperId(paperId)) paperId = CFG_PAPER_ID_USER;
  // This covers the booklets that SheetBeforeLayout leaves alone, those on models without
  // BookletPrint. Like glued binding, they fix the feed by the sheet and ignore the feed
  // direction.
  const bool bookletByDevice = IsBookletPrintType(oemdev) && !(config && config->BookletPrint);
  const bool glued = oemdev->bMusenToji && config && config->AdhesiveBind;
  if (bookletByDevice || glued) return sheetOrientation == 1 ? UI_FEED_LONG_LEFT : UI_FEED_TOP;
  // The PaperSize rows of this model description carry no one-way-feed
  // flag, so every listed paper feeds both ways.
  if (!Cfg_FindPaperSize(config, paperId)) return UI_FEED_LONG_LEFT;
  return Ui_GetFeedCodeFromDirection(config, 0, sheetOrientation, oemdev);
}

int Ui_GetEffectiveFeedCode(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev) {
  if (!oemdev) return UI_FEED_AUTO;
  // An explicit code wins before any sheet or paper is worked out.
  if (oemdev->nBinding != UI_FEED_AUTO) return oemdev->nBinding;
  const int sheet = Ui_GetSheetOrientation(config, orientation, oemdev);
  return Ui_GetPaperFeedCode(config, DMode_GetOutPaperSize(config, oemdev), sheet, oemdev);
}

bool Ui_IsSheetFedRotated(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev) {
  const int code = Ui_GetEffectiveFeedCode(config, orientation, oemdev);
  if ((code >= 0 && code <= 3) || code == 10 || code == 12) return true;
  const bool portraitSheet = Ui_GetSheetOrientation(config, orientation, oemdev) == 1;
  // These codes depend on the sheet: long-edge codes count as rotated on portrait, top on
  // landscape. An automatic feed that resolves to 15 on portrait or 17 on landscape is therefore
  // rotated both times, while an unlisted paper, which gets 15 even on landscape, is not.
  if (code == UI_FEED_LONG_LEFT || code == UI_FEED_LONG_RIGHT) return portraitSheet;
  if (code == UI_FEED_TOP) return !portraitSheet;
  return false;
}

bool Ui_IsDuplexRotatedFeed(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev) {
  return oemdev && oemdev->nDuplex == 2 && Ui_IsSheetFedRotated(config, orientation, oemdev);
}

// Not the plain negation of Ui_IsDuplexRotatedFeed: both are false for null settings or another
// nDuplex.
bool Ui_IsDuplexUnrotatedFeed(const Cfg_DeviceConfig* config, int orientation,
                              const OEMDEV* oemdev) {
  return oemdev && oemdev->nDuplex == 2 && !Ui_IsSheetFedRotated(config, orientation, oemdev);
}

bool Ui_IsBookletRotatedFeed(const Cfg_DeviceConfig* config, int orientation,
                             const OEMDEV* oemdev) {
  return oemdev && IsBookletPrintType(oemdev) && Ui_IsSheetFedRotated(config, orientation, oemdev);
}

bool Ui_IsBookletUnrotatedFeed(const Cfg_DeviceConfig* config, int orientation,
                               const OEMDEV* oemdev) {
  return oemdev && IsBookletPrintType(oemdev) && !Ui_IsSheetFedRotated(config, orientation, oemdev);
}

int Ui_GetAutoTrayId(void) {
  return Cfg_GetTrayKeywordTable()[0].BinId;
}

SHORT Ui_GetTrayEntryValue(const Cfg_DeviceConfig* config, int32_t sourceId, const OEMDEV* oemdev) {
  if (!oemdev) return 0;
  // The document's source is resolved first, because it may itself be the automatic one and must
  // then take the branch below.
  if (sourceId == UI_TRAY_SOURCE_OF_DOCUMENT) sourceId = oemdev->nDefaultSource;
  if (sourceId == Ui_GetAutoTrayId())
    return config && config->MediaTypeDetail ? oemdev->PTInfoAuto.nPaperType2 : oemdev->nMediaType;
  for (const OemDev_PaperTypeInfo& entry : oemdev->PTInfoEach)
    if (entry.nValue == sourceId) return entry.nPaperType2;
  return 0;
}

int Ui_FindTrayIndex(const Cfg_DeviceConfig*, int32_t sourceId, const OEMDEV* oemdev) {
  if (!oemdev || sourceId == Ui_GetAutoTrayId()) return UI_TRAY_INDEX_NONE;
  for (int i = 0; i < OEMDEV_TRAY_PAPER_TYPES; ++i)
    if (oemdev->PTInfoEach[i].nValue == sourceId) return i;
  return UI_TRAY_INDEX_NONE;
}

namespace {

// Scaling multiplies by almost four, so a large LONG can leave the range: 2,000,000,000 tenths
// would give about 7,874,000,000 and is held at INT32_MAX.
LONG HeldToLong(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<LONG>(v);
}

}  // namespace

// For 10 tenths, 10,000 / 254 is 39.37: adding 253 gives 10,253 / 254, cut to 40, while the 127 of
// the rounding twin gives 10,127 / 254, cut to 39.
LONG Ui_TenthMmToMilCeil(LONG value) {
  return HeldToLong((static_cast<int64_t>(value) * 1000 + 253) / 254);
}

LONG Ui_TenthMmToMilRound(LONG value) {
  return HeldToLong((static_cast<int64_t>(value) * 1000 + 127) / 254);
}

void Ui_FormatFixedPoint(LONG value, LONG divisor, LPWSTR out, size_t capacity) {
  if (!out || capacity == 0) return;
  // The zero fill supplies the terminator, since the copy at the end stops one character short of
  // capacity.
  std::memset(out, 0, capacity * sizeof(WCHAR));
  // Digits in 64 bits: the magnitude of the smallest LONG and a divisor of
  // 0 (read as 1) stay defined.
  const int64_t d = divisor < 1 ? 1 : divisor;
  int64_t v = value;
  char text[48];
  size_t n = 0;
  if (v < 0) {
    // The sign is written apart from the digits, because a whole part of 0 would lose it: -5 over
    // 10 must read "-0.5".
    text[n++] = '-';
    v = -v;
  }
  char digits[24];
  int count = 0;
  int64_t whole = v / d;
  // Digits come out lowest first and are reversed below. The loop runs at least once, so a whole
  // part of 0 still prints "0".
  do {
    digits[count++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  while (count > 0) text[n++] = digits[--count];
  if (d >= 2) {
    int places = 0;
    for (int64_t p = 1; p < d; p *= 10) ++places;
    int64_t fraction = v % d;
    char frac[24];
    // Filling from the right keeps leading zeros: 1005 over 100 leaves a remainder of 5 in two
    // places, "05", and the text is "10.05". With 1050 the places are "50", cut to "5", giving
    // "10.5".
    for (int i = places - 1; i >= 0; --i) {
      frac[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    while (places > 0 && frac[places - 1] == '0') --places;
    if (places > 0) {
      text[n++] = '.';
      for (int i = 0; i < places; ++i) text[n++] = frac[i];
    }
  }
  for (size_t i = 0; i < n && i + 1 < capacity; ++i) out[i] = static_cast<WCHAR>(text[i]);
}
