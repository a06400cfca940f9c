/*
 * Keeps presets in a doubly linked list together with the selected entry and the state of the
 * combo box tips. Each preset is one memory block with its text behind the structure; appending
 * hands the block to the list, and clearing or freeing the list releases it. The lookup and
 * selection functions return pointers to the list's own entries, which end with them. An order
 * list saves the sequence by name and scope and can later be applied to a freshly loaded list.
 */
#include "uiproc/easyset/preset_list.h"

#include <cstddef>
#include <cstring>

#include "platform/win_base.h"
#include "platform/win_user.h"

namespace {

// The texts of the two states without a stored preset.
struct EntryNames {
  // These texts hold until EasySet_SetEntryNames replaces them.
  WCHAR defaultName[EASYSET_NAME_CHARS + 1] = u"Default";
  WCHAR untitledName[EASYSET_NAME_CHARS + 1] = u"Untitled";
};

// One set of names serves all callers. The getters return pointers into it, so a later
// EasySet_SetEntryNames changes the text behind a pointer already handed out.
EntryNames& Names() {
  static EntryNames names;
  return names;
}

void CopyName(WCHAR* destination, LPCWSTR source) {
  // A null or empty source keeps the present name, so a caller can replace one of the two names
  // and leave the other.
  if (!source || !source[0]) return;
  size_t n = 0;
  for (; n < EASYSET_NAME_CHARS && source[n]; ++n) destination[n] = source[n];
  destination[n] = 0;
}

bool HeaderIsValid(const SetFile_Header& header) {
  return std::memcmp(header.Magic, SETFILE_HEADER_MAGIC, sizeof header.Magic) == 0 &&
         header.Version == SETFILE_HEADER_VERSION;
}

// Whether the entry's name equals the text of at most 32 units.
bool NameIs(const EasySet_Preset& entry, LPCWSTR name) {
  // The name is ended at unit 31, so at most 31 units count and a longer text never matches. The
  // comparison is exact, including case, and stops at the first difference, so it does not read
  // past the end of a shorter text.
  WCHAR own[32];
  std::memcpy(own, entry.Header.Name, sizeof own);
  own[31] = 0;
  for (size_t i = 0; i < 32; ++i) {
    if (own[i] != name[i]) return false;
    if (own[i] == 0) return true;
  }
  return true;
}

// The entry must be in this list: at either end the list's own first or last pointer is moved
// instead of a neighbour's. The selection is not touched.
void Unlink(EasySet_PresetList* list, EasySet_Preset* entry) {
  if (entry->pPrev)
    entry->pPrev->pNext = entry->pNext;
  else
    list->pFirst = entry->pNext;
  if (entry->pNext)
    entry->pNext->pPrev = entry->pPrev;
  else
    list->pLast = entry->pPrev;
  entry->pPrev = entry->pNext = nullptr;
}

// Overwrites both links, so an entry of another list must be unlinked there first.
void LinkAtEnd(EasySet_PresetList* list, EasySet_Preset* entry) {
  entry->pNext = nullptr;
  entry->pPrev = list->pLast;
  if (list->pLast)
    list->pLast->pNext = entry;
  else
    list->pFirst = entry;
  list->pLast = entry;
}

}  // namespace

void EasySet_SetEntryNames(LPCWSTR defaultName, LPCWSTR untitledName) {
  CopyName(Names().defaultName, defaultName);
  CopyName(Names().untitledName, untitledName);
}

LPCWSTR EasySet_GetDefaultName(void) {
  return Names().defaultName;
}

LPCWSTR EasySet_GetUntitledName(void) {
  return Names().untitledName;
}

BOOL EasySet_IsBlankName(LPCWSTR name) {
  for (const WCHAR* c = name; c && *c; ++c)
    if (*c != u' ' && *c != u'\t' && *c != u'\u3000' && *c != u'\u00A0') return FALSE;
  return TRUE;
}

EasySet_Preset* EasySet_AllocPreset(DWORD textBytes) {
  auto* entry =
      static_cast<EasySet_Preset*>(GlobalAlloc(GPTR, sizeof(EasySet_Preset) + SIZE_T{textBytes}));
  if (!entry) return nullptr;
  entry->pText = reinterpret_cast<WCHAR*>(entry + 1);
  return entry;
}

