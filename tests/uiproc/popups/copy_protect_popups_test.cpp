// The copy protection popups opened from the Overlay page's setting button
// in a real sheet: the shipped model (Copy Protect Setting with the type-2
// pattern page), a model whose driver draws the pattern (3270) and one with
// copy guard modes (215). First-time items, the warning when no item is
// left, the custom text, the encoded password, and Cancel putting back
// every byte. Pictures are kept when QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "platform/win_commctrl.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/constraints/rule_file_builder.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/common/tab_pages.h"
#include "uiproc/popups/copy_protect_popups.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"

namespace pages_test {
namespace copy_protect_popups_test {

// The Overlay page button that the tests press; RunSetting and the two rule tests pass its control
// to RunPopup.
constexpr int kCopyProtectSetting = 1166;

// Each test sets the model switches and printer settings first, then presses the setting button
// and works the popup from a callback. The built-in option lists are shared rows that outlive a
// test, so the fixture saves them before relabelling and writes them back at the end.
class CopyProtectPopupTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    // TearDown restores only the lists named here, so a list that a test writes to must be among
    // them. CPE_String and CPDE_String matter twice: the driver form tests also copy one over the
    // other.
    for (const char* name : {"CPE_String", "CPE_TextSize", "CPE_CP_Effect", "CPE_CP_Pattern",
                             "CSE_String", "CSE_TextSize", "CSE_TextAngle", "CSE_CP_Placement",
                             "CSE_CP_Effect", "CSE_CP_Pattern", "CopyProtect_op", "CPDE_String"}) {
      const Cfg_BuiltinList* list = Cfg_FindBuiltinList(name);
      ASSERT_NE(list, nullptr) << name;
      // The copy has to be taken before the relabelling below overwrites the rows. It spans the
      // full Capacity and not just the rows in use, so a longer list copied in later is undone as
      // well.
      saved_.emplace_back(
          list, std::vector<BYTE>(list->Rows, list->Rows + list->RowSize * list->Capacity));
      Kpd_RelabelOptionRows(file, name, list->Rows, list->RowSize);
    }
    UiKit_LoadEditFieldDescs(file, config_);
    // The model's stored-secret cipher, as the driver loads it.
    Crypt_LoadEncryptionConfig(file);
    // Key tables are read from the same open model file, so the file is closed only after this.
    // The copy guard test depends on them to encode a password and read it back.
    ASSERT_EQ(Crypt_LoadKeyTables(file), 1);
    Kpd_CloseFile(file);
    // The warnings take their caption and texts from these slots. The tests count message boxes
    // and do not compare the wording, so any text will do.
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), CPE_NO_ITEM_CAPTION_SLOT, u"Copy Protect");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), CPE_NO_ITEM_TEXT_SLOT, u"Choose an item.");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), CPE_CUSTOM_SLOT, u"Enter a text.");
  }
  void TearDown() override {
    // The byte count comes from the saved vector, which was sized as RowSize times Capacity, so
    // the write covers exactly what SetUp copied.
    for (auto& [list, rows] : saved_) std::memcpy(list->Rows, rows.data(), rows.size());
    UiKit_FreeEditFieldDescs();
    Crypt_ResetEncryptionConfig();
    Crypt_ResetKeyTables();
    ModelPageTest::TearDown();
  }
  // Opens page 204 and presses the setting button, with act called for the popup. Set bCopyProtect
  // and the model switches before calling, because the button must already be enabled. The closing
  // check on popups_ catches a popup that never opened, in which case the expectations inside act
  // would not have run at all.
  void RunSetting(std::function<void(HWND)> act) {
    ASSERT_NE(OpenInFront(204, Prc_DocWOProc), nullptr);
    ASSERT_TRUE(IsWindowEnabled(Control(kCopyProtectSetting)));
    RunPopup(Control(kCopyProtectSetting), std::move(act));
    ASSERT_GE(popups_.size(), 1u);
  }
  // The tests compare this window id with template numbers, which is how a callback tells a nested
  // popup from the one that opened it.
  static int Id(HWND popup) { return static_cast<int>(GetWindowLongPtrW(popup, GWLP_ID)); }
  static void Click(HWND dialog, int id) {
    EXPECT_TRUE(Plat_UserClick(GetDlgItem(dialog, id))) << id;
  }
  // Selects a row by the value it stands for and not by its position, since each combo item
  // carries a pointer to its row as item data. The first match is selected as a user would do it;
  // the result is false when no row has the value or the selection fails.
  static bool PickValue(HWND dialog, int id, int32_t value) {
    const auto count = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const auto* row = reinterpret_cast<const BYTE*>(
          SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
      if (StampDlg_RowValue(row) == value) return Plat_UserSelect(GetDlgItem(dialog, id), i);
    }
    return false;
  }
  // Gives the page showing at the moment of the call, so select the tab first when another page is
  // wanted.
  static HWND Page(HWND popup, int tab) { return Pop_CurrentTabPage(GetDlgItem(popup, tab)); }
  // Lists the byte offsets at which two settings blocks differ. An empty result means equal, and a
  // failing test prints the offsets, which point to the field that was not put back.
  static std::vector<size_t> Differences(const OEMDEV& a, const OEMDEV& b) {
    std::vector<size_t> at;
    const auto* x = reinterpret_cast<const BYTE*>(&a);
    const auto* y = reinterpret_cast<const BYTE*>(&b);
    for (size_t i = 0; i < sizeof(OEMDEV); ++i)
      if (x[i] != y[i]) at.push_back(i);
    return at;
  }
  // Filled by SetUp and written back by TearDown. The list pointers refer to the shared built-in
  // lists; only the row copies belong to the fixture.
  std::vector<std::pair<const Cfg_BuiltinList*, std::vector<BYTE>>> saved_;
};

