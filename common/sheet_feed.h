// Which way the printed sheet lies once N-up, booklet and the two-halves
// layout are applied, from which edge it is fed and bound (the feed code),
// and the binding-code normaliser. Pure functions of the private settings
// and the model; only Ui_NormalizeBindingCode writes (nBinding).
//
// Feed codes: 0..7 binding edges of four-edge models (BindingEdge); 10..17
// feed orientations of the others, 14 automatic, 15 and 16 long-edge
// binding left and right, 17 top binding.
#pragma once

#include "common/device_config.h"
#include "common/oemdev.h"

#define UI_FEED_AUTO 14
#define UI_FEED_LONG_LEFT 15
#define UI_FEED_LONG_RIGHT 16
#define UI_FEED_TOP 17

// The effective N-up code: nNup when bNup is set, else 0; the poster codes
// 7 to 9 count as 0.
int Ui_GetEffectiveNup(const OEMDEV* oemdev);
// 1 portrait sheet, 2 landscape sheet, for a document of `orientation`.
int Ui_GetSheetOrientation(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev);
// 1 landscape sheet, 0 portrait sheet, -1 for N-up codes of 6 and above.
int Ui_IsNupSheetLandscape(const OEMDEV* oemdev);
// Brings nBinding into line with the sheet; 1 when it changed.
int Ui_NormalizeBindingCode(const Cfg_DeviceConfig* config, OEMDEV* oemdev);
// The feed code of a paper on a sheet of orientation sheetOrientation.
int Ui_GetPaperFeedCode(const Cfg_DeviceConfig* config, int paperId, int sheetOrientation,
                        const OEMDEV* oemdev);
int Ui_GetFeedCodeFromDirection(const Cfg_DeviceConfig* config, int oneWay, int sheetOrientation,
                                const OEMDEV* oemdev);
// nBinding, or the computed code of the output paper when it is automatic.
int Ui_GetEffectiveFeedCode(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev);
bool Ui_IsSheetFedRotated(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev);
// Two-sided printing (nDuplex 2) with the sheet fed rotated, or not rotated.
bool Ui_IsDuplexRotatedFeed(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev);
bool Ui_IsDuplexUnrotatedFeed(const Cfg_DeviceConfig* config, int orientation,
                              const OEMDEV* oemdev);
