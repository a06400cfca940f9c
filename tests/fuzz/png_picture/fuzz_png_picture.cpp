// Any bytes as a PNG picture: refused with a reason, or decoded into a
// picture whose pixels match its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/common/rgb_png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tool_Picture picture;
  std::string error;
  if (Tool_DecodePng(data, size, &picture, error, uint64_t{1} << 22)) {
    if (picture.rgb.size() != size_t(picture.width) * picture.height * 3) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