TEST_F(CopyProtectPopupTest, items_start_with_the_text_and_the_last_item_cannot_be_left) {
  ASSERT_EQ(config_->CopyProtect_DlgType, 2);
  Settings().bCopyProtect = 1;
  // All five items are off, so the popup has to supply one itself. The fixed stamp starts at 4 so
  // that finding 1 after opening proves it was reset and not merely left alone.
  Settings().bStamp = Settings().bTimeDate = Settings().bSerialNo = 0;
  Settings().bDistributionNumber = Settings().bJobNumber = 0;
  Settings().nFixedStamp = 4;
  OEMDEV expected = {};
  RunSetting([&](HWND popup) {
    ASSERT_EQ(Id(popup), CPE_TEMPLATE);
    HWND items = Page(popup, CPE_TAB);
    ASSERT_NE(items, nullptr);
    // No item set: the text, with the first fixed string.
    EXPECT_EQ(int{Settings().bStamp}, 1);
    EXPECT_EQ(int{Settings().nStampType}, 0);
    EXPECT_EQ(int{Settings().nFixedStamp}, 1);
    EXPECT_EQ(Text(items, CPE_STRING_LIST), u"Invalid copy");
    // Dialog type 2: no distribution or job number; the pattern page is 192.
    EXPECT_FALSE(Visible(items, CPE_SHARE_CHECK));
    EXPECT_FALSE(Visible(items, CPE_JOB_CHECK));
    EXPECT_EQ(SendDlgItemMessageW(popup, CPE_TAB, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_TRUE(Picture(popup, "copy-protect-items"));
    // Taken after the popup has filled in its first-time item, not before it opened. The final
    // comparison therefore shows that Cancel keeps that item and undoes only what was changed
    // later.
    expected = Settings();
    const int boxes = Plat_GetMessageBoxCount();
    // Unticking the only item is accepted at first; the refusal comes on OK. That gives one
    // message, leaves the popup open, and turns both the setting and the tick back on.
    Click(items, CPE_STRING_CHECK);
    EXPECT_EQ(int{Settings().bStamp}, 0);
    Click(popup, IDOK);
    EXPECT_EQ(Plat_GetMessageBoxCount(), boxes + 1);
    EXPECT_TRUE(IsWindow(popup));
    EXPECT_EQ(int{Settings().bStamp}, 1);
    EXPECT_EQ(IsDlgButtonChecked(items, CPE_STRING_CHECK), BST_CHECKED);
    // Leaves a change pending so that Cancel has something to undo; without it the comparison
    // below would prove little.
    Click(items, CPE_DATE_CHECK);
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Differences(Settings(), expected), std::vector<size_t>{});
}

TEST_F(CopyProtectPopupTest, the_driver_drawn_form_keeps_a_custom_text_only_when_given) {
  // The value 256 selects the driver-drawn form. Its strings come from another list, so one
  // built-in list is copied over the other here; TearDown puts both back.
  config_->CopyProtect = 256;
  Ui_CopyListOver(Cfg_FindBuiltinList("CPDE_String"), Cfg_FindBuiltinList("CPE_String"));
  Settings().bCopyProtect = 1;
  Settings().bStamp = 1;
  // With no text stored, choosing the custom string and pressing OK must give a warning and keep
  // the popup open. Only after a text is typed does the second OK store it.
  std::memset(Settings().szCPText, 0, sizeof Settings().szCPText);
  RunSetting([&](HWND popup) {
    ASSERT_EQ(Id(popup), CPE_DRIVER_TEMPLATE);
    EXPECT_FALSE(Enabled(popup, CPE_CUSTOM_TEXT));
    ASSERT_TRUE(PickValue(popup, CPE_STRING_LIST, CPE_CUSTOM_STRING));
    EXPECT_TRUE(Enabled(popup, CPE_CUSTOM_TEXT));
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, CPE_CUSTOM_TEXT));
    const int boxes = Plat_GetMessageBoxCount();
    Click(popup, IDOK);
    EXPECT_EQ(Plat_GetMessageBoxCount(), boxes + 1);
    ASSERT_TRUE(IsWindow(popup));
    Plat_UserType(GetDlgItem(popup, CPE_CUSTOM_TEXT), u"MINE ONLY");
    EXPECT_TRUE(Picture(popup, "copy-protect-driver"));
    Click(popup, IDOK);
  });
  EXPECT_EQ(std::u16string(Settings().szCPText), u"MINE ONLY");
  EXPECT_EQ(int{Settings().nFixedStamp}, CPE_CUSTOM_STRING);
}

TEST_F(CopyProtectPopupTest, copy_guard_keeps_the_password_encoded_and_locks_the_pattern) {
  config_->CopyProtect = 2;
  Settings().bCopyProtect = 1;
  // Starts in a mode that leaves the password field disabled, so that finding it enabled later is
  // the effect of choosing the password mode.
  Settings().nCSE_CopyProtectOp = 3;
  RunSetting([&](HWND popup) {
    ASSERT_EQ(Id(popup), CSE_TEMPLATE);
    EXPECT_FALSE(Enabled(popup, CSE_PASSWORD));
    // Repeatable stamp: the pattern and effect of the details page are locked.
    ASSERT_TRUE(PickValue(popup, CSE_MODE_LIST, CSE_REPEATABLE_STAMP));
    // The details page is brought up before the mode changes again, so the checks below also show
    // that an open page follows the mode list on the popup around it.
    Plat_UserSelect(GetDlgItem(popup, CSE_TAB), 1);
    HWND detail = Page(popup, CSE_TAB);
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(Enabled(detail, CSE_PATTERN_LIST));
    EXPECT_FALSE(Enabled(detail, CSE_EFFECT_LIST));
    EXPECT_TRUE(Enabled(detail, CSE_SIZE_LIST));
    ASSERT_TRUE(PickValue(popup, CSE_MODE_LIST, CSE_PASSWORD_COPY));
    EXPECT_TRUE(Enabled(detail, CSE_PATTERN_LIST));
    EXPECT_TRUE(Enabled(popup, CSE_PASSWORD));
    // Emptied first so that the field holds just the eight characters typed next.
    SetDlgItemTextW(popup, CSE_PASSWORD, u"");
    Plat_UserType(GetDlgItem(popup, CSE_PASSWORD), u"73519264");
    Click(popup, IDOK);
  });
  const OEMDEV& s = Settings();
  EXPECT_EQ(int{s.nCSE_CopyProtectOp}, CSE_PASSWORD_COPY);
  ASSERT_GT(s.nPassCopyPassLen, 0);
  ASSERT_LE(s.nPassCopyPassLen, CSE_PASSWORD_CHARS);
  // Built with an explicit size so that the search covers the whole array; a zero byte among the
  // encoded ones would otherwise end the string early.
  const std::string stored(reinterpret_cast<const char*>(s.byPassCopyPass),
                           sizeof s.byPassCopyPass);
  EXPECT_EQ(stored.find("73519264"), std::string::npos);
  // One element more than the stored field has bytes, which leaves room for the terminator even if
  // every byte decodes to a character.
  WCHAR clear[sizeof s.byPassCopyPass + 1] = {};
  UiKit_DecryptPasswordToWide(Ui_GetPrinterHandle(sheet_.context()), s.byPassCopyPass,
                              s.nPassCopyPassLen, sizeof s.byPassCopyPass, clear);
  EXPECT_EQ(std::u16string(clear), u"73519264");
}

TEST_F(CopyProtectPopupTest, the_density_popup_keeps_its_own_backup_inside_copy_protect) {
  // Dialog type 1 is used because its pattern page offers the choice of method. With method 0 the
  // adjust button is disabled, so the test must switch to the pattern method to reach the density
  // popup.
  config_->CopyProtect_DlgType = 1;
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), CPA_DENSITY_SLOT, u"Density: %d to %d.");
  Settings().bCopyProtect = 1;
  Settings().bStamp = 1;
  Settings().bCompositeMethod = 0;
  Settings().nCPE_CP_Density = 2;
  OEMDEV before = {};
  SHORT atDensityOpen = 0;
  // The same callback serves both popups. Clicking the adjust button further down opens the
  // density popup, and this function is entered again for it, with the other template id, before
  // that click returns.
  RunSetting([&](HWND popup) {
    if (Id(popup) == CPA_TEMPLATE) {
      EXPECT_EQ(Settings().nCPE_CP_Density, 2);
      const int boxes = Plat_GetMessageBoxCount();
      SetDlgItemTextW(popup, 2095, u"");
      // A density of 9 is refused on OK with one message and the popup stays. The 4 typed next is
      // accepted, reaching the setting and the slider at once, before OK, so Cancel has a real
      // change to undo.
      Plat_UserType(GetDlgItem(popup, 2095), u"9");
      Click(popup, IDOK);
      EXPECT_EQ(Plat_GetMessageBoxCount(), boxes + 1);
      ASSERT_TRUE(IsWindow(popup));
      SetDlgItemTextW(popup, 2095, u"");
      Plat_UserType(GetDlgItem(popup, 2095), u"4");
      EXPECT_EQ(Settings().nCPE_CP_Density, 4);
      EXPECT_EQ(SendDlgItemMessageW(popup, 2094, TBM_GETPOS, 0, 0), 4);
      Click(popup, IDCANCEL);
      return;
    }
    ASSERT_EQ(Id(popup), CPE_TEMPLATE);
    before = Settings();
    Plat_UserSelect(GetDlgItem(popup, CPE_TAB), 1);
    HWND pattern = Page(popup, CPE_TAB);
    ASSERT_NE(pattern, nullptr);
    EXPECT_FALSE(Enabled(pattern, CPE_COLOUR_ADJUST));
    Click(pattern, CPE_METHOD_PATTERN);
    EXPECT_EQ(int{Settings().bCompositeMethod}, 1);
    ASSERT_TRUE(Enabled(pattern, CPE_COLOUR_ADJUST));
    // Noted just before the nested popup opens. Its Cancel must bring the density back from 4 to
    // this value while the method switched in the outer popup stays at 1.
    atDensityOpen = Settings().nCPE_CP_Density;
    Click(pattern, CPE_COLOUR_ADJUST);
    // The density popup's Cancel put back its own opening state only.
    EXPECT_EQ(Settings().nCPE_CP_Density, atDensityOpen);
    EXPECT_EQ(int{Settings().bCompositeMethod}, 1);
    // The outer Cancel goes back further, to the state in before: the method returns from 1 to 0
    // as well.
    Click(popup, IDCANCEL);
  });
  EXPECT_EQ(Differences(Settings(), before), std::vector<size_t>{});
}

