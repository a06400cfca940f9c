// The device information request through the stand-in QUARTENB: the
// preconditions, the model check, the fetches the flags choose, and the
// conversion of option and input tray records into the driver's keywords,
// including records that are damaged or unknown.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ddproc/bdc_conversion.h"
#include "tests/ddproc/bdc_fixture.h"

namespace {

using quarten_test::Fill;

// Zeroing the record first leaves no stray bytes in it. Fill() adds no terminator when the text
// takes up the whole Name field, so a long name reaches the code under test unterminated. The name
// counts together with both numbers: "Ring Binder" with 4 and 5 is recognised below, with 4 and 6
// it is not.
BdcOptionRecord Option(const char* name, int number1, int number2) {
  BdcOptionRecord record = {};
  record.Number1 = number1;
  record.Number2 = number2;
  Fill(record.Name, name);
  return record;
}

BdcFinisherRecord Finisher(DWORD capabilities) {
  BdcFinisherRecord record = {};
  record.Capabilities = capabilities;
  return record;
}

const char* const kOptionNames[] = {
    "OpMachine",        "OpInTrayUnit",  "OpPunchKit",  "OpSaddleKit",  "OpStaplerUnit",
    "OpCoverSheetUnit", "OpStreamPunch", "OpZFoldUnit", "OpRingBinder", "OpHDD"};

// Holds the rows a caller would own, options_ and trays_, and passes them to the request by
// pointer. A test sets the device's answers, adds tray rows if it needs them, calls Request() and
// then reads the rows back.
class DeviceInfo : public quarten_test::BdcTest {
 protected:
  void SetUp() override {
    BdcTest::SetUp();
    // The marker text tells a row the request left alone from one it cleared, since a cleared
    // answer is the empty string, as for OpHDD.
    for (const char* name : kOptionNames) {
      MibOptionAnswerRow row = {};
      Fill(row.OptionName, name);
      Fill(row.Answer, "untouched");
      options_.push_back(row);
    }
  }
  // The row counts are taken from the vectors at the time of the call, so tray rows must be added
  // before it. A skip of 0 keeps the model check and 1 leaves it out. The result and supported_
  // are separate: an unknown model gives a result of 1 with supported_ at 0.
  int Request(DWORD flags = BDC_GET_ALL, int skip = 0, const Bdc_WaitRequest* wait = nullptr) {
    return Bdc_GetPrinterInfo(flags, skip, "192.0.2.7", &supported_,
                              static_cast<int>(options_.size()), options_.data(),
                              static_cast<int>(trays_.size()), trays_.data(), "public", wait);
  }
  std::map<std::string, std::string> Answers() const {
    std::map<std::string, std::string> answers;
    for (const MibOptionAnswerRow& row : options_) answers[row.OptionName] = row.Answer;
    return answers;
  }
  // Puts "untouched" back into every answer and 99 into every tray state.
  void ResetRows() {
    for (MibOptionAnswerRow& row : options_) Fill(row.Answer, "untouched");
    for (Bdc_TrayAnswerRow& row : trays_) row.State = 99;
  }
  void AddTrayRow(const char* name) {
    Bdc_TrayAnswerRow row = {};
    Fill(row.TrayName, name);
    // The state 99 is a marker like "untouched": a row without a matching record is expected to
    // end at 0, so a remaining 99 means the request did not write the row.
    row.State = 99;
    trays_.push_back(row);
  }
  // How many list entries were asked.
  size_t ListCalls() const {
    size_t n = 0;
    // The three precondition entries are left out, so 0 means the request stopped before its first
    // fetch. This counts calls, not lists: a list with records takes one call for the count and
    // one to fill.
    for (const FakeBdcCall& call : device().Calls)
      if (call.Entry != "BdcGetLibVersion" && call.Entry != "BdcGetDevCommInfoEx" &&
          call.Entry != "BdcGetDevNameEx2")
        ++n;
    return n;
  }
  // Const members such as ListCalls() need the device, but the base accessor is not const. The
  // BdcTest:: qualifier matters: without it the name would find this function again and recurse
  // without end.
  FakeBdcDevice& device() const { return const_cast<DeviceInfo*>(this)->BdcTest::device(); }

