/*
 * Turns typed fields, labels and named sections into the bytes of a model file in two passes.
 * Blocks first collect bytes, with zeros where a field's value is still pending, while each
 * pending value is held as a small expression tree. SectionFile::Build plans the data of every
 * section, lays headers and data into one Block, and hands it to the linker. The linker adds the
 * pooled strings, fixes all label offsets, and only then computes and stores the fields, so a
 * field may refer to something placed later. Appending a Block shifts its field and label offsets,
 * which lets parts be built separately from offset 0.
 */
#include "tools/kpdc/kpd_writer.h"

#include <iconv.h>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

namespace kpdw {

// ---------------------------------------------------------------------------
// Text conversion

namespace {

// A converter from UTF-8, kept for the thread. Opening one loads glibc's
// converter module and closing the last unloads it again, which cost more
// than converting a short text; a source has a text on nearly every line.
class Converter {
 public:
  explicit Converter(const char* to_code) : cd_(iconv_open(to_code, "UTF-8")) {}
  ~Converter() {
    // iconv_open reports failure with the value -1, which is no descriptor and must not reach
    // iconv_close.
    if (Opened()) iconv_close(cd_);
  }
  // The object owns its descriptor, so a copy would close it a second time.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Back in the initial state, whatever an earlier text left half read.
  iconv_t Reset() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return cd_;
  }

 private:
  iconv_t cd_;
};

// Null when there is no converter to to_code.
iconv_t ConverterTo(const char* to_code) {
  // Each thread has its own map because a descriptor carries conversion state and cannot serve two
  // threads at once.
  thread_local std::unordered_map<std::string, std::unique_ptr<Converter>> kept;
  std::unique_ptr<Converter>& converter = kept[to_code];
  // A failed open is kept as well, so an unknown encoding is looked up once per thread and then
  // reported as null on each call.
  if (!converter) converter = std::make_unique<Converter>(to_code);
  return converter->Opened() ? converter->Reset() : nullptr;
}

// Converts the whole input in pieces of at most 256 output bytes. Empty input skips the loop and
// gives an empty string, though a missing converter is still an error.
std::string Kpdw_Convert(std::string_view input, const char* to_code, const char* what, int line) {
  iconv_t cd = ConverterTo(to_code);
  if (cd == nullptr) throw Error(line, std::string("no converter from UTF-8 to ") + to_code);
  std::string out;
  // iconv takes a pointer to non-const input, so it works on a copy.
  std::string in(input);
  char* in_ptr = in.data();
  size_t in_left = in.size();
  char buffer[256];
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, out_ptr);
    // E2BIG only means the buffer is full: in_ptr and in_left have already moved on, and the next
    // round continues from there. Other errors end the conversion. The reported byte is where the
    // bad sequence starts: if 3 bytes came in and 1 is left, it is byte 2, counted from 0.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG)
      throw Error(line, std::string("text cannot be converted to ") + what + " at byte " +
                            std::to_string(in.size() - in_left));
  }
  return out;
}

}  // namespace

std::u16string Kpdw_Utf8ToUtf16(std::string_view utf8, int line) {
  // Naming the byte order keeps iconv from putting a byte order mark in front of the text.
  std::string bytes = Kpdw_Convert(utf8, "UTF-16LE", "UTF-16 (not valid UTF-8)", line);
  std::u16string text(bytes.size() / 2, u'\0');
  // Units are put together from byte pairs, low byte first, so the result does not depend on the
  // host's byte order. The casts to uint8_t matter where char is signed: a low byte of 0xE9 would
  // otherwise be sign-extended and spoil the high byte.
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                    static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  return text;
}

std::string Kpdw_Utf8ToCp932(std::string_view utf8, int line) {
  return Kpdw_Convert(utf8, "CP932", "code page 932", line);
}

// ---------------------------------------------------------------------------
// Expressions

struct Expr::Node {
  // The kind decides which members count: value for constants, text for labels and 8-bit strings,
  // wide for UTF-16 strings, a and b for the operators.
  enum class Kind { kConst, kLabel, kPooledA, kPooledW, kAdd, kSub, kMul, kDiv };
  Kind kind = Kind::kConst;
  int64_t value = 0;
  std::string text;  // label name or 8-bit pooled string
  std::u16string wide;
  // Operands are shared and const, so copying an Expr copies a pointer and one subtree can safely
  // occur in several expressions.
  std::shared_ptr<const Node> a, b;
};

