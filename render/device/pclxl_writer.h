// The PCL XL writer: the only code that knows data-type tags, attribute
// identifiers and operator bytes. The enumerations below carry the wire
// bytes as their values, so a hex dump of a job reads against this header.
// Values are written least significant byte first (the binary little-endian
// binding the stream header opens).
//
// Every writer takes only the sink it writes to, never the device record:
// the cached setters that remember what the printer was sent are a layer
// above (gstate_cache.h), and so is everything that decides what to write
// (pages, text, images, paths, streams). None of the writers reports a
// failure; a sink that can fail records it.
//
// An operator or attribute that is not one of the enumerators below is a
// programming error: debug builds stop on it instead of writing a byte the
// printer would reject.
#pragma once

#include <cstdint>

#include "platform/win_types.h"
#include "render/device/byte_sink.h"

// ---- data-type tags ----
enum class Xl_Tag : BYTE {
  UByte = 0xC0,
  UInt16 = 0xC1,
  UInt32 = 0xC2,
  SInt16 = 0xC3,
  SInt32 = 0xC4,
  Real32 = 0xC5,
  UByteArray = 0xC8,
  UInt16Array = 0xC9,
  UInt32Array = 0xCA,
  SInt16Array = 0xCB,
  SInt32Array = 0xCC,
  UByteXY = 0xD0,
  UInt16XY = 0xD1,
  UInt32XY = 0xD2,
  SInt16XY = 0xD3,
  SInt32XY = 0xD4,
  Real32XY = 0xD5,
  UByteBox = 0xE0,
  UInt16Box = 0xE1,
  UInt32Box = 0xE2,
  SInt16Box = 0xE3,
  SInt32Box = 0xE4,
  AttrUByte = 0xF8,   // attribute id, one byte
  AttrUInt16 = 0xF9,  // attribute id, two bytes
  DataLong = 0xFA,    // embedded data, four-byte length
  DataShort = 0xFB,   // embedded data, one-byte length
};

// ---- operators ----
enum class Xl_Op : BYTE {
  BeginSession = 0x41,
  EndSession = 0x42,
  BeginPage = 0x43,
  EndPage = 0x44,
  VendorUnique = 0x46,
  Comment = 0x47,
  OpenDataSource = 0x48,
  CloseDataSource = 0x49,
  EchoComment = 0x4A,
  Query = 0x4B,
  Diagnostic3 = 0x4C,
  BeginFontHeader = 0x4F,
  ReadFontHeader = 0x50,
  EndFontHeader = 0x51,
  BeginChar = 0x52,
  ReadChar = 0x53,
  EndChar = 0x54,
  RemoveFont = 0x55,
  SetCharAttributes = 0x56,
  BeginStream = 0x5B,
  ReadStream = 0x5C,
  EndStream = 0x5D,
  ExecStream = 0x5E,
  RemoveStream = 0x5F,
  PopGS = 0x60,
  PushGS = 0x61,
  SetClipReplace = 0x62,
  SetBrushSource = 0x63,
  SetCharAngle = 0x64,
  SetCharScale = 0x65,
  SetCharShear = 0x66,
  SetClipIntersect = 0x67,
  SetClipRectangle = 0x68,
  SetClipToPage = 0x69,
  SetColorSpace = 0x6A,
  SetCursor = 0x6B,
  SetCursorRel = 0x6C,
  SetHalftoneMethod = 0x6D,
  SetFillMode = 0x6E,
  SetFont = 0x6F,
  SetLineDash = 0x70,
  SetLineCap = 0x71,
  SetLineJoin = 0x72,
  SetMiterLimit = 0x73,
  SetPageDefaultCTM = 0x74,
  SetPageOrigin = 0x75,
  SetPageRotation = 0x76,
  SetPageScale = 0x77,
  SetPatternTxMode = 0x78,
  SetPenSource = 0x79,
  SetPenWidth = 0x7A,
  SetROP = 0x7B,
  SetSourceTxMode = 0x7C,
  SetCharBoldValue = 0x7D,
  SetClipMode = 0x7F,
  SetPathToClip = 0x80,
  SetCharSubMode = 0x81,
  CloseSubPath = 0x84,
  NewPath = 0x85,
  PaintPath = 0x86,
  ArcPath = 0x91,
  BezierPath = 0x93,
  BezierRelPath = 0x95,
  Chord = 0x96,
  ChordPath = 0x97,
  Ellipse = 0x98,
  EllipsePath = 0x99,
  LinePath = 0x9B,
  LineRelPath = 0x9D,
  Pie = 0x9E,
  PiePath = 0x9F,
  Rectangle = 0xA0,
  RectanglePath = 0xA1,
  RoundRectangle = 0xA2,
  RoundRectanglePath = 0xA3,
  Text = 0xA8,
  TextPath = 0xA9,
  BeginImage = 0xB0,
  ReadImage = 0xB1,
  EndImage = 0xB2,
  BeginRastPattern = 0xB3,
  ReadRastPattern = 0xB4,
  EndRastPattern = 0xB5,
  BeginScan = 0xB6,
  EndScan = 0xB8,
  ScanLineRel = 0xB9,
};

