// Fonts of the engine from the machine's font files: metrics, names and
// aliases, font tables against the file's own bytes, glyph bitmaps and
// outlines, strings and the engine's text drawing.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"

namespace {

using namespace engine_test;

struct FontDeleter {
  void operator()(FONTOBJ* f) const { Fnt_DeleteFont(f); }
};
using Font = std::unique_ptr<FONTOBJ, FontDeleter>;

// Builds the LOGFONTW that a program would pass. A negative height asks for that em height in
// pixels, so -100 means a 100 pixel em. The escapement is in tenths of a degree.
Font MakeFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL, bool italic = false,
              BYTE charSet = ANSI_CHARSET, LONG escapement = 0) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfCharSet = charSet;
  lf.lfEscapement = escapement;
  std::u16string name(face);
  // Copies the closing zero too, so Arial takes 12 bytes. The name must fit lfFaceName, which
  // leaves room for 31 characters.
  memcpy(lf.lfFaceName, name.c_str(), (name.size() + 1) * 2);
  return Font(Fnt_CreateFont(&lf, 600));
}

// The name is found at a byte offset inside the metrics. A font without metrics gives an empty
// name, which fails the comparison in the caller instead of crashing it.
std::string Family(FONTOBJ* font) {
  IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (!ifi) return "";
  auto* name =
      reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName);
  return quarten_test::U8(name);
}

