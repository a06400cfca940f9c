/*
 * Draws a watermark on a small picture of the page inside a dialog control. A stamp record,
 * counted in the page state, carries text, font, colour and paper size; it is filled by
 * Wm_LoadFromWatermark or the single setters, and Wm_SetPaperExtent must have run before painting.
 * Wm_PaintPreview builds the picture in a memory bitmap, maps page points onto the drawn paper and
 * lets Wm_DrawPreviewText place one stamp or a grid of them. Angle, frame, size and position are
 * taken from the settings at that point, so the record and the settings have to describe the same
 * watermark.
 */
#include "uiproc/framework/watermark_preview.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/device_config.h"
#include "common/watermark_geometry.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/preview_drawing.h"

namespace {

constexpr BYTE kOutPrecision = 7;
constexpr LONG kPageInset = 10;  // points kept clear at every edge
constexpr LONG kTileGap = 20;    // points between repeated stamps

// Travels through the enumeration's lParam; font is valid just when found is set.
struct FaceQuery {
  const WCHAR* face;
  bool found;
  LOGFONTW font;
};

// Compares character by character, so case counts. Returning 1 continues the enumeration, 0 ends
// it at the first match.
int CALLBACK ExactFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM lParam) {
  auto* query = reinterpret_cast<FaceQuery*>(lParam);
  for (int i = 0; i < LF_FACESIZE; ++i) {
    if (font->lfFaceName[i] != query->face[i]) return 1;
    if (query->face[i] == 0) break;
  }
  query->font = *font;
  query->found = true;
  return 0;
}

// Copies at most room - 1 characters and fills the rest with zeros, so the result is terminated
// and keeps no old text; a null source gives an empty text.
void CopyText(WCHAR* to, size_t room, const WCHAR* from) {
  size_t i = 0;
  for (; from && i + 1 < room && from[i] != 0; ++i) to[i] = from[i];
  for (; i < room; ++i) to[i] = 0;
}

// The preview shows colour only when the model prints it and the job is in
// colour.
bool MonochromePreview(const OEMDEV* settings) {
  // Without a loaded configuration the model counts as one that prints no colour, and the preview
  // is grey.
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const bool modelColour = config && config->WatermarkColor == 1;
  return !modelColour || (settings && settings->nColorMode == 1);
}

// Halves each channel and adds 125, so black becomes 125 and 255 becomes 127 + 125 = 252: the
// result cannot overflow a byte.
COLORREF Lightened(COLORREF color) {
  auto fade = [](BYTE c) { return static_cast<BYTE>(c * 5 / 10 + 125); };
  return RGB(fade(GetRValue(color)), fade(GetGValue(color)), fade(GetBValue(color)));
}

// The colour the text is drawn in: faded for a background watermark, grey
// on a monochrome preview.
COLORREF PreviewColor(COLORREF color, const OEMDEV* settings) {
  if (settings && settings->WmkInfo.bBkGrnd) color = Lightened(color);
  if (MonochromePreview(settings)) {
    // The weights add up to 100, which keeps the grey within 0 to 255; pure red gives 255 * 30 /
    // 100 = 76. Fading comes first, so a background watermark is pale in grey too.
    const int grey = (GetBValue(color) * 11 + GetGValue(color) * 59 + GetRValue(color) * 30) / 100;
    color = RGB(grey, grey, grey);
  }
  return color;
}

void DrawPolyline(HDC dc, const POINT* points, int count, COLORREF color, LONG penWidth) {
  const int saved = SaveDC(dc);
  HPEN pen = CreatePen(PS_SOLID, std::abs(static_cast<int>(penWidth)), color);
  if (pen) {
    SelectObject(dc, pen);
    Polyline(dc, points, count);
  }
  // Restoring the DC takes the pen out of it, which has to happen before the pen is deleted.
  RestoreDC(dc, saved);
  if (pen) DeleteObject(pen);
}

