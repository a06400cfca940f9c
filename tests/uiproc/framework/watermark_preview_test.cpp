// The watermark preview: its drawing record, fonts, placement and tiling,
// and pictures of the painted control checked by their pixels (kept as PNG
// files in QUARTEN_KEEP_PICTURES when it names a folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi_control.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/framework/framework_fixture.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/framework/watermark_preview.h"

namespace framework_test {
namespace {

constexpr int kPreviewId = 1201;
// The preview control is a square of this side, from which the expected paper sizes in pixels
// follow.
constexpr LONG kSide = 400;

// Fields of packed records may lie at odd addresses: written bytewise.
void SetText(WCHAR* field, size_t room, const char16_t* text) {
  // The room counts characters. The value is built in an aligned buffer padded with zeros, and the
  // loop stops one short of the room, so the field always ends in a zero and keeps nothing of an
  // earlier, longer text.
  std::vector<WCHAR> value(room, 0);
  for (size_t i = 0; i + 1 < room && text[i]; ++i) value[i] = text[i];
  std::memcpy(static_cast<void*>(field), value.data(), room * sizeof(WCHAR));
}

// A picture's pixels as 0x00RRGGBB, row by row.
struct Picture {
  LONG width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(LONG x, LONG y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  // The bounding box of the pixels that match.
  template <typename Match>
  RECT BoxOf(Match match) const {
    // The box starts inside out, so the first match sets all four sides. Right and bottom are the
    // last matching pixels themselves, not one past them. Without a match the box stays inside
    // out, which is why the tests assert a pixel count before they trust its sides.
    RECT r{width, height, -1, -1};
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x)
        if (match(At(x, y))) {
          r.left = std::min(r.left, x), r.top = std::min(r.top, y);
          r.right = std::max(r.right, x), r.bottom = std::max(r.bottom, y);
        }
    return r;
  }
  template <typename Match>
  size_t Count(Match match) const {
    return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), match));
  }
};

// The limits leave room for the blended edges of smoothed text, yet shut out the other colours
// expected here: the faded 0xFC7D7D fails on its green of 125 and the grey 0x4C4C4C on its red of
// 76.
bool Red(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r > 200 && g < 60 && b < 60;
}

// Sets up a window with a square control, a draw record and a plain red "DRAFT" watermark in the
// settings. A test changes only the settings and then calls Paint, which carries them into the
// record, draws the preview and hands back the pixels. The record also keeps where the paper was
// drawn, so rcDrawnPaper is meaningful only after a Paint.
class WatermarkPreviewTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    config().WatermarkColor = 1;
    // A window class name can be registered only once in a process, while SetUp runs for each
    // test; the static makes the registration happen the first time only.
    static bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = u"WmPreviewDialog";
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    dialog_ = CreateWindowExW(0, u"WmPreviewDialog", u"Watermark", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              0, 0, kSide + 40, kSide + 60, nullptr, nullptr, nullptr, nullptr);
    CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 10, 10, kSide, kSide,
                    dialog_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPreviewId)), nullptr,
                    nullptr);
    record_ = Wm_AllocDrawRecord();
    ASSERT_NE(record_, nullptr);
    // A4 in tenths of a millimetre, upright.
    Wm_SetPaperExtent(record_, TRUE, 2100, 2970);
    Tab_WatermarkRecord& w = oem().WmkInfo;
    // Zero is the neutral start for what is not set below: centred position, no fade to the
    // background, a single stamp.
    std::memset(&w, 0, sizeof w);
    SetText(w.szWmkStr, 129, u"DRAFT");
    SetText(w.szFontName, 32, u"DejaVu Sans");
    w.nStyle = 3;
    w.wSize = 72;
    w.crColor = RGB(255, 0, 0);
    w.nAngle = 45;
    w.wFrame = WM_FRAME_CIRCLE;
    oem().nColorMode = 2;
  }
  void TearDown() override {
    LocalFree(record_);
    if (dialog_) DestroyWindow(dialog_);
    // One test switches the display to 8 bits. Restoring the depth here covers the case where that
    // test stops early.
    Plat_SetDisplayBitsPixel(32);
    FrameworkTest::TearDown();
  }

  // Paints the preview of the settings' watermark and answers its picture.
  Picture Paint(const char* name) {
    // Reloading the record each time lets a test change the settings between two paintings.
    Wm_LoadFromWatermark(record_, &oem().WmkInfo);
    HWND control = GetDlgItem(dialog_, kPreviewId);
    // Pending painting is finished first, so that the window's own drawing does not come later and
    // cover the preview.
    UpdateWindow(dialog_);
    Wm_PaintPreview(record_, dialog_, kPreviewId, &oem(), context());
    Picture picture;
    HBITMAP shot = Plat_CaptureWindow(control);
    EXPECT_NE(shot, nullptr);
    if (!shot) return picture;
    BITMAP bm{};
    GetObjectW(shot, sizeof bm, &bm);
    picture.width = bm.bmWidth;
    picture.height = bm.bmHeight;
    const auto* bits = static_cast<const uint32_t*>(bm.bmBits);
    // The pixels are read as 32-bit values without gaps between the rows. The top byte is dropped
    // so that colours can be compared exactly with 0x00RRGGBB values.
    for (LONG i = 0; i < bm.bmWidth * bm.bmHeight; ++i)
      picture.pixels.push_back(bits[i] & 0xFFFFFF);
    if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
      std::string error;
      EXPECT_TRUE(Uishot_WritePng(shot, std::string(keep) + "/watermark-" + name + ".png", error))
          << error;
    }
    // The captured bitmap belongs to this function and is deleted only after the pixels are copied
    // and the optional PNG is written.
    DeleteObject(shot);
    return picture;
  }

  HWND dialog_ = nullptr;
  Wm_StampRecord* record_ = nullptr;
};

