// The Easy Set preset list of a document sheet: named presets of every
// document setting, shared ones (the printer's printer data) and the user's
// private ones, in one list headed by the built-in Default entry and
// ordered by the user's order list. A preset entry is one block: the entry
// record, then its settings text (UTF-16, no byte-order mark, no
// terminator; the preset sections of a settings text).
//
// The list owns its entries: an entry appended to it is freed with it.
// Entries are GlobalAlloc blocks; free an unlinked one with
// EasySet_FreePreset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"
#include "uiproc/easyset/settings_header.h"

// Scopes of a preset.
#define EASYSET_SCOPE_SHARED 0u   // printer data of the printer
#define EASYSET_SCOPE_PRIVATE 1u  // the user's per-user key of the printer

// Limits the dialogs check before a preset is added: entries of the shared
// scope with the Default entry, private presets, all entries.
#define EASYSET_SHARED_MAX 30
#define EASYSET_PRIVATE_MAX 20
#define EASYSET_ENTRIES_MAX 50
// Characters of a preset name (without the terminator).
#define EASYSET_NAME_CHARS 31

// One preset. The settings text follows the record in the same block;
// pText points at it and holds exactly Header.TextSize bytes.
struct EasySet_Preset {
  DWORD Builtin;  // 1 only for the Default entry the list loader builds
  DWORD Scope;    // EASYSET_SCOPE_SHARED or EASYSET_SCOPE_PRIVATE
  SetFile_Header Header;
  WCHAR* pText;
  EasySet_Preset* pPrev;
  EasySet_Preset* pNext;
};
static_assert(offsetof(EasySet_Preset, Header) == 8);

// A tip text of the preset combo's hover tooltip: one block with the text
// behind the node.
struct EasySet_TipNode {
  int32_t nIndex;  // the combo item the text belongs to
  WCHAR* pText;
  EasySet_TipNode* pNext;
};

// The hover tooltip state of the Easy Set bar's preset combo. The tooltip
// window and its timer live only while the combo is dropped down.
struct EasySet_ComboTips {
  DWORD Spare;
  EasySet_TipNode* pTips;
  HWND hCombo;
  HWND hTimerOwner;  // the page window that owns the timer
  UINT_PTR nTimerId;
  HWND hTooltip;
  int32_t nLastIndex;  // the last highlighted item, -1 none
};

// The presets of one property sheet in display order, and the selected
// one: the preset whose settings the sheet holds (null: the Untitled state).
struct EasySet_PresetList {
  EasySet_Preset* pFirst;
  EasySet_Preset* pLast;
  EasySet_Preset* pSelected;
  EasySet_ComboTips ComboTips;
};

// The user's order of the presets: at most EASYSET_ORDER_ROWS rows of name
// and scope.
#define EASYSET_ORDER_ROWS 50
#pragma pack(push, 1)
struct EasySet_OrderRow {
  WCHAR Name[32];
  DWORD Scope;
};
struct EasySet_OrderList {
  DWORD Count;
  EasySet_OrderRow Rows[EASYSET_ORDER_ROWS];
};
#pragma pack(pop)
static_assert(sizeof(EasySet_OrderRow) == 68 && offsetof(EasySet_OrderRow, Scope) == 64);
static_assert(sizeof(EasySet_OrderList) == 3404 && offsetof(EasySet_OrderList, Rows) == 4);

// ---- the names of the two states without a stored preset ----

// The texts shown for the Default entry and for settings without a preset
// ("Default" and "Untitled" until set), at most EASYSET_NAME_CHARS
// characters each; null or empty leaves a text as it is. Set when the
// library loads the model's display strings.
void EasySet_SetEntryNames(LPCWSTR defaultName, LPCWSTR untitledName);
LPCWSTR EasySet_GetDefaultName(void);
LPCWSTR EasySet_GetUntitledName(void);

// Whether a typed preset name names nothing: empty, or nothing but blanks
// (spaces, tabs, the wide and the no-break space), which would show as an
// empty row of the list.
BOOL EasySet_IsBlankName(LPCWSTR name);

// ---- entries ----

// A new zero-filled unlinked entry with room for a text of textBytes bytes
// (pText set); null when memory runs out.
EasySet_Preset* EasySet_AllocPreset(DWORD textBytes);
// Frees an unlinked entry; null is allowed.
void EasySet_FreePreset(EasySet_Preset* entry);
// A new unlinked block holding the entry's record and text, its text
// pointer set to its own copy; null on failure.
EasySet_Preset* EasySet_CopyPreset(const EasySet_Preset* entry);

// ---- the list ----

// A new empty list, its tooltip state reset (last index -1); null when
// memory runs out.
EasySet_PresetList* EasySet_NewPresetList(void);
// Frees every entry, the tooltip state and the list; null is allowed.
void EasySet_FreePresetList(EasySet_PresetList* list);
// Frees every entry; first, last and selected become null.
void EasySet_ClearPresets(EasySet_PresetList* list);
// Appends the entry at the end with the given scope: false when list or
// entry is null or the entry's header lacks the magic "ZLES" and version 1.
// The list owns the entry once appended.
BOOL EasySet_AppendPreset(EasySet_PresetList* list, EasySet_Preset* entry, DWORD scope);
EasySet_Preset* EasySet_FirstPreset(const EasySet_PresetList* list);
EasySet_Preset* EasySet_NextPreset(const EasySet_Preset* entry);
EasySet_Preset* EasySet_GetSelectedPreset(const EasySet_PresetList* list);
// Selects the entry at index (0 the first) and answers it; an index
// outside the list (-1 included) clears the selection and answers null.
EasySet_Preset* EasySet_SelectPresetByIndex(EasySet_PresetList* list, int index);
// TRUE and selected when the entry is in the list; else FALSE with the
// selection unchanged.
BOOL EasySet_SelectPreset(EasySet_PresetList* list, EasySet_Preset* entry);
// The first entry with exactly this name (case-sensitive) and scope.
EasySet_Preset* EasySet_FindPreset(const EasySet_PresetList* list, LPCWSTR name, DWORD scope);
// All entries; those of the shared scope (the Default entry included); the
// private ones.
int EasySet_CountPresets(const EasySet_PresetList* list);
int EasySet_CountSharedPresets(const EasySet_PresetList* list);
int EasySet_CountPrivatePresets(const EasySet_PresetList* list);
EasySet_ComboTips* EasySet_GetComboTips(EasySet_PresetList* list);
// Frees the tip texts, kills the tooltip timer and destroys the tooltip
// window; the last index becomes -1.
void EasySet_ClearComboTips(EasySet_ComboTips* tips);

// ---- order ----

// Reorders the list: for each row, the first remaining entry of exactly
// that name and scope moves to the front part in row order; entries that
// no row names follow in their previous order. Rows that name no entry are
// ignored; the selection is not changed.
void EasySet_ApplyOrderList(const EasySet_OrderList* order, EasySet_PresetList* list);
// The order of the list's entries (the Default entry included), at most
// EASYSET_ORDER_ROWS rows.
void EasySet_BuildOrderList(const EasySet_PresetList* list, EasySet_OrderList* order);
