/*
 * Draws the picture of one index tab and its caption with GDI. The fit turns paper lengths into
 * pixels once and stores the eight corners, the slant and the caption height in a geometry struct;
 * the shape and the caption are then drawn from that struct alone. Caption drawing builds one
 * font, splits the text into lines and places each line by its orientation and position settings.
 * The outline is painted before the caption, because caption drawing narrows the clip region to
 * the tab.
 */
#include "uiproc/popups/tab_drawing.h"

#include <algorithm>
#include <cstring>

#include "common/font_lookup.h"
#include "common/page_context.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

// Lengths of the picture at the tab's scale, in tenths of a millimetre.
constexpr float kSlant = 20.0F;    // the slanted end of the tab
constexpr float kMargin = 30.0F;   // sheet left above and below the tab
constexpr float kDepth = 127.0F;   // how far the tab sticks out
// 127 of these 157 belong to the tab, which leaves 30 for the strip.
constexpr float kFigure = 157.0F;  // the tab and the strip of sheet beside it
constexpr float kFirstFactor = 0.9F;
constexpr float kFactorStep = 0.02F;

// Converts a paper length to pixels, given that pitch covers that many pixels, and drops the
// fraction: a slant of 20 at pitch 378 over 319 pixels gives 16. The pitch must not be 0.
int Scaled(float length, int pitch, int pixels) {
  return static_cast<int>((length / static_cast<float>(pitch)) * static_cast<float>(pixels));
}

// Without a context or settings the mode is 0, so the caption keeps its own colour; only mode 1
// turns it grey.
int ColourModeOf(const void* context) {
  const OEMDEV* settings = context ? Ui_GetPrivateDevMode(context) : nullptr;
  return settings ? settings->nColorMode : 0;
}

SHORT Short(long value) {
  return static_cast<SHORT>(value);
}

}  // namespace

