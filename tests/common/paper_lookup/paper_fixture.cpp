/*
 * Builds what the paper tests ask about: configuration records in memory and a printer with stored
 * papers and forms. ConfigBuilder owns one record and hangs its paper tables on it, CustomEntry
 * and DeviceRow fill single stored rows, and PaperPrinterTest writes such rows into printer data,
 * where the lookup code finds them through the printer handle. SetUp has to succeed before a
 * printer helper is used, since they share printer_; TearDown drops the hook before it closes that
 * handle.
 */
#include "tests/common/paper_lookup/paper_fixture.h"

#include <cstring>

#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "tests/support/test_printer.h"

namespace paper_test {

ConfigBuilder::ConfigBuilder() {
  // The builder relies on zero-filled blocks: Papers frees config_->PaperSize before anything has
  // set it, and the strncpy calls on its rows leave the last byte of the field alone.
  config_ = static_cast<Cfg_DeviceConfig*>(Cfg_AllocBlock(sizeof(Cfg_DeviceConfig)));
}

ConfigBuilder::~ConfigBuilder() {
  // Null after Disown, so a record that a library has already freed is not freed again.
  Cfg_FreeDeviceConfig(config_);
}

ConfigBuilder& ConfigBuilder::Papers(const std::vector<PaperSpec>& papers) {
  Cfg_FreeBlock(config_->PaperSize);
  // One row more than there are papers, so three papers take four rows. No count is stored with
  // the table; the extra row ends it.
  auto* rows = static_cast<Cfg_PaperSizeRow*>(
      Cfg_AllocBlock((papers.size() + 1) * sizeof(Cfg_PaperSizeRow)));
  for (size_t i = 0; i < papers.size(); ++i) {
    const PaperSpec& p = papers[i];
    Cfg_PaperSizeRow& row = rows[i];
    Cfg_SetRowHead(&row.Head, sizeof(Cfg_PaperSizeRow), p.keyword, p.id);
    Cfg_CopyText(row.DisplayName[0], 48, p.name.c_str());
    std::strncpy(row.Name, p.keyword, sizeof(row.Name) - 1);
    row.Width = p.width;
    row.Length = p.length;
    // One value for all model rows, unlike the 5/6/7/8 of the custom margins, so a result shows
    // which source it came from.
    for (uint32_t& m : row.Margins) m = 42;
    if (p.aliasOf) {
      row.AliasFlag = 1;
      std::strncpy(row.AliasKeyword, p.aliasOf, sizeof(row.AliasKeyword) - 1);
    }
  }
  rows[papers.size()].Head.RowSize = sizeof(Cfg_PaperSizeRow);
  config_->PaperSize = rows;
  return *this;
}

ConfigBuilder& ConfigBuilder::OutPapers(const std::vector<PaperSpec>& papers) {
  Cfg_FreeBlock(config_->OutPaperSize);
  auto* rows = static_cast<Cfg_OutPaperSizeRow*>(
      Cfg_AllocBlock((papers.size() + 1) * sizeof(Cfg_OutPaperSizeRow)));
  for (size_t i = 0; i < papers.size(); ++i) {
    Cfg_SetRowHead(&rows[i].Head, sizeof(Cfg_OutPaperSizeRow), papers[i].keyword, papers[i].id);
    Cfg_CopyText(rows[i].DisplayName[0], 48, papers[i].name.c_str());
  }
  config_->OutPaperSize = rows;
  return *this;
}

void UseSmallModel(ConfigBuilder& config) {
  // Sizes that no built-in form of the spooler has.
  config.Papers({{"SRA4", 30, u"SRA4 (225 x 320 mm)", 2250, 3200},
                 {"SRA3", 31, u"SRA3 (320 x 450 mm)", 3200, 4500},
                 {"UserPaper", 256, u"Custom Size", 1000, 1000}});
  config->UserPaperMinWidth = 900;
  config->UserPaperMaxWidth = 3200;
  config->UserPaperMinLength = 900;
  config->UserPaperMaxLength = 4570;
  // Plain custom sizes from 100 x 100 to 110 x 110 mm: no built-in form.
  config->UserPaperWidthMin = 1000;
  // Tenths of a millimetre: a form 105,000 thousandths wide counts as 1,050 and fits, while one of
  // 600,000 counts as 6,000 and does not.
  config->UserPaperWidthMax = 1100;
  config->UserPaperLengthMin = 1000;
  config->UserPaperLengthMax = 1100;
  config->UserPaperMargins[0] = 5;
  config->UserPaperMargins[1] = 6;
  config->UserPaperMargins[2] = 7;
  config->UserPaperMargins[3] = 8;
}

Cfg_CustomPaperEntry CustomEntry(const std::u16string& name, int id, LONG width, LONG length,
                                 WORD value) {
  Cfg_CustomPaperEntry entry{};
  Cfg_CopyText(entry.szName, CFG_CUSTOM_PAPER_NAME_CHARS, name.c_str());
  entry.nWidth = width;
  entry.nLength = length;
  // Thousandths of a millimetre, with a different inset for each edge so that a mix-up shows: a
  // sheet 105,000 square has its right edge at 102,000 and its bottom at 101,000.
  entry.nImageableLeft = 1000;
  entry.nImageableTop = 2000;
  entry.nImageableRight = width - 3000;
  entry.nImageableBottom = length - 4000;
  entry.wPaperId = static_cast<WORD>(id);
  entry.wValue = value;
  return entry;
}

Cfg_DevicePaperRow DeviceRow(const char* name, int id, LONG width, LONG length) {
  Cfg_DevicePaperRow row{};
  row.dwInUse = 1;
  std::strncpy(row.szName, name, sizeof(row.szName) - 1);
  // Device rows keep tenths of a millimetre, so 120 mm is 1,200 here but 120,000 in CustomEntry.
  row.nWidth = width;
  row.nLength = length;
  row.wPaperId = static_cast<WORD>(id);
  return row;
}

void PaperPrinterTest::SetUp() {
  StateRootTest::SetUp();
  Plat_ResetSpoolerControls();
  printer_ = quarten_test::AddTestPrinter({.name = u"Paper Printer",
                                           .driver = u"Quarten Office MFP",
                                           .deviceId = nullptr,
                                           .portType = PORT_TYPE_WRITE});
  ASSERT_NE(printer_, nullptr);
}

void PaperPrinterTest::TearDown() {
  // The hook may hold a pointer to a local of the test body, which is gone by now, also when a
  // failed assertion left the test early.
  Plat_SetEnumFormsHook(nullptr, nullptr);
  // Null when SetUp failed, as TearDown runs even then.
  if (printer_) ClosePrinter(printer_);
  Plat_ResetSpoolerControls();
  StateRootTest::TearDown();
}

void PaperPrinterTest::WriteValue(const char16_t* name, const void* bytes, DWORD size) {
  ASSERT_EQ(SetPrinterDataW(printer_, name, REG_BINARY, static_cast<const BYTE*>(bytes), size),
            static_cast<DWORD>(ERROR_SUCCESS));
}

void PaperPrinterTest::WriteCustomData(const Cfg_CustomPaperData& data) {
  WriteValue(CFG_CUSTOM_PAPER_VALUE, &data, sizeof(data));
}

void PaperPrinterTest::WriteDevicePapers(const std::vector<Cfg_DevicePaperRow>& rows) {
  Cfg_DevicePaperData block{};
  block.nCount = block.nCount2 = static_cast<DWORD>(rows.size());
  for (size_t i = 0; i < rows.size() && i < CFG_DEVICE_PAPER_ROWS; ++i) block.Rows[i] = rows[i];
  WriteValue(CFG_DEVICE_PAPER_VALUE, &block, sizeof(block));
}

void PaperPrinterTest::AddForm(const std::u16string& name, LONG width, LONG length) {
  std::u16string text = name;
  FORM_INFO_1W form{FORM_USER, text.data(), SIZEL{width, length}, RECTL{0, 0, width, length}};
  ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&form))) << GetLastError();
}

Cfg_CustomPaperData PaperPrinterTest::ReadBack() {
  Cfg_CustomPaperData data{};
  DWORD type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(printer_, CFG_CUSTOM_PAPER_VALUE, &type, reinterpret_cast<BYTE*>(&data),
                            sizeof(data), &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  return data;
}

DWORD PaperPrinterTest::BuiltInForms() {
  DWORD needed = 0, returned = 0;
  // Asked without a buffer just to learn the size, so the result of this call is ignored.
  EnumFormsW(printer_, 1, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buffer(needed);
  EXPECT_TRUE(EnumFormsW(printer_, 1, buffer.data(), needed, &needed, &returned));
  return returned;
}

}  // namespace paper_test
