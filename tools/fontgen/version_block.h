// The version resource of a module: the fixed file information and the
// string and translation blocks, in the published nested-block layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/fontgen/byte_writer.h"

namespace fontgen {

struct VersionInfo {
  std::array<uint16_t, 4> fileVersion;  // major, minor, build, revision
  uint32_t fileType;                    // 3: driver
  uint32_t fileSubtype;                 // 1: printer driver
  uint16_t language;                    // of the string table, e.g. 0x0409
  uint16_t codePage;                    // e.g. 1200 (UTF-16)
  std::vector<std::pair<std::u16string, std::u16string>> strings;
};

Bytes Fg_VersionImage(const VersionInfo& info);

}  // namespace fontgen
