// One table of sheet and feed cases that the user-interface library and the
// rendering core are both run against, so that the two sides cannot come to
// different sheets, feed codes or public duplex values for one setting.
// Every case prints A4 (paper 9), which both sides' test models list.
#pragma once

#include "common/device_config.h"
#include "common/oemdev.h"
#include "platform/win_devmode.h"

namespace quarten_test {

struct SheetFeedCase {
  const char* name;
  // The model.
  int bookletPrint;   // the driver builds booklets
  int bindingEdge;    // four-edge binding
  int feedDirection;  // the model feeds by the paper's feed direction
  int adhesiveBind;
  // The settings.
  int orientation;
  int bNup, nNup;
  int nDuplex;
  int bLayout, nLayoutMode;
  int nBinding;
  int bMusenToji;
  int nFeedDirection;
  // The answers.
  int sheet;  // 1 portrait, 2 landscape
  int feed;   // the effective feed code
  bool rotated;
  SHORT dmDuplex;  // the public duplex value written back
};

inline constexpr SheetFeedCase kSheetFeedCases[] = {
    {"portrait one-up two-sided", 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 14, 0, 0, 1, 15, true,
     DMDUP_VERTICAL},
    {"portrait two-up turns the sheet", 0, 0, 0, 0, 1, 1, 1, 2, 0, 0, 14, 0, 0, 2, 17, true,
     DMDUP_VERTICAL},
    {"two-up with the two-halves layout turns it back", 0, 0, 0, 0, 1, 1, 1, 2, 1, 0, 14, 0, 0, 1,
     15, true, DMDUP_VERTICAL},
    {"two-up with layout mode 7 stays landscape", 0, 0, 0, 0, 1, 1, 1, 2, 1, 7, 15, 0, 0, 2, 15,
     false, DMDUP_HORIZONTAL},
    {"portrait top binding is not rotated", 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 17, 0, 0, 1, 17, false,
     DMDUP_HORIZONTAL},
    {"landscape one-up", 0, 0, 0, 0, 2, 0, 0, 2, 0, 0, 14, 0, 0, 2, 17, true, DMDUP_VERTICAL},
    {"poster over 3 x 3 ignores the layout", 0, 0, 0, 0, 2, 1, 8, 2, 1, 0, 14, 0, 0, 2, 17, true,
     DMDUP_VERTICAL},
    {"four-up keeps the sheet", 0, 0, 0, 0, 1, 1, 2, 2, 0, 0, 16, 0, 0, 1, 16, true,
     DMDUP_VERTICAL},
    {"booklet built by the driver turns the sheet", 1, 0, 0, 0, 1, 0, 0, 3, 0, 0, 14, 0, 0, 2, 17,
     true, DMDUP_VERTICAL},
    {"booklet built by the device forces long-edge feed", 0, 0, 1, 0, 1, 0, 0, 3, 0, 0, 14, 0, 1, 1,
     15, true, DMDUP_VERTICAL},
    {"feed direction 1 feeds a portrait sheet from the top", 0, 0, 1, 0, 1, 0, 0, 2, 0, 0, 14, 0, 1,
     1, 17, false, DMDUP_HORIZONTAL},
    {"feed direction 0 feeds a landscape sheet from the top", 0, 0, 1, 0, 2, 0, 0, 2, 0, 0, 14, 0,
     0, 2, 17, true, DMDUP_VERTICAL},
    {"glued binding feeds a landscape sheet from the top", 0, 0, 0, 1, 2, 0, 0, 2, 0, 0, 14, 1, 0,
     2, 17, true, DMDUP_VERTICAL},
    {"four-edge model, long left edge", 0, 1, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, true,
     DMDUP_VERTICAL},
    {"four-edge model, short top edge", 0, 1, 0, 0, 1, 0, 0, 2, 0, 0, 6, 0, 0, 1, 6, false,
     DMDUP_HORIZONTAL},
};

// Puts a case's model switches into config and its settings into oemdev
// (A4 as document and output paper).
inline void ApplySheetFeedCase(const SheetFeedCase& c, Cfg_DeviceConfig* config, OEMDEV* oemdev) {
  config->BookletPrint = c.bookletPrint;
  config->BindingEdge = c.bindingEdge;
  config->FeedDirection = c.feedDirection;
  config->AdhesiveBind = c.adhesiveBind;
  oemdev->nOrientation = static_cast<decltype(oemdev->nOrientation)>(c.orientation);
  oemdev->bNup = static_cast<BYTE>(c.bNup);
  oemdev->nNup = static_cast<decltype(oemdev->nNup)>(c.nNup);
  oemdev->nDuplex = static_cast<decltype(oemdev->nDuplex)>(c.nDuplex);
  oemdev->bLayout = static_cast<decltype(oemdev->bLayout)>(c.bLayout);
  oemdev->nLayoutMode = static_cast<BYTE>(c.nLayoutMode);
  oemdev->nBinding = static_cast<BYTE>(c.nBinding);
  oemdev->bMusenToji = static_cast<decltype(oemdev->bMusenToji)>(c.bMusenToji);
  oemdev->nFeedDirection = static_cast<decltype(oemdev->nFeedDirection)>(c.nFeedDirection);
  oemdev->nPaperSize = 9;
  oemdev->nOutPaperSize = 9;
  oemdev->InTrayPPFValue.nPPFIndex = 0;
}

}  // namespace quarten_test
