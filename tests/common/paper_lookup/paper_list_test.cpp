// The driver's ordered paper list: model papers, the printer's custom and
// device papers, and the spooler forms that fit.
#include <cstring>

#include "common/custom_paper.h"
#include "common/paper_lookup.h"
#include "platform/spool_control.h"
#include "tests/common/paper_lookup/paper_fixture.h"

namespace {

using paper_test::ConfigBuilder;
using paper_test::CustomEntry;
using paper_test::DeviceRow;

class PaperListTest : public paper_test::PaperPrinterTest {
 protected:
  void SetUp() override {
    PaperPrinterTest::SetUp();
    paper_test::UseSmallModel(config_);
    // The document paper, which is the id that DMode_GetPaperIdAt answers for an index outside the
    // list.
    oemdev_.nPaperSize = 30;
    // Differs from the 1000 x 1000 of the UserPaper row, so a test can tell which of the two the
    // list reports for id 256.
    oemdev_.sizInUserDefPaperMM = {1234, 2345};
    settings_.OptionBlock.nUseServerForms = 1;
  }
  // Two user papers: one 100.049 mm wide, one 105 mm square.
  void WriteTwoUserPapers() {
    Cfg_CustomPaperData data{};
    data.nUserCount = 2;
    // 100,049 is the largest width that still rounds to 1,000 tenths of a millimetre; 100,050
    // would give 1,001.
    data.Entries[0] = CustomEntry(u"Mine 1", 512, 100049, 150000);
    data.Entries[1] = CustomEntry(u"Mine 2", 513, 105000, 105000);
    WriteCustomData(data);
  }
  // Takes the handle and the settings as arguments because the tests leave out one or the other;
  // IdAt and IndexOf use those of the fixture.
  int Count(HANDLE printer, const DMode_DeviceSettings* settings) {
    return DMode_CountPapers(config_.get(), nullptr, &oemdev_, settings, nullptr, printer);
  }
  int IdAt(int index) {
    return DMode_GetPaperIdAt(config_.get(), nullptr, &oemdev_, &settings_, nullptr, printer(),
                              index);
  }
  int IndexOf(int id) {
    return DMode_FindPaperIndex(config_.get(), nullptr, &oemdev_, &settings_, nullptr, printer(),
                                id);
  }

