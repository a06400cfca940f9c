/*
 * Decodes PCL XL print jobs into lists of operators, answers questions about them, and builds such
 * streams byte by byte. A job is first split into its PJL header, stream header line, binary
 * stream and trailer; the header line gives the byte order in which the stream is then read. In
 * the stream a value waits for its attribute id, attributes wait for their operator, and embedded
 * data joins the operator before it. Malformed input throws DecodeError with a byte position,
 * which each outer layer shifts to count from the start of its own input. Asking for something
 * absent or of the wrong type throws LookupError instead.
 */
#include "tools/pclxl_reader/pclxl_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace xl {

namespace {

// The Universal Exit sequence, nine bytes long. Between two items of a job's stream it marks the
// end of the stream, and PjlLines strips it from the PJL text.
constexpr std::string_view kUel = "\x1B%-12345X";

// The names are string literals, so the pointers OperatorName hands out stay valid for the whole
// run.
struct OperatorEntry {
  uint8_t code;
  const char* name;
};

// Every operator the driver's writer can write. 0xAA, between TextPath and
// BeginImage, is no operator of the protocol: reading it is a fault.
constexpr OperatorEntry kOperators[] = {
    {0x41, "BeginSession"},
    {0x42, "EndSession"},
    {0x43, "BeginPage"},
    {0x44, "EndPage"},
    {0x46, "VendorUnique"},
    {0x47, "Comment"},
    {0x48, "OpenDataSource"},
    {0x49, "CloseDataSource"},
    {0x4A, "EchoComment"},
    {0x4B, "Query"},
    {0x4C, "Diagnostic3"},
    {0x4F, "BeginFontHeader"},
    {0x50, "ReadFontHeader"},
    {0x51, "EndFontHeader"},
    {0x52, "BeginChar"},
    {0x53, "ReadChar"},
    {0x54, "EndChar"},
    {0x55, "RemoveFont"},
    {0x56, "SetCharAttributes"},
    {0x5B, "BeginStream"},
    {0x5C, "ReadStream"},
    {0x5D, "EndStream"},
    {0x5E, "ExecStream"},
    {0x5F, "RemoveStream"},
    {0x60, "PopGS"},
    {0x61, "PushGS"},
    {0x62, "SetClipReplace"},
    {0x63, "SetBrushSource"},
    {0x64, "SetCharAngle"},
    {0x65, "SetCharScale"},
    {0x66, "SetCharShear"},
    {0x67, "SetClipIntersect"},
    {0x68, "SetClipRectangle"},
    {0x69, "SetClipToPage"},
    {0x6A, "SetColorSpace"},
    {0x6B, "SetCursor"},
    {0x6C, "SetCursorRel"},
    {0x6D, "SetHalftoneMethod"},
    {0x6E, "SetFillMode"},
    {0x6F, "SetFont"},
    {0x70, "SetLineDash"},
    {0x71, "SetLineCap"},
    {0x72, "SetLineJoin"},
    {0x73, "SetMiterLimit"},
    {0x74, "SetPageDefaultCTM"},
    {0x75, "SetPageOrigin"},
    {0x76, "SetPageRotation"},
    {0x77, "SetPageScale"},
    {0x78, "SetPatternTxMode"},
    {0x79, "SetPenSource"},
    {0x7A, "SetPenWidth"},
    {0x7B, "SetROP"},
    {0x7C, "SetSourceTxMode"},
    {0x7D, "SetCharBoldValue"},
    {0x7F, "SetClipMode"},
    {0x80, "SetPathToClip"},
    {0x81, "SetCharSubMode"},
    {0x84, "CloseSubPath"},
    {0x85, "NewPath"},
    {0x86, "PaintPath"},
    {0x91, "ArcPath"},
    {0x93, "BezierPath"},
    {0x95, "BezierRelPath"},
    {0x96, "Chord"},
    {0x97, "ChordPath"},
    {0x98, "Ellipse"},
    {0x99, "EllipsePath"},
    {0x9B, "LinePath"},
    {0x9D, "LineRelPath"},
    {0x9E, "Pie"},
    {0x9F, "PiePath"},
    {0xA0, "Rectangle"},
    {0xA1, "RectanglePath"},
    {0xA2, "RoundRectangle"},
    {0xA3, "RoundRectanglePath"},
    {0xA8, "Text"},
    {0xA9, "TextPath"},
    {0xB0, "BeginImage"},
    {0xB1, "ReadImage"},
    {0xB2, "EndImage"},
    {0xB3, "BeginRastPattern"},
    {0xB4, "ReadRastPattern"},
    {0xB5, "EndRastPattern"},
    {0xB6, "BeginScan"},
    {0xB8, "EndScan"},
    {0xB9, "ScanLineRel"},
};

// Other names the driver's own documents use for an operator above.
constexpr OperatorEntry kOperatorAliases[] = {
    {0x78, "SetPaintTxMode"},
};

// The id has 16 bits because a stream may carry two-byte attribute ids, although the ids in the
// table below all fit in one byte.
struct AttributeEntry {
  uint16_t id;
  const char* name;
};

// An id missing here is no fault, unlike an operator code missing above: the attribute is kept
// under a label made from its number.
constexpr AttributeEntry kAttributes[] = {
    {0x02, "PaletteDepth"},
    {0x03, "ColorSpace"},
    {0x04, "NullBrush"},
    {0x05, "NullPen"},
    {0x06, "PaletteData"},
    {0x08, "PatternSelectID"},
    {0x09, "GrayLevel"},
    {0x0B, "RGBColor"},
    {0x0C, "PatternOrigin"},
    {0x0D, "NewDestinationSize"},
    {0x0E, "PrimaryArray"},
    {0x0F, "PrimaryDepth"},
    {0x21, "DeviceMatrix"},
    {0x22, "DitherMatrixDataType"},
    {0x23, "DitherOrigin"},
    {0x24, "MediaDestination"},
    {0x25, "MediaSize"},
    {0x26, "MediaSource"},
    {0x27, "MediaType"},
    {0x28, "Orientation"},
    {0x29, "PageAngle"},
    {0x2A, "PageOrigin"},
    {0x2B, "PageScale"},
    {0x2C, "ROP3"},
    {0x2D, "TxMode"},
    {0x2F, "CustomMediaSize"},
    {0x30, "CustomMediaSizeUnits"},
    {0x31, "PageCopies"},
    {0x32, "DitherMatrixSize"},
    {0x33, "DitherMatrixDepth"},
    {0x34, "SimplexPageMode"},
    {0x35, "DuplexPageMode"},
    {0x36, "DuplexPageSide"},
    {0x41, "ArcDirection"},
    {0x42, "BoundingBox"},
    {0x43, "DashOffset"},
    {0x44, "EllipseDimension"},
    {0x45, "EndPoint"},
    {0x46, "FillMode"},
    {0x47, "LineCapStyle"},
    {0x48, "LineJoinStyle"},
    {0x49, "MiterLength"},
    {0x4A, "LineDashStyle"},
    {0x4B, "PenWidth"},
    {0x4C, "Point"},
    {0x4D, "NumberOfPoints"},
    {0x4E, "SolidLine"},
    {0x4F, "StartPoint"},
    {0x50, "PointType"},
    {0x51, "ControlPoint1"},
    {0x52, "ControlPoint2"},
    {0x53, "ClipRegion"},
    {0x54, "ClipMode"},
    {0x62, "ColorDepth"},
    {0x63, "BlockHeight"},
    {0x64, "ColorMapping"},
    {0x65, "CompressMode"},
    {0x66, "DestinationBox"},
    {0x67, "DestinationSize"},
    {0x68, "PatternPersistence"},
    {0x69, "PatternDefineID"},
    {0x6B, "SourceHeight"},
    {0x6C, "SourceWidth"},
    {0x6D, "StartLine"},
    {0x6E, "PadBytesMultiple"},
    {0x6F, "BlockByteLength"},
    {0x73, "NumberOfScanLines"},
    {0x81, "CommentData"},
    {0x82, "DataOrg"},
    {0x86, "Measure"},
    {0x88, "SourceType"},
    {0x89, "UnitsPerMeasure"},
    {0x8B, "StreamName"},
    {0x8C, "StreamDataLength"},
    {0x8F, "ErrorReport"},
    {0xA1, "CharAngle"},
    {0xA2, "CharCode"},
    {0xA3, "CharDataSize"},
    {0xA4, "CharScale"},
    {0xA5, "CharShear"},
    {0xA6, "CharSize"},
    {0xA7, "FontHeaderLength"},
    {0xA8, "FontName"},
    {0xA9, "FontFormat"},
    {0xAA, "SymbolSet"},
    {0xAB, "TextData"},
    {0xAC, "CharSubModeArray"},
    {0xAF, "XSpacingData"},
    {0xB0, "YSpacingData"},
    {0xB1, "CharBoldValue"},
};

std::string Hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFFu);
  return buf;
}

