// Hue, luminance and saturation on the scale 0..240, in integer arithmetic
// with rounding at each step.
#include "platform/win_gdi.h"
#include "platform/win_shlwapi.h"

namespace {

// Converts colours between RGB bytes and hue, luminance and saturation, where a full hue circle is
// 240 steps. Both directions work from the highest and lowest channel, and the way back samples
// one hue curve three times, a third of the circle apart.
constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
// The hue an achromatic colour reports.
constexpr int kUndefinedHue = 160;

// The curve climbs from low to high over hues 0 to 40, holds until 120, falls until 160 and then
// stays low. With low 0 and high 240, hue 20 gives (240 * 20 + 20) / 40 = 120.
int HueToRgb(int low, int high, int hue) {
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  if (hue < kHlsMax / 6) return low + ((high - low) * hue + kHlsMax / 12) / (kHlsMax / 6);
  if (hue < kHlsMax / 2) return high;
  if (hue < kHlsMax * 2 / 3)
    return low + ((high - low) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  return low;
}

WORD Scale(int value) {
  // Adding half the divisor rounds to nearest: 120 gives 30720 / 240 = 128.
  const int v = (value * kRgbMax + kHlsMax / 2) / kHlsMax;
  return static_cast<WORD>(v < 0 ? 0 : v > kRgbMax ? kRgbMax : v);
}

}  // namespace

PLATAPI void WINAPI ColorRGBToHLS(COLORREF rgb, WORD* hue, WORD* luminance, WORD* saturation) {
  const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  const int high = r > g ? (r > b ? r : b) : (g > b ? g : b);
  const int low = r < g ? (r < b ? r : b) : (g < b ? g : b);
  const int l = ((high + low) * kHlsMax + kRgbMax) / (2 * kRgbMax);
  int h = kUndefinedHue, s = 0;
  if (high != low) {
    const int sum = high + low, span = high - low;
    // Neither divisor can be zero, since high and low differ here.
    s = l <= kHlsMax / 2 ? (span * kHlsMax + sum / 2) / sum
                         : (span * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
    const int rd = ((high - r) * (kHlsMax / 6) + span / 2) / span;
    const int gd = ((high - g) * (kHlsMax / 6) + span / 2) / span;
    const int bd = ((high - b) * (kHlsMax / 6) + span / 2) / span;
    if (r == high)
      h = bd - gd;
    else if (g == high)
      h = kHlsMax / 3 + rd - bd;
    else
      h = kHlsMax * 2 / 3 + gd - rd;
    // Magenta (255, 0, 255) gives 0 - 40 = -40, which wraps to 200.
    if (h < 0) h += kHlsMax;
    if (h > kHlsMax) h -= kHlsMax;
  }
  if (hue) *hue = static_cast<WORD>(h);
  if (luminance) *luminance = static_cast<WORD>(l);
  if (saturation) *saturation = static_cast<WORD>(s);
}

PLATAPI COLORREF WINAPI ColorHLSToRGB(WORD hue, WORD luminance, WORD saturation) {
  const int l = luminance, s = saturation;
  if (s == 0) {
    const WORD grey = Scale(l);
    return RGB(grey, grey, grey);
  }
  const int high = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                    : l + s - (l * s + kHlsMax / 2) / kHlsMax;
  const int low = 2 * l - high;
  return RGB(Scale(HueToRgb(low, high, hue + kHlsMax / 3)), Scale(HueToRgb(low, high, hue)),
             Scale(HueToRgb(low, high, hue - kHlsMax / 3)));
}
