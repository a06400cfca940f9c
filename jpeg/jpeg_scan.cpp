// The scan's MCU loop: pixels are converted a chunk of MCUs at a time (one
// MCU row high, up to 256 pixels wide) into planes on the stack, blocks are
// transformed and quantised two at a time by the kernels of the processor,
// and the Huffman codes go through a 64-bit bit buffer straight into the
// output. Whatever this loop cannot do exactly as the step-by-step coder
// would (a source that ends inside the chunk, an output buffer close to
// full, a converter or block coder it does not know) is handed to the
// step-by-step loop from that MCU on, so every stream and every failure
// stays byte for byte what the block coder writes.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_huffman.h"
#include "jpeg/jpeg_kernels.h"

namespace {

using namespace jpeg_huffman;

constexpr uint32_t kChunkWidth = 256;  // pixels; a multiple of every MCU width

// Worst case of one block with every byte stuffed (as the block coder
// counts it), of the largest MCU, and the room checked before coding an
// MCU pair: two MCUs and the bytes still waiting in the bit buffer.
constexpr uint32_t kBlockBytesMax = 2 * ((22 + 63 * 26) / 8 + 1) + 8;
constexpr uint32_t kMcuBytesMax = 6 * kBlockBytesMax;
constexpr uint32_t kReserveBytes = 2 * kMcuBytesMax + 32;
constexpr uint32_t kScratchBytes = 2 * kReserveBytes;

inline void CodeBlock(BitWriter& w, Jpeg_Component& c, const int16_t* q, uint64_t natural,
                      const ZigZagMaskTable& zigzag) {
  CodeDc(w, c.dcTable, q[0] - c.dcPredictor);
  c.dcPredictor = q[0];
  CodeAc(w, c.acTable, q, ToZigZag(zigzag, natural));
}

// ---- where the coded bytes go ----

// The encode pass writes into the caller's buffer while a whole MCU pair is
// sure to fit; the size pass writes into the capture of the scan cache
// while it may grow, else into a scratch buffer that is counted and reused.
class ScanOutput {
 public:
  ScanOutput(Jpeg_EncoderState* s, uint8_t* scratch)
      : s_(s), scratch_(scratch), w_(WriterAt(s->output, nullptr)) {
    Jpeg_Stream* out = s->output;
    if (s->passKind & 1) {
      mode_ = Mode::kStore;
      mark_ = w_.out = out->base + out->position;
      end_ = out->base + out->capacity;
    } else if (s->capture && !s->capture->abandoned) {
      mode_ = Mode::kCapture;
      s->capture->length = 0;
      mark_ = w_.out = s->capture->data;
      end_ = s->capture->data + s->capture->capacity;
    } else {
      UseScratch();
    }
  }

  BitWriter& writer() { return w_; }

  // Room for one more MCU pair; false when the rest must go through the
  // block coder (the encode pass near the end of its buffer).
  bool Reserve() {
    if (static_cast<size_t>(end_ - w_.out) >= kReserveBytes) return true;
    switch (mode_) {
      case Mode::kStore:
        return false;
      case Mode::kCapture:
        if (GrowCapture()) return true;
        Abandon();
        return true;
      case Mode::kScratch:
        Account();
        mark_ = w_.out = scratch_;
        return true;
    }
    return false;
  }

  // Drains the complete bytes, accounts for everything written and leaves
  // the partial byte in the stream, as the block coder expects it.
  void Finish() {
    Jpeg_Stream* out = s_->output;
    Drain(w_, out);
    Account();
    if (mode_ == Mode::kCapture) {
      Jpeg_ScanCapture* capture = s_->capture;
      capture->length = static_cast<uint32_t>(w_.out - capture->data);
      capture->bitCount = out->bitCount;
      capture->bitAccumulator = out->bitAccumulator;
    }
  }

  // The rest of the scan will not be captured.
  void Abandon() {
    if (mode_ != Mode::kCapture) return;
    Account();
    s_->capture->abandoned = true;
    UseScratch();
  }

 private:
  enum class Mode { kStore, kCapture, kScratch };

  void UseScratch() {
    mode_ = Mode::kScratch;
    mark_ = w_.out = scratch_;
    end_ = scratch_ + kScratchBytes;
  }

  void Account() {
    Jpeg_Stream* out = s_->output;
    uint32_t written = static_cast<uint32_t>(w_.out - mark_);
    if (mode_ == Mode::kStore) {
      out->position += written;
    } else {
      Jpeg_AppendRun(out, false, nullptr, written);
    }
    mark_ = w_.out;
  }