COLORREF Pop_CaptionGrey(COLORREF colour) {
  // The weights add up to 100, so white stays 255 and no channel can overflow; pure red gives 7650
  // / 100 = 76.
  const int grey = (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
  return RGB(grey, grey, grey);
}

bool Pop_FitTabShape(const Pop_TabText* caption, const Pop_TabSetting* tabs, int left, int top,
                     int right, int bottom, int paperLength, Pop_TabGeometry* geometry) {
  if (!caption || !tabs || !geometry) return false;
  if (caption->dwSize == 0 || paperLength == 0) return false;
  const int count = tabs->nTabsPerSet;
  if (count < 1) return false;
  const int width = right - left;
  const int height = bottom - top;
  if (width <= 0 || height <= 0) return false;
  const int64_t spaces = 10 * (int64_t{tabs->nTopMargin} + tabs->nBottomMargin + tabs->nGap);
  // The pitch is one tab's share of the paper length. With a length of 2970, five tabs, margins of
  // 10 and 10 and no gap, it is (2970 - 200 - 5 + 1) / 5 = 553. The 64-bit sum cannot overflow,
  // and the limits below make the cast to int exact and the later division valid.
  const int64_t pitch64 = (int64_t{paperLength} - spaces - count + 1) / count;
  if (pitch64 <= 0 || pitch64 > 1000000) return false;
  const int pitch = static_cast<int>(pitch64);
  int fit = std::max(pitch, POP_TAB_FIT_PITCH);
  const auto points = static_cast<uint32_t>(caption->dwSize);
  const int captionTenths = static_cast<int>(points * 254.0 / 72.0 + 0.5);

  // The tab, its slanted ends and the sheet above and below it must fit
  // the picture's height; a pitch raised to the finest scale is fitted at
  // that scale, then drawn at its own length.
  float factor = kFirstFactor;
  int length = 0;
  int slant = 0;
  int margin = 0;
  // Shrinks the factor until tab, slants and margins fit the height. For height 410 and fit 378,
  // 0.80 is still too tall; about 0.78 gives length 319, slant 16 and margin 25, 401 in all.
  while (true) {
    length = static_cast<int>(static_cast<float>(height) * factor);
    slant = Scaled(kSlant, fit, length);
    margin = Scaled(kMargin, fit, length);
    if (length + 2 * (slant + margin) > height) {
      factor -= kFactorStep;
      if (factor <= 0.0F) return false;
      continue;
    }
    if (fit == pitch) break;
    // A shorter tab takes a second pass at its own pitch, with the length reduced in proportion so
    // that the scale stays that of the finest pitch. Pitch 189 turns 319 pixels into about 159,
    // while slant and margin hardly change. The loop therefore always ends with fit equal to
    // pitch.
    fit = pitch;
    factor = static_cast<float>(static_cast<int>(
                 (static_cast<float>(pitch) / static_cast<float>(POP_TAB_FIT_PITCH)) *
                 static_cast<float>(length))) /
             static_cast<float>(height);
  }
  // A very small pitch can round down to no pixels at all: pitch 1 against 319 pixels gives 0.
  if (length <= 0) return false;

  // Every failure has returned by now, so a false result leaves the geometry untouched. A 12-point
  // caption is 42 tenths, or 35 pixels when 319 pixels stand for 378.
  geometry->CaptionHeight = Scaled(static_cast<float>(captionTenths), fit, length);
  geometry->Slant = slant;
  const int depth = Scaled(kDepth, fit, length);
  const int figure = Scaled(kFigure, fit, length);
  // Taken as a difference, so strip and tab add up to the figure exactly despite rounding.
  const int strip = figure - depth;
  // A third of the spare width goes to the left of the figure; the spare height below is halved.
  if ((width - figure) / 3 > 0) left += (width - figure) / 3;
  top += (height - 2 * (slant + margin) - length) / 2;

  const int x0 = left;
  const int y0 = top;
  const int y1 = y0 + length + 2 * (margin + slant);
  const int xs = x0 + strip;
  const int xt = xs + depth;
  const POINT shape[8] = {{x0, y0},
                          {x0, y1},
                          {xs, y1},
                          {xs, y1 - margin},
                          {xt, y1 - margin - slant},
                          {xt, y0 + margin + slant},
                          {xs, y0 + margin},
                          {xs, y0}};
  std::memcpy(geometry->Points, shape, sizeof shape);
  return true;
}

void Pop_TabShapeMetrics(HDC dc, const void* context, const Pop_TabText* caption,
                         const Pop_TabSetting* tabs, const Pop_PerPageRow* row, int left, int top,
                         int right, int bottom, int paperWidth, int paperLength) {
  (void)paperWidth;
  Pop_TabGeometry geometry = {};
  // Returns before any pen or brush exists, so there is nothing to release.
  if (!dc || !Pop_FitTabShape(caption, tabs, left, top, right, bottom, paperLength, &geometry))
    return;
  const POINT* p = geometry.Points;
  HBRUSH fill = CreateSolidBrush(POP_TAB_FILL);
  HPEN outline = CreatePen(PS_SOLID, 1, POP_TAB_OUTLINE);
  HPEN contour = CreatePen(PS_SOLID, 1, kBlack);
  HPEN edges = CreatePen(PS_SOLID, 1, POP_TAB_FILL);
  HGDIOBJ oldBrush = SelectObject(dc, fill);
  HGDIOBJ oldPen = SelectObject(dc, outline);
  Polygon(dc, p, 8);
  SelectObject(dc, contour);
  // Points 2 to 7 trace the right-hand side in black, from the strip's bottom corner round the tab
  // to its top corner.
  Polyline(dc, p + 2, 6);
  // The sheet's own edges vanish into the fill.
  SelectObject(dc, edges);
  Polyline(dc, p, 3);
  // The top edge joins the last point to the first, which are not neighbours in the array, so it
  // needs a line of its own.
  MoveToEx(dc, p[0].x, p[0].y, nullptr);
  LineTo(dc, p[7].x, p[7].y);
  Pop_DrawTabCaption(geometry, dc, context, caption, row);
  // The old pen and brush go back first, because a GDI object must not be deleted while selected.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(edges);
  DeleteObject(contour);
  DeleteObject(outline);
  DeleteObject(fill);
}

void Pop_MakeCaptionFont(LOGFONTW* font, const Pop_TabText* caption, HDC dc, int height) {
  if (!font) return;
  std::memset(font, 0, sizeof *font);
  if (!caption) return;
  WCHAR face[32];
  std::memcpy(face, caption->szFontName, sizeof face);
  face[31] = 0;
  const int32_t style = caption->nStyle;
  const BOOL italic = style == 2 || style == 3;
  // The lookup runs before the fields below are set, so they override it. Fields not set here,
  // such as lfCharSet, keep what the lookup left, or 0 without a DC.
  if (dc) UiKit_FindFontByFace(dc, 0, face, italic, font);
  // A positive lfHeight asks for the cell height, the same distance the caption's lines are set
  // apart.
  font->lfHeight = static_cast<SHORT>(height);
  font->lfWidth = 0;
  // In tenths of a degree: 900 makes the text read upwards, 2700 downwards.
  font->lfEscapement = font->lfOrientation = caption->nOrient == 1 ? 900 : 2700;
  font->lfWeight = (style == 1 || style == 3) ? 700 : 400;
  font->lfItalic = italic ? 1 : 0;
  font->lfUnderline = 0;
  font->lfStrikeOut = 0;
  font->lfOutPrecision = 0;
  font->lfClipPrecision = 0;
  font->lfQuality = 0;
  std::memset(font->lfFaceName, 0, sizeof font->lfFaceName);
  constexpr size_t kFace = sizeof font->lfFaceName / sizeof(WCHAR);
  size_t at = 0;
  if (caption->nOrient == 2) font->lfFaceName[at++] = u'@';
  // The cleared buffer supplies the closing NUL; after an "@" there is room for 30 characters of
  // the face.
  for (size_t i = 0; face[i] && at + 1 < kFace; ++i) font->lfFaceName[at++] = face[i];
}

std::vector<std::u16string> Pop_CaptionLines(const WCHAR* text, size_t capacity) {
  std::vector<std::u16string> lines;
  if (!text) return lines;
  std::u16string line;
  bool open = false;  // a line has begun and is not yet ended
  for (size_t i = 0; i < capacity && text[i]; ++i) {
    const WCHAR c = text[i];
    if (c == u'\r' || c == u'\n') {
      // Empty lines are kept, since they hold their place in the layout: "A", two breaks and "B"
      // give three lines.
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == u'\r' && i + 1 < capacity && text[i + 1] == u'\n') ++i;
      continue;
    }
    if (line.size() < POP_CAPTION_LINE_CHARS) line.push_back(c);
    open = true;
  }
  if (open) lines.push_back(line);
  return lines;
}