namespace {

// Returns a node that can still be changed; callers fill it in before an Expr takes it as const.
std::shared_ptr<Expr::Node> Kpdw_NewNode(Expr::Node::Kind kind) {
  auto node = std::make_shared<Expr::Node>();
  node->kind = kind;
  return node;
}

}  // namespace

Expr::Expr(int64_t value) {
  auto node = Kpdw_NewNode(Node::Kind::kConst);
  node->value = value;
  node_ = node;
}

// The label need not exist yet, since its name is looked up at link time. A nonzero addend becomes
// an addition node: At("x", 16) is the sum of label x and the constant 16.
Expr Expr::At(std::string label, int64_t addend) {
  auto node = Kpdw_NewNode(Node::Kind::kLabel);
  node->text = std::move(label);
  Expr at{std::shared_ptr<const Node>(node)};
  return addend == 0 ? at : at + Expr(addend);
}

// Only the text is stored here. The linker gives it a place in the pool, and equal texts then
// yield the same offset.
Expr Expr::PooledA(std::string bytes) {
  auto node = Kpdw_NewNode(Node::Kind::kPooledA);
  node->text = std::move(bytes);
  return Expr{std::shared_ptr<const Node>(node)};
}

Expr Expr::PooledW(std::u16string text) {
  auto node = Kpdw_NewNode(Node::Kind::kPooledW);
  node->wide = std::move(text);
  return Expr{std::shared_ptr<const Node>(node)};
}

namespace {

// Nothing is calculated here, even for two constants, so overflow and division by zero surface at
// link time with the line of the field that uses the value.
Expr Kpdw_Binary(Expr::Node::Kind kind, const Expr& a, const Expr& b) {
  auto node = Kpdw_NewNode(kind);
  node->a = a.node();
  node->b = b.node();
  return Expr{std::shared_ptr<const Expr::Node>(node)};
}

}  // namespace

Expr operator+(Expr a, Expr b) {
  return Kpdw_Binary(Expr::Node::Kind::kAdd, a, b);
}
Expr operator-(Expr a, Expr b) {
  return Kpdw_Binary(Expr::Node::Kind::kSub, a, b);
}
Expr operator*(Expr a, Expr b) {
  return Kpdw_Binary(Expr::Node::Kind::kMul, a, b);
}
Expr operator/(Expr a, Expr b) {
  return Kpdw_Binary(Expr::Node::Kind::kDiv, a, b);
}

// ---------------------------------------------------------------------------
// Blocks

Block::Block(size_t fixed_size, int line) : fixed_size_(fixed_size), line_(line) {}

Block& Block::Line(int line) {
  line_ = line;
  return *this;
}

// All growth of the content passes through here, so the size limit is checked in one place, before
// anything changes. New bytes are zero, which the padding and the string terminators rely on.
void Block::Grow(size_t count) {
  // This tests whether a fixed size was given, not whether it is nonzero.
  if (fixed_size_ && bytes_.size() + count > *fixed_size_)
    throw Error(line_,
                "content exceeds the record size of " + std::to_string(*fixed_size_) + " bytes");
  bytes_.resize(bytes_.size() + count, 0);
}

Block& Block::DefineLabel(std::string name) {
  // The label marks the next byte to be added. A repeated name is accepted here and rejected when
  // the file is linked.
  labels_.push_back({std::move(name), bytes_.size(), line_});
  return *this;
}

Block& Block::U8(Expr value) {
  Grow(1);
  // The bytes just reserved stay zero until the linker stores the value; the range check also
  // waits until then. The current line is kept for those later errors.
  fields_.push_back({bytes_.size() - 1, 1, std::move(value), line_});
  return *this;
}

Block& Block::U16(Expr value) {
  Grow(2);
  fields_.push_back({bytes_.size() - 2, 2, std::move(value), line_});
  return *this;
}

Block& Block::U32(Expr value) {
  Grow(4);
  fields_.push_back({bytes_.size() - 4, 4, std::move(value), line_});
  return *this;
}

