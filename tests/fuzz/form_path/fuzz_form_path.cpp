// The check of overlay form paths (read from per-user registry values and
// from escape inputs) on any text: the first byte splits the input into the
// shared folder and the path, both UTF-16 characters. A path is taken only
// when it ends in ".ZFO" and names no "." or ".." folder.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/overlay_form_path.h"
#include "platform/win_base.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

std::u16string Text(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  std::memcpy(text.data(), data, size / 2 * 2);
  return text;
}

bool EndsWithZfo(const std::u16string& path) {
  if (path.size() < 4) return false;
  std::u16string tail = path.substr(path.size() - 4);
  for (char16_t& c : tail)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return tail == u".ZFO";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quarten_fuzz::StateRoot();
  if (size == 0) return 0;
  const size_t split = std::min<size_t>(data[0], size - 1) & ~size_t{1};
  const std::u16string shared = Text(data + 1, split);
  std::u16string path = Text(data + 1 + split, size - 1 - split);
  // The path as the registry and the escape hand it over: cut at its room.
  for (size_t chars : {size_t{1}, size_t{8}, size_t{260}}) {
    std::vector<char16_t> room(chars, u'\0');
    std::memcpy(room.data(), path.data(), std::min(chars, path.size()) * sizeof(char16_t));
    if (!Form_IsAllowedFormPath(room.data(), chars, shared.c_str())) continue;
    std::u16string taken(room.data());
    if (!EndsWithZfo(taken) || taken.find(u"\\..\\") != std::u16string::npos ||
        taken.find(u"\\.\\") != std::u16string::npos)
      __builtin_trap();
  }
  return 0;
}
