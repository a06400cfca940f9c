// The colour adjustment host of the multifunction models opened from the
// Quality page of a real sheet, with its colour matching and colour
// balance panels; and the sample pictures of the matching panel: the
// slider percent, the tone table around the median lightness, the
// saturation through the shell library's HLS conversion or the own HSV
// conversion, and the lightness of the sample as the panel shows it.
// Pictures are kept when QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "platform/plat_control.h"
#include "platform/win_commctrl.h"
#include "platform/win_shlwapi.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/colour_adjust/colour_adjust.h"
#include "uiproc/popups/colour_adjust/colour_sample.h"

namespace pages_test {
namespace colour_adjust_host_test {

// Control ids as the dialogs number them. kColorAdjust is looked up on the Quality page and the
// others inside a panel of the host, so each id must go to GetDlgItem with its own parent window.
constexpr int kColorAdjust = 1295;
constexpr int kBrightnessEdit = 1453, kBrightnessSlider = 1733, kBrightnessSample = 2024;
constexpr int kContrastEdit = 1459, kContrastSample = 2025;
constexpr int kTypeList = 1744;
constexpr int kCyanEdit = 1756;

// ---- DIBs in memory ----

// An 8-bit DIB of width x height whose pixels use the colours in turn.
std::vector<BYTE> Dib8(int width, int height, const std::vector<RGBQUAD>& colours) {
  // DIB rows are padded to a multiple of four bytes, so a width of 6 gives a stride of 8 and a
  // width of 3 gives 4.
  const int stride = (width + 3) & ~3;
  // Header, colour table and rows lie in one block. With two colours the pixels begin at 40 + 2 *
  // 4 = 48, an offset that a test below uses directly.
  std::vector<BYTE> dib(40 + colours.size() * 4 + static_cast<size_t>(stride) * height);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  h->biSize = 40;
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = 8;
  // Without this count an 8-bit DIB is taken to have 256 table entries, and the pixels would be
  // looked for far behind the real table.
  h->biClrUsed = static_cast<DWORD>(colours.size());
  std::memcpy(dib.data() + 40, colours.data(), colours.size() * 4);
  BYTE* bits = dib.data() + 40 + colours.size() * 4;
  // The index runs on from row to row and wraps at the number of colours, so the list must not be
  // empty. The padding bytes of a row stay zero.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bits[y * stride + x] = static_cast<BYTE>((y * width + x) % colours.size());
  return dib;
}

// A 24-bit DIB in a single colour. It has no colour table, so its pixels start right behind the
// 40-byte header; a row of 3 pixels takes 12 bytes and a row of 2 takes 8.
std::vector<BYTE> Dib24(int width, int height, RGBQUAD colour) {
  const int stride = (width * 3 + 3) & ~3;
  std::vector<BYTE> dib(40 + static_cast<size_t>(stride) * height);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  h->biSize = 40;
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* p = dib.data() + 40 + y * stride + x * 3;
      // A 24-bit pixel is stored as blue, green, red, so the first byte of the picture is blue and
      // the third is red.
      p[0] = colour.rgbBlue, p[1] = colour.rgbGreen, p[2] = colour.rgbRed;
    }
  return dib;
}

// The pointer looks into the vector's own memory and holds only as long as the vector lives and is
// not resized.
BITMAPINFOHEADER* Header(std::vector<BYTE>& dib) {
  return reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
}
// Meaningful for pictures from Dib8 only; in one from Dib24 the same offset already holds pixels.
RGBQUAD* Table(std::vector<BYTE>& dib) {
  return reinterpret_cast<RGBQUAD*>(dib.data() + 40);
}

// Copies the table into a vector and gives the original back with LocalFree, so callers can
// compare tables without owning any. The first argument is contrast, the second brightness.
std::vector<BYTE> Tone(int contrast, int brightness, const BITMAPINFOHEADER* dib) {
  BYTE* table = ColorDlg_BuildToneTable(contrast, brightness, dib);
  EXPECT_NE(table, nullptr);
  std::vector<BYTE> out(table, table + COLOR_TONE_TABLE_BYTES);
  LocalFree(table);
  return out;
}

// ---- the picture as it shows ----

int Lightness(COLORREF c) {
  return ColorDlg_Lightness(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The mean lightness of the 40 x 40 square in the middle of the sample
// button, as the window shows it.
double SampleLightness(HWND panel, int sample) {
  HWND top = GetAncestor(panel, GA_ROOT);
  HBITMAP shot = Plat_CaptureWindow(top);
  // -1 is no possible lightness. If no shot can be taken at all, the comparisons of the brightness
  // test fail, because -1 + 40 is not below -1.
  if (!shot) return -1;
  RECT r = {};
  GetClientRect(GetDlgItem(panel, sample), &r);
  // The shot is taken of the top window, so the button's rectangle has to be moved into that
  // window's coordinates. The count of 2 treats the RECT as its two corner points.
  MapWindowPoints(GetDlgItem(panel, sample), top, reinterpret_cast<POINT*>(&r), 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, shot);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  double sum = 0;
  int n = 0;
  for (int y = cy - 20; y < cy + 20; ++y)
    for (int x = cx - 20; x < cx + 20; ++x, ++n) sum += Lightness(GetPixel(dc, x, y));
  // The bitmap must be out of the DC before it is deleted, since GDI does not delete an object
  // that is still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(shot);
  return n ? sum / n : -1;
}

// ---- the sample routines ----

TEST(ColorSample, slider_values_become_percent_of_nine) {
  // The percent is rounded to the nearest whole number, alike on both sides of zero: 1 of 9 is
  // 11.1 and gives 11, 5 of 9 is 55.6 and gives 56. Values beyond the range, such as 12 or -40,
  // are held at 100 and -100.
  const struct {
    int value, percent;
  } cases[] = {{9, 100},  {1, 11},    {5, 56},   {0, 0},     {-1, -11},
               {-5, -56}, {-9, -100}, {12, 100}, {-40, -100}};
  for (const auto& c : cases)
    EXPECT_EQ(ColorDlg_SliderPercent(c.value, -9, 9), c.percent) << c.value;
}

TEST(ColorSample, the_tone_table_pivots_on_the_median_lightness) {
  // Every pixel of lightness 77: (100 + 54) / 2.
  auto uniform = Dib8(6, 5, {{54, 80, 100, 0}});
  // RGBQUAD lists blue first, so {54, 80, 100} is red 100, green 80, blue 54. Only the largest and
  // the smallest channel count; the green 80 has no part in the 77.
  ASSERT_EQ(ColorDlg_Lightness(100, 80, 54), 77);
  // Identity for nothing to do; brightness adds levels up to 255.
  const auto identity = Tone(0, 0, Header(uniform));
  // A brightness of 100 moves a level by 100 steps, not by a percentage of itself: 20 becomes 120,
  // and from 155 upwards the result stays at 255.
  const auto brighter = Tone(0, 100, Header(uniform));
  const auto darker = Tone(0, -100, Header(uniform));
  // The table is three runs of 256 entries, one for each channel. With these arguments the three
  // runs must be equal, so the same level is checked at offsets 0, 256 and 512.
  for (int i = 0; i < 256; ++i)
    for (int part : {0, 256, 512}) {
      EXPECT_EQ(identity[part + i], i);
      EXPECT_EQ(brighter[part + i], std::min(i + 100, 255));
      EXPECT_EQ(darker[part + i], std::max(i - 100, 0));
    }
  // Full contrast: a step at the pivot; none: flat at the pivot.
  const auto step = Tone(100, 0, Header(uniform));
  const auto flat = Tone(-100, 0, Header(uniform));
  for (int i = 0; i < 256; ++i) {
    // The pivot itself belongs to the upper side: level 76 goes to 0 and level 77 to 255.
    EXPECT_EQ(step[i], i < 77 ? 0 : 255) << i;
    EXPECT_EQ(flat[i], 77) << i;
  }
  // Half contrast stretches the range 39..166 around the pivot over 0..255.
  const auto half = Tone(50, 0, Header(uniform));
  // The range shrinks towards the pivot from both ends. Half of the 77 levels below it leaves a
  // start at 39, half of the 178 above it an end at 77 + 89 = 166; levels outside, such as 0, are
  // clamped.
  EXPECT_EQ(half[39], 0);
  EXPECT_EQ(half[166], 255);
  EXPECT_EQ(half[0], 0);
  // A null picture pivots on 128.
  EXPECT_EQ(Tone(-100, 0, nullptr)[0], 128);
}

TEST(ColorSample, the_tone_table_changes_the_colour_table_or_the_pixels) {
  // Two colours used in turn, blue first: red 30 and blue 10 in the first entry, red 220 and blue
  // 200 in the second.
  auto eight = Dib8(4, 4, {{10, 20, 30, 0}, {200, 210, 220, 0}});
  const auto bright = Tone(0, 100, Header(eight));
  // The bytes from 48 on are the pixel indexes. They are copied first, because an 8-bit picture
  // must get its new tones through the colour table alone.
  const std::vector<BYTE> pixels(eight.begin() + 48, eight.end());
  EXPECT_EQ(ColorDlg_ApplyToneTable(bright.data(), Header(eight)), 1);
  // Red 30 + 100 gives 130. Blue 200 + 100 would pass the top of the range and is held at 255.
  EXPECT_EQ(Table(eight)[0].rgbRed, 130);
  EXPECT_EQ(Table(eight)[1].rgbBlue, 255);
  EXPECT_EQ(std::vector<BYTE>(eight.begin() + 48, eight.end()), pixels) << "indexes stay";
  auto deep = Dib24(3, 2, {40, 50, 60, 0});
  EXPECT_EQ(ColorDlg_ApplyToneTable(bright.data(), Header(deep)), 1);
  // Byte 40 is the blue of the first pixel, 40 + 100, and byte 42 its red, 60 + 100. Here the
  // pixels themselves change, as there is no table.
  EXPECT_EQ(deep[40], 140);
  EXPECT_EQ(deep[42], 160);
  auto mono = Dib8(4, 4, {{0, 0, 0, 0}});
  // Only the header says 4 bits; the buffer keeps its 8-bit layout. That is enough to show that a
  // depth of 4 is turned down with 0.
  Header(mono)->biBitCount = 4;
  EXPECT_EQ(ColorDlg_ApplyToneTable(bright.data(), Header(mono)), 0);
  EXPECT_EQ(ColorDlg_LightnessHistogram(nullptr, nullptr), 0);
}

TEST(ColorSample, chroma_goes_through_hls_and_clamps_the_saturation) {
  // With the shell library's conversion absent the HSV path would run, and the HLS expectations
  // below would measure the wrong code.
  ASSERT_TRUE(ColorDlg_HasHlsConversion());
  // One colour led by red, one by green and one by blue, so that each channel is once the largest.
  const std::vector<RGBQUAD> colours = {{40, 40, 200, 0}, {30, 160, 40, 0}, {200, 80, 40, 0}};
  auto dull = Dib8(3, 1, colours);
  auto vivid = Dib8(3, 1, colours);
  ColorDlg_SaturateColorTable(Header(dull), -100);
  ColorDlg_SaturateColorTable(Header(vivid), 100);
  for (int i = 0; i < 3; ++i) {
    WORD h0, l0, s0, h1, l1, s1, h2, l2, s2;
    const RGBQUAD& c = colours[i];
    // The library counts hue, luminance and saturation from 0 to 240. Full saturation is therefore
    // 240, and the 236 asked for below leaves room for rounding to whole channel values and back.
    ColorRGBToHLS(RGB(c.rgbRed, c.rgbGreen, c.rgbBlue), &h0, &l0, &s0);
    const RGBQUAD& d = Table(dull)[i];
    const RGBQUAD& v = Table(vivid)[i];
    ColorRGBToHLS(RGB(d.rgbRed, d.rgbGreen, d.rgbBlue), &h1, &l1, &s1);
    ColorRGBToHLS(RGB(v.rgbRed, v.rgbGreen, v.rgbBlue), &h2, &l2, &s2);
    // Saturation 1, not 0: an almost grey colour of the same luminance.
    EXPECT_LE(
        std::max({d.rgbRed, d.rgbGreen, d.rgbBlue}) - std::min({d.rgbRed, d.rgbGreen, d.rgbBlue}),
        2)
        << i;
    // The hue of the dull colour is not compared: with channels at most 2 apart, rounding alone
    // can turn it to any value.
    EXPECT_NEAR(l1, l0, 2) << i;
    EXPECT_GE(s2, 236) << i;
    EXPECT_NEAR(h2, h0, 3) << i;
    EXPECT_NEAR(l2, l0, 2) << i;
  }
  // A 24-bit picture keeps its colours.
  auto deep = Dib24(2, 2, {40, 50, 200, 0});
  const auto before = deep;
  ColorDlg_SaturateColorTable(Header(deep), 100);
  EXPECT_EQ(deep, before);
}

TEST(ColorSample, without_the_shell_library_the_own_conversion_is_used) {
  // The fourth byte starts as 7 so that the check for 0 proves that the conversion writes it.
  const std::vector<RGBQUAD> colours = {{40, 40, 200, 7}, {30, 160, 40, 7}, {255, 0, 255, 7}};
  // The library can be absent as a whole or lack just the one entry point; both must lead to the
  // own conversion.
  for (const bool hideModule : {true, false}) {
    SCOPED_TRACE(hideModule ? "no library" : "no HLS entry");
    if (hideModule)
      Plat_HideModule(u"shlwapi.dll", TRUE);
    else
      Plat_HideExport(u"shlwapi.dll", "ColorHLSToRGB", TRUE);
    EXPECT_FALSE(ColorDlg_HasHlsConversion());
    COLORREF rgb = 0;
    // The wrapper reports failure instead of calling an entry that was not found.
    EXPECT_FALSE(ColorDlg_HlsToRgb(0, 120, 0, &rgb));
    auto dib = Dib8(3, 1, colours);
    ColorDlg_SaturateColorTable(Header(dib), -100);
    // Saturation 0 of HSV: every channel at the value, the fourth byte 0.
    EXPECT_EQ(Table(dib)[0].rgbRed, 200);
    // HSV keeps the largest channel, so red 200 with green and blue 40 turns into a grey of 200.
    // HLS would keep the luminance instead and give a darker grey, which tells the two paths
    // apart.
    EXPECT_EQ(Table(dib)[0].rgbBlue, 200);
    EXPECT_EQ(Table(dib)[0].rgbGreen, 200);
    EXPECT_EQ(Table(dib)[2].rgbGreen, 255);
    EXPECT_EQ(Table(dib)[1].rgbReserved, 0);
    // Hiding outlasts the round, so it is lifted here; otherwise the second round would still run
    // without the whole library. The checks above are EXPECTs, which do not leave the test, so
    // this line is reached after a failed one too.
    Plat_ClearHidden();
  }
  EXPECT_TRUE(ColorDlg_HasHlsConversion());
  WORD h = 0, l = 0;
  // The library is back at this point, so the refusal comes from the missing saturation pointer
  // alone.
  EXPECT_FALSE(ColorDlg_RgbToHls(0, &h, &l, nullptr)) << "an out pointer missing";
}

TEST(ColorSample, the_own_conversion_round_trips_and_scales) {
  // Blue comes first in each entry, so the first three are pure red, green and blue, with hues 0,
  // 120 and 240. The last is a grey, whose saturation is 0.
  const RGBQUAD colours[] = {{0, 0, 255, 0},    {0, 255, 0, 0},   {255, 0, 0, 0},
                             {20, 140, 220, 0}, {200, 60, 90, 0}, {90, 200, 60, 0},
                             {128, 128, 128, 0}};
  constexpr int n = 7;
  double hue[n], sat[n], val[n], scaled[n];
  ColorDlg_PaletteToHsv(colours, hue, sat, val, n);
  EXPECT_DOUBLE_EQ(hue[0], 0);
  EXPECT_DOUBLE_EQ(hue[1], 120);
  EXPECT_DOUBLE_EQ(hue[2], 240);
  EXPECT_DOUBLE_EQ(sat[6], 0);
  RGBQUAD back[n] = {};
  ColorDlg_HsvToColorTable(hue, sat, val, back, n);
  for (int i = 0; i < n; ++i) {
    // A channel may be off by one, since the way back turns real numbers into bytes.
    EXPECT_NEAR(back[i].rgbRed, colours[i].rgbRed, 1) << i;
    EXPECT_NEAR(back[i].rgbGreen, colours[i].rgbGreen, 1) << i;
    EXPECT_NEAR(back[i].rgbBlue, colours[i].rgbBlue, 1) << i;
  }
  ColorDlg_ScaleSaturation(sat, scaled, 50, n);
  // Saturation runs from 0 to 255 here, and 50 percent is 127.5 of it: the grey rises from 0 to
  // 127.5, and below pure red falls from 255 to 127.5. The result goes to a second array, so both
  // calls start from the same values.
  EXPECT_DOUBLE_EQ(scaled[6], 127.5);
  ColorDlg_ScaleSaturation(sat, scaled, -50, n);
  EXPECT_DOUBLE_EQ(scaled[0], 127.5);
}

// ---- the host in the sheet ----

class ColorAdjustHostTest : public ModelPageTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, so that the model settings below are written over what it has
    // set up.
    ModelPageTest::SetUp();
    // The list texts and labels as the library loads them at start-up
    // (the lists are put back after the test).
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    for (const char* name :
         {"ColAdj_EachObject", "ColAdj_ColorMatchType", "ColAdj_PureBlack", "ColAdj_Screen",
          "ColAdj_Smoothing", "ColAdj_MatchBalance", "ColAdj_ScreenSmooth", "ColAdj_RGBProf",
          "ColAdj_DestinationProf", "ColAdj_SimulationProf", "ColAdj_Simu_CMYKGray"}) {
      const Cfg_BuiltinList* list = Cfg_FindBuiltinList(name);
      ASSERT_NE(list, nullptr) << name;
      // The rows are saved before the next call rewrites them in place. The whole capacity is
      // copied, not just the rows in use, so that TearDown can put the table back byte for byte.
      saved_.emplace_back(
          list, std::vector<BYTE>(list->Rows, list->Rows + list->RowSize * list->Capacity));
      Kpd_RelabelOptionRows(file, name, list->Rows, list->RowSize);
    }
    Kpd_CloseFile(file);
    LoadModelTexts({"Property_0"});
    // An ICC model of a type that the Quality page's button opens the
    // host for.
    config_->ColorAdjustIccProf = 1;
    config_->Dlg_ColorAdjust = 1;
    config_->Dlg_ColorAdjust_Type = 4;
    config_->ColAdj_MngProf = 1;
    config_->ColAdj_DLMgr = 1;
  }
  void TearDown() override {
    // The built-in lists are not owned by the fixture and would carry the new texts into later
    // tests.
    for (auto& [list, rows] : saved_) std::memcpy(list->Rows, rows.data(), rows.size());
    ModelPageTest::TearDown();
  }
  HWND Open() { return OpenInFront(205, Prc_DocQualityMonoProc); }
  const void* Context() { return sheet_.context(); }
  HWND Panel(int id) { return ColorDlg_PanelWindow(Context(), id); }
  // A reference to the live settings, not a copy, so a test sees what a control stores while the
  // host is still open.
  OemDev_ColorAdjustMFP& Mfp() { return Settings().ColorAdjustMFP; }

  // Opens the host over the Quality page, by its button where the model
  // opens the host there, else through its launcher; act runs inside it.
  std::vector<HWND> InHost(const std::function<void(HWND)>& act) {
    if (ColorDlg_UsesAdjustHost()) return RunPopup(GetDlgItem(page, kColorAdjust), act);
    return RunPopupOn(
        [this] {
          UiKit_OpenColorAdjustHost(page, reinterpret_cast<LPARAM>(Context()));
          return TRUE;
        },
        act);
  }
  std::vector<std::pair<const Cfg_BuiltinList*, std::vector<BYTE>>> saved_;
  // The result of the click is dropped. Where a test depends on the click having landed, it calls
  // Plat_UserClick itself under ASSERT_TRUE.
  static void Click(HWND dialog, int id) { Plat_UserClick(GetDlgItem(dialog, id)); }
  // The new text replaces the old one and arrives key by key, so the edit also passes through the
  // states in between: "-5" is first a lone minus.
  static void Type(HWND panel, int edit, const char16_t* text) {
    ASSERT_GE(Plat_UserType(GetDlgItem(panel, edit), text), 0);
  }
};

TEST_F(ColorAdjustHostTest, the_quality_button_opens_the_host_with_the_matching_panel) {
  ASSERT_NE(Open(), nullptr);
  DLGPROC shown = nullptr;
  const auto popups = RunPopup(GetDlgItem(page, kColorAdjust), [&](HWND host) {
    // The dialog procedure has to be read while the window exists; the comparison can wait until
    // the host has closed.
    shown = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(host, DWLP_DLGPROC));
    HWND matching = Panel(COLOR_PANEL_MATCHING);
    ASSERT_NE(matching, nullptr);
    // The panels are children of the host that exist side by side, and choosing a tab changes
    // which one is visible. That is why the hidden balance panel can be asked for here.
    EXPECT_EQ(GetParent(matching), host);
    EXPECT_TRUE(IsWindowVisible(matching));
    EXPECT_FALSE(IsWindowVisible(Panel(COLOR_PANEL_BALANCE)));
    EXPECT_TRUE(Visible(host, COLOR_HOST_TABS));
    EXPECT_FALSE(Visible(host, COLOR_HOST_AREA));
    EXPECT_EQ(SendDlgItemMessageW(host, COLOR_HOST_TABS, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageW(host, COLOR_HOST_OBJECT_LIST, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageW(matching, kTypeList, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(Text(matching, 1456), u"-9");
    EXPECT_EQ(Text(matching, 1457), u"+9");
    // The download tool is not installed: its button shows, disabled.
    EXPECT_TRUE(Visible(host, COLOR_HOST_DOWNLOAD_MANAGER));
    EXPECT_FALSE(Enabled(host, COLOR_HOST_DOWNLOAD_MANAGER));
    Picture(host, "colour_adjust_host");
    Click(host, IDCANCEL);
  });
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(shown, ColorDlg_ColorAdjustHostDlgProc);
  EXPECT_EQ(ColorDlg_HostWindow(Context()), nullptr) << "the slots are cleared";
}

TEST_F(ColorAdjustHostTest, the_sample_follows_brightness_and_contrast) {
  ASSERT_NE(Open(), nullptr);
  double dark = -1, plain = -1, light = -1, contrastPlain = -1;
  bool contrastBlackOrWhite = false;
  InHost([&](HWND host) {
    HWND p = Panel(COLOR_PANEL_MATCHING);
    // 0 is typed rather than assumed, so that the reference sample does not depend on the model's
    // default.
    Type(p, kBrightnessEdit, u"0");
    plain = SampleLightness(p, kBrightnessSample);
    contrastPlain = SampleLightness(p, kContrastSample);
    Picture(host, "colour_adjust_brightness_0");
    Type(p, kBrightnessEdit, u"-9");
    EXPECT_EQ(Mfp().MatchAll.nBrightness, -9);
    // The edit moves the slider here; a few lines on, dragging the slider fills the edit. Both
    // directions must end in the same stored field.
    EXPECT_EQ(SendDlgItemMessageW(p, kBrightnessSlider, TBM_GETPOS, 0, 0), -9);
    dark = SampleLightness(p, kBrightnessSample);
    Picture(host, "colour_adjust_brightness_minus_9");
    ASSERT_TRUE(Plat_UserTrack(GetDlgItem(p, kBrightnessSlider), 9));
    EXPECT_EQ(Mfp().MatchAll.nBrightness, 9);
    EXPECT_EQ(Text(p, kBrightnessEdit), u"9");
    light = SampleLightness(p, kBrightnessSample);
    Picture(host, "colour_adjust_brightness_plus_9");
    Type(p, kContrastEdit, u"9");
    EXPECT_EQ(Mfp().MatchAll.nContrast, 9);
    Picture(host, "colour_adjust_contrast_plus_9");
    // Full contrast leaves only black and white channels in the picture.
    HWND top = GetAncestor(p, GA_ROOT);
    HBITMAP shot = Plat_CaptureWindow(top);
    RECT r = {};
    GetClientRect(GetDlgItem(p, kContrastSample), &r);
    MapWindowPoints(GetDlgItem(p, kContrastSample), top, reinterpret_cast<POINT*>(&r), 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, shot);
    // Starts as true and is cleared by the first channel value in between.
    contrastBlackOrWhite = true;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int y = cy - 16; y < cy + 16; ++y)
      for (int x = cx - 16; x < cx + 16; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        // The channels are judged one by one, because the tone table works on each separately: a
        // pure red pixel passes as well as a black or a white one.
        for (BYTE v : {GetRValue(c), GetGValue(c), GetBValue(c)})
          if (v != 0 && v != 255) contrastBlackOrWhite = false;
      }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(shot);
    Click(host, IDOK);
  });
  std::printf("sample mean lightness: brightness -9 %.1f, 0 %.1f, +9 %.1f; contrast 0 %.1f\n", dark,
              plain, light, contrastPlain);
  // At full brightness a level moves by up to 100, but by less where it meets 0 or 255, so the
  // mean moves less than 100 too. The margin of 40 allows for that and still asks for a clearly
  // visible step.
  EXPECT_LT(dark + 40, plain);
  EXPECT_LT(plain + 40, light);
  EXPECT_TRUE(contrastBlackOrWhite);
  EXPECT_EQ(Mfp().MatchAll.nBrightness, 9) << "OK keeps the values";
  EXPECT_EQ(Mfp().MatchAll.nContrast, 9);
}

TEST_F(ColorAdjustHostTest, cancel_puts_back_the_settings_byte_for_byte) {
  ASSERT_NE(Open(), nullptr);
  // The controls write straight into the settings while the host is open. Cancel therefore has to
  // undo the mode, the object, the brightness and the type, and a copy of the whole record catches
  // whatever is left over.
  const OEMDEV before = Settings();
  InHost([&](HWND host) {
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(host, COLOR_HOST_PER_OBJECT)));
    EXPECT_EQ(Mfp().nMatchSettings, 1);
    EXPECT_TRUE(Enabled(host, COLOR_HOST_OBJECT_LIST));
    // Row 1 is the photo object. From here on the same panel controls read and write EachPhoto
    // instead of MatchAll, which must keep its value.
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(host, COLOR_HOST_OBJECT_LIST), 1));
    EXPECT_EQ(Mfp().nMatchType, 1);
    HWND p = Panel(COLOR_PANEL_MATCHING);
    Type(p, kBrightnessEdit, u"4");
    EXPECT_EQ(Mfp().EachPhoto.Match.nBrightness, 4) << "the photo object's field";
    EXPECT_EQ(Mfp().MatchAll.nBrightness, before.ColorAdjustMFP.MatchAll.nBrightness);
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(p, kTypeList), 2));
    EXPECT_EQ(Mfp().EachPhoto.Match.nType, 2);
    Click(host, IDCANCEL);
  });
  EXPECT_EQ(std::memcmp(&Settings(), &before, sizeof(OEMDEV)), 0);
}

