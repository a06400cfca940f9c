// The image writer (see images.h).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/devmode_records.h"
#include "common/module_path.h"
#include "platform/win_base.h"
#include "render/device/gstate_cache.h"
#include "render/device/image_ops.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/device/row_compression.h"
#include "render/draw/core_interface.h"
#include "render/draw/draw_entries.h"
#include "render/draw/images.h"

namespace {

constexpr BYTE kGreySpace = 1;
constexpr BYTE kRgbSpace = 2;

OEMDEV* Settings(Rdr_Pdev* pdev) {
  return &Rdr_GetSettings(pdev)->DevMode.oemPrivate;
}

bool Monochrome(Rdr_Pdev* pdev) {
  return Settings(pdev)->nColorMode == 1;
}

// Delta-row data is read only above protocol class 2.0.
bool AboveClass20() {
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  return config == nullptr || config->PDLTypeMajor > 2 || config->PDLTypeMinor > 0;
}

DWORD FallbackMethod() {
  return AboveClass20() ? XL_COMPRESS_DELTA_ROW : XL_COMPRESS_RLE;
}

// Whether an image's ink goes into the printed-area list.
bool AreaListWanted(Rdr_Pdev* pdev) {
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  const OEMDEV& s = settings->DevMode.oemPrivate;
  return settings->DevSettings.OptionBlock.nEMFSpool == 0 && s.bCreateForm == 0 &&
         s.nOverlay_Switch_op != 1 && s.bChkBlankRatio != 0;
}

bool InkTestWanted(Rdr_Pdev* pdev) {
  return Settings(pdev)->bStopBlankPaper != 0 && (pdev->dwInkMask & RDR_INK_IMAGE) == 0;
}

bool Intersect(RECTL* out, const RECTL& a, const RECTL& b) {
  out->left = std::max(a.left, b.left);
  out->top = std::max(a.top, b.top);
  out->right = std::min(a.right, b.right);
  out->bottom = std::min(a.bottom, b.bottom);
  return out->left < out->right && out->top < out->bottom;
}

// The printed area of an image with ink: the destination cut to the clip.
void AddPrintedArea(Rdr_Pdev* pdev, CLIPOBJ* clip, const RECTL* destination) {
  RECTL rect;
  if (destination != nullptr && clip != nullptr) {
    if (!Intersect(&rect, *destination, clip->rclBounds)) return;
  } else if (destination != nullptr) {
    rect = *destination;
  } else if (clip != nullptr) {
    rect = clip->rclBounds;
  } else {
    return;
  }
  Draw_Core().AddRectToList(pdev, &rect);
}

bool HasTable(const XLATEOBJ* xlate) {
  return xlate != nullptr && ((xlate->flXlate & XO_TABLE) != 0 || xlate->pulXlate != nullptr);
}

// The palette of an indexed image: grey levels in a monochrome job (one
// byte an entry), else three components an entry.
std::vector<BYTE> Palette(Rdr_Pdev* pdev, const XLATEOBJ* xlate, ULONG bits) {
  const ULONG entries = 1u << bits;
  const bool mono = Monochrome(pdev);
  const OEMDEV& s = *Settings(pdev);
  const bool printBlack = s.bPrintBlack != 0 && s.nPrintBlack == 1 && pdev->dwHostDrawing == 0;
  std::vector<BYTE> palette;
  palette.reserve(entries * (mono ? 1 : 3));
  for (ULONG i = 0; i < entries; ++i) {
    ULONG color;
    if (xlate == nullptr)
      color = mono ? i : i * 0x010101u;
    else
      color = xlate->pulXlate != nullptr && i < xlate->cEntries ? xlate->pulXlate[i] : 0xFFFFFFu;
    if (mono) {
      BYTE level = xlate == nullptr
                       ? static_cast<BYTE>(i)
                       : Rdr_RgbToGray(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
      if (xlate == nullptr && printBlack) level = Rdr_RgbToGray(i & 0xFF, i & 0xFF, i & 0xFF);
      if (printBlack && level != 255) level = 0;
      palette.push_back(level);
    } else {
      palette.push_back(static_cast<BYTE>(color));
      palette.push_back(static_cast<BYTE>(color >> 8));
      palette.push_back(static_cast<BYTE>(color >> 16));
    }
  }
  return palette;
}

// Rows gathered into ReadImage blocks of one compression mode.
class BlockWriter {
 public:
  BlockWriter(Rdr_Pdev* pdev, DWORD rowsPerBlock) : pdev_(pdev), rowsPerBlock_(rowsPerBlock) {}

  bool Add(const BYTE* data, DWORD length, BYTE mode, DWORD line) {
    if (rows_ > 0 && (rows_ == rowsPerBlock_ || mode != mode_)) {
      if (!Flush()) return false;
    }
    if (rows_ == 0) start_ = line;
    mode_ = mode;
    block_.insert(block_.end(), data, data + length);
    ++rows_;
    return true;
  }

  bool Flush() {
    if (rows_ == 0) return true;
    const BOOL ok = Xl_ReadImageBlock(pdev_, block_.data(), start_, rows_,
                                      static_cast<DWORD>(block_.size()), mode_);
    block_.clear();
    rows_ = 0;
    return ok != FALSE;
  }

 private:
  Rdr_Pdev* pdev_;
  DWORD rowsPerBlock_;
  DWORD rows_ = 0;
  DWORD start_ = 0;
  BYTE mode_ = XL_COMPRESS_NONE;
  std::vector<BYTE> block_;
};

// Delta-row rows gathered into ReadImage blocks. A block whose coded rows
// are not shorter than its rows as they are goes out plain (CompressMode
// 0), so that an image's data is never larger than its pixels and the
// block heads; the rows are kept as they are and coded when the block is
// complete (Xl_DeltaRowBlock), which spares most of the coding of a block
// that cannot shrink (a grainy photograph's). What the printer keeps as
// reference row over a plain block is not relied on: the first row of the
// next coded block replaces every byte.
class DeltaBlockWriter {
 public:
  DeltaBlockWriter(Rdr_Pdev* pdev, DWORD stride, DWORD rowsPerBlock)
      : pdev_(pdev),
        stride_(stride),
        rowsPerBlock_(rowsPerBlock),
        coded_(new (std::nothrow) BYTE[Xl_DeltaRowBlockBound(rowsPerBlock, stride)]),
        plain_(new (std::nothrow) BYTE[static_cast<size_t>(stride) * rowsPerBlock]),
        reference_(new (std::nothrow) BYTE[stride]) {}

  bool Ready() const { return coded_ != nullptr && plain_ != nullptr && reference_ != nullptr; }

  bool Add(const BYTE* row, DWORD line) {
    if (rows_ == rowsPerBlock_ && !Flush()) return false;
    if (rows_ == 0) start_ = line;
    std::memcpy(plain_.get() + static_cast<size_t>(rows_) * stride_, row, stride_);
    ++rows_;
    return true;
  }

  bool Flush() {
    if (rows_ == 0) return true;
    const size_t plainLength = static_cast<size_t>(rows_) * stride_;
    const DWORD codedLength =
        Xl_DeltaRowBlock(plain_.get(), rows_, referenced_ ? reference_.get() : nullptr,
                         coded_.get(), static_cast<LONG>(stride_));
    const bool plain = codedLength == 0;
    const BOOL ok = plain ? Xl_ReadImageBlock(pdev_, plain_.get(), start_, rows_,
                                              static_cast<DWORD>(plainLength), XL_COMPRESS_NONE)
                          : Xl_ReadImageBlock(pdev_, coded_.get(), start_, rows_, codedLength,
                                              XL_COMPRESS_DELTA_ROW);
    std::memcpy(reference_.get(), plain_.get() + plainLength - stride_, stride_);
    referenced_ = !plain;
    rows_ = 0;
    return ok != FALSE;
  }

 private:
  Rdr_Pdev* pdev_;
  DWORD stride_;
  DWORD rowsPerBlock_;
  std::unique_ptr<BYTE[]> coded_, plain_, reference_;
  DWORD rows_ = 0;
  DWORD start_ = 0;
  bool referenced_ = false;  // the first row of an image has no reference row
};

}  // namespace

int Draw_WriteImage(Rdr_Pdev* pdev, CLIPOBJ* clip, SURFOBJ* source, LONG width, LONG height,
                    const POINTL* sourceOrigin, const RECTL* destination, XLATEOBJ* xlate,
                    int noJpeg, int noProbe) {
  if (pdev == nullptr || source == nullptr || destination == nullptr) return 0;
  const ULONG bits = Rdr_FormatBits(source->iBitmapFormat);
  if (bits == 0) return 0;

  // 1. The area, cut to the source.
  LONG x = sourceOrigin != nullptr ? sourceOrigin->x : 0;
  LONG y = sourceOrigin != nullptr ? sourceOrigin->y : 0;
  if (x < 0) width += x, x = 0;
  if (y < 0) height += y, y = 0;
  width = std::min(width, source->sizlBitmap.cx - x);
  height = std::min(height, source->sizlBitmap.cy - y);
  if (width <= 0 || height <= 0 || source->pvScan0 == nullptr) return 1;

  // 2. The method.
  Rdr_CompressionChoice choice{};
  Rdr_ChooseCompression(pdev, width, height, &choice);
  DWORD method = choice.dwMethod;
  const bool jpegAlways = Settings(pdev)->nCompressMode == RDR_COMPRESS_MODE_JPEG_ALWAYS;
  if (!jpegAlways && noJpeg) method = FallbackMethod();

  // 3. Format and row layout.
  int layout = Draw_GetRowLayout(xlate, bits, noProbe);
  if ((static_cast<ULONG>(x) * bits) % 8 != 0) layout |= DRAW_LAYOUT_SHIFT;
  const bool packed = bits <= 8;
  const ULONG outBits = packed ? bits : 24;
  const DWORD format = packed ? source->iBitmapFormat : RDR_BMF_24BPP;
  BYTE mapping = XL_DIRECT_PIXEL;

  // 4. Where the image goes.
  // A clip that holds the whole destination (the printable page, say) does
  // not move the image: only one that cuts into it does.
  POINTL at = {destination->left, destination->top};
  const auto inside = [](const RECTL& inner, const RECTL& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
  };
  if (clip != nullptr && !inside(clip->rclBounds, *destination) &&
      !inside(*destination, clip->rclBounds))
    at = {clip->rclBounds.left, clip->rclBounds.top};
  const Rdr_Sink out = Rdr_OutputOf(pdev);

  // 5./6. Colour space; JPEG for deep sources.
  std::vector<BYTE> palette;
  BYTE space = Monochrome(pdev) ? kGreySpace : kRgbSpace;
  if (packed) {
    if (HasTable(xlate) || xlate == nullptr) {
      mapping = XL_INDEXED_PIXEL;
      palette = Palette(pdev, xlate, bits);
    }
    Xl_SetColorSpace(pdev, space, palette.empty() ? nullptr : palette.data(),
                     static_cast<WORD>(palette.size()));
    if (method == XL_COMPRESS_JPEG) method = FallbackMethod();
  } else {
    space = kRgbSpace;
    Xl_SetColorSpace(pdev, space, nullptr, 0);
    if (method == XL_COMPRESS_JPEG && (jpegAlways || source->lDelta < 0)) {
      Xl_SetCursor(out, at.x, at.y);
      if (Draw_JpegCompressImage(pdev, source, x, y, width, height, bits, RDR_BMF_24BPP,
                                 XL_DIRECT_PIXEL, destination, layout, choice.byJpegQuality,
                                 choice.byJpegSampling, clip))
        return 1;
    }
    if (method == XL_COMPRESS_JPEG) method = FallbackMethod();
  }

  // 8. The image head.
  Xl_SetCursor(out, at.x, at.y);
  if (!Xl_BeginImage(pdev, static_cast<DWORD>(width), static_cast<DWORD>(height), format, mapping,
                     destination))
    return 0;

  // 9. Row sizes and buffers.
  const DWORD stride = ((static_cast<DWORD>(width) * outBits + 31) / 32) * 4;
  const DWORD packedLength = (static_cast<DWORD>(width) * outBits + 7) / 8;
  const DWORD rowsPerBlock = stride > 32766 ? 1 : std::max<DWORD>(1, (65532 / stride) / 2);
  std::vector<BYTE> row(stride + 1), compressed;
  if (method == XL_COMPRESS_RLE) compressed.resize(Xl_RunLengthBound(stride));
  BlockWriter blocks(pdev, rowsPerBlock);
  DeltaBlockWriter deltaBlocks(pdev, stride, method == XL_COMPRESS_DELTA_ROW ? rowsPerBlock : 0);
  if (method == XL_COMPRESS_DELTA_ROW && !deltaBlocks.Ready()) return 0;

  const bool inkTest = InkTestWanted(pdev);
  const bool areaTest = AreaListWanted(pdev);
  bool pageInk = !inkTest, areaInk = false;
  const int shift = static_cast<int>((static_cast<ULONG>(x) * bits) % 8);
  const size_t firstByte = static_cast<size_t>(x) * bits / 8;
  const size_t sourceRowBytes =
      (static_cast<size_t>(source->sizlBitmap.cx) * bits + 7) / 8 - firstByte;

  // 10. The rows, top first.
  for (LONG r = 0; r < height; ++r) {
    const BYTE* in = static_cast<const BYTE*>(source->pvScan0) +
                     static_cast<ptrdiff_t>(y + r) * source->lDelta + firstByte;
    std::fill(row.begin(), row.end(), 0);
    if (packed) {
      if (layout & DRAW_LAYOUT_SHIFT) {
        // Copy what the shift reads, no further than the source row.
        const DWORD need = (static_cast<DWORD>(width) * bits + shift + 7) / 8;
        std::vector<BYTE> scratch(need + 1, 0);
        std::memcpy(scratch.data(), in, std::min<size_t>(need, sourceRowBytes));
        Draw_ShiftBitRow(scratch.data(), row.data(), static_cast<DWORD>(width) * bits, shift);
      } else {
        std::memcpy(row.data(), in, packedLength);
      }
      // Bits past the image's last pixel are not part of it.
      const DWORD tailBits = (static_cast<DWORD>(width) * bits) % 8;
      if (tailBits != 0) row[packedLength - 1] &= static_cast<BYTE>(0xFF << (8 - tailBits));
    } else if (bits == 24 && (layout & ~DRAW_LAYOUT_SHIFT) == DRAW_LAYOUT_PLAIN) {
      std::memcpy(row.data(), in, packedLength);
    } else {
      Draw_ConvertRowTo24(in, row.data(), xlate, layout, bits, static_cast<DWORD>(width));
    }

    if (!pageInk || (areaTest && !areaInk)) {
      const bool ink =
          mapping == XL_INDEXED_PIXEL
              ? Rdr_IndexedRowHasInk(pdev, row.data(), packedLength, space, palette.data(),
                                     static_cast<DWORD>(palette.size()),
                                     bits == 1   ? RDR_INDEX_1BIT
                                     : bits == 4 ? RDR_INDEX_4BIT
                                                 : RDR_INDEX_8BIT,
                                     static_cast<DWORD>(width) * bits) != 0
              : Rdr_RowHasInk(row.data(), outBits, static_cast<DWORD>(width) * outBits) != 0;
      if (ink && !pageInk) {
        pdev->dwInkMask |= RDR_INK_IMAGE;
        pageInk = true;
      }
      if (ink) areaInk = true;
    }

    if (method == XL_COMPRESS_DELTA_ROW) {
      if (!deltaBlocks.Add(row.data(), static_cast<DWORD>(r))) return 0;
      continue;
    }
    const BYTE* data = row.data();
    DWORD length = stride;
    BYTE mode = XL_COMPRESS_NONE;
    if (method == XL_COMPRESS_RLE) {
      const DWORD n = Xl_RunLengthEncode(compressed.data(), row.data(), stride);
      if (n > 0 && n <= stride) {
        data = compressed.data(), length = n, mode = XL_COMPRESS_RLE;
      }
    }
    if (!blocks.Add(data, length, mode, static_cast<DWORD>(r))) return 0;
  }

  // 11. The rest of the rows; the image ends.
  const bool flushed = blocks.Flush() && deltaBlocks.Flush();
  Xl_EndImage(pdev);
  if (!flushed) return 0;

  // 12. The printed area.
  if (areaTest && areaInk) AddPrintedArea(pdev, clip, destination);
  return 1;
}

int Draw_JpegCompressImage(Rdr_Pdev* pdev, SURFOBJ* source, LONG x, LONG y, LONG width, LONG height,
                           ULONG bitsPerPixel, DWORD depth, BYTE mapping, const RECTL* destination,
                           int layout, BYTE quality, BYTE sampling, CLIPOBJ* clip) {
  if (pdev == nullptr || source == nullptr || width <= 0 || height <= 0) return 0;
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);

