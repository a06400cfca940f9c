/*
 * Draws a sample picture into an owner-drawn control as it would look at given brightness,
 * contrast and chroma slider values. ColorDlg_DrawAdjustedSample loads the picture and its mask
 * from the image library, turns the sliders into percentages and works on a copy of the picture in
 * memory, because the resource itself must stay unchanged. The copy first goes through a tone
 * table for contrast and brightness, then its colour table is saturated, and last it is combined
 * with the mask on the screen. Saturation uses the HLS functions of shlwapi when they are present
 * and the HSV routines here when they are not.
 */
#include "uiproc/popups/colour_adjust/colour_sample.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_resource.h"
#include "uiproc/framework/module_instances.h"

namespace {

// The slider bounds of the three samples.
constexpr int kSliderMin = -9;
// With bounds of -9 and 9 a slider value of 9 becomes 100 percent, and 5 becomes 56, since MulDiv
// rounds 55.6 to the nearest whole number.
constexpr int kSliderMax = 9;
// The largest picture the samples accept.
constexpr LONG kMostSide = 1024;

typedef void(WINAPI* RgbToHlsProc)(COLORREF, WORD*, WORD*, WORD*);
typedef COLORREF(WINAPI* HlsToRgbProc)(WORD, WORD, WORD);

int Clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

// Bytes of one pixel row, padded to a multiple of four as a DIB requires. A 24-bit row of 10
// pixels has 240 bits, which gives 8 double words or 32 bytes, two of them padding.
DWORD Stride(const BITMAPINFOHEADER* dib) {
  return ((static_cast<DWORD>(dib->biBitCount) * static_cast<DWORD>(dib->biWidth) + 31) / 32) * 4;
}

// The pixel bits behind the 40-byte header and the colour table.
BYTE* Bits(const BITMAPINFOHEADER* dib) {
  return const_cast<BYTE*>(reinterpret_cast<const BYTE*>(dib)) + 40 +
         ColorDlg_DibColorCount(dib) * 4;
}

RGBQUAD* ColorTable(const BITMAPINFOHEADER* dib) {
  return reinterpret_cast<RGBQUAD*>(const_cast<BYTE*>(reinterpret_cast<const BYTE*>(dib)) +
                                    dib->biSize);
}

// Bytes of the colour table as the copy lays it out.
DWORD ColorTableBytes(const BITMAPINFOHEADER* dib) {
  if (dib->biClrUsed) return dib->biClrUsed * 4;
  switch (dib->biBitCount) {
    case 1:
      return 8;
    case 4:
      return 64;
    case 8:
      return 1024;
  }
  return 0;
}

// A bitmap resource of the image library that the samples can work on:
// a 40-byte header, a positive size within bounds, a depth of 1, 8 or 24
// bits and all its bytes present.
const BITMAPINFOHEADER* LoadDib(HINSTANCE library, int id) {
  if (!library) return nullptr;
  HRSRC found = FindResourceW(library, MAKEINTRESOURCEW(id), RT_BITMAP);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(library, found);
  const auto* dib = static_cast<const BITMAPINFOHEADER*>(loaded ? LockResource(loaded) : nullptr);
  const DWORD size = SizeofResource(library, found);
  if (!dib || size < sizeof(BITMAPINFOHEADER) || dib->biSize != 40) return nullptr;
  // Demanding a positive height rules out top-down bitmaps. Together with the limit on the sides
  // and on the colour count it also keeps the size sums below far from overflowing a DWORD.
  if (dib->biWidth <= 0 || dib->biHeight <= 0 || dib->biWidth > kMostSide ||
      dib->biHeight > kMostSide)
    return nullptr;
  if (dib->biBitCount != 1 && dib->biBitCount != 8 && dib->biBitCount != 24) return nullptr;
  if (dib->biClrUsed > 256) return nullptr;
  // An 8-bit picture of 100 by 50 with a full colour table needs 40 + 1024 + 5000 = 6064 bytes; a
  // shorter resource is refused, so later reads of the pixels stay inside it.
  const DWORD need = 40 + ColorTableBytes(dib) + Stride(dib) * static_cast<DWORD>(dib->biHeight);
  return size >= need ? dib : nullptr;
}

// Holds the library for one scope. A function address taken from Module must be used before the
// object goes out of scope, because the destructor gives the library back.
struct HlsLibrary {
  HMODULE Module = nullptr;
  explicit HlsLibrary() : Module(LoadLibraryW(u"shlwapi.dll")) {}
  ~HlsLibrary() {
    if (Module) FreeLibrary(Module);
  }
};

void SaturateByHls(BITMAPINFOHEADER* dib, int percent) {
  RGBQUAD* table = ColorTable(dib);
  const DWORD count = ColorDlg_DibColorCount(dib);
  for (DWORD i = 0; i < count; ++i) {
    RGBQUAD& entry = table[i];
    WORD hue = 0, luminance = 0, saturation = 0;
    if (!ColorDlg_RgbToHls(RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue), &hue, &luminance,
                           &saturation))
      continue;
    int s = saturation;
    // A negative percentage shrinks the saturation towards 0, a positive one covers that share of
    // the way to 240, the top of the HLS scale. From 120, -50 gives 60 and 50 gives 180.
    s = percent < 0 ? MulDiv(s, percent + 100, 100) : s + MulDiv(240 - s, percent, 100);
    s = Clamp(s, 1, 240);
    COLORREF rgb = 0;
    if (!ColorDlg_HlsToRgb(hue, luminance, static_cast<WORD>(s), &rgb)) continue;
    entry.rgbRed = GetRValue(rgb);
    entry.rgbGreen = GetGValue(rgb);
    entry.rgbBlue = GetBValue(rgb);
  }
}