  std::vector<MibOptionAnswerRow> options_;
  std::vector<Bdc_TrayAnswerRow> trays_;
  // Starts at -1, a value no test expects back, so that a request which fails to write it is
  // noticed.
  int supported_ = -1;
};

TEST_F(DeviceInfo, options_of_a_supported_device_become_option_value_names) {
  AnswerPreconditions();
  // The punch kit record only says that a kit is there; the finisher's mask picks the value. With
  // 0x50 the answer is OpPunchKit3, while the table in the next test gets other values from the
  // same record with other masks.
  AnswerList("BdcGetDevOptionInfo2", std::vector<BdcOptionRecord>{Option("Staple Finisher", 5, 5),
                                                                  Option("Punch Kit", 10, 6)});
  AnswerList("BdcGetDevFinisherInfo2", std::vector<BdcFinisherRecord>{Finisher(0x50)});
  ASSERT_EQ(Request(), 1);
  EXPECT_EQ(supported_, 1);
  // The whole map is compared, so options without a record must be turned off explicitly and not
  // just left alone. The off name of OpSaddleKit is "DisSaddleKit", without the "Op" the others
  // keep.
  const std::map<std::string, std::string> expected = {
      {"OpMachine", "OpMachine1"},           {"OpInTrayUnit", "DisOpInTrayUnit"},
      {"OpPunchKit", "OpPunchKit3"},         {"OpSaddleKit", "DisSaddleKit"},
      {"OpStaplerUnit", "OpStaplerUnit1"},   {"OpCoverSheetUnit", "DisOpCoverSheetUnit"},
      {"OpStreamPunch", "DisOpStreamPunch"}, {"OpZFoldUnit", "DisOpZFoldUnit"},
      {"OpRingBinder", "DisOpRingBinder"},   {"OpHDD", ""},  // no rules: the answer is cleared
  };
  EXPECT_EQ(Answers(), expected);
  // Every list of the flags was asked, in their order.
  std::vector<std::string> order;
  // Repeated calls in a row are folded into one, because a list with records is asked twice, for
  // its count and for its content. An entry asked again later, after another one, would still show
  // up and fail the comparison.
  for (const FakeBdcCall& call : device().Calls)
    if (order.empty() || order.back() != call.Entry) order.push_back(call.Entry);
  EXPECT_EQ(order,
            (std::vector<std::string>{"BdcGetLibVersion", "BdcGetDevCommInfoEx", "BdcGetDevNameEx2",
                                      "BdcGetDevFirmwareVersion2", "BdcGetDevMemoryCapacity2",
                                      "BdcGetDevOptionInfo2", "BdcGetDevInputTrayInfoEx2",
                                      "BdcGetDevOutputTrayInfo2", "BdcGetDevMediaPathInfo2",
                                      "BdcGetDevFinisherInfo2"}));
  // The fixture's own load is already subtracted, so 0 means the request released the library it
  // loaded.
  EXPECT_EQ(ExtraLoads(), 0);
}

TEST_F(DeviceInfo, option_rules_follow_counts_names_and_finisher_masks) {
  // Only the row called option is checked in each case; finisher is the capabilities mask of the
  // single finisher record the device reports.
  struct Case {
    const char* what;
    std::vector<BdcOptionRecord> options;
    DWORD finisher;
    const char* option;
    const char* answer;
  };
  // The cases cover more than single matches. "pfu" in lower case still counts as PFU. LCT1 and
  // PFU each give a value alone, but together they turn the option off. One ring binder is
  // recognised and two are not, so the number of records matters. For the punch kit, 0x10 gives 1,
  // 0x30 gives 2, 0x50 gives 3 and 0x40 gives 4, while 0x20 alone gives no value.
  const Case cases[] = {
      {"LCT1 and PFU make 0x5",
       {Option("LCT1", 1, 3), Option("PFU", 3, 3)},
       0,
       "OpInTrayUnit",
       "DisOpInTrayUnit"},
      {"PFU alone", {Option("pfu", 3, 3)}, 0, "OpInTrayUnit", "OpInTrayUnit1"},
      {"LCT2 alone", {Option("LCT2", 2, 3)}, 0, "OpInTrayUnit", "OpInTrayUnit3"},
      {"LCT1 alone", {Option("LCT1", 1, 3)}, 0, "OpInTrayUnit", "OpInTrayUnit2"},
      {"one ring binder", {Option("Ring Binder", 4, 5)}, 0, "OpRingBinder", "OpRingBinder1"},
      {"two ring binders",
       {Option("Ring Binder", 4, 5), Option("Ring Binder", 4, 5)},
       0,
       "OpRingBinder",
       "DisOpRingBinder"},
      {"wrong numbers", {Option("Ring Binder", 4, 6)}, 0, "OpRingBinder", "DisOpRingBinder"},
      {"punch kit, mask 0x30", {Option("Punch Kit", 10, 6)}, 0x30, "OpPunchKit", "OpPunchKit2"},
      {"punch kit, mask 0x40", {Option("Punch Kit", 10, 6)}, 0x40, "OpPunchKit", "OpPunchKit4"},
      {"punch kit, mask 0x10", {Option("Punch Kit", 10, 6)}, 0x10, "OpPunchKit", "OpPunchKit1"},
      {"punch kit, mask 0x20", {Option("Punch Kit", 10, 6)}, 0x20, "OpPunchKit", "DisOpPunchKit"},
      {"z folding, mask 0x50",
       {Option("Z Folding Unit", 6, 6)},
       0x50,
       "OpZFoldUnit",
       "OpZFoldUnit3"},
      {"saddle kit", {Option("SADDLE STITCH KIT", 9, 6)}, 0, "OpSaddleKit", "SaddleKit1"},
      {"inserter",
       {Option("Post Sheet Inserter", 8, 6)},
       0,
       "OpCoverSheetUnit",
       "OpCoverSheetUnit1"},
      {"multi punch", {Option("Multi Punch", 7, 6)}, 0, "OpStreamPunch", "OpStreamPunch1"},
      {"no options", {}, 0, "OpStaplerUnit", "DisOpStaplerUnit"},
  };
  // Once is enough, as the loop replaces only the option and finisher answers and the precondition
  // answers stay in the device.
  AnswerPreconditions();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnswerList("BdcGetDevOptionInfo2", c.options);
    AnswerList("BdcGetDevFinisherInfo2", std::vector<BdcFinisherRecord>{Finisher(c.finisher)});
    // Makes the option fetch itself fail. The request is still expected to return 1 and to turn
    // the option off, so a failed list counts as an empty one.
    if (c.options.empty()) Answer("BdcGetDevOptionInfo2").Result = -1;
    ASSERT_EQ(Request(), 1);
    EXPECT_EQ(Answers()[c.option], c.answer);
    // AnswerList() replaces the records but not the result, so a -1 left here would carry over
    // into later rounds.
    Answer("BdcGetDevOptionInfo2").Result = 0;
  }
}

