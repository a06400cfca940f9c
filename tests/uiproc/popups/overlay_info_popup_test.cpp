// The Overlay Information popup over a real sheet, with form files on the
// test's drive: the rows and details of the chosen form, Import of a file
// already listed, Cancel after an Import, Delete in the two-page template
// and a form of the shared folder that cannot be deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/overlay_form.h"
#include "platform/win_base.h"
#include "platform/win_commdlg.h"
#include "platform/win_memory.h"
#include "tests/uiproc/pages/real_page_fixture.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/popups/overlay/overlay_info_popup.h"
#include "uiproc/startup/startup_state.h"
#include "uiproc/stores/overlay/form_store.h"

namespace pages_test {
namespace overlay_info_popup_test {

// The two values of nOverlay that the tests store or pick. PickPages searches the Pages list for
// the option row with such a Value, so the constants do not depend on the order or the wording of
// the rows.
constexpr int kPagesFirst = 3;  // Ovl_FirstPage
constexpr int kPagesAll = 2;    // Ovl_AllPage

// Writes a file that holds a version 2 header and nothing behind it. An empty name leaves szName
// zeroed, and the list then shows the file name alone. An orientation of 1 reads as Portrait in
// the details and 2 as Landscape. A failed ASSERT ends only this helper, not the test that called
// it.
void WriteForm(const std::u16string& path, const char* name, uint16_t orientation = 1) {
  Form_FileHeader h{};
  std::memcpy(h.szMagic, FORM_MAGIC, 4);
  h.wVersion = 2;
  h.wHeaderSize = FORM_HEADER_SIZE_V2;
  // Copies no terminator: a shorter name ends at the zeros of h{}, and a name as long as the field
  // fills it completely.
  std::memcpy(h.szName, name, std::min(std::strlen(name), sizeof h.szName));
  h.lPaperWidth = 2100;
  h.lPaperLength = 2970;
  h.wColor = 2;
  h.wOrientation = orientation;
  h.wResolution = 600;
  // The part before the last backslash is the folder, C:\Forms for C:\Forms\a.ZFO. Only that one
  // level is created, and the result is ignored because the folder already exists from the second
  // file on.
  const size_t slash = path.rfind(u'\\');
  CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, &h, sizeof h, &written, nullptr));
  CloseHandle(file);
}

// Owns the form store for the whole test. Run lends it to the page by pointer, so one test can
// open the popup several times and find the changes of the earlier round still in the store.
class OverlayInfoTest : public RealPageTest {
 protected:
  void SetUp() override {
    RealPageTest::SetUp();
    config_->Overlay_DlgType = 1;
    // The tests that work with the second form list or the two-page switch set this to 2 before
    // they call Run.
    config_->SoftOverlay_DlgType = 1;
    config_->OverlayInfoColor = 1;
    WriteForm(u"C:\\Forms\\a.ZFO", "Letterhead");
    WriteForm(u"C:\\Forms\\b.ZFO", "", 2);
    WriteForm(u"C:\\Forms\\c.ZFO", "Invoice");
    // Only a and b enter the store, as rows 0 and 1. c.ZFO stays on the drive for the test that
    // imports it.
    for (const char16_t* path : {u"C:\\Forms\\a.ZFO", u"C:\\Forms\\b.ZFO"})
      ASSERT_NE(Tab_FormStore_AddFile(&store_, path), nullptr);
  }
  void TearDown() override {
    // Answers left in the queues would otherwise be taken by the popups of the next test.
    Plat_ClearMessageBoxes();
    Plat_ClearCommonDialogs();
    while (store_.pFirst) Tab_FormStore_RemoveFile(&store_, store_.pFirst);
    // Nodes of the shared folder hang in a list of their own, which the loop over pFirst does not
    // reach. The head moves on to pNext before the node is freed, since the node cannot be read
    // afterwards.
    while (store_.pSharedFirst) {
      Tab_FormFileNode* node = store_.pSharedFirst;
      store_.pSharedFirst = node->pNext;
      GlobalFree(node);
    }
    RealPageTest::TearDown();
  }
  OEMDEV& Settings() { return sheet_.settings(); }
  // Gives pointers into the sheet's context, so writing through FirstNode or OtherNode changes the
  // choice the popup starts from.
  Tab_OvlFormsRef Forms() { return Tab_OvlFormsOf(sheet_.context()); }