  ConfigBuilder config_;
  OEMDEV oemdev_{};
  DMode_DeviceSettings settings_{};
};

TEST_F(PaperListTest, FirstFittingFormFollowsModelAndUserPapersWithItsEnumerationPosition) {
  WriteTwoUserPapers();
  // Counted before the first AddForm, since the form ids below are worked out from the number of
  // built-in forms.
  const int builtIn = static_cast<int>(BuiltInForms());
  AddForm(u"Huge sheet", 600000, 600000);  // fits no range and no model paper
  AddForm(u"Square 105", 105000, 105000);  // plain range
  AddForm(u"A form whose name runs to forty chars..", 101000, 101000);
  // A form's id is the base plus its position in the spooler's enumeration, counted from one and
  // including forms that do not fit. The huge sheet takes builtIn + 1, so the square form has
  // builtIn + 2 and the long-named one builtIn + 3.
  const int square = CFG_PAPER_ID_FORM_BASE + builtIn + 2;

  EXPECT_EQ(Count(printer(), &settings_), 3 + 2 + 2);
  // Model papers come first, then user papers, then the fitting forms, which puts the first form
  // at index 3 + 2 = 5.
  const int expectedIds[] = {30, 31, 256, 512, 513, square, square + 1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(IdAt(i), expectedIds[i]) << i;
  EXPECT_EQ(IndexOf(square), 5);
  EXPECT_EQ(IndexOf(square - 1), -1);  // the unfitting form is not listed
  EXPECT_EQ(IndexOf(777), -1);
  EXPECT_EQ(IdAt(7), 30);  // beyond the list: the document paper
  EXPECT_EQ(IdAt(-1), 30);

  LONG width = -1, length = -1;
  ASSERT_TRUE(DMode_GetPaperExtentAt(config_.get(), nullptr, &oemdev_, &settings_, nullptr,
                                     printer(), 3, &width, &length));
  EXPECT_EQ(width, 1000);  // (100,049 + 50) / 100
  EXPECT_EQ(length, 1500);
  ASSERT_TRUE(DMode_GetPaperExtentAt(config_.get(), nullptr, &oemdev_, &settings_, nullptr,
                                     printer(), 2, &width, &length));
  EXPECT_EQ(width, 1234);  // the user paper is the settings' user size
  EXPECT_EQ(length, 2345);
  // Set to -1 again so that the check after the failing call proves the width was left alone.
  width = length = -1;
  EXPECT_FALSE(DMode_GetPaperExtentAt(config_.get(), nullptr, &oemdev_, &settings_, nullptr,
                                      printer(), 7, &width, &length));
  EXPECT_EQ(width, -1);

  WCHAR name[32];
  ASSERT_TRUE(DMode_GetPaperNameAt(config_.get(), nullptr, &oemdev_, &settings_, nullptr, printer(),
                                   6, name, 32));
  EXPECT_EQ(std::u16string(name), u"A form whose name runs to forty");  // 31 characters
  ASSERT_TRUE(DMode_GetPaperNameAt(config_.get(), nullptr, &oemdev_, &settings_, nullptr, printer(),
                                   0, name, 32));
  EXPECT_EQ(std::u16string(name), u"SRA4 (225 x 320 mm)");

  LONG m[4] = {};
  DMode_GetPaperMargins(config_.get(), nullptr, &oemdev_, &settings_, nullptr, printer(), 1, &m[0],
                        &m[1], &m[2], &m[3]);
  EXPECT_EQ(m[0], 42);
  // Entry 5 is a form, which has no model row to take margins from, so it gets the custom margins
  // of the configuration in their order.
  DMode_GetPaperMargins(config_.get(), nullptr, &oemdev_, &settings_, nullptr, printer(), 5, &m[0],
                        &m[1], &m[2], &m[3]);
  EXPECT_EQ((std::vector<LONG>{m[0], m[1], m[2], m[3]}), (std::vector<LONG>{5, 6, 7, 8}));

  // The list built in one go has to agree with the calls that take an index: same count, same
  // position, and 105,000 turned into 1,050. Its entries are held until DMode_FreePaperList.
  DMode_PaperList list;
  ASSERT_TRUE(DMode_BuildPaperList(config_.get(), nullptr, &oemdev_, &settings_, printer(), &list));
  EXPECT_EQ(list.Count, 7);
  EXPECT_EQ(DMode_FindPaperInList(&list, square), 5);
  EXPECT_EQ(list.Entries[5].Width, 1050);
  DMode_FreePaperList(&list);
}

TEST_F(PaperListTest, PrinterPartsNeedAHandleAndFormsNeedTheServerFormSwitch) {
  WriteTwoUserPapers();
  AddForm(u"Square 105", 105000, 105000);
  EXPECT_EQ(Count(nullptr, &settings_), 3);  // no handle anywhere
  // The slot is 32 bits wide, so this needs a handle whose value fits in it.
  oemdev_.hPrinter = static_cast<DWORD>(reinterpret_cast<uintptr_t>(printer()));
  // Three model papers, two user papers and the one fitting form.
  EXPECT_EQ(Count(nullptr, &settings_), 6);  // the handle slot of the settings
  EXPECT_EQ(Count(printer(), nullptr), 5);   // no device settings: no forms
  settings_.OptionBlock.nUseServerForms = 0;
  EXPECT_EQ(Count(printer(), &settings_), 5);
  // This count takes no device settings and leaves the forms out. Without a handle it answers -1
  // instead of falling back to the three model papers.
  EXPECT_EQ(Cfg_CountListedPapers(config_.get(), printer()), 5);
  EXPECT_EQ(Cfg_CountListedPapers(config_.get(), nullptr), -1);
}

TEST_F(PaperListTest, DevicePapersComeFromTheRegisterOrFromTheCustomDataByDialogMode) {
  Cfg_CustomPaperData data{};
  data.nUserCount = 1;
  data.nDeviceCount = 1;
  data.Entries[0] = CustomEntry(u"Mine", 512, 105000, 105000);
  // Device papers follow the user papers in the same array, so with one user paper the first
  // device paper is entry 1. Id 521 is in the register too, under another name, which lets the
  // name show the source.
  data.Entries[1] = CustomEntry(u"Kept device paper", 521, 120000, 180000);
  WriteCustomData(data);
  WriteDevicePapers(
      {DeviceRow("Register A", 521, 1200, 1800), DeviceRow("Register B", 522, 1300, 1900)});
  settings_.OptionBlock.nUseServerForms = 0;

  // Not a device-paper model: the device papers are not listed at all.
  EXPECT_EQ(Count(printer(), &settings_), 3 + 1);
  EXPECT_EQ(Cfg_DevicePaperSlot(config_.get(), printer(), 4), -1);

  config_->SetCustomPaper_Device = 1;
  // Mode 1 lists the device papers of the register, mode 2 further down those of the custom data.
  config_->DeviceCustomPaperDlgOpen = 1;
  EXPECT_EQ(Count(printer(), &settings_), 3 + 1 + 2);
  EXPECT_EQ(IdAt(4), 521);
  EXPECT_EQ(IdAt(5), 522);
  WCHAR name[64];
  ASSERT_TRUE(DMode_GetPaperNameAt(config_.get(), nullptr, &oemdev_, &settings_, nullptr, printer(),
                                   5, name, 64));
  EXPECT_EQ(std::u16string(name), u"Register B");
  LONG width = 0, length = 0;
  DMode_GetPaperExtentAt(config_.get(), nullptr, &oemdev_, &settings_, nullptr, printer(), 4,
                         &width, &length);
  EXPECT_EQ(width, 1200);  // the register keeps tenths of a millimetre
  EXPECT_EQ(length, 1800);
  // Slots count from zero behind the model and user papers: index 3 is the user paper, index 4 is
  // 3 + 1 and so slot 0, and index 6 is past the end.
  EXPECT_EQ(Cfg_DevicePaperSlot(config_.get(), printer(), 3), -1);
  EXPECT_EQ(Cfg_DevicePaperSlot(config_.get(), printer(), 4), 0);
  EXPECT_EQ(Cfg_DevicePaperSlot(config_.get(), printer(), 5), 1);
  EXPECT_EQ(Cfg_DevicePaperSlot(config_.get(), printer(), 6), -1);
  EXPECT_EQ(Cfg_FindDevicePaperIndex(config_.get(), printer(), 522), 5);
  EXPECT_EQ(Cfg_FindDevicePaperIndex(config_.get(), printer(), 530), -1);

  config_->DeviceCustomPaperDlgOpen = 2;
  EXPECT_EQ(Count(printer(), &settings_), 3 + 1 + 1);
  ASSERT_TRUE(DMode_GetPaperNameAt(config_.get(), nullptr, &oemdev_, &settings_, nullptr, printer(),
                                   4, name, 64));
  EXPECT_EQ(std::u16string(name), u"Kept device paper");
  // The paper at index 4 now comes from the custom data, so no register slot stands behind it.
  EXPECT_EQ(Cfg_DevicePaperSlot(config_.get(), printer(), 4), -1);
}

// The counts n and m are stored as they are; users and devices are what has to be left of them
// after clamping.
struct CountsCase {
  const char* name;
  SHORT n, m;
  int users, devices;
};

TEST_F(PaperListTest, CustomPaperCountsOutsideTheRecordAreClampedBeforeAnyEntryIsRead) {
  config_->SetCustomPaper_Device = 1;
  config_->DeviceCustomPaperDlgOpen = 2;
  settings_.OptionBlock.nUseServerForms = 0;
  // Both groups together are held to 29. Users are clamped first and devices get the rest: 20 and
  // 20 become 20 and 29 - 20 = 9, while 40 users leave no room for a device paper. Negative counts
  // become 0.
  const CountsCase cases[] = {
      {"negative_users", -5, 3, 0, 3},  {"too_many_users", 40, 0, 29, 0},
      {"sum_too_large", 20, 20, 20, 9}, {"both_at_maximum", 0x7FFF, 0x7FFF, 29, 0},
      {"both_negative", -1, -1, 0, 0},  {"devices_only", 0, 40, 0, 29},
  };
  for (const CountsCase& c : cases) {
    Cfg_CustomPaperData data{};
    // All entries are filled, so the number of listed papers depends on the counts alone.
    for (int i = 0; i < CFG_CUSTOM_PAPER_ENTRIES; ++i)
      data.Entries[i] = CustomEntry(u"P", 512 + i % 30, 100000, 100000);
    data.nUserCount = c.n;
    data.nDeviceCount = c.m;
    int users = -1, devices = -1;
    Cfg_CustomPaperCounts(&data, &users, &devices);
    EXPECT_EQ(users, c.users) << c.name;
    EXPECT_EQ(devices, c.devices) << c.name;
    WriteCustomData(data);
    EXPECT_EQ(Count(printer(), &settings_), 3 + c.users + c.devices) << c.name;
    Cfg_CustomPaperData read;
    ASSERT_EQ(Cfg_ReadCustomPaperData(printer(), &read), 1);
    // The read hands back clamped counts, so a caller can use them as loop bounds.
    EXPECT_EQ(read.nUserCount, c.users) << c.name;
    EXPECT_EQ(read.nDeviceCount, c.devices) << c.name;
  }
}

// Adds forms when the list is asked for the second time, which is when a
// caller fills the buffer it sized with the first question.
struct FormsAdder {
  HANDLE printer;
  int calls = 0;
  int added = 0;
};

void AddFormsOnSecondCall(void* context) {
  auto* adder = static_cast<FormsAdder*>(context);
  // Later enumerations pass through, so the forms are added once and a reader that asks again
  // meets a list that no longer grows.
  if (++adder->calls != 2) return;
  for (int i = 0; i < 5; ++i) {
    std::u16string name = u"Added " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    // 104 mm square lies inside the plain range of the small model, so the five forms also raise
    // the count of listed papers.
    FORM_INFO_1W form{FORM_USER, name.data(), SIZEL{104000, 104000}, RECTL{0, 0, 104000, 104000}};
    if (AddFormW(adder->printer, 1, reinterpret_cast<LPBYTE>(&form))) ++adder->added;
  }
}

TEST_F(PaperListTest, FormsAddedBetweenTheSizeQuestionAndTheFillAreReadWhole) {
  // Has to come before the hook is set: BuiltInForms enumerates twice itself and would use up the
  // second call.
  const DWORD before = BuiltInForms();
  FormsAdder adder{printer()};
  Plat_SetEnumFormsHook(AddFormsOnSecondCall, &adder);
  Cfg_FormList forms;
  ASSERT_TRUE(Cfg_ReadFormList(printer(), &forms));
  Plat_SetEnumFormsHook(nullptr, nullptr);
  EXPECT_EQ(adder.added, 5);
  EXPECT_EQ(forms.Count, before + 5);
  // The last form is the one that a buffer of the first size had no room for.
  EXPECT_EQ(std::u16string(forms.Forms[forms.Count - 1].pName), u"Added E");
  Cfg_FreeFormList(&forms);
  EXPECT_EQ(Count(printer(), &settings_), 3 + 5);
}

}  // namespace
