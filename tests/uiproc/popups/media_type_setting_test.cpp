// The Media Type Setting dialog as the administrator meets it: the printer
// properties' Configure page, its "Media Type Setting..." button, the
// dialog of the shipped model's kind (the one without basis weights), a
// tray's paper chosen and kept by OK, dropped by Cancel; the paper set for
// a tray there reaching a job fed from that tray. And the two kinds with
// basis weights, on models of the shipped model files with the dialog kind
// changed, compiled into driver folders of the state root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/uiproc/popups/tool_job_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace media_type_setting_test {

class MediaTypeSettingTest : public quarten_test::ToolJobTest {
 protected:
  // The main job adds the printer the tools work on: once for the suite,
  // into a root each case copies.
  static void SetUpTestSuite() { printer_.Make({MainJobCommand("{root}", "first.prn")}); }
  static void TearDownTestSuite() { printer_.Remove(); }
  void SetUp() override {
    ToolJobTest::SetUp();
    ASSERT_TRUE(printer_.CopyInto(root()));
  }
  int Configure(const std::string& actions, std::string* output) {
    return Run(
        std::string("uishot properties ") + kPrinter + " --device --page 0 click:1847 " + actions,
        output);
  }
  // The text uishot lists for a control of the window in front.
  static std::string ControlLine(const std::string& controls, int id) {
    const std::string key = "control " + std::to_string(id) + " ";
    const size_t at = controls.find(key);
    if (at == std::string::npos) return {};
    return controls.substr(at, controls.find('\n', at) - at);
  }
  // The document properties of the printer, from the Basics page.
  int Document(const std::string& actions, std::string* output) {
    return Run(std::string("uishot properties ") + kPrinter + " --page 1 " + actions, output);
  }
  xl::Job Job(const std::string& name) {
    std::ifstream in(root() + "/" + name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return xl::DecodeJob(bytes);
  }
  static bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }

  static quarten_test::SharedStateRoot printer_;
};
quarten_test::SharedStateRoot MediaTypeSettingTest::printer_;

TEST_F(MediaTypeSettingTest, opens_from_the_configure_page_with_the_lists_of_the_models_kind) {
  std::string output;
  ASSERT_EQ(Configure("--controls", &output), 0) << output;
  EXPECT_NE(output.find("popup \"Media Type Setting\""), std::string::npos) << output;
  // The shipped model's kind has no weight and no weight unit.
  for (int id : {1844, 1860, 1862, 1003, 1091, 1094})
    EXPECT_NE(ControlLine(output, id).find("visible"), std::string::npos) << id << "\n" << output;
  for (int id : {1086, 3257}) EXPECT_EQ(ControlLine(output, id), "") << id;
  EXPECT_NE(ControlLine(output, 1003).find("\"Plain Paper\""), std::string::npos) << output;
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    EXPECT_EQ(
        Configure(std::string("'select:1844=Tray 2' --out '") + keep + "/media-type-setting.png'",
                  &output),
        0)
        << output;
  }
}

TEST_F(MediaTypeSettingTest, ok_keeps_the_trays_paper_and_cancel_puts_it_back) {
  std::string output;
  ASSERT_EQ(Configure("'select:1844=Tray 2' 'select:1003=Thick 1' click:1 --ok", &output), 0)
      << output;
  ASSERT_EQ(Configure("'select:1844=Tray 2' --controls", &output), 0) << output;
  EXPECT_NE(ControlLine(output, 1003).find("\"Thick 1\""), std::string::npos) << output;

  // Another tray keeps its own paper.
  ASSERT_EQ(Configure("'select:1844=Tray 1' --controls", &output), 0) << output;
  EXPECT_NE(ControlLine(output, 1003).find("\"Plain Paper\""), std::string::npos) << output;

  // Cancel drops what was chosen in the dialog, even with the sheet's OK.
  ASSERT_EQ(
      Configure("'select:1844=Tray 2' 'select:1003=Thick 2' 'select:1091=Yellow' click:2 --ok",
                &output),
      0)
      << output;
  ASSERT_EQ(Configure("'select:1844=Tray 2' --controls", &output), 0) << output;
  EXPECT_NE(ControlLine(output, 1003).find("\"Thick 1\""), std::string::npos) << output;
  EXPECT_NE(ControlLine(output, 1091).find("\"White\""), std::string::npos) << output;
}