TEST_F(ColorAdjustHostTest, edits_store_only_valid_numbers_and_guard_the_type_change) {
  ASSERT_NE(Open(), nullptr);
  // A known start, so that the refused change to type 1 further down can be told from a stored
  // one.
  Mfp().MatchAll.nType = 0;
  InHost([&](HWND host) {
    HWND p = Panel(COLOR_PANEL_MATCHING);
    Type(p, kBrightnessEdit, u"3");
    Type(p, kBrightnessEdit, u"-");
    EXPECT_EQ(Mfp().MatchAll.nBrightness, 3) << "a minus alone stores nothing";
    Type(p, kBrightnessEdit, u"-5");
    EXPECT_EQ(Mfp().MatchAll.nBrightness, -5);
    EXPECT_EQ(SendDlgItemMessageW(p, kBrightnessSlider, TBM_GETPOS, 0, 0), -5);
    // Pasted: the whole text at once.
    SetDlgItemTextW(p, kBrightnessEdit, u"12");
    // Typed key by key, the text would pass through 1, a valid number, and that would be stored on
    // the way.
    EXPECT_EQ(Mfp().MatchAll.nBrightness, -5) << "out of range";
    const int boxes = Plat_GetMessageBoxCount();
    // The type cannot change while the edit holds 12. The user gets one message, the focus goes to
    // the faulty edit, and the stored type stays 0.
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(p, kTypeList), 1));
    EXPECT_EQ(Plat_GetMessageBoxCount(), boxes + 1);
    EXPECT_EQ(Mfp().MatchAll.nType, 0) << "the old type stays";
    EXPECT_EQ(GetFocus(), GetDlgItem(p, kBrightnessEdit));
    // OK stays open while the edit is wrong.
    Click(host, IDOK);
    EXPECT_TRUE(IsWindow(host));
    Type(p, kBrightnessEdit, u"2");
    Click(host, IDOK);
  });
  EXPECT_EQ(Mfp().MatchAll.nBrightness, 2);
}