  // Opens the popup over a sheet with the store as the page's; act runs
  // inside it once. The popup's result.
  INT_PTR Run(std::function<void(HWND)> act) {
    // The sheet is opened by the first Run of a test and reused by later ones. A failure gives -1,
    // which is neither IDOK nor IDCANCEL, so a check of the result cannot pass by accident.
    if (!page && !OpenPages(sheet_, {{200, FixtureBasicsProc}})) return -1;
    *Forms().Forms = &store_;
    return RunModal(
        [this] {
          return UiKit_OpenOverlayInformation(page, reinterpret_cast<LPARAM>(sheet_.context()));
        },
        std::move(act));
  }

  // The texts of a list box's rows (of a drop list's with CB_GETCOUNT and
  // CB_GETLBTEXT).
  static std::vector<std::u16string> Rows(HWND popup, int list, UINT count = LB_GETCOUNT,
                                          UINT get = LB_GETTEXT) {
    // Neither text message carries a buffer size, so a row must stay below 600 characters. A count
    // of 0 or an error of -1 skips the loop and gives an empty vector.
    std::vector<std::u16string> rows;
    const auto n = static_cast<int>(SendDlgItemMessageW(popup, list, count, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[600] = {};
      SendDlgItemMessageW(popup, list, get, i, reinterpret_cast<LPARAM>(text));
      rows.emplace_back(text);
    }
    return rows;
  }
  static int Selected(HWND popup, int list) {
    return static_cast<int>(SendDlgItemMessageW(popup, list, LB_GETCURSEL, 0, 0));
  }
  // Picks the Pages row of value.
  static void PickPages(HWND popup, int32_t value) {
    // Looks the row up through the option row kept as item data, then selects it as a user would,
    // so that the popup is notified and writes the setting at once.
    const auto n = static_cast<int>(SendDlgItemMessageW(popup, TAB_OVI_PAGES, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      const auto* row = reinterpret_cast<const Cfg_OptionRow*>(
          SendDlgItemMessageW(popup, TAB_OVI_PAGES, CB_GETITEMDATA, i, 0));
      if (row && row->Value == value) {
        ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, TAB_OVI_PAGES), i));
        return;
      }
    }
    ADD_FAILURE() << "no Pages row " << value;
  }
  static std::u16string Details(HWND popup) {
    WCHAR text[2048] = {};
    GetDlgItemTextW(popup, TAB_OVI_DETAILS, text, 2048);
    return text;
  }

  Tab_FormStore store_{};
};

