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
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/colour_adjust/colour_adjust.h"
#include "uiproc/popups/colour_adjust/colour_sample.h"

namespace pages_test {
namespace colour_adjust_host_test {

constexpr int kBrightnessEdit = 1453, kBrightnessSlider = 1733, kBrightnessSample = 2024;
constexpr int kContrastEdit = 1459, kContrastSample = 2025;
constexpr int kChromaSample = 2026;
constexpr int kTypeList = 1744;
constexpr int kCyanEdit = 1756;

// ---- DIBs in memory ----

// An 8-bit DIB of width x height whose pixels use the colours in turn.
std::vector<BYTE> Dib8(int width, int height, const std::vector<RGBQUAD>& colours) {
  const int stride = (width + 3) & ~3;
  std::vector<BYTE> dib(40 + colours.size() * 4 + static_cast<size_t>(stride) * height);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  h->biSize = 40;
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = 8;
  h->biClrUsed = static_cast<DWORD>(colours.size());
  std::memcpy(dib.data() + 40, colours.data(), colours.size() * 4);
  BYTE* bits = dib.data() + 40 + colours.size() * 4;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bits[y * stride + x] = static_cast<BYTE>((y * width + x) % colours.size());
  return dib;
}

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
      p[0] = colour.rgbBlue, p[1] = colour.rgbGreen, p[2] = colour.rgbRed;
    }
  return dib;
}

BITMAPINFOHEADER* Header(std::vector<BYTE>& dib) {
  return reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
}
RGBQUAD* Table(std::vector<BYTE>& dib) {
  return reinterpret_cast<RGBQUAD*>(dib.data() + 40);
}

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
  if (!shot) return -1;
  RECT r = {};
  GetClientRect(GetDlgItem(panel, sample), &r);
  MapWindowPoints(GetDlgItem(panel, sample), top, reinterpret_cast<POINT*>(&r), 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, shot);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  double sum = 0;
  int n = 0;
  for (int y = cy - 20; y < cy + 20; ++y)
    for (int x = cx - 20; x < cx + 20; ++x, ++n) sum += Lightness(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(shot);
  return n ? sum / n : -1;
}

// ---- the sample routines ----

TEST(ColorSample, slider_values_become_percent_of_nine) {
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
  ASSERT_EQ(ColorDlg_Lightness(100, 80, 54), 77);
  // Identity for nothing to do; brightness adds levels up to 255.
  const auto identity = Tone(0, 0, Header(uniform));
  const auto brighter = Tone(0, 100, Header(uniform));
  const auto darker = Tone(0, -100, Header(uniform));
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
    EXPECT_EQ(step[i], i < 77 ? 0 : 255) << i;
    EXPECT_EQ(flat[i], 77) << i;
  }
  // Half contrast stretches the range 39..166 around the pivot over 0..255.
  const auto half = Tone(50, 0, Header(uniform));
  EXPECT_EQ(half[39], 0);
  EXPECT_EQ(half[166], 255);
  EXPECT_EQ(half[0], 0);
  // A null picture pivots on 128.
  EXPECT_EQ(Tone(-100, 0, nullptr)[0], 128);
}

TEST(ColorSample, the_tone_table_changes_the_colour_table_or_the_pixels) {
  auto eight = Dib8(4, 4, {{10, 20, 30, 0}, {200, 210, 220, 0}});
  const auto bright = Tone(0, 100, Header(eight));
  const std::vector<BYTE> pixels(eight.begin() + 48, eight.end());
  EXPECT_EQ(ColorDlg_ApplyToneTable(bright.data(), Header(eight)), 1);
  EXPECT_EQ(Table(eight)[0].rgbRed, 130);
  EXPECT_EQ(Table(eight)[1].rgbBlue, 255);
  EXPECT_EQ(std::vector<BYTE>(eight.begin() + 48, eight.end()), pixels) << "indexes stay";
  auto deep = Dib24(3, 2, {40, 50, 60, 0});
  EXPECT_EQ(ColorDlg_ApplyToneTable(bright.data(), Header(deep)), 1);
  EXPECT_EQ(deep[40], 140);
  EXPECT_EQ(deep[42], 160);
  auto mono = Dib8(4, 4, {{0, 0, 0, 0}});
  Header(mono)->biBitCount = 4;
  EXPECT_EQ(ColorDlg_ApplyToneTable(bright.data(), Header(mono)), 0);
  EXPECT_EQ(ColorDlg_LightnessHistogram(nullptr, nullptr), 0);
}

