// Registering the printer's user-size paper profiles as custom papers: the
// list the Custom Paper Setting popup edits (CustomPaperData: a first group
// of papers, then a group made from paper profiles, 29 in all) gains an
// entry per chosen profile, named "[number] name", with the profile's size
// and the model's custom-paper margins.
#pragma once

#include "common/custom_paper.h"
#include "platform/win_types.h"
#include "uiproc/stores/paper/paper_profile_store.h"

// Paper codes of the profile group.
#define POP_PROFILE_PAPER_FIRST_CODE 521
#define POP_PROFILE_PAPER_LAST_CODE 4095
#define POP_NO_PAPER_CODE 0xFFFF
// The longest entry name made from a profile.
#define POP_PROFILE_PAPER_NAME_CHARS 31

// Index of the first entry of either group named exactly name; -1.
int Pop_FindCustomPaperByName(const Cfg_CustomPaperData* list, LPCWSTR name);
// Index of the printer's form named exactly name; -1 when there is none or
// the forms cannot be read.
int Pop_FindFormByName(HANDLE printer, LPCWSTR name);
// The first code of 521..4095 that no entry of the profile group carries;
// POP_NO_PAPER_CODE when all are taken.
int Pop_NextFreeCustomPaperCode(const Cfg_CustomPaperData* list);
// The number the digits of name form up to its first "]" (other
// characters skipped).
int Pop_ParseProfileNumber(LPCWSTR name);
// "[number] name" of the profile, cut to 31 characters, into name (at
// least 32).
void Pop_MakeProfilePaperName(const Pop_PaperProfileRow* row, WCHAR* name);
// 0 when an entry of either group has the profile's entry name and its
// width and length; else 1.
int Pop_IsProfileUnregistered(const Cfg_CustomPaperData* list, const Pop_PaperProfileRow* row);
// Fills entry from the profile: name, size, margins, a free code of list.
// 0 (entry untouched) when no code is free.
int Pop_MakeCustomPaperEntry(Cfg_CustomPaperEntry* entry, LPCWSTR name,
                             const Cfg_CustomPaperData* list, const Pop_PaperProfileRow* row);
// destination = source without the entries of code 0, the profile group in
// ascending profile numbers (entries of one number in source order).
void Pop_RebuildCustomPaperList(Cfg_CustomPaperData* destination,
                                const Cfg_CustomPaperData* source);
