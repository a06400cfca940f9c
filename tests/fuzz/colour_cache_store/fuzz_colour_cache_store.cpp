// Fuzz target: the registry copy of the printer's colour resources, a
// count and a list value per list and a set of default values, all in the
// user's hive, which the user (or anything running as the user) can write.
// A list is taken whole or not at all: after a read the list either holds
// the stored rows with a last index it has room for and every name ended
// within its field, or it is empty (last index 0, rows zeroed) and, when
// the pair was damaged, gone from the registry. The defaults' names are
// ended within their fields whatever was stored.
//
// The input (quarten_fuzz::Input): a byte of flags, the list kind (a byte,
// taken modulo the kinds), the count (a 32-bit value), a 16-bit signed
// change of the list's size, then the rest. With kWellFormed the list is
// the rest laid over zeroed rows of the list's size; otherwise the rest as
// it stands. The defaults are written from the same rest, cut into names
// and numbers. What an input writes is rolled back before the entry
// returns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/user_registry.h"
#include "platform/win_registry.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/stores/colour/colour_cache_store.h"

namespace {

enum Flag : uint8_t {
  kWellFormed = 0x01,   // the rest becomes rows of the list's size
  kWriteCount = 0x02,   // the count value is written
  kWriteList = 0x04,    // the list value is written
  kCountBinary = 0x08,  // the count is written as REG_BINARY
  kListString = 0x10,   // the list is written as REG_SZ
  kDefaults = 0x20,     // the default values are written and read
};

const char16_t* const kCountValues[] = {u"ColorConfigNum", u"RGBSrcProfileNum", u"CMProfileNum",
                                        u"CMYKProfileNum", u"ToneCurvesNum"};
const char16_t* const kListValues[] = {u"ColorConfigList", u"RGBSrcProfileList", u"CMProfileList",
                                       u"CMYKProfileList", u"ToneCurvesList"};
const char16_t* const kNames[] = {u"ColorConfigDefaultFileName",   u"CPRGBDefaultProfileName",
                                  u"CPDefaultDestProfileFileName", u"CPDefaultDevLinkNameImage",
                                  u"CPDefaultDevLinkNameGraphics", u"CPDefaultDevLinkNameText",
                                  u"ToneCurvesDefaultFileName"};
const char16_t* const kNumbers[] = {u"CPRGBDefaultProfileColorConv", u"CPRGBDefaultProfileImage",
                                    u"CPRGBDefaultProfileGraphics",  u"CPRGBDefaultProfileText",
                                    u"CPDefaultDestProfileMethod",   u"CCDefaultReplaceColorMode"};

HKEY Key() {
  static HKEY key = [] {
    quarten_fuzz::StateRoot();
    HKEY k = nullptr;
    if (Cfg_OpenUserRegKey(TRUE, u"Software\\Fuzz\\Printer Resident", &k) != ERROR_SUCCESS)
      std::abort();
    return k;
  }();
  return key;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

bool Has(HKEY key, LPCWSTR name) {
  DWORD size = 0;
  return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

bool Ended(const WCHAR* text, size_t chars) {
  for (size_t i = 0; i < chars; ++i)
    if (!text[i]) return true;
  return false;
}

void WriteDefaults(HKEY key, const std::vector<uint8_t>& rest) {
  size_t at = 0;
  for (const char16_t* name : kNames) {
    const size_t take = rest.empty() ? 0 : rest[at % rest.size()] % 160;
    std::vector<uint8_t> bytes(take);
    for (size_t i = 0; i < take && !rest.empty(); ++i) bytes[i] = rest[(at + 1 + i) % rest.size()];
    at += take + 1;
    RegSetValueExW(key, name, 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  for (const char16_t* name : kNumbers) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && !rest.empty(); ++i)
      value |= static_cast<uint32_t>(rest[(at + i) % rest.size()]) << (8 * i);
    at += 4;
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HKEY key = Key();
  quarten_fuzz::StateScope scope;
  quarten_fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  const auto kind = static_cast<ColorCache_ListKind>(in.Byte() % COLOR_CACHE_LIST_KINDS);
  const uint32_t count = in.Dword();
  const int16_t sizeChange = static_cast<int16_t>(in.Word());
  const std::vector<uint8_t> rest = in.Rest();
  std::vector<uint8_t> list = rest;
  if (flags & kWellFormed) list.resize(COLOR_CACHE_LIST_BYTES);
  const long resized = static_cast<long>(list.size()) + sizeChange;
  list.resize(resized < 0 ? 0 : static_cast<size_t>(resized));

  if (flags & kWriteCount)
    RegSetValueExW(key, kCountValues[kind], 0, (flags & kCountBinary) ? REG_BINARY : REG_DWORD,
                   reinterpret_cast<const BYTE*>(&count), sizeof count);
  if (flags & kWriteList)
    RegSetValueExW(key, kListValues[kind], 0, (flags & kListString) ? REG_SZ : REG_BINARY,
                   list.data(), static_cast<DWORD>(list.size()));

  static ColorCacheList read;
  std::memset(&read, 0xA5, sizeof read);
  const int ok = ColorCache_ReadListFromKey(key, kind, &read);
  Check(read.LastIndex >= 0 && read.LastIndex <= COLOR_CACHE_MOST_LAST_INDEX);
  if (ok) {
    Check(list.size() == COLOR_CACHE_LIST_BYTES);
    Check(read.LastIndex == static_cast<int16_t>(count & 0xFFFF));
    for (const ColorCacheRow& row : read.Rows) Check(Ended(row.Name, COLOR_CACHE_NAME_CHARS));
  } else {
    Check(read.LastIndex == 0);
    // A pair that was there and is not taken is either incomplete (left as
    // it is) or damaged (gone).
    const bool both = Has(key, kCountValues[kind]) && Has(key, kListValues[kind]);
    Check(!both);
  }

  if (flags & kDefaults) {
    WriteDefaults(key, rest);
    static ColorCache cache;
    std::memset(&cache, 0xA5, sizeof cache);
    ColorCache_ReadDefaultsFromKey(key, &cache);
    for (const WCHAR* name : {cache.ColorConfigDefaultFileName, cache.CPRGBDefaultProfileName,
                              cache.CPDefaultDestProfileFileName, cache.CPDefaultDevLinkNameImage,
                              cache.CPDefaultDevLinkNameGraphics, cache.CPDefaultDevLinkNameText,
                              cache.ToneCurvesDefaultFileName})
      Check(name[0] == static_cast<WCHAR>(0xA5A5) || Ended(name, COLOR_CACHE_NAME_CHARS));
  }
  return 0;
}
