// A printer font paired with a TrueType face as a user pairs them, printed:
// uishot works the document properties of the main job's printer (the
// Quality page's Font Setting button, the sample's serif face paired with
// the printer's Times New Roman, OK in the popup and in the sheet, stored
// as the printer's settings), then the main job prints with them and the
// job is read back: the face is no longer downloaded, its text selects the
// resident font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/state_root.h"
#include "tests/uiproc/popups/tool_job_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace text_mark_job_test {

class FontSubstitutionJobTest : public quarten_test::ToolJobTest {
 protected:
  // The Quality page with the Font Setting popup open.
  int FontSetting(const std::string& arguments, std::string* output) {
    return Run(std::string("uishot properties ") + kPrinter + " --page 6 click:1301 " + arguments,
               output);
  }

  struct Fonts {
    std::set<std::string> downloaded;  // BeginFontHeader
    std::set<std::string> selected;    // SetFont
  };
  Fonts Read(const std::string& name) {
    Fonts fonts;
    std::ifstream in(root() + "/" + name, std::ios::binary);
    const std::vector<uint8_t> job{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    try {
      for (const auto& op : xl::Decode(xl::SplitJob(job).stream)) {
        if (op.name == "BeginFontHeader") fonts.downloaded.insert(op.Text("FontName"));
        if (op.name == "SetFont") fonts.selected.insert(op.Text("FontName"));
      }
    } catch (const xl::DecodeError& e) {
      ADD_FAILURE() << name << " does not decode at byte " << e.offset() << ": " << e.reason();
    }
    return fonts;
  }
  static bool AnyWith(const std::set<std::string>& names, const std::string& part) {
    for (const std::string& n : names)
      if (n.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(FontSubstitutionJobTest, a_face_paired_in_the_popup_prints_with_the_resident_font) {
  std::string output;
  ASSERT_EQ(MainJob("before.prn", &output), 0) << output;
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    EXPECT_EQ(FontSetting(std::string("--out '") + keep + "/font-setting-page.png'", &output), 0)
        << output;
  }
  ASSERT_EQ(FontSetting("select:1496='DejaVu Serif' select:1283='Times New Roman' click:1 --ok "
                        "--store",
                        &output),
            0)
      << output;
  ASSERT_EQ(MainJob("after.prn", &output), 0) << output;
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep)
    quarten_test::RunCommand("cp '" + root() + "/after.prn' '" + keep + "/font-substitution.prn'");

  const Fonts before = Read("before.prn");
  const Fonts after = Read("after.prn");
  // Before: the serif face is downloaded and selected; no Times.
  EXPECT_TRUE(AnyWith(before.downloaded, "DejaVu Serif"));
  EXPECT_FALSE(AnyWith(before.selected, "Times"));
  // After: not downloaded any more; the resident font is selected instead.
  EXPECT_FALSE(AnyWith(after.downloaded, "DejaVu Serif"));
  EXPECT_FALSE(AnyWith(after.selected, "DejaVu Serif"));
  EXPECT_TRUE(AnyWith(after.selected, "Times") || AnyWith(after.selected, "TimesNew"));
  std::string selected;
  for (const std::string& n : after.selected) selected += "[" + n + "]";
  EXPECT_FALSE(after.selected.empty()) << selected;
  for (const std::string& n : after.selected) {
    if (n.find("Tim") != std::string::npos) {
      EXPECT_EQ(after.downloaded.count(n), 0u) << n;
    }
  }
  // The other faces still go as downloads.
  EXPECT_TRUE(AnyWith(after.downloaded, "DejaVu Sans")) << selected;
}

}  // namespace text_mark_job_test
