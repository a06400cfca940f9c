// The printer-resident colour cache: conversion of the device's answer,
// the registry copy, the lists the popups show and the check of the
// settings' stored choices.
#include "uiproc/stores/colour/colour_cache_store.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "common/crypt/cipher.h"
#include "common/device_config.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/printer_names.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/devcomm/wait_dialog.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/string_pool.h"

// The rows go to the registry as one raw block, so the list may hold nothing but LastIndex and
// Rows, with no padding between. A field added to ColorCacheList stops the build here instead of
// shifting the stored bytes.
static_assert(COLOR_CACHE_LIST_BYTES == sizeof(ColorCacheList) - sizeof(int16_t));

namespace {

constexpr DWORD kNameChars = 260;
constexpr int kCaptionSlot = 7;
constexpr size_t kCommunityBytes = 65;
// Names of device items are cut to these lengths; built-in texts to 47.
constexpr int kColorConfigNameChars = 30;
constexpr int kDeviceNameChars = 31;
constexpr int kBuiltinNameChars = COLOR_CACHE_NAME_CHARS - 1;

// DDProc_ColorConfigStatus is cast to this type, so the compiler cannot check the signature
// against the library. A nonzero result means success.
typedef int (*ColorStatusFn)(LPCSTR address, Bdc_ColorConfigRecord* answer, LPCSTR community);

// Ties a list kind to its registry key, its two values and its member in ColorCache, so that one
// read and one write routine serve all the kinds.
struct ListStore {
  LPCWSTR SubKey;
  LPCWSTR CountValue;
  LPCWSTR ListValue;
  ColorCacheList ColorCache::*List;
};
// Indexed by ColorCache_ListKind, so the order must follow that enumeration. The device links are
// stored once, as DevLinksImage; the graphics and text lists and DetailToneCurves have no store,
// because ColorCache_BuildDisplayLists derives them.
const ListStore kListStores[COLOR_CACHE_LIST_KINDS] = {
    {u"Color Configurations", u"ColorConfigNum", u"ColorConfigList", &ColorCache::ColorConfigs},
    {u"RGB Source Profiles", u"RGBSrcProfileNum", u"RGBSrcProfileList", &ColorCache::RgbSources},
    {u"Destination Profiles", u"CMProfileNum", u"CMProfileList", &ColorCache::Destinations},
    {u"RGB DeviceLink Profiles", u"CMYKProfileNum", u"CMYKProfileList", &ColorCache::DevLinksImage},
    {u"ToneCurves", u"ToneCurvesNum", u"ToneCurvesList", &ColorCache::ToneCurves},
};

// The defaults, in the order they are written and read: a name (REG_SZ)
// or a 16-bit value (REG_DWORD, sign-extended).
struct DefaultValue {
  // Exactly one of Text and Number is set in each entry. The readers and writers test Text first
  // and use Number when it is null.
  LPCWSTR Name;
  WCHAR (ColorCache::*Text)[COLOR_CACHE_NAME_CHARS];
  int16_t ColorCache::*Number;
};
const DefaultValue kDefaults[] = {
    {u"ColorConfigDefaultFileName", &ColorCache::ColorConfigDefaultFileName, nullptr},
    {u"CPRGBDefaultProfileColorConv", nullptr, &ColorCache::CPRGBDefaultProfileColorConv},
    {u"CPRGBDefaultProfileName", &ColorCache::CPRGBDefaultProfileName, nullptr},
    {u"CPRGBDefaultProfileImage", nullptr, &ColorCache::CPRGBDefaultProfileImage},
    {u"CPRGBDefaultProfileGraphics", nullptr, &ColorCache::CPRGBDefaultProfileGraphics},
    {u"CPRGBDefaultProfileText", nullptr, &ColorCache::CPRGBDefaultProfileText},
    {u"CPDefaultDestProfileMethod", nullptr, &ColorCache::CPDefaultDestProfileMethod},
    {u"CPDefaultDestProfileFileName", &ColorCache::CPDefaultDestProfileFileName, nullptr},
    {u"CPDefaultDevLinkNameImage", &ColorCache::CPDefaultDevLinkNameImage, nullptr},
    {u"CPDefaultDevLinkNameGraphics", &ColorCache::CPDefaultDevLinkNameGraphics, nullptr},
    {u"CPDefaultDevLinkNameText", &ColorCache::CPDefaultDevLinkNameText, nullptr},
    {u"ToneCurvesDefaultFileName", &ColorCache::ToneCurvesDefaultFileName, nullptr},
    {u"CCDefaultReplaceColorMode", nullptr, &ColorCache::CCDefaultReplaceColorMode},
};

// The order is the index order of ColorCache::EngineScreens. ShareEngineScreens takes the first
// half as image screens and the second half as text and graphics screens, so moving a name changes
// which screen a stored value describes.
const LPCWSTR kEngineScreenNames[COLOR_CACHE_ENGINE_SCREENS] = {
    u"ESAvlImgDot2",      u"ESAvlImgLine1",      u"ESAvlImgLine2",      u"ESAvlImgStochastic",
    u"ESAvlTxtGraphDot2", u"ESAvlTxtGraphLine1", u"ESAvlTxtGraphLine2", u"ESAvlTxtGraphStochastic",
};
constexpr LPCWSTR kEngineScreenKey = u"Engine Screen";

// ---- text and rows ----

// Copies at most most characters of a text that need not end within its
// field, and ends it.
template <size_t N, size_t M>
void CopyName(WCHAR (&to)[N], const WCHAR (&from)[M], int most) {
  // Clearing the whole target supplies the terminator and leaves no remains of a longer earlier
  // name.
  std::memset(to, 0, sizeof to);
  // The limit is the smallest of the wanted cut, the target less its terminator and the source's
  // own size. A 40-character device name with a cut of 31 keeps its first 31 characters.
  const size_t limit = std::min({static_cast<size_t>(most), N - 1, M});
  for (size_t i = 0; i < limit && from[i]; ++i) to[i] = from[i];
}

// Compares case-sensitively and reads no further than the field size, so two fields filled without
// a terminator can still be compared.
bool SameName(const WCHAR* a, const WCHAR* b) {
  for (size_t i = 0; i < COLOR_CACHE_NAME_CHARS; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

// Clamps before narrowing to 16 bits: with room for 20, a count of 70000 gives 20 and -1 gives 0.
// Narrowing first would turn 70000 into 4464. The room itself must fit in an int16_t.
int16_t Bounded(int32_t count, int room) {
  return static_cast<int16_t>(std::clamp(count, 0, room));
}

// A null text gives an empty name. The caller must keep most below the size of Name, since the
// terminator comes from the clearing, and text must either end or have at least most characters.
void SetRow(ColorCacheRow* row, int16_t number, const WCHAR* text, int most) {
  std::memset(row, 0, sizeof *row);
  row->IconId = COLOR_CACHE_ICON_ID;
  row->Number = number;
  for (int i = 0; i < most && text && text[i]; ++i) row->Name[i] = text[i];
}

// The first option of a built-in list; null when the list is missing.
const Cfg_TextRow* BuiltinOption(LPCSTR section) {
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section);
  // The rows are reached through a cast, so a list whose rows are smaller than Cfg_TextRow is
  // refused rather than read past its end.
  if (!list || !list->Rows || list->RowSize < sizeof(Cfg_TextRow)) return nullptr;
  const auto* row = reinterpret_cast<const Cfg_TextRow*>(list->Rows);
  // An empty keyword marks the end of a list, so an empty first row means that there is no option
  // at all.
  return row->Head.Keyword[0] ? row : nullptr;
}

// Fills row 0, which the device rows leave free. When the model lacks the section, the row is
// still written, with the built-in number and an empty name.
void SetBuiltinRow(ColorCacheList* list, LPCSTR section) {
  const Cfg_TextRow* option = BuiltinOption(section);
  const WCHAR none[1] = {};
  SetRow(&list->Rows[0], COLOR_CACHE_BUILTIN_NUMBER, option ? option->Text : none,
         kBuiltinNameChars);
}

// The model's built-in colour configurations.
int BuiltinColorConfigs(const Cfg_DeviceConfig* config) {
  // Counts up to the row with an empty keyword, and gives 0 without a configuration or table. The
  // cap at COLOR_CACHE_ROWS keeps the room left for device rows in ColorCache_FromAnswer from
  // going negative.
  int count = 0;
  while (config && config->ColAdj_ColConf && config->ColAdj_ColConf[count].Head.Keyword[0] &&
         count < COLOR_CACHE_ROWS)
    ++count;
  return count;
}

// Rows past the last index are not shown; a last index out of the list's
// room is damaged data.
int16_t LastIndexOf(const ColorCacheList& list) {
  // LastIndex is an index and not a count: 0 still means one row, so loops over a list run up to
  // and including it.
  return std::clamp<int16_t>(list.LastIndex, 0, COLOR_CACHE_MOST_LAST_INDEX);
}

// ---- registry ----

class Key {
 public:
  // The key owns its handle and closes it on every return path. Call Open or Create once per
  // object, as a second call would overwrite the handle without closing it.
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  bool Open(const void* context, LPCWSTR subKey, REGSAM access) {
    // Room for several names of full length plus the fixed parts. ColorCache_KeyPath fails when
    // the path does not fit, so a shortened path is never opened.
    WCHAR path[4 * kNameChars + 64] = {};
    return ColorCache_KeyPath(context, subKey, path, std::size(path)) &&
           RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, access, &key_) == ERROR_SUCCESS;
  }
  // Opens the key if it exists and otherwise creates it with any missing parents, so a first save
  // needs no preparation.
  bool Create(const void* context, LPCWSTR subKey) {
    WCHAR path[4 * kNameChars + 64] = {};
    return ColorCache_KeyPath(context, subKey, path, std::size(path)) &&
           RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_READ | KEY_WRITE, nullptr, &key_, nullptr) == ERROR_SUCCESS;
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// A value of another type that fits in four bytes is also copied into value before the type test
// refuses it, so callers may use value only when the result is true.
bool QueryDword(HKEY key, LPCWSTR name, DWORD* value) {
  DWORD type = 0;
  DWORD size = sizeof *value;
  return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) ==
             ERROR_SUCCESS &&
         type == REG_DWORD && size == sizeof *value;
}

bool SetDword(HKEY key, LPCWSTR name, int16_t value) {
  // Widening through int32_t keeps the sign: -1 is stored as 0xFFFFFFFF. The readers keep the low
  // 16 bits, 0xFFFF, which become -1 again.
  const auto stored = static_cast<DWORD>(static_cast<int32_t>(value));
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored),
                        sizeof stored) == ERROR_SUCCESS;
}