void Pop_DrawCaptionLine(COLORREF colour, HDC dc, const LOGFONTW* font, int x, int y,
                         const std::u16string& text, const RECT* clip, UINT alignment,
                         int colourMode) {
  if (!dc || !font) return;
  HFONT made = CreateFontIndirectW(font);
  HGDIOBJ oldFont = made ? SelectObject(dc, made) : nullptr;
  const COLORREF oldBack = SetBkColor(dc, kWhite);
  // Transparent mode leaves the tab's fill visible between the glyphs.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, alignment);
  const COLORREF oldColour = SetTextColor(dc, colourMode == 1 ? Pop_CaptionGrey(colour) : colour);
  ExtTextOutW(dc, x, y, ETO_CLIPPED, clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  SetTextColor(dc, oldColour);
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SetBkColor(dc, oldBack);
  // The font is deselected before it is deleted; if none could be made, the DC's current font
  // draws the text.
  if (oldFont) SelectObject(dc, oldFont);
  if (made) DeleteObject(made);
}

void Pop_DrawTabCaption(const Pop_TabGeometry& geometry, HDC dc, const void* context,
                        const Pop_TabText* caption, const Pop_PerPageRow* row) {
  (void)row;
  if (!dc || !caption) return;
  // The tab's box: from the sheet's edge to the tab's outer edge, along
  // the tab's base.
  const POINT* p = geometry.Points;
  const RECT box = {p[3].x, p[6].y, p[4].x, p[3].y};
  const long middle = (box.top + box.bottom) / 2;

  LOGFONTW font = {};
  const int pitch = geometry.CaptionHeight;
  Pop_MakeCaptionFont(&font, caption, dc, pitch);
  const std::vector<std::u16string> lines =
      Pop_CaptionLines(caption->szText, POP_PER_PAGE_CAPTION_CHARS);
  if (lines.empty()) return;

  const POINT outline[4] = {p[3], p[4], p[5], p[6]};
  // Regions are in device units, so this outline matches the drawn tab when the DC maps logical
  // units one to one to pixels.
  HRGN region = CreatePolygonRgn(outline, 4, ALTERNATE);
  if (region) ExtSelectClipRgn(dc, region, RGN_AND);

  const int count = static_cast<int>(lines.size());
  const int slant = geometry.Slant;
  const long centre = (box.left + box.right) / 2;
  const int across = caption->nPositionH;
  const int along = caption->nPositionV;
  const int colourMode = ColourModeOf(context);
  for (int k = 0; k < count; ++k) {
    long x = 0;
    long y = middle;
    UINT alignment = TA_CENTER;
    if (caption->nOrient == 1) {
      x = across == 0   ? box.left + long{k} * pitch
          : across == 2 ? box.right - long{count - k} * pitch
                        : centre - long{count / 2 - k} * pitch;
      // The slant inset is where the outer edge begins, which keeps text off the slanted ends.
      // Upward text ends at the top, hence the right alignment.
      if (along == 0) alignment = TA_RIGHT, y = box.top + slant;
      if (along == 2) alignment = TA_LEFT, y = box.bottom - slant;
    } else {
      // Downward text has its glyph tops to the right, so x is a line's right side and the first
      // line is the rightmost.
      x = across == 0   ? box.left + long{count - k} * pitch
          : across == 2 ? box.right - long{k} * pitch
                        : centre + long{count / 2 - k} * pitch;
      if (along == 0) alignment = TA_LEFT, y = box.top + slant;
      if (along == 2) alignment = TA_RIGHT, y = box.bottom - slant;
    }
    // Skipped only after counting, so a blank line still takes up one line height.
    if (lines[static_cast<size_t>(k)].empty()) continue;
    Pop_DrawCaptionLine(static_cast<COLORREF>(caption->TextColor), dc, &font, Short(x), Short(y),
                        lines[static_cast<size_t>(k)], &box, alignment, colourMode);
  }
  // Selecting a clip region copies it, so the handle can be deleted while the clip stays in force.
  if (region) DeleteObject(region);
}
