/*
 * Turns settings text into a list of sections, each with its own list of lines, lets callers look
 * up and change values there, and writes the lists back out. Reading goes from path to bytes to
 * UTF-16 to line records, and each stage checks its input before the next one runs. The lists own
 * the records; the hash maps beside them only point at them, with keys that are views of the
 * records' own strings, so an indexed name or key must never change. Setters build their line with
 * the same parser that reading uses and compare the resulting key before storing it. The typed
 * getters all start from a copy of the raw value.
 */
#include "uiproc/easyset/settings_text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_com.h"
#include "platform/win_file_info.h"

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::u16string_view Cut(std::u16string_view s, size_t chars) {
  return s.size() > chars ? s.substr(0, chars) : s;
}

// The false also serves as FALSE, so a check in a BOOL function can set the error and return in
// one statement.
bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

bool Empty(LPCWSTR s) {
  return !s || !*s;
}

// ---- the grammar ----

// The name of a section header line: after trimming, "[" then at least one
// character before the first "]"; whatever follows the "]" is ignored.
bool ParseSectionHeader(std::u16string_view line, std::u16string_view* name) {
  std::u16string_view t = Trim(line);
  if (t.empty() || t.front() != u'[') return false;
  // The search starts after the "[", so close is at least 1, and 1 means there is no name. " [Ab]
  // x" trims to "[Ab] x", close is 3 and the name is "Ab"; "[]" is no header and becomes an
  // ordinary line.
  size_t close = t.find(u']', 1);
  if (close == std::u16string_view::npos || close < 2) return false;
  *name = Cut(t.substr(1, close - 1), SETFILE_SECTION_NAME_CHARS);
  return true;
}

bool IsCommentLine(std::u16string_view line) {
  std::u16string_view t = Trim(line);
  return !t.empty() && t.front() == u';';
}

// Builds a line record by the grammar: comment, key line or blank line.
std::unique_ptr<SetFile_Line> NewLine(std::u16string ownText) {
  auto line = std::make_unique<SetFile_Line>();
  line->text = std::move(ownText);
  // A view of the record's own text, so line->text must not change while the parsing below uses
  // it.
  const std::u16string_view textOfLine = line->text;
  // Tested before the search for "=", so "; a=1" stays a comment with no key and no lookup can
  // find it.
  if (IsCommentLine(textOfLine)) {
    line->kind = SETFILE_LINE_COMMENT;
    return line;
  }
  // The first "=" splits the line, so a value may hold more of them: " a = b=c " gives the key "a"
  // and the value "b=c", while the text keeps its blanks.
  size_t equals = textOfLine.find(u'=');
  if (equals != std::u16string_view::npos) {
    line->key.assign(Cut(Trim(textOfLine.substr(0, equals)), SETFILE_KEY_CHARS));
    line->value.assign(Cut(Trim(textOfLine.substr(equals + 1)), SETFILE_VALUE_CHARS));
    // "=5" has no key to look up and counts as blank, though its value "5" is recorded.
    line->kind = line->key.empty() ? SETFILE_LINE_BLANK : SETFILE_LINE_KEY;
  } else {
    // A word without "=" is a key with an empty value; only an empty line
    // is blank.
    line->key.assign(Cut(textOfLine, SETFILE_KEY_CHARS));
    // The key is not trimmed here, so a line of two spaces is a key line whose key is those two
    // spaces.
    line->kind = textOfLine.empty() ? SETFILE_LINE_BLANK : SETFILE_LINE_KEY;
  }
  return line;
}

// ---- lists ----

SetFile_Section* AppendSection(SetFile_Text* text, std::u16string_view name) {
  auto section = std::make_unique<SetFile_Section>();
  section->name.assign(name);
  SetFile_Section* s = section.get();
  // The map key is a view of s->name, so the name is assigned first and must stay unchanged.
  // try_emplace does nothing when the name is already there, which keeps the first section of a
  // repeated name as the one lookups find. It can throw, so it runs before the list is touched;
  // until then the unique_ptr still frees the section.
  text->sections.try_emplace(std::u16string_view(s->name), s);
  s->previous = text->lastSection;
  if (text->lastSection)
    text->lastSection->next = s;
  else
    text->firstSection = s;
  text->lastSection = s;
  // Ownership passes to the list here; SetFile_Free deletes the section later.
  return section.release();
}