TEST_F(ColorAdjustHostTest, the_balance_tab_edits_the_inks_and_default_restores_them) {
  ASSERT_NE(Open(), nullptr);
  InHost([&](HWND host) {
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(host, COLOR_HOST_TABS), 1));
    HWND balance = Panel(COLOR_PANEL_BALANCE);
    ASSERT_NE(balance, nullptr);
    EXPECT_TRUE(IsWindowVisible(balance));
    EXPECT_FALSE(IsWindowVisible(Panel(COLOR_PANEL_MATCHING)));
    Type(balance, kCyanEdit, u"-7");
    EXPECT_EQ(Mfp().BalanceAll.nCyan, -7);
    Picture(host, "colour_adjust_balance");
    Click(balance, 1032);
    // Default takes its value from the model's default record, not from what the settings held
    // when the host opened.
    EXPECT_EQ(Mfp().BalanceAll.nCyan,
              Ui_GetDefaultDevMode(Context())->ColorAdjustMFP.BalanceAll.nCyan);
    const std::string shown =
        std::to_string(Ui_GetDefaultDevMode(Context())->ColorAdjustMFP.BalanceAll.nCyan);
    // The number consists of ASCII digits and perhaps a minus, so widening it character by
    // character gives the text the edit shows.
    EXPECT_EQ(Text(balance, kCyanEdit), std::u16string(shown.begin(), shown.end()));
    Click(host, IDOK);
  });
}

