// Regions of the application's GDI and of the window manager's update
// areas: sets of pixels kept as banded rectangles (sorted by top, then
// left; the rectangles of one band share top and bottom and do not touch).
#pragma once

#include <vector>

#include "platform/win_types.h"

namespace gdi {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rect);
  // Pixels of the rows listed: spans[y - top] holds [x0, x1) pairs.
  static Region FromSpans(LONG top, const std::vector<std::vector<std::pair<LONG, LONG>>>& spans);

  bool Empty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  RECT Bounds() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;
  bool Contains(LONG x, LONG y) const;
  bool Intersects(const RECT& rect) const;
  bool operator==(const Region& other) const;

  // RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF.
  Region Combine(const Region& other, int mode) const;
  Region Intersect(const Region& other) const;
  Region Union(const Region& other) const;
  Region Subtract(const Region& other) const;
  void Offset(LONG dx, LONG dy);

 private:
  std::vector<RECT> rects_;
};

}  // namespace gdi
