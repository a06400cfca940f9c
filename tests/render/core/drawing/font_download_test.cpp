// Soft-font download: names, the cache of fonts and characters the printer
// holds (200 fonts, the oldest reused), the bitmap font header and the
// character data of bitmap glyphs, read back through the decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/core/ddi_entries.h"
#include "render/device/text_ops.h"
#include "render/draw/font_download.h"
#include "tests/render/core/drawing/drawing_fixture.h"
#include "tests/render/core/drawing/font_files.h"

namespace {

using drawing_test::Big32;
using drawing_test::Collection;
using drawing_test::DrawingTest;
using drawing_test::ReadFontFile;
using drawing_test::Realised;

class FontDownloadTest : public DrawingTest {};

std::string Name(DWORD id, BYTE style, DWORD glyphIndex, const char* family, BOOL bitmap) {
  char name[DRAW_DOWNLOAD_NAME_BYTES];
  Draw_MakeDownloadFontName(name, id, style, glyphIndex, family, bitmap);
  return name;
}

TEST(DownloadName, forms_of_truetype_and_bitmap_names) {
  EXPECT_EQ(Name(0, 0, 0, "Arial", FALSE), "TT00Arial");
  // The first digit is the glyph-index argument and the second the style, the reverse of their
  // order in the call: style 4 and index 1 give TT14.
  EXPECT_EQ(Name(0, 4, 1, "Arial", FALSE), "TT14Arial");
  // A bitmap name carries the identity instead, as eight decimal digits: 1234 + 1252 = 2486 gives
  // 00002486.
  EXPECT_EQ(Name(1234 + 1252, 0, 0, "Arial", TRUE), "BP00002486Arial");
  const std::string longFamily(100, 'x');
  EXPECT_EQ(Name(0, 0, 0, longFamily.c_str(), FALSE).size(), 63u);
  // Bold and italic together give 4, not 1 + 2 = 3, so the result is no set of bits to be tested
  // one at a time.
  EXPECT_EQ(Draw_StyleFlags(FM_SEL_ITALIC | FM_SEL_BOLD), 4);
  EXPECT_EQ(Draw_StyleFlags(FM_SEL_ITALIC), 2);
  EXPECT_EQ(Draw_StyleFlags(FM_SEL_BOLD), 1);
  EXPECT_EQ(Draw_StyleFlags(FM_SEL_REGULAR), 0);
}

TEST_F(FontDownloadTest, a_font_is_found_once_registered_and_its_characters_marked) {
  EXPECT_EQ(Draw_IsFontDownloaded(pdev_, "Arial", 0, 0, 0, FALSE), 0);
  // 0 means the font was not there and has been registered, 1 that it was found. Either way it
  // becomes the font whose characters Draw_TestGlyphDownloaded looks at, as that call names no
  // font.
  EXPECT_EQ(Draw_FindOrRegisterDownloadFont(pdev_, "Arial", 0, 0, 0, FALSE), 0);
  EXPECT_EQ(Draw_IsFontDownloaded(pdev_, "Arial", 0, 0, 0, FALSE), 1);
  EXPECT_EQ(Draw_IsFontDownloaded(pdev_, "Arial", 0, 1, 0, FALSE), 0) << "another style";
  EXPECT_EQ(Draw_TestGlyphDownloaded(pdev_, 'A', TRUE), 0);
  EXPECT_EQ(Draw_TestGlyphDownloaded(pdev_, 'A', TRUE), 0) << "a test marks nothing";
  // With FALSE the call marks the character but returns its state from before, so the first such
  // call still gives 0.
  EXPECT_EQ(Draw_TestGlyphDownloaded(pdev_, 'A', FALSE), 0);
  EXPECT_EQ(Draw_TestGlyphDownloaded(pdev_, 'A', TRUE), 1);
  EXPECT_EQ(Draw_TestGlyphDownloaded(pdev_, 0xFFFF, FALSE), 0);
  EXPECT_EQ(Draw_TestGlyphDownloaded(pdev_, 0xFFFF, TRUE), 1);
  // A bitmap font of the same family name but another identity is a
  // further record of its slot, with characters of its own.
  EXPECT_EQ(Draw_FindOrRegisterDownloadFont(pdev_, "Arial", 7, 0, 0, TRUE), 0);
  EXPECT_EQ(Draw_FindOrRegisterDownloadFont(pdev_, "Arial", 8, 0, 0, TRUE), 0);
  EXPECT_EQ(pdev_->wFontSearch2, 0) << "the bitmap name differs by identity: a slot of its own";
  EXPECT_EQ(Draw_TestGlyphDownloaded(pdev_, 'A', TRUE), 0);
  // Finding the first font again returns 1 and brings back its own marks, 'A' among them,
  // untouched by the two bitmap fonts registered since.
  EXPECT_EQ(Draw_FindOrRegisterDownloadFont(pdev_, "Arial", 0, 0, 0, FALSE), 1);
  EXPECT_EQ(Draw_TestGlyphDownloaded(pdev_, 'A', TRUE), 1);
}

// The 201st font takes slot 0 again: its font leaves the printer first.
TEST_F(FontDownloadTest, the_201st_font_reuses_the_first_slot_and_removes_its_font) {
  for (int i = 0; i < 200; ++i) {
    std::string family = "F";
    family += std::to_string(i);
    ASSERT_EQ(Draw_FindOrRegisterDownloadFont(pdev_, family.c_str(), 0, 0, 0, FALSE), 0) << i;
  }
  EXPECT_EQ(pdev_->wFontGroupCount, 200);
  EXPECT_EQ(pdev_->wFontSearch1, 199);
  const xl::Operators ops =
      Ops([&] { EXPECT_EQ(Draw_FindOrRegisterDownloadFont(pdev_, "New", 0, 0, 0, FALSE), 0); });
  // The one operator written concerns the font pushed out; registering the new one sends nothing
  // by itself.
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].name, "RemoveFont");
  EXPECT_EQ(ops[0].Text("FontName"), "TT00F0");
  EXPECT_EQ(pdev_->wFontSearch1, 0);
  EXPECT_EQ(pdev_->wFontGroupCount, 200);
  EXPECT_EQ(Draw_IsFontDownloaded(pdev_, "F0", 0, 0, 0, FALSE), 0);
  EXPECT_EQ(Draw_IsFontDownloaded(pdev_, "F1", 0, 0, 0, FALSE), 1);
  EXPECT_EQ(Draw_IsFontDownloaded(pdev_, "New", 0, 0, 0, FALSE), 1);
}