// Bytes one element takes in the stream; both ReadValue and Builder::Put depend on it, so reading
// and writing agree.
size_t KindSize(Kind kind) {
  switch (kind) {
    case Kind::UByte:
      return 1;
    case Kind::UInt16:
    case Kind::SInt16:
      return 2;
    case Kind::UInt32:
    case Kind::SInt32:
    case Kind::Real32:
      return 4;
  }
  return 1;
}

// Elements a value of this shape has. An array falls to the default, but its true count comes from
// the stream or from the Value, so callers treat arrays apart.
size_t ShapeCount(Shape shape) {
  switch (shape) {
    case Shape::XY:
      return 2;
    case Shape::Box:
      return 4;
    default:
      return 1;
  }
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::UByte:
      return "ubyte";
    case Kind::UInt16:
      return "uint16";
    case Kind::UInt32:
      return "uint32";
    case Kind::SInt16:
      return "sint16";
    case Kind::SInt32:
      return "sint32";
    case Kind::Real32:
      return "real32";
  }
  return "?";
}

// Tags follow one scheme: the low nibble is the element type (0 ubyte to
// 5 real32); 0xC0 scalar, 0xC8 array, 0xD0 xy pair, 0xE0 box.
struct TagType {
  Kind kind;
  Shape shape;
};
// Splits the tag into its nibbles. For 0xC9 the low nibble is 9, and 9 - 8 = 1 makes it a uint16
// array; 0xD1 is a uint16 pair. Gaps such as 0xC6 or 0xCE, and the 0xF0 row with the attribute and
// data tags, give nullopt.
std::optional<TagType> TypeOfTag(uint8_t tag) {
  unsigned hi = tag & 0xF0u, lo = tag & 0x0Fu;
  if (hi == 0xC0 && lo <= 5) return TagType{static_cast<Kind>(lo), Shape::Scalar};
  if (hi == 0xC0 && lo >= 8 && lo <= 0xD) return TagType{static_cast<Kind>(lo - 8), Shape::Array};
  if (hi == 0xD0 && lo <= 5) return TagType{static_cast<Kind>(lo), Shape::XY};
  if (hi == 0xE0 && lo <= 5) return TagType{static_cast<Kind>(lo), Shape::Box};
  return std::nullopt;
}

