// The files the deployment exports are named, as a hostile user or a
// careless administrator hands them over (deployment tools run as an
// administrator, often on shared folders): an export writes its text once
// into a new owner-only file, never through a link planted beside the
// target and never over a device, pipe, link or folder; every import reads
// its file once, from a regular file of bounded size; a settings file cut
// short and a secret that does not decode are refused as damaged.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/uiproc/deployment/deployment_fixture.h"

namespace deployment_files_test {

using deployment_test::DeploymentTest;
using deployment_test::kOtherPrinter;
using deployment_test::kPrinter;
using deployment_test::ReadBytes;
using deployment_test::WriteBytes;
namespace fs = std::filesystem;

constexpr char kVictimText[] = "a file of someone else's\n";

// What stands at a path, without following a link.
mode_t KindOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}
mode_t PermissionsOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The names in a folder.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The file with the first occurrence of from replaced.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  const size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

// The file up to (not including) the line that begins with marker.
std::string CutBefore(const std::string& bytes, const std::string& marker) {
  const size_t at = bytes.find("\r\n" + marker);
  EXPECT_NE(at, std::string::npos) << marker;
  return at == std::string::npos ? bytes : bytes.substr(0, at + 2);
}

// Files are created with the permissions the code asks for, not the
// narrower ones a umask would leave.
class OpenUmask {
 public:
  OpenUmask() : saved_(umask(0)) {}
  ~OpenUmask() { umask(saved_); }
  OpenUmask(const OpenUmask&) = delete;
  OpenUmask& operator=(const OpenUmask&) = delete;

 private:
  mode_t saved_;
};

class DeploymentFilesTest : public DeploymentTest {
 public:
  void SetUp() override {
    DeploymentTest::SetUp();
    shared_ = PathOf("shared");
    fs::create_directory(shared_);
    victim_ = PathOf("victim.txt");
    WriteBytes(victim_, kVictimText);
  }

  std::string Exported(const char* name) {
    const std::string file = shared_ + "/" + name;
    EXPECT_EQ(settingExport(kPrinter, file.c_str()), 0);
    return file;
  }
  // Nothing an import stores is there.
  void ExpectNothingStored() {
    EXPECT_TRUE(StoredDevMode(printer_, 9).empty()) << "the user's DEVMODE";
    EXPECT_TRUE(StoredDevMode(printer_, 8).empty()) << "the printer's DEVMODE";
    DWORD type = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataW(printer_, u"DD-FixSetting", &type, nullptr, 0, &needed),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetPrinterDataW(printer_, u"DefaultOEMDEV", &type, nullptr, 0, &needed),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  }
  std::vector<BYTE> PrinterValue(HANDLE printer, const char16_t* name) {
    DWORD type = 0, needed = 0;
    GetPrinterDataW(printer, name, &type, nullptr, 0, &needed);
    std::vector<BYTE> bytes(needed);
    if (needed &&
        GetPrinterDataW(printer, name, &type, bytes.data(), needed, &needed) != ERROR_SUCCESS)
      bytes.clear();
    return bytes;
  }

  std::string shared_;
  std::string victim_;
};

// Links planted at every name a temporary file of the export could be
// given by a name anyone can work out (the process id, a counter) are
// neither written through nor replaced, and no temporary file stays.
TEST_F(DeploymentFilesTest, an_export_writes_through_no_planted_link) {
  const std::string target = shared_ + "/a.zsf";
  std::vector<std::string> planted;
  auto plant = [&](const std::string& name) {
    ASSERT_EQ(symlink(victim_.c_str(), name.c_str()), 0) << name;
    planted.push_back(name);
  };
  const unsigned pid = static_cast<unsigned>(getpid());
  plant(target + ".profile-" + std::to_string(pid) + ".tmp");
  char name[64];
  for (unsigned n = 1; n <= 512; ++n) {
    std::snprintf(name, sizeof name, ".%x-%x.tmp", pid, n);
    plant(target + name);
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "over the file it wrote" : "a new file");
    ASSERT_EQ(settingExport(kPrinter, target.c_str()), 0);
    EXPECT_EQ(ReadBytes(victim_), kVictimText);
    EXPECT_EQ(KindOf(target), static_cast<mode_t>(S_IFREG));
    EXPECT_EQ(ReadBytes(target).substr(0, 15), "\xEF\xBB\xBF[DriverInfo]");
    EXPECT_NE(ReadBytes(target).find("[MyTab_Arrangement]"), std::string::npos);
    for (const std::string& link : planted) ASSERT_EQ(fs::read_symlink(link), victim_) << link;
    EXPECT_EQ(Names(shared_).size(), planted.size() + 1) << "no temporary file is left";
  }
  EXPECT_EQ(settingImport(kPrinter, target.c_str()), 0);
}