TEST(ColorSample, chroma_goes_through_hls_and_clamps_the_saturation) {
  ASSERT_TRUE(ColorDlg_HasHlsConversion());
  const std::vector<RGBQUAD> colours = {{40, 40, 200, 0}, {30, 160, 40, 0}, {200, 80, 40, 0}};
  auto dull = Dib8(3, 1, colours);
  auto vivid = Dib8(3, 1, colours);
  ColorDlg_SaturateColorTable(Header(dull), -100);
  ColorDlg_SaturateColorTable(Header(vivid), 100);
  for (int i = 0; i < 3; ++i) {
    WORD h0, l0, s0, h1, l1, s1, h2, l2, s2;
    const RGBQUAD& c = colours[i];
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
  const std::vector<RGBQUAD> colours = {{40, 40, 200, 7}, {30, 160, 40, 7}, {255, 0, 255, 7}};
  for (const bool hideModule : {true, false}) {
    SCOPED_TRACE(hideModule ? "no library" : "no HLS entry");
    if (hideModule)
      Plat_HideModule(u"shlwapi.dll", TRUE);
    else
      Plat_HideExport(u"shlwapi.dll", "ColorHLSToRGB", TRUE);
    EXPECT_FALSE(ColorDlg_HasHlsConversion());
    COLORREF rgb = 0;
    EXPECT_FALSE(ColorDlg_HlsToRgb(0, 120, 0, &rgb));
    auto dib = Dib8(3, 1, colours);
    ColorDlg_SaturateColorTable(Header(dib), -100);
    // Saturation 0 of HSV: every channel at the value, the fourth byte 0.
    EXPECT_EQ(Table(dib)[0].rgbRed, 200);
    EXPECT_EQ(Table(dib)[0].rgbBlue, 200);
    EXPECT_EQ(Table(dib)[0].rgbGreen, 200);
    EXPECT_EQ(Table(dib)[2].rgbGreen, 255);
    EXPECT_EQ(Table(dib)[1].rgbReserved, 0);
    Plat_ClearHidden();
  }
  EXPECT_TRUE(ColorDlg_HasHlsConversion());
  WORD h = 0, l = 0;
  EXPECT_FALSE(ColorDlg_RgbToHls(0, &h, &l, nullptr)) << "an out pointer missing";
}

TEST(ColorSample, the_own_conversion_round_trips_and_scales) {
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
    EXPECT_NEAR(back[i].rgbRed, colours[i].rgbRed, 1) << i;
    EXPECT_NEAR(back[i].rgbGreen, colours[i].rgbGreen, 1) << i;
    EXPECT_NEAR(back[i].rgbBlue, colours[i].rgbBlue, 1) << i;
  }
  ColorDlg_ScaleSaturation(sat, scaled, 50, n);
  EXPECT_DOUBLE_EQ(scaled[6], 127.5);
  ColorDlg_ScaleSaturation(sat, scaled, -50, n);
  EXPECT_DOUBLE_EQ(scaled[0], 127.5);
}

// ---- the host in the sheet ----

class ColorAdjustHostTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    // The list texts and labels as the library loads them at start-up
    // (the lists are put back after the test).
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    for (const char* name :
         {"ColAdj_EachObject", "ColAdj_ColorMatchType", "ColAdj_PureBlack", "ColAdj_Screen",
          "ColAdj_Smoothing", "ColAdj_MatchBalance", "ColAdj_ScreenSmooth"}) {
      const Cfg_BuiltinList* list = Cfg_FindBuiltinList(name);
      ASSERT_NE(list, nullptr) << name;
      saved_.emplace_back(
          list, std::vector<BYTE>(list->Rows, list->Rows + list->RowSize * list->Capacity));
      Kpd_RelabelOptionRows(file, name, list->Rows, list->RowSize);
    }
    Kpd_CloseFile(file);
    LoadModelTexts({"Property_0"});
    config_->ColorAdjustIccProf = 1;
    config_->ColAdj_MngProf = 1;
    config_->ColAdj_DLMgr = 1;
  }
  void TearDown() override {
    for (auto& [list, rows] : saved_) std::memcpy(list->Rows, rows.data(), rows.size());
    ModelPageTest::TearDown();
  }
  HWND Open() { return OpenInFront(205, Prc_DocQualityMonoProc); }
  const void* Context() { return sheet_.context(); }
  HWND Panel(int id) { return ColorDlg_PanelWindow(Context(), id); }
  OemDev_ColorAdjustMFP& Mfp() { return Settings().ColorAdjustMFP; }

  // Opens the host over the Quality page through its launcher; act runs
  // inside it.
  std::vector<HWND> InHost(const std::function<void(HWND)>& act) {
    return RunPopupOn(
        [this] {
          UiKit_OpenColorAdjustHost(page, reinterpret_cast<LPARAM>(Context()));
          return TRUE;
        },
        act);
  }
  std::vector<std::pair<const Cfg_BuiltinList*, std::vector<BYTE>>> saved_;
  static void Click(HWND dialog, int id) { Plat_UserClick(GetDlgItem(dialog, id)); }
  static void Type(HWND panel, int edit, const char16_t* text) {
    ASSERT_GE(Plat_UserType(GetDlgItem(panel, edit), text), 0);
  }
};

