// Downloading a string's font: the font header once, each character once,
// the font memory of the printer, glyph images when the engine gives no font
// file, and text that refers to the downloaded font; read back through the
// decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/engine_control.h"
#include "platform/win_gdi.h"
#include "render/core/ddi_entries.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/text_ops.h"
#include "render/draw/font_download.h"
#include "tests/render/core/drawing/drawing_fixture.h"
#include "tests/render/core/drawing/font_files.h"

namespace {

using drawing_test::Collection;
using drawing_test::DrawingTest;
using drawing_test::ReadFontFile;
using drawing_test::Realised;

class StringDownloadTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    pdev_->dwFontMemory = 0;  // no limit unless a test sets one
  }
  void TearDown() override {
    for (STROBJ* s : strings_) Fnt_DeleteString(s);
    for (FONTOBJ* f : fonts_) {
      DrvDestroyFont(f);
      Fnt_DeleteFont(f);
    }
    DrawingTest::TearDown();
  }

  FONTOBJ* Font(const char16_t* face, LONG height = -100, LONG weight = FW_NORMAL) {
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    logFont.lfWeight = weight;
    std::memcpy(logFont.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * 2);
    FONTOBJ* font = Fnt_CreateFont(&logFont, 600);
    if (font != nullptr) fonts_.push_back(font);
    return font;
  }
  STROBJ* String(FONTOBJ* font, const char16_t* text, FLONG flags = 0, LONG x = 600, LONG y = 800) {
    STROBJ* s = Fnt_CreateString(font, reinterpret_cast<LPCWSTR>(text),
                                 static_cast<ULONG>(std::char_traits<char16_t>::length(text)), x, y,
                                 1252, flags);
    if (s != nullptr) strings_.push_back(s);
    return s;
  }
  Draw_StringFont Prepared(FONTOBJ* font, STROBJ* string, BOOL bitmap = FALSE) {
    Draw_StringFont s{};
    EXPECT_TRUE(Draw_PrepareStringFont(&s, font, string, bitmap));
    return s;
  }
  xl::Operators Download(const Draw_StringFont& s) {
    return Ops([&] { Draw_DownloadStringFont(pdev_, s); });
  }

 private:
  std::vector<FONTOBJ*> fonts_;
  std::vector<STROBJ*> strings_;
};

// The codes of the characters sent, in order.
std::vector<int64_t> Codes(const xl::Operators& ops) {
  std::vector<int64_t> codes;
  for (const auto& op : ops)
    if (op.name == "ReadChar") codes.push_back(op.Int("CharCode"));
  return codes;
}

size_t Count(const xl::Operators& ops, const char* name) {
  size_t n = 0;
  for (const auto& op : ops) n += op.name == name;
  return n;
}

TEST_F(StringDownloadTest, a_truetype_font_goes_once_and_each_character_once) {
  FONTOBJ* font = Font(u"DejaVu Sans");
  ASSERT_NE(font, nullptr);
  const Draw_StringFont first = Prepared(font, String(font, u"ABA"));
  EXPECT_STREQ(first.name, "TT00DejaVu Sans");
  EXPECT_FALSE(first.bitmap);
  const xl::Operators ops = Download(first);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front().name, "BeginFontHeader");
  EXPECT_EQ(ops.front().Text("FontName"), "TT00DejaVu Sans");
  // The header, the default glyph in a block of its own, then the string's
  // characters.
  EXPECT_EQ(Codes(ops), (std::vector<int64_t>{0xFFFF, 'A', 'B'}));
  EXPECT_EQ(Count(ops, "EndFontHeader"), 1u);
  EXPECT_EQ(Count(ops, "BeginChar"), 2u);
  EXPECT_EQ(Count(ops, "EndChar"), 2u);
  EXPECT_EQ(ops.back().name, "EndChar");
  EXPECT_EQ(pdev_->dwCharBlockOpen, 0u);

  const xl::Operators again = Download(Prepared(font, String(font, u"BCA")));
  EXPECT_EQ(Count(again, "BeginFontHeader"), 0u);
  EXPECT_EQ(Codes(again), (std::vector<int64_t>{'C'}));
  const xl::Operators known = Download(Prepared(font, String(font, u"CAB")));
  EXPECT_TRUE(known.empty()) << "nothing new: not even a character block";

  // Another face is another font.
  FONTOBJ* bold = Font(u"DejaVu Sans", -100, FW_BOLD);
  ASSERT_NE(bold, nullptr);
  const Draw_StringFont boldFont = Prepared(bold, String(bold, u"A"));
  EXPECT_STREQ(boldFont.name, "TT01DejaVu Sans");
  const xl::Operators boldOps = Download(boldFont);
  ASSERT_FALSE(boldOps.empty());
  EXPECT_EQ(boldOps.front().Text("FontName"), boldFont.name);
  EXPECT_EQ(Codes(boldOps), (std::vector<int64_t>{0xFFFF, 'A'}));
}