// ---- attribute identifiers ----
enum class Xl_Attr : BYTE {
  PaletteDepth = 0x02,
  ColorSpace = 0x03,
  NullBrush = 0x04,
  NullPen = 0x05,
  PaletteData = 0x06,
  PatternSelectID = 0x08,
  GrayLevel = 0x09,
  RGBColor = 0x0B,
  MediaSize = 0x25,
  MediaSource = 0x26,
  MediaType = 0x27,
  Orientation = 0x28,
  PageAngle = 0x29,
  PageOrigin = 0x2A,
  PageScale = 0x2B,
  ROP3 = 0x2C,
  TxMode = 0x2D,
  PageCopies = 0x31,
  SimplexPageMode = 0x34,
  DuplexPageMode = 0x35,
  BoundingBox = 0x42,
  DashOffset = 0x43,
  EndPoint = 0x45,
  FillMode = 0x46,
  LineCapStyle = 0x47,
  LineJoinStyle = 0x48,
  LineDashStyle = 0x4A,
  PenWidth = 0x4B,
  Point = 0x4C,
  NumberOfPoints = 0x4D,
  SolidLine = 0x4E,
  PointType = 0x50,
  ClipRegion = 0x53,
  ClipMode = 0x54,
  ColorDepth = 0x62,
  BlockHeight = 0x63,
  ColorMapping = 0x64,
  CompressMode = 0x65,
  DestinationSize = 0x67,
  PatternPersistence = 0x68,
  PatternDefineID = 0x69,
  SourceHeight = 0x6B,
  SourceWidth = 0x6C,
  StartLine = 0x6D,
  DataOrg = 0x82,
  Measure = 0x86,
  SourceType = 0x88,
  UnitsPerMeasure = 0x89,
  StreamName = 0x8B,
  StreamDataLength = 0x8C,
  ErrorReport = 0x8F,
  CharAngle = 0xA1,
  CharCode = 0xA2,
  CharDataSize = 0xA3,
  CharScale = 0xA4,
  CharShear = 0xA5,
  CharSize = 0xA6,
  FontHeaderLength = 0xA7,
  FontName = 0xA8,
  FontFormat = 0xA9,
  SymbolSet = 0xAA,
  TextData = 0xAB,
  XSpacingData = 0xAF,
  YSpacingData = 0xB0,
  CharBoldValue = 0xB1,
};

// Whether a byte is one of the enumerators above.
bool Xl_IsKnownOperator(BYTE code);
bool Xl_IsKnownAttribute(BYTE id);

// Enumeration values of the session operators.
#define XL_E_INCH 0
#define XL_E_ERROR_PAGE 2
#define XL_E_DEFAULT_DATA_SOURCE 0
#define XL_E_BINARY_LOW_BYTE_FIRST 1

// ---- the stream header ----
// ") HP-PCL XL;<major>;<minor>;" and a line feed: the line between the PJL
// header and the binary stream, naming the class the stream is written in.
void Xl_WriteStreamHeader(Rdr_Sink out, unsigned classMajor, unsigned classMinor);

