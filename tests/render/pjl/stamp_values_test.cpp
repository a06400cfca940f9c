// Placeholder values of the colour adjustments, the device-printed date and
// numbers, the copy protection and stamps and the device overlays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/pjl/placeholder.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

// Checks the text that Expand returns for placeholders about colour adjustment, the device-printed
// date and numbers, copy protection, stamps and device overlays. Most tests hand a table to Check,
// which lets a row edit the job settings and the device configuration, expands one placeholder and
// puts both structures back, so the rows of a table don't depend on each other. Small factories
// such as Match, only and with build those edits from parameters. One test works on the settings
// directly, because there the expansion itself writes to them and that write is what it looks at.
class StampValuesTest : public PjlTest {
 protected:
  // One row of a table. An expected value of "<dropped>" differs from an empty one: the first
  // means the placeholder gave nothing to print, the second that it gave an empty text and its
  // line stays.
  struct Case {
    const char* what;
    std::function<void(OEMDEV&, Cfg_DeviceConfig&)> set;
    const char* placeholder;
    const char* value;
  };
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Both structures are saved before the edit, since the edit and the expansion can each
      // change them. Without the copies a stamp type rewritten during one row would leak into the
      // next.
      OEMDEV saved = *settings();
      Cfg_DeviceConfig savedConfig = *config();
      c.set(*settings(), *config());
      // EXPECT and not ASSERT: a mismatch must not leave the function, or the restore below would
      // be skipped and the remaining rows never run.
      EXPECT_EQ(Expand(c.placeholder), c.value) << c.placeholder;
      *settings() = saved;
      *config() = savedConfig;
    }
  }
};

// Fills the single-setting and the per-object fields at once with different numbers (-3, 4, -5, 2,
// -10), so the expanded number tells which field was read. The parameter alone decides which of
// them count.
auto Match(int settings) {
  return [settings](OEMDEV& s, Cfg_DeviceConfig&) {
    s.ColorAdjustMFP.nMatchSettings = static_cast<BYTE>(settings);
    s.nMonoBrightness = -3;
    s.ColorAdjustMFP.BalanceAll.nCyan = 4;
    s.ColorAdjustMFP.EachText.Balance.nCyan = -5;
    s.ColorAdjustMFP.EachEtcType2.Balance.nBlack = 2;
    s.ColorAdjustMFP.EachPhoto.Match.nContrast = -10;
  };
}

TEST_F(StampValuesTest, colour_adjustment) {
  // With setting 0 the cyan for all objects gives 4 and the text cyan is empty; with setting 1 it
  // is the other way round. The photo contrast is tried with 2 and still gives its -10.
  Check({
      {"brightness", Match(0), "%s{VAL(ColAdj_Brightness),4,,}", "-3"},
      {"cyan for all", Match(0), "%s{VAL(ColAdj_Cyan),4,,}", "4"},
      {"cyan for all under per-object settings: empty, line kept", Match(1),
       "%s{VAL(ColAdj_Cyan),4,,}", ""},
      {"text cyan", Match(1), "%s{VAL(ColAdj_CyanText),4,,}", "-5"},
      {"text cyan under one setting: empty", Match(0), "%s{VAL(ColAdj_CyanText),4,,}", ""},
      {"graphics black", Match(1), "%s{VAL(ColAdj_BlackGraph),4,,}", "2"},
      {"photo contrast, any setting", Match(2), "%s{VAL(ColAdj_ContrastPhoto),4,,}", "-10"},
      {"plain form only", Match(0), "%s{API(ColAdj_Brightness),4,,}", "<dropped>"},
  });
}