// A cursor over the bytes that knows the byte order. Apart from StartsWith its reading methods
// check no bounds: the caller must compare with left() or AtEnd() first, which also lets it word
// the error for the item it is reading.
class Reader {
 public:
  Reader(std::span<const uint8_t> data, Binding binding) : data_(data), binding_(binding) {}
  size_t pos() const { return pos_; }
  size_t left() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  uint8_t Peek() const { return data_[pos_]; }
  // Checks the length itself, so it may be asked close to the end of the data.
  bool StartsWith(std::string_view text) const {
    return left() >= text.size() && std::memcmp(data_.data() + pos_, text.data(), text.size()) == 0;
  }
  uint8_t Byte() { return data_[pos_++]; }
  // The caller has checked that width bytes are left.
  uint64_t UInt(size_t width) {
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) {
      uint64_t b = data_[pos_ + i];
      // The bytes 01 02 give 0x0201 in little-endian order and 0x0102 in big-endian order.
      v |= binding_ == Binding::LittleEndian ? b << (8 * i) : b << (8 * (width - 1 - i));
    }
    pos_ += width;
    return v;
  }
  // With a null out the bytes are skipped without a copy, yet the position still moves past them.
  void Take(size_t n, Bytes* out) {
    if (out) out->assign(data_.begin() + pos_, data_.begin() + pos_ + n);
    pos_ += n;
  }

 private:
  std::span<const uint8_t> data_;
  Binding binding_;
  size_t pos_ = 0;
};

// Puts integers in ints and reals in reals, never both. Value::At, the comparison and the builder
// choose the vector by kind and rely on this.
void ReadElement(Reader& r, Kind kind, Value& v) {
  uint64_t raw = r.UInt(KindSize(kind));
  switch (kind) {
    case Kind::UByte:
    case Kind::UInt16:
    case Kind::UInt32:
      v.ints.push_back(static_cast<int64_t>(raw));
      break;
    case Kind::SInt16:
      // The cast to the signed type of the same width restores the sign: raw 0xFFFE becomes -2.
      // Without it the value would be stored as 65534.
      v.ints.push_back(static_cast<int16_t>(raw));
      break;
    case Kind::SInt32:
      v.ints.push_back(static_cast<int32_t>(raw));
      break;
    case Kind::Real32:
      // The four bytes are the bit pattern of a float, already put in order by UInt, so they are
      // reinterpreted and not converted.
      v.reals.push_back(std::bit_cast<float>(static_cast<uint32_t>(raw)));
      break;
  }
}

// Reads a tag, for an array also its count, and then the elements. The full size is checked
// against what is left before the first element is read, because ReadElement does not check.
Value ReadValue(Reader& r, TagType type) {
  const size_t at = r.pos();
  Value v;
  v.kind = type.kind;
  v.shape = type.shape;
  v.offset = at;
  v.tag = r.Byte();
  const std::string name = TypeName(type.kind, type.shape);
  size_t count = ShapeCount(type.shape);
  if (type.shape == Shape::Array) {
    if (r.AtEnd()) throw DecodeError(at, name + " has no element count");
    uint8_t count_tag = r.Peek();
    // The count is itself a tagged scalar, and only 0xC0 (one byte) and 0xC1 (two bytes) are
    // accepted for it.
    if (count_tag != 0xC0 && count_tag != 0xC1)
      throw DecodeError(r.pos(), "element count of " + name + " must be a ubyte or uint16, found " +
                                     Hex2(count_tag));
    r.Byte();
    size_t width = count_tag == 0xC0 ? 1 : 2;
    if (r.left() < width) throw DecodeError(at, "truncated element count of " + name);
    count = static_cast<size_t>(r.UInt(width));
    // With at most 65535 elements of 4 bytes this is at most 262140, so the product cannot
    // overflow.
    size_t need = count * KindSize(type.kind);
    if (r.left() < need)
      throw DecodeError(at, name + " of " + std::to_string(count) + " elements needs " +
                                std::to_string(need) + " bytes, " + std::to_string(r.left()) +
                                " left in the stream");
  } else {
    size_t need = count * KindSize(type.kind);
    if (r.left() < need)
      throw DecodeError(at, "truncated " + name + " value: needs " + std::to_string(need) +
                                " bytes, " + std::to_string(r.left()) + " left");
  }
  for (size_t i = 0; i < count; ++i) ReadElement(r, type.kind, v);
  return v;
}

// The protocol's name, or a label such as attr_0xF0 for an id without one. AttributeId reads such
// labels back, so the two formats must change together.
std::string AttributeLabel(uint16_t id) {
  const char* name = AttributeName(id);
  if (name) return name;
  char buf[16];
  std::snprintf(buf, sizeof buf, id > 0xFF ? "attr_0x%04X" : "attr_0x%02X", id);
  return buf;
}

