// The PCL XL encoder: the only code that knows data-type tags, attribute
// identifiers and operator bytes. Values are written least significant byte
// first (the binary little-endian binding the stream header opens). Every
// byte goes to Rdr_WriteOutput; the encoder keeps no state of its own (the
// cached setters are in gstate_cache.h). None of the writers reports a
// failure: a failed write is recorded by the output sink.
//
// Everything above this layer (pages, text, images, paths, streams) calls
// these writers and never writes a tag or operator byte itself.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

struct Rdr_Pdev;

// ---- data types: indexes into the tag table ----
enum Xl_Type : BYTE {
  XL_T_UBYTE = 0,
  XL_T_UINT16 = 1,
  XL_T_UINT32 = 2,
  XL_T_SINT16 = 3,
  XL_T_SINT32 = 4,
  XL_T_UBYTE_XY = 5,
  XL_T_UINT16_XY = 6,
  XL_T_UINT32_XY = 7,
  XL_T_SINT16_XY = 8,
  XL_T_SINT32_XY = 9,
  XL_T_UBYTE_BOX = 10,
  XL_T_UINT16_BOX = 11,
  XL_T_UINT32_BOX = 12,
  XL_T_SINT16_BOX = 13,
  XL_T_SINT32_BOX = 14,
  XL_T_UBYTE_ARRAY = 15,
  XL_T_UINT16_ARRAY = 16,
  XL_T_UINT32_ARRAY = 17,
  XL_T_SINT16_ARRAY = 18,
  XL_T_SINT32_ARRAY = 19,
  XL_T_DATA_LONG = 20,   // embedded data, four-byte length
  XL_T_DATA_SHORT = 21,  // embedded data, one-byte length
  XL_T_ATTR_UBYTE = 22,
  XL_T_ATTR_UINT16 = 23,
  XL_T_REAL32 = 24,
  XL_T_REAL32_XY = 25,
  XL_TYPE_COUNT = 26
};
// The tag byte of a type index.
BYTE Xl_TypeTag(Xl_Type type);