// The model of dialog type 2 shows the copy-protect pattern's settings
// without the choice of method: it starts with that method, so that its
// effect and density are reached.
TEST_F(CopyProtectPopupTest, the_shipped_pattern_page_reaches_its_settings) {
  ASSERT_EQ(config_->CopyProtect_DlgType, 2);
  EXPECT_EQ(int{Settings().bCompositeMethod}, 1);
  Settings().bCopyProtect = 1;
  RunSetting([&](HWND popup) {
    // The density popup arrives in this same callback and is closed at once; it only has to open,
    // which the popup count below confirms.
    if (Id(popup) == CPA_TEMPLATE) {
      Click(popup, IDCANCEL);
      return;
    }
    ASSERT_EQ(Id(popup), CPE_TEMPLATE);
    Plat_UserSelect(GetDlgItem(popup, CPE_TAB), 1);
    HWND pattern = Page(popup, CPE_TAB);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(pattern, GWLP_ID), CPE_PATTERN_PAGE_TYPE2);
    EXPECT_TRUE(Enabled(pattern, CPE_EFFECT_LIST));
    EXPECT_TRUE(Enabled(pattern, CPE_COLOUR_ADJUST));
    EXPECT_TRUE(Picture(popup, "copy-protect-pattern-192"));
    const size_t before = popups_.size();
    Click(pattern, CPE_COLOUR_ADJUST);
    EXPECT_EQ(popups_.size(), before + 1);
    Click(popup, IDCANCEL);
  });
}