// Reads the file independently of the engine's table functions, so it can serve as the reference
// for them. Without a path the result is empty.
std::vector<BYTE> FileOf(FONTOBJ* font) {
  char path[512];
  if (!Fnt_GetFontFilePath(font, path, sizeof(path))) return {};
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Font files store numbers high byte first. The casts matter because a byte of 0x80 or more
// shifted by 24 would not fit a signed int.
ULONG Be32(const BYTE* p) {
  return (ULONG)p[0] << 24 | (ULONG)p[1] << 16 | (ULONG)p[2] << 8 | p[3];
}

// The bytes of a table as the file's table directory places them.
std::vector<BYTE> TableOf(const std::vector<BYTE>& file, const char* tag) {
  if (file.size() < 12) return {};
  // The file starts with a 12 byte header whose bytes 4 and 5 hold the number of tables. Records
  // of 16 bytes follow: tag, checksum, offset and length, 4 bytes each.
  unsigned tables = file[4] << 8 | file[5];
  // The second condition keeps each record inside the file: record 0 ends at byte 28, record 1 at
  // byte 44.
  for (unsigned i = 0; i < tables && 12 + 16 * (i + 1) <= file.size(); ++i) {
    const BYTE* entry = file.data() + 12 + 16 * i;
    if (memcmp(entry, tag, 4) != 0) continue;
    ULONG offset = Be32(entry + 8), length = Be32(entry + 12);
    // The sum is made in 64 bits because offset and length from a damaged file could wrap around
    // in 32 and pass the check.
    if ((uint64_t)offset + length > file.size()) return {};
    return std::vector<BYTE>(file.begin() + offset, file.begin() + offset + length);
  }
  return {};
}

// Counts the set bits of a bitmap with one bit per pixel. Rows are padded to whole bytes, so a
// width of 41 takes 6 bytes per row.
int InkedBits(const GLYPHBITS* gb) {
  int n = 0;
  LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
  for (LONG i = 0; i < rowBytes * gb->sizlBitmap.cy; ++i) n += __builtin_popcount(gb->aj[i]);
  return n;
}

// The exact numbers belong to the installed DejaVu Sans; the other checks hold signs and relations
// that any upright Latin face should meet.
TEST_F(EngineTest, dejavu_sans_metrics_come_from_its_tables) {
  Font font = MakeFont(u"DejaVu Sans", -100);
  ASSERT_NE(font, nullptr);
  IFIMETRICS* ifi = FONTOBJ_pifi(font.get());
  ASSERT_NE(ifi, nullptr);
  EXPECT_EQ(Family(font.get()), "DejaVu Sans");
  EXPECT_EQ(ifi->fwdUnitsPerEm, 2048);
  EXPECT_EQ(ifi->fwdWinAscender, 1901);
  EXPECT_EQ(ifi->fwdWinDescender, 483);
  // In the font box y grows upward, so the top is positive and the part below the baseline
  // negative.
  EXPECT_GT(ifi->rclFontBox.top, 0);
  EXPECT_LT(ifi->rclFontBox.bottom, 0);
  EXPECT_GT(ifi->fwdAveCharWidth, 0);
  EXPECT_GE(ifi->fwdMaxCharInc, ifi->fwdAveCharWidth);
  EXPECT_EQ(ifi->jWinCharSet, ANSI_CHARSET);
  EXPECT_EQ(ifi->jWinPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  EXPECT_EQ(ifi->usWinWeight, 400);
  EXPECT_EQ(ifi->fsSelection, FM_SEL_REGULAR);
  EXPECT_TRUE(ifi->flInfo & FM_INFO_TECH_TRUETYPE);
  // The names lie behind the structure in the same block, so the total must be larger than the
  // structure alone.
  EXPECT_GT(ifi->cjThis, sizeof(IFIMETRICS));
  EXPECT_LT(ifi->fwdUnderscorePosition, 0);
  // Masked first and then compared with the whole constant, so the check holds even if the
  // constant has more than one bit.
  EXPECT_EQ(font->flFontType & FO_TYPE_TRUETYPE, static_cast<FLONG>(FO_TYPE_TRUETYPE));
  EXPECT_EQ(font->flFontType & (FO_SIM_BOLD | FO_SIM_ITALIC), 0u);
}

// The first four fields are what is asked for, the others what the font found must report. FO_SIM
// flags mean the engine has to imitate a style the face lacks.
struct FaceCase {
  const char16_t* face;
  LONG weight;
  bool italic;
  BYTE charSet;
  const char* family;
  FLONG simulations;
  USHORT selection;
  BYTE resultCharSet;
};

TEST_F(EngineTest, faces_are_found_by_name_alias_weight_and_slant) {
  // Three rules show here. Known names map to an installed face, as Arial does to DejaVu Sans. A
  // style the family has is used directly, while bold MS Gothic is simulated and still reports
  // itself as bold. An unknown name falls back by character set, to the Japanese face for
  // SHIFTJIS_CHARSET.
  const FaceCase cases[] = {
      {u"Arial", FW_NORMAL, false, ANSI_CHARSET, "DejaVu Sans", 0, FM_SEL_REGULAR, ANSI_CHARSET},
      {u"Arial", FW_NORMAL, true, ANSI_CHARSET, "DejaVu Sans", 0, FM_SEL_ITALIC, ANSI_CHARSET},
      {u"Times New Roman", FW_BOLD, false, ANSI_CHARSET, "DejaVu Serif", 0, FM_SEL_BOLD,
       ANSI_CHARSET},
      {u"Courier New", FW_NORMAL, false, ANSI_CHARSET, "DejaVu Sans Mono", 0, FM_SEL_REGULAR,
       ANSI_CHARSET},
      {u"MS Gothic", FW_NORMAL, false, SHIFTJIS_CHARSET, "IPAGothic", 0, FM_SEL_REGULAR,
       SHIFTJIS_CHARSET},
      {u"MS Gothic", FW_BOLD, false, SHIFTJIS_CHARSET, "IPAGothic", FO_SIM_BOLD, FM_SEL_BOLD,
       SHIFTJIS_CHARSET},
      {u"No Such Face", FW_NORMAL, false, ANSI_CHARSET, "DejaVu Sans", 0, FM_SEL_REGULAR,
       ANSI_CHARSET},
      {u"No Such Face", FW_NORMAL, false, SHIFTJIS_CHARSET, "IPAGothic", 0, FM_SEL_REGULAR,
       SHIFTJIS_CHARSET},
  };
  for (const FaceCase& c : cases) {
    // The label names the row in a failure message, as all rows share the same lines of code.
    std::string label = quarten_test::U8(c.face) + (c.italic ? " italic" : "") + " weight " +
                        std::to_string(c.weight);
    Font font = MakeFont(c.face, -50, c.weight, c.italic, c.charSet);
    ASSERT_NE(font, nullptr) << label;
    EXPECT_EQ(Family(font.get()), c.family) << label;
    EXPECT_EQ(font->flFontType & (FO_SIM_BOLD | FO_SIM_ITALIC), c.simulations) << label;
    IFIMETRICS* ifi = FONTOBJ_pifi(font.get());
    EXPECT_EQ(ifi->fsSelection, c.selection) << label;
    EXPECT_EQ(ifi->jWinCharSet, c.resultCharSet) << label;
  }
  Font mono = MakeFont(u"Courier New", -50);
  EXPECT_TRUE(FONTOBJ_pifi(mono.get())->flInfo & FM_INFO_CONSTANT_WIDTH);
  // The low four bits hold the pitch; the family sits in the high four and is masked off.
  EXPECT_EQ(FONTOBJ_pifi(mono.get())->jWinPitchAndFamily & 0x0F, FIXED_PITCH);
}

TEST_F(EngineTest, font_tables_are_the_bytes_of_the_file) {
  Font font = MakeFont(u"DejaVu Sans", -40);
  ASSERT_NE(font, nullptr);
  std::vector<BYTE> file = FileOf(font.get());
  // An empty or cut-off file would make the comparisons below meaningless, so the test stops here.
  ASSERT_GT(file.size(), 1000u);
  for (const char* tag : {"cmap", "head", "hhea", "OS/2"}) {
    std::vector<BYTE> expected = TableOf(file, tag);
    ASSERT_FALSE(expected.empty()) << tag;
    DWORD id = FNT_TABLE_TAG(tag[0], tag[1], tag[2], tag[3]);
    // With no buffer the call returns the size of the table; the same call with a buffer then
    // returns the number of bytes copied.
    EXPECT_EQ(Fnt_GetFontData(font.get(), id, 0, nullptr, 0), expected.size()) << tag;
    std::vector<BYTE> got(expected.size());
    ASSERT_EQ(Fnt_GetFontData(font.get(), id, 0, got.data(), (DWORD)got.size()), expected.size())
        << tag;
    EXPECT_EQ(got, expected) << tag;
    // A read from an offset takes the rest of the table at most.
    std::vector<BYTE> tail(64);
    // Starting 10 bytes before the end with room for 64 must return 10, not 64 and not an error.
    DWORD n = Fnt_GetFontData(font.get(), id, (DWORD)expected.size() - 10, tail.data(), 64);
    ASSERT_EQ(n, 10u) << tag;
    EXPECT_TRUE(std::equal(tail.begin(), tail.begin() + 10, expected.end() - 10)) << tag;
  }
  EXPECT_EQ(Fnt_GetFontData(font.get(), FNT_TABLE_TAG('z', 'z', 'z', 'z'), 0, nullptr, 0),
            GDI_ERROR);
  DWORD headSize = Fnt_GetFontData(font.get(), FNT_TABLE_TAG('h', 'e', 'a', 'd'), 0, nullptr, 0);
  BYTE byte;
  // An offset beyond the end of the table is an error, unlike the short read above.
  EXPECT_EQ(Fnt_GetFontData(font.get(), FNT_TABLE_TAG('h', 'e', 'a', 'd'), headSize + 1, &byte, 1),
            GDI_ERROR);
  // A table tag of 0 stands for the whole file.
  EXPECT_EQ(Fnt_GetFontData(font.get(), 0, 0, nullptr, 0), file.size());
  ULONG size = 0;
  auto* image = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(font.get(), &size));
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(size, file.size());
  EXPECT_EQ(memcmp(image, file.data(), size), 0);
}

TEST_F(EngineTest, font_transform_scales_font_units_to_the_em_height) {
  Font upright = MakeFont(u"DejaVu Sans", -100);
  // The transform stays with the font, so it is used here only while the font is alive.
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(upright.get());
  XFORML m;
  EXPECT_EQ(XFORMOBJ_iGetXform(xo, &m), static_cast<ULONG>(GX_SCALE));
  // One em up in font units: y grows down the page, so up is negative. The scale is 100 / 2048,
  // and XF_LTOFX multiplies by 16 on top.
  POINTL up{0, -2048};
  // Input and output are the same point: the result replaces it.
  ASSERT_TRUE(XFORMOBJ_bApplyXform(xo, XF_LTOFX, 1, &up, &up));
  EXPECT_EQ(up.x, 0);
  EXPECT_EQ(up.y, -1600);  // 100 pixels up, in 28.4

  // An escapement of 900 is a quarter turn. Rotation mixes x and y, which a plain scale cannot
  // express, so the transform counts as general.
  Font turned = MakeFont(u"DejaVu Sans", -100, FW_NORMAL, false, ANSI_CHARSET, 900);
  xo = FONTOBJ_pxoGetXform(turned.get());
  EXPECT_EQ(XFORMOBJ_iGetXform(xo, &m), static_cast<ULONG>(GX_GENERAL));
  POINTL along{2048, 0};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(xo, XF_LTOL, 1, &along, &along));
  EXPECT_EQ(along.x, 0);
  EXPECT_EQ(along.y, -100);  // the baseline runs up the page

  // A simulated italic slants the engine's glyphs, not the transform: the
  // em still points straight up, and the font says what to simulate.
  Font slanted = MakeFont(u"MS Gothic", -100, FW_NORMAL, true, SHIFTJIS_CHARSET);
  ASSERT_NE(slanted, nullptr);
  EXPECT_EQ(slanted->flFontType & FO_SIM_ITALIC, static_cast<FLONG>(FO_SIM_ITALIC));
  xo = FONTOBJ_pxoGetXform(slanted.get());
  // The em size is read from the font because this face need not use 2048 units; the result is 100
  // pixels either way.
  POINTL em{0, -static_cast<LONG>(FONTOBJ_pifi(slanted.get())->fwdUnitsPerEm)};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(xo, XF_LTOFX, 1, &em, &em));
  EXPECT_EQ(em.x, 0);
  EXPECT_EQ(em.y, -1600);
}

