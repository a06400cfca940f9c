// The PCL XL encoder: typed values, attribute ids, operators and embedded
// data lengths, and the operator sequences the rendering core writes.
#include "render/core/pclxl_encoder.h"

#include <bit>
#include <cstring>

#include "render/core/gstate_cache.h"
#include "render/core/output_sink.h"
#include "render/core/pdev.h"

namespace {

// Turns calls into PCL XL stream bytes: a value behind its type tag, the attribute id that names
// it, then the operator that uses the attributes written before it. The value writers build a
// small Token and pass it to Rdr_WriteOutput at once, so the order of calls is the order in the
// stream. The operator functions string these writers together, and the number helpers at the end
// serve the page scale and the vendor-unique text. The two tables translate internal numbers into
// stream bytes, so their order is tied to the numbering of types and operators.
constexpr BYTE kTypeTags[XL_TYPE_COUNT] = {
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4,  // ubyte uint16 uint32 sint16 sint32
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4,  // the _xy forms
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4,  // the _box forms
    0xC8, 0xC9, 0xCA, 0xCB, 0xCC,  // the _array forms
    0xFA, 0xFB,                    // embedded data: four-byte, one-byte length
    0xF8, 0xF9,                    // attribute id: one byte, two bytes
    0xC5, 0xD5,                    // real32, real32_xy
};

// Operator bytes by operator number; 0xFF where the number has no operator.
constexpr auto kOpcodes = [] {
  struct Table {
    BYTE code[XL_OP_COUNT];
  } t{};
  // Filling with 0xFF first marks the gaps in the numbering, such as 11, as having no operator.
  for (BYTE& b : t.code) b = 0xFF;
  const BYTE pairs[][2] = {
      {0, 0x41},   {1, 0x42},   {2, 0x43},   {3, 0x44},   {4, 0x46},   {5, 0x47},   {6, 0x48},
      {7, 0x49},   {8, 0x4A},   {9, 0x4B},   {10, 0x4C},  {23, 0x4F},  {24, 0x50},  {25, 0x51},
      {27, 0x52},  {28, 0x53},  {30, 0x54},  {31, 0x55},  {41, 0x5B},  {42, 0x5C},  {43, 0x5D},
      {44, 0x5E},  {45, 0x60},  {46, 0x61},  {47, 0x62},  {48, 0x63},  {57, 0x64},  {58, 0x65},
      {59, 0x56},  {60, 0x66},  {71, 0x67},  {72, 0x68},  {73, 0x69},  {74, 0x6A},  {81, 0x6B},
      {82, 0x6C},  {84, 0x6D},  {85, 0x6E},  {86, 0x6F},  {87, 0x70},  {88, 0x71},  {89, 0x72},
      {90, 0x73},  {91, 0x74},  {92, 0x75},  {93, 0x76},  {94, 0x77},  {95, 0x78},  {96, 0x79},
      {105, 0x7A}, {106, 0x7B}, {107, 0x7C}, {108, 0x7D}, {109, 0x7F}, {110, 0x80}, {111, 0x81},
      {112, 0x84}, {114, 0x85}, {115, 0x86}, {118, 0x91}, {120, 0x93}, {122, 0x95}, {124, 0x96},
      {125, 0x97}, {126, 0x98}, {127, 0x99}, {128, 0x9B}, {129, 0x9D}, {130, 0x9E}, {131, 0x9F},
      {132, 0xA0}, {133, 0xA1}, {134, 0xA2}, {135, 0xA3}, {142, 0xA8}, {143, 0xA9}, {144, 0xAA},
      {145, 0xB0}, {146, 0xB1}, {147, 0xB2}, {153, 0xB3}, {154, 0xB4}, {158, 0xB5}, {159, 0xB6},
      {161, 0xB8}, {162, 0xB9}, {163, 0x5F}, {164, 0x46},
  };
  // The table is built at compile time, so a pair whose number lies outside XL_OP_COUNT stops the
  // build. Numbers 4 and 164 share the byte 0x46, so a byte cannot always be turned back into one
  // number.
  for (const auto& p : pairs) t.code[p[0]] = p[1];
  return t;
}();

// Little-endian bytes of a value, behind an optional tag.
class Token {
 public:
  // The tag goes in first. The type indexes the table directly and must be below XL_TYPE_COUNT.
  explicit Token(Xl_Type type) { bytes_[count_++] = kTypeTags[type]; }
  Token& U8(BYTE v) {
    bytes_[count_++] = v;
    return *this;
  }
  // Low byte first whatever the host's order: 0x1234 is stored as 34 12. U32 builds on this, low
  // word first.
  Token& U16(WORD v) { return U8(static_cast<BYTE>(v)).U8(static_cast<BYTE>(v >> 8)); }
  Token& U32(DWORD v) { return U16(static_cast<WORD>(v)).U16(static_cast<WORD>(v >> 16)); }
  void Write(Rdr_Pdev* pdev) const { Rdr_WriteOutput(pdev, bytes_, count_); }

