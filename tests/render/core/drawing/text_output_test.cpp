// Text output: which font a string goes out in (downloaded outlines, a
// device font through the substitution table, glyph images, nothing), the
// text state it sets, the spacing of its glyphs, the raster operations of
// the text and its opaque rectangle, and what blank text leaves out; read
// back through the decoder. Fonts are real faces through the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/engine_control.h"
#include "platform/win_gdi.h"
#include "platform/win_gdi_types.h"
#include "render/core/ddi_entries.h"
#include "render/device/row_compression.h"
#include "render/draw/draw_entries.h"
#include "render/draw/text_output.h"
#include "tests/render/core/drawing/drawing_fixture.h"

namespace {

using drawing_test::DrawingTest;
using sequence_test::ConfigEdit;
using sequence_test::Count;
using sequence_test::Names;

// The device families of the model's font list the tests substitute with.
constexpr BYTE kArialFamily = 5;
constexpr BYTE kGothicFamily = 29;

LONG ByteSum(const std::string& bytes) {
  LONG sum = 0;
  for (unsigned char c : bytes) sum += c;
  return sum;
}

class TextOutputTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    pdev_->dwFontMemory = 0;
  }
  void TearDown() override {
    for (STROBJ* s : strings_) Fnt_DeleteString(s);
    for (FONTOBJ* f : fonts_) {
      DrvDestroyFont(f);
      Fnt_DeleteFont(f);
    }
    DrawingTest::TearDown();
  }

  FONTOBJ* Font(const char16_t* face, LONG weight = FW_NORMAL, LONG escapement = 0,
                BYTE charSet = ANSI_CHARSET) {
    LOGFONTW logFont{};
    logFont.lfHeight = -100;
    logFont.lfWeight = weight;
    logFont.lfEscapement = escapement;
    logFont.lfCharSet = charSet;
    std::memcpy(logFont.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * 2);
    FONTOBJ* font = Fnt_CreateFont(&logFont, 600);
    EXPECT_NE(font, nullptr);
    if (font != nullptr) fonts_.push_back(font);
    return font;
  }
  STROBJ* String(FONTOBJ* font, const std::u16string& text, DWORD codePage = 1252,
                 FLONG flags = 0) {
    STROBJ* s = Fnt_CreateString(font, reinterpret_cast<LPCWSTR>(text.c_str()),
                                 static_cast<ULONG>(text.size()), 600, 800, codePage, flags);
    EXPECT_NE(s, nullptr);
    if (s != nullptr) strings_.push_back(s);
    return s;
  }
  // The string drawn in black without an opaque rectangle.
  xl::Operators Draw(FONTOBJ* font, STROBJ* string, BOOL* answer = nullptr) {
    BRUSHOBJ* black = SolidBrush(0);
    return Ops([&] {
      const BOOL result = Draw_TextOutCore(surface_, string, font, nullptr, nullptr, nullptr, black,
                                           nullptr, nullptr, R2_COPYPEN | (R2_COPYPEN << 8));
      if (answer != nullptr) *answer = result;
    });
  }
  // The device-font table built for every family of the model, and the
  // substitution table with one row: the family name's byte sum to the
  // device family.
  void Substitute(const std::string& trueTypeFamily, BYTE deviceFamily) {
    Settings()->byDevFontCount = 128;
    Draw_FontTablePhase(pdev_, nullptr, RDR_PHASE_RELEASE);
    Draw_FontTablePhase(pdev_, nullptr, RDR_PHASE_CREATE);
    Settings()->nTTFont = 0;
    Settings()->SubFontEntryNum = 1;
    Settings()->SubTTFontNameNumber[0] = ByteSum(trueTypeFamily);
    Settings()->bySubPrnFontIndex[0] = deviceFamily;
  }
  const Draw_DeviceFontEntry& Entry(int index) {
    return static_cast<const Draw_DeviceFontEntry*>(Rdr_LiveOf(pdev_)->pDeviceFontTable)[index];
  }
  std::string DeviceName(int index) {
    return std::string(reinterpret_cast<const char*>(Entry(index).FontName), 16);
  }

 private:
  std::vector<FONTOBJ*> fonts_;
  std::vector<STROBJ*> strings_;
};

const xl::Operator* Find(const xl::Operators& ops, const char* name) {
  for (const auto& op : ops)
    if (op.name == name) return &op;
  return nullptr;
}