// A stored name into its field, ended within it.
bool QueryName(HKEY key, LPCWSTR name, WCHAR (&field)[COLOR_CACHE_NAME_CHARS]) {
  // Reading into a local buffer leaves field as it was when the value is missing, too long or not
  // REG_SZ.
  WCHAR read[COLOR_CACHE_NAME_CHARS] = {};
  DWORD type = 0;
  DWORD size = sizeof read;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(read), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  // A REG_SZ value may be stored without its terminator, so the last character is forced to zero.
  read[COLOR_CACHE_NAME_CHARS - 1] = 0;
  std::memcpy(field, read, sizeof field);
  return true;
}

bool SetName(HKEY key, LPCWSTR name, const WCHAR (&field)[COLOR_CACHE_NAME_CHARS]) {
  // The length stops one short of the field, so a name without a terminator is still stored with
  // one. A 5-character name is written as 12 bytes, terminator included.
  size_t length = 0;
  while (length < COLOR_CACHE_NAME_CHARS - 1 && field[length]) ++length;
  WCHAR text[COLOR_CACHE_NAME_CHARS] = {};
  std::memcpy(text, field, length * sizeof(WCHAR));
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>((length + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
}

}  // namespace

// The cache lives inside the page state: callers borrow the pointer and must not free it. It is
// null when the context has no page state.
ColorCache* ColorCache_Of(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  return state ? &state->PrinterColorCache : nullptr;
}

// Builds a path relative to HKEY_CURRENT_USER that ends in a backslash. Without a subKey it is the
// "Printer Resident" key itself, where the defaults are kept.
BOOL ColorCache_KeyPath(const void* context, LPCWSTR subKey, LPWSTR path, DWORD capacity) {
  if (!path || capacity == 0) return FALSE;
  // From here on, any failure leaves the caller with an empty string.
  path[0] = 0;
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR printerName[kNameChars] = {};
  WCHAR driverName[kNameChars] = {};
  if (!Ui_GetPrinterName(printer, printerName, kNameChars) ||
      !Ui_GetDriverName(printer, driverName, kNameChars))
    return FALSE;
  // The string building may throw; the exception is turned into FALSE here because callers only
  // test the result.
  try {
    std::u16string built;
    if (!Cfg_BuildPrinterKeyPath(Cfg_GetMakerName(), driverName, printerName, &built)) return FALSE;
    built += u"\\Printer Resident\\";
    if (subKey && *subKey) {
      built += subKey;
      built += u'\\';
    }
    // The terminator needs a place too: a capacity of 1104 takes a path of at most 1103
    // characters.
    if (built.size() >= capacity) return FALSE;
    std::memcpy(path, built.c_str(), (built.size() + 1) * sizeof(WCHAR));
    return TRUE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

// Returns 1 only when both values are present and well formed. The key must allow setting values,
// because damaged ones are deleted from it.
int ColorCache_ReadListFromKey(HKEY key, ColorCache_ListKind kind, ColorCacheList* list) {
  if (!key || !list || kind < 0 || kind >= COLOR_CACHE_LIST_KINDS) return 0;
  const ListStore& store = kListStores[kind];
  // Set first, so that an early return leaves a list that counts only row 0.
  list->LastIndex = 0;
  // A count that does not fit the list, or a list value of another size,
  // is damaged: neither is kept.
  const auto damaged = [&] {
    list->LastIndex = 0;
    std::memset(list->Rows, 0, sizeof list->Rows);
    RegDeleteValueW(key, store.CountValue);
    RegDeleteValueW(key, store.ListValue);
    return 0;
  };
  DWORD count = 0;
  DWORD type = 0;
  DWORD size = sizeof count;
  const LONG countRead = RegQueryValueExW(key, store.CountValue, nullptr, &type,
                                          reinterpret_cast<LPBYTE>(&count), &size);
  // A missing value just means that nothing was saved yet, so nothing is cleared or deleted,
  // unlike the damaged cases below.
  if (countRead == ERROR_FILE_NOT_FOUND) return 0;
  if (countRead != ERROR_SUCCESS || type != REG_DWORD || size != sizeof count) return damaged();
  // Despite its name the stored number is the last index. Only the low 16 bits count: 0xFFFF
  // becomes -1 and is refused as damaged.
  const auto last = static_cast<int16_t>(count & 0xFFFF);
  if (last < 0 || last > COLOR_CACHE_MOST_LAST_INDEX) return damaged();
  // The block is read aside so that the rows change only after its type and size have been
  // checked.
  std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[COLOR_CACHE_LIST_BYTES]);
  // Running out of memory says nothing about the stored data, so the registry values are kept.
  if (!bytes) return 0;
  type = 0;
  size = COLOR_CACHE_LIST_BYTES;
  const LONG listRead = RegQueryValueExW(key, store.ListValue, nullptr, &type, bytes.get(), &size);
  if (listRead == ERROR_FILE_NOT_FOUND) return 0;
  // Only the exact size is accepted. A larger value fails the read with ERROR_MORE_DATA and ends
  // here as well.
  if (listRead != ERROR_SUCCESS || type != REG_BINARY || size != COLOR_CACHE_LIST_BYTES)
    return damaged();
  std::memcpy(list->Rows, bytes.get(), COLOR_CACHE_LIST_BYTES);
  // Stored bytes may hold names without an end, so each one is ended before anything reads it as
  // text.
  for (ColorCacheRow& row : list->Rows) row.Name[COLOR_CACHE_NAME_CHARS - 1] = 0;
  list->LastIndex = last;
  return 1;
}

int ColorCache_ReadList(const void* context, ColorCache_ListKind kind) {
  ColorCache* cache = ColorCache_Of(context);
  if (!cache || kind < 0 || kind >= COLOR_CACHE_LIST_KINDS) return 0;
  const ListStore& store = kListStores[kind];
  ColorCacheList& list = cache->*store.List;
  // Repeated from the key reader because a missing key returns before that reader runs.
  list.LastIndex = 0;
  Key key;
  // Plain read access would not do: the reader deletes damaged values through this handle.
  if (!key.Open(context, store.SubKey, KEY_ALL_ACCESS)) return 0;
  return ColorCache_ReadListFromKey(key.get(), kind, &list);
}

int ColorCache_WriteList(const void* context, ColorCache_ListKind kind) {
  const ColorCache* cache = ColorCache_Of(context);
  if (!cache || kind < 0 || kind >= COLOR_CACHE_LIST_KINDS) return 0;
  const ListStore& store = kListStores[kind];
  const ColorCacheList& list = cache->*store.List;
  Key key;
  if (!key.Create(context, store.SubKey)) return 0;
  // Rows past the last index are stored zero.
  const int16_t last = LastIndexOf(list);
  std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[COLOR_CACHE_LIST_BYTES]());
  if (!bytes) return 0;
  // The last index is included, hence the + 1: a last index of 3 copies four rows.
  std::memcpy(bytes.get(), list.Rows, (last + 1) * sizeof(ColorCacheRow));
  return SetDword(key.get(), store.CountValue, last) &&
                 RegSetValueExW(key.get(), store.ListValue, 0, REG_BINARY, bytes.get(),
                                COLOR_CACHE_LIST_BYTES) == ERROR_SUCCESS
             ? 1
             : 0;
}

// Stops at the first missing or mistyped value. Fields read before it are already overwritten, so
// a result of 0 means a partly filled set of defaults.
int ColorCache_ReadDefaultsFromKey(HKEY key, ColorCache* cache) {
  if (!key || !cache) return 0;
  for (const DefaultValue& v : kDefaults) {
    if (v.Text) {
      if (!QueryName(key, v.Name, cache->*v.Text)) return 0;
    } else {
      DWORD value = 0;
      if (!QueryDword(key, v.Name, &value)) return 0;
      cache->*v.Number = static_cast<int16_t>(value & 0xFFFF);
    }
  }
  return 1;
}

int ColorCache_ReadDefaults(const void* context) {
  ColorCache* cache = ColorCache_Of(context);
  Key key;
  // KEY_READ is enough here, since damaged defaults are not deleted.
  if (!cache || !key.Open(context, nullptr, KEY_READ)) return 0;
  return ColorCache_ReadDefaultsFromKey(key.get(), cache);
}

int ColorCache_WriteDefaults(const void* context) {
  const ColorCache* cache = ColorCache_Of(context);
  Key key;
  if (!cache || !key.Create(context, nullptr)) return 0;
  // Stops at the first value that cannot be written; those before it stay stored.
  for (const DefaultValue& v : kDefaults)
    if (v.Text ? !SetName(key.get(), v.Name, cache->*v.Text)
               : !SetDword(key.get(), v.Name, cache->*v.Number))
      return 0;
  return 1;
}

// As with the defaults, a missing value ends the reading and leaves the earlier entries changed.
int ColorCache_ReadEngineScreens(const void* context) {
  ColorCache* cache = ColorCache_Of(context);
  Key key;
  if (!cache || !key.Open(context, kEngineScreenKey, KEY_READ)) return 0;
  for (int i = 0; i < COLOR_CACHE_ENGINE_SCREENS; ++i) {
    DWORD value = 0;
    if (!QueryDword(key.get(), kEngineScreenNames[i], &value)) return 0;
    cache->EngineScreens[i] = static_cast<int16_t>(value & 0xFFFF);
  }
  return 1;
}

int ColorCache_WriteEngineScreens(const void* context) {
  const ColorCache* cache = ColorCache_Of(context);
  Key key;
  if (!cache || !key.Create(context, kEngineScreenKey)) return 0;
  for (int i = 0; i < COLOR_CACHE_ENGINE_SCREENS; ++i)
    if (!SetDword(key.get(), kEngineScreenNames[i], cache->EngineScreens[i])) return 0;
  return 1;
}

namespace {

// The rules read the engine screens of the page state: a complete cache
// tells them.
void ShareEngineScreens(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  // Without a complete cache the page state keeps its own screens and bEngineScreensKnown is not
  // touched.
  if (!state || !state->PrinterColorCache.Loaded) return;
  // The two halves copied below must cover EngineScreens exactly.
  static_assert(COLOR_CACHE_ENGINE_SCREENS == 2 * UI_ENGINE_SCREENS);
  state->bEngineScreensKnown = 1;
  for (int i = 0; i < UI_ENGINE_SCREENS; ++i) {
    state->nImageScreens[i] = state->PrinterColorCache.EngineScreens[i];
    state->nTextGraphScreens[i] = state->PrinterColorCache.EngineScreens[UI_ENGINE_SCREENS + i];
  }
}

}  // namespace

// Every list, the defaults and the engine screens must be readable. On a failure Loaded is left as
// it was, though parts read earlier stay in the cache.
int ColorCache_Load(const void* context) {
  ColorCache* cache = ColorCache_Of(context);
  if (!cache) return 0;
  for (int kind = 0; kind < COLOR_CACHE_LIST_KINDS; ++kind)
    if (!ColorCache_ReadList(context, static_cast<ColorCache_ListKind>(kind))) return 0;
  if (!ColorCache_ReadDefaults(context) || !ColorCache_ReadEngineScreens(context)) return 0;
  // Must come before ShareEngineScreens, which does nothing while Loaded is zero.
  cache->Loaded = 1;
  ShareEngineScreens(context);
  return 1;
}

int ColorCache_Save(const void* context) {
  // The results are joined with &= and not &&, so the remaining parts are still written after one
  // fails. This relies on the writers returning exactly 0 or 1.
  int all = 1;
  for (int kind = 0; kind < COLOR_CACHE_LIST_KINDS; ++kind)
    all &= ColorCache_WriteList(context, static_cast<ColorCache_ListKind>(kind));
  all &= ColorCache_WriteDefaults(context);
  all &= ColorCache_WriteEngineScreens(context);
  return all;
}

// Writes only the rows the device supplies and leaves the built-in rows to
// ColorCache_BuildDisplayLists. Rows past the new last index are not cleared, so the caller zeroes
// the cache first.
void ColorCache_FromAnswer(const Bdc_ColorConfigRecord* answer, ColorCache* cache) {
  if (!answer || !cache) return;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  cache->Loaded = 1;
  for (int i = 0; i < COLOR_CACHE_ENGINE_SCREENS; ++i)
    cache->EngineScreens[i] = static_cast<int16_t>(answer->EngineScreen[i] & 0xFFFF);

  // Colour configurations: the device's follow the model's built-in ones,
  // listed only where the model takes them.
  const int builtin = BuiltinColorConfigs(config);
  // Limited twice: by the entries the answer can hold and by the rows left after the built-in
  // ones.
  const int configs = std::min<int>(Bounded(answer->ColorConfigCount, BDC_COLOR_CONFIG_ROOM),
                                    COLOR_CACHE_ROWS - builtin);
  const bool entries = config && config->EntryColorConf;
  // With 3 built-in and 2 device configurations the device rows are 3 and 4 and the last index is
  // 4; where the model takes no device entries it is 2. With no rows at all the sum is -1 and is
  // raised to 0.
  cache->ColorConfigs.LastIndex =
      static_cast<int16_t>(std::max(0, (entries ? configs : 0) + builtin - 1));
  for (int k = 0; entries && k < configs; ++k)
    SetRow(&cache->ColorConfigs.Rows[builtin + k],
           static_cast<int16_t>(answer->ColorConfigs[k].Value), answer->ColorConfigs[k].Text,
           kColorConfigNameChars);
  // Cut to the same length as the row names, so a long default name still equals the name of its
  // row.
  CopyName(cache->ColorConfigDefaultFileName, answer->ColorConfigDefault, kColorConfigNameChars);

  // Tone curves and profiles: row 0 is the built-in row; device item k is
  // row 1 + k and carries its position.
  const auto deviceRows = [](ColorCacheList* list, int count, int room, auto nameOf) {
    // Since row 0 is taken, the number of device items is also the last index: 4 items fill rows 1
    // to 4 with numbers 0 to 3.
    const int16_t n = std::min<int16_t>(Bounded(count, room), COLOR_CACHE_MOST_LAST_INDEX);
    list->LastIndex = n;
    for (int k = 0; k < n; ++k)
      SetRow(&list->Rows[1 + k], static_cast<int16_t>(k), nameOf(k), kDeviceNameChars);
  };
  // Every device name field is longer than the cut, so a name that fills
  // its field is read no further.
  static_assert(std::size(Bdc_ToneCurveEntry{}.Text) > kDeviceNameChars &&
                sizeof(Bdc_ProfileName) / sizeof(WCHAR) > kDeviceNameChars &&
                std::size(Bdc_ColorConfigEntry{}.Text) > kColorConfigNameChars);
  deviceRows(&cache->ToneCurves, answer->ToneCurveCount, BDC_TONE_CURVE_ROOM,
             [&](int k) { return answer->ToneCurves[k].Text; });
  CopyName(cache->ToneCurvesDefaultFileName, answer->ToneCurveDefault, kDeviceNameChars);
  // RgbDefaultValues runs image, text, graphics, colour conversion, which is not the order of the
  // registry values.
  cache->CPRGBDefaultProfileColorConv = static_cast<int16_t>(answer->RgbDefaultValues[3]);
  deviceRows(&cache->RgbSources, answer->RgbSourceCount, BDC_PROFILE_NAME_ROOM,
             [&](int k) { return answer->RgbSources[k]; });
  CopyName(cache->CPRGBDefaultProfileName, answer->RgbDefaultName, kDeviceNameChars);
  cache->CPRGBDefaultProfileImage = static_cast<int16_t>(answer->RgbDefaultValues[0]);
  cache->CPRGBDefaultProfileText = static_cast<int16_t>(answer->RgbDefaultValues[1]);
  cache->CPRGBDefaultProfileGraphics = static_cast<int16_t>(answer->RgbDefaultValues[2]);
  cache->CPDefaultDestProfileMethod = static_cast<int16_t>(answer->ColorDefaults[0]);
  deviceRows(&cache->Destinations, answer->OutputCount, BDC_PROFILE_NAME_ROOM,
             [&](int k) { return answer->Outputs[k]; });
  CopyName(cache->CPDefaultDestProfileFileName, answer->DestinationDefault, kDeviceNameChars);
  // Device links exist only where the model has them.
  if (config && config->CCD_RGBDevLink)
    deviceRows(&cache->DevLinksImage, answer->DeviceLinkCount, BDC_PROFILE_NAME_ROOM,
               [&](int k) { return answer->DeviceLinks[k]; });
  else
    cache->DevLinksImage.LastIndex = 0;
  // The device link names come as image, text, graphics, so index 1 belongs to the text field and
  // index 2 to graphics.
  CopyName(cache->CPDefaultDevLinkNameImage, answer->DeviceLinkTexts[0], kDeviceNameChars);
  CopyName(cache->CPDefaultDevLinkNameText, answer->DeviceLinkTexts[1], kDeviceNameChars);
  CopyName(cache->CPDefaultDevLinkNameGraphics, answer->DeviceLinkTexts[2], kDeviceNameChars);
  cache->CCDefaultReplaceColorMode = static_cast<int16_t>(answer->ColorDefaults[1]);
}

// Run this after the cache has been loaded or fetched, because the derived lists are copies of the
// device rows present at that moment.
void ColorCache_BuildDisplayLists(const void* context) {
  ColorCache* cache = ColorCache_Of(context);
  if (!cache) return;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const int builtin = BuiltinColorConfigs(config);
  // Takes the rows that ColorCache_FromAnswer kept free by starting the device's configurations at
  // the built-in count.
  for (int i = 0; i < builtin; ++i)
    SetRow(&cache->ColorConfigs.Rows[i], static_cast<int16_t>(config->ColAdj_ColConf[i].Head.Value),
           config->ColAdj_ColConf[i].Text, kBuiltinNameChars);
  // A last index of 0 can mean that no list was read, so it is raised to show all built-in rows:
  // three of them give 2.
  if (cache->ColorConfigs.LastIndex == 0 && builtin > 0)
    cache->ColorConfigs.LastIndex = static_cast<int16_t>(builtin - 1);
  SetBuiltinRow(&cache->ToneCurves, "ColAdj_ToneCrv");
  SetBuiltinRow(&cache->RgbSources, "CCD_RGBSrcProf");
  SetBuiltinRow(&cache->Destinations, "CCD_SelectDestProf");
  SetBuiltinRow(&cache->DevLinksImage, "CCD_RGBDevLink_Img");
  // The three device link lists share the device rows and differ only in row 0, which is replaced
  // after each copy.
  cache->DevLinksGraphics = cache->DevLinksImage;
  SetBuiltinRow(&cache->DevLinksGraphics, "CCD_RGBDevLink_Graph");
  cache->DevLinksText = cache->DevLinksImage;
  SetBuiltinRow(&cache->DevLinksText, "CCD_RGBDevLink_Text");
  // The copy needs the finished ToneCurves list; only its built-in row is then exchanged.
  cache->DetailToneCurves = cache->ToneCurves;
  SetBuiltinRow(&cache->DetailToneCurves, "CCD_ToneCrv");
}

// Both number and name must match, because a device item's number is only its position and may
// stand for another item after the device's list changes. The result points into the list and
// lasts only as long as its rows stay unchanged.
const ColorCacheRow* ColorCache_FindRow(const ColorCacheList& list, int16_t number,
                                        const WCHAR* name) {
  if (!name) return nullptr;
  for (int i = 0; i <= LastIndexOf(list); ++i)
    if (list.Rows[i].Number == number && SameName(list.Rows[i].Name, name)) return &list.Rows[i];
  return nullptr;
}

// The first match wins, so a device item named like the built-in row resolves to row 0.
const ColorCacheRow* ColorCache_FindRowByName(const ColorCacheList& list, const WCHAR* name) {
  if (!name) return nullptr;
  for (int i = 0; i <= LastIndexOf(list); ++i)
    if (SameName(list.Rows[i].Name, name)) return &list.Rows[i];
  return nullptr;
}

// Checks the stored choices against the display lists, so ColorCache_BuildDisplayLists must have
// run: a choice not found in its list goes back to the default.
void ColorCache_ValidateSelections(const void* context) {
  const ColorCache* cache = ColorCache_Of(context);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!cache || !s || !d) return;
  // Pairs each setting with the list it is chosen from. The member pointer serves both the current
  // and the default settings.
  const struct {
    OemDev_ColorResource OEMDEV::*Pair;
    const ColorCacheList* List;
  } pairs[] = {
      {&OEMDEV::ColAdj_ColConfInfo, &cache->ColorConfigs},
      {&OEMDEV::ColAdj_ToneCrvInfo, &cache->ToneCurves},
      {&OEMDEV::CCD_RGBSrcProfInfo, &cache->RgbSources},
      {&OEMDEV::CCD_SelectDestProfInfo, &cache->Destinations},
      {&OEMDEV::CCD_RGBDevLink_Img, &cache->DevLinksImage},
      {&OEMDEV::CCD_RGBDevLink_Graph, &cache->DevLinksGraphics},
      {&OEMDEV::CCD_RGBDevLink_Text, &cache->DevLinksText},
      {&OEMDEV::CCD_ToneCrvInfo, &cache->DetailToneCurves},
  };
  for (const auto& p : pairs) {
    OemDev_ColorResource& stored = s->*p.Pair;
    // Higher numbers are not looked up and stay as stored.
    if (stored.nIndex > COLOR_CACHE_MOST_DEVICE_NUMBER) continue;
    WCHAR name[COLOR_CACHE_NAME_CHARS] = {};
    // The stored name may fill its field without an end, so an ended copy is compared.
    CopyName(name, stored.szName, COLOR_CACHE_NAME_CHARS - 1);
    // Number and name are replaced together, so the pair stays consistent. The default itself is
    // not looked up.
    if (!ColorCache_FindRow(*p.List, stored.nIndex, name)) stored = d->*p.Pair;
  }
}

