// The PCL XL writer: typed values, attribute ids, operators and embedded
// data lengths, and the operator sequences built from them.
#include "render/device/pclxl_writer.h"

#include <bit>
#include <cassert>
#include <cstdio>
#include <iterator>

#include "render/device/template_text.h"

namespace {

// Token::Op asserts that its code is in this list, by way of Xl_IsKnownOperator, so an enumerator
// added to Xl_Op has to be added here too before it can be written in a debug build. The order of
// the entries does not matter.
constexpr Xl_Op kOperators[] = {
    Xl_Op::BeginSession,
    Xl_Op::EndSession,
    Xl_Op::BeginPage,
    Xl_Op::EndPage,
    Xl_Op::VendorUnique,
    Xl_Op::Comment,
    Xl_Op::OpenDataSource,
    Xl_Op::CloseDataSource,
    Xl_Op::EchoComment,
    Xl_Op::Query,
    Xl_Op::Diagnostic3,
    Xl_Op::BeginFontHeader,
    Xl_Op::ReadFontHeader,
    Xl_Op::EndFontHeader,
    Xl_Op::BeginChar,
    Xl_Op::ReadChar,
    Xl_Op::EndChar,
    Xl_Op::RemoveFont,
    Xl_Op::SetCharAttributes,
    Xl_Op::BeginStream,
    Xl_Op::ReadStream,
    Xl_Op::EndStream,
    Xl_Op::ExecStream,
    Xl_Op::RemoveStream,
    Xl_Op::PopGS,
    Xl_Op::PushGS,
    Xl_Op::SetClipReplace,
    Xl_Op::SetBrushSource,
    Xl_Op::SetCharAngle,
    Xl_Op::SetCharScale,
    Xl_Op::SetCharShear,
    Xl_Op::SetClipIntersect,
    Xl_Op::SetClipRectangle,
    Xl_Op::SetClipToPage,
    Xl_Op::SetColorSpace,
    Xl_Op::SetCursor,
    Xl_Op::SetCursorRel,
    Xl_Op::SetHalftoneMethod,
    Xl_Op::SetFillMode,
    Xl_Op::SetFont,
    Xl_Op::SetLineDash,
    Xl_Op::SetLineCap,
    Xl_Op::SetLineJoin,
    Xl_Op::SetMiterLimit,
    Xl_Op::SetPageDefaultCTM,
    Xl_Op::SetPageOrigin,
    Xl_Op::SetPageRotation,
    Xl_Op::SetPageScale,
    Xl_Op::SetPatternTxMode,
    Xl_Op::SetPenSource,
    Xl_Op::SetPenWidth,
    Xl_Op::SetROP,
    Xl_Op::SetSourceTxMode,
    Xl_Op::SetCharBoldValue,
    Xl_Op::SetClipMode,
    Xl_Op::SetPathToClip,
    Xl_Op::SetCharSubMode,
    Xl_Op::CloseSubPath,
    Xl_Op::NewPath,
    Xl_Op::PaintPath,
    Xl_Op::ArcPath,
    Xl_Op::BezierPath,
    Xl_Op::BezierRelPath,
    Xl_Op::Chord,
    Xl_Op::ChordPath,
    Xl_Op::Ellipse,
    Xl_Op::EllipsePath,
    Xl_Op::LinePath,
    Xl_Op::LineRelPath,
    Xl_Op::Pie,
    Xl_Op::PiePath,
    Xl_Op::Rectangle,
    Xl_Op::RectanglePath,
    Xl_Op::RoundRectangle,
    Xl_Op::RoundRectanglePath,
    Xl_Op::Text,
    Xl_Op::TextPath,
    Xl_Op::BeginImage,
    Xl_Op::ReadImage,
    Xl_Op::EndImage,
    Xl_Op::BeginRastPattern,
    Xl_Op::ReadRastPattern,
    Xl_Op::EndRastPattern,
    Xl_Op::BeginScan,
    Xl_Op::EndScan,
    Xl_Op::ScanLineRel,
};

// The same rule as for kOperators: Token::Attr asserts against this list. A model's own attribute
// ids do not belong here; Xl_WriteVendorUnique writes those without going through Attr.
constexpr Xl_Attr kAttributes[] = {
    Xl_Attr::PaletteDepth,     Xl_Attr::ColorSpace,      Xl_Attr::NullPen,
    Xl_Attr::PaletteData,      Xl_Attr::PatternSelectID, Xl_Attr::GrayLevel,
    Xl_Attr::RGBColor,         Xl_Attr::MediaSize,       Xl_Attr::MediaSource,
    Xl_Attr::MediaType,        Xl_Attr::Orientation,     Xl_Attr::PageAngle,
    Xl_Attr::PageOrigin,       Xl_Attr::PageScale,       Xl_Attr::ROP3,
    Xl_Attr::TxMode,           Xl_Attr::PageCopies,      Xl_Attr::SimplexPageMode,
    Xl_Attr::DuplexPageMode,   Xl_Attr::BoundingBox,     Xl_Attr::DashOffset,
    Xl_Attr::FillMode,         Xl_Attr::LineCapStyle,    Xl_Attr::LineJoinStyle,
    Xl_Attr::LineDashStyle,    Xl_Attr::PenWidth,        Xl_Attr::Point,
    Xl_Attr::SolidLine,        Xl_Attr::ClipRegion,      Xl_Attr::ClipMode,
    Xl_Attr::ColorDepth,       Xl_Attr::BlockHeight,     Xl_Attr::ColorMapping,
    Xl_Attr::CompressMode,     Xl_Attr::DestinationSize, Xl_Attr::PatternPersistence,
    Xl_Attr::PatternDefineID,  Xl_Attr::SourceHeight,    Xl_Attr::SourceWidth,
    Xl_Attr::StartLine,        Xl_Attr::DataOrg,         Xl_Attr::Measure,
    Xl_Attr::SourceType,       Xl_Attr::UnitsPerMeasure, Xl_Attr::StreamName,
    Xl_Attr::StreamDataLength, Xl_Attr::ErrorReport,     Xl_Attr::CharAngle,
    Xl_Attr::CharCode,         Xl_Attr::CharDataSize,    Xl_Attr::CharScale,
    Xl_Attr::CharShear,        Xl_Attr::CharSize,        Xl_Attr::FontHeaderLength,
    Xl_Attr::FontName,         Xl_Attr::FontFormat,      Xl_Attr::SymbolSet,
    Xl_Attr::TextData,         Xl_Attr::XSpacingData,    Xl_Attr::YSpacingData,
    Xl_Attr::CharBoldValue,    Xl_Attr::EndPoint,        Xl_Attr::NumberOfPoints,
    Xl_Attr::PointType,        Xl_Attr::NullBrush,
};

// A 256-entry membership table of an enumerator list.
template <typename Enum, size_t N>
constexpr auto MembersOf(const Enum (&list)[N]) {
  // The table is value-initialised, so a code that is not in the list reads as false. With 256
  // entries, any BYTE is a valid index and the lookups need no range check.
  struct Table {
    bool known[256];
  } table{};
  for (Enum e : list) table.known[static_cast<BYTE>(e)] = true;
  return table;
}
// Both tables are built at compile time, so they are ready before any writer runs and cost nothing
// at start-up.
constexpr auto kKnownOperators = MembersOf(kOperators);
constexpr auto kKnownAttributes = MembersOf(kAttributes);

// The bytes of one write: a tag and its value, an attribute id behind a
// value, an operator behind its attributes. Written to the sink in one call.
class Token {
 public:
  // The chained calls append in the order they are written, and that order is the wire order: a
  // value first, then the attribute id that names it, and the operator after its attributes.
  Token& Tag(Xl_Tag tag) { return U8(static_cast<BYTE>(tag)); }
  Token& U8(BYTE v) {
    // The longest sequence built here is that of Xl_BeginSession with 16 bytes. A chain that needs
    // more than 24 has to enlarge bytes_ first.
    assert(count_ < sizeof bytes_);
    bytes_[count_++] = v;
    return *this;
  }
  // Low byte first, the order Xl_OpenDataSource announces: 0x1234 goes out as 34 12.
  Token& U16(WORD v) { return U8(static_cast<BYTE>(v)).U8(static_cast<BYTE>(v >> 8)); }
  // Low word first through U16, so 0x12345678 goes out as 78 56 34 12.
  Token& U32(DWORD v) { return U16(static_cast<WORD>(v)).U16(static_cast<WORD>(v >> 16)); }
  // Two bytes, the one-byte-id tag and the id: Xl_Attr::Point becomes F8 4C.
  Token& Attr(Xl_Attr attr) {
    assert(Xl_IsKnownAttribute(static_cast<BYTE>(attr)));
    return Tag(Xl_Tag::AttrUByte).U8(static_cast<BYTE>(attr));
  }
  // An operator has no tag in front of it; its byte stands alone and ends the attribute list
  // written before it.
  Token& Op(Xl_Op op) {
    assert(Xl_IsKnownOperator(static_cast<BYTE>(op)));
    return U8(static_cast<BYTE>(op));
  }
  // The head of an array: its tag and the element count as a uint16 value.
  Token& ArrayHead(Xl_Tag tag, WORD count) { return Tag(tag).Tag(Xl_Tag::UInt16).U16(count); }
  // Sending does not reset the count, so a Token is meant for one sequence; the writers build a
  // fresh one each time.
  void SendTo(Rdr_Sink out) const { Rdr_SinkWrite(out, bytes_, count_); }

