// Fonts and text: metrics from the font files, extents and character
// widths that agree with each other and with the drawn text, glyph indices,
// bitmaps and outlines, font data, enumeration, alignment and escapement.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine_control.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using gdi_test::Canvas;
using gdi_test::GdiTest;
using gdi_test::MakeFont;
using gdi_test::Selected;

TEST_F(GdiTest, text_metrics_come_from_the_font) {
  Canvas c(10, 10);
  Selected font(c.dc(), MakeFont(u"Arial", -20));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);  // the em height asked for
  EXPECT_GT(tm.tmAscent, tm.tmDescent);
  EXPECT_GT(tm.tmAveCharWidth, 5);
  EXPECT_GT(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  EXPECT_NE(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
  EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // set means variable pitch

  // A positive height is the cell height.
  Selected cell(c.dc(), MakeFont(u"Arial", 30));
  ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
  EXPECT_NEAR(tm.tmHeight, 30, 1);

  // Bold comes from the bold face and has a wider box.
  OUTLINETEXTMETRICW regular{}, bold{};
  Selected r(c.dc(), MakeFont(u"Arial", -40));
  ASSERT_GT(GetOutlineTextMetricsW(c.dc(), sizeof regular, &regular), 0u);
  Selected b(c.dc(), MakeFont(u"Arial", -40, FW_BOLD));
  ASSERT_GT(GetOutlineTextMetricsW(c.dc(), sizeof bold, &bold), 0u);
  EXPECT_EQ(bold.otmTextMetrics.tmWeight, FW_BOLD);
  EXPECT_GT(bold.otmrcFontBox.right - bold.otmrcFontBox.left,
            regular.otmrcFontBox.right - regular.otmrcFontBox.left);
  UINT size = GetOutlineTextMetricsW(c.dc(), 0, nullptr);
  std::vector<BYTE> whole(size);
  auto* otm = reinterpret_cast<OUTLINETEXTMETRICW*>(whole.data());
  ASSERT_EQ(GetOutlineTextMetricsW(c.dc(), size, otm), size);
  auto* family = reinterpret_cast<const char16_t*>(
      whole.data() + reinterpret_cast<uintptr_t>(otm->otmpFamilyName));
  EXPECT_EQ(std::u16string(family), u"DejaVu Sans");
}

TEST_F(GdiTest, extents_widths_and_abc_widths_agree) {
  Canvas c(10, 10);
  Selected font(c.dc(), MakeFont(u"Arial", -24));
  const char16_t* text = u"Printer";
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), text, 7, &extent));
  int widths = 0;
  for (int i = 0; i < 7; ++i) {
    INT w = 0;
    ASSERT_TRUE(GetCharWidth32W(c.dc(), text[i], text[i], &w));
    ABC abc{};
    ASSERT_TRUE(GetCharABCWidthsW(c.dc(), text[i], text[i], &abc));
    EXPECT_EQ(abc.abcA + (int)abc.abcB + abc.abcC, w) << (char)text[i];
    widths += w;
  }
  EXPECT_EQ(extent.cx, widths);
  TEXTMETRICW tm;
  GetTextMetricsW(c.dc(), &tm);
  EXPECT_EQ(extent.cy, tm.tmHeight);
  SIZE narrow, wide;
  GetTextExtentPoint32W(c.dc(), u"iiii", 4, &narrow);
  GetTextExtentPoint32W(c.dc(), u"WWWW", 4, &wide);
  EXPECT_LT(narrow.cx * 2, wide.cx);
  // The character extra widens each character.
  SetTextCharacterExtra(c.dc(), 3);
  SIZE spaced;
  GetTextExtentPoint32W(c.dc(), text, 7, &spaced);
  EXPECT_EQ(spaced.cx, extent.cx + 21);
  // Fitting a width.
  SetTextCharacterExtra(c.dc(), 0);
  INT fit = 0, dx[7];
  SIZE all;
  ASSERT_TRUE(GetTextExtentExPointW(c.dc(), text, 7, -1, &fit, dx, &all));
  EXPECT_EQ(fit, 7);
  ASSERT_TRUE(GetTextExtentExPointW(c.dc(), text, 7, dx[2], &fit, nullptr, &all));
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(dx[6], all.cx);
}

