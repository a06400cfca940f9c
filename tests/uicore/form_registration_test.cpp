// Overlay form registration: the per-user "Form<n>" list (shared forms
// first), the form file's header written after its registry entries, and
// the paths that are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/devmode_records.h"
#include "common/overlay_form.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "tests/support/state_root.h"
#include "uicore/document_events.h"

namespace {

using quarten_test::U8;

// Drives Udc_RegisterFormFile against a scratch registry key and real folders, then reads back
// what it left in both places. SetUp prepares the key, the folders and zeroed settings, and
// Register hands all of them to the call. Each test first puts the user's existing entries in
// place with SetText and SetDword, or leaves the key empty. Text and Dword then turn an absent
// value into "<missing>" or -1, so a test can also assert that nothing was written.
class FormRegistrationTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Forms Test", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    // Parents come first: CreateDirectoryW makes only the last part of a path, so C:\Shared\Forms
    // needs C:\Shared to exist.
    for (const char16_t* folder : {u"C:\\Shared", u"C:\\Shared\\Forms", u"C:\\Private"})
      ASSERT_TRUE(CreateDirectoryW(folder, nullptr));
    std::memset(&oemdev_, 0, sizeof oemdev_);
    // These four settings differ in value, so a swapped field shows up when the first-form test
    // reads them back from header bytes 80 to 93.
    oemdev_.sizOutPaper = {2100, 2970};
    oemdev_.nColorMode = 1;
    oemdev_.nOrientation = 2;
    oemdev_.nResoH = 600;
    block_ = std::make_unique<DMode_DeviceOptionBlock>();
    std::memset(block_.get(), 0, sizeof *block_);
    // The shared folder is given without its drive. The copy below brings no terminator and relies
    // on the memset for it.
    const std::u16string shared = u"\\Shared\\Forms";
    std::memcpy(block_->szSharedFolder, shared.data(), shared.size() * sizeof(char16_t));
  }
  void TearDown() override {
    RegCloseKey(key_);
    StateRootTest::TearDown();
  }

  void SetText(const std::u16string& name, const std::u16string& text) {
    ASSERT_EQ(
        RegSetValueExW(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                       static_cast<DWORD>(text.size() * sizeof(char16_t))),
        ERROR_SUCCESS);
  }
  void SetDword(const char16_t* name, DWORD value) {
    ASSERT_EQ(RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
              ERROR_SUCCESS);
  }
  std::string Text(const std::u16string& name) {
    char16_t buffer[300] = {};
    // One character is held back, so the zeroed buffer still ends in a null when the stored text
    // has none, as with the values SetText writes. A text of more than 299 characters fails the
    // query and reads as "<missing>" too.
    DWORD size = sizeof buffer - sizeof(char16_t), type = 0;
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                         &size) != ERROR_SUCCESS)
      return "<missing>";
    return U8(buffer);
  }
  // The result is signed so that -1 can mean "no such value", apart from a stored 0.
  long Dword(const char16_t* name) {
    DWORD value = 0, size = 4;
    if (RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
        ERROR_SUCCESS)
      return -1;
    return static_cast<long>(value);
  }
  // Returns the raw result, which the tests expect to be 1 for a registered form and 0 for a
  // refused path. The fixed name is the one looked for in the file header.
  int Register(const char16_t* path, bool shared = false) {
    return Udc_RegisterFormFile(key_, path, u"Letterhead", &oemdev_, block_.get(), shared);
  }
  static bool Exists(const char16_t* path) {
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
  }

  HKEY key_ = nullptr;
  OEMDEV oemdev_;
  std::unique_ptr<DMode_DeviceOptionBlock> block_;
};

// With two shared forms the new one takes number 2 + 1 = 3. The private c, d and e move from 3, 4
// and 5 to 4, 5 and 6, and both counts grow by one.
TEST_F(FormRegistrationTest, a_shared_form_goes_after_the_shared_ones) {
  const char16_t* registered[] = {u"C:\\Shared\\Forms\\a.zfo", u"C:\\Shared\\Forms\\b.zfo",
                                  u"C:\\Private\\c.zfo", u"C:\\Private\\d.zfo",
                                  u"C:\\Private\\e.zfo"};
  // Builds the number from a single character, so this works for Form1 to Form9 only.
  for (int i = 0; i < 5; ++i) SetText(u"Form" + std::u16string(1, u'1' + i), registered[i]);
  SetDword(u"SharedFormCount", 2);
  SetDword(u"FormCount", 5);
  EXPECT_EQ(Register(u"C:\\Shared\\Forms\\new.zfo", true), 1);
  EXPECT_EQ(Dword(u"FormLastAccessed"), 3);
  EXPECT_EQ(Dword(u"SharedFormCount"), 3);
  EXPECT_EQ(Dword(u"FormCount"), 6);
  EXPECT_EQ(Text(u"Form1"), "C:\\Shared\\Forms\\a.zfo");
  EXPECT_EQ(Text(u"Form2"), "C:\\Shared\\Forms\\b.zfo");
  EXPECT_EQ(Text(u"Form3"), "C:\\Shared\\Forms\\new.zfo");
  EXPECT_EQ(Text(u"Form4"), "C:\\Private\\c.zfo");
  EXPECT_EQ(Text(u"Form5"), "C:\\Private\\d.zfo");
  EXPECT_EQ(Text(u"Form6"), "C:\\Private\\e.zfo");
  // No step of the test created this file, so its presence shows that the registration wrote it.
  EXPECT_TRUE(Exists(u"C:\\Shared\\Forms\\new.zfo"));
}

