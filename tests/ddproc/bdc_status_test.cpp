// The device status exports through the stand-in QUARTENB: entry paper
// names, paper profiles, custom papers, full-bleed postcards and the colour
// configuration, each copied from the device's records into the caller's
// rows and fields, with damaged records (unterminated texts, unknown codes,
// more records than the caller has room for) kept within those fields.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ddproc/bdc_status.h"
#include "tests/ddproc/bdc_fixture.h"

namespace {

using quarten_test::Fill;
using quarten_test::U8;

// The calls that test a missing address pass nullptr in its place; the others pass this one.
constexpr const char* kAddress = "192.0.2.7";

// The defaults let a test that only cares about names give just a number and a name, as the 300
// records of the room test do.
BdcEntryPaperNameRecord EntryPaper(int number, const std::u16string& name, int mediaType = 1,
                                   int weight = 0, int colour = 1, int prePunched = 0) {
  // Starting from zero leaves the members not set below, and the rest of a short name's field, at
  // 0, so a shorter text ends without a terminator being written.
  BdcEntryPaperNameRecord record = {};
  record.Number = number;
  Fill(record.Name, name);
  record.MediaType = mediaType;
  record.Weight = weight;
  record.Colour = colour;
  record.PrePunched = prePunched;
  return record;
}

BdcColorProfileRecord Profile(const std::u16string& name, int type, int colorSpace) {
  BdcColorProfileRecord record = {};
  Fill(record.Name, name);
  record.Type = type;
  record.ColorSpace = colorSpace;
  return record;
}

// Tone curves and colour configurations share this record, so one helper serves both lists.
BdcNamedValueRecord Named(int value, const std::u16string& text) {
  BdcNamedValueRecord record = {};
  record.Value = value;
  Fill(record.Text, text);
  return record;
}

// The base fixture supplies the scripted device: answers are set per entry point by name, and the
// model switches, the recorded calls and the count of unreleased library loads are read back
// through it.
class DeviceStatus : public quarten_test::BdcTest {
 protected:
  // Every step of the colour configuration answered.
  void AnswerColourConfiguration() {
    // The answers are scripted in the order in which the export asks for them, with a distinct
    // text or number in each so that a value landing in the wrong field shows up.
    BdcToneCurveDefault toneDefault = {};
    Fill(toneDefault.Text, u"Tone default");
    AnswerWith("BdcGetDevToneCurveDefInfo2", toneDefault);
    BdcColorDefaults defaults = {};
    defaults.Values[0] = 11;
    defaults.Values[1] = -12;
    AnswerWith("BdcGetDevCCDefaultInfo2", defaults);
    BdcDeviceLink link = {};
    Fill(link.Texts[0], u"Link A");
    Fill(link.Texts[1], u"Link B");
    // The text fills its field to the last character, so the copy has to stop by length; the
    // caller's field is expected to hold 127 characters and a terminator.
    Fill(link.Texts[2], std::u16string(BDC_LINK_TEXT_CHARS, u'L'));  // no terminator
    AnswerWith("BdcGetCPDevLinkInfo2", link);
    BdcRgbDefaultProfile rgb = {};
    Fill(rgb.Name, u"sRGB default");
    // The values are 100 to 103, and a test reads the last one, which shows that all four places
    // were reached.
    for (int i = 0; i < 4; ++i) rgb.Values[i] = 100 + i;
    AnswerWith("BdcGetDevCPRGBDefProfileInfo2", rgb);
    BdcProfileText destination = {};
    Fill(destination.Text, u"Destination");
    AnswerWith("BdcGetDevCPDestProfileInfo2", destination);
    BdcProfileText configDefault = {};
    Fill(configDefault.Text, u"Config default");
    AnswerWith("BdcGetDevColorConfigDefInfo2", configDefault);
    // Six profiles are sorted by type and colour space together. Type 1 in space 6 is an RGB
    // source (two of them), type 4 in space 6 a device link and type 3 in space 0 an output. The
    // remaining two have a known type in the wrong space and must land in no list.
    AnswerList("BdcGetDevCMProfileInfo2",
               std::vector<BdcColorProfileRecord>{
                   Profile(u"RGB one", 1, 6), Profile(u"Link one", 4, 6),
                   Profile(u"Output one", 3, 0), Profile(u"RGB in space 10", 1, 10),
                   Profile(u"Output in space 6", 3, 6), Profile(u"RGB two", 1, 6)});
    AnswerList("BdcGetDevToneCurveInfo2",
               std::vector<BdcNamedValueRecord>{Named(1, u"Curve 1"), Named(2, u"Curve 2")});
    AnswerList("BdcGetDevColorConfigInfo2",
               std::vector<BdcNamedValueRecord>{Named(7, u"Config 7")});
    BdcEngineScreen screen = {};
    // The values run -1, 2, 5 up to 20 and none is 0, so in a zeroed record a nonzero place means
    // that this last step stored its answer. Other tests read place 1, which is 2, for that
    // purpose.
    for (int i = 0; i < 8; ++i) screen.Values[i] = i * 3 - 1;
    AnswerWith("BdcGetDevEngineScreenInfo2", screen);
  }

