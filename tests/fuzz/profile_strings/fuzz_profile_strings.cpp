// Fuzz target: the profile-string reader on any bytes, as the deployment
// imports hand it a file they read once (Plat_ParseProfileText) and as
// GetPrivateProfileStringW reads a file, in each of its encodings (the
// input's first bytes choose UTF-16 or UTF-8 with their marks, or the ANSI
// code page). Both readers give the same answers; every answer stays
// inside its destination, terminated, and answers what it put there; an
// edit of the file reads back the value it set and keeps the other keys'
// values.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_profile.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

const char16_t* const kSections[] = {u"FixSetting", u"personalinfo", u"S", u"", nullptr};
const char16_t* const kKeys[] = {u"SelectColor", u"ZLUserName", u"K", u"", nullptr};
constexpr WCHAR kGuard = 0x7F7F;

struct TextDeleter {
  void operator()(Plat_ProfileText* t) const { Plat_FreeProfileText(t); }
};

// One answer into a guarded buffer of capacity characters.
std::u16string Answer(const Plat_ProfileText* text, const std::u16string* file,
                      const char16_t* section, const char16_t* key, DWORD capacity) {
  WCHAR out[66];
  for (WCHAR& c : out) c = kGuard;
  const DWORD n =
      file ? GetPrivateProfileStringW(section, key, u"dflt", out, capacity, file->c_str())
           : Plat_GetProfileTextString(text, section, key, u"dflt", out, capacity);
  if (capacity && n >= capacity) __builtin_trap();
  if (out[capacity] != kGuard) __builtin_trap();
  if (capacity && out[n] != 0) __builtin_trap();
  return std::u16string(out, capacity ? n : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = quarten_fuzz::StateRoot() + "/temp/fuzz.ini";
  static const std::u16string file = quarten_fuzz::Wide(path);
  std::unique_ptr<Plat_ProfileText, TextDeleter> text(Plat_ParseProfileText(data, size));
  if (!quarten_fuzz::WriteFile(path, data, size)) __builtin_trap();
  for (const char16_t* section : kSections)
    for (const char16_t* key : kKeys)
      for (DWORD capacity : {0u, 1u, 2u, 7u, 65u}) {
        const std::u16string fromFile = Answer(nullptr, &file, section, key, capacity);
        // Bytes that do not convert read as an empty file, from memory too.
        if (text && Answer(text.get(), nullptr, section, key, capacity) != fromFile)
          __builtin_trap();
      }
  // An edit sets its value and keeps another key's (an ASCII one: the
  // rewrite of an ANSI file keeps only what its code page can hold).
  const std::u16string before = Answer(nullptr, &file, u"FixSetting", u"K", 65);
  bool ascii = true;
  for (char16_t c : before) ascii = ascii && c < 0x80;
  if (WritePrivateProfileStringW(u"S", u"Set", u"v=1", file.c_str())) {
    if (Answer(nullptr, &file, u"S", u"Set", 65) != u"v=1") __builtin_trap();
    if (ascii && Answer(nullptr, &file, u"FixSetting", u"K", 65) != before) __builtin_trap();
  }
  WritePrivateProfileSectionW(u"FixSetting", u"A=1\0B=2\0", file.c_str());
  WritePrivateProfileStringW(u"S", nullptr, nullptr, file.c_str());
  DeleteFileW(file.c_str());
  return 0;
}
