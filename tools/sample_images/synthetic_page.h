// A procedural printed page: a coloured title bar, two columns of black
// text with a few coloured words, a grainy photograph, a gradient panel, a
// grey ramp and a chart of flat bars, laid out in proportion to the page
// so that any size looks like the same page. Deterministic.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/sample_images/synthetic_photo.h"

namespace quarten_samples {

// RGB triples, top row first, width * height * 3 bytes. At 4960 x 7016 it
// is an A4 page at 600 dpi.
inline std::vector<uint8_t> SynthesizePage(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 255);
  auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    p[0] = r, p[1] = g, p[2] = b;
  };
  auto fill = [&](int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) put(x, y, r, g, b);
  };
  const float unit = width / 4960.0f;  // pixels per 600-dpi pixel
  const int margin = static_cast<int>(width * 0.08f);

  // Title bar.
  fill(margin, static_cast<int>(height * 0.05f), width - margin, static_cast<int>(height * 0.08f),
       20, 50, 120);

  // Two text columns: glyphs are 5 x 7 cells of random strokes, words of 2
  // to 9 glyphs, one word in twenty in colour; paragraphs of six lines, the
  // last one short, with a blank line after each.
  const int cell = std::max(1, static_cast<int>(6 * unit));
  const int glyphW = 6 * cell, lineH = 11 * cell;
  const int columnW = (width - 2 * margin - 6 * cell * 4) / 2;
  const int textTop = static_cast<int>(height * 0.11f),
            textBottom = static_cast<int>(height * 0.55f);
  int seed = 1;
  for (int column = 0; column < 2; ++column) {
    const int left = margin + column * (columnW + 24 * cell);
    for (int line = 0; textTop + (line + 1) * lineH <= textBottom; ++line) {
      if (line % 7 == 6) continue;
      const int top = textTop + line * lineH;
      const int right = line % 7 == 5 ? left + columnW * 2 / 5 : left + columnW;
      int x = left;
      while (x + glyphW < right) {
        const int glyphs = 2 + static_cast<int>(PhotoHash(seed, line, 11) * 8);
        const bool coloured = PhotoHash(seed, line, 12) < 1.0f / 20;
        if (x + glyphs * glyphW > right) break;
        for (int g = 0; g < glyphs; ++g, x += glyphW)
          for (int cy = 0; cy < 7; ++cy)
            for (int cx = 0; cx < 5; ++cx)
              if (PhotoHash(seed * 31 + g, cy * 5 + cx, 13) < 0.36f)
                fill(x + cx * cell, top + cy * cell, x + (cx + 1) * cell, top + (cy + 1) * cell,
                     coloured ? 200 : 0, coloured ? 20 : 0, coloured ? 30 : 0);
        x += glyphW;  // the space
        ++seed;
      }
    }
  }

  // A grainy photograph.
  const int photoX = margin, photoY = static_cast<int>(height * 0.58f);
  const int photoW = static_cast<int>(width * 0.52f), photoH = static_cast<int>(height * 0.30f);
  if (photoW > 0 && photoH > 0) {
    std::vector<uint8_t> photo = SynthesizePhoto(photoW, photoH, std::max(0.2f, 3.0f * unit));
    for (int y = 0; y < photoH; ++y)
      for (int x = 0; x < photoW; ++x) {
        const uint8_t* p = &photo[(static_cast<size_t>(y) * photoW + x) * 3];
        float grain = (PhotoHash(x, y, 21) - 0.5f) * 24;
        put(photoX + x, photoY + y, PhotoClamp(p[0] + grain), PhotoClamp(p[1] + grain),
            PhotoClamp(p[2] + grain));
      }
  }

  // A gradient panel beside it and a grey ramp under it.
  const int panelX = photoX + photoW + 20 * cell, panelX1 = width - margin;
  for (int y = photoY; y < photoY + photoH; ++y) {
    float t = static_cast<float>(y - photoY) / std::max(1, photoH);
    for (int x = panelX; x < panelX1; ++x) {
      float s = static_cast<float>(x - panelX) / std::max(1, panelX1 - panelX);
      put(x, y, PhotoClamp(250 - 130 * t), PhotoClamp(150 - 120 * t + 60 * s),
          PhotoClamp(30 + 180 * t));
    }
  }
  const int rampY = photoY + photoH + 10 * cell;
  for (int y = rampY; y < rampY + 8 * cell; ++y)
    for (int x = margin; x < width - margin; ++x) {
      uint8_t v = PhotoClamp(255.0f * (x - margin) / std::max(1, width - 2 * margin));
      put(x, y, v, v, v);
    }

  // A chart of flat bars.
  const uint8_t kBars[][3] = {
      {230, 80, 40}, {40, 150, 70}, {50, 90, 200}, {240, 190, 30}, {120, 60, 160}};
  const int chartTop = static_cast<int>(height * 0.92f),
            chartBottom = static_cast<int>(height * 0.97f);
  const int barW = (width - 2 * margin) / 11;
  for (int i = 0; i < 5; ++i) {
    int barTop = chartBottom - (chartBottom - chartTop) * (i + 2) / 7;
    fill(margin + (2 * i + 1) * barW, barTop, margin + (2 * i + 2) * barW, chartBottom, kBars[i][0],
         kBars[i][1], kBars[i][2]);
  }
  return rgb;
}

}  // namespace quarten_samples