Block& Block::Bytes(std::string_view bytes) {
  size_t at = bytes_.size();
  Grow(bytes.size());
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(bytes_.data() + at, bytes.data(), bytes.size());
  return *this;
}

Block& Block::Zeros(size_t count) {
  Grow(count);
  return *this;
}

Block& Block::Align(size_t alignment) {
  if (alignment == 0) throw Error(line_, "alignment must be at least 1");
  // The outer remainder turns a full step into none. With alignment 8, size 13 gives (8 - 5) % 8 =
  // 3 bytes, and size 16 gives 8 % 8 = 0.
  Grow((alignment - bytes_.size() % alignment) % alignment);
  return *this;
}

Block& Block::TextA(std::string_view bytes) {
  Bytes(bytes);
  return Zeros(1);
}

Block& Block::TextW(std::u16string_view text) {
  size_t at = bytes_.size();
  // Room for the terminator is reserved with the text. The loop does not touch those last two
  // bytes, so they keep the zeros from Grow.
  Grow(2 * (text.size() + 1));
  for (char16_t unit : text) {
    bytes_[at++] = static_cast<uint8_t>(unit & 0xff);
    bytes_[at++] = static_cast<uint8_t>(unit >> 8);
  }
  return *this;
}

Block& Block::FixedA(std::string_view bytes, size_t field_bytes) {
  // The extra byte is for the NUL, so a 32-byte field takes at most 31 bytes of text. A 5-byte
  // text is followed by 27 zeros.
  if (bytes.size() + 1 > field_bytes)
    throw Error(line_, "text of " + std::to_string(bytes.size()) + " bytes does not fit a " +
                           std::to_string(field_bytes) + "-byte field with its NUL");
  Bytes(bytes);
  return Zeros(field_bytes - bytes.size());
}

Block& Block::FixedW(std::u16string_view text, size_t field_bytes) {
  // Counted in bytes with the terminator: an 8-byte field holds 3 units, since 2 * (3 + 1) = 8,
  // and a fourth is an error.
  if (2 * (text.size() + 1) > field_bytes)
    throw Error(line_, "text of " + std::to_string(text.size()) + " UTF-16 units does not fit a " +
                           std::to_string(field_bytes) + "-byte field with its NUL");
  size_t start = bytes_.size();
  TextW(text);
  // TextW has already written the terminator, so only the remainder of the field is filled.
  return Zeros(field_bytes - (bytes_.size() - start));
}

// Fields and labels move by the size this block had before: with base 100, a field at offset 4
// ends up at 104. They keep their own source lines, so later errors still name the place they came
// from.
Block& Block::Append(const Block& other) {
  size_t base = bytes_.size();
  // bytes() includes the padding of a fixed-size block, so such a block takes up its full size
  // here even if it was partly filled.
  std::vector<uint8_t> content = other.bytes();
  Grow(content.size());
  if (!content.empty()) std::memcpy(bytes_.data() + base, content.data(), content.size());
  for (const Field& field : other.fields_)
    fields_.push_back({base + field.offset, field.width, field.value, field.line});
  for (const Label& label : other.labels_)
    labels_.push_back({label.name, base + label.offset, label.line});
  return *this;
}

// A fixed-size block reports its full size from the start, while bytes_ holds only what was added
// so far.
size_t Block::size() const {
  return fixed_size_ ? *fixed_size_ : bytes_.size();
}

std::vector<uint8_t> Block::bytes() const {
  std::vector<uint8_t> content = bytes_;
  content.resize(size(), 0);
  return content;
}

// ---------------------------------------------------------------------------
// Linking

namespace {

class Kpdw_Linker {
 public:
  explicit Kpdw_Linker(const Block& image) : image_(image) {}