TEST_F(EngineTest, glyph_bitmaps_and_outlines_come_from_the_face) {
  Font font = MakeFont(u"DejaVu Sans", -100);
  HGLYPH glyphs[2];
  ASSERT_EQ(Fnt_GetGlyphIndices(font.get(), u"HO", 2, glyphs), 2u);
  // 0xFFFF is the index of a character the face does not have.
  ASSERT_NE(glyphs[0], 0xFFFFu);
  GLYPHDATA* data = nullptr;
  ASSERT_EQ(
      FONTOBJ_cGetGlyphs(font.get(), FO_GLYPHBITS, 1, &glyphs[0], reinterpret_cast<PVOID*>(&data)),
      1u);
  // The advance fxD is in 28.4 units, so 1532 units at this size are 74.8 pixels, or about 1197 as
  // stored.
  const GLYPHBITS* gb = data->gdf.pgb;
  ASSERT_NE(gb, nullptr);
  // 'H' is 1532 units wide in a 2048-unit em.
  EXPECT_NEAR(data->fxD / 16.0, 1532 * 100 / 2048.0, 1.0);
  EXPECT_EQ(data->hg, glyphs[0]);
  // The origin is the bitmap's upper left corner relative to the point on the baseline, with
  // negative y above it.
  EXPECT_LT(gb->ptlOrigin.y, -60);  // its top is well above the baseline
  EXPECT_GT(gb->sizlBitmap.cx, 40);
  EXPECT_GT(InkedBits(gb), 500);
  EXPECT_GT(data->fxInkTop, 0);

  ASSERT_EQ(
      FONTOBJ_cGetGlyphs(font.get(), FO_PATHOBJ, 1, &glyphs[1], reinterpret_cast<PVOID*>(&data)),
      1u);
  // gdf is a union: a request for FO_PATHOBJ sets the path pointer, one for FO_GLYPHBITS the
  // bitmap pointer.
  PATHOBJ* outline = data->gdf.ppo;
  ASSERT_NE(outline, nullptr);
  int subpaths = 0, curves = 0;
  PATHDATA pd;
  PATHOBJ_vEnumStart(outline);
  BOOL more;
  do {
    more = PATHOBJ_bEnum(outline, &pd);
    // One ring can take several batches, so rings are counted by the batch that begins one. The
    // curves figure counts batches of curves, not single curves.
    subpaths += (pd.flags & PD_BEGINSUBPATH) ? 1 : 0;
    curves += (pd.flags & PD_BEZIERS) ? 1 : 0;
    // Each ring has to be closed, and only its last batch can say so.
    if (pd.flags & PD_ENDSUBPATH) {
      EXPECT_TRUE(pd.flags & PD_CLOSEFIGURE);
    }
  } while (more);
  EXPECT_EQ(subpaths, 2);  // the outer and the inner ring of 'O'
  EXPECT_GT(curves, 0);
  RECTFX bounds;
  PATHOBJ_vGetBounds(outline, &bounds);
  EXPECT_LT(bounds.yTop, -60 * 16);
  // The bounds are in 28.4 units too: the bottom of the letter may end at most one pixel above the
  // baseline.
  EXPECT_GE(bounds.yBottom, -16);

  // A glyph handle the face does not have must give a count of 0 rather than another glyph.
  HGLYPH missing = 0x7FFFFFFF;
  EXPECT_EQ(
      FONTOBJ_cGetGlyphs(font.get(), FO_GLYPHBITS, 1, &missing, reinterpret_cast<PVOID*>(&data)),
      0u);
  HGLYPH none;
  Fnt_GetGlyphIndices(font.get(), u"\u3042", 1, &none);
  EXPECT_EQ(none, 0xFFFFu);
}

