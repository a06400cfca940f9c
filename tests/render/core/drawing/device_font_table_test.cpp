// The device-font table built from the font resource module: entries for
// the job's font count (at most 128), patched metrics, printer font names,
// emulation flags, symbol sets, glyph sets and widths, and the metrics GDI
// asks of a device font.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/engine_control.h"
#include "platform/win_base.h"
#include "render/core/pdev_lifecycle.h"
#include "render/draw/draw_entries.h"
#include "tests/render/core/drawing/drawing_fixture.h"

namespace {

using drawing_test::DrawingTest;

// Compares the device-font table the core builds with the font records it is built from, then asks
// it for widths and metrics. Rebuild sets the font count and runs the release and create phases;
// Table reads the result and Record the raw resource. Table index i belongs to resource id and
// face number i + 1. Offsets inside a record are read with U32, which copies the bytes because
// they need not be aligned, and count from the start of the record. The metrics tests also put a
// realised font's family name into entry 0, so that queries about that font find the entry.
DWORD U32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

class DeviceFontTableTest : public DrawingTest {
 protected:
  // Builds the table again for `count` fonts.
  void Rebuild(BYTE count) {
    // The count is read when the table is created, so it has to be set before the create phase.
    // The old table is released first, and the null check proves it is gone. A failed ASSERT here
    // leaves only this helper, not the calling test.
    Settings()->byDevFontCount = count;
    Draw_FontTablePhase(pdev_, nullptr, RDR_PHASE_RELEASE);
    ASSERT_EQ(Table(), nullptr);
    Draw_FontTablePhase(pdev_, nullptr, RDR_PHASE_CREATE);
    ASSERT_NE(Table(), nullptr);
  }
  Draw_DeviceFontEntry* Table() {
    // Looked up anew on every call because Rebuild replaces the table. References to entries taken
    // before a Rebuild must not be used after it.
    return static_cast<Draw_DeviceFontEntry*>(Rdr_LiveOf(pdev_)->pDeviceFontTable);
  }
  const BYTE* Record(int id, ULONG* size) {
    return static_cast<const BYTE*>(Rdr_FindFontResource(pdev_, 259, id, size));
  }
  const IFIMETRICS* ResourceMetrics(int id) {
    ULONG size = 0;
    const BYTE* record = Record(id, &size);
    // The offset of the metrics is at byte 8 of the record. There is no null check, so the id must
    // be one the module has.
    return reinterpret_cast<const IFIMETRICS*>(record + U32(record + 8));
  }
};

TEST_F(DeviceFontTableTest, count_above_128_builds_128_entries_and_a_small_count_only_its_own) {
  // 200 still fits the BYTE but exceeds the table, so the count is cut to 128. Slots whose record
  // is absent from the module stay empty instead of ending the build.
  Rebuild(200);
  for (int i = 0; i < DRAW_DEVICE_FONTS; ++i) {
    ULONG size = 0;
    const bool present = Record(i + 1, &size) != nullptr;
    EXPECT_EQ(Table()[i].pifi != nullptr, present) << i;
  }
  EXPECT_NE(Table()[127].pifi, nullptr);
  Rebuild(3);
  // All 128 slots are read even with a count of 3: the table keeps its full size and the unused
  // entries have null metrics. A count of 0 still creates a table, as Rebuild asserts.
  for (int i = 0; i < DRAW_DEVICE_FONTS; ++i) EXPECT_EQ(Table()[i].pifi != nullptr, i < 3) << i;
  Rebuild(0);
  EXPECT_EQ(Table()[0].pifi, nullptr);
}

TEST_F(DeviceFontTableTest, symbol_sets_follow_the_resource_id) {
  Rebuild(128);
  const struct {
    int id;
    // The ids sit at the edges of the ranges: 76 and 77, 84 and 85, 100 and 101, 104 and 105, 112
    // and 113 are neighbours with different symbol sets. The table index is the id minus one.
    WORD symbolSet;
  } cases[] = {{1, 629},   {76, 629},    {77, 621},    {84, 621},  {85, 629},
               {100, 629}, {101, 18540}, {104, 18540}, {105, 629}, {109, 460},
               {112, 460}, {113, 619},   {128, 619}};
  for (const auto& c : cases) EXPECT_EQ(Table()[c.id - 1].wSymbolSet, c.symbolSet) << c.id;
}

// The patched metrics, the name and the emulation flags of every font,
// against the resource as it lies in the module.
TEST_F(DeviceFontTableTest, every_entry_carries_patched_metrics_name_and_emulation) {
  Rebuild(128);
  // These count how often each kind of font turns up, so that the checks at the end can show the
  // branches were not passed over.
  int fixed = 0, japaneseFixed = 0, boldEmulated = 0, italicEmulated = 0, noName = 0;
  for (int i = 0; i < DRAW_DEVICE_FONTS; ++i) {
    SCOPED_TRACE(i);
    ULONG size = 0;
    const BYTE* record = Record(i + 1, &size);
    const Draw_DeviceFontEntry& entry = Table()[i];
    ASSERT_NE(entry.pifi, nullptr);
    const IFIMETRICS* original = ResourceMetrics(i + 1);
    const IFIMETRICS* m = entry.pifi;
    EXPECT_EQ(m->cjThis, original->cjThis);
    const bool isFixed = (m->jWinPitchAndFamily & 0x0F) == 1;
    // Three outcomes: variable pitch, whatever the character set; fixed pitch Japanese; any other
    // fixed pitch.
    const ULONG flInfo = !isFixed                             ? 0x82038u
                         : m->jWinCharSet == SHIFTJIS_CHARSET ? 0x10482038u
                                                              : 0x483038u;
    fixed += isFixed;
    japaneseFixed += isFixed && m->jWinCharSet == SHIFTJIS_CHARSET;
    EXPECT_EQ(m->flInfo, flInfo);
    EXPECT_EQ(m->fsType, 2);
    // Only an empty selection is replaced; a style already given in the resource is kept.
    EXPECT_EQ(m->fsSelection, original->fsSelection == 0 ? 0x40 : original->fsSelection);
    EXPECT_EQ(m->ulPanoseCulture, 0u);
    EXPECT_EQ(m->panose.bFamilyType, 0);
    EXPECT_EQ(m->panose.bSerifStyle, (m->jWinPitchAndFamily & 0xF0) == 0x20 ? 11 : 0);
    // Integer division: a weight of 400 gives 5, 700 gives 8.
    EXPECT_EQ(m->panose.bWeight, m->usWinWeight / 100 + 1);
    EXPECT_EQ(m->panose.bProportion, isFixed ? 9 : 0);
    EXPECT_EQ(m->panose.bContrast, 0);

    // An offset of zero at byte 12 means the record has no printer name. The entry then has an
    // empty name and neither emulation flag, and there are no name bytes to compare.
    const DWORD nameAt = U32(record + 12);
    if (nameAt == 0) {
      ++noName;
      EXPECT_EQ(std::memcmp(entry.FontName, std::vector<BYTE>(16).data(), 16), 0);
      EXPECT_FALSE(entry.byBoldEmulation || entry.byItalicEmulation);
      continue;
    }
    // The name starts six bytes into its record and is 16 bytes long. The marks read below, at
    // bytes 17 and 18, lie behind it and are not copied into FontName, whose byte 16 is the
    // terminator.
    const BYTE* name = record + nameAt + 6;
    EXPECT_EQ(std::memcmp(entry.FontName, name, 16), 0);
    EXPECT_EQ(entry.FontName[16], 0);
    // Fonts come in groups of four: style 1 asks for bold, 2 for italic, 3 for both. Index 6 is
    // style 2, so it can get italic emulation but never bold, even if its record has the "B".
    const int style = i % 4;
    EXPECT_EQ(entry.byBoldEmulation, (style == 1 || style == 3) && name[17] == 'B');
    EXPECT_EQ(entry.byItalicEmulation, (style == 2 || style == 3) && name[18] == 'I');
    boldEmulated += entry.byBoldEmulation;
    italicEmulated += entry.byItalicEmulation;
  }
  // The module has fonts of each kind, so each rule above was exercised.
  EXPECT_GT(fixed, 0);
  EXPECT_GT(japaneseFixed, 0);
  EXPECT_GT(boldEmulated, 0);
  EXPECT_GT(italicEmulated, 0);
  (void)noName;
}

// A record without a printer-font record, and one whose name has "B" at
// byte 17: handled by the entry builder as the resource says.
TEST_F(DeviceFontTableTest, emulation_needs_the_mark_and_a_style_that_asks_for_it) {
  Rebuild(128);
  // Every style of a family whose name field carries "B" and "I": only the
  // styles that ask get the flag.
  for (int family = 0; family < 32; ++family) {
    ULONG size = 0;
    // Ids start at 1, so family * 4 + 2 is the family's style 1, the bold one. It decides whether
    // the family is looked at.
    const BYTE* record = Record(family * 4 + 2, &size);
    const DWORD nameAt = U32(record + 12);
    if (nameAt == 0 || record[nameAt + 6 + 17] != 'B') continue;
    for (int style = 0; style < 4; ++style) {
      const BYTE* own = Record(family * 4 + style + 1, &size);
      if (own[U32(own + 12) + 6 + 17] != 'B') continue;
      EXPECT_EQ(Table()[family * 4 + style].byBoldEmulation, style == 1 || style == 3)
          << family << " " << style;
    }
  }
}

TEST_F(DeviceFontTableTest, glyph_sets_by_character_set) {
  Rebuild(128);
  for (int i = 0; i < DRAW_DEVICE_FONTS; ++i) {
    SCOPED_TRACE(i);
    const Draw_DeviceFontEntry& entry = Table()[i];
    const FD_GLYPHSET* set = entry.pGlyphSet;
    ASSERT_NE(set, nullptr);
    if (entry.pifi->jWinCharSet != SHIFTJIS_CHARSET) {
      EXPECT_GT(set->cGlyphsSupported, 200u);
      continue;
    }
    // The runs' handles lie one after another.
    ULONG total = 0;
    for (ULONG r = 0; r < set->cRuns; ++r) {
      // Handles of a run must start where the previous run's end: with runs of 10 and 20 glyphs,
      // the third starts 30 handles after the first.
      EXPECT_EQ(set->awcrun[r].phg, set->awcrun[0].phg + total) << r;
      total += set->awcrun[r].cGlyphs;
    }
    EXPECT_GT(total, 7000u);
    EXPECT_EQ(set->awcrun[0].phg[0] != 0 || set->awcrun[0].cGlyphs > 0, true);
  }
}

TEST_F(DeviceFontTableTest, widths_from_the_table_default_character_and_fixed_pitch) {
  Rebuild(128);
  int proportional = -1, fixed = -1;
  for (int i = 0; i < DRAW_DEVICE_FONTS; ++i) {
    const IFIMETRICS* m = Table()[i].pifi;
    const bool isFixed = (m->jWinPitchAndFamily & 0x0F) == 1;
    // The test below asks for the character before the first one, so a font that starts at
    // character 0 would not do.
    if (!isFixed && proportional < 0 && m->chFirstChar > 0) proportional = i;
    if (isFixed && fixed < 0) fixed = i;
  }
  ASSERT_GE(proportional, 0);
  ASSERT_GE(fixed, 0);
  const Draw_DeviceFontEntry& p = Table()[proportional];
  const IFIMETRICS* m = p.pifi;
  ASSERT_NE(p.pWidthTable, nullptr);
  // One two-byte width for each character from first to last, and one more: characters 32 to 255
  // give (255 - 32 + 2) * 2 = 450 bytes.
  EXPECT_EQ(p.cbWidthTable, (m->chLastChar - m->chFirstChar + 2) * 2);
  ULONG size = 0;
  const BYTE* record = Record(proportional + 1, &size);
  const BYTE* widths = record + U32(record + 20);
  const ULONG face = proportional + 1;
  // The expected width comes straight from the resource, not from the table under test. Widths are
  // indexed from the first character, so the code must not lie below it.
  auto resourceWidth = [&](int code) {
    WORD w;
    std::memcpy(&w, widths + 2 * (code - m->chFirstChar), 2);
    return static_cast<ULONG>(w);
  };
  EXPECT_EQ(Draw_GetDeviceGlyphWidth(pdev_, face, 'A'), resourceWidth('A'));
  EXPECT_GT(Draw_GetDeviceGlyphWidth(pdev_, face, 'W'), Draw_GetDeviceGlyphWidth(pdev_, face, 'i'));
  EXPECT_EQ(Draw_GetDeviceGlyphWidth(pdev_, face, m->chFirstChar - 1),
            resourceWidth(m->chDefaultChar))
      << "below the first character: the default character's width";
  // 0x3042 lies above any last character a byte can hold; there the average width answers, not the
  // default character's.
  EXPECT_EQ(Draw_GetDeviceGlyphWidth(pdev_, face, 0x3042), static_cast<ULONG>(m->fwdAveCharWidth));

  const Draw_DeviceFontEntry& f = Table()[fixed];
  EXPECT_EQ(f.pWidthTable, nullptr);
  EXPECT_EQ(f.cbWidthTable, 0);
  // A fixed-pitch font has one width for all characters, so no table is kept. The double-byte flag
  // selects the maximum increment in place of the average.
  const ULONG expected =
      (f.pifi->flInfo & FM_INFO_DBCS_FIXED_PITCH) ? f.pifi->fwdMaxCharInc : f.pifi->fwdAveCharWidth;
  EXPECT_EQ(Draw_GetDeviceGlyphWidth(pdev_, fixed + 1, 'A'), expected);

  EXPECT_EQ(Draw_GetDeviceGlyphWidth(pdev_, 0, 'A'), 0u);
  EXPECT_EQ(Draw_GetDeviceGlyphWidth(pdev_, 129, 'A'), 0u);
  // Ends the use of p, m and f, which point into the released table. Face 3 is within the 128
  // slots, but its entry is empty now, so its width is 0.
  Rebuild(2);
  EXPECT_EQ(Draw_GetDeviceGlyphWidth(pdev_, 3, 'A'), 0u) << "beyond the count";
}

// The metric questions about a realised font that GDI took for device
// font 1: its family is made the same as the realised font's.
class DeviceFontMetricsTest : public DeviceFontTableTest {
 protected:
  void SetUp() override {
    DeviceFontTableTest::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function; without this check
    // the code would go on with no table.
    if (HasFatalFailure()) return;
    Rebuild(4);
    LOGFONTW logFont{};
    logFont.lfHeight = -100;  // 100 pixels to the em
    std::memcpy(logFont.lfFaceName, u"DejaVu Sans", sizeof(u"DejaVu Sans"));
    font_ = Fnt_CreateFont(&logFont, 600);
    ASSERT_NE(font_, nullptr);
    font_->iFace = 1;
    // Entry 0 keeps its own metrics but takes the realised font's family
    // name, so that the realised font is found in the table.
    const IFIMETRICS* realised = FONTOBJ_pifi(font_);
    const size_t nameBytes = realised->cjThis - realised->dpwszFamilyName;
    IFIMETRICS* own = Table()[0].pifi;
    // The copy is one block: the fixed metrics, then everything in the realised font's metrics
    // from the family name to the end. The family offset is therefore sizeof(IFIMETRICS). Entry 0
    // points into this buffer, so it must not be resized later.
    copy_.resize(sizeof(IFIMETRICS) + nameBytes);
    std::memcpy(copy_.data(), own, sizeof(IFIMETRICS));
    std::memcpy(copy_.data() + sizeof(IFIMETRICS),
                reinterpret_cast<const BYTE*>(realised) + realised->dpwszFamilyName, nameBytes);
    saved_ = own;
    Table()[0].pifi = reinterpret_cast<IFIMETRICS*>(copy_.data());
    Metrics()->cjThis = static_cast<ULONG>(copy_.size());
    Metrics()->dpwszFamilyName = sizeof(IFIMETRICS);
  }
  void TearDown() override {
    // The table's own pointer goes back before the base class takes the device down, so no entry
    // is left pointing into copy_. The null checks cover a SetUp that stopped early.
    if (saved_ != nullptr) Table()[0].pifi = saved_;
    if (font_ != nullptr) Fnt_DeleteFont(font_);
    DeviceFontTableTest::TearDown();
  }
  // Entry 0 uses this block, so a test that changes a field here changes what the next query
  // answers.
  IFIMETRICS* Metrics() { return reinterpret_cast<IFIMETRICS*>(copy_.data()); }

