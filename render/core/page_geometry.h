// The page as the engine is told about it: the page geometry in one
// orientation, the band settings and the three default fonts. Computed when
// a device record is enabled and again when a job turns its sheets.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_gdi_types.h"
#include "render/device/pdev.h"

#define RDR_ORIENT_PORTRAIT 1
#define RDR_ORIENT_LANDSCAPE 2

// Band order codes.
#define RDR_BAND_ORDER_PORTRAIT 17
#define RDR_BAND_ORDER_LANDSCAPE_270 18
#define RDR_BAND_ORDER_LANDSCAPE_90 34

// Geometry of the settings' paper for orientation (1 portrait, anything
// else landscape) at the settings' resolution; the extra output (16 bytes,
// may be null) is zeroed. Reads the model's paper table and FullBleed when a
// configuration reference is held.
void Rdr_ComputePageGeometry(Rdr_PageGeometry* out, BYTE* extra, const Udc_WorkDevMode* settings,
                             int orientation);
// Band settings: one band, aligned to 4 bytes and 1 row, order by orientation
// and the settings' landscape angle, banding off.
void Rdr_FillBandSettings(Rdr_BandSettings* out, const Udc_WorkDevMode* settings, int orientation);
// The default, variable-pitch and fixed-pitch fonts: 12 points at the
// settings' horizontal resolution.
void Rdr_FillDefaultFonts(LOGFONTW* defaultFont, LOGFONTW* variableFont, LOGFONTW* fixedFont,
                          const Udc_WorkDevMode* settings);
