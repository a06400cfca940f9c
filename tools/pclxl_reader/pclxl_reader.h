// Reads print jobs back, for the main job's summary, the tests and the
// benchmarks: splits a spooled job into its PJL lines and its binary PCL XL
// stream, and decodes the stream into operators with typed attributes and
// the data blocks that follow them. Input that cannot be read is refused
// with the byte position where reading stopped, so a failing test points at
// the byte the driver got wrong.
//
// It is written apart from the driver's PCL XL writer (render/device) and
// shares nothing with it, so that it can check the writer. A tiny writer
// (Builder) exists only to make decoder test inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace xl {

using Bytes = std::vector<uint8_t>;

// Byte order of multi-byte values; the driver writes little-endian streams.
enum class Binding { LittleEndian, BigEndian };

// Unreadable input. offset() is the position, in the bytes handed to the
// call that failed, of the item that could not be read.
class DecodeError : public std::runtime_error {
 public:
  DecodeError(size_t offset, const std::string& reason);
  size_t offset() const { return offset_; }
  const std::string& reason() const { return reason_; }

 private:
  size_t offset_;
  std::string reason_;
};

// A question asked of decoded operators that has no answer: no such
// operator or attribute, a value of another type, or a misspelt name.
class LookupError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

enum class Kind : uint8_t { UByte, UInt16, UInt32, SInt16, SInt32, Real32 };
enum class Shape : uint8_t { Scalar, XY, Box, Array };

struct Value {
  Kind kind = Kind::UByte;
  Shape shape = Shape::Scalar;
  std::vector<int64_t> ints;  // the elements of an integer kind
  std::vector<double> reals;  // the elements of a real32 value
  size_t offset = 0;          // position of the data type tag
  uint8_t tag = 0;

  size_t size() const { return kind == Kind::Real32 ? reals.size() : ints.size(); }
  double At(size_t i) const;  // element i of either kind
  std::string ToString() const;
  // Same type and elements; where it was read does not matter.
  bool operator==(const Value& other) const;
};

// The data type tag of a kind and shape, and its name ("uint16_xy").
uint8_t TagOf(Kind kind, Shape shape);
std::string TypeName(Kind kind, Shape shape);

struct Attribute {
  uint16_t id = 0;
  std::string name;  // "attr_0xC2" for an id without a name
  Value value;
  size_t offset = 0;  // position of the attribute id tag (0xF8/0xF9)
};

struct DataBlock {
  uint8_t tag = 0;  // 0xFB (one-byte length) or 0xFA (four-byte length)
  size_t offset = 0;
  Bytes bytes;
};

struct Operator {
  size_t offset = 0;  // position of the operator byte
  uint8_t code = 0;
  std::string name;
  std::vector<Attribute> attributes;  // in stream order
  std::vector<DataBlock> data;        // embedded data following the operator

  // Attribute lookups by name; the name must be a known attribute name.
  // Get and the typed accessors throw LookupError, with this operator's
  // dump, when the attribute is missing or has another type.
  const Attribute* Find(std::string_view attr) const;
  bool Has(std::string_view attr) const { return Find(attr) != nullptr; }
  const Value& Get(std::string_view attr) const;
  int64_t Int(std::string_view attr) const;                // scalar integer
  double Real(std::string_view attr) const;                // scalar of any kind
  std::vector<int64_t> Ints(std::string_view attr) const;  // integer kind, any shape
  std::vector<double> Reals(std::string_view attr) const;  // any kind, any shape
  Bytes ByteArray(std::string_view attr) const;            // ubyte_array elements
  std::string Text(std::string_view attr) const;           // ubyte_array as characters
  std::vector<std::string> AttributeNames() const;

  Bytes Data() const;  // every data block, concatenated
  std::string Dump() const;
};

using Operators = std::vector<Operator>;

// Decodes a binary stream (the bytes after the stream header line); positions
// count from its first byte.
Operators Decode(std::span<const uint8_t> stream, Binding binding = Binding::LittleEndian);

