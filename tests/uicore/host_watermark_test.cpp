// The host-drawn watermark, drawn into a page-sized memory DC and checked by
// its pixels, and the stored watermark that a job's list position names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/plat_control.h"
#include "platform/win_gdi.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "uicore/host_text.h"

namespace uicore_test {
namespace {

// Two fixtures each test one function through a zeroed OEMDEV held in o_. The first fills its
// WmkInfo, has Udc_DrawWatermarkText paint on a fresh Page, and judges the result by counting
// matching pixels or taking their bounding box. The second writes watermark lists to the printer's
// data and to the user's registry key, sets wWmkListPos and lets Udc_FindWatermarkDef choose.
// Tests must set o_ before calling Draw or Find, because both pass it on, and a lookup may also
// rewrite the position in it.
constexpr LONG kWidth = 827, kHeight = 1169;  // A4 at 100 dots per inch

// Fields of packed records may lie at odd addresses: written bytewise.
void SetText(WCHAR* field, size_t room, const char16_t* text) {
  // The whole field is written, so room must be its full length in WCHARs. The zeros end the text,
  // cut to room - 1 units if longer, and wipe the tail of a longer earlier value.
  std::vector<WCHAR> value(room, 0);
  for (size_t i = 0; i + 1 < room && text[i]; ++i) value[i] = text[i];
  std::memcpy(static_cast<void*>(field), value.data(), room * sizeof(WCHAR));
}

// A white page in a memory DC; its pixels as 0x00RRGGBB.
class Page {
 public:
  Page() {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so row 0 is the top of the page. At 32 bits a
    // row has no padding, which lets At index with y * kWidth + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bitmap_ =
        CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    std::fill(bits_, bits_ + kWidth * kHeight, 0xFFFFFFu);
  }
  ~Page() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // The top byte of a BI_RGB pixel carries no colour and may hold anything, so it is masked off
  // before comparing.
  uint32_t At(LONG x, LONG y) const { return bits_[y * kWidth + x] & 0xFFFFFF; }
  template <typename Match>
  size_t Count(Match match) const {
    return static_cast<size_t>(std::count_if(bits_, bits_ + kWidth * kHeight,
                                             [&](uint32_t p) { return match(p & 0xFFFFFF); }));
  }
  template <typename Match>
  RECT BoxOf(Match match) const {
    // The box starts inside out. If nothing matches, right and bottom stay -1, which callers can
    // test for. Both edges are inclusive: ink reaching the last column gives right == kWidth - 1.
    RECT r{kWidth, kHeight, -1, -1};
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x)
        if (match(At(x, y))) {
          r.left = std::min(r.left, x), r.top = std::min(r.top, y);
          r.right = std::max(r.right, x), r.bottom = std::max(r.bottom, y);
        }
    return r;
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

// Matches pure red only; a pixel blended with the white page does not count.
bool Red(uint32_t p) {
  return p == 0xFF0000;
}

class HostWatermarkTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    o_ = std::make_unique<OEMDEV>();
    std::memset(o_.get(), 0, sizeof(OEMDEV));
    Tab_WatermarkRecord& w = o_->WmkInfo;
    SetText(w.szWmkStr, 129, u"DRAFT");
    SetText(w.szFontName, 32, u"DejaVu Sans");
    w.nStyle = 1;
    w.wSize = 72;
    // A COLORREF keeps red in its low byte (0x0000FF), while the page's pixels keep it in the high
    // one, hence 0xFF0000 in Red.
    w.crColor = RGB(255, 0, 0);
    o_->nResoH = o_->nResoV = 100;
    o_->nColorMode = 2;
  }
  int Draw(const Page& page) {
    return Udc_DrawWatermarkText(page.dc(), nullptr, o_.get(), kWidth, kHeight);
  }
  std::unique_ptr<OEMDEV> o_;
};

TEST_F(HostWatermarkTest, the_position_places_the_centre_from_the_page_middle) {
  const struct {
    // Percent of half the page, with y growing upwards: (50, -50) lies halfway from the middle to
    // the right and bottom edges, at 827 * 3 / 4 = 620 and 1169 * 3 / 4 = 876.
    int32_t x, y;
    LONG cx, cy;  // where the centre of the red pixels lies, or the corner it is cut at
  } cases[] = {{0, 0, kWidth / 2, kHeight / 2}, {50, -50, kWidth * 3 / 4, kHeight * 3 / 4}};
  for (const auto& c : cases) {
    Page page;
    o_->WmkInfo.ptWmkPos = {c.x, c.y};
    ASSERT_EQ(Draw(page), 1);
    const RECT red = page.BoxOf(Red);
    ASSERT_GE(red.right, 0);
    EXPECT_NEAR((red.left + red.right) / 2, c.cx, 6) << c.x;
    EXPECT_NEAR((red.top + red.bottom) / 2, c.cy, 6) << c.x;
  }
  // (100, 100): centred on the top right corner, so only the lower left
  // quarter of the text is on the page.
  Page corner;
  o_->WmkInfo.ptWmkPos = {100, 100};
  ASSERT_EQ(Draw(corner), 1);
  const RECT red = corner.BoxOf(Red);
  EXPECT_EQ(red.right, kWidth - 1);
  EXPECT_EQ(red.top, 0);
  EXPECT_GT(red.left, kWidth - 200);
  // Capitals are about 73 pixels high, so the lower half covers some 37 rows, well under 60.
  EXPECT_LT(red.bottom, 60);
}

TEST_F(HostWatermarkTest, the_font_height_follows_the_vertical_resolution) {
  Page low;
  ASSERT_EQ(Draw(low), 1);
  const RECT at100 = low.BoxOf(Red);
  // A second page is needed, since ink left from the first drawing would count in the box.
  Page high;
  o_->nResoV = 200;  // -MulDiv(72, 200, 72): twice as high
  ASSERT_EQ(Draw(high), 1);
  const RECT at200 = high.BoxOf(Red);
  const double ratio = static_cast<double>(at200.bottom - at200.top) / (at100.bottom - at100.top);
  EXPECT_NEAR(ratio, 2.0, 0.1);
  // 72 points at 100 dpi: capitals about 73 pixels high.
  EXPECT_NEAR(at100.bottom - at100.top, 73, 8);
}

TEST_F(HostWatermarkTest, mono_jobs_draw_grey_and_the_frame_width_grows_with_size) {
  Page page;
  o_->nColorMode = 1;
  o_->WmkInfo.wFrame = 3;
  ASSERT_EQ(Draw(page), 1);
  EXPECT_EQ(page.Count(Red), 0u);
  // (30 x 255 + 59 x 0 + 11 x 0) / 100 = 76.
  auto grey = [](uint32_t p) { return p == 0x4C4C4C; };
  ASSERT_GT(page.Count(grey), 1000u);
  // The box's top edge crosses the middle column: (int)(100 x 0.00167 x 72
  // + 0.5) = 12 pixels thick.
  LONG top = -1, run = 0;
  // Walks down the column and stops at the first gap after grey begins, so the run holds the
  // frame's top edge and not the letters inside it.
  for (LONG y = 0; y < kHeight / 2; ++y)
    if (grey(page.At(kWidth / 2, y))) {
      if (top < 0) top = y;
      ++run;
    } else if (top >= 0) {
      break;
    }
  EXPECT_EQ(run, 12);
}

TEST_F(HostWatermarkTest, a_face_without_bold_is_outlined_and_filled_white_as_background) {
  SetText(o_->WmkInfo.szFontName, 32, u"IPAGothic");
  o_->WmkInfo.nStyle = 3;
  Page filled;
  ASSERT_EQ(Draw(filled), 1);
  const size_t solid = filled.Count(Red);
  ASSERT_GT(solid, 500u);
  // With the white fill only the stroke around each letter stays red, so the count must fall
  // clearly below the solid form's.
  o_->WmkInfo.bBkGrnd = 1;
  Page outlined;
  ASSERT_EQ(Draw(outlined), 1);
  const size_t outline = outlined.Count(Red);
  EXPECT_GT(outline, 100u);
  EXPECT_LT(outline, solid * 3 / 4);
  // The stroke is (tmHeight - tmDescent) x 2 / 100 wide, so the filled form
  // is bolder than plain text.
  o_->WmkInfo.bBkGrnd = 0;
  o_->WmkInfo.nStyle = 1;
  Page plain;
  ASSERT_EQ(Draw(plain), 1);
  EXPECT_GT(solid, plain.Count(Red));
}

TEST_F(HostWatermarkTest, repeated_at_45_degrees_the_stamps_reach_every_edge) {
  Page page;
  o_->WmkInfo.bMultiStamp = 1;
  o_->WmkInfo.nAngle = 45;
  o_->WmkInfo.wSize = 36;
  ASSERT_EQ(Draw(page), 1);
  const RECT red = page.BoxOf(Red);
  // Stamps that stopped short of an edge would leave the box inside the page, so all four sides
  // are compared exactly.
  EXPECT_EQ(red.left, 0);
  EXPECT_EQ(red.top, 0);
  EXPECT_EQ(red.right, kWidth - 1);
  EXPECT_EQ(red.bottom, kHeight - 1);
}

TEST_F(HostWatermarkTest, a_face_that_is_not_installed_draws_nothing_and_says_why) {
  Page page;
  SetText(o_->WmkInfo.szFontName, 32, u"No Such Face");
  // Emptied first, so that the message found below can only come from this drawing.
  Plat_ClearDebugOutput();
  EXPECT_EQ(Draw(page), 0);
  EXPECT_EQ(page.Count(Red), 0u);
  char debug[1024] = {};
  Plat_GetDebugOutput(debug, sizeof debug);
  EXPECT_NE(std::string(debug).find("watermark"), std::string::npos) << debug;
}

// ---- the stored watermark of the job ----

class FindWatermarkTest : public quarten_test::StateRootTest {
 protected:
  // These names must agree with the key path spelled out in Own and in the last test. The path
  // puts the driver before the printer, while Find passes the printer first.
  static constexpr char16_t kMakerName[] = u"ZEPHRA LUMERIS";
  static constexpr char16_t kDriverName[] = u"Quarten PCL XL";
  static constexpr char16_t kPrinterName[] = u"Office MFP";
  void SetUp() override {
    StateRootTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    o_ = std::make_unique<OEMDEV>();
    std::memset(o_.get(), 0, sizeof(OEMDEV));
  }
  void TearDown() override {
    // The handle is null if opening failed, because the assertion in SetUp returns early and
    // TearDown still runs.
    if (printer_) ClosePrinter(printer_);
    StateRootTest::TearDown();
  }
  static Tab_WatermarkRecord Named(const char* key, const char16_t* title) {
    Tab_WatermarkRecord w{};
    std::strncpy(w.szKey, key, sizeof w.szKey - 1);
    SetText(w.szWmkTitle, 32, title);
    SetText(w.szWmkStr, 129, title);
    return w;
  }
  // Stores the count under WMInfoCnt and each record whole under a name numbered from 1, so
  // list[0] becomes WaterMark1. Own uses the same layout in the registry.
  void Share(const std::vector<Tab_WatermarkRecord>& list) {
    DWORD n = static_cast<DWORD>(list.size());
    SetPrinterDataW(printer_, u"WMInfoCnt", REG_DWORD, reinterpret_cast<BYTE*>(&n), sizeof n);
    for (size_t i = 0; i < list.size(); ++i) {
      const std::u16string name = u"WaterMark" + quarten_test::W(std::to_string(i + 1));
      SetPrinterDataW(printer_, name.c_str(), REG_BINARY, reinterpret_cast<const BYTE*>(&list[i]),
                      sizeof list[i]);
    }
  }
  void Own(const std::vector<Tab_WatermarkRecord>& list) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\ZEPHRA LUMERIS\\Quarten PCL XL\\Office MFP",
                        0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    DWORD n = static_cast<DWORD>(list.size());
    RegSetValueExW(key, u"WMInfoCnt", 0, REG_DWORD, reinterpret_cast<BYTE*>(&n), sizeof n);
    for (size_t i = 0; i < list.size(); ++i) {
      const std::u16string name = u"WaterMark" + quarten_test::W(std::to_string(i + 1));
      RegSetValueExW(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&list[i]),
                     sizeof list[i]);
    }
    RegCloseKey(key);
  }
  std::u16string Find() {
    Tab_WatermarkRecord found{};
    if (!Udc_FindWatermarkDef(kMakerName, kPrinterName, kDriverName, printer_, o_.get(), &found))
      return u"(none)";
    // One unit longer than the field, so a title that fills all 32 units still ends in a zero.
    WCHAR title[33] = {};
    std::memcpy(title,
                reinterpret_cast<const BYTE*>(&found) + offsetof(Tab_WatermarkRecord, szWmkTitle),
                sizeof found.szWmkTitle);
    return std::u16string(title);
  }
  HANDLE printer_ = nullptr;
  std::unique_ptr<OEMDEV> o_;
};