// The glyphs come from the positions GDI gives or from enumerating them;
// strings of glyph indices are downloaded under the indices.
TEST_F(StringDownloadTest, enumerated_positions_and_glyph_indices) {
  FONTOBJ* font = Font(u"DejaVu Sans");
  ASSERT_NE(font, nullptr);
  STROBJ* enumerated = String(font, u"xyz", FNT_STRING_NO_POSITIONS);
  ASSERT_EQ(enumerated->pgp, nullptr);
  EXPECT_EQ(Codes(Download(Prepared(font, enumerated))),
            (std::vector<int64_t>{0xFFFF, 'x', 'y', 'z'}));

  const char16_t indices[] = {36, 37, 0};  // 'A' and 'B' of the font
  const Draw_StringFont byIndex = Prepared(font, String(font, indices, FNT_STRING_GLYPH_INDEXES));
  EXPECT_STREQ(byIndex.name, "TT10DejaVu Sans");
  const xl::Operators ops = Download(byIndex);
  EXPECT_EQ(Codes(ops), (std::vector<int64_t>{0xFFFF, 36, 37}));
  // The character of index 36 carries the outline of 'A' (glyph 36).
  for (const auto& op : ops) {
    if (op.name != "ReadChar" || op.Int("CharCode") != 36) continue;
    const xl::Bytes data = op.Data();
    ASSERT_GE(data.size(), 10u);
    EXPECT_EQ((data[8] << 8) | data[9], 36);
  }
}

TEST_F(StringDownloadTest, bitmap_download_sends_glyph_images_without_a_default_glyph) {
  FONTOBJ* font = Font(u"DejaVu Sans");
  ASSERT_NE(font, nullptr);
  STROBJ* string = String(font, u"Hi");
  const Draw_StringFont s = Prepared(font, string, TRUE);
  char expected[DRAW_DOWNLOAD_NAME_BYTES];
  std::snprintf(expected, sizeof expected, "BP%08ldDejaVu Sans",
                static_cast<long>(font->iUniq + 1252));
  EXPECT_STREQ(s.name, expected);
  const xl::Operators ops = Download(s);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front().Text("FontName"), expected);
  EXPECT_EQ(Count(ops, "ReadFontHeader"), 3u);
  EXPECT_EQ(Codes(ops), (std::vector<int64_t>{'H', 'i'}));
  for (const auto& op : ops) {
    if (op.name == "ReadChar") {
      EXPECT_EQ(op.Data()[0], 0) << "format 0: an image";
    }
  }
}

// Without the font file a header would carry no outlines: the string's
// glyph images are sent instead.
TEST_F(StringDownloadTest, a_font_without_its_file_goes_as_glyph_images) {
  FONTOBJ* font = Font(u"DejaVu Sans");
  ASSERT_NE(font, nullptr);
  STROBJ* string = String(font, u"Hi");
  Eng_FailCalls("FONTOBJ_pvTrueTypeFontFile", 1);
  const Draw_StringFont s = Prepared(font, string);
  Eng_ClearFailures();
  EXPECT_TRUE(s.bitmap);
  EXPECT_EQ(std::string(s.name).substr(0, 2), "BP");
  const xl::Operators ops = Download(s);
  EXPECT_EQ(Codes(ops), (std::vector<int64_t>{'H', 'i'}));
}

