// The printer-resident colour cache (common/colour_cache.h): fetched from
// the device through the device-dependent library, kept per user and
// printer in the registry, read back, turned into the lists the colour
// popups show, and the settings' stored choices checked against it.
//
// The registry copy lies under HKEY_CURRENT_USER, in the key "Printer
// Resident" of the printer's per-user key Software\<maker>\<driver>\<printer>,
// in seven stores: five lists (a count value "...Num", REG_DWORD, holding
// the last index, and a list value "...List", REG_BINARY of exactly 7,446
// bytes), the defaults (in the key itself) and the engine screens (sub key
// "Engine Screen", one REG_DWORD each). The registry is outside input: a
// list whose count or list value is not of its exact size and range is
// deleted (both values) and loads nothing.
#pragma once

#include <cstdint>

#include "common/bdc_records.h"
#include "common/colour_cache.h"
#include "platform/win_registry.h"
#include "platform/win_types.h"

// Bytes of a list value: the 51 rows.
#define COLOR_CACHE_LIST_BYTES (COLOR_CACHE_ROWS * 146)
// Message slots of a failed fetch (MessageStr): the device gave no data,
// or it was not reached or a request failed; caption slot 7.
#define COLOR_CACHE_NO_DATA_SLOT 153
#define COLOR_CACHE_FAILED_SLOT 154

// The five lists kept in the registry, in the order they are loaded.
enum ColorCache_ListKind {
  COLOR_CACHE_COLOR_CONFIGS = 0,
  COLOR_CACHE_RGB_SOURCES = 1,
  COLOR_CACHE_DESTINATIONS = 2,
  COLOR_CACHE_DEVICE_LINKS = 3,
  COLOR_CACHE_TONE_CURVES = 4,
  COLOR_CACHE_LIST_KINDS = 5,
};

// The cache of the sheet's page state; null without one.
ColorCache* ColorCache_Of(const void* context);

// The registry key of the printer's cache ("...\Printer Resident\", with
// sub key when given), 260 characters at most for each name. FALSE when
// the printer's names cannot be read.
BOOL ColorCache_KeyPath(const void* context, LPCWSTR subKey, LPWSTR path, DWORD capacity);

// The stores, each 1 on success and 0 on failure. Readers of a list: a
// missing key or value fails with last index 0; a damaged pair (count not
// a 4-byte value from 0 to 50, list value not 7,446 bytes) is deleted, the
// rows cleared. Names read are cut to their field.
int ColorCache_ReadList(const void* context, ColorCache_ListKind kind);
int ColorCache_WriteList(const void* context, ColorCache_ListKind kind);
// The same readers on an open key (the list's own key, the defaults' key).
int ColorCache_ReadListFromKey(HKEY key, ColorCache_ListKind kind, ColorCacheList* list);
int ColorCache_ReadDefaultsFromKey(HKEY key, ColorCache* cache);
// Defaults and engine screens: values read in table order; the first
// failure ends the reader, the fields read so far keep their values.
int ColorCache_ReadDefaults(const void* context);
int ColorCache_WriteDefaults(const void* context);
int ColorCache_ReadEngineScreens(const void* context);
int ColorCache_WriteEngineScreens(const void* context);

// All seven readers in order, stopping at the first failure; the loaded
// flag is set only when all read. 1 then.
int ColorCache_Load(const void* context);
// All seven writers, each run even when another failed; 1 when all wrote.
int ColorCache_Save(const void* context);

// Converts the device's answer into the cache (zeroed by the caller), the
// counts bounded to the room of the answer and of the lists. Device rows
// follow the model's built-in colour configurations (those only when the
// model's EntryColorConf switch is on) and row 0 of the other lists.
void ColorCache_FromAnswer(const Bdc_ColorConfigRecord* answer, ColorCache* cache);

// After every load or fetch, before any list is shown: the built-in rows,
// the copies of the device-link and tone curve lists, then the settings'
// stored choices checked against the lists (a choice numbered up to 100
// that no row of that number and name holds takes the default record's).
void ColorCache_BuildDisplayLists(const void* context);
void ColorCache_ValidateSelections(const void* context);

// Asks the device for its colour resources (device address, device
// information, then the resources, a wait dialog meanwhile). 1 when the
// cache was filled from the answer; 0 leaves it untouched and, with
// report, tells the user (message 153 or 154).
int ColorDlg_FetchPrinterResidentColor(HWND window, const void* context, BOOL report);

// The row of a list whose number and name are the pair's; null for none.
const ColorCacheRow* ColorCache_FindRow(const ColorCacheList& list, int16_t number,
                                        const WCHAR* name);
// The first row of a list named name; null for none.
const ColorCacheRow* ColorCache_FindRowByName(const ColorCacheList& list, const WCHAR* name);