 private:
  // Nothing checks the count against this size. The longest tokens built here, a 16-bit box or a
  // real32 pair, take 9 bytes: the tag and 8 bytes of values.
  BYTE bytes_[20] = {};
  DWORD count_ = 0;
};

// An array carries its own typed count: three ubytes start with C8 C1 03 00, then the elements
// follow without tags.
void WriteArrayHead(Rdr_Pdev* pdev, Xl_Type type, WORD count) {
  Token(type).U8(kTypeTags[XL_T_UINT16]).U16(count).Write(pdev);
}

// The name goes out as a counted byte array, so nameLength decides where it ends and no terminator
// is needed.
void WriteNamedOperator(Rdr_Pdev* pdev, const BYTE* name, WORD nameLength, BYTE op) {
  Xl_WriteUByteArray(pdev, name, nameLength);
  Xl_WriteAttr(pdev, XL_A_STREAM_NAME);
  Xl_EmitOperator(pdev, op);
}

// One region attribute and the operator: the tail of the clip operators.
void WriteRegionOperator(Rdr_Pdev* pdev, BYTE region, BYTE op) {
  Xl_WriteUByte(pdev, region);
  Xl_WriteAttr(pdev, XL_A_CLIP_REGION);
  Xl_EmitOperator(pdev, op);
}

// Item buffers of a vendor-unique text: a type code of up to three digits
// and a value of up to 31 characters.
constexpr size_t kVduTypeMax = 3;
constexpr size_t kVduValueMax = 31;

}  // namespace

BYTE Xl_TypeTag(Xl_Type type) {
  return type < XL_TYPE_COUNT ? kTypeTags[type] : 0;
}

// 0xFF stands both for a number out of range and for a gap in the table.
BYTE Xl_OpCode(BYTE op) {
  return op < XL_OP_COUNT ? kOpcodes.code[op] : 0xFF;
}

// ---- value writers ----

void Xl_WriteUByte(Rdr_Pdev* pdev, BYTE value, BOOL isAttribute) {
  // The flag changes only the tag: the same byte goes out behind C0 as a value or behind F8 as an
  // attribute id.
  Token(isAttribute ? XL_T_ATTR_UBYTE : XL_T_UBYTE).U8(value).Write(pdev);
}

void Xl_WriteUInt16(Rdr_Pdev* pdev, WORD value, BOOL isAttribute) {
  Token(isAttribute ? XL_T_ATTR_UINT16 : XL_T_UINT16).U16(value).Write(pdev);
}

void Xl_WriteSInt16(Rdr_Pdev* pdev, SHORT value) {
  // The cast keeps the two's complement bits, so -2 goes out as FE FF.
  Token(XL_T_SINT16).U16(static_cast<WORD>(value)).Write(pdev);
}

void Xl_WriteUInt32(Rdr_Pdev* pdev, DWORD value) {
  Token(XL_T_UINT32).U32(value).Write(pdev);
}

void Xl_WriteSInt32(Rdr_Pdev* pdev, LONG value) {
  Token(XL_T_SINT32).U32(static_cast<DWORD>(value)).Write(pdev);
}

// Sends the bit pattern of the float, not a converted number: 1.0 is 0x3F800000 and goes out as C5
// 00 00 80 3F.
void Xl_WriteReal32(Rdr_Pdev* pdev, float value) {
  Xl_WriteReal32Bits(pdev, std::bit_cast<DWORD>(value));
}

// Takes finished real32 bits, so results of Rdr_FixedToReal32 can go out without passing through a
// float.
void Xl_WriteReal32Bits(Rdr_Pdev* pdev, DWORD bits) {
  Token(XL_T_REAL32).U32(bits).Write(pdev);
}

