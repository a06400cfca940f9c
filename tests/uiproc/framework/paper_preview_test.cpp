// The paper picture: page numbers of every arrangement, the finishing
// marks, the sheet, sample page, frame and caption, pinned values and the
// watermark asterisks, checked by the pixels of the pictures drawn with the
// image library's bitmaps (kept as PNG files in QUARTEN_KEEP_PICTURES when
// it names a folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/custom_paper.h"
#include "common/paper_lookup.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "tests/uiproc/framework/framework_fixture.h"
#include "tests/uiproc/framework/preview_picture.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/framework/paper_preview.h"
#include "uiproc/framework/preview_marks.h"
#include "uiproc/framework/preview_numbers.h"

namespace framework_test {
namespace {

// The tests leave a 2-pixel border inside the pane, which gives a drawing area of 240 x 222.
constexpr int kPaneWidth = 244;
constexpr int kPaneHeight = 226;
// A portrait page, a landscape page and the frame areas inside them.
constexpr RECT kPortraitPage{20, 40, 120, 182};
// The same 100 x 142 page turned on its side: 142 wide and 100 high, with the same top-left
// corner.
constexpr RECT kLandscapePage{20, 40, 162, 140};
// The area is 92 x 134, so a 2 x 2 grid gives cells of 46 x 67. Many expected positions below are
// worked out from these sizes and move with them.
constexpr RECT kPortraitCells{10, 10, 102, 144};
constexpr RECT kLandscapeCells{10, 10, 144, 102};

// Numbers() looks for these pages alone, so a test that has to see another page number must add it
// here first.
constexpr int kPages[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 20, 29, 32};

bool IsWhite(uint32_t p) {
  return p == 0xFFFFFF;
}
// The limits let in red that is mixed with some white: (255, 119, 119) still counts, (255, 120,
// 120) does not, and white itself fails on green and blue.
bool IsRed(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r > 150 && g < 120 && b < 120;
}

// A page number seen in the picture.
struct Seen {
  int page;
  bool turned;
  // The top-left corner of the number's bitmap on the canvas, not its centre.
  POINT at;
};

// Loads the image library and hands it to the preview code, so the drawing under test and the
// expected pixels come from the same bitmaps. A test sets fields of oem() and config(), lets a
// Prv_ function draw on a PreviewCanvas, then looks for a bitmap by its number. A masked picture
// has its mask under the next number, which Find, DrawnAt and MatchAt rely on. The image library
// must stay loaded until the preview code has let go of its handle.
class PaperPreviewTest : public FrameworkTest {
 protected:
  // The base set-up comes first because the lines below write to the records it provides. The
  // values give each test the same start: colour, left binding, one copy and a document paper
  // named "A4".
  void SetUp() override {
    FrameworkTest::SetUp();
    images_ = LoadLibraryW(quarten_test::DriverPath("QUARTENR.DLL").c_str());
    // A failed assertion here skips the test body, but TearDown still runs, which is why it checks
    // the handle before freeing it.
    ASSERT_NE(images_, nullptr);
    Ui_SetImageLibInstance(images_);
    config().ColorDevice = 1;
    config().WatermarkColor = 1;
    // Name 2 is the one the caption shows; the test of paper names by kind reads name 0 and name 2
    // apart.
    SetName(config().PaperSize[0].DisplayName[2], u"A4");
    OEMDEV& o = oem();
    o.nColorMode = 0;
    o.nBinding = 15;
    o.nCopies = 1;
    // With this code the caption's second line repeats the document paper, which the caption test
    // counts on.
    o.nOutPaperSize = 357;
  }
  void TearDown() override {
    // The handle is withdrawn before the library is freed, so the preview code is not left with a
    // module that is gone.
    Ui_SetImageLibInstance(nullptr);
    if (images_) FreeLibrary(images_);
    FrameworkTest::TearDown();
  }
  // Writes up to 47 characters and a terminator, so the field must hold at least 48; a longer name
  // is cut. "A4" writes two characters and the zero, and what lay behind them stays.
  static void SetName(WCHAR* field, const char16_t* name) {
    size_t i = 0;
    for (; name[i] && i < 47; ++i) field[i] = name[i];
    field[i] = 0;
  }

  Pixels Bitmap(int id) { return ReadBitmap(images_, id); }
  std::vector<POINT> Find(const PreviewCanvas& c, int image) {
    const Pixels picture = Bitmap(image);
    const Pixels mask = Bitmap(image + 1);
    // A missing bitmap fails the test here, and the empty result keeps the search from running on
    // nothing. Tests that expect no match therefore still notice a wrong image number.
    EXPECT_TRUE(picture && mask) << image;
    if (!picture || !mask) return {};
    return c.FindAll(picture, mask);
  }
  bool DrawnAt(const PreviewCanvas& c, int image, LONG x, LONG y) {
    const Pixels picture = Bitmap(image);
    const Pixels mask = Bitmap(image + 1);
    // Asks for the whole masked picture at this exact place. A missing bitmap answers false, so a
    // wrong image number fails a check that expects the mark.
    return picture && mask && c.Whole(picture, mask, x, y);
  }
  double MatchAt(const PreviewCanvas& c, int image, LONG x, LONG y) {
    const Pixels picture = Bitmap(image);
    const Pixels mask = Bitmap(image + 1);
    // Gives the share of matching pixels, for marks that something else is drawn over. A missing
    // bitmap counts as no match at all.
    return picture && mask ? c.Match(picture, &mask, x, y) : 0.0;
  }
  std::vector<Seen> Numbers(const PreviewCanvas& c) {
    std::vector<Seen> seen;
    // The list is ordered by page and, within a page, upright before turned, not by place on the
    // canvas. Tests that care about the place use PagesIn or the corner in the entry.
    for (int page : kPages) {
      for (bool turned : {false, true}) {
        const int image = turned ? Prv_GetTurnedNumberImage(page) : Prv_GetNumberImage(page);
        // An image number of 0 means there is no picture for this page in this direction, so there
        // is nothing to search for.
        if (!image) continue;
        for (POINT at : Find(c, image)) seen.push_back(Seen{page, turned, at});
      }
    }
    return seen;
  }
  // The pages seen in rect, by their top-left corner, sorted.
  static std::vector<int> PagesIn(const std::vector<Seen>& seen, const RECT& r) {
    // Right and bottom edges are left out, so a rectangle of one pixel tests an exact corner: {27,
    // 63, 28, 64} accepts (27, 63) alone. A page seen twice is listed twice.
    std::vector<int> pages;
    for (const Seen& s : seen)
      if (s.at.x >= r.left && s.at.x < r.right && s.at.y >= r.top && s.at.y < r.bottom)
        pages.push_back(s.page);
    std::sort(pages.begin(), pages.end());
    return pages;
  }

