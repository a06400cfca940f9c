// A page-number stamp set as a user sets it, printed: on a model whose
// Date / Time / Page Edit popup is of kind 1 (the shipped model files with
// that one switch changed, compiled into a driver folder of the state
// root), uishot works the Stamp page (Page Number ticked, its setting
// button, the Page Number Setting popup with start number 12, the bottom
// centre position, OK in both popups and in the sheet, stored as the
// printer's settings); the main job prints with them and its PJL header
// carries the printer's page-number stamp with the start and the position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/state_root.h"
#include "tools/pclxl_reader/pclxl_reader.h"
#include "uiproc/popups/stamp_popups.h"

namespace stamp_job_test {

const char kPrinter[] = "'Office Colour MFP'";

class StampJobTest : public quarten_test::StateRootTest {
 protected:
  std::string Kind1() const { return root() + "/kind1"; }
  int Run(const std::string& command, std::string* output) {
    return quarten_test::RunCommand(command + " 2>&1", output);
  }
  // A driver folder and tools beside it (uishot finds the driver's
  // libraries in ../driver) whose model is of date/time kind 1.
  void MakeKind1Driver() {
    std::string output;
    const std::string k = Kind1();
    const std::string data = quarten_test::SourceDir() + "/data";
    ASSERT_EQ(Run(std::string("mkdir -p '") + k + "/bin' '" + k + "/driver' '" + k +
                      "/data' && cp '" + quarten_test::DriverDir() + "'/* '" + k +
                      "/driver/' && cp '" + quarten_test::BinDir() + "/uishot' '" +
                      quarten_test::BinDir() + "/mainjob' '" + k + "/bin/' && cp -r '" + data +
                      "/QUARTEND.kpds' '" + data + "/quartend' '" + k + "/data/'",
                  &output),
              0)
        << output;
    ASSERT_EQ(
        Run(std::string("sed -i 's/^\\(  row DateTimePage_DlgType  *\\)TYPE2/\\1TYPE1/' '") + k +
                "/data/quartend/feature_setting.kpds' && grep -q 'DateTimePage_DlgType  *TYPE1' '" +
                k + "/data/quartend/feature_setting.kpds'",
            &output),
        0)
        << output;
    ASSERT_EQ(Run(std::string("'") + quarten_test::BinDir() + "/kpdc' '" + k +
                      "/data/QUARTEND.kpds' '" + k + "/driver/QUARTEND.KPD'",
                  &output),
              0)
        << output;
  }
  int MainJob(const std::string& copy, std::string* output) {
    return Run(std::string("'") + Kind1() + "/bin/mainjob' --printer " + kPrinter +
                   " --driver-dir '" + Kind1() + "/driver' --copy-to '" + root() + "/" + copy + "'",
               output);
  }
  int StampPage(const std::string& arguments, std::string* output) {
    return Run(std::string("'") + Kind1() + "/bin/uishot' properties " + kPrinter + " --page 5 " +
                   arguments,
               output);
  }
  std::vector<std::string> PageNumberLines(const std::string& name) {
    std::ifstream in(root() + "/" + name, std::ios::binary);
    const std::vector<uint8_t> job{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    try {
      for (const std::string& line : xl::SplitJob(job).header_lines)
        if (line.rfind("@PJL SET PAGENUM", 0) == 0)
          lines.push_back(line.substr(0, line.find_last_not_of("\r\n") + 1));
    } catch (const xl::DecodeError& e) {
      ADD_FAILURE() << name << " does not decode at byte " << e.offset() << ": " << e.reason();
    }
    return lines;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(StampJobTest, a_page_number_from_12_at_the_bottom_centre_reaches_the_pjl_header) {
  ASSERT_NO_FATAL_FAILURE(MakeKind1Driver());
  std::string output;
  ASSERT_EQ(MainJob("before.prn", &output), 0) << output;
  EXPECT_TRUE(Has(PageNumberLines("before.prn"), "@PJL SET PAGENUMBER=OFF"));
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    StampPage(std::string("click:2114 click:2115 --out '") + keep + "/date-time-page-kind1.png'",
              &output);
    StampPage(std::string("click:2114 click:2115 click:2550 type:2241=12 --out '") + keep +
                  "/page-number-setting.png'",
              &output);
  }
  ASSERT_EQ(StampPage("click:2114 click:2115 click:2550 type:2241=12 click:1 "
                      "select:2082='Bottom Center' click:1 --ok --store",
                      &output),
            0)
      << output;
  ASSERT_EQ(MainJob("after.prn", &output), 0) << output;
  const std::vector<std::string> lines = PageNumberLines("after.prn");
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  // No covers asked: start page 1, start number 12.
  EXPECT_TRUE(Has(lines, "@PJL SET PAGENUMBER=NOCOVER,1,12")) << all;
  EXPECT_TRUE(Has(lines, "@PJL SET PAGENUMPOSITION=BOTTOMCENTER")) << all;
  EXPECT_TRUE(Has(lines, "@PJL SET PAGENUMFORMAT=PN")) << all;
}

// The rules of the stamp popups that need no dialog.
TEST(StampPopupRules, templates_limits_and_printed_numbers_follow_the_model_kind) {
  EXPECT_EQ(StampDlg_DateTimePageTemplate(1), 2055);
  EXPECT_EQ(StampDlg_DateTimePageTemplate(3), 223);
  EXPECT_EQ(StampDlg_DateTimePageTemplate(2), 191);
  EXPECT_EQ(StampDlg_DateTimePageTemplate(0), 191);
  // Kind 2 takes 1 to 9999 whatever the model file says.
  int32_t minimum = 0, maximum = 0;
  StampDlg_StartPageLimits(2, &minimum, &maximum);
  EXPECT_EQ(minimum, 1);
  EXPECT_EQ(maximum, 9999);
  StampDlg_StartNumberLimits(2, &minimum, &maximum);
  EXPECT_EQ(maximum, 9999);
  struct Case {
    uint32_t digit;
    uint32_t number;
    const char16_t* shown;
  };
  for (const Case& c : {Case{0, 12345, u"00012345"}, Case{0, 123, u"00000123"},
                        Case{1, 123, u"123"}, Case{0, 99999999, u"99999999"}}) {
    WCHAR text[16] = {};
    StampDlg_FormatShareNumber(c.digit, text, 16, c.number);
    EXPECT_EQ(std::u16string(text), c.shown) << c.number;
  }
  WCHAR small[4] = {};
  EXPECT_EQ(StampDlg_FormatShareNumber(0, small, 4, 7), 3);
  EXPECT_EQ(std::u16string(small), u"000");
  // Swatches: black for unknown indexes; the numbering's own order.
  EXPECT_EQ(StampDlg_ColourSwatch(2), 1072);
  EXPECT_EQ(StampDlg_ColourSwatch(9), 1068);
  EXPECT_EQ(StampDlg_NumberingColourSwatch(2), 1067);
  EXPECT_EQ(StampDlg_NumberingColourSwatch(0), 1068);
}

}  // namespace stamp_job_test