  // The order matters. Strings are collected first, then placed, which settles their offsets;
  // labels are gathered next, and fields are stored last, when every offset they can ask for is
  // known.
  std::vector<uint8_t> Link() {
    for (const Block::Field& field : image_.fields()) CollectPooled(*field.value.node());
    // The pool is appended to a copy, so the caller's image stays as it was.
    Block file = image_;
    if (!pool_a_.empty() || !pool_w_.empty()) {
      file.Line(0).Align(4);
      for (const std::string* text : order_a_) {
        // The offset is taken before the text is added, so it points at the first character. It
        // replaces the 0 entered while collecting.
        pool_a_[*text] = file.size();
        file.TextA(*text);
      }
      // The 8-bit strings can end at an odd offset, while UTF-16 strings start at even ones. Each
      // of those has an even length, so one alignment serves them all.
      file.Align(2);
      for (const std::u16string* text : order_w_) {
        pool_w_[*text] = file.size();
        file.TextW(*text);
      }
    }
    for (const Block::Label& label : file.labels()) {
      // emplace leaves an existing entry alone and reports false, which exposes the second
      // definition; the error carries that one's line.
      if (!labels_.emplace(label.name, label.offset).second)
        throw Error(label.line, "label '" + label.name + "' is defined twice");
    }
    std::vector<uint8_t> bytes = file.bytes();
    for (const Block::Field& field : file.fields()) Store(bytes, field);
    return bytes;
  }

 private:
  // Walks the whole tree, since a string can sit below an operator. Only the first occurrence of a
  // text joins the order list, so the pool follows first use and holds each text once per width.
  void CollectPooled(const Expr::Node& node) {
    using Kind = Expr::Node::Kind;
    if (node.kind == Kind::kPooledA) {
      auto [it, added] = pool_a_.emplace(node.text, 0);
      if (added) order_a_.push_back(&it->first);
    } else if (node.kind == Kind::kPooledW) {
      auto [it, added] = pool_w_.emplace(node.wide, 0);
      if (added) order_w_.push_back(&it->first);
    }
    if (node.a) CollectPooled(*node.a);
    if (node.b) CollectPooled(*node.b);
  }

  // Recursively computes a value from settled offsets. The line is that of the field being stored,
  // so an undefined label is reported where it is used.
  int64_t Evaluate(const Expr::Node& node, int line) const {
    using Kind = Expr::Node::Kind;
    switch (node.kind) {
      case Kind::kConst:
        return node.value;
      case Kind::kLabel: {
        auto it = labels_.find(node.text);
        if (it == labels_.end()) throw Error(line, "label '" + node.text + "' is not defined");
        return static_cast<int64_t>(it->second);
      }
      case Kind::kPooledA:
        // at() finds the text because CollectPooled has visited the same trees.
        return static_cast<int64_t>(pool_a_.at(node.text));
      case Kind::kPooledW:
        return static_cast<int64_t>(pool_w_.at(node.wide));
      case Kind::kAdd:
      case Kind::kSub:
      case Kind::kMul:
      case Kind::kDiv:
        return Arithmetic(node.kind, Evaluate(*node.a, line), Evaluate(*node.b, line), line);
    }
    return 0;
  }

  // The four operators on 64-bit values, each result checked: a value that
  // leaves the range is an error of the source, never a wrapped number.
  static int64_t Arithmetic(Expr::Node::Kind kind, int64_t a, int64_t b, int line) {
    using Kind = Expr::Node::Kind;
    int64_t result = 0;
    bool overflow = false;
    switch (kind) {
      case Kind::kAdd:
        overflow = __builtin_add_overflow(a, b, &result);
        break;
      case Kind::kSub:
        overflow = __builtin_sub_overflow(a, b, &result);
        break;
      case Kind::kMul:
        overflow = __builtin_mul_overflow(a, b, &result);
        break;
      default:
        if (b == 0) throw Error(line, "division by zero");
        // The lowest 64-bit value divided by -1 has no 64-bit result and is undefined in C++, so
        // it is caught before dividing. Other quotients are cut toward zero: -7 / 2 gives -3.
        overflow = a == std::numeric_limits<int64_t>::min() && b == -1;
        if (!overflow) result = a / b;
        break;
    }
    if (overflow) throw Error(line, "arithmetic overflow in a value");
    return result;
  }

  void Store(std::vector<uint8_t>& bytes, const Block::Field& field) const {
    int64_t value = Evaluate(*field.value.node(), field.line);
    const int bits = static_cast<int>(8 * field.width);
    // The range covers both signed and unsigned readings of the field. One byte takes -128 to 255,
    // so -1 is stored as 0xFF while 256 is an error; four bytes take -2147483648 to 4294967295.
    const int64_t low = -(int64_t{1} << (bits - 1));
    const int64_t high = (int64_t{1} << bits) - 1;
    if (value < low || value > high)
      throw Error(field.line, "value " + std::to_string(value) + " does not fit " +
                                  std::to_string(bits) + " bits");
    uint64_t raw = static_cast<uint64_t>(value);
    // The lowest byte goes first: 0x1234 in a 2-byte field becomes 34 12. A negative value keeps
    // its two's complement low bytes.
    for (size_t i = 0; i < field.width; ++i)
      bytes[field.offset + i] = static_cast<uint8_t>(raw >> (8 * i));
  }

