// The watermark text the printing application's side draws at the end of a
// page, and the stored watermark the job's list position names.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/font_lookup.h"
#include "common/watermark_geometry.h"
#include "common/watermark_store.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_memory.h"
#include "uicore/host_text.h"

namespace {

constexpr int kTextTries = 10;
constexpr DWORD kTextRetryMs = 50;

// What one drawing of the watermark needs.
struct WatermarkPen {
  Tab_WatermarkRecord w;  // a copy: the job's record is packed
  COLORREF color;
  TEXTMETRICW tm;
  SIZE extent;
  LONG frameWidth;
  bool outlined;  // bold look made by outlining the regular face
  int length;
};

void Diagnose(const char* what) {
  char line[160];
  std::snprintf(line, sizeof line, "QUARTENC: watermark: %s\n", what);
  OutputDebugStringA(line);
}

COLORREF GreyOf(COLORREF c) {
  const int grey = (30 * GetRValue(c) + 59 * GetGValue(c) + 11 * GetBValue(c)) / 100;
  return RGB(grey, grey, grey);
}

bool SameBox(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The font box of lf at a weight; false when the face has no outline metrics.
bool FontBoxAt(HDC dc, LOGFONTW lf, LONG weight, RECT* box) {
  lf.lfWeight = weight;
  HFONT font = CreateFontIndirectW(&lf);
  if (!font) return false;
  HGDIOBJ old = SelectObject(dc, font);
  OUTLINETEXTMETRICW otm{};
  otm.otmSize = sizeof otm;
  const bool ok = GetOutlineTextMetricsW(dc, sizeof otm, &otm) != 0;
  SelectObject(dc, old);
  DeleteObject(font);
  if (ok) *box = otm.otmrcFontBox;
  return ok;
}

void DrawFrameLine(HDC dc, const POINT* points, int count, const WatermarkPen& pen) {
  HPEN frame = CreatePen(PS_SOLID, static_cast<int>(pen.frameWidth), pen.color);
  if (!frame) return;
  HGDIOBJ old = SelectObject(dc, frame);
  if (!Polyline(dc, points, count)) Diagnose("frame not drawn");
  SelectObject(dc, old);
  DeleteObject(frame);
}

// Half sizes of the frames: 0.75 of the text height, and 0.75 of its width
// but never narrower than high.
void FrameHalves(const WatermarkPen& pen, LONG* a, LONG* b) {
  *b = static_cast<LONG>(0.75 * pen.tm.tmHeight);
  *a = std::max(static_cast<LONG>(0.75 * pen.extent.cx), *b);
}

// Draws the text with up to ten tries 50 ms apart (a busy spooler can refuse
// a call for a moment); false when every try failed.
bool Udc_TextOutRetry(HDC dc, LONG x, LONG y, LPCWSTR text, int length) {
  for (int i = 0; i < kTextTries; ++i) {
    if (ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr)) return true;
    if (i + 1 < kTextTries) Sleep(kTextRetryMs);
  }
  Diagnose("text dropped after 10 tries");
  return false;
}

// The bold look of a face without a bold variant: the text as a path,
// stroked in the colour and filled white (background watermark) or in the
// colour.
bool Udc_TextOutOutlined(HDC dc, LONG x, LONG y, const WatermarkPen& pen) {
  if (!BeginPath(dc)) return false;
  ExtTextOutW(dc, x, y, 0, nullptr, pen.w.szWmkStr, static_cast<UINT>(pen.length), nullptr);
  if (!EndPath(dc)) return false;
  LOGBRUSH stroke{BS_SOLID, pen.color, 0};
  const DWORD width =
      static_cast<DWORD>(std::max<LONG>(1, (pen.tm.tmHeight - pen.tm.tmDescent) * 2 / 100));
  HPEN outline = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER, width, &stroke, 0, nullptr);
  HBRUSH fill = CreateSolidBrush(pen.w.bBkGrnd ? RGB(255, 255, 255) : pen.color);
  HGDIOBJ oldPen = outline ? SelectObject(dc, outline) : nullptr;
  HGDIOBJ oldBrush = fill ? SelectObject(dc, fill) : nullptr;
  const int oldMode = SetPolyFillMode(dc, WINDING);
  const bool drawn = StrokeAndFillPath(dc) != 0;
  SetPolyFillMode(dc, oldMode);
  if (oldBrush) SelectObject(dc, oldBrush);
  if (oldPen) SelectObject(dc, oldPen);
  if (fill) DeleteObject(fill);
  if (outline) DeleteObject(outline);
  if (!drawn) Diagnose("outlined text dropped");
  return drawn;
}

