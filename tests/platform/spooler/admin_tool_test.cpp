// The admin tool, run as its own process on the test's state root.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "tests/platform/spooler/spooler_fixture.h"

using namespace spool_test;

namespace {

class AdminTool : public SpoolerTest {};

// Checks the tool in both directions: what its process adds must be seen by spooler calls made in
// this process, and its own listing must follow each change.
TEST_F(AdminTool, adds_lists_and_removes_printers) {
  std::string output;
  ASSERT_EQ(RunAdmin("add-printer " + Quote("Second MFP") +
                         " --port 127.0.0.1 --driver-dir /opt/q/driver",
                     &output),
            0)
      << output;
  EXPECT_NE(output.find("printer 'Second MFP' added"), std::string::npos) << output;

  // The new printer is visible here, on its network port, with its folder.
  HANDLE printer = Open(PRINTER_ACCESS_USE, u"Second MFP");
  // Shared by the calls below. Each puts a struct at the front, whose string pointers are good
  // only until the buffer is filled again, so every answer is checked before the next call.
  BYTE buffer[2048];
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterW(printer, 2, buffer, sizeof buffer, &needed));
  EXPECT_EQ(quarten_test::U8(reinterpret_cast<PRINTER_INFO_2W*>(buffer)->pPortName),
            "IP_127.0.0.1");
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, buffer, sizeof buffer, &needed));
  // The folder was given as /opt/q/driver; it comes back with backslashes and the driver's file
  // name added.
  EXPECT_EQ(quarten_test::U8(reinterpret_cast<DRIVER_INFO_2W*>(buffer)->pDriverPath),
            "\\opt\\q\\driver\\QUARTENX.DLL");
  // A name of the form ",XcvPort PORT" opens the port itself instead of a printer, which lets
  // XcvDataW ask for its address. The port's name is "IP_" followed by the address given to
  // --port.
  HANDLE xcv = Open(0, u",XcvPort IP_127.0.0.1");
  DWORD status = 0;
  EXPECT_TRUE(XcvDataW(xcv, u"IPAddress", nullptr, 0, buffer, sizeof buffer, &needed, &status));
  EXPECT_EQ(quarten_test::U8(reinterpret_cast<char16_t*>(buffer)), "127.0.0.1");

  ASSERT_EQ(RunAdmin("list-printers", &output), 0) << output;
  // Adding a second printer must leave the first one listed on its own port.
  EXPECT_NE(output.find("Office MFP: port IP_127.1.2.3"), std::string::npos) << output;
  EXPECT_NE(output.find("Second MFP: port IP_127.0.0.1"), std::string::npos) << output;

  ASSERT_EQ(RunAdmin("remove-printer " + Quote("Second MFP"), &output), 0) << output;
  EXPECT_NE(output.find("printer 'Second MFP' removed"), std::string::npos);
  ASSERT_EQ(RunAdmin("list-printers", &output), 0);
  EXPECT_EQ(output.find("Second MFP"), std::string::npos) << output;
}

TEST_F(AdminTool, lists_jobs_and_copies_their_bytes) {
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  std::u16string doc = u"Invoice";
  DOC_INFO_1W info{doc.data(), nullptr, nullptr};
  DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info));
  ASSERT_GT(job, 0u);
  // Not text on purpose: an escape, a null and an FF byte would show up a copy that stops at a
  // null or converts characters. The array's closing null is sent too, so sizeof makes it 23
  // bytes.
  const char bytes[] = "\x1b%-12345X@PJL\r\n\0\xff tail";
  DWORD written = 0;
  // This one call is the "1 page" expected in the listing below.
  ASSERT_TRUE(StartPagePrinter(printer));
  ASSERT_TRUE(WritePrinter(printer, const_cast<char*>(bytes), sizeof bytes, &written));
  ASSERT_TRUE(EndDocPrinter(printer));

  std::string output;
  ASSERT_EQ(RunAdmin("list-jobs", &output), 0) << output;
  // The start of the job's line, with the id the spooler gave out; it is used again once there is
  // a second printer.
  std::string line = "job " + std::to_string(job) + " on 'Office MFP': 'Invoice'";
  EXPECT_NE(output.find(line), std::string::npos) << output;
  EXPECT_NE(output.find("1 page, " + std::to_string(sizeof bytes) + " bytes, printed"),
            std::string::npos)
      << output;

  // With several printers every one is looked at, and only real records are read.
  ASSERT_EQ(RunAdmin("add-printer \"Second MFP\" --port 127.0.0.2", &output), 0) << output;
  // No printer is named, so the job has to be found among the jobs of all printers.
  ASSERT_EQ(RunAdmin("list-jobs", &output), 0) << output;
  EXPECT_NE(output.find(line), std::string::npos) << output;

  std::string copy = root() + "/temp/copy.bin";
  ASSERT_EQ(RunAdmin("copy-job " + std::to_string(job) + " " + Quote(copy), &output), 0) << output;
  std::ifstream in(copy, std::ios::binary);
  std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The length is passed along because a string built from the pointer alone would end at the null
  // in the middle.
  EXPECT_EQ(back, std::string(bytes, sizeof bytes));
}

