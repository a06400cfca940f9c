// Which way the printed sheet lies once N-up, booklet and the two-halves
// layout are applied, from which edge it is fed and bound (the feed code),
// the binding-code normaliser, the per-tray paper values, and the unit
// conversions and fixed-point text of paper sizes. Pure functions of the
// private settings and the model; only Ui_NormalizeBindingCode writes
// (nBinding). The user-interface library and the rendering core both build
// these, so the two sides cannot disagree about a sheet.
//
// Feed codes: 0..7 binding edges of four-edge models (BindingEdge); 10..17
// feed orientations of the others, 14 automatic, 15 and 16 long-edge
// binding left and right, 17 top binding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

#define UI_FEED_AUTO 14
#define UI_FEED_LONG_LEFT 15
#define UI_FEED_LONG_RIGHT 16
#define UI_FEED_TOP 17

// The effective N-up code: nNup when bNup is set, else 0; the poster codes
// 7 to 9 count as 0.
int Ui_GetEffectiveNup(const OEMDEV* oemdev);
// 1 portrait sheet, 2 landscape sheet, for a document of `orientation`.
int Ui_GetSheetOrientation(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev);
// The same without the two-halves layout step.
int Ui_GetSheetOrientationAlt(const Cfg_DeviceConfig* config, int orientation,
                              const OEMDEV* oemdev);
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
// Booklet printing (nDuplex 3 or 4) with the sheet fed rotated, or not.
bool Ui_IsBookletRotatedFeed(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev);
bool Ui_IsBookletUnrotatedFeed(const Cfg_DeviceConfig* config, int orientation,
                               const OEMDEV* oemdev);

// ---- per-tray paper values ----
// The source id that stands for the document's own nDefaultSource.
#define UI_TRAY_SOURCE_OF_DOCUMENT 0x7FFF
// Index of the tray table entry that the automatic source (and a source the
// table does not hold) answers.
#define UI_TRAY_INDEX_NONE 11
// The id of the automatic paper source: the bin id of the first row
// ("InTrayAuto") of the built-in tray table, 7 unless the model renumbers it.
int Ui_GetAutoTrayId(void);
// The paper type of a tray: for the automatic source PTInfoAuto.nPaperType2
// on models with MediaTypeDetail, else nMediaType; otherwise nPaperType2 of
// the first PTInfoEach entry whose nValue is the source, 0 when none is.
SHORT Ui_GetTrayEntryValue(const Cfg_DeviceConfig* config, int32_t sourceId, const OEMDEV* oemdev);
// UI_TRAY_INDEX_NONE for the automatic source and when no entry matches;
// else the index 0 to 10 of the first PTInfoEach entry whose nValue is the
// source id.
int Ui_FindTrayIndex(const Cfg_DeviceConfig* config, int32_t sourceId, const OEMDEV* oemdev);

// ---- units and sizes ----
// Tenths of a millimetre to thousandths of an inch, rounded up or to the
// nearest: (v x 1,000 + 253) / 254 and (v x 1,000 + 127) / 254, worked out
// in 64 bits.
LONG Ui_TenthMmToMilCeil(LONG value);
LONG Ui_TenthMmToMilRound(LONG value);
// value / divisor as decimal text: the integer part, then a point and the
// remainder as a fraction of as many digits as the divisor has decimal
// places, trailing zeros dropped (no point when nothing is left or the
// divisor is below 2). The buffer is zero-filled and gets at most
// capacity - 1 characters.
void Ui_FormatFixedPoint(LONG value, LONG divisor, LPWSTR out, size_t capacity);
