/*
 * Finds a default paper's keyword in up to two passes over the configuration's PaperSize rows,
 * which end at an empty keyword: first by the user's country, then by the paper id read from the
 * model file.
 */
#include "uiproc/framework/user_locale.h"

#include "common/model_defaults.h"
#include "common/paper_sections.h"
#include "common/system_queries.h"

namespace {

bool HoldsCountry(const Cfg_PaperSizeRow& row, int country) {
  for (uint32_t code : row.AliasParameters)
    if (code == static_cast<uint32_t>(country)) return true;
  return false;
}

}  // namespace

LPCSTR Ui_GetDefaultPaperKey(const Cfg_DeviceConfig* config, Kpd_File* file) {
  static const CHAR kNone[] = "";
  if (!config || !config->PaperSize) return kNone;
  // Unused slots of a country list are 0: an unknown country matches none.
  const int country = Ui_GetUserCountryCode();
  if (country > 0) {
    for (const Cfg_PaperSizeRow* row = config->PaperSize; row->Head.Keyword[0]; ++row)
      if (HoldsCountry(*row, country)) return row->Head.Keyword;
  }
  DWORD id = 0;
  // An id of 0, or negative once read as signed, counts as no default.
  if (!Kpd_GetPaperSizeRecord(file, config, nullptr, &id, nullptr) || static_cast<int32_t>(id) <= 0)
    return kNone;
  // An id that no row holds ends in the empty text.
  for (const Cfg_PaperSizeRow* row = config->PaperSize; row->Head.Keyword[0]; ++row)
    if (row->Head.Value == static_cast<int32_t>(id)) return row->Head.Keyword;
  return kNone;
}