TEST_F(FontDownloadTest, bitmap_font_header_bytes) {
  EXPECT_EQ(Draw_DownloadBitmapFontHeader(pdev_, "BP00000001Arial", TRUE), 32u);
  const xl::Operators ops =
      Ops([&] { Draw_DownloadBitmapFontHeader(pdev_, "BP00000001Arial", FALSE); });
  ASSERT_EQ(ops.size(), 5u);
  EXPECT_EQ(ops[0].name, "BeginFontHeader");
  EXPECT_EQ(ops[0].Int("FontFormat"), 0);
  EXPECT_EQ(ops[0].Text("FontName"), "BP00000001Arial");
  // Resolutions go out high byte first: 600, which is 0x0258, would be 0x02, 0x58.
  const BYTE xh = static_cast<BYTE>(pdev_->nResoH >> 8), xl_ = static_cast<BYTE>(pdev_->nResoH);
  const BYTE yh = static_cast<BYTE>(pdev_->nResoV >> 8), yl = static_cast<BYTE>(pdev_->nResoV);
  // A fixed header of 8 bytes, then segments made of a two-byte identifier, a four-byte length and
  // the data. The length of 4 in the second piece counts just the two resolutions, and the third
  // piece is a closing segment without data.
  const xl::Bytes pieces[3] = {{0, 0, 0, 0, 0xFE, 0, 0x04, 0},
                               {0x42, 0x52, 0, 0, 0, 4, xh, xl_, yh, yl},
                               {0xFF, 0xFF, 0, 0, 0, 0}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(ops[1 + k].name, "ReadFontHeader");
    EXPECT_EQ(ops[1 + k].Int("FontHeaderLength"), static_cast<int64_t>(pieces[k].size()));
    ASSERT_EQ(ops[1 + k].data.size(), 1u);
    EXPECT_EQ(ops[1 + k].data[0].bytes, pieces[k]) << k;
  }
  EXPECT_EQ(ops[4].name, "EndFontHeader");
}

