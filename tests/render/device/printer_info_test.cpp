// Printer and driver information of the rendering core: the spooler record
// kinds, printer data, code-page conversions and name copies, each leaving
// its destination terminated whatever the input.
#include <cstring>
#include <string>
#include <vector>

#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_devmode.h"
#include "platform/win_spool.h"
#include "render/device/printer_info.h"
#include "tests/render/device/render_fixture.h"

namespace quarten_test {
namespace {

using PrinterInfoTest = RenderTest;

// The bytes are read as UTF-16 up to the first zero unit, so the buffer must hold one at an even
// offset. Filler such as 0xAA after it is ignored, but with no zero unit the read would run past
// the vector.
std::u16string Text(const std::vector<BYTE>& bytes) {
  return reinterpret_cast<const char16_t*>(bytes.data());
}

TEST_F(PrinterInfoTest, text_kinds_answer_the_spooler_names_cut_to_the_destination) {
  const std::u16string longName(40, u'P');
  HANDLE printer = AddPrinter(longName, u"Quarten Test Driver");
  ASSERT_NE(printer, nullptr);
  struct Case {
    DWORD kind;
    // The size passed to the call is in bytes: 32 bytes are 16 units, so 15 letters and the NUL
    // fit, and 10 bytes leave room for "Quar" and its NUL.
    DWORD bytes;
    std::u16string expected;
  } cases[] = {
      {RDR_INFO_PRINTER_NAME, 520, longName},
      {RDR_INFO_PRINTER_NAME, 32, std::u16string(15, u'P')},  // 16 characters with the NUL
      {RDR_INFO_DRIVER_NAME, 520, u"Quarten Test Driver"},
      {RDR_INFO_DRIVER_NAME, 10, u"Quar"},
      {RDR_INFO_DRIVER_NAME, 11, u"Quar"},  // an odd byte is not half a character
  };
  for (const Case& c : cases) {
    // Two filler bytes lie beyond the size passed to the call. The filler shows both a tail that
    // was not cleared and a write past the end.
    std::vector<BYTE> destination(c.bytes + 2, 0xAA);
    EXPECT_EQ(Rdr_GetPrinterInfo(printer, 0, destination.data(), c.bytes, c.kind), 1) << c.kind;
    EXPECT_EQ(Text(destination), c.expected) << c.kind << " " << c.bytes;
    // Starting at the terminator, this demands that the whole rest is zero, not just one unit. For
    // 11 bytes and "Quar" it checks bytes 8, 9 and 10, so the odd last byte must be cleared as
    // well.
    for (DWORD i = c.expected.size() * 2; i < c.bytes; ++i)
      ASSERT_EQ(destination[i], 0) << "byte " << i;
    EXPECT_EQ(destination[c.bytes], 0xAA) << "wrote past the destination";
  }
  std::vector<BYTE> help(520, 0xAA);
  ASSERT_EQ(Rdr_GetPrinterInfo(printer, 0, help.data(), 520, RDR_INFO_HELP_FILE), 1);
  std::u16string helpPath = Text(help);
  // The path itself is not compared, just its bound: 520 bytes are 260 units, so terminated text
  // can have at most 259.
  EXPECT_LT(helpPath.size(), 260u);
}

TEST_F(PrinterInfoTest, default_devmode_copies_at_most_the_destination_and_the_record) {
  std::vector<BYTE> record(sizeof(DEVMODEW) + 100);
  auto* devmode = reinterpret_cast<DEVMODEW*>(record.data());
  lstrcpynW(devmode->dmDeviceName, u"Office", 32);
  devmode->dmSpecVersion = 0x401;
  devmode->dmSize = sizeof(DEVMODEW);
  // The full record is dmSize plus dmDriverExtra bytes. Without this count the 100 private bytes
  // after the structure would not belong to it.
  devmode->dmDriverExtra = 100;
  // The private bytes get values that follow their offset, so a copy that drops or shifts them
  // fails the comparison below.
  for (size_t i = sizeof(DEVMODEW); i < record.size(); ++i) record[i] = static_cast<BYTE>(i);
  HANDLE printer = AddPrinter(u"Office");
  ASSERT_NE(printer, nullptr);
  // Level 8 carries the printer's default DEVMODE, which is the record that the
  // RDR_INFO_DEFAULT_DEVMODE kind is expected to return.
  PRINTER_INFO_8W level8{devmode};
  ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&level8), 0)) << GetLastError();

  std::vector<BYTE> large(600, 0xAA);
  ASSERT_EQ(Rdr_GetPrinterInfo(printer, 0, large.data(), 600, RDR_INFO_DEFAULT_DEVMODE), 1);
  EXPECT_EQ(std::memcmp(large.data(), record.data(), record.size()), 0);
  for (size_t i = record.size(); i < 600; ++i) ASSERT_EQ(large[i], 0) << "byte " << i;

  // The call is told 100 of the 101 bytes, so the last one is a guard. The record is cut as raw
  // bytes, with no terminator put in its place.
  std::vector<BYTE> small(101, 0xAA);
  ASSERT_EQ(Rdr_GetPrinterInfo(printer, 0, small.data(), 100, RDR_INFO_DEFAULT_DEVMODE), 1);
  EXPECT_EQ(std::memcmp(small.data(), record.data(), 100), 0);
  EXPECT_EQ(small[100], 0xAA);

  // A level 8 record with a null pointer takes the default away again. The answer is then 0, and
  // the destination must still be cleared.
  PRINTER_INFO_8W none{nullptr};
  ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&none), 0)) << GetLastError();
  std::vector<BYTE> absent(64, 0xAA);
  EXPECT_EQ(Rdr_GetPrinterInfo(printer, 0, absent.data(), 64, RDR_INFO_DEFAULT_DEVMODE), 0);
  EXPECT_EQ(absent, std::vector<BYTE>(64, 0));
}

