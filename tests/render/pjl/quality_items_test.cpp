// Header items of colour and quality: the colour mode, the colour preset
// and the custom colour settings of each kind of object, the basic quality
// groups and the colour adjustment groups.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/devinfo_sections.h"
#include "render/device/render_config.h"
#include "render/pjl/job_header.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

// Fixture that lends the device a table of colour presets for one test. A test builds the table in
// its own body and passes it to SetPresets before it writes any item; TearDown takes it back.
class QualityItemsTest : public PjlTest {
 protected:
  void TearDown() override {
    // The preset tables are locals of a test body and are gone once TearDown runs, so the slot is
    // emptied before the base class tears the device down. Otherwise it would keep a dangling
    // pointer.
    Rdr_SetSlot(pdev_->pColorCommands, Rdr_LiveOf(pdev_)->pColorCommands,
                static_cast<Rdr_ColorSettingCommand*>(nullptr));
    PjlTest::TearDown();
  }
  // Stores only a pointer, with no length, so the table needs an empty last entry and has to stay
  // alive while items are written.
  void SetPresets(Rdr_ColorSettingCommand* commands) {
    Rdr_SetSlot(pdev_->pColorCommands, Rdr_LiveOf(pdev_)->pColorCommands, commands);
  }
};

// Each case changes the settings or the device configuration through its lambda and then names the
// exact text expected for the group. An empty string means that the group writes no row at all,
// which differs from writing an OFF row.
TEST_F(QualityItemsTest, colour_mode_and_basic_quality) {
  // This group has no word for two colours, so mode 2 counts as full colour here, while the MFP
  // group below writes 2Color for the same value. An unknown mode ends as GrayScale in both.
  CheckItem("SelectColor", {"FullColor", "GrayScale"},
            {
                {"two colours", [](OEMDEV& s, auto&) { s.nColorMode = 2; }, "FullColor\n"},
                {"grey", [](OEMDEV& s, auto&) { s.nColorMode = 1; }, "GrayScale\n"},
                {"unknown", [](OEMDEV& s, auto&) { s.nColorMode = 5; }, "GrayScale\n"},
            });
  CheckItem("SelectColorMFP", {"FullColor", "GrayScale", "2Color", "ForcedFullColor"},
            {
                {"auto", [](OEMDEV& s, auto&) { s.nColorMode = 4; }, "FullColor\n"},
                {"two colours", [](OEMDEV& s, auto&) { s.nColorMode = 2; }, "2Color\n"},
                {"forced", [](OEMDEV& s, auto&) { s.nColorMode = 3; }, "ForcedFullColor\n"},
                {"unknown", [](OEMDEV& s, auto&) { s.nColorMode = 9; }, "GrayScale\n"},
            });
  // The colour pair counts only in colour mode 2. There index 1 gives BlackGreen, and an index
  // outside the list, such as 9, falls back to BlackRed instead of leaving the group empty.
  std::vector<std::string> twoColors = {"BlackRed", "BlackGreen", "BlackCyan", "BlackYellow"};
  CheckItem("TwoColors", twoColors,
            {
                {"full colour",
                 [](OEMDEV& s, auto&) {
                   s.nColorMode = 0;
                   // A valid pair is set on purpose: it shows that the colour mode alone silences
                   // the group.
                   s.nSelectTwoColors = 1;
                 },
                 ""},
                {"green",
                 [](OEMDEV& s, auto&) {
                   s.nColorMode = 2;
                   s.nSelectTwoColors = 1;
                 },
                 "BlackGreen\n"},
                {"unknown is red",
                 [](OEMDEV& s, auto&) {
                   s.nColorMode = 2;
                   s.nSelectTwoColors = 9;
                 },
                 "BlackRed\n"},
            });
  // Two large values part ways here: 9 is a real mode and writes Color_Disable, while 12 matches
  // no mode and writes nothing.
  CheckItem("ColorSetting", {"Color_Auto", "Color_Photo", "Color_Disable"},
            {
                {"photo", [](OEMDEV& s, auto&) { s.nColorMatch = 2; }, "Color_Photo\n"},
                {"disable", [](OEMDEV& s, auto&) { s.nColorMatch = 9; }, "Color_Disable\n"},
                {"12 is no mode", [](OEMDEV& s, auto&) { s.nColorMatch = 12; }, ""},
            });
  // Toner save is tested before draft print, so with both flags set only TonerSaveON is written
  // and never two rows.
  CheckItem("TonerSave", {"TonerSaveON", "DraftPrintON", "TonerSaveOFF"},
            {
                {"both",
                 [](OEMDEV& s, auto&) {
                   s.bTonerSave = 1;
                   s.bDraftPrint = 1;
                 },
                 "TonerSaveON\n"},
                {"draft",
                 [](OEMDEV& s, auto&) {
                   s.bTonerSave = 0;
                   s.bDraftPrint = 1;
                 },
                 "DraftPrintON\n"},
            });
  // The level is the density plus 6: -5 gives level 1, -1 gives level 5, 0 gives level 6 and 1
  // gives level 7. A density of -6 would give level 0, so it falls back to the neutral level 6.
  std::vector<std::string> density = {"LowDensityLevel1", "LowDensityLevel5", "LowDensityLevel6",
                                      "LowDensityLevel7"};
  CheckItem("LowDensity", density,
            {
                {"-5", [](OEMDEV& s, auto&) { s.nMonoDensity = -5; }, "LowDensityLevel1\n"},
                {"-1", [](OEMDEV& s, auto&) { s.nMonoDensity = -1; }, "LowDensityLevel5\n"},
                {"0", [](OEMDEV& s, auto&) { s.nMonoDensity = 0; }, "LowDensityLevel6\n"},
                {"1", [](OEMDEV& s, auto&) { s.nMonoDensity = 1; }, "LowDensityLevel7\n"},
                {"-6", [](OEMDEV& s, auto&) { s.nMonoDensity = -6; }, "LowDensityLevel6\n"},
                {"toner save",
                 [](OEMDEV& s, auto&) {
                   s.nMonoDensity = 1;
                   // Density 1 would give LowDensityLevel7, as in the case above, but toner save
                   // silences the whole group.
                   s.bTonerSave = 1;
                 },
                 ""},
            });
  // A level out of range is treated differently from smoothing below: thinning level 5 writes
  // nothing, whereas smoothing type 4 writes SmoothingOFF. A shared range check for the two groups
  // would break one of them.
  CheckItem("Thinning", {"ThinningOFF", "ThinningLEVEL1", "ThinningLEVEL4"},
            {
                {"off", [](OEMDEV& s, auto&) { s.bThinning = 0; }, "ThinningOFF\n"},
                {"level 4",
                 [](OEMDEV& s, auto&) {
                   s.bThinning = 1;
                   s.nThinning = 4;
                 },
                 "ThinningLEVEL4\n"},
                {"level 5 is none",
                 [](OEMDEV& s, auto&) {
                   s.bThinning = 1;
                   s.nThinning = 5;
                 },
                 ""},
            });
  CheckItem("ThinningArea", {"ThinningArea_Text", "ThinningArea_All"},
            {
                {"without the switch",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   // The settings equal those of the next case, so the configuration switch is the
                   // only difference between silence and ThinningArea_All.
                   c.ThinningArea = 0;
                   s.bThinning = 1;
                   s.nThinningArea = 1;
                 },
                 ""},
                {"all",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.ThinningArea = 1;
                   s.bThinning = 1;
                   s.nThinningArea = 1;
                 },
                 "ThinningArea_All\n"},
            });
  // The letters do not follow the numbers. The flag being off gives EdgeA, type 2 gives EdgeD, and
  // a type without a row of its own, such as 0, gives EdgeB.
  CheckItem("EdgeType_op", {"EdgeA", "EdgeB", "EdgeC", "EdgeD"},
            {
                {"without the switch", [](OEMDEV&, Cfg_DeviceConfig& c) { c.EdgeType_op = 0; }, ""},
                {"off",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.EdgeType_op = 1;
                   s.bEdgeType = 0;
                 },
                 "EdgeA\n"},
                {"type 2",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.EdgeType_op = 1;
                   s.bEdgeType = 1;
                   s.nEdgeType = 2;
                 },
                 "EdgeD\n"},
                {"other",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.EdgeType_op = 1;
                   s.bEdgeType = 1;
                   s.nEdgeType = 0;
                 },
                 "EdgeB\n"},
            });
  CheckItem("Smoothing", {"SmoothingOFF", "SmoothingType3"},
            {
                {"type 3",
                 [](OEMDEV& s, auto&) {
                   s.bSmoothing = 1;
                   s.nSmoothing = 3;
                 },
                 "SmoothingType3\n"},
                {"type 4 is off",
                 [](OEMDEV& s, auto&) {
                   s.bSmoothing = 1;
                   s.nSmoothing = 4;
                 },
                 "SmoothingOFF\n"},
            });
  CheckItem("GlossyMode", {"GlossyModeON", "GlossyModeOFF"},
            {
                {"without the switch", [](OEMDEV&, Cfg_DeviceConfig& c) { c.GlossyMode = 0; }, ""},
                {"on",
                 [](OEMDEV& s, Cfg_DeviceConfig& c) {
                   c.GlossyMode = 1;
                   s.bGlossyMode = 1;
                 },
                 "GlossyModeON\n"},
            });
  // Value 2 counts as simple here, yet the adjustment groups tested further down each read it in
  // their own way: some write a row per object, some a single row and some nothing.
  CheckItem(
      "QualityAdjustMode", {"QAM_Detail", "QAM_Simple"},
      {
          {"per object", [](OEMDEV& s, auto&) { s.ColorAdjustMFP.nMatchSettings = 1; },
           "QAM_Detail\n"},
          {"two", [](OEMDEV& s, auto&) { s.ColorAdjustMFP.nMatchSettings = 2; }, "QAM_Simple\n"},
      });
}

