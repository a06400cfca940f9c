/*
 * Writes raster images and raster patterns as PCL XL operators to the device record's output. An
 * image or a pattern is sent as a begin call, its data blocks, and an end call, in that order;
 * Xl_DefineRastPattern sends a whole pattern in one call. Both kinds share the helpers for the
 * raster head and the block. The begin calls check their arguments before the first write, so a
 * refused call leaves the output untouched. Beginning a pattern also changes the cached brush,
 * because ending it selects the new pattern.
 */
#include "render/device/image_ops.h"

#include <vector>

#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"

namespace {

// ColorMapping, ColorDepth, SourceWidth, SourceHeight, DestinationSize:
// the head shared by images and patterns.
void WriteRasterHead(Rdr_Sink out, BYTE mapping, int depth, DWORD width, DWORD height,
                     DWORD destWidth, DWORD destHeight) {
  Xl_WriteUByteAttr(out, mapping, Xl_Attr::ColorMapping);
  Xl_WriteUByteAttr(out, static_cast<BYTE>(depth), Xl_Attr::ColorDepth);
  // Sizes are sent as 16-bit values, so callers have to keep them within 65535.
  Xl_WriteUInt16Attr(out, static_cast<WORD>(width), Xl_Attr::SourceWidth);
  Xl_WriteUInt16Attr(out, static_cast<WORD>(height), Xl_Attr::SourceHeight);
  Xl_WriteUInt16XYAttr(out, static_cast<WORD>(destWidth), static_cast<WORD>(destHeight),
                       Xl_Attr::DestinationSize);
}

// PatternDefineID and PatternPersistence, then BeginRastPattern.
void WritePatternStart(Rdr_Sink out, SHORT id) {
  Xl_WriteSInt16Attr(out, id, Xl_Attr::PatternDefineID);
  // The printer keeps a page pattern for the current page only, so its id has to be defined again
  // on the next one.
  Xl_WriteUByteAttr(out, XL_PAGE_PATTERN, Xl_Attr::PatternPersistence);
  Xl_EmitOperator(out, Xl_Op::BeginRastPattern);
}

void WriteBlockHead(Rdr_Sink out, DWORD startLine, DWORD blockHeight, BYTE method, Xl_Op op) {
  Xl_WriteUInt16Attr(out, static_cast<WORD>(startLine), Xl_Attr::StartLine);
  Xl_WriteUInt16Attr(out, static_cast<WORD>(blockHeight), Xl_Attr::BlockHeight);
  Xl_WriteUByteOperator(out, method, Xl_Attr::CompressMode, op);
}

BOOL WriteBlock(Rdr_Pdev* pdev, const BYTE* data, DWORD startLine, DWORD blockHeight, DWORD length,
                BYTE method, Xl_Op op) {
  // Null data is accepted for an empty block.
  if (pdev == nullptr || (data == nullptr && length != 0)) return FALSE;
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  WriteBlockHead(out, startLine, blockHeight, method, op);
  // The data follows its operator, led by its length; the printer reads exactly that many bytes as
  // data, so length must match what is sent.
  Xl_WriteDataLength(out, length);
  Xl_WriteRaw(out, data, length);
  return TRUE;
}

bool ColorPatternOn(Rdr_Pdev* pdev) {
  return Rdr_GetSettings(pdev)->DevMode.oemPrivate.nColorPattern != 0;
}

}  // namespace

// The results are PCL XL depths: 0, 1 and 2 stand for 1, 4 and 8 bits per component. That is why
// 24 bpp, with three 8-bit components, shares 2 with 8 bpp; the colour mapping tells them apart.
// -1 makes the begin calls refuse the format.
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
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  // The destination size is the plain difference of the edges: left 100 and right 700 give 600.
  // The edges must be in ascending order.
  WriteRasterHead(out, colorMapping, depth, width, height,
                  static_cast<DWORD>(destination->right - destination->left),
                  static_cast<DWORD>(destination->bottom - destination->top));
  Xl_EmitOperator(out, Xl_Op::BeginImage);
  return TRUE;
}

BOOL Xl_ReadImageBlock(Rdr_Pdev* pdev, const BYTE* data, DWORD startLine, DWORD blockHeight,
                       DWORD length, BYTE method) {
  return WriteBlock(pdev, data, startLine, blockHeight, length, method, Xl_Op::ReadImage);
}

void Xl_EndImage(Rdr_Pdev* pdev) {
  if (pdev != nullptr) Xl_EmitOperator(Rdr_OutputOf(pdev), Xl_Op::EndImage);
}

