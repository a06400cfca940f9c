/*
 * Looks up scaled sines and cosines and turns points with them in integer arithmetic. Both tables
 * are built on first use and only read afterwards. Wm_RotatePoint goes through Wm_SineIndex to the
 * table of whole degrees and takes its values divided by 100, while the table of tenths serves
 * Wm_AngleValueA and Wm_AngleValueB alone. Wm_CircleRadius needs no table.
 */
#include "common/watermark_geometry.h"

#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct AngleTables {
  std::array<SHORT, WM_ANGLE_TABLE_SIZE> a{};
  std::array<SHORT, WM_ANGLE_TABLE_SIZE> b{};
};

// Entries that the formula's rounding would put elsewhere: the stored
// tables hold these, so that no entry reaches 1000 and the quarter points
// come out even.
struct Fixed {
  int index;
  SHORT value;
};
// Entry 1495 stands for 149.5 + 0.5 = 150 degrees: 1000 x sin is 500 there, but a result a hair
// below would be cut to 499.
constexpr Fixed kFixedA[] = {{895, 999},   {1495, 500},  {2095, -499},
                             {2695, -999}, {3452, -247}, {3533, -108}};
constexpr Fixed kFixedB[] = {{1795, -999}, {2633, -108}, {2995, 499}, {3595, 999}};

SHORT Clamp999(double value) {
  long v = static_cast<long>(value);  // toward zero
  if (v > 999) v = 999;
  if (v < -999) v = -999;
  return static_cast<SHORT>(v);
}

const AngleTables& Tables() {
  static const AngleTables tables = [] {
    AngleTables t;
    for (int i = 0; i < WM_ANGLE_TABLE_SIZE; ++i) {
      const double radians = (i / 10.0 + 0.5) * kPi / 180.0;
      t.a[static_cast<size_t>(i)] = Clamp999(1000.0 * std::sin(radians));
      t.b[static_cast<size_t>(i)] = Clamp999(1000.0 * std::cos(radians));
    }
    // These go in after the loop, which would otherwise overwrite them.
    for (const Fixed& f : kFixedA) t.a[static_cast<size_t>(f.index)] = f.value;
    for (const Fixed& f : kFixedB) t.b[static_cast<size_t>(f.index)] = f.value;
    return t;
  }();
  return tables;
}

struct SineTable {
  std::array<int32_t, WM_SINE_TABLE_SIZE> cos{};
  std::array<int32_t, WM_SINE_TABLE_SIZE> sin{};
};

const SineTable& Sines() {
  static const SineTable table = [] {
    SineTable t;
    for (int k = 0; k < WM_SINE_TABLE_SIZE; ++k) {
      // Whole degrees: the quarter points are exact.
      const int d = (k + 180) % 360;
      double c, s;
      switch (d) {
        case 0:
          c = 1, s = 0;
          break;
        case 90:
          c = 0, s = 1;
          break;
        case 180:
          c = -1, s = 0;
          break;
        case 270:
          c = 0, s = -1;
          break;
        default:
          c = std::cos(d * kPi / 180.0);
          s = std::sin(d * kPi / 180.0);
      }
      // k = 225 stands for 45 degrees: 707106.78 is cut to 707106, and Wm_CosTenThousandths makes
      // 7071 of it.
      t.cos[static_cast<size_t>(k)] = static_cast<int32_t>(1000000.0 * c);
      t.sin[static_cast<size_t>(k)] = static_cast<int32_t>(1000000.0 * s);
    }
    return t;
  }();
  return table;
}

size_t AngleIndex(int tenths) {
  int i = tenths % 3600;
  if (i < 0) i += 3600;
  // 3600 itself is only reached as an index of its own.
  if (tenths == 3600) i = 3600;
  return static_cast<size_t>(i);
}

}  // namespace

SHORT Wm_AngleValueA(int tenths) {
  return Tables().a[AngleIndex(tenths)];
}

SHORT Wm_AngleValueB(int tenths) {
  return Tables().b[AngleIndex(tenths)];
}

int Wm_SineIndex(int degrees) {
  // Reducing first keeps the addition from overflowing. The 180 here and the 180 in Sines() make a
  // full turn: -200 gives -20, then 340, whose entry is for 160 degrees, the same direction.
  int k = (degrees % 360 + 180) % 360;
  if (k < 0) k += 360;
  return k;
}

int32_t Wm_SineTableCos(int index) {
  return index >= 0 && index < WM_SINE_TABLE_SIZE ? Sines().cos[static_cast<size_t>(index)] : 0;
}

int32_t Wm_SineTableSin(int index) {
  return index >= 0 && index < WM_SINE_TABLE_SIZE ? Sines().sin[static_cast<size_t>(index)] : 0;
}

int32_t Wm_CosTenThousandths(int degrees) {
  return Wm_SineTableCos(Wm_SineIndex(degrees)) / 100;
}

int32_t Wm_SinTenThousandths(int degrees) {
  return Wm_SineTableSin(Wm_SineIndex(degrees)) / 100;
}

void Wm_RotatePoint(LONG cx, LONG cy, int angle, LONG x, LONG y, LONG* outX, LONG* outY) {
  // (100, 0) turned by 90 about (0, 0): c = 0 and s = 10000 give (0, -100), which is up on the
  // device.
  const int64_t c = Wm_CosTenThousandths(angle), s = Wm_SinTenThousandths(angle);
  const int64_t dx = static_cast<int64_t>(x) - cx, dy = static_cast<int64_t>(y) - cy;
  if (outX) *outX = static_cast<LONG>(cx + (dx * c + dy * s) / 10000);
  if (outY) *outY = static_cast<LONG>(cy + (dy * c - dx * s) / 10000);
}

LONG Wm_CircleRadius(LONG a, LONG b, BOOL ignoreB, BOOL add) {
  double r = a;
  // b / 2 is an integer division: a = 100 and b = 5 with add give 102, and 66.3 is cut to 66.
  if (!ignoreB) r = add ? a + b / 2 : a - b / 2;
  return static_cast<LONG>(r * 0.65);
}
