/*
 * Builds a bottom-up 24-bit DIB, from synthesized pixels or from a raw file of triples, and prints
 * it scaled to the printable area as a document of one or more pages. Both sources go through an
 * unwritten bitmap that is then filled row by row, top row first. Printing reads the printer's
 * stored settings, opens a DC with them, and borrows the bitmap's pixels until the last page is
 * drawn. After the document has started, a failed page leads to an abort instead of a normal end,
 * and the DC is deleted on every path.
 */
#include "tools/photojob/photo_print.h"

#include <cstring>
#include <fstream>
#include <memory>

#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "platform/gdi_session.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_spool.h"
#include "tools/common/error_text.h"
#include "tools/common/printer_setup.h"
#include "tools/sample_images/synthetic_photo.h"

namespace {

// A bitmap whose rows are all still to be written (PutRow).
Photo_Bitmap UnwrittenBitmap(LONG width, LONG height) {
  Photo_Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  // Rounds the row up to a multiple of four: width 5 needs 15 bytes and gets 16, while width 4488
  // needs 13464 and gets no padding.
  bitmap.stride = (width * 3 + 3) & ~3;
  bitmap.bytes = static_cast<size_t>(bitmap.stride) * height;
  // The bytes start out indeterminate, so every row must pass through PutRow before anything reads
  // the bitmap.
  bitmap.bits = std::make_unique_for_overwrite<uint8_t[]>(bitmap.bytes);
  return bitmap;
}

// Row y (from the top) of red, green, blue triples into the DIB, and the
// row's padding as zeros.
void PutRow(Photo_Bitmap* bitmap, LONG y, const uint8_t* from) {
  // Flips the order: y = 0 lands in the last stored row, y = height - 1 at the start of the
  // buffer.
  uint8_t* row = &bitmap->bits[static_cast<size_t>(bitmap->height - 1 - y) * bitmap->stride];
  for (LONG x = 0; x < bitmap->width; ++x) {
    row[3 * x] = from[3 * x + 2];
    row[3 * x + 1] = from[3 * x + 1];
    row[3 * x + 2] = from[3 * x];
  }
  std::memset(row + 3 * bitmap->width, 0, static_cast<size_t>(bitmap->stride - 3 * bitmap->width));
}

}  // namespace

Photo_Bitmap Photo_MakeBitmap(LONG width, LONG height) {
  Photo_Bitmap bitmap = UnwrittenBitmap(width, height);
  const std::vector<uint8_t> rgb = quarten_samples::SynthesizePhoto(width, height, 2.0f);
  for (LONG y = 0; y < height; ++y) PutRow(&bitmap, y, &rgb[static_cast<size_t>(y) * width * 3]);
  return bitmap;
}

bool Photo_ReadTopDownRgb(const std::string& path, LONG width, LONG height, Photo_Bitmap* bitmap) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  *bitmap = UnwrittenBitmap(width, height);
  std::vector<char> row(static_cast<size_t>(width) * 3);
  for (LONG y = 0; y < height; ++y) {
    // A short file fails here with the caller's bitmap already replaced and its remaining rows
    // unwritten, so its pixels must not be used after false.
    if (!file.read(row.data(), static_cast<std::streamsize>(row.size()))) return false;
    PutRow(bitmap, y, reinterpret_cast<const uint8_t*>(row.data()));
  }
  // Even one byte beyond the last row makes the result false.
  return file.peek() == std::char_traits<char>::eof();
}

// Undoes PutRow's flip and channel swap, and drops the padding.
std::vector<uint8_t> Photo_TopDownRgb(const Photo_Bitmap& bitmap) {
  std::vector<uint8_t> rgb(static_cast<size_t>(bitmap.width) * bitmap.height * 3);
  for (LONG y = 0; y < bitmap.height; ++y) {
    const uint8_t* row = &bitmap.bits[static_cast<size_t>(bitmap.height - 1 - y) * bitmap.stride];
    uint8_t* to = &rgb[static_cast<size_t>(y) * bitmap.width * 3];
    for (LONG x = 0; x < bitmap.width; ++x) {
      to[3 * x] = row[3 * x + 2];
      to[3 * x + 1] = row[3 * x + 1];
      to[3 * x + 2] = row[3 * x];
    }
  }
  return rgb;
}

namespace {

// The printer's settings, edited for the compression asked for; null when
// the printer has no settings of this driver's size.
std::unique_ptr<DMode_DriverDevMode> DocumentSettings(const std::u16string& name,
                                                      Photo_Compression compression) {
  std::unique_ptr<DMode_DriverDevMode> devmode = Tool_StoredSettings(name);
  if (!devmode) return nullptr;
  if (compression == Photo_Compression::kJpeg) {
    devmode->oemPrivate.nCompressMode = 5;  // JPEG for every image
    // Must follow the edit, so that the stored checksum matches the changed settings.
    DMode_StoreChecksum(&devmode->oemPrivate);
  }
  return devmode;
}

}  // namespace

DWORD Photo_Print(const std::string& printerName, const Photo_Bitmap& bitmap, int pages,
                  Photo_Compression compression, std::string* error) {
  const std::u16string name = Tool_Wide(printerName);
  const std::unique_ptr<DMode_DriverDevMode> settings = DocumentSettings(name, compression);
  if (settings == nullptr) {
    *error = "the printer has no settings of this driver";
    return 0;
  }
  HDC app = CreateDCW(nullptr, name.c_str(), nullptr, &settings->dmPublic);
  HDC dc = app ? Gdi_GetPrintSession(app) : nullptr;
  if (dc == nullptr) {
    *error = "the driver refused the printer: " + Tool_ErrorText(GetLastError());
    // The DC exists here if only the session lookup failed. The error text is built first because
    // DeleteDC may change the last error.
    if (app) DeleteDC(app);
    return 0;
  }
  DOCINFOW doc{static_cast<int>(sizeof(DOCINFOW)), u"Photograph", nullptr, nullptr, 0};
  const int started = StartDocW(app, &doc);
  if (started <= 0) {
    *error = "cannot start the document: " + Tool_ErrorText(GetLastError());
    DeleteDC(app);
    return 0;
  }
  // Points at the top row, stored last, with a negative stride that steps back through memory. At
  // 4488 x 6300 that is offset 6299 * 13464 = 84809736.
  const Gdi_Image image{BMF_24BPP,
                        bitmap.width,
                        bitmap.height,
                        -bitmap.stride,
                        bitmap.bits.get() + static_cast<size_t>(bitmap.height - 1) * bitmap.stride,
                        nullptr,
                        0};
  bool printed = true;
  for (int page = 0; page < pages && printed; ++page) {
    if (StartPage(app) <= 0) {
      printed = false;
      break;
    }
    GDIINFO caps{};
    Gdi_GetDeviceInfo(dc, &caps, nullptr);
    const RECTL target{0, 0, static_cast<LONG>(caps.ulHorzRes), static_cast<LONG>(caps.ulVertRes)};
    // A failed blit skips EndPage and ends the loop.
    printed = Gdi_StretchBlt(dc, &target, &image, nullptr, 4 /* HALFTONE */) && EndPage(app) > 0;
  }
  const BOOL ended = printed ? EndDoc(app) > 0 : AbortDoc(app) > 0;
  // Saved before DeleteDC can overwrite it.
  const DWORD endError = GetLastError();
  DeleteDC(app);
  if (!printed || !ended) {
    *error = printed ? "the driver lost output (" + Tool_ErrorText(endError) + ")"
                     : std::string("a page failed");
    return 0;
  }
  // StartDocW's positive result is the job id.
  return static_cast<DWORD>(started);
}