void SaturateByHsv(BITMAPINFOHEADER* dib, int percent) {
  const auto count = static_cast<int>(ColorDlg_DibColorCount(dib));
  if (count <= 0) return;
  const SIZE_T bytes = sizeof(double) * static_cast<SIZE_T>(count);
  auto* hue = static_cast<double*>(LocalAlloc(LMEM_FIXED, bytes));
  auto* saturation = static_cast<double*>(LocalAlloc(LMEM_FIXED, bytes));
  auto* value = static_cast<double*>(LocalAlloc(LMEM_FIXED, bytes));
  auto* scaled = static_cast<double*>(LocalAlloc(LMEM_FIXED, bytes));
  // All four arrays are needed; if one allocation fails the colour table stays as it was, and the
  // loop below frees those that succeeded.
  if (hue && saturation && value && scaled) {
    RGBQUAD* table = ColorTable(dib);
    ColorDlg_PaletteToHsv(table, hue, saturation, value, count);
    ColorDlg_ScaleSaturation(saturation, scaled, percent, count);
    ColorDlg_HsvToColorTable(hue, scaled, value, table, count);
    for (int i = 0; i < count; ++i) table[i].rgbReserved = 0;
  }
  for (double* p : {hue, saturation, value, scaled})
    if (p) LocalFree(p);
}

}  // namespace

int ColorDlg_SliderPercent(int value, int minimum, int maximum) {
  // Scales by the bound farther from zero, so both directions use the same step. A range of 0 is
  // answered first because MulDiv reports a zero divisor as -1, which would look like a
  // percentage.
  const int range = std::max(std::abs(minimum), std::abs(maximum));
  if (range == 0) return 0;
  return Clamp(MulDiv(value, 100, range), -100, 100);
}

DWORD ColorDlg_DibColorCount(const BITMAPINFOHEADER* dib) {
  if (!dib) return 0;
  if (dib->biClrUsed) return dib->biClrUsed;
  switch (dib->biBitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
  }
  return 0;
}

int ColorDlg_Lightness(BYTE red, BYTE green, BYTE blue) {
  const int high = std::max({red, green, blue});
  const int low = std::min({red, green, blue});
  return (high + low) / 2;
}

int ColorDlg_LightnessHistogram(DWORD counters[256], const BITMAPINFOHEADER* dib) {
  if (!dib) return 0;
  std::memset(counters, 0, 256 * sizeof(DWORD));
  const DWORD stride = Stride(dib);
  const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(dib) + 40);
  const DWORD entries = ColorDlg_DibColorCount(dib);
  const BYTE* bits = Bits(dib);
  for (LONG y = 0; y < dib->biHeight; ++y) {
    const BYTE* row = bits + static_cast<DWORD>(y) * stride;
    for (LONG x = 0; x < dib->biWidth; ++x) {
      BYTE b = 0, g = 0, r = 0;
      if (dib->biBitCount == 8) {
        const BYTE index = row[x];
        // A pixel index beyond the colour table counts as black instead of reading past the table.
        // Every pixel is counted once, so the counters add up to width times height.
        if (index < entries) {
          b = table[index].rgbBlue;
          g = table[index].rgbGreen;
          r = table[index].rgbRed;
        }
      } else if (dib->biBitCount == 24) {
        b = row[x * 3];
        g = row[x * 3 + 1];
        r = row[x * 3 + 2];
      }
      ++counters[ColorDlg_Lightness(r, g, b)];
    }
  }
  return 1;
}

