// The section drivers: the order of the sections of a settings file and of
// a preset, a whole settings file through a text and back, and a stored
// preset read into the settings (all of it or nothing, monochrome on a
// monochrome driver).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/uiproc/easyset/easyset_fixture.h"
#include "tests/uiproc/easyset/preset_fixture.h"
#include "uiproc/easyset/list_sections.h"

namespace section_drivers_test {

using namespace preset_test;
using easyset_test::NewText;
using easyset_test::Parse;
using easyset_test::Serialized;
using easyset_test::TextPtr;

// Follows the next pointers from firstSection, so names come out in stored order and a section
// stored twice is listed twice. The order and count checks below rely on both.
std::vector<std::string> SectionsOf(const SetFile_Text* text) {
  std::vector<std::string> names;
  for (const SetFile_Section* s = text->firstSection; s; s = s->next) names.push_back(U8(s->name));
  return names;
}

// Each call gives a separate block with the same defaults, so one can be changed or parsed into
// while another serves as the reference for a memcmp of the whole struct.
std::unique_ptr<OEMDEV> DefaultSettings() {
  auto settings = std::make_unique<OEMDEV>();
  DMode_CopyDefaultOemDev(settings.get());
  return settings;
}

// A record with one item in every list and store.
RecordPtr FullRecord(OEMDEV* settings) {
  RecordPtr record = NewRecord();
  // Four bytes without a terminator: Magic is compared and copied by length, not as a C string.
  std::memcpy(record->Header.Magic, "ZLES", 4);
  record->Header.Version = 1;
  PutName(&record->Header, u"Everything");
  // The record only borrows the settings. The caller's unique_ptr owns them and is declared before
  // the record, so they outlive it.
  record->pSettings = settings;
  // The loop variable is a reference to the pointer; a copy would leave the record's own slots
  // unset. GPTR gives zero-filled memory.
  for (Pop_PerPageList*& list : record->pPerPageLists)
    list = static_cast<Pop_PerPageList*>(GlobalAlloc(GPTR, sizeof(Pop_PerPageList)));
  // Each count must match the number of rows allocated beside it, here one row per list.
  record->nForms = 1;
  record->pForms = static_cast<EasySet_FormRow*>(GlobalAlloc(GPTR, sizeof(EasySet_FormRow)));
  record->pForms[0].szPath[0] = u'F';
  record->nPrivateWatermarks = 1;
  record->pPrivateWatermarks =
      static_cast<Tab_WatermarkRecord*>(GlobalAlloc(GPTR, sizeof(Tab_WatermarkRecord)));
  // 15 here and 30 for the shared list, so that a mix-up of the two watermark lists shows when
  // they are read back.
  record->pPrivateWatermarks[0].nAngle = 15;
  record->nSharedWatermarks = 1;
  record->pSharedWatermarks =
      static_cast<Tab_WatermarkRecord*>(GlobalAlloc(GPTR, sizeof(Tab_WatermarkRecord)));
  record->pSharedWatermarks[0].nAngle = 30;
  record->nWatermarkOrder = 1;
  record->pWatermarkOrder =
      static_cast<Tab_WatermarkOrder*>(GlobalAlloc(GPTR, sizeof(Tab_WatermarkOrder)));
  record->pWatermarkOrder[0].bPublic = 1;
  // The reset has to come before the assignments below, because it would overwrite them. Fields
  // not named below keep their reset values.
  DMode_ResetDeviceOptionBlock(&record->DeviceOptions);
  record->DeviceOptions.nDeviceOptionCount = 3;
  record->DeviceOptions.nOptionValue[2] = 5;
  // Rows 11 and 0 get different fields, so a value read into the wrong row is noticed.
  record->DeviceOptions.TrayRows[11].TrayInfo.nWeight = 4;
  record->DeviceOptions.TrayRows[0].TrayInfo.byPunched = 2;
  record->DeviceOptions.byWebConnect = 1;
  record->DeviceOptions.nAutoAcquisition = 2;
  record->DeviceOptions.byFixedAddress = 2;
  const char16_t address[] = u"10.0.0.9";
  // sizeof counts the terminator: eight characters and a null make nine units, 18 bytes.
  std::memcpy(record->DeviceOptions.szFixedAddress, address, sizeof address);
  record->DeviceOptions.nHardSecurity = 1;
  // A negative value, to show that the sign survives the way through the text.
  record->DeviceOptions.nFirstSheetAll = -1;
  record->CustomPaper.nUserCount = 2;
  // Entry 1 is filled rather than entry 0, so the index has to survive as well as the values.
  record->CustomPaper.Entries[1].nWidth = 123456;
  record->CustomPaper.Entries[1].wPaperId = 513;
  const char16_t name[] = u"Postcard";
  std::memcpy(record->CustomPaper.Entries[1].szName, name, sizeof name);
  record->nExcelJobCtrl = 3;
  return record;
}

class SectionDriversTest : public PresetTest {};

TEST_F(SectionDriversTest, a_settings_file_lists_every_section_in_order) {
  auto settings = DefaultSettings();
  // A recognisable scale; the record read back starts from 1, so the two blocks can only match if
  // 321 really came through the text.
  settings->nScale = 321;
  RecordPtr record = FullRecord(settings.get());
  TextPtr text = NewText();
  ASSERT_TRUE(SetFile_AllSections(SETFILE_WRITE, text.get(), printer_, record.get()));
  // The comparison is exact in order, number and spelling, so "AcquistionSetting" must stay
  // spelled as the writer spells it. A new section has to be added here at its place.
  const std::vector<std::string> expected = {
      "DriverInfo",        "EasySetName",     "OEMDEV",       "ExcelJobCtrl",
      "InterSheet1",       "InterSheet2",     "InterSheet3",  "InterSheet4",
      "InterSheet5",       "InterSheet6",     "InterSheet7",  "InterSheet8",
      "InterSheet9",       "InterSheet10",    "Overlay",      "Watermark_Private",
      "Watermark_Public",  "Watermark_Order", "DeviceOption", "SourceTraySetting",
      "AcquistionSetting", "InitialSetting",  "Lanternix",    "CustomPaper"};
  EXPECT_EQ(SectionsOf(text.get()), expected);

  // The whole file back into a fresh record.
  auto readSettings = DefaultSettings();
  readSettings->nScale = 1;
  RecordPtr read = NewRecord();
  read->pSettings = readSettings.get();
  // The same driver handles both directions; the first argument alone turns the write above into a
  // read of the same text.
  ASSERT_TRUE(SetFile_AllSections(SETFILE_READ, text.get(), printer_, read.get()));
  EXPECT_EQ(HeaderName(read->Header), "Everything");
  EXPECT_EQ(std::memcmp(readSettings.get(), settings.get(), sizeof(OEMDEV)), 0);
  EXPECT_EQ(read->nExcelJobCtrl, 3u);
  EXPECT_EQ(read->nForms, 1u);
  EXPECT_EQ(read->pForms[0].szPath[0], u'F');
  EXPECT_EQ(V(read->pPrivateWatermarks[0].nAngle), 15);
  EXPECT_EQ(V(read->pSharedWatermarks[0].nAngle), 30);
  EXPECT_EQ(V(read->pWatermarkOrder[0].bPublic), 1);
  // The lists were written from zero-filled blocks, so only their presence is checked, not their
  // content.
  for (Pop_PerPageList* list : read->pPerPageLists) EXPECT_NE(list, nullptr);
  const DMode_DeviceOptionBlock& a = record->DeviceOptions;
  const DMode_DeviceOptionBlock& b = read->DeviceOptions;
  EXPECT_EQ(V(b.nDeviceOptionCount), 3u);
  EXPECT_EQ(V(b.nOptionValue[2]), 5u);
  EXPECT_EQ(V(b.TrayRows[11].TrayInfo.nWeight), 4);
  EXPECT_EQ(V(b.TrayRows[0].TrayInfo.byPunched), 2);
  // FullRecord sets nothing in row 5, so the expected value is whatever the reset gave the written
  // record.
  EXPECT_EQ(V(b.TrayRows[5].TrayInfo.nPaperSize), a.TrayRows[5].TrayInfo.nPaperSize);
  EXPECT_EQ(V(b.byWebConnect), 1);
  EXPECT_EQ(V(b.nAutoAcquisition), 2);
  EXPECT_EQ(V(b.byFixedAddress), 2);
  // Compares the whole array, including the units after the terminator, so the reader must not
  // leave stray data there.
  EXPECT_EQ(std::memcmp(b.szFixedAddress, a.szFixedAddress, sizeof a.szFixedAddress), 0);
  EXPECT_EQ(V(b.nHardSecurity), 1);
  EXPECT_EQ(V(b.nFirstSheetAll), -1);
  EXPECT_EQ(V(b.nEMFSpool), V(a.nEMFSpool));
  EXPECT_EQ(V(read->CustomPaper.nUserCount), 2);
  EXPECT_EQ(std::memcmp(&read->CustomPaper.Entries[1], &record->CustomPaper.Entries[1],
                        sizeof(Cfg_CustomPaperEntry)),
            0);
  EXPECT_TRUE(read->Secrets.bAccountRead);
}

// Uses the same full record as the settings file test, so a section missing here was left out by
// the preset writer and not for lack of data.
TEST_F(SectionDriversTest, a_preset_carries_no_printer_side_section) {
  auto settings = DefaultSettings();
  RecordPtr record = FullRecord(settings.get());
  TextPtr text = NewText();
  ASSERT_TRUE(SetFile_WritePresetSections(text.get(), record.get()));
  const std::vector<std::string> sections = SectionsOf(text.get());
  EXPECT_EQ(sections.front(), "DriverInfo");
  EXPECT_EQ(sections[2], "OEMDEV");
  // InterSheet1 follows OEMDEV directly; in a settings file ExcelJobCtrl stands between them.
  EXPECT_EQ(sections[3], "InterSheet1");
  EXPECT_EQ(sections.back(), "Watermark_Order");
  for (const char* device :
       {"ExcelJobCtrl", "DeviceOption", "SourceTraySetting", "AcquistionSetting", "InitialSetting",
        "Lanternix", "CustomPaper", "ColorProfile"})
    EXPECT_EQ(std::count(sections.begin(), sections.end(), device), 0) << device;
}

class PresetBlobTest : public SectionDriversTest {
 protected:
  // A stored preset of the text with the given restore flags.
  EasySet_Preset* Preset(const std::u16string& text, const BYTE (&flags)[8]) {
    // The flags are written over those MakePreset left in the header. The caller releases the
    // preset with EasySet_FreePreset.
    EasySet_Preset* preset = MakePreset(u"P", text);
    std::memcpy(preset->Header.RestoreFlags, flags, 8);
    return preset;
  }
};

// All cases parse into the same settings block. That works because each failure must leave it at
// the defaults, which is also where the good preset at the end starts.
TEST_F(PresetBlobTest, a_preset_is_read_whole_or_not_at_all) {
  const BYTE flags[8] = {0, 0, 0, 0, 0, 1, 0, 0};
  auto settings = DefaultSettings();
  auto before = DefaultSettings();
  struct Case {
    const char* what;
    std::u16string text;
  };
  // In the first case nScale=42 is valid and stands before the bad watermark, so a parser that
  // stored values as it went would leave 42 behind. In the second the bad value is in the settings
  // section itself.
  const Case failing[] = {
      {"a watermark value past its field",
       u"[OEMDEV]\r\nnScale=42\r\n[Watermark_Private]\r\nWMInfoCnt=1\r\nWMInfo1.nStyle=99999\r\n"},
      {"a settings value past its field", u"[OEMDEV]\r\nnScale=99999\r\n"},
  };
  for (const Case& c : failing) {
    SCOPED_TRACE(c.what);
    EasySet_Preset* preset = Preset(c.text, flags);
    EXPECT_EQ(SetFile_ParsePresetBlob(printer_, preset, settings.get()), nullptr);
    // Checked right after the parse, since a later Win32 call may replace the thread's last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(std::memcmp(settings.get(), before.get(), sizeof(OEMDEV)), 0);
    EasySet_FreePreset(preset);
  }
  // Nothing to parse.
  EasySet_Preset* empty = Preset(u"", flags);
  EXPECT_EQ(SetFile_ParsePresetBlob(printer_, empty, settings.get()), nullptr);
  EasySet_FreePreset(empty);

  EasySet_Preset* good = Preset(
      u"[OEMDEV]\r\nnScale=42\r\n[Watermark_Private]\r\nWMInfoCnt=1\r\nWMInfo1.nStyle=2\r\n"
      u"[InterSheet1]\r\nISPerPageNum=1\r\n",
      flags);
  // The RecordPtr takes over the returned record, while the settings stay the caller's: pSettings
  // points at the block passed in, which is changed in place.
  RecordPtr record(SetFile_ParsePresetBlob(printer_, good, settings.get()));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->pSettings, settings.get());
  EXPECT_EQ(V(settings->nScale), 42);
  ASSERT_EQ(record->nPrivateWatermarks, 1u);
  EXPECT_EQ(V(record->pPrivateWatermarks[0].nStyle), 2);
  // Restore flag 4 is clear: no per-page lists.
  EXPECT_EQ(record->pPerPageLists[0], nullptr);
  // The offset of TextSize serves as the length, so every header field before it is compared. The
  // text has no DriverInfo or EasySetName section, so these values come from the stored header.
  EXPECT_EQ(std::memcmp(&record->Header, &good->Header, offsetof(SetFile_Header, TextSize)), 0);
  EasySet_FreePreset(good);
}

