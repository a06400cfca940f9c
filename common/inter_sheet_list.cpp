// The inter-sheet list store and the copy and free of per-page lists.
#include "common/inter_sheet_list.h"

#include <cstring>
#include <new>
#include <string>

#include "common/user_registry.h"
#include "platform/win_base.h"

namespace {

std::u16string Numbered(const char16_t* name, unsigned number) {
  std::string digits = std::to_string(number);
  return name + std::u16string(digits.begin(), digits.end());
}

// GPTR zeroes the block, so a new list starts with no rows, a null pRows and zeroed tab settings;
// the reader relies on this for values it cannot find.
Pop_PerPageList* NewList() {
  return static_cast<Pop_PerPageList*>(GlobalAlloc(GPTR, sizeof(Pop_PerPageList)));
}

// Widening count before the multiplication keeps the byte size from wrapping at 32 bits where
// SIZE_T is 64. The rows start zeroed, so a stored value shorter than a row leaves the tail at
// zero.
Pop_PerPageRow* NewRows(uint32_t count) {
  return static_cast<Pop_PerPageRow*>(
      GlobalAlloc(GPTR, static_cast<SIZE_T>(count) * sizeof(Pop_PerPageRow)));
}

// A value read whole into a fixed field: anything but success leaves the
// field as it was.
bool ReadInto(HKEY key, const char16_t* name, void* field, DWORD bytes, DWORD* got = nullptr) {
  DWORD size = bytes;
  if (RegQueryValueExW(key, name, nullptr, nullptr, static_cast<LPBYTE>(field), &size) !=
      ERROR_SUCCESS)
    return false;
  if (got) *got = size;
  return true;
}

}  // namespace

