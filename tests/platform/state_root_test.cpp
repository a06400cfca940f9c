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

// The tests here point the platform at other roots, so the fixture's own one has to be restored
// before the base class cleans up.
class StateRoot : public quarten_test::StateRootTest {
 protected:
  void TearDown() override {
    // The fixture's own root is put back before it is removed.
    Plat_SetStateRoot(root().c_str());
    StateRootTest::TearDown();
  }
};

// The expected messages spell this number out, so a change here needs the same change in them.
constexpr uid_t kOtherUser = 65534;

// One way a root can look before it is used. prepare builds it at the candidate path or leaves
// that path missing. problem is only a part of the expected message, so a case needs to name just
// what is special to it.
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
         // The mode is set with chmod because the umask of 0022 set below would cut it at
         // creation: 0777 would become 0755, which is an accepted case.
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
         // The root itself is acceptable here. The refusal must come from looking at the folder
         // inside it.
         fs::create_directories(p / "spool");
         chmod((p / "spool").c_str(), 0733);
       },
       "/spool can be written by other users (mode 0733)"},
      {"a file", false, [](const fs::path& p) { std::ofstream(p) << "x"; }, "is not a folder"},
      {"a link to the user's own folder", false,
       [](const fs::path& p) {
         // The target lies beside the candidate under a derived name, so cases don't get in each
         // other's way.
         fs::create_directory(p.string() + ".real");
         fs::create_directory_symlink(p.string() + ".real", p);
       },
       ""},
      {"inside a folder others can write to", false,
       [](const fs::path& p) {
         // The root folder itself has an acceptable mode, but anyone who can write to its parent
         // could rename it and put another in its place. The link is made before its target, which
         // symbolic links allow.
         fs::create_directory(p.string() + ".open");
         chmod((p.string() + ".open").c_str(), 0777);
         fs::create_directory_symlink(p.string() + ".open/root", p);
         fs::create_directory(p.string() + ".open/root");
       },
       ", which other users can write to (mode 0777)"},
      {"inside a shared folder with the sticky bit", false,
       [](const fs::path& p) {
         fs::create_directory(p.string() + ".sticky");
         // With the sticky bit, users can't rename or remove entries that belong to others, so a
         // parent open to everyone is accepted, as /tmp usually is.
         chmod((p.string() + ".sticky").c_str(), 01777);
         fs::create_directory(p.string() + ".sticky/root");
         fs::create_directory_symlink(p.string() + ".sticky/root", p);
       },
       ""},
      {"a state database readable by others", false,
       [](const fs::path& p) {
         fs::create_directory(p);
         std::ofstream(p / "state.db");
         // Looser than the 0600 checked below, so taking this root must also tighten a database
         // that already exists.
         chmod((p / "state.db").c_str(), 0644);
       },
       ""},
      {"a state database that is a link", false,
       [](const fs::path& p) {
         fs::create_directory(p);
         std::ofstream(p.string() + ".db");
         // The link leads to an ordinary file of the same user and is refused all the same,
         // because the check looks at the entry itself.
         fs::create_symlink(p.string() + ".db", p / "state.db");
       },
       "/state.db is not a regular file"},
      {"another user's state database", true,
       [](const fs::path& p) {
         fs::create_directory(p);
         std::ofstream(p / "state.db");
         ASSERT_EQ(chown((p / "state.db").c_str(), kOtherUser, kOtherUser), 0);
       },
       "/state.db is owned by another user (uid 65534)"},
      {"another user's log of the state database", true,
       [](const fs::path& p) {
         fs::create_directory(p);
         // Only the log exists here, without a database, so it has to be checked in its own right.
         std::ofstream(p / "state.db-wal");
         ASSERT_EQ(chown((p / "state.db-wal").c_str(), kOtherUser, kOtherUser), 0);
       },
       "/state.db-wal is owned by another user (uid 65534)"},
      {"inside another user's folder", true,
       [](const fs::path& p) {
         fs::create_directory(p.string() + ".theirs");
         // Mode 0755 lets no one but the owner write, so the refusal can only come from the
         // ownership.
         chmod((p.string() + ".theirs").c_str(), 0755);
         fs::create_directory(p.string() + ".theirs/root");
         ASSERT_EQ(chown((p.string() + ".theirs").c_str(), kOtherUser, kOtherUser), 0);
         fs::create_directory_symlink(p.string() + ".theirs/root", p);
       },
       "a folder of another user (uid 65534)"},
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
         // lchown changes the link itself. Plain chown would follow it and give away the target
         // folder, which is a different case.
         ASSERT_EQ(lchown(p.c_str(), kOtherUser, kOtherUser), 0);
       },
       "is a symbolic link of another user (uid 65534)"},
  };
  // The mask of a user who shares their files: the state must not follow it.
  const mode_t mask = umask(0022);
  int index = 0;
  for (const RootCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) continue;  // cannot be set up without the superuser
    // A new name for each case that runs keeps one case's leftovers away from the next. Skipped
    // cases use up no number.
    const fs::path candidate = fs::path(root()) / ("candidate" + std::to_string(index++));
    c.prepare(candidate);
    const BOOL taken = Plat_SetStateRoot(candidate.c_str());
    const char* problem = Plat_GetStateProblem();
    if (c.problem.empty()) {
      EXPECT_TRUE(taken) << (problem ? problem : "");
      EXPECT_EQ(problem, nullptr);
      struct stat st {};
      // stat follows links, so for a linked root this is the mode of the real folder.
      ASSERT_EQ(stat(candidate.c_str(), &st), 0);
      // The root and its folders are the user's alone, even one that was
      // readable by others.
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      ASSERT_EQ(stat((candidate / "spool").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      ASSERT_EQ(stat((candidate / "temp").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      DWORD needed = 0, returned = 0;
      // Has to come before the file checks, as this first use of the spooler must leave a database
      // behind. It succeeds without a buffer because a new root has no printers to return.
      EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &returned));
      EXPECT_TRUE(fs::exists(candidate / "state.db"));
      // So are the database, its log and its shared memory, whatever the
      // process's mask.
      for (const char* name : {"state.db", "state.db-wal", "state.db-shm"}) {
        // The log and shared memory files must exist at this point too, so a missing one fails the
        // test.
        ASSERT_EQ(stat((candidate / name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
      }
    } else {
      EXPECT_FALSE(taken);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
      ASSERT_NE(problem, nullptr);
      EXPECT_NE(std::string(problem).find(c.problem), std::string::npos) << problem;
      EXPECT_NE(std::string(problem).find(candidate.string()), std::string::npos) << problem;
      // Nothing is stored in a refused root, nor taken from it.
      DWORD needed = 0, returned = 0;
      // An empty but accepted root makes this call succeed, so failure here tells a refused root
      // from one without printers.
      EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &returned));
      WCHAR temp[MAX_PATH + 1];
      // GetTempPathW returns the length of the path, so 0 means failure: no temporary folder is
      // offered either.
      EXPECT_EQ(GetTempPathW(MAX_PATH + 1, temp), 0u);
      // The cases about the database or its log put such files there themselves, and the plain
      // file case has no folder to look into, so they are left out.
      if (fs::is_directory(candidate) && c.problem.find("/state.db") == std::string::npos) {
        EXPECT_FALSE(fs::exists(candidate / "state.db"));
      }
    }
  }
  // The umask belongs to the whole process, so the old one is put back for the tests that follow.
  umask(mask);
}

// The tools say why in one line and touch nothing.
TEST_F(StateRoot, tools_refuse_a_root_others_can_write_to) {
  const fs::path shared = fs::path(root()) / "shared";
  fs::create_directory(shared);
  // The sticky bit is enough for a parent folder, but not for the root itself, where others could
  // still create files.
  chmod(shared.c_str(), 01777);
  std::string output;
  // Put in front of the command, the assignment holds for that one process and leaves the test's
  // own environment alone.
  const std::string env = "QUARTEN_ROOT='" + shared.string() + "' ";
  EXPECT_EQ(
      quarten_test::RunCommand(env + quarten_test::BinDir() + "/quartenadm list-printers", &output),
      1);
  // Comparing the whole output, not a part of it, proves that nothing else is printed.
  EXPECT_EQ(output, "quartenadm: state root " + shared.string() +
                        " can be written by other users (mode 1777)\n");
  EXPECT_EQ(quarten_test::RunCommand(env + quarten_test::BinDir() + "/mainjob --driver-dir '" +
                                         quarten_test::DriverDir() + "'",
                                     &output),
            1);
  EXPECT_EQ(output, "mainjob: state root " + shared.string() +
                        " can be written by other users (mode 1777)\n");
  // Checked after both tools have run, so neither may have left as much as an empty folder.
  EXPECT_TRUE(fs::is_empty(shared));
}

}  // namespace
