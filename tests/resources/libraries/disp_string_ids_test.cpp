// The built-in display-string tables against the dialog templates of
// QUARTENS: every control a table's row names is a control of the template
// of that table's dialog, so a model's label lands on the control that shows
// it and nowhere else.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/disp_string_catalogue.h"
#include "common/disp_strings.h"
#include "platform/win_base.h"
#include "platform/win_resource.h"
#include "tests/platform/resources/template_view.h"
#include "tests/resources/libraries/disp_string_hosts.h"
#include "tests/support/state_root.h"

using quarten_test::DriverPath;

namespace {

constexpr WORD kEnglishLanguage = 1033;

class DispStringIds : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    dialogs_ = LoadLibraryW(DriverPath("QUARTENS.DLL").c_str());
    ASSERT_NE(dialogs_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (dialogs_) FreeLibrary(dialogs_);
    StateRootTest::TearDown();
  }

  // The control ids of a template; empty when the library has none.
  const std::set<uint32_t>& Controls(WORD id) {
    auto [at, added] = controls_.try_emplace(id);
    if (!added) return at->second;
    HRSRC found = FindResourceExW(dialogs_, RT_DIALOG, MAKEINTRESOURCEW(id), kEnglishLanguage);
    if (!found) return at->second;
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(dialogs_, found)));
    for (const auto& item : res_test::ReadDialog(bytes, SizeofResource(dialogs_, found)).items)
      at->second.insert(item.id);
    return at->second;
  }

  HMODULE dialogs_ = nullptr;
  std::map<WORD, std::set<uint32_t>> controls_;
};

TEST_F(DispStringIds, every_row_names_a_control_of_its_dialogs_template) {
  size_t count = 0;
  const Ui_DispStringTable* tables = Ui_GetDispStringCatalogue(&count);
  ASSERT_GT(count, 100u);
  size_t named = 0;
  for (size_t t = 0; t < count; ++t) {
    const Ui_DispStringTable& table = tables[t];
    const std::vector<uint16_t> templates = res_test::TemplatesOfTable(table);
    if (templates.empty()) continue;
    const bool common = res_test::IsCommonTable(table);
    // Row 0 of a dialog's table is its caption; the common table's row 0
    // labels a control like the others.
    std::map<int32_t, std::string> labelled;
    for (int r = common ? 0 : 1; r < table.RowCount; ++r) {
      const Cfg_DispStringRow& row = table.Rows[r];
      for (int i = 0; i < CFG_DISP_IDS && row.ControlIds[i]; ++i) {
        const int32_t id = row.ControlIds[i];
        if (id == CFG_DISP_NO_CONTROL) continue;
        bool found = false;
        for (uint16_t t : templates) found |= Controls(t).count(static_cast<uint32_t>(id)) > 0;
        EXPECT_TRUE(found) << table.Sections[0] << " (" << table.Rows[0].Key << ") row " << r << " "
                           << row.Key << " names " << id << ", not in its template";
        // One control, one label: only the view names of the common table
        // share the view toggle.
        const bool viewName = common && r <= 5;
        if (!viewName) {
          auto [at, added] = labelled.emplace(id, row.Key);
          EXPECT_TRUE(added) << table.Sections[0] << ": " << row.Key << " and " << at->second
                             << " both label " << id;
        }
        ++named;
      }
    }
  }
  // The pages and popups whose templates are complete label their controls.
  EXPECT_GT(named, 100u);
}

}  // namespace
