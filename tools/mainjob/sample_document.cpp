#include "tools/mainjob/sample_document.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_gdi.h"
#include "platform/win_gdi_types.h"

namespace {

struct Page {
  HDC dc;
  Sample_Result* result;
  GDIINFO caps{};

  void Count(BOOL ok) {
    ++result->calls;
    if (!ok) ++result->refused;
  }
  // A length in tenths of a millimetre, in device pixels.
  LONG Mm10(LONG tenths) const {
    return static_cast<LONG>(static_cast<int64_t>(tenths) * caps.ulLogPixelsX / 254);
  }

  // escapement: counter-clockwise, in tenths of a degree.
  void Font(const char16_t* face, LONG points, LONG weight = 400, LONG escapement = 0,
            BYTE charSet = ANSI_CHARSET) {
    LOGFONTW font{};
    font.lfHeight = -static_cast<LONG>(points * static_cast<LONG>(caps.ulLogPixelsY) / 72);
    font.lfWeight = weight;
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    font.lfCharSet = charSet;
    font.lfOutPrecision = 7;  // TrueType faces first
    std::u16string name = face;
    for (size_t i = 0; i < name.size() && i + 1 < LF_FACESIZE; ++i) font.lfFaceName[i] = name[i];
    Count(Gdi_SelectFont(dc, &font));
  }
  void Text(LONG x, LONG y, const std::u16string& text, COLORREF color = RGB(0, 0, 0)) {
    Gdi_SetTextColor(dc, color);
    Count(Gdi_TextOut(dc, x, y, text.c_str(), static_cast<ULONG>(text.size())));
  }
  void Brush(COLORREF color, ULONG style = GDI_BRUSH_SOLID, ULONG hatch = 0) {
    Gdi_Brush brush{};
    brush.style = style;
    brush.color = color;
    brush.hatch = hatch;
    brush.background = RGB(255, 255, 255);
    Gdi_SetBrush(dc, &brush);
  }
  void Pen(COLORREF color, LONG width, ULONG style = GDI_PEN_SOLID) {
    Gdi_Pen pen{style, color, width};
    Gdi_SetPen(dc, &pen);
  }
  void Fill(LONG left, LONG top, LONG right, LONG bottom) {
    RECTL rect{left, top, right, bottom};
    Count(Gdi_FillRect(dc, &rect));
  }
  void Line(LONG x1, LONG y1, LONG x2, LONG y2) {
    Gdi_MoveTo(dc, x1, y1);
    Count(Gdi_LineTo(dc, x2, y2));
  }
  // A line stroked as a path, so that a styled pen draws it dashed.
  void StrokedLine(LONG x1, LONG y1, LONG x2, LONG y2) {
    Gdi_BeginPath(dc);
    Gdi_MoveTo(dc, x1, y1);
    Gdi_LineTo(dc, x2, y2);
    Gdi_EndPath(dc);
    Count(Gdi_StrokePath(dc));
  }
  // A Bezier curve from (x, y) through the three points, stroked.
  void Curve(LONG x, LONG y, const POINTL (&points)[3]) {
    Gdi_BeginPath(dc);
    Gdi_MoveTo(dc, x, y);
    Gdi_PolyBezierTo(dc, points, 3);
    Gdi_EndPath(dc);
    Count(Gdi_StrokePath(dc));
  }
  void Frame(LONG left, LONG top, LONG right, LONG bottom) {
    Gdi_BeginPath(dc);
    Gdi_MoveTo(dc, left, top);
    Gdi_LineTo(dc, right, top);
    Gdi_LineTo(dc, right, bottom);
    Gdi_LineTo(dc, left, bottom);
    Gdi_CloseFigure(dc);
    Gdi_EndPath(dc);
    Count(Gdi_StrokeAndFillPath(dc));
  }
};

void TitlePage(Page& p) {
  p.Font(u"DejaVu Serif", 28, 700);
  p.Text(p.Mm10(250), p.Mm10(400), u"Quarterly Report");
  p.Font(u"DejaVu Sans", 12);
  p.Text(p.Mm10(250), p.Mm10(520), u"Office colour multifunction printer, sample document");
  p.Text(p.Mm10(250), p.Mm10(580), u"Text in a TrueType face, lines, fills and a photograph.");
  p.Pen(RGB(0, 70, 140), 3);
  p.Line(p.Mm10(250), p.Mm10(620), p.Mm10(1850), p.Mm10(620));
  // The document's settings pair the monospaced face with the printer's
  // Courier: these lines print in the resident font.
  p.Font(u"DejaVu Sans Mono", 11);
  p.Text(p.Mm10(250), p.Mm10(720), u"Printed in the printer's resident Courier.");
  p.Font(u"DejaVu Sans Mono", 11, 700);
  p.Text(p.Mm10(250), p.Mm10(780), u"Region   Q1    Q2    Q3    Q4");
  p.Font(u"IPAGothic", 14, 400, 0, SHIFTJIS_CHARSET);
  p.Text(p.Mm10(250), p.Mm10(900),
         u"\u56DB\u534A\u671F\u5831\u544A\u66F8\uFF1A\u58F2\u4E0A\u306F\u524D\u5E74\u6BD4\uFF11"
         u"\uFF12\uFF05\u5897\u3002");
  p.Font(u"DejaVu Serif", 12);
  p.Text(p.Mm10(250), p.Mm10(980), u"The chart's axis title reads upwards.");
  // A stamp turned by 30 degrees.
  p.Font(u"DejaVu Sans", 20, 700, 300);
  p.Text(p.Mm10(1200), p.Mm10(1500), u"SAMPLE", RGB(200, 40, 40));
  p.Brush(RGB(0, 70, 140));
  p.Fill(p.Mm10(250), p.Mm10(2600), p.Mm10(1850), p.Mm10(2640));
}

void ChartPage(Page& p) {
  p.Font(u"DejaVu Sans", 16, 700);
  p.Text(p.Mm10(250), p.Mm10(300), u"Sales by region");
  const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 150, 60), RGB(40, 80, 200),
                              RGB(230, 170, 20)};
  const LONG values[] = {620, 880, 450, 1020};
  const LONG base = p.Mm10(1600);
  // The value axis's title, turned to read upwards.
  p.Font(u"DejaVu Sans", 10, 400, 900);
  p.Text(p.Mm10(260), p.Mm10(1300), u"Units sold (thousands)");
  p.Pen(RGB(0, 0, 0), 2);
  p.Line(p.Mm10(300), base, p.Mm10(1800), base);
  p.Line(p.Mm10(300), base, p.Mm10(300), p.Mm10(450));
  for (int i = 0; i < 4; ++i) {
    const LONG left = p.Mm10(400 + i * 350);
    p.Brush(colours[i]);
    p.Frame(left, base - p.Mm10(values[i]), left + p.Mm10(250), base);
  }
  // The target as a dashed line, the trend as a curve.
  p.Pen(RGB(120, 120, 120), 3, GDI_PEN_DASH);
  p.StrokedLine(p.Mm10(300), base - p.Mm10(800), p.Mm10(1800), base - p.Mm10(800));
  p.Pen(RGB(150, 30, 120), 4);
  const POINTL trend[3] = {{p.Mm10(900), base - p.Mm10(300)},
                           {p.Mm10(1300), base - p.Mm10(1200)},
                           {p.Mm10(1700), base - p.Mm10(1000)}};
  p.Curve(p.Mm10(500), base - p.Mm10(500), trend);
  // A hatched legend box and a gradient band.
  p.Brush(RGB(80, 80, 80), GDI_BRUSH_HATCHED, HS_DIAGCROSS);
  p.Fill(p.Mm10(300), p.Mm10(1750), p.Mm10(700), p.Mm10(1900));
  TRIVERTEX vertices[2] = {{p.Mm10(800), p.Mm10(1750), 0xFF00, 0x2000, 0x2000, 0},
                           {p.Mm10(1800), p.Mm10(1900), 0x2000, 0x2000, 0xFF00, 0}};
  GRADIENT_RECT mesh{0, 1};
  p.Count(Gdi_GradientFill(p.dc, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_H));
  p.Font(u"DejaVu Sans Mono", 10);
  p.Text(p.Mm10(300), p.Mm10(2050), u"North 620  East 880  South 450  West 1020");
}