// The keyword comes from the loaded configuration and is not fixed in the test, so the case holds
// for whichever model table the fixture provides.
TEST_F(QualityItemsTest, resolution_is_named_by_the_model_table) {
  const Cfg_ResolutionRow* table = config()->Resolution;
  // Both checks are fatal, so the test stops before it reads through a null table or goes on with
  // an empty first keyword.
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table[0].Head.Keyword[0], 0);
  // The length is bounded by the size of the field, because a keyword that fills it completely
  // would have no terminating zero.
  std::string keyword(table[0].Head.Keyword, strnlen(table[0].Head.Keyword, CFG_KEYWORD_SIZE));
  settings()->byResolution = static_cast<BYTE>(table[0].Head.Value);
  // The row "Other" comes first in the list, so a writer that simply took the first row would fail
  // here.
  EXPECT_EQ(WriteItem("Resolution", {"Other", keyword}, HeaderState()), keyword + "\n");
  // A value expected to match no row of the table must write nothing, rather than fall back to a
  // default resolution.
  settings()->byResolution = 0xEE;
  EXPECT_EQ(WriteItem("Resolution", {"Other", keyword}, HeaderState()), "");
}

// The preset of the colour mode names the rows; the custom mode takes the
// settings.
TEST_F(QualityItemsTest, object_colour_follows_the_preset_or_the_custom_settings) {
  // Each entry pairs a group with the row that the preset picks for it. The empty last entry marks
  // the end, since no count is passed. Graph_RGBProf is left out so that a case below can test a
  // preset without a row for the group.
  Rdr_ColorSettingItem photo[] = {{"Img_Halftone", "Img_Detail"},
                                  {"Text_RGBGray", "Text_BlackOnly"},
                                  {"Img_Edge", "Img_EdgeON"},
                                  {}};
  Rdr_ColorSettingCommand commands[] = {{"Color_Photo", photo}, {}};
  SetPresets(commands);
  std::vector<std::string> halftone = {"Img_UltraDetail", "Img_Detail", "Img_Smooth"};
  CheckItem("Img_Halftone", halftone,
            {
                {"the preset wins",
                 [](OEMDEV& s, auto&) {
                   s.nColorMatch = 2;
                   // Screen 0 stands for Img_UltraDetail in the custom mode, as the next case
                   // shows, so the result Img_Detail can only come from the preset table.
                   s.ColorImage.nScreen = 0;
                 },
                 "Img_Detail\n"},
                {"custom",
                 [](OEMDEV& s, auto&) {
                   // Mode 8 is the custom mode, in which the object's own settings are used and
                   // the preset table is not.
                   s.nColorMatch = 8;
                   s.ColorImage.nScreen = 0;
                 },
                 "Img_UltraDetail\n"},
                {"custom, other screens",
                 [](OEMDEV& s, auto&) {
                   s.nColorMatch = 8;
                   s.ColorImage.nScreen = 7;
                 },
                 "Img_Smooth\n"},
                {"mode 1 without its preset",
                 [](OEMDEV& s, auto&) {
                   // The table holds only Color_Photo, so mode 1 finds no preset. The screen
                   // setting is not used as a substitute and the group stays silent.
                   s.nColorMatch = 1;
                   s.ColorImage.nScreen = 1;
                 },
                 ""},
            });
  CheckItem("Text_RGBGray", {"Text_4Color", "Text_BandG", "Text_BlackOnly"},
            {
                {"the preset", [](OEMDEV& s, auto&) { s.nColorMatch = 2; }, "Text_BlackOnly\n"},
                {"custom",
                 [](OEMDEV& s, auto&) {
                   s.nColorMatch = 8;
                   s.ColorChar.nMkBlack = 1;
                 },
                 "Text_BandG\n"},
            });
  // Mode 2 does find its preset, but that has no entry for this group. Nothing is written then,
  // which shows that a missing entry does not lead back to the custom settings.
  CheckItem("Graph_RGBProf", {"Graph_sRGB", "Graph_DeviceRGB"},
            {
                {"no preset row", [](OEMDEV& s, auto&) { s.nColorMatch = 2; }, ""},
                {"custom",
                 [](OEMDEV& s, auto&) {
                   s.nColorMatch = 8;
                   s.nGraphicsRGBColor = 1;
                 },
                 "Graph_sRGB\n"},
            });
  CheckItem("Graphics", {"Graph_MatchImage", "Graph_MatchText"},
            {
                {"custom",
                 [](OEMDEV& s, auto&) {
                   s.nColorMatch = 8;
                   s.nColorGraphics = 1;
                 },
                 "Graph_MatchImage\n"},
            });
  // Without a preset for the mode only the edge groups write, from toner
  // save; images stay off.
  std::vector<ItemCase> noPreset = {{"toner save",
                                     [](OEMDEV& s, auto&) {
                                       s.nColorMatch = 1;
                                       s.bTonerSave = 1;
                                       // The two edge settings are the reverse of the expected
                                       // rows: images have the edge on but write OFF, and text has
                                       // it off but writes ON. So neither row can come from these
                                       // settings.
                                       s.bImageEdgeEnhance = 1;
                                       s.bCharEdgeEnhance = 0;
                                     },
                                     nullptr}};
  // The same settings serve two groups, so the expected text starts as null and must be filled in
  // before each call.
  noPreset[0].written = "Text_EdgeON\n";
  CheckItem("Text_Edge", {"Text_EdgeON", "Text_EdgeOFF"}, noPreset);
  noPreset[0].written = "Img_EdgeOFF\n";
  CheckItem("Img_Edge", {"Img_EdgeON", "Img_EdgeOFF"}, noPreset);
  // With the preset found, its Img_Edge entry decides and images do get their edge, in contrast to
  // the call above.
  CheckItem("Img_Edge", {"Img_EdgeON", "Img_EdgeOFF"},
            {{"the preset", [](OEMDEV& s, auto&) { s.nColorMatch = 2; }, "Img_EdgeON\n"}});
}

