// The constraint check as the pages run it, on the shipped model and its
// rule file: a pass after one control changed (every keystroke of an edit
// field runs one) and a full refresh (a page opening). The page is the
// Basics page with a real control for every item it shows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "common/kpd_reader.h"
#include "common/rule_file.h"
#include "platform/win_user.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"

namespace {

// Times repeated calls of DoConstraints against one fixture that is built on first use and then
// shared by both benchmarks. The fixture loads the configuration, options, items and rules, hands
// several of them to process-wide setters, and then creates a window whose children stand for the
// items. Pass fetches the fixture before its timed loop, so loading is not measured. The two
// benchmarks differ only in the control number they hand to Pass.
constexpr int kBasics = 200;
constexpr int kCopies = 1011;

// Widens byte by byte, one UTF-16 unit for each char, with no UTF-8 decoding, so the text must be
// ASCII.
std::u16string Wide(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

struct ShippedModel {
  Cfg_DeviceConfig* config = nullptr;
  Cfg_DeviceOptionRow* options = nullptr;
  DMode_DeviceOptionBlock defaults = {};
  Cst_Item* items = nullptr;
  Cst_RuleDirectory directory = {};
  std::unique_ptr<quarten_test::SheetSession> sheet;
  HWND page = nullptr;
  DWORD rules = 0;

  ShippedModel() {
    static std::string root = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                              "/quarten-bench-constraints";
    // The final 0 keeps a QUARTEN_ROOT that the caller has already set.
    setenv("QUARTEN_ROOT", root.c_str(), 0);
    const std::string folder = QUARTEN_DRIVER_DIR;
    Kpd_File* model = Kpd_OpenFileW(Wide(folder + "/QUARTEND.KPD").c_str());
    // Leaves page and items null, which Pass tests before it runs anything.
    if (!model) return;
    config = Kpd_BuildDeviceConfig(model);
    options = Kpd_BuildDeviceOptionList(model, config, &defaults);
    Kpd_CloseFile(model);
    Ui_SetLoadedConfig(config, options);
    items = Cst_BuildItems(Cst_GetControlItemTable(), options);
    Cst_SetItems(items);
    Cst_ApplyNumberingType(items, config);
    Cst_RenameBindingEdgeItem(config, &DMode_DefaultOemDev);
    Kpd_File* ruleFile = Kpd_OpenOwnLayoutFileW(Wide(folder + "/QUARTENC.KPD").c_str());
    Kpd_ReadRuleTables(ruleFile, &directory);
    if (ruleFile) Kpd_CloseFile(ruleFile);
    rules = directory.RuleCount;
    // Needs the finished items and config as well as the rule tables, so it comes after all three
    // are loaded.
    Cst_BuildRuleIndex(Cst_GetRuleTables()->Rules, directory.RuleCount, items, config);
    Ui_AllocMessagePool();
    Ui_AllocChangeMessagePool();
    Ui_AllocConstraintMessagePool();
    Ui_AllocHintPool();
    Ui_AllocHintTable();

    sheet = std::make_unique<quarten_test::SheetSession>();
    sheet->settings() = DMode_DefaultOemDev;
    sheet->options() = defaults;
    // Must follow the copy of defaults, which would overwrite it.
    sheet->options().nShowConstraintMsg = 0;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    // A plain window class has no room for DWLP_USER. With 64-bit pointers that slot covers bytes
    // 16 to 23, so 64 is enough.
    wc.cbWndExtra = 64;
    wc.lpszClassName = u"BenchPage";
    RegisterClassExW(&wc);
    page = CreateWindowExW(0, u"BenchPage", u"", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                           nullptr);
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet->context()));
    SetWindowLongPtrW(page, GWLP_ID, kBasics);
    // Every control of the page's items, of the kind the item names.
    for (const Cst_Item* item = items; item && !Cst_ItemIsEnd(item); ++item) {
      bool onPage = false;
      // The list ends at its first zero or after CST_ID_SLOTS entries: 100, 200, 0 sets onPage at
      // the second entry and stops at the third.
      for (int d = 0; d < CST_ID_SLOTS && item->DialogIds[d]; ++d)
        onPage = onPage || item->DialogIds[d] == kBasics;
      // When several items share a control id, the first one decides the kind of window and the
      // rest are skipped.
      if (!onPage || item->ControlId <= 0 || GetDlgItem(page, item->ControlId)) continue;
      const bool combo = item->Kind == CST_KIND_COMBO;
      const bool edit = item->Kind == CST_KIND_NUMBER_EDIT;
      CreateWindowExW(0,
                      combo  ? u"COMBOBOX"
                      : edit ? u"EDIT"
                             : u"BUTTON",
                      u"", WS_CHILD | WS_VISIBLE | (combo || edit ? 0 : BS_AUTOCHECKBOX), 0, 0, 50,
                      20, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(item->ControlId)),
                      nullptr, nullptr);
    }
  }
};

ShippedModel& Model() {
  // Constructed once, even when loading fails, so later runs reuse the same outcome.
  static ShippedModel model;
  return model;
}

void Pass(benchmark::State& state, int32_t control) {
  ShippedModel& model = Model();
  if (!model.page || !model.items) {
    state.SkipWithError("the shipped model files were not found");
    return;
  }
  for (auto _ : state) {
    // Nothing is reset between iterations: each pass starts from the page as the previous one left
    // it.
    const int32_t result = DoConstraints(0, model.page, nullptr, control, -1, 0);
    benchmark::DoNotOptimize(result);
  }
  state.counters["rules"] = static_cast<double>(model.rules);
}

void BM_SingleControlPass(benchmark::State& state) {
  Pass(state, kCopies);
}
void BM_FullRefresh(benchmark::State& state) {
  // No control in the fixture has id 0, because ids of 0 or below are skipped there.
  Pass(state, 0);
}

BENCHMARK(BM_SingleControlPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