void Udc_DrawWatermarkEllipse(HDC dc, LONG x, LONG y, const WatermarkPen& pen) {
  LONG a, b;
  FrameHalves(pen, &a, &b);
  POINT points[361];
  for (int d = 0; d <= 360; ++d) {
    const LONG px = x + static_cast<LONG>(int64_t{a} * Wm_CosTenThousandths(d) / 10000);
    const LONG py = y + static_cast<LONG>(int64_t{b} * Wm_SinTenThousandths(d) / 10000);
    Wm_RotatePoint(x, y, pen.w.nAngle, px, py, &points[d].x, &points[d].y);
  }
  DrawFrameLine(dc, points, 361, pen);
}

void Udc_DrawWatermarkBox(HDC dc, LONG x, LONG y, const WatermarkPen& pen) {
  LONG a, b;
  FrameHalves(pen, &a, &b);
  const LONG corners[5][2] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}, {-a, -b}};
  POINT points[5];
  for (int i = 0; i < 5; ++i)
    Wm_RotatePoint(x, y, pen.w.nAngle, x + corners[i][0], y + corners[i][1], &points[i].x,
                   &points[i].y);
  DrawFrameLine(dc, points, 5, pen);
}

// One watermark centred at (x, y): its baseline start turned about the
// centre, the glyphs turned by the font's escapement, then its frame.
bool Udc_DrawWatermarkAt(HDC dc, LONG x, LONG y, const WatermarkPen& pen) {
  const LONG baseline = y + pen.tm.tmHeight / 2 - pen.tm.tmDescent;
  LONG sx, sy;
  Wm_RotatePoint(x, y, pen.w.nAngle, x - pen.extent.cx / 2, baseline, &sx, &sy);
  const bool drawn = pen.outlined ? Udc_TextOutOutlined(dc, sx, sy, pen)
                                  : Udc_TextOutRetry(dc, sx, sy, pen.w.szWmkStr, pen.length);
  if (!drawn) return false;
  if (pen.w.wFrame == 2) Udc_DrawWatermarkEllipse(dc, x, y, pen);
  if (pen.w.wFrame == 3) Udc_DrawWatermarkBox(dc, x, y, pen);
  return true;
}

// The watermark repeated over the page in cells that hold one turned stamp
// with a margin of a sixth of an inch each side.
bool Udc_DrawRepeatedWatermark(HDC dc, const OEMDEV* oemdev, LONG width, LONG height,
                               const WatermarkPen& pen) {
  // Halves in whole device units, as the cell grid has always used them.
  const LONG halfFrame = pen.frameWidth / 2;
  const LONG halfWidth = pen.extent.cx / 2, halfHeight = pen.tm.tmHeight / 2;
  double halfW, halfH;
  if (pen.w.wFrame == 2 || pen.w.wFrame == 3) {
    halfW = 0.75 * (pen.extent.cx + halfFrame);
    halfH = 0.75 * (pen.tm.tmHeight + halfFrame);
  } else {
    halfW = halfWidth;
    halfH = halfHeight;
  }
  const LONG a = static_cast<LONG>(std::max(halfW, halfH)), b = static_cast<LONG>(halfH);
  const LONG corners[4][2] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
  LONG minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    LONG rx, ry;
    Wm_RotatePoint(0, 0, pen.w.nAngle, corners[i][0], corners[i][1], &rx, &ry);
    minX = std::min(minX, rx), maxX = std::max(maxX, rx);
    minY = std::min(minY, ry), maxY = std::max(maxY, ry);
  }
  const LONG cellW = (maxX - minX) + 2 * static_cast<LONG>(oemdev->nResoH * 0.167 + 0.5);
  const LONG cellH = (maxY - minY) + 2 * static_cast<LONG>(oemdev->nResoV * 0.167 + 0.5);
  if (cellW <= 0 || cellH <= 0) return false;
  LONG y0 = (height / 2 + cellH - pen.w.ptWmkPos.y * cellH / 100) % cellH;
  if (y0 > 0) y0 -= cellH;
  LONG x0 = (cellW + pen.w.ptWmkPos.x * cellW / 100 + width / 2) % cellW;
  if (x0 > 0) x0 -= cellW;
  for (LONG y = y0; y - cellH / 2 < height; y += cellH) {
    if (y + cellH / 2 <= 0) continue;
    for (LONG x = x0; x - cellW / 2 < width; x += cellW) {
      if (x + cellW / 2 <= 0) continue;
      if (!Udc_DrawWatermarkAt(dc, x, y, pen)) return false;
    }
  }
  return true;
}

}  // namespace

