// Fuzz target: the constraint rule file QUARTENC.KPD, read into the rule
// tables and then used as the user-interface library's attach uses it: the
// per-page blocks sized by its rule count, the rule index built over the
// model's items, and its version text; then every rule is evaluated against
// a settings record, as a check does.
#include <cstddef>
#include <cstdint>

#include "common/rule_file.h"
#include "common/version_strings.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/constraints/rule_eval.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/ui_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Cst_Item* items = [] {
    Ui_SetLoadedConfig(quarten_fuzz::ShippedConfig(), quarten_fuzz::ShippedDeviceOptions());
    Cst_Item* built = Cst_BuildItems(Cst_GetControlItemTable(), Ui_GetDeviceOptionList());
    Cst_SetItems(built);
    return built;
  }();
  static OEMDEV settings;
  static DMode_DeviceOptionBlock block;
  Kpd_File* file = quarten_fuzz::OpenKpdImage(data, size);
  Cst_RuleDirectory directory = {};
  Kpd_ReadRuleTables(file, &directory);
  Kpd_CloseFile(file);

  Ui_AllocPageListBlocks(directory.RuleCount);
  const Cst_RuleTables* tables = Cst_GetRuleTables();
  Cst_BuildRuleIndex(tables ? tables->Rules : nullptr, directory.RuleCount, items,
                     Ui_GetDeviceConfig());
  Cst_LoadOptionState(nullptr, 0, items, &settings, &block, nullptr, Ui_GetDeviceOptionList());
  for (DWORD row = 0; row < directory.RuleCount && row < 4096; ++row) {
    int32_t truth = 0, first = -1;
    Cst_EvalRule(nullptr, 0, static_cast<int>(row), 0, &first, &truth);
  }
  Ver_ResetTexts();
  Ver_LoadRuleFileVersion(&directory);

  Cst_FreeRuleIndex();
  Ui_FreePageListBlocks();
  Cst_FreeRuleTables(&directory);
  return 0;
}
