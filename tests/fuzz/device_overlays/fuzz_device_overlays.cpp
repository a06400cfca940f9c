// Fuzz target: the overlay list a printer answers, as many bytes as it
// sent. The table is filled from it; every row's texts end within their
// fields, the valid rows are the ones counted and their names start with
// "*", and the text of edit 3106 built from the table (sides taken from
// the answer's first bytes) ends within its room.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "common/oemdev.h"
#include "uiproc/pages/overlay/device_overlays.h"

namespace {

bool Ended(const WCHAR* text, size_t chars) {
  for (size_t i = 0; i < chars; ++i)
    if (text[i] == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tab_DevOvlEntry table[TAB_DEVOVL_ENTRIES];
  const Tab_DevOvlTexts texts = Tab_DevOvlModelTexts();
  Tab_OvlResetDevOvlTable(table, texts);
  const int valid = Tab_OvlFillDevOvlTable(table, data, size, texts);
  int counted = 0;
  for (const Tab_DevOvlEntry& row : table) {
    for (const WCHAR* t :
         {row.szName, row.szPaper, row.szOrientation, row.szColor, row.szDate, row.szResolution})
      if (!Ended(t, TAB_DEVOVL_TEXT_CHARS)) std::abort();
    if (row.bValid) {
      ++counted;
      if (row.szName[0] != u'*') std::abort();
    }
  }
  if (counted != valid || valid > TAB_DEVOVL_ENTRIES) std::abort();
  if (size < 4 + sizeof(Xapi_OverlayEntry) && valid != 0) std::abort();

  static OEMDEV oemdev;
  std::memset(&oemdev.DevOvlInfo, 0, sizeof oemdev.DevOvlInfo);
  std::memcpy(&oemdev.DevOvlInfo, data,
              size < sizeof oemdev.DevOvlInfo ? size : sizeof oemdev.DevOvlInfo);
  WCHAR text[TAB_DEVOVL_FORM_TEXT_CHARS + 1];
  text[TAB_DEVOVL_FORM_TEXT_CHARS] = 0x5A5A;
  Tab_OvlDeviceFormText(&oemdev, table, texts.Strings, text, TAB_DEVOVL_FORM_TEXT_CHARS);
  if (!Ended(text, TAB_DEVOVL_FORM_TEXT_CHARS) || text[TAB_DEVOVL_FORM_TEXT_CHARS] != 0x5A5A)
    std::abort();
  return 0;
}
