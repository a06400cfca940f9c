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

// The UTF-16 units the Japanese device faces print (the glyph set's codes
// less the control characters 0x00-0x1F, 0x7F and 0x80), each checked to
// come back from code page 932 as the code it stands for, as C++ source:
// 2,048 32-bit words, bit (u mod 32) of word u / 32 set for an accepted
// unit. Throws std::runtime_error when a unit does not convert both ways
// or the set is not the 7,484 units from U+0020 to U+FFE5 the printer's
// fonts hold.
std::string Fg_Cp932UnitTable(const GlyphSet& set);

}  // namespace fontgen
