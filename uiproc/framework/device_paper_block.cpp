/*
 * Keeps one block of custom papers in memory, as rows of name, size, paper id and tray numbers.
 * Ui_AskDevicePapers turns the device's answer into items and rebuilds the block from them;
 * Ui_CustomPaperAddId then attaches trays to rows by name, and Ui_CustomPaperNameById looks a tray
 * up again. A rebuild wipes the tray numbers, so trays are added after it and before
 * Ui_WriteCustomPaperData stores the whole block.
 */
#include "uiproc/framework/device_paper_block.h"

#include <algorithm>
#include <cstring>

#include "common/bdc_records.h"
#include "uiproc/framework/device_lib_binding.h"

namespace {
// Pages run on the property sheet's one thread, so the block needs no lock.
Cfg_DevicePaperData g_devicePapers;

constexpr WORD kFirstDevicePaperId = 521;
constexpr int kMaxTray = 20;
constexpr int kNameChars = CFG_DEVICE_PAPER_NAME_SIZE - 1;

// The item's name as a row stores it: at most 47 characters.
void StoredName(const Cfg_DevicePaperItem& item, CHAR (&name)[CFG_DEVICE_PAPER_NAME_SIZE]) {
  // Zeroes all bytes, as the whole array is later copied into the row and a 47-character name
  // needs its terminator.
  std::memset(name, 0, sizeof name);
  for (int i = 0; i < kNameChars && item.szName[i]; ++i) name[i] = item.szName[i];
}

// count goes in as the room in rows and comes back as the number filled.
typedef int (*DevicePapersFn)(LPCSTR address, int* count, Bdc_CustomPaperRow* rows,
                              LPCSTR community);

bool SameName(const Cfg_DevicePaperRow& row, const CHAR* name) {
  return std::strncmp(row.szName, name, CFG_DEVICE_PAPER_NAME_SIZE) == 0;
}
}  // namespace

int Ui_ReadCustomPaperData(HANDLE printer, Cfg_DevicePaperData* block) {
  if (!printer || !block) return -1;
  return Cfg_ReadDevicePaperData(printer, block) ? 0 : -1;
}

Cfg_DevicePaperData* Ui_GetCustomPaperBlock(void) {
  return &g_devicePapers;
}

void Ui_BuildCustomPaperData(const Cfg_DevicePaperItem* items) {
  Cfg_DevicePaperData& block = g_devicePapers;
  std::memset(&block, 0, sizeof block);
  if (!items) return;
  // The display orders of the named items, each once, smallest first. Only
  // the values present matter, so the walk is over them and not over every
  // number between the smallest and the largest.
  LONG orders[CFG_DEVICE_PAPER_ITEMS];
  int orderCount = 0;
  for (int i = 0; i < CFG_DEVICE_PAPER_ITEMS; ++i)
    if (items[i].szName[0]) orders[orderCount++] = items[i].nDisplayOrder;
  std::sort(orders, orders + orderCount);
  // std::unique drops equal neighbours only, hence the sort: orders 5, 2, 5 become 2, 5, 5 and
  // then 2, 5.
  orderCount = static_cast<int>(std::unique(orders, orders + orderCount) - orders);

  DWORD rows = 0;
  for (int k = 0; k < orderCount && rows < CFG_DEVICE_PAPER_ROWS; ++k) {
    // Finds the first named item with this order; later items that share the value get no row.
    int j = 0;
    while (j < CFG_DEVICE_PAPER_ITEMS &&
           !(items[j].szName[0] && items[j].nDisplayOrder == orders[k]))
      ++j;
    if (j == CFG_DEVICE_PAPER_ITEMS) continue;
    CHAR name[CFG_DEVICE_PAPER_NAME_SIZE];
    StoredName(items[j], name);
    bool taken = false;
    for (int r = 0; r < j && r < static_cast<int>(rows); ++r)
      if (SameName(block.Rows[r], name)) taken = true;
    if (taken) continue;
    Cfg_DevicePaperRow& row = block.Rows[rows];
    row.dwInUse = 1;
    std::memcpy(row.szName, name, sizeof name);
    row.nWidth = items[j].nWidth;
    row.nLength = items[j].nLength;
    // Counts rows written, not items, so a skipped duplicate leaves no gap: the first row gets
    // 521, the third 523.
    row.wPaperId = static_cast<WORD>(kFirstDevicePaperId + rows);
    ++rows;
    block.nCount = block.nCount2 = rows;
  }
}

