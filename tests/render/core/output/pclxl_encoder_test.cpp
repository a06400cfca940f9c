// The PCL XL encoder: exact bytes where they are fixed, numbers and texts,
// and a decoder round trip of every operation.
#include <gtest/gtest.h>

#include <functional>

#include "render/core/pclxl_encoder.h"
#include "tests/render/core/output/output_fixture.h"

namespace quarten_test {
namespace {

using xl::GetOp;
using xl::OpNames;

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. `bytes` is hex text, and its spaces are only for reading.
struct BytesCase {
  const char* name;
  std::function<void(Rdr_Pdev*)> write;
  const char* bytes;
};

// Takes the parameter through WithParamInterface because CaptureTest already brings the test base
// class. TestWithParam would add a second one.
class EncoderBytesTest : public CaptureTest, public ::testing::WithParamInterface<BytesCase> {};

TEST_P(EncoderBytesTest, writes_exactly) {
  // Set for every case, though only those that write the resolution show it: 600 is 0x0258 and
  // appears as 58 02, low byte first.
  pdev()->nResoH = 600;
  pdev()->nResoV = 600;
  GetParam().write(pdev());
  // The expected text goes through Hex and back, so both sides have the same spacing and a failure
  // prints readable hex.
  EXPECT_EQ(HexOf(Take()), HexOf(Hex(GetParam().bytes)));
}

// Has no terminating zero. The length 2 is passed beside it wherever it is used.
const BYTE kName[] = {'P', '1'};

// Values come before the attribute they belong to, and the operator byte closes the operation, so
// a case with several operations is simply their bytes in a row. The last lambda turns the case's
// name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncoderBytesTest,
    ::testing::Values(
        BytesCase{"begin_session_600_dpi", Xl_BeginSession,
                  "D1 58 02 58 02 F8 89 C0 00 F8 86 C0 02 F8 8F 41"},
        BytesCase{"open_data_source", Xl_OpenDataSource, "C0 00 F8 88 C0 01 F8 82 48"},
        BytesCase{"close_and_end", [](Rdr_Pdev* p) { Xl_CloseDataSource(p), Xl_EndSession(p); },
                  "49 42"},
        BytesCase{"data_length_255_short_form", [](Rdr_Pdev* p) { Xl_WriteDataLength(p, 255); },
                  "FB FF"},
        BytesCase{"data_length_256_long_form", [](Rdr_Pdev* p) { Xl_WriteDataLength(p, 256); },
                  "FA 00 01 00 00"},
        BytesCase{"read_stream_long_length", [](Rdr_Pdev* p) { Xl_ReadStream(p, 16); },
                  "C2 10 00 00 00 F8 8C 5C FA 10 00 00 00"},
        BytesCase{"cursor_in_range", [](Rdr_Pdev* p) { Xl_SetCursor(p, -32768, 32767); },
                  "D3 00 80 FF 7F F8 4C 6B"},
        BytesCase{"cursor_split_past_minus_32768",
                  [](Rdr_Pdev* p) { Xl_SetCursor(p, -40000, 100); },
                  "D3 00 80 00 00 F8 4C 6B D3 C0 E3 64 00 F8 4C 6C"},
        BytesCase{"cursor_split_on_y_only", [](Rdr_Pdev* p) { Xl_SetCursor(p, 7, -65536); },
                  "D3 00 00 00 80 F8 4C 6B D3 07 00 00 80 F8 4C 6C"},
        BytesCase{"cursor_at_needs_flag_and_point",
                  [](Rdr_Pdev* p) {
                    // Only the first call writes anything: flag 0 with a point. Flag 1 without a
                    // point and flag 2 in the checked form leave no bytes, though the checked form
                    // still returns 1.
                    const SHORT xy[2] = {1, 2};
                    Xl_SetCursorAt(p, 0, xy);
                    Xl_SetCursorAt(p, 1, nullptr);
                    EXPECT_EQ(Xl_SetCursorAtChecked(p, 2, xy), 1);
                  },
                  "D3 01 00 02 00 F8 4C 6B"},
        BytesCase{"vendor_unique_prefix_only", [](Rdr_Pdev* p) { Xl_WriteVendorUnique(p, "VDU/"); },
                  "46"},
        BytesCase{"vendor_unique_items",
                  [](Rdr_Pdev* p) { Xl_WriteVendorUnique(p, "VDU/248_194/194_3/"); },
                  "F8 C2 C2 03 00 00 00 46"},
        BytesCase{"vendor_unique_unknown_type_and_unended_item",
                  [](Rdr_Pdev* p) { Xl_WriteVendorUnique(p, "VDU/7_5/200_AB/194_9"); },
                  "C8 C1 02 00 41 42 46"},
        BytesCase{"vendor_unique_overlong_items_skipped",
                  [](Rdr_Pdev* p) {
                    // The first item has a four-digit type and the second a value of 34
                    // characters. Both are dropped whole, and the item after them is still
                    // written.
                    Xl_WriteVendorUnique(
                        p, "VDU/0194_1/200_0123456789012345678901234567890123/194_2/");
                  },
                  "C2 02 00 00 00 46"},
        BytesCase{"page_scale_from_millionths",
                  [](Rdr_Pdev* p) { Xl_SetPageScale(p, 1500000, -2500000); },
                  "D5 00 00 C0 3F 00 00 20 C0 F8 2B 77"},
        BytesCase{"page_origin_from_the_record",
                  [](Rdr_Pdev* p) {
                    // The encoder takes the origin from the record and not from arguments, so the
                    // fields must be set before the call: -2 gives FE FF and 300 gives 2C 01.
                    p->nPageOriginX = -2;
                    p->nPageOriginY = 300;
                    Xl_SetPageOrigin(p);
                  },
                  "D3 FE FF 2C 01 F8 2A 75"},
        BytesCase{"clip_rectangle_signed_and_unsigned",
                  [](Rdr_Pdev* p) {
                    // -1 and 0xFFFF give the same two bytes. What separates the signed from the
                    // unsigned box is the type tag, E3 against E1. The last argument is the clip
                    // region, 0 and then 1.
                    Xl_SetClipRectangle(p, -1, 2, 3, 4, 0);
                    Xl_SetClipRectangleUnsigned(p, 0xFFFF, 2, 3, 4, 1);
                  },
                  "E3 FF FF 02 00 03 00 04 00 F8 42 C0 00 F8 53 68 "
                  "E1 FF FF 02 00 03 00 04 00 F8 42 C0 01 F8 53 68"},
        BytesCase{
            "stream_name_operators",
            [](Rdr_Pdev* p) {
              // The three operations carry the same name in the same form and differ only in the
              // last byte, the operator.
              Xl_BeginStream(p, kName, 2);
              Xl_ExecStream(p, kName, 2);
              Xl_RemoveStream(p, kName, 2);
            },
            "C8 C1 02 00 50 31 F8 8B 5B C8 C1 02 00 50 31 F8 8B 5E C8 C1 02 00 50 31 F8 8B 5F"},
        BytesCase{"arrays_with_uint16_counts",
                  [](Rdr_Pdev* p) {
                    // The number of elements is written ahead of them as a 16-bit value: 02 00 for
                    // two words, 01 00 for one.
                    const WORD u[2] = {1, 0x1234};
                    const SHORT s[1] = {-2};
                    Xl_WriteUInt16Array(p, u, 2);
                    Xl_WriteSInt16Array(p, s, 1);
                  },
                  "C9 C1 02 00 01 00 34 12 CB C1 01 00 FE FF"},
        BytesCase{"scalars_and_attribute_forms",
                  [](Rdr_Pdev* p) {
                    // With TRUE the number is written behind the tag F9, as an attribute
                    // identifier, and not as a plain 16-bit value.
                    Xl_WriteUInt16(p, 0x1234, TRUE);
                    Xl_WriteUInt32(p, 0x01020304);
                    Xl_WriteSInt32(p, -1);
                    Xl_WriteReal32(p, 1.0f);
                    Xl_WriteUByteXY(p, 1, 2);
                  },
                  "F9 34 12 C2 04 03 02 01 C4 FF FF FF FF C5 00 00 80 3F D0 01 02"}),
    [](const auto& info) { return std::string(info.param.name); });

// `value` is a number in millionths and `bits` the pattern of the single-precision number it
// becomes.
struct FixedCase {
  LONG value;
  DWORD bits;
};

// Values that a single holds exactly, such as 1.5 and -2.5, keep their pattern. Others are cut and
// then raised by one. For 31.999999 the cut pattern is 0x41FFFFFF, and the one added carries into
// the exponent, giving 32.0. The two ends of the LONG range differ only in the sign bit.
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
  // The patterns are compared as integers, because a difference of one unit in the last place is
  // the very thing tested.
  for (const FixedCase& c : cases) EXPECT_EQ(Rdr_FixedToReal32(c.value), c.bits) << c.value;
}