void IndexLine(SetFile_Section* section, SetFile_Line* line) {
  // Comments and blank lines stay out of the index. A repeated key keeps its first line, because
  // try_emplace leaves an existing entry alone.
  if (line->kind == SETFILE_LINE_KEY)
    section->keyLines.try_emplace(std::u16string_view(line->key), line);
}

void AppendLine(SetFile_Text* text, SetFile_Section* section, std::unique_ptr<SetFile_Line> owned) {
  SetFile_Line* line = owned.get();
  // Indexing is the one step here that can throw, so it comes before the linking: on failure the
  // line is still owned by the parameter and the list and the count are unchanged.
  IndexLine(section, line);
  line->previous = section->lastLine;
  if (section->lastLine)
    section->lastLine->next = line;
  else
    section->firstLine = line;
  section->lastLine = line;
  ++text->lineCount;
  owned.release();
}

// One parsed line into the text: a header opens a new section (even when
// one of that name exists); other lines go to the current section, which is
// a section with the empty name before the first header.
void AddTextLine(SetFile_Text* text, SetFile_Section** current, std::u16string_view line) {
  std::u16string_view name;
  if (ParseSectionHeader(line, &name)) {
    *current = AppendSection(text, name);
    return;
  }
  // The unnamed section is made only when a line needs it, so a text that starts with a header has
  // none.
  if (!*current) *current = AppendSection(text, u"");
  AppendLine(text, *current, NewLine(std::u16string(line)));
}

const SetFile_Section* FindSection(const SetFile_Text* text, LPCWSTR name) {
  // Only the first section of a name is in the map. With two [A] sections, a key that stands only
  // in the second is not found.
  auto it = text->sections.find(std::u16string_view(name));
  return it == text->sections.end() ? nullptr : it->second;
}

SetFile_Line* FindKeyLine(const SetFile_Section* section, LPCWSTR key) {
  auto it = section->keyLines.find(std::u16string_view(key));
  return it == section->keyLines.end() ? nullptr : it->second;
}

// The raw value of the key's first key line; null when the section or key
// is missing.
const std::u16string* RawValue(const SetFile_Text* text, LPCWSTR section, LPCWSTR key) {
  const SetFile_Section* s = FindSection(text, section);
  if (!s) return nullptr;
  const SetFile_Line* line = FindKeyLine(s, key);
  return line ? &line->value : nullptr;
}

// ---- value forms ----

void Unquote(std::u16string_view* value) {
  // Each end is tested by itself, so a value with just one quote loses that one. The second test
  // looks at what the first left: a lone quote becomes empty and is not stripped twice.
  if (!value->empty() && value->front() == u'"') value->remove_prefix(1);
  if (!value->empty() && value->back() == u'"') value->remove_suffix(1);
}

// Undoes the escapes into destination, at most capacity - 1 characters; a
// backslash before any other character, or at the end, gives nothing.
void Unescape(std::u16string_view value, LPWSTR destination, DWORD capacity) {
  size_t out = 0;
  // Requires capacity of at least 1. Writing out + 1 < capacity rather than comparing with
  // capacity - 1 keeps the last slot free for the terminator.
  for (size_t i = 0; i < value.size() && out + 1 < capacity; ++i) {
    char16_t c = value[i];
    if (c != u'\\') {
      destination[out++] = c;
      continue;
    }
    // Steps to the character after the backslash; a backslash at the very end has none and is
    // dropped.
    if (++i == value.size()) break;
    switch (value[i]) {
      case u'"':
      case u'\'':
      case u'\\':
        destination[out++] = value[i];
        break;
      case u'n':
        destination[out++] = kLf;
        break;
      case u'r':
        destination[out++] = kCr;
        break;
      default:
        break;
    }
  }
  // Only the last slot is terminated here. A shorter result ends properly because the caller has
  // zero-filled the destination before the call.
  destination[capacity - 1] = 0;
}