// Fits the paper into the client area: 80 per cent of the side that matches
// the paper's longer side, centred.
RECT FitPaper(const RECT& client, LONG paperWidth, LONG paperHeight) {
  const LONG cw = client.right - client.left, ch = client.bottom - client.top;
  const LONG span = paperWidth >= paperHeight ? cw : ch;
  // At least 1, so that a paper extent not yet set does not divide by zero. For a 2100 x 2970
  // paper in a 200 x 200 client area the longer side gets 160 pixels and the width 2100 * 160 /
  // 2970 = 113, starting at (200 - 113) / 2 = 43.
  const LONG longest = std::max<LONG>(1, std::max(paperWidth, paperHeight));
  const LONG fitted = span * 8 / 10;
  const float scale = static_cast<float>(fitted) / static_cast<float>(longest);
  const LONG w = static_cast<LONG>(static_cast<float>(paperWidth) * scale);
  const LONG h = static_cast<LONG>(static_cast<float>(paperHeight) * scale);
  const LONG left = client.left + (cw - w) / 2, top = client.top + (ch - h) / 2;
  return RECT{left, top, left + w, top + h};
}

bool OverlayFormInUse(const OEMDEV* settings) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!config || !settings) return false;
  // The dialog type decides which setting counts: the plain flag for 0 and 1, the switch value 2
  // or 3 for type 2. Other types show no form.
  const int32_t kind = config->Overlay_DlgType;
  if (kind == 0 || kind == 1) return settings->bOverlay != 0;
  if (kind == 2) return settings->nOverlay_Switch_op == 2 || settings->nOverlay_Switch_op == 3;
  return false;
}