TEST_F(StampValuesTest, device_date_numbers_and_header) {
  // The inner lambda captures by value because it runs inside Check, long after the parameters of
  // this call are gone.
  auto date = [](BYTE on, WORD dateFormat, LONG timeSwitch, WORD timeFormat) {
    return [=](OEMDEV& s, Cfg_DeviceConfig&) {
      s.DateTimePageNo.bDateTime = on;
      s.DPE_DateTime.wDateFormat = dateFormat;
      s.DPE_DateTime.bTimeFormat = timeSwitch;
      s.DPE_DateTime.wTimeFormat = timeFormat;
    };
  };
  // The date word is the stored format plus one, so 3 gives DATE4, while 9 falls back to DATE1.
  // The time word takes its number unshifted: format 2 gives TIME2. A date that is off drops the
  // placeholder, but a time that is off prints OFF. The chapter number 70000 doesn't fit 16 bits,
  // so it also shows that the number isn't narrowed on the way.
  Check({
      {"date format 3", date(1, 3, 0, 0), "%s{VAL(DPE_DateTimeDate),8,,}", "DATE4"},
      {"date format 9", date(1, 9, 0, 0), "%s{VAL(DPE_DateTimeDate),8,,}", "DATE1"},
      {"date off", date(0, 3, 0, 0), "%s{VAL(DPE_DateTimeDate),8,,}", "<dropped>"},
      {"time", date(1, 0, 1, 2), "%s{VAL(DPE_DateTimeTime),8,,}", "TIME2"},
      {"time switch off", date(1, 0, 0, 2), "%s{VAL(DPE_DateTimeTime),8,,}", "OFF"},
      {"stamp type", date(0, 0, 0, 0), "%s{VAL(DateStampType),8,,}", "TYPE1"},
      {"chapter number", [](OEMDEV& s, auto&) { s.DateTimePageNo.nPN_ChapterNum = 70000; },
       "%s{VAL(DPE_PN_ChapterNum),8,,}", "70000"},
      {"numbering colour", [](OEMDEV& s, auto&) { s.nNumberingColor = 2; },
       "%s{VAL(NumberingColor),8,,}", "BLUE"},
      {"numbering colour other", [](OEMDEV& s, auto&) { s.nNumberingColor = 3; },
       "%s{VAL(NumberingColor),8,,}", "BLACK"},
      {"numbering density", [](OEMDEV& s, auto&) { s.nNumberingDensity = 200; },
       "%s{VAL(NumberingDensity),8,,}", "200"},
      {"footer start", [](OEMDEV& s, auto&) { s.dwHFE_StartNumber = -12; },
       "%s{VAL(HFE_FootStartNum),8,,}", "-12"},
      {"page stamp start", [](OEMDEV& s, auto&) { s.nPageStampStartPage = 3; },
       "%s{VAL(PageStampStartPage),8,,}", "3"},
  });
}

// Copy protection with a stamp, the date and time and a serial number.
void Protect(OEMDEV& s, Cfg_DeviceConfig& c) {
  // With 1 here the stamp type below is used as it stands; with 2 the expansion derives it from
  // the fixed stamp number and overwrites it.
  c.CopyProtect = 1;
  s.bCopyProtect = 1;
  s.bStamp = 1;
  s.nStampType = 0;
  s.nFixedStamp = 1;
  s.bTimeDate = 1;
  // This is the time switch of CP_Pattern. CP_Pattern2 looks at CP_DateTime.bTimeFormat instead,
  // which is not set here, so cases that depend on it set it themselves.
  s.nTimeFormat = 1;
  s.bSerialNo = 1;
  s.bDistributionNumber = 0;
  s.bJobNumber = 0;
}

TEST_F(StampValuesTest, copy_protect_pattern_words) {
  // Clears the switches first and applies the change last, so a word in the result can only come
  // from that change.
  auto only = [](auto change) {
    return [=](OEMDEV& s, Cfg_DeviceConfig& c) {
      s.bCopyProtect = s.bStamp = s.bTimeDate = s.bSerialNo = 0;
      s.bDistributionNumber = s.bJobNumber = 0;
      s.nTimeFormat = 0;
      s.CP_DateTime.bTimeFormat = 0;
      change(s, c);
    };
  };
  // The result has eight places: the words of the enabled parts come first, without gaps, and OFF
  // fills the rest. So the date alone moves to the first place. With bCopyProtect at 0 a stamp
  // switch by itself gives no word, yet with stamp type 1 it gives ARBITRARY.
  Check({
      {"stamp, date, time, serial", Protect, "%s{VAL(CP_Pattern),-1,,}",
       "FIXED,DATE,TIME,SERIALNUMBER,OFF,OFF,OFF,OFF"},
      {"only the date", only([](OEMDEV& s, auto&) { s.bTimeDate = 1; }), "%s{VAL(CP_Pattern),-1,,}",
       "DATE,OFF,OFF,OFF,OFF,OFF,OFF,OFF"},
      {"a stamp without copy protection", only([](OEMDEV& s, auto&) { s.bStamp = 1; }),
       "%s{VAL(CP_Pattern),-1,,}", "OFF,OFF,OFF,OFF,OFF,OFF,OFF,OFF"},
      {"a recorded stamp", only([](OEMDEV& s, auto&) {
         s.bStamp = 1;
         s.nStampType = 1;
       }),
       "%s{VAL(CP_Pattern),-1,,}", "ARBITRARY,OFF,OFF,OFF,OFF,OFF,OFF,OFF"},
      {"second form: its own time switch, numbering and job id",
       [](OEMDEV& s, Cfg_DeviceConfig& c) {
         Protect(s, c);
         // Protect left nTimeFormat at 1, so the missing TIME shows that the second form ignores
         // that field.
         s.CP_DateTime.bTimeFormat = 0;
         s.bDistributionNumber = 1;
         s.bJobNumber = 1;
       },
       "%s{VAL(CP_Pattern2),-1,,}", "FIXED,DATE,SERIALNUMBER,NUMBERING,JOBID,OFF,OFF,OFF"},
      {"everything in the second form",
       [](OEMDEV& s, Cfg_DeviceConfig& c) {
         Protect(s, c);
         s.CP_DateTime.bTimeFormat = 1;
         s.bDistributionNumber = 1;
         s.bJobNumber = 1;
       },
       "%s{VAL(CP_Pattern2),-1,,}", "FIXED,DATE,TIME,SERIALNUMBER,NUMBERING,JOBID,OFF,OFF"},
  });
}