// The font memory of the printer: without a limit nothing is removed; a
// string whose estimate reaches the limit removes every font first and
// downloads its own font again from the header on.
TEST_F(StringDownloadTest, font_memory_limit_removes_every_font_before_the_string) {
  FONTOBJ* sans = Font(u"DejaVu Sans");
  FONTOBJ* serif = Font(u"DejaVu Serif");
  ASSERT_NE(sans, nullptr);
  ASSERT_NE(serif, nullptr);

  pdev_->dwFontMemory = 0;
  pdev_->dwDownloadBytes = 0xFFFFFF00u;
  const xl::Operators unlimited = Download(Prepared(sans, String(sans, u"AB")));
  EXPECT_EQ(Count(unlimited, "RemoveFont"), 0u) << "no limit";
  EXPECT_EQ(Codes(unlimited), (std::vector<int64_t>{0xFFFF, 'A', 'B'}));
  const DWORD sansBytes = pdev_->dwDownloadBytes;
  EXPECT_LT(sansBytes, 0xFFFFFF00u) << "the count starts again at 0";

  // Room for more: nothing removed, the count grows.
  pdev_->dwFontMemory = 10'000'000;
  const xl::Operators roomy = Download(Prepared(sans, String(sans, u"C")));
  EXPECT_EQ(Count(roomy, "RemoveFont"), 0u);
  EXPECT_GT(pdev_->dwDownloadBytes, sansBytes);

  // A new font whose header would reach the limit: the fonts go first.
  pdev_->dwFontMemory = pdev_->dwDownloadBytes + 10;
  const Draw_StringFont serifFont = Prepared(serif, String(serif, u"A"));
  const xl::Operators full = Download(serifFont);
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(full.front().name, "RemoveFont");
  EXPECT_EQ(full.front().Text("FontName"), "TT00DejaVu Sans");
  ASSERT_GE(full.size(), 2u);
  EXPECT_EQ(full[1].name, "BeginFontHeader");
  EXPECT_EQ(full[1].Text("FontName"), serifFont.name);
  EXPECT_EQ(Draw_IsFontDownloaded(pdev_, "DejaVu Sans", 0, 0, 0, FALSE), 0);

  // A string of a font the printer holds whose characters would reach the
  // limit: the font goes and comes back whole, header and default glyph
  // included.
  const DWORD serifBytes = pdev_->dwDownloadBytes;
  pdev_->dwFontMemory = serifBytes + 20;
  const xl::Operators refill = Download(Prepared(serif, String(serif, u"W")));
  ASSERT_FALSE(refill.empty());
  EXPECT_EQ(refill.front().name, "RemoveFont");
  EXPECT_EQ(refill.front().Text("FontName"), serifFont.name);
  EXPECT_EQ(Count(refill, "BeginFontHeader"), 1u);
  EXPECT_EQ(Codes(refill), (std::vector<int64_t>{0xFFFF, 'W'}));
}

// A collection whose Japanese face is second: a SHIFTJIS font of that
// face's name downloads the second face's tables.
TEST_F(StringDownloadTest, the_second_face_of_a_collection_gives_the_tables) {
  const std::vector<BYTE> latin = ReadFontFile(DRAWING_TEST_LATIN_FONT);
  const std::vector<BYTE> japanese = ReadFontFile(DRAWING_TEST_JAPANESE_FONT);
  ASSERT_FALSE(latin.empty());
  ASSERT_FALSE(japanese.empty());
  std::vector<DWORD> at;
  const std::vector<BYTE> file = Collection({latin, japanese}, &at);
  // Realised metrics of the Japanese face's own name, SHIFTJIS.
  const std::vector<BYTE> metrics = Realised(u"IPA\u30B4\u30B7\u30C3\u30AF", SHIFTJIS_CHARSET);
  const auto* ifi = reinterpret_cast<const IFIMETRICS*>(metrics.data());

  FONTOBJ* font = Font(u"IPAGothic");
  ASSERT_NE(font, nullptr);
  Draw_StringFont s = Prepared(font, String(font, u"\u3042"));
  s.file = {file.data(), static_cast<DWORD>(file.size()),
            Draw_SelectTtcFont(file.data(), static_cast<DWORD>(file.size()), ifi)};
  ASSERT_EQ(s.file.fontOffset, at[1]);
  const xl::Operators ops = Download(s);
  // The "head" table sent is the Japanese face's.
  DWORD headAt = 0, headLength = 0;
  ASSERT_TRUE(Draw_FindTrueTypeTable({japanese.data(), static_cast<DWORD>(japanese.size()), 0},
                                     "head", &headAt, &headLength));
  xl::Bytes head(japanese.begin() + headAt, japanese.begin() + headAt + headLength);
  head.resize((headLength + 3) & ~3u, 0);
  bool found = false;
  for (const auto& op : ops) found = found || (op.name == "ReadFontHeader" && op.Data() == head);
  EXPECT_TRUE(found);
  EXPECT_EQ(Codes(ops), (std::vector<int64_t>{0xFFFF, 0x3042}));
}

