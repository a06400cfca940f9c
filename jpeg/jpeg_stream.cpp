// The status word and the two byte streams every pass moves its bytes
// through: a memory stream over a caller's buffer and a counting stream that
// measures what a memory stream would store, bit for bit.
#include <cstring>

#include "jpeg/jpeg_encoder.h"

namespace {

// One word per thread: two images encoded at once on two threads keep their
// own codes, while each call still starts from the base value.
thread_local uint16_t t_status = Jpeg_StatusBase;

// ---- memory stream ----

int MemFail() {
  // Records the bounds bit and hands back 0, so a stream function can set the status and report
  // failure in one return expression.
  Jpeg_AddStatus(Jpeg_StatusBounds);
  return 0;
}

bool MemHasRoom(const Jpeg_Stream* s, uint32_t bytes) {
  // The sum is taken in 64 bits because a 32-bit one could wrap: position 0xFFFFFFFF plus 2 would
  // become 1 and seem to fit.
  return static_cast<uint64_t>(s->position) + bytes <= s->capacity;
}

// Emits one completed byte of the bit packer, with its stuffed 0x00.
// Nothing is stored unless both bytes fit.
bool MemEmitPacked(Jpeg_Stream* s, uint8_t byte) {
  // In entropy-coded JPEG data a bare 0xFF would read as the start of a marker, so it costs two
  // bytes here.
  uint32_t need = byte == 0xFF ? 2 : 1;
  if (!MemHasRoom(s, need)) return false;
  s->base[s->position++] = byte;
  if (need == 2) s->base[s->position++] = 0x00;
  return true;
}

// Stores a byte without stuffing, which lets markers and header fields keep a literal 0xFF.
bool MemEmitPlain(Jpeg_Stream* s, uint8_t byte) {
  if (!MemHasRoom(s, 1)) return false;
  s->base[s->position++] = byte;
  return true;
}

int MemReadByte(Jpeg_Stream* s, uint8_t* byte) {
  // Drops the unread bits of the current byte, so byte reads resume at the next whole byte and a
  // later bit read loads a fresh one.
  s->bitCount = 0;
  if (!MemHasRoom(s, 1)) return MemFail();
  *byte = s->base[s->position++];
  return 1;
}

int MemRead16Le(Jpeg_Stream* s, uint16_t* value) {
  s->bitCount = 0;
  if (!MemHasRoom(s, 2)) return MemFail();
  // The low byte comes first: bytes 34 12 give 0x1234.
  const uint8_t* p = s->base + s->position;
  *value = static_cast<uint16_t>(p[0] | p[1] << 8);
  s->position += 2;
  return 1;
}

int MemRead16Be(Jpeg_Stream* s, uint16_t* value) {
  s->bitCount = 0;
  if (!MemHasRoom(s, 2)) return MemFail();
  const uint8_t* p = s->base + s->position;
  *value = static_cast<uint16_t>(p[0] << 8 | p[1]);
  s->position += 2;
  return 1;
}

int MemRead32Le(Jpeg_Stream* s, uint32_t* value) {
  if (!MemHasRoom(s, 4)) return MemFail();
  // The top byte is widened to unsigned before its shift, since a promoted int would have 0x80 and
  // above moved into its sign bit.
  const uint8_t* p = s->base + s->position;
  *value = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  s->position += 4;
  return 1;
}

int MemRead32Be(Jpeg_Stream* s, uint32_t* value) {
  if (!MemHasRoom(s, 4)) return MemFail();
  const uint8_t* p = s->base + s->position;
  *value = static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  s->position += 4;
  return 1;
}

int MemReadBit(Jpeg_Stream* s, uint8_t* bit) {
  // When reading, bitCount is the number of bits still unread in the accumulator; when packing,
  // the same field counts the bits already filled.
  if (s->bitCount == 0) {
    if (!MemHasRoom(s, 1)) return MemFail();
    uint8_t byte = s->base[s->position++];
    if (byte == 0xFF) {
      // A coded 0xFF is always followed by its stuffed 0x00.
      if (!MemHasRoom(s, 1) || s->base[s->position] != 0x00) return MemFail();
      ++s->position;
    }
    s->bitAccumulator = byte;
    s->bitCount = 8;
  }
  // Decrementing first makes the count the shift as well: a fresh byte goes from 8 to 7, so the
  // highest bit is delivered first.
  --s->bitCount;
  *bit = static_cast<uint8_t>(s->bitAccumulator >> s->bitCount & 1);
  return 1;
}

// Bit packing shared by both kinds: returns false when the completed byte
// has no room (memory stream only).
template <bool (*Emit)(Jpeg_Stream*, uint8_t)>
bool PackBit(Jpeg_Stream* s, int bit) {
  // Bits fill the byte from the top: 1, 0, 1 set 0x80 and then 0x20, leaving 0xA0 with bitCount 3.
  if (bit) s->bitAccumulator |= 0x80u >> s->bitCount;
  if (++s->bitCount < 8) return true;
  uint8_t byte = static_cast<uint8_t>(s->bitAccumulator);
  // The packer is emptied before the byte is emitted, so it starts a new byte even if the emit
  // fails.
  s->bitAccumulator = 0;
  s->bitCount = 0;
  return Emit(s, byte);
}

template <bool (*Emit)(Jpeg_Stream*, uint8_t)>
bool PackBits(Jpeg_Stream* s, int count, uint16_t value) {
  // Sends the low `count` bits of value, highest first; a count of 0 sends nothing and succeeds.
  // Bits above `count` are ignored.
  for (int i = count - 1; i >= 0; --i)
    if (!PackBit<Emit>(s, value >> i & 1)) return false;
  return true;
}

template <bool (*Emit)(Jpeg_Stream*, uint8_t)>
bool PackFlush(Jpeg_Stream* s) {
  if (s->bitCount == 0) return true;
  // The unused low bits are filled with ones, as JPEG pads its coded data: 0xA0 with three bits
  // filled becomes 0xA0 | 0x1F = 0xBF. A padded byte that ends up 0xFF still goes through Emit and
  // is stuffed.
  uint8_t byte = static_cast<uint8_t>(s->bitAccumulator | (0xFFu >> s->bitCount));
  s->bitAccumulator = 0;
  s->bitCount = 0;
  return Emit(s, byte);
}

int MemWriteBit(Jpeg_Stream* s, int bit) {
  return PackBit<MemEmitPacked>(s, bit) ? 1 : MemFail();
}
int MemWriteBits(Jpeg_Stream* s, int count, uint16_t value) {
  return PackBits<MemEmitPacked>(s, count, value) ? 1 : 0;
}
int MemFlushBits(Jpeg_Stream* s) {
  return PackFlush<MemEmitPacked>(s) ? 1 : MemFail();
}

int MemWriteByte(Jpeg_Stream* s, uint8_t byte) {
  if (s->bitCount != 0) {
    // A pending partial byte goes out as it stands, unpadded and unstuffed.
    uint8_t partial = static_cast<uint8_t>(s->bitAccumulator);
    s->bitAccumulator = 0;
    s->bitCount = 0;
    if (!MemEmitPlain(s, partial)) return MemFail();
  }
  return MemEmitPlain(s, byte) ? 1 : MemFail();
}

int MemWrite16Le(Jpeg_Stream* s, uint16_t v) {
  // Going through WriteByte pushes out a pending partial byte first. If the second byte fails, the
  // first stays stored.
  return s->WriteByte(s, static_cast<uint8_t>(v)) && s->WriteByte(s, static_cast<uint8_t>(v >> 8));
}
int MemWrite16Be(Jpeg_Stream* s, uint16_t v) {
  return s->WriteByte(s, static_cast<uint8_t>(v >> 8)) && s->WriteByte(s, static_cast<uint8_t>(v));
}
int MemWrite32Le(Jpeg_Stream* s, uint32_t v) {
  // Each half takes its byte order from the installed Write16, so the halves' order here must
  // match it; MemSetWriteByteOrder therefore replaces both pointers together.
  return s->Write16(s, static_cast<uint16_t>(v)) && s->Write16(s, static_cast<uint16_t>(v >> 16));
}
int MemWrite32Be(Jpeg_Stream* s, uint32_t v) {
  return s->Write16(s, static_cast<uint16_t>(v >> 16)) && s->Write16(s, static_cast<uint16_t>(v));
}

int MemSetReadByteOrder(Jpeg_Stream* s, int order) {
  // Order 1 selects little-endian; every other value selects big-endian.
  s->Read16 = order == 1 ? MemRead16Le : MemRead16Be;
  s->Read32 = order == 1 ? MemRead32Le : MemRead32Be;
  return 1;
}

int MemSetWriteByteOrder(Jpeg_Stream* s, int order) {
  s->Write16 = order == 1 ? MemWrite16Le : MemWrite16Be;
  s->Write32 = order == 1 ? MemWrite32Le : MemWrite32Be;
  return 1;
}

uint32_t AnyGetPosition(Jpeg_Stream* s) {
  // Counts whole bytes only: bits waiting in the packer are not included until their byte is
  // emitted.
  return s->position;
}

int MemSeek(Jpeg_Stream* s, int32_t offset, int origin) {
  uint32_t from;
  switch (origin) {
    case 0:
      from = 0;
      break;
    case 1:
      from = s->position;
      break;
    case 2:
      from = s->capacity;
      break;
    default:
      return 0;
  }
  // Unsigned wrap-around makes negative offsets work: from 10, an offset of -4 gives 6.
  uint32_t target = from + static_cast<uint32_t>(offset);
  if (target >= s->capacity) return MemFail();
  s->position = target;
  return 1;
}

// ---- counting stream ----

bool CountEmit(Jpeg_Stream* s, uint8_t byte) {
  s->position += byte == 0xFF ? 2 : 1;
  // For a counting stream, capacity is the furthest position reached, so seeking back and
  // rewriting a field does not shrink the measured size.
  if (s->position > s->capacity) s->capacity = s->position;
  return true;
}

int CountNoOrder(Jpeg_Stream*, int) {
  // Byte order does not alter how many bytes are written, so the request is accepted and ignored.
  return 1;
}
int CountReadBit(Jpeg_Stream*, uint8_t*) {
  // A counting stream holds no data: reads fail, leaving the output and the status word untouched.
  return 0;
}
int CountReadByte(Jpeg_Stream*, uint8_t*) {
  return 0;
}
int CountRead16(Jpeg_Stream*, uint16_t*) {
  return 0;
}
int CountRead32(Jpeg_Stream*, uint32_t*) {
  return 0;
}
int CountWriteBit(Jpeg_Stream* s, int bit) {
  return PackBit<CountEmit>(s, bit);
}
int CountWriteBits(Jpeg_Stream* s, int count, uint16_t value) {
  return PackBits<CountEmit>(s, count, value);
}
int CountFlushBits(Jpeg_Stream* s) {
  return PackFlush<CountEmit>(s);
}

int CountWriteByte(Jpeg_Stream* s, uint8_t) {
  if (s->bitCount != 0) {
    s->bitAccumulator = 0;
    s->bitCount = 0;
    // Zero stands in for the real byte because CountEmit would add a stuffed byte for 0xFF, which
    // plain writes in the memory stream do not have.
    CountEmit(s, 0);
  }
  CountEmit(s, 0);
  return 1;
}
int CountWriteBytes(Jpeg_Stream* s, int bytes) {
  for (int i = 0; i < bytes; ++i) CountWriteByte(s, 0);
  return 1;
}
int CountWrite16(Jpeg_Stream* s, uint16_t) {
  return CountWriteBytes(s, 2);
}
int CountWrite32(Jpeg_Stream* s, uint32_t) {
  return CountWriteBytes(s, 4);
}

int CountSeek(Jpeg_Stream* s, int32_t offset, int origin) {
  int64_t from;
  switch (origin) {
    case 0:
      from = 0;
      break;
    case 1:
      from = s->position;
      break;
    case 2:
      from = s->capacity;
      break;
    default:
      return 0;
  }
  // Signed 64-bit arithmetic exposes a target before the start: from 10, an offset of -12 gives -2
  // and is refused. Going beyond capacity is allowed, and capacity grows only with the next
  // counted write.
  int64_t target = from + offset;
  if (target < 0 || target > UINT32_MAX) return 0;
  s->position = static_cast<uint32_t>(target);
  return 1;
}

}  // namespace

