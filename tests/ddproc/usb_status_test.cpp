// The status of a printer attached by USB: the status job sent through the
// spooler, the port monitor's reply read from the temporary folder, and its
// keys mapped onto option value names and media-type keywords.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ddproc/usb_status.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/support/state_root.h"

namespace {

using quarten_test::U8;
using quarten_test::W;

constexpr DWORD kLocalPort = PORT_TYPE_WRITE | PORT_TYPE_READ;

// The reply of a supported printer with a punch kit for three holes and a
// stapler, and letter paper in tray 2.
constexpr char kReply[] =
    "[Other]\r\n"
    "MODEL=Other\r\n"
    "[PrinterStatus]\r\n"
    "MODEL=60KT-7\r\n"
    "PUNCHKIT=HT-957(3H)\r\n"
    "STAPLEKIT=ENABLE\r\n"
    "TRAY2PAPERSIZE=LETTER\r\n"
    "TRAY2PAPERDIRECTION=SEF\r\n"
    "TRAY2PAPERTYPE=THICK2\r\n"
    "TRAY2PAPERSECONDSIDE=ON\r\n"
    "TRAY3PAPERSIZE=FOOLSCAP\r\n"
    "TRAY3PAPERTYPE=PAPER\r\n"
    "TRAY3PAPERCOLOR=ON\r\n";

struct TableDeleter {
  void operator()(UsbStatusTable* table) const { DDProc_DeletePrinterStatus_USB(table); }
};
using Table = std::unique_ptr<UsbStatusTable, TableDeleter>;

Table Parse(const std::string& text) {
  return Table(DDProc_ParseUsbStatusReply(reinterpret_cast<const BYTE*>(text.data()), text.size()));
}

std::map<std::string, std::string> Records(const UsbStatusTable* table) {
  std::map<std::string, std::string> records;
  for (uint32_t i = 0; i < table->Count; ++i)
    records[table->Records[i].Key] = table->Records[i].Value;
  return records;
}

class UsbStatusTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    // The five looks for the reply move the held clock on instead of waiting.
    Plat_HoldTickCount(TRUE);
    AddDesk();
  }
  // The USB printer "Desk" in the current state root, opened.
  void AddDesk() {
    ASSERT_TRUE(Plat_AddPort(u"USB001", u"USB Monitor", kLocalPort, nullptr, nullptr));
    std::u16string name = u"Desk", port = u"USB001", driver = u"Quarten PCL XL";
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(added, nullptr) << GetLastError();
    ClosePrinter(added);
    ASSERT_TRUE(OpenPrinterW(u"Desk", &printer_, nullptr));
    WCHAR folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    temp_ = U8(folder);
  }
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    Plat_ResetSpoolerControls();
    Plat_HoldTickCount(FALSE);
    StateRootTest::TearDown();
  }
  // The jobs of the printer: id, document name and data type.
  struct Job {
    DWORD id;
    std::string document, datatype;
  };
  std::vector<Job> Jobs() const {
    DWORD needed = 0, count = 0;
    EnumJobsW(printer_, 0, 100, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed + 1);
    EXPECT_TRUE(EnumJobsW(printer_, 0, 100, 1, buffer.data(), needed, &needed, &count));
    std::vector<Job> jobs;
    const auto* rows = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
      jobs.push_back({rows[i].JobId, U8(rows[i].pDocument), U8(rows[i].pDatatype)});
    return jobs;
  }
  static std::string JobBytes(DWORD id) {
    char path[1024];
    EXPECT_TRUE(Plat_GetJobFile(id, path, sizeof path));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  HANDLE printer_ = nullptr;
  std::string temp_;  // ends with a slash
};