TEST_F(GdiTest, drawn_text_spans_its_extent_and_follows_the_alignment) {
  Canvas c(200, 60);
  Selected font(c.dc(), MakeFont(u"Arial", -20));
  SetBkMode(c.dc(), TRANSPARENT);
  SIZE extent;
  GetTextExtentPoint32W(c.dc(), u"HHHH", 4, &extent);
  TEXTMETRICW tm;
  GetTextMetricsW(c.dc(), &tm);
  ASSERT_TRUE(TextOutW(c.dc(), 10, 5, u"HHHH", 4));
  RECT ink = c.Ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + extent.cx);
  EXPECT_GT(ink.right, 10 + extent.cx - 6);
  // An H stands on the baseline: its ink ends at the ascent below the top.
  EXPECT_EQ(ink.bottom, 5 + tm.tmAscent);

  Canvas base(200, 60);
  Selected font2(base.dc(), MakeFont(u"Arial", -20));
  SetTextAlign(base.dc(), TA_BASELINE | TA_RIGHT);
  TextOutW(base.dc(), 150, 40, u"HHHH", 4);
  RECT ink2 = base.Ink();
  EXPECT_EQ(ink2.bottom, 40);
  EXPECT_LE(ink2.right, 150);
  EXPECT_GT(ink2.right, 144);

  // An opaque background fills the text cell with the background colour.
  Canvas opaque(200, 60);
  Selected font3(opaque.dc(), MakeFont(u"Arial", -20));
  SetBkColor(opaque.dc(), RGB(0, 255, 0));
  TextOutW(opaque.dc(), 0, 0, u"HHHH", 4);
  EXPECT_EQ(opaque.At(1, tm.tmHeight - 1), RGB(0, 255, 0));
  EXPECT_EQ(opaque.At(1, tm.tmHeight), RGB(255, 255, 255));
  EXPECT_EQ(opaque.At(extent.cx, 1), RGB(255, 255, 255));
}

TEST_F(GdiTest, escapement_turns_the_text) {
  Canvas c(120, 120);
  Selected font(c.dc(), MakeFont(u"Arial", -20, FW_NORMAL, 900));
  SetBkMode(c.dc(), TRANSPARENT);
  TextOutW(c.dc(), 60, 110, u"Watermark", 9);
  RECT ink = c.Ink();
  EXPECT_GT(ink.bottom - ink.top, 3 * (ink.right - ink.left));
  EXPECT_LE(ink.bottom, 110);
}

TEST_F(GdiTest, glyph_indices_mark_missing_characters) {
  Canvas c(10, 10);
  Selected font(c.dc(), MakeFont(u"Arial", -20));
  WORD glyphs[3];
  ASSERT_EQ(GetGlyphIndicesW(c.dc(), u"A\uE123B", 3, glyphs, GGI_MARK_NONEXISTING_GLYPHS), 3u);
  EXPECT_NE(glyphs[0], 0xFFFF);
  EXPECT_EQ(glyphs[1], 0xFFFF);
  EXPECT_NE(glyphs[2], glyphs[0]);
  GetGlyphIndicesW(c.dc(), u"A\uE123B", 3, glyphs, 0);
  EXPECT_EQ(glyphs[1], 0);
}