 private:
  BYTE bytes_[24] = {};
  DWORD count_ = 0;
};

// Elements of a 16-bit array, little-endian, a chunk at a time.
template <typename Element>
void WriteWords(Rdr_Sink out, const Element* values, WORD count) {
  // The size must stay even: elements add two bytes each, so the buffer fills to exactly 256 and
  // the equality test below catches it. 300 elements leave as writes of 256, 256 and 88 bytes.
  BYTE chunk[256];
  DWORD used = 0;
  // The index has the same type as count, so even 65,535 elements end the loop before the index
  // could wrap.
  for (WORD i = 0; i < count; ++i) {
    const WORD v = static_cast<WORD>(values[i]);
    chunk[used++] = static_cast<BYTE>(v);
    chunk[used++] = static_cast<BYTE>(v >> 8);
    if (used == sizeof chunk) {
      Rdr_SinkWrite(out, chunk, used);
      used = 0;
    }
  }
  // Sends what is left over. This is a write of zero bytes when count is 0 or a multiple of 128.
  Rdr_SinkWrite(out, chunk, used);
}

// Head, elements and tail are three separate writes because the elements may be far larger than a
// Token. The tail carries the attribute id, and perhaps an operator, that must follow the value;
// an empty Token leaves a bare array.
void WriteUByteArrayBody(Rdr_Sink out, const BYTE* values, WORD count, const Token& tail) {
  // The count has to be zeroed before the head is written; otherwise the head would announce
  // elements that never follow.
  if (values == nullptr) count = 0;
  Token().ArrayHead(Xl_Tag::UByteArray, count).SendTo(out);
  Rdr_SinkWrite(out, values, count);
  tail.SendTo(out);
}

// The caller picks the tag, and it must match the signedness of Element: WriteWords sends the same
// 16 bits either way, so the tag alone tells the printer how to read them.
template <typename Element>
void WriteWordArrayBody(Rdr_Sink out, Xl_Tag tag, const Element* values, WORD count,
                        const Token& tail) {
  if (values == nullptr) count = 0;
  Token().ArrayHead(tag, count).SendTo(out);
  WriteWords(out, values, count);
  tail.SendTo(out);
}

// The stream operators that take a name share this form: the name as a ubyte array, StreamName,
// then the operator. For ExecStream the bytes after the name are F8 8B 5E. The temporary Token
// passed as the tail lives until the call returns.
void WriteNamedOperator(Rdr_Sink out, const BYTE* name, WORD nameLength, Xl_Op op) {
  WriteUByteArrayBody(out, name, nameLength, Token().Attr(Xl_Attr::StreamName).Op(op));
}

// One region attribute and the operator: the tail of the clip operators.
Token RegionTail(BYTE region, Xl_Op op) {
  // Five bytes, for example C0, the region, F8 53 68 for SetClipRectangle. The Token is returned
  // by value, so the caller can send it after a bounding box or on its own.
  Token t;
  t.Tag(Xl_Tag::UByte).U8(region).Attr(Xl_Attr::ClipRegion).Op(op);
  return t;
}

}  // namespace

