// The large watermark preview of the watermark dialog and the stamp tab:
// the text in its font, style, size, colour and angle at its place on a
// white page, framed by a circle or a box, or repeated over the page. The
// drawing record holds what the dialog's controls set; the painting fits
// the paper into the preview control and draws in points of the paper.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"

#define WM_STAMP_TEXT_CHARS 64

#pragma pack(push, 1)
// The preview's drawing record (zero-filled when allocated, local heap).
struct Wm_StampRecord {
  RECT rcPaperTenthMm;   // 0, 0, width, length in tenths of a millimetre
  RECT rcPaperHundInch;  // the same in hundredths of an inch (rounded)
  RECT rcPaperPoints;    // the same in points: the preview's logical page
  WCHAR szText[WM_STAMP_TEXT_CHARS];
  LOGFONTW Font;  // height = the size in points, escapement = angle x 10
  COLORREF crColor;
  int32_t nPositionX;    // percent of half the width, right positive
  int32_t nPositionY;    // percent of half the height, up positive
  int32_t nFrameWeight;  // 2: the frame pen is a twelfth of the height, else a sixteenth
  RECT rcDrawnPaper;     // the paper as drawn in the control, pixels
};
#pragma pack(pop)
static_assert(sizeof(Wm_StampRecord) == 300);
static_assert(offsetof(Wm_StampRecord, rcPaperPoints) == 32);
static_assert(offsetof(Wm_StampRecord, szText) == 48);
static_assert(offsetof(Wm_StampRecord, Font) == 176);
static_assert(offsetof(Wm_StampRecord, crColor) == 268);
static_assert(offsetof(Wm_StampRecord, nFrameWeight) == 280);
static_assert(offsetof(Wm_StampRecord, rcDrawnPaper) == 284);

// Frame kinds of a watermark (wFrame).
#define WM_FRAME_CIRCLE 2
#define WM_FRAME_BOX 3

Wm_StampRecord* Wm_AllocDrawRecord(void);
// The sheet's one record: the first user allocates it, each user counts;
// the last release frees it and clears the page state's pointer.
Wm_StampRecord* Wm_AcquireDrawRecord(Ui_PageState* state);
void Wm_ReleaseDrawRecord(Ui_PageState* state);

// Paper extent in tenths of a millimetre; with portrait the width runs
// across, else the length.
void Wm_SetPaperExtent(Wm_StampRecord* record, BOOL portrait, LONG width, LONG length);
// Everything the preview shows of a watermark record.
void Wm_LoadFromWatermark(Wm_StampRecord* record, const Tab_WatermarkRecord* watermark);
void Wm_SetText(Wm_StampRecord* record, LPCWSTR text);
void Wm_SetTextColor(Wm_StampRecord* record, COLORREF color);
void Wm_SetFrameWeight(Wm_StampRecord* record, int32_t code);
void Wm_SetPositionX(Wm_StampRecord* record, int32_t percent);
void Wm_SetPositionY(Wm_StampRecord* record, int32_t percent);
// 1 regular, 2 italic, 3 bold, 4 bold italic; other styles leave the font.
void Wm_SetFontStyle(Wm_StampRecord* record, int style);
// The LOGFONT of the first display font family named face exactly (case
// counts); the stock GUI font's when none is.
void Wm_FindFontByFace(LPCWSTR face, LOGFONTW* font);

// Paints the preview into the dialog's control (owner-drawn) from the
// record and the settings' watermark (tiling, faded colour, colour mode).
void Wm_PaintPreview(Wm_StampRecord* record, HWND dialog, int controlId, const OEMDEV* settings,
                     const void* context);
// Draws the record's text on a logical page of width x height points.
void Wm_DrawPreviewText(const Wm_StampRecord* record, const OEMDEV* settings, HDC dc, LONG width,
                        LONG height);
// One stamp centred at (x, y): the text turned by angle degrees, with its
// frame (WM_FRAME_*) sized by size. FALSE when the text cannot be drawn.
BOOL Wm_DrawRotatedText(HDC dc, LONG x, LONG y, LONG textHeight, COLORREF color, LPCWSTR text,
                        int angle, int frameKind, LONG size, LONG textExtent, LONG penWidth);
void Wm_DrawCircleFrame(HDC dc, POINT centre, LONG halfWidth, LONG halfHeight, int angle,
                        COLORREF color, LONG size, LONG penWidth);
void Wm_DrawBoxFrame(HDC dc, POINT centre, LONG halfWidth, LONG halfHeight, int angle,
                     COLORREF color, LONG size, LONG penWidth);
// The centres of the tiles of a repeated stamp over a page of width x
// height, in drawing order; count is the room of centres. Answers how many
// tiles there are (possibly more than count).
size_t Wm_TileCentres(LONG textExtent, LONG textHeight, LONG size, int angle, int frameKind,
                      int32_t positionX, int32_t positionY, LONG width, LONG height, POINT* centres,
                      size_t count);