void Xl_WriteUByteXY(Rdr_Pdev* pdev, BYTE x, BYTE y) {
  Token(XL_T_UBYTE_XY).U8(x).U8(y).Write(pdev);
}

void Xl_WriteUInt16XY(Rdr_Pdev* pdev, WORD x, WORD y) {
  Token(XL_T_UINT16_XY).U16(x).U16(y).Write(pdev);
}

void Xl_WriteSInt16XY(Rdr_Pdev* pdev, SHORT x, SHORT y) {
  Token(XL_T_SINT16_XY).U16(static_cast<WORD>(x)).U16(static_cast<WORD>(y)).Write(pdev);
}

void Xl_WriteReal32XY(Rdr_Pdev* pdev, float x, float y) {
  Xl_WriteReal32BitsXY(pdev, std::bit_cast<DWORD>(x), std::bit_cast<DWORD>(y));
}

void Xl_WriteReal32BitsXY(Rdr_Pdev* pdev, DWORD x, DWORD y) {
  Token(XL_T_REAL32_XY).U32(x).U32(y).Write(pdev);
}

void Xl_WriteUInt16Box(Rdr_Pdev* pdev, WORD left, WORD top, WORD right, WORD bottom) {
  Token(XL_T_UINT16_BOX).U16(left).U16(top).U16(right).U16(bottom).Write(pdev);
}

void Xl_WriteSInt16Box(Rdr_Pdev* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom) {
  Token(XL_T_SINT16_BOX)
      .U16(static_cast<WORD>(left))
      .U16(static_cast<WORD>(top))
      .U16(static_cast<WORD>(right))
      .U16(static_cast<WORD>(bottom))
      .Write(pdev);
}

void Xl_WriteUByteArray(Rdr_Pdev* pdev, const BYTE* values, WORD count) {
  // A null pointer becomes an empty array. The head is still written, so the attribute id that
  // follows has a value to name.
  if (values == nullptr) count = 0;
  WriteArrayHead(pdev, XL_T_UBYTE_ARRAY, count);
  Rdr_WriteOutput(pdev, values, count);
}

void Xl_WriteUInt16Array(Rdr_Pdev* pdev, const WORD* values, WORD count) {
  if (values == nullptr) count = 0;
  WriteArrayHead(pdev, XL_T_UINT16_ARRAY, count);
  // Elements are split into bytes one at a time, because copying the array whole would put the
  // host's byte order into the stream.
  for (WORD i = 0; i < count; ++i) {
    BYTE le[2] = {static_cast<BYTE>(values[i]), static_cast<BYTE>(values[i] >> 8)};
    Rdr_WriteOutput(pdev, le, 2);
  }
}

void Xl_WriteSInt16Array(Rdr_Pdev* pdev, const SHORT* values, WORD count) {
  if (values == nullptr) count = 0;
  WriteArrayHead(pdev, XL_T_SINT16_ARRAY, count);
  for (WORD i = 0; i < count; ++i) {
    WORD v = static_cast<WORD>(values[i]);
    BYTE le[2] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
    Rdr_WriteOutput(pdev, le, 2);
  }
}

void Xl_WriteAttr(Rdr_Pdev* pdev, BYTE attr) {
  Xl_WriteUByte(pdev, attr, TRUE);
}

// The operator comes after its attributes. The number must have an entry in the table, since 0xFF
// would be written like any other byte.
void Xl_EmitOperator(Rdr_Pdev* pdev, BYTE op) {
  BYTE code = Xl_OpCode(op);
  Rdr_WriteOutput(pdev, &code, 1);
}

void Xl_WriteDataLengthShort(Rdr_Pdev* pdev, BYTE length) {
  Token(XL_T_DATA_SHORT).U8(length).Write(pdev);
}

void Xl_WriteDataLengthLong(Rdr_Pdev* pdev, DWORD length) {
  Token(XL_T_DATA_LONG).U32(length).Write(pdev);
}

void Xl_WriteDataLength(Rdr_Pdev* pdev, DWORD length) {
  // The short form holds one byte of length: 255 goes out as FB FF, while 256 needs the long form
  // FA 00 01 00 00. The caller then writes exactly that many data bytes.
  if (length < 256)
    Xl_WriteDataLengthShort(pdev, static_cast<BYTE>(length));
  else
    Xl_WriteDataLengthLong(pdev, length);
}

