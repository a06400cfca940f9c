/*
 * Loads watermark records from the printer's data or the thread user's registry key, and merges
 * the stored order with such lists. A reader takes the count, then the numbered values into one
 * zeroed block, cuts each record's texts and hands the block over once every record was read.
 * Wmk_BuildWatermarkOrderBy works on lists the caller has read before: stored entries stay if the
 * matcher finds their record, then unnamed records follow. The blocks are the caller's to free
 * with GlobalFree; nothing is kept between calls.
 */
#include "common/watermark_store.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_memory.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"

namespace {

// Watermark records are packed and 449 bytes long: in a list their texts lie
// at odd addresses, so characters are read bytewise.
WCHAR CharAt(const WCHAR* text, size_t i) {
  WCHAR c;
  std::memcpy(&c, reinterpret_cast<const BYTE*>(text) + i * sizeof(WCHAR), sizeof c);
  return c;
}

// True for a value of exactly size bytes: a longer one fails with ERROR_MORE_DATA, a shorter one
// leaves got below size. On false, data may already be partly filled.
bool ReadRegBlock(HKEY key, LPCWSTR name, void* data, DWORD size) {
  DWORD got = size;
  DWORD type = 0;
  return RegQueryValueExW(key, name, nullptr, &type, static_cast<LPBYTE>(data), &got) ==
             ERROR_SUCCESS &&
         got == size;
}

// Opens an existing key and creates none. tail is joined as it stands, so it is empty or starts
// with a backslash. On true the caller closes the key.
bool OpenUserKey(LPCWSTR maker, LPCWSTR driver, LPCWSTR printer, LPCWSTR tail, HKEY* key) {
  std::u16string path;
  if (!Cfg_BuildPrinterKeyPath(maker, driver, printer, &path)) return false;
  path += tail;
  return Cfg_OpenUserRegKey(FALSE, path.c_str(), key) == ERROR_SUCCESS;
}

// A stored record is outside input: its key and texts may fill their
// fields to the end. Each is cut to what its field can hold with the
// terminator, as the order entries that name them are, so that a record
// always matches the entry made from it.
void TerminateTexts(Tab_WatermarkRecord* record) {
  BYTE* bytes = reinterpret_cast<BYTE*>(record);
  // The last whole unit is cleared, two bytes for a WCHAR, as one zero byte alone would not end
  // the text. Going by byte offset avoids a WCHAR pointer to an odd address.
  const auto cut = [bytes](size_t offset, size_t fieldBytes, size_t unit) {
    std::memset(bytes + offset + fieldBytes - unit, 0, unit);
  };
  cut(offsetof(Tab_WatermarkRecord, szKey), sizeof record->szKey, sizeof(CHAR));
  cut(offsetof(Tab_WatermarkRecord, szWmkTitle), sizeof record->szWmkTitle, sizeof(WCHAR));
  cut(offsetof(Tab_WatermarkRecord, szWmkStr), sizeof record->szWmkStr, sizeof(WCHAR));
  cut(offsetof(Tab_WatermarkRecord, szFontName), sizeof record->szFontName, sizeof(WCHAR));
}

}  // namespace

// Texts that agree in all n characters are equal even without a NUL, so neither needs one.
bool Wmk_SameText(const WCHAR* a, const WCHAR* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    WCHAR x = CharAt(a, i);
    if (x != CharAt(b, i)) return false;
    if (x == 0) return true;
  }
  return true;
}

