// Banded regions: every operation cuts both operands at all their band
// edges, combines the x intervals of each band and joins equal bands that
// touch, so that one set of pixels has one representation.
#include "platform/gdi_region.h"

#include <algorithm>

#include "platform/win_gdi.h"

namespace gdi {

namespace {

using Spans = std::vector<std::pair<LONG, LONG>>;

// The x intervals of `rects` in the band [y0, y1); the band lies within one
// band of the banded list.
Spans SpansIn(const std::vector<RECT>& rects, LONG y0, LONG y1) {
  Spans spans;
  for (const RECT& r : rects)
    if (r.top <= y0 && r.bottom >= y1) spans.emplace_back(r.left, r.right);
  return spans;
}

bool Inside(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND:
      return a && b;
    case RGN_OR:
      return a || b;
    case RGN_XOR:
      return a != b;
    default:  // RGN_DIFF
      return a && !b;
  }
}

Spans CombineSpans(const Spans& a, const Spans& b, int mode) {
  std::vector<LONG> xs;
  for (auto& s : a) xs.insert(xs.end(), {s.first, s.second});
  for (auto& s : b) xs.insert(xs.end(), {s.first, s.second});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto covers = [](const Spans& spans, LONG x) {
    for (auto& s : spans)
      if (x >= s.first && x < s.second) return true;
    return false;
  };
  Spans out;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    if (!Inside(mode, covers(a, xs[i]), covers(b, xs[i]))) continue;
    if (!out.empty() && out.back().second == xs[i])
      out.back().second = xs[i + 1];
    else
      out.emplace_back(xs[i], xs[i + 1]);
  }
  return out;
}

// Appends a band, joining it to the band above when that one ends where it
// starts and has the same intervals.
void AddBand(std::vector<RECT>& rects, LONG y0, LONG y1, const Spans& spans) {
  if (spans.empty() || y0 >= y1) return;
  // The band above: the trailing rectangles sharing one top.
  size_t start = rects.size();
  while (start > 0 && rects[start - 1].top == (rects.empty() ? 0 : rects.back().top)) --start;
  bool joins =
      start < rects.size() && rects.back().bottom == y0 && rects.size() - start == spans.size();
  for (size_t i = 0; joins && i < spans.size(); ++i)
    joins = rects[start + i].left == spans[i].first && rects[start + i].right == spans[i].second;
  if (joins) {
    for (size_t i = start; i < rects.size(); ++i) rects[i].bottom = y1;
    return;
  }
  for (auto& s : spans) rects.push_back(RECT{s.first, y0, s.second, y1});
}

}  // namespace

Region::Region(const RECT& r) {
  if (r.left < r.right && r.top < r.bottom) rects_.push_back(r);
}

Region Region::FromSpans(LONG top, const std::vector<Spans>& rows) {
  Region region;
  for (size_t i = 0; i < rows.size(); ++i) {
    Spans spans = rows[i];
    std::sort(spans.begin(), spans.end());
    Spans merged;
    for (auto& s : spans) {
      if (s.first >= s.second) continue;
      if (!merged.empty() && s.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, s.second);
      else
        merged.push_back(s);
    }
    LONG y = top + static_cast<LONG>(i);
    AddBand(region.rects_, y, y + 1, merged);
  }
  return region;
}

bool Region::operator==(const Region& other) const {
  return std::equal(rects_.begin(), rects_.end(), other.rects_.begin(), other.rects_.end(),
                    [](const RECT& a, const RECT& b) {
                      return a.left == b.left && a.top == b.top && a.right == b.right &&
                             a.bottom == b.bottom;
                    });
}

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

int Region::Complexity() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::Contains(LONG x, LONG y) const {
  for (const RECT& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool Region::Intersects(const RECT& q) const {
  for (const RECT& r : rects_)
    if (std::max(r.left, q.left) < std::min(r.right, q.right) &&
        std::max(r.top, q.top) < std::min(r.bottom, q.bottom))
      return true;
  return false;
}

Region Region::Combine(const Region& other, int mode) const {
  std::vector<LONG> ys;
  for (const RECT& r : rects_) ys.insert(ys.end(), {r.top, r.bottom});
  for (const RECT& r : other.rects_) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Region out;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG y0 = ys[i], y1 = ys[i + 1];
    AddBand(out.rects_, y0, y1,
            CombineSpans(SpansIn(rects_, y0, y1), SpansIn(other.rects_, y0, y1), mode));
  }
  return out;
}

Region Region::Intersect(const Region& other) const {
  // A rectangle that holds the other operand whole leaves it as it is (a
  // region is always in its one banded form); two rectangles meet in one.
  auto holds = [](const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
  };
  if (Empty() || other.Empty()) return Region();
  if (other.rects_.size() == 1 && holds(other.rects_[0], Bounds())) return *this;
  if (rects_.size() == 1 && holds(rects_[0], other.Bounds())) return other;
  if (rects_.size() == 1 && other.rects_.size() == 1) {
    const RECT& a = rects_[0];
    const RECT& b = other.rects_[0];
    return Region(RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom)});
  }
  return Combine(other, RGN_AND);
}
Region Region::Union(const Region& other) const {
  return Combine(other, RGN_OR);
}
Region Region::Subtract(const Region& other) const {
  return Combine(other, RGN_DIFF);
}

void Region::Offset(LONG dx, LONG dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

}  // namespace gdi
