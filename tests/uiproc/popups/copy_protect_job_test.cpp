// Copy protection set as a user sets it, printed. Two models of the
// shipped model files with one switch changed each, compiled into driver
// folders of the state root: one whose driver draws the pattern (the
// custom text of Copy Protect Setting 3270 becomes the pattern the
// rendering core tiles over every page), one with copy guard modes (the
// password copy mode with its password in popup 215, which the job header
// carries encrypted). uishot works the Overlay page (Copy Protect ticked,
// its setting button, the popup, OK in the popup and the sheet, stored as
// the printer's settings); the main job prints with them. The password is
// looked for, as typed, in every file of the state root and in the job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/state_root.h"
#include "tools/pclxl_reader/pclxl_reader.h"
#include "uiproc/popups/copy_protect_popups.h"

namespace copy_protect_job_test {

const char kPrinter[] = "'Office Colour MFP'";
const char kPassword[] = "73519264";

class CopyProtectJobTest : public quarten_test::StateRootTest {
 protected:
  int Run(const std::string& command, std::string* output) {
    return quarten_test::RunCommand(command + " 2>&1", output);
  }
  std::string Folder() const { return root() + "/model"; }
  // A driver folder and tools beside it (uishot finds the driver's
  // libraries in ../driver) whose model has the CopyProtect switch given.
  void MakeDriver(const std::string& copyProtect) {
    std::string output;
    const std::string k = Folder();
    const std::string data = quarten_test::SourceDir() + "/data";
    ASSERT_EQ(Run(std::string("mkdir -p '") + k + "/bin' '" + k + "/driver' '" + k +
                      "/data' && cp '" + quarten_test::DriverDir() + "'/* '" + k +
                      "/driver/' && cp '" + quarten_test::BinDir() + "/uishot' '" +
                      quarten_test::BinDir() + "/mainjob' '" + k + "/bin/' && cp -r '" + data +
                      "/QUARTEND.kpds' '" + data + "/quartend' '" + k + "/data/'",
                  &output),
              0)
        << output;
    const std::string features = k + "/data/quartend/feature_setting.kpds";
    ASSERT_EQ(
        Run("sed -i 's/^\\(  row CopyProtect  *\\)Enable/\\1" + copyProtect + "/' '" + features +
                "' && grep -q 'row CopyProtect  *" + copyProtect + "' '" + features + "'",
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
    return Run(std::string("'") + Folder() + "/bin/mainjob' --printer " + kPrinter +
                   " --driver-dir '" + Folder() + "/driver' --copy-to '" + root() + "/" + copy +
                   "'",
               output);
  }
  int OverlayPage(const std::string& arguments, std::string* output) {
    return Run(std::string("'") + Folder() + "/bin/uishot' properties " + kPrinter + " --page 5 " +
                   arguments,
               output);
  }
  std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  xl::Job Decode(const std::string& name) {
    const std::string bytes = Bytes(root() + "/" + name);
    return xl::DecodeJob(bytes);
  }
  static bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }
  // The data of the user-defined stream recorded as the pattern.
  static std::string PatternStream(const xl::Operators& ops) {
    std::string data;
    bool inside = false;
    for (const xl::Operator& op : ops) {
      if (op.name == "BeginStream") inside = op.Text("StreamName") == "CP0";
      if (inside && op.name == "ReadStream") {
        const xl::Bytes d = op.Data();
        data.append(d.begin(), d.end());
      }
      if (op.name == "EndStream") inside = false;
    }
    return data;
  }
  static size_t PatternRuns(const xl::Operators& ops) {
    size_t n = 0;
    for (const xl::Operator* op : xl::FindAll(ops, "ExecStream"))
      if (op->Text("StreamName") == "CP0") ++n;
    return n;
  }
  // Every file under the state root (the job copies aside) holding text in
  // 8-bit or UTF-16 form.
  std::vector<std::string> FilesHolding(const std::string& text) {
    std::string wide;
    for (char c : text) wide += std::string{c, '\0'};
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root())) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes = Bytes(entry.path().string());
      if (bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos)
        found.push_back(entry.path().string());
    }
    return found;
  }
};

