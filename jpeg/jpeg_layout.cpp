// Stream layout: the markers and segments of one baseline JFIF stream in
// their fixed order, the quality-scaled quantisation tables, the standard
// Huffman tables and the scan around the entropy-coded data.
#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_tables.h"

namespace {

// Writes a whole JPEG stream from the encoder state to its output, one segment writer after
// another, stopping at the first that fails. The Huffman and quantisation writers also fill the
// table records in the state and point the components at them. The frame and scan headers then
// take their table ids from those pointers, so the tables must be written first.
constexpr uint16_t kMarkerSoi = 0xFFD8;
constexpr uint16_t kMarkerApp0 = 0xFFE0;
constexpr uint16_t kMarkerDht = 0xFFC4;
constexpr uint16_t kMarkerDqt = 0xFFDB;
constexpr uint16_t kMarkerSof0 = 0xFFC0;
constexpr uint16_t kMarkerSos = 0xFFDA;
constexpr uint16_t kMarkerEoi = 0xFFD9;

// Gives 0 so that a writer can record its status bit and return failure in one statement.
int Fail(uint16_t bit) {
  Jpeg_AddStatus(bit);
  return 0;
}

bool PutBytes(Jpeg_Stream* out, const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i)
    if (!out->WriteByte(out, bytes[i])) return false;
  return true;
}

// The components' table records, once DQT and DHT have filled them.
void PointComponents(Jpeg_EncoderState* s) {
  for (int i = 0; i < s->componentCount; ++i) {
    // The first component has table set 0 to itself; the others share set 1.
    int t = i == 0 ? 0 : 1;
    s->components[i].quantTable = &s->quantTables[t];
    s->components[i].dcTable = &s->dcTables[t];
    s->components[i].acTable = &s->acTables[t];
  }
}

}  // namespace

// Expands the counts per code length into one length per symbol: counts 0, 1, 2 give sizes 2, 3, 3
// and a total of 3. `sizes` must have room for the sum of the counts.
void Jpeg_BuildHuffSizes(const uint8_t* counts, uint8_t* sizes, int* total) {
  int k = 0;
  for (int length = 1; length <= 16; ++length)
    for (int i = 0; i < counts[length - 1]; ++i) sizes[k++] = static_cast<uint8_t>(length);
  *total = k;
}

// Needs sizes in ascending order, as Jpeg_BuildHuffSizes leaves them. Sizes 2, 3, 3 give 00, 010
// and 011: after code 0 the counter is 1, and the shift for the longer length makes it 2.
void Jpeg_BuildHuffCodes(const uint8_t* sizes, int total, uint16_t* codes) {
  uint32_t code = 0;
  int k = 0;
  int size = total ? sizes[0] : 0;
  while (k < total) {
    while (k < total && sizes[k] == size) codes[k++] = static_cast<uint16_t>(code++);
    code <<= 1;
    ++size;
  }
}

