// The job decoder every rendering test reads its output with: if it misreads,
// every test above it is wrong, so it is checked against bytes written by
// hand, not only against its own writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tools/pclxl_reader/pclxl_reader.h"

using xl::Binding;
using xl::Bytes;
using xl::Kind;
using xl::Shape;

namespace {

// Nine bytes: the escape 0x1B and eight printable characters. The hex escape ends at '%', which is
// no hex digit. The string opens the job header, frames the trailer, and is also planted inside
// embedded data, where it must be read as plain data.
const std::string kUel = "\x1B%-12345X";

// Takes ints so that hex literals, characters and loop variables can be mixed in one list without
// narrowing errors; each is cut to its low eight bits.
Bytes B(std::initializer_list<int> v) {
  Bytes out;
  for (int b : v) out.push_back(static_cast<uint8_t>(b));
  return out;
}

Bytes Concat(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// Copies by range, not as a C string, so zero bytes in a stream survive when a job is put together
// as text.
std::string Str(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// ------------------------------------------------------------ value round trips

struct TypeCase {
  Kind kind;
  Shape shape;
  // The tag byte expected at the front of the written value and again in the decoded one.
  uint8_t tag;
  // Doubles hold every 32-bit integer exactly, so one field serves all kinds. The count must fit
  // the shape: one for a scalar, two for a pair, four for a box, and any number, even none, for an
  // array.
  std::vector<double> elements;
};

// In each tag the low three bits give the kind, 0 for ubyte up to 5 for real32, and the rest gives
// the shape: 0xC0 scalar, 0xC8 array, 0xD0 pair, 0xE0 box. So a sint16 box is 0xE0 + 3 = 0xE3. The
// integers lean on the limits of their types, and the reals are all exact in 32 bits, because the
// test compares them with plain equality.
const TypeCase kTypeCases[] = {
    {Kind::UByte, Shape::Scalar, 0xC0, {255}},
    {Kind::UInt16, Shape::Scalar, 0xC1, {65535}},
    {Kind::UInt32, Shape::Scalar, 0xC2, {4294967295.0}},
    {Kind::SInt16, Shape::Scalar, 0xC3, {-32768}},
    {Kind::SInt32, Shape::Scalar, 0xC4, {-2147483648.0}},
    {Kind::Real32, Shape::Scalar, 0xC5, {-2.5}},
    {Kind::UByte, Shape::XY, 0xD0, {0, 200}},
    {Kind::UInt16, Shape::XY, 0xD1, {600, 1200}},
    {Kind::UInt32, Shape::XY, 0xD2, {70000, 3000000000.0}},
    {Kind::SInt16, Shape::XY, 0xD3, {-7232, 100}},
    {Kind::SInt32, Shape::XY, 0xD4, {-100000, 2147483647}},
    {Kind::Real32, Shape::XY, 0xD5, {1.5, 0.125}},
    {Kind::UByte, Shape::Box, 0xE0, {1, 2, 254, 255}},
    {Kind::UInt16, Shape::Box, 0xE1, {0, 0, 4960, 7016}},
    {Kind::UInt32, Shape::Box, 0xE2, {0, 1, 65536, 4294967295.0}},
    {Kind::SInt16, Shape::Box, 0xE3, {-1, -32768, 32767, 0}},
    {Kind::SInt32, Shape::Box, 0xE4, {-1, -40000, 40000, 0}},
    {Kind::Real32, Shape::Box, 0xE5, {-1, 0.5, 1e6, 3.25}},
    {Kind::UByte, Shape::Array, 0xC8, {'A', 'r', 'i', 0, 255}},
    {Kind::UInt16, Shape::Array, 0xC9, {60, 30, 65535}},
    {Kind::UInt32, Shape::Array, 0xCA, {1, 4294967295.0}},
    {Kind::SInt16, Shape::Array, 0xCB, {-1, 12, -32768}},
    {Kind::SInt32, Shape::Array, 0xCC, {-2147483648.0, 7}},
    {Kind::Real32, Shape::Array, 0xCD, {0.25, -8}},
    {Kind::UByte, Shape::Array, 0xC8, {}},
};

TEST(PclXlValues, every_type_and_shape_reads_back_what_was_written_in_both_byte_orders) {
  for (Binding binding : {Binding::LittleEndian, Binding::BigEndian}) {
    for (const TypeCase& c : kTypeCases) {
      SCOPED_TRACE(xl::TypeName(c.kind, c.shape) +
                   (binding == Binding::BigEndian ? " big-endian" : ""));
      // The value needs an attribute and an operator after it, since the decoder refuses a value
      // that belongs to nothing. The attribute is the same for every type: the decoder does not
      // tie an attribute to the types it may carry.
      Bytes stream = xl::Builder(binding)
                         .Put(c.kind, c.shape, c.elements)
                         .Attr("PageScale")
                         .Op("SetPageScale")
                         .bytes();
      // The tag is a single byte, so it comes first and unchanged in both byte orders.
      EXPECT_EQ(stream[0], c.tag);
      xl::Operators ops = xl::Decode(stream, binding);
      // Fatal checks on the counts come before the indexing below, which would otherwise read past
      // the end of an empty list.
      ASSERT_EQ(ops.size(), 1u);
      ASSERT_EQ(ops[0].attributes.size(), 1u);
      const xl::Value& v = ops[0].attributes[0].value;
      EXPECT_EQ(v.kind, c.kind);
      EXPECT_EQ(v.shape, c.shape);
      EXPECT_EQ(v.tag, c.tag);
      ASSERT_EQ(v.size(), c.elements.size());
      for (size_t i = 0; i < c.elements.size(); ++i)
        EXPECT_EQ(v.At(i), c.elements[i]) << "element " << i;
      // An operator's position is that of its own code byte, the last one here, and not that of
      // its first attribute.
      EXPECT_EQ(ops[0].offset, stream.size() - 1);
    }
  }
}

TEST(PclXlValues, the_test_writer_refuses_a_value_of_the_wrong_element_count) {
  xl::Builder b;
  // One element where a pair needs two; the next line gives three where a box needs four.
  EXPECT_THROW(b.Put(Kind::UInt16, Shape::XY, {600}), std::invalid_argument);
  EXPECT_THROW(b.Put(Kind::SInt16, Shape::Box, {0, 0, 1}), std::invalid_argument);
  // The count is checked before anything is written. A tag left behind by a refused value would
  // spoil all that the builder wrote after it.
  EXPECT_TRUE(b.bytes().empty());
}

// Written by hand: little-endian is least significant byte first, and the
// array count is its own uint16 value.
TEST(PclXlValues, multi_byte_values_are_read_in_the_binding_byte_order) {
  // -7232 is 0xE3C0 in two's complement (65536 - 7232 = 58304), so it is written C0 E3. The second
  // operator carries two attributes: the dash array, with its own count value C1 02 00, and the
  // offset.
  Bytes little = B(
      {0xD3, 0xC0, 0xE3, 0x64, 0x00, 0xF8, 0x4C, 0x6C,  // sint16_xy (-7232, 100) Point SetCursorRel
       0xC9, 0xC1, 0x02, 0x00, 0x3C, 0x00, 0x1E, 0x00, 0xF8, 0x4A,  // uint16_array (60, 30)
       0xC1, 0x00, 0x00, 0xF8, 0x43, 0x70});  // uint16 0 DashOffset SetLineDash
  xl::Operators ops = xl::Decode(little);
  ASSERT_EQ(ops.size(), 2u) << xl::Dump(ops);
  EXPECT_EQ(ops[0].Ints("Point"), (std::vector<int64_t>{-7232, 100}));
  EXPECT_EQ(ops[1].Ints("LineDashStyle"), (std::vector<int64_t>{60, 30}));

  // The same pair with the bytes of each element swapped, while x still comes before y. The real32
  // 0xC0200000 has its sign bit set, exponent 1 and fraction 1.25, which gives -2.5. After 0xF9
  // the id takes two bytes, here with the high one first.
  Bytes big = B({0xD3, 0xE3, 0xC0, 0x00, 0x64, 0xF8, 0x4C, 0x6C, 0xC5, 0xC0, 0x20, 0x00, 0x00, 0xF9,
                 0x00, 0xA4, 0x65});
  ops = xl::Decode(big, Binding::BigEndian);
  ASSERT_EQ(ops.size(), 2u) << xl::Dump(ops);
  EXPECT_EQ(ops[0].Ints("Point"), (std::vector<int64_t>{-7232, 100}));
  EXPECT_EQ(ops[1].Real("CharScale"), -2.5);
  EXPECT_EQ(ops[1].attributes[0].id, 0xA4);  // the two-byte attribute id form
}

TEST(PclXlValues, an_array_count_may_be_a_ubyte) {
  // The count is C0 03. Were it read as a uint16 regardless of its tag, 03 and 'C' (0x43) would
  // make 0x4303 = 17155 elements and the array would run past the end.
  xl::Operators ops = xl::Decode(B({0xC8, 0xC0, 0x03, 'C', 'P', '0', 0xF8, 0x8B, 0x5E}));
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].name, "ExecStream");
  EXPECT_EQ(ops[0].Text("StreamName"), "CP0");
}

// ------------------------------------------------------------ name tables

// The names are checked on bytes written here by hand from the protocol's
// code lists, a few at a time; that every operator and attribute the
// driver's writer knows has the reader's name for it is the writer's test
// (WriterTables).

struct OpName {
  uint8_t code;
  const char* name;
};

// The first and last of the session operators, one out of code order in
// the table (SetCharAttributes), the stream operators, path, text and
// image operators, and the last code.
const OpName kHandWrittenOperators[] = {
    {0x41, "BeginSession"}, {0x42, "EndSession"},   {0x56, "SetCharAttributes"},
    {0x5B, "BeginStream"},  {0x5F, "RemoveStream"}, {0x85, "NewPath"},
    {0xA0, "Rectangle"},    {0xA8, "Text"},         {0xB1, "ReadImage"},
    {0xB9, "ScanLineRel"},
};

TEST(PclXlNames, operators_written_by_hand_decode_with_their_names) {
  for (const OpName& c : kHandWrittenOperators) {
    SCOPED_TRACE(c.name);
    // Preceded by an attribute so the operator is not the first byte.
    xl::Operators ops = xl::Decode(B({0xC0, 0x01, 0xF8, 0x28, c.code}));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].name, c.name);
    EXPECT_EQ(ops[0].code, c.code);
    // Two bytes of value and two of attribute come first, so the operator code is byte 4.
    EXPECT_EQ(ops[0].offset, 4u);
    // The lookup from name to code must lead back to the same byte.
    EXPECT_EQ(xl::OperatorCode(c.name), c.code);
  }
}