TEST_F(PrinterInfoTest, driver_directory_needs_room_for_its_suffix_and_nul) {
  DWORD needed = 0;
  // This first call has no buffer and is made for its size alone: it fails but stores the needed
  // byte count, so its result is not tested.
  GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed);
  ASSERT_GT(needed, 2u);
  // The count is in bytes and includes the NUL. A folder of 20 characters needs 42 bytes, which
  // gives 42 / 2 - 1 = 20.
  const DWORD folderChars = needed / 2 - 1;
  std::vector<BYTE> folder(needed);
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, folder.data(), needed, &needed));
  struct Case {
    DWORD chars;
    int answer;
  } cases[] = {
      {folderChars + 1, 0},  // the folder alone fits
      {folderChars + 2, 0},  // "\3" would fit, its NUL not
      {folderChars + 3, 1},
      {folderChars + 40, 1},
  };
  // The suffix takes two characters and the NUL one. With a 20-character folder, 21 and 22
  // characters are refused and 23 is the first size accepted. A refusal must not leave the bare
  // folder behind, so the buffer has to be zero throughout.
  for (const Case& c : cases) {
    std::vector<BYTE> destination(c.chars * 2, 0xAA);
    EXPECT_EQ(
        Rdr_GetPrinterInfo(nullptr, 0, destination.data(), c.chars * 2, RDR_INFO_DRIVER_DIRECTORY),
        c.answer)
        << c.chars;
    if (c.answer)
      EXPECT_EQ(Text(destination), Text(folder) + u"\\3");
    else
      EXPECT_EQ(destination, std::vector<BYTE>(c.chars * 2, 0)) << "left cleared";
  }
}

