// Initialisation files: GetPrivateProfileStringW reads "[section]" and
// "key=value" lines of a text file; WritePrivateProfileStringW changes one
// line, WritePrivateProfileSectionW the lines of one section, and both keep
// every other line, and the file's encoding, as they were.
//
// The files are named by callers and may sit in folders other users can
// write to: a file is read only when it is a regular file of at most
// PLAT_PROFILE_MAX_BYTES (a pipe or a device is never opened for reading
// whole), and a rewrite goes through a new file of a name no one can
// guess, created exclusively and owner-only, that is renamed over the old
// one; what stands at the name and is not a regular file is left alone.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/internal.h"
#include "platform/win_base.h"
#include "platform/win_profile.h"

namespace {

// The native path of an initialisation file: a bare name lives in the
// Windows folder.
std::string ProfilePath(std::u16string_view name) {
  if (name.find_first_of(u"\\/:") == std::u16string_view::npos)
    return plat::StateRoot() + "/windows/" + plat::ToU8(name);
  return plat::MapPath(name);
}

// How a file's text is stored; a writer keeps it.
enum class Encoding { kUtf16, kUtf8, kAnsi };

template <typename Text>
bool IsAscii(const Text& text) {
  for (auto c : text)
    if (static_cast<std::make_unsigned_t<decltype(c)>>(c) >= 0x80) return false;
  return true;
}

// Clears memory that may have held a password before it is given back.
void Wipe(void* data, size_t size) {
  if (data && size) explicit_bzero(data, size);
}

struct WipedBytes {
  std::string bytes;
  ~WipedBytes() { Wipe(bytes.data(), bytes.size()); }
};

// What reading a file found.
enum class Read {
  kRead,     // a regular file, read whole
  kMissing,  // nothing stands at the name
  kRefused,  // something stands there that is not read: the error says why
};

// The whole of a regular file of at most PLAT_PROFILE_MAX_BYTES, and its
// permission bits. A pipe, a device, a folder or a larger file is refused
// without reading it (opening does not wait for a pipe's writer).
Read ReadFileBytes(const std::string& path, std::string* bytes, mode_t* mode) {
  bytes->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Read::kMissing;
    SetLastError(plat::ErrorFromErrno(errno));
    return Read::kRefused;
  }
  struct stat st {};
  Read result = Read::kRead;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    result = Read::kRefused;
  } else if (static_cast<unsigned long long>(st.st_size) > PLAT_PROFILE_MAX_BYTES) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    result = Read::kRefused;
  }
  if (mode) *mode = st.st_mode & 07777;
  // The size is read again as the bytes come: a file that grows while it
  // is read is refused at the bound all the same.
  char block[8192];
  while (result == Read::kRead) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetLastError(ERROR_READ_FAULT);
      result = Read::kRefused;
      break;
    }
    if (n == 0) break;
    if (bytes->size() + static_cast<size_t>(n) > PLAT_PROFILE_MAX_BYTES) {
      SetLastError(ERROR_FILE_TOO_LARGE);
      result = Read::kRefused;
      break;
    }
    bytes->append(block, static_cast<size_t>(n));
  }
  Wipe(block, sizeof block);
  ::close(fd);
  if (result != Read::kRead) {
    Wipe(bytes->data(), bytes->size());
    bytes->clear();
  }
  return result;
}

// The text of a file's bytes: UTF-16 with its mark, UTF-8 with its mark,
// else the ANSI code page. False when the bytes do not convert.
bool DecodeText(const std::string& bytes, std::u16string* text, Encoding* encoding = nullptr) {
  if (encoding) *encoding = Encoding::kAnsi;
  text->clear();
  if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xFF &&
      static_cast<BYTE>(bytes[1]) == 0xFE) {
    if (encoding) *encoding = Encoding::kUtf16;
    text->reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text->push_back(static_cast<char16_t>(static_cast<BYTE>(bytes[i]) |
                                            static_cast<BYTE>(bytes[i + 1]) << 8));
    return true;
  }
  UINT codePage = CP_ACP;
  size_t start = 0;
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    codePage = CP_UTF8;
    start = 3;
    if (encoding) *encoding = Encoding::kUtf8;
  }
  const int length = static_cast<int>(bytes.size() - start);
  if (length == 0) return true;
  // Plain ASCII is the same in UTF-8 and UTF-16: no converter needed.
  if (codePage == CP_UTF8 && IsAscii(std::string_view(bytes).substr(start))) {
    text->assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    return true;
  }
  const int chars = MultiByteToWideChar(codePage, 0, bytes.data() + start, length, nullptr, 0);
  if (chars <= 0) return false;
  text->resize(static_cast<size_t>(chars));
  MultiByteToWideChar(codePage, 0, bytes.data() + start, length, text->data(), chars);
  return true;
}

