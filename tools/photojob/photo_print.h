// A full-page photograph printed through the driver as an application
// prints it: a printer DC with the document's settings, one StretchBlt of a
// bottom-up 24-bit DIB over the page's printable area per page. For the
// photo-page tool and the print-path benchmark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

// The photograph's size: a page's printable area at 600 dpi.
#define PHOTO_PAGE_WIDTH 4488
#define PHOTO_PAGE_HEIGHT 6300

// A bottom-up 24-bit DIB (blue, green, red; rows padded to four bytes) of
// the procedural photograph; `stride` gets the row size. The pixels are
// not cleared when the bitmap is made: each row, with its padding, is
// written once, which spares a pass over the whole bitmap, the first touch
// of every page of it.
struct Photo_Bitmap {
  LONG width = 0, height = 0, stride = 0;
  std::unique_ptr<uint8_t[]> bits;
  size_t bytes = 0;  // stride x height
};
Photo_Bitmap Photo_MakeBitmap(LONG width, LONG height);

// The photograph's pixels as red, green, blue triples, top row first.
std::vector<uint8_t> Photo_TopDownRgb(const Photo_Bitmap& bitmap);
// The DIB of a file of such pixels (exactly width x height triples), read a
// row at a time; false when the file is not that.
bool Photo_ReadTopDownRgb(const std::string& path, LONG width, LONG height, Photo_Bitmap* bitmap);

// Which settings the document prints with: the printer's own, or those
// with JPEG for every image.
enum class Photo_Compression { kPrinterDefault, kJpeg };

// Prints `pages` pages of the photograph on the printer, as one document.
// The job id, or 0 with the reason in `error`.
DWORD Photo_Print(const std::string& printer, const Photo_Bitmap& bitmap, int pages,
                  Photo_Compression compression, std::string* error);