// ---- operators: the system's operator numbers ----
enum Xl_Op : BYTE {
  XL_OP_BEGIN_SESSION = 0,
  XL_OP_END_SESSION = 1,
  XL_OP_BEGIN_PAGE = 2,
  XL_OP_END_PAGE = 3,
  XL_OP_VENDOR_UNIQUE_OLD = 4,
  XL_OP_COMMENT = 5,
  XL_OP_OPEN_DATA_SOURCE = 6,
  XL_OP_CLOSE_DATA_SOURCE = 7,
  XL_OP_ECHO_COMMENT = 8,
  XL_OP_QUERY = 9,
  XL_OP_DIAGNOSTIC3 = 10,
  XL_OP_BEGIN_FONT_HEADER = 23,
  XL_OP_READ_FONT_HEADER = 24,
  XL_OP_END_FONT_HEADER = 25,
  XL_OP_BEGIN_CHAR = 27,
  XL_OP_READ_CHAR = 28,
  XL_OP_END_CHAR = 30,
  XL_OP_REMOVE_FONT = 31,
  XL_OP_BEGIN_STREAM = 41,
  XL_OP_READ_STREAM = 42,
  XL_OP_END_STREAM = 43,
  XL_OP_EXEC_STREAM = 44,
  XL_OP_POP_GS = 45,
  XL_OP_PUSH_GS = 46,
  XL_OP_SET_CLIP_REPLACE = 47,
  XL_OP_SET_BRUSH_SOURCE = 48,
  XL_OP_SET_CHAR_ANGLE = 57,
  XL_OP_SET_CHAR_SCALE = 58,
  XL_OP_SET_CHAR_ATTRIBUTES = 59,
  XL_OP_SET_CHAR_SHEAR = 60,
  XL_OP_SET_CLIP_INTERSECT = 71,
  XL_OP_SET_CLIP_RECTANGLE = 72,
  XL_OP_SET_CLIP_TO_PAGE = 73,
  XL_OP_SET_COLOR_SPACE = 74,
  XL_OP_SET_CURSOR = 81,
  XL_OP_SET_CURSOR_REL = 82,
  XL_OP_SET_HALFTONE_METHOD = 84,
  XL_OP_SET_FILL_MODE = 85,
  XL_OP_SET_FONT = 86,
  XL_OP_SET_LINE_DASH = 87,
  XL_OP_SET_LINE_CAP = 88,
  XL_OP_SET_LINE_JOIN = 89,
  XL_OP_SET_MITER_LIMIT = 90,
  XL_OP_SET_PAGE_DEFAULT_CTM = 91,
  XL_OP_SET_PAGE_ORIGIN = 92,
  XL_OP_SET_PAGE_ROTATION = 93,
  XL_OP_SET_PAGE_SCALE = 94,
  XL_OP_SET_PATTERN_TX_MODE = 95,
  XL_OP_SET_PEN_SOURCE = 96,
  XL_OP_SET_PEN_WIDTH = 105,
  XL_OP_SET_ROP = 106,
  XL_OP_SET_SOURCE_TX_MODE = 107,
  XL_OP_SET_CHAR_BOLD_VALUE = 108,
  XL_OP_SET_CLIP_MODE = 109,
  XL_OP_SET_PATH_TO_CLIP = 110,
  XL_OP_SET_CHAR_SUB_MODE = 111,
  XL_OP_CLOSE_SUB_PATH = 112,
  XL_OP_NEW_PATH = 114,
  XL_OP_PAINT_PATH = 115,
  XL_OP_ARC_PATH = 118,
  XL_OP_BEZIER_PATH = 120,
  XL_OP_BEZIER_REL_PATH = 122,
  XL_OP_CHORD = 124,
  XL_OP_CHORD_PATH = 125,
  XL_OP_ELLIPSE = 126,
  XL_OP_ELLIPSE_PATH = 127,
  XL_OP_LINE_PATH = 128,
  XL_OP_LINE_REL_PATH = 129,
  XL_OP_PIE = 130,
  XL_OP_PIE_PATH = 131,
  XL_OP_RECTANGLE = 132,
  XL_OP_RECTANGLE_PATH = 133,
  XL_OP_ROUND_RECTANGLE = 134,
  XL_OP_ROUND_RECTANGLE_PATH = 135,
  XL_OP_TEXT = 142,
  XL_OP_TEXT_PATH = 143,
  XL_OP_BEGIN_IMAGE = 145,
  XL_OP_READ_IMAGE = 146,
  XL_OP_END_IMAGE = 147,
  XL_OP_BEGIN_RAST_PATTERN = 153,
  XL_OP_READ_RAST_PATTERN = 154,
  XL_OP_END_RAST_PATTERN = 158,
  XL_OP_BEGIN_SCAN = 159,
  XL_OP_END_SCAN = 161,
  XL_OP_SCAN_LINE_REL = 162,
  XL_OP_REMOVE_STREAM = 163,
  XL_OP_VENDOR_UNIQUE = 164,
  XL_OP_COUNT = 165
};
// The operator byte of an operator number; 0xFF for a number without one.
BYTE Xl_OpCode(BYTE op);