  HMODULE images_ = nullptr;
};

// ---- page numbers ----

TEST_F(PaperPreviewTest, four_up_numbers_follow_the_page_order) {
  OEMDEV& o = oem();
  o.bNup = 1;
  o.nNup = 2;
  // The same 2 x 2 grid filled in four ways: order 4 runs across and then down, 5 down and then
  // across, 6 and 7 do the same starting from the right column.
  const struct {
    int order;
    int tl, tr, bl, br;
  } cases[] = {{4, 1, 2, 3, 4}, {5, 1, 3, 2, 4}, {6, 2, 1, 4, 3}, {7, 3, 1, 4, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    o.nPageLayout = static_cast<BYTE>(c.order);
    PreviewCanvas canvas(120, 160);
    Prv_DrawCellNumbers(FALSE, &o, &kPortraitCells, canvas.dc());
    const std::vector<Seen> seen = Numbers(canvas);
    // The count is checked first, so a number drawn at a place the four checks below do not look
    // at still fails the test.
    ASSERT_EQ(seen.size(), 4u);
    // Cells of 46 x 67: each number centred, its bottom 1 pixel above the cell's.
    EXPECT_EQ(PagesIn(seen, RECT{27, 63, 28, 64}), std::vector<int>{c.tl});
    // Number bitmaps are 11 x 13. In the left column x is 10 + (46 - 11) / 2 = 27, in the right
    // one 56 + 17 = 73. The upper cells end at 77, so y is 77 - 13 - 1 = 63; the lower ones end at
    // 144, which gives 130.
    EXPECT_EQ(PagesIn(seen, RECT{73, 63, 74, 64}), std::vector<int>{c.tr});
    EXPECT_EQ(PagesIn(seen, RECT{27, 130, 28, 131}), std::vector<int>{c.bl});
    EXPECT_EQ(PagesIn(seen, RECT{73, 130, 74, 131}), std::vector<int>{c.br});
  }
  // A page order a grid does not know draws nothing.
  o.nPageLayout = 1;
  PreviewCanvas canvas(120, 160);
  Prv_DrawCellNumbers(FALSE, &o, &kPortraitCells, canvas.dc());
  EXPECT_TRUE(canvas.AllWhite());
}

TEST_F(PaperPreviewTest, arrangements_of_layouts_and_booklets) {
  OEMDEV& o = oem();
  // Two pages on a portrait sheet with the landscape-only layout mode 2:
  // the layout does not cut this sheet, the plain 1, 2 are drawn.
  {
    o.bNup = 1, o.nNup = 1, o.nPageLayout = 0, o.bLayout = 1, o.nLayoutMode = 2;
    PreviewCanvas canvas(120, 160);
    Prv_DrawCellNumbers(FALSE, &o, &kPortraitCells, canvas.dc());
    const std::vector<Seen> seen = Numbers(canvas);
    ASSERT_EQ(seen.size(), 2u);
    // The two cells lie one above the other and meet at 10 + 134 / 2 = 77.
    EXPECT_EQ(PagesIn(seen, RECT{10, 10, 102, 77}), std::vector<int>{1});
    EXPECT_EQ(PagesIn(seen, RECT{10, 77, 102, 144}), std::vector<int>{2});
  }
  // Two halves, mode 3, one page a half, landscape sheet: the second half
  // turned, its 1 at the top; the first half's 1 at the bottom.
  {
    // These blocks share one record, so settings of the block before stay in force unless they are
    // set again; here the 2-up has to be switched off.
    o.bNup = 0, o.nNup = 0, o.bLayout = 1, o.nLayoutMode = 3;
    PreviewCanvas canvas(160, 120);
    Prv_DrawCellNumbers(TRUE, &o, &kLandscapeCells, canvas.dc());
    const std::vector<Seen> seen = Numbers(canvas);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
      EXPECT_EQ(s.page, 1);
      if (s.turned) {
        // The area is 134 wide, so the right half starts at 10 + 67 = 77 and the number at 77 + 28
        // = 105.
        EXPECT_EQ(s.at.x, 77 + (67 - 11) / 2) << "centred in the right half";
        EXPECT_EQ(s.at.y, 11) << "1 pixel below the top";
      } else {
        EXPECT_EQ(s.at.x, 10 + (67 - 11) / 2);
        EXPECT_EQ(s.at.y, 102 - 13 - 1) << "1 pixel above the bottom";
      }
    }
    // Both halves show page 1, so only the direction tells them apart: one entry must be turned
    // and the other upright.
    EXPECT_NE(seen[0].turned, seen[1].turned);
  }
  // Booklet with four pages a half and page order 1: neither the booklet
  // rows nor the plain grid know the order, so no numbers at all.
  {
    // The halves layout is switched off so that the booklet setting alone splits the sheet.
    o.bLayout = 0, o.nDuplex = 3, o.bNup = 1, o.nNup = 2, o.nPageLayout = 1;
    PreviewCanvas canvas(160, 120);
    Prv_DrawCellNumbers(TRUE, &o, &kLandscapeCells, canvas.dc());
    EXPECT_TRUE(canvas.AllWhite());
    // The canvas can be used again because the first drawing left it white.
    o.nPageLayout = 4;  // both halves show 1 to 4
    Prv_DrawCellNumbers(TRUE, &o, &kLandscapeCells, canvas.dc());
    const std::vector<Seen> seen = Numbers(canvas);
    EXPECT_EQ(PagesIn(seen, RECT{10, 10, 77, 102}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(PagesIn(seen, RECT{77, 10, 144, 102}), (std::vector<int>{1, 2, 3, 4}));
    // Back to one-sided, so the blocks below test the halves layout and not a booklet.
    o.nDuplex = 1;
  }
  // Two halves of sixteen pages, consecutive: the corner pages of 32.
  {
    // Mode 0 goes on counting in the second half: a half holds 16 pages, so its corners 1, 4, 13
    // and 16 become 17, 20, 29 and 32. Mode 3 above starts again at 1.
    o.bLayout = 1, o.nLayoutMode = 0, o.bNup = 1, o.nNup = 5, o.nPageLayout = 4;
    PreviewCanvas canvas(160, 120);
    Prv_DrawCellNumbers(TRUE, &o, &kLandscapeCells, canvas.dc());
    const std::vector<Seen> seen = Numbers(canvas);
    EXPECT_EQ(PagesIn(seen, RECT{0, 0, 77, 120}), (std::vector<int>{1, 4, 13, 16}));
    EXPECT_EQ(PagesIn(seen, RECT{77, 0, 160, 120}), (std::vector<int>{17, 20, 29, 32}));
  }
  // Mode 2 on a landscape sheet, four pages a half: the first half turned
  // (4, 3, 2, 1 at the top of their cells), the second plain.
  {
    o.nLayoutMode = 2, o.nNup = 2, o.nPageLayout = 4;
    PreviewCanvas canvas(160, 120);
    Prv_DrawCellNumbers(TRUE, &o, &kLandscapeCells, canvas.dc());
    const std::vector<Seen> seen = Numbers(canvas);
    ASSERT_EQ(seen.size(), 8u);
    for (const Seen& s : seen) {
      // The fold lies at 10 + 134 / 2 = 77, so a corner to the left of it belongs to the first
      // half.
      const bool first = s.at.x < 77;
      EXPECT_EQ(s.turned, first) << s.page;
    }
    // The top-left cell of the turned half shows page 4 at its top.
    EXPECT_EQ(PagesIn(seen, RECT{10, 11, 44, 12}), std::vector<int>{4});
  }
}

TEST_F(PaperPreviewTest, four_quadrants_repeat_the_numbers_in_corners) {
  OEMDEV& o = oem();
  // Code 4 puts nine pages into each quadrant, and the corner pages 1, 3, 7 and 9 are the ones
  // drawn: four quadrants with four numbers make 16.
  o.bLayout = 1, o.nLayoutMode = 7, o.bNup = 1, o.nNup = 4, o.nPageLayout = 4;
  PreviewCanvas canvas(120, 160);
  Prv_DrawCellNumbers(FALSE, &o, &kPortraitCells, canvas.dc());
  const std::vector<Seen> seen = Numbers(canvas);
  ASSERT_EQ(seen.size(), 16u);
  // Quadrants of 46 x 67, cells of 15 x 22; every number 1 pixel inside
  // its corner.
  EXPECT_EQ(PagesIn(seen, RECT{11, 11, 12, 12}), std::vector<int>{1});
  // The last cell of the last quadrant: x is 56 + 30 + 15 - 11 - 1 = 89 and y is 77 + 44 + 22 - 13
  // - 1 = 129, so the rectangle is a single pixel.
  EXPECT_EQ(PagesIn(seen, RECT{56 + 30 + 15 - 11 - 1, 77 + 44 + 22 - 13 - 1, 90, 130}),
            std::vector<int>{9});
  for (const RECT& quadrant :
       {RECT{0, 0, 56, 77}, RECT{56, 0, 120, 77}, RECT{0, 77, 56, 160}, RECT{56, 77, 120, 160}})
    EXPECT_EQ(PagesIn(seen, quadrant), (std::vector<int>{1, 3, 7, 9}));

  Prv_RepeatRecord record;
  // Record 22 must be there because the checks below read its entries; 23 is past the end and has
  // to be refused.
  ASSERT_TRUE(Prv_GetRepeatRecord(22, &record));
  EXPECT_EQ(record.count, 16);
  EXPECT_EQ(record.entries[0].image, 11301) << "13 of the sixteen-page quadrant";
  EXPECT_EQ(record.entries[2].image, 11303) << "16";
  EXPECT_EQ(record.entries[3].corner, PRV_CORNER_BOTTOM_RIGHT);
  EXPECT_FALSE(Prv_GetRepeatRecord(23, &record));
}

// ---- finishing marks ----

TEST_F(PaperPreviewTest, two_sided_edge_strips) {
  // The strip lies across from the binding edge: code 15, left binding in the staple tests, marks
  // the right side, 16 the left and 17 the bottom. The page direction picks the bitmap, not the
  // side.
  OEMDEV& o = oem();
  o.nDuplex = 2;
  // Strips anchored at the page's left and top (2 pixels out), or with
  // their far edge 6 pixels past the page's right or bottom.
  enum Anchor { kLeftTop, kRight, kBottom };
  const struct {
    int binding;
    BOOL landscape;
    int image;
    Anchor anchor;
  } cases[] = {
      {16, FALSE, 11006, kLeftTop}, {16, TRUE, 11000, kLeftTop}, {15, FALSE, 11008, kRight},
      {15, TRUE, 11002, kRight},    {17, TRUE, 11004, kBottom},  {17, FALSE, 11010, kBottom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    o.nBinding = static_cast<BYTE>(c.binding);
    const RECT& page = c.landscape ? kLandscapePage : kPortraitPage;
    PreviewCanvas canvas(200, 200);
    Prv_DrawDuplexEdge(canvas.dc(), &o, c.landscape, &page);
    const Pixels strip = Bitmap(c.image);
    // The anchor moves one axis and the other keeps its 2 pixels outside the page. On the portrait
    // page a right strip ends at 120 + 6 = 126 and still starts at y 38.
    const LONG x = c.anchor == kRight ? page.right - strip.width + 6 : page.left - 2;
    const LONG y = c.anchor == kBottom ? page.bottom - strip.height + 6 : page.top - 2;
    EXPECT_TRUE(DrawnAt(canvas, c.image, x, y));
  }
  o.nDuplex = 1;
  PreviewCanvas canvas(200, 200);
  Prv_DrawDuplexEdge(canvas.dc(), &o, FALSE, &kPortraitPage);
  EXPECT_TRUE(canvas.AllWhite()) << "one-sided";
}

TEST_F(PaperPreviewTest, punch_staple_ring_and_crease_marks) {
  OEMDEV& o = oem();
  // Crease marks need the model to offer creasing as well as the setting, so the last row would
  // draw nothing without this.
  config().Crease = 1;
  const struct {
    const char* what;
    int binding;
    BOOL landscape;
    // Lambdas without captures turn into plain function pointers, so a row can carry both its
    // settings and the function that draws them.
    void (*set)(OEMDEV&);
    void (*draw)(HDC, const OEMDEV*, BOOL, const RECT*);
    int image;
    // Marks are placed on the page shrunk by 1 pixel on each side. That gives 21 and 41 for the
    // left and top edge and 119 for the right edge of the portrait page, from which the width of
    // the mark is taken: 119 - 8 = 111 for the holes. The centre staples start at 21 + (140 - 5) /
    // 2 = 88.
    LONG x, y;
  } cases[] = {
      {"punch, top binding, landscape, 3 holes", 17, TRUE,
       [](OEMDEV& d) { d.bPunch = 1, d.nPunchNum = 2; }, Prv_DrawPunchMark, 10012, 21, 41},
      {"punch, left binding, portrait, 2 holes", 15, FALSE,
       [](OEMDEV& d) { d.bPunch = 1, d.nPunchNum = 1; }, Prv_DrawPunchMark, 10010, 21, 41},
      {"punch, right binding: top-right", 16, FALSE,
       [](OEMDEV& d) { d.bPunch = 1, d.nPunchNum = 1; }, Prv_DrawPunchMark, 10010, 119 - 8, 41},
      {"staple top-left, portrait", 15, FALSE, [](OEMDEV& d) { d.bStaple = 1, d.nStapleMode = 1; },
       Prv_DrawStapleMark, 9990, 21, 41},
      {"two staples right, portrait", 16, FALSE,
       [](OEMDEV& d) { d.bStaple = 1, d.nStapleMode = 2; }, Prv_DrawStapleMark, 10000, 119 - 5, 41},
      {"centre staples, landscape", 15, TRUE, [](OEMDEV& d) { d.bStaple = 1, d.nStapleMode = 8; },
       Prv_DrawStapleMark, 10004, 21 + (140 - 5) / 2, 41},
      {"ring binding, portrait", 15, FALSE, [](OEMDEV& d) { d.bRingBinding = 1; },
       Prv_DrawRingBinding, 11313, 21, 41},
      {"binding bar, top binding, landscape", 17, TRUE, [](OEMDEV& d) { d.bBinding = 0; },
       Prv_DrawBindingEdge, 433, 21, 41},
      {"crease, landscape: first of one line", 15, TRUE,
       [](OEMDEV& d) { d.bCrease = 1, d.nCreasePos = 0; }, Prv_DrawCreaseMarks, 11330,
       21 + 140 / 2 - 1, 41},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The row's settings go into a copy, so a punch or staple of one row does not carry over into
    // the next.
    OEMDEV copy = o;
    copy.nBinding = static_cast<BYTE>(c.binding);
    c.set(copy);
    PreviewCanvas canvas(200, 200);
    c.draw(canvas.dc(), &copy, c.landscape, c.landscape ? &kLandscapePage : &kPortraitPage);
    EXPECT_TRUE(DrawnAt(canvas, c.image, c.x, c.y));
    // Perfect binding leaves out staples, punch, binding edge and rings.
    if (c.draw == Prv_DrawCreaseMarks) continue;
    // The mark's own settings stay on, so a white canvas can be put down to perfect binding alone.
    // A new canvas is needed because the first one already holds the mark.
    copy.bMusenToji = 1;
    PreviewCanvas perfect(200, 200);
    c.draw(perfect.dc(), &copy, c.landscape, c.landscape ? &kLandscapePage : &kPortraitPage);
    EXPECT_TRUE(perfect.AllWhite());
  }
}

TEST_F(PaperPreviewTest, creases_split_the_page_evenly) {
  config().Crease = 1;
  OEMDEV& o = oem();
  o.bCrease = 1;
  // Position 2 stands for three lines, while position 0 in the table above gives one.
  o.nCreasePos = 2;
  PreviewCanvas canvas(200, 200);
  Prv_DrawCreaseMarks(canvas.dc(), &o, FALSE, &kPortraitPage);
  // Three horizontal lines at a quarter, half and three quarters of the
  // shrunk page (140 high from 41), each 3 pixels high.
  std::vector<POINT> found = Find(canvas, 11332);
  ASSERT_EQ(found.size(), 3u);
  // The lines are expected at 75, 110 and 145, since a quarter of 140 is 35. The loop relies on
  // the search returning them from top to bottom.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(found[k].x, 21);
    EXPECT_EQ(found[k].y, 41 + (k + 1) * 35 - 1);
  }
  config().Crease = 0;
  PreviewCanvas none(200, 200);
  Prv_DrawCreaseMarks(none.dc(), &o, FALSE, &kPortraitPage);
  EXPECT_TRUE(none.AllWhite()) << "a model without creasing";
}

TEST_F(PaperPreviewTest, booklet_front_half_fold_and_indicator) {
  // A sheet is its page plus a 4-pixel shadow at the right and bottom: 146 x 104 around 142 x 100.
  // The band and indicator are placed by the sheet, the fold by the page.
  const RECT landscapeSheet{50, 30, 196, 134};
  const RECT landscapePage{50, 30, 192, 130};
  const RECT portraitSheet{50, 30, 154, 176};
  const RECT portraitPage{50, 30, 150, 172};
  enum Marker { kLeftHalf, kRightHalf, kTopHalf, kLowerHalf };
  const struct {
    const char* what;
    // Decides which setting names the first half. When the driver makes the booklet it is the
    // booklet order; when the device does, it is the binding edge. The rows for the device use
    // orders that would point to the other half, so following the wrong setting fails.
    int byDriver;
    BOOL landscape;
    int order, binding;
    Marker marker;
    int indicator;  // folded, not stapled: column 2 of the row
    // The fold moves 4 pixels towards the marked half and 2 pixels back on the other axis: (-4,
    // -2) for the left half, (-2, 4) for the lower one.
    LONG foldDx, foldDy;
  } cases[] = {
      {"driver, landscape, right half first", 1, TRUE, 2, 15, kRightHalf, 11044, 4, -2},
      {"driver, landscape, left half first", 1, TRUE, 1, 15, kLeftHalf, 11036, -4, -2},
      {"driver, portrait, lower half first", 1, FALSE, 4, 15, kLowerHalf, 11058, -2, 4},
      {"driver, portrait, upper half first", 1, FALSE, 3, 15, kTopHalf, 11028, -2, -4},
      {"device, landscape, bound right", 0, TRUE, 1, 16, kRightHalf, 11044, 4, -2},
      {"device, landscape, bound left", 0, TRUE, 2, 15, kLeftHalf, 11036, -4, -2},
      {"device, portrait", 0, FALSE, 4, 15, kTopHalf, 11028, -2, -4},
  };
  OEMDEV& o = oem();
  o.nDuplex = 4, o.bFolding = 1, o.bStaple = 0, o.bBinding = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    config().BookletPrint = c.byDriver;
    o.nBookletOrder = static_cast<BYTE>(c.order), o.nBinding = static_cast<BYTE>(c.binding);
    const RECT& sheet = c.landscape ? landscapeSheet : portraitSheet;
    const RECT& page = c.landscape ? landscapePage : portraitPage;
    {
      PreviewCanvas canvas(220, 220);
      Prv_DrawBookletHalfMarker(canvas.dc(), &o, c.landscape, &sheet);
      // For the landscape sheet the middle is 50 + 146 / 2 = 123, so the right band starts at 120.
      // The portrait sheet has its middle at 30 + 73 = 103, and the lower band starts at 100.
      const LONG cx = sheet.left + (sheet.right - sheet.left) / 2;
      const LONG cy = sheet.top + (sheet.bottom - sheet.top) / 2;
      switch (c.marker) {
        case kLeftHalf:
          EXPECT_TRUE(DrawnAt(canvas, 11012, sheet.left, sheet.top - 2));
          break;
        case kRightHalf:
          EXPECT_TRUE(DrawnAt(canvas, 11014, cx - 3, sheet.top - 2));
          break;
        case kTopHalf:
          EXPECT_TRUE(DrawnAt(canvas, 11016, sheet.left - 2, sheet.top));
          break;
        case kLowerHalf:
          EXPECT_TRUE(DrawnAt(canvas, 11052, sheet.left - 2, cy - 3));
          break;
      }
    }
    {
      PreviewCanvas canvas(220, 220);
      Prv_DrawBookletIndicator(canvas.dc(), &o, c.landscape, &sheet);
      // The indicator keeps x at 5 whatever the sheet's left edge is; its top alone follows the
      // sheet.
      EXPECT_TRUE(DrawnAt(canvas, c.indicator, 5, sheet.top));
    }
    {
      PreviewCanvas canvas(220, 220);
      Prv_DrawBindingEdge(canvas.dc(), &o, c.landscape, &page);
      const Pixels fold = Bitmap(c.landscape ? 11063 : 11062);
      ASSERT_TRUE(fold);
      const LONG x = page.left + (page.right - page.left) / 2 - fold.width / 2 + c.foldDx;
      const LONG y = page.top + (page.bottom - page.top) / 2 - fold.height / 2 + c.foldDy;
      // The fold has no mask. Combined by AND with a white canvas it leaves exactly its own
      // pixels, so a full match can be asked for.
      EXPECT_EQ(canvas.Match(fold, nullptr, x, y), 1.0) << "the fold, AND only";
    }
  }
  // Not a booklet: neither the band nor the indicator.
  o.nDuplex = 2;
  PreviewCanvas canvas(220, 220);
  Prv_DrawBookletHalfMarker(canvas.dc(), &o, TRUE, &landscapeSheet);
  Prv_DrawBookletIndicator(canvas.dc(), &o, TRUE, &landscapeSheet);
  EXPECT_TRUE(canvas.AllWhite());
}

TEST_F(PaperPreviewTest, a_punch_made_from_another_edge_shows_its_replacement) {
  // Under long-edge-left feed the model makes punch 1 as punch 2.
  Cfg_FreeBlock(config().HolePunchList);
  // The fixture's own list is freed before this one takes its place, as the record holds a single
  // pointer to it.
  config().HolePunchList = Rows({{"TwoHoles", 1, {1, 112, 2, 121, 0, 0, 0, 0, 0, 0, 0, 0}}});
  OEMDEV& o = oem();
  o.bPunch = 1, o.nPunchNum = 1, o.nBinding = 15;
  // Taken before drawing: the replacement has to be worked out for the picture alone and must not
  // reach the record.
  const OEMDEV before = o;
  PreviewCanvas canvas(200, 200);
  Prv_DrawPunchMark(canvas.dc(), &o, FALSE, &kPortraitPage);
  // Without the model's row punch 1 under this binding is picture 10010, as the table of marks
  // shows. Both checks are needed, since the old picture might be drawn along with the new one.
  EXPECT_TRUE(DrawnAt(canvas, 10014, 21, 41)) << "three holes";
  EXPECT_TRUE(Find(canvas, 10010).empty());
  EXPECT_EQ(std::memcmp(&before, &o, sizeof o), 0) << "the settings stay as they were";
}

// On a model that binds on any of the four edges the binding code names the
// edge itself. Staples show only for the edges and positions their pictures
// were made for, on that side; punch holes show on no edge.
TEST_F(PaperPreviewTest, four_edge_models_mark_staples_only_where_pictures_fit) {
  // Switches the meaning of the binding code: 0 to 7 now name edges of the paper, and codes such
  // as 15 are no longer used.
  config().BindingEdge = 1;
  const struct {
    const char* what;
    int binding;
    BOOL landscape;
    int mode;
    int image;  // 0: no mark
    bool right;
  } cases[] = {
      {"long edge left, two staples left", 0, FALSE, 5, 9998, false},
      {"long edge left, one staple top left", 0, FALSE, 3, 9990, false},
      {"short edge top, one staple top left", 6, FALSE, 3, 9988, false},
      {"long edge top, one staple top right", 2, TRUE, 4, 9992, true},
      {"short edge right, two staples right", 5, TRUE, 6, 10006, true},
      {"long edge left, two staples right", 0, FALSE, 6, 0, false},
      {"long edge right, two staples right", 1, FALSE, 6, 0, false},
      {"short edge left, two staples left", 4, TRUE, 5, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OEMDEV copy = oem();
    copy.nBinding = static_cast<BYTE>(c.binding);
    copy.bStaple = 1, copy.nStapleMode = static_cast<BYTE>(c.mode);
    const RECT& page = c.landscape ? kLandscapePage : kPortraitPage;
    PreviewCanvas canvas(200, 200);
    Prv_DrawStapleMark(canvas.dc(), &copy, c.landscape, &page);
    if (!c.image) {
      EXPECT_TRUE(canvas.AllWhite());
      continue;
    }
    // The same 1-pixel inset as on other models. On the right side the width of the bitmap is
    // taken off as well, so the mark ends at the page's right edge less 1.
    const LONG x = c.right ? page.right - 1 - Bitmap(c.image).width : page.left + 1;
    EXPECT_TRUE(DrawnAt(canvas, c.image, x, page.top + 1));
  }
  // Punch holes show on none of the model's codes, the two sheet-relative
  // ones (10, 11) included.
  for (int binding : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11}) {
    for (BOOL landscape : {FALSE, TRUE}) {
      SCOPED_TRACE(binding);
      OEMDEV copy = oem();
      copy.nBinding = static_cast<BYTE>(binding);
      copy.bPunch = 1, copy.nPunchNum = 4;
      PreviewCanvas canvas(200, 200);
      Prv_DrawPunchMark(canvas.dc(), &copy, landscape,
                        landscape ? &kLandscapePage : &kPortraitPage);
      EXPECT_TRUE(canvas.AllWhite());
    }
  }
}

// ---- sheet, sample page, frame ----

TEST_F(PaperPreviewTest, sheet_follows_orientation_nup_and_layout) {
  OEMDEV& o = oem();
  // Leaves 240 x 222 for the caption and the sheet.
  const RECT inner{2, 2, kPaneWidth - 2, kPaneHeight - 2};
  // The settings that turn a page onto a sheet of the other direction are a 2-up, a 6-up, two
  // halves and a booklet. Normal sheets are 104 x 146 or the reverse; perfect binding has a larger
  // picture of its own that needs a known binding edge, so code 9 gives no sheet.
  const struct {
    const char* what;
    int orientation, nup, layout, mode, duplex, musen, binding;
    bool drawn, landscape;
    LONG width, height;
  } cases[] = {
      {"portrait", 1, 0, 0, 0, 1, 0, 15, true, false, 104, 146},
      {"landscape", 2, 0, 0, 0, 1, 0, 15, true, true, 146, 104},
      {"landscape 2-up: portrait sheet", 2, 1, 0, 0, 1, 0, 15, true, false, 104, 146},
      {"portrait 6-up: landscape sheet", 1, 3, 0, 0, 1, 0, 15, true, true, 146, 104},
      {"two halves on portrait: landscape sheet", 1, 0, 1, 0, 1, 0, 15, true, true, 146, 104},
      {"booklet of portrait pages", 1, 0, 0, 0, 3, 0, 15, true, true, 146, 104},
      {"perfect binding, portrait, right edge", 1, 0, 0, 0, 1, 1, 16, true, false, 110, 172},
      {"perfect binding, portrait, code 9: none", 1, 0, 0, 0, 1, 1, 9, false, false, 0, 0},
      {"unknown orientation", 3, 0, 0, 0, 1, 0, 15, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    o.nOrientation = static_cast<BYTE>(c.orientation);
    o.bNup = c.nup ? 1 : 0, o.nNup = static_cast<BYTE>(c.nup);
    o.bLayout = static_cast<BYTE>(c.layout), o.nLayoutMode = static_cast<BYTE>(c.mode);
    o.nDuplex = static_cast<BYTE>(c.duplex), o.bMusenToji = static_cast<BYTE>(c.musen);
    o.nBinding = static_cast<BYTE>(c.binding);
    // The layer is handed over unset. The function has to fill it even when it answers FALSE,
    // because the checks below then expect a size of 0 and an empty page.
    Prv_SheetLayer layer;
    // Without a device context the call only works out the sheet and its place. Later tests use
    // this to learn where the full picture must have put its sheet.
    EXPECT_EQ(Prv_DrawSheet(nullptr, &o, &inner, &layer), c.drawn ? TRUE : FALSE);
    EXPECT_EQ(layer.bLandscape != FALSE, c.landscape);
    EXPECT_EQ(layer.rcSheet.right - layer.rcSheet.left, c.width);
    EXPECT_EQ(layer.rcSheet.bottom - layer.rcSheet.top, c.height);
    if (!c.drawn) {
      EXPECT_TRUE(IsRectEmpty(&layer.rcPage));
    }
  }
  // The portrait sheet: centred across, below the caption band; its page
  // leaves out the shadow at the right and bottom.
  o.nOrientation = 1, o.bNup = 0, o.nNup = 0, o.bLayout = 0, o.nDuplex = 1, o.bMusenToji = 0;
  Prv_SheetLayer layer;
  PreviewCanvas canvas(kPaneWidth, kPaneHeight);
  ASSERT_TRUE(Prv_DrawSheet(canvas.dc(), &o, &inner, &layer));
  // Worked out, left is 2 + 140 / 2 = 72. The top is 2 + 53 / 2 + 27 = 55 in whole pixels, where
  // 27 is the height kept for the caption.
  EXPECT_EQ(layer.rcSheet.left, 2 + (240 + 4 - 104) / 2);
  EXPECT_EQ(layer.rcSheet.top, 2 + (222 + 4 - 146 - 27) / 2 + 27);
  EXPECT_EQ(layer.rcPage.right, layer.rcSheet.right - 4);
  EXPECT_EQ(layer.rcPage.bottom, layer.rcSheet.bottom - 4);
  EXPECT_TRUE(DrawnAt(canvas, 213, layer.rcSheet.left, layer.rcSheet.top));
}

TEST_F(PaperPreviewTest, sample_page_by_colour_nup_and_zoom) {
  OEMDEV& o = oem();
  // Sheet and page get the same rectangle, so the sample is centred in exactly 100 x 142.
  const Prv_SheetLayer portrait{kPortraitPage, kPortraitPage, FALSE};
  const struct {
    const char* what;
    // The picture depends on colour, page count and zoom. A fixed zoom is compared with the one
    // that fits the paper, 100 here: 200 takes the enlarged sample and 50 the reduced one. With
    // the automatic zoom the number in the scale field has no effect, as the row with 200 shows.
    int colourMode, nup, scaleAuto, scale, image;
  } cases[] = {
      {"colour, one page", 0, 0, 1, 100, 217},
      {"fit 100 below a zoom of 200: enlarged", 0, 0, 0, 200, 246},
      {"zoom 50 below the fit: reduced", 0, 0, 0, 50, 230},
      {"automatic zoom: normal whatever the zoom", 0, 0, 1, 200, 217},
      {"black and white, 4 pages", 1, 2, 1, 100, 264},
      {"two colours count as colour, 16 pages", 2, 5, 1, 100, 228},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    o.nColorMode = static_cast<BYTE>(c.colourMode);
    o.bNup = c.nup ? 1 : 0, o.nNup = static_cast<BYTE>(c.nup);
    o.bScaleAuto = static_cast<BYTE>(c.scaleAuto), o.nScale = static_cast<SHORT>(c.scale);
    PreviewCanvas canvas(200, 200);
    Prv_DrawSamplePage(canvas.dc(), &o, &portrait, context());
    const Pixels sample = Bitmap(c.image);
    ASSERT_TRUE(sample);
    // Samples differ in size, so the place is worked out from the bitmap that was found. There is
    // no mask, so each pixel of it has to match.
    EXPECT_EQ(canvas.Match(sample, nullptr, 20 + (100 - sample.width) / 2,
                           40 + (142 - sample.height) / 2),
              1.0);
  }
}

TEST_F(PaperPreviewTest, the_two_page_divider_only_with_the_nup_border) {
  OEMDEV& o = oem();
  // Two landscape pages lie one above the other on a portrait sheet, so the divider runs across at
  // half height, 40 + 142 / 2 = 111.
  o.nOrientation = 2, o.bNup = 1, o.nNup = 1;
  const Prv_SheetLayer portrait{kPortraitPage, kPortraitPage, FALSE};
  for (BYTE border : {0, 1}) {
    SCOPED_TRACE(border);
    o.bNupBorder_ui = border;
    PreviewCanvas canvas(200, 200);
    RECT cells{};
    Prv_DrawNupFrame(canvas.dc(), &o, &portrait, &cells);
    // The cell area must be filled in with the border off too, since page numbers are placed in it
    // either way. It starts 4 pixels inside the page: 20 + 4 and 40 + 4.
    EXPECT_EQ(cells.left, 24) << "the frame centred on the page, drawn or not";
    EXPECT_EQ(cells.top, 44);
    const Pixels divider = Bitmap(298);
    ASSERT_TRUE(divider);
    const bool drawn = canvas.Match(divider, nullptr, 24, 40 + 71) == 1.0;
    EXPECT_EQ(drawn, border == 1);
    EXPECT_EQ(canvas.AllWhite(), border == 0);
  }
}

// ---- the whole picture ----

struct PreviewCase {
  const char* name;
  void (*set)(OEMDEV&, Cfg_DeviceConfig&);
};

TEST_F(PaperPreviewTest, pictures_of_a_table_of_settings) {
  const RECT pane{0, 0, kPaneWidth, kPaneHeight};
  // The preview draws inside this area, so Prv_DrawSheet called with the same rectangle gives the
  // place of the sheet in the finished picture.
  const RECT inner{2, 2, kPaneWidth - 2, kPaneHeight - 2};
  // 1-up portrait: the sheet, the sample, one number, no marks.
  {
    PreviewCanvas canvas(kPaneWidth, kPaneHeight);
    Prv_DrawPaperPreview(canvas.dc(), &pane, context(), FALSE);
    canvas.Keep("1up-portrait");
    Prv_SheetLayer layer;
    Prv_DrawSheet(nullptr, &oem(), &inner, &layer);
    const std::vector<Seen> seen = Numbers(canvas);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].page, 1);
    const Pixels sample = Bitmap(217);
    // The page number is drawn over the sample, so the match stays short of complete.
    EXPECT_GT(canvas.Match(sample, nullptr, layer.rcPage.left + 4, layer.rcPage.top + 4), 0.95);
    EXPECT_TRUE(Find(canvas, 11008).empty()) << "one-sided: no edge strip";
  }
  // 4-up landscape, two-sided on the long edge: a landscape sheet, numbers
  // 1 to 4, the bound edge at the right.
  {
    OEMDEV& o = oem();
    o.nOrientation = 2, o.bNup = 1, o.nNup = 2, o.nPageLayout = 4, o.nDuplex = 2, o.nBinding = 15;
    o.bNupBorder_ui = 1, o.bPageBorder = 1;
    PreviewCanvas canvas(kPaneWidth, kPaneHeight);
    Prv_DrawPaperPreview(canvas.dc(), &pane, context(), FALSE);
    canvas.Keep("4up-landscape-duplex");
    Prv_SheetLayer layer;
    Prv_DrawSheet(nullptr, &o, &inner, &layer);
    EXPECT_TRUE(layer.bLandscape);
    std::vector<int> pages;
    for (const Seen& s : Numbers(canvas)) pages.push_back(s.page);
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4}));
    // The strip test finds this bitmap by its right end, 162 - width + 6, and here it is found by
    // its left, 2 pixels outside the page. The two agree for a strip 150 wide on the 142-pixel
    // page: 162 - 150 + 6 = 18.
    EXPECT_TRUE(DrawnAt(canvas, 11002, layer.rcPage.left - 2, layer.rcPage.top - 2));
    // The next block works on the same record, so the sheet has to be an upright one-up again.
    o.nDuplex = 1, o.bNup = 0, o.nNup = 0, o.nOrientation = 1, o.bNupBorder_ui = 0;
  }
  // Booklet of portrait pages made by the driver, stapled: a landscape
  // sheet, 1 in both halves, the front-half band, saddle staples at the
  // fold and the indicator at the left.
  {
    config().BookletPrint = 1;
    OEMDEV& o = oem();
    o.nDuplex = 3, o.nBookletOrder = 1, o.bStaple = 1, o.bFolding = 0;
    PreviewCanvas canvas(kPaneWidth, kPaneHeight);
    Prv_DrawPaperPreview(canvas.dc(), &pane, context(), FALSE);
    canvas.Keep("booklet");
    Prv_SheetLayer layer;
    Prv_DrawSheet(nullptr, &o, &inner, &layer);
    ASSERT_TRUE(layer.bLandscape);
    const std::vector<Seen> seen = Numbers(canvas);
    ASSERT_EQ(seen.size(), 2u);
    // The smallest page searched for is 1, so a sum of 2 means that both halves show page 1.
    EXPECT_EQ(seen[0].page + seen[1].page, 2);
    // The fold line crosses the band: most of it shows.
    EXPECT_GT(MatchAt(canvas, 11012, layer.rcSheet.left, layer.rcSheet.top - 2), 0.9);
    // A stapled booklet has another indicator than the folded one, which is 11036 for the same
    // half.
    EXPECT_TRUE(DrawnAt(canvas, 11034, 5, layer.rcSheet.top)) << "stapled, left bound";
    const Pixels staples = Bitmap(10004);
    const LONG cx = layer.rcPage.left + (layer.rcPage.right - layer.rcPage.left) / 2;
    const LONG cy = layer.rcPage.top + (layer.rcPage.bottom - layer.rcPage.top) / 2;
    // The staples follow the fold: centred on the page and moved 4 pixels towards the left half,
    // which comes first here.
    EXPECT_TRUE(DrawnAt(canvas, 10004, cx - staples.width / 2 - 4, cy - staples.height / 2));
    o.nDuplex = 1, o.bStaple = 0;
    config().BookletPrint = 0;
  }
  // Portrait, staple at the top-left and two punch holes on the left edge.
  {
    OEMDEV& o = oem();
    // Both marks start at the same corner of the page, so each has to leave the other's masked
    // pixels alone for the two whole matches to hold.
    o.nBinding = 15, o.bStaple = 1, o.nStapleMode = 1, o.bPunch = 1, o.nPunchNum = 1;
    PreviewCanvas canvas(kPaneWidth, kPaneHeight);
    Prv_DrawPaperPreview(canvas.dc(), &pane, context(), FALSE);
    canvas.Keep("staple-punch");
    Prv_SheetLayer layer;
    Prv_DrawSheet(nullptr, &o, &inner, &layer);
    EXPECT_TRUE(DrawnAt(canvas, 9990, layer.rcPage.left + 1, layer.rcPage.top + 1));
    EXPECT_TRUE(DrawnAt(canvas, 10010, layer.rcPage.left + 1, layer.rcPage.top + 1));
  }
}