  bool GrowCapture() {
    Jpeg_ScanCapture* capture = s_->capture;
    size_t used = static_cast<size_t>(w_.out - capture->data);
    size_t capacity = capture->capacity ? capture->capacity : 1u << 16;
    while (capacity - used < kReserveBytes) capacity *= 2;
    if (capacity > capture->limit) return false;
    uint8_t* data = static_cast<uint8_t*>(std::realloc(capture->data, capacity));
    if (!data) return false;
    size_t markOffset = static_cast<size_t>(mark_ - capture->data);
    capture->data = data;
    capture->capacity = static_cast<uint32_t>(capacity);
    w_.out = data + used;
    mark_ = data + markOffset;
    end_ = data + capacity;
    return true;
  }

  Jpeg_EncoderState* s_;
  uint8_t* scratch_;
  BitWriter w_;
  Mode mode_;
  uint8_t* mark_;  // first byte not yet accounted for in the stream
  uint8_t* end_;
};

// ---- the MCU loop ----

struct Scan {
  Jpeg_EncoderState* s;
  const Jpeg_Kernels& k;
  const ZigZagMaskTable& zigzag;
  ScanOutput& out;
  Jpeg_PixelLayout layout;
  uint32_t bytesPerPixel;
  uint32_t mcusDown;

  uint64_t RowOffset(uint32_t y) const {
    return static_cast<uint64_t>(s->sourceStart) +
           static_cast<uint64_t>(s->height - 1 - y) * s->rowStride;
  }

  // Whether every pixel of columns [x0, x0 + n) of the MCU row at y0 is
  // inside the source: the top row lies last in memory.
  bool InSource(uint32_t y0, uint32_t x0, uint32_t n) const {
    return RowOffset(y0) + static_cast<uint64_t>(x0 + n) * bytesPerPixel <= s->input->capacity;
  }

  // Two blocks' coefficients and masks, coded in the order given.
  struct Pair {
    alignas(32) int16_t q[2][64];
    uint64_t masks[2];
  };

  // One block to code: its coefficients, its mask and its component.
  struct Coded {
    const int16_t* q;
    uint64_t mask;
    int component;
  };

  // Codes the blocks in the order given through a copy of the bit writer,
  // so that the bit buffer stays in registers for the whole MCU.
  [[gnu::noinline]] void CodeBlocks(const Coded* blocks, int count) {
    BitWriter w = out.writer();
    for (int i = 0; i < count; ++i)
      CodeBlock(w, s->components[blocks[i].component], blocks[i].q, blocks[i].mask, zigzag);
    out.writer() = w;
  }

  // The size pass sums the MCU row just coded into its capture's checksum.
  void SumBand(uint32_t my) const {
    if (s->capture)
      Jpeg_SumCaptureBand(s->capture, s->input->base + s->sourceStart, s->rowStride,
                          static_cast<uint64_t>(s->width) * bytesPerPixel, s->height, s->mcuHeight,
                          my);
  }

  static void Prefetch(const uint8_t* p, uint32_t bytes) {
    for (uint32_t b = 0; b < bytes; b += 64) __builtin_prefetch(p + b);
  }

  // Hands the rest of the scan, from the current MCU, to the block coder.
  int ByBlock() {
    out.Finish();
    out.Abandon();
    return Jpeg_EncodeMcusByBlock(s);
  }

  int Grey() {
    const ptrdiff_t stride = -static_cast<ptrdiff_t>(s->rowStride);
    const uint32_t perRow = s->mcusPerRow;
    const Jpeg_QuantTable* table = s->components[0].quantTable;
    for (uint32_t my = 0; my < mcusDown; ++my) {
      const uint32_t y0 = my * 8;
      if (!InSource(y0, 0, s->width)) return ByBlock();
      const bool fullRows = s->height - y0 >= 8;
      const uint8_t* top = s->input->base + RowOffset(y0);
      for (uint32_t mx = 0; mx < perRow;) {
        if (!out.Reserve()) return ByBlock();
        Pair p;
        const bool twoInside = fullRows && (mx + 2) * 8 <= s->width;
        if (twoInside) {
          k.transformPair(top + mx * 8, top + mx * 8 + 8, stride, table, p.q[0], p.q[1], p.masks);
          const Coded blocks[] = {{p.q[0], p.masks[0], 0}, {p.q[1], p.masks[1], 0}};
          CodeBlocks(blocks, 2);
          s->mcuIndex += 2;
          mx += 2;
          continue;
        }
        alignas(16) uint8_t block[64];
        if (fullRows && (mx + 1) * 8 <= s->width) {
          k.transformPair(top + mx * 8, top + mx * 8, stride, table, p.q[0], p.q[1], p.masks);
        } else {
          if (!s->converter(s, block)) return 0;
          k.transformPair(block, block, 8, table, p.q[0], p.q[1], p.masks);
        }
        const Coded lone[] = {{p.q[0], p.masks[0], 0}};
        CodeBlocks(lone, 1);
        ++s->mcuIndex;
        ++mx;
      }
      SumBand(my);
    }
    out.Finish();
    return 1;
  }