// ---- attribute identifiers ----
enum Xl_Attr : BYTE {
  XL_A_PALETTE_DEPTH = 0x02,
  XL_A_COLOR_SPACE = 0x03,
  XL_A_NULL_PEN = 0x05,
  XL_A_PALETTE_DATA = 0x06,
  XL_A_PATTERN_SELECT_ID = 0x08,
  XL_A_GRAY_LEVEL = 0x09,
  XL_A_RGB_COLOR = 0x0B,
  XL_A_MEDIA_SIZE = 0x25,
  XL_A_MEDIA_SOURCE = 0x26,
  XL_A_MEDIA_TYPE = 0x27,
  XL_A_ORIENTATION = 0x28,
  XL_A_PAGE_ANGLE = 0x29,
  XL_A_PAGE_ORIGIN = 0x2A,
  XL_A_PAGE_SCALE = 0x2B,
  XL_A_ROP3 = 0x2C,
  XL_A_TX_MODE = 0x2D,
  XL_A_PAGE_COPIES = 0x31,
  XL_A_SIMPLEX_PAGE_MODE = 0x34,
  XL_A_DUPLEX_PAGE_MODE = 0x35,
  XL_A_BOUNDING_BOX = 0x42,
  XL_A_DASH_OFFSET = 0x43,
  XL_A_FILL_MODE = 0x46,
  XL_A_LINE_CAP_STYLE = 0x47,
  XL_A_LINE_JOIN_STYLE = 0x48,
  XL_A_LINE_DASH_STYLE = 0x4A,
  XL_A_PEN_WIDTH = 0x4B,
  XL_A_POINT = 0x4C,
  XL_A_SOLID_LINE = 0x4E,
  XL_A_CLIP_REGION = 0x53,
  XL_A_CLIP_MODE = 0x54,
  XL_A_COLOR_DEPTH = 0x62,
  XL_A_BLOCK_HEIGHT = 0x63,
  XL_A_COLOR_MAPPING = 0x64,
  XL_A_COMPRESS_MODE = 0x65,
  XL_A_DESTINATION_SIZE = 0x67,
  XL_A_PATTERN_PERSISTENCE = 0x68,
  XL_A_PATTERN_DEFINE_ID = 0x69,
  XL_A_SOURCE_HEIGHT = 0x6B,
  XL_A_SOURCE_WIDTH = 0x6C,
  XL_A_START_LINE = 0x6D,
  XL_A_DATA_ORG = 0x82,
  XL_A_MEASURE = 0x86,
  XL_A_SOURCE_TYPE = 0x88,
  XL_A_UNITS_PER_MEASURE = 0x89,
  XL_A_STREAM_NAME = 0x8B,
  XL_A_STREAM_DATA_LENGTH = 0x8C,
  XL_A_ERROR_REPORT = 0x8F,
  XL_A_CHAR_ANGLE = 0xA1,
  XL_A_CHAR_SCALE = 0xA4,
  XL_A_CHAR_SHEAR = 0xA5,
  XL_A_CHAR_SIZE = 0xA6,
  XL_A_FONT_HEADER_LENGTH = 0xA7,
  XL_A_FONT_NAME = 0xA8,
  XL_A_FONT_FORMAT = 0xA9,
  XL_A_SYMBOL_SET = 0xAA,
  XL_A_TEXT_DATA = 0xAB,
  XL_A_X_SPACING_DATA = 0xAF,
  XL_A_Y_SPACING_DATA = 0xB0,
  XL_A_CHAR_BOLD_VALUE = 0xB1
};

// Enumeration values the session operators use.
#define XL_E_INCH 0
#define XL_E_ERROR_PAGE 2
#define XL_E_DEFAULT_DATA_SOURCE 0
#define XL_E_BINARY_LOW_BYTE_FIRST 1

// ---- value writers: the tag of the type, then the value ----
// With isAttribute the tag is that of an attribute id (0xF8 / 0xF9).
void Xl_WriteUByte(Rdr_Pdev* pdev, BYTE value, BOOL isAttribute = FALSE);
void Xl_WriteUInt16(Rdr_Pdev* pdev, WORD value, BOOL isAttribute = FALSE);
void Xl_WriteSInt16(Rdr_Pdev* pdev, SHORT value);
void Xl_WriteUInt32(Rdr_Pdev* pdev, DWORD value);
void Xl_WriteSInt32(Rdr_Pdev* pdev, LONG value);
void Xl_WriteReal32(Rdr_Pdev* pdev, float value);
// A real32 given as its IEEE 754 bit pattern (see Rdr_FixedToReal32).
void Xl_WriteReal32Bits(Rdr_Pdev* pdev, DWORD bits);
void Xl_WriteUByteXY(Rdr_Pdev* pdev, BYTE x, BYTE y);
void Xl_WriteUInt16XY(Rdr_Pdev* pdev, WORD x, WORD y);
void Xl_WriteSInt16XY(Rdr_Pdev* pdev, SHORT x, SHORT y);
void Xl_WriteReal32XY(Rdr_Pdev* pdev, float x, float y);
void Xl_WriteReal32BitsXY(Rdr_Pdev* pdev, DWORD x, DWORD y);
void Xl_WriteUInt16Box(Rdr_Pdev* pdev, WORD left, WORD top, WORD right, WORD bottom);
void Xl_WriteSInt16Box(Rdr_Pdev* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom);
// Arrays: the array tag, the element count as a uint16 value, the elements.
void Xl_WriteUByteArray(Rdr_Pdev* pdev, const BYTE* values, WORD count);
void Xl_WriteUInt16Array(Rdr_Pdev* pdev, const WORD* values, WORD count);
void Xl_WriteSInt16Array(Rdr_Pdev* pdev, const SHORT* values, WORD count);
// An attribute id (0xF8 and one byte).
void Xl_WriteAttr(Rdr_Pdev* pdev, BYTE attr);
void Xl_EmitOperator(Rdr_Pdev* pdev, BYTE op);
// The length that introduces embedded data: 0xFB and one byte (lengths up
// to 255 only), or 0xFA and four bytes.
void Xl_WriteDataLengthShort(Rdr_Pdev* pdev, BYTE length);
void Xl_WriteDataLengthLong(Rdr_Pdev* pdev, DWORD length);
// The one-byte form below 256, else the four-byte form.
void Xl_WriteDataLength(Rdr_Pdev* pdev, DWORD length);
// Bytes unchanged (stream bodies, image rows after their length).
void Xl_WriteRaw(Rdr_Pdev* pdev, const void* bytes, DWORD count);