// Bitmap characters: rows padded to 32 bits, one-byte embedded lengths up
// to 255 bytes of character data.
TEST_F(FontDownloadTest, bitmap_characters_and_their_embedded_lengths) {
  struct Case {
    DWORD imageBytes;
    BYTE tag;
  };
  // The ten bytes of character header count towards the limit: 245 + 10 = 255 still fits a
  // one-byte length, tag 0xFB, while 246 + 10 = 256 needs the four-byte length of tag 0xFA.
  for (const Case& c : {Case{48, 0xFB}, Case{245, 0xFB}, Case{246, 0xFA}, Case{400, 0xFA}}) {
    std::vector<BYTE> image(c.imageBytes, 0x5A);
    const SHORT description[4] = {-1, 9, 32, static_cast<SHORT>(c.imageBytes / 4)};
    // Each round has to start with no character block open, or BeginChar would be left out and a
    // single operator written.
    pdev_->dwCharBlockOpen = 0;
    const DWORD before = pdev_->dwDownloadBytes;
    const xl::Operators ops = Ops([&] {
      Draw_WriteCharData(pdev_, "BP1", image.data(), c.imageBytes, 'A', description, TRUE);
    });
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].name, "BeginChar");
    EXPECT_EQ(ops[1].name, "ReadChar");
    EXPECT_EQ(ops[1].Int("CharCode"), 'A');
    EXPECT_EQ(ops[1].Int("CharDataSize"), c.imageBytes + 10);
    ASSERT_EQ(ops[1].data.size(), 1u);
    EXPECT_EQ(ops[1].data[0].tag, c.tag) << c.imageBytes;
    const xl::Bytes& data = ops[1].data[0].bytes;
    ASSERT_EQ(data.size(), c.imageBytes + 10);
    // Two zero bytes, then the four values of description as 16-bit numbers, high byte first, so
    // -1 is 0xFF, 0xFF.
    const xl::Bytes head{0, 0, 0xFF, 0xFF, 0, 9, 0, 32, 0, static_cast<BYTE>(c.imageBytes / 4)};
    EXPECT_EQ(xl::Bytes(data.begin(), data.begin() + 10), head);
    // The embedded data costs its tag and length too: 1 + 1 bytes for 0xFB, 1 + 4 for 0xFA. For 48
    // image bytes the sum is 3 + 13 + 2 + 10 + 48 = 76.
    EXPECT_EQ(pdev_->dwDownloadBytes - before,
              3 + 13 + (c.tag == 0xFB ? 2 : 5) + 10 + c.imageBytes);
  }
}

TEST_F(FontDownloadTest, truetype_character_header) {
  const BYTE glyph[6] = {1, 2, 3, 4, 5, 6};
  const SHORT description[4] = {-20, 1200, 36, 0};
  pdev_->dwCharBlockOpen = 1;  // a block is open: no second BeginChar
  const xl::Operators ops =
      Ops([&] { Draw_WriteCharData(pdev_, "TT00Arial", glyph, 6, 0xFFFF, description, FALSE); });
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].Int("CharCode"), 0xFFFF);
  EXPECT_EQ(ops[0].Int("CharDataSize"), 16);
  ASSERT_EQ(ops[0].data.size(), 1u);
  // A TrueType character takes the four-byte length even for 16 bytes, unlike a bitmap one.
  EXPECT_EQ(ops[0].data[0].tag, 0xFA);
  // The 14 counts what follows the leading 1, 1: its own two bytes, three values of two bytes and
  // 6 bytes of glyph. -20 is 0xFFEC, 1200 is 0x04B0 and 36 is the glyph ID; the fourth value of
  // description is not sent.
  EXPECT_EQ(ops[0].data[0].bytes,
            (xl::Bytes{1, 1, 0, 14, 0xFF, 0xEC, 0x04, 0xB0, 0, 36, 1, 2, 3, 4, 5, 6}));
}

