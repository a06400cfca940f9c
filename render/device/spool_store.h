// Spool stores hold parts of a job while the page sequencing keeps pages
// back: a memory store grows in 65,536-byte chunks that never move, a file
// store lives in a temporary file of its own. Held-part records describe
// stretches of stores; the page sequencing assembles sheets from them.
//
// Temporary files carry the name "kp%06x.tmp" in the temporary folder, but
// the id only chooses where the search for a free name starts: a file is
// always created new (never opened over an existing one or through a link),
// the next id is tried when the name is taken, and the file is deleted when
// its store closes or the process ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

#define SPL_KIND_MEMORY 1
#define SPL_KIND_FILE 2
#define SPL_CHUNK_SIZE 65536u
#define SPL_NAME_CHARS 261
// Tries of the next id when a temporary name is taken.
#define SPL_NAME_TRIES 4096u
#define SPL_PART_SIZE 540u
#define SPL_PART_INFO_SIZE 520u

struct Spl_Store {
  WORD wKind;                        // SPL_KIND_*
  WCHAR szFileName[SPL_NAME_CHARS];  // file store: full path
  HANDLE hFile;                      // file store: open file
  BYTE** ppChunks;                   // memory store: chunk table
  WORD wChunkCount;                  // memory store
  DWORD dwCapacity;                  // memory store: wChunkCount x SPL_CHUNK_SIZE
  DWORD dwSize;                      // highest byte position written; appends go here
  DWORD dwId;                        // non-zero token naming the store in part records
};

#pragma pack(push, 1)
// A stretch of a store. The store is named by its token (Spl_StoreId), so
// the record can be copied out as bytes; Spl_PartStore finds the store.
struct Spl_Part {
  DWORD dwKind;                   // 0: kind or page number
  DWORD dwNumber;                 // 4: a job page number
  DWORD dwStore;                  // 8: token of the store holding the bytes
  DWORD dwPosition;               // 12
  DWORD dwLength;                 // 16
  BYTE Info[SPL_PART_INFO_SIZE];  // 20: page information block
};
#pragma pack(pop)
static_assert(sizeof(Spl_Part) == SPL_PART_SIZE);
static_assert(offsetof(Spl_Part, dwStore) == 8 && offsetof(Spl_Part, Info) == 20);

// The folder of GetTempPathW and "kp%06x.tmp" of the low 24 bits of id.
// FALSE when the folder cannot be had or the name and its NUL do not fit
// in capacity characters.
BOOL Spl_MakeTempName(DWORD id, LPWSTR name, DWORD capacity);

// SPL_KIND_FILE: a new temporary file (see above); any other kind: a memory
// store with one chunk. Null when something cannot be had.
Spl_Store* Spl_CreateStore(DWORD id, DWORD kind);
// Size 0 either way. keep 1: a file is truncated and stays open, chunks stay;
// keep 0: the file is closed and deleted, chunks are freed.
void Spl_CloseStore(Spl_Store* store, DWORD keep);
// Spl_CloseStore(store, 0) and frees the record; null is ignored.
void Spl_FreeStore(Spl_Store* store);

// FALSE for a null store or bytes, count 0, a failed or stalled write, or a
// store that cannot grow; positions past 4 GB are refused.
BOOL Spl_WriteAt(Spl_Store* store, DWORD position, LPCVOID bytes, DWORD count);
BOOL Spl_Append(Spl_Store* store, LPCVOID bytes, DWORD count);
// TRUE with *bytesRead > 0; FALSE when the position is at or past the size,
// count is 0, the store or buffer is missing or a read fails.
BOOL Spl_Read(Spl_Store* store, DWORD position, LPVOID buffer, DWORD count, LPDWORD bytesRead);
// Copies count bytes from source to target through a 65,536-byte buffer.
BOOL Spl_CopyRange(Spl_Store* source, DWORD sourcePosition, Spl_Store* target, DWORD targetPosition,
                   DWORD count);
// Grows a memory store to hold at least size bytes; FALSE for a file store
// or when memory cannot be had (the store then stays as it was).
BOOL Spl_GrowStore(Spl_Store* store, DWORD size);

// The token a part record keeps for a store (0 for null), and the live store
// of a token (null when the store has been freed).
DWORD Spl_StoreId(const Spl_Store* store);
Spl_Store* Spl_StoreById(DWORD id);
Spl_Store* Spl_PartStore(const Spl_Part* part);

// Fills a part; a null info zeroes the information block.
void Spl_InitPart(Spl_Part* part, DWORD kind, Spl_Store* store, DWORD position, DWORD length,
                  LPCVOID info);
void Spl_InitPartWhole(Spl_Part* part, DWORD kind, Spl_Store* store, LPCVOID info);
// A new record copied from part with number in its second field; with a
// target the bytes are first appended there and the record points to them.
// Null when the copy or the allocation fails. Free it with Spl_FreePartList.
Spl_Part* Spl_NewPart(const Spl_Part* part, Spl_Store* target, DWORD number);
// A list of count + 1 records: the old ones, then the record Spl_NewPart
// builds. The old list is no longer valid afterwards (it may be the same
// block: lists grow geometrically). A null list with count 0 starts a list;
// a null list with a non-zero count, or a list with count 0, answers null.
// On any failure the old list stays valid and null is answered.
Spl_Part* Spl_AppendPart(Spl_Part* list, DWORD count, const Spl_Part* part, Spl_Store* target,
                         DWORD number);
// Frees a list of Spl_AppendPart or a record of Spl_NewPart; null is ignored.
void Spl_FreePartList(Spl_Part* list);