TEST_F(ColorAdjustHostTest, the_smoothing_row_follows_the_model_the_object_and_the_lock) {
  constexpr int kSmoothingList = 1752;
  config_->ColAdj_Smoothing = 0;
  // Per object with the text object chosen, set before the host opens so that it comes up in this
  // state.
  Mfp().nMatchSettings = 1;
  Mfp().nMatchType = 0;
  ASSERT_NE(Open(), nullptr);
  Cst_Item* items = Cst_GetItems();
  ASSERT_NE(items, nullptr);
  Cst_Item* smoothing = nullptr;
  // The rule items form an array closed by an end item, so the walk needs no count.
  for (Cst_Item* item = items; !Cst_ItemIsEnd(item); ++item)
    if (Cst_ItemFeatureIs(item, u"ColAdj_Smoothing")) smoothing = item;
  ASSERT_NE(smoothing, nullptr);
  InHost([&](HWND host) {
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(host, COLOR_HOST_TABS), 2));
    HWND gray = Panel(COLOR_PANEL_GRAY_COMP);
    ASSERT_NE(gray, nullptr);
    EXPECT_TRUE(IsWindowVisible(gray));
    EXPECT_FALSE(Visible(gray, kSmoothingList)) << "switched off, per object, text";
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(host, COLOR_HOST_ALL_OBJECTS)));
    EXPECT_TRUE(Visible(gray, kSmoothingList)) << "all objects";
    EXPECT_TRUE(Enabled(gray, kSmoothingList));
    Picture(host, "colour_adjust_others");
    // The model setting changes behind the open host; the click that follows makes the panel work
    // out its row again.
    config_->ColAdj_Smoothing = 1;
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(host, COLOR_HOST_PER_OBJECT)));
    EXPECT_TRUE(Visible(gray, kSmoothingList));
    EXPECT_FALSE(Enabled(gray, kSmoothingList)) << "the text object has no smoothing";
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(host, COLOR_HOST_OBJECT_LIST), 1));
    EXPECT_TRUE(Enabled(gray, kSmoothingList)) << "photo";
    // The lock is set straight on the shared item, and the next click lets the panel see it. It is
    // taken off again below, because the item is not this test's own.
    smoothing->Locked = 1;
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(host, COLOR_HOST_ALL_OBJECTS)));
    EXPECT_TRUE(Visible(gray, kSmoothingList));
    EXPECT_FALSE(Enabled(gray, kSmoothingList)) << "locked by the rules";
    smoothing->Locked = 0;
    Click(host, IDCANCEL);
  });
}