// Walks the stream. With stop_at_uel a UEL between two items ends the
// stream (the job trailer follows); *end receives where reading stopped.
// Without keep_data, data blocks are only measured.
Operators DecodeImpl(std::span<const uint8_t> stream, Binding binding, bool stop_at_uel,
                     bool keep_data, size_t* end) {
  Reader r(stream, binding);
  Operators ops;
  std::optional<Value> value;    // read, waiting for its attribute id
  std::vector<Attribute> attrs;  // waiting for their operator
  // Set by an operator and cleared by a value or an attribute id. A data block leaves it set, so
  // several blocks in a row all join the same operator, and while it is set ops is not empty.
  bool data_may_follow = false;
  while (!r.AtEnd()) {
    const size_t at = r.pos();
    const uint8_t b = r.Peek();
    // Tested only where a new item would begin, so the same bytes inside an array or a data block
    // do not end the stream. Without stop_at_uel the escape byte 0x1B is refused further down as
    // unexpected.
    if (stop_at_uel && r.StartsWith(kUel)) break;
    if (auto type = TypeOfTag(b)) {
      // Two values in a row mean that the first one lacks its attribute id; the message names the
      // position of that first value.
      if (value)
        throw DecodeError(
            at, "value at " + std::to_string(value->offset) + " has no attribute id after it");
      value = ReadValue(r, *type);
      data_may_follow = false;
      continue;
    }
    if (b == 0xF8 || b == 0xF9) {
      size_t width = b == 0xF8 ? 1 : 2;
      // The tag byte itself has not been consumed yet, hence the 1 added to the width.
      if (r.left() < 1 + width) throw DecodeError(at, "truncated attribute id");
      r.Byte();
      uint16_t id = static_cast<uint16_t>(r.UInt(width));
      if (!value)
        throw DecodeError(at, "attribute " + AttributeLabel(id) + " has no value before it");
      attrs.push_back(Attribute{id, AttributeLabel(id), std::move(*value), at});
      // Moving the value out leaves the optional engaged. Without the reset the next value would
      // be refused as following one that has no id.
      value.reset();
      data_may_follow = false;
      continue;
    }
    if (b == 0xFA || b == 0xFB) {
      if (!data_may_follow) {
        if (ops.empty() && !value && attrs.empty())
          throw DecodeError(at, "embedded data before any operator");
        throw DecodeError(at, "embedded data must follow an operator, not a value or attribute");
      }
      size_t width = b == 0xFB ? 1 : 4;
      if (r.left() < 1 + width) throw DecodeError(at, "truncated embedded data length");
      r.Byte();
      uint64_t length = r.UInt(width);
      // Compared as 64 bits before the cast and the read, so a length field larger than the rest
      // of the stream is refused and not followed.
      if (length > r.left())
        throw DecodeError(at, "embedded data of " + std::to_string(length) +
                                  " bytes runs past the end (" + std::to_string(r.left()) +
                                  " bytes left)");
      DataBlock block{b, at, {}};
      // Without keep_data the block stays in the list with its tag and position but with no bytes.
      r.Take(static_cast<size_t>(length), keep_data ? &block.bytes : nullptr);
      ops.back().data.push_back(std::move(block));
      continue;
    }
    if (const char* name = OperatorName(b)) {
      if (value)
        throw DecodeError(at, "value at " + std::to_string(value->offset) +
                                  " has no attribute id before " + name);
      r.Byte();
      ops.push_back(Operator{at, b, name, std::move(attrs), {}});
      // A moved-from vector holds unspecified contents; clearing it makes sure the next operator
      // starts with no attributes.
      attrs.clear();
      data_may_follow = true;
      continue;
    }
    // What is left is sorted by range to give a telling message: below 0x40, from 0x40 to 0xBF
    // where operator codes lie, and from 0xC0 up where type tags lie.
    if (b < 0x40) throw DecodeError(at, "unexpected byte " + Hex2(b));
    if (b < 0xC0) throw DecodeError(at, "unknown operator code " + Hex2(b));
    throw DecodeError(at, "unknown data type tag " + Hex2(b));
  }
  // Reached at the end of the data and also after stopping at a UEL, so a stream cut off between a
  // value and its operator is a fault in both cases.
  if (value) throw DecodeError(value->offset, "value at the end of the stream has no attribute id");
  if (!attrs.empty())
    throw DecodeError(attrs.front().offset,
                      "attribute list at the end of the stream has no operator");
  // Written only on success; after a throw the caller's variable keeps the value it had.
  if (end) *end = r.pos();
  return ops;
}

// Splits at line feeds and drops exit sequences, trailing carriage returns and lines left empty by
// that. An exit sequence followed by "@PJL JOB\r\n" thus gives the single line "@PJL JOB". A last
// line without a line feed is kept.
std::vector<std::string> PjlLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t stop = lf == std::string_view::npos ? text.size() : lf;
    std::string line(text.substr(start, stop - start));
    for (size_t p; (p = line.find(kUel)) != std::string::npos;) line.erase(p, kUel.size());
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = stop + 1;
  }
  return lines;
}

// Positions count from the first byte handed to the public call.
void ShiftOffsets(Operators& ops, size_t delta) {
  for (Operator& op : ops) {
    op.offset += delta;
    for (Attribute& a : op.attributes) {
      a.offset += delta;
      a.value.offset += delta;
    }
    for (DataBlock& block : op.data) block.offset += delta;
  }
}

std::span<const uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Escapes quotes, backslashes and bytes outside printable ASCII as \xNN, so an error message stays
// on one line whatever the input holds.
std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    }
  }
  return out + "\"";
}

}  // namespace

// ---------------------------------------------------------------- errors

DecodeError::DecodeError(size_t offset, const std::string& reason)
    : std::runtime_error("PCL XL: byte " + std::to_string(offset) + ": " + reason),
      offset_(offset),
      reason_(reason) {}

// ---------------------------------------------------------------- values

