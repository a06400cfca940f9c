// Capability answers: from the model, the paper list and the DEVMODE, with
// the model-specific library asked first when it is there.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "ddproc/device_capabilities.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/uiproc/merge_caps/merge_caps_fixture.h"
#include "uiproc/device_caps.h"

namespace merge_caps_test {
namespace {

// Adds three helpers to the shared fixture: one asks a capability, one installs a printer form,
// and one opens the printer for the paper list. Tests that skip OpenPrinterIntoSlot see the
// model's papers alone.
class DeviceCapsTest : public MergeCapsTest {
 protected:
  // With output left null, a list capability returns its entry count; with a buffer it fills the
  // buffer and returns the entries written. No room is passed along, so the caller must size the
  // buffer from an earlier count. The records are read again at each call, which lets a test
  // change a field and simply ask again.
  LONG Ask(WORD index, void* output = nullptr) {
    return Prc_DeviceCapabilities(&pub_, oem_.get(), &settings_, nullptr, index, output, nullptr);
  }
  // Sizes are in thousandths of a millimetre, so 150000 by 200000 is a 150 by 200 mm card. The
  // helper opens a handle of its own because adding a form needs administrative access, which the
  // default open in OpenPrinterIntoSlot does not ask for. A failed ASSERT leaves this helper only,
  // and the calling test goes on.
  void AddForm(const char16_t* name, LONG width, LONG length) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(kPrinter, &printer, &defaults));
    // pName is a pointer to writable text, so the name is copied into a local string that outlives
    // the AddFormW call.
    std::u16string formName = name;
    FORM_INFO_1W form{};
    form.pName = formName.data();
    form.Size = {width, length};
    form.ImageableArea = {0, 0, width, length};
    EXPECT_TRUE(AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form))) << GetLastError();
    ClosePrinter(printer);
  }
  // The paper list reads the printer through the private part's handle slot.
  void OpenPrinterIntoSlot() {
    ASSERT_TRUE(OpenPrinterW(kPrinter, &printer_, nullptr));
    // The private part carries only the handle's value; printer_ keeps the handle itself so that
    // TearDown can close it.
    oem_->hPrinter = static_cast<DWORD>(reinterpret_cast<uintptr_t>(printer_));
  }
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    MergeCapsTest::TearDown();
  }
  HANDLE printer_ = nullptr;
};

// QUARTEND's export is called through this pointer type: any difference
// from the export's own type (a const more or less) makes the call
// undefined, which clang's sanitizer stops at.
TEST(DeviceCapsExport, pointer_type_is_the_exports_own) {
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_TRUE(
      (std::is_same_v<decltype(&DDProc_DeviceCapabilities), PFN_DDProc_DeviceCapabilities>));
}

