// Building a preset from the sheet and applying one to it. A preset holds
// the private settings and the lists they point into (per-page setting
// lists, overlay forms, watermarks and their order, colour profile
// lists); the sheet keeps those lists in its list cache
// (uiproc/stores/easyset/list_cache.h), so a preset is built from the
// settings plus the cache and applied into both. The stores are written
// only when the sheet is applied.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/preset_record.h"

// The maker name the per-user stores of the presets are kept under.
#define EASYSET_MAKER u"ZEPHRA LUMERIS"

// A new unlinked entry (scope 0, builtin 0) holding the preset serialised
// from the settings: a header of the name (31 characters), the comment
// (255; empty for null), the printer's driver, this driver's version,
// system and language, the 8 restore flags, default flag, icon shown flag
// and icon number; with a page context the cache's lists, without one
// (the Default entry, installation) the built-in watermarks and ten
// per-page lists of default contents. Null when any step fails.
EasySet_Preset* EasySet_BuildPresetRecord(LPCWSTR name, LPCWSTR comment, const BYTE* restoreFlags,
                                          SHORT defaultFlag, SHORT iconShown, WORD iconNumber,
                                          HANDLE printer, LPCWSTR printerName,
                                          const OEMDEV* settings, const void* context);

// Applies the entry to the sheet: its settings into the private settings
// (as its restore flags allow), its lists into the cache, the Easy Set
// state set to the entry, the settings normalised and the public DEVMODE
// brought into line. FALSE, with the sheet unchanged, when the preset does
// not parse.
BOOL EasySet_ApplyPreset(const EasySet_Preset* entry, const void* context);

// Reads the entry's settings into the given settings with its restore
// flags and the sheet's fixed settings, then normalises them and clamps
// their list positions to the cache (context may be null: no clamping).
// TRUE when the reader succeeded.
BOOL EasySet_ReadPresetSettings(const void* context, const EasySet_Preset* entry, OEMDEV* settings);

// Clamps the form and watermark positions of the settings to the cache's
// lists: no forms turn the overlay off.
void EasySet_FixListIndexes(const void* context, OEMDEV* settings);
// The same for lists of the given sizes: a form position outside the forms
// becomes 0 (no forms: -1, the overlay off, and an overlay operation 2
// becomes 0); a watermark position outside both lists becomes 0.
void EasySet_ClampListIndexes(OEMDEV* settings, DWORD forms, DWORD sharedMarks, DWORD userMarks);

// The forms of an open form list (a Tab_HostFormList when the model keeps
// its forms on the printer, else a Tab_FormStore) as a new block of
// 1,040-byte record rows (GlobalAlloc, freed by the caller): the registered
// printer forms, or the shared (when the model shares them) and the user's
// form files. Null with *count 0 when there are none or memory runs out.
EasySet_FormRow* EasySet_FormRowsOf(const void* forms, DWORD* count);
// Replaces the forms of the open list by the record's rows: every
// registered printer form is removed and each row added registered with
// its comment, or every user form file is removed and each row's path
// added. Answers the number of forms added. The list is not saved.
DWORD EasySet_ApplyFormRows(const EasySet_Record* record, void* forms);

// Whether applying the entry would leave the sheet's private settings as
// they are (all 11,408 bytes compared after both were normalised).
BOOL EasySet_IsPresetUnchanged(const void* context, const EasySet_Preset* entry);

// Selects the entry the Easy Set state of the sheet's settings names; with
// verify, the entry stays selected (and is applied) only while applying it
// would change nothing.
void EasySet_SelectByState(EasySet_PresetList* list, const void* context, BOOL verify);

// The sheet's preset list: the Default entry, the shared and the user's
// private presets in the user's order, the entry the state names selected
// (verified). Null when memory runs out.
EasySet_PresetList* EasySet_LoadPresetList(const void* context, LPCWSTR maker);
