// Fuzz target: the stored lists of the printer's entry paper names and
// paper profiles, a count and a list value each in the user's registry,
// which the user (or anything running as the user) can write. The reader
// must take a list whole or not at all: after a read the store either
// holds exactly the stored rows and a count it can hold, or it is empty
// (count 0, rows zeroed), and a damaged pair is gone from the registry.
//
// The input (quarten_fuzz::Input): a byte of flags, the count (a 32-bit
// value, and a byte that lengthens or shortens it), a 16-bit signed change
// of the list's size, a byte of flips followed by that many (32-bit offset,
// byte) pairs, then the rest. With kWellFormed the list is the rest laid
// over zeroed rows of the store's size, with the rows' checksum behind it
// (so that small inputs reach the checks past the size); otherwise the list
// is the rest as it stands. The size change and the flips apply after that.
// What an input writes is rolled back before the entry returns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/user_registry.h"
#include "platform/win_registry.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/devcomm/blob_checksum.h"
#include "uiproc/stores/paper/paper_list_stores.h"

namespace {

enum Flag : uint8_t {
  kProfiles = 0x01,     // the paper profile store, else the entry paper names
  kWellFormed = 0x02,   // the rest becomes rows with their checksum
  kWriteCount = 0x04,   // the count value is written
  kWriteList = 0x08,    // the list value is written
  kCountBinary = 0x10,  // the count is written as REG_BINARY
  kListString = 0x20,   // the list is written as REG_SZ
  kRoundTrip = 0x40,    // a list read is written back and read again
};

HKEY Key() {
  static HKEY key = [] {
    quarten_fuzz::StateRoot();
    HKEY k = nullptr;
    if (Cfg_OpenUserRegKey(TRUE, u"Software\\Fuzz\\Paper Lists", &k) != ERROR_SUCCESS) std::abort();
    return k;
  }();
  return key;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

bool Has(HKEY key, LPCWSTR name) {
  DWORD size = 0;
  return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HKEY key = Key();
  quarten_fuzz::StateScope scope;
  quarten_fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  const Pop_ListStoreShape& shape =
      (flags & kProfiles) ? Pop_PaperProfileStoreShape() : Pop_EntryPaperStoreShape();
  const uint32_t count = in.Dword();
  const int8_t countResize = static_cast<int8_t>(in.Byte());
  const int16_t sizeChange = static_cast<int16_t>(in.Word());
  const uint8_t flips = in.Byte();
  std::vector<std::pair<uint32_t, uint8_t>> flipList;
  for (uint8_t i = 0; i < flips && !in.Empty(); ++i) {
    const uint32_t at = in.Dword();
    flipList.emplace_back(at, in.Byte());
  }
  std::vector<uint8_t> list = in.Rest();
  if (flags & kWellFormed) {
    list.resize(shape.RowsBytes + 4);
    const DWORD sum = Bidi_CalcBlobChecksum(list.data(), shape.RowsBytes);
    std::memcpy(list.data() + shape.RowsBytes, &sum, 4);
  }
  const long wanted = static_cast<long>(list.size()) + sizeChange;
  list.resize(wanted < 0 ? 0 : static_cast<size_t>(wanted));
  for (const auto& [at, mask] : flipList)
    if (!list.empty()) list[at % list.size()] ^= mask;
  std::vector<uint8_t> countBytes(4);
  std::memcpy(countBytes.data(), &count, 4);
  const long countSize = 4 + countResize % 5;
  countBytes.resize(countSize < 0 ? 0 : static_cast<size_t>(countSize));

  if (flags & kWriteCount)
    RegSetValueExW(key, shape.CountName, 0, (flags & kCountBinary) ? REG_BINARY : REG_DWORD,
                   countBytes.data(), static_cast<DWORD>(countBytes.size()));
  if (flags & kWriteList)
    RegSetValueExW(key, shape.ListName, 0, (flags & kListString) ? REG_SZ : REG_BINARY, list.data(),
                   static_cast<DWORD>(list.size()));

  std::vector<uint8_t> rows(shape.RowsBytes, 0xA5);
  DWORD read = 0xFFFFFFFF;
  const int result = Pop_ReadListStore(key, shape, rows.data(), &read);
  if (result == POP_LIST_READ) {
    Check(read <= shape.Capacity);
    Check(list.size() == shape.RowsBytes + 4);
    Check(std::memcmp(rows.data(), list.data(), shape.RowsBytes) == 0);
    if (flags & kRoundTrip) {
      Check(Pop_WriteListStore(key, shape, rows.data(), read));
      std::vector<uint8_t> again(shape.RowsBytes);
      DWORD readAgain = 0;
      Check(Pop_ReadListStore(key, shape, again.data(), &readAgain) == POP_LIST_READ);
      Check(readAgain == read && again == rows);
    }
  } else {
    Check(read == 0);
    // One comparison of the whole rows: a test a byte was most of the time
    // of an input.
    static const std::vector<uint8_t> zeros(
        std::max(Pop_PaperProfileStoreShape().RowsBytes, Pop_EntryPaperStoreShape().RowsBytes));
    Check(std::memcmp(rows.data(), zeros.data(), rows.size()) == 0);
    if (result == POP_LIST_DAMAGED) Check(!Has(key, shape.CountName) && !Has(key, shape.ListName));
  }
  return 0;
}
