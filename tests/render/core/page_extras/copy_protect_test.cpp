// Copy-protect tiling over the sheet and the 1-bit bitmap functions the
// pattern is composed with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_memory.h"
#include "render/core/copy_protect.h"
#include "render/core/page_placement.h"
#include "render/device/render_config.h"
#include "render/draw/pattern_bits.h"
#include "tests/render/core/sequence/page_marks.h"
#include "tests/render/core/sequence/sequence_fixture.h"
#include "tests/support/state_root.h"

namespace {

using sequence_test::Capture;
using sequence_test::ConfigEdit;
using sequence_test::Count;
using sequence_test::DecodeJob;
using sequence_test::Names;
using sequence_test::SequenceTest;

class CopyProtectTest : public SequenceTest {
 protected:
  // The driver draws the pattern; the job asks for it at `placement`
  // (through the screen settings, or the composite ones).
  void Open(int placement, bool composite = false) {
    (*config_)->CopyProtect = RDR_COPY_PROTECT_BY_DRIVER;
    ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                o.bCopyProtect = 1;
                o.bCompositeMethod = composite ? 1 : 0;
                o.nCPE_SS_Placement = static_cast<BYTE>(composite ? 1 - placement : placement);
                o.nCPE_CP_Placement = static_cast<BYTE>(composite ? placement : 1 - placement);
              }),
              nullptr);
    // The pattern as the drawing side leaves it: its stream is defined and
    // its tile size set.
    Rdr_GetPrintableMetrics(pdev_, 1, &paper_);
    pdev_->dwTileWidth = static_cast<DWORD>((paper_.lPrintWidthPx - paper_.lOffsetXPx + 1) / 2);
    pdev_->dwTileHeight = static_cast<DWORD>((paper_.lPrintHeightPx - paper_.lOffsetYPx + 2) / 3);
  }
  xl::Operators Tiles(int atBegin, int* answer) {
    const auto bytes = Capture(pdev_, [&] { *answer = Rdr_TileCopyProtect(pdev_, atBegin); });
    return xl::Decode(bytes);
  }

  // Made once the configuration is loaded, put back before it goes.
  void SetUp() override {
    SequenceTest::SetUp();
    config_.emplace();
  }
  void TearDown() override {
    config_.reset();
    SequenceTest::TearDown();
  }

  std::optional<ConfigEdit> config_;
  Rdr_PageGeometry paper_{};
};

TEST_F(CopyProtectTest, tiles_cover_the_printable_area_row_by_row) {
  Open(1);
  int answer = 0;
  const auto ops = Tiles(1, &answer);
  EXPECT_EQ(answer, 1);
  const LONG tw = static_cast<LONG>(pdev_->dwTileWidth);
  const LONG th = static_cast<LONG>(pdev_->dwTileHeight);
  std::vector<std::pair<int64_t, int64_t>> expected;
  for (LONG y = paper_.lOffsetYPx; y < paper_.lPrintHeightPx; y += th)
    for (LONG x = paper_.lOffsetXPx; x < paper_.lPrintWidthPx; x += tw) expected.push_back({x, y});
  ASSERT_EQ(expected.size(), 6u) << "two columns, three rows";
  const std::vector<std::string> tile = {"PushGS",           "SetPageDefaultCTM", "SetPageOrigin",
                                         "SetClipRectangle", "ExecStream",        "PopGS"};
  ASSERT_EQ(ops.size(), tile.size() * expected.size());
  for (size_t t = 0; t < expected.size(); ++t) {
    SCOPED_TRACE(t);
    for (size_t i = 0; i < tile.size(); ++i) EXPECT_EQ(ops[t * 6 + i].name, tile[i]);
    EXPECT_EQ(ops[t * 6 + 2].Ints("PageOrigin"),
              (std::vector<int64_t>{expected[t].first, expected[t].second}));
    const auto& clip = ops[t * 6 + 3];
    EXPECT_EQ(clip.Get("BoundingBox").kind, xl::Kind::SInt16);
    EXPECT_EQ(clip.Ints("BoundingBox"),
              (std::vector<int64_t>{0, 0, paper_.lPrintWidthPx, paper_.lPrintHeightPx}));
    EXPECT_EQ(clip.Int("ClipRegion"), 0);
    EXPECT_EQ(ops[t * 6 + 4].Text("StreamName"), "CP0");
  }
}

