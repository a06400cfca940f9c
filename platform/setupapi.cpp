// SetupDi*: the device list of the setup library over the registry's
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum tree.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_setupapi.h"

namespace {

// Opening a device set walks three registry levels below the Enum root and keeps the result as a
// heap-allocated list, whose address serves as the set handle. The enumeration call hands each
// device out as an index in DevInst, and the property and key calls turn that index back into a
// list entry. Names and paths come from this snapshot; only opening a device's key returns to the
// registry, so that step can fail for a device removed in the meantime.
// SetupDiDestroyDeviceInfoList ends the set.
constexpr const char16_t* kEnumRoot = u"SYSTEM\\CurrentControlSet\\Enum";

struct Device {
  std::u16string enumerator;
  std::u16string path;  // below the Enum root
};
struct DeviceList {
  DWORD signature = 0x44534550;  // guards against foreign handles
  std::vector<Device> devices;
};

std::vector<std::u16string> SubKeys(HKEY key) {
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256] = {};
    DWORD size = 256;
    // size goes in as the buffer's capacity and comes back as the name's length without its NUL,
    // so it must be reset on each pass. The first result other than success ends the walk.
    if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, size);
  }
  return names;
}

std::vector<std::u16string> SubKeysOf(const std::u16string& path) {
  HKEY key = nullptr;
  // A key that cannot be opened counts as one without children, so the nested loops that build the
  // device list simply pass over it.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &key) !=
      ERROR_SUCCESS)
    return {};
  std::vector<std::u16string> names = SubKeys(key);
  RegCloseKey(key);
  return names;
}

DeviceList* ListOf(HDEVINFO set) {
  auto* list = static_cast<DeviceList*>(set);
  // Null and INVALID_HANDLE_VALUE are ruled out first because reading the signature dereferences
  // the handle.
  if (!set || set == INVALID_HANDLE_VALUE || list->signature != DeviceList().signature)
    return nullptr;
  return list;
}

const Device* DeviceOf(HDEVINFO set, PSP_DEVINFO_DATA data) {
  DeviceList* list = ListOf(set);
  if (!list || !data || data->cbSize != sizeof(SP_DEVINFO_DATA) ||
      data->DevInst >= list->devices.size())
    return nullptr;
  return &list->devices[data->DevInst];
}

}  // namespace

PLATAPI HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID* classGuid, LPCWSTR, HWND, DWORD flags) {
  // Only an unfiltered request for all classes is served; the remaining flag bits are not looked
  // at.
  if (!(flags & DIGCF_ALLCLASSES) || classGuid) {
    SetLastError(ERROR_INVALID_FLAGS);
    return INVALID_HANDLE_VALUE;
  }
  auto* list = new (std::nothrow) DeviceList;
  if (!list) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string root = kEnumRoot;
  for (const std::u16string& enumerator : SubKeysOf(root))
    for (const std::u16string& device : SubKeysOf(root + u"\\" + enumerator))
      for (const std::u16string& instance : SubKeysOf(root + u"\\" + enumerator + u"\\" + device))
        list->devices.push_back({enumerator, enumerator + u"\\" + device + u"\\" + instance});
  return list;
}

PLATAPI BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO set) {
  DeviceList* list = ListOf(set);
  if (!list) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  list->signature = 0;
  delete list;
  return TRUE;
}

PLATAPI BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA data) {
  DeviceList* list = ListOf(set);
  if (!list || !data || data->cbSize != sizeof(SP_DEVINFO_DATA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // This error is how a caller counting index up from 0 learns that the list is finished.
  if (index >= list->devices.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  std::memset(&data->ClassGuid, 0, sizeof data->ClassGuid);
  data->DevInst = index;
  data->Reserved = 0;
  return TRUE;
}

PLATAPI BOOL WINAPI SetupDiGetDeviceRegistryPropertyW(HDEVINFO set, PSP_DEVINFO_DATA data,
                                                      DWORD property, LPDWORD valueType,
                                                      LPBYTE buffer, DWORD size, LPDWORD required) {
  const Device* device = DeviceOf(set, data);
  if (!device || property != SPDRP_ENUMERATOR_NAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The size counts bytes and includes the NUL: "USB" needs (3 + 1) * 2 = 8.
  const DWORD bytes = static_cast<DWORD>((device->enumerator.size() + 1) * sizeof(WCHAR));
  if (valueType) *valueType = REG_SZ;
  if (required) *required = bytes;
  // Type and size are already stored here, so a call with a null buffer works as a size query.
  if (!buffer || size < bytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, device->enumerator.c_str(), bytes);
  return TRUE;
}

PLATAPI HKEY WINAPI SetupDiOpenDevRegKey(HDEVINFO set, PSP_DEVINFO_DATA data, DWORD, DWORD,
                                         DWORD keyType, REGSAM access) {
  const Device* device = DeviceOf(set, data);
  if (!device || keyType != DIREG_DEV) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<HKEY>(INVALID_HANDLE_VALUE);
  }
  const std::u16string path =
      std::u16string(kEnumRoot) + u"\\" + device->path + u"\\Device Parameters";
  HKEY key = nullptr;
  const LONG error = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, access, &key);
  if (error != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(error));
    return static_cast<HKEY>(INVALID_HANDLE_VALUE);
  }
  // The caller owns the key and closes it with RegCloseKey.
  return key;
}