TEST_F(QualityItemsTest, driver_drawn_copy_protection_fixes_the_image_colour) {
  // Sets up a copy protection pattern drawn by the driver on top of fixed custom image settings.
  // Only the pattern colour differs between calls, so a different row for the same group shows
  // that the pattern has overruled the image settings.
  auto driverPattern = [](OEMDEV& s, Cfg_DeviceConfig& c, SHORT color) {
    c.CopyProtect = 256;
    c.CopyProtect_Driver = 1;
    c.CopyProtect_DlgType = 1;
    s.bCopyProtect = 1;
    s.nCPE_CP_Color = color;
    s.nColorMatch = 8;
    s.ColorImage.nColorChg = 1;
    s.ColorImage.nMkBlack = 0;
  };
  CheckItem(
      "Img_RGBColorMatch", {"Img_Photographic", "Img_Vivid"},
      {
          {"pattern in colour", [&](OEMDEV& s, auto& c) { driverPattern(s, c, 7); }, "Img_Vivid\n"},
          {"pattern in black", [&](OEMDEV& s, auto& c) { driverPattern(s, c, 1); },
           "Img_Photographic\n"},
          {"by the printer",
           [&](OEMDEV& s, auto& c) {
             driverPattern(s, c, 7);
             // This has to follow driverPattern, which sets the value to 256. With 1 the printer
             // draws the pattern, and colour 7 no longer forces Img_Vivid: the row follows the
             // image setting again.
             c.CopyProtect = 1;
           },
           "Img_Photographic\n"},
      });
  // Black and colour lead to opposite rows: pattern colour 1 gives Img_BandG and colour 7 gives
  // Img_4Color, although nMkBlack is 0 both times.
  CheckItem(
      "Img_RGBGray", {"Img_4Color", "Img_BandG"},
      {
          {"pattern in black", [&](OEMDEV& s, auto& c) { driverPattern(s, c, 1); }, "Img_BandG\n"},
          {"pattern in colour", [&](OEMDEV& s, auto& c) { driverPattern(s, c, 7); },
           "Img_4Color\n"},
      });
}