  // 1./2. QUARTENJ beside this library, and its encoder.
  if (live->hJpegModule == nullptr) {
    WCHAR path[MAX_PATH];
    if (Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), DRAW_JPEG_LIBRARY, path, MAX_PATH))
      live->hJpegModule = LoadLibraryW(path);
  }
  auto release = [&] {
    if (live->hJpegModule != nullptr) FreeLibrary(live->hJpegModule);
    live->hJpegModule = nullptr;
  };
  const auto encode = live->hJpegModule != nullptr
                          ? reinterpret_cast<Jpeg_EncodeStartProc>(
                                GetProcAddress(live->hJpegModule, "Jpeg_EncodeStart"))
                          : nullptr;
  if (encode == nullptr) {
    release();
    return 0;
  }

  // 3. The rows bottom-up: the surface itself when it is the whole of a
  // bottom-up surface, else a copy turned over.
  const DWORD stride = ((static_cast<DWORD>(width) * bitsPerPixel + 31) / 32) * 4;
  const size_t rowBytes = (static_cast<size_t>(width) * bitsPerPixel + 7) / 8;
  std::unique_ptr<BYTE[]> copy;
  const BYTE* pixels = nullptr;
  DWORD sourceSize = 0;
  if (x == 0 && y == 0 && width == source->sizlBitmap.cx && height == source->sizlBitmap.cy &&
      source->lDelta < 0 && static_cast<DWORD>(-source->lDelta) == stride &&
      source->pvBits != nullptr) {
    pixels = static_cast<const BYTE*>(source->pvBits);
    sourceSize = static_cast<DWORD>(height) * stride;
  } else {
    // Each row is written whole (its pixels, then zeros to the row's end),
    // so the copy is not cleared first.
    const size_t size = static_cast<size_t>(height) * stride;
    copy.reset(new (std::nothrow) BYTE[size]);
    if (copy == nullptr) {
      release();
      return 0;
    }
    for (LONG r = 0; r < height; ++r) {
      const BYTE* in = static_cast<const BYTE*>(source->pvScan0) +
                       static_cast<ptrdiff_t>(y + r) * source->lDelta +
                       static_cast<size_t>(x) * bitsPerPixel / 8;
      BYTE* out = copy.get() + static_cast<size_t>(height - 1 - r) * stride;
      std::memcpy(out, in, rowBytes);
      std::memset(out + rowBytes, 0, stride - rowBytes);
    }
    pixels = copy.get();
    sourceSize = static_cast<DWORD>(size);
  }

  Jpeg_Params params{};
  params.sourceSize = sourceSize;
  params.width = static_cast<uint32_t>(width);
  params.height = static_cast<uint32_t>(height);
  params.rowStride = stride;
  params.bitsPerPixel = static_cast<uint16_t>(bitsPerPixel);
  params.quality = quality;
  params.sampling = sampling;
  params.pixelOrder =
      bitsPerPixel == 16 || layout == (DRAW_LAYOUT_TRANSLATE | DRAW_LAYOUT_REVERSE) ? 1 : 0;

  // 4. Ink.
  if (InkTestWanted(pdev) && Draw_JpegSourceHasInk(pdev, &params, pixels, bitsPerPixel))
    pdev->dwInkMask |= RDR_INK_IMAGE;
  if (AreaListWanted(pdev) && Draw_JpegSourceHasInk(pdev, &params, pixels, bitsPerPixel))
    AddPrintedArea(pdev, clip, destination);

  // 5./6. The size pass, then the encode pass.
  Jpeg_LiveBuffers buffers{pixels, nullptr};
  params.outputSize = 0;
  if ((encode(&params, Jpeg_ModeMeasure, &buffers) & 0xFFFF) != 0 || params.outputSize == 0) {
    release();
    return 0;
  }
  // A stream not shorter than the image's 24-bit rows is left to the row
  // coder, whose blocks are never larger than the rows.
  const uint64_t rowsLength = static_cast<uint64_t>(height) * (((width * 24ULL) + 31) / 32 * 4);
  if (params.outputSize >= rowsLength) {
    release();
    return 0;
  }
  std::vector<BYTE> stream;
  try {
    stream.assign(params.outputSize, 0);
  } catch (const std::bad_alloc&) {
    release();
    return 0;
  }
  buffers.output = stream.data();
  if ((encode(&params, Jpeg_ModeEncode, &buffers) & 0xFFFF) != 0 || params.outputSize == 0 ||
      params.outputSize > stream.size()) {
    release();
    return 0;
  }
  release();

  // 7. One ReadImage block holds the stream.
  if (!Xl_BeginImage(pdev, static_cast<DWORD>(width), static_cast<DWORD>(height), depth, mapping,
                     destination))
    return 0;
  const BOOL ok = Xl_ReadImageBlock(pdev, stream.data(), 0, static_cast<DWORD>(height),
                                    params.outputSize, XL_COMPRESS_JPEG);
  Xl_EndImage(pdev);
  return ok ? 1 : 0;
}