TEST_F(CopyProtectTest, nothing_is_tiled_where_the_settings_do_not_ask) {
  struct Case {
    const char* name;
    int placement;
    bool composite;
    int atBegin;
    std::function<void(Rdr_Pdev*, ConfigEdit&)> edit;
  };
  const Case cases[] = {
      {"other_place", 1, false, 0, [](Rdr_Pdev*, ConfigEdit&) {}},
      {"other_place_composite", 0, true, 1, [](Rdr_Pdev*, ConfigEdit&) {}},
      {"drawn_by_the_printer", 1, false, 1,
       [](Rdr_Pdev*, ConfigEdit& config) { config->CopyProtect = 1; }},
      {"feature_off", 1, false, 1,
       [](Rdr_Pdev* pdev, ConfigEdit&) { pdev->Settings.DevMode.oemPrivate.bCopyProtect = 0; }},
      {"blank_side", 1, false, 1, [](Rdr_Pdev* pdev, ConfigEdit&) { pdev->dwBlankPage = 1; }},
      // The drawing side cannot build the pattern (no model library
      // beside the driver): no tile size.
      {"no_pattern", 1, false, 1,
       [this](Rdr_Pdev* pdev, ConfigEdit&) {
         pdev->dwTileWidth = 0;
         std::remove((root() + "/driver/QUARTEND.DLL").c_str());
       }},
  };
  for (const auto& c : cases) {
    Open(c.placement, c.composite);
    c.edit(pdev_, *config_);
    int answer = -1;
    EXPECT_TRUE(Tiles(c.atBegin, &answer).empty()) << c.name;
    EXPECT_EQ(answer, 0) << c.name;
    CloseRecord();
  }
  Open(0, true);
  int answer = 0;
  EXPECT_FALSE(Tiles(0, &answer).empty()) << "composite placement 0 tiles at the page end";
}

// Through a job: placement 1 puts the tiles right after BeginPage, before
// the page's drawing; placement 0 right before EndPage; the printer's own
// copy protection writes none.
TEST_F(CopyProtectTest, tiles_go_before_or_after_the_page_content) {
  for (int placement : {1, 0, -1}) {
    SCOPED_TRACE(placement);
    Open(placement < 0 ? 1 : placement);
    if (placement < 0) (*config_)->CopyProtect = 1;
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    Page([&] { sequence_test::MarkPage(pdev_, 1, 1000, 1000); });
    const auto bytes = EndDoc();
    sequence_test::KeepJob(bytes, placement + 1);
    const auto job = DecodeJob(bytes);
    const auto names = Names(job.ops, {"BeginPage", "ExecStream", "SetPenWidth", "EndPage"});
    ASSERT_GE(names.size(), 3u);
    // The job builds its own pattern (a job starts without one): as many
    // tiles as its size gives.
    const auto count = std::count(names.begin(), names.end(), "ExecStream");
    if (placement >= 0) {
      EXPECT_GT(count, 0);
    }
    const std::vector<std::string> tiles(static_cast<size_t>(count), "ExecStream");
    std::vector<std::string> expected{"BeginPage"};
    if (placement == 1) expected.insert(expected.end(), tiles.begin(), tiles.end());
    expected.push_back("SetPenWidth");
    if (placement == 0) expected.insert(expected.end(), tiles.begin(), tiles.end());
    expected.push_back("EndPage");
    EXPECT_EQ(names, expected);
    CloseRecord();
  }
}

// Copy-protect settings for a whole job: the driver draws the text alone
// at the page start.
void PatternSettings(OEMDEV& o) {
  o.bCopyProtect = 1;
  o.bCompositeMethod = 0;
  o.nCPE_SS_Placement = 1;
  o.nCPE_SS_Color = 1;
  o.nBackPattern = 1;
  o.nPatternSize = 0;
  o.nAngle = 1;
  o.nFixedStamp = 100;
  std::memcpy(o.szCPText, u"Copy Protect", sizeof u"Copy Protect");
}

