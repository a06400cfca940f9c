// The built-in display-string tables: their shape (the closing row where
// the count says, sections and keys in place), the lookup by section name,
// and what they do with the shipped model file: the texts they take are
// the model's texts for their keys, and a dialog relabelled from them shows
// those texts on the controls the rows name.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/disp_string_catalogue.h"
#include "common/disp_strings.h"
#include "platform/win_user.h"
#include "tests/common/kpd_fixture.h"
#include "uiproc/framework/disp_string_export.h"

namespace catalogue_test {
namespace {

using quarten_test::Bytes;
using quarten_test::KpdPtr;
using quarten_test::KpdTest;
using quarten_test::W;

std::vector<const Ui_DispStringTable*> Catalogue() {
  size_t count = 0;
  const Ui_DispStringTable* tables = Ui_GetDispStringCatalogue(&count);
  std::vector<const Ui_DispStringTable*> all;
  for (size_t t = 0; t < count; ++t) all.push_back(&tables[t]);
  return all;
}

bool IsZeroRow(const Cfg_DispStringRow& row) {
  static const Cfg_DispStringRow kZero = {};
  return std::memcmp(&row, &kZero, sizeof row) == 0;
}

std::u16string RowText(const Cfg_DispStringRow& row) {
  size_t n = 0;
  while (n < CFG_DISP_TEXT_CHARS && row.Text[n]) ++n;
  return std::u16string(row.Text, n);
}

// Whether an earlier row of the table has the row's key (such a row is
// never filled: the first row with a key takes its text).
bool RepeatsAKey(const Ui_DispStringTable& table, int row) {
  for (int earlier = 0; earlier < row; ++earlier)
    if (std::strcmp(table.Rows[earlier].Key, table.Rows[row].Key) == 0) return true;
  return false;
}

TEST(DispStringCatalogue, every_table_ends_where_its_count_says_with_its_sections_and_keys) {
  const auto tables = Catalogue();
  ASSERT_GT(tables.size(), 100u);
  for (const Ui_DispStringTable* table : tables) {
    ASSERT_NE(table->Sections[0], nullptr);
    SCOPED_TRACE(table->Sections[0]);
    // Sections first, then nulls only.
    bool ended = false;
    for (const char* section : table->Sections) {
      if (!section) ended = true;
      EXPECT_TRUE(!ended || !section);
      if (section) EXPECT_NE(section[0], 0);
    }
    ASSERT_GT(table->RowCount, 0);
    // The closing row is all zero: both the loaders and the dialog framework
    // stop there, and no row before it is.
    for (int r = 0; r < table->RowCount; ++r) {
      const Cfg_DispStringRow& row = table->Rows[r];
      EXPECT_FALSE(IsZeroRow(row)) << "row " << r;
      EXPECT_NE(row.Key[0], 0) << "row " << r;
      EXPECT_NE(row.ControlIds[0], 0) << row.Key;
      // Only the dialog's own row names more than one control.
      if (r > 0) EXPECT_EQ(row.ControlIds[1], 0) << row.Key;
    }
    EXPECT_TRUE(IsZeroRow(table->Rows[table->RowCount]));
  }
}

TEST(DispStringCatalogue, each_section_name_finds_its_tables_in_catalogue_order) {
  std::map<std::string, std::vector<const Ui_DispStringTable*>> bySection;
  for (const Ui_DispStringTable* table : Catalogue())
    for (const char* section : table->Sections) {
      if (!section) break;
      auto& tables = bySection[section];
      if (tables.empty() || tables.back() != table) tables.push_back(table);
    }
  for (const auto& [section, tables] : bySection) {
    for (size_t k = 0; k < tables.size(); ++k)
      EXPECT_EQ(Ui_FindDispStringTable(section.c_str(), static_cast<int>(k)), tables[k])
          << section << " " << k;
    EXPECT_EQ(Ui_FindDispStringTable(section.c_str(), static_cast<int>(tables.size())), nullptr)
        << section;
  }
  // A table may fill from more than one section.
  const Ui_DispStringTable* nup = Ui_FindDispStringTable("Dlg_SetNupStyle", 0);
  ASSERT_NE(nup, nullptr);
  EXPECT_EQ(Ui_FindDispStringTable("Property_2", 1), nup);
  const Ui_DispStringTable* layout = Ui_FindDispStringTable("Property_2", 0);
  ASSERT_NE(layout, nullptr);
  EXPECT_STREQ(layout->Rows[0].Key, "Prop_Layout");
  EXPECT_EQ(Ui_FindDispStringTable("No_Such_Section", 0), nullptr);
  EXPECT_EQ(Ui_FindDispStringTable("Property_2", -1), nullptr);
  EXPECT_EQ(Ui_FindDispStringTable(nullptr, 0), nullptr);
}

TEST(DispStringCatalogue, menu_rows_carry_the_menu_id_and_date_parts_their_numbers) {
  const Ui_DispStringTable* menu = Ui_FindDispStringTable("MyTab_Right_Menu", 0);
  ASSERT_NE(menu, nullptr);
  for (int r = 0; r < menu->RowCount; ++r)
    EXPECT_EQ(menu->Rows[r].ControlIds[0], 900) << menu->Rows[r].Key;
  const Ui_DispStringTable* parts = Ui_FindDispStringTable("Dlg_InterimAuthenticSetting", 1);
  ASSERT_NE(parts, nullptr);
  ASSERT_EQ(parts->RowCount, 8);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(parts->Rows[r].ControlIds[0], r + 1) << parts->Rows[r].Key;
}

class CatalogueFillTest : public KpdTest {
 protected:
  void TearDown() override {
    Ui_ClearDispStringTexts();
    KpdTest::TearDown();
  }
};

// Clearing leaves every text all zero: a filled text, one cut to nothing
// at its first character with the rest left behind, one holding only its
// last character, and the untouched rows.
TEST_F(CatalogueFillTest, clearing_empties_every_text_whole) {
  size_t count = 0;
  const Ui_DispStringTable* tables = Ui_GetDispStringCatalogue(&count);
  ASSERT_GT(count, 2u);
  WCHAR* filled = tables[0].Rows[0].Text;
  WCHAR* cut = tables[1].Rows[0].Text;
  WCHAR* last = tables[count - 1].Rows[tables[count - 1].RowCount - 1].Text;
  std::memcpy(filled, u"Paper Source", sizeof u"Paper Source");
  std::memcpy(cut, u"Left behind", sizeof u"Left behind");
  cut[0] = 0;
  last[CFG_DISP_TEXT_CHARS - 1] = u'x';
  Ui_ClearDispStringTexts();
  const WCHAR empty[CFG_DISP_TEXT_CHARS] = {};
  for (size_t t = 0; t < count; ++t)
    for (int r = 0; r < tables[t].RowCount; ++r)
      ASSERT_EQ(std::memcmp(tables[t].Rows[r].Text, empty, sizeof empty), 0)
          << tables[t].Rows[r].Key;
}

TEST_F(CatalogueFillTest, one_section_gives_the_same_text_to_both_tables_it_fills) {
  kpdw::SectionFile file;
  file.AddKeywords("Dlg_InterimAuthenticSetting")
      .AddEntry("Dlg_InterimAuthenticSetting", "", u"Authentication")
      .AddEntry("InterimDATCDateY", "", u"Year")
      .AddEntry("InterimDATCColon", "", u":");
  file.AddKeywords("Property_4").AddEntry("Watermark", "", u"Watermark");
  auto kpd = Open(file.Build());
  ASSERT_TRUE(kpd);

  const Ui_DispStringTable* dialog = Ui_FindDispStringTable("Dlg_InterimAuthenticSetting", 0);
  const Ui_DispStringTable* parts = Ui_FindDispStringTable("Dlg_InterimAuthenticSetting", 1);
  ASSERT_TRUE(dialog && parts);
  EXPECT_EQ(Kpd_LoadDispStringTable(kpd.get(), "Dlg_InterimAuthenticSetting", dialog->Rows), 1);
  EXPECT_EQ(Kpd_LoadDispStringTable(kpd.get(), "Dlg_InterimAuthenticSetting", parts->Rows), 1);
  EXPECT_EQ(std::u16string(dialog->Rows[0].Text), u"Authentication");
  EXPECT_EQ(std::u16string(parts->Rows[0].Text), u"Year");
  EXPECT_EQ(std::u16string(parts->Rows[7].Text), u":");

  // Both tables of the stamp and overlay page share the key Watermark.
  for (int occurrence = 0; occurrence < 2; ++occurrence) {
    const Ui_DispStringTable* page = Ui_FindDispStringTable("Property_4", occurrence);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Kpd_LoadDispStringTable(kpd.get(), "Property_4", page->Rows), 1);
    EXPECT_EQ(std::u16string(page->Rows[1].Text), u"Watermark");
  }
}

// The model's own file names every section of the catalogue and gives each
// table's own row a text, so no dialog falls back to its template's texts.
TEST_F(CatalogueFillTest, the_model_file_fills_every_table) {
  KpdPtr model(Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(model);
  size_t count = 0;
  const Ui_DispStringTable* tables = Ui_GetDispStringCatalogue(&count);
  for (size_t t = 0; t < count; ++t) {
    for (const char* section : tables[t].Sections) {
      if (!section) break;
      EXPECT_EQ(Kpd_LoadDispStringTable(model.get(), section, tables[t].Rows), 1) << section;
    }
    for (int r = 0; r < tables[t].RowCount; ++r) {
      // A key that an earlier row of the table already has is never filled:
      // only the first row with a key takes its text.
      bool repeated = false;
      for (int earlier = 0; earlier < r; ++earlier)
        repeated |= std::strcmp(tables[t].Rows[earlier].Key, tables[t].Rows[r].Key) == 0;
      if (repeated) {
        EXPECT_EQ(tables[t].Rows[r].Text[0], 0) << tables[t].Rows[r].Key;
        continue;
      }
      EXPECT_NE(tables[t].Rows[r].Text[0], 0)
          << tables[t].Sections[0] << " / " << tables[t].Rows[r].Key;
    }
  }
}

// The model's text of a key in the last of the table's sections that has
// it (a later section overrides an earlier one), cut to a row's room;
// empty when none has it.
std::u16string ModelText(Kpd_File* model, const Ui_DispStringTable& table, const char* key) {
  std::u16string found;
  for (const char* section : table.Sections) {
    if (!section) break;
    WCHAR text[CFG_SINGLE_TEXT_CHARS] = {};
    if (!Kpd_GetDispString(model, section, key, text, 0) || !text[0]) continue;
    found = std::u16string(text).substr(0, CFG_DISP_TEXT_CHARS - 1);
  }
  return found;
}

// Each text a table takes from the model file is the model's text for the
// row's key, as a single lookup reads it.
TEST_F(CatalogueFillTest, each_filled_text_is_the_models_text_for_its_key) {
  KpdPtr model(Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(model);
  size_t filled = 0;
  for (const Ui_DispStringTable* table : Catalogue()) {
    for (const char* section : table->Sections)
      if (section) Kpd_LoadDispStringTable(model.get(), section, table->Rows);
    for (int r = 0; r < table->RowCount; ++r) {
      if (RepeatsAKey(*table, r)) continue;
      EXPECT_EQ(RowText(table->Rows[r]), ModelText(model.get(), *table, table->Rows[r].Key))
          << table->Sections[0] << " / " << table->Rows[r].Key;
      ++filled;
    }
  }
  EXPECT_GT(filled, 1000u);
}

// A window standing for a dialog, with a static control per id.
class Dialog {
 public:
  explicit Dialog(const std::vector<int>& ids) {
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = u"CatalogueTestDialog";
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    window_ = CreateWindowExW(0, u"CatalogueTestDialog", u"template", WS_OVERLAPPEDWINDOW, 0, 0,
                              300, 200, nullptr, nullptr, nullptr, nullptr);
    for (int id : ids)
      CreateWindowExW(0, u"Static", u"template", WS_CHILD, 0, 0, 80, 20, window_,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
  ~Dialog() { DestroyWindow(window_); }
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

std::u16string WindowText(HWND window) {
  WCHAR text[300] = {};
  GetWindowTextW(window, text, 300);
  return text;
}

// A dialog relabelled from a table filled from the shipped model shows the
// model's caption and the model's text of each row on the control the row
// names; a text read by code labels nothing.
TEST_F(CatalogueFillTest, a_relabelled_dialog_shows_the_models_texts) {
  KpdPtr model(Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(model);
  for (const char* section :
       {"Dlg_CropMark", "Dlg_PerfectBinding", "Dlg_Consumables", "Dlg_CustomPaper"}) {
    SCOPED_TRACE(section);
    const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
    ASSERT_NE(table, nullptr);
    for (const char* filling : table->Sections)
      if (filling) ASSERT_EQ(Kpd_LoadDispStringTable(model.get(), filling, table->Rows), 1);
    std::vector<int> ids;
    for (int r = 1; r < table->RowCount; ++r)
      if (table->Rows[r].ControlIds[0] != CFG_DISP_NO_CONTROL)
        ids.push_back(table->Rows[r].ControlIds[0]);
    Dialog dialog(ids);
    ASSERT_EQ(ReplaceDlgDispString(dialog.get(), table->Rows), 1);
    const std::u16string caption = ModelText(model.get(), *table, table->Rows[0].Key);
    ASSERT_FALSE(caption.empty());
    EXPECT_EQ(WindowText(dialog.get()), caption);
    int labelled = 0;
    for (int r = 1; r < table->RowCount; ++r) {
      const Cfg_DispStringRow& row = table->Rows[r];
      if (row.ControlIds[0] == CFG_DISP_NO_CONTROL || RepeatsAKey(*table, r)) continue;
      const std::u16string text = ModelText(model.get(), *table, row.Key);
      EXPECT_EQ(WindowText(GetDlgItem(dialog.get(), row.ControlIds[0])),
                text.empty() ? u"template" : text)
          << row.Key;
      labelled += !text.empty();
    }
    EXPECT_GT(labelled, 1);
    // No control shows a text the model gives a row read by code.
    for (int r = 1; r < table->RowCount; ++r) {
      if (table->Rows[r].ControlIds[0] != CFG_DISP_NO_CONTROL) continue;
      const std::u16string byCode = RowText(table->Rows[r]);
      for (int id : ids)
        if (!byCode.empty()) EXPECT_NE(WindowText(GetDlgItem(dialog.get(), id)), byCode) << id;
    }
  }
}

}  // namespace
}  // namespace catalogue_test