DWORD Wmk_ReadSharedWatermarks(HANDLE printer, Tab_WatermarkRecord** list) {
  *list = nullptr;
  DWORD count = 0, needed = 0, type = 0;
  if (GetPrinterDataW(printer, u"WMInfoCnt", &type, reinterpret_cast<LPBYTE>(&count), sizeof count,
                      &needed) != ERROR_SUCCESS ||
      needed != sizeof count)
    return 0;
  // The count is outside input: never more records than the list can keep.
  const DWORD n = count < WMK_SHARED_MAX ? count : WMK_SHARED_MAX;
  // One zeroed record follows the last. A stored count of 0 still puts a block in *list, so
  // callers free by the pointer, not by the count.
  auto* block =
      static_cast<Tab_WatermarkRecord*>(GlobalAlloc(GPTR, (n + 1) * sizeof(Tab_WatermarkRecord)));
  if (block == nullptr) return 0;
  for (DWORD i = 1; i <= n; ++i) {
    WCHAR name[32];
    Plat_FormatW(name, 32, u"WaterMark%u", static_cast<unsigned>(i));
    // WaterMark1 goes to block[0]: the value numbers start at 1.
    if (GetPrinterDataW(printer, name, &type, reinterpret_cast<LPBYTE>(&block[i - 1]),
                        sizeof(Tab_WatermarkRecord), &needed) != ERROR_SUCCESS ||
        needed != sizeof(Tab_WatermarkRecord)) {
      GlobalFree(block);
      return 0;
    }
    TerminateTexts(&block[i - 1]);
  }
  *list = block;
  return n;
}

DWORD Wmk_ReadUserWatermarks(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver,
                             Tab_WatermarkRecord** list) {
  *list = nullptr;
  HKEY key = nullptr;
  if (!OpenUserKey(maker, driver, printer, u"", &key)) return 0;
  DWORD result = 0;
  DWORD count = 0;
  if (ReadRegBlock(key, u"WMInfoCnt", &count, sizeof count)) {
    const DWORD n = count < WMK_USER_MAX ? count : WMK_USER_MAX;
    auto* block =
        static_cast<Tab_WatermarkRecord*>(GlobalAlloc(GPTR, (n + 1) * sizeof(Tab_WatermarkRecord)));
    bool ok = block != nullptr;
    // ok stops the loop at the first value that fails, and the one exit below closes the key on
    // every path.
    for (DWORD i = 1; ok && i <= n; ++i) {
      WCHAR name[32];
      Plat_FormatW(name, 32, u"WaterMark%u", static_cast<unsigned>(i));
      ok = ReadRegBlock(key, name, &block[i - 1], sizeof(Tab_WatermarkRecord));
      if (ok) TerminateTexts(&block[i - 1]);
    }
    if (ok) {
      *list = block;
      result = n;
    } else {
      GlobalFree(block);
    }
  }
  RegCloseKey(key);
  return result;
}

int Wmk_WatermarkMatchesOrder(const Tab_WatermarkOrder* entry, const Tab_WatermarkRecord* record) {
  // Two keys decide alone: "A1" against "B2" is no match even if both titles are "Draft". With
  // either key empty the titles decide.
  if (entry->szKey[0] != 0 && record->szKey[0] != 0)
    return std::strncmp(entry->szKey, record->szKey, sizeof entry->szKey) == 0 ? 1 : 0;
  return Wmk_SameText(entry->szName, record->szWmkTitle, 32) ? 1 : 0;
}

namespace {

const Tab_WatermarkRecord* FindOrderedBy(const Tab_WatermarkOrder* entry,
                                         const Tab_WatermarkRecord* shared, DWORD sharedCount,
                                         const Tab_WatermarkRecord* user, DWORD userCount,
                                         Wmk_OrderMatcher matches) {
  const Tab_WatermarkRecord* list = entry->bPublic ? shared : user;
  const DWORD count = entry->bPublic ? sharedCount : userCount;
  for (DWORD i = 0; list != nullptr && i < count; ++i)
    if (matches(entry, &list[i])) return &list[i];
  return nullptr;
}

}  // namespace

const Tab_WatermarkRecord* Wmk_FindOrdered(const Tab_WatermarkOrder* entry,
                                           const Tab_WatermarkRecord* shared, DWORD sharedCount,
                                           const Tab_WatermarkRecord* user, DWORD userCount) {
  return FindOrderedBy(entry, shared, sharedCount, user, userCount, Wmk_WatermarkMatchesOrder);
}

