// Ports and the port monitor's answers, forms, driver information.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/platform/spooler/spooler_fixture.h"

using quarten_test::U8;
using quarten_test::W;
using namespace spool_test;

namespace {

// Checks the spooler's answers about ports, forms and driver files, and what its port monitor does
// with a printer status job. The Plat_ calls set up the state, such as a port's address, its
// status reply or a printer's driver folder, and the Win32-style calls then have to reflect it.
// AskXcv, Forms and most direct queries ask for the size first and for the data second. PrintRaw
// and StatusJob build and send the jobs that the monitor reacts to, and the files left on disk
// show whether it answered. The tables of rejected calls rely on state made before the loop, so
// their setup has to stay ahead of them.
class PortsForms : public SpoolerTest {};

// Asks an Xcv handle for a value the way the device lookup does: size first,
// then the data.
struct XcvAnswer {
  // The return value of XcvDataW: whether the request got through to the port or monitor at all.
  // What became of the request is in the status.
  BOOL reached;
  // Status of the call without a buffer: ERROR_INSUFFICIENT_BUFFER when there is data to fetch,
  // ERROR_SUCCESS when the value is empty.
  DWORD probeStatus;
  // Size in bytes, terminating NUL included.
  DWORD needed;
  // The value without its terminator; stays empty when the probe did not ask for a buffer.
  std::u16string text;
};

// Fetches the data only when the probe reports that there is some, so an empty value and an
// unsupported name both return empty text and are told apart by probeStatus.
XcvAnswer AskXcv(HANDLE xcv, const char16_t* dataName) {
  XcvAnswer answer{};
  // A value that no case expects, so a status left unwritten by the call does not pass for
  // success.
  DWORD status = 0xDEAD;
  answer.reached = XcvDataW(xcv, dataName, nullptr, 0, nullptr, 0, &answer.needed, &status);
  answer.probeStatus = status;
  if (answer.reached && status == ERROR_INSUFFICIENT_BUFFER) {
    std::vector<BYTE> buffer(answer.needed);
    DWORD needed = 0;
    EXPECT_TRUE(
        XcvDataW(xcv, dataName, nullptr, 0, buffer.data(), answer.needed, &needed, &status));
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_SUCCESS));
    answer.text.assign(reinterpret_cast<const char16_t*>(buffer.data()), buffer.size() / 2);
    if (!answer.text.empty() && answer.text.back() == 0) answer.text.pop_back();
  }
  return answer;
}