TEST_F(GdiTest, glyph_bitmaps_and_outlines) {
  Canvas c(10, 10);
  Selected font(c.dc(), MakeFont(u"Arial", -40));
  MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS gm{};
  DWORD size = GetGlyphOutlineW(c.dc(), 'L', GGO_BITMAP, &gm, 0, nullptr, &identity);
  ASSERT_NE(size, GDI_ERROR);
  DWORD stride = (gm.gmBlackBoxX + 31) / 32 * 4;
  EXPECT_EQ(size, stride * gm.gmBlackBoxY);
  EXPECT_GT(gm.gmBlackBoxY, 20u);
  EXPECT_GT(gm.gmptGlyphOrigin.y, 20);  // the top of the L above the baseline
  std::vector<BYTE> bits(size);
  ASSERT_EQ(GetGlyphOutlineW(c.dc(), 'L', GGO_BITMAP, &gm, size, bits.data(), &identity), size);
  // The L's stem: the first column is set in every row; its foot fills the
  // last row.
  for (UINT y = 0; y < gm.gmBlackBoxY; ++y) EXPECT_TRUE(bits[y * stride] & 0x80) << y;
  int footBits = 0;
  for (UINT x = 0; x < gm.gmBlackBoxX; ++x)
    footBits += (bits[(gm.gmBlackBoxY - 1) * stride + x / 8] >> (7 - x % 8)) & 1;
  EXPECT_EQ(footBits, (int)gm.gmBlackBoxX);
  std::vector<BYTE> tooSmall(size - 1);
  EXPECT_EQ(GetGlyphOutlineW(c.dc(), 'L', GGO_BITMAP, &gm, size - 1, tooSmall.data(), &identity),
            GDI_ERROR);

  // The outline of O: two closed polygons (outer and inner), records that
  // add up to the size answered.
  DWORD bytes = GetGlyphOutlineW(c.dc(), 'O', GGO_NATIVE, &gm, 0, nullptr, &identity);
  ASSERT_NE(bytes, GDI_ERROR);
  std::vector<BYTE> outline(bytes);
  ASSERT_EQ(GetGlyphOutlineW(c.dc(), 'O', GGO_NATIVE, &gm, bytes, outline.data(), &identity),
            bytes);
  int polygons = 0;
  std::set<WORD> kinds;
  for (DWORD at = 0; at < bytes;) {
    auto* header = reinterpret_cast<TTPOLYGONHEADER*>(outline.data() + at);
    ASSERT_EQ(header->dwType, (DWORD)TT_POLYGON_TYPE);
    ASSERT_GT(header->cb, sizeof(TTPOLYGONHEADER));
    for (DWORD in = sizeof(TTPOLYGONHEADER); in < header->cb;) {
      auto* curve = reinterpret_cast<TTPOLYCURVE*>(outline.data() + at + in);
      kinds.insert(curve->wType);
      in += 4 + curve->cpfx * sizeof(POINTFX);
    }
    at += header->cb;
    ++polygons;
  }
  EXPECT_EQ(polygons, 2);
  EXPECT_TRUE(kinds.count(TT_PRIM_QSPLINE));
  MAT2 doubled{{0, 2}, {0, 0}, {0, 0}, {0, 2}};
  EXPECT_EQ(GetGlyphOutlineW(c.dc(), 'O', GGO_NATIVE, &gm, 0, nullptr, &doubled), GDI_ERROR);
}

TEST_F(GdiTest, font_data_gives_the_font_files_tables) {
  Canvas c(10, 10);
  Selected font(c.dc(), MakeFont(u"Arial", -20));
  DWORD head = 'h' | 'e' << 8 | 'a' << 16 | 'd' << 24;
  EXPECT_EQ(GetFontData(c.dc(), head, 0, nullptr, 0), 54u);
  BYTE bytes[54];
  ASSERT_EQ(GetFontData(c.dc(), head, 0, bytes, sizeof bytes), 54u);
  // The head table's magic number.
  EXPECT_EQ(bytes[12] << 24 | bytes[13] << 16 | bytes[14] << 8 | bytes[15], 0x5F0F3CF5);
  DWORD nope = 'n' | 'o' << 8 | 'p' << 16 | 'e' << 24;
  EXPECT_EQ(GetFontData(c.dc(), nope, 0, nullptr, 0), GDI_ERROR);
}

struct Seen {
  std::set<std::u16string> names;
  std::set<std::u16string> device;
};

int CALLBACK Collect(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM lParam) {
  auto* seen = reinterpret_cast<Seen*>(lParam);
  seen->names.insert(lf->lfFaceName);
  if (type & DEVICE_FONTTYPE) seen->device.insert(lf->lfFaceName);
  EXPECT_GT(tm->tmHeight, 0);
  return 1;
}

