// The resource source reader. A source is line based: one statement a line,
// blocks (strings, menu, popup, dialog, hex data) closed by `end`, `#` starts
// a comment outside quoted text.
#include "tools/rsrcc/rsrc_source.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <tuple>

namespace rsrc {

namespace {

// ---- names the sources may use for numbers ----
struct Rsrc_Constant {
  const char* name;
  uint32_t value;
};

// Window, dialog and control styles, as the window manager reads them.
const Rsrc_Constant kConstants[] = {
    {"WS_OVERLAPPED", 0x00000000},
    {"WS_POPUP", 0x80000000},
    {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", 0x00020000},
    {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000},
    {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_DLGMODALFRAME", 0x00000001},
    {"WS_EX_NOPARENTNOTIFY", 0x00000004},
    {"WS_EX_TOPMOST", 0x00000008},
    {"WS_EX_ACCEPTFILES", 0x00000010},
    {"WS_EX_TRANSPARENT", 0x00000020},
    {"WS_EX_TOOLWINDOW", 0x00000080},
    {"WS_EX_WINDOWEDGE", 0x00000100},
    {"WS_EX_CLIENTEDGE", 0x00000200},
    {"WS_EX_CONTEXTHELP", 0x00000400},
    {"WS_EX_RIGHT", 0x00001000},
    {"WS_EX_CONTROLPARENT", 0x00010000},
    {"WS_EX_STATICEDGE", 0x00020000},
    {"DS_ABSALIGN", 0x0001},
    {"DS_SYSMODAL", 0x0002},
    {"DS_3DLOOK", 0x0004},
    {"DS_FIXEDSYS", 0x0008},
    {"DS_NOFAILCREATE", 0x0010},
    {"DS_LOCALEDIT", 0x0020},
    {"DS_SETFONT", 0x0040},
    {"DS_MODALFRAME", 0x0080},
    {"DS_NOIDLEMSG", 0x0100},
    {"DS_SETFOREGROUND", 0x0200},
    {"DS_CONTROL", 0x0400},
    {"DS_CENTER", 0x0800},
    {"DS_CENTERMOUSE", 0x1000},
    {"DS_CONTEXTHELP", 0x2000},
    {"DS_SHELLFONT", 0x0048},
    {"BS_PUSHBUTTON", 0x0000},
    {"BS_DEFPUSHBUTTON", 0x0001},
    {"BS_CHECKBOX", 0x0002},
    {"BS_AUTOCHECKBOX", 0x0003},
    {"BS_RADIOBUTTON", 0x0004},
    {"BS_3STATE", 0x0005},
    {"BS_AUTO3STATE", 0x0006},
    {"BS_GROUPBOX", 0x0007},
    {"BS_USERBUTTON", 0x0008},
    {"BS_AUTORADIOBUTTON", 0x0009},
    {"BS_OWNERDRAW", 0x000B},
    {"BS_LEFTTEXT", 0x0020},
    {"BS_TEXT", 0x0000},
    {"BS_ICON", 0x0040},
    {"BS_BITMAP", 0x0080},
    {"BS_LEFT", 0x0100},
    {"BS_RIGHT", 0x0200},
    {"BS_CENTER", 0x0300},
    {"BS_TOP", 0x0400},
    {"BS_BOTTOM", 0x0800},
    {"BS_VCENTER", 0x0C00},
    {"BS_PUSHLIKE", 0x1000},
    {"BS_MULTILINE", 0x2000},
    {"BS_NOTIFY", 0x4000},
    {"BS_FLAT", 0x8000},
    {"ES_LEFT", 0x0000},
    {"ES_CENTER", 0x0001},
    {"ES_RIGHT", 0x0002},
    {"ES_MULTILINE", 0x0004},
    {"ES_UPPERCASE", 0x0008},
    {"ES_LOWERCASE", 0x0010},
    {"ES_PASSWORD", 0x0020},
    {"ES_AUTOVSCROLL", 0x0040},
    {"ES_AUTOHSCROLL", 0x0080},
    {"ES_NOHIDESEL", 0x0100},
    {"ES_OEMCONVERT", 0x0400},
    {"ES_READONLY", 0x0800},
    {"ES_WANTRETURN", 0x1000},
    {"ES_NUMBER", 0x2000},
    {"SS_LEFT", 0x0000},
    {"SS_CENTER", 0x0001},
    {"SS_RIGHT", 0x0002},
    {"SS_ICON", 0x0003},
    {"SS_BLACKRECT", 0x0004},
    {"SS_GRAYRECT", 0x0005},
    {"SS_WHITERECT", 0x0006},
    {"SS_BLACKFRAME", 0x0007},
    {"SS_GRAYFRAME", 0x0008},
    {"SS_WHITEFRAME", 0x0009},
    {"SS_SIMPLE", 0x000B},
    {"SS_LEFTNOWORDWRAP", 0x000C},
    {"SS_OWNERDRAW", 0x000D},
    {"SS_BITMAP", 0x000E},
    {"SS_ETCHEDHORZ", 0x0010},
    {"SS_ETCHEDVERT", 0x0011},
    {"SS_ETCHEDFRAME", 0x0012},
    {"SS_NOPREFIX", 0x0080},
    {"SS_NOTIFY", 0x0100},
    {"SS_CENTERIMAGE", 0x0200},
    {"SS_RIGHTJUST", 0x0400},
    {"SS_REALSIZEIMAGE", 0x0800},
    {"SS_SUNKEN", 0x1000},
    {"SS_ENDELLIPSIS", 0x4000},
    {"LBS_NOTIFY", 0x0001},
    {"LBS_SORT", 0x0002},
    {"LBS_NOREDRAW", 0x0004},
    {"LBS_MULTIPLESEL", 0x0008},
    {"LBS_OWNERDRAWFIXED", 0x0010},
    {"LBS_OWNERDRAWVARIABLE", 0x0020},
    {"LBS_HASSTRINGS", 0x0040},
    {"LBS_USETABSTOPS", 0x0080},
    {"LBS_NOINTEGRALHEIGHT", 0x0100},
    {"LBS_MULTICOLUMN", 0x0200},
    {"LBS_WANTKEYBOARDINPUT", 0x0400},
    {"LBS_EXTENDEDSEL", 0x0800},
    {"LBS_DISABLENOSCROLL", 0x1000},
    {"LBS_NOSEL", 0x4000},
    {"CBS_SIMPLE", 0x0001},
    {"CBS_DROPDOWN", 0x0002},
    {"CBS_DROPDOWNLIST", 0x0003},
    {"CBS_OWNERDRAWFIXED", 0x0010},
    {"CBS_OWNERDRAWVARIABLE", 0x0020},
    {"CBS_AUTOHSCROLL", 0x0040},
    {"CBS_OEMCONVERT", 0x0080},
    {"CBS_SORT", 0x0100},
    {"CBS_HASSTRINGS", 0x0200},
    {"CBS_NOINTEGRALHEIGHT", 0x0400},
    {"CBS_DISABLENOSCROLL", 0x0800},
    {"CBS_UPPERCASE", 0x2000},
    {"CBS_LOWERCASE", 0x4000},
    {"SBS_HORZ", 0x0000},
    {"SBS_VERT", 0x0001},
};

// Resource types by name (either spelling).
const Rsrc_Constant kTypes[] = {
    {"cursor", 1},      {"bitmap", 2},    {"icon", 3},          {"menu", 4},
    {"dialog", 5},      {"string", 6},    {"fontdir", 7},       {"font", 8},
    {"accelerator", 9}, {"rcdata", 10},   {"messagetable", 11}, {"group_cursor", 12},
    {"group_icon", 14}, {"version", 16},  {"anicursor", 21},    {"aniicon", 22},
    {"html", 23},       {"manifest", 24},
};

// Predefined control classes, stored as their atoms.
const Rsrc_Constant kClasses[] = {
    {"button", 0x80},  {"edit", 0x81},      {"static", 0x82},
    {"listbox", 0x83}, {"scrollbar", 0x84}, {"combobox", 0x85},
};

// Compares without regard to ASCII case. The loop stops at the shorter word, so the final test is
// what keeps 'string' from matching 'strings'.
bool Rsrc_SameWord(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && !b[i];
}

// Returns a pointer into the table, or null when the word is not there. The first match wins.
// Style names are looked up with their exact case, types and control classes in either case.
const Rsrc_Constant* Rsrc_Lookup(const Rsrc_Constant* table, size_t count, const std::string& word,
                                 bool ignoreCase) {
  for (size_t i = 0; i < count; ++i)
    if (ignoreCase ? Rsrc_SameWord(word, table[i].name) : word == table[i].name) return &table[i];
  return nullptr;
}

// ---- lines and tokens ----
struct Rsrc_Token {
  // The kind says which of the two fields below counts. A pipe uses neither.
  enum Kind { kAtom, kText, kPipe } kind;
  std::string atom;     // kAtom
  std::u16string text;  // kText
};

// One statement line, read token by token.
struct Rsrc_Line {
  std::vector<Rsrc_Token> tokens;
  // Index of the next token. The parsing helpers move it forward as they accept tokens, so a
  // statement has been read completely when it reaches the end.
  size_t at = 0;
  bool AtEnd() const { return at >= tokens.size(); }
  // Looks without consuming. The pointer leads into the token list and is null at the end of the
  // line.
  const Rsrc_Token* Peek() const { return AtEnd() ? nullptr : &tokens[at]; }
  bool PeekAtom() const { return !AtEnd() && tokens[at].kind == Rsrc_Token::kAtom; }
  bool PeekText() const { return !AtEnd() && tokens[at].kind == Rsrc_Token::kText; }
  // Consumes the token only if it matches, so callers can try one keyword after another. Quoted
  // text is not accepted as a keyword, even when it spells one.
  bool TryWord(const char* word) {
    if (PeekAtom() && Rsrc_SameWord(tokens[at].atom, word)) {
      ++at;
      return true;
    }
    return false;
  }
};

std::string Rsrc_Describe(const Rsrc_Token& token) {
  switch (token.kind) {
    case Rsrc_Token::kAtom:
      return "'" + token.atom + "'";
    case Rsrc_Token::kText:
      return "quoted text";
    default:
      return "'|'";
  }
}

// Converts the UTF-8 bytes gathered so far and empties the buffer. Callers gather a whole run
// first, because a multi-byte character cannot be converted in pieces.
void Rsrc_AppendUtf8(std::u16string& out, std::string& pending) {
  out += Rsrc_Utf16(pending);
  pending.clear();
}

int Rsrc_HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits one line into atoms, quoted texts and pipes. It throws errors without a position;
// NextLine adds the file and line. A blank or comment line gives no tokens.
Rsrc_Line Rsrc_Tokenize(const std::string& text) {
  Rsrc_Line line;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '#') {
      // Reached between tokens only, since the quoted branch consumes its own text. A '#' directly
      // after an atom also starts a comment, because it ends the atom.
      break;
    } else if (c == '|') {
      line.tokens.push_back({Rsrc_Token::kPipe, {}, {}});
      ++i;
    } else if (c == '"') {
      Rsrc_Token token{Rsrc_Token::kText, {}, {}};
      std::string pending;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        const char d = text[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d != '\\') {
          pending += d;
          continue;
        }
        // A backslash as the last character has nothing to escape. Leaving the loop with closed
        // still false reports it as a missing quote.
        if (i >= text.size()) break;
        const char e = text[i++];
        switch (e) {
          case '\\':
            pending += '\\';
            break;
          case '"':
            pending += '"';
            break;
          case 'n':
            pending += '\n';
            break;
          case 'r':
            pending += '\r';
            break;
          case 't':
            pending += '\t';
            break;
          case '0':
            // The byte is a real zero inside the text. No further digits are read, so \01 is a
            // zero followed by the character 1.
            pending += '\0';
            break;
          case 'u': {
            uint32_t unit = 0;
            for (int k = 0; k < 4; ++k) {
              int digit = i < text.size() ? Rsrc_HexDigit(text[i]) : -1;
              if (digit < 0) throw Rsrc_Error("\\u needs four hex digits");
              unit = unit << 4 | static_cast<uint32_t>(digit);
              ++i;
            }
            Rsrc_AppendUtf8(token.text, pending);
            token.text += static_cast<char16_t>(unit);
            break;
          }
          default:
            throw Rsrc_Error(std::string("unknown escape \\") + e);
        }
      }
      if (!closed) throw Rsrc_Error("quoted text has no closing quote");
      Rsrc_AppendUtf8(token.text, pending);
      line.tokens.push_back(std::move(token));
    } else {
      // The current character is none of the delimiters, so an atom has at least one character.
      // Code that looks at the first character of a word relies on this.
      size_t start = i;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '"' &&
             text[i] != '|' && text[i] != '#')
        ++i;
      line.tokens.push_back({Rsrc_Token::kAtom, text.substr(start, i - start), {}});
    }
  }
  return line;
}