void EasySet_FreePreset(EasySet_Preset* entry) {
  if (entry) GlobalFree(entry);
}

EasySet_Preset* EasySet_CopyPreset(const EasySet_Preset* entry) {
  if (!entry) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const DWORD textBytes = entry->Header.TextSize;
  EasySet_Preset* copy = EasySet_AllocPreset(textBytes);
  if (!copy) return nullptr;
  // The fields are copied one by one because pText must keep pointing into the new block. The
  // links stay null, so the copy belongs to no list until it is appended.
  copy->Builtin = entry->Builtin;
  copy->Scope = entry->Scope;
  std::memcpy(&copy->Header, &entry->Header, sizeof copy->Header);
  if (textBytes && entry->pText) std::memcpy(copy->pText, entry->pText, textBytes);
  return copy;
}

EasySet_PresetList* EasySet_NewPresetList(void) {
  auto* list = static_cast<EasySet_PresetList*>(GlobalAlloc(GPTR, sizeof(EasySet_PresetList)));
  // Zero would be a valid index, so -1 stands for none.
  if (list) list->ComboTips.nLastIndex = -1;
  return list;
}

void EasySet_ClearComboTips(EasySet_ComboTips* tips) {
  if (!tips) return;
  for (EasySet_TipNode* node = tips->pTips; node;) {
    // The link is read before the node that holds it is freed.
    EasySet_TipNode* next = node->pNext;
    GlobalFree(node);
    node = next;
  }
  tips->pTips = nullptr;
  if (tips->nTimerId) KillTimer(tips->hTimerOwner, tips->nTimerId);
  // Handles and pointers are reset as they are released, so a second call finds nothing left to
  // release.
  tips->nTimerId = 0;
  if (tips->hTooltip) DestroyWindow(tips->hTooltip);
  tips->hTooltip = nullptr;
  tips->nLastIndex = -1;
}

void EasySet_FreePresetList(EasySet_PresetList* list) {
  if (!list) return;
  EasySet_ClearPresets(list);
  // The tips' state lies inside the list's block, so it must be released before the block.
  EasySet_ClearComboTips(&list->ComboTips);
  GlobalFree(list);
}

void EasySet_ClearPresets(EasySet_PresetList* list) {
  if (!list) return;
  for (EasySet_Preset* entry = list->pFirst; entry;) {
    EasySet_Preset* next = entry->pNext;
    GlobalFree(entry);
    entry = next;
  }
  // The selection pointed to one of the freed entries, so it goes with them.
  list->pFirst = list->pLast = list->pSelected = nullptr;
}

