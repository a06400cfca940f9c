// Printers: opening and rights, information levels with the size probe,
// default DEVMODEs, printer data and its value limit.
#include <cstring>

#include "platform/plat_control.h"
#include "tests/platform/spooler/spooler_fixture.h"

using quarten_test::U8;
using quarten_test::W;
using namespace spool_test;

namespace {

class Printers : public SpoolerTest {};

// Reads one level with the two-call pattern, checking the probe answers.
std::vector<BYTE> ReadLevel(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  SetLastError(0);
  // With no buffer the call must fail and still store the required byte count in needed. These
  // checks use EXPECT because GoogleTest's ASSERT macros can't be used in a function that returns
  // a value.
  EXPECT_FALSE(GetPrinterW(printer, level, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_GT(needed, 0u);
  std::vector<BYTE> buffer(needed);
  DWORD again = 0;
  // A buffer one byte short must fail exactly as a missing one does and report the same size, so
  // an off-by-one in the size check shows up here.
  EXPECT_FALSE(GetPrinterW(printer, level, buffer.data(), needed - 1, &again));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(again, needed);
  EXPECT_TRUE(GetPrinterW(printer, level, buffer.data(), needed, &again)) << GetLastError();
  // The record at the start of this buffer holds pointers into the same buffer. Returning the
  // vector keeps its heap block, so they stay valid, but a caller must keep the vector alive for
  // as long as it reads them.
  return buffer;
}

// Tests only where the pointed-to data starts, not where it ends. The range is half-open, so a
// pointer just past the last byte counts as outside, and so does a null pointer.
bool Inside(const std::vector<BYTE>& buffer, const void* pointer) {
  auto* at = static_cast<const BYTE*>(pointer);
  return at >= buffer.data() && at < buffer.data() + buffer.size();
}

// Levels 8 and 9 both take a record of a single DEVMODE pointer, so one struct serves for both. A
// null devmode still sends a record, but with a null pointer in it, which at level 9 removes the
// user's own default. A failed ASSERT leaves only this helper, and the calling test runs on.
void SetDevMode(HANDLE printer, DWORD level, std::vector<BYTE>* devmode) {
  PRINTER_INFO_8W info{devmode ? reinterpret_cast<LPDEVMODEW>(devmode->data()) : nullptr};
  ASSERT_TRUE(SetPrinterW(printer, level, reinterpret_cast<LPBYTE>(&info), 0)) << GetLastError();
}

// The DEVMODE a level answers, as bytes (empty when pDevMode is NULL).
std::vector<BYTE> DevModeAt(HANDLE printer, DWORD level) {
  std::vector<BYTE> buffer = ReadLevel(printer, level);
  LPDEVMODEW dm = nullptr;
  // A level other than 2, 8 and 9 leaves dm null and so gives an empty result, the same as a level
  // that has no DEVMODE set.
  if (level == 2) dm = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pDevMode;
  if (level == 8 || level == 9) dm = reinterpret_cast<PRINTER_INFO_8W*>(buffer.data())->pDevMode;
  if (!dm) return {};
  EXPECT_TRUE(Inside(buffer, dm));
  auto* bytes = reinterpret_cast<const BYTE*>(dm);
  // The length comes from the record itself, public part plus private part. For MakeDevMode with
  // 64 extra bytes that is 220 + 64 = 284, so comparing the result with the original vector covers
  // the private bytes too.
  return std::vector<BYTE>(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
}

TEST_F(Printers, open_answers_by_name_and_rights) {
  // Administer rights are now refused for this printer. PRINTER_ALL_ACCESS contains that bit, so
  // both cases asking for it must fail, while PRINTER_ACCESS_USE and an open without defaults
  // still work.
  Plat_SetPrinterAccessDenied(kPrinter, PRINTER_ACCESS_ADMINISTER);
  struct Case {
    const char16_t* name;
    DWORD access;  // 0: no defaults given
    DWORD error;   // 0: opens
  } cases[] = {
      {kPrinter, 0, 0},
      {u"office mfp", PRINTER_ACCESS_USE, 0},  // names ignore case
      {kPrinter, PRINTER_ACCESS_ADMINISTER, ERROR_ACCESS_DENIED},
      {kPrinter, PRINTER_ALL_ACCESS, ERROR_ACCESS_DENIED},
      {u"Nobody", 0, ERROR_INVALID_PRINTER_NAME},
      {u",XcvPort NoSuchPort", 0, ERROR_INVALID_PRINTER_NAME},
      {u",XcvSomething IP_127.1.2.3", 0, ERROR_INVALID_PRINTER_NAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.name) + " access " + std::to_string(c.access));
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, c.access};
    // Starts as a non-null dummy, so the nullptr check below proves that a failed open clears the
    // handle instead of leaving it untouched.
    HANDLE handle = reinterpret_cast<HANDLE>(1);
    SetLastError(0);
    BOOL ok = OpenPrinterW(c.name, &handle, c.access ? &defaults : nullptr);
    if (c.error == 0) {
      ASSERT_TRUE(ok) << GetLastError();
      EXPECT_TRUE(ClosePrinter(handle));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(handle, nullptr);
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  // Lifts the refusal, so the full-access request that failed in the table must now succeed.
  Plat_SetPrinterAccessDenied(kPrinter, 0);
  HANDLE admin = Open(PRINTER_ALL_ACCESS);
  EXPECT_NE(admin, nullptr);
}

TEST_F(Printers, every_level_answers_the_size_probe_and_points_into_the_buffer) {
  HANDLE printer = Open();
  // A DEVMODE with private bytes is stored first, so that levels 2 and 8 have one to return and
  // its driver part can be checked.
  std::vector<BYTE> devmode = MakeDevMode(u"Office MFP", 64, 0x5A);
  SetDevMode(printer, 8, &devmode);

  std::vector<BYTE> b1 = ReadLevel(printer, 1);
  auto* p1 = reinterpret_cast<PRINTER_INFO_1W*>(b1.data());
  // This has to be an ASSERT, since the next lines read the string through the pointer and must
  // not run on a bad one.
  ASSERT_TRUE(Inside(b1, p1->pName));
  EXPECT_EQ(U8(p1->pName), "Office MFP");
  // The description joins printer name and driver name with commas. The trailing comma shows that
  // the last part is empty.
  EXPECT_EQ(U8(p1->pDescription), "Office MFP,Quarten PCL XL,");

  std::vector<BYTE> b2 = ReadLevel(printer, 2);
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(b2.data());
  ASSERT_TRUE(Inside(b2, p2->pPrinterName) && Inside(b2, p2->pPortName) &&
              Inside(b2, p2->pDriverName));
  EXPECT_EQ(U8(p2->pPrinterName), "Office MFP");
  EXPECT_EQ(U8(p2->pPortName), "IP_127.1.2.3");
  EXPECT_EQ(U8(p2->pDriverName), "Quarten PCL XL");
  EXPECT_EQ(p2->pServerName, nullptr);
  EXPECT_TRUE(p2->Attributes & PRINTER_ATTRIBUTE_LOCAL);
  ASSERT_NE(p2->pDevMode, nullptr);
  // The strings ahead of it can have any length, so the DEVMODE can't simply follow them. It must
  // be moved up to an address divisible by 8, because callers read its fields through a struct
  // pointer.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p2->pDevMode) % 8, 0u);
  EXPECT_EQ(p2->pDevMode->dmDriverExtra, 64);

  std::vector<BYTE> b4 = ReadLevel(printer, 4);
  EXPECT_EQ(U8(reinterpret_cast<PRINTER_INFO_4W*>(b4.data())->pPrinterName), "Office MFP");
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_4W*>(b4.data())->pServerName, nullptr);

  std::vector<BYTE> b5 = ReadLevel(printer, 5);
  EXPECT_EQ(U8(reinterpret_cast<PRINTER_INFO_5W*>(b5.data())->pPortName), "IP_127.1.2.3");

  // Compares the whole record, including the 64 private bytes, with what was set.
  EXPECT_EQ(DevModeAt(printer, 8), devmode);
  EXPECT_TRUE(DevModeAt(printer, 9).empty());  // no user default yet

  // An unsupported level must give its own error rather than the size probe's, or a caller would
  // allocate a buffer and try again.
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(printer, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
}

TEST_F(Printers, user_default_devmode_is_kept_per_user_and_global_one_for_all) {
  HANDLE printer = Open();
  // The three records differ in device name and fill byte, and bob's also in length, so returning
  // the wrong one can't pass as equal.
  std::vector<BYTE> global = MakeDevMode(u"global", 16, 0x11);
  std::vector<BYTE> alice = MakeDevMode(u"alice", 16, 0xA1);
  std::vector<BYTE> bob = MakeDevMode(u"bob", 8, 0xB0);
  SetDevMode(printer, 8, &global);

  // The handle was opened before any impersonation. Level 9 must therefore go by the user at the
  // time of each call, not by the one who opened the printer.
  ASSERT_TRUE(Plat_ImpersonateUser(u"S-1-5-21-100-200-300-1001"));
  SetDevMode(printer, 9, &alice);
  Plat_RevertToSelf();
  ASSERT_TRUE(Plat_ImpersonateUser(u"S-1-5-21-100-200-300-1002"));
  SetDevMode(printer, 9, &bob);
  EXPECT_EQ(DevModeAt(printer, 9), bob);
  // Level 2 keeps answering the global default even while the calling user has one of their own.
  EXPECT_EQ(DevModeAt(printer, 2), global);
  SetDevMode(printer, 9, nullptr);  // removes bob's own
  EXPECT_TRUE(DevModeAt(printer, 9).empty());
  Plat_RevertToSelf();

  // Back as the first user: neither the second user's write nor the removal may have touched this
  // record.
  ASSERT_TRUE(Plat_ImpersonateUser(u"S-1-5-21-100-200-300-1001"));
  EXPECT_EQ(DevModeAt(printer, 9), alice);
  EXPECT_EQ(DevModeAt(printer, 8), global);
  Plat_RevertToSelf();
}

TEST_F(Printers, set_printer_refuses_what_the_handle_may_not_do_or_a_broken_devmode) {
  HANDLE user = Open(PRINTER_ACCESS_USE);
  HANDLE admin = Open(PRINTER_ALL_ACCESS);
  std::vector<BYTE> good = MakeDevMode(u"x", 0, 0);
  std::vector<BYTE> shortRecord = good;
  // MakeDevMode sets dmSize to 220, so 40 cuts off public fields that a reader of the record
  // relies on.
  reinterpret_cast<DEVMODEW*>(shortRecord.data())->dmSize = 40;
  std::vector<BYTE> longRecord = good;
  // Claims 4000 bytes while the vector holds only 220. The size must be refused before anything is
  // copied, since a copy of that length would run past the end of the buffer.
  reinterpret_cast<DEVMODEW*>(longRecord.data())->dmSize = 4000;

  struct Case {
    const char* what;
    HANDLE handle;
    DWORD level;
    std::vector<BYTE>* devmode;
    DWORD error;  // 0: accepted
  } cases[] = {
      {"user sets own default", user, 9, &good, 0},
      {"user sets global default", user, 8, &good, ERROR_ACCESS_DENIED},
      {"admin sets global default", admin, 8, &good, 0},
      {"dmSize below the public fields", admin, 8, &shortRecord, ERROR_INVALID_PARAMETER},
      {"dmSize beyond any DEVMODE", admin, 9, &longRecord, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The vectors outlive the loop and the table stores only their addresses, so each call passes
    // the original bytes.
    PRINTER_INFO_8W info{reinterpret_cast<LPDEVMODEW>(c.devmode->data())};
    SetLastError(0);
    BOOL ok = SetPrinterW(c.handle, c.level, reinterpret_cast<LPBYTE>(&info), 0);
    EXPECT_EQ(ok, c.error == 0 ? TRUE : FALSE);
    // The error code is compared only after a refusal, because a successful call need not set it.
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  // Level 7 publishing is accepted; level 0 commands drive the status.
  PRINTER_INFO_7W publish{nullptr, DSPRINT_UPDATE};
  EXPECT_TRUE(SetPrinterW(admin, 7, reinterpret_cast<LPBYTE>(&publish), 0));
  // At level 0 the last argument carries the command, and pausing needs no record at all.
  EXPECT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_PAUSE));
  std::vector<BYTE> b6 = ReadLevel(admin, 6);
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_6*>(b6.data())->dwStatus,
            static_cast<DWORD>(PRINTER_STATUS_PAUSED));
  // For PRINTER_CONTROL_SET_STATUS the record pointer leads to a plain DWORD with the new status.
  // The equality check below also shows that this value replaces the earlier paused bit instead of
  // being added to it.
  DWORD offline = PRINTER_STATUS_OFFLINE;
  EXPECT_TRUE(
      SetPrinterW(admin, 0, reinterpret_cast<LPBYTE>(&offline), PRINTER_CONTROL_SET_STATUS));
  std::vector<BYTE> b2 = ReadLevel(admin, 2);
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(b2.data())->Status,
            static_cast<DWORD>(PRINTER_STATUS_OFFLINE));
}

TEST_F(Printers, printer_data_keeps_type_and_bytes_with_the_size_protocol) {
  HANDLE printer = Open();
  DWORD number = 0x12345678;
  // Holds a character outside ASCII. The stored size counts the terminator as well: 6 UTF-16 units
  // plus 1, times 2, is 14 bytes.
  std::u16string text = u"Ω text";
  std::vector<BYTE> blob(452);
  // The cast keeps the low 8 bits, so index 37 gives 259 - 256 = 3. As 7 is odd, the pattern
  // repeats only after 256 bytes, which makes shifted or truncated data visible.
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<BYTE>(i * 7);
  struct Case {
    const char16_t* name;
    DWORD type;
    const BYTE* data;
    DWORD size;
  } cases[] = {
      {u"ExcelJobCtrl", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4},
      {u"SNMPReadCommunityName", REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
       static_cast<DWORD>((text.size() + 1) * 2)},
      {u"DD-FixSetting", REG_BINARY, blob.data(), static_cast<DWORD>(blob.size())},
      {u"Empty", REG_BINARY, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.name));
    ASSERT_EQ(SetPrinterDataW(printer, c.name, c.type, c.data, c.size),
              static_cast<DWORD>(ERROR_SUCCESS));
    // The odd start value shows whether the call really writes needed, above all for the empty
    // value, where the right answer is 0.
    DWORD type = 0, needed = 0xFFFF;
    // An empty value fits a buffer of zero bytes, so there is no too-small case to try, and c.size
    // - 1 would wrap around.
    if (c.size) {
      EXPECT_EQ(GetPrinterDataW(printer, c.name, &type, nullptr, 0, &needed),
                static_cast<DWORD>(ERROR_MORE_DATA));
      EXPECT_EQ(needed, c.size);
      EXPECT_EQ(type, c.type);
      std::vector<BYTE> part(c.size - 1);
      EXPECT_EQ(GetPrinterDataW(printer, c.name, &type, part.data(), c.size - 1, &needed),
                static_cast<DWORD>(ERROR_MORE_DATA));
    }
    // The 8 spare bytes serve as a guard behind the value, and they give the empty value a real
    // buffer too.
    std::vector<BYTE> back(c.size + 8, 0xEE);
    EXPECT_EQ(GetPrinterDataW(printer, c.name, &type, back.data(), static_cast<DWORD>(back.size()),
                              &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(needed, c.size);
    EXPECT_EQ(type, c.type);
    // The empty case has a null data pointer, so memcmp is skipped for it.
    EXPECT_TRUE(c.size == 0 || std::memcmp(back.data(), c.data, c.size) == 0);
    EXPECT_EQ(back[c.size], 0xEE);  // nothing written past the value
  }
  // Names ignore case; a deleted value is missing again.
  DWORD type = 0, needed = 0, value = 0;
  // Written as ExcelJobCtrl above and read back here in lower case.
  EXPECT_EQ(GetPrinterDataW(printer, u"exceljobctrl", &type, reinterpret_cast<LPBYTE>(&value), 4,
                            &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(value, number);
  EXPECT_EQ(DeletePrinterDataW(printer, u"ExcelJobCtrl"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetPrinterDataW(printer, u"ExcelJobCtrl", &type, reinterpret_cast<LPBYTE>(&value), 4,
                            &needed),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Deleting the same name twice reports it as missing and does not succeed silently.
  EXPECT_EQ(DeletePrinterDataW(printer, u"ExcelJobCtrl"), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The Ex forms share the store: the plain ones live in "PrinterDriverData".
  EXPECT_EQ(GetPrinterDataExW(printer, u"PrinterDriverData", u"DD-FixSetting", &type, nullptr, 0,
                              &needed),
            static_cast<DWORD>(ERROR_MORE_DATA));
  // The same value name under another key is not found, so the key is part of the lookup.
  EXPECT_EQ(GetPrinterDataExW(printer, u"OtherKey", u"DD-FixSetting", &type, nullptr, 0, &needed),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Printers, writing_printer_data_needs_administer_rights) {
  HANDLE user = Open(PRINTER_ACCESS_USE);
  HANDLE admin = Open(PRINTER_ALL_ACCESS);
  DWORD value = 1;
  EXPECT_EQ(SetPrinterDataW(user, u"ClipTest", REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_EQ(SetPrinterDataW(admin, u"ClipTest", REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
            static_cast<DWORD>(ERROR_SUCCESS));
  // The refused delete must leave the value in place. The read that follows proves this, and also
  // that a handle with only use rights may still read.
  EXPECT_EQ(DeletePrinterDataW(user, u"ClipTest"), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  DWORD type = 0, needed = 0, back = 0;
  EXPECT_EQ(GetPrinterDataW(user, u"ClipTest", &type, reinterpret_cast<LPBYTE>(&back), 4, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(back, 1u);
}

TEST_F(Printers, value_limit_refuses_larger_values_and_keeps_nothing) {
  HANDLE printer = Open();
  // As long as the largest case, since each write reads c.size bytes from here.
  std::vector<BYTE> data(8100, 0x42);
  // The limit itself is still allowed: 1024 bytes are stored and 1025 are refused.
  Plat_SetPrinterDataLimit(1024);
  struct Case {
    const char16_t* name;
    DWORD size;
    DWORD result;
  } cases[] = {
      {u"Private DevMode01", 1024, ERROR_SUCCESS},
      {u"Private DevMode08", 932, ERROR_SUCCESS},
      {u"Private DevMode", 8100, ERROR_INVALID_PARAMETER},
      {u"Just Over", 1025, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.name));
    EXPECT_EQ(SetPrinterDataW(printer, c.name, REG_BINARY, data.data(), c.size), c.result);
    DWORD type = 0, needed = 0;
    // A read without a buffer serves as an existence test. ERROR_MORE_DATA means that a value is
    // stored, ERROR_FILE_NOT_FOUND that the refused write left nothing behind.
    DWORD read = GetPrinterDataW(printer, c.name, &type, nullptr, 0, &needed);
    EXPECT_EQ(read, static_cast<DWORD>(c.result == ERROR_SUCCESS ? ERROR_MORE_DATA
                                                                 : ERROR_FILE_NOT_FOUND));
  }
  // Zero lifts the limit, so the name and size refused in the table are now accepted.
  Plat_SetPrinterDataLimit(0);
  EXPECT_EQ(SetPrinterDataW(printer, u"Private DevMode", REG_BINARY, data.data(), 8100),
            static_cast<DWORD>(ERROR_SUCCESS));
}

TEST_F(Printers, printer_data_survives_into_another_process) {
  HANDLE printer = Open();
  DWORD count = 7;
  ASSERT_EQ(SetPrinterDataW(printer, u"WMInfoCnt", REG_DWORD, reinterpret_cast<BYTE*>(&count), 4),
            static_cast<DWORD>(ERROR_SUCCESS));
  std::string output;
  // quartenadm runs as a process of its own, so it can print the value only if the write has left
  // this process's memory.
  ASSERT_EQ(RunAdmin("get-data " + Quote("Office MFP") + " WMInfoCnt", &output), 0) << output;
  EXPECT_NE(output.find("REG_DWORD 7"), std::string::npos) << output;

  // Now the other way round: the tool writes and the handle opened earlier must see it. The data
  // starts with a zero byte, which would be lost if it were handled as a C string.
  ASSERT_EQ(RunAdmin("set-data " + Quote("Office MFP") + " InitDataBackup --hex 00ff10", &output),
            0)
      << output;
  BYTE back[8] = {};
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(printer, u"InitDataBackup", &type, back, sizeof back, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(needed, 3u);
  EXPECT_EQ(back[0], 0x00);
  EXPECT_EQ(back[1], 0xFF);
  EXPECT_EQ(back[2], 0x10);
}

TEST_F(Printers, deleted_printer_is_gone_for_open_handles_and_new_opens) {
  // Opened before the deletion, to see what a handle left open by someone else gets afterwards.
  HANDLE other = Open(PRINTER_ACCESS_USE);
  HANDLE admin = Open(PRINTER_ALL_ACCESS);
  DWORD value = 3;
  ASSERT_EQ(SetPrinterDataW(admin, u"X", REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(DeletePrinter(other));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(DeletePrinter(admin));
  DWORD needed = 0;
  // The old handle still exists, but its printer is gone, so the error speaks of the printer name
  // and not of a bad handle.
  EXPECT_FALSE(GetPrinterW(other, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  HANDLE again = nullptr;
  EXPECT_FALSE(OpenPrinterW(kPrinter, &again, nullptr));
  // A printer of the same name starts without the old data.
  std::u16string name = kPrinter, port = kPort, driver = u"D";
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = port.data();
  info.pDriverName = driver.data();
  HANDLE fresh = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(fresh, nullptr);
  DWORD type = 0;
  EXPECT_EQ(GetPrinterDataW(fresh, u"X", &type, nullptr, 0, &needed),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The same record a second time must be refused, since the name is now taken again.
  EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_ALREADY_EXISTS));
  // This handle did not come from Open, so TearDown doesn't know it and it has to be closed here.
  ClosePrinter(fresh);
}

}  // namespace
