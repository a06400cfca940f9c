// Initialisation files: GetPrivateProfileStringW reads "[section]" and
// "key=value" lines of a text file.
#include <fstream>
#include <iterator>
#include <string>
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

bool ReadText(const std::string& path, std::u16string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xFF &&
      static_cast<BYTE>(bytes[1]) == 0xFE) {
    text->clear();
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
  }
  const int length = static_cast<int>(bytes.size() - start);
  text->clear();
  if (length == 0) return true;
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

struct Entry {
  std::u16string key;
  std::u16string value;
};
struct Section {
  std::u16string name;
  std::vector<Entry> entries;
};

std::vector<Section> Parse(const std::u16string& text) {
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
      sections.push_back(Section{std::u16string(Trim(line.substr(1, close - 1))), {}});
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
    sections.back().entries.push_back(Entry{std::u16string(key), std::u16string(value)});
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

}  // namespace

PLATAPI DWORD WINAPI GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue,
                                              LPWSTR returned, DWORD size, LPCWSTR fileName) {
  std::u16string text;
  std::vector<Section> sections;
  if (fileName && *fileName && ReadText(ProfilePath(plat::View(fileName)), &text))
    sections = Parse(text);
  if (!section) {
    std::vector<std::u16string> names;
    for (const Section& s : sections) names.push_back(s.name);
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
      for (const Entry& e : found->entries) names.push_back(e.key);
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
