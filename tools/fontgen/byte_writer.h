// Little-endian byte assembly for the generated resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fontgen {

using Bytes = std::vector<uint8_t>;

// Offsets are values of size() taken while writing: a field whose value is known only later is
// first written as zeros, and its offset is then handed to PatchU16 or PatchU32.
class ByteWriter {
 public:
  size_t size() const { return bytes_.size(); }
  const Bytes& bytes() const { return bytes_; }

  void U8(uint32_t v) { bytes_.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void I16(int v) { U16(static_cast<uint16_t>(static_cast<int16_t>(v))); }
  void I32(int v) { U32(static_cast<uint32_t>(v)); }
  void Zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  // Pads with zeros up to a multiple of n, counted from this writer's first byte; n must not be
  // zero.
  void Align(size_t n) {
    while (bytes_.size() % n) U8(0);
  }
  void Raw(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
  void Raw(const Bytes& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  // NUL-terminated texts.
  void TextA(std::string_view s) {
    Raw(s);
    U8(0);
  }
  void TextW(std::u16string_view s) {
    for (char16_t c : s) U16(c);
    U16(0);
  }
  // Fills a field written earlier as a placeholder.
  void PatchU16(size_t at, uint32_t v) {
    // Both bytes must have been written before, because indexing neither grows the vector nor
    // checks the range.
    bytes_[at] = static_cast<uint8_t>(v);
    bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void PatchU32(size_t at, uint32_t v) {
    PatchU16(at, v & 0xFFFF);
    PatchU16(at + 2, v >> 16);
  }

 private:
  Bytes bytes_;
};

}  // namespace fontgen