TEST_F(ColorAdjustHostTest, a_plugin_sheet_edits_the_figure_object_in_its_own_panel) {
  // A LayoutWord of 1 gives the sheet the plug-in layout. It is set before the sheet opens and put
  // back to 0 at the end.
  sheet_->LayoutWord = 1;
  config_->Dlg_ColorAdjust = 1;
  config_->Dlg_ColorAdjust_Type = 1;
  Mfp().EachEtc.nMatchBalance = 1;
  ASSERT_NE(Open(), nullptr);
  InHost([&](HWND host) {
    EXPECT_FALSE(Visible(Panel(COLOR_PANEL_MATCHING), kBrightnessSlider))
        << "only the type list in a plug-in host's sheet";
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(host, COLOR_HOST_PER_OBJECT)));
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(host, COLOR_HOST_OBJECT_LIST), 2));
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(host, COLOR_HOST_TABS), 1));
    HWND figure = Panel(COLOR_PANEL_FIGURE);
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(IsWindowVisible(figure));
    EXPECT_EQ(SendDlgItemMessageW(figure, 1887, CB_GETCOUNT, 0, 0), 3);
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(figure, 1887), 2));
    // Row 2 of the list is stored as 3, so the stored number is not the row index.
    EXPECT_EQ(Mfp().EachEtc.nMatchBalance, 3) << "same as photo";
    Picture(host, "colour_adjust_figure");
    Click(host, IDOK);
  });
  EXPECT_EQ(Mfp().EachEtc.nMatchBalance, 3);
  EXPECT_EQ(Mfp().nMatchType, 2);
  sheet_->LayoutWord = 0;
}