namespace {

// The printer's SNMP read community, wiped when it goes.
struct Community {
  // The member initialiser clears text before this body runs, so the buffer is an empty string if
  // nothing is written to it.
  explicit Community(HANDLE printer) { Ui_GetSnmpReadCommunity(printer, text, sizeof text); }
  ~Community() { Crypt_Wipe(text, sizeof text); }
  Community(const Community&) = delete;
  Community& operator=(const Community&) = delete;
  CHAR text[kCommunityBytes] = {};
};

// Asks the device for its colour resources into answer; 0 on success,
// else the message slot of the failure.
int AskDevice(HWND window, const void* context, WaitDialog* wait, BOOL report,
              Bdc_ColorConfigRecord* answer) {
  // Works in a fixed order: library function, printer address, wait dialog, device information,
  // then the colour query. The caller stops the wait dialog, also on the returns that come before
  // it is started.
  Ui_PageState* state = Ui_GetPageState(context);
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  auto status = lib ? reinterpret_cast<ColorStatusFn>(lib->DDProc_ColorConfigStatus) : nullptr;
  if (!state || !status) return COLOR_CACHE_FAILED_SLOT;
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR printerName[MAX_PATH] = {};
  Ui_GetPrinterName(printer, printerName, MAX_PATH);
  Prv_LoadPrinterAddress(window, context);
  int kind = 0;
  if (Bidi_GetDeviceAddress(1, Cfg_GetDeviceLibModule(), printerName, Ui_GetDeviceSettings(context),
                            &kind, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES) != 0)
    return COLOR_CACHE_FAILED_SLOT;
  // One byte longer than the stored field and zeroed, so an address that fills the field still
  // ends.
  CHAR address[UI_PRINTER_ADDRESS_BYTES + 1] = {};
  std::memcpy(address, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES);
  Bidi_WaitDialogStart(wait, report ? nullptr : window);
  const Community community(printer);
  // Tells two failures apart: a call that fails gives the general message, while a call that
  // succeeds with answered still 0 gives the no-data message.
  int answered = 0;
  // A sleeping device is given time to wake up first.
  if (!Ui_AskAllDeviceInformation(address, community.text, &answered))
    return COLOR_CACHE_FAILED_SLOT;
  if (answered == 0) return COLOR_CACHE_NO_DATA_SLOT;
  std::memset(answer, 0, sizeof *answer);
  UiKit_WaitCursor cursor;
  // The library reports success as nonzero, while this function returns 0 for it.
  return status(address, answer, community.text) ? 0 : COLOR_CACHE_FAILED_SLOT;
}

}  // namespace