  // The caller zeroes the record first, since several tests read a field still at zero as one that
  // no step has written.
  int ColourStatus(Bdc_ColorConfigRecord* record) {
    return DDProc_ColorConfigStatus(kAddress, record, "public");
  }
};

TEST_F(DeviceStatus, entry_paper_names_skip_names_already_written) {
  // Four records give three rows: number 13 repeats the name "A" of number 12 and is dropped, even
  // though its number and codes differ, so the fourth record lands in row 2.
  AnswerList("BdcGetDevEntryPaperName2",
             std::vector<BdcEntryPaperNameRecord>{
                 EntryPaper(12, u"A", 24, 35, 3, 1), EntryPaper(-4, u"B", 99, 65, 6, 0),
                 EntryPaper(13, u"A", 1, 0, 1, 0),
                 // Codes this model does not know, and a name filling its field.
                 EntryPaper(2147483647, std::u16string(128, u'N'), 42, 7, 9, 5)});
  std::vector<Bdc_EntryPaperNameRow> rows(BDC_ENTRY_PAPER_ROOM);
  // A preset text tells a field left alone from one that was cleared; in the other fields, which
  // start as zeros, the two would look the same.
  Fill(rows[2].MediaType, "caller's");
  // A starting value that no export would report proves that the count was written. It also shows
  // that this export does not take the incoming count as the room, since -1 still yields rows.
  int count = -1;
  ASSERT_EQ(DDProc_EntryPaperNameStatus(kAddress, &count, rows.data(), "public"), 1);
  // The check is fatal because the lines below read rows 0 to 2 as filled.
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(rows[0].Number, "12");
  EXPECT_EQ(U8(rows[0].Name), "A");
  EXPECT_STREQ(rows[0].MediaType, "Fine");
  EXPECT_STREQ(rows[0].Weight, "Weight131_161");
  EXPECT_STREQ(rows[0].Colour, "Yellow");
  EXPECT_STREQ(rows[0].PrePunched, "Punch_ON");
  EXPECT_STREQ(rows[1].Number, "-4");
  EXPECT_EQ(U8(rows[1].Name), "B");
  EXPECT_STREQ(rows[1].MediaType, "BlankInsert");
  EXPECT_STREQ(rows[1].Weight, "Weight301_350");
  EXPECT_STREQ(rows[1].Colour, "Green");
  EXPECT_STREQ(rows[1].PrePunched, "Punch_OFF");
  EXPECT_STREQ(rows[2].Number, "2147483647");
  // The device's name is 128 characters with no terminator; one place of the row goes to the
  // terminator, which leaves 127.
  EXPECT_EQ(U8(rows[2].Name), std::string(127, 'N')) << "cut to the field";
  EXPECT_STREQ(rows[2].MediaType, "caller's") << "an unknown code leaves the field as it was";
  EXPECT_STREQ(rows[2].Weight, "");
  EXPECT_STREQ(rows[2].Colour, "");
  EXPECT_STREQ(rows[2].PrePunched, "");
  // Each load of the library has to be matched by a release, so the balance after the export is
  // zero.
  EXPECT_EQ(ExtraLoads(), 0);
}

TEST_F(DeviceStatus, entry_paper_names_stop_at_the_room_of_the_rows) {
  std::vector<BdcEntryPaperNameRecord> records;
  // The names P0 to P299 all differ, so the rule that skips repeated names removes nothing and
  // only the room limits the result.
  for (int i = 0; i < 300; ++i) {
    std::u16string name = u"P";
    name += quarten_test::W(std::to_string(i));
    records.push_back(EntryPaper(i, name));
  }
  AnswerList("BdcGetDevEntryPaperName2", records);
  std::vector<Bdc_EntryPaperNameRow> rows(BDC_ENTRY_PAPER_ROOM);
  int count = -1;
  ASSERT_EQ(DDProc_EntryPaperNameStatus(kAddress, &count, rows.data(), "public"), 1);
  EXPECT_EQ(count, BDC_ENTRY_PAPER_ROOM);
  // Record i goes to row i, so P255 in the last row means that 256 rows were filled in order and
  // the remaining 44 records were dropped.
  EXPECT_EQ(U8(rows.back().Name), "P255");
}

TEST_F(DeviceStatus, list_exports_answer_no_rows_when_the_device_gives_none) {
  // No answers scripted: every list entry fails.
  Bdc_EntryPaperNameRow entry[BDC_ENTRY_PAPER_ROOM];
  std::vector<Bdc_PaperProfileRow> profiles(BDC_PAPER_PROFILE_ROOM);
  Bdc_CustomPaperRow custom[20];
  int count = -1;
  EXPECT_EQ(DDProc_EntryPaperNameStatus(kAddress, &count, entry, "public"), 1);
  EXPECT_EQ(count, 0);
  count = -1;
  EXPECT_EQ(DDProc_PaperProFileStatus(kAddress, &count, profiles.data(), "public"), 1);
  EXPECT_EQ(count, 0);
  // Here the count goes in as the number of rows the caller has and comes out as the number
  // filled. It therefore has to match the array of 20, unlike the other two exports, which are
  // given -1.
  count = 20;
  EXPECT_EQ(DDProc_InfinitePaperStatus(kAddress, &count, custom, "public"), 1);
  EXPECT_EQ(count, 0);
  // The list exports report success with a count of 0 when the device gives nothing; this one has
  // no count, so its result of 0 covers both "no" and "no answer".
  EXPECT_EQ(DDProc_FBPostCardStatus(kAddress, "public"), 0);

  // Missing arguments, and no library.
  SetLastError(0);
  // The last error was cleared just before, so the code read next can only come from this call.
  EXPECT_EQ(DDProc_EntryPaperNameStatus(nullptr, &count, entry, "public"), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DDProc_EntryPaperNameStatus(kAddress, nullptr, entry, "public"), 0);
  EXPECT_EQ(DDProc_PaperProFileStatus(kAddress, &count, nullptr, "public"), 0);
  EXPECT_EQ(DDProc_InfinitePaperStatus(kAddress, nullptr, custom, "public"), 0);
  EXPECT_EQ(DDProc_FBPostCardStatus(nullptr, "public"), 0);
  // With the library hidden the exports return 0, which separates "no library" from "the device
  // has no rows", where the same calls returned 1 above.
  Plat_HideModule(u"QUARTENB.DLL", TRUE);
  EXPECT_EQ(DDProc_EntryPaperNameStatus(kAddress, &count, entry, "public"), 0);
  EXPECT_EQ(DDProc_PaperProFileStatus(kAddress, &count, profiles.data(), "public"), 0);
  EXPECT_EQ(DDProc_InfinitePaperStatus(kAddress, &count, custom, "public"), 0);
  // The module is shown again so that the hiding does not outlast these three calls.
  Plat_HideModule(u"QUARTENB.DLL", FALSE);
  EXPECT_EQ(ExtraLoads(), 0);
}

TEST_F(DeviceStatus, paper_profiles_copy_their_numbers_and_keywords) {
  BdcPaperProfileRecord first = {};
  first.Number = 31;
  Fill(first.Name, std::u16string(64, u'x'));  // no terminator
  first.Colour = 5;
  first.Code140 = 1;
  // A code below the known range must select no keyword rather than index in front of a table; the
  // row's weight stays empty.
  first.Weight = -1;
  first.Code148 = 1;
  first.PrePunched = 1;
  // Code 260 becomes the keyword "OutA4", while code 2 in the second record leaves the field
  // empty.
  first.PaperSize = 260;
  first.Value160 = 2100;
  first.Value164 = 2970;
  BdcPaperProfileRecord second = {};
  second.Number = 32;
  Fill(second.Name, u"Heavy");
  second.Weight = 38;
  second.Colour = 15;
  second.PaperSize = 2;  // names nothing
  AnswerList("BdcGetDevPaperProfileInfo2", std::vector<BdcPaperProfileRecord>{first, second});
  std::vector<Bdc_PaperProfileRow> rows(BDC_PAPER_PROFILE_ROOM);
  int count = -1;
  ASSERT_EQ(DDProc_PaperProFileStatus(kAddress, &count, rows.data(), "public"), 1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(rows[0].Number, 31);
  // The source holds 64 characters without a terminator, so 63 are kept and the last place ends
  // the text.
  EXPECT_EQ(U8(rows[0].Name), std::string(63, 'x'));
  EXPECT_STREQ(rows[0].Keyword148, "");
  EXPECT_STREQ(rows[0].Weight, "") << "weight code -1";
  EXPECT_STREQ(rows[0].Keyword140, "");
  EXPECT_STREQ(rows[0].Colour, "Blue");
  EXPECT_STREQ(rows[0].PrePunched, "Punch_ON");
  EXPECT_STREQ(rows[0].PaperSize, "OutA4");
  EXPECT_EQ(rows[0].Value164, 2970);
  EXPECT_EQ(rows[0].Value160, 2100);
  EXPECT_STREQ(rows[1].Weight, "Weight245_300");
  EXPECT_STREQ(rows[1].Colour, "");
  EXPECT_STREQ(rows[1].PaperSize, "");

  // A device with 600 profiles fills the 500 rows the caller has.
  AnswerList("BdcGetDevPaperProfileInfo2", std::vector<BdcPaperProfileRecord>(600, second));
  // The count still holds 2 from the call before and comes back as the full room, so it is not
  // read on entry. The 600 records all carry the same name and number, which shows that profiles,
  // unlike entry paper names, are not filtered for repeats.
  ASSERT_EQ(DDProc_PaperProFileStatus(kAddress, &count, rows.data(), "public"), 1);
  EXPECT_EQ(count, BDC_PAPER_PROFILE_ROOM);
}

TEST_F(DeviceStatus, custom_papers_fill_the_room_the_caller_gives) {
  std::vector<BdcCustomPaperRecord> records;
  // The device has 25 papers against a room of 20. The numbers are offset by field, so row 19 must
  // read 19, 1019 and 2019, and a swap of two fields would show.
  for (int i = 0; i < 25; ++i) {
    BdcCustomPaperRecord record = {};
    record.Value4 = i;
    // Only the first name fills all 128 places without a terminator; the rest are short and end
    // normally.
    Fill(record.Name, i == 0 ? std::string(128, 'c') : "Custom " + std::to_string(i));
    record.Value136 = 1000 + i;
    record.Value140 = 2000 + i;
    records.push_back(record);
  }
  AnswerList("BdcGetDevEntryCustomPaper2", records);
  std::vector<Bdc_CustomPaperRow> rows(21);
  // Row 20 is a guard behind the 20 rows announced to the export. A write one too far would put 20
  // there, the value of record 20, instead of -7.
  rows[20].Value4 = -7;
  int count = 20;
  ASSERT_EQ(DDProc_InfinitePaperStatus(kAddress, &count, rows.data(), "public"), 1);
  EXPECT_EQ(count, 20);
  EXPECT_EQ(std::string(rows[0].Name), std::string(127, 'c'));
  EXPECT_STREQ(rows[19].Name, "Custom 19");
  EXPECT_EQ(rows[19].Value136, 1019);
  EXPECT_EQ(rows[19].Value140, 2019);
  EXPECT_EQ(rows[19].Value4, 19);
  EXPECT_EQ(rows[20].Value4, -7) << "nothing past the room";
  // Room for none, or a negative room, writes nothing.
  for (int room : {0, -3}) {
    count = room;
    EXPECT_EQ(DDProc_InfinitePaperStatus(kAddress, &count, rows.data(), "public"), 1);
    EXPECT_EQ(count, 0);
  }
}

TEST_F(DeviceStatus, postcards_are_full_bleed_only_for_value_2) {
  const struct {
    int result;
    int value;
    int expected;
  } cases[] = {{0, 2, 1}, {0, 1, 0}, {0, 0, 0}, {2, 2, 1}, {1, 2, 0}, {-1, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.result) + " " + std::to_string(c.value));
    BdcValueAnswer answer = {};
    answer.Value = c.value;
    AnswerWith("BdcGetDevFullBleedInfo2", answer, c.result);
    EXPECT_EQ(DDProc_FBPostCardStatus(kAddress, "public"), c.expected);
  }
  EXPECT_EQ(ExtraLoads(), 0);
}

TEST_F(DeviceStatus, colour_configuration_fills_every_field) {
  // Both switches are on because the device link texts and the two colour configuration steps are
  // left out otherwise.
  config().EntryColorConf = 1;
  config().CCD_RGBDevLink = 1;
  AnswerColourConfiguration();
  // The record is more than 53 KB long, as the offset checked at the end shows, so it is kept on
  // the heap.
  auto record = std::make_unique<Bdc_ColorConfigRecord>();
  *record = {};
  ASSERT_EQ(ColourStatus(record.get()), 1);
  const Bdc_ColorConfigRecord& r = *record;
  EXPECT_EQ(U8(r.ToneCurveDefault), "Tone default");
  EXPECT_EQ(r.ColorDefaults[0], 11);
  EXPECT_EQ(r.ColorDefaults[1], -12);
  EXPECT_EQ(U8(r.DeviceLinkTexts[0]), "Link A");
  EXPECT_EQ(U8(r.DeviceLinkTexts[1]), "Link B");
  EXPECT_EQ(U8(r.DeviceLinkTexts[2]), std::string(127, 'L'));
  EXPECT_EQ(U8(r.RgbDefaultName), "sRGB default");
  EXPECT_EQ(r.RgbDefaultValues[3], 103);
  EXPECT_EQ(U8(r.DestinationDefault), "Destination");
  EXPECT_EQ(U8(r.ColorConfigDefault), "Config default");
  ASSERT_EQ(r.RgbSourceCount, 2) << "type 1 in colour space 10 is in no list";
  EXPECT_EQ(U8(r.RgbSources[0]), "RGB one");
  EXPECT_EQ(U8(r.RgbSources[1]), "RGB two");
  ASSERT_EQ(r.DeviceLinkCount, 1);
  EXPECT_EQ(U8(r.DeviceLinks[0]), "Link one");
  ASSERT_EQ(r.OutputCount, 1);
  EXPECT_EQ(U8(r.Outputs[0]), "Output one");
  ASSERT_EQ(r.ToneCurveCount, 2);
  EXPECT_EQ(r.ToneCurves[1].Value, 2);
  EXPECT_EQ(U8(r.ToneCurves[1].Text), "Curve 2");
  ASSERT_EQ(r.ColorConfigCount, 1);
  EXPECT_EQ(r.ColorConfigs[0].Value, 7);
  EXPECT_EQ(U8(r.ColorConfigs[0].Text), "Config 7");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.EngineScreen[i], i * 3 - 1);

