#include <cstdint>

#include "render/draw/text_output.h"

namespace {

// Bit (u mod 32) of word u / 32: unit u is printed by the Japanese device
// fonts.
constexpr uint32_t kCp932Units[65536 / 32] = {
#include "cp932_units.inc"
};

}  // namespace

int Draw_IsCp932Char(WORD unit) {
  return (kCp932Units[unit >> 5] >> (unit & 31)) & 1u;
}
