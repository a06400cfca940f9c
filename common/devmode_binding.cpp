/*
 * Carries an application's two-sided choice into the private settings and computes the public
 * duplex value back from them. DMode_MergeDuplex drives the first direction: it separates bound
 * layouts from ordinary ones, sets the print type, then passes the edge to the binding helper that
 * suits the model. DMode_UpdateDuplexField goes the other way from the print type, orientation and
 * feed, so a merge must come before it to show in its result. Nothing is kept between calls;
 * results go into the caller's structures.
 */
#include "common/devmode_binding.h"

#include <cstring>

#include "common/paper_lookup.h"
#include "common/sheet_feed.h"
#include "platform/win_base.h"

namespace {

// The N-up classes of the binding rules: the page turns on the sheet
// (rotating) or not (plain); layouts outside both are left alone.
enum class NupClass { kPlain, kRotating, kNone };

// nNup counts only while bNup is 1; with bNup 0 the sheet is plain whatever nNup still holds.
NupClass BindingNupClass(const OEMDEV* oemdev) {
  if (oemdev->bNup == 0) return NupClass::kPlain;
  if (oemdev->bNup != 1) return NupClass::kNone;
  switch (oemdev->nNup) {
    case 1:
    case 3:
      return NupClass::kRotating;
    case 2:
    case 4:
    case 5:
      return NupClass::kPlain;
    default:
      return NupClass::kNone;
  }
}

// A turn loses the side: right binding (16) becomes top (17) on a plain landscape sheet, and
// turning back to portrait gives left (15). A binding that already fits is kept, so repeating the
// call with the same orientation changes nothing more.
void AdjustBindingAcross(OEMDEV* oem, int orientation) {
  if (oem->nBinding == UI_FEED_AUTO) return;
  const NupClass nupClass = BindingNupClass(oem);
  if (nupClass == NupClass::kNone) return;
  const bool portrait = orientation == DMORIENT_PORTRAIT;
  const bool across = nupClass == NupClass::kPlain ? !portrait : portrait;
  if (across && (oem->nBinding == UI_FEED_LONG_LEFT || oem->nBinding == UI_FEED_LONG_RIGHT))
    oem->nBinding = UI_FEED_TOP;
  else if (!across && oem->nBinding == UI_FEED_TOP)
    oem->nBinding = UI_FEED_LONG_LEFT;
}

}  // namespace

bool DMode_IsAppExcel(const OEMDEV* oemdev) {
  if (!oemdev) return false;
  // The stored name fills its field without a terminator when it is 16
  // characters long.
  WCHAR name[17] = {};
  std::memcpy(name, oemdev->wszAppName, sizeof oemdev->wszAppName);
  return lstrcmpiW(name, u"EXCEL.EXE") == 0;
}

void DMode_AdjustBindingToSourceOrientation(OEMDEV* oemdev, const DEVMODEW* source) {
  if (oemdev && source) AdjustBindingAcross(oemdev, source->dmOrientation);
}

void DMode_AdjustBindingToOrientation(OEMDEV* oemdev, int orientation) {
  if (oemdev) AdjustBindingAcross(oemdev, orientation);
}

void DMode_SetTwoSidedMode(const Cfg_DeviceConfig* config, OEMDEV* oem, const DEVMODEW* source) {
  if (!oem || !source) return;
  // Set before the early returns, so the print type becomes two-sided even when the binding is
  // left as it is.
  oem->nDuplex = 2;
  if (oem->nBinding != UI_FEED_AUTO) return;
  const NupClass nupClass = BindingNupClass(oem);
  if (nupClass == NupClass::kNone) return;
  const int sheet = Ui_GetSheetOrientation(config, oem->nOrientation, oem);
  const int feed = Ui_GetPaperFeedCode(config, DMode_GetOutPaperSize(config, oem), sheet, oem);
  // The duplex choice is swapped when just one of these holds: bLayout is set, or the N-up class
  // is rotating. With bLayout 0 and nNup 1, DMDUP_VERTICAL on portrait becomes the short edge, so
  // a feed of 15 sets the binding to 17.
  const bool straight = (oem->bLayout == 0) == (nupClass == NupClass::kPlain);
  int e = source->dmDuplex;
  if (!straight)
    e = e == DMDUP_VERTICAL ? DMDUP_HORIZONTAL : e == DMDUP_HORIZONTAL ? DMDUP_VERTICAL : e;
  const int o = source->dmOrientation;
  const bool longEdge = (e == DMDUP_VERTICAL && o == DMORIENT_PORTRAIT) ||
                        (e == DMDUP_HORIZONTAL && o == DMORIENT_LANDSCAPE);
  const bool shortEdge = (e == DMDUP_VERTICAL && o == DMORIENT_LANDSCAPE) ||
                         (e == DMDUP_HORIZONTAL && o == DMORIENT_PORTRAIT);
  // When the feed already agrees with the edge, the binding stays automatic.
  if (longEdge && feed == UI_FEED_TOP)
    oem->nBinding = UI_FEED_LONG_LEFT;
  else if (shortEdge && feed == UI_FEED_LONG_LEFT)
    oem->nBinding = UI_FEED_TOP;
}