TEST_F(PrinterInfoTest,
       unknown_kinds_and_failing_spooler_calls_answer_zero_with_a_cleared_destination) {
  HANDLE printer = AddPrinter(u"Office");
  // The first two rows pair a real printer with unknown kinds, so the kind alone causes the
  // refusal. The others pair known kinds with a handle that AddPrinter did not return, so the
  // spooler call fails.
  struct Case {
    HANDLE printer;
    DWORD kind;
  } cases[] = {{printer, 1},
               {printer, 99},
               {reinterpret_cast<HANDLE>(0x7777), RDR_INFO_PRINTER_NAME},
               {reinterpret_cast<HANDLE>(0x7777), RDR_INFO_DEFAULT_DEVMODE},
               {reinterpret_cast<HANDLE>(0x7777), RDR_INFO_HELP_FILE}};
  for (const Case& c : cases) {
    std::vector<BYTE> destination(64, 0xAA);
    EXPECT_EQ(Rdr_GetPrinterInfo(c.printer, 0, destination.data(), 64, c.kind), 0) << c.kind;
    EXPECT_EQ(destination, std::vector<BYTE>(64, 0)) << c.kind;
  }
}

TEST_F(PrinterInfoTest, printer_data_reports_the_needed_size_in_every_case) {
  HANDLE printer = AddPrinter(u"Office");
  const BYTE value[] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(Rdr_SetPrinterDataValue(printer, 0, u"Sample", REG_BINARY, value, sizeof value), 1);
  BYTE read[16] = {};
  // The count is set to 99 before each read, so a call that leaves it unwritten is noticed.
  DWORD needed = 99;
  EXPECT_EQ(Rdr_GetPrinterDataValue(printer, 0, u"Sample", read, sizeof read, &needed), 1);
  EXPECT_EQ(needed, sizeof value);
  EXPECT_EQ(std::memcmp(read, value, sizeof value), 0);
  needed = 99;
  // Two bytes cannot hold the six stored ones. The read fails but still reports 6, so a caller can
  // allocate that much and retry.
  EXPECT_EQ(Rdr_GetPrinterDataValue(printer, 0, u"Sample", read, 2, &needed), 0);
  EXPECT_EQ(needed, sizeof value);
  needed = 99;
  EXPECT_EQ(Rdr_GetPrinterDataValue(printer, 0, u"Missing", read, sizeof read, &needed), 0);
  EXPECT_EQ(needed, 0u);
  // The limit of 4 is below the six bytes of the value, so the write must be refused and not
  // shortened.
  Plat_SetPrinterDataLimit(4);
  EXPECT_EQ(Rdr_SetPrinterDataValue(printer, 0, u"Big", REG_BINARY, value, sizeof value), 0);
}