// A rule of the model on a copy protection choice acts on the control that
// shows it, on the page or popup that holds it: the choice is refused with
// the rule's message and the setting stays.
TEST_F(CopyProtectPopupTest, a_rule_on_a_copy_protect_choice_refuses_it_where_it_is_shown) {
  // One forbidden choice and the place where it is made: the two model switches select the popup,
  // tab and control locate the choice, and field reads the setting that must not move.
  struct Case {
    const char* name;
    int32_t copyProtect, dialogType;
    const char16_t* feature;
    const char16_t* forbidden;
    int expectedPopup;
    int tab;  // the page of the popup's tab control, -1 when the popup has none
    int control;
    int32_t value;  // the value picked in a list, -1 for a button
    std::function<int32_t(const OEMDEV&)> field;
  };
  const Case cases[] = {
      {"items page", 1, 2, u"CP_DateTime", u"CP_DateTimeON", CPE_TEMPLATE, CPE_TAB, CPE_DATE_CHECK,
       -1, [](const OEMDEV& s) { return int32_t{s.bTimeDate}; }},
      {"pattern page", 1, 1, u"CPE_CompositeMethod", u"CPE_Composite_Overwrite", CPE_TEMPLATE,
       CPE_TAB, CPE_METHOD_STRING, -1, [](const OEMDEV& s) { return int32_t{s.bCompositeMethod}; }},
      {"string form", 1, 3, u"CP_FixedStamp_op", u"FixedTopSecret", CPE_STRING_TEMPLATE, -1,
       CPE_STRING_LIST, 7, [](const OEMDEV& s) { return int32_t{s.nFixedStamp}; }},
      {"copy guard details", 2, 2, u"CSE_CP_Effect", u"CSE_CP_EmbossBackground", CSE_TEMPLATE,
       CSE_TAB, CSE_EFFECT_LIST, 1, [](const OEMDEV& s) { return int32_t{s.nPattern}; }},
      // last: its string list replaces the others'
      {"driver form", 256, 2, u"CP_Pattern", u"PatternWhiteOut", CPE_DRIVER_TEMPLATE, -1,
       CPE_EFFECT_LIST, 1, [](const OEMDEV& s) { return int32_t{s.nPattern}; }},
  };
  const OEMDEV start = Settings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quarten_test::Rule rule = quarten_test::MakeRule(CST_KIND_FORBIDDEN, c.feature, c.forbidden);
    // The condition is met by the orientation of 1 set further down, so the rule is in force when
    // the popup opens.
    rule.conditions = {{u"Orientation", u"Portrait"}};
    rule.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
    ASSERT_EQ(LoadRules({rule}), 1);
    config_->CopyProtect = c.copyProtect;
    config_->CopyProtect_DlgType = c.dialogType;
    if (c.copyProtect == 256)
      Ui_CopyListOver(Cfg_FindBuiltinList("CPDE_String"), Cfg_FindBuiltinList("CPE_String"));
    // Every case starts from the same settings, with each tested field set to something other than
    // the forbidden choice. In the string form case, for example, the stamp is 1 and the rule
    // refuses 7, so a choice that slipped through would show.
    Settings() = start;
    Settings().nOrientation = 1;
    Settings().bCopyProtect = 1;
    Settings().bStamp = 1;
    Settings().bTimeDate = 0;
    Settings().bCompositeMethod = 1;
    Settings().nPattern = 0;
    Settings().nStampType = 0;
    Settings().nFixedStamp = 1;
    popups_.clear();
    // The page is opened in the first round and reused afterwards; only the rules, switches and
    // settings change between rounds.
    if (!page) {
      ASSERT_NE(OpenInFront(204, Prc_DocWOProc), nullptr);
    }
    const int32_t before = c.field(Settings());
    RunPopup(Control(kCopyProtectSetting), [&](HWND popup) {
      ASSERT_EQ(Id(popup), c.expectedPopup);
      HWND where = popup;
      if (c.tab > 0) {
        // The date check sits on the first tab page, while the method button and the effect list
        // sit on the second. Cases with a tab of -1 skip this and look on the popup itself.
        const int index = c.control == CPE_DATE_CHECK || c.control == CSE_STRING_CHECK ? 0 : 1;
        Plat_UserSelect(GetDlgItem(popup, c.tab), index);
        where = Page(popup, c.tab);
        ASSERT_NE(where, nullptr);
      }
      ASSERT_TRUE(Enabled(where, c.control));
      if (c.control == CSE_EFFECT_LIST) {
        // The list whose rows are the feature's options shows the forbidden
        // one marked.
        bool marked = false;
        const auto count =
            static_cast<int>(SendDlgItemMessageW(where, c.control, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
          const auto* row = reinterpret_cast<const BYTE*>(
              SendDlgItemMessageW(where, c.control, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
          if (StampDlg_RowValue(row) == c.value) marked = StampDlg_RowMarked(row, nullptr) != FALSE;
        }
        EXPECT_TRUE(marked);
      }
      // Cleared right before the choice, so the count of exactly one belongs to the refusal and to
      // nothing shown while the popup opened.
      Plat_ClearMessageBoxes();
      // The pick is expected to succeed as a user action even though the rule refuses it. The
      // refusal shows in the message, in the unchanged setting and in the list going back to its
      // former row.
      if (c.value >= 0)
        EXPECT_TRUE(PickValue(where, c.control, c.value));
      else
        Click(where, c.control);
      EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
      EXPECT_EQ(c.field(Settings()), before);
      if (c.value >= 0) {
        // Starts at -1, which none of the settings tested here holds, so a value that was never
        // filled in cannot pass for the old one.
        int32_t shown = -1;
        EXPECT_TRUE(StampDlg_ChosenRowValue(where, c.control, &shown));
        EXPECT_EQ(shown, before);
      }
      Click(popup, IDCANCEL);
    });
    EXPECT_EQ(c.field(Settings()), before);
  }
}

// A rule that locks an item of the copy protection shows its stop icon
// beside the control, with the rule's reason as the icon's tip, on the
// page that holds it.
TEST_F(CopyProtectPopupTest, a_locking_rule_shows_its_reason_beside_the_page_control) {
  // The tooltip pool is allocated only when none exists, and the end of the test frees it only in
  // that case, so a pool made elsewhere is left in place.
  const bool ownPool = Ui_GetTooltipPool() == nullptr;
  if (ownPool) Ui_AllocTooltipPool();
  // The pool text holds a backslash and the letter n, not a line break. In the finished tip these
  // become a space and a real line break, followed by the reason from slot 12.
  quarten_test::SetPoolSlot(Ui_GetTooltipPool(), 1, u"Not available:\\n");
  quarten_test::SetPoolSlot(Ui_GetTooltipPool(), 12, u"Numbers are off on this printer.");
  struct Case {
    int32_t copyProtect;
    int popupId, tab, box, icon;
    const char16_t* feature;
    const char* picture;
  } cases[] = {
      {1, CPE_TEMPLATE, CPE_TAB, CPE_SHARE_CHECK, CPE_SHARE_STOP, u"CPE_DistributionNumber",
       "copy-protect-items-locked"},
      {2, CSE_TEMPLATE, CSE_TAB, CSE_SHARE_CHECK, CSE_SHARE_STOP, u"CSE_DistributionNumber",
       "copy-guard-items-locked"},
  };
  // Dialog type 2 hides the distribution number on the items page, as the first test checks, so
  // type 1 is needed for its box and icon to be seen.
  config_->CopyProtect_DlgType = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popupId);
    quarten_test::Rule rule = quarten_test::MakeRule(CST_KIND_DEPENDENT, c.feature);
    rule.conditions = {{u"Orientation", u"Portrait"}};
    // Two actions of one rule: the first disables the box, the second shows the icon with the text
    // of slot 12 as its reason.
    rule.pairs = {{CST_ACTION_LOCK, 0}, {CST_ACTION_STOP_ICON, 12}};
    ASSERT_EQ(LoadRules({rule}), 1);
    config_->CopyProtect = c.copyProtect;
    Settings().nOrientation = 1;
    Settings().bCopyProtect = 1;
    Settings().bStamp = 1;
    Settings().nFixedStamp = 1;
    popups_.clear();
    if (!page) {
      ASSERT_NE(OpenInFront(204, Prc_DocWOProc), nullptr);
    }
    RunPopup(Control(kCopyProtectSetting), [&](HWND popup) {
      ASSERT_EQ(Id(popup), c.popupId);
      HWND items = Page(popup, c.tab);
      ASSERT_NE(items, nullptr);
      EXPECT_FALSE(Enabled(items, c.box));
      const UiKit_StopIconRow* icon = UiKit_FindStopIconRow(c.icon);
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(icon->Shown, 1);
      EXPECT_EQ(std::u16string(icon->Text), u"Not available: \nNumbers are off on this printer.");
      RECT at = {};
      GetWindowRect(GetDlgItem(items, c.icon), &at);
      EXPECT_GT(at.right - at.left, 0);
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(items, c.icon)));
      EXPECT_TRUE(Picture(popup, c.picture));
      Click(popup, IDCANCEL);
    });
  }
  if (ownPool) Ui_FreeTooltipPool();
}

}  // namespace copy_protect_popups_test
}  // namespace pages_test
