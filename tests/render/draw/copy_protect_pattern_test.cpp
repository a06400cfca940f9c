// The copy-protect pattern: the text bitmap (text choice, font size,
// geometry in whole background patterns) and the pattern page recorded as
// the stream "CP0" with the model library's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "common/font_lookup.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_memory.h"
#include "platform/win_user_draw.h"
#include "render/core/core_kit.h"
#include "render/device/gstate_cache.h"
#include "render/device/render_config.h"
#include "render/device/row_compression.h"
#include "render/draw/draw_entries.h"
#include "tests/render/device/output_fixture.h"

namespace quarten_test {
namespace {

constexpr char16_t kFace[] = u"DejaVu Sans";

struct TextBitmap {
  LONG width = 0, height = 0, rowBytes = 0;
  Bytes text, inverse;
};

// The extent of "Copy Protect" in the face at a font height, level.
SIZE MeasureText(LONG height) {
  HDC dc = GetDC(nullptr);
  LOGFONTW font{};
  EXPECT_EQ(UiKit_FindFontByFace(dc, 0, kFace, FALSE, &font), 1);
  font.lfHeight = height;
  HFONT made = CreateFontIndirectW(&font);
  HGDIOBJ old = SelectObject(dc, made);
  SIZE size{};
  GetTextExtentPoint32W(dc, u"Copy Protect", 12, &size);
  SelectObject(dc, old);
  DeleteObject(made);
  ReleaseDC(nullptr, dc);
  return size;
}

LONG RoundUp(LONG value, LONG step) {
  return (value + step - 1) / step * step;
}

class CopyProtectPatternTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    Rdr_ResetGraphicsStateCache(pdev());
    OEMDEV* o = Settings();
    o->nResoH = o->nResoV = 600;
    o->nColorMode = 0;
    o->nPatternSize = 0;
    o->nAngle = 1;
    o->nBackPattern = 1;
    o->bCompositeMethod = 0;
    o->nCPE_SS_Color = 1;
    o->nCPE_CP_Color = 1;
    SetText(RDR_COPY_PROTECT_CUSTOM_ID, u"Copy Protect");
    std::copy_n(kFace, std::size(kFace), o->szCPFontName);
  }
  void TearDown() override {
    Rdr_SetModuleInstance(nullptr);
    if (model_ != nullptr) FreeLibrary(model_);
    Rdr_ResetGraphicsStateCache(pdev());
    CaptureTest::TearDown();
  }
  OEMDEV* Settings() { return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev())); }
  void SetText(BYTE choice, const char16_t* text) {
    Settings()->nFixedStamp = choice;
    std::fill(std::begin(Settings()->szCPText), std::end(Settings()->szCPText), 0);
    std::copy_n(text, std::char_traits<char16_t>::length(text), Settings()->szCPText);
  }
  // The driver's own module stands for this library: its folder holds the
  // model library QUARTEND.DLL with the pattern pictures.
  void UseDriverFolder() {
    model_ = LoadLibraryW(W(DriverDir() + "/QUARTEND.DLL").c_str());
    ASSERT_NE(model_, nullptr);
    Rdr_SetModuleInstance(model_);
  }
  TextBitmap Glyphs(LONG patternWidth, LONG patternHeight) {
    BITMAP text{}, inverse{};
    inverse.bmWidth = patternWidth;
    inverse.bmHeight = patternHeight;
    TextBitmap out;
    EXPECT_EQ(Draw_CopyProtectGlyphs(pdev(), &text, &inverse), 1);
    if (text.bmBits == nullptr) return out;
    EXPECT_EQ(inverse.bmWidth, text.bmWidth);
    EXPECT_EQ(inverse.bmHeight, text.bmHeight);
    EXPECT_EQ(inverse.bmWidthBytes, text.bmWidthBytes);
    EXPECT_EQ(inverse.bmBits, static_cast<BYTE*>(text.bmBits) + text.bmWidthBytes * text.bmHeight)
        << "one block, text bits first";
    out.width = text.bmWidth;
    out.height = text.bmHeight;
    out.rowBytes = text.bmWidthBytes;
    const auto* bits = static_cast<const BYTE*>(text.bmBits);
    const size_t half = static_cast<size_t>(text.bmWidthBytes) * text.bmHeight;
    out.text.assign(bits, bits + half);
    out.inverse.assign(bits + half, bits + 2 * half);
    GlobalFree(text.bmBits);
    return out;
  }

  HMODULE model_ = nullptr;
};