bool Xl_IsKnownOperator(BYTE code) {
  return kKnownOperators.known[code];
}

bool Xl_IsKnownAttribute(BYTE id) {
  return kKnownAttributes.known[id];
}

void Xl_WriteStreamHeader(Rdr_Sink out, unsigned classMajor, unsigned classMinor) {
  char line[64];
  // Two ten-digit numbers give a line of 35 characters, well inside the buffer, so the returned
  // length is also the number of bytes held. The terminating zero is not sent.
  const int length =
      std::snprintf(line, sizeof line, ") HP-PCL XL;%u;%u;\n", classMajor, classMinor);
  Rdr_SinkWrite(out, line, static_cast<DWORD>(length));
}

// ---- value writers ----

void Xl_WriteUByte(Rdr_Sink out, BYTE value) {
  Token().Tag(Xl_Tag::UByte).U8(value).SendTo(out);
}

void Xl_WriteUInt16(Rdr_Sink out, WORD value) {
  Token().Tag(Xl_Tag::UInt16).U16(value).SendTo(out);
}

void Xl_WriteSInt16(Rdr_Sink out, SHORT value) {
  // The cast keeps the two's complement bits, so -2 goes out as C3 FE FF. The other signed writers
  // rely on the same conversion.
  Token().Tag(Xl_Tag::SInt16).U16(static_cast<WORD>(value)).SendTo(out);
}