TEST(EncoderTexts, decimal_numeric_and_vendor_tests) {
  // Nothing is rejected: each character counts at its decimal place, and `a` counts as 1, so the
  // sum is 100 + 10 + 2.
  EXPECT_EQ(Rdr_DecimalToInt("1a2"), 112);
  EXPECT_EQ(Rdr_DecimalToInt("0085"), 85);
  EXPECT_EQ(Rdr_DecimalToInt(""), 0);
  EXPECT_EQ(Rdr_DecimalToInt(nullptr), 0);
  // The colon adds nothing but still takes up the tens place: 100 + 0 + 3.
  EXPECT_EQ(Rdr_DecimalToInt("1:3"), 103) << "a character above 9 keeps its position";
  // Places are counted from the right, so of these twelve digits the leading 99 falls away.
  EXPECT_EQ(Rdr_DecimalToInt("991234567890"), 1234567890) << "positions past the tenth are ignored";
  // The letter after the comma does not make the text non-numeric, while the one directly after
  // the digit in 1A does. Empty and null texts both count as numeric.
  EXPECT_EQ(Rdr_IsNonNumericText("12,A"), 0);
  EXPECT_EQ(Rdr_IsNonNumericText("1A"), 1);
  EXPECT_EQ(Rdr_IsNonNumericText(""), 0);
  EXPECT_EQ(Rdr_IsNonNumericText(nullptr), 0);
  // The whole prefix with its slash is needed, in capitals, and nothing has to follow it.
  EXPECT_EQ(Rdr_IsVendorUniqueText("VDU/"), 1);
  EXPECT_EQ(Rdr_IsVendorUniqueText("VDU"), 0);
  EXPECT_EQ(Rdr_IsVendorUniqueText("vdu/1"), 0);
  // Unlike Rdr_DecimalToInt, this one skips leading blanks, takes a sign and stops at the first
  // character that is no digit. A text that does not start with a number gives 0.
  EXPECT_EQ(Rdr_WideDecimalToInt(u"  -42x"), -42);
  EXPECT_EQ(Rdr_WideDecimalToInt(u"+7"), 7);
  EXPECT_EQ(Rdr_WideDecimalToInt(u"x5"), 0);
  EXPECT_EQ(Rdr_WideDecimalToInt(nullptr), 0);
}