TEST_F(PaperPreviewTest, pictures_of_posters_spreads_layouts_and_badges) {
  const RECT pane{0, 0, kPaneWidth, kPaneHeight};
  const RECT inner{2, 2, kPaneWidth - 2, kPaneHeight - 2};
  const struct {
    const char* name;
    void (*set)(OEMDEV&);
    int sheet;    // the sheet bitmap, seen round the sample page
    // Two halves of four pages make 8, and four quadrants with four corner numbers make 16.
    int numbers;  // page numbers in the picture
  } cases[] = {
      {"poster-3x3-margins",
       [](OEMDEV& o) { o.nOrientation = 2, o.bNup = 1, o.nNup = 8, o.nPosterMarginLine = 1; }, 532,
       1},
      {"perfect-binding", [](OEMDEV& o) { o.bMusenToji = 1, o.nBinding = 15; }, 9972, 1},
      {"halves-mode2-4up",
       [](OEMDEV& o) {
         o.nOrientation = 1, o.bLayout = 1, o.nLayoutMode = 2, o.bNup = 1, o.nNup = 2,
         o.nPageLayout = 4, o.bNupBorder_ui = 1;
       },
       215, 8},
      {"quadrants-9up",
       [](OEMDEV& o) {
         o.bLayout = 1, o.nLayoutMode = 7, o.bNup = 1, o.nNup = 4, o.nPageLayout = 4;
       },
       213, 16},
      {"watermark-1up",
       [](OEMDEV& o) { o.bWmk = 1, o.WmkInfo.crColor = RGB(255, 0, 0), o.WmkInfo.nAngle = 30; },
       213, 1},
      {"two-colours-badge", [](OEMDEV& o) { o.nColorMode = 2, o.nSelectTwoColors = 2; }, 213, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole record is kept and put back at the end of the row, so a row lists just the
    // settings that differ from the start.
    OEMDEV saved = oem();
    c.set(oem());
    PreviewCanvas canvas(kPaneWidth, kPaneHeight);
    Prv_DrawPaperPreview(canvas.dc(), &pane, context(), FALSE);
    canvas.Keep(c.name);
    Prv_SheetLayer layer;
    ASSERT_TRUE(Prv_DrawSheet(nullptr, &oem(), &inner, &layer));
    // Sample, numbers and marks hide much of the sheet, so a share of 0.3 is enough to tell that
    // this sheet lies underneath.
    EXPECT_GT(MatchAt(canvas, c.sheet, layer.rcSheet.left, layer.rcSheet.top), 0.3);
    EXPECT_EQ(Numbers(canvas).size(), static_cast<size_t>(c.numbers));
    oem() = saved;
  }
}

TEST_F(PaperPreviewTest, caption_names_both_papers_and_the_copies) {
  const RECT pane{0, 0, kPaneWidth, kPaneHeight};
  OEMDEV& o = oem();
  o.nCopies = 3;
  PreviewCanvas canvas(kPaneWidth, kPaneHeight);
  Prv_DrawPaperPreview(canvas.dc(), &pane, context(), FALSE);
  canvas.Keep("caption");
  // The output paper follows the document paper: the second line repeats
  // the first, one text line and an "X" lower.
  HFONT font;
  {
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // The caption uses 9-point bold type. The negative height asks for the character height
    // without the space above it: -(9 * 96 / 72) = -12 at 96 dots per inch. Type of another size
    // would put the second line elsewhere.
    lf.lfHeight = -(9 * GetDeviceCaps(canvas.dc(), LOGPIXELSY) / 72);
    lf.lfWeight = FW_BOLD;
    font = CreateFontIndirectW(&lf);
  }
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SIZE line{}, x{}, copies{};
  GetTextExtentPoint32W(canvas.dc(), u"A4", 2, &line);
  GetTextExtentPoint32W(canvas.dc(), u"X", 1, &x);
  GetTextExtentPoint32W(canvas.dc(), u"x3", 2, &copies);
  // A font must not be deleted while a device context still has it selected, so the old one goes
  // back first.
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
  const LONG top1 = 4;
  // The gap between the lines is the height of an "X", which leaves room for the triangle.
  const LONG top2 = 4 + line.cy + x.cy;
  int white1 = 0, same = 0;
  for (LONG y = 0; y < line.cy; ++y)
    for (LONG xx = 4; xx < 4 + line.cx; ++xx) {
      const bool a = IsWhite(canvas.At(xx, top1 + y));
      white1 += a;
      // Counts the white pixels of the first line that are white at the same spot of the second,
      // so the two counts agree when the whole name comes back.
      same += a && IsWhite(canvas.At(xx, top2 + y));
    }
  // Without this an empty caption would pass, as no pixels equal no pixels.
  EXPECT_GT(white1, 10) << "the paper name";
  EXPECT_EQ(same, white1) << "the output line repeats it";
  // The small triangle between the lines.
  const RECT arrow{4, 2 + line.cy + 2, 4 + x.cy + x.cx, 2 + line.cy + 2 + x.cy};
  EXPECT_GT(canvas.Count(arrow, IsWhite), 2);
  // "x3" at the bottom right.
  const RECT count{kPaneWidth - 2 - copies.cx - 2, kPaneHeight - 2 - copies.cy - 2, kPaneWidth - 4,
                   kPaneHeight - 4};
  EXPECT_GT(canvas.Count(count, IsWhite), 5);
}

TEST_F(PaperPreviewTest, custom_sizes_follow_the_paper_name_in_its_unit) {
  // A model paper table with the user size.
  Cfg_FreeBlock(config().PaperSize);
  auto* papers = static_cast<Cfg_PaperSizeRow*>(Cfg_AllocBlock(3 * sizeof(Cfg_PaperSizeRow)));
  Cfg_SetRowHead(&papers[0].Head, sizeof(Cfg_PaperSizeRow), "A4", 9);
  Cfg_SetRowHead(&papers[1].Head, sizeof(Cfg_PaperSizeRow), "UserSize", 256);
  SetName(papers[1].DisplayName[2], u"User");
  config().PaperSize = papers;
  OEMDEV& o = oem();
  o.nPaperSize = 256;
  // The millimetre sizes are in tenths, so 2100 shows as 210. The inch sizes are read as
  // hundredths, 827 as 8.27, or as thousandths, 827 as 0.827, depending on the model setting in
  // the mils column.
  o.sizInUserDefPaperMM = {2100, 2970};
  o.sizInUserDefPaperIN = {827, 1169};
  const struct {
    BYTE unit;
    int mils;
    const char16_t* text;
  } cases[] = {
      {0, 0, u"User (210x297mm)"},
      {1, 0, u"User (8.27x11.69\")"},
      {1, 1, u"User (0.827x1.169\")"},
  };
  const RECT inner{2, 2, 240, 60};
  for (const auto& c : cases) {
    SCOPED_TRACE(quarten_test::U8(c.text));
    o.byUnitInUserDefPaper = c.unit;
    config().FigureTypeMFP = c.mils;
    PreviewCanvas drawn(242, 62);
    PreviewCanvas expected(242, 62);
    // Both canvases start black, because the caption is white and the comparison goes over the
    // background as well.
    for (const PreviewCanvas* canvas : {&drawn, &expected})
      PatBlt(canvas->dc(), 0, 0, 242, 62, BLACKNESS);
    Prv_DrawCaption(drawn.dc(), &o, &inner, context());
    // The same text in the caption's font where the caption starts.
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfHeight = -(9 * GetDeviceCaps(expected.dc(), LOGPIXELSY) / 72);
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(expected.dc(), font);
    // The default mode would fill a white box behind the letters and ruin the comparison.
    SetBkMode(expected.dc(), TRANSPARENT);
    SetTextColor(expected.dc(), RGB(255, 255, 255));
    const std::u16string text(c.text);
    TextOutW(expected.dc(), 4, 4, text.c_str(), static_cast<int>(text.size()));
    SIZE size{};
    GetTextExtentPoint32W(expected.dc(), text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(expected.dc(), old);
    DeleteObject(font);
    int differ = 0, lit = 0;
    // The rows cover the first line only, as the output paper follows below. They run over the
    // full width, so text that goes on past the expected end counts as a difference.
    for (LONG y = 4; y < 4 + size.cy; ++y)
      for (LONG x = 0; x < 242; ++x) {
        differ += drawn.At(x, y) != expected.At(x, y);
        lit += IsWhite(expected.At(x, y));
      }
    // Makes sure there was text to compare, since two black canvases are equal too.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(differ, 0);
  }
}

// A custom paper shows its size in the unit it was registered with: the
// page list's, or, on models that keep the printer's papers among the
// custom papers, the unit of the printer's paper of the same name.
TEST_F(PaperPreviewTest, a_custom_paper_takes_the_unit_it_was_registered_with) {
  // The entry starts zeroed, so the copied name is terminated without a further step. The size is
  // in thousandths of a millimetre: 215900 is 215.9 mm, or 8.5 inches.
  auto entry = [](const char16_t* name, WORD id, WORD unit) {
    Cfg_CustomPaperEntry e{};
    for (size_t i = 0; name[i]; ++i) e.szName[i] = name[i];
    e.nWidth = 215900;
    e.nLength = 355600;
    e.wPaperId = id;
    e.wValue = unit;
    return e;
  };
  auto listRow = [](const Cfg_CustomPaperEntry& e) {
    Cfg_PaperListRow row{};
    std::memcpy(row.szName, e.szName, sizeof row.szName);
    row.nPaperId = e.wPaperId;
    // The list counts in tenths of a millimetre, so 215900 becomes 2159, and it keeps the fine
    // value beside it.
    row.nWidth = e.nWidth / 100;
    row.nLength = e.nLength / 100;
    row.nWidthMicro = e.nWidth;
    row.nLengthMicro = e.nLength;
    row.wValue = e.wValue;
    return row;
  };
  // The user papers "Legal" (millimetres) and "Banner" (inches), and the
  // printer's "Legal" in inches and "Long" in millimetres behind them.
  Ui_PageState& state = sheet_.state();
  // User papers come first and the printer's papers follow at the index given by the user count,
  // here entries 2 and 3.
  state.CustomPaperCopy.nUserCount = 2;
  state.CustomPaperCopy.nDeviceCount = 2;
  state.CustomPaperCopy.Entries[0] = entry(u"Legal", 512, 0);
  state.CustomPaperCopy.Entries[1] = entry(u"Banner", 513, 1);
  state.CustomPaperCopy.Entries[2] = entry(u"Legal", 521, 1);
  state.CustomPaperCopy.Entries[3] = entry(u"Long", 522, 0);
  Cfg_PaperListRow rows[5] = {
      listRow(state.CustomPaperCopy.Entries[0]), listRow(state.CustomPaperCopy.Entries[1]),
      listRow(state.CustomPaperCopy.Entries[2]), listRow(state.CustomPaperCopy.Entries[3])};
  // Ten bytes are the four letters and the terminator at two bytes each. The rest of the row stays
  // zero, so the form has no unit of its own to offer.
  std::memcpy(rows[4].szName, u"Long", 10);  // a spooler form
  rows[4].nPaperId = CFG_PAPER_ID_FORM_BASE + 1;
  // The state points into an array on this function's stack, so the pointer has to be cleared
  // before the test ends.
  state.pPaperList = rows;
  state.nPaperListCount = 5;
  const struct {
    const char* what;
    int paper;
    int deviceMode;  // DeviceCustomPaperDlgOpen; 0 without the printer's papers
    // Set to the opposite of the expected unit in each row, so a result taken from the settings
    // would fail.
    BYTE settingsUnit;
    BYTE unit;
  } cases[] = {
      {"a user paper in millimetres", 512, 0, 1, 0},
      {"a user paper in inches", 513, 0, 0, 1},
      {"a form", CFG_PAPER_ID_FORM_BASE + 1, 0, 1, 0},
      {"a user paper named as a printer's paper in inches", 512, 2, 0, 1},
      {"the printer's paper itself", 521, 2, 0, 1},
      {"a form named as a printer's paper in millimetres", CFG_PAPER_ID_FORM_BASE + 1, 2, 1, 0},
      {"a user paper no printer's paper is named as", 513, 2, 0, 1},
      {"the printer's papers kept apart: the list's unit", 512, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    config().SetCustomPaper_Device = c.deviceMode ? 1 : 0;
    config().DeviceCustomPaperDlgOpen = c.deviceMode;
    oem().byUnitInUserDefPaper = c.settingsUnit;
    oem().byUnitOutUserDefPaper = c.settingsUnit;
    for (int kind : {PRV_NAME_PAPER_FIRST, PRV_NAME_PAPER_SECOND, PRV_NAME_OUTPUT_SECOND}) {
      WCHAR name[PRV_PAPER_NAME_CHARS] = {};
      // Neither of the two units, so a call that leaves the unit unwritten is noticed.
      BYTE unit = 0xEE;
      EXPECT_TRUE(
          Ui_GetPaperDisplayName(c.paper, context(), name, PRV_PAPER_NAME_CHARS, kind, &unit));
      EXPECT_EQ(unit, c.unit) << "kind " << kind;
    }
  }
  state.pPaperList = nullptr;
  state.nPaperListCount = 0;
}

TEST_F(PaperPreviewTest, output_paper_line_names_the_output_paper) {
  auto* out = static_cast<Cfg_OutPaperSizeRow*>(Cfg_AllocBlock(2 * sizeof(Cfg_OutPaperSizeRow)));
  Cfg_SetRowHead(&out[0].Head, sizeof(Cfg_OutPaperSizeRow), "A3", 8);
  // Names 0 and 2 differ, so the comparison also shows that the output line takes name 2.
  SetName(out[0].DisplayName[0], u"A3 first");
  SetName(out[0].DisplayName[2], u"A3");
  Cfg_FreeBlock(config().OutPaperSize);
  config().OutPaperSize = out;
  OEMDEV& o = oem();
  const struct {
    const char* what;
    // Code 8 names a paper directly and 356 means the document's paper. Code 359 takes the paper
    // of the tray profile, but only with a profile index: the row with index 0 still carries paper
    // 8 and has to show "A4".
    int code, profileIndex, profilePaper;
    const char16_t* second;
  } cases[] = {
      {"a paper of its own", 8, 0, 0, u"A3"},
      {"the tray profile's paper", 359, 1, 8, u"A3"},
      {"a tray profile without an index: the document paper", 359, 0, 8, u"A4"},
      {"as the document", 356, 0, 0, u"A4"},
  };
  const RECT inner{2, 2, 240, 60};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    o.nOutPaperSize = static_cast<SHORT>(c.code);
    o.InTrayPPFValue.nPPFIndex = static_cast<SHORT>(c.profileIndex);
    o.InTrayPPFValue.nPPFPaper = static_cast<SHORT>(c.profilePaper);
    PreviewCanvas drawn(242, 62);
    PreviewCanvas expected(242, 62);
    for (const PreviewCanvas* canvas : {&drawn, &expected})
      PatBlt(canvas->dc(), 0, 0, 242, 62, BLACKNESS);
    Prv_DrawCaption(drawn.dc(), &o, &inner, context());
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfHeight = -(9 * GetDeviceCaps(expected.dc(), LOGPIXELSY) / 72);
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(expected.dc(), font);
    SetBkMode(expected.dc(), TRANSPARENT);
    SetTextColor(expected.dc(), RGB(255, 255, 255));
    SIZE line{}, x{};
    GetTextExtentPoint32W(expected.dc(), u"A4", 2, &line);
    GetTextExtentPoint32W(expected.dc(), u"X", 1, &x);
    const std::u16string text(c.second);
    // The second line starts one text line and the height of an "X" below the first, measured in
    // the caption's font that is selected above.
    const LONG top = 4 + line.cy + x.cy;
    TextOutW(expected.dc(), 4, top, text.c_str(), static_cast<int>(text.size()));
    SelectObject(expected.dc(), old);
    DeleteObject(font);
    int differ = 0, lit = 0;
    // The canvas is 62 high, so the lower limit keeps the comparison on it when the font is tall.
    for (LONG y = top; y < top + line.cy && y < 62; ++y)
      for (LONG xx = 0; xx < 242; ++xx) {
        differ += drawn.At(xx, y) != expected.At(xx, y);
        lit += IsWhite(expected.At(xx, y));
      }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(PaperPreviewTest, long_names_are_cut_with_an_ellipsis) {
  PreviewCanvas canvas(200, 40);
  std::u16string text(64, u'W');
  // A run through the alphabet replaces the equal letters, so that text taken from another part of
  // the name does not pass for its start.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(u'A' + i % 26);
  std::vector<WCHAR> buffer(text.begin(), text.end());
  // The zeros terminate the text and leave some space behind it.
  buffer.resize(text.size() + 4, 0);
  SIZE full{};
  GetTextExtentPoint32W(canvas.dc(), text.c_str(), 64, &full);
  Ui_FitTextWithEllipsis(canvas.dc(), buffer.data(), 64, full.cx, 120);
  const std::u16string shown(buffer.data());
  // Must hold before the next line, where 3 is taken from an unsigned size.
  ASSERT_GT(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
  EXPECT_EQ(text.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << "a prefix";
  SIZE cut{};
  GetTextExtentPoint32W(canvas.dc(), shown.c_str(), static_cast<int>(shown.size()), &cut);
  EXPECT_LE(cut.cx, 120);
  EXPECT_LT(shown.size(), 64u);

  // Paper names of the model table by kind; a missing paper gives none.
  WCHAR name[PRV_PAPER_NAME_CHARS];
  SetName(config().PaperSize[0].DisplayName[0], u"A4 (first)");
  EXPECT_TRUE(Ui_GetPaperDisplayName(9, context(), name, PRV_PAPER_NAME_CHARS,
                                     PRV_NAME_PAPER_SECOND, nullptr));
  EXPECT_EQ(std::u16string(name), u"A4");
  Ui_GetPaperDisplayName(9, context(), name, PRV_PAPER_NAME_CHARS, PRV_NAME_PAPER_FIRST, nullptr);
  EXPECT_EQ(std::u16string(name), u"A4 (first)");
  EXPECT_FALSE(Ui_GetPaperDisplayName(77, context(), name, PRV_PAPER_NAME_CHARS,
                                      PRV_NAME_PAPER_SECOND, nullptr));
  // The buffer still held "A4 (first)" from the call before, so the missing paper must have
  // cleared it.
  EXPECT_EQ(name[0], 0);
}

TEST_F(PaperPreviewTest, pinned_values_show_and_the_settings_stay) {
  const RECT pane{0, 0, kPaneWidth, kPaneHeight};
  OEMDEV& o = oem();
  // The page pinned portrait while a check of landscape runs: the picture
  // shows the pinned portrait sheet and 2-up order, the record keeps its
  // own values.
  o.nOrientation = 2, o.bNup = 1, o.nNup = 1, o.nPageLayout = 2;
  Ui_PageState& state = sheet_.state();
  // Pin 0 carries the orientation and pin 17 the page order, a byte each. They differ from the
  // record, landscape with order 2, so a picture that ignored them would not match the one drawn
  // below.
  state.PaperPins[0].Set = 1;
  state.PaperPins[0].Value[0] = 1;
  state.PaperPins[17].Set = 1;
  state.PaperPins[17].Value[0] = 3;
  // Drawing with pins must leave no trace, so the whole record is compared and not just the two
  // pinned fields.
  const OEMDEV before = o;
  PreviewCanvas pinned(kPaneWidth, kPaneHeight);
  Prv_DrawPaperPreview(pinned.dc(), &pane, context(), FALSE);
  EXPECT_EQ(std::memcmp(&before, &o, sizeof o), 0) << "restored byte for byte";

  state.PaperPins[0].Set = 0;
  state.PaperPins[17].Set = 0;
  // The pins are off and the record now holds their values, so the second picture is drawn the
  // ordinary way.
  o.nOrientation = 1, o.nPageLayout = 3;
  PreviewCanvas plain(kPaneWidth, kPaneHeight);
  Prv_DrawPaperPreview(plain.dc(), &pane, context(), FALSE);
  int differ = 0;
  for (int y = 0; y < kPaneHeight; ++y)
    for (int x = 0; x < kPaneWidth; ++x) differ += pinned.At(x, y) != plain.At(x, y);
  EXPECT_EQ(differ, 0) << "the same picture as the pinned values themselves";

  // Multi-byte pins land whole.
  OEMDEV copy = o;
  state.PaperPins[14].Set = 1;
  // The size takes two 32-bit numbers. 8500 is 33 * 256 + 52, so it does not fit in one byte, and
  // a pin copied as a single byte would not carry it.
  const OemDev_Size32 inches{8500, 11000};
  std::memcpy(state.PaperPins[14].Value, &inches, sizeof inches);
  Prv_ApplyPaperPins(&state, &copy);
  EXPECT_EQ(copy.sizInUserDefPaperIN.cx, 8500);
  EXPECT_EQ(copy.sizInUserDefPaperIN.cy, 11000);
}

TEST_F(PaperPreviewTest, watermark_asterisks_move_a_third_of_the_cell) {
  OEMDEV& o = oem();
  o.bWmk = 1, o.bNup = 1, o.nNup = 2;
  Tab_WatermarkRecord& w = o.WmkInfo;
  w.crColor = RGB(255, 0, 0);
  w.nAngle = 0;
  w.bBkGrnd = 0;
  // A positive x moves the stars right and a negative y moves them down, as the expected centres
  // below show.
  w.ptWmkPos = {50, -50};
  PreviewCanvas canvas(120, 160);
  Prv_DrawWatermarkMarks(canvas.dc(), &o, FALSE, &kPortraitCells, context());
  canvas.Keep("watermark-marks");
  // Cells of 46 x 67; the stars' centre a third of the cell right and down
  // of the cell's centre.
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(j * 2 + k);
      const RECT cell{10 + 46 * k, 10 + 67 * j, 10 + 46 * (k + 1), 10 + 67 * (j + 1)};
      // The box starts inside out, so the first red pixel sets all four sides. If none is found,
      // right stays below left and the assertion after the loop fails.
      RECT box{1000, 1000, -1, -1};
      for (LONG y = cell.top; y < cell.bottom; ++y)
        for (LONG x = cell.left; x < cell.right; ++x)
          if (IsRed(canvas.At(x, y))) {
            box.left = std::min(box.left, x), box.top = std::min(box.top, y);
            box.right = std::max(box.right, x), box.bottom = std::max(box.bottom, y);
          }
      ASSERT_GE(box.right, box.left) << "stars drawn";
      const LONG cx = (box.left + box.right) / 2;
      const LONG cy = (box.top + box.bottom) / 2;
      // For the first cell the centre is expected near x 10 + 23 + 15 = 48 and y 10 + 33 + 22 =
      // 65. The tolerance allows for the shape of the stars, whose red pixels need not spread
      // evenly around the centre.
      EXPECT_NEAR(cx, cell.left + 23 + 46 / 3, 4);
      EXPECT_NEAR(cy, cell.top + 33 + 67 / 3, 5);
    }
  o.bWmk = 0;
  PreviewCanvas none(120, 160);
  Prv_DrawWatermarkMarks(none.dc(), &o, FALSE, &kPortraitCells, context());
  EXPECT_TRUE(none.AllWhite());
}

}  // namespace
}  // namespace framework_test