  FONTOBJ* font_ = nullptr;
  std::vector<BYTE> copy_;
  IFIMETRICS* saved_ = nullptr;
};

TEST_F(DeviceFontMetricsTest, extents_answer_124_and_store_the_transform) {
  // Without a buffer the call still succeeds and gives the same 124.
  EXPECT_EQ(Draw_QueryDeviceFontData(pdev_, font_, QFD_MAXEXTENTS, 0, nullptr, nullptr), 124);
  FD_DEVICEMETRICS extents{};
  EXPECT_EQ(Draw_QueryDeviceFontData(pdev_, font_, QFD_MAXEXTENTS, 0, nullptr, &extents), 124);
  XFORML matrix{};
  XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(font_), &matrix);
  EXPECT_EQ(std::memcmp(&Table()[0].LastXform, &matrix, sizeof matrix), 0);
  EXPECT_NEAR(extents.pteBase.x, 1.0, 1e-3);
  // The side vector points up or down depending on the sign of the vertical scale in the font's
  // transform.
  EXPECT_NEAR(extents.pteSide.y, matrix.eM22 > 0 ? -1.0 : 1.0, 1e-3);
  // The ascender in 28.4, rounded to whole pixels.
  EXPECT_EQ(extents.fxMaxAscender % 16, 0);
  EXPECT_GT(extents.fxMaxAscender, 0);
}

