// Stand-in for the drop-list item hints, which the combo-box behaviour
// owns and which are not built yet: a plain list of the hints, newest
// first, that the constraint pass fills and empties.
#include <cstdlib>

#include "uiproc/framework/item_hints.h"

namespace {

struct Hint {
  int32_t ControlId;
  int32_t ItemData;
  Hint* Next;
  WCHAR* Text;
};
Hint* g_hints;

}  // namespace

void UiKit_FreeItemHints(void) {
  while (Hint* hint = g_hints) {
    g_hints = hint->Next;
    std::free(hint);
  }
}

WCHAR* UiKit_FindItemHint(int32_t controlId, int32_t itemData) {
  for (Hint* hint = g_hints; hint; hint = hint->Next)
    if (hint->ControlId == controlId && hint->ItemData == itemData) return hint->Text;
  return nullptr;
}

WCHAR* UiKit_AddItemHint(int32_t controlId, int32_t itemData, size_t length) {
  if (length > (static_cast<size_t>(-1) - sizeof(Hint)) / sizeof(WCHAR) - 1) return nullptr;
  auto* hint = static_cast<Hint*>(std::calloc(1, sizeof(Hint) + (length + 1) * sizeof(WCHAR)));
  if (!hint) return nullptr;
  hint->ControlId = controlId;
  hint->ItemData = itemData;
  hint->Text = reinterpret_cast<WCHAR*>(hint + 1);
  hint->Next = g_hints;
  g_hints = hint;
  return hint->Text;
}