uint16_t Jpeg_GetStatus() {
  return t_status;
}
void Jpeg_ResetStatus() {
  t_status = Jpeg_StatusBase;
}
void Jpeg_AddStatus(uint16_t bits) {
  // Bits accumulate until Jpeg_ResetStatus, so an early failure remains visible after later
  // successes.
  t_status = static_cast<uint16_t>(t_status | bits);
}

void Jpeg_MemStream(Jpeg_Stream* s, uint32_t capacity, uint8_t* base) {
  s->SetReadByteOrder = MemSetReadByteOrder;
  s->SetWriteByteOrder = MemSetWriteByteOrder;
  s->GetPosition = AnyGetPosition;
  s->Seek = MemSeek;
  s->ReadBit = MemReadBit;
  s->ReadByte = MemReadByte;
  s->WriteBit = MemWriteBit;
  s->WriteByte = MemWriteByte;
  s->FlushBits = MemFlushBits;
  s->WriteBits = MemWriteBits;
  // Installs the little-endian Read16 and Read32, which are not assigned above; the next call does
  // the same for the writers.
  MemSetReadByteOrder(s, 1);
  MemSetWriteByteOrder(s, 1);
  s->bitAccumulator = 0;
  s->bitCount = 0;
  s->base = base;
  // A null base gets zero capacity, so the room checks fail before the pointer is used. The buffer
  // stays the caller's and must outlive the stream's use.
  s->capacity = base ? capacity : 0;
  s->position = 0;
}