// ---- operator operations ----
void Xl_BeginSession(Rdr_Pdev* pdev);
void Xl_EndSession(Rdr_Pdev* pdev);
void Xl_OpenDataSource(Rdr_Pdev* pdev);
void Xl_CloseDataSource(Rdr_Pdev* pdev);
// The record's page-origin pair (nPageOriginX, nPageOriginY).
void Xl_SetPageOrigin(Rdr_Pdev* pdev);
void Xl_SetPageRotation(Rdr_Pdev* pdev, SHORT angle);
// Factors in millionths (value x 1,000,000).
void Xl_SetPageScale(Rdr_Pdev* pdev, LONG scaleX, LONG scaleY);
void Xl_SetPageDefaultCTM(Rdr_Pdev* pdev);
void Xl_PushGS(Rdr_Pdev* pdev);
// Resets the graphics-state cache first: the printer's state after PopGS is
// not what the cache remembers.
void Xl_PopGS(Rdr_Pdev* pdev);
void Xl_BeginStream(Rdr_Pdev* pdev, const BYTE* name, WORD nameLength);
// StreamDataLength, ReadStream and the four-byte data length; the body
// follows through Xl_WriteRaw.
void Xl_ReadStream(Rdr_Pdev* pdev, DWORD length);
void Xl_EndStream(Rdr_Pdev* pdev);
void Xl_ExecStream(Rdr_Pdev* pdev, const BYTE* name, WORD nameLength);
void Xl_RemoveStream(Rdr_Pdev* pdev, const BYTE* name, WORD nameLength);
void Xl_SetClipReplace(Rdr_Pdev* pdev, BYTE region);
void Xl_SetClipIntersect(Rdr_Pdev* pdev, BYTE region);
void Xl_SetClipRectangle(Rdr_Pdev* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom,
                         BYTE region);
void Xl_SetClipRectangleUnsigned(Rdr_Pdev* pdev, WORD left, WORD top, WORD right, WORD bottom,
                                 BYTE region);
void Xl_SetClipToPage(Rdr_Pdev* pdev);
void Xl_SetClipMode(Rdr_Pdev* pdev, BYTE mode);
void Xl_NewPath(Rdr_Pdev* pdev);
// Points below -32,768 on an axis are reached through SetCursor to -32,768
// and a relative move; the range -65,536..32,767 is reached exactly.
void Xl_SetCursor(Rdr_Pdev* pdev, LONG x, LONG y);
// Xl_SetCursor with xy[0], xy[1] when flag >= 1 and xy is given.
void Xl_SetCursorAt(Rdr_Pdev* pdev, LONG flag, const SHORT* xy);
int Xl_SetCursorAtChecked(Rdr_Pdev* pdev, LONG flag, const SHORT* xy);
// The attributes of a "VDU/type_value/..." text, then VendorUnique.
void Xl_WriteVendorUnique(Rdr_Pdev* pdev, LPCSTR text);

// ---- numbers and texts ----
// The IEEE 754 single pattern of v / 1,000,000 (mantissa cut, then raised by
// one when more than 24 bits were produced).
DWORD Rdr_FixedToReal32(LONG v);
// Digits are the low four bits of each character; a character above 9 counts
// as a position but adds nothing. Positions past the tenth from the right
// are ignored. Null or empty: 0.
LONG Rdr_DecimalToInt(LPCSTR text);
// 0 when the text up to its end or first comma is digits only (or empty, or
// null); 1 otherwise.
int Rdr_IsNonNumericText(LPCSTR text);
// 1 for a text longer than three characters that begins with "VDU/".
int Rdr_IsVendorUniqueText(LPCSTR text);
// Leading spaces, one sign, decimal digits. Null: 0.
LONG Rdr_WideDecimalToInt(LPCWSTR text);