// A real font: the "GT" segment carries its tables in the fixed order,
// "gdir" (which it lacks) as an empty entry.
TEST_F(FontDownloadTest, truetype_header_carries_the_tables_in_order) {
  const std::vector<BYTE> file = ReadFontFile(DRAWING_TEST_LATIN_FONT);
  ASSERT_GT(file.size(), 1000u);
  const Draw_TrueTypeFile font{file.data(), static_cast<DWORD>(file.size()), 0};
  const char* tags[6] = {"cvt ", "fpgm", "gdir", "head", "maxp", "prep"};
  DWORD padded = 0, lengths[6];
  for (int t = 0; t < 6; ++t) {
    DWORD offset = 0;
    Draw_FindTrueTypeTable(font, tags[t], &offset, &lengths[t]);
    padded += (lengths[t] + 3) & ~3u;
  }
  ASSERT_EQ(lengths[2], 0u) << "no gdir in an ordinary font";
  ASSERT_NE(lengths[3], 0u);
  // 108 is the offset table of 12 bytes and six directory entries of 16; the 6 before it is the
  // identifier and length of the GT segment.
  EXPECT_EQ(Draw_DownloadTrueTypeFontHeader(pdev_, "TT00DejaVu Sans", font, TRUE),
            34 + 6 + 108 + padded);
  const xl::Operators ops =
      Ops([&] { Draw_DownloadTrueTypeFontHeader(pdev_, "TT00DejaVu Sans", font, FALSE); });
  ASSERT_GE(ops.size(), 9u);
  EXPECT_EQ(ops.front().name, "BeginFontHeader");
  EXPECT_EQ(ops.back().name, "EndFontHeader");
  EXPECT_EQ(ops[1].Data(), (xl::Bytes{0, 0, 0, 0, 1, 0, 4, 0}));
  const xl::Bytes gt = ops[2].Data();
  ASSERT_EQ(gt.size(), 6u);
  EXPECT_EQ(gt[0], 0x47);
  EXPECT_EQ(gt[1], 0x54);
  EXPECT_EQ(Big32(&gt[2]), 108 + padded);
  const xl::Bytes offsetTable = ops[3].Data();
  ASSERT_EQ(offsetTable.size(), 12u);
  EXPECT_EQ(xl::Bytes(offsetTable.begin(), offsetTable.begin() + 4),
            xl::Bytes(file.begin(), file.begin() + 4));
  EXPECT_EQ(offsetTable[5], 6);
  EXPECT_EQ(offsetTable[7], 96);
  const xl::Bytes directory = ops[4].Data();
  ASSERT_EQ(directory.size(), 96u);
  // Offsets count from the start of the offset table, so the first table present lies at 12 + 96 =
  // 108.
  DWORD at = 108;
  for (int t = 0; t < 6; ++t) {
    SCOPED_TRACE(tags[t]);
    const BYTE* entry = &directory[16 * t];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry), 4), tags[t]);
    EXPECT_EQ(Big32(entry + 4), 0u);
    // An empty entry has offset 0 and does not move the position on. Entries give the true length,
    // while the next offset follows the padded one: a table of 5 bytes moves it by 8.
    EXPECT_EQ(Big32(entry + 8), lengths[t] != 0 ? at : 0u);
    EXPECT_EQ(Big32(entry + 12), lengths[t]);
    at += (lengths[t] + 3) & ~3u;
  }
  // The tables present (five), then "GC" and "NULL".
  size_t k = 5;
  // Operators 0 to 4 are BeginFontHeader, the fixed header, the segment start, the offset table
  // and the directory; each table present then takes one operator, and gdir none.
  for (int t = 0; t < 6; ++t) {
    if (lengths[t] == 0) continue;
    ASSERT_LT(k, ops.size());
    EXPECT_EQ(ops[k].Data().size(), (lengths[t] + 3) & ~3u) << tags[t];
    ++k;
  }
  ASSERT_EQ(ops.size(), k + 3);
  EXPECT_EQ(ops[k].Data(), (xl::Bytes{0x47, 0x43, 0, 0, 0, 6, 0, 0, 0xFF, 0xFF, 0, 0}));
  EXPECT_EQ(ops[k + 1].Data(), (xl::Bytes{0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST(TrueTypeTables, a_directory_outside_the_file_finds_nothing) {
  std::vector<BYTE> file(12 + 16, 0);
  // Two entries would need 12 + 32 = 44 bytes and the file has 28, so even the search for a name
  // must fail.
  file[5] = 2;  // two tables, room for one
  DWORD offset = 1, length = 1;
  EXPECT_FALSE(Draw_FindTrueTypeTable({file.data(), 28, 0}, "head", &offset, &length));
  file[5] = 1;
  std::memcpy(&file[12], "head", 4);
  // In a directory entry the offset is at bytes 8 to 11 and the length at 12 to 15, high byte
  // first. 20 + 54 = 74 passes the end at 28.
  file[12 + 11] = 20;  // at 20
  file[12 + 15] = 54;  // 54 bytes: beyond the end
  EXPECT_FALSE(Draw_FindTrueTypeTable({file.data(), 28, 0}, "head", &offset, &length));
  // A face starting at 20 leaves 8 bytes, fewer than the 12 of an offset table.
  EXPECT_FALSE(Draw_FindTrueTypeTable({file.data(), 28, 20}, "head", &offset, &length));
  EXPECT_EQ(Draw_DownloadTrueTypeFontHeader(nullptr, "x", {file.data(), 8, 0}, TRUE), 0u);
}

// A glyph the engine renders, sent with its rows padded to 32 bits.
TEST_F(FontDownloadTest, bitmap_glyph_rows_are_padded_to_32_bits) {
  LOGFONTW logFont{};
  logFont.lfHeight = -40;
  std::memcpy(logFont.lfFaceName, u"DejaVu Sans", sizeof(u"DejaVu Sans"));
  FONTOBJ* font = Fnt_CreateFont(&logFont, 600);
  ASSERT_NE(font, nullptr);
  HGLYPH handle = 'W';
  GLYPHDATA* glyph = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &handle, reinterpret_cast<PVOID*>(&glyph)),
            1u);
  const GLYPHBITS* bits = glyph->gdf.pgb;
  const LONG cx = bits->sizlBitmap.cx, cy = bits->sizlBitmap.cy;
  // The engine pads a row to whole bytes, the character data to 32 bits: a glyph 13 pixels wide
  // has rows of 2 and of 4 bytes.
  const DWORD glyphRow = (cx + 7) / 8, row = ((cx + 31) / 32) * 4;
  // Copied now because the glyph memory is the engine's, and the font is used again and then
  // deleted before the comparison.
  const std::vector<BYTE> engineRows(bits->aj, bits->aj + glyphRow * cy);
  const POINTL origin = bits->ptlOrigin;
  EXPECT_EQ(Draw_DownloadBitmapGlyph(pdev_, font, 'W', "BP1", 'W', TRUE), row * cy);
  pdev_->dwCharBlockOpen = 0;
  const xl::Operators ops =
      Ops([&] { Draw_DownloadBitmapGlyph(pdev_, font, 'W', "BP1", 'W', FALSE); });
  Fnt_DeleteFont(font);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[1].Int("CharDataSize"), static_cast<int64_t>(row * cy + 10));
  const xl::Bytes data = ops[1].Data();
  ASSERT_EQ(data.size(), row * cy + 10);
  EXPECT_EQ(static_cast<SHORT>((data[2] << 8) | data[3]), origin.x);
  // The vertical origin changes sign between the engine's coordinates, where y grows downwards,
  // and the character header.
  EXPECT_EQ(static_cast<SHORT>((data[4] << 8) | data[5]), -origin.y);
  // The header gives the padded width, so 13 pixels would be stated as 32.
  EXPECT_EQ((data[6] << 8) | data[7], static_cast<int>(row * 8));
  EXPECT_EQ((data[8] << 8) | data[9], cy);
  for (LONG y = 0; y < cy; ++y) {
    const BYTE* line = &data[10 + y * row];
    EXPECT_EQ(xl::Bytes(line, line + glyphRow),
              xl::Bytes(engineRows.begin() + y * glyphRow, engineRows.begin() + (y + 1) * glyphRow))
        << y;
    EXPECT_EQ(xl::Bytes(line + glyphRow, line + row), xl::Bytes(row - glyphRow, 0)) << y;
  }
}

