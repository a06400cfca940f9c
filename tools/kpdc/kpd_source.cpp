/*
 * Compiles a line-based text description into the bytes of a binary file. The whole source is
 * first split into lines of tokens; Compile then walks them with one cursor, which nested blocks
 * share and leave just past their own 'end'. Statements fill Blocks with items and Sections with
 * entries, rows or records, while values are passed on as Expr objects that may name labels or
 * pooled strings. Kpdw_LinkRaw or SectionFile::Build makes the final bytes once parsing is done. A
 * mistake in the source throws Error with its line number, so no partial result is returned.
 */
#include "tools/kpdc/kpd_source.h"

#include <cctype>
#include <limits>
#include <optional>
#include <string>

namespace kpdw {

namespace {

constexpr size_t kMaxStringA = 290;  // longest 8-bit string the driver reads
constexpr size_t kMaxStringW = 451;  // longest display text (long-text reader)
// Upper bound of a single size argument; kMaxSourceBytes below limits their sum.
constexpr int64_t kMaxBlockSize = 16 * 1024 * 1024;
// Limits that keep the compiler's time and stack bounded on any source.
constexpr size_t kMaxValueChars = 256;
// Counts open parentheses and unary minus signs alike, since each of them makes Factor recurse.
constexpr int kMaxValueNesting = 32;
// Applies to 'record' items inside a block; the outer records of a records section do not count
// towards it.
constexpr int kMaxRecordNesting = 16;
// The most bytes the sized items of a source (zeros, fixed fields,
// records) may ask for together.
constexpr int64_t kMaxSourceBytes = 64 * 1024 * 1024;

// One word or string of a source line. A string keeps its escapes undecoded, because the result
// depends on the prefix and on the statement that uses it.
struct Token {
  bool is_string = false;
  std::string word;        // a word, or the raw content of a string literal
  std::string prefix;      // string prefix: "", "u" or "cp932"
  bool reference = false;  // '&' before a string: the offset of the pooled string
  bool escapes = false;    // "..." (escapes) rather than '...' (verbatim)
};

// Lines without tokens are not stored, so the number, not the index in the list, gives the place
// in the source.
struct Line {
  int number = 0;
  std::vector<Token> tokens;
};

// A decoded string literal.
struct Text {
  // Tells which member holds the text: units when set, otherwise narrow.
  bool wide = false;
  std::string narrow;
  std::u16string units;
};

bool Kpdw_IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool Kpdw_IsIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
// The dot allows label names such as font.end. It also makes the value 1.5 an error, since a name
// character may not follow a number.
bool Kpdw_IsIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// Splits one line into words and strings. A word runs to the next blank, which is why expressions
// are written without blanks; only strings can hold them.
std::vector<Token> Kpdw_Tokenize(std::string_view text, int line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < text.size()) {
    if (Kpdw_IsBlank(text[i])) {
      ++i;
      continue;
    }
    // '#' starts a comment only where a token could start: in a#b it is part of the word.
    if (text[i] == '#') break;
    Token token;
    size_t start = i;
    if (text[i] == '&') {
      token.reference = true;
      ++i;
    }
    size_t prefix_end = i;
    // Looks ahead without moving i: letters and digits are a prefix only if a quote follows
    // directly. Thus cp932'x' is a string, while u16 falls through to the word branch.
    while (prefix_end < text.size() && std::isalnum(static_cast<unsigned char>(text[prefix_end])))
      ++prefix_end;
    if (prefix_end < text.size() && (text[prefix_end] == '"' || text[prefix_end] == '\'')) {
      const char quote = text[prefix_end];
      token.is_string = true;
      token.prefix = std::string(text.substr(i, prefix_end - i));
      if (!token.prefix.empty() && token.prefix != "u" && token.prefix != "cp932")
        throw Error(line, "unknown string prefix '" + token.prefix + "' (use u or cp932)");
      token.escapes = quote == '"';
      i = prefix_end + 1;
      bool closed = false;
      while (i < text.size()) {
        if (token.escapes && text[i] == '\\' && i + 1 < text.size()) {
          token.word += text.substr(i, 2);
          i += 2;
          continue;
        }
        if (text[i] == quote) {
          closed = true;
          ++i;
          break;
        }
        token.word += text[i++];
      }
      if (!closed) throw Error(line, "string has no closing " + std::string(1, quote));
      // Without this check 'a'b would pass as two tokens.
      if (i < text.size() && !Kpdw_IsBlank(text[i]) && text[i] != '#')
        throw Error(line, "blank expected after a string");
    } else {
      if (token.reference) throw Error(line, "'&' must be followed by a string");
      i = start;
      while (i < text.size() && !Kpdw_IsBlank(text[i])) ++i;
      token.word = std::string(text.substr(start, i - start));
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

int Kpdw_HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes a literal: UTF-8 runs converted for the prefix, escapes in "...".
Text Kpdw_DecodeString(const Token& token, int line) {
  Text out;
  out.wide = token.prefix == "u";
  std::string run;
  // Literal characters gather in run and are converted together, because a UTF-8 character may
  // span several bytes and cannot be converted byte by byte.
  auto flush = [&] {
    if (run.empty()) return;
    if (out.wide)
      out.units += Kpdw_Utf8ToUtf16(run, line);
    else if (token.prefix == "cp932")
      out.narrow += Kpdw_Utf8ToCp932(run, line);
    else
      out.narrow += run;
    run.clear();
  };
  const std::string& s = token.word;
  for (size_t i = 0; i < s.size(); ++i) {
    if (!token.escapes || s[i] != '\\') {
      run += s[i];
      continue;
    }
    // There is a character after the backslash: the tokenizer stores pairs, and a lone backslash
    // at the end of the line leaves the string unclosed, which it rejects.
    const char e = s[++i];
    switch (e) {
      case 'n':
        run += '\n';
        break;
      case 'r':
        run += '\r';
        break;
      case 't':
        run += '\t';
        break;
      case '0':
        run += '\0';
        break;
      case '\\':
      case '"':
      case '\'':
        run += e;
        break;
      case 'x':
      case 'u': {
        // The digit count is fixed, so "\x414" is the byte 0x41 followed by the character 4.
        const size_t digits = e == 'x' ? 2 : 4;
        uint32_t value = 0;
        for (size_t k = 1; k <= digits; ++k) {
          // i still stands on the x or u here, so the digits are at i + 1 onwards; a string that
          // ends too early gives -1 and the same error as a wrong digit.
          int h = i + k < s.size() ? Kpdw_HexValue(s[i + k]) : -1;
          if (h < 0)
            throw Error(line, std::string("\\") + e + " needs " + std::to_string(digits) +
                                  " hexadecimal digits");
          value = value * 16 + static_cast<uint32_t>(h);
        }
        i += digits;
        if (e == 'u' && !out.wide) throw Error(line, "\\u is only for u\"...\" strings");
        flush();
        if (out.wide)
          out.units += static_cast<char16_t>(value);
        else
          out.narrow += static_cast<char>(value);
        break;
      }
      default:
        throw Error(line, std::string("unknown escape \\") + e);
    }
  }
  flush();
  return out;
}

// Expressions: numbers, @label, + - * / and parentheses, written without blanks.
class ExprParser {
 public:
  ExprParser(std::string_view text, int line) : s_(text), line_(line) {}

  Expr Parse() {
    if (s_.size() > kMaxValueChars)
      throw Error(line_, "value longer than " + std::to_string(kMaxValueChars) + " characters");
    Expr e = Sum();
    // Sum stops at the first character it cannot use, so anything left over, such as the last
    // parenthesis in (1+2)), is an error.
    if (pos_ != s_.size()) Fail();
    return e;
  }

 private:
  // Lowest precedence, grouped from the left: 10-4-3 is (10-4)-3 = 3. Operands come from Product,
  // so 2+3*4 multiplies first.
  Expr Sum() {
    Expr e = Product();
    while (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) {
      char op = s_[pos_++];
      Expr rhs = Product();
      e = op == '+' ? e + rhs : e - rhs;
    }
    return e;
  }

  // Also groups from the left, so 12/2*3 is (12/2)*3; the order matters for division.
  Expr Product() {
    Expr e = Factor();
    while (pos_ < s_.size() && (s_[pos_] == '*' || s_[pos_] == '/')) {
      char op = s_[pos_++];
      Expr rhs = Factor();
      e = op == '*' ? e * rhs : e / rhs;
    }
    return e;
  }

  Expr Factor() {
    if (pos_ >= s_.size()) Fail();
    char c = s_[pos_];
    if (c == '-' || c == '(') {
      // The depth is tested before recursing, which bounds the stack: a value of 256 characters
      // could otherwise open that many levels.
      if (depth_ >= kMaxValueNesting)
        throw Error(line_, "value nested deeper than " + std::to_string(kMaxValueNesting) +
                               " levels in '" + std::string(s_) + "'");
      ++depth_;
      ++pos_;
      // Minus takes only the next factor and is built as 0 - factor, so -2+5 is (0-2)+5 = 3. A
      // parenthesis starts again at the lowest precedence.
      Expr e = c == '-' ? Expr(0) - Factor() : Sum();
      if (c == '(') {
        if (pos_ >= s_.size() || s_[pos_] != ')') Fail();
        ++pos_;
      }
      --depth_;
      return e;
    }
    if (c == '@') {
      size_t start = ++pos_;
      if (pos_ >= s_.size() || !Kpdw_IsIdentStart(s_[pos_])) Fail();
      while (pos_ < s_.size() && Kpdw_IsIdentChar(s_[pos_])) ++pos_;
      // Only the name is stored, so a value may use a label that a later line defines.
      return Expr::At(std::string(s_.substr(start, pos_ - start)));
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      int base = 10;
      // Only 0x selects base 16; a leading zero alone has no effect, so 010 is ten.
      if (c == '0' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X')) {
        base = 16;
        pos_ += 2;
      }
      size_t start = pos_;
      int64_t value = 0;
      while (pos_ < s_.size()) {
        int digit =
            base == 16 ? Kpdw_HexValue(s_[pos_])
                       : (std::isdigit(static_cast<unsigned char>(s_[pos_])) ? s_[pos_] - '0' : -1);
        if (digit < 0) break;
        value = value * base + digit;
        // Checked after each digit: the value was at most 2^40 before it, so multiplying by 16 and
        // adding 15 cannot overflow 64 bits.
        if (value > (int64_t{1} << 40))
          throw Error(line_, "number too large in '" + std::string(s_) + "'");
        ++pos_;
      }
      // Rejects 0x without digits and numbers that run into a name, such as 12ab.
      if (pos_ == start || (pos_ < s_.size() && Kpdw_IsIdentChar(s_[pos_]))) Fail();
      return Expr(value);
    }
    Fail();
  }

  // Being noreturn, it lets Factor end in Fail() without a return value.
  [[noreturn]] void Fail() const { throw Error(line_, "bad value '" + std::string(s_) + "'"); }

  std::string_view s_;
  int line_;
  size_t pos_ = 0;
  int depth_ = 0;
};

// Parses one source, once: the constructor makes the token lines and Compile consumes them. The
// lines do not change afterwards, so the methods can hold references to them across nested
// parsing.
class SourceParser {
 public:
  explicit SourceParser(std::string_view source) {
    int number = 0;
    size_t start = 0;
    // With <= the loop also runs for the empty text after a final newline, and once for an empty
    // source. Hence "a\n" counts as two lines in last_line_.
    while (start <= source.size()) {
      size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      std::string_view text = source.substr(start, end - start);
      // Accepts CR LF line ends; a CR left in place would become part of the last word.
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      ++number;
      std::vector<Token> tokens = Kpdw_Tokenize(text, number);
      if (!tokens.empty()) lines_.push_back({number, std::move(tokens)});
      start = end + 1;
    }
    last_line_ = number;
  }

  CompiledFile Compile() {
    CompiledFile out;
    // 'layout' is looked for only in the first line that has tokens, so comments and empty lines
    // may stand above it. Without it the sections layout applies.
    if (!lines_.empty() && Word(lines_[0], 0) == "layout") {
      const Line& line = lines_[pos_++];
      Expect(line, 2);
      const std::string& layout = Word(line, 1);
      if (layout == "raw")
        out.raw_layout = true;
      else if (layout != "sections")
        throw Error(line.number, "unknown layout '" + layout + "' (use sections or raw)");
    }
    if (out.raw_layout) {
      Block image;
      // The raw layout has no opening line: items run to the end of the source, and an 'end' that
      // closes nothing is an error.
      ParseItems(image, nullptr, "");
      out.bytes = Kpdw_LinkRaw(image);
      return out;
    }
    SectionFile file;
    while (pos_ < lines_.size()) {
      const Line& line = lines_[pos_++];
      const std::string& keyword = Word(line, 0);
      if (keyword == "section") {
        ParseSection(file, line);
      } else if (keyword == "filetag") {
        Expect(line, 2);
        file.SetFileTag(Value(line, 1));
      } else if (keyword == "data") {
        Expect(line, 1);
        ParseItems(file.trailer(), &line, "data");
      } else if (keyword == "layout") {
        throw Error(line.number, "'layout' must be the first statement");
      } else {
        throw Error(line.number,
                    "unknown statement '" + keyword + "' (expected section, filetag or data)");
      }
    }
    out.section_count = file.section_count();
    out.bytes = file.Build();
    return out;
  }

 private:
  // ---- helpers on tokens

  static const std::string& Word(const Line& line, size_t index) {
    // Stored lines have at least one token, so index 0 exists; for other indexes the callers check
    // the token count first.
    const Token& token = line.tokens.at(index);
    if (token.is_string)
      throw Error(line.number, index == 0 ? "a statement cannot start with a string"
                                          : "a word is expected, not a string");
    return token.word;
  }

  // The count includes the keyword: Expect(line, 2) means exactly one argument.
  static void Expect(const Line& line, size_t count) {
    if (line.tokens.size() != count)
      throw Error(line.number, "'" + line.tokens[0].word + "' takes " + std::to_string(count - 1) +
                                   (count == 2 ? " argument" : " arguments"));
  }

  static void ExpectAtLeast(const Line& line, size_t count) {
    if (line.tokens.size() < count)
      throw Error(line.number, "'" + line.tokens[0].word + "' needs at least " +
                                   std::to_string(count - 1) + " argument(s)");
  }

  // A value is either an expression or a whole &"..." string. The two do not mix: the tokenizer
  // wants a blank after a string, so &"x"+2 is rejected there.
  static Expr Value(const Line& line, size_t index) {
    const Token& token = line.tokens.at(index);
    if (token.is_string) {
      if (!token.reference)
        throw Error(line.number, "a string in a value needs '&' before it (its pooled offset)");
      Text text = Kpdw_DecodeString(token, line.number);
      return text.wide ? Expr::PooledW(text.units) : Expr::PooledA(text.narrow);
    }
    return ExprParser(token.word, line.number).Parse();
  }

  // Reads a number that must be known while parsing, such as a size or flags. Labels and
  // arithmetic are refused; both limits are inclusive.
  static int64_t Constant(const Line& line, size_t index, int64_t low, int64_t high) {
    const Token& token = line.tokens.at(index);
    if (token.is_string || token.word.find('@') != std::string::npos)
      throw Error(line.number, "a constant number is expected, not '" + token.word + "'");
    std::string text = token.word;
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    if (text.empty()) throw Error(line.number, "bad number '" + token.word + "'");
    // This filter keeps out signs and blanks, which stoull would accept: after the one minus
    // removed above, -+5 must not pass.
    for (char c : text)
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != 'x' && c != 'X')
        throw Error(line.number, "bad number '" + token.word + "'");
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
      base = 16;
      text.erase(0, 2);
    }
    size_t used = 0;
    int64_t value = 0;
    try {
      // Twelve digits, counted after 0x is removed, stay below 2^48 even in base 16, so the cast
      // to int64_t keeps the value. The exception is caught just below and becomes an Error.
      if (text.size() > 12) throw std::out_of_range("too long");
      value = static_cast<int64_t>(std::stoull(text, &used, base));
    } catch (const std::exception&) {
      throw Error(line.number, "bad number '" + token.word + "'");
    }
    // stoull stops at the first character that does not fit the base: in 12ab it uses two
    // characters of four, and the number is refused.
    if (used != text.size()) throw Error(line.number, "bad number '" + token.word + "'");
    if (negative) value = -value;
    if (value < low || value > high)
      throw Error(line.number, "number " + token.word + " is out of range " + std::to_string(low) +
                                   ".." + std::to_string(high));
    return value;
  }

  static Text String(const Line& line, size_t index) {
    const Token& token = line.tokens.at(index);
    if (!token.is_string)
      throw Error(line.number, "a string is expected, not '" + token.word + "'");
    if (token.reference) throw Error(line.number, "'&' is only for values");
    return Kpdw_DecodeString(token, line.number);
  }

  // An 8-bit text given as a word or a string.
  static std::string NarrowText(const Line& line, size_t index, const char* what, size_t max) {
    std::string text;
    // Only strings are decoded; a bare word is taken byte for byte, so a backslash in it stays a
    // backslash.
    if (line.tokens.at(index).is_string) {
      Text t = String(line, index);
      if (t.wide) throw Error(line.number, std::string(what) + " is 8-bit text, not u\"...\"");
      text = t.narrow;
    } else {
      text = line.tokens[index].word;
    }
    if (text.size() > max)
      throw Error(line.number, std::string(what) + " '" + text + "' is longer than " +
                                   std::to_string(max) + " bytes");
    // Catches a zero byte that came from \0 or \x00 in a string.
    if (text.find('\0') != std::string::npos)
      throw Error(line.number, std::string(what) + " holds a NUL");
    return text;
  }

  static std::u16string WideText(const Line& line, size_t index) {
    const Token& token = line.tokens.at(index);
    if (!token.is_string) throw Error(line.number, "display text must be a string");
    if (token.prefix == "cp932") throw Error(line.number, "display text is UTF-16, not cp932");
    Token as_wide = token;
    as_wide.prefix = "u";
    Text t = Kpdw_DecodeString(as_wide, line.number);
    // The limit counts UTF-16 units, so a character outside the basic plane uses up two.
    if (t.units.size() > kMaxStringW)
      throw Error(line.number,
                  "display text is longer than " + std::to_string(kMaxStringW) + " characters");
    if (t.units.find(u'\0') != std::u16string::npos)
      throw Error(line.number, "display text holds a NUL");
    return t.units;
  }

  // Counts bytes a sized item asks for against the source's total.
  size_t Charge(const Line& line, int64_t bytes) {
    // The total covers the whole source and never goes down. Callers charge before they create or
    // fill anything, so a refused size allocates nothing.
    charged_ += bytes;
    if (charged_ > kMaxSourceBytes)
      throw Error(line.number,
                  "the file would be larger than " + std::to_string(kMaxSourceBytes >> 20) + " MB");
    return static_cast<size_t>(bytes);
  }

  [[noreturn]] void Unclosed(const Line& opener, const std::string& what) const {
    throw Error(opener.number, what + " opened here has no 'end' (file ends at line " +
                                   std::to_string(last_line_) + ")");
  }

  // ---- items: the raw content of blocks

  // Parses items into `block` up to the 'end' that closes `opener` (or the
  // end of the source when there is no opener). `extra` handles statements
  // of the enclosing construct first; it returns false for items.
  template <typename Extra>
  void ParseItems(Block& block, const Line* opener, const std::string& what, Extra extra) {
    // Each nested call moves the same cursor, so when an inner block returns, this loop goes on
    // with the line after its 'end'.
    while (pos_ < lines_.size()) {
      const Line& line = lines_[pos_++];
      const std::string& keyword = Word(line, 0);
      // Tested before extra is asked, so no enclosing construct can give 'end' another meaning.
      if (keyword == "end") {
        Expect(line, 1);
        if (!opener) throw Error(line.number, "'end' without an open block");
        return;
      }
      block.Line(line.number);
      if (extra(line, keyword)) continue;
      ParseItem(block, line, keyword);
    }
    // Running out of lines is normal only without an opener; otherwise the error points at the
    // opening line, where the mistake is easier to find.
    if (opener) Unclosed(*opener, what);
  }

  void ParseItems(Block& block, const Line* opener, const std::string& what) {
    ParseItems(block, opener, what, [](const Line&, const std::string&) { return false; });
  }

  void ParseItem(Block& block, const Line& line, const std::string& keyword) {
    if (keyword == "label") {
      Expect(line, 2);
      const std::string& name = Word(line, 1);
      // A word has at least one character, so name[0] exists. The rules match those after '@' in a
      // value, so any label defined here can also be referred to.
      if (!Kpdw_IsIdentStart(name[0])) throw Error(line.number, "bad label name '" + name + "'");
      for (char c : name)
        if (!Kpdw_IsIdentChar(c)) throw Error(line.number, "bad label name '" + name + "'");
      block.DefineLabel(name);
    } else if (keyword == "u8" || keyword == "u16" || keyword == "u32") {
      // One line may carry several values, written in order: u16 1 2 3 adds three of them.
      ExpectAtLeast(line, 2);
      for (size_t i = 1; i < line.tokens.size(); ++i) {
        Expr value = Value(line, i);
        if (keyword == "u8")
          block.U8(value);
        else if (keyword == "u16")
          block.U16(value);
        else
          block.U32(value);
      }
    } else if (keyword == "zeros") {
      Expect(line, 2);
      // Unlike 'fixed' and 'record', 'zeros' accepts a size of 0.
      block.Zeros(Charge(line, Constant(line, 1, 0, kMaxBlockSize)));
    } else if (keyword == "align") {
      Expect(line, 2);
      block.Align(static_cast<size_t>(Constant(line, 1, 1, 4096)));
    } else if (keyword == "text") {
      Expect(line, 2);
      Text text = String(line, 1);
      if (text.wide)
        block.TextW(text.units);
      else
        block.TextA(text.narrow);
    } else if (keyword == "fixed") {
      Expect(line, 3);
      size_t width = Charge(line, Constant(line, 1, 1, kMaxBlockSize));
      Text text = String(line, 2);
      if (text.wide)
        block.FixedW(text.units, width);
      else
        block.FixedA(text.narrow, width);
    } else if (keyword == "record") {
      Expect(line, 2);
      // Nested records are charged at each level: a record of 8 bytes inside one of 16 adds 24 to
      // the total.
      Block record(Charge(line, Constant(line, 1, 1, kMaxBlockSize)), line.number);
      if (record_depth_ >= kMaxRecordNesting)
        throw Error(line.number,
                    "records nested deeper than " + std::to_string(kMaxRecordNesting) + " levels");
      ++record_depth_;
      // The inner items go into their own block and reach the outer one only after the closing
      // 'end'.
      ParseItems(record, &line, "record");
      --record_depth_;
      block.Append(record);
    } else {
      throw Error(line.number, "unknown statement '" + keyword + "'");
    }
  }

  // ---- sections

  void ParseSection(SectionFile& file, const Line& line) {
    ExpectAtLeast(line, 3);
    const std::string name = NarrowText(line, 1, "section name", kSectionNameMax);
    const std::string& shape_word = Word(line, 2);
    // Index of the first token after the shape; 'records' moves it to 4 because its size comes in
    // between.
    size_t next = 3;
    Shape shape;
    size_t record_size = 0;
    if (shape_word == "keywords") {
      shape = Shape::kKeywords;
    } else if (shape_word == "records") {
      shape = Shape::kRecords;
      if (line.tokens.size() < 4) throw Error(line.number, "records need their size: records SIZE");
      record_size = static_cast<size_t>(Constant(line, 3, 1, kMaxBlockSize));
      next = 4;
    } else if (shape_word == "range") {
      shape = Shape::kRange;
    } else if (shape_word == "rows") {
      shape = Shape::kRows;
    } else if (shape_word == "raw") {
      shape = Shape::kRaw;
    } else {
      throw Error(line.number, "unknown section shape '" + shape_word +
                                   "' (use keywords, records, range, rows or raw)");
    }
    uint32_t flags = 0;
    // Flags are optional, but then exactly two tokens must remain; they stay 0 otherwise.
    if (next < line.tokens.size()) {
      if (Word(line, next) != "flags" || line.tokens.size() != next + 2)
        throw Error(line.number, "after the shape only 'flags N' may follow");
      flags =
          static_cast<uint32_t>(Constant(line, next + 1, 0, std::numeric_limits<uint32_t>::max()));
    }
    // The reference is used until the section's 'end'. No other section is added meanwhile, as a
    // 'section' line inside a block is an unknown statement and throws.
    Section& section = file.AddSection(name, shape, flags, line.number);
    section.record_size = record_size;
    const std::string what = "section '" + name + "'";

    switch (shape) {
      case Shape::kKeywords:
        // The handler either accepts or throws and never returns false, so plain items such as
        // 'u8' or 'label' cannot occur here. Rows and records sections work the same way.
        ParseItems(section.body, &line, what, [&](const Line& l, const std::string& kw) {
          if (kw != "entry")
            throw Error(l.number, "keywords sections hold 'entry' lines, not '" + kw + "'");
          ParseEntry(section, l);
          return true;
        });
        break;
      case Shape::kRows:
        ParseItems(section.body, &line, what, [&](const Line& l, const std::string& kw) {
          if (kw != "row")
            throw Error(l.number, "rows sections hold 'row' lines, not '" + kw + "'");
          Expect(l, 3);
          // One byte less than the field size is allowed, so a text never fills its field
          // completely.
          section.rows.push_back({NarrowText(l, 1, "row keyword", kValueRowFieldSize - 1),
                                  NarrowText(l, 2, "row value", kValueRowFieldSize - 1), l.number});
          return true;
        });
        break;
      case Shape::kRecords:
        ParseItems(section.body, &line, what, [&](const Line& l, const std::string& kw) {
          if (kw != "record")
            throw Error(l.number, "records sections hold 'record' blocks, not '" + kw + "'");
          ParseRecord(section, l);
          return true;
        });
        break;
      case Shape::kRange:
        ParseItems(section.body, &line, what, [&](const Line& l, const std::string& kw) {
          // Finds the member that the keyword sets, or null. These lines may come in any order,
          // and a repeated one replaces the earlier value.
          Expr* target = kw == "min"       ? &section.minimum
                         : kw == "max"     ? &section.maximum
                         : kw == "default" ? &section.default_value
                                           : nullptr;
          if (kw == "lengths") {
            Expect(l, 4);
            section.text_kind = Value(l, 1);
            section.min_length = Value(l, 2);
            section.max_length = Value(l, 3);
            return true;
          }
          // Returning false hands the line to ParseItem, so a range section can mix ordinary items
          // with its own statements.
          if (!target) return false;
          Expect(l, 2);
          *target = Value(l, 1);
          return true;
        });
        break;
      case Shape::kRaw:
        ParseItems(section.body, &line, what, [&](const Line& l, const std::string& kw) {
          // Works as in range sections: these four words set members of the section, and other
          // lines become items of its body.
          Expr* target = kw == "first"     ? &section.first_entry
                         : kw == "count"   ? &section.count
                         : kw == "default" ? &section.default_at
                         : kw == "table"   ? &section.table
                                           : nullptr;
          if (!target) return false;
          Expect(l, 2);
          *target = Value(l, 1);
          return true;
        });
        break;
    }
  }

  void ParseEntry(Section& section, const Line& line) {
    ExpectAtLeast(line, 2);
    Entry entry;
    entry.line = line.number;
    entry.keyword = NarrowText(line, 1, "keyword", kMaxStringA);
    bool is_default = false;
    // Options may come in any order. 'value' and 'text' use up the token after them through ++i,
    // and one without a token after it ends in the error below.
    for (size_t i = 2; i < line.tokens.size(); ++i) {
      const std::string& option = Word(line, i);
      if (option == "default") {
        is_default = true;
      } else if ((option == "value" || option == "text") && i + 1 < line.tokens.size()) {
        if (option == "value")
          entry.value = NarrowText(line, ++i, "value", kMaxStringA);
        else
          entry.text = WideText(line, ++i);
      } else {
        throw Error(line.number, "entry takes 'value STRING', 'text STRING' and 'default', not '" +
                                     option + "'");
      }
    }
    if (is_default) {
      if (section.default_entry)
        throw Error(line.number, "section '" + section.name + "' already has a default entry");
      // Taken before the entry is added, so the size is its index: a default on the third entry
      // stores 2.
      section.default_entry = section.entries.size();
    }
    section.entries.push_back(std::move(entry));
  }

  void ParseRecord(Section& section, const Line& line) {
    size_t i = 1;
    // A first argument other than 'default' is read as a size. It only confirms the size given by
    // the section and cannot change it.
    if (i < line.tokens.size() && !line.tokens[i].is_string && line.tokens[i].word != "default") {
      size_t size = static_cast<size_t>(Constant(line, i, 1, kMaxBlockSize));
      if (size != section.record_size)
        throw Error(line.number, "record of " + std::to_string(size) + " bytes in section '" +
                                     section.name + "' of " + std::to_string(section.record_size) +
                                     "-byte records");
      ++i;
    }
    if (i < line.tokens.size()) {
      // 'default' must be the last token, so 'record default 8' is refused.
      if (Word(line, i) != "default" || i + 1 != line.tokens.size())
        throw Error(line.number, "record takes an optional size and 'default'");
      if (section.default_record)
        throw Error(line.number, "section '" + section.name + "' already has a default record");
      section.default_record = section.records.size();
    }
    // Even an empty record is charged at the section's full record size, since that size is what
    // the block is created with.
    Block record(Charge(line, static_cast<int64_t>(section.record_size)), line.number);
    ParseItems(record, &line, "record");
    section.records.push_back(std::move(record));
  }

  std::vector<Line> lines_;
  // Index of the next line to parse, shared by all nesting levels.
  size_t pos_ = 0;
  int last_line_ = 0;
  // Open 'record' items. It is not restored when an Error is thrown, which ends the parse.
  int record_depth_ = 0;
  int64_t charged_ = 0;
};

}  // namespace

// The parser lives for one call, so the cursor, depth and byte total start from zero for each
// source.
CompiledFile Kpdw_CompileSource(std::string_view source) {
  return SourceParser(source).Compile();
}

}  // namespace kpdw