TEST_F(ColorAdjustHostTest, the_layout_picks_the_panel_of_the_tab) {
  ASSERT_NE(Open(), nullptr);
  struct Case {
    bool plugin;
    int32_t icc, type;
    BYTE mode, object;
    int tab, panel;
  };
  // The order is plug-in layout, ICC profile setting, dialog type, mode, object, tab and expected
  // panel. On tab 1 of a plug-in sheet with profile 1 and type 1, object 2 gives the figure panel
  // in mode 1 but the ICC panel in mode 0, so the object counts only per object. Tab 5 shows an
  // unknown tab falling back to matching.
  const Case cases[] = {
      {false, 1, 1, 0, 0, 1, COLOR_PANEL_BALANCE},  {false, 0, 1, 0, 0, 2, COLOR_PANEL_GRAY_COMP},
      {false, 1, 1, 0, 0, 5, COLOR_PANEL_MATCHING}, {true, 0, 1, 0, 0, 1, COLOR_PANEL_GRAY_COMP},
      {true, 0, 1, 0, 0, 0, COLOR_PANEL_MATCHING},  {true, 1, 2, 0, 0, 1, COLOR_PANEL_ICC},
      {true, 1, 2, 1, 2, 2, COLOR_PANEL_GRAY_COMP}, {true, 1, 1, 1, 2, 1, COLOR_PANEL_FIGURE},
      {true, 1, 1, 1, 2, 0, COLOR_PANEL_ICC},       {true, 1, 1, 0, 2, 1, COLOR_PANEL_ICC},
      {true, 1, 1, 0, 0, 2, COLOR_PANEL_GRAY_COMP},
  };
  // Each round writes all the inputs of the choice, so no case leans on the one before it.
  for (const Case& c : cases) {
    sheet_->LayoutWord = c.plugin ? 1 : 0;
    config_->ColorAdjustIccProf = c.icc;
    config_->Dlg_ColorAdjust = 1;
    config_->Dlg_ColorAdjust_Type = c.type;
    Mfp().nMatchSettings = c.mode;
    Mfp().nMatchType = c.object;
    EXPECT_EQ(ColorDlg_ChoosePanel(Context(), c.tab), c.panel)
        << c.plugin << c.icc << c.type << int(c.mode) << int(c.object) << c.tab;
  }
  // Without tabs: per-object figure on a model without ICC and TYPE2.
  config_->ColorAdjustIccProf = 0;
  // The last case above was a plug-in one, so LayoutWord is still 1 for the checks that follow.
  config_->Dlg_ColorAdjust_Type = 1;
  Mfp().nMatchSettings = 1;
  Mfp().nMatchType = 2;
  EXPECT_FALSE(ColorDlg_IsTabbedLayout(Context()));
  ColorAdjustTarget target;
  EXPECT_FALSE(ColorDlg_GetAdjustTarget(&Settings(), &target)) << "figure without TYPE2";
  Mfp().nMatchType = 1;
  EXPECT_TRUE(ColorDlg_IsTabbedLayout(Context()));
  EXPECT_TRUE(ColorDlg_GetAdjustTarget(&Settings(), &target));
  // The target points into the settings themselves, so writing through it changes the photo
  // object's values directly.
  EXPECT_EQ(target.Match, &Mfp().EachPhoto.Match);
  // Only modes 0 and 1 are used elsewhere here; for 2 there is no target at all.
  Mfp().nMatchSettings = 2;
  EXPECT_FALSE(ColorDlg_GetAdjustTarget(&Settings(), &target));
  sheet_->LayoutWord = 0;
}

// ---- the ICC profile panel ----

// A printer-resident profile record.
OemDev_ColorProfile Resident(const char16_t* download, const char16_t* name, LONG where) {
  // The zeroed record supplies the terminators, which the loops do not copy, and makes the whole
  // record comparable with memcmp. The names must be shorter than their arrays.
  OemDev_ColorProfile p = {};
  for (int i = 0; download[i]; ++i) p.szDownloadName[i] = download[i];
  for (int i = 0; name[i]; ++i) p.szProfileName[i] = name[i];
  p.dwSrcType = where;
  return p;
}

std::u16string Name(const OemDev_ColorProfile& p) {
  return std::u16string(p.szProfileName);
}