// The paper an administrator sets for a tray is what the printer holds; a
// document takes it with "Copy from Printer" of its Default Paper Setting,
// and a job fed from that tray then asks for it in its PJL header and on
// its pages.
TEST_F(MediaTypeSettingTest, a_trays_paper_set_here_reaches_a_job_fed_from_that_tray) {
  std::string output;
  ASSERT_EQ(Configure("'select:1844=Tray 2' 'select:1003=Thick 1' click:1 --ok", &output), 0)
      << output;
  // Until the document copies it, the document's own paper for the tray
  // is printed.
  const char kFromTray2[] = "'select:1006=Tray 2' click:3150 ";
  ASSERT_EQ(Document(std::string(kFromTray2) + "click:1 --ok --store", &output), 0) << output;
  ASSERT_EQ(MainJob("own.prn", &output), 0) << output;
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    EXPECT_EQ(Document(std::string(kFromTray2) + "click:1899 --out '" + keep +
                           "/media-type-copied-from-printer.png'",
                       &output),
              0)
        << output;
  }
  ASSERT_EQ(Document(std::string(kFromTray2) + "click:1899 click:1 --ok --store", &output), 0)
      << output;
  ASSERT_EQ(MainJob("tray2.prn", &output), 0) << output;

  const xl::Job own = Job("own.prn");
  const xl::Job tray2 = Job("tray2.prn");
  for (const xl::Job* job : {&own, &tray2})
    EXPECT_TRUE(HasLine(job->parts.header_lines, "@PJL SET MEDIASOURCE=TRAY2"));
  EXPECT_TRUE(HasLine(own.parts.header_lines, "@PJL SET MEDIATYPE=PLAIN"));
  EXPECT_TRUE(HasLine(tray2.parts.header_lines, "@PJL SET MEDIATYPE=THICK1"));
  const xl::Operator* page = xl::FindOp(tray2.ops, "BeginPage");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->Has("MediaType")) << page->Dump();
  EXPECT_EQ(page->Text("MediaType"), "Thick1") << page->Dump();
  const xl::Operator* ownPage = xl::FindOp(own.ops, "BeginPage");
  ASSERT_NE(ownPage, nullptr);
  EXPECT_NE(ownPage->Has("MediaType") ? ownPage->Text("MediaType") : "", "Thick1");
}

// A driver folder and tools beside it (uishot finds the driver's libraries
// in ../driver) whose model opens another kind of the dialog.
class MediaTypeKindTest : public quarten_test::ToolJobTest {
 protected:
  std::string Folder() const { return root() + "/model"; }
  // The model with Dlg_MediaType and Dlg_DefaultMediaType as given; the
  // printer added by a first job.
  void MakeDriver(const std::string& dialogType, const std::string& defaultType) {
    std::string output;
    const std::string k = Folder();
    const std::string data = quarten_test::SourceDir() + "/data";
    ASSERT_EQ(Run0(std::string("mkdir -p '") + k + "/bin' '" + k + "/driver' '" + k +
                       "/data' && cp '" + quarten_test::DriverDir() + "'/* '" + k +
                       "/driver/' && cp '" + quarten_test::BinDir() + "/uishot' '" +
                       quarten_test::BinDir() + "/mainjob' '" + k + "/bin/' && cp -r '" + data +
                       "/QUARTEND.kpds' '" + data + "/quartend' '" + k + "/data/'",
                   &output),
              0)
        << output;
    const std::string features = k + "/data/quartend/feature_setting.kpds";
    ASSERT_EQ(Run0("sed -i -e 's/^\\(  row Dlg_MediaType  *\\)TYPE[0-9]/\\1" + dialogType +
                       "/' -e 's/^\\(  row Dlg_DefaultMediaType  *\\)TYPE[0-9]/\\1" + defaultType +
                       "/' '" + features + "' && grep -q 'row Dlg_MediaType  *" + dialogType +
                       "' '" + features + "' && grep -q 'row Dlg_DefaultMediaType  *" +
                       defaultType + "' '" + features + "'",
                   &output),
              0)
        << output;
    ASSERT_EQ(Run0(std::string("'") + quarten_test::BinDir() + "/kpdc' '" + k +
                       "/data/QUARTEND.kpds' '" + k + "/driver/QUARTEND.KPD'",
                   &output),
              0)
        << output;
    ASSERT_EQ(Run0(std::string("'") + k + "/bin/mainjob' --printer " + kPrinter +
                       " --port 127.0.0.1 --driver-dir '" + k + "/driver' --copy-to '" + root() +
                       "/first.prn'",
                   &output),
              0)
        << output;
  }
  static int Run0(const std::string& command, std::string* output) {
    return quarten_test::RunCommand(command + " 2>&1", output);
  }
  int Configure(const std::string& actions, std::string* output) {
    return Run0(std::string("'") + Folder() + "/bin/uishot' properties " + kPrinter +
                    " --device --page 0 click:1847 " + actions,
                output);
  }
  void Picture(const std::string& actions, const std::string& name) {
    const char* keep = std::getenv("QUARTEN_KEEP_PICTURES");
    if (!keep || !*keep) return;
    std::string output;
    EXPECT_EQ(Configure(actions + " --out '" + keep + "/" + name + "'", &output), 0) << output;
  }
  static std::string ControlLine(const std::string& controls, int id) {
    const std::string key = "control " + std::to_string(id) + " ";
    const size_t at = controls.find(key);
    if (at == std::string::npos) return {};
    return controls.substr(at, controls.find('\n', at) - at);
  }
  static bool Shows(const std::string& controls, int id, const std::string& text) {
    const std::string line = ControlLine(controls, id);
    return line.find("visible") != std::string::npos && line.find(text) != std::string::npos;
  }
};

