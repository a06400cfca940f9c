// The sine and cosine tables (see angle_tables.h), built once on first use.
#include "render/draw/angle_tables.h"

#include <array>
#include <cmath>

namespace {

constexpr int kEntries = 3601;

struct Exception {
  WORD angle;
  SHORT value;
};

// Entries one further from zero or one nearer to it than the exact value
// cut toward zero.
constexpr Exception kSineExceptions[] = {
    {300, 499}, {900, 999}, {2100, -499}, {2699, -1000}, {2701, -1000}, {3457, -247}, {3538, -108},
};
constexpr Exception kCosineExceptions[] = {
    {1200, -499}, {1799, -1000}, {2638, -108}, {3000, 499}, {3600, 999},
};

struct Tables {
  std::array<SHORT, kEntries> sine;
  std::array<SHORT, kEntries> cosine;
};

// 1,000 x the value cut toward zero. Values that are whole numbers (the
// sines of 30 degrees and its multiples, for example) must not come out one
// lower because the long double result lies a hair below them.
SHORT Thousandths(long double value) {
  const long double scaled = value * 1000.0L;
  const long double nearest = std::round(scaled);
  if (std::fabs(scaled - nearest) < 1e-7L) return static_cast<SHORT>(nearest);
  return static_cast<SHORT>(std::trunc(scaled));
}

Tables Build() {
  Tables t{};
  const long double pi = 3.141592653589793238462643383279502884L;
  for (int a = 0; a < kEntries; ++a) {
    const long double radians = static_cast<long double>(a) * pi / 1800.0L;
    t.sine[a] = Thousandths(std::sin(radians));
    t.cosine[a] = Thousandths(std::cos(radians));
  }
  for (const Exception& e : kSineExceptions) t.sine[e.angle] = e.value;
  for (const Exception& e : kCosineExceptions) t.cosine[e.angle] = e.value;
  return t;
}

const Tables& AngleTables() {
  static const Tables tables = Build();
  return tables;
}

WORD Reduce(WORD angle) {
  return angle > 3600 ? static_cast<WORD>(angle % 3600) : angle;
}

}  // namespace

SHORT Rdr_SinTenth(WORD angle) {
  return AngleTables().sine[Reduce(angle)];
}

SHORT Rdr_CosTenth(WORD angle) {
  return AngleTables().cosine[Reduce(angle)];
}