// The image rows of ReadImage blocks (stride bytes each), uncompressed,
// run-length or delta rows against the previous row.
Bytes ImageRows(const xl::Operators& ops, size_t stride) {
  Bytes rows;
  Bytes previous(stride, 0);
  for (const auto* read : xl::FindAll(ops, "ReadImage")) {
    const Bytes data = read->Data();
    const int64_t mode = read->Int("CompressMode");
    if (mode == XL_COMPRESS_NONE) {
      rows.insert(rows.end(), data.begin(), data.end());
    } else if (mode == XL_COMPRESS_RLE) {
      for (size_t i = 0; i < data.size();) {
        const auto control = static_cast<int8_t>(data[i++]);
        if (control >= 0) {
          const size_t n = std::min<size_t>(static_cast<size_t>(control) + 1, data.size() - i);
          rows.insert(rows.end(), data.begin() + static_cast<ptrdiff_t>(i),
                      data.begin() + static_cast<ptrdiff_t>(i + n));
          i += n;
        } else if (control != -128 && i < data.size()) {
          rows.insert(rows.end(), static_cast<size_t>(1 - control), data[i++]);
        }
      }
    } else {
      EXPECT_EQ(mode, XL_COMPRESS_DELTA_ROW);
      // Each row: its 16-bit length, then commands of 1 to 8 bytes to replace
      // (top 3 bits) at an offset (low 5 bits, 31 continued by more bytes).
      for (size_t i = 0; i + 2 <= data.size();) {
        const size_t end = std::min(data.size(), i + 2 + (data[i] | (data[i + 1] << 8)));
        i += 2;
        size_t at = 0;
        while (i < end) {
          const BYTE command = data[i++];
          const size_t count = (command >> 5) + 1;
          size_t offset = command & 0x1F;
          if (offset == 31) {
            BYTE more = 255;
            while (more == 255 && i < end) offset += more = data[i++];
          }
          at += offset;
          for (size_t k = 0; k < count && i < end; ++k, ++at, ++i)
            if (at < stride) previous[at] = data[i];
        }
        rows.insert(rows.end(), previous.begin(), previous.end());
      }
    }
  }
  return rows;
}

size_t InkOf(const Bytes& bits) {
  size_t n = 0;
  for (BYTE b : bits) n += static_cast<size_t>(std::popcount(b));
  return n;
}

TEST_F(CopyProtectPatternTest, a_missing_or_empty_text_renders_copy_protect) {
  const char16_t* listText = Rdr_FindCopyProtectText(5);
  ASSERT_TRUE(listText == nullptr || listText[0] == 0) << "the list's fifth text is empty here";
  const TextBitmap reference = Glyphs(32, 32);
  ASSERT_GT(InkOf(reference.text), 0u);
  struct Case {
    const char* name;
    BYTE choice;
    const char16_t* own;
    bool same;
  };
  const Case cases[] = {
      {"empty_list_text", 5, u"", true},
      {"no_such_list_row", 42, u"Other", true},
      {"empty_own_text", RDR_COPY_PROTECT_CUSTOM_ID, u"", true},
      {"own_text", RDR_COPY_PROTECT_CUSTOM_ID, u"Kopie", false},
  };
  for (const auto& c : cases) {
    SetText(c.choice, c.own);
    const TextBitmap got = Glyphs(32, 32);
    const bool same = got.width == reference.width && got.height == reference.height &&
                      got.text == reference.text;
    EXPECT_EQ(same, c.same) << c.name;
  }
}

