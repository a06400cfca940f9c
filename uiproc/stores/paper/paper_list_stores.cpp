/*
 * Keeps the entry paper and paper profile lists of a sheet in the printer's per-user registry key.
 * Each list is two values, a DWORD count and a binary block holding all rows followed by a
 * four-byte checksum. A shape gives the value names and sizes, so one reader and one writer serve
 * both lists. Loading checks the block before its rows reach the page state, and saving writes the
 * rows and count found there.
 */
#include "uiproc/stores/paper/paper_list_stores.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/auth/store_keys.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "platform/win_base.h"
#include "uiproc/devcomm/blob_checksum.h"
#include "uiproc/devcomm/printer_rest.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/paper_profile_store.h"

namespace {

constexpr DWORD kChecksumBytes = sizeof(DWORD);

// RowsBytes covers the whole table, used or not, while Capacity leaves out row 0: 257 rows hold at
// most 256 entries.
const Pop_ListStoreShape kEntryPapers = {u"EntryPaperNameNum", u"EntryPaperNameList",
                                         UI_ENTRY_PAPER_ROWS* UI_ENTRY_PAPER_ROW_BYTES,
                                         POP_ENTRY_PAPER_CAPACITY};
const Pop_ListStoreShape kPaperProfiles = {u"PaperProfileNum", u"PaperProfileList",
                                           UI_PAPER_PROFILE_ROWS* UI_PAPER_PROFILE_ROW_BYTES,
                                           POP_PAPER_PROFILE_CAPACITY};
static_assert(UI_ENTRY_PAPER_ROWS * UI_ENTRY_PAPER_ROW_BYTES + kChecksumBytes ==
              POP_ENTRY_PAPER_LIST_BYTES);
static_assert(UI_PAPER_PROFILE_ROWS * UI_PAPER_PROFILE_ROW_BYTES + kChecksumBytes ==
              POP_PAPER_PROFILE_LIST_BYTES);

// Built byte by byte, so the address needs no alignment: 78 56 34 12 gives 0x12345678.
DWORD ReadLittleEndian(const BYTE* bytes) {
  return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
         static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
}

// Both values go together, because neither can be used without the other; the next read then finds
// no count and answers absent.
void Forget(HKEY key, const Pop_ListStoreShape& shape) {
  RegDeleteValueW(key, shape.CountName);
  RegDeleteValueW(key, shape.ListName);
}

// The printer's per-user key, created when missing; null when it cannot be
// opened.
HKEY OpenPrinterUserKey(const void* context) {
  std::u16string path;
  if (!Auth_BuildPrinterKeyPath(Ui_GetPrinterHandle(context), nullptr, &path)) return nullptr;
  Auth_GroupKey key(path, nullptr);
  // Release takes the handle out of the local object, so the caller has to close it.
  return key.Release();
}

// Closes the key on every return path; a null key from a failed open is accepted.
struct KeyCloser {
  HKEY key;
  ~KeyCloser() {
    if (key) RegCloseKey(key);
  }
};

}  // namespace

const Pop_ListStoreShape& Pop_EntryPaperStoreShape() {
  return kEntryPapers;
}
const Pop_ListStoreShape& Pop_PaperProfileStoreShape() {
  return kPaperProfiles;
}

// The size test must come first, since the checksum is read from directly behind the rows. Unused
// rows are part of the sum too, so a change in any row makes the value damaged.
int Pop_CheckListValue(const Pop_ListStoreShape& shape, DWORD count, const BYTE* value,
                       DWORD size) {
  if (!value || size != shape.RowsBytes + kChecksumBytes || count > shape.Capacity)
    return POP_LIST_DAMAGED;
  if (Bidi_CalcBlobChecksum(value, shape.RowsBytes) != ReadLittleEndian(value + shape.RowsBytes))
    return POP_LIST_DAMAGED;
  return POP_LIST_READ;
}

// Unless the answer is POP_LIST_READ, count is 0 and rows, when given, are all zero. Damaged
// values are deleted, while a missing value or failed allocation only answers absent and deletes
// nothing.
int Pop_ReadListStore(HKEY key, const Pop_ListStoreShape& shape, void* rows, DWORD* count) {
  if (!rows || !count) return POP_LIST_ABSENT;
  *count = 0;
  std::memset(rows, 0, shape.RowsBytes);
  if (!key) return POP_LIST_ABSENT;
  DWORD stored = 0, type = REG_NONE, size = sizeof stored;
  LONG status = RegQueryValueExW(key, shape.CountName, nullptr, &type,
                                 reinterpret_cast<BYTE*>(&stored), &size);
  // ERROR_MORE_DATA means the stored count is longer than a DWORD, so it counts as damage like a
  // wrong type does.
  if (status == ERROR_MORE_DATA ||
      (status == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof stored))) {
    Forget(key, shape);
    return POP_LIST_DAMAGED;
  }
  if (status != ERROR_SUCCESS) return POP_LIST_ABSENT;
  // A longer value does not fit and answers ERROR_MORE_DATA.
  const DWORD room = shape.RowsBytes + kChecksumBytes;
  // The block is read into a buffer of its own, so unchecked bytes never reach the caller's rows.
  std::unique_ptr<BYTE[]> value(new (std::nothrow) BYTE[room]());
  if (!value) return POP_LIST_ABSENT;
  type = REG_NONE;
  size = room;
  status = RegQueryValueExW(key, shape.ListName, nullptr, &type, value.get(), &size);
  if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return POP_LIST_ABSENT;
  if (status == ERROR_MORE_DATA || type != REG_BINARY ||
      Pop_CheckListValue(shape, stored, value.get(), size) != POP_LIST_READ) {
    Forget(key, shape);
    return POP_LIST_DAMAGED;
  }
  std::memcpy(rows, value.get(), shape.RowsBytes);
  *count = stored;
  return POP_LIST_READ;
}