// Every byte of the operator range either decodes under a name that leads
// back to it, or is refused at its position; the codes the protocol leaves
// unused between operators are refused.
TEST(PclXlNames, bytes_that_are_no_operator_are_refused) {
  // Filled from the catch block, then compared below with codes known to be unused and codes known
  // to be valid.
  std::set<uint8_t> refused;
  // Stops before 0xC0, where the data type tags begin.
  for (int code = 0x40; code < 0xC0; ++code) {
    SCOPED_TRACE(code);
    try {
      // The leading 0x42 is a valid operator, so the byte under test sits at position 1 and an
      // error that always reported 0 would show.
      xl::Operators ops = xl::Decode(B({0x42, code}));
      ASSERT_EQ(ops.size(), 2u);
      EXPECT_EQ(xl::OperatorCode(ops[1].name), code);
    } catch (const xl::DecodeError& e) {
      refused.insert(static_cast<uint8_t>(code));
      EXPECT_EQ(e.offset(), 1u);
      EXPECT_NE(e.reason().find("unknown operator code"), std::string::npos) << e.what();
    }
  }
  for (int code : {0x40, 0x45, 0x4D, 0x57, 0x7E, 0x82, 0x90, 0xA4, 0xAA, 0xB7, 0xBF}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(refused.count(static_cast<uint8_t>(code)), 1u);
  }
  // The loop over the range accepts a refusal of any code, so a name table with gaps could pass
  // it. This makes sure the operators listed by hand are not among the refused.
  for (const OpName& c : kHandWrittenOperators) EXPECT_EQ(refused.count(c.code), 0u) << c.name;
}