  // Held by reference, so the image must outlive the linker.
  const Block& image_;
  std::unordered_map<std::string, size_t> labels_;
  std::map<std::string, size_t> pool_a_;
  std::map<std::u16string, size_t> pool_w_;
  // These point at keys inside the pool maps. That holds because std::map does not move its
  // elements when others are inserted.
  std::vector<const std::string*> order_a_;
  std::vector<const std::u16string*> order_w_;
};

}  // namespace

std::vector<uint8_t> Kpdw_LinkRaw(const Block& image) {
  return Kpdw_Linker(image).Link();
}

// ---------------------------------------------------------------------------
// Sections

Section& Section::AddEntry(std::string keyword, std::string value, std::u16string text) {
  // The final 0 is the entry's line, meaning none is known.
  entries.push_back({std::move(keyword), std::move(value), std::move(text), 0});
  return *this;
}

Section& Section::AddRecord(Block record) {
  records.push_back(std::move(record));
  return *this;
}

Section& Section::AddRow(std::string keyword, std::string value) {
  rows.push_back({std::move(keyword), std::move(value), 0});
  return *this;
}

namespace {

// Section names compare ignoring ASCII case.
std::string Kpdw_FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return folded;
}

}  // namespace

// Checks everything before changing the container, so a rejected name leaves it as it was. The
// length limit leaves room for the NUL in the 32-byte name field of the header.
Section& SectionFile::AddSection(std::string name, Shape shape, uint32_t flags, int line) {
  if (name.empty()) throw Error(line, "a section needs a name");
  if (name.size() > kSectionNameMax)
    throw Error(line, "section name '" + name + "' is longer than " +
                          std::to_string(kSectionNameMax) + " characters");
  if (name.find('\0') != std::string::npos) throw Error(line, "section name holds a NUL");
  if (const Section* other = FindSection(name))
    throw Error(line, "section '" + name + "' is already defined" +
                          (other->line ? " at line " + std::to_string(other->line) : ""));
  // The index is the position the section takes when it is pushed below.
  by_name_.emplace(Kpdw_FoldedName(name), sections_.size());
  // Each section is allocated on its own, so references returned earlier stay valid when the
  // vector grows.
  auto section = std::make_unique<Section>();
  section->name = std::move(name);
  section->shape = shape;
  section->flags = flags;
  section->line = line;
  section->body.Line(line);
  sections_.push_back(std::move(section));
  return *sections_.back();
}

Section& SectionFile::AddRecords(std::string name, size_t record_size, uint32_t flags) {
  // Checked before the section is added, so the error leaves no half-made section behind.
  if (record_size == 0) throw Error(0, "records need a size");
  Section& section = AddSection(std::move(name), Shape::kRecords, flags);
  section.record_size = record_size;
  return section;
}

Section& SectionFile::AddRange(std::string name, Expr minimum, Expr maximum, Expr default_value,
                               uint32_t flags) {
  Section& section = AddSection(std::move(name), Shape::kRange, flags);
  section.minimum = std::move(minimum);
  section.maximum = std::move(maximum);
  section.default_value = std::move(default_value);
  return section;
}

// Returns null when there is no such section. The name is folded the same way as on insertion, so
// "Size" finds "SIZE".
Section* SectionFile::FindSection(std::string_view name) {
  auto found = by_name_.find(Kpdw_FoldedName(name));
  return found != by_name_.end() ? sections_[found->second].get() : nullptr;
}