// The path is matched without regard to case: TWO.ZFO finds Form2, which becomes the last accessed
// one, while the count stays 2 and no Form3 appears.
TEST_F(FormRegistrationTest, a_registered_path_keeps_its_number) {
  SetText(u"Form1", u"C:\\Private\\one.zfo");
  SetText(u"Form2", u"C:\\Private\\two.zfo");
  SetDword(u"FormCount", 2);
  EXPECT_EQ(Register(u"C:\\Private\\TWO.ZFO"), 1);
  EXPECT_EQ(Dword(u"FormLastAccessed"), 2);
  EXPECT_EQ(Dword(u"FormCount"), 2);
  EXPECT_EQ(Text(u"Form3"), "<missing>");
}

// A user who never registered a form has no FormCount: the form becomes
// number 1, and its file is written only once the entries are there.
TEST_F(FormRegistrationTest, the_first_form_of_a_user_is_registered) {
  EXPECT_EQ(Register(u"C:\\Private\\first.zfo"), 1);
  EXPECT_EQ(Dword(u"FormCount"), 1);
  EXPECT_EQ(Dword(u"FormLastAccessed"), 1);
  EXPECT_EQ(Dword(u"SharedFormCount"), -1) << "written only with the shared flag";
  EXPECT_EQ(Text(u"Form1"), "C:\\Private\\first.zfo");

  HANDLE file = CreateFileW(u"C:\\Private\\first.zfo", GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Larger than the header, so a read of exactly 224 bytes proves that the file ends there.
  BYTE header[300] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(file, header, sizeof header, &read, nullptr));
  CloseHandle(file);
  ASSERT_EQ(read, 224u);
  // Numbers in the header are little-endian; this puts the low byte first whatever the host's own
  // order.
  auto u16 = [&](size_t at) { return header[at] | header[at + 1] << 8; };
  auto i32 = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, header + at, 4);
    return v;
  };
  EXPECT_EQ(std::memcmp(header, "ZFO1", 4), 0);
  EXPECT_EQ(u16(4), 2);
  // The header states its own length, equal to the bytes just read.
  EXPECT_EQ(u16(6), 224);
  EXPECT_STREQ(reinterpret_cast<const char*>(header + 16), "Letterhead");
  EXPECT_EQ(i32(80), 2100);
  EXPECT_EQ(i32(84), 2970);
  EXPECT_EQ(u16(88), 1);
  EXPECT_EQ(u16(90), 2);
  EXPECT_EQ(u16(92), 600);
  EXPECT_EQ(u16(96), 0) << "the wide name only when the ANSI one cannot hold it";
}

// A name the ANSI code page cannot show goes into the wide field.
TEST_F(FormRegistrationTest, a_name_outside_the_code_page_is_kept_wide) {
  // Left unset on purpose of the checks: the zeros expected below must have been written by
  // Udc_BuildFormHeader.
  BYTE header[224];
  Udc_BuildFormHeader(u"Form \u4E00", &oemdev_, header);
  EXPECT_EQ(header[16], 0);
  EXPECT_EQ(header[96], 'F');
  // "Form " is five characters, ten bytes, so U+4E00 starts at 96 + 10, low byte 00 before high
  // byte 4E.
  EXPECT_EQ(header[96 + 10], 0x00);
  EXPECT_EQ(header[96 + 11], 0x4E);
  EXPECT_EQ(header[222], 0);
}

TEST_F(FormRegistrationTest, paths_outside_the_allowed_forms_are_refused) {
  WCHAR windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  // The folder must exist, or the path in it could be refused merely for a missing folder, as
  // C:\Nowhere is. The result is not checked because the folder may be there already.
  CreateDirectoryW(windows, nullptr);
  const std::u16string inWindows = std::u16string(windows) + u"\\evil.zfo";
  const std::u16string refused[] = {
      u"C:\\Private\\form.txt",        u"C:\\Private\\..\\form.zfo", u"form.zfo",
      u"C:\\Nowhere\\form.zfo",        u"C:\\Private\\a.zfo:x.zfo",  inWindows,
      u"\\\\?\\C:\\Private\\form.zfo",
  };
  for (const std::u16string& path : refused) {
    EXPECT_EQ(Register(path.c_str()), 0) << U8(path);
    EXPECT_FALSE(Exists(path.c_str())) << U8(path);
  }
  // Checked after the loop, so one refused path that touched either value would fail here.
  EXPECT_EQ(Dword(u"FormCount"), -1);
  EXPECT_EQ(Dword(u"FormLastAccessed"), -1);
}

}  // namespace
