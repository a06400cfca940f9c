// Fuzz target: the constraint rule file QUARTENC.KPD, read into the rule
// tables and then used as the user-interface library's attach uses it: the
// per-page blocks sized by its rule count, the rule index built over the
// model's items, and its version text; then every rule is evaluated against
// a settings record, as a check does. The items and their binding to the
// settings are made once for the process.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/rule_file.h"
#include "common/version_strings.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/constraints/rule_eval.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/ui_tables.h"

namespace {

struct Items {
  Cst_Item* live = nullptr;
  // The items as the rules found them: an input's index marks items it
  // names (per-page rules), so each input starts from this copy.
  std::vector<Cst_Item> pristine;
};

// The model's items bound to one settings record, for the process: the
// binding does not depend on the rule file.
Items& ModelItems() {
  static Items items = [] {
    static OEMDEV settings;
    static DMode_DeviceOptionBlock block;
    Ui_SetLoadedConfig(quarten_fuzz::ShippedConfig(), quarten_fuzz::ShippedDeviceOptions());
    Items made;
    made.live = Cst_BuildItems(Cst_GetControlItemTable(), Ui_GetDeviceOptionList());
    Cst_SetItems(made.live);
    Cst_LoadOptionState(nullptr, 0, made.live, &settings, &block, nullptr,
                        Ui_GetDeviceOptionList());
    Cst_Item* end = made.live;
    while (!Cst_ItemIsEnd(end)) ++end;
    made.pristine.assign(made.live, end + 1);
    return made;
  }();
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Items& model = ModelItems();
  Cst_Item* items = model.live;
  std::copy(model.pristine.begin(), model.pristine.end(), items);
  Kpd_File* file = quarten_fuzz::OpenKpdImage(data, size);
  Cst_RuleDirectory directory = {};
  Kpd_ReadRuleTables(file, &directory);
  Kpd_CloseFile(file);

  Ui_AllocPageListBlocks(directory.RuleCount);
  const Cst_RuleTables* tables = Cst_GetRuleTables();
  Cst_BuildRuleIndex(tables ? tables->Rules : nullptr, directory.RuleCount, items,
                     Ui_GetDeviceConfig());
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
