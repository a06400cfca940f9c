/*
 * Loads, checks and stores the list that says in which order overlays 1 to 100 are shown, one
 * binary registry value per user and printer. DevOvl_LoadOrder is the reading path:
 * DevOvl_ReadOrder fetches the raw bytes, DevOvl_ParseOrder checks them, and the natural order
 * stands in when either refuses. DevOvl_WriteOrder stores a list without checking its numbers, so
 * the check takes place on the next load.
 */
#include "uiproc/stores/overlay/device_overlay_order.h"

#include <cstring>
#include <string>

#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/user_registry.h"
#include "platform/win_registry.h"

namespace {

constexpr DWORD kNameChars = MAX_PATH + 1;

// "Software\<maker>\<driver>\<printer>\DevOvlDevFile"; false without the
// printer's names.
bool KeyPath(const void* context, std::u16string* path) {
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR printerName[kNameChars] = {}, driverName[kNameChars] = {};
  if (!printer || !Ui_GetPrinterName(printer, printerName, kNameChars) ||
      !Ui_GetDriverName(printer, driverName, kNameChars))
    return false;
  if (!Cfg_BuildPrinterKeyPath(Cfg_GetMakerName(), driverName, printerName, path)) return false;
  *path += u"\\";
  *path += DEVOVL_ORDER_KEY;
  return true;
}

// Puts the number together byte by byte, lowest first, so the bytes need no alignment: 64 00 00 00
// (hex) gives 100.
uint32_t Little(const BYTE* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

void DevOvl_NaturalOrder(DevOvl_OrderList* order) {
  if (!order) return;
  for (uint32_t i = 0; i < DEVOVL_ORDER_COUNT; ++i) order->Numbers[i] = i + 1;
}

BOOL DevOvl_ParseOrder(const BYTE* bytes, size_t size, DevOvl_OrderList* order) {
  if (!order) return FALSE;
  // The list is built aside and copied out only when complete, so order never holds half of a
  // refused value.
  DevOvl_OrderList read{};
  // Indexed by overlay number, so slot 0 stays unused. 100 numbers in range without a repeat must
  // be each of 1 to 100 once; a list starting 2, 2 stops at its second entry.
  bool seen[DEVOVL_ORDER_COUNT + 1] = {};
  bool usable = bytes && size == sizeof(DevOvl_OrderList);
  for (size_t i = 0; usable && i < DEVOVL_ORDER_COUNT; ++i) {
    const uint32_t n = Little(bytes + 4 * i);
    if (n < 1 || n > DEVOVL_ORDER_COUNT || seen[n])
      usable = false;
    else {
      seen[n] = true;
      read.Numbers[i] = n;
    }
  }
  if (!usable) {
    DevOvl_NaturalOrder(order);
    return FALSE;
  }
  *order = read;
  return TRUE;
}

int DevOvl_ReadOrder(const void* context, DevOvl_OrderList* order) {
  std::u16string path;
  if (!order || !KeyPath(context, &path)) return 0;
  HKEY key = nullptr;
  if (Cfg_OpenUserRegKey(FALSE, path.c_str(), &key) != ERROR_SUCCESS) return 0;
  BYTE bytes[sizeof(DevOvl_OrderList)] = {};
  DWORD type = 0;
  DWORD size = sizeof bytes;
  // size goes in as the 400 bytes of room; a longer value makes the query fail instead of being
  // cut.
  const LONG result = RegQueryValueExW(key, DEVOVL_ORDER_VALUE, nullptr, &type, bytes, &size);
  RegCloseKey(key);
  // A value of another size or type is not an order.
  if (result != ERROR_SUCCESS || type != REG_BINARY || size != sizeof bytes) return 0;
  std::memcpy(order, bytes, sizeof bytes);
  return 1;
}

int DevOvl_WriteOrder(const void* context, const DevOvl_OrderList* order) {
  std::u16string path;
  if (!order || !KeyPath(context, &path)) return 0;
  HKEY key = nullptr;
  if (Cfg_OpenUserRegKey(TRUE, path.c_str(), &key) != ERROR_SUCCESS) return 0;
  BYTE bytes[sizeof(DevOvl_OrderList)];
  for (size_t i = 0; i < DEVOVL_ORDER_COUNT; ++i)
    for (size_t b = 0; b < 4; ++b)
      bytes[4 * i + b] = static_cast<BYTE>(order->Numbers[i] >> (8 * b));
  const LONG result = RegSetValueExW(key, DEVOVL_ORDER_VALUE, 0, REG_BINARY, bytes, sizeof bytes);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? 1 : 0;
}

void DevOvl_LoadOrder(const void* context, DevOvl_OrderList* order) {
  if (!order) return;
  DevOvl_OrderList stored{};
  if (!DevOvl_ReadOrder(context, &stored)) {
    DevOvl_NaturalOrder(order);
    return;
  }
  DevOvl_ParseOrder(reinterpret_cast<const BYTE*>(&stored), sizeof stored, order);
}