int Jpeg_WriteApp0(Jpeg_EncoderState* s) {
  static const uint8_t kApp0[] = {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  Jpeg_Stream* out = s->output;
  // The length field counts its own two bytes and the 14 of the body.
  if (!out->Write16(out, kMarkerApp0) || !out->Write16(out, 16) ||
      !PutBytes(out, kApp0, sizeof kApp0))
    return Fail(Jpeg_StatusApp0);
  return 1;
}

int Jpeg_WriteDht(Jpeg_EncoderState* s) {
  Jpeg_Stream* out = s->output;
  const int tables = s->componentCount == 1 ? 2 : 4;
  const uint16_t length =
      s->componentCount == 1 ? 2 + kJpeg_HuffDataLumaBytes : 2 + kJpeg_HuffDataBytes;
  if (!out->Write16(out, kMarkerDht) || !out->Write16(out, length)) return Fail(Jpeg_StatusDht);
  int offset = 0;
  for (int t = 0; t < tables; ++t) {
    // The one-component form writes a length that relies on the first two tables filling exactly
    // this many bytes, so a mismatch in the data is caught here.
    if (t == 2 && offset != kJpeg_HuffDataLumaBytes) return Fail(Jpeg_StatusDht);
    const uint8_t* table = kJpeg_HuffData + offset;
    const uint8_t* counts = table + 1;
    int symbols = 0;
    for (int i = 0; i < 16; ++i) symbols += counts[i];
    // One class and id byte, 16 counts, then the symbols.
    if (!PutBytes(out, table, 17 + symbols)) return Fail(Jpeg_StatusDht);

    // Bit 0x10 marks an AC table; t / 2 sends tables 0 and 1 to record 0, and 2 and 3 to record 1.
    Jpeg_HuffTable* record = (table[0] & 0x10) ? &s->acTables[t / 2] : &s->dcTables[t / 2];
    record->tableId = table[0] & 0x0F;
    // Symbols without a code keep length 0, whatever an earlier use of the record left.
    for (int i = 0; i < 256; ++i) record->codes[i] = 0, record->lengths[i] = 0;
    uint8_t sizes[256];
    uint16_t codes[256];
    int total;
    Jpeg_BuildHuffSizes(counts, sizes, &total);
    Jpeg_BuildHuffCodes(sizes, total, codes);
    const uint8_t* values = table + 17;
    for (int k = 0; k < total; ++k) {
      // Indexed by symbol value rather than by position in the table, so a code is found with one
      // lookup.
      record->codes[values[k]] = codes[k];
      record->lengths[values[k]] = sizes[k];
    }
    offset += 17 + symbols;
  }
  PointComponents(s);
  return 1;
}

int Jpeg_WriteDqt(Jpeg_EncoderState* s) {
  Jpeg_Stream* out = s->output;
  const int tables = s->componentCount == 1 ? 1 : 2;
  if (!out->Write16(out, kMarkerDqt) || !out->Write16(out, static_cast<uint16_t>(2 + 65 * tables)))
    return Fail(Jpeg_StatusDqt);
  for (int t = 0; t < tables; ++t) {
    const uint8_t* base = kJpeg_QuantBase[t];
    Jpeg_QuantTable* record = &s->quantTables[t];
    if (!out->WriteByte(out, base[0])) return Fail(Jpeg_StatusDqt);
    record->precision = base[0] >> 4;
    record->tableId = base[0] & 0x0F;
    // Quality 0 would divide by zero below, and above 100 the scale would turn negative.
    if (s->quality == 0 || s->quality > 100) return Fail(Jpeg_StatusDqt);
    // A percentage: quality 25 gives 200, 50 gives 100, 75 gives 50 and 100 gives 0.
    int scale = s->quality < 50 ? 5000 / s->quality : 200 - 2 * s->quality;
    uint8_t values[64];
    for (int i = 0; i < 64; ++i) {
      // Rounds to nearest: a base of 16 at quality 75 gives 850 / 100 = 8. At quality 100 every
      // entry comes to 0 and is raised to 1, as a divisor cannot be zero; 255 is the most one byte
      // holds.
      int v = (base[1 + i] * scale + 50) / 100;
      if (v > 255) v = 255;
      if (v == 0) v = 1;
      values[i] = static_cast<uint8_t>(v);
      // The transform's output is 8 times the true coefficient, so the factor is taken out in the
      // same division.
      Jpeg_SetDivisor(record, i, static_cast<uint16_t>(v * 8));
    }
    // `values` is in natural order, while the stream wants zigzag order.
    for (int k = 0; k < 64; ++k)
      if (!out->WriteByte(out, values[kJpeg_ZigZag[k]])) return Fail(Jpeg_StatusDqt);
  }
  PointComponents(s);
  return 1;
}

int Jpeg_WriteSof0(Jpeg_EncoderState* s) {
  // The frame holds 16-bit dimensions; a larger image would come out cut to
  // its low 16 bits (or with a zero size) while the call reported success.
  if (s->width > 0xFFFF || s->height > 0xFFFF) return Fail(Jpeg_StatusSof0);
  s->frameWidth = static_cast<uint16_t>(s->width);
  s->frameHeight = static_cast<uint16_t>(s->height);
  Jpeg_Stream* out = s->output;
  const int n = s->componentCount;
  // The length is 17 for three components and 11 for one; the height goes before the width.
  bool ok = out->Write16(out, kMarkerSof0) && out->Write16(out, static_cast<uint16_t>(8 + 3 * n)) &&
            out->WriteByte(out, 8) && out->Write16(out, s->frameHeight) &&
            out->Write16(out, s->frameWidth) && out->WriteByte(out, static_cast<uint8_t>(n));
  for (int i = 0; ok && i < n; ++i) {
    const Jpeg_Component& c = s->components[i];
    ok = out->WriteByte(out, c.componentId) &&
         out->WriteByte(out, static_cast<uint8_t>(c.hSampling << 4 | c.vSampling)) &&
         out->WriteByte(out, c.quantTable ? c.quantTable->tableId : 0);
  }
  return ok ? 1 : Fail(Jpeg_StatusSof0);
}

// Sets no status bit itself; Jpeg_WriteScan records the failure.
int Jpeg_WriteSos(Jpeg_EncoderState* s) {
  Jpeg_Stream* out = s->output;
  const int n = s->componentCount;
  bool ok = out->Write16(out, kMarkerSos) && out->Write16(out, static_cast<uint16_t>(6 + 2 * n)) &&
            out->WriteByte(out, static_cast<uint8_t>(n));
  for (int i = 0; ok && i < n; ++i) {
    const Jpeg_Component& c = s->components[i];
    uint8_t tables = static_cast<uint8_t>((c.dcTable ? c.dcTable->tableId : 0) << 4 |
                                          (c.acTable ? c.acTable->tableId : 0));
    ok = out->WriteByte(out, c.componentId) && out->WriteByte(out, tables);
  }
  // Coefficients 0 to 63 in a single scan without successive approximation, as baseline requires.
  return ok && out->WriteByte(out, 0) && out->WriteByte(out, 63) && out->WriteByte(out, 0);
}

void Jpeg_ComputeMcuCounts(Jpeg_EncoderState* s) {
  s->frameWidth = static_cast<uint16_t>(s->width);
  s->frameHeight = static_cast<uint16_t>(s->height);
  // Rounds up so that a partial MCU at the edge counts: width 100 with 16-pixel MCUs gives 115 /
  // 16 = 7. The MCU sizes must not be zero.
  s->mcusPerRow = static_cast<uint16_t>((s->frameWidth + s->mcuWidth - 1) / s->mcuWidth);
  s->totalMcus =
      static_cast<uint32_t>((s->frameHeight + s->mcuHeight - 1) / s->mcuHeight) * s->mcusPerRow;
  s->mcuIndex = 0;
}

int Jpeg_WriteScan(Jpeg_EncoderState* s) {
  if (!Jpeg_WriteSos(s)) return Fail(Jpeg_StatusScan);
  // Must precede the encoding, as it sets the MCU totals and returns the index to 0.
  Jpeg_ComputeMcuCounts(s);
  if (!Jpeg_EncodeMcus(s)) return Fail(Jpeg_StatusScan);
  return 1;
}

int Jpeg_WriteStream(Jpeg_EncoderState* s) {
  for (int i = 0; i < 3; ++i) {
    s->components[i].componentId = static_cast<uint8_t>(i + 1);
    s->components[i].hSampling = 1;
    s->components[i].vSampling = 1;
  }
  if (s->componentCount == 3) {
    // Only MCU sides of 8 and 16 map to a sampling factor; others give 0 and end the call before a
    // byte is written.
    auto factor = [](uint8_t mcuSize) -> int { return mcuSize == 8 ? 1 : (mcuSize == 16 ? 2 : 0); };
    int h = factor(s->mcuWidth), v = factor(s->mcuHeight);
    if (!h || !v) return 0;
    s->components[0].hSampling = static_cast<uint8_t>(h);
    s->components[0].vSampling = static_cast<uint8_t>(v);
  }
  Jpeg_Stream* out = s->output;
  // The end marker is written only after the scan has succeeded, and Jpeg_WriteSof0 checks the
  // dimensions before Jpeg_ComputeMcuCounts narrows them to 16 bits again.
  return out->Write16(out, kMarkerSoi) && Jpeg_WriteApp0(s) && Jpeg_WriteDht(s) &&
         Jpeg_WriteDqt(s) && Jpeg_WriteSof0(s) && Jpeg_WriteScan(s) &&
         out->Write16(out, kMarkerEoi);
}