std::u16string_view Trim(std::u16string_view s) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Views into the text read.
struct Entry {
  std::u16string_view key;
  std::u16string_view value;
};
struct Section {
  std::u16string_view name;
  std::vector<Entry> entries;
};

std::vector<Section> Parse(std::u16string_view text) {
  std::vector<Section> sections;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(u'\n', at);
    if (end == std::u16string::npos) end = text.size();
    std::u16string_view line = Trim(std::u16string_view(text).substr(at, end - at));
    at = end + 1;
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      size_t close = line.find(u']');
      if (close == std::u16string_view::npos) continue;
      sections.push_back(Section{Trim(line.substr(1, close - 1)), {}});
      continue;
    }
    if (sections.empty()) continue;
    size_t equals = line.find(u'=');
    std::u16string_view key = Trim(line.substr(0, equals));
    std::u16string_view value;
    if (equals != std::u16string_view::npos) value = Trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    sections.back().entries.push_back(Entry{key, value});
  }
  return sections;
}

// Copies one value, cut to size - 1 characters.
DWORD CopyValue(std::u16string_view value, LPWSTR out, DWORD size) {
  if (!out || size == 0) return 0;
  const DWORD n = value.size() < size ? static_cast<DWORD>(value.size()) : size - 1;
  value.copy(out, n);
  out[n] = 0;
  return n;
}

// Copies a list of terminated names and the final NUL; a list that does not
// fit is cut after whole characters and answers size - 2.
DWORD CopyList(const std::vector<std::u16string>& names, LPWSTR out, DWORD size) {
  if (!out || size == 0) return 0;
  if (size == 1) {
    out[0] = 0;
    return 0;
  }
  std::u16string list;
  for (const std::u16string& name : names) {
    list += name;
    list.push_back(0);
  }
  if (list.size() + 1 <= size) {
    list.copy(out, list.size());
    out[list.size()] = 0;
    if (list.empty()) out[1] = 0;
    return static_cast<DWORD>(list.size());
  }
  list.copy(out, size - 2);
  out[size - 2] = 0;
  out[size - 1] = 0;
  return size - 2;
}

// ---- writing ----

// A line of the file as it stands, with its own line end ("\r\n", "\n" or
// none for a last line without one): views into the text read, or into the
// lines an edit made (kept in a list that does not move them).
struct RawLine {
  std::u16string_view text;
  std::u16string_view end;
};
using MadeLines = std::deque<std::u16string>;
constexpr std::u16string_view kCrLf = u"\r\n";

std::u16string_view Made(MadeLines* made, std::u16string line) {
  made->push_back(std::move(line));
  return made->back();
}

