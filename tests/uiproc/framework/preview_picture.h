// A white 32-bit picture to draw the paper preview on, and the questions
// the preview tests ask of it: is bitmap N of the image library drawn at
// (x, y), where does it appear, which pixels are white or black.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "tools/uishot/png_picture.h"

namespace framework_test {

// The pixels of a bitmap of a library as 0x00RRGGBB, row by row.
struct Pixels {
  LONG width = 0, height = 0;
  std::vector<uint32_t> p;
  uint32_t At(LONG x, LONG y) const { return p[static_cast<size_t>(y * width + x)]; }
  explicit operator bool() const { return width > 0; }
};

inline Pixels ReadBitmap(HMODULE library, int id) {
  Pixels out;
  HBITMAP bitmap = LoadBitmapW(library, MAKEINTRESOURCEW(id));
  if (!bitmap) return out;
  BITMAP bm{};
  GetObjectW(bitmap, sizeof bm, &bm);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = -bm.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  out.width = bm.bmWidth;
  out.height = bm.bmHeight;
  out.p.resize(static_cast<size_t>(bm.bmWidth * bm.bmHeight));
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), out.p.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  for (uint32_t& v : out.p) v &= 0xFFFFFF;
  return out;
}

class PreviewCanvas {
 public:
  PreviewCanvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ =
        CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    for (int i = 0; i < width * height; ++i) bits_[i] = 0xFFFFFF;
  }
  ~PreviewCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  PreviewCanvas(const PreviewCanvas&) = delete;
  PreviewCanvas& operator=(const PreviewCanvas&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t At(LONG x, LONG y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFF;
    return bits_[y * width_ + x] & 0xFFFFFF;
  }
  bool AllWhite() const {
    for (int i = 0; i < width_ * height_; ++i)
      if ((bits_[i] & 0xFFFFFF) != 0xFFFFFF) return false;
    return true;
  }
  // Pixels of rect for which match holds.
  template <typename Match>
  int Count(const RECT& r, Match match) const {
    int n = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) n += match(At(x, y)) ? 1 : 0;
    return n;
  }

  // The share (0 to 1) of the masked element's opaque pixels that the
  // picture shows at (x, y). Without a mask every pixel counts.
  double Match(const Pixels& image, const Pixels* mask, LONG x, LONG y) const {
    int opaque = 0, same = 0;
    for (LONG j = 0; j < image.height; ++j)
      for (LONG i = 0; i < image.width; ++i) {
        if (mask && mask->At(i, j) != 0) continue;
        ++opaque;
        same += At(x + i, y + j) == image.At(i, j) ? 1 : 0;
      }
    return opaque ? static_cast<double>(same) / opaque : 0.0;
  }
  // Whether every opaque pixel of the element shows at (x, y).
  bool Whole(const Pixels& image, const Pixels& mask, LONG x, LONG y) const {
    return Whole(Opaque(image, mask), x, y);
  }
  // Every place where the element shows whole.
  std::vector<POINT> FindAll(const Pixels& image, const Pixels& mask) const {
    const std::vector<Dot> dots = Opaque(image, mask);
    std::vector<POINT> found;
    for (LONG y = 0; y + image.height <= height_; ++y)
      for (LONG x = 0; x + image.width <= width_; ++x)
        if (Whole(dots, x, y)) found.push_back(POINT{x, y});
    return found;
  }

  void Keep(const std::string& name) const {
    const char* keep = std::getenv("QUARTEN_KEEP_PICTURES");
    if (!keep || !*keep) return;
    std::string error;
    EXPECT_TRUE(Uishot_WritePng(bitmap_, std::string(keep) + "/preview-" + name + ".png", error))
        << error;
  }

 private:
  struct Dot {
    LONG x, y;
    uint32_t colour;
  };
  // The opaque pixels of an element, the coloured ones first: they rule
  // out a wrong place soonest.
  static std::vector<Dot> Opaque(const Pixels& image, const Pixels& mask) {
    std::vector<Dot> dots;
    for (LONG j = 0; j < image.height; ++j)
      for (LONG i = 0; i < image.width; ++i)
        if (mask.At(i, j) == 0) dots.push_back(Dot{i, j, image.At(i, j)});
    std::stable_partition(dots.begin(), dots.end(),
                          [](const Dot& d) { return d.colour != 0xFFFFFF; });
    return dots;
  }
  bool Whole(const std::vector<Dot>& dots, LONG x, LONG y) const {
    for (const Dot& d : dots)
      if (At(x + d.x, y + d.y) != d.colour) return false;
    return true;
  }

  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

}  // namespace framework_test
