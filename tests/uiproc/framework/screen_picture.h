// A picture of what the user sees around a dialog: the dialog and the
// top-level windows over it (an open drop-down list, tooltips), each
// captured by the window manager and laid at its place on the screen.
// Kept as a PNG file in QUARTEN_KEEP_PICTURES when it names a folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "platform/win_user_draw.h"
#include "tools/uishot/png_picture.h"

namespace framework_test {

// The windows' client areas composed on a grey screen; null when a window
// cannot be captured. The caller deletes the picture.
inline HBITMAP ComposeScreen(const std::vector<HWND>& windows) {
  struct Layer {
    HBITMAP bitmap;
    POINT at;
    DIBSECTION ds;
  };
  std::vector<Layer> layers;
  RECT all{0, 0, 0, 0};
  for (HWND window : windows) {
    if (!IsWindow(window) || !IsWindowVisible(window)) continue;
    Layer layer{Plat_CaptureWindow(window), POINT{0, 0}, {}};
    if (!layer.bitmap) continue;
    ClientToScreen(window, &layer.at);
    GetObjectW(layer.bitmap, sizeof layer.ds, &layer.ds);
    RECT r{layer.at.x, layer.at.y, layer.at.x + layer.ds.dsBm.bmWidth,
           layer.at.y + layer.ds.dsBm.bmHeight};
    if (layers.empty())
      all = r;
    else
      UnionRect(&all, &all, &r);
    layers.push_back(layer);
  }
  if (layers.empty()) return nullptr;
  InflateRect(&all, 8, 8);
  const LONG width = all.right - all.left, height = all.bottom - all.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP screen = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* out = static_cast<uint32_t*>(bits);
  std::fill(out, out + width * height, 0xFF808080u);
  for (const Layer& layer : layers) {
    const auto* in = static_cast<const uint32_t*>(layer.ds.dsBm.bmBits);
    for (LONG y = 0; y < layer.ds.dsBm.bmHeight; ++y)
      std::memcpy(out + (layer.at.y - all.top + y) * width + (layer.at.x - all.left),
                  in + y * layer.ds.dsBm.bmWidth, layer.ds.dsBm.bmWidth * 4);
    DeleteObject(layer.bitmap);
  }
  return screen;
}

// Composes the windows and keeps the picture when asked; false when there
// is nothing to show.
inline bool KeepScreenPicture(const std::vector<HWND>& windows, const std::string& name) {
  HBITMAP screen = ComposeScreen(windows);
  if (!screen) return false;
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    std::string error;
    EXPECT_TRUE(Uishot_WritePng(screen, std::string(keep) + "/" + name + ".png", error)) << error;
  }
  DeleteObject(screen);
  return true;
}

}  // namespace framework_test