TEST_F(StampValuesTest, second_dialog_type_sets_the_stamp_kind_for_the_job) {
  // Check is not used here, as it would restore the settings and hide the change this test is
  // about.
  Protect(*settings(), *config());
  config()->CopyProtect = 2;
  settings()->nFixedStamp = 103;
  // Starts from 0 so that the 1 found after the expansion can only have been written by it. Stamp
  // 103 becomes type 1 with index 3 in the first place.
  settings()->nStampType = 0;
  EXPECT_EQ(Expand("%s{VAL(CP_Pattern),-1,,}"), "ARBITRARY,DATE,TIME,SERIALNUMBER,OFF,OFF,OFF,OFF");
  EXPECT_EQ(settings()->nStampType, 1) << "the job keeps the change";
  EXPECT_EQ(Expand("%s{VAL(CP_PatIdx),-1,,}"), "3,0,0,0,0,0,0,0");
  // The way back: 7 makes the type 0 again although the previous step left it at 1, so the type is
  // worked out anew from the stamp number.
  settings()->nFixedStamp = 7;
  EXPECT_EQ(Expand("%s{VAL(CP_Pattern),-1,,}"), "FIXED,DATE,TIME,SERIALNUMBER,OFF,OFF,OFF,OFF");
  EXPECT_EQ(settings()->nStampType, 0);
}

