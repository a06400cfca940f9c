/*
 * Builds a complete small model in memory, hands it to the library as its loaded configuration,
 * and fills the public, private and device-settings records that the tests pass in. SetUp works in
 * a fixed order: the base fixture and printer, then the model's lists, then the hand-over, then
 * the records that refer to those lists by id or index. The configuration stays reachable through
 * config_ after the hand-over, so a test can adjust it, or add variant items with SetMachineB,
 * before it calls the library. TearDown releases the model and resets the platform switches, so
 * several tests run both again for each case.
 */
#include "tests/uiproc/merge_caps/merge_caps_fixture.h"

#include <cstring>

#include "common/devinfo_sections.h"
#include "common/devmode_reset.h"
#include "common/paper_sections.h"
#include "common/tray_sections.h"
#include "platform/plat_control.h"
#include "uiproc/framework/loaded_config.h"

namespace merge_caps_test {
namespace {

// Allocates one row more than asked, which leaves an unfilled row after the last real one; callers
// fill just the first count rows.
template <typename Row>
Row* Rows(size_t count) {
  return static_cast<Row*>(Cfg_AllocBlock((count + 1) * sizeof(Row)));
}

void Head(Cfg_OptionRow& head, uint32_t size, const char* keyword, int32_t value) {
  Cfg_SetRowHead(&head, size, keyword, value);
}

// Width, length and margins are in tenths of a millimetre, so A4 is 2100 by 2970. Both display
// names get the same text, and one margin serves all four sides.
void Paper(Cfg_PaperSizeRow& row, const char* keyword, const char16_t* name, int id, uint32_t width,
           uint32_t length, uint32_t margin) {
  Head(row.Head, sizeof row, keyword, id);
  Cfg_CopyText(row.DisplayName[0], 48, name);
  Cfg_CopyText(row.DisplayName[1], 48, name);
  row.Width = width;
  row.Length = length;
  for (uint32_t& m : row.Margins) m = margin;
}

}  // namespace

void MergeCapsTest::SetUp() {
  DevModeTest::SetUp();
  AddPrinter(kPrinter, u"Quarten PCL XL");
  config_ = Kpd_BuildDeviceConfig(nullptr);
  // If this fails, gtest skips the test body but still runs TearDown.
  ASSERT_NE(config_, nullptr);
  Cfg_DeviceConfig& c = *config_;

  c.PaperSize = Rows<Cfg_PaperSizeRow>(3);
  Paper(c.PaperSize[0], "A4", u"A4", kA4, 2100, 2970, 42);
  Paper(c.PaperSize[1], "A3", u"A3", kA3, 2970, 4200, 42);
  Paper(c.PaperSize[2], "UserPaper", u"User Size", kUser, 900, 1390, 50);
  // The two user-size ranges differ at the top on purpose: a size of 9000 by 9000 merges to 2970
  // by 2900, the second range, so use of the wrong one shows up.
  c.UserPaperMinWidth = 900;
  c.UserPaperMaxWidth = 3300;
  c.UserPaperMinLength = 1390;
  c.UserPaperMaxLength = 4870;
  c.UserPaperWidthMin = 900;
  c.UserPaperWidthMax = 2970;
  c.UserPaperLengthMin = 1390;
  c.UserPaperLengthMax = 2900;
  // These differ from the 50 in the user-size row, so a test can tell which margins were applied.
  for (int32_t& m : c.UserPaperMargins) m = 40;

  c.Resolution = Rows<Cfg_ResolutionRow>(3);
  // The first and third rows share a pair but differ in index and third value, so a search that
  // stops at the first match gives another result than one that runs on.
  const struct {
    const char* keyword;
    uint16_t h, v, combined;
  } resolutions[] = {
      {"Reso600", 600, 600, 1}, {"Reso1200", 1200, 1200, 2}, {"Reso600Fine", 600, 600, 3}};
  for (int i = 0; i < 3; ++i) {
    Head(c.Resolution[i].Head, sizeof(Cfg_ResolutionRow), resolutions[i].keyword, i);
    c.Resolution[i].Horizontal = resolutions[i].h;
    c.Resolution[i].Vertical = resolutions[i].v;
    c.Resolution[i].Combined = resolutions[i].combined;
  }

  c.MediaType = Rows<Cfg_ShortTextExtraRow>(2);
  Head(c.MediaType[0].Head, sizeof(Cfg_ShortTextExtraRow), "Plain", 257);
  Cfg_CopyText(c.MediaType[0].Text, 32, u"Plain Paper");
  Head(c.MediaType[1].Head, sizeof(Cfg_ShortTextExtraRow), "Thick", 260);
  Cfg_CopyText(c.MediaType[1].Text, 32, u"Thick Paper");

  c.InTray = Rows<Cfg_InTrayRow>(2);
  Head(c.InTray[0].Head, sizeof(Cfg_InTrayRow), "InTrayAuto", 7);
  Head(c.InTray[1].Head, sizeof(Cfg_InTrayRow), "InTray2", 258);

  c.CopiesMax = 999;
  c.PrintRate = 30;
  c.PrintRateUnit = 1;
  c.PrintRatePPM = 30;
  c.DevInfoStaple = 1;
  c.ColorDevice = 1;

  auto* options =
      static_cast<Cfg_DeviceOptionRow*>(Cfg_AllocBlock(2 * sizeof(Cfg_DeviceOptionRow)));
  options[0].RowSize = sizeof(Cfg_DeviceOptionRow);
  std::strcpy(options[0].Keyword, "opmachine");
  options[0].Index = 0;
  options[0].Values = Rows<Cfg_TextRow>(2);
  Head(options[0].Values[0].Head, sizeof(Cfg_TextRow), "MachineA", 0);
  Head(options[0].Values[1].Head, sizeof(Cfg_TextRow), "MachineB", 1);
  options[1].RowSize = sizeof(Cfg_DeviceOptionRow);
  // From here the library holds the model, and Ui_FreeLoadedConfig in TearDown is its only release
  // in this fixture; config_ must not be used after that.
  Ui_SetLoadedConfig(config_, options);

  oem_ = std::make_unique<OEMDEV>();
  DMode_CopyDefaultOemDev(oem_.get());
  // The size, margins and resolution repeat the A4 row and resolution row 0, so the record agrees
  // with the model before a test changes it.
  oem_->nPaperSize = kA4;
  oem_->sizPaper = {2100, 2970};
  oem_->rcMargin = {42, 42, 42, 42};
  oem_->sizInUserDefPaperMM = {2100, 2970};
  oem_->nResoH = oem_->nResoV = 600;
  oem_->byResolution = 0;
  oem_->bScaleAuto = 0;

  pub_.dmSpecVersion = DMODE_SPEC_VERSION;
  pub_.dmDriverVersion = DMODE_DRIVER_VERSION;
  pub_.dmSize = DMODE_PUBLIC_SIZE;
  pub_.dmDriverExtra = DMODE_DRIVER_EXTRA;
  pub_.dmFields = DMODE_DEFAULT_FIELDS;

  DMode_ResetDeviceSettings(&settings_);
  // One stored value, 1, selects the MachineB row of the only option given a keyword.
  settings_.OptionBlock.nDeviceOptionCount = 1;
  settings_.OptionBlock.nOptionValue[0] = 1;
  settings_.OptionBlock.nUseServerForms = 1;
}

void MergeCapsTest::TearDown() {
  Ui_FreeLoadedConfig();
  // The host name and the hidden modules or exports are platform state outside this object, so
  // they are reset here to keep one test from affecting the next.
  Plat_SetHostProcessName(nullptr);
  Plat_ClearHidden();
  DevModeTest::TearDown();
}

// Call it after SetUp, which creates the configuration it writes to. Both variants get one item
// more than they are given, left unfilled, so MachineA has a single such item. Keys and values
// must fit the row's fixed arrays.
void MergeCapsTest::SetMachineB(std::initializer_list<MachineItem> items) {
  Cfg_DeviceConfig& c = *config_;
  c.MachineInfoCount = 2;
  c.MachineInfo = static_cast<Cfg_MachineInfoRow*>(Cfg_AllocBlock(3 * sizeof(Cfg_MachineInfoRow)));
  std::strcpy(c.MachineInfo[0].Name, "MachineA");
  c.MachineInfo[0].ItemCount = 1;
  c.MachineInfo[0].Items =
      static_cast<Cfg_MachineInfoItem*>(Cfg_AllocBlock(sizeof(Cfg_MachineInfoItem)));
  // Lower case here against MachineB in the option's values: the variant is found only if names
  // are compared without regard to case.
  std::strcpy(c.MachineInfo[1].Name, "machineb");
  c.MachineInfo[1].ItemCount = static_cast<uint32_t>(items.size() + 1);
  c.MachineInfo[1].Items = static_cast<Cfg_MachineInfoItem*>(
      Cfg_AllocBlock((items.size() + 1) * sizeof(Cfg_MachineInfoItem)));
  size_t i = 0;
  for (const MachineItem& item : items) {
    std::strcpy(c.MachineInfo[1].Items[i].Key, item.key);
    std::strcpy(c.MachineInfo[1].Items[i].Value, item.value);
    ++i;
  }
}

}  // namespace merge_caps_test
