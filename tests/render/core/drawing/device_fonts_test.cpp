// The device-font entries: answers from the device-font table for faces 1
// to the job's font count, no kerning pairs, metric questions handed on,
// and the text code's per-font record freed with the font.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win_base.h"
#include "render/core/ddi_entries.h"
#include "render/draw/draw_entries.h"
#include "tests/render/core/drawing/drawing_fixture.h"

namespace {

using drawing_test::DrawingTest;

// A record whose device-font table is the test's own for the test's time.
class DeviceFontTest : public DrawingTest {
 protected:
  // The base fixture comes first because the table is swapped on its pdev_; after a fatal failure
  // there may be no record to swap on, so the method stops there.
  void SetUp() override {
    DrawingTest::SetUp();
    if (HasFatalFailure()) return;
    // Both vectors get their full size before the loop takes addresses into metrics_. Resizing
    // either one later would leave the pointers in the table, or the table pointer in the record,
    // dangling.
    table_.resize(DRAW_DEVICE_FONTS);
    metrics_.resize(DRAW_DEVICE_FONTS);
    for (size_t i = 0; i < table_.size(); ++i) {
      // Index i holds face i + 1, so i == 1 is face 2.
      table_[i].pifi = i == 1 ? nullptr : &metrics_[i];  // face 2 has no font
      table_[i].pGlyphSet = i == 1 ? nullptr : &glyphSet_;
    }
    Rdr_PdevLive* live = Rdr_LiveOf(pdev_);
    saved_ = live->pDeviceFontTable;
    // The record and its live part each have a slot for the table, and both are passed here and
    // again in TearDown, which puts back the pointer saved from the live part.
    Rdr_SetSlot(pdev_->pDeviceFontTable, live->pDeviceFontTable, table_.data());
  }
  // The old table goes back before the base teardown, while the record can still be reached and
  // before the vectors die with the fixture. pdev_ is null when the base setup got no record.
  void TearDown() override {
    if (pdev_ != nullptr) {
      Rdr_PdevLive* live = Rdr_LiveOf(pdev_);
      Rdr_SetSlot(pdev_->pDeviceFontTable, live->pDeviceFontTable, saved_);
    }
    DrawingTest::TearDown();
  }
  // Faces count from 1, so face 3 is metrics_[2]. Face 0 would index before the start; the tests
  // ask for metrics just where an answer is expected.
  IFIMETRICS* Metrics(size_t face) { return &metrics_[face - 1]; }

