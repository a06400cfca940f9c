#include "common/sheet_feed.h"

#include "common/paper_lookup.h"

namespace {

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

}  // namespace

int Ui_GetEffectiveNup(const OEMDEV* oemdev) {
  if (!oemdev || !oemdev->bNup) return 0;
  return IsPosterCode(oemdev->nNup) ? 0 : oemdev->nNup;
}

int Ui_GetSheetOrientation(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev) {
  if (!oemdev) return Norm(orientation);
  if (IsBookletPrintType(oemdev) && config && config->BookletPrint) return Flip(orientation);
  const int rawNup = oemdev->bNup ? oemdev->nNup : 0;
  if (!IsPosterCode(rawNup) && rawNup >= 6) return orientation;
  if (IsPosterCode(rawNup)) return Norm(orientation);
  const int r = (rawNup == 1 || rawNup == 3) ? Flip(orientation) : Norm(orientation);
  if (oemdev->bLayout && oemdev->nLayoutMode != 7) return Flip(r);
  return r;
}

int Ui_IsNupSheetLandscape(const OEMDEV* oemdev) {
  if (!oemdev) return 0;
  const int n = Ui_GetEffectiveNup(oemdev);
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
    next = UI_FEED_AUTO;
  }
  if (next == code) return 0;
  oemdev->nBinding = static_cast<BYTE>(next);
  return 1;
}

int Ui_GetFeedCodeFromDirection(const Cfg_DeviceConfig* config, int oneWay, int sheetOrientation,
                                const OEMDEV* oemdev) {
  const bool portrait = sheetOrientation == 1;
  if (!config || !config->FeedDirection) {
    if (oneWay) return portrait ? UI_FEED_TOP : UI_FEED_LONG_LEFT;
    return portrait ? UI_FEED_LONG_LEFT : UI_FEED_TOP;
  }
  if (oneWay) return portrait ? UI_FEED_TOP : UI_FEED_LONG_LEFT;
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
  if (Cfg_IsCustomPaperId(paperId) || Cfg_IsFormPaperId(paperId)) paperId = CFG_PAPER_ID_USER;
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
  if (oemdev->nBinding != UI_FEED_AUTO) return oemdev->nBinding;
  const int sheet = Ui_GetSheetOrientation(config, orientation, oemdev);
  return Ui_GetPaperFeedCode(config, DMode_GetOutPaperSize(config, oemdev), sheet, oemdev);
}

bool Ui_IsSheetFedRotated(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev) {
  const int code = Ui_GetEffectiveFeedCode(config, orientation, oemdev);
  if ((code >= 0 && code <= 3) || code == 10 || code == 12) return true;
  const bool portraitSheet = Ui_GetSheetOrientation(config, orientation, oemdev) == 1;
  if (code == UI_FEED_LONG_LEFT || code == UI_FEED_LONG_RIGHT) return portraitSheet;
  if (code == UI_FEED_TOP) return !portraitSheet;
  return false;
}

bool Ui_IsDuplexRotatedFeed(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev) {
  return oemdev && oemdev->nDuplex == 2 && Ui_IsSheetFedRotated(config, orientation, oemdev);
}

bool Ui_IsDuplexUnrotatedFeed(const Cfg_DeviceConfig* config, int orientation,
                              const OEMDEV* oemdev) {
  return oemdev && oemdev->nDuplex == 2 && !Ui_IsSheetFedRotated(config, orientation, oemdev);
}