// Reads in binary mode, so data files arrive unchanged and source lines may still end in a
// carriage return. An empty file counts as read and gives empty content.
bool Rsrc_ReadFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  content = all.str();
  return !in.bad();
}

// Returns the part before the last slash, and '.' for a bare file name. For '/a.txt' the result is
// empty, which still works because Rsrc_Resolve adds a slash.
std::string Rsrc_FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Turns a file name from a source into a path relative to the folder of that source, not the
// working directory. Backslashes become slashes: 'res\a.bmp' named in 'app/main.txt' gives
// 'app/res/a.bmp'. A name that starts with a slash stays as it is.
std::string Rsrc_Resolve(const std::string& from, const std::u16string& name) {
  std::string narrow;
  for (char16_t c : name) {
    if (c == 0 || c > 0x7F) throw Rsrc_Error("file names must be plain ASCII");
    narrow += static_cast<char>(c == u'\\' ? u'/' : c);
  }
  if (narrow.empty()) throw Rsrc_Error("empty file name");
  return narrow[0] == '/' ? narrow : Rsrc_FolderOf(from) + "/" + narrow;
}

// Falls back to the path as given when it cannot be resolved.
std::string Rsrc_Absolute(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? std::string(real) : path;
}

// ---- the reader ----
class Rsrc_Reader {
 public:
  // Strings wait until all sources are read, because several blocks, even in different files, may
  // add to the same 16-string block. The result is moved out, so a reader serves one run.
  Rsrc_Compiled Run(const std::string& path) {
    ReadSource(path, 0, "");
    EmitStrings();
    return std::move(result_);
  }

