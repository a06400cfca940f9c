// Brushes and pens (see brushes.h).
#include "render/draw/brushes.h"

#include <algorithm>
#include <cstring>

#include "common/device_config.h"
#include "platform/win_base.h"
#include "render/device/gstate_cache.h"
#include "render/device/image_ops.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/device/row_compression.h"
#include "render/draw/core_interface.h"
#include "render/draw/draw_entries.h"
#include "render/draw/images.h"

namespace {

// The engine's iSolidColor for a brush without one plain colour. Records of DRAW_STYLE_NONE carry
// it in both colour fields too.
constexpr ULONG kNoColor = 0xFFFFFFFF;
// Doubles as the mask that keeps the 24 colour bits and as the largest value Draw_SelectBrush
// accepts as a solid colour.
constexpr ULONG kWhite = 0xFFFFFF;
// Row data of one ReadRastPattern block at most.
constexpr DWORD kBlockBytes = 0xFFFC;
// Role bits.
constexpr int kRoleFill = 1;
// Has an effect together with kRoleFill alone: Draw_IsPrintBlack refuses a role without the fill
// bit whatever else it carries.
constexpr int kRoleText = 2;
// nPrintBlack: text only.
constexpr BYTE kPrintBlackTextOnly = 2;
// Watermark_DrawType values with their own background pattern.
constexpr int32_t kWatermarkSolid = 2;
constexpr int32_t kWatermarkDevicePixels = 3;
// Page scales are whole millionths, so this is a scale of 1.
constexpr LONG kScaleOne = 1000000;

// The 8 x 8 cells of the hatch indices 1..6: one byte per row, 0 bits the
// lines (palette entry 0), 1 bits the background.
constexpr BYTE kHatchCells[6][8] = {
    {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // horizontal
    {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F},  // vertical
    {0x7E, 0xFC, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3F},  // rising diagonal
    {0x3F, 0x9F, 0xCF, 0xE7, 0xF3, 0xF9, 0xFC, 0x7E},  // falling diagonal
    {0x00, 0x00, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F},  // cross
    {0x7E, 0x3C, 0x99, 0xC3, 0xC3, 0x99, 0x3C, 0x7E},  // diagonal cross
};

// The checkerboard of the watermark background: 16 rows of 16 pixels in
// delta-row form, four rows of F0 F0 (the first replaced, three repeated),
// four of 0F 0F, and again.
constexpr BYTE kCheckerRows[44] = {
    0x03, 0x00, 0x20, 0xF0, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x20, 0x0F,
    0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x20, 0xF0, 0xF0, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x20, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

OEMDEV* PrivateSettings(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

bool Monochrome(Rdr_Pdev* pdev) {
  return PrivateSettings(pdev)->nColorMode == 1;
}

// Red sits in the low byte, as in a COLORREF: 0xFF8000 gives 00, 80, FF. The top byte is dropped.
void SplitRgb(ULONG color, BYTE rgb[3]) {
  rgb[0] = static_cast<BYTE>(color);
  rgb[1] = static_cast<BYTE>(color >> 8);
  rgb[2] = static_cast<BYTE>(color >> 16);
}

BYTE ColorSpaceOf(bool mono) {
  return mono ? RDR_CS_GRAY : RDR_CS_RGB;
}

// Appends a colour to a palette: one grey level, or R, G, B.
void AppendColor(BYTE* palette, WORD* length, ULONG color, bool mono, bool printBlack) {
  // The length counts bytes, not entries: two colours take 2 bytes in grey and 6 in RGB. The
  // caller provides the room.
  if (mono) {
    palette[(*length)++] = Draw_GreyLevel(color, printBlack);
    return;
  }
  SplitRgb(color, palette + *length);
  *length = static_cast<WORD>(*length + 3);
}

// The realisation of a brush: its own one, fetched from the engine when the
// brush has no solid colour; null for a solid brush or when the engine has
// none.
const Draw_RealizedBrush* RealisationOf(BRUSHOBJ* brush) {
  // A null result therefore has two meanings; Draw_SelectBrush tells them apart by looking at
  // iSolidColor again.
  if (brush->iSolidColor != kNoColor) return nullptr;
  return static_cast<const Draw_RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
}

// Sends one plain colour. The zero byte count in the last call is what makes Draw_EmitBrushSource
// read the data as a colour and not as pattern rows.
void SelectSolid(Rdr_Pdev* pdev, ULONG color, bool mono, bool printBlack) {
  Xl_SetColorSpace(pdev, ColorSpaceOf(mono), nullptr, 0);
  BYTE value[3] = {};
  if (mono) {
    value[0] = Draw_GreyLevel(color, printBlack);
  } else {
    SplitRgb(color, value);
  }
  Draw_SetBrushSource(pdev, value, 0, 0, 0, FALSE);
}

void SelectHatch(Rdr_Pdev* pdev, const Draw_RealizedBrush& record, bool mono, bool printBlack) {
  BYTE palette[6];
  WORD length = 0;
  // The order matters: the cells use 0 bits for the lines, so the line colour must become entry 0
  // and the background entry 1.
  AppendColor(palette, &length, record.dwColor1, mono, printBlack);
  AppendColor(palette, &length, record.dwColor2, mono, printBlack);
  Xl_SetColorSpace(pdev, ColorSpaceOf(mono), palette, length);
  // A hatch is downloaded at every selection: the pattern id names a slot
  // that another brush may have filled since.
  pdev->dwPatternMustDefine = 1;
  // Guards the table index below. With any other index the brush source selected before stays in
  // force.
  if (record.nHatch < 1 || record.nHatch > 6) return;
  Draw_SetBrushSource(pdev, kHatchCells[record.nHatch - 1], 8, 8, 8, FALSE);
}

// A GlobalAlloc block freed with its owner.
class Block {
 public:
  // GPTR memory is fixed, so the handle is itself the pointer. The allocation can fail; the owner
  // must test get() before use.
  explicit Block(size_t bytes) : data_(static_cast<BYTE*>(GlobalAlloc(GPTR, bytes))) {}
  ~Block() { GlobalFree(data_); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  BYTE* get() const { return data_; }

 private:
  BYTE* data_;
};

// Zero marks a format that cannot be sent as a pattern; SelectPatternBitmap then returns before it
// writes anything.
DWORD BitsOfFormat(DWORD format) {
  switch (format) {
    case RDR_BMF_1BPP:
      return 1;
    case RDR_BMF_4BPP:
      return 4;
    case RDR_BMF_8BPP:
      return 8;
    case RDR_BMF_24BPP:
      return 24;
    default:
      return 0;
  }
}

// A pattern bitmap of the record as a raster pattern: its palette, its rows
// from the top, delta-row compressed, in blocks of at most kBlockBytes.
void SelectPatternBitmap(Rdr_Pdev* pdev, const Draw_RealizedBrush& record, bool mono,
                         bool printBlack) {
  const DWORD format = record.dwFormat;
  const DWORD bits = BitsOfFormat(format);
  const DWORD width = record.dwWidth, height = record.dwHeight;
  // An unusable size or format leaves the earlier brush source selected. The limit of 0xFFFF also
  // keeps the width x bits products below within 32 bits.
  if (bits == 0 || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) return;
  // The stored rows are padded to four bytes, while only the bytes that hold pixels are
  // compressed. A 1-bit row of 10 pixels has a stride of 4 and 2 packed bytes.
  const DWORD rowBytes = (width * bits + 31) / 32 * 4;
  const DWORD packed = (width * bits + 7) / 8;
  // Counted in padded, uncompressed rows: 100 pixels of 24 bits make 300 bytes, so 65,532 / 300 =
  // 218 rows to a block. A row longer than a block still gets a block of its own.
  const DWORD rowsPerBlock = std::max<DWORD>(1, kBlockBytes / rowBytes);
  // Two length bytes stand before each compressed row. The buffer is sized from this bound for a
  // full block, because the row loop writes without checking the space left.
  const size_t encodedRow = 2 + Xl_DeltaRowBound(packed);
  Block work(static_cast<size_t>(rowsPerBlock) * encodedRow + 2 * static_cast<size_t>(packed));
  if (work.get() == nullptr) return;
  BYTE* previous = work.get();
  BYTE* block = previous + packed;

  // The record is one piece of memory: the header, the pixel rows right behind it, and the palette
  // at dwPaletteOffset counted from the start of the header.
  const BYTE* base = reinterpret_cast<const BYTE*>(&record);
  const BYTE* rows = base + sizeof(Draw_RealizedBrush);
  const bool hasPalette = record.dwPaletteCount != 0 && bits <= 8;
  BYTE palette[256 * 3];
  WORD paletteLength = 0;
  const BYTE space = ColorSpaceOf(mono);
  if (bits <= 8) {
    if (hasPalette) {
      // The palette sent has an entry for every index the pixels can hold, with white for those
      // not stored: a 4-bit pattern with 2 stored colours gets 14 white entries. Surplus stored
      // colours are ignored.
      const DWORD entries = 1u << bits;
      const DWORD stored = std::min<DWORD>(record.dwPaletteCount, entries);
      const BYTE* stock = base + record.dwPaletteOffset;
      for (DWORD i = 0; i < entries; ++i) {
        ULONG color = kWhite;
        if (i < stored) std::memcpy(&color, stock + 4 * i, 4);
        AppendColor(palette, &paletteLength, color & kWhite, mono, printBlack);
      }
      Xl_SetColorSpace(pdev, space, palette, paletteLength);
    } else {
      Xl_SetColorSpace(pdev, space, nullptr, 0);
    }
  }
  if (!Xl_BeginCurrentRastPattern(pdev, width, height, format,
                                  hasPalette ? XL_INDEXED_PIXEL : XL_DIRECT_PIXEL))
    return;
  pdev->byBrushWhite = 0;

  const bool blankCheck = PrivateSettings(pdev)->bStopBlankPaper != 0;
  const bool topDown = (record.wFlags & DRAW_BRUSH_TOPDOWN) != 0;
  bool ink = false;
  DWORD used = 0, blockRows = 0, startLine = 0;
  for (DWORD y = 0; y < height; ++y) {
    const BYTE* row = rows + static_cast<size_t>(topDown ? y : height - 1 - y) * rowBytes;
    // One row with ink settles the question for the whole pattern, so later rows are not tested.
    if (blankCheck && !ink) {
      ink = hasPalette ? Rdr_IndexedRowHasInk(pdev, row, packed, space, palette, paletteLength,
                                              format, width * bits) != 0
                       : Rdr_RowHasInk(row, bits, width * bits) != 0;
    }
    // The row is encoded two bytes further on, since its length is known only afterwards; the
    // length then goes in front, low byte first. The first row has no predecessor and is written
    // as literal data.
    BYTE* out = block + used;
    const DWORD length = y == 0
                             ? Xl_DeltaRowLiteral(row, out + 2, static_cast<LONG>(packed))
                             : Xl_DeltaRowEncode(row, previous, out + 2, static_cast<LONG>(packed));
    out[0] = static_cast<BYTE>(length);
    out[1] = static_cast<BYTE>(length >> 8);
    used += 2 + length;
    // Must follow the encoding: until then the buffer holds the row above, which the encoder
    // compares against.
    std::memcpy(previous, row, packed);
    // A full block is sent at once and its buffer reused; startLine carries the pattern line at
    // which the next block begins.
    if (++blockRows == rowsPerBlock) {
      Xl_ReadRastPatternBlock(pdev, block, startLine, blockRows, used, XL_COMPRESS_DELTA_ROW);
      startLine += blockRows;
      blockRows = 0;
      used = 0;
    }
  }
  // The verdict is filed under the pattern id, so that it can be found when the pattern is
  // selected again without its rows.
  if (blankCheck) Rdr_MarkBlankPattern(pdev, pdev->wPatternId, ink ? FALSE : TRUE);
  if (blockRows != 0) {
    Xl_ReadRastPatternBlock(pdev, block, startLine, blockRows, used, XL_COMPRESS_DELTA_ROW);
    pdev->dwPatternMustDefine = 0;
  }
  Xl_EndCurrentRastPattern(pdev);
}

// The page's zoom in millionths, for restoring the page scale after the
// watermark pattern was defined in device pixels.
LONG PageZoom(Rdr_Pdev* pdev, LONG* y) {
  // Three cases: the cell's own x and y scales for N-up with automatic scaling, the set scale
  // against FitScale without automatic scaling, and otherwise a zoom from the page geometry. The
  // last two give the same value for both axes.
  const OEMDEV* oemdev = PrivateSettings(pdev);
  const bool nup = Draw_Core().NupMode(Rdr_GetSettings(pdev)) != 0;
  if (nup && oemdev->bScaleAuto != 0) {
    *y = pdev->lCellScaleY;
    return pdev->lCellScaleX;
  }
  if (oemdev->bScaleAuto == 0) {
    const LONG fit = Draw_Core().FitScale(pdev);
    // The inner division cuts to a whole number before the last factor: nScale 100 with a fit of
    // 141 gives 10,000 / 141 = 70, hence 700,000. A fit of zero means no scaling.
    const LONG zoom = fit != 0 ? oemdev->nScale * 100 / fit * 10000 : kScaleOne;
    *y = zoom;
    return zoom;
  }
  const Rdr_PageGeometry& page = pdev->Geometry[2];
  // The smaller ratio is used for both axes. Paper 5100 x 6600 with a printable area of 4900 x
  // 6400 gives 1,040,816 and 1,031,250, so 1,031,250. The products pass 32 bits, hence int64_t. An
  // empty printable area keeps scale 1.
  LONG zoom = kScaleOne;
  if (page.lPrintableWidth > 0 && page.lPrintableHeight > 0) {
    const int64_t x = static_cast<int64_t>(page.lPaperWidth) * kScaleOne / page.lPrintableWidth;
    const int64_t h = static_cast<int64_t>(page.lPaperHeight) * kScaleOne / page.lPrintableHeight;
    zoom = static_cast<LONG>(std::min(x, h));
  }
  *y = zoom;
  return zoom;
}

}  // namespace

// ---- print black and grey levels ----

bool Draw_IsPrintBlack(Rdr_Pdev* pdev, int role) {
  // The fill bit is required in both modes; the text-only mode wants the text bit as well. Colour
  // output and host drawing switch print black off.
  const OEMDEV* oemdev = PrivateSettings(pdev);
  return oemdev->bPrintBlack != 0 && (role & kRoleFill) != 0 && oemdev->nColorMode == 1 &&
         pdev->dwHostDrawing == 0 &&
         (oemdev->nPrintBlack != kPrintBlackTextOnly || (role & kRoleText) != 0);
}

BYTE Draw_GreyLevel(ULONG color, bool printBlack) {
  const BYTE grey = Rdr_RgbToGray(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  // The test is on the grey, not on the colour: level 0xFE turns black, while a colour whose grey
  // comes out as 0xFF stays white.
  return printBlack && grey != 0xFF ? 0 : grey;
}

// ---- realised brushes ----

int Draw_FillRealizedBrushHeader(Rdr_Pdev* pdev, const Draw_BrushDescription* description,
                                 Draw_RealizedBrush* record) {
  // A null record is a size query: the answer is the header's size, without rows or palette.
  // Otherwise the description must be valid, and the answer is 1.
  if (record == nullptr) return static_cast<int>(sizeof(Draw_RealizedBrush));
  // Clears the header alone; rows and palette behind it are untouched. Fields a style does not set
  // below, such as the pattern id of a solid brush, stay zero.
  std::memset(record, 0, sizeof *record);
  record->dwValid = 1;
  const Draw_BrushDescription& d = *description;
  switch (d.style) {
    case DRAW_STYLE_SOLID: {
      // Weights of 5, 9 and 2 sixteenths for red, green and blue. Grey 0x070707 gives 7 and is
      // dark, 0x080808 gives 8 and is light. Draw_SelectBrush treats both kinds alike;
      // Draw_GetBrushKind reports which one it is.
      const ULONG c = d.color1;
      const ULONG luminance =
          (5 * (c & 0xFF) + 9 * ((c >> 8) & 0xFF) + 2 * ((c >> 16) & 0xFF)) >> 4;
      record->nKind = luminance > 7 ? DRAW_BRUSH_SOLID_LIGHT : DRAW_BRUSH_SOLID_DARK;
      break;
    }
    case DRAW_STYLE_NONE:
      record->nKind = DRAW_BRUSH_NONE;
      record->nHatch = -1;
      break;
    case DRAW_STYLE_HATCH: {
      // GDI's HS_HORIZONTAL .. HS_DIAGCROSS; HS_FDIAGONAL falls, HS_BDIAGONAL rises.
      static constexpr int16_t kIndex[6] = {1, 2, 4, 3, 5, 6};
      record->nKind = DRAW_BRUSH_HATCH;
      // A hatch number beyond GDI's six becomes the horizontal one, so the index stays within 1 to
      // 6.
      record->nHatch = d.hatch < 6 ? kIndex[d.hatch] : 1;
      break;
    }
    case DRAW_STYLE_PATTERN:
      record->nKind = DRAW_BRUSH_PATTERN;
      break;
    default:
      record->nKind = DRAW_BRUSH_SOLID_DARK;
      break;
  }
  // Only the low 16 bits serve as the id. If they are zero, as with 0x10000, DRAW_PATTERN_ID_NONE
  // takes their place, because zero below means a brush without a pattern id.
  if (d.style == DRAW_STYLE_HATCH || d.style == DRAW_STYLE_PATTERN)
    record->nPatternId = d.uniqueId & 0xFFFF ? static_cast<int16_t>(d.uniqueId & 0xFFFF)
                                             : static_cast<int16_t>(DRAW_PATTERN_ID_NONE);
  record->dwColor1 = d.style == DRAW_STYLE_NONE ? kNoColor : d.color1;
  record->dwColor2 = d.style == DRAW_STYLE_NONE ? kNoColor : d.color2;

  // The device remembers the id and both colours of the last record filled. If all three match,
  // the pattern may be selected by id alone; any difference asks for a new download and makes this
  // record the remembered one.
  if (pdev != nullptr) {
    // Whether the next pattern selection must download again.
    if (static_cast<WORD>(record->nPatternId) == pdev->wPatternId &&
        record->dwColor1 == pdev->dwPageColor1 && record->dwColor2 == pdev->dwPageColor2) {
      pdev->dwPatternMustDefine = 0;
    } else {
      pdev->dwPatternMustDefine = 1;
      // A solid or empty brush has id 0 and leaves the remembered id standing, but its colours are
      // still stored below. A pattern with other colours that follows is then downloaded again
      // even under the same id.
      if (record->nPatternId != 0) pdev->wPatternId = static_cast<WORD>(record->nPatternId);
      pdev->dwPageColor1 = record->dwColor1;
      pdev->dwPageColor2 = record->dwColor2;
    }
  }
  return 1;
}

LONG Draw_GetBrushKind(BRUSHOBJ* brush) {
  if (brush == nullptr) return -1;
  // For a solid brush the engine is not asked to realise anything; a record already attached is
  // used if there is one. Without a valid record the answer is -1, as for a null brush.
  const void* realisation =
      brush->iSolidColor == kNoColor ? BRUSHOBJ_pvGetRbrush(brush) : brush->pvRbrush;
  const auto* record = static_cast<const Draw_RealizedBrush*>(realisation);
  if (record == nullptr || record->dwValid != 1) return -1;
  return record->nKind;
}

// ---- brush source ----

void Draw_EmitBrushSource(Rdr_Pdev* pdev, const BYTE* data, DWORD width, DWORD height,
                          DWORD byteCount, SHORT patternId, BOOL noBrush) {
  // The arguments choose the form: noBrush or null data gives the null brush, a byte count of zero
  // a plain colour, and any other count a raster pattern. Plain colours and the null brush are
  // compared with the stored brush first, so that repeats write nothing.
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  if (noBrush || data == nullptr) {
    if (pdev->byBrushKind != RDR_BRUSH_NULL) {
      Xl_WriteUByteOperator(out, 0, Xl_Attr::NullBrush, Xl_Op::SetBrushSource);
      Rdr_StoreBrush(pdev, RDR_BRUSH_NULL, nullptr, 0);
    }
    pdev->byBrushWhite = 0;
    return;
  }
  if (byteCount == 0) {
    if (Monochrome(pdev)) {
      if (!Rdr_CompareBrush(pdev, RDR_BRUSH_GRAY, data, 1)) {
        Xl_WriteUByteOperator(out, data[0], Xl_Attr::GrayLevel, Xl_Op::SetBrushSource);
        Rdr_StoreBrush(pdev, RDR_BRUSH_GRAY, data, 1);
      }
      // Set outside the comparison, so the white flag is right even when the printer already has
      // this colour.
      pdev->byBrushWhite = data[0] == 0xFF ? 1 : 0;
      return;
    }
    if (!Rdr_CompareBrush(pdev, RDR_BRUSH_RGB, data, 3)) {
      Xl_WriteUByteArrayAttr(out, data, 3, Xl_Attr::RGBColor);
      Xl_EmitOperator(out, Xl_Op::SetBrushSource);
      Rdr_StoreBrush(pdev, RDR_BRUSH_RGB, data, 3);
    }
    pdev->byBrushWhite = data[0] == 0xFF && data[1] == 0xFF && data[2] == 0xFF ? 1 : 0;
    return;
  }
  if (pdev->dwPatternMustDefine != 0) {
    // On failure the download flag stays set and the stored brush is unchanged, so the next
    // selection tries the download again.
    if (!Xl_DefineRastPattern(pdev, patternId, data, byteCount, width, height)) return;
    Xl_WriteSInt16Attr(out, patternId, Xl_Attr::PatternSelectID);
    Xl_EmitOperator(out, Xl_Op::SetBrushSource);
    Rdr_StoreBrush(pdev, RDR_BRUSH_PATTERN_DEFINED, nullptr, 0);
    pdev->dwPatternMustDefine = 0;
    pdev->byBrushWhite = pdev->byPaletteHasColor != 0 ? 0 : 1;
    return;
  }
  // The pattern is already in the printer under this id; its rows are not sent again.
  Xl_SelectPatternCached(pdev, patternId);
  pdev->byBrushWhite = 0;
}

void Draw_SetBrushSource(Rdr_Pdev* pdev, const BYTE* data, DWORD width, DWORD height,
                         DWORD byteCount, BOOL noBrush) {
  // The id is whatever the device holds now, so wPatternId must already belong to the pattern
  // being selected.
  Draw_EmitBrushSource(pdev, data, width, height, byteCount, static_cast<SHORT>(pdev->wPatternId),
                       noBrush);
}

void Draw_SelectWatermarkBackgroundBrush(Rdr_Pdev* pdev) {
  const OEMDEV* oemdev = PrivateSettings(pdev);
  const bool mono = Monochrome(pdev);
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  BYTE palette[6];
  WORD length = 0;
  // Watermark colour as entry 0 and white as entry 1. Print black is left out, so a grey watermark
  // keeps its level.
  AppendColor(palette, &length, static_cast<ULONG>(oemdev->WmkInfo.crColor) & kWhite, mono, false);
  AppendColor(palette, &length, kWhite, mono, false);
  Xl_SetColorSpace(pdev, ColorSpaceOf(mono), palette, length);

  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  const int32_t drawType = config != nullptr ? config->Watermark_DrawType : 0;
  // The page scale is taken back to 1 before the pattern begins, so that its 16 x 16 cell is not
  // enlarged or reduced with the page.
  if (drawType == kWatermarkDevicePixels) {
    Xl_SetPageDefaultCTM(out);
    Xl_SetPageScale(out, kScaleOne, kScaleOne);
  }
  Xl_BeginCurrentRastPatternSized(pdev, 16, 16, 16, 16, RDR_BMF_1BPP, XL_INDEXED_PIXEL);
  if (drawType == kWatermarkSolid) {
    // Zero bits pick entry 0, the watermark colour, for every pixel. 16 pixels need 2 bytes,
    // padded to 4, and 16 rows make the 64 bytes.
    static constexpr BYTE kSolidRows[64] = {};
    Xl_ReadRastPatternBlock(pdev, kSolidRows, 0, 16, sizeof kSolidRows, XL_COMPRESS_NONE);
  } else {
    Xl_ReadRastPatternBlock(pdev, kCheckerRows, 0, 16, sizeof kCheckerRows, XL_COMPRESS_DELTA_ROW);
  }
  Xl_EndCurrentRastPattern(pdev);
  pdev->byBrushWhite = 0;
  const bool poster =
      oemdev->bNup != 0 && (oemdev->nNup == 7 || oemdev->nNup == 8 || oemdev->nNup == 9);
  // Puts back what was reset before the pattern. The origin goes first, while the page scale is
  // still 1; the zoom follows. For the three nNup values above neither is set here.
  if (drawType == kWatermarkDevicePixels && !poster) {
    Xl_SetPageOrigin(out, pdev->nPageOriginX, pdev->nPageOriginY);
    LONG y = kScaleOne;
    const LONG x = PageZoom(pdev, &y);
    Xl_SetPageScale(out, x, y);
  }
  // Only the pattern's watermark-coloured pixels cover the page.
  Xl_SetPatternTxMode(out, 1);
  Xl_SetSourceTxMode(out, 1);
  // Keeps the device's record of both modes in step with what was just written.
  pdev->byPatternTransparency = 1;
  pdev->bySourceTransparency = 1;
}

// ---- selection ----

int Draw_SelectBrush(Rdr_Pdev* pdev, BRUSHOBJ* brush, const POINTL* origin, int role) {
  (void)origin;  // patterns always start at their first pixel
  // Returns 0 for a null brush and 1 in all other cases, also when nothing was selected, so 1 does
  // not prove that the brush source changed.
  const bool mono = Monochrome(pdev);
  const bool printBlack = Draw_IsPrintBlack(pdev, role);
  if (brush == nullptr) {
    Draw_SetBrushSource(pdev, nullptr, 0, 0, 0, TRUE);
    return 0;
  }
  const Draw_RealizedBrush* record = RealisationOf(brush);
  if (record != nullptr && record->dwValid != 1) return 1;

  ULONG solid = kNoColor;
  bool isSolid = false;
  if (record == nullptr) {
    // A solid brush, or a pattern brush the engine could not realise (its
    // colour is no RGB value: nothing is drawn with it).
    solid = brush->iSolidColor;
    isSolid = true;
  } else if (record->nKind == DRAW_BRUSH_SOLID_DARK || record->nKind == DRAW_BRUSH_SOLID_LIGHT) {
    solid = record->dwColor1;
    isSolid = true;
  }
  if (isSolid) {
    // During host drawing with bBkGrnd set, a solid brush gives way to the watermark pattern,
    // whatever its own colour.
    if (pdev->dwHostDrawing != 0 && PrivateSettings(pdev)->WmkInfo.bBkGrnd != 0) {
      Draw_SelectWatermarkBackgroundBrush(pdev);
      return 1;
    }
    // Catches kNoColor from a brush without a realisation, and any other value with bits above the
    // 24 of a colour.
    if (solid > kWhite) {
      Draw_SetBrushSource(pdev, nullptr, 0, 0, 0, TRUE);
      return 1;
    }
    SelectSolid(pdev, solid, mono, printBlack);
    return 1;
  }
  switch (record->nKind) {
    case DRAW_BRUSH_HATCH:
      SelectHatch(pdev, *record, mono, printBlack);
      return 1;
    case DRAW_BRUSH_PATTERN:
      SelectPatternBitmap(pdev, *record, mono, printBlack);
      return 1;
    case DRAW_BRUSH_NONE:
      Xl_SetColorSpace(pdev, ColorSpaceOf(mono), nullptr, 0);
      Draw_SetBrushSource(pdev, nullptr, 0, 0, 0, TRUE);
      return 1;
    default:
      return 1;
  }
}

// ---- pens ----

int Draw_ConvertLineAttrs(Rdr_Pdev* pdev, LINEATTRS* lineAttrs, XFORMOBJ* xform,
                          Draw_PenRecord* pen) {
  if (pen == nullptr) return 0;
  std::memset(pen, 0, sizeof *pen);
  pen->nKind = DRAW_PEN_SOLID;
  if (lineAttrs == nullptr) return 1;
  const bool geometric = (lineAttrs->fl & LA_GEOMETRIC) != 0;
  // elWidth is a union: a geometric line holds a float there, a cosmetic one an integer, so the
  // flag must choose the member.
  LONG width = geometric ? static_cast<LONG>(lineAttrs->elWidth.e) : lineAttrs->elWidth.l;
  if (geometric && xform != nullptr) {
    XFORML matrix{};
    // Only a pure scaling is applied, by its x factor; under any other transform the width stays
    // as given. The shift keeps 8 fraction bits during the product: 3 x 2.5 is 768 x 2.5 = 1920,
    // and 1920 >> 8 = 7.
    if (XFORMOBJ_iGetXform(xform, &matrix) == GX_SCALE)
      width =
          static_cast<LONG>(static_cast<float>(static_cast<int64_t>(width) << 8) * matrix.eM11) >>
          8;
  }
  if (width < 0) width = pdev->nResoH == 300 ? 4 : 8;
  pen->nWidth = width;
  pen->nMiterLimit = static_cast<int32_t>(lineAttrs->eMiterLimit);
  pen->byCap = static_cast<uint8_t>(lineAttrs->iEndCap);
  pen->byJoin = static_cast<uint8_t>(lineAttrs->iJoin);
  if (lineAttrs->pstyle != nullptr && lineAttrs->cstyle >= 1) {
    // The full count is recorded, though at most DRAW_PEN_DASHES lengths are copied; readers of
    // Dashes must go by wDashesKept.
    pen->nDashCount = static_cast<int32_t>(lineAttrs->cstyle);
    const DWORD kept = std::min<DWORD>(lineAttrs->cstyle, DRAW_PEN_DASHES);
    bool any = false;
    for (DWORD i = 0; i < kept; ++i) {
      const FLOAT_LONG& entry = lineAttrs->pstyle[i];
      // Geometric lengths are floats cut to whole numbers, so 0.5 becomes 0; cosmetic ones are
      // integers, and 3 becomes 36.
      pen->Dashes[i] = geometric ? static_cast<int32_t>(entry.e) : entry.l * 12;
      any = any || pen->Dashes[i] != 0;
    }
    // A style whose kept lengths are all zero stays a solid pen.
    if (any) {
      pen->nKind = DRAW_PEN_DASHED;
      pen->wDashesKept = static_cast<uint16_t>(kept);
    }
  }
  return 1;
}

int Draw_SelectPen(Rdr_Pdev* pdev, LINEATTRS* lineAttrs, BRUSHOBJ* brush, XFORMOBJ* xform,
                   int role) {
  const bool mono = Monochrome(pdev);
  const bool printBlack = Draw_IsPrintBlack(pdev, role);
  if (lineAttrs == nullptr) {
    Xl_SetPenSource(pdev, nullptr);
    return 0;
  }
  Xl_SetColorSpace(pdev, ColorSpaceOf(mono), nullptr, 0);
  // Freed at the end of the function; a return added in between must free it too.
  auto* pen = static_cast<Draw_PenRecord*>(GlobalAlloc(GPTR, sizeof(Draw_PenRecord)));
  if (pen == nullptr) return 1;
  Draw_ConvertLineAttrs(pdev, lineAttrs, xform, pen);

  ULONG color = 0;
  if (brush != nullptr) {
    color = brush->iSolidColor;
    // A pen has one colour, so a hatch or pattern brush contributes its first. Without a valid
    // realisation the line is black.
    if (color == kNoColor) {
      const Draw_RealizedBrush* record = RealisationOf(brush);
      color = record != nullptr && record->dwValid == 1 ? record->dwColor1 : 0;
    }
  }
  BYTE rgb[3];
  SplitRgb(color, rgb);
  if (mono) rgb[0] = Draw_GreyLevel(color, printBlack);
  Xl_SetPenSource(pdev, rgb);
  Xl_SetPenWidthCached(pdev, static_cast<DWORD>(pen->nWidth) & 0xFFFF);
  // A wide line's ends and corners as the application asked; a cosmetic
  // line keeps round ones.
  if ((lineAttrs->fl & LA_GEOMETRIC) != 0) {
    // Butt and miter map to 0, square and bevel to 2; any other value becomes round, 1.
    Xl_SetLineCapCached(pdev, pen->byCap == ENDCAP_BUTT ? 0 : pen->byCap == ENDCAP_SQUARE ? 2 : 1);
    Xl_SetLineJoinCached(pdev, pen->byJoin == JOIN_MITER ? 0 : pen->byJoin == JOIN_BEVEL ? 2 : 1);
  } else {
    Xl_SetRoundCap(pdev);
    Xl_SetRoundJoin(pdev);
  }
  if (pen->nKind == DRAW_PEN_DASHED) {
    WORD dashes[DRAW_PEN_DASHES];
    for (WORD i = 0; i < pen->wDashesKept; ++i) dashes[i] = static_cast<WORD>(pen->Dashes[i]);
    Xl_SetLineDash(pdev, dashes, pen->wDashesKept);
  } else {
    // Sent for solid pens as well, since the dashes of an earlier pen would otherwise stay in
    // force.
    Xl_SetLineDash(pdev, nullptr, RDR_DASH_COUNT_SOLID);
  }
  GlobalFree(pen);
  return 1;
}
