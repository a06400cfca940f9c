// The state root is the user's own: a new one is created owner-only, and
// one that another user owns, or that other users can write to, is refused
// with a reason, before anything is stored there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/support/state_root.h"

namespace {

namespace fs = std::filesystem;

class StateRoot : public quarten_test::StateRootTest {
 protected:
  void TearDown() override {
    // The fixture's own root is put back before it is removed.
    Plat_SetStateRoot(root().c_str());
    StateRootTest::TearDown();
  }
};

constexpr uid_t kOtherUser = 65534;

struct RootCase {
  const char* what;
  bool needsRoot;  // changing a folder's owner needs the superuser
  std::function<void(const fs::path& candidate)> prepare;
  std::string problem;  // empty: the root is taken
};

TEST_F(StateRoot, only_a_root_of_the_user_that_no_one_else_can_write_is_used) {
  const RootCase cases[] = {
      {"a new folder", false, [](const fs::path&) {}, ""},
      {"an existing folder of the user", false, [](const fs::path& p) { fs::create_directory(p); },
       ""},
      {"readable by others", false,
       [](const fs::path& p) {
         fs::create_directory(p);
         chmod(p.c_str(), 0755);
       },
       ""},
      {"writable by others", false,
       [](const fs::path& p) {
         fs::create_directory(p);
         chmod(p.c_str(), 0777);
       },
       "can be written by other users (mode 0777)"},
      {"writable by the group", false,
       [](const fs::path& p) {
         fs::create_directory(p);
         chmod(p.c_str(), 0770);
       },
       "can be written by other users (mode 0770)"},
      {"a spool folder writable by others", false,
       [](const fs::path& p) {
         fs::create_directories(p / "spool");
         chmod((p / "spool").c_str(), 0733);
       },
       "/spool can be written by other users (mode 0733)"},
      {"a file", false, [](const fs::path& p) { std::ofstream(p) << "x"; }, "is not a folder"},
      {"a link to the user's own folder", false,
       [](const fs::path& p) {
         fs::create_directory(p.string() + ".real");
         fs::create_directory_symlink(p.string() + ".real", p);
       },
       ""},
      {"another user's folder", true,
       [](const fs::path& p) {
         fs::create_directory(p);
         chmod(p.c_str(), 0700);
         ASSERT_EQ(chown(p.c_str(), kOtherUser, kOtherUser), 0);
       },
       "is owned by another user (uid 65534)"},
      {"another user's link to the user's folder", true,
       [](const fs::path& p) {
         fs::create_directory(p.string() + ".real");
         fs::create_directory_symlink(p.string() + ".real", p);
         ASSERT_EQ(lchown(p.c_str(), kOtherUser, kOtherUser), 0);
       },
       "is a symbolic link of another user (uid 65534)"},
  };
  int index = 0;
  for (const RootCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) continue;  // cannot be set up without the superuser
    const fs::path candidate = fs::path(root()) / ("candidate" + std::to_string(index++));
    c.prepare(candidate);
    const BOOL taken = Plat_SetStateRoot(candidate.c_str());
    const char* problem = Plat_GetStateProblem();
    if (c.problem.empty()) {
      EXPECT_TRUE(taken) << (problem ? problem : "");
      EXPECT_EQ(problem, nullptr);
      struct stat st {};
      ASSERT_EQ(stat(candidate.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0022, 0u);
      // A new root and its folders are the user's alone.
      ASSERT_EQ(stat((candidate / "spool").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      ASSERT_EQ(stat((candidate / "temp").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      DWORD needed = 0, returned = 0;
      EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &returned));
      EXPECT_TRUE(fs::exists(candidate / "state.db"));
    } else {
      EXPECT_FALSE(taken);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
      ASSERT_NE(problem, nullptr);
      EXPECT_NE(std::string(problem).find(c.problem), std::string::npos) << problem;
      EXPECT_NE(std::string(problem).find(candidate.string()), std::string::npos) << problem;
      // Nothing is stored in a refused root, nor taken from it.
      DWORD needed = 0, returned = 0;
      EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &returned));
      WCHAR temp[MAX_PATH + 1];
      EXPECT_EQ(GetTempPathW(MAX_PATH + 1, temp), 0u);
      if (fs::is_directory(candidate)) {
        EXPECT_FALSE(fs::exists(candidate / "state.db"));
      }
    }
  }
}

// The tools say why in one line and touch nothing.
TEST_F(StateRoot, tools_refuse_a_root_others_can_write_to) {
  const fs::path shared = fs::path(root()) / "shared";
  fs::create_directory(shared);
  chmod(shared.c_str(), 01777);
  std::string output;
  const std::string env = "QUARTEN_ROOT='" + shared.string() + "' ";
  EXPECT_EQ(
      quarten_test::RunCommand(env + quarten_test::BinDir() + "/quartenadm list-printers", &output),
      1);
  EXPECT_EQ(output, "quartenadm: state root " + shared.string() +
                        " can be written by other users (mode 1777)\n");
  EXPECT_EQ(quarten_test::RunCommand(env + quarten_test::BinDir() + "/mainjob --driver-dir '" +
                                         quarten_test::DriverDir() + "'",
                                     &output),
            1);
  EXPECT_EQ(output, "mainjob: state root " + shared.string() +
                        " can be written by other users (mode 1777)\n");
  EXPECT_TRUE(fs::is_empty(shared));
}

}  // namespace
