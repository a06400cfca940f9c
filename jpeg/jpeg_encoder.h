// Records and stage functions of the encoder inside QUARTENJ. Everything here
// lives on the stack of one pass, except the per-thread scan cache that
// carries the size pass's coded scan over to the encode pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/jpeg_params.h"

// ---- status word (jpeg_stream.cpp) ----
uint16_t Jpeg_GetStatus();
void Jpeg_ResetStatus();             // back to Jpeg_StatusBase
void Jpeg_AddStatus(uint16_t bits);  // or bits into the word

// ---- byte streams (jpeg_stream.cpp) ----
struct Jpeg_Stream;

// The 14 operations, in slot order. Each returns nonzero on success unless
// its comment says otherwise. Selecting a byte order swaps the functions in
// the 16- and 32-bit slots, so the stream needs no order field.
struct Jpeg_Stream {
  int (*SetReadByteOrder)(Jpeg_Stream* s, int order);
  int (*SetWriteByteOrder)(Jpeg_Stream* s, int order);
  uint32_t (*GetPosition)(Jpeg_Stream* s);  // returns the position
  int (*Seek)(Jpeg_Stream* s, int32_t offset, int origin);
  int (*ReadBit)(Jpeg_Stream* s, uint8_t* bit);
  int (*ReadByte)(Jpeg_Stream* s, uint8_t* byte);
  int (*Read16)(Jpeg_Stream* s, uint16_t* value);
  int (*Read32)(Jpeg_Stream* s, uint32_t* value);
  int (*WriteBit)(Jpeg_Stream* s, int bit);
  int (*WriteByte)(Jpeg_Stream* s, uint8_t byte);
  int (*Write16)(Jpeg_Stream* s, uint16_t value);
  int (*Write32)(Jpeg_Stream* s, uint32_t value);
  int (*FlushBits)(Jpeg_Stream* s);
  int (*WriteBits)(Jpeg_Stream* s, int count, uint16_t value);

  uint32_t bitAccumulator;  // partial byte, filled from bit 7 down
  uint32_t bitCount;        // bits already in the partial byte, 0..7
  uint8_t* base;            // memory stream: the buffer; counting stream: null
  uint32_t capacity;        // memory stream: buffer size; counting stream: the extent
  uint32_t position;        // next byte to read or write
};

// A stream over a caller's buffer; little-endian reads and writes until the
// order is selected. A null base with a nonzero capacity gets capacity 0.
void Jpeg_MemStream(Jpeg_Stream* s, uint32_t capacity, uint8_t* base);
// A stream that stores nothing and counts what a memory stream would store.
void Jpeg_CountStream(Jpeg_Stream* s);
// Appends one run of coded bytes (already stuffed) for the block coder:
// stored at base + position in the encode pass, counted in the size pass.
// Fails without a status bit, storing nothing, when the run does not fit.
int Jpeg_AppendRun(Jpeg_Stream* s, bool store, const uint8_t* run, uint32_t length);

// ---- tables ----
struct Jpeg_QuantTable {
  uint8_t precision;      // high nibble of Pq/Tq, always 0
  uint8_t tableId;        // low nibble
  uint16_t divisors[64];  // natural order, 8 x the written value
  // ceil(2^20 / (divisor / 8)): lets the quantiser divide by multiplying.
  uint32_t reciprocals[64];
  // floor(2^16 / divisor): the 16-bit kernels' first estimate of a quotient.
  uint16_t reciprocals16[64];
};

struct Jpeg_HuffTable {
  uint8_t tableId;
  uint16_t codes[256];   // by symbol value
  uint8_t lengths[256];  // 0 for symbols the table lacks
};

struct Jpeg_Component {
  uint8_t componentId;  // 1, 2, 3 in frame order
  uint8_t hSampling;
  uint8_t vSampling;
  int16_t dcPredictor;  // quantised DC of the component's previous block
  const Jpeg_HuffTable* dcTable;
  const Jpeg_HuffTable* acTable;
  const Jpeg_QuantTable* quantTable;
};

struct Jpeg_EncoderState;
typedef int (*Jpeg_Converter)(Jpeg_EncoderState* s, uint8_t* mcu);
typedef int (*Jpeg_BlockCoder)(Jpeg_EncoderState* s, int component, const int16_t* coefficients);
typedef void (*Jpeg_McuAssembler)(uint8_t* mcu, const uint8_t* y, const uint8_t* cb,
                                  const uint8_t* cr);

