// Fuzz target: a device description file read for the show-text table of
// the settings summary. Whatever the file holds, the table has no more
// rows than the file has room for entries, every key and text stays
// terminated within its row, and a lookup never fills more than it is
// given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/stores/easyset/summary_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kpd_File* file = quarten_fuzz::OpenKpdImage(data, size);
  if (!file) return 0;
  EasySet_LoadShowTextTableFrom(file);
  Kpd_CloseFile(file);
  const EasySet_ShowTextTable* table = EasySet_GetShowTextTable();
  if (table->Count > size / 16 + 1) std::abort();
  for (DWORD i = 0; i < table->Count; ++i) {
    const EasySet_ShowTextRow& row = table->Rows[i];
    if (row.Key[EASYSET_SHOW_KEY_BYTES - 1] != 0) std::abort();
    if (row.Text[EASYSET_SHOW_TEXT_CHARS - 1] != 0) std::abort();
  }
  WCHAR text[9] = {};
  text[8] = u'#';
  EasySet_LookupShowText(table->Count ? table->Rows[0].Key : "ES_Orientation", text, 8);
  if (text[7] != 0 || text[8] != u'#') std::abort();
  EasySet_FreeShowTextTable();
  return 0;
}
