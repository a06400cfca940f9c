// The Media Type Setting dialog as the administrator meets it: the printer
// properties' Configure page, its "Media Type Setting..." button, the
// dialog of the shipped model's kind (the one without basis weights), a
// tray's paper chosen and kept by OK, dropped by Cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/uiproc/popups/tool_job_fixture.h"

namespace media_type_setting_test {

class MediaTypeSettingTest : public quarten_test::ToolJobTest {
 protected:
  void SetUp() override {
    ToolJobTest::SetUp();
    std::string output;
    // The main job adds the printer the tools work on.
    ASSERT_EQ(MainJob("first.prn", &output), 0) << output;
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
};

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

}  // namespace media_type_setting_test