TEST_F(CopyProtectJobTest, a_custom_text_becomes_the_pattern_the_driver_tiles_on_every_page) {
  ASSERT_NO_FATAL_FAILURE(MakeDriver("Driver"));
  std::string output;
  // The first job adds the printer.
  ASSERT_EQ(MainJob("before.prn", &output), 0) << output;
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep)
    OverlayPage(std::string("click:1164 click:1166 select:2129=Custom type:1678='FOR REVIEW ONLY' "
                            "--out '") +
                    keep + "/copy-protect-driver.png'",
                &output);
  ASSERT_EQ(
      OverlayPage("click:1164 click:1166 select:2129='Stamp 2' click:1 --ok --store", &output), 0)
      << output;
  ASSERT_EQ(MainJob("fixed.prn", &output), 0) << output;
  ASSERT_EQ(OverlayPage("click:1166 select:2129=Custom type:1678='FOR REVIEW ONLY' click:1 "
                        "--ok --store",
                        &output),
            0)
      << output;
  ASSERT_EQ(MainJob("custom.prn", &output), 0) << output;
  try {
    const xl::Job fixed = Decode("fixed.prn");
    const xl::Job custom = Decode("custom.prn");
    const size_t pages = xl::CountOps(custom.ops, "EndPage");
    ASSERT_GT(pages, 0u);
    // The pattern is tiled over every page, and it is the custom text's.
    EXPECT_GE(PatternRuns(custom.ops), pages);
    const std::string mine = PatternStream(custom.ops);
    EXPECT_FALSE(mine.empty());
    EXPECT_NE(mine, PatternStream(fixed.ops));
    EXPECT_TRUE(HasLineStarting(custom.parts.header_lines, "@PJL SET COPYPROTECT"))
        << custom.parts.pjl_header;
  } catch (const xl::DecodeError& e) {
    FAIL() << "a job does not decode at byte " << e.offset() << ": " << e.reason();
  }
}

TEST_F(CopyProtectJobTest, a_copy_password_is_sent_encrypted_and_kept_nowhere_in_clear) {
  ASSERT_NO_FATAL_FAILURE(MakeDriver("TYPE2"));
  std::string output;
  ASSERT_EQ(MainJob("before.prn", &output), 0) << output;
  const std::string actions = std::string(
                                  "click:1164 click:1166 select:3175='Password copy' "
                                  "type:3174=") +
                              kPassword;
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep)
    OverlayPage(actions + " --out '" + keep + "/copy-guard.png'", &output);
  ASSERT_EQ(OverlayPage(actions + " click:1 --ok --store", &output), 0) << output;
  ASSERT_EQ(MainJob("guard.prn", &output), 0) << output;
  const xl::Job job = Decode("guard.prn");
  std::string all;
  for (const std::string& line : job.parts.header_lines) all += line + "\n";
  EXPECT_TRUE(HasLineStarting(job.parts.header_lines, "@PJL SET COPYSECURITY=PASSWORD")) << all;
  EXPECT_TRUE(HasLineStarting(job.parts.header_lines, "@PJL SET COPYPASSWORD=\"")) << all;
  EXPECT_FALSE(HasLineStarting(job.parts.header_lines, "@PJL SET COPYPASSWORD=\"\"")) << all;
  const std::vector<std::string> clear = FilesHolding(kPassword);
  EXPECT_TRUE(clear.empty()) << clear.front();
}

// Copy Protect ticked on the Overlay page and the sheet closed gives the
// job that ticking it, opening its settings and pressing OK gives: the
// settings popup opens with the fixed stamp chosen, and a tick alone
// prints that same stamp. Each route starts from the printer's settings
// before either.
TEST_F(CopyProtectJobTest, ticking_copy_protect_prints_what_its_settings_popup_gives) {
  ASSERT_NO_FATAL_FAILURE(MakeDriver("Enable"));
  std::string output;
  ASSERT_EQ(MainJob("before.prn", &output), 0) << output;
  // The state database with its journal files, kept and put back.
  const std::string in = "cd '" + root() + "' && ";
  ASSERT_EQ(Run(in + "tar cf state.tar state.db*", &output), 0) << output;
  ASSERT_EQ(OverlayPage("click:1164 --ok --store", &output), 0) << output;
  ASSERT_EQ(MainJob("ticked.prn", &output), 0) << output;
  ASSERT_EQ(Run(in + "rm -f state.db* && tar xf state.tar", &output), 0) << output;
  ASSERT_EQ(OverlayPage("click:1164 click:1166 click:1 --ok --store", &output), 0) << output;
  ASSERT_EQ(MainJob("popup.prn", &output), 0) << output;
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep)
    for (const char* name : {"ticked.prn", "popup.prn"})
      Run("cp '" + root() + "/" + name + "' '" + keep + "/copy-protect-" + name + "'", &output);
  try {
    const xl::Job before = Decode("before.prn");
    const xl::Job ticked = Decode("ticked.prn");
    const xl::Job popup = Decode("popup.prn");
    auto copyLines = [](const xl::Job& job) {
      std::vector<std::string> lines;
      for (const std::string& line : job.parts.header_lines)
        if (line.rfind("@PJL SET CP", 0) == 0 || line.rfind("@PJL SET COPY", 0) == 0)
          lines.push_back(line);
      return lines;
    };
    ASSERT_TRUE(HasLineStarting(popup.parts.header_lines, "@PJL SET COPYPROTECT=ON"))
        << popup.parts.pjl_header;
    EXPECT_EQ(copyLines(ticked), copyLines(popup));
    EXPECT_NE(copyLines(ticked), copyLines(before));
    // Apart from the job's own identity, the same header.
    auto withoutIds = [](std::vector<std::string> lines) {
      std::erase_if(lines, [](const std::string& l) {
        return l.rfind("@PJL SET DRIVERJOBID=", 0) == 0 || l.rfind("@PJL SET JOBTIME=", 0) == 0;
      });
      return lines;
    };
    EXPECT_EQ(withoutIds(ticked.parts.header_lines), withoutIds(popup.parts.header_lines));
    EXPECT_EQ(ticked.ops.size(), popup.ops.size());
  } catch (const xl::DecodeError& e) {
    FAIL() << "a job does not decode at byte " << e.offset() << ": " << e.reason();
  }
}

