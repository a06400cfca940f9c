// Helpers of the settings-file tests: texts from literals, files as bytes,
// and the section lines of a parsed text.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "tests/support/state_root.h"
#include "uiproc/easyset/settings_text.h"

namespace easyset_test {

using quarten_test::U8;
using quarten_test::W;

// Lets a unique_ptr release a text with SetFile_Free, which a text needs in place of delete. The
// pointer skips the deleter when it holds null, so a parse without a result needs no special care.
struct TextDeleter {
  void operator()(SetFile_Text* text) const { SetFile_Free(text); }
};
using TextPtr = std::unique_ptr<SetFile_Text, TextDeleter>;

// Passes the length, so zeros inside the text do not cut it short.
inline TextPtr Parse(const std::u16string& text) {
  return TextPtr(SetFile_ParseText(text.data(), text.size()));
}
inline TextPtr NewText() {
  return TextPtr(SetFile_Create());
}

// The whole text as SetFile_Serialize gives it.
inline std::u16string Serialized(const SetFile_Text* text) {
  DWORD bytes = 0;
  void* block = SetFile_Serialize(text, &bytes);
  // A marker instead of an empty string keeps a failed call apart from an empty text.
  if (!block) return u"<null>";
  // The size comes in bytes: 10 bytes make 5 characters.
  std::u16string out(static_cast<const char16_t*>(block), bytes / sizeof(char16_t));
  // The block belongs to the caller and is freed after the copy.
  LocalFree(block);
  return out;
}

inline std::string ReadBytes(const std::string& path) {
  // Binary mode keeps CR LF as it stands; a file that cannot be opened reads as empty.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The keys of a section's key lines, in order.
inline std::vector<std::string> KeysOf(const SetFile_Text* text, const char16_t* section) {
  std::vector<std::string> keys;
  for (const SetFile_Section* s = text->firstSection; s; s = s->next) {
    if (s->name != section) continue;
    for (const SetFile_Line* line = s->firstLine; line; line = line->next)
      if (line->kind == SETFILE_LINE_KEY) keys.push_back(U8(line->key));
    // Only the first section of that name counts; without one the list is empty.
    break;
  }
  return keys;
}

inline std::string Raw(const SetFile_Text* text, const char16_t* section, const char16_t* key) {
  WCHAR value[SETFILE_STRING_BUFFER_CHARS];
  // The default "<missing>" and the marker "<error>" keep an absent key and a failed call apart in
  // a comparison.
  if (!SetFile_GetRawValue(text, section, key, u"<missing>", value, SETFILE_STRING_BUFFER_CHARS))
    return "<error>";
  return U8(value);
}

}  // namespace easyset_test