void Xl_WriteUInt32(Rdr_Sink out, DWORD value) {
  Token().Tag(Xl_Tag::UInt32).U32(value).SendTo(out);
}

void Xl_WriteSInt32(Rdr_Sink out, LONG value) {
  Token().Tag(Xl_Tag::SInt32).U32(static_cast<DWORD>(value)).SendTo(out);
}

void Xl_WriteReal32(Rdr_Sink out, float value) {
  // The float's bits are taken over without any numeric conversion: 1.0f is 0x3F800000 and goes
  // out as C5 00 00 80 3F.
  Xl_WriteReal32Bits(out, std::bit_cast<DWORD>(value));
}

void Xl_WriteReal32Bits(Rdr_Sink out, DWORD bits) {
  Token().Tag(Xl_Tag::Real32).U32(bits).SendTo(out);
}

void Xl_WriteUByteXY(Rdr_Sink out, BYTE x, BYTE y) {
  Token().Tag(Xl_Tag::UByteXY).U8(x).U8(y).SendTo(out);
}

void Xl_WriteUInt16XY(Rdr_Sink out, WORD x, WORD y) {
  Token().Tag(Xl_Tag::UInt16XY).U16(x).U16(y).SendTo(out);
}

void Xl_WriteSInt16XY(Rdr_Sink out, SHORT x, SHORT y) {
  Token().Tag(Xl_Tag::SInt16XY).U16(static_cast<WORD>(x)).U16(static_cast<WORD>(y)).SendTo(out);
}

void Xl_WriteReal32XY(Rdr_Sink out, float x, float y) {
  Xl_WriteReal32BitsXY(out, std::bit_cast<DWORD>(x), std::bit_cast<DWORD>(y));
}

void Xl_WriteReal32BitsXY(Rdr_Sink out, DWORD x, DWORD y) {
  Token().Tag(Xl_Tag::Real32XY).U32(x).U32(y).SendTo(out);
}

void Xl_WriteUInt16Box(Rdr_Sink out, WORD left, WORD top, WORD right, WORD bottom) {
  Token().Tag(Xl_Tag::UInt16Box).U16(left).U16(top).U16(right).U16(bottom).SendTo(out);
}

void Xl_WriteSInt16Box(Rdr_Sink out, SHORT left, SHORT top, SHORT right, SHORT bottom) {
  Token()
      .Tag(Xl_Tag::SInt16Box)
      .U16(static_cast<WORD>(left))
      .U16(static_cast<WORD>(top))
      .U16(static_cast<WORD>(right))
      .U16(static_cast<WORD>(bottom))
      .SendTo(out);
}

void Xl_WriteUByteArray(Rdr_Sink out, const BYTE* values, WORD count) {
  WriteUByteArrayBody(out, values, count, Token());
}

void Xl_WriteUInt16Array(Rdr_Sink out, const WORD* values, WORD count) {
  WriteWordArrayBody(out, Xl_Tag::UInt16Array, values, count, Token());
}

void Xl_WriteSInt16Array(Rdr_Sink out, const SHORT* values, WORD count) {
  WriteWordArrayBody(out, Xl_Tag::SInt16Array, values, count, Token());
}

void Xl_WriteAttr(Rdr_Sink out, Xl_Attr attr) {
  Token().Attr(attr).SendTo(out);
}

void Xl_WriteAttrUInt16(Rdr_Sink out, WORD id) {
  // There is no membership check here, because the table of known attributes covers one-byte ids.
  Token().Tag(Xl_Tag::AttrUInt16).U16(id).SendTo(out);
}

void Xl_EmitOperator(Rdr_Sink out, Xl_Op op) {
  Token().Op(op).SendTo(out);
}

void Xl_WriteDataLengthShort(Rdr_Sink out, BYTE length) {
  Token().Tag(Xl_Tag::DataShort).U8(length).SendTo(out);
}

void Xl_WriteDataLengthLong(Rdr_Sink out, DWORD length) {
  Token().Tag(Xl_Tag::DataLong).U32(length).SendTo(out);
}

void Xl_WriteDataLength(Rdr_Sink out, DWORD length) {
  // 255 still fits the short form and gives FB FF; 256 gives FA 00 01 00 00. A length of 0 also
  // takes the short form.
  if (length < 256)
    Xl_WriteDataLengthShort(out, static_cast<BYTE>(length));
  else
    Xl_WriteDataLengthLong(out, length);
}

void Xl_WriteRaw(Rdr_Sink out, const void* bytes, DWORD count) {
  // Null bytes write nothing whatever count says, so a caller that has already announced a length
  // must have the data at hand.
  if (bytes != nullptr) Rdr_SinkWrite(out, bytes, count);
}

// ---- value and attribute ----