TEST_F(AdminTool, errors_exit_non_zero_with_a_reason) {
  // Status 2 stands for arguments rejected as such: missing, unknown, empty or not a number.
  // Status 1 stands for a command that was understood but then refused or failed, such as a name
  // already taken or a file that cannot be read. The number 4294967296 is one more than a DWORD
  // can hold, so it gets a 2.
  struct Case {
    // Quotes in this text are taken off before the tool sees it: '' reaches it as one empty
    // argument, while the wholly empty text of the first case gives it no argument at all.
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {"", 2, "no command given"},
      {"frobnicate", 2, "unknown command 'frobnicate'"},
      {"add-printer X", 2, "needs --port ADDRESS"},
      {"add-printer X --port", 2, "option --port needs a value"},
      {"add-printer X --port 1.2.3.4 --colour red", 2, "unknown option --colour"},
      {"add-printer " + Quote("Office MFP") + " --port 1.2.3.4", 1, "already exists"},
      {"add-printer " + Quote("a,b") + " --port 1.2.3.4", 1, "cannot add printer 'a,b'"},
      {"remove-printer Nobody", 1, "cannot open printer 'Nobody': no such printer"},
      {"remove-printer", 2, "wrong number of arguments for remove-printer"},
      {"list-jobs Nobody", 1, "no such printer"},
      {"get-data " + Quote("Office MFP") + " Missing", 1,
       "printer 'Office MFP' has no value 'Missing'"},
      {"get-data Nobody Value", 1, "cannot open printer 'Nobody'"},
      {"set-data " + Quote("Office MFP") + " V", 2, "exactly one of"},
      {"set-data " + Quote("Office MFP") + " V --dword 4294967296", 2, "--dword takes a number"},
      {"set-data " + Quote("Office MFP") + " V --dword -1", 2, "--dword takes a number"},
      {"set-data " + Quote("Office MFP") + " V --dword 12abc", 2, "--dword takes a number"},
      {"set-data " + Quote("Office MFP") + " V --hex 0g", 2, "hexadecimal digits"},
      {"set-data " + Quote("Office MFP") + " V --hex abc", 2, "even number of digits"},
      {"set-data " + Quote("Office MFP") + " V --file /nonexistent/file", 1,
       "cannot read /nonexistent/file"},
      {"set-data " + Quote("Office MFP") + " V --string a --hex 00", 2, "exactly one of"},
      {"copy-job 0 out.bin", 2, "JOBID must be a job number"},
      {"copy-job 12x out.bin", 2, "JOBID must be a job number"},
      {"copy-job 999 out.bin", 1, "there is no job 999"},
      // Numbers are digits (or 0x and hexadecimal digits) and nothing else.
      {"set-data " + Quote("Office MFP") + " V --dword " + Quote(" 5"), 2,
       "--dword takes a number"},
      {"set-data " + Quote("Office MFP") + " V --dword +5", 2, "--dword takes a number"},
      {"set-data " + Quote("Office MFP") + " V --dword 0x", 2, "--dword takes a number"},
      {"set-data " + Quote("Office MFP") + " V --dword 1e3", 2, "--dword takes a number"},
      {"copy-job " + Quote(" 5") + " out.bin", 2, "JOBID must be a job number"},
      {"copy-job +5 out.bin", 2, "JOBID must be a job number"},
      // An empty name would name the print server itself.
      {"add-printer '' --port 1.2.3.4", 2, "the printer name must not be empty"},
      {"remove-printer ''", 2, "the printer name must not be empty"},
      {"list-jobs ''", 2, "the printer name must not be empty"},
      {"get-data '' V", 2, "the printer name must not be empty"},
      {"set-data '' V --dword 1", 2, "the printer name must not be empty"},
      // Only a regular file is read for a value.
      {"set-data " + Quote("Office MFP") + " V --file " + Quote(root()), 1,
       "cannot read " + root() + ": is a folder"},
      {"set-data " + Quote("Office MFP") + " V --file /dev/zero", 1,
       "cannot read /dev/zero: is not a regular file"},
      // A port address is one line.
      {"add-printer Broken --port " + Quote("127.0.0.1\nPJL"), 1,
       "the port address must be one line"},
      {"add-printer Broken --port " + Quote("127.0.0.1\r"), 1, "the port address must be one line"},
      // A refused printer leaves no port behind.
      {"add-printer " + Quote("a,b") + " --port 127.9.9.9", 1, "the name may not hold ','"},
  };
  // All cases run on the same state, one after another. That works only because each of them must
  // fail; a case that succeeded would upset the exact listing compared after the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string output;
    EXPECT_EQ(RunAdmin(c.arguments, &output), c.status) << output;
    // Matches only at position 0, so nothing may be printed ahead of the tool's name.
    EXPECT_EQ(output.rfind("quartenadm: ", 0), 0u) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    // Exactly one line break, the closing one. This also holds for the cases whose address
    // contains a line break, so the address cannot be repeated raw in the message.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << "one line: " << output;
  }
  // Nothing of the refused commands reached the state.
  std::string output;
  ASSERT_EQ(RunAdmin("list-printers", &output), 0);
  // Compared as a whole, not searched, so that an extra printer, a changed port or a stray job
  // would fail here.
  EXPECT_EQ(output, "Office MFP: port IP_127.1.2.3, driver Quarten PCL XL, 0 jobs\n");
  HANDLE xcv = nullptr;
  // The last case asked for this port together with a printer name that is refused, so the port
  // must be gone again or never have been made.
  EXPECT_FALSE(OpenPrinterW(u",XcvPort IP_127.9.9.9", &xcv, nullptr)) << "a port was left behind";
  // The spooler takes no port whose name or address holds a line break.
  EXPECT_FALSE(Plat_AddPort(u"IP_127.9.9.8", nullptr, PORT_TYPE_WRITE, u"127.9.9.8\nX", u""));
  // Here the line break is in the port's name and the address is good; the call before has it the
  // other way round.
  EXPECT_FALSE(Plat_AddPort(u"IP_127.9.9.8\r", nullptr, PORT_TYPE_WRITE, u"127.9.9.8", u""));
  // An existing port is held to the same rule when its address is changed.
  EXPECT_FALSE(Plat_SetPortAddress(u"IP_127.1.2.3", u"127.1.2.3\n@PJL", u""));
  EXPECT_FALSE(OpenPrinterW(u",XcvPort IP_127.9.9.8", &xcv, nullptr)) << "a port was left behind";
  DWORD type = 0, needed = 0;
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  // All set-data cases above use the value name V, so its absence shows that not one of them
  // stored anything.
  EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"V"), &type, nullptr, 0, &needed),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The device id a port's monitor answers is what the printers on it rely
