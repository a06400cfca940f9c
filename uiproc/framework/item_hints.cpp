// The item-hint list: newest first, one block per hint holding the node
// and its text. Process-wide and unlocked, like every table the constraint
// pass fills: one sheet's dialogs run on one thread.
#include "uiproc/framework/item_hints.h"

#include <cstdint>
#include <new>

#include "platform/win_base.h"

namespace {

UiKit_ItemHint* g_head = nullptr;

}  // namespace

WCHAR* UiKit_AddItemHint(int32_t controlId, int32_t itemData, size_t length) {
  if (length > (SIZE_MAX - sizeof(UiKit_ItemHint)) / sizeof(WCHAR) - 1) return nullptr;
  void* block = GlobalAlloc(GPTR, sizeof(UiKit_ItemHint) + (length + 1) * sizeof(WCHAR));
  if (!block) return nullptr;
  auto* node = new (block) UiKit_ItemHint{controlId, itemData, nullptr, g_head};
  node->Text = reinterpret_cast<WCHAR*>(node + 1);
  g_head = node;
  return node->Text;
}

WCHAR* UiKit_FindItemHint(int32_t controlId, int32_t itemData) {
  for (UiKit_ItemHint* node = g_head; node; node = node->Next)
    if (node->ControlId == controlId && node->ItemData == itemData) return node->Text;
  return nullptr;
}

void UiKit_FreeItemHints(void) {
  while (g_head) {
    UiKit_ItemHint* next = g_head->Next;
    GlobalFree(g_head);
    g_head = next;
  }
}

void UiKit_ClearItemHintsIfAny(void) {
  if (g_head) UiKit_FreeItemHints();
}