// A character a font lacks has a linked family: another face of the
// machine that has it (the Japanese face for these). A character no face
// has has none.
TEST_F(EngineTest, a_character_the_font_lacks_has_a_linked_family_that_has_it) {
  for (const char16_t* face : {u"DejaVu Sans", u"DejaVu Serif"}) {
    SCOPED_TRACE(quarten_test::U8(face));
    Font font = MakeFont(face, -40);
    ASSERT_NE(font, nullptr);
    for (const char16_t* ch : {u"\uFF2D", u"\u30B4", u"\u660E"}) {  // full-width M, Go, Mei
      HGLYPH own = 0;
      Fnt_GetGlyphIndices(font.get(), ch, 1, &own);
      // If the font had the character itself, the rest of the loop would prove nothing about
      // linking.
      ASSERT_EQ(own, 0xFFFFu);
      WCHAR family[LF_FACESIZE] = {};
      ASSERT_TRUE(Fnt_GetLinkedFamily(font.get(), *ch, family, LF_FACESIZE));
      Font linked = MakeFont(family, -40);
      ASSERT_NE(linked, nullptr);
      // MakeFont falls back to another face for an unknown name, so this makes sure the reported
      // family is really installed under that name.
      EXPECT_EQ(Family(linked.get()), quarten_test::U8(family));
      // Preset to the missing value, so a call that writes nothing cannot pass.
      HGLYPH glyph = 0xFFFF;
      Fnt_GetGlyphIndices(linked.get(), ch, 1, &glyph);
      EXPECT_NE(glyph, 0xFFFFu) << quarten_test::U8(family);
    }
  }
  Font font = MakeFont(u"DejaVu Sans", -40);
  WCHAR family[LF_FACESIZE] = {};
  // Cleared so that an error left from an earlier call cannot satisfy the check.
  SetLastError(0);
  EXPECT_FALSE(Fnt_GetLinkedFamily(font.get(), 0xFFFF, family, LF_FACESIZE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));
  // Two units cannot hold a family name and its closing zero, so this character with a known link
  // fails for lack of room.
  EXPECT_FALSE(Fnt_GetLinkedFamily(font.get(), 0xFF2D, family, 2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

// A font made again after it was deleted is the same font under a number of
// its own: the same glyphs, and nothing a consumer hung on the deleted one;
// another size is another font.
TEST_F(EngineTest, a_font_made_again_is_the_same_font_with_a_new_number) {
  // Returns the advance with a copy of the bitmap's bytes, so the result can still be compared
  // after its font is deleted.
  auto glyphOf = [](FONTOBJ* font) {
    HGLYPH glyph = 0;
    Fnt_GetGlyphIndices(font, u"H", 1, &glyph);
    GLYPHDATA* data = nullptr;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &glyph, reinterpret_cast<PVOID*>(&data)),
              1u);
    const GLYPHBITS* gb = data->gdf.pgb;
    const size_t bytes = static_cast<size_t>((gb->sizlBitmap.cx + 7) / 8) * gb->sizlBitmap.cy;
    return std::make_pair(data->fxD, std::vector<BYTE>(gb->aj, gb->aj + bytes));
  };
  Font first = MakeFont(u"DejaVu Sans", -40, FW_BOLD);
  ASSERT_NE(first, nullptr);
  const ULONG firstNumber = first->iUniq;
  const auto firstGlyph = glyphOf(first.get());
  // Any non-null value would do; it is a mark that must not turn up on the next font.
  first->pvConsumer = &first;
  // The number and the glyph were copied above because nothing of the font may be read after this.
  first.reset();

  // The same height must give the same advance and bits, while one pixel more must change the
  // advance. Both must get a new number.
  for (LONG height : {-40, -41}) {
    SCOPED_TRACE(height);
    Font again = MakeFont(u"DejaVu Sans", height, FW_BOLD);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->iUniq, firstNumber);
    EXPECT_EQ(again->iTTUniq, again->iUniq);
    EXPECT_EQ(again->pvConsumer, nullptr);
    if (height == -40)
      EXPECT_EQ(glyphOf(again.get()), firstGlyph);
    else
      EXPECT_NE(glyphOf(again.get()).first, firstGlyph.first);
  }
}