// Past 20 fonts the slot table grows; removing the fonts reaches every one.
TEST_F(FontDownloadTest, removal_reaches_every_font_of_a_grown_table) {
  for (int i = 0; i < 25; ++i) {
    std::string family = "G";
    family += std::to_string(i);
    ASSERT_EQ(Draw_FindOrRegisterDownloadFont(pdev_, family.c_str(), 0, 0, 0, FALSE), 0) << i;
  }
  EXPECT_EQ(pdev_->wFontGroupCount, 25);
  EXPECT_EQ(Draw_IsFontDownloaded(pdev_, "G0", 0, 0, 0, FALSE), 1) << "kept when the table grew";
  const xl::Operators ops = Ops([&] { Rdr_RemoveDownloadedFonts(pdev_); });
  EXPECT_EQ(ops.size(), 25u);
  EXPECT_EQ(ops.back().Text("FontName"), "TT00G24");
  // Removal clears the cache as well, so a font used afterwards counts as new.
  EXPECT_EQ(Draw_IsFontDownloaded(pdev_, "G24", 0, 0, 0, FALSE), 0);
}

TEST(TrueTypeCollection, the_face_of_the_realised_family_and_character_set_is_chosen) {
  const std::vector<BYTE> latin = ReadFontFile(DRAWING_TEST_LATIN_FONT);
  const std::vector<BYTE> japanese = ReadFontFile(DRAWING_TEST_JAPANESE_FONT);
  ASSERT_FALSE(latin.empty());
  ASSERT_FALSE(japanese.empty());
  std::vector<DWORD> at;
  const std::vector<BYTE> file = Collection({latin, japanese}, &at);
  const DWORD size = static_cast<DWORD>(file.size());
  // Family and character set must both fit a face. A family found in no face, or the second face's
  // family asked for with ANSI_CHARSET, falls back to the first face.
  const struct {
    std::u16string family;
    BYTE charSet;
    DWORD expected;
  } cases[] = {
      {u"IPA\u30B4\u30B7\u30C3\u30AF", SHIFTJIS_CHARSET, at[1]},
      {u"DejaVu Sans", ANSI_CHARSET, at[0]},
      {u"Nothing", SHIFTJIS_CHARSET, at[0]},
      {u"IPA\u30B4\u30B7\u30C3\u30AF", ANSI_CHARSET, at[0]},
  };
  for (const auto& c : cases) {
    const std::vector<BYTE> realised = Realised(c.family, c.charSet);
    EXPECT_EQ(
        Draw_SelectTtcFont(file.data(), size, reinterpret_cast<const IFIMETRICS*>(realised.data())),
        c.expected)
        << int(c.charSet);
  }
  // The chosen face's tables are the ones a download takes.
  const Draw_TrueTypeFile second{file.data(), size, at[1]};
  DWORD offset = 0, length = 0;
  ASSERT_TRUE(Draw_FindTrueTypeTable(second, "head", &offset, &length));
  // Table offsets in a collection count from the start of the file, not of the face, so those of
  // the second face lie beyond at[1].
  EXPECT_GT(offset, at[1]);
  EXPECT_EQ(Draw_SelectTtcFont(latin.data(), static_cast<DWORD>(latin.size()), nullptr), 0u);
  // The collection header is 12 bytes and face offsets of four bytes follow, so a size of 14 cuts
  // through the first.
  EXPECT_EQ(Draw_SelectTtcFont(file.data(), 14, nullptr), 0u) << "offsets beyond the file";
}

