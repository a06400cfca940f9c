// The INI reader on any bytes, in the code pages the driver reads with:
// loading either succeeds or leaves no lines; every line test runs on every
// line; every lookup stays inside its destination, terminated, and answers
// the length of what it put there.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/win_base.h"
#include "uiproc/easyset/ini_reader.h"

namespace {

const char16_t* const kSections[] = {u"PersonalInfo", u"FixSetting", u"", u"personalinfo"};
const char16_t* const kKeys[] = {u"ZLUserName", u"ZLUserKey", u"ServerSetting", u"", u"x"};
constexpr UINT kCodePages[] = {1252, CP_UTF8, 932};
constexpr WCHAR kGuard = 0x7F7F;

void Check(const SetFile_IniReader& reader) {
  for (size_t i = 0; i < reader.LineCount(); ++i) {
    const std::u16string& line = reader.Line(i);
    SetFile_IniReader::IsSectionHeader(line, nullptr);
    SetFile_IniReader::IsSectionHeader(line, u"PersonalInfo");
    SetFile_IniReader::IsComment(line);
    std::u16string_view key, value;
    if (SetFile_IniReader::ParseKeyLine(line, &key, &value)) {
      if (key.data() < line.data() || key.data() + key.size() > line.data() + line.size())
        __builtin_trap();
      if (value.data() < line.data() || value.data() + value.size() > line.data() + line.size())
        __builtin_trap();
    }
  }
  for (const char16_t* section : kSections)
    for (const char16_t* key : kKeys)
      for (DWORD capacity : {1u, 2u, 9u, 81u}) {
        WCHAR out[82];
        for (WCHAR& c : out) c = kGuard;
        const DWORD n = reader.GetValue(section, key, u"default", out, capacity);
        if (n >= capacity) __builtin_trap();
        if (out[capacity] != kGuard) __builtin_trap();
        if (out[0] != kGuard && out[n] != 0) __builtin_trap();
      }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (UINT codePage : kCodePages) {
    SetFile_IniReader reader;
    if (!reader.LoadBytes(data, size, codePage)) {
      if (reader.LineCount() != 0) __builtin_trap();
      continue;
    }
    Check(reader);
  }
  return 0;
}