void Jpeg_CountStream(Jpeg_Stream* s) {
  s->SetReadByteOrder = CountNoOrder;
  s->SetWriteByteOrder = CountNoOrder;
  s->GetPosition = AnyGetPosition;
  s->Seek = CountSeek;
  s->ReadBit = CountReadBit;
  s->ReadByte = CountReadByte;
  s->Read16 = CountRead16;
  s->Read32 = CountRead32;
  s->WriteBit = CountWriteBit;
  s->WriteByte = CountWriteByte;
  s->Write16 = CountWrite16;
  s->Write32 = CountWrite32;
  s->FlushBits = CountFlushBits;
  s->WriteBits = CountWriteBits;
  s->bitAccumulator = 0;
  s->bitCount = 0;
  s->base = nullptr;
  s->capacity = 0;
  s->position = 0;
}

int Jpeg_AppendRun(Jpeg_Stream* s, bool store, const uint8_t* run, uint32_t length) {
  // Without storing, only the length counts: `run` is never read, and its 0xFF bytes add nothing
  // extra.
  if (!store) {
    s->position += length;
    if (s->position > s->capacity) s->capacity = s->position;
    return 1;
  }
  uint64_t end = static_cast<uint64_t>(s->position) + length;
  uint32_t at = s->position;
  s->position = static_cast<uint32_t>(end);
  if (end > s->capacity) return 0;
  // An empty run skips memcpy, whose pointers must be valid even for zero bytes.
  if (length) std::memcpy(s->base + at, run, length);
  return 1;
}
