// DrvRealizeBrush and Rdr_IsDrawableBrush (see realised_brush.h).
#include "render/core/realised_brush.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/win_base.h"
#include "render/core/core_kit.h"
#include "render/core/ddi_entries.h"
#include "render/core/draw_bitmaps.h"
#include "render/device/pdev.h"
#include "render/draw/draw_entries.h"
#include "render/draw/images.h"

namespace {

constexpr ULONG kWhite = 0xFFFFFF;
constexpr ULONG kLastHatch = 5;  // HS_DIAGCROSS
constexpr ULONG kMaxPaletteEntries = 256;
// Sizes are summed in 64 bits and held against this limit before they are narrowed to the ULONG
// that the allocation takes.
constexpr uint64_t kMaxRecordBytes = 0x7FFFFFFF;

// Asks for the pointer and the count as well as the flag, so a caller that gets true may read
// entry 0 and copy cEntries values.
bool HasTable(const XLATEOBJ* xlate) {
  return xlate != nullptr && (xlate->flXlate & XO_TABLE) != 0 && xlate->pulXlate != nullptr &&
         xlate->cEntries != 0;
}

// Palette entry i of the translation: the table's entry, or what the
// translation makes of the value i.
ULONG PaletteEntry(XLATEOBJ* xlate, ULONG i) {
  // An index past the table gives 0 instead of a read beyond it, as when entry 1 is asked of a
  // one-entry table.
  if (HasTable(xlate)) return i < xlate->cEntries ? xlate->pulXlate[i] : 0;
  return XLATEOBJ_iXlate(xlate, i);
}

// Bits per pixel of the stored rows: 16-, 24- and 32-bit patterns are kept
// as 24-bit triplets.
ULONG StoredBits(ULONG format) {
  // A result of 0 passes through unchanged, and RealizePattern refuses such a format.
  const ULONG bits = Rdr_FormatBits(format);
  return bits > 8 ? 24 : bits;
}

// Fills the record's head from the description, then the pattern fields the
// head writer leaves to the realisation.
void FillHead(Rdr_Pdev* pdev, Draw_RealizedBrush* record, const Draw_BrushDescription& d,
              BYTE cell) {
  Draw_FillRealizedBrushHeader(pdev, &d, record);
  record->byCellWidth = cell;
  record->byCellHeight = cell;
}

// Lets the realisers set the error code and leave in one statement when the engine gives no
// memory.
BOOL AllocationFailed() {
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return FALSE;
}

// Builds one block, the record with the translation's table directly behind it. The table is cut
// at 256 entries, and the allocation and the copy use the same count.
BOOL RealizeHatch(Rdr_Pdev* pdev, BRUSHOBJ* brush, SURFOBJ* pattern, XLATEOBJ* xlate, ULONG hatch) {
  const ULONG entries = HasTable(xlate) ? std::min(xlate->cEntries, kMaxPaletteEntries) : 0;
  // The engine owns this memory and frees it with the brush, so there is no release here.
  auto* record = static_cast<Draw_RealizedBrush*>(
      BRUSHOBJ_pvAllocRbrush(brush, static_cast<ULONG>(sizeof(Draw_RealizedBrush) + entries * 4)));
  if (record == nullptr) return AllocationFailed();
  Draw_BrushDescription d{};
  d.style = DRAW_STYLE_HATCH;
  d.hatch = hatch;
  // Without a translation a hatch draws black lines on white.
  d.color1 = xlate != nullptr ? PaletteEntry(xlate, 1) : 0;
  // Entry 1 is the first colour and entry 0 the second, the reverse of RealizePattern.
  d.color2 = xlate != nullptr ? PaletteEntry(xlate, 0) : kWhite;
  d.uniqueId = pattern != nullptr ? pattern->iUniq : 0;
  FillHead(pdev, record, d, DRAW_HATCH_CELL);
  record->dwPaletteCount = entries;
  // Written even when no entries follow, so dwPaletteCount has to tell whether there is a palette.
  record->dwPaletteOffset = sizeof(Draw_RealizedBrush);
  if (entries != 0)
    std::memcpy(reinterpret_cast<BYTE*>(record) + sizeof(Draw_RealizedBrush), xlate->pulXlate,
                entries * 4);
  return TRUE;
}

// Reached when the brush has neither a hatch index nor a pattern surface. The record carries no
// data behind its head.
BOOL RealizeSolidWhite(Rdr_Pdev* pdev, BRUSHOBJ* brush) {
  auto* record = static_cast<Draw_RealizedBrush*>(
      BRUSHOBJ_pvAllocRbrush(brush, static_cast<ULONG>(sizeof(Draw_RealizedBrush))));
  if (record == nullptr) return AllocationFailed();
  Draw_BrushDescription d{};
  d.style = DRAW_STYLE_SOLID;
  d.color1 = kWhite;
  d.color2 = kWhite;
  FillHead(pdev, record, d, DRAW_BRUSH_CELL);
  return TRUE;
}

// A pixel of a 16-, 24- or 32-bit row as R, G, B: through the translation,
// or, without one, the 5-5-5 components of a 16-bit pixel and the first
// three bytes of the others.
void PixelToRgb(const BYTE* row, LONG x, ULONG format, XLATEOBJ* xlate, BYTE* rgb) {
  ULONG value = 0;
  switch (format) {
    case BMF_16BPP:
      value = row[2 * x] | (row[2 * x + 1] << 8);
      break;
    case BMF_24BPP:
      value = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
      break;
    default:
      // The top byte is widened to ULONG before the shift, because 0x80 or more shifted by 24 does
      // not fit a signed int.
      value = row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
              (static_cast<ULONG>(row[4 * x + 3]) << 24);
      break;
  }
  // Five-bit components are moved to the top of a byte, so 31 becomes 248. The lowest five bits go
  // to the first output byte.
  if (xlate == nullptr && format == BMF_16BPP) {
    rgb[0] = static_cast<BYTE>((value & 0x1F) << 3);
    rgb[1] = static_cast<BYTE>(((value >> 5) & 0x1F) << 3);
    rgb[2] = static_cast<BYTE>(((value >> 10) & 0x1F) << 3);
    return;
  }
  // The colour is split from its low byte upwards: 0x112233 is stored as 0x33, 0x22, 0x11.
  const ULONG color = xlate != nullptr ? XLATEOBJ_iXlate(xlate, value) : value;
  rgb[0] = static_cast<BYTE>(color);
  rgb[1] = static_cast<BYTE>(color >> 8);
  rgb[2] = static_cast<BYTE>(color >> 16);
}

// Checks the surface, turns it to grey if the job needs that, sizes and allocates one block, then
// fills it in the order record, rows, palette. Once the grey bitmap exists, each way out has to
// release it.
BOOL RealizePattern(Rdr_Pdev* pdev, BRUSHOBJ* brush, SURFOBJ* pattern, XLATEOBJ* xlate) {
  OEMDEV* oemdev = Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
  SURFOBJ* source = pattern;
  ULONG format = pattern->iBitmapFormat;
  const LONG width = pattern->sizlBitmap.cx;
  const LONG height = pattern->sizlBitmap.cy;
  // Width and height must be positive here because they are cast to unsigned types for the size
  // arithmetic below. The rows are read directly through pvScan0, so a surface without it is
  // refused.
  if (StoredBits(format) == 0 || width < 1 || height < 1 || pattern->pvScan0 == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }

  // Monochrome jobs keep deep patterns as grey levels.
  HSURF greyHandle = nullptr;
  SURFOBJ* grey = nullptr;
  bool converted = false;
  if (oemdev->nColorMode == 1 && format != BMF_1BPP && format != BMF_4BPP && format != BMF_8BPP) {
    grey = Rdr_CreateTempBitmap(static_cast<HDEV>(static_cast<HANDLE>(pdev->hEngineDevice)),
                                &greyHandle, width, height, BMF_8BPP);
    if (grey == nullptr) return FALSE;
    const POINTL origin{0, 0};
    const bool printBlack =
        oemdev->bPrintBlack != 0 && oemdev->nPrintBlack == 1 && pdev->dwHostDrawing == 0;
    const int done =
        printBlack ? Draw_ConvertToBlackWhite8(pdev, pattern, width, height, &origin, xlate, grey)
                   : Draw_ConvertToGray8(pdev, pattern, width, height, &origin, xlate, grey);
    if (!done) {
      Rdr_ReleaseTempBitmap(grey, greyHandle);
      return FALSE;
    }
    // From here the rows and the format come from the grey bitmap, while the size and the unique
    // id still come from the pattern. The converted flag keeps the palette out, since grey levels
    // are not indices into the translation's table.
    source = grey;
    format = BMF_8BPP;
    converted = true;
  }

  // Deep pixels that the translation changes are stored translated as R, G,
  // B triplets; everything else as it is.
  const bool translate =
      format == BMF_16BPP || format == BMF_32BPP ||
      (format == BMF_24BPP && xlate != nullptr && (xlate->flXlate & XO_TRIVIAL) == 0);
  const ULONG bits = StoredBits(format);
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, thus 16 bytes. With at most 24 bits per pixel and 31-bit dimensions the products stay
  // within 64 bits.
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  const uint64_t dataBytes = rowBytes * static_cast<uint64_t>(height);
  const ULONG entries = !converted && bits <= 8 && HasTable(xlate)
                            ? std::min(xlate->cEntries, kMaxPaletteEntries)
                            : 0;
  const uint64_t total = sizeof(Draw_RealizedBrush) + dataBytes + entries * 4ull;
  Draw_RealizedBrush* record = nullptr;
  if (total <= kMaxRecordBytes)
    record =
        static_cast<Draw_RealizedBrush*>(BRUSHOBJ_pvAllocRbrush(brush, static_cast<ULONG>(total)));
  if (record == nullptr) {
    // Also runs when no grey bitmap was made; both arguments are null then.
    Rdr_ReleaseTempBitmap(grey, greyHandle);
    return AllocationFailed();
  }

  Draw_BrushDescription d{};
  d.style = DRAW_STYLE_PATTERN;
  // Without a table both colours stay 0, even if a translation object is present.
  d.color1 = HasTable(xlate) ? PaletteEntry(xlate, 0) : 0;
  d.color2 = HasTable(xlate) ? PaletteEntry(xlate, 1) : 0;
  d.uniqueId = pattern->iUniq;
  FillHead(pdev, record, d, DRAW_BRUSH_CELL);
  record->dwWidth = static_cast<uint32_t>(width);
  record->dwHeight = static_cast<uint32_t>(height);
  record->dwPaletteCount = entries;
  // The palette starts behind the last padded row. The offset fits 32 bits because the total has
  // passed kMaxRecordBytes.
  record->dwPaletteOffset = static_cast<uint32_t>(sizeof(Draw_RealizedBrush) + dataBytes);

  BYTE* data = reinterpret_cast<BYTE*>(record) + sizeof(Draw_RealizedBrush);
  const BYTE* scan0 = static_cast<const BYTE*>(source->pvScan0);
  const LONG delta = source->lDelta;
  if (translate) {
    for (LONG y = 0; y < height; ++y) {
      // pvScan0 is the top row and delta is signed, so this steps from the top down for either
      // memory order. That is why the branch can set the top-down flag unconditionally.
      const BYTE* row = scan0 + static_cast<ptrdiff_t>(y) * delta;
      BYTE* out = data + static_cast<size_t>(y) * rowBytes;
      for (LONG x = 0; x < width; ++x) PixelToRgb(row, x, format, xlate, out + 3 * x);
    }
    record->dwFormat = BMF_24BPP;
    record->wFlags = DRAW_BRUSH_TOPDOWN;
  } else {
    // Rows in the order of their memory, the top one first when the rows
    // run downwards.
    const size_t stride = static_cast<size_t>(delta < 0 ? -static_cast<int64_t>(delta) : delta);
    // With a negative delta the last row has the lowest address: for 4 rows and a delta of -8 the
    // copy starts at scan0 - 24 and runs upwards in memory.
    const BYTE* first = delta < 0 ? scan0 + static_cast<ptrdiff_t>(height - 1) * delta : scan0;
    // The source stride may differ from the record's row length; the smaller of the two keeps the
    // copy inside both rows.
    const size_t copy = std::min<size_t>(stride, rowBytes);
    for (LONG y = 0; y < height; ++y)
      std::memcpy(data + static_cast<size_t>(y) * rowBytes, first + y * stride, copy);
    record->dwFormat = format;
    record->wFlags = delta > 0 ? DRAW_BRUSH_TOPDOWN : 0;
  }
  // A non-zero count implies that HasTable held, so xlate is not null here.
  if (entries != 0) std::memcpy(data + dataBytes, xlate->pulXlate, entries * 4);
  // Must come after the row copy, because source may point into the grey bitmap.
  Rdr_ReleaseTempBitmap(grey, greyHandle);
  return TRUE;
}

}  // namespace