TEST_F(WatermarkPreviewTest, the_record_takes_a_watermark_as_the_dialog_shows_it) {
  Tab_WatermarkRecord& w = oem().WmkInfo;
  w.nAngle = -45;
  w.nStyle = 4;
  w.ptWmkPos = {30, -20};
  Wm_LoadFromWatermark(record_, &w);
  EXPECT_EQ(std::u16string(record_->szText), u"DRAFT");
  EXPECT_EQ(std::u16string(record_->Font.lfFaceName), u"DejaVu Sans");
  // The font's escapement counts tenths of a degree, so -45 becomes -450.
  EXPECT_EQ(record_->Font.lfEscapement, -450);
  EXPECT_EQ(record_->Font.lfHeight, 72);
  EXPECT_EQ(record_->Font.lfWidth, 0);
  EXPECT_EQ(record_->Font.lfWeight, FW_BOLD);
  EXPECT_EQ(record_->Font.lfItalic, 1);
  EXPECT_EQ(record_->Font.lfOutPrecision, 7);
  EXPECT_EQ(record_->crColor, RGB(255, 0, 0));
  EXPECT_EQ(record_->nPositionX, 30);
  EXPECT_EQ(record_->nPositionY, -20);
  EXPECT_EQ(record_->nFrameWeight, WM_FRAME_CIRCLE);
  // A4 portrait: tenths of a millimetre, hundredths of an inch, points.
  EXPECT_EQ(record_->rcPaperTenthMm.right, 2100);
  // 210 mm is 826.8 hundredths of an inch, held as 827, and 297 mm is 1169.3, held as 1169. In
  // points the height of 841.9 is held as 841, so that unit is cut and not rounded.
  EXPECT_EQ(record_->rcPaperHundInch.right, 827);
  EXPECT_EQ(record_->rcPaperHundInch.bottom, 1169);
  EXPECT_EQ(record_->rcPaperPoints.right, 595);
  EXPECT_EQ(record_->rcPaperPoints.bottom, 841);
  Wm_SetPaperExtent(record_, FALSE, 2100, 2970);
  // The flag turns the sheet while the two lengths are passed in the same order: the width now
  // takes the 841.
  EXPECT_EQ(record_->rcPaperPoints.right, 841);

  // Just the exact spelling "Courier" is replaced. Other capitals, the full name and unknown faces
  // pass through untouched.
  const struct {
    const char16_t* face;
    const char16_t* expected;
  } faces[] = {{u"Courier", u"Courier New"},
               {u"courier", u"courier"},
               {u"COURIER", u"COURIER"},
               {u"Courier New", u"Courier New"},
               {u"No Such Face", u"No Such Face"}};
  for (const auto& f : faces) {
    SetText(w.szFontName, 32, f.face);
    Wm_LoadFromWatermark(record_, &w);
    EXPECT_EQ(std::u16string(record_->Font.lfFaceName), f.expected);
  }
  // Styles set weight and slant; others leave the font alone.
  Wm_SetFontStyle(record_, 1);
  EXPECT_EQ(record_->Font.lfWeight, FW_NORMAL);
  EXPECT_EQ(record_->Font.lfItalic, 0);
  // Style 7 is not a known one, so the weight set by style 1 just before must survive.
  Wm_SetFontStyle(record_, 7);
  EXPECT_EQ(record_->Font.lfWeight, FW_NORMAL);
  Wm_SetText(record_, u"0123456789012345678901234567890123456789012345678901234567890123456789");
  // The text passed in is longer than the record's field and is cut to 63 characters.
  EXPECT_EQ(std::u16string(record_->szText).size(), 63u);
  Wm_SetText(nullptr, u"x");  // a null record is ignored
}