TEST_F(FindWatermarkTest, the_list_position_names_a_watermark_of_the_order) {
  Share({Named("S1", u"Confidential"), Named("S2", u"Draft")});
  Own({Named("U1", u"Mine")});
  // Without a stored order: shared ones first, then the user's.
  const struct {
    WORD position;
    const char16_t* title;
    // The position after the lookup. Two shared records and one of the user's make 0 to 2 valid; 3
    // is already past the end, so it selects the first watermark and is written back as 0.
    WORD after;
  } cases[] = {{0, u"Confidential", 0},
               {1, u"Draft", 1},
               {2, u"Mine", 2},
               {3, u"Confidential", 0},
               {500, u"Confidential", 0}};
  for (const auto& c : cases) {
    o_->wWmkListPos = c.position;
    EXPECT_EQ(Find(), c.title) << c.position;
    EXPECT_EQ(o_->wWmkListPos, c.after) << c.position;
  }
}

TEST_F(FindWatermarkTest, a_list_with_a_short_record_is_left_out_whole) {
  Share({Named("S1", u"Confidential"), Named("S2", u"Draft")});
  Own({Named("U1", u"Mine")});
  BYTE shortRecord[100] = {};
  // The count still says 2, but 100 bytes cannot hold a record whose text field alone takes 258.
  // The intact first record is dropped too, so position 0 falls to the user's list.
  SetPrinterDataW(printer_, u"WaterMark2", REG_BINARY, shortRecord, sizeof shortRecord);
  o_->wWmkListPos = 0;
  EXPECT_EQ(Find(), u"Mine");
  // Nothing stored at all: nothing found, the position back at 0.
  DeletePrinterDataW(printer_, u"WMInfoCnt");
  RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\ZEPHRA LUMERIS\\Quarten PCL XL\\Office MFP");
  // Starts away from 0 so that the reset shows. The shared records themselves are still stored;
  // without their count they are not found.
  o_->wWmkListPos = 4;
  EXPECT_EQ(Find(), u"(none)");
  EXPECT_EQ(o_->wWmkListPos, 0);
}

}  // namespace
}  // namespace uicore_test