// on: adding a printer never changes it under another printer.
TEST_F(AdminTool, add_printer_keeps_what_other_printers_rely_on) {
  // "Office MFP" uses IP_127.1.2.3 with device id "MFG:Quarten;MDL:Office MFP;".
  const std::string officeId = "MFG:Quarten;MDL:Office MFP;";
  struct Case {
    std::string arguments;
    int status;
    std::string message;
    std::string port;      // afterwards
    std::string deviceId;  // what the port answers afterwards
  } cases[] = {
      {"add-printer Second --port 127.1.2.3", 0, "printer 'Second' added", "IP_127.1.2.3",
       officeId},
      {"add-printer Third --port 127.1.2.3 --device-id " + Quote(officeId), 0,
       "printer 'Third' added", "IP_127.1.2.3", officeId},
      {"add-printer Fourth --port 127.1.2.3 --device-id " + Quote("MDL:Other;"), 1,
       "cannot add printer 'Fourth': port IP_127.1.2.3 is used by printer 'Office MFP' with "
       "device id '" +
           officeId + "'",
       "IP_127.1.2.3", officeId},
      {"add-printer Fifth --port 127.5.5.5 --device-id " + Quote("MDL:Fifth;"), 0,
       "printer 'Fifth' added", "IP_127.5.5.5", "MDL:Fifth;"},
      {"add-printer Sixth --port 127.5.5.5", 0, "printer 'Sixth' added", "IP_127.5.5.5",
       "MDL:Fifth;"},
      {"add-printer Seventh --port 127.5.5.5 --device-id ''", 1,
       "is used by printer 'Fifth' with device id 'MDL:Fifth;'", "IP_127.5.5.5", "MDL:Fifth;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string output;
    EXPECT_EQ(RunAdmin(c.arguments, &output), c.status) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    std::u16string xcvName = quarten_test::W(",XcvPort " + c.port);
    HANDLE xcv = Open(0, xcvName.c_str());
    // Zeroed, and the call is told of 510 of the 512 bytes, so the text read from it ends in a
    // null even if the answer fills all the space it was offered.
    BYTE buffer[512] = {};
    DWORD needed = 0, status = 0;
    ASSERT_TRUE(
        XcvDataW(xcv, u"DeviceID", nullptr, 0, buffer, sizeof buffer - 2, &needed, &status));
    // Checked after the refused cases too: a refusal that had already changed the port's id would
    // show here.
    EXPECT_EQ(quarten_test::U8(reinterpret_cast<char16_t*>(buffer)), c.deviceId);
  }
  std::string output;
  ASSERT_EQ(RunAdmin("list-printers", &output), 0);
  // Only the two refused names are looked for; the other printers were added and stay.
  EXPECT_EQ(output.find("Fourth"), std::string::npos) << output;
  EXPECT_EQ(output.find("Seventh"), std::string::npos) << output;
}

// A job copied out lands whole in a new file, or nothing is written: an
// existing file is kept unless --overwrite is given, a link is never
// followed, and a full disk leaves nothing behind.
TEST_F(AdminTool, copy_job_writes_a_new_file_whole_or_not_at_all) {
  namespace fs = std::filesystem;
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  std::u16string doc = u"Copied";
  DOC_INFO_1W info{doc.data(), nullptr, nullptr};
  DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info));
  ASSERT_GT(job, 0u);
  // Must hold as many bytes as the count given to WritePrinter below.
  const std::string bytes(3000, 'j');
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(printer, const_cast<char*>(bytes.data()), 3000, &written));
  ASSERT_TRUE(EndDocPrinter(printer));
  const fs::path folder = fs::path(root()) / "out";
  // The second path serves only as the place a link points to, so that a write through the link
  // can be noticed.
  const fs::path target = folder / "job.prn", other = folder / "other.txt";

  struct Case {
    const char* what;
    // Sets the scene in the freshly emptied folder just before the tool runs.
    std::function<void()> prepare;
    std::string to;
    std::string options;
    int status;
    std::string message;
    std::string targetAfter;  // "" when it must not exist
    std::string otherAfter;   // what the link's target holds afterwards ("" absent)
  } cases[] = {
      {"a new file", [] {}, target, "", 0, "copied to", bytes, ""},
      {"an existing file is kept", [&] { std::ofstream(target) << "old"; }, target, "", 1,
       target.string() + " already exists (use --overwrite to replace it)", "old", ""},
      {"an existing file replaced on request", [&] { std::ofstream(target) << "old"; }, target,
       " --overwrite", 0, "copied to", bytes, ""},
      {"a link is not followed", [&] { fs::create_symlink(other, target); }, target, "", 1,
       "already exists", "", ""},
      {"a link replaced on request, its target untouched",
       [&] {
         // This stream is a temporary and closes at once, so the text is in the file before the
         // link is made and the tool started.
         std::ofstream(other) << "theirs";
         fs::create_symlink(other, target);
       },
       target, " --overwrite", 0, "copied to", bytes, "theirs"},
      {"a folder", [&] { fs::create_directory(target); }, target, " --overwrite", 1,
       target.string() + " is a folder", "", ""},
      {"a missing folder", [] {}, (folder / "no" / "job.prn").string(), "", 1,
       "No such file or directory", "", ""},
      {"a full disk", [] {}, "/dev/full", " --overwrite", 1,
       "cannot write /dev/full: No space left on device", "", ""},
      // A pipe no one reads would hold the tool for ever.
      {"a pipe", [&] { ASSERT_EQ(mkfifo(target.c_str(), 0600), 0); }, target, " --overwrite", 1,
       target.string() + " is not a regular file or a device", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case may leave a file, a link, a folder or a pipe under the target's name, so each one
    // starts from a new folder. Removing a link does not touch what it points to.
    fs::remove_all(folder);
    fs::create_directory(folder);
    c.prepare();
    std::string output;
    // The same job is copied in every case, so copying it, or failing to, must leave its bytes in
    // the spool.
    EXPECT_EQ(RunAdmin("copy-job " + std::to_string(job) + " " + Quote(c.to) + c.options, &output),
              c.status)
        << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    // The cases that write to /dev/full or into a missing folder never name the target, so there
    // is nothing to check about it.
    if (c.to == target.string()) {
      if (c.targetAfter.empty()) {
        // With no contents expected, the target may be absent or still be the link, folder or pipe
        // that was prepared; what must not be there is a regular file. The link needs its own
        // test, because exists() follows it and answers false when it points to nothing.
        EXPECT_TRUE(!fs::exists(target) || fs::is_symlink(target) || fs::is_directory(target) ||
                    fs::is_fifo(target));
      } else {
        // Replacing a link means that a regular file now stands in its place. Reading the contents
        // alone would not show this, since the read would follow a link.
        EXPECT_FALSE(fs::is_symlink(target));
        std::ifstream in(target, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.targetAfter);
      }
    }
    if (c.otherAfter.empty()) {
      // In the case of the link that is kept, this file did not exist beforehand, so a copy that
      // followed the link would have created it.
      EXPECT_FALSE(fs::exists(other)) << "written through a link";
    } else {
      std::ifstream in(other, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.otherAfter);
    }
    // No temporary file is left beside the target.
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      // These are the only names the cases themselves use; anything else in the folder was made by
      // the tool.
      EXPECT_TRUE(name == "job.prn" || name == "other.txt") << "left behind: " << name;
    }
  }
}