TEST_F(DeviceInfo, an_unknown_model_is_answered_without_fetching) {
  AddTrayRow("InTray1");
  // Near misses of the supported identifiers, which end in 2.1, 2.2 and 2.3: a last number one too
  // high, one number too few, one number too many, and no numbers at all. The match must therefore
  // cover the whole identifier, not a prefix.
  for (const char* identifier :
       {"1.3.6.1.4.1.59377.1.2.1.2.1.90.2.4", "1.3.6.1.4.1.59377.1.2.1.2.1.90.2",
        "1.3.6.1.4.1.59377.1.2.1.2.1.90.2.2.7", ""}) {
    SCOPED_TRACE(identifier);
    // The call log grows across requests; without clearing it ListCalls() would include earlier
    // rounds.
    device().Calls.clear();
    AnswerPreconditions(identifier);
    supported_ = -1;
    // The device did answer, so the request succeeds; only supported_ says that the model is
    // unknown.
    EXPECT_EQ(Request(), 1);
    EXPECT_EQ(supported_, 0);
    EXPECT_EQ(ListCalls(), 0u);
    EXPECT_STREQ(options_[0].Answer, "untouched");
    EXPECT_EQ(trays_[0].State, 99);
  }
  // Skipping the model check fetches anyway.
  EXPECT_EQ(Request(BDC_GET_ALL, 1), 1);
  EXPECT_EQ(supported_, 1);
  EXPECT_GT(ListCalls(), 0u);
  // A leading dot of the model's text does not count; the first and third
  // models are supported too.
  for (const char* identifier :
       {".1.3.6.1.4.1.59377.1.2.1.2.1.90.2.1", "1.3.6.1.4.1.59377.1.2.1.2.1.90.2.3"}) {
    AnswerPreconditions(identifier);
    EXPECT_EQ(Request(), 1);
    EXPECT_EQ(supported_, 1) << identifier;
  }
}