// On FALSE the entry still belongs to the caller. Names are not checked for duplicates here; a
// caller that needs unique names asks EasySet_FindPreset first.
BOOL EasySet_AppendPreset(EasySet_PresetList* list, EasySet_Preset* entry, DWORD scope) {
  if (!list || !entry || !HeaderIsValid(entry->Header)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  entry->Scope = scope;
  LinkAtEnd(list, entry);
  return TRUE;
}

EasySet_Preset* EasySet_FirstPreset(const EasySet_PresetList* list) {
  return list ? list->pFirst : nullptr;
}

EasySet_Preset* EasySet_NextPreset(const EasySet_Preset* entry) {
  return entry ? entry->pNext : nullptr;
}

EasySet_Preset* EasySet_GetSelectedPreset(const EasySet_PresetList* list) {
  return list ? list->pSelected : nullptr;
}

EasySet_Preset* EasySet_SelectPresetByIndex(EasySet_PresetList* list, int index) {
  if (!list) return nullptr;
  EasySet_Preset* entry = nullptr;
  // A negative index or one past the end clears the selection: with three entries, index 3 runs
  // off the list and gives null.
  if (index >= 0) {
    entry = list->pFirst;
    for (int i = 0; entry && i < index; ++i) entry = entry->pNext;
  }
  list->pSelected = entry;
  return entry;
}

BOOL EasySet_SelectPreset(EasySet_PresetList* list, EasySet_Preset* entry) {
  if (!list || !entry) return FALSE;
  // Only an entry found in this list is selected; any other pointer leaves the earlier selection
  // in place.
  for (EasySet_Preset* e = list->pFirst; e; e = e->pNext) {
    if (e == entry) {
      list->pSelected = entry;
      return TRUE;
    }
  }
  return FALSE;
}

// The scope is part of the identity: a shared and a private preset may have the same name.
EasySet_Preset* EasySet_FindPreset(const EasySet_PresetList* list, LPCWSTR name, DWORD scope) {
  if (!list || !name) return nullptr;
  for (EasySet_Preset* e = list->pFirst; e; e = e->pNext)
    if (e->Scope == scope && NameIs(*e, name)) return e;
  return nullptr;
}

int EasySet_CountPresets(const EasySet_PresetList* list) {
  int n = 0;
  for (const EasySet_Preset* e = list ? list->pFirst : nullptr; e; e = e->pNext) ++n;
  return n;
}

int EasySet_CountSharedPresets(const EasySet_PresetList* list) {
  int n = 0;
  for (const EasySet_Preset* e = list ? list->pFirst : nullptr; e; e = e->pNext)
    if (e->Scope == EASYSET_SCOPE_SHARED) ++n;
  return n;
}

int EasySet_CountPrivatePresets(const EasySet_PresetList* list) {
  int n = 0;
  for (const EasySet_Preset* e = list ? list->pFirst : nullptr; e; e = e->pNext)
    if (e->Scope == EASYSET_SCOPE_PRIVATE) ++n;
  return n;
}

EasySet_ComboTips* EasySet_GetComboTips(EasySet_PresetList* list) {
  return list ? &list->ComboTips : nullptr;
}

// Moves the entries to a second list in the order of the rows and then appends the rest in their
// old order. Example: the list A, B, C with the rows C, X, A becomes C, A, B; the row X names no
// entry and is skipped.
void EasySet_ApplyOrderList(const EasySet_OrderList* order, EasySet_PresetList* list) {
  if (!order || !list) return;
  EasySet_PresetList ordered = {};
  // The stored count is held to the size of the row array.
  const DWORD rows = order->Count < EASYSET_ORDER_ROWS ? order->Count : EASYSET_ORDER_ROWS;
  for (DWORD r = 0; r < rows; ++r) {
    WCHAR name[32];
    DWORD scope = 0;
    std::memcpy(name, order->Rows[r].Name, sizeof name);
    name[31] = 0;
    std::memcpy(&scope,
                reinterpret_cast<const BYTE*>(&order->Rows[r]) + offsetof(EasySet_OrderRow, Scope),
                sizeof scope);
    if (EasySet_Preset* entry = EasySet_FindPreset(list, name, scope)) {
      // Unlinking comes first, because LinkAtEnd overwrites the links that Unlink needs.
      Unlink(list, entry);
      LinkAtEnd(&ordered, entry);
    }
  }
  while (EasySet_Preset* entry = list->pFirst) {
    Unlink(list, entry);
    LinkAtEnd(&ordered, entry);
  }
  // Only the ends are taken over. The entries were moved, not copied, so the selection still
  // points to the same preset.
  list->pFirst = ordered.pFirst;
  list->pLast = ordered.pLast;
}

void EasySet_BuildOrderList(const EasySet_PresetList* list, EasySet_OrderList* order) {
  if (!order) return;
  // Count starts at zero and unused rows stay zeroed. Presets beyond EASYSET_ORDER_ROWS are left
  // out; EasySet_ApplyOrderList puts such entries after the listed ones.
  std::memset(order, 0, sizeof *order);
  for (const EasySet_Preset* e = list ? list->pFirst : nullptr;
       e && order->Count < EASYSET_ORDER_ROWS; e = e->pNext) {
    EasySet_OrderRow row = {};
    std::memcpy(row.Name, e->Header.Name, sizeof row.Name);
    row.Name[31] = 0;
    row.Scope = e->Scope;
    order->Rows[order->Count++] = row;
  }
}
