// Helpers of the GDI tests: a 32-bit DIB section selected into a memory DC
// whose pixels the test reads directly, and RAII holders of GDI objects.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi_control.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"
#include "tests/support/state_root.h"

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace gdi_test {

// A DIB section of `bpp` bits, top-down unless `bottomUp`, in a memory DC.
class Canvas {
 public:
  Canvas(LONG width, LONG height, WORD bpp = 32, bool bottomUp = false)
      : width_(width), height_(height), bpp_(bpp), bottomUp_(bottomUp) {
    dc_ = CreateCompatibleDC(nullptr);
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = width;
    bi->bmiHeader.biHeight = bottomUp ? height : -height;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = bpp;
    // Indexed canvases: a grey ramp with pure red at 200.
    for (int i = 0; i < 256 && bpp <= 8; ++i)
      bi->bmiColors[i] = i == 200 ? RGBQUAD{0, 0, 255, 0} : RGBQUAD{(BYTE)i, (BYTE)i, (BYTE)i, 0};
    bitmap_ = CreateDIBSection(dc_, bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    stride_ = ((width * bpp + 31) / 32) * 4;
    Clear(RGB(255, 255, 255));
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  BYTE* bits() const { return static_cast<BYTE*>(bits_); }
  LONG stride() const { return stride_; }
  BYTE* Row(LONG y) const { return bits() + (size_t)(bottomUp_ ? height_ - 1 - y : y) * stride_; }
  // The colour of a pixel of a 24- or 32-bit canvas.
  COLORREF At(LONG x, LONG y) const {
    const BYTE* p = Row(y) + x * (bpp_ / 8);
    return RGB(p[2], p[1], p[0]);
  }
  void Clear(COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    RECT r{0, 0, width_, height_};
    HGDIOBJ old = SelectObject(dc_, b);
    PatBlt(dc_, 0, 0, width_, height_, PATCOPY);
    SelectObject(dc_, old);
    DeleteObject(b);
    (void)r;
  }
  // How many pixels of a rectangle have the colour.
  int Count(COLORREF color, RECT r) const {
    int n = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) n += At(x, y) == color;
    return n;
  }
  int Count(COLORREF color) const { return Count(color, RECT{0, 0, width_, height_}); }
  // The bounds of the pixels that are not `background`.
  RECT Ink(COLORREF background = RGB(255, 255, 255)) const {
    RECT r{width_, height_, 0, 0};
    for (LONG y = 0; y < height_; ++y)
      for (LONG x = 0; x < width_; ++x)
        if (At(x, y) != background) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          r.right = std::max(r.right, x + 1);
          r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
  }

 private:
  LONG width_, height_;
  WORD bpp_;
  bool bottomUp_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
  LONG stride_ = 0;
};

// Selects an object for the scope and deletes it afterwards.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), old_(SelectObject(dc, object)) {}
  ~Selected() {
    SelectObject(dc_, old_);
    DeleteObject(object_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ old_;
};

inline HFONT MakeFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL,
                      LONG escapement = 0, BYTE charSet = DEFAULT_CHARSET) {
  return CreateFontW(height, 0, escapement, escapement, weight, 0, 0, 0, charSet, 0, 0, 0, 0, face);
}

class GdiTest : public quarten_test::StateRootTest {
 protected:
  void TearDown() override {
    Plat_SetDisplayBitsPixel(32);
    Plat_ClearFontFamilies();
    StateRootTest::TearDown();
  }
};

}  // namespace gdi_test