// The rows of the colour adjustment groups, with their suffixes.
std::vector<std::string> PerObject(const std::string& base) {
  return {base, base + "Text", base + "Photo", base + "Graph"};
}
// Adds to each word a plain form for all objects and the forms 1, 2 and 3 for text, photo and
// graphics. Four words therefore make 16 rows, with the forms of one word next to each other.
std::vector<std::string> Numbered(std::initializer_list<std::string> words) {
  std::vector<std::string> rows;
  for (const std::string& word : words)
    for (const char* suffix : {"", "1", "2", "3"}) rows.push_back(word + suffix);
  return rows;
}

TEST_F(QualityItemsTest, colour_adjustment_groups) {
  // Builds a case that changes only nMatchSettings. The number is captured by value because the
  // returned lambda runs after this call has ended.
  auto match = [](int settings) {
    return [settings](OEMDEV& s, auto&) {
      s.ColorAdjustMFP.nMatchSettings = static_cast<BYTE>(settings);
    };
  };
  const char* perObjectBrightness =
      "ColAdj_BrightnessText\nColAdj_BrightnessPhoto\nColAdj_BrightnessGraph\n";
  // Here value 2 behaves like 1 and writes a row for each object. Compare the cyan group below,
  // where 2 behaves like 0 and writes the single common row.
  CheckItem("ColAdj_Brightness", PerObject("ColAdj_Brightness"),
            {
                {"all", match(0), "ColAdj_Brightness\n"},
                {"per object", match(1), perObjectBrightness},
                {"2", match(2), perObjectBrightness},
            });
  CheckItem("ColAdj_Cyan", PerObject("ColAdj_Cyan"),
            {
                {"all", match(0), "ColAdj_Cyan\n"},
                {"per object", match(1), "ColAdj_CyanText\nColAdj_CyanPhoto\nColAdj_CyanGraph\n"},
                {"2", match(2), "ColAdj_Cyan\n"},
            });
  // Gives the three objects different types, so that a mixed-up object or suffix shows: 1 is
  // vivid, 2 is photo and 0 is auto. The third object is read from EachEtcType2.
  auto types = [](OEMDEV& s, auto&) {
    s.ColorAdjustMFP.nMatchSettings = 1;
    s.ColorAdjustMFP.EachText.Match.nType = 1;
    s.ColorAdjustMFP.EachPhoto.Match.nType = 2;
    s.ColorAdjustMFP.EachEtcType2.Match.nType = 0;
  };
  std::vector<std::string> typeRows =
      Numbered({"CM_TypeVivid", "CM_TypePhoto", "CM_TypeColor", "CM_TypeAuto"});
  CheckItem("ColAdj_ColorMatchType", typeRows,
            {
                {"per object", types, "CM_TypeVivid1\nCM_TypePhoto2\nCM_TypeAuto3\n"},
                {"all",
                 [](OEMDEV& s, auto&) {
                   s.ColorAdjustMFP.nMatchSettings = 0;
                   s.ColorAdjustMFP.MatchAll.nType = 3;
                 },
                 "CM_TypeColor\n"},
                {"2", match(2), ""},
            });
  // The per-object case sets no nPureBlack, so it also checks that the fixture's initial settings
  // count as automatic for all three objects.
  CheckItem("ColAdj_PureBlack", Numbered({"OT_PureBlack_OFF", "OT_PureBlack_ON", "OT_Auto"}),
            {
                {"all",
                 [](OEMDEV& s, auto&) {
                   s.ColorAdjustMFP.nMatchSettings = 0;
                   s.ColorAdjustMFP.OthersAll.nPureBlack = 2;
                 },
                 "OT_PureBlack_ON\n"},
                {"per object", match(1), "OT_Auto1\nOT_Auto2\nOT_Auto3\n"},
                {"2", match(2), ""},
            });
  CheckItem("ColAdj_Screen",
            Numbered({"OT_ScreenGrad", "OT_ScreenReso", "OT_ScreenHiRes", "OT_ScreenAuto"}),
            {
                {"per object",
                 [](OEMDEV& s, auto&) {
                   s.ColorAdjustMFP.nMatchSettings = 1;
                   s.ColorAdjustMFP.EachText.Others.nScreen = 3;
                   s.ColorAdjustMFP.EachPhoto.Others.nScreen = 1;
                   // -1 selects the automatic screen, while 3 gives OT_ScreenHiRes and 1 gives
                   // OT_ScreenGrad.
                   s.ColorAdjustMFP.EachEtcType2.Others.nScreen = -1;
                 },
                 "OT_ScreenHiRes1\nOT_ScreenGrad2\nOT_ScreenAuto3\n"},
                {"2", match(2), ""},
            });
  // Fills every smoothing field with its own number, so the row written tells which field was
  // read: 4 from the common settings gives Light, 2 from photo gives Dark and 3 from graphics
  // gives Medium.
  auto smoothing = [](int settings, int adjustable) {
    return [settings, adjustable](OEMDEV& s, Cfg_DeviceConfig& c) {
      c.ColAdj_Smoothing = adjustable;
      s.ColorAdjustMFP.nMatchSettings = static_cast<BYTE>(settings);
      s.ColorAdjustMFP.OthersAll.nSmoothing = 4;
      // Text gets a value too, yet no row with suffix 1 is expected, because this group leaves
      // text out. The adjustable switch matters only per object: the common row is written even
      // when it is 0.
      s.ColorAdjustMFP.EachText.Others.nSmoothing = 1;
      s.ColorAdjustMFP.EachPhoto.Others.nSmoothing = 2;
      s.ColorAdjustMFP.EachEtcType2.Others.nSmoothing = 3;
    };
  };
  CheckItem("ColAdj_Smoothing",
            Numbered({"OT_Smooth_OFF", "OT_SmoothDark", "OT_SmoothMedium", "OT_SmoothLight",
                      "OT_SmoothAuto"}),
            {
                {"per object, photo and graphics only", smoothing(1, 1),
                 "OT_SmoothDark2\nOT_SmoothMedium3\n"},
                {"per object, not adjustable", smoothing(1, 0), ""},
                {"all", smoothing(0, 0), "OT_SmoothLight\n"},
                {"2", smoothing(2, 1), ""},
            });
  // The balance is read from EachEtc and not from EachEtcType2, which the other groups use for
  // graphics. With common settings the group is silent.
  CheckItem("ColAdj_MatchBalance", {"Each_MB_Auto", "Each_MB_Photo", "Each_MB_Text"},
            {
                {"all", match(0), ""},
                {"photo",
                 [](OEMDEV& s, auto&) {
                   s.ColorAdjustMFP.nMatchSettings = 1;
                   s.ColorAdjustMFP.EachEtc.nMatchBalance = 3;
                 },
                 "Each_MB_Photo\n"},
            });
}

}  // namespace
}  // namespace quarten_test