// The stream header line: ") HP-PCL XL;2;1;comment" (without its line feed).
struct StreamHeader {
  Binding binding = Binding::LittleEndian;
  int class_major = 0;
  int class_minor = 0;
  std::string rest;  // whatever follows the class numbers and their ';'
};
StreamHeader ParseStreamHeader(std::string_view line);

// A user-defined stream body (the data of ReadStream): its own header line
// and line feed, then operators. Positions count from the body's first byte.
Operators DecodeUserStream(std::span<const uint8_t> body);

struct JobParts {
  std::string pjl_header;                 // raw bytes before the stream header line
  std::vector<std::string> header_lines;  // its lines: no UEL, CR or LF, no empty lines
  std::string stream_header_line;         // without its line feed
  StreamHeader stream_header;
  size_t stream_offset = 0;  // position in the job of the first binary byte
  Bytes stream;
  std::string trailer;                     // raw bytes after the stream
  std::vector<std::string> trailer_lines;  // as header_lines
};

// Splits a job. The stream ends at the first UEL that follows a complete
// operator; when the stream cannot be walked (it is malformed) it ends at the
// first UEL after the header line, and Decode then reports the fault.
// require_uel: the job must begin with the UEL; a job written without PJL
// templates may be split with false.
JobParts SplitJob(std::span<const uint8_t> job, bool require_uel = true);
JobParts SplitJob(std::string_view job, bool require_uel = true);

struct Job {
  JobParts parts;
  Operators ops;
};
// SplitJob and Decode; positions of operators, attributes, data blocks and
// decode errors count from the job's first byte.
Job DecodeJob(std::span<const uint8_t> job, bool require_uel = true);
Job DecodeJob(std::string_view job, bool require_uel = true);

// Name tables. The *Name functions answer nullptr for an unnamed code; the
// *Code/*Id functions throw LookupError for an unknown name.
const char* OperatorName(uint8_t code);
uint8_t OperatorCode(std::string_view name);
std::vector<uint8_t> OperatorCodes();  // every operator code, ascending
const char* AttributeName(uint16_t id);
uint16_t AttributeId(std::string_view name);

// Assertion helpers. Operator names are checked against the table, so a
// misspelt name fails loudly instead of finding nothing.
const Operator* FindOp(const Operators& ops, std::string_view name, size_t nth = 0);
const Operator& GetOp(const Operators& ops, std::string_view name, size_t nth = 0);
std::vector<const Operator*> FindAll(const Operators& ops, std::string_view name);
size_t CountOps(const Operators& ops, std::string_view name);
std::vector<std::string> OpNames(const Operators& ops);
// One operator per line with its attributes and data, for failure messages.
std::string Dump(const Operators& ops);

// Writes decoder test inputs.
class Builder {
 public:
  explicit Builder(Binding binding = Binding::LittleEndian) : binding_(binding) {}

  Builder& Put(const Value& value);
  Builder& Put(Kind kind, Shape shape, std::initializer_list<double> elements);
  Builder& Put(Kind kind, Shape shape, const std::vector<double>& elements);
  Builder& UByte(uint8_t v) { return Put(Kind::UByte, Shape::Scalar, {double(v)}); }
  Builder& UInt16(uint16_t v) { return Put(Kind::UInt16, Shape::Scalar, {double(v)}); }
  Builder& UInt32(uint32_t v) { return Put(Kind::UInt32, Shape::Scalar, {double(v)}); }
  Builder& Attr(std::string_view name);
  Builder& AttrId(uint16_t id, bool two_byte = false);
  Builder& Op(std::string_view name);
  Builder& OpByte(uint8_t code);
  Builder& Data(const Bytes& bytes);      // one-byte length below 256, else four bytes
  Builder& DataLong(const Bytes& bytes);  // always the four-byte length
  Builder& Raw(const Bytes& bytes);
  Builder& Raw(std::string_view bytes);

  const Bytes& bytes() const { return bytes_; }

 private:
  void PutInt(uint64_t v, size_t width);
  Binding binding_;
  Bytes bytes_;
};

}  // namespace xl
