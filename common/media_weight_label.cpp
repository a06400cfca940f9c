// Setting a weight unit's label on a dialog control: kept apart from the
// list building so that only the pages that show labels bring in the
// window functions.
#include <cstring>

#include "common/media_type_list.h"
#include "platform/win_user.h"

void Cfg_SetWeightUnitLabel(const Cfg_DeviceConfig* config, HWND dialog, int unit, int controlId,
                            const void* rows, size_t rowStride) {
  if (!config || config->MediaType_WeightUnit == 0 || !rows || rowStride < sizeof(Cfg_OptionRow))
    return;
  const Cfg_WeightUnitRow* units = Cfg_GetWeightUnitTable();
  for (auto* at = static_cast<const BYTE*>(rows);; at += rowStride) {
    const auto* row = reinterpret_cast<const Cfg_OptionRow*>(at);
    if (!row->Keyword[0]) break;
    if (row->Value != unit) continue;
    for (const Cfg_WeightUnitRow* u = units; u->Keyword[0]; ++u)
      if (std::strcmp(u->Keyword, row->Keyword) == 0)
        SetWindowTextW(GetDlgItem(dialog, controlId), u->Label);
  }
}
