// The hints of drop-list items: texts kept per (control, item data) that
// the list shows beside an item.
#pragma once

// Frees every item hint.
void UiKit_FreeItemHints(void);
