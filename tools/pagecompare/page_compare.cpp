/*
 * Measures how closely a printed page matches its drawing, and paints a picture of the mismatches.
 * Cmp_ComparePages first decides from the sizes whether the drawing lies upright or must be
 * turned, then brings the drawing and its alternates to the sheet's orientation. Each pixel of the
 * common area is tested in its own place and then among its neighbours, and the counters of the
 * result grow from those tests. Colours are three bytes in the order red, green, blue.
 */
#include "tools/pagecompare/page_compare.h"

#include <algorithm>
#include <cstdlib>

namespace {

int Lightness(const uint8_t* p) {
  return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
}

// Near white counts as blank: a channel must fall below 250, so (252, 251, 250) is not inked.
bool Inked(const uint8_t* p) {
  return p[0] < 250 || p[1] < 250 || p[2] < 250;
}

}  // namespace

Tool_Picture Cmp_TurnCounterClockwise(const Tool_Picture& picture) {
  Tool_Picture turned = Tool_Picture::White(picture.height, picture.width);
  // (x, y) of the page goes to (y, width - 1 - x) of the sheet.
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x)
      std::copy_n(picture.At(x, y), 3, turned.At(y, picture.width - 1 - x));
  return turned;
}

Cmp_Result Cmp_ComparePages(const Tool_Picture& drawn, const std::vector<Tool_Picture>& alternates,
                            const Tool_Picture& printed, unsigned tolerance, unsigned reach,
                            Tool_Picture* difference) {
  Cmp_Result result;
  // Sizes the same but for the rounding of a sheet's size.
  const auto Near = [](uint32_t a, uint32_t b) { return (a > b ? a - b : b - a) <= 2; };
  const bool upright = Near(drawn.width, printed.width) && Near(drawn.height, printed.height);
  const bool turn = !upright && Near(drawn.width, printed.height) &&
                    Near(drawn.height, printed.width) && drawn.width > drawn.height;
  std::vector<Tool_Picture> pages;
  pages.push_back(turn ? Cmp_TurnCounterClockwise(drawn) : drawn);
  for (const Tool_Picture& other : alternates) {
    // An alternate must have exactly the drawing's size, since it is read at the same coordinates;
    // others are left out silently.
    if (other.width != drawn.width || other.height != drawn.height) continue;
    pages.push_back(turn ? Cmp_TurnCounterClockwise(other) : other);
  }
  result.turned = turn;
  // The reference is taken after the last push_back, because growing the vector would leave it
  // dangling.
  const Tool_Picture& page = pages[0];
  // Returning here leaves sameSize false, the counts at zero and *difference untouched.
  if ((!upright && !turn) || printed.rgb.empty() || page.rgb.empty()) return result;
  result.sameSize = true;
  result.rounded = page.width != printed.width || page.height != printed.height;
  const uint32_t width = std::min(page.width, printed.width);
  const uint32_t height = std::min(page.height, printed.height);
  if (difference != nullptr) *difference = Tool_Picture::White(printed.width, printed.height);
  const int limit = int(tolerance);
  // A larger reach is cut to 1, so at most the eight neighbours are searched.
  const int r = int(std::min(reach, 1u));
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* a = page.At(x, y);
      const uint8_t* b = printed.At(x, y);
      const auto Close = [&](const uint8_t* p) {
        for (int c = 0; c < 3; ++c)
          if (std::abs(int(p[c]) - int(b[c])) > limit) return false;
        return true;
      };
      const bool inPlace = Close(a);
      bool same = inPlace;
      for (const Tool_Picture& candidate : pages)
        for (int dy = -r; dy <= r && !same; ++dy)
          for (int dx = -r; dx <= r && !same; ++dx) {
            const int64_t nx = int64_t(x) + dx, ny = int64_t(y) + dy;
            if (nx >= 0 && ny >= 0 && nx < int64_t(width) && ny < int64_t(height))
              same = Close(candidate.At(uint32_t(nx), uint32_t(ny)));
          }
      const bool ink = Inked(a) || Inked(b);
      ++result.pixels;
      result.inPlace += inPlace;
      result.within += same;
      result.inked += ink;
      result.inkedWithin += ink && same;
      if (difference == nullptr) continue;
      uint8_t* out = difference->At(x, y);
      const int la = Lightness(a), lb = Lightness(b);
      if (same) {
        // Keeps a quarter of the print's contrast: black (0) becomes 192, white stays 255.
        const uint8_t grey = uint8_t(255 - (255 - lb) / 4);
        out[0] = out[1] = out[2] = grey;
      } else if (lb - la > limit) {  // lighter in print: ink missing
        out[0] = 230, out[1] = 0, out[2] = 0;
      } else if (la - lb > limit) {  // darker in print: ink added
        out[0] = 0, out[1] = 60, out[2] = 230;
      } else {
        out[0] = 250, out[1] = 150, out[2] = 0;
      }
    }
  }
  return result;
}