TEST_F(WatermarkPreviewTest, the_sheet_shares_one_record_until_its_last_user_goes) {
  // The state must start zeroed: no record and a use count of 0 make the first acquire create one.
  Ui_PageState state{};
  Wm_StampRecord* first = Wm_AcquireDrawRecord(&state);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Wm_AcquireDrawRecord(&state), first);
  EXPECT_EQ(state.nStampRecordUses, 2u);
  Wm_ReleaseDrawRecord(&state);
  // The first release only lowers the count from 2 to 1; the second one drops the record and
  // clears the pointer.
  EXPECT_EQ(state.pStampRecord, first);
  Wm_ReleaseDrawRecord(&state);
  EXPECT_EQ(state.pStampRecord, nullptr);
  EXPECT_EQ(state.nStampRecordUses, 0u);
}

TEST_F(WatermarkPreviewTest, tiles_step_by_the_text_and_one_sits_on_the_centre) {
  // Angle 0 without a frame: text width + 20 across, height + 20 down.
  POINT centres[200];
  const size_t n = Wm_TileCentres(100, 30, 0, 0, 0, 0, 0, 595, 841, centres, 200);
  ASSERT_GT(n, 1u);
  // The function answers how many tiles the page needs, even when the array has less room, so this
  // bound must hold before the loop reads centres[i].
  ASSERT_LE(n, 200u);
  EXPECT_EQ(centres[1].x - centres[0].x, 120);
  bool onCentre = false;
  LONG rowStep = 0;
  for (size_t i = 0; i < n; ++i) {
    // The whole-number centre of the page is (297, 420). A grid merely started at a corner would
    // usually miss it.
    onCentre = onCentre || (centres[i].x == 595 / 2 && centres[i].y == 841 / 2);
    // The centres come row by row, so the first change in y is the distance between two rows.
    if (!rowStep && centres[i].y != centres[0].y) rowStep = centres[i].y - centres[0].y;
  }
  EXPECT_TRUE(onCentre);
  EXPECT_EQ(rowStep, 50);
  // Tiles start above and left of the page and reach past its far edges.
  EXPECT_LE(centres[0].x, 0);
  EXPECT_LE(centres[0].y, 0);
  // 60 and 25 are half of the steps 120 and 50, so the last tile's own cell has to reach the far
  // edges.
  EXPECT_GE(centres[n - 1].x + 60, 595);
  EXPECT_GE(centres[n - 1].y + 25, 841);
  // Counting without room answers the same number.
  EXPECT_EQ(Wm_TileCentres(100, 30, 0, 0, 0, 0, 0, 595, 841, nullptr, 0), n);
}

TEST_F(WatermarkPreviewTest, a_turned_framed_stamp_sits_on_the_paper_centre) {
  const Picture turned = Paint("turned-circle");
  ASSERT_EQ(turned.width, kSide);
  const RECT paper = record_->rcDrawnPaper;
  // A4 in a square control: 80 per cent of the height, centred.
  EXPECT_EQ(paper.bottom - paper.top, 320);
  EXPECT_EQ(paper.right - paper.left, 226);
  EXPECT_EQ(turned.At(paper.left, (paper.top + paper.bottom) / 2), 0u);  // the outline
  // Three pixels inside the corner the paper is white, since the stamp lies around the centre and
  // does not reach that far.
  EXPECT_EQ(turned.At(paper.left + 3, paper.top + 3), 0xFFFFFFu);
  const RECT red = turned.BoxOf(Red);
  ASSERT_GT(turned.Count(Red), 200u);
  const LONG cx = (paper.left + paper.right) / 2, cy = (paper.top + paper.bottom) / 2;
  // Letter shapes do not fill their text box evenly, so the middle of the red pixels may differ
  // from the paper's centre by a few pixels.
  EXPECT_NEAR((red.left + red.right) / 2, cx, 4);
  EXPECT_NEAR((red.top + red.bottom) / 2, cy, 4);
  // Turned by 45 degrees the stamp is about as high as wide.
  const LONG w45 = red.right - red.left, h45 = red.bottom - red.top;
  EXPECT_NEAR(static_cast<double>(h45) / w45, 1.0, 0.2);

  oem().WmkInfo.nAngle = 0;
  const Picture level = Paint("level-circle");
  const RECT flat = level.BoxOf(Red);
  // The same stamp without the turn is wide and low, which shows that the even shape above came
  // from the angle.
  EXPECT_GT(flat.right - flat.left, 2 * (flat.bottom - flat.top));
}

