// The drawing conventions every preview picture shares: picture elements
// are pairs of bitmaps of the image library (an image and a mask of the
// same size), and pictures sit in a sunken frame.
#pragma once

#include "platform/win_gdi.h"
#include "platform/win_types.h"

// Loads image and mask by id from the image library (GetImgResInst), draws
// the mask with AND and the image with XOR at (x, y), so that the element is
// transparent where the mask is white, and frees both. FALSE, with nothing
// drawn, when either bitmap is missing.
BOOL Prv_DrawMaskedBitmap(HDC dc, int imageId, int maskId, int x, int y);
// A black-on-white element drawn with AND alone.
BOOL Prv_DrawAndBitmap(HDC dc, int bitmapId, int x, int y);
// An unmasked picture drawn with the raster operation rop (SRCCOPY, SRCAND).
BOOL Prv_DrawPlainBitmap(HDC dc, int bitmapId, int x, int y, DWORD rop);
// A picture repeated over rect from its top-left corner, the last row and
// column cut to fit; the bitmap is loaded once.
BOOL Prv_TileBitmap(HDC dc, int bitmapId, const RECT* rect);
// Width and height of a bitmap of the image library; FALSE (size zeroed)
// when it is missing.
BOOL Prv_GetBitmapSize(int bitmapId, SIZE* size);
// A frame of 4-pixel pens round rect: the top edge from the right corner to
// the left and the left edge down in the button shadow colour (twice, the
// second time one pixel further left), then the bottom edge from left to
// right and the right edge up in the 3-D light colour.
void Prv_DrawSunkenFrame(HDC dc, const RECT* rect);