  int Colour() {
    const uint32_t mcuW = s->mcuWidth, mcuH = s->mcuHeight;
    const uint32_t perRow = s->mcusPerRow;
    const uint32_t chunkMcus = kChunkWidth / mcuW;
    const bool subsampled = mcuW == 16;
    alignas(32) uint8_t y[16][kChunkWidth], cb[16][kChunkWidth], cr[16][kChunkWidth];
    alignas(32) uint8_t cbSmall[8][kChunkWidth / 2], crSmall[8][kChunkWidth / 2];
    const Jpeg_QuantTable* lumaTable = s->components[0].quantTable;
    const Jpeg_QuantTable* chromaTable = s->components[1].quantTable;
    auto convert = k.convertRow[layout];

    for (uint32_t my = 0; my < mcusDown; ++my) {
      const uint32_t y0 = my * mcuH;
      const uint32_t rowsLeft = s->height - y0;
      for (uint32_t mx0 = 0; mx0 < perRow; mx0 += chunkMcus) {
        const uint32_t mcus = perRow - mx0 < chunkMcus ? perRow - mx0 : chunkMcus;
        const uint32_t x0 = mx0 * mcuW;
        const uint32_t span = mcus * mcuW;
        const uint32_t valid = s->width - x0 < span ? s->width - x0 : span;
        if (!InSource(y0, x0, valid)) return ByBlock();

        for (uint32_t r = 0; r < mcuH; ++r) {
          if (r >= rowsLeft) {
            std::memcpy(y[r], y[r - 1], span);
            std::memcpy(cb[r], cb[r - 1], span);
            std::memcpy(cr[r], cr[r - 1], span);
            continue;
          }
          const uint8_t* pixels =
              s->input->base + RowOffset(y0 + r) + static_cast<uint64_t>(x0) * bytesPerPixel;
          convert(pixels, valid, y[r], cb[r], cr[r]);
          // A chunk reads a short stretch of each of its rows, too many
          // streams at once for the processor to fetch ahead by itself: the
          // stretch the next chunk reads in place of this row is asked for
          // now (the same row further on, or a row of the next MCU row).
          const uint32_t next = x0 + span;
          if (next < s->width)
            Prefetch(pixels + span * bytesPerPixel,
                     (s->width - next < span ? s->width - next : span) * bytesPerPixel);
          else if (y0 + mcuH + r < s->height)
            Prefetch(s->input->base + RowOffset(y0 + mcuH + r),
                     (s->width < span ? s->width : span) * bytesPerPixel);
          if (valid < span) {
            std::memset(y[r] + valid, y[r][valid - 1], span - valid);
            std::memset(cb[r] + valid, cb[r][valid - 1], span - valid);
            std::memset(cr[r] + valid, cr[r][valid - 1], span - valid);
          }
        }
        if (subsampled) {
          for (uint32_t r = 0; r < 8; ++r) {
            if (mcuH == 16) {
              k.downsample420(cb[2 * r], cb[2 * r + 1], span / 2, cbSmall[r]);
              k.downsample420(cr[2 * r], cr[2 * r + 1], span / 2, crSmall[r]);
            } else {
              k.downsample422(cb[r], span / 2, cbSmall[r]);
              k.downsample422(cr[r], span / 2, crSmall[r]);
            }
          }
        }

        if (subsampled) {
          for (uint32_t m = 0; m < mcus; ++m) {
            if (!out.Reserve()) return ByBlock();
            Pair luma, lumaLow, chroma;
            k.transformPair(&y[0][m * 16], &y[0][m * 16 + 8], kChunkWidth, lumaTable, luma.q[0],
                            luma.q[1], luma.masks);
            if (mcuH == 16)
              k.transformPair(&y[8][m * 16], &y[8][m * 16 + 8], kChunkWidth, lumaTable,
                              lumaLow.q[0], lumaLow.q[1], lumaLow.masks);
            // Cb and Cr lie in two planes of one stride.
            k.transformPair(&cbSmall[0][m * 8], &crSmall[0][m * 8], kChunkWidth / 2, chromaTable,
                            chroma.q[0], chroma.q[1], chroma.masks);
            if (mcuH == 16) {
              const Coded blocks[] = {
                  {luma.q[0], luma.masks[0], 0},       {luma.q[1], luma.masks[1], 0},
                  {lumaLow.q[0], lumaLow.masks[0], 0}, {lumaLow.q[1], lumaLow.masks[1], 0},
                  {chroma.q[0], chroma.masks[0], 1},   {chroma.q[1], chroma.masks[1], 2}};
              CodeBlocks(blocks, 6);
            } else {
              const Coded blocks[] = {{luma.q[0], luma.masks[0], 0},
                                      {luma.q[1], luma.masks[1], 0},
                                      {chroma.q[0], chroma.masks[0], 1},
                                      {chroma.q[1], chroma.masks[1], 2}};
              CodeBlocks(blocks, 4);
            }
            ++s->mcuIndex;
          }
        } else {
          for (uint32_t m = 0; m < mcus; m += 2) {
            if (!out.Reserve()) return ByBlock();
            const uint32_t second = m + 1 < mcus ? 8 : 0;  // a lone last MCU pairs with itself
            Pair py, pcb, pcr;
            k.transformPair(&y[0][m * 8], &y[0][m * 8 + second], kChunkWidth, lumaTable, py.q[0],
                            py.q[1], py.masks);
            k.transformPair(&cb[0][m * 8], &cb[0][m * 8 + second], kChunkWidth, chromaTable,
                            pcb.q[0], pcb.q[1], pcb.masks);
            k.transformPair(&cr[0][m * 8], &cr[0][m * 8 + second], kChunkWidth, chromaTable,
                            pcr.q[0], pcr.q[1], pcr.masks);
            const Coded blocks[] = {{py.q[0], py.masks[0], 0},   {pcb.q[0], pcb.masks[0], 1},
                                    {pcr.q[0], pcr.masks[0], 2}, {py.q[1], py.masks[1], 0},
                                    {pcb.q[1], pcb.masks[1], 1}, {pcr.q[1], pcr.masks[1], 2}};
            CodeBlocks(blocks, second ? 6 : 3);
            s->mcuIndex += second ? 2 : 1;
          }
        }
      }
      SumBand(my);
    }
    out.Finish();
    return 1;
  }
};

bool LayoutOf(Jpeg_Converter converter, Jpeg_PixelLayout* layout, uint32_t* bytes) {
  struct Entry {
    Jpeg_Converter converter;
    Jpeg_PixelLayout layout;
    uint32_t bytes;
  };
  static const Entry kEntries[] = {
      {Jpeg_ConvertBgr24, Jpeg_LayoutBgr24, 3},   {Jpeg_ConvertRgb24, Jpeg_LayoutRgb24, 3},
      {Jpeg_ConvertBgrx32, Jpeg_LayoutBgrx32, 4}, {Jpeg_ConvertRgbx32, Jpeg_LayoutRgbx32, 4},
      {Jpeg_ConvertBgr555, Jpeg_LayoutBgr555, 2}, {Jpeg_ConvertRgb555, Jpeg_LayoutRgb555, 2},
  };
  for (const Entry& e : kEntries)
    if (e.converter == converter) {
      *layout = e.layout;
      *bytes = e.bytes;
      return true;
    }
  return false;
}

}  // namespace