// The rules of the copy protection popups that need no dialog.
TEST(CopyProtectRules, registered_strings_replace_the_registrable_rows_they_number) {
  constexpr uint32_t kRow = 146;
  // Two fixed rows, then three registrable ones, then the end row.
  std::vector<BYTE> rows(STAMP_STRING_ROWS * kRow, 0), kept;
  auto set = [&](int i, const char* keyword, int32_t id, const char16_t* text, bool registrable) {
    BYTE* row = rows.data() + i * kRow;
    std::memcpy(row + 4, keyword, std::strlen(keyword));
    std::memcpy(row + 36, &id, 4);
    std::memcpy(row + 48, text, std::char_traits<char16_t>::length(text) * 2);
    row[144] = registrable ? 1 : 0;
  };
  set(0, "CPE_InvalidCopy", 1, u"Invalid copy", false);
  set(1, "CPE_COPY", 2, u"COPY", false);
  set(2, "CPE_MachineSetting1", 1, u"Machine 1", true);
  set(3, "CPE_MachineSetting2", 2, u"Machine 2", true);
  set(4, "CPE_MachineSetting3", 3, u"Machine 3", true);
  kept = rows;
  Stamp_RegisteredStrings answer = {};
  answer.Count = 3;
  answer.Entries[0] = {3, 1, "Geheim \xc3\xa9"};  // the third registrable row
  answer.Entries[1] = {1, 0, "ignored"};          // flag 0
  answer.Entries[2] = {9, 1, "no such row"};
  StampDlg_MergeRegisteredStrings(rows.data(), kept.data(), kRow, &answer);
  auto text = [&](int i) {
    return std::u16string(reinterpret_cast<char16_t*>(&rows[i * kRow + 48]));
  };
  EXPECT_EQ(rows[4 * kRow + 145], 1);
  EXPECT_EQ(text(4), u"Geheim \u00e9");
  EXPECT_EQ(rows[2 * kRow + 145], 0);
  EXPECT_EQ(text(2), u"Machine 1");
  // A fetch starts from the start-up copy again.
  answer.Count = 0;
  StampDlg_MergeRegisteredStrings(rows.data(), kept.data(), kRow, &answer);
  EXPECT_EQ(rows[4 * kRow + 145], 0);
  EXPECT_EQ(text(4), u"Machine 3");
  // A count past the entries, or negative, reads at most the eight there are.
  answer.Count = 300;
  StampDlg_MergeRegisteredStrings(rows.data(), kept.data(), kRow, &answer);
  answer.Count = -1;
  StampDlg_MergeRegisteredStrings(rows.data(), kept.data(), kRow, &answer);
  EXPECT_EQ(rows[4 * kRow + 145], 0);
  // Colour samples: black for any other option.
  for (auto [option, bitmap] : {std::pair{1, 1068},
                                {2, 1072},
                                {3, 1070},
                                {4, 1067},
                                {5, 1073},
                                {6, 1071},
                                {7, 1069},
                                {0, 1068},
                                {9, 1068}})
    EXPECT_EQ(ColorDlg_ColourSample(option), bitmap) << option;
}

}  // namespace copy_protect_job_test