 private:
  struct Source {
    std::string path;
    std::vector<std::string> lines;
    size_t next = 0;  // index of the next line to read
  };
  using Key = std::tuple<bool, uint16_t, std::u16string, bool, uint16_t, std::u16string, uint16_t>;
  // Keeps where the string was written, since it becomes a resource long after its line has been
  // passed.
  struct PendingString {
    std::u16string text;
    std::string origin;
  };

  Rsrc_Compiled result_;
  // Signed 64 bits hold both -1 and 0xFFFFFFFF without confusing them; range checks happen where a
  // value is used.
  std::map<std::string, int64_t> defines_;
  // Language for statements that name none. Includes do not save or restore it, so a language
  // statement in an included file stays in force in the including one.
  uint16_t language_ = 1033;
  // Next id for a single icon or cursor image, shared by both kinds and all languages. It is wider
  // than an id so that it can step past 65535 and be noticed there.
  uint32_t nextImageId_ = 1;
  // Identity of each resource added so far, with the position that defined it.
  std::map<Key, std::string> seen_;
  std::map<uint16_t, std::map<uint16_t, PendingString>> strings_;  // language -> id -> text
  // The source being read. It points to a local variable of the active ReadSource call, which puts
  // the outer one back when it finishes.
  Source* source_ = nullptr;
  std::string where_;  // "file:line" of the line being read