TEST_F(UsbStatusTest, the_status_job_is_exact_and_the_reply_is_read_and_removed) {
  // The job's text for a given reply path, byte for byte.
  const std::string expected =
      "\x1B%-12345X@PJL \r\n"
      "@PJL INFO ZLOPTSTATUS\r\n"
      "@PJL COMMENT = \"C:\\temp\\dat1A2B.tmp\"\r\n"
      "\x1B%-12345X";
  EXPECT_EQ(DDProc_UsbStatusJob("C:\\temp\\dat1A2B.tmp"), expected);

  ASSERT_TRUE(Plat_SetPortStatusReply(u"USB001", kReply));
  const DWORD before = GetTickCount();
  Table table(DDProc_GetPrinterStatus_USB(printer_));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(GetTickCount() - before, 0u) << "the reply was there at the first look";

  // One RAW job named "Printer Configuration" of exactly the status job,
  // naming a new file "dat<4 hex digits>.tmp" in the temporary folder.
  const std::vector<Job> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].document, "Printer Configuration");
  EXPECT_EQ(jobs[0].datatype, "RAW");
  const std::string bytes = JobBytes(jobs[0].id);
  std::smatch name;
  ASSERT_TRUE(std::regex_search(bytes, name, std::regex("dat[0-9A-F]{4}\\.tmp")));
  EXPECT_EQ(bytes, "\x1B%-12345X@PJL \r\n@PJL INFO ZLOPTSTATUS\r\n@PJL COMMENT = \"" + temp_ +
                       name.str() + "\"\r\n\x1B%-12345X");
  EXPECT_TRUE(TempFiles().empty()) << "the reply file is removed once read";

  // The reply's own section, in the order of the file.
  ASSERT_EQ(table->Count, 10u);
  EXPECT_STREQ(table->Records[0].Key, "MODEL");
  EXPECT_STREQ(table->Records[0].Value, "60KT-7");
  EXPECT_STREQ(table->Records[9].Key, "TRAY3PAPERCOLOR");
  EXPECT_EQ(reinterpret_cast<BYTE*>(table->Records), reinterpret_cast<BYTE*>(table.get() + 1))
      << "the records follow the header";
  EXPECT_EQ(DDProc_IsSupportModel_USB(nullptr, table.get()), 1);
}