// The file carries the driver account's password and the SNMP community:
// it is readable by its owner only, as made, when it replaces a file that
// others could read, and on every export again.
TEST_F(DeploymentFilesTest, exported_files_are_owner_only) {
  OpenUmask open;
  const std::string target = shared_ + "/a.zsf";
  ASSERT_EQ(settingExport(kPrinter, target.c_str()), 0);
  EXPECT_EQ(PermissionsOf(target), 0600u) << "a new file";
  ASSERT_EQ(settingExport(kPrinter, target.c_str()), 0);
  EXPECT_EQ(PermissionsOf(target), 0600u) << "exported again";
  ASSERT_EQ(chmod(target.c_str(), 0644), 0);
  ASSERT_EQ(settingExport(kPrinter, target.c_str()), 0);
  EXPECT_EQ(PermissionsOf(target), 0600u) << "over a file others could read";
}

// What stands at the name and is not a regular file is refused and left as
// it was: a pipe, a device, a link (to a file of someone else's) or a
// folder. Devices are made in the test's own folder (as the superuser the
// tests run as can), never one of the system's.
TEST_F(DeploymentFilesTest, an_export_refuses_what_is_no_regular_file) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> make;  // false: cannot be made here
    mode_t kind;
  } cases[] = {
      {"a pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }, S_IFIFO},
      {"a device",
       [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
       S_IFCHR},
      {"a link", [this](const std::string& p) { return symlink(victim_.c_str(), p.c_str()) == 0; },
       S_IFLNK},
      {"a folder", [](const std::string& p) { return fs::create_directory(p); }, S_IFDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = shared_ + "/" + c.what;
    if (!c.make(target)) {
      ASSERT_EQ(errno, EPERM) << "only a device may be out of reach here";
      std::printf("%s: not made here (%s)\n", c.what, std::strerror(errno));
      continue;
    }
    EXPECT_EQ(settingExport(kPrinter, target.c_str()), 8);
    EXPECT_EQ(KindOf(target), c.kind);
    EXPECT_EQ(ReadBytes(victim_), kVictimText);
    EXPECT_EQ(Names(shared_).size(), 1u) << "no temporary file is left";
    fs::remove(target);
  }
}

// Every import reads its file only when it is a regular file of at most
// 16 MiB: a pipe (which would hold it up for ever), a device reached
// through a linked folder (endless bytes), the system's null device and a
// larger file are refused as unreadable files, and nothing is stored.
TEST_F(DeploymentFilesTest, imports_read_only_regular_files_of_bounded_size) {
  const std::string pipe = PathOf("pipe.ini");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string devices = PathOf("devices");
  ASSERT_EQ(symlink("/dev", devices.c_str()), 0);
  // A file one byte past the bound, whose keys would be taken if read.
  const std::string large = PathOf("large.ini");
  {
    std::string text =
        "[FixSetting]\r\nSelectColor=Grayscale\r\n[PersonalInfo]\r\nZLUserName=Bob\r\n";
    text += ";" + std::string(16 * 1024 * 1024 - text.size() - 2, 'x') + "\r\n";
    ASSERT_EQ(text.size(), 16u * 1024 * 1024 + 1);
    WriteBytes(large, text);
  }
  const std::pair<const char*, std::string> files[] = {
      {"a pipe", pipe},
      {"endless bytes behind a linked folder", devices + "/zero"},
      {"the null device", "/dev/null"},
      {"a file past the bound", large},
  };
  const std::pair<const char*, deployment_test::Export DeploymentTest::*> imports[] = {
      {"settings import", &DeploymentTest::settingImport},
      {"default settings", &DeploymentTest::defaultSetting},
      {"fixed settings", &DeploymentTest::fixSetting},
      {"personal information", &DeploymentTest::personalInfoImport},
  };
  for (const auto& [what, file] : files)
    for (const auto& [name, run] : imports) {
      SCOPED_TRACE(std::string(name) + " from " + what);
      EXPECT_EQ((this->*run)(kPrinter, file.c_str()), 7);
      ExpectNothingStored();
    }
  EXPECT_EQ(KindOf(pipe), static_cast<mode_t>(S_IFIFO));
}

// Watches the opens of one file name in its folder, and puts other bytes
// at the name (a new file renamed over it) as soon as the first reader has
// closed it: a reader that read the file once never sees them.
class SwapAfterFirstRead {
 public:
  SwapAfterFirstRead(const std::string& path, std::string bytes)
      : folder_(fs::path(path).parent_path().string()),
        name_(fs::path(path).filename().string()),
        bytes_(std::move(bytes)) {
    watch_ = inotify_init1(IN_CLOEXEC);
    EXPECT_GE(inotify_add_watch(watch_, folder_.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
    thread_ = std::thread([this] { Run(); });
  }
  ~SwapAfterFirstRead() { Stop(); }
  SwapAfterFirstRead(const SwapAfterFirstRead&) = delete;
  SwapAfterFirstRead& operator=(const SwapAfterFirstRead&) = delete;

  // Ends the watch once every event of the reads so far is in; answers the
  // number of opens of the name.
  int Stop() {
    if (thread_.joinable()) {
      // The marker's open queues behind every event of the reads before.
      WriteBytes(folder_ + "/" + kMarker, "");
      thread_.join();
      close(watch_);
      fs::remove(folder_ + "/" + kMarker);
    }
    return opens_;
  }
  bool swapped() const { return swapped_; }

 private:
  void Run() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = read(watch_, buffer, sizeof buffer);
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const std::string name = event->len ? event->name : "";
        if (name == kMarker) return;
        if (name != name_) continue;
        if (event->mask & IN_OPEN) ++opens_;
        if ((event->mask & IN_CLOSE_NOWRITE) && !swapped_) {
          const std::string fresh = folder_ + "/swap.tmp";
          WriteBytes(fresh, bytes_);
          swapped_ = rename(fresh.c_str(), (folder_ + "/" + name_).c_str()) == 0;
        }
      }
    }
  }

  static constexpr char kMarker[] = "watch.end";

  std::string folder_;
  std::string name_;
  std::string bytes_;
  int watch_ = -1;
  int opens_ = 0;
  bool swapped_ = false;
  std::thread thread_;
};

// Every import reads its file once and works from that copy: a file
// replaced as soon as it was first read changes nothing the import does.
TEST_F(DeploymentFilesTest, an_import_reads_its_file_once) {
  // The settings file turns My Tab editing off (the printers have it on);
  // the file put in its place turns it on.
  const std::string exported = ReadBytes(Exported("a.zsf"));
  ASSERT_NE(exported.find("MT_MngEdit=1\r\n"), std::string::npos);
  struct Case {
    const char* what;
    deployment_test::Export DeploymentTest::*run;
    std::string first, second;
    std::function<void(DeploymentFilesTest&)> check;  // the first file's settings are in
  } cases[] = {
      {"settings import", &DeploymentTest::settingImport,
       Replaced(exported, "MT_MngEdit=1\r\n", "MT_MngEdit=0\r\n"), exported,
       [](DeploymentFilesTest& t) {
         DMode_DeviceSettings stored{};
         ASSERT_TRUE(DMode_ReadDeviceSettingsData(t.printer_, &stored));
         EXPECT_EQ(stored.OptionBlock.MT_MngEdit, 0);
       }},
      {"fixed settings", &DeploymentTest::fixSetting, "[FixSetting]\r\nSelectColor=Grayscale\r\n",
       "[FixSetting]\r\nSelectColor=FullColor\r\n",
       [](DeploymentFilesTest& t) { EXPECT_EQ(t.StoredSettings(t.printer_, 9).nColorMode, 1); }},
      {"personal information", &DeploymentTest::personalInfoImport,
       "[PersonalInfo]\r\nZLUserName=Bob\r\nBoxNum=12\r\n",
       "[PersonalInfo]\r\nZLUserName=Eve\r\nBoxNum=34\r\n",
       [](DeploymentFilesTest& t) {
         const OEMDEV stored = t.StoredSettings(t.printer_, 9);
         EXPECT_EQ(std::u16string(stored.szUserName), u"Bob");
         EXPECT_EQ(std::u16string(stored.szBoxNumber), u"12");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const std::string file = shared_ + "/in.ini";
    WriteBytes(file, c.first);
    SwapAfterFirstRead swap(file, c.second);
    EXPECT_EQ((this->*c.run)(kPrinter, file.c_str()), 0);
    EXPECT_EQ(swap.Stop(), 1) << "opens of the file";
    EXPECT_TRUE(swap.swapped());
    c.check(*this);
  }
}

// An export of this driver version lacks no section such an export always
// writes: a file cut short at a line end is refused as damaged and changes
// nothing. Files of other versions, and files named otherwise (written by
// hand), may hold fewer sections and are read.
TEST_F(DeploymentFilesTest, a_settings_file_cut_short_is_refused) {
  const std::string whole = ReadBytes(Exported("whole.zsf"));
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> edit;
    int code;
  } cases[] = {
      {"cut inside the watermark rows",
       [](const std::string& b) { return CutBefore(b, "WMOrderCnt="); }, 7},
      {"cut before the device options",
       [](const std::string& b) { return CutBefore(b, "[DeviceOption]"); }, 7},
      {"cut before My Tab", [](const std::string& b) { return CutBefore(b, "[MyTab_Management]"); },
       7},
      {"cut inside the private settings",
       [](const std::string& b) { return CutBefore(b, "nScale="); }, 7},
      {"the whole file", [](const std::string& b) { return b; }, 0},
      {"an older version cut before the device options",
       [](const std::string& b) {
         return Replaced(CutBefore(b, "[DeviceOption]"), "version=\"1.2.6\"", "version=\"1.2.5\"");
       },
       0},
      {"a file of another name without the device options",
       [](const std::string& b) {
         return Replaced(CutBefore(b, "[DeviceOption]"), "name=\"DD-SETTING\"", "name=\"Floor 3\"");
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const std::string file = PathOf("cut.zsf");
    WriteBytes(file, c.edit(whole));
    EXPECT_EQ(settingImport(kPrinter, file.c_str()), c.code);
    EXPECT_EQ(defaultSetting(kPrinter, file.c_str()), c.code);
    if (c.code != 0) ExpectNothingStored();
  }
}

// A secret of the file that does not decode marks the file as damaged: the
// import is refused and the printer keeps the secret it has.
TEST_F(DeploymentFilesTest, a_secret_that_does_not_decode_keeps_the_stored_one) {
  const BYTE community[] = {'s', 'e', 'c', 'r', 'e', 't'};
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"SNMPReadCommunityName"), REG_BINARY,
                            const_cast<BYTE*>(community), sizeof community),
            static_cast<DWORD>(ERROR_SUCCESS));
  BYTE account[76] = {'d', 'r', 'v'};
  account[74] = 3;
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"CrossAPIDrvUserPass"), REG_BINARY,
                            account, sizeof account),
            static_cast<DWORD>(ERROR_SUCCESS));
  const std::string whole = ReadBytes(Exported("whole.zsf"));
  ASSERT_NE(whole.find("ReadCommunityName=\"736563726574\""), std::string::npos);
  ASSERT_NE(whole.find("CrossAPIDrvUserPass=\"647276\""), std::string::npos);
  const std::pair<const char*, std::string> cases[] = {
      {"a community of no hexadecimal digits",
       Replaced(whole, "ReadCommunityName=\"736563726574\"", "ReadCommunityName=\"zz\"")},
      {"a community of an odd count of digits",
       Replaced(whole, "ReadCommunityName=\"736563726574\"", "ReadCommunityName=\"73656\"")},
      {"an account password of no hexadecimal digits",
       Replaced(whole, "CrossAPIDrvUserPass=\"647276\"", "CrossAPIDrvUserPass=\"6g\"")},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    const std::string file = PathOf("damaged.zsf");
    WriteBytes(file, bytes);
    EXPECT_EQ(settingImport(kPrinter, file.c_str()), 7);
    EXPECT_EQ(PrinterValue(printer_, u"SNMPReadCommunityName"),
              std::vector<BYTE>(std::begin(community), std::end(community)));
    EXPECT_EQ(PrinterValue(printer_, u"CrossAPIDrvUserPass"),
              std::vector<BYTE>(std::begin(account), std::end(account)));
    EXPECT_TRUE(StoredDevMode(printer_, 9).empty());
  }
}

}  // namespace deployment_files_test