struct AttrName {
  // Wide enough for the two-byte id form, though each id in the table must fit in one byte because
  // the test writes it after 0xF8.
  uint16_t id;
  const char* name;
};

// The first and last ids the driver writes, and ids of the page, path,
// image, stream and font groups.
const AttrName kHandWrittenAttributes[] = {
    {0x02, "PaletteDepth"}, {0x25, "MediaSize"},  {0x28, "Orientation"}, {0x4C, "Point"},
    {0x65, "CompressMode"}, {0x8B, "StreamName"}, {0xA8, "FontName"},    {0xB1, "CharBoldValue"},
};

TEST(PclXlNames, attributes_written_by_hand_decode_with_their_names) {
  for (const AttrName& c : kHandWrittenAttributes) {
    SCOPED_TRACE(c.name);
    // Value 7, then the one-byte id, then an operator that closes the list. The operator is the
    // same for every row.
    xl::Operators ops = xl::Decode(B({0xC0, 0x07, 0xF8, c.id, 0x43}));
    ASSERT_EQ(ops.size(), 1u);
    ASSERT_EQ(ops[0].attributes.size(), 1u);
    EXPECT_EQ(ops[0].attributes[0].name, c.name);
    // Looks the value up by name, so the name must be known to the lookup as well as to the
    // decoder.
    EXPECT_EQ(ops[0].Int(c.name), 7);
    EXPECT_EQ(xl::AttributeId(c.name), c.id);
  }
}

// A vendor-unique attribute has no name; it still reads, and can be asked for.
TEST(PclXlNames, an_unnamed_attribute_id_reads_under_its_number) {
  // 0xC2 occurs twice with two meanings: at the start it is the tag of a uint32, and after 0xF8 it
  // is an attribute id. Only its place in the stream tells them apart.
  xl::Operators ops = xl::Decode(B({0xC2, 0x03, 0x00, 0x00, 0x00, 0xF8, 0xC2, 0x46}));
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].name, "VendorUnique");
  EXPECT_EQ(ops[0].attributes[0].name, "attr_0xC2");
  // The name made up from the id works as a lookup key too, although it is in no name table.
  EXPECT_EQ(ops[0].Int("attr_0xC2"), 3);
}

// ------------------------------------------------------------ session bytes