DWORD Wmk_BuildWatermarkOrder(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver,
                              const Tab_WatermarkRecord* shared, DWORD sharedCount,
                              const Tab_WatermarkRecord* user, DWORD userCount,
                              Tab_WatermarkOrder** order) {
  return Wmk_BuildWatermarkOrderBy(maker, printer, driver, shared, sharedCount, user, userCount,
                                   Wmk_WatermarkMatchesOrder, order);
}

DWORD Wmk_BuildWatermarkOrderBy(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver,
                                const Tab_WatermarkRecord* shared, DWORD sharedCount,
                                const Tab_WatermarkRecord* user, DWORD userCount,
                                Wmk_OrderMatcher matches, Tab_WatermarkOrder** order) {
  *order = nullptr;
  // Counts of null lists become 0, so the loops over them never touch the pointer.
  if (shared == nullptr) sharedCount = 0;
  if (user == nullptr) userCount = 0;
  const uint64_t total = static_cast<uint64_t>(sharedCount) + userCount;
  // At most 30 + 20 = 50 entries; the 64-bit sum cannot wrap below that limit.
  if (total == 0 || total > WMK_SHARED_MAX + WMK_USER_MAX) return 0;
  auto* entries =
      static_cast<Tab_WatermarkOrder*>(GlobalAlloc(GPTR, total * sizeof(Tab_WatermarkOrder)));
  if (entries == nullptr) return 0;
  DWORD taken = 0;

  HKEY key = nullptr;
  if (OpenUserKey(maker, driver, printer, u"\\WMOrder", &key)) {
    // Order values are numbered from 0 and the first unreadable one ends the reading: with 00, 01
    // and 03 stored, 03 is not looked at.
    for (DWORD i = 0; taken < total && i < WMK_ORDER_MAX; ++i) {
      WCHAR name[32];
      Plat_FormatW(name, 32, u"WMOrder%02u", static_cast<unsigned>(i));
      Tab_WatermarkOrder entry;
      if (!ReadRegBlock(key, name, &entry, sizeof entry)) break;
      // The terminators go in before the matcher sees the entry, since stored texts may fill their
      // fields.
      entry.szKey[sizeof entry.szKey - 1] = 0;
      entry.szName[31] = 0;
      // Entries naming a watermark that no longer exists are dropped.
      if (FindOrderedBy(&entry, shared, sharedCount, user, userCount, matches))
        entries[taken++] = entry;
    }
    RegCloseKey(key);
  }
  // Watermarks the order does not name yet are appended in list order.
  auto appendMissing = [&](const Tab_WatermarkRecord* list, DWORD n, int32_t isPublic) {
    for (DWORD i = 0; i < n && taken < total; ++i) {
      bool present = false;
      // Entries appended by this loop count too, so two records that match each other yield one
      // entry. Both flags are reduced to yes or no because a stored bPublic may be 2 as well as 1.
      for (DWORD j = 0; j < taken && !present; ++j)
        present = (entries[j].bPublic != 0) == (isPublic != 0) && matches(&entries[j], &list[i]);
      if (present) continue;
      Tab_WatermarkOrder& entry = entries[taken++];
      std::memset(&entry, 0, sizeof entry);
      std::memcpy(entry.szKey, list[i].szKey, sizeof entry.szKey);
      entry.szKey[sizeof entry.szKey - 1] = 0;
      entry.bPublic = isPublic;
      std::memcpy(entry.szName, list[i].szWmkTitle, sizeof entry.szName);
      entry.szName[31] = 0;
    }
  };
  if (taken < total) {
    // Shared before user: with 3 shared, 2 user and 2 stored entries kept, the remaining 3 slots
    // are filled in that order.
    appendMissing(shared, sharedCount, 1);
    appendMissing(user, userCount, 0);
  }
  if (taken == 0) {
    GlobalFree(entries);
    return 0;
  }
  *order = entries;
  return taken;
}