int Udc_DrawWatermarkText(HDC dc, HINSTANCE, const OEMDEV* oemdev, LONG width, LONG height) {
  if (!dc || !oemdev) return 0;
  const int saved = SaveDC(dc);
  if (saved == 0) {
    Diagnose("the DC state cannot be saved");
    return 0;
  }
  if (GetGraphicsMode(dc) == GM_ADVANCED) ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  SetMapMode(dc, MM_TEXT);

  WatermarkPen pen{};
  std::memcpy(&pen.w, &oemdev->WmkInfo, sizeof pen.w);
  pen.w.szWmkStr[128] = 0;
  pen.w.szFontName[31] = 0;
  const int style = pen.w.nStyle;
  LOGFONTW lf{};
  if (!UiKit_FindFontByFace(dc, 0, pen.w.szFontName, style == 2 || style == 4, &lf)) {
    Diagnose("the face is not installed");
    RestoreDC(dc, saved);
    return 0;
  }
  lf.lfHeight = -MulDiv(pen.w.wSize, oemdev->nResoV, 72);
  lf.lfEscapement = lf.lfOrientation = pen.w.nAngle * 10;
  lf.lfWeight = FW_NORMAL;
  if (style == 3 || style == 4) {
    RECT regular{}, bold{};
    const bool measured =
        FontBoxAt(dc, lf, FW_NORMAL, &regular) && FontBoxAt(dc, lf, FW_BOLD, &bold);
    if (measured && !SameBox(regular, bold))
      lf.lfWeight = FW_BOLD;
    else
      pen.outlined = true;
  }
  HFONT font = CreateFontIndirectW(&lf);
  if (!font) {
    Diagnose("the font cannot be made");
    RestoreDC(dc, saved);
    return 0;
  }
  HGDIOBJ oldFont = SelectObject(dc, font);
  pen.color = static_cast<COLORREF>(pen.w.crColor) & 0x00FFFFFF;
  if (oemdev->nColorMode == 1) pen.color = GreyOf(pen.color);
  const COLORREF oldColor = SetTextColor(dc, pen.color);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  GetTextMetricsW(dc, &pen.tm);
  pen.length = lstrlenW(pen.w.szWmkStr);
  GetTextExtentPoint32W(dc, pen.w.szWmkStr, pen.length, &pen.extent);
  pen.frameWidth = static_cast<LONG>(oemdev->nResoH * 0.00167 * pen.w.wSize + 0.5);

  bool drawn;
  if (!pen.w.bMultiStamp) {
    const LONG x = width / 2 + pen.w.ptWmkPos.x * (width / 2) / 100;
    const LONG y = height / 2 - pen.w.ptWmkPos.y * (height / 2) / 100;
    drawn = Udc_DrawWatermarkAt(dc, x, y, pen);
  } else {
    drawn = Udc_DrawRepeatedWatermark(dc, oemdev, width, height, pen);
  }
  if (drawn) {
    // A blank in the colour the page had, so that the page's own text
    // state is what the next drawing starts from.
    SetTextColor(dc, oldColor);
    ExtTextOutW(dc, 0, 0, 0, nullptr, u" ", 1, nullptr);
  }
  SetTextColor(dc, oldColor);
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  RestoreDC(dc, saved);
  return drawn ? 1 : 0;
}

int Udc_FindWatermarkDef(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName, HANDLE printer,
                         OEMDEV* oemdev, Tab_WatermarkRecord* found) {
  if (!oemdev || !found) return 0;
  std::memset(found, 0, sizeof *found);
  Tab_WatermarkRecord* shared = nullptr;
  Tab_WatermarkRecord* user = nullptr;
  Tab_WatermarkOrder* order = nullptr;
  const DWORD sharedCount = Wmk_ReadSharedWatermarks(printer, &shared);
  const DWORD userCount = Wmk_ReadUserWatermarks(maker, printerName, driverName, &user);
  const DWORD orderCount = Wmk_BuildWatermarkOrder(maker, printerName, driverName, shared,
                                                   sharedCount, user, userCount, &order);
  WORD position;
  std::memcpy(&position, &oemdev->wWmkListPos, sizeof position);
  if (position >= orderCount) {
    position = 0;
    std::memcpy(&oemdev->wWmkListPos, &position, sizeof position);
  }
  const Tab_WatermarkRecord* named =
      orderCount ? Wmk_FindOrdered(&order[position], shared, sharedCount, user, userCount)
                 : nullptr;
  if (named) std::memcpy(found, named, sizeof *found);
  GlobalFree(order);
  GlobalFree(user);
  GlobalFree(shared);
  return named ? 1 : 0;
}