void Xl_WriteUByteAttr(Rdr_Sink out, BYTE value, Xl_Attr attr) {
  // Value and attribute id share one Token and so reach the sink in a single write. The other
  // scalar and pair writers of this group do the same; the array ones need several writes.
  Token().Tag(Xl_Tag::UByte).U8(value).Attr(attr).SendTo(out);
}

void Xl_WriteUInt16Attr(Rdr_Sink out, WORD value, Xl_Attr attr) {
  Token().Tag(Xl_Tag::UInt16).U16(value).Attr(attr).SendTo(out);
}

void Xl_WriteSInt16Attr(Rdr_Sink out, SHORT value, Xl_Attr attr) {
  Token().Tag(Xl_Tag::SInt16).U16(static_cast<WORD>(value)).Attr(attr).SendTo(out);
}

void Xl_WriteUInt32Attr(Rdr_Sink out, DWORD value, Xl_Attr attr) {
  Token().Tag(Xl_Tag::UInt32).U32(value).Attr(attr).SendTo(out);
}

void Xl_WriteReal32Attr(Rdr_Sink out, float value, Xl_Attr attr) {
  Token().Tag(Xl_Tag::Real32).U32(std::bit_cast<DWORD>(value)).Attr(attr).SendTo(out);
}

void Xl_WriteUInt16XYAttr(Rdr_Sink out, WORD x, WORD y, Xl_Attr attr) {
  Token().Tag(Xl_Tag::UInt16XY).U16(x).U16(y).Attr(attr).SendTo(out);
}

void Xl_WriteSInt16XYAttr(Rdr_Sink out, SHORT x, SHORT y, Xl_Attr attr) {
  Token()
      .Tag(Xl_Tag::SInt16XY)
      .U16(static_cast<WORD>(x))
      .U16(static_cast<WORD>(y))
      .Attr(attr)
      .SendTo(out);
}

void Xl_WriteReal32XYAttr(Rdr_Sink out, float x, float y, Xl_Attr attr) {
  Xl_WriteReal32BitsXYAttr(out, std::bit_cast<DWORD>(x), std::bit_cast<DWORD>(y), attr);
}

void Xl_WriteReal32BitsXYAttr(Rdr_Sink out, DWORD x, DWORD y, Xl_Attr attr) {
  Token().Tag(Xl_Tag::Real32XY).U32(x).U32(y).Attr(attr).SendTo(out);
}

void Xl_WriteUByteArrayAttr(Rdr_Sink out, const BYTE* values, WORD count, Xl_Attr attr) {
  WriteUByteArrayBody(out, values, count, Token().Attr(attr));
}

void Xl_WriteUInt16ArrayAttr(Rdr_Sink out, const WORD* values, WORD count, Xl_Attr attr) {
  WriteWordArrayBody(out, Xl_Tag::UInt16Array, values, count, Token().Attr(attr));
}

void Xl_WriteSInt16ArrayAttr(Rdr_Sink out, const SHORT* values, WORD count, Xl_Attr attr) {
  WriteWordArrayBody(out, Xl_Tag::SInt16Array, values, count, Token().Attr(attr));
}

void Xl_WriteUByteOperator(Rdr_Sink out, BYTE value, Xl_Attr attr, Xl_Op op) {
  // Five bytes in one write. SetROP with value v, for example, is C0 v F8 2C 7B.
  Token().Tag(Xl_Tag::UByte).U8(value).Attr(attr).Op(op).SendTo(out);
}

// ---- operator operations ----

void Xl_BeginSession(Rdr_Sink out, WORD resolutionX, WORD resolutionY) {
  // The three attributes set the units per inch on each axis and the error report mode. At 600 by
  // 600 the 16 bytes are D1 58 02 58 02 F8 89 C0 00 F8 86 C0 02 F8 8F 41.
  Token()
      .Tag(Xl_Tag::UInt16XY)
      .U16(resolutionX)
      .U16(resolutionY)
      .Attr(Xl_Attr::UnitsPerMeasure)
      .Tag(Xl_Tag::UByte)
      .U8(XL_E_INCH)
      .Attr(Xl_Attr::Measure)
      .Tag(Xl_Tag::UByte)
      .U8(XL_E_ERROR_PAGE)
      .Attr(Xl_Attr::ErrorReport)
      .Op(Xl_Op::BeginSession)
      .SendTo(out);
}

void Xl_EndSession(Rdr_Sink out) {
  Xl_EmitOperator(out, Xl_Op::EndSession);
}