  // Adds the current position to a message. Where the position has moved past the line at fault,
  // callers restore where_ first or throw with a saved position themselves.
  [[noreturn]] void Fail(const std::string& message) const {
    throw Rsrc_Error(where_ + ": " + message);
  }

  // Reads the next line of the current source; false at its end.
  bool NextLine(Rsrc_Line& line) {
    while (source_->next < source_->lines.size()) {
      const size_t index = source_->next++;
      // Set before the line is split, so that tokenizer errors carry the right position. Line
      // numbers count from 1.
      where_ = source_->path + ":" + std::to_string(index + 1);
      try {
        line = Rsrc_Tokenize(source_->lines[index]);
      } catch (const Rsrc_Error& e) {
        Fail(e.what());
      }
      // Blank and comment lines are passed over here, so statements and block bodies get at least
      // one token.
      if (!line.AtEnd()) return true;
    }
    return false;
  }

  // Reads one file and runs its statements, calling itself through Statement for includes. For an
  // include, includedFrom refers to where_ itself, so it may be used only before the first
  // NextLine changes that string.
  void ReadSource(const std::string& path, int depth, const std::string& includedFrom) {
    // The outermost file has depth 0. The limit also stops a file that includes itself, directly
    // or through others.
    if (depth > 16) throw Rsrc_Error(includedFrom + ": includes nested more than 16 deep");
    std::string content;
    if (!Rsrc_ReadFile(path, content))
      throw Rsrc_Error((includedFrom.empty() ? path : includedFrom) + ": cannot read " + path);
    result_.inputs.push_back(Rsrc_Absolute(path));
    Source source{path, {}, 0};
    std::istringstream in(content);
    for (std::string text; std::getline(in, text);) {
      // Removes the carriage return of a CRLF line end, which would otherwise stick to the last
      // atom.
      if (!text.empty() && text.back() == '\r') text.pop_back();
      source.lines.push_back(std::move(text));
    }
    Source* outer = source_;
    source_ = &source;
    Rsrc_Line line;
    while (NextLine(line)) Statement(line, depth);
    source_ = outer;
  }

  // ---- pieces of a statement ----
  std::string Word(Rsrc_Line& line, const char* what) {
    if (!line.PeekAtom())
      Fail(std::string("expected ") + what +
           (line.AtEnd() ? "" : ", found " + Rsrc_Describe(*line.Peek())));
    return line.tokens[line.at++].atom;
  }

  std::u16string Text(Rsrc_Line& line, const char* what) {
    if (!line.PeekText())
      Fail(std::string("expected ") + what + " in quotes" +
           (line.AtEnd() ? "" : ", found " + Rsrc_Describe(*line.Peek())));
    return line.tokens[line.at++].text;
  }

  // Reads one number or name. A number is decimal, or hexadecimal after 0x, with an optional minus
  // sign. A name is looked up among the defines first and then among the built-in constants, so a
  // define can replace a built-in value.
  int64_t Term(Rsrc_Line& line, const char* what) {
    const std::string word = Word(line, what);
    size_t i = 0;
    bool negative = false;
    if (word[0] == '-') {
      negative = true;
      i = 1;
    }
    if (i < word.size() && word[i] >= '0' && word[i] <= '9') {
      int base = 10;
      // At least one character must follow the prefix. A bare '0x' stays decimal and fails at the
      // x.
      if (word.size() - i > 2 && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X')) {
        base = 16;
        i += 2;
      }
      int64_t value = 0;
      for (; i < word.size(); ++i) {
        int digit = Rsrc_HexDigit(word[i]);
        if (digit < 0 || digit >= base) Fail("'" + word + "' is not a number");
        value = value * base + digit;
        // Tested after each digit, so the 64-bit value cannot overflow however long the number is.
        if (value > 0xFFFFFFFFll) Fail("'" + word + "' is out of range");
      }
      return negative ? -value : value;
    }
    // Covers a lone '-' as well as a minus sign before a name: only digits can be negated.
    if (negative) Fail("'" + word + "' is not a number");
    if (auto it = defines_.find(word); it != defines_.end()) return it->second;
    if (const Rsrc_Constant* c = Rsrc_Lookup(kConstants, std::size(kConstants), word, false))
      return c->value;
    Fail("unknown name '" + word + "'");
  }

  // A number, a name, or several joined with '|'.
  int64_t Expr(Rsrc_Line& line, const char* what) {
    int64_t value = Term(line, what);
    // Works from left to right, and a pipe must be followed by another term. WS_CHILD | WS_VISIBLE
    // gives 0x40000000 | 0x10000000 = 0x50000000.
    while (!line.AtEnd() && line.Peek()->kind == Rsrc_Token::kPipe) {
      ++line.at;
      int64_t more = Term(line, what);
      if (value < 0 || more < 0) Fail("'|' joins only values that are not negative");
      value |= more;
    }
    return value;
  }