// A copy of the first operator of the name (of operators that do not
// outlive the call); an empty one, and a failure, when there is none.
xl::Operator First(const xl::Operators& ops, const char* name) {
  if (const xl::Operator* op = Find(ops, name)) return *op;
  ADD_FAILURE() << "no " << name;
  xl::Operator none;
  return none;
}

TEST(LogicalToDeviceTest, lengths_scale_by_viewport_over_window_rounding_half_away) {
  struct Case {
    int viewport, window, length, expected;
  };
  const Case cases[] = {
      {600, 254, 100, 236}, {600, 254, 254, 600}, {127, 254, 1, 1},
      {127, 254, -1, -1},   {300, 254, 0, 0},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  for (const Case& c : cases) {
    SetWindowExtEx(dc, c.window, c.window, nullptr);
    SetViewportExtEx(dc, c.viewport, c.viewport, nullptr);
    EXPECT_EQ(Draw_LogicalToDeviceX(dc, c.length), c.expected) << c.length << " at " << c.viewport;
  }
  DeleteDC(dc);
  // Without a context both extents count as 0: the window's 0 gives -1.
  EXPECT_EQ(Draw_LogicalToDeviceX(nullptr, 100), -1);
}

TEST(FontCapsTest, the_three_words_are_cleared) {
  DWORD caps[4] = {7, 1, 1024, 0xAAAAAAAA};
  Draw_ClearFontCaps(reinterpret_cast<BYTE*>(caps));
  EXPECT_EQ(caps[0], 0u);
  EXPECT_EQ(caps[1], 0u);
  EXPECT_EQ(caps[2], 0u);
  EXPECT_EQ(caps[3], 0xAAAAAAAAu);
}

TEST_F(TextOutputTest, truetype_text_downloads_its_font_before_the_text_state_and_the_text) {
  FONTOBJ* font = Font(u"DejaVu Sans");
  BOOL answer = FALSE;
  const xl::Operators ops = Draw(font, String(font, u"AB A"), &answer);
  EXPECT_TRUE(answer);
  const std::vector<std::string> order = Names(
      ops,
      {"NewPath", "BeginFontHeader", "EndChar", "SetCharScale", "SetFont", "SetCursor", "Text"});
  EXPECT_EQ(order, (std::vector<std::string>{"NewPath", "BeginFontHeader", "EndChar", "EndChar",
                                             "SetCharScale", "SetFont", "SetCursor", "Text"}));
  const xl::Operator* setFont = Find(ops, "SetFont");
  ASSERT_NE(setFont, nullptr);
  EXPECT_EQ(setFont->Text("FontName"), "TT00DejaVu Sans");
  EXPECT_EQ(setFont->Int("CharSize"), 100);
  EXPECT_EQ(setFont->Int("SymbolSet"), 0);
  const xl::Operator* cursor = Find(ops, "SetCursor");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->Ints("Point"), (std::vector<int64_t>{600, 800}));
  const xl::Operator* text = Find(ops, "Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Ints("TextData"), (std::vector<int64_t>{'A', 'B', ' ', 'A'}));
  // One baseline: x advances only, the last one 0.
  ASSERT_TRUE(text->Has("XSpacingData"));
  const std::vector<int64_t> x = text->Ints("XSpacingData");
  ASSERT_EQ(x.size(), 4u);
  EXPECT_GT(x[0], 0);
  EXPECT_EQ(x[3], 0);
  EXPECT_FALSE(text->Has("YSpacingData"));
  // The ROP of text, the text colour and the fill mode come before.
  const xl::Operator* rop = Find(ops, "SetROP");
  ASSERT_NE(rop, nullptr);
  EXPECT_EQ(rop->Int("ROP3"), 252);

  // The same font again: no SetFont, no download, and one glyph carries no
  // spacing at all.
  const xl::Operators again = Draw(font, String(font, u"B"));
  EXPECT_EQ(Count(again, "SetFont"), 0u);
  EXPECT_EQ(Count(again, "BeginChar"), 0u);
  const xl::Operator* single = Find(again, "Text");
  ASSERT_NE(single, nullptr);
  EXPECT_FALSE(single->Has("XSpacingData"));
  EXPECT_FALSE(single->Has("YSpacingData"));
}

TEST_F(TextOutputTest, font_identity_zero_sets_the_font_for_every_string) {
  FONTOBJ* font = Font(u"DejaVu Sans");
  const ULONG uniq = font->iUniq;
  for (ULONG identity : {uniq, ULONG{0}}) {
    font->iUniq = identity;
    pdev_->dwLastFontId = 0;
    std::memset(pdev_->TextState, 0, sizeof pdev_->TextState);
    size_t setFonts = 0;
    for (int i = 0; i < 3; ++i) setFonts += Count(Draw(font, String(font, u"x")), "SetFont");
    EXPECT_EQ(setFonts, identity == 0 ? 3u : 1u) << identity;
  }
  font->iUniq = uniq;
}

TEST_F(TextOutputTest, a_raster_font_prints_nothing_and_succeeds) {
  FONTOBJ* font = Font(u"DejaVu Sans");
  STROBJ* string = String(font, u"raster");
  const FLONG type = font->flFontType;
  font->flFontType = FO_TYPE_RASTER;
  BOOL answer = FALSE;
  const xl::Operators ops = Draw(font, string, &answer);
  font->flFontType = type;
  EXPECT_TRUE(answer);
  EXPECT_EQ(Count(ops, "Text"), 0u);
  EXPECT_EQ(Count(ops, "SetFont"), 0u);
}

TEST_F(TextOutputTest, substitution_prints_latin_text_in_the_device_font_of_the_row) {
  Substitute("DejaVu Sans", kArialFamily);
  const int regular = (kArialFamily - 1) * 4;
  ASSERT_NE(Entry(regular).pifi, nullptr);
  FONTOBJ* font = Font(u"DejaVu Sans");
  const xl::Operators ops = Draw(font, String(font, u"Caf\u00E9"));
  const xl::Operator* setFont = Find(ops, "SetFont");
  ASSERT_NE(setFont, nullptr);
  EXPECT_EQ(setFont->Text("FontName"), DeviceName(regular));
  EXPECT_EQ(setFont->Int("SymbolSet"), Entry(regular).wSymbolSet);
  EXPECT_EQ(Count(ops, "BeginFontHeader"), 0u);
  const xl::Operator* text = Find(ops, "Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->ByteArray("TextData"), (xl::Bytes{'C', 'a', 'f', 0xE9}));

  // Bold asks for the family's bold style.
  FONTOBJ* bold = Font(u"DejaVu Sans", FW_BOLD);
  const xl::Operators boldOps = Draw(bold, String(bold, u"Bold"));
  const xl::Operator* boldFont = Find(boldOps, "SetFont");
  ASSERT_NE(boldFont, nullptr);
  EXPECT_EQ(boldFont->Text("FontName"), DeviceName(regular + 1));

  // A unit above U+00FF in a string of another code page than 1252 does
  // not fit the device font: the TrueType font is downloaded.
  const xl::Operators wide = Draw(font, String(font, u"\u0100x", 0));
  EXPECT_EQ(Count(wide, "BeginFontHeader"), 1u);
  const xl::Operator* downloaded = Find(wide, "SetFont");
  ASSERT_NE(downloaded, nullptr);
  EXPECT_EQ(downloaded->Text("FontName"), "TT00DejaVu Sans");

  // Substitution off: downloaded too.
  Settings()->nTTFont = 1;
  FONTOBJ* other = Font(u"DejaVu Sans", FW_NORMAL, 0);
  EXPECT_EQ(First(Draw(other, String(other, u"abc")), "SetFont").Text("FontName"),
            "TT00DejaVu Sans");
}

TEST_F(TextOutputTest, a_device_font_gdi_realised_prints_by_its_printer_name) {
  Substitute("no row matches this", kArialFamily);
  const int regular = (kArialFamily - 1) * 4;
  ASSERT_NE(Entry(regular).pifi, nullptr);
  FONTOBJ* font = Font(u"DejaVu Sans");
  // The engine's realisation of face iFace of the driver's fonts; the
  // string gives no positions: they are enumerated.
  STROBJ* string = String(font, u"Hi!", 1252, FNT_STRING_NO_POSITIONS);
  const FLONG type = font->flFontType;
  font->flFontType = FO_TYPE_DEVICE;
  font->iFace = regular + 1;
  const xl::Operators ops = Draw(font, string);
  font->flFontType = type;
  font->iFace = 0;
  EXPECT_EQ(Count(ops, "BeginFontHeader"), 0u);
  const xl::Operator* setFont = Find(ops, "SetFont");
  ASSERT_NE(setFont, nullptr);
  EXPECT_EQ(setFont->Text("FontName"), DeviceName(regular));
  EXPECT_EQ(setFont->Int("SymbolSet"), Entry(regular).wSymbolSet);
  EXPECT_EQ(pdev_->dwLastFontId, font->iUniq) << "a device font's identity is its own";
  const xl::Operator* text = Find(ops, "Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->ByteArray("TextData"), (xl::Bytes{'H', 'i', '!'}));
  ASSERT_TRUE(text->Has("XSpacingData"));
  const std::vector<int64_t> x = text->Ints("XSpacingData");
  ASSERT_EQ(x.size(), 3u);
  EXPECT_GT(x[0], 0);
  EXPECT_GT(x[1], 0);
  EXPECT_EQ(x[2], 0);
  EXPECT_FALSE(text->Has("YSpacingData"));
}

TEST_F(TextOutputTest,
       japanese_text_uses_the_device_font_only_when_every_unit_is_in_code_page_932) {
  FONTOBJ* font = Font(u"IPAGothic", FW_NORMAL, 0, SHIFTJIS_CHARSET);
  IFIMETRICS* metrics = FONTOBJ_pifi(font);
  ASSERT_EQ(metrics->jWinCharSet, SHIFTJIS_CHARSET);
  Substitute("IPAGothic", kGothicFamily);
  const int regular = (kGothicFamily - 1) * 4;
  ASSERT_NE(Entry(regular).pifi, nullptr);
  ASSERT_EQ(Entry(regular).pifi->jWinCharSet, SHIFTJIS_CHARSET);

  // U+3042 U+3044 (hiragana a, i) as double-byte codes; "AB" as bytes.
  const xl::Operators japanese = Draw(font, String(font, u"\u3042\u3044", 932));
  const xl::Operator* setFont = Find(japanese, "SetFont");
  ASSERT_NE(setFont, nullptr);
  EXPECT_EQ(setFont->Text("FontName"), DeviceName(regular));
  EXPECT_EQ(First(japanese, "Text").Ints("TextData"), (std::vector<int64_t>{0x82A0, 0x82A2}));
  EXPECT_EQ(First(Draw(font, String(font, u"AB\uFF71", 932)), "Text").ByteArray("TextData"),
            (xl::Bytes{'A', 'B', 0xB1}));

  // The wave dash U+301C has no code page 932 code of its own.
  const xl::Operators dash = Draw(font, String(font, u"\u3042\u301C", 932));
  EXPECT_EQ(Count(dash, "BeginFontHeader"), 1u);
  EXPECT_EQ(First(dash, "Text").Ints("TextData"), (std::vector<int64_t>{0x3042, 0x301C}));
}

TEST_F(TextOutputTest, rotated_text_writes_its_angle) {
  struct Case {
    LONG escapement;
    int64_t angle;
  };
  // Counter-clockwise escapements; the plain quarter turns by the sign of
  // eM12, any other angle by the arctangent of the baseline.
  const Case cases[] = {{900, 90}, {2700, 270}, {300, 30}, {1350, 135}};
  for (const Case& c : cases) {
    FONTOBJ* font = Font(u"DejaVu Sans", FW_NORMAL, c.escapement);
    const xl::Operators ops = Draw(font, String(font, u"Up"));
    const xl::Operator* angle = Find(ops, "SetCharAngle");
    ASSERT_NE(angle, nullptr) << c.escapement;
    EXPECT_EQ(angle->Int("CharAngle"), c.angle) << c.escapement;
    const xl::Operator* text = Find(ops, "Text");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->Has("YSpacingData")) << "the glyphs climb: " << c.escapement;
  }
}

TEST_F(TextOutputTest, simulated_bold_and_italic_set_boldness_and_shear) {
  FONTOBJ* font = Font(u"DejaVu Sans");
  font->flFontType |= FO_SIM_BOLD | FO_SIM_ITALIC;
  const xl::Operators ops = Draw(font, String(font, u"Sim"));
  const xl::Operator* bold = Find(ops, "SetCharBoldValue");
  ASSERT_NE(bold, nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(bold->Real("CharBoldValue")), 0.015f);
  const xl::Operator* shear = Find(ops, "SetCharShear");
  ASSERT_NE(shear, nullptr);
  const std::vector<double> values = shear->Reals("CharShear");
  ASSERT_EQ(values.size(), 2u);
  EXPECT_FLOAT_EQ(static_cast<float>(values[0]), 0.31623f);
  EXPECT_EQ(values[1], 0.0);
  EXPECT_EQ(pdev_->byLastSimulation, 4);
  font->flFontType &= ~static_cast<FLONG>(FO_SIM_BOLD | FO_SIM_ITALIC);

  // Back to upright and regular for a font without simulation.
  FONTOBJ* plain = Font(u"DejaVu Serif");
  const xl::Operators back = Draw(plain, String(plain, u"Plain"));
  EXPECT_EQ(First(back, "SetCharBoldValue").Real("CharBoldValue"), 0.0);
  EXPECT_EQ(First(back, "SetCharShear").Reals("CharShear"), (std::vector<double>{0.0, 0.0}));
}

TEST_F(TextOutputTest, opaque_rectangle_and_text_take_their_raster_operations) {
  FONTOBJ* font = Font(u"DejaVu Sans");
  BRUSHOBJ* black = SolidBrush(0);
  BRUSHOBJ* yellow = SolidBrush(0x0000FFFF);
  RECTL box{500, 700, 900, 830};
  auto draw = [&](MIX mix) {
    STROBJ* string = String(font, u"Box");
    return Ops([&] {
      Draw_TextOutCore(surface_, string, font, nullptr, nullptr, &box, black, yellow, nullptr, mix);
    });
  };
  auto rops = [](const xl::Operators& ops) {
    std::vector<int64_t> values;
    for (const auto& op : ops)
      if (op.name == "SetROP") values.push_back(op.Int("ROP3"));
    return values;
  };
  // The background mix R2_NOTCOPYPEN (4) is ROP3 0x0F for the rectangle.
  const xl::Operators ops = draw(R2_COPYPEN | (R2_NOTCOPYPEN << 8));
  EXPECT_EQ(rops(ops), (std::vector<int64_t>{0x0F, 0xFC}));
  const xl::Operator* rectangle = Find(ops, "Rectangle");
  ASSERT_NE(rectangle, nullptr);
  EXPECT_EQ(rectangle->Ints("BoundingBox"), (std::vector<int64_t>{500, 700, 900, 830}));
  EXPECT_EQ(Names(ops, {"Rectangle", "Text"}), (std::vector<std::string>{"Rectangle", "Text"}));

  // While the host draws a background watermark of a model that draws it as
  // a pattern, both go out with ROP3 168.
  ConfigEdit config;
  config->Watermark_DrawType = 2;
  pdev_->dwHostDrawing = 1;
  Settings()->WmkInfo.bBkGrnd = 1;
  EXPECT_EQ(rops(draw(R2_COPYPEN | (R2_NOTCOPYPEN << 8))), (std::vector<int64_t>{168, 168}));
  pdev_->dwHostDrawing = 0;
  EXPECT_EQ(rops(draw(R2_COPYPEN | (R2_NOTCOPYPEN << 8))), (std::vector<int64_t>{0x0F, 0xFC}));
}

TEST_F(TextOutputTest, blank_text_leaves_the_page_blank_and_its_area_unrecorded) {
  Settings()->bStopBlankPaper = 1;
  Settings()->bChkBlankRatio = 1;
  Rdr_GetSettings(pdev_)->DevSettings.OptionBlock.nEMFSpool = 0;
  Substitute("DejaVu Sans", kArialFamily);
  FONTOBJ* font = Font(u"DejaVu Sans");
  struct Case {
    std::u16string text;
    FLONG flags;
    bool ink;
  };
  const Case cases[] = {
      {u" \t\r\n", 0, false},                   // device font: a byte string of blanks
      {u"  ", FNT_STRING_GLYPH_INDEXES, true},  // glyph indices are never blank
      {u" x ", 0, true},
  };
  for (const Case& c : cases) {
    pdev_->dwInkMask = 0;
    const DWORD before = pdev_->dwCoverageCount;
    const xl::Operators ops = Draw(font, String(font, c.text, 1252, c.flags));
    ASSERT_EQ(Count(ops, "Text"), 1u);
    EXPECT_EQ((pdev_->dwInkMask & RDR_INK_TEXT) != 0, c.ink) << c.flags;
    EXPECT_EQ(pdev_->dwCoverageCount - before, c.ink ? 1u : 0u) << c.flags;
  }
}

}  // namespace