BYTE* ColorDlg_BuildToneTable(int contrastPercent, int brightnessPercent,
                              const BITMAPINFOHEADER* dib) {
  const int c = Clamp(contrastPercent, -100, 100);
  const int b = Clamp(brightnessPercent, -100, 100);
  auto* table = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, COLOR_TONE_TABLE_BYTES));
  if (!table) return nullptr;
  int level[256];
  if (c == 0) {
    for (int i = 0; i < 256; ++i) level[i] = i;
  } else {
    // The pivot: the median lightness of the picture.
    int pivot = 128;
    auto* counts = static_cast<DWORD*>(LocalAlloc(LMEM_FIXED, 256 * sizeof(DWORD)));
    if (counts && ColorDlg_LightnessHistogram(counts, dib)) {
      // The pivot is the first level at which the running count exceeds half the pixels: with 100
      // pixels, the level that brings the sum to 51 or more. If level 253 does not reach that, it
      // is 254. Without a histogram it stays at 128.
      const DWORD half = static_cast<DWORD>(dib->biWidth) * static_cast<DWORD>(dib->biHeight) / 2;
      DWORD sum = 0;
      pivot = 254;
      for (int k = 0; k <= 253; ++k) {
        sum += counts[k];
        if (sum > half) {
          pivot = k;
          break;
        }
      }
    }
    if (counts) LocalFree(counts);
    int x0 = 0, x1 = 255, y0 = 0, y1 = 255;
    // Less contrast narrows the output range around the pivot, more contrast narrows the input
    // range. With pivot 128, -50 maps 0..255 onto 64..191, while 50 stretches 64..191 over 0..255
    // and cuts off what lies outside.
    if (c < 0) {
      y0 = MulDiv(pivot, -c, 100);
      y1 = 255 - MulDiv(255 - pivot, -c, 100);
    } else {
      x0 = MulDiv(pivot, c, 100);
      x1 = 255 - MulDiv(255 - pivot, c, 100);
    }
    // At contrast 100 both input ends meet at the pivot and the division is avoided: levels below
    // it become 0, the others 255. At -100 every level becomes the pivot.
    for (int i = 0; i < 256; ++i)
      level[i] =
          x1 != x0 ? Clamp(MulDiv(y1 - y0, i - x0, x1 - x0) + y0, 0, 255) : (i < x0 ? 0 : 255);
  }
  // Brightness is added after contrast, the percentage serving directly as a number of levels: 100
  // lifts 120 to 220 and 200 to 255. The three sections (red, green, blue) get equal values. The
  // caller frees the block with LocalFree.
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<BYTE>(Clamp(level[i] + b, 0, 255));
    table[i] = table[256 + i] = table[512 + i] = v;
  }
  return table;
}

int ColorDlg_ApplyToneTable(const BYTE* table, BITMAPINFOHEADER* dib) {
  if (!table || !dib) return 0;
  // For 8-bit pictures changing the colour table is enough and the pixels stay untouched; 24-bit
  // pictures are changed pixel by pixel. Other depths return 0 unchanged.
  if (dib->biBitCount == 8) {
    RGBQUAD* entries = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(dib) + 40);
    const DWORD count = ColorDlg_DibColorCount(dib);
    for (DWORD i = 0; i < count; ++i) {
      entries[i].rgbBlue = table[512 + entries[i].rgbBlue];
      entries[i].rgbGreen = table[256 + entries[i].rgbGreen];
      entries[i].rgbRed = table[entries[i].rgbRed];
    }
    return 1;
  }
  if (dib->biBitCount == 24) {
    const DWORD stride = Stride(dib);
    BYTE* bits = Bits(dib);
    for (LONG y = 0; y < dib->biHeight; ++y) {
      BYTE* row = bits + static_cast<DWORD>(y) * stride;
      for (LONG x = 0; x < dib->biWidth; ++x) {
        row[x * 3] = table[512 + row[x * 3]];
        row[x * 3 + 1] = table[256 + row[x * 3 + 1]];
        row[x * 3 + 2] = table[row[x * 3 + 2]];
      }
    }
    return 1;
  }
  return 0;
}