// The font height is the size's points at the vertical resolution; the
// bitmap holds the text with its height of room on both sides, rounded up to
// whole background patterns, and the inverse is every bit flipped.
TEST_F(CopyProtectPatternTest, size_and_geometry_follow_the_points_and_the_pattern) {
  struct Case {
    BYTE size;
    LONG fontHeight;
    LONG patternWidth, patternHeight;
  };
  const Case cases[] = {
      {3, -650, 64, 64},  // large: 78 points at 600 dpi
      {0, -400, 64, 64},  // small: 48 points
      {1, -525, 48, 16},  // normal: 63 points
      {2, -525, 32, 32},  // any other size is normal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.size));
    Settings()->nPatternSize = c.size;
    const SIZE extent = MeasureText(c.fontHeight);
    const TextBitmap got = Glyphs(c.patternWidth, c.patternHeight);
    EXPECT_EQ(got.width, RoundUp(extent.cx + 2 * extent.cy, c.patternWidth));
    EXPECT_EQ(got.height, RoundUp(extent.cy, c.patternHeight));
    EXPECT_EQ(got.rowBytes, (got.width + 7) / 8);
    for (size_t i = 0; i < got.text.size(); ++i)
      ASSERT_EQ(got.inverse[i], static_cast<BYTE>(~got.text[i])) << i;
    // The text starts after its height of room: no ink in the first cy
    // columns (rounded down to whole bytes).
    LONG firstInk = got.width;
    for (LONG row = 0; row < got.height; ++row)
      for (LONG b = 0; b < got.rowBytes; ++b)
        if (got.text[static_cast<size_t>(row) * got.rowBytes + b] != 0)
          firstInk = std::min(firstInk, b * 8);
    EXPECT_GE(firstInk, extent.cy / 8 * 8);
    EXPECT_LT(firstInk, extent.cy + extent.cy / 2);
  }
}

// A turned font's text climbs (+45 degrees) or falls (-45 degrees) across
// a bitmap tall enough to hold all of it.
TEST_F(CopyProtectPatternTest, turned_text_climbs_or_falls_inside_the_bitmap) {
  Settings()->nAngle = 1;
  const TextBitmap level = Glyphs(32, 32);
  const size_t levelInk = InkOf(level.text);
  ASSERT_GT(levelInk, 0u);
  struct Case {
    const char* name;
    SHORT angle;
    bool climbs;
  };
  for (const Case& c : {Case{"rising", 0, true}, Case{"falling", 2, false}}) {
    SCOPED_TRACE(c.name);
    Settings()->nAngle = c.angle;
    const TextBitmap got = Glyphs(32, 32);
    EXPECT_GT(got.height, 2 * level.height);
    EXPECT_LT(got.width, level.width);
    // The same glyphs, none cut off (turned glyphs ink a little more or
    // less than level ones).
    const size_t ink = InkOf(got.text);
    EXPECT_GT(ink, levelInk * 8 / 10);
    EXPECT_LT(ink, levelInk * 12 / 10);
    // The mean row of the ink in the left and in the right half.
    double rows[2] = {0, 0}, counts[2] = {0, 0};
    for (LONG y = 0; y < got.height; ++y)
      for (LONG x = 0; x < got.width; ++x)
        if (got.text[static_cast<size_t>(y) * got.rowBytes + x / 8] & (0x80 >> (x % 8))) {
          const int half = x < got.width / 2 ? 0 : 1;
          rows[half] += y;
          counts[half] += 1;
        }
    ASSERT_GT(counts[0], 0);
    ASSERT_GT(counts[1], 0);
    const double left = rows[0] / counts[0], right = rows[1] / counts[1];
    if (c.climbs)
      EXPECT_GT(left, right + got.height / 4);
    else
      EXPECT_LT(left + got.height / 4, right);
  }
}

TEST_F(CopyProtectPatternTest, without_the_model_library_no_pattern_is_built) {
  // The test program's own folder holds no QUARTEND.DLL.
  Rdr_SetModuleInstance(nullptr);
  pdev()->dwTileWidth = pdev()->dwTileHeight = 0;
  EXPECT_EQ(Draw_ComposeOverlayPage(pdev(), Settings()), 0);
  EXPECT_EQ(pdev()->dwTileWidth, 0u);
  EXPECT_EQ(pdev()->dwTileHeight, 0u);
  EXPECT_TRUE(Take().empty());
}

// The pattern page as recorded: the stream "CP0" holding the surface drawn
// with page AND source through a palette of two entries.
struct Recorded {
  xl::Operators ops;
  xl::Operators body;
  Bytes data;
};

