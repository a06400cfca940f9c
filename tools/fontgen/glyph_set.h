// The glyph set of the Japanese device faces: every character that a code
// page 932 code stands for, each glyph handle being its code page 932 code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontgen/byte_writer.h"

namespace fontgen {

struct GlyphRun {
  uint16_t first;  // first UTF-16 code
  uint16_t count;
};

struct GlyphSet {
  std::vector<GlyphRun> runs;
  std::vector<uint32_t> handles;  // run after run
};

// Built from the C library's code page 932 table through iconv. Throws
// std::runtime_error when the conversion is not available.
GlyphSet Fg_BuildCp932GlyphSet();

// The flat FD_GLYPHSET image: header (size of header and runs, accelerator
// flags 0, glyph count, run count), the runs (first code, count, a zero slot
// for the address of the run's handles) and the handles.
Bytes Fg_GlyphSetImage(const GlyphSet& set);

}  // namespace fontgen
