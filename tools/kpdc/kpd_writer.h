// Writer of .KPD model files.
//
// Two levels:
//   - Block: bytes with typed fields, fixed-size strings, labels and 32-bit
//     fields whose value (an Expr) is computed when the file is linked, such
//     as the offset of a label or of a pooled string.
//   - SectionFile: the named-section container read by the model-file reader
//     (file header, chained 52-byte section headers with 12-byte descriptors
//     and the four section shapes), laid out from a list of Sections.
// Files with a layout of their own (rule file, command template file) are
// written as one raw Block and linked with LinkRaw.
//
// Every offset written is an absolute byte offset from the start of the file;
// all integers are little-endian. Errors are thrown as kpdw::Error carrying the
// source line they belong to (0 when the caller gave none).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kpdw {

inline constexpr size_t kSectionHeaderSize = 52;
inline constexpr size_t kDescriptorSize = 12;
inline constexpr size_t kOptionEntrySize = 16;
inline constexpr size_t kRangeRecordSize = 48;
inline constexpr size_t kRowTableSize = 12;
inline constexpr size_t kValueRowSize = 64;
inline constexpr size_t kValueRowFieldSize = 32;
inline constexpr size_t kSectionNameMax = 31;
inline constexpr uint32_t kSectionFlagApplyDefault = 0x100;