// Glyphs from a real font file: the outline bytes, components of a
// composite glyph as characters of code 0xFFFF, the default glyph.
TEST_F(FontDownloadTest, truetype_glyphs_come_from_the_font_file) {
  const std::vector<BYTE> bytes = ReadFontFile(DRAWING_TEST_LATIN_FONT);
  ASSERT_FALSE(bytes.empty());
  const Draw_TrueTypeFile file{bytes.data(), static_cast<DWORD>(bytes.size()), 0};
  // A blank FONTOBJ is enough here: the glyph data comes from the file, and the first download
  // hangs its record of that file on pvConsumer.
  FONTOBJ font{};
  pdev_->dwCharBlockOpen = 0;
  DWORD sent = 0;
  const xl::Operators plain = Ops([&] {
    sent = Draw_DownloadTrueTypeGlyphFromFile(pdev_, &font, "TT00DejaVu Sans", 'A', 0, FALSE, file,
                                              0, FALSE);
  });
  auto* record = static_cast<Draw_FontFileRecord*>(font.pvConsumer);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->dwTablesRead, 1u);
  EXPECT_EQ(Draw_CmapLookupInFile(record, 'A'), 36) << "the font's glyph of A";
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[1].Int("CharCode"), 'A');
  const xl::Bytes data = plain[1].Data();
  // The return value counts the glyph's bytes without the ten of the character header.
  ASSERT_EQ(data.size(), sent + 10);
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ((data[8] << 8) | data[9], 36);
  // The same glyph asked by its index gives the same character.
  pdev_->dwCharBlockOpen = 1;
  // The 1 before the last argument says that 36 is a glyph index and not a character code. The
  // data matches because the header carries the glyph ID and not the code.
  const xl::Operators byIndex = Ops([&] {
    Draw_DownloadTrueTypeGlyphFromFile(pdev_, &font, "TT10DejaVu Sans", 36, 0, FALSE, file, 1,
                                       FALSE);
  });
  ASSERT_EQ(byIndex.size(), 1u);
  EXPECT_EQ(byIndex[0].Data(), data);
  EXPECT_EQ(Draw_DownloadTrueTypeGlyphFromFile(pdev_, &font, "x", 'A', 0, FALSE, file, 0, TRUE),
            sent);

  // A composite glyph: its components follow as 0xFFFF characters, and the
  // size counts them.
  const WORD adiaeresis = 0xC4;
  const DWORD size =
      Draw_DownloadTrueTypeGlyphFromFile(pdev_, &font, "x", adiaeresis, 0, FALSE, file, 0, TRUE);
  const xl::Operators composite = Ops([&] {
    Draw_DownloadTrueTypeGlyphFromFile(pdev_, &font, "x", adiaeresis, 0, FALSE, file, 0, FALSE);
  });
  ASSERT_GE(composite.size(), 3u);
  EXPECT_EQ(composite[0].Int("CharCode"), adiaeresis);
  DWORD total = 0;
  for (size_t k = 0; k < composite.size(); ++k) {
    if (k > 0) {
      EXPECT_EQ(composite[k].Int("CharCode"), 0xFFFF) << k;
    }
    // Each character has a ten-byte header of its own, which the measured size does not count.
    total += static_cast<DWORD>(composite[k].Data().size()) - 10;
  }
  EXPECT_EQ(total, size);

  // The default glyph: code 0xFFFF, glyph ID 0 in its header.
  const xl::Operators fallback = Ops(
      [&] { Draw_DownloadTrueTypeGlyphFromFile(pdev_, &font, "x", 'A', 0, TRUE, file, 0, FALSE); });
  // The code 'A' passed in does not appear: the default glyph goes out as a single character under
  // 0xFFFF.
  ASSERT_EQ(fallback.size(), 1u);
  EXPECT_EQ(fallback[0].Int("CharCode"), 0xFFFF);
  const xl::Bytes head = fallback[0].Data();
  EXPECT_EQ((head[8] << 8) | head[9], 0);
  // A glyph index beyond the font sends nothing.
  EXPECT_EQ(Draw_DownloadTrueTypeGlyphFromFile(pdev_, &font, "x", 0xFFF0, 0, FALSE, file, 1, FALSE),
            0u);
  // The record on pvConsumer is the driver's, so the driver entry has to release it before font
  // goes out of scope; the pointer is cleared as well.
  DrvDestroyFont(&font);
  EXPECT_EQ(font.pvConsumer, nullptr);
}

}  // namespace
