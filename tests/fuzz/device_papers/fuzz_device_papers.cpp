// The device's paper register on any list of reported papers: the input
// starts with the 20 items of 140 bytes as the device-dependent library
// hands them over (zeros past the input: unnamed items), then pairs of a
// tray number and a row whose name is given to that tray, then the number
// of user papers already in the custom-paper record the register is added
// to. The register must come out well formed whatever the items say, and
// every lookup must answer one of its own names.
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/custom_paper.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/framework/device_paper_block.h"

namespace {

constexpr size_t kItemBytes = sizeof(Cfg_DevicePaperItem) * CFG_DEVICE_PAPER_ITEMS;
constexpr int kTrayPairs = 24;

bool Terminated(const CHAR* name) {
  return std::memchr(name, 0, CFG_DEVICE_PAPER_NAME_SIZE) != nullptr;
}

void CheckRegister(const Cfg_DevicePaperData& block) {
  if (block.nCount != block.nCount2 || block.nCount > CFG_DEVICE_PAPER_ROWS) __builtin_trap();
  for (DWORD r = 0; r < CFG_DEVICE_PAPER_ROWS; ++r) {
    const Cfg_DevicePaperRow& row = block.Rows[r];
    if (r >= block.nCount) {
      if (row.dwInUse || row.szName[0] || row.wPaperId) __builtin_trap();
      continue;
    }
    if (row.dwInUse != 1 || !row.szName[0] || !Terminated(row.szName)) __builtin_trap();
    if (row.wPaperId != 521 + r) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quarten_fuzz::Input input(data, size);
  // Exactly the items' size, so a read past the last item is caught.
  std::vector<Cfg_DevicePaperItem> items(CFG_DEVICE_PAPER_ITEMS);
  const std::vector<uint8_t> itemBytes = input.Bytes(kItemBytes);
  if (!itemBytes.empty()) std::memcpy(items.data(), itemBytes.data(), itemBytes.size());
  Ui_BuildCustomPaperData(items.data());
  const Cfg_DevicePaperData& block = *Ui_GetCustomPaperBlock();
  CheckRegister(block);

  for (int k = 0; k < kTrayPairs && !input.Empty(); ++k) {
    const int tray = input.Byte() % 24 - 1;  // -1 to 22: some outside 1..20
    const BYTE row = input.Byte();
    CHAR name[CFG_DEVICE_PAPER_NAME_SIZE] = {};
    if (row < CFG_DEVICE_PAPER_ROWS) std::memcpy(name, block.Rows[row].szName, sizeof name);
    const int stored = Ui_CustomPaperAddId(tray, name);
    if (stored && (tray < 1 || tray > 20 || !name[0])) __builtin_trap();
  }
  CheckRegister(block);
  for (int tray = -1; tray <= 22; ++tray) {
    CHAR name[CFG_DEVICE_PAPER_NAME_SIZE + 1];
    name[CFG_DEVICE_PAPER_NAME_SIZE] = 'x';  // a guard past the 48 bytes
    const int found = Ui_CustomPaperNameById(tray, name);
    if (name[CFG_DEVICE_PAPER_NAME_SIZE] != 'x' || !Terminated(name)) __builtin_trap();
    if (!found) {
      if (name[0]) __builtin_trap();
      continue;
    }
    bool known = false;
    for (DWORD r = 0; r < block.nCount; ++r)
      known = known || std::strcmp(block.Rows[r].szName, name) == 0;
    if (!known) __builtin_trap();
  }

  // The register behind the user papers of the custom-paper record.
  Cfg_CustomPaperData papers;
  std::memset(&papers, 0, sizeof papers);
  papers.nUserCount = static_cast<SHORT>(input.Byte() % (CFG_CUSTOM_PAPER_ENTRIES + 2));
  Cfg_AddDevicePapersToCustomData(quarten_fuzz::ShippedConfig(), &papers, &block);
  int users = 0, devices = 0;
  Cfg_CustomPaperCounts(&papers, &users, &devices);
  if (users + devices > CFG_CUSTOM_PAPER_ENTRIES) __builtin_trap();
  for (int k = 0; k < devices; ++k) {
    const Cfg_CustomPaperEntry& entry = papers.Entries[users + k];
    if (entry.wPaperId != 521 + k || entry.szName[CFG_CUSTOM_PAPER_NAME_CHARS - 1])
      __builtin_trap();
  }
  return 0;
}