TEST_F(PortsForms, xcv_port_answers_address_and_device_id) {
  // A second port with no address but with a device id, so that an empty answer can be told from
  // an unsupported one.
  ASSERT_TRUE(
      Plat_AddPort(u"WSD-1", u"WSD Port", PORT_TYPE_WRITE | PORT_TYPE_READ, nullptr, u"uuid:1234"));
  HANDLE ip = Open(SERVER_ACCESS_ADMINISTER, u",XcvPort IP_127.1.2.3");
  // Opened with a server name in front and no access asked for, to show that this form of the name
  // reaches the port as well.
  HANDLE wsd = Open(0, u"\\\\server\\,XcvPort WSD-1");
  HANDLE monitor = Open(0, u",XcvMonitor Standard TCP/IP Port");
  struct Case {
    const char* what;
    HANDLE xcv;
    const char16_t* dataName;
    DWORD probeStatus;
    std::string text;
  } cases[] = {
      {"address of an IP port", ip, u"IPAddress", ERROR_INSUFFICIENT_BUFFER, "127.1.2.3"},
      {"device id of an IP port", ip, u"DeviceID", ERROR_INSUFFICIENT_BUFFER,
       "MFG:Quarten;MDL:Office MFP;"},
      {"a port without an address", wsd, u"IPAddress", ERROR_SUCCESS, ""},
      {"device id of a WSD port", wsd, u"DeviceID", ERROR_INSUFFICIENT_BUFFER, "uuid:1234"},
      {"unknown data name", ip, u"HostAddress", ERROR_NOT_SUPPORTED, ""},
      {"the monitor itself", monitor, u"IPAddress", ERROR_NOT_SUPPORTED, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XcvAnswer answer = AskXcv(c.xcv, c.dataName);
    EXPECT_TRUE(answer.reached);
    EXPECT_EQ(answer.probeStatus, c.probeStatus);
    EXPECT_EQ(U8(answer.text), c.text);
    // Only these cases have a size to check: 9 characters and the NUL make (9 + 1) * 2 = 20 bytes
    // for the IP address.
    if (c.probeStatus == ERROR_INSUFFICIENT_BUFFER) {
      EXPECT_EQ(answer.needed, (c.text.size() + 1) * 2);
    }
  }
  // The control changes what an open handle answers; printers are no Xcv.
  ASSERT_TRUE(Plat_SetPortAddress(kPort, u"127.168.7.9", nullptr));
  // The handle was opened before the address changed, so the address must be looked up when asked,
  // not kept from the opening.
  EXPECT_EQ(U8(AskXcv(ip, u"IPAddress").text), "127.168.7.9");
  EXPECT_FALSE(Plat_SetPortAddress(u"Nope", u"1.1.1.1", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PORT));
  DWORD needed = 0, status = 0;
  // A printer handle fails the call itself, with the reason in GetLastError, whereas an unknown
  // data name gets through and is refused in the status.
  EXPECT_FALSE(XcvDataW(Open(), u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(PortsForms, xcv_open_can_be_refused_the_administer_right_but_not_default_access) {
  // The denial names a right, not the port as a whole: the open that asks for it fails, while the
  // one with null defaults goes through and can still read the address.
  Plat_SetPrinterAccessDenied(u",XcvPort IP_127.1.2.3", SERVER_ACCESS_ADMINISTER);
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  HANDLE xcv = nullptr;
  EXPECT_FALSE(OpenPrinterW(u",XcvPort IP_127.1.2.3", &xcv, &admin));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(OpenPrinterW(u",XcvPort IP_127.1.2.3", &xcv, nullptr));
  EXPECT_EQ(U8(AskXcv(xcv, u"IPAddress").text), "127.1.2.3");
  ClosePrinter(xcv);
}

TEST_F(PortsForms, enum_ports_marks_network_ports) {
  DWORD needed = 0, returned = 0;
  EXPECT_FALSE(EnumPortsW(nullptr, 2, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 2, buffer.data(), needed, &needed, &returned));
  auto* ports = reinterpret_cast<PORT_INFO_2W*>(buffer.data());
  // The order of the ports is not relied on, so the loop looks at each of them, and these flags
  // catch a port that is missing from the list and whose check would otherwise be skipped.
  bool sawIp = false, sawLpt = false;
  for (DWORD i = 0; i < returned; ++i) {
    std::string name = U8(ports[i].pPortName);
    if (name == "IP_127.1.2.3") {
      sawIp = true;
      EXPECT_TRUE(ports[i].fPortType & PORT_TYPE_NET_ATTACHED);
    }
    if (name == "LPT1:") {
      sawLpt = true;
      EXPECT_FALSE(ports[i].fPortType & PORT_TYPE_NET_ATTACHED);
    }
  }
  EXPECT_TRUE(sawIp && sawLpt);
}

// The returned records are shallow copies whose names point into the caller's buffer. The buffer
// has to outlive them, and a second call with the same buffer invalidates the names of the first
// list.
std::vector<FORM_INFO_1W> Forms(HANDLE printer, std::vector<BYTE>& buffer) {
  DWORD needed = 0, returned = 0;
  EXPECT_FALSE(EnumFormsW(printer, 1, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  buffer.assign(needed, 0);
  EXPECT_TRUE(EnumFormsW(printer, 1, buffer.data(), needed, &needed, &returned));
  auto* first = reinterpret_cast<FORM_INFO_1W*>(buffer.data());
  return std::vector<FORM_INFO_1W>(first, first + returned);
}

// The result points into the given vector and is null when no form has that name. It must not be
// used after the vector is gone.
const FORM_INFO_1W* Find(const std::vector<FORM_INFO_1W>& forms, const char* name) {
  for (const auto& form : forms)
    if (U8(form.pName) == name) return &form;
  return nullptr;
}

// Prints a RAW job of the text on the printer.
void PrintRaw(HANDLE printer, const std::string& text) {
  // Local, writable copies, since DOC_INFO_1W takes non-const pointers. The assertions below leave
  // only this helper when they fail; the calling test carries on.
  std::u16string document = u"Status", datatype = u"RAW";
  DOC_INFO_1W info = {document.data(), nullptr, datatype.data()};
  ASSERT_NE(StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info)), 0u);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(printer, const_cast<char*>(text.data()), static_cast<DWORD>(text.size()),
                           &written));
  ASSERT_TRUE(EndDocPrinter(printer));
}

// Wraps the PJL lines in the universal exit sequence at both ends. The INFO line makes it a status
// job and the quoted comment names the file for the reply; a comment without the INFO line gets no
// answer, as the test below shows.
std::string StatusJob(const std::string& path) {
  return "\x1B%-12345X@PJL \r\n@PJL INFO ZLOPTSTATUS\r\n@PJL COMMENT = \"" + path +
         "\"\r\n\x1B%-12345X";
}

// A missing file reads as empty text, so comparing with a non-empty text also proves that the file
// exists.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The port monitor writes the printer's status reply where the status job
// says, but only as a new file directly in the temp folder.
TEST_F(PortsForms, the_port_monitor_answers_a_status_job_in_the_temp_folder_only) {
  HANDLE printer = Open();
  const std::string temp = root() + "/temp/";
  // Creates the temp folder together with a folder inside it, so that the nested path tried below
  // is not refused merely because its folder is missing.
  std::filesystem::create_directories(temp + "below");
  const std::string reply = "[PrinterStatus]\r\nMODEL=60KT-7\r\n";

  // Sent before a reply is set, to show that the job alone creates no file.
  PrintRaw(printer, StatusJob(temp + "dat0001.tmp"));
  EXPECT_FALSE(std::filesystem::exists(temp + "dat0001.tmp")) << "no reply set for the port";

  ASSERT_TRUE(Plat_SetPortStatusReply(kPort, reply.c_str()));
  PrintRaw(printer, StatusJob(temp + "dat0002.tmp"));
  EXPECT_EQ(ReadText(temp + "dat0002.tmp"), reply);
  PrintRaw(printer, "@PJL COMMENT = \"" + temp + "dat0003.tmp\"\r\n");
  EXPECT_FALSE(std::filesystem::exists(temp + "dat0003.tmp")) << "not a status job";

  // Nowhere else, and never over a file or through a link.
  const std::string elsewhere[] = {root() + "/dat0004.tmp", temp + "below/dat0005.tmp",
                                   temp + "../dat0006.tmp"};
  // Covers a path beside the temp folder, one in a folder below it, and one that begins with the
  // temp folder but climbs out through "..". A plain comparison of the path's beginning would let
  // the last two through.
  for (const std::string& path : elsewhere) {
    PrintRaw(printer, StatusJob(path));
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
  }
  // Looks for the climbing path's file where it would really land, without going through the "..".
  EXPECT_FALSE(std::filesystem::exists(root() + "/dat0006.tmp"));
  // The temporary stream closes at the end of the statement, so the text is on disk before the job
  // is sent.
  std::ofstream(temp + "dat0007.tmp") << "kept";
  PrintRaw(printer, StatusJob(temp + "dat0007.tmp"));
  EXPECT_EQ(ReadText(temp + "dat0007.tmp"), "kept");
  // The link points at nothing, so writing through it would create target.tmp, and that is what
  // the check looks for.
  std::filesystem::create_symlink(root() + "/target.tmp", temp + "dat0008.tmp");
  PrintRaw(printer, StatusJob(temp + "dat0008.tmp"));
  EXPECT_FALSE(std::filesystem::exists(root() + "/target.tmp"));

  // A null reply takes the answer away again, returning the port to the silence checked at the
  // start.
  ASSERT_TRUE(Plat_SetPortStatusReply(kPort, nullptr));
  PrintRaw(printer, StatusJob(temp + "dat0009.tmp"));
  EXPECT_FALSE(std::filesystem::exists(temp + "dat0009.tmp"));
  Plat_ResetSpoolerControls();
}

TEST_F(PortsForms, enum_forms_lists_builtin_sizes_in_thousandths_of_a_millimetre) {
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  std::vector<BYTE> buffer;
  std::vector<FORM_INFO_1W> forms = Forms(printer, buffer);
  // Sizes in inches convert at 25400 units each: Letter is 8.5 x 11, so 215900 x 279400. Tabloid
  // and 11x17 share one size but have to be listed under both names.
  struct Case {
    const char* name;
    LONG cx, cy;
  } cases[] = {
      {"Letter", 215900, 279400},
      {"Legal", 215900, 355600},
      {"A3", 297000, 420000},
      {"A4", 210000, 297000},
      {"A5", 148000, 210000},
      {"B4 (JIS)", 257000, 364000},
      {"B5 (JIS)", 182000, 257000},
      {"Executive", 184150, 266700},
      {"Tabloid", 279400, 431800},
      {"Statement", 139700, 215900},
      {"Folio", 215900, 330200},
      {"11x17", 279400, 431800},
      {"Envelope #10", 104775, 241300},
      {"Envelope DL", 110000, 220000},
      {"Envelope C5", 162000, 229000},
      {"Envelope B5", 176000, 250000},
      {"Envelope Monarch", 98425, 190500},
      {"A6", 105000, 148000},
      {"Japanese Postcard", 100000, 148000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FORM_INFO_1W* form = Find(forms, c.name);
    // Stops the test here, because the checks below read through the pointer.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Flags, static_cast<DWORD>(FORM_BUILTIN));
    EXPECT_EQ(form->Size.cx, c.cx);
    EXPECT_EQ(form->Size.cy, c.cy);
    // The printable area reaches the sheet's far edges; built-in forms carry no margins there.
    EXPECT_EQ(form->ImageableArea.right, c.cx);
    EXPECT_EQ(form->ImageableArea.bottom, c.cy);
  }
  EXPECT_EQ(U8(forms[0].pName), "Letter");  // paper-number order
}

TEST_F(PortsForms, user_forms_are_added_replaced_and_deleted_builtin_ones_stay) {
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  std::u16string name = u"User Size 1";
  // In order: flags, name, sheet size, then the imageable area as left, top, right and bottom. The
  // later checks compare against this height of 200000.
  FORM_INFO_1W form{FORM_USER, name.data(), {100000, 200000}, {0, 0, 100000, 200000}};
  ASSERT_TRUE(AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form))) << GetLastError();

  std::u16string letter = u"Letter", empty = u"";
  FORM_INFO_1W builtin{FORM_USER, letter.data(), {1000, 1000}, {0, 0, 1000, 1000}};
  // Differs from the valid form in its height of 0, so the size alone must cause the refusal.
  FORM_INFO_1W flat{FORM_USER, name.data(), {100000, 0}, {0, 0, 100000, 0}};
  // The area ends at 2000 on a sheet only 1000 wide.
  FORM_INFO_1W outside{FORM_USER, name.data(), {1000, 1000}, {0, 0, 2000, 1000}};
  FORM_INFO_1W unnamed{FORM_USER, empty.data(), {1000, 1000}, {0, 0, 1000, 1000}};
  struct Case {
    const char* what;
    std::function<BOOL()> call;
    DWORD error;
  } cases[] = {
      {"add a name in use", [&] { return AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)); },
       ERROR_FILE_EXISTS},
      {"add without a name",
       [&] { return AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&unnamed)); },
       ERROR_INVALID_PARAMETER},
      {"replace with no height",
       [&] { return SetFormW(printer, name.c_str(), 1, reinterpret_cast<LPBYTE>(&flat)); },
       ERROR_INVALID_FORM_SIZE},
      {"imageable area beyond the sheet",
       [&] { return SetFormW(printer, name.c_str(), 1, reinterpret_cast<LPBYTE>(&outside)); },
       ERROR_INVALID_FORM_SIZE},
      {"replace a built-in form",
       [&] { return SetFormW(printer, u"Letter", 1, reinterpret_cast<LPBYTE>(&builtin)); },
       ERROR_INVALID_PARAMETER},
      {"delete a built-in form", [&] { return DeleteFormW(printer, u"A4"); },
       ERROR_INVALID_PARAMETER},
      {"delete an unknown form", [&] { return DeleteFormW(printer, u"Nope"); },
       ERROR_INVALID_FORM_NAME},
  };
  // The first case depends on the form added above still being there, and none of the refused
  // calls may change it, which the query after the loop confirms.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), c.error);
  }

  DWORD needed = 0;
  EXPECT_FALSE(GetFormW(printer, name.c_str(), 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> one(needed);
  ASSERT_TRUE(GetFormW(printer, name.c_str(), 1, one.data(), needed, &needed));
  auto* got = reinterpret_cast<FORM_INFO_1W*>(one.data());
  EXPECT_EQ(got->Flags, static_cast<DWORD>(FORM_USER));
  // Still the height from the first add: the refused replacements left no trace.
  EXPECT_EQ(got->Size.cy, 200000);

  std::vector<BYTE> buffer;
  // The list is a temporary that is gone after this statement, so the pointer is only compared
  // with null and not read.
  EXPECT_NE(Find(Forms(printer, buffer), "User Size 1"), nullptr);
  ASSERT_TRUE(DeleteFormW(printer, name.c_str()));
  EXPECT_EQ(Find(Forms(printer, buffer), "User Size 1"), nullptr);
  // The missing name is reported ahead of the missing buffer, so a size probe is enough to learn
  // that a form does not exist.
  EXPECT_FALSE(GetFormW(printer, name.c_str(), 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FORM_NAME));
}

TEST_F(PortsForms, driver_information_names_the_files_in_the_printer_driver_folder) {
  // Given with forward slashes and one at the end; the answers below must have backslashes and
  // exactly one separator before the file name.
  ASSERT_TRUE(Plat_SetPrinterDriverDir(kPrinter, "/opt/quarten/driver/"));
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  DWORD needed = 0;
  // The null environment stands for the default one, which the answer then names as Windows x64.
  EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed));
  auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
  EXPECT_EQ(info->cVersion, 3u);
  EXPECT_EQ(U8(info->pName), "Quarten PCL XL");
  EXPECT_EQ(U8(info->pEnvironment), "Windows x64");
  EXPECT_EQ(U8(info->pDriverPath), "\\opt\\quarten\\driver\\QUARTENX.DLL");
  EXPECT_EQ(U8(info->pConfigFile), "\\opt\\quarten\\driver\\QUARTENC.DLL");
  EXPECT_EQ(U8(info->pDataFile), "\\opt\\quarten\\driver\\QUARTEND.KPD");
  EXPECT_EQ(U8(info->pHelpFile), "\\opt\\quarten\\driver\\QUARTEN.HLP");
  EXPECT_EQ(U8(info->pDependentFiles), "QUARTENU.DLL");  // the first of a NUL-separated list
  EXPECT_EQ(U8(info->pDefaultDataType), "RAW");

  // A fixed size this time, to show that a larger buffer than needed is accepted too.
  buffer.assign(512, 0);
  ASSERT_TRUE(GetPrinterDriverW(printer, u"Windows NT x86", 2, buffer.data(), 512, &needed));
  EXPECT_EQ(U8(reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pEnvironment), "Windows NT x86");
  // Fails on the environment although the buffer is large enough, so the error cannot come from
  // the size.
  EXPECT_FALSE(GetPrinterDriverW(printer, u"Windows IA64", 1, buffer.data(), 512, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ENVIRONMENT));

  // Without a folder of its own the printer uses the driver folder of the
  // build, wherever the build lies: the answer's size is asked first.
  ASSERT_TRUE(Plat_SetPrinterDriverDir(kPrinter, ""));
  EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  buffer.assign(needed, 0);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed));
  std::string path = U8(reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDriverPath);
  std::string expected = quarten_test::DriverDir() + "/QUARTENX.DLL";
  // The build's folder is written with forward slashes, while the spooler answers with
  // backslashes.
  for (char& c : expected)
    if (c == '/') c = '\\';
  EXPECT_EQ(path, expected);
}

TEST_F(PortsForms, driver_directory_answers_with_the_size_probe) {
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // More than a lone terminator, which also keeps the size passed below, two bytes less, above
  // zero.
  ASSERT_GT(needed, 2u);
  std::vector<BYTE> buffer(needed);
  // One character too short must be refused. The call also has to store the full size in needed
  // again, because the next call passes it as the size of the buffer.
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, buffer.data(), needed - 2, &needed));
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, buffer.data(), needed, &needed));
  std::string folder = U8(reinterpret_cast<char16_t*>(buffer.data()));
  // The size counts two bytes a character plus the terminator, so a folder of 10 characters
  // reports 22.
  EXPECT_EQ(folder.size() * 2 + 2, needed);
  // No separator at the end: a caller joining a file name has to add one.
  EXPECT_NE(folder.back(), '\\');
  EXPECT_EQ(folder.find('/'), std::string::npos);
  EXPECT_NE(folder.find("x64"), std::string::npos);
}

}  // namespace