uint8_t TagOf(Kind kind, Shape shape) {
  // The reverse of TypeOfTag: the numeric value of the kind is the low part of the tag, so the
  // order of the enumerators is part of the wire format. With kind 1, uint16, an array is 0xC8 + 1
  // = 0xC9.
  unsigned k = static_cast<unsigned>(kind);
  switch (shape) {
    case Shape::Scalar:
      return static_cast<uint8_t>(0xC0 + k);
    case Shape::Array:
      return static_cast<uint8_t>(0xC8 + k);
    case Shape::XY:
      return static_cast<uint8_t>(0xD0 + k);
    case Shape::Box:
      return static_cast<uint8_t>(0xE0 + k);
  }
  return 0;
}

std::string TypeName(Kind kind, Shape shape) {
  std::string name = KindName(kind);
  switch (shape) {
    case Shape::Scalar:
      break;
    case Shape::XY:
      name += "_xy";
      break;
    case Shape::Box:
      name += "_box";
      break;
    case Shape::Array:
      name += "_array";
      break;
  }
  return name;
}

// Gives integers as double too. All the integer kinds read from a stream have at most 32 bits, so
// the conversion is exact.
double Value::At(size_t i) const {
  if (i >= size())
    throw LookupError("element " + std::to_string(i) + " of " + ToString() + " does not exist");
  return kind == Kind::Real32 ? reals[i] : static_cast<double>(ints[i]);
}

// The position and the tag are left out, so equal values at different places in a stream compare
// equal.
bool Value::operator==(const Value& other) const {
  return kind == other.kind && shape == other.shape && ints == other.ints && reals == other.reals;
}

std::string Value::ToString() const {
  std::string out = TypeName(kind, shape);
  const size_t n = size();
  if (shape == Shape::Array) {
    out += "[" + std::to_string(n) + "]";
    // An array of bytes that are all printable ASCII is shown as text, for example
    // ubyte_array[2]"AB"; one byte outside that range turns the whole array into a list of
    // numbers.
    if (kind == Kind::UByte && n > 0 &&
        std::all_of(ints.begin(), ints.end(), [](int64_t c) { return c >= 0x20 && c < 0x7F; })) {
      std::string text(ints.begin(), ints.end());
      return out + Quoted(text);
    }
  }
  out += "(";
  const size_t shown = std::min<size_t>(n, 32);
  for (size_t i = 0; i < shown; ++i) {
    if (i) out += ", ";
    if (kind == Kind::Real32) {
      char buf[32];
      // Nine significant digits are enough to tell any two different 32-bit floats apart.
      std::snprintf(buf, sizeof buf, "%.9g", reals[i]);
      out += buf;
    } else {
      out += std::to_string(ints[i]);
    }
  }
  if (shown < n) out += ", ...";
  return out + ")";
}

// ---------------------------------------------------------------- operators

const Attribute* Operator::Find(std::string_view attr) const {
  // A name AttributeId does not know throws LookupError, so a null result means a known attribute
  // this operator lacks. When an id occurs twice the first one is returned.
  uint16_t id = AttributeId(attr);
  for (const Attribute& a : attributes)
    if (a.id == id) return &a;
  return nullptr;
}

// For attributes that must be present: absence throws, with the whole operator in the message. The
// reference points into this operator and lives no longer than it does.
const Value& Operator::Get(std::string_view attr) const {
  const Attribute* a = Find(attr);
  if (!a)
    throw LookupError(name + " at " + std::to_string(offset) + " has no " + std::string(attr) +
                      ": " + Dump());
  return a->value;
}

// Refuses a real rather than round it, and refuses pairs, boxes and arrays rather than pick an
// element.
int64_t Operator::Int(std::string_view attr) const {
  const Value& v = Get(attr);
  if (v.shape != Shape::Scalar || v.kind == Kind::Real32)
    throw LookupError(std::string(attr) + " of " + name + " is not an integer scalar: " + Dump());
  return v.ints[0];
}

// More lenient than Int: an integer scalar is accepted as well and converted by At.
double Operator::Real(std::string_view attr) const {
  const Value& v = Get(attr);
  if (v.shape != Shape::Scalar)
    throw LookupError(std::string(attr) + " of " + name + " is not a scalar: " + Dump());
  return v.At(0);
}

// Any shape will do, so a box comes back as four numbers and a scalar as one; only reals are
// refused.
std::vector<int64_t> Operator::Ints(std::string_view attr) const {
  const Value& v = Get(attr);
  if (v.kind == Kind::Real32)
    throw LookupError(std::string(attr) + " of " + name + " is not integer: " + Dump());
  return v.ints;
}

std::vector<double> Operator::Reals(std::string_view attr) const {
  const Value& v = Get(attr);
  std::vector<double> out;
  for (size_t i = 0; i < v.size(); ++i) out.push_back(v.At(i));
  return out;
}

// A lone ubyte scalar is refused too, since only the array shape counts as a string of bytes.
Bytes Operator::ByteArray(std::string_view attr) const {
  const Value& v = Get(attr);
  if (v.kind != Kind::UByte || v.shape != Shape::Array)
    throw LookupError(std::string(attr) + " of " + name + " is not a ubyte_array: " + Dump());
  return Bytes(v.ints.begin(), v.ints.end());
}