class IccPanelTest : public ColorAdjustHostTest {
 protected:
  void SetUp() override {
    ColorAdjustHostTest::SetUp();
    // Replaces the dialog type 4 that the base class has just set, so it has to come after the
    // base SetUp.
    config_->Dlg_ColorAdjust = 1;
    config_->Dlg_ColorAdjust_Type = 2;
    // One record with a profile name, one without and one with a location code that has no text,
    // for the three forms an entry in the list can take.
    residents_ = {Resident(u"DL-A", u"Office Proof", 1), Resident(u"DL-B", u"", 1),
                  Resident(u"DL-C", u"Unknown", 77)};
  }
  void TearDown() override {
    if (Ui_PageState* state = Ui_GetPageState(Context())) {
      // The page state was pointed at memory that residents_ owns. The pointer is taken out before
      // the base class takes the sheet down, so nothing there can use that memory or treat it as
      // its own.
      state->pRgbSourceProfiles = nullptr;
      state->nRgbSourceProfiles = 0;
    }
    sheet_->LayoutWord = 0;
    ColorAdjustHostTest::TearDown();
  }
  // The count is separate from the three records, so a test can offer fewer than exist; it must
  // not be more than 3.
  void GiveResidents(DWORD count) {
    Ui_PageState* state = Ui_GetPageState(Context());
    ASSERT_NE(state, nullptr);
    state->pRgbSourceProfiles = residents_.data();
    state->nRgbSourceProfiles = count;
  }
  // Opens the host on the ICC tab of a plug-in host's sheet (the native
  // sheet's tabs show the other panels); act runs with the panel and
  // closes the host.
  void InIccTab(const std::function<void(HWND host, HWND panel)>& act) {
    sheet_->LayoutWord = 1;
    InHost([&](HWND host) {
      ASSERT_TRUE(Plat_UserSelect(GetDlgItem(host, COLOR_HOST_TABS), 1));
      HWND panel = Panel(COLOR_PANEL_ICC);
      ASSERT_NE(panel, nullptr);
      EXPECT_TRUE(IsWindowVisible(panel));
      act(host, panel);
    });
  }
  static std::u16string Item(HWND panel, int list, int index) {
    // CB_GETLBTEXT takes no buffer length, so the buffer has to hold the longest entry. It starts
    // zeroed, and an index without an entry gives an empty text.
    WCHAR text[COLOR_PROFILE_TEXT_CHARS] = {};
    SendDlgItemMessageW(panel, list, CB_GETLBTEXT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text));
    return text;
  }
  static int Selected(HWND panel, int list) {
    return static_cast<int>(SendDlgItemMessageW(panel, list, CB_GETCURSEL, 0, 0));
  }
  static int Count(HWND panel, int list) {
    return static_cast<int>(SendDlgItemMessageW(panel, list, CB_GETCOUNT, 0, 0));
  }
  std::vector<OemDev_ColorProfile> residents_;
};

TEST_F(IccPanelTest, the_native_sheet_lists_the_built_in_profiles_without_slots) {
  Mfp().nMatchSettings = 1;
  Mfp().nMatchType = 1;
  // Selector 129 stands in row 2 of the list, and the next test finds 128 in row 3, so a selector
  // must be looked up and never used as a row.
  Settings().nImageRGBColor = 129;
  GiveResidents(2);  // a native sheet does not list them
  ASSERT_NE(Open(), nullptr);
  InHost([&](HWND host) {
    // The panel exists although its tab is not shown, so its lists can be counted and read through
    // messages.
    HWND panel = Panel(COLOR_PANEL_ICC);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(host, COLOR_HOST_TABS), 1));
    EXPECT_FALSE(IsWindowVisible(panel)) << "the native sheet's tabs show the other panels";
    EXPECT_EQ(Count(panel, 2268), 6);
    EXPECT_EQ(Count(panel, 2270), 1);
    EXPECT_EQ(Count(panel, 2273), 6);
    EXPECT_EQ(Count(panel, 2276), 3);
    EXPECT_EQ(Item(panel, 2268, 0), u"Device RGB");
    EXPECT_EQ(Item(panel, 2273, 3), u"Commercial press");
    // Selectors are not ordered like the rows.
    EXPECT_EQ(Selected(panel, 2268), 2);
    EXPECT_EQ(Item(panel, 2268, 2), u"Apple RGB");
    Click(host, IDCANCEL);
  });
}

TEST_F(IccPanelTest, a_choice_stores_the_selector_and_names_the_profile) {
  Mfp().nMatchSettings = 1;
  Mfp().nMatchType = 1;
  Settings().nImageRGBColor = 129;
  ASSERT_NE(Open(), nullptr);
  InIccTab([&](HWND host, HWND panel) {
    EXPECT_EQ(Selected(panel, 2268), 2);
    EXPECT_TRUE(Enabled(panel, 2268));
    EXPECT_TRUE(Enabled(panel, 1032));
    Picture(host, "colour_adjust_icc");
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(panel, 2268), 3));
    EXPECT_EQ(Settings().nImageRGBColor, 128);
    EXPECT_EQ(Name(Settings().ImageRGBSc), u"Adobe RGB (1998)");
    EXPECT_EQ(Settings().nCharRGBColor, 0) << "only the photo object's";
    // The test does not rely on the default of this box; it only asks that a click turns it round.
    const BYTE paper = Settings().bMatchPaperColor;
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(panel, 2274)));
    EXPECT_EQ(Settings().bMatchPaperColor, paper ? 0 : 1);
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(panel, 2276), 2));
    EXPECT_EQ(Settings().nSimCMYKGray, 2);
    Click(host, IDOK);
  });
  EXPECT_EQ(Settings().nImageRGBColor, 128);
  EXPECT_EQ(Settings().nSimCMYKGray, 2);
}

TEST_F(IccPanelTest, all_objects_mode_shows_the_first_entries_disabled) {
  Mfp().nMatchSettings = 0;
  // A selector other than the first, so that row 0 in the list proves that the panel does not show
  // the text object's choice in this mode.
  Settings().nCharRGBColor = 1;
  ASSERT_NE(Open(), nullptr);
  // Copied after the sheet is open, so only what the host and its panel do is compared.
  const OEMDEV before = Settings();
  InIccTab([&](HWND, HWND panel) {
    for (int list : {2268, 2270, 2273, 2276}) {
      EXPECT_EQ(Selected(panel, list), 0) << list;
      EXPECT_FALSE(Enabled(panel, list)) << list;
    }
    EXPECT_FALSE(Enabled(panel, 2274));
    EXPECT_FALSE(Enabled(panel, 1032));
    EXPECT_EQ(std::memcmp(&Settings(), &before, sizeof(OEMDEV)), 0) << "nothing read";
    Click(GetParent(panel), IDCANCEL);
  });
  // Back in per-object mode the controls are usable again.
  sheet_->LayoutWord = 1;
  InHost([&](HWND host) {
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(host, COLOR_HOST_PER_OBJECT)));
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(host, COLOR_HOST_TABS), 1));
    HWND panel = Panel(COLOR_PANEL_ICC);
    EXPECT_TRUE(Enabled(panel, 2268));
    EXPECT_TRUE(Enabled(panel, 2274));
    EXPECT_TRUE(Enabled(panel, 1032));
    // Selector 1 was set at the start and has outlived the first visit, in which the list stood on
    // row 0.
    EXPECT_EQ(Selected(panel, 2268), 1) << "the text object's sRGB";
    Click(host, IDCANCEL);
  });
}