// The reply's path travels inside the job's quoted comment: a temporary
// folder whose path would end that line or value (and go on as PJL of its
// own) or would reach the port monitor as another file's name sends no job
// and says why; a path the code page holds goes as its bytes.
TEST_F(UsbStatusTest, a_temporary_folder_the_job_cannot_carry_sends_no_job) {
  const struct {
    const char* what;
    const char* folder;  // UTF-8
    DWORD error;         // 0: the job goes and is answered
  } cases[] = {
      {"CR LF and a PJL command", "t\r\n@PJL SET JOBNAME=x", ERROR_INVALID_NAME},
      {"a double quote", "t\" x", ERROR_INVALID_NAME},
      {"an escape and a second UEL", "t\x1B%-12345X", ERROR_INVALID_NAME},
      {"a character outside code page 1252", "t\xE4\xB8\xAD", ERROR_NO_UNICODE_TRANSLATION},
      {"a character of code page 1252", "caf\xC3\xA9", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClosePrinter(printer_);
    printer_ = nullptr;
    const std::string hostile = root() + "/" + c.folder;
    ASSERT_EQ(mkdir(hostile.c_str(), 0700), 0);
    ASSERT_TRUE(Plat_SetStateRoot(hostile.c_str()));
    AddDesk();
    ASSERT_TRUE(Plat_SetPortStatusReply(u"USB001", kReply));
    SetLastError(0);
    Table table(DDProc_GetPrinterStatus_USB(printer_));
    if (c.error) {
      EXPECT_EQ(table, nullptr);
      EXPECT_EQ(GetLastError(), c.error);
      EXPECT_TRUE(Jobs().empty()) << "no job is sent";
    } else {
      ASSERT_NE(table, nullptr);
      const std::vector<Job> jobs = Jobs();
      ASSERT_EQ(jobs.size(), 1u);
      EXPECT_NE(JobBytes(jobs[0].id).find("caf\xE9/temp/dat"), std::string::npos)
          << "the path in the code page's bytes";
    }
    EXPECT_TRUE(TempFiles().empty()) << "no file is left in the temporary folder";
  }
  // The job's own text never carries such a path either.
  EXPECT_EQ(DDProc_UsbStatusJob("C:\\t\r\n@PJL x\\dat1.tmp"), "");
  EXPECT_EQ(DDProc_UsbStatusJob("C:\\t\"\\dat1.tmp"), "");
  EXPECT_EQ(DDProc_UsbStatusJob("C:\\t\x1B%-12345X\\dat1.tmp"), "");
}

TEST_F(UsbStatusTest, a_reply_that_never_comes_is_looked_for_five_times) {
  const DWORD before = GetTickCount();
  EXPECT_EQ(DDProc_GetPrinterStatus_USB(printer_), nullptr);
  EXPECT_EQ(GetTickCount() - before, 5000u);
  EXPECT_EQ(Jobs().size(), 1u) << "the job was sent";
  EXPECT_TRUE(TempFiles().empty()) << "the unique name's file is not left behind";
}

TEST_F(UsbStatusTest, a_job_that_cannot_be_written_gives_no_table) {
  ASSERT_TRUE(Plat_SetPortStatusReply(u"USB001", kReply));
  Plat_SetWritePrinterFault(PLAT_WRITE_FAIL, 0);
  const DWORD before = GetTickCount();
  EXPECT_EQ(DDProc_GetPrinterStatus_USB(printer_), nullptr);
  EXPECT_EQ(GetTickCount() - before, 0u) << "nothing is waited for";
  Plat_SetWritePrinterFault(PLAT_WRITE_NORMAL, 0);
  EXPECT_EQ(DDProc_GetPrinterStatus_USB(nullptr), nullptr);
}

TEST(UsbStatusMapping, options_follow_the_first_row_whose_conditions_hold) {
  Table table = Parse(kReply);
  ASSERT_NE(table, nullptr);
  const char* names[] = {"OpPunchKit",   "opstaplerunit", "OpZFoldUnit", "OpMachine",
                         "OpInTrayUnit", "OpSaddleKit",   "OpUnknown"};
  std::vector<MibOptionAnswerRow> rows(std::size(names));
  for (size_t i = 0; i < rows.size(); ++i) {
    std::strcpy(rows[i].OptionName, names[i]);
    std::strcpy(rows[i].Answer, "stale");
  }
  ASSERT_EQ(
      DDProc_OptionRequest_USB(nullptr, table.get(), static_cast<int>(rows.size()), rows.data()),
      1);
  const char* expected[] = {"OpPunchKit2",
                            "OpStaplerUnit1",
                            "DisOpZFoldUnit",
                            "OpMachine1",
                            "DisOpInTrayUnit",
                            "DisSaddleKit",
                            ""};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_STREQ(rows[i].Answer, expected[i]) << names[i];
}

TEST(UsbStatusMapping, trays_get_keywords_from_their_keys) {
  Table table = Parse(kReply);
  ASSERT_NE(table, nullptr);
  const char* trays[] = {"InTray2", "InTray3", "InTray7", "intraylct"};
  std::vector<Bdc_TrayAnswerRow> rows(std::size(trays));
  for (size_t i = 0; i < rows.size(); ++i) {
    std::memset(&rows[i], 0x5A, sizeof rows[i]);
    std::memset(rows[i].TrayName, 0, sizeof rows[i].TrayName);
    std::strcpy(rows[i].TrayName, trays[i]);
  }
  ASSERT_EQ(
      DDProc_InputTrayStatus_USB(nullptr, table.get(), static_cast<int>(rows.size()), rows.data()),
      1);
  struct Expected {
    const char *size, *orientation, *type;
    int32_t state;
  } expected[] = {
      {"8half11", "MediaTypeList_Landscape", "Thick2_2nd", 1},
      // An unknown size and a missing direction give empty names; colour ON
      // on paper makes it colour paper.
      {"", "", "Color", 1},
      // Not a tray of the reply's: the Unknown defaults, not answered.
      {"MediaTypeList_Size_Unknown", "MediaTypeList_Orient_Unknown", "MediaTypeList_Type_Unknown",
       0},
      // The tray with the keys of tray 5, which the reply does not have.
      {"", "", "", 1},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const Bdc_TrayAnswerRow& row = rows[i];
    EXPECT_STREQ(row.PaperSize, expected[i].size) << trays[i];
    EXPECT_STREQ(row.Orientation, expected[i].orientation) << trays[i];
    EXPECT_STREQ(row.MediaType, expected[i].type) << trays[i];
    EXPECT_STREQ(row.Weight, "MediaTypeList_Weight_Unknown") << trays[i];
    EXPECT_STREQ(row.Colour, "MediaTypeList_Color_Unknown") << trays[i];
    EXPECT_STREQ(row.PrePunched, "MediaTypeList_Hole_Unknown") << trays[i];
    EXPECT_EQ(row.State, expected[i].state) << trays[i];
    // Everything behind the keywords was cleared.
    const BYTE* tail = reinterpret_cast<const BYTE*>(&row) + offsetof(Bdc_TrayAnswerRow, PaperText);
    EXPECT_EQ(std::count(tail, reinterpret_cast<const BYTE*>(&row + 1), 0),
              static_cast<long>(sizeof row - offsetof(Bdc_TrayAnswerRow, PaperText)))
        << trays[i];
  }
}

TEST(UsbStatusMapping, a_reply_that_names_no_supported_model_leaves_the_rows) {
  const char* replies[] = {
      "[PrinterStatus]\r\nMODEL=60KT-8\r\nPUNCHKIT=HT-957(3H)\r\n",
      "[PrinterStatus]\r\nmodel=60KT-7\r\n",  // the key is compared with case
      "[PrinterStatus]\r\nMODEL=60kt-7\r\n",  // and so is the value
      "[Other]\r\nMODEL=60KT-7\r\n",          // another section
      "",
  };
  for (const char* reply : replies) {
    Table table = Parse(reply);
    ASSERT_NE(table, nullptr) << reply;
    MibOptionAnswerRow option = {};
    std::strcpy(option.OptionName, "OpPunchKit");
    std::strcpy(option.Answer, "stale");
    Bdc_TrayAnswerRow tray = {};
    std::strcpy(tray.TrayName, "InTray2");
    tray.State = 99;
    EXPECT_EQ(DDProc_IsSupportModel_USB(nullptr, table.get()), 0) << reply;
    EXPECT_EQ(DDProc_OptionRequest_USB(nullptr, table.get(), 1, &option), 0) << reply;
    EXPECT_EQ(DDProc_InputTrayStatus_USB(nullptr, table.get(), 1, &tray), 0) << reply;
    EXPECT_STREQ(option.Answer, "stale") << reply;
    EXPECT_EQ(tray.State, 99) << reply;
    EXPECT_EQ(tray.PaperSize[0], 0) << reply;
  }
  MibOptionAnswerRow option = {};
  EXPECT_EQ(DDProc_OptionRequest_USB(nullptr, nullptr, 1, &option), 0);
  EXPECT_EQ(DDProc_IsSupportModel_USB(nullptr, nullptr), 0);
  DDProc_DeletePrinterStatus_USB(nullptr);
}

TEST(UsbStatusReply, the_section_is_read_whole_as_an_initialisation_file_reads) {
  // More key names than 128 bytes hold, duplicates, comments, blanks and
  // quotes, lines without an equals sign, and a second section of the name.
  std::string reply = "\xEF\xBB\xBF; printer status\n[ printerstatus ]\n";
  for (int i = 0; i < 40; ++i)
    reply += std::string("OPTIONKEY") + std::to_string(i) + "=V" + std::to_string(i) + "\n";
  reply += "  SPACED  =  \"quoted value\"  \nOPTIONKEY3=second\nnot a pair\n=no key\n";
  reply +=
      std::string("LONG=") + std::string(300, 'x') + "\n" + std::string(300, 'K') + "=long key\n";
  reply += "[PrinterStatus]\nLATER=ignored\n";
  Table table = Parse(reply);
  ASSERT_NE(table, nullptr);
  std::map<std::string, std::string> records = Records(table.get());
  EXPECT_EQ(table->Count, 43u);
  EXPECT_EQ(records["OPTIONKEY39"], "V39");
  EXPECT_EQ(records["OPTIONKEY3"], "V3") << "the first value of a key given twice";
  EXPECT_EQ(records["SPACED"], "quoted value");
  EXPECT_EQ(records["LONG"], std::string(255, 'x'));
  EXPECT_EQ(records.count(std::string(255, 'K')), 1u);
  EXPECT_EQ(records.count("LATER"), 0u);
  char value[4];
  EXPECT_TRUE(DDProc_UsbGetStatusValue(table.get(), "OPTIONKEY12", value, sizeof value));
  EXPECT_STREQ(value, "V12");
  EXPECT_TRUE(DDProc_UsbGetStatusValue(table.get(), "LONG", value, sizeof value));
  EXPECT_STREQ(value, "xxx") << "cut to the caller's size";
  EXPECT_FALSE(DDProc_UsbGetStatusValue(table.get(), "optionkey12", value, sizeof value));
  EXPECT_STREQ(value, "");

  // UTF-16 with its mark.
  const std::u16string wide = u"\xFEFF[PrinterStatus]\r\nMODEL=60KT-7\r\n";
  Table fromWide(
      DDProc_ParseUsbStatusReply(reinterpret_cast<const BYTE*>(wide.data()), wide.size() * 2));
  ASSERT_NE(fromWide, nullptr);
  EXPECT_EQ(DDProc_UsbIsSupportModel(fromWide.get()), 1);
}

TEST(UsbStatusReply, a_reply_too_large_or_with_too_many_keys_is_not_one) {
  std::string many = "[PrinterStatus]\n";
  for (int i = 0; i <= USB_REPLY_MOST_KEYS; ++i) {
    many += 'K';
    many += std::to_string(i);
    many += "=1\n";
  }
  EXPECT_EQ(Parse(many), nullptr);
  std::string large = "[PrinterStatus]\nMODEL=60KT-7\n";
  large += std::string("PAD=") + std::string(USB_REPLY_MOST_BYTES, 'p') + "\n";
  EXPECT_EQ(Parse(large), nullptr);
  EXPECT_NE(Parse(std::string("[PrinterStatus]\nMODEL=60KT-7\n") + std::string(60000, '\n')),
            nullptr);
}

TEST_F(UsbStatusTest, the_reply_file_is_read_only_from_the_temporary_folder_and_never_a_link) {
  const std::string good = "[PrinterStatus]\nMODEL=60KT-7\n";
  std::ofstream(temp_ + "datA001.tmp") << good;
  Table read(DDProc_ReadUsbStatusFile(W(temp_ + "datA001.tmp").c_str()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(DDProc_UsbIsSupportModel(read.get()), 1);

  // A file elsewhere, in a folder below, or reached through a link is not read.
  std::ofstream(root() + "/elsewhere.tmp") << good;
  std::filesystem::create_directories(temp_ + "below");
  std::ofstream(temp_ + "below/datA002.tmp") << good;
  std::filesystem::create_symlink(root() + "/elsewhere.tmp", temp_ + "datA003.tmp");
  std::filesystem::create_symlink(temp_ + "datA001.tmp", temp_ + "datA004.tmp");
  const std::string refused[] = {
      root() + "/elsewhere.tmp",  temp_ + "below/datA002.tmp",
      temp_ + "../elsewhere.tmp", temp_ + "datA003.tmp",
      temp_ + "datA004.tmp",      temp_ + "below",
      temp_ + "missing.tmp",      temp_,
  };
  for (const std::string& path : refused)
    EXPECT_EQ(Table(DDProc_ReadUsbStatusFile(W(path).c_str())), nullptr) << path;
  EXPECT_EQ(DDProc_ReadUsbStatusFile(nullptr), nullptr);

  // A pipe put where the reply is expected neither blocks nor is read.
  ASSERT_EQ(mkfifo((temp_ + "datA005.tmp").c_str(), 0600), 0);
  EXPECT_EQ(Table(DDProc_ReadUsbStatusFile(W(temp_ + "datA005.tmp").c_str())), nullptr);
  // A file larger than a reply may be is not one.
  std::ofstream(temp_ + "datA006.tmp") << good << std::string(USB_REPLY_MOST_BYTES, ';');
  EXPECT_EQ(Table(DDProc_ReadUsbStatusFile(W(temp_ + "datA006.tmp").c_str())), nullptr);
}

}  // namespace
