// The hints of drop-down list items: texts kept per (control, item data)
// that an open list shows in a tooltip beside the item the user rests on.
// The constraint pass empties the list at its start and adds a hint for
// every combo item that carries one (or extends the text of one it found).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

// One hint; its text follows the node in the same block.
struct UiKit_ItemHint {
  int32_t ControlId;
  int32_t ItemData;
  WCHAR* Text;
  UiKit_ItemHint* Next;
};

// A new hint at the head of the list with room for a text of length
// characters (zeroed, NUL included); the caller writes the text. Null
// without memory: the item then has no hint.
WCHAR* UiKit_AddItemHint(int32_t controlId, int32_t itemData, size_t length);
// The text of the newest hint with both values (its room is what the hint
// was added with), or null.
WCHAR* UiKit_FindItemHint(int32_t controlId, int32_t itemData);
// Frees every item hint.
void UiKit_FreeItemHints(void);
void UiKit_ClearItemHintsIfAny(void);