  // One session per step: ten loads of the library, none left.
  EXPECT_EQ(ExtraLoads(), 0);
  const auto* bytes = reinterpret_cast<const BYTE*>(record.get());
  int32_t at53488;
  // The count is read by its byte position and not by its name, so a change in the record's layout
  // fails here even when the named fields still agree with each other. Copying the bytes avoids
  // reading them through a pointer of another type.
  std::memcpy(&at53488, bytes + 53488, 4);
  EXPECT_EQ(at53488, 2) << "the RGB source count at its offset";
}

TEST_F(DeviceStatus, colour_steps_follow_the_model_switches) {
  // The device answers every step in all three cases, so a field left empty can only come from a
  // switch.
  AnswerColourConfiguration();
  const struct {
    int entryColorConf;
    int rgbDevLink;
  } cases[] = {{0, 0}, {1, 0}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.entryColorConf) + " " + std::to_string(c.rgbDevLink));
    config().EntryColorConf = c.entryColorConf;
    config().CCD_RGBDevLink = c.rgbDevLink;
    // The calls are counted per case, so those of the case before have to go.
    device().Calls.clear();
    auto record = std::make_unique<Bdc_ColorConfigRecord>();
    *record = {};
    ASSERT_EQ(ColourStatus(record.get()), 1);
    EXPECT_EQ(CallsOf("BdcGetDevColorConfigDefInfo2").size(), c.entryColorConf ? 1u : 0u);
    // A list entry may be called more than once for a single list, so only whether it was called
    // at all is compared; the single answers are expected exactly once.
    EXPECT_EQ(CallsOf("BdcGetDevColorConfigInfo2").empty(), !c.entryColorConf);
    EXPECT_EQ(CallsOf("BdcGetCPDevLinkInfo2").size(), c.rgbDevLink ? 1u : 0u);
    EXPECT_EQ(record->ColorConfigCount, c.entryColorConf ? 1 : 0);
    EXPECT_EQ(U8(record->ColorConfigDefault), c.entryColorConf ? "Config default" : "");
    EXPECT_EQ(U8(record->DeviceLinkTexts[0]), c.rgbDevLink ? "Link A" : "");
    EXPECT_EQ(record->EngineScreen[1], 2) << "the last step ran";
  }
}