TEST_F(CopyProtectPatternTest, the_pattern_page_is_recorded_as_stream_cp0) {
  UseDriverFolder();
  struct Case {
    const char* name;
    BYTE composite;
    SHORT ssColour, cpColour;
    std::vector<int64_t> palette;  // R G B of entries 0 and 1
  };
  const Case cases[] = {
      {"text_alone_in_cyan", 0, 7, 1, {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF}},
      {"text_alone_in_black", 0, 1, 7, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}},
      {"composed_in_magenta", 1, 1, 6, {0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings()->bCompositeMethod = c.composite;
    Settings()->nCPE_SS_Color = c.ssColour;
    Settings()->nCPE_CP_Color = c.cpColour;
    pdev()->dwTileWidth = pdev()->dwTileHeight = 0;
    Rdr_ResetGraphicsStateCache(pdev());
    ASSERT_EQ(Draw_ComposeOverlayPage(pdev(), Settings()), 1);
    const auto ops = TakeOps();
    ASSERT_EQ(xl::OpNames(ops),
              (std::vector<std::string>{"BeginStream", "ReadStream", "EndStream"}));
    EXPECT_EQ(ops[0].Text("StreamName"), "CP0");
    const Bytes data = ops[1].Data();
    const std::string header = ") HP-PCL XL;2;1\n";
    ASSERT_GT(data.size(), header.size());
    EXPECT_EQ(std::string(data.begin(), data.begin() + header.size()), header);
    const auto body = xl::DecodeUserStream(data);

    // The tile is the text bitmap of the background pattern (32 x 32).
    const TextBitmap text = Glyphs(32, 32);
    EXPECT_EQ(pdev()->dwTileWidth, static_cast<DWORD>(text.width));
    EXPECT_EQ(pdev()->dwTileHeight, static_cast<DWORD>(text.height));

    EXPECT_EQ(xl::GetOp(body, "SetPageScale").Reals("PageScale"), (std::vector<double>{1.0, 1.0}));
    EXPECT_EQ(xl::GetOp(body, "SetROP").Int("ROP3"), 0x88);
    const auto& space = xl::GetOp(body, "SetColorSpace");
    EXPECT_EQ(space.Ints("PaletteData"), c.palette);
    const auto& begin = xl::GetOp(body, "BeginImage");
    EXPECT_EQ(begin.Int("ColorMapping"), 1) << "indexed";
    EXPECT_EQ(begin.Int("ColorDepth"), 0) << "1 bit a pixel";
    EXPECT_EQ(begin.Int("SourceWidth"), text.width);
    EXPECT_EQ(begin.Int("SourceHeight"), text.height);
    EXPECT_EQ(begin.Ints("DestinationSize"), (std::vector<int64_t>{text.width, text.height}));

    // Rows of the image, padded to 4 bytes. Alone, the text's bits are the
    // image; composed, text and background are both screened, so ink (bit
    // 0) lies in both and nowhere solid.
    const size_t stride = (static_cast<size_t>(text.rowBytes) + 3) / 4 * 4;
    const Bytes rows = ImageRows(body, stride);
    ASSERT_EQ(rows.size(), stride * text.height);
    size_t textInk = 0, restInk = 0, textPixels = 0, restPixels = 0;
    for (LONG y = 0; y < text.height; ++y)
      for (LONG x = 0; x < text.width; ++x) {
        const BYTE mask = static_cast<BYTE>(0x80 >> (x % 8));
        const bool glyph = (text.text[static_cast<size_t>(y) * text.rowBytes + x / 8] & mask) != 0;
        const bool bit = (rows[static_cast<size_t>(y) * stride + x / 8] & mask) != 0;
        if (!c.composite) {
          ASSERT_EQ(bit, glyph) << x << "," << y;
          continue;
        }
        (glyph ? textPixels : restPixels)++;
        if (!bit) (glyph ? textInk : restInk)++;
      }
    if (c.composite) {
      // Dot patterns A (text) and B (the rest) of the plain background each
      // ink about an eighth of their pixels.
      ASSERT_GT(textPixels, 0u);
      const double textShare = static_cast<double>(textInk) / textPixels;
      const double restShare = static_cast<double>(restInk) / restPixels;
      EXPECT_GT(textShare, 0.04);
      EXPECT_LT(textShare, 0.2);
      EXPECT_GT(restShare, 0.04);
      EXPECT_LT(restShare, 0.2);
    }
  }
}

}  // namespace
}  // namespace quarten_test