int Jpeg_EncodeScan(Jpeg_EncoderState* s) {
  Jpeg_Stream* output = s->output;
  const Jpeg_ScanCapture* replay = s->replay;
  if (replay && (s->passKind & 1) && output->capacity >= output->position &&
      output->capacity - output->position >= replay->length) {
    if (replay->length) std::memcpy(output->base + output->position, replay->data, replay->length);
    output->position += replay->length;
    output->bitAccumulator = replay->bitAccumulator;
    output->bitCount = replay->bitCount;
    s->mcuIndex = s->totalMcus;
    return 1;
  }

  const bool grey = s->componentCount == 1 && s->converter == Jpeg_ConvertGray8 &&
                    s->mcuWidth == 8 && s->mcuHeight == 8;
  Jpeg_PixelLayout layout = Jpeg_LayoutBgr24;
  uint32_t bytesPerPixel = 1;
  const bool colour = s->componentCount == 3 && LayoutOf(s->converter, &layout, &bytesPerPixel) &&
                      (s->mcuWidth == 8 || s->mcuWidth == 16) &&
                      (s->mcuHeight == 8 || (s->mcuHeight == 16 && s->mcuWidth == 16));
  const bool standardParts =
      s->blockCoder == Jpeg_EncodeBlock && s->input->base && s->mcuIndex == 0 && s->mcusPerRow &&
      (grey || (colour && s->assembler == (s->mcuHeight == 16  ? Jpeg_AssembleMcu420
                                           : s->mcuWidth == 16 ? Jpeg_AssembleMcu422
                                                               : Jpeg_AssembleMcu444)));
  if (!standardParts) {
    if (s->capture) s->capture->abandoned = true;
    return Jpeg_EncodeMcusByBlock(s);
  }

  alignas(32) uint8_t scratch[kScratchBytes];
  ScanOutput out(s, scratch);
  Scan scan{s,
            Jpeg_ActiveKernels(),
            ZigZagMasks(),
            out,
            layout,
            bytesPerPixel,
            s->totalMcus / s->mcusPerRow};
  return grey ? scan.Grey() : scan.Colour();
}