// Kind 1 (template 155): every property with basis weights in the device's
// one unit, chosen below the lists with its meaning under it; a unit
// chosen for one tray shows the weights of every tray in it, and stays.
TEST_F(MediaTypeKindTest, kind_1_shows_weights_in_the_devices_one_unit) {
  ASSERT_NO_FATAL_FAILURE(MakeDriver("TYPE1", "TYPE1"));
  std::string output;
  ASSERT_EQ(Configure("--controls", &output), 0) << output;
  EXPECT_NE(output.find("popup \"Media Type Setting\""), std::string::npos) << output;
  for (int id : {1844, 1860, 1862, 1003, 1086, 1091, 1094, 3255, 3257, 3258})
    EXPECT_NE(ControlLine(output, id).find("visible"), std::string::npos) << id << "\n" << output;
  EXPECT_TRUE(Shows(output, 3256, "(Device)")) << output;
  EXPECT_TRUE(Shows(output, 1086, "Plain (60-90 g/m")) << output;
  Picture("'select:1844=Tray 2'", "media-type-setting-155.png");

  ASSERT_EQ(Configure("'select:1844=Tray 2' 'select:3257=lb Bond' 'select:1003=Thick 1' "
                      "'select:1844=Tray 3' --controls",
                      &output),
            0)
      << output;
  // The weights are drawn in the new unit (the pictures show them); the
  // unit and its meaning are the device's, whichever tray is selected.
  EXPECT_TRUE(Shows(output, 3257, "\"lb Bond\"")) << output;
  EXPECT_TRUE(Shows(output, 3258, "\"Pounds per 500 sheets of bond, 17 x 22 in\"")) << output;
  EXPECT_TRUE(Shows(output, 1003, "\"Plain Paper\"")) << output;
  Picture("'select:1844=Tray 3' 'select:3257=lb Bond' 'select:1844=Tray 2' 'select:1003=Thick 1'",
          "media-type-setting-155-lb-bond.png");

  ASSERT_EQ(Configure("'select:1844=Tray 2' 'select:1003=Thick 1' 'select:3257=lb Bond' click:1 "
                      "--ok",
                      &output),
            0)
      << output;
  ASSERT_EQ(Configure("'select:1844=Tray 2' --controls", &output), 0) << output;
  EXPECT_TRUE(Shows(output, 1003, "\"Thick 1\"")) << output;
  EXPECT_TRUE(Shows(output, 3257, "\"lb Bond\"")) << output;
  EXPECT_TRUE(Shows(output, 1086, "lb Bond)")) << output;
}

// Kind 4 (template 3301): the weight and its unit in one group, a unit per
// tray: tray 2 in pounds leaves tray 1 in grams, and OK keeps both.
TEST_F(MediaTypeKindTest, kind_4_keeps_a_weight_unit_per_tray) {
  ASSERT_NO_FATAL_FAILURE(MakeDriver("TYPE4", "TYPE2"));
  std::string output;
  ASSERT_EQ(Configure("--controls", &output), 0) << output;
  EXPECT_NE(output.find("popup \"Media Type Setting\""), std::string::npos) << output;
  for (int id : {1844, 1860, 1862, 1003, 3305, 1084, 1086, 3256, 3257, 1091, 1094})
    EXPECT_NE(ControlLine(output, id).find("visible"), std::string::npos) << id << "\n" << output;
  EXPECT_EQ(ControlLine(output, 3258), "") << output;
  EXPECT_TRUE(Shows(output, 1084, "\"Basic Weight:\"")) << output;
  Picture("'select:1844=Tray 2' 'select:3257=lb Bond'", "media-type-setting-3301.png");

  ASSERT_EQ(Configure("'select:1844=Tray 2' 'select:3257=lb Bond' 'select:1003=Thick 1' click:1 "
                      "--ok",
                      &output),
            0)
      << output;
  ASSERT_EQ(Configure("'select:1844=Tray 2' --controls", &output), 0) << output;
  EXPECT_TRUE(Shows(output, 3257, "\"lb Bond\"")) << output;
  EXPECT_TRUE(Shows(output, 1003, "\"Thick 1\"")) << output;
  ASSERT_EQ(Configure("'select:1844=Tray 1' --controls", &output), 0) << output;
  EXPECT_TRUE(Shows(output, 3257, "\"g/m")) << output;
  Picture("'select:1844=Tray 2'", "media-type-setting-3301-tray-2-in-lb.png");
}

}  // namespace media_type_setting_test
