// Helpers of the engine tests: engine bitmaps that free themselves, and a
// fixture that starts every test with fresh counters.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine_control.h"
#include "platform/win_base.h"
#include "tests/support/state_root.h"

namespace engine_test {

// An engine bitmap, locked for drawing, deleted at the end of the scope.
class Bitmap {
 public:
  // No bits are passed in, so the engine provides the memory. If creating or locking fails, so()
  // returns null; the constructor itself reports nothing.
  Bitmap(LONG cx, LONG cy, ULONG format, FLONG flags = BMF_TOPDOWN) {
    handle_ = EngCreateBitmap(SIZEL{cx, cy}, 0, format, flags, nullptr);
    so_ = handle_ ? EngLockSurface(handle_) : nullptr;
  }
  // The lock has to go before the surface it belongs to. Each step is checked on its own because
  // creation can succeed where locking failed.
  ~Bitmap() {
    if (so_) EngUnlockSurface(so_);
    if (handle_) EngDeleteSurface(handle_);
  }
  // A copy would unlock and delete the same surface a second time.
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  SURFOBJ* so() const { return so_; }
  ULONG At(LONG x, LONG y) const { return Eng_GetPixel(so_, x, y); }
  void Set(LONG x, LONG y, ULONG value) {
    // Right and bottom are exclusive, so this rectangle covers exactly one pixel.
    RECTL r{x, y, x + 1, y + 1};
    EngEraseSurface(so_, &r, value);
  }

 private:
  HBITMAP handle_ = nullptr;
  SURFOBJ* so_ = nullptr;
};

// unique_ptr does not call its deleter for a null pointer, so a brush that could not be created
// needs no special case.
struct BrushDeleter {
  void operator()(BRUSHOBJ* b) const { Eng_DeleteBrush(b); }
};
using Brush = std::unique_ptr<BRUSHOBJ, BrushDeleter>;
inline Brush SolidBrush(ULONG color) {
  return Brush(Eng_CreateBrush(color, nullptr, nullptr, nullptr, nullptr, 0));
}

struct ClipDeleter {
  void operator()(CLIPOBJ* c) const { EngDeleteClip(c); }
};
using Clip = std::unique_ptr<CLIPOBJ, ClipDeleter>;
inline Clip ClipOf(std::initializer_list<RECTL> rects) {
  Clip clip(EngCreateClip());
  // The elements of an initializer_list are const; the vector gives a writable array in one block.
  std::vector<RECTL> list(rects);
  Eng_SetClipRects(clip.get(), nullptr, list.data(), (ULONG)list.size());
  return clip;
}

struct PathDeleter {
  void operator()(PATHOBJ* p) const { EngDeletePath(p); }
};
using Path = std::unique_ptr<PATHOBJ, PathDeleter>;
// A closed polygon of whole-pixel points.
inline Path Polygon(std::initializer_list<POINTL> points) {
  Path path(EngCreatePath());
  bool first = true;
  for (const POINTL& p : points) {
    // LTOFX turns whole pixels into 28.4 fixed point, so 3 becomes 48.
    POINTFIX f{LTOFX(p.x), LTOFX(p.y)};
    // The first point starts the figure and each later one adds a line. Closing the figure draws
    // the last edge, so callers do not repeat the first point.
    if (first)
      PATHOBJ_bMoveTo(path.get(), f);
    else
      PATHOBJ_bPolyLineTo(path.get(), &f, 1);
    first = false;
  }
  PATHOBJ_bCloseFigure(path.get());
  return path;
}

class EngineTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    Eng_ResetCallCounts();
    Eng_ClearFailures();
  }
  // Failures are cleared at both ends, so none reaches the base teardown or the next test.
  void TearDown() override {
    Eng_ClearFailures();
    StateRootTest::TearDown();
  }
};

}  // namespace engine_test