std::string Operator::Text(std::string_view attr) const {
  Bytes bytes = ByteArray(attr);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Operator::AttributeNames() const {
  std::vector<std::string> out;
  for (const Attribute& a : attributes) out.push_back(a.name);
  return out;
}

// Joins the blocks in stream order, so data sent in several pieces reads as one; with no blocks
// the result is empty.
Bytes Operator::Data() const {
  Bytes out;
  for (const DataBlock& block : data) out.insert(out.end(), block.bytes.begin(), block.bytes.end());
  return out;
}

// One line with the position, the name, the attributes and the start of each data block. A short
// block of three bytes reads like dataFB[3]:01 02 03, and one of more than 16 bytes is cut and
// ends in dots.
std::string Operator::Dump() const {
  std::string out = std::to_string(offset) + " " + name;
  for (const Attribute& a : attributes) out += " " + a.name + "=" + a.value.ToString();
  for (const DataBlock& block : data) {
    out += block.tag == 0xFB ? " dataFB[" : " dataFA[";
    out += std::to_string(block.bytes.size());
    out += ']';
    const size_t shown = std::min<size_t>(block.bytes.size(), 16);
    for (size_t i = 0; i < shown; ++i) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02X", block.bytes[i]);
      out += i ? ' ' : ':';
      out += buf;
    }
    if (shown < block.bytes.size()) out += " ...";
  }
  return out;
}

// ---------------------------------------------------------------- decoding

Operators Decode(std::span<const uint8_t> stream, Binding binding) {
  // The span must hold the stream alone: an exit sequence or trailer after it is a fault here,
  // which is why SplitJob cuts them off first.
  return DecodeImpl(stream, binding, false, true, nullptr);
}

// Reads the binding character, the fixed name, two class numbers and whatever follows. After the
// name, "2;1;abc" gives class 2 and 1 and the rest "abc"; "2;1" alone is complete, with an empty
// rest. Positions in its errors count from the start of the line, so callers add where the line
// begins.
StreamHeader ParseStreamHeader(std::string_view line) {
  static constexpr std::string_view kName = " HP-PCL XL;";
  StreamHeader h;
  if (line.empty()) throw DecodeError(0, "empty stream header line");
  switch (line[0]) {
    case ')':
      h.binding = Binding::LittleEndian;
      break;
    case '(':
      h.binding = Binding::BigEndian;
      break;
    case '`':
      throw DecodeError(0, "the ASCII binding ('`') is not read by this decoder");
    default:
      throw DecodeError(0, "stream header line begins with " + Hex2(static_cast<uint8_t>(line[0])) +
                               ", not a binding character");
  }
  // The line is known not to be empty, so starting at 1 is within range; a short line gives a
  // shorter piece that fails the comparison.
  if (line.substr(1, kName.size()) != kName)
    throw DecodeError(
        1, "stream header line does not name the stream (\"HP-PCL XL;\"): " + Quoted(line));
  size_t pos = 1 + kName.size();
  auto number = [&](int* out) {
    size_t start = pos;
    long v = 0;
    // Stopping after six digits keeps the number at 999999 or less, within an int. A seventh digit
    // is then refused by the caller's check for a semicolon.
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && pos - start < 6)
      v = v * 10 + (line[pos++] - '0');
    if (pos == start)
      throw DecodeError(start, "stream header line lacks a protocol class number: " + Quoted(line));
    *out = static_cast<int>(v);
  };
  number(&h.class_major);
  if (pos >= line.size() || line[pos] != ';')
    throw DecodeError(
        pos, "stream header line: ';' expected between the class numbers: " + Quoted(line));
  ++pos;
  number(&h.class_minor);
  if (pos < line.size()) {
    if (line[pos] != ';')
      throw DecodeError(pos, "stream header line: ';' expected after the class: " + Quoted(line));
    ++pos;
  }
  h.rest = std::string(line.substr(pos));
  return h;
}

// For a stream that carries its own header line but no PJL around it. Positions in the operators
// and errors count from the first byte of body, header line included.
Operators DecodeUserStream(std::span<const uint8_t> body) {
  auto lf = std::find(body.begin(), body.end(), uint8_t{'\n'});
  if (lf == body.end())
    throw DecodeError(0, "user stream has no stream header line ended by a line feed");
  size_t line_len = static_cast<size_t>(lf - body.begin());
  std::string_view line(reinterpret_cast<const char*>(body.data()), line_len);
  StreamHeader h = ParseStreamHeader(line);
  Operators ops;
  try {
    ops = Decode(body.subspan(line_len + 1), h.binding);
  } catch (const DecodeError& e) {
    // Decode counts from the byte after the line feed, so the line and its line feed are added
    // back. Errors of ParseStreamHeader need no shift, as the line starts at 0.
    throw DecodeError(e.offset() + line_len + 1, e.reason());
  }
  ShiftOffsets(ops, line_len + 1);
  return ops;
}

