// An owner-drawn item painted on a white 32-bit bitmap, and the pixels the
// drawing left.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"

namespace quarten_test {

// Gives owner-draw code a DRAWITEMSTRUCT whose device context draws into memory the test can read
// back. The constructor selects a white bitmap into the context and points the item at all of it;
// a test passes item() to the drawing code, then asks Marked or Pixels what changed. Both readers
// work straight on the bitmap's memory, so they are valid only while the canvas lives.
class ItemCanvas {
 public:
  ItemCanvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so pixel (x, y) is bits_[y * width + x].
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ =
        CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    std::memset(bits_, 0xFF, static_cast<size_t>(width) * height * 4);
    item_.CtlType = ODT_COMBOBOX;
    item_.itemAction = ODA_DRAWENTIRE;
    item_.hDC = dc_;
    item_.rcItem = RECT{0, 0, width, height};
  }
  ~ItemCanvas() {
    // The bitmap must leave the context before it is deleted, since GDI does not delete a selected
    // bitmap.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  ItemCanvas(const ItemCanvas&) = delete;
  ItemCanvas& operator=(const ItemCanvas&) = delete;

  DRAWITEMSTRUCT* item() { return &item_; }
  // Pixels that are not white in columns [from, to).
  int Marked(int from, int to) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = from; x < to && x < width_; ++x)
        if ((bits_[y * width_ + x] & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
  }
  // Every pixel, row after row, as 0x00RRGGBB.
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> pixels(bits_, bits_ + static_cast<size_t>(width_) * height_);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
  DRAWITEMSTRUCT item_ = {};
};

}  // namespace quarten_test