// A whole job with the pattern built from the model library's pictures:
// the stream is defined once, on the first page ahead of its first tile,
// and every page runs it over the sheet under the page's own drawing.
TEST_F(CopyProtectTest, a_job_builds_the_pattern_once_and_tiles_every_page) {
  struct Case {
    const char* name;
    BYTE composite;
  };
  for (const Case& c : {Case{"text_alone", 0}, Case{"composed", 1}}) {
    SCOPED_TRACE(c.name);
    (*config_)->CopyProtect = RDR_COPY_PROTECT_BY_DRIVER;
    ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                PatternSettings(o);
                o.bCompositeMethod = c.composite;
                o.nCPE_CP_Placement = 1;
                o.nCPE_SS_Color = 7;
                o.nCPE_CP_Color = 6;
                o.nPattern = 0;
                o.nBackPattern = 4;
                o.nPatternSize = 1;
                o.nAngle = 0;
              }),
              nullptr);
    // The driver finds the model library beside itself.
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    Page([&] { sequence_test::MarkPage(pdev_, 1, 1000, 1000); });
    Page([&] { sequence_test::MarkPage(pdev_, 2, 1000, 1000); });
    const auto bytes = EndDoc();
    sequence_test::KeepJob(bytes, c.composite);
    EXPECT_GT(pdev_->dwTileWidth, 0u);
    EXPECT_GT(pdev_->dwTileHeight, 0u);
    const auto job = DecodeJob(bytes);
    const auto names =
        Names(job.ops, {"BeginStream", "BeginPage", "ExecStream", "SetPenWidth", "EndPage"});
    EXPECT_EQ(std::count(names.begin(), names.end(), "BeginStream"), 1);
    // Each page: its tiles, then its own drawing; the first page defines
    // the stream before its first tile.
    const auto tiles = std::count(names.begin(), names.end(), "ExecStream");
    ASSERT_GT(tiles, 0);
    EXPECT_EQ(tiles % 2, 0) << "as many tiles on both pages";
    std::vector<std::string> expected;
    for (int p = 0; p < 2; ++p) {
      expected.push_back("BeginPage");
      if (p == 0) expected.push_back("BeginStream");
      expected.insert(expected.end(), static_cast<size_t>(tiles / 2), "ExecStream");
      expected.push_back("SetPenWidth");
      expected.push_back("EndPage");
    }
    EXPECT_EQ(names, expected);
    CloseRecord();
  }
}

// Every stream a job executes is defined before, in the order the printer
// reads the job, and none is defined a second time while it stands.
// Answers the faults found, empty when there are none.
std::vector<std::string> StreamFaults(const xl::Operators& ops) {
  std::vector<std::string> faults, defined;
  auto has = [&](const std::string& name) {
    return std::find(defined.begin(), defined.end(), name) != defined.end();
  };
  std::string open;
  for (const auto& op : ops) {
    const std::string at = " at byte " + std::to_string(op.offset);
    if (op.name == "BeginStream") {
      open = op.Text("StreamName");
      if (has(open)) faults.push_back("stream " + open + " defined again" + at);
    } else if (op.name == "EndStream" && !open.empty()) {
      if (!has(open)) defined.push_back(open);
      open.clear();
    } else if (op.name == "RemoveStream") {
      std::erase(defined, op.Text("StreamName"));
    } else if (op.name == "ExecStream" && !has(op.Text("StreamName"))) {
      faults.push_back("stream " + op.Text("StreamName") + " executed undefined" + at);
    }
  }
  return faults;
}

// The sheets (BeginPage .. EndPage) that execute a stream.
size_t SheetsRunningStreams(const xl::Operators& ops) {
  size_t sheets = 0;
  bool runs = false;
  for (const auto& op : ops) {
    if (op.name == "BeginPage") runs = false;
    if (op.name == "ExecStream") runs = true;
    if (op.name == "EndPage" && runs) ++sheets;
  }
  return sheets;
}

class CopyProtectJobTest : public CopyProtectTest {
 protected:
  void OpenWithPattern(const std::function<void(OEMDEV&)>& edit) {
    (*config_)->BookletPrint = 1;
    (*config_)->CopyProtect = RDR_COPY_PROTECT_BY_DRIVER;
    ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                PatternSettings(o);
                edit(o);
              }),
              nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
  }
  // Pages first..last, marked; those in `blank` leave no ink.
  void Pages(int first, int last, const std::vector<int>& blank = {}) {
    for (int p = first; p <= last; ++p) {
      const bool none = std::find(blank.begin(), blank.end(), p) != blank.end();
      Page([&] {
        if (none) return;
        pdev_->dwInkMask = 1;
        sequence_test::MarkPage(pdev_, p, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy);
      });
    }
  }
  // The job ended, kept, decoded and checked: its streams are sound, the
  // pattern is defined once and `sheets` sheets run it.
  void ExpectSoundJob(size_t sheets) {
    const auto bytes = EndDoc();
    sequence_test::KeepJob(bytes, ++kept_);
    const auto job = DecodeJob(bytes);
    EXPECT_EQ(StreamFaults(job.ops), std::vector<std::string>{});
    EXPECT_EQ(Count(job.ops, "BeginStream"), 1u);
    EXPECT_EQ(SheetsRunningStreams(job.ops), sheets);
  }

  int kept_ = 0;
};