BOOL ColorDlg_HasHlsConversion(void) {
  HlsLibrary library;
  if (!library.Module) return FALSE;
  return GetProcAddress(library.Module, "ColorRGBToHLS") &&
                 GetProcAddress(library.Module, "ColorHLSToRGB")
             ? TRUE
             : FALSE;
}

BOOL ColorDlg_RgbToHls(COLORREF rgb, WORD* hue, WORD* luminance, WORD* saturation) {
  if (!hue || !luminance || !saturation) return FALSE;
  HlsLibrary library;
  if (!library.Module) return FALSE;
  auto convert = reinterpret_cast<RgbToHlsProc>(GetProcAddress(library.Module, "ColorRGBToHLS"));
  if (!convert) return FALSE;
  convert(rgb, hue, luminance, saturation);
  return TRUE;
}

BOOL ColorDlg_HlsToRgb(WORD hue, WORD luminance, WORD saturation, COLORREF* rgb) {
  if (!rgb) return FALSE;
  HlsLibrary library;
  if (!library.Module) return FALSE;
  auto convert = reinterpret_cast<HlsToRgbProc>(GetProcAddress(library.Module, "ColorHLSToRGB"));
  if (!convert) return FALSE;
  *rgb = convert(hue, luminance, saturation);
  return TRUE;
}

void ColorDlg_PaletteToHsv(const RGBQUAD* table, double* hue, double* saturation, double* value,
                           int count) {
  for (int i = 0; i < count; ++i) {
    const double r = table[i].rgbRed, g = table[i].rgbGreen, b = table[i].rgbBlue;
    const double v = std::max({r, g, b});
    const double m = std::min({r, g, b});
    const double d = v - m;
    double h = 0;
    // Hue is in degrees and stays 0 for grays, which avoids dividing by zero. Red 255, green 128,
    // blue 0 takes the last branch and gives about 30; equal red and green with no blue gives 60.
    if (d != 0) {
      if (g == v)
        h = b == m ? 60 + 60 * (v - r) / d : 120 + 60 * (b - m) / d;
      else if (b == v)
        h = r == m ? 180 + 60 * (v - g) / d : 240 + 60 * (r - m) / d;
      else
        h = b == m ? 60 * (g - m) / d : 300 + 60 * (v - b) / d;
    }
    hue[i] = h;
    saturation[i] = v == 0 ? 0 : 255 * d / v;
    value[i] = v;
  }
}

void ColorDlg_ScaleSaturation(const double* saturation, double* result, int percent, int count) {
  for (int i = 0; i < count; ++i) {
    const double s = saturation[i];
    result[i] = percent > 0   ? s + (255 - s) * percent / 100
                : percent < 0 ? s + s * percent / 100
                              : s;
  }
}

void ColorDlg_HsvToColorTable(const double* hue, const double* saturation, const double* value,
                              RGBQUAD* table, int count) {
  for (int i = 0; i < count; ++i) {
    const double h = hue[i];
    const double high = value[i];
    // The inverse of ColorDlg_PaletteToHsv: the strongest channel keeps the value, the weakest is
    // lowered by the saturation, and the third lies between them by the position in its 60-degree
    // sector. Hue 30 with saturation and value 255 gives 255, 127, 0, as fractions are cut off.
    const double low = value[i] - value[i] * saturation[i] / 255;
    const double span = high - low;
    double r, g, b;
    if (h < 60) {
      r = high, g = low + span * h / 60, b = low;
    } else if (h < 120) {
      g = high, r = high - span * (h - 60) / 60, b = low;
    } else if (h < 180) {
      g = high, r = low, b = low + span * (h - 120) / 60;
    } else if (h < 240) {
      b = high, r = low, g = high - span * (h - 180) / 60;
    } else if (h < 300) {
      b = high, g = low, r = low + span * (h - 240) / 60;
    } else {
      r = high, g = low, b = high - span * (h - 300) / 60;
    }
    auto byte = [](double c) { return static_cast<BYTE>(Clamp(static_cast<int>(c), 0, 255)); };
    table[i].rgbRed = byte(r);
    table[i].rgbGreen = byte(g);
    table[i].rgbBlue = byte(b);
  }
}

