// A small reader of .KPD images for the writer's tests: it follows the same
// rules as the driver's reader (header chain from offset 8 bounded by the
// chain end, names compared without regard to case) and reports reads that
// leave the image as test failures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct KpdSectionHead {
  uint32_t offset = 0;
  std::string name;
  uint32_t first_entry = 0;
  uint32_t flags = 0;
  uint32_t next = 0;
  uint32_t count = 0;       // descriptor
  uint32_t default_at = 0;  // descriptor
  uint32_t table = 0;       // descriptor
};

struct KpdEntryView {
  std::string keyword;
  std::string value;
  std::u16string text;
  uint32_t next = 0;
};

class KpdView {
 public:
  explicit KpdView(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  size_t size() const { return bytes_.size(); }
  uint32_t U32(uint32_t offset) const;
  uint16_t U16(uint32_t offset) const;
  uint8_t U8(uint32_t offset) const;
  std::string StringA(uint32_t offset) const;
  std::u16string StringW(uint32_t offset) const;
  // Text of a NUL-padded field of `width` bytes.
  std::string FixedA(uint32_t offset, size_t width) const;
  std::u16string FixedW(uint32_t offset, size_t width) const;

  uint32_t chain_end() const { return U32(4); }
  // Header offsets in chain order.
  std::vector<uint32_t> HeaderChain() const;
  // Offset of the header named `name` (case ignored), 0 when absent.
  uint32_t FindSection(std::string_view name) const;
  KpdSectionHead Head(uint32_t offset) const;
  // Head of a section that must exist.
  KpdSectionHead Section(std::string_view name) const;
  KpdEntryView Entry(uint32_t offset) const;

 private:
  bool Check(uint32_t offset, size_t length) const;
  std::vector<uint8_t> bytes_;
};