TEST_F(PresetBlobTest, a_monochrome_driver_keeps_its_settings_monochrome) {
  printerName_ = u"Mono MFP";
  driverName_ = u"Quarten PCL XL Mono";
  HANDLE mono = quarten_test::OpenTestPrinter({.name = printerName_,
                                               .port = u"IP_127.1.2.4",
                                               .address = u"127.1.2.4",
                                               .driver = driverName_});
  ASSERT_NE(mono, nullptr);
  const BYTE flags[8] = {};
  // Both texts ask for colour mode 2. The first parses with scale 60; the second has a scale of
  // 600000, which must be refused.
  for (const char16_t* text : {u"[OEMDEV]\r\nnColorMode=2\r\nnScale=60\r\n",
                               u"[OEMDEV]\r\nnColorMode=2\r\nnScale=600000\r\n"}) {
    SCOPED_TRACE(U8(text));
    auto settings = DefaultSettings();
    // The settings start out in colour too, so the values of 1 expected below cannot be left over
    // from the start.
    settings->nColorMode = 2;
    settings->nHFE_TextColor = 5;
    EasySet_Preset* preset = Preset(text, flags);
    RecordPtr record(SetFile_ParsePresetBlob(mono, preset, settings.get()));
    // One check for both texts: a record is returned exactly when the scale became 60.
    EXPECT_EQ(record != nullptr, settings->nScale == 60);
    // Holds for the refused text as well: on a monochrome driver these two fields are forced to 1
    // even when no record is returned. nHFE_TextColor goes from 5 to 1 although neither text names
    // it.
    EXPECT_EQ(V(settings->nColorMode), 1);
    EXPECT_EQ(V(settings->nHFE_TextColor), 1);
    EasySet_FreePreset(preset);
  }
  ClosePrinter(mono);
}

}  // namespace section_drivers_test
