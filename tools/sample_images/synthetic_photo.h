// A procedural stand-in for a photograph: sky with a sun, rolling hills and
// textured ground, built from smooth multi-scale noise so that it has the
// mix of flat areas, gradients, soft edges and fine texture of a real scene.
// Deterministic, so every run encodes the same pixels.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace quarten_samples {

inline float PhotoHash(int x, int y, int salt) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

// Smooth value noise in [0, 1) at the given cell size.
inline float PhotoNoise(float x, float y, float cell, int salt) {
  float fx = x / cell, fy = y / cell;
  int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  float tx = fx - ix, ty = fy - iy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = PhotoHash(ix, iy, salt), b = PhotoHash(ix + 1, iy, salt);
  float c = PhotoHash(ix, iy + 1, salt), d = PhotoHash(ix + 1, iy + 1, salt);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

inline uint8_t PhotoClamp(float v) {
  return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v + 0.5f));
}

// RGB triples, top row first, width * height * 3 bytes. `scale` sets the
// size of the scene's features in pixels per unit (1 for a small test image
// up to tens for a page-sized one).
inline std::vector<uint8_t> SynthesizePhoto(int width, int height, float scale = 1.0f) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  const float sunX = width * 0.7f, sunY = height * 0.18f,
              sunR = 0.08f * (width < height ? width : height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float fy = static_cast<float>(y) / height;
      float horizon =
          0.45f + 0.06f * std::sin(x / (40.0f * scale)) + 0.05f * PhotoNoise(x, 0, 90 * scale, 7);
      float r, g, b;
      if (fy < horizon) {
        // Sky: a vertical gradient, soft clouds and the sun's halo.
        float t = fy / horizon;
        r = 70 + 110 * t, g = 120 + 90 * t, b = 210 + 30 * t;
        float cloud =
            PhotoNoise(x, y, 60 * scale, 1) * 0.6f + PhotoNoise(x, y, 20 * scale, 2) * 0.4f;
        cloud = cloud > 0.55f ? (cloud - 0.55f) * 2.2f : 0;
        r += (245 - r) * cloud, g += (245 - g) * cloud, b += (250 - b) * cloud;
        float dx = x - sunX, dy = y - sunY;
        float d = std::sqrt(dx * dx + dy * dy) / sunR;
        float halo = d < 1 ? 1 : std::exp(-(d - 1) * 1.5f);
        r += (255 - r) * halo, g += (240 - g) * halo * 0.95f, b += (200 - b) * halo * 0.7f;
      } else {
        // Ground: green-brown fields with texture at several scales.
        float n = PhotoNoise(x, y, 50 * scale, 3) * 0.5f + PhotoNoise(x, y, 12 * scale, 4) * 0.3f +
                  PhotoNoise(x, y, 3 * scale, 5) * 0.2f;
        float field = PhotoNoise(x, y, 150 * scale, 6);
        float shade = 0.6f + 0.5f * (fy - horizon);
        r = (60 + 90 * field + 50 * n) * shade;
        g = (90 + 60 * (1 - field) + 60 * n) * shade;
        b = (30 + 30 * n) * shade;
      }
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = PhotoClamp(r), p[1] = PhotoClamp(g), p[2] = PhotoClamp(b);
    }
  }
  return rgb;
}

}  // namespace quarten_samples