// The second reader: the same tables asked of a device context that has
// the font selected give the same header and characters as the file.
TEST_F(StringDownloadTest, a_device_context_gives_what_the_font_file_gives) {
  const std::vector<BYTE> bytes = ReadFontFile(DRAWING_TEST_LATIN_FONT);
  ASSERT_FALSE(bytes.empty());
  const Draw_TrueTypeFile file{bytes.data(), static_cast<DWORD>(bytes.size()), 0};
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  LOGFONTW logFont{};
  logFont.lfHeight = -50;
  std::memcpy(logFont.lfFaceName, u"DejaVu Sans", sizeof(u"DejaVu Sans"));
  HFONT handle = CreateFontIndirectW(&logFont);
  HGDIOBJ previous = SelectObject(dc, handle);

  const char* name = "TT00DejaVu Sans";
  EXPECT_EQ(Draw_DownloadTrueTypeFontHeaderByDc(pdev_, name, dc, TRUE),
            Draw_DownloadTrueTypeFontHeader(pdev_, name, file, TRUE));
  const auto fromFile = sequence_test::Capture(
      pdev_, [&] { Draw_DownloadTrueTypeFontHeader(pdev_, name, file, FALSE); });
  const auto fromDc = sequence_test::Capture(
      pdev_, [&] { Draw_DownloadTrueTypeFontHeaderByDc(pdev_, name, dc, FALSE); });
  EXPECT_EQ(fromDc, fromFile);
  const auto segment = Ops([&] { Draw_WriteTrueTypeSegmentByDc(pdev_, dc, FALSE); });
  ASSERT_FALSE(segment.empty());
  EXPECT_EQ(segment.front().Data()[1], 0x54) << "GT";

  // Characters: a plain glyph, a composite one with its components, the
  // default glyph.
  FONTOBJ byFile{}, byDc{};
  for (const WORD code : {WORD{'A'}, WORD{0xC4}}) {
    for (const BOOL isDefault : {FALSE, TRUE}) {
      pdev_->dwCharBlockOpen = 1;
      const auto expected = sequence_test::Capture(pdev_, [&] {
        Draw_DownloadTrueTypeGlyphFromFile(pdev_, &byFile, name, code, 0, isDefault, file, 0,
                                           FALSE);
      });
      const auto actual = sequence_test::Capture(pdev_, [&] {
        Draw_DownloadTrueTypeGlyph(pdev_, &byDc, dc, name, code, 0, isDefault, 0, FALSE);
      });
      EXPECT_FALSE(actual.empty()) << code;
      EXPECT_EQ(actual, expected) << code << " " << isDefault;
    }
  }
  auto* record = static_cast<Draw_FontFileRecord*>(byDc.pvConsumer);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Draw_CmapLookupByDc(dc, record, 'A'), 36);
  EXPECT_EQ(Draw_CmapLookupByDc(dc, record, 0xE000), 0) << "a character the font lacks";
  EXPECT_EQ(Draw_CmapFormat0Lookup(dc, 'A'), 0) << "the font has no format 0 subtable";
  DWORD offset = 0, length = 0;
  ASSERT_TRUE(Draw_GetGlyphLocationByDc(dc, record, 36, &offset, &length));
  EXPECT_GT(length, 10u);
  EXPECT_FALSE(Draw_GetGlyphLocationByDc(dc, record, 0xFFFF, &offset, &length));
  DrvDestroyFont(&byFile);
  DrvDestroyFont(&byDc);

  // Without a device context nothing is read and nothing written: no
  // header without its outline tables.
  FONTOBJ none{};
  EXPECT_TRUE(
      Ops([&] {
        EXPECT_EQ(Draw_DownloadTrueTypeFontHeaderByDc(pdev_, name, nullptr, FALSE), 0u);
        EXPECT_EQ(Draw_WriteTrueTypeSegmentByDc(pdev_, nullptr, FALSE), 0u);
        EXPECT_EQ(Draw_DownloadTrueTypeGlyph(pdev_, &none, nullptr, name, 'A', 0, FALSE, 0, FALSE),
                  0u);
      }).empty());
  EXPECT_EQ(none.pvConsumer, nullptr);
  SelectObject(dc, previous);
  DeleteObject(handle);
  DeleteDC(dc);
}