void Xl_OpenDataSource(Rdr_Sink out) {
  Token()
      .Tag(Xl_Tag::UByte)
      .U8(XL_E_DEFAULT_DATA_SOURCE)
      .Attr(Xl_Attr::SourceType)
      .Tag(Xl_Tag::UByte)
      .U8(XL_E_BINARY_LOW_BYTE_FIRST)
      .Attr(Xl_Attr::DataOrg)
      .Op(Xl_Op::OpenDataSource)
      .SendTo(out);
}

void Xl_CloseDataSource(Rdr_Sink out) {
  Xl_EmitOperator(out, Xl_Op::CloseDataSource);
}

void Xl_SetPageOrigin(Rdr_Sink out, SHORT x, SHORT y) {
  // The attribute goes out before the operator that uses it; PCL XL operators act on the attribute
  // list that precedes them. The setters below that use two calls depend on the same order.
  Xl_WriteSInt16XYAttr(out, x, y, Xl_Attr::PageOrigin);
  Xl_EmitOperator(out, Xl_Op::SetPageOrigin);
}

void Xl_SetPageRotation(Rdr_Sink out, SHORT angle) {
  Xl_WriteSInt16Attr(out, angle, Xl_Attr::PageAngle);
  Xl_EmitOperator(out, Xl_Op::SetPageRotation);
}

void Xl_SetPageScale(Rdr_Sink out, LONG scaleX, LONG scaleY) {
  // Scale factors stay integers up to the bit pattern, so no floating-point arithmetic takes part:
  // 1,500,000 becomes 0x3FC00000, which is 1.5.
  Xl_WriteReal32BitsXYAttr(out, Rdr_FixedToReal32(scaleX), Rdr_FixedToReal32(scaleY),
                           Xl_Attr::PageScale);
  Xl_EmitOperator(out, Xl_Op::SetPageScale);
}

void Xl_SetPageDefaultCTM(Rdr_Sink out) {
  Xl_EmitOperator(out, Xl_Op::SetPageDefaultCTM);
}

void Xl_PushGS(Rdr_Sink out) {
  Xl_EmitOperator(out, Xl_Op::PushGS);
}

void Xl_BeginStream(Rdr_Sink out, const BYTE* name, WORD nameLength) {
  WriteNamedOperator(out, name, nameLength, Xl_Op::BeginStream);
}

void Xl_ReadStream(Rdr_Sink out, DWORD length) {
  // The length appears twice, as the StreamDataLength attribute and as the embedded data length
  // behind the operator. The four-byte form is used even for short bodies: 10 gives C2 0A 00 00 00
  // F8 8C 5C FA 0A 00 00 00. Exactly length bytes must follow.
  Token()
      .Tag(Xl_Tag::UInt32)
      .U32(length)
      .Attr(Xl_Attr::StreamDataLength)
      .Op(Xl_Op::ReadStream)
      .Tag(Xl_Tag::DataLong)
      .U32(length)
      .SendTo(out);
}

void Xl_EndStream(Rdr_Sink out) {
  Xl_EmitOperator(out, Xl_Op::EndStream);
}

void Xl_ExecStream(Rdr_Sink out, const BYTE* name, WORD nameLength) {
  WriteNamedOperator(out, name, nameLength, Xl_Op::ExecStream);
}

void Xl_RemoveStream(Rdr_Sink out, const BYTE* name, WORD nameLength) {
  WriteNamedOperator(out, name, nameLength, Xl_Op::RemoveStream);
}

void Xl_SetClipReplace(Rdr_Sink out, BYTE region) {
  RegionTail(region, Xl_Op::SetClipReplace).SendTo(out);
}

void Xl_SetClipIntersect(Rdr_Sink out, BYTE region) {
  RegionTail(region, Xl_Op::SetClipIntersect).SendTo(out);
}

void Xl_SetClipRectangle(Rdr_Sink out, SHORT left, SHORT top, SHORT right, SHORT bottom,
                         BYTE region) {
  // The box is the value of BoundingBox, so these two writes must stay next to each other and
  // ahead of the region and operator.
  Xl_WriteSInt16Box(out, left, top, right, bottom);
  Xl_WriteAttr(out, Xl_Attr::BoundingBox);
  RegionTail(region, Xl_Op::SetClipRectangle).SendTo(out);
}

void Xl_SetClipRectangleUnsigned(Rdr_Sink out, WORD left, WORD top, WORD right, WORD bottom,
                                 BYTE region) {
  // Differs from the signed form in the box tag, E1 instead of E3, which lets coordinates run from
  // 0 to 65,535.
  Xl_WriteUInt16Box(out, left, top, right, bottom);
  Xl_WriteAttr(out, Xl_Attr::BoundingBox);
  RegionTail(region, Xl_Op::SetClipRectangle).SendTo(out);
}

void Xl_SetClipToPage(Rdr_Sink out) {
  Xl_EmitOperator(out, Xl_Op::SetClipToPage);
}

