// Printer events and installation of QUARTENC as the spooler drives them:
// the one-time initialisation of a printer and what it stores, the events
// that only answer, the fixed-answer exports, and the outside interface
// libraries, which are never copied into the system folder.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_ddiui.h"
#include "platform/win_spool.h"
#include "tests/uicore/uicore_fixture.h"

namespace {

using quarten_test::U8;
using uicore_test::UicoreTest;

// Registry string data comes back as raw bytes. They are copied into UTF-16 units, an odd last
// byte being dropped by the division, and closing zeros are stripped so the result compares equal
// to a literal without a terminator.
std::u16string TextOf(const std::vector<BYTE>& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

// A file that cannot be opened gives an empty string, so comparing with a non-empty text also
// shows that the file exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is closed, and so flushed, when the function returns. The module loaded afterwards
// therefore finds the whole content on disk.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The folder is asked of the platform layer rather than spelled out, and returned as UTF-8 for the
// file helpers above.
std::string SystemFolder() {
  WCHAR path[MAX_PATH] = {};
  GetSystemDirectoryW(path, MAX_PATH);
  return U8(path);
}

class PrinterEventsTest : public UicoreTest {
 protected:
  void TearDown() override {
    // Replaces the version a test has set, before the base fixture tears down, so that a row of
    // the version table does not carry on into the next test.
    Plat_SetWindowsVersion(0, 0, 0, 0);
    UicoreTest::TearDown();
  }
  // A model whose DAPI_PrintSupport switch is on.
  void UseDriverApiModel() {
    // Replace looks for the row as text, so the run of blanks between name and value has to match
    // the model source exactly. UseModel has to come before Load, as in the tests that use this.
    std::string model = uicore_test::ModelSource();
    uicore_test::Replace(&model, "row DAPI_PrintSupport              Disable",
                         "row DAPI_PrintSupport              Enable");
    UseModel(model);
  }
  // Needs Load first. The flags and the last parameter are zero in these tests, so the event
  // number alone decides the answer.
  BOOL Event(int event) { return core().PrinterEvent(name(), event, 0, 0); }
};

TEST_F(PrinterEventsTest, initialisation_stores_the_flag_the_address_and_the_device_settings) {
  Load();
  std::vector<BYTE> bytes;
  // The flag has to be missing beforehand, otherwise finding it later would not show that the
  // event stored it.
  EXPECT_FALSE(ReadData(u"InitializeData", &bytes));
  ASSERT_TRUE(Event(PRINTER_EVENT_INITIALIZE)) << GetLastError();

  DWORD type = 0;
  ASSERT_TRUE(ReadData(u"InitializeData", &bytes, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // A REG_DWORD holding 1, compared as its four little-endian bytes.
  EXPECT_EQ(bytes, (std::vector<BYTE>{1, 0, 0, 0}));
  ASSERT_TRUE(ReadData(u"IPAddress", &bytes, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(TextOf(bytes), uicore_test::kAddress);

  // The device settings in eight pieces: seven of 1,024 bytes, one of 932,
  // with the record's head marks in the first.
  for (int piece = 1; piece <= 8; ++piece) {
    // The piece number is appended as one digit, giving "Private DevMode01" to "Private
    // DevMode08"; adding to u'0' works only up to nine.
    std::u16string value = u"Private DevMode0";
    value += static_cast<char16_t>(u'0' + piece);
    ASSERT_TRUE(ReadData(value.c_str(), &bytes, &type)) << piece;
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY)) << piece;
    // Together the pieces hold 7 * 1,024 + 932 = 8,100 bytes. A change in the size of the stored
    // record shows up here first, in the last piece.
    EXPECT_EQ(bytes.size(), piece < 8 ? 1024u : 932u) << piece;
    if (piece == 1) {
      // Copied out instead of cast, since a byte vector promises no DWORD access to its content.
      DWORD head[2] = {};
      std::memcpy(head, bytes.data(), sizeof head);
      EXPECT_EQ(head[0], 2u);
      EXPECT_EQ(head[1], 7u);
    }
  }
  // Neither the old system's user-mode driver nor the driver API interface.
  EXPECT_FALSE(ReadData(u"SPLUserModePrinterDriver", &bytes));
  EXPECT_FALSE(ReadData(u"DriverAPI_DDAProc", &bytes));

  // The stored pieces are the base of the next DEVMODE build.
  auto devmode = DriverDefault();
  // A piece lost or joined in the wrong place while rebuilding the settings would be one way to
  // end with a checksum that does not fit the private part.
  EXPECT_EQ(devmode->oemPrivate.dwChecksum, uicore_test::ChecksumOf(devmode->oemPrivate));
}

TEST_F(PrinterEventsTest, initialisation_makes_the_printer_key_where_the_model_has_none) {
  // Key id 0: the model names no key of its own, so each printer gets its
  // key material when it is set up; another key id needs none.
  for (const char* keyId : {"0", "3"}) {
    SCOPED_TRACE(std::string("key id ") + keyId);
    std::string model = uicore_test::ModelSource();
    // For key id 3 the row is replaced by itself, so that both rounds take the same path through
    // the test.
    uicore_test::Replace(&model, "row EncKeyID 3", std::string("row EncKeyID ") + keyId);
    UseModel(model);
    Load();
    // The first round stores this value, and the second expects none, so it is removed before each
    // event. The result is ignored because the value need not exist yet.
    DeletePrinterDataW(printer(), u"InitDataBackup");
    ASSERT_TRUE(Event(PRINTER_EVENT_INITIALIZE)) << GetLastError();
    std::vector<BYTE> bytes;
    DWORD type = 0;
    if (std::string(keyId) == "0") {
      ASSERT_TRUE(ReadData(u"InitDataBackup", &bytes, &type));
      EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
      EXPECT_EQ(bytes.size(), 64u);
      // The content is not pinned to fixed bytes; the test asks only for 64 of them, not all zero.
      EXPECT_NE(bytes, std::vector<BYTE>(64, 0));
    } else {
      EXPECT_FALSE(ReadData(u"InitDataBackup", &bytes));
    }
    // Ends the round, so that the next Load starts from the model file written for the next key
    // id.
    Unload();
  }
}

TEST_F(PrinterEventsTest, an_address_that_cannot_be_resolved_leaves_the_stored_one) {
  Load();
  // The port keeps its name but has null for both address arguments, so the event finds nothing to
  // store in place of the old address.
  ASSERT_TRUE(Plat_SetPortAddress(uicore_test::kPort, nullptr, nullptr));
  const std::u16string stored = u"10.1.2.3";
  // The size counts the terminator, as REG_SZ data should: eight characters and a zero make 18
  // bytes.
  ASSERT_EQ(SetPrinterDataW(printer(), u"IPAddress", REG_SZ,
                            reinterpret_cast<LPBYTE>(const_cast<char16_t*>(stored.c_str())),
                            static_cast<DWORD>((stored.size() + 1) * 2)),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
  std::vector<BYTE> bytes;
  ASSERT_TRUE(ReadData(u"IPAddress", &bytes));
  EXPECT_EQ(TextOf(bytes), stored);
  // A failed address lookup does not end the initialisation: the event still succeeds and its flag
  // is still stored.
  ASSERT_TRUE(ReadData(u"InitializeData", &bytes));
  EXPECT_EQ(bytes[0], 1);
}

TEST_F(PrinterEventsTest, the_user_mode_driver_is_named_on_windows_nt_4_only) {
  // Platform id 2 is the NT family and 1 the Windows 9x family. The 98 row shares major version 4
  // with NT 4.0, so a test of the major number alone would wrongly name the driver there.
  struct Case {
    DWORD major, minor, platformId;
    bool named;
  } cases[] = {
      {4, 0, 2, true},    // NT 4.0
      {5, 0, 2, false},   // 2000
      {5, 1, 2, false},   // XP
      {5, 2, 2, false},   // Server 2003
      {6, 0, 2, false},   // Vista
      {10, 0, 2, false},  // 10
      {4, 10, 1, false},  // 98
  };
  Load();
  for (const Case& c : cases) {
    // The NT 4.0 row leaves the value behind, and the rows after it expect none, so each round
    // starts without it.
    DeletePrinterDataW(printer(), u"SPLUserModePrinterDriver");
    Plat_SetWindowsVersion(c.major, c.minor, 1000, c.platformId);
    ASSERT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    std::vector<BYTE> bytes;
    EXPECT_EQ(ReadData(u"SPLUserModePrinterDriver", &bytes), c.named) << c.major << "." << c.minor;
    if (c.named) {
      EXPECT_EQ(TextOf(bytes), u"QUARTENY");
    }
  }
}

TEST_F(PrinterEventsTest, driver_api_support_names_its_library_but_copies_nothing) {
  UseDriverApiModel();
  // An interface library beside the driver, newer than nothing, and an
  // older one of the system's own.
  const std::string system = SystemFolder();
  // The two libraries catch the two ways a copy could show: one is present in both folders, where
  // a copy would replace the system's text, and the fax one only beside the driver, where a copy
  // would create a new file.
  WriteAll(folder() + "/QUADrvAPIIF.DLL", "beside the driver");
  WriteAll(folder() + "/QUADrvAPIIFFax.DLL", "fax beside the driver");
  WriteAll(system + "/QUADrvAPIIF.DLL", "the system's own");
  Load();
  ASSERT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
  std::vector<BYTE> bytes;
  DWORD type = 0;
  ASSERT_TRUE(ReadData(u"DriverAPI_DDAProc", &bytes, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Twenty characters and the terminator at two bytes each, which makes 42.
  EXPECT_EQ(bytes.size(), 42u);
  // The text is stored exactly like this, marks included; it is neither of the file names written
  // above.
  EXPECT_EQ(TextOf(bytes), u"@*Sub*(DAPIIFNM).DLL");

  EXPECT_TRUE(Event(PRINTER_EVENT_CACHE_REFRESH));
  std::u16string none;
  // UpgradePrinter refuses null data, as the fixed answers below show. An empty string still has a
  // terminator to point at, which is enough here.
  EXPECT_TRUE(core().UpgradePrinter(1, reinterpret_cast<LPBYTE>(none.data())));
  EXPECT_EQ(ReadAll(system + "/QUADrvAPIIF.DLL"), "the system's own");
  // This answer means that no such file exists, so the fax library was not copied.
  EXPECT_EQ(GetFileAttributesW(quarten_test::W(system + "/QUADrvAPIIFFax.DLL").c_str()),
            INVALID_FILE_ATTRIBUTES);
}

TEST_F(PrinterEventsTest, events_answer_by_kind) {
  Load();
  // An error of 0 means the event left the last error alone. The kinds 0 and 99 match no printer
  // event of the spooler interface and are answered like the ones that are refused.
  struct Case {
    int event;
    BOOL result;
    DWORD error;
  } cases[] = {
      {PRINTER_EVENT_ADD_CONNECTION, TRUE, 0},
      {PRINTER_EVENT_DELETE_CONNECTION, TRUE, 0},
      {PRINTER_EVENT_CACHE_REFRESH, TRUE, 0},
      {PRINTER_EVENT_CACHE_DELETE, TRUE, 0},
      {PRINTER_EVENT_DELETE, FALSE, ERROR_INVALID_PARAMETER},
      {PRINTER_EVENT_ATTRIBUTES_CHANGED, FALSE, ERROR_INVALID_PARAMETER},
      {0, FALSE, ERROR_INVALID_PARAMETER},
      {99, FALSE, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // The last error outlives a call, so without this the code of a refused event would still be
    // there for the next row.
    SetLastError(0);
    EXPECT_EQ(Event(c.event), c.result) << c.event;
    EXPECT_EQ(GetLastError(), c.error) << c.event;
  }
  // None of them initialises the printer.
  std::vector<BYTE> bytes;
  EXPECT_FALSE(ReadData(u"InitializeData", &bytes));
}

TEST_F(PrinterEventsTest, fixed_answers) {
  Load();
  // Starts at a value other than the expected 0, so the check below proves that the export wrote
  // it.
  DWORD resource = 77;
  EXPECT_TRUE(core().DevQueryPrint(printer(), nullptr, &resource));
  EXPECT_EQ(resource, 0u);
  DEVQUERYPRINT_INFO info{};
  info.cbSize = sizeof info;
  EXPECT_TRUE(core().DevQueryPrintEx(&info));
  SetLastError(0);
  ULONG size = 0, flags = 0;
  EXPECT_FALSE(core().QueryColorProfile(printer(), nullptr, 0, nullptr, &size, &flags));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(core().SetChildInfo(1234), 0u);

  BYTE data[8] = {};
  // Only level 1 together with data is accepted. The other rows break one condition each, so
  // neither check can hide behind the other.
  struct Case {
    DWORD level;
    LPBYTE data;
    BOOL result;
  } cases[] = {{1, data, TRUE}, {1, nullptr, FALSE}, {2, data, FALSE}, {0, data, FALSE}};
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(core().UpgradePrinter(c.level, c.data), c.result) << c.level;
    EXPECT_EQ(GetLastError(), c.result ? 0u : static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST_F(PrinterEventsTest, initialisation_without_the_user_interface_library_still_stores_settings) {
  // Hidden before Load, so that the core does not find the library from the start.
  Plat_HideModule(u"QUARTENU.DLL", TRUE);
  Load();
  ASSERT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
  std::vector<BYTE> bytes;
  // The last piece, at its short size of 932 bytes, is the same as with the library present.
  ASSERT_TRUE(ReadData(u"Private DevMode08", &bytes));
  EXPECT_EQ(bytes.size(), 932u);
  ASSERT_TRUE(ReadData(u"InitializeData", &bytes));
  EXPECT_EQ(bytes[0], 1);
  // The DEVMODE exports still answer, from what the core can make alone.
  EXPECT_EQ(core().DocumentProperties(nullptr, printer(), name(), nullptr, nullptr, 0), 11640);
}

}  // namespace
