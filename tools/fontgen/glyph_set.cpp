/*
 * Collects the UTF-16 units that code page 932 codes decode to and writes them in two forms, a
 * binary image and a bitmap as C++ source. The set is built first, by decoding candidate codes
 * through iconv into a map ordered by unit; both writers then read that one GlyphSet. Its handles
 * carry no index of their own: they follow the runs unit by unit, so the two lists must change
 * together. The bitmap writer converts its units both ways again and throws rather than return a
 * table with another count or range than expected.
 */
#include "tools/fontgen/glyph_set.h"

#include <iconv.h>

#include <array>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace fontgen {
namespace {

// Owns one iconv descriptor, so copying is deleted: a second owner would close it twice.
class Cp932Decoder {
 public:
  Cp932Decoder() : cd_(iconv_open("UTF-16LE", "CP932")) {
    // iconv_open reports failure as -1, not null. Throwing here keeps the destructor from running,
    // so iconv_close never gets that value.
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("iconv has no code page 932 (CP932)");
  }
  ~Cp932Decoder() { iconv_close(cd_); }
  Cp932Decoder(const Cp932Decoder&) = delete;
  Cp932Decoder& operator=(const Cp932Decoder&) = delete;

  // The one UTF-16 unit a code stands for, or 0 when it stands for none.
  char16_t Decode(uint32_t code) {
    char in[2];
    size_t inLeft;
    if (code < 0x100) {
      in[0] = static_cast<char>(code);
      inLeft = 1;
    } else {
      in[0] = static_cast<char>(code >> 8);
      in[1] = static_cast<char>(code & 0xFF);
      inLeft = 2;
    }
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t outLeft = sizeof out;
    // The call with null buffers puts the descriptor back in its initial state, so a failed
    // conversion cannot affect the next code.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
      return 0;
    // Exactly one unit is wanted: a code that decodes to two units (four bytes) counts as none.
    if (sizeof out - outLeft != 2) return 0;
    // UTF-16LE gives the low byte first, so 0x42 0x30 becomes 0x3042. The uint8_t casts stop a
    // byte above 0x7F from spreading its sign.
    return static_cast<char16_t>(static_cast<uint8_t>(out[0]) |
                                 (static_cast<uint8_t>(out[1]) << 8));
  }

 private:
  iconv_t cd_;
};

class Cp932Encoder {
 public:
  Cp932Encoder() : cd_(iconv_open("CP932", "UTF-16LE")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("iconv has no code page 932 (CP932)");
  }
  ~Cp932Encoder() { iconv_close(cd_); }
  Cp932Encoder(const Cp932Encoder&) = delete;
  Cp932Encoder& operator=(const Cp932Encoder&) = delete;

  // The code of one UTF-16 unit (a byte, or lead byte x 256 + trail byte),
  // or 0 when code page 932 has none.
  uint32_t Encode(char16_t unit) {
    char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = sizeof in;
    size_t outLeft = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
      return 0;
    const size_t length = sizeof out - outLeft;
    if (length == 1) return static_cast<uint8_t>(out[0]);
    if (length == 2)
      return (uint32_t{static_cast<uint8_t>(out[0])} << 8) | static_cast<uint8_t>(out[1]);
    return 0;
  }

 private:
  iconv_t cd_;
};

bool IsLeadByte(uint32_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// Lead bytes 0xF0-0xF9 are the user-defined area: no printer glyph exists.
bool IsUserDefinedLead(uint32_t b) {
  return b >= 0xF0 && b <= 0xF9;
}
// Characters present twice (NEC-selected and IBM extensions) answer with the
// IBM extension code, the one the printer's Japanese fonts index.
bool IsIbmExtension(uint32_t code) {
  return code >= 0xFA00;
}

}  // namespace

GlyphSet Fg_BuildCp932GlyphSet() {
  Cp932Decoder decoder;
  std::map<char16_t, uint32_t> handleOf;
  // Codes arrive in ascending order and the first one for a unit stays, unless an IBM extension
  // code replaces it: U+2170 is met at 0xEEEF and ends with 0xFA40.
  auto add = [&](uint32_t code) {
    char16_t unit = decoder.Decode(code);
    if (!unit) return;
    auto [it, inserted] = handleOf.emplace(unit, code);
    if (!inserted && IsIbmExtension(code) && !IsIbmExtension(it->second)) it->second = code;
  };
  for (uint32_t c = 0x20; c <= 0x7E; ++c) add(c);
  for (uint32_t c = 0xA1; c <= 0xDF; ++c) add(c);
  for (uint32_t lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(lead) || IsUserDefinedLead(lead)) continue;
    for (uint32_t trail = 0x40; trail <= 0xFC; ++trail)
      if (trail != 0x7F) add((lead << 8) | trail);
  }