TEST(PclXlSession, begin_session_and_open_data_source_bytes_decode_to_their_attributes) {
  // 0x0258 is 600, low byte first. The bytes run: pair 0 to 4, its attribute 5 and 6, then two
  // ubytes with their attributes at 7 to 10 and 11 to 14, and the operator at 15.
  Bytes begin = B({0xD1, 0x58, 0x02, 0x58, 0x02, 0xF8, 0x89, 0xC0, 0x00, 0xF8, 0x86, 0xC0, 0x02,
                   0xF8, 0x8F, 0x41});
  Bytes open = B({0xC0, 0x00, 0xF8, 0x88, 0xC0, 0x01, 0xF8, 0x82, 0x48});
  xl::Operators ops = xl::Decode(Concat(begin, open));
  ASSERT_EQ(xl::OpNames(ops), (std::vector<std::string>{"BeginSession", "OpenDataSource"}))
      << xl::Dump(ops);

  const xl::Operator& session = ops[0];
  EXPECT_EQ(session.offset, 15u);
  EXPECT_EQ(session.AttributeNames(),
            (std::vector<std::string>{"UnitsPerMeasure", "Measure", "ErrorReport"}));
  const xl::Value& units = session.Get("UnitsPerMeasure");
  EXPECT_EQ(units.kind, Kind::UInt16);
  EXPECT_EQ(units.shape, Shape::XY);
  EXPECT_EQ(units.ints, (std::vector<int64_t>{600, 600}));
  EXPECT_EQ(session.Get("Measure").kind, Kind::UByte);
  EXPECT_EQ(session.Int("Measure"), 0);
  EXPECT_EQ(session.Int("ErrorReport"), 2);
  // An attribute's position is that of its 0xF8 marker, not of the value in front of it, which
  // starts at 0.
  EXPECT_EQ(session.attributes[0].offset, 5u);

  const xl::Operator& open_op = ops[1];
  // The first operator takes 16 bytes, and this one has eight bytes of attributes before its code:
  // 16 + 8 = 24.
  EXPECT_EQ(open_op.offset, 24u);
  EXPECT_EQ(open_op.AttributeNames(), (std::vector<std::string>{"SourceType", "DataOrg"}));
  EXPECT_EQ(open_op.Int("SourceType"), 0);
  EXPECT_EQ(open_op.Int("DataOrg"), 1);

  // The whole text is compared because other checks print the dump on failure and search it for
  // parts: position, operator, then each attribute with its type and value.
  EXPECT_EQ(
      xl::Dump(ops),
      "15 BeginSession UnitsPerMeasure=uint16_xy(600, 600) Measure=ubyte(0) ErrorReport=ubyte(2)\n"
      "24 OpenDataSource SourceType=ubyte(0) DataOrg=ubyte(1)\n");
}

// ------------------------------------------------------------ embedded data

Bytes Pattern(size_t n) {
  Bytes out(n);
  // 7 and 256 have no common factor, so the sequence 1, 8, 15, ... goes through all 256 byte
  // values before it repeats. A block read one byte early or late therefore differs from the one
  // written.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 7 + 1);
  return out;
}

