/*
 * Builds source images for the encoder tests, runs the encoder on them, and reads the resulting
 * streams back through libjpeg as an independent judge. A source carries both the bytes handed to
 * the encoder and the RGB values those bytes stand for, so decoded pixels can be compared with
 * what the encoder could really see. Encoding measures first and then writes into a buffer of the
 * measured size. Both readers share one wrapper that turns libjpeg's fatal errors into a false
 * return by a long jump. The remaining helpers compare pixel arrays and format bytes and test
 * names.
 */
#include "tests/jpeg/jpeg_fixtures.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "jpeg/jpeg_encoder.h"

namespace jpeg_test {

// Rows are padded to whole 32-bit words: 17 pixels of 24 bits are 408 bits, (408 + 31) / 32 = 13
// words, so 52 bytes for 51 of pixels.
uint32_t StrideOf(uint32_t width, int bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

// Takes top-down packed RGB and stores it bottom-up in the requested depth, while seenRgb stays
// top-down and holds the colours left after the conversion.
SourceImage MakeSource(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height,
                       int bitsPerPixel, uint8_t pixelOrder) {
  SourceImage image;
  image.width = width;
  image.height = height;
  image.bitsPerPixel = static_cast<uint16_t>(bitsPerPixel);
  image.pixelOrder = pixelOrder;
  const uint32_t stride = StrideOf(width, bitsPerPixel);
  image.bytes.assign(static_cast<size_t>(stride) * height, 0xA5);  // padding bytes must not matter
  image.seenRgb.resize(static_cast<size_t>(width) * height * 3);
  const bool windows = pixelOrder == 1;
  for (uint32_t y = 0; y < height; ++y) {
    // The top picture row goes last in memory: with height 3, y = 0 lands in stored row 2.
    uint8_t* row = image.bytes.data() + static_cast<size_t>(height - 1 - y) * stride;
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      uint8_t* seen = &image.seenRgb[(static_cast<size_t>(y) * width + x) * 3];
      uint8_t r = p[0], g = p[1], b = p[2];
      switch (bitsPerPixel) {
        case 8:
          // Grey is the green channel alone, not a weighted mix, so the expected value is exact.
          row[x] = g;
          seen[0] = seen[1] = seen[2] = g;
          break;
        case 16: {
          // Five bits survive per channel and the low three come back as zero: 255 becomes 31 and
          // is expected as 248.
          uint16_t r5 = r >> 3, g5 = g >> 3, b5 = b >> 3;
          uint16_t w = windows ? (b5 | g5 << 5 | r5 << 10) : (r5 | g5 << 5 | b5 << 10);
          row[x * 2] = static_cast<uint8_t>(w);
          row[x * 2 + 1] = static_cast<uint8_t>(w >> 8 | 0x80);  // bit 15 is ignored
          seen[0] = static_cast<uint8_t>(r5 << 3), seen[1] = static_cast<uint8_t>(g5 << 3),
          seen[2] = static_cast<uint8_t>(b5 << 3);
          break;
        }
        default: {
          int bytes = bitsPerPixel / 8;
          uint8_t* q = row + x * bytes;
          q[0] = windows ? b : r, q[1] = g, q[2] = windows ? r : b;
          // The fourth byte is left out of seenRgb, so an encoder that mixed it into a colour
          // would miss the expected pixels.
          if (bytes == 4) q[3] = 0x5A;
          seen[0] = r, seen[1] = g, seen[2] = b;
        }
      }
    }
  }
  return image;
}

SourceImage FlatSource(uint32_t width, uint32_t height, int bitsPerPixel, uint8_t pixelOrder,
                       uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
  return MakeSource(rgb, width, height, bitsPerPixel, pixelOrder);
}

// The output fields stay zero, which suits the measuring pass; EncodeWithCore sets the output slot
// before the second pass.
Jpeg_Params ParamsFor(const SourceImage& image, uint8_t quality, uint8_t sampling) {
  Jpeg_Params p{};
  p.sourcePixels = 1;  // a non-zero slot, as a caller would store a handle
  p.sourceSize = static_cast<uint32_t>(image.bytes.size());
  p.width = image.width;
  p.height = image.height;
  p.rowStride = StrideOf(image.width, image.bitsPerPixel);
  p.bitsPerPixel = image.bitsPerPixel;
  p.quality = quality;
  p.sampling = sampling;
  p.pixelOrder = image.pixelOrder;
  return p;
}

Encoded EncodeWithCore(const SourceImage& image, uint8_t quality, uint8_t sampling) {
  Encoded e;
  Jpeg_Params p = ParamsFor(image, quality, sampling);
  Jpeg_LiveBuffers live{image.bytes.data(), nullptr};
  e.measureResult = Jpeg_Encode(&p, Jpeg_ModeMeasure, &live);
  // Any of the low 16 bits counts as failure, and the upper bits are ignored. The early return
  // leaves the stream empty, with the result code kept for the caller.
  if (e.measureResult & 0xFFFF) return e;
  e.measured = p.outputSize;
  std::vector<uint8_t> out(p.outputSize);
  live.output = out.data();
  // Another non-zero slot; the real address travels in live.output.
  p.outputBuffer = 2;
  e.encodeResult = Jpeg_Encode(&p, Jpeg_ModeEncode, &live);
  if (e.encodeResult & 0xFFFF) return e;
  out.resize(p.outputSize);
  e.stream = std::move(out);
  return e;
}

namespace {

// The manager must stay the first member, since PeerErrorExit casts the library's pointer to it
// back to the whole structure.
struct PeerError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler does not return. The text is formatted before the jump, while
// the error's details are still at hand.
void PeerErrorExit(j_common_ptr cinfo) {
  PeerError* err = reinterpret_cast<PeerError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  longjmp(err->jump, 1);
}

// Keeps warnings off stderr; the library still counts them in num_warnings.
void PeerQuietMessage(j_common_ptr) {}

// Runs the decompressor with errors turned into a return; `body` does the
// work between header and finish and must not own anything that needs a
// destructor across the jump.
template <typename Body>
bool WithDecompressor(const std::vector<uint8_t>& stream, std::string* error, int* warnings,
                      Body body) {
  jpeg_decompress_struct cinfo;
  PeerError err;
  // A failure during creation also ends in jpeg_destroy_decompress, which needs a null memory
  // manager to know there is nothing to release.
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = PeerErrorExit;
  err.mgr.output_message = PeerQuietMessage;
  err.message[0] = 0;
  // Armed before the first library call that can fail. On this path the caller's warning count is
  // left as it was.
  if (setjmp(err.jump)) {
    *error = err.message;
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
  jpeg_read_header(&cinfo, TRUE);
  body(cinfo);
  *warnings = static_cast<int>(err.mgr.num_warnings);
  // Reached after the body has finished; a body that fails leaves through the setjmp branch, which
  // destroys the decompressor itself.
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

Decoded DecodeWithPeer(const std::vector<uint8_t>& stream, bool asRgb) {
  Decoded d;
  // Storage outside the jump's reach.
  std::vector<uint8_t>* pixels = &d.pixels;
  d.ok = WithDecompressor(stream, &d.error, &d.warnings, [&](jpeg_decompress_struct& cinfo) {
    // For a YCbCr stream, grayscale output is the Y plane alone, without any colour conversion.
    cinfo.out_color_space = asRgb ? JCS_RGB : JCS_GRAYSCALE;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    d.width = cinfo.output_width;
    d.height = cinfo.output_height;
    // This counts the components in the stream, not the bytes per pixel: a colour stream decoded
    // to grey gives 3 here but one byte per pixel.
    d.components = cinfo.num_components;
    size_t rowBytes = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
    pixels->resize(rowBytes * cinfo.output_height);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the next
    // row's place.
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels->data() + rowBytes * cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
  });
  return d;
}

// Returns the quantized values as stored, before any inverse transform, so encoder output can be
// checked without decoder rounding.
Coefficients ReadCoefficientsWithPeer(const std::vector<uint8_t>& stream) {
  Coefficients c;
  std::string error;
  int warnings = 0;
  Coefficients* out = &c;
  bool ok = WithDecompressor(stream, &error, &warnings, [&](jpeg_decompress_struct& cinfo) {
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
    for (int ci = 0; ci < cinfo.num_components; ++ci) {
      jpeg_component_info* comp = &cinfo.comp_info[ci];
      // Blocks that only fill up an MCU are not counted: a luminance plane 17 pixels wide has 3
      // blocks here, even where 2 x 2 sampling codes 4.
      int wide = static_cast<int>(comp->width_in_blocks),
          high = static_cast<int>(comp->height_in_blocks);
      out->blocksWide.push_back(wide);
      out->blocksHigh.push_back(high);
      std::vector<int16_t> values;
      values.reserve(static_cast<size_t>(wide) * high * 64);
      for (int by = 0; by < high; ++by) {
        JBLOCKARRAY rows =
            (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), arrays[ci],
                                             static_cast<JDIMENSION>(by), 1, FALSE);
        for (int bx = 0; bx < wide; ++bx)
          for (int k = 0; k < 64; ++k) values.push_back(rows[0][bx][k]);
      }
      out->blocks.push_back(std::move(values));
      std::vector<uint16_t> q(64);
      // libjpeg keeps both the steps and the coefficients in natural order, not zig-zag, so index
      // k means the same frequency in each.
      for (int k = 0; k < 64; ++k) q[k] = comp->quant_table->quantval[k];
      out->quantTables.push_back(std::move(q));
    }
    jpeg_finish_decompress(&cinfo);
  });
  // Damaged data often raises only a warning while libjpeg carries on with made-up values, so a
  // warning fails the read too.
  c.ok = ok && warnings == 0;
  return c;
}

// Sizes that differ, or empty input, give 0, the value of a very bad match. Equal images give 99
// in place of an infinite ratio; a difference of 1 in every byte gives about 48.1 dB.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  double mse = sum / a.size();
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// 256 is more than two bytes can differ by, so a size mismatch exceeds any real tolerance.
int MaxAbsDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return 256;
  int m = 0;
  for (size_t i = 0; i < a.size(); ++i) m = std::max(m, std::abs(static_cast<int>(a[i]) - b[i]));
  return m;
}

std::string Hex(const uint8_t* bytes, size_t count) {
  std::string s;
  // Room for a space, two digits and the terminator.
  char buf[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
    s += buf;
  }
  return s;
}

std::string KernelFormName(const testing::TestParamInfo<Jpeg_KernelLevel>& info) {
  return info.param == Jpeg_KernelPortable ? "portable"
         : info.param == Jpeg_KernelSse2   ? "sse2"
                                           : "avx2";
}

}  // namespace jpeg_test
