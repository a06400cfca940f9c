// Pictures of 8-bit RGB pixels and their PNG files: the main job's page
// pictures and the page comparison read and write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Tool_Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // rows top-down, three bytes (R, G, B) a pixel

  // An all-white picture.
  static Tool_Picture White(uint32_t width, uint32_t height);
  const uint8_t* At(uint32_t x, uint32_t y) const {
    return rgb.data() + (size_t(y) * width + x) * 3;
  }
  uint8_t* At(uint32_t x, uint32_t y) { return rgb.data() + (size_t(y) * width + x) * 3; }
};

// A PNG file's bytes as a picture (any PNG colour type, converted to RGB;
// alpha is composed on white); false with the reason for bytes that are not
// a PNG picture or one of more than `maxPixels` pixels.
bool Tool_DecodePng(const void* data, size_t size, Tool_Picture* picture, std::string& error,
                    uint64_t maxPixels = uint64_t{1} << 28);
bool Tool_ReadPng(const std::string& path, Tool_Picture* picture, std::string& error);
// The file name of a page's picture: page-001.png for the first.
std::string Tool_PageFileName(int page);

// Writes the picture whole or not at all (an existing file is replaced).
bool Tool_WritePng(const std::string& path, const Tool_Picture& picture, std::string& error);