// Finds the header line, then the end of the stream, and copies the pieces out. Faults of the
// framing throw, but a fault inside the binary stream does not: it surfaces when the stream is
// decoded.
JobParts SplitJob(std::span<const uint8_t> job, bool require_uel) {
  std::string_view text(reinterpret_cast<const char*>(job.data()), job.size());
  if (require_uel && !text.starts_with(kUel))
    throw DecodeError(0, "job does not begin with the UEL sequence (ESC %-12345X)");
  // The header line starts a line: the job's first byte, or after a line
  // feed of the PJL header.
  size_t header_at = std::string_view::npos;
  for (size_t pos = 0; pos < text.size();) {
    std::string_view rest = text.substr(pos);
    // The backquote is let through although that binding is not read, so that ParseStreamHeader
    // can refuse it with its own message and not as a missing header line.
    if (rest.size() > 11 && (rest[0] == ')' || rest[0] == '(' || rest[0] == '`') &&
        rest.substr(1, 11) == " HP-PCL XL;") {
      header_at = pos;
      break;
    }
    // Only line starts are tried, so the same words in the middle of a PJL line are not taken for
    // the header.
    size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) break;
    pos = lf + 1;
  }
  if (header_at == std::string_view::npos)
    throw DecodeError(job.size(), "job has no PCL XL stream header line (\") HP-PCL XL;...\")");
  size_t lf = text.find('\n', header_at);
  if (lf == std::string_view::npos)
    throw DecodeError(header_at, "stream header line is not ended by a line feed");

  JobParts parts;
  parts.pjl_header = std::string(text.substr(0, header_at));
  parts.header_lines = PjlLines(parts.pjl_header);
  parts.stream_header_line = std::string(text.substr(header_at, lf - header_at));
  try {
    parts.stream_header = ParseStreamHeader(parts.stream_header_line);
  } catch (const DecodeError& e) {
    throw DecodeError(header_at + e.offset(), e.reason());
  }
  parts.stream_offset = lf + 1;

  std::span<const uint8_t> rest = job.subspan(parts.stream_offset);
  size_t end = 0;
  try {
    // This pass only measures, hence no kept data and no use of the result. Searching for the exit
    // sequence alone could stop too early, because its bytes may occur inside embedded data;
    // walking the items steps over them.
    DecodeImpl(rest, parts.stream_header.binding, true, false, &end);
  } catch (const DecodeError&) {
    // The stream cannot be walked, so the first exit sequence, or the end of the job, is the best
    // bound left. The parts are still filled, and DecodeJob reports the fault from its own
    // decoding.
    size_t uel = text.find(kUel, parts.stream_offset);
    end = (uel == std::string_view::npos ? text.size() : uel) - parts.stream_offset;
  }
  parts.stream.assign(rest.begin(), rest.begin() + end);
  // The trailer starts with the exit sequence when one ended the stream, and is empty when the
  // stream ran to the end of the job.
  parts.trailer = std::string(text.substr(parts.stream_offset + end));
  parts.trailer_lines = PjlLines(parts.trailer);
  return parts;
}

JobParts SplitJob(std::string_view job, bool require_uel) {
  return SplitJob(AsBytes(job), require_uel);
}

// Splits the job and decodes its stream a second time, now keeping the data. Positions in the
// returned operators count from the start of the job.
Job DecodeJob(std::span<const uint8_t> job, bool require_uel) {
  Job out;
  out.parts = SplitJob(job, require_uel);
  try {
    out.ops = Decode(out.parts.stream, out.parts.stream_header.binding);
  } catch (const DecodeError& e) {
    // Gives both positions: the exception carries the one in the whole job, the text also the one
    // in the stream, which fits parts.stream.
    throw DecodeError(out.parts.stream_offset + e.offset(),
                      "stream byte " + std::to_string(e.offset()) + ": " + e.reason());
  }
  ShiftOffsets(out.ops, out.parts.stream_offset);
  return out;
}

Job DecodeJob(std::string_view job, bool require_uel) {
  return DecodeJob(AsBytes(job), require_uel);
}

// ---------------------------------------------------------------- names

const char* OperatorName(uint8_t code) {
  // Null for an unlisted code is what tells DecodeImpl that a byte is no operator.
  for (const OperatorEntry& e : kOperators)
    if (e.code == code) return e.name;
  return nullptr;
}

// Accepts the aliases as well, so "SetPaintTxMode" gives 0x78, although that code reads back as
// "SetPatternTxMode". An unknown name throws, so a misspelt query does not pass for an absent
// operator.
uint8_t OperatorCode(std::string_view name) {
  for (const OperatorEntry& e : kOperators)
    if (name == e.name) return e.code;
  for (const OperatorEntry& e : kOperatorAliases)
    if (name == e.name) return e.code;
  throw LookupError("no operator is named \"" + std::string(name) + "\"");
}

std::vector<uint8_t> OperatorCodes() {
  // Taken from the main table alone; an alias shares the code of an entry there and would only
  // repeat it.
  std::vector<uint8_t> codes;
  for (const OperatorEntry& e : kOperators) codes.push_back(e.code);
  std::sort(codes.begin(), codes.end());
  return codes;
}

const char* AttributeName(uint16_t id) {
  // Null for an id without a name; AttributeLabel then makes a label from the number.
  for (const AttributeEntry& e : kAttributes)
    if (e.id == id) return e.name;
  return nullptr;
}

uint16_t AttributeId(std::string_view name) {
  for (const AttributeEntry& e : kAttributes)
    if (name == e.name) return e.id;
  // Unnamed ids read back as "attr_0xNN" and can be asked for that way.
  unsigned id = 0;
  // Receives any character after the hex digits: "attr_0xF0" converts one item and is accepted,
  // "attr_0xF0z" converts two and is refused.
  char tail = 0;
  // A string_view need not end in a null character, which sscanf needs, so the name is copied
  // first.
  std::string text(name);
  if (text.starts_with("attr_0x") && std::sscanf(text.c_str() + 7, "%x%c", &id, &tail) == 1 &&
      id <= 0xFFFF)
    return static_cast<uint16_t>(id);
  throw LookupError("no attribute is named \"" + std::string(name) + "\"");
}

// ---------------------------------------------------------------- helpers

const Operator* FindOp(const Operators& ops, std::string_view name, size_t nth) {
  // Compares codes and not names, so an alias finds its operator too.
  uint8_t code = OperatorCode(name);
  for (const Operator& op : ops)
    if (op.code == code && nth-- == 0) return &op;
  return nullptr;
}

