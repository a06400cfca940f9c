// Per-user store tests: a fresh state root with a known process user, and
// helpers that look at the registry from outside the code under test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/profile_store.h"
#include "common/user_registry.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_process.h"
#include "platform/win_registry.h"
#include "tests/support/state_root.h"

namespace user_store_test {

// The two SIDs name separate hives under HKEY_USERS, so a key written for the wrong user is found
// in the wrong place instead of blending in.
inline constexpr char16_t kProcessUser[] = u"S-1-5-21-1111-2222-3333-1001";
inline constexpr char16_t kClientUser[] = u"S-1-5-21-4444-5555-6666-1107";

// Impersonation, process user, start fault, maker name and tool name are set outside the fixture
// object and would outlive it, so teardown resets them before the state root is taken down.
class UserStoreTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    ASSERT_TRUE(Plat_SetProcessUser(kProcessUser));
  }
  void TearDown() override {
    // Comes first so that the rest of the cleanup runs as the process user even if a failed
    // assertion left the thread impersonating.
    Plat_RevertToSelf();
    Plat_SetProcessUser(nullptr);
    Plat_SetProcessStartFault(0);
    Cfg_SetMakerName(u"ZEPHRA LUMERIS");
    Cfg_SetDownloadToolName(nullptr);
    StateRootTest::TearDown();
  }
};

// The raw bytes of a value, or nothing when the key or value is missing.
inline bool ReadValue(HKEY root, const std::u16string& path, const char16_t* name,
                      std::vector<BYTE>* bytes, DWORD* type = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  // Asked twice: without a buffer for the size, then for the data. If the value is missing, the
  // caller's bytes stay as they were, so the return value has to be checked first.
  LONG status = RegQueryValueExW(key, name, nullptr, type, nullptr, &size);
  if (status == ERROR_SUCCESS) {
    bytes->assign(size, 0);
    status = RegQueryValueExW(key, name, nullptr, type, bytes->data(), &size);
  }
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// Opens without creating, so that looking for a key cannot bring it into being.
inline bool KeyExists(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Creates the missing keys along the path, so tests can store a value without preparing its
// parents. The size is in bytes.
inline bool WriteValue(HKEY root, const std::u16string& path, const char16_t* name, DWORD type,
                       const void* data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  LONG status = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

inline bool WriteDword(HKEY root, const std::u16string& path, const char16_t* name, DWORD value) {
  return WriteValue(root, path, name, REG_DWORD, &value, sizeof value);
}

// The stored size includes the terminator, at two bytes a character: "x" takes 4 bytes.
inline bool WriteText(HKEY root, const std::u16string& path, const char16_t* name,
                      const std::u16string& text) {
  return WriteValue(root, path, name, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * 2));
}

}  // namespace user_store_test
