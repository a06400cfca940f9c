// The sample pictures of the colour matching panel: a small picture of the
// image library redrawn with the brightness, contrast or chroma the panel
// edits. Brightness and contrast go through a tone table that pivots on
// the picture's median lightness; chroma changes the saturation of the
// picture's colour table, through the HLS conversion of the shell utility
// library when it is there, else through an own HSV conversion. The
// routines work on a private copy of the bitmap resource; neither the
// resource nor the settings change.
#pragma once

#include <cstdint>

#include "platform/win_gdi.h"
#include "platform/win_types.h"
#include "platform/win_user_draw.h"

// Bitmap pairs {picture, mask} of the three samples.
#define COLOR_SAMPLE_BRIGHTNESS_PICTURE 485
#define COLOR_SAMPLE_BRIGHTNESS_MASK 486
#define COLOR_SAMPLE_CHROMA_PICTURE 487
#define COLOR_SAMPLE_CHROMA_MASK 488
#define COLOR_SAMPLE_CONTRAST_PICTURE 489
#define COLOR_SAMPLE_CONTRAST_MASK 490
// Bytes of a tone table: red at 0, green at 256, blue at 512.
#define COLOR_TONE_TABLE_BYTES 768

// What one sample shows: the bitmap pair and the three slider values (in
// slider units, -9..9).
struct ColorDlg_SampleRequest {
  WORD PictureId;
  WORD MaskId;
  int32_t Brightness;
  int32_t Contrast;
  int32_t Chroma;
};

// Draws the adjusted picture through its mask, centred in the item
// rectangle. Nothing is drawn when a bitmap is missing or malformed.
void ColorDlg_DrawAdjustedSample(const ColorDlg_SampleRequest* request, const DRAWITEMSTRUCT* item);

// A slider value as percent of the larger magnitude of the slider's bounds
// (rounded half away from zero), within -100..100.
int ColorDlg_SliderPercent(int value, int minimum, int maximum);

// The tone table for contrast and brightness in percent (-100..100) of the
// DIB (header, colour table, bits); allocated with LocalAlloc (the caller
// frees it with LocalFree), null when memory fails.
BYTE* ColorDlg_BuildToneTable(int contrastPercent, int brightnessPercent,
                              const BITMAPINFOHEADER* dib);
// Counts the pixels of each lightness 0..255; 0 for a null DIB.
int ColorDlg_LightnessHistogram(DWORD counters[256], const BITMAPINFOHEADER* dib);
// (max + min) / 2 of the three channels.
int ColorDlg_Lightness(BYTE red, BYTE green, BYTE blue);
// Passes the colour table (8 bits) or the pixels (24 bits) through the
// table; 0, nothing changed, for other depths.
int ColorDlg_ApplyToneTable(const BYTE* table, BITMAPINFOHEADER* dib);
// Entries of the colour table: biClrUsed, else 2, 16 or 256 for 1, 4 or 8
// bits per pixel, else 0.
DWORD ColorDlg_DibColorCount(const BITMAPINFOHEADER* dib);

// The shell utility library's conversions, each loading the library for
// the call and freeing it again. FALSE when an out pointer is null or the
// library or its entry is missing.
BOOL ColorDlg_HasHlsConversion(void);
BOOL ColorDlg_RgbToHls(COLORREF rgb, WORD* hue, WORD* luminance, WORD* saturation);
BOOL ColorDlg_HlsToRgb(WORD hue, WORD luminance, WORD saturation, COLORREF* rgb);

// The own conversion: hue in degrees, saturation and value on 0..255.
void ColorDlg_PaletteToHsv(const RGBQUAD* table, double* hue, double* saturation, double* value,
                           int count);
void ColorDlg_ScaleSaturation(const double* saturation, double* result, int percent, int count);
void ColorDlg_HsvToColorTable(const double* hue, const double* saturation, const double* value,
                              RGBQUAD* table, int count);

// Changes the saturation of the colour table of an 8-bit DIB by percent
// (the HLS path when the library offers it, else the own conversion).
void ColorDlg_SaturateColorTable(BITMAPINFOHEADER* dib, int percent);
