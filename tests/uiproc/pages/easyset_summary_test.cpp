// The settings summary of the Edit Easy Set popup opened from the Easy Set
// bar of the real Basics page: hidden until the user asks for it, then the
// rows of the preset chosen in the list on the tab chosen above them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/printer_names.h"
#include "platform/spool_control.h"
#include "platform/win_commctrl.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/easyset/preset_store.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/stores/easyset/preset_apply.h"
#include "uiproc/stores/easyset/summary_list.h"

namespace pages_test {
namespace easyset_summary_test {

// Checks that the summary in the preset edit popup follows both the preset list and the tab
// control, and that its toggle grows and shrinks the dialog. The fixture opens a test printer and
// stores two presets under that printer's name and driver. The test then opens a page on the same
// printer, clicks through the popup and reads the list control back with window messages. The
// presets have to be stored before the popup opens, since the test looks them up there by name.
constexpr int kEdit = 1134, kPresets = 1907;

class EasySetSummaryTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    // An ASSERT inside a helper leaves only that helper, so the wrapper is what stops the set-up
    // when a load fails.
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    ASSERT_NO_FATAL_FAILURE(LoadModelTexts({"Dlg_EditEasySet"}));
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    ASSERT_TRUE(Ui_GetPrinterName(printer_, printerName_, MAX_PATH));
    ASSERT_TRUE(Ui_GetDriverName(printer_, driver_, MAX_PATH));
  }
  // GoogleTest calls this even after a fatal failure in SetUp, hence the checks on both handles.
  // The sheet goes first because its pages were opened on a session that uses the printer handle.
  void TearDown() override {
    if (sheet && IsWindow(sheet)) DestroyWindow(sheet);
    if (printer_) ClosePrinter(printer_);
    ModelPageTest::TearDown();
  }

  // Two private presets that differ in their copies and pages per sheet.
  void StoreTwo() {
    EasySet_PresetList* list = EasySet_NewPresetList();
    ASSERT_NE(list, nullptr);
    const BYTE flags[8] = {};
    for (const auto& [name, copies] : {std::pair{u"Three", 3}, std::pair{u"Nine", 9}}) {
      OEMDEV settings = Settings();
      settings.nCopies = static_cast<WORD>(copies);
      // Pages per sheet is tied to the copies so that one preset differs in two tabs: 3 copies
      // gives bNup 0, 9 copies gives bNup 1.
      settings.bNup = copies == 9 ? 1 : 0;
      EasySet_Preset* entry = EasySet_BuildPresetRecord(name, u"", flags, 0, 0, 0, printer_,
                                                        printerName_, &settings, nullptr);
      ASSERT_NE(entry, nullptr);
      ASSERT_TRUE(EasySet_AppendPreset(list, entry, EASYSET_SCOPE_PRIVATE));
    }
    // The printer and driver names are the ones SetUp read from the open handle, so the presets
    // belong to the printer the page is opened on.
    ASSERT_TRUE(EasySet_StorePrivatePresets(list, EASYSET_MAKER, printerName_, driver_));
    EasySet_FreePresetList(list);
  }