  std::vector<Draw_DeviceFontEntry> table_;
  std::vector<IFIMETRICS> metrics_;
  FD_GLYPHSET glyphSet_{};
  void* saved_ = nullptr;
};

TEST_F(DeviceFontTest, faces_answer_from_the_table_up_to_the_font_count) {
  struct Case {
    BYTE count;
    ULONG face;
    bool answers;
  };
  // The font count is not the sole limit: with a count of 200, face 128 still answers but face 129
  // does not. A count of 0 refuses even face 1.
  const Case cases[] = {
      {3, 0, false},     {3, 1, true},  {3, 2, false} /* entry without a font */,
      {3, 3, true},      {3, 4, false}, {200, 128, true},
      {200, 129, false}, {0, 1, false},
  };
  for (const auto& c : cases) {
    Settings()->byDevFontCount = c.count;
    // Both ids start at 99 so that the zeros checked below must have been written by the entries,
    // also when they refuse the face.
    ULONG_PTR id = 99, treeId = 99;
    PIFIMETRICS metrics = DrvQueryFont(pdev_, 0, c.face, &id);
    PVOID tree = DrvQueryFontTree(pdev_, 0, c.face, QFT_GLYPHSET, &treeId);
    EXPECT_EQ(metrics, c.answers ? Metrics(c.face) : nullptr) << int(c.count) << " " << c.face;
    EXPECT_EQ(tree, c.answers ? &glyphSet_ : nullptr) << int(c.count) << " " << c.face;
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(treeId, 0u);
  }
}

TEST_F(DeviceFontTest, no_kerning_pairs_or_ligatures_for_any_face) {
  Settings()->byDevFontCount = 4;
  // With a count of 4, the loop also takes in faces 0 and 5, one below and one above the range.
  for (ULONG face = 0; face <= 5; ++face) {
    EXPECT_EQ(DrvQueryFontTree(pdev_, 0, face, QFT_KERNPAIRS, nullptr), nullptr) << face;
    EXPECT_EQ(DrvQueryFontTree(pdev_, 0, face, QFT_LIGATURES, nullptr), nullptr) << face;
  }
}

TEST_F(DeviceFontTest, invalid_record_answers_nothing_with_invalid_parameter) {
  // A zeroed block of the record's size can be read like a record but fails the record test.
  std::vector<BYTE> zeros(sizeof(Rdr_Pdev), 0);
  ULONG_PTR id = 5;
  SetLastError(0);
  EXPECT_EQ(DrvQueryFont(zeros.data(), 0, 1, &id), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(id, 0u);
  // The last error is cleared before each refused call; otherwise the code left by the call before
  // would satisfy the check.
  SetLastError(0);
  EXPECT_EQ(DrvQueryFontTree(zeros.data(), 0, 1, QFT_GLYPHSET, &id), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  FONTOBJ font{};
  SetLastError(0);
  EXPECT_EQ(DrvQueryFontData(zeros.data(), &font, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(DrvQueryTrueTypeOutline(zeros.data(), &font, 0, FALSE, nullptr, 0, nullptr), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DrvQueryTrueTypeOutline(pdev_, &font, 0, FALSE, nullptr, 0, nullptr), 0)
      << "no outlines from a valid record either";
}

// A font that is none of the printer's gets no device metrics.
TEST_F(DeviceFontTest, metrics_of_a_font_that_is_not_a_device_font_are_an_error) {
  Settings()->byDevFontCount = 4;
  FONTOBJ font{};
  // The count of 4 leaves device fonts available, so the refusal comes from face 0, which is below
  // the first table face.
  font.iFace = 0;
  GLYPHDATA glyph{};
  FD_DEVICEMETRICS extents{};
  EXPECT_EQ(DrvQueryFontData(pdev_, &font, QFD_GLYPHANDBITMAP, 65, &glyph, nullptr, 0), -1);
  EXPECT_EQ(DrvQueryFontData(pdev_, &font, QFD_MAXEXTENTS, 0, nullptr, &extents, sizeof extents),
            -1);
}

TEST_F(DeviceFontTest, destroy_frees_only_records_whose_tables_were_read) {
  FONTOBJ font{};
  // Zeroed memory leaves dwTablesRead at 0, which marks the record as unread. DrvDestroyFont
  // leaves it attached, so the test still owns it and frees it at the end.
  auto* unread = static_cast<Draw_FontFileRecord*>(
      EngAllocMem(FL_ZERO_MEMORY, sizeof(Draw_FontFileRecord), 0));
  font.pvConsumer = unread;
  DrvDestroyFont(&font);
  EXPECT_EQ(font.pvConsumer, unread) << "left in place";

  auto* read = static_cast<Draw_FontFileRecord*>(
      EngAllocMem(FL_ZERO_MEMORY, sizeof(Draw_FontFileRecord), 0));
  read->dwTablesRead = 1;
  read->pCmap = static_cast<BYTE*>(EngAllocMem(0, 64, 0));
  font.pvConsumer = read;
  // Counting starts after the allocations, so the two frees counted belong to this one
  // DrvDestroyFont call.
  Eng_ResetCallCounts();
  DrvDestroyFont(&font);
  EXPECT_EQ(font.pvConsumer, nullptr);
  EXPECT_EQ(Eng_GetCallCount("EngFreeMem"), 2u) << "the record and its cmap copy";

  DrvDestroyFont(&font);  // nothing attached: nothing to do
  DrvDestroyFont(nullptr);
  EngFreeMem(unread);
}

TEST_F(DeviceFontTest, engine_keeps_glyph_bitmaps) {
  FONTOBJ font{};
  EXPECT_EQ(DrvGetGlyphMode(pdev_, &font), static_cast<ULONG>(FO_GLYPHBITS));
}

}  // namespace