std::vector<RawLine> SplitLines(std::u16string_view text) {
  std::vector<RawLine> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t newline = text.find(u'\n', at);
    RawLine line;
    if (newline == std::u16string_view::npos) {
      line.text = text.substr(at);
      at = text.size();
    } else {
      size_t stop = newline;
      if (stop > at && text[stop - 1] == u'\r') --stop;
      line.text = text.substr(at, stop - at);
      line.end = text.substr(stop, newline + 1 - stop);
      at = newline + 1;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The section name of a "[name]" line, or false.
bool SectionLine(std::u16string_view text, std::u16string_view* name) {
  std::u16string_view line = Trim(text);
  if (line.empty() || line.front() != u'[') return false;
  const size_t close = line.find(u']');
  if (close == std::u16string_view::npos) return false;
  *name = Trim(line.substr(1, close - 1));
  return true;
}

// The key of a "key=value" line (a line without "=" is all key), or false
// for a blank or comment line.
bool KeyLine(std::u16string_view text, std::u16string_view* key) {
  std::u16string_view line = Trim(text);
  if (line.empty() || line.front() == u';') return false;
  *key = Trim(line.substr(0, line.find(u'=')));
  return true;
}

// The lines of the first section of that name, as the reader finds it:
// [first, stop), from its header to the next header or the end; first is
// the count of lines when there is none.
void FindSection(const std::vector<RawLine>& lines, std::u16string_view section, size_t* first,
                 size_t* stop) {
  *first = *stop = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u16string_view name;
    if (!SectionLine(lines[i].text, &name)) continue;
    if (*first < lines.size()) {
      *stop = i;
      return;
    }
    if (plat::EqualsNoCase(name, section)) *first = i;
  }
}

// Sets, replaces or removes (value null) key of section, or removes the
// whole section (key null). False when nothing changed because there was
// nothing to remove.
bool EditLines(std::vector<RawLine>* lines, MadeLines* made, std::u16string_view section,
               LPCWSTR key, LPCWSTR value) {
  size_t first = 0, stop = 0;
  FindSection(*lines, section, &first, &stop);
  const std::u16string_view keyName = plat::View(key);
  if (first == lines->size()) {
    if (!key || !value) return false;
    if (!lines->empty() && lines->back().end.empty()) lines->back().end = kCrLf;
    lines->push_back({Made(made, u"[" + std::u16string(section) + u"]"), kCrLf});
    lines->push_back(
        {Made(made, std::u16string(keyName) + u"=" + std::u16string(plat::View(value))), kCrLf});
    return true;
  }
  if (!key) {
    lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(first),
                 lines->begin() + static_cast<std::ptrdiff_t>(stop));
    return true;
  }
  size_t last = first;  // the last key line of the section
  for (size_t i = first + 1; i < stop; ++i) {
    std::u16string_view name;
    if (!KeyLine((*lines)[i].text, &name)) continue;
    if (plat::EqualsNoCase(name, keyName)) {
      if (!value) {
        lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        (*lines)[i].text =
            Made(made, std::u16string(keyName) + u"=" + std::u16string(plat::View(value)));
      }
      return true;
    }
    last = i;
  }
  if (!value) return false;
  if ((*lines)[last].end.empty()) (*lines)[last].end = kCrLf;
  lines->insert(
      lines->begin() + static_cast<std::ptrdiff_t>(last + 1),
      {Made(made, std::u16string(keyName) + u"=" + std::u16string(plat::View(value))), kCrLf});
  return true;
}

// Gives the first section of that name the lines of a list ("key=value"
// strings, each NUL-terminated, an empty one ending the list) in place of
// all it held, or adds it at the end with them.
void SetSectionLines(std::vector<RawLine>* lines, MadeLines* made, std::u16string_view section,
                     LPCWSTR list) {
  size_t first = 0, stop = 0;
  FindSection(*lines, section, &first, &stop);
  std::vector<RawLine> fresh;
  for (const WCHAR* at = list; *at;) {
    const std::u16string_view line = plat::View(at);
    fresh.push_back({Made(made, std::u16string(line)), kCrLf});
    at += line.size() + 1;
  }
  if (first == lines->size()) {
    if (!lines->empty() && lines->back().end.empty()) lines->back().end = kCrLf;
    lines->push_back({Made(made, u"[" + std::u16string(section) + u"]"), kCrLf});
    lines->insert(lines->end(), fresh.begin(), fresh.end());
    return;
  }
  // The header keeps its own text; a header that ended the file gets a
  // line end before the lines that now follow it.
  if (!fresh.empty() && (*lines)[first].end.empty()) (*lines)[first].end = kCrLf;
  lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(first + 1),
               lines->begin() + static_cast<std::ptrdiff_t>(stop));
  lines->insert(lines->begin() + static_cast<std::ptrdiff_t>(first + 1), fresh.begin(),
                fresh.end());
}

std::string Encode(const std::u16string& text, Encoding encoding) {
  std::string bytes;
  if (encoding == Encoding::kUtf16) {
    bytes = "\xFF\xFE";
    for (char16_t c : text) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
  }
  const UINT codePage = encoding == Encoding::kUtf8 ? CP_UTF8 : CP_ACP;
  if (encoding == Encoding::kUtf8) bytes = "\xEF\xBB\xBF";
  if (text.empty()) return bytes;
  if (encoding == Encoding::kUtf8 && IsAscii(text)) {
    bytes.append(text.begin(), text.end());
    return bytes;
  }
  const int length = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return bytes;
  const size_t head = bytes.size();
  bytes.resize(head + static_cast<size_t>(n));
  WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data() + head, n, nullptr, nullptr);
  return bytes;
}