// Writes neither tag nor length, so the bytes must already be valid at this point of the stream,
// such as the data announced by a length writer.
void Xl_WriteRaw(Rdr_Pdev* pdev, const void* bytes, DWORD count) {
  if (bytes != nullptr && count != 0) Rdr_WriteOutput(pdev, bytes, count);
}

// ---- operator operations ----

void Xl_BeginSession(Rdr_Pdev* pdev) {
  // The resolution serves as units per inch, so at 600 dpi one stream unit is one device dot. Both
  // values must fit in 16 bits.
  Xl_WriteUInt16XY(pdev, static_cast<WORD>(pdev->nResoH), static_cast<WORD>(pdev->nResoV));
  Xl_WriteAttr(pdev, XL_A_UNITS_PER_MEASURE);
  Xl_WriteUByte(pdev, XL_E_INCH);
  Xl_WriteAttr(pdev, XL_A_MEASURE);
  Xl_WriteUByte(pdev, XL_E_ERROR_PAGE);
  Xl_WriteAttr(pdev, XL_A_ERROR_REPORT);
  Xl_EmitOperator(pdev, XL_OP_BEGIN_SESSION);
}

void Xl_EndSession(Rdr_Pdev* pdev) {
  Xl_EmitOperator(pdev, XL_OP_END_SESSION);
}

void Xl_OpenDataSource(Rdr_Pdev* pdev) {
  Xl_WriteUByte(pdev, XL_E_DEFAULT_DATA_SOURCE);
  Xl_WriteAttr(pdev, XL_A_SOURCE_TYPE);
  // Must agree with the low-byte-first order in which Token and the array writers put out their
  // values.
  Xl_WriteUByte(pdev, XL_E_BINARY_LOW_BYTE_FIRST);
  Xl_WriteAttr(pdev, XL_A_DATA_ORG);
  Xl_EmitOperator(pdev, XL_OP_OPEN_DATA_SOURCE);
}

void Xl_CloseDataSource(Rdr_Pdev* pdev) {
  Xl_EmitOperator(pdev, XL_OP_CLOSE_DATA_SOURCE);
}

// The origin is read from the record, so nPageOriginX and nPageOriginY must be set before the
// call.
void Xl_SetPageOrigin(Rdr_Pdev* pdev) {
  Xl_WriteSInt16XY(pdev, pdev->nPageOriginX, pdev->nPageOriginY);
  Xl_WriteAttr(pdev, XL_A_PAGE_ORIGIN);
  Xl_EmitOperator(pdev, XL_OP_SET_PAGE_ORIGIN);
}

void Xl_SetPageRotation(Rdr_Pdev* pdev, SHORT angle) {
  Xl_WriteSInt16(pdev, angle);
  Xl_WriteAttr(pdev, XL_A_PAGE_ANGLE);
  Xl_EmitOperator(pdev, XL_OP_SET_PAGE_ROTATION);
}

void Xl_SetPageScale(Rdr_Pdev* pdev, LONG scaleX, LONG scaleY) {
  // Scales are integers in millionths: 500000 means 0.5 and goes out as 0x3F000000.
  Xl_WriteReal32BitsXY(pdev, Rdr_FixedToReal32(scaleX), Rdr_FixedToReal32(scaleY));
  Xl_WriteAttr(pdev, XL_A_PAGE_SCALE);
  Xl_EmitOperator(pdev, XL_OP_SET_PAGE_SCALE);
}

void Xl_SetPageDefaultCTM(Rdr_Pdev* pdev) {
  Xl_EmitOperator(pdev, XL_OP_SET_PAGE_DEFAULT_CTM);
}

void Xl_PushGS(Rdr_Pdev* pdev) {
  Xl_EmitOperator(pdev, XL_OP_PUSH_GS);
}

void Xl_PopGS(Rdr_Pdev* pdev) {
  // The pop brings back an older printer state, so remembered values may no longer match it.
  // Without this reset a later cached setter could leave out a value that the printer needs.
  Rdr_ResetGraphicsStateCache(pdev);
  Xl_EmitOperator(pdev, XL_OP_POP_GS);
}

void Xl_BeginStream(Rdr_Pdev* pdev, const BYTE* name, WORD nameLength) {
  WriteNamedOperator(pdev, name, nameLength, XL_OP_BEGIN_STREAM);
}