TEST_F(DeviceFontMetricsTest, external_leading_is_zero_for_a_box_below_1000_units) {
  struct Case {
    LONG top, bottom;
    BYTE pitchAndFamily;
    bool zero;
  };
  const Case cases[] = {
      {700, -200, 0x02, true},   // 900 units high
      {800, -200, 0x22, false},  // 1000 units, swiss: 2 to 4 points
      {900, -300, 0x11, true},   // fixed pitch
  };
  for (const auto& c : cases) {
    Metrics()->rclFontBox.top = c.top;
    Metrics()->rclFontBox.bottom = c.bottom;
    Metrics()->jWinPitchAndFamily = c.pitchAndFamily;
    Metrics()->flInfo &= ~FM_INFO_DBCS_FIXED_PITCH;
    FD_DEVICEMETRICS extents{};
    // A marker value: variable pitch must leave this field alone, so 77 survives, while fixed
    // pitch writes 0 over it.
    extents.lNonLinearIntLeading = 77;
    ASSERT_EQ(Draw_QueryDeviceFontData(pdev_, font_, QFD_MAXEXTENTS, 0, nullptr, &extents), 124);
    EXPECT_EQ(extents.lNonLinearExtLeading == 0, c.zero) << c.top;
    EXPECT_EQ(extents.lNonLinearIntLeading, (c.pitchAndFamily & 0x0F) == 1 ? 0 : 77) << c.top;
  }
}