// A name beside path for the new file: 128 random bits, so that no one
// can put anything at it beforehand.
bool TemporaryName(const std::string& path, std::string* name) {
  unsigned char random[16];
  size_t filled = 0;
  while (filled < sizeof random) {
    const ssize_t n = getrandom(random + filled, sizeof random - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    filled += static_cast<size_t>(n);
  }
  static const char kDigits[] = "0123456789abcdef";
  *name = path + ".profile-";
  for (unsigned char c : random) {
    name->push_back(kDigits[c >> 4]);
    name->push_back(kDigits[c & 15]);
  }
  *name += ".tmp";
  return true;
}

// Writes the file whole into a new file beside it and renames that into
// place, so that a failed write leaves the old file as it was. The new
// file is made exclusively (never through a link or over a file someone
// put there) with the old file's permission bits, owner-only for a file
// that did not exist. False with the error set.
bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode) {
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
    if (!TemporaryName(path, &temporary)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetLastError(plat::ErrorFromErrno(errno));
    return false;
  }
  bool written = fchmod(fd, mode & 0777) == 0;
  size_t done = 0;
  while (written && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetLastError(n < 0 ? plat::ErrorFromErrno(errno) : ERROR_WRITE_FAULT);
      written = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    SetLastError(plat::ErrorFromErrno(errno));
    written = false;
  }
  if (!written) ::unlink(temporary.c_str());
  return written;
}

// The sections of a file's text; the text is kept for the views into it,
// and wiped when it goes.
struct ProfileText {
  std::u16string text;
  std::vector<Section> sections;
  ~ProfileText() { Wipe(text.data(), text.size() * sizeof(char16_t)); }
};

// The file's text and sections; a file that is missing or refused, or
// whose bytes do not convert, has none.
void LoadProfile(LPCWSTR fileName, ProfileText* profile) {
  if (!fileName || !*fileName) return;
  WipedBytes read;
  if (ReadFileBytes(ProfilePath(plat::View(fileName)), &read.bytes, nullptr) != Read::kRead) return;
  if (!DecodeText(read.bytes, &profile->text)) {
    profile->text.clear();
    return;
  }
  profile->sections = Parse(profile->text);
}

// A lookup of GetPrivateProfileStringW in sections already parsed.
DWORD Lookup(const std::vector<Section>& sections, LPCWSTR section, LPCWSTR key,
             LPCWSTR defaultValue, LPWSTR returned, DWORD size) {
  if (!section) {
    std::vector<std::u16string> names;
    for (const Section& s : sections) names.emplace_back(s.name);
    return CopyList(names, returned, size);
  }
  const Section* found = nullptr;
  for (const Section& s : sections)
    if (plat::EqualsNoCase(s.name, plat::View(section))) {
      found = &s;
      break;
    }
  if (!key) {
    std::vector<std::u16string> names;
    if (found)
      for (const Entry& e : found->entries) names.emplace_back(e.key);
    return CopyList(names, returned, size);
  }
  if (found)
    for (const Entry& e : found->entries)
      if (plat::EqualsNoCase(e.key, plat::View(key))) return CopyValue(e.value, returned, size);
  std::u16string_view fallback = plat::View(defaultValue);
  while (!fallback.empty() && fallback.back() == u' ') fallback.remove_suffix(1);
  SetLastError(ERROR_FILE_NOT_FOUND);
  return CopyValue(fallback, returned, size);
}

}  // namespace

struct Plat_ProfileText {
  ProfileText profile;
};

PLATAPI DWORD WINAPI GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue,
                                              LPWSTR returned, DWORD size, LPCWSTR fileName) {
  try {
    ProfileText profile;
    LoadProfile(fileName, &profile);
    return Lookup(profile.sections, section, key, defaultValue, returned, size);
  } catch (const std::bad_alloc&) {
    // The answer of an empty file, without the names a list would hold.
    const DWORD copied = section && key ? Lookup({}, section, key, defaultValue, returned, size)
                                        : CopyList({}, returned, size);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return copied;
  }
}