TEST_F(DeviceStatus, the_first_failing_colour_step_ends_the_export) {
  // With a switch off its steps would not run, and the failure planted there would never be met.
  config().EntryColorConf = 1;
  config().CCD_RGBDevLink = 1;
  // Each step's entry in order; a failure there keeps what came before.
  const char* const steps[] = {"BdcGetDevToneCurveDefInfo2",  "BdcGetDevCCDefaultInfo2",
                               "BdcGetCPDevLinkInfo2",        "BdcGetDevCPRGBDefProfileInfo2",
                               "BdcGetDevCPDestProfileInfo2", "BdcGetDevColorConfigDefInfo2",
                               "BdcGetDevCMProfileInfo2",     "BdcGetDevToneCurveInfo2",
                               "BdcGetDevColorConfigInfo2",   "BdcGetDevEngineScreenInfo2"};
  for (size_t failing = 0; failing < std::size(steps); ++failing) {
    SCOPED_TRACE(steps[failing]);
    // Scripting the answers afresh clears the failure planted in the round before, which would
    // otherwise end this round too early.
    AnswerColourConfiguration();
    // Single answers fail with anything but 0; lists when the filling call
    // does not answer 0.
    Answer(steps[failing]).Result = 1;
    Answer(steps[failing]).FillResult = 1;
    device().Calls.clear();
    auto record = std::make_unique<Bdc_ColorConfigRecord>();
    *record = {};
    EXPECT_EQ(ColourStatus(record.get()), 0);
    for (size_t later = failing + 1; later < std::size(steps); ++later)
      EXPECT_TRUE(CallsOf(steps[later]).empty()) << steps[later];
    // Only a failure of the very first step leaves this text empty; in the nine later rounds it
    // was stored before the export stopped and must survive the result of 0.
    EXPECT_EQ(U8(record->ToneCurveDefault), failing > 0 ? "Tone default" : "");
    // The last step would store 2 here. It stays 0 in every round, including the one in which that
    // step itself fails.
    EXPECT_EQ(record->EngineScreen[1], 0);
    EXPECT_EQ(ExtraLoads(), 0);
  }
  SetLastError(0);
  EXPECT_EQ(DDProc_ColorConfigStatus(kAddress, nullptr, "public"), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(DeviceStatus, colour_lists_stop_at_their_rooms) {
  config().EntryColorConf = 1;
  AnswerColourConfiguration();
  // All 70 profiles are type 4 in space 6, so they compete for the device link list alone, and the
  // surplus must not turn up among the RGB sources. This answer replaces the mixed list scripted
  // above.
  AnswerList("BdcGetDevCMProfileInfo2",
             std::vector<BdcColorProfileRecord>(70, Profile(std::u16string(64, u'p'), 4, 6)));
  AnswerList("BdcGetDevToneCurveInfo2", std::vector<BdcNamedValueRecord>(70, Named(3, u"t")));
  // The twelve entries are identical, so the count also shows that repeats are kept and only the
  // room cuts the list.
  AnswerList("BdcGetDevColorConfigInfo2", std::vector<BdcNamedValueRecord>(12, Named(4, u"c")));
  auto record = std::make_unique<Bdc_ColorConfigRecord>();
  *record = {};
  ASSERT_EQ(ColourStatus(record.get()), 1);
  EXPECT_EQ(record->DeviceLinkCount, BDC_PROFILE_NAME_ROOM);
  EXPECT_EQ(U8(record->DeviceLinks[49]), std::string(63, 'p'));
  EXPECT_EQ(record->RgbSourceCount, 0);
  EXPECT_EQ(record->ToneCurveCount, BDC_TONE_CURVE_ROOM);
  EXPECT_EQ(record->ColorConfigCount, BDC_COLOR_CONFIG_ROOM);
}

}  // namespace