// L-shaped marks inside the paper's corners that say a form is laid over.
void DrawFormCorners(HDC dc, const RECT& paper, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  // Each row holds the start, the end of the horizontal arm and the column of the vertical arm.
  // Right and bottom of a RECT lie outside it, hence the - 1. Both arms are 12 pixels long: 5 to
  // 17 across, 8 to 20 down.
  const LONG xs[2][3] = {{paper.left + 5, paper.left + 17, paper.left + 5},
                         {paper.right - 1 - 5, paper.right - 1 - 17, paper.right - 1 - 5}};
  for (int side = 0; side < 2; ++side) {
    for (int edge = 0; edge < 2; ++edge) {
      const LONG inY = edge == 0 ? 8 : -8, farY = edge == 0 ? 20 : -20;
      const LONG y0 = edge == 0 ? paper.top : paper.bottom - 1;
      MoveToEx(dc, xs[side][0], y0 + inY, nullptr);
      LineTo(dc, xs[side][1], y0 + inY);
      MoveToEx(dc, xs[side][2], y0 + inY, nullptr);
      LineTo(dc, xs[side][2], y0 + farY);
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Copies the picture to an 8-bit display through a palette that holds the
// system's colours, white, the text colour and its faded form exactly.
void CopyThroughPalette(HDC target, const BITMAPINFO* info, const void* bits, LONG width,
                        LONG height, COLORREF color) {
  // LOGPALETTE already contains one entry, so 255 more make the 256.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = 256;
  PALETTEENTRY* entries = palette->palPalEntry;
  // Only 253 system colours are taken; the last three places are for the colours that must not be
  // approximated.
  GetSystemPaletteEntries(target, 0, 253, entries);
  auto set = [&](int i, COLORREF c) {
    entries[i] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
  };
  set(253, RGB(255, 255, 255));
  set(254, color);
  set(255, Lightened(color));
  HPALETTE created = CreatePalette(palette);
  if (!created) return;
  HPALETTE old = SelectPalette(target, created, TRUE);
  RealizePalette(target);
  StretchDIBits(target, 0, 0, width, height, 0, 0, width, height, bits, info, DIB_RGB_COLORS,
                SRCCOPY);
  // The palette has to leave the DC before it can be deleted.
  SelectPalette(target, old, TRUE);
  DeleteObject(created);
}

}  // namespace

// The record comes zeroed from LocalAlloc, and LocalFree is its counterpart.
Wm_StampRecord* Wm_AllocDrawRecord(void) {
  return static_cast<Wm_StampRecord*>(LocalAlloc(LPTR, sizeof(Wm_StampRecord)));
}

// Creates the record on first use and counts the users; each non-null answer needs one
// Wm_ReleaseDrawRecord on the same state.
Wm_StampRecord* Wm_AcquireDrawRecord(Ui_PageState* state) {
  if (!state) return nullptr;
  if (!state->pStampRecord) {
    state->pStampRecord = Wm_AllocDrawRecord();
    state->nStampRecordUses = 0;
    if (!state->pStampRecord) return nullptr;
  }
  ++state->nStampRecordUses;
  return state->pStampRecord;
}

void Wm_ReleaseDrawRecord(Ui_PageState* state) {
  if (!state || !state->pStampRecord) return;
  // The last user frees the record and clears the pointer, so a further release does nothing and a
  // later acquire starts with a fresh one.
  if (state->nStampRecordUses > 1) {
    --state->nStampRecordUses;
    return;
  }
  LocalFree(state->pStampRecord);
  state->pStampRecord = nullptr;
  state->nStampRecordUses = 0;
}

void Wm_SetPaperExtent(Wm_StampRecord* record, BOOL portrait, LONG width, LONG length) {
  if (!record) return;
  const LONG across = portrait ? width : length, down = portrait ? length : width;
  record->rcPaperTenthMm = RECT{0, 0, across, down};
  // 254 tenths of a millimetre are 100 hundredths of an inch, and + 127 rounds to the nearest. A
  // width of 2100 gives 827, then 827 * 72 / 100 = 595 points (cut, not rounded).
  const LONG hx = (across * 100 + 127) / 254, hy = (down * 100 + 127) / 254;
  record->rcPaperHundInch = RECT{0, 0, hx, hy};
  record->rcPaperPoints = RECT{0, 0, hx * 72 / 100, hy * 72 / 100};
}

// Fills font whenever it is non-null: with the installed font of exactly this face, else with the
// stock dialog font. Callers can therefore set single fields afterwards.
void Wm_FindFontByFace(LPCWSTR face, LOGFONTW* font) {
  if (!font) return;
  FaceQuery query{face ? face : u"", false, {}};
  HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  if (dc) {
    LOGFONTW asked{};
    // With an empty face name this character set makes the enumeration run over all installed
    // families; ExactFace does the choosing.
    asked.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &asked, ExactFace, reinterpret_cast<LPARAM>(&query), 0);
    DeleteDC(dc);
  }
  if (query.found) {
    *font = query.font;
    return;
  }
  LOGFONTW stock{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
  *font = stock;
}

void Wm_SetText(Wm_StampRecord* record, LPCWSTR text) {
  if (record) CopyText(record->szText, WM_STAMP_TEXT_CHARS, text);
}

void Wm_SetTextColor(Wm_StampRecord* record, COLORREF color) {
  if (record) record->crColor = color;
}

void Wm_SetFrameWeight(Wm_StampRecord* record, int32_t code) {
  if (record) record->nFrameWeight = code;
}

void Wm_SetPositionX(Wm_StampRecord* record, int32_t percent) {
  if (record) record->nPositionX = percent;
}

void Wm_SetPositionY(Wm_StampRecord* record, int32_t percent) {
  if (record) record->nPositionY = percent;
}

void Wm_SetFontStyle(Wm_StampRecord* record, int style) {
  // Styles are 1 normal, 2 italic, 3 bold and 4 bold italic; another value leaves the weight and
  // slant already in the font.
  if (!record || style < 1 || style > 4) return;
  record->Font.lfWeight = style >= 3 ? FW_BOLD : FW_NORMAL;
  record->Font.lfItalic = (style == 2 || style == 4) ? 1 : 0;
}

void Wm_LoadFromWatermark(Wm_StampRecord* record, const Tab_WatermarkRecord* watermark) {
  if (!record || !watermark) return;
  alignas(4) Tab_WatermarkRecord w;
  std::memcpy(&w, watermark, sizeof w);  // packed: fields may lie at odd addresses
  // One character longer than the stored text, so a text that fills its field without a NUL is
  // still terminated.
  WCHAR text[WM_STAMP_TEXT_CHARS + 1] = {};
  for (int i = 0; i < WM_STAMP_TEXT_CHARS && w.szWmkStr[i] != 0; ++i) text[i] = w.szWmkStr[i];
  Wm_SetText(record, text);
  WCHAR face[LF_FACESIZE] = {};
  CopyText(face, LF_FACESIZE, w.szFontName);
  // Overwrites the whole font, so the name, style, size and angle must be set after it.
  Wm_FindFontByFace(face, &record->Font);
  record->Font.lfOutPrecision = kOutPrecision;
  // The old bitmap face has no outlines to turn: its TrueType sibling
  // stands in (the name is compared exactly).
  static const WCHAR kCourier[] = u"Courier";
  // The compared size includes the NUL, so "Courier New" does not match here.
  if (std::memcmp(face, kCourier, sizeof kCourier) == 0)
    CopyText(record->Font.lfFaceName, LF_FACESIZE, u"Courier New");
  else
    CopyText(record->Font.lfFaceName, LF_FACESIZE, face);
  Wm_SetFontStyle(record, w.nStyle);
  record->Font.lfHeight = w.wSize;
  record->Font.lfWidth = 0;
  // GDI counts angles in tenths of a degree: 45 becomes 450. Escapement and orientation are kept
  // equal, as the default graphics mode expects.
  record->Font.lfEscapement = w.nAngle * 10;
  record->Font.lfOrientation = w.nAngle * 10;
  record->crColor = static_cast<COLORREF>(w.crColor);
  record->nPositionX = w.ptWmkPos.x;
  record->nPositionY = w.ptWmkPos.y;
  record->nFrameWeight = w.wFrame;
}

void Wm_DrawCircleFrame(HDC dc, POINT centre, LONG halfWidth, LONG halfHeight, int angle,
                        COLORREF color, LONG, LONG penWidth) {
  const LONG ry = static_cast<LONG>(halfHeight * 0.65);
  // Not less than the vertical radius, so the unrotated ellipse is never taller than wide.
  const LONG rx = std::max(static_cast<LONG>(halfWidth * 0.65), ry);
  POINT points[361];
  // One point per degree; the first and last both use 360, which closes the line.
  for (int m = 180; m <= 540; ++m) {
    const int t = m % 360 + 180;
    const LONG x = static_cast<LONG>(static_cast<int64_t>(rx) * Wm_CosTenThousandths(t) / 10000);
    const LONG y = static_cast<LONG>(static_cast<int64_t>(ry) * Wm_SinTenThousandths(t) / 10000);
    LONG ox, oy;
    Wm_RotatePoint(0, 0, angle, x, y, &ox, &oy);
    points[m - 180] = POINT{centre.x + ox, centre.y + oy};
  }
  DrawPolyline(dc, points, 361, color, penWidth);
}

void Wm_DrawBoxFrame(HDC dc, POINT centre, LONG halfWidth, LONG halfHeight, int angle,
                     COLORREF color, LONG, LONG penWidth) {
  const LONG d = static_cast<LONG>(halfHeight * 0.65);
  const LONG g = std::max(static_cast<LONG>(halfWidth * 0.65), d);
  // The first corner comes again at the end because Polyline does not close a figure.
  const LONG corners[5][2] = {{-g, d}, {g, d}, {g, -d}, {-g, -d}, {-g, d}};
  POINT points[5];
  for (int i = 0; i < 5; ++i) {
    LONG ox, oy;
    Wm_RotatePoint(0, 0, angle, corners[i][0], corners[i][1], &ox, &oy);
    points[i] = POINT{centre.x + ox, centre.y + oy};
  }
  DrawPolyline(dc, points, 5, color, penWidth);
}

BOOL Wm_DrawRotatedText(HDC dc, LONG x, LONG y, LONG textHeight, COLORREF color, LPCWSTR text,
                        int angle, int frameKind, LONG size, LONG textExtent, LONG penWidth) {
  LONG sx, sy;
  // x and y are the text's centre, while ExtTextOutW wants its top left corner; that corner is
  // turned about the centre by the same angle as the glyphs.
  Wm_RotatePoint(x, y, angle, x - textExtent / 2, y - textHeight / 2, &sx, &sy);
  const UINT length = static_cast<UINT>(lstrlenW(text));
  if (!ExtTextOutW(dc, sx, sy, 0, nullptr, text, length, nullptr)) return FALSE;
  const POINT centre{x, y};
  // The frame functions scale these extents by 0.65. For text 100 wide at size 40 that is (100 +
  // 10) * 0.65 = 71 on each side of the centre, against 50 for the text itself.
  if (frameKind == WM_FRAME_CIRCLE)
    Wm_DrawCircleFrame(dc, centre, textExtent + size / 4, textHeight + size / 6, angle, color, size,
                       penWidth);
  else if (frameKind == WM_FRAME_BOX)
    Wm_DrawBoxFrame(dc, centre, textExtent + size / 4, textHeight + size / 4, angle, color, size,
                    penWidth);
  return TRUE;
}

// Answers the number of tiles the page needs, even beyond count, and stores just the first count
// centres. A first call with count 0 therefore gives the array size.
size_t Wm_TileCentres(LONG textExtent, LONG textHeight, LONG size, int angle, int frameKind,
                      int32_t positionX, int32_t positionY, LONG width, LONG height, POINT* centres,
                      size_t count) {
  LONG m, l;
  if (frameKind == WM_FRAME_CIRCLE || frameKind == WM_FRAME_BOX) {
    m = Wm_CircleRadius(textExtent, size, FALSE, TRUE);
    l = Wm_CircleRadius(textHeight, size, FALSE, TRUE);
  } else {
    m = textExtent / 2;
    l = textHeight / 2;
  }
  m = std::max(m, l);
  const LONG corners[4][2] = {{-m, l}, {m, l}, {m, -l}, {-m, -l}};
  LONG px[4], py[4];
  for (int i = 0; i < 4; ++i)
    Wm_RotatePoint(0, 0, angle, corners[i][0], corners[i][1], &px[i], &py[i]);
  // The step is the turned box's extent, taken from its diagonals, plus the gap. Unframed text of
  // 100 x 20 at angle 0 gives 120 and 40. The gap also keeps the step above 0 for empty text, so
  // the modulo below cannot divide by zero.
  const LONG stepX = std::max(std::labs(px[2] - px[0]), std::labs(px[3] - px[1])) + kTileGap;
  const LONG stepY = std::max(std::labs(py[2] - py[0]), std::labs(py[3] - py[1])) + kTileGap;
  LONG rowY = (height / 2 + stepY - positionY * stepY / 100) % stepY;
  if (rowY > 0) rowY -= stepY;
  // Starts the grid at or before the left edge while one column still falls on the page centre at
  // position 0: width 595 and step 120 give 417 % 120 = 57, then -63, and three steps on lies 297.
  // Position 100 shifts by a whole step and looks the same.
  LONG firstX = (positionX * stepX / 100 + stepX + width / 2) % stepX;
  if (firstX > 0) firstX -= stepX;
  size_t tiles = 0;
  // Runs on while a tile's near half can still reach into the page, so the edges get cut stamps
  // rather than blanks.
  for (; rowY - stepY / 2 < height; rowY += stepY)
    for (LONG x = firstX; x - stepX / 2 < width; x += stepX) {
      if (tiles < count) centres[tiles] = POINT{x, rowY};
      ++tiles;
    }
  return tiles;
}

void Wm_DrawPreviewText(const Wm_StampRecord* record, const OEMDEV* settings, HDC dc, LONG width,
                        LONG height) {
  if (!record || !settings || !dc) return;
  LOGFONTW lf = record->Font;
  // A negative height asks GDI for the character height, without the internal leading.
  lf.lfHeight = -std::abs(lf.lfHeight);
  HFONT font = CreateFontIndirectW(&lf);
  if (!font) return;
  HGDIOBJ oldFont = SelectObject(dc, font);
  const COLORREF color = PreviewColor(record->crColor, settings);
  SetTextColor(dc, color);
  SetBkMode(dc, TRANSPARENT);
  SIZE extent{};
  GetTextExtentPoint32W(dc, record->szText, lstrlenW(record->szText), &extent);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // The height is negative here (a character height); the pen takes its size.
  const LONG penWidth = std::abs(lf.lfHeight) / (record->nFrameWeight == WM_FRAME_CIRCLE ? 12 : 16);
  // The glyphs turn by the record's escapement, but their start point and frame by this angle, so
  // the two must agree.
  const Tab_WatermarkRecord& w = settings->WmkInfo;
  const int angle = w.nAngle, frame = w.wFrame;
  if (!w.bMultiStamp) {
    // Positions are per cent of half the page, counted from its centre, with positive y upwards: x
    // = 50 on a width of 595 gives 297 + 148 = 445.
    const LONG x = width / 2 + (width / 2) * w.ptWmkPos.x / 100;
    const LONG y = height / 2 - w.ptWmkPos.y * (height / 2) / 100;
    Wm_DrawRotatedText(dc, x, y, tm.tmHeight, color, record->szText, angle, frame, w.wSize,
                       extent.cx, penWidth);
  } else {
    // The reduced size affects the spacing and the frames; the font keeps its height.
    const LONG size = w.wSize * 43 / 100;
    const size_t n = Wm_TileCentres(extent.cx, tm.tmHeight, size, angle, frame, w.ptWmkPos.x,
                                    w.ptWmkPos.y, width, height, nullptr, 0);
    std::vector<POINT> centres(n);
    // Needs the same arguments as the counting call, or the number of centres would not fit the
    // array.
    Wm_TileCentres(extent.cx, tm.tmHeight, size, angle, frame, w.ptWmkPos.x, w.ptWmkPos.y, width,
                   height, centres.data(), n);
    for (const POINT& c : centres)
      if (!Wm_DrawRotatedText(dc, c.x, c.y, tm.tmHeight, color, record->szText, angle, frame, size,
                              extent.cx, penWidth))
        break;
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

void Wm_PaintPreview(Wm_StampRecord* record, HWND dialog, int controlId, const OEMDEV* settings,
                     const void*) {
  if (!record) return;
  HWND control = GetDlgItem(dialog, controlId);
  if (!control) return;
  RECT client{};
  GetClientRect(control, &client);
  const LONG cw = client.right - client.left, ch = client.bottom - client.top;
  if (cw <= 0 || ch <= 0) return;
  // Uses just the proportions of the paper; the result is in the control's client pixels.
  const RECT paper = FitPaper(client, record->rcPaperTenthMm.right, record->rcPaperTenthMm.bottom);
  record->rcDrawnPaper = paper;

  HDC target = GetDC(control);
  if (!target) return;
  HDC memory = CreateCompatibleDC(target);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = cw;
  info.bmiHeader.biHeight = ch;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP picture =
      memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (!picture) {
    if (memory) DeleteDC(memory);
    ReleaseDC(control, target);
    return;
  }
  HGDIOBJ oldBitmap = SelectObject(memory, picture);
  FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Prv_DrawSunkenFrame(memory, &client);

  const int saved = SaveDC(memory);
  // Changing the mode alone keeps the 1:1 extents, so the paper and the form marks are still drawn
  // in pixels.
  SetMapMode(memory, MM_ANISOTROPIC);
  HGDIOBJ oldPen = SelectObject(memory, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(memory, GetStockObject(WHITE_BRUSH));
  Rectangle(memory, paper.left, paper.top, paper.right, paper.bottom);
  SelectObject(memory, oldBrush);
  SelectObject(memory, oldPen);
  if (OverlayFormInUse(settings))
    DrawFormCorners(memory, paper, MonochromePreview(settings) ? RGB(128, 128, 128) : RGB(0, 0, 0));

  const LONG pageW = record->rcPaperPoints.right, pageH = record->rcPaperPoints.bottom;
  // From here one unit is a point of the page, stretched onto the drawn paper. The clip rectangle
  // must follow, because it is given in these units.
  SetWindowExtEx(memory, pageW, pageH, nullptr);
  SetViewportExtEx(memory, paper.right - paper.left, paper.bottom - paper.top, nullptr);
  SetViewportOrgEx(memory, paper.left, paper.top, nullptr);
  IntersectClipRect(memory, kPageInset, kPageInset, pageW - kPageInset, pageH - kPageInset);
  Wm_DrawPreviewText(record, settings, memory, pageW, pageH);
  SelectClipRgn(memory, nullptr);
  // Brings back the pixel mapping; BitBlt below would otherwise read its source position in page
  // points.
  RestoreDC(memory, saved);

  if (GetDeviceCaps(target, BITSPIXEL) == 8)
    CopyThroughPalette(target, &info, bits, cw, ch, record->crColor);
  else
    BitBlt(target, 0, 0, cw, ch, memory, 0, 0, SRCCOPY);
  // The bits belong to the bitmap, so it goes only after the copy, and only once it is out of the
  // DC.
  SelectObject(memory, oldBitmap);
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(control, target);
}