void Xl_SetClipMode(Rdr_Sink out, BYTE mode) {
  Xl_WriteUByteOperator(out, mode, Xl_Attr::ClipMode, Xl_Op::SetClipMode);
}

void Xl_NewPath(Rdr_Sink out) {
  Xl_EmitOperator(out, Xl_Op::NewPath);
}

void Xl_SetCursor(Rdr_Sink out, LONG x, LONG y) {
  // When neither axis lies below the signed 16-bit range, one absolute move is enough. Just the
  // negative side is tested here, so callers keep coordinates at or below 32,767.
  if (x >= -32768 && y >= -32768) {
    Xl_WriteSInt16XYAttr(out, static_cast<SHORT>(x), static_cast<SHORT>(y), Xl_Attr::Point);
    Xl_EmitOperator(out, Xl_Op::SetCursor);
    return;
  }
  // An axis that needs no help gets base 0, and its whole value then travels in the relative move.
  // For (-40000, 100) the absolute move goes to (-32768, 0) and the relative one is (-7232, 100).
  LONG baseX = x < -32768 ? -32768 : 0;
  LONG baseY = y < -32768 ? -32768 : 0;
  Xl_WriteSInt16XYAttr(out, static_cast<SHORT>(baseX), static_cast<SHORT>(baseY), Xl_Attr::Point);
  Xl_EmitOperator(out, Xl_Op::SetCursor);
  // Differences in 64 bits: a coordinate near the 32-bit limit must not
  // overflow before it is cut to 16 bits.
  int64_t dx = static_cast<int64_t>(x) - baseX;
  int64_t dy = static_cast<int64_t>(y) - baseY;
  // Going through uint16_t keeps the low 16 bits of the difference. From -65,536 upward the
  // difference on a split axis is at least -32,768, so nothing is lost.
  Xl_WriteSInt16XYAttr(out, static_cast<SHORT>(static_cast<uint16_t>(dx)),
                       static_cast<SHORT>(static_cast<uint16_t>(dy)), Xl_Attr::Point);
  // This must follow the absolute move, since it is measured from the cursor that move has just
  // set.
  Xl_EmitOperator(out, Xl_Op::SetCursorRel);
}

void Xl_SetCursorAt(Rdr_Sink out, LONG flag, const SHORT* xy) {
  // With a flag below 1 or no point nothing is written, and the printer's cursor stays where it
  // was.
  if (flag >= 1 && xy != nullptr) Xl_SetCursor(out, xy[0], xy[1]);
}

int Xl_SetCursorAtChecked(Rdr_Sink out, LONG flag, const SHORT* xy) {
  Xl_SetCursorAt(out, flag, xy);
  // The result is 1 even when Xl_SetCursorAt wrote nothing, so it does not tell whether the cursor
  // moved.
  return 1;
}

void Xl_WriteVendorUnique(Rdr_Sink out, LPCSTR text) {
  if (text != nullptr && Rdr_IsVendorUniqueText(text)) {
    // Skips the four characters "VDU/" so that the cursor stands on the first item.
    LPCSTR cursor = text + 4;
    Rdr_VendorItem item;
    while (Rdr_NextVendorItem(&cursor, &item)) {
      // The type numbers are the wire tags of Xl_Tag: UInt32, UByteArray and AttrUByte. Items are
      // written in the order of the text, so the text itself has to put each value before its
      // attribute id. Other types are passed over without output.
      switch (item.Type) {
        case 0xC2:
          Xl_WriteUInt32(out, static_cast<DWORD>(Rdr_DecimalToInt(item.Value)));
          break;
        case 0xC8:
          Xl_WriteUByteArray(out, reinterpret_cast<const BYTE*>(item.Value),
                             static_cast<WORD>(item.ValueLength));
          break;
        case 0xF8:
          // The model's own attribute id, not one of the protocol's.
          Token()
              .Tag(Xl_Tag::AttrUByte)
              .U8(static_cast<BYTE>(Rdr_DecimalToInt(item.Value)))
              .SendTo(out);
          break;
        default:
          break;
      }
    }
  }
  // The operator goes out even when the text is null or not of the vendor form; it then has no
  // attributes from here.
  Xl_EmitOperator(out, Xl_Op::VendorUnique);
}

void Xl_SetPatternTxMode(Rdr_Sink out, BYTE mode) {
  // Pattern and source modes share the TxMode attribute; the operator alone decides which of the
  // two is set.
  Xl_WriteUByteOperator(out, mode, Xl_Attr::TxMode, Xl_Op::SetPatternTxMode);
}