// Takes driver before printer, while the read and write functions take printer before driver; all
// are strings, so the compiler would not catch a swap. The caller closes the key.
HKEY Cfg_OpenInterSheetKey(LPCWSTR maker, LPCWSTR driver, LPCWSTR printer, int list) {
  try {
    std::u16string path;
    if (!Cfg_BuildPrinterKeyPath(maker, driver, printer, &path)) return nullptr;
    std::string number = std::to_string(list);
    path += u"\\InterSheetList";
    path.append(number.begin(), number.end());
    HKEY key = nullptr;
    return Cfg_OpenUserRegKey(TRUE, path.c_str(), &key) == ERROR_SUCCESS ? key : nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

Pop_PerPageList* Cfg_ReadInterSheetList(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver, int list) {
  Pop_PerPageList* result = NewList();
  if (!result) return nullptr;
  HKEY key = Cfg_OpenInterSheetKey(maker, driver, printer, list);
  if (!key) return result;
  Pop_PerPageHead& head = result->Head;

  // The stored name may lack its terminator: keep the last unit for it.
  if (!ReadInto(key, u"InterSheetListName", head.szName, sizeof head.szName))
    std::memset(head.szName, 0, sizeof head.szName);
  head.szName[POP_PER_PAGE_NAME_CHARS - 1] = 0;

  DWORD count = 0, got = 0;
  // A value of fewer than four bytes would set only part of count, so it is taken as no count.
  if (!ReadInto(key, u"ISPageListNum", &count, sizeof count, &got) || got != sizeof count)
    count = 0;
  // The count comes from outside: never size a block past what a list holds.
  if (count > POP_PER_PAGE_ROWS_MAX) count = POP_PER_PAGE_ROWS_MAX;
  uint32_t read = 0;
  if (count > 0) {
    result->pRows = NewRows(count);
    if (!result->pRows) {
      RegCloseKey(key);
      GlobalFree(result);
      return nullptr;
    }
    try {
      // Row values are numbered from 1, the array from 0. If five rows are counted and the third
      // value is missing, read stops at 2 and only two rows are reported, though the block has
      // room for five. Running out of memory for a value name ends the rows the same way.
      for (; read < count; ++read) {
        if (!ReadInto(key, Numbered(u"ISPageListData", read + 1).c_str(), &result->pRows[read],
                      sizeof(Pop_PerPageRow)))
          break;
      }
    } catch (const std::bad_alloc&) {
    }
    if (read == 0) {
      GlobalFree(result->pRows);
      result->pRows = nullptr;
    }
  }
  head.nRowCount = read;

  ReadInto(key, u"TabSettingData1", &head.TabSetting1, sizeof head.TabSetting1);
  ReadInto(key, u"TabSettingData2", &head.TabSetting2, sizeof head.TabSetting2);
  RegCloseKey(key);
  return result;
}

BOOL Cfg_WriteInterSheetList(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver, int list,
                             const Pop_PerPageList* source) {
  if (!source) return FALSE;
  const Pop_PerPageHead& head = source->Head;
  uint32_t count = head.nRowCount;
  // Checked before the key is opened, so a refused list neither creates the key nor changes a
  // stored value.
  if (count > POP_PER_PAGE_ROWS_MAX || (count > 0 && !source->pRows)) return FALSE;
  HKEY key = Cfg_OpenInterSheetKey(maker, driver, printer, list);
  if (!key) return FALSE;

  DWORD nameChars = 0;
  while (nameChars < POP_PER_PAGE_NAME_CHARS - 1 && head.szName[nameChars]) ++nameChars;
  // Copying into a zeroed buffer gives the name a terminator even when the head's field is full. A
  // five-character name is written as 12 bytes, terminator included.
  WCHAR name[POP_PER_PAGE_NAME_CHARS] = {};
  std::memcpy(name, head.szName, nameChars * sizeof(WCHAR));
  bool ok =
      RegSetValueExW(key, u"InterSheetListName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                     (nameChars + 1) * sizeof(WCHAR)) == ERROR_SUCCESS;
  try {
    for (uint32_t i = 0; ok && i < count; ++i)
      ok = RegSetValueExW(key, Numbered(u"ISPageListData", i + 1).c_str(), 0, REG_BINARY,
                          reinterpret_cast<const BYTE*>(&source->pRows[i]),
                          sizeof(Pop_PerPageRow)) == ERROR_SUCCESS;
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // The count goes in only after every row was stored, so a failed row leaves the previous count
  // in place. The three values here are each tried even if one of them fails.
  if (ok) {
    DWORD stored = count;
    bool counted =
        RegSetValueExW(key, u"ISPageListNum", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored),
                       sizeof stored) == ERROR_SUCCESS;
    bool tab1 = RegSetValueExW(key, u"TabSettingData1", 0, REG_BINARY,
                               reinterpret_cast<const BYTE*>(&head.TabSetting1),
                               sizeof head.TabSetting1) == ERROR_SUCCESS;
    bool tab2 = RegSetValueExW(key, u"TabSettingData2", 0, REG_BINARY,
                               reinterpret_cast<const BYTE*>(&head.TabSetting2),
                               sizeof head.TabSetting2) == ERROR_SUCCESS;
    ok = counted && tab1 && tab2;
  }
  RegCloseKey(key);
  return ok ? TRUE : FALSE;
}

Pop_PerPageList* Cfg_CopyInterSheetList(const Pop_PerPageList* source) {
  if (!source) return nullptr;
  Pop_PerPageList* copy = NewList();
  if (!copy) return nullptr;
  copy->Head = source->Head;
  // A source that claims rows but has no row block is copied as an empty list, so the memcpy below
  // is not reached with a null source.
  uint32_t count = source->pRows ? source->Head.nRowCount : 0;
  copy->Head.nRowCount = count;
  if (count > 0) {
    copy->pRows = NewRows(count);
    if (!copy->pRows) {
      GlobalFree(copy);
      return nullptr;
    }
    std::memcpy(copy->pRows, source->pRows, static_cast<size_t>(count) * sizeof(Pop_PerPageRow));
  }
  return copy;
}

void Cfg_FreeInterSheetList(Pop_PerPageList* list) {
  if (!list) return;
  // The rows go first, because their address is held in the list block.
  if (list->pRows) GlobalFree(list->pRows);
  GlobalFree(list);
}
