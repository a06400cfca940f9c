/*
 * Turns a stored location value into its display text by scanning the model's rows in order, up to
 * the row with an empty keyword.
 */
#include "common/profile_location_names.h"

#include "platform/win_base.h"

int ColorDlg_LookupModelItemName(const Cfg_DeviceConfig* config, int32_t value, WCHAR* text,
                                 size_t size) {
  if (!text || size == 0) return 0;
  text[0] = 0;
  if (!config || !config->Prof_Location) return 0;
  for (const Cfg_TextExtraRow* row = config->Prof_Location; row->Head.Keyword[0]; ++row) {
    if (row->Head.Value != value) continue;
    lstrcpynW(text, row->Text, static_cast<int>(size));
    return 1;
  }
  return 0;
}