TEST_F(GdiTest, font_enumeration_lists_families_aliases_and_added_names) {
  ASSERT_TRUE(Plat_AddFontFamily(u"&DeviceCourier", ANSI_CHARSET, DEVICE_FONTTYPE));
  HDC screen = GetDC(nullptr);
  Seen seen;
  LOGFONTW any{};
  any.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(screen, &any, Collect, reinterpret_cast<LPARAM>(&seen), 0);
  for (const char16_t* name :
       {u"DejaVu Sans", u"DejaVu Serif", u"Arial", u"Times New Roman", u"Courier New", u"MS Gothic",
        u"IPAGothic", u"@IPAGothic", u"&DeviceCourier"})
    EXPECT_TRUE(seen.names.count(name)) << quarten_test::U8(name);
  EXPECT_EQ(seen.device, std::set<std::u16string>{u"&DeviceCourier"});

  // One family by name; a callback answering 0 stops the enumeration.
  Seen one;
  LOGFONTW arial{};
  arial.lfCharSet = DEFAULT_CHARSET;
  std::u16string name = u"arial";
  std::copy(name.begin(), name.end(), arial.lfFaceName);
  EnumFontFamiliesExW(screen, &arial, Collect, reinterpret_cast<LPARAM>(&one), 0);
  EXPECT_EQ(one.names, std::set<std::u16string>{u"Arial"});
  int calls = 0;
  EXPECT_EQ(EnumFontFamiliesW(
                screen, nullptr,
                [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
                  ++*reinterpret_cast<int*>(p);
                  return 0;
                },
                reinterpret_cast<LPARAM>(&calls)),
            0);
  EXPECT_EQ(calls, 1);
  ReleaseDC(nullptr, screen);
}

// The families enumeration lists, on a screen DC.
std::set<std::u16string> EnumeratedNames(const char16_t* face = u"") {
  HDC screen = GetDC(nullptr);
  Seen seen;
  LOGFONTW asked{};
  asked.lfCharSet = DEFAULT_CHARSET;
  std::u16string(face).copy(asked.lfFaceName, LF_FACESIZE - 1);
  EnumFontFamiliesExW(screen, &asked, Collect, reinterpret_cast<LPARAM>(&seen), 0);
  ReleaseDC(nullptr, screen);
  return seen.names;
}

