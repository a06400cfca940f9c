// Copy-protect tiling and the 1-bit bitmap functions of the pattern.
#include "render/core/copy_protect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/device_config.h"
#include "platform/win_base.h"
#include "platform/win_resource.h"
#include "platform/win_user_draw.h"
#include "render/core/page_placement.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/draw/core_services.h"
#include "render/draw/draw_entries.h"

namespace {

// Screen 1: 16 rows of 2 bytes; screen 2: 4 rows of 1 byte.
constexpr BYTE kScreen1[16][2] = {{0x0F, 0xFF}, {0x0F, 0xFF}, {0x0F, 0xFF}, {0x0F, 0xFF},
                                  {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF},
                                  {0xFF, 0x0F}, {0xFF, 0x0F}, {0xFF, 0x0F}, {0xFF, 0x0F},
                                  {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}};
constexpr BYTE kScreen2[4] = {0x77, 0xFF, 0xDD, 0xFF};

SHORT ToShort(LONG v) {
  return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767));
}

bool HasBits(const BITMAP* b) {
  return b != nullptr && b->bmBits != nullptr && b->bmHeight > 0 && b->bmWidthBytes > 0;
}

// Byte j of row i of a bitmap tiled by its own size.
BYTE Tiled(const BITMAP* b, LONG i, LONG j, LONG rowBytes) {
  const auto* bits = static_cast<const BYTE*>(b->bmBits);
  return bits[static_cast<size_t>(i % b->bmHeight) * b->bmWidthBytes + j % rowBytes];
}

}  // namespace

int Rdr_TileCopyProtect(Rdr_Pdev* pdev, int atBegin) {
  if (pdev == nullptr) return 0;
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  OEMDEV* o = Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
  if (config == nullptr || config->CopyProtect != RDR_COPY_PROTECT_BY_DRIVER ||
      o->bCopyProtect == 0)
    return 0;
  const int placement = o->bCompositeMethod != 0 ? o->nCPE_CP_Placement : o->nCPE_SS_Placement;
  if (placement != atBegin) return 0;
  if (pdev->dwBlankPage != 0) return 0;
  if (pdev->dwTileWidth == 0) Draw_ComposeOverlayPage(pdev, o);
  const LONG tileWidth = static_cast<LONG>(pdev->dwTileWidth);
  const LONG tileHeight = static_cast<LONG>(pdev->dwTileHeight);
  if (tileWidth <= 0 || tileHeight <= 0) return 0;

  // The sheet as it was begun: the orientation latched at BeginPage.
  const int orientation = (pdev->bySheetOrientation & 1) == 0 ? 1 : 2;
  Rdr_PageGeometry paper{};
  Rdr_GetPrintableMetrics(pdev, orientation, &paper);
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  const auto* name = reinterpret_cast<const BYTE*>(RDR_COPY_PROTECT_STREAM);
  const WORD nameLength = static_cast<WORD>(std::strlen(RDR_COPY_PROTECT_STREAM));
  for (LONG y = paper.lOffsetYPx; y < paper.lPrintHeightPx; y += tileHeight) {
    for (LONG x = paper.lOffsetXPx; x < paper.lPrintWidthPx; x += tileWidth) {
      Xl_PushGS(out);
      Xl_SetPageDefaultCTM(out);
      Xl_SetPageOrigin(out, ToShort(x), ToShort(y));
      Xl_SetClipRectangle(out, 0, 0, ToShort(paper.lPrintWidthPx), ToShort(paper.lPrintHeightPx),
                          0);
      Xl_ExecStream(out, name, nameLength);
      Xl_PopGS(pdev);
    }
  }
  return 1;
}