  // Checks the range on the 64-bit value, both ends included, so that callers can narrow the
  // result without losing bits.
  int64_t Number(Rsrc_Line& line, const char* what, int64_t low, int64_t high) {
    int64_t value = Expr(line, what);
    if (value < low || value > high)
      Fail(std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) +
           " to " + std::to_string(high));
    return value;
  }

  // Accepts signed and unsigned spellings of a 32-bit value: -1 and 0xFFFFFFFF give the same bits.
  uint32_t Flags(Rsrc_Line& line, const char* what) {
    int64_t value = Expr(line, what);
    if (value < INT32_MIN || value > 0xFFFFFFFFll) Fail(std::string(what) + " is out of range");
    return static_cast<uint32_t>(value);
  }

  // A resource name: a number 1-65535 or quoted text.
  void Name(Rsrc_Line& line, Rsrc_Resource& resource) {
    if (line.PeekText()) {
      resource.nameIsText = true;
      resource.nameText = Text(line, "resource name");
      if (resource.nameText.empty()) Fail("a resource name cannot be empty");
      return;
    }
    resource.id = static_cast<uint16_t>(Number(line, "resource id", 1, 0xFFFF));
  }

  void Type(Rsrc_Line& line, Rsrc_Resource& resource) {
    if (line.PeekText()) {
      resource.typeIsText = true;
      resource.typeText = Text(line, "resource type");
      if (resource.typeText.empty()) Fail("a resource type cannot be empty");
      return;
    }
    if (line.PeekAtom()) {
      std::string word = line.Peek()->atom;
      // Drops the prefix, so RT_RCDATA and rcdata both give 10. A bare 'RT_' is left whole.
      if (word.size() > 3 && Rsrc_SameWord(word.substr(0, 3), "RT_")) word = word.substr(3);
      // The word has only been peeked at. If it is no known type it is still unread, and the
      // Number call below can take it as a number or a defined name.
      if (const Rsrc_Constant* type = Rsrc_Lookup(kTypes, std::size(kTypes), word, true)) {
        ++line.at;
        resource.typeId = static_cast<uint16_t>(type->value);
        return;
      }
    }
    resource.typeId = static_cast<uint16_t>(Number(line, "resource type", 1, 0xFFFF));
  }

  // The options that may end a resource statement.
  void Trailer(Rsrc_Line& line, uint16_t& language) {
    // Starts from the language in force. An option on the line changes it for this resource alone
    // and leaves language_ as it is.
    language = language_;
    while (!line.AtEnd()) {
      if (line.TryWord("language")) {
        language = static_cast<uint16_t>(Number(line, "language", 0, 0xFFFF));
      } else {
        Fail("unexpected " + Rsrc_Describe(*line.Peek()));
      }
    }
  }

  void NoMore(Rsrc_Line& line) {
    if (!line.AtEnd()) Fail("unexpected " + Rsrc_Describe(*line.Peek()));
  }

  Bytes FileBytes(const std::u16string& name) {
    std::string path;
    try {
      path = Rsrc_Resolve(source_->path, name);
    } catch (const Rsrc_Error& e) {
      Fail(e.what());
    }
    std::string content;
    if (!Rsrc_ReadFile(path, content)) Fail("cannot read " + path);
    if (content.size() > 0x7FFFFFFF) Fail(path + " is too large for a resource");
    // Files whose bytes are used are listed as inputs beside the sources themselves, and are noted
    // only after a successful read.
    result_.inputs.push_back(Rsrc_Absolute(path));
    return Bytes(content.begin(), content.end());
  }

  // Common exit for all resources. It takes the origin from where_, so a statement that has read a
  // block must first set where_ back to its opening line.
  void Add(Rsrc_Resource resource) {
    resource.origin = where_;
    Key key{resource.typeIsText, resource.typeId,   resource.typeText, resource.nameIsText,
            resource.id,         resource.nameText, resource.language};
    // A failed insertion leaves the first entry untouched, which is how the message can name the
    // earlier position. Resources that differ only in language are distinct.
    auto [it, inserted] = seen_.emplace(key, where_);
    if (!inserted) Fail("resource defined twice (first at " + it->second + ")");
    result_.resources.push_back(std::move(resource));
  }

  // ---- statements ----
  void Statement(Rsrc_Line& line, int depth) {
    // The first word chooses the statement, in either case. Each branch reads the rest of its
    // line, and those that open a block also read the lines up to its 'end'.
    const std::string keyword = Word(line, "a statement");
    if (Rsrc_SameWord(keyword, "language")) {
      language_ = static_cast<uint16_t>(Number(line, "language", 0, 0xFFFF));
      NoMore(line);
    } else if (Rsrc_SameWord(keyword, "define")) {
      std::string name = Word(line, "a name to define");
      // Term takes a leading digit or minus sign as the start of a number, so a name beginning
      // that way could not be used later.
      if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        Fail("'" + name + "' cannot be defined");
      // Evaluated at once, so a value can use only names defined earlier, and not the one being
      // defined.
      int64_t value = Expr(line, "value");
      NoMore(line);
      // Defines are shared by all sources, so including a file twice fails here if it defines
      // anything.
      if (defines_.count(name)) Fail("'" + name + "' is defined twice");
      defines_[name] = value;
    } else if (Rsrc_SameWord(keyword, "include")) {
      std::u16string name = Text(line, "file name");
      NoMore(line);
      std::string path;
      try {
        path = Rsrc_Resolve(source_->path, name);
      } catch (const Rsrc_Error& e) {
        Fail(e.what());
      }
      ReadSource(path, depth + 1, where_);
    } else if (Rsrc_SameWord(keyword, "strings")) {
      StringsBlock(line);
    } else if (Rsrc_SameWord(keyword, "bitmap")) {
      Rsrc_Resource resource;
      // Type numbers set directly in this class match kTypes: here 2 is bitmap.
      resource.typeId = 2;
      Name(line, resource);
      Bytes file = FileBytes(Text(line, "bitmap file"));
      Trailer(line, resource.language);
      try {
        resource.bytes = Rsrc_BitmapFromFile(file);
      } catch (const Rsrc_Error& e) {
        Fail(e.what());
      }
      Add(std::move(resource));
    } else if (Rsrc_SameWord(keyword, "icon") || Rsrc_SameWord(keyword, "cursor")) {
      IconStatement(line, Rsrc_SameWord(keyword, "cursor"));
    } else if (Rsrc_SameWord(keyword, "data")) {
      DataStatement(line);
    } else if (Rsrc_SameWord(keyword, "menu")) {
      MenuBlock(line);
    } else if (Rsrc_SameWord(keyword, "dialog")) {
      DialogBlock(line);
    } else if (Rsrc_SameWord(keyword, "end")) {
      // Block consumes the 'end' that closes it, so one that arrives here belongs to nothing.
      Fail("'end' without a block to close");
    } else {
      Fail("unknown statement '" + keyword + "'");
    }
  }

  // Reads the lines of a block up to its `end`; `body` sees every other line.
  template <typename Body>
  void Block(const char* name, Body body) {
    // By the time a missing 'end' is noticed, where_ is at the last line read, so the opening
    // position is saved for the message.
    const std::string opened = where_;
    Rsrc_Line line;
    // NextLine stays within the current source, so a block must close in the file that opened it.
    while (NextLine(line)) {
      if (line.TryWord("end")) {
        NoMore(line);
        return;
      }
      body(line);
    }
    throw Rsrc_Error(opened + ": '" + name + "' block has no 'end'");
  }

  void StringsBlock(Rsrc_Line& header) {
    uint16_t language;
    Trailer(header, language);
    // Blocks of the same language share one table, so their strings are merged and an id repeated
    // in a later block is caught too.
    auto& table = strings_[language];
    Block("strings", [&](Rsrc_Line& line) {
      const auto id = static_cast<uint16_t>(Number(line, "string id", 0, 0xFFFF));
      std::u16string text = Text(line, "string text");
      NoMore(line);
      auto [it, inserted] = table.emplace(id, PendingString{std::move(text), where_});
      if (!inserted)
        Fail("string " + std::to_string(id) + " defined twice (first at " + it->second.origin +
             ")");
    });
  }

  // Turns the collected strings into resources of type 6, one for each group of 16 ids that has a
  // string. They pass through Add, so a data statement with the same type, id and language is
  // reported as a duplicate.
  void EmitStrings() {
    for (auto& [language, table] : strings_) {
      std::map<uint16_t, std::u16string> texts;
      for (auto& [id, pending] : table) texts[id] = pending.text;
      std::map<uint16_t, Bytes> blocks;
      try {
        blocks = Rsrc_BuildStringBlocks(texts);
      } catch (const Rsrc_Error& e) {
        // The builder throws only for a string that is too long, so the table has a first entry
        // here.
        throw Rsrc_Error(table.begin()->second.origin + ": " + e.what());
      }
      for (auto& [blockId, bytes] : blocks) {
        Rsrc_Resource resource;
        resource.typeId = 6;
        resource.id = blockId;
        resource.language = language;
        resource.bytes = std::move(bytes);
        // Finds the lowest string of the block, whose line becomes the origin. Block 3 covers ids
        // from 32 on; if its lowest string is 37, lower_bound(32) finds it. The entry exists
        // because blocks are built only around present strings.
        where_ = table.lower_bound(static_cast<uint16_t>((blockId - 1) * 16))->second.origin;
        Add(std::move(resource));
      }
    }
  }

  // Adds one resource for each image and one group resource under the name given in the source.
  // The images get their ids from nextImageId_, and the group's directory refers to them by those
  // ids.
  void IconStatement(Rsrc_Line& line, bool cursor) {
    Rsrc_Resource group;
    group.typeId = cursor ? 12 : 14;
    Name(line, group);
    Bytes file = FileBytes(Text(line, cursor ? "cursor file" : "icon file"));
    Trailer(line, group.language);
    // Must come before the cast below, which would turn 65536 into 0.
    if (nextImageId_ > 0xFFFF) Fail("no image ids left");
    Rsrc_IconGroup split;
    try {
      split = Rsrc_SplitIconFile(file, cursor, static_cast<uint16_t>(nextImageId_));
    } catch (const Rsrc_Error& e) {
      Fail(e.what());
    }
    // Moves past the ids just used, so the next icon or cursor file starts after them. After ids 1
    // to 3 it starts at 4.
    nextImageId_ += static_cast<uint32_t>(split.images.size());
    for (Rsrc_IconImage& image : split.images) {
      Rsrc_Resource resource;
      resource.typeId = cursor ? 1 : 3;
      resource.id = image.id;
      // The images take the group's language, so a language option on the statement covers the
      // whole set.
      resource.language = group.language;
      resource.bytes = std::move(image.bytes);
      Add(std::move(resource));
    }
    group.bytes = std::move(split.directory);
    Add(std::move(group));
  }

  void DataStatement(Rsrc_Line& line) {
    Rsrc_Resource resource;
    Type(line, resource);
    Name(line, resource);
    if (line.TryWord("hex")) {
      Trailer(line, resource.language);
      const std::string opened = where_;
      // An atom may hold several bytes, and spaces and line breaks do not matter: '0AFF 10' adds
      // 0A, FF and 10. A block without rows gives an empty resource.
      Block("data", [&](Rsrc_Line& row) {
        for (; !row.AtEnd(); ++row.at) {
          const Rsrc_Token& token = *row.Peek();
          if (token.kind != Rsrc_Token::kAtom || token.atom.size() % 2) Fail("expected hex bytes");
          for (size_t i = 0; i < token.atom.size(); i += 2) {
            int high = Rsrc_HexDigit(token.atom[i]), low = Rsrc_HexDigit(token.atom[i + 1]);
            if (high < 0 || low < 0) Fail("'" + token.atom + "' is not hex bytes");
            resource.bytes.push_back(static_cast<uint8_t>(high << 4 | low));
          }
        }
      });
      // The block left where_ at its 'end' line; Add should record the line of the statement.
      where_ = opened;
    } else {
      resource.bytes = FileBytes(Text(line, "data file (or hex)"));
      Trailer(line, resource.language);
    }
    Add(std::move(resource));
  }

  // Reads option words to the end of the line, in any order, and combines their flags. Repeating a
  // word changes nothing.
  uint16_t MenuOptions(Rsrc_Line& line) {
    uint16_t flags = 0;
    static const struct {
      const char* word;
      uint16_t flag;
    } kOptions[] = {{"checked", kMenuChecked},   {"grayed", kMenuGrayed},
                    {"disabled", kMenuDisabled}, {"break", kMenuBreak},
                    {"barbreak", kMenuBarBreak}, {"help", kMenuHelp}};
    while (!line.AtEnd()) {
      bool known = false;
      for (const auto& option : kOptions)
        if (line.TryWord(option.word)) {
          flags |= option.flag;
          known = true;
          break;
        }
      if (!known) Fail("unexpected " + Rsrc_Describe(*line.Peek()));
    }
    return flags;
  }

  void MenuItems(const char* blockName, std::vector<Rsrc_MenuItem>& items, int depth) {
    // The same limit as in the template writer, tested here so that the message names a line.
    if (depth > 32) Fail("menu nested deeper than 32 levels");
    Block(blockName, [&](Rsrc_Line& line) {
      Rsrc_MenuItem item;
      // The popup, end and separator flags are not set here. The item only records its kind, and
      // the template builder derives them.
      if (line.TryWord("item")) {
        item.id = static_cast<uint16_t>(Number(line, "item id", 0, 0xFFFF));
        item.text = Text(line, "item text");
        item.flags = MenuOptions(line);
      } else if (line.TryWord("separator")) {
        item.separator = true;
        NoMore(line);
      } else if (line.TryWord("popup")) {
        item.popup = true;
        item.text = Text(line, "popup text");
        item.flags = MenuOptions(line);
        const std::string opened = where_;
        // The nested call reads on from the same source up to the popup's own 'end', after which
        // the outer block continues with the next line.
        MenuItems("popup", item.children, depth + 1);
        // Thrown with the saved position because where_ is now at the popup's 'end'.
        if (item.children.empty()) throw Rsrc_Error(opened + ": popup has no items");
      } else {
        Fail("expected item, separator, popup or end");
      }
      items.push_back(std::move(item));
    });
  }

  void MenuBlock(Rsrc_Line& line) {
    Rsrc_Resource resource;
    resource.typeId = 4;
    Name(line, resource);
    Trailer(line, resource.language);
    const std::string opened = where_;
    std::vector<Rsrc_MenuItem> items;
    MenuItems("menu", items, 0);
    where_ = opened;
    if (items.empty()) Fail("menu has no items");
    // Needs no handler for Rsrc_Error: empty menus, empty popups and excessive depth have been
    // refused above and in MenuItems.
    resource.bytes = Rsrc_BuildMenu(items);
    Add(std::move(resource));
  }

  // The limits are those of a signed 16-bit value, so negative positions are allowed. The same
  // check serves widths and heights.
  int16_t Coordinate(Rsrc_Line& line) {
    return static_cast<int16_t>(Number(line, "coordinate", -32768, 32767));
  }

  // Quoted text is taken as a name, anything else as a number from 0 to 65535.
  Rsrc_NameOrOrdinal NameOrOrdinal(Rsrc_Line& line, const char* what) {
    Rsrc_NameOrOrdinal name;
    if (line.PeekText()) {
      name.text = Text(line, what);
    } else {
      name.ordinal = true;
      name.value = static_cast<uint16_t>(Number(line, what, 0, 0xFFFF));
    }
    return name;
  }

  Rsrc_DialogItem Control(Rsrc_Line& line) {
    Rsrc_DialogItem item;
    // A quoted class is stored as text and not compared with the predefined ones. An unquoted word
    // must be one of those and is stored as its atom, so button becomes 0x80.
    if (line.PeekText()) {
      item.windowClass.text = Text(line, "control class");
      if (item.windowClass.text.empty()) Fail("a control class cannot be empty");
    } else {
      const std::string word = Word(line, "control class");
      const Rsrc_Constant* atom = Rsrc_Lookup(kClasses, std::size(kClasses), word, true);
      if (!atom) Fail("unknown control class '" + word + "' (put a class name in quotes)");
      item.windowClass.ordinal = true;
      item.windowClass.value = static_cast<uint16_t>(atom->value);
    }
    // Allows -1, which is stored as 0xFFFFFFFF, as well as the whole unsigned range.
    item.id = static_cast<uint32_t>(Number(line, "control id", -1, 0xFFFFFFFFll));
    if (line.TryWord("ordinal")) {
      item.title.ordinal = true;
      item.title.value = static_cast<uint16_t>(Number(line, "title ordinal", 0, 0xFFFF));
    } else {
      item.title.text = Text(line, "control text");
    }
    bool hasRect = false;
    // Options come in any order and a repeated one replaces the earlier value. The style is stored
    // as given, with no child or visible bit added for the control.
    while (!line.AtEnd()) {
      if (line.TryWord("rect")) {
        item.x = Coordinate(line);
        item.y = Coordinate(line);
        item.cx = Coordinate(line);
        item.cy = Coordinate(line);
        hasRect = true;
      } else if (line.TryWord("style")) {
        item.style = Flags(line, "style");
      } else if (line.TryWord("exstyle")) {
        item.exStyle = Flags(line, "extended style");
      } else if (line.TryWord("help")) {
        item.helpId = Flags(line, "help id");
      } else {
        Fail("unexpected " + Rsrc_Describe(*line.Peek()));
      }
    }
    // There is no default rectangle, and a flag is needed because one with four zeros is valid
    // input.
    if (!hasRect) Fail("control needs 'rect x y width height'");
    return item;
  }

  void DialogBlock(Rsrc_Line& header) {
    Rsrc_Resource resource;
    resource.typeId = 5;
    Name(header, resource);
    Trailer(header, resource.language);
    const std::string opened = where_;
    Rsrc_Dialog dialog;
    bool hasRect = false;
    // Each line sets one property and a repeated one replaces the earlier value. Controls are
    // appended instead, so they keep their order in the source.
    Block("dialog", [&](Rsrc_Line& line) {
      if (line.TryWord("rect")) {
        dialog.x = Coordinate(line);
        dialog.y = Coordinate(line);
        dialog.cx = Coordinate(line);
        dialog.cy = Coordinate(line);
        hasRect = true;
      } else if (line.TryWord("style")) {
        dialog.style = Flags(line, "style");
      } else if (line.TryWord("exstyle")) {
        dialog.exStyle = Flags(line, "extended style");
      } else if (line.TryWord("help")) {
        dialog.helpId = Flags(line, "help id");
      } else if (line.TryWord("caption")) {
        dialog.title = Text(line, "caption");
      } else if (line.TryWord("menu")) {
        dialog.menu = NameOrOrdinal(line, "menu");
      } else if (line.TryWord("class")) {
        dialog.windowClass.text = Text(line, "dialog class");
      } else if (line.TryWord("font")) {
        // A font line switches on the font block of the template. Weight, italic and charset stay
        // 0 when they are not given.
        dialog.hasFont = true;
        dialog.pointSize = static_cast<uint16_t>(Number(line, "point size", 0, 0xFFFF));
        dialog.typeface = Text(line, "typeface");
        while (!line.AtEnd()) {
          if (line.TryWord("weight")) {
            dialog.weight = static_cast<uint16_t>(Number(line, "weight", 0, 1000));
          } else if (line.TryWord("italic")) {
            dialog.italic = 1;
          } else if (line.TryWord("charset")) {
            dialog.charset = static_cast<uint8_t>(Number(line, "charset", 0, 255));
          } else {
            Fail("unexpected " + Rsrc_Describe(*line.Peek()));
          }
        }
      } else if (line.TryWord("control")) {
        dialog.items.push_back(Control(line));
        // Control has already read its line to the end.
        return;
      } else {
        Fail("expected rect, style, exstyle, help, caption, menu, class, font, control or end");
      }
      NoMore(line);
    });
    // Both the check for the rectangle and Add concern the dialog as a whole, so they should name
    // its opening line.
    where_ = opened;
    if (!hasRect) Fail("dialog needs 'rect x y width height'");
    try {
      resource.bytes = Rsrc_BuildDialog(dialog);
    } catch (const Rsrc_Error& e) {
      Fail(e.what());
    }
    Add(std::move(resource));
  }
};

}  // namespace

// Uses a new reader for each call, so defines, language and image ids do not carry over between
// sources. Errors reach the caller as Rsrc_Error with the position in the message.
Rsrc_Compiled Rsrc_CompileSource(const std::string& path) {
  return Rsrc_Reader().Run(path);
}

}  // namespace rsrc
