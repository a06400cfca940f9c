/*
 * Fills the built-in default settings from the open device description file:
 * Kpd_LoadDefaultSettings collects the places to fill, and FillTemplate, handed to
 * DMode_EditDefaultOemDev, adds the OEMDEV it is given and passes everything to
 * Kpd_FillDefaultSettings.
 */
#include "uiproc/startup/model_default_settings.h"

#include <cstring>

#include "common/devmode_reset.h"
#include "common/model_defaults.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/default_per_page_row.h"
#include "uiproc/framework/user_locale.h"

// The default row is handed on as bare bytes, so its size must equal the one the reader works
// with.
static_assert(sizeof(Pop_PerPageRow) == KPD_PPROW_SIZE);

namespace {

struct LoadContext {
  Kpd_File* file;
  Cfg_DeviceConfig* config;
  LPCSTR paperKey;
  const Kpd_DefaultTargets* targets;
};

void FillTemplate(OEMDEV* oemdev, void* context) {
  auto* load = static_cast<LoadContext*>(context);
  // Works on a copy, so the caller's targets stay unchanged.
  Kpd_DefaultTargets targets = *load->targets;
  targets.oemdev = oemdev;
  Kpd_FillDefaultSettings(load->file, load->config, load->paperKey, targets);
}

}  // namespace

void Kpd_LoadDefaultSettings(Kpd_File* file, Cfg_DeviceConfig* config, int /*flag*/,
                             LPCSTR paperKey, HINSTANCE module, LPCWSTR fontLibrary) {
  if (!file || !config) return;
  Kpd_DefaultTargets targets = {};
  targets.perPageRow = reinterpret_cast<BYTE*>(&Pop_DefaultPerPageRow);
  targets.usMeasure = Ui_UsesUsMeasure() != 0;
  targets.module = module;
  targets.fontLibrary = fontLibrary;
  // The walk stops once both cover rows are found.
  for (Cst_FeatureOptionRow* row = Cst_FeatureOptionTable; row->Keyword && row->Keyword[0]; ++row) {
    if (std::strcmp(row->Keyword, "FrontCover_op") == 0) targets.frontCoverList = &row->OptionList;
    if (std::strcmp(row->Keyword, "BackCover_op") == 0) targets.backCoverList = &row->OptionList;
    if (targets.frontCoverList && targets.backCoverList) break;
  }
  // The context points at locals and is valid only until this function returns.
  LoadContext context = {file, config, paperKey, &targets};
  DMode_EditDefaultOemDev(FillTemplate, &context);
}