  // Reads the second column (subitem 1) of each row on the current tab, top to bottom. An empty
  // list gives an empty vector.
  static std::vector<std::u16string> Values(HWND dialog) {
    HWND list = GetDlgItem(dialog, EASYSET_DLG_SUMMARY_LIST);
    std::vector<std::u16string> values;
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < rows; ++r) {
      WCHAR text[260] = {};
      LVITEMW item = {};
      item.iSubItem = 1;
      item.pszText = text;
      item.cchTextMax = 260;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
      values.push_back(text);
    }
    return values;
  }
  // Compares whole cells, so "3" does not match "13", and the row order does not matter.
  static bool Holds(const std::vector<std::u16string>& values, const std::u16string& value) {
    for (const std::u16string& v : values)
      if (v == value) return true;
    return false;
  }
  // Returns the image index of the row's first column, which is how the list shows a tick or an
  // empty box.
  static int Mark(HWND dialog, int row) {
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    SendDlgItemMessageW(dialog, EASYSET_DLG_SUMMARY_LIST, LVM_GETITEMW, 0,
                        reinterpret_cast<LPARAM>(&item));
    return item.iImage;
  }
  // Returns the index of the first entry with exactly this name, or -1 if there is none. Looking
  // it up spares the test from assuming where other presets sort.
  int PresetRow(HWND dialog, const std::u16string& name) {
    const int count = static_cast<int>(SendDlgItemMessageW(dialog, kPresets, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[64] = {};
      SendDlgItemMessageW(dialog, kPresets, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      if (name == text) return i;
    }
    return -1;
  }

  // Stays null if SetUp stops before the printer is opened, which TearDown relies on.
  HANDLE printer_ = nullptr;
  WCHAR printerName_[MAX_PATH] = {};
  WCHAR driver_[MAX_PATH] = {};
};

TEST_F(EasySetSummaryTest, the_summary_follows_the_chosen_preset_and_tab) {
  ASSERT_NO_FATAL_FAILURE(StoreTwo());
  quarten_test::SheetSession& session = NewSession(printer_);
  session.settings() = Settings();
  ASSERT_NE(OpenPages(session, {{200, Prc_DocPaper1Proc}}), nullptr);
  // Set inside the callback and checked at the end; otherwise a popup that never opened would skip
  // every check and still pass.
  bool ran = false;
  RunPopup(GetDlgItem(page, kEdit), [&](HWND dialog) {
    ran = true;
    // Hidden at first; the toggle shows it below the buttons' old place.
    EXPECT_FALSE(Visible(dialog, EASYSET_DLG_SUMMARY_TABS));
    EXPECT_FALSE(Visible(dialog, EASYSET_DLG_SUMMARY_LIST));
    // The collapsed size is kept as the baseline for both later height comparisons.
    RECT hidden = {};
    GetWindowRect(dialog, &hidden);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(dialog, EASYSET_DLG_SUMMARY_TOGGLE)));
    EXPECT_TRUE(Visible(dialog, EASYSET_DLG_SUMMARY_TABS));
    EXPECT_TRUE(Visible(dialog, EASYSET_DLG_SUMMARY_LIST));
    RECT shown = {};
    GetWindowRect(dialog, &shown);
    EXPECT_GT(shown.bottom - shown.top, hidden.bottom - hidden.top);
    EXPECT_EQ(Text(dialog, EASYSET_DLG_SUMMARY_TOGGLE), u"Hide Setting List");
    HWND tabs = GetDlgItem(dialog, EASYSET_DLG_SUMMARY_TABS);
    ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 7);

    // The Basics tab of each preset shows its copies.
    for (const auto& [name, copies] : {std::pair{u"Three", u"3"}, std::pair{u"Nine", u"9"}}) {
      const int row = PresetRow(dialog, name);
      ASSERT_GE(row, 0);
      ASSERT_TRUE(Plat_UserSelect(GetDlgItem(dialog, kPresets), row));
      // Handles any messages still queued by the selection before the rows are read.
      Plat_PumpMessages();
      EXPECT_TRUE(Holds(Values(dialog), copies)) << std::string(name, name + 4);
    }
    // The Layout tab: its first row is the pages per sheet, ticked for
    // the preset that prints several pages on a sheet.
    ASSERT_TRUE(Plat_UserSelect(tabs, 1));
    Plat_PumpMessages();
    // "Nine" is still selected from the loop's last pass, so a missing "9" shows that the copies
    // row went away with the Basics tab.
    EXPECT_FALSE(Holds(Values(dialog), u"9"));
    EXPECT_EQ(Mark(dialog, 0), EASYSET_MARK_TICKED);
    // Only the preset changes here, while the Layout tab stays chosen: the mark must go from
    // ticked (bNup 1) to an empty box (bNup 0).
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(dialog, kPresets), PresetRow(dialog, u"Three")));
    Plat_PumpMessages();
    EXPECT_EQ(Mark(dialog, 0), EASYSET_MARK_BOX);

    // Hidden again: the dialog is as small as at first.
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(dialog, EASYSET_DLG_SUMMARY_TOGGLE)));
    EXPECT_FALSE(Visible(dialog, EASYSET_DLG_SUMMARY_LIST));
    RECT again = {};
    GetWindowRect(dialog, &again);
    EXPECT_EQ(again.bottom - again.top, hidden.bottom - hidden.top);
    Picture(dialog, "easyset-summary");
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(dialog, IDCANCEL)));
  });
  EXPECT_TRUE(ran);
}

}  // namespace easyset_summary_test
}  // namespace pages_test