namespace {

// Names of the labels the layout uses; the leading '#' keeps them apart from
// the labels of a source.
std::string Kpdw_InnerLabel(size_t section, const char* part) {
  // The section index makes the names differ between sections: part "table" of section 2 is
  // "#2.table".
  std::string label = "#";
  label += std::to_string(section);
  label += '.';
  label += part;
  return label;
}

const char* const kChainEnd = "#chain_end";

// What goes into the section header and descriptor, and the section's data.
struct Kpdw_SectionPlan {
  // An offset that a shape does not set stays 0 in the file.
  Expr first_entry = 0;
  Expr count = 0;
  Expr default_at = 0;
  Expr table = 0;
  // inline_data goes right behind the section's own descriptor, while data goes after the end of
  // the header chain.
  Block inline_data;
  Block data;
};

// Writes the entries as a linked list, followed by a table with the offset of each one. Entry i
// starts 16 * i bytes after the entries label, which holds only while the four 32-bit fields add
// up to kOptionEntrySize.
Kpdw_SectionPlan Kpdw_PlanKeywords(const Section& s, size_t index) {
  Kpdw_SectionPlan plan;
  const std::string entries = Kpdw_InnerLabel(index, "entries");
  const std::string table = Kpdw_InnerLabel(index, "table");
  const size_t n = s.entries.size();
  plan.data.DefineLabel(entries);
  for (size_t i = 0; i < n; ++i) {
    const Entry& e = s.entries[i];
    plan.data.Line(e.line)
        .U32(Expr::PooledA(e.keyword))
        .U32(Expr::PooledA(e.value))
        .U32(Expr::PooledW(e.text))
        .U32(i + 1 < n ? Expr::At(entries, static_cast<int64_t>(kOptionEntrySize * (i + 1))) : 0);
  }
  plan.data.DefineLabel(table);
  for (size_t i = 0; i < n; ++i)
    plan.data.U32(Expr::At(entries, static_cast<int64_t>(kOptionEntrySize * i)));
  // Without entries both labels still exist, but the header gets 0 instead of an offset to
  // nothing.
  if (n > 0) {
    plan.first_entry = Expr::At(entries);
    plan.table = Expr::At(table);
  }
  plan.count = n;
  if (s.default_entry) {
    // The index is checked here rather than when it is set, as entries may be added afterwards.
    if (*s.default_entry >= n) throw Error(s.line, "default entry of '" + s.name + "' is missing");
    plan.default_at = Expr::At(entries, static_cast<int64_t>(kOptionEntrySize * *s.default_entry));
  }
  return plan;
}

Kpdw_SectionPlan Kpdw_PlanRecords(const Section& s, size_t index) {
  Kpdw_SectionPlan plan;
  const std::string records = Kpdw_InnerLabel(index, "records");
  const std::string table = Kpdw_InnerLabel(index, "table");
  const size_t n = s.records.size();
  plan.data.DefineLabel(records);
  for (const Block& record : s.records) {
    // A record shorter than the section's record size is allowed and padded below. The error takes
    // the line of the record's first field, or the section's line if it has no fields.
    if (record.size() > s.record_size)
      throw Error(record.fields().empty() ? s.line : record.fields().front().line,
                  "record of " + std::to_string(record.size()) + " bytes in section '" + s.name +
                      "' of " + std::to_string(s.record_size) + "-byte records");
    // The fixed size makes every record equally long, so record i starts at exactly record_size *
    // i, as the table and the default offset assume.
    Block padded(s.record_size);
    padded.Append(record);
    plan.data.Append(padded);
  }
  plan.data.DefineLabel(table);
  for (size_t i = 0; i < n; ++i)
    plan.data.U32(Expr::At(records, static_cast<int64_t>(s.record_size * i)));
  if (n > 0) {
    plan.first_entry = Expr::At(records);
    plan.table = Expr::At(table);
  }
  plan.count = n;
  if (s.default_record) {
    if (*s.default_record >= n)
      throw Error(s.line, "default record of '" + s.name + "' is missing");
    plan.default_at = Expr::At(records, static_cast<int64_t>(s.record_size * *s.default_record));
  }
  return plan;
}

// The data is a 12-byte row table (row count, 0, offset of the rows), the rows of two 32-byte
// fields, a second table of zeros, and an offset table with one element. The header counts that
// one table, not the rows.
Kpdw_SectionPlan Kpdw_PlanRows(const Section& s, size_t index) {
  Kpdw_SectionPlan plan;
  const std::string row_table = Kpdw_InnerLabel(index, "row_table");
  const std::string rows = Kpdw_InnerLabel(index, "rows");
  const std::string ignored = Kpdw_InnerLabel(index, "default");
  const std::string table = Kpdw_InnerLabel(index, "table");
  plan.data.DefineLabel(row_table).U32(s.rows.size()).U32(0).U32(Expr::At(rows));
  plan.data.DefineLabel(rows);
  for (const Row& row : s.rows) {
    // The row's line is set first, so a keyword or value over 31 bytes is reported there.
    plan.data.Line(row.line)
        .FixedA(row.keyword, kValueRowFieldSize)
        .FixedA(row.value, kValueRowFieldSize);
  }
  plan.data.DefineLabel(ignored).Zeros(kRowTableSize);
  plan.data.DefineLabel(table).U32(Expr::At(row_table));
  plan.count = 1;
  // The default offset leads to the zeroed table, which has a row count of 0.
  plan.default_at = Expr::At(ignored);
  plan.table = Expr::At(table);
  return plan;
}

Kpdw_SectionPlan Kpdw_PlanSection(const Section& s, size_t index) {
  switch (s.shape) {
    case Shape::kKeywords:
      return Kpdw_PlanKeywords(s, index);
    case Shape::kRecords:
      return Kpdw_PlanRecords(s, index);
    case Shape::kRows:
      return Kpdw_PlanRows(s, index);
    case Shape::kRange: {
      Kpdw_SectionPlan plan;
      // 24 zero bytes and six 32-bit values make up the 48-byte range record; the body follows
      // directly. The header's count and offsets stay 0 for this shape.
      plan.inline_data.Line(s.line)
          .Zeros(24)
          .U32(s.text_kind)
          .U32(s.min_length)
          .U32(s.max_length)
          .U32(s.minimum)
          .U32(s.maximum)
          .U32(s.default_value);
      plan.inline_data.Append(s.body);
      return plan;
    }
    case Shape::kRaw: {
      Kpdw_SectionPlan plan;
      // The caller's expressions pass through unchanged, and labels defined in the body can be
      // used in them once it is appended.
      plan.first_entry = s.first_entry;
      plan.count = s.count;
      plan.default_at = s.default_at;
      plan.table = s.table;
      plan.inline_data.Append(s.body);
      return plan;
    }
  }
  return {};
}

}  // namespace