// Every operator number of the table against the decoder's name for its byte.
TEST(EncoderTables, operator_numbers_give_the_protocol_operators) {
  // Written out by hand so that the encoder's table is checked against names and not against
  // itself. VendorUnique stands under both 4 and 164. A number missing here, such as 11, must have
  // no operator.
  const std::pair<int, const char*> named[] = {
      {0, "BeginSession"},
      {1, "EndSession"},
      {2, "BeginPage"},
      {3, "EndPage"},
      {4, "VendorUnique"},
      {5, "Comment"},
      {6, "OpenDataSource"},
      {7, "CloseDataSource"},
      {8, "EchoComment"},
      {9, "Query"},
      {10, "Diagnostic3"},
      {23, "BeginFontHeader"},
      {24, "ReadFontHeader"},
      {25, "EndFontHeader"},
      {27, "BeginChar"},
      {28, "ReadChar"},
      {30, "EndChar"},
      {31, "RemoveFont"},
      {41, "BeginStream"},
      {42, "ReadStream"},
      {43, "EndStream"},
      {44, "ExecStream"},
      {45, "PopGS"},
      {46, "PushGS"},
      {47, "SetClipReplace"},
      {48, "SetBrushSource"},
      {57, "SetCharAngle"},
      {58, "SetCharScale"},
      {59, "SetCharAttributes"},
      {60, "SetCharShear"},
      {71, "SetClipIntersect"},
      {72, "SetClipRectangle"},
      {73, "SetClipToPage"},
      {74, "SetColorSpace"},
      {81, "SetCursor"},
      {82, "SetCursorRel"},
      {84, "SetHalftoneMethod"},
      {85, "SetFillMode"},
      {86, "SetFont"},
      {87, "SetLineDash"},
      {88, "SetLineCap"},
      {89, "SetLineJoin"},
      {90, "SetMiterLimit"},
      {91, "SetPageDefaultCTM"},
      {92, "SetPageOrigin"},
      {93, "SetPageRotation"},
      {94, "SetPageScale"},
      {95, "SetPatternTxMode"},
      {96, "SetPenSource"},
      {105, "SetPenWidth"},
      {106, "SetROP"},
      {107, "SetSourceTxMode"},
      {108, "SetCharBoldValue"},
      {109, "SetClipMode"},
      {110, "SetPathToClip"},
      {111, "SetCharSubMode"},
      {112, "CloseSubPath"},
      {114, "NewPath"},
      {115, "PaintPath"},
      {118, "ArcPath"},
      {120, "BezierPath"},
      {122, "BezierRelPath"},
      {124, "Chord"},
      {125, "ChordPath"},
      {126, "Ellipse"},
      {127, "EllipsePath"},
      {128, "LinePath"},
      {129, "LineRelPath"},
      {130, "Pie"},
      {131, "PiePath"},
      {132, "Rectangle"},
      {133, "RectanglePath"},
      {134, "RoundRectangle"},
      {135, "RoundRectanglePath"},
      {142, "Text"},
      {143, "TextPath"},
      {145, "BeginImage"},
      {146, "ReadImage"},
      {147, "EndImage"},
      {153, "BeginRastPattern"},
      {154, "ReadRastPattern"},
      {158, "EndRastPattern"},
      {159, "BeginScan"},
      {161, "EndScan"},
      {162, "ScanLineRel"},
      {163, "RemoveStream"},
      {164, "VendorUnique"},
  };
  // Counts the numbers that have an operator, so that the comparison after the loop also catches
  // an entry of `named` whose number has none. The loop alone would skip such an entry.
  int withOperator = 0;
  for (int n = 0; n < XL_OP_COUNT; ++n) {
    BYTE code = Xl_OpCode(static_cast<BYTE>(n));
    // 0xFF marks a number without an operator.
    if (code == 0xFF) continue;
    ++withOperator;
    // The one number with a byte that the decoder does not know. It is counted before this branch
    // leaves the loop and has no entry in `named`, which is where the + 1 below comes from.
    if (n == 144) {
      EXPECT_EQ(code, 0xAA);
      EXPECT_EQ(xl::OperatorName(code), nullptr) << "0xAA is no operator";
      continue;
    }
    const char* expected = nullptr;
    for (const auto& [number, name] : named)
      if (number == n) expected = name;
    // Stops the test here, since the string comparison below needs a name on both sides.
    ASSERT_NE(expected, nullptr) << "number " << n << " has an operator the table does not name";
    ASSERT_NE(xl::OperatorName(code), nullptr) << n;
    EXPECT_STREQ(xl::OperatorName(code), expected) << n;
  }
  EXPECT_EQ(withOperator, static_cast<int>(std::size(named)) + 1);
  EXPECT_EQ(Xl_TypeTag(XL_T_DATA_SHORT), 0xFB);
  EXPECT_EQ(Xl_TypeTag(XL_T_REAL32_XY), 0xD5);
}