void Xl_ReadStream(Rdr_Pdev* pdev, DWORD length) {
  // The length is written twice: as an attribute before the operator and as the embedded data
  // length after it. The long form is used even for short data. The caller must follow with
  // exactly this many bytes.
  Xl_WriteUInt32(pdev, length);
  Xl_WriteAttr(pdev, XL_A_STREAM_DATA_LENGTH);
  Xl_EmitOperator(pdev, XL_OP_READ_STREAM);
  Xl_WriteDataLengthLong(pdev, length);
}

void Xl_EndStream(Rdr_Pdev* pdev) {
  Xl_EmitOperator(pdev, XL_OP_END_STREAM);
}

void Xl_ExecStream(Rdr_Pdev* pdev, const BYTE* name, WORD nameLength) {
  WriteNamedOperator(pdev, name, nameLength, XL_OP_EXEC_STREAM);
}

void Xl_RemoveStream(Rdr_Pdev* pdev, const BYTE* name, WORD nameLength) {
  WriteNamedOperator(pdev, name, nameLength, XL_OP_REMOVE_STREAM);
}

void Xl_SetClipReplace(Rdr_Pdev* pdev, BYTE region) {
  WriteRegionOperator(pdev, region, XL_OP_SET_CLIP_REPLACE);
}

void Xl_SetClipIntersect(Rdr_Pdev* pdev, BYTE region) {
  WriteRegionOperator(pdev, region, XL_OP_SET_CLIP_INTERSECT);
}

void Xl_SetClipRectangle(Rdr_Pdev* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom,
                         BYTE region) {
  Xl_WriteSInt16Box(pdev, left, top, right, bottom);
  Xl_WriteAttr(pdev, XL_A_BOUNDING_BOX);
  WriteRegionOperator(pdev, region, XL_OP_SET_CLIP_RECTANGLE);
}

void Xl_SetClipRectangleUnsigned(Rdr_Pdev* pdev, WORD left, WORD top, WORD right, WORD bottom,
                                 BYTE region) {
  // Coordinates from 32768 to 65535 fit only the unsigned box; negative ones need
  // Xl_SetClipRectangle.
  Xl_WriteUInt16Box(pdev, left, top, right, bottom);
  Xl_WriteAttr(pdev, XL_A_BOUNDING_BOX);
  WriteRegionOperator(pdev, region, XL_OP_SET_CLIP_RECTANGLE);
}

void Xl_SetClipToPage(Rdr_Pdev* pdev) {
  Xl_EmitOperator(pdev, XL_OP_SET_CLIP_TO_PAGE);
}

void Xl_SetClipMode(Rdr_Pdev* pdev, BYTE mode) {
  Xl_WriteUByte(pdev, mode);
  Xl_WriteAttr(pdev, XL_A_CLIP_MODE);
  Xl_EmitOperator(pdev, XL_OP_SET_CLIP_MODE);
}

void Xl_NewPath(Rdr_Pdev* pdev) {
  Xl_EmitOperator(pdev, XL_OP_NEW_PATH);
}

void Xl_SetCursor(Rdr_Pdev* pdev, LONG x, LONG y) {
  // Both coordinates reach down far enough for a signed 16-bit point, so one absolute move is
  // enough.
  if (x >= -32768 && y >= -32768) {
    Xl_WriteSInt16XY(pdev, static_cast<SHORT>(x), static_cast<SHORT>(y));
    Xl_WriteAttr(pdev, XL_A_POINT);
    Xl_EmitOperator(pdev, XL_OP_SET_CURSOR);
    return;
  }
  // A coordinate below -32768 is reached in two moves: an absolute one to the limit, then a
  // relative one for the rest. For x = -40000 and y = 100 the first goes to (-32768, 0) and the
  // second adds (-7232, 100). An axis that is not too low starts from 0 and travels wholly in the
  // second move.
  LONG baseX = x < -32768 ? -32768 : 0;
  LONG baseY = y < -32768 ? -32768 : 0;
  Xl_WriteSInt16XY(pdev, static_cast<SHORT>(baseX), static_cast<SHORT>(baseY));
  Xl_WriteAttr(pdev, XL_A_POINT);
  Xl_EmitOperator(pdev, XL_OP_SET_CURSOR);
  // Differences in 64 bits: a coordinate near the 32-bit limit must not
  // overflow before it is cut to 16 bits.
  int64_t dx = static_cast<int64_t>(x) - baseX;
  int64_t dy = static_cast<int64_t>(y) - baseY;
  Xl_WriteSInt16XY(pdev, static_cast<SHORT>(static_cast<uint16_t>(dx)),
                   static_cast<SHORT>(static_cast<uint16_t>(dy)));
  Xl_WriteAttr(pdev, XL_A_POINT);
  Xl_EmitOperator(pdev, XL_OP_SET_CURSOR_REL);
}