// Plans are made first because each header needs values from its section's data, which is placed
// only after the last header. The labels in the plans stay relative until Append moves them.
std::vector<uint8_t> SectionFile::Build() const {
  std::vector<Kpdw_SectionPlan> plans;
  for (size_t i = 0; i < sections_.size(); ++i) plans.push_back(Kpdw_PlanSection(*sections_[i], i));

  Block file;
  // The second value of the file header is the offset where the header chain ends. With no
  // sections that is 8, right behind this header.
  file.U32(file_tag_).U32(Expr::At(kChainEnd));
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = *sections_[i];
    const Kpdw_SectionPlan& plan = plans[i];
    // Inline data of the previous section can have any length, so each header is aligned again.
    // The first one lands at offset 8.
    file.Align(4).DefineLabel(Kpdw_InnerLabel(i, "header")).Line(s.line);
    // The name field and five 32-bit values give the 52 header bytes, and the three values after
    // them form the 12-byte descriptor. Reordering or adding a field here shifts everything a
    // reader expects behind it.
    file.FixedA(s.name, 32).U32(plan.first_entry).U32(0).U32(0).U32(s.flags);
    // The last header names the chain end as its successor, which ends the walk.
    file.U32(i + 1 < sections_.size() ? Expr::At(Kpdw_InnerLabel(i + 1, "header"))
                                      : Expr::At(kChainEnd));
    file.U32(plan.count).U32(plan.default_at).U32(plan.table);
    file.Append(plan.inline_data);
  }
  file.Align(4).DefineLabel(kChainEnd);
  // The same order as the headers is kept, but nothing depends on it, since the data is reached
  // through labels. Aligning the file also aligns the start of each plan's data.
  for (const Kpdw_SectionPlan& plan : plans) file.Align(4).Append(plan.data);
  // Appended before linking, so its labels are found by any section and its strings join the
  // common pool.
  file.Align(4).Append(trailer_);
  return Kpdw_LinkRaw(file);
}

}  // namespace kpdw