// Held jobs write their sheets at the job end, in an order of their own
// (booklet sides) and without the pages dropped as blank: the pattern's
// stream is defined ahead of the first tile in that order, once, and every
// sheet with the pattern runs it.
TEST_F(CopyProtectJobTest, held_jobs_define_the_pattern_before_its_first_tile) {
  struct Case {
    const char* name;
    int pages;
    std::function<void(OEMDEV&)> edit;
    std::vector<int> blank;
    size_t sheets;
  };
  auto booklet = [](OEMDEV& o) {
    o.nDuplex = 3;
    o.nBookletOrder = 1;
  };
  const Case cases[] = {
      {"first_page_dropped_as_blank", 3, [](OEMDEV& o) { o.bStopBlankPaper = 1; }, {1}, 2},
      {"booklet", 4, booklet, {}, 2},
      {"booklet_last_page_first", 6, booklet, {}, 4},
      {"booklet_with_blank_first_page",
       4,
       [&](OEMDEV& o) {
         booklet(o);
         o.bStopBlankPaper = 1;
       },
       {1},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWithPattern(c.edit);
    StartDoc();
    Pages(1, c.pages, c.blank);
    ExpectSoundJob(c.sheets);
    CloseRecord();
  }
}

// Each document is a job of its own, whose session starts without streams:
// the second document on the same record defines the pattern again.
TEST_F(CopyProtectJobTest, every_document_of_a_record_defines_the_pattern) {
  struct Case {
    const char* name;
    std::function<void(OEMDEV&)> edit;
  };
  const Case cases[] = {
      {"direct", [](OEMDEV&) {}},
      {"held", [](OEMDEV& o) { o.bStopBlankPaper = 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWithPattern(c.edit);
    for (int document = 1; document <= 2; ++document) {
      SCOPED_TRACE(document);
      StartDoc();
      Pages(1, 2);
      ExpectSoundJob(2);
    }
    CloseRecord();
  }
}

// New settings between pages replace the record inside the job; the stream
// the job defined stays defined, and is not defined again.
TEST_F(CopyProtectJobTest, a_reset_between_pages_keeps_the_defined_pattern) {
  OpenWithPattern([](OEMDEV&) {});
  StartDoc();
  Pages(1, 1);
  ASSERT_NE(ResetRecord([](Rdr_Pdev* pdev) { PatternSettings(pdev->Settings.DevMode.oemPrivate); }),
            nullptr);
  Pages(2, 3);
  ExpectSoundJob(3);
}

// ---- bitmaps ----

using Bytes = std::vector<BYTE>;

struct Mono {
  Mono(LONG width, LONG height, LONG rowBytes, BYTE fill = 0)
      : bytes(static_cast<size_t>(rowBytes) * height, fill) {
    bitmap.bmWidth = width;
    bitmap.bmHeight = height;
    bitmap.bmWidthBytes = rowBytes;
    bitmap.bmPlanes = 1;
    bitmap.bmBitsPixel = 1;
    bitmap.bmBits = bytes.data();
  }
  BYTE At(LONG row, LONG column) const { return bytes[row * bitmap.bmWidthBytes + column]; }
  std::vector<BYTE> bytes;
  BITMAP bitmap{};
};

TEST(CopyProtectBitmaps, built_in_screens_and_sources_are_ored_in_tiled) {
  Mono target(32, 20, 4, 0x00);
  target.bytes[0] = 0x10;
  Rdr_OrBitmapScreen(&target.bitmap, nullptr, 1);
  EXPECT_EQ(target.At(0, 0), 0x1F) << "ORed, not replaced";
  EXPECT_EQ(target.At(0, 1), 0xFF);
  EXPECT_EQ(target.At(5, 0), 0xFF);
  EXPECT_EQ(target.At(9, 2), 0xFF);
  EXPECT_EQ(target.At(9, 3), 0x0F);
  EXPECT_EQ(target.At(16, 0), 0x0F) << "row 16 is row 0 again";

  Mono two(8, 6, 2, 0x00);
  Rdr_OrBitmapScreen(&two.bitmap, nullptr, 2);
  const BYTE rows[] = {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF};
  for (LONG i = 0; i < 6; ++i) {
    EXPECT_EQ(two.At(i, 0), rows[i]) << i;
    EXPECT_EQ(two.At(i, 1), rows[i]) << i;
  }

  // A source of 16 pixels (2 bytes) by 3 rows, with a padded row of 4 bytes.
  Mono source(16, 3, 4, 0x00);
  for (LONG i = 0; i < 3; ++i)
    for (LONG j = 0; j < 4; ++j) source.bytes[i * 4 + j] = static_cast<BYTE>(0x10 * i + j + 1);
  Mono tiled(40, 7, 5, 0x00);
  Rdr_OrBitmapScreen(&tiled.bitmap, &source.bitmap, 0);
  for (LONG i = 0; i < 7; ++i)
    for (LONG j = 0; j < 5; ++j)
      EXPECT_EQ(tiled.At(i, j), source.At(i % 3, j % 2)) << i << "," << j;

  Mono untouched(8, 2, 1, 0x42);
  Rdr_OrBitmapScreen(&untouched.bitmap, nullptr, 3);
  EXPECT_EQ(untouched.bytes, std::vector<BYTE>(2, 0x42)) << "an unknown screen changes nothing";
  Rdr_OrBitmapScreen(nullptr, nullptr, 1);
}

TEST(CopyProtectBitmaps, combine_takes_c_or_a_and_b_each_tiled) {
  Mono a(8, 2, 1), b(16, 1, 2), c(8, 3, 1);
  a.bytes = {0xF0, 0x0F};
  b.bytes = {0xFF, 0x3C};
  c.bytes = {0x01, 0x02, 0x04};
  a.bitmap.bmBits = a.bytes.data();
  b.bitmap.bmBits = b.bytes.data();
  c.bitmap.bmBits = c.bytes.data();
  std::vector<BYTE> pixels(4 * 5, 0xAA);
  SURFOBJ surface{};
  surface.sizlBitmap = {32, 5};
  surface.lDelta = 4;
  surface.pvScan0 = pixels.data();
  ASSERT_EQ(Rdr_CombineScreens(&surface, &a.bitmap, &b.bitmap, &c.bitmap), 1);
  for (LONG i = 0; i < 5; ++i)
    for (LONG j = 0; j < 4; ++j)
      EXPECT_EQ(pixels[i * 4 + j],
                static_cast<BYTE>((c.bytes[i % 3] | a.bytes[i % 2]) & b.bytes[j % 2]))
          << i << "," << j;
  EXPECT_EQ(Rdr_CombineScreens(&surface, &a.bitmap, nullptr, &c.bitmap), 0);
  EXPECT_EQ(Rdr_CombineScreens(nullptr, &a.bitmap, &b.bitmap, &c.bitmap), 0);
}

TEST(CopyProtectBitmaps, glyphs_are_ored_in_by_byte_and_cut_at_the_edges) {
  // A glyph 40 pixels wide (rows of 8 bytes) and 2 rows high.
  std::vector<BYTE> glyph(16);
  for (size_t i = 0; i < glyph.size(); ++i) glyph[i] = static_cast<BYTE>(0xA0 + i);
  {
    Mono target(48, 4, 6);
    ASSERT_EQ(Rdr_PlaceGlyphBits(&target.bitmap, glyph.data(), 40, 2, -5, 1), 1);
    for (LONG j = 0; j < 6; ++j) EXPECT_EQ(target.At(1, j), glyph[j]) << "starts at byte 0";
    EXPECT_EQ(target.At(2, 5), glyph[8 + 5]);
    EXPECT_EQ(target.At(0, 0), 0) << "rows above stay";
  }
  {
    Mono target(48, 4, 6);
    ASSERT_EQ(Rdr_PlaceGlyphBits(&target.bitmap, glyph.data(), 40, 2, 17, 3), 1);
    // Column 2; the row end cuts the glyph after 4 bytes, the last row after 1.
    EXPECT_EQ(target.At(3, 1), 0);
    for (LONG j = 2; j < 6; ++j) EXPECT_EQ(target.At(3, j), glyph[j - 2]);
    EXPECT_EQ(std::count(target.bytes.begin(), target.bytes.end(), 0), 24 - 4);
  }
  {
    // Neighbouring glyphs overlap: what is there already stays.
    Mono target(48, 4, 6, 0x01);
    ASSERT_EQ(Rdr_PlaceGlyphBits(&target.bitmap, glyph.data(), 40, 2, 0, 0), 1);
    for (LONG j = 0; j < 6; ++j) EXPECT_EQ(target.At(0, j), glyph[j] | 0x01) << j;
    EXPECT_EQ(target.At(2, 0), 0x01);
  }
  Mono target(48, 4, 6);
  EXPECT_EQ(Rdr_PlaceGlyphBits(&target.bitmap, glyph.data(), 40, 2, 48, 0), 0);
  EXPECT_EQ(Rdr_PlaceGlyphBits(&target.bitmap, glyph.data(), 40, 2, 0, 4), 0);
  EXPECT_EQ(Rdr_PlaceGlyphBits(&target.bitmap, nullptr, 40, 2, 0, 0), 0);
  EXPECT_EQ(Rdr_PlaceGlyphBits(nullptr, glyph.data(), 40, 2, 0, 0), 0);
}

// The model library's pictures: 1-bit, bit 1 white, rows of whole 16-bit
// words. Its dot patterns for black are the built-in screens.
TEST(CopyProtectBitmaps, the_model_library_pictures_load) {
  HMODULE model = LoadLibraryExW(quarten_test::DriverPath("QUARTEND.DLL").c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(model, nullptr);
  struct Case {
    int id;
    LONG width, height;
  };
  const Case cases[] = {{1001, 16, 16}, {1002, 16, 16}, {1003, 16, 16}, {1004, 16, 4},
                        {1005, 16, 4},  {1006, 16, 4},  {1011, 32, 32}, {1012, 32, 32},
                        {1013, 32, 32}, {1014, 32, 32}, {1015, 32, 32}, {1016, 32, 32},
                        {1017, 32, 32}, {1018, 32, 32}};
  std::vector<Bytes> backgrounds;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    BITMAP out{};
    ASSERT_EQ(Rdr_LoadBitmapBits(model, c.id, &out), c.width / 8 * c.height);
    EXPECT_EQ(out.bmWidth, c.width);
    EXPECT_EQ(out.bmHeight, c.height);
    EXPECT_EQ(out.bmWidthBytes, c.width / 8);
    EXPECT_EQ(out.bmBitsPixel, 1);
    ASSERT_NE(out.bmBits, nullptr);
    const auto* bits = static_cast<const BYTE*>(out.bmBits);
    const Bytes picture(bits, bits + out.bmWidthBytes * out.bmHeight);
    if (c.id == 1001 || c.id == 1004) {
      // The same bits as the built-in screen of its kind.
      Mono screen(c.width, c.height, out.bmWidthBytes, 0x00);
      Rdr_OrBitmapScreen(&screen.bitmap, nullptr, c.id == 1001 ? 1 : 2);
      EXPECT_EQ(picture, screen.bytes);
    }
    if (c.id >= 1011) backgrounds.push_back(picture);
    GlobalFree(out.bmBits);
  }
  // Eight different backgrounds, the first one plain.
  EXPECT_EQ(backgrounds[0], Bytes(4 * 32, 0x00));
  for (size_t i = 0; i < backgrounds.size(); ++i)
    for (size_t j = i + 1; j < backgrounds.size(); ++j)
      EXPECT_NE(backgrounds[i], backgrounds[j]) << i << "," << j;
  BITMAP none{};
  EXPECT_EQ(Rdr_LoadBitmapBits(model, 1019, &none), 0);
  EXPECT_EQ(none.bmBits, nullptr);
  FreeLibrary(model);
}

TEST(CopyProtectBitmaps, a_missing_bitmap_resource_loads_nothing) {
  BITMAP out{};
  out.bmBits = &out;
  EXPECT_EQ(Rdr_LoadBitmapBits(nullptr, 1001, &out), 0);
  EXPECT_EQ(out.bmBits, nullptr);
  EXPECT_EQ(Rdr_LoadBitmapBits(nullptr, 1001, nullptr), 0);
}

}  // namespace
