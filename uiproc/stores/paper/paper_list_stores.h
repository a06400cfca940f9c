// The per-user registry form of the sheet's two lists from the device:
// the entry paper names and the paper profiles of a printer, each a count
// and the whole row array followed by its checksum, under the printer's
// per-user key ("Software\<maker>\<driver>\<printer>").
//
//   value                 type        size
//   EntryPaperNameNum     REG_DWORD   4       entries n (0..256)
//   EntryPaperNameList    REG_BINARY  95,608  257 rows of 372 bytes + checksum
//   PaperProfileNum       REG_DWORD   4       profiles n (0..500)
//   PaperProfileList      REG_BINARY  100,204 501 rows of 200 bytes + checksum
//
// The values are outside input: a list of another size or type, a
// checksum that does not match, or a count that is not a 4-byte DWORD or
// exceeds the store, deletes both values, and the store reads as empty.
// A list is never taken in part.
#pragma once

#include <cstdint>

#include "platform/win_registry.h"
#include "platform/win_types.h"

#define POP_ENTRY_PAPER_LIST_BYTES 95608
#define POP_PAPER_PROFILE_LIST_BYTES 100204

// One stored list: its two value names, the size of its rows (the value
// holds a 4-byte checksum more) and the most entries its count may name.
struct Pop_ListStoreShape {
  LPCWSTR CountName;
  LPCWSTR ListName;
  DWORD RowsBytes;
  DWORD Capacity;
};
const Pop_ListStoreShape& Pop_EntryPaperStoreShape();
const Pop_ListStoreShape& Pop_PaperProfileStoreShape();

// What a read found.
enum Pop_ListStoreResult {
  POP_LIST_READ = 1,
  POP_LIST_ABSENT = 0,    // a value is missing or cannot be read: nothing changed
  POP_LIST_DAMAGED = -1,  // both values deleted
};

// Checks a list value of size bytes against its count: POP_LIST_READ when
// it holds exactly the rows and their checksum and the count fits the
// store; POP_LIST_DAMAGED otherwise.
int Pop_CheckListValue(const Pop_ListStoreShape& shape, DWORD count, const BYTE* value, DWORD size);
// Reads both values of key into rows (RowsBytes) and *count. Only a list
// read whole is taken; otherwise *count is 0 and rows are zeroed, and a
// damaged pair is deleted.
int Pop_ReadListStore(HKEY key, const Pop_ListStoreShape& shape, void* rows, DWORD* count);
// Writes the count, and only when that worked the rows with their
// checksum. FALSE when a write failed.
BOOL Pop_WriteListStore(HKEY key, const Pop_ListStoreShape& shape, const void* rows, DWORD count);

// ---- the sheet's stores ----
// Reads the entry paper names of the sheet's printer into the page state's
// store; 1 when they were read, 0 when the store is left empty.
int Pop_LoadEntryPaperNames(const void* context);
// Writes the store; 1 on success.
int Pop_SaveEntryPaperNames(const void* context);
// Loads the store and, when it was read, offers its entries (bits 1..n of
// byEntryNameMask) and forgets per-page choices of entries no longer
// offered. 1 when the store was read.
int Pop_ReloadEntryPaperNames(const void* context);
// The same pair for the paper profiles; a failed load leaves the "none"
// row only.
int Pop_LoadPaperProfiles(const void* context);
int Pop_SavePaperProfiles(const void* context);