// A copy of a machine font whose family is renamed (the name table's
// strings, in one-byte and UTF-16BE form, of the same length), in `folder`.
std::string RenamedFontFile(const std::string& folder, const std::string& from,
                            const std::string& to) {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto wide = [](const std::string& text) {
    std::string out;
    for (char c : text) out += std::string{'\0', c};
    return out;
  };
  for (const auto& [old, now] : {std::pair{from, to}, std::pair{wide(from), wide(to)}})
    for (size_t at = bytes.find(old); at != std::string::npos; at = bytes.find(old, at))
      bytes.replace(at, old.size(), now);
  const std::string path = folder + "/renamed.ttf";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Enumeration keeps what it read of the fonts between calls, yet a family
// added later, by name or as a font file, is listed from the next call on,
// and names taken away again are gone.
TEST_F(GdiTest, font_enumeration_follows_families_added_after_it_ran) {
  const std::set<std::u16string> before = EnumeratedNames();
  ASSERT_TRUE(before.count(u"DejaVu Sans Mono"));
  EXPECT_EQ(EnumeratedNames(), before);

  ASSERT_TRUE(Plat_AddFontFamily(u"&Added Later", ANSI_CHARSET, DEVICE_FONTTYPE));
  EXPECT_TRUE(EnumeratedNames().count(u"&Added Later"));
  Plat_ClearFontFamilies();
  EXPECT_EQ(EnumeratedNames(), before);

  ASSERT_FALSE(before.count(u"Ledger Sans Mono"));
  ASSERT_TRUE(
      Fnt_AddFontFile(RenamedFontFile(root(), "DejaVu Sans Mono", "Ledger Sans Mono").c_str()));
  EXPECT_TRUE(EnumeratedNames().count(u"Ledger Sans Mono"));
  EXPECT_EQ(EnumeratedNames(u"ledger sans mono"), std::set<std::u16string>{u"Ledger Sans Mono"});
}

// Threads enumerating while families come and go each see the machine's
// families on every call.
TEST_F(GdiTest, font_enumeration_from_several_threads) {
  std::vector<std::thread> threads;
  std::atomic<int> missed{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&missed] {
      for (int i = 0; i < 20; ++i)
        if (EnumeratedNames(u"Arial") != std::set<std::u16string>{u"Arial"}) ++missed;
    });
  for (int i = 0; i < 20; ++i) {
    Plat_AddFontFamily(u"&Coming", ANSI_CHARSET, DEVICE_FONTTYPE);
    Plat_ClearFontFamilies();
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(missed, 0);
}

// The font lists of the dialogs hold the aliases' names in full-width
// characters, which the dialog font ("MS Shell Dlg", DejaVu Sans) lacks.
// Each of them is drawn from a face that has it (the Japanese face), as the
// system's font linking does, not as the font's missing-glyph box; the
// extent measures what is drawn, so that a list's layout and ellipsis hold.
TEST_F(GdiTest, characters_the_font_lacks_come_from_a_face_that_has_them) {
  HDC screen = GetDC(nullptr);
  Seen seen;
  LOGFONTW any{};
  any.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(screen, &any, Collect, reinterpret_cast<LPARAM>(&seen), 0);
  ReleaseDC(nullptr, screen);
  std::vector<std::u16string> wide;
  for (const std::u16string& name : seen.names)
    if (std::any_of(name.begin(), name.end(), [](char16_t ch) { return ch >= 0xFF00; }))
      wide.push_back(name);
  ASSERT_GE(wide.size(), 3u);  // the Gothic, the proportional Gothic, the Mincho

  // The pixels of text drawn in the dialog font at 8 points.
  constexpr LONG kWidth = 120, kHeight = 30, kLeft = 4, kTop = 4;
  struct Drawn {
    std::vector<COLORREF> pixels;
    RECT ink;
    SIZE extent;
  };
  auto draw = [&](const std::u16string& text) {
    Canvas c(kWidth, kHeight);
    Selected font(c.dc(), MakeFont(u"MS Shell Dlg", -11));
    SetBkMode(c.dc(), TRANSPARENT);
    Drawn d{};
    GetTextExtentPoint32W(c.dc(), text.c_str(), (int)text.size(), &d.extent);
    EXPECT_TRUE(TextOutW(c.dc(), kLeft, kTop, text.c_str(), (int)text.size()));
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) d.pixels.push_back(c.At(x, y));
    d.ink = c.Ink();
    return d;
  };
  // A character no face has: the dialog font's missing-glyph box.
  const Drawn box = draw(u"\uFFFF");
  ASSERT_GT(box.ink.right, box.ink.left);
  for (const std::u16string& name : wide) {
    SCOPED_TRACE(quarten_test::U8(name));
    for (char16_t ch : name) {
      if (ch == u' ') continue;
      const Drawn one = draw(std::u16string(1, ch));
      EXPECT_NE(one.pixels, box.pixels) << "U+" << std::hex << (int)ch << " is drawn as the box";
      EXPECT_GT(one.ink.right, one.ink.left) << "U+" << std::hex << (int)ch << " draws nothing";
    }
    // The whole name: its ink lies within its extent and reaches its end.
    const Drawn whole = draw(name);
    EXPECT_GE(whole.ink.left, kLeft);
    EXPECT_LE(whole.ink.right, kLeft + whole.extent.cx);
    EXPECT_GT(whole.ink.right, kLeft + whole.extent.cx - 4);
  }
}

TEST_F(GdiTest, text_in_a_path_becomes_glyph_outlines) {
  Canvas c(200, 60);
  Selected font(c.dc(), MakeFont(u"Arial", -40, FW_BOLD));
  BeginPath(c.dc());
  TextOutW(c.dc(), 10, 5, u"OK", 2);
  EndPath(c.dc());
  int points = GetPath(c.dc(), nullptr, nullptr, 0);
  EXPECT_GT(points, 20);
  EXPECT_EQ(c.Ink().right, 0);  // nothing drawn yet
  Selected pen(c.dc(), CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
  Selected brush(c.dc(), CreateSolidBrush(RGB(0, 0, 255)));
  ASSERT_TRUE(StrokeAndFillPath(c.dc()));
  EXPECT_GT(c.Count(RGB(255, 0, 0)), 50);
  EXPECT_GT(c.Count(RGB(0, 0, 255)), 50);
}

}  // namespace