PLATAPI Plat_ProfileText* WINAPI Plat_ParseProfileText(const BYTE* bytes, SIZE_T size) {
  if ((!bytes && size) || size > PLAT_PROFILE_MAX_BYTES) {
    SetLastError(bytes || !size ? ERROR_FILE_TOO_LARGE : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    auto parsed = std::make_unique<Plat_ProfileText>();
    WipedBytes copy;
    if (size) copy.bytes.assign(reinterpret_cast<const char*>(bytes), size);
    if (!DecodeText(copy.bytes, &parsed->profile.text)) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    parsed->profile.sections = Parse(parsed->profile.text);
    return parsed.release();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PLATAPI DWORD WINAPI Plat_GetProfileTextString(const Plat_ProfileText* text, LPCWSTR section,
                                               LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned,
                                               DWORD size) {
  try {
    static const std::vector<Section> kNone;
    return Lookup(text ? text->profile.sections : kNone, section, key, defaultValue, returned,
                  size);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return CopyList({}, returned, size);
  }
}

PLATAPI void WINAPI Plat_FreeProfileText(Plat_ProfileText* text) {
  delete text;
}

namespace {

// Reads the file (a new one is UTF-8 with its mark, which holds any text),
// lets edit change its lines (false: nothing changed, nothing written) and
// writes it back whole in its own encoding. Only a missing file starts
// empty: one that cannot be read, is no regular file, is past the bound or
// does not convert is refused as it is.
template <typename Edit>
BOOL EditFile(LPCWSTR fileName, Edit edit) {
  std::u16string_view name = plat::View(fileName);
  const std::string path = ProfilePath(name);
  if (name.find_first_of(u"\\/:") == std::u16string_view::npos)
    plat::MakeDirs(plat::StateRoot() + "/windows");
  try {
    WipedBytes read;
    mode_t mode = 0600;
    const Read state = ReadFileBytes(path, &read.bytes, &mode);
    if (state == Read::kRefused) return FALSE;
    ProfileText current;
    Encoding encoding = Encoding::kUtf8;
    if (state == Read::kRead && !DecodeText(read.bytes, &current.text, &encoding)) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    std::vector<RawLine> lines = SplitLines(current.text);
    MadeLines made;
    if (!edit(&lines, &made)) return TRUE;
    size_t length = 0;
    for (const RawLine& line : lines) length += line.text.size() + line.end.size();
    ProfileText joined;
    joined.text.reserve(length);
    for (const RawLine& line : lines) joined.text.append(line.text).append(line.end);
    WipedBytes encoded;
    encoded.bytes = Encode(joined.text, encoding);
    if (!ReplaceFile(path, encoded.bytes, mode)) {
      if (state == Read::kMissing && GetLastError() == ERROR_FILE_NOT_FOUND)
        SetLastError(ERROR_PATH_NOT_FOUND);
      return FALSE;
    }
    return TRUE;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

}  // namespace

PLATAPI BOOL WINAPI WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value,
                                               LPCWSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A null section only flushes the system's cache: there is none.
  if (!section) return TRUE;
  return EditFile(fileName, [&](std::vector<RawLine>* lines, MadeLines* made) {
    return EditLines(lines, made, plat::View(section), key, value);
  });
}

PLATAPI BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR fileName) {
  if (!fileName || !*fileName || !section || !lines) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return EditFile(fileName, [&](std::vector<RawLine>* all, MadeLines* made) {
    SetSectionLines(all, made, plat::View(section), lines);
    return true;
  });
}

PLATAPI UINT WINAPI GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue,
                                          LPCWSTR fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  WCHAR text[64] = {};
  static const WCHAR kMissing[] = u"\x01";
  GetPrivateProfileStringW(section, key, kMissing, text, 64, fileName);
  if (text[0] == 1 && text[1] == 0) return static_cast<UINT>(defaultValue);
  // Decimal digits after an optional sign; anything else reads as 0.
  const WCHAR* c = text;
  const bool negative = *c == u'-';
  if (*c == u'-' || *c == u'+') ++c;
  uint64_t magnitude = 0;
  for (; *c >= u'0' && *c <= u'9'; ++c) {
    magnitude = magnitude * 10 + static_cast<uint64_t>(*c - u'0');
    if (magnitude > 0xFFFFFFFFu) magnitude = 0xFFFFFFFFu;
  }
  const UINT result = static_cast<UINT>(magnitude);
  return negative ? 0u - result : result;
}