TEST_F(IccPanelTest, a_plugin_sheet_lists_the_printer_resident_profiles) {
  sheet_->LayoutWord = 1;
  Mfp().nMatchSettings = 1;
  Mfp().nMatchType = 2;
  // Selectors from 256 on count the resident profiles, so 257 is residents_[1]. It follows the six
  // built-in rows and stands in row 6 + 1 = 7.
  Settings().nGraphicsRGBColor = 257;
  GiveResidents(3);
  ASSERT_NE(Open(), nullptr);
  InIccTab([&](HWND host, HWND panel) {
    EXPECT_EQ(Count(panel, 2268), 9);
    EXPECT_EQ(Count(panel, 2270), 1) << "no resident destination profiles";
    EXPECT_EQ(Selected(panel, 2268), 7);
    EXPECT_EQ(Item(panel, 2268, 6), u"DL-A (Office Proof) Printer");
    EXPECT_EQ(Item(panel, 2268, 7), u"DL-B Printer");
    // The location comes last in the entry. Code 77 has no text, so the entry ends with the space
    // before it.
    EXPECT_EQ(Item(panel, 2268, 8), u"DL-C (Unknown) ") << "a location the model does not name";
    Picture(host, "colour_adjust_icc_resident");
    // A resident choice copies the record into the block.
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(panel, 2268), 6));
    EXPECT_EQ(Settings().nGraphicsRGBColor, 256);
    EXPECT_EQ(std::memcmp(&Settings().GraphRGBSc, &residents_[0], sizeof(OemDev_ColorProfile)), 0);
    Click(host, IDCANCEL);
  });
}

TEST_F(IccPanelTest, a_profile_no_longer_cached_gives_way_to_the_first_entry) {
  sheet_->LayoutWord = 1;
  Mfp().nMatchSettings = 1;
  Mfp().nMatchType = 0;
  Settings().nCharRGBColor = 258;  // a third resident profile, gone
  // The block still describes the lost profile, so the checks can tell whether it is rebuilt or
  // merely left alone.
  Settings().CharRGBSc = residents_[2];
  GiveResidents(2);
  ASSERT_NE(Open(), nullptr);
  InIccTab([&](HWND, HWND panel) {
    // 258 would be the third resident profile, but only two are listed. Showing the tab is enough
    // to fall back: row 0 is selected, selector 0 is stored and the old names are replaced before
    // the user chooses anything.
    EXPECT_EQ(Selected(panel, 2268), 0);
    EXPECT_EQ(Settings().nCharRGBColor, 0);
    EXPECT_EQ(Name(Settings().CharRGBSc), u"Device RGB");
    EXPECT_EQ(Settings().CharRGBSc.szDownloadName[0], 0);
    Click(GetParent(panel), IDCANCEL);
  });
}

TEST_F(IccPanelTest, storing_a_selector_rebuilds_its_block) {
  ASSERT_NE(Open(), nullptr);
  GiveResidents(2);
  struct Case {
    int32_t selector;
    const char16_t* name;  // null: the resident record
    int resident;
  };
  // Selectors 1 and 141 are built in, 256 and 257 name resident records, 258 lies just past the
  // two given, and 7 belongs to no row.
  const Case cases[] = {
      {1, u"sRGB", -1},  {141, u"Blue adjustment", -1},
      {256, nullptr, 0}, {257, nullptr, 1},
      {258, u"", -1},    {7, u"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    // The block is filled with a foreign record before each call, so a name or location left
    // behind would show.
    Settings().ImageRGBSc = residents_[2];
    // The last argument picks the object: 1 writes the photo object's fields, and the 2 used below
    // writes the graphics object's.
    ColorDlg_StoreRgbSourceProfile(c.selector, Context(), 1);
    // The selector is stored even when nothing is found for it, as with 258 and 7; the block is
    // then left without a name.
    EXPECT_EQ(Settings().nImageRGBColor, c.selector);
    if (c.name) {
      EXPECT_EQ(Name(Settings().ImageRGBSc), c.name);
      EXPECT_EQ(Settings().ImageRGBSc.dwSrcType, 0) << "the rest cleared";
    } else {
      EXPECT_EQ(
          std::memcmp(&Settings().ImageRGBSc, &residents_[c.resident], sizeof(OemDev_ColorProfile)),
          0);
    }
  }
  // Destination and simulation switch at 128; a download slot's row has no name.
  ColorDlg_StoreDestinationProfile(0, Context(), 2);
  EXPECT_EQ(Name(Settings().GraphDestSc), u"Auto");
  ColorDlg_StoreDestinationProfile(129, Context(), 2);
  EXPECT_EQ(Name(Settings().GraphDestSc), u"");
  // The simulation profile takes no object argument, as there is one for all objects.
  ColorDlg_StoreSimulationProfile(1, Context());
  EXPECT_EQ(Settings().nSimProfileMode, 1);
  EXPECT_EQ(Name(Settings().SimProfile), u"SWOP");
}

TEST_F(IccPanelTest, default_takes_the_selected_object_profiles_from_the_default_record) {
  Mfp().nMatchSettings = 1;
  Mfp().nMatchType = 1;
  ASSERT_NE(Open(), nullptr);
  OEMDEV* defaults = Ui_GetDefaultDevMode(Context());
  ASSERT_NE(defaults, nullptr);
  Settings().nImageRGBColor = 131;
  // One step on from the default, wrapped at 3, always differs from it and stays within the three
  // rows 0 to 2, so Default has something to change.
  Settings().nSimCMYKGray = (defaults->nSimCMYKGray + 1) % 3;
  InIccTab([&](HWND host, HWND panel) {
    Click(panel, 1032);
    EXPECT_EQ(Settings().nImageRGBColor, defaults->nImageRGBColor);
    EXPECT_EQ(Settings().nSimCMYKGray, defaults->nSimCMYKGray);
    Click(host, IDOK);
  });
  EXPECT_EQ(Settings().nImageRGBColor, defaults->nImageRGBColor);
}

}  // namespace colour_adjust_host_test
}  // namespace pages_test
