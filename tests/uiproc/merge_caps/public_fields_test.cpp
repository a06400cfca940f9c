// Completing the public DEVMODE fields from the private settings.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/plat_control.h"
#include "tests/uiproc/merge_caps/merge_caps_fixture.h"
#include "uiproc/devmode_exports.h"
#include "uiproc/devmode_merge.h"

namespace merge_caps_test {
namespace {

// The tests pass just the address of this variable, as the non-null fourth argument that the form
// name lookup needs.
int context = 1;  // any page context

using PublicFieldsTest = MergeCapsTest;

TEST_F(PublicFieldsTest, the_fields_follow_the_private_settings) {
  oem_->nOrientation = 2;
  oem_->nCopies = 4;
  oem_->nResoH = 1200;
  oem_->nResoV = 600;
  oem_->nMediaType = 260;
  oem_->ColorICM.nMethod = 3;
  oem_->ColorICM.nIntent = 4;
  // One bit is set beforehand, so the closing check on dmFields shows that the call keeps it and
  // adds DM_COLLATE, but sets no bits for the copies, resolution or media it also writes.
  pub_.dmFields = DM_ORIENTATION;
  Prc_UpdateCmnDModeArea(&pub_, oem_.get(), nullptr, nullptr,
                         u"A printer name longer than thirty-one characters");
  // dmDeviceName holds 32 characters with its terminator, so 31 characters of the name survive and
  // the copy must still end in a null.
  EXPECT_EQ(std::u16string(pub_.dmDeviceName), u"A printer name longer than thir");
  EXPECT_EQ(pub_.dmOrientation, 2);
  EXPECT_EQ(pub_.dmPaperSize, kA4);
  // DEVMODE paper extents are in tenths of a millimetre, so A4 (210 x 297 mm) reads 2100 by 2970.
  EXPECT_EQ(pub_.dmPaperWidth, 2100);
  EXPECT_EQ(pub_.dmPaperLength, 2970);
  EXPECT_EQ(pub_.dmCopies, 4);
  EXPECT_EQ(pub_.dmPrintQuality, 1200);
  EXPECT_EQ(pub_.dmYResolution, 600);
  EXPECT_EQ(pub_.dmMediaType, 260u);
  EXPECT_EQ(pub_.dmICMMethod, 3u);
  EXPECT_EQ(pub_.dmICMIntent, 4u);
  EXPECT_EQ(pub_.dmFields, static_cast<DWORD>(DM_ORIENTATION | DM_COLLATE));
}

TEST_F(PublicFieldsTest, truetype_option_and_colour_follow_their_sources) {
  struct Case {
    BYTE ttFont;
    uint8_t devColorMode;
    SHORT expectTT, expectColor;
  };
  // Font values 0 and 1 have a public counterpart, while 5 has none and must leave the preset 77
  // in place. For colour, only mode 2 gives monochrome here; 1 and 0 both give colour.
  const Case cases[] = {{0, 2, DMTT_SUBDEV, DMCOLOR_MONOCHROME},
                        {1, 1, DMTT_DOWNLOAD, DMCOLOR_COLOR},
                        {5, 0, 77, DMCOLOR_COLOR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.ttFont));
    oem_->nTTFont = c.ttFont;
    Config().DevColorMode = c.devColorMode;
    pub_.dmTTOption = 77;
    Prc_UpdateCmnDModeArea(&pub_, oem_.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(pub_.dmTTOption, c.expectTT);
    EXPECT_EQ(pub_.dmColor, c.expectColor);
  }
}

TEST_F(PublicFieldsTest,
       form_name_comes_from_the_paper_list_only_with_device_settings_and_a_context) {
  // Four characters include the terminator. The old name must outlast the first two calls, each of
  // which lacks one of the two pointers.
  std::memcpy(pub_.dmFormName, u"Old", 4 * sizeof(WCHAR));
  pub_.dmFields |= DM_FORMNAME;
  Prc_UpdateCmnDModeArea(&pub_, oem_.get(), &settings_, nullptr, kPrinter);
  EXPECT_EQ(std::u16string(pub_.dmFormName), u"Old") << "no context";
  Prc_UpdateCmnDModeArea(&pub_, oem_.get(), nullptr, &context, kPrinter);
  EXPECT_EQ(std::u16string(pub_.dmFormName), u"Old") << "no device settings";
  Prc_UpdateCmnDModeArea(&pub_, oem_.get(), &settings_, &context, kPrinter);
  EXPECT_EQ(std::u16string(pub_.dmFormName), u"A4");
  EXPECT_TRUE(pub_.dmFields & DM_FORMNAME);

  // The previous call left "A4" and its bit set, so clearing is visible here. An unknown paper
  // drops both even without device settings or a context.
  oem_->nPaperSize = 77;  // in no list
  Prc_UpdateCmnDModeArea(&pub_, oem_.get(), nullptr, nullptr, kPrinter);
  EXPECT_FALSE(pub_.dmFields & DM_FORMNAME);
  // Comparing the whole array proves that no characters of the old name remain behind the
  // terminator.
  const WCHAR zeros[CCHFORMNAME] = {};
  EXPECT_EQ(std::memcmp(pub_.dmFormName, zeros, sizeof zeros), 0);
}

TEST_F(PublicFieldsTest, duplex_follows_the_print_type_unless_the_spreadsheet_host_handles_it) {
  struct Case {
    const char* name;
    const char16_t* host;
    int excelJobCtrl;
    DWORD appVersion;
    BYTE nDuplex, musenToji;
    SHORT before, expect;
  };
  // Except in the spreadsheet 13 row, the starting value differs from the expected one, so a
  // skipped write fails. In that row booklet value 3 would give DMDUP_VERTICAL, so an unchanged
  // DMDUP_SIMPLEX proves the field was left alone. The host rows also show that the file name
  // matches in either case, but must end in .exe.
  const Case cases[] = {
      {"one-sided", nullptr, 0, 0, 1, 0, DMDUP_VERTICAL, DMDUP_SIMPLEX},
      {"booklet", nullptr, 0, 0, 3, 0, DMDUP_SIMPLEX, DMDUP_VERTICAL},
      {"perfect binding", nullptr, 0, 0, 2, 1, DMDUP_SIMPLEX, DMDUP_VERTICAL},
      {"spreadsheet 14 gets one-sided", u"C:\\Office\\EXCEL.EXE", 1, 14, 2, 0, DMDUP_VERTICAL,
       DMDUP_SIMPLEX},
      {"spreadsheet 13 leaves the public duplex", u"C:\\Office\\excel.exe", 1, 13, 3, 0,
       DMDUP_SIMPLEX, DMDUP_SIMPLEX},
      {"switch off", u"C:\\Office\\EXCEL.EXE", 0, 14, 3, 0, DMDUP_SIMPLEX, DMDUP_VERTICAL},
      {"another extension", u"C:\\Office\\EXCEL.EXE.bak", 1, 14, 3, 0, DMDUP_SIMPLEX,
       DMDUP_VERTICAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plat_SetHostProcessName(c.host);
    Config().ExcelJobCtrlDefault = c.excelJobCtrl;
    oem_->dwAppVersion = c.appVersion;
    oem_->nDuplex = c.nDuplex;
    oem_->bMusenToji = c.musenToji;
    pub_.dmDuplex = c.before;
    Prc_UpdateCmnDModeArea(&pub_, oem_.get(), nullptr, nullptr, kPrinter);
    EXPECT_EQ(pub_.dmDuplex, c.expect);
  }
}

TEST_F(PublicFieldsTest, the_document_reset_completes_the_public_fields) {
  // With no bits set beforehand, the DM_COLLATE found at the end must come from the reset itself.
  pub_.dmFields = 0;
  auto oem = std::make_unique<OEMDEV>();
  ASSERT_EQ(Prc_ResetDocDMode(&pub_, oem.get(), nullptr, kPrinter), TRUE);
  EXPECT_EQ(std::u16string(pub_.dmDeviceName), kPrinter);
  // The paper is compared with what the private block holds after the call, so the two structures
  // must agree whichever default applies.
  EXPECT_EQ(pub_.dmPaperSize, oem->nPaperSize);
  EXPECT_TRUE(pub_.dmFields & DM_COLLATE);
}

}  // namespace
}  // namespace merge_caps_test
