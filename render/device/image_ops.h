// The image operator sequence (BeginImage, ReadImage blocks, EndImage) and
// raster patterns (BeginRastPattern, ReadRastPattern blocks, EndRastPattern
// and their selection as brush source). The image writer and the brush code
// of the drawing side encode the rows (row_compression.h) and hand the
// blocks here.
//
// A call that cannot be written as a well-formed operator (a pixel format
// without a colour depth, data missing for a non-zero length, a pattern of
// no rows) writes nothing and answers FALSE: half an operator would make
// the printer misread the rest of the job.
#pragma once

#include "platform/win_types.h"

struct Rdr_Pdev;

// GDI bitmap format codes of the source pixels.
#define RDR_BMF_1BPP 1
#define RDR_BMF_4BPP 2
#define RDR_BMF_8BPP 3
#define RDR_BMF_24BPP 5

// ColorMapping values.
#define XL_DIRECT_PIXEL 0
#define XL_INDEXED_PIXEL 1

// ReadRastPattern's stand-in for "the default method" (written as delta row).
#define RDR_RAST_METHOD_DEFAULT 254
// PatternPersistence of every pattern the driver defines: the page.
#define XL_PAGE_PATTERN 1

// The ColorDepth value of a bitmap format; -1 for a format without one.
int Rdr_ColorDepthOf(DWORD format);

BOOL Xl_BeginImage(Rdr_Pdev* pdev, DWORD width, DWORD height, DWORD format, BYTE colorMapping,
                   const RECTL* destination);
// StartLine, BlockHeight, CompressMode, ReadImage, the data length and data.
BOOL Xl_ReadImageBlock(Rdr_Pdev* pdev, const BYTE* data, DWORD startLine, DWORD blockHeight,
                       DWORD length, BYTE method);
void Xl_EndImage(Rdr_Pdev* pdev);

// Defines pattern id (persistence: the page); the brush cache then holds
// "pattern just defined".
BOOL Xl_BeginRastPattern(Rdr_Pdev* pdev, SHORT id, DWORD width, DWORD height, DWORD destWidth,
                         DWORD destHeight, DWORD format, BYTE colorMapping);
// The same with the record's current pattern id.
BOOL Xl_BeginCurrentRastPatternSized(Rdr_Pdev* pdev, DWORD width, DWORD height, DWORD destWidth,
                                     DWORD destHeight, DWORD format, BYTE colorMapping);
// The current pattern id, drawn at its source size, four times that when the
// job's nColorPattern is set.
BOOL Xl_BeginCurrentRastPattern(Rdr_Pdev* pdev, DWORD width, DWORD height, DWORD format,
                                BYTE colorMapping);
// method RDR_RAST_METHOD_DEFAULT is written as delta row.
BOOL Xl_ReadRastPatternBlock(Rdr_Pdev* pdev, const BYTE* data, DWORD startLine, DWORD blockHeight,
                             DWORD length, BYTE method);
// EndRastPattern, then the pattern as brush source. The brush cache is left
// as it is.
void Xl_EndRastPatternAndSelect(Rdr_Pdev* pdev, SHORT id);
void Xl_EndCurrentRastPattern(Rdr_Pdev* pdev);
// A whole 1-bit pattern in one call: rows of length / height bytes, each
// padded with zeros to a multiple of four bytes. Drawn 32 x 32 when the
// job's nColorPattern is set, else 8 x 8. FALSE (nothing written) for no
// rows or missing data.
BOOL Xl_DefineRastPattern(Rdr_Pdev* pdev, SHORT id, const BYTE* data, DWORD length, DWORD width,
                          DWORD height);