// Every operation of the encoder, read back by the decoder.
TEST_F(CaptureTest, decoder_reads_back_every_operation) {
  Rdr_Pdev* p = pdev();
  // The two resolutions differ, and so do the origin's coordinates, so that exchanged axes would
  // show up in the checks below.
  p->nResoH = 1200;
  p->nResoV = 600;
  p->nPageOriginX = 10;
  p->nPageOriginY = -20;
  const BYTE body[] = {1, 2, 3, 4, 5};
  Xl_BeginSession(p);
  Xl_OpenDataSource(p);
  Xl_SetPageOrigin(p);
  Xl_SetPageRotation(p, 90);
  Xl_SetPageScale(p, 2000000, 500000);
  Xl_SetPageDefaultCTM(p);
  Xl_PushGS(p);
  Xl_PopGS(p);
  Xl_BeginStream(p, kName, 2);
  // Announces the number of raw bytes that follow. The two sizes must agree, or the decoder would
  // take operators for data or data for operators.
  Xl_ReadStream(p, sizeof body);
  Xl_WriteRaw(p, body, sizeof body);
  Xl_EndStream(p);
  Xl_ExecStream(p, kName, 2);
  Xl_RemoveStream(p, kName, 2);
  Xl_SetClipReplace(p, 1);
  Xl_SetClipIntersect(p, 0);
  Xl_SetClipRectangle(p, -5, 0, 100, 200, 0);
  Xl_SetClipRectangleUnsigned(p, 0, 0, 40000, 300, 1);
  Xl_SetClipToPage(p);
  Xl_SetClipMode(p, 1);
  Xl_NewPath(p);
  // Both coordinates lie below the 16-bit range, so this call writes two operators: -40000 is
  // -32768 and then -7232, and -50000 is -32768 and then -17232.
  Xl_SetCursor(p, -40000, -50000);
  // Items are written in the order of the text, so each value stands before the 248 item that
  // names its attribute. The result is 194 with the value 3 and 195 with the text AB.
  Xl_WriteVendorUnique(p, "VDU/194_3/248_194/200_AB/248_195/");
  Xl_CloseDataSource(p);
  Xl_EndSession(p);

  xl::Operators ops;
  // The decoder throws on bytes it cannot read, and stopping here keeps the checks below from
  // indexing an empty list.
  ASSERT_NO_THROW(ops = TakeOps());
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
  // The indexes below are places in the name list above. Since Xl_SetCursor gave two operators,
  // whatever follows it stands one place later than its call.
  EXPECT_EQ(ops[0].Ints("UnitsPerMeasure"), (std::vector<int64_t>{1200, 600}));
  EXPECT_EQ(ops[0].Int("Measure"), 0);
  EXPECT_EQ(ops[0].Int("ErrorReport"), 2);
  EXPECT_EQ(ops[1].Int("DataOrg"), 1);
  EXPECT_EQ(ops[2].Ints("PageOrigin"), (std::vector<int64_t>{10, -20}));
  EXPECT_EQ(ops[3].Int("PageAngle"), 90);
  EXPECT_EQ(ops[4].Reals("PageScale"), (std::vector<double>{2.0, 0.5}));
  EXPECT_EQ(ops[8].Text("StreamName"), "P1");
  EXPECT_EQ(ops[9].Int("StreamDataLength"), 5);
  EXPECT_EQ(ops[9].Data(), Bytes(body, body + sizeof body));
  // Five bytes would fit the short form, but Xl_ReadStream writes the long length tag even so,
  // unlike Xl_WriteDataLength.
  EXPECT_EQ(ops[9].data[0].tag, 0xFA);
  EXPECT_EQ(ops[13].Int("ClipRegion"), 1);
  EXPECT_EQ(ops[15].Ints("BoundingBox"), (std::vector<int64_t>{-5, 0, 100, 200}));
  // 40000 does not fit a signed 16-bit value, so this box is readable only through the unsigned
  // form.
  EXPECT_EQ(ops[16].Ints("BoundingBox"), (std::vector<int64_t>{0, 0, 40000, 300}));
  EXPECT_EQ(ops[18].Int("ClipMode"), 1);
  EXPECT_EQ(ops[20].Ints("Point"), (std::vector<int64_t>{-32768, -32768}));
  EXPECT_EQ(ops[21].Ints("Point"), (std::vector<int64_t>{-7232, -17232}));
  EXPECT_EQ(ops[22].attributes.size(), 2u);
  EXPECT_EQ(ops[22].attributes[0].id, 194);
  EXPECT_EQ(ops[22].attributes[0].value.ints, (std::vector<int64_t>{3}));
  EXPECT_EQ(ops[22].attributes[1].id, 195);
}