void Xl_SetCursorAt(Rdr_Pdev* pdev, LONG flag, const SHORT* xy) {
  // xy must point to two values, x then y. With a flag below 1 or a null pointer nothing is
  // written and the cursor stays where it was.
  if (flag >= 1 && xy != nullptr) Xl_SetCursor(pdev, xy[0], xy[1]);
}

// Returns 1 even when the flag or a null pointer kept the cursor from being written.
int Xl_SetCursorAtChecked(Rdr_Pdev* pdev, LONG flag, const SHORT* xy) {
  Xl_SetCursorAt(pdev, flag, xy);
  return 1;
}

void Xl_WriteVendorUnique(Rdr_Pdev* pdev, LPCSTR text) {
  if (text != nullptr && Rdr_IsVendorUniqueText(text)) {
    // Items follow the "VDU/" prefix as type_value/, with the type in decimal. "VDU/194_5/248_3/"
    // writes the uint32 5 (194 is 0xC2) and then the attribute id 3 (248 is 0xF8).
    const char* item = text + 4;
    for (;;) {
      const char* underscore = std::strchr(item, '_');
      if (underscore == nullptr) break;
      const char* slash = std::strchr(underscore + 1, '/');
      // An item counts only with its closing slash, so text after the last slash is not written.
      if (slash == nullptr) break;
      size_t typeLength = static_cast<size_t>(underscore - item);
      size_t valueLength = static_cast<size_t>(slash - underscore - 1);
      // An item too long for its buffers is skipped whole.
      if (typeLength <= kVduTypeMax && valueLength <= kVduValueMax) {
        // One byte more than the limit, zero-filled, keeps both copies terminated, which
        // Rdr_DecimalToInt needs to find their end.
        char type[kVduTypeMax + 1] = {};
        char value[kVduValueMax + 1] = {};
        std::memcpy(type, item, typeLength);
        std::memcpy(value, underscore + 1, valueLength);
        switch (Rdr_DecimalToInt(type)) {
          case 0xC2:
            Xl_WriteUInt32(pdev, static_cast<DWORD>(Rdr_DecimalToInt(value)));
            break;
          case 0xC8:
            // The characters themselves are sent, without the terminator. The length is at most
            // 31, so the cast loses nothing.
            Xl_WriteUByteArray(pdev, reinterpret_cast<const BYTE*>(value),
                               static_cast<WORD>(valueLength));
            break;
          case 0xF8:
            Xl_WriteAttr(pdev, static_cast<BYTE>(Rdr_DecimalToInt(value)));
            break;
          // An item of another type writes nothing, and the loop goes on with the next one.
          default:
            break;
        }
      }
      item = slash + 1;
    }
  }
  // Reached on every path, so a null text or one without the prefix still yields the bare
  // operator.
  Xl_EmitOperator(pdev, XL_OP_VENDOR_UNIQUE);
}

// ---- numbers and texts ----

