/*
 * Reads a compiled model image by byte offset and turns its sections and entries into plain
 * structs for tests. Every read goes through Check, which records a test failure for an offset
 * outside the image, and the reader then returns zero or the text so far. Section walks the header
 * chain to find a name and decodes it with Head; Entry follows the offsets an entry holds to its
 * texts.
 */
#include "tests/tools/kpdc/kpd_view.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// Ignores case. The casts matter because tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

bool KpdView::Check(uint32_t offset, size_t length) const {
  // Widened first so that, with a 64-bit size_t, an offset near the 32-bit limit cannot wrap round
  // and pass.
  if (size_t{offset} + length <= bytes_.size()) return true;
  ADD_FAILURE() << "read of " << length << " bytes at " << offset << " leaves the image of "
                << bytes_.size() << " bytes";
  return false;
}

uint32_t KpdView::U32(uint32_t offset) const {
  if (!Check(offset, 4)) return 0;
  // Little-endian: bytes 78 56 34 12 give 0x12345678. The top byte is cast so its shift stays out
  // of an int's sign bit.
  return bytes_[offset] | bytes_[offset + 1] << 8 | bytes_[offset + 2] << 16 |
         static_cast<uint32_t>(bytes_[offset + 3]) << 24;
}

uint16_t KpdView::U16(uint32_t offset) const {
  if (!Check(offset, 2)) return 0;
  return static_cast<uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
}

uint8_t KpdView::U8(uint32_t offset) const {
  return Check(offset, 1) ? bytes_[offset] : 0;
}

std::string KpdView::StringA(uint32_t offset) const {
  std::string text;
  for (uint32_t at = offset; Check(at, 1); ++at) {
    if (bytes_[at] == 0) return text;
    text += static_cast<char>(bytes_[at]);
  }
  return text;
}

std::u16string KpdView::StringW(uint32_t offset) const {
  std::u16string text;
  for (uint32_t at = offset; Check(at, 2); at += 2) {
    char16_t unit = U16(at);
    if (unit == 0) return text;
    text += unit;
  }
  return text;
}

std::string KpdView::FixedA(uint32_t offset, size_t width) const {
  if (!Check(offset, width)) return {};
  std::string text(reinterpret_cast<const char*>(&bytes_[offset]), width);
  size_t nul = text.find('\0');
  EXPECT_NE(nul, std::string::npos) << "field at " << offset << " has no NUL";
  return text.substr(0, nul);
}

std::u16string KpdView::FixedW(uint32_t offset, size_t width) const {
  if (!Check(offset, width)) return {};
  std::u16string text;
  // width counts bytes, not characters: a width of 64 holds at most 31 characters and the NUL.
  for (size_t i = 0; i + 1 < width; i += 2) {
    char16_t unit = U16(static_cast<uint32_t>(offset + i));
    if (unit == 0) return text;
    text += unit;
  }
  ADD_FAILURE() << "field at " << offset << " has no NUL";
  return text;
}

std::vector<uint32_t> KpdView::HeaderChain() const {
  std::vector<uint32_t> chain;
  const uint32_t end = chain_end();
  for (uint32_t at = 8; at < end; at = U32(at + 48)) {
    // The count limit ends a chain that loops back on itself; the 64 bytes cover every field Head
    // reads.
    if (chain.size() > 10000 || !Check(at, 64)) {
      ADD_FAILURE() << "header chain does not end";
      break;
    }
    chain.push_back(at);
  }
  return chain;
}

uint32_t KpdView::FindSection(std::string_view name) const {
  for (uint32_t at : HeaderChain())
    if (SameName(FixedA(at, 32), name)) return at;
  // 0 means not found; the chain starts at 8.
  return 0;
}

KpdSectionHead KpdView::Head(uint32_t offset) const {
  KpdSectionHead head;
  head.offset = offset;
  head.name = FixedA(offset, 32);
  head.first_entry = U32(offset + 32);
  head.flags = U32(offset + 44);
  head.next = U32(offset + 48);
  head.count = U32(offset + 52);
  head.default_at = U32(offset + 56);
  head.table = U32(offset + 60);
  return head;
}

KpdSectionHead KpdView::Section(std::string_view name) const {
  uint32_t at = FindSection(name);
  if (at == 0) {
    ADD_FAILURE() << "section " << name << " not found";
    return {};
  }
  return Head(at);
}

KpdEntryView KpdView::Entry(uint32_t offset) const {
  KpdEntryView entry;
  entry.keyword = StringA(U32(offset));
  entry.value = StringA(U32(offset + 4));
  entry.text = StringW(U32(offset + 8));
  entry.next = U32(offset + 12);
  return entry;
}