void PhotoPage(Page& p) {
  p.Font(u"DejaVu Sans", 16, 700);
  p.Text(p.Mm10(250), p.Mm10(300), u"Site visit");
  LONG stride = 0;
  const LONG width = SAMPLE_PHOTO_WIDTH, height = SAMPLE_PHOTO_HEIGHT;
  std::vector<uint8_t> bits = Sample_Landscape(width, height, &stride);
  Gdi_Image image{BMF_24BPP, width, height, stride, bits.data(), nullptr, 0};
  RECTL target{p.Mm10(250), p.Mm10(450), p.Mm10(1850), p.Mm10(450 + 1000)};
  p.Count(Gdi_StretchBlt(p.dc, &target, &image, nullptr, 4 /* HALFTONE */));
  p.Font(u"DejaVu Sans", 10);
  p.Text(p.Mm10(250), p.Mm10(1550), u"The new plant seen from the lake, early morning.");
}

}  // namespace

bool Sample_PrintDocument(HDC dc, HDC application, Sample_Result* result) {
  Page page{dc, result};
  Gdi_GetDeviceInfo(dc, &page.caps, nullptr);
  if (page.caps.ulLogPixelsX == 0) page.caps.ulLogPixelsX = page.caps.ulLogPixelsY = 600;
  void (*pages[])(Page&) = {TitlePage, ChartPage, PhotoPage};
  for (auto draw : pages) {
    if (!(application ? StartPage(application) > 0 : Gdi_StartPage(dc))) return false;
    draw(page);
    if (!(application ? EndPage(application) > 0 : Gdi_SendPage(dc))) return false;
    ++result->pages;
  }
  return true;
}

// A photograph stand-in: sky, sun, hills and a lake.
std::vector<uint8_t> Sample_Landscape(LONG width, LONG height, LONG* stride) {
  *stride = (width * 3 + 3) & ~3;
  std::vector<uint8_t> bits(static_cast<size_t>(*stride) * height);
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
      double r = 90 + 100 * v, g = 150 + 60 * v, b = 235 - 40 * v;  // sky
      const double sun = std::hypot(u - 0.75, v - 0.25);
      if (sun < 0.08) r = 255, g = 225, b = 120;
      const double hill = 0.55 + 0.08 * std::sin(u * 9.0) + 0.05 * std::sin(u * 23.0);
      if (v > hill) r = 60 + 40 * std::sin(u * 40.0), g = 120 + 50 * v, b = 50;
      if (v > 0.8)
        r = 40 + 30 * std::sin(x * 0.3 + y * 0.2), g = 90 + 40 * v, b = 160 + 30 * u;  // lake
      uint8_t* pixel = bits.data() + static_cast<size_t>(y) * *stride + x * 3;
      pixel[0] = static_cast<uint8_t>(std::fmin(std::fmax(b, 0), 255));
      pixel[1] = static_cast<uint8_t>(std::fmin(std::fmax(g, 0), 255));
      pixel[2] = static_cast<uint8_t>(std::fmin(std::fmax(r, 0), 255));
    }
  }
  return bits;
}