DWORD Rdr_FixedToReal32(LONG v) {
  // Zero has no leading 1 bit for the steps below to work from, and its real32 form is all zero
  // bits.
  if (v == 0) return 0;
  const DWORD sign = v < 0 ? 0x80000000u : 0;
  // Widening before the negation gives even -2147483648 a correct magnitude.
  const uint64_t magnitude =
      v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
  // v counts millionths. 1500000 splits into 1 and 500000, giving the bits 11, exponent 127 and
  // mantissa 0x400000, together 0x3FC00000 or 1.5.
  const uint64_t whole = magnitude / 1000000;
  uint64_t rest = magnitude % 1000000;

  // The significant bits, most significant first: those of the integer
  // part, then fraction bits from repeated doubling of the remainder.
  uint64_t bits = 0;
  int produced = 0;
  const int wholeBits = whole != 0 ? std::bit_width(whole) : 0;
  bits = whole;
  produced = wholeBits;
  int leadingZeros = 0;
  int fractionBits = 0;
  // Each doubling brings out the next binary digit of the remainder. Zeros before the first 1 do
  // not count towards the 32, so small values keep full precision. The integer part has at most 12
  // bits, so bits never needs more than 44.
  while (rest != 0 && fractionBits < 32) {
    rest *= 2;
    int bit = rest >= 1000000 ? 1 : 0;
    if (bit) rest -= 1000000;
    if (produced == 0 && bit == 0) {
      ++leadingZeros;  // before the leading 1 of a value below one: not stored
      continue;
    }
    bits = (bits << 1) | static_cast<uint64_t>(bit);
    ++produced;
    ++fractionBits;
  }

  // 127 is the real32 exponent bias. For 250000 one zero comes before the leading 1, so the
  // exponent is 125, which stands for 0.25.
  int exponent = wholeBits != 0 ? 127 + (wholeBits - 1) : 126 - leadingZeros;
  // The 23 bits after the leading 1, cut.
  uint32_t mantissa;
  if (produced - 1 >= 23)
    mantissa = static_cast<uint32_t>((bits >> (produced - 1 - 23)) & 0x7FFFFFu);
  else
    mantissa = static_cast<uint32_t>((bits << (23 - (produced - 1))) & 0x7FFFFFu);
  // A fraction in millionths that ends in binary does so within 6 bits, so more than 24 bits means
  // an endless one whose tail was cut. The magnitude is then raised by one step, away from zero:
  // 100000 gives 0x3DCCCCCD for 0.1.
  if (produced > 24) {
    ++mantissa;
    // A mantissa of all ones overflows on the step up and becomes the next power of two.
    if (mantissa > 0x7FFFFFu) {
      mantissa = 0;
      ++exponent;
    }
  }
  return sign | (static_cast<DWORD>(exponent) << 23) | mantissa;
}

LONG Rdr_DecimalToInt(LPCSTR text) {
  if (text == nullptr) return 0;
  static constexpr uint32_t kPowers[10] = {1,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};
  size_t length = std::strlen(text);
  uint32_t sum = 0;  // a 32-bit sum: larger texts wrap as the system's integer does
  // Works from the last character backwards, with the position choosing the power of ten. Only the
  // last ten characters count.
  for (size_t position = 0; position < length && position < 10; ++position) {
    uint32_t digit = static_cast<BYTE>(text[length - 1 - position]) & 0x0Fu;
    // Characters whose low four bits exceed 9 add nothing but still take up a place: "1-2" gives
    // 102. A leading minus is dropped this way, so "-12" gives 12.
    if (digit <= 9) sum += digit * kPowers[position];
  }
  return static_cast<LONG>(sum);
}

// Looks only as far as the first comma. Null or empty text gives 0, while a sign or a space
// already counts as non-numeric.
int Rdr_IsNonNumericText(LPCSTR text) {
  if (text == nullptr) return 0;
  for (const char* p = text; *p != 0 && *p != ','; ++p)
    if (*p < '0' || *p > '9') return 1;
  return 0;
}

// Case matters. The bare prefix "VDU/" is accepted, and a match guarantees that text + 4 is still
// within the string or at its terminator.
int Rdr_IsVendorUniqueText(LPCSTR text) {
  return text != nullptr && std::strlen(text) > 3 && std::strncmp(text, "VDU/", 4) == 0 ? 1 : 0;
}

// Unlike Rdr_DecimalToInt this reads from left to right, honours one sign after leading spaces and
// stops at the first character that is no digit: " -12,5" gives -12. Without digits the result is
// 0.
LONG Rdr_WideDecimalToInt(LPCWSTR text) {
  if (text == nullptr) return 0;
  while (*text == u' ') ++text;
  bool negative = false;
  if (*text == u'+' || *text == u'-') negative = *text++ == u'-';
  uint32_t value = 0;  // wraps like a 32-bit integer on overlong input
  for (; *text >= u'0' && *text <= u'9'; ++text)
    value = value * 10u + static_cast<uint32_t>(*text - u'0');
  // Negating while still unsigned avoids signed overflow, so "-2147483648" comes out exactly.
  return static_cast<LONG>(negative ? 0u - value : value);
}
