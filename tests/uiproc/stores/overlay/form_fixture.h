// A printer with the shipped model as the library's own, form files on the
// test's drive, and readers of what the form stores hold: the user's
// printer key value by value, and the INI file of Windows NT 4.0.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/overlay_form.h"
#include "common/user_registry.h"
#include "platform/files_control.h"
#include "platform/memory_control.h"
#include "platform/plat_control.h"
#include "platform/store_control.h"
#include "platform/win_base.h"
#include "platform/win_commdlg.h"
#include "platform/win_memory.h"
#include "platform/win_profile.h"
#include "platform/win_registry.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/constraints/constraint_fixture.h"

namespace form_test {

inline constexpr char16_t kMaker[] = u"ZEPHRA LUMERIS";
inline constexpr char16_t kPrinter[] = u"Office MFP";
inline constexpr char16_t kDriver[] = u"Quarten PCL XL";

inline std::u16string In(const char16_t* folder, const char16_t* name) {
  return std::u16string(folder) + u"\\" + name;
}

// The bytes of a form file: its header (version, header size field, ANSI
// and wide names) cut or padded to `size` bytes (0: the version's header
// size plus a short body).
inline std::vector<BYTE> FormBytes(uint16_t version, const char* name = "Letterhead",
                                   const char16_t* wide = u"", size_t size = 0,
                                   const char* magic = FORM_MAGIC) {
  Form_FileHeader h{};
  std::memcpy(h.szMagic, magic, 4);
  h.wVersion = version;
  h.wHeaderSize = version == 1 ? FORM_HEADER_SIZE_V1 : FORM_HEADER_SIZE_V2;
  std::memcpy(h.szName, name, std::min(std::strlen(name), sizeof h.szName));
  for (size_t i = 0; wide[i] && i < FORM_NAME_CHARS; ++i) h.szNameWide[i] = wide[i];
  h.lPaperWidth = 2100;
  h.lPaperLength = 2970;
  h.wColor = 2;
  h.wOrientation = 1;
  h.wResolution = 600;
  std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(&h),
                          reinterpret_cast<const BYTE*>(&h) + h.wHeaderSize);
  if (version == 1)  // what a version 1 file has past its header is the body
    bytes.insert(bytes.end(), 128, 0xAB);
  else
    bytes.insert(bytes.end(), 16, 0xCD);
  if (size) bytes.resize(size, 0);
  return bytes;
}

// Writes a file (creating its folder), as the user or a tool leaves it.
inline void WriteFile(const std::u16string& path, const std::vector<BYTE>& bytes) {
  const size_t slash = path.rfind(u'\\');
  ASSERT_NE(slash, std::u16string::npos);
  for (size_t at = path.find(u'\\', 3); at != std::u16string::npos && at <= slash;
       at = path.find(u'\\', at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << quarten_test::U8(path);
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(file);
}
inline void WriteForm(const std::u16string& path, uint16_t version = 2,
                      const char* name = "Letterhead") {
  WriteFile(path, FormBytes(version, name));
}

// A stored value: type and bytes.
struct Value {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  bool operator==(const Value&) const = default;
};
using Values = std::map<std::u16string, Value>;

inline std::u16string TextOf(const Value& v) {
  std::u16string text(v.bytes.size() / 2, u'\0');
  std::memcpy(text.data(), v.bytes.data(), text.size() * 2);
  while (!text.empty() && text.back() == 0) text.pop_back();
  return text;
}
inline DWORD DwordOf(const Value& v) {
  DWORD n = 0xFFFFFFFF;
  if (v.bytes.size() == 4) std::memcpy(&n, v.bytes.data(), 4);
  return n;
}

class FormTest : public quarten_test::ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    Cfg_SetMakerName(kMaker);
  }
  void TearDown() override {
    Plat_SetValueWriteFault(0, 0);
    Plat_SetGlobalAllocFault(0, 0);
    Plat_ResetFileControls();
    Plat_SetWindowsVersion(0, 0, 0, 0);
    Plat_ClearMessageBoxes();
    Plat_ClearCommonDialogs();
    if (printer_) ClosePrinter(printer_);
    ConstraintTest::TearDown();
  }

  static std::u16string KeyPath() {
    std::u16string path;
    Cfg_BuildPrinterKeyPath(kMaker, kDriver, kPrinter, &path);
    return path;
  }
  // The user's printer key, created when missing.
  static HKEY UserKey() {
    HKEY key = nullptr;
    Cfg_OpenUserRegKey(TRUE, KeyPath().c_str(), &key);
    return key;
  }
  static bool KeyExists() {
    HKEY key = nullptr;
    if (Cfg_OpenUserRegKey(FALSE, KeyPath().c_str(), &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  // Every value of the user's printer key.
  static Values Stored() {
    Values out;
    HKEY key = nullptr;
    if (Cfg_OpenUserRegKey(FALSE, KeyPath().c_str(), &key) != ERROR_SUCCESS) return out;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      DWORD nameSize = 256, type = 0, size = 4096;
      std::vector<BYTE> data(size);
      if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data.data(), &size) !=
          ERROR_SUCCESS)
        break;
      data.resize(size);
      out[name] = {type, data};
    }
    RegCloseKey(key);
    return out;
  }
  static void SetText(const char16_t* name, const std::u16string& text) {
    HKEY key = UserKey();
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    RegCloseKey(key);
  }
  static void SetDword(const char16_t* name, DWORD value) {
    HKEY key = UserKey();
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegCloseKey(key);
  }
  // Registers files as the user-interface core leaves them: the shared
  // ones first.
  static void Register(const std::vector<std::u16string>& paths, DWORD shared = 0) {
    for (size_t i = 0; i < paths.size(); ++i)
      SetText((u"Form" + quarten_test::W(std::to_string(i + 1))).c_str(), paths[i]);
    SetDword(u"FormCount", static_cast<DWORD>(paths.size()));
    SetDword(u"SharedFormCount", shared);
  }

  static void UseNt4() { Plat_SetWindowsVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT); }
  static std::u16string IniFile() {
    WCHAR windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::u16string path = windows;
    if (path.back() != u'\\') path += u'\\';
    return path + u"ZLFORM.INI";
  }
  // The INI file's bytes (empty when missing).
  static std::string IniBytes() {
    HANDLE file = CreateFileW(IniFile().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    return bytes;
  }
  static std::u16string Ini(const char16_t* key, const char16_t* section = kPrinter) {
    WCHAR text[300] = {};
    GetPrivateProfileStringW(section, key, u"<none>", text, 300, IniFile().c_str());
    return text;
  }

  HANDLE printer_ = nullptr;
};

}  // namespace form_test
