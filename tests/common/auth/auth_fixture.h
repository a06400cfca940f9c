// Stored-secret and per-user store tests: a fresh state root with a known
// process user, one printer on the driver, the shipped model's key tables,
// and the library cipher set from a small model file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "common/user_registry.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "tests/common/kpd_fixture.h"
#include "tests/common/user_store/user_store_fixture.h"
#include "tests/support/test_printer.h"

namespace auth_test {

using quarten_test::Bytes;
using quarten_test::W;

inline constexpr char16_t kProcessUser[] = u"S-1-5-21-1111-2222-3333-1001";
inline constexpr char16_t kClientUser[] = u"S-1-5-21-4444-5555-6666-1107";
inline constexpr char16_t kPrinter[] = u"Office MFP";
inline constexpr char16_t kDriver[] = u"Quarten PCL XL";
// The printer's per-user key under the hive root.
inline constexpr char16_t kPrinterKey[] = u"Software\\ZEPHRA LUMERIS\\Quarten PCL XL\\Office MFP";

class AuthTest : public quarten_test::KpdTest {
 protected:
  void SetUp() override {
    KpdTest::SetUp();
    ASSERT_TRUE(Plat_SetProcessUser(kProcessUser));
    Cfg_SetMakerName(u"ZEPHRA LUMERIS");
    quarten_test::KpdPtr model(Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str()));
    ASSERT_TRUE(model);
    ASSERT_EQ(Crypt_LoadKeyTables(model.get()), 1);
    printer_ = AddTestPrinter(kPrinter);
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    for (HANDLE printer : printers_) ClosePrinter(printer);
    Plat_RevertToSelf();
    Plat_SetProcessUser(nullptr);
    Crypt_ResetEncryptionConfig();
    Crypt_ResetKeyTables();
    Cfg_SetMakerName(u"ZEPHRA LUMERIS");
    KpdTest::TearDown();
  }

  HANDLE AddTestPrinter(const std::u16string& name) {
    const quarten_test::TestPrinter setup{.name = name,
                                          .driver = kDriver,
                                          .deviceId = nullptr,
                                          .portType = PORT_TYPE_WRITE | PORT_TYPE_NET_ATTACHED};
    if (!portAdded_) {
      portAdded_ = quarten_test::AddTestPort(setup);
      if (!portAdded_) return nullptr;
    }
    HANDLE printer = quarten_test::AddTestPrinterOnly(setup);
    if (printer) printers_.push_back(printer);
    return printer;
  }

  // Sets the library cipher from a model file whose UI_Encryption section
  // holds these rows.
  void UseCipher(const std::vector<std::pair<std::string, std::string>>& rows) {
    kpdw::SectionFile file;
    auto& section = file.AddRows(CRYPT_CONFIG_SECTION);
    for (const auto& [name, value] : rows) section.AddRow(name, value);
    quarten_test::KpdPtr model = Open(file.Build());
    ASSERT_TRUE(model);
    Crypt_LoadEncryptionConfig(model.get());
  }
  void UseCipher(const char* mode, int keyId, int modelId = 0) {
    UseCipher({{"Encryption", mode},
               {"EncKeyID", std::to_string(keyId)},
               {"ModelID", std::to_string(modelId)}});
  }

  HANDLE printer() const { return printer_; }

 private:
  HANDLE printer_ = nullptr;
  bool portAdded_ = false;
  std::vector<HANDLE> printers_;
};

// Registry access from outside the code under test.
using user_store_test::ReadValue;
using user_store_test::WriteValue;

inline bool ValueExists(HKEY root, const std::u16string& path, const char16_t* name) {
  std::vector<BYTE> bytes;
  return ReadValue(root, path, name, &bytes);
}

// Every value's bytes under path and its subkeys, for looking for secrets
// in the clear.
inline void CollectValues(HKEY root, const std::u16string& path, std::vector<Bytes>* values) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD nameChars = 256;
    DWORD size = 0;
    if (RegEnumValueW(key, i, name, &nameChars, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
      break;
    Bytes bytes(size);
    nameChars = 256;
    if (RegEnumValueW(key, i, name, &nameChars, nullptr, nullptr, bytes.data(), &size) ==
        ERROR_SUCCESS)
      values->push_back(bytes);
  }
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD nameChars = 256;
    if (RegEnumKeyExW(key, i, name, &nameChars, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    CollectValues(root, path + u"\\" + name, values);
  }
  RegCloseKey(key);
}

// Whether text appears in any of the values, as 8-bit or as UTF-16 text.
inline bool AppearsIn(const std::vector<Bytes>& values, const std::string& text) {
  Bytes narrow(text.begin(), text.end());
  Bytes wide;
  for (char c : text) {
    wide.push_back(static_cast<uint8_t>(c));
    wide.push_back(0);
  }
  for (const Bytes& value : values)
    for (const Bytes* needle : {&narrow, &wide})
      if (std::search(value.begin(), value.end(), needle->begin(), needle->end()) != value.end())
        return true;
  return false;
}

}  // namespace auth_test