void ColorDlg_SaturateColorTable(BITMAPINFOHEADER* dib, int percent) {
  if (!dib || percent == 0 || dib->biBitCount != 8) return;
  // Asked once before the table is touched, so that one method is used for all its entries.
  if (ColorDlg_HasHlsConversion())
    SaturateByHls(dib, percent);
  else
    SaturateByHsv(dib, percent);
}

void ColorDlg_DrawAdjustedSample(const ColorDlg_SampleRequest* request,
                                 const DRAWITEMSTRUCT* item) {
  if (!request || !item) return;
  HINSTANCE library = GetImgResInst();
  const BITMAPINFOHEADER* picture = LoadDib(library, request->PictureId);
  const BITMAPINFOHEADER* mask = LoadDib(library, request->MaskId);
  if (!picture || !mask) return;
  HDC dc = item->hDC;
  const int saved = SaveDC(dc);

  const int brightness = ColorDlg_SliderPercent(request->Brightness, kSliderMin, kSliderMax);
  const int contrast = ColorDlg_SliderPercent(request->Contrast, kSliderMin, kSliderMax);
  const int chroma = ColorDlg_SliderPercent(request->Chroma, kSliderMin, kSliderMax);

  const RECT& r = item->rcItem;
  const int cx = r.left + (r.right - r.left) / 2;
  const int cy = r.top + (r.bottom - r.top) / 2;
  const int px = cx - picture->biWidth / 2, py = cy - picture->biHeight / 2;
  const int mx = cx - mask->biWidth / 2, my = cy - mask->biHeight / 2;

  const DWORD tableBytes = ColorTableBytes(picture);
  const DWORD bitsBytes = Stride(picture) * static_cast<DWORD>(picture->biHeight);
  const DWORD size = bitsBytes + 4 * ColorDlg_DibColorCount(picture) + 40;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* copy = static_cast<BITMAPINFOHEADER*>(memory ? GlobalLock(memory) : nullptr);
  if (copy) {
    std::memcpy(copy, picture, std::min<DWORD>(size, 40 + tableBytes + bitsBytes));
    // The table is built from the copy while it still has its original colours, so the pivot is
    // that of the unadjusted picture. Without a table the picture is drawn with its tones
    // unchanged.
    if (BYTE* tone = ColorDlg_BuildToneTable(contrast, brightness, copy)) {
      ColorDlg_ApplyToneTable(tone, copy);
      LocalFree(tone);
    }
    if (chroma != 0 && picture->biBitCount == 8) ColorDlg_SaturateColorTable(copy, chroma);

    const void* copyBits = reinterpret_cast<const BYTE*>(copy) + copy->biSize + tableBytes;
    const void* maskBits =
        reinterpret_cast<const BYTE*>(mask) + mask->biSize + ColorTableBytes(mask);
    const auto* copyInfo = reinterpret_cast<const BITMAPINFO*>(copy);
    const auto* maskInfo = reinterpret_cast<const BITMAPINFO*>(mask);
    // Made after the adjustments, so that the palette holds the colours about to be drawn.
    HPALETTE palette = Ui_CreateDibPalette(copy);
    HPALETTE previous = nullptr;
    if (palette) {
      previous = SelectPalette(dc, palette, TRUE);
      RealizePalette(dc);
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    const int w = copy->biWidth, h = copy->biHeight;
    const int mw = mask->biWidth, mh = mask->biHeight;
    // XOR, AND, XOR draws the picture through the mask without a second bitmap. Where the mask is
    // black the AND clears the pixel and the last XOR leaves the picture; where it is white the
    // two XORs cancel out and the background returns. Background F0 and picture 3C give CC, then
    // 3C under black or F0 under white.
    StretchDIBits(dc, px, py, w, h, 0, 0, w, h, copyBits, copyInfo, DIB_RGB_COLORS, SRCINVERT);
    StretchDIBits(dc, mx, my, mw, mh, 0, 0, mw, mh, maskBits, maskInfo, DIB_RGB_COLORS, SRCAND);
    StretchDIBits(dc, px, py, w, h, 0, 0, w, h, copyBits, copyInfo, DIB_RGB_COLORS, SRCINVERT);
    if (palette) {
      // The old palette goes back first, because a palette still selected into a device context
      // must not be deleted.
      SelectPalette(dc, previous, FALSE);
      RealizePalette(dc);
      DeleteObject(palette);
    }
  }
  if (memory) {
    if (copy) GlobalUnlock(memory);
    GlobalFree(memory);
  }
  RestoreDC(dc, saved);
}
