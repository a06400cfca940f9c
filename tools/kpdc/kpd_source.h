// Compiler of the text source of a .KPD model file (format: data/README.md).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/kpdc/kpd_writer.h"

namespace kpdw {

struct CompiledFile {
  std::vector<uint8_t> bytes;
  bool raw_layout = false;
  size_t section_count = 0;
};

// Compiles a whole source. Throws kpdw::Error with the line of the problem.
CompiledFile Kpdw_CompileSource(std::string_view source);

}  // namespace kpdw