  GlyphSet set;
  // The map yields ascending units, so 0x20, 0x21, 0x23 give the runs {0x20, 2} and {0x23, 1},
  // with three handles in the same order.
  for (const auto& [unit, code] : handleOf) {
    if (!set.runs.empty() && set.runs.back().first + set.runs.back().count == unit)
      ++set.runs.back().count;
    else
      set.runs.push_back({unit, 1});
    set.handles.push_back(code);
  }
  return set;
}

Bytes Fg_GlyphSetImage(const GlyphSet& set) {
  ByteWriter w;
  // Four 32-bit header fields take 16 bytes and a run takes 8, so two runs give 32, which is also
  // the offset of the first handle.
  const uint32_t headerAndRuns = static_cast<uint32_t>(16 + 8 * set.runs.size());
  w.U32(headerAndRuns);
  w.U32(0);
  w.U32(static_cast<uint32_t>(set.handles.size()));
  w.U32(static_cast<uint32_t>(set.runs.size()));
  for (const GlyphRun& run : set.runs) {
    w.U16(run.first);
    w.U16(run.count);
    w.U32(0);
  }
  for (uint32_t handle : set.handles) w.U32(handle);
  return w.bytes();
}

std::string Fg_Cp932UnitTable(const GlyphSet& set) {
  // What the printer's fonts are known to hold: a table that differs comes
  // from a code page 932 conversion other than the one the fonts follow.
  constexpr size_t kUnits = 7484;
  constexpr char16_t kLowest = 0x0020, kHighest = 0xFFE5;

  Cp932Decoder decoder;
  Cp932Encoder encoder;
  std::array<uint32_t, 65536 / 32> words{};
  size_t count = 0;
  char16_t lowest = 0xFFFF, highest = 0;
  for (const GlyphRun& run : set.runs) {
    for (uint32_t i = 0; i < run.count; ++i) {
      const char16_t unit = static_cast<char16_t>(run.first + i);
      if (unit <= 0x1F || unit == 0x7F || unit == 0x80) continue;
      const uint32_t code = encoder.Encode(unit);
      // Units are compared, not codes, so a unit with two codes passes whichever one the encoder
      // picks.
      if (code == 0 || decoder.Decode(code) != unit) {
        char text[96];
        std::snprintf(text, sizeof text, "U+%04X does not come back from code page 932",
                      static_cast<unsigned>(unit));
        throw std::runtime_error(text);
      }
      // U+3042 is 12354, which sets bit 2 of word 386.
      words[unit / 32] |= 1u << (unit % 32);
      ++count;
      if (unit < lowest) lowest = unit;
      if (unit > highest) highest = unit;
    }
  }
  if (count != kUnits || lowest != kLowest || highest != kHighest) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "code page 932 gives %zu units from U+%04X to U+%04X; the printer's fonts hold "
                  "%zu from U+%04X to U+%04X",
                  count, static_cast<unsigned>(lowest), static_cast<unsigned>(highest), kUnits,
                  static_cast<unsigned>(kLowest), static_cast<unsigned>(kHighest));
    throw std::runtime_error(text);
  }

  std::string source =
      "// Generated by fontgen from the code page 932 table of the C library:\n"
      "// the UTF-16 units the Japanese device fonts print, bit (u mod 32) of\n"
      "// word u / 32.\n";
  // A full line is 104 characters and a NUL: eight words of 11 characters, each with a comma and a
  // blank or newline.
  char line[128];
  for (size_t w = 0; w < words.size(); w += 8) {
    std::snprintf(line, sizeof line,
                  "0x%08Xu, 0x%08Xu, 0x%08Xu, 0x%08Xu, 0x%08Xu, 0x%08Xu, 0x%08Xu, 0x%08Xu,\n",
                  words[w], words[w + 1], words[w + 2], words[w + 3], words[w + 4], words[w + 5],
                  words[w + 6], words[w + 7]);
    source += line;
  }
  return source;
}

}  // namespace fontgen