// The coded scan of a size pass, kept for the encode pass of the same image:
// the entropy-coded bytes up to the last complete byte, and the bits of the
// partial byte that the final flush pads.
struct Jpeg_ScanCapture {
  uint8_t* data;
  uint32_t length;
  uint32_t capacity;
  size_t limit;  // the capture is abandoned rather than grow past this
  bool abandoned;
  uint32_t bitAccumulator;
  uint32_t bitCount;
  // The checksum of the source rows, summed band by band as the scan codes
  // them (Jpeg_SumCaptureBand).
  uint64_t sumLanes[4];
  uint64_t sumBytes;
  uint32_t bandsSummed;
};

enum : uint16_t {
  Jpeg_PassMeasure = 2,
  Jpeg_PassEncode = 3,  // bit 0: coded bytes are stored
};

struct Jpeg_EncoderState {
  uint8_t componentCount;  // 1 grey, 3 colour
  uint16_t frameHeight;    // low 16 bits of height
  uint16_t frameWidth;     // low 16 bits of width
  uint32_t width;
  uint32_t height;
  uint32_t sourceStart;
  uint8_t quality;
  uint16_t passKind;
  uint8_t mcuWidth;   // 8 or 16
  uint8_t mcuHeight;  // 8 or 16
  uint16_t mcusPerRow;
  uint32_t totalMcus;
  uint32_t mcuIndex;
  Jpeg_Component components[3];
  uint64_t rowStride;  // wide so that no offset into the source can wrap
  Jpeg_Stream* input;
  Jpeg_Stream* output;
  Jpeg_Converter converter;
  Jpeg_BlockCoder blockCoder;
  Jpeg_McuAssembler assembler;     // none for grey
  Jpeg_ScanCapture* capture;       // size pass: where the coded scan is kept, if anywhere
  const Jpeg_ScanCapture* replay;  // encode pass: a coded scan known to match, if any
  // The table records the DQT and DHT segments fill.
  Jpeg_QuantTable quantTables[2];
  Jpeg_HuffTable dcTables[2];
  Jpeg_HuffTable acTables[2];
};

struct Jpeg_Options {
  uint8_t quality;
  uint8_t sampling;
  uint16_t passKind;
  Jpeg_Converter converter;
  Jpeg_BlockCoder blockCoder;
  Jpeg_ScanCapture* capture;
  const Jpeg_ScanCapture* replay;
};

// ---- encoder interface (jpeg_interface.cpp) ----
// The whole of one call of the export: checks, then the pass of the mode.
DWORD Jpeg_Encode(Jpeg_Params* params, DWORD mode, const Jpeg_LiveBuffers* live);
int Jpeg_CheckParams(const Jpeg_Params* params, Jpeg_Options* options);
uint32_t Jpeg_MeasurePass(const Jpeg_Params* params, const Jpeg_LiveBuffers* live,
                          Jpeg_Options* options);
uint32_t Jpeg_EncodePass(const Jpeg_Params* params, const Jpeg_LiveBuffers* live,
                         Jpeg_Options* options);
int Jpeg_SetupEncoder(const Jpeg_Params* params, const Jpeg_Options* options,
                      Jpeg_EncoderState* state);

// ---- pixel conversion and MCU assembly (jpeg_pixels.cpp) ----
int Jpeg_ConvertGray8(Jpeg_EncoderState* s, uint8_t* mcu);
int Jpeg_ConvertBgr555(Jpeg_EncoderState* s, uint8_t* mcu);
int Jpeg_ConvertRgb555(Jpeg_EncoderState* s, uint8_t* mcu);
int Jpeg_ConvertBgr24(Jpeg_EncoderState* s, uint8_t* mcu);
int Jpeg_ConvertRgb24(Jpeg_EncoderState* s, uint8_t* mcu);
int Jpeg_ConvertBgrx32(Jpeg_EncoderState* s, uint8_t* mcu);
int Jpeg_ConvertRgbx32(Jpeg_EncoderState* s, uint8_t* mcu);
void Jpeg_AssembleMcu420(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr);
void Jpeg_AssembleMcu422(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr);
void Jpeg_AssembleMcu444(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr);
// One pixel's Y, Cb, Cr.
void Jpeg_RgbToYcc(int r, int g, int b, uint8_t* y, uint8_t* cb, uint8_t* cr);