TEST_F(StampValuesTest, copy_protect_values) {
  // Unlike the factory of the pattern test, this one starts with everything Protect switches on
  // and alters one detail.
  auto with = [](auto change) {
    return [=](OEMDEV& s, Cfg_DeviceConfig& c) {
      Protect(s, c);
      change(s, c);
    };
  };
  // Fixed stamps go through a mapping (1 gives 4, 8 gives 3), whereas a recorded stamp's number,
  // 6, is printed as it is. For colour and contrast bCompositeMethod chooses the source: 1 takes
  // the nCPE_CP fields, 0 the nCPE_SS ones.
  Check({
      {"fixed stamp 1", Protect, "%s{VAL(CP_PatIdx),-1,,}", "4,0,0,0,0,0,0,0"},
      {"fixed stamp 8", with([](OEMDEV& s, auto&) { s.nFixedStamp = 8; }),
       "%s{VAL(CP_PatIdx),-1,,}", "3,0,0,0,0,0,0,0"},
      {"recorded stamp", with([](OEMDEV& s, auto&) {
         s.nStampType = 1;
         s.nRecordStamp = 6;
       }),
       "%s{VAL(CP_PatIdx),-1,,}", "6,0,0,0,0,0,0,0"},
      {"no stamp", with([](OEMDEV& s, auto&) { s.bStamp = 0; }), "%s{VAL(CP_PatIdx),-1,,}",
       "0,0,0,0,0,0,0,0"},
      {"date", with([](OEMDEV& s, auto&) { s.nDateFormat = 4; }), "%s{VAL(CP_Date),8,,}", "DATE5"},
      {"no date", with([](OEMDEV& s, auto&) { s.bTimeDate = 0; }), "%s{VAL(CP_Date),8,,}",
       "<dropped>"},
      {"second time, switch off", with([](OEMDEV& s, auto&) {
         s.CP_DateTime.bTimeFormat = 0;
         // A format is set as well, so OFF must come from the switch and not from a missing
         // format.
         s.CP_DateTime.wTimeFormat = 1;
       }),
       "%s{VAL(CP_Time2),8,,}", "OFF"},
      {"pattern size", with([](OEMDEV& s, auto&) { s.nPatternSize = 3; }),
       "%s{VAL(CP_PatSize),8,,}", "LARGE"},
      {"effect of pattern 1", with([](OEMDEV& s, auto&) { s.nPattern = 1; }),
       "%s{VAL(CP_Effect),8,,}", "EFFECT2"},
      {"effect of a repeatable stamp of type 2", with([](OEMDEV& s, Cfg_DeviceConfig& c) {
         c.CopyProtect = 2;
         s.nCSE_CopyProtectOp = 4;
         // Pattern 1 alone gives EFFECT2; the two fields above override it, hence EFFECT1.
         s.nPattern = 1;
       }),
       "%s{VAL(CP_Effect),8,,}", "EFFECT1"},
      {"stamp colour", with([](OEMDEV& s, auto&) { s.nCPE_SS_Color = 7; }), "%s{VAL(CP_Color),8,,}",
       "CYAN"},
      {"pattern colour", with([](OEMDEV& s, auto&) {
         s.bCompositeMethod = 1;
         s.nCPE_CP_Color = 6;
         // Both colours are filled, so MAGENTA proves that 6 was chosen over 7.
         s.nCPE_SS_Color = 7;
       }),
       "%s{VAL(CP_Color),8,,}", "MAGENTA"},
      {"density -1", with([](OEMDEV& s, auto&) { s.nCPE_SS_Density = -1; }),
       "%s{VAL(CP_Density),10,,}", "DENSITYL1"},
      {"contrast of the pattern", with([](OEMDEV& s, auto&) {
         s.bCompositeMethod = 1;
         s.nCPE_CP_Contrast = -2;
       }),
       "%s{VAL(CP_Contrast),10,,}", "CONTRASTM2"},
      {"contrast of the stamp", with([](OEMDEV& s, auto&) {
         s.bCompositeMethod = 0;
         // Set on purpose although the stamp is asked for: the neutral CONTRASTN shows that this
         // -2 is not read.
         s.nCPE_CP_Contrast = -2;
       }),
       "%s{VAL(CP_Contrast),10,,}", "CONTRASTN"},
      {"angle 2", with([](OEMDEV& s, auto&) { s.nAngle = 2; }), "%s{VAL(CP_Angle),4,,}", "315"},
      {"angle 1", with([](OEMDEV& s, auto&) { s.nAngle = 1; }), "%s{VAL(CP_Angle),4,,}", "0"},
      {"placement of the pattern", with([](OEMDEV& s, auto&) {
         s.bCompositeMethod = 1;
         s.nCPE_CP_Placement = 1;
       }),
       "%s{VAL(CP_Composition),16,,}", "COMPOSITION2"},
  });
}

TEST_F(StampValuesTest, device_overlay_numbers) {
  auto overlay = [](BYTE same) {
    return [same](OEMDEV& s, Cfg_DeviceConfig&) {
      // The first number is the overlay's number, the third its density. With the same-surface
      // flag the back reports 12 and 40, although its own 200 and 90 are still stored.
      s.DevOvlInfo.DevOvlSurface = {12, 0, 40, 0};
      s.DevOvlInfo.DevOvlBack = {200, 0, 90, 0};
      s.DevOvlInfo.bDevOvlSameSurface = same;
    };
  };
  Check({
      {"surface", overlay(0), "%s{VAL(DevOvlSurfaceSelNameAsNumber),4,,}", "12"},
      {"back", overlay(0), "%s{VAL(DevOvlBackSelNameAsNumber),4,,}", "200"},
      {"back as the surface", overlay(1), "%s{VAL(DevOvlBackSelNameAsNumber),4,,}", "12"},
      {"back density", overlay(0), "%s{VAL(DevOvlBackSelDenValue),4,,}", "90"},
      {"back density as the surface", overlay(1), "%s{VAL(DevOvlBackSelDenValue),4,,}", "40"},
  });
}

}  // namespace
}  // namespace quarten_test
