/*
 * Decides whether a form file may be opened at a path, as a chain of tests where the first failure
 * refuses it. Length, extension and folder part come first. Then a path directly in the shared
 * folder and a drive path go through separate branches, and the folder's existence is checked
 * last.
 */
#include "common/overlay_form_path.h"

#include <string>

#include "platform/win_base.h"

namespace {

// Folds ASCII a to z only, so names that differ in the case of an accented letter compare as
// different.
char16_t Upper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view head) {
  return text.size() >= head.size() && EqualsNoCase(text.substr(0, head.size()), head);
}

std::u16string WithSlash(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  return folder;
}

bool IsDrivePath(std::u16string_view p) {
  return p.size() > 3 && ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z')) &&
         p[1] == u':' && p[2] == u'\\';
}

// No empty, "." or ".." component after the root, no colon but the drive's.
bool CleanComponents(std::u16string_view p, size_t root) {
  size_t start = root;
  // The end position itself is still visited, so a trailing backslash yields an empty last
  // component and the path is refused.
  while (start <= p.size()) {
    size_t end = p.find(u'\\', start);
    if (end == std::u16string_view::npos) end = p.size();
    std::u16string_view part = p.substr(start, end - start);
    if (part.empty() || part == u"." || part == u"..") return false;
    if (part.find(u':') != std::u16string_view::npos ||
        part.find(u'/') != std::u16string_view::npos)
      return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

bool Form_IsAllowedFormPath(LPCWSTR path, size_t chars, LPCWSTR sharedFolder) {
  if (!path) return false;
  size_t n = 0;
  while (n < chars && path[n]) ++n;
  // Reaching chars without a NUL counts as unterminated and is refused, not cut short.
  if (n == 0 || n == chars) return false;
  const std::u16string p(path, n);
  if (p.size() < 5 || !EqualsNoCase(std::u16string_view(p).substr(p.size() - 4), u".ZFO"))
    return false;
  const size_t slash = p.rfind(u'\\');
  if (slash == std::u16string::npos) return false;
  const std::u16string folder = p.substr(0, slash + 1);

  const std::u16string shared = sharedFolder && *sharedFolder ? WithSlash(sharedFolder) : u"";
  // The whole folder must match. A file in a subfolder of the shared folder therefore has to pass
  // the drive-path tests below.
  const bool inShared = !shared.empty() && EqualsNoCase(folder, shared);
  if (!inShared) {
    if (!IsDrivePath(p) || !CleanComponents(p, 3)) return false;
    WCHAR windows[261] = {};
    const UINT length = GetWindowsDirectoryW(windows, 261);
    if (length > 0 && length < 261 && StartsWithNoCase(folder, WithSlash(windows))) return false;
  } else if (!CleanComponents(std::u16string_view(p).substr(slash + 1), 0)) {
    return false;
  }
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  // The failure value has all bits set, the directory bit included, so it must be ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
