// The model's labels on the library's pages in a real property sheet: each
// text of the common items and of the page's own table lands on the control
// that shows it, and on no other control of the page (the hint panel and the
// page's own fields keep theirs). A picture of each labelled page is kept
// when QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/disp_string_catalogue.h"
#include "common/disp_strings.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/page_procs.h"

namespace pages_test {
namespace page_labels_test {

class PageLabelsTest : public ModelPageTest {
 protected:
  void TearDown() override {
    ModelPageTest::TearDown();
    Ui_ClearDispStringTexts();
  }
};

std::u16string RowText(const Cfg_DispStringRow& row) {
  size_t n = 0;
  while (n < CFG_DISP_TEXT_CHARS && row.Text[n]) ++n;
  return std::u16string(row.Text, n);
}

// The labels a table puts on a page: control id -> text. Rows from `first`
// on; the common table's view names (rows 1 to 5) label the view toggle,
// which the preview pane keeps.
void AddLabels(const char* section, int first, std::map<int, std::u16string>& labels) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  ASSERT_NE(table, nullptr) << section;
  for (int r = first; r < table->RowCount; ++r) {
    const Cfg_DispStringRow& row = table->Rows[r];
    if (!row.Text[0]) continue;
    for (int i = 0; i < CFG_DISP_IDS && row.ControlIds[i]; ++i)
      if (row.ControlIds[i] != CFG_DISP_NO_CONTROL) labels[row.ControlIds[i]] = RowText(row);
  }
}

TEST_F(PageLabelsTest, each_model_label_lands_on_its_control_and_on_no_other) {
  const struct {
    int templateId;
    DLGPROC proc;
    const char* section;
    const char* picture;
  } pages[] = {
      {161, Prc_DocInitializeProc, "Property_13", "labels-initialize"},
      {206, Prc_DocOtherProc, "Property_Other", "labels-other"},
      {202, Prc_DocFinishingProc_T2, "Property_12", "labels-finish"},
      {205, Prc_DocQualityMonoProc, "Property_6", "labels-quality"},
      {201, Prc_DocPaper2Proc, "Property_2", "labels-layout"},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.section);
    LoadModelTexts({"Property_0", p.section});
    std::map<int, std::u16string> labels;
    AddLabels("Property_0", 6, labels);
    AddLabels(p.section, 1, labels);
    ASSERT_GT(labels.size(), 8u);

    quarten_test::SheetSession& session = NewSession();
    ASSERT_NE(OpenPages(session, {{p.templateId, p.proc}}), nullptr);
    size_t landed = 0;
    for (const auto& [id, text] : labels) {
      if (!GetDlgItem(page, id)) continue;  // a popup's button
      EXPECT_EQ(Text(page, id), text) << "control " << id;
      ++landed;
    }
    EXPECT_GT(landed, 8u);
    // No other control of the page shows one of the labels.
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const int id = GetDlgCtrlID(child);
      if (labels.count(id)) continue;
      const std::u16string shown = Text(page, id);
      for (const auto& [labelled, text] : labels)
        EXPECT_NE(shown, text) << "control " << id << " shows the label of " << labelled;
    }
    EXPECT_TRUE(Picture(page, p.picture));
  }
}

}  // namespace page_labels_test
}  // namespace pages_test