void Xl_SetSourceTxMode(Rdr_Sink out, BYTE mode) {
  Xl_WriteUByteOperator(out, mode, Xl_Attr::TxMode, Xl_Op::SetSourceTxMode);
}

void Xl_SetROP(Rdr_Sink out, BYTE rop3) {
  Xl_WriteUByteOperator(out, rop3, Xl_Attr::ROP3, Xl_Op::SetROP);
}

void Xl_SetPenWidth(Rdr_Sink out, WORD width) {
  // A width is 16 bits, so it cannot use Xl_WriteUByteOperator as the neighbouring setters do, and
  // it takes two writes.
  Xl_WriteUInt16Attr(out, width, Xl_Attr::PenWidth);
  Xl_EmitOperator(out, Xl_Op::SetPenWidth);
}

void Xl_SetLineJoin(Rdr_Sink out, BYTE join) {
  Xl_WriteUByteOperator(out, join, Xl_Attr::LineJoinStyle, Xl_Op::SetLineJoin);
}

void Xl_SetLineCap(Rdr_Sink out, BYTE cap) {
  Xl_WriteUByteOperator(out, cap, Xl_Attr::LineCapStyle, Xl_Op::SetLineCap);
}

void Xl_SetFillMode(Rdr_Sink out, BYTE mode) {
  Xl_WriteUByteOperator(out, mode, Xl_Attr::FillMode, Xl_Op::SetFillMode);
}

// ---- numbers ----

DWORD Rdr_FixedToReal32(LONG v) {
  // Zero has no leading 1 to normalise on. Without this exit the exponent below would come out as
  // 126, which encodes 0.5.
  if (v == 0) return 0;
  const DWORD sign = v < 0 ? 0x80000000u : 0;
  // Widened to 64 bits before negating, because the lowest LONG has no positive counterpart in 32
  // bits.
  const uint64_t magnitude =
      v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
  const uint64_t whole = magnitude / 1000000;
  uint64_t rest = magnitude % 1000000;

  // The significant bits, most significant first: those of the integer
  // part, then fraction bits from repeated doubling of the remainder.
  uint64_t bits = 0;
  int produced = 0;
  // The whole part is at most 2147, which is 12 bits. With up to 32 fraction bits added, the
  // collected value stays within 44 bits of the 64.
  const int wholeBits = whole != 0 ? std::bit_width(whole) : 0;
  bits = whole;
  produced = wholeBits;
  int leadingZeros = 0;
  int fractionBits = 0;
  // Each doubling brings the next binary digit of the fraction above 1,000,000. The loop ends
  // early when the fraction is exact, as 0.5 is after one step, and otherwise after 32 stored
  // digits.
  while (rest != 0 && fractionBits < 32) {
    rest *= 2;
    int bit = rest >= 1000000 ? 1 : 0;
    if (bit) rest -= 1000000;
    // Skipped zeros do not count towards the 32 digits, so small values keep full precision. The
    // smallest remainder, 1, passes 19 zeros before its leading 1, so this cannot run on.
    if (produced == 0 && bit == 0) {
      ++leadingZeros;  // before the leading 1 of a value below one: not stored
      continue;
    }
    bits = (bits << 1) | static_cast<uint64_t>(bit);
    ++produced;
    ++fractionBits;
  }

  // The biased exponent follows the position of the leading 1. 2147 has 12 bits and gives 138;
  // 0.25 has one skipped zero and gives 125.
  int exponent = wholeBits != 0 ? 127 + (wholeBits - 1) : 126 - leadingZeros;
  // The 23 bits after the leading 1, cut.
  uint32_t mantissa;
  // Moves the digits so that the leading 1 lands on bit 23, where the mask drops it, as the format
  // leaves it implied. 1.1 produces 33 digits and is shifted right by 9; 1.5 produces 2 and is
  // shifted left by 22.
  if (produced - 1 >= 23)
    mantissa = static_cast<uint32_t>((bits >> (produced - 1 - 23)) & 0x7FFFFFu);
  else
    mantissa = static_cast<uint32_t>((bits << (23 - (produced - 1))) & 0x7FFFFFu);
  // More than 24 digits occur when the fraction did not end, so the cut lost something and the
  // magnitude is raised to the next pattern, not rounded to the nearest. 1.1 gives 0x3F8CCCCD,
  // while 1.3 gives 0x3FA66667 where the nearest would be 0x3FA66666.
  if (produced > 24) {
    ++mantissa;
    // The raise can carry out of the 23 bits. 2047.999999 is cut to a mantissa of all ones and
    // becomes 0x45000000, which is 2048.
    if (mantissa > 0x7FFFFFu) {
      mantissa = 0;
      ++exponent;
    }
  }
  return sign | (static_cast<DWORD>(exponent) << 23) | mantissa;
}