// Replaces the cache with the device's current resources and returns 1, or returns 0 and leaves
// the cache as it was. It neither stores the result, which ColorCache_Save does, nor builds the
// display lists, which the clearing below has emptied.
int ColorDlg_FetchPrinterResidentColor(HWND window, const void* context, BOOL report) {
  ColorCache* cache = ColorCache_Of(context);
  if (!cache) return 0;
  UiKit_WaitCursor cursor;
  WaitDialog wait;
  Bidi_WaitDialogInit(&wait, Ui_GetPrinterHandle(context), BIDI_WAIT_MESSAGE, BIDI_WAIT_ANIMATION);
  // A failed allocation gives null, which is reported below like any other failure.
  std::unique_ptr<Bdc_ColorConfigRecord> answer(new (std::nothrow) Bdc_ColorConfigRecord());
  const int failure =
      answer ? AskDevice(window, context, &wait, report, answer.get()) : COLOR_CACHE_FAILED_SLOT;
  // Stopped on success and failure alike, and before the message box, so the two are not shown
  // together.
  Bidi_WaitDialogStop(&wait);
  if (failure == 0) {
    // The cache changes only once the whole answer is in.
    std::memset(cache, 0, sizeof *cache);
    ColorCache_FromAnswer(answer.get(), cache);
    // Works only after ColorCache_FromAnswer, which sets Loaded.
    ShareEngineScreens(context);
    return 1;
  }
  // The failure value is itself the string pool slot of the message. Without report the caller
  // learns of the failure only from the result.
  if (report) Ui_MessageBoxPool(window, kCaptionSlot, failure, 0, MB_ICONWARNING, 0, 0);
  return 0;
}
