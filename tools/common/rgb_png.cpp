/*
 * Converts between PNG bytes and packed RGB rows through libpng's simplified API, holding whole
 * files in memory. Reading loads the file, then decodes it under a pixel limit. Writing checks the
 * picture, encodes it and only then touches the output file.
 */
#include "tools/common/rgb_png.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "tools/common/input_file.h"
#include "tools/common/output_file.h"

Tool_Picture Tool_Picture::White(uint32_t width, uint32_t height) {
  Tool_Picture picture;
  picture.width = width;
  picture.height = height;
  // Widening the first factor keeps the product out of 32-bit arithmetic; 2 x 3 pixels take 18
  // bytes.
  picture.rgb.assign(size_t(width) * height * 3, 0xFF);
  return picture;
}

bool Tool_DecodePng(const void* data, size_t size, Tool_Picture* picture, std::string& error,
                    uint64_t maxPixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    error = std::string("not a PNG picture: ") + image.message;
    return false;
  }
  // Only the header has been read here, so an oversized picture is refused before its pixels are
  // allocated.
  if (image.width == 0 || image.height == 0 || uint64_t(image.width) * image.height > maxPixels) {
    png_image_free(&image);
    error = "the picture's size is out of range";
    return false;
  }
  // Must precede PNG_IMAGE_SIZE, which takes the bytes per pixel from the format.
  image.format = PNG_FORMAT_RGB;
  // Decoding into a local leaves the caller's picture unchanged on failure.
  Tool_Picture out;
  out.width = image.width;
  out.height = image.height;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  const png_color white{0xFF, 0xFF, 0xFF};
  // Row stride 0 means tightly packed rows, as At() expects.
  if (!png_image_finish_read(&image, &white, out.rgb.data(), 0, nullptr)) {
    error = std::string("the PNG picture does not decode: ") + image.message;
    png_image_free(&image);
    return false;
  }
  *picture = std::move(out);
  return true;
}

bool Tool_ReadPng(const std::string& path, Tool_Picture* picture, std::string& error) {
  std::string bytes, reason;
  if (!Tool_ReadInputFile(path, 0x7FFFFFFFu, bytes, reason)) {
    error = path + ": " + reason;
    return false;
  }
  if (!Tool_DecodePng(bytes.data(), bytes.size(), picture, reason)) {
    error = path + ": " + reason;
    return false;
  }
  return true;
}

bool Tool_WritePng(const std::string& path, const Tool_Picture& picture, std::string& error) {
  // libpng gets no buffer length, so it would read past the end of a short one.
  if (picture.width == 0 || picture.height == 0 ||
      picture.rgb.size() != size_t(picture.width) * picture.height * 3) {
    error = path + ": an empty or inconsistent picture";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // This pass only measures the encoded size; the next one fills the buffer.
  if (!png_image_write_get_memory_size(image, size, 0, picture.rgb.data(), 0, nullptr)) {
    error = path + ": " + image.message;
    return false;
  }
  std::vector<uint8_t> encoded(size);
  if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, picture.rgb.data(), 0,
                                 nullptr)) {
    error = path + ": " + image.message;
    return false;
  }
  return Tool_WriteOutputFile(path, encoded.data(), size, Tool_Existing::kReplace, error);
}

std::string Tool_PageFileName(int page) {
  char name[32];
  // Three digits are a minimum: 7 gives page-007.png, 1000 gives page-1000.png.
  std::snprintf(name, sizeof name, "page-%03d.png", page);
  return name;
}
