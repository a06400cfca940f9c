/*
 * Encodes raster images and raster patterns as PCL XL operators and embedded data. Attributes are
 * written ahead of the operator that consumes them, and raw bytes follow a read operator with
 * their length in front. Callers open an image or pattern, send its blocks and then close it,
 * whereas Xl_DefineRastPattern writes a whole pattern in one call. Images and patterns share the
 * same head and block writers, so a change there affects both.
 */
#include "render/core/image_ops.h"

#include <vector>

#include "render/core/gstate_cache.h"
#include "render/core/pclxl_encoder.h"
#include "render/core/pdev.h"

namespace {

// PCL XL puts the value before the tag that names it, so these two calls cannot be swapped.
void WriteUByteAttr(Rdr_Pdev* pdev, BYTE value, BYTE attr) {
  Xl_WriteUByte(pdev, value);
  Xl_WriteAttr(pdev, attr);
}

// The cast keeps the low 16 bits, so a value has to fit in 65535.
void WriteUInt16Attr(Rdr_Pdev* pdev, DWORD value, BYTE attr) {
  Xl_WriteUInt16(pdev, static_cast<WORD>(value));
  Xl_WriteAttr(pdev, attr);
}

// ColorMapping, ColorDepth, SourceWidth, SourceHeight, DestinationSize:
// the head shared by images and patterns.
void WriteRasterHead(Rdr_Pdev* pdev, BYTE mapping, int depth, DWORD width, DWORD height,
                     DWORD destWidth, DWORD destHeight) {
  WriteUByteAttr(pdev, mapping, XL_A_COLOR_MAPPING);
  WriteUByteAttr(pdev, static_cast<BYTE>(depth), XL_A_COLOR_DEPTH);
  WriteUInt16Attr(pdev, width, XL_A_SOURCE_WIDTH);
  WriteUInt16Attr(pdev, height, XL_A_SOURCE_HEIGHT);
  Xl_WriteUInt16XY(pdev, static_cast<WORD>(destWidth), static_cast<WORD>(destHeight));
  Xl_WriteAttr(pdev, XL_A_DESTINATION_SIZE);
}

// Ends with the operator, so the data length and bytes must be the next things written.
void WriteBlockHead(Rdr_Pdev* pdev, DWORD startLine, DWORD blockHeight, BYTE method, BYTE op) {
  WriteUInt16Attr(pdev, startLine, XL_A_START_LINE);
  WriteUInt16Attr(pdev, blockHeight, XL_A_BLOCK_HEIGHT);
  WriteUByteAttr(pdev, method, XL_A_COMPRESS_MODE);
  Xl_EmitOperator(pdev, op);
}

BOOL WriteBlock(Rdr_Pdev* pdev, const BYTE* data, DWORD startLine, DWORD blockHeight, DWORD length,
                BYTE method, BYTE op) {
  // Null data is accepted only for an empty block, which still gets its head and a zero length.
  if (pdev == nullptr || (data == nullptr && length != 0)) return FALSE;
  WriteBlockHead(pdev, startLine, blockHeight, method, op);
  Xl_WriteDataLength(pdev, length);
  Xl_WriteRaw(pdev, data, length);
  return TRUE;
}

bool ColorPatternOn(Rdr_Pdev* pdev) {
  return Rdr_GetSettings(pdev)->DevMode.oemPrivate.nColorPattern != 0;
}

}  // namespace

// The depth is per colour component, which is why 24 bits per pixel gives the same code as 8.
// Unsupported formats give -1, and the begin functions refuse them before writing anything.
int Rdr_ColorDepthOf(DWORD format) {
  switch (format) {
    case RDR_BMF_1BPP:
      return 0;
    case RDR_BMF_4BPP:
      return 1;
    case RDR_BMF_8BPP:
    case RDR_BMF_24BPP:
      return 2;
    default:
      return -1;
  }
}

BOOL Xl_BeginImage(Rdr_Pdev* pdev, DWORD width, DWORD height, DWORD format, BYTE colorMapping,
                   const RECTL* destination) {
  const int depth = Rdr_ColorDepthOf(format);
  if (pdev == nullptr || destination == nullptr || depth < 0) return FALSE;
  WriteRasterHead(pdev, colorMapping, depth, width, height,
                  static_cast<DWORD>(destination->right - destination->left),
                  static_cast<DWORD>(destination->bottom - destination->top));
  Xl_EmitOperator(pdev, XL_OP_BEGIN_IMAGE);
  return TRUE;
}

BOOL Xl_ReadImageBlock(Rdr_Pdev* pdev, const BYTE* data, DWORD startLine, DWORD blockHeight,
                       DWORD length, BYTE method) {
  return WriteBlock(pdev, data, startLine, blockHeight, length, method, XL_OP_READ_IMAGE);
}

void Xl_EndImage(Rdr_Pdev* pdev) {
  if (pdev != nullptr) Xl_EmitOperator(pdev, XL_OP_END_IMAGE);
}