BOOL Xl_BeginRastPattern(Rdr_Pdev* pdev, SHORT id, DWORD width, DWORD height, DWORD destWidth,
                         DWORD destHeight, DWORD format, BYTE colorMapping) {
  const int depth = Rdr_ColorDepthOf(format);
  if (pdev == nullptr || depth < 0) return FALSE;
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  WriteRasterHead(out, colorMapping, depth, width, height, destWidth, destHeight);
  WritePatternStart(out, id);
  // Drops the cached brush value. Rdr_CompareBrush never matches this kind, so the next
  // Xl_SelectPatternCached is written even for the id that was selected before.
  Rdr_StoreBrush(pdev, RDR_BRUSH_PATTERN_DEFINED, nullptr, 0);
  return TRUE;
}

// wPatternId must stay the same until Xl_EndCurrentRastPattern, which reads it again to select the
// pattern.
BOOL Xl_BeginCurrentRastPatternSized(Rdr_Pdev* pdev, DWORD width, DWORD height, DWORD destWidth,
                                     DWORD destHeight, DWORD format, BYTE colorMapping) {
  if (pdev == nullptr) return FALSE;
  return Xl_BeginRastPattern(pdev, static_cast<SHORT>(pdev->wPatternId), width, height, destWidth,
                             destHeight, format, colorMapping);
}

BOOL Xl_BeginCurrentRastPattern(Rdr_Pdev* pdev, DWORD width, DWORD height, DWORD format,
                                BYTE colorMapping) {
  if (pdev == nullptr) return FALSE;
  // With colour patterns on, each source pixel covers 4 by 4 in the destination: an 8 by 8 pattern
  // becomes 32 by 32, the same size Xl_DefineRastPattern uses.
  const DWORD scale = ColorPatternOn(pdev) ? 4 : 1;
  return Xl_BeginCurrentRastPatternSized(pdev, width, height, width * scale, height * scale, format,
                                         colorMapping);
}

BOOL Xl_ReadRastPatternBlock(Rdr_Pdev* pdev, const BYTE* data, DWORD startLine, DWORD blockHeight,
                             DWORD length, BYTE method) {
  // Only pattern blocks have a default method; Xl_ReadImageBlock passes its method on unchanged.
  if (method == RDR_RAST_METHOD_DEFAULT) method = 3;
  return WriteBlock(pdev, data, startLine, blockHeight, length, method, Xl_Op::ReadRastPattern);
}

void Xl_EndRastPatternAndSelect(Rdr_Pdev* pdev, SHORT id) {
  if (pdev == nullptr) return;
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  Xl_EmitOperator(out, Xl_Op::EndRastPattern);
  // The select is written directly and not recorded in the cache, where the brush stays
  // RDR_BRUSH_PATTERN_DEFINED from the begin call.
  Xl_WriteSInt16Attr(out, id, Xl_Attr::PatternSelectID);
  Xl_EmitOperator(out, Xl_Op::SetBrushSource);
}

void Xl_EndCurrentRastPattern(Rdr_Pdev* pdev) {
  if (pdev != nullptr) Xl_EndRastPatternAndSelect(pdev, static_cast<SHORT>(pdev->wPatternId));
}

// Defines a 1-bit pattern without selecting it, so the cached brush is left as it is and the
// caller selects the id afterwards.
BOOL Xl_DefineRastPattern(Rdr_Pdev* pdev, SHORT id, const BYTE* data, DWORD length, DWORD width,
                          DWORD height) {
  if (pdev == nullptr || height == 0 || (data == nullptr && length != 0)) return FALSE;
  // Rows arrive packed and are sent padded with zeros to a multiple of 4 bytes, as PCL XL expects.
  // With length 8 and height 8, a row has 1 byte, is padded to 4, and 32 bytes go out. The height
  // test above also guards this division.
  const DWORD rowBytes = length / height;
  const DWORD padded = (rowBytes + 3) / 4 * 4;
  std::vector<BYTE> rows(static_cast<size_t>(padded) * height, 0);
  for (DWORD y = 0; y < height; ++y) {
    for (DWORD x = 0; x < rowBytes; ++x)
      rows[static_cast<size_t>(y) * padded + x] = data[y * rowBytes + x];
  }
  const DWORD size = ColorPatternOn(pdev) ? 32 : 8;
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  WriteRasterHead(out, XL_INDEXED_PIXEL, 0, width, height, size, size);
  WritePatternStart(out, id);
  WriteBlockHead(out, 0, height, 0, Xl_Op::ReadRastPattern);
  // The length sent is that of the padded rows, not the caller's length.
  Xl_WriteDataLength(out, static_cast<DWORD>(rows.size()));
  Xl_WriteRaw(out, rows.data(), static_cast<DWORD>(rows.size()));
  Xl_EmitOperator(out, Xl_Op::EndRastPattern);
  return TRUE;
}