TEST_F(DeviceFontMetricsTest, glyph_metrics_scale_the_width_to_the_em) {
  GLYPHDATA data{};
  EXPECT_EQ(Draw_QueryDeviceFontData(pdev_, font_, QFD_GLYPHANDBITMAP, 'A', nullptr, nullptr), 0);
  ASSERT_EQ(Draw_QueryDeviceFontData(pdev_, font_, QFD_GLYPHANDBITMAP, 'A', &data, nullptr), 0);
  const ULONG width = Draw_GetDeviceGlyphWidth(pdev_, 1, 'A');
  ASSERT_GT(width, 0u);
  // 100 pixels to the realised font's em (its transform scales its own
  // units): the advance in 28.4, whole pixels.
  const double pixels = width * 100.0 / FONTOBJ_pifi(font_)->fwdUnitsPerEm;
  EXPECT_NEAR(data.fxD / 16.0, pixels, 1.0);
  EXPECT_EQ(data.fxD % 16, 0);
  EXPECT_EQ(data.fxAB, data.fxD);
  EXPECT_EQ(data.fxA, 0);
  EXPECT_EQ(data.hg, static_cast<HGLYPH>('A'));
  EXPECT_EQ(data.ptqD.x.HighPart, data.fxD);
  EXPECT_EQ(data.ptqD.y.HighPart, 0);
}

TEST_F(DeviceFontMetricsTest, other_fonts_faces_and_modes_are_errors) {
  GLYPHDATA data{};
  EXPECT_EQ(Draw_QueryDeviceFontData(pdev_, font_, QFD_GLYPHANDOUTLINE, 'A', &data, nullptr), -1);
  font_->iFace = 5;  // beyond the count of 4
  EXPECT_EQ(Draw_QueryDeviceFontData(pdev_, font_, QFD_MAXEXTENTS, 0, nullptr, nullptr), -1);
  font_->iFace = 0;
  EXPECT_EQ(Draw_QueryDeviceFontData(pdev_, font_, QFD_MAXEXTENTS, 0, nullptr, nullptr), -1);
  // Back to a valid face, so that the last error can come only from the missing family name.
  font_->iFace = 1;
  Metrics()->dpwszFamilyName = 0;  // no family: no entry matches
  EXPECT_EQ(Draw_QueryDeviceFontData(pdev_, font_, QFD_MAXEXTENTS, 0, nullptr, nullptr), -1);
}

}  // namespace