TEST_F(WatermarkPreviewTest, colour_fades_for_a_background_and_greys_when_mono) {
  oem().WmkInfo.wFrame = WM_FRAME_BOX;
  oem().WmkInfo.nAngle = 30;
  oem().nColorMode = 1;
  const Picture mono = Paint("mono-box");
  // The grey works out as 7650 / 100 = 76, or 0x4C in each channel, so no pixel can count as red.
  EXPECT_EQ(mono.Count(Red), 0u);
  // Red in grey: (0 * 11 + 0 * 59 + 255 * 30) / 100.
  EXPECT_GT(mono.Count([](uint32_t p) { return p == 0x4C4C4C; }), 100u);

  // Colour is switched back on so that the paler red comes from the background setting alone.
  oem().nColorMode = 2;
  oem().WmkInfo.bBkGrnd = 1;
  const Picture faded = Paint("faded-box");
  // 255 * 5 / 10 + 125 = 252, 0 becomes 125.
  EXPECT_GT(faded.Count([](uint32_t p) { return p == 0xFC7D7D; }), 100u);
  // Fading reaches the whole stamp: full red anywhere would mean that a part was drawn with the
  // unfaded colour.
  EXPECT_EQ(faded.Count(Red), 0u);
}

TEST_F(WatermarkPreviewTest,
       the_top_right_position_puts_the_stamp_in_that_corner_inside_the_margin) {
  // The position runs from the centre in both directions, with positive x to the right and
  // positive y upwards, so 100 and 100 put the stamp's centre on the top right corner.
  oem().WmkInfo.ptWmkPos = {100, 100};
  oem().WmkInfo.nAngle = 0;
  oem().WmkInfo.wFrame = 0;
  const Picture corner = Paint("top-right");
  const RECT paper = record_->rcDrawnPaper;
  const RECT red = corner.BoxOf(Red);
  ASSERT_GT(corner.Count(Red), 20u);
  // Centred on (W, 0): only its lower left quarter shows, clipped 10 points
  // (about 4 pixels here) inside the edges.
  const double pixelsPerPoint = static_cast<double>(paper.right - paper.left) / 595;
  // At 226 pixels for 595 points one point is about 0.38 pixels, so 10 points give 3.8, cut to 3.
  const LONG inset = static_cast<LONG>(10 * pixelsPerPoint);
  EXPECT_LE(red.right, paper.right - inset);
  EXPECT_GE(red.top, paper.top + inset - 1);
  // The visible quarter must stay within the top right quarter of the paper, so its left end is
  // past the middle and its lower end above it.
  EXPECT_GT(red.left, (paper.left + paper.right) / 2);
  EXPECT_LT(red.bottom, (paper.top + paper.bottom) / 2);
}

TEST_F(WatermarkPreviewTest,
       repeated_stamps_cover_the_page_and_an_eight_bit_display_shows_the_same) {
  oem().WmkInfo.bMultiStamp = 1;
  // Half the usual size gives smaller steps, so more stamps fit on the small sheet.
  oem().WmkInfo.wSize = 36;
  const Picture tiled = Paint("tiled");
  const RECT paper = tiled.BoxOf([](uint32_t) { return false; });
  (void)paper;
  const RECT drawn = record_->rcDrawnPaper;
  const RECT red = tiled.BoxOf(Red);
  // Stamps in every corner of the paper (within the 10-point margin).
  EXPECT_LT(red.left, drawn.left + 20);
  // The 20 pixels of slack take in the margin and the gaps between neighbouring stamps.
  EXPECT_GT(red.right, drawn.right - 20);
  EXPECT_LT(red.top, drawn.top + 20);
  EXPECT_GT(red.bottom, drawn.bottom - 20);

  Plat_SetDisplayBitsPixel(8);
  const Picture palette = Paint("tiled-8bit");
  // The painting is repeated with nothing changed but the display depth, so every pixel has to be
  // equal, not just the stamp's outline.
  EXPECT_EQ(palette.pixels, tiled.pixels);
}

}  // namespace
}  // namespace framework_test