TEST_F(EngineTest, japanese_glyph_renders_from_ipa_gothic) {
  Font font = MakeFont(u"MS Gothic", -64, FW_NORMAL, false, SHIFTJIS_CHARSET);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->flFontType & FO_DBCS_FONT);
  HGLYPH hg;
  ASSERT_EQ(Fnt_GetGlyphIndices(font.get(), u"\u3042", 1, &hg), 1u);  // HIRAGANA LETTER A
  ASSERT_NE(hg, 0xFFFFu);
  GLYPHDATA* data = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(font.get(), FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)),
            1u);
  EXPECT_GT(InkedBits(data->gdf.pgb), 200);
  EXPECT_NEAR(data->fxD / 16.0, 64, 1.0);  // a full-width glyph advances one em
}

TEST_F(EngineTest, strings_are_placed_along_the_advances) {
  Font font = MakeFont(u"DejaVu Sans", -40);
  STROBJ* so = Fnt_CreateString(font.get(), u"AVA", 3, 100, 200, 1252, 0);
  ASSERT_NE(so, nullptr);
  ASSERT_EQ(so->cGlyphs, 3u);
  ASSERT_NE(so->pgp, nullptr);
  EXPECT_EQ(so->pgp[0].ptl.x, 100);
  EXPECT_EQ(so->pgp[0].ptl.y, 200);
  GLYPHDATA* data = nullptr;
  HGLYPH first = so->pgp[0].hg;
  FONTOBJ_cGetGlyphs(font.get(), FO_GLYPHBITS, 1, &first, reinterpret_cast<PVOID*>(&data));
  // The second glyph stands one advance after the first, within a pixel of rounding. A and V are a
  // pair that kerning would draw closer, so this also shows plain advances.
  EXPECT_NEAR(so->pgp[1].ptl.x - 100, data->fxD / 16.0, 1.0);
  EXPECT_EQ(so->pgp[1].ptl.y, 200);
  EXPECT_EQ(so->flAccel & SO_HORIZONTAL, static_cast<FLONG>(SO_HORIZONTAL));
  // The text stands on the baseline at y 200; its background must reach more than 30 pixels above
  // that and some way below.
  EXPECT_LT(so->rclBkGround.top, 200 - 30);
  EXPECT_GT(so->rclBkGround.bottom, 200);
  EXPECT_EQ(STROBJ_dwGetCodePage(so), 1252u);
  Fnt_DeleteString(so);

  // Without positions the driver enumerates them, once per enumeration.
  so = Fnt_CreateString(font.get(), u"AVA", 3, 100, 200, 0, FNT_STRING_NO_POSITIONS);
  EXPECT_EQ(so->pgp, nullptr);
  ULONG count = 0;
  GLYPHPOS* glyphs = nullptr;
  STROBJ_vEnumStart(so);
  // FALSE means that no batch follows, not that this one is empty: all three glyphs arrive with
  // it.
  EXPECT_FALSE(STROBJ_bEnum(so, &count, &glyphs));
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(glyphs[0].ptl.x, 100);
  EXPECT_NE(glyphs[2].pgdf, nullptr);
  // Without a new STROBJ_vEnumStart the enumeration is at its end and gives no more glyphs.
  STROBJ_bEnum(so, &count, &glyphs);
  EXPECT_EQ(count, 0u);
  Fnt_DeleteString(so);
}

