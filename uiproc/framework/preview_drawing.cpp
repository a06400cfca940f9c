#include "uiproc/framework/preview_drawing.h"

#include <algorithm>

#include "common/ui_controls.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/module_instances.h"

namespace {

HBITMAP LoadImageBitmap(int id) {
  HINSTANCE images = GetImgResInst();
  return images ? LoadBitmapW(images, MAKEINTRESOURCEW(id)) : nullptr;
}

// Copies bitmap to (x, y) of dc with the raster operation rop.
void Blit(HDC dc, HBITMAP bitmap, int x, int y, DWORD rop) {
  int width = 0;
  int height = 0;
  Ui_GetBitmapSize(bitmap, &width, &height);
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, width, height, memory, 0, 0, rop);
  SelectObject(memory, previous);
  DeleteDC(memory);
}

// Tiles rect of dc with the tile selected into memory through a strip one
// tile high: a row of tiles is laid into the strip, and the strip down the
// rectangle, a row's and a column's worth of copies rather than one per
// tile (a small pattern over a large pane is hundreds). The strip has the
// tile's own format, so dc gets the same pixels as from the tiles
// themselves. False, having drawn nothing, where that does not hold or
// would not save anything: a monochrome tile (a compatible bitmap is plain
// black and white), coordinates that scale, one row of tiles.
bool TileByStrip(HDC dc, HDC memory, HBITMAP tile, int width, int height, const RECT& rect) {
  BITMAP info{};
  if (rect.bottom - rect.top <= height || rect.right <= rect.left) return false;
  if (GetObjectW(tile, sizeof info, &info) != sizeof info || info.bmBitsPixel <= 1) return false;
  if (GetMapMode(dc) != MM_TEXT || GetGraphicsMode(dc) == GM_ADVANCED) return false;
  const LONG stripWidth = rect.right - rect.left;
  HBITMAP strip = CreateCompatibleBitmap(memory, stripWidth, height);
  HDC stripDc = strip ? CreateCompatibleDC(memory) : nullptr;
  if (!stripDc) {
    if (strip) DeleteObject(strip);
    return false;
  }
  HGDIOBJ previous = SelectObject(stripDc, strip);
  for (LONG x = 0; x < stripWidth; x += width)
    BitBlt(stripDc, x, 0, std::min<LONG>(width, stripWidth - x), height, memory, 0, 0, SRCCOPY);
  for (LONG y = rect.top; y < rect.bottom; y += height)
    BitBlt(dc, rect.left, y, stripWidth, std::min<LONG>(height, rect.bottom - y), stripDc, 0, 0,
           SRCCOPY);
  SelectObject(stripDc, previous);
  DeleteDC(stripDc);
  DeleteObject(strip);
  return true;
}

void Polyline3(HDC dc, int x0, int y0, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  LineTo(dc, x2, y2);
}

}  // namespace

BOOL Prv_DrawMaskedBitmap(HDC dc, int imageId, int maskId, int x, int y) {
  HBITMAP image = LoadImageBitmap(imageId);
  HBITMAP mask = LoadImageBitmap(maskId);
  const BOOL drawn = dc && image && mask;
  if (drawn) {
    Blit(dc, mask, x, y, SRCAND);
    Blit(dc, image, x, y, SRCINVERT);
  }
  if (image) DeleteObject(image);
  if (mask) DeleteObject(mask);
  return drawn;
}

BOOL Prv_DrawAndBitmap(HDC dc, int bitmapId, int x, int y) {
  return Prv_DrawPlainBitmap(dc, bitmapId, x, y, SRCAND);
}

BOOL Prv_DrawPlainBitmap(HDC dc, int bitmapId, int x, int y, DWORD rop) {
  HBITMAP bitmap = LoadImageBitmap(bitmapId);
  if (!dc || !bitmap) {
    if (bitmap) DeleteObject(bitmap);
    return FALSE;
  }
  Blit(dc, bitmap, x, y, rop);
  DeleteObject(bitmap);
  return TRUE;
}

BOOL Prv_TileBitmap(HDC dc, int bitmapId, const RECT* rect) {
  HBITMAP bitmap = LoadImageBitmap(bitmapId);
  if (!dc || !rect || !bitmap) {
    if (bitmap) DeleteObject(bitmap);
    return FALSE;
  }
  int width = 0;
  int height = 0;
  Ui_GetBitmapSize(bitmap, &width, &height);
  HDC memory = width > 0 && height > 0 ? CreateCompatibleDC(dc) : nullptr;
  if (memory) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    if (!TileByStrip(dc, memory, bitmap, width, height, *rect)) {
      for (LONG y = rect->top; y < rect->bottom; y += height)
        for (LONG x = rect->left; x < rect->right; x += width)
          BitBlt(dc, x, y, std::min<LONG>(width, rect->right - x),
                 std::min<LONG>(height, rect->bottom - y), memory, 0, 0, SRCCOPY);
    }
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  DeleteObject(bitmap);
  return memory != nullptr;
}

BOOL Prv_GetBitmapSize(int bitmapId, SIZE* size) {
  if (!size) return FALSE;
  *size = SIZE{0, 0};
  HBITMAP bitmap = LoadImageBitmap(bitmapId);
  if (!bitmap) return FALSE;
  int width = 0;
  int height = 0;
  Ui_GetBitmapSize(bitmap, &width, &height);
  DeleteObject(bitmap);
  *size = SIZE{width, height};
  return TRUE;
}

void Prv_DrawSunkenFrame(HDC dc, const RECT* rect) {
  if (!dc || !rect) return;
  const RECT& r = *rect;
  HPEN shadow = CreatePen(PS_SOLID, 4, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 4, GetSysColor(COLOR_3DLIGHT));
  HGDIOBJ previous = SelectObject(dc, shadow);
  Polyline3(dc, r.right, r.top, r.left, r.top, r.left, r.bottom);
  Polyline3(dc, r.right - 1, r.top, r.left - 1, r.top, r.left - 1, r.bottom);
  SelectObject(dc, light);
  Polyline3(dc, r.left, r.bottom, r.right, r.bottom, r.right, r.top);
  SelectObject(dc, previous);
  DeleteObject(shadow);
  DeleteObject(light);
}