void DMode_SetBindingForDuplexEdge(OEMDEV* oem, int duplex) {
  if (!oem) return;
  int v = oem->bNup ? oem->nNup : 0;
  // Layouts 7 to 9 count as no N-up; 6 and those above 9 leave the binding alone.
  if (v >= 7 && v <= 9) v = 0;
  if (v >= 6 || duplex == 1) return;
  const bool portrait = oem->nOrientation == DMORIENT_PORTRAIT;
  const bool turned = v == 1 || v == 3;
  const int b = oem->nBinding;
  if (duplex == DMDUP_VERTICAL) {
    // Without N-up, vertical duplex gives 0 on portrait and 2 on landscape, and horizontal duplex
    // gives 6 and 4. The odd code after each of these belongs to the same edge and is kept.
    if (turned == portrait) {
      if (b != 2 && b != 3) oem->nBinding = 2;
    } else if (b != 0 && b != 1) {
      oem->nBinding = 0;
    }
  } else if (duplex == DMDUP_HORIZONTAL) {
    if (turned != portrait) {
      if (b != 6 && b != 7) oem->nBinding = 6;
    } else if (b != 4 && b != 5) {
      oem->nBinding = 4;
    }
  }
}

void DMode_MergeDuplex(const Cfg_DeviceConfig* config, OEMDEV* oem, const DEVMODEW* source,
                       bool hostRule) {
  if (!oem || !source) return;
  const bool bookletPrint = config && config->BookletPrint;
  const bool adhesiveBind = config && config->AdhesiveBind;
  // A null config counts print types 3 and 4 as bound and ignores bMusenToji.
  const bool bound = (!bookletPrint && (oem->nDuplex == 3 || oem->nDuplex == 4)) ||
                     (adhesiveBind && oem->bMusenToji);
  if (hostRule) {
    if (bound) DMode_AdjustBindingToOrientation(oem, oem->nOrientation);
    return;
  }
  // Any other dmDuplex, such as 0, counts as one-sided.
  const int d = (source->dmDuplex == DMDUP_VERTICAL || source->dmDuplex == DMDUP_HORIZONTAL)
                    ? source->dmDuplex
                    : 1;
  const int printType = d == 1 ? 1 : 2;
  if (bound) {
    if (d == 1)
      oem->nDuplex = 1;
    else
      DMode_AdjustBindingToSourceOrientation(oem, source);
    return;
  }
  // Print types 3 and 4 get this far only on BookletPrint models, and there the application's
  // choice changes neither print type nor binding.
  if (oem->nDuplex == 3 || oem->nDuplex == 4) return;
  oem->nDuplex = static_cast<BYTE>(printType);
  if (config && config->BindingEdge) {
    DMode_SetBindingForDuplexEdge(oem, d);
  } else if (d != 1) {
    DMode_SetTwoSidedMode(config, oem, source);
  }
}

int DMode_UpdateDuplexField(const Cfg_DeviceConfig* config, DEVMODEW* devmode, const OEMDEV* oem,
                            bool hostRule, const OEMDEV* defaultTemplate) {
  if (!devmode || !oem) return 0;
  const SHORT before = devmode->dmDuplex;
  // The template is only tested for presence. Below version 14 dmDuplex stays as it came.
  if (hostRule && defaultTemplate) {
    if (oem->dwAppVersion >= 14 && devmode->dmDuplex != DMDUP_SIMPLEX) {
      devmode->dmDuplex = DMDUP_SIMPLEX;
      return 1;
    }
    return 0;
  }
  // When neither feed test holds, this branch falls back to one-sided, while on other models a
  // two-sided job keeps the dmDuplex it came with.
  if (config && config->BindingEdge) {
    if (Ui_IsDuplexRotatedFeed(config, oem->nOrientation, oem) || oem->nDuplex == 3 ||
        oem->nDuplex == 4)
      devmode->dmDuplex = DMDUP_VERTICAL;
    else if (Ui_IsDuplexUnrotatedFeed(config, oem->nOrientation, oem))
      devmode->dmDuplex = DMDUP_HORIZONTAL;
    else
      devmode->dmDuplex = DMDUP_SIMPLEX;
  } else if (oem->nDuplex == 1) {
    devmode->dmDuplex = DMDUP_SIMPLEX;
  } else if (oem->nDuplex == 3 || oem->nDuplex == 4 || oem->bMusenToji) {
    devmode->dmDuplex = DMDUP_VERTICAL;
  } else if (Ui_IsDuplexRotatedFeed(config, oem->nOrientation, oem)) {
    devmode->dmDuplex = DMDUP_VERTICAL;
  } else if (Ui_IsDuplexUnrotatedFeed(config, oem->nOrientation, oem)) {
    devmode->dmDuplex = DMDUP_HORIZONTAL;
  }
  return devmode->dmDuplex != before ? 1 : 0;
}
