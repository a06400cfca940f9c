// Fuzz target: the device's answer of registered copy-protect strings (388
// bytes, zero-filled past what arrived) merged into a string list of three
// fixed and eight registrable rows. Whatever the answer, only registrable
// rows become registered, every text stays terminated within its row, and
// the fixed rows keep their start-up texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "uiproc/popups/copy_protect_popups.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint32_t kRow = 146;
  std::vector<BYTE> rows(STAMP_STRING_ROWS * kRow, 0);
  for (int i = 0; i < 11; ++i) {
    BYTE* row = rows.data() + i * kRow;
    row[4] = 'K';
    const int32_t id = i + 1;
    std::memcpy(row + 36, &id, 4);
    row[48] = static_cast<BYTE>('a' + i);
    row[144] = i >= 3 ? 1 : 0;
  }
  const std::vector<BYTE> kept = rows;
  Stamp_RegisteredStrings answer = {};
  std::memcpy(&answer, data, size < sizeof answer ? size : sizeof answer);
  StampDlg_MergeRegisteredStrings(rows.data(), kept.data(), kRow, &answer);
  for (int i = 0; i < STAMP_STRING_ROWS; ++i) {
    const BYTE* row = rows.data() + i * kRow;
    if (row[145] && !row[144]) std::abort();
    // Texts: 48 characters at 48, the last two bytes of the text area
    // never written past the 32 a registered text may take.
    for (int b = 48 + 2 * STAMP_REGISTERED_TEXT_CHARS; b < 144; ++b)
      if (row[b] != kept[i * kRow + b] && row[145]) std::abort();
    if (i < 3 && std::memcmp(row, kept.data() + i * kRow, kRow) != 0) std::abort();
  }
  return 0;
}
