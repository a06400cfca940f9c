/*
 * Holds key and text rows in one global memory block and answers lookups by copying text into a
 * caller's buffer. Loading frees the old block, sizes a new one from the section's descriptor,
 * publishes it in g_table and then has the entry walk fill it row by row. Lookups scan those rows
 * in order. Tab titles take a separate path: they come from a display-string table the caller
 * passes in and lose their accelerator marks on the way.
 */
#include "uiproc/stores/easyset/summary_texts.h"

#include <cstring>

#include "common/module_path.h"
#include "platform/win_base.h"
#include "uiproc/framework/module_instances.h"

namespace {

constexpr char kSection[] = "Easy_ShowSetting";
constexpr DWORD kEntryBytes = 16;

EasySet_ShowTextTable g_table = {0, nullptr};
// Stays locked from load to free, because g_table.Rows points straight into it.
HGLOBAL g_block = nullptr;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds ASCII letters only. Keys that agree over all room bytes match even without a NUL.
bool SameKey(const CHAR* a, const CHAR* b, size_t room) {
  for (size_t i = 0; i < room; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

struct Filling {
  EasySet_ShowTextRow* rows;
  DWORD count;
  DWORD next;
};

bool ReadEntry(Kpd_File* file, const Kpd_OptionEntry& entry, void* context) {
  auto* filling = static_cast<Filling*>(context);
  if (filling->next >= filling->count) return false;
  // The row is claimed before the reads, so an entry that fails to read still uses one up and
  // leaves the failed field zeroed.
  EasySet_ShowTextRow& row = filling->rows[filling->next++];
  // The keyword cut to the row's width: bytes up to its NUL or the width.
  CHAR key[EASYSET_SHOW_KEY_BYTES] = {};
  const DWORD got = Kpd_ReadAt(file, key, EASYSET_SHOW_KEY_BYTES - 1, entry.Keyword);
  if (got != KPD_READ_ERROR) {
    key[EASYSET_SHOW_KEY_BYTES - 1] = 0;
    std::memcpy(row.Key, key, sizeof key);
  }
  WCHAR text[KPD_STRINGW_CHARS] = {};
  if (Kpd_ReadStringW(file, entry.DisplayText, text)) {
    size_t n = 0;
    for (; n < EASYSET_SHOW_TEXT_CHARS - 1 && text[n]; ++n) row.Text[n] = text[n];
    row.Text[n] = 0;
  }
  return true;
}

}  // namespace

void EasySet_FreeShowTextTable(void) {
  if (g_block) {
    GlobalUnlock(g_block);
    GlobalFree(g_block);
  }
  g_block = nullptr;
  g_table.Count = 0;
  g_table.Rows = nullptr;
}

const EasySet_ShowTextTable* EasySet_GetShowTextTable(void) {
  return &g_table;
}

int EasySet_LoadShowTextTableFrom(Kpd_File* file) {
  EasySet_FreeShowTextTable();
  if (!file) return 0;
  const DWORD header = Kpd_FindSection(file, kSection);
  Kpd_SectionHeader section = {};
  if (!header || !Kpd_ReadSectionHeader(file, header, &section)) return 0;
  Kpd_Descriptor descriptor = {};
  if (!Kpd_ReadDescriptor(file, header + KPD_SECTION_HEADER_SIZE, &descriptor)) return 0;
  // A count the file cannot hold is damage, not a size to allocate.
  if (descriptor.Count <= 0 || !Kpd_CountFits(file, descriptor.Count, kEntryBytes)) return 0;
  const DWORD count = static_cast<DWORD>(descriptor.Count);
  // Zero-filling matters: rows left unfilled keep an empty key, which lookups skip.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, count * sizeof(EasySet_ShowTextRow));
  if (!block) return 0;
  auto* rows = static_cast<EasySet_ShowTextRow*>(GlobalLock(block));
  if (!rows) {
    GlobalFree(block);
    return 0;
  }
  g_block = block;
  g_table.Count = count;
  g_table.Rows = rows;
  Filling filling = {rows, count, 0};
  // The walk's result is not used. With a count of 5 and only 3 entries walked, Count stays 5, the
  // last two rows are blank and the load still returns 1.
  Kpd_WalkEntryChain(file, kSection, ReadEntry, &filling);
  return 1;
}

void EasySet_LoadShowTextTable(void) {
  EasySet_FreeShowTextTable();
  WCHAR path[MAX_PATH] = {};
  if (!Cfg_BuildSiblingPath(Ui_GetModuleInstance(), u"QUARTEND.KPD", path, MAX_PATH)) return;
  Kpd_File* file = Kpd_OpenFileW(path);
  if (!file) return;
  EasySet_LoadShowTextTableFrom(file);
  Kpd_CloseFile(file);
}

void EasySet_LookupShowText(LPCSTR key, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return;
  std::memset(buffer, 0, static_cast<size_t>(capacity) * sizeof(WCHAR));
  if (!key || !key[0]) return;
  for (DWORD i = 0; i < g_table.Count; ++i) {
    const EasySet_ShowTextRow& row = g_table.Rows[i];
    if (!row.Key[0] || !SameKey(row.Key, key, EASYSET_SHOW_KEY_BYTES)) continue;
    for (int n = 0; n < capacity - 1 && n < EASYSET_SHOW_TEXT_CHARS && row.Text[n]; ++n)
      buffer[n] = row.Text[n];
    return;
  }
}

void EasySet_RemoveAccelerators(LPWSTR text) {
  if (!text) return;
  LPWSTR out = text;
  for (LPCWSTR in = text; *in; ++in) {
    // Stepping over the mark lets the next character be copied unexamined, so "A&&B" becomes
    // "A&B". Since out never passes in, the text can be rewritten in place.
    if (*in == u'&' && in[1]) ++in;
    *out++ = *in;
  }
  *out = 0;
}

void EasySet_GetTabTitle(const Cfg_DispStringRow* table, LPCSTR key, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return;
  std::memset(buffer, 0, static_cast<size_t>(capacity) * sizeof(WCHAR));
  if (!table || !key) return;
  for (const Cfg_DispStringRow* row = table; row->Key[0]; ++row) {
    if (!SameKey(row->Key, key, CFG_DISP_KEY_BYTES)) continue;
    WCHAR text[EASYSET_SHOW_TEXT_CHARS] = {};
    for (int n = 0; n < EASYSET_SHOW_TEXT_CHARS - 1 && n < CFG_DISP_TEXT_CHARS && row->Text[n]; ++n)
      text[n] = row->Text[n];
    // Marks go before the cut to capacity: with capacity 4, "&Page" gives "Pag", where cutting
    // first would leave "Pa".
    EasySet_RemoveAccelerators(text);
    for (int n = 0; n < capacity - 1 && text[n]; ++n) buffer[n] = text[n];
    return;
  }
}