// A downloaded font in use, in a whole job: the header and characters,
// then SetFont with the download name and the text in its codes. The job
// reads back whole.
class DownloadedTextJobTest : public sequence_test::SequenceTest {};

TEST_F(DownloadedTextJobTest, text_refers_to_the_downloaded_font) {
  ASSERT_NE(OpenRecord(), nullptr);
  ASSERT_NE(EnableSurface(), nullptr);
  pdev_->dwFontMemory = 0;
  LOGFONTW logFont{};
  logFont.lfHeight = -200;
  std::memcpy(logFont.lfFaceName, u"DejaVu Serif", sizeof(u"DejaVu Serif"));
  FONTOBJ* font = Fnt_CreateFont(&logFont, 600);
  ASSERT_NE(font, nullptr);
  // Two lines of outlines, one of glyph images.
  const char16_t* lines[3] = {u"Downloaded text", u"sent twice", u"as glyph images"};
  StartDoc(u"Downloaded text");
  Page([&] {
    for (int k = 0; k < 3; ++k) {
      const size_t count = std::char_traits<char16_t>::length(lines[k]);
      STROBJ* string = Fnt_CreateString(font, reinterpret_cast<LPCWSTR>(lines[k]),
                                        static_cast<ULONG>(count), 600, 1200 + 400 * k, 1252, 0);
      ASSERT_NE(string, nullptr);
      Draw_StringFont s{};
      ASSERT_TRUE(Draw_PrepareStringFont(&s, font, string, k == 2));
      std::vector<SHORT> advances(count, 0);
      for (size_t i = 0; i + 1 < count; ++i)
        advances[i] = static_cast<SHORT>(string->pgp[i + 1].ptl.x - string->pgp[i].ptl.x);
      Draw_DownloadStringFont(pdev_, s);
      Rdr_FontSelection selection{};
      std::memcpy(selection.Name, s.name, std::strlen(s.name));
      selection.wCharSize = 200;
      Xl_SetFont(pdev_, &selection, FALSE);
      Xl_SetCursor(Rdr_OutputOf(pdev_), string->pgp[0].ptl.x, string->pgp[0].ptl.y);
      Xl_Text(pdev_, TRUE, FALSE, FALSE, lines[k], advances.data(), nullptr,
              static_cast<WORD>(count));
      Fnt_DeleteString(string);
    }
  });
  const std::vector<uint8_t> bytes = EndDoc();
  DrvDestroyFont(font);
  Fnt_DeleteFont(font);
  const sequence_test::Job job = sequence_test::DecodeJob(bytes);
  EXPECT_EQ(Count(job.ops, "BeginFontHeader"), 2u);
  EXPECT_EQ(Count(job.ops, "Text"), 3u);
  // The default glyph, the eleven characters of the first line, only the
  // new ones of the second (s, i, c), then the eleven images of the third.
  EXPECT_EQ(Codes(job.ops).size(), 1 + 11 + 3 + 11u);
  std::vector<std::string> fonts;
  for (const auto& op : job.ops)
    if (op.name == "SetFont") fonts.push_back(op.Text("FontName").substr(0, 2));
  EXPECT_EQ(fonts, (std::vector<std::string>{"TT", "TT", "BP"}));
}

}  // namespace