TEST_F(OverlayInfoTest, shows_the_forms_and_details_and_import_of_a_listed_file_selects_it) {
  // The position and the node describe the same choice, so both are set to the first form before
  // the popup opens.
  Settings().nFormListPos = 0;
  Settings().nOverlay = kPagesAll;
  *Forms().FirstNode = store_.pFirst;
  std::u16string withColor, withoutColor;
  const INT_PTR result = Run([&](HWND popup) {
    // a.ZFO has a name in its header, which follows in brackets; b.ZFO was written with an empty
    // name and stands alone.
    EXPECT_EQ(Rows(popup, TAB_OVI_FORM_LIST),
              (std::vector<std::u16string>{u"a.ZFO (Letterhead)", u"b.ZFO"}));
    EXPECT_EQ(Selected(popup, TAB_OVI_FORM_LIST), 0);
    withColor = Details(popup);
    EXPECT_TRUE(Picture(popup, "overlay-information-119"));
    Plat_PushFileDialogAnswer(u"C:\\Forms\\B.zfo");  // the listed file, other case
    Plat_UserClick(GetDlgItem(popup, TAB_OVI_IMPORT));
    EXPECT_EQ(Rows(popup, TAB_OVI_FORM_LIST).size(), 2u) << "not added again";
    EXPECT_EQ(Selected(popup, TAB_OVI_FORM_LIST), 1);
    // The node and the position follow the new selection while the popup is still open, before OK
    // is clicked.
    EXPECT_EQ(*Forms().FirstNode, store_.pLast);
    EXPECT_EQ(Settings().nFormListPos, 1);
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Settings().nFormListPos, 1);
  // Everything before the first "Paper" is compared exactly: the block of name, file and folder
  // with the blank line that ends it.
  EXPECT_EQ(withColor.substr(0, withColor.find(u"Paper")),
            u"Overlay Name:\tLetterhead\r\nFile Name:\ta.ZFO\r\nFolder:\tC:\\Forms\r\n\r\n");
  EXPECT_NE(withColor.find(u"Orientation:\tPortrait\r\nColor:\tColor\r\nResolution:\t600 dpi\r\n"),
            std::u16string::npos);

  // Without the model's colour switch the colour line is left out.
  config_->OverlayInfoColor = 0;
  *Forms().FirstNode = store_.pLast;
  // The sheet is still open from the first Run; the popup reads the colour switch afresh. b.ZFO is
  // shown now, so the name line ends after its tab and the orientation is Landscape, directly
  // followed by the resolution.
  Run([&](HWND popup) {
    withoutColor = Details(popup);
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  EXPECT_EQ(withoutColor.substr(0, withoutColor.find(u"\r\n")), u"Overlay Name:\t");
  EXPECT_NE(withoutColor.find(u"Orientation:\tLandscape\r\nResolution:\t600 dpi\r\n"),
            std::u16string::npos);
  EXPECT_EQ(withoutColor.find(u"Color:"), std::u16string::npos);
}

// The Pages and Placement lists in the model's words, as the start-up loader
// labels them from the shipped model, each showing the stored choice: the
// new settings' (every page, behind the page) and a chosen one.
TEST_F(OverlayInfoTest, pages_and_placement_name_their_choices_and_show_the_stored_ones) {
  // The library's state first: made on first use, it starts from empty
  // texts.
  Ui_StartupStateOf();
  Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(model, nullptr);
  for (const char* section : {"Ovl_Pages", "Ovl_Placement"}) {
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section);
    ASSERT_NE(list, nullptr) << section;
    // Rewrites the texts of the shared built-in rows in place, which is why the test ends with
    // Cfg_ResetBuiltinLists.
    EXPECT_GT(Kpd_RelabelOptionRows(model, section, list->Rows, list->RowSize), 0) << section;
  }
  Kpd_CloseFile(model);
  config_->SoftOverlay_DlgType = 2;
  Settings().nFormListPos = 0;
  *Forms().FirstNode = store_.pFirst;
  auto items = [](HWND popup, int list) { return Rows(popup, list, CB_GETCOUNT, CB_GETLBTEXT); };
  auto shown = [](HWND popup, int list) {
    WCHAR text[64] = {};
    GetDlgItemTextW(popup, list, text, 64);
    return std::u16string(text);
  };
  struct Case {
    BYTE pages, placement;
    const char16_t *pagesText, *placementText;
  };
  // Taken before the loop writes its own pages and placement into the settings, so the first case
  // really uses the values of new settings.
  const OEMDEV defaults = Settings();
  for (const Case& c :
       {Case{defaults.nOverlay, defaults.nFormLaying, u"All pages", u"Behind the Page"},
        Case{4, 1, u"Even pages", u"In Front of the Page"}}) {
    Settings().nOverlay = c.pages;
    Settings().nFormLaying = c.placement;
    Run([&](HWND popup) {
      EXPECT_EQ(
          items(popup, TAB_OVI_PAGES),
          (std::vector<std::u16string>{u"All pages", u"First page", u"Even pages", u"Odd pages"}));
      EXPECT_EQ(items(popup, TAB_OVI_PLACEMENT),
                (std::vector<std::u16string>{u"Behind the Page", u"In Front of the Page"}));
      EXPECT_EQ(shown(popup, TAB_OVI_PAGES), c.pagesText);
      EXPECT_EQ(shown(popup, TAB_OVI_PLACEMENT), c.placementText);
      if (c.pages == 4) EXPECT_TRUE(Picture(popup, "overlay-information-lists"));
      Plat_UserClick(GetDlgItem(popup, IDOK));
    });
    // Nothing was picked in the popup, so OK must write back the same values it was opened with: a
    // list that showed the wrong row would change them here.
    EXPECT_EQ(Settings().nOverlay, c.pages) << "OK takes the shown choice";
    EXPECT_EQ(Settings().nFormLaying, c.placement);
  }
  Cfg_ResetBuiltinLists();
}

TEST_F(OverlayInfoTest, cancel_after_import_keeps_the_file_and_restores_only_pages_and_switches) {
  config_->SoftOverlay_DlgType = 2;
  Settings().nFormListPos = 0;
  Settings().nFormListPos2p = 1;
  Settings().bEnable2p = 1;
  Settings().nOverlay = kPagesAll;
  Settings().nFormLaying = 0;
  *Forms().FirstNode = store_.pFirst;
  *Forms().OtherNode = store_.pLast;
  const INT_PTR result = Run([&](HWND popup) {
    ASSERT_NE(GetDlgItem(popup, TAB_OVI_OTHER_LIST), nullptr) << "the two-page template";
    EXPECT_EQ(Rows(popup, TAB_OVI_OTHER_LIST), Rows(popup, TAB_OVI_FORM_LIST));
    EXPECT_EQ(Selected(popup, TAB_OVI_OTHER_LIST), 1);
    EXPECT_TRUE(Checked(popup, TAB_OVI_TWO_PAGE));
    // The pick and the click below write to the settings at once, which gives Cancel two changes
    // to undo.
    PickPages(popup, kPagesFirst);
    EXPECT_EQ(Settings().nOverlay, kPagesFirst);
    Plat_UserClick(GetDlgItem(popup, TAB_OVI_TWO_PAGE));
    EXPECT_EQ(Settings().bEnable2p, 0);
    Plat_PushFileDialogAnswer(u"C:\\Forms\\c.ZFO");
    Plat_UserClick(GetDlgItem(popup, TAB_OVI_IMPORT));
    EXPECT_EQ(Rows(popup, TAB_OVI_FORM_LIST).back(), u"c.ZFO (Invoice)");
    EXPECT_EQ(Selected(popup, TAB_OVI_FORM_LIST), 2);
    EXPECT_TRUE(Picture(popup, "overlay-information-212"));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  // Once a file was imported, Cancel too ends with IDOK. Pages go back from 3 to 2 and the
  // two-page switch from 0 to 1, but the position stays on row 2, the imported file, which also
  // stays in the store.
  EXPECT_EQ(result, IDOK) << "the page must refresh its lists";
  EXPECT_EQ(Settings().nOverlay, kPagesAll);
  EXPECT_EQ(Settings().bEnable2p, 1);
  EXPECT_EQ(Settings().nFormListPos, 2) << "the new position stays";
  EXPECT_EQ(std::u16string(store_.pLast->pszPath), u"C:\\Forms\\c.ZFO");

  // Cancel without Import or Delete puts every setting back.
  const OEMDEV before = Settings();
  EXPECT_EQ(Run([&](HWND popup) {
              PickPages(popup, kPagesFirst);
              Plat_UserClick(GetDlgItem(popup, IDCANCEL));
            }),
            IDCANCEL);
  EXPECT_EQ(std::memcmp(&before, &Settings(), sizeof before), 0);
}

TEST_F(OverlayInfoTest, delete_turns_two_page_off_and_a_shared_form_cannot_be_deleted) {
  config_->SoftOverlay_DlgType = 2;
  Settings().nFormListPos = 0;
  Settings().nFormListPos2p = 1;
  Settings().bEnable2p = 1;
  *Forms().FirstNode = store_.pFirst;
  *Forms().OtherNode = store_.pLast;
  // Queued before the popup opens, because the click on Delete asks for confirmation and takes its
  // answer from this queue.
  Plat_PushMessageBoxAnswer(IDYES);
  Run([&](HWND popup) {
    ASSERT_TRUE(Enabled(popup, TAB_OVI_DELETE));
    Plat_UserClick(GetDlgItem(popup, TAB_OVI_DELETE));
    // Deleting a.ZFO removes it from both lists and leaves one form for two choices. The two-page
    // switch goes off and the first choice moves to b.ZFO, by then the only node of the store.
    EXPECT_EQ(Rows(popup, TAB_OVI_FORM_LIST), (std::vector<std::u16string>{u"b.ZFO"}));
    EXPECT_EQ(Rows(popup, TAB_OVI_OTHER_LIST), (std::vector<std::u16string>{u"b.ZFO"}));
    EXPECT_FALSE(Checked(popup, TAB_OVI_TWO_PAGE));
    EXPECT_EQ(Settings().bEnable2p, 0);
    EXPECT_EQ(*Forms().FirstNode, store_.pFirst);
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1) << "asked first";
  ASSERT_NE(store_.pFirst, nullptr);
  EXPECT_EQ(store_.pFirst, store_.pLast);

  // A form of the shared folder chosen for the first page.
  WriteForm(u"C:\\Shared\\s.ZFO", "Shared");
  ASSERT_EQ(Tab_FormStore_ScanSharedFolder(&store_, u"C:\\Shared"), 1);
  *Forms().FirstNode = store_.pSharedFirst;
  Run([&](HWND popup) {
    // The forms of the shared folder come before those of the store, so s.ZFO is row 0 and b.ZFO
    // moves down to row 1.
    EXPECT_EQ(Rows(popup, TAB_OVI_FORM_LIST),
              (std::vector<std::u16string>{u"s.ZFO (Shared)", u"b.ZFO"}));
    EXPECT_EQ(Selected(popup, TAB_OVI_FORM_LIST), 0);
    EXPECT_FALSE(Enabled(popup, TAB_OVI_DELETE));
    // Delete follows the selected row: disabled for the shared form and enabled again as soon as a
    // form of the store is chosen.
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, TAB_OVI_FORM_LIST), 1));
    EXPECT_TRUE(Enabled(popup, TAB_OVI_DELETE));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
}

}  // namespace overlay_info_popup_test
}  // namespace pages_test