// Writes the full table whatever the count, because the reader accepts only a block of exactly
// that size. The key may be null, which simply fails.
BOOL Pop_WriteListStore(HKEY key, const Pop_ListStoreShape& shape, const void* rows, DWORD count) {
  if (!key || !rows || count > shape.Capacity) return FALSE;
  if (RegSetValueExW(key, shape.CountName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                     sizeof count) != ERROR_SUCCESS)
    return FALSE;
  const DWORD size = shape.RowsBytes + kChecksumBytes;
  std::unique_ptr<BYTE[]> value(new (std::nothrow) BYTE[size]);
  if (!value) return FALSE;
  std::memcpy(value.get(), rows, shape.RowsBytes);
  const DWORD sum = Bidi_CalcBlobChecksum(rows, shape.RowsBytes);
  // Low byte first, the order ReadLittleEndian expects.
  for (DWORD k = 0; k < kChecksumBytes; ++k)
    value[shape.RowsBytes + k] = static_cast<BYTE>(sum >> (8 * k));
  return RegSetValueExW(key, shape.ListName, 0, REG_BINARY, value.get(), size) == ERROR_SUCCESS;
}

// ---- the sheet's stores ----

int Pop_LoadEntryPaperNames(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  Pop_EntryPaperRow* rows = Pop_GetEntryPaperRows(context);
  if (!state || !rows) return 0;
  state->nEntryPaperNames = 0;
  KeyCloser key{OpenPrinterUserKey(context)};
  DWORD count = 0;
  const int result = Pop_ReadListStore(key.key, kEntryPapers, rows, &count);
  // After a failed read this is 0, matching the zeroed rows.
  state->nEntryPaperNames = count;
  return result == POP_LIST_READ ? 1 : 0;
}

int Pop_SaveEntryPaperNames(const void* context) {
  const Pop_EntryPaperRow* rows = Pop_GetEntryPaperRows(context);
  if (!rows) return 0;
  KeyCloser key{OpenPrinterUserKey(context)};
  return Pop_WriteListStore(key.key, kEntryPapers, rows,
                            static_cast<DWORD>(Pop_GetEntryPaperCount(context)))
             ? 1
             : 0;
}

// The order matters: loading sets the count, the count decides which mask bits are set, and the
// per-page choices are then tested against that mask. With 10 entries the bits set are 0xFF in
// byte 0 and 0xC0 in byte 1. When loading fails, mask and choices stay as they were.
int Pop_ReloadEntryPaperNames(const void* context) {
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings || !Pop_LoadEntryPaperNames(context)) return 0;
  Pop_SetEntryMaskRange(settings->byEntryNameMask, Pop_GetEntryPaperCount(context));
  Pop_ClearUnlistedPerPageEntries(context);
  return 1;
}

int Pop_LoadPaperProfiles(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  Pop_PaperProfileRow* rows = Pop_GetPaperProfileRows(context);
  if (!state || !rows) return 0;
  state->nPaperProfiles = 0;
  KeyCloser key{OpenPrinterUserKey(context)};
  DWORD count = 0;
  if (Pop_ReadListStore(key.key, kPaperProfiles, rows, &count) != POP_LIST_READ) {
    // The failed read has zeroed the rows, so the store is reset here; the entry paper loader
    // leaves its rows zeroed instead.
    Pop_ResetPaperProfileStore(rows);
    return 0;
  }
  state->nPaperProfiles = count;
  return 1;
}

// Rows and count both come from the page state, so they must agree before the call. A key that
// cannot be opened gives 0.
int Pop_SavePaperProfiles(const void* context) {
  const Pop_PaperProfileRow* rows = Pop_GetPaperProfileRows(context);
  if (!rows) return 0;
  KeyCloser key{OpenPrinterUserKey(context)};
  return Pop_WriteListStore(key.key, kPaperProfiles, rows,
                            static_cast<DWORD>(Pop_GetPaperProfileCount(context)))
             ? 1
             : 0;
}

// This and the two functions below pass on only the printer handle, so the remembered silence
// belongs to the printer and not to its profile list.
bool Pop_IsPaperProfileAskResting(const void* context) {
  return Bidi_IsPrinterResting(Ui_GetPrinterHandle(context));
}

BOOL Pop_RememberPaperProfileAskFailure(const void* context) {
  return Bidi_RememberPrinterSilent(Ui_GetPrinterHandle(context));
}

BOOL Pop_ForgetPaperProfileAskFailure(const void* context) {
  return Bidi_ForgetPrinterSilent(Ui_GetPrinterHandle(context));
}
