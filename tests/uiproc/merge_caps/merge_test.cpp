// Merging an application's public DEVMODE fields into the private settings:
// each field only when the application marked it and the model offers the
// value.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/plat_control.h"
#include "tests/uiproc/merge_caps/merge_caps_fixture.h"
#include "uiproc/devmode_merge.h"

namespace merge_caps_test {
namespace {

// All but the size and the field mask is zero, so a field that is marked but not set afterwards
// merges as zero.
DEVMODEW Source(DWORD fields) {
  DEVMODEW source{};
  source.dmSize = DMODE_PUBLIC_SIZE;
  source.dmFields = fields;
  return source;
}

using MergeTest = MergeCapsTest;

// A size without an id picks a model row when both sides are within 3 units, tenths of a
// millimetre: 4203 by 2967 is exactly 3 off A3 and still matches, while 2974 is 4 off A4 and
// becomes a user size with its length cut to 2900. An unknown id such as 77 is dropped even though
// a size comes with it.
TEST_F(MergeTest, paper_by_size_takes_a_model_row_within_three_tenths_else_the_clamped_user_size) {
  struct Case {
    const char* name;
    // The inputs list length before width, the expected values width before length; keep this in
    // mind when adding rows.
    SHORT paper, length, width;
    SHORT expectPaper, expectWidth, expectLength;
  };
  const Case cases[] = {
      {"near A4 selects the A4 row", 0, 2972, 2098, kA4, 2100, 2970},
      {"A3 by size", 0, 4203, 2967, kA3, 2970, 4200},
      {"four tenths off is a user size, length clamped", 0, 2974, 2100, kUser, 2100, 2900},
      {"user size below the range takes the minimum", kUser, 500, 100, kUser, 900, 1390},
      {"negative user size takes the minimum", kUser, -20, -5, kUser, 900, 1390},
      {"user size above the range takes the maximum", kUser, 9000, 9000, kUser, 2970, 2900},
      {"A3 by id", kA3, 0, 0, kA3, 2970, 4200},
      {"unknown id is ignored", 77, 1000, 1000, kA4, 2100, 2970},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();  // a fresh model, printer and records for each case
    SetUp();
    DEVMODEW source = Source(DM_PAPERSIZE);
    source.dmPaperSize = c.paper;
    source.dmPaperLength = c.length;
    source.dmPaperWidth = c.width;
    Prc_MergeDMode(&pub_, oem_.get(), nullptr, &source, kPrinter, &settings_.OptionBlock);
    // The unary plus passes a copy, so no reference is bound to the record's field, and it turns a
    // byte into an int that prints as a number.
    EXPECT_EQ(+oem_->nPaperSize, c.expectPaper);
    EXPECT_EQ(+oem_->sizPaper.cx, c.expectWidth);
    EXPECT_EQ(+oem_->sizPaper.cy, c.expectLength);
    EXPECT_EQ(pub_.dmPaperSize, c.expectPaper) << "the public part follows";
    if (c.expectPaper == kUser) {
      EXPECT_EQ(+oem_->sizInUserDefPaperMM.cx, c.expectWidth);
      EXPECT_EQ(+oem_->sizInUserDefPaperMM.cy, c.expectLength);
      // Tenths of a millimetre become hundredths of an inch, rounded: 900 gives (90000 + 127) /
      // 254 = 354, that is 3.54 inches.
      EXPECT_EQ(+oem_->sizInUserDefPaperIN.cx, (c.expectWidth * 100 + 127) / 254);
      EXPECT_EQ(+oem_->rcMargin.left, 50) << "the user size takes the margins of its model row";
    }
  }
}

TEST_F(MergeTest, merging_the_paper_already_chosen_keeps_it_but_the_user_size_is_applied_again) {
  // Margins unlike the A4 row's 42 reveal whether the row was applied again; they must survive,
  // since the paper id does not change.
  oem_->rcMargin = {11, 12, 13, 14};
  DEVMODEW source = Source(DM_PAPERSIZE);
  source.dmPaperSize = kA4;
  Prc_MergeDMode(&pub_, oem_.get(), nullptr, &source, kPrinter, &settings_.OptionBlock);
  EXPECT_EQ(+oem_->rcMargin.left, 11);
  EXPECT_EQ(+oem_->rcMargin.bottom, 14);

  // For the user size an equal id proves nothing, because the dimensions can differ. Here 1000 by
  // 1500 must become 1200 by 1800, which lies inside the model's range and so is not clamped.
  oem_->nPaperSize = kUser;
  oem_->sizPaper = {1000, 1500};
  source.dmPaperSize = kUser;
  source.dmPaperWidth = 1200;
  source.dmPaperLength = 1800;
  Prc_MergeDMode(&pub_, oem_.get(), nullptr, &source, kPrinter, &settings_.OptionBlock);
  EXPECT_EQ(+oem_->sizPaper.cx, 1200);
  EXPECT_EQ(+oem_->sizPaper.cy, 1800);
}

TEST_F(MergeTest, output_paper_that_follows_the_document_takes_its_size) {
  // With this output setting the merge has a second size to update: choosing A3 must also bring
  // sizOutPaper to 2970 by 4200.
  oem_->nOutPaperSize = 357;
  DEVMODEW source = Source(DM_PAPERSIZE);
  source.dmPaperSize = kA3;
  Prc_MergeDMode(&pub_, oem_.get(), nullptr, &source, kPrinter, &settings_.OptionBlock);
  EXPECT_EQ(+oem_->sizOutPaper.cx, 2970);
  EXPECT_EQ(+oem_->sizOutPaper.cy, 4200);
}

// The clamp has to see the signed value: -3 gives 1, whereas read as an unsigned WORD it would be
// 65533 and give 999. The floor of one also wins over a model maximum of 0, as 7 with maximum 0
// shows. Both the private and the public part receive the result.
TEST_F(MergeTest, copies_are_clamped_to_one_and_the_model_maximum) {
  struct Case {
    SHORT copies;
    WORD copiesMax;
    WORD expect;
  };
  const Case cases[] = {{0, 999, 1},     {-3, 999, 1},     {5, 999, 5},
                        {999, 999, 999}, {1000, 999, 999}, {7, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    Config().CopiesMax = c.copiesMax;
    DEVMODEW source = Source(DM_COPIES);
    source.dmCopies = c.copies;
    Prc_MergeDMode(&pub_, oem_.get(), nullptr, &source, kPrinter, &settings_.OptionBlock);
    EXPECT_EQ(+oem_->nCopies, c.expect);
    EXPECT_EQ(pub_.dmCopies, c.expect);
  }
}

// Each case sets one value through set and checks the outcome through holds. The unmarked cases
// mark DM_COPIES instead, so the merge still has a field to work on while the other value must be
// passed over. Collate is checked in the public part only.
TEST_F(MergeTest, unmarked_or_unoffered_values_are_ignored_field_by_field) {
  struct Case {
    const char* name;
    DWORD fields;
    void (*set)(DEVMODEW&);
    bool (*holds)(const OEMDEV&, const DEVMODEW&);
  };
  const Case cases[] = {
      {"orientation 3 ignored", DM_ORIENTATION, [](DEVMODEW& s) { s.dmOrientation = 3; },
       [](const OEMDEV& o, const DEVMODEW&) { return o.nOrientation == 1; }},
      {"landscape taken", DM_ORIENTATION, [](DEVMODEW& s) { s.dmOrientation = 2; },
       [](const OEMDEV& o, const DEVMODEW&) { return o.nOrientation == 2; }},
      {"unmarked landscape ignored", DM_COPIES,
       [](DEVMODEW& s) { s.dmOrientation = 2, s.dmCopies = 1; },
       [](const OEMDEV& o, const DEVMODEW&) { return o.nOrientation == 1; }},
      {"offered media type taken", DM_MEDIATYPE, [](DEVMODEW& s) { s.dmMediaType = 260; },
       [](const OEMDEV& o, const DEVMODEW&) { return o.nMediaType == 260; }},
      {"unknown media type ignored", DM_MEDIATYPE, [](DEVMODEW& s) { s.dmMediaType = 999; },
       [](const OEMDEV& o, const DEVMODEW&) { return o.nMediaType == 257; }},
      {"offered tray taken", DM_DEFAULTSOURCE, [](DEVMODEW& s) { s.dmDefaultSource = 258; },
       [](const OEMDEV& o, const DEVMODEW&) { return o.nDefaultSource == 258; }},
      {"unknown tray ignored", DM_DEFAULTSOURCE, [](DEVMODEW& s) { s.dmDefaultSource = 300; },
       [](const OEMDEV& o, const DEVMODEW&) { return o.nDefaultSource == 7; }},
      {"collate 1 written to the public part", DM_COLLATE, [](DEVMODEW& s) { s.dmCollate = 1; },
       [](const OEMDEV&, const DEVMODEW& d) { return d.dmCollate == 1; }},
      {"collate 2 leaves the public part", DM_COLLATE, [](DEVMODEW& s) { s.dmCollate = 2; },
       [](const OEMDEV&, const DEVMODEW& d) { return d.dmCollate == 0; }},
      {"unmarked collate ignored", DM_COPIES, [](DEVMODEW& s) { s.dmCollate = 1, s.dmCopies = 1; },
       [](const OEMDEV&, const DEVMODEW& d) { return d.dmCollate == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();  // a fresh model, printer and records for each case
    SetUp();
    // These starting values are what the ignored cases expect to find afterwards, so the test
    // stops if the defaults ever change.
    ASSERT_EQ(+oem_->nMediaType, 257);
    ASSERT_EQ(+oem_->nDefaultSource, 7);
    // Starting from zero makes a zero afterwards mean that the merge did not write the field.
    pub_.dmCollate = 0;
    DEVMODEW source = Source(c.fields);
    c.set(source);
    Prc_MergeDMode(&pub_, oem_.get(), nullptr, &source, kPrinter, &settings_.OptionBlock);
    EXPECT_TRUE(c.holds(*oem_, pub_));
  }
}

// Rows 0 and 2 both list 600 by 600. The third value comes from row 0 and is 1, while the byte
// value comes from row 2 and is 2, so the search for the byte value can't stop at the first match.
// Starting from 1200 makes both changes visible.
TEST_F(MergeTest, a_resolution_pair_listed_twice_takes_the_byte_value_of_its_later_row) {
  oem_->nResoH = oem_->nResoV = 1200;
  oem_->byResolution = 1;
  DEVMODEW source = Source(DM_PRINTQUALITY | DM_YRESOLUTION);
  source.dmPrintQuality = 600;
  source.dmYResolution = 600;
  Prc_MergeDMode(&pub_, oem_.get(), nullptr, &source, kPrinter, &settings_.OptionBlock);
  EXPECT_EQ(+oem_->nResoH, 600);
  EXPECT_EQ(+oem_->nResoV, 600);
  EXPECT_EQ(+oem_->nResoHV, 1) << "the third value of the first matching row";
  EXPECT_EQ(+oem_->byResolution, 2);

  source.dmPrintQuality = 2400;
  source.dmYResolution = 2400;
  Prc_MergeDMode(&pub_, oem_.get(), nullptr, &source, kPrinter, &settings_.OptionBlock);
  EXPECT_EQ(+oem_->nResoH, 600) << "a pair the model does not list changes nothing";
  EXPECT_EQ(+oem_->byResolution, 2);
}

// The rule needs the switch on and the application name to be the spreadsheet's, in any case. Then
// nDuplex stays 1 despite DMDUP_VERTICAL; with either condition missing it becomes 2.
TEST_F(MergeTest, the_spreadsheet_host_rule_keeps_the_print_type_against_the_duplex_asked_for) {
  struct Case {
    const char* name;
    int excelJobCtrl;
    const char16_t* app;
    BYTE expectDuplex;
  };
  const Case cases[] = {
      {"rule in force", 1, u"excel.exe", 1},
      {"switch off", 0, u"EXCEL.EXE", 2},
      {"another program", 1, u"WINWORD.EXE", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();  // a fresh model, printer and records for each case
    SetUp();
    Config().ExcelJobCtrlDefault = c.excelJobCtrl;
    // The copy below brings no terminator, so the zeroed array has to supply it and to clear
    // whatever name was there.
    std::memset(oem_->wszAppName, 0, sizeof oem_->wszAppName);
    std::memcpy(oem_->wszAppName, c.app, std::char_traits<char16_t>::length(c.app) * sizeof(WCHAR));
    oem_->nDuplex = 1;
    DEVMODEW source = Source(DM_DUPLEX);
    source.dmDuplex = DMDUP_VERTICAL;
    source.dmOrientation = DMORIENT_PORTRAIT;
    Prc_MergeDMode(&pub_, oem_.get(), nullptr, &source, kPrinter, &settings_.OptionBlock);
    EXPECT_EQ(+oem_->nDuplex, c.expectDuplex);
  }
}

// The switch and the application name both meet the rule here, and only the printer name differs.
// The duplex asked for is therefore taken and nDuplex becomes 2, which also shows that the merge
// itself goes on without the printer.
TEST_F(MergeTest, without_a_printer_the_host_rule_does_not_apply) {
  Config().ExcelJobCtrlDefault = 1;
  std::memcpy(oem_->wszAppName, u"EXCEL.EXE", 9 * sizeof(WCHAR));
  DEVMODEW source = Source(DM_DUPLEX);
  source.dmDuplex = DMDUP_HORIZONTAL;
  Prc_MergeDMode(&pub_, oem_.get(), nullptr, &source, u"No Such Printer", &settings_.OptionBlock);
  EXPECT_EQ(+oem_->nDuplex, 2);
}

// The edge depends on both duplex kind and orientation: from 9, vertical gives 0 in portrait and 2
// in landscape, horizontal gives 6 and 4. A binding that already suits the edge is kept, so 3
// stays where 9 would become 2, and 7 stays where 9 would become 6. Simplex changes nothing.
TEST_F(MergeTest, duplex_on_a_four_edge_model_sets_the_binding_edge) {
  Config().BindingEdge = 1;
  struct Case {
    SHORT duplex;
    BYTE orientation, before, expect;
  };
  const Case cases[] = {
      {DMDUP_VERTICAL, 1, 9, 0},   {DMDUP_VERTICAL, 2, 9, 2},   {DMDUP_VERTICAL, 2, 3, 3},
      {DMDUP_HORIZONTAL, 1, 9, 6}, {DMDUP_HORIZONTAL, 2, 9, 4}, {DMDUP_HORIZONTAL, 1, 7, 7},
      {DMDUP_SIMPLEX, 1, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.duplex << "/" << int(c.orientation) << "/" << int(c.before));
    // Working on a copy keeps one case's binding from becoming the next case's starting point.
    OEMDEV oem = *oem_;
    oem.nOrientation = c.orientation;
    oem.nBinding = c.before;
    oem.bNup = 0;
    oem.nDuplex = c.duplex == DMDUP_SIMPLEX ? 1 : 2;
    DMode_SetBindingForDuplexEdge(&oem, c.duplex);
    EXPECT_EQ(+oem.nBinding, c.expect);
  }
}

TEST_F(MergeTest, the_callers_device_option_block_is_left_untouched) {
  DMode_DeviceOptionBlock block = settings_.OptionBlock;
  // The bytes are compared whole, so a write to any member of the block is noticed, not just to
  // the stored option values.
  const auto before = devmode_test::BytesOf(block);
  DEVMODEW source = Source(DM_PAPERSIZE | DM_COPIES | DM_DUPLEX);
  source.dmPaperSize = kA3;
  source.dmCopies = 3;
  source.dmDuplex = DMDUP_VERTICAL;
  Prc_MergeDMode(&pub_, oem_.get(), nullptr, &source, kPrinter, &block);
  EXPECT_EQ(devmode_test::BytesOf(block), before);
  // The block may also be null. The paper is A3 from the merge before, so this checks that such a
  // call completes and leaves the choice in place.
  Prc_MergeDMode(&pub_, oem_.get(), nullptr, &source, kPrinter, nullptr);
  EXPECT_EQ(+oem_->nPaperSize, kA3);
}

}  // namespace
}  // namespace merge_caps_test