TEST_F(EngineTest, engine_text_inks_inside_the_string_background_only) {
  Font font = MakeFont(u"DejaVu Sans", -40);
  Bitmap page(200, 80, BMF_24BPP);
  RECTL all{0, 0, 200, 80};
  // The page starts white and the brush is black, so a pixel of value 0 can come only from the
  // text.
  EngEraseSurface(page.so(), &all, 0xFFFFFF);
  STROBJ* so = Fnt_CreateString(font.get(), u"Hg", 2, 20, 50, 1252, 0);
  Brush black = SolidBrush(0);
  // The mix holds the foreground operation in its low byte and the background one in the next.
  ASSERT_TRUE(EngTextOut(page.so(), so, font.get(), nullptr, nullptr, nullptr, black.get(), nullptr,
                         nullptr, R2_COPYPEN | (R2_COPYPEN << 8)));
  int inside = 0, outside = 0;
  // This refers into the string object, which therefore has to outlive the loop.
  const RECTL& bk = so->rclBkGround;
  for (LONG y = 0; y < 80; ++y)
    for (LONG x = 0; x < 200; ++x) {
      if (page.At(x, y) != 0) continue;
      // Right and bottom are exclusive, so a black pixel in the column at bk.right counts as
      // outside.
      bool in = x >= bk.left && x < bk.right && y >= bk.top && y < bk.bottom;
      (in ? inside : outside)++;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  // The descender of 'g' reaches below the baseline.
  bool below = false;
  // The baseline is at y 50, so row 55 is crossed by the tail of the g but not by the H.
  for (LONG x = 0; x < 200; ++x) below |= page.At(x, 55) == 0;
  EXPECT_TRUE(below);
  Fnt_DeleteString(so);
}

TEST_F(EngineTest, fonts_the_engine_did_not_make_have_no_metrics) {
  // Built by hand and zeroed apart from two fields, so it carries none of the engine's own data
  // and the font functions must recognise that.
  FONTOBJ device{};
  device.iFace = 3;
  device.flFontType = FO_TYPE_DEVICE;
  EXPECT_EQ(FONTOBJ_pifi(&device), nullptr);
  EXPECT_EQ(FONTOBJ_pxoGetXform(&device), nullptr);
  // Preset to a value other than 0 to show that the call sets the size even when it returns no
  // file.
  ULONG size = 5;
  EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(&device, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(Fnt_GetFontData(&device, FNT_TABLE_TAG('c', 'm', 'a', 'p'), 0, nullptr, 0), GDI_ERROR);
  LOGFONTW* none = nullptr;
  EXPECT_EQ(Fnt_CreateFont(none, 600), nullptr);
}

}  // namespace