void Rdr_OrBitmapScreen(BITMAP* target, const BITMAP* source, int screen) {
  if (target == nullptr || target->bmBits == nullptr || target->bmHeight <= 0 ||
      target->bmWidthBytes <= 0)
    return;
  if (source != nullptr && (!HasBits(source) || source->bmWidth / 8 <= 0)) return;
  if (source == nullptr && screen != 1 && screen != 2) return;
  auto* bits = static_cast<BYTE*>(target->bmBits);
  for (LONG i = 0; i < target->bmHeight; ++i) {
    BYTE* row = bits + static_cast<size_t>(i) * target->bmWidthBytes;
    for (LONG j = 0; j < target->bmWidthBytes; ++j) {
      BYTE pattern;
      if (source != nullptr)
        pattern = Tiled(source, i, j, source->bmWidth / 8);
      else if (screen == 1)
        pattern = kScreen1[i % 16][j % 2];
      else
        pattern = kScreen2[i % 4];
      row[j] |= pattern;
    }
  }
}

int Rdr_CombineScreens(SURFOBJ* surface, const BITMAP* a, const BITMAP* b, const BITMAP* c) {
  if (surface == nullptr || surface->pvScan0 == nullptr || !HasBits(a) || !HasBits(b) ||
      !HasBits(c))
    return 0;
  const LONG stride = std::labs(surface->lDelta);
  for (LONG i = 0; i < surface->sizlBitmap.cy; ++i) {
    BYTE* row = static_cast<BYTE*>(surface->pvScan0) + static_cast<ptrdiff_t>(i) * surface->lDelta;
    for (LONG j = 0; j < stride; ++j)
      row[j] =
          static_cast<BYTE>((Tiled(c, i, j, c->bmWidthBytes) | Tiled(a, i, j, a->bmWidthBytes)) &
                            Tiled(b, i, j, b->bmWidthBytes));
  }
  return 1;
}

int Rdr_PlaceGlyphBits(BITMAP* target, const BYTE* bits, LONG width, LONG height, LONG x, LONG y) {
  if (target == nullptr || target->bmBits == nullptr || bits == nullptr) return 0;
  if (x >= target->bmWidth || y >= target->bmHeight) return 0;
  if (width <= 0 || height <= 0) return 1;
  x = std::max<LONG>(x, 0);
  y = std::max<LONG>(y, 0);
  const LONG glyphRow = static_cast<LONG>((static_cast<int64_t>(width) + 31) / 32 * 4);
  const LONG column = x / 8;
  auto* out = static_cast<BYTE*>(target->bmBits);
  for (LONG r = 0; r < height && y + r < target->bmHeight; ++r) {
    BYTE* row = out + static_cast<size_t>(y + r) * target->bmWidthBytes;
    const BYTE* from = bits + static_cast<size_t>(r) * glyphRow;
    const LONG n = std::min(glyphRow, target->bmWidthBytes - column);
    // ORed, not copied: the boxes of neighbouring glyphs overlap (turned
    // text, columns rounded down to whole bytes), and a copy would erase
    // the parts of the glyph before that its box covers.
    for (LONG j = 0; j < n; ++j) row[column + j] |= from[j];
  }
  return 1;
}

LONG Rdr_LoadBitmapBits(HMODULE module, int id, BITMAP* out) {
  if (out == nullptr) return 0;
  *out = BITMAP{};
  HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(id));
  if (bitmap == nullptr) return 0;
  LONG copied = 0;
  BITMAP description{};
  if (GetObjectW(bitmap, sizeof description, &description) == sizeof description &&
      description.bmWidthBytes > 0 && description.bmHeight > 0) {
    const auto size = static_cast<int64_t>(description.bmWidthBytes) * description.bmHeight;
    void* bits = size <= 0x7FFFFFFF ? GlobalAlloc(GPTR, static_cast<SIZE_T>(size)) : nullptr;
    if (bits != nullptr &&
        GetBitmapBits(bitmap, static_cast<LONG>(size), bits) == static_cast<LONG>(size)) {
      *out = description;
      out->bmBits = bits;
      copied = static_cast<LONG>(size);
    } else {
      GlobalFree(bits);
    }
  }
  DeleteObject(bitmap);
  return copied;
}