class Error : public std::runtime_error {
 public:
  Error(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// UTF-8 to UTF-16LE code units and to code page 932 (both through iconv).
// Throw Error(line) on text that does not convert.
std::u16string Kpdw_Utf8ToUtf16(std::string_view utf8, int line = 0);
std::string Kpdw_Utf8ToCp932(std::string_view utf8, int line = 0);

// A value computed at link time: constants, label offsets, offsets of pooled
// strings and the four arithmetic operators (integer division).
class Expr {
 public:
  struct Node;

  Expr(int64_t value);  // NOLINT: constants convert implicitly
  Expr(int value) : Expr(static_cast<int64_t>(value)) {}
  Expr(uint32_t value) : Expr(static_cast<int64_t>(value)) {}
  Expr(size_t value) : Expr(static_cast<int64_t>(value)) {}

  static Expr At(std::string label, int64_t addend = 0);
  // Offset of a NUL-terminated string kept once in the file's string pool.
  static Expr PooledA(std::string bytes);
  static Expr PooledW(std::u16string text);

  friend Expr operator+(Expr a, Expr b);
  friend Expr operator-(Expr a, Expr b);
  friend Expr operator*(Expr a, Expr b);
  friend Expr operator/(Expr a, Expr b);

  explicit Expr(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  const std::shared_ptr<const Node>& node() const { return node_; }

 private:
  std::shared_ptr<const Node> node_;
};

// A run of bytes with labels and deferred fields. A Block made with a fixed
// size is padded with zeros to that size; content beyond it is an error.
class Block {
 public:
  struct Field {
    size_t offset;
    size_t width;  // 1, 2 or 4 bytes
    Expr value;
    int line;
  };
  struct Label {
    std::string name;
    size_t offset;
    int line;
  };

  Block() = default;
  explicit Block(size_t fixed_size, int line = 0);

  // Source line given to the errors of what is added next.
  Block& Line(int line);

  Block& DefineLabel(std::string name);
  Block& U8(Expr value);
  Block& U16(Expr value);
  Block& U32(Expr value);
  Block& Bytes(std::string_view bytes);
  Block& Zeros(size_t count);
  // Pads with zeros to a multiple of `alignment` from the start of this block.
  Block& Align(size_t alignment);
  // NUL-terminated strings.
  Block& TextA(std::string_view bytes);
  Block& TextW(std::u16string_view text);
  // Strings NUL-padded into a field of `field_bytes`; the text and its NUL
  // must fit.
  Block& FixedA(std::string_view bytes, size_t field_bytes);
  Block& FixedW(std::u16string_view text, size_t field_bytes);
  Block& Append(const Block& other);

  size_t size() const;
  std::optional<size_t> fixed_size() const { return fixed_size_; }
  // Content with the padding of a fixed size.
  std::vector<uint8_t> bytes() const;
  const std::vector<Field>& fields() const { return fields_; }
  const std::vector<Label>& labels() const { return labels_; }

 private:
  void Grow(size_t count);

  std::vector<uint8_t> bytes_;
  std::vector<Field> fields_;
  std::vector<Label> labels_;
  std::optional<size_t> fixed_size_;
  int line_ = 0;
};

// Appends the string pool to `image` (placed at offset 0 of the file),
// resolves every label and field and returns the file.
std::vector<uint8_t> Kpdw_LinkRaw(const Block& image);

enum class Shape { kKeywords, kRecords, kRange, kRows, kRaw };

struct Entry {
  std::string keyword;  // 8-bit
  std::string value;    // 8-bit value text
  std::u16string text;  // display text
  int line = 0;
};

struct Row {
  std::string keyword;
  std::string value;
  int line = 0;
};

// One named section. Which members count depends on the shape:
//   keywords: entries, default_entry (index into entries)
//   records:  record_size, records, default_record (index into records)
//   range:    minimum, maximum, default_value, the text rule (text_kind,
//             min_length, max_length in the record's third block), body
//             (placed behind the 48-byte range record)
//   rows:     rows
//   raw:      first_entry, count, default_at, table and body (placed right
//             behind the descriptor); the caller supplies every offset
struct Section {
  std::string name;
  Shape shape = Shape::kKeywords;
  uint32_t flags = 0;
  int line = 0;

  std::vector<Entry> entries;
  std::optional<size_t> default_entry;

  size_t record_size = 0;
  std::vector<Block> records;
  std::optional<size_t> default_record;

  Expr minimum = 0;
  Expr maximum = 0;
  Expr default_value = 0;
  Expr text_kind = 0;
  Expr min_length = 0;
  Expr max_length = 0;

  std::vector<Row> rows;

  Expr first_entry = 0;
  Expr count = 0;
  Expr default_at = 0;
  Expr table = 0;

  Block body;

  Section& AddEntry(std::string keyword, std::string value = {}, std::u16string text = {});
  Section& AddRecord(Block record);
  Section& AddRow(std::string keyword, std::string value);
};

// The named-section container. Layout: the 8-byte file header, then each
// section's header, descriptor and inline data (range record, body) in the
// order added, which ends the header chain; then the entries, entry-offset
// tables, row tables and records of each section; then the string pool.
class SectionFile {
 public:
  // First 32-bit value of the file header (not read by the driver).
  void SetFileTag(Expr tag) { file_tag_ = std::move(tag); }

  Section& AddSection(std::string name, Shape shape, uint32_t flags = 0, int line = 0);
  Section& AddKeywords(std::string name, uint32_t flags = 0) {
    return AddSection(std::move(name), Shape::kKeywords, flags);
  }
  Section& AddRecords(std::string name, size_t record_size, uint32_t flags = 0);
  Section& AddRange(std::string name, Expr minimum, Expr maximum, Expr default_value,
                    uint32_t flags = 0);
  Section& AddRows(std::string name, uint32_t flags = 0) {
    return AddSection(std::move(name), Shape::kRows, flags);
  }
  Section& AddRaw(std::string name, uint32_t flags = 0) {
    return AddSection(std::move(name), Shape::kRaw, flags);
  }

  // Extra data placed after the sections' data (labels in it can be referred
  // to from any section).
  Block& trailer() { return trailer_; }

  size_t section_count() const { return sections_.size(); }
  Section* FindSection(std::string_view name);

  std::vector<uint8_t> Build() const;

 private:
  std::vector<std::unique_ptr<Section>> sections_;
  std::unordered_map<std::string, size_t> by_name_;  // folded name -> index
  Block trailer_;
  Expr file_tag_ = 0;
};

}  // namespace kpdw