// ---- block coding (jpeg_block.cpp) ----
int Jpeg_EncodeMcus(Jpeg_EncoderState* s);
void Jpeg_ForwardDct(const uint8_t* samples, int32_t* coefficients);
void Jpeg_QuantizeBlock(const int32_t* coefficients, const Jpeg_QuantTable* table,
                        int16_t* quantized);
int Jpeg_EncodeBlock(Jpeg_EncoderState* s, int component, const int16_t* coefficients);
int Jpeg_WriteHuffmanCode(Jpeg_EncoderState* s, const Jpeg_HuffTable* dcTable, int difference);
int Jpeg_EncodeAcCoefficients(const Jpeg_HuffTable* acTable, Jpeg_EncoderState* s,
                              const int16_t* coefficients);
// Stores a divisor (8 x a value of 1 to 255) with its reciprocals.
void Jpeg_SetDivisor(Jpeg_QuantTable* table, int index, uint16_t divisor);
// The MCU loop one block coder call at a time, from the state's MCU index
// to the last MCU (no final flush).
int Jpeg_EncodeMcusByBlock(Jpeg_EncoderState* s);
// The MCU loop of the scan (jpeg_scan.cpp), from the first MCU to the last
// (no final flush): the coded scan of a matching size pass copied, else the
// MCUs coded a chunk at a time, with the block coder taking over wherever
// the source or the output buffer ends.
int Jpeg_EncodeScan(Jpeg_EncoderState* s);
// The portable forms of the block kernels (jpeg_kernels.h).
void Jpeg_PortableTransformPair(const uint8_t* a, const uint8_t* b, ptrdiff_t stride,
                                const Jpeg_QuantTable* table, int16_t* outA, int16_t* outB,
                                uint64_t* masks);
void Jpeg_PortableQuantize(const int16_t* coefficients, const Jpeg_QuantTable* table, int16_t* out);

// ---- scan cache (jpeg_scan_cache.cpp) ----
// The size pass of a thread keeps its coded scan, keyed by the parameters
// and a checksum of the source rows; the thread's next encode pass copies it
// when both still match and encodes afresh otherwise. One capture per
// thread, bounded by Jpeg_SetScanCacheLimit, released by the encode pass,
// at thread exit and when the library detaches.
Jpeg_ScanCapture* Jpeg_BeginCapture(const Jpeg_Params* params, const uint8_t* source,
                                    uint32_t sourceSize);
void Jpeg_EndCapture(Jpeg_ScanCapture* capture, bool keep);
const Jpeg_ScanCapture* Jpeg_FindCapture(const Jpeg_Params* params, const uint8_t* source,
                                         uint32_t sourceSize);
void Jpeg_ReleaseCapture();
// Folds the rows of MCU row `band` (mcuHeight rows high, the top one first;
// rows stored bottom-up from source) into the capture's checksum, while the
// scan that just coded them still has them in the cache. A capture is kept
// only when every band of the image was summed, in order.
void Jpeg_SumCaptureBand(Jpeg_ScanCapture* capture, const uint8_t* source, uint64_t rowStride,
                         uint64_t rowBytes, uint32_t height, uint32_t mcuHeight, uint32_t band);
void Jpeg_ReleaseAllCaptures();
// Largest coded scan a thread keeps (0 keeps none); returns the previous
// limit.
size_t Jpeg_SetScanCacheLimit(size_t bytes);
// Bytes the captures of all threads hold.
size_t Jpeg_ScanCacheBytes();

// ---- stream layout (jpeg_layout.cpp) ----
int Jpeg_WriteStream(Jpeg_EncoderState* s);
int Jpeg_WriteApp0(Jpeg_EncoderState* s);
int Jpeg_WriteDht(Jpeg_EncoderState* s);
int Jpeg_WriteDqt(Jpeg_EncoderState* s);
int Jpeg_WriteSof0(Jpeg_EncoderState* s);
int Jpeg_WriteSos(Jpeg_EncoderState* s);
int Jpeg_WriteScan(Jpeg_EncoderState* s);
void Jpeg_ComputeMcuCounts(Jpeg_EncoderState* s);
void Jpeg_BuildHuffSizes(const uint8_t* counts, uint8_t* sizes, int* total);
void Jpeg_BuildHuffCodes(const uint8_t* sizes, int total, uint16_t* codes);