// ---- value writers: the tag of the type, then the value ----
void Xl_WriteUByte(Rdr_Sink out, BYTE value);
void Xl_WriteUInt16(Rdr_Sink out, WORD value);
void Xl_WriteSInt16(Rdr_Sink out, SHORT value);
void Xl_WriteUInt32(Rdr_Sink out, DWORD value);
void Xl_WriteSInt32(Rdr_Sink out, LONG value);
void Xl_WriteReal32(Rdr_Sink out, float value);
// A real32 given as its IEEE 754 bit pattern (see Rdr_FixedToReal32).
void Xl_WriteReal32Bits(Rdr_Sink out, DWORD bits);
void Xl_WriteUByteXY(Rdr_Sink out, BYTE x, BYTE y);
void Xl_WriteUInt16XY(Rdr_Sink out, WORD x, WORD y);
void Xl_WriteSInt16XY(Rdr_Sink out, SHORT x, SHORT y);
void Xl_WriteReal32XY(Rdr_Sink out, float x, float y);
void Xl_WriteReal32BitsXY(Rdr_Sink out, DWORD x, DWORD y);
void Xl_WriteUInt16Box(Rdr_Sink out, WORD left, WORD top, WORD right, WORD bottom);
void Xl_WriteSInt16Box(Rdr_Sink out, SHORT left, SHORT top, SHORT right, SHORT bottom);
// Arrays: the array tag, the element count as a uint16 value, the elements.
// A null array is written empty.
void Xl_WriteUByteArray(Rdr_Sink out, const BYTE* values, WORD count);
void Xl_WriteUInt16Array(Rdr_Sink out, const WORD* values, WORD count);
void Xl_WriteSInt16Array(Rdr_Sink out, const SHORT* values, WORD count);
// An attribute id: 0xF8 and one byte.
void Xl_WriteAttr(Rdr_Sink out, Xl_Attr attr);
// The two-byte attribute id form (0xF9 and two bytes); no attribute the
// driver writes needs it.
void Xl_WriteAttrUInt16(Rdr_Sink out, WORD id);
void Xl_EmitOperator(Rdr_Sink out, Xl_Op op);
// The length that introduces embedded data: 0xFB and one byte (lengths up
// to 255 only), or 0xFA and four bytes.
void Xl_WriteDataLengthShort(Rdr_Sink out, BYTE length);
void Xl_WriteDataLengthLong(Rdr_Sink out, DWORD length);
// The one-byte form below 256, else the four-byte form.
void Xl_WriteDataLength(Rdr_Sink out, DWORD length);
// Bytes unchanged (stream bodies, image rows after their length).
void Xl_WriteRaw(Rdr_Sink out, const void* bytes, DWORD count);

// ---- a value and the attribute it belongs to, in one write ----
void Xl_WriteUByteAttr(Rdr_Sink out, BYTE value, Xl_Attr attr);
void Xl_WriteUInt16Attr(Rdr_Sink out, WORD value, Xl_Attr attr);
void Xl_WriteSInt16Attr(Rdr_Sink out, SHORT value, Xl_Attr attr);
void Xl_WriteUInt32Attr(Rdr_Sink out, DWORD value, Xl_Attr attr);
void Xl_WriteReal32Attr(Rdr_Sink out, float value, Xl_Attr attr);
void Xl_WriteUInt16XYAttr(Rdr_Sink out, WORD x, WORD y, Xl_Attr attr);
void Xl_WriteSInt16XYAttr(Rdr_Sink out, SHORT x, SHORT y, Xl_Attr attr);
void Xl_WriteReal32XYAttr(Rdr_Sink out, float x, float y, Xl_Attr attr);
void Xl_WriteReal32BitsXYAttr(Rdr_Sink out, DWORD x, DWORD y, Xl_Attr attr);
void Xl_WriteUByteArrayAttr(Rdr_Sink out, const BYTE* values, WORD count, Xl_Attr attr);
void Xl_WriteUInt16ArrayAttr(Rdr_Sink out, const WORD* values, WORD count, Xl_Attr attr);
void Xl_WriteSInt16ArrayAttr(Rdr_Sink out, const SHORT* values, WORD count, Xl_Attr attr);
// One ubyte attribute and the operator: the whole of many setters.
void Xl_WriteUByteOperator(Rdr_Sink out, BYTE value, Xl_Attr attr, Xl_Op op);