int Ui_CustomPaperAddId(int tray, const CHAR* name) {
  if (tray < 1 || tray > kMaxTray || !name || !name[0]) return 0;
  // The device reports a tray's paper by its whole name; the rows keep
  // names cut to 47 characters.
  CHAR stored[CFG_DEVICE_PAPER_NAME_SIZE] = {};
  // Cut like the rows' names, or a longer name would match no row.
  for (int i = 0; i < kNameChars && name[i]; ++i) stored[i] = name[i];
  Cfg_DevicePaperData& block = g_devicePapers;
  int rows = Cfg_DevicePaperCount(&block);
  for (int r = 0; r < rows; ++r) {
    Cfg_DevicePaperRow& row = block.Rows[r];
    if (!SameName(row, stored)) continue;
    for (DWORD& slot : row.dwTrays) {
      // Zero marks a free slot, which is why tray 0 is refused above.
      if (slot == 0) {
        slot = static_cast<DWORD>(tray);
        return 1;
      }
    }
    return 0;
  }
  return 0;
}

int Ui_CustomPaperNameById(int tray, CHAR* destination) {
  if (!destination) return 0;
  destination[0] = 0;
  // Tray 0 would otherwise match the first row with a free slot.
  if (tray < 1 || tray > kMaxTray) return 0;
  const Cfg_DevicePaperData& block = g_devicePapers;
  int rows = Cfg_DevicePaperCount(&block);
  for (int r = 0; r < rows; ++r) {
    const Cfg_DevicePaperRow& row = block.Rows[r];
    if (std::find(std::begin(row.dwTrays), std::end(row.dwTrays), static_cast<DWORD>(tray)) ==
        std::end(row.dwTrays))
      continue;
    std::memcpy(destination, row.szName, CFG_DEVICE_PAPER_NAME_SIZE);
    // The block may have been filled from the printer's stored data, so the terminator is set here
    // and not taken for granted.
    destination[CFG_DEVICE_PAPER_NAME_SIZE - 1] = 0;
    return 1;
  }
  return 0;
}

BOOL Ui_WriteCustomPaperData(HANDLE printer) {
  if (!printer) return FALSE;
  return SetPrinterDataW(printer, CFG_DEVICE_PAPER_VALUE, REG_BINARY,
                         reinterpret_cast<const BYTE*>(&g_devicePapers),
                         sizeof g_devicePapers) == ERROR_SUCCESS;
}

int Ui_AskDevicePapers(LPCSTR address, LPCSTR community) {
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  if (!address || !address[0] || !community || !community[0] || !lib ||
      !lib->DDProc_InfinitePaperStatus)
    return 0;
  Bdc_CustomPaperRow rows[CFG_DEVICE_PAPER_ITEMS] = {};
  int count = CFG_DEVICE_PAPER_ITEMS;
  if (!reinterpret_cast<DevicePapersFn>(lib->DDProc_InfinitePaperStatus)(address, &count, rows,
                                                                         community))
    return 0;
  // Rows past the count the library gives stay unnamed, whatever it says.
  Cfg_DevicePaperItem items[CFG_DEVICE_PAPER_ITEMS] = {};
  // A count of -1 becomes 0, and one above the array's room is held to it, so the loop stays
  // inside both arrays.
  const int written = std::clamp(count, 0, CFG_DEVICE_PAPER_ITEMS);
  for (int i = 0; i < written; ++i) {
    std::memcpy(items[i].szName, rows[i].Name, sizeof items[i].szName);
    items[i].nLength = rows[i].Value136;
    items[i].nWidth = rows[i].Value140;
    items[i].nDisplayOrder = rows[i].Value4;
  }
  // An answer with no papers still gets here and empties the block.
  Ui_BuildCustomPaperData(items);
  return 1;
}