TEST(PclXlData, blocks_in_both_length_forms_belong_to_the_operator_before_them) {
  struct Case {
    size_t length;
    // The tag and length expected in front of the data: 0xFB with one length byte, or 0xFA with
    // four.
    Bytes announce;
  };
  // 255 is the longest block whose length fits in one byte and 256 the first that needs the long
  // form. 70000 is 0x11170, so all of 70 11 01 is needed to get it right. An empty block is still
  // announced and must be kept as a block.
  const Case cases[] = {
      {0, B({0xFB, 0x00})},
      {255, B({0xFB, 0xFF})},
      {256, B({0xFA, 0x00, 0x01, 0x00, 0x00})},
      {70000, B({0xFA, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Bytes data = Pattern(c.length);
    Bytes stream = xl::Builder()
                       .UInt16(0)
                       .Attr("StartLine")
                       .UInt16(1)
                       .Attr("BlockHeight")
                       .UByte(0)
                       .Attr("CompressMode")
                       .Op("ReadImage")
                       .Data(data)
                       .Op("EndImage")
                       .bytes();
    // Two uint16 values at 3 bytes, one ubyte at 2, three attributes at 2 and the operator make 6
    // + 2 + 6 + 1 = 15 bytes before the block.
    ASSERT_EQ(Bytes(stream.begin() + 15, stream.begin() + 15 + c.announce.size()), c.announce);
    xl::Operators ops = xl::Decode(stream);
    ASSERT_EQ(xl::OpNames(ops), (std::vector<std::string>{"ReadImage", "EndImage"}));
    ASSERT_EQ(ops[0].data.size(), 1u);
    EXPECT_EQ(ops[0].data[0].tag, c.announce[0]);
    // A block's position is that of its tag, so its data starts two or five bytes later.
    EXPECT_EQ(ops[0].data[0].offset, 15u);
    EXPECT_EQ(ops[0].data[0].bytes, data);
    // Data belongs to the operator in front of it; the one that follows must not get a share.
    EXPECT_TRUE(ops[1].data.empty());
  }
}

// A short block may still be announced in the long form (font headers
// always are); several blocks may follow one operator.
TEST(PclXlData, several_blocks_after_one_operator_are_kept_apart_and_in_order) {
  // Different lengths, so that swapped or merged blocks would be noticed.
  Bytes first = Pattern(100), second = Pattern(3);
  Bytes stream = xl::Builder()
                     .UInt16(100)
                     .Attr("FontHeaderLength")
                     .Op("ReadFontHeader")
                     .DataLong(first)
                     .Data(second)
                     .Op("EndFontHeader")
                     .bytes();
  // The uint16 (3), its attribute (2) and the operator (1) put the first block at byte 6. Its 100
  // bytes would fit the short form, and DataLong still writes a four-byte length.
  ASSERT_EQ(Bytes(stream.begin() + 6, stream.begin() + 11), B({0xFA, 0x64, 0x00, 0x00, 0x00}));
  xl::Operators ops = xl::Decode(stream);
  ASSERT_EQ(ops.size(), 2u);
  ASSERT_EQ(ops[0].data.size(), 2u);
  EXPECT_EQ(ops[0].data[0].tag, 0xFA);
  EXPECT_EQ(ops[0].data[0].bytes, first);
  EXPECT_EQ(ops[0].data[1].tag, 0xFB);
  // Data() joins the blocks of an operator in stream order, while the data list keeps them apart.
  EXPECT_EQ(ops[0].Data(), Concat(first, second));
}

// Data is skipped by its length: bytes inside it that look like operators,
// tags or a UEL are never read as such.
TEST(PclXlData, data_bytes_that_look_like_stream_items_are_not_read) {
  // An operator code, an attribute marker, a value tag and the start of a long block whose length
  // is cut off, followed by the UEL. Any of them, if read as a stream item, would cause an error
  // or change the list of operators.
  Bytes tricky = Concat(B({0x41, 0xF8, 0xC0, 0xFA, 0xFF, 0xFF}), Bytes(kUel.begin(), kUel.end()));
  xl::Operators ops =
      xl::Decode(xl::Builder().Op("ReadRastPattern").Data(tricky).Op("EndRastPattern").bytes());
  ASSERT_EQ(xl::OpNames(ops), (std::vector<std::string>{"ReadRastPattern", "EndRastPattern"}));
  EXPECT_EQ(ops[0].Data(), tricky);
}

TEST(PclXlData, a_user_stream_body_decodes_with_its_own_header_line) {
  Bytes inner = xl::Builder()
                    .Op("NewPath")
                    .Put(Kind::SInt16, Shape::Box, {0, 0, 10, 10})
                    .Attr("BoundingBox")
                    .Op("Rectangle")
                    .bytes();
  // Sixteen bytes with the line feed. It has no ';' after the last number, unlike kStreamLine, and
  // both forms are accepted.
  const std::string header = ") HP-PCL XL;2;1\n";
  // The header line is part of the body and counts towards StreamDataLength.
  Bytes body = Concat(Bytes(header.begin(), header.end()), inner);
  Bytes stream = xl::Builder()
                     .Put(Kind::UByte, Shape::Array, {'O', '1'})
                     .Attr("StreamName")
                     .Op("BeginStream")
                     .UInt32(static_cast<uint32_t>(body.size()))
                     .Attr("StreamDataLength")
                     .Op("ReadStream")
                     .DataLong(body)
                     .Op("EndStream")
                     .bytes();
  xl::Operators ops = xl::Decode(stream);
  const xl::Operator& read = xl::GetOp(ops, "ReadStream");
  EXPECT_EQ(read.Int("StreamDataLength"), static_cast<int64_t>(body.size()));
  xl::Operators user = xl::DecodeUserStream(read.Data());
  ASSERT_EQ(xl::OpNames(user), (std::vector<std::string>{"NewPath", "Rectangle"}));
  EXPECT_EQ(user[1].Ints("BoundingBox"), (std::vector<int64_t>{0, 0, 10, 10}));
  // After the 16 header bytes come NewPath (1), the box (1 + 8) and its attribute (2), so
  // Rectangle is at 16 + 12 = 28.
  EXPECT_EQ(user[1].offset, 16u + 12u);  // positions count from the body's first byte

  // Keeps the header line and puts a valid NewPath at 16 in front of the bad tag at 17. The error
  // must count from the start of the body, as the operators do.
  Bytes broken = Concat(Bytes(body.begin(), body.begin() + 16), B({0x85, 0xC6}));
  try {
    xl::DecodeUserStream(broken);
    ADD_FAILURE() << "decoded";
  } catch (const xl::DecodeError& e) {
    EXPECT_EQ(e.offset(), 17u);
  }
}

// ------------------------------------------------------------ malformed streams

struct Malformed {
  const char* what;
  Bytes stream;
  // The byte at which the decoder must report the fault, counted from the start of the stream.
  size_t offset;
  const char* reason;  // part of the message
};

// The position names the item at fault, not the place where the bytes ran out: a cut-off value is
// reported at its tag, a cut-off id at its marker, a block at its tag. A value with no attribute
// is reported where the next item begins, with its own position in the message, or at its own tag
// if the stream ends there. Attributes left without an operator are reported at the first of them.
// The length near 4 GB has to be compared with the bytes left, since adding it to a 32-bit
// position would wrap round.
const Malformed kMalformed[] = {
    {"unknown data type tag", B({0x41, 0xC6}), 1, "unknown data type tag 0xC6"},
    {"no operator of the protocol", B({0x41, 0xAA}), 1, "unknown operator code 0xAA"},
    {"control byte", B({0x41, 0x0A}), 1, "unexpected byte 0x0A"},
    {"truncated scalar", B({0x42, 0xC1, 0x58}), 1, "truncated uint16 value"},
    {"truncated pair", B({0xD1, 0x58, 0x02, 0x58}), 0,
     "truncated uint16_xy value: needs 4 bytes, 3 left"},
    {"truncated real32 box", B({0xE5, 0, 0, 0, 0, 0, 0, 0}), 0, "truncated real32_box"},
    {"attribute without value", B({0xF8, 0x89, 0x41}), 0,
     "attribute UnitsPerMeasure has no value before it"},
    {"attribute after attribute", B({0xC0, 0x00, 0xF8, 0x86, 0xF8, 0x8F, 0x41}), 4,
     "ErrorReport has no value"},
    {"attribute id cut off", B({0xC0, 0x00, 0xF8}), 2, "truncated attribute id"},
    {"two-byte attribute id cut off", B({0xC0, 0x00, 0xF9, 0x86}), 2, "truncated attribute id"},
    {"value before operator", B({0xC0, 0x00, 0x41}), 2,
     "value at 0 has no attribute id before BeginSession"},
    {"two values in a row", B({0xC0, 0x00, 0xC0, 0x01, 0xF8, 0x86}), 2,
     "value at 0 has no attribute id after it"},
    {"value at the end", B({0xC0, 0x00, 0xF8, 0x86, 0xC0, 0x02}), 4, "has no attribute id"},
    {"attributes without operator", B({0x41, 0xC0, 0x00, 0xF8, 0x86, 0xC0, 0x02, 0xF8, 0x8F}), 3,
     "has no operator"},
    {"array without count", B({0xC8}), 0, "has no element count"},
    {"array count of another type", B({0xC8, 0xC2, 0x01, 0, 0, 0, 0x41}), 1,
     "must be a ubyte or uint16, found 0xC2"},
    {"array count cut off", B({0xC9, 0xC1, 0x02}), 0, "truncated element count"},
    {"array longer than the stream", B({0xC8, 0xC1, 0x10, 0x00, 'a', 'b', 0xF8, 0xA8, 0x4F}), 0,
     "ubyte_array of 16 elements needs 16 bytes, 5 left"},
    {"array with a half element", B({0xC9, 0xC1, 0x02, 0x00, 0x01, 0x02, 0x03}), 0,
     "needs 4 bytes, 3 left"},
    {"short data longer than the stream", B({0xB1, 0xFB, 0x05, 0x01, 0x02}), 1,
     "embedded data of 5 bytes runs past the end (2 bytes left)"},
    {"long data longer than the stream", B({0xB1, 0xFA, 0x00, 0x01, 0x00, 0x00, 0x01}), 1,
     "embedded data of 256 bytes"},
    {"data length near 4 GB", B({0xB1, 0xFA, 0xFF, 0xFF, 0xFF, 0xFF}), 1,
     "embedded data of 4294967295 bytes"},
    {"data length cut off", B({0xB1, 0xFA, 0x01, 0x00}), 1, "truncated embedded data length"},
    {"short data length missing", B({0xB1, 0xFB}), 1, "truncated embedded data length"},
    {"data before any operator", B({0xFB, 0x00}), 0, "embedded data before any operator"},
    {"data after an attribute", B({0xB1, 0xC0, 0x00, 0xF8, 0x65, 0xFB, 0x00}), 5,
     "must follow an operator"},
};

TEST(PclXlMalformed, each_fault_is_refused_with_its_byte_position) {
  for (const Malformed& c : kMalformed) {
    SCOPED_TRACE(c.what);
    try {
      xl::Operators ops = xl::Decode(c.stream);
      // Does not stop the test, so one row that decodes by mistake does not hide the results of
      // the others.
      ADD_FAILURE() << "decoded:\n" << xl::Dump(ops);
    } catch (const xl::DecodeError& e) {
      EXPECT_EQ(e.offset(), c.offset) << e.what();
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
      // The full message must carry the position as text too, for those who only see what().
      EXPECT_NE(std::string(e.what()).find("byte " + std::to_string(c.offset) + ":"),
                std::string::npos)
          << e.what();
    }
  }
}

// ------------------------------------------------------------ jobs

Bytes SampleStream() {
  // Shared by the job and lookup tests. The malformed-job test overwrites byte 20, so a change to
  // the first two operators moves what it hits: BeginSession takes bytes 0 to 15, OpenDataSource
  // 16 to 24, and byte 20 is the tag of the DataOrg value.
  return xl::Builder()
      .Put(Kind::UInt16, Shape::XY, {600, 600})
      .Attr("UnitsPerMeasure")
      .UByte(0)
      .Attr("Measure")
      .UByte(2)
      .Attr("ErrorReport")
      .Op("BeginSession")
      .UByte(0)
      .Attr("SourceType")
      .UByte(1)
      .Attr("DataOrg")
      .Op("OpenDataSource")
      .UByte(0)
      .Attr("Orientation")
      .UByte(2)
      .Attr("MediaSize")
      .Op("BeginPage")
      // Image data that holds a UEL must not end the stream.
      .Op("ReadImage")
      .Data(Concat(Bytes(kUel.begin(), kUel.end()), B({0x0D, 0x0A})))
      .UInt16(1)
      .Attr("PageCopies")
      .Op("EndPage")
      .Op("CloseDataSource")
      .Op("EndSession")
      .bytes();
}

// Built from kUel, which must stay above it: constants in one source file are initialised in
// order. The first line ends in a space, which has to survive in the split lines.
const std::string kHeader =
    kUel + "@PJL \r\n@PJL JOB NAME=\"report\"\r\n@PJL ENTER LANGUAGE=PCLXL\r\n";
// The leading ')' announces little-endian binding, the order in which SampleStream is written.
const std::string kStreamLine = ") HP-PCL XL;2;1;\n";
// Begins and ends with a UEL: the first closes the stream, the last closes the job.
const std::string kTrailer = kUel + "@PJL EOJ NAME=\"report\"\r\n" + kUel;

TEST(PclXlJob, a_job_splits_into_pjl_lines_stream_and_trailer) {
  Bytes stream = SampleStream();
  std::string job = kHeader + kStreamLine + Str(stream) + kTrailer;
  xl::JobParts parts = xl::SplitJob(job);
  EXPECT_EQ(parts.pjl_header, kHeader);
  EXPECT_EQ(parts.header_lines, (std::vector<std::string>{"@PJL ", "@PJL JOB NAME=\"report\"",
                                                          "@PJL ENTER LANGUAGE=PCLXL"}));
  EXPECT_EQ(parts.stream_header_line, ") HP-PCL XL;2;1;");
  EXPECT_EQ(parts.stream_header.binding, Binding::LittleEndian);
  EXPECT_EQ(parts.stream_header.class_major, 2);
  EXPECT_EQ(parts.stream_header.class_minor, 1);
  EXPECT_EQ(parts.stream_offset, kHeader.size() + kStreamLine.size());
  // The image data in the stream holds a UEL. Cutting at the first one found would lose the rest,
  // so the split has to step over embedded data by its length.
  EXPECT_EQ(parts.stream, stream);
  EXPECT_EQ(parts.trailer, kTrailer);
  // The UELs stay in the raw trailer but not in its lines, and the line end is removed.
  EXPECT_EQ(parts.trailer_lines, (std::vector<std::string>{"@PJL EOJ NAME=\"report\""}));

  xl::Job decoded = xl::DecodeJob(job);
  EXPECT_EQ(xl::OpNames(decoded.ops),
            (std::vector<std::string>{"BeginSession", "OpenDataSource", "BeginPage", "ReadImage",
                                      "EndPage", "CloseDataSource", "EndSession"}));
  EXPECT_EQ(xl::GetOp(decoded.ops, "BeginPage").Int("MediaSize"), 2);
  // Positions are positions in the job.
  const xl::Operator& image = xl::GetOp(decoded.ops, "ReadImage");
  // The position indexes the whole job, PJL header included. The cast matters because char may be
  // signed, and 0xB1 would then compare as a negative number.
  EXPECT_EQ(static_cast<uint8_t>(job[image.offset]), 0xB1);
  EXPECT_EQ(static_cast<uint8_t>(job[image.data[0].offset]), 0xFB);
  EXPECT_EQ(static_cast<uint8_t>(job[decoded.ops[0].attributes[0].offset]), 0xF8);
}

TEST(PclXlJob, a_job_without_trailer_or_without_pjl_still_splits_when_allowed) {
  Bytes stream = SampleStream();
  // With no closing UEL the stream runs to the end of the job.
  xl::JobParts cut = xl::SplitJob(kHeader + kStreamLine + Str(stream));
  EXPECT_EQ(cut.stream, stream);
  EXPECT_TRUE(cut.trailer.empty());
  EXPECT_TRUE(cut.trailer_lines.empty());

  // Without this flag a job that does not open with the UEL is refused, as the next test shows.
  xl::JobParts bare = xl::SplitJob(kStreamLine + Str(stream), /*require_uel=*/false);
  EXPECT_TRUE(bare.header_lines.empty());
  EXPECT_EQ(bare.stream_offset, kStreamLine.size());
  EXPECT_EQ(bare.stream, stream);
}

TEST(PclXlJob, jobs_without_uel_or_stream_header_are_refused_with_a_position) {
  const std::string body = Str(SampleStream());
  const size_t kAtEnd = std::numeric_limits<size_t>::max();  // the job's size
  struct Case {
    const char* what;
    std::string job;
    size_t offset;
    const char* reason;
  };
  // Faults inside the header line are reported at the character. ") HP-PCL XL;" is 12 long, so in
  // the row without numbers the second ';' stands at 12 where a digit should be, and in "2.1" the
  // '.' is at 13.
  const Case cases[] = {
      {"no UEL", "@PJL ENTER LANGUAGE=PCLXL\r\n" + kStreamLine + body, 0,
       "does not begin with the UEL"},
      {"no stream header", kHeader + body + kTrailer, kAtEnd, "no PCL XL stream header line"},
      {"header not at a line start", kUel + "@PJL x ) HP-PCL XL;2;1;\n" + body, kAtEnd,
       "no PCL XL stream header line"},
      {"header without line feed", kHeader + ") HP-PCL XL;2;1;", kHeader.size(),
       "not ended by a line feed"},
      {"ASCII binding", kHeader + "` HP-PCL XL;2;1;\n" + body, kHeader.size(), "ASCII binding"},
      {"no class numbers", kHeader + ") HP-PCL XL;;\n" + body, kHeader.size() + 12,
       "protocol class number"},
      {"class without separator", kHeader + ") HP-PCL XL;2.1;\n" + body, kHeader.size() + 13,
       "';' expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      xl::SplitJob(c.job);
      ADD_FAILURE() << "split";
    } catch (const xl::DecodeError& e) {
      EXPECT_EQ(e.offset(), c.offset == kAtEnd ? c.job.size() : c.offset) << e.what();
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
    }
  }
}

// A broken stream still splits (at the first UEL after the header line), and
// the decode error then names the position in the job.
TEST(PclXlJob, a_malformed_stream_in_a_job_is_reported_at_its_job_position) {
  Bytes stream = SampleStream();
  // The tag of the DataOrg value, early enough that the decoder fails before it gets to the image.
  const size_t bad = 20;
  stream[bad] = 0xC6;
  std::string job = kHeader + kStreamLine + Str(stream) + kTrailer;
  // The stream can no longer be walked, so the first UEL decides, and that is the one inside the
  // image data. Only the start of the stream is checked for this reason.
  xl::JobParts parts = xl::SplitJob(job);
  EXPECT_EQ(parts.stream_offset, kHeader.size() + kStreamLine.size());
  try {
    xl::DecodeJob(job);
    ADD_FAILURE() << "decoded";
  } catch (const xl::DecodeError& e) {
    // Two positions are reported: offset() counts from the start of the job, and the message also
    // gives the byte within the stream.
    EXPECT_EQ(e.offset(), parts.stream_offset + bad) << e.what();
    EXPECT_NE(e.reason().find("stream byte 20: unknown data type tag 0xC6"), std::string::npos)
        << e.what();
  }
}

// ------------------------------------------------------------ lookups

TEST(PclXlLookup, questions_without_an_answer_fail_loudly_with_the_stream) {
  xl::Operators ops = xl::Decode(SampleStream());
  const xl::Operator& session = xl::GetOp(ops, "BeginSession");
  // A known name that is absent gives a plain false; a name in no table throws, as the misspelt
  // one below does. Without that difference a typing error in a test would pass as "not there".
  EXPECT_FALSE(session.Has("MediaSize"));
  EXPECT_THROW(session.Int("MediaSize"), xl::LookupError);
  EXPECT_THROW(session.Int("UnitsPerMeasure"), xl::LookupError);  // a pair, not a scalar
  EXPECT_THROW(session.Text("Measure"), xl::LookupError);         // a ubyte, not a ubyte_array
  EXPECT_THROW(session.Has("UnitsPerMesure"), xl::LookupError);   // misspelt
  EXPECT_THROW(xl::FindOp(ops, "BeginSesion"), xl::LookupError);
  try {
    // The index counts from zero, so 1 asks for the second EndPage and the stream has one. The
    // error must carry the dump, so that the reader sees what was there.
    xl::GetOp(ops, "EndPage", 1);
    ADD_FAILURE() << "found a second EndPage";
  } catch (const xl::LookupError& e) {
    EXPECT_NE(std::string(e.what()).find("BeginPage Orientation=ubyte(0) MediaSize=ubyte(2)"),
              std::string::npos)
        << e.what();
  }
  // Where GetOp throws, FindOp returns null for an operator that does not occur, but it too throws
  // for an unknown name.
  EXPECT_EQ(xl::FindOp(ops, "EndPage", 1), nullptr);
  EXPECT_EQ(xl::CountOps(ops, "EndPage"), 1u);
  // The second name is accepted by the lookup, so the answer is an empty list and not an error.
  EXPECT_EQ(xl::FindAll(ops, "SetPaintTxMode").size(), 0u);  // another name of SetPatternTxMode
  EXPECT_EQ(xl::OperatorCode("SetPaintTxMode"), 0x78);
}

TEST(PclXlLookup, the_dump_shows_text_arrays_reals_and_data) {
  // Each attribute exercises one way of printing: a byte array as quoted text, reals with their
  // fractions, and an array of 40 elements, long enough to be cut short. The types need not suit
  // the attributes, as the decoder does not check that.
  Bytes stream = xl::Builder()
                     .Put(Kind::UByte, Shape::Array, {'F', '1'})
                     .Attr("FontName")
                     .Put(Kind::Real32, Shape::XY, {1.5, -0.25})
                     .Attr("CharScale")
                     .Put(Kind::UInt16, Shape::Array, std::vector<double>(40, 9))
                     .Attr("XSpacingData")
                     .Op("SetFont")
                     .Op("ReadChar")
                     .Data(Bytes(20, 0xAB))
                     .bytes();
  std::string dump = xl::Dump(xl::Decode(stream));
  EXPECT_NE(dump.find("FontName=ubyte_array[2]\"F1\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("CharScale=real32_xy(1.5, -0.25)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("XSpacingData=uint16_array[40](9, 9"), std::string::npos) << dump;
  // The count in brackets still says 40 although the list is cut, so the dump does not hide the
  // real length.
  EXPECT_NE(dump.find(", ...)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("ReadChar dataFB[20]:AB AB"), std::string::npos) << dump;
}

}  // namespace