// ---- operator operations ----
void Xl_BeginSession(Rdr_Sink out, WORD resolutionX, WORD resolutionY);
void Xl_EndSession(Rdr_Sink out);
void Xl_OpenDataSource(Rdr_Sink out);
void Xl_CloseDataSource(Rdr_Sink out);
void Xl_SetPageOrigin(Rdr_Sink out, SHORT x, SHORT y);
void Xl_SetPageRotation(Rdr_Sink out, SHORT angle);
// Factors in millionths (value x 1,000,000).
void Xl_SetPageScale(Rdr_Sink out, LONG scaleX, LONG scaleY);
void Xl_SetPageDefaultCTM(Rdr_Sink out);
void Xl_PushGS(Rdr_Sink out);
// PopGS is written by the graphics-state cache (Xl_PopGS in gstate_cache.h):
// after it the printer's state is no longer what the cache remembers.
void Xl_BeginStream(Rdr_Sink out, const BYTE* name, WORD nameLength);
// StreamDataLength, ReadStream and the four-byte data length; the body
// follows through Xl_WriteRaw.
void Xl_ReadStream(Rdr_Sink out, DWORD length);
void Xl_EndStream(Rdr_Sink out);
void Xl_ExecStream(Rdr_Sink out, const BYTE* name, WORD nameLength);
void Xl_RemoveStream(Rdr_Sink out, const BYTE* name, WORD nameLength);
void Xl_SetClipReplace(Rdr_Sink out, BYTE region);
void Xl_SetClipIntersect(Rdr_Sink out, BYTE region);
void Xl_SetClipRectangle(Rdr_Sink out, SHORT left, SHORT top, SHORT right, SHORT bottom,
                         BYTE region);
void Xl_SetClipRectangleUnsigned(Rdr_Sink out, WORD left, WORD top, WORD right, WORD bottom,
                                 BYTE region);
void Xl_SetClipToPage(Rdr_Sink out);
void Xl_SetClipMode(Rdr_Sink out, BYTE mode);
void Xl_NewPath(Rdr_Sink out);
// Points below -32,768 on an axis are reached through SetCursor to -32,768
// and a relative move; the range -65,536..32,767 is reached exactly.
void Xl_SetCursor(Rdr_Sink out, LONG x, LONG y);
// Xl_SetCursor with xy[0], xy[1] when flag >= 1 and xy is given.
void Xl_SetCursorAt(Rdr_Sink out, LONG flag, const SHORT* xy);
int Xl_SetCursorAtChecked(Rdr_Sink out, LONG flag, const SHORT* xy);
// The attributes of a "VDU/type_value/..." text (template_text.h reads its
// items), then VendorUnique. Attribute ids of such a text are the model's
// own and are written as they stand.
void Xl_WriteVendorUnique(Rdr_Sink out, LPCSTR text);

// The graphics-state setters that write without consulting the cache.
void Xl_SetPatternTxMode(Rdr_Sink out, BYTE mode);
void Xl_SetSourceTxMode(Rdr_Sink out, BYTE mode);
void Xl_SetROP(Rdr_Sink out, BYTE rop3);
void Xl_SetPenWidth(Rdr_Sink out, WORD width);
void Xl_SetLineJoin(Rdr_Sink out, BYTE join);
void Xl_SetLineCap(Rdr_Sink out, BYTE cap);
void Xl_SetFillMode(Rdr_Sink out, BYTE mode);

// ---- numbers ----
// The IEEE 754 single pattern of v / 1,000,000 (mantissa cut, then raised by
// one when more than 24 bits were produced).
DWORD Rdr_FixedToReal32(LONG v);