// Like FindOp, but absence throws, with a dump of the whole stream in the message to show what was
// there.
const Operator& GetOp(const Operators& ops, std::string_view name, size_t nth) {
  const Operator* op = FindOp(ops, name, nth);
  if (!op)
    throw LookupError("the stream has no " + std::string(name) + " #" + std::to_string(nth) +
                      ":\n" + Dump(ops));
  return *op;
}

// The pointers refer to elements of ops, so they are good only while that vector lives and is not
// changed.
std::vector<const Operator*> FindAll(const Operators& ops, std::string_view name) {
  uint8_t code = OperatorCode(name);
  std::vector<const Operator*> out;
  for (const Operator& op : ops)
    if (op.code == code) out.push_back(&op);
  return out;
}

size_t CountOps(const Operators& ops, std::string_view name) {
  return FindAll(ops, name).size();
}

std::vector<std::string> OpNames(const Operators& ops) {
  std::vector<std::string> out;
  for (const Operator& op : ops) out.push_back(op.name);
  return out;
}

std::string Dump(const Operators& ops) {
  std::string out;
  for (const Operator& op : ops) out += op.Dump() + "\n";
  return out;
}

// ---------------------------------------------------------------- builder

void Builder::PutInt(uint64_t v, size_t width) {
  // Writes the low width bytes of v in the builder's byte order. 0x0102 in two bytes becomes 02 01
  // little-endian and 01 02 big-endian; a negative number arrives in two's complement, so -2 in
  // two bytes is FE FF little-endian.
  for (size_t i = 0; i < width; ++i) {
    size_t shift = binding_ == Binding::LittleEndian ? 8 * i : 8 * (width - 1 - i);
    bytes_.push_back(static_cast<uint8_t>(v >> shift));
  }
}

Builder& Builder::Put(const Value& value) {
  // A wrong element count would write a value that reads back as something
  // else, and the decoder test would then test the wrong thing.
  if (value.shape != Shape::Array && value.size() != ShapeCount(value.shape))
    throw std::invalid_argument(TypeName(value.kind, value.shape) + " needs " +
                                std::to_string(ShapeCount(value.shape)) + " elements, not " +
                                std::to_string(value.size()));
  // The count is written in two bytes below, which sets this limit. Both checks come before the
  // first byte is appended, so a refused value leaves the stream as it was.
  if (value.shape == Shape::Array && value.size() > 0xFFFF)
    throw std::invalid_argument("an array holds at most 65535 elements");
  bytes_.push_back(TagOf(value.kind, value.shape));
  if (value.shape == Shape::Array) {
    // The count is always written as a uint16, even for short arrays; the reader takes a ubyte
    // count as well.
    bytes_.push_back(0xC1);
    PutInt(value.size(), 2);
  }
  for (size_t i = 0; i < value.size(); ++i) {
    if (value.kind == Kind::Real32)
      PutInt(std::bit_cast<uint32_t>(static_cast<float>(value.reals[i])), 4);
    else
      PutInt(static_cast<uint64_t>(value.ints[i]), KindSize(value.kind));
  }
  return *this;
}

Builder& Builder::Put(Kind kind, Shape shape, std::initializer_list<double> elements) {
  return Put(kind, shape, std::vector<double>(elements));
}

// Sorts the numbers into the vector that fits the kind and leaves the checks to Put(Value). For
// integer kinds a fraction is cut off: 2.9 is written as 2.
Builder& Builder::Put(Kind kind, Shape shape, const std::vector<double>& elements) {
  Value v;
  v.kind = kind;
  v.shape = shape;
  for (double e : elements) {
    if (kind == Kind::Real32)
      v.reals.push_back(e);
    else
      v.ints.push_back(static_cast<int64_t>(e));
  }
  return Put(v);
}

// Takes the one-byte form whenever the id fits: 0xFF is still short, 0x100 is long. It must follow
// the Put of its value, because the reader expects the value first.
Builder& Builder::Attr(std::string_view name) {
  uint16_t id = AttributeId(name);
  return AttrId(id, id > 0xFF);
}

// The caller chooses the form, so a small id can also be written in two bytes. In the short form
// only the low byte of the id is written.
Builder& Builder::AttrId(uint16_t id, bool two_byte) {
  bytes_.push_back(two_byte ? 0xF9 : 0xF8);
  PutInt(id, two_byte ? 2 : 1);
  return *this;
}

Builder& Builder::Op(std::string_view name) {
  return OpByte(OperatorCode(name));
}

// Writes the byte without looking it up, so a stream with a code that is no operator can be built
// as well.
Builder& Builder::OpByte(uint8_t code) {
  bytes_.push_back(code);
  return *this;
}

// Up to 255 bytes the length fits the one-byte field of tag 0xFB; from 256 on the block goes out
// with tag 0xFA. An empty block becomes FB 00.
Builder& Builder::Data(const Bytes& bytes) {
  if (bytes.size() >= 256) return DataLong(bytes);
  bytes_.push_back(0xFB);
  bytes_.push_back(static_cast<uint8_t>(bytes.size()));
  return Raw(bytes);
}

// Uses the four-byte length whatever the size, so a short block can be given the long form too.
Builder& Builder::DataLong(const Bytes& bytes) {
  bytes_.push_back(0xFA);
  PutInt(bytes.size(), 4);
  return Raw(bytes);
}

// Appends the bytes as they are, with no tag or length, which also serves for header lines,
// trailers and deliberately broken streams.
Builder& Builder::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Builder& Builder::Raw(std::string_view bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

}  // namespace xl
