// Fuzz target: the private escapes as a sender outside the driver can
// shape them. The input is a run of escapes, each a code choice (one byte),
// an output size choice (one byte), an input length (two bytes) and that
// many input bytes; every escape that reads its input is in the table.
// The record starts fresh and is freed with whatever the escapes left in it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/core/ddi_entries.h"
#include "render/core/private_escapes.h"
#include "render/core/tab_paper.h"
#include "render/device/pdev.h"
#include "render/device/spool_store.h"

namespace {

constexpr ULONG kCodes[] = {
    RDR_ESC_QUERYESCSUPPORT,
    RDR_ESC_SETCOPYCOUNT,
    RDR_ESC_GET_SHEET_ORIENTATION,
    RDR_ESC_PAGE_ORIGIN,
    RDR_ESC_PER_PAGE_LIST,
    RDR_ESC_PART_TAB_KIND,
    RDR_ESC_FREE_PER_PAGE_LIST,
    RDR_ESC_AUTH_RECORD,
    RDR_ESC_USER_FIELDS,
    RDR_ESC_USER_AUTH_OPTION,
    RDR_ESC_BEGIN_TAB_RECORDING,
    RDR_ESC_END_TAB_RECORDING,
    RDR_ESC_HOST_ID,
    RDR_ESC_DATE,
    RDR_ESC_COPY_PROTECT,
    RDR_ESC_WATERMARK,
    RDR_ESC_SET_PRIVATE_SETTINGS,
    RDR_ESC_SET_AUTH_AREA,
    RDR_ESC_DOC_NAME,
    RDR_ESC_SET_DEVICE_OPTIONS,
    RDR_ESC_GET_PAGE_PART,
    RDR_ESC_SHORT_TEXT,
    RDR_ESC_TAB_SHEET_PENDING,
    RDR_ESC_TABPROCPOST_RECORDED,
    0x40003u,
};
constexpr ULONG kOutSizes[] = {0, 1, 3, 4, 450, 451, 539, 540, RDR_PDEV_SIZE};
// The longest input an escape gets: a two-byte length, times 64.
constexpr size_t kMostInput = 0xFFFFu * 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  if (pdev == nullptr) return 0;
  pdev->wMark = RDR_PDEV_MARK;
  pdev->wMark2 = RDR_PDEV_MARK;
  pdev->dwSize = RDR_PDEV_SIZE;
  pdev->dwNoOutput = 1;  // nothing goes to a printer
  pdev->hOverlayFile = -1;
  SURFOBJ surface{};
  surface.dhpdev = pdev;
  static std::vector<uint8_t> out(RDR_PDEV_SIZE);
  // The input buffers, laid at the end of one zero-filled block kept for
  // the process, so that a read past an escape's input is still caught
  // without zero-filling megabytes for every escape. What was written is
  // cleared again after each escape.
  static std::vector<uint8_t> block(kMostInput);
  while (size >= 4) {
    const ULONG code = kCodes[data[0] % std::size(kCodes)];
    const ULONG outSize = kOutSizes[data[1] % std::size(kOutSizes)];
    size_t length = static_cast<size_t>(data[2]) | static_cast<size_t>(data[3]) << 8;
    data += 4;
    size -= 4;
    const size_t used = std::min(length, size);
    // Long inputs (a per-page list, private settings) are zeros past the
    // bytes given.
    size_t inSize = length;
    if (code == RDR_ESC_PER_PAGE_LIST || code == RDR_ESC_SET_PRIVATE_SETTINGS ||
        code == RDR_ESC_COPY_PROTECT || code == RDR_ESC_SET_AUTH_AREA ||
        code == RDR_ESC_SET_DEVICE_OPTIONS)
      inSize = length * 64;
    uint8_t* in = block.data() + block.size() - inSize;
    // The bytes given, repeated over the length.
    for (size_t i = 0; i < length && size > 0; ++i) in[i] = data[i % size];
    DrvEscape(&surface, code, static_cast<ULONG>(inSize), inSize != 0 ? in : nullptr, outSize,
              outSize != 0 ? out.data() : nullptr);
    std::memset(in, 0, std::min(length, inSize));
    data += used;
    size -= used;
  }
  Rdr_FreeTabSheet(pdev);
  Rdr_FreePerPageList(pdev);
  Spl_FreeStore(static_cast<Spl_Store*>(Rdr_LiveOf(pdev)->pPageStore));
  Rdr_FreePdev(pdev);
  return 0;
}
