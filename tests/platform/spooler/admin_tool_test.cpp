// The admin tool, run as its own process on the test's state root.
#include <fstream>
#include <iterator>

#include "tests/platform/spooler/spooler_fixture.h"

using namespace spool_test;

namespace {

class AdminTool : public SpoolerTest {};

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
  BYTE buffer[2048];
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterW(printer, 2, buffer, sizeof buffer, &needed));
  EXPECT_EQ(quarten_test::U8(reinterpret_cast<PRINTER_INFO_2W*>(buffer)->pPortName),
            "IP_127.0.0.1");
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, buffer, sizeof buffer, &needed));
  EXPECT_EQ(quarten_test::U8(reinterpret_cast<DRIVER_INFO_2W*>(buffer)->pDriverPath),
            "\\opt\\q\\driver\\QUARTENX.DLL");
  HANDLE xcv = Open(0, u",XcvPort IP_127.0.0.1");
  DWORD status = 0;
  EXPECT_TRUE(XcvDataW(xcv, u"IPAddress", nullptr, 0, buffer, sizeof buffer, &needed, &status));
  EXPECT_EQ(quarten_test::U8(reinterpret_cast<char16_t*>(buffer)), "127.0.0.1");

  ASSERT_EQ(RunAdmin("list-printers", &output), 0) << output;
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
  const char bytes[] = "\x1b%-12345X@PJL\r\n\0\xff tail";
  DWORD written = 0;
  ASSERT_TRUE(StartPagePrinter(printer));
  ASSERT_TRUE(WritePrinter(printer, const_cast<char*>(bytes), sizeof bytes, &written));
  ASSERT_TRUE(EndDocPrinter(printer));

  std::string output;
  ASSERT_EQ(RunAdmin("list-jobs", &output), 0) << output;
  std::string line = "job " + std::to_string(job) + " on 'Office MFP': 'Invoice'";
  EXPECT_NE(output.find(line), std::string::npos) << output;
  EXPECT_NE(output.find("1 page, " + std::to_string(sizeof bytes) + " bytes, printed"),
            std::string::npos)
      << output;

  // With several printers every one is looked at, and only real records are read.
  ASSERT_EQ(RunAdmin("add-printer \"Second MFP\" --port 127.0.0.2", &output), 0) << output;
  ASSERT_EQ(RunAdmin("list-jobs", &output), 0) << output;
  EXPECT_NE(output.find(line), std::string::npos) << output;

  std::string copy = root() + "/temp/copy.bin";
  ASSERT_EQ(RunAdmin("copy-job " + std::to_string(job) + " " + Quote(copy), &output), 0) << output;
  std::ifstream in(copy, std::ios::binary);
  std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, std::string(bytes, sizeof bytes));
}

TEST_F(AdminTool, errors_exit_non_zero_with_a_reason) {
  struct Case {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string output;
    EXPECT_EQ(RunAdmin(c.arguments, &output), c.status) << output;
    EXPECT_EQ(output.rfind("quartenadm: ", 0), 0u) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
  // Nothing of the refused commands reached the state.
  std::string output;
  ASSERT_EQ(RunAdmin("list-printers", &output), 0);
  EXPECT_EQ(output, "Office MFP: port IP_127.1.2.3, driver Quarten PCL XL, 0 jobs\n");
}

}  // namespace
