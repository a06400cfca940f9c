/*
 * Turns a text file into UTF-16 lines and finds values in them by a linear scan. Load reads the
 * bytes into a buffer that wipes itself and hands them to LoadBytes, which converts them in one
 * piece and splits them at CR LF. GetValue then walks the lines with the static line tests,
 * working on views into them until it copies the result out. Both loaders start with Clear, so a
 * failed load leaves nothing of an earlier file behind.
 */
#include "uiproc/easyset/ini_reader.h"

#include <memory>
#include <new>

#include "common/crypt/cipher.h"
#include "platform/win_base.h"

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

// Only spaces and tabs go; a lone CR or LF that did not end a line stays part of the text.
std::u16string_view TrimLeft(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::u16string_view TrimRight(std::u16string_view s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

char16_t Fold(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Names compare without regard to case (the ASCII letters fold; section
// and key names of the files the driver reads are ASCII).
bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// A string view must not be built from a null pointer, so null becomes an empty view.
std::u16string_view View(LPCWSTR s) {
  return s ? std::u16string_view(s) : std::u16string_view();
}

struct HandleCloser {
  void operator()(HANDLE h) const {
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, which unique_ptr takes for an owned
    // handle because it is not null.
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

// Wipes a byte buffer before it is freed.
struct WipedBytes {
  std::unique_ptr<BYTE[]> data;
  size_t size = 0;
  ~WipedBytes() {
    if (data) Crypt_Wipe(data.get(), size);
  }
};

}  // namespace

void SetFile_IniReader::Clear() {
  for (std::u16string& line : lines_)
    if (!line.empty()) Crypt_Wipe(line.data(), line.size() * sizeof(char16_t));
  lines_.clear();
}

BOOL SetFile_IniReader::Load(LPCWSTR path, UINT codePage) {
  Clear();
  if (!path || !path[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::unique_ptr<void, HandleCloser> file(CreateFileW(
      path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || file.get() == INVALID_HANDLE_VALUE) return FALSE;
  DWORD high = 0;
  const DWORD low = GetFileSize(file.get(), &high);
  // INVALID_FILE_SIZE can also be the low half of a real size, so only the last error tells a
  // failure apart.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return FALSE;
  // A nonzero high half means at least 4 GiB, which the low half alone could show as a small file.
  if (high != 0 || low > SETFILE_INI_MAX_BYTES) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return FALSE;
  }
  WipedBytes bytes;
  bytes.data.reset(new (std::nothrow) BYTE[low ? low : 1]);
  if (!bytes.data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // Set before the first read, so that a return after a failed read wipes the buffer too.
  bytes.size = low;
  DWORD have = 0;
  while (have < low) {
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data.get() + have, low - have, &got, nullptr)) return FALSE;
    // A successful read of no bytes means the file ends before the size measured above; without
    // this test the loop would not end.
    if (got == 0) {
      SetLastError(ERROR_HANDLE_EOF);
      return FALSE;
    }
    have += got;
  }
  return LoadBytes(bytes.data.get(), bytes.size, codePage);
}

BOOL SetFile_IniReader::LoadBytes(const BYTE* bytes, size_t size, UINT codePage) {
  Clear();
  if (size == 0) return TRUE;
  if (!bytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (size > SETFILE_INI_MAX_BYTES) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return FALSE;
  }
  const auto* text = reinterpret_cast<LPCSTR>(bytes);
  const int count = static_cast<int>(size);
  // The first call only measures. As the length is passed explicitly, no terminator is needed in
  // the input or counted in the result.
  const int chars = MultiByteToWideChar(codePage, 0, text, count, nullptr, 0);
  if (chars <= 0) return FALSE;
  std::unique_ptr<WCHAR[]> wide(new (std::nothrow) WCHAR[static_cast<size_t>(chars)]);
  if (!wide) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // The buffer frees itself but does not wipe itself, so each exit from here on calls this first.
  const auto wipe = [&] { Crypt_Wipe(wide.get(), static_cast<size_t>(chars) * sizeof(WCHAR)); };
  if (MultiByteToWideChar(codePage, 0, text, count, wide.get(), chars) != chars) {
    wipe();
    return FALSE;
  }
  try {
    const std::u16string_view all(wide.get(), static_cast<size_t>(chars));
    size_t start = 0;
    // For "a", CR, LF, "b" the pair is found at i = 1: the line "a" is stored, start becomes 3 and
    // the extra step passes the LF. The "b" is added after the loop.
    for (size_t i = 0; i + 1 < all.size(); ++i) {
      if (all[i] != u'\r' || all[i + 1] != u'\n') continue;
      if (lines_.size() >= SETFILE_INI_MAX_LINES) {
        wipe();
        Clear();
        SetLastError(ERROR_FILE_TOO_LARGE);
        return FALSE;
      }
      lines_.emplace_back(all.substr(start, i - start));
      start = i + 2;
      ++i;
    }
    // Text that ends in CR LF leaves start at the end, so no empty last line is added.
    if (start < all.size()) {
      if (lines_.size() >= SETFILE_INI_MAX_LINES) {
        wipe();
        Clear();
        SetLastError(ERROR_FILE_TOO_LARGE);
        return FALSE;
      }
      lines_.emplace_back(all.substr(start));
    }
  } catch (const std::bad_alloc&) {
    wipe();
    Clear();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  wipe();
  return TRUE;
}

DWORD SetFile_IniReader::GetValue(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue,
                                  LPWSTR destination, DWORD capacity) const {
  if (!section || !key || !destination || capacity == 0) return 0;
  size_t i = 0;
  while (i < lines_.size() && !IsSectionHeader(lines_[i], section)) ++i;
  if (i == lines_.size()) return 0;
  std::u16string_view found = View(defaultValue);
  const std::u16string_view wanted = View(key);
  for (++i; i < lines_.size(); ++i) {
    const std::u16string& line = lines_[i];
    // A header ends the search even when it repeats the same section name, so a second block of
    // that section is not searched.
    if (IsSectionHeader(line, nullptr) || IsComment(line)) break;
    std::u16string_view name, value;
    if (!ParseKeyLine(line, &name, &value)) break;
    if (SameName(name, wanted)) {
      found = value;
      break;
    }
  }
  // Capacity is at least 1 here, so the subtraction cannot wrap; a capacity of 1 stores just the
  // terminator and answers 0.
  const size_t n = found.size() < capacity - 1 ? found.size() : capacity - 1;
  for (size_t c = 0; c < n; ++c) destination[c] = found[c];
  destination[n] = 0;
  return static_cast<DWORD>(n);
}

bool SetFile_IniReader::IsSectionHeader(std::u16string_view line, LPCWSTR name) {
  line = TrimLeft(line);
  if (line.empty() || line[0] != u'[') return false;
  const size_t close = line.find(u']');
  if (close == std::u16string_view::npos) return false;
  const std::u16string_view found = line.substr(1, close - 1);
  if (!name) return !found.empty();
  return SameName(found, View(name));
}

bool SetFile_IniReader::IsComment(std::u16string_view line) {
  line = TrimLeft(line);
  return !line.empty() && line[0] == u';';
}

bool SetFile_IniReader::ParseKeyLine(std::u16string_view line, std::u16string_view* key,
                                     std::u16string_view* value) {
  line = TrimLeft(line);
  const size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return false;
  std::u16string_view v = TrimRight(TrimLeft(line.substr(equals + 1)));
  // Without the length test a lone quote, being first and last at once, would be stripped to
  // nothing. One pair is removed at most.
  if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"') v = v.substr(1, v.size() - 2);
  if (key) *key = TrimRight(line.substr(0, equals));
  if (value) *value = v;
  return true;
}