// Answers come from several places: DC_FIELDS from the public part, the rotation from the private
// part, copies and rates from the model. DC_BINS is -1 although the model has two trays, since
// trays are not offered from the model. Unknown indexes such as 0 and 36 also give -1, so a caller
// can't tell them from a known but unanswered one.
TEST_F(DeviceCapsTest, answers_from_the_model_and_the_devmode) {
  struct Case {
    WORD index;
    LONG expect;
  };
  // A value unlike the default fields shows that the caller's own mask is returned.
  pub_.dmFields = 0x1234;
  oem_->byLandscapeRotation = 1;
  const Case cases[] = {
      {DC_FIELDS, 0x1234},
      {DC_DUPLEX, 1},
      {DC_SIZE, DMODE_PUBLIC_SIZE},
      {DC_EXTRA, DMODE_DRIVER_EXTRA},
      {DC_VERSION, 0x401},
      {DC_DRIVER, 256},
      {DC_ORIENTATION, 270},
      {DC_COPIES, 999},
      {DC_COLLATE, 1},
      {DC_STAPLE, 1},
      {DC_COLORDEVICE, 1},
      {DC_PRINTRATE, 30},
      {DC_PRINTRATEUNIT, 1},
      {DC_PRINTRATEPPM, 30},
      {DC_BINS, -1},
      {DC_BINNAMES, -1},
      {DC_FILEDEPENDENCIES, -1},
      {DC_NUP, -1},
      {DC_PRINTERMEM, -1},
      {36, -1},
      {0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Ask(c.index), c.expect) << "index " << c.index;
  oem_->byLandscapeRotation = 0;
  EXPECT_EQ(Ask(DC_ORIENTATION), 90);
  // A missing public or private part gives -1 even for DC_FIELDS, which was answered above with
  // both parts present.
  EXPECT_EQ(
      Prc_DeviceCapabilities(nullptr, oem_.get(), &settings_, nullptr, DC_FIELDS, nullptr, nullptr),
      -1);
  EXPECT_EQ(
      Prc_DeviceCapabilities(&pub_, nullptr, &settings_, nullptr, DC_FIELDS, nullptr, nullptr), -1);
}

TEST_F(DeviceCapsTest, truetype_answer_follows_the_font_setting) {
  // Setting 5 stands for a value outside the two known ones: it yields 0, no TrueType ability, not
  // an error.
  const std::pair<BYTE, LONG> cases[] = {{0, DCTT_SUBDEV}, {1, DCTT_DOWNLOAD}, {5, 0}};
  for (auto [ttFont, expect] : cases) {
    oem_->nTTFont = ttFont;
    EXPECT_EQ(Ask(DC_TRUETYPE), expect) << int(ttFont);
  }
}

// The model has three rows, 600, 1200 and 600 again, but the repeated pair is dropped from both
// the count and the list. Each entry takes two LONGs, horizontal then vertical, so two entries
// need room for four.
TEST_F(DeviceCapsTest, resolutions_are_listed_once_per_distinct_pair) {
  EXPECT_EQ(Ask(DC_ENUMRESOLUTIONS), 2);
  std::vector<LONG> pairs(4);
  EXPECT_EQ(Ask(DC_ENUMRESOLUTIONS, pairs.data()), 2);
  EXPECT_EQ(pairs, (std::vector<LONG>{600, 600, 1200, 1200}));
}

TEST_F(DeviceCapsTest, extents_pack_width_low_and_length_high) {
  LONG out[2] = {};
  // The packed value is 1390 * 65536 + 900 = 91095940. The same two numbers also go to the buffer,
  // width first.
  EXPECT_EQ(Ask(DC_MINEXTENT, out), 900 + 1390 * 65536);
  EXPECT_EQ(out[0], 900);
  EXPECT_EQ(out[1], 1390);
  // The long range's 3000 by 4000 exceeds the 2970 by 2900 held in UserPaperWidthMax and
  // UserPaperLengthMax. The model's other pair, 3300 by 4870, does not enter the answer.
  Config().UseLongLengthPaper = 1;
  Config().UserLongLengthPaperWidthMin = 1000;
  Config().UserLongLengthPaperWidthMax = 3000;
  Config().UserLongLengthPaperLengthMin = 1400;
  Config().UserLongLengthPaperLengthMax = 4000;
  EXPECT_EQ(Ask(DC_MAXEXTENT, out), 3000 + 4000 * 65536) << "the long range widens the maximum";
  EXPECT_EQ(out[1], 4000);
}

TEST_F(DeviceCapsTest, media_types_and_papers_are_listed_with_their_values_and_names) {
  EXPECT_EQ(Ask(DC_MEDIATYPES), 2);
  DWORD types[2] = {};
  EXPECT_EQ(Ask(DC_MEDIATYPES, types), 2);
  EXPECT_EQ(types[0], 257u);
  EXPECT_EQ(types[1], 260u);
  // Names sit in fixed slots of CCHPAPERNAME characters, so the second begins at that offset.
  // Filling the buffer with x first means the terminator has to come from the call.
  std::vector<WCHAR> names(2 * CCHPAPERNAME, u'x');
  EXPECT_EQ(Ask(DC_MEDIATYPENAMES), 2);
  EXPECT_EQ(Ask(DC_MEDIATYPENAMES, names.data()), 2);
  EXPECT_EQ(std::u16string(names.data() + CCHPAPERNAME), u"Thick Paper");

  EXPECT_EQ(Ask(DC_PAPERS), 3) << "without a printer the model's papers only";
  WORD ids[3] = {};
  EXPECT_EQ(Ask(DC_PAPERS, ids), 3);
  EXPECT_EQ(ids[0], kA4);
  EXPECT_EQ(ids[2], kUser);
  POINT sizes[3] = {};
  EXPECT_EQ(Ask(DC_PAPERSIZE), 3);
  EXPECT_EQ(Ask(DC_PAPERSIZE, sizes), 3);
  EXPECT_EQ(sizes[1].x, 2970);
  EXPECT_EQ(sizes[1].y, 4200);
  // The model row for the user size says 900 wide, while the private part's sizInUserDefPaperMM
  // says 2100; the latter wins.
  EXPECT_EQ(sizes[2].x, 2100) << "the user size is the private part's";
}

// Each pass counts, adds a form behind the caller's back, and only then fills. The fill must keep
// to the earlier count, and the new form shows up at the next count. Each pass uses another form
// name, because a printer's form names must be unique.
TEST_F(DeviceCapsTest, a_form_added_after_the_count_never_overruns_the_callers_buffer) {
  OpenPrinterIntoSlot();
  for (WORD index : {DC_PAPERS, DC_PAPERSIZE, DC_PAPERNAMES, DC_MEDIAREADY}) {
    SCOPED_TRACE(index);
    const LONG told = Ask(index);
    ASSERT_GE(told, 3);
    AddForm(index == DC_PAPERS       ? u"Card 1"
            : index == DC_PAPERSIZE  ? u"Card 2"
            : index == DC_PAPERNAMES ? u"Card 3"
                                     : u"Card 4",
            150000, 200000);
    // A paper id takes 2 bytes and a POINT 8, while both name lists use slots of CCHPAPERNAME wide
    // characters.
    const size_t entryBytes = index == DC_PAPERS      ? sizeof(WORD)
                              : index == DC_PAPERSIZE ? sizeof(POINT)
                                                      : CCHPAPERNAME * sizeof(WCHAR);
    // Heap room for exactly the count told: a write past it is caught.
    std::vector<BYTE> buffer(static_cast<size_t>(told) * entryBytes);
    EXPECT_EQ(Ask(index, buffer.data()), told);
    const LONG now = Ask(index);
    EXPECT_EQ(now, told + 1) << "asked again, the count includes the new form";
    std::vector<BYTE> larger(static_cast<size_t>(now) * entryBytes);
    EXPECT_EQ(Ask(index, larger.data()), now);
  }
  // The last slot holds the form added last, so printer forms follow the model's papers in the
  // order they were added.
  std::vector<WCHAR> names(static_cast<size_t>(Ask(DC_PAPERNAMES)) * CCHPAPERNAME);
  const LONG count = Ask(DC_PAPERNAMES, names.data());
  EXPECT_EQ(std::u16string(names.data() + static_cast<size_t>(count - 1) * CCHPAPERNAME),
            u"Card 4");
}

// The stored option value 1 leads to the value row MachineB, whose keyword picks the variant row
// of that name, and that row's items override the model's rates. Unit and per-minute keys match by
// prefix in any case, so PrintRateUnit_X counts, but the plain rate key must match in case. LPM
// gives 3 and IPM gives 4; a unit text that is not known leaves the model's unit, 1.
TEST_F(DeviceCapsTest, print_rate_follows_the_installed_machine_variant) {
  struct Case {
    const char* name;
    std::initializer_list<MachineItem> items;
    LONG rate, unit, ppm;
  };
  const Case cases[] = {
      {"unit key in any case, value in any case", {{"printrateunit", "lpm"}}, 30, 3, 30},
      {"rate key of another case is not the rate", {{"printrate", "45"}}, 30, 1, 30},
      {"rate and unit", {{"PrintRate", "45"}, {"PrintRateUnit_X", "IPM"}}, 45, 4, 30},
      {"pages per minute by prefix", {{"printrateppm2", "55"}}, 30, 1, 55},
      {"unknown unit text", {{"PrintRateUnit", "dpm"}}, 30, 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest has already run SetUp once, so each pass tears down first; gtest's own final TearDown
    // then pairs with the last SetUp.
    TearDown();  // a fresh model for each case
    SetUp();
    SetMachineB(c.items);
    EXPECT_EQ(Ask(DC_PRINTRATE), c.rate);
    EXPECT_EQ(Ask(DC_PRINTRATEUNIT), c.unit);
    EXPECT_EQ(Ask(DC_PRINTRATEPPM), c.ppm);
  }
  settings_.OptionBlock.nOptionValue[0] = 0;  // MachineA: no items
  EXPECT_EQ(Ask(DC_PRINTRATEUNIT), 1);
  settings_.OptionBlock.nOptionValue[0] = 1;
  // With a count of zero the value 1 still in the array is not used, and the answer falls back to
  // the model's unit. The check on PrintRateUnit below relies on that fallback.
  settings_.OptionBlock.nDeviceOptionCount = 0;  // no chosen value stored
  EXPECT_EQ(Ask(DC_PRINTRATEUNIT), 1);
  Config().PrintRateUnit = 9;
  EXPECT_EQ(Ask(DC_PRINTRATEUNIT), 1) << "a stored unit outside 2..4 reads as pages";
}

TEST_F(DeviceCapsTest, the_model_specific_library_answers_its_four_capabilities_when_present) {
  Plat_HideModule(u"QUARTEND.DLL", TRUE);
  EXPECT_EQ(Ask(DC_BINS), -1);
  EXPECT_EQ(Ask(DC_STAPLE), 1) << "absent: the model's stapler flag";
  Plat_HideModule(u"QUARTEND.DLL", FALSE);

  // The handle is held until the end of the test, so the library stays in the process for every
  // call in between.
  HMODULE fixture = LoadLibraryW(quarten_test::W(QUARTEN_DDPROC_FIXTURE).c_str());
  ASSERT_NE(fixture, nullptr) << GetLastError();
  EXPECT_EQ(Ask(DC_BINS), 2);
  WORD bins[2] = {};
  EXPECT_EQ(Ask(DC_BINS, bins), 2);
  EXPECT_EQ(bins[1], 258);
  std::vector<WCHAR> names(2 * CCHBINNAME);
  EXPECT_EQ(Ask(DC_BINNAMES, names.data()), 2);
  EXPECT_EQ(std::u16string(names.data() + CCHBINNAME), u"Tray 2");
  EXPECT_EQ(Ask(DC_DUPLEX), 1);
  EXPECT_EQ(Ask(DC_STAPLE), 0) << "present: the library's answer";
  EXPECT_EQ(Ask(DC_COPIES), 999) << "what it does not answer comes from the model";

  // A caller with room for fewer bins than the library has (the options
  // changed since it counted) gets what fits, and nothing past it.
  WORD room[3] = {0, 0xBEEF, 0xBEEF};
  // The room is counted in entries, not bytes or characters. The library has bins 7 and 258; with
  // room for one, 7 is stored and the 0xBEEF marks behind it must survive.
  EXPECT_EQ(DMode_QueryDeviceCaps(nullptr, nullptr, &pub_, oem_.get(), &settings_, DC_BINS, room, 1,
                                  nullptr),
            1);
  EXPECT_EQ(room[0], 7);
  EXPECT_EQ(room[1], 0xBEEF);
  // One slot plus one character: the # just past the slot shows whether the name or its padding
  // ran over.
  std::vector<WCHAR> oneName(CCHBINNAME + 1, u'#');
  EXPECT_EQ(DMode_QueryDeviceCaps(nullptr, nullptr, &pub_, oem_.get(), &settings_, DC_BINNAMES,
                                  oneName.data(), 1, nullptr),
            1);
  EXPECT_EQ(std::u16string(oneName.data()), u"Auto");
  EXPECT_EQ(oneName[CCHBINNAME], u'#');

  // The library is still loaded, but without its export it counts as absent: bins go back to -1
  // and the stapler answer to the model's flag. TearDown clears the hiding.
  Plat_HideExport(u"QUARTEND.DLL", "DDProc_DeviceCapabilities", TRUE);
  EXPECT_EQ(Ask(DC_BINS), -1);
  EXPECT_EQ(Ask(DC_STAPLE), 1);
  FreeLibrary(fixture);
}

}  // namespace
}  // namespace merge_caps_test