TEST_F(PrinterInfoTest, conversions_always_leave_a_terminated_destination) {
  struct Case {
    const char* name;
    std::u16string wide;
    int codePage;
    int size;  // bytes of the 8-bit destination
    std::string ansi;
  } cases[] = {
      {"fits", u"Office", -1, 16, "Office"},
      {"cut", u"Office printer", -1, 8, "Office "},
      {"exact", u"1234567", -1, 8, "1234567"},
      {"one byte", u"abc", -1, 1, ""},
      // Double-byte characters are never halved.
      {"cp932 cut", u"\u65e5\u672c\u8a9e", 932, 4, "\x93\xfa"},
      {"cp932 fits", u"\u65e5\u672c", 932, 5, "\x93\xfa\x96\x7b"},
  };
  for (const Case& c : cases) {
    // One byte beyond the given size keeps 0x55 as a guard.
    std::vector<CHAR> destination(static_cast<size_t>(c.size) + 1, '\x55');
    int n = Rdr_WideToAnsi(c.wide.c_str(), -1, destination.data(), c.size, c.codePage);
    // The result counts bytes without the NUL. For the code page 932 cut, four bytes leave three
    // for text: the first character takes two, the second would need four in all, so the answer is
    // 2.
    EXPECT_EQ(n, static_cast<int>(c.ansi.size())) << c.name;
    EXPECT_EQ(std::string(destination.data()), c.ansi) << c.name;
    // The last byte must be zero even when the text ends well before it, as with the 6 letters of
    // "Office" in 16 bytes.
    EXPECT_EQ(destination[static_cast<size_t>(c.size) - 1], 0) << c.name;
    EXPECT_EQ(destination[static_cast<size_t>(c.size)], '\x55') << c.name;
  }
  // A given length stops the source there.
  CHAR part[8];
  EXPECT_EQ(Rdr_WideToAnsi(u"Office", 3, part, sizeof part, -1), 3);
  EXPECT_STREQ(part, "Off");

  struct Back {
    const char* name;
    std::string ansi;
    int codePage;
    // This size is in bytes although the destination holds UTF-16: 8 bytes are 4 units, so three
    // letters and the NUL, and a ninth byte adds nothing.
    int bytes;  // of the UTF-16 destination
    std::u16string wide;
  } back[] = {
      {"fits", "Office", -1, 32, u"Office"}, {"cut", "Office printer", -1, 8, u"Off"},
      {"odd size", "Office", -1, 9, u"Off"}, {"cp932", "\x93\xfa\x96\x7b", 932, 6, u"\u65e5\u672c"},
      {"too small", "abc", -1, 1, u""},
  };
  for (const Back& b : back) {
    std::vector<BYTE> destination(static_cast<size_t>(b.bytes) + 2, 0x55);
    int n = Rdr_AnsiToWide(b.ansi.c_str(), -1, reinterpret_cast<LPWSTR>(destination.data()),
                           b.bytes, b.codePage);
    EXPECT_EQ(n, static_cast<int>(b.wide.size())) << b.name;
    // A one-byte destination cannot hold even a UTF-16 NUL, so there is no text to read back; the
    // count of 0 and the guard byte are checked instead.
    if (b.bytes >= 2) {
      EXPECT_EQ(Text(destination), b.wide) << b.name;
      // This is the byte offset of the last whole unit. For 9 bytes it is (9 / 2 - 1) * 2 = 6, so
      // bytes 6 and 7 must both be zero.
      size_t lastUnit = static_cast<size_t>(b.bytes / 2 - 1) * 2;
      EXPECT_EQ(destination[lastUnit] | destination[lastUnit + 1], 0) << b.name;
    }
    EXPECT_EQ(destination[static_cast<size_t>(b.bytes)], 0x55) << b.name;
  }
}

TEST_F(PrinterInfoTest, printer_name_copy_stops_at_the_first_comma_and_at_n_minus_one) {
  const std::u16string forty(40, u'N');
  struct Case {
    std::u16string name;
    // Here the size counts characters, with the NUL included: 32 keeps 31 of the forty letters,
    // and 1 leaves room for the NUL alone.
    int n;
    std::u16string expected;
  } cases[] = {
      {u"Office,winspool,Ne00:", 32, u"Office"},
      {forty, 32, std::u16string(31, u'N')},
      {u",first", 32, u""},
      {u"Office", 1, u""},
  };
  for (const Case& c : cases) {
    std::vector<WCHAR> destination(static_cast<size_t>(c.n) + 1, u'#');
    EXPECT_EQ(Rdr_CopyPrinterName(destination.data(), c.name.c_str(), c.n), destination.data());
    EXPECT_EQ(std::u16string(destination.data()), c.expected);
    // The last unit inside the size must be zero even after a short name, and the unit after it
    // must keep its filler.
    EXPECT_EQ(destination[static_cast<size_t>(c.n) - 1], 0);
    EXPECT_EQ(destination[static_cast<size_t>(c.n)], u'#');
  }
  WCHAR unused[4] = {u'x', 0};
  EXPECT_EQ(Rdr_CopyPrinterName(unused, nullptr, 4), nullptr);
}

TEST_F(PrinterInfoTest, wide_string_building) {
  WCHAR text[64];
  Rdr_WStrCpy(text, u"Software\\");
  Rdr_WStrCat(text, u"Vendor");
  EXPECT_EQ(std::u16string(text), u"Software\\Vendor");
  // The count leaves out the NUL: A, B, two backslashes and two digits make 6. None of these calls
  // is given a size, so the caller must provide enough room.
  EXPECT_EQ(Rdr_FormatW(text, u"%s\\%s\\%d", u"A", u"B", 42), 6);
  EXPECT_EQ(std::u16string(text), u"A\\B\\42");
}

}  // namespace
}  // namespace quarten_test