// Another process holding the state database locked is reported as such,
// never as a missing printer, and the refused change leaves nothing.
TEST_F(AdminTool, a_locked_state_database_is_reported_as_locked) {
  struct Case {
    const char* what;
    // The first lock shuts out other writers but lets the listing read, as SQLite does in WAL
    // mode. The second shuts out readers as well. Its UPDATE writes every comment back as it was,
    // which is a real write that alters no data.
    const char* lock;  // run on a second connection, held during the commands
    int listStatus;    // list-printers
  } cases[] = {
      {"a writer in the middle of a change", "BEGIN EXCLUSIVE", 0},
      {"a connection that keeps everyone out",
       "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
       "UPDATE spl_printers SET comment = comment",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This process lets go of the database first: the lock is the only one.
    ASSERT_TRUE(Plat_SetStateRoot(root().c_str()));
    sqlite3* opened = nullptr;
    ASSERT_EQ(sqlite3_open((root() + "/state.db").c_str(), &opened), SQLITE_OK);
    // Closes the connection when the case ends, also when an ASSERT leaves the test early, so the
    // lock cannot reach into the next case.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened, sqlite3_close);
    ASSERT_EQ(sqlite3_exec(db.get(), c.lock, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.get());
    // Set in front of the program, the variable holds for that one run. The short wait lets each
    // command give up soon while the lock stays in place. RunAdmin takes only the arguments, so
    // the full command is put together here.
    const std::string quick = "QUARTEN_BUSY_TIMEOUT_MS=50 ";
    std::string output;
    EXPECT_EQ(
        quarten_test::RunCommand(
            quick + Quote(quarten_test::BinDir() + "/quartenadm") + " list-printers", &output),
        c.listStatus)
        << output;
    if (c.listStatus != 0) {
      EXPECT_NE(output.find("locked by another process"), std::string::npos) << output;
    }
    // All three have to write, so they fail under both locks, even under the one that still lets
    // list-printers through.
    for (const std::string& command : {"remove-printer " + Quote("Office MFP"),
                                       std::string("add-printer Other --port 127.8.8.8"),
                                       "set-data " + Quote("Office MFP") + " V --dword 7"}) {
      SCOPED_TRACE(command);
      EXPECT_EQ(quarten_test::RunCommand(
                    quick + Quote(quarten_test::BinDir() + "/quartenadm") + " " + command, &output),
                1)
          << output;
      EXPECT_NE(output.find("locked by another process"), std::string::npos) << output;
      EXPECT_EQ(output.find("no such printer"), std::string::npos) << output;
    }
    // Ends the open change so that nothing of it is kept. A connection in exclusive locking mode
    // holds its lock beyond this, until it is closed at the end of the loop body.
    sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  std::string output;
  ASSERT_EQ(RunAdmin("list-printers", &output), 0);
  // With the locks gone the listing is what it was at the start: "Office MFP" was not removed, and
  // "Other" was not added.
  EXPECT_EQ(output, "Office MFP: port IP_127.1.2.3, driver Quarten PCL XL, 0 jobs\n");
}

}  // namespace
