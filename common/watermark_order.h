// The user's order of watermarks, which both the pages and the rendering
// core read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

#pragma pack(push, 1)
// One entry of the user's watermark order (registry "WMOrder%02d"): a
// watermark of the shared or the user's list, by key, or by name when the
// key is empty.
struct Tab_WatermarkOrder {
  CHAR szKey[32];    // 0
  int32_t bPublic;   // 32: the shared list, else the user's
  WCHAR szName[32];  // 36
};
#pragma pack(pop)
static_assert(sizeof(Tab_WatermarkOrder) == 100);
static_assert(offsetof(Tab_WatermarkOrder, bPublic) == 32 &&
              offsetof(Tab_WatermarkOrder, szName) == 36);
