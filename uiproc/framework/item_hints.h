// The hints of drop-list items: texts kept per (control, item data) that
// the list shows beside an item.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

// Frees every item hint.
void UiKit_FreeItemHints(void);
// The text of the hint of (control, item data), null when there is none.
WCHAR* UiKit_FindItemHint(int32_t controlId, int32_t itemData);
// A new hint of (control, item data) with room for length characters and
// the terminator, zero-filled; null without memory. The caller writes it.
WCHAR* UiKit_AddItemHint(int32_t controlId, int32_t itemData, size_t length);