BOOL Xl_BeginRastPattern(Rdr_Pdev* pdev, SHORT id, DWORD width, DWORD height, DWORD destWidth,
                         DWORD destHeight, DWORD format, BYTE colorMapping) {
  const int depth = Rdr_ColorDepthOf(format);
  if (pdev == nullptr || depth < 0) return FALSE;
  WriteRasterHead(pdev, colorMapping, depth, width, height, destWidth, destHeight);
  Xl_WriteSInt16(pdev, id);
  Xl_WriteAttr(pdev, XL_A_PATTERN_DEFINE_ID);
  // Page persistence limits the pattern to the current page, so a later page has to define it
  // again.
  WriteUByteAttr(pdev, XL_PAGE_PATTERN, XL_A_PATTERN_PERSISTENCE);
  Xl_EmitOperator(pdev, XL_OP_BEGIN_RAST_PATTERN);
  Rdr_StoreBrush(pdev, RDR_BRUSH_PATTERN_DEFINED, nullptr, 0);
  return TRUE;
}

BOOL Xl_BeginCurrentRastPatternSized(Rdr_Pdev* pdev, DWORD width, DWORD height, DWORD destWidth,
                                     DWORD destHeight, DWORD format, BYTE colorMapping) {
  if (pdev == nullptr) return FALSE;
  // Takes the id from the device record, as Xl_EndCurrentRastPattern does; wPatternId must not
  // change between the two calls.
  return Xl_BeginRastPattern(pdev, static_cast<SHORT>(pdev->wPatternId), width, height, destWidth,
                             destHeight, format, colorMapping);
}

BOOL Xl_BeginCurrentRastPattern(Rdr_Pdev* pdev, DWORD width, DWORD height, DWORD format,
                                BYTE colorMapping) {
  if (pdev == nullptr) return FALSE;
  // With the colour pattern setting on, the pattern covers four times its size in both directions,
  // so 8 by 8 is laid out as 32 by 32.
  const DWORD scale = ColorPatternOn(pdev) ? 4 : 1;
  return Xl_BeginCurrentRastPatternSized(pdev, width, height, width * scale, height * scale, format,
                                         colorMapping);
}

BOOL Xl_ReadRastPatternBlock(Rdr_Pdev* pdev, const BYTE* data, DWORD startLine, DWORD blockHeight,
                             DWORD length, BYTE method) {
  // The default marker is replaced here and never reaches the stream as a compression mode.
  if (method == RDR_RAST_METHOD_DEFAULT) method = 3;
  return WriteBlock(pdev, data, startLine, blockHeight, length, method, XL_OP_READ_RAST_PATTERN);
}

// Closes the definition, then selects the id as brush source; fills that follow use this pattern.
void Xl_EndRastPatternAndSelect(Rdr_Pdev* pdev, SHORT id) {
  if (pdev == nullptr) return;
  Xl_EmitOperator(pdev, XL_OP_END_RAST_PATTERN);
  Xl_WriteSInt16(pdev, id);
  Xl_WriteAttr(pdev, XL_A_PATTERN_SELECT_ID);
  Xl_EmitOperator(pdev, XL_OP_SET_BRUSH_SOURCE);
}

void Xl_EndCurrentRastPattern(Rdr_Pdev* pdev) {
  if (pdev != nullptr) Xl_EndRastPatternAndSelect(pdev, static_cast<SHORT>(pdev->wPatternId));
}

BOOL Xl_DefineRastPattern(Rdr_Pdev* pdev, SHORT id, const BYTE* data, DWORD length, DWORD width,
                          DWORD height) {
  // Height 0 is refused because the row length is found by dividing by it.
  if (pdev == nullptr || height == 0 || (data == nullptr && length != 0)) return FALSE;
  const DWORD rowBytes = length / height;
  // Rows are rounded up to a multiple of four bytes and zero-filled. Eight bytes over 8 rows give
  // 1 byte per row, padded to 4, so 32 bytes are sent.
  const DWORD padded = (rowBytes + 3) / 4 * 4;
  std::vector<BYTE> rows(static_cast<size_t>(padded) * height, 0);
  for (DWORD y = 0; y < height; ++y) {
    for (DWORD x = 0; x < rowBytes; ++x)
      rows[static_cast<size_t>(y) * padded + x] = data[y * rowBytes + x];
  }
  // These sizes match an 8 by 8 pattern at scale 4 or 1, whatever width and height are passed.
  const DWORD size = ColorPatternOn(pdev) ? 32 : 8;
  WriteRasterHead(pdev, XL_INDEXED_PIXEL, 0, width, height, size, size);
  Xl_WriteSInt16(pdev, id);
  Xl_WriteAttr(pdev, XL_A_PATTERN_DEFINE_ID);
  WriteUByteAttr(pdev, XL_PAGE_PATTERN, XL_A_PATTERN_PERSISTENCE);
  Xl_EmitOperator(pdev, XL_OP_BEGIN_RAST_PATTERN);
  WriteBlockHead(pdev, 0, height, 0, XL_OP_READ_RAST_PATTERN);
  Xl_WriteDataLength(pdev, static_cast<DWORD>(rows.size()));
  Xl_WriteRaw(pdev, rows.data(), static_cast<DWORD>(rows.size()));
  Xl_EmitOperator(pdev, XL_OP_END_RAST_PATTERN);
  return TRUE;
}