TEST_F(CaptureTest, decoder_reads_back_every_value_writer) {
  Rdr_Pdev* p = pdev();
  const BYTE bytes[] = {7, 8, 9};
  // 65535 here and 32767 below are the largest values of their types, where a wrong signedness or
  // width would show.
  const WORD words[] = {1, 65535};
  const SHORT shorts[] = {-1, 32767};
  // `write` puts out one bare value. The other fields are what the decoder must report for it:
  // number type, shape and elements.
  struct ValueCase {
    std::function<void()> write;
    xl::Kind kind;
    xl::Shape shape;
    std::vector<int64_t> ints;
  };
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
    // A bare value is no operation, so each one is given an attribute and an operator to make it
    // decodable. Point and NewPath serve only as carriers here, whatever the type of the value.
    Xl_WriteAttr(p, XL_A_POINT);
    Xl_NewPath(p);
    // Taken in every round, so each case is decoded alone and must come out as exactly one
    // operator.
    xl::Operators ops = TakeOps();
    ASSERT_EQ(ops.size(), 1u);
    const xl::Value& got = ops[0].Get("Point");
    EXPECT_EQ(got.kind, c.kind) << ops[0].Dump();
    EXPECT_EQ(got.shape, c.shape) << ops[0].Dump();
    EXPECT_EQ(got.ints, c.ints) << ops[0].Dump();
  }
  // -0.25, 1.5 and 2.0 are exact in single precision, so they can be compared for equality after
  // the round trip.
  Xl_WriteReal32(p, -0.25f);
  Xl_WriteAttr(p, XL_A_CHAR_BOLD_VALUE);
  Xl_WriteReal32XY(p, 1.5f, 2.0f);
  Xl_WriteAttr(p, XL_A_CHAR_SCALE);
  // Closes both attributes above, so the bold value and the scale are read back from the same
  // operator.
  Xl_EmitOperator(p, XL_OP_SET_CHAR_SCALE);
  Xl_EmitOperator(p, XL_OP_READ_IMAGE);
  // The length and the data belong to the ReadImage before them. Three bytes take the short tag
  // FB, and the 300 further down exceed 255 and take the long tag FA.
  Xl_WriteDataLength(p, 3);
  Xl_WriteRaw(p, bytes, 3);
  Xl_EmitOperator(p, XL_OP_READ_IMAGE);
  Bytes big(300, 0x5A);
  Xl_WriteDataLength(p, 300);
  Xl_WriteRaw(p, big.data(), 300);
  xl::Operators ops = TakeOps();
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