TEST_F(ColorAdjustHostTest, the_quality_button_opens_the_host_with_the_matching_panel) {
  ASSERT_NE(Open(), nullptr);
  DLGPROC shown = nullptr;
  const auto popups = InHost([&](HWND host) {
    shown = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(host, DWLP_DLGPROC));
    HWND matching = Panel(COLOR_PANEL_MATCHING);
    ASSERT_NE(matching, nullptr);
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
    Type(p, kBrightnessEdit, u"0");
    plain = SampleLightness(p, kBrightnessSample);
    contrastPlain = SampleLightness(p, kContrastSample);
    Picture(host, "colour_adjust_brightness_0");
    Type(p, kBrightnessEdit, u"-9");
    EXPECT_EQ(Mfp().MatchAll.nBrightness, -9);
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
    contrastBlackOrWhite = true;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int y = cy - 16; y < cy + 16; ++y)
      for (int x = cx - 16; x < cx + 16; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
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
  EXPECT_LT(dark + 40, plain);
  EXPECT_LT(plain + 40, light);
  EXPECT_TRUE(contrastBlackOrWhite);
  EXPECT_EQ(Mfp().MatchAll.nBrightness, 9) << "OK keeps the values";
  EXPECT_EQ(Mfp().MatchAll.nContrast, 9);
}

TEST_F(ColorAdjustHostTest, cancel_puts_back_the_settings_byte_for_byte) {
  ASSERT_NE(Open(), nullptr);
  const OEMDEV before = Settings();
  InHost([&](HWND host) {
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(host, COLOR_HOST_PER_OBJECT)));
    EXPECT_EQ(Mfp().nMatchSettings, 1);
    EXPECT_TRUE(Enabled(host, COLOR_HOST_OBJECT_LIST));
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
    EXPECT_EQ(Mfp().MatchAll.nBrightness, -5) << "out of range";
    const int boxes = Plat_GetMessageBoxCount();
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
    EXPECT_EQ(Mfp().BalanceAll.nCyan,
              Ui_GetDefaultDevMode(Context())->ColorAdjustMFP.BalanceAll.nCyan);
    const std::string shown =
        std::to_string(Ui_GetDefaultDevMode(Context())->ColorAdjustMFP.BalanceAll.nCyan);
    EXPECT_EQ(Text(balance, kCyanEdit), std::u16string(shown.begin(), shown.end()));
    Click(host, IDOK);
  });
}

TEST_F(ColorAdjustHostTest, a_plugin_sheet_edits_the_figure_object_in_its_own_panel) {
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
  const Case cases[] = {
      {false, 1, 1, 0, 0, 1, COLOR_PANEL_BALANCE},  {false, 0, 1, 0, 0, 2, COLOR_PANEL_GRAY_COMP},
      {false, 1, 1, 0, 0, 5, COLOR_PANEL_MATCHING}, {true, 0, 1, 0, 0, 1, COLOR_PANEL_GRAY_COMP},
      {true, 0, 1, 0, 0, 0, COLOR_PANEL_MATCHING},  {true, 1, 2, 0, 0, 1, COLOR_PANEL_ICC},
      {true, 1, 2, 1, 2, 2, COLOR_PANEL_GRAY_COMP}, {true, 1, 1, 1, 2, 1, COLOR_PANEL_FIGURE},
      {true, 1, 1, 1, 2, 0, COLOR_PANEL_ICC},       {true, 1, 1, 0, 2, 1, COLOR_PANEL_ICC},
      {true, 1, 1, 0, 0, 2, COLOR_PANEL_GRAY_COMP},
  };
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
  config_->Dlg_ColorAdjust_Type = 1;
  Mfp().nMatchSettings = 1;
  Mfp().nMatchType = 2;
  EXPECT_FALSE(ColorDlg_IsTabbedLayout(Context()));
  ColorAdjustTarget target;
  EXPECT_FALSE(ColorDlg_GetAdjustTarget(&Settings(), &target)) << "figure without TYPE2";
  Mfp().nMatchType = 1;
  EXPECT_TRUE(ColorDlg_IsTabbedLayout(Context()));
  EXPECT_TRUE(ColorDlg_GetAdjustTarget(&Settings(), &target));
  EXPECT_EQ(target.Match, &Mfp().EachPhoto.Match);
  Mfp().nMatchSettings = 2;
  EXPECT_FALSE(ColorDlg_GetAdjustTarget(&Settings(), &target));
  sheet_->LayoutWord = 0;
}

}  // namespace colour_adjust_host_test
}  // namespace pages_test