std::u16string Escape(LPCWSTR value) {
  std::u16string out;
  // Room for every character to double, plus the two quotes, so the string does not grow in the
  // loop.
  out.reserve(static_cast<size_t>(lstrlenW(value)) * 2 + 3);
  out.push_back(u'"');
  for (LPCWSTR p = value; *p; ++p) {
    switch (*p) {
      case kLf:
        out += u"\\n";
        break;
      case kCr:
        out += u"\\r";
        break;
      case u'"':
      case u'\'':
      case u'\\':
        out.push_back(u'\\');
        out.push_back(*p);
        break;
      default:
        out.push_back(*p);
    }
  }
  out.push_back(u'"');
  return out;
}

// The C library's decimal conversion, without its overflow: blanks skipped,
// an optional sign, digits up to the first other character. A magnitude
// past 32 bits stays just past them, so that the result is either the
// number itself or lies outside the 32-bit range.
int64_t ParseDecimalWide(std::u16string_view s) {
  // This is 4294967296, one more than the largest 32-bit unsigned number. Clamping to it after
  // each digit keeps the next multiplication by ten far inside 64 bits, and the clamped value
  // still fails every 32-bit range check, with either sign.
  constexpr int64_t kPast = static_cast<int64_t>(UINT32_MAX) + 1;
  size_t i = 0;
  auto space = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
  while (i < s.size() && space(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  int64_t magnitude = 0;
  // For "12ab" the loop stops at "a" with 12. For "99999999999" the tenth digit gives 9999999999,
  // which is clamped to 4294967296, and the eleventh is clamped to the same number.
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
    magnitude = std::min(magnitude * 10 + (s[i] - u'0'), kPast);
  return negative ? -magnitude : magnitude;
}

// ParseDecimalWide saturated to 32 bits.
int32_t ParseDecimal(std::u16string_view s) {
  // 3000000000 becomes 2147483647 and -3000000000 becomes -2147483648.
  return static_cast<int32_t>(std::clamp<int64_t>(ParseDecimalWide(s), INT32_MIN, INT32_MAX));
}

// ---- files ----

constexpr BYTE kBom[3] = {0xEF, 0xBB, 0xBF};

struct FileCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using FilePtr = std::unique_ptr<void, FileCloser>;

FilePtr OpenFile(HANDLE h) {
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null. Mapping it to null lets
  // callers test the pointer, and unique_ptr never runs its deleter on null.
  return FilePtr(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

bool WriteAll(HANDLE file, const void* data, size_t size) {
  const BYTE* p = static_cast<const BYTE*>(data);
  while (size) {
    // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB. It may
    // also write less than asked, which is why the loop advances by written and not by chunk.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, p, chunk, &written, nullptr)) return false;
    // A successful write of nothing would make no progress and keep the loop running for ever.
    if (written == 0) return Fail(ERROR_WRITE_FAULT);
    p += written;
    size -= written;
  }
  return true;
}

// A name for the new file beside path that no one can guess (a random
// identifier), created exclusively: a file or link someone put at the name
// makes the create fail, never a write through it. The platform creates it
// readable by its owner only.
FilePtr CreateSibling(LPCWSTR path, std::u16string* siblingPath) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    GUID id = {};
    // CoCreateGuid returns its status instead of setting the last error, so one is set here for
    // the caller.
    if (CoCreateGuid(&id) != S_OK) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    BYTE bytes[sizeof id];
    std::memcpy(bytes, &id, sizeof bytes);
    static const char16_t kDigits[] = u"0123456789abcdef";
    *siblingPath = std::u16string(path) + u".";
    // Two hex digits for each of the 16 bytes, so the name is path, a dot, 32 digits and ".tmp".
    // Keeping it in the folder of path lets the later move be a rename on the same volume.
    for (BYTE b : bytes) {
      siblingPath->push_back(kDigits[b >> 4]);
      siblingPath->push_back(kDigits[b & 15]);
    }
    *siblingPath += u".tmp";
    // The share mode of 0 keeps everyone else from opening the file until the handle is closed,
    // and that includes the rename in SetFile_Save.
    HANDLE h = CreateFileW(siblingPath->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return OpenFile(h);
    DWORD error = GetLastError();
    // Only a name that is already taken is worth another try with a new identifier. Any other
    // error, such as a missing folder, would come back each time and is left as the last error.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return nullptr;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return nullptr;
}

// Whether path names nothing yet or a regular file: what else stands there
// (a device, a pipe, a link, a folder) is never replaced.
bool WritableTarget(LPCWSTR path) {
  // For a symbolic link this gives the attributes of the link itself, not of its target, so the
  // reparse point test below sees the link.
  const DWORD attributes = GetFileAttributesW(path);
  // No attributes is taken to mean that nothing is there yet. If the cause is another one, such as
  // a missing folder, creating the sibling file fails and reports it.
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (attributes &
      (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT))
    return Fail(ERROR_BAD_FILE_TYPE);
  return true;
}

template <typename F>
auto Guarded(F&& body, decltype(body()) failed) -> decltype(body()) {
  // Keeps the exceptions of strings, vectors and maps from leaving the public functions. It undoes
  // nothing itself: whatever the body built must be held by owners that clean up as the stack
  // unwinds. Exceptions of other types pass through.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failed;
  } catch (const std::length_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failed;
  }
}

}  // namespace

// Must run right after the call whose result it takes, before another call can change the last
// error. A later success does not clear an earlier failure.
void SetFile_Outcome::Note(BOOL ok) {
  if (ok) return;
  failed = true;
  error = GetLastError();
}

// Sets the stored error again, since calls that ran after the failed one may have replaced the
// thread's last error.
BOOL SetFile_Outcome::Finish() const {
  if (!failed) return TRUE;
  SetLastError(error);
  return FALSE;
}

// ---- life ----

SetFile_Text* SetFile_Create(void) {
  auto* text = new (std::nothrow) SetFile_Text();
  if (!text) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return text;
}

void SetFile_Free(SetFile_Text* text) {
  if (!text) return;
  for (SetFile_Section* s = text->firstSection; s;) {
    for (SetFile_Line* line = s->firstLine; line;) {
      // The link has to be read before the delete, as it lives in the record being freed; the
      // sections below follow the same rule.
      SetFile_Line* next = line->next;
      delete line;
      line = next;
    }
    SetFile_Section* next = s->next;
    delete s;
    s = next;
  }
  delete text;
}

// ---- whole texts ----

SetFile_Text* SetFile_ParseText(LPCWSTR chars, size_t count) {
  if (!chars || count == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The deleter is SetFile_Free, not plain delete, so a text abandoned halfway, by the line limit
  // or an exception, takes its sections and lines with it.
  std::unique_ptr<SetFile_Text, void (*)(SetFile_Text*)> text(nullptr, SetFile_Free);
  bool ok = Guarded(
      [&] {
        text.reset(new SetFile_Text());
        std::u16string_view all(chars, count);
        SetFile_Section* current = nullptr;
        size_t start = 0;
        while (start < all.size()) {
          size_t end = start;
          while (end < all.size() &&
                 !(all[end] == kCr && end + 1 < all.size() && all[end + 1] == kLf))
            ++end;
          // Checked before each line is added, so the record lists stop growing at the limit
          // instead of being measured afterwards.
          if (text->lineCount >= SETFILE_MAX_LINES) return Fail(ERROR_FILE_TOO_LARGE);
          AddTextLine(text.get(), &current, all.substr(start, end - start));
          // Skips the CR LF. For "a=1\r\nb" the lines start at 0 and 5; after "b" start is 8, past
          // the size of 6, which ends the loop. When the text ends in CR LF, start lands exactly
          // on the size and no extra blank line is made.
          start = end + 2;
        }
        return true;
      },
      false);
  return ok ? text.release() : nullptr;
}

SetFile_Text* SetFile_ParseBuffer(const void* chars, size_t bytes) {
  // The division drops an odd last byte, so a single byte counts as no characters and is refused
  // as a count of 0.
  return SetFile_ParseText(static_cast<LPCWSTR>(chars), bytes / sizeof(WCHAR));
}

SetFile_Text* SetFile_ParseFileBytes(const BYTE* bytes, size_t size) {
  if (!bytes && size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (size > SETFILE_MAX_FILE_BYTES) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return nullptr;
  }
  // The mark is removed before the test for emptiness, so a file that holds only the mark is
  // refused like an empty one.
  if (size >= 3 && std::memcmp(bytes, kBom, 3) == 0) {
    bytes += 3;
    size -= 3;
  }
  if (size == 0 || std::memchr(bytes, 0, size)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // Checked on the bytes, before any conversion: "a=1\r\n" passes, while "a=1" and "a=1\n" are
  // refused.
  if (size < 2 || bytes[size - 2] != '\r' || bytes[size - 1] != '\n') {
    SetLastError(ERROR_HANDLE_EOF);
    return nullptr;
  }
  return Guarded(
      [&]() -> SetFile_Text* {
        // The first call only measures and the second converts. The size fits an int because of
        // the limit above, and since an explicit length is passed no terminator is added to the
        // count.
        int chars =
            MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<LPCSTR>(bytes),
                                static_cast<int>(size), nullptr, 0);
        if (chars <= 0) return nullptr;
        std::vector<WCHAR> wide(static_cast<size_t>(chars));
        if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<LPCSTR>(bytes),
                                static_cast<int>(size), wide.data(), chars) != chars)
          return nullptr;
        return SetFile_ParseText(wide.data(), wide.size());
      },
      nullptr);
}

BOOL SetFile_ReadFileBytes(LPCWSTR path, std::vector<BYTE>* bytes) {
  bytes->clear();
  if (Empty(path)) return Fail(ERROR_INVALID_PARAMETER);
  FilePtr file = OpenFile(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return FALSE;
  // Comes before the size and the reads, since a pipe or a console has no file size and a read
  // from it could wait without end.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return Fail(ERROR_BAD_FILE_TYPE);
  DWORD high = 0;
  DWORD low = GetFileSize(file.get(), &high);
  // 0xFFFFFFFF is also a possible low half of a real size, so only the last error tells it from a
  // failure.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return FALSE;
  uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
  if (size > SETFILE_MAX_FILE_BYTES) return Fail(ERROR_FILE_TOO_LARGE);
  return Guarded(
      [&]() -> BOOL {
        // One byte more than the size: a file that grew since is refused.
        bytes->resize(static_cast<size_t>(size) + 1);
        size_t have = 0;
        // For a size of 10 the buffer holds 11 bytes. Normally one read brings 10 and the next
        // brings 0, which ends the loop; an 11th byte means the file grew, and fewer than 10 means
        // it ended early.
        for (;;) {
          DWORD got = 0;
          if (!ReadFile(file.get(), bytes->data() + have, static_cast<DWORD>(bytes->size() - have),
                        &got, nullptr)) {
            bytes->clear();
            return FALSE;
          }
          have += got;
          if (got == 0 || have == bytes->size()) break;
        }
        if (have != size) {
          bytes->clear();
          return Fail(have > size ? ERROR_FILE_TOO_LARGE : ERROR_HANDLE_EOF);
        }
        bytes->resize(have);
        return TRUE;
      },
      FALSE);
}

SetFile_Text* SetFile_Load(LPCWSTR path) {
  std::vector<BYTE> bytes;
  if (!SetFile_ReadFileBytes(path, &bytes)) return nullptr;
  return SetFile_ParseFileBytes(bytes.data(), bytes.size());
}

void* SetFile_Serialize(const SetFile_Text* text, DWORD* sizeBytes) {
  if (sizeBytes) *sizeBytes = 0;
  if (!text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Whether a blank line goes between this section and the next: the last
  // line written so far is a key line. Before the first section: blank.
  auto needsSeparator = [](const SetFile_Section* s, int32_t* lastKind) {
    // A section without lines leaves lastKind as it was. If [A] ends with a key line and [B] is
    // empty, a blank line follows both. Read back, those blank lines belong to A and B, so writing
    // the text again adds no more.
    if (s->lastLine) *lastKind = s->lastLine->kind;
    return s->next && *lastKind == SETFILE_LINE_KEY;
  };
  size_t chars = 0;
  int32_t lastKind = SETFILE_LINE_BLANK;
  for (const SetFile_Section* s = text->firstSection; s; s = s->next) {
    // The 4 covers "[", "]", CR and LF; the 2 per line below covers its CR LF. This pass must
    // count exactly what the second one writes, because the copying there has no bounds check of
    // its own.
    if (!s->name.empty()) chars += s->name.size() + 4;
    for (const SetFile_Line* line = s->firstLine; line; line = line->next)
      chars += line->text.size() + 2;
    if (needsSeparator(s, &lastKind)) chars += 2;
  }
  size_t bytes = chars * sizeof(WCHAR);
  // The size is handed out as a DWORD, so a larger text could not be reported correctly.
  if (bytes > 0xFFFFFFFFu) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // At least one character is allocated, so an empty text gives a valid block with a size of 0,
  // which the caller can tell from the null of a failure.
  auto* block = static_cast<WCHAR*>(LocalAlloc(LPTR, std::max<size_t>(bytes, sizeof(WCHAR))));
  if (!block) return nullptr;
  WCHAR* out = block;
  auto put = [&out](std::u16string_view s) {
    std::memcpy(out, s.data(), s.size() * sizeof(WCHAR));
    out += s.size();
  };
  // Back to the starting state of the counting pass, so both passes place the same separators.
  lastKind = SETFILE_LINE_BLANK;
  for (const SetFile_Section* s = text->firstSection; s; s = s->next) {
    if (!s->name.empty()) {
      put(u"[");
      put(s->name);
      put(u"]\r\n");
    }
    for (const SetFile_Line* line = s->firstLine; line; line = line->next) {
      put(line->text);
      put(u"\r\n");
    }
    if (needsSeparator(s, &lastKind)) put(u"\r\n");
  }
  if (sizeBytes) *sizeBytes = static_cast<DWORD>(bytes);
  return block;
}

BOOL SetFile_Save(const SetFile_Text* text, LPCWSTR path) {
  if (!text || Empty(path)) return Fail(ERROR_INVALID_PARAMETER);
  DWORD bytes = 0;
  std::unique_ptr<void, HLOCAL (*)(HLOCAL)> wide(SetFile_Serialize(text, &bytes), LocalFree);
  if (!wide) return FALSE;
  if (bytes == 0) return Fail(ERROR_INVALID_PARAMETER);
  return Guarded(
      [&]() -> BOOL {
        int chars = static_cast<int>(bytes / sizeof(WCHAR));
        auto* source = static_cast<LPCWSTR>(wide.get());
        // A UTF-16 unit takes at most 3 bytes in UTF-8; a surrogate pair takes 4 for its two
        // units. One conversion call is therefore enough, without measuring first.
        std::vector<char> utf8(static_cast<size_t>(chars) * 3);
        int length = WideCharToMultiByte(CP_UTF8, 0, source, chars, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, nullptr);
        if (length <= 0) return FALSE;
        // Tested before the sibling is created, so a refused target leaves no extra file behind.
        if (!WritableTarget(path)) return FALSE;
        std::u16string sibling;
        FilePtr file = CreateSibling(path, &sibling);
        if (!file) return FALSE;
        // The flush comes before the rename, so that path does not get its new name for data that
        // is still only in the cache.
        bool written = WriteAll(file.get(), kBom, sizeof kBom) &&
                       WriteAll(file.get(), utf8.data(), static_cast<size_t>(length)) &&
                       FlushFileBuffers(file.get());
        // Saved before the handle is closed, as closing may change the last error. The value
        // counts only when a write failed.
        DWORD error = GetLastError();
        // The file was opened without sharing, so it has to be closed before it can be moved or
        // deleted.
        file.reset();
        if (written &&
            MoveFileExW(sibling.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
          return TRUE;
        // When the writes succeeded, the failure is the move's, and its error is taken before
        // DeleteFileW can replace it.
        if (written) error = GetLastError();
        DeleteFileW(sibling.c_str());
        return Fail(error);
      },
      FALSE);
}

// ---- lookups ----

BOOL SetFile_HasValue(const SetFile_Text* text, LPCWSTR section, LPCWSTR key) {
  if (!text) return Fail(ERROR_INVALID_PARAMETER);
  // An empty name is simply not found: FALSE comes back without a new last error, unlike for a
  // null text.
  if (Empty(section) || Empty(key)) return FALSE;
  const std::u16string* value = RawValue(text, section, key);
  return value && !value->empty();
}

BOOL SetFile_HasSection(const SetFile_Text* text, LPCWSTR section) {
  if (!text) return Fail(ERROR_INVALID_PARAMETER);
  // Lines before the first header live in a section with the empty name, which this never reports.
  return !Empty(section) && FindSection(text, section);
}

BOOL SetFile_GetRawValue(const SetFile_Text* text, LPCWSTR section, LPCWSTR key,
                         LPCWSTR defaultValue, LPWSTR destination, DWORD capacity) {
  if (!text || Empty(section) || Empty(key) || !destination || capacity == 0)
    return Fail(ERROR_INVALID_PARAMETER);
  std::memset(destination, 0, capacity * sizeof(WCHAR));
  const std::u16string* value = RawValue(text, section, key);
  std::u16string_view chosen = value && !value->empty()
                                   ? std::u16string_view(*value)
                                   : std::u16string_view(defaultValue ? defaultValue : u"");
  // Leaves the last zero of the filled buffer as terminator: with a capacity of 4, "12345" is
  // stored as "123".
  chosen = Cut(chosen, capacity - 1);
  std::memcpy(destination, chosen.data(), chosen.size() * sizeof(WCHAR));
  return TRUE;
}

// ---- setters ----

BOOL SetFile_SetValue(SetFile_Text* text, LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  if (!text || Empty(section) || Empty(key) || Empty(value)) return Fail(ERROR_INVALID_PARAMETER);
  return Guarded(
      [&]() -> BOOL {
        const std::u16string_view keyText(key);
        const std::u16string_view valueText(value);
        std::u16string lineText;
        lineText.reserve(keyText.size() + 1 + valueText.size());
        lineText.append(keyText).append(u"=").append(valueText);
        // A CR LF would end the line early, a "]" end the header early: the
        // text read back would not hold what was set.
        std::u16string_view name(section);
        if (lineText.find(u"\r\n") != std::u16string::npos ||
            name.find(u"\r\n") != std::u16string_view::npos ||
            name.find(u']') != std::u16string_view::npos ||
            name.size() > SETFILE_SECTION_NAME_CHARS)
          return Fail(ERROR_INVALID_PARAMETER);
        std::unique_ptr<SetFile_Line> fresh = NewLine(std::move(lineText));
        auto* s = const_cast<SetFile_Section*>(FindSection(text, section));
        if (!s) s = AppendSection(text, section);
        SetFile_Line* old = FindKeyLine(s, key);
        if (!old) {
          // A key with blanks or an "=" of its own would not come back as the
          // same key line; refuse it rather than write a line that no lookup
          // finds.
          if (fresh->kind != SETFILE_LINE_KEY || fresh->key != std::u16string_view(key))
            return Fail(ERROR_INVALID_PARAMETER);
          if (text->lineCount >= SETFILE_MAX_LINES) return Fail(ERROR_FILE_TOO_LARGE);
          AppendLine(text, s, std::move(fresh));
          return TRUE;
        }
        // A line without "=" keeps its blanks in the key, so a lookup for " a" can succeed. The
        // new line " a=1" would have the key "a", and storing it would leave the index pointing at
        // a line of another key.
        if (fresh->kind != SETFILE_LINE_KEY || fresh->key != old->key)
          return Fail(ERROR_INVALID_PARAMETER);
        // The same key: the line takes the new text and value in place and
        // stays where it is in the section and in its index.
        old->text = std::move(fresh->text);
        // The key is left alone on purpose, since the index entry is a view of that string.
        old->value = std::move(fresh->value);
        return TRUE;
      },
      FALSE);
}

BOOL SetFile_SetInt(SetFile_Text* text, LPCWSTR section, LPCWSTR key, int32_t value) {
  WCHAR digits[16];
  // The longest result, "-2147483648", has 11 characters and fits with its terminator.
  Plat_FormatW(digits, 16, u"%d", static_cast<int>(value));
  return SetFile_SetValue(text, section, key, digits);
}

BOOL SetFile_SetString(SetFile_Text* text, LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  if (!value) return Fail(ERROR_INVALID_PARAMETER);
  return Guarded(
      [&]() -> BOOL { return SetFile_SetValue(text, section, key, Escape(value).c_str()); }, FALSE);
}

BOOL SetFile_SetAnsiString(SetFile_Text* text, LPCWSTR section, LPCWSTR key, LPCSTR value) {
  if (!value) return Fail(ERROR_INVALID_PARAMETER);
  if (!*value) return SetFile_SetString(text, section, key, u"");
  return Guarded(
      [&]() -> BOOL {
        // A length of -1 makes the count include the terminator, so the converted buffer can be
        // passed on as a string.
        int chars = MultiByteToWideChar(CP_ACP, 0, value, -1, nullptr, 0);
        if (chars <= 0) return FALSE;
        std::vector<WCHAR> wide(static_cast<size_t>(chars));
        if (!MultiByteToWideChar(CP_ACP, 0, value, -1, wide.data(), chars)) return FALSE;
        return SetFile_SetString(text, section, key, wide.data());
      },
      FALSE);
}

// ---- typed getters ----

BOOL SetFile_GetInt(const SetFile_Text* text, LPCWSTR section, LPCWSTR key, int32_t* value) {
  if (!value) return Fail(ERROR_INVALID_PARAMETER);
  WCHAR raw[SETFILE_INT_BUFFER_CHARS];
  // Quotes are not removed for numbers, so a value written as "5" with its quotes starts with a
  // non-digit and reads as 0.
  if (!SetFile_GetRawValue(text, section, key, u"0", raw, SETFILE_INT_BUFFER_CHARS)) return FALSE;
  *value = ParseDecimal(raw);
  return TRUE;
}

BOOL SetFile_GetIntInRange(const SetFile_Text* text, LPCWSTR section, LPCWSTR key, int64_t minimum,
                           int64_t maximum, int32_t* value) {
  // These bounds are what lets the clamped number from ParseDecimalWide always fall outside the
  // range.
  if (!value || minimum > maximum || minimum < INT32_MIN || maximum > UINT32_MAX)
    return Fail(ERROR_INVALID_PARAMETER);
  WCHAR raw[SETFILE_INT_BUFFER_CHARS];
  if (!SetFile_GetRawValue(text, section, key, u"0", raw, SETFILE_INT_BUFFER_CHARS)) return FALSE;
  // The wide form is needed here: saturated to 32 bits, 3000000000 would turn into 2147483647 and
  // could pass as a valid number.
  const int64_t number = ParseDecimalWide(raw);
  // A missing key reads as 0, so it is refused as well when the range does not include 0.
  if (number < minimum || number > maximum) return Fail(ERROR_INVALID_DATA);
  *value = static_cast<int32_t>(static_cast<uint32_t>(number));
  return TRUE;
}

BOOL SetFile_GetString(const SetFile_Text* text, LPCWSTR section, LPCWSTR key, LPWSTR destination,
                       DWORD capacity) {
  if (!destination || capacity == 0) return Fail(ERROR_INVALID_PARAMETER);
  WCHAR raw[SETFILE_STRING_BUFFER_CHARS];
  if (!SetFile_GetRawValue(text, section, key, nullptr, raw, SETFILE_STRING_BUFFER_CHARS))
    return FALSE;
  // Callers can put a default in the destination beforehand and have it survive. A value of two
  // quotes is not empty at this point, so it goes on and clears the destination.
  if (!raw[0]) return TRUE;
  std::u16string_view value(raw);
  Unquote(&value);
  std::memset(destination, 0, capacity * sizeof(WCHAR));
  Unescape(value, destination, capacity);
  return TRUE;
}

BOOL SetFile_GetAnsiString(const SetFile_Text* text, LPCWSTR section, LPCWSTR key,
                           LPSTR destination, DWORD capacity) {
  if (!destination || capacity == 0) return Fail(ERROR_INVALID_PARAMETER);
  // Starts as zeros because SetFile_GetString leaves it untouched for a missing value, which then
  // converts to an empty string.
  WCHAR wide[SETFILE_STRING_BUFFER_CHARS] = {};
  if (!SetFile_GetString(text, section, key, wide, SETFILE_STRING_BUFFER_CHARS)) return FALSE;
  char converted[SETFILE_STRING_BUFFER_CHARS * 2 + 1];
  int length =
      WideCharToMultiByte(CP_ACP, 0, wide, -1, converted, sizeof converted, nullptr, nullptr);
  if (length <= 0) return FALSE;
  // The length includes the terminator: "abc" needs a capacity of 4. The test comes before the
  // memset, so a refusal leaves the destination as it was.
  if (static_cast<DWORD>(length) > capacity) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memset(destination, 0, capacity);
  std::memcpy(destination, converted, static_cast<size_t>(length));
  return TRUE;
}