TEST_F(DeviceInfo, failures_before_the_fetches_leave_the_rows_untouched) {
  AddTrayRow("InTray1");
  struct Case {
    const char* what;
    const char* failing;  // entry answering -1, or null
    DWORD flags;
    bool withLibrary;
    int result;
  };
  // The fourth case makes the same entry fail as the first, but with its flag removed. The entry's
  // failure then no longer matters and the request succeeds, which shows that the flags choose the
  // preconditions too.
  const Case cases[] = {
      {"library version refused", "BdcGetLibVersion", BDC_GET_ALL, true, 0},
      {"no communication information", "BdcGetDevCommInfoEx", BDC_GET_ALL, true, 0},
      {"no device name", "BdcGetDevNameEx2", BDC_GET_ALL, true, 0},
      {"a precondition not asked for", "BdcGetLibVersion", BDC_GET_ALL & ~BDC_NEED_LIB_VERSION,
       true, 1},
      {"no library", nullptr, BDC_GET_ALL, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also sets the three results back to 0, which undoes the failure the case before put in.
    AnswerPreconditions();
    if (c.failing) Answer(c.failing).Result = -1;
    if (!c.withLibrary) Plat_HideModule(u"QUARTENB.DLL", TRUE);
    // Needed in each round: the fourth case succeeds and fills the rows, and the fifth would
    // otherwise find those answers in place of the markers.
    ResetRows();
    supported_ = -1;
    EXPECT_EQ(Request(c.flags), c.result);
    EXPECT_EQ(supported_, c.result);
    if (c.result == 0) {
      EXPECT_STREQ(options_[0].Answer, "untouched");
      EXPECT_EQ(trays_[0].State, 99);
    }
    // Hiding lasts beyond the request, so it is undone here to let later requests load the library
    // again.
    Plat_HideModule(u"QUARTENB.DLL", FALSE);
  }
  // Clears the thread's error first, so that the code checked below must come from this call.
  SetLastError(0);
  EXPECT_EQ(Bdc_GetPrinterInfo(BDC_GET_ALL, 0, nullptr, &supported_, 0, nullptr, 0, nullptr,
                               "public", nullptr),
            0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(supported_, 0);
}

TEST_F(DeviceInfo, a_wait_request_only_tests_that_the_device_answers) {
  AnswerPreconditions();
  Bdc_WaitRequest wait = {};
  wait.Seconds = 7;
  wait.Enabled = 1;
  EXPECT_EQ(Request(BDC_GET_ALL, 0, &wait), 1);
  // The model is a supported one, so 0 does not mean unknown here: the request ends after the
  // preconditions, before the model has been judged.
  EXPECT_EQ(supported_, 0);
  EXPECT_EQ(ListCalls(), 0u);
  // With Enabled at 0 the same structure, its Seconds still 7, is ignored and the request runs in
  // full.
  wait.Enabled = 0;
  EXPECT_EQ(Request(BDC_GET_ALL, 0, &wait), 1);
  EXPECT_EQ(supported_, 1);
}

TEST_F(DeviceInfo, version_2_trays_give_keywords_texts_and_unknowns) {
  BdcInputTrayRecordV2 tray6 = {};  // reported by the device as tray 6
  tray6.Tray.TrayCode = 6;
  tray6.Tray.PaperSize = 260;
  tray6.Tray.Orientation = 3;
  // Media type 0 together with colour 4 is expected to give "Pink" as the type as well as the
  // colour.
  tray6.Tray.MediaType = 0;
  tray6.Tray.Colour = 4;
  // A weight of -1 gives an empty keyword, not the "Unknown" one.
  tray6.Tray.Weight = -1;
  tray6.Tray.PrePunched = 1;
  tray6.Tray.State = 0x1234;
  Fill(tray6.PaperText, u"Recycled pink");
  Fill(tray6.CustomPaperName, "MyPaper");
  BdcInputTrayRecordV2 tray1 = {};  // unknown codes, texts that fill their fields
  tray1.Tray.TrayCode = 1;
  tray1.Tray.PaperSize = 2;  // names nothing
  tray1.Tray.Orientation = 9;
  tray1.Tray.MediaType = 55;
  // The one code of this record that is recognised. It must still give Weight72_91, so unknown
  // codes beside it blank only their own fields.
  tray1.Tray.Weight = 33;
  tray1.Tray.Colour = 15;
  tray1.Tray.PrePunched = 7;
  // Fill() cuts the text at the field's end and leaves no terminator, so the conversion has to
  // stop at the field size by itself. The row is expected to keep 127 characters, with the
  // terminator after them.
  Fill(tray1.PaperText, std::u16string(200, u'w'));
  Fill(tray1.CustomPaperName, std::string(200, 'c'));
  BdcInputTrayRecordV2 second1 = tray1;  // a later record of tray 1 is not used
  second1.Tray.Weight = 34;
  AnswerPreconditions();
  // The records are in another order than the rows, so they must be matched by tray code and not
  // by position.
  AnswerList("BdcGetDevInputTrayInfoEx2", std::vector<BdcInputTrayRecordV2>{tray1, tray6, second1});
  // "intray3" is expected to receive the record with code 6, so a row's number is not always the
  // device's tray code, and the case of the name does not matter. No record answers "InTray7".
  for (const char* name : {"intray3", "InTray1", "InTray7"}) AddTrayRow(name);
  ASSERT_EQ(Request(), 1);

  struct Expected {
    const char* size;
    const char* orientation;
    const char* type;
    const char* weight;
    const char* colour;
    const char* hole;
    int32_t state;
  };
  // Two kinds of missing knowledge are kept apart. The second row has a record with codes that
  // name nothing, which gives empty strings; the third has no record, which gives the "Unknown"
  // keywords and state 0.
  const Expected expected[] = {
      {"OutA4", "MediaTypeList_Landscape", "Pink", "", "Pink", "Punch_ON", 0x1234},
      {"", "", "", "Weight72_91", "", "", 0},
      {"MediaTypeList_Size_Unknown", "MediaTypeList_Orient_Unknown", "MediaTypeList_Type_Unknown",
       "MediaTypeList_Weight_Unknown", "MediaTypeList_Color_Unknown", "MediaTypeList_Hole_Unknown",
       0},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(trays_[i].TrayName);
    const Bdc_TrayAnswerRow& row = trays_[i];
    EXPECT_STREQ(row.PaperSize, expected[i].size);
    EXPECT_STREQ(row.Orientation, expected[i].orientation);
    EXPECT_STREQ(row.MediaType, expected[i].type);
    EXPECT_STREQ(row.Weight, expected[i].weight);
    EXPECT_STREQ(row.Colour, expected[i].colour);
    EXPECT_STREQ(row.PrePunched, expected[i].hole);
    EXPECT_EQ(row.State, expected[i].state);
  }
  EXPECT_EQ(std::u16string(trays_[0].PaperText), u"Recycled pink");
  EXPECT_STREQ(trays_[0].CustomPaperName, "MyPaper");
  EXPECT_EQ(std::u16string(trays_[1].PaperText), std::u16string(127, u'w'));
  EXPECT_EQ(std::string(trays_[1].CustomPaperName), std::string(127, 'c'));
  EXPECT_EQ(trays_[2].PaperText[0], 0);
}

TEST_F(DeviceInfo, version_3_trays_add_the_paper_profile) {
  // This switch makes the fetch ask for version 3 records; left at 0, version 2 would be asked and
  // the device's bytes read with the other layout.
  config().MediaPaperProfile = 1;
  BdcInputTrayRecordV3 tray = {};
  tray.Tray.TrayCode = 2;
  tray.Tray.PaperSize = 1551;
  tray.Tray.Orientation = 2;
  tray.Tray.MediaType = 24;
  tray.Tray.Colour = 1;
  tray.Tray.Weight = 65;
  tray.Tray.PrePunched = 0;
  tray.MediaCode3 = 5;
  tray.WeightUnit = 3;
  tray.PaperProfileNumber = 42;
  Fill(tray.PaperProfileName, std::u16string(64, u'p'));  // no terminator
  AnswerPreconditions();
  AnswerList("BdcGetDevInputTrayInfoEx2", std::vector<BdcInputTrayRecordV3>{tray});
  AddTrayRow("InTray2");
  ASSERT_EQ(Request(), 1);
  const Bdc_TrayAnswerRow& row = trays_[0];
  EXPECT_STREQ(row.PaperSize, "Out8half11");
  EXPECT_STREQ(row.Orientation, "MediaTypeList_Portrait");
  EXPECT_STREQ(row.MediaType, "Fine");
  EXPECT_STREQ(row.Weight, "Weight301_350");
  EXPECT_STREQ(row.Colour, "White");
  EXPECT_STREQ(row.PrePunched, "Punch_OFF");
  EXPECT_STREQ(row.WeightUnit, "") << "this model knows no weight unit";
  EXPECT_EQ(row.PaperProfileNumber, 42);
  // All 64 characters come back although the record had no room for a terminator, so the row's
  // field must be longer than the record's.
  EXPECT_EQ(std::u16string(row.PaperProfileName), std::u16string(64, u'p'));
  // The two texts that version 2 records fill stay empty for version 3.
  EXPECT_EQ(row.PaperText[0], 0);
  EXPECT_EQ(row.CustomPaperName[0], 0);
}

TEST_F(DeviceInfo, damaged_option_records_are_read_within_their_fields) {
  // Names that fill their field, a row whose option name fills its field.
  BdcOptionRecord longName = Option("", 5, 5);
  std::memset(longName.Name, 'S', sizeof longName.Name);
  AnswerPreconditions();
  AnswerList("BdcGetDevOptionInfo2",
             std::vector<BdcOptionRecord>{longName, Option("Staple Finisher\x01junk", 5, 5)});
  std::memset(options_[0].OptionName, 'O', sizeof options_[0].OptionName);
  ASSERT_EQ(Request(), 1);
  EXPECT_STREQ(options_[0].Answer, "") << "an unterminated name that no rule knows";
  // The second record starts with the right name but goes on after it. Names are compared whole,
  // so neither record turns the stapler on.
  EXPECT_EQ(Answers()["OpStaplerUnit"], "DisOpStaplerUnit");
}

TEST(BdcOptionRules, the_option_value_condition) {
  struct Case {
    DWORD optionBits;
    const char* option;
    const char* answer;
  };
  const BdcDeviceBits none = {};
  // Bits outside an option's own group do not disturb it: 0x204 still gives OpInTrayUnit1 because
  // only its low four bits, 0x4, are looked at. One value can also serve several options, as 0x300
  // does for the stapler and the ring binder. The option name is matched without regard to case,
  // but the answer comes in its fixed spelling.
  const Case cases[] = {
      {0x0, "OpInTrayUnit", "DisOpInTrayUnit"},
      {0x4 | 0x200, "OpInTrayUnit", "OpInTrayUnit1"},  // low four bits are 0x4
      {0x5, "OpInTrayUnit", "DisOpInTrayUnit"},
      {0x3, "OpInTrayUnit", "DisOpInTrayUnit"},
      {0x200 | 0x100, "OpStaplerUnit", "OpStaplerUnit1"},
      {0x200 | 0x100, "opringbinder", "OpRingBinder1"},
      {0x800000 | 0x400000, "OpSaddleKit", "SaddleKit1"},
      {0x1000000, "OpStreamPunch", "OpStreamPunch1"},
  };
  for (const Case& c : cases) {
    BdcDeviceBits bits = none;
    bits.Options = c.optionBits;
    EXPECT_STREQ(Bdc_AnswerOption(c.option, bits), c.answer) << c.option << " " << c.optionBits;
  }
  // An option without rules gives null, not a "Dis" name; in a full request such a row ends up
  // empty, as OpHDD does.
  EXPECT_EQ(Bdc_AnswerOption("OpUnheardOf", none), nullptr);
}

}  // namespace
