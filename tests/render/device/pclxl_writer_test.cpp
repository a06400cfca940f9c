// The PCL XL writer: exact bytes where they are fixed, numbers, the
// operator and attribute bytes against the decoder's names, and a decoder
// round trip of every operation. The writer needs no device record: these
// tests give it a plain byte sink.
#include <gtest/gtest.h>

#include <functional>

#include "render/device/pclxl_writer.h"
#include "tests/render/device/output_fixture.h"

namespace quarten_test {
namespace {

using xl::GetOp;
using xl::OpNames;

// One call sequence on the writer and the stream it must produce, written as hex text.
struct BytesCase {
  const char* name;
  std::function<void(Rdr_Sink)> write;
  const char* bytes;
};

class WriterBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(WriterBytesTest, writes_exactly) {
  ByteSink sink;
  GetParam().write(sink.sink());
  // Passing the expected text through Hex and HexOf evens out its spacing, and a mismatch is
  // printed as readable hex.
  EXPECT_EQ(HexOf(sink.Take()), HexOf(Hex(GetParam().bytes)));
}

// Two characters without a terminator, so each call that takes the name must also be given its
// length.
const BYTE kName[] = {'P', '1'};

// A value comes first as a type tag and little-endian data, then F8 with the attribute id, and the
// operator byte last. In begin_session, D1 58 02 58 02 is the pair 600, 600 (0x0258) and F8 89
// names it. A cursor outside the 16-bit range is split into an absolute and a relative move: x of
// -40000 becomes -32768 and then -7232 (C0 E3). The axis that fits starts at 0 and travels wholly
// in the relative move, as y of 100 does.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriterBytesTest,
    ::testing::Values(
        BytesCase{"stream_header_names_the_class",
                  [](Rdr_Sink o) { Xl_WriteStreamHeader(o, 3, 0); },
                  "29 20 48 50 2D 50 43 4C 20 58 4C 3B 33 3B 30 3B 0A"},
        BytesCase{"begin_session_600_dpi", [](Rdr_Sink o) { Xl_BeginSession(o, 600, 600); },
                  "D1 58 02 58 02 F8 89 C0 00 F8 86 C0 02 F8 8F 41"},
        BytesCase{"open_data_source", Xl_OpenDataSource, "C0 00 F8 88 C0 01 F8 82 48"},
        BytesCase{"close_and_end", [](Rdr_Sink p) { Xl_CloseDataSource(p), Xl_EndSession(p); },
                  "49 42"},
        BytesCase{"data_length_255_short_form", [](Rdr_Sink p) { Xl_WriteDataLength(p, 255); },
                  "FB FF"},
        BytesCase{"data_length_256_long_form", [](Rdr_Sink p) { Xl_WriteDataLength(p, 256); },
                  "FA 00 01 00 00"},
        BytesCase{"read_stream_long_length", [](Rdr_Sink p) { Xl_ReadStream(p, 16); },
                  "C2 10 00 00 00 F8 8C 5C FA 10 00 00 00"},
        BytesCase{"cursor_in_range", [](Rdr_Sink p) { Xl_SetCursor(p, -32768, 32767); },
                  "D3 00 80 FF 7F F8 4C 6B"},
        BytesCase{"cursor_split_past_minus_32768", [](Rdr_Sink p) { Xl_SetCursor(p, -40000, 100); },
                  "D3 00 80 00 00 F8 4C 6B D3 C0 E3 64 00 F8 4C 6C"},
        BytesCase{"cursor_split_on_y_only", [](Rdr_Sink p) { Xl_SetCursor(p, 7, -65536); },
                  "D3 00 00 00 80 F8 4C 6B D3 07 00 00 80 F8 4C 6C"},
        BytesCase{"cursor_at_needs_flag_and_point",
                  [](Rdr_Sink p) {
                    // The first call has a zero flag and the second a null point, so neither
                    // writes. Only the third reaches the sink; its flag of 2 shows that a value
                    // other than 1 also counts as set.
                    const SHORT xy[2] = {1, 2};
                    Xl_SetCursorAt(p, 0, xy);
                    Xl_SetCursorAt(p, 1, nullptr);
                    EXPECT_EQ(Xl_SetCursorAtChecked(p, 2, xy), 1);
                  },
                  "D3 01 00 02 00 F8 4C 6B"},
        BytesCase{"vendor_unique_prefix_only", [](Rdr_Sink p) { Xl_WriteVendorUnique(p, "VDU/"); },
                  "46"},
        BytesCase{"vendor_unique_items",
                  [](Rdr_Sink p) { Xl_WriteVendorUnique(p, "VDU/248_194/194_3/"); },
                  "F8 C2 C2 03 00 00 00 46"},
        BytesCase{"vendor_unique_unknown_type_and_unended_item",
                  [](Rdr_Sink p) { Xl_WriteVendorUnique(p, "VDU/7_5/200_AB/194_9"); },
                  "C8 C1 02 00 41 42 46"},
        BytesCase{"vendor_unique_overlong_items_skipped",
                  [](Rdr_Sink p) {
                    // Items have the form type_value/ with the type as a decimal tag: 194 is C2, a
                    // 32-bit number, 200 is C8, a byte array, and 248 is F8, an attribute id. Here
                    // the first item has a four-digit type and the second a value of 34
                    // characters. Both are dropped whole, and reading goes on with the next item,
                    // which writes the 2. In the case above, an unknown type and an item without
                    // its closing slash vanish in the same way, while the final operator 46 is
                    // written regardless.
                    Xl_WriteVendorUnique(
                        p, "VDU/0194_1/200_0123456789012345678901234567890123/194_2/");
                  },
                  "C2 02 00 00 00 46"},
        BytesCase{"page_scale_from_millionths",
                  [](Rdr_Sink p) { Xl_SetPageScale(p, 1500000, -2500000); },
                  "D5 00 00 C0 3F 00 00 20 C0 F8 2B 77"},
        BytesCase{"page_origin", [](Rdr_Sink o) { Xl_SetPageOrigin(o, -2, 300); },
                  "D3 FE FF 2C 01 F8 2A 75"},
        BytesCase{"clip_rectangle_signed_and_unsigned",
                  [](Rdr_Sink p) {
                    // -1 and 0xFFFF have the same two bytes, so only the tag, E3 for signed or E1
                    // for unsigned, tells the reader which is meant. The last argument becomes the
                    // clip region value.
                    Xl_SetClipRectangle(p, -1, 2, 3, 4, 0);
                    Xl_SetClipRectangleUnsigned(p, 0xFFFF, 2, 3, 4, 1);
                  },
                  "E3 FF FF 02 00 03 00 04 00 F8 42 C0 00 F8 53 68 "
                  "E1 FF FF 02 00 03 00 04 00 F8 42 C0 01 F8 53 68"},
        BytesCase{
            "stream_name_operators",
            [](Rdr_Sink p) {
              // All three operations send the same name, a byte array (C8) with a 16-bit count (C1
              // 02 00) and the characters 50 31, and differ only in the closing operator byte.
              Xl_BeginStream(p, kName, 2);
              Xl_ExecStream(p, kName, 2);
              Xl_RemoveStream(p, kName, 2);
            },
            "C8 C1 02 00 50 31 F8 8B 5B C8 C1 02 00 50 31 F8 8B 5E C8 C1 02 00 50 31 F8 8B 5F"},
        BytesCase{"arrays_with_uint16_counts",
                  [](Rdr_Sink p) {
                    // The count carries a tag of its own, C1, ahead of its two bytes. Elements are
                    // little-endian, so 0x1234 is 34 12 and -2 is FE FF.
                    const WORD u[2] = {1, 0x1234};
                    const SHORT s[1] = {-2};
                    Xl_WriteUInt16Array(p, u, 2);
                    Xl_WriteSInt16Array(p, s, 1);
                  },
                  "C9 C1 02 00 01 00 34 12 CB C1 01 00 FE FF"},
        BytesCase{"scalars_and_attribute_forms",
                  [](Rdr_Sink p) {
                    // Xl_WriteAttrUInt16 uses F9 with a two-byte id, where the other attribute
                    // calls use F8 with one byte. The single 1.0 is 0x3F800000 and goes out low
                    // byte first.
                    Xl_WriteAttrUInt16(p, 0x1234);
                    Xl_WriteUInt32(p, 0x01020304);
                    Xl_WriteSInt32(p, -1);
                    Xl_WriteReal32(p, 1.0f);
                    Xl_WriteUByteXY(p, 1, 2);
                  },
                  "F9 34 12 C2 04 03 02 01 C4 FF FF FF FF C5 00 00 80 3F D0 01 02"},
        BytesCase{"value_attribute_pairs_and_one_value_operators",
                  [](Rdr_Sink p) {
                    // The combined helpers must keep the order of value, attribute, operator. Fill
                    // mode 1, for example, is C0 01, then F8 46, then 6E.
                    Xl_WriteUByteAttr(p, 7, Xl_Attr::ClipMode);
                    Xl_WriteUInt16XYAttr(p, 1, 2, Xl_Attr::DestinationSize);
                    Xl_WriteUByteOperator(p, 1, Xl_Attr::FillMode, Xl_Op::SetFillMode);
                    Xl_SetROP(p, 0xCC);
                  },
                  "C0 07 F8 54 D1 01 00 02 00 F8 67 C0 01 F8 46 6E C0 CC F8 2C 7B"}),
    [](const auto& info) { return std::string(info.param.name); });

// An input in millionths and the bit pattern of the single-precision number expected for it.
struct FixedCase {
  LONG value;
  DWORD bits;
};

TEST(FixedToReal32, converts_millionths_to_single_patterns) {
  const FixedCase cases[] = {
      {-2500000, 0xC0200000u},
      {1500000, 0x3FC00000u},
      {100000, 0x3DCCCCCDu},
      {31999999, 0x42000000u},
      {0, 0u},
      {1000000, 0x3F800000u},
      {-1000000, 0xBF800000u},
      // Cut and raised by one: one unit above the nearest single.
      {1, 0x358637BEu},
      {2147483647, 0x450637BEu},
      {-2147483647 - 1, 0xC50637BEu},
  };
  for (const FixedCase& c : cases) EXPECT_EQ(Rdr_FixedToReal32(c.value), c.bits) << c.value;
}

// Every operator of the writer: its byte is the one the decoder gives the
// operator's name.
TEST(WriterTables, operators_carry_the_protocol_bytes) {
  // Has to list each operator the writer knows, since the count below is compared with its size. A
  // new operator in the writer needs a row here.
  const std::pair<Xl_Op, const char*> named[] = {
      {Xl_Op::BeginSession, "BeginSession"},
      {Xl_Op::EndSession, "EndSession"},
      {Xl_Op::BeginPage, "BeginPage"},
      {Xl_Op::EndPage, "EndPage"},
      {Xl_Op::Comment, "Comment"},
      {Xl_Op::OpenDataSource, "OpenDataSource"},
      {Xl_Op::CloseDataSource, "CloseDataSource"},
      {Xl_Op::EchoComment, "EchoComment"},
      {Xl_Op::Query, "Query"},
      {Xl_Op::Diagnostic3, "Diagnostic3"},
      {Xl_Op::BeginFontHeader, "BeginFontHeader"},
      {Xl_Op::ReadFontHeader, "ReadFontHeader"},
      {Xl_Op::EndFontHeader, "EndFontHeader"},
      {Xl_Op::BeginChar, "BeginChar"},
      {Xl_Op::ReadChar, "ReadChar"},
      {Xl_Op::EndChar, "EndChar"},
      {Xl_Op::RemoveFont, "RemoveFont"},
      {Xl_Op::BeginStream, "BeginStream"},
      {Xl_Op::ReadStream, "ReadStream"},
      {Xl_Op::EndStream, "EndStream"},
      {Xl_Op::ExecStream, "ExecStream"},
      {Xl_Op::PopGS, "PopGS"},
      {Xl_Op::PushGS, "PushGS"},
      {Xl_Op::SetClipReplace, "SetClipReplace"},
      {Xl_Op::SetBrushSource, "SetBrushSource"},
      {Xl_Op::SetCharAngle, "SetCharAngle"},
      {Xl_Op::SetCharScale, "SetCharScale"},
      {Xl_Op::SetCharAttributes, "SetCharAttributes"},
      {Xl_Op::SetCharShear, "SetCharShear"},
      {Xl_Op::SetClipIntersect, "SetClipIntersect"},
      {Xl_Op::SetClipRectangle, "SetClipRectangle"},
      {Xl_Op::SetClipToPage, "SetClipToPage"},
      {Xl_Op::SetColorSpace, "SetColorSpace"},
      {Xl_Op::SetCursor, "SetCursor"},
      {Xl_Op::SetCursorRel, "SetCursorRel"},
      {Xl_Op::SetHalftoneMethod, "SetHalftoneMethod"},
      {Xl_Op::SetFillMode, "SetFillMode"},
      {Xl_Op::SetFont, "SetFont"},
      {Xl_Op::SetLineDash, "SetLineDash"},
      {Xl_Op::SetLineCap, "SetLineCap"},
      {Xl_Op::SetLineJoin, "SetLineJoin"},
      {Xl_Op::SetMiterLimit, "SetMiterLimit"},
      {Xl_Op::SetPageDefaultCTM, "SetPageDefaultCTM"},
      {Xl_Op::SetPageOrigin, "SetPageOrigin"},
      {Xl_Op::SetPageRotation, "SetPageRotation"},
      {Xl_Op::SetPageScale, "SetPageScale"},
      {Xl_Op::SetPatternTxMode, "SetPatternTxMode"},
      {Xl_Op::SetPenSource, "SetPenSource"},
      {Xl_Op::SetPenWidth, "SetPenWidth"},
      {Xl_Op::SetROP, "SetROP"},
      {Xl_Op::SetSourceTxMode, "SetSourceTxMode"},
      {Xl_Op::SetCharBoldValue, "SetCharBoldValue"},
      {Xl_Op::SetClipMode, "SetClipMode"},
      {Xl_Op::SetPathToClip, "SetPathToClip"},
      {Xl_Op::SetCharSubMode, "SetCharSubMode"},
      {Xl_Op::CloseSubPath, "CloseSubPath"},
      {Xl_Op::NewPath, "NewPath"},
      {Xl_Op::PaintPath, "PaintPath"},
      {Xl_Op::ArcPath, "ArcPath"},
      {Xl_Op::BezierPath, "BezierPath"},
      {Xl_Op::BezierRelPath, "BezierRelPath"},
      {Xl_Op::Chord, "Chord"},
      {Xl_Op::ChordPath, "ChordPath"},
      {Xl_Op::Ellipse, "Ellipse"},
      {Xl_Op::EllipsePath, "EllipsePath"},
      {Xl_Op::LinePath, "LinePath"},
      {Xl_Op::LineRelPath, "LineRelPath"},
      {Xl_Op::Pie, "Pie"},
      {Xl_Op::PiePath, "PiePath"},
      {Xl_Op::Rectangle, "Rectangle"},
      {Xl_Op::RectanglePath, "RectanglePath"},
      {Xl_Op::RoundRectangle, "RoundRectangle"},
      {Xl_Op::RoundRectanglePath, "RoundRectanglePath"},
      {Xl_Op::Text, "Text"},
      {Xl_Op::TextPath, "TextPath"},
      {Xl_Op::BeginImage, "BeginImage"},
      {Xl_Op::ReadImage, "ReadImage"},
      {Xl_Op::EndImage, "EndImage"},
      {Xl_Op::BeginRastPattern, "BeginRastPattern"},
      {Xl_Op::ReadRastPattern, "ReadRastPattern"},
      {Xl_Op::EndRastPattern, "EndRastPattern"},
      {Xl_Op::BeginScan, "BeginScan"},
      {Xl_Op::EndScan, "EndScan"},
      {Xl_Op::ScanLineRel, "ScanLineRel"},
      {Xl_Op::RemoveStream, "RemoveStream"},
      {Xl_Op::VendorUnique, "VendorUnique"},
  };
  for (const auto& [op, name] : named) {
    const BYTE code = static_cast<BYTE>(op);
    // Stops before the string comparison, so a code without a name is reported along with the
    // operator that lacks it.
    ASSERT_NE(xl::OperatorName(code), nullptr) << name;
    EXPECT_STREQ(xl::OperatorName(code), name);
    EXPECT_TRUE(Xl_IsKnownOperator(code)) << name;
  }
  // Counting over all 256 codes finds operators that the writer accepts but the table does not
  // list; the loop above could not notice them.
  int known = 0;
  for (int code = 0; code < 256; ++code) known += Xl_IsKnownOperator(static_cast<BYTE>(code));
  EXPECT_EQ(known, static_cast<int>(std::size(named))) << "an operator the table does not name";
  EXPECT_FALSE(Xl_IsKnownOperator(0xAA)) << "0xAA is no operator";
  EXPECT_EQ(xl::OperatorName(0xAA), nullptr);
  EXPECT_FALSE(Xl_IsKnownOperator(0xFF));
  // Checks the opposite direction, from the decoder to the writer, so that an operator added to
  // the decoder alone is caught as well.
  for (const uint8_t code : xl::OperatorCodes())
    EXPECT_TRUE(Xl_IsKnownOperator(code))
        << "the decoder names an operator the writer cannot write: " << static_cast<int>(code);
}

// Every attribute of the writer against the decoder's name for its id.
TEST(WriterTables, attributes_carry_the_protocol_ids) {
  // Has to list each attribute the writer knows, for the same reason as the operator table. The
  // expected names come from the decoder, so the ids are checked against a second source and not
  // against the enum itself.
  const std::pair<Xl_Attr, const char*> named[] = {
      {Xl_Attr::PaletteDepth, "PaletteDepth"},
      {Xl_Attr::ColorSpace, "ColorSpace"},
      {Xl_Attr::NullPen, "NullPen"},
      {Xl_Attr::PaletteData, "PaletteData"},
      {Xl_Attr::PatternSelectID, "PatternSelectID"},
      {Xl_Attr::GrayLevel, "GrayLevel"},
      {Xl_Attr::RGBColor, "RGBColor"},
      {Xl_Attr::MediaSize, "MediaSize"},
      {Xl_Attr::MediaSource, "MediaSource"},
      {Xl_Attr::MediaType, "MediaType"},
      {Xl_Attr::Orientation, "Orientation"},
      {Xl_Attr::PageAngle, "PageAngle"},
      {Xl_Attr::PageOrigin, "PageOrigin"},
      {Xl_Attr::PageScale, "PageScale"},
      {Xl_Attr::ROP3, "ROP3"},
      {Xl_Attr::TxMode, "TxMode"},
      {Xl_Attr::PageCopies, "PageCopies"},
      {Xl_Attr::SimplexPageMode, "SimplexPageMode"},
      {Xl_Attr::DuplexPageMode, "DuplexPageMode"},
      {Xl_Attr::BoundingBox, "BoundingBox"},
      {Xl_Attr::DashOffset, "DashOffset"},
      {Xl_Attr::FillMode, "FillMode"},
      {Xl_Attr::LineCapStyle, "LineCapStyle"},
      {Xl_Attr::LineJoinStyle, "LineJoinStyle"},
      {Xl_Attr::LineDashStyle, "LineDashStyle"},
      {Xl_Attr::PenWidth, "PenWidth"},
      {Xl_Attr::Point, "Point"},
      {Xl_Attr::SolidLine, "SolidLine"},
      {Xl_Attr::ClipRegion, "ClipRegion"},
      {Xl_Attr::ClipMode, "ClipMode"},
      {Xl_Attr::ColorDepth, "ColorDepth"},
      {Xl_Attr::BlockHeight, "BlockHeight"},
      {Xl_Attr::ColorMapping, "ColorMapping"},
      {Xl_Attr::CompressMode, "CompressMode"},
      {Xl_Attr::DestinationSize, "DestinationSize"},
      {Xl_Attr::PatternPersistence, "PatternPersistence"},
      {Xl_Attr::PatternDefineID, "PatternDefineID"},
      {Xl_Attr::SourceHeight, "SourceHeight"},
      {Xl_Attr::SourceWidth, "SourceWidth"},
      {Xl_Attr::StartLine, "StartLine"},
      {Xl_Attr::DataOrg, "DataOrg"},
      {Xl_Attr::Measure, "Measure"},
      {Xl_Attr::SourceType, "SourceType"},
      {Xl_Attr::UnitsPerMeasure, "UnitsPerMeasure"},
      {Xl_Attr::StreamName, "StreamName"},
      {Xl_Attr::StreamDataLength, "StreamDataLength"},
      {Xl_Attr::ErrorReport, "ErrorReport"},
      {Xl_Attr::CharAngle, "CharAngle"},
      {Xl_Attr::CharScale, "CharScale"},
      {Xl_Attr::CharShear, "CharShear"},
      {Xl_Attr::CharSize, "CharSize"},
      {Xl_Attr::FontHeaderLength, "FontHeaderLength"},
      {Xl_Attr::FontName, "FontName"},
      {Xl_Attr::FontFormat, "FontFormat"},
      {Xl_Attr::SymbolSet, "SymbolSet"},
      {Xl_Attr::TextData, "TextData"},
      {Xl_Attr::XSpacingData, "XSpacingData"},
      {Xl_Attr::YSpacingData, "YSpacingData"},
      {Xl_Attr::CharBoldValue, "CharBoldValue"},
      {Xl_Attr::NullBrush, "NullBrush"},
      {Xl_Attr::EndPoint, "EndPoint"},
      {Xl_Attr::NumberOfPoints, "NumberOfPoints"},
      {Xl_Attr::PointType, "PointType"},
      {Xl_Attr::CharCode, "CharCode"},
      {Xl_Attr::CharDataSize, "CharDataSize"},
  };
  for (const auto& [attr, name] : named) {
    const BYTE id = static_cast<BYTE>(attr);
    ASSERT_NE(xl::AttributeName(id), nullptr) << name;
    EXPECT_STREQ(xl::AttributeName(id), name);
    EXPECT_TRUE(Xl_IsKnownAttribute(id)) << name;
  }
  // As with the operators, the full range of ids is counted to find an attribute that is missing
  // from the table.
  int known = 0;
  for (int id = 0; id < 256; ++id) known += Xl_IsKnownAttribute(static_cast<BYTE>(id));
  EXPECT_EQ(known, static_cast<int>(std::size(named))) << "an attribute the table does not name";
}

// A byte that is no operator or attribute of the writer stops a debug build
// instead of reaching the printer.
TEST(WriterTablesDeathTest, unknown_operator_or_attribute_is_refused_in_debug_builds) {
  // EXPECT_DEBUG_DEATH expects the process to stop only when NDEBUG is not defined. In other
  // builds the statement simply runs, and the bytes it leaves in the sink are not looked at.
  ByteSink sink;
  EXPECT_DEBUG_DEATH(Xl_EmitOperator(sink.sink(), static_cast<Xl_Op>(0xFF)), "");
  EXPECT_DEBUG_DEATH(Xl_WriteAttr(sink.sink(), static_cast<Xl_Attr>(0xFF)), "");
  // The value and the attribute are valid here and only the operator 0x45 is not, which shows that
  // the combined helper checks its operator too.
  EXPECT_DEBUG_DEATH(
      Xl_WriteUByteOperator(sink.sink(), 0, Xl_Attr::FillMode, static_cast<Xl_Op>(0x45)), "");
}

// Every operation of the writer, read back by the decoder.
TEST(WriterRoundTrip, decoder_reads_back_every_operation) {
  // One sink collects the whole session, and the decoder reads it in a single pass. The calls
  // follow the nesting of a real stream: session, data source, operations, then the two closing
  // calls in reverse order.
  ByteSink sink;
  const Rdr_Sink p = sink.sink();
  const BYTE body[] = {1, 2, 3, 4, 5};
  Xl_BeginSession(p, 1200, 600);
  Xl_OpenDataSource(p);
  Xl_SetPageOrigin(p, 10, -20);
  Xl_SetPageRotation(p, 90);
  Xl_SetPageScale(p, 2000000, 500000);
  Xl_SetPageDefaultCTM(p);
  Xl_PushGS(p);
  Xl_EmitOperator(p, Xl_Op::PopGS);
  Xl_BeginStream(p, kName, 2);
  // Announces the byte count, so exactly that many raw bytes must follow; otherwise the decoder
  // would take body bytes for operators or operators for body bytes.
  Xl_ReadStream(p, sizeof body);
  Xl_WriteRaw(p, body, sizeof body);
  Xl_EndStream(p);
  Xl_ExecStream(p, kName, 2);
  Xl_RemoveStream(p, kName, 2);
  Xl_SetClipReplace(p, 1);
  Xl_SetClipIntersect(p, 0);
  Xl_SetClipRectangle(p, -5, 0, 100, 200, 0);
  // A right edge of 40000 does not fit a signed 16-bit value, so reading it back intact proves the
  // unsigned form was used.
  Xl_SetClipRectangleUnsigned(p, 0, 0, 40000, 300, 1);
  Xl_SetClipToPage(p);
  Xl_SetClipMode(p, 1);
  Xl_NewPath(p);
  // Both coordinates are below -32768, so this one call gives two operators, SetCursor and
  // SetCursorRel. The indexes of the operators after it move up by one.
  Xl_SetCursor(p, -40000, -50000);
  // Each number or string is followed by the 248 item that names it, so 3 belongs to attribute 194
  // and AB to attribute 195.
  Xl_WriteVendorUnique(p, "VDU/194_3/248_194/200_AB/248_195/");
  Xl_CloseDataSource(p);
  Xl_EndSession(p);

  xl::Operators ops;
  // Decoding happens inside the assertion, so a stream the decoder rejects ends the test here,
  // before any operator is indexed.
  ASSERT_NO_THROW(ops = sink.TakeOps());
  // The order of names is compared first, because the checks below pick operators by their
  // position in this list. On a mismatch, the dump shows what was decoded.
  EXPECT_EQ(OpNames(ops),
            (std::vector<std::string>{
                "BeginSession",     "OpenDataSource",    "SetPageOrigin",    "SetPageRotation",
                "SetPageScale",     "SetPageDefaultCTM", "PushGS",           "PopGS",
                "BeginStream",      "ReadStream",        "EndStream",        "ExecStream",
                "RemoveStream",     "SetClipReplace",    "SetClipIntersect", "SetClipRectangle",
                "SetClipRectangle", "SetClipToPage",     "SetClipMode",      "NewPath",
                "SetCursor",        "SetCursorRel",      "VendorUnique",     "CloseDataSource",
                "EndSession"}))
      << xl::Dump(ops);
  EXPECT_EQ(ops[0].Ints("UnitsPerMeasure"), (std::vector<int64_t>{1200, 600}));
  EXPECT_EQ(ops[0].Int("Measure"), 0);
  EXPECT_EQ(ops[0].Int("ErrorReport"), 2);
  EXPECT_EQ(ops[1].Int("DataOrg"), 1);
  EXPECT_EQ(ops[2].Ints("PageOrigin"), (std::vector<int64_t>{10, -20}));
  EXPECT_EQ(ops[3].Int("PageAngle"), 90);
  // 2000000 and 500000 millionths are 2.0 and 0.5. Both are exact in binary, so they can be
  // compared for equality.
  EXPECT_EQ(ops[4].Reals("PageScale"), (std::vector<double>{2.0, 0.5}));
  EXPECT_EQ(ops[8].Text("StreamName"), "P1");
  EXPECT_EQ(ops[9].Int("StreamDataLength"), 5);
  EXPECT_EQ(ops[9].Data(), Bytes(body, body + sizeof body));
  // FA is the long length form. Xl_ReadStream uses it even for 5 bytes, whereas Xl_WriteDataLength
  // would choose the short form FB.
  EXPECT_EQ(ops[9].data[0].tag, 0xFA);
  EXPECT_EQ(ops[13].Int("ClipRegion"), 1);
  EXPECT_EQ(ops[15].Ints("BoundingBox"), (std::vector<int64_t>{-5, 0, 100, 200}));
  EXPECT_EQ(ops[16].Ints("BoundingBox"), (std::vector<int64_t>{0, 0, 40000, 300}));
  EXPECT_EQ(ops[18].Int("ClipMode"), 1);
  // The two moves must add up to the requested point: -32768 - 7232 = -40000 and -32768 - 17232 =
  // -50000.
  EXPECT_EQ(ops[20].Ints("Point"), (std::vector<int64_t>{-32768, -32768}));
  EXPECT_EQ(ops[21].Ints("Point"), (std::vector<int64_t>{-7232, -17232}));
  // Four items give two attributes, since the 248 items are ids and carry no values of their own.
  EXPECT_EQ(ops[22].attributes.size(), 2u);
  EXPECT_EQ(ops[22].attributes[0].id, 194);
  EXPECT_EQ(ops[22].attributes[0].value.ints, (std::vector<int64_t>{3}));
  EXPECT_EQ(ops[22].attributes[1].id, 195);
}

// Value writers emit only a tag and data, which is not a complete operation. Each value is
// therefore given the Point attribute and a NewPath operator as carriers, so that the decoder has
// something to return it in. Real numbers and data blocks are checked separately after the loop.
TEST(WriterRoundTrip, decoder_reads_back_every_value_writer) {
  ByteSink sink;
  const Rdr_Sink p = sink.sink();
  const BYTE bytes[] = {7, 8, 9};
  const WORD words[] = {1, 65535};
  const SHORT shorts[] = {-1, 32767};
  // A deferred writer call with the element type, the arrangement and the numbers the decoder must
  // report for it.
  struct ValueCase {
    std::function<void()> write;
    xl::Kind kind;
    xl::Shape shape;
    std::vector<int64_t> ints;
  };
  // Many of the values sit where a wrong tag would change them: 65535 read as signed 16-bit would
  // be -1, 4000000000 does not fit a signed 32-bit number, and the negative values would come back
  // positive if they were read as unsigned. The expected numbers are 64-bit so that they can hold
  // all of these.
  const ValueCase cases[] = {
      {[&] { Xl_WriteUByte(p, 200); }, xl::Kind::UByte, xl::Shape::Scalar, {200}},
      {[&] { Xl_WriteUInt16(p, 65535); }, xl::Kind::UInt16, xl::Shape::Scalar, {65535}},
      {[&] { Xl_WriteSInt16(p, -300); }, xl::Kind::SInt16, xl::Shape::Scalar, {-300}},
      {[&] { Xl_WriteUInt32(p, 4000000000u); }, xl::Kind::UInt32, xl::Shape::Scalar, {4000000000}},
      {[&] { Xl_WriteSInt32(p, -70000); }, xl::Kind::SInt32, xl::Shape::Scalar, {-70000}},
      {[&] { Xl_WriteUByteXY(p, 1, 2); }, xl::Kind::UByte, xl::Shape::XY, {1, 2}},
      {[&] { Xl_WriteUInt16XY(p, 600, 1200); }, xl::Kind::UInt16, xl::Shape::XY, {600, 1200}},
      {[&] { Xl_WriteSInt16XY(p, -1, 1); }, xl::Kind::SInt16, xl::Shape::XY, {-1, 1}},
      {[&] { Xl_WriteUInt16Box(p, 1, 2, 3, 4); }, xl::Kind::UInt16, xl::Shape::Box, {1, 2, 3, 4}},
      {[&] { Xl_WriteSInt16Box(p, -1, -2, 3, 4); },
       xl::Kind::SInt16,
       xl::Shape::Box,
       {-1, -2, 3, 4}},
      {[&] { Xl_WriteUByteArray(p, bytes, 3); }, xl::Kind::UByte, xl::Shape::Array, {7, 8, 9}},
      {[&] { Xl_WriteUInt16Array(p, words, 2); }, xl::Kind::UInt16, xl::Shape::Array, {1, 65535}},
      {[&] { Xl_WriteSInt16Array(p, shorts, 2); }, xl::Kind::SInt16, xl::Shape::Array, {-1, 32767}},
  };
  for (const ValueCase& c : cases) {
    c.write();
    // Follows the value because an attribute id names the value written just before it.
    Xl_WriteAttr(p, Xl_Attr::Point);
    Xl_NewPath(p);
    // Taking the operators also empties the sink, so each case starts clean and must yield exactly
    // one.
    xl::Operators ops = sink.TakeOps();
    ASSERT_EQ(ops.size(), 1u);
    const xl::Value& got = ops[0].Get("Point");
    EXPECT_EQ(got.kind, c.kind) << ops[0].Dump();
    EXPECT_EQ(got.shape, c.shape) << ops[0].Dump();
    EXPECT_EQ(got.ints, c.ints) << ops[0].Dump();
  }
  // Two pairs are written before a single operator, and both must be attached to it. The fractions
  // are exact in binary, so equality is a fair test.
  Xl_WriteReal32Attr(p, -0.25f, Xl_Attr::CharBoldValue);
  Xl_WriteReal32XYAttr(p, 1.5f, 2.0f, Xl_Attr::CharScale);
  Xl_EmitOperator(p, Xl_Op::SetCharScale);
  Xl_EmitOperator(p, Xl_Op::ReadImage);
  // The length and the bytes belong to the ReadImage just before them. 3 fits in one byte and
  // takes the short form FB.
  Xl_WriteDataLength(p, 3);
  Xl_WriteRaw(p, bytes, 3);
  Xl_EmitOperator(p, Xl_Op::ReadImage);
  // 300 is above 255, the largest length the short form can hold, so this block must use the long
  // form FA.
  Bytes big(300, 0x5A);
  Xl_WriteDataLength(p, 300);
  Xl_WriteRaw(p, big.data(), 300);
  xl::Operators ops = sink.TakeOps();
  // SetCharScale and the two ReadImage operators; the raw blocks must not be decoded as operators
  // of their own.
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].Real("CharBoldValue"), -0.25);
  EXPECT_EQ(ops[0].Reals("CharScale"), (std::vector<double>{1.5, 2.0}));
  EXPECT_EQ(ops[1].data[0].tag, 0xFB);
  EXPECT_EQ(ops[1].Data(), Bytes(bytes, bytes + 3));
  EXPECT_EQ(ops[2].data[0].tag, 0xFA);
  EXPECT_EQ(ops[2].Data(), big);
}

}  // namespace
}  // namespace quarten_test
