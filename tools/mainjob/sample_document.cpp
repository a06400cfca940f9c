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
            BYTE charSet = ANSI_CHARSET, bool italic = false) {
    LOGFONTW font{};
    font.lfHeight = -static_cast<LONG>(points * static_cast<LONG>(caps.ulLogPixelsY) / 72);
    font.lfWeight = weight;
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    font.lfItalic = italic ? 1 : 0;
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
  void Pen(COLORREF color, LONG width, ULONG style = GDI_PEN_SOLID, ULONG endCap = ENDCAP_ROUND,
           ULONG join = JOIN_ROUND) {
    Gdi_Pen pen{style, color, width, endCap, join};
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
  // An open line through the points, stroked.
  void Polyline(const std::vector<POINTL>& points) {
    Gdi_BeginPath(dc);
    Gdi_MoveTo(dc, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) Gdi_LineTo(dc, points[i].x, points[i].y);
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
  // A closed figure through the points, filled with the brush.
  void Polygon(const std::vector<POINTL>& points) {
    Gdi_BeginPath(dc);
    Gdi_MoveTo(dc, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) Gdi_LineTo(dc, points[i].x, points[i].y);
    Gdi_CloseFigure(dc);
    Gdi_EndPath(dc);
    Count(Gdi_FillPath(dc));
  }
  // A circle of four Bezier arcs, filled and outlined.
  void Circle(LONG cx, LONG cy, LONG r) {
    const LONG k = static_cast<LONG>(r * 0.5523);
    const POINTL arcs[12] = {{cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r},     {cx - k, cy + r},
                             {cx - r, cy + k}, {cx - r, cy},     {cx - r, cy - k}, {cx - k, cy - r},
                             {cx, cy - r},     {cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy}};
    Gdi_BeginPath(dc);
    Gdi_MoveTo(dc, cx + r, cy);
    Gdi_PolyBezierTo(dc, arcs, 12);
    Gdi_CloseFigure(dc);
    Gdi_EndPath(dc);
    Count(Gdi_StrokeAndFillPath(dc));
  }
  void Clip(const RECTL* rect) { Gdi_SetClipRects(dc, rect, rect ? 1 : 0); }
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
  // The face's own italic, and a face with neither bold nor italic, both
  // simulated.
  p.Font(u"DejaVu Serif", 12, 400, 0, ANSI_CHARSET, true);
  p.Text(p.Mm10(250), p.Mm10(1060), u"Figures are unaudited and may change.");
  p.Font(u"IPAGothic", 14, 700, 0, SHIFTJIS_CHARSET, true);
  p.Text(p.Mm10(250), p.Mm10(1150), u"\u592A\u5B57\u3068\u659C\u4F53\uFF1A\u901F\u5831\u5024",
         RGB(0, 70, 140));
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

void ShapesPage(Page& p) {
  p.Font(u"DejaVu Sans", 16, 700);
  p.Text(p.Mm10(250), p.Mm10(300), u"Lines and shapes");
  p.Font(u"DejaVu Sans", 9);
  const COLORREF ink = RGB(20, 40, 90);
  // Widths from a hairline to two millimetres.
  const LONG widths[] = {1, 3, 5, 10, 20};
  for (int i = 0; i < 5; ++i) {
    const LONG y = p.Mm10(450 + i * 70);
    p.Pen(ink, i == 0 ? 1 : p.Mm10(widths[i]), GDI_PEN_SOLID, ENDCAP_BUTT);
    p.StrokedLine(p.Mm10(250), y, p.Mm10(900), y);
  }
  // Ends: butt, square and round, over a hairline that marks where the
  // line's points are.
  const ULONG caps[] = {ENDCAP_BUTT, ENDCAP_SQUARE, ENDCAP_ROUND};
  const char16_t* capNames[] = {u"butt", u"square", u"round"};
  for (int i = 0; i < 3; ++i) {
    const LONG y = p.Mm10(470 + i * 120);
    p.Pen(RGB(40, 150, 60), p.Mm10(60), GDI_PEN_SOLID, caps[i]);
    p.StrokedLine(p.Mm10(1150), y, p.Mm10(1600), y);
    p.Pen(RGB(0, 0, 0), 1);
    p.Line(p.Mm10(1150), y, p.Mm10(1600), y);
    p.Text(p.Mm10(1700), y + p.Mm10(15), capNames[i]);
  }
  // Corners: miter, bevel and round.
  const ULONG joins[] = {JOIN_MITER, JOIN_BEVEL, JOIN_ROUND};
  const char16_t* joinNames[] = {u"miter", u"bevel", u"round"};
  for (int i = 0; i < 3; ++i) {
    const LONG x = p.Mm10(250 + i * 550), y = p.Mm10(950);
    p.Pen(RGB(200, 40, 40), p.Mm10(40), GDI_PEN_SOLID, ENDCAP_BUTT, joins[i]);
    p.Polyline({{x, y + p.Mm10(250)},
                {x + p.Mm10(120), y},
                {x + p.Mm10(240), y + p.Mm10(250)},
                {x + p.Mm10(400), y + p.Mm10(100)}});
    p.Text(x, y + p.Mm10(350), joinNames[i]);
  }
  // Dashes and dots, and a Bezier curve.
  p.Pen(RGB(40, 80, 200), p.Mm10(8), GDI_PEN_DASH, ENDCAP_BUTT);
  p.StrokedLine(p.Mm10(250), p.Mm10(1450), p.Mm10(1850), p.Mm10(1450));
  p.Pen(RGB(40, 80, 200), p.Mm10(8), GDI_PEN_DOT, ENDCAP_BUTT);
  p.StrokedLine(p.Mm10(250), p.Mm10(1530), p.Mm10(1850), p.Mm10(1530));
  p.Pen(RGB(150, 30, 120), p.Mm10(10));
  const POINTL wave[3] = {
      {p.Mm10(700), p.Mm10(1500)}, {p.Mm10(1300), p.Mm10(1800)}, {p.Mm10(1850), p.Mm10(1620)}};
  p.Curve(p.Mm10(250), p.Mm10(1680), wave);
  // Stars filled by the two fill rules: the centre stays empty with the
  // alternate rule, filled with the winding one.
  auto star = [&](LONG cx, LONG cy, LONG r) {
    std::vector<POINTL> points;
    for (int k = 0; k < 5; ++k) {
      const double a = -M_PI / 2 + k * 4 * M_PI / 5;
      points.push_back(
          {cx + static_cast<LONG>(r * std::cos(a)), cy + static_cast<LONG>(r * std::sin(a))});
    }
    return points;
  };
  p.Brush(RGB(230, 170, 20));
  Gdi_SetPolyFillMode(p.dc, ALTERNATE);
  p.Polygon(star(p.Mm10(450), p.Mm10(2050), p.Mm10(200)));
  Gdi_SetPolyFillMode(p.dc, WINDING);
  p.Polygon(star(p.Mm10(950), p.Mm10(2050), p.Mm10(200)));
  Gdi_SetPolyFillMode(p.dc, ALTERNATE);
  // Hatched shapes: the six hatches, each a filled triangle.
  for (ULONG h = 0; h < 6; ++h) {
    const LONG x = p.Mm10(1250 + static_cast<LONG>(h % 3) * 210);
    const LONG y = p.Mm10(1880 + static_cast<LONG>(h / 3) * 210);
    p.Brush(RGB(0, 70, 140), GDI_BRUSH_HATCHED, h);
    p.Polygon({{x, y + p.Mm10(180)}, {x + p.Mm10(90), y}, {x + p.Mm10(180), y + p.Mm10(180)}});
  }
  // Clipping: circles and a line of text cut by a rectangle.
  const RECTL window{p.Mm10(250), p.Mm10(2400), p.Mm10(1100), p.Mm10(2750)};
  p.Clip(&window);
  p.Pen(RGB(0, 0, 0), p.Mm10(4));
  p.Brush(RGB(120, 190, 230));
  p.Circle(p.Mm10(350), p.Mm10(2450), p.Mm10(200));
  p.Brush(RGB(240, 150, 150));
  p.Circle(p.Mm10(1000), p.Mm10(2700), p.Mm10(250));
  p.Font(u"DejaVu Sans", 28, 700);
  p.Text(p.Mm10(500), p.Mm10(2650), u"Clipped text");
  p.Clip(nullptr);
  // Gradients: top to bottom, and a triangle of three colours.
  TRIVERTEX band[2] = {{p.Mm10(1250), p.Mm10(2400), 0xFF00, 0xFF00, 0x4000, 0},
                       {p.Mm10(1450), p.Mm10(2750), 0x2000, 0x6000, 0xC000, 0}};
  GRADIENT_RECT rect{0, 1};
  p.Count(Gdi_GradientFill(p.dc, band, 2, &rect, 1, GRADIENT_FILL_RECT_V));
  TRIVERTEX corners[3] = {{p.Mm10(1500), p.Mm10(2750), 0xFF00, 0x2000, 0x2000, 0},
                          {p.Mm10(1675), p.Mm10(2400), 0x2000, 0xC000, 0x2000, 0},
                          {p.Mm10(1850), p.Mm10(2750), 0x2000, 0x2000, 0xFF00, 0}};
  GRADIENT_TRIANGLE triangle{0, 1, 2};
  p.Count(Gdi_GradientFill(p.dc, corners, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE));
}

// Landscape: the photograph beside a bitmap with a palette.
void PicturesPage(Page& p) {
  p.Font(u"DejaVu Sans", 16, 700);
  p.Text(p.Mm10(250), p.Mm10(300), u"Site visit");
  LONG stride = 0;
  const LONG width = SAMPLE_PHOTO_WIDTH, height = SAMPLE_PHOTO_HEIGHT;
  std::vector<uint8_t> bits = Sample_Landscape(width, height, &stride);
  // A bottom-up DIB, as an application holds a photograph: its top row is
  // the last one in memory.
  Gdi_Image image{
      BMF_24BPP, width, height, -stride, bits.data() + static_cast<size_t>(height - 1) * stride,
      nullptr,   0};
  RECTL target{p.Mm10(250), p.Mm10(450), p.Mm10(1850), p.Mm10(450 + 1000)};
  p.Count(Gdi_StretchBlt(p.dc, &target, &image, nullptr, 4 /* HALFTONE */));
  p.Font(u"DejaVu Sans", 10);
  p.Text(p.Mm10(250), p.Mm10(1550), u"The new plant seen from the lake, early morning.");
  std::vector<COLORREF> palette;
  std::vector<uint8_t> tiles = Sample_Tiles(&stride, &palette);
  Gdi_Image map{BMF_4BPP,
                SAMPLE_TILES_WIDTH,
                SAMPLE_TILES_HEIGHT,
                stride,
                tiles.data(),
                palette.data(),
                static_cast<ULONG>(palette.size())};
  RECTL place{p.Mm10(2000), p.Mm10(450), p.Mm10(2000 + 720), p.Mm10(450 + 480)};
  p.Count(Gdi_StretchBlt(p.dc, &place, &map, nullptr, 3 /* COLORONCOLOR */));
  p.Text(p.Mm10(2000), p.Mm10(1030), u"Site plan, sixteen colours.");
}

void (*const kPages[SAMPLE_PAGES])(Page&) = {TitlePage, ChartPage, ShapesPage, PicturesPage};

}  // namespace

bool Sample_PageIsLandscape(int page) {
  return page == 3;
}

bool Sample_DrawDocument(Sample_Device* device, Sample_Result* result) {
  return Sample_DrawPages(device, 0, SAMPLE_PAGES - 1, result);
}

bool Sample_DrawPages(Sample_Device* device, int first, int last, Sample_Result* result) {
  if (first < 0) first = 0;
  if (last > SAMPLE_PAGES - 1) last = SAMPLE_PAGES - 1;
  for (int i = first; i <= last; ++i) {
    HDC dc = device->BeginPage(Sample_PageIsLandscape(i));
    if (dc == nullptr) return false;
    Page page{dc, result};
    Gdi_GetDeviceInfo(dc, &page.caps, nullptr);
    if (page.caps.ulLogPixelsX == 0) page.caps.ulLogPixelsX = page.caps.ulLogPixelsY = 600;
    kPages[i](page);
    if (!device->EndPage()) return false;
    ++result->pages;
  }
  return true;
}

namespace {

// A colour channel cut to 0..255 (the values are never NaN).
uint8_t Channel(double value) {
  return static_cast<uint8_t>(value < 0 ? 0.0 : value > 255 ? 255.0 : value);
}

}  // namespace

// A photograph stand-in: sky, sun, hills and a lake, the same scene at any
// size. Rows bottom first, as a DIB stores them.
std::vector<uint8_t> Sample_Landscape(LONG width, LONG height, LONG* stride) {
  *stride = (width * 3 + 3) & ~3;
  std::vector<uint8_t> bits(static_cast<size_t>(*stride) * height);
  // What depends on the column alone, worked out once per column.
  std::vector<double> hills(static_cast<size_t>(width)), fields(static_cast<size_t>(width));
  for (LONG x = 0; x < width; ++x) {
    const double u = (x + 0.5) / width;
    hills[x] = 0.55 + 0.08 * std::sin(u * 9.0) + 0.05 * std::sin(u * 23.0);
    fields[x] = 60 + 40 * std::sin(u * 40.0);
  }
  for (LONG y = 0; y < height; ++y) {
    const double v = (y + 0.5) / height;
    // The sun's disc lies within 0.08 of its centre's row.
    const bool sunRow = std::fabs(v - 0.25) < 0.08;
    uint8_t* row = bits.data() + static_cast<size_t>(height - 1 - y) * *stride;
    for (LONG x = 0; x < width; ++x) {
      const double u = (x + 0.5) / width;
      double r = 90 + 100 * v, g = 150 + 60 * v, b = 235 - 40 * v;  // sky
      // The distance is never below either offset: columns farther than
      // the radius from the centre skip it.
      if (sunRow && std::fabs(u - 0.75) < 0.08 && std::hypot(u - 0.75, v - 0.25) < 0.08)
        r = 255, g = 225, b = 120;
      if (v > hills[x]) r = fields[x], g = 120 + 50 * v, b = 50;
      if (v > 0.8)
        r = 40 + 30 * std::sin(u * 96.0 + v * 40.0), g = 90 + 40 * v, b = 160 + 30 * u;  // lake
      uint8_t* pixel = row + x * 3;
      pixel[0] = Channel(b);
      pixel[1] = Channel(g);
      pixel[2] = Channel(r);
    }
  }
  return bits;
}

// A site plan: sixteen colours in blocks, with paths and a border, so that
// rows repeat (delta rows) and runs are long (run lengths).
std::vector<uint8_t> Sample_Tiles(LONG* stride, std::vector<COLORREF>* palette) {
  *palette = {RGB(255, 255, 255), RGB(0, 0, 0),       RGB(200, 40, 40),   RGB(40, 150, 60),
              RGB(40, 80, 200),   RGB(230, 170, 20),  RGB(120, 190, 230), RGB(150, 30, 120),
              RGB(90, 90, 90),    RGB(170, 170, 170), RGB(240, 150, 150), RGB(150, 220, 150),
              RGB(0, 70, 140),    RGB(250, 230, 120), RGB(110, 70, 40),   RGB(30, 120, 120)};
  const LONG width = SAMPLE_TILES_WIDTH, height = SAMPLE_TILES_HEIGHT;
  *stride = ((width * 4 + 31) / 32) * 4;
  std::vector<uint8_t> bits(static_cast<size_t>(*stride) * height);
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x < width; ++x) {
      uint8_t c = static_cast<uint8_t>(2 + ((x / 16) + (y / 16) * 6) % 14);  // blocks
      if (x % 16 == 0 || y % 16 == 0) c = 9;                                 // paths
      if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) c = 1;        // border
      uint8_t& byte = bits[static_cast<size_t>(y) * *stride + x / 2];
      byte = x % 2 ? static_cast<uint8_t>((byte & 0xF0) | c) : static_cast<uint8_t>(c << 4);
    }
  }
  return bits;
}