// Chooses the realiser. A hatch index takes precedence over a pattern surface, which RealizeHatch
// uses just for its unique id.
BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask,
                            XLATEOBJ* xlate, ULONG hatch) {
  (void)mask;
  void* record = target != nullptr ? target->dhpdev : nullptr;
  if (record == nullptr || !Rdr_IsValidPdev(record) || brush == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Rdr_Pdev* pdev = static_cast<Rdr_Pdev*>(record);
  // The index is unsigned, so one comparison covers the range 0 to 5; a larger value means that
  // the brush is not a hatch.
  if (hatch <= kLastHatch) return RealizeHatch(pdev, brush, pattern, xlate, hatch);
  if (pattern != nullptr) return RealizePattern(pdev, brush, pattern, xlate);
  return RealizeSolidWhite(pdev, brush);
}

int Rdr_IsDrawableBrush(Rdr_Pdev* pdev, BRUSHOBJ* brush) {
  (void)pdev;
  if (brush == nullptr) return 0;
  // The stored pointer is looked at first, so that a brush with a record is not realised again.
  const Draw_RealizedBrush* record = static_cast<const Draw_RealizedBrush*>(brush->pvRbrush);
  if (record == nullptr) {
    // GDI marks a brush that is not a solid colour with 0xFFFFFFFF in iSolidColor.
    if (brush->iSolidColor != 0xFFFFFFFF) return 1;
    // For a brush without a realisation this call makes the engine enter DrvRealizeBrush, so it
    // can allocate and change the last error.
    record = static_cast<const Draw_RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
    if (record == nullptr) return 1;
  }
  if (record->dwValid != 1) return 0;
  switch (record->nKind) {
    case DRAW_BRUSH_SOLID_DARK:
    case DRAW_BRUSH_SOLID_LIGHT:
    case DRAW_BRUSH_HATCH:
    case DRAW_BRUSH_PATTERN:
      return 1;
    default:
      return 0;
  }
}
