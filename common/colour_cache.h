// The printer-resident colour cache of a property sheet: the colour
// configurations, tone curves, RGB source, destination and device-link
// profiles the printer holds, the names of its defaults and the halftone
// screens its engine offers. It lives in the page state; the colour
// adjustment popups fill it from the device or from the per-user copy in
// the registry, and the constraint rules read its engine screens.
//
// A list is also the registry format: its last index goes to the list's
// count value, its 51 rows (7,446 bytes, rows past the last index zero) to
// its list value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

#define COLOR_CACHE_ROWS 51
#define COLOR_CACHE_NAME_CHARS 48
// The most rows a list holds after its built-in row 0.
#define COLOR_CACHE_MOST_LAST_INDEX (COLOR_CACHE_ROWS - 1)
#define COLOR_CACHE_ENGINE_SCREENS 8
// Icon of the cache's rows (the system warning icon), drawn only when a
// row's icon flag is set.
#define COLOR_CACHE_ICON_ID 32515
// Item numbers above this name built-in rows; up to it, device items.
#define COLOR_CACHE_MOST_DEVICE_NUMBER 100
// The number of the device-default and no-setting rows.
#define COLOR_CACHE_BUILTIN_NUMBER 101

#pragma pack(push, 1)
struct ColorCacheRow {
  BYTE Reserved[40];
  uint32_t IconFlag;  // 0: drawn without icon
  uint16_t IconId;
  uint16_t Reserved46;
  int16_t Number;
  WCHAR Name[COLOR_CACHE_NAME_CHARS];  // NUL-terminated
};

struct ColorCacheList {
  int16_t LastIndex;  // rows - 1; 0 with no rows loaded
  ColorCacheRow Rows[COLOR_CACHE_ROWS];
};

struct ColorCache {
  uint32_t Loaded;  // 1 after a fetch or a complete registry read
  // ESAvlImgDot2, ESAvlImgLine1, ESAvlImgLine2, ESAvlImgStochastic, then the
  // same four of text and graphics; -2: the device lacks that screen.
  int16_t EngineScreens[COLOR_CACHE_ENGINE_SCREENS];
  ColorCacheList ColorConfigs;
  WCHAR ColorConfigDefaultFileName[COLOR_CACHE_NAME_CHARS];
  ColorCacheList ToneCurves;
  WCHAR ToneCurvesDefaultFileName[COLOR_CACHE_NAME_CHARS];
  int16_t CPRGBDefaultProfileColorConv;
  ColorCacheList RgbSources;
  WCHAR CPRGBDefaultProfileName[COLOR_CACHE_NAME_CHARS];
  int16_t CPRGBDefaultProfileImage;
  int16_t CPRGBDefaultProfileGraphics;
  int16_t CPRGBDefaultProfileText;
  int16_t CPDefaultDestProfileMethod;
  ColorCacheList Destinations;
  WCHAR CPDefaultDestProfileFileName[COLOR_CACHE_NAME_CHARS];
  ColorCacheList DevLinksImage;
  ColorCacheList DevLinksGraphics;  // built from DevLinksImage
  ColorCacheList DevLinksText;      // built from DevLinksImage
  WCHAR CPDefaultDevLinkNameImage[COLOR_CACHE_NAME_CHARS];
  WCHAR CPDefaultDevLinkNameGraphics[COLOR_CACHE_NAME_CHARS];
  WCHAR CPDefaultDevLinkNameText[COLOR_CACHE_NAME_CHARS];
  ColorCacheList DetailToneCurves;    // built from ToneCurves
  int16_t CCDefaultReplaceColorMode;  // 1 off, 2 on
};
#pragma pack(pop)

static_assert(sizeof(ColorCacheRow) == 146 && offsetof(ColorCacheRow, IconFlag) == 40 &&
              offsetof(ColorCacheRow, IconId) == 44 && offsetof(ColorCacheRow, Number) == 48 &&
              offsetof(ColorCacheRow, Name) == 50);
static_assert(sizeof(ColorCacheList) == 7448 && offsetof(ColorCacheList, Rows) == 2);
static_assert(sizeof(ColorCache) == 60288);
static_assert(offsetof(ColorCache, EngineScreens) == 4 &&
              offsetof(ColorCache, ColorConfigs) == 20 &&
              offsetof(ColorCache, ColorConfigDefaultFileName) == 7468 &&
              offsetof(ColorCache, ToneCurves) == 7564 &&
              offsetof(ColorCache, ToneCurvesDefaultFileName) == 15012 &&
              offsetof(ColorCache, CPRGBDefaultProfileColorConv) == 15108 &&
              offsetof(ColorCache, RgbSources) == 15110 &&
              offsetof(ColorCache, CPRGBDefaultProfileName) == 22558 &&
              offsetof(ColorCache, CPDefaultDestProfileMethod) == 22660 &&
              offsetof(ColorCache, Destinations) == 22662 &&
              offsetof(ColorCache, DevLinksImage) == 30206 &&
              offsetof(ColorCache, CPDefaultDevLinkNameImage) == 52550 &&
              offsetof(ColorCache, DetailToneCurves) == 52838 &&
              offsetof(ColorCache, CCDefaultReplaceColorMode) == 60286);
